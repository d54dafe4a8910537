#pragma once

// The transfers of the events and to-dos workers on the calendar worker's collections. In the
// one-collection mode both workers use the same client, whose transfers must not overlap: each
// transfer holds the calendar worker's transfer lock.

#include <QString>

#include <functional>
#include <utility>
#include <vector>

class TCalendarSyncThread;
class TCDCalendar;
class TCDItem;
class TSyncInfo;
class TSyncInfoList;

// The reference of a mapped item's stand-in in a collection that was not listed, in the form the
// server's answers name items (their path): a multiget's answer then fills the stand-in instead of
// coming as another item.
QString CloudPlaceholderHref(const TCDCalendar &Collection, const QString &FileName);

// The uploads of a run: each mapping with the item it was made or changed for.
using TCloudUploads = std::vector<std::pair<TSyncInfo *, TCDItem *>>;

// Reads the data of the events (or to-dos) flagged for the multiget, Batch items a request and
// Parallel requests at a time; Cancelled stops it.
void MultigetCloudItems(TCalendarSyncThread &Calendar, bool ToDos, int Parallel, int Batch,
                        const std::function<bool()> &Cancelled);

// Stores and deletes the flagged events (or to-dos) of every collection, then stores the mappings.
// A refused upload's new mapping is dropped and a changed one keeps its older stamp: the next run
// sends the item again instead of taking it for someone else's. The first failure text; empty
// when the server took everything.
QString StoreCloudItems(TCalendarSyncThread &Calendar, bool ToDos, int Parallel, const TCloudUploads &Uploads,
                        TSyncInfoList &Mappings, const std::function<bool()> &Cancelled);
