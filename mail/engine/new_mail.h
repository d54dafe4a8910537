#pragma once

// TNewMail: the list of newly arrived messages the user has not yet been told about or looked at,
// behind the tray icon and the notices. Every store path of new mail feeds it (AddMessage is the
// message lists' new-message event); on the way it posts the notices that tell the mail view, the
// main window and the Today page that something arrived.
//
// Threads: AddMessage runs on whichever thread stores a message (it reads folders on that
// message's own connection); the other operations on the user-interface thread. One re-entrant
// lock guards the entries. The main window's redraw (MailServices::UpdateNewMail) and the sound
// run on the user-interface thread and only after the lock was released, because the redraw
// takes the lock itself: a worker holding it while waiting for the user-interface thread would
// deadlock.

#include <QRecursiveMutex>
#include <QString>

#include <functional>
#include <map>
#include <vector>

class TMessage;

struct TNewMailData
{
    qint32 idAccount = 0;
    qint32 idFolder = 0;
    qint32 FolderType = -1;
    qint32 HighFolderType = -1;
    qint64 idMessage = 0;
    bool Acknowledged = false;
};

class TNewMail
{
public:
    void AddMessage(TMessage &Message);

    int Count() const;
    // A copy of the entry (the list may change as soon as the lock is released).
    TNewMailData GetItem(int Index) const;
    int UnacknowledgedCount() const;
    bool HasFolder(qint32 idFolder) const;
    bool HasMessage(qint64 idMessage) const;
    // The folder to open for a notice: the newest entry's Inbox, else a folder below an Inbox,
    // else the newest entry's folder; 0 when empty.
    qint32 FirstNewMailFolder() const;

    void AcknowledgeAccount(qint32 idAccount);
    // Ids: comma-separated message ids.
    void AcknowledgeMessages(const QString &Ids);
    void RemoveMessages(const QString &Ids);
    void RemoveAccountFolder(qint32 idFolder, qint32 idAccount);
    void RemoveFolder(qint32 idFolder);
    // Every entry and the cached folder facts go.
    void ClearAll();

private:
    // What the list needs of a folder, read once on the storing thread's connection.
    struct TFolderFacts
    {
        qint32 idAccount = 0;
        qint32 FolderType = -1;
        qint32 HighFolderType = -1;
        bool ShowUnread = true;
        bool InToday = false;
    };
    bool folderFacts(TMessage &Message, TFolderFacts &Facts);
    // Locked: true when an entry was left unacknowledged.
    bool acknowledgeAccountLocked(qint32 idAccount);
    bool anyUnacknowledgedLocked() const;
    // Posts the unread notice, then runs Act (under the lock) on the last entry of each message id;
    // true when an Act said so.
    template <class Act> bool forLastEntries(const QString &Ids, Act &&act);

    mutable QRecursiveMutex FLock;
    std::vector<TNewMailData> FItems;
    std::map<qint32, TFolderFacts> FFolders;
};

// The process-wide list.
TNewMail &NewMail();

class TDB;
// A message stored in a write transaction that has not committed yet: its id, and whether it asked
// for no notice.
using TPendingNotice = std::pair<qint64, bool>;
// Tells the new-mail list of messages whose transaction has just committed (read back from DB), and
// empties Pending.
void AnnounceCommittedMessages(TDB &DB, std::vector<TPendingNotice> &Pending);

// Runs Call on the user-interface thread without waiting (queued); at once without an application
// object. Never run while holding the new-mail lock.
void PostToUiThread(std::function<void()> Call);
