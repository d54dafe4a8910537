// The group editor's field rows: one grid row per switched-on group field in the list's order, an
// address taking one row with its nested lines; the field commands that add, redefine, delete and
// move fields on the editor's own definitions; the row controls' commands; and the definitions
// stored inside the group's write transaction. Values stay in the grid until the store writes
// each row into the group.

#include "modules/contacts/group_edit_dialog.h"

#include "modules/contacts/core/contact_editor_fields_rules.h"
#include "modules/contacts/core/field_grid_rules.h"
#include "modules/contacts/core/group_editor_rules.h"
#include "modules/contacts/dialogs/custom_field_dialogs.h"
#include "modules/contacts/dialogs/custom_field_rules.h"
#include "modules/contacts/dialogs/phone_dialling.h"
#include "modules/contacts/field_grid.h"

#include "app/core/exception.h"
#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/tagtext/text_tags.h"
#include "app/utils/web_download.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/link_opening.h"
#include "app/widgets/window_utils.h"
#include "db/database.h"
#include "items/modules/contact_fields.h"
#include "items/modules/contacts.h"
#include "ui/common/tagedit/tag_edit_frame.h"
#include "ui/richtext/editor/rich_edit_frame.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QSplitter>
#include <QStyle>
#include <QToolButton>

#include <algorithm>
#include <vector>

namespace {

enum : int {
    grTxtFields = 609,
    // Read in parts: part 0 is the text that StoreGridRow stores for a ticked check box.
    grTxtCheckBoxValue = 27,
    grTxtConfirm = 82,
};

// The notes have an editor of their own below the grid, and an address is represented by its head
// alone, the other address fields being lines inside that row. A grid row number is therefore not
// the field's index in the list.
bool grRowShown(const TContactField *Field)
{
    return Field->idField() != ContactNotesFieldID &&
           !(Field->FieldType() == ftAddress && !Field->IsAddressHead());
}

} // namespace

// Splitter1 and ReadOnlyCB must exist before this runs: the first becomes the grid's parent, the
// second is handed to the grid as a pointer.
void TContGroupEditDialog::createGrid()
{
    PersonalSG = new TFieldGrid(TFieldGridPolicy::GroupEditor(), Splitter1);
    PersonalSG->setObjectName(QStringLiteral("PersonalSG"));
    PersonalSG->setAccessibleName(LangText(grTxtFields));
    Splitter1->addWidget(PersonalSG);

    const TFieldRowButtons rowButtons = MakeFieldRowButtons(PersonalSG);
    FieldsBtnPan = rowButtons.Panel;
    MoveUpBtn = rowButtons.MoveUp;
    MoveDownBtn = rowButtons.MoveDown;
    DelFieldBtn = rowButtons.Delete;
    connect(MoveUpBtn, &QToolButton::clicked, this, [this] { MoveUpBtnClick(true); });
    connect(MoveDownBtn, &QToolButton::clicked, this, [this] { MoveUpBtnClick(false); });
    connect(DelFieldBtn, &QToolButton::clicked, this, [this] { DelFieldBtnClick(); });
    PersonalSG->ReadOnlyBox = ReadOnlyCB;

    // The click callbacks receive a field id and look the row up when clicked, because moving,
    // adding or deleting fields changes the row numbers. A field without a row gives a negative
    // number and nothing is dialled.
    PersonalSG->PhoneClick = [this](qint32 idField) {
        const int row = PersonalSG->RowOfField(idField);
        if (FGroup && row >= 0)
            DialContactNumber(FGroup->Subject(), TagTextToPlainText(PersonalSG->Cell(row)));
    };
    PersonalSG->MapClick = [this](qint32 idField) { OpenAddressOnMap(PersonalSG->AddressText(idField)); };
    PersonalSG->CheckListClick = [this](qint32 idField) { gridCheckListClick(idField); };
    // While a row editor is open its text counts before the cell's (see NameFieldLength), so each
    // new editor is connected here and the buttons follow the typing.
    PersonalSG->RowEditorMade = [this](TTagEditFrame *Editor, int Row) {
        // Only the group's name starts its words with capitals.
        const TContactField *field = PersonalSG->RowField(Row);
        Editor->Capitalize = field && field->idField() == ContactField::GroupName;
        connect(Editor->RichViewEdit, &QTextEdit::textChanged, this, [this] { UpdateButtons(); });
    };
    connect(PersonalSG, &TFieldGrid::rowControlChanged, this, [this] { FModified = true; });
    connect(PersonalSG, &QTableWidget::currentCellChanged, this, [this] { UpdateButtons(); });
    connect(PersonalSG, &QTableWidget::cellChanged, this, [this] { UpdateButtons(); });
    connect(Splitter1, &QSplitter::splitterMoved, this, [this] {
        // The grid is never taller than its rows.
        int rows = 0;
        for (int r = 0; r < PersonalSG->rowCount(); ++r)
            rows += PersonalSG->rowHeight(r);
        // Row heights, one pixel between neighbouring rows, and the frame at top and bottom. Three
        // rows of 24 with a frame of 1 give 72 + 2 + 2 = 76.
        const int limit = rows + PersonalSG->rowCount() - 1 + 2 * PersonalSG->frameWidth();
        QList<int> sizes = Splitter1->sizes();
        if (sizes.size() == 2 && sizes[0] > limit) {
            // The surplus goes to the notes before sizes[0] is cut, since the sum still needs the
            // old height. With a limit of 76 and a grid of 100, the notes gain 24.
            sizes[1] += sizes[0] - limit;
            sizes[0] = limit;
            Splitter1->setSizes(sizes);
        }
        PersonalSG->viewport()->update();
    });
}

// Without OldIDs the value is found by field id. With them it is read at the position the field
// had before the list changed: for old ids 80, 12, 15, field 15 is read at position 2 wherever it
// stands now. A field that is not in OldIDs is new and gets an empty value.
QString TContGroupEditDialog::rowValueOf(TContactField *Field, const QStringList *OldIDs) const
{
    if (!OldIDs)
        return FGroup->GetFieldByIDHTML(Field->idField());
    const int old = int(OldIDs->indexOf(QString::number(Field->idField())));
    return old >= 0 && old < Field->List()->Count() ? FGroup->GetFieldHTML(old) : QString();
}

void TContGroupEditDialog::fillGrid()
{
    PersonalSG->ClearRows();
    PersonalSG->SetItem(FDB, FGroup, EditorReadOnly());
    const TContactFieldList &fields = FGroups->Fields();
    // Switched-on fields fill the front of the list, so indexes below EnabledCount() reach just
    // those, while Count() also takes in the switched-off ones.
    for (int i = 0; i < fields.EnabledCount(); ++i)
        if (grRowShown(fields.Get(i)))
            appendFieldRow(fields.Get(i), nullptr);
    FitGridColumns();
}

TFieldRowValue TContGroupEditDialog::fieldRowOf(TContactField *Field, const QStringList *OldIDs) const
{
    TFieldRowValue row;
    row.Field = Field;
    row.Value = rowValueOf(Field, OldIDs);
    if (Field->FieldType() == ftAddress) {
        const TContactFieldList &fields = FGroups->Fields();
        // The lines are collected in list order. EditFieldsBtnClick writes them back with the same
        // filter and order, so the two loops must stay alike.
        for (int i = 0; i < fields.EnabledCount(); ++i)
            if (fields.Get(i)->FieldType() == ftAddress && fields.Get(i)->idParent() == Field->idField())
                row.Lines << rowValueOf(fields.Get(i), OldIDs);
    }
    return row;
}

void TContGroupEditDialog::appendFieldRow(TContactField *Field, const QStringList *OldIDs)
{
    PersonalSG->AddFieldRow(fieldRowOf(Field, OldIDs));
}

namespace {

// Rows must not be empty: the clamp below needs an upper bound of at least 0. Callers that may end
// up with no rows call ClearRows instead.
void grRebuildRows(TFieldGrid *Grid, const std::vector<TFieldRowValue> &Rows, int CurrentRow)
{
    // Taken before ClearRows, because the focus may be in a control inside the grid that goes away
    // with its row.
    const bool focused = Grid->hasFocus() || Grid->isAncestorOf(QApplication::focusWidget());
    Grid->ClearRows();
    for (const TFieldRowValue &row : Rows)
        Grid->AddFieldRow(row);
    const int current = std::clamp(CurrentRow, 0, Grid->rowCount() - 1);
    Grid->setCurrentCell(current, 1);
    Grid->SelectRow(current, focused);
}

} // namespace

// Run before rows are captured, stored or rebuilt, so that those steps work on the cells and not
// on a row still being edited. It does nothing while there is no grid.
void TContGroupEditDialog::endGridEditing()
{
    if (!PersonalSG)
        return;
    if (TTagEditFrame *editor = PersonalSG->RowEditor(PersonalSG->currentRow()))
        PersonalSG->RowEditorExit(editor);
    SetGridEditing(PersonalSG, false, true);
}

void TContGroupEditDialog::SetGridRow(TContactField *Field, int ARow, const QStringList *OldIDs)
{
    if (!Field || !FGroup)
        return;
    // A row number past the end appends, and so does row 0 of a grid that has only its empty row.
    if (ARow >= PersonalSG->rowCount() || (ARow == 0 && PersonalSG->IsEmptyGrid())) {
        appendFieldRow(Field, OldIDs);
        return;
    }
    // A row in the middle: the rows are rebuilt around it, the others keeping what was typed.
    endGridEditing();
    std::vector<TFieldRowValue> rows = PersonalSG->CaptureRows(PersonalSG->rowCount());
    const TFieldRowValue row = fieldRowOf(Field, OldIDs);
    // The row at ARow is replaced, not pushed down: rows A, B, C with ARow 1 become A, new, C. The
    // bounds test covers a capture that returned fewer rows than the grid has.
    if (ARow < int(rows.size()))
        rows[size_t(ARow)] = row;
    else
        rows.push_back(row);
    grRebuildRows(PersonalSG, rows, PersonalSG->currentRow());
}

// Moves one row's value from the grid into the group, reading it from whichever control the field
// type uses. A row without a field is skipped, so callers can loop over all grid rows.
void TContGroupEditDialog::StoreGridRow(int ARow)
{
    TContactField *field = PersonalSG->RowField(ARow);
    if (!field || !FGroup)
        return;
    switch (field->FieldType()) {
    case ftCheckBox: {
        const auto *box = qobject_cast<const QCheckBox *>(PersonalSG->RowControl(ARow));
        // An unticked box stores an empty string, so the field then counts as having no value.
        FGroup->SetFieldByID(field->idField(),
                             box && box->isChecked() ? LangTextPart(grTxtCheckBoxValue, 0) : QString());
        break;
    }
    case ftComboBox:
        if (const auto *combo = qobject_cast<const QComboBox *>(PersonalSG->RowControl(ARow)))
            FGroup->SetFieldByIDHTML(field->idField(), combo->currentText());
        break;
    case ftAddress:
        // Each line is written to the field it belongs to; the row's own cell is not read for an
        // address.
        if (const TAddressGrid *address = PersonalSG->AddressGrid(ARow))
            for (int line = 0; line < address->LineCount(); ++line)
                if (const TContactField *part = address->LineField(line))
                    FGroup->SetFieldByIDHTML(part->idField(), address->LineText(line));
        break;
    default:
        // A yes/no row stores the text it shows.
        FGroup->SetFieldByIDHTML(field->idField(), PersonalSG->Cell(ARow));
        break;
    }
}

void TContGroupEditDialog::FitGridColumns()
{
    if (!PersonalSG)
        return;
    const QFontMetrics metrics(PersonalSG->font());
    // The starting value keeps the label column at 46 pixels or more even when the labels are
    // empty or there are no rows.
    int widest = 6;
    for (int r = 0; r < PersonalSG->rowCount(); ++r)
        widest = std::max(widest, metrics.horizontalAdvance(PersonalSG->Label(r)));
    const int width = PersonalSG->viewport()->width();
    PersonalSG->setColumnWidth(0, widest + 40);
    // Both columns together stay one pixel inside the viewport: at width 400 with a widest label
    // of 90 they take 130 and 269. In a very narrow window the value column stops at 10.
    PersonalSG->setColumnWidth(1, std::max(10, width - widest - 41));
    // Comes after the widths are set, so the controls are placed by the new columns.
    PersonalSG->PlaceControls();
}

// Counts visible characters without markup or outer spaces, so a name of spaces alone gives 0, as
// does a missing grid or name row. An open editor is asked first, because the cell may not have
// its text yet.
int TContGroupEditDialog::NameFieldLength() const
{
    if (!PersonalSG)
        return 0;
    const int row = PersonalSG->RowOfField(ContactField::GroupName);
    if (row < 0)
        return 0;
    if (const TTagEditFrame *editor = PersonalSG->RowEditor(row))
        return int(editor->RichViewEdit->toPlainText().trimmed().length());
    return int(TagTextToPlainText(PersonalSG->Cell(row)).trimmed().length());
}

// The add and edit commands test the enabled state set here before they act, so this also decides
// whether they run. Before the actions exist it returns at once.
void TContGroupEditDialog::FieldsBtnUpdate()
{
    if (!AddField || !EditField)
        return;
    const bool enabled = Contacts::AddFieldEnabled(!ContactFieldsReadOnly, ReadOnlyCB->isChecked());
    AddField->setEnabled(enabled);
    EditField->setEnabled(enabled);
}

// ---- field commands

bool TContGroupEditDialog::askFieldQuestion(int Text)
{
    // The hook replaces the message box entirely. In the box, anything but Yes counts as a
    // refusal.
    if (AskFieldQuestion)
        return AskFieldQuestion(Text);
    return ShowWindowMessageBox(this, LangText(Text), LangText(grTxtConfirm), MB_YESNO | MB_ICONQUESTION) ==
           IDYES;
}

void TContGroupEditDialog::AddFieldBtnClick()
{
    if (!FGroups || !AddField->isEnabled())
        return;
    TContactFieldList &fields = FGroups->Fields();
    // The dialog reports the new field's position through index; if it is still negative
    // afterwards, nothing was added.
    int index = -1;
    if (!DefineCustomField(this, fields, index, -1) || index < 0)
        return;
    FFieldsChanged = true;
    endGridEditing();
    appendFieldRow(fields.Get(index), nullptr);
    const int last = PersonalSG->rowCount() - 1;
    PersonalSG->setCurrentCell(last, 1);
    PersonalSG->SelectRow(last, true);
    // An address row passes the focus to its inner grid. A row with an open editor is left alone,
    // and for other rows the grid itself takes the focus.
    if (TAddressGrid *address = PersonalSG->AddressGrid(last))
        address->setFocus(Qt::OtherFocusReason);
    else if (!PersonalSG->RowEditor(last))
        PersonalSG->setFocus(Qt::OtherFocusReason);
    FitGridColumns();
    UpdateButtons();
}

void TContGroupEditDialog::EditFieldsBtnClick()
{
    if (!FGroups || !EditField->isEnabled())
        return;
    endGridEditing();
    // The typed values must be in the group before the dialog runs, because they are read back
    // from the group at their old positions afterwards. If the dialog is cancelled the grid stays
    // as it is.
    for (int row = 0; row < PersonalSG->rowCount(); ++row)
        StoreGridRow(row);
    TContactFieldList &fields = FGroups->Fields();
    QStringList oldIDs;
    // Count(), not EnabledCount(): a field switched on in the dialog must also find its old
    // position.
    for (int i = 0; i < fields.Count(); ++i)
        oldIDs << QString::number(fields.Get(i)->idField());
    if (!ManageCustomFields(this, fields))
        return;
    FFieldsChanged = true;
    // Rows in the list's new order, each with the value its field had before; switched-off and
    // removed fields lose their rows.
    std::vector<TFieldRowValue> rows;
    for (int i = 0; i < fields.EnabledCount(); ++i) {
        TContactField *field = fields.Get(i);
        if (!grRowShown(field))
            continue;
        // All rows are read before any is written back. If 80, 12, 15 becomes 80, 15, 12, writing
        // 15 at position 1 straight away would overwrite the value of 12 before it was read.
        rows.push_back(fieldRowOf(field, &oldIDs));
    }
    // The values now stand at their new positions: the group takes them so later reads agree.
    for (const TFieldRowValue &row : rows) {
        FGroup->SetFieldByIDHTML(row.Field->idField(), row.Value);
        if (row.Field->FieldType() == ftAddress) {
            int line = 0;
            for (int p = 0; p < fields.EnabledCount(); ++p)
                if (fields.Get(p)->FieldType() == ftAddress &&
                    fields.Get(p)->idParent() == row.Field->idField() && line < row.Lines.size())
                    FGroup->SetFieldByIDHTML(fields.Get(p)->idField(), row.Lines[line++]);
        }
    }
    if (rows.empty()) {
        PersonalSG->ClearRows();
    } else {
        grRebuildRows(PersonalSG, rows, PersonalSG->currentRow());
    }
    // A check list shows its stored form.
    for (int r = 0; r < PersonalSG->rowCount(); ++r)
        if (const TContactField *field = PersonalSG->RowField(r);
            field && field->FieldType() == ftCheckList) {
            FGroup->SetFieldByIDHTML(field->idField(), PersonalSG->Cell(r));
            PersonalSG->SetCell(r, FGroup->GetFieldByIDHTML(field->idField()));
        }
    FitGridColumns();
    UpdateButtons();
}

void TContGroupEditDialog::DelFieldBtnClick()
{
    if (!FGroup)
        return;
    const int current = PersonalSG->currentRow();
    const TContactField *field = PersonalSG->RowField(current);
    // The id is copied because the definition behind the pointer may be freed further down. Zero
    // stands for a row without a field; the group name cannot be deleted.
    const qint32 id = field ? field->idField() : 0;
    if (id == 0 || id == ContactField::GroupName)
        return;
    const bool server = !GetDBServerName(FDB->DatabaseName()).isEmpty();
    // The search for items holding the field runs only when there is no server name, as && stops
    // before it otherwise. A result of 0 means the field goes without a question.
    const int question = Contacts::FieldRemovalQuestion(server, !server && !NoItemHoldsField(FDB, true, id));
    if (question != 0 && !askFieldQuestion(question))
        return;
    endGridEditing();
    // The row goes before its definition: removing a user's field frees the definition.
    std::vector<TFieldRowValue> rows = PersonalSG->CaptureRows(PersonalSG->rowCount());
    rows.erase(std::remove_if(rows.begin(), rows.end(),
                              [id](const TFieldRowValue &Row) { return Row.Field->idField() == id; }),
               rows.end());
    // The selection stays at the same row number, so the following field becomes current. Deleting
    // the last of four rows (current 3) leaves three, and row 2 is selected.
    if (rows.empty())
        PersonalSG->ClearRows();
    else
        grRebuildRows(PersonalSG, rows, std::min(current, int(rows.size()) - 1));
    // This changes the editor's own definitions; the stored ones are deleted in
    // storeFieldDefinitions, which compares the two lists.
    FGroups->Fields().DeleteField(id, false, false);
    FFieldsChanged = true;
    FitGridColumns();
    UpdateButtons();
}

// Swaps the row with its neighbour in the grid only. The definitions get their new order in
// storeFieldDefinitions, which numbers them from the grid. An address moves with its lines, since
// they are part of one row value.
void TContGroupEditDialog::MoveUpBtnClick(bool Up)
{
    const int current = PersonalSG->currentRow();
    const int target = current + (Up ? -1 : 1);
    if (current < 0 || target < 0 || target >= PersonalSG->rowCount())
        return;
    endGridEditing();
    std::vector<TFieldRowValue> rows = PersonalSG->CaptureRows(PersonalSG->rowCount());
    if (std::max(current, target) >= int(rows.size()))
        return;
    std::swap(rows[size_t(current)], rows[size_t(target)]);
    grRebuildRows(PersonalSG, rows, target);
    // The order belongs to the definitions, so this flag is set and FModified is not.
    FFieldsChanged = true;
    UpdateButtons();
}

// ---- row controls

void TContGroupEditDialog::gridCheckListClick(qint32 idField)
{
    const int row = PersonalSG->RowOfField(idField);
    if (row < 0)
        return;
    PersonalSG->setCurrentCell(row, 1);
    PersonalSG->setFocus(Qt::OtherFocusReason);
    const TContactField *field = PersonalSG->RowField(row);
    QString value = PersonalSG->Cell(row);
    // The dialog edits value in place; when it is cancelled the cell keeps its old text.
    if (!ChooseCheckListValues(this, field->Name(), JoinStrictCommaText(field->Values()), value))
        return;
    // Only the cell changes here; the group gets the value when StoreGridRow runs for this row.
    PersonalSG->SetCell(row, value);
    FModified = true;
    UpdateButtons();
}

// ---- storing the definitions

void TContGroupEditDialog::storeFieldDefinitions()
{
    // The caller's write transaction holds every row written here, so a failure anywhere in the
    // store leaves the definitions as they were once it rolls back.
    if (!FDB->InTransaction(1))
        throw Exception(QStringLiteral("The group fields are stored inside the group's write transaction."));
    TContactFieldList &mine = FGroups->Fields();
    {
        TContactFieldList stored(FDB, true);
        // Runs backwards and tests the index again, because one deletion may take several entries.
        // If deleting at 9 of ten left seven, 8 and 7 would be skipped and the loop would go on at
        // 6.
        for (int i = stored.EnabledCount() - 1; i >= 0; --i) {
            if (i >= stored.EnabledCount())
                continue;
            const qint32 id = stored.Get(i)->idField();
            if (mine.IndexOfField(id, true) >= 0)
                continue;
            // The group is stored without that value.
            if (!FGroup->GetFieldByIDHTML(id).isEmpty())
                FGroup->SetLastChanged(NowDateTime());
            stored.DeleteField(id, true, true);
        }
    }
    // The display order is the grid's, an address row numbering its lines.
    qint32 order = 0;
    for (int row = 0; row < PersonalSG->rowCount(); ++row) {
        // The address is tested first because its row also has a field of its own. A name row, an
        // address of four lines and one more field get 0, then 1 to 4, then 5.
        if (const TAddressGrid *address = PersonalSG->AddressGrid(row)) {
            for (int line = 0; line < address->LineCount(); ++line)
                if (TContactField *part = address->LineField(line))
                    part->SetIndex(order++);
        } else if (TContactField *field = PersonalSG->RowField(row)) {
            field->SetIndex(order++);
        }
    }
    // Stored last, once the new indexes are set. Fields without a row, such as the notes and
    // switched-off fields, are not renumbered by the loop above.
    mine.Store(true);
}
