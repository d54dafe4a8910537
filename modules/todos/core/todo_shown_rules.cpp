/*
 * Decides which to-dos a window shows beyond the plain visibility test, and what it says about
 * them. The values copied from a to-do and the list rule feed that test; its results then serve as
 * the hits from which a search's context ancestors are found, and the number of those ancestors
 * goes into the status text. The functions hold no state of their own and answer from their
 * arguments, with the wording taken from the language tables.
 */
#include "modules/todos/core/todo_shown_rules.h"

#include "items/core/categories.h"
#include "items/modules/todo.h"

#include "app/core/language.h"
#include "app/utils/date_texts.h"

namespace ToDos {

namespace {

enum : int {
    shownTextItems = 244,          // "%d items"
    shownTextSearchParents = 1747, // the context ancestors of a search
    shownTextDuration = 838,
    shownTextSelected = 1725,
    shownTextNotFound = 8841,
    shownTextFound = 8842, // "%d found"
    shownTextNothingMatches = 8840,
    shownTextQuickFilterEmpty = 3259,
};

const QString shownStatusGap = QStringLiteral("      ");

// A language text without the placeholder comes back unchanged, without the number.
QString shownWithCount(int Text, int Count)
{
    return LangText(Text).replace(QLatin1String("%d"), QString::number(Count));
}

QString shownLabelled(int Text, const QString &Value)
{
    return LangText(Text) + QStringLiteral(": ") + Value;
}

} // namespace

TToDoShownFacts ToDoShownFactsOf(TToDo &ToDo)
{
    TToDoShownFacts facts;
    facts.Completion = ToDo.Completion();
    facts.Private = ToDo.Status() == isPrivate;
    facts.ListID = ToDo.idList();
    facts.CategoryID = ToDo.Category().idCategory();
    facts.Priority = ToDo.Priority();
    facts.FollowUpID = ToDo.FollowUpID();
    return facts;
}

bool ToDoListChosen(const TToDoShownState &State, qint32 ListID)
{
    // A quick filter or the all-lists tree overrides the lists pane, so the selection is not
    // looked at.
    if (State.QuickFilter != tqfNone || State.ViewMode == tvmAllLists || ListID == State.FocusedListID)
        return true;
    if (State.SelectedListIDs.contains(ListID))
        return true;
    const auto account = State.ListAccounts.constFind(ListID);
    // A list with no known account can show only through the checks above.
    return account != State.ListAccounts.constEnd() && State.SelectedAccountIDs.contains(*account);
}

// Parent and Hit must have the same length, as positions from one index the other. Each hit's
// chain is climbed from its nearest ancestor upwards. With Parent {-1, 0, 1, 1}, hits at 2 and 3
// and every ancestor accepted, item 2 adds 1 and then 0, item 3 stops at 1, and the result is {1,
// 0}.
std::vector<int> SearchContextParents(const std::vector<int> &Parent, const std::vector<char> &Hit,
                                      const std::function<bool(int Item)> &ShowsAsContext)
{
    const int count = int(Parent.size());
    std::vector<int> parents;
    // 0 not met yet, 1 met and a context parent, 2 met and not shown for context.
    std::vector<char> met(size_t(count), 0);
    for (int i = 0; i < count; ++i) {
        if (!Hit[size_t(i)])
            continue;
        // A chain longer than the list is a cycle in broken data: stop there.
        int steps = 0;
        for (int p = Parent[size_t(i)]; p >= 0 && p < count && steps < count;
             p = Parent[size_t(p)], ++steps) {
            if (met[size_t(p)] != 0)
                break; // the rest of the chain was walked from an earlier hit
            // The climb goes on past a hit or a refused ancestor, because one further up may still
            // be needed as context. The mark keeps ShowsAsContext from being asked about the same
            // item again.
            if (Hit[size_t(p)] || !ShowsAsContext(p)) {
                met[size_t(p)] = 2;
                continue;
            }
            met[size_t(p)] = 1;
            parents.push_back(p);
        }
    }
    return parents;
}

bool SearchShowsParents(bool FindWithParents, const QString &SearchText, int ViewMode)
{
    // The two comparisons leave the tree and the all-lists tree.
    return FindWithParents && !SearchText.isEmpty() && ViewMode > tvmTable && ViewMode != tvmKanban;
}

TDateTime ToDoDuration(TDateTime Start, TDateTime Due, TDateTime CompletedAt)
{
    if (Start == 0)
        return 0;
    // The due date wins over the completion time: start 100, due 102.5 and completed at 101 give
    // 2.5 days.
    if (Due != 0)
        return Due - Start;
    return CompletedAt != 0 ? CompletedAt - Start : 0;
}

QString ToDoStatusText(const TToDoStatusCounts &Counts)
{
    QStringList parts;
    if (Counts.ItemsInViewShow) {
        parts << shownWithCount(shownTextItems, Counts.ShownCount);
        // With 12 rows shown, 3 of them context, the second part says 9, the real hits.
        if (Counts.ContextParentCount > 0)
            parts << shownLabelled(shownTextSearchParents,
                                   QString::number(Counts.ShownCount - Counts.ContextParentCount));
    }
    if (Counts.DurationShow && Counts.ShownDuration != 0)
        parts << shownLabelled(shownTextDuration, DurationToText(Counts.ShownDuration, false));
    if (Counts.SelectedInViewShow && Counts.SelectedCount > 1) {
        parts << shownLabelled(shownTextSelected, QString::number(Counts.SelectedCount));
        if (Counts.DurationShow && Counts.SelectedDuration != 0)
            parts << shownLabelled(shownTextDuration, DurationToText(Counts.SelectedDuration, false));
    }
    return parts.join(shownStatusGap).trimmed();
}

TToDoFoundLabel ToDoFoundLabel(const QString &SearchText, bool Loading, int ShownCount)
{
    TToDoFoundLabel label;
    // While loading, no rows yet does not mean nothing was found, so the label waits for the first
    // row or the end of loading.
    label.Visible = !SearchText.isEmpty() && !(Loading && ShownCount == 0);
    label.NothingFound = ShownCount == 0;
    label.Text =
        label.NothingFound ? LangText(shownTextNotFound) : shownWithCount(shownTextFound, ShownCount);
    return label;
}

bool ToDoSearchBoxRed(const QString &SearchText, int ShownCount)
{
    // A term of blanks alone does not turn the box red.
    return ShownCount == 0 && !SearchText.trimmed().isEmpty();
}

TToDoEmptyText ToDoEmptyTreeText(const QString &SearchText, int QuickFilter, int RowCount, int ToDoRows)
{
    if (!SearchText.trimmed().isEmpty()) {
        if (ToDoRows > 0)
            return {};
        return {TToDoEmptyText::NothingMatches,
                LangText(shownTextNothingMatches).replace(QLatin1String("%s"), SearchText)};
    }
    // RowCount includes the quick-add placeholder, so one row still passes as empty. The flagged
    // filter is never offered that row, hence its limit of 0.
    if (SearchText.isEmpty() && QuickFilter != tqfNone && RowCount <= (QuickFilter == tqfFlagged ? 0 : 1))
        return {TToDoEmptyText::QuickFilterEmpty, LangTextPart(shownTextQuickFilterEmpty, QuickFilter)};
    return {};
}

QRect ToDoEmptyTextRect(TToDoEmptyText::TKind Kind, const QRect &Client, int QuickAddHeight, int RowHeight)
{
    switch (Kind) {
    case TToDoEmptyText::NothingMatches:
        // Built from corner points, whose right and bottom edges are inclusive: a 200 by 100
        // client at the origin with a quick-add height of 24 gives x 10 to 189 and y 44 to 99.
        return QRect(QPoint(Client.left() + 10, Client.top() + 20 + QuickAddHeight),
                     QPoint(Client.right() - 10, Client.bottom()));
    case TToDoEmptyText::QuickFilterEmpty:
        // The shift moves the shrunken rectangle without resizing it, so its bottom edge goes down
        // by RowHeight as well.
        return Client.adjusted(20, 20, -20, -20).translated(0, RowHeight);
    default:
        return {};
    }
}

bool ToDoQuickAddShown(int QuickFilter, int ViewMode, bool ListReadOnly, bool QuickAdd)
{
    // These two refuse the row whatever the list and the setting say; the empty-tree text relies
    // on this for the flagged filter.
    if (QuickFilter == tqfFlagged || ViewMode == tvmKanban)
        return false;
    return !ListReadOnly && QuickAdd;
}

} // namespace ToDos
