#include "app/vcard/vcard.h"
#include "app/vcard/vcard_text.h"

#include "app/core/ansi.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

const QString BackslashPlaceholder = QStringLiteral("<$backslash$>");
// A ";" inside one value (a company name, a street) stands as "\;" in a card; between the values of
// a line ";" separates. The mark keeps such a ";" through the line's unescaping and splitting.
const QChar SemicolonPlaceholder(0xE01B);

QString protectEscapedSemicolons(const QString &raw)
{
    QString out;
    out.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw.at(i) == u'\\' && i + 1 < raw.size()) {
            // A pair is taken whole, so "\\;" stays a backslash followed by a separator.
            if (raw.at(i + 1) == u';')
                out += SemicolonPlaceholder;
            else
                out += raw.mid(i, 2);
            ++i;
        } else {
            out += raw.at(i);
        }
    }
    return out;
}

} // namespace

QStringList VCardSplitLines(const QString &text)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    return text.split(lineBreak);
}

namespace {

// Splits at the separator outside double quotes; the quotes stay in the parts. A last quote
// without its pair quotes nothing.
QStringList splitOutsideQuotes(const QString &text, QChar separator, bool alsoAtSpaces = false)
{
    QStringList parts;
    QString part;
    bool quoted = false;
    const qsizetype stray = text.count(u'"') % 2 != 0 ? text.lastIndexOf(u'"') : -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'"' && i != stray)
            quoted = !quoted;
        if (!quoted && (c == separator || (alsoAtSpaces && c == u' '))) {
            parts << part;
            part.clear();
            continue;
        }
        part += c;
    }
    parts << part;
    return parts;
}

QString paramName(const QString &param)
{
    return param.left(param.indexOf(u'='));
}

QString paramValue(const QString &param)
{
    const qsizetype eq = param.indexOf(u'=');
    return eq < 0 ? QString() : param.mid(eq + 1);
}

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    return -1;
}

QByteArray decodeQuotedPrintableBytes(const QString &text)
{
    QByteArray bytes;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'=' && i + 2 < text.size() && hexDigit(text.at(i + 1)) >= 0 &&
            hexDigit(text.at(i + 2)) >= 0) {
            bytes += char(hexDigit(text.at(i + 1)) * 16 + hexDigit(text.at(i + 2)));
            i += 2;
        } else if (c == u'=' && i + 1 == text.size()) {
            // a soft line break left at the very end
        } else if (c.unicode() < 128) {
            bytes += char(c.unicode());
        } else {
            bytes += QString(c).toUtf8();
        }
    }
    return bytes;
}

// One long line without soft breaks: the card writer folds it, and a soft break's CR LF would be
// escaped into the text.
QString encodeQuotedPrintableBytes(const QByteArray &bytes)
{
    static const char hex[] = "0123456789ABCDEF";
    QString out;
    for (const char ch : bytes) {
        const uchar c = uchar(ch);
        if ((c >= 33 && c <= 126 && c != '=') || c == ' ')
            out += QChar(c);
        else
            out += QStringLiteral("=%1%2").arg(QChar(hex[c >> 4])).arg(QChar(hex[c & 15]));
    }
    return out;
}

bool isQuotedPrintableLine(const QString &line)
{
    const qsizetype colon = line.indexOf(u':');
    if (colon < 0)
        return false;
    // split as the line parser splits, so both agree on which line is quoted-printable
    const QStringList params = splitOutsideQuotes(line.left(colon), u';');
    return std::any_of(params.begin() + 1, params.end(), [](const QString &p) {
        return paramName(p).compare(u"ENCODING", Qt::CaseInsensitive) == 0 &&
               paramValue(p) == u"QUOTED-PRINTABLE";
    });
}

} // namespace

const QStringList &VCardAddressTypeNames()
{
    static const QStringList names = {"HOME", "DOM", "INTL", "POSTAL", "PARCEL", "WORK", "PREF", "OTHER"};
    return names;
}

const QStringList &VCardPhoneTypeNames()
{
    static const QStringList names = {"HOME", "MSG",   "WORK", "PREF", "VOICE", "FAX",  "CELL",  "VIDEO",
                                      "BBS",  "MODEM", "CAR",  "ISDN", "PCS",   "TEXT", "PAGER", "IPHONE"};
    return names;
}

const QStringList &VCardEMailTypeNames()
{
    static const QStringList names = {"AOL",      "APPLELINK", "ATTMAIL", "CIS",        "EWORLD",
                                      "INTERNET", "IBMMAIL",   "MCIMAIL", "POWERSHARE", "PRODIGY",
                                      "TLX",      "X400",      "HOME",    "WORK",       "OTHER"};
    return names;
}

const QStringList &VCardURLKindNames()
{
    static const QStringList names = {"WORK", "HOME", "INTERNET", "OTHER"};
    return names;
}

const QStringList &VCardIMKindNames()
{
    static const QStringList names = {"PERSONAL", "BUSINESS", "HOME", "WORK", "MOBILE"};
    return names;
}

const QStringList &VCardIMServiceNames()
{
    static const QStringList names = {QString(), "jabber",     "sip",      "aim",      "msn",
                                      "twitter", "googletalk", "facebook", "xmpp",     "icq",
                                      "yahoo",   "skype",      "qq",       "gadugadu", "owncloud-handle"};
    return names;
}

QString VCardLineEscape(const QString &text)
{
    QString s = VCardSplitLines(text).join(QStringLiteral("\r\n"));
    s.replace(u'\\', BackslashPlaceholder);
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\\n"));
    s.replace(u',', QStringLiteral("\\,"));
    s.replace(BackslashPlaceholder, QStringLiteral("\\\\"));
    return s;
}

QString VCardLineUnescape(const QString &text)
{
    QString s = text;
    s.replace(QStringLiteral("\\\\"), BackslashPlaceholder);
    s.replace(QStringLiteral("\\n"), QStringLiteral("\r\n"), Qt::CaseInsensitive);
    s.replace(QStringLiteral("\\,"), QStringLiteral(","));
    s.replace(BackslashPlaceholder, QStringLiteral("\\"));
    return s;
}

QString FormatVCardDate(TDateTime value, bool basicForm)
{
    const QDate date = qrvl::DateOf(value);
    const QTime time = qrvl::TimeOf(value);
    QString text = date.toString(basicForm ? QStringLiteral("yyyyMMdd") : QStringLiteral("yyyy-MM-dd"));
    if (time.msecsSinceStartOfDay() / 1000 != 0)
        text +=
            u'T' + time.toString(basicForm ? QStringLiteral("HHmmss") : QStringLiteral("HH:mm:ss")) + u'Z';
    return text;
}

TDateTime ParseVCardDateTime(const QString &text)
{
    static const QRegularExpression form(
        QStringLiteral("^(\\d{4})-?(\\d{2})-?(\\d{2})(?:T(\\d{2}):?(\\d{2})(?::?(\\d{2}))?(?:[.,]\\d+)?)?"
                       "(?:Z|[+-]\\d{2}(?::?\\d{2})?)?$"));
    const QRegularExpressionMatch m = form.match(text.trimmed());
    if (!m.hasMatch())
        return 0;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!date.isValid())
        return 0;
    QTime time(0, 0);
    if (m.capturedLength(4) > 0) {
        time = QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
        if (!time.isValid())
            return 0;
    }
    return qrvl::DateTimeFromParts(date, time);
}

QString URLFileName(const QString &url)
{
    QString path = url;
    const qsizetype cut = path.indexOf(QRegularExpression(QStringLiteral("[?#]")));
    if (cut >= 0)
        path.truncate(cut);
    return path.mid(path.lastIndexOf(u'/') + 1);
}

// ---------------------------------------------------------------------------------------------

QString TVCardField::Param(const QString &name) const
{
    for (const QString &p : Params)
        if (paramName(p).compare(name, Qt::CaseInsensitive) == 0)
            return paramValue(p);
    return {};
}

bool TVCardField::HasParam(const QString &name) const
{
    return std::any_of(Params.begin(), Params.end(), [&name](const QString &p) {
        return paramName(p).compare(name, Qt::CaseInsensitive) == 0;
    });
}

void TVCardField::SetParam(const QString &name, const QString &value)
{
    const QString item = name.toUpper() + u'=' + value;
    for (QString &p : Params)
        if (paramName(p).compare(name, Qt::CaseInsensitive) == 0) {
            p = item;
            return;
        }
    Params << item;
}

void TVCardField::RemoveParam(const QString &name)
{
    Params.removeIf(
        [&name](const QString &p) { return paramName(p).compare(name, Qt::CaseInsensitive) == 0; });
}

void TVCardField::SetText(const QString &rawLine)
{
    const QString line = VCardLineUnescape(protectEscapedSemicolons(rawLine));
    QuotedPrintable = false;
    Name.clear();
    Group.clear();
    Params.clear();
    Values.clear();
    const qsizetype colon = line.indexOf(u':');
    if (colon == 0)
        return;
    QString name;
    if (colon < 0) {
        name = line;
    } else {
        QStringList params = splitOutsideQuotes(line.left(colon), u';');
        name = params.takeFirst();
        for (QString p : params) {
            // A quote without its pair quotes nothing; kept, it would take the parameters written
            // after it into itself when the line is read again.
            if (p.count(u'"') % 2 != 0)
                p.remove(u'"');
            const qsizetype eq = p.indexOf(u'=');
            const QString pName = eq < 0 ? QString() : p.left(eq).trimmed().toUpper();
            if (pName.isEmpty())
                continue; // a bare parameter or one without a name keeps neither name nor value
            const QString pValue = p.mid(eq + 1);
            auto same = std::find_if(Params.begin(), Params.end(),
                                     [&pName](const QString &q) { return paramName(q) == pName; });
            if (same == Params.end()) {
                Params << pName + u'=' + pValue;
            } else if (!paramValue(*same).split(u',').contains(pValue)) {
                *same += u',' + pValue; // a value already there is not repeated
            }
        }
        Values = line.mid(colon + 1).trimmed().split(u';');
        if (Values.isEmpty())
            Values << QString();
        if (Param(QStringLiteral("ENCODING")) == u"QUOTED-PRINTABLE") {
            QuotedPrintable = true;
            const bool utf8 = Param(QStringLiteral("CHARSET")) == u"UTF-8";
            RemoveParam(QStringLiteral("ENCODING"));
            for (QString &v : Values) {
                const QByteArray bytes = decodeQuotedPrintableBytes(v);
                v = utf8 ? QString::fromUtf8(bytes) : FromAnsi(bytes);
            }
        }
    }
    for (QString &v : Values)
        v.replace(SemicolonPlaceholder, u';');
    for (QString &p : Params)
        p.replace(SemicolonPlaceholder, u';');
    const qsizetype dot = name.indexOf(u'.');
    if (dot > 0) {
        Group = name.left(dot);
        name = name.mid(dot + 1);
    }
    Name = name.trimmed().toUpper();
}

QString TVCardField::GetText() const
{
    if (VCardIsBlank(Values.join(QStringLiteral("\r\n"))))
        return {};
    QString text;
    if (!VCardIsBlank(Group))
        text += Group + u'.';
    text += Name;
    for (const QString &p : Params) {
        const QString name = paramName(p);
        for (const QString &part : splitOutsideQuotes(paramValue(p), u',', true))
            if (!part.isEmpty())
                text += u';' + name + u'=' + part;
    }
    if (QuotedPrintable) {
        // The reader takes the bytes as UTF-8 only when CHARSET says so: keep the two in step.
        const QString charset = Param(QStringLiteral("CHARSET"));
        const QString joined = Values.join(u';');
        QByteArray bytes;
        if (charset == u"UTF-8")
            bytes = joined.toUtf8();
        else if (charset.isEmpty() && joined != FromAnsi(ToAnsi(joined))) {
            TVCardField copy(*this);
            copy.SetParam(QStringLiteral("CHARSET"), QStringLiteral("UTF-8"));
            return copy.GetText();
        } else
            bytes = ToAnsi(joined);
        text += QStringLiteral(";ENCODING=QUOTED-PRINTABLE:") + encodeQuotedPrintableBytes(bytes);
    } else {
        // Only the lines whose values stand at fixed places mark a ";" of their own; other lines
        // join their values with ";" again when read, and a URI keeps its ";" as it is.
        static const QStringList structured = {QStringLiteral("N"), QStringLiteral("ORG"),
                                               QStringLiteral("ADR")};
        QStringList values = Values;
        if (structured.contains(Name))
            for (QString &v : values)
                v.replace(u';', SemicolonPlaceholder);
        text += u':' + values.join(u';');
    }
    return VCardLineEscape(text).replace(SemicolonPlaceholder, QStringLiteral("\\;"));
}

// Splits the card into logical lines: blank lines go, folded lines join, and a quoted-printable
// value continued after a soft line break ("=" at the end) arrives whole. Only a line that is
// itself quoted-printable joins that way, so a base64 value ending in "=" never swallows the next
// property.
QStringList VCardUnfoldCard(const QString &text)
{
    QStringList raw = VCardSplitLines(text);
    QStringList lines;
    bool qpOpen = false;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QString &line = raw.at(i);
        if (i > 0 && VCardIsBlank(line))
            continue;
        if (!lines.isEmpty() && qpOpen) {
            lines.last().chop(1);
            lines.last() += line;
        } else if (!lines.isEmpty() && (line.startsWith(u' ') || line.startsWith(u'\t'))) {
            lines.last() += line.mid(1);
        } else {
            lines << line;
        }
        qpOpen = lines.last().endsWith(u'=') && isQuotedPrintableLine(lines.last());
    }
    return lines;
}
