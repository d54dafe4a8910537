// The contact editor's field commands: adding, removing, moving and redefining contact fields on
// the editor's own definitions, and storing those definitions with the contact. Nothing reaches
// the database before the store; the store writes inside the window's one write transaction.

#include "modules/contacts/contact_edit_dialog.h"

#include "modules/contacts/core/contact_editor_fields_rules.h"
#include "modules/contacts/dialogs/custom_field_dialogs.h"
#include "modules/contacts/dialogs/field_frame.h"
#include "modules/contacts/field_grid.h"

#include "app/core/exception.h"
#include "app/core/language.h"
#include "app/widgets/control_routines.h"
#include "db/database.h"
#include "items/core/item_types.h"
#include "items/modules/contact_fields.h"
#include "items/modules/contacts.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QStackedWidget>

#include <algorithm>

namespace {

enum : int {
    cefTxtConfirm = 82,
};

// The dialog's kind of a new field added by a section's add button: a name text, a phone, an
// internet field, an address, any other field.
int cefSectionKind(int Section)
{
    static const int kinds[] = {-2, 5, 6, 7, 0};
    return Section >= 0 && Section < 5 ? kinds[Section] : -1;
}

// Sets Flag for the life of the object, so that the controls a command refills stay quiet.
class CefUpdating
{
public:
    explicit CefUpdating(bool &Flag) : m_flag(Flag), m_was(Flag) { m_flag = true; }
    ~CefUpdating() { m_flag = m_was; }
    CefUpdating(const CefUpdating &) = delete;
    CefUpdating &operator=(const CefUpdating &) = delete;

private:
    bool &m_flag;
    bool m_was;
};

} // namespace

void TContEditDialog::UpdateFieldActions()
{
    if (!AddField || !EditFields || !PersonalSG)
        return;
    const bool readOnly = ReadOnlyCB && ReadOnlyCB->isChecked();
    AddField->setEnabled(Contacts::AddFieldEnabled(!ContactFieldsReadOnly, readOnly));
    Contacts::TEditFieldsInput in;
    in.AllFieldsPage = gridPageActive();
    in.MayEditFields = !ContactFieldsReadOnly;
    in.ReadOnly = readOnly;
    const int row = PersonalSG->currentRow();
    if (const TContactField *field = row < PersonalSG->rowCount() - 1 ? PersonalSG->RowField(row) : nullptr)
        in.CurrentField = field->idField();
    const Contacts::TEditFieldsState state = Contacts::EditFieldsState(in);
    EditFields->setText(LangText(state.Caption));
    EditFields->setToolTip(LangText(state.Hint));
    EditFields->setEnabled(state.Enabled);
}

bool TContEditDialog::askFieldQuestion(int Text)
{
    if (AskFieldQuestion)
        return AskFieldQuestion(Text);
    return ShowWindowMessageBox(this, LangText(Text), LangText(cefTxtConfirm), MB_YESNO | MB_ICONQUESTION) ==
           IDYES;
}

void TContEditDialog::SectionAddField(TFieldFrame *Section, TFFField *&Row)
{
    Row = nullptr;
    const auto at = std::find(FSections.begin(), FSections.end(), Section);
    const int kind = cefSectionKind(int(at - FSections.begin()));
    if (kind == -1 || !FContacts)
        return;
    TContactFieldList &fields = FContacts->Fields();
    int index = -1;
    if (!DefineCustomField(this, fields, index, kind) || index < 0)
        return;
    FFieldsChanged = true;
    TContactField *field = fields.Get(index);
    if (kind == 6)
        field->SetFieldType(ftInternet);
    Row = AddFieldRow(field, true);
    AddGridRow(field);
}

void TContEditDialog::AddFieldBtnClick()
{
    if (!FContacts)
        return;
    TContactFieldList &fields = FContacts->Fields();
    int index = -1;
    if (!DefineCustomField(this, fields, index, -1) || index < 0)
        return;
    TContactField *field = fields.Get(index);
    TFFField *row = FindFieldRow(field->idField());
    if (!row) {
        FFieldsChanged = true;
        row = AddFieldRow(field, true);
        if (row && row->Frame)
            row->Frame->UpdateLayout();
    }
    AddGridRow(field);
    if (row && row->Control && row->Control->focusPolicy() != Qt::NoFocus && row->Control->isVisible())
        row->Control->setFocus(Qt::OtherFocusReason);
}

void TContEditDialog::dropSwitchedOffRows(qint32 KeepFrom, qint32 KeepTo)
{
    const TContactFieldList &fields = FContacts->Fields();
    for (TFieldFrame *section : FSections) {
        for (int i = section->FieldCount() - 1; i >= 0; --i) {
            const qint32 id = section->Fields(i)->ID;
            if ((id >= KeepFrom && id <= KeepTo) || fields.IndexOfField(id, true) >= 0)
                continue;
            section->DeleteField(i);
        }
        section->UpdateLayout();
    }
}

void TContEditDialog::DelFieldBtnClick()
{
    if (!FContact)
        return;
    const int current = PersonalSG->currentRow();
    const TContactField *field =
        current >= 0 && current < PersonalSG->rowCount() - 1 ? PersonalSG->RowField(current) : nullptr;
    if (!field || !Contacts::FieldIsRemovable(field->idField()))
        return;
    const qint32 id = field->idField();
    const bool server = !GetDBServerName(FDB->DatabaseName()).isEmpty();
    const int question = Contacts::FieldRemovalQuestion(server, !server && !NoItemHoldsField(FDB, false, id));
    if (question != 0 && !askFieldQuestion(question))
        return;
    // The row goes before its definition: removing a user's field frees the definition.
    std::vector<TFieldRowValue> rows = captureGridRows();
    const QString membership = PersonalSG->Cell(PersonalSG->rowCount() - 1);
    rows.erase(std::remove_if(rows.begin(), rows.end(),
                              [id](const TFieldRowValue &Row) { return Row.Field->idField() == id; }),
               rows.end());
    rebuildGrid(rows, membership, std::min(current, int(rows.size()) - 1));
    FContacts->Fields().DeleteField(id, false, false);
    FFieldsChanged = true;
    PersonalSG->FitColumns();
    UpdateFieldButtons();
    UpdateFieldActions();
    dropSwitchedOffRows(ContactField::GroupNames, ContactNotesFieldID);
}

void TContEditDialog::MoveUpBtnClick(bool Up)
{
    const int current = PersonalSG->currentRow();
    const int target = current + (Up ? -1 : 1);
    // The membership row stays last, the first row first.
    if (current < 0 || target < 0 || target > PersonalSG->rowCount() - 2 ||
        current > PersonalSG->rowCount() - 2)
        return;
    std::vector<TFieldRowValue> rows = captureGridRows();
    const QString membership = PersonalSG->Cell(PersonalSG->rowCount() - 1);
    if (std::max(current, target) >= int(rows.size()))
        return;
    std::swap(rows[size_t(current)], rows[size_t(target)]);
    rebuildGrid(rows, membership, target);
    FFieldsChanged = true;
    UpdateFieldButtons();
}

void TContEditDialog::EditFieldsBtnClick()
{
    if (!FContact)
        return;
    TContactFieldList &fields = FContacts->Fields();
    QStringList oldIDs;
    for (int i = 0; i < fields.Count(); ++i)
        oldIDs << QString::number(fields.Get(i)->idField());
    const QString membership = PersonalSG->Cell(PersonalSG->rowCount() - 1);
    endGridEditing();
    CefUpdating updating(FUpdating);
    CopyRowsToContact();
    bool confirmed = false;
    if (gridPageActive()) {
        const int current = PersonalSG->currentRow();
        const TContactField *field =
            current >= 0 && current < PersonalSG->rowCount() - 1 ? PersonalSG->RowField(current) : nullptr;
        if (!field)
            return;
        int index = fields.IndexOfField(field->idField(), false);
        confirmed = DefineCustomField(this, fields, index, -1);
    } else {
        confirmed = ManageCustomFields(this, fields);
    }
    if (!confirmed)
        return;
    FFieldsChanged = true;
    // The grid's rows name definitions the list may just have freed; laying the page out again
    // asks the grid for address groups. They go now and come back below, rebuilt.
    const int currentGridRow = PersonalSG->currentRow();
    PersonalSG->ClearRows();

    // The page: every switched-on field has its row, in list order within its section.
    std::vector<int> counters(FSections.size(), 0);
    for (int i = 0; i < fields.EnabledCount(); ++i) {
        TContactField *field = fields.Get(i);
        const qint32 id = field->idField();
        if (id == ContactNotesFieldID || (field->FieldType() == ftAddress && !field->IsAddressHead()))
            continue;
        TFFField *row = FindFieldRow(id);
        if (!row) {
            row = AddFieldRow(field, true);
            if (!row)
                continue;
            if (row->Frame)
                row->Frame->UpdateLayout();
        }
        const auto section = std::find(FSections.begin(), FSections.end(), row->Frame);
        if (row->Shown && section != FSections.end())
            row->MoveTo(counters[size_t(section - FSections.begin())]++);
        if (field->FieldType() == ftAddress) {
            row->Caption = field->AddressName();
            continue;
        }
        row->Caption = field->Name();
        if (auto *combo = qobject_cast<QComboBox *>(row->Control)) {
            const QString text = combo->currentText();
            combo->clear();
            combo->addItems(field->Values());
            combo->setCurrentIndex(int(field->Values().indexOf(text)));
        }
    }
    dropSwitchedOffRows(ContactField::GroupNames, ContactNotesFieldID);

    // The grid: its rows rebuilt in list order, each with the value the field had before.
    std::vector<TFieldRowValue> rows;
    for (int i = 0; i < fields.EnabledCount(); ++i) {
        TContactField *field = fields.Get(i);
        if (Contacts::FieldIsPagePseudo(field->idField()) ||
            (field->FieldType() == ftAddress && !field->IsAddressHead()))
            continue;
        TFieldRowValue row;
        row.Field = field;
        row.Value = gridValueOf(field, &oldIDs);
        if (field->FieldType() == ftAddress)
            for (int p = 0; p < fields.EnabledCount(); ++p)
                if (fields.Get(p)->FieldType() == ftAddress && fields.Get(p)->idParent() == field->idField())
                    row.Lines << gridValueOf(fields.Get(p), &oldIDs);
        rows.push_back(row);
    }
    rebuildGrid(rows, membership, currentGridRow);
    for (TFieldFrame *section : FSections)
        section->UpdateLayout();
    UpdateFieldButtons();
    UpdateFieldActions();
}

void TContEditDialog::StoreFieldDefinitions()
{
    if (!FFieldsChanged || !FContacts)
        return;
    // The caller's write transaction holds every row written here, so a failure anywhere in the
    // store leaves the definitions as they were once it rolls back.
    if (!FDB->InTransaction(1))
        throw Exception(
            QStringLiteral("The field definitions are stored inside the contact's write transaction."));
    TContactFieldList &mine = FContacts->Fields();
    TContactFieldList stored(FDB, false);
    for (int i = stored.EnabledCount() - 1; i >= 0; --i) {
        if (i >= stored.EnabledCount())
            continue;
        TContactField *field = stored.Get(i);
        const qint32 id = field->idField();
        const int own = mine.IndexOfField(id, true);
        if (own < 0) {
            // The contact is stored without that value.
            if (FContact && !FContact->GetFieldByIDHTML(id).isEmpty())
                FContact->SetLastChanged(NowDateTime());
            stored.DeleteField(id, true, true);
            continue;
        }
        TContactField *edited = mine.Get(own);
        if (field->FieldType() != ftDate || field->TaskCategory() != -1 || edited->TaskCategory() == -1)
            continue;
        // The date now shows in the calendar: every contact with a date gets its entry.
        TContactList contacts(FDB, false, FContacts->CollectedAdr(), FDeleted);
        contacts.LoadAll();
        const int index = contacts.Fields().IndexOfField(id, false);
        if (index < 0)
            continue;
        contacts.Fields().Get(index)->Assign(*edited);
        for (int c = 0; c < contacts.Count(); ++c)
            if (!contacts.Get(c)->GetFieldHTML(index).isEmpty())
                contacts.Get(c)->StoreDateField(index);
    }
    // The display order is the grid's, an address row numbering its lines.
    qint32 order = 0;
    for (int row = 0; row + 1 < PersonalSG->rowCount(); ++row) {
        if (const TAddressGrid *address = PersonalSG->AddressGrid(row)) {
            for (int line = 0; line < address->LineCount(); ++line)
                if (TContactField *part = address->LineField(line))
                    part->SetIndex(order++);
        } else if (TContactField *field = PersonalSG->RowField(row)) {
            field->SetIndex(order++);
        }
    }
    mine.Store(true);
}
