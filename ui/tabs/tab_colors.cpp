#include "ui/tabs/tab_colors.h"

#include <QColor>

#include <algorithm>
#include <cmath>

namespace {

int roundHalfUp(double v)
{
    return int(std::floor(v + 0.5));
}

} // namespace

double Luminance(TColor color)
{
    const TColor c = ResolveColor(color);
    return (0.299 * GetRValue(c) + 0.587 * GetGValue(c) + 0.114 * GetBValue(c)) / 255.0;
}

TColor HalfwayColor(TColor a, TColor b)
{
    if (a == b)
        return a;
    const TColor x = ResolveColor(a), y = ResolveColor(b);
    return ColorFromRGB(GetRValue(x) / 2 + GetRValue(y) / 2, GetGValue(x) / 2 + GetGValue(y) / 2,
                        GetBValue(x) / 2 + GetBValue(y) / 2);
}

TColor ScaleColor(TColor color, int percent)
{
    const TColor c = ResolveColor(color);
    auto scale = [percent](int v) { return roundHalfUp(v * percent / 100.0) & 0xFF; };
    return ColorFromRGB(scale(GetRValue(c)), scale(GetGValue(c)), scale(GetBValue(c)));
}

TColor BlendOver(TColor a, TColor b, int weight)
{
    const TColor x = ResolveColor(a), y = ResolveColor(b);
    const double w = weight / 255.0;
    auto blend = [w](int p, int q) { return std::clamp(roundHalfUp(p * w + q * (1 - w)), 0, 255); };
    return ColorFromRGB(blend(GetRValue(x), GetRValue(y)), blend(GetGValue(x), GetGValue(y)),
                        blend(GetBValue(x), GetBValue(y)));
}

bool ColorsSimilar(TColor a, TColor b)
{
    const TColor x = ResolveColor(a), y = ResolveColor(b);
    const QColor p = QColor(GetRValue(x), GetGValue(x), GetBValue(x)).toHsl();
    const QColor q = QColor(GetRValue(y), GetGValue(y), GetBValue(y)).toHsl();
    // Achromatic colours report hue -1; count them as hue 0 as the classic routine does.
    const double hp = std::max(0.0, double(p.hslHueF())), hq = std::max(0.0, double(q.hslHueF()));
    return std::abs(hp - hq) < 0.08 && std::abs(p.lightnessF() - q.lightnessF()) < 0.23;
}

TColor LightenColor(TColor color, int n)
{
    const TColor c = ResolveColor(color);
    return ColorFromRGB(std::clamp(GetRValue(c) + n, 0, 255), std::clamp(GetGValue(c) + n, 0, 255),
                        std::clamp(GetBValue(c) + n, 0, 255));
}

TColor AdjustedColor(TColor color, int n)
{
    return n != 0 ? LightenColor(color, n) : color;
}

TColor ContrastingColor(TColor color)
{
    const TColor c = ResolveColor(color);
    const QColor hsl = QColor(GetRValue(c), GetGValue(c), GetBValue(c)).toHsl();
    const int hue255 = (std::max(0, hsl.hslHue()) * 255 / 359 + 120) % 256;
    const QColor turned = QColor::fromHsl(hue255 * 359 / 255, 255, 140);
    return ColorFromRGB(turned.red(), turned.green(), turned.blue());
}

bool DarkThemeActive()
{
    return Luminance(clWindow) < 0.5;
}
