// The new-style card of split mode 3 on a real database: which section each field's row goes to and
// what it shows, every value written back and stored as its editor is left or clicked, the repeat
// rule, the two columns of a wide box, read-only contacts, search words, addresses' texts, the
// header's tag chips; and pictures of the card.

#include "contacts_card_fixture.h"

#include "tests/common/screenshot.h"

#include "app/core/language.h"
#include "app/widgets/edit_interposers.h"
#include "app/widgets/window_look.h"
#include "items/modules/contact_field_ids.h"
#include "ui/common/attachments_frame.h"
#include "modules/contacts/dialogs/date_field_frame.h"
#include "modules/contacts/field_grid.h"
#include "modules/contacts/new_card_row.h"
#include "ui/common/search_edit.h"
#include "ui/common/tagedit/tag_edit_frame.h"
#include "ui/richtext/editor/rich_edit_frame.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

namespace {

using namespace cardtest;

// Builds the new-style card for contacts put in the database beforehand and compares the row
// editors, the focused contact in memory and the contact as stored. The tests add contacts and
// groups first, then open the window; showContact selects, refreshes the preview and waits until
// the card is that contact's. Rows are then looked up by section and field number. Typed text is
// stored when the focus leaves its editor, so a typing test focuses the editor and ends with
// leaveCard, while clicked and chosen values are stored at once. The screens class at the end
// reuses these helpers in both looks and saves pictures.
class ContactsNewCardTest : public ContactsCardTest
{
protected:
    // Opens the window in split mode 3 with the contact focused and its card built.
    void openCard(qint64 ID)
    {
        // A failed ASSERT returns from the helper it stands in and no further. The wrapper stops
        // here before showContact uses a form that did not open, and the tests wrap openCard for
        // the same reason.
        ASSERT_NO_FATAL_FAILURE(open(3));
        showContact(ID);
    }
    void showContact(qint64 ID)
    {
        selectContacts({ID});
        form->UpdatePreview(true);
        // The ID is part of the condition because, when a test goes from one contact to another,
        // the page and the box are already right from the contact before; without it the wait
        // could end on the old card.
        ASSERT_TRUE(qrvltest::waitUntil([&] {
            return form->ContactEditPC->currentWidget() == form->AllNewTS && form->ContNewSB->isVisible() &&
                   form->FocusedContact() && form->FocusedContact()->idItem() == ID;
        })) << "the new-style card shows the contact";
        // Handles events still in the queue, so that callers read visibility and layout after the
        // rebuild has settled.
        QApplication::processEvents();
    }
    // Finds the row by the field its editor changes, not by Tag: the parts of one address share
    // their Tag but differ in EditorTag. The result is null when the section has no such row;
    // richText accepts that, while the other callers use the row directly and so ask for rows they
    // expect to exist.
    TNewCardRow *row(QWidget *Section, qint32 EditorTag) const
    {
        for (TNewCardRow *r : form->NewCardRows(Section))
            if (r->EditorTag == EditorTag)
                return r;
        return nullptr;
    }
    // Keeps the order in which the section returns its rows. Comparing the result with a list
    // therefore checks the order as well as the fields, whereas contains checks presence alone.
    QList<qint32> tags(QWidget *Section) const
    {
        QList<qint32> result;
        for (TNewCardRow *r : form->NewCardRows(Section))
            result << r->EditorTag;
        return result;
    }
    // A missing row or an editor of another kind gives the placeholder text, so the comparison
    // fails with a readable message instead of following a null pointer.
    static QString richText(TNewCardRow *Row)
    {
        auto *frame = Row ? dynamic_cast<TTagEditFrame *>(Row->Editor) : nullptr;
        return frame ? TagTextToPlainText(frame->SaveTagText()) : QStringLiteral("(no rich editor)");
    }
    // Moves the keyboard focus away from the card, as a Tab out of it does.
    void leaveCard() const
    {
        // The list lies outside the card, so the editor that had the focus loses it here, and that
        // loss is what makes it store. With no card editor focused beforehand this stores nothing.
        form->ContactsVT->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
    }
};

// Goes through the card section by section with a contact that has nearly every kind of field
// filled, and checks both where a row lands and what kind of editor it got.
TEST_F(ContactsNewCardTest, EverySectionHoldsTheRowsOfItsFields)
{
    const qint64 id = addFullContact();
    storeFieldHTML(id, Company, QStringLiteral("Analytical Engines"));
    addGroup(QStringLiteral("Family"), 1, 0, {QString::number(id)});
    ASSERT_NO_FATAL_FAILURE(openCard(id));

    EXPECT_EQ(tags(form->ContNewNamesPan), (QList<qint32>{FirstName, LastName, Company}));
    EXPECT_EQ(richText(row(form->ContNewNamesPan, Company)), QStringLiteral("Analytical Engines"));
    EXPECT_EQ(tags(form->ContNewPhonesPan), QList<qint32>{Phone});
    EXPECT_TRUE(row(form->ContNewPhonesPan, Phone)->Button->isVisible()) << "a number has its dial button";
    EXPECT_EQ(tags(form->ContNewInternetPan), QList<qint32>{EMail});

    // The address's head part is blank: its name and the map button go to the first part shown.
    EXPECT_EQ(tags(form->ContNewAddressesPan), (QList<qint32>{AddressPart2, AddressPart3}));
    // The two rows are told apart by their own parts; the checks below show that the first one
    // takes over what the blank head row would have carried.
    TNewCardRow *street = row(form->ContNewAddressesPan, AddressPart2);
    TNewCardRow *city = row(form->ContNewAddressesPan, AddressPart3);
    // The head field is found in the contact although its value is blank and it has no row,
    // because the name of the address is kept there.
    const TContactField *head = form->FocusedContact()->Fields().FindField(AddressHead);
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(street->Label->text(), head->AddressName());
    EXPECT_TRUE(street->Button->isVisible());
    // The button names the head, not the part in its row: that is the number by which the whole
    // address is asked for, as in GetNewCardAddressText(AddressHead).
    EXPECT_EQ(street->Button->property("Tag").toInt(), AddressHead);
    EXPECT_TRUE(city->Label->text().isEmpty());
    EXPECT_FALSE(city->Button->isVisible());
    // Both rows carry the head's number even though neither edits the head, which ties them to one
    // address whichever part comes first.
    EXPECT_EQ(street->Tag, AddressHead);
    EXPECT_EQ(city->Tag, AddressHead);

    // Checked with contains, so neither the order nor further additional fields of the full
    // contact matter here.
    const QList<qint32> additional = tags(form->ContNewAdditPan);
    EXPECT_TRUE(additional.contains(Birthday));
    EXPECT_TRUE(additional.contains(YesNoField));
    EXPECT_TRUE(additional.contains(CheckBoxField));
    EXPECT_TRUE(additional.contains(ComboField));
    EXPECT_TRUE(additional.contains(CheckListField));
    EXPECT_FALSE(additional.contains(ContactNotesFieldID)) << "the notes have their own editor";
    // Stops the test before the next lines reach through DateFrame, which is null for a row
    // without a date editor.
    ASSERT_NE(row(form->ContNewAdditPan, Birthday)->DateFrame, nullptr);
    EXPECT_TRUE(row(form->ContNewAdditPan, Birthday)->DateFrame->CalendarDTP->isVisible())
        << "the date picker";
    EXPECT_FALSE(row(form->ContNewAdditPan, Birthday)->DateFrame->ReminderCB->isVisible());
    EXPECT_EQ(qobject_cast<QComboBox *>(row(form->ContNewAdditPan, ComboField)->Editor)->currentText(),
              QStringLiteral("Green"));
    EXPECT_TRUE(qobject_cast<QCheckBox *>(row(form->ContNewAdditPan, CheckBoxField)->Editor)->isChecked());
    EXPECT_EQ(qobject_cast<QLabel *>(row(form->ContNewAdditPan, YesNoField)->Editor)->text(),
              QStringLiteral("Yes"));

    // The count is asserted first because front() on an empty vector is undefined.
    ASSERT_EQ(form->NewCardRows(form->ContNewMembPan).size(), 1u);
    auto *membership = qobject_cast<QLabel *>(form->NewCardRows(form->ContNewMembPan).front()->Editor);
    // Only the end is compared, as other text may stand before the group's name. For an account
    // the window does not list, the last test of this class expects the name alone.
    EXPECT_TRUE(membership->text().endsWith(QStringLiteral("Family"))) << qPrintable(membership->text());
    EXPECT_EQ(TagTextToPlainText(form->ContNewNotesTEF->SaveTagText()),
              QStringLiteral("Wrote the first program."));
    EXPECT_FALSE(form->ContNewPnl->isHidden()) << "the card has its header";
}

// A yes/no field is the exception to the rule that blank values get no row: it has just two texts,
// so an unset one reads as the second, No.
TEST_F(ContactsNewCardTest, EmptyValuesGetNoRowsButAnUnsetYesNoShowsItsSecondText)
{
    const qint64 id = addContact({{FirstName, QStringLiteral("Only")}, {LastName, QStringLiteral("Names")}});
    const qint64 full = addFullContact();
    ASSERT_NO_FATAL_FAILURE(openCard(id));
    EXPECT_EQ(tags(form->ContNewAdditPan), QList<qint32>{YesNoField});
    EXPECT_EQ(qobject_cast<QLabel *>(row(form->ContNewAdditPan, YesNoField)->Editor)->text(),
              QStringLiteral("No"));
    // isHidden asks whether the panel itself was hidden. Testing isVisible instead would also be
    // satisfied by a panel that merely sits on a page not shown.
    for (QWidget *section :
         {form->ContNewPhonesPan, form->ContNewInternetPan, form->ContNewAddressesPan, form->ContNewMembPan})
        EXPECT_TRUE(section->isHidden()) << qPrintable(section->objectName());

    // The rows the full contact used before are hidden, not left over, when a smaller one shows.
    ASSERT_NO_FATAL_FAILURE(showContact(full));
    // Shows that the phone row really existed in between, so the empty section below proves a
    // removal and not a row that never came.
    EXPECT_EQ(tags(form->ContNewPhonesPan), QList<qint32>{Phone});
    ASSERT_NO_FATAL_FAILURE(showContact(id));
    EXPECT_TRUE(form->ContNewPhonesPan->isHidden());
    EXPECT_TRUE(form->NewCardRows(form->ContNewPhonesPan).empty());
}

// Covers three ways to a stored value: leaving a plain or rich editor, changing a value by click
// or choice, and the check list's button with its chooser.
TEST_F(ContactsNewCardTest, EveryEditorStoresItsValue)
{
    const qint64 id = addFullContact();
    ASSERT_NO_FATAL_FAILURE(openCard(id));
    // Takes the place of the chooser behind the check list's button: it answers at once with Go
    // and true, so the click needs no person to finish it.
    form->CheckListChooser = [](const QString &, const QString &, QString &Value) {
        Value = QStringLiteral("Go");
        return true;
    };

    // Plain edits store as they are left.
    auto *phone = qobject_cast<QLineEdit *>(row(form->ContNewPhonesPan, Phone)->Editor);
    // The focus has to be in the editor before its text changes, since it stores on losing the
    // focus. Each setFocus below also ends the edit before it: the street's stores the phone, the
    // mail's the street, the notes' the mail, and leaveCard stores the notes.
    phone->setFocus();
    phone->setText(QStringLiteral("+44 1"));
    auto *street = qobject_cast<QLineEdit *>(row(form->ContNewAddressesPan, AddressPart2)->Editor);
    street->setFocus();
    street->setText(QStringLiteral("1 Difference Lane"));
    // A rich row and the notes store as they are left, too.
    auto *mail = dynamic_cast<TTagEditFrame *>(row(form->ContNewInternetPan, EMail)->Editor);
    mail->RichViewEdit->setFocus();
    // End puts the caret behind the existing text, so the typed x is appended and the stored value
    // can be compared exactly.
    QTest::keyClick(mail->RichViewEdit, Qt::Key_End);
    QTest::keyClicks(mail->RichViewEdit, QStringLiteral("x"));
    form->ContNewNotesTEF->RichViewEdit->setFocus();
    QTest::keyClick(form->ContNewNotesTEF->RichViewEdit, Qt::Key_End);
    QTest::keyClicks(form->ContNewNotesTEF->RichViewEdit, QStringLiteral(" Twice."));
    leaveCard();

    // Clicked and chosen values store at once.
    qobject_cast<QComboBox *>(row(form->ContNewAdditPan, ComboField)->Editor)->setCurrentIndex(2);
    // The box starts out checked, so one click clears it.
    QTest::mouseClick(qobject_cast<QCheckBox *>(row(form->ContNewAdditPan, CheckBoxField)->Editor),
                      Qt::LeftButton);
    QTest::mouseClick(row(form->ContNewAdditPan, YesNoField)->Editor, Qt::LeftButton);
    row(form->ContNewAdditPan, CheckListField)->Button->click();

    // Read back only after all the edits, so a later store that overwrote an earlier value with an
    // old one would show up here too.
    TContact *back = stored(id);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetFieldByID(Phone), QStringLiteral("+44 1"));
    EXPECT_EQ(back->GetFieldByID(AddressPart2), QStringLiteral("1 Difference Lane"));
    EXPECT_EQ(back->GetFieldByID(EMail), QStringLiteral("ada@example.orgx"));
    EXPECT_EQ(TagTextToPlainText(back->NotesHTML()), QStringLiteral("Wrote the first program. Twice."));
    EXPECT_EQ(back->GetFieldByID(ComboField), QStringLiteral("Blue"));
    // A cleared check box is stored as an empty string, unlike the yes/no field below, which
    // stores its second text.
    EXPECT_EQ(back->GetFieldByID(CheckBoxField), QString());
    EXPECT_EQ(back->GetFieldByID(YesNoField), QStringLiteral("No"));
    EXPECT_EQ(back->GetFieldByID(CheckListField), QStringLiteral("Go"));
    EXPECT_EQ(qobject_cast<QLabel *>(row(form->ContNewAdditPan, YesNoField)->Editor)->text(),
              QStringLiteral("No"));
}

// Separates the contact in memory from the one in the database: typing changes the first at once,
// leaving the row changes the second.
TEST_F(ContactsNewCardTest, ATypedDateWaitsForItsRowsStore)
{
    const qint64 id = addFullContact();
    ASSERT_NO_FATAL_FAILURE(openCard(id));
    TNewCardRow *birthday = row(form->ContNewAdditPan, Birthday);
    auto *edit = qobject_cast<QLineEdit *>(birthday->Editor);
    // The text is made by the program's own date conversion, so what is typed has the format the
    // field expects.
    const QString typed = ContactDateToText(DateOf(1816, 1, 2));
    edit->setFocus();
    // Selecting everything makes the first key replace the old date instead of adding to it.
    edit->selectAll();
    QTest::keyClicks(edit, typed);
    EXPECT_EQ(form->FocusedContact()->GetFieldByID(Birthday), typed)
        << "taken into the contact as it is typed";
    EXPECT_EQ(stored(id)->GetFieldByID(Birthday), ContactDateToText(DateOf(1815, 12, 10)))
        << "not stored yet";
    leaveCard();
    EXPECT_EQ(stored(id)->GetFieldByID(Birthday), typed);
}

// The toggle asks whether the value is the first text. Yes becomes No, as the test of all editors
// shows; Maybe is not Yes, so a click turns it into Yes, although the label read No before.
TEST_F(ContactsNewCardTest, AToggledYesNoOfNeitherTextSetsTheFirst)
{
    const qint64 id = addContact({{FirstName, QStringLiteral("Odd")}, {YesNoField, QStringLiteral("Maybe")}});
    ASSERT_NO_FATAL_FAILURE(openCard(id));
    auto *value = qobject_cast<QLabel *>(row(form->ContNewAdditPan, YesNoField)->Editor);
    EXPECT_EQ(value->text(), QStringLiteral("No")) << "a value of neither text shows as the second";
    QTest::mouseClick(value, Qt::LeftButton);
    EXPECT_EQ(stored(id)->GetFieldByID(YesNoField), QStringLiteral("Yes"));
}

TEST_F(ContactsNewCardTest, TheSameContactWithinTwoSecondsKeepsItsCardUnlessTheFindBoxHasTheFocus)
{
    qint64 now = 100000;
    // The card takes its time from this variable, so it passes only when the test moves it and the
    // limit can be hit to the millisecond.
    TContactsForm::CardClock = [&now] { return now; };
    const qint64 id = addFullContact();
    ASSERT_NO_FATAL_FAILURE(openCard(id));
    auto phone = [&] {
        return qobject_cast<QLineEdit *>(row(form->ContNewPhonesPan, Phone)->Editor)->text();
    };
    // The focus is put in the list first, because with the find box focused the card would be
    // rebuilt regardless of its age.
    form->ContactsVT->setFocus();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->ContactsVT->hasFocus(); }));
    // Only the contact in memory changes. The card still showing the old number means it was kept,
    // the new number means it was rebuilt.
    form->FocusedContact()->SetFieldByID(Phone, QStringLiteral("555"));
    // The card was built at 100000, so at 101999 it is 1999 ms old and stays. One more millisecond
    // makes it 2000 ms, which is no longer within the limit, and it is rebuilt.
    now += 1999;
    form->BuildNewCard();
    EXPECT_EQ(phone(), QStringLiteral("+44 20 7946 0000")) << "rebuilt within two seconds";
    now += 1;
    form->BuildNewCard();
    EXPECT_EQ(phone(), QStringLiteral("555"));

    form->FocusedContact()->SetFieldByID(Phone, QStringLiteral("556"));
    form->FindCB->setFocus();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->FindCB->hasFocus(); }));
    // The clock still stands at 102000, the time of the last rebuild, so the focus in the find box
    // is the sole reason for this one.
    form->BuildNewCard();
    EXPECT_EQ(phone(), QStringLiteral("556")) << "typing a search re-marks the card at once";
}

TEST_F(ContactsNewCardTest, AWideBoxSharesTheSectionsBetweenTwoColumns)
{
    const qint64 id = addFullContact();
    ASSERT_NO_FATAL_FAILURE(openCard(id));
    struct TCase
    {
        int Preview;
        bool Two;
    };
    // Wide, narrow and wide again, so the sections are seen moving to the second column, back to
    // the first and out once more.
    for (const TCase c : {TCase{1000, true}, TCase{700, false}, TCase{1000, true}}) {
        form->resize(c.Preview + 400, 700);
        // The window is 400 wider than the preview: 390 go to the left pane and 10 remain for the
        // splitter's handle and the edges. A preview of 1000 thus means a window of 1400.
        form->Splitter1->setSizes({390, c.Preview});
        // The rearrangement can still be pending on RedrawTimer after a resize, so the parents are
        // read only once it has run out.
        ASSERT_TRUE(qrvltest::waitUntil([&] {
            return form->NewCardTwoColumnsShown() == c.Two && !form->RedrawTimer->isActive();
        })) << "preview "
            << c.Preview << ", box " << form->ContNewSB->viewport()->width();
        EXPECT_EQ(form->ContNewNotesPan->parentWidget(), c.Two ? form->ContNewCol2Pan : form->ContNewCol1Pan);
        EXPECT_EQ(form->ContNewNamesPan->parentWidget(), form->ContNewCol1Pan)
            << "the names stay on the left";
    }
}

TEST_F(ContactsNewCardTest, AReadOnlyContactCannotBeChangedOnTheCard)
{
    const qint64 id = addFullContact();
    {
        // The status is stored through a list of its own, before the window opens, so the window
        // loads the contact as already read-only. The block ends the list before that.
        TContactList list(db.get(), false, false, false);
        list.Load(QString::number(id));
        list.Get(0)->SetStatusReadOnly(true);
        list.Get(0)->Store(false);
    }
    ASSERT_NO_FATAL_FAILURE(openCard(id));
    ASSERT_TRUE(form->FocusedContact()->ReadOnly());
    // Text editors become read-only but not disabled, so their text can still be selected; the
    // editors that are clicked or chosen from are disabled below.
    EXPECT_TRUE(qobject_cast<QLineEdit *>(row(form->ContNewPhonesPan, Phone)->Editor)->isReadOnly());
    EXPECT_TRUE(dynamic_cast<TTagEditFrame *>(row(form->ContNewInternetPan, EMail)->Editor)
                    ->RichViewEdit->isReadOnly());
    EXPECT_TRUE(form->ContNewNotesTEF->RichViewEdit->isReadOnly());
    for (qint32 field : {Birthday, ComboField, CheckBoxField, YesNoField})
        EXPECT_FALSE(row(form->ContNewAdditPan, field)->Editor->isEnabled()) << field;
    EXPECT_FALSE(row(form->ContNewAdditPan, CheckListField)->Button->isEnabled());
    // Clicks the disabled label anyway and looks in the database: the value must still be Yes,
    // where a working toggle would have stored No.
    QTest::mouseClick(row(form->ContNewAdditPan, YesNoField)->Editor, Qt::LeftButton);
    EXPECT_EQ(stored(id)->GetFieldByID(YesNoField), QStringLiteral("Yes"));
    EXPECT_TRUE(row(form->ContNewPhonesPan, Phone)->Button->isEnabled())
        << "a read-only number can be dialled";
}

TEST_F(ContactsNewCardTest, SearchWordsAreMarkedInTheCardsEditors)
{
    const qint64 id = addFullContact();
    ASSERT_NO_FATAL_FAILURE(openCard(id));
    // Taken before the search text is set, so a refresh that comes quickly is still counted as a
    // new one.
    const int before = refreshes;
    form->FindCB->setText(QStringLiteral("Ada"));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return refreshes > before && !form->Loading(); }));
    // The search loaded the list anew, so the contact is selected again and its card built with
    // the search words in force.
    ASSERT_NO_FATAL_FAILURE(showContact(id));
    auto *city = qobject_cast<TEdit *>(row(form->ContNewAddressesPan, AddressPart3)->Editor);
    // A plain edit holds the words to mark, while the rich frames below report that the highlight
    // was applied.
    EXPECT_EQ(city->TextToMark(), QStringLiteral("Ada"));
    EXPECT_TRUE(
        dynamic_cast<TTagEditFrame *>(row(form->ContNewNamesPan, FirstName)->Editor)->HighlightApplied());
    EXPECT_TRUE(
        dynamic_cast<TTagEditFrame *>(row(form->ContNewInternetPan, EMail)->Editor)->HighlightApplied());
}

TEST_F(ContactsNewCardTest, AnAddressTextJoinsItsPartsWithCommas)
{
    const qint64 full = addContact({{FirstName, QStringLiteral("Addr")},
                                    {AddressHead, QStringLiteral("Street 1")},
                                    {AddressPart2, QStringLiteral("12345")},
                                    {AddressPart3, QStringLiteral("City")}});
    const qint64 cityOnly =
        addContact({{FirstName, QStringLiteral("Town")}, {AddressPart3, QStringLiteral("City")}});
    ASSERT_NO_FATAL_FAILURE(openCard(full));
    // The parts are joined in field order with bare commas, no spaces.
    EXPECT_EQ(form->GetNewCardAddressText(AddressHead), QStringLiteral("Street 1,12345,City"));
    // The postal code emptied on the card leaves its place between the other two.
    auto *code = qobject_cast<QLineEdit *>(row(form->ContNewAddressesPan, AddressPart2)->Editor);
    code->setFocus();
    code->clear();
    // Read while the edit still has the focus: the text follows what the card shows, before the
    // emptied code is stored.
    EXPECT_EQ(form->GetNewCardAddressText(AddressHead), QStringLiteral("Street 1,,City"));
    leaveCard();
    EXPECT_EQ(stored(full)->GetFieldByID(AddressPart2), QString());

    // Only the city: its row carries the group's name and the map button, and the map gets it alone.
    ASSERT_NO_FATAL_FAILURE(showContact(cityOnly));
    const std::vector<TNewCardRow *> rows = form->NewCardRows(form->ContNewAddressesPan);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_TRUE(rows.front()->Button->isVisible());
    EXPECT_FALSE(rows.front()->Label->text().isEmpty());
    // Parts without a row add neither text nor comma, so this is City and not two commas before
    // it. An emptied row that is still on the card does count, as in the case above.
    EXPECT_EQ(form->GetNewCardAddressText(AddressHead), QStringLiteral("City"));
}

TEST_F(ContactsNewCardTest, AGroupInSplitModeThreeIsShownOnTheClassicCard)
{
    const qint64 member = addFullContact();
    const qint64 group = addGroup(QStringLiteral("Friends"), 1, 0, {QString::number(member)});
    // The member is shown first so that the new-style page is in front, and the later change to
    // the classic page is a real one.
    ASSERT_NO_FATAL_FAILURE(openCard(member));
    form->GroupsVT->setFocus();
    ASSERT_NO_FATAL_FAILURE(chooseGroupRow(groupNode(group)));
    form->UpdatePreview(true);
    ASSERT_TRUE(
        qrvltest::waitUntil([&] { return form->CurrentItem() && form->CurrentItem()->idItem() == group; }));
    EXPECT_EQ(form->ContactEditPC->currentWidget(), form->AllTS);
    EXPECT_TRUE(form->ContNewPnl->isHidden());
}

TEST_F(ContactsNewCardTest, TheHeaderShowsTheTagsAsChips)
{
    const qint64 id = addFullContact();
    {
        TContactList list(db.get(), false, false, false);
        list.Load(QString::number(id));
        list.Get(0)->SetTags(QStringLiteral("mathematics,averyveryverylongtagname"));
        list.Get(0)->Store(false);
    }
    ASSERT_NO_FATAL_FAILURE(openCard(id));
    // Direct children only, because the remove button inside each chip is a button as well and
    // would otherwise be listed among the chips.
    const QList<QAbstractButton *> chips =
        form->TagsPnl->findChildren<QAbstractButton *>(QString(), Qt::FindDirectChildrenOnly);
    QStringList names;
    for (QAbstractButton *chip : chips)
        names << chip->accessibleName();
    EXPECT_TRUE(names.contains(QStringLiteral("mathematics")));
    EXPECT_TRUE(names.contains(QStringLiteral("averyveryverylongtagname")));
    // Each chip takes its remove button along; removing one stores the item without that tag.
    QToolButton *remove = nullptr;
    // If no chip has that name, remove stays null and the assertion below ends the test before the
    // click.
    for (QAbstractButton *chip : chips)
        if (chip->accessibleName() == QStringLiteral("mathematics"))
            remove = chip->findChild<QToolButton *>();
    ASSERT_NE(remove, nullptr);
    remove->click();
    // The comma between the tags goes together with the removed one, leaving the bare remaining
    // name.
    EXPECT_EQ(stored(id)->Tags(), QStringLiteral("averyveryverylongtagname"));
}

TEST_F(ContactsNewCardTest, ReadOnlyContactsGetNoChipButtonsToChangeTheirTags)
{
    const qint64 tagged = addContact({{FirstName, QStringLiteral("Tagged")}});
    const qint64 bare = addContact({{FirstName, QStringLiteral("Bare")}});
    for (const qint64 id : {tagged, bare}) {
        TContactList list(db.get(), false, false, false);
        list.Load(QString::number(id));
        if (id == tagged)
            list.Get(0)->SetTags(QStringLiteral("kept"));
        list.Get(0)->SetStatusReadOnly(true);
        list.Get(0)->Store(false);
    }
    // With a chooser in place, the missing add button cannot be put down to there being nothing
    // for it to call.
    ContactsServices().ChooseTags = [](const QPoint &, QStringList &) { return false; };
    ASSERT_NO_FATAL_FAILURE(openCard(tagged));
    // Searches all levels this time, so a cross inside a chip would raise the count above one.
    const auto buttons = [&] { return form->TagsPnl->findChildren<QAbstractButton *>(); };
    ASSERT_EQ(buttons().size(), 1) << "one chip, without its cross and without the add button";
    EXPECT_EQ(buttons().front()->accessibleName(), QStringLiteral("kept"));
    // Going from the tagged contact to the bare one also shows that the earlier chip does not
    // linger.
    ASSERT_NO_FATAL_FAILURE(showContact(bare));
    EXPECT_TRUE(buttons().isEmpty()) << "a read-only contact without tags shows no strip";
    EXPECT_EQ(form->TagsPnl->width(), 0);
}

TEST_F(ContactsNewCardTest, ThePageButtonsFollowThePagesAndTheAttachmentsSetting)
{
    const qint64 id = addFullContact();
    for (const bool files : {true, false}) {
        // The setting is changed before the old window is destroyed and a new one opened, so each
        // round tests a window created under its own value.
        AttachmentFilesViewModules[ContactsModule] = files;
        form.reset();
        ASSERT_NO_FATAL_FAILURE(openCard(id));
        EXPECT_EQ(form->AttachmTabBtn->isVisible(), files) << "the attachments page is the files list's";
        EXPECT_TRUE(form->MainTabBtn->isChecked());
        EXPECT_EQ(form->MainTabBtn->text(), LangText(6082));
        if (files) {
            form->AttachmTabBtn->click();
            EXPECT_EQ(form->ContactEditPC->currentWidget(), form->AttachmTS);
            EXPECT_TRUE(form->AttachmTabBtn->isChecked());
            EXPECT_FALSE(form->MainTabBtn->isChecked());
            form->MainTabBtn->click();
            EXPECT_EQ(form->ContactEditPC->currentWidget(), form->AllNewTS) << "back to the new-style card";
        }
    }
    // The setting is global and outlives the window, so it is left switched off for whatever runs
    // next.
    AttachmentFilesViewModules[ContactsModule] = false;
}

TEST_F(ContactsNewCardTest, TheQuickAddRowFocusedLeavesThePaneAsItIs)
{
    const qint64 first = addContact({{FirstName, QStringLiteral("First")}});
    const qint64 second = addContact({{FirstName, QStringLiteral("Second")}});
    // Set before the window opens, so that the quick-add row is there from the start.
    Settings::Contacts.QuickAdd = true;
    ASSERT_NO_FATAL_FAILURE(openCard(first));
    ASSERT_TRUE(form->ContactsAddNewVT->isVisible());
    form->ContactsAddNewVT->setFocus();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->ContactsAddNewVT->hasFocus(); }));
    // Selected by hand rather than with showContact, which would wait for a card of the second
    // contact that must not appear. Even a forced UpdatePreview leaves the first one's name
    // standing.
    selectContacts({second});
    form->UpdatePreview(true);
    EXPECT_EQ(richText(row(form->ContNewNamesPan, FirstName)), QStringLiteral("First"));
}

TEST_F(ContactsNewCardTest, AContactOfAnAccountTheWindowDoesNotListShowsItsGroupsAlone)
{
    // Account 7 was never stored: its contacts come from another database's copy or a sync that
    // went away, and still hold their memberships.
    const qint64 id = addContact({{FirstName, QStringLiteral("Stray")}}, 7);
    addGroup(QStringLiteral("Orphans"), 7, 0, {QString::number(id)});
    struct TCase
    {
        int SplitMode;
    };
    for (const TCase c : {TCase{3}, TCase{1}}) {
        // Each round needs a fresh window, as the split mode is given when it is opened.
        form.reset();
        ASSERT_NO_FATAL_FAILURE(open(c.SplitMode));
        // The contact is asked for by its ID, since choosing its account in a window that does not
        // list it is no option.
        form->RefreshContacts(QString::number(id), true);
        ASSERT_TRUE(qrvltest::waitUntil([&] { return !form->Loading() && form->ContactCount() > 0; }));
        selectContacts({id});
        form->UpdatePreview(true);
        ASSERT_TRUE(qrvltest::waitUntil(
            [&] { return form->FocusedContact() && form->FocusedContact()->idItem() == id; }));
        QString membership;
        if (c.SplitMode == 3) {
            ASSERT_EQ(form->NewCardRows(form->ContNewMembPan).size(), 1u);
            membership =
                qobject_cast<QLabel *>(form->NewCardRows(form->ContNewMembPan).front()->Editor)->text();
        } else {
            // Guards the next line, which uses MembershipRow as an index; a negative value is not
            // a row.
            ASSERT_GE(form->AllSG->MembershipRow, 0);
            membership = form->AllSG->Cell(form->AllSG->MembershipRow);
        }
        EXPECT_EQ(membership, QStringLiteral("Orphans")) << "split mode " << c.SplitMode;
    }
}

// Runs each picture test once per look; the parameter is true for dark. The look is applied in
// SetUp, before a test opens its window, so the window is created in the colours it is checked
// for.
class ContactsNewCardScreens : public ContactsNewCardTest, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ContactsNewCardTest::SetUp());
        ApplyProgramLook(GetParam());
        Settings::Options.Theme = GetParam() ? 1 : 0;
    }
    void TearDown() override
    {
        // The base class takes its part down while the look is still in force; the light look
        // returns last, so later tests do not start in the dark one.
        ContactsNewCardTest::TearDown();
        ApplyProgramLook(false);
    }
    // The look is part of the name, so the two runs do not overwrite each other's pictures: group
    // in the dark run gives contacts-new-card-group-dark.
    QString name(const char *Subject) const
    {
        return QStringLiteral("contacts-new-card-") + QLatin1String(Subject) +
               (GetParam() ? "-dark" : "-light");
    }
};

TEST_P(ContactsNewCardScreens, EverySectionInOneAndTwoColumns)
{
    const qint64 id = addFullContact();
    storeFieldHTML(id, Company, QStringLiteral("Analytical Engines"));
    storeFieldHTML(id, WebField, QStringLiteral("https://example.org/ada"));
    addGroup(QStringLiteral("Family"), 1, 0, {QString::number(id)});
    ASSERT_NO_FATAL_FAILURE(openCard(id));
    for (const int preview : {600, 1000}) {
        form->resize(preview + 400, 760);
        form->Splitter1->setSizes({390, preview});
        ASSERT_TRUE(qrvltest::waitUntil([&] {
            // 800 merely separates the two widths used here, 600 for one column and 1000 for two;
            // it is not the width at which the card itself changes.
            return form->NewCardTwoColumnsShown() == (preview > 800) && !form->RedrawTimer->isActive();
        }));
        QApplication::processEvents();
        // Only the preview is measured, so the painted text of the lists beside it cannot hide an
        // empty card. The saved picture shows the whole window.
        const QImage image = form->PreviewPnl->grab().toImage();
        EXPECT_EQ(qrvltest::mostlyDark(image), GetParam());
        EXPECT_GT(qrvltest::inkedPixels(image, image.rect()), 2000) << "the card's rows are painted";
        qrvltest::saveScreenshot(form.get(), name(preview > 800 ? "two-columns" : "one-column"));
    }
}

TEST_P(ContactsNewCardScreens, ClassicAndGroupCards)
{
    const qint64 id = addFullContact();
    const qint64 group = addGroup(QStringLiteral("Family"), 1, 0, {QString::number(id)});
    ASSERT_NO_FATAL_FAILURE(open(1));
    selectContacts({id});
    form->UpdatePreview(true);
    // Waits for a grid with content, not just a visible one, so the picture does not catch it
    // before it is filled.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->AllSG->isVisible() && !form->AllSG->IsEmptyGrid(); }));
    EXPECT_FALSE(form->ContPhotoPan->isHidden()) << "the classic card has its photo panel";
    qrvltest::saveScreenshot(form.get(), name("classic"));
    form->GroupsVT->setFocus();
    ASSERT_NO_FATAL_FAILURE(chooseGroupRow(groupNode(group)));
    form->UpdatePreview(true);
    // The photo panel is checked only after the group has become the current item, since until
    // then it still belongs to the contact's card.
    ASSERT_TRUE(
        qrvltest::waitUntil([&] { return form->CurrentItem() && form->CurrentItem()->idItem() == group; }));
    EXPECT_TRUE(form->ContPhotoPan->isHidden()) << "a group has no photo";
    qrvltest::saveScreenshot(form.get(), name("group"));
}

// Bool() supplies false and true. The function names the runs Light and Dark, which would
// otherwise be told apart by number in the test's output.
INSTANTIATE_TEST_SUITE_P(Look, ContactsNewCardScreens, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool> &Info) {
                             return Info.param ? "Dark" : "Light";
                         });

} // namespace
