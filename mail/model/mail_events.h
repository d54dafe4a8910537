#pragma once

// TMailEvents: the notices the mail engine sends to the windows (a folder's content changed, the
// folder tree must be reloaded, unread counts changed, a message changed, new mail for the Today
// page). Any thread may post; each notice is queued to the receiver that a window registered for
// its kind and runs on that receiver's thread (the user-interface thread). A notice posted while no
// receiver is registered, or whose receiver is destroyed before it runs, is dropped.

#include <QtGlobal>

#include <functional>
#include <mutex>

class QObject;

enum class TMailEventKind {
    meFolderChanged,  // A, B: ids of up to two folders whose content changed, or 0
    meListReload,     // A: an account id or 0
    meUnreadChanged,  // no values
    meMessageChanged, // A: the message id
    meTodayNewMail,   // B: the folder id
};

struct TMailEvent
{
    TMailEventKind Kind = TMailEventKind::meUnreadChanged;
    qint64 A = 0;
    qint64 B = 0;
};

class TMailEvents
{
public:
    using THandler = std::function<void(const TMailEvent &)>;

    static TMailEvents &Instance();

    // Makes Receiver the one receiver of Kind (replacing another); Handler runs on Receiver's
    // thread for every later notice of that kind until ClearReceiver or Receiver's destruction.
    // Call on Receiver's thread.
    void SetReceiver(TMailEventKind kind, QObject *receiver, THandler handler);
    // Removes Receiver when it is the one registered for Kind.
    void ClearReceiver(TMailEventKind kind, QObject *receiver);
    bool HasReceiver(TMailEventKind kind) const;

    // Thread-safe; false when the notice was dropped because no receiver was registered.
    bool Post(const TMailEvent &event);
    bool PostFolderChanged(qint64 folderA, qint64 folderB)
    {
        return Post({TMailEventKind::meFolderChanged, folderA, folderB});
    }
    bool PostListReload(qint64 accountId) { return Post({TMailEventKind::meListReload, accountId, 0}); }
    bool PostUnreadChanged() { return Post({TMailEventKind::meUnreadChanged, 0, 0}); }
    bool PostMessageChanged(qint64 messageId)
    {
        return Post({TMailEventKind::meMessageChanged, messageId, 0});
    }
    bool PostTodayNewMail(qint64 folderId) { return Post({TMailEventKind::meTodayNewMail, 0, folderId}); }

private:
    struct TSlot
    {
        QObject *Receiver = nullptr;
        THandler Handler;
        quint64 Generation = 0;
    };
    static constexpr int KindCount = 5;

    mutable std::mutex FMutex;
    TSlot FSlots[KindCount];
    quint64 FGeneration = 0;
};
