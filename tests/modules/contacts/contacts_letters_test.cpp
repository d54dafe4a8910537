// The letters bar of the contacts window on a real database: a click on a letter jumps the list in
// the view's order, the chosen alphabets are kept, and the View command shows the bar.

#include "tests/modules/contacts/contacts_form_fixture.h"

#include "app/core/language.h"
#include "app/widgets/language_form.h"
#include "items/modules/contact_field_ids.h"
#include "modules/contacts/field_grid.h"
#include "ui/common/letters_bar.h"

#include <QAction>
#include <QMenu>
#include <QSplitter>
#include <QTest>
#include <QToolButton>

#include <algorithm>

namespace {

// Drives the letters bar of an open contacts window with real clicks and checks where the list's
// focus lands, how wide the bar stands and what the settings hold. A test fills the database or
// the settings first and then opens the window, because the window takes both in as it opens. The
// helpers then change the sort order or the alphabets and return once the window has caught up.
// Results are read from three places: the focused contact, the splitter's first pane and a fresh
// load from the database.
constexpr int englishID = 0x0409;
// In decimal the two ids are 1033 (4 * 256 + 9) and 1032, the form in which the LettersLangs
// setting lists them.
constexpr int greekID = 0x0408;

class ContactsLettersTest : public ContactsFormTest
{
protected:
    // Makes Greek available to the bar for the length of a test; openTall stops the test when the
    // registration did not work, since the Greek entries would be missing.
    TScopedGreekLanguage greek;

    // Room for every letter of the alphabet, one button each.
    void openTall(int SplitMode = 1)
    {
        // Both checks are fatal, so a caller has to wrap openTall in ASSERT_NO_FATAL_FAILURE or it
        // would go on with no usable form.
        ASSERT_TRUE(greek.Registered);
        ASSERT_NO_FATAL_FAILURE(open(SplitMode));
        form->resize(1200, 1000);
        // The resize reaches the bar through events; they have to run before letterButton looks
        // for visible buttons.
        QApplication::processEvents();
    }
    // Looks a button up by its accessible name and skips hidden ones, so null means that the user
    // cannot see such a button at this moment.
    QToolButton *letterButton(const QString &Name) const
    {
        for (QToolButton *b : form->BtnPan->findChildren<QToolButton *>())
            if (b->accessibleName() == Name && b->isVisible())
                return b;
        return nullptr;
    }
    // A negative field asks for the descending order. The refresh count is read before the refresh
    // starts, so that the wait ends only on a reload begun here, and the loading check keeps
    // callers from reading a half-filled list.
    void sortBy(int Field)
    {
        const int before = refreshes;
        form->ContactView().SetSortField(Field);
        form->RefreshContacts(QString());
        ASSERT_TRUE(qrvltest::waitUntil([&] { return refreshes > before && !form->Loading(); }));
    }
    QString focusedLastName() const
    {
        // Without a focused contact the answer is an empty string, which matches none of the
        // expected names and so fails the comparison without a null access.
        TContact *focused = form->FocusedContact();
        return focused ? focused->GetFieldByID(ContactField::LastName) : QString();
    }
    // Ticks or unticks the language's entry of the bar's language menu.
    void toggleLanguage(const QString &Name)
    {
        // The menu is opened through its button, as a user would do it, and its entries are read
        // once it is on screen.
        QTest::mouseClick(form->BtnPan->LettersLangBtn, Qt::LeftButton);
        ASSERT_TRUE(qrvltest::waitUntil([&] { return form->BtnPan->LettersLangPM->isVisible(); }));
        const QList<QAction *> entries = form->BtnPan->LettersLangPM->actions();
        const auto entry =
            std::find_if(entries.begin(), entries.end(), [&](QAction *a) { return a->text() == Name; });
        ASSERT_NE(entry, entries.end()) << Name.toStdString();
        (*entry)->trigger();
        // Triggering an action from code does not close a popup menu, so it is hidden here; left
        // open it would take the next mouse click.
        form->BtnPan->LettersLangPM->hide();
    }
    // The contact's value as a fresh load from the database finds it.
    QString storedValue(qint64 ID, qint32 Field)
    {
        // A list of its own bypasses the contacts the window holds in memory, so an edit that was
        // not stored yet does not show up here.
        TContactList list(db.get(), false, false, false);
        list.Load(QString::number(ID));
        return list.Count() == 1 ? static_cast<TContact *>(list.Get(0))->GetFieldByID(Field) : QString();
    }
    // Width of the pane that holds the bar, in pixels; 0 means that the bar is closed even if the
    // setting still says it is shown.
    int barShare() const { return form->Splitter3->sizes().value(0); }

    const QString greekName = QString::fromUtf8("Ελληνικά");
};

} // namespace

// No contact begins with L, which makes that the telling case: ascending, the first name at or
// after L is Mohr. Descending, the rows run Ohm, Nagel, Mohr, Kahn, and L still lands on Mohr, not
// on Kahn below it. The digits button sorts before the letters and so lands on Adler.
TEST_F(ContactsLettersTest, ALetterJumpsToTheFirstContactAtOrAfterItInEitherDirection)
{
    for (const char *last : {"Adler", "Berg", "Kahn", "Mohr", "Nagel", "Ohm"})
        addContact({{ContactField::FirstName, QStringLiteral("X")},
                    {ContactField::LastName, QString::fromLatin1(last)}});
    ASSERT_NO_FATAL_FAILURE(openTall());
    struct Case
    {
        int sortField;
        const char *button;
        const char *lands;
    };
    const Case cases[] = {
        {ContactField::LastName, "M", "Mohr"},
        {ContactField::LastName, "L", "Mohr"},
        {ContactField::LastName, "A", "Adler"},
        {ContactField::LastName, "123", "Adler"},
        {ContactField::LastName, "Z", "Ohm"}, // past the end: the last row
        {-2, "M", "Mohr"},
        {-2, "L", "Mohr"},
        {-2, "A", "Adler"},
        {-2, "Z", "Ohm"}, // past the top: the first row
        {-2, "B", "Berg"},
    };
    for (const Case &c : cases) {
        ASSERT_NO_FATAL_FAILURE(sortBy(c.sortField));
        const QStringList order = {"Adler", "Berg", "Kahn", "Mohr", "Nagel", "Ohm"};
        QStringList shown;
        for (TContact *contact : form->ShownContacts())
            shown << contact->GetFieldByID(ContactField::LastName);
        QStringList expected = order;
        if (c.sortField < 0)
            std::reverse(expected.begin(), expected.end());
        // The order is checked before the click, so that a wrong sort is not mistaken for a wrong
        // jump.
        ASSERT_EQ(shown, expected);
        // Start from another row, so that a click that does nothing shows.
        selectContacts({form->ShownContacts()[2]->idItem()});
        QToolButton *button = letterButton(QString::fromLatin1(c.button));
        ASSERT_NE(button, nullptr) << c.button;
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(focusedLastName(), QString::fromLatin1(c.lands)) << c.sortField << " " << c.button;
        // The jump replaces the selection instead of adding to it, and it hands the keyboard back
        // to the list.
        EXPECT_EQ(form->ContactsVT->selectionModel()->selectedRows().size(), 1) << c.button;
        EXPECT_TRUE(form->ContactsVT->hasFocus()) << c.button;
    }
}

TEST_F(ContactsLettersTest, AShortBarJumpsByThePiecesFirstLetterAndKeepsTheCardsValue)
{
    const qint64 adler = addContact({{ContactField::FirstName, QStringLiteral("X")},
                                     {ContactField::LastName, QStringLiteral("Adler")},
                                     {ContactField::MobilePhone, QStringLiteral("111")}});
    for (const char *last : {"Kahn", "Lind", "Mohr"})
        addContact({{ContactField::FirstName, QStringLiteral("X")},
                    {ContactField::LastName, QString::fromLatin1(last)}});
    ASSERT_TRUE(greek.Registered);
    ASSERT_NO_FATAL_FAILURE(open(1));
    ASSERT_NO_FATAL_FAILURE(sortBy(2));
    // Room for 10 buttons: the letters run in pieces, "K-M" among them.
    const int splitter = form->Splitter3->height();
    // Swaps the splitter's present height for 27 + 242 + 5 = 274 pixels and leaves the rest of the
    // window's height as it was.
    form->resize(form->width(), form->height() - splitter + 27 + 22 * 11 + 5);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return letterButton(QStringLiteral("K-M")); }));
    EXPECT_EQ(letterButton(QStringLiteral("M")), nullptr);

    selectContacts({adler});
    // The card has to show Adler before its grid is edited, otherwise the new value would belong
    // to another contact.
    form->UpdatePreview(true);
    TFieldGrid *grid = form->AllSG;
    const int row = grid->RowOfField(ContactField::MobilePhone);
    ASSERT_GE(row, 0);
    grid->setCurrentCell(row, 1);
    // The value is put into the grid without a store, so it reaches the database only if the jump
    // to another contact saves the card on its way.
    grid->SetCell(row, QStringLiteral("222"));
    QTest::mouseClick(letterButton(QStringLiteral("K-M")), Qt::LeftButton);
    // K, M and the L between them all have a contact here, so Kahn proves that the piece jumps by
    // its first letter.
    EXPECT_EQ(focusedLastName(), QStringLiteral("Kahn"));
    EXPECT_EQ(storedValue(adler, 3), QStringLiteral("222")) << "the card's value is kept";
}

TEST_F(ContactsLettersTest, TheNewestFirstOrderOfTheNewCardHasNoLetterJump)
{
    for (const char *last : {"Adler", "Mohr", "Ohm"})
        addContact({{ContactField::FirstName, QStringLiteral("X")},
                    {ContactField::LastName, QString::fromLatin1(last)}});
    ASSERT_NO_FATAL_FAILURE(openTall(3));
    ASSERT_NO_FATAL_FAILURE(sortBy(-93));
    // The top contact is read from the list after sorting, so the test does not depend on which of
    // the three comes first.
    const qint64 first = form->ShownContacts().front()->idItem();
    selectContacts({first});
    QToolButton *m = letterButton(QStringLiteral("M"));
    ASSERT_NE(m, nullptr);
    QTest::mouseClick(m, Qt::LeftButton);
    ASSERT_NE(form->FocusedContact(), nullptr);
    EXPECT_EQ(form->FocusedContact()->idItem(), first);

    // By last name the same click jumps.
    ASSERT_NO_FATAL_FAILURE(sortBy(2));
    QTest::mouseClick(letterButton(QStringLiteral("M")), Qt::LeftButton);
    EXPECT_EQ(focusedLastName(), QStringLiteral("Mohr"));
}

TEST_F(ContactsLettersTest, TheChosenAlphabetsAreKeptAndTheViewCommandReopensAClosedBar)
{
    // Set before the window opens, which reads its alphabets from here.
    Settings::Contacts.LettersLangs = QString::number(greekID);
    ASSERT_NO_FATAL_FAILURE(openTall());
    TLettersBar *bar = form->BtnPan;
    const int column = bar->ColumnWidth();
    EXPECT_EQ(bar->LetterLanguages(), QList<int>{greekID});
    EXPECT_EQ(barShare(), column);
    EXPECT_NE(letterButton(QString::fromUtf8("Ω")), nullptr);
    EXPECT_EQ(letterButton(QStringLiteral("Z")), nullptr) << "English is not chosen";
    EXPECT_TRUE(form->ViewLetters->isChecked());

    ASSERT_NO_FATAL_FAILURE(toggleLanguage(QStringLiteral("English")));
    EXPECT_EQ(bar->LetterLanguages(), (QList<int>{greekID, englishID}));
    EXPECT_EQ(barShare(), 2 * column);
    QToolButton *z = letterButton(QStringLiteral("Z"));
    QToolButton *omega = letterButton(QString::fromUtf8("Ω"));
    // Both pointers are checked before their positions are compared; a missing button ends the
    // test here.
    ASSERT_TRUE(z && omega);
    EXPECT_LT(z->x(), omega->x()) << "the second chosen language stands left of the first";

    // Unticking both leaves a bar no wider than nothing; the command gives it one column again.
    ASSERT_NO_FATAL_FAILURE(toggleLanguage(greekName));
    ASSERT_NO_FATAL_FAILURE(toggleLanguage(QStringLiteral("English")));
    EXPECT_TRUE(bar->LetterLanguages().isEmpty());
    EXPECT_EQ(barShare(), 0);
    EXPECT_FALSE(form->ViewLetters->isChecked());
    // The setting still says shown while the width is 0, so the command has to go by what is
    // visible: it opens the bar and does not switch the setting off.
    form->ViewLetters->trigger();
    EXPECT_TRUE(Settings::Contacts.ShowLetters) << "an opened bar leaves the setting";
    EXPECT_EQ(barShare(), column);
    EXPECT_TRUE(form->ViewLetters->isChecked());

    // An open bar: the command hides it and shows it again at its width.
    form->ViewLetters->trigger();
    EXPECT_FALSE(Settings::Contacts.ShowLetters);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_FALSE(form->ViewLetters->isChecked());
    form->ViewLetters->trigger();
    EXPECT_TRUE(Settings::Contacts.ShowLetters);
    EXPECT_TRUE(bar->isVisible());
    // The splitter spreads its panes anew when the bar is shown again, and its sizes are right
    // once those events have run.
    QApplication::processEvents();
    EXPECT_EQ(barShare(), column);

    // This time English is ticked before Greek, the reverse of the start, so the stored text
    // 1033,1032 shows that the order of choosing is kept.
    ASSERT_NO_FATAL_FAILURE(toggleLanguage(QStringLiteral("English")));
    ASSERT_NO_FATAL_FAILURE(toggleLanguage(greekName));
    // The setting is written back when the window goes, whatever it held meanwhile.
    Settings::Contacts.LettersLangs = QStringLiteral("0");
    // Destroying the window writes the setting; the 0 put there just before rules out that an
    // earlier value is what gets compared.
    form.reset();
    EXPECT_EQ(Settings::Contacts.LettersLangs, QStringLiteral("1033,1032"));

    // A hidden bar stays hidden in the next window.
    Settings::Contacts.ShowLetters = false;
    ASSERT_NO_FATAL_FAILURE(openTall());
    EXPECT_FALSE(form->BtnPan->isVisible());
    EXPECT_FALSE(form->ViewLetters->isChecked());
    // The alphabets are read even though the bar is hidden, so showing it later brings back the
    // same choice.
    EXPECT_EQ(form->BtnPan->LetterLanguages(), (QList<int>{englishID, greekID}));
}

// English.lng gives its id as "0409", which the language table reads as 0x0409: the first window's
// default setting names that id and finds English's letters by it.
TEST_F(ContactsLettersTest, TheFirstWindowShowsEnglishLettersByTheFilesOwnId)
{
    // Goes back to the default settings, since the test is about what a first start finds there.
    ResetSettings();
    ASSERT_EQ(Settings::Contacts.LettersLangs, QString::number(englishID));
    ASSERT_NO_FATAL_FAILURE(openTall());
    EXPECT_EQ(form->BtnPan->LetterLanguages(), QList<int>{englishID});
    QStringList letters;
    for (QToolButton *b : form->BtnPan->findChildren<QToolButton *>())
        if (Tag(b) == englishID)
            letters << b->text();
    EXPECT_EQ(letters.join(QString()), QStringLiteral("abcdefghijklmnopqrstuvwxyz"));
    // Dragging the bar shut and open again brings English back, by the same id.
    form->BtnPan->MovedToWidth(0);
    ASSERT_NO_FATAL_FAILURE(toggleLanguage(QStringLiteral("English")));
    // One toggle empties the choice, so the drag to 0 had left English ticked; had it been
    // unticked, the toggle would have ticked it again.
    EXPECT_TRUE(form->BtnPan->LetterLanguages().isEmpty());
    form->BtnPan->MovedToWidth(form->BtnPan->ColumnWidth());
    EXPECT_EQ(form->BtnPan->LetterLanguages(), QList<int>{englishID});
}

TEST_F(ContactsLettersTest, EveryControlOfTheBarHasAName)
{
    Settings::Contacts.LettersLangs = QStringLiteral("1033,1032");
    ASSERT_NO_FATAL_FAILURE(openTall());
    EXPECT_EQ(form->BtnPan->accessibleName(), QStringLiteral("Letters bar"));
    EXPECT_EQ(form->ViewLetters->text(), QStringLiteral("Letters bar"));
    const QList<QToolButton *> buttons = form->BtnPan->findChildren<QToolButton *>();
    // 26 English and 24 Greek letters and the two extra buttons make 52.
    EXPECT_EQ(buttons.size(), 26 + 24 + 2) << "both alphabets, the digits and the language button";
    for (const QToolButton *b : buttons)
        EXPECT_FALSE(b->accessibleName().isEmpty()) << b->text().toStdString();
    EXPECT_EQ(form->BtnPan->LettersLangBtn->accessibleName(), QStringLiteral("Alphabets"));
}
