#pragma once

// The contacts window's layout and bars as plain decisions: where the preview goes for each split
// mode, which pane size is kept, the quick-sort caption, the customized-view bar, the text by which
// a contact's column value enters a column filter and the stored layout the list's columns come
// from. QtCore only.

#include <QString>

#include <functional>
#include <optional>

namespace Contacts {

// Split modes ("VerticalSplit2"): the preview below the lists, beside them, or beside them with
// the new-style card and the two-line list. 2 is never stored; it lays out as the preview below.
enum TSplitMode { smPreviewBelow = 0, smPreviewRight = 1, smNewCard = 3 };

struct TSplitLayout
{
    bool PreviewBeside = false;
    // The quick-filter bar over the list: only with the new-style card.
    bool QuickFilterBar = false;
    // The tag chips sit in the card's header with the new-style card, else beside the tab buttons.
    bool TagsInCardHeader = false;
    // The two-line list without header and in-place editing.
    bool TwoLineList = false;
    bool operator==(const TSplitLayout &) const = default;
};
TSplitLayout SplitLayout(int SplitMode, bool ShowQFBar);
// Beside the lists the width of the lists is kept, below them the height of the preview.
inline bool SplitKeepsListWidth(int SplitMode)
{
    return SplitMode % 2 != 0;
}

// The quick-sort button's caption for the view's sort field (negative: descending): the newest
// first by creation time has its own text; a column's name gets the direction's arrow. A field the
// columns do not name keeps Previous, still with the arrow.
QString SortCaption(int SortField, const std::function<std::optional<QString>(qint32 Field)> &ColumnName,
                    const QString &Previous);

// The view differs from the standard one: filtered columns, private contacts hidden, or a saved
// view applied (its id; 0 the standard view, -1 customized without one).
bool ViewIsCustomized(bool FilterHasLines, bool HidePrivate, qint64 ViewTemplateID);
// The applied view's id after a change: 0 once nothing is customized, -1 for a customization made
// by hand.
qint64 ViewTemplateIDAfter(qint64 Current, bool Customized);
// Whether the bar shows: kept while a saved view is being applied, else hidden for good when the
// user closed it, else while pinned or customized.
bool CustomizedBarShown(bool ShownNow, bool KeepBar, bool HiddenForGood, bool Pinned, bool Customized);
// The bar's text with a link for each reason that can be undone ("filtered", "private").
QString CustomizedBarText(bool FilterHasLines, bool HidePrivate);

// A contact's value of a list column as the column filter lists and compares it: the status
// column by the status's name, the attachments column as one text for every contact with
// attachments, the notes on one line.
QString ColumnFilterText(qint32 Field, const QString &ViewText, int Status);

// The stored layout the list's columns are read from: a group's own (its id), the first account's
// general one (0), or the one of every other top-level row (1).
qint64 ColumnsLayoutParent(qint64 FocusedGroupID, bool FirstOrNoRowFocused);

// The colour of the initials on an avatar of that colour (0xRRGGBB): black on light colours
// (brightness 0.6 or more), else white; as 0xRRGGBB.
qint32 AvatarInitialsColor(qint32 AvatarColor);

// The splitter between the lists and the preview, in pixels. Beside the preview the lists keep
// room for the groups tree and a strip of the contact list: at least the list's left edge plus
// Margin. Below the lists a preview dragged lower than 60 pixels at 96 dpi (scaled to the
// screen's pixels per inch, rounded) collapses to 1 pixel; the rest of the drag stands.
int ListsWidthAfterDrag(int NewWidth, int ContactListLeft, int Margin);
int PreviewHeightAfterDrag(int NewHeight, int ScreenDpi);
// A collapsed preview (1 pixel, the least the splitter gives it) shows no pages.
bool PreviewPagesShown(int PreviewHeight, bool ContactFocused);
// How the splitter's handle is painted: in the window's colour while the pages show, else in the
// 3-D light colour; the modes with the preview beside the lists draw a line along its top and
// left edges too.
struct TSplitterLook
{
    bool WindowColour = false;
    bool EdgeLines = false;
    bool operator==(const TSplitterLook &) const = default;
};
TSplitterLook SplitterLook(bool PagesShown, int SplitMode);

// The new-style card lays its sections out in two columns only when wider than TwoColumnsWidth
// (800 pixels scaled).
inline bool NewCardTwoColumns(int Width, int TwoColumnsWidth)
{
    return Width > TwoColumnsWidth;
}

// What a click on a letter of the letters bar jumps by: each row's key is the first character of
// the contact's value of KeyField, the field the view sorts by (negative: descending; 0: the manual
// order, which has no values and counts as descending). The newest-first order of the new-style
// card is by time, which no letter names: no jump.
struct TLetterJump
{
    bool Jumps = false;
    qint32 KeyField = 0;
    bool Ascending = false;
    bool operator==(const TLetterJump &) const = default;
};
TLetterJump LetterJump(int SplitMode, int SortField);

} // namespace Contacts
