#pragma once

// What the to-do window decides for its value and view commands: the priority of a menu entry,
// the category filter after a click on one of its entries, the title of an event made from a
// to-do and the states of the commands. Plain values in and out; the window applies them. QtCore
// only.

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace ToDos {

// The priority menu lists 3 (highest) down to -3 (lowest).
inline constexpr int PriorityEntryCount = 7;
int PriorityOfEntry(int EntryIndex);

// The category filter holds the ids of the shown categories; empty shows every category.
// Clicking a shown entry hides it: with an empty filter every other shown entry (OtherShownIDs)
// becomes the filter. Clicking a hidden entry shows it.
QStringList ShownCategoriesAfterClick(const QStringList &Shown, qint64 idCategory, bool WasShown,
                                      const QStringList &OtherShownIDs);

// The title of an event made from a to-do: a link to the to-do with its subject as the caption.
// Neither value can add markup of its own.
QString EventTitleLinkingTo(const QString &Link, const QString &Subject);

struct TValueCommandsInput
{
    bool BoardShown = false;
    int ViewMode = 1;
    int QuickFilter = -1;
    bool HideCompleted = false;
    int DisplayedToDos = 0;
    // Rows or cards selected, with a focused one.
    bool SomethingSelected = false;
    int SelectedCount = 0;
    bool HasFocused = false;
    bool FocusedReadOnly = false;        // for whatever reason
    bool FocusedStatusReadOnly = false;  // its own read-only mark
    bool FocusedNetworkReadOnly = false; // this user's rights on the server
    bool FocusedCategoryReadOnly = false;
    bool FocusedHasDate = false; // a start or a due date
    bool FocusedShowInSchedule = false;
    bool FocusedListReadOnly = false;
    bool CalendarEnabled = true;
    bool ShowCount = false;
    bool CanPrint = false;
};

struct TValueCommandsState
{
    bool HideComplEnabled = false;
    bool HideComplChecked = false;
    bool ExpandCollapseEnabled = false;
    bool ShowInSchEnabled = false;
    bool ShowInSchChecked = false;
    bool ReadOnlyVisible = false;
    bool ReadOnlyEnabled = false;
    bool ReadOnlyChecked = false;
    bool SaveAsAppointmentVisible = false;
    bool SaveAsAppointmentEnabled = false;
    bool SendMailEnabled = false;
    bool PrintEnabled = false;
    bool ShowNumberChecked = false;
    // The tool bar's category menu.
    bool CategoriesEnabled = false;
    bool operator==(const TValueCommandsState &) const = default;
};
TValueCommandsState ValueCommandsState(const TValueCommandsInput &In);

} // namespace ToDos
