#pragma once

// Where the to-do tree's painter puts things and which picture a cell shows, as plain values: the
// cell's content rectangle, the pictures of the picture columns, the title's count badges, the
// section caption row (caption font, text, fold glyph and its hit box) and the quick-add row's
// line. Pixels at 96 dpi; rectangles in the tree viewport's coordinates. QtCore only.

#include <QRect>
#include <QSize>
#include <QString>

namespace ToDos {

// ---- cells

struct TToDoCellPlace
{
    bool FirstRow = false;    // the tree's first visible row
    bool FirstColumn = false; // the first visible column
    bool MainColumn = false;  // the column that carries the tree (it keeps its left edge)
    bool LastColumn = false;  // the last visible column
    bool AddNew = false;      // the quick-add row
};
// The part of a cell its content is drawn in: 2 lower on the first row, 3 in from the outer
// edges, and the quick-add row's bottom band left for its line.
QRect ToDoCellContentRect(const QRect &Cell, const TToDoCellPlace &Place);
// The band at the bottom of the quick-add row that its line and gap take.
int ToDoQuickAddBottomGap();

// Numbers of the pictures the to-do cells show (the program's item picture numbering).
enum TToDoPicture : int {
    tpNone = -1,
    tpReadOnlyCategory = 38,
    tpAttachment = 33,
    tpReminder = 36,
    tpFollowUp = 44,
    tpFollowUpDone = 45,
};
struct TToDoPictureFacts
{
    int PriorityPicture = tpNone; // PriorityIconIndex of the to-do's priority
    bool HasAttachments = false;
    int AccessPicture = tpNone; // AccessIconIndex
    bool HasReminder = false;
    int RecurrencePicture = tpNone; // RecurrenceIconIndex
    bool FollowsUp = false;         // the to-do follows up a message
    bool Completed = false;
};
// The picture of a picture cell (priority, attachments, access, reminder, recurrence, follow-up);
// tpNone for the other fields and when the state has none.
int ToDoCellPicture(qint32 Field, const TToDoPictureFacts &Facts);
// The category column's colour box: a to-do with a category while "DisplCat" is on, or the
// quick-add row.
bool ToDoCellShowsCategoryBox(bool HasCategory, bool DisplCat, bool AddNew);
// Where a 16-pixel picture goes: 4 from the cell's left, centred in the default row height.
QPoint ToDoPicturePosition(const QRect &Content, int RowHeight, int PictureSize);

// ---- the title's badges

// The two count badges from the title cell's right end: the completed count first (when it has
// one, CompletedText valid), then the descendant count left of it. Each is as wide as the larger
// of its text width + 6 and its text height, plus 3, and as high as the text + 4, one pixel below
// the cell top, 6 left of the right edge so far. TextRight: where the title text must end.
struct TToDoBadgeLayout
{
    QRect Completed; // null without a completed badge
    QRect Descendants;
    int TextRight = 0;
    bool operator==(const TToDoBadgeLayout &) const = default;
};
TToDoBadgeLayout ToDoBadgeLayout(const QRect &Cell, const QSize &CompletedText, const QSize &DescendantText);

// ---- section caption rows

// The caption's font: a "Segoe UI" family turns into its semibold face, any other turns bold.
struct TToDoCaptionFont
{
    QString Family;
    bool Bold = false;
    bool operator==(const TToDoCaptionFont &) const = default;
};
TToDoCaptionFont ToDoSectionCaptionFont(const QString &Family);

// The caption text from 24 in to the row's end, its bottom 5 above the row's; the fold glyph
// (16 square) left of it, a pixel higher when expanded and lower with a "Tahoma" font; the box
// that takes fold clicks and lights the glyph (edges included).
struct TToDoSectionLayout
{
    QRect Text;
    QRect Glyph;
    QRect HitBox;
    bool operator==(const TToDoSectionLayout &) const = default;
};
TToDoSectionLayout ToDoSectionLayout(const QRect &Row, bool Expanded, bool TahomaFont);
// The glyph: 0 collapsed, 1 collapsed and lit, 2 expanded, 3 expanded and lit.
int ToDoSectionGlyph(bool Expanded, bool Hot);

// ---- the quick-add row

// A one-pixel line across the row (3 in from each end) 2 above its bottom, in the grid-lines
// colour, and the row as the grid lines see it: a further 3 higher.
struct TToDoQuickAddLines
{
    QRect Line;
    QRect GridRow;
    bool operator==(const TToDoQuickAddLines &) const = default;
};
TToDoQuickAddLines ToDoQuickAddLines(const QRect &Row);

} // namespace ToDos
