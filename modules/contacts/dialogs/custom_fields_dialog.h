#pragma once

// The list of a kind's switched-on custom fields, where the user adds, edits, deletes and orders
// them (ManageCustomFields). Contact fields are shown in the five sections of the contact editor
// (name, phones, internet, addresses, other fields); group, event and to-do fields form a flat
// list. User-interface thread only.

#include "app/widgets/base_forms.h"

#include <QSet>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TBaseFieldList;
class TContactFieldList;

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
    // A section row's section (1 name, 2 phones, 3 internet, 4 addresses, 5 others); 0 for others.
    static int SectionOf(const QTreeWidgetItem *Item);
    // Bit i is set while section i is collapsed; kept from one dialog to the next while the
    // program runs.
    static unsigned CollapsedSections();
    bool HasSections() const;

public slots:
    void UpdateButtons();
    void AddBtnClick();
    void EditBtnClick();
    void DeleteBtnClick();
    void MoveUpBtnClick();
    void MoveDownBtnClick();
    void OKBtnClick();
    void FieldsVTCollapsed(QTreeWidgetItem *Item);
    void FieldsVTExpanded(QTreeWidgetItem *Item);

private:
    // Every field row, in the order shown.
    QList<QTreeWidgetItem *> fieldRows() const;
    // A row's text: the name and, unless its section says it, the kind.
    QString rowText(int Section, int Index) const;
    void moveField(int Delta);
    // The selected rows' fields; the question before deleting them. False when declined.
    bool confirmDelete(const QList<qint32> &IDs);

    TBaseFieldList &FFields;
    TContactFieldList *m_contacts; // null for lists that are no contact list
    // Rows the user removed; the fields leave the list only at OK.
    QSet<qint32> m_removed;
};
