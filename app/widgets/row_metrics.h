#pragma once

// Row heights of every list view, from the font size the user chose ("FontSize"), so that all lists
// of the program grow and shrink together. The main window sets them at start and whenever the size
// changes (its FontSizeChanged); list views read them when they lay out rows. UI thread only.

class QFont;

extern int BaseTextHeight;   // height of a text in the chosen font
extern int ListRowHeight;    // ordinary rows
extern int CompactRowHeight; // dense lists
extern int TallRowHeight;    // lists with pictures

struct TRowMetrics
{
    int BaseTextHeight;
    int ListRowHeight;
    int CompactRowHeight;
    int TallRowHeight;
    bool operator==(const TRowMetrics &) const = default;
};

// From the measured text height, the font size in points and the screen's dots per inch: larger
// fonts (above 9 points, or 9 on a screen above 96 dpi) get more room around the text.
TRowMetrics RowMetricsFor(int textHeight, int fontSize, int dotsPerInch);
// The window's font at the given size in points (its own size when the size is not positive).
QFont FontOfSize(const QFont &windowFont, int points);
// Measures windowFont at the "FontSize" setting on the primary screen and sets the four heights.
void ApplyRowMetrics(const QFont &windowFont);
