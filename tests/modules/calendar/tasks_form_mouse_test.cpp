// The mouse in the calendar planners on a real database: the hints over a cell's hidden items, an
// item and a period being selected; clicks on cells; a link in an item's text opening (and a dead
// one removed); Ctrl in a running drag copying; all-day items of a day reordered by dragging.

#include "tests/modules/calendar/calendar_window_fixture.h"
#include "tests/modules/calendar/editor/event_editor_windows.h"

#include "app/core/exception.h"
#include "app/utils/date_texts.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/link_opening.h"
#include "controls/planner/base_planner.h"
#include "controls/planner/day_planner.h"
#include "controls/planner/display_items.h"
#include "controls/planner/month_planner.h"
#include "modules/calendar/editor/task_dialog.h"
#include "modules/calendar/event_commands.h"
#include "items/modules/participants.h"
#include "items/modules/reminders.h"
#include "tests/common/screenshot.h"
#include "tests/items/english_texts.h"
#include "ui/common/popup_hints.h"

#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QTest>

#include <cmath>

namespace {

using qrvl::EncodeDate;
using qrvl::EncodeTime;

// 2031-05-12 is a Monday.
TDateTime mouseDay(int Day, int Hour = 0, int Minute = 0)
{
    return EncodeDate(2031, 5, Day) + EncodeTime(Hour, Minute);
}

struct RecordedHint
{
    QString Text;
    bool Immediately = false;
};

class TasksFormMouseTest : public calendartest::CalendarWindowTest
{
protected:
    void SetUp() override
    {
        CalendarWindowTest::SetUp();
        m_formats = DisplayFormats;
        DisplayFormats.ShortDateFormat = QStringLiteral("dd.MM.yyyy");
        DisplayFormats.ShortTimeFormat = QStringLiteral("hh:mm");
        EventCommandPrompts().MessageBox = [](int, const QString &, const QString &, unsigned) {
            return IDOK;
        };
    }
    void TearDown() override
    {
        editortest::FreeEventEditors();
        SetOpenLinkTargetHandler(nullptr);
        EventCommandPrompts() = {};
        CalendarWindowTest::TearDown();
        DisplayFormats = m_formats;
    }
    void openIn(int Mode, TDateTime At = mouseDay(14, 8))
    {
        open(At);
        form->SwitchViewMode(Mode);
        waitIdle();
        form->PopupHintHook = [this](QPoint, const QString &Text, bool Immediately) {
            hints.append({Text, Immediately});
        };
        // Paints once, so the planners know where their items and more-items marks are drawn.
        form->grab();
    }
    // Moves the real mouse over the planner's viewport, as the user does.
    static void hover(TSPBasePlanner *Planner, QPoint Pos) { QTest::mouseMove(Planner->viewport(), Pos); }
    int storedIndex(qint64 ID)
    {
        return db->ReadFieldAsInteger(
            QStringLiteral("select TaskIndex from TaskUserDataView where idTask=:P0"), ID);
    }

    EnglishTexts english;
    QList<RecordedHint> hints;

private:
    TDisplayFormats m_formats;
};

TEST_F(TasksFormMouseTest, MoreItemsMarkListsSevenHiddenItemsThenDots)
{
    for (int i = 0; i < 16; ++i)
        storeEvent(QStringLiteral("Meeting %1").arg(i, 2, 10, QLatin1Char('0')),
                   mouseDay(14, 6 + i / 2, (i % 2) * 30), mouseDay(14, 6 + i / 2, (i % 2) * 30 + 20));
    ASSERT_NO_FATAL_FAILURE(openIn(TTasksForm::vmMonth));
    TSPMonthPlanner *month = form->MonthViewMP;
    TSPMoreRect *more = nullptr;
    for (int i = 0; i < month->MoreRects().Count(); ++i)
        if (std::floor(month->MoreRects().Items(i)->Date) == mouseDay(14))
            more = month->MoreRects().Items(i);
    ASSERT_NE(more, nullptr) << "the 14th cannot show 16 events";
    ASSERT_GT(more->MoreItems.size(), 7);
    // The marks are laid out again at each paint: the place is kept, not the mark.
    const QPoint mark = more->Rect.center();

    form->TasksViewMouseMove(month, mark, Qt::NoButton);
    ASSERT_EQ(hints.size(), 1);
    EXPECT_FALSE(hints[0].Immediately);
    const QString moreHint = hints[0].Text;
    const QStringList lines = moreHint.split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 7 + 1 + 2);
    const QRegularExpression line(QStringLiteral("^\\d\\d:\\d\\d\u2013\\d\\d:\\d\\d Meeting \\d\\d$"));
    for (int i = 0; i < 7; ++i)
        EXPECT_TRUE(line.match(lines[i]).hasMatch()) << qPrintable(lines[i]);
    EXPECT_EQ(lines[7], QStringLiteral("..."));
    EXPECT_EQ(lines[8], QString());
    EXPECT_EQ(lines[9], LangText(542));
    EXPECT_FALSE(LangText(542).isEmpty());

    Settings::Options.DisableTooltips = true;
    hints.clear();
    form->TasksViewMouseMove(month, mark, Qt::NoButton);
    ASSERT_EQ(hints.size(), 1);
    EXPECT_TRUE(hints[0].Text.isEmpty()) << "tooltips off: the hint hides";
    Settings::Options.DisableTooltips = false;
    // What the user sees: the shared hint window with that text, beside the mark under the mouse.
    form->activateWindow();
    QCursor::setPos(month->viewport()->mapToGlobal(mark));
    ShowPopupHint(month->viewport()->mapToGlobal(mark + QPoint(8, 16)), moreHint, true);
    QLabel *shown = nullptr;
    qrvltest::waitUntil([&] {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *label = qobject_cast<QLabel *>(top);
                label && label->isVisible() && label->text() == moreHint)
                shown = label;
        return shown != nullptr;
    });
    ASSERT_NE(shown, nullptr);
    qrvltest::saveScreenshot(shown, QStringLiteral("calendar_more_items_hint"));
    HidePopupHint();
}

TEST_F(TasksFormMouseTest, AnItemShowsItsHintAndASelectionItsPeriodAtOnce)
{
    const qint64 id = storeEvent(QStringLiteral("Dentist"), mouseDay(14, 9), mouseDay(14, 10));
    ASSERT_NO_FATAL_FAILURE(openIn(TTasksForm::vmWeek));
    TSPDayPlanner *day = form->DayViewDP;
    TSPPlanItem *item = planItemOf(id);
    ASSERT_NE(item, nullptr);
    ASSERT_FALSE(item->DrawRect.isEmpty());
    hover(day, item->DrawRect.center());
    ASSERT_EQ(day->ItemUnderMouse(), item);
    ASSERT_FALSE(hints.isEmpty());
    EXPECT_EQ(hints.last().Text, item->Hint);
    EXPECT_TRUE(hints.last().Text.contains(QStringLiteral("Dentist")));
    EXPECT_FALSE(hints.last().Immediately);

    // Cells being selected with the button down, away from any item.
    hover(day, QPoint(2, 2));
    ASSERT_EQ(day->ItemUnderMouse(), nullptr);
    struct Case
    {
        const char *Name;
        TSPCellRect Cells;
        QString Hint;
    };
    const int nine = 9 * day->RowsPerHour();
    const Case cases[] = {
        {"times on one date",
         {2, nine, 2, nine + 2 * day->RowsPerHour() - 1},
         QStringLiteral("09:00 \u2013 11:00")},
        {"all-day band: dates", {1, -1, 3, -1}, QStringLiteral("13.05.2031 \u2013 15.05.2031")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        day->SetSelection(c.Cells);
        hints.clear();
        form->TasksViewMouseMove(day, QPoint(2, 2), Qt::LeftButton);
        ASSERT_EQ(hints.size(), 1);
        EXPECT_EQ(hints[0].Text, c.Hint);
        EXPECT_TRUE(hints[0].Immediately);
    }
}

// An item's hint is its full text, read as the item is first hovered: times, place, reminders
// (earliest first), participants, notes and tags of what the database holds.
TEST_F(TasksFormMouseTest, AnItemsHintTellsItsTimesRemindersParticipantsNotesAndTags)
{
    struct Case
    {
        const char *Name;
        TDateTime Start, End;
        bool AllDay;
        std::function<void(TTask &)> SetUp;
        QStringList Lines;
    };
    const Case cases[] = {
        {"a place",
         mouseDay(14, 9),
         mouseDay(14, 10),
         false,
         [](TTask &E) { E.SetLocation(QStringLiteral("Main St 4")); },
         {"Dentist", "", "Start: 14.05.2031 09:00", "End: 14.05.2031 10:00", "", "Location: Main St 4"}},
        {"reminders, participants, notes and tags",
         mouseDay(13, 11),
         mouseDay(13, 12, 30),
         false,
         [](TTask &E) {
             E.Reminders().AddNew()->SetTime(mouseDay(13, 10, 45));
             E.Reminders().AddNew()->SetTime(mouseDay(13, 10));
             E.SetOrganizerName(QStringLiteral("Bob Stone"));
             E.SetOrganizerEMail(QStringLiteral("bob@example.org"));
             TParticipant *p = E.Participants().AddNew();
             p->SetName(QStringLiteral("Ann Lee"));
             p->SetEmail(QStringLiteral("ann@example.org"));
             E.SetText(QStringLiteral("Bring the figures"));
             E.SetTags(QStringLiteral("work, budget"));
         },
         {"Board meeting", "", "Start: 13.05.2031 11:00", "End: 13.05.2031 12:30", "", "Reminder: 1:00, 0:15",
          "Organizer: Bob Stone", "Participants: Ann Lee <ann@example.org>", "", "Bring the figures",
          "work, budget"}},
        {"all day: the end is its last day",
         mouseDay(15),
         mouseDay(16),
         true,
         [](TTask &) {},
         {"Holiday", "", "Start: 15.05.2031 00:00", "End: 15.05.2031 00:00"}},
    };
    QList<qint64> ids;
    for (const Case &c : cases) {
        TTaskList list(db.get(), false);
        TTask *event = list.AddNew();
        event->SetTitle(c.Lines.first());
        event->SetidCalendar(calendar);
        event->SetAllDay(c.AllDay);
        event->SetStartTime(c.Start);
        event->SetEndTime(c.End);
        c.SetUp(*event);
        event->Store(false);
        ids << event->idItem();
    }
    ASSERT_NO_FATAL_FAILURE(openIn(TTasksForm::vmWeek));
    TSPDayPlanner *day = form->DayViewDP;
    QString shownHint;
    QPoint shownAt;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case &c = cases[i];
        SCOPED_TRACE(c.Name);
        TSPPlanItem *item = planItemOf(ids[int(i)]);
        ASSERT_NE(item, nullptr);
        ASSERT_FALSE(item->DrawRect.isEmpty());
        EXPECT_TRUE(item->Hint.isEmpty()) << "made as it is first hovered";
        hints.clear();
        hover(day, QPoint(2, 2));
        hover(day, item->DrawRect.center());
        ASSERT_EQ(day->ItemUnderMouse(), item);
        ASSERT_FALSE(hints.isEmpty());
        EXPECT_EQ(hints.last().Text.split(QStringLiteral("\r\n")), c.Lines);
        EXPECT_EQ(item->Hint, hints.last().Text) << "kept for the next hover";
        if (i == 1) {
            shownHint = hints.last().Text;
            shownAt = item->DrawRect.center();
        }
    }

    // A rebuild after the event changed tells the change.
    editEvent(ids[0], nullptr, [](TTask &E) { E.SetLocation(QStringLiteral("Harbour Rd 2")); });
    ASSERT_TRUE(waitMerges(merges + 1));
    TSPPlanItem *moved = planItemOf(ids[0]);
    ASSERT_NE(moved, nullptr);
    form->grab();
    hints.clear();
    hover(day, QPoint(2, 2));
    hover(day, moved->DrawRect.center());
    ASSERT_FALSE(hints.isEmpty());
    EXPECT_TRUE(hints.last().Text.endsWith(QStringLiteral("Location: Harbour Rd 2")))
        << qPrintable(hints.last().Text);

    // What the user sees: the shared hint window beside the item under the mouse.
    form->activateWindow();
    const QPoint global = day->viewport()->mapToGlobal(shownAt);
    QCursor::setPos(global);
    ShowPopupHint(global + QPoint(8, 16), shownHint, true);
    QLabel *shown = nullptr;
    qrvltest::waitUntil([&] {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *label = qobject_cast<QLabel *>(top);
                label && label->isVisible() && label->text() == shownHint)
                shown = label;
        return shown != nullptr;
    });
    ASSERT_NE(shown, nullptr);
    qrvltest::saveScreenshot(shown, QStringLiteral("calendar_item_hint"));
    HidePopupHint();
}

TEST_F(TasksFormMouseTest, AClickOnOneCellMovesTheDateAndOverSeveralOpensANewEvent)
{
    ASSERT_NO_FATAL_FAILURE(openIn(TTasksForm::vmMonth));
    TSPMonthPlanner *month = form->MonthViewMP;
    int col = -1, row = -1;
    QPoint point;
    for (int y = 40; y < month->viewport()->height() && col < 0; y += 7)
        for (int x = 5; x < month->viewport()->width(); x += 11) {
            month->GetCellAtPos(x, y, col, row);
            TDateTime start = 0, end = 0;
            if (col >= 0 && row >= 0 && month->IsValidCell(col, row)) {
                month->GetCellDates(col, row, start, end);
                if (std::floor(start) == mouseDay(22)) {
                    point = QPoint(x, y);
                    break;
                }
            }
            col = -1;
        }
    ASSERT_FALSE(point.isNull()) << "the 22nd shows in the month";
    QTest::mouseClick(month->viewport(), Qt::LeftButton, Qt::NoModifier, point);
    EXPECT_EQ(std::floor(GetCalendarCurrentDate()), mouseDay(22));
    EXPECT_TRUE(editortest::OpenEventEditors().isEmpty());

    month->SetSelection({col, row, col + 2, row});
    form->TasksViewClick(month);
    ASSERT_TRUE(qrvltest::waitUntil([] { return editortest::OpenEventEditors().size() == 1; }));
    TTaskDialog *editor = editortest::OpenEventEditors().first();
    ASSERT_NE(editor->Task(), nullptr);
    EXPECT_EQ(std::floor(editor->Task()->StartTime()), mouseDay(22));
    EXPECT_TRUE(editor->Task()->AllDay());
}

TEST_F(TasksFormMouseTest, ALinkInAnItemOpensAndADeadOneIsRemoved)
{
    TTaskList list(db.get(), false);
    TTask *event = list.AddNew();
    event->SetTitle(QStringLiteral("Trip"));
    event->SetidCalendar(calendar);
    event->SetStartTime(mouseDay(14, 9));
    event->SetEndTime(mouseDay(14, 12));
    event->SetTextHTML(QStringLiteral("<a href=\"/home/nobody/plan.txt\">plan</a>"));
    event->Store(false);
    const qint64 id = event->idItem();
    ASSERT_NO_FATAL_FAILURE(openIn(TTasksForm::vmDay, mouseDay(14, 8)));
    TSPDayPlanner *day = form->DayViewDP;
    TSPPlanItem *item = planItemOf(id);
    ASSERT_NE(item, nullptr);
    ASSERT_FALSE(item->DrawRect.isEmpty());

    // The point over the link: the cursor tells it, as it tells the user.
    QPoint over;
    for (int y = item->DrawRect.top(); y <= item->DrawRect.bottom() && over.isNull(); y += 2)
        for (int x = item->DrawRect.left(); x <= item->DrawRect.right(); x += 3) {
            hover(day, QPoint(x, y));
            if (day->ItemUnderMouse() == item &&
                day->viewport()->cursor().shape() == Qt::PointingHandCursor) {
                over = QPoint(x, y);
                break;
            }
        }
    ASSERT_FALSE(over.isNull()) << "no point of the item shows the link cursor";

    QStringList opened;
    SetOpenLinkTargetHandler([&](const QString &Link) { opened << Link; });
    QTest::mouseClick(day->viewport(), Qt::LeftButton, Qt::NoModifier, over);
    EXPECT_EQ(opened, QStringList{QStringLiteral("/home/nobody/plan.txt")});

    // The opener asks to remove a link whose file is gone.
    SetOpenLinkTargetHandler([](const QString &) { throw Exception(QStringLiteral("remove")); });
    hover(day, over);
    QTest::mouseClick(day->viewport(), Qt::LeftButton, Qt::NoModifier, over);
    TTaskList reread(db.get(), false);
    reread.Load(QString::number(id));
    ASSERT_EQ(reread.Count(), 1);
    const QString text = reread.Get(0)->TextHTML();
    EXPECT_FALSE(text.contains(QStringLiteral("href"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("plan"))) << "the link's text stays";
}

TEST_F(TasksFormMouseTest, CtrlInARunningDragLeavesACopyAndReleasingItTakesItBack)
{
    const qint64 id = storeEvent(QStringLiteral("Standup"), mouseDay(14, 9), mouseDay(14, 10));
    ASSERT_NO_FATAL_FAILURE(openIn(TTasksForm::vmWeek));
    TSPDayPlanner *day = form->DayViewDP;
    TSPPlanItem *item = planItemOf(id);
    ASSERT_NE(item, nullptr);
    hover(day, item->DrawRect.center());
    day->AddToSelected(item);
    Qt::KeyboardModifiers keys = Qt::NoModifier;
    form->CommandModifiers = [&keys] { return keys; };
    form->DayViewDPStartDrag(day);
    const int before = form->TasksSource->Count();
    const QPoint to = item->DrawRect.center() + QPoint(0, 40);
    struct Step
    {
        Qt::KeyboardModifiers Keys;
        int Items;
    };
    for (const Step &s : {Step{Qt::ControlModifier, before + 1}, Step{Qt::ControlModifier, before + 1},
                          Step{Qt::NoModifier, before}}) {
        keys = s.Keys;
        bool accept = true;
        day->DragOver(day, to.x(), to.y(), dsDragMove, accept);
        EXPECT_TRUE(accept);
        EXPECT_EQ(form->TasksSource->Count(), s.Items);
    }
    form->DayViewDPEndDrag(day);
}

TEST_F(TasksFormMouseTest, DraggingAnAllDayItemOverAnotherSwapsTheirStoredOrder)
{
    const qint64 first = storeEvent(QStringLiteral("Aaa holiday"), mouseDay(14), mouseDay(15), true);
    const qint64 second = storeEvent(QStringLiteral("Bbb birthday"), mouseDay(14), mouseDay(15), true);
    ASSERT_NO_FATAL_FAILURE(openIn(TTasksForm::vmWeek));
    TSPDayPlanner *day = form->DayViewDP;
    TSPPlanItem *a = planItemOf(first), *b = planItemOf(second);
    ASSERT_TRUE(a && b);
    ASSERT_FALSE(b->DrawRect.isEmpty());
    hover(day, a->DrawRect.center());
    ASSERT_EQ(day->ItemUnderMouse(), a);
    day->AddToSelected(a);
    form->CommandModifiers = [] { return Qt::KeyboardModifiers(); };
    form->DayViewDPStartDrag(day);
    const QPoint over = b->DrawRect.center();
    bool accept = true;
    day->DragOver(day, over.x(), over.y(), dsDragMove, accept);
    EXPECT_LT(form->TasksSource->IndexOf(b), form->TasksSource->IndexOf(a)) << "swapped in the source";
    form->TasksViewDragDrop(day, day, over.x(), over.y());
    form->DayViewDPEndDrag(day);
    EXPECT_LT(storedIndex(second), storedIndex(first)) << "the second now comes first, also after a reload";
}

} // namespace
