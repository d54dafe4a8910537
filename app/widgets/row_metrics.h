#pragma once

// Row heights of every list view, from the font size the user chose (MainForm/FontSize). The main
// window sets them at start and when the size changes; list views read them when they lay out rows.
// UI thread only.

class QFont;

extern int BaseTextHeight;   // height of "0" in the chosen font
extern int ListRowHeight;    // ordinary rows
extern int CompactRowHeight; // dense lists
extern int TallRowHeight;    // lists with pictures

struct TRowMetrics
{
    int BaseTextHeight;
    int ListRowHeight;
    int CompactRowHeight;
    int TallRowHeight;
};
// From the measured text height, the font size in points and the screen's dots per inch: larger
// fonts (above 9 points, or 9 on a screen above 96 dpi) get more room between rows.
TRowMetrics RowMetricsFor(int textHeight, int fontSize, int dotsPerInch);
// Measures "0" in windowFont at the FontSize setting (the font's own size when unset) on the primary
// screen and sets the four heights.
void ApplyRowMetrics(const QFont &windowFont);
