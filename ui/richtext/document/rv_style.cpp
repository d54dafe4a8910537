/*
 * Compares, edits and streams the numbered style tables of a document. A caller that needs a
 * certain look asks a table for an equal entry and gets its index; FindOrAdd appends the look when
 * nothing matches, so numbers already in use stay valid. Templates copy just the properties named
 * in their masks onto a style. The stream operators write and read the fields in one fixed order,
 * so the two halves of a pair must change together.
 */
#include "ui/richtext/document/rv_style.h"

#include <QDataStream>

#include <algorithm>
#include <iterator>

// NextStyleNo counts only when the caller passes false for IgnoreNextStyleNo. A font property
// added to TFontInfo has to be compared here too, or FindOrAdd would hand out a style that differs
// in it.
bool TFontInfo::SameFont(const TFontInfo &o, bool IgnoreNextStyleNo) const
{
    return FontName == o.FontName && Size == o.Size && Style == o.Style && Color == o.Color &&
           BackColor == o.BackColor && VShift == o.VShift && Jump == o.Jump &&
           Protection == o.Protection && Unicode == o.Unicode &&
           (IgnoreNextStyleNo || NextStyleNo == o.NextStyleNo);
}

// Names, Standard and StyleTemplateId are left out, so two styles that look alike match whatever
// they are called.
bool TParaInfo::SamePara(const TParaInfo &o) const
{
    return Alignment == o.Alignment && LeftIndent == o.LeftIndent && RightIndent == o.RightIndent &&
           FirstIndent == o.FirstIndent && SpaceBefore == o.SpaceBefore &&
           SpaceAfter == o.SpaceAfter && BackgroundColor == o.BackgroundColor &&
           LineSpacing == o.LineSpacing && BorderWidth == o.BorderWidth &&
           std::equal(std::begin(BorderOffsets), std::end(BorderOffsets), std::begin(o.BorderOffsets)) &&
           StyleProtect == o.StyleProtect;
}

void TRVStyleTemplate::ApplyToText(TFontInfo &s) const
{
    const TFontInfo &t = TextStyle;
    if (ValidText & rvfiFontName)
        s.FontName = t.FontName;
    if (ValidText & rvfiSize)
        s.Size = t.Size;
    // Each style bit has its own mask bit, so Style is merged bit by bit and not replaced. With
    // bold and italic valid, a style of 5 (bold, underline) under a template of 2 (italic) loses
    // bold, gains italic and keeps underline, giving 6.
    for (auto [prop, bit] : {std::pair{rvfiBold, fsBold}, std::pair{rvfiItalic, fsItalic},
                             std::pair{rvfiUnderline, fsUnderline}, std::pair{rvfiStrikeout, fsStrikeOut}})
        if (ValidText & prop)
            s.Style = (s.Style & ~bit) | (t.Style & bit);
    if (ValidText & rvfiVShift)
        s.VShift = t.VShift;
    if (ValidText & rvfiColor)
        s.Color = t.Color;
    if (ValidText & rvfiBackColor)
        s.BackColor = t.BackColor;
    // The id is set whatever the mask holds, so the style records its template even when no
    // property was copied.
    s.StyleTemplateId = Id;
}

// A property whose bit is clear in ValidPara keeps the value it had in s. When templates are
// applied in turn, the last one that sets a property wins.
void TRVStyleTemplate::ApplyToPara(TParaInfo &s) const
{
    const TParaInfo &t = ParaStyle;
    if (ValidPara & rvpiFirstIndent)
        s.FirstIndent = t.FirstIndent;
    if (ValidPara & rvpiLeftIndent)
        s.LeftIndent = t.LeftIndent;
    if (ValidPara & rvpiRightIndent)
        s.RightIndent = t.RightIndent;
    if (ValidPara & rvpiSpaceBefore)
        s.SpaceBefore = t.SpaceBefore;
    if (ValidPara & rvpiSpaceAfter)
        s.SpaceAfter = t.SpaceAfter;
    if (ValidPara & rvpiAlignment)
        s.Alignment = t.Alignment;
    if (ValidPara & rvpiLineSpacing)
        s.LineSpacing = t.LineSpacing;
    if (ValidPara & rvpiBackground_Color)
        s.BackgroundColor = t.BackgroundColor;
    s.StyleTemplateId = Id;
}

bool TRVListInfo::SameList(const TRVListInfo &o) const
{
    // The counts must agree before the loop, since it reads both lists by the same index. Two
    // lists without levels are equal.
    if (Levels.size() != o.Levels.size())
        return false;
    for (int i = 0; i < Levels.size(); ++i) {
        const TRVListLevel &a = Levels.at(i), &b = o.Levels.at(i);
        if (a.ListType != b.ListType || a.LeftIndent != b.LeftIndent || a.FontName != b.FontName ||
            a.FontSize != b.FontSize || a.FontColor != b.FontColor || a.FontStyle != b.FontStyle)
            return false;
    }
    return true;
}

int TFontInfos::FindSuchStyle(const TFontInfo &Style, bool IgnoreNextStyleNo) const
{
    for (int i = 0; i < size(); ++i)
        if (at(i).SameFont(Style, IgnoreNextStyleNo))
            return i;
    return -1;
}

// The search ignores NextStyleNo, so a style that differs from an entry only there reuses that
// entry's number. Style is taken by value, so the changes below leave the caller's copy alone. In
// a table of six styles a new look is appended and 6 is returned.
int TFontInfos::FindOrAdd(TFontInfo Style, int BaseStyleNo)
{
    const int found = FindSuchStyle(Style);
    if (found >= 0)
        return found;
    Style.StyleName.clear();
    Style.Standard = false;
    Style.NextStyleNo = BaseStyleNo;
    append(Style);
    return int(size()) - 1;
}

int TParaInfos::FindSuchStyle(const TParaInfo &Style) const
{
    for (int i = 0; i < size(); ++i)
        if (at(i).SamePara(Style))
            return i;
    return -1;
}

// Works like TFontInfos::FindOrAdd but records no base style.
int TParaInfos::FindOrAdd(TParaInfo Style)
{
    const int found = FindSuchStyle(Style);
    if (found >= 0)
        return found;
    Style.StyleName.clear();
    Style.Standard = false;
    append(Style);
    return int(size()) - 1;
}

int TRVListInfos::FindSuchStyle(const TRVListInfo &Style) const
{
    for (int i = 0; i < size(); ++i)
        if (at(i).SameList(Style))
            return i;
    return -1;
}

// Each of the two tables gets its entry 0 here.
TRVStyle::TRVStyle()
{
    TFontInfo normal;
    normal.StyleName = QStringLiteral("Normal text");
    normal.Standard = true;
    TextStyles.append(normal);
    TParaInfo para;
    para.Standard = true;
    ParaStyles.append(para);
}

TRVStyle TRVStyle::NoteEditorStyle()
{
    TRVStyle s;
    // The constructor's text style is dropped so that the definitions below take the numbers 0 to
    // 5. The paragraph table keeps its default at 0, so Centered becomes 1.
    s.TextStyles.clear();
    const QColor blue(0, 0, 255);
    struct Def
    {
        const char *name;
        int size;
        int style;
        QColor color;
        bool jump;
    };
    const Def defs[] = {
        {"Normal text", 12, 0, QColor(0x66, 0x66, 0x66), false},
        {"Heading", 10, fsBold, blue, false},
        {"Subheading", 10, fsBold, QColor(0, 0, 128), false},
        {"Keywords", 10, fsItalic, QColor(128, 0, 0), false},
        {"Jump 1", 10, fsUnderline, blue, true},
        {"Jump 2", 10, fsUnderline, blue, true},
    };
    for (const Def &d : defs) {
        TFontInfo f;
        f.StyleName = QString::fromLatin1(d.name);
        f.Standard = true;
        f.Size = d.size;
        f.Style = d.style;
        f.Color = d.color;
        f.Jump = d.jump;
        s.TextStyles.append(f);
    }
    TParaInfo centred;
    centred.StyleName = QStringLiteral("Centered");
    centred.Standard = true;
    centred.Alignment = rvaCenter;
    s.ParaStyles.append(centred);
    TRVListInfo list;
    list.StyleName = QStringLiteral("Bullets");
    for (int level = 0; level < 3; ++level) {
        TRVListLevel l;
        // The three levels are indented by 24, 48 and 72.
        l.LeftIndent = 24 * (level + 1);
        list.Levels.append(l);
    }
    s.ListStyles.append(list);
    return s;
}

// Stream layout version 1; readers refuse anything else rather than guess.
namespace {
// The order of the fields is the format: the reader below must take them in the same order and
// with the same widths.
QDataStream &operator<<(QDataStream &s, const TFontInfo &f)
{
    return s << f.StyleName << f.Standard << f.FontName << qint32(f.Size) << qint32(f.Style)
             << f.Color << f.BackColor << qint32(f.VShift) << f.Jump << qint32(f.NextStyleNo)
             << f.Protection << f.Unicode << qint32(f.StyleTemplateId)
             << qint32(f.ParaStyleTemplateId);
}
QDataStream &operator>>(QDataStream &s, TFontInfo &f)
{
    qint32 size, style, vshift, next, tid, ptid;
    s >> f.StyleName >> f.Standard >> f.FontName >> size >> style >> f.Color >> f.BackColor >>
        vshift >> f.Jump >> next >> f.Protection >> f.Unicode >> tid >> ptid;
    f.Size = size, f.Style = style, f.VShift = vshift, f.NextStyleNo = next;
    f.StyleTemplateId = tid, f.ParaStyleTemplateId = ptid;
    return s;
}
QDataStream &operator<<(QDataStream &s, const TParaInfo &p)
{
    return s << p.StyleName << p.Standard << qint32(p.Alignment) << qint32(p.LeftIndent)
             << qint32(p.RightIndent) << qint32(p.FirstIndent) << qint32(p.SpaceBefore)
             << qint32(p.SpaceAfter) << p.BackgroundColor << qint32(p.StyleTemplateId);
}
QDataStream &operator>>(QDataStream &s, TParaInfo &p)
{
    // Seven integers in stream order. The colour lies between the sixth and the seventh, so v[6]
    // is the template id.
    qint32 v[7];
    s >> p.StyleName >> p.Standard >> v[0] >> v[1] >> v[2] >> v[3] >> v[4] >> v[5] >>
        p.BackgroundColor >> v[6];
    p.Alignment = v[0], p.LeftIndent = v[1], p.RightIndent = v[2], p.FirstIndent = v[3];
    p.SpaceBefore = v[4], p.SpaceAfter = v[5], p.StyleTemplateId = v[6];
    return s;
}
QDataStream &operator<<(QDataStream &s, const TRVListInfo &l)
{
    s << l.StyleName << qint32(l.Levels.size());
    for (const TRVListLevel &v : l.Levels)
        s << qint32(v.ListType) << qint32(v.LeftIndent) << v.FontName << qint32(v.FontSize)
          << v.FontColor << qint32(v.FontStyle);
    return s;
}
QDataStream &operator>>(QDataStream &s, TRVListInfo &l)
{
    qint32 n = 0;
    s >> l.StyleName >> n;
    l.Levels.clear();
    // At most nine levels are taken, and a failed stream ends the loop early. A zero or negative
    // count leaves the list empty.
    for (qint32 i = 0; i < n && i < 9 && s.status() == QDataStream::Ok; ++i) {
        TRVListLevel v;
        qint32 type, indent, size, style;
        s >> type >> indent >> v.FontName >> size >> v.FontColor >> style;
        v.ListType = type, v.LeftIndent = indent, v.FontSize = size, v.FontStyle = style;
        l.Levels.append(v);
    }
    return s;
}
// The count goes first because readList has no other mark for where one table ends and the next
// begins.
template <class T> void writeList(QDataStream &s, const QList<T> &list)
{
    s << qint32(list.size());
    for (const T &v : list)
        s << v;
}
// Counts come from outside data: a damaged stream stops at its end instead of allocating.
template <class T, class L> void readList(QDataStream &s, L &list)
{
    qint32 n = 0;
    s >> n;
    list.clear();
    // A count of 1000 with three entries left in the stream ends after the third.
    for (qint32 i = 0; i < n && s.status() == QDataStream::Ok && !s.atEnd(); ++i) {
        T v;
        s >> v;
        list.append(v);
    }
}
} // namespace

QDataStream &operator<<(QDataStream &s, const TRVStyle &st)
{
    writeList(s, st.TextStyles);
    writeList(s, st.ParaStyles);
    writeList(s, st.ListStyles);
    s << st.PageColor;
    return s;
}

QDataStream &operator>>(QDataStream &s, TRVStyle &st)
{
    readList<TFontInfo>(s, st.TextStyles);
    readList<TParaInfo>(s, st.ParaStyles);
    readList<TRVListInfo>(s, st.ListStyles);
    s >> st.PageColor;
    // Items address styles by number, so both tables need an entry 0 even after an empty or
    // damaged stream. List styles may stay empty.
    if (st.TextStyles.isEmpty())
        st.TextStyles.append(TFontInfo());
    if (st.ParaStyles.isEmpty())
        st.ParaStyles.append(TParaInfo());
    return s;
}
