#include "mail/model/mail_utils.h"

#include "app/core/ansi.h"
#include "app/start/settings.h"
#include "db/db_connection.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"
#include "items/core/compared_text.h"
#include "mail/mime/email_address.h"
#include "mail/mime/message.h"
#include "mail/mime/raw_byte_strings.h"

#include <QRegularExpression>
#include <QUrl>

#include <algorithm>

namespace {

// Lower-cased character by character, so positions in the copy are positions in the original.
QString lowerSameLength(const QString &text)
{
    QString lower = text;
    for (QChar &c : lower)
        c = c.toLower();
    return lower;
}

// The count of an "re[n]:" prefix: n when it is a positive integer, else 0.
int bracketCount(const QString &prefix, qsizetype open)
{
    if (!prefix.endsWith(QLatin1String("]:")))
        return 0;
    const QString number = prefix.mid(open + 1, prefix.size() - open - 3);
    for (QChar c : number)
        if (!c.isDigit())
            return 0;
    bool ok = false;
    const int n = number.toInt(&ok);
    return ok && n > 0 ? n : 0;
}

bool isFontFaceQuote(const QString &text, qsizetype i)
{
    const QChar c = text[i];
    return (c == u'"' || c == u'\'') && i >= 5 &&
           QStringView(text).mid(i - 5, 5).compare(QLatin1String("face="), Qt::CaseInsensitive) == 0;
}

// Copies Text, handing every character inside a font-face attribute value to Inside (which
// appends what it keeps) and copying everything else.
template <class F> QString mapFontFaceValues(const QString &text, F inside)
{
    // A quote opens a value only right after "face=": without one the text is copied as it is. The
    // "=" signs are found by the fast search, the four letters before each compared only there.
    bool anyFace = false;
    for (qsizetype eq = text.indexOf(u'='); eq >= 0 && !anyFace; eq = text.indexOf(u'=', eq + 1))
        anyFace = eq >= 4 &&
                  QStringView(text).mid(eq - 4, 4).compare(QLatin1String("face"), Qt::CaseInsensitive) == 0;
    if (!anyFace)
        return text;
    QString out;
    out.reserve(text.size());
    QChar quote;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!quote.isNull()) {
            if (c == quote) {
                quote = QChar();
                out += c;
            } else {
                inside(c, out);
            }
            continue;
        }
        if (isFontFaceQuote(text, i))
            quote = c;
        out += c;
    }
    return out;
}

constexpr QChar ProtectedBlank(1);

bool isBlankByte(char c)
{
    return static_cast<unsigned char>(c) <= 32;
}

QByteArray trimBytes(const QByteArray &bytes)
{
    qsizetype start = 0;
    qsizetype end = bytes.size();
    while (start < end && isBlankByte(bytes[start]))
        ++start;
    while (end > start && isBlankByte(bytes[end - 1]))
        --end;
    return bytes.mid(start, end - start);
}

QString escapeHTML(const QString &text)
{
    return text.toHtmlEscaped();
}

} // namespace

QString MakeReplySubject(const QString &Subject, bool Bare)
{
    return MakeReplySubject(Subject, Bare, Settings::Mail.ReplyNumbers);
}

QString MakeReplySubject(const QString &Subject, bool Bare, bool ReplyNumbers)
{
    const QString lower = lowerSameLength(Subject);
    int replies = 0;
    bool forwardSeen = false;
    bool forwardFirst = false;
    qsizetype start = 0;
    for (;;) {
        const qsizetype colon = lower.indexOf(u':', start);
        // Positions counted from 1 in the rest: a prefix needs at least two characters before ":".
        if (colon < 0 || colon - start + 1 < 3)
            break;
        const QString prefix = lower.mid(start, colon - start + 1);
        if (prefix == QLatin1String("fw:") || prefix == QLatin1String("fwd:")) {
            forwardFirst = forwardFirst || (!forwardSeen && replies == 0);
            forwardSeen = true;
        } else if (prefix == QLatin1String("re:") || prefix == QLatin1String("res:") ||
                   prefix == QLatin1String("aw:")) {
            ++replies;
        } else if (prefix.startsWith(QLatin1String("re[")) || prefix.startsWith(QLatin1String("aw[")) ||
                   prefix.startsWith(QLatin1String("res["))) {
            const int n = bracketCount(prefix, prefix.indexOf(u'['));
            if (n == 0)
                break;
            replies += n;
        } else {
            break;
        }
        start = colon + 1;
        while (start < Subject.size() && Subject[start] == u' ')
            ++start;
    }
    QString result = Subject.mid(start);
    if (Bare)
        return result;
    if (replies == 0)
        forwardFirst = false;
    if (forwardSeen && !forwardFirst)
        result.prepend(QStringLiteral("Fw: "));
    if (ReplyNumbers && replies > 0)
        result.prepend(QStringLiteral("Re[%1]: ").arg(replies + 1));
    else
        result.prepend(QStringLiteral("Re: "));
    if (forwardSeen && forwardFirst)
        result.prepend(QStringLiteral("Fw: "));
    return result;
}

QString FirstEmailAddress(const QString &Text)
{
    TIdEMailAddressList list;
    list.SetEMailAddresses(Text);
    for (qsizetype i = 0; i < list.Count(); ++i)
        if (!list[i]->Address.isEmpty())
            return list[i]->Address;
    return QString();
}

TDateTime InternetDateToLocal(const QString &Text)
{
    TDateTime result = 0;
    if (const qsizetype comma = Text.indexOf(u','); comma >= 0)
        result = InternetStrToDateTime(Text.mid(comma + 1));
    if (result == 0)
        result = InternetStrToDateTime(Text);
    return result;
}

namespace {

// Line(i) gives line i of Count lines as a view.
template <class LineAt>
QByteArray findRawHeaderValue(const QByteArray &Name, qsizetype Count, qsizetype StartLine, LineAt Line)
{
    const qsizetype nameLength = Name.size();
    for (qsizetype i = std::max<qsizetype>(StartLine, 0); i < Count; ++i) {
        const QByteArrayView line = Line(i);
        if (line.isEmpty())
            break;
        if (line.size() <= nameLength || line[nameLength] != ':' ||
            qstrnicmp(line.data(), Name.constData(), nameLength) != 0)
            continue;
        QByteArray value = trimBytes(line.sliced(nameLength + 1).toByteArray());
        for (qsizetype j = i + 1; j < Count; ++j) {
            const QByteArrayView next = Line(j);
            if (next.isEmpty() || (next[0] != '\t' && next[0] != ' '))
                break;
            if (!value.isEmpty())
                value += ' ';
            value += trimBytes(next.toByteArray());
        }
        return value;
    }
    return QByteArray();
}

} // namespace

QByteArray FindRawHeaderValue(const QByteArray &Name, const QList<QByteArray> &Lines, qsizetype StartLine)
{
    return findRawHeaderValue(Name, Lines.size(), StartLine,
                              [&Lines](qsizetype i) { return QByteArrayView(Lines[i]); });
}

// Read through views of the kept text: asking for Items() would split a message's header lines
// into a string each, which a list of thousands of read messages then holds twice over.
QByteArray FindRawHeaderValue(const QByteArray &Name, const TRawByteStringList &Lines, qsizetype StartLine)
{
    return findRawHeaderValue(Name, Lines.Count(), StartLine,
                              [&Lines](qsizetype i) { return Lines.LineView(i); });
}

QByteArray FindRawHeaderValueInText(const QByteArray &Name, const QByteArray &Text)
{
    TRawByteStringList lines;
    lines.SetText(Text);
    return FindRawHeaderValue(Name, lines, 0);
}

QString HeaderSubValue(const QString &Value, const QString &ParamName)
{
    QString value = Value;
    value.replace(QLatin1String(" ="), QLatin1String("="));
    value.replace(QLatin1String("= "), QLatin1String("="));
    const qsizetype at = value.indexOf(ParamName + u'=', 0, Qt::CaseInsensitive);
    if (at < 0)
        return QString();
    qsizetype start = at + ParamName.size() + 1;
    if (start < value.size() && value[start] == u'"')
        ++start;
    qsizetype end = start;
    while (end < value.size() && value[end] != u'"' && value[end] != u';')
        ++end;
    return value.mid(start, end - start);
}

QString StripAngleBrackets(const QString &Text)
{
    QString text = Text;
    if (text.startsWith(u'<'))
        text.remove(0, 1);
    if (text.endsWith(u'>'))
        text.chop(1);
    return text;
}

qint64 LookupMessageByMessageID(TDB &DB, const QString &MessageID, qint32 idAccount)
{
    if (MessageID.trimmed().isEmpty())
        return 0;
    TSQL *sql = DB.PrepareReadSQL(QStringLiteral(
        "select idMessage from MessageView where idMessageStr=:P0 and idAccount=:P1 and not idFolder "
        "in(select DelFolder from MailAccountView)"));
    // The column is enciphered in a database with a data password: compare like with like.
    SetComparedText(DB, sql->Params().Vars(0), ToAnsi(MessageID));
    sql->Params().Vars(1).SetAsInteger(idAccount);
    sql->ExecQuery();
    const qint64 id = sql->Eof() ? -1 : sql->Fields(0).AsInt64();
    sql->Close();
    return id;
}

QString AddressItemToHTML(const TIdEMailAddressItem &Item)
{
    QString text;
    if (!Item.Address.isEmpty()) {
        const QString target = QString::fromLatin1(QUrl::toPercentEncoding(Item.Address, "@"));
        text = QStringLiteral("&lt;<a href=\"mailto:%1\">%2</a>&gt;")
                   .arg(escapeHTML(target), escapeHTML(Item.Address));
    }
    if (!Item.Name.isEmpty() && Item.Name != Item.Address)
        text = escapeHTML(Item.Name) + u' ' + text;
    return text;
}

QString AddressListToHTML(const TIdEMailAddressList &List)
{
    QStringList texts;
    for (qsizetype i = 0; i < List.Count(); ++i)
        texts += AddressItemToHTML(*List[i]);
    return texts.join(QStringLiteral(", "));
}

QString WrapTextLines(const QString &Text, bool KeepBlank, int MaxLength)
{
    const QString protectedText = mapFontFaceValues(Text, [](QChar c, QString &out) {
        if (c == u' ')
            out += ProtectedBlank;
        else if (c != u'\r' && c != u'\n' && c != ProtectedBlank)
            out += c;
    });
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    const QStringList lines = protectedText.split(lineBreak);
    QString out;
    for (qsizetype n = 0; n < lines.size(); ++n) {
        if (n > 0)
            out += QStringLiteral("\r\n");
        QString line = lines[n];
        while (line.size() > MaxLength) {
            // Zero-based: the last blank at positions 2 .. MaxLength + 1 counted from 1.
            qsizetype cut = -1;
            for (qsizetype i = std::min<qsizetype>(MaxLength, line.size() - 1); i >= 1; --i)
                if (line[i] == u' ') {
                    cut = i;
                    break;
                }
            if (cut < 0)
                cut = line.indexOf(u' ', MaxLength + 1);
            if (cut < 0)
                cut = line.size();
            out += line.left(cut);
            line = line.mid(KeepBlank ? cut : cut + 1);
            if (!line.isEmpty())
                out += QStringLiteral("\r\n");
        }
        out += line;
    }
    return mapFontFaceValues(out, [](QChar c, QString &kept) {
        if (c == ProtectedBlank)
            kept += u' ';
        else if (c != u'\r' && c != u'\n' && c != u' ')
            kept += c;
    });
}

QString JoinFontFaceValues(const QString &Text)
{
    return mapFontFaceValues(Text, [](QChar c, QString &out) {
        if (c != u'\r' && c != u'\n')
            out += c;
    });
}

QString RuleForwardParams(qint32 idIdentity, const QString &Recipients)
{
    QString text = Recipients;
    text.replace(u'"', QLatin1String("\"\""));
    return QStringLiteral("$$$qr$$$=\"Ident=%1\",\"Text=%2\"").arg(idIdentity).arg(text);
}
