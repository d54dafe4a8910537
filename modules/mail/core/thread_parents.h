#pragma once

// Conversation threads of the message list: which loaded messages still need their thread parent,
// and the run that finds it from In-Reply-To and References (loaded messages first, then the
// account's stored messages outside Deleted Items, looked up in batches), falling back to the
// thread id. Parents found in the database are loaded into the list, so the thread shows whole.
// QtCore only; runs on the thread of the list's connection (the UI thread for the mail window).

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
// already, to -1 (in memory only: the message is neither marked changed nor re-stamped).
// Returns whether any message now waits for the thread run.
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
    // A stop request ended the header pass: the thread-id pass did not run.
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
// Newest messages first: In-Reply-To, then the References from the last to the first, each among
// the loaded Message-IDs, else among the account's stored messages outside Deleted Items (that
// parent is then appended to the list). A message with neither header starts a thread. What the
// headers leave open hangs from the oldest loaded message of its thread id.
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
    // when done: nothing is left to thread, and the thread-id pass has run.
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
