/*
 * Colour sums for painting, each worked out on RGB values after system colours have been turned
 * into RGB by ResolveTabColor. While a PaintColorScope is alive on the thread, that function keeps
 * its answers in a table shared by nested scopes; with no scope it looks the colour up again on
 * each call. The table dies with the outermost scope, so a later paint sees a changed palette.
 */
#include "ui/tabs/tab_colors.h"

#include <QColor>

#include <algorithm>
#include <iterator>
#include <memory>
#include <cmath>

namespace {

// Halves go towards positive infinity: 2.5 gives 3 and -2.5 gives -2, where std::round would give
// -3.
int roundHalfUp(double v)
{
    return int(std::floor(v + 0.5));
}

// The system colours resolved in the outermost live scope: index → RGB, or 0xFFFFFFFF for "not
// looked up yet".
struct ResolvedColors
{
    TColor rgb[256];
};
thread_local PaintColorScope *activeScope = nullptr;
thread_local std::unique_ptr<ResolvedColors> activeColors;

} // namespace

// Only the outermost scope makes the table; an inner one just links to its outer. Scopes must end
// in reverse order of their creation, since each destructor puts its own outer scope back.
PaintColorScope::PaintColorScope() : m_outer(activeScope)
{
    if (!m_outer) {
        activeColors = std::make_unique<ResolvedColors>();
        std::fill(std::begin(activeColors->rgb), std::end(activeColors->rgb), 0xFFFFFFFFu);
    }
    activeScope = this;
}

PaintColorScope::~PaintColorScope()
{
    activeScope = m_outer;
    if (!m_outer)
        activeColors.reset();
}

TColor ResolveTabColor(TColor color)
{
    if (!IsSystemColor(color) || !activeColors)
        return ResolveColor(color);
    // The low byte of a system colour is its index, so it always fits the 256 slots.
    TColor &slot = activeColors->rgb[color & 0xFF];
    if (slot == 0xFFFFFFFFu)
        slot = ResolveColor(color);
    return slot;
}

double Luminance(TColor color)
{
    const TColor c = ResolveTabColor(color);
    return (0.299 * GetRValue(c) + 0.587 * GetGValue(c) + 0.114 * GetBValue(c)) / 255.0;
}

TColor HalfwayColor(TColor a, TColor b)
{
    // Equal inputs come back unresolved, so a system colour stays one.
    if (a == b)
        return a;
    const TColor x = ResolveTabColor(a), y = ResolveTabColor(b);
    return ColorFromRGB(GetRValue(x) / 2 + GetRValue(y) / 2, GetGValue(x) / 2 + GetGValue(y) / 2,
                        GetBValue(x) / 2 + GetBValue(y) / 2);
}

TColor ScaleColor(TColor color, int percent)
{
    const TColor c = ResolveTabColor(color);
    // Results above 255 wrap instead of saturating: 200 at 150 percent is 300, which is stored as
    // 44.
    auto scale = [percent](int v) { return roundHalfUp(v * percent / 100.0) & 0xFF; };
    return ColorFromRGB(scale(GetRValue(c)), scale(GetGValue(c)), scale(GetBValue(c)));
}

TColor BlendOver(TColor a, TColor b, int weight)
{
    const TColor x = ResolveTabColor(a), y = ResolveTabColor(b);
    const double w = weight / 255.0;
    // Weight 255 gives a and 0 gives b; with weight 51, 200 over 100 gives 40 + 80 = 120.
    auto blend = [w](int p, int q) { return std::clamp(roundHalfUp(p * w + q * (1 - w)), 0, 255); };
    return ColorFromRGB(blend(GetRValue(x), GetRValue(y)), blend(GetGValue(x), GetGValue(y)),
                        blend(GetBValue(x), GetBValue(y)));
}

bool ColorsSimilar(TColor a, TColor b)
{
    const TColor x = ResolveTabColor(a), y = ResolveTabColor(b);
    const QColor p = QColor(GetRValue(x), GetGValue(x), GetBValue(x)).toHsl();
    const QColor q = QColor(GetRValue(y), GetGValue(y), GetBValue(y)).toHsl();
    // Achromatic colours report hue -1; count them as hue 0 as the classic routine does.
    const double hp = std::max(0.0, double(p.hslHueF())), hq = std::max(0.0, double(q.hslHueF()));
    return std::abs(hp - hq) < 0.08 && std::abs(p.lightnessF() - q.lightnessF()) < 0.23;
}

TColor LightenColor(TColor color, int n)
{
    const TColor c = ResolveTabColor(color);
    return ColorFromRGB(std::clamp(GetRValue(c) + n, 0, 255), std::clamp(GetGValue(c) + n, 0, 255),
                        std::clamp(GetBValue(c) + n, 0, 255));
}

TColor AdjustedColor(TColor color, int n)
{
    return n != 0 ? LightenColor(color, n) : color;
}

TColor ContrastingColor(TColor color)
{
    const TColor c = ResolveTabColor(color);
    const QColor hsl = QColor(GetRValue(c), GetGValue(c), GetBValue(c)).toHsl();
    // Red, hue 0, becomes step 120 and then 120 * 359 / 255 = 168 degrees. Greys report hue -1 and
    // are treated as 0.
    const int hue255 = (std::max(0, hsl.hslHue()) * 255 / 359 + 120) % 256;
    const QColor turned = QColor::fromHsl(hue255 * 359 / 255, 255, 140);
    return ColorFromRGB(turned.red(), turned.green(), turned.blue());
}

bool DarkThemeActive()
{
    return Luminance(clWindow) < 0.5;
}
