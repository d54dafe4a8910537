#pragma once

// The IMAP client's reply: the code of the final line ("OK", "NO", "BAD", "PREAUTH", "BYE", "+"),
// the text of the untagged lines kept for the caller, the tag of the final line and the other
// lines (text after a tagged code and the untagged lines nobody asked for).

#include "app/core/exception.h"

#include <QString>
#include <QStringList>

// A rejected command or a reply that breaks the line rules; the message is the server's text or
// what was wrong with the reply.
class EIdReplyIMAP4Error : public Exception
{
public:
    using Exception::Exception;
};
// The server said BYE while a command waited for its reply.
class EIdDisconnectedProbablyIdledOut : public Exception
{
public:
    using Exception::Exception;
};
// A command called in a client state that does not allow it.
class EIdConnectionStateError : public Exception
{
public:
    using Exception::Exception;
};

class TIdReplyIMAP4
{
public:
    QString Code;
    QStringList Text;
    QString FTag;
    QStringList FOtherLines;
    // The text after the code of a tagged final line (response codes such as "[READ-WRITE]").
    QString FinalText;

    void Clear();
    // Parses the lines read for one reply; throws EIdReplyIMAP4Error when a line breaks the rules.
    void SetFormattedReply(const QStringList &ALines);
    // Throws EIdReplyIMAP4Error with the other lines as its message.
    [[noreturn]] void RaiseReplyError() const;

    // "OK", "NO", "BAD", "PREAUTH", "BYE", "+" ignoring case, or blank.
    static bool IsValidCode(const QString &ACode);
    // The same words with exact case (what ends a reply read).
    static bool IsReplyCodeWord(const QString &AWord);
};

// Tag of this client's commands: "C" and digits.
bool IsIMAPCommandTag(const QString &AWord);
