#pragma once

// TMessageList: the owning list of messages on one connection. It loads folders, accounts (2: all
// inboxes) and single messages from the row columns alone, stores messages with their blobs in one
// transaction, keeps the conversation links of a folder and computes the thread relations the
// conversation view needs: each message's newest reply (FirstChild) and the newest message below
// each thread top (LastChild), lazily, after every load or deletion.
//
// A list and its messages belong to the thread of its connection. Loading never runs an event
// loop of its own: a nested loop could delete the list or start another load under it.

#include "items/core/item_list.h"
#include "mail/model/message.h"

class TMessageList : public TQRVLItemList
{
public:
    explicit TMessageList(TDB *DB);
    ~TMessageList() override;

    TMessage *Get(int Index) const { return static_cast<TMessage *>(TQRVLItemList::Get(Index)); }
    // A new empty message (status draft) added to the list.
    TMessage *AddNew();
    // Removes and frees the message; the thread relations are computed again.
    void Delete(int Index);
    // Deletes the row (its own write transaction; the triggers take what hangs on it) and the entry;
    // nothing for a message not in the list.
    void DeleteMessage(qint64 idMessage);

    // Clear the list first. Threads: also the messages linked into the folder's conversations.
    // After dropping a list of ReleaseAfterDropping messages or more, the freed memory goes back to
    // the system (switching from a large folder would otherwise leave the process at its size).
    static constexpr int ReleaseAfterDropping = 2000;
    void LoadFromFolder(qint32 idFolder, bool LoadThreads);
    // The folder's messages for a walk that never asks whether a message is fully loaded: their
    // body lengths stay 0, as the engine would open every body to measure it.
    void LoadFromFolderWithoutBodyLengths(qint32 idFolder);
    // Account 2 stands for the Inbox folders of every account.
    void LoadFromAccount(qint32 idAccount, bool LoadThreads);
    // A comma list of ids, appended (not cleared first); ids without a row are skipped.
    void Load(const QString &ID) override;
    // The messages of Ids, appended in no particular order, a few dozen to a statement; ids
    // without a row are skipped, an id given twice is loaded once.
    void LoadSet(const std::vector<qint64> &Ids);

    // Every message with its blobs, in one write transaction 1. A reply finds its parent among the
    // messages of the same call too, whatever their order. Without ShowStatus, the new messages
    // are parsed and compressed ahead on up to three helper threads while earlier ones are
    // written (each helper holds one message at a time; the call waits for them all before it
    // returns), so nothing else may use the list's messages during the call. A failure rolls the
    // whole call back and leaves every message to be written again by the next store.
    void Store(bool ShowStatus);
    // While Store runs: the message of the batch stored so far with that Message-ID in the account
    // (none in a deleted-items folder); null otherwise.
    TMessage *FindBatchParent(const QString &MessageID, qint32 idAccount) const;
    // The conversation links of AidFolder become the messages of the list stored elsewhere.
    void StoreConversations(qint32 AidFolder);
    // The header lines of every stored message that has not read them, a batch of messages per
    // query: sorting or grouping by sender or recipient needs them, and the load leaves them out.
    void LoadHeaders();
    // The header lines of the messages whose row did not keep their sender and recipient texts
    // (stored by an older program, or too long for the columns): what sorting, grouping and finding
    // by those fields need.
    void LoadAddresses();
    // Attachment lists with data, then each message's parts rebuilt.
    void LoadAttachments();
    void LoadCategories();
    void UpdateFollowUp();
    void UpdateFirstChilds();
    void UpdateLastChilds();
    // By tree level, then by Created (Desc has no effect).
    void SortByLevel(bool Desc) override;
    // Clears the list and reads a count and that many message records (each with a new id).
    void LoadFromStream(QIODevice &Stream);

    // The replies of a conversation stand newest first under the message they answer (the
    // view's sort reads it); who answers whom stays as stored.
    bool ReverseThreads = false;
    // A message that asks for a read receipt was just read: the mail window asks the user.
    TOnMessageEvent OnMDNToBeSent;
    // A message was stored for the first time.
    TOnMessageEvent OnNewMessage;

    // The thread relations are computed again on next use.
    void InvalidateChilds()
    {
        FFirstChildValid = false;
        FLastChildValid = false;
    }
    bool FirstChildValid() const { return FFirstChildValid; }
    bool LastChildValid() const { return FLastChildValid; }

protected:
    void LoadFromSQL(TIBSQL &Query) override;

private:
    struct TStoreBatch;

    void loadQuery(const QString &Text, qint64 Param);
    void releaseDropped(int Dropped);
    void loadHeaders(const std::function<bool(const TMessage &)> &Wanted);
    void linkBatchReplies();
    // By index, the messages a store may prepare ahead on helper threads (new rows); null for the
    // others.
    std::vector<TMessage *> messagesToPrepare();

    // An empty list's relations are current; AddNew does not change that.
    bool FFirstChildValid = true;
    bool FLastChildValid = true;
    // Only while Store runs.
    std::unique_ptr<TStoreBatch> FBatch;
};
