#include "sync/cloud/cloud_item_store.h"

#include "items/core/sync_info.h"
#include "sync/dav/caldav/cd_calendar.h"
#include "sync/dav/caldav/cd_item.h"

QString StoreCloudItems(const std::vector<TCDCalendar *> &Clients, bool ToDos, int Parallel,
                        const TCloudUploads &Uploads, TSyncInfoList &Mappings)
{
    QString failure;
    for (TCDCalendar *client : Clients) {
        client->OnStoreError = [&failure](TCDItem *, const QString &text) {
            if (failure.isEmpty())
                failure = text;
        };
        if (ToDos)
            client->StoreTasks(Parallel);
        else
            client->StoreEvents(Parallel);
        client->OnStoreError = nullptr;
    }
    for (auto it = Uploads.rbegin(); it != Uploads.rend(); ++it)
        if (it->second->Modified) {
            if (it->first->IsNew())
                Mappings.Delete(Mappings.IndexOfSyncInfo(it->first->idRecord(), false), false);
            else
                it->first->SetChanged(false);
        }
    Mappings.Store(true, false);
    return failure;
}
