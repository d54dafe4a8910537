#pragma once

// What the preview window decides, apart from its widgets: the zoom box's texts, the page box's
// input, and which window sizes are remembered. QtCore only.

#include <QChar>
#include <QSize>
#include <QString>

#include <optional>

// The zoom box's text for a factor: "125%".
QString ZoomText(double Factor);

// The zoom a typed or picked text asks for: "," and "." become the decimal separator, everything
// else that is not a digit goes, and what is left is read as a percentage. Nothing when nothing is
// left or what is left is no number (two separators): the zoom then stays as it was.
std::optional<double> ZoomFromText(const QString &Text, QChar DecimalSeparator);

// The factor after a zoom-in or zoom-out step; never below a quarter.
double ZoomStep(double Factor, bool In);

// Typed characters the page box keeps: the digits 0 to 9 only.
bool PageBoxAccepts(QChar Typed);
// The page a page box text asks for; nothing when it is no number (the page shown stays).
std::optional<int> PageFromText(const QString &Text);

// A new window size is remembered unless it is more than 6 pixels wider or taller than the screen
// (a maximised or full-screen window).
bool PreviewSizeRemembered(const QSize &NewSize, const QSize &Screen);

// Language text Format with each "%d" replaced by the next number.
QString FormatNumbers(const QString &Format, int First, int Second);
