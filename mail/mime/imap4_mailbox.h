#pragma once

// The selected mailbox of the IMAP client, one parsed response line, and the search criteria.

#include "app/core/datetime.h"
#include "mail/mime/message.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// The flag words, one per TIdMessageFlags member in order.
extern const char *const IMAPFlagWords[6];

// The words of the flags mfAnswered to mfSeen in the set, in table order, separated by single
// spaces; \Recent is never written.
QString FlagSetToIMAPText(TIdMessageFlagsSet AFlags);
// The flags named in a blank-separated list (flag words compared ignoring case, others ignored).
TIdMessageFlagsSet IMAPTextToFlagSet(const QString &AText);

class TIdMailBox
{
public:
    QString Name;
    // Counts and UIDs are 32-bit unsigned numbers on the wire.
    qint64 TotalMsgs = 0;
    qint64 RecentMsgs = 0;
    int FirstUnseenMsg = 0;
    QString UIDValidity;
    QString UIDNext;
    TIdMessageFlagsSet Flags = 0;
    TIdMessageFlagsSet ChangeableFlags = 0;
    bool ReadOnly = true;
    int UnseenMsgs = 0;
    QList<qint64> ExpungedMsgs;
    QList<qint64> SearchResult;
    std::vector<std::unique_ptr<TIdMessage>> Messages;

    void Clear();
};

// One response line as the FETCH line parser left it.
struct TIdIMAPLineStruct
{
    bool Untagged = false;
    QString MsgNumber;
    QString Verb;
    QString UIDText;
    TIdMessageFlagsSet FlagSet = 0;
    QString FlagText;
    bool Closed = true;
    qint64 LiteralSize = -1;
    QString ItemName;
    QString ItemValue;
    // The INTERNALDATE item as the server wrote it ("17-Jul-1996 02:44:25 -0700"); empty when the
    // line has none.
    QString InternalDate;

    void Reset() { *this = TIdIMAPLineStruct(); }
};

enum TIMAPSearchKey : quint8 {
    skAll,
    skAnswered,
    skBcc,
    skBefore,
    skBody,
    skCc,
    skDeleted,
    skDraft,
    skFlagged,
    skFrom,
    skHeader,
    skKeyword,
    skLarger,
    skNew,
    skNot,
    skOld,
    skOn,
    skOr,
    skRecent,
    skSeen,
    skSentBefore,
    skSentOn,
    skSentSince,
    skSince,
    skSmaller,
    skSubject,
    skText,
    skTo,
    skUID,
    skUnanswered,
    skUndeleted,
    skUndraft,
    skUnflagged,
    skUnkeyword,
    skUnseen
};

struct TIdIMAP4SearchRec
{
    TDateTime Date = 0;
    qint64 Size = 0;
    QString Text;
    TIMAPSearchKey SearchKey = skAll;
};
using TIdIMAP4SearchRecArray = QList<TIdIMAP4SearchRec>;

// A number of the reply within 0..4294967295 (AAllowZero) or 1..4294967295: digits only, no sign.
bool ParseIMAPNumber(const QString &AText, qint64 &AValue, bool AAllowZero = false);
// A mailbox name that must not reach the store: not valid UTF-16 (a lone surrogate), a control
// character, or a hierarchy step that is empty, "." or ".." (split at ASeparator and at "/").
bool IsUnsafeMailBoxName(const QString &AName, QChar ASeparator);

// Splits reply text into words: a double-quoted string (without its quotes, "\" escapes undone), a
// parenthesised group (nested groups and quoted parts counted; with its outer parentheses when
// AKeepParens), or a run of characters up to the next blank. An unfinished string or group at the
// end runs to the end.
QStringList SplitIMAPWords(const QString &AText, bool AKeepParens);
// An IMAP date-time ("17-Jul-1996 02:44:25 -0700", the day perhaps padded with a blank) as local
// time; 0 when the text is none.
TDateTime IMAPDateTimeToDateTime(const QString &AText);
