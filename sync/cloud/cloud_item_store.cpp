/*
 * Runs the reads and stores of events or to-dos on every calendar collection, one collection after
 * another under the calendar worker's transfer lock. StoreCloudItems then settles the mappings by
 * each item's Modified flag, so only what the server took counts as sent.
 */
#include "sync/cloud/cloud_item_store.h"

#include "sync/cloud/cloud_calendar.h"

#include "items/core/sync_info.h"
#include "sync/dav/caldav/cd_calendar.h"
#include "sync/dav/caldav/cd_item.h"

#include <QUrl>

#include <mutex>

namespace {

// Runs Transfer on every collection under the transfer lock, with Cancelled as the clients' stop.
void cisEachClient(TCalendarSyncThread &Calendar, const std::function<bool()> &Cancelled,
                   const std::function<void(TCDCalendar &)> &Transfer)
{
    std::lock_guard guard(Calendar.TransferLock());
    for (TCDCalendar *client : Calendar.Collections()) {
        // Each progress report asks Cancelled again. The handler refers to the caller's function,
        // so it is unset once the transfer returns.
        client->OnProgress = [&Cancelled](TCDCalendar *, int, int, bool &cancel) { cancel = Cancelled(); };
        Transfer(*client);
        client->OnProgress = nullptr;
    }
}

} // namespace

QString CloudPlaceholderHref(const TCDCalendar &Collection, const QString &FileName)
{
    // With the collection path "/cal/work/", the name "abc" and the extension ".ics" this gives
    // "/cal/work/abc.ics".
    return QUrl(Collection.URL()).path() + FileName + Collection.ItemExt;
}

void MultigetCloudItems(TCalendarSyncThread &Calendar, bool ToDos, int Parallel, int Batch,
                        const std::function<bool()> &Cancelled)
{
    cisEachClient(Calendar, Cancelled, [&](TCDCalendar &client) {
        if (ToDos)
            client.MultigetTasks(quint16(Parallel), quint16(Batch));
        else
            client.MultigetEvents(quint16(Parallel), quint16(Batch));
    });
}

QString StoreCloudItems(TCalendarSyncThread &Calendar, bool ToDos, int Parallel, const TCloudUploads &Uploads,
                        TSyncInfoList &Mappings, const std::function<bool()> &Cancelled)
{
    QString failure;
    cisEachClient(Calendar, Cancelled, [&](TCDCalendar &client) {
        client.OnStoreError = [&failure](TCDItem *, const QString &text) {
            // Later errors are dropped; the caller gets the first one only.
            if (failure.isEmpty())
                failure = text;
        };
        if (ToDos)
            client.StoreTasks(Parallel);
        else
            client.StoreEvents(Parallel);
        client.OnStoreError = nullptr;
    });
    for (auto it = Uploads.rbegin(); it != Uploads.rend(); ++it)
        if (it->second->Modified) {
            // Still modified after the transfer means the item was not stored. The index is looked
            // up anew each time because earlier deletions shift it.
            if (it->first->IsNew())
                Mappings.Delete(Mappings.IndexOfSyncInfo(it->first->idRecord(), false), false);
            else
                it->first->SetChanged(false);
        }
    // Runs after a failure too, so the items that did go up keep their mappings.
    Mappings.Store(true, false);
    return failure;
}
