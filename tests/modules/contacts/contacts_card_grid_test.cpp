// The card's field grid on a real database: the rows each field kind gets, values written back as
// rows are left (dates in normal form, names rewriting the birthday events, an emptied contact to
// the trash), the keys of the grid and its address lines, hints, links and the References
// addresses; the editors' policies on a grid of their own; and screenshots of every row kind.

#include "contacts_card_fixture.h"

#include "tests/common/screenshot.h"

#include "app/core/datetime.h"
#include "app/utils/undo_stack.h"
#include "app/core/language.h"
#include "app/tagtext/text_tags.h"
#include "items/core/item_types.h"
#include "items/modules/contact_fields.h"
#include "modules/contacts/dialogs/date_field_frame.h"
#include "modules/contacts/field_grid.h"
#include "ui/common/tagedit/tag_edit_frame.h"
#include "ui/common/search_edit.h"
#include "ui/richtext/editor/rich_edit_frame.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QSplitter>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

namespace {

using namespace cardtest;

// Drives the contact card's field grid with real clicks and keys and then loads the contact afresh
// from the database to see what was written. Tests usually store a contact first, open the window
// on it, enter a row, edit, and leave the row, since leaving is what stores typed text. The
// fixture's custom fields and full contact give each kind of row something to show. A derived
// fixture builds the same grid without a window, under the policies of the contact and group
// editors, where edits stay out of the database.
class ContactsCardGridTest : public ContactsCardTest
{
protected:
    // Opens the window with the contact focused and its card filled.
    void openOn(qint64 ID)
    {
        // The order matters: the window must be open before a contact can be selected, and the
        // selection must stand before the card is filled from it. The wait for a visible grid is
        // needed because clicks are aimed at cell rectangles.
        ASSERT_NO_FATAL_FAILURE(open());
        selectContacts({ID});
        form->UpdatePreview(true);
        grid = form->AllSG;
        ASSERT_TRUE(qrvltest::waitUntil([&] { return !grid->IsEmptyGrid() && grid->isVisible(); }));
    }
    // Gives -1 when the field has no row, which is the case for empty fields and for address parts
    // other than the head.
    int rowOf(qint32 Field) const { return grid->RowOfField(Field); }
    // Clicks the value cell of a row as a user does, the focus inside the card.
    void clickRow(int Row)
    {
        // Column 1 holds the value, column 0 the label. visualRect answers in viewport
        // coordinates, so the click has to go to the viewport and not to the grid.
        const QRect cell = grid->visualRect(grid->model()->index(Row, 1));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QApplication::processEvents();
    }
    // The pointer resting over a point: the move is handed to the viewport itself, so it never
    // depends on where the offscreen cursor was left by an earlier test.
    static void hover(QWidget *Viewport, QPoint Pos)
    {
        QMouseEvent move(QEvent::MouseMove, Pos, Viewport->mapToGlobal(Pos), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(Viewport, &move);
    }
    QLineEdit *lineEditor() const
    {
        // Null when the current row has no open editor or when its editor is not a line edit, as
        // with the name rows. Fetch it again after the row changes or the editor is reopened.
        return qobject_cast<QLineEdit *>(grid->indexWidget(grid->currentIndex()));
    }

    // Belongs to the form and is set by openOn, or by a test that opens the window itself; null
    // until then.
    TFieldGrid *grid = nullptr;
};

TEST_F(ContactsCardGridTest, EveryFieldKindGetsItsRowAndControl)
{
    // The contact comes first because the group needs its id as a member, and both are stored
    // before the window opens so that the card has a membership row to show.
    const qint64 id = addFullContact();
    const qint64 team = addGroup(QStringLiteral("Team"), 1, 0, {QString::number(id)});
    ASSERT_GT(team, 0);
    ASSERT_NO_FATAL_FAILURE(openOn(id));
    struct TCase
    {
        qint32 Field;
        Contacts::TRowControl Kind;
    } cases[] = {
        {FirstName, Contacts::TRowControl::RowEditor},
        {Phone, Contacts::TRowControl::PhoneButton},
        {EMail, Contacts::TRowControl::RowEditor},
        {AddressHead, Contacts::TRowControl::AddressGrid},
        {Birthday, Contacts::TRowControl::DateFrame},
        {YesNoField, Contacts::TRowControl::None},
        {CheckBoxField, Contacts::TRowControl::CheckBox},
        {ComboField, Contacts::TRowControl::ComboBox},
        {CheckListField, Contacts::TRowControl::CheckListButton},
    };
    for (const TCase &c : cases) {
        const int row = rowOf(c.Field);
        // Built only for the failure message: each row as field id and label, with 0 for a row
        // that has no field.
        QStringList rows;
        for (int r = 0; r < grid->rowCount(); ++r)
            rows << QStringLiteral("%1=%2")
                        .arg(grid->RowField(r) ? grid->RowField(r)->idField() : 0)
                        .arg(grid->Label(r));
        ASSERT_GE(row, 0) << "a row for field " << c.Field << ": " << rows.join(u',').toStdString();
        EXPECT_EQ(grid->RowKind(row), c.Kind) << "field " << c.Field;
        // RowControl returns a widget only for kinds with a control beside the cell. Phone must
        // have one, while FirstName, edited in a row editor, and the yes/no row, which is plain
        // text, must give null.
        EXPECT_EQ(grid->RowControl(row) != nullptr,
                  c.Kind != Contacts::TRowControl::None && c.Kind != Contacts::TRowControl::RowEditor)
            << "field " << c.Field;
    }
    EXPECT_EQ(rowOf(Company), -1) << "an empty field gets no row";
    EXPECT_EQ(rowOf(AddressPart2), -1) << "address parts stand in their head's row";
    EXPECT_EQ(qobject_cast<QComboBox *>(grid->RowControl(rowOf(ComboField)))->currentText(),
              QStringLiteral("Green"));
    EXPECT_TRUE(qobject_cast<QCheckBox *>(grid->RowControl(rowOf(CheckBoxField)))->isChecked());
    EXPECT_EQ(grid->Cell(rowOf(CheckBoxField)), QString()) << "a check box's cell holds no text";
    EXPECT_EQ(grid->Cell(rowOf(YesNoField)), QStringLiteral("Yes"));
    // The card's address lists the parts with a value only.
    EXPECT_EQ(grid->AddressGrid(rowOf(AddressHead))->Lines(),
              (QStringList{QStringLiteral("12 Analytical Row"), QStringLiteral("London")}));
    // Two of the address parts have a value, the street line and London, so the row is two default
    // rows high. The head field itself is empty and still gets the row.
    EXPECT_EQ(grid->rowHeight(rowOf(AddressHead)), 2 * grid->DefaultRowHeight());
    ASSERT_GE(grid->MembershipRow, 0);
    // Only the end of the cell is compared, so anything written before the group's name does not
    // matter.
    EXPECT_TRUE(grid->Cell(grid->MembershipRow).endsWith(QStringLiteral("Team")))
        << grid->Cell(grid->MembershipRow).toStdString();
    EXPECT_EQ(grid->NotesRow, grid->rowCount() - 1);
    EXPECT_GE(grid->rowHeight(grid->NotesRow), 100);
}

TEST_F(ContactsCardGridTest, TypedDateIsStoredInNormalFormWhenTheRowIsLeft)
{
    const qint64 id = addContact(
        {{FirstName, QStringLiteral("Grace")}, {Birthday, ContactDateToText(DateOf(1906, 12, 9))}});
    ASSERT_NO_FATAL_FAILURE(openOn(id));
    const int row = rowOf(Birthday);
    clickRow(row);
    QLineEdit *editor = lineEditor();
    ASSERT_NE(editor, nullptr) << "a date row edits in the grid's line editor";
    // Only the day differs from the stored date, 19 instead of 9, so each later check can tell the
    // old value from the typed one.
    const QString typed = ContactDateToText(DateOf(1906, 12, 19));
    editor->selectAll();
    QTest::keyClicks(editor, typed);
    // stored() loads a new list on each call, so this looks at the database and not at the object
    // the card is showing.
    EXPECT_EQ(stored(id)->GetFieldByID(Birthday), ContactDateToText(DateOf(1906, 12, 9)))
        << "nothing stored while typing";
    auto *frame = qobject_cast<TDateFieldFrame *>(grid->RowControl(row));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->PickedDate(), DateOf(1906, 12, 19)) << "the date frame follows the typed text";
    // Up moves to the row above, and leaving the row is what writes the date. The editor pointer
    // should not be used after this.
    QTest::keyClick(editor, Qt::Key_Up);
    EXPECT_EQ(stored(id)->GetFieldByID(Birthday), ContactDateToText(DateOf(1906, 12, 19)));
}

TEST_F(ContactsCardGridTest, NameChangeRewritesTheBirthdayEventsOtherFieldsDoNot)
{
    const qint64 id = addContact({{FirstName, QStringLiteral("Alan")},
                                  {LastName, QStringLiteral("Turing")},
                                  {Phone, QStringLiteral("123")},
                                  {Birthday, ContactDateToText(DateOf(1912, 6, 23))}});
    ASSERT_NO_FATAL_FAILURE(openOn(id));
    // The fixture's hook adds a title for each birthday event that is stored, so whatever the
    // setup produced is dropped before counting.
    birthdayTitles.clear();
    // Another field: no event is written again.
    grid->SetCell(rowOf(Phone), QStringLiteral("456"));
    // SetCell only changes the text in the grid; StoreFieldRow is the step that writes it to the
    // contact and the database.
    form->StoreFieldRow(rowOf(Phone));
    EXPECT_EQ(stored(id)->GetFieldByID(Phone), QStringLiteral("456"));
    EXPECT_TRUE(birthdayTitles.isEmpty()) << birthdayTitles.join(u'|').toStdString();
    // The last name through its row editor, left by Tab.
    clickRow(rowOf(LastName));
    // Name rows are edited in a tag editor frame, so lineEditor() would find nothing here. The
    // keys are sent once its inner view has the focus, because the row is stored when that focus
    // leaves.
    TTagEditFrame *editor = grid->RowEditor(rowOf(LastName));
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return editor->RichViewEdit->hasFocus(); }));
    editor->RichViewEdit->selectAll();
    QTest::keyClicks(editor->RichViewEdit, QStringLiteral("Mathison"));
    QTest::keyClick(editor->RichViewEdit, Qt::Key_Tab);
    EXPECT_EQ(stored(id)->GetFieldByID(LastName), QStringLiteral("Mathison"));
    // Exactly one title: the new last name is written into the event once, and the phone change
    // before it added none.
    ASSERT_EQ(birthdayTitles.size(), 1);
    EXPECT_TRUE(birthdayTitles[0].contains(QStringLiteral("Mathison"))) << birthdayTitles[0].toStdString();
}

TEST_F(ContactsCardGridTest, ClearingTheLastValueSendsTheContactToTheTrash)
{
    // The phone is this contact's only value, so clearing it leaves nothing. The second contact
    // keeps the list from becoming empty when the first one goes.
    const qint64 id = addContact({{Phone, QStringLiteral("555 0100")}});
    const qint64 kept = addContact({{FirstName, QStringLiteral("Kept")}});
    ASSERT_GT(kept, 0);
    ASSERT_NO_FATAL_FAILURE(openOn(id));
    clickRow(rowOf(Phone));
    QLineEdit *editor = lineEditor();
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_Delete);
    EXPECT_FALSE(grid->RowControl(rowOf(Phone))->isVisible()) << "an empty number has nothing to dial";
    // Enter on the card's last field row writes the row back.
    QTest::keyClick(editor, Qt::Key_Return);
    // The row leaves the tree some time after the key press, so the database is looked at only
    // once the node has gone.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return FindNodeByID(form->ContactsVT, id) == nullptr; }));
    EXPECT_EQ(stored(id), nullptr) << "gone from the contacts";
    // The second argument makes stored() search the trash, where the same id must now be found.
    TContact *trashed = stored(id, true);
    ASSERT_NE(trashed, nullptr) << "the contact lies in the trash, not deleted for good";
    ASSERT_NE(ContactsUndoStack, nullptr);
    ASSERT_TRUE(ContactsUndoStack->CanUndo());
    ContactsUndoStack->Undo();
    EXPECT_NE(stored(id), nullptr) << "the delete is undone";
}

TEST_F(ContactsCardGridTest, ClearingAGroupsNameNeverDeletesTheGroup)
{
    const qint64 group = addGroup(QStringLiteral("Chess club"));
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_NO_FATAL_FAILURE(chooseGroupRow(groupNode(group)));
    // The tree takes the focus before the card is refreshed, so that the group becomes the item
    // shown. The check for a group name row below confirms it.
    form->GroupsVT->setFocus();
    form->UpdatePreview(true);
    grid = form->AllSG;
    const int row = grid->RowOfField(ContactField::GroupName);
    ASSERT_GE(row, 0);
    grid->SetCell(row, QString());
    // The same route sends a contact to the trash when its last value is cleared. For a group it
    // must only write the empty name.
    form->StoreFieldRow(row);
    TContactList groups(db.get(), true, false, false);
    groups.Load(QString::number(group));
    ASSERT_EQ(groups.Count(), 1) << "the group stays";
    EXPECT_EQ(static_cast<TContact *>(groups.Get(0))->GetFieldByID(ContactField::GroupName), QString());
}

TEST_F(ContactsCardGridTest, KeysOfTheCard)
{
    const qint64 id = addFullContact();
    ASSERT_NO_FATAL_FAILURE(openOn(id));
    // Esc brings the stored value back into a changed row.
    clickRow(rowOf(Phone));
    QLineEdit *editor = lineEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->selectedText(), editor->text()) << "the row's text comes selected";
    QTest::keyClick(editor, Qt::Key_Right);
    EXPECT_TRUE(editor->selectedText().isEmpty()) << "the first Right only ends the selection";
    // Typing works as an append only because Right has ended the selection. With the text still
    // selected the two digits would replace the number instead of following it.
    QTest::keyClicks(editor, QStringLiteral("99"));
    EXPECT_EQ(grid->Cell(rowOf(Phone)), QStringLiteral("+44 20 7946 000099"));
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_EQ(grid->Cell(rowOf(Phone)), QStringLiteral("+44 20 7946 0000"));
    // Space switches a yes/no row and stores it at once; a second Space switches back.
    grid->setFocus();
    // The key goes to the grid itself, as this row has no control. The field has two values, Yes
    // and No, so Space goes from Yes to No and the next one back again.
    grid->setCurrentCell(rowOf(YesNoField), 1);
    QTest::keyClick(grid, Qt::Key_Space);
    EXPECT_EQ(grid->Cell(rowOf(YesNoField)), QStringLiteral("No"));
    EXPECT_EQ(stored(id)->GetFieldByID(YesNoField), QStringLiteral("No"));
    QTest::keyClick(grid, Qt::Key_Space);
    EXPECT_EQ(stored(id)->GetFieldByID(YesNoField), QStringLiteral("Yes"));
    // Space on a check box row.
    grid->setCurrentCell(rowOf(CheckBoxField), 1);
    QTest::keyClick(grid, Qt::Key_Space);
    EXPECT_FALSE(qobject_cast<QCheckBox *>(grid->RowControl(rowOf(CheckBoxField)))->isChecked());
    // An unticked box is stored as empty text; the contact started with "x" for the ticked state.
    EXPECT_EQ(stored(id)->GetFieldByID(CheckBoxField), QString());
    // Tab on the last field row leaves for the notes (the contact is in no group).
    const int last = grid->NotesRow - 1;
    grid->setCurrentCell(last, 1);
    grid->setFocus();
    QApplication::processEvents();
    // The key is sent to whatever widget has the focus, because entering a row may have handed the
    // focus to its editor or control instead of the grid.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->NotesMem->RichViewEdit->hasFocus(); }))
        << "Tab on the last row goes to the notes";
    // The notes are stored when the editor is left.
    QTest::keyClick(form->NotesMem->RichViewEdit, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(form->NotesMem->RichViewEdit, QStringLiteral(" Also poetry."));
    // Moving the focus to the list is what stores the notes, so the database is read only after
    // the editor has lost it.
    form->ContactsVT->setFocus();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return !form->NotesMem->RichViewEdit->hasFocus(); }));
    // Notes are kept as tagged text, so they are turned into plain text before they are compared.
    EXPECT_EQ(TagTextToPlainText(stored(id)->NotesHTML()),
              QStringLiteral("Wrote the first program. Also poetry."));
}

TEST_F(ContactsCardGridTest, ARefreshOfTheShownItemKeepsTheEditorTheUserTypesIn)
{
    const qint64 id = addFullContact();
    ASSERT_NO_FATAL_FAILURE(openOn(id));
    clickRow(rowOf(Phone));
    ASSERT_NE(lineEditor(), nullptr);
    // End on the wholly selected text opens the editor again with the caret at the end.
    QTest::keyClick(lineEditor(), Qt::Key_End);
    // Fetched only now, since End opened a new editor and the one used before it may be gone.
    QLineEdit *editor = lineEditor();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QStringLiteral("1"));
    // What a merged reload or the show timer asks for while the user types in the card.
    form->UpdatePreview(true);
    // It must be the very same widget. A new one with the same text would still have lost the
    // caret and the user's place in the edit.
    ASSERT_EQ(lineEditor(), editor) << "the open editor stays";
    EXPECT_TRUE(editor->text().endsWith(u'1'));
    // Once the focus leaves the card, a refresh refills it again.
    form->ContactsVT->setFocus();
    // Leaving the card stores the row first, so the refresh below reads a number that already ends
    // in the typed 1 and cannot bring the old one back.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return !form->CardHasFocus(); }));
    form->UpdatePreview(true);
    EXPECT_EQ(stored(id)->GetFieldByID(Phone), QStringLiteral("+44 20 7946 00001"))
        << "the row was stored as it was left";
    EXPECT_EQ(grid->Cell(rowOf(Phone)), QStringLiteral("+44 20 7946 00001"));
}

TEST_F(ContactsCardGridTest, TabOnTheLastRowGoesToTheMembershipButton)
{
    const qint64 id = addContact({{FirstName, QStringLiteral("Member")}, {Phone, QStringLiteral("1")}});
    addGroup(QStringLiteral("Club"), 1, 0, {QString::number(id)});
    ASSERT_NO_FATAL_FAILURE(openOn(id));
    // A hidden button cannot take the focus, so Tab is pressed only once the button is on show.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->MembershBtn->isVisible(); }));
    grid->setFocus();
    // The row just above the membership row is the last field row here, the counterpart of the
    // case without groups, where Tab goes on to the notes.
    grid->setCurrentCell(grid->MembershipRow - 1, 1);
    QApplication::processEvents();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_TRUE(qrvltest::waitUntil([&] { return form->MembershBtn->hasFocus(); }));
}

TEST_F(ContactsCardGridTest, AddressLinesAreEnteredFromAboveAndBelowAndStoredWhenLeft)
{
    const qint64 id = addFullContact();
    ASSERT_NO_FATAL_FAILURE(openOn(id));
    const int row = rowOf(AddressHead);
    TAddressGrid *address = grid->AddressGrid(row);
    ASSERT_NE(address, nullptr);
    // From the row above the address starts on its first line, from below on its last.
    grid->setFocus();
    grid->setCurrentCell(row - 1, 1);
    grid->setCurrentCell(row, 1);
    EXPECT_EQ(address->CurrentLine(), 0);
    grid->setCurrentCell(row + 1, 1);
    grid->setCurrentCell(row, 1);
    EXPECT_EQ(address->CurrentLine(), address->LineCount() - 1);
    // An edited line is stored when it is left.
    address->setFocus();
    address->SetCurrentLine(1);
    address->edit(address->currentIndex());
    auto *line = qobject_cast<QLineEdit *>(address->indexWidget(address->currentIndex()));
    ASSERT_NE(line, nullptr);
    line->selectAll();
    QTest::keyClicks(line, QStringLiteral("Cambridge"));
    QTest::keyClick(line, Qt::Key_Up);
    EXPECT_EQ(address->CurrentLine(), 0);
    EXPECT_EQ(stored(id)->GetFieldByID(AddressPart3), QStringLiteral("Cambridge"));
    // A double click on a line copies that line.
    const QRect first = address->visualRect(address->model()->index(0, 0));
    QTest::mouseDClick(address->viewport(), Qt::LeftButton, {}, first.center());
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("12 Analytical Row"));
}

TEST_F(ContactsCardGridTest, LinkHintsFollowTheSettingOnTheCardOnly)
{
    const qint64 id = addFullContact();
    ASSERT_NO_FATAL_FAILURE(openOn(id));
    QStringList hints;
    // Takes the place of showing a hint and records the text instead. An empty text in the record
    // means that there is nothing to show.
    grid->ShowHint = [&](QPoint, const QString &Text) { hints << Text; };
    const int row = rowOf(EMail);
    const QRect cell = grid->visualRect(grid->model()->index(row, 1));
    // Sixteen pixels in from the left edge lies on the address text, while the point two pixels
    // from the right edge used below lies beyond its end.
    const QPoint onText(cell.left() + 16, cell.center().y());
    // GridLinkAt takes the column before the row, the other way round from model()->index().
    EXPECT_EQ(grid->GridLinkAt(1, row, onText), QStringLiteral("mailto:ada@example.org"));
    EXPECT_EQ(grid->GridLinkAt(1, row, QPoint(cell.right() - 2, cell.center().y())), QString())
        << "right of the text is no link";
    EXPECT_EQ(grid->GridLinkAt(0, row, onText), QString());
    hover(grid->viewport(), onText);
    ASSERT_FALSE(hints.isEmpty());
    EXPECT_EQ(hints.last(), QStringLiteral("mailto:ada@example.org\r\n\r\n  ") + LangText(416));
    Settings::Options.DisableTooltips = true;
    hints.clear();
    // The pointer moves on by one pixel to make a new move over the same link. The hook must still
    // be called, now with empty text, so the record is not empty but its last entry is.
    hover(grid->viewport(), onText + QPoint(1, 0));
    ASSERT_FALSE(hints.isEmpty());
    EXPECT_EQ(hints.last(), QString()) << "no link hint on the card with hints switched off";
}

TEST_F(ContactsCardGridTest, ReferencesGetEachAddressOnceLowerCased)
{
    // The first two addresses differ only in case, so they must merge into one lower-case entry;
    // the third is a different address.
    const qint64 id = addContact({{FirstName, QStringLiteral("Dup")},
                                  {EMail, QStringLiteral("Dup@Example.org")},
                                  {ContactField::MSN, QStringLiteral("dup@example.org")},
                                  {ContactField::AIM, QStringLiteral("b@example.org")}});
    ASSERT_NO_FATAL_FAILURE(openOn(id));
    auto *contact = dynamic_cast<TContact *>(form->CurrentItem());
    ASSERT_NE(contact, nullptr);
    const QString addresses = form->LoadReferences(contact);
    // Either result passes. The longer one also takes in the AIM address, and then the order is
    // alphabetical, b before dup.
    EXPECT_TRUE(addresses == QStringLiteral("dup@example.org") ||
                addresses == QStringLiteral("b@example.org,dup@example.org"))
        << addresses.toStdString();
    // count() is case-sensitive by default, so this also fails if the address was not put into
    // lower case.
    EXPECT_EQ(addresses.count(QStringLiteral("dup@example.org")), 1);
}

TEST_F(ContactsCardGridTest, CheckListButtonStoresTheChosenValues)
{
    const qint64 id = addFullContact();
    ASSERT_NO_FATAL_FAILURE(openOn(id));
    QString offered;
    form->CheckListChooser = [&](const QString &, const QString &Values, QString &Value) {
        // Recorded before Value is overwritten. The choices come joined by plain commas, while the
        // current value keeps its stored form with comma and space, giving "Chess,Go,Tennis|Chess,
        // Go".
        offered = Values + u'|' + Value;
        Value = QStringLiteral("Tennis");
        // True accepts the choice, so the new Value is written to the contact.
        return true;
    };
    auto *button = qobject_cast<QToolButton *>(grid->RowControl(rowOf(CheckListField)));
    ASSERT_NE(button, nullptr);
    // click() runs the button's handler before it returns, so the result can be checked at once.
    button->click();
    EXPECT_EQ(offered, QStringLiteral("Chess,Go,Tennis|Chess, Go"));
    EXPECT_EQ(stored(id)->GetFieldByID(CheckListField), QStringLiteral("Tennis"));
}

TEST_F(ContactsCardGridTest, MainRoadOfTheCard)
{
    const qint64 id = addFullContact();
    ASSERT_NO_FATAL_FAILURE(openOn(id));
    // A date typed, Tab on.
    clickRow(rowOf(Birthday));
    QLineEdit *editor = lineEditor();
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, ContactDateToText(DateOf(1815, 12, 11)));
    QTest::keyClick(editor, Qt::Key_Tab);
    EXPECT_EQ(stored(id)->GetFieldByID(Birthday), ContactDateToText(DateOf(1815, 12, 11)));
    // A check box ticked off by the mouse.
    auto *box = qobject_cast<QCheckBox *>(grid->RowControl(rowOf(CheckBoxField)));
    ASSERT_TRUE(box->isVisible());
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() / 2, box->height() / 2));
    EXPECT_EQ(stored(id)->GetFieldByID(CheckBoxField), QString());
    // An address line edited and left.
    TAddressGrid *address = grid->AddressGrid(rowOf(AddressHead));
    const QRect first = address->visualRect(address->model()->index(0, 0));
    QTest::mouseClick(address->viewport(), Qt::LeftButton, {}, first.center());
    // The click only makes the line current; the editor is opened explicitly so that there is a
    // line edit to type into.
    address->edit(address->currentIndex());
    auto *line = qobject_cast<QLineEdit *>(address->indexWidget(address->currentIndex()));
    ASSERT_NE(line, nullptr);
    line->selectAll();
    QTest::keyClicks(line, QStringLiteral("1 Difference Lane"));
    QTest::keyClick(line, Qt::Key_Down);
    EXPECT_EQ(stored(id)->GetFieldByID(AddressPart2), QStringLiteral("1 Difference Lane"));
    // A changed phone row taken back by Esc stores nothing.
    clickRow(rowOf(Phone));
    editor = lineEditor();
    // On failure the message tells the current row, the expected one, the widget with the focus
    // and the number of rows, which together show where the click ended up.
    ASSERT_NE(editor, nullptr) << grid->currentRow() << " " << rowOf(Phone) << " "
                               << (QApplication::focusWidget()
                                       ? QApplication::focusWidget()->objectName().toStdString()
                                       : "none")
                               << " rows " << grid->rowCount();
    QTest::keyClicks(editor, QStringLiteral("0"));
    QTest::keyClick(editor, Qt::Key_Escape);
    // Esc may have closed the editor, so Down goes to the editor if one is open and to the grid
    // otherwise. The cast gives both branches a common widget type.
    QTest::keyClick(lineEditor() ? static_cast<QWidget *>(lineEditor()) : grid, Qt::Key_Down);
    // One fresh load checks the whole walk: the phone is unchanged after Esc, the new date is
    // still there, and the combo box value was never touched.
    TContact *now = stored(id);
    EXPECT_EQ(now->GetFieldByID(Phone), QStringLiteral("+44 20 7946 0000"));
    EXPECT_EQ(now->GetFieldByID(Birthday), ContactDateToText(DateOf(1815, 12, 11)));
    EXPECT_EQ(now->GetFieldByID(ComboField), QStringLiteral("Green"));
}

// ---- the editors' policies on a grid of their own

class FieldGridPolicyTest : public ContactsCardGridTest
{
protected:
    // Builds the grid by hand, as the editors would, with no contacts window. The grid works on
    // Item itself, so Item must live as long as the grid is used; stored() sees to that by keeping
    // its lists in the fixture.
    void fill(const TFieldGridPolicy &Policy, TContact *Item)
    {
        // Each call destroys the previous grid, so row numbers and controls taken from it are no
        // longer valid.
        editorGrid = std::make_unique<TFieldGrid>(Policy);
        editorGrid->resize(600, 400);
        editorGrid->SetItem(db.get(), Item, false);
        const TContactFieldList &fields = Item->Fields();
        for (int i = 0; i < fields.EnabledCount(); ++i) {
            TContactField *field = fields.Get(i);
            // All parts of an address share the row of their head, so the other parts are passed
            // over. That row is labelled with the address's name and not with the head field's
            // own.
            if (field->FieldType() == ftAddress && !field->IsAddressHead())
                continue;
            // GetFieldHTML takes the position in the field list, unlike GetFieldByID, so the loop
            // index is right here.
            const int row =
                editorGrid->AddRow(field->FieldType() == ftAddress ? field->AddressName() : field->Name(),
                                   field, Item->GetFieldHTML(i));
            editorGrid->MakeRowControl(row);
        }
        editorGrid->show();
        editorGrid->FitColumns();
    }
    std::unique_ptr<TFieldGrid> editorGrid;
};

TEST_F(FieldGridPolicyTest, ContactEditorWritesTheWorkingCopyGroupEditorOnlyMarksModified)
{
    const qint64 id = addFullContact();
    TContact *copy = stored(id);
    ASSERT_NE(copy, nullptr);
    fill(TFieldGridPolicy::ContactEditor(), copy);
    const int phone = editorGrid->RowOfField(Phone);
    // SetEditText reports changed text the way the open editor does, so each call stands for one
    // edit without sending keys.
    editorGrid->SetEditText(editorGrid.get(), phone, QStringLiteral("777"));
    EXPECT_TRUE(editorGrid->Modified);
    EXPECT_EQ(copy->GetFieldByID(Phone), QStringLiteral("777")) << "the working copy takes each keystroke";
    // The working copy already holds 777, while a fresh load must still find the old number.
    EXPECT_EQ(stored(id)->GetFieldByID(Phone), QStringLiteral("+44 20 7946 0000"))
        << "nothing stored before OK";
    editorGrid->SetEditText(editorGrid.get(), phone, QString());
    EXPECT_FALSE(editorGrid->RowControl(phone)->isVisible()) << "an empty number hides the dial button";
    // Every part of an address gets a line in the editors, empty ones too.
    EXPECT_EQ(editorGrid->AddressGrid(editorGrid->RowOfField(AddressHead))->LineCount(), 5);

    const qint64 groupID = addGroup(QStringLiteral("Board"));
    TContactList groups(db.get(), true, false, false);
    groups.Load(QString::number(groupID));
    auto *group = static_cast<TContact *>(groups.Get(0));
    // Replaces the contact's grid by the group's, so the checks on the phone and address rows have
    // to come before this.
    fill(TFieldGridPolicy::GroupEditor(), group);
    QStringList tags;
    editorGrid->HashTags = [&](const QStringList &Found) { tags << Found; };
    const int name = editorGrid->RowOfField(ContactField::GroupName);
    ASSERT_EQ(name, 0);
    // Sets the cell's text first and then reports the edit, so that both the grid and its change
    // handling know the new name.
    editorGrid->SetCell(0, QStringLiteral("Board #vip"));
    editorGrid->SetEditText(editorGrid.get(), 0, QStringLiteral("Board #vip"));
    EXPECT_TRUE(editorGrid->Modified);
    EXPECT_EQ(group->GetFieldByID(ContactField::GroupName), QStringLiteral("Board"))
        << "the group editor changes nothing of the group";
    // Tags are reported when the row is left, which takes a second row to go to. "Board #vip" must
    // then give just "vip", without the sign.
    if (editorGrid->rowCount() > 1) {
        editorGrid->setCurrentCell(0, 1);
        editorGrid->setCurrentCell(1, 1);
        EXPECT_EQ(tags, QStringList{QStringLiteral("vip")});
    }
}

TEST_F(FieldGridPolicyTest, HintsShowInTheEditorsWhateverTheSetting)
{
    const qint64 id = addFullContact();
    TContact *copy = stored(id);
    fill(TFieldGridPolicy::ContactEditor(), copy);
    // Switched off for the whole program, not just for this grid; the fixture's TearDown switches
    // hints on again for later tests.
    Settings::Options.DisableTooltips = true;
    QStringList hints;
    editorGrid->ShowHint = [&](QPoint, const QString &Text) { hints << Text; };
    const int row = editorGrid->RowOfField(EMail);
    const QRect cell = editorGrid->visualRect(editorGrid->model()->index(row, 1));
    ContactsCardGridTest::hover(editorGrid->viewport(), QPoint(cell.left() + 16, cell.center().y()));
    ASSERT_FALSE(hints.isEmpty());
    EXPECT_TRUE(hints.last().startsWith(QStringLiteral("mailto:ada@example.org")))
        << hints.last().toStdString();
}

// ---- pictures

class ContactsCardGridScreens : public ContactsCardGridTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(ContactsCardGridScreens, EveryRowKind)
{
    const bool readOnly = GetParam();
    const qint64 id = addFullContact();
    ASSERT_NO_FATAL_FAILURE(openOn(id));
    if (readOnly) {
        auto *contact = dynamic_cast<TContact *>(form->CurrentItem());
        // The status is set only on the object in memory. The card has to be filled again
        // afterwards, because the controls take their enabled state when the rows are built.
        contact->SetStatusReadOnly(true);
        form->UpdatePreview(true);
    }
    form->Splitter1->setSizes({600, 600});
    QApplication::processEvents();
    // The splitter has just changed the grid's width, so the controls are put back over their
    // cells before the picture is taken.
    grid->PlaceControls();
    const QImage image = form->grab().toImage();
    // Moves the grid's rectangle from its parent's coordinates to the form's. With pos (10, 40)
    // and a place in the form of (210, 90), the shift is (200, 50) and the rectangle starts at
    // (210, 90).
    EXPECT_GT(qrvltest::inkedPixels(
                  image, grid->geometry().translated(grid->mapTo(form.get(), QPoint(0, 0)) - grid->pos())),
              500)
        << "the card's rows are painted";
    EXPECT_EQ(grid->RowControl(rowOf(ComboField))->isEnabled(), !readOnly);
    EXPECT_EQ(grid->RowControl(rowOf(CheckListField))->isEnabled(), !readOnly);
    EXPECT_TRUE(grid->RowControl(rowOf(Phone))->isEnabled()) << "a read-only number can still be dialled";
    EXPECT_TRUE(grid->RowControl(rowOf(Phone))->isVisible());
    // Each parameter gets its own name, so the second run does not overwrite the picture of the
    // first.
    qrvltest::saveScreenshot(form.get(), readOnly ? QStringLiteral("contacts-card-grid-readonly")
                                                  : QStringLiteral("contacts-card-grid"));
}

TEST_F(ContactsCardGridTest, SearchWordsAreMarkedOnTheCard)
{
    const qint64 id = addFullContact();
    ASSERT_NO_FATAL_FAILURE(openOn(id));
    const int before = refreshes;
    form->FindCB->setText(QStringLiteral("London"));
    // The search refills the list, so the contact is selected again only once that has finished;
    // an earlier selection could be lost in the fill.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return refreshes > before && !form->Loading(); }));
    selectContacts({id});
    form->UpdatePreview(true);
    EXPECT_EQ(grid->SearchText, QStringLiteral("London"));
    clickRow(rowOf(Phone));
    EXPECT_EQ(lineEditor(), nullptr) << "a search makes the card read-only for typing in place";
    // The marks belong to the display only: the text the notes editor would save must not contain
    // them.
    EXPECT_EQ(form->NotesMem->SaveTagText(), QStringLiteral("Wrote the first program."));
    qrvltest::saveScreenshot(form.get(), QStringLiteral("contacts-card-grid-search"));
}

// Runs the picture test for false and then true, named Writable and ReadOnly in the test list.
INSTANTIATE_TEST_SUITE_P(Card, ContactsCardGridScreens, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool> &Info) {
                             return Info.param ? "ReadOnly" : "Writable";
                         });

TEST_F(FieldGridPolicyTest, EditorPolicyScreenshot)
{
    const qint64 id = addFullContact();
    TContact *copy = stored(id);
    fill(TFieldGridPolicy::ContactEditor(), copy);
    // A child of the viewport, which deletes it, so no owner is needed here. Its position is then
    // in the same coordinates as visualRect, which the comparison of the tops relies on.
    auto *buttons = new QWidget(editorGrid->viewport());
    buttons->setObjectName(QStringLiteral("FieldsBtnPan"));
    buttons->setFixedSize(60, editorGrid->DefaultRowHeight());
    buttons->setStyleSheet(QStringLiteral("background: #4080C0"));
    editorGrid->ButtonPanel = buttons;
    // The current row is chosen before PlaceControls, since the panel is placed on whichever row
    // is current at that moment.
    editorGrid->setCurrentCell(editorGrid->RowOfField(Phone), 1);
    editorGrid->PlaceControls();
    QApplication::processEvents();
    EXPECT_TRUE(buttons->isVisible()) << "the field buttons stand on the current row";
    EXPECT_EQ(buttons->geometry().top(), editorGrid->visualRect(editorGrid->currentIndex()).top());
    qrvltest::saveScreenshot(editorGrid.get(), QStringLiteral("contacts-field-grid-editor"));
}

} // namespace
