/*
 * Turns tag text into positioned, coloured characters and paints them. A drawing runs in a fixed
 * order: list marks are inserted, the text is split into paragraphs, each paragraph is measured
 * and wrapped, the line limit is applied, and only then are the lines aligned and painted. Two
 * parallel lists carry the result: FText holds each display line's characters and FTags one entry
 * per character with its width and format, so code that shortens one must keep the other in step.
 * Hit-testing reads the positions left by the last drawing. The free functions at the end run one
 * short-lived TDrawText per call, and search highlighting is done beforehand by rewriting the
 * text.
 */
#include "app/widgets/tag_text_draw.h"

#include "app/utils/search_query.h"
#include "app/widgets/colors.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>

#include <array>
#include <optional>
#include <cmath>
#include <cstdlib>

namespace {

bool isLineBreak(QChar c)
{
    return c == u'\r' || c == u'\n';
}

// Rounds halves to even, as the layout's centring arithmetic expects.
int roundHalfEven(double value)
{
    // Relies on the default rounding mode of the floating-point environment: 2.5 gives 2 and 3.5
    // gives 4.
    return int(std::nearbyint(value));
}

bool hasDemiBold(const QString &family)
{
    // One answer per family is kept for the life of the program, so the style list is read once
    // for a family; a style installed later is not noticed. The static table has no lock, which is
    // one reason to stay on the UI thread.
    static QHash<QString, bool> known;
    auto it = known.constFind(family);
    if (it != known.constEnd())
        return *it;
    bool found = false;
    for (const QString &style : QFontDatabase::styles(family)) {
        const QString s = style.toLower();
        if (s.contains(QLatin1String("semibold")) || s.contains(QLatin1String("demibold")) ||
            s.contains(QLatin1String("semi bold")) || s.contains(QLatin1String("demi bold")))
            found = true;
    }
    known.insert(family, found);
    return found;
}

// The painter font in a character style. With semibold, bold text takes the family's DemiBold
// weight where it has one (a lighter bold that keeps small list text readable), else plain bold.
QFont styledFont(const QFont &base, TFontStyles style, bool semibold)
{
    // The base font's own weight, italic and line flags are all overwritten, so a bold base stays
    // bold only if style says so. The layout arranges this by taking the default style from the
    // painter's font with styleOfFont.
    QFont font(base);
    if (style & fsBold)
        font.setWeight(semibold && hasDemiBold(base.family()) ? QFont::DemiBold : QFont::Bold);
    else
        font.setWeight(QFont::Normal);
    font.setItalic(style & fsItalic);
    font.setUnderline(style & fsUnderline);
    font.setStrikeOut(style & fsStrikeOut);
    return font;
}

TFontStyles styleOfFont(const QFont &font)
{
    TFontStyles style;
    // QFont counts each weight above Medium as bold, so a DemiBold painter font also yields
    // fsBold.
    if (font.bold())
        style |= fsBold;
    if (font.italic())
        style |= fsItalic;
    if (font.underline())
        style |= fsUnderline;
    if (font.strikeOut())
        style |= fsStrikeOut;
    return style;
}

// Metrics of the styles met in one drawing. Advances of the Latin characters are kept per font
// and style across drawings: list cells repaint with the same few fonts all the time.
class StyleMetrics
{
public:
    StyleMetrics(const QFont &base, bool semibold) : m_base(base), m_semibold(semibold) {}
    const QFontMetricsF &of(TFontStyles style)
    {
        // The four style bits select one of 16 slots. A slot is filled on first use, so a drawing
        // builds metrics only for the styles it meets.
        auto &slot = m_metrics[size_t(style.toInt() & 0xF)];
        if (!slot)
            slot.emplace(styledFont(m_base, style, m_semibold));
        return *slot;
    }
    double advance(TFontStyles style, QChar ch)
    {
        const int index = style.toInt() & 0xF;
        // Characters from 0x250 on are measured at each call; those below it come from a table of
        // advances indexed by character code.
        if (ch.unicode() >= LatinChars)
            return of(style).horizontalAdvance(ch);
        std::vector<float> *&table = m_tables[size_t(index)];
        if (!table) {
            // The S or N is part of the key because the same bold style can mean DemiBold or Bold,
            // with different advances. The style index is appended as one more character.
            if (m_fontKey.isEmpty())
                m_fontKey = m_base.key() + (m_semibold ? u'S' : u'N');
            static QHash<QString, std::vector<float>> cache;
            std::vector<float> &cached = cache[m_fontKey + QChar(u'0' + index)];
            if (cached.empty()) {
                cached.resize(LatinChars);
                for (int c = 0; c < LatinChars; ++c)
                    cached[size_t(c)] = float(of(style).horizontalAdvance(QChar(c)));
            }
            table = &cached;
        }
        return (*table)[ch.unicode()];
    }

private:
    static constexpr int LatinChars = 0x250;
    QFont m_base;
    bool m_semibold;
    QString m_fontKey;
    std::array<std::optional<QFontMetricsF>, 16> m_metrics;
    std::array<std::vector<float> *, 16> m_tables{};
};

// Inserts the bullet or number and a tab behind every list item's opening tag, and a line break in
// front of every closing one, so that each item is a paragraph of its own.
QString prepareLists(QString text)
{
    if (!text.contains(QLatin1String("<li>"), Qt::CaseInsensitive))
        return text;
    int listCount = 0;
    int listValue = 0;
    int counter = 0;
    qsizetype p = text.indexOf(u'<');
    while (p >= 0) {
        const qsizetype close = text.indexOf(u'>', p);
        if (close < 0)
            break;
        // The name is cut at the first blank and lowercased, so attributes and letter case do not
        // matter; a leading slash is taken off and remembered in closing.
        QString name = text.mid(p + 1, close - p - 1);
        if (const qsizetype blank = name.indexOf(u' '); blank >= 0)
            name.truncate(blank);
        const bool closing = name.startsWith(u'/');
        if (closing)
            name.remove(0, 1);
        name = name.toLower();
        qsizetype next = close + 1;
        if (name == QLatin1String("ul") || name == QLatin1String("ol")) {
            if (!closing) {
                ++listCount;
                // The sign tells the kind of list: negative for bullets, positive for numbers. The
                // counter keeps the item number in its low 16 bits; the first numbered list starts
                // at 65536, its first item makes that 65537, and masking with 0xFFFF gives 1.
                listValue = name == QLatin1String("ul") ? -listCount : listCount;
                counter = listValue * 65536;
            } else {
                listValue = 0;
                counter = 0;
            }
        } else if (name == QLatin1String("li")) {
            if (closing) {
                text.insert(p, QLatin1String("\r\n"));
                // The two inserted characters pushed the closing tag to the right, so the scan
                // position moves along and stays behind it.
                next += 2;
            } else {
                QString prefix;
                if (listValue > 0) {
                    ++counter;
                    prefix = QString::number(counter & 0xFFFF) + QLatin1String(".\t");
                } else {
                    // Items with listValue 0, which stand outside a list, get a bullet too.
                    --counter;
                    prefix = QStringLiteral("\u25CF\t");
                }
                // Behind opening tags that follow at once: the mark takes the format of its item.
                qsizetype at = close + 1;
                // For example "<li><b>One" in a numbered list becomes "<li><b>1.", a tab and
                // "One". The scan still resumes right behind the "<li>", so the tags stepped over
                // here are examined in their turn.
                while (at + 1 < text.size() && text[at] == u'<' && text[at + 1] != u'/') {
                    const qsizetype end = text.indexOf(u'>', at);
                    if (end < 0)
                        break;
                    at = end + 1;
                }
                text.insert(at, prefix);
            }
        }
        p = text.indexOf(u'<', next);
    }
    return text;
}

QStringList splitParagraphs(const QString &text)
{
    QStringList paragraphs;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!isLineBreak(text[i]))
            continue;
        paragraphs << text.mid(start, i - start);
        // A carriage return with its line feed is one break, so "a\r\nb" gives two paragraphs and
        // not three.
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    // A break at the very end adds no empty paragraph, but an empty text still yields one, so the
    // layout has at least one line to work with.
    if (start < text.size() || paragraphs.isEmpty())
        paragraphs << text.mid(start);
    return paragraphs;
}

int lineWidth(const TTags &line, int count)
{
    return line.Width(0, std::min(count, line.Count()) - 1);
}

// Search words: the normalised query with its "or" and "and" operators as commas, split like
// comma-separated text (blanks stay inside words, quotes group).
QStringList searchWords(const QString &searchText)
{
    QString query = qrvl::NormalizeSearchQuery(searchText);
    query.replace(QLatin1String("||"), QLatin1String(","));
    query.replace(QLatin1String("&&"), QLatin1String(","));
    QStringList words;
    qsizetype i = 0;
    // The limit is inclusive so that a part after a final comma, or an empty query, still yields
    // an (empty) word; HighlightSearchWords skips empty words.
    while (i <= query.size()) {
        QString word;
        if (i < query.size() && query[i] == u'"') {
            ++i;
            while (i < query.size()) {
                if (query[i] == u'"') {
                    // Inside quotes a doubled quote stands for one quote character, and a comma
                    // does not end the word.
                    if (i + 1 < query.size() && query[i + 1] == u'"') {
                        word += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                word += query[i++];
            }
        }
        while (i < query.size() && query[i] != u',')
            word += query[i++];
        words << word;
        ++i;
    }
    return words;
}

// Walks the source and its lowercased plain text side by side: s moves over markup alone, while p
// and s move together over visible characters. Matching is done on the plain text, so a word is
// found even when tags lie inside it. The word must be lowercase and not empty, since its first
// character is read unchecked.
QString highlightWord(const QString &source, const QString &word)
{
    const QString plain = TagTextToPlainText(source).toLower();
    QString out;
    out.reserve(source.size() + 16);
    qsizetype p = 0;
    qsizetype s = 0;
    qsizetype open = 0;
    while (p < plain.size() && s < source.size()) {
        // A "<" in the source is markup unless the plain text has the same character here. A tag
        // that is never closed is copied to the end and given its ">".
        if (source[s] == u'<' && plain[p] != u'<') {
            const qsizetype close = source.indexOf(u'>', s);
            if (close < 0) {
                out += QStringView(source).mid(s);
                out += u'>';
                s = source.size();
            } else {
                out += QStringView(source).mid(s, close - s + 1);
                s = close + 1;
            }
            continue;
        }
        // No new match starts while one is open, so marks of one word do not overlap: "aa" in
        // "aaa" marks only the first two letters.
        if (open == 0 && plain[p] == word[0] && QStringView(plain).mid(p, word.size()) == word) {
            out += QLatin1String("<m>");
            open = word.size();
        }
        // An escaped "<" or ">" is one plain character but several source characters. All but the
        // semicolon is copied here and the semicolon by the common step below, which keeps both
        // positions aligned.
        if ((plain[p] == u'<' || plain[p] == u'>') && source[s] == u'&') {
            const qsizetype semi = source.indexOf(u';', s);
            if (semi > s) {
                out += QStringView(source).mid(s, semi - s);
                s = semi;
            }
        }
        out += source[s];
        ++p;
        ++s;
        if (open > 0 && --open == 0)
            out += QLatin1String("</m>");
    }
    return out;
}

} // namespace

bool ColorsAlike(TColor Color1, TColor Color2)
{
    return std::abs(GetRValue(Color1) - GetRValue(Color2)) + std::abs(GetGValue(Color1) - GetGValue(Color2)) +
               std::abs(GetBValue(Color1) - GetBValue(Color2)) <
           4;
}

TDrawText::TDrawText() = default;

// Gives each character of the newest line its pixel width and returns their sum. It must run
// before painting starts, because it takes the painter's current font as the base font and
// applyFormat changes that font.
int TDrawText::measureLastLine(QPainter &canvas)
{
    TTags &line = FTags.Last();
    const QString &text = FText.last();
    const int n = std::min(int(text.size()), line.Count());
    if (n == 0)
        return 0;
    StyleMetrics metrics(canvas.font(), FTags.FUseSemibold);
    double cumulative = 0;
    int previous = 0;
    int width = 0;
    for (int i = 0; i < n; ++i) {
        TTag &tag = line[i];
        const QChar ch = text[i];
        if (ch == u'\t' && (tag.ListItemID != 0 || (FFormat & DT_EXPANDTABS))) {
            const int stop = tag.ListItemID != 0 ? 24 : 48;
            // Advances to the next multiple of stop: at width 30 with stop 24 the tab is 18 wide.
            // At a width exactly on a stop it takes a full stop, so a tab is never zero wide.
            tag.CharSpace = ((width / stop) + 1) * stop - width;
            cumulative += tag.CharSpace;
            previous = int(std::lround(cumulative));
        } else if (ch.isLowSurrogate() && i > 0 && text[i - 1].isHighSurrogate()) {
            tag.CharSpace = 0; // the pair was measured as one glyph at its first half
        } else {
            if (ch.isHighSurrogate() && i + 1 < n && text[i + 1].isLowSurrogate())
                cumulative += metrics.of(tag.Style).horizontalAdvance(text.mid(i, 2));
            else
                cumulative += metrics.advance(tag.Style, ch);
            const int now = int(std::lround(cumulative));
            // Widths are differences of rounded running sums, so rounding errors do not pile up.
            // Three advances of 6.4 end at 6, 13 and 19, giving widths 6, 7 and 6; rounding each
            // alone would give 18 in total.
            tag.CharSpace = now - previous;
            previous = now;
        }
        width += tag.CharSpace;
    }
    return width;
}

// Parses the paragraph into tags as one line and, with DT_WORDBREAK, splits that line until each
// piece fits. FText and FTags each gain one entry per display line, in the same order.
void TDrawText::layoutParagraph(QPainter &canvas, const QString &paragraph, int width)
{
    FTags.StartNewLine();
    FTags.SetTagText(paragraph);
    const QString plain = FTags.Text();
    const qsizetype n = plain.size();
    FText << plain;
    const int measured = measureLastLine(canvas);
    if (measured < width || n < 2 || !(FFormat & DT_WORDBREAK))
        return;

    // Positions are indexes into plain; the current display line begins at start, and its tags
    // are those of the last line of FTags.
    qsizetype start = 0;
    qsizetype brk = 0;
    for (qsizetype i = 0; i < n; ++i) {
        if (plain[i] == u' ') {
            // A blank at the very end of the paragraph does not cause a wrap, even if it reaches
            // past the width.
            if (i == n - 1)
                break;
            brk = i;
        }
        if (FTags.Last().Width(0, int(i - start)) <= width)
            continue;
        qsizetype next;
        // brk equal to start means no usable blank was seen in this line. For "one two"
        // overflowing at "t", start is 0 and brk is 3: the text becomes "one", four tags stay with
        // it, and the next line starts at 4.
        if (brk != start) {
            FText.last() = plain.mid(start, brk - start);
            FTags.BreakLineAt(int(brk - start + 1)); // the blank stays behind as the line's last tag
            // A single character wider than the rectangle gets a line to itself; without this case
            // the loop would make no progress.
            next = brk + 1;
        } else if (i == start) {
            FText.last() = plain.mid(start, 1);
            FTags.BreakLineAt(1);
            next = start + 1;
        } else {
            FText.last() = plain.mid(start, i - start);
            FTags.BreakLineAt(int(i - start));
            next = i;
        }
        if (next >= n)
            return;
        start = next;
        FText << plain.mid(start);
        // The rest is measured again because tab stops and rounding count from the start of the
        // display line. The index then steps back by one so that the loop's increment lands on
        // start.
        measureLastLine(canvas);
        brk = start;
        i = start - 1;
    }
}

void TDrawText::layout(QPainter &canvas, const QString &text, int width)
{
    FText.clear();
    // The pen and font are read here as the default format, so the caller must set them before
    // drawing.
    FTags.SetDefaults(FromQColor(canvas.pen().color()), styleOfFont(canvas.font()));
    for (const QString &paragraph : splitParagraphs(prepareLists(text)))
        layoutParagraph(canvas, paragraph, width);

    if (FMaxLines <= 0 || FTags.Count() <= FMaxLines)
        return;
    // Only the first lines stay; the last of them is cut to make room for the ellipsis.
    const bool ellipsis = FFormat & DT_END_ELLIPSIS;
    while (FText.size() > FMaxLines)
        FText.removeLast();
    QString &last = FText.last();
    const QFontMetricsF fm(styledFont(canvas.font(), FTags.FDefStyle, false));
    const int ellipsisWidth = int(std::lround(fm.horizontalAdvance(QStringLiteral("..."))));
    if (ellipsis) {
        const TTags &line = FTags[FMaxLines - 1];
        auto cut = [&last](bool always) {
            const qsizetype blank = last.lastIndexOf(u' ');
            if (blank >= 0)
                last.truncate(blank);
            else if (always)
                last.chop(1);
        };
        // The last word goes first even if the dots would fit behind it. After that, words are
        // dropped while a blank is left and single characters once none is, until text and
        // ellipsis fit or nothing remains.
        cut(false);
        while (!last.isEmpty() && lineWidth(line, int(last.size())) + ellipsisWidth > width)
            cut(true);
    }
    // Rebuilds the tags for the kept lines only; the last one gets just as many tags as its
    // shortened text has characters.
    TTagsList kept = FTags;
    kept.Clear();
    for (int row = 0; row < FMaxLines; ++row) {
        kept.StartNewLine();
        const TTags &line = FTags[row];
        const int count = row == FMaxLines - 1 && ellipsis ? int(last.size()) : line.Count();
        for (int k = 0; k < count && k < line.Count(); ++k)
            kept.AppendCharTag() = line[k];
        if (kept.Count() == row + 1)
            kept.Last().FPosX = line.FPosX;
    }
    FTags = std::move(kept);
    if (!ellipsis)
        return;
    last += QLatin1String("...");
    const int dot = int(std::lround(fm.horizontalAdvance(u'.')));
    // The three dots need tags of their own, since drawLine paints no more characters than a line
    // has tags.
    for (int k = 0; k < 3; ++k) {
        TTag &tag = FTags.AppendCharTag();
        tag.CharSpace = dot;
        tag.Color = FTags.FDefColor;
    }
}

// Sets font, pen and fill for the segment that begins with tag. The font changes only when the
// style differs from the last one set, and m_fill stays clNone when the character has no
// background of its own.
void TDrawText::applyFormat(QPainter &canvas, const TTag &tag)
{
    if (!m_fontSet || tag.Style != m_fontStyle) {
        canvas.setFont(styledFont(m_baseFont, tag.Style, FTags.FUseSemibold));
        m_fontStyle = tag.Style;
        m_fontSet = true;
    }
    const TColor background = tag.BgColor != clNone ? ColorToRGB(tag.BgColor) : m_system.background;
    const float backBrightness = ColorBrightness(background);
    const TColor contrast = backBrightness < 0.5f ? clWhite : clBlack;
    const TColor color = ColorToRGB(tag.Color);
    TColor text;
    // The order matters. On the selection colour the selection's text colour wins over everything;
    // then a link too close in brightness to its background falls back to the default colour,
    // except a missed link. Standard text colours, and colours within 0.1 of the background's
    // brightness, turn black or white; other colours stay as given.
    if (ColorsAlike(background, m_system.highlight))
        text = m_system.highlightText;
    else if (!tag.URL.isEmpty() && std::abs(m_system.linkBrightness - backBrightness) < 0.1f &&
             tag.Color != FTags.FMissedURLColor)
        text = FTags.FDefColor;
    else if (color == m_system.windowText || color == m_system.highlightText)
        text = contrast;
    else if (std::abs(ColorBrightness(color) - backBrightness) < 0.1f)
        text = contrast;
    else
        text = tag.Color;
    canvas.setPen(ToQColor(text));
    m_fill = tag.BgColor;
}

// Aligns one line and paints it in segments of equal format. The walk also runs with DT_CALCRECT,
// because it sets FPosX for hit-testing and FLastWidth for measuring.
void TDrawText::drawLine(QPainter &canvas, int index, int x, int y, int width)
{
    FLastWidth = 0;
    TTags &line = FTags[index];
    const QString &text = FText[index];
    const int n = std::min(int(text.size()), line.Count());
    if (n == 0)
        return;
    const int w = line.Width(0, line.Count() - 1);
    if (FFormat & DT_RIGHT)
        x += width - w - ((FTags.FDefStyle & (fsBold | fsItalic)) ? 1 : 0);
    else if (FFormat & DT_CENTER)
        x += roundHalfEven((width - w) / 2.0);
    line.FPosX = x;
    line[0].Default = true;
    applyFormat(canvas, line[0]);
    int pos = 0;
    while (pos < n) {
        const int segment = pos;
        // A segment ends before a character whose Default is not set, and also right behind a tab:
        // the tab is painted as a plain blank, so the text after it has to be placed anew at the
        // stop.
        do {
            ++pos;
        } while (pos < n && text[pos - 1] != u'\t' && line[pos].Default);
        if (pos < n)
            line[pos].Default = true; // it starts the next segment
        const int segmentWidth = line.Width(segment, pos - 1);
        if (!(FFormat & DT_CALCRECT)) {
            if (m_fill != clNone)
                canvas.fillRect(QRect(x, y, segmentWidth, m_cellHeight), ToQColor(m_fill));
            QString part = text.mid(segment, pos - segment);
            part.replace(u'\t', u' ');
            canvas.drawText(QPointF(x, y + m_ascent), part);
        }
        FLastWidth += segmentWidth;
        if (pos < n) {
            x += segmentWidth;
            applyFormat(canvas, line[pos]);
        }
    }
}

int TDrawText::DrawText(QPainter &Canvas, const QString &Text, const QRect &Rect, int Format, bool UseSemibold,
                        TColor Background)
{
    FFormat = Format;
    FTags.FURLColor = FURLColor;
    FTags.FMissedURLColor = FMissedURLColor;
    FTags.FUseSemibold = UseSemibold;
    Canvas.save();
    m_baseFont = Canvas.font();
    // Forces the first segment to set its font, as the painter may differ from the one of the last
    // drawing.
    m_fontSet = false;
    // The palette is read once per drawing, not per segment.
    m_system.background = ColorToRGB(Background != clNone ? Background : clWindow);
    m_system.highlight = ColorToRGB(clHighlight);
    m_system.highlightText = ColorToRGB(clHighlightText);
    m_system.windowText = ColorToRGB(clWindowText);
    m_system.linkBrightness = ColorBrightness(ColorToRGB(FURLColor));
    const QFontMetrics fm(m_baseFont);
    m_ascent = fm.ascent();
    m_cellHeight = fm.height();

    layout(Canvas, Text, Rect.width());
    FTags.FLineHeight = m_cellHeight + FLineSpacing;
    const int result = FTags.Count() * FTags.FLineHeight;

    int y = Rect.top();
    if (FFormat & DT_BOTTOM)
        y = Rect.top() + Rect.height() - result;
    else if (FFormat & DT_VCENTER)
        y += roundHalfEven((Rect.height() - m_cellHeight) / 2.0);
    FTags.FPosY = y;
    const int bottom = Rect.top() + Rect.height();
    if (!(FFormat & DT_CALCRECT))
        Canvas.setClipRect(Rect, Qt::IntersectClip);
    for (int line = 0; line < FTags.Count(); ++line) {
        drawLine(Canvas, line, Rect.left(), y, Rect.width());
        y += FTags.FLineHeight;
        // Lines starting at or below the bottom edge are skipped, also when only measuring.
        // FLastWidth therefore belongs to the last line reached, while the result still counts all
        // lines. The first line is handled in any case.
        if (y >= bottom)
            break;
    }
    Canvas.restore();
    return result;
}

// Works on the positions of the last DrawText. The returned pointer leads into FTags, so it must
// not be used after the next drawing or after this object is gone.
const TTag *TDrawText::TagAt(int X, int Y) const
{
    if (FTags.FLineHeight <= 0 || Y < FTags.FPosY - 2)
        return nullptr;
    // The rows are tested 2 pixels lower than they are painted: with FPosY 10 and a line height of
    // 17, Y from 8 to 28 is row 0 and 29 starts row 1. Slightly negative differences divide to 0,
    // which keeps the upper edge in the first row.
    const int row = (Y - FTags.FPosY - 2) / FTags.FLineHeight;
    if (row < 0 || row >= FTags.Count())
        return nullptr;
    const TTags &line = FTags[row];
    if (X < line.FPosX)
        return nullptr;
    int right = line.FPosX;
    for (const TTag &tag : line) {
        right += tag.CharSpace;
        // A point exactly on the border of two characters belongs to the left one.
        if (right >= X)
            return &tag;
    }
    return nullptr;
}

int RenderTagText(QPainter &Canvas, const QString &Text, const QRect &Rect, int Format, bool UseSemibold,
                  int MaxLines, TColor Background)
{
    // The 2 equals the default FLineSpacing, so an empty text is as high as one line of drawn
    // text.
    if (Text.isEmpty())
        return 2 + QFontMetrics(Canvas.font()).height();
    TDrawText draw;
    draw.FMaxLines = MaxLines;
    return draw.DrawText(Canvas, Text, Rect, Format, UseSemibold, Background);
}

int RenderLabelTagText(QPainter &Canvas, const QString &Text, const QRect &Rect, int Format, TColor URLColor,
                       int LineSpacing, TColor Background)
{
    if (Text.isEmpty())
        return LineSpacing + QFontMetrics(Canvas.font()).height();
    TDrawText draw;
    draw.FLineSpacing = LineSpacing;
    draw.FURLColor = URLColor;
    return draw.DrawText(Canvas, Text, Rect, Format, false, Background);
}

int MeasureTagText(QPainter &Canvas, const QString &Text, const QRect &Rect, int Format)
{
    if (Text.isEmpty())
        return 0;
    TDrawText draw;
    draw.DrawText(Canvas, Text, Rect, Format, false);
    return draw.FLastWidth;
}

QString FindTagTextLink(QPainter &Canvas, const QString &Text, const QRect &Rect, int Format, int X, int Y,
                        int LineSpacing)
{
    if (Text.isEmpty())
        return QString();
    TDrawText draw;
    draw.FLineSpacing = LineSpacing;
    // The layout is repeated without painting, with no line limit and no semibold. Font,
    // rectangle, format and spacing must be those of the drawing on screen for the point to meet
    // the same character.
    draw.DrawText(Canvas, Text, Rect, Format | DT_CALCRECT, false);
    const TTag *tag = draw.TagAt(X, Y);
    return tag ? tag->URL : QString();
}

QString HighlightSearchWords(const QString &Text, const QString &SearchText)
{
    if (SearchText.isEmpty())
        return Text;
    // A text of markup alone has nothing to highlight and comes back empty, not unchanged.
    if (TagTextToPlainText(Text).isEmpty())
        return QString();
    QString source = Text;
    // Each word scans the text already marked for the words before it, so a later word can be
    // marked inside an earlier one.
    for (const QString &word : searchWords(SearchText)) {
        if (!word.isEmpty())
            source = highlightWord(source, word.toLower());
    }
    return source;
}

int PaintTagText(QPainter &Canvas, const QString &Text, const QRect &Rect, int Format, const QString &SearchText,
                 bool UseSemibold, int MaxLines, TColor Background)
{
    return RenderTagText(Canvas, HighlightSearchWords(Text, SearchText), Rect, Format, UseSemibold, MaxLines,
                         Background);
}

int PaintPlainText(QPainter &Canvas, const QString &Text, const QRect &Rect, int Format, const QString &SearchText,
                   TColor Background)
{
    // Escaping comes before highlighting, so that the marks added there remain markup while "a<b"
    // is drawn as typed.
    QString escaped = Text;
    escaped.replace(u'<', QLatin1String("&lt;"));
    escaped.replace(u'>', QLatin1String("&gt;"));
    return PaintTagText(Canvas, escaped, Rect, Format, SearchText, false, 0, Background);
}
