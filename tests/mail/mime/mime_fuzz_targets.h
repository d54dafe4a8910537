#pragma once

// What the fuzz entry points do with one input, shared with the test that replays the fixture
// folder through them. Each call aborts the process when an invariant breaks.

#include <QByteArray>
#include <QString>

enum class MimeFuzzTarget {
    Base64,
    Base64Lines,
    UUE,
    XXE,
    BinHex,
    QuotedPrintable,
    AddressList,
    EncodedWords,
    Message,          // TIdMessage::LoadFromStream
    MessageRoundTrip, // load, save, load again
    IMAPReply,        // IMAP reply lines, FETCH lines, mailbox names, numbers
    POP3Reply,        // POP3 reply lines, UIDL and LIST lines by number
    SMTPReply,        // SMTP multi-line replies, the scrub of echoed secrets
};

// The fixture sub-folder of each target ("base64", "qp", …); an unknown name gives false.
bool MimeFuzzTargetByName(const QString &AName, MimeFuzzTarget &ATarget);
void RunMimeFuzzInput(MimeFuzzTarget ATarget, const QByteArray &AData);
