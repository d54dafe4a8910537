// The classic card page: the field grid of the shown contact or group, filled one row per field
// with its row control, the membership row with its button and the notes row with its editor;
// each row written back into the item and stored as it is left; the References addresses.

#include "modules/contacts/contacts_form.h"

#include "modules/contacts/contacts_services.h"
#include "modules/contacts/dialogs/custom_field_rules.h"
#include "modules/contacts/dialogs/custom_field_dialogs.h"
#include "modules/contacts/dialogs/date_field_frame.h"
#include "modules/contacts/dialogs/membership_dialog.h"
#include "modules/contacts/dialogs/phone_dialling.h"
#include "modules/contacts/field_grid.h"

#include "app/core/exception.h"
#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/tagtext/text_tags.h"
#include "app/utils/web_download.h"
#include "app/widgets/link_opening.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/tree_operations.h"
#include "app/widgets/tree_view.h"
#include "items/core/accounts.h"
#include "items/core/item_services.h"
#include "items/modules/contact_fields.h"
#include "items/modules/contacts.h"
#include "ui/common/search_edit.h"
#include "ui/common/tagedit/tag_edit_frame.h"
#include "ui/richtext/editor/edit_commands.h"
#include "ui/richtext/editor/rich_edit_frame.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>

namespace {

// Text numbers passed to LangText. Each serves twice: as the caption of a card row and as the
// accessible name of the control belonging to that row.
enum : int {
    cardTxtMembership = 220,
    cardTxtNotes = 123,
};

} // namespace

// Builds the grid, the membership button and the notes editor, then gives the grid callbacks into
// this form. No item is read here; PageShow fills the card later, so these widgets must exist
// before it runs.
void TContactsForm::createCard()
{
    AllSG = new TFieldGrid(TFieldGridPolicy::Card(), AllTS);
    AllSG->setObjectName(QStringLiteral("AllSG"));
    AllSG->setAccessibleName(LangTextPart(1026, 0));
    AllSG->setFrameShape(QFrame::NoFrame);
    AllTS->layout()->addWidget(AllSG);

    // A child of the grid's viewport, so its position is counted from the cell area and it is
    // clipped to that area. The notes editor below is parented the same way. Both start hidden.
    MembershBtn = new QToolButton(AllSG->viewport());
    MembershBtn->setObjectName(QStringLiteral("MembershBtn"));
    MembershBtn->setText(QStringLiteral("..."));
    MembershBtn->setAccessibleName(LangText(cardTxtMembership));
    // The button takes focus by Tab but not by a mouse click. A click therefore leaves an open
    // editor focused and its text unstored, which is why MembershBtnClick stores open edits
    // itself.
    MembershBtn->setFocusPolicy(Qt::TabFocus);
    MembershBtn->hide();
    connect(MembershBtn, &QToolButton::clicked, this, [this] { MembershBtnClick(); });
    AllSG->MembershipButton = MembershBtn;

    NotesMem = new TTagEditFrame(AllSG->viewport());
    NotesMem->setObjectName(QStringLiteral("NotesMem"));
    NotesMem->MultiLine = true;
    NotesMem->RichViewEdit->setAccessibleName(LangText(cardTxtNotes));
    NotesMem->RichViewEdit->setFrameShape(QFrame::NoFrame);
    // cardEventFilter relies on this to see the editor's focus and wheel events.
    NotesMem->RichViewEdit->installEventFilter(this);
    // Key comes by reference so that NotesMemKeyDown can set it to 0 for a key it has used up.
    NotesMem->OnEditorKeyDown = [this](QWidget *, int &Key, Qt::KeyboardModifiers Modifiers) {
        NotesMemKeyDown(Key, Modifiers);
    };
    NotesMem->OnTagSelected = [this](TTagEditFrame *, const QString &Tag) { CardTagInserted(Tag); };
    NotesMem->hide();
    AllSG->NotesEditor = NotesMem;

    // The flag, not the pointer's life: other holders keep it after the window's part is gone.
    AllSG->WriteBack = [this, alive = std::weak_ptr<bool>(FEditAlive.Alive)](int Row) {
        // An expired flag and one set to false both stop the write, and the test comes before any
        // member of the form is touched.
        if (const std::shared_ptr<bool> flag = alive.lock(); flag && *flag)
            StoreFieldRow(Row);
    };
    AllSG->ItemChanged = [this] { repaintShownNode(); };
    AllSG->PhoneClick = [this](qint32 idField) { DialFieldClick(idField); };
    AllSG->MapClick = [this](qint32 idField) { ShowAddressOnMapClick(idField); };
    AllSG->CheckListClick = [this](qint32 idField) { CheckListButtonClick(idField); };
    // A separate cursor selects the whole document, so the user's own selection and caret in the
    // editor stay as they were.
    AllSG->CopyNotes = [this](QString &) {
        QTextCursor all(NotesMem->RichViewEdit->document());
        all.select(QTextCursor::Document);
        CopyRichTextWithHTML(NotesMem->Document(), all);
    };
    // Read at each call, so a changed option takes effect without rebuilding the card.
    AllSG->HintsEnabled = [] { return !Settings::Options.DisableTooltips; };
    AllSG->RowEditorMade = [this](TTagEditFrame *Editor, int) {
        Editor->OnTagSelected = [this](TTagEditFrame *, const QString &Tag) { CardTagInserted(Tag); };
    };
    // A reload that waited while the card was being edited is taken in once the focus leaves it.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *Old, QWidget *Now) {
        // Covers both cards: the grid with its child editors, and the panel of the new-style card.
        // Moving between two widgets in these areas does not count as leaving.
        const auto inCard = [this](QWidget *W) {
            return W && ((AllSG && (W == AllSG || AllSG->isAncestorOf(W))) ||
                         (ContNewSBPan && ContNewSBPan->isAncestorOf(W)));
        };
        // Now is null when the whole application loses focus, and that counts as leaving the card
        // too.
        if (inCard(Old) && !inCard(Now))
            takeWaitingMerge();
    });
    connect(AllSG, &TFieldGrid::rowControlChanged, this, [this](int Row) { CardRowControlChange(Row); });
    connect(AllSG, &TFieldGrid::linkRemoved, this,
            [this](int Row, const QString &Link) { cardLinkRemoved(Row, Link); });
}

// Applies the same areas as inCard in createCard to the present focus widget; keep the two in
// step. With no focus widget the answer is false.
bool TContactsForm::CardHasFocus() const
{
    const QWidget *focus = QApplication::focusWidget();
    return focus && ((AllSG && (focus == AllSG || AllSG->isAncestorOf(focus))) ||
                     (ContNewSBPan && ContNewSBPan->isAncestorOf(focus)));
}

// Schedules a repaint of whichever tree is active, so that its nodes are drawn again from the
// changed item. Nothing is reloaded or sorted.
void TContactsForm::repaintShownNode()
{
    if (FGroupsActive)
        GroupsVT->viewport()->update();
    else
        ContactsVT->viewport()->update();
}

// Refills the card from the current item. FUpdatingPreview is set meanwhile, which makes
// StoreFieldRow return at once, so signals raised by filling cannot write half-built rows back
// into the item. When the current item is null or no TContact, the grid gets no rows and ends up
// disabled.
void TContactsForm::PageShow()
{
    FUpdatingPreview = true;
    try {
        NotesMem->hide();
        AllSG->ClearRows();
        auto *contact = dynamic_cast<TContact *>(CurrentItem());
        AllSG->SetItem(FDB, contact, false);
        AllSG->SearchText = FindCB->text();
        NotesMem->SetHighlightWords(FindCB->text());
        QString notes;
        if (contact) {
            const TContactFieldList &fields = contact->Fields();
            for (int i = 0; i < fields.EnabledCount(); ++i)
                // A yes/no field that was never set displays its second text: it gets no row.
                if (fields.Get(i)->StoredType() != ftYesNo || !contact->StoredValue(i).isEmpty())
                    addCardRow(*contact, fields.Get(i), contact->GetFieldHTML(i));
            // Groups, and contacts that belong to no group, get no membership row. For an account
            // named Home and the group names Family, the row reads "Home: Family".
            if (!contact->IsGroup() && !contact->GroupNames().isEmpty()) {
                const TAccount *account = Accounts().FindAccount(contact->idAccount());
                // A contact of an account the window does not list shows its groups alone.
                const QString text =
                    (account ? account->Name() + QStringLiteral(": ") : QString()) + contact->GroupNames();
                AllSG->MembershipRow = AllSG->AddRow(LangText(cardTxtMembership), nullptr, text);
            }
            // Added last, and even when the notes are empty, so there is a place to type them. The
            // cell text stays empty because NotesMem holds the notes.
            AllSG->NotesRow = AllSG->AddRow(LangText(cardTxtNotes), nullptr, QString());
            notes = contact->NotesHTML();
        }
        MembershBtn->setEnabled(contact && !AllSG->ReadOnly());
        AllSG->FitColumns();
        AllSG->setEnabled(!AllSG->IsEmptyGrid());
        // Loaded once the card is enabled: the editor takes its text colour from the palette
        // of that moment, and a card filled while still disabled showed the notes greyed.
        NotesMem->LoadTagText(notes);
        NotesMem->RichViewEdit->setReadOnly(AllSG->ReadOnly());
    } catch (...) {
        // Without this reset a failed fill would leave StoreFieldRow returning early, and later
        // field edits would not be stored.
        FUpdatingPreview = false;
        throw;
    }
    FUpdatingPreview = false;
    if (!AllSG->IsEmptyGrid()) {
        // The first selection gets its editor and row controls.
        AllSG->setCurrentCell(0, 1);
        AllSG->SelectRow(0, false);
    }
    AllSG->PlaceControls();
}

// Adds at most one row. Notes are skipped because PageShow gives them their own row, and address
// parts because the row of their head stands for them.
void TContactsForm::addCardRow(TContact &Contact, TContactField *Field, const QString &Value)
{
    const qint32 id = Field->idField();
    if (id == ContactNotesFieldID)
        return;
    const TFieldType type = Field->FieldType();
    if (type == ftAddress && !Field->IsAddressHead())
        return;
    // For an address the parts decide, not Value: one filled part whose parent is this head is
    // enough, and the loop stops there. With a city filled and the other parts empty the row is
    // added; with every part empty it is not.
    if (type == ftAddress) {
        bool empty = true;
        const TContactFieldList &fields = Contact.Fields();
        for (int i = 0; i < fields.EnabledCount() && empty; ++i)
            if (fields.Get(i)->FieldType() == ftAddress && fields.Get(i)->idParent() == id)
                empty = Contact.GetFieldByIDHTML(fields.Get(i)->idField()).isEmpty();
        if (empty)
            return;
    } else if (Value.isEmpty()) {
        return;
    }
    QString shown = Value;
    // Just the text for display is replaced; the value in the item is not touched.
    if (type == ftYesNo)
        shown = Contacts::ShownYesNo(Value, Field->Values());
    const int row = AllSG->AddRow(type == ftAddress ? Field->AddressName() : Field->Name(), Field, shown);
    AllSG->MakeRowControl(row);
}

// Writes one row back into the item and stores the item if the value differs. A negative Row means
// the current row. Nothing happens while the card is being filled or when the grid's item is no
// longer the current one. The membership row is left to its dialog and the notes row to
// NotesMemExit.
void TContactsForm::StoreFieldRow(int Row)
{
    auto *item = dynamic_cast<TContact *>(AllSG->Item());
    if (FUpdatingPreview || !item || item != CurrentItem())
        return;
    const int row = Row < 0 ? AllSG->currentRow() : Row;
    if (row < 0 || row == AllSG->MembershipRow || row == AllSG->NotesRow || AllSG->IsEmptyGrid())
        return;
    qint32 idField = 0;
    // RowStoreValue reports through idField which field the text belongs to; if it is still 0
    // there is nothing to store.
    const QString value = AllSG->RowStoreValue(row, idField);
    const TContactField *field = AllSG->RowField(row);
    if (idField == 0 || !field)
        return;
    // Done before the comparison below, because a reminder can change while the date stays the
    // same, and the early return would then lose it. A cleared date passes 0.
    if (field->FieldType() == ftDate)
        if (auto *frame = qobject_cast<TDateFieldFrame *>(AllSG->RowControl(row)))
            frame->StoreReminder(value.isEmpty() ? 0 : TextToContactDate(value));
    // This makes repeated calls harmless: once a control's change has been stored, leaving the row
    // finds the same value and stores nothing.
    if (value == item->GetFieldByIDHTML(idField) || item->ReadOnly())
        return;
    item->SetFieldByIDHTML(idField, value);
    try {
        if (item->IsGroup()) {
            // RefreshDateFields is called just for a changed name, and ahead of the store.
            if (idField == ContactField::GroupName)
                item->RefreshDateFields();
            item->Store(false);
        } else if (item->IsEmpty()) {
            // Say a contact holds nothing but a phone number: clearing it makes the contact empty,
            // and it is deleted instead of stored. The return matters, since the code below must
            // not go on with a contact handed over for deletion.
            deleteEmptiedContact(item);
            return;
        } else {
            if (idField == ContactField::FirstName || idField == ContactField::LastName)
                item->RefreshDateFields();
            item->Store(false);
        }
    } catch (const Exception &) {
        // The value stays on the card; the next change tries the store again.
        repaintShownNode();
        throw;
    }
    repaintShownNode();
}

void TContactsForm::deleteEmptiedContact(TContact *Contact)
{
    // A contact whose last value was cleared goes as the window's Delete sends it: to the trash
    // while the trash is used, with an undo step, never straight out of the database.
    const qint64 id = Contact->idItem();
    // The grid lets go of the contact before it is deleted. Until the card is refilled,
    // StoreFieldRow and NotesMemExit find no item there and return.
    AllSG->SetItem(FDB, nullptr, true);
    // The id finds the node, and the tree may have none for this contact; the deletion from the
    // list below goes ahead either way.
    if (TTreeNode *node = FindNodeByID(ContactsVT, id))
        ContactsModel->deleteNode(node);
    ContactList().DeleteItem(Contact, ItemModelSettings().TrashEnabled, false);
    // The card is refilled once the grid's own handler that stored the row has returned.
    QTimer::singleShot(0, this, [this] {
        // The form is the timer's context object, so this does not run if the form is destroyed
        // first.
        UpdateStatusText();
        UpdatePreview(true);
    });
}

// The row is made current first because StoreFieldRow(-1) stores the current row. A negative Row
// has to be refused here, or it would store whichever row happens to be current.
void TContactsForm::CardRowControlChange(int Row)
{
    if (Row < 0)
        return;
    AllSG->setCurrentCell(Row, 1);
    StoreFieldRow(-1);
}

// The chooser works on a copy of the cell's text, so cancelling leaves both cell and item
// unchanged.
void TContactsForm::CheckListButtonClick(qint32 idField)
{
    const int row = AllSG->RowOfField(idField);
    if (row < 0)
        return;
    AllSG->setCurrentCell(row, 1);
    AllSG->setFocus(Qt::OtherFocusReason);
    const TContactField *field = AllSG->RowField(row);
    QString value = AllSG->Cell(row);
    const QString values = JoinStrictCommaText(field->Values());
    // CheckListChooser, when set, takes the place of the dialog and gets the same name, values and
    // text.
    const bool chosen = CheckListChooser ? CheckListChooser(field->Name(), values, value)
                                         : ChooseCheckListValues(this, field->Name(), values, value);
    if (!chosen)
        return;
    // The cell must be set before the store, which takes its value from the row.
    AllSG->SetCell(row, value);
    StoreFieldRow(-1);
}

void TContactsForm::DialFieldClick(qint32 idField)
{
    TQRVLItem *item = CurrentItem();
    if (!item)
        return;
    // The card's row may hold an edit not stored yet; without the row (the dialling menu, the
    // new-style card) the item's own value is dialled.
    const int row = AllSG->RowOfField(idField);
    // The cell holds tag text, so it is turned into plain text before dialling. Row 0 is a valid
    // row; a negative number means the field has none.
    if (row >= 0) {
        DialContactNumber(item->Subject(), TagTextToPlainText(AllSG->Cell(row)));
    } else if (auto *contact = dynamic_cast<TContact *>(item)) {
        DialContactNumber(item->Subject(), contact->GetFieldByID(idField).trimmed());
    }
}

// Takes the address from whichever of the two cards is the current page.
void TContactsForm::ShowAddressOnMapClick(qint32 idField)
{
    OpenAddressOnMap(ContactEditPC->currentWidget() == AllNewTS ? GetNewCardAddressText(idField)
                                                                : AllSG->AddressText(idField));
}

void TContactsForm::MembershBtnClick()
{
    auto *contact = dynamic_cast<TContact *>(CurrentItem());
    if (!contact || contact->IsGroup() || contact->ReadOnly())
        return;
    // Comes before the dialog, which stores the contact itself, so that text still open in an
    // editor is not left out.
    StoreOpenEdits();
    // The contact's groups, account and book are stored by the dialog, in its one transaction.
    bool collected = contact->List() && contact->List()->CollectedAdr();
    if (!ChooseContactGroups(this, *contact, collected))
        return;
    // The counts are dropped before the tree is filled, so that it does not show those from before
    // the change.
    FGroupCounts.clear();
    FillGroupsTree();
    repaintShownNode();
    RebuildChangedCard();
}

// Works on the item's value, not on the cell's text. StripLinkFromTagText edits value in place and
// returns false when there is nothing to store. After the store the groups tree, the contact list
// and the preview are refreshed in turn.
void TContactsForm::cardLinkRemoved(int Row, const QString &Link)
{
    auto *item = dynamic_cast<TContact *>(CurrentItem());
    const TContactField *field = AllSG->RowField(Row);
    if (!item || !field)
        return;
    QString value = item->GetFieldByIDHTML(field->idField());
    if (!StripLinkFromTagText(Link, value))
        return;
    item->SetFieldByIDHTML(field->idField(), value);
    item->Store(false);
    FillGroupsTree();
    RefreshContacts(QString::number(item->idItem()));
    UpdatePreview(true);
}

void TContactsForm::CardTagInserted(const QString &TagName)
{
    TQRVLItem *item = CurrentItem();
    if (!item)
        return;
    // Pending notes are stored first, so the text into which the tag was typed is in the item
    // before the tag is added and the item stored again.
    NotesMemExit();
    item->AddTag(TagName);
    item->Store(false);
    ContactsVT->viewport()->update();
}

// Collects the enabled fields' values in field order, empty ones included, and leaves picking out
// the addresses to ReferencesAddresses. A null contact gives an empty string.
QString TContactsForm::LoadReferences(TContact *Contact)
{
    if (!Contact)
        return {};
    QStringList values;
    const TContactFieldList &fields = Contact->Fields();
    for (int i = 0; i < fields.EnabledCount(); ++i)
        values << Contact->GetField(i);
    return Contacts::ReferencesAddresses(values);
}

// Stores what is still being edited on whichever card is shown. Call it before an action that
// reads or stores the item while an editor may still hold the focus.
void TContactsForm::StoreOpenEdits()
{
    if (ContactEditPC->currentWidget() == AllNewTS) {
        QWidget *focus = QApplication::focusWidget();
        // On the new-style card just the focused editor is stored here; the notes follow
        // separately, wherever the focus is.
        if (focus && ContNewSBPan && ContNewSBPan->isAncestorOf(focus))
            storeNewCardEditor(focus);
        storeNewCardNotes();
        return;
    }
    // A rich row editor keeps its text until it is left; the line editor's text is in the cell.
    if (TTagEditFrame *editor = AllSG->RowEditor(AllSG->currentRow()))
        AllSG->RowEditorExit(editor);
    StoreFieldRow(-1);
    NotesMemExit();
}

// ---- the notes editor of the card

void TContactsForm::NotesMemExit()
{
    // Notes are stored just when they were modified and the grid's item is still the current one
    // and writable, so a late focus loss cannot store notes for an item the window has moved away
    // from.
    auto *item = dynamic_cast<TContact *>(AllSG->Item());
    if (!NotesMem->Modified() || !item || item != CurrentItem() || item->ReadOnly())
        return;
    const QString notes = NotesMem->SaveTagText();
    // Modified text can still equal the stored notes, for instance after a letter is typed and
    // deleted again; that needs no store.
    if (notes == item->NotesHTML())
        return;
    item->SetNotesHTML(notes);
    item->Store(false);
    // What is stored now counts as loaded: a second exit stores nothing.
    NotesMem->LoadTagText(notes);
    ContactsVT->viewport()->update();
}

void TContactsForm::NotesMemKeyDown(int &Key, Qt::KeyboardModifiers Modifiers)
{
    const QTextCursor cursor = NotesMem->RichViewEdit->textCursor();
    const int line = cursor.block().blockNumber() + 1;
    // The last two arguments tell whether the grid and the button can be reached at present, as a
    // hidden or disabled control cannot take the focus.
    const Contacts::TNotesKey action = Contacts::NotesKeyAction(
        Key, Modifiers, line, AllSG->currentRow(), AllSG->isEnabled() && AllSG->isVisible(),
        MembershBtn->isVisible() && MembershBtn->isEnabled());
    switch (action) {
    case Contacts::TNotesKey::GridRowAbove:
        // The notes are stored before the focus moves. From row 6 the selection goes to row 5, and
        // the key is cleared because it has been used.
        NotesMemExit();
        AllSG->StepRow(AllSG->currentRow() - 1);
        Key = 0;
        break;
    case Contacts::TNotesKey::MembershipButton:
        NotesMemExit();
        // Moving the focus also raises FocusOut, which calls NotesMemExit again; if the notes were
        // just stored, that call finds them unmodified.
        MembershBtn->setFocus(Qt::BacktabFocusReason);
        Key = 0;
        break;
    case Contacts::TNotesKey::Swallow:
        Key = 0;
        break;
    case Contacts::TNotesKey::PassOn:
        break;
    }
}

// Watches the notes editor alone. Returning false lets the editor handle the event as usual; true
// keeps the event from it.
bool TContactsForm::cardEventFilter(QObject *Watched, QEvent *Event)
{
    if (!NotesMem || Watched != NotesMem->RichViewEdit)
        return false;
    switch (Event->type()) {
    case QEvent::FocusIn:
        // Entering the editor directly, for instance by a click, must also make the notes row
        // current, or the grid would go on treating another row as the one being edited. NotesRow
        // is negative when there is no such row.
        if (AllSG->NotesRow >= 0 && AllSG->currentRow() != AllSG->NotesRow) {
            AllSG->blockSignals(false);
            AllSG->setCurrentCell(AllSG->NotesRow, 1);
        }
        return false;
    case QEvent::FocusOut:
        // A popup such as the context menu takes the focus for a moment only, so the edit is not
        // over and nothing is stored.
        if (static_cast<QFocusEvent *>(Event)->reason() != Qt::PopupFocusReason)
            NotesMemExit();
        return false;
    case QEvent::Wheel: {
        // A negative vertical delta means the wheel was turned towards the user, which scrolls
        // down.
        const bool down = static_cast<QWheelEvent *>(Event)->angleDelta().y() < 0;
        // While the editor can use the turn itself, the event is passed on and the notes row
        // becomes current. Turning up with the scroll bar already at 0 instead leaves the notes
        // for the row above.
        if (down || NotesMem->RichViewEdit->verticalScrollBar()->value() != 0) {
            if (AllSG->NotesRow >= 0)
                AllSG->setCurrentCell(AllSG->NotesRow, 1);
            return false;
        }
        NotesMemExit();
        // Row 0 has no row above it, so the selection then stays where it is.
        if (AllSG->currentRow() > 0)
            AllSG->StepRow(AllSG->currentRow() - 1);
        return true;
    }
    default:
        return false;
    }
}
