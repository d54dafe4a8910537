#pragma once

// Background refresh of module views. A module window that hears of database changes to its item
// kind starts a refresh thread for its item list: the thread opens its own connection, compares
// the change stamps in the database with a snapshot of the list taken at the start, loads only the
// new and changed items into a fresh list, collects the ids of the items that are gone, and sends
// the window WM_DATACHANGED. The window then takes the result, merges it into its own list on the
// user-interface thread, and cancels the thread, which frees it.
//
// Calling order of a window: StartViewLoadThread on a change (or on show after a change while
// hidden); CancelViewLoadThread for each list when hidden; on WM_DATACHANGED TakeViewLoadResult
// (false is normal: the event is also sent with no thread behind it), merge, CancelViewLoadThread.
//
// Each thread object is freed exactly once: a thread without a result frees itself; one with a
// result waits until CancelViewLoadThread or StopViewLoadThreads frees it. The choice between
// "send" and "free" is made under the list's lock, so no result is sent after a cancel, and the
// event reaches a window only while the window and its uncancelled result both still exist.
//
// Threading: all functions on the user-interface thread; the window lives there too.

#include "app/core/datetime.h"

#include <QEvent>
#include <QStringList>

#include <functional>

class QObject;
class TAttachmentList;
class TQRVLItem;
class TQRVLItemList;
// The refresh thread of a list view. Its own namespace keeps it apart from the mail engine's sync
// thread of the same name: both end up in one program.
namespace ViewLoad {
class TSyncThread;
}

// Sent to a window when a refresh result for one of its lists is ready; also posted with no result
// as a plain redraw request.
inline constexpr QEvent::Type WM_DATACHANGED = static_cast<QEvent::Type>(QEvent::User + 200);

// Cancels the list's older threads and starts a new one. FromTime/ToTime: the event time window of
// a calendar list (0, 0: everything). The list's connection is cloned for the thread.
ViewLoad::TSyncThread *StartViewLoadThread(TQRVLItemList *List, QObject *Window, TDateTime FromTime = 0,
                                           TDateTime ToTime = 0);
ViewLoad::TSyncThread *StartViewLoadThread(TAttachmentList *List, QObject *Window);
// Flags every thread of the list; frees the ones that finished with a result.
void CancelViewLoadThread(const void *List);
// The newest finished, uncancelled result of the list. Items holds the new and changed items (a
// list of the same kind), Deleted the decimal ids of items that are no longer active. Both stay
// owned by the thread until it is cancelled.
bool TakeViewLoadResult(TQRVLItemList *List, TQRVLItemList *&Items, QStringList *&Deleted);
bool FindViewLoadResult(TAttachmentList *List, TAttachmentList *&Items, QStringList *&Deleted);
// Flags every thread and frees the finished ones; runs before the database closes.
void StopViewLoadThreads();
// Posts WM_DATACHANGED with no result behind it.
void PostDataChanged(QObject *Window);

// Threads still known (running, or finished with a result not yet freed).
int ViewLoadThreadCount();
// A refresh of the list is running or its result waits for the window: starting another would
// only cancel it.
bool ViewLoadPending(const void *List);
// Waits until every refresh thread has ended, its system thread joined (shut-down and tests); false
// on time-out.
bool WaitViewLoadThreadsIdle(int TimeoutMs);

// Keeps a list's before-change handler (the undo stack's) off while a load's result is merged into
// it: merged changes are no user edits. The handler comes back when the guard ends, also on an
// error.
class TMergeHandlerGuard
{
public:
    explicit TMergeHandlerGuard(TQRVLItemList &List);
    ~TMergeHandlerGuard();
    TMergeHandlerGuard(const TMergeHandlerGuard &) = delete;
    TMergeHandlerGuard &operator=(const TMergeHandlerGuard &) = delete;

private:
    TQRVLItemList &m_list;
    std::function<void(TQRVLItem *)> m_saved;
};
