// The contact editor's personal page on a real database: which rows the sections hold and show,
// the controls of each field kind, and the values between the page, the grid and the contact.

#include "contacts_form_fixture.h"
#include "tests/common/screenshot.h"

#include "modules/contacts/contact_edit_dialog.h"
#include "modules/contacts/core/contact_editor_rules.h"
#include "modules/contacts/dialogs/field_frame.h"
#include "modules/contacts/field_grid.h"

#include "app/core/language.h"
#include "app/widgets/link_opening.h"
#include "items/modules/contact_fields.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <functional>

namespace {

// The ids lie above 10000 because ChoiceRowsShowAndStoreTheirValues picks the columns it hides
// with idField() > 10000. A choice field with a lower id would be missed by that loop and keep its
// own visibility.
enum : qint32 {
    cpYesNo = 10001,
    cpCheckBox = 10002,
    cpCombo = 10003,
};

// One custom field for addFields to create. Values is the choice list and stays empty for text and
// check box fields. For a yes/no field the order matters: with {Yes, No} the first entry is stored
// as "1" and the second as "0".
struct cpFieldDef
{
    qint32 ID;
    QString Name;
    TFieldType Type;
    QStringList Values;
};

} // namespace

class ContactEditPersonalTest : public ContactsFormTest
{
protected:
    // The editor goes before the base class tears down, since its FDB is a raw pointer to the
    // fixture's database. The link handler is cleared because a test may have installed one that
    // captures its own local variables by reference, and those are gone by now.
    void TearDown() override
    {
        editor.reset();
        SetOpenLinkTargetHandler(nullptr);
        ContactsFormTest::TearDown();
    }
    // Writes the definitions to the database, so it has to run before openEditor for the editor to
    // find them. A failed ASSERT leaves just this helper, before Store, which is why the tests
    // wrap the call in ASSERT_NO_FATAL_FAILURE.
    void addFields(const std::vector<cpFieldDef> &Defs)
    {
        TContactFieldList fields(db.get(), false);
        for (const cpFieldDef &def : Defs) {
            const int index = fields.AddField(def.Name, def.ID);
            ASSERT_GE(index, 0);
            fields.Get(index)->SetFieldType(def.Type);
            fields.Get(index)->SetValues(def.Values);
        }
        fields.Store(false);
    }
    // Adds one field of each choice kind. The position in each list matters to the tests: "No" is
    // stored as "0", and index 2 of Colour is Blue.
    void addChoiceFields()
    {
        addFields(
            {{cpYesNo, QStringLiteral("Newsletter"), ftYesNo, {QStringLiteral("Yes"), QStringLiteral("No")}},
             {cpCheckBox, QStringLiteral("VIP"), ftCheckBox, {}},
             {cpCombo,
              QStringLiteral("Colour"),
              ftComboBox,
              {QStringLiteral("Red"), QStringLiteral("Green"), QStringLiteral("Blue")}}});
    }
    // The editor's layout as stored: Change may hide, show and move columns before it is written.
    void changeLayout(const std::function<void(TFieldList &Columns)> &Change)
    {
        // Change works on the loaded columns by reference and Store runs after it returns, so
        // columns it leaves alone keep their stored settings. Tests call this before openEditor,
        // because the layout is read from the database.
        TContactView view(db.get(), false, false);
        view.Load(1);
        Change(view.Fields());
        view.Store();
    }
    // Opens the editor on a stored contact, or on a new one when ID is 0. A test that opens a
    // second editor resets the first beforehand; otherwise make_unique would build the new dialog
    // while the old one still exists.
    void openEditor(qint64 ID)
    {
        editor = std::make_unique<TContEditDialog>();
        // The database and the contact id are set before show(), and the wait below then holds the
        // test until the seven sections exist. Indexing FSections earlier could run past its end.
        editor->FDB = db.get();
        editor->FidContact = ID;
        editor->resize(1100, 760);
        editor->show();
        ASSERT_TRUE(
            qrvltest::waitUntil([&] { return editor->isVisible() && editor->FSections.size() == 7; }));
    }
    TFFField *row(qint32 ID) const { return editor->FindFieldRow(ID); }
    // Gives null both when the field has no row and when its control is of another type, so one
    // null check in a test covers both cases.
    template <class T> T *control(qint32 ID) const
    {
        TFFField *r = row(ID);
        return r ? qobject_cast<T *>(r->Control) : nullptr;
    }
    // A row is on the page: shown and laid out in its section.
    static bool laidOut(const TFFField *Row)
    {
        // isHidden() reads the row widget's own state, not whether it can be seen on screen, so a
        // hidden parent does not change the answer. A null Row counts as not laid out, so a test
        // that expects false should first check that the row exists.
        return Row && Row->Shown && Row->Row && !Row->Row->isHidden();
    }

    std::unique_ptr<TContEditDialog> editor;
};

TEST_F(ContactEditPersonalTest, ANewContactShowsTheRowsWhoseColumnsAreVisible)
{
    // Half of the rows of the left column hidden, all of the other fields.
    std::map<qint32, bool> visible;
    changeLayout([&](TFieldList &Columns) {
        TContactFieldList fields(db.get(), false);
        // Columns without a contact field are skipped and get no entry in the map. The others are
        // sorted into sections by PersonalSectionOf.
        for (int i = 0; i < Columns.Count(); ++i) {
            TField *column = Columns.Get(i);
            const TContactField *field = fields.FindField(column->idField());
            if (!field)
                continue;
            const auto section =
                Contacts::PersonalSectionOf(field->idField(), int(field->FieldType()), field->ShowAtBottom());
            // Odd ids stay visible and even ids are hidden, except in the other fields, where
            // every column is hidden: id 7 in the phone section would show, id 8 would not.
            column->SetVisible(section != Contacts::psOther && column->idField() % 2 == 1);
            visible[column->idField()] = column->Visible();
        }
    });
    ASSERT_NO_FATAL_FAILURE(openEditor(0));

    // Titles by section index, as language text ids. The 0 stands for a section without a title
    // and is never passed to LangText.
    const int titles[7] = {0, 620, 621, 622, 623, 220, 226};
    int shown = 0, hidden = 0;
    for (int s = 0; s < 7; ++s) {
        TFieldFrame *section = editor->FSections[size_t(s)];
        EXPECT_EQ(section->objectName(), QStringLiteral("FieldFrame%1").arg(s));
        EXPECT_EQ(section->Title(), titles[s] ? LangText(titles[s]) : QString());
        EXPECT_EQ(bool(section->OnAddField), s < 5) << s;
        // The sections after the addresses do not follow column visibility row by row: the other
        // fields show their first row even when its column is hidden. They are checked separately
        // after the loop.
        if (s > Contacts::psAddresses)
            continue;
        for (int i = 0; i < section->FieldCount(); ++i) {
            const TFFField *r = section->Fields(i);
            // A row with a parent is a part of an address group. It shows along with its head, so
            // it is not compared with a column here.
            if (r->ParentID != 0)
                continue;
            // This check comes before visible[r->ID], which would otherwise insert a false entry
            // for an unknown id and let a hidden row pass.
            ASSERT_TRUE(visible.count(r->ID)) << "every row has its column: " << r->ID;
            EXPECT_EQ(r->Shown, visible[r->ID]) << r->ID;
            EXPECT_EQ(laidOut(r), visible[r->ID]) << r->ID;
            ++(r->Shown ? shown : hidden);
        }
    }
    // Both counts must be well above zero; with no rows, or with rows of one kind, the comparisons
    // in the loop would prove little.
    EXPECT_GT(shown, 2);
    EXPECT_GT(hidden, 2);

    // None of the other fields' columns is visible: the first of them shows anyway, alone.
    TFieldFrame *other = editor->FSections[Contacts::psOther];
    // With a single row, a visible count of 1 would not show that the remaining rows stay hidden.
    ASSERT_GT(other->FieldCount(), 1);
    EXPECT_TRUE(laidOut(other->Fields(0)));
    EXPECT_EQ(other->VisibleCount(), 1);
    // The membership and notes rows.
    EXPECT_EQ(editor->FSections[Contacts::psGroups]->Fields(0)->Control, editor->MembershPan);
    EXPECT_EQ(editor->FSections[Contacts::psNotes]->Fields(0)->Control, editor->NotesPan);
    EXPECT_TRUE(editor->PhotoPan->isAncestorOf(editor->FSections[Contacts::psNames]));
}

TEST_F(ContactEditPersonalTest, TheMiddleNameFollowsTheLastNameWhereverTheLayoutListsIt)
{
    ASSERT_NO_FATAL_FAILURE(
        addFields({{ContactField::MiddleName, QStringLiteral("Middle name"), ftText, {}}}));
    // The middle name gets index -10 and the others their loop position plus one, so it sorts in
    // front of them: position 0 becomes 1, position 5 becomes 6.
    changeLayout([](TFieldList &Columns) {
        for (int i = 0; i < Columns.Count(); ++i)
            Columns.Get(i)->SetIndex(Columns.Get(i)->idField() == ContactField::MiddleName ? -10 : i + 1);
    });
    {
        // Reads the layout back to prove that the stored order really puts the middle name before
        // the first name. Without this, the position checked below could simply be the layout's
        // own order.
        TContactView check(db.get(), false, false);
        check.Load(1);
        ASSERT_GE(check.Fields().IndexOfField(ContactField::MiddleName), 0);
        ASSERT_LT(check.Fields().IndexOfField(ContactField::MiddleName),
                  check.Fields().IndexOfField(ContactField::FirstName))
            << "the layout lists the field before the names";
    }
    ASSERT_NO_FATAL_FAILURE(openEditor(0));
    TFieldFrame *names = editor->FSections[Contacts::psNames];
    const int last = names->IndexOfField(ContactField::LastName);
    ASSERT_GE(last, 0);
    EXPECT_EQ(names->IndexOfField(ContactField::MiddleName), last + 1);
    EXPECT_LT(names->IndexOfField(ContactField::FirstName), last);
}

TEST_F(ContactEditPersonalTest, ChoiceRowsShowAndStoreTheirValues)
{
    ASSERT_NO_FATAL_FAILURE(addChoiceFields());
    // Every column of the other fields hidden: the choice rows show regardless.
    changeLayout([](TFieldList &Columns) {
        for (int i = 0; i < Columns.Count(); ++i)
            if (Columns.Get(i)->idField() > 10000)
                Columns.Get(i)->SetVisible(false);
    });
    // Each choice field starts from an awkward value: the yes/no field has none, the check box
    // holds text that is no regular value, and "Purple" is missing from the colour list.
    const qint64 id = addContact({{ContactField::FirstName, QStringLiteral("Ada")},
                                  {cpCheckBox, QStringLiteral("anything")},
                                  {cpCombo, QStringLiteral("Purple")}});
    ASSERT_NO_FATAL_FAILURE(openEditor(id));

    auto *yesNo = control<QLabel>(cpYesNo);
    auto *box = control<QCheckBox>(cpCheckBox);
    auto *combo = control<QComboBox>(cpCombo);
    ASSERT_TRUE(yesNo && box && combo);
    for (qint32 field : {cpYesNo, cpCheckBox, cpCombo})
        EXPECT_TRUE(laidOut(row(field))) << field;
    // A missing value reads as "No", any non-empty text such as "anything" ticks the box, and a
    // colour outside the list selects nothing instead of being added as a fourth entry.
    EXPECT_EQ(yesNo->text(), QStringLiteral("No"));
    EXPECT_TRUE(box->isChecked());
    EXPECT_EQ(combo->currentIndex(), -1);
    EXPECT_EQ(combo->count(), 3);

    // Copying normalises what was loaded. The missing yes/no value becomes "0", which GetFieldByID
    // reads back as "No"; "anything" becomes the first part of language text 27; and "Purple" is
    // replaced by an empty value.
    editor->CopyRowsToContact();
    TContact *contact = editor->Contact();
    const TContactFieldList &fields = contact->Fields();
    EXPECT_EQ(contact->StoredValue(fields.IndexOfField(cpYesNo, false)), QStringLiteral("0"));
    EXPECT_EQ(contact->GetFieldByID(cpYesNo), QStringLiteral("No"));
    EXPECT_EQ(contact->StoredValue(fields.IndexOfField(cpCheckBox, false)), LangTextPart(27, 0));
    EXPECT_EQ(contact->StoredValue(fields.IndexOfField(cpCombo, false)), QString());

    // A click switches the yes/no row, into the contact and the grid at once.
    QTest::mouseClick(yesNo, Qt::LeftButton);
    EXPECT_EQ(yesNo->text(), QStringLiteral("Yes"));
    EXPECT_EQ(contact->StoredValue(fields.IndexOfField(cpYesNo, false)), QStringLiteral("1"));
    // The grid cell holds the display text, while the contact holds the digit.
    EXPECT_EQ(editor->PersonalSG->Cell(editor->PersonalSG->RowOfField(cpYesNo)), QStringLiteral("Yes"));
    // The grid's list follows the page's.
    combo->setCurrentIndex(2);
    auto *gridCombo =
        qobject_cast<QComboBox *>(editor->PersonalSG->RowControl(editor->PersonalSG->RowOfField(cpCombo)));
    ASSERT_NE(gridCombo, nullptr);
    EXPECT_EQ(gridCombo->currentIndex(), 2);
}

TEST_F(ContactEditPersonalTest, APhoneBoxShowsItsDialButtonWhileItHoldsText)
{
    changeLayout([](TFieldList &Columns) {
        if (TField *column = Columns.FindField(ContactField::MobilePhone))
            column->SetVisible(true);
    });
    ASSERT_NO_FATAL_FAILURE(openEditor(0));
    auto *edit = control<QLineEdit>(ContactField::MobilePhone);
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(laidOut(row(ContactField::MobilePhone)));
    edit->setFocus();
    // Looks the button up afresh on each call, since it need not exist until the box first holds
    // text.
    const auto button = [edit] { return edit->findChild<QToolButton *>(QStringLiteral("DialBtn")); };
    EXPECT_TRUE(!button() || button()->isHidden()) << "no dial button for an empty box";

    QTest::keyClick(edit, Qt::Key_5);
    ASSERT_NE(button(), nullptr);
    EXPECT_TRUE(button()->isVisible());
    EXPECT_LE(button()->geometry().right(), edit->width()) << "the button sits inside the box";
    // Together with the first key this makes "555 01". The grid cell follows the typing without a
    // call to CopyRowsToContact.
    QTest::keyClicks(edit, QStringLiteral("55 01"));
    EXPECT_EQ(editor->PersonalSG->Cell(editor->PersonalSG->RowOfField(ContactField::MobilePhone)),
              QStringLiteral("555 01"));

    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    // Emptying the box hides the button but does not delete it, so it can still be found here.
    EXPECT_TRUE(button()->isHidden());
    EXPECT_EQ(editor->PersonalSG->Cell(editor->PersonalSG->RowOfField(ContactField::MobilePhone)), QString());
}

TEST_F(ContactEditPersonalTest, AnAddressGroupShowsItsMapButtonWhileAnyPartHoldsText)
{
    changeLayout([](TFieldList &Columns) {
        if (TField *column = Columns.FindField(ContactField::HomeAddress))
            column->SetVisible(true);
    });
    ASSERT_NO_FATAL_FAILURE(openEditor(0));
    // The head row carries the map button for the whole group; the state is one of its parts and
    // points to it through ParentID.
    TFFField *head = row(ContactField::HomeAddress);
    TFFField *part = row(ContactField::HomeState);
    ASSERT_TRUE(laidOut(head));
    ASSERT_TRUE(laidOut(part));
    EXPECT_EQ(part->ParentID, ContactField::HomeAddress);
    auto *headEdit = qobject_cast<QLineEdit *>(head->Control);
    auto *partEdit = qobject_cast<QLineEdit *>(part->Control);
    ASSERT_TRUE(headEdit && partEdit);
    EXPECT_FALSE(partEdit->placeholderText().isEmpty()) << "a part shows its label";
    const auto button = [headEdit] { return headEdit->findChild<QToolButton *>(QStringLiteral("MapBtn")); };
    ASSERT_NE(button(), nullptr) << "laying the head out gave it its button";
    // Unlike the dial button, the map button exists from the start and is merely hidden while the
    // group is empty.
    EXPECT_TRUE(button()->isHidden());

    partEdit->setFocus();
    QTest::keyClicks(partEdit, QStringLiteral("Lyon"));
    EXPECT_TRUE(button()->isVisible());
    // The grid keeps an address as a small grid of lines inside the head's row, so text typed into
    // a part arrives there and not in a row of its own.
    const TAddressGrid *lines =
        editor->PersonalSG->AddressGrid(editor->PersonalSG->RowOfField(ContactField::HomeAddress));
    ASSERT_NE(lines, nullptr);
    EXPECT_TRUE(lines->Lines().contains(QStringLiteral("Lyon"))) << lines->Lines().join(u'|').toStdString();

    QStringList opened;
    // Set before the click, so the address is collected in the list instead of being opened.
    SetOpenLinkTargetHandler([&](const QString &Url) { opened << Url; });
    QTest::mouseClick(button(), Qt::LeftButton);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened[0].contains(QStringLiteral("Lyon"))) << opened[0].toStdString();

    // Blanks alone are no address.
    partEdit->selectAll();
    // The blanks replace the selected "Lyon". The box is then not empty, yet the button hides.
    QTest::keyClicks(partEdit, QStringLiteral("   "));
    EXPECT_TRUE(button()->isHidden());
}

TEST_F(ContactEditPersonalTest, APartOfAHiddenAddressSetFromTheGridShowsItsGroup)
{
    changeLayout([](TFieldList &Columns) {
        if (TField *column = Columns.FindField(ContactField::HomeAddress))
            column->SetVisible(false);
    });
    ASSERT_NO_FATAL_FAILURE(openEditor(0));
    // laidOut is also false for a missing row, so this makes sure the row exists and is really
    // hidden.
    ASSERT_NE(row(ContactField::HomeAddress), nullptr);
    ASSERT_FALSE(laidOut(row(ContactField::HomeAddress)));
    ASSERT_FALSE(laidOut(row(ContactField::HomeCity)));

    TContactField *part = editor->Contacts()->Fields().FindField(ContactField::HomeCity);
    ASSERT_NE(part, nullptr);
    // The grid holds the line it hands to the page.
    TAddressGrid *lines =
        editor->PersonalSG->AddressGrid(editor->PersonalSG->RowOfField(ContactField::HomeAddress));
    ASSERT_NE(lines, nullptr);
    int line = 0;
    // Lines are matched by pointer, so the field must come from the editor's own field list; one
    // loaded separately from the database would match no line. Without a match, line ends at
    // LineCount, which the next check catches.
    while (line < lines->LineCount() && lines->LineField(line) != part)
        ++line;
    ASSERT_LT(line, lines->LineCount());
    lines->item(line, 0)->setText(QStringLiteral("Rue de la Paix 1"));
    // Setting one part is enough to bring up the head as well, with its map button, although the
    // column is hidden.
    editor->SetPersonalFieldValue(part, QStringLiteral("Rue de la Paix 1"));
    EXPECT_TRUE(laidOut(row(ContactField::HomeAddress)));
    EXPECT_TRUE(laidOut(row(ContactField::HomeCity)));
    EXPECT_EQ(control<QLineEdit>(ContactField::HomeCity)->text(), QStringLiteral("Rue de la Paix 1"));
    const auto *button =
        control<QLineEdit>(ContactField::HomeAddress)->findChild<QToolButton *>(QStringLiteral("MapBtn"));
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->isHidden());

    editor->CopyRowsToContact();
    EXPECT_EQ(editor->Contact()->GetFieldByID(ContactField::HomeCity), QStringLiteral("Rue de la Paix 1"));
}

TEST_F(ContactEditPersonalTest, ASectionTakesNoMoreThanFortyRows)
{
    // Makes 45 fields, five more than a section takes, with ids 20000, 20010 up to 20440 and names
    // "Extra 00" to "Extra 44".
    std::vector<cpFieldDef> defs;
    for (int i = 0; i < 45; ++i)
        defs.push_back(
            {20000 + i * 10, QStringLiteral("Extra %1").arg(i, 2, 10, QLatin1Char('0')), ftText, {}});
    ASSERT_NO_FATAL_FAILURE(addFields(defs));
    ASSERT_NO_FATAL_FAILURE(openEditor(0));
    TFieldFrame *other = editor->FSections[Contacts::psOther];
    EXPECT_EQ(other->FieldCount(), Contacts::PersonalSectionMaxRows);

    TContactField *late = nullptr;
    // Looks for the first field left without a row instead of assuming it is the 41st, because
    // other fields may take up places in the same section.
    for (const cpFieldDef &def : defs)
        if (!row(def.ID)) {
            late = editor->Contacts()->Fields().FindField(def.ID);
            break;
        }
    ASSERT_NE(late, nullptr) << "some field found the section full";
    // A full section refuses the row with null. Setting a value for such a field then creates no
    // row either, and the text does not reach the contact.
    EXPECT_EQ(editor->AddFieldRow(late, true), nullptr);
    editor->SetPersonalFieldValue(late, QStringLiteral("kept out"));
    EXPECT_EQ(row(late->idField()), nullptr);
    EXPECT_EQ(other->FieldCount(), Contacts::PersonalSectionMaxRows);
    editor->CopyRowsToContact();
    EXPECT_EQ(editor->Contact()->GetFieldByID(late->idField()), QString());
}

TEST_F(ContactEditPersonalTest, CollapsedSectionsStayCollapsedInTheNextEditor)
{
    ASSERT_NO_FATAL_FAILURE(openEditor(0));
    EXPECT_FALSE(editor->FSections[Contacts::psInternet]->Collapsed());
    QTest::mouseClick(editor->FSections[Contacts::psInternet]->CollBTN, Qt::LeftButton);
    ASSERT_TRUE(editor->FSections[Contacts::psInternet]->Collapsed());
    // The first editor is destroyed before the next one opens, so the collapsed state cannot come
    // from a dialog that is still alive.
    editor.reset();

    ASSERT_NO_FATAL_FAILURE(openEditor(0));
    EXPECT_TRUE(editor->FSections[Contacts::psInternet]->Collapsed());
    EXPECT_TRUE(editor->FSections[Contacts::psInternet]->ContentPNL->isHidden());
    EXPECT_FALSE(editor->FSections[Contacts::psPhones]->Collapsed());
    // Expands the section again, so the third editor shows that this state is remembered too, not
    // just the collapsed one.
    QTest::mouseClick(editor->FSections[Contacts::psInternet]->CollBTN, Qt::LeftButton);
    editor.reset();

    ASSERT_NO_FATAL_FAILURE(openEditor(0));
    EXPECT_FALSE(editor->FSections[Contacts::psInternet]->Collapsed());
}

TEST_F(ContactEditPersonalTest, ScreenshotsOfANewAndAFilledContact)
{
    ASSERT_NO_FATAL_FAILURE(addChoiceFields());
    ASSERT_NO_FATAL_FAILURE(openEditor(0));
    // Lets pending layout and paint events run, so the picture shows the finished page.
    QApplication::processEvents();
    qrvltest::saveScreenshot(editor.get(), QStringLiteral("contact_editor_personal_new"));
    editor.reset();

    // Only parts of the home address are filled, not HomeAddress itself; the check below still
    // expects the head row to be laid out.
    const qint64 id = addContact({{ContactField::FirstName, QStringLiteral("Ada")},
                                  {ContactField::LastName, QStringLiteral("Lovelace")},
                                  {ContactField::MobilePhone, QStringLiteral("+44 20 7946 0000")},
                                  {ContactField::EMail, QStringLiteral("ada@example.org")},
                                  {ContactField::HomeCity, QStringLiteral("12 Analytical Row")},
                                  {ContactField::HomeState, QStringLiteral("London")},
                                  {cpYesNo, QStringLiteral("Yes")},
                                  {cpCombo, QStringLiteral("Green")}});
    ASSERT_NO_FATAL_FAILURE(openEditor(id));
    ASSERT_TRUE(laidOut(row(ContactField::MobilePhone)));
    ASSERT_TRUE(laidOut(row(ContactField::HomeAddress)));
    QApplication::processEvents();
    qrvltest::saveScreenshot(editor.get(), QStringLiteral("contact_editor_personal_filled"));
}
