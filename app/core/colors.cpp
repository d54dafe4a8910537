/*
 * Turns colour names and stored colour values into RGB. A name is looked up in a fixed table that
 * yields a plain colour, a special value or a system colour. System colours stay symbolic until
 * ResolveColor asks the installed function or, with none installed, the built-in light scheme. A
 * caller that needs RGB from IdentToColor must therefore pass the result on through ResolveColor.
 */
#include "app/core/colors.h"

#include <array>

namespace {

struct ColorIdent
{
    const char *name;
    TColor color;
};

// Builds a symbolic value: sys(5) is 0xFF000005, equal to clWindow. The index is also the position
// in lightScheme, which has an entry for 25 although no identifier names it.
constexpr TColor sys(int index)
{
    return clSystemColor | index;
}

// The identifiers that stored tag texts may name (without the "cl" prefix they carry there).
constexpr ColorIdent colorIdents[] = {
    {"clBlack", ColorFromRGB(0, 0, 0)},
    {"clMaroon", ColorFromRGB(128, 0, 0)},
    {"clGreen", ColorFromRGB(0, 128, 0)},
    {"clOlive", ColorFromRGB(128, 128, 0)},
    {"clNavy", ColorFromRGB(0, 0, 128)},
    {"clPurple", ColorFromRGB(128, 0, 128)},
    {"clTeal", ColorFromRGB(0, 128, 128)},
    {"clGray", ColorFromRGB(128, 128, 128)},
    {"clSilver", ColorFromRGB(192, 192, 192)},
    {"clRed", ColorFromRGB(255, 0, 0)},
    {"clLime", ColorFromRGB(0, 255, 0)},
    {"clYellow", ColorFromRGB(255, 255, 0)},
    {"clBlue", ColorFromRGB(0, 0, 255)},
    {"clFuchsia", ColorFromRGB(255, 0, 255)},
    {"clAqua", ColorFromRGB(0, 255, 255)},
    {"clWhite", ColorFromRGB(255, 255, 255)},
    {"clLtGray", ColorFromRGB(192, 192, 192)},
    {"clDkGray", ColorFromRGB(128, 128, 128)},
    {"clMoneyGreen", ColorFromRGB(192, 220, 192)},
    {"clSkyBlue", ColorFromRGB(166, 202, 240)},
    {"clCream", ColorFromRGB(255, 251, 240)},
    {"clMedGray", ColorFromRGB(160, 160, 164)},
    {"clNone", clNone},
    {"clDefault", clDefault},
    {"clScrollBar", sys(0)},
    {"clBackground", sys(1)},
    {"clActiveCaption", sys(2)},
    {"clInactiveCaption", sys(3)},
    {"clMenu", sys(4)},
    {"clWindow", sys(5)},
    {"clWindowFrame", sys(6)},
    {"clMenuText", sys(7)},
    {"clWindowText", sys(8)},
    {"clCaptionText", sys(9)},
    {"clActiveBorder", sys(10)},
    {"clInactiveBorder", sys(11)},
    {"clAppWorkSpace", sys(12)},
    {"clHighlight", sys(13)},
    {"clHighlightText", sys(14)},
    {"clBtnFace", sys(15)},
    {"clBtnShadow", sys(16)},
    {"clGrayText", sys(17)},
    {"clBtnText", sys(18)},
    {"clInactiveCaptionText", sys(19)},
    {"clBtnHighlight", sys(20)},
    {"cl3DDkShadow", sys(21)},
    {"cl3DLight", sys(22)},
    {"clInfoText", sys(23)},
    {"clInfoBk", sys(24)},
    {"clHotLight", sys(26)},
    {"clGradientActiveCaption", sys(27)},
    {"clGradientInactiveCaption", sys(28)},
    {"clMenuHighlight", sys(29)},
    {"clMenuBar", sys(30)},
};

// A light desktop scheme, used until the UI layer installs the real palette.
constexpr std::array<TColor, 31> lightScheme = {
    ColorFromRGB(200, 200, 200), ColorFromRGB(0, 0, 0),       ColorFromRGB(153, 180, 209),
    ColorFromRGB(191, 205, 219), ColorFromRGB(240, 240, 240), ColorFromRGB(255, 255, 255),
    ColorFromRGB(100, 100, 100), ColorFromRGB(0, 0, 0),       ColorFromRGB(0, 0, 0),
    ColorFromRGB(0, 0, 0),       ColorFromRGB(180, 180, 180), ColorFromRGB(244, 247, 252),
    ColorFromRGB(171, 171, 171), ColorFromRGB(0, 120, 215),   ColorFromRGB(255, 255, 255),
    ColorFromRGB(240, 240, 240), ColorFromRGB(160, 160, 160), ColorFromRGB(109, 109, 109),
    ColorFromRGB(0, 0, 0),       ColorFromRGB(0, 0, 0),       ColorFromRGB(255, 255, 255),
    ColorFromRGB(105, 105, 105), ColorFromRGB(227, 227, 227), ColorFromRGB(0, 0, 0),
    ColorFromRGB(255, 255, 225), ColorFromRGB(0, 0, 0),       ColorFromRGB(0, 102, 204),
    ColorFromRGB(185, 209, 234), ColorFromRGB(215, 228, 242), ColorFromRGB(0, 120, 215),
    ColorFromRGB(240, 240, 240),
};

// The one shared slot for the installed function. Being a local static, it is constructed on first
// use, even when that happens during another file's static initialisation.
SystemColorFunc &systemColorFunc()
{
    static SystemColorFunc func;
    return func;
}

} // namespace

void SetSystemColorFunc(SystemColorFunc func)
{
    // Installing an empty function brings the light scheme back.
    systemColorFunc() = std::move(func);
}

TColor ResolveColor(TColor color)
{
    // Tested before any masking, since the high byte that marks a system colour is lost with it.
    // The special values are not caught here: clNone comes out as 0xFFFFFF and clDefault as 0, so
    // callers to whom they matter must test for them first.
    if (IsSystemColor(color)) {
        const int index = int(color & 0xFF);
        if (const SystemColorFunc &func = systemColorFunc())
            return func(index) & 0xFFFFFF;
        // Only 0 to 30 have an entry, while the low byte can reach 255; larger indexes become
        // black.
        return index < int(lightScheme.size()) ? lightScheme[index] : clBlack;
    }
    return color & 0xFFFFFF;
}

// On an unknown name the result is false and color keeps its old value, so a caller may preset a
// default.
bool IdentToColor(QStringView ident, TColor &color)
{
    for (const ColorIdent &entry : colorIdents) {
        if (ident.compare(QLatin1String(entry.name), Qt::CaseInsensitive) == 0) {
            color = entry.color;
            return true;
        }
    }
    return false;
}
