#pragma once

// Colours as the stored settings and item rows keep them: 0x00BBGGRR (red in the low byte), with
// a few negative-free "system colour" codes resolved through the application palette, and clNone
// for "no colour". Painting helpers shared by lists, tabs and wizards.

#include "app/core/colors.h"

#include <QColor>
#include <QRect>
#include <QStringList>

class QAbstractButton;
class QFont;
class QImage;
class QListWidget;
class QObject;
class QPainter;
class QWidget;

// A plain colour: system colours from the application palette, clNone as the window colour.
TColor ColorToRGB(TColor color);
// Makes the colour values of the non-UI code (ResolveColor) read the application palette too.
// Called once at start-up, before other threads run.
void InstallPaletteSystemColors();
QColor ToQColor(TColor color);
TColor FromQColor(const QColor &color);

// Screen pixels for design pixels at 96 DPI. Qt already scales for the screen, so this is the
// identity; it stays so that layout arithmetic keeps its sizes in 96-DPI pixels.
inline int ScaleToDPI(int designPixels)
{
    return designPixels;
}

// Perceived brightness 0..1; below 0.5 counts as dark everywhere in the program.
float ColorLuma(TColor color);
// Hue/luminance/saturation on the 0..240 scale of the desktop colour dialogs.
void ColorRGBToHLS(TColor rgb, int &hue, int &luminance, int &saturation);
TColor ColorHLSToRGB(int hue, int luminance, int saturation);
TColor AdjustColorLuminance(TColor color, int delta);

void DrawCategoryBox(QPainter &painter, int x, int y, int size, TColor color);
// Fills with the painter's brush and outlines with outlineColor (clNone keeps the painter's pen).
void PaintRoundedRect(QPainter &painter, const QRect &rect, int radius, TColor outlineColor);
void FillRoundRectBrush(QPainter &painter, const QRect &rect, int radius);

// The caption of a module tab button: hot colour under the mouse, emphasised and underlined when
// checked. darkTheme picks the hot colour of the dark look.
void DrawTabButtonText(QAbstractButton *button, QPainter &painter, const QRect &rect, bool darkTheme,
                       const QFont *topPanelFont = nullptr);
// The emphasised form of a font: "Segoe UI" → "Segoe UI Semibold", any other family bold.
QFont EmphasisedFont(const QFont &font);
void ApplyWizardFonts(QObject *component);
// One entry of a wizard's step list; step numbers live in the items' Qt::UserRole (0: the row).
void DrawWizardStepItem(QListWidget *list, QPainter &painter, int index, int currentStep, const QRect &rect,
                        const QImage *arrow = nullptr);

// True when the left strip of the rectangle (up to 20 design pixels) is not one colour: tells
// whether a glyph was actually drawn.
bool RectHasContent(const QImage &image, const QRect &rect);
int MaxStringsWidth(const QFont &font, const QStringList &strings);
int FontTextWidth(const QFont &font, const QString &text);
int FontTextHeight(const QFont &font, const QString &text);

// Standard HSL lightness scaled by 0.2 (darken) or divided by it (lighten, capped at 1).
TColor ScaleColorLightness(TColor color, bool darken);
// Weighted RGB distance of two plain colours (green counts twice red, six times blue).
float ColorDistance(TColor a, TColor b);
