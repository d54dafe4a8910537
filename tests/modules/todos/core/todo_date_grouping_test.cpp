/*
 * Tests how a list of to-do rows is regrouped under date sections. Small trees written as letters
 * are turned into row facts, grouped by GroupToDoTreeByDate and written back as one line of text,
 * which a case compares with the expected one. A second test feeds in rows that already hold
 * sections, together with collapse states. The last one builds random trees from a fixed seed and
 * holds the result against LiteralGrouping, a slow model that moves one row at a time through the
 * same section rules.
 */
#include "modules/todos/core/todo_date_sections.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <algorithm>
#include <functional>
#include <random>

using namespace ToDos;

namespace ToDos {
void PrintTo(const TToDoGroupedRow &R, std::ostream *Out)
{
    *Out << "{row " << R.Row << " kind " << R.Kind << " day " << R.Day << " under " << R.Parent
         << (R.Expanded ? " expanded}" : " collapsed}");
}
} // namespace ToDos

namespace {

TDateTime groupingAt(int y, int m, int d, int hour = 0, int minute = 0)
{
    return qrvl::EncodeDate(y, m, d) + qrvl::EncodeTime(hour, minute);
}

// Wednesday 13 March 2024, 15:30, weeks from Monday.
const TDateTime groupingNow = groupingAt(2024, 3, 13, 15, 30);
const int groupingToday = int(groupingAt(2024, 3, 13));

TToDoSectionDays groupingDays(bool DontGroupCompleted = false)
{
    // The week start is passed in as Monday 11 March, so the result doesn't depend on the
    // machine's locale.
    return ToDoSectionDays(groupingNow, groupingAt(2024, 3, 11), DontGroupCompleted);
}

// A row named by one letter; Parent and ParentId by the letter of the parent row ('.' none).
struct TNamedRow
{
    char Name;
    char Parent;
    TDateTime Start, End;
    int Completion = -1;
    int Kind = rkToDo;
};

// ParentId is set whenever a parent is named, but the index Parent only for a nested tree; a flat
// table knows its parents by id alone. A parent must come before its children in Named, because
// only the rows built so far are searched.
QList<TToDoRowFacts> groupingFacts(const QList<TNamedRow> &Named, bool Nested)
{
    QList<TToDoRowFacts> rows;
    for (const TNamedRow &r : Named) {
        TToDoRowFacts f;
        f.Kind = r.Kind;
        f.Id = r.Name;
        if (r.Parent != '.') {
            f.ParentId = r.Parent;
            for (int i = 0; i < rows.size(); ++i) {
                if (Nested && rows[i].Id == r.Parent)
                    f.Parent = i;
            }
        }
        f.Dates = {r.Start, r.End, r.Completion};
        // By convention of these tests the row named 'z' is the collapsed one, so a case needs no
        // extra field for it.
        f.Expanded = r.Name != 'z';
        rows << f;
    }
    return rows;
}

// "K2{a b{c}}": section kind 2 holding a and b, c under b; "D+1" the section of tomorrow; a
// collapsed section or row carries "-"; "+" is the quick-add row.
QString groupingText(const TToDoGrouping &G, const QList<TNamedRow> &Named)
{
    // Writes a row and, in braces, the rows whose Parent is its index. Looking only behind At is
    // enough, since a parent stands before its children in the grouping. A section has no source
    // row, so Row is negative and the text comes from its kind or day; a day before today brings
    // its own minus sign.
    const std::function<QString(int)> node = [&](int At) {
        const TToDoGroupedRow &r = G.Rows[At];
        QString text;
        if (r.Row >= 0)
            text = ToDoRowIsAddNew(r.Kind) ? QStringLiteral("+") : QString(QChar(Named[r.Row].Name));
        else if (r.Kind == rkDateSection)
            text = QStringLiteral("D%1%2").arg(r.Day >= groupingToday ? "+" : "").arg(r.Day - groupingToday);
        else
            text = QStringLiteral("K%1").arg(r.Kind - rkSectionBase);
        if (!r.Expanded)
            text += QLatin1Char('-');
        QStringList kids;
        for (int i = At + 1; i < G.Rows.size(); ++i) {
            if (G.Rows[i].Parent == At)
                kids << node(i);
        }
        return kids.isEmpty() ? text
                              : text + QLatin1Char('{') + kids.join(QLatin1Char(' ')) + QLatin1Char('}');
    };
    QStringList top;
    for (int i = 0; i < G.Rows.size(); ++i) {
        if (G.Rows[i].Parent == -1)
            top << node(i);
    }
    return top.join(QLatin1Char(' '));
}

// An end at midnight closes the day before: dueToday is 14 March 0:00 and falls in today's
// section, while tomorrow9 on the same date falls in tomorrow's.
const TDateTime ago = groupingAt(2024, 3, 12, 10);        // overdue
const TDateTime laterToday = groupingAt(2024, 3, 13, 18); // due today, still ahead
const TDateTime dueToday = groupingAt(2024, 3, 14);       // due today as a whole day
const TDateTime tomorrow9 = groupingAt(2024, 3, 14, 9);   // tomorrow 09:00
const TDateTime dueTomorrow = groupingAt(2024, 3, 15);    // due tomorrow as a whole day
const TDateTime nextWeek = groupingAt(2024, 3, 19, 12);   // Tuesday next week
const TDateTime inFiveDays = groupingAt(2024, 3, 18, 12); // next Monday
const TDateTime farAhead = groupingAt(2024, 9, 1, 12);    // later

TEST(ToDoDateGroupingTest, SectionsAndTheirMembers)
{
    const struct
    {
        const char *Name;
        QList<TNamedRow> Rows;
        bool Nested;
        int Keep, Mode;
        bool NoDateOnTop, DontGroupCompleted;
        // In the first case g, 30 percent done, still counts as overdue, but d at 100 goes to K9
        // in spite of its due date. With completed ones left ungrouped by day, e due today stays
        // outside the sections, while h still goes to overdue and f to no date.
        const char *Expected;
    } cases[] = {
        {"kinds by due, quick-add row kept on top",
         {{'+', '.', 0, 0, -1, rkAddNewIdle},
          {'a', '.', 0, dueTomorrow},
          {'b', '.', 0, ago},
          {'c', '.', 0, 0},
          {'d', '.', 0, dueToday, 100},
          {'e', '.', 0, dueToday},
          {'f', '.', 0, farAhead},
          {'g', '.', 0, ago, 30}},
         false,
         0,
         dmByDue,
         false,
         false,
         "+ K0{b g} K1{e} K2{a} K7{f} K8{c} K9{d}"},
        {"no-date section on top",
         {{'a', '.', 0, dueTomorrow}, {'c', '.', 0, 0}, {'d', '.', 0, dueToday, 100}},
         false,
         0,
         dmByDue,
         true,
         false,
         "K8{c} K2{a} K9{d}"},
        {"kinds by start",
         {{'a', '.', ago, 0}, {'b', '.', 0, dueToday}, {'c', '.', tomorrow9, 0}},
         false,
         0,
         dmByStart,
         false,
         false,
         "K0{a} K2{c} K8{b}"},
        {"completed ones in their date kinds",
         {{'a', '.', 0, dueTomorrow, 100}, {'b', '.', 0, 0, 100}, {'c', '.', 0, ago, 100}},
         false,
         0,
         dmByDue,
         false,
         true,
         "K0{c} K2{a} K8{b}"},
        {"keep hierarchy: same section under the parent, another at the section's top",
         {{'p', '.', 0, dueTomorrow},
          {'c', 'p', 0, dueTomorrow},
          {'g', 'c', 0, dueTomorrow},
          {'x', 'p', 0, nextWeek}},
         true,
         1,
         dmByDue,
         false,
         false,
         "K2{p{c{g}}} K4{x}"},
        {"keep hierarchy from a flat table by ids",
         {{'p', '.', 0, dueTomorrow}, {'x', 'p', 0, nextWeek}, {'c', 'p', 0, dueTomorrow}},
         false,
         1,
         dmByDue,
         false,
         false,
         "K2{p{c}} K4{x}"},
        {"without keep hierarchy every member at the section's top",
         {{'p', '.', 0, dueTomorrow},
          {'c', 'p', 0, dueTomorrow},
          {'g', 'c', 0, dueTomorrow},
          {'x', 'p', 0, nextWeek}},
         true,
         0,
         dmByDue,
         false,
         false,
         "K2{p c g} K4{x}"},
        {"children of a gathered row come after the rows already on top",
         {{'a', '.', 0, dueTomorrow}, {'b', 'a', 0, dueTomorrow}, {'c', '.', 0, dueTomorrow}},
         true,
         0,
         dmByDue,
         false,
         false,
         "K2{a c b}"},
        {"a grandchild under the parent even when its own parent went elsewhere",
         {{'a', '.', 0, dueTomorrow}, {'x', 'a', 0, ago}, {'u', 'x', 0, dueTomorrow}},
         true,
         1,
         dmByDue,
         false,
         false,
         "K0{x} K2{a{u}}"},
        {"one section per due day",
         {{'a', '.', 0, tomorrow9},
          {'b', '.', 0, dueTomorrow},
          {'c', '.', 0, ago},
          {'d', '.', 0, laterToday},
          {'e', '.', 0, dueToday, 100},
          {'f', '.', 0, 0},
          {'g', '.', 0, inFiveDays}},
         false,
         0,
         dmByDueDetailed,
         false,
         false,
         "K0{c} D+0{d} D+1{a b} D+5{g} K8{f} K9{e}"},
        {"one section per due day, completed ones left ungrouped",
         {{'a', '.', 0, tomorrow9},
          {'e', '.', 0, dueToday, 100},
          {'h', '.', 0, ago, 100},
          {'f', '.', 0, 0, 100}},
         false,
         0,
         dmByDueDetailed,
         true,
         true,
         "e K8{f} K0{h} D+1{a}"},
        {"one section per start day, no overdue section",
         {{'x', '.', ago, 0}, {'y', '.', laterToday, 0}, {'z', '.', 0, dueTomorrow}, {'w', '.', ago, 0, 100}},
         false,
         0,
         dmByStartDetailed,
         false,
         false,
         "D-1{x} D+0{y} K8{z-} K9{w}"},
        {"a sub-to-do on a day of its own still gets its section",
         {{'p', '.', 0, dueTomorrow}, {'c', 'p', 0, inFiveDays}, {'q', '.', 0, inFiveDays}},
         true,
         1,
         dmByDueDetailed,
         false,
         false,
         "D+1{p} D+5{q c}"},
        {"an ungrouped child stays on top after its parent's section",
         {{'p', '.', 0, dueTomorrow}, {'e', 'p', 0, dueTomorrow, 100}, {'g', '.', 0, inFiveDays}},
         true,
         1,
         dmByDueDetailed,
         false,
         true,
         "D+1{p} e D+5{g}"},
        {"no date mode keeps the tree",
         {{'p', '.', 0, dueTomorrow}, {'c', 'p', 0, ago}},
         true,
         1,
         dmNone,
         false,
         false,
         "p{c}"},
    };
    for (const auto &c : cases) {
        const TToDoGrouping g = GroupToDoTreeByDate(groupingFacts(c.Rows, c.Nested), c.Keep, c.Mode,
                                                    groupingDays(c.DontGroupCompleted), c.NoDateOnTop);
        EXPECT_EQ(groupingText(g, c.Rows).toStdString(), c.Expected) << c.Name;
        // Root lines belong to the plain tree only: no date mode and the hierarchy kept.
        EXPECT_EQ(g.ShowRootLines, c.Mode == dmNone && c.Keep != 0) << c.Name;
        EXPECT_TRUE(g.Dropped.isEmpty()) << c.Name;
    }
}

TEST(ToDoDateGroupingTest, OldSectionsDroppedAndCollapseStateApplied)
{
    // Rows 0 and 6 are sections from an earlier grouping. A dropped section takes all it holds
    // along, so o and q under s go too and the dropped indexes are 0, 1, 2 and 6.
    const QList<TNamedRow> named = {
        {'s', '.', 0, 0, -1, rkSectionBase + 1},
        {'o', 's', 0, dueToday},
        {'q', 'o', 0, dueToday},
        {'a', '.', 0, dueToday},
        {'z', '.', 0, tomorrow9},
        {'t', 'z', 0, tomorrow9},
        {'d', '.', 0, 0, -1, rkDateSection},
        {'b', '.', 0, ago},
    };
    // Bit 0 collapses the overdue kind and the list holds tomorrow as a day. By kinds, tomorrow's
    // section K2 therefore stays open; by days, D+1 is collapsed.
    const TToDoCollapsedSections collapsed{1 << 0, {groupingToday + 1}};
    const TToDoGrouping byKinds =
        GroupToDoTreeByDate(groupingFacts(named, true), 1, dmByDue, groupingDays(), false, collapsed);
    EXPECT_EQ(groupingText(byKinds, named).toStdString(), "K0-{b} K1{a} K2{z-{t}}");
    EXPECT_EQ(byKinds.Dropped, (QList<int>{0, 1, 2, 6}));
    const TToDoGrouping byDays =
        GroupToDoTreeByDate(groupingFacts(named, true), 1, dmByDueDetailed, groupingDays(), false, collapsed);
    EXPECT_EQ(groupingText(byDays, named).toStdString(), "K0-{b} D+0{a} D+1-{z-{t}}");
    const TToDoGrouping none =
        GroupToDoTreeByDate(groupingFacts(named, true), 1, dmNone, groupingDays(), false);
    EXPECT_EQ(groupingText(none, named).toStdString(), "a z-{t} b");
    EXPECT_TRUE(none.ShowRootLines);
}

// Gathering as written: section by section, and after every move the walk starts again at the
// first row. Kept slow and literal to hold the one-pass grouping against it. In the detailed
// modes the next day is looked for among all rows outside the sections, so a sub-to-do that left
// a gathered parent for the end of the tree gets its day too.
class LiteralGrouping
{
public:
    // Ids below the row count are rows, and those from there on are sections in order of creation.
    // A parent of -1 means the top level.
    LiteralGrouping(const QList<TToDoRowFacts> &Rows, int Keep, const TToDoSectionDays &Days,
                    const TToDoCollapsedSections &Collapsed)
        : m_rows(Rows), m_keep(Keep), m_days(Days), m_collapsed(Collapsed), m_parent(Rows.size(), -1),
          m_kids(Rows.size())
    {
        for (int i = 0; i < Rows.size(); ++i) {
            m_parent[i] = Rows[i].Parent;
            (Rows[i].Parent >= 0 ? m_kids[Rows[i].Parent] : m_top).push_back(i);
        }
    }

    // The order of the gather calls is the order of the sections, as each new section goes to the
    // end of the top level. The no-date section comes first or just before the completed one.
    TToDoGrouping run(int Mode, bool NoDateOnTop)
    {
        const bool byStart = DateModeByStart(Mode);
        const auto kind = [&](int K) {
            gather(rkSectionBase + K, 0,
                   [&](int R) { return ToDoFallsInSectionKind(m_rows[R].Dates, K, byStart, m_days); });
        };
        if (NoDateOnTop)
            kind(tdskNoDate);
        if (!DateModeDetailed(Mode)) {
            for (int k = 0; k <= tdskCompleted; ++k) {
                if (k != tdskNoDate || !NoDateOnTop)
                    kind(k);
            }
        } else {
            // By start there is no overdue section: a past start gets a section for its day.
            if (!byStart)
                kind(tdskOverdue);
            for (;;) {
                int least = ToDoNoSectionDate;
                for (const int id : order()) {
                    // The id test has to come first: a section's id lies past the end of m_rows.
                    if (id >= int(m_rows.size()) || inSection(id) || ToDoRowIsAddNew(m_rows[id].Kind))
                        continue;
                    const int day = ToDoSectionDateOf(m_rows[id].Dates, byStart, m_days);
                    if (day != ToDoNoSectionDate && (least == ToDoNoSectionDate || day < least))
                        least = day;
                }
                if (least == ToDoNoSectionDate)
                    break;
                gather(rkDateSection, least, [&](int R) {
                    return ToDoFallsOnSectionDate(m_rows[R].Dates, least, byStart, m_days);
                });
            }
            if (!NoDateOnTop)
                kind(tdskNoDate);
            kind(tdskCompleted);
        }
        TToDoGrouping result;
        // Writes the tree out depth first. Parents in the result are positions in that list, not
        // ids, so the row's own position is taken before it is appended and handed to its
        // children.
        const std::function<void(int, int)> addRow = [&](int Id, int Parent) {
            const int at = int(result.Rows.size());
            if (Id < int(m_rows.size())) {
                result.Rows.append({Id, m_rows[Id].Kind, 0, Parent, m_rows[Id].Expanded});
            } else {
                const auto &s = m_sections[Id - m_rows.size()];
                const bool collapsed = s.first == rkDateSection
                                           ? m_collapsed.Days.contains(s.second)
                                           : SectionKindCollapsed(m_collapsed.Mask, s.first - rkSectionBase);
                result.Rows.append({-1, s.first, s.second, Parent, !collapsed});
            }
            for (const int k : m_kids[Id])
                addRow(k, at);
        };
        for (const int id : m_top)
            addRow(id, -1);
        return result;
    }

private:
    std::vector<int> order() const
    {
        std::vector<int> out;
        const std::function<void(int)> walk = [&](int Id) {
            out.push_back(Id);
            for (const int k : m_kids[Id])
                walk(k);
        };
        for (const int id : m_top)
            walk(id);
        return out;
    }
    bool liesUnder(int Id, int Ancestor) const
    {
        for (int p = m_parent[Id]; p >= 0; p = m_parent[p]) {
            if (p == Ancestor)
                return true;
        }
        return false;
    }
    // Going up, a parent id at or above the row count is a section.
    bool inSection(int Id) const
    {
        for (int p = m_parent[Id]; p >= 0; p = m_parent[p]) {
            if (p >= int(m_rows.size()))
                return true;
        }
        return false;
    }
    // Leaves the row in no list at all, so appendTo has to follow. The row must be in the list its
    // parent entry names, or there is nothing valid to erase.
    void detach(int Id)
    {
        auto &list = m_parent[Id] >= 0 ? m_kids[m_parent[Id]] : m_top;
        list.erase(std::find(list.begin(), list.end(), Id));
        m_parent[Id] = -1;
    }
    void appendTo(int Target, int Id)
    {
        m_parent[Id] = Target;
        (Target >= 0 ? m_kids[Target] : m_top).push_back(Id);
    }
    void gather(int RowKind, int Day, const std::function<bool(int)> &Test)
    {
        // The section is created with the first row that fits, so one without members never
        // appears.
        int section = -1;
    again:
        for (const int id : order()) {
            if (id >= int(m_rows.size()) || ToDoRowIsAddNew(m_rows[id].Kind) || !Test(id))
                continue;
            if (section < 0) {
                // The new id is the size of m_parent, which grows together with m_kids and
                // m_sections; that keeps Id - m_rows.size() a valid index into m_sections.
                section = int(m_parent.size());
                m_sections.push_back({RowKind, Day});
                m_parent.push_back(-1);
                m_kids.emplace_back();
                m_top.push_back(section);
            }
            if (liesUnder(id, section))
                continue;
            // A copy, because detach changes the list being walked. The children go to the end of
            // the top level: for a with child b, followed by c, the walk then meets c before b,
            // which gives K2{a c b}.
            const std::vector<int> kids = m_kids[id];
            for (const int k : kids) {
                detach(k);
                appendTo(-1, k);
            }
            int target = section;
            if (m_keep != 0) {
                // Climbs by ids to the nearest ancestor already in this section. With u under x
                // under a and x gone to overdue, u lands under a. An ancestor that isn't among the
                // rows ends the climb, and the row goes to the section's top.
                qint64 pid = m_rows[id].ParentId;
                while (pid != 0) {
                    int r = -1;
                    for (int i = 0; i < m_rows.size() && r < 0; ++i) {
                        if (m_rows[i].Id == pid)
                            r = i;
                    }
                    if (r < 0)
                        break;
                    if (liesUnder(r, section)) {
                        target = r;
                        break;
                    }
                    pid = m_rows[r].ParentId;
                }
            }
            detach(id);
            appendTo(target, id);
            // The walk's order is out of date after a move, so it starts afresh. It comes to an
            // end because each move puts one more row under the section and rows already there are
            // skipped.
            goto again;
        }
    }

    QList<TToDoRowFacts> m_rows;
    int m_keep;
    TToDoSectionDays m_days;
    TToDoCollapsedSections m_collapsed;
    // m_parent and the lists in m_kids and m_top describe the same tree from both sides; a move
    // has to change both.
    std::vector<int> m_parent;
    std::vector<std::vector<int>> m_kids;
    std::vector<int> m_top;
    // Row kind and day of each section; the day is 0 for sections by kind.
    std::vector<std::pair<int, int>> m_sections;
};

TEST(ToDoDateGroupingTest, SameTreesAsGatheringSectionBySection)
{
    // The seed is fixed and pick uses a plain remainder, not a library distribution whose results
    // may differ, so a failing round can be repeated. N must be above 0.
    std::mt19937 random(20240313);
    const auto pick = [&](int N) { return int(random() % unsigned(N)); };
    const TDateTime dates[] = {0,
                               ago,
                               groupingNow,
                               laterToday,
                               dueToday,
                               tomorrow9,
                               dueTomorrow,
                               nextWeek,
                               inFiveDays,
                               farAhead,
                               groupingAt(2024, 4, 10, 8),
                               groupingAt(2024, 3, 2)};
    const int completions[] = {-1, 0, 50, 100};
    for (int round = 0; round < 3000; ++round) {
        const int n = 1 + pick(14);
        const bool nested = pick(3) != 0;
        QList<TToDoRowFacts> rows;
        for (int i = 0; i < n; ++i) {
            TToDoRowFacts f;
            f.Id = 1000 + i;
            // Only the first row can be the quick-add row, and further down it is not taken as a
            // parent.
            if (i == 0 && pick(3) == 0)
                f.Kind = rkAddNewIdle;
            // Tree order: a nested row's parent is the row before it or one of that row's ancestors.
            int parent = -1;
            if (i > 0 && pick(3) != 0) {
                if (nested) {
                    // With row 2 under 1 under 0, row 3 may go under 2, 1 or 0. Any other parent
                    // would put the rows out of tree order.
                    std::vector<int> chain;
                    for (int a = i - 1; a >= 0; a = rows[a].Parent)
                        chain.push_back(a);
                    parent = chain[pick(int(chain.size()))];
                } else {
                    parent = pick(i);
                }
            }
            if (parent >= 0 && rows[parent].Kind == rkToDo) {
                f.ParentId = rows[parent].Id;
                f.Parent = nested ? parent : -1;
            }
            // The ids here run from 1000 to 1013 at most, so 5000 is not found. A nested row keeps
            // its index Parent, which lets the two disagree.
            if (pick(8) == 0)
                f.ParentId = 5000; // a parent that is not shown
            // The braces are evaluated from left to right, so the random draws come in a fixed
            // order.
            f.Dates = {dates[pick(12)], dates[pick(12)], completions[pick(4)]};
            f.Expanded = pick(2) == 0;
            rows << f;
        }
        const int keep = pick(2);
        // Modes 1 to 4; mode 0 is left out because LiteralGrouping has no path that leaves the
        // tree as it is.
        const int mode = 1 + pick(4);
        const bool noDateOnTop = pick(2) == 0;
        const TToDoSectionDays days = groupingDays(pick(3) == 0);
        // 1024 covers every combination of the ten kind bits, and the collapsed day is today or
        // one of the next two.
        const TToDoCollapsedSections collapsed{pick(1024), {groupingToday + pick(3)}};
        const TToDoGrouping fast = GroupToDoTreeByDate(rows, keep, mode, days, noDateOnTop, collapsed);
        const TToDoGrouping slow = LiteralGrouping(rows, keep, days, collapsed).run(mode, noDateOnTop);
        QString input;
        for (const TToDoRowFacts &f : rows)
            input += QStringLiteral("\n  kind %1 under %2 id %3 parent id %4 start %5 due %6 completion %7")
                         .arg(f.Kind)
                         .arg(f.Parent)
                         .arg(f.Id)
                         .arg(f.ParentId)
                         .arg(f.Dates.StartTime - groupingToday)
                         .arg(f.Dates.EndTime - groupingToday)
                         .arg(f.Dates.Completion);
        // ASSERT stops at the first differing round, whose rows are printed with dates in days
        // from today; a missing date shows as a large negative number.
        ASSERT_EQ(fast.Rows, slow.Rows) << "round " << round << " mode " << mode << " keep " << keep
                                        << " no date on top " << noDateOnTop << input.toStdString();
    }
}

} // namespace
