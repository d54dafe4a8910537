#pragma once

// The icon of a colour button, shared by the editors' text and highlight colour buttons: the
// glyph over a bar of the colour the button applies (outlined grey when it is off or applies none).
// Kept apart from the editor's command headers so windows outside the editor can use it.

#include <QtGlobal>

class QColor;
class QIcon;
class QString;

QIcon ColorButtonIcon(const QString &Glyph, const QColor &Color, bool Enabled, qreal DevicePixelRatio = 1.0);
