// The calendar window's module commands on a real database: the privacy toggle, a new to-do's
// dates from the selected cells, the selection by ids, the accounts' order, properties, the side-bar
// pane taking the commands, and iCalendar files dropped on the views and the search bar.

#include "tests/modules/calendar/calendar_window_fixture.h"

#include "tests/common/wait_until.h"
#include "tests/ui/common/modal_helper.h"

#include "app/core/datetime.h"
#include "controls/planner/base_planner.h"
#include "controls/planner/day_planner.h"
#include "controls/planner/month_planner.h"
#include "items/core/accounts.h"
#include "items/core/item_rows_by_id.h"
#include "items/modules/default_calendars.h"
#include "modules/calendar/editor/calendar_services.h"
#include "app/widgets/tree_model.h"
#include "modules/calendar/tasks_table_view.h"
#include "ui/common/properties_dialog.h"
#include "ui/common/search_edit.h"

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QMenu>
#include <QTemporaryDir>
#include <QVBoxLayout>

namespace calendartest {
namespace {

// A side-bar pane as the main window would show it: a to-do list and the pane's own commands.
class ModuleTestPane : public TSyncForm
{
public:
    // Builds the pane that the tests put behind the SideBarPane service. Each action gets an
    // object name, by which action() finds it, and adds that name to Triggered when it fires, so
    // Triggered shows which commands arrived and in what order.
    ModuleTestPane()
    {
        auto *layout = new QVBoxLayout(this);
        List = new QListWidget(this);
        List->addItem(QStringLiteral("to-do"));
        layout->addWidget(List);
        for (const char *name : {"AccessToggle", "AdjustDates"}) {
            auto *action = new QAction(this);
            action->setObjectName(QLatin1String(name));
            // Checkable, so a test can give the pane a state that differs from the calendar's own.
            // Only triggered is connected: setChecked() changes the state without adding to
            // Triggered, while trigger() does add an entry.
            action->setCheckable(true);
            // The lambda keeps the bare pointer, which stays valid after the loop because it
            // points to a string literal.
            connect(action, &QAction::triggered, this, [this, name] { Triggered << QLatin1String(name); });
            addAction(action);
        }
    }
    // A fixed, non-empty selection whatever the argument, so commands that depend on the pane's
    // selection have something to work on.
    QString GetSelection(bool) override { return QStringLiteral("9"); }
    // Null for a name the constructor did not create; the caller uses the result unchecked.
    QAction *action(const char *Name) const { return findChild<QAction *>(QLatin1String(Name)); }
    QListWidget *List;
    QStringList Triggered;
};

// The service hooks are global state shared by all tests, so this fixture empties three of them
// before and after each test. A test installs just the hooks it needs, and an empty hook stands
// for a service that is not there.
class ModuleCommandsTest : public CalendarWindowTest
{
protected:
    void SetUp() override
    {
        CalendarWindowTest::SetUp();
        CalendarServices().ShowNewToDoEditor = nullptr;
        CalendarServices().ImportiCalendarFile = nullptr;
        CalendarServices().SideBarPane = nullptr;
    }
    void TearDown() override
    {
        // The hooks may hold references to locals of the test body, which are already gone here.
        // They are emptied before the base class tears down, so nothing it does can call into
        // them.
        CalendarServices().ShowNewToDoEditor = nullptr;
        CalendarServices().ImportiCalendarFile = nullptr;
        CalendarServices().SideBarPane = nullptr;
        CalendarWindowTest::TearDown();
    }

    // Opens the window on D in the given view and waits for it to settle before the focus is set.
    // The window is made active first, because a widget gets the real keyboard focus only inside
    // the active window. In table mode the focus is left as it is.
    void openFocused(TDateTime D, int Mode)
    {
        open(D);
        form->SwitchViewMode(Mode);
        waitIdle();
        QApplication::setActiveWindow(form.get());
        if (Mode != TTasksForm::vmTable)
            form->ActivePlanner()->setFocus();
    }
    // Reads the selection from the active planner, in the planner's own order, so it suits the
    // planner views; the table is checked through SelectedItemCount() and GetSelection().
    QList<qint64> selectedIDs() const
    {
        QList<qint64> ids;
        for (int i = 0; i < form->ActivePlanner()->SelectedCount(); ++i)
            ids << form->PlanItemEvent(form->ActivePlanner()->GetSelectedItems(i))->idItem();
        return ids;
    }

    // A file in the test's folder with Text as its content.
    QString writeFile(const QString &Name, const QByteArray &Text)
    {
        const QString path = folder.filePath(Name);
        QFile file(path);
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value. The file is closed, and so flushed, when the function returns, before a
        // caller uses the path.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Text);
        return path;
    }
    // The import service records what it was asked.
    void recordImports()
    {
        // Captures the fixture, so it must not outlive the test; TearDown empties the hook. It
        // returns true for success without reading the file, and a second import would show up as
        // a second entry.
        CalendarServices().ImportiCalendarFile = [this](TDB &DB, const QString &File, qint64 Calendar) {
            imports << std::make_pair(File, Calendar);
            EXPECT_EQ(&DB, db.get());
            return true;
        };
    }

    QTemporaryDir folder;
    QList<std::pair<QString, qint64>> imports;
};

const QByteArray modIcsText = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\nBEGIN:VEVENT\r\n"
                              "UID:drop-1@test\r\nDTSTART:20310514T100000\r\nDTEND:20310514T110000\r\n"
                              "SUMMARY:Dropped\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";

TEST_F(ModuleCommandsTest, PrivacyToggleMakesTheSelectionPrivateThenPublic)
{
    const qint64 a = storeEvent(QStringLiteral("A"), mayDay(13, 9), mayDay(13, 10));
    const qint64 b = storeEvent(QStringLiteral("B"), mayDay(14, 9), mayDay(14, 10));
    const qint64 locked = storeEvent(QStringLiteral("Locked"), mayDay(15, 9), mayDay(15, 10));
    // Made read-only before the window opens, so the status is already there when the form loads
    // its events.
    editEvent(locked, nullptr, [](TTask &t) { t.SetStatusReadOnly(true); });
    openFocused(mayDay(13), TTasksForm::vmWeek);

    // A fatal failure inside select() leaves just that function; the wrapper ends the test too,
    // instead of letting it go on with a wrong selection.
    ASSERT_NO_FATAL_FAILURE(select({a, b}));
    // Refreshes the action's enabled and checked state from the selection. This must come before
    // trigger(), which does nothing on a disabled action.
    form->AccessToggleUpdate();
    EXPECT_TRUE(form->AccessToggle->isEnabled());
    EXPECT_FALSE(form->AccessToggle->isChecked());
    form->AccessToggle->trigger();
    EXPECT_EQ(ReadItemStatus(*db, a), isPrivate);
    EXPECT_EQ(ReadItemStatus(*db, b), isPrivate);
    // The database is already changed here, but the form still has to reload. The current item can
    // be null meanwhile, hence the check, and the next AccessToggleUpdate() needs the new status.
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        TBaseTask *current = form->CurrentItem();
        return current && current->Status() == isPrivate;
    })) << "the reload shows the new status";

    ASSERT_NO_FATAL_FAILURE(select({a, b}));
    form->AccessToggleUpdate();
    EXPECT_TRUE(form->AccessToggle->isChecked()) << "a private current item";
    form->AccessToggle->trigger();
    EXPECT_EQ(ReadItemStatus(*db, a), isPublic);
    EXPECT_EQ(ReadItemStatus(*db, b), isPublic);

    // A read-only event: the toggle is off and changes nothing.
    waitIdle();
    ASSERT_NO_FATAL_FAILURE(select({locked}));
    form->AccessToggleUpdate();
    EXPECT_FALSE(form->AccessToggle->isEnabled());
    // Called directly, because trigger() on the disabled action would stop in Qt and never reach
    // the command's own check.
    form->AccessToggleExecute();
    EXPECT_EQ(ReadItemStatus(*db, locked), isPublic);
}

TEST_F(ModuleCommandsTest, PrivacyToggleSetsTheUnchangedOccurrencesOfTheSeries)
{
    const QList<qint64> series = weeklySeries(QStringLiteral("Weekly"), mayDay(13, 8), 3);
    openFocused(mayDay(13), TTasksForm::vmWeek);
    ASSERT_NO_FATAL_FAILURE(select({series[0]}));
    // Only the first occurrence is selected, yet all three must change. The count is taken before
    // the command so that rows it loads for the others can be seen to go again.
    const int before = form->Tasks().Count();
    form->AccessToggleUpdate();
    form->AccessToggle->trigger();
    for (qint64 id : series)
        EXPECT_EQ(ReadItemStatus(*db, id), isPrivate) << id;
    EXPECT_EQ(form->Tasks().Count(), before) << "rows loaded for the command leave the list";
}

TEST_F(ModuleCommandsTest, NewToDoTakesTheSelectedCells)
{
    QList<std::pair<TDateTime, TDateTime>> opened;
    openFocused(mayDay(14), TTasksForm::vmMonth);
    EXPECT_FALSE(form->AddToDoMI->isEnabled()) << "no to-do editor";
    CalendarServices().ShowNewToDoEditor = [&](TUndoStack *Undo, TDateTime Start, TDateTime Due) {
        EXPECT_EQ(Undo, CalendarUndoStack);
        opened << std::make_pair(Start, Due);
    };
    form->UpdateCommandStates();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->AddToDoMI->isEnabled(); }));

    // Two whole days of the month view: due at the start of the second.
    TSPCellRect cells = form->MonthViewMP->Selection();
    // Widens the selection to two neighbouring columns of a seven-column week without leaving the
    // row: from column 2 it becomes 2 to 3, from the last column 5 to 6.
    if (cells.Left < 6)
        cells.Right = cells.Left + 1;
    else
        cells.Left = cells.Right - 1;
    form->MonthViewMP->SetSelection(cells);
    const TDateTime first = form->MonthViewMP->SelectionStart();
    ASSERT_GT(first, 0);
    ASSERT_NEAR(first, std::floor(first), 1e-9);
    // The end of the selection is exclusive, so two whole days end at first + 2. The to-do is
    // nevertheless due at first + 1, the start of the second day.
    ASSERT_NEAR(form->MonthViewMP->SelectionEnd(), first + 2, 1e-9);
    form->AddToDoMI->trigger();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_NEAR(opened[0].first, first, 1e-9);
    EXPECT_NEAR(opened[0].second, first + 1, 1e-9);

    // 10:00 to 11:00 in the day view stays exactly that.
    form->SwitchViewMode(TTasksForm::vmDay);
    waitIdle();
    // A TDateTime counts days, so 10.0 / 24 is ten o'clock and 1.0 / 24 one hour.
    const TDateTime ten = std::floor(form->DayViewDP->SelectionStart()) + 10.0 / 24;
    int top = -1, bottom = -1;
    // Finds the rows by their times, since the row height in minutes is not fixed here; 24 * 12
    // rows cover a day even at five minutes each. With half-hour rows from midnight, top is 20
    // (10:00 to 10:30) and bottom 21 (10:30 to 11:00). With hourly rows both are 10.
    for (int r = 0; r < 24 * 12 && bottom < 0; ++r) {
        form->DayViewDP->SetSelection({0, r, 0, r});
        if (std::abs(form->DayViewDP->SelectionStart() - ten) < 1e-6)
            top = r;
        if (top >= 0 && std::abs(form->DayViewDP->SelectionEnd() - (ten + 1.0 / 24)) < 1e-6)
            bottom = r;
    }
    ASSERT_GE(top, 0);
    ASSERT_GE(bottom, top);
    form->DayViewDP->SetSelection({0, top, 0, bottom});
    form->AddToDoMI->trigger();
    ASSERT_EQ(opened.size(), 2);
    EXPECT_NEAR(opened[1].first, ten, 1e-6);
    EXPECT_NEAR(opened[1].second, ten + 1.0 / 24, 1e-6);

    // The table: an hour from now.
    form->SwitchViewMode(TTasksForm::vmTable);
    waitIdle();
    const TDateTime now = qrvl::QDateTimeToDateTime(QDateTime::currentDateTime());
    form->AddToDoMI->trigger();
    ASSERT_EQ(opened.size(), 3);
    // The clock runs on between reading now and the command, so the start may be up to a minute
    // off; the length of one hour is checked closely.
    EXPECT_NEAR(opened[2].first, now, 1.0 / 1440);
    EXPECT_NEAR(opened[2].second - opened[2].first, 1.0 / 24, 1e-6);
}

TEST_F(ModuleCommandsTest, SelectItemsByIDsSelectsOnlyWhatIsShown)
{
    const qint64 a = storeEvent(QStringLiteral("A"), mayDay(13, 9), mayDay(13, 10));
    const qint64 b = storeEvent(QStringLiteral("B"), mayDay(14, 9), mayDay(14, 10));
    const qint64 far = storeEvent(QStringLiteral("Far"), mayDay(28, 9), mayDay(28, 10));
    openFocused(mayDay(13), TTasksForm::vmWeek);
    // The later checks mean something only if this event is outside the week shown.
    ASSERT_EQ(planItemOf(far), nullptr);
    ASSERT_NO_FATAL_FAILURE(select({a}));

    // None of them shown: the selection stays.
    form->SelectItemsByIDs(QString::number(far) + QStringLiteral(",999999"));
    EXPECT_EQ(selectedIDs(), QList<qint64>{a});
    // One of them shown: exactly the shown ones.
    form->SelectItemsByIDs(QStringLiteral("%1,%2").arg(far).arg(b));
    EXPECT_EQ(selectedIDs(), QList<qint64>{b});

    form->SwitchViewMode(TTasksForm::vmTable);
    waitIdle();
    form->SelectItemsByIDs(QStringLiteral("%1,%2").arg(a).arg(b));
    EXPECT_EQ(form->SelectedItemCount(), 2);
    EXPECT_EQ(form->GetSelection(false).split(u',').size(), 2);
}

TEST_F(ModuleCommandsTest, AccountOrderIsStored)
{
    EnsureAccount(*db, 5, QStringLiteral("Work"));
    makeCalendar(QStringLiteral("Office"), 5);
    openFocused(mayDay(13), TTasksForm::vmWeek);
    form->LoadCalendarsTree();
    TTreeNode *root = form->CalendarsModel->root();
    TTreeNode *work = nullptr;
    for (int r = 0; r < root->childCount(); ++r)
        if (const TAccount *account = form->NodeAccount(root->child(r)); account && account->idAccount() == 5)
            work = root->child(r);
    ASSERT_NE(work, nullptr);
    // If the account were already first, the move would prove nothing.
    ASSERT_NE(work, root->child(0)) << "the local account comes first";
    ASSERT_TRUE(form->CalendarsModel->moveNode(work, root->child(0), TAttachMode::InsertBefore));

    form->StoreAccountOrder();
    // Read through a second connection, so the order must come from the database and not from what
    // the form holds in memory.
    auto other = otherConnection();
    TAccountList reloaded(other.get(), itTask);
    reloaded.Load();
    ASSERT_GE(reloaded.Count(), 2);
    EXPECT_EQ(reloaded.Get(0)->idAccount(), 5);
}

TEST_F(ModuleCommandsTest, PropertiesOfTheCurrentEvent)
{
    const qint64 a = storeEvent(QStringLiteral("A"), mayDay(13, 9), mayDay(13, 10));
    openFocused(mayDay(13), TTasksForm::vmWeek);
    ASSERT_NO_FATAL_FAILURE(select({}));
    // Emitted by hand to update the menu's items without opening the menu, which would wait for
    // the user.
    emit form->TaskPM->aboutToShow();
    EXPECT_FALSE(form->PropMI->isEnabled());
    ASSERT_NO_FATAL_FAILURE(select({a}));
    emit form->TaskPM->aboutToShow();
    ASSERT_TRUE(form->PropMI->isEnabled());
    int shown = 0;
    // Set up before the trigger, because the modal dialog holds up trigger() until it is closed.
    // The handler rejects it and shown counts it.
    qrvltest::onNextModal<TPropertiesDialog>([](TPropertiesDialog *d) { d->reject(); }, &shown);
    form->PropMI->trigger();
    EXPECT_EQ(shown, 1);
}

TEST_F(ModuleCommandsTest, SideBarPaneTakesTheCommandsWhileItsListIsFocused)
{
    const qint64 a = storeEvent(QStringLiteral("A"), mayDay(13, 9), mayDay(13, 10));
    openFocused(mayDay(13), TTasksForm::vmWeek);
    ModuleTestPane pane;
    pane.show();
    CalendarServices().SideBarPane = [&pane]() -> TSyncForm * { return &pane; };
    ASSERT_NO_FATAL_FAILURE(select({a}));
    EXPECT_FALSE(form->ToDoPaneFocused()) << "the planner has the focus";

    QApplication::setActiveWindow(&pane);
    pane.List->setFocus();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->ToDoPaneFocused(); }));
    // The selected event is public, so a checked toggle on the form can come only from the pane.
    pane.action("AccessToggle")->setChecked(true);
    form->AccessToggleUpdate();
    EXPECT_TRUE(form->AccessToggle->isChecked()) << "the pane's state";
    form->AccessToggleExecute();
    form->AdjustDatesExecute();
    EXPECT_EQ(pane.Triggered, (QStringList{QStringLiteral("AccessToggle"), QStringLiteral("AdjustDates")}));
    EXPECT_EQ(ReadItemStatus(*db, a), isPublic) << "the calendar's event stays";

    // The convert submenu follows the pane's selection and the modules it converts into.
    form->ActionsSMIPopup();
    EXPECT_TRUE(form->ConvertToASMI->menuAction()->isVisible());
    EXPECT_TRUE(form->ConvertToASMI->menuAction()->isEnabled());
    // The hook refers to the local pane, which is destroyed at the end of this body and before
    // TearDown runs.
    CalendarServices().SideBarPane = nullptr;
}

TEST_F(ModuleCommandsTest, AnICalendarFileDroppedOnTheViewOrTheSearchBarIsImported)
{
    const QString ics = writeFile(QStringLiteral("party.ics"), modIcsText);
    const QString capitals = writeFile(QStringLiteral("PARTY2.ICS"), modIcsText);
    const QString other = writeFile(QStringLiteral("other.ics"), modIcsText);
    const QString text = writeFile(QStringLiteral("notes.txt"), "just text");
    openFocused(mayDay(13), TTasksForm::vmWeek);
    const qint64 calendar = form->CalendarForNewItem();

    // Without an import the drag is refused.
    EXPECT_FALSE(dropFilesFromOutside(form->DayViewDP, {ics}));
    recordImports();

    const struct
    {
        const char *Name;
        QStringList Files;
        bool Taken;
    } cases[] = {
        {"one file", {ics}, true},
        {"capitals", {capitals}, true},
        {"two files", {ics, other}, false},
        {"a text file", {text}, false},
    };
    for (const auto &c : cases) {
        imports.clear();
        // The drop's result tells only whether it was taken; the import itself may come later from
        // the event loop, so it is waited for.
        EXPECT_EQ(dropFilesFromOutside(form->DayViewDP, c.Files), c.Taken) << c.Name;
        if (c.Taken) {
            ASSERT_TRUE(qrvltest::waitUntil([&] { return imports.size() == 1; })) << c.Name;
            EXPECT_EQ(imports[0].first, c.Files[0]) << c.Name;
            EXPECT_EQ(imports[0].second, calendar) << c.Name;
        } else {
            // Gives an import that was queued by mistake the chance to run before the list is
            // checked.
            QCoreApplication::processEvents();
            EXPECT_TRUE(imports.isEmpty()) << c.Name;
        }
    }

    // The search box takes the file like the view, not as text; so does the bar over the views.
    imports.clear();
    const QString typed = form->FindCB->text();
    QWidget *box = form->FindCB;
    EXPECT_TRUE(dropFilesFromOutside(box, {ics}));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return imports.size() == 1; }));
    EXPECT_EQ(imports[0].first, ics);
    EXPECT_EQ(form->FindCB->text(), typed);
    imports.clear();
    EXPECT_FALSE(dropFilesFromOutside(box, {text}));
    EXPECT_TRUE(dropFilesFromOutside(form->SearchBar, {capitals}));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return imports.size() == 1; }));
    EXPECT_EQ(imports[0].first, capitals);

    // The table in its mode.
    form->SwitchViewMode(TTasksForm::vmTable);
    waitIdle();
    imports.clear();
    // In a Qt scroll area the viewport is the widget under the mouse, so the drop goes there.
    EXPECT_TRUE(dropFilesFromOutside(form->TasksVT->viewport(), {ics}));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return imports.size() == 1; }));
}

} // namespace
} // namespace calendartest
