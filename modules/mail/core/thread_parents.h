#pragma once

// Conversation threads of the message list: which loaded messages still need their thread parent,
// and the run that reads their In-Reply-To and References and places them as the conversations of
// the whole list say (conversation_tree.h). A message named there that is not listed is brought
// from the account's stored messages outside Deleted Items (looked up in batches), so the
// conversation shows whole. QtCore only; runs on the thread of the list's connection (the UI
// thread for the mail window).

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class TDB;
class TMessage;
class TMessageList;

namespace MailView {

// Sets the parent id of every message whose parent is not loaded, or whose parent id is -1
// already, to -1 (in memory only: the message is neither marked changed nor re-stamped); so too
// for the messages of a conversation that started without its first message (its start has a
// thread id but no parent) once that message is listed or a waiting message misses the same
// one. Returns whether any message now waits for the thread run.
bool MarkUnthreadedMessages(TMessageList &List);

// The stored message with a Message-ID in an account, outside the Deleted Items folders: the
// answers LookupMessageByMessageID (mail/model/mail_utils.h) gives, one query per header, asked
// here in batches of bound ids and remembered for one run.
class TMessageIDLookup
{
public:
    // Ids asked in one query; shorter batches are padded by repeating an id.
    static constexpr int BatchSize = 32;

    explicit TMessageIDLookup(TDB &DB) : m_db(DB) {}
    // Looks up the ids not asked yet, BatchSize per query.
    void Prefetch(qint32 idAccount, const QStringList &MessageIDs);
    // The message id; 0 for a blank Message-ID, -1 when none. Asks the database when the id was
    // not prefetched.
    qint64 Find(const QString &MessageID, qint32 idAccount);
    bool Known(const QString &MessageID, qint32 idAccount) const;
    int QueryCount() const { return m_queries; }

private:
    void query(qint32 idAccount, const QStringList &MessageIDs);

    TDB &m_db;
    QHash<QString, qint64> m_found; // by account and Message-ID
    int m_queries = 0;
};

struct TThreadRunResult
{
    // A stop request ended the header pass: the messages not read yet still wait.
    bool Stopped = false;
    // Messages whose new parent id was written.
    int Stored = 0;
    // Parents read from the database and appended to the list.
    int Loaded = 0;
    // Queries that looked Message-IDs up in the database.
    int LookupQueries = 0;
};

// Finds the parent of every message of the list whose parent id is -1 and writes the changed
// parent ids in one write transaction (conversation links into a parent's other folder included).
// Newest messages first, their headers are read; the nearest message they name that is not
// listed (In-Reply-To first, then the References from the last) is looked up among the
// account's stored messages outside Deleted Items and appended to the list. Then every message
// read, and every conversation start of the list, goes where the conversations of the list put
// it: under the last message its headers name that is here, the missing ones in between passed
// over; a start (or a message without headers) under what the References of its replies put
// above it; replies to a missing first message under the oldest of them.
//
// StopRequested is asked before each message with an In-Reply-To header; true ends the run at
// once (what was found so far is written and kept). The caller decides how often it really
// yields to its event loop there (the mail window: at most every 50 messages, after 200 ms).
//
// The list's order is left as it was, apart from the appended parents at its end; the caller
// sorts afterwards.
TThreadRunResult FindThreadParents(TMessageList &List, const std::function<bool()> &StopRequested = {});

class TThreadRun;

// The same run in slices, for a caller that lets its event loop in between them. Each Resume
// writes in a write transaction of its own, committed before it returns: nothing waits
// half-written while other code of the UI thread runs. The list must stay as it is meanwhile.
class TThreadParentsRun
{
public:
    explicit TThreadParentsRun(TMessageList &List);
    ~TThreadParentsRun();
    TThreadParentsRun(const TThreadParentsRun &) = delete;
    TThreadParentsRun &operator=(const TThreadParentsRun &) = delete;

    // Goes on until Pause, asked where FindThreadParents asks StopRequested, says to break (the
    // message it was asked for is threaded by the next Resume), or until the run is done. True
    // when done: nothing is left to thread.
    bool Resume(const std::function<bool()> &Pause = {});
    bool Done() const { return m_done; }
    const TThreadRunResult &Result() const { return m_result; }

private:
    TMessageList &m_list;
    TThreadRunResult m_result;
    std::unique_ptr<TThreadRun> m_run;
    bool m_done = false;
};

} // namespace MailView
