// The agenda pane's commands on a real database: the row menu's entries and states, the
// completion and priority submenus, Paste on the day the menu opened on, Cut into the trash, the
// hide-completed switch, saving events as to-dos, and keys that find their command's state as the
// selection is now.

#include "modules/calendar/agenda/tasks_sub_form.h"

#include "tests/common/screenshot.h"
#include "tests/modules/calendar/editor/event_editor_windows.h"
#include "tests/common/wait_until.h"
#include "tests/modules/calendar/calendar_window_fixture.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/utils/date_texts.h"
#include "app/widgets/clipboard.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/menu_shortcuts.h"
#include "items/core/categories.h"
#include "items/core/item_services.h"
#include "items/modules/busy_counts.h"
#include "items/modules/participants.h"
#include "modules/calendar/agenda/agenda_tree_view.h"
#include "modules/calendar/core/agenda_rules.h"
#include "modules/calendar/editor/calendar_services.h"
#include "modules/calendar/event_commands.h"
#include "ui/common/main_window_services.h"
#include "ui/richtext/editor/editor_services.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDate>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <functional>

#include <gtest/gtest.h>

namespace calendartest {
namespace {

// The key the user set for a command number.
QKeySequence userKey(int Command)
{
    return ShortCutToKeySequence(LookupShortcut(Command, true));
}

// 2031-05-12 is a Monday: the side bar's pane shows it and the six days after it.
const TDateTime commandsMonday = mayDay(12);

class AgendaCommandsTest : public CalendarWindowTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CalendarWindowTest::SetUp());
        resetPaneFlags();
        Settings::Today.TasksHideCompl = false;
        Settings::Tasks.ShowOnlyWorkDays = false;
        m_trash = ItemModelSettings().TrashEnabled;
        ItemModelSettings().TrashEnabled = true;
        m_modules = ModuleEnabled;
        ModuleEnabled.fill(true);
        MarkBusyCountsStale();
        EventCommandPrompts().MessageBox = [this](int TextID, const QString &Text, const QString &,
                                                  unsigned) {
            messages.push_back({TextID, Text});
            return IDYES;
        };
        EventCommandPrompts().RadioChoice = [](const QString &, const QString &, const QString &, int &Choice,
                                               bool) {
            Choice = 0;
            return true;
        };
        MainWindowServices().SelectRecord = [this](int ViewMode, qint64 ID, const QString &) {
            selectedRecords.push_back({ViewMode, ID});
        };
    }
    void TearDown() override
    {
        editortest::FreeEventEditors();
        host.reset();
        EventCommandPrompts() = {};
        CalendarServices().CreateToDoFromItem = nullptr;
        CalendarServices().ShowNewToDoEditor = nullptr;
        EditorFrameServices().KnownTagNames = nullptr;
        ItemUserRights().NetworkMode = false;
        ItemModelSettings().TrashEnabled = m_trash;
        ModuleEnabled = m_modules;
        QApplication::clipboard()->clear();
        resetPaneFlags();
        MarkBusyCountsStale();
        CalendarWindowTest::TearDown();
    }
    static void resetPaneFlags()
    {
        TTasksSubForm::TodayTasksChanged = false;
        TTasksSubForm::SideBarTasksChanged = false;
        TTasksSubForm::TodayCategoriesChanged = false;
        TTasksSubForm::SideBarCategoriesChanged = false;
    }

    // The side bar's pane from Monday, loaded with the listed items showing, its list holding the
    // keyboard focus.
    void openPane(const QList<qint64> &Shown)
    {
        host = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(host.get());
        layout->setContentsMargins(0, 0, 0, 0);
        pane = new TTasksSubForm(db.get(), TAgendaHost::SideBar, host.get());
        pane->SetSideBarDate(commandsMonday);
        layout->addWidget(pane);
        host->resize(360, 700);
        host->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
        pane->UpdateData();
        ASSERT_TRUE(qrvltest::waitUntil([&] {
            for (qint64 id : Shown)
                if (rowOf(id) < 0)
                    return false;
            return true;
        })) << "the pane did not list the items";
        waitIdle();
        host->activateWindow();
        pane->TasksVT->setFocus();
        ASSERT_TRUE(qrvltest::waitUntil([&] { return QApplication::focusWidget() == pane->TasksVT; }));
    }

    int rowOf(qint64 ID) const
    {
        const Agenda::TAgendaRows &rows = pane->Rows();
        for (int r = 0; r < rows.Rows.size(); ++r)
            if (rows.Rows[r].Kind == Agenda::arkItem && rows.Rows[r].id == ID)
                return r;
        return -1;
    }
    QStringList shownTitles() const
    {
        QStringList titles;
        for (int r = 0; r < pane->Rows().Rows.size(); ++r)
            if (const TBaseTask *item = pane->ItemOfRow(r))
                titles << item->Title();
        return titles;
    }
    // Selects the items' rows (the first focused); the states follow at once.
    void select(const QList<qint64> &IDs)
    {
        QStringList ids;
        for (qint64 id : IDs) {
            ASSERT_GE(rowOf(id), 0) << id;
            ids << QString::number(id);
        }
        pane->TasksVT->selectionModel()->clearSelection();
        pane->SelectRecords(ids.join(u','));
        ASSERT_EQ(pane->SelectedIDs(false).size(), IDs.size());
        pane->UpdateActions();
    }
    // A right click at Pos of the list's viewport.
    void rightClick(QPoint Pos)
    {
        QWidget *viewport = pane->TasksVT->viewport();
        QContextMenuEvent event(QContextMenuEvent::Mouse, Pos, viewport->mapToGlobal(Pos));
        QApplication::sendEvent(viewport, &event);
    }
    // Closes an open menu; the focus goes back to the list.
    void closeMenu(QMenu *Menu)
    {
        Menu->close();
        pane->TasksVT->setFocus();
        ASSERT_TRUE(qrvltest::waitUntil([&] { return QApplication::focusWidget() == pane->TasksVT; }));
    }

    // An event of the default calendar that Change prepares before it is stored.
    qint64 storeWith(const QString &Title, TDateTime Start, TDateTime End,
                     const std::function<void(TTask &)> &Change)
    {
        TTaskList list(db.get(), false);
        TTask *event = list.AddNew();
        event->SetTitle(Title);
        event->SetidCalendar(calendar);
        event->SetStartTime(Start);
        event->SetEndTime(End);
        Change(*event);
        event->Store(false);
        return event->idItem();
    }
    qint64 meeting(const QString &Title, TDateTime Start, TParticipantStatus Guest, bool Cancelled)
    {
        return storeWith(Title, Start, Start + 1.0 / 24, [&](TTask &E) {
            TParticipant *guest = E.Participants().AddNew();
            guest->SetName(QStringLiteral("Ann"));
            guest->SetEmail(QStringLiteral("ann@example.org"));
            guest->SetStatus(Guest);
            E.SetOrganizerName(QStringLiteral("Olga"));
            E.SetOrganizerEMail(QStringLiteral("olga@example.org"));
            E.SetOrganizerCancelled(Cancelled);
        });
    }
    // An event in a read-only calendar: nobody may change it.
    qint64 lockedEvent(const QString &Title, TDateTime Start)
    {
        const qint32 frozen = makeCalendar(QStringLiteral("Frozen"), LocalCalendarAccount, ctTasks, true);
        return eventIn(frozen, Title, Start);
    }

    // 0 live, 1 in the trash, -1 gone for good.
    int status(qint64 ID)
    {
        return db->ReadFieldAsInteger(QStringLiteral("select Status from TaskEditView where idTask=:P0"), ID);
    }
    // The event as stored now.
    struct Stored
    {
        int Priority = 0;
        int Completion = -1;
        QString Tags;
        bool ReadOnly = false;
        TItemStatus Status = isPublic;
    };
    Stored stored(qint64 ID)
    {
        TTaskList list(db.get(), false);
        list.Load(QString::number(ID));
        EXPECT_EQ(list.Count(), 1) << ID;
        if (list.Count() != 1)
            return {};
        const TTask *event = list.Get(0);
        return {event->Priority(), event->Completion(), event->Tags(), event->StatusReadOnly(),
                event->Status()};
    }
    // Opens the row menu over the item's row and closes it again.
    void openMenuOver(qint64 ID)
    {
        const QRect row = pane->TasksVT->visualRect(pane->IndexOfRow(rowOf(ID), 1));
        ASSERT_FALSE(row.isEmpty());
        rightClick(row.center());
        ASSERT_TRUE(qrvltest::waitUntil([&] { return pane->TaskPM->isVisible(); }));
        ASSERT_NO_FATAL_FAILURE(closeMenu(pane->TaskPM));
    }
    // A right click on the item's row opens the row menu, whose highlight the arrow keys walk to
    // Entry as a user's keys do: the first key gives the open menu the keyboard, and the states
    // follow that change before the next key. False when the highlight never got there (the keys
    // pass a disabled entry by).
    bool walkRowMenuTo(qint64 ID, QAction *Entry)
    {
        QWidget *viewport = pane->TasksVT->viewport();
        const QPoint at = pane->TasksVT->visualRect(pane->IndexOfRow(rowOf(ID), 1)).center();
        QTest::mouseClick(viewport, Qt::RightButton, {}, at);
        rightClick(at);
        QMenu *menu = pane->TaskPM;
        if (!qrvltest::waitUntil([&] { return menu->isVisible(); }))
            return false;
        QTest::keyClick(menu, Qt::Key_Down);
        EXPECT_TRUE(qrvltest::waitUntil([&] { return QApplication::focusWidget() == menu; }))
            << "the open menu holds the keyboard";
        QCoreApplication::processEvents();
        for (qsizetype i = 0; i < menu->actions().size() && menu->activeAction() != Entry; ++i)
            QTest::keyClick(menu, Qt::Key_Down);
        return menu->activeAction() == Entry;
    }
    // The entries after the tags submenu's fixed ones: the tag names, "*" before a ticked one.
    QStringList tagEntries() const
    {
        QStringList entries;
        const QList<QAction *> actions = pane->TagsMI->actions();
        for (int i = 5; i < actions.size(); ++i)
            entries << (actions[i]->isChecked() ? QStringLiteral("*") : QString()) + actions[i]->text();
        return entries;
    }
    QAction *tagEntry(const QString &Tag) const
    {
        for (QAction *a : pane->TagsMI->actions())
            if (a->text() == Tag)
                return a;
        return nullptr;
    }
    // The live events titled Title of the default calendar: start and end of each, by start.
    std::vector<std::pair<TDateTime, TDateTime>> liveEvents(const QString &Title)
    {
        TTaskList list(db.get(), false);
        list.LoadCalendar(calendar);
        std::vector<std::pair<TDateTime, TDateTime>> found;
        for (int i = 0; i < list.Count(); ++i)
            if (TTask *event = list.Get(i); event->Title() == Title && status(event->idItem()) == 0)
                found.push_back({event->StartTime(), event->EndTime()});
        std::sort(found.begin(), found.end());
        return found;
    }
    static bool near(TDateTime A, TDateTime B) { return std::fabs(A - B) < 1.0 / 86400; }

    std::unique_ptr<QWidget> host;
    TTasksSubForm *pane = nullptr;
    std::vector<std::pair<int, QString>> messages;
    std::vector<std::pair<int, qint64>> selectedRecords;

private:
    bool m_trash = true;
    TModuleFlags m_modules{};
};

// The row menu's entries in their order with their texts and keys; the submenus with fixed
// entries are filled from the start.
TEST_F(AgendaCommandsTest, TheRowMenuHoldsItsEntriesInOrder)
{
    ASSERT_NO_FATAL_FAILURE(openPane({}));
    const struct
    {
        const char *Name; // "-" a separator
        int Text;
        QKeySequence Key;
    } entries[] = {
        {"EditMI", 800, {}},
        {"AddMI", 131, QKeySequence(Qt::Key_Insert)},
        {"AddToDoMI", 132, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_T)},
        {"DeleteMI", 802, QKeySequence(Qt::Key_Delete)},
        {"GoToItemMI", 8508, {}},
        {"-", 0, {}},
        {"Cut", 113, QKeySequence(Qt::CTRL | Qt::Key_X)},
        {"Copy", 114, QKeySequence(Qt::CTRL | Qt::Key_C)},
        {"CopyLink", 118, {}},
        {"Paste", 115, QKeySequence(Qt::CTRL | Qt::Key_V)},
        {"-", 0, {}},
        {"ShowInSch", 1941, userKey(403)},
        {"ConvertToSMI", 6121, {}},
        {"AdjustDates", 986, userKey(711)},
        {"SendMail", 8698, {}},
        {"Print", 3514, {}},
        {"-", 0, {}},
        {"CalendarMI", 121, {}},
        {"PriorityMI", 1915, {}},
        {"CompletionMI", 1903, {}},
        {"CategoryMI", 1916, {}},
        {"TagsMI", 225, {}},
        {"StatusMI", 242, {}},
        {"ReadOnly", 3456, userKey(706)},
        {"-", 0, {}},
        {"HideCompl", 1928, QKeySequence(Qt::CTRL | Qt::Key_H)},
        {"-", 0, {}},
        {"PropMI", 184, {}},
        {"AccessToggleMI", 0, {}},
    };
    const QList<QAction *> actions = pane->TaskPM->actions();
    ASSERT_EQ(actions.size(), int(std::size(entries)));
    for (int i = 0; i < actions.size(); ++i) {
        const QAction *a = actions.at(i);
        const auto &e = entries[i];
        if (QLatin1String(e.Name) == QLatin1String("-")) {
            EXPECT_TRUE(a->isSeparator()) << i;
            continue;
        }
        const QString name = a->menu() ? a->menu()->objectName() : a->objectName();
        EXPECT_EQ(name.toStdString(), e.Name) << i;
        if (e.Text) {
            EXPECT_EQ(a->text(), LangText(e.Text)) << e.Name;
        }
        EXPECT_EQ(a->shortcut(), e.Key) << e.Name;
    }
    EXPECT_EQ(pane->TaskPM->defaultAction(), pane->EditMI) << "Open is the bold default";
    EXPECT_FALSE(actions.last()->isVisible()) << "the privacy toggle answers its key only";
    EXPECT_TRUE(pane->AccessToggle->isVisible()) << "a hidden action's key would do nothing";

    QStringList convert;
    for (const QAction *a : pane->ConvertToSMI->actions())
        convert << a->text();
    EXPECT_EQ(convert, (QStringList{LangText(1945), LangText(401)}));
    QStringList completion;
    for (const QAction *a : pane->CompletionMI->actions())
        completion << a->text();
    EXPECT_EQ(completion,
              (QStringList{LangText(899), QStringLiteral("0%"), QStringLiteral("25%"), QStringLiteral("50%"),
                           QStringLiteral("75%"), QStringLiteral("100%")}));
    QStringList tags;
    for (const QAction *a : pane->TagsMI->actions())
        tags << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(tags, (QStringList{LangText(46), LangText(8606), QStringLiteral("-"), LangText(8607),
                                 QStringLiteral("-")}));
}

TEST_F(AgendaCommandsTest, TheRowMenuFollowsTheSelection)
{
    const qint64 plain = storeEvent(QStringLiteral("Alone"), mayDay(12, 8), mayDay(12, 9));
    const qint64 invited = meeting(QStringLiteral("Invited"), mayDay(12, 10), tpsAccepted, false);
    const qint64 cancelled = meeting(QStringLiteral("Cancelled"), mayDay(12, 12), tpsAccepted, true);
    const qint64 locked = lockedEvent(QStringLiteral("Frozen"), mayDay(12, 14));
    ASSERT_NO_FATAL_FAILURE(openPane({plain, invited, cancelled, locked}));

    const struct
    {
        const char *Name;
        QList<qint64> Selected;
        int DeleteText;
        bool ItemSubmenus, Properties, GoToItem, Delete;
    } cases[] = {
        {"plain event", {plain}, 802, true, true, true, true},
        {"meeting with a guest who accepted", {invited}, 949, true, true, true, true},
        {"meeting its organiser cancelled", {cancelled}, 6195, true, true, true, true},
        {"two items", {invited, cancelled}, 802, true, false, false, true},
        {"read-only item", {locked}, 802, false, true, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_NO_FATAL_FAILURE(select(c.Selected));
        pane->TaskPMPopup();
        EXPECT_EQ(pane->DeleteMI->text(), LangText(c.DeleteText));
        EXPECT_EQ(pane->DeleteMI->isEnabled(), c.Delete);
        for (QMenu *sub : {pane->CalendarMI, pane->PriorityMI, pane->CompletionMI, pane->CategoryMI,
                           pane->TagsMI, pane->StatusMI})
            EXPECT_EQ(sub->menuAction()->isVisible(), c.ItemSubmenus) << sub->objectName().toStdString();
        EXPECT_EQ(pane->PropMI->isVisible(), c.Properties);
        EXPECT_EQ(pane->GoToItemMI->isEnabled(), c.GoToItem);
        EXPECT_TRUE(pane->EditMI->isEnabled());
    }

    // Without the main window's record selection the entry is off, never silently dead.
    ASSERT_NO_FATAL_FAILURE(select({plain}));
    MainWindowServices().SelectRecord = nullptr;
    pane->TaskPMPopup();
    EXPECT_FALSE(pane->GoToItemMI->isEnabled());
    // Nor does a new to-do show where no to-do editor is.
    CalendarServices().ShowNewToDoEditor = nullptr;
    pane->TaskPMPopup();
    EXPECT_TRUE(pane->AddToDoMI->isVisible());
    EXPECT_FALSE(pane->AddToDoMI->isEnabled());
}

// The entry below a completion between two entries is ticked; choosing one sets the editable
// selection's completion.
TEST_F(AgendaCommandsTest, TheCompletionSubmenuTicksTheEntryBelow)
{
    const struct
    {
        int Completion;
        const char *Ticked;
    } cases[] = {
        {-1, "ComplNoneMI"}, {0, "Compl0MI"}, {30, "Compl25MI"}, {99, "Compl75MI"}, {100, "Compl100MI"}};
    QList<qint64> ids;
    for (int i = 0; i < int(std::size(cases)); ++i)
        ids << storeWith(QStringLiteral("C%1").arg(i), mayDay(13, 8 + i), mayDay(13, 9 + i),
                         [&](TTask &E) { E.SetCompletion(cases[i].Completion); });
    const qint64 locked = lockedEvent(QStringLiteral("Frozen"), mayDay(13, 15));
    ASSERT_NO_FATAL_FAILURE(openPane(ids + QList<qint64>{locked}));

    for (int i = 0; i < int(std::size(cases)); ++i) {
        ASSERT_NO_FATAL_FAILURE(select({ids[i]}));
        pane->CompletionMIPopup(pane->CompletionMI);
        QStringList ticked;
        for (const QAction *a : pane->CompletionMI->actions()) {
            EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
            if (a->isChecked())
                ticked << a->objectName();
        }
        EXPECT_EQ(ticked, QStringList{QLatin1String(cases[i].Ticked)}) << cases[i].Completion;
    }

    ASSERT_NO_FATAL_FAILURE(select({ids[2], locked}));
    pane->CompletionMIPopup(pane->CompletionMI);
    QAction *half = pane->CompletionMI->findChild<QAction *>(QStringLiteral("Compl50MI"));
    ASSERT_NE(half, nullptr);
    half->trigger();
    EXPECT_EQ(stored(ids[2]).Completion, 50);
    EXPECT_EQ(stored(locked).Completion, -1) << "a read-only item keeps its completion";
}

TEST_F(AgendaCommandsTest, TheThirdPriorityEntrySetsPriorityOne)
{
    const qint64 a = storeEvent(QStringLiteral("A"), mayDay(14, 8), mayDay(14, 9));
    const qint64 b = storeEvent(QStringLiteral("B"), mayDay(14, 10), mayDay(14, 11));
    const qint64 locked = lockedEvent(QStringLiteral("Frozen"), mayDay(14, 12));
    ASSERT_NO_FATAL_FAILURE(openPane({a, b, locked}));
    ASSERT_NO_FATAL_FAILURE(select({a, b, locked}));
    pane->TaskPMPopup();
    ASSERT_TRUE(pane->PriorityMI->menuAction()->isVisible());
    pane->PriorityMIPopup(pane->PriorityMI);
    const QList<QAction *> entries = pane->PriorityMI->actions();
    ASSERT_EQ(entries.size(), 7);
    EXPECT_EQ(entries[2]->text(), LangTextPart(865, 2));
    ASSERT_TRUE(entries[2]->isEnabled());
    entries[2]->trigger();
    EXPECT_EQ(stored(a).Priority, 1);
    EXPECT_EQ(stored(b).Priority, 1);
    EXPECT_EQ(stored(locked).Priority, 0) << "the read-only item is left alone";
}

// The row menu opened on Wednesday's group makes Wednesday the day of the paste: the copied events
// keep their times of day and land in the default calendar when theirs is unknown here.
TEST_F(AgendaCommandsTest, PasteLandsOnTheDayTheMenuOpenedOn)
{
    const qint64 wednesday = storeEvent(QStringLiteral("Wednesday"), mayDay(14, 12), mayDay(14, 13));
    ASSERT_NO_FATAL_FAILURE(openPane({wednesday}));
    // Copied from a calendar that is gone by the paste.
    const qint32 elsewhere = makeCalendar(QStringLiteral("Elsewhere"));
    const qint64 first = eventIn(elsewhere, QStringLiteral("Standup"), mayDay(12, 9, 30));
    const qint64 second = eventIn(elsewhere, QStringLiteral("Review"), mayDay(13, 14));
    ASSERT_TRUE(CopyEventsToClipboard(*db, QStringLiteral("%1,%2").arg(first).arg(second)));
    TCalendarList calendars(db.get());
    calendars.LoadAll();
    calendars.DeleteItem(elsewhere, false, false);
    ASSERT_EQ(db->ReadFieldAsInteger(QStringLiteral("select count(*) from Calendars where idCalendar=:P0"),
                                     elsewhere),
              0);

    ASSERT_NO_FATAL_FAILURE(openMenuOver(wednesday));
    EXPECT_EQ(pane->FTaskDate, mayDay(14));

    QTest::keyClick(pane->TasksVT, Qt::Key_V, Qt::ControlModifier);
    const auto standup = liveEvents(QStringLiteral("Standup"));
    const auto review = liveEvents(QStringLiteral("Review"));
    ASSERT_EQ(standup.size(), 1u) << "pasted once, into the default calendar";
    ASSERT_EQ(review.size(), 1u);
    EXPECT_TRUE(near(standup[0].first, mayDay(14, 9, 30))) << standup[0].first;
    EXPECT_TRUE(near(standup[0].second, mayDay(14, 10, 30)));
    EXPECT_TRUE(near(review[0].first, mayDay(15, 14))) << "a day after the first, as copied";
    EXPECT_TRUE(qrvltest::waitUntil([&] { return shownTitles().contains(QStringLiteral("Standup")); }));
}

TEST_F(AgendaCommandsTest, CutMovesTheItemToTheTrashAndIsOffWithoutIt)
{
    const qint64 kept = storeEvent(QStringLiteral("Kept"), mayDay(12, 8), mayDay(12, 9));
    const qint64 cut = storeEvent(QStringLiteral("Cut"), mayDay(12, 10), mayDay(12, 11));
    ASSERT_NO_FATAL_FAILURE(openPane({kept, cut}));

    const struct
    {
        const char *Name;
        bool Trash;
        qint64 ID;
        int Status;
    } cases[] = {
        {"trash off: nothing is cut", false, kept, 0},
        {"trash on: copied, then in the trash", true, cut, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        ItemModelSettings().TrashEnabled = c.Trash;
        QApplication::clipboard()->setText(QStringLiteral("plain"));
        ASSERT_NO_FATAL_FAILURE(select({c.ID}));
        EXPECT_EQ(pane->Cut->isEnabled(), c.Trash);
        EXPECT_TRUE(pane->Delete->isEnabled());
        QTest::keyClick(pane->TasksVT, Qt::Key_X, Qt::ControlModifier);
        const QMimeData *data = QApplication::clipboard()->mimeData();
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->hasFormat(TaskClipboardFormat), c.Trash);
        EXPECT_EQ(status(c.ID), c.Status);
    }
    EXPECT_EQ(status(kept), 0);
}

// The row is chosen with a click and the command with the row menu's keys, as a user does: the
// menu holding the keyboard while it is open leaves the list's commands on, and the one chosen
// acts on the row.
TEST_F(AgendaCommandsTest, TheRowMenuRunsTheListsCommandsWhileItHoldsTheKeyboard)
{
    const struct
    {
        const char *Name;
        QAction *TTasksSubForm::*Entry;
        bool Copied;
        int Status;
    } cases[] = {
        {"copy", &TTasksSubForm::Copy, true, 0},
        {"cut", &TTasksSubForm::Cut, true, 1},
        {"delete", &TTasksSubForm::DeleteMI, false, 1},
    };
    int hour = 8;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const qint64 id = storeEvent(QString::fromLatin1(c.Name), mayDay(12, hour), mayDay(12, hour + 1));
        hour += 2;
        ASSERT_NO_FATAL_FAILURE(openPane({id}));
        QApplication::clipboard()->setText(QStringLiteral("plain"));
        const QPoint at = pane->TasksVT->visualRect(pane->IndexOfRow(rowOf(id), 1)).center();
        QTest::mouseClick(pane->TasksVT->viewport(), Qt::LeftButton, {}, at);
        ASSERT_TRUE(qrvltest::waitUntil(
            [&] { return pane->SelectedIDs(false) == QStringList{QString::number(id)}; }));

        ASSERT_TRUE(walkRowMenuTo(id, pane->*c.Entry)) << "the entry is on in the open menu";
        QTest::keyClick(pane->TaskPM, Qt::Key_Return);
        ASSERT_TRUE(qrvltest::waitUntil([&] { return !pane->TaskPM->isVisible(); }));
        const QMimeData *data = QApplication::clipboard()->mimeData();
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->hasFormat(TaskClipboardFormat), c.Copied);
        EXPECT_EQ(data->text().contains(QString::fromLatin1(c.Name)), c.Copied) << data->text().toStdString();
        EXPECT_EQ(status(id), c.Status);
        waitIdle();
    }
}

TEST_F(AgendaCommandsTest, HideCompletedTogglesTheSettingAndTheRows)
{
    const qint64 open = storeEvent(QStringLiteral("Open"), mayDay(12, 8), mayDay(12, 9));
    const qint64 done = storeWith(QStringLiteral("Done"), mayDay(12, 10), mayDay(12, 11),
                                  [](TTask &E) { E.SetCompletion(100); });
    ASSERT_NO_FATAL_FAILURE(openPane({open, done}));
    ASSERT_NO_FATAL_FAILURE(select({open}));
    EXPECT_FALSE(pane->HideCompl->isChecked());

    for (const bool hidden : {true, false}) {
        QTest::keyClick(pane->TasksVT, Qt::Key_H, Qt::ControlModifier);
        EXPECT_EQ(Settings::Today.TasksHideCompl, hidden);
        EXPECT_EQ(pane->HideCompl->isChecked(), hidden);
        EXPECT_TRUE(shownTitles().contains(QStringLiteral("Open")));
        EXPECT_EQ(shownTitles().contains(QStringLiteral("Done")), !hidden) << hidden;
    }
}

// Several events become to-dos silently with one message that counts them; one opens its editor.
TEST_F(AgendaCommandsTest, SavingEventsAsToDosCountsThemOnce)
{
    std::vector<bool> silent;
    CalendarServices().CreateToDoFromItem = [&silent](TDB &, const QString &, const QString &,
                                                      TAttachmentList *, TQRVLItem *,
                                                      bool Silent) { silent.push_back(Silent); };
    QList<qint64> ids;
    for (int i = 0; i < 3; ++i)
        ids << storeEvent(QStringLiteral("E%1").arg(i), mayDay(15, 8 + i), mayDay(15, 9 + i));
    ASSERT_NO_FATAL_FAILURE(openPane(ids));

    const struct
    {
        QList<qint64> Selected;
        std::vector<bool> Silent;
        int Messages;
    } cases[] = {
        {ids, {true, true, true}, 1},
        {{ids[1]}, {false}, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Selected.size());
        silent.clear();
        messages.clear();
        ASSERT_NO_FATAL_FAILURE(select(c.Selected));
        ASSERT_TRUE(pane->SaveToDo->isVisible());
        ASSERT_TRUE(pane->SaveToDo->isEnabled());
        pane->SaveToDo->trigger();
        EXPECT_EQ(silent, c.Silent);
        ASSERT_EQ(int(messages.size()), c.Messages);
        if (c.Messages) {
            EXPECT_EQ(messages[0].first, 1972);
            EXPECT_TRUE(messages[0].second.contains(ItemCountText(3, itTask)))
                << qPrintable(messages[0].second);
        }
    }

    // Without the to-do side the command is not offered.
    CalendarServices().CreateToDoFromItem = nullptr;
    pane->UpdateActions();
    EXPECT_FALSE(pane->SaveToDo->isVisible());
}

// A key asks the command's update handler first: a selection made a moment ago counts, and a
// command it disables does nothing.
TEST_F(AgendaCommandsTest, KeysFindTheirCommandsStateAsTheSelectionIsNow)
{
    const qint64 plain = storeEvent(QStringLiteral("Plain"), mayDay(12, 8), mayDay(12, 9));
    const qint64 other = storeEvent(QStringLiteral("Other"), mayDay(12, 10), mayDay(12, 11));
    const qint64 locked = lockedEvent(QStringLiteral("Frozen"), mayDay(12, 12));
    ASSERT_NO_FATAL_FAILURE(openPane({plain, other, locked}));
    pane->TasksVT->selectionModel()->clearSelection();
    QCoreApplication::processEvents();
    pane->UpdateActions();
    ASSERT_FALSE(pane->DeleteMI->isEnabled());

    // Selected without the event loop running: the states are a step behind when Del comes.
    pane->SelectRecords(QString::number(plain));
    QTest::keyClick(pane->TasksVT, Qt::Key_Delete);
    EXPECT_EQ(status(plain), 1) << "Del moved the new selection to the trash";

    // Multi-user mode: a read-only item in the selection locks delete and cut.
    ItemUserRights().NetworkMode = true;
    ASSERT_NO_FATAL_FAILURE(select({other}));
    ASSERT_TRUE(pane->DeleteMI->isEnabled());
    pane->SelectRecords(QStringLiteral("%1,%2").arg(other).arg(locked));
    ASSERT_EQ(pane->SelectedIDs(false).size(), 2);
    for (const QKeyCombination key :
         {QKeyCombination(Qt::Key_Delete), Qt::SHIFT | Qt::Key_Delete, Qt::CTRL | Qt::Key_X}) {
        QTest::keyClick(pane->TasksVT, key.key(), key.keyboardModifiers());
        EXPECT_EQ(status(other), 0) << QKeySequence(key).toString().toStdString();
    }
    EXPECT_FALSE(pane->Delete->isEnabled());
    EXPECT_FALSE(pane->Cut->isEnabled());
}

// A right click on a weather icon shows the weather places once; the next one the row menu.
TEST_F(AgendaCommandsTest, ARightClickShowsTheWeatherMenuOnceItWasAskedFor)
{
    const qint64 id = storeEvent(QStringLiteral("Walk"), mayDay(12, 8), mayDay(12, 9));
    ASSERT_NO_FATAL_FAILURE(openPane({id}));
    const QPoint at = pane->TasksVT->visualRect(pane->IndexOfRow(rowOf(id), 1)).center();

    pane->FPopupWeather = true;
    rightClick(at);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return pane->WeatherPM->isVisible(); }));
    EXPECT_FALSE(pane->TaskPM->isVisible());
    EXPECT_FALSE(pane->FPopupWeather);
    ASSERT_NO_FATAL_FAILURE(closeMenu(pane->WeatherPM));

    ASSERT_NO_FATAL_FAILURE(select({id}));
    rightClick(at);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return pane->TaskPM->isVisible(); }));
    EXPECT_FALSE(pane->WeatherPM->isVisible());
    EXPECT_EQ(pane->FTaskDate, commandsMonday);
    qrvltest::saveScreenshot(pane->TaskPM, QStringLiteral("agenda_row_menu"));
    ASSERT_NO_FATAL_FAILURE(closeMenu(pane->TaskPM));
}

// Insert and Ctrl+Alt+T make an event or a to-do on the pane's day: today until the row menu chose
// one; the row menu finds the focused item in its own module.
TEST_F(AgendaCommandsTest, NewItemsLandOnThePanesDayAndGoToItemFindsTheModule)
{
    std::vector<std::pair<TDateTime, TDateTime>> toDos;
    CalendarServices().ShowNewToDoEditor = [&toDos](TUndoStack *, TDateTime Start, TDateTime Due) {
        toDos.push_back({Start, Due});
    };
    const qint64 wednesday = storeEvent(QStringLiteral("Wednesday"), mayDay(14, 12), mayDay(14, 13));
    const qint64 toDo = storeToDo(QStringLiteral("Call"), mayDay(15, 9), mayDay(15, 10), true);
    ASSERT_NO_FATAL_FAILURE(openPane({wednesday, toDo}));
    const TDateTime today = qrvl::DateToDateTime(QDate::currentDate());

    const struct
    {
        const char *Name;
        qint64 MenuOver; // 0: no menu opened yet
        TDateTime Day;
    } cases[] = {{"before any menu", 0, today}, {"after the menu on Wednesday", wednesday, mayDay(14)}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.MenuOver) {
            ASSERT_NO_FATAL_FAILURE(openMenuOver(c.MenuOver));
        }
        QTest::keyClick(pane->TasksVT, Qt::Key_Insert);
        const QList<TTaskDialog *> editors = editortest::OpenEventEditors();
        ASSERT_EQ(editors.size(), 1);
        EXPECT_TRUE(editors[0]->FAllDay);
        EXPECT_EQ(editors[0]->FStartTime, c.Day);
        EXPECT_EQ(editors[0]->FEndTime, c.Day + 1);
        EXPECT_EQ(editors[0]->FidCalendar, calendar) << "the default calendar";
        editortest::FreeEventEditors();
        pane->TasksVT->setFocus();
        ASSERT_TRUE(qrvltest::waitUntil([&] { return QApplication::focusWidget() == pane->TasksVT; }));

        toDos.clear();
        QTest::keyClick(pane->TasksVT, Qt::Key_T, Qt::ControlModifier | Qt::AltModifier);
        ASSERT_EQ(toDos.size(), 1u);
        EXPECT_EQ(toDos[0], std::make_pair(c.Day, c.Day));
    }

    const struct
    {
        qint64 ID;
        int Module;
    } goTo[] = {{wednesday, 1}, {toDo, 2}};
    for (const auto &g : goTo) {
        selectedRecords.clear();
        ASSERT_NO_FATAL_FAILURE(select({g.ID}));
        pane->TaskPMPopup();
        ASSERT_TRUE(pane->GoToItemMI->isEnabled());
        pane->GoToItemMI->trigger();
        EXPECT_EQ(selectedRecords, (std::vector<std::pair<int, qint64>>{{g.Module, g.ID}}));
    }
}

// The tags submenu ticks the tags every selected item carries; its entries add, remove and clear
// tags of the selection's items, and a tag command from the host reaches the editable ones.
TEST_F(AgendaCommandsTest, TheTagsSubmenuChangesTheSelectedItemsTags)
{
    EditorFrameServices().KnownTagNames = [] {
        return QStringList{QStringLiteral("blue"), QStringLiteral("red")};
    };
    const qint64 a = storeWith(QStringLiteral("A"), mayDay(12, 8), mayDay(12, 9),
                               [](TTask &E) { E.SetTags(QStringLiteral("red")); });
    const qint64 b = storeWith(QStringLiteral("B"), mayDay(12, 10), mayDay(12, 11),
                               [](TTask &E) { E.SetTags(QStringLiteral("red, blue")); });
    const qint64 locked = lockedEvent(QStringLiteral("Frozen"), mayDay(12, 12));
    ASSERT_NO_FATAL_FAILURE(openPane({a, b, locked}));

    ASSERT_NO_FATAL_FAILURE(select({a, b}));
    pane->TagsMIPopup(pane->TagsMI);
    EXPECT_EQ(tagEntries(), (QStringList{QStringLiteral("blue"), QStringLiteral("*red")}));
    QAction *blue = tagEntry(QStringLiteral("blue"));
    ASSERT_NE(blue, nullptr);
    blue->trigger();
    EXPECT_EQ(stored(a).Tags, QStringLiteral("red, blue"));
    EXPECT_EQ(stored(b).Tags, QStringLiteral("red, blue"));

    pane->TagsMIPopup(pane->TagsMI);
    EXPECT_EQ(tagEntries(), (QStringList{QStringLiteral("*blue"), QStringLiteral("*red")}));
    tagEntry(QStringLiteral("red"))->trigger();
    EXPECT_EQ(stored(a).Tags, QStringLiteral("blue"));
    EXPECT_EQ(stored(b).Tags, QStringLiteral("blue"));

    pane->TagsMIPopup(pane->TagsMI);
    QAction *removeAll = pane->TagsMI->findChild<QAction *>(QStringLiteral("TagsRemoveAllMI"));
    ASSERT_NE(removeAll, nullptr);
    ASSERT_TRUE(removeAll->isEnabled());
    removeAll->trigger();
    EXPECT_TRUE(stored(a).Tags.isEmpty());
    EXPECT_TRUE(stored(b).Tags.isEmpty());
    EXPECT_FALSE(pane->TagsMI->findChild<QAction *>(QStringLiteral("TagsAddMI"))->isEnabled())
        << "no tag dialog here";

    ASSERT_NO_FATAL_FAILURE(select({a, locked}));
    pane->AddTag(QStringLiteral("green"));
    EXPECT_EQ(stored(a).Tags, QStringLiteral("green"));
    EXPECT_TRUE(stored(locked).Tags.isEmpty());
}

// Read-only and privacy: the entries and the privacy key store the selection's flags.
TEST_F(AgendaCommandsTest, ReadOnlyAndPrivacyAreStoredForTheSelection)
{
    const qint64 a = storeEvent(QStringLiteral("A"), mayDay(12, 8), mayDay(12, 9));
    const qint64 b = storeEvent(QStringLiteral("B"), mayDay(12, 10), mayDay(12, 11));
    ASSERT_NO_FATAL_FAILURE(openPane({a, b}));
    ASSERT_NO_FATAL_FAILURE(select({a, b}));
    ASSERT_TRUE(pane->ReadOnly->isVisible());
    ASSERT_TRUE(pane->ReadOnly->isEnabled());
    EXPECT_FALSE(pane->ReadOnly->isChecked());
    EXPECT_FALSE(pane->AccessToggle->isChecked());

    pane->AccessToggle->trigger();
    EXPECT_EQ(stored(a).Status, isPrivate);
    EXPECT_EQ(stored(b).Status, isPrivate);

    pane->StatusMIPopup(pane->StatusMI);
    const QList<QAction *> statuses = pane->StatusMI->actions();
    ASSERT_GE(statuses.size(), 2);
    EXPECT_EQ(statuses[1]->text(), LangTextPart(239, 1));
    statuses[0]->trigger();
    EXPECT_EQ(stored(a).Status, isPublic);
    EXPECT_EQ(stored(b).Status, isPublic);

    pane->ReadOnly->trigger();
    EXPECT_TRUE(stored(a).ReadOnly);
    EXPECT_TRUE(stored(b).ReadOnly);
}

// The schedule switch is offered for one focused to-do and takes it off the calendar.
TEST_F(AgendaCommandsTest, ShowInScheduleTogglesTheFocusedToDo)
{
    const qint64 event = storeEvent(QStringLiteral("Event"), mayDay(13, 8), mayDay(13, 9));
    const qint64 toDo = storeToDo(QStringLiteral("Call"), mayDay(13, 10), mayDay(13, 11), true);
    ASSERT_NO_FATAL_FAILURE(openPane({event, toDo}));
    const struct
    {
        QList<qint64> Selected;
        bool Visible;
    } cases[] = {{{toDo}, true}, {{event}, false}, {{toDo, event}, false}};
    for (const auto &c : cases) {
        ASSERT_NO_FATAL_FAILURE(select(c.Selected));
        EXPECT_EQ(pane->ShowInSch->isVisible(), c.Visible) << c.Selected.size();
    }

    ASSERT_NO_FATAL_FAILURE(select({toDo}));
    EXPECT_TRUE(pane->ShowInSch->isChecked());
    pane->ShowInSch->trigger();
    EXPECT_EQ(db->ReadFieldAsInteger(QStringLiteral("select ShowInSch from ToDos where idToDo=:P0"), toDo),
              0);
}

// Open edits the focused item in its own editor: an event here, a to-do through the main window.
TEST_F(AgendaCommandsTest, OpenEditsTheFocusedItem)
{
    std::vector<std::pair<qint64, int>> edited;
    MainWindowServices().EditItem = [&edited](qint64 ID, int Type, bool, const QString &, TUndoStack *) {
        edited.push_back({ID, Type});
    };
    const qint64 event = storeEvent(QStringLiteral("Event"), mayDay(13, 8), mayDay(13, 9));
    const qint64 toDo = storeToDo(QStringLiteral("Call"), mayDay(13, 10), mayDay(13, 11), true);
    ASSERT_NO_FATAL_FAILURE(openPane({event, toDo}));
    trackItemWindows();

    ASSERT_NO_FATAL_FAILURE(select({event}));
    pane->TaskPMPopup();
    ASSERT_TRUE(pane->EditMI->isEnabled());
    pane->EditMI->trigger();
    const QList<TTaskDialog *> editors = editortest::OpenEventEditors();
    ASSERT_EQ(editors.size(), 1);
    EXPECT_EQ(windows.value(event), editors[0]) << "the editor of the focused event";
    EXPECT_TRUE(edited.empty());
    editortest::FreeEventEditors();

    pane->TasksVT->setFocus();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return QApplication::focusWidget() == pane->TasksVT; }));
    ASSERT_NO_FATAL_FAILURE(select({toDo}));
    pane->EditMI->trigger();
    EXPECT_TRUE(editortest::OpenEventEditors().isEmpty());
    EXPECT_EQ(edited, (std::vector<std::pair<qint64, int>>{{toDo, int(itToDo)}}));

    // Without the main window's editing a to-do cannot be opened here.
    MainWindowServices().EditItem = nullptr;
    pane->TaskPMPopup();
    EXPECT_FALSE(pane->EditMI->isEnabled());
}

TEST_F(AgendaCommandsTest, TheCalendarSubmenuMovesTheEditableEvents)
{
    const qint32 work = makeCalendar(QStringLiteral("Work"));
    const qint64 a = storeEvent(QStringLiteral("A"), mayDay(13, 8), mayDay(13, 9));
    const qint64 locked = lockedEvent(QStringLiteral("Frozen"), mayDay(13, 10));
    ASSERT_NO_FATAL_FAILURE(openPane({a, locked}));
    ASSERT_NO_FATAL_FAILURE(select({a, locked}));
    pane->CalendarMIPopup(pane->CalendarMI);
    QAction *entry = nullptr;
    QStringList ticked;
    for (QAction *candidate : pane->CalendarMI->actions()) {
        if (candidate->text().trimmed() == QLatin1String("Work"))
            entry = candidate;
        if (candidate->isChecked())
            ticked << candidate->text().trimmed();
    }
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(ticked.size(), 1) << "the focused event's calendar";
    entry->trigger();
    const auto calendarOf = [this](qint64 ID) {
        return db->ReadFieldAsInteger(QStringLiteral("select Calendar from TaskEditView where idTask=:P0"),
                                      ID);
    };
    EXPECT_EQ(calendarOf(a), work);
    EXPECT_NE(calendarOf(locked), work) << "the read-only event stays";
}

TEST_F(AgendaCommandsTest, TheCategorySubmenuSetsTheEditableItemsCategory)
{
    qint32 travel = 0;
    {
        TCategoryList list(db.get());
        list.Load();
        TCategory *made = list.AddNew();
        made->SetName(QStringLiteral("Travel"));
        list.Store(false);
        travel = made->idCategory();
    }
    ASSERT_GT(travel, 0);
    const qint64 a = storeEvent(QStringLiteral("A"), mayDay(13, 8), mayDay(13, 9));
    const qint64 locked = lockedEvent(QStringLiteral("Frozen"), mayDay(13, 10));
    ASSERT_NO_FATAL_FAILURE(openPane({a, locked}));
    ASSERT_NO_FATAL_FAILURE(select({a, locked}));
    pane->CategoryMIPopup(pane->CategoryMI);
    QAction *entry = nullptr;
    for (QAction *candidate : pane->CategoryMI->actions())
        if (candidate->text() == QLatin1String("Travel"))
            entry = candidate;
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(entry->isEnabled());
    EXPECT_FALSE(entry->isChecked());
    entry->trigger();
    const auto categoryOf = [this](qint64 ID) {
        return db->ReadFieldAsInteger(QStringLiteral("select Category from TaskEditView where idTask=:P0"),
                                      ID);
    };
    EXPECT_EQ(categoryOf(a), travel);
    EXPECT_NE(categoryOf(locked), travel) << "the read-only event keeps its category";
}

// The switch is one setting: the Today view's pane hides completed items at its next rebuild after
// the side bar's pane switched it on.
TEST_F(AgendaCommandsTest, HideCompletedInOnePaneReachesTheOtherAtItsNextRebuild)
{
    Settings::Today.TasksPreview = 3;
    Settings::Today.TasksPreviewPrior = 0;
    const TDateTime today = qrvl::DateToDateTime(QDate::currentDate());
    storeEvent(QStringLiteral("Open today"), today + 1.0 / 24, today + 2.0 / 24);
    storeWith(QStringLiteral("Done today"), today + 3.0 / 24, today + 4.0 / 24,
              [](TTask &E) { E.SetCompletion(100); });
    const qint64 sideBarItem = storeEvent(QStringLiteral("Monday"), mayDay(12, 8), mayDay(12, 9));

    QWidget todayHost;
    auto *layout = new QVBoxLayout(&todayHost);
    auto *todayPane = new TTasksSubForm(db.get(), TAgendaHost::Today, &todayHost);
    layout->addWidget(todayPane);
    todayHost.resize(360, 700);
    todayHost.show();
    todayPane->UpdateData();
    const auto todayTitles = [todayPane] {
        QStringList titles;
        for (int r = 0; r < todayPane->Rows().Rows.size(); ++r)
            if (const TBaseTask *item = todayPane->ItemOfRow(r))
                titles << item->Title();
        return titles;
    };
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        return todayTitles().contains(QStringLiteral("Open today")) &&
               todayTitles().contains(QStringLiteral("Done today"));
    }));

    ASSERT_NO_FATAL_FAILURE(openPane({sideBarItem}));
    ASSERT_NO_FATAL_FAILURE(select({sideBarItem}));
    QTest::keyClick(pane->TasksVT, Qt::Key_H, Qt::ControlModifier);
    ASSERT_TRUE(Settings::Today.TasksHideCompl);
    todayPane->RebuildList(QString());
    EXPECT_EQ(todayTitles(), QStringList{QStringLiteral("Open today")});
    todayPane->UpdateActions();
    EXPECT_TRUE(todayPane->HideCompl->isChecked());
    waitIdle();
}

} // namespace
} // namespace calendartest
