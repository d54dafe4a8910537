#include "mail/mime/imap4_mailbox.h"

#include "mail/mime/imap4.h"
#include "mail/mime/imap4_utf7.h"
#include "platform/line_connection.h"

#include <QSet>

const char *const IMAPFlagWords[6] = {"\\Answered", "\\Flagged", "\\Deleted",
                                      "\\Draft",    "\\Seen",    "\\Recent"};

namespace {

const char *const ResponseWords[] = {"CAPABILITY", "NOOP",        "LOGOUT", "AUTHENTICATE", "LOGIN",
                                     "SELECT",     "EXAMINE",     "CREATE", "DELETE",       "RENAME",
                                     "SUBSCRIBE",  "UNSUBSCRIBE", "LIST",   "LSUB",         "STATUS",
                                     "APPEND",     "CHECK",       "CLOSE",  "EXPUNGE",      "SEARCH",
                                     "FETCH",      "STORE",       "COPY",   "UID",          "X"};

const char *const SearchKeyWords[] = {
    "ALL",    "ANSWERED",   "BCC",       "BEFORE",  "BODY",      "CC",        "DELETED",
    "DRAFT",  "FLAGGED",    "FROM",      "HEADER",  "KEYWORD",   "LARGER",    "NEW",
    "NOT",    "OLD",        "ON",        "OR",      "RECENT",    "SEEN",      "SENTBEFORE",
    "SENTON", "SENTSINCE",  "SINCE",     "SMALLER", "SUBJECT",   "TEXT",      "TO",
    "UID",    "UNANSWERED", "UNDELETED", "UNDRAFT", "UNFLAGGED", "UNKEYWORD", "UNSEEN"};

const char *const MonthNames[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                  "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

bool isResponseWord(const QString &AWord)
{
    for (const char *word : ResponseWords)
        if (AWord == QLatin1String(word))
            return true;
    return false;
}

bool isNumber(const QString &AWord)
{
    if (AWord.isEmpty())
        return false;
    for (const QChar c : AWord)
        if (!c.isDigit())
            return false;
    return true;
}

// Takes the first blank-separated word off ARest; false when nothing is left.
bool takeWord(QString &ARest, QString &AWord)
{
    ARest = ARest.trimmed();
    if (ARest.isEmpty())
        return false;
    const qsizetype space = ARest.indexOf(QLatin1Char(' '));
    AWord = space < 0 ? ARest : ARest.left(space);
    ARest = space < 0 ? QString() : ARest.mid(space + 1);
    return true;
}

// The text between AKey and the next "]", trimmed.
QString bracketValue(const QString &ALine, const QString &AKey)
{
    const qsizetype at = ALine.indexOf(AKey);
    const qsizetype start = at + AKey.size();
    const qsizetype end = ALine.indexOf(QLatin1Char(']'), start);
    return (end < 0 ? ALine.mid(start) : ALine.mid(start, end - start)).trimmed();
}

[[noreturn]] void badNumber(const QString &AWhat, const QString &ALine)
{
    throw EIdReplyIMAP4Error(
        QStringLiteral("The server's %1 is not a valid number: %2").arg(AWhat, ALine.left(200)));
}

// The number before AWord ("12 EXISTS"); a number out of range fails the reply rather than
// reading as 0 (which would make every message look deleted).
qint64 numberBefore(const QString &ALine, const QString &AWord)
{
    const QStringList words = ALine.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const qsizetype at = words.indexOf(AWord);
    qint64 value = 0;
    if (at > 0 && !ParseIMAPNumber(words.at(at - 1), value, true))
        badNumber(AWord, ALine);
    return value;
}

// A bracketed code's number ("[UIDVALIDITY 3857529045]"), at least 1.
QString bracketNumber(const QString &ALine, const QString &AKey)
{
    const QString text = bracketValue(ALine, AKey);
    qint64 value = 0;
    if (!ParseIMAPNumber(text, value))
        badNumber(AKey.mid(1), ALine);
    return QString::number(value);
}

TIdMessageFlagsSet flagsBetweenParentheses(const QString &ALine)
{
    const qsizetype open = ALine.indexOf(QLatin1Char('('));
    const qsizetype close = ALine.indexOf(QLatin1Char(')'));
    if (open < 0 || close < open)
        return 0;
    return IMAPTextToFlagSet(ALine.mid(open + 1, close - open - 1));
}

QByteArray searchDate(TDateTime ADate)
{
    // Day without padding: a blank inside the command would end the date early.
    const QDate date = qrvl::DateOf(ADate);
    return QByteArray::number(date.day()) + '-' + MonthNames[date.month() - 1] + '-' +
           QByteArray::number(date.year());
}

} // namespace

QString FlagSetToIMAPText(TIdMessageFlagsSet AFlags)
{
    QStringList words;
    for (int flag = mfAnswered; flag <= mfSeen; ++flag)
        if (AFlags & (1u << flag))
            words.append(QString::fromLatin1(IMAPFlagWords[flag]));
    return words.join(QLatin1Char(' '));
}

TIdMessageFlagsSet IMAPTextToFlagSet(const QString &AText)
{
    TIdMessageFlagsSet flags = 0;
    for (const QString &word : AText.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        for (int flag = mfAnswered; flag <= mfRecent; ++flag)
            if (word.compare(QLatin1String(IMAPFlagWords[flag]), Qt::CaseInsensitive) == 0)
                flags |= 1u << flag;
    return flags;
}

bool ParseIMAPNumber(const QString &AText, qint64 &AValue, bool AAllowZero)
{
    AValue = 0;
    if (AText.isEmpty() || AText.size() > 10)
        return false;
    for (const QChar c : AText)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    const qint64 value = AText.toLongLong();
    if (value > 0xFFFFFFFFLL || (value == 0 && !AAllowZero))
        return false;
    AValue = value;
    return true;
}

bool IsUnsafeMailBoxName(const QString &AName, QChar ASeparator)
{
    for (qsizetype i = 0; i < AName.size(); ++i) {
        const QChar c = AName.at(i);
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return true;
        if (c.isHighSurrogate() && i + 1 < AName.size() && AName.at(i + 1).isLowSurrogate()) {
            ++i;
            continue;
        }
        if (c.isSurrogate())
            return true;
    }
    QString steps = AName;
    if (!ASeparator.isNull())
        steps.replace(ASeparator, QLatin1Char('/'));
    for (const QString &step : steps.split(QLatin1Char('/')))
        if (step.isEmpty() || step == QLatin1String(".") || step == QLatin1String(".."))
            return true;
    return false;
}

void TIdMailBox::Clear()
{
    *this = TIdMailBox();
}

QStringList SplitIMAPWords(const QString &AText, bool AKeepParens)
{
    QStringList words;
    const QString text = AText.trimmed();
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        if (text.at(i) == QLatin1Char(' ')) {
            ++i;
            continue;
        }
        QString word;
        if (text.at(i) == QLatin1Char('"')) {
            for (++i; i < n && text.at(i) != QLatin1Char('"'); ++i) {
                if (text.at(i) == QLatin1Char('\\') && i + 1 < n)
                    ++i;
                word += text.at(i);
            }
            ++i; // the closing quote
        } else if (text.at(i) == QLatin1Char('(')) {
            int depth = 0;
            bool quoted = false;
            const qsizetype start = i;
            for (; i < n; ++i) {
                const QChar c = text.at(i);
                if (quoted) {
                    if (c == QLatin1Char('\\'))
                        ++i;
                    else if (c == QLatin1Char('"'))
                        quoted = false;
                } else if (c == QLatin1Char('"')) {
                    quoted = true;
                } else if (c == QLatin1Char('(')) {
                    ++depth;
                } else if (c == QLatin1Char(')') && --depth == 0) {
                    ++i;
                    break;
                }
            }
            word = text.mid(start, qMin(i, n) - start);
            if (!AKeepParens) {
                word.remove(0, 1);
                if (depth == 0 && word.endsWith(QLatin1Char(')')))
                    word.chop(1);
            }
        } else {
            const qsizetype space = text.indexOf(QLatin1Char(' '), i);
            const qsizetype end = space < 0 ? n : space;
            word = text.mid(i, end - i);
            i = end;
        }
        words.append(word);
    }
    return words;
}

bool TIdIMAP4::SelectMailBox(const QString &AName)
{
    CheckConnectionStates({icsAuthenticated, icsSelected});
    const QString code = SendTaggedCommand(NextTag(), TIMAPCommand("SELECT").String(EncodeMailBoxName(AName)),
                                           {QStringLiteral("FLAGS"), QStringLiteral("OK"),
                                            QStringLiteral("EXISTS"), QStringLiteral("RECENT"),
                                            QStringLiteral("[READ-WRITE]"), QStringLiteral("[ALERT]")});
    if (code != QLatin1String("OK"))
        return false;
    // The read-write code comes on the tagged line, which is not one of the reply's text lines.
    QStringList lines = LastCmdResult().Text;
    lines.append(LastCmdResult().FinalText);
    ParseSelectResult(lines);
    MailBox().Name = AName;
    SetConnectionState(icsSelected);
    return true;
}

void TIdIMAP4::ParseSelectResult(const QStringList &ALines)
{
    TIdMailBox &box = MailBox();
    box.Clear();
    for (const QString &line : ALines) {
        if (line.contains(QLatin1String("EXISTS")))
            box.TotalMsgs = numberBefore(line, QStringLiteral("EXISTS"));
        if (line.contains(QLatin1String("RECENT")))
            box.RecentMsgs = numberBefore(line, QStringLiteral("RECENT"));
        if (line.contains(QLatin1String("[UIDVALIDITY")))
            box.UIDValidity = bracketNumber(line, QStringLiteral("[UIDVALIDITY"));
        if (line.contains(QLatin1String("[UIDNEXT")))
            box.UIDNext = bracketNumber(line, QStringLiteral("[UIDNEXT"));
        if (line.contains(QLatin1String("FLAGS")))
            box.Flags = flagsBetweenParentheses(line);
        if (line.contains(QLatin1String("[PERMANENTFLAGS")))
            box.ChangeableFlags = flagsBetweenParentheses(line);
        if (line.contains(QLatin1String("[UNSEEN")))
            box.FirstUnseenMsg = int(qMin<qint64>(bracketNumber(line, QStringLiteral("[UNSEEN")).toLongLong(),
                                                  std::numeric_limits<int>::max()));
        if (line.contains(QLatin1String("[READ-"))) {
            const qsizetype at = line.indexOf(QLatin1String("[READ-"));
            box.ReadOnly = !line.mid(at).startsWith(QLatin1String("[READ-WRITE]"), Qt::CaseInsensitive);
        }
        if (line.contains(QLatin1String("[ALERT]"))) {
            const QString alert = line.mid(line.indexOf(QLatin1String("[ALERT]")) + 7).trimmed();
            if (!alert.isEmpty() && OnAlert)
                OnAlert(alert);
        }
    }
}

bool TIdIMAP4::CreateMailBox(const QString &AName)
{
    CheckConnectionStates({icsAuthenticated, icsSelected});
    return SendTaggedCommand(NextTag(), TIMAPCommand("CREATE").String(EncodeMailBoxName(AName)), {}) ==
           QLatin1String("OK");
}

bool TIdIMAP4::DeleteMailBox(const QString &AName)
{
    CheckConnectionStates({icsAuthenticated, icsSelected});
    return SendTaggedCommand(NextTag(), TIMAPCommand("DELETE").String(EncodeMailBoxName(AName)), {}) ==
           QLatin1String("OK");
}

bool TIdIMAP4::RenameMailBox(const QString &AOldName, const QString &ANewName)
{
    CheckConnectionStates({icsAuthenticated, icsSelected});
    return SendTaggedCommand(
               NextTag(),
               TIMAPCommand("RENAME").String(EncodeMailBoxName(AOldName)).String(EncodeMailBoxName(ANewName)),
               {}) == QLatin1String("OK");
}

bool TIdIMAP4::ExpungeMailBox()
{
    CheckConnectionState(icsSelected);
    return SendTaggedCommand(NextTag(), QStringLiteral("EXPUNGE"), {}) == QLatin1String("OK");
}

bool TIdIMAP4::ListMailBoxes(QStringList &ANames, QStringList *AAttributes)
{
    CheckConnectionStates({icsAuthenticated, icsSelected});
    ANames.clear();
    if (AAttributes)
        AAttributes->clear();
    if (SendTaggedCommand(NextTag(), QStringLiteral("LIST \"\" *"), {QStringLiteral("LIST")}) !=
        QLatin1String("OK"))
        return false;
    ParseListResult(LastCmdResult().Text, ANames, AAttributes);
    return true;
}

void TIdIMAP4::ParseListResult(const QStringList &ALines, QStringList &ANames, QStringList *AAttributes)
{
    bool seenInbox = false;
    QSet<QString> seen;
    for (const QString &line : ALines) {
        const QStringList words = SplitIMAPWords(line, false);
        if (words.size() <= 3 || words.first().compare(QLatin1String("LIST"), Qt::CaseInsensitive) != 0)
            continue;
        const QString separator = words.at(words.size() - 2);
        MailBoxSeparator =
            separator.isEmpty() || separator == QLatin1String("NIL") ? QChar(0) : separator.at(0);
        QString name = words.last().trimmed();
        if (name.endsWith(QLatin1Char('/')))
            name.chop(1);
        name = DecodeMailBoxName(name);
        // Names the store could not keep apart or that read as paths are left out; so is a second
        // INBOX in other case, which the server must treat as the same mailbox.
        const bool inbox = name.compare(QLatin1String("INBOX"), Qt::CaseInsensitive) == 0;
        if (IsUnsafeMailBoxName(name, MailBoxSeparator) || seen.contains(name) || (inbox && seenInbox))
            continue;
        seenInbox = seenInbox || inbox;
        seen.insert(name);
        ANames.append(name);
        if (AAttributes)
            AAttributes->append(words.at(1));
    }
}

bool TIdIMAP4::SearchMailBox(const TIdIMAP4SearchRecArray &ACriteria)
{
    CheckConnectionState(icsSelected);
    const QString tag = NextTag();
    QByteArray head = tag.toLatin1() + " UID SEARCH";
    // The charset must lead the criteria, so it is decided before any of them is written.
    for (const TIdIMAP4SearchRec &rec : ACriteria) {
        const bool textKey = rec.SearchKey == skBcc || rec.SearchKey == skBody || rec.SearchKey == skCc ||
                             rec.SearchKey == skFrom || rec.SearchKey == skSubject ||
                             rec.SearchKey == skText || rec.SearchKey == skTo;
        if (textKey && rec.Text.toUtf8().size() != rec.Text.size()) {
            head += " CHARSET UTF-8";
            break;
        }
    }
    QByteArray text;
    bool headWritten = false;
    for (const TIdIMAP4SearchRec &rec : ACriteria) {
        const QByteArray key = SearchKeyWords[rec.SearchKey];
        switch (rec.SearchKey) {
        case skAll:
        case skKeyword:
            break;
        case skHeader: {
            // "Name: value" becomes HEADER "Name" "value"; a NOT or OR before it needs the key
            // written, or it would take the next key instead.
            const qsizetype colon = rec.Text.indexOf(u':');
            const QByteArray name = IMAPQuoted(rec.Text.left(colon).trimmed().toUtf8());
            const QByteArray value = IMAPQuoted(rec.Text.mid(colon + 1).trimmed().toUtf8());
            if (colon > 0 && !name.isEmpty() && !value.isEmpty())
                text += ' ' + key + ' ' + name + ' ' + value;
            break;
        }
        case skBcc:
        case skBody:
        case skCc:
        case skFrom:
        case skSubject:
        case skText:
        case skTo: {
            const QByteArray value = rec.Text.toUtf8();
            const QByteArray quoted = IMAPQuoted(value);
            if (!quoted.isEmpty()) {
                text += ' ' + key + ' ' + quoted;
                break;
            }
            QByteArray line = headWritten ? text : head + text;
            Connection().WriteLine(line + ' ' + key + " {" + QByteArray::number(value.size()) + '}');
            headWritten = true;
            if (ReadTaggedResponse(tag, {QStringLiteral("SEARCH"), QStringLiteral("UID")}) !=
                QLatin1String("+"))
                return false;
            text = value;
            break;
        }
        case skBefore:
        case skOn:
        case skSentBefore:
        case skSentOn:
        case skSentSince:
        case skSince:
            text += ' ' + key + ' ' + searchDate(rec.Date);
            break;
        case skLarger:
        case skSmaller:
            text += ' ' + key + ' ' + QByteArray::number(rec.Size);
            break;
        case skUID:
            text += ' ' + key + ' ' + rec.Text.toUtf8();
            break;
        default:
            text += ' ' + key;
            break;
        }
    }
    if (!headWritten && text.isEmpty())
        return false; // nothing to search for: no command, rather than a wait for a reply that never comes
    Connection().WriteLine(headWritten ? text : head + text);
    if (ReadTaggedResponse(tag, {QStringLiteral("SEARCH"), QStringLiteral("UID")}) != QLatin1String("OK"))
        return false;
    MailBox().SearchResult.clear();
    if (!LastCmdResult().Text.isEmpty() && LastCmdResult().Text.first().contains(QLatin1String("SEARCH"))) {
        const QStringList words = LastCmdResult().Text.first().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (qsizetype i = 1; i < words.size(); ++i) {
            qint64 uid = 0;
            if (!ParseIMAPNumber(words.at(i), uid))
                badNumber(QStringLiteral("SEARCH"), LastCmdResult().Text.first());
            MailBox().SearchResult.append(uid);
        }
    }
    return true;
}

bool TIdIMAP4::GetQuotaRoot(const QString &AName, qint64 &AUsed, qint64 &ALimit)
{
    AUsed = 0;
    ALimit = 0;
    CheckConnectionStates({icsAuthenticated, icsSelected});
    if (SendTaggedCommand(NextTag(), TIMAPCommand("GETQUOTAROOT").String(EncodeMailBoxName(AName)),
                          {QStringLiteral("QUOTA")}) != QLatin1String("OK"))
        return false;
    for (const QString &line : LastCmdResult().Text) {
        if (!line.startsWith(QLatin1String("QUOTA ")))
            continue;
        const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.size() <= 4)
            continue;
        for (qsizetype i = 0; i < words.size(); ++i) {
            // Servers list the resources in any order; STORAGE need not be the first.
            if (words.at(i) != QLatin1String("(STORAGE") && words.at(i) != QLatin1String("STORAGE"))
                continue;
            if (i + 2 >= words.size())
                break;
            AUsed = QString(words.at(i + 1)).remove(QLatin1Char(')')).toLongLong();
            ALimit = QString(words.at(i + 2)).remove(QLatin1Char(')')).toLongLong();
            return true;
        }
    }
    return false;
}

bool TIdIMAP4::ParseFetchResponse(const QString &ALine, const QString &AVerb, const QStringList &AItems)
{
    TIdIMAPLineStruct &ls = LineStruct();
    ls.Reset();
    QString rest = ALine.trimmed();
    if (!rest.contains(QLatin1Char(' ')))
        return false;
    QString word;
    takeWord(rest, word);
    if (word == QLatin1String("*")) {
        ls.Untagged = true;
        if (!takeWord(rest, word))
            return false;
    }
    if (isNumber(word)) {
        ls.MsgNumber = word;
        if (!takeWord(rest, word))
            return false;
    }
    if (!isResponseWord(word))
        return false;
    ls.Verb = word;
    const bool verbMatched = AVerb.isEmpty() || word == AVerb;
    bool found = false;
    rest = rest.trimmed();
    if (!rest.startsWith(QLatin1Char('('))) {
        ls.ItemValue = rest;
    } else {
        rest.remove(0, 1);
        ls.Closed = rest.endsWith(QLatin1Char(')'));
        if (ls.Closed)
            rest.chop(1);
        QStringList words = SplitIMAPWords(rest, false);
        if (!words.isEmpty() && words.last().startsWith(QLatin1Char('{')) &&
            words.last().endsWith(QLatin1Char('}'))) {
            const QString inner = words.last().mid(1, words.last().size() - 2);
            if (inner == QLatin1String("NIL") || isNumber(inner)) {
                bool ok = true;
                ls.LiteralSize = inner == QLatin1String("NIL") ? 0 : inner.toLongLong(&ok);
                if (!ok)
                    ls.LiteralSize = std::numeric_limits<qint64>::max();
                words.removeLast();
            }
        }
        if (!ls.Closed && !words.isEmpty())
            ls.ItemName = words.takeLast();
        const auto takeValueOf = [&](const char *AName, QString &AValue) {
            for (qsizetype i = 0; i + 1 < words.size(); ++i)
                if (words.at(i).compare(QLatin1String(AName), Qt::CaseInsensitive) == 0) {
                    AValue = words.at(i + 1);
                    words.remove(i, 2);
                    if (AItems.contains(QLatin1String(AName), Qt::CaseInsensitive))
                        found = true;
                    return true;
                }
            return false;
        };
        takeValueOf("UID", ls.UIDText);
        takeValueOf("INTERNALDATE", ls.InternalDate);
        QString flags;
        if (takeValueOf("FLAGS", flags)) {
            ls.FlagSet = IMAPTextToFlagSet(flags);
            ls.FlagText = DecodeMailBoxName(flags);
        }
        if (!AItems.isEmpty()) {
            for (const QString &item : AItems) {
                if (item.compare(ls.ItemName, Qt::CaseInsensitive) == 0) {
                    found = true;
                    break;
                }
                qsizetype index = -1;
                for (qsizetype i = 0; i < words.size(); ++i)
                    if (words.at(i).compare(item, Qt::CaseInsensitive) == 0) {
                        index = i;
                        break;
                    }
                if (index >= 0) {
                    ls.ItemName = item;
                    ls.ItemValue = words.value(index + 1);
                    found = true;
                    break;
                }
            }
        } else if (ls.Closed && words.size() >= 2) {
            ls.ItemName = words.at(words.size() - 2);
            ls.ItemValue = words.last();
        }
    }
    return verbMatched && (AItems.isEmpty() || found);
}

void TIdIMAP4::ParseFetchItems(const QString &AText)
{
    TIdIMAPLineStruct &ls = LineStruct();
    QString text = AText.trimmed();
    if (text.startsWith(QLatin1Char(')')))
        text.remove(0, 1);
    if (text.endsWith(QLatin1Char(')')))
        text.chop(1);
    const QStringList words = SplitIMAPWords(text, false);
    for (qsizetype i = 0; i + 1 < words.size(); ++i) {
        const QString &word = words.at(i);
        if (word.compare(QLatin1String("UID"), Qt::CaseInsensitive) == 0) {
            ls.UIDText = words.at(++i);
        } else if (word.compare(QLatin1String("FLAGS"), Qt::CaseInsensitive) == 0) {
            ls.FlagSet = IMAPTextToFlagSet(words.at(i + 1));
            ls.FlagText = DecodeMailBoxName(words.at(++i));
        } else if (word.compare(QLatin1String("RFC822.SIZE"), Qt::CaseInsensitive) == 0) {
            ls.ItemName = QStringLiteral("RFC822.SIZE");
            ls.ItemValue = words.at(++i);
        } else if (word.compare(QLatin1String("INTERNALDATE"), Qt::CaseInsensitive) == 0) {
            ls.InternalDate = words.at(++i);
        }
    }
}

TDateTime IMAPDateTimeToDateTime(const QString &AText)
{
    // "dd-Mon-yyyy hh:mm:ss +zzzz": the date's dashes apart, it reads as an Internet date.
    QString text = AText.trimmed();
    const qsizetype blank = text.indexOf(u' ');
    const qsizetype first = text.indexOf(u'-');
    const qsizetype second = first < 0 ? -1 : text.indexOf(u'-', first + 1);
    if (second < 0 || (blank >= 0 && second > blank))
        return 0;
    text[first] = u' ';
    text[second] = u' ';
    return InternetStrToDateTime(text);
}
