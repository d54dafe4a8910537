#pragma once

// TIMAP4: the IMAP client of the mail engine's workers. It adds to TIdIMAP4 the commands the
// folder synchronisation needs, all on UIDs: APPEND with flags and an internal date, silent UID
// STORE, UID MOVE (UID COPY and \Deleted where the server lacks MOVE), three kinds of UID FETCH and
// one IDLE cycle. One client per worker thread; only that thread calls it.
//
// Rejected commands give false; network errors, a wrong client state and broken replies raise.
// Flag texts are lists of flag words and keywords separated by blanks; a word that is not an IMAP
// atom after mailbox-name encoding makes the command fail without being sent, so no blank,
// parenthesis, quote or line break of a user's tag ever reaches the command line. UID sets hold
// only digits, ",", ":" and "*".

#include "app/core/datetime.h"
#include "items/core/mem_list.h"
#include "mail/mime/imap4.h"

#include <QByteArray>
#include <QString>

#include <functional>

class QIODevice;
class TIdMessage;

struct TMessageInfo
{
    qint32 MessageNumber = 0;
    quint32 UID = 0;
    QString Flags;
    // The raw header block without its trailing bytes below 33; empty unless headers were asked for.
    QByteArray Header;
    qint32 Size = 0;
    // The server's INTERNALDATE as local time; 0 when it gave none.
    TDateTime InternalDate = 0;
    // Left to the folder synchronisation: 1 matched with a local message, -1 deleted locally.
    qint32 State = 0;
};
using TMessageInfoList = TMemList<TMessageInfo>;

void FreeMessageInfos(TMessageInfoList &AList);

// UID text, raw source, flag text, cancel report, size (0: the size of the source).
using TIMAPMessageEvent = std::function<void(const QString &AUID, const QByteArray &ASource,
                                             const QString &AFlags, bool &ACancel, qint32 ASize)>;
// UID text, the source as received (a big one in a file of its own, gone after the handler),
// flag text, cancel report.
using TIMAPSourceEvent = std::function<void(const QString &AUID, const TSpooledSource &ASource,
                                            const QString &AFlags, bool &ACancel)>;

// " 5-Mar-2024 14:03:09 +0100": the local clock reading with the offset from UTC valid at that date.
QString FormatImapDateTime(TDateTime ADate);
QByteArray TrimRawRight(const QByteArray &AText);

// The flag list as it goes on the wire (encoded, blank-separated), or false for a text holding a
// word that is not a flag atom.
bool IMAPFlagListText(const QString &AFlags, QByteArray &AWire);
bool IsIMAPUIDSet(const QString &ASet);
// True when AUID lies in the UID set ("5", "1:4,9", "10:*"); "*" stands for any UID from the
// range's other end up. Answers for UIDs outside the set that was asked for are not taken.
bool IMAPUIDSetContains(const QString &ASet, qint64 AUID);

class TIMAP4 : public TIdIMAP4
{
public:
    // The longest wait of one IDLE cycle for news from the server.
    int IdleTimeout = 900000;

    bool AppendStream(const QString &AMailBox, QIODevice &AStream, const QString &AFlags, TDateTime ADate);
    bool AppendMessage(const QString &AMailBox, TIdMessage &AMsg, const QString &AFlags, TDateTime ADate);
    bool StoreFlags(const QString &AUIDSet, const QString &AFlags, bool AAdd);
    bool ReplaceFlags(const QString &AUIDSet, const QString &AFlags);
    bool MoveMessages(const QString &AUIDSet, const QString &AMailBox);
    bool FetchMessage(const QString &AUID, const TIMAPMessageEvent &AOnMessage);
    // FetchMessage and FetchMessages handing the source as received: one above SpoolThreshold
    // in a file, which is deleted once the handler returns.
    bool FetchMessageSource(const QString &AUID, const TIMAPSourceEvent &AOnMessage);
    bool FetchMessageSources(const QString &AUIDSet, const TIMAPSourceEvent &AOnMessage,
                             int *ADelivered = nullptr);
    // One UID FETCH for a set of whole messages: each message of the set is handed to AOnMessage as
    // its source arrives, once, while the rest of the answer is still on its way (the handler must
    // send no command). Answers without a source (flag news), for UIDs outside the set or seen
    // before are read past; after the handler reports a cancel the rest of the answer is read and
    // dropped. ADelivered counts the messages handed over. True for the server's OK; a NO or BAD
    // after some messages keeps those handed over. A message above MaxLiteralSize raises, as in
    // FetchMessage; a handler that raises closes the connection, whose answer is not finished.
    bool FetchMessages(const QString &AUIDSet, const TIMAPMessageEvent &AOnMessage,
                       int *ADelivered = nullptr);
    // The INTERNALDATE (local time, 0 for none) of the message FetchMessage or FetchMessages is
    // handing to its handler; FetchMessageInfos gives it in each TMessageInfo.
    TDateTime LastInternalDate() const { return FLastInternalDate; }
    QByteArray FetchBody(const QString &AUID);
    bool FetchMessageInfos(const QString &AUIDSet, TMessageInfoList &AList, bool AWithHeaders,
                           bool AIncludeDeleted);
    bool FetchAllFlags(TMessageInfoList &AList);
    bool IdleOnce();

private:
    TDateTime FLastInternalDate = 0;
    bool storeFlags(const QString &AUIDSet, const QString &AItem, const QString &AFlags);
    // Steps shared by the single-message fetches: the command, the FETCH line and the literal.
    bool fetchSource(const QString &AUID, const QString &AItems, const QStringList &AExpected,
                     TSpooledSource &ASource);
    // Ends the connection when literals nobody asked for passed the reply budget.
    [[noreturn]] void droppedTooMuch();
};
