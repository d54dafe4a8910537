#include "mail/mime/imap4_reply.h"

namespace {

const char *const ReplyCodes[] = {"OK", "NO", "BAD", "PREAUTH", "BYE", "+"};

// The first word and the trimmed rest after it.
void splitFirst(const QString &ALine, QString &AWord, QString &ARest)
{
    const QString line = ALine.trimmed();
    const qsizetype space = line.indexOf(QLatin1Char(' '));
    if (space < 0) {
        AWord = line;
        ARest.clear();
    } else {
        AWord = line.left(space);
        ARest = line.mid(space + 1).trimmed();
    }
}

[[noreturn]] void fail(const QString &AMessage, const QString &ALine = QString())
{
    QString text = QStringLiteral("Unexpected: ") + AMessage;
    if (!ALine.isNull())
        text += QStringLiteral(", offending line: ") + ALine;
    throw EIdReplyIMAP4Error(text);
}

} // namespace

bool TIdReplyIMAP4::IsValidCode(const QString &ACode)
{
    if (ACode.trimmed().isEmpty())
        return true;
    for (const char *code : ReplyCodes)
        if (ACode.compare(QLatin1String(code), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool TIdReplyIMAP4::IsReplyCodeWord(const QString &AWord)
{
    for (const char *code : ReplyCodes)
        if (AWord == QLatin1String(code))
            return true;
    return false;
}

bool IsIMAPCommandTag(const QString &AWord)
{
    if (AWord.size() < 2 || AWord.at(0).toUpper() != QLatin1Char('C'))
        return false;
    for (qsizetype i = 1; i < AWord.size(); ++i)
        if (!AWord.at(i).isDigit())
            return false;
    return true;
}

void TIdReplyIMAP4::Clear()
{
    Code.clear();
    Text.clear();
    FTag.clear();
    FOtherLines.clear();
    FinalText.clear();
}

void TIdReplyIMAP4::SetFormattedReply(const QStringList &ALines)
{
    Clear();
    if (ALines.isEmpty())
        fail(QStringLiteral("Logic error, SetFormattedReply called with an empty list of parameters"));
    QString word, rest;
    for (qsizetype i = 0; i + 1 < ALines.size(); ++i) {
        const QString &line = ALines.at(i);
        if (line.trimmed().isEmpty())
            continue;
        splitFirst(line, word, rest);
        if (word != QLatin1String("*"))
            fail(QStringLiteral("Non-last response line (i.e. a data line) did not start with a *"), line);
        if (rest.isEmpty())
            fail(QStringLiteral("Non-last response line (i.e. a data line) only contained one word, "
                                "instead of a * followed by one or more words"),
                 line);
        Text.append(rest);
    }
    const QString last = ALines.last();
    if (last.trimmed().isEmpty())
        fail(QStringLiteral("Response (last) line was empty instead of containing a line with a "
                            "response code like OK, NO, BAD, etc"));
    splitFirst(last, word, rest);
    if (IsReplyCodeWord(word)) {
        Code = word;
        if (!rest.isEmpty())
            Text.append(rest);
        return;
    }
    if (word != QLatin1String("*")) {
        if (!IsIMAPCommandTag(word))
            fail(QStringLiteral("Line does not start with a command reference (like C41), a *, or a "
                                "valid response like OK, BAD, etc"),
                 last);
        if (rest.isEmpty())
            fail(QStringLiteral("Response (last) line started with a command reference (like C41) but "
                                "nothing else"),
                 last);
        FTag = word;
        QString code, after;
        splitFirst(rest, code, after);
        if (!IsReplyCodeWord(code))
            fail(QStringLiteral("Line starts with a command reference (like C41) but next word was not "
                                "a valid response like OK, BAD, etc"),
                 last);
        Code = code;
        FinalText = after;
        if (!after.isEmpty())
            FOtherLines.append(after);
        return;
    }
    if (rest.isEmpty())
        fail(QStringLiteral("Response (last) line contained only a *"));
    FTag = QStringLiteral("*");
    QString code, after;
    splitFirst(rest, code, after);
    if (after.isEmpty())
        fail(QStringLiteral("Response (last) line contained only a * (type 2)"));
    if (!IsReplyCodeWord(code))
        fail(QStringLiteral("Response (last) line started with a * but next word was not a valid "
                            "response like OK, BAD, etc"),
             last);
    Code = code;
    Text.append(after);
}

void TIdReplyIMAP4::RaiseReplyError() const
{
    throw EIdReplyIMAP4Error(FOtherLines.join(QStringLiteral("\r\n")));
}
