#pragma once

// The list of a kind's switched-on custom fields, where the user adds, edits, deletes and orders
// them (ManageCustomFields). Lists other than contact lists are flat; the contact lists' sections
// come with the contacts module's editors. User-interface thread only.

#include "app/widgets/base_forms.h"

#include <QSet>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TBaseFieldList;

// Fields that are part of every database: never offered for deletion.
bool IsUndeletableFieldID(qint32 idField);

// Whether any stored item of the list's kind holds a value of the field. Lists whose items this
// does not know count every field as free.
bool CustomFieldIsUnused(const TBaseFieldList &Fields, qint32 idField);

class TContFieldsDialog : public TParentModalForm
{
    Q_OBJECT
public:
    TContFieldsDialog(QWidget *owner, TBaseFieldList &Fields);

    QTreeWidget *FieldsVT;
    QPushButton *AddBtn;
    QPushButton *EditBtn;
    QPushButton *DeleteBtn;
    QPushButton *MoveUpBtn;
    QPushButton *MoveDownBtn;
    QPushButton *OKBtn;
    QPushButton *CancelBtn;

    // Refills the list, focusing the field FocusID (0: the focused one).
    void FillTree(qint32 FocusID);
    // A row's field id, 0 for none.
    static qint32 FieldID(const QTreeWidgetItem *Item);

public slots:
    void UpdateButtons();
    void AddBtnClick();
    void EditBtnClick();
    void DeleteBtnClick();
    void MoveUpBtnClick();
    void MoveDownBtnClick();
    void OKBtnClick();

private:
    void moveField(int Delta);
    // The selected rows' fields; the question before deleting them. False when declined.
    bool confirmDelete(const QList<qint32> &IDs);

    TBaseFieldList &FFields;
    // Rows the user removed; the fields leave the list only at OK.
    QSet<qint32> m_removed;
};
