// The contact editor's all-fields grid: one row per switched-on field in the list's order, the
// membership row last; the field buttons beside the current row; the values typed here passed on
// to the personal page. The grid itself (row controls, row editors, address grids, keys, hints)
// is the shared field grid in its editor policy, which writes each typed value into the contact.

#include "modules/contacts/contact_edit_dialog.h"

#include "modules/contacts/core/contact_editor_fields_rules.h"
#include "modules/contacts/dialogs/custom_field_dialogs.h"
#include "modules/contacts/dialogs/phone_dialling.h"
#include "modules/contacts/field_grid.h"

#include "app/core/exception.h"
#include "app/core/language.h"
#include "app/tagtext/text_tags.h"
#include "modules/contacts/dialogs/custom_field_rules.h"
#include "app/utils/web_download.h"
#include "app/widgets/link_opening.h"
#include "app/widgets/window_utils.h"
#include "db/database.h"
#include "items/modules/contact_fields.h"
#include "items/modules/contacts.h"
#include "ui/common/tagedit/tag_edit_frame.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>

namespace {

// Ids handed to LangText. Id 220 is used twice, for the caption of the last row and for the
// accessible name of that row's button.
enum : int {
    cegTxtAllFields = 208,
    cegTxtMembership = 220,
    cegTxtCheckBoxValue = 27,
};

} // namespace

void TContEditDialog::CreateGrid()
{
    // A widget takes a single layout, and QVBoxLayout installs itself on the parent it is given,
    // so one is made only when the tab has none yet.
    if (!AllFieldsTS->layout())
        new QVBoxLayout(AllFieldsTS);
    AllFieldsTS->layout()->setContentsMargins(0, 0, 0, 0);
    Splitter1 = new QSplitter(Qt::Vertical, AllFieldsTS);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setChildrenCollapsible(false);
    AllFieldsTS->layout()->addWidget(Splitter1);

    PersonalSG = new TFieldGrid(TFieldGridPolicy::ContactEditor(), Splitter1);
    PersonalSG->setObjectName(QStringLiteral("PersonalSG"));
    PersonalSG->setAccessibleName(LangText(cegTxtAllFields));
    Splitter1->addWidget(PersonalSG);

    NotesAllPan = new QWidget(Splitter1);
    NotesAllPan->setObjectName(QStringLiteral("NotesAllPan"));
    new QVBoxLayout(NotesAllPan);
    NotesAllPan->layout()->setContentsMargins(0, 0, 0, 0);
    Splitter1->addWidget(NotesAllPan);
    // Pane 0 is the grid. With stretch 1 against the default 0 of the notes pane, extra window
    // height goes to the rows while the notes keep theirs.
    Splitter1->setStretchFactor(0, 1);

    const TFieldRowButtons rowButtons = MakeFieldRowButtons(PersonalSG);
    FieldsBtnPan = rowButtons.Panel;
    MoveUpBtn = rowButtons.MoveUp;
    MoveDownBtn = rowButtons.MoveDown;
    DelFieldBtn = rowButtons.Delete;
    connect(MoveUpBtn, &QToolButton::clicked, this, [this] { MoveUpBtnClick(true); });
    connect(MoveDownBtn, &QToolButton::clicked, this, [this] { MoveUpBtnClick(false); });
    connect(DelFieldBtn, &QToolButton::clicked, this, [this] { DelFieldBtnClick(); });

    // Made a child of the viewport, so that its position is measured in the same coordinates as
    // the cells. It starts hidden and is then handed to the grid as MembershipAllButton.
    MembershAllBtn = new QToolButton(PersonalSG->viewport());
    MembershAllBtn->setObjectName(QStringLiteral("MembershAllBtn"));
    MembershAllBtn->setText(QStringLiteral("..."));
    MembershAllBtn->setAccessibleName(LangText(cegTxtMembership));
    MembershAllBtn->setFocusPolicy(Qt::TabFocus);
    MembershAllBtn->hide();
    connect(MembershAllBtn, &QToolButton::clicked, this, [this] { MembershBtnClick(true); });
    PersonalSG->MembershipAllButton = MembershAllBtn;
    PersonalSG->ReadOnlyBox = ReadOnlyCB;

    // ItemChanged brings no row, so the current one is taken; rowControlChanged names its own row.
    // Both end in GridValueChanged, the one way typed values reach the personal page.
    PersonalSG->ItemChanged = [this] { GridValueChanged(PersonalSG->currentRow()); };
    connect(PersonalSG, &TFieldGrid::rowControlChanged, this, [this](int Row) { GridValueChanged(Row); });
    // The row is looked up by field id at click time, because a rebuild can leave the field at
    // another row. The cell holds tag text, so it is turned into plain text before dialling.
    PersonalSG->PhoneClick = [this](qint32 idField) {
        const int row = PersonalSG->RowOfField(idField);
        if (FContact && row >= 0)
            DialContactNumber(FContact->Subject(), TagTextToPlainText(PersonalSG->Cell(row)));
    };
    PersonalSG->MapClick = [this](qint32 idField) { OpenAddressOnMap(PersonalSG->AddressText(idField)); };
    PersonalSG->CheckListClick = [this](qint32 idField) { gridCheckListClick(idField); };
    PersonalSG->RowEditorMade = [this](TTagEditFrame *Editor, int) {
        Editor->OnTagSelected = [this](TTagEditFrame *, const QString &Tag) { TagTyped(Tag); };
    };
    connect(PersonalSG, &QTableWidget::currentCellChanged, this, [this] {
        UpdateFieldButtons();
        UpdateFieldActions();
    });
}

// Tells whether the grid's tab is in front. AddGridRow asks this before it moves the focus, so
// that adding a row from the other page doesn't pull the focus away.
bool TContEditDialog::gridPageActive() const
{
    return ContactEditPC && ContactEditPC->currentWidget() == AllFieldsTS;
}

// Without OldIDs the value is found by field id. With OldIDs the contact's values are still in an
// earlier field order, so the field's place in that list is used: with ids 3, 7, 9 field 7 reads
// value 1. A field missing from the list gives an empty text.
QString TContEditDialog::gridValueOf(TContactField *Field, const QStringList *OldIDs)
{
    if (!OldIDs)
        return FContact->GetFieldByIDHTML(Field->idField());
    const int old = int(OldIDs->indexOf(QString::number(Field->idField())));
    return old >= 0 && old < Field->List()->Count() ? FContact->GetFieldHTML(old) : QString();
}

// Refills the grid from the contact, dropping the rows it had. Editing is ended while the edited
// row still exists, and SetItem comes before the first row so that rows are built for the right
// contact and read-only state.
void TContEditDialog::FillFieldGrid()
{
    if (!FContact)
        return;
    endGridEditing();
    PersonalSG->ClearRows();
    PersonalSG->SetItem(FDB, FContact, ReadOnlyCB && ReadOnlyCB->isChecked());
    const TContactFieldList &fields = FContacts->Fields();
    for (int i = 0; i < fields.EnabledCount(); ++i) {
        TContactField *field = fields.Get(i);
        // Address parts get no row of their own: SetGridRow collects them as the lines of their
        // head's row.
        if (Contacts::FieldIsPagePseudo(field->idField()) ||
            (field->FieldType() == ftAddress && !field->IsAddressHead()))
            continue;
        // Row 0 on an empty grid and rowCount() on a filled one both make SetGridRow append, so
        // the rows follow the order of the field list.
        SetGridRow(field, PersonalSG->IsEmptyGrid() ? 0 : PersonalSG->rowCount(), nullptr);
    }
    // A stored contact names its own groups. One not stored yet shows the subject of the group in
    // FidGroup, and with FidGroup 0 the text stays empty.
    QString membership;
    if (FContact->IsStored())
        membership = FContact->GroupNames();
    else if (FidGroup != 0)
        membership = FDB->ReadFieldAsUTF8String(
            QStringLiteral("select Subject from GroupEditView where idContact=:P0"), FidGroup);
    // Must be added after all field rows: the other methods treat rowCount() - 1 as the membership
    // row and stop their loops before it.
    PersonalSG->MembershipRow = PersonalSG->AddRow(LangText(cegTxtMembership), nullptr, membership);
    PersonalSG->setCurrentCell(0, 1);
    PersonalSG->SelectRow(0, false);
    PersonalSG->FitColumns();
    UpdateFieldButtons();
    UpdateFieldActions();
}

// Writes one field's row, either appended or in place of the row at ARow. For an address head,
// Lines takes the value of each enabled address field whose idParent is the head, in list order.
void TContEditDialog::SetGridRow(TContactField *Field, int ARow, const QStringList *OldIDs)
{
    TFieldRowValue row;
    row.Field = Field;
    row.Value = gridValueOf(Field, OldIDs);
    if (Field->FieldType() == ftAddress) {
        const TContactFieldList &fields = FContacts->Fields();
        for (int i = 0; i < fields.EnabledCount(); ++i)
            if (fields.Get(i)->FieldType() == ftAddress && fields.Get(i)->idParent() == Field->idField())
                row.Lines << gridValueOf(fields.Get(i), OldIDs);
    }
    const bool append = ARow >= PersonalSG->rowCount() || (ARow == 0 && PersonalSG->IsEmptyGrid());
    if (append) {
        PersonalSG->AddFieldRow(row);
        return;
    }
    // Any other row: written in place by rebuilding the rows around it.
    std::vector<TFieldRowValue> rows = captureGridRows();
    // Read before rebuildGrid, which clears the rows and needs the text handed back to it.
    const QString membership = PersonalSG->Cell(PersonalSG->rowCount() - 1);
    // With five captured rows, ARow 2 replaces the third one, while ARow 5 is the place of the
    // membership row, so the new row goes in just before it.
    if (ARow < int(rows.size()))
        rows[size_t(ARow)] = row;
    else
        rows.push_back(row);
    rebuildGrid(rows, membership, PersonalSG->currentRow());
}

// Closes the current row's tag editor first, then the grid's own cell editing. Callers run it
// before they clear or capture rows, so that no editor is left open on a row about to go.
void TContEditDialog::endGridEditing()
{
    if (!PersonalSG)
        return;
    if (TTagEditFrame *editor = PersonalSG->RowEditor(PersonalSG->currentRow()))
        PersonalSG->RowEditorExit(editor);
    SetGridEditing(PersonalSG, false, true);
}

std::vector<TFieldRowValue> TContEditDialog::captureGridRows()
{
    endGridEditing();
    // The membership row stays out.
    return PersonalSG->CaptureRows(PersonalSG->rowCount() - 1);
}

// Clears the grid and fills it again from Rows, so the rows and the membership text must have been
// captured beforehand.
void TContEditDialog::rebuildGrid(const std::vector<TFieldRowValue> &Rows, const QString &Membership,
                                  int CurrentRow)
{
    // Asked before ClearRows, since clearing can remove the very control that has the focus. A
    // focused editor or box inside the grid counts as well.
    const bool focused = PersonalSG->hasFocus() || PersonalSG->isAncestorOf(QApplication::focusWidget());
    PersonalSG->ClearRows();
    PersonalSG->SetItem(FDB, FContact, ReadOnlyCB && ReadOnlyCB->isChecked());
    for (const TFieldRowValue &row : Rows)
        PersonalSG->AddFieldRow(row);
    PersonalSG->MembershipRow = PersonalSG->AddRow(LangText(cegTxtMembership), nullptr, Membership);
    // Keeps the row in range when the grid has become shorter: with rows 0 to 4, a wanted row 7
    // becomes 4.
    const int current = std::clamp(CurrentRow, 0, PersonalSG->rowCount() - 1);
    PersonalSG->setCurrentCell(current, 1);
    PersonalSG->SelectRow(current, focused);
    PersonalSG->FitColumns();
}

// Adds the field as the last field row, just above membership, filled from the contact, and makes
// it current. All other rows are captured and put back by the rebuild.
void TContEditDialog::AddGridRow(TContactField *Field)
{
    if (!FContact || !Field)
        return;
    std::vector<TFieldRowValue> rows = captureGridRows();
    const QString membership = PersonalSG->Cell(PersonalSG->rowCount() - 1);
    TFieldRowValue row;
    row.Field = Field;
    row.Value = FContact->GetFieldByIDHTML(Field->idField());
    if (Field->FieldType() == ftAddress) {
        const TContactFieldList &fields = FContacts->Fields();
        for (int i = 0; i < fields.EnabledCount(); ++i)
            if (fields.Get(i)->FieldType() == ftAddress && fields.Get(i)->idParent() == Field->idField())
                row.Lines << FContact->GetFieldByIDHTML(fields.Get(i)->idField());
    }
    rows.push_back(row);
    rebuildGrid(rows, membership, int(rows.size()) - 1);
    // An address row passes the focus to its inner grid. A row with a tag editor is left alone,
    // and for other rows the grid itself takes the focus.
    if (gridPageActive()) {
        const int at = int(rows.size()) - 1;
        if (TAddressGrid *address = PersonalSG->AddressGrid(at))
            address->setFocus(Qt::OtherFocusReason);
        else if (!PersonalSG->RowEditor(at))
            PersonalSG->setFocus(Qt::OtherFocusReason);
    }
    PersonalSG->FitColumns();
    UpdateFieldButtons();
}

void TContEditDialog::UpdateFieldButtons()
{
    if (!PersonalSG)
        return;
    const int row = PersonalSG->currentRow();
    // The last row is membership and has no field, so id 0 goes into the rule for it.
    const TContactField *field = row < PersonalSG->rowCount() - 1 ? PersonalSG->RowField(row) : nullptr;
    const Contacts::TFieldButtonsResult buttons =
        Contacts::FieldButtons(row, PersonalSG->rowCount(), field ? field->idField() : 0);
    if (!buttons.Known)
        return;
    MoveUpBtn->setEnabled(buttons.State.MoveUp);
    MoveDownBtn->setEnabled(buttons.State.MoveDown);
    DelFieldBtn->setEnabled(buttons.State.Delete);
}

// Passes the row's value to the personal page. Changes made while FUpdating is set are copies from
// that page and must not travel back; row -1 and the membership row carry no field value.
void TContEditDialog::GridValueChanged(int Row)
{
    if (FUpdating || !FContact || Row < 0 || Row >= PersonalSG->rowCount() - 1)
        return;
    TContactField *field = PersonalSG->RowField(Row);
    if (!field)
        return;
    FModified = true;
    // The notice names only the row, not the line that changed, so every line of the address is
    // sent.
    if (const TAddressGrid *address = PersonalSG->AddressGrid(Row)) {
        for (int line = 0; line < address->LineCount(); ++line)
            if (TContactField *part = address->LineField(line))
                SetPersonalFieldValue(part, address->LineText(line));
        return;
    }
    qint32 id = 0;
    const QString value = PersonalSG->RowStoreValue(Row, id);
    // The grid keeps a check box's state in its box: the contact takes it here.
    if (field->FieldType() == ftCheckBox && FContact->GetFieldByIDHTML(id) != value)
        FContact->SetFieldByIDHTML(id, value);
    SetPersonalFieldValue(field, field->FieldType() == ftYesNo ? PersonalSG->Cell(Row) : value);
}

// Nothing changes unless the dialog is accepted. Then the cell, the contact and the personal page
// take the same value in turn, and the contact counts as modified.
void TContEditDialog::gridCheckListClick(qint32 idField)
{
    const int row = PersonalSG->RowOfField(idField);
    if (row < 0)
        return;
    PersonalSG->setCurrentCell(row, 1);
    PersonalSG->setFocus(Qt::OtherFocusReason);
    TContactField *field = PersonalSG->RowField(row);
    QString value = PersonalSG->Cell(row);
    if (!ChooseCheckListValues(this, field->Name(), JoinStrictCommaText(field->Values()), value))
        return;
    PersonalSG->SetCell(row, value);
    FContact->SetFieldByIDHTML(idField, value);
    FModified = true;
    SetPersonalFieldValue(field, value);
}
