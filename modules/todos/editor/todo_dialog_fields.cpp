// The to-do editor's custom-field page: the grid of the to-do's field values in editor mode (kept
// until OK), the commands that add, manage, delete and reorder fields, and the two store steps that
// write the definitions and the values. The definitions are the window's own copy (FFields): the
// database sees them only on OK, in one transaction.

#include "modules/todos/editor/todo_dialog.h"

#include "modules/contacts/dialogs/custom_field_dialogs.h"
#include "modules/todos/core/custom_field_rules.h"
#include "modules/todos/editor/custom_field_grid.h"

#include "app/core/language.h"
#include "app/widgets/control_routines.h"
#include "db/database.h"
#include "db/db_connection.h"
#include "items/core/task_fields.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLayout>
#include <QToolBar>
#include <QToolButton>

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

} // namespace

void TToDoDialog::createFields()
{
    DefineFieldDialog = [](QWidget *Owner, TBaseFieldList &Fields, int &FieldIndex) {
        return DefineCustomField(Owner, Fields, FieldIndex, -1);
    };
    ManageFieldsDialog = [](QWidget *Owner, TBaseFieldList &Fields) {
        return ManageCustomFields(Owner, Fields);
    };

    auto *lay = static_cast<QVBoxLayout *>(UserFieldsTS->layout());
    FieldsTB = new QToolBar(UserFieldsTS);
    FieldsTB->setObjectName(QStringLiteral("FieldsTB"));
    FieldsTB->setToolButtonStyle(Qt::ToolButtonTextOnly);
    AddField = FieldsTB->addAction(QString());
    AddField->setObjectName(QStringLiteral("AddField"));
    EditFields = FieldsTB->addAction(QString());
    EditFields->setObjectName(QStringLiteral("EditFields"));
    lay->addWidget(FieldsTB);

    UserFieldsSG = new TCustomFieldGrid(TCustomFieldGrid::TMode::Editor, UserFieldsTS);
    lay->addWidget(UserFieldsSG, 1);
    lay->addStretch(0);

    FieldsBtnPan = new QWidget(UserFieldsSG);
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
    UserFieldsSG->SetRowButtons(FieldsBtnPan);
    UserFieldsSG->hide();

    connect(AddField, &QAction::triggered, this, [this] { AddFieldMIClick(); });
    connect(EditFields, &QAction::triggered, this, [this] { EditFieldsBtnClick(); });
    connect(MoveUpBtn, &QToolButton::clicked, this, [this] { MoveUpBtnClick(true); });
    connect(MoveDownBtn, &QToolButton::clicked, this, [this] { MoveUpBtnClick(false); });
    connect(DelFieldBtn, &QToolButton::clicked, this, [this] { DelFieldBtnClick(); });
    connect(UserFieldsSG, &TCustomFieldGrid::valueChanged, this, [this] { FModified = true; });
    connect(UserFieldsSG, &TCustomFieldGrid::fieldRenamed, this, [this] {
        FFieldsChanged = true;
        FitFieldColumns();
    });
    connect(UserFieldsSG, &QTableWidget::currentCellChanged, this, [this] { UpdateFieldMoveButtons(); });
    connect(ReadOnlyCB, &QCheckBox::toggled, this, [this] { FieldBtnUpdate(); });
}

void TToDoDialog::fieldsLanguageChanged()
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

void TToDoDialog::loadFields()
{
    UserFieldsSG->Fill(FDB.get(), FToDo, *FFields);
    UserFieldsSG->setVisible(UserFieldsSG->rowCount() > 0);
    if (UserFieldsSG->rowCount() > 0)
        UserFieldsSG->setCurrentCell(0, 1);
    FitFieldColumns();
    UpdateFieldMoveButtons();
}

void TToDoDialog::setFieldsReadOnly(bool ReadOnly)
{
    UserFieldsSG->SetReadOnly(ReadOnly);
    // The row buttons come with the grid's current row; read-only leaves them off.
    UserFieldsSG->SetRowButtons(ReadOnly ? nullptr : FieldsBtnPan);
    FieldBtnUpdate();
    if (!ReadOnly)
        UpdateFieldMoveButtons();
}

void TToDoDialog::FieldBtnUpdate()
{
    const bool may = !ContactFieldsReadOnly && !ReadOnlyCB->isChecked();
    AddField->setEnabled(may);
    EditFields->setEnabled(may);
    DelFieldBtn->setEnabled(may);
}

void TToDoDialog::UpdateFieldMoveButtons()
{
    const int row = UserFieldsSG->currentRow();
    MoveUpBtn->setEnabled(row > 0);
    MoveDownBtn->setEnabled(row >= 0 && row < UserFieldsSG->rowCount() - 1);
}

void TToDoDialog::FitFieldColumns()
{
    UserFieldsSG->FitFieldColumns();
}

void TToDoDialog::AddFieldMIClick()
{
    if (!FFields || !AddField->isEnabled())
        return;
    int index = -1;
    // A cancelled definition changes nothing, so the close has nothing to ask about it.
    if (!DefineFieldDialog || !DefineFieldDialog(this, *FFields, index) || index < 0 ||
        index >= FFields->Count())
        return;
    shareFieldDefinitions();
    UserFieldsSG->AddFieldRow(FFields->Get(index));
    UserFieldsSG->setFocus();
    FFieldsChanged = true;
    FitFieldColumns();
    UpdateFieldMoveButtons();
}

void TToDoDialog::EditFieldsBtnClick()
{
    if (!FFields || !EditFields->isEnabled())
        return;
    // The dialog may drop definitions the rows point at: the values go into the (unstored) to-do
    // first and the rows are made again from the definitions it leaves.
    UserFieldsSG->CommitEditors();
    storeFieldValues();
    if (UserFieldsSG->isVisible())
        orderLikeRows(*FFields, UserFieldsSG->FieldOrder());
    if (!ManageFieldsDialog || !ManageFieldsDialog(this, *FFields))
        return;
    FFieldsChanged = true;
    // The dialog's order is the definitions' order now.
    FFieldsMoved = true;
    const bool modified = FModified || UserFieldsSG->Modified();
    shareFieldDefinitions();
    loadFields();
    FModified = modified;
    if (UserFieldsSG->isVisible())
        UserFieldsSG->setFocus();
}

bool TToDoDialog::FieldUnused(qint32 idField) const
{
    // The trash too: a restored to-do would bring its value back without a definition.
    for (const bool trashed : {false, true}) {
        TToDoList list(FDB.get(), trashed);
        list.LoadAll();
        for (int i = 0; i < list.Count(); ++i)
            if (!list.Get(i)->GetFieldByIDHTML(idField).isEmpty())
                return false;
    }
    return true;
}

void TToDoDialog::DelFieldBtnClick()
{
    const int row = UserFieldsSG->currentRow();
    const TTaskField *field = UserFieldsSG->RowField(row);
    if (!field || !FDB || !DelFieldBtn->isEnabled())
        return;
    const qint32 id = field->idField();
    int question = 0;
    if (!GetDBServerName(FDB->DatabaseName()).isEmpty())
        question = fieldsTxtDeleteOnServer;
    else if (!FieldUnused(id))
        question = fieldsTxtDeleteWithValues;
    if (question != 0 && ShowWindowMessageBox(this, LangText(question), LangText(fieldsTxtConfirm),
                                              MB_YESNO | MB_ICONQUESTION) == IDNO)
        return;
    // Also drops the definition from the window's own list; the database follows on OK.
    if (!UserFieldsSG->RemoveFieldRow(row))
        return;
    if (UserFieldsSG->isVisible())
        UserFieldsSG->setFocus();
    FFieldsChanged = true;
    FitFieldColumns();
    UpdateFieldMoveButtons();
}

void TToDoDialog::MoveUpBtnClick(bool Up)
{
    const int row = UserFieldsSG->currentRow();
    if (UserFieldsSG->MoveFieldRow(row, Up ? -1 : 1))
        FFieldsMoved = true;
    UpdateFieldMoveButtons();
}

void TToDoDialog::storeFieldDefinitions()
{
    if (!FFieldsChanged && !FFieldsMoved)
        return;
    UserFieldsSG->CommitEditors();
    FDB->StartTransaction(1);
    try {
        if (FFieldsChanged) {
            // Only what this window showed and dropped goes: a field another window added since
            // it opened is not this window's to delete, and neither are its values.
            TTaskFieldList stored(FDB.get(), itToDo);
            for (const qint32 id : std::as_const(FLoadedFieldIDs)) {
                if (FFields->IndexOfField(id, true) >= 0 || stored.IndexOfField(id, false) < 0)
                    continue;
                stored.DeleteField(id, true, true);
                if (!FToDo->GetFieldByIDHTML(id).isEmpty())
                    FToDo->SetFieldByID(id, QString());
            }
        }
        if (FFieldsMoved && UserFieldsSG->isVisible()) {
            const QList<qint32> order = UserFieldsSG->FieldOrder();
            for (int i = 0; i < order.size(); ++i)
                if (TBaseField *field = FFields->FindField(order[i]))
                    field->SetIndex(i);
        }
        FFields->Store(true);
        FDB->CommitTransaction(1);
    } catch (...) {
        FDB->RollbackTransaction(1);
        throw;
    }
    shareFieldDefinitions();
    FLoadedFieldIDs = UserFieldsSG->FieldOrder();
    FFieldsChanged = false;
    FFieldsMoved = false;
}

void TToDoDialog::shareFieldDefinitions()
{
    if (!FToDos)
        return;
    // The list stores its own definitions with its to-dos: they must say what the window's do,
    // or the list's OK would undo a rename or an order made here.
    TTaskFieldList &known = FToDos->Fields();
    for (int i = 0; i < FFields->EnabledCount(); ++i) {
        const TTaskField *field = FFields->Get(i);
        // Found by id, else appended: the positions the loaded to-dos keep their values at stay.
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

void TToDoDialog::storeFieldValues()
{
    if (!FToDo || !UserFieldsSG->RowField(0))
        return;
    UserFieldsSG->CommitEditors();
    // Written into FToDo itself rather than through the grid: the moved-series question may have
    // made FToDo a new to-do after the grid was filled.
    for (int row = 0; row < UserFieldsSG->rowCount(); ++row) {
        const TTaskField *field = UserFieldsSG->RowField(row);
        if (!field)
            continue;
        const qint32 id = field->idField();
        const QString value = UserFieldsSG->RowValue(row);
        if (value == FToDo->GetFieldByIDHTML(id))
            continue;
        const ToDos::TFieldStore store =
            ToDos::FieldStoreOf(field->FieldType(), value, !value.isEmpty(), value);
        if (store.Plain)
            FToDo->SetFieldByID(id, store.Value);
        else
            FToDo->SetFieldByIDHTML(id, store.Value);
    }
}
