#pragma once

#include <QString>

class QImage;
class QRect;

class QWidget;

namespace qrvltest {

// Renders a widget (shown offscreen) to <build>/screenshots/<name>.png so that a person can look
// at every window the tests open. Returns the file path; fails the test when nothing was saved.
QString saveScreenshot(QWidget *widget, const QString &name);
// The same for a window with an open popup (a menu): the popup is drawn where it stands, on one
// picture that holds both.
QString saveScreenshotWithPopup(QWidget *window, QWidget *popup, const QString &name);

// The pixels of rect in image (clipped to it) whose lightness differs clearly from the rectangle's
// first pixel: a sign that text or a picture was drawn there.
int inkedPixels(const QImage &image, const QRect &rect);

// Whether most pixels of the image are dark: the dark look's colours reached a picture.
bool mostlyDark(const QImage &image);

} // namespace qrvltest
