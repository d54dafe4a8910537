#pragma once

// The rule windows keep their size, place and maximised state in the program's settings.

class QRect;
class QWidget;

// Sizes (and, when the rectangle has a place, moves) the window inside the desktop; maximised
// when Maximized.
void RestoreWindowRect(QWidget *Window, const QRect &Rect, bool Maximized);
// Remembers whether the window is maximised and, when it is not, its rectangle.
void RememberWindowRect(const QWidget *Window, QRect &Rect, bool &Maximized);
