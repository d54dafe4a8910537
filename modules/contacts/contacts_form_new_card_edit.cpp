// The new-style card's values written back: each editor's value goes into the focused contact as
// it is left or its control is clicked, and the contact is stored at once. Typed and picked dates
// wait for their row's store (or the list's focus leaving the contact) with their reminders.

#include "modules/contacts/contacts_form.h"

#include "modules/contacts/core/contact_list_rules.h"
#include "modules/contacts/dialogs/custom_field_dialogs.h"
#include "modules/contacts/dialogs/custom_field_rules.h"
#include "modules/contacts/dialogs/date_field_frame.h"
#include "modules/contacts/new_card_row.h"

#include "app/core/language.h"
#include "app/tagtext/text_tags.h"
#include "app/widgets/tree_view.h"
#include "items/core/item_types.h"
#include "items/modules/contact_fields.h"
#include "items/modules/contacts.h"
#include "ui/common/tagedit/tag_edit_frame.h"
#include "ui/richtext/editor/rich_edit_frame.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>

namespace {

// Takes values out of the card's editors and puts them into the focused contact. A row's handler
// finds its row with rowOf, gives up when there is no contact or row or the contact is read-only,
// sets the field and then calls storeNewCardContact. Dates take two steps: a change sets just the
// field, and leaving the box stores the reminders and the contact. The rich editors and the notes
// are loaded again after a store, so that their modified state starts afresh.
enum : int { neTxtYesNo = 27 };

// A date row's text: empty while the mask holds no digit.
QString neDateText(const QLineEdit *Edit)
{
    // An input mask leaves its separators in the text, so a blank date such as "  .  .    " is not
    // an empty string; one digit is enough for the whole text to be returned, even half typed.
    const QString text = Edit->text();
    for (const QChar c : text)
        if (c.isDigit())
            return text;
    return {};
}

} // namespace

// Fields must be set before this call. Repaint is for values that may show elsewhere: it redraws
// the contact's list row and reloads the header's name, subject and tags.
void TContactsForm::storeNewCardContact(bool Repaint)
{
    TContact *contact = FocusedContact();
    if (!contact)
        return;
    contact->Store(false);
    if (!Repaint)
        return;
    repaintShownNode();
    UpdateCardHeader(contact);
}

void TContactsForm::NewCardEditExit(QComboBox *Box)
{
    TContact *contact = FocusedContact();
    TNewCardRow *row = rowOf(Box);
    // Equal text ends it here, so merely passing through the box stores nothing.
    if (!contact || !row || contact->ReadOnly() || contact->GetFieldByID(row->Tag) == Box->currentText())
        return;
    contact->SetFieldByID(row->Tag, Box->currentText());
    storeNewCardContact(false);
}

void TContactsForm::NewCardEditChange(QLineEdit *Edit)
{
    TContact *contact = FocusedContact();
    TNewCardRow *row = rowOf(Edit);
    if (!contact || !row || contact->ReadOnly())
        return;
    const bool date = row->DateFrame != nullptr;
    // Address rows share one Tag across several boxes, so the box's own field is EditorTag;
    // writing by Tag would make the parts overwrite each other.
    const qint32 id = row->EditorTag;
    const QString value = date ? neDateText(Edit) : Edit->text();
    // A typed date is already in the contact, unstored: leaving its box is its row's store.
    if (!date && contact->GetFieldByID(id) == value)
        return;
    // Equal values reach this point for a date alone, whose field was set while it was typed or
    // picked; the contact still has to be stored below.
    if (contact->GetFieldByID(id) != value)
        contact->SetFieldByID(id, value);
    // Covers the reminders of all the date rows, not just this one, and leaves storing the contact
    // to the next call.
    if (date)
        StoreNewCardDates();
    storeNewCardContact(true);
}

void TContactsForm::NewCardCheckBoxClick(QCheckBox *Box)
{
    TContact *contact = FocusedContact();
    TNewCardRow *row = rowOf(Box);
    if (!contact || !row || contact->ReadOnly())
        return;
    // Unchecked clears the field instead of writing a "no" text.
    contact->SetFieldByID(row->Tag, Box->isChecked() ? LangTextPart(neTxtYesNo, 0) : QString());
    storeNewCardContact(false);
}

void TContactsForm::NewCardYesNoClick(QLabel *Value)
{
    TContact *contact = FocusedContact();
    TNewCardRow *row = rowOf(Value);
    // A disabled value label still belongs to a row, so its clicks are turned away here.
    if (!contact || !row || contact->ReadOnly() || !Value->isEnabled())
        return;
    const TContactField *field = contact->Fields().FindField(row->Tag);
    if (!field)
        return;
    const QString value = Contacts::ToggledYesNo(Value->text(), field->Values());
    Value->setText(value);
    // The toggled value is plain text, while this setter takes tag text: without the conversion,
    // markup characters in a value would be read as tags.
    contact->SetFieldByIDHTML(row->Tag, PlainTextToTagText(value));
    storeNewCardContact(false);
}

void TContactsForm::NewCardCheckListClick(TNewCardRow *Row)
{
    TContact *contact = FocusedContact();
    if (!contact || !Row || contact->ReadOnly())
        return;
    const TContactField *field = contact->Fields().FindField(Row->Tag);
    auto *text = Row->Editor ? Row->Editor->findChild<QLabel *>() : nullptr;
    if (!field || !text)
        return;
    // Goes into the chooser as the present choice and comes back as the new one; a cancelled
    // choice leaves label and contact untouched.
    QString value = text->text();
    const QString values = JoinStrictCommaText(field->Values());
    // A chooser set in CheckListChooser takes the place of the dialog.
    const bool chosen = CheckListChooser ? CheckListChooser(field->Name(), values, value)
                                         : ChooseCheckListValues(this, field->Name(), values, value);
    if (!chosen)
        return;
    text->setText(value);
    contact->SetFieldByID(Row->Tag, value);
    storeNewCardContact(false);
}

void TContactsForm::NewCardDateChange(QLineEdit *Edit)
{
    TContact *contact = FocusedContact();
    TNewCardRow *row = rowOf(Edit);
    if (!contact || !row || !row->DateFrame || contact->ReadOnly())
        return;
    const QString text = neDateText(Edit);
    row->DateFrame->SetDateText(text);
    // The typed text is parsed and formatted again, so the field gets the contact's date form; a
    // blank mask skips the parsing and clears the field.
    contact->SetFieldByIDHTML(row->Tag,
                              text.isEmpty() ? QString() : ContactDateToText(TextToContactDate(text)));
}

void TContactsForm::NewCardDatePicked(TDateFieldFrame *Frame)
{
    TContact *contact = FocusedContact();
    TNewCardRow *row = rowOf(Frame);
    auto *edit = row ? qobject_cast<QLineEdit *>(row->Editor) : nullptr;
    // A missing row leaves edit null as well, so this one test covers both.
    if (!contact || !edit || contact->ReadOnly())
        return;
    const QString text = ContactDateToText(Frame->PickedDate());
    edit->setText(text);
    contact->SetFieldByIDHTML(row->Tag, text);
}

void TContactsForm::NewCardRichEditExit(TTagEditFrame *Frame)
{
    TContact *contact = FocusedContact();
    TNewCardRow *row = rowOf(Frame);
    if (!contact || !row || contact->ReadOnly() || !Frame->Modified())
        return;
    // Modified also holds after a change that was typed and taken back, hence the second
    // comparison with the stored text.
    const QString value = Frame->SaveTagText();
    if (value == contact->GetFieldByIDHTML(row->EditorTag))
        return;
    contact->SetFieldByIDHTML(row->EditorTag, value);
    // What is stored now counts as loaded: leaving again stores nothing.
    Frame->LoadTagText(value);
    storeNewCardContact(true);
}

void TContactsForm::storeNewCardEditor(QWidget *Editor)
{
    if (auto *edit = qobject_cast<QLineEdit *>(Editor)) {
        NewCardEditChange(edit);
    } else if (TNewCardRow *row = rowOf(Editor)) {
        // The widget handed in is the inner editor, while the row holds the frame around it; other
        // widgets of the frame store nothing.
        if (auto *frame = dynamic_cast<TTagEditFrame *>(row->Editor); frame && Editor == frame->RichViewEdit)
            NewCardRichEditExit(frame);
    }
}

void TContactsForm::NewCardNotesExit()
{
    // While this is set, RedrawTimerTimer gives the keyboard back to the notes after a resize, so
    // it must be cleared even when there is nothing to store.
    FFocusNewNotes = false;
    storeNewCardNotes();
}

void TContactsForm::storeNewCardNotes()
{
    TContact *contact = FocusedContact();
    // The "filling" property blocks the store while it is set, whatever Modified says.
    if (!contact || contact->ReadOnly() || !ContNewNotesTEF->Modified() ||
        ContNewNotesTEF->property("filling").toBool())
        return;
    const QString notes = ContNewNotesTEF->SaveTagText();
    if (notes == contact->NotesHTML())
        return;
    contact->SetNotesHTML(notes);
    ContNewNotesTEF->LoadTagText(notes);
    storeNewCardContact(false);
    // The list row is redrawn without the header, which shows no notes.
    repaintShownNode();
}

void TContactsForm::StoreNewCardDates()
{
    TContact *contact = FocusedContact();
    // The rows count only while the new card is the current page and the preview is not being
    // updated.
    if (!contact || FUpdatingPreview || ContactEditPC->currentWidget() != AllNewTS)
        return;
    for (TNewCardRow *row : NewCardRows(ContNewAdditPan)) {
        const TContactField *field = contact->Fields().FindField(row->Tag);
        auto *edit = qobject_cast<QLineEdit *>(row->Editor);
        if (!field || field->FieldType() != ftDate || !row->DateFrame || !edit)
            continue;
        const QString text = neDateText(edit);
        // A blank row passes 0 instead of being skipped, so its reminder is handled too.
        row->DateFrame->StoreReminder(text.isEmpty() ? 0 : TextToContactDate(text));
    }
}

// Copies the row's value to the clipboard. Nothing is written, so read-only contacts are allowed.
// A line edit gives the text as shown, stored or not; other rows are read from the contact, by Tag
// where EditorTag is 0.
void TContactsForm::ContNewNameLblDblClick(TNewCardRow *Row)
{
    TContact *contact = FocusedContact();
    if (!contact || !Row)
        return;
    QString value;
    if (auto *edit = qobject_cast<QLineEdit *>(Row->Editor))
        value = edit->text();
    else
        value = TagTextToPlainText(contact->GetFieldByIDHTML(Row->EditorTag ? Row->EditorTag : Row->Tag));
    // An empty value leaves the clipboard's present content in place.
    if (!value.isEmpty())
        QApplication::clipboard()->setText(value);
}
