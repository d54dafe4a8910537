/*
 * Converts tag text to the HTML an editor imports and converts pasted, saved or canned HTML back,
 * and answers small questions about links, drop zones and widths. On the way in, text is
 * normalised, its line breaks become br tags, and TagHtmlToEditorHtml escapes what an HTML reader
 * would take for an entity. On the way out, the shared converters do the reading, and only the two
 * functions for pasted text normalise the result again. The functions keep no state between calls
 * except their constant regular expressions.
 */
#include "ui/common/tagedit/tag_edit_logic.h"

#include "app/core/language.h"
#include "app/tagtext/html_to_tag_text.h"
#include "app/tagtext/text_tags.h"
#include "app/tagtext/url_scan.h"
#include "app/widgets/tag_text_draw.h"

#include <QImage>
#include <QPainter>
#include <QRegularExpression>

namespace {

// One set serves both ends of a tag: a "#" counts only after one of these, and the tag runs up to
// the next of them. Other punctuation, such as "!" or ")", therefore becomes part of the tag.
bool tagDelimiter(QChar c)
{
    return c == u'\t' || c == u'\n' || c == u'\r' || c == u' ' || c == u',' || c == u'.' || c == u';';
}

} // namespace

QString BreaksToBlanks(const QString &Html)
{
    // Matches the bare forms with or without a slash; a break tag that carries attributes stays as
    // it is.
    static const QRegularExpression br(QStringLiteral("<br\\s*/?>"),
                                       QRegularExpression::CaseInsensitiveOption);
    QString out = Html;
    out.replace(br, QStringLiteral(" "));
    return out;
}

QString TagTextToEditorHtml(const QString &TagText, bool SingleLine)
{
    // Without this an empty text would come back as an html and body shell round nothing.
    if (TagText.isEmpty())
        return QString();
    QString html = NormalizeTagText(TagText, true, true);
    html = LineBreaksToBR(html);
    // Has to follow LineBreaksToBR, because BreaksToBlanks knows only br tags and a raw line break
    // would slip past it.
    if (SingleLine)
        html = BreaksToBlanks(html);
    return TagHtmlToEditorHtml(html);
}

QString TagHtmlToEditorHtml(const QString &NormalizedTagText)
{
    const QString html = LineBreaksToBR(NormalizedTagText);
    // Tag text knows no entities but "&lt;" and "&gt;": any other "&" is the user's own character.
    QString out;
    out.reserve(html.size() + 64);
    // Tags are copied untouched and only the text between them is escaped, so an "&" inside a
    // link's target stays bare. A "<" opens a tag wherever it stands, so a literal one must arrive
    // as an entity; a ">" outside a tag is ordinary text.
    bool inTag = false;
    for (qsizetype i = 0; i < html.size(); ++i) {
        const QChar c = html.at(i);
        if (c == u'<')
            inTag = true;
        else if (c == u'>' && inTag) {
            inTag = false;
            out += c;
            continue;
        }
        if (inTag) {
            out += c;
            continue;
        }
        if (c == u'&') {
            // "AT&T" becomes "AT&amp;T", and a typed "&nbsp;" becomes "&amp;nbsp;", so it shows
            // letter by letter instead of turning into a blank.
            const QStringView rest = QStringView(html).mid(i);
            if (rest.startsWith(u"&lt;") || rest.startsWith(u"&gt;"))
                out += c;
            else
                out += QLatin1String("&amp;");
        } else if (c == u'\t') {
            out += QLatin1String("<!--Tab-->");
        } else {
            out += c;
        }
    }
    // The importer understands colours as spans only; "fb" is ours.
    static const QRegularExpression fbOpen(QStringLiteral("<fb\\s+color=\"([^\"]*)\"\\s*>"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression fbClose(QStringLiteral("</fb>"),
                                            QRegularExpression::CaseInsensitiveOption);
    // Works on the finished string, since the loop copied the tags with their quotes intact. The
    // captured value moves over unchanged: color="#FF0000" gives background-color:#FF0000.
    out.replace(fbOpen, QStringLiteral("<span style=\"background-color:\\1\">"));
    out.replace(fbClose, QStringLiteral("</span>"));
    // Blanks must stay as typed: several in a row, at a line's start or end.
    return QLatin1String("<html><body style=\"white-space:pre-wrap\">") + out +
           QLatin1String("</body></html>");
}

QString RemoveLinkTags(const QString &TagText)
{
    // The white space required after the "a" keeps longer tag names with the same first letter
    // from matching.
    static const QRegularExpression open(QStringLiteral("<a\\s[^>]*>"),
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression close(QStringLiteral("</a>"), QRegularExpression::CaseInsensitiveOption);
    QString out = TagText;
    out.remove(open);
    out.remove(close);
    return out;
}

QString PastedHtmlToTagText(const QString &Html, bool NoColors)
{
    // The br tags come last, which gives the form that TagHtmlToEditorHtml expects.
    return LineBreaksToBR(NormalizeTagText(HtmlDomToTagText(Html, NoColors), true));
}

QString XhtmlToPastedTagText(const QString &Xhtml, bool NoColors)
{
    return LineBreaksToBR(NormalizeTagText(XhtmlToTagText(Xhtml, NoColors), true));
}

QString SavedXhtmlToTagText(const QString &Xhtml, bool NoColors, bool PlainText)
{
    const QString tagText = XhtmlToTagText(Xhtml, NoColors);
    // Unlike the two functions for pasted text, this one neither normalises nor adds br tags.
    return PlainText ? TagTextToPlainText(tagText) : tagText;
}

QString TagTextPlainText(const QString &TagText)
{
    return TagTextToPlainText(TagText);
}

void ScanTypedTags(const QString &Text, bool DontDetect,
                   const std::function<void(const QString &Tag)> &Report)
{
    // Calling an empty std::function would throw, so a missing Report ends the scan here.
    if (DontDetect || !Report)
        return;
    for (qsizetype i = 0; i < Text.size(); ++i) {
        if (Text.at(i) != u'#' || (i > 0 && !tagDelimiter(Text.at(i - 1))))
            continue;
        qsizetype end = i + 1;
        while (end < Text.size() && !tagDelimiter(Text.at(end)))
            ++end;
        Report(Text.mid(i + 1, end - i - 1));
        // Resumes on the delimiter itself, so it can introduce the next tag: in "a #b,#c" the
        // first tag ends at the comma, and the second "#" finds that comma before it. In "##x" the
        // second "#" is no delimiter, so one tag "#x" is reported.
        i = end - 1;
    }
}

QString FollowedLinkTarget(const QString &OldText, const QString &OldTarget, const QString &NewText)
{
    if (NewText.isEmpty())
        return QString();
    const QString oldURL = AddressToURL(OldText);
    // The test for an empty oldURL keeps an empty target from passing as the address of a text
    // that is none.
    if (OldTarget != OldText && (oldURL.isEmpty() || OldTarget != oldURL))
        return OldTarget;
    const QString newURL = AddressToURL(NewText);
    if (!newURL.isEmpty())
        return newURL;
    // Reached when the new text is no address. A target equal to an old text that was no address
    // either is kept.
    return oldURL.isEmpty() ? OldTarget : QString();
}

TDropZoneRects TagDropZoneRects(const QRect &Client, bool SimpleMode, double Scale)
{
    const int s20 = qRound(20 * Scale), s40 = qRound(40 * Scale), s60 = qRound(60 * Scale);
    const int left = Client.left() + 20;
    const int width = std::max(0, Client.width() - 40);
    TDropZoneRects zones;
    if (SimpleMode) {
        zones.Zone1 = QRect(left, Client.top() + s20, width, std::max(0, Client.height() - 2 * s20));
        return zones;
    }
    // The scaled 60 pixels are three gaps of 20: above, between and below. At scale 1 a client 260
    // high gives zones of 100, at 20 and at 140. A client too small gives zones of no height,
    // which contain no point.
    const int height = std::max(0, (Client.height() - s60) / 2);
    zones.Zone1 = QRect(left, Client.top() + s20, width, height);
    zones.Zone2 = QRect(left, Client.top() + s40 + height, width, height);
    return zones;
}

int DropForceLinkAt(const TDropZoneRects &Zones, const QPoint &Point, bool SimpleMode)
{
    if (SimpleMode || Zones.Zone1.contains(Point))
        return 0;
    if (Zones.Zone2.contains(Point))
        return 1;
    return -1;
}

QString ReplaceAllResultText(int Count)
{
    return Count > 0 ? LangText(512).arg(Count) : LangText(411);
}

QString CannedResponseTagText(const QString &Html)
{
    QString text = HtmlDomToTagText(Html);
    // Goes before the trimming, because a zero-width space at the end would stop the loop with
    // blanks still in front of it.
    text.remove(QChar(0x200B));
    while (!text.isEmpty() && (text.back() == u' ' || text.back().unicode() < 32))
        text.chop(1);
    return text;
}

QString ResponseHtmlOf(const QString &TagText, const QString &FontFamily, int PointSize)
{
    // Escaped below, since a quote in the font's name would otherwise end the style attribute.
    const QString css = QStringLiteral("font-family: %1; font-size: %2pt").arg(FontFamily).arg(PointSize);
    return QLatin1String("<DIV style=\"") + css.toHtmlEscaped() + QLatin1String("\">") +
           LineBreaksToBR(TagText) + QLatin1String("</DIV>");
}

int TagTextLineWidth(const QString &TagText, const QFont &Font)
{
    // QPainter needs a device even for measuring; nothing is meant to be drawn, so one pixel is
    // enough.
    QImage scratch(1, 1, QImage::Format_ARGB32_Premultiplied);
    QPainter canvas(&scratch);
    canvas.setFont(Font);
    return MeasureTagText(canvas, TagText, QRect(0, 0, 100000, 1000), DT_CALCRECT | DT_SINGLELINE);
}
