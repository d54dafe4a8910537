/*
 * Checks the calendar properties box on two levels: first its rules for colours, status entries
 * and reminders as plain functions, then the whole modal box on a database. A dialog test hands
 * onNextModal a script before ShowCalendarProperties blocks; the script works the open box, copies
 * what it sees into locals of the test and closes the box. The expectations run after that call
 * has returned. Where something should be stored, it is read back through a second list, so the
 * values come from the database and not from the object just edited.
 */
#include "ui/common/calendar_dialog.h"
#include "ui/common/calendar_logic.h"

#include "app/core/language.h"
#include "items/core/accounts.h"
#include "items/core/sync_profiles.h"
#include "items/modules/calendar_list.h"
#include "items/modules/item_containers.h"
#include "items/modules/todo_lists.h"
#include "modal_helper.h"
#include "tests/common/screenshot.h"
#include "tests/items/fresh_database.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QPushButton>
#include <QTest>

namespace {

using qrvltest::onNextModal;

// Must not be one of the palette colours: the tests need it to take the custom place in the last
// cell.
constexpr TColor Outside = 0x123456;

TEST(CalendarLogic, ColourCellsOnOpening)
{
    struct Case
    {
        const char *name;
        TColor colour;
        int focused;
        TColor custom;
        int highlighted; // -1: none
    };
    // A palette colour focuses and highlights its own cell. Any other colour takes over cell 15.
    // Having no colour still puts the focus on cell 0, so that the keys have a start, but
    // highlights nothing: -1 equals no cell number in the loop below.
    const Case cases[] = {
        {"a palette colour", CalendarPalette[2], 2, CalendarColorNone, 2},
        {"the last palette colour", CalendarPalette[15], 15, CalendarColorNone, 15},
        {"a colour outside the palette", Outside, 15, Outside, 15},
        {"no colour", CalendarColorNone, 0, CalendarColorNone, -1},
    };
    for (const Case &c : cases) {
        const TColorCells cells = ColorCellsFor(c.colour);
        EXPECT_EQ(cells.Focused, c.focused) << c.name;
        EXPECT_EQ(cells.Custom, c.custom) << c.name;
        // Goes through all the cells, so a second highlighted cell would fail as well as a missing
        // one.
        for (int cell = 0; cell < CalendarPaletteSize; ++cell)
            EXPECT_EQ(CellHighlighted(cells, cell), cell == c.highlighted) << c.name << " cell " << cell;
        if (c.custom != CalendarColorNone)
            EXPECT_EQ(CellColor(cells, 15), c.custom) << c.name;
    }
}

TEST(CalendarLogic, CustomColourWithAPaletteColourGivesTheLastCellBack)
{
    // Cell 15 starts out holding the custom colour. Picking palette cell 4 must clear Custom, or
    // the last palette colour would stay covered and out of reach.
    TColorCells cells = ColorCellsFor(Outside);
    ApplyPickedColor(cells, CalendarPalette[4]);
    EXPECT_EQ(cells.Custom, CalendarColorNone);
    EXPECT_EQ(CellColor(cells, 15), CalendarPalette[15]);
    EXPECT_TRUE(CellHighlighted(cells, 4));
    EXPECT_FALSE(CellHighlighted(cells, 15));

    // From a palette colour back to a custom one: the last cell is taken over again and
    // highlighted.
    ApplyPickedColor(cells, 0x010203);
    EXPECT_EQ(cells.Custom, TColor(0x010203));
    EXPECT_TRUE(CellHighlighted(cells, 15));
    // The palette as stored: red in the low byte (first cell is RGB 9AC0E6).
    EXPECT_EQ(CalendarPalette[0], TColor(0xE6C09A));
}

TEST(CalendarLogic, StatusEntriesAndLocking)
{
    const QStringList lines = {"Public", "Private", "Custom"};
    struct Case
    {
        qint64 lastCustom;
        bool itemCustom, multiUser, networkReadOnly;
        QStringList entries;
    };
    // The custom entry appears when a custom access was used before or the item itself has one; a
    // last custom value of 0 counts as none, just like -1, while 6 brings the entry in. Several
    // users add the extra entry at the end, unless the network database is read-only.
    const Case cases[] = {
        {-1, false, false, false, {"Public", "Private"}},
        {0, false, false, false, {"Public", "Private"}},
        {6, false, false, false, {"Public", "Private", "Custom"}},
        {-1, true, false, false, {"Public", "Private", "Custom"}},
        {-1, false, true, false, {"Public", "Private", "Extra"}},
        {-1, false, true, true, {"Public", "Private"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(StatusEntries(lines, c.lastCustom, c.itemCustom, c.multiUser, c.networkReadOnly, "Extra"),
                  c.entries)
            << c.lastCustom << c.itemCustom << c.multiUser << c.networkReadOnly;

    struct Lock
    {
        bool ticked, multiUser, networkReadOnly, locked;
    };
    // The tick locks the fields for a single user but not with several users. A read-only network
    // database locks them even without the tick.
    for (const Lock &l : {Lock{true, false, false, true}, Lock{true, true, false, false},
                          Lock{false, false, false, false}, Lock{false, true, true, true}})
        EXPECT_EQ(CalendarFieldsLocked(l.ticked, l.multiUser, l.networkReadOnly), l.locked)
            << l.ticked << l.multiUser << l.networkReadOnly;
    // Finds an entry by its text and gives its index, here 1, or -1 when the lead has no entry
    // yet.
    EXPECT_EQ(ExistingReminderEntry({"None", "15 minutes", "More..."}, "15 minutes"), 1);
    EXPECT_EQ(ExistingReminderEntry({"None", "15 minutes", "More..."}, "1 hour 30 minutes"), -1);
}

// The hooks put back after each test.
class CalendarDialogStore : public FreshDatabaseTest
{
protected:
    void SetUp() override
    {
        FreshDatabaseTest::SetUp();
        // A copy of the hooks, which are shared by the whole program. Without putting it back in
        // TearDown, an AskLead set by one test would still answer in the tests that run after it.
        m_hooks = CalendarDialogHooks();
    }
    void TearDown() override
    {
        CalendarDialogHooks() = m_hooks;
        FreshDatabaseTest::TearDown();
    }
    TCalendar *loadCalendar(TCalendarList &list, qint32 id)
    {
        list.Load(QString::number(id));
        // Null unless the id brought exactly one calendar, so callers assert on the result before
        // using it.
        return list.Count() == 1 ? list.Get(0) : nullptr;
    }
    void clickCell(TCalendarDialog *d, int cell)
    {
        // A real mouse click in the middle of the cell, so the choice goes through the widget's
        // own event handling instead of setting Cells directly.
        QTest::mouseClick(d->ColorsLV, Qt::LeftButton, {}, d->ColorsLV->CellRect(cell).center());
    }
    TCalendarDialogHooks m_hooks;
};

TEST_F(CalendarDialogStore, NewCalendarWithCustomReminderIsStored)
{
    // Stands in for the box that asks for a lead time. The lead is a fraction of a day: 90 / 1440
    // = 0.0625, which must be stored as 90 minutes at the end. Returning true means the user
    // accepted it.
    CalendarDialogHooks().AskLead = [](QWidget *, double &lead) {
        lead = 90.0 / 1440;
        return true;
    };
    TCalendarList list(fresh.get());
    TCalendar *calendar = list.AddNew();
    bool accountsHidden = false, reminderShown = false;
    int entriesBefore = 0, entriesAfter = 0, chosenIndex = -1;
    QString caption, chosenText, lastText;
    onNextModal<TCalendarDialog>([&](TCalendarDialog *d) {
        caption = d->windowTitle();
        accountsHidden = d->AccountsCB->isHidden() && d->Label3->isHidden();
        reminderShown = !d->DefReminderCB->isHidden();
        d->NameEd->setText(QStringLiteral("Garden"));
        clickCell(d, 5);
        entriesBefore = d->DefReminderCB->count();
        // The last entry is the one that asks for a lead of one's own. Setting the index from code
        // does not emit the combo box's activated signal, so the handler is called directly in the
        // next line.
        d->DefReminderCB->setCurrentIndex(entriesBefore - 1);
        d->DefReminderCBClick();
        entriesAfter = d->DefReminderCB->count();
        chosenIndex = d->DefReminderCB->currentIndex();
        chosenText = d->DefReminderCB->currentText();
        lastText = d->DefReminderCB->itemText(entriesAfter - 1);
        qrvltest::saveScreenshot(d, QStringLiteral("calendar_properties_calendar"));
        d->OKBtn->click();
    });
    ASSERT_TRUE(ShowCalendarProperties(nullptr, calendar));
    EXPECT_EQ(caption, LangText(3951));
    EXPECT_TRUE(accountsHidden) << "a database with one account hides the account row";
    EXPECT_TRUE(reminderShown);
    EXPECT_EQ(entriesAfter, entriesBefore + 1);
    // With 5 entries before, there are 6 after: the new one stands at index 4 and the entry that
    // asks moves to 5.
    EXPECT_EQ(chosenIndex, entriesAfter - 2) << "inserted before the last entry and selected";
    EXPECT_FALSE(chosenText.isEmpty());
    EXPECT_EQ(lastText, LangText(1437));

    TCalendarList again(fresh.get());
    TCalendar *stored = loadCalendar(again, calendar->idCalendar());
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->Name(), QStringLiteral("Garden"));
    EXPECT_EQ(TColor(stored->Color()), CalendarPalette[5]);
    EXPECT_EQ(stored->ReminderMinutesBefore(), 90);
}

TEST_F(CalendarDialogStore, EnterOnTheColoursKeepsTheBoxOpenAndCancelledLeadMeansNoReminder)
{
    // False stands for a user who cancels the question about the lead time.
    CalendarDialogHooks().AskLead = [](QWidget *, double &) { return false; };
    TCalendarList list(fresh.get());
    TCalendar *calendar = list.AddNew();
    calendar->SetName(QStringLiteral("Work"));
    // A colour outside the palette, so the box has to open with the last cell focused and
    // highlighted; the key presses below count from there.
    calendar->SetColor(qint32(Outside));
    // Starts with a reminder, so that the -1 read back at the end can only come from the cancelled
    // question.
    calendar->SetReminderMinutesBefore(15);
    calendar->Store(false);
    bool openAfterEnter = false;
    int focusedAtStart = -1, reminderIndex = -1;
    TColor chosenAfterEnter = 0;
    bool highlightedLast = false;
    QString caption;
    onNextModal<TCalendarDialog>([&](TCalendarDialog *d) {
        caption = d->windowTitle();
        focusedAtStart = d->ColorsLV->Cells.Focused;
        highlightedLast = CellHighlighted(d->ColorsLV->Cells, 15);
        d->DefReminderCB->setCurrentIndex(d->DefReminderCB->count() - 1);
        d->DefReminderCBClick();
        reminderIndex = d->DefReminderCB->currentIndex();
        d->ColorsLV->setFocus();
        // From cell 15, fifteen steps left lead to cell 0 and one step right to cell 1. Return
        // then chooses that cell, which is why CalendarPalette[1] is expected both in the box and
        // in the database.
        for (int i = 0; i < 15; ++i)
            QTest::keyClick(d->ColorsLV, Qt::Key_Left);
        QTest::keyClick(d->ColorsLV, Qt::Key_Right);
        QTest::keyClick(d->ColorsLV, Qt::Key_Return);
        // Return on the colours must not act as the OK button. Both are checked here: the box is
        // still visible and has no result yet.
        openAfterEnter = d->isVisible() && d->result() == 0;
        chosenAfterEnter = d->ColorsLV->Cells.Chosen;
        d->NameEd->setFocus();
        // In the name field, by contrast, Return accepts the box; ShowCalendarProperties gives
        // true without a click on OK.
        QTest::keyClick(d->NameEd, Qt::Key_Return);
    });
    ASSERT_TRUE(ShowCalendarProperties(nullptr, calendar));
    // A calendar that is already stored has another caption than the new one in the test above.
    EXPECT_EQ(caption, LangText(184));
    EXPECT_EQ(focusedAtStart, 15);
    EXPECT_TRUE(highlightedLast);
    EXPECT_EQ(reminderIndex, 0) << "a cancelled custom lead chooses no reminder";
    EXPECT_TRUE(openAfterEnter);
    EXPECT_EQ(chosenAfterEnter, CalendarPalette[1]);

    TCalendarList again(fresh.get());
    TCalendar *stored = loadCalendar(again, calendar->idCalendar());
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(TColor(stored->Color()), CalendarPalette[1]);
    // Entry 0 of the reminder box is stored as -1, not as a lead of zero minutes.
    EXPECT_EQ(stored->ReminderMinutesBefore(), -1);
}

TEST_F(CalendarDialogStore, NoteTreeWithTwoAccountsAndReadOnlyLock)
{
    TAccountList accounts(fresh.get(), itNote);
    accounts.Load();
    TAccount *second = accounts.AddNew();
    // A second account next to the local one makes the box show its account row, which stays
    // hidden in the test with a single account.
    second->SetidAccount(LocalAccountID + 1);
    second->SetName(QStringLiteral("Club"));
    accounts.Store(false);
    // Read after the accounts are stored, because this id is looked up in the box and compared
    // with the stored tree.
    const qint32 club = second->idAccount();
    ASSERT_NE(club, 0);

    TNoteTreeInfoList trees(fresh.get());
    TTreeInfo *tree = trees.AddNew();
    QString caption;
    int statusEntries = 0;
    bool reminderHidden = false, accountsShown = false, lockedName = false, lockedColours = false;
    onNextModal<TCalendarDialog>([&](TCalendarDialog *d) {
        caption = d->windowTitle();
        reminderHidden =
            d->DefReminderCB->isHidden() && d->Label4->isHidden() && d->DontShowRemCB->isHidden();
        accountsShown = !d->AccountsCB->isHidden();
        statusEntries = d->StatusCB->count();
        d->NameEd->setText(QStringLiteral("Recipes"));
        // Finds the row by the account id kept as its data, so the order of the accounts in the
        // box does not matter.
        d->AccountsCB->setCurrentIndex(d->AccountsCB->findData(club));
        QTest::mouseClick(d->ColorsLV, Qt::LeftButton, {}, d->ColorsLV->CellRect(9).center());
        qrvltest::saveScreenshot(d, QStringLiteral("calendar_properties_note_tree"));
        // The tick must lock the box at once, before anything is stored: the name turns read-only,
        // while the colours and the status are disabled.
        d->ReadOnlyCB->setChecked(true);
        lockedName = d->NameEd->isReadOnly();
        lockedColours = !d->ColorsLV->isEnabled() && !d->StatusCB->isEnabled();
        // Unticked again before OK, so the lock is only looked at and the name, colour and account
        // set above are stored as usual.
        d->ReadOnlyCB->setChecked(false);
        d->OKBtn->click();
    });
    ASSERT_TRUE(ShowCalendarProperties(nullptr, tree));
    EXPECT_EQ(caption, LangText(3955));
    EXPECT_TRUE(reminderHidden);
    EXPECT_TRUE(accountsShown);
    EXPECT_EQ(statusEntries, 2) << "public and private; custom only after a custom access was given";
    EXPECT_TRUE(lockedName);
    EXPECT_TRUE(lockedColours);

    TNoteTreeInfoList again(fresh.get());
    again.Load(QString::number(tree->idTree()));
    ASSERT_EQ(again.Count(), 1);
    // Name, colour and account must all have survived the locking and unlocking in between.
    EXPECT_EQ(again.Items(0)->Name(), QStringLiteral("Recipes"));
    EXPECT_EQ(TColor(again.Items(0)->Color()), CalendarPalette[9]);
    EXPECT_EQ(again.Items(0)->idAccount(), club);
}

TEST_F(CalendarDialogStore, RefusedStoreKeepsTheBoxOpen)
{
    // A container list of a kind without stored rows refuses every write.
    TTreeInfoList trees(fresh.get(), itNote);
    TTreeInfo *tree = trees.AddNew();
    QString error;
    bool openAfterError = false;
    onNextModal<TCalendarDialog>([&](TCalendarDialog *d) {
        // Set up before OK is clicked, because the message box opens inside that click and blocks
        // there until it is closed.
        onNextModal<QMessageBox>([&, d](QMessageBox *box) {
            error = box->text();
            box->accept();
            // Runs only after the message box has closed and the event loop is reached again, so
            // it sees what the refused store did to the dialog. The pointer d is captured by value
            // since the script that received it may have returned by then. The reject() ends the
            // box, which otherwise would keep ShowCalendarProperties waiting.
            QTimer::singleShot(0, d, [&, d] {
                openAfterError = d->isVisible();
                d->reject();
            });
        });
        d->NameEd->setText(QStringLiteral("Lost?"));
        d->OKBtn->click();
    });
    // False because the box was left by reject(); the refused store itself must not close it.
    EXPECT_FALSE(ShowCalendarProperties(nullptr, tree));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(openAfterError);
}

TEST_F(CalendarDialogStore, RenamedSubscriptionRenamesItsProfile)
{
    TCalendarList list(fresh.get());
    TCalendar *feed = list.AddNew();
    feed->SetName(QStringLiteral("Holidays"));
    feed->SetCalendarType(ctSubscription);
    // Stored before the profile is made, because the calendar's id goes into the profile's
    // parameters.
    feed->Store(false);
    TThreadParamList profiles(fresh.get());
    TThreadParam *p = profiles.AddNew();
    p->SetSyncType(stiCalFeed);
    p->SetName(QStringLiteral("Holidays"));
    p->SetURL(QStringLiteral("https://feeds.example.org/holidays"));
    // The parameter ties the profile to the calendar: for id 7 the text is "idCalendar=7". The
    // profile also starts with the calendar's name, so the change of name can be seen on it.
    p->Params().SetText(QStringLiteral("idCalendar=%1").arg(feed->idCalendar()));
    p->Store(false);

    onNextModal<TCalendarDialog>([&](TCalendarDialog *d) {
        d->NameEd->setText(QStringLiteral("Public holidays"));
        d->OKBtn->click();
    });
    ASSERT_TRUE(ShowCalendarProperties(nullptr, feed));
    TThreadParamList again(fresh.get());
    again.LoadAll();
    // Still one profile: the old one was renamed, not joined by a second.
    ASSERT_EQ(again.Count(), 1);
    EXPECT_EQ(again.Get(0)->Name(), QStringLiteral("Public holidays"));
}

TEST_F(CalendarDialogStore, NewToDoListIsStoredWithoutReminderFields)
{
    TToDoListInfoList lists(fresh.get());
    TTreeInfo *list = lists.AddNew();
    QString caption;
    bool reminderHidden = false;
    onNextModal<TCalendarDialog>([&](TCalendarDialog *d) {
        caption = d->windowTitle();
        // A to-do list uses the same box as a calendar, but the reminder fields must be hidden, as
        // for a note tree.
        reminderHidden = d->DefReminderCB->isHidden() && d->DontShowRemCB->isHidden();
        d->NameEd->setText(QStringLiteral("Errands"));
        clickCell(d, 3);
        qrvltest::saveScreenshot(d, QStringLiteral("calendar_properties_todo_list"));
        d->OKBtn->click();
    });
    ASSERT_TRUE(ShowCalendarProperties(nullptr, list));
    EXPECT_EQ(caption, LangText(3955));
    EXPECT_TRUE(reminderHidden);

    TToDoListInfoList again(fresh.get());
    // Loads by id through a new list, so a name or colour that only reached the edited object
    // would be noticed.
    again.Load(QString::number(list->idTree()));
    ASSERT_EQ(again.Count(), 1);
    EXPECT_EQ(again.Items(0)->Name(), QStringLiteral("Errands"));
    EXPECT_EQ(TColor(again.Items(0)->Color()), CalendarPalette[3]);
}

} // namespace
