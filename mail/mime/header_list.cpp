#include "mail/mime/header_list.h"

#include "mail/mime/charsets.h"

#include <QMap>

#include <map>

namespace {

bool isFoldWhite(QChar c)
{
    return c == u' ' || c == u'\t';
}

bool isContinuation(const QString &line)
{
    return !line.isEmpty() && isFoldWhite(line[0]);
}

QString trimRight(const QString &s)
{
    qsizetype end = s.size();
    while (end > 0 && s[end - 1].unicode() <= 32)
        --end;
    return s.left(end);
}

QStringView trimLeft(QStringView s)
{
    while (!s.isEmpty() && s.front().unicode() <= 32)
        s = s.sliced(1);
    return s;
}

struct Param
{
    QString name;
    QString value;
};

// The end of the piece that starts at From: the next semicolon outside double quotes (a
// backslash inside quotes takes the next character as it is), or the end of the value.
qsizetype pieceEnd(QStringView value, qsizetype from)
{
    bool quoted = false;
    for (qsizetype i = from; i < value.size(); ++i) {
        const QChar c = value[i];
        if (quoted && c == u'\\' && i + 1 < value.size())
            ++i;
        else if (c == u'"')
            quoted = !quoted;
        else if (c == u';' && !quoted)
            return i;
    }
    return value.size();
}

// Splits "item; a=b; c="x;y"" at the semicolons outside double quotes; the pieces keep every
// character as it stands.
QStringList splitAtSemicolons(const QString &value)
{
    QStringList parts;
    qsizetype start = 0;
    for (;;) {
        const qsizetype end = pieceEnd(value, start);
        parts += value.mid(start, end - start);
        if (end >= value.size())
            return parts;
        start = end + 1;
    }
}

QString unquote(const QString &value)
{
    if (value.size() < 2 || !value.startsWith(u'"') || !value.endsWith(u'"'))
        return value;
    QString out;
    for (qsizetype i = 1; i + 1 < value.size(); ++i) {
        if (value[i] == u'\\' && i + 2 < value.size())
            ++i;
        out += value[i];
    }
    return out;
}

QString specialsOf(TIdHeaderQuotingType type)
{
    switch (type) {
    case QuotePlain:
        return {};
    case QuoteRFC822:
        return QStringLiteral("()<>@,;:\\\"./");
    case QuoteMIME:
        return QStringLiteral("()<>@,;:\\\"/[]?=");
    case QuoteHTTP:
        return QStringLiteral("()<>@,;:\\\"/[]?={} \t");
    }
    return {};
}

QString quoteParamValue(const QString &value, TIdHeaderQuotingType type)
{
    const QString specials = specialsOf(type);
    bool needs = false;
    for (const QChar c : value)
        if (c.unicode() < 32 || c == u' ' || c.unicode() == 127 || specials.contains(c)) {
            needs = true;
            break;
        }
    if (!needs)
        return value;
    QString out = QStringLiteral("\"");
    for (const QChar c : value) {
        if (c == u'"' || c == u'\\')
            out += u'\\';
        out += c;
    }
    out += u'"';
    return out;
}

struct ParsedHeader
{
    QString item;
    QList<Param> params;
};

// A parameter value without the comments around it ("abc" (comment) gives "abc"); text inside
// double quotes is left as it stands.
QString withoutComments(const QString &value)
{
    if (!value.contains(u'('))
        return value;
    QString out;
    bool quoted = false;
    int depth = 0;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (depth == 0 && c == u'"')
            quoted = !quoted;
        if (!quoted && c == u'(') {
            ++depth;
            continue;
        }
        if (depth > 0) {
            if (c == u'\\')
                ++i;
            else if (c == u')')
                --depth;
            continue;
        }
        out += c;
        if (quoted && c == u'\\' && i + 1 < value.size())
            out += value[++i];
    }
    return out.trimmed();
}

// RFC 2231 parameters put together: "name*=charset'lang'%XX" and the sections "name*0", "name*1*"
// ... become one parameter "name" with its text, at the place of its first piece (taking the
// place of a plain "name" given beside it). Only extended pieces (with "*" at the end) are
// percent-decoded, and the text is read in the charset the first one names; a plain value is
// never taken for an extended one, apostrophes or not.
void joinExtendedParams(QList<Param> &params)
{
    struct Piece
    {
        bool extended;
        QString value;
    };
    struct Joined
    {
        QString name;
        std::map<int, Piece> pieces;
    };
    // The parameters in order, each joined one standing once, at its first piece (by key).
    struct Entry
    {
        Param param;
        QString joinedKey;
    };
    QList<Entry> entries;
    QMap<QString, Joined> joined;
    for (const Param &param : params) {
        const qsizetype star = param.name.indexOf(u'*');
        QString section = star > 0 ? param.name.mid(star + 1) : QString();
        const bool extended = star > 0 && (section.isEmpty() || section.endsWith(u'*'));
        if (section.endsWith(u'*'))
            section.chop(1);
        bool ok = section.isEmpty();
        const int number = ok ? 0 : section.toInt(&ok);
        // Sections beyond a sane count are no parameter anyone sent.
        if (star <= 0 || !ok || number < 0 || number > 999) {
            entries += Entry{param, QString()};
            continue;
        }
        const QString key = param.name.left(star).toLower();
        auto it = joined.find(key);
        if (it == joined.end()) {
            it = joined.insert(key, Joined{param.name.left(star), {}});
            entries += Entry{Param{}, key};
        }
        it->pieces.emplace(number, Piece{extended, param.value});
    }
    if (joined.isEmpty())
        return;
    params.clear();
    for (const Entry &entry : entries) {
        if (entry.joinedKey.isEmpty()) {
            if (!joined.contains(entry.param.name.toLower()))
                params += entry.param;
            continue;
        }
        const Joined &parts = joined[entry.joinedKey];
        QString charset;
        QByteArray bytes;
        bool anyExtended = false;
        for (const auto &[number, piece] : parts.pieces) {
            QString value = piece.value;
            if (!piece.extended) {
                bytes += value.toUtf8();
                continue;
            }
            if (number == 0) {
                const qsizetype first = value.indexOf(u'\'');
                const qsizetype second = first < 0 ? -1 : value.indexOf(u'\'', first + 1);
                if (second >= 0) {
                    charset = value.left(first);
                    value = value.mid(second + 1);
                }
            }
            anyExtended = true;
            bytes += QByteArray::fromPercentEncoding(value.toLatin1());
        }
        params += Param{parts.name, !anyExtended || charset.isEmpty() ? QString::fromUtf8(bytes)
                                                                      : DecodeFromCharSet(charset, bytes)};
    }
}

ParsedHeader parseHeader(const QString &line)
{
    const QStringList parts = splitAtSemicolons(line);
    ParsedHeader parsed{parts.value(0).trimmed(), {}};
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QString part = parts[i].trimmed();
        if (part.isEmpty())
            continue;
        const qsizetype eq = part.indexOf(u'=');
        if (eq < 0)
            parsed.params.append({part, QString()});
        else
            parsed.params.append(
                {part.left(eq).trimmed(), unquote(withoutComments(part.mid(eq + 1).trimmed()))});
    }
    joinExtendedParams(parsed.params);
    return parsed;
}

} // namespace

TIdHeaderList::TIdHeaderList(TIdHeaderQuotingType AQuoteType) : FQuoteType(AQuoteType)
{
}

QStringView TIdHeaderList::separatorKey() const
{
    QStringView key = NameValueSeparator;
    while (!key.isEmpty() && key.back().unicode() <= 32)
        key.chop(1);
    return key.isEmpty() ? QStringView(NameValueSeparator) : key;
}

QString TIdHeaderList::GetName(qsizetype Index) const
{
    const QString &line = at(Index);
    const qsizetype pos = line.indexOf(separatorKey());
    return pos < 0 ? QString() : line.left(pos);
}

qsizetype TIdHeaderList::IndexOfName(const QString &AName) const
{
    const QStringView key = separatorKey();
    // A name that holds none of the separator's characters is found where a line starts with it and
    // the separator follows at once: no line is cut into a name of its own. A header folded into
    // thousands of lines is looked at once per field a message reads, so the separator (an exact
    // match) is checked before the name (a comparison ignoring case).
    bool plainName = !AName.isEmpty() && !key.isEmpty();
    // An ASCII character that is no letter matches only itself, also ignoring case.
    for (const QChar c : key)
        plainName = plainName && !AName.contains(c, c.unicode() < 128 && !c.isLetter() ? Qt::CaseSensitive
                                                                                       : Qt::CaseInsensitive);
    for (qsizetype i = 0; i < size(); ++i) {
        const QString &line = at(i);
        if (plainName) {
            if (line.size() >= AName.size() + key.size() &&
                QStringView(line).sliced(AName.size()).startsWith(key) &&
                QStringView(line).left(AName.size()).compare(AName, Qt::CaseInsensitive) == 0)
                return i;
        } else if (GetName(i).compare(AName, Qt::CaseInsensitive) == 0) {
            return i;
        }
    }
    return -1;
}

qsizetype TIdHeaderList::continuationEnd(qsizetype Index) const
{
    qsizetype end = Index + 1;
    while (end < size() && isContinuation(at(end)))
        ++end;
    return end;
}

QString TIdHeaderList::valueAt(qsizetype Index) const
{
    const QString &line = at(Index);
    const QStringView key = separatorKey();
    const qsizetype pos = line.indexOf(key);
    // Cut as a view: the value is made a string of its own once.
    const QStringView value = pos < 0 ? QStringView() : trimLeft(QStringView(line).sliced(pos + key.size()));
    if (UnfoldLines && Index + 1 < size() && isContinuation(at(Index + 1))) {
        // Pieces appended in place: a header folded into thousands of lines stays linear and
        // makes no string per line.
        QString joined = value.trimmed().toString();
        for (qsizetype i = Index + 1; i < size() && isContinuation(at(i)); ++i)
            if (const QStringView piece = QStringView(at(i)).trimmed(); !piece.isEmpty()) {
                joined += u' ';
                joined += piece;
            }
        return joined.trimmed();
    }
    return value.trimmed().toString();
}

QString TIdHeaderList::GetValue(const QString &AName) const
{
    const qsizetype index = IndexOfName(AName);
    return index < 0 ? QString() : valueAt(index);
}

QStringList TIdHeaderList::FoldLine(const QString &ALine) const
{
    if (!FoldLines || FoldLength <= 1 || ALine.size() <= FoldLength)
        return {trimRight(ALine)};
    // Positions into the line rather than cut copies: a header of thousands of recipients folds
    // in one pass.
    QStringList pieces;
    const qsizetype n = ALine.size();
    qsizetype pos = 0;
    bool continuation = false; // the current piece starts with the one space of a folded line
    const auto pieceOf = [&](qsizetype from, qsizetype to) {
        return trimRight((continuation ? QStringLiteral(" ") : QString()) + ALine.mid(from, to - from));
    };
    while (pos < n && (continuation ? 1 : 0) + (n - pos) > FoldLength) {
        const qsizetype lead = continuation ? 1 : 0;
        qsizetype lastFit = -1;
        qsizetype firstBeyond = -1;
        bool quoted = false;
        for (qsizetype i = pos; i < n; ++i) {
            const QChar c = ALine[i];
            if (c == u'"')
                quoted = !quoted;
            const qsizetype column = lead + (i - pos);
            // A break before the first character would only give an empty line.
            if (quoted || column < 1 || !(isFoldWhite(c) || c == u','))
                continue;
            if (column < FoldLength) {
                lastFit = i;
            } else {
                firstBeyond = i;
                break;
            }
        }
        const qsizetype breakAt = lastFit >= 0 ? lastFit : firstBeyond;
        if (breakAt < 0)
            break;
        const QString piece = pieceOf(pos, breakAt + 1);
        if (!piece.trimmed().isEmpty())
            pieces += piece;
        // White space and line ends after the break belong to the fold; a comma there is text.
        pos = breakAt + 1;
        while (pos < n && (isFoldWhite(ALine[pos]) || ALine[pos] == u'\r' || ALine[pos] == u'\n'))
            ++pos;
        continuation = true;
    }
    const QString last = pieceOf(pos, n);
    if (!last.trimmed().isEmpty() || pieces.isEmpty())
        pieces += last;
    return pieces;
}

void TIdHeaderList::writeHeader(qsizetype Index, const QString &AName, const QString &AValue)
{
    const QString line = AName + NameValueSeparator + AValue;
    const QStringList pieces = FoldLines ? FoldLine(line) : QStringList{line};
    for (qsizetype i = 0; i < pieces.size(); ++i)
        insert(Index + i, pieces[i]);
}

void TIdHeaderList::SetValue(const QString &AName, const QString &AValue)
{
    const qsizetype index = IndexOfName(AName);
    if (index >= 0) {
        const qsizetype end = FoldLines ? continuationEnd(index) : index + 1;
        remove(index, end - index);
        if (!AValue.isEmpty())
            writeHeader(index, AName, AValue);
    } else if (!AValue.isEmpty()) {
        writeHeader(size(), AName, AValue);
    }
}

void TIdHeaderList::AddValue(const QString &AName, const QString &AValue)
{
    if (!AName.isEmpty() && !AValue.isEmpty())
        writeHeader(size(), AName, AValue);
}

void TIdHeaderList::AddStdValues(const QStringList &ASrc)
{
    for (const QString &entry : ASrc) {
        const qsizetype eq = entry.indexOf(u'=');
        if (eq >= 0)
            AddValue(entry.left(eq), entry.mid(eq + 1));
    }
}

void TIdHeaderList::AddStrings(const TIdHeaderList &ASrc)
{
    append(ASrc);
}

void TIdHeaderList::AddStrings(const QStringList &ASrc)
{
    AddStdValues(ASrc);
}

void TIdHeaderList::ConvertToStdValues(QStringList &ADest) const
{
    for (qsizetype i = 0; i < size(); ++i)
        if (!isContinuation(at(i)))
            ADest += GetName(i) + u'=' + valueAt(i);
}

void TIdHeaderList::Extract(const QString &AName, QStringList &ADest) const
{
    for (qsizetype i = 0; i < size(); ++i)
        if (!isContinuation(at(i)) && GetName(i).compare(AName, Qt::CaseInsensitive) == 0)
            ADest += valueAt(i);
}

void TIdHeaderList::AssignTo(QStringList &ADest) const
{
    ADest.clear();
    ConvertToStdValues(ADest);
}

void TIdHeaderList::SetParam(const QString &AName, const QString &AParam, const QString &AValue)
{
    TIdHeaderQuotingType quoting = FQuoteType;
    const bool mimeHeader = AName.compare(u"Content-Type", Qt::CaseInsensitive) == 0 ||
                            AName.compare(u"Content-Disposition", Qt::CaseInsensitive) == 0;
    if (FQuoteType == QuoteRFC822 && mimeHeader)
        quoting = QuoteMIME;
    else if (FQuoteType == QuoteMIME && !mimeHeader)
        quoting = QuoteRFC822;

    ParsedHeader parsed = parseHeader(GetValue(AName));
    const QString &item = parsed.item;
    QList<Param> &params = parsed.params;
    const bool drop = AValue.trimmed().isEmpty();
    bool found = false;
    for (qsizetype i = 0; i < params.size(); ++i) {
        if (params[i].name.compare(AParam, Qt::CaseInsensitive) != 0)
            continue;
        if (drop) {
            params.removeAt(i);
        } else {
            params[i].value = AValue;
        }
        found = true;
        break;
    }
    if (!found && !drop)
        params.append({AParam, AValue});

    QString rebuilt = item;
    for (const Param &param : params)
        rebuilt += QStringLiteral("; ") + param.name + u'=' + quoteParamValue(param.value, quoting);
    SetValue(AName, rebuilt);
}

QString ExtractHeaderItem(const QString &AHeaderLine)
{
    // Asked for every part's type several times: only the first piece is cut out.
    return QStringView(AHeaderLine).left(pieceEnd(AHeaderLine, 0)).trimmed().toString();
}

QString ExtractHeaderSubItem(const QString &AHeaderLine, const QString &ASubItem, TIdHeaderQuotingType)
{
    for (const Param &param : parseHeader(AHeaderLine).params)
        if (param.name.compare(ASubItem, Qt::CaseInsensitive) == 0)
            return param.value;
    return {};
}

QString ReplaceHeaderSubItem(const QString &AHeaderLine, const QString &ASubItem, const QString &AValue,
                             TIdHeaderQuotingType AQuoteType, QString *AOldValue)
{
    ParsedHeader parsed = parseHeader(AHeaderLine);
    bool found = false;
    for (qsizetype i = 0; i < parsed.params.size(); ++i) {
        if (parsed.params[i].name.compare(ASubItem, Qt::CaseInsensitive) != 0)
            continue;
        if (AOldValue && !found)
            *AOldValue = parsed.params[i].value;
        found = true;
        if (AValue.isEmpty()) {
            parsed.params.removeAt(i--);
        } else {
            parsed.params[i].value = AValue;
        }
    }
    if (!found) {
        if (AOldValue)
            AOldValue->clear();
        if (!AValue.isEmpty())
            parsed.params.append({ASubItem, AValue});
    }
    QString rebuilt = parsed.item;
    for (const Param &param : parsed.params)
        rebuilt += QStringLiteral("; ") + param.name + u'=' + quoteParamValue(param.value, AQuoteType);
    return rebuilt;
}
