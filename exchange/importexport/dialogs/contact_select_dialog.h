#pragma once

// Which contacts and groups the contact export takes, each option with the number it would give,
// and their columns. Nothing is remembered. UI thread only.

#include "app/widgets/base_forms.h"

class QCheckBox;
class QGroupBox;
class QPushButton;
class QRadioButton;
class QWidget;
class TDB;
class TFieldList;

class TContSelectDialog : public TParentModalForm
{
    Q_OBJECT
public:
    // Selection: the contacts module's selected ids ("0" or empty: none).
    TContSelectDialog(TDB &Database, const QString &Selection, TFieldList *ContactFields, TFieldList *GroupFields,
                      bool OneKind, QWidget *owner = nullptr);

    QCheckBox *ContactsCB;
    QRadioButton *ContactsRB;
    QCheckBox *GroupsCB;
    QRadioButton *GroupsRB;
    QGroupBox *ContPan;
    QRadioButton *ContAllRB;
    QRadioButton *ContGroupRB;
    QRadioButton *ContSelRB;
    QPushButton *ContFieldsBtn;
    QGroupBox *GroupsPan;
    QRadioButton *GroupAllRB;
    QRadioButton *GroupSelRB;
    QPushButton *GrFieldsBtn;
    QPushButton *OKBtn;
    QPushButton *CancelBtn;

    // 1 all contacts, 2 those of the selected groups, 4 the selected ones; plus 8 all groups or 16
    // the selected groups; 0 for a kind not chosen.
    int Flags() const;

public slots:
    void CBClick();
    void ContFieldsBtnClick();
    void GrFieldsBtnClick();

private:
    bool contactsChosen() const;
    bool groupsChosen() const;
    TFieldList *FContactFields;
    TFieldList *FGroupFields;
};

// The number of memberships of live contacts in the groups of the selection (0 without a group).
int CountContactsOfSelectedGroups(TDB &Database, const QString &Selection);

// The live contacts that belong to a group of the selection, as a comma list ("" without a group).
QString ContactIDsOfSelectedGroups(TDB &Database, const QString &Selection);

// OneKind: contacts or groups (radio buttons), else contacts and/or groups (check boxes). Flags
// as TContSelectDialog::Flags; true on OK.
bool ChooseContactsForExport(TDB &Database, const QString &Selection, int &Flags, TFieldList *ContactFields,
                             TFieldList *GroupFields, bool OneKind, QWidget *owner = nullptr);
