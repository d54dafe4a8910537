#include "items/core/rtf_links.h"

#include "app/core/ansi.h"

#include <QList>

namespace {

const QByteArray FieldStart = QByteArrayLiteral("{\\field{\\*\\fldinst HYPERLINK \"");
const QByteArray TargetEnd = QByteArrayLiteral("\"}");
const QByteArray ResultStart = QByteArrayLiteral("\"}{\\fldrslt \\plain ");

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The number of an escape: digits with an optional minus sign, nothing else (no blanks).
int escapeCode(const QString &digits)
{
    for (int i = 0; i < digits.size(); ++i)
        if (!isDigit(digits.at(i)) && !(i == 0 && digits.at(i) == u'-'))
            return 0;
    return digits.toInt();
}

// "\u" escapes of a target: "\ucN" goes, "\uNNN[N[N]]" becomes the character, and its fallback
// (" \'hh" or a blank and one character) goes with it.
QString decodeUnicodeEscapes(QString text)
{
    int i = 0;
    while ((i = text.indexOf(QLatin1String("\\u"), i)) >= 0) {
        if (i + 3 < text.size() && text.at(i + 2) == u'c' && isDigit(text.at(i + 3))) {
            text.remove(i, 4);
            continue;
        }
        int digits = 3;
        if (i + 5 < text.size() && isDigit(text.at(i + 5))) {
            digits = 4;
            if (i + 6 < text.size() && isDigit(text.at(i + 6)))
                digits = 5;
        }
        const int code = escapeCode(text.mid(i + 2, digits));
        if (code <= 0) {
            ++i;
            continue;
        }
        const int taken = qMin(digits, int(text.size()) - i - 2);
        text.replace(i, 2 + taken, QChar(char16_t(code)));
        const int next = i + 1;
        if (text.mid(next, 3) == QLatin1String(" \\'"))
            text.remove(next, 5);
        else if (next < text.size() && text.at(next) == u' ')
            text.remove(next, 2);
        i = next;
    }
    return text;
}

// Walks every hyperlink field; Replace gets the target bytes and returns the new ones, or a null
// array to leave the field as it is. Returns whether any field changed.
bool forEachTarget(QByteArray &RTF, const std::function<QByteArray(const QByteArray &)> &Replace)
{
    bool changed = false;
    qsizetype at = 0;
    while ((at = RTF.indexOf(FieldStart, at)) >= 0) {
        const qsizetype begin = at + FieldStart.size();
        const qsizetype end = RTF.indexOf(TargetEnd, begin);
        if (end < 0)
            break;
        const QByteArray replacement = Replace(RTF.mid(begin, end - begin));
        if (!replacement.isNull()) {
            RTF.replace(begin, end - begin, replacement);
            changed = true;
        }
        // On after the opening quote: the next field may start inside a damaged one.
        at = begin;
    }
    return changed;
}

QString removeLineBreaks(QString text)
{
    return text.remove(QLatin1String("\r\n"));
}

} // namespace

QString DecodeRTFLinkTarget(const QByteArray &Target)
{
    QString text = FromAnsi(Target);
    text.replace(QLatin1String("%20"), QLatin1String(" "));
    text = decodeUnicodeEscapes(text);
    if (text.contains(QLatin1String("\\\\\\\\")))
        text.replace(QLatin1String("\\\\\\\\"), QLatin1String("\\"));
    else
        text.replace(QLatin1String("\\\\"), QLatin1String("\\"));
    return text;
}

QString EscapeRTFLinkBackslashes(const QString &Link)
{
    const QLatin1String each(Link.contains(QLatin1String("\\\\")) ? "\\\\\\\\" : "\\\\");
    return QString(Link).replace(u'\\', each);
}

QByteArray EncodeRTFLinkText(const QString &Text)
{
    QByteArray out;
    out.reserve(Text.size());
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const QChar c = Text.at(i);
        // A brace as it is would open or close a group of the RTF around the target, and "%20"
        // as it is would be read as a blank.
        const bool percentBlank = c == u'%' && Text.mid(i + 1, 2) == QLatin1String("20");
        if (c.unicode() < 256 && c != u'{' && c != u'}' && !percentBlank) {
            out += ToAnsi(QString(c));
            continue;
        }
        // Three digits at least: the reader takes three before it looks for more.
        out += percentBlank ? QByteArray("\\u037") : "\\u" + QByteArray::number(c.unicode());
        // A blank right after the code would be read as its delimiter and take the next character
        // with it, and a digit would be read as part of the code: a fallback keeps both.
        const QChar next = i + 1 < Text.size() ? Text.at(i + 1) : QChar();
        if (next == u' ' || (next >= u'0' && next <= u'9'))
            out += " \\'3f";
    }
    return out;
}

void EncodeRTFTextTo(QByteArray &Out, QStringView Text)
{
    static const char hexDigits[] = "0123456789abcdef";
    Out.reserve(Out.size() + Text.size());
    for (QChar c : Text) {
        const char16_t u = c.unicode();
        if (u == u'\\' || u == u'{' || u == u'}') {
            Out += '\\';
            Out += char(u);
        } else if (u >= 0x20 && u < 0x7F) {
            Out += char(u);
        } else {
            const char ansi = ToAnsiChar(u);
            if (u >= 0x20 && ansi != '?') {
                const char escape[4] = {'\\', '\'', hexDigits[uchar(ansi) >> 4], hexDigits[uchar(ansi) & 15]};
                Out.append(escape, 4);
            } else {
                Out += "\\u";
                Out += QByteArray::number(u);
                Out += '?';
            }
        }
    }
}

QByteArray EncodeRTFText(const QString &Text)
{
    QByteArray out;
    EncodeRTFTextTo(out, Text);
    return out;
}

bool RTFURLsToLinkIDs(QByteArray &RTF, const std::function<qint64(const QString &Link)> &AddLink)
{
    return forEachTarget(RTF, [&](const QByteArray &target) {
        if (!target.left(7).toLower().startsWith("qrvl://"))
            return QByteArray();
        return QByteArray::number(AddLink(DecodeRTFLinkTarget(target)));
    });
}

bool RTFLinkIDsToURLs(QByteArray &RTF, const std::function<QString(qint64 idLink)> &GetLink)
{
    return forEachTarget(RTF, [&](const QByteArray &target) {
        bool ok = false;
        const qint64 id = target.toLongLong(&ok);
        const QString link = ok ? GetLink(id) : QString();
        if (link.isEmpty())
            return QByteArray();
        return EncodeRTFLinkText(EscapeRTFLinkBackslashes(link));
    });
}

bool ReplaceAnchorLinkTextsRTF(QByteArray &RTF, const QString &Link, const QString &OrigName,
                               const QString &NewName)
{
    // The target holds the link as the load wrote it (see RTFLinkIDsToURLs).
    const QByteArray link = EncodeRTFLinkText(EscapeRTFLinkBackslashes(Link));
    const QByteArray oldText = EncodeRTFText(OrigName);
    const QByteArray newText = EncodeRTFText(NewName);
    bool changed = false;
    qsizetype at = 0;
    while ((at = RTF.indexOf(FieldStart, at)) >= 0) {
        const qsizetype begin = at + FieldStart.size();
        const qsizetype end = RTF.indexOf(ResultStart, begin);
        if (end < 0)
            break;
        at = begin;
        const QByteArray target = RTF.mid(begin, end - begin);
        if (target.isEmpty() || !target.contains(link))
            continue;
        const qsizetype space = RTF.indexOf(' ', end + ResultStart.size());
        if (space < 0)
            break;
        const qsizetype textBegin = space + 1;
        qsizetype textEnd = RTF.indexOf("}}", textBegin);
        if (textEnd > 0 && RTF.at(textEnd - 1) == '\\')
            textEnd = RTF.indexOf("}}", textEnd + 1);
        if (textEnd < 0)
            break;
        if (RTF.mid(textBegin, textEnd - textBegin) == oldText) {
            RTF.replace(textBegin, textEnd - textBegin, newText);
            changed = true;
        }
    }
    return changed;
}

bool ReplaceAnchorLinkTextsHTML(QString &HTML, const QString &Link, const QString &OrigName,
                                const QString &NewName)
{
    const QString search = QStringLiteral("<a href=\"") + Link;
    bool changed = false;
    qsizetype at = 0;
    while ((at = HTML.indexOf(search, at)) >= 0) {
        const qsizetype close = HTML.indexOf(QLatin1String("\">"), at + search.size());
        if (close < 0)
            break;
        const qsizetype textBegin = close + 2;
        const qsizetype textEnd = HTML.indexOf(QLatin1String("</a>"), textBegin);
        if (textEnd < 0)
            break;
        if (removeLineBreaks(HTML.mid(textBegin, textEnd - textBegin)) == OrigName) {
            HTML.replace(textBegin, textEnd - textBegin, NewName);
            changed = true;
            at = textBegin + NewName.size();
        } else {
            at = textEnd;
        }
    }
    return changed;
}
