#pragma once

// The contacts window's view commands as plain decisions: the find box's field menu and its recent
// searches, the quick-sort and groups-sort menus with their arrows, the split-mode menu, the view
// templates' lines, the top toolbar's remove entry and which caption of the quick-filter bar is
// switched next as the bar's width changes. QtCore only.

#include <QList>
#include <QString>
#include <QStringList>

namespace Contacts {

// A column of the contact view: its field and its name.
struct TViewColumn
{
    qint32 Field = 0;
    QString Name;
};

// The find box's field menu: the recent searches, a separator, "all fields", the field entries, a
// separator and the advanced search. The field entries start at this position.
inline constexpr int FindMenuAllFieldsPosition = 2;
inline constexpr int FindMenuFirstFieldPosition = 3;

// A field entry of the find box's menu: the column it stands for (its index among the view's
// columns) and the column's field.
struct TFindFieldEntry
{
    qint32 Field = 0;
    int Column = 0;
    QString Name;
    bool operator==(const TFindFieldEntry &) const = default;
};
// The view's columns that a search can be narrowed to, in column order: all but the status and
// attachment image columns (91, 92), which show pictures and hold no text to search.
QList<TFindFieldEntry> FindFieldEntries(const QList<TViewColumn> &Columns);
// The find field a click on the menu's entry at Position gives: 0 for "all fields", else the
// column's field id; -1 for a position that holds no choice.
int FindFieldOfMenuPosition(int Position, const QList<TFindFieldEntry> &Entries);
// The menu positions checked for a find field: every field entry of a positive field, else the
// entry at 2 - FindField (all fields for 0).
QList<int> CheckedFindMenuPositions(int FindField, const QList<TFindFieldEntry> &Entries);

// The recent searches the menu offers: the newest 15.
inline constexpr int RecentSearchesShown = 15;
QStringList RecentSearchEntries(const QStringList &History);

// An entry of the quick-sort menu: its caption, the sort field a click sets and whether it is the
// current order.
struct TSortEntry
{
    QString Caption;
    int Tag = 0;
    bool Checked = false;
    bool operator==(const TSortEntry &) const = default;
};
// The columns of the first and last name, e-mail, company and creation date that the view has, in
// column order. The creation date sorts newest first (-93) and has its own caption; the current
// order's entry carries its direction's arrow and a click on it reverses the order.
QList<TSortEntry> QuickSortEntries(const QList<TViewColumn> &Columns, int SortField);

// The groups tree's sort menu: by name, by change time, by creation time and the manual order
// (captions in that order). The checked entry of the first three carries an arrow.
inline constexpr int GroupSortByName = 3;
inline constexpr int GroupSortByChange = 2;
inline constexpr int GroupSortByCreation = 4;
QList<TSortEntry> GroupSortEntries(int SortField, const QStringList &Captions);
// The group view's sort field after a click on the entry (0 name, 1 change, 2 creation, 3 manual):
// a second click on the ascending order of a field turns it round.
int GroupSortFieldAfterClick(int SortField, int Entry);

// The split-mode menu's entries stand for the modes 0, 1 and 3.
int SplitModeOfEntry(int Entry);
int SplitModeEntry(int SplitMode);

// A view template's text: the lines "HidePrivate", "SortFields" and "Fields", every other line a
// column-filter line.
struct TContactViewTemplate
{
    bool HidePrivate = false;
    QString SortFields;
    QString Fields;
    QStringList FilterLines;
    bool operator==(const TContactViewTemplate &) const = default;
};
TContactViewTemplate ParseContactViewTemplate(const QStringList &Lines);

// The add button and the gap after it (positions 0 and 1) stay, as do the separators.
bool ContactsToolbarItemRemovable(int Index, bool Separator);

// A button of the quick-filter bar as its caption fitting sees it.
struct TCaptionItem
{
    bool Visible = true;
    // The button shows its caption beside its image.
    bool ShowsText = false;
    // A button that never shows its caption (the pin).
    bool ImageOnlyAlways = false;
};
// The button whose caption goes next while the bar is too narrow (the rightmost showing one), or
// comes back next while it has room (the leftmost hidden one); -1 for none. Ranked by the position
// counted from the end the change starts at.
int CaptionItemToSwitch(const QList<TCaptionItem> &Items, bool Shrink);

} // namespace Contacts
