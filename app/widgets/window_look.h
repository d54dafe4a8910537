#pragma once

// Fitting restored windows onto the desktop and the desktop's light or dark preference.

#include <QRect>

#include <functional>

class QColor;
class QFont;
class QIcon;
class QPainter;

class QWidget;

// The rectangle moved and shrunk into the desktop (by default the virtual desktop of all screens).
QRect FitRectToDesktop(const QRect &rect, const QRect &desktop = QRect());

// True when the desktop asks applications for a dark look. Read once from the desktop portal's
// "color-scheme" setting (1: prefer dark); while nothing could be read, false.
bool WindowsDarkModeOn();
// For tests and for the settings reader that overrides the desktop.
void ResetDarkModeCache();

// The program's look: the Fusion style, with a dark palette when dark is true.
void ApplyProgramLook(bool dark);

// Enables or disables the control and, depth levels deep, its child widgets.
void SetControlsEnabled(QWidget *control, bool enabled, int depth);

// The look of the small item dialogs (note properties, password groups): the program's font capped
// at MaxPointSize and, in the light look, text in a soft dark grey instead of black. Returns the
// font the dialog now has, for the controls drawn larger than it.
QFont ApplyItemDialogLook(QWidget *Dialog, qreal MaxPointSize, bool Dark);

// The pin of a bar that can be kept shown: upright while not pinned, pressed flat while pinned,
// drawn in Ink.
QIcon PinIcon(bool Pinned, const QColor &Ink);
// A small line glyph for the buttons of bars and tag strips: Draw strokes it on a clear 12-pixel
// square with a round 1.5-pixel pen in Ink.
QIcon StrokeGlyph(const QColor &Ink, const std::function<void(QPainter &)> &Draw);
