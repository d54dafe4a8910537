#pragma once

// The item editors' tags strip beside the title, without widgets: which names it shows, in what
// order, and where its buttons go. The buttons line up from the left of the strip, each after a
// gap; a button is its shortened caption's text width plus a text allowance plus, unless the item
// is read-only, its delete button. The strip may take the larger (or, where the title keeps at
// least half, the smaller) of half the panel and what the title leaves free; when the buttons do
// not fit there, their text parts shrink in proportion.
// QtCore only.

#include <QString>
#include <QStringList>

#include <vector>

namespace CalendarView {

// The names of a tags text: split at commas, trimmed, empty ones dropped; Sort orders them by
// name, case ignored.
QStringList TagsStripNames(const QString &Tags, bool Sort);

// The tags text as the tag explorer takes it: ", " joined as ",".
QString TagsForExplorer(const QString &Tags);

// Pixels at the screen's resolution.
struct TTagsStripInput
{
    std::vector<int> TextWidths; // per button, its shortened caption in the buttons' font
    int Padding = 12;            // text allowance of a button
    int DeleteWidth = 15;        // the delete button; 0 when the event is read-only
    int Gap = 4;                 // before each button
    int EndMargin = 10;          // after the last button
    int ClientWidth = 0;         // the panel holding title and strip
    int TitleWidth = 0;          // the title's text on one line
    int TitleMargins = 0;        // the title editor's left and right text margins together
    int TitleGap = 5;            // between the title's text and the strip
    // The room is the smaller of half the panel and what the title leaves, so the title keeps at
    // least half; else the larger.
    bool TitleKeepsHalf = false;
};

struct TTagsStripLayout
{
    std::vector<int> Left; // per button, inside the strip
    std::vector<int> Width;
    int Room = 0;             // where the last button must end
    bool Shrunk = false;      // the text parts were narrowed
    int StripWidth = 0;       // last button's right edge + EndMargin
    int StripLeft = 0;        // the strip ends at the panel's right edge
    int TitleRightMargin = 0; // the title's text keeps clear of the strip
};

// A button narrows at most to its allowance and delete button: with less room than the buttons'
// fixed parts the strip runs past the room rather than drawing buttons without their cross.
TTagsStripLayout LayoutTagsStrip(const TTagsStripInput &Input);

} // namespace CalendarView
