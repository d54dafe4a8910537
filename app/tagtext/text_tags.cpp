#include "app/tagtext/text_tags.h"

#include <QFileInfo>

namespace {

TagTextServices &services()
{
    static TagTextServices s;
    return s;
}

bool isFilePathLink(const QString &link)
{
    if (const auto &func = services().isFilePathLink)
        return func(link);
    return (link.size() >= 2 && link.at(1) == u':') || link.startsWith(QLatin1String("\\\\"));
}

TColor activeLinkColor()
{
    if (const auto &func = services().linkColor)
        return func();
    return clBlue;
}

bool isLineBreak(QChar c)
{
    return c == u'\r' || c == u'\n';
}

// Attribute values may carry the two entities, so that a link target can hold "<", ">" and, as a
// doubled quote inside quotes, '"'.
QString decodeEntities(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && (text.mid(i, 4) == u"&lt;" || text.mid(i, 4) == u"&gt;")) {
            out += text[i + 1] == u'l' ? u'<' : u'>';
            i += 3;
        } else {
            out += text[i];
        }
    }
    return out;
}

// A value beginning with a quote ends at its closing quote ("" inside stands for one); without the
// closing quote the whole value counts, quote included.
QString unquoteAttributeValue(QStringView value)
{
    if (!value.startsWith(u'"'))
        return decodeEntities(value);
    QString out;
    for (qsizetype i = 1; i < value.size(); ++i) {
        if (value[i] != u'"') {
            out += value[i];
        } else if (i + 1 < value.size() && value[i + 1] == u'"') {
            out += u'"';
            ++i;
        } else {
            return decodeEntities(out);
        }
    }
    return decodeEntities(value);
}

struct MarkupTag
{
    QString name; // lower case, without the "/"
    bool closing = false;
    QString attrName; // lower case
    QString attrValue;
    qsizetype length = 0; // from "<" to ">" inclusive
};

// A tag begins at "<" when the first ">" after it (at close) lies at least two positions further on.
bool readMarkupTag(const QString &text, qsizetype pos, qsizetype close, MarkupTag &tag)
{
    if (close < pos + 2 || close >= text.size())
        return false;
    const QStringView content = QStringView(text).mid(pos + 1, close - pos - 1);
    const qsizetype blank = content.indexOf(u' ');
    QStringView name = blank < 0 ? content : content.left(blank);
    tag.closing = name.startsWith(u'/');
    if (tag.closing)
        name = name.mid(1);
    tag.name = name.toString().toLower();
    tag.attrName.clear();
    tag.attrValue.clear();
    if (blank >= 0) {
        const QStringView attr = content.mid(blank + 1);
        const qsizetype eq = attr.indexOf(u'=');
        if (eq < 0) {
            tag.attrName = attr.toString().toLower();
        } else {
            tag.attrName = attr.left(eq).toString().toLower();
            tag.attrValue = unquoteAttributeValue(attr.mid(eq + 1));
        }
    }
    tag.length = close - pos + 1;
    return true;
}

// "#RRGGBB" (any number of hex digits, as one number) or a colour identifier without "cl".
bool readColorValue(const QString &value, TColor &color)
{
    if (value.isEmpty())
        return false;
    if (value.startsWith(u'#')) {
        const QStringView digits = QStringView(value).mid(1);
        if (digits.isEmpty())
            return false;
        quint64 number = 0;
        for (QChar c : digits) {
            const int d = c.unicode() < 128
                              ? QByteArrayView("0123456789abcdef").indexOf(char(c.toLower().unicode()))
                              : -1;
            if (d < 0)
                return false;
            number = number * 16 + quint64(d);
            if (number > 0xFFFFFFFFull)
                return false;
        }
        if (number == 0xFFFFFFFFull) // reads as -1: no colour
            return false;
        color = ColorFromRGB(int(number >> 16), int(number >> 8), int(number));
        return true;
    }
    return IdentToColor(QString(QStringLiteral("cl") + value), color);
}

struct StyleTagName
{
    const char *name;
    TFontStyle style;
};

constexpr StyleTagName styleTagNames[] = {
    {"b", fsBold},           {"bold", fsBold},   {"strong", fsBold},         {"i", fsItalic},
    {"italic", fsItalic},    {"u", fsUnderline}, {"underline", fsUnderline}, {"s", fsStrikeOut},
    {"strike", fsStrikeOut},
};

bool styleOfTagName(const QString &name, TFontStyle &style)
{
    for (const StyleTagName &entry : styleTagNames) {
        if (name == QLatin1String(entry.name)) {
            style = entry.style;
            return true;
        }
    }
    return false;
}

constexpr int listItemStep = 65536;

bool sameList(int a, int b)
{
    return (a < 0) == (b < 0) && (a >> 16) == (b >> 16);
}

QString colorAttribute(TColor color)
{
    const TColor rgb = ResolveColor(color);
    return QStringLiteral("\"#%1\"")
        .arg((GetRValue(rgb) << 16) | (GetGValue(rgb) << 8) | GetBValue(rgb), 6, 16, QLatin1Char('0'))
        .toUpper();
}

} // namespace

QString RewriteTagTextURLs(const QString &Text, const std::function<void(QString &URL)> &Rewrite)
{
    TTagsList tags;
    tags.SetTagText(Text);
    for (int line = 0; line < tags.Count(); ++line)
        for (TTag &tag : tags[line])
            Rewrite(tag.URL);
    return tags.TagText();
}

QString QuoteTagTextAttribute(const QString &value)
{
    QString out = QStringLiteral("\"");
    for (QChar c : value) {
        if (c == u'"')
            out += QLatin1String("\"\"");
        else if (c == u'<')
            out += QLatin1String("&lt;");
        else if (c == u'>')
            out += QLatin1String("&gt;");
        else
            out += c;
    }
    out += u'"';
    return out;
}

void SetTagTextServices(TagTextServices s)
{
    services() = std::move(s);
}

int TTags::Width(int StartPos, int EndPos) const
{
    int width = 0;
    for (int i = qMax(0, StartPos); i <= EndPos && i < Count(); ++i)
        width += m_tags[size_t(i)].CharSpace;
    return width;
}

TTagsList::TTagsList() : FURLColor(activeLinkColor())
{
}

TColor TTagsList::LinkColorOf(const QString &url) const
{
    return isFilePathLink(url) && !QFileInfo::exists(url) ? FMissedURLColor : FURLColor;
}

void TTagsList::SetDefaults(TColor DefColor, TFontStyles DefStyle)
{
    FDefColor = DefColor;
    FDefStyle = DefStyle;
    m_lines.clear();
}

TTag &TTagsList::AppendCharTag()
{
    if (m_lines.empty())
        m_lines.emplace_back();
    return m_lines.back().m_tags.emplace_back();
}

const TTag *TTagsList::PreviousCharTag() const
{
    if (m_lines.empty())
        return nullptr;
    const std::vector<TTag> &last = m_lines.back().m_tags;
    if (last.size() >= 2)
        return &last[last.size() - 2];
    if (last.size() == 1 && m_lines.size() >= 2) {
        const std::vector<TTag> &before = m_lines[m_lines.size() - 2].m_tags;
        return before.empty() ? nullptr : &before.back();
    }
    return nullptr;
}

void TTagsList::StartNewLine()
{
    if (!m_lines.empty())
        m_lines.emplace_back();
}

void TTagsList::BreakLineAt(int Index)
{
    if (m_lines.empty() || Index < 0 || Index >= m_lines.back().Count())
        return;
    std::vector<TTag> &from = m_lines.back().m_tags;
    std::vector<TTag> moved(std::make_move_iterator(from.begin() + Index),
                            std::make_move_iterator(from.end()));
    from.erase(from.begin() + Index, from.end());
    // A line must not begin with a tag that only says "as before": it takes the format of the tag
    // it followed. Its own link, list item and width stay, or hit-testing would find the wrong link.
    if (moved.front().Default && !from.empty()) {
        const TTag &left = from.back();
        moved.front().Style = left.Style;
        moved.front().Color = left.Color;
        moved.front().BgColor = left.BgColor;
        moved.front().Default = left.Default;
    }
    m_lines.emplace_back().m_tags = std::move(moved);
}

void TTagsList::SetTagText(const QString &Value)
{
    TFontStyles style;
    TColor color;
    TColor bgColor;
    if (m_lines.size() > 1) {
        style = FLastStyle;
        color = FLastColor;
        bgColor = FLastBgColor;
    } else {
        style = FDefStyle;
        color = FDefColor;
        bgColor = clNone;
        FPrevColor = FDefColor;
    }
    QString url;
    bool highlight = false;
    int listType = 0; // -1 bulleted, +1 numbered
    int listCount = 0;
    qint64 itemCounter = 0; // wide: a hostile text may open more lists than fit in 16 bits
    int currentItem = 0;

    const bool darkWindow = ColorBrightness(clWindow) < 0.5f;
    const TColor highlightColor = darkWindow ? clBlack : clHighlightText;
    const TColor highlightBgColor = darkWindow ? ColorFromRGB(255, 238, 128) : clHighlight;

    const int firstTag = m_lines.empty() ? 0 : m_lines.back().Count();
    QString text;
    text.reserve(Value.size());
    MarkupTag tag;
    auto appendTag = [&]() {
        TTag &t = AppendCharTag();
        t.Style = style;
        t.URL = url;
        t.ListItemID = currentItem;
        t.Color = highlight ? highlightColor : color;
        t.BgColor = highlight ? highlightBgColor : bgColor;
        const TTag *prev = PreviousCharTag();
        t.Default = prev ? prev->Style == t.Style && prev->Color == t.Color && prev->BgColor == t.BgColor
                         : t.Style == FDefStyle && t.Color == FDefColor && t.BgColor == clNone;
    };
    auto keep = [&](QChar c) {
        text += c;
        appendTag();
    };

    auto accept = [&]() -> bool {
        TFontStyle fs;
        if (styleOfTagName(tag.name, fs)) {
            style.setFlag(fs, !tag.closing);
        } else if (tag.name == u"font" || tag.name == u"fb") {
            TColor value = clNone;
            if (tag.closing)
                value = tag.name == u"font" ? FDefColor : clNone;
            else if (tag.attrName != u"color" || !readColorValue(tag.attrValue, value))
                return false;
            (tag.name == u"font" ? color : bgColor) = value;
        } else if (tag.name == u"a") {
            if (tag.closing) {
                style.setFlag(fsUnderline, false);
                color = FPrevColor;
                url.clear();
            } else {
                if (tag.attrName != u"href" || tag.attrValue.isEmpty())
                    return false;
                style.setFlag(fsUnderline, true);
                FPrevColor = color;
                url = tag.attrValue;
                color = LinkColorOf(url);
            }
        } else if (tag.name == u"m") {
            highlight = !tag.closing;
        } else if (tag.name == u"ul" || tag.name == u"ol") {
            if (tag.closing) {
                // Back to the state outside any list, so a stray item after it is a bulleted one.
                listType = 0;
                itemCounter = 0;
            } else {
                listType = tag.name == u"ol" ? 1 : -1;
                itemCounter = qint64(listType) * ++listCount * listItemStep;
            }
        } else if (tag.name == u"li") {
            if (tag.closing) {
                currentItem = 0;
            } else {
                itemCounter += listType > 0 ? 1 : -1;
                currentItem = int(itemCounter);
            }
        } else {
            return false;
        }
        return true;
    };

    // The first ">" after the current position, searched once per ">" so that a text full of "<"
    // parses in linear time; Value.size() when there is none.
    qsizetype close = -1;
    for (qsizetype i = 0; i < Value.size(); ++i) {
        const QChar c = Value[i];
        if (c == u'<' && close <= i) {
            close = Value.indexOf(u'>', i + 1);
            if (close < 0)
                close = Value.size();
        }
        if (c == u'<' && readMarkupTag(Value, i, close, tag) && accept()) {
            i += tag.length - 1;
        } else if (c == u'&' &&
                   (QStringView(Value).mid(i, 4) == u"&lt;" || QStringView(Value).mid(i, 4) == u"&gt;")) {
            keep(Value[i + 1] == u'l' ? u'<' : u'>');
            i += 3;
        } else {
            keep(c);
        }
    }
    FText = text;
    // Every parsed line holds at least one tag, which carries the format of an empty text.
    if (text.isEmpty())
        appendTag();

    // A list prefix that the text itself carries never shows a background.
    TTags &line = m_lines.back();
    const int n = int(FText.size());
    int prevItem = 0;
    for (int k = 0; k < n;) {
        const int id = line[firstTag + k].ListItemID;
        if (id == 0 || id == prevItem) {
            prevItem = id;
            ++k;
            continue;
        }
        const QString prefix =
            id < 0 ? QStringLiteral("\u25CF\t") : QString::number(id & 0xFFFF) + QStringLiteral(".\t");
        if (QStringView(FText).mid(k).startsWith(prefix)) {
            for (int m = 0; m < prefix.size(); ++m)
                line[firstTag + k + m].BgColor = clNone;
        }
        k = qMin(n, k + int(prefix.size()));
        prevItem = line[firstTag + k - 1].ListItemID;
    }

    FLastStyle = style;
    FLastColor = color;
    FLastBgColor = bgColor;
}

namespace {

// Writes tags so that a reader ends up with the formats of each character. The writer follows the
// state the reader will be in, since "</a>" also drops the underline and restores the colour from
// before the link.
class TagTextWriter
{
public:
    TagTextWriter(const TTagsList &list) : m_list(list) {}

    void open(const TTag &t, const TTag *p)
    {
        if (t.ListItemID != 0 && (!p || !sameList(p->ListItemID, t.ListItemID)))
            m_out += t.ListItemID < 0 ? QLatin1String("<ul>") : QLatin1String("<ol>");
        if (t.ListItemID != 0 && (!p || p->ListItemID != t.ListItemID))
            m_out += QLatin1String("<li>");
        const bool linkStarts = !t.URL.isEmpty() && t.URL != m_url;
        openStyle(t, fsBold, "<b>");
        openStyle(t, fsItalic, "<i>");
        if (!linkStarts)
            openStyle(t, fsUnderline, "<u>");
        openStyle(t, fsStrikeOut, "<s>");
        if (!linkStarts)
            setColor(textColor(t));
        if (const TColor bg = backgroundColor(t); bg != m_bgColor) {
            if (bg == clNone)
                m_out += QLatin1String("</fb>");
            else
                m_out += QLatin1String("<fb color=") + colorAttribute(bg) + u'>';
            m_bgColor = bg;
        }
        if (linkStarts) {
            m_out += QLatin1String("<a href=") + QuoteTagTextAttribute(t.URL) + u'>';
            m_url = t.URL;
            m_prevColor = m_color;
            m_color = ResolveColor(m_list.LinkColorOf(t.URL));
            m_style |= fsUnderline;
            if (!t.Style.testFlag(fsUnderline)) {
                m_out += QLatin1String("</u>");
                m_style.setFlag(fsUnderline, false);
            }
            // A colour other than the link's own is set inside the link, where it is not overridden.
            setColor(textColor(t));
        }
    }

    void character(QChar c)
    {
        if (c == u'<')
            m_out += QLatin1String("&lt;");
        else if (c == u'>')
            m_out += QLatin1String("&gt;");
        else
            m_out += c;
    }

    void text(QStringView s) { m_out += s; }

    // Closes what the next character (n, nullptr at the end) does not share with t.
    void close(const TTag &t, const TTag *n)
    {
        if (!m_url.isEmpty() && (!n || n->URL != m_url)) {
            // A colour opened inside the link closes inside it, so that the output nests.
            if (m_fontInLink)
                closeFont();
            m_out += QLatin1String("</a>");
            m_url.clear();
            m_fontInLink = false;
            m_style.setFlag(fsUnderline, false);
            m_color = m_prevColor;
        }
        if (m_bgColor != clNone && (!n || backgroundColor(*n) != m_bgColor)) {
            m_out += QLatin1String("</fb>");
            m_bgColor = clNone;
        }
        if (m_color != 0 && (!n || textColor(*n) != m_color))
            closeFont();
        closeStyle(n, fsStrikeOut, "</s>");
        closeStyle(n, fsUnderline, "</u>");
        closeStyle(n, fsItalic, "</i>");
        closeStyle(n, fsBold, "</b>");
        if (t.ListItemID != 0 && (!n || n->ListItemID != t.ListItemID))
            m_out += QLatin1String("</li>");
        if (t.ListItemID != 0 && (!n || !sameList(n->ListItemID, t.ListItemID)))
            m_out += t.ListItemID > 0 ? QLatin1String("</ol>") : QLatin1String("</ul>");
    }

    QString result() const { return m_out; }

private:
    // Colours as the reader will see them: RGB only (black is no colour), and link text in one of
    // the link colours in whatever colour the reader gives that link.
    TColor textColor(const TTag &t) const
    {
        const TColor c = t.Color;
        if (!t.URL.isEmpty() && (c == m_list.FURLColor || c == m_list.FMissedURLColor || c == clBlue))
            return ResolveColor(m_list.LinkColorOf(t.URL));
        return ResolveColor(c);
    }

    static TColor backgroundColor(const TTag &t)
    {
        return t.BgColor == clNone ? clNone : ResolveColor(t.BgColor);
    }

    void openStyle(const TTag &t, TFontStyle style, const char *tag)
    {
        if (t.Style.testFlag(style) && !m_style.testFlag(style)) {
            m_out += QLatin1String(tag);
            m_style |= style;
        }
    }

    void closeStyle(const TTag *n, TFontStyle style, const char *tag)
    {
        if (m_style.testFlag(style) && (!n || !n->Style.testFlag(style))) {
            m_out += QLatin1String(tag);
            m_style.setFlag(style, false);
        }
    }

    // Colour 0 is "no colour": it is reached by closing the font, never written.
    void setColor(TColor color)
    {
        if (color == m_color)
            return;
        if (color == 0) {
            closeFont();
            return;
        }
        wrapFontTag(QLatin1String("<font color=") + colorAttribute(color) + u'>');
        m_color = color;
        m_fontInLink = !m_url.isEmpty();
    }

    void closeFont()
    {
        wrapFontTag(QStringLiteral("</font>"));
        m_color = 0;
        m_fontInLink = false;
    }

    void wrapFontTag(const QString &fontTag)
    {
        static constexpr struct
        {
            TFontStyle style;
            const char *open;
            const char *close;
        } order[] = {{fsStrikeOut, "<s>", "</s>"},
                     {fsUnderline, "<u>", "</u>"},
                     {fsItalic, "<i>", "</i>"},
                     {fsBold, "<b>", "</b>"}};
        if (!m_list.FFontCloseTags) {
            m_out += fontTag;
            return;
        }
        for (const auto &o : order)
            if (m_style.testFlag(o.style))
                m_out += QLatin1String(o.close);
        m_out += fontTag;
        for (int i = 3; i >= 0; --i)
            if (m_style.testFlag(order[i].style))
                m_out += QLatin1String(order[i].open);
    }

    const TTagsList &m_list;
    QString m_out;
    TFontStyles m_style;
    TColor m_color = 0;
    TColor m_prevColor = 0;
    TColor m_bgColor = clNone;
    QString m_url;
    bool m_fontInLink = false;
};

} // namespace

QString TTagsList::TagText() const
{
    if (m_lines.empty())
        return QString();
    const TTags &line = m_lines.front();
    const int n = qMin(int(FText.size()), line.Count());
    TagTextWriter writer(*this);
    const TTag *prev = nullptr;
    for (int i = 0; i < n;) {
        const TTag &t = line[i];
        writer.open(t, prev);
        writer.character(FText[i]);
        // The markup has no entity for "&": a literal "&lt;" or "&gt;" is kept by an empty closing
        // tag after its "&". "</m>" is the one tag without effect here, since "<m>" is never written.
        if (FText[i] == u'&' &&
            (QStringView(FText).mid(i + 1, 3) == u"lt;" || QStringView(FText).mid(i + 1, 3) == u"gt;"))
            writer.text(u"</m>");
        // Line breaks go out inside the formats of the character before them, so a closing tag
        // begins the next line; after the last character they follow all closing tags.
        int next = i + 1;
        while (next < n && isLineBreak(FText[next]))
            ++next;
        const QStringView breaks = QStringView(FText).mid(i + 1, next - i - 1);
        if (next < n)
            writer.text(breaks);
        writer.close(t, next < n ? &line[next] : nullptr);
        if (next >= n)
            writer.text(breaks);
        prev = &t;
        i = next;
    }
    return writer.result();
}

QString TagTextToPlainText(const QString &Text)
{
    if (Text.isEmpty())
        return QString();
    // Only a tag or one of the two entities changes a text: most stored values are neither.
    if (!Text.contains(u'<') && !Text.contains(u'&'))
        return Text;
    TTagsList list;
    list.SetTagText(Text);
    return list.Text();
}

QString NormalizeTagText(const QString &Text, bool ToBR, bool FontCloseTags)
{
    QString result = Text;
    if (Text.contains(u'<')) {
        TTagsList list;
        list.FFontCloseTags = FontCloseTags;
        list.SetTagText(Text);
        result = list.TagText();
    }
    return ToBR ? LineBreaksToBR(result) : result;
}

float ColorBrightness(TColor Color)
{
    const TColor rgb = ResolveColor(Color);
    return (0.299f * GetRValue(rgb) + 0.587f * GetGValue(rgb) + 0.114f * GetBValue(rgb)) / 255.0f;
}

QString LineBreaksToBR(const QString &Text)
{
    QString out;
    out.reserve(Text.size());
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const QChar c = Text[i];
        if (!isLineBreak(c)) {
            out += c;
            continue;
        }
        out += QLatin1String("<br>");
        // Only the LF of a CR LF pair is swallowed: two LFs are two line breaks.
        if (c == u'\r' && i + 1 < Text.size() && Text[i + 1] == u'\n')
            ++i;
    }
    return out;
}
