#pragma once

// Colour values as stored tag texts, categories and settings keep them: 0x00BBGGRR (red in the low
// byte), or a system colour (high byte 0xFF, the low byte naming an entry of the desktop's colour
// scheme), or clNone for "no colour". QtCore only, for code below the widgets; the widget side
// (app/widgets/colors.h) adds painting and the palette.

#include <QString>

#include <cstdint>
#include <functional>

using TColor = std::uint32_t;

inline constexpr TColor ColorFromRGB(int r, int g, int b)
{
    return TColor(r & 0xFF) | (TColor(g & 0xFF) << 8) | (TColor(b & 0xFF) << 16);
}
inline constexpr int GetRValue(TColor c)
{
    return c & 0xFF;
}
inline constexpr int GetGValue(TColor c)
{
    return (c >> 8) & 0xFF;
}
inline constexpr int GetBValue(TColor c)
{
    return (c >> 16) & 0xFF;
}
// A channel moved half way towards white: how printed pages and exported pages lighten item
// colours behind their text.
inline constexpr int LightenChannel(int Value)
{
    return Value + (255 - Value) / 2;
}

inline constexpr TColor clNone = 0x1FFFFFFF;
inline constexpr TColor clDefault = 0x20000000;
inline constexpr TColor clBlack = 0;
inline constexpr TColor clRed = ColorFromRGB(255, 0, 0);
inline constexpr TColor clBlue = ColorFromRGB(0, 0, 255);
inline constexpr TColor clWhite = ColorFromRGB(255, 255, 255);

inline constexpr TColor clSystemColor = 0xFF000000;
inline constexpr bool IsSystemColor(TColor c)
{
    return (c & clSystemColor) == clSystemColor;
}
inline constexpr TColor clWindow = clSystemColor | 5;
inline constexpr TColor clWindowText = clSystemColor | 8;
inline constexpr TColor clHighlight = clSystemColor | 13;
inline constexpr TColor clHighlightText = clSystemColor | 14;
inline constexpr TColor clBtnFace = clSystemColor | 15;
inline constexpr TColor clGrayText = clSystemColor | 17;

// Index of a system colour (0..30) -> its RGB colour value. The default answers with a light
// scheme; the UI layer installs one that reads the application palette. Install it at start-up,
// before other threads run: the function is called without a lock.
using SystemColorFunc = std::function<TColor(int index)>;
void SetSystemColorFunc(SystemColorFunc func);

// A system colour resolved to RGB through that function; any other value (clNone too) keeps its
// low three bytes. Widget code has ColorToRGB, which reads the palette itself.
TColor ResolveColor(TColor color);

// A colour identifier with its "cl" prefix ("clRed", "clWindowText", "clNone"), any case.
bool IdentToColor(QStringView ident, TColor &color);
