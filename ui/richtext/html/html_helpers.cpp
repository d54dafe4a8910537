/*
 * Converts between colours and their style sheet texts and tidies texts that come from HTML
 * documents or user agents. The routines keep no state. Input that does not fit gets a fixed
 * answer, such as 0 or clNone, or comes back unchanged.
 */
#include "ui/richtext/html/html_helpers.h"

#include "app/widgets/colors.h"

#include <QUrl>

#include <cctype>

double BrowserEngineVersion(const QString &UserAgent)
{
    // "MSIE 10.0; Windows" gives 10. In "rv:11.0) like Gecko" no semicolon follows, so the bracket
    // ends the number and the answer is 11.
    qsizetype start = UserAgent.indexOf(QLatin1String("MSIE "));
    if (start >= 0) {
        start += 5;
    } else {
        start = UserAgent.indexOf(QLatin1String("rv:"));
        if (start < 0)
            return 0;
        start += 3;
    }
    qsizetype end = UserAgent.indexOf(QLatin1Char(';'), start);
    if (end < 0)
        end = UserAgent.indexOf(QLatin1Char(')'), start);
    if (end < 0)
        return 0;
    bool ok = false;
    // QString::toDouble is locale-independent: the point is the decimal separator.
    const double version = UserAgent.mid(start, end - start).trimmed().toDouble(&ok);
    return ok ? version : 0;
}

QString ColorToCssHex(TColor Color)
{
    // The low byte is red: 0x0080FF gives "#FF8000".
    const TColor c = ColorToRGB(Color);
    return QStringLiteral("#%1%2%3")
        .arg(c & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((c >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((c >> 16) & 0xFF, 2, 16, QLatin1Char('0'))
        .toUpper();
}

TColor CssHexToColor(const QString &Text)
{
    if (Text.isEmpty() || Text.at(0) != QLatin1Char('#'))
        return clNone;
    const QStringView digits = QStringView(Text).mid(1);
    // Checked digit by digit because the conversion below would also take blanks or a "0x" prefix.
    for (const QChar ch : digits)
        if (!isxdigit(ch.unicode() < 128 ? ch.toLatin1() : 'x'))
            return clNone;
    bool ok = false;
    const qulonglong value = digits.toULongLong(&ok, 16);
    // A 32-bit reading: more digits overflow, and all bits set is the "no number" answer.
    if (!ok || value >= 0xFFFFFFFFull)
        return clNone;
    // "#12345" reads as 0x012345: red 01, green 23, blue 45. A fourth byte is ignored.
    const TColor red = (value >> 16) & 0xFF, green = (value >> 8) & 0xFF, blue = value & 0xFF;
    return red | (green << 8) | (blue << 16);
}

QString StripHtmlComments(const QString &Text)
{
    QString text = Text;
    for (;;) {
        const qsizetype open = text.indexOf(QLatin1String("<!--"));
        if (open < 0)
            break;
        const qsizetype close = text.indexOf(QLatin1String("-->"));
        if (close < 0 || close < open)
            break;
        // In "a<!--b-->c" open is 1 and close 6, so eight characters go and "ac" stays.
        text.remove(open, close + 3 - open);
    }
    return text;
}

bool IsStyleDark()
{
    return ColorLuma(clWindow) < 0.5f;
}

QString UrlToFilePath(const QString &URL, bool Backslashes)
{
    const QUrl url(URL);
    if (url.isValid() && url.isLocalFile()) {
        QString path = url.toLocalFile();
        if (Backslashes)
            path.replace(QLatin1Char('/'), QLatin1Char('\\'));
        return path;
    }
    // Tested before the shorter "about:", which would leave "blank" standing.
    if (URL.startsWith(QLatin1String("about:blank")))
        return URL.mid(11);
    if (URL.startsWith(QLatin1String("about:")))
        return URL.mid(6);
    return URL;
}
