#pragma once

// Free functions the message object, the mail windows and the mail threads share: reply subjects,
// header values read from raw lines, Internet dates, finding a stored message by its Message-ID,
// addresses written as HTML, and wrapping long body lines. None keeps state; all are safe on any
// thread (LookupMessageByMessageID on the thread of its connection).

#include "app/core/datetime.h"

#include <QByteArray>
#include <QList>
#include <QString>

class TDB;
class TIdEMailAddressItem;
class TIdEMailAddressList;
class TRawByteStringList;

// The language texts of the header labels a person reads above a quoted, forwarded, copied or
// printed message ("From", "To", "Cc", "Bcc", "Date", "Subject").
enum TMailHeaderLabel : int {
    mhlFrom = 6001,
    mhlTo = 6002,
    mhlCc = 6006,
    mhlBcc = 6007,
    mhlDate = 6008,
    mhlSubject = 6203,
};

// The subject with its reply and forward prefixes ("Re:", "RE[3]:", "AW:", "Fwd:" ...) taken off
// and, unless Bare, one normalised prefix put back: "Re: ", or "Re[n]: " counting the replies when
// ReplyNumbers is on, with "Fw: " kept before or after it as the forward came first or later.
// The two-argument form follows the user's setting "ReplyNumbers" (section "Mail").
QString MakeReplySubject(const QString &Subject, bool Bare);
QString MakeReplySubject(const QString &Subject, bool Bare, bool ReplyNumbers);

// The first non-empty address of an address-list text; empty when there is none.
QString FirstEmailAddress(const QString &Text);

// An RFC 822 date with its zone (the weekday optional, comments allowed) as local time with the
// offset in force at that date; 0 when the text is no date.
TDateTime InternetDateToLocal(const QString &Text);

// The value of the header Name (compared ignoring case) in the lines from StartLine up to the
// first empty line: the rest of its line after ":" trimmed, with its continuation lines trimmed
// and joined by one blank. Empty when the header does not occur before the empty line.
QByteArray FindRawHeaderValue(const QByteArray &Name, const QList<QByteArray> &Lines,
                              qsizetype StartLine = 0);
QByteArray FindRawHeaderValue(const QByteArray &Name, const TRawByteStringList &Lines,
                              qsizetype StartLine = 0);
// The same on a raw text split into lines at CR LF, CR or LF.
QByteArray FindRawHeaderValueInText(const QByteArray &Name, const QByteArray &Text);

// The value of the "ParamName=value" parameter inside a header value (quotes taken off), empty
// when absent. The search is by plain text, so "xcharset=" also matches "charset".
QString HeaderSubValue(const QString &Value, const QString &ParamName);

// The text without one leading "<" and one trailing ">".
QString StripAngleBrackets(const QString &Text);

// The id of the stored message of the account with that Message-ID, outside every Deleted Items
// folder; -1 when there is none, 0 (without a query) for a blank id.
qint64 LookupMessageByMessageID(TDB &DB, const QString &MessageID, qint32 idAccount);

// "Name &lt;<a href="mailto:address">address</a>&gt;": name and address escaped for HTML, the
// link target percent-encoded, so a hostile display name cannot add markup.
QString AddressItemToHTML(const TIdEMailAddressItem &Item);
// The items' texts joined by ", ".
QString AddressListToHTML(const TIdEMailAddressList &List);

// Breaks every line longer than MaxLength at blanks (a word longer than a line stays whole);
// KeepBlank starts the next line with the blank (HTML), otherwise the blank is dropped (plain
// text). Values of font-face attributes (face="...") are never broken.
QString WrapTextLines(const QString &Text, bool KeepBlank, int MaxLength = 78);

// The text with every CR and LF inside a font-face attribute value (face="..." or face='...')
// dropped, so a font name folded by a mailer reads whole again.
QString JoinFontFaceValues(const QString &Text);

// What a rule forward hands the composer: "$$$qr$$$=" and the quoted entries "Ident" and "Text"
// (the forward addresses). A quote inside is doubled, so a display name such as "Stone, Bob"
// reaches the composer whole instead of ending the entry.
QString RuleForwardParams(qint32 idIdentity, const QString &Recipients);
