#pragma once

// The last step of the events and to-dos workers: the flagged items of every collection go to the
// server, then the mappings of what the server took are stored.

#include <QString>

#include <utility>
#include <vector>

class TCDCalendar;
class TCDItem;
class TSyncInfo;
class TSyncInfoList;

// The uploads of a run: each mapping with the item it was made or changed for.
using TCloudUploads = std::vector<std::pair<TSyncInfo *, TCDItem *>>;

// Stores and deletes the flagged events (or to-dos) of every collection, Parallel requests at a
// time, then stores the mappings. A refused upload's new mapping is dropped and a changed one keeps
// its older stamp: the next run sends the item again instead of taking it for someone else's.
// The first failure text; empty when the server took everything.
QString StoreCloudItems(const std::vector<TCDCalendar *> &Clients, bool ToDos, int Parallel,
                        const TCloudUploads &Uploads, TSyncInfoList &Mappings);
