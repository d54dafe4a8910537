#include "ui/richtext/editor/format_logic.h"

#include <algorithm>
#include <cmath>

const QList<int> &FontSizeList()
{
    static const QList<int> sizes{8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
    return sizes;
}

int NextFontSize(int Size, bool Up)
{
    const QList<int> &list = FontSizeList();
    if (Up) {
        if (Size < list.last())
            for (int s : list)
                if (s > Size)
                    return s;
    } else if (Size > list.first()) {
        for (qsizetype i = list.size() - 1; i >= 0; --i)
            if (list.at(i) < Size)
                return list.at(i);
    }
    return Size;
}

namespace {

bool sameRgb(const QColor &c, QRgb rgb)
{
    return c.isValid() && (c.rgb() & 0xFFFFFF) == (rgb & 0xFFFFFF);
}

void setBit(int &set, int bit, bool on)
{
    set = on ? (set | bit) : (set & ~bit);
}

} // namespace

bool ConvertTextStyle(TFontInfo &s, int StyleNo, int Code, const TFormatState &st)
{
    const QString originalName = s.StyleName;
    s.StyleName.clear();
    const bool script = Code == fcSubscript || Code == fcSuperscript;
    if (script && s.VShift != 0)
        s.Size = std::abs(s.VShift) / 3;
    switch (Code) {
    case fcBold: setBit(s.Style, fsBold, st.CurFontStyle & fsBold); break;
    case fcItalic: setBit(s.Style, fsItalic, st.CurFontStyle & fsItalic); break;
    case fcUnderline: setBit(s.Style, fsUnderline, st.CurFontStyle & fsUnderline); break;
    case fcStrike: setBit(s.Style, fsStrikeOut, st.CurFontStyle & fsStrikeOut); break;
    case fcSubscript: s.VShift = st.ScriptState < 0 ? -3 * s.Size : 0; break;
    case fcSuperscript: s.VShift = st.ScriptState > 0 ? 3 * s.Size : 0; break;
    case fcFontName:
        if (!st.FontName.trimmed().isEmpty())
            s.FontName = st.FontName.trimmed();
        break;
    case fcFontSize: {
        bool ok = false;
        const int size = st.SizeText.trimmed().toInt(&ok);
        // Sizes beyond any sensible font (and zero) count as no number.
        s.Size = ok && size > 0 && size <= 1638 ? size : 10;
        break;
    }
    case fcSizeUp: s.Size = NextFontSize(s.Size, true); break;
    case fcSizeDown: s.Size = NextFontSize(s.Size, false); break;
    case fcFontColor: s.Color = st.LastFontColor; break;
    case fcBackColor:
        if (!s.BackColor.isValid()) {
            // Text that would vanish in its new highlight on this theme's page takes the contrast.
            if (st.DarkTheme && sameRgb(s.Color, 0x000000))
                s.Color = QColor(255, 255, 255);
            else if (!st.DarkTheme && sameRgb(s.Color, 0xFFFFFF))
                s.Color = QColor(0, 0, 0);
        }
        s.BackColor = st.LastBackColor;
        break;
    case fcSearchHighlight:
        if (originalName.contains(QLatin1String("MS_"))) {
            s.StyleName = originalName;
            return false;
        }
        if (s.BackColor == st.Highlight && s.Color == st.HighlightText) {
            s.BackColor = st.HighlightText;
            s.Color = st.Highlight;
        } else if (st.DarkTheme) {
            s.BackColor = QColor(0xFF, 0xEE, 0x80);
            s.Color = QColor(0, 0, 0);
        } else {
            s.BackColor = st.Highlight;
            s.Color = st.HighlightText;
        }
        s.StyleName = QStringLiteral("MS_") + QString::number(StyleNo);
        s.NextStyleNo = StyleNo;
        break;
    case fcLinkLook:
        s.Jump = true;
        s.Color = QColor(0, 0, 255);
        s.Style |= fsUnderline;
        break;
    case fcTextTemplate:
        if (!st.Template)
            return false;
        st.Template->ApplyToText(s);
        if (st.Template->Name == QLatin1String(DefaultStyleTemplateName))
            s.Color = sameRgb(st.Template->TextStyle.Color, 0x000000) ? st.WindowText
                                                                       : st.Template->TextStyle.Color;
        s.ParaStyleTemplateId = st.Template->Id;
        break;
    default: return false;
    }
    if (script && s.VShift != 0)
        s.Size = qRound(0.75 * s.Size);
    return true;
}

void ConvertParaStyle(TParaInfo &p, int Code, const TFormatState &st)
{
    p.StyleName.clear();
    const int step = st.SelectionHasCheckBoxes ? 48 : 20;
    switch (Code) {
    case fcAlignLeft:
    case fcAlignCenter:
    case fcAlignRight:
    case fcAlignJustify: p.Alignment = st.CurAlignment; break;
    case fcIndentLess: p.LeftIndent = std::max(0, p.LeftIndent - step); break;
    case fcIndentMore: p.LeftIndent = std::min(200, p.LeftIndent + step); break;
    case fcCheckBoxIndent:
        if (st.CaretOnCheckBox) {
            p.LeftIndent = st.CheckBoxIndent;
            p.FirstIndent = -p.LeftIndent;
        }
        break;
    case fcParaColor: p.BackgroundColor = st.LastParaColor; break;
    case fcParaTemplate:
        if (st.Template)
            st.Template->ApplyToPara(p);
        break;
    default: break;
    }
}

int FindOrAddTextStyle(TFontInfos &Styles, TFontInfo Style, int StyleNo, int Code)
{
    if (Code == fcTextTemplate && Style.StyleTemplateId >= 0) {
        for (qsizetype i = Styles.size() - 1; i >= 0; --i) {
            const TFontInfo &s = Styles.at(i);
            if (s.StyleTemplateId == Style.StyleTemplateId &&
                s.ParaStyleTemplateId == Style.ParaStyleTemplateId && s.SameFont(Style))
                return int(i);
        }
    } else if (const int found = Styles.FindSuchStyle(Style); found >= 0) {
        return found;
    }
    if (!Style.StyleName.startsWith(QLatin1String("MS_")))
        Style.StyleName.clear();
    Style.Standard = false;
    if (Code != fcSearchHighlight)
        Style.NextStyleNo = -1;
    Q_UNUSED(StyleNo);
    Styles.append(Style);
    return int(Styles.size()) - 1;
}

int FindOrAddParaStyle(TParaInfos &Styles, TParaInfo Style, int Code)
{
    if (Code == fcParaTemplate && Style.StyleTemplateId >= 0) {
        for (qsizetype i = Styles.size() - 1; i >= 0; --i)
            if (Styles.at(i).StyleTemplateId == Style.StyleTemplateId && Styles.at(i).SamePara(Style))
                return int(i);
    } else if (const int found = Styles.FindSuchStyle(Style); found >= 0) {
        return found;
    }
    Style.Standard = false;
    Styles.append(Style);
    return int(Styles.size()) - 1;
}

int TextStyleIndexByName(const TRVStyle &Style, const QString &Name)
{
    for (qsizetype i = Style.TextStyles.size() - 1; i >= 0; --i)
        if (Style.TextStyles.at(i).StyleName == Name)
            return int(i);
    return -1;
}

int ParaStyleIndexByName(const TRVStyle &Style, const QString &Name)
{
    for (qsizetype i = Style.ParaStyles.size() - 1; i >= 0; --i)
        if (Style.ParaStyles.at(i).StyleName == Name)
            return int(i);
    return -1;
}

int AlignmentOfCode(int Code)
{
    switch (Code) {
    case fcAlignCenter: return rvaCenter;
    case fcAlignRight: return rvaRight;
    case fcAlignJustify: return rvaJustify;
    default: return rvaLeft;
    }
}

int CaretStyleTemplateId(const TFontInfo &Text, const TParaInfo &Para, const QList<TRVStyleTemplate> &Templates)
{
    for (int id : {Text.StyleTemplateId, Text.ParaStyleTemplateId, Para.StyleTemplateId})
        if (id > 0)
            return id;
    return Templates.isEmpty() ? -1 : Templates.first().Id;
}

int StyleComboLine(const QList<int> &LineIds, int Id, const QList<TRVStyleTemplate> &Templates)
{
    const bool known = std::any_of(Templates.begin(), Templates.end(),
                                   [Id](const TRVStyleTemplate &t) { return t.Id == Id; });
    if (!known)
        return 0;
    for (int line = int(LineIds.size()) - 1; line >= 0; --line)
        if (LineIds.at(line) == Id)
            return line;
    return 0;
}
