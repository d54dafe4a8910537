#pragma once

// The global search as data: what the window asks (GlobalSearchQuery: the options and the
// condition rows), whether one item answers it (MatchItem), the walk over every module's lists
// (RunSearch, a job run in slices on the caller's thread), the server keys of the same question
// (BuildServerSearchKeys) and the joining of the servers' answers (ServerSearchResult).
//
// Items of a locked module, private items and rows the user may not read are never examined: the
// walk loads no private items and asks the item visibility answers of items/core first.
// Everything here runs on the thread that owns the database connection (the user-interface
// thread); the server searches run on the mail engine's workers and answer on that thread.

#include "app/core/datetime.h"
#include "mail/mime/imap4_mailbox.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class TContactList;
class TDB;
class TMailAccount;
class TMailAccountList;
class TMessage;
class TMessageList;
class TNoteList;
class TPassEntryList;
class TQRVLItem;
class TQRVLItemList;
class TTaskList;
class TToDoList;

// Which editors a condition field gets and how its value reads.
enum class TSearchFieldKind {
    Text,
    Date,
    YesNo,
    Attachments,
    Priority,
    Category,
    Completion,
    Access,
    MailState,
    Size,
    Account,
    ValueList,
    // A field without a test (an icon column): never met.
    None
};
TSearchFieldKind SearchFieldKind(int Field);

// One condition row of the Advanced page.
struct GlobalSearchRow
{
    int Field = 0;
    // The entry index of the operator list; -1 for a field without one.
    int Operator = 0;
    // The entries of the operator list: 4 for text fields, 2 for the mail body while IMAP
    // accounts exist (contains / does not contain only).
    int OperatorCount = 4;
    // The typed text, or the chosen entry's text of a custom field's value list.
    QString Text;
    TDateTime Date = 0;
    // The value list's entry index, the size in kilobytes, or the chosen category or account id.
    int Value = 0;
};

struct GlobalSearchQuery
{
    // 0 General, 1 Advanced, 2 Replace.
    int Page = 0;
    // As typed; the query language's operators (NOT, AND, OR) and quotes keep their meaning.
    QString SearchText;
    // 0 subject, tags or body; 1 subject; 2 body; 3 and 4 attachment names.
    int SearchIn = 0;
    bool MatchCase = false;
    bool WholeWord = false;
    // 0 all modules, else the module number 1..6.
    int Module = 0;
    bool InclDeleted = false;
    bool MatchAll = true;
    bool TimeFilter = false;
    // 0 created, 1 last changed.
    int TimeField = 0;
    TDateTime From = 0;
    TDateTime To = 0;
    std::vector<GlobalSearchRow> Rows;
    // The Replace page's replacement text.
    QString ReplaceText;
};

// One of the 34 delimiters, or a position (1-based) outside S.
bool IsWordDelimiter(const QString &S, int Position);
// The 1-based position of Sub in S from Offset, 0 when absent. Without MatchCase S is folded
// (Sub is expected folded already); with WholeWord only a match delimited on both sides counts.
int FindSearchText(const QString &Sub, const QString &S, int Offset, bool MatchCase, bool WholeWord);
// The text test of one row on one text.
bool MatchRowText(const GlobalSearchQuery &Query, const GlobalSearchRow &Row, const QString &Text);
// Whether the General page's search text (query language, each term by FindSearchText) is found in
// Text.
bool MatchSearchTerms(const GlobalSearchQuery &Query, const QString &Text);

// The item's texts a search reads as its body; masked values are never among them.
QString SearchBodyText(TQRVLItem &Item);
bool MatchItem(const GlobalSearchQuery &Query, TQRVLItem &Item);

// The keys of a server search; empty when the Advanced page's rows have none for the server.
TIdIMAP4SearchRecArray BuildServerSearchKeys(const GlobalSearchQuery &Query);

// How the walk reaches the mail engine. Without QueueServerSearch (or while Offline answers true)
// no server is asked.
struct TGlobalSearchServer
{
    std::function<bool()> Offline;
    std::function<void(TMailAccount &Account, qint32 Folder, const TIdIMAP4SearchRecArray &Keys,
                       std::function<void(const QString &Ids)> Done)>
        QueueServerSearch;
};

struct GlobalSearchHit
{
    TQRVLItem *Item = nullptr;
    // The series head's item for an occurrence listed under it; null for a top row.
    TQRVLItem *Parent = nullptr;
    bool Deleted = false;
};

// One search run. Construct it with the query, call RunSearch until it answers true (each call
// works about Slice milliseconds), take the hits. The items belong to the run's lists and live as
// long as the run.
class TGlobalSearchRun
{
public:
    TGlobalSearchRun(TDB &DB, GlobalSearchQuery Query, TGlobalSearchServer Server = {});
    ~TGlobalSearchRun();
    TGlobalSearchRun(const TGlobalSearchRun &) = delete;
    TGlobalSearchRun &operator=(const TGlobalSearchRun &) = delete;

    // True once the walk is over (or stopped); the server searches may still be answering.
    bool RunSearch(int Slice = 20);
    void Stop() { m_stopped = true; }
    bool Stopped() const { return m_stopped; }
    bool Finished() const { return m_finished; }

    const std::vector<GlobalSearchHit> &Hits() const { return m_hits; }
    // Hits listed since the last call.
    std::vector<GlobalSearchHit> TakeNewHits();
    bool IsDeletedHit(const TQRVLItem &Item) const;
    const GlobalSearchQuery &Query() const { return m_query; }
    TMailAccountList &Accounts() { return *m_accounts; }
    TMessageList &Messages() { return *m_messages; }
    // The list an item of this run lies in; null for others.
    TQRVLItemList *ListOf(const TQRVLItem &Item) const;

    // The servers' answer for one folder: the local ids of the messages found. New ones pass the
    // time filter only; what the server found is taken as it is. Ends when the run is stopped.
    void ServerSearchResult(const QString &IDs);

private:
    struct Batch
    {
        std::vector<TQRVLItem *> Items;
        bool Deleted = false;
        bool Series = false;
        // A mail folder: the scratch list's messages, examined one by one.
        qint32 Folder = 0;
        int InProtocol = 0;
        // A list of notes, whose pages are read a page of notes at a time.
        TNoteList *Notes = nullptr;
    };
    void planSources();
    void addList(TQRVLItemList &List, bool Deleted, bool Series = false);
    void planMail();
    void visit(TQRVLItem &Item, const Batch &Source);
    bool mailVisited(TMessage &Message, const Batch &Source) const;
    void readMailBodies();
    void readNotePages();
    void addHit(TQRVLItem &Item, TQRVLItem *Parent, bool Deleted);
    bool moduleWanted(int Module) const;
    bool accountAllowed(TMailAccount &Account) const;
    bool folderAllowed(const QString &PathAndName) const;

    TDB &m_db;
    GlobalSearchQuery m_query;
    TGlobalSearchServer m_server;
    std::vector<std::unique_ptr<TQRVLItemList>> m_lists;
    std::vector<TQRVLItemList *> m_deletedLists;
    std::unique_ptr<TMailAccountList> m_accounts;
    std::unique_ptr<TMessageList> m_messages;
    std::unique_ptr<TMessageList> m_scratch;
    std::vector<std::function<Batch()>> m_sources;
    size_t m_nextSource = 0;
    Batch m_batch;
    size_t m_pos = 0;
    // The folder's messages (or the notes) before this one have had their texts read.
    size_t m_bodiesRead = 0;
    std::vector<GlobalSearchHit> m_hits;
    size_t m_taken = 0;
    QSet<qint64> m_listed;
    QSet<qint32> m_trashFolders;
    bool m_planned = false;
    bool m_stopped = false;
    bool m_finished = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// The Replace page's substitution on one item: the search text becomes the replacement in the
// fields the search-in entry names (0 subject, tags and body; 1 subject; 2 body). True when the
// item changed; the caller stores it.
bool ReplaceInItem(const GlobalSearchQuery &Query, TQRVLItem &Item);
