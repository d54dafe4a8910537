#pragma once

// What the contact list decides about its rows and cells without widgets: the display name of a
// contact and the two lines of an entry of the two-line list with their rectangles, the rows'
// heights, the text rectangle and photo square of a table cell, the created and changed cells of
// a shared database, which column highlights the find box's words, what a click on a cell does,
// and the empty-search text. Sizes are 96-dpi pixels (Qt scales for the screen). The room above
// the first row is the list's top margin, so no row is measured or laid out differently for being
// first. QtCore only.

#include "items/core/item.h"
#include "items/modules/contact_field_ids.h"

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>

class TContact;

namespace Contacts {

// The field type of a column that shows no contact field.
inline constexpr int NoColumnFieldType = 255;

// The picture and the photo sizes of table cells, and the tall row of the photo column.
inline constexpr int CellIconSize = 16;
inline constexpr int TablePhotoSize = 30;
inline constexpr int TallPhotoRowHeight = 38;
// The avatar of a two-line entry.
inline constexpr int EntryAvatarSize = 32;

// The display name as tag text: first name, the middle part (field 16) and last name, or last name,
// middle part and first name when the view sorts by the last name either way; the filled ones
// joined by blanks; the company (field 21) when none is filled.
QString ContactDisplayName(TContact &Contact, int SortField);
// The info line of a two-line entry, as plain text. Sorted by a name: the first e-mail address,
// else the first phone, else the company when it is not the name. Sorted by any other field: that
// field's text (FieldText), empty when it is the name. Name is the entry's display name.
QString ContactInfoLine(TContact &Contact, int SortField, const QString &Name,
                        const std::function<QString(qint32 Field)> &FieldText);

// The parts of a two-line entry in its row (the list's whole width, ClientWidth).
struct TTwoLineEntry
{
    QRect Background;
    QRect Avatar;
    // One row high while the other line has text; else the line fills the entry.
    QRect Name;
    QRect Info;
    QRect Focus;
    bool operator==(const TTwoLineEntry &) const = default;
};
TTwoLineEntry TwoLineEntryLayout(const QRect &Row, int ClientWidth, bool HasName, bool HasInfo,
                                 int RowHeight);

// The tall row: the focused row of the focused list while the photo column shows.
inline bool IsTallRow(bool PhotoColumnShown, bool ListFocused, bool FocusedRow)
{
    return PhotoColumnShown && ListFocused && FocusedRow;
}
// A row's height. QuickAddRow: the quick-add row (its own tree's row).
int ContactRowHeight(bool TwoLine, bool QuickAddRow, bool TallRow, int RowHeight);

// Where a table cell's value is drawn: 3 in from the list's outer edges, one list row high; the
// tall row sets its line 5 lower, beside the middle of its photo.
QRect TableTextRect(const QRect &Cell, bool FirstColumn, bool LastColumn, bool TallRow, int RowHeight);
// The photo square of a photo cell whose row starts at Cell's top.
QRect TablePhotoRect(const QRect &Cell, bool FirstColumn);

// A created or changed cell of a shared database: the date, then "by" (text 188) and the user,
// when the date with 5 pixels to spare is narrower than the cell; the date alone otherwise.
QString UserDateCellText(const QString &DateText, const QString &UserName, int DateTextWidth, int CellWidth);
// The readers' text shows in the access cell only when the cell is wider than its icon + 10.
inline bool AccessCellShowsReaders(int CellWidth)
{
    return CellWidth > CellIconSize + 10;
}

// The find box's fields menu: the list's columns but the two shown by pictures.
QList<qint32> FindMenuFields(const QList<qint32> &ColumnFields);
// Whether a column highlights the find box's words: all of them while the box searches all
// fields, else only the column of the searched field (FindField as the setting holds it).
bool ColumnHighlightsSearch(qint32 ColumnField, int FindField, const QList<qint32> &MenuFields);

// A link takes a click or shows the hand only left of the last 3 pixels of its cell or line;
// RightEdge is just past the cell.
inline bool InsideLinkArea(int X, int RightEdge)
{
    return X < RightEdge - 3;
}
// The URL a text cell opens at a point: the link found there, else the value itself when it is an
// address; empty for neither.
QString CellLinkURL(const QString &FoundLink, const QString &PlainValue);

enum class TCellClick { Nothing, OpenLink, ToggleAccess, ToggleYesNo, ToggleCheckBox };
// What a click on a table cell does. Link: the URL of the cell at the click (text and internet
// columns only); a read-only contact still opens links but changes nothing.
TCellClick CellClickAction(qint32 Field, int FieldType, const QString &Link, int X, int RightEdge,
                           bool ReadOnly);
// The values a click switches to: a private contact becomes public, any other private; a check
// box empties a ticked value and ticks an empty one with TickText; a yes/no value becomes the
// first of its two texts unless it is that already.
TItemStatus ToggledAccess(TItemStatus Status);
QString ToggledCheckBox(const QString &Value, const QString &TickText);
QString ToggledYesNo(const QString &Value, const QStringList &ValueTexts);

// The hover hint over a link: an item URL of the open database shows the linked item's text
// (LinkedItemText), any other link itself; without a link, Fallback.
QString LinkHint(const QString &Link, const QString &OpenDatabaseName,
                 const std::function<QString()> &LinkedItemText, const QString &Fallback);

// The list says that nothing matches while the find box has text and no contact shows.
bool EmptySearchTextShown(const QString &FindText, int ContactCount);
// Text 8840 with the find box's text.
QString EmptySearchText(const QString &FindText);

} // namespace Contacts
