#include "modules/calendar/editor/custom_field_page.h"

#include "modules/calendar/editor/custom_field_grid.h"
#include "modules/contacts/dialogs/custom_field_dialogs.h"
#include "modules/todos/core/custom_field_rules.h"

#include "app/core/language.h"
#include "app/widgets/control_routines.h"
#include "db/database.h"
#include "db/db_connection.h"
#include "items/core/task_fields.h"
#include "items/modules/base_task.h"
#include "items/modules/base_task_list.h"
#include "items/modules/event_list.h"
#include "items/modules/todo_lists.h"

#include <QAction>
#include <QHBoxLayout>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int fieldsTxtDeleteOnServer = 614, fieldsTxtDeleteWithValues = 615, fieldsTxtConfirm = 82;
constexpr int fieldsTxtAdd = 1989, fieldsTxtManage = 1762, fieldsTxtMoveUp = 1936, fieldsTxtMoveDown = 1937,
              fieldsTxtDelete = 1990;

// The glyphs take the look's text colour, which the style's icons do not in the dark look.
QToolButton *rowButton(QWidget *Parent, const char *Name, const QString &Glyph)
{
    auto *button = new QToolButton(Parent);
    button->setObjectName(QLatin1String(Name));
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setText(Glyph);
    return button;
}

// The list keeps its reordering to itself; the managing dialog lists the fields in the list's
// order, which must be the rows' order first.
class TFieldListOrder : public TBaseFieldList
{
public:
    static void move(TBaseFieldList &List, int From, int To) { (List.*(&TFieldListOrder::Move))(From, To); }
};

void orderLikeRows(TBaseFieldList &List, const QList<qint32> &Order)
{
    for (int i = 0; i < Order.size(); ++i) {
        const int from = List.IndexOfField(Order[i], true);
        if (from >= 0 && from != i)
            TFieldListOrder::move(List, from, i);
    }
}

// Every item of the kind, live or trashed: a restored one would bring its value back without a
// definition.
std::unique_ptr<TBaseTaskList> allOfKind(TDB *DB, TItemType Kind, bool Trashed)
{
    std::unique_ptr<TBaseTaskList> list;
    if (Kind == itTask)
        list = std::make_unique<TTaskList>(DB, Trashed);
    else
        list = std::make_unique<TToDoList>(DB, Trashed);
    list->LoadAll();
    return list;
}

} // namespace

TCustomFieldPage::TCustomFieldPage(TItemType Kind, QWidget *Parent) : QWidget(Parent), FKind(Kind)
{
    setObjectName(QStringLiteral("CustomFieldPage"));
    DefineFieldDialog = [](QWidget *Owner, TBaseFieldList &Fields, int &FieldIndex) {
        return DefineCustomField(Owner, Fields, FieldIndex, -1);
    };
    ManageFieldsDialog = [](QWidget *Owner, TBaseFieldList &Fields) {
        return ManageCustomFields(Owner, Fields);
    };

    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    FieldsTB = new QToolBar(this);
    FieldsTB->setObjectName(QStringLiteral("FieldsTB"));
    FieldsTB->setToolButtonStyle(Qt::ToolButtonTextOnly);
    AddField = FieldsTB->addAction(QString());
    AddField->setObjectName(QStringLiteral("AddField"));
    EditFields = FieldsTB->addAction(QString());
    EditFields->setObjectName(QStringLiteral("EditFields"));
    lay->addWidget(FieldsTB);

    Grid = new TCustomFieldGrid(TCustomFieldGrid::TMode::Editor, this);
    lay->addWidget(Grid, 1);
    lay->addStretch(0);

    FieldsBtnPan = new QWidget(Grid);
    FieldsBtnPan->setObjectName(QStringLiteral("FieldsBtnPan"));
    FieldsBtnPan->setAutoFillBackground(true);
    auto *buttons = new QHBoxLayout(FieldsBtnPan);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(0);
    MoveUpBtn = rowButton(FieldsBtnPan, "MoveUpBtn", QStringLiteral("\u25B2"));
    MoveDownBtn = rowButton(FieldsBtnPan, "MoveDownBtn", QStringLiteral("\u25BC"));
    DelFieldBtn = rowButton(FieldsBtnPan, "DelFieldBtn", QStringLiteral("\u2715"));
    for (QToolButton *button : {MoveUpBtn, MoveDownBtn, DelFieldBtn})
        buttons->addWidget(button);
    Grid->SetRowButtons(FieldsBtnPan);
    Grid->hide();

    connect(AddField, &QAction::triggered, this, [this] { AddFieldClick(); });
    connect(EditFields, &QAction::triggered, this, [this] { EditFieldsClick(); });
    connect(MoveUpBtn, &QToolButton::clicked, this, [this] { MoveFieldClick(true); });
    connect(MoveDownBtn, &QToolButton::clicked, this, [this] { MoveFieldClick(false); });
    connect(DelFieldBtn, &QToolButton::clicked, this, [this] { DeleteFieldClick(); });
    connect(Grid, &TCustomFieldGrid::valueChanged, this, [this] { emit valueChanged(); });
    connect(Grid, &TCustomFieldGrid::fieldRenamed, this, [this] {
        FFieldsChanged = true;
        FitColumns();
    });
    connect(Grid, &QTableWidget::currentCellChanged, this, [this] { UpdateMoveButtons(); });
    LanguageChanged();
}

TCustomFieldPage::~TCustomFieldPage() = default;

void TCustomFieldPage::LoadDefinitions(TDB *DB)
{
    Grid->ClearFields();
    FDB = DB;
    FFields = std::make_unique<TTaskFieldList>(DB, FKind);
    FFirstFill = true;
    FFieldsChanged = false;
    FFieldsMoved = false;
}

void TCustomFieldPage::LanguageChanged()
{
    AddField->setText(LangText(fieldsTxtAdd));
    EditFields->setText(LangText(fieldsTxtManage));
    const std::pair<QToolButton *, int> hints[] = {
        {MoveUpBtn, fieldsTxtMoveUp}, {MoveDownBtn, fieldsTxtMoveDown}, {DelFieldBtn, fieldsTxtDelete}};
    for (const auto &[button, text] : hints) {
        button->setToolTip(LangText(text));
        button->setAccessibleName(LangText(text));
    }
}

void TCustomFieldPage::Fill(TBaseTask *Item)
{
    if (!FFields)
        return;
    FItem = Item;
    Grid->Fill(FDB, Item, *FFields);
    Grid->setVisible(Grid->rowCount() > 0);
    if (Grid->rowCount() > 0)
        Grid->setCurrentCell(0, 1);
    FitColumns();
    UpdateMoveButtons();
    if (FFirstFill)
        FLoadedFieldIDs = Grid->FieldOrder();
    FFirstFill = false;
}

void TCustomFieldPage::SetReadOnly(bool ReadOnly)
{
    FReadOnly = ReadOnly;
    Grid->SetReadOnly(ReadOnly);
    // The row buttons come with the grid's current row; read-only leaves them off.
    Grid->SetRowButtons(ReadOnly ? nullptr : FieldsBtnPan);
    UpdateButtons(ReadOnly);
    if (!ReadOnly)
        UpdateMoveButtons();
}

void TCustomFieldPage::UpdateButtons(bool ReadOnlyTicked)
{
    const bool may = !ContactFieldsReadOnly && !ReadOnlyTicked;
    AddField->setEnabled(may);
    EditFields->setEnabled(may);
    DelFieldBtn->setEnabled(may);
}

void TCustomFieldPage::UpdateMoveButtons()
{
    const int row = Grid->currentRow();
    MoveUpBtn->setEnabled(row > 0);
    MoveDownBtn->setEnabled(row >= 0 && row < Grid->rowCount() - 1);
}

void TCustomFieldPage::FitColumns()
{
    Grid->FitFieldColumns();
}

void TCustomFieldPage::AddFieldClick()
{
    if (!FFields || !AddField->isEnabled())
        return;
    int index = -1;
    // A cancelled definition changes nothing, so the close has nothing to ask about it.
    if (!DefineFieldDialog || !DefineFieldDialog(window(), *FFields, index) || index < 0 ||
        index >= FFields->Count())
        return;
    shareDefinitions();
    Grid->AddFieldRow(FFields->Get(index));
    Grid->setFocus();
    FFieldsChanged = true;
    FitColumns();
    UpdateMoveButtons();
}

void TCustomFieldPage::EditFieldsClick()
{
    if (!FFields || !EditFields->isEnabled())
        return;
    // The dialog may drop definitions the rows point at: the values go into the (unstored) item
    // first and the rows are made again from the definitions it leaves.
    Grid->CommitEditors();
    if (FItem)
        StoreValues(*FItem);
    if (Grid->isVisible())
        orderLikeRows(*FFields, Grid->FieldOrder());
    if (!ManageFieldsDialog || !ManageFieldsDialog(window(), *FFields))
        return;
    FFieldsChanged = true;
    // The dialog's order is the definitions' order now.
    FFieldsMoved = true;
    shareDefinitions();
    Fill(FItem);
    if (Grid->isVisible())
        Grid->setFocus();
}

bool TCustomFieldPage::FieldUnused(qint32 idField) const
{
    for (const bool trashed : {false, true}) {
        const std::unique_ptr<TBaseTaskList> list = allOfKind(FDB, FKind, trashed);
        for (int i = 0; i < list->Count(); ++i)
            if (!list->Get(i)->GetFieldByIDHTML(idField).isEmpty())
                return false;
    }
    return true;
}

void TCustomFieldPage::DeleteFieldClick()
{
    const int row = Grid->currentRow();
    const TTaskField *field = Grid->RowField(row);
    if (!field || !FDB || !DelFieldBtn->isEnabled())
        return;
    const qint32 id = field->idField();
    int question = 0;
    if (!GetDBServerName(FDB->DatabaseName()).isEmpty())
        question = fieldsTxtDeleteOnServer;
    else if (!FieldUnused(id))
        question = fieldsTxtDeleteWithValues;
    if (question != 0 && ShowWindowMessageBox(window(), LangText(question), LangText(fieldsTxtConfirm),
                                              MB_YESNO | MB_ICONQUESTION) == IDNO)
        return;
    // Also drops the definition from the page's own list; the database follows on OK.
    if (!Grid->RemoveFieldRow(row))
        return;
    if (Grid->isVisible())
        Grid->setFocus();
    FFieldsChanged = true;
    FitColumns();
    UpdateMoveButtons();
}

void TCustomFieldPage::MoveFieldClick(bool Up)
{
    const int row = Grid->currentRow();
    if (Grid->MoveFieldRow(row, Up ? -1 : 1))
        FFieldsMoved = true;
    UpdateMoveButtons();
}

void TCustomFieldPage::StoreDefinitions(TBaseTask &Item)
{
    if (!FFields || (!FFieldsChanged && !FFieldsMoved))
        return;
    Grid->CommitEditors();
    TWriteTransaction transaction(*FDB, 1);
    if (FFieldsChanged) {
        // Only what this page showed and dropped goes: a field another window added since it
        // opened is not this page's to delete, and neither are its values.
        TTaskFieldList stored(FDB, FKind);
        for (const qint32 id : std::as_const(FLoadedFieldIDs)) {
            if (FFields->IndexOfField(id, true) >= 0 || stored.IndexOfField(id, false) < 0)
                continue;
            stored.DeleteField(id, true, true);
            if (!Item.GetFieldByIDHTML(id).isEmpty())
                Item.SetFieldByID(id, QString());
        }
    }
    if (FFieldsMoved && Grid->isVisible()) {
        const QList<qint32> order = Grid->FieldOrder();
        for (int i = 0; i < order.size(); ++i)
            if (TBaseField *field = FFields->FindField(order[i]))
                field->SetIndex(i);
    }
    FFields->Store(true);
    transaction.Commit();
    shareDefinitions();
    FLoadedFieldIDs = Grid->FieldOrder();
    FFieldsChanged = false;
    FFieldsMoved = false;
}

void TCustomFieldPage::shareDefinitions()
{
    if (!FItems || !FFields)
        return;
    // The list stores its own definitions with its items: they must say what the page's do, or
    // the list's OK would undo a rename or an order made here.
    TTaskFieldList &known = FItems->Fields();
    for (int i = 0; i < FFields->EnabledCount(); ++i) {
        const TTaskField *field = FFields->Get(i);
        // Found by id, else appended: the positions the loaded items keep their values at stay.
        const int at = known.AddField(field->Name(), field->idField());
        if (at < 0)
            continue;
        TBaseField *own = known.Get(at);
        if (own->FieldType() != field->FieldType())
            own->SetFieldType(field->FieldType());
        if (own->Values() != field->Values())
            own->SetValues(field->Values());
        if (own->Index() != field->Index())
            own->SetIndex(field->Index());
    }
}

void TCustomFieldPage::StoreValues(TBaseTask &Item)
{
    if (!Grid->RowField(0))
        return;
    Grid->CommitEditors();
    // Written into Item itself rather than through the grid: the editor may have put another item
    // in the place of the one the grid was filled from (a moved series).
    for (int row = 0; row < Grid->rowCount(); ++row) {
        const TTaskField *field = Grid->RowField(row);
        if (!field)
            continue;
        const qint32 id = field->idField();
        const QString value = Grid->RowValue(row);
        if (value == Item.GetFieldByIDHTML(id))
            continue;
        const ToDos::TFieldStore store =
            ToDos::FieldStoreOf(field->FieldType(), value, !value.isEmpty(), value);
        if (store.Plain)
            Item.SetFieldByID(id, store.Value);
        else
            Item.SetFieldByIDHTML(id, store.Value);
    }
}

void TCustomFieldPage::ResetChanges()
{
    FFieldsChanged = false;
    FFieldsMoved = false;
}

void TCustomFieldPage::Clear()
{
    Grid->ClearFields();
    FItem = nullptr;
    FItems = nullptr;
    FFields.reset();
}
