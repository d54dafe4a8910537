// The Today window's decisions: pane layout and widths, where the anniversaries go, the New
// button, the customised-view bar, the to-do filter, the anniversaries of the coming days and the
// new-mail queue.

#include "modules/crossviews/core/today_rules.h"

#include "app/core/datetime.h"
#include "items/modules/contact_dates.h"

#include <gtest/gtest.h>

#include <QSet>

#include <memory>

namespace {

// Calls the Today window's decision functions with plain settings, dates and ids and compares the
// results, without opening a window or a database. The modules in use reach them as a callback,
// which this helper builds from a set of item types; it captures the set by value, so a temporary
// set may be passed. The layout tests build on each other's rules: the pane layout decides
// visibility and widths, and the place of the anniversaries is then derived from that layout. The
// to-do and anniversary tests pass their own current day, so the results do not depend on the
// clock.
TItemTypeEnabled todayTestEnabled(const QSet<int> &Types)
{
    return [Types](int ItemType) { return Types.contains(ItemType); };
}

// As the case names show, 3 stands for events, 4 for to-dos, 7 for mail, 0 for contacts and 10 for
// passwords.
const QSet<int> todayTestAll{0, 2, 3, 4, 7, 10};

// One row of the layout table, filled by position: first the modules and the three pane switches,
// then the expected result. The long run of bools makes the order of the members matter, since a
// swapped pair would still compile.
struct TodayLayoutCase
{
    const char *Name;
    QSet<int> Types;
    bool Task, ToDo, Mail;
    // Splitter1 stands at the messages pane and Splitter2 between events and to-dos, so each needs
    // a pane on both sides. A Fill flag marks the pane that takes the remaining space when the
    // events are hidden.
    bool TasksVisible, ToDosVisible, EdgeVisible, Splitter1, Splitter2, ToDosFill, EdgeFill;
    // 0 when the pane is hidden or fills the rest, because its width is then not set by the
    // settings.
    int ToDosWidth, EdgeWidth;
};

// A pane shows only when its module is enabled and its switch is on: "events alone" has all three
// switches on but only type 3 enabled. With the events hidden the to-dos fill the space, and with
// these hidden too the messages do.
TEST(TodayPaneLayout, PanesSplittersAndWidthsFollowModulesAndSettings)
{
    // Client width 1000, messages 250, to-dos 300.
    const TodayLayoutCase cases[] = {
        {"all four", todayTestAll, true, true, true, true, true, true, true, true, false, false, 300, 250},
        {"calendar and to-dos, mail off", todayTestAll, true, true, false, true, true, false, false, true,
         false, false, 300, 0},
        {"mail module disabled",
         {0, 3, 4},
         true,
         true,
         true,
         true,
         true,
         false,
         false,
         true,
         false,
         false,
         300,
         0},
        {"to-dos and mail", todayTestAll, false, true, true, false, true, true, true, false, true, false, 0,
         250},
        {"mail alone", todayTestAll, false, false, true, false, false, true, false, false, false, true, 0, 0},
        {"events alone", {3}, true, true, true, true, false, false, false, false, false, false, 0, 0},
        {"every pane off", todayTestAll, false, false, false, false, false, false, false, false, false, false,
         0, 0},
    };
    for (const TodayLayoutCase &c : cases) {
        // Only the three switches are set; the pane widths of 250 and 300 come from the defaults
        // of a new settings object.
        TTodaySettings s;
        s.Task = c.Task;
        s.ToDo = c.ToDo;
        s.Mail = c.Mail;
        const TTodayPaneLayout l = TodayPaneLayout(todayTestEnabled(c.Types), s, 1000);
        EXPECT_EQ(l.TasksVisible, c.TasksVisible) << c.Name;
        EXPECT_EQ(l.ToDosVisible, c.ToDosVisible) << c.Name;
        EXPECT_EQ(l.EdgeVisible, c.EdgeVisible) << c.Name;
        EXPECT_EQ(l.Splitter1Visible, c.Splitter1) << c.Name;
        EXPECT_EQ(l.Splitter2Visible, c.Splitter2) << c.Name;
        EXPECT_EQ(l.ToDosFill, c.ToDosFill) << c.Name;
        EXPECT_EQ(l.EdgeFill, c.EdgeFill) << c.Name;
        EXPECT_EQ(l.ToDosWidth, c.ToDosWidth) << c.Name;
        EXPECT_EQ(l.EdgeWidth, c.EdgeWidth) << c.Name;
    }
}

TEST(TodayPaneLayout, NarrowWindowLimitsTheSideWidths)
{
    const struct
    {
        bool Mail;
        int ClientWidth, ToDosWidth, EdgeWidth;
    } cases[] = {
        // min(client - 228 - messages, to-dos) and min(client - 228 - to-dos, messages).
        {true, 700, 222, 172},
        // Mail off: min(client - 225, to-dos).
        {false, 500, 275, 0},
        {false, 900, 300, 0},
    };
    // At 700 the to-dos get 700 - 228 - 250 = 222 and the messages 700 - 228 - 300 = 172. Each
    // limit counts the other pane's wished width, not its reduced one; with 222 in place of 300
    // the messages would keep their 250. With mail off, 500 - 225 = 275 limits the to-dos, while
    // at 900 the limit of 675 is above the wished 300.
    for (const auto &c : cases) {
        TTodaySettings s;
        s.Mail = c.Mail;
        const TTodayPaneLayout l = TodayPaneLayout(todayTestEnabled(todayTestAll), s, c.ClientWidth);
        EXPECT_EQ(l.ToDosWidth, c.ToDosWidth) << c.ClientWidth;
        EXPECT_EQ(l.EdgeWidth, c.EdgeWidth) << c.ClientWidth;
    }
}

TEST(TodayPaneLayout, AnniversariesGoUnderTheNearestPane)
{
    TTodaySettings s;
    // Changes the shared settings object but sets all three switches on every call, so no case
    // inherits a switch from the one before.
    const auto layoutOf = [&](const QSet<int> &Types, bool Task, bool ToDo, bool Mail) {
        s.Task = Task;
        s.ToDo = ToDo;
        s.Mail = Mail;
        return TodayPaneLayout(todayTestEnabled(Types), s, 1000);
    };
    // The host is the first visible pane in the order messages, to-dos, events, and the whole area
    // when none is visible. The case with only type 0 enabled has its switches on, but no pane's
    // module is there. With nothing to list there is no host and the height is 0, whatever the
    // layout.
    const struct
    {
        const char *Name;
        TTodayPaneLayout Layout;
        bool ContVisible;
        TTodayContHost Host;
        int Height;
    } cases[] = {
        // Column 600 high, rows 100: tree min(136, 427) = 136, so 600 - 136 - 45.
        {"under the messages", layoutOf(todayTestAll, true, true, true), true, TTodayContHost::EdgePan, 419},
        {"in the to-do pane with mail off", layoutOf(todayTestAll, true, true, false), true,
         TTodayContHost::ToDosPan, 150},
        {"in the events pane", layoutOf(todayTestAll, true, false, false), true, TTodayContHost::TasksPan,
         157},
        {"alone takes the whole area", layoutOf({0}, true, true, true), true, TTodayContHost::Panel2, 700},
        {"nothing to list", layoutOf(todayTestAll, true, true, true), false, TTodayContHost::None, 0},
    };
    for (const auto &c : cases) {
        // The arguments are the column height 600, the height 100 of the message rows and the
        // height 700 of the whole area, which is used only when no pane is visible.
        const TTodayContPlace p = TodayContPlace(c.Layout, c.ContVisible, 600, 100, 700);
        EXPECT_EQ(p.Host, c.Host) << c.Name;
        EXPECT_EQ(p.Height, c.Height) << c.Name;
    }
    // Many rows: the messages list keeps at most three quarters of the column less its caption.
    EXPECT_EQ(TodayMessagesTreeHeight(1000, 630), 450);
    // A short list takes its rows plus 36, so 10 gives 46. The long one above is cut at (630 - 30)
    // * 3 / 4 = 450.
    EXPECT_EQ(TodayMessagesTreeHeight(10, 630), 46);
}

TEST(TodayPaneLayout, SplittersKeepRoomForTheOtherPanes)
{
    // The most the to-dos may take is 1000 - 228 - 250 = 522, the same limit as in the pane
    // layout.
    EXPECT_EQ(TodaySplitter2Size(600, 1000, true, 250), 522);
    // Here the limit would be 300 - 228 - 250 = -178. The size comes back unchanged instead of
    // negative.
    EXPECT_EQ(TodaySplitter2Size(100, 300, true, 250), 100);
    // Without messages the limit is 1000 - 225 = 775.
    EXPECT_EQ(TodaySplitter2Size(900, 1000, false, 0), 775);
    int size = 500;
    // The limit is 1000 - 228 - 300 = 472. A larger size is refused with false, and 472 itself is
    // still accepted.
    EXPECT_FALSE(TodaySplitter1Size(size, 1000, true, 300));
    size = 472;
    EXPECT_TRUE(TodaySplitter1Size(size, 1000, true, 300));
    // With the third argument false a size that is too large is not refused: the call returns true
    // and cuts the caller's variable to 1000 - 225 = 775.
    size = 900;
    EXPECT_TRUE(TodaySplitter1Size(size, 1000, false, 300));
    EXPECT_EQ(size, 775);
}

TEST(TodayNewButton, TakesTheFirstEnabledModuleInMenuOrder)
{
    const struct
    {
        const char *Name;
        QSet<int> Types;
        int ButtonType, TextNo;
        QList<int> Menu;
        bool NewToDo2;
    } cases[] = {
        {"calendar on", todayTestAll, 3, 2220, {4, 2, 0, 7, 10}, true},
        {"calendar off", {0, 2, 4, 7, 10}, 4, 2221, {2, 0, 7, 10}, false},
        {"calendar and to-dos off", {0, 2, 7, 10}, 2, 2222, {0, 7, 10}, false},
        {"contacts, mail, passwords", {0, 7, 10}, 0, 212, {7, 10}, false},
        {"passwords only", {10}, 10, 16830, {}, false},
        {"events without to-dos", {3, 7}, 3, 2220, {7}, false},
        {"nothing", {}, -1, 0, {}, false},
    };
    for (const auto &c : cases) {
        const TTodayNewButton b = TodayNewButton(todayTestEnabled(c.Types), false);
        EXPECT_EQ(b.ButtonType, c.ButtonType) << c.Name;
        EXPECT_EQ(b.ButtonTextNo, c.TextNo) << c.Name;
        EXPECT_EQ(b.MenuTypes, c.Menu) << c.Name;
        EXPECT_EQ(b.NewToDo2Visible, c.NewToDo2) << c.Name;
        EXPECT_FALSE(b.MessageEnabled) << c.Name;
    }
    // The second argument alone switches the message entry; the table above passes false
    // throughout.
    EXPECT_TRUE(TodayNewButton(todayTestEnabled(todayTestAll), true).MessageEnabled);
}

// Stands in for the program's text table, so the expected strings do not depend on a language. A
// number it does not know comes back as "?" and the number, which makes a wrong text id visible in
// the failed comparison.
QString todayTestText(int No)
{
    switch (No) {
    case 2004:
        return QStringLiteral("Customized view");
    case 2005:
        return QStringLiteral("categories");
    case 2006:
        return QStringLiteral("private hidden");
    case 2008:
        return QStringLiteral("completed events hidden");
    case 2009:
        return QStringLiteral("completed to-dos hidden");
    default:
        return QStringLiteral("?%1").arg(No);
    }
}

TEST(TodayCustomizedBar, NamesEachHidingFilterAsALinkInOrder)
{
    // The five flags stand for categories of events, categories of to-dos, private, completed
    // events and completed to-dos, and the links follow the same order. Both category links show
    // the same word and differ only in their target.
    const struct
    {
        TTodayFilters Filters;
        const char *Text;
    } cases[] = {
        {{}, ""},
        {{false, false, true, true, false},
         "Customized view: <a href=\"private\">private hidden</a>, "
         "<a href=\"completed_tasks\">completed events hidden</a>"},
        {{true, true, false, false, true},
         "Customized view: <a href=\"categories_tasks\">categories</a>, <a "
         "href=\"categories_todos\">categories</a>, "
         "<a href=\"completed_todos\">completed to-dos hidden</a>"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(TodayCustomizedText(c.Filters, todayTestText), QString::fromUtf8(c.Text));
        // An empty text and "not customized" must go together, or the bar would show without
        // content or hide a filter that is on.
        EXPECT_EQ(TodayViewIsCustomized(c.Filters), *c.Text != 0);
    }
}

TEST(TodayCustomizedBar, EachLinkOpensItsOwnEntry)
{
    // The link names are the targets that the bar's text contains, so the two must change
    // together. An unknown name gives None instead of a default action.
    const struct
    {
        const char *Link;
        TTodayCustomizedEntry Entry;
    } cases[] = {
        {"categories_tasks", TTodayCustomizedEntry::ClearTasks},
        {"categories_todos", TTodayCustomizedEntry::ClearToDos},
        {"private", TTodayCustomizedEntry::ShowPrivate},
        {"completed_tasks", TTodayCustomizedEntry::ShowComplTasks},
        {"completed_todos", TTodayCustomizedEntry::ShowComplToDos},
        {"elsewhere", TTodayCustomizedEntry::None},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TodayCustomizedEntry(QString::fromLatin1(c.Link)), c.Entry) << c.Link;
}

TEST(TodayToDoFilter, ListsWhatTheComingDaysHold)
{
    // The 0.4 puts the current time in the morning, so the cases can tell a comparison by day from
    // one by exact time. A to-do due at day + 2.99 is listed, although it lies more than two days
    // after this moment.
    const TDateTime today = qrvl::EncodeDate(2027, 3, 10) + 0.4;
    const TDateTime day = qrvl::EncodeDate(2027, 3, 10);
    TTodayToDoFilter base;
    base.Today = today;
    // Changes a copy of the base filter, so each case differs from it only in what its lambda
    // sets.
    const auto with = [&](auto Change) {
        TTodayToDoFilter f = base;
        Change(f);
        return f;
    };
    const auto facts = [](auto Change) {
        TTodayToDoFacts t;
        t.idList = 5;
        t.Title = QStringLiteral("Pay the Rent");
        Change(t);
        return t;
    };
    // The start date decides if there is one, else the due date: a start today with a due date 30
    // days off is listed. DueDate off hides to-dos without a due date, even one that has already
    // started. DeleteCompletedDaysAfter 0 hides a completed to-do although HideCompl is off, but
    // one at 50 percent stays.
    const struct
    {
        const char *Name;
        TTodayToDoFilter Filter;
        TTodayToDoFacts ToDo;
        bool Listed;
    } cases[] = {
        {"starts the day after tomorrow", base, facts([&](auto &t) { t.StartTime = day + 2; }), true},
        {"starts in three days", base, facts([&](auto &t) { t.StartTime = day + 3; }), false},
        {"due in three days without start", base, facts([&](auto &t) { t.EndTime = day + 3; }), false},
        {"due late the day after tomorrow", base, facts([&](auto &t) { t.EndTime = day + 2.99; }), true},
        {"start counts before due", base, facts([&](auto &t) {
             t.StartTime = day;
             t.EndTime = day + 30;
         }),
         true},
        {"no dates, DueDate on", base, facts([](auto &) {}), true},
        {"no dates, DueDate off", with([](auto &f) { f.DueDate = false; }), facts([](auto &) {}), false},
        {"started, no due date, DueDate off", with([](auto &f) { f.DueDate = false; }),
         facts([&](auto &t) { t.StartTime = day - 1; }), false},
        {"other list in one-list mode", with([](auto &f) { f.ViewMode = 0; }),
         facts([](auto &t) { t.idList = 6; }), false},
        {"own list in one-list mode", with([](auto &f) { f.ViewMode = 0; }), facts([](auto &) {}), true},
        {"private while hidden", with([](auto &f) { f.PrivateHidden = true; }),
         facts([](auto &t) { t.Private = true; }), false},
        {"private while shown", base, facts([](auto &t) { t.Private = true; }), true},
        {"category outside the limit", with([](auto &f) { f.Categories = {QStringLiteral("8")}; }),
         facts([](auto &t) { t.idCategory = 9; }), false},
        {"category inside the limit", with([](auto &f) { f.Categories = {QStringLiteral("8")}; }),
         facts([](auto &t) { t.idCategory = 8; }), true},
        {"completed shown", base, facts([](auto &t) { t.Completion = 100; }), true},
        {"completed with HideCompl", with([](auto &f) { f.HideCompl = true; }),
         facts([](auto &t) { t.Completion = 100; }), false},
        {"completed, deleted at once, HideCompl off", with([](auto &f) { f.DeleteCompletedDaysAfter = 0; }),
         facts([](auto &t) { t.Completion = 100; }), false},
        {"half done, deleted at once", with([](auto &f) { f.DeleteCompletedDaysAfter = 0; }),
         facts([](auto &t) { t.Completion = 50; }), true},
        {"search matches without case", with([](auto &f) {
             // The text counts only while the search box is visible, so both members are set. A
             // later case sets the text alone and still lists the to-do.
             f.SearchVisible = true;
             f.SearchText = QStringLiteral("rent");
         }),
         facts([](auto &) {}), true},
        {"search misses", with([](auto &f) {
             f.SearchVisible = true;
             f.SearchText = QStringLiteral("tax");
         }),
         facts([](auto &) {}), false},
        {"hidden search box is ignored", with([](auto &f) { f.SearchText = QStringLiteral("tax"); }),
         facts([](auto &) {}), true},
        {"blank search lists all", with([](auto &f) {
             // Blanks count as no search; taken literally, two blanks would not be found in "Pay
             // the Rent".
             f.SearchVisible = true;
             f.SearchText = QStringLiteral("  ");
         }),
         facts([](auto &) {}), true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ToDoVisible(c.Filter, c.ToDo, 5), c.Listed) << c.Name;
}

// Makes a date that is listed by default, public and meant for the bottom list, and returns it as
// a unique_ptr for the list to take over.
std::unique_ptr<TContactDate> todayTestDate(const char *Name, TDateTime Date, bool Private = false,
                                            bool ShowAtBottom = true)
{
    auto d = std::make_unique<TContactDate>();
    d->FullName = QString::fromUtf8(Name);
    d->Date = Date;
    d->IsPrivate = Private;
    d->ShowAtBottom = ShowAtBottom;
    return d;
}

// Reads through plain pointers that own nothing, so the date list must still be alive when this
// runs.
QStringList todayTestNames(const std::vector<const TContactDate *> &Dates)
{
    QStringList names;
    for (const TContactDate *d : Dates)
        names << d->FullName;
    return names;
}

TEST(TodayAnniversaries, YesterdayToTheDayAfterTomorrowInListOrder)
{
    TContactDateList list;
    // Two dates fall on the same day with B entered before A, so sorting by name would show up in
    // the result.
    list.Add(todayTestDate("Today B", qrvl::EncodeDate(1980, 6, 10)));
    list.Add(todayTestDate("Yesterday", qrvl::EncodeDate(1975, 6, 9)));
    list.Add(todayTestDate("Today A", qrvl::EncodeDate(1990, 6, 10)));
    list.Add(todayTestDate("In two days", qrvl::EncodeDate(2001, 6, 12)));
    list.Add(todayTestDate("In three days", qrvl::EncodeDate(2001, 6, 13)));
    list.Add(todayTestDate("Not for the bottom", qrvl::EncodeDate(2001, 6, 10), false, false));
    list.Add(todayTestDate("Private", qrvl::EncodeDate(1999, 6, 11), true));
    // 11 June is within the days looked at, but the year 2030 lies after the current 2027. A date
    // that has not happened yet has no anniversary.
    list.Add(todayTestDate("Future field", qrvl::EncodeDate(2030, 6, 11)));
    // A time of 18:00 must not shift the window, which runs by whole days from 9 to 12 June and so
    // leaves out the 13th.
    const TDateTime today = qrvl::EncodeDate(2027, 6, 10) + 0.75;
    // The days come in order, and within one day the order of the list is kept. The year of the
    // stored date plays no part in the sorting: 1975 and 2001 stand at the two ends only because
    // of their days.
    EXPECT_EQ(todayTestNames(TodayAnniversaries(list, today, false)),
              (QStringList{"Yesterday", "Today B", "Today A", "Private", "In two days"}));
    EXPECT_EQ(todayTestNames(TodayAnniversaries(list, today, true)),
              (QStringList{"Yesterday", "Today B", "Today A", "In two days"}));
}

TEST(TodayAnniversaries, TwentyNinthOfFebruaryOnlyInLeapYears)
{
    TContactDateList list;
    list.Add(todayTestDate("Leap", qrvl::EncodeDate(1988, 2, 29)));
    // On 1 March 2028 the 29th was yesterday and is still listed; a day later it is out. In 2027
    // the date is not moved to 28 February or 1 March but left out for the whole year.
    const struct
    {
        int Year, Month, Day;
        bool Listed;
    } cases[] = {
        // Listed while the 29th lies between yesterday and the day after tomorrow.
        {2028, 2, 28, true},  {2028, 3, 1, true},   {2028, 3, 2, false},
        {2027, 2, 27, false}, {2027, 2, 28, false}, {2027, 3, 1, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TodayAnniversaries(list, qrvl::EncodeDate(c.Year, c.Month, c.Day), false).size(),
                  size_t(c.Listed ? 1 : 0))
            << c.Year << "-" << c.Month << "-" << c.Day;
}

TEST(TodayAnniversaries, BadgeColourFollowsTheDayOfTheYear)
{
    // 1 January is day 1; day 34 wraps to index 0; the pair's text colour comes along.
    EXPECT_EQ(AnniversaryColorOf(qrvl::EncodeDate(1980, 1, 1)).Badge, 0xED008Cu);
    // 3 February is day 31 + 3 = 34, the first day on which the index starts again.
    EXPECT_EQ(AnniversaryColorOf(qrvl::EncodeDate(1980, 2, 3)).Badge, 0xDE3232u);
    // This pair has black text on a light badge, so text and badge must be taken from the same
    // entry to stay readable.
    EXPECT_EQ(AnniversaryColorOf(qrvl::EncodeDate(1980, 1, 8)).Text, 0x000000u);
    EXPECT_EQ(AnniversaryColorOf(qrvl::EncodeDate(1980, 1, 8)).Badge, 0xFFF16Cu);
}

TEST(TodayPendingFolders, ABurstForOneFolderMakesOneRecount)
{
    TTodayPendingFolders pending;
    // The result tells whether the folder is newly waiting. Repeated calls for 12 return false and
    // leave one entry, so a burst of messages costs one recount.
    EXPECT_TRUE(pending.Add(12));
    EXPECT_FALSE(pending.Add(12));
    EXPECT_FALSE(pending.Add(12));
    EXPECT_TRUE(pending.Add(14));
    const auto known = [](qint64 id) { return id == 12 || id == 14; };
    qint64 id = 0;
    // With false as the first argument nothing is taken and both folders stay waiting.
    EXPECT_EQ(pending.Take(false, known, id), TTodayPendingFolders::TAction::None);
    EXPECT_EQ(pending.Count(), 2);
    // Each call takes one folder, the oldest first, and hands its id back through the last
    // argument.
    EXPECT_EQ(pending.Take(true, known, id), TTodayPendingFolders::TAction::Recount);
    EXPECT_EQ(id, 12);
    EXPECT_EQ(pending.Take(true, known, id), TTodayPendingFolders::TAction::Recount);
    EXPECT_EQ(id, 14);
    // An empty queue gives None, even when taking is allowed.
    EXPECT_EQ(pending.Take(true, known, id), TTodayPendingFolders::TAction::None);
}

TEST(TodayPendingFolders, AnUnknownFolderRebuildsEverything)
{
    TTodayPendingFolders pending;
    pending.Add(99);
    pending.Add(12);
    qint64 id = 0;
    // Folder 99 is not known to the callback, so counting single folders is not enough and
    // everything is rebuilt.
    EXPECT_EQ(pending.Take(
                  true, [](qint64 i) { return i == 12; }, id),
              TTodayPendingFolders::TAction::Rebuild);
    // The known folder 12 leaves the queue as well, because the rebuild covers it and a recount
    // afterwards would repeat the work.
    EXPECT_TRUE(pending.IsEmpty());
}

} // namespace
