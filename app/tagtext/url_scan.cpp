/*
 * Decides by prefix, suffix and character tests whether text is a web or e-mail address, and turns
 * such addresses into URLs or tag-text links. WrapURLsInLinks cuts a text into tokens, tests them
 * with LooksLikeURL and LooksLikeEmail, and gets the link target from AddressToURL. No state is
 * kept between calls, and nothing checks that an address exists.
 */
#include "app/tagtext/url_scan.h"

#include "app/tagtext/text_tags.h"

namespace {

// Entries must be lower case: LooksLikeURL lowers the text, then compares case-sensitively.
const char *const urlPrefixes[] = {
    "http://", "ftp://",  "file://", "mailto:", "https://", "telnet:", "www.",
    "ftp.",    "qrvl://", "ssh://",  "rdp://",  "vnc://",   "sftp://",
};

bool isTypographicQuote(QChar c)
{
    return c == u'\u2018' || c == u'\u2019' || c == u'\u201C' || c == u'\u201D';
}

bool isQuote(QChar c)
{
    return c == u'"' || c == u'\'' || isTypographicQuote(c);
}

// A token ends before any of these.
bool isDelimiter(QChar c)
{
    return c.unicode() <= 32 || isQuote(c) || c == u',' || c == u'<' || c == u'>';
}

// Punctuation before an address that is not part of it.
bool isLeadingSkip(QChar c)
{
    // Brackets are skipped only in front of a token; they do not end one, so an address may
    // contain them.
    return (c.unicode() > 32 && isDelimiter(c)) || c == u'(' || c == u'{' || c == u')' || c == u']';
}

// One trailing character that closes a sentence or a bracket rather than the address.
bool isTrailingCut(QChar c, QStringView token)
{
    if (isQuote(c) || c == u',' || c == u'<' || c == u'>' || c == u'(' || c == u'{' || c == u'.' || c == u':')
        return true;
    if (c == u')')
        return !token.contains(u'(');
    if (c == u'}')
        return !token.contains(u'{');
    return false;
}

bool hasScheme(const QString &trimmed)
{
    return trimmed.contains(QLatin1String("://")) ||
           trimmed.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive) ||
           trimmed.startsWith(QLatin1String("telnet:"), Qt::CaseInsensitive);
}

} // namespace

bool LooksLikeURL(const QString &Text)
{
    const QString text = Text.trimmed().toLower();
    for (const char *prefix : urlPrefixes)
        if (text.startsWith(QLatin1String(prefix)))
            return true;
    return text.endsWith(QLatin1String(".com"));
}

bool LooksLikeEmail(const QString &Text)
{
    const QString text = Text.trimmed();
    if (text.contains(u' ') || text.contains(u':') || text.size() < 5 || text.size() > 200)
        return false;
    qsizetype lastAt = -1;
    qsizetype lastDot = -1; // last "." after any "@"
    qsizetype end = 0;
    for (; end < text.size() && text[end].unicode() >= 32; ++end) {
        if (text[end] == u'@')
            lastAt = end;
        else if (text[end] == u'.' && lastAt >= 0)
            lastDot = end;
    }
    return lastAt >= 0 && lastDot > lastAt && lastDot < end - 1;
}

bool LooksLikeEmailWithName(const QString &Text)
{
    const qsizetype open = Text.indexOf(u'<');
    const qsizetype close = Text.indexOf(u'>');
    if (open >= 0 && open < Text.size() - 2 && close == Text.size() - 1 && close > open)
        return LooksLikeEmail(Text.mid(open + 1, close - open - 1));
    return LooksLikeEmail(Text);
}

QString AddressToURL(const QString &Text)
{
    const QString trimmed = Text.trimmed();
    if (LooksLikeEmail(Text)) {
        if (trimmed.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive))
            return Text;
        return QLatin1String("mailto:") + trimmed;
    }
    if (!LooksLikeURL(Text))
        return QString();
    if (trimmed.startsWith(QLatin1String("www."), Qt::CaseInsensitive) || !hasScheme(trimmed))
        return QLatin1String("https://") + trimmed;
    return Text;
}

QString WrapURLsInLinks(const QString &Text)
{
    // Only a token with a "." can become a link; most values (names, numbers) hold none.
    if (!Text.contains(u'.'))
        return Text;
    QString out = Text;
    qsizetype pos = 0;
    while (pos < out.size()) {
        const QChar c = out[pos];
        if (isLeadingSkip(c) || c.unicode() <= 32) {
            ++pos;
            continue;
        }
        qsizetype end = pos;
        while (end < out.size() && !isDelimiter(out[end]))
            ++end;
        if (end - pos > 1 && out[end - 1] == u'.')
            --end;
        if (isTrailingCut(out[end - 1], QStringView(out).mid(pos, end - pos))) {
            // Shortening a one-character token would leave it empty and pos unchanged, so the loop
            // would never end.
            if (end - pos == 1) {
                ++pos;
                continue;
            }
            --end;
        }
        if (!QStringView(out).mid(pos, end - pos).contains(u'.')) {
            pos = end;
            continue;
        }
        const QString token = out.mid(pos, end - pos);
        if (LooksLikeURL(token) || LooksLikeEmail(token)) {
            const QString link = QLatin1String("<a href=") + QuoteTagTextAttribute(AddressToURL(token)) +
                                 u'>' + token + QLatin1String("</a>");
            out.replace(pos, end - pos, link);
            // Continue behind the inserted link, or the address inside it would be found and
            // wrapped again.
            end = pos + link.size();
        }
        pos = end;
    }
    return out;
}
