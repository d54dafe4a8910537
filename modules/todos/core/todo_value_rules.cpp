/*
 * Pure functions that turn plain values into the to-do window's command states, category filter
 * and event titles. None of them keeps state or depends on another, so they can be called in any
 * order. ValueCommandsState starts from an all-false result and fills it from a single input
 * snapshot.
 */
#include "modules/todos/core/todo_value_rules.h"

#include "app/tagtext/text_tags.h"
#include "items/modules/field_items.h"

#include <algorithm>

namespace ToDos {

namespace {

constexpr int quickFilterCompleted = 3;

} // namespace

int PriorityOfEntry(int EntryIndex)
{
    // Entry 0 gives 3 and entry 6 gives -3. Clamping makes an index outside the menu take the
    // nearest end, so -1 also gives 3.
    return 3 - std::clamp(EntryIndex, 0, PriorityEntryCount - 1);
}

QStringList ShownCategoriesAfterClick(const QStringList &Shown, qint64 idCategory, bool WasShown,
                                      const QStringList &OtherShownIDs)
{
    const QString id = QString::number(idCategory);
    QStringList result = Shown;
    if (!WasShown) {
        if (!result.contains(id))
            result << id;
    } else if (!result.isEmpty()) {
        result.removeAll(id);
    } else {
        // An empty filter shows everything, so hiding one entry means listing the rest: clicking 5
        // with others 4, 5 and 7 gives 4, 7.
        for (const QString &other : OtherShownIDs)
            if (other != id && !result.contains(other))
                result << other;
    }
    return result;
}

QString EventTitleLinkingTo(const QString &Link, const QString &Subject)
{
    return QStringLiteral("<a href=") + QuoteTagTextAttribute(Link) + u'>' + PlainTextToTagText(Subject) +
           QStringLiteral("</a>");
}

TValueCommandsState ValueCommandsState(const TValueCommandsInput &In)
{
    TValueCommandsState out;
    out.HideComplEnabled = In.QuickFilter != quickFilterCompleted;
    out.HideComplChecked = In.HideCompleted && In.QuickFilter != quickFilterCompleted;
    out.ExpandCollapseEnabled = !In.BoardShown && In.ViewMode > 0 && In.DisplayedToDos > 0;
    out.ShowInSchEnabled = In.HasFocused && In.FocusedHasDate;
    out.ShowInSchChecked = In.HasFocused && In.FocusedShowInSchedule;
    // A to-do read-only by its own mark can lose it again; one read-only for other reasons cannot.
    const bool markable =
        In.HasFocused && (!In.FocusedReadOnly || (In.FocusedStatusReadOnly && !In.FocusedNetworkReadOnly));
    // The category's read-only state blocks the command only for a single selection; with several
    // selected it is not looked at.
    out.ReadOnlyVisible = markable && In.SomethingSelected && !In.FocusedListReadOnly &&
                          !(In.SelectedCount == 1 && In.FocusedCategoryReadOnly);
    out.ReadOnlyEnabled = out.ReadOnlyVisible && !In.FocusedNetworkReadOnly;
    out.ReadOnlyChecked = out.ReadOnlyVisible && In.FocusedStatusReadOnly;
    out.SaveAsAppointmentVisible = In.CalendarEnabled;
    out.SaveAsAppointmentEnabled = In.CalendarEnabled && In.SomethingSelected;
    out.SendMailEnabled = In.SomethingSelected;
    out.PrintEnabled = In.CanPrint && In.SomethingSelected;
    out.ShowNumberChecked = In.ShowCount;
    out.CategoriesEnabled = In.SomethingSelected && In.HasFocused && !In.FocusedReadOnly;
    return out;
}

} // namespace ToDos
