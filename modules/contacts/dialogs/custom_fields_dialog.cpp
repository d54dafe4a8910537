/*
 * Shows the switched-on fields of a list as tree rows, under five section rows for contacts and
 * flat for other lists. Each field row carries its field id, and the handlers go from the current
 * row to that id and from there to an index in the list. Adding, editing and moving change the
 * list at once and rebuild the tree through FillTree. Deleting only notes ids in m_removed;
 * OKBtnClick later drops the listed kinds of fields that no longer have a row. Which sections are
 * collapsed is shared by all instances of the dialog.
 */
#include "modules/contacts/dialogs/custom_fields_dialog.h"

#include "modules/contacts/dialogs/custom_field_dialogs.h"
#include "modules/contacts/dialogs/custom_field_rules.h"

#include "app/core/language.h"
#include "app/widgets/accessibility.h"
#include "app/widgets/language_form.h"
#include "db/db_connection.h"
#include "items/core/field_definitions.h"
#include "items/core/task_fields.h"
#include "items/modules/base_task.h"
#include "items/modules/contact_fields.h"
#include "items/modules/contacts.h"
#include "items/modules/event_list.h"
#include "items/modules/todo_lists.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <memory>

namespace {

constexpr int customFieldsTxtOK = 10;
constexpr int customFieldsTxtCancel = 11;
constexpr int customFieldsTxtUp = 43;
constexpr int customFieldsTxtDown = 44;
constexpr int customFieldsTxtAdd = 46;
constexpr int customFieldsTxtConfirm = 82;
constexpr int customFieldsTxtEdit = 605;
constexpr int customFieldsTxtDelete = 607;
constexpr int customFieldsTxtDeleteShared = 614;
constexpr int customFieldsTxtDeleteUsed = 615;
constexpr int customFieldsTxtCaption = 624;
// Indexed by section number less 1, so section 1 takes 1404 and section 5 takes 623. The count
// below must not exceed the number of entries.
constexpr int customFieldsSectionTexts[] = {1404, 620, 621, 622, 623};
constexpr int customFieldsSectionCount = 5;
// A section row's number is held as 101..105 beside its (absent) field id.
constexpr int customFieldsSectionRole = Qt::UserRole + 1;
constexpr int customFieldsSectionBase = 100;

// Bit i set while section i is collapsed: kept while the program runs, not stored.
unsigned customFieldsCollapsedSections = 0;

constexpr qint32 customFieldsUndeletable[] = {
    ContactField::FirstName,  ContactField::LastName, ContactField::Company,     ContactField::GroupName,
    ContactField::GroupNames, ContactField::Access,   ContactField::LastChanged, ContactField::Tags};
constexpr int customFieldsWidth = 420;
constexpr int customFieldsHeight = 360;
constexpr int customFieldsSectionedHeight = 480;

// The field list keeps its reordering to itself; this dialog moves fields within it the way the
// list's own loads do.
class FieldListOrder : public TBaseFieldList
{
public:
    // Naming Move through the derived class gives access to it, yet the pointer's type still
    // belongs to the base class. It can therefore be applied to any TBaseFieldList; the list need
    // not be a FieldListOrder.
    static void move(TBaseFieldList &List, int From, int To) { (List.*(&FieldListOrder::Move))(From, To); }
};

bool askDeleteQuestion(QWidget *owner, int text)
{
    // No is the default button, and any answer but Yes counts as a refusal.
    return QMessageBox::question(owner, LangText(customFieldsTxtConfirm), LangText(text),
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

} // namespace

bool IsUndeletableFieldID(qint32 idField)
{
    for (qint32 id : customFieldsUndeletable)
        if (id == idField)
            return true;
    return false;
}

// Answers from the stored items, not from what is open in the program: it builds a list of the
// matching kind, loads it whole and stops at the first item with a non-empty value. Each call
// loads again, so the cost grows with the number of stored items.
bool CustomFieldIsUnused(const TBaseFieldList &Fields, qint32 idField)
{
    if (const auto *contacts = dynamic_cast<const TContactFieldList *>(&Fields)) {
        // The stored contacts (or groups) as they are now: a field added in this session is in none.
        TContactList items(Fields.DB(), contacts->Group(), false, false);
        // The position comes from the new list's own definitions, because the order in Fields may
        // have been changed in the dialog.
        const int index = items.Fields().IndexOfField(idField, true);
        if (index < 0)
            return true;
        items.LoadAll();
        for (int i = 0; i < items.Count(); ++i)
            if (!items.Get(i)->GetField(index).isEmpty())
                return false;
        return true;
    }
    const auto *tasks = dynamic_cast<const TTaskFieldList *>(&Fields);
    // A list that is neither for contacts nor for tasks has no items to look through here, so its
    // fields count as unused.
    if (!tasks)
        return true;
    // The stored items as they are now: a field added in this session is in none of them.
    std::unique_ptr<TBaseTaskList> items;
    if (tasks->ParentItemType() == itToDo)
        items = std::make_unique<TToDoList>(Fields.DB(), false);
    else
        items = std::make_unique<TTaskList>(Fields.DB(), false);
    const int index = items->Fields().IndexOfField(idField, true);
    if (index < 0)
        return true;
    items->LoadAll();
    for (int i = 0; i < items->Count(); ++i)
        if (!items->Get(i)->GetField(index).isEmpty())
            return false;
    return true;
}

// FFields refers to the caller's list, which must outlive the dialog. m_contacts is the same list
// seen as a contact list and null for other kinds, so it has to be tested before use.
TContFieldsDialog::TContFieldsDialog(QWidget *owner, TBaseFieldList &Fields)
    : TParentModalForm(owner), FFields(Fields), m_contacts(dynamic_cast<TContactFieldList *>(&Fields))
{
    setObjectName(QStringLiteral("TContFieldsDialog"));
    FieldsVT = new QTreeWidget(this);
    FieldsVT->setObjectName(QStringLiteral("FieldsVT"));
    FieldsVT->setColumnCount(1);
    FieldsVT->header()->hide();
    FieldsVT->setRootIsDecorated(false);
    FieldsVT->setSelectionMode(QAbstractItemView::ExtendedSelection);
    const auto button = [this](const char *name, int text) {
        auto *made = new QPushButton(this);
        made->setObjectName(QString::fromLatin1(name));
        SetTag(made, -text);
        return made;
    };
    AddBtn = button("AddBtn", customFieldsTxtAdd);
    EditBtn = button("EditBtn", customFieldsTxtEdit);
    DeleteBtn = button("DeleteBtn", customFieldsTxtDelete);
    MoveUpBtn = button("MoveUpBtn", customFieldsTxtUp);
    MoveDownBtn = button("MoveDownBtn", customFieldsTxtDown);
    OKBtn = button("OKBtn", customFieldsTxtOK);
    OKBtn->setDefault(true);
    CancelBtn = button("CancelBtn", customFieldsTxtCancel);
    TranslateComponent(this);
    setWindowTitle(LangText(customFieldsTxtCaption));
    FieldsVT->setAccessibleName(AccessibleCaption(windowTitle()));
    // The buttons are created without a caption, so this must follow TranslateComponent for text()
    // to have something to return.
    for (QPushButton *made : {AddBtn, EditBtn, DeleteBtn, MoveUpBtn, MoveDownBtn, OKBtn, CancelBtn})
        made->setAccessibleName(AccessibleCaption(made->text()));

    auto *side = new QVBoxLayout;
    for (QPushButton *made : {AddBtn, EditBtn, DeleteBtn})
        side->addWidget(made);
    side->addSpacing(AddBtn->sizeHint().height() / 2);
    side->addWidget(MoveUpBtn);
    side->addWidget(MoveDownBtn);
    side->addStretch(1);
    auto *top = new QHBoxLayout;
    top->addWidget(FieldsVT, 1);
    top->addLayout(side);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(OKBtn);
    bottom->addWidget(CancelBtn);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(bottom);
    resize(customFieldsWidth, HasSections() ? customFieldsSectionedHeight : customFieldsHeight);

    connect(FieldsVT, &QTreeWidget::currentItemChanged, this, &TContFieldsDialog::UpdateButtons);
    connect(FieldsVT, &QTreeWidget::itemSelectionChanged, this, &TContFieldsDialog::UpdateButtons);
    // A double click on a section row arrives here too; EditBtnClick then returns at once because
    // such a row has no field id.
    connect(FieldsVT, &QTreeWidget::itemDoubleClicked, this, &TContFieldsDialog::EditBtnClick);
    connect(FieldsVT, &QTreeWidget::itemCollapsed, this, &TContFieldsDialog::FieldsVTCollapsed);
    connect(FieldsVT, &QTreeWidget::itemExpanded, this, &TContFieldsDialog::FieldsVTExpanded);
    connect(AddBtn, &QPushButton::clicked, this, &TContFieldsDialog::AddBtnClick);
    connect(EditBtn, &QPushButton::clicked, this, &TContFieldsDialog::EditBtnClick);
    connect(DeleteBtn, &QPushButton::clicked, this, &TContFieldsDialog::DeleteBtnClick);
    connect(MoveUpBtn, &QPushButton::clicked, this, &TContFieldsDialog::MoveUpBtnClick);
    connect(MoveDownBtn, &QPushButton::clicked, this, &TContFieldsDialog::MoveDownBtnClick);
    connect(OKBtn, &QPushButton::clicked, this, &TContFieldsDialog::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    // The tree is filled last, when the signals are connected and the buttons exist for
    // UpdateButtons to set.
    FillTree(0);
}

qint32 TContFieldsDialog::FieldID(const QTreeWidgetItem *Item)
{
    // Gives 0 for no item and for a section row, which has no data in this role; the handlers read
    // 0 as "no field".
    return Item ? Item->data(0, Qt::UserRole).toInt() : 0;
}

int TContFieldsDialog::SectionOf(const QTreeWidgetItem *Item)
{
    const int spare = Item ? Item->data(0, customFieldsSectionRole).toInt() : 0;
    // 103 gives section 3. A field row has nothing in the section role, reads as 0 and gives 0.
    return spare > customFieldsSectionBase ? spare - customFieldsSectionBase : 0;
}

bool TContFieldsDialog::HasSections() const
{
    // Group lists are contact lists as well, but are shown flat.
    return m_contacts && !m_contacts->Group();
}

QList<QTreeWidgetItem *> TContFieldsDialog::fieldRows() const
{
    QList<QTreeWidgetItem *> rows;
    for (int i = 0; i < FieldsVT->topLevelItemCount(); ++i) {
        QTreeWidgetItem *top = FieldsVT->topLevelItem(i);
        // In the flat layout the root rows are the fields; in the sectioned one they are headings,
        // and only their children are taken. The result is in display order.
        if (SectionOf(top) == 0)
            rows << top;
        for (int j = 0; j < top->childCount(); ++j)
            rows << top->child(j);
    }
    return rows;
}

QString TContFieldsDialog::rowText(int Section, int Index) const
{
    const TBaseField *field = FFields.Get(Index);
    const TContactField *contact = m_contacts ? m_contacts->Get(Index) : nullptr;
    const bool head = contact && contact->IsAddressHead();
    // An address is shown by its head's row alone, so that row takes the name of the whole address
    // instead of the head field's own.
    const QString name = head ? contact->AddressName() : field->Name();
    // Section 0 stands for the flat layout, where no heading tells the kind and it is therefore
    // always added.
    if (Section != 0 && !ContactFieldKindShownInSection(Section, field->FieldType()))
        return name;
    return name + QStringLiteral("  (") + FieldKindName(field->FieldType()) + u')';
}

void TContFieldsDialog::FillTree(qint32 FocusID)
{
    // Has to be read before clear() deletes the items. Passing 0 thus keeps the current row across
    // a rebuild.
    if (FocusID == 0)
        FocusID = FieldID(FieldsVT->currentItem());
    FieldsVT->clear();
    FieldsVT->setRootIsDecorated(HasSections());
    QTreeWidgetItem *focused = nullptr;
    const auto addRow = [&](QTreeWidgetItem *parent, int section, int index) {
        const qint32 id = FFields.Get(index)->idField();
        auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(FieldsVT);
        item->setText(0, rowText(section, index));
        item->setData(0, Qt::UserRole, id);
        if (id == FocusID)
            focused = item;
    };
    const auto listed = [&](int index) {
        const TBaseField *field = FFields.Get(index);
        // Removed fields stay in FFields until OK, so each rebuild has to filter them out again.
        if (m_removed.contains(field->idField()) || field->idField() == ContactNotesFieldID)
            return false;
        // An address is one row, its head's.
        return !m_contacts || m_contacts->Get(index)->FieldType() != ftAddress ||
               m_contacts->Get(index)->IsAddressHead();
    };
    if (HasSections()) {
        for (int section = 1; section <= customFieldsSectionCount; ++section) {
            auto *node = new QTreeWidgetItem(FieldsVT);
            node->setText(0, LangText(customFieldsSectionTexts[section - 1]));
            node->setData(0, customFieldsSectionRole, customFieldsSectionBase + section);
            // Section rows can be selected and made current like field rows, which is why the
            // handlers check SectionOf before acting on a row.
            node->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            QFont bold = node->font(0);
            bold.setBold(true);
            node->setFont(0, bold);
            // The whole list is gone through once per section. ContactFieldSection returns one
            // number per field, so none gets two rows, and rows within a section follow the list's
            // order.
            for (int i = 0; i < FFields.EnabledCount(); ++i) {
                const TContactField *field = m_contacts->Get(i);
                if (listed(i) &&
                    ContactFieldSection(field->idField(), field->FieldType(), field->ShowAtBottom(),
                                        field->IsAddressHead()) == section)
                    addRow(node, section, i);
            }
            // Section 3 is tested with 1 << 3, which is 8; bit 0 stays unused. If expanding raises
            // the signal, FieldsVTExpanded only clears a bit that is already clear.
            node->setExpanded((customFieldsCollapsedSections & (1u << section)) == 0);
        }
    } else {
        for (int i = 0; i < FFields.EnabledCount(); ++i)
            if (listed(i))
                addRow(nullptr, 0, i);
    }
    if (focused) {
        FieldsVT->setCurrentItem(focused);
        FieldsVT->scrollToItem(focused);
    }
    FieldsVT->setFocus();
    // Called directly because, without a row to focus, there may be no selection signal to bring
    // the buttons up to date.
    UpdateButtons();
}

void TContFieldsDialog::FieldsVTCollapsed(QTreeWidgetItem *Item)
{
    // The section is 0 for an ordinary row, which leaves the mask alone.
    if (const int section = SectionOf(Item))
        customFieldsCollapsedSections |= 1u << section;
}

void TContFieldsDialog::FieldsVTExpanded(QTreeWidgetItem *Item)
{
    if (const int section = SectionOf(Item))
        customFieldsCollapsedSections &= ~(1u << section);
}

unsigned TContFieldsDialog::CollapsedSections()
{
    return customFieldsCollapsedSections;
}

namespace {

// The row's siblings: its section's rows, or the rows at the root.
int customFieldsRowOf(const QTreeWidget *Tree, const QTreeWidgetItem *Item, int &Count)
{
    // Item must not be null; callers first make sure they have a field id. Count receives the
    // number of siblings, the upper bound for a move. The const_cast only serves Qt's signature,
    // as the item is not changed.
    if (QTreeWidgetItem *parent = Item->parent()) {
        Count = parent->childCount();
        return parent->indexOfChild(const_cast<QTreeWidgetItem *>(Item));
    }
    Count = Tree->topLevelItemCount();
    return Tree->indexOfTopLevelItem(const_cast<QTreeWidgetItem *>(Item));
}

QTreeWidgetItem *customFieldsSibling(QTreeWidget *Tree, const QTreeWidgetItem *Item, int Row)
{
    if (QTreeWidgetItem *parent = Item->parent())
        return parent->child(Row);
    return Tree->topLevelItem(Row);
}

} // namespace

void TContFieldsDialog::UpdateButtons()
{
    QTreeWidgetItem *current = FieldsVT->currentItem();
    // Without a current row, or with a section row current, id is 0 and every button set below is
    // switched off.
    const qint32 id = SectionOf(current) == 0 ? FieldID(current) : 0;
    EditBtn->setEnabled(id != 0);
    DeleteBtn->setEnabled(id != 0 && !IsUndeletableFieldID(id));
    int count = 0;
    const int row = id != 0 ? customFieldsRowOf(FieldsVT, current, count) : -1;
    MoveUpBtn->setEnabled(id != 0 && row > 0);
    // In a section of three rows, row 0 can only move down and row 2 only up; a lone row can do
    // neither.
    MoveDownBtn->setEnabled(id != 0 && row >= 0 && row < count - 1);
}

void TContFieldsDialog::AddBtnClick()
{
    int index = -1;
    // The nested dialog works on a copy of this dialog's list and is assigned back on OK. The same
    // list object remains, so m_contacts stays usable. The new row is found by the id at the index
    // handed back.
    if (DefineCustomField(this, FFields, index, -1))
        FillTree(FFields.Get(index)->idField());
}

void TContFieldsDialog::EditBtnClick()
{
    const qint32 id = FieldID(FieldsVT->currentItem());
    if (id == 0)
        return;
    // The index is looked up afresh from the id, since moves and earlier edits can change
    // positions.
    int index = FFields.IndexOfField(id, false);
    if (index >= 0 && DefineCustomField(this, FFields, index, -1))
        FillTree(id);
}

bool TContFieldsDialog::confirmDelete(const QList<qint32> &IDs)
{
    // A server's database is shared: whether others' items hold values is not checked from here.
    if (!GetDBServerName(FFields.DB()->DatabaseName()).isEmpty())
        return askDeleteQuestion(this, customFieldsTxtDeleteShared);
    // The first field in use brings up one question for the whole selection; if none is in use,
    // the deletion goes ahead without asking.
    for (qint32 id : IDs)
        if (!CustomFieldIsUnused(FFields, id))
            return askDeleteQuestion(this, customFieldsTxtDeleteUsed);
    return true;
}

void TContFieldsDialog::DeleteBtnClick()
{
    QList<qint32> ids;
    // The button's state follows the current row alone, while the selection may also hold section
    // rows and undeletable fields; those are passed over here.
    for (QTreeWidgetItem *item : FieldsVT->selectedItems()) {
        const qint32 id = SectionOf(item) == 0 ? FieldID(item) : 0;
        if (id != 0 && !IsUndeletableFieldID(id))
            ids << id;
    }
    if (ids.isEmpty() || !confirmDelete(ids))
        return;
    // The row after the last removed one takes the focus.
    const QList<QTreeWidgetItem *> rows = fieldRows();
    // indexOf gives -1 when the current row is a section or missing; the search then starts at the
    // first field row.
    const int from = std::max<int>(0, int(rows.indexOf(FieldsVT->currentItem())));
    qint32 next = 0;
    // With rows A, B, C, D, where B is current and B and C are removed, the search passes both and
    // stops at D. If nothing remains from there on, next stays 0.
    for (int row = from; row < rows.size(); ++row)
        if (!ids.contains(FieldID(rows[row]))) {
            next = FieldID(rows[row]);
            break;
        }
    for (qint32 id : ids)
        m_removed.insert(id);
    // FillTree falls back on the current row when given 0, so clearing it keeps a removed field's
    // id from being picked up.
    FieldsVT->setCurrentItem(nullptr);
    FillTree(next);
}

void TContFieldsDialog::moveField(int Delta)
{
    QTreeWidgetItem *current = FieldsVT->currentItem();
    const qint32 id = SectionOf(current) == 0 ? FieldID(current) : 0;
    if (id == 0)
        return;
    int count = 0;
    // The target is counted among siblings, so a move never leaves its section.
    const int row = customFieldsRowOf(FieldsVT, current, count) + Delta;
    if (row < 0 || row >= count)
        return;
    // Neighbouring rows may lie far apart in the list, with fields of other sections, address
    // parts or removed fields between them. Both rows are therefore turned into list indexes
    // instead of adding Delta to one.
    const int from = FFields.IndexOfField(id, false);
    const int to = FFields.IndexOfField(FieldID(customFieldsSibling(FieldsVT, current, row)), false);
    if (from < 0 || to < 0)
        return;
    FieldListOrder::move(FFields, from, to);
    // Passing the id keeps the moved field current, so the same button can be pressed again.
    FillTree(id);
}

void TContFieldsDialog::MoveUpBtnClick()
{
    moveField(-1);
}

void TContFieldsDialog::MoveDownBtnClick()
{
    moveField(1);
}

void TContFieldsDialog::OKBtnClick()
{
    QSet<qint32> listed;
    // fieldRows also returns the children of collapsed sections, so a field hidden by collapsing
    // is not mistaken for a deleted one.
    for (const QTreeWidgetItem *row : fieldRows())
        listed.insert(FieldID(row));
    // Only the list changes: the caller stores it, and the stored definitions follow then. An
    // address goes with its head; the notes are never listed.
    for (int i = FFields.EnabledCount() - 1; i >= 0; --i) {
        // Deleting an address head can take its parts along, so the enabled count may fall by more
        // than one. If it drops from 10 to 5, an i of 8 is past the end and must be skipped before
        // Get.
        if (i >= FFields.EnabledCount())
            continue;
        const qint32 id = FFields.Get(i)->idField();
        const bool part = m_contacts && m_contacts->Get(i)->FieldType() == ftAddress &&
                          !m_contacts->Get(i)->IsAddressHead();
        // A missing row means deletion, so the fields that never get a row must be excepted.
        // Switched-off fields have none either, but lie outside the loop's range.
        if (!listed.contains(id) && !part && id != ContactNotesFieldID)
            FFields.DeleteField(id, false, false);
    }
    // Renumbers all entries, switched-off ones included, once the deletions are done. This comes
    // before accept(), because ManageCustomFields copies the list to its caller as soon as the
    // dialog returns.
    for (int i = 0; i < FFields.Count(); ++i)
        FFields.Get(i)->SetIndex(i);
    accept();
}
