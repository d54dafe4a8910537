#pragma once

// Colour arithmetic of the tab strip. Colours are TColor values; system colours are resolved
// through the installed palette first (app/core ResolveColor), so these work without widgets.

#include "app/core/colors.h"

// A system colour as RGB; inside a PaintColorScope each one is looked up once.
TColor ResolveTabColor(TColor color);

// While one lives (on the UI thread, during one paint), system colours are resolved once and
// remembered: the palette cannot change in the middle of a paint, and each lookup copies it.
class PaintColorScope
{
public:
    PaintColorScope();
    ~PaintColorScope();
    PaintColorScope(const PaintColorScope &) = delete;
    PaintColorScope &operator=(const PaintColorScope &) = delete;

private:
    PaintColorScope *m_outer;
};

// (0.299 R + 0.587 G + 0.114 B) / 255 of the resolved colour.
double Luminance(TColor color);
// a when equal, else per channel (a div 2) + (b div 2).
TColor HalfwayColor(TColor a, TColor b);
// Each channel × percent / 100, to the nearest integer, kept to its low 8 bits.
TColor ScaleColor(TColor color, int percent);
// Per channel a × w/255 + b × (1 − w/255), to the nearest integer.
TColor BlendOver(TColor a, TColor b, int weight);
// Hues differ by less than 0.08 and lightnesses by less than 0.23 (HSL on 0..1).
bool ColorsSimilar(TColor a, TColor b);
// Adds n to each channel, clamped to 0..255, after resolving a system colour.
TColor LightenColor(TColor color, int n);
// The colour lightened by n when n is not 0.
TColor AdjustedColor(TColor color, int n);
// The contrasting colour of a hot-track colour: its hue turned by 120 of 255 steps, lightness
// 140/255, full saturation.
TColor ContrastingColor(TColor color);
// True in the dark look: the window colour is darker than the middle.
bool DarkThemeActive();
