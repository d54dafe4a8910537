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

constexpr qint32 customFieldsUndeletable[] = {1, 2, 21, 80, 90, 91, 94, 95};
constexpr int customFieldsWidth = 420;
constexpr int customFieldsHeight = 360;

// The field list keeps its reordering to itself; this dialog moves fields within it the way the
// list's own loads do.
class FieldListOrder : public TBaseFieldList
{
public:
    static void move(TBaseFieldList &List, int From, int To) { (List.*(&FieldListOrder::Move))(From, To); }
};

bool askDeleteQuestion(QWidget *owner, int text)
{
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

bool CustomFieldIsUnused(const TBaseFieldList &Fields, qint32 idField)
{
    const auto *tasks = dynamic_cast<const TTaskFieldList *>(&Fields);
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

TContFieldsDialog::TContFieldsDialog(QWidget *owner, TBaseFieldList &Fields)
    : TParentModalForm(owner), FFields(Fields)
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
    resize(customFieldsWidth, customFieldsHeight);

    connect(FieldsVT, &QTreeWidget::currentItemChanged, this, &TContFieldsDialog::UpdateButtons);
    connect(FieldsVT, &QTreeWidget::itemSelectionChanged, this, &TContFieldsDialog::UpdateButtons);
    connect(FieldsVT, &QTreeWidget::itemDoubleClicked, this, &TContFieldsDialog::EditBtnClick);
    connect(AddBtn, &QPushButton::clicked, this, &TContFieldsDialog::AddBtnClick);
    connect(EditBtn, &QPushButton::clicked, this, &TContFieldsDialog::EditBtnClick);
    connect(DeleteBtn, &QPushButton::clicked, this, &TContFieldsDialog::DeleteBtnClick);
    connect(MoveUpBtn, &QPushButton::clicked, this, &TContFieldsDialog::MoveUpBtnClick);
    connect(MoveDownBtn, &QPushButton::clicked, this, &TContFieldsDialog::MoveDownBtnClick);
    connect(OKBtn, &QPushButton::clicked, this, &TContFieldsDialog::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    FillTree(0);
}

qint32 TContFieldsDialog::FieldID(const QTreeWidgetItem *Item)
{
    return Item ? Item->data(0, Qt::UserRole).toInt() : 0;
}

void TContFieldsDialog::FillTree(qint32 FocusID)
{
    if (FocusID == 0)
        FocusID = FieldID(FieldsVT->currentItem());
    FieldsVT->clear();
    QTreeWidgetItem *focused = nullptr;
    for (int i = 0; i < FFields.EnabledCount(); ++i) {
        const TBaseField *field = FFields.Get(i);
        if (m_removed.contains(field->idField()))
            continue;
        auto *item = new QTreeWidgetItem(FieldsVT);
        item->setText(0, field->Name() + QStringLiteral("  (") + FieldKindName(field->FieldType()) + u')');
        item->setData(0, Qt::UserRole, field->idField());
        if (field->idField() == FocusID)
            focused = item;
    }
    if (focused) {
        FieldsVT->setCurrentItem(focused);
        FieldsVT->scrollToItem(focused);
    }
    FieldsVT->setFocus();
    UpdateButtons();
}

void TContFieldsDialog::UpdateButtons()
{
    QTreeWidgetItem *current = FieldsVT->currentItem();
    const qint32 id = FieldID(current);
    EditBtn->setEnabled(id != 0);
    DeleteBtn->setEnabled(id != 0 && !IsUndeletableFieldID(id));
    const int row = current ? FieldsVT->indexOfTopLevelItem(current) : -1;
    MoveUpBtn->setEnabled(id != 0 && row > 0);
    MoveDownBtn->setEnabled(id != 0 && row >= 0 && row < FieldsVT->topLevelItemCount() - 1);
}

void TContFieldsDialog::AddBtnClick()
{
    int index = -1;
    if (DefineCustomField(this, FFields, index, -1))
        FillTree(FFields.Get(index)->idField());
}

void TContFieldsDialog::EditBtnClick()
{
    const qint32 id = FieldID(FieldsVT->currentItem());
    if (id == 0)
        return;
    int index = FFields.IndexOfField(id, false);
    if (index >= 0 && DefineCustomField(this, FFields, index, -1))
        FillTree(id);
}

bool TContFieldsDialog::confirmDelete(const QList<qint32> &IDs)
{
    // A server's database is shared: whether others' items hold values is not checked from here.
    if (!GetDBServerName(FFields.DB()->DatabaseName()).isEmpty())
        return askDeleteQuestion(this, customFieldsTxtDeleteShared);
    for (qint32 id : IDs)
        if (!CustomFieldIsUnused(FFields, id))
            return askDeleteQuestion(this, customFieldsTxtDeleteUsed);
    return true;
}

void TContFieldsDialog::DeleteBtnClick()
{
    QList<qint32> ids;
    for (QTreeWidgetItem *item : FieldsVT->selectedItems()) {
        const qint32 id = FieldID(item);
        if (id != 0 && !IsUndeletableFieldID(id))
            ids << id;
    }
    if (ids.isEmpty() || !confirmDelete(ids))
        return;
    // The row after the last removed one takes the focus.
    QTreeWidgetItem *current = FieldsVT->currentItem();
    qint32 next = 0;
    for (int row = current ? FieldsVT->indexOfTopLevelItem(current) : 0; row < FieldsVT->topLevelItemCount();
         ++row)
        if (!ids.contains(FieldID(FieldsVT->topLevelItem(row)))) {
            next = FieldID(FieldsVT->topLevelItem(row));
            break;
        }
    for (qint32 id : ids)
        m_removed.insert(id);
    FieldsVT->setCurrentItem(nullptr);
    FillTree(next);
}

void TContFieldsDialog::moveField(int Delta)
{
    QTreeWidgetItem *current = FieldsVT->currentItem();
    const qint32 id = FieldID(current);
    if (id == 0)
        return;
    const int row = FieldsVT->indexOfTopLevelItem(current) + Delta;
    if (row < 0 || row >= FieldsVT->topLevelItemCount())
        return;
    const int from = FFields.IndexOfField(id, false);
    const int to = FFields.IndexOfField(FieldID(FieldsVT->topLevelItem(row)), false);
    if (from < 0 || to < 0)
        return;
    FieldListOrder::move(FFields, from, to);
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
    for (int row = 0; row < FieldsVT->topLevelItemCount(); ++row)
        listed.insert(FieldID(FieldsVT->topLevelItem(row)));
    // Only the list changes: the caller stores it, and the stored definitions follow then.
    for (int i = FFields.EnabledCount() - 1; i >= 0; --i) {
        const qint32 id = FFields.Get(i)->idField();
        if (!listed.contains(id))
            FFields.DeleteField(id, false, false);
    }
    for (int i = 0; i < FFields.Count(); ++i)
        FFields.Get(i)->SetIndex(i);
    accept();
}
