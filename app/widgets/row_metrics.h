#pragma once

// The row heights every list view uses, worked out from the chosen font size ("FontSize") whenever
// it changes, so that all lists of the program grow and shrink together. UI thread only.

class QFont;
class QWidget;

// Pixel heights: the text of the font size, a normal list row, a compact and a tall row.
extern int BaseTextHeight;
extern int ListRowHeight;
extern int CompactRowHeight;
extern int TallRowHeight;

struct TRowMetrics
{
    int BaseTextHeight;
    int ListRowHeight;
    int CompactRowHeight;
    int TallRowHeight;
    bool operator==(const TRowMetrics &) const = default;
};

// The metrics for a text height, a font size in points and the screen's pixels per inch: larger
// fonts (above 9 points, or 9 on a screen above 96 DPI) get a little more room around the text.
TRowMetrics RowMetricsFor(int textHeight, int fontSizePoints, int pixelsPerInch);

// The window's font at the given size in points.
QFont FontOfSize(const QFont &windowFont, int points);

// Measures the text height of the window's font at the "FontSize" setting and sets the four heights.
void FontSizeChanged(const QWidget *window);
