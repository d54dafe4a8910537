/*
 * Rearranges a filled to-do tree into date sections and supplies the rules around them: modes,
 * captions, collapsed state and row heights. Grouping first gives each row a section, then gathers
 * the members in section order through a priority queue, and finally writes a new row list with
 * parents before children. The input rows are only read; the result refers to them by index.
 * Collapsed sections are kept apart, as a bit mask for the kinds and a comma-separated text for
 * the days.
 */
#include "modules/todos/core/todo_date_sections.h"

#include "app/core/language.h"
#include "app/utils/date_texts.h"

#include <QDate>
#include <QHash>
#include <QLocale>

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>
#include <queue>
#include <tuple>

namespace ToDos {

namespace {

// Where a section stands among the sections: kind 8 on top, then kind 0 and the day sections or
// the kinds 0 … 7, then kind 8 below, then kind 9.
using TSectionKey = std::pair<int, int>;

// Key both identifies a section and orders it; RowKind and Day describe the row that will be shown
// for it.
struct TSectionOf
{
    TSectionKey Key;
    int RowKind = rkToDo;
    int Day = 0;
};

// Returns nothing for a row that belongs to no section. The first key number sets the broad order:
// 0 or 2 for no date, 1 for dated sections, 3 for completed. In a detailed mode overdue, day
// 45000, no date and completed thus sort as (1, INT_MIN), (1, 45000), (2, 0), (3, 0).
std::optional<TSectionOf> sectionOfRow(const TToDoSectionDates &D, int DateMode, const TToDoSectionDays &Days,
                                       bool NoDateOnTop)
{
    const bool byStart = DateModeByStart(DateMode);
    const auto kindSection = [&](int Kind) -> TSectionOf {
        if (Kind == tdskNoDate)
            return {{NoDateOnTop ? 0 : 2, 0}, rkSectionBase + Kind, 0};
        if (Kind == tdskCompleted)
            return {{3, 0}, rkSectionBase + Kind, 0};
        // Day numbers share the second slot in detailed modes, so overdue takes INT_MIN there to
        // stay ahead of them.
        return {
            {1, Kind == tdskOverdue && DateModeDetailed(DateMode) ? INT_MIN : Kind}, rkSectionBase + Kind, 0};
    };
    if (!DateModeDetailed(DateMode)) {
        const int kind = ToDoSectionKindOf(D, byStart, Days);
        if (kind < 0)
            return std::nullopt;
        return kindSection(kind);
    }
    // The kinds a detailed mode gathers and the day sections never share a to-do.
    if (ToDoFallsInSectionKind(D, tdskNoDate, byStart, Days))
        return kindSection(tdskNoDate);
    // Detailed grouping by start has no overdue section; such a to-do goes on to the day test.
    if (!byStart && ToDoFallsInSectionKind(D, tdskOverdue, byStart, Days))
        return kindSection(tdskOverdue);
    const int day = ToDoSectionDateOf(D, byStart, Days);
    if (day != ToDoNoSectionDate)
        return TSectionOf{{1, day}, rkDateSection, day};
    if (ToDoFallsInSectionKind(D, tdskCompleted, byStart, Days))
        return kindSection(tdskCompleted);
    return std::nullopt;
}

// The order in which gathering meets the members: section by section; within a section first the
// rows still in the tree as filled (tree order), then the rows that left a gathered parent, by
// when that parent was gathered and then in tree order.
struct TMeetKey
{
    TSectionKey Section;
    int Detached = 0; // 1: its extracting ancestor was gathered before it
    int ExtractorSeq = 0;
    int Row = 0;
    // The field order is the sorting order: section first, then rows still in place before
    // detached ones.
    auto tie() const { return std::tie(Section, Detached, ExtractorSeq, Row); }
    // std::greater needs this operator; it makes the priority queue hand out the smallest key
    // first.
    bool operator>(const TMeetKey &Other) const { return tie() > Other.tie(); }
};

} // namespace

bool ToDoRowIsSection(int RowKind)
{
    return (RowKind >= rkSectionBase && RowKind < rkSectionBase + ToDoSectionKindCount) ||
           RowKind == rkDateSection;
}

bool ToDoRowIsAddNew(int RowKind)
{
    return RowKind == rkAddNewIdle || RowKind == rkAddNewActive;
}

int ToDoSectionRowKind(int Kind)
{
    return Kind >= 0 && Kind < ToDoSectionKindCount ? rkSectionBase + Kind : rkNoRow;
}

int ToDoSectionKindOfRow(int RowKind)
{
    const int kind = RowKind - rkSectionBase;
    return kind >= 0 && kind < ToDoSectionKindCount ? kind : -1;
}

bool ToDoRowHasCheckBox(int RowKind)
{
    // The active quick-add row has a check box, the idle one doesn't.
    return RowKind != rkNoRow && RowKind != rkAddNewIdle && !ToDoRowIsSection(RowKind);
}

bool DateModeByStart(int DateMode)
{
    return DateMode == dmByStart || DateMode == dmByStartDetailed;
}

bool DateModeDetailed(int DateMode)
{
    return DateMode == dmByDueDetailed || DateMode == dmByStartDetailed;
}

TDateModeActionState DateModeActionState(int Tag, int DateMode)
{
    switch (Tag) {
    case tagByNone:
        return {true, DateMode == dmNone};
    case tagByDueDate:
        return {true, DateMode == dmByDue || DateMode == dmByDueDetailed};
    case tagByStartDate:
        return {true, DateModeByStart(DateMode)};
    case tagByDetailed: {
        const bool enabled = DateMode != dmNone;
        // Relies on the detailed modes having even numbers; dmNone is excluded first because it
        // would say nothing about detail.
        return {enabled, enabled && DateMode % 2 == 0};
    }
    default:
        return {};
    }
}

int DateModeAfterAction(int Tag, int DateMode)
{
    switch (Tag) {
    case tagByNone:
        return dmNone;
    case tagByDueDate:
    case tagByStartDate:
        // The tag serves as the number of the plain mode, and the next number is its detailed
        // variant. Switching between due and start therefore keeps the level of detail.
        return Tag + (DateModeDetailed(DateMode) ? 1 : 0);
    case tagByDetailed:
        // Steps between a plain mode and its detailed neighbour. It expects a grouped mode: from
        // dmNone, where the action is disabled, it would still add 1.
        return DateMode + (DateModeActionState(tagByDetailed, DateMode).Checked ? -1 : 1);
    default:
        return DateMode;
    }
}

// Works in passes over the row indexes: drop old sections, assign new ones, gather members, choose
// parents, then emit. Parents must precede their children in Rows. In the result a section row has
// source index -1, and parent numbers refer to the result's own list, not to Rows.
TToDoGrouping GroupToDoTreeByDate(const QList<TToDoRowFacts> &Rows, int KeepHierarchy, int DateMode,
                                  const TToDoSectionDays &Days, bool NoDateOnTop,
                                  const TToDoCollapsedSections &Collapsed)
{
    TToDoGrouping result;
    const int n = int(Rows.size());
    const auto parentOf = [&](int Row) {
        const int p = Rows[Row].Parent;
        // A parent index that isn't smaller than the row's own counts as none, so each walk up the
        // tree goes to lower indexes and must end.
        return p >= 0 && p < Row ? p : -1;
    };

    QList<bool> dropped(n, false);
    for (int i = 0; i < n; ++i) {
        const int p = parentOf(i);
        // One pass is enough because a parent's flag is settled before its children's. Everything
        // below an old section row goes with it.
        dropped[i] = ToDoRowIsSection(Rows[i].Kind) || (p >= 0 && dropped[p]);
        if (dropped[i])
            result.Dropped << i;
    }

    const bool grouped = DateMode >= dmByDue && DateMode <= dmByStartDetailed;
    result.ShowRootLines = DateMode == dmNone && KeepHierarchy != 0;

    std::vector<std::optional<TSectionOf>> section(n);
    if (grouped) {
        for (int i = 0; i < n; ++i) {
            // Quick-add rows get no section and so aren't gathered into one.
            if (!dropped[i] && !ToDoRowIsAddNew(Rows[i].Kind))
                section[i] = sectionOfRow(Rows[i].Dates, DateMode, Days, NoDateOnTop);
        }
    }

    // A member leaves its place when its nearest ancestor in the same or an earlier section is
    // gathered; until then it is met where the tree was filled. Each row keeps that ancestor (for
    // a row in no section: its nearest ancestor in any), so the search skips whole stretches of
    // ancestors a deep tree would otherwise walk again for every row.
    std::vector<std::vector<int>> waiting(n);
    std::vector<int> link(n, -1);
    std::priority_queue<TMeetKey, std::vector<TMeetKey>, std::greater<>> queue;
    for (int i = 0; i < n; ++i) {
        if (dropped[i])
            continue;
        int a = parentOf(i);
        if (section[i]) {
            // Jumping by link is sound because the ancestors skipped between a and link[a] have
            // later keys than a, or none, and a itself is already later than row i.
            while (a >= 0 && !(section[a] && section[a]->Key <= section[i]->Key))
                a = link[a];
        } else {
            while (a >= 0 && !section[a])
                a = link[a];
        }
        link[i] = a;
        if (!section[i])
            continue;
        // A child in a later section waits for its parent: a parent in (1, 1) must be gathered
        // before its child in (2, 0) is queued. A child in an earlier section than all its
        // ancestors is queued at once and gathered before them.
        if (a >= 0)
            waiting[a].push_back(i);
        else
            queue.push({section[i]->Key, 0, 0, i});
    }

    QHash<qint64, int> rowOfId;
    // Going backwards lets the first row in tree order win when an id occurs twice, since insert
    // replaces the earlier entry.
    for (int i = n - 1; i >= 0; --i) {
        if (!dropped[i] && Rows[i].Kind == rkToDo && Rows[i].Id != 0)
            rowOfId.insert(Rows[i].Id, i);
    }

    // Members in the order met, each with where it goes: a section (as -1 - its index) or a row.
    struct TSectionRow
    {
        TSectionOf Of;
        int FirstSeq = 0;
    };
    QList<TSectionRow> sections;
    QHash<TSectionKey, int> sectionIndex;
    std::vector<int> seq(n, -1), target(n, 0), sectionOfMember(n, -1);
    int counter = 0;
    // A released row never has an earlier section key than the row that released it, so each
    // section is completed before the next one begins and sections are created in key order.
    while (!queue.empty()) {
        const int u = queue.top().Row;
        queue.pop();
        seq[u] = counter++;
        const TSectionKey key = section[u]->Key;
        auto found = sectionIndex.constFind(key);
        if (found == sectionIndex.cend()) {
            found = sectionIndex.insert(key, int(sections.size()));
            sections.append({*section[u], seq[u]});
        }
        const int s = *found;
        sectionOfMember[u] = s;
        // Section indexes are stored as negative numbers to share the array with rows: section 0
        // is -1, section 2 is -3.
        target[u] = -1 - s;
        if (KeepHierarchy != 0) {
            qint64 id = Rows[u].ParentId;
            // Climbs by ParentId to the nearest ancestor already gathered into this section,
            // passing over those in other sections; a grandchild can so land under its
            // grandparent. An ancestor absent from the rows ends the climb and leaves the row
            // directly under the section. The step limit ends it if the ids form a loop.
            for (int steps = 0; id != 0 && steps < n; ++steps) {
                const auto r = rowOfId.constFind(id);
                if (r == rowOfId.cend())
                    break;
                if (seq[*r] >= 0 && sectionOfMember[*r] == s) {
                    target[u] = *r;
                    break;
                }
                id = Rows[*r].ParentId;
            }
        }
        // Only now may the rows waiting for this one be met; its sequence number orders them after
        // rows still in place in their section.
        for (const int w : waiting[u])
            queue.push({section[w]->Key, 1, seq[u], w});
    }

    // The top level: rows never moved, in tree order; then section rows and the rows that left a
    // gathered parent, in the order they were added at the end.
    struct TTopEntry
    {
        std::tuple<int, int, int> Key;
        int Row = -1; // or -1 - section index
    };
    // Rows without a section stay where they are unless their parent was gathered; in that case
    // they move to the top level with their own subtree. Without grouping no row has a section, so
    // the kept tree comes out unchanged in order.
    std::vector<TTopEntry> top;
    std::vector<std::vector<int>> children(n), sectionMembers(sections.size());
    for (int i = 0; i < n; ++i) {
        if (dropped[i] || section[i])
            continue;
        const int p = parentOf(i);
        if (p < 0)
            top.push_back({{0, i, 0}, i});
        else if (section[p])
            top.push_back({{1, seq[p], i}, i});
        else
            children[p].push_back(i);
    }
    // A member's children are the later members moved under it, in the order they were moved.
    std::vector<int> byMeet(counter);
    for (int i = 0; i < n; ++i) {
        if (seq[i] >= 0)
            byMeet[seq[i]] = i;
    }
    for (const int u : byMeet) {
        if (target[u] < 0)
            sectionMembers[-1 - target[u]].push_back(u);
        else
            children[target[u]].push_back(u);
    }
    // The -1 sorts a section row before rows released by its first member: with FirstSeq 0 the
    // section has (1, 0, -1), and a released row 5 has (1, 0, 5).
    for (int s = 0; s < int(sections.size()); ++s)
        top.push_back({{1, sections[s].FirstSeq, -1}, -1 - s});
    std::sort(top.begin(), top.end(), [](const TTopEntry &a, const TTopEntry &b) { return a.Key < b.Key; });

    // A row with its subtree in tree order; a stack of its own, as a to-do tree may nest deeply.
    std::vector<std::pair<int, int>> pending;
    const auto emitRow = [&](int Row, int Parent) {
        pending.push_back({Row, Parent});
        while (!pending.empty()) {
            const auto [row, parent] = pending.back();
            pending.pop_back();
            // The row's place in the output is taken before appending, as its children need it as
            // their parent number.
            const int at = int(result.Rows.size());
            result.Rows.append({row, Rows[row].Kind, 0, parent, Rows[row].Expanded});
            // Pushed in reverse so that the first child is popped first, with its whole subtree
            // before the next child.
            for (auto c = children[row].rbegin(); c != children[row].rend(); ++c)
                pending.push_back({*c, at});
        }
    };
    for (const TTopEntry &entry : top) {
        if (entry.Row >= 0) {
            emitRow(entry.Row, -1);
            continue;
        }
        const TSectionOf &of = sections[-1 - entry.Row].Of;
        // Day sections look up their day in the set of days, the others their bit in the mask.
        const bool collapsed = of.RowKind == rkDateSection
                                   ? Collapsed.Days.contains(of.Day)
                                   : SectionKindCollapsed(Collapsed.Mask, of.RowKind - rkSectionBase);
        const int at = int(result.Rows.size());
        result.Rows.append({-1, of.RowKind, of.Day, -1, !collapsed});
        for (const int m : sectionMembers[-1 - entry.Row])
            emitRow(m, at);
    }
    return result;
}

int ToDoSectionCaptionPart(int Kind, bool ByStart)
{
    if (Kind < 0 || Kind >= ToDoSectionKindCount)
        return -1;
    // Grouping by start replaces two captions with parts 11 and 10 of the same text; the other
    // kinds use their own number as the part.
    if (ByStart && Kind == tdskOverdue)
        return 11;
    if (ByStart && Kind == tdskNoDate)
        return 10;
    return Kind;
}

namespace {

// The count appears only while the section is collapsed. Upper-casing comes last, so it covers the
// whole caption by the rules of the default locale.
QString sectionsCaptionEnd(QString Caption, bool Collapsed, int RowCount)
{
    if (Collapsed)
        Caption += QStringLiteral(" (%1)").arg(RowCount);
    return QLocale().toUpper(Caption);
}

} // namespace

QString ToDoSectionCaption(int Kind, bool ByStart, bool Collapsed, int RowCount)
{
    const int part = ToDoSectionCaptionPart(Kind, ByStart);
    if (part < 0)
        return {};
    return sectionsCaptionEnd(LangTextPart(ToDoSectionsText, part), Collapsed, RowCount);
}

QString ToDoDateSectionCaption(int Day, TDateTime Today, bool Collapsed, int RowCount)
{
    const int today = int(std::floor(Today));
    QString caption = LocaleDateText(Day, QStringLiteral("dddd, MMMM d"));
    if (Day == today - 1)
        caption = LangText(ToDoYesterdayText) + QStringLiteral(", ") + caption;
    else if (Day == today)
        caption = LangTextPart(ToDoSectionsText, 1) + QStringLiteral(", ") + caption;
    else if (Day == today + 1)
        caption = LangTextPart(ToDoSectionsText, 2) + QStringLiteral(", ") + caption;
    // The year is added only when it differs from today's: on 31 December tomorrow's section
    // carries the tomorrow text, the date and the new year.
    const int year = qrvl::DateOf(Day).year();
    if (year != qrvl::DateOf(today).year())
        caption += QStringLiteral(", %1").arg(year);
    return sectionsCaptionEnd(caption, Collapsed, RowCount);
}

bool SectionKindCollapsed(int Mask, int Kind)
{
    // The range test comes before the shift, which a negative kind would make undefined. Mask 5
    // means that kinds 0 and 2 are collapsed.
    return Kind >= 0 && Kind < ToDoSectionKindCount && (Mask & (1 << Kind)) != 0;
}

int SetSectionKindCollapsed(int Mask, int Kind, bool Collapsed)
{
    if (Kind < 0 || Kind >= ToDoSectionKindCount)
        return Mask;
    // Only this kind's bit changes: clearing kind 2 in mask 5 leaves 1.
    return Collapsed ? Mask | (1 << Kind) : Mask & ~(1 << Kind);
}

QList<int> CollapsedSectionDays(const QString &DaysText)
{
    QList<int> days;
    for (const QString &part : DaysText.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int day = part.trimmed().toInt(&ok);
        // Pieces that aren't whole numbers are skipped: "45000, x,45001" yields 45000 and 45001.
        if (ok)
            days << day;
    }
    return days;
}

bool DateSectionCollapsed(const QString &DaysText, TDateTime Date)
{
    // The floor removes the time of day, so any moment of a day finds its section.
    return CollapsedSectionDays(DaysText).contains(int(std::floor(Date)));
}

QString SetDateSectionCollapsed(const QString &DaysText, TDateTime Date, bool Collapsed)
{
    const int day = int(std::floor(Date));
    QList<int> days = CollapsedSectionDays(DaysText);
    // When nothing changes the text is returned exactly as it came. Otherwise it is rebuilt from
    // the parsed numbers, which drops unreadable pieces and spaces.
    if (Collapsed == days.contains(day))
        return DaysText;
    if (Collapsed)
        days << day;
    else
        days.removeAll(day);
    QStringList parts;
    for (const int d : days)
        parts << QString::number(d);
    return parts.join(QLatin1Char(','));
}

TToDoCollapseOwner ToDoCollapseOwner(int MainViewMode)
{
    switch (MainViewMode) {
    case 0:
        return tcoToday;
    case 2:
        return tcoToDos;
    default:
        return tcoTasks;
    }
}

TToDoRowHeight ToDoRowHeight(int RowKind, int DefaultHeight, bool FirstTopLevel, bool FirstVisible)
{
    // Section rows return here, so the first-visible allowance isn't added to them.
    if (ToDoRowIsSection(RowKind))
        return {DefaultHeight + (FirstTopLevel ? 4 : 2), 255};
    TToDoRowHeight h{DefaultHeight, DefaultHeight / 2};
    // The extra space goes above the content, so the alignment moves down with it. With a default
    // of 20, a first visible quick-add row becomes 27 high with alignment 12.
    if (FirstVisible) {
        h.Height += 2;
        h.Alignment += 2;
    }
    // The pinned row's painted separator sits in these pixels (4 at 96 dpi, plus 1).
    if (ToDoRowIsAddNew(RowKind))
        h.Height += 4 + 1;
    return h;
}

bool ViewOptionsScopeAsked(int ViewOptionsList)
{
    return ViewOptionsList == -1;
}

int ViewOptionsListAfterAnswer(bool Yes)
{
    // Neither answer gives -1, so once the result is stored ViewOptionsScopeAsked no longer asks.
    return Yes ? 0 : 1;
}

int QuickAddCompletionAfterCheck(Qt::CheckState State, int Completion)
{
    if (State == Qt::Checked)
        return 100;
    // Unchecking resets only a finished to-do; a completion of 40 stays 40, as it does for a
    // partly checked box.
    if (State == Qt::Unchecked && Completion == 100)
        return -1;
    return Completion;
}

TQuickAddDownKey QuickAddDownKey(int Key, bool AddNewHasFocusedRow, bool ToDosEditing, int HeaderHeight,
                                 int AddNewTreeHeight)
{
    if (Key != Qt::Key_Down || !AddNewHasFocusedRow || ToDosEditing)
        return {};
    // The last value is one past the header and quick-add tree together: heights 24 and 30 give
    // 55.
    return {true, 10, HeaderHeight + AddNewTreeHeight + 1};
}

bool QuickAddProbeSkipsRow(int RowKind)
{
    return ToDoRowIsAddNew(RowKind);
}

} // namespace ToDos
