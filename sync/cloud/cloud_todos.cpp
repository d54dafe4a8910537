#include "sync/cloud/cloud_todos.h"

#include "sync/cloud/cloud_attachments.h"
#include "sync/cloud/cloud_calendar.h"
#include "sync/cloud/cloud_event_copy.h"
#include "sync/cloud/cloud_item_store.h"
#include "sync/cloud/cloud_fields.h"
#include "sync/cloud/cloud_links.h"
#include "sync/cloud/cloud_todo_copy.h"
#include "sync/cloud/cloud_tree_lists.h"

#include "app/core/datetime.h"
#include "app/core/language.h"
#include "app/core/progress_status.h"
#include "app/start/settings.h"
#include "app/utils/digests.h"
#include "db/db_connection.h"
#include "exchange/importexport/icalendar/ical_lines.h"
#include "items/core/categories.h"
#include "items/core/item_types.h"
#include "items/core/sync_info.h"
#include "items/core/sync_profiles.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"
#include "sync/dav/caldav/cd_calendar.h"
#include "sync/dav/caldav/cd_event.h"
#include "sync/dav/caldav/cd_item.h"

#include <QStringList>

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <vector>

namespace {

constexpr int ctdParallel = 4, ctdMultigetBatch = 50;
// Change times closer than this count as the same: the server's stamps have whole seconds.
constexpr double ctdTolerance = 5.0 / 86400;

// "Merging to-dos...", and the steps of a whole run that the worker's record counts.
constexpr int ctdTxtMerging = 1033;
constexpr int ctdSteps = 11;

enum TToDoAction : quint8 { taNone, taNew, taCopyDown };

// One VTODO of the run.
struct TServerToDo
{
    qint64 ID = 0;
    quint8 Action = taNone;
    TCDTask *Item = nullptr;
    TCDCalendar *Client = nullptr;
    TToDo *Local = nullptr;
    // Out of the run (settled or deleted).
    bool Out = false;
    int Level = 0;
};

void ctdFetch(TCDTask &Item)
{
    if (Item.DataMissing)
        Item.NeedsMultiget = true;
}

// The file name of the item's parent as it names it.
QString ctdParentFile(const TCDTask &Item)
{
    return Item.RelatedTo.isEmpty() ? CloudItemProperty(Item, QStringLiteral("X-QRVL-IDPARENT"))
                                    : Item.RelatedTo;
}

// The file of a mapped item in its collection: a file another client named after something else
// than its UID keeps that name in ID2Str.
QString ctdStoredFile(const TSyncInfo &Mapping)
{
    return Mapping.ID2Str().isEmpty() ? Mapping.IDStr() : Mapping.ID2Str();
}

// Where a mapping finds its item next time: its UID-based name and, when the file is named
// otherwise, that name.
void ctdNameMapping(TSyncInfo &Mapping, const TCDTask &Item)
{
    const QString file = Item.GetFileName();
    const QString stored = CollectionItemFileName(Item.Href);
    Mapping.SetidRecord(TextHashID(file));
    Mapping.SetIDStr(file);
    Mapping.SetID2Str(stored == file ? QString() : stored);
}

} // namespace

TToDosSyncThread::TToDosSyncThread(TOwnCloudSyncThread &Owner)
    : TBaseOwnCloudThread(Owner, TCloudKind::ToDos), FLists(std::make_unique<TToDoListsSyncThread>(Owner))
{
}

TToDosSyncThread::~TToDosSyncThread()
{
    StopAndWait();
    // The calendar worker may still wait for the lists worker of this one.
    if (TBaseOwnCloudThread *calendar = FOwner.Worker(TCloudKind::Calendar))
        calendar->wait();
    FLists.reset();
}

TBaseOwnCloudThread *TToDosSyncThread::SubWorker(TCloudKind Kind) const
{
    return Kind == TCloudKind::ToDoLists ? FLists.get() : nullptr;
}

bool TToDosSyncThread::waitContactMappings(const TSyncInfoList *&Mappings)
{
    Mappings = nullptr;
    // Without contacts in the profile, or without a contacts worker in the run, the assignees stay
    // as they are.
    TBaseOwnCloudThread *contacts = FOwner.Worker(TCloudKind::Contacts);
    if (!Profile().ItemTypes().contains(itContact) || !contacts)
        return true;
    if (!WaitKindEnd(TCloudKind::Contacts))
        return false;
    // Stopped on its own, the contacts worker leaves no mappings: the assignees stay as they are.
    if (!FOwner.KindDone(TCloudKind::Contacts).IsSet()) {
        Log(QStringLiteral("NoContactMappings"));
        return true;
    }
    Mappings = contacts->Mappings();
    return true;
}

void TToDosSyncThread::ExecuteSync()
{
    // The calendar worker waits for the lists: they start first, whatever happens here.
    FLists->Start();
    Log(QStringLiteral("SyncToDos"));
    const TCloudWorkerStatus status(Profile().Name(), LangText(ctdTxtMerging), ctdSteps);
    if (Cancelled())
        return;
    auto *calendar = static_cast<TCalendarSyncThread *>(FOwner.Worker(TCloudKind::Calendar));
    if (!calendar)
        return;
    std::unique_ptr<TDB> db = OpenConnection();
    TWDLinkList links(db->DatabaseName());
    QStringList copied;
    TManualResetEvent fieldsDone;
    // The sub-threads go before the lists they use: each free waits for its thread.
    auto linksLoad =
        std::make_unique<TWDLinksLoadThread>(FOwner, links, QString::fromLatin1(ToDoLinksFileName), false);
    linksLoad->Start();
    auto fields = std::make_unique<TFieldsSyncThread>(FOwner, itToDo, ToDoFieldsIDDatabase,
                                                      QStringLiteral("TaskFields.csv"), fieldsDone);
    fields->Start();
    std::unique_ptr<TAttachmentsSyncThread> attachments;
    std::unique_ptr<TWDLinksSyncThread> linksUp;
    std::unique_ptr<TLinksSyncThread> linksDown;
    if (!WaitEvent(calendar->DoneEvent()) || Cancelled())
        return;

    FMappings = std::make_unique<TSyncInfoList>(db.get(), Profile().SyncType());
    TSyncInfoList &mappings = *FMappings;
    mappings.Load(ProfileID(), CloudToDosIDDatabase);
    Log(QStringLiteral("SyncInfoCount=%1").arg(mappings.Count()));
    if (!calendar->ToDosNeedSync()) {
        // The lists and the field definitions still go their own ways to their ends.
        SignalKindDone();
        return;
    }
    const TAttachmentFiles files = AttachmentFilesOfKind(itToDo);
    attachments = std::make_unique<TAttachmentsSyncThread>(
        FOwner, itToDo, mappings, files.IndexFileName, files.FolderName, FOwner.KindDone(TCloudKind::ToDos));
    if (!WaitEvent(linksLoad->DoneEvent()) || Cancelled())
        return;
    StatusStep();

    const TSyncDirection direction = Profile().Direction();
    const bool deleteItems = Profile().DeleteItems();
    const std::vector<TCDCalendar *> clients = calendar->Collections();

    std::vector<std::unique_ptr<TServerToDo>> server;
    auto addServer = [&](TCDTask *item, TCDCalendar *client, qint64 id) {
        server.push_back(std::make_unique<TServerToDo>());
        TServerToDo *s = server.back().get();
        s->ID = id;
        s->Item = item;
        s->Client = client;
        return s;
    };
    auto flagDelete = [&](TServerToDo &s, const char *line) {
        const QString file = s.Item->GetFileName();
        Log(QLatin1String(line) + file);
        links.DeleteItemLinks(file);
        s.Item->Delete(true);
        s.Out = true;
    };

    // The server items the calendar worker listed in the changed collections.
    for (size_t c = 0; c < clients.size(); ++c) {
        TCDCalendar *client = clients[c];
        Log(QStringLiteral("TaskCount=%1").arg(client->GetTaskCount()));
        for (int i = 0; i < client->GetTaskCount(); ++i) {
            TCDTask *item = client->GetTask(i);
            const qint64 id = TextHashID(item->GetFileName());
            const int m = mappings.IndexOfSyncInfo(id, false);
            if (m >= 0) {
                mappings.Get(m)->PRecord = addServer(item, client, id);
            } else if (direction == sdFromQRVL) {
                if (deleteItems)
                    flagDelete(*addServer(item, client, id), "DeleteTask1 ");
            } else {
                addServer(item, client, id)->Action = taNew;
                ctdFetch(*item);
            }
            if (Cancelled())
                return;
        }
        TCloudWorkerStatus::Progress(c + 1, clients.size());
    }
    StatusStep();
    if (!Continue(TToDosPhase::ServerItems))
        return;
    // A to-do names its list and fields by their remote ids, its category by the categories'.
    if (!WaitEvent(FLists->DoneEvent()) || !FOwner.KindDone(TCloudKind::ToDoLists).IsSet() ||
        !FLists->Mappings())
        return;
    if (!WaitEvent(fieldsDone) || !fields->Mappings())
        return;
    TSyncInfoList *categoryMappings = nullptr;
    if (FOwner.Worker(TCloudKind::Categories) && !WaitCategoryMappings(categoryMappings))
        return;
    const TSyncInfoList *contactMappings = nullptr;
    if (!waitContactMappings(contactMappings))
        return;

    // The local to-dos, parents first.
    db->StartTransaction(1);
    TToDoList local(db.get(), false);
    local.SetDefaultidAccount(calendar->AccountID());
    local.LoadAccount(calendar->AccountID());
    local.SortByLevel(false);
    if (contactMappings)
        local.LoadAssignees();
    std::vector<TToDo *> toDos;
    std::unordered_map<qint64, TToDo *> localByID;
    for (int i = 0; i < local.Count(); ++i) {
        toDos.push_back(local.Get(i));
        localByID[local.Get(i)->idItem()] = local.Get(i);
    }
    Log(QStringLiteral("ToDosCount=%1").arg(toDos.size()));
    StatusStep();
    if (!Continue(TToDosPhase::LocalToDos))
        return;
    std::vector<bool> settled(toDos.size(), false);
    std::unordered_map<TToDo *, size_t> indexOf;
    for (size_t i = 0; i < toDos.size(); ++i) {
        toDos[i]->SetTag(0);
        indexOf[toDos[i]] = i;
    }
    // A to-do deleted here takes its descendants along. The list frees what it deletes, so the
    // deletes wait for the end of the passes.
    std::vector<qint64> doomed;
    auto deleteLocal = [&](TToDo *toDo, const char *line) {
        Log(QLatin1String(line) + QString::number(toDo->idItem()));
        const size_t first = doomed.size();
        doomed.push_back(toDo->idItem());
        settled[indexOf[toDo]] = true;
        for (size_t k = indexOf[toDo] + 1; k < toDos.size(); ++k)
            if (std::find(doomed.begin() + qsizetype(first), doomed.end(), toDos[k]->idParent()) !=
                doomed.end()) {
                doomed.push_back(toDos[k]->idItem());
                settled[k] = true;
            }
    };

    // The mappings, last first.
    for (int i = mappings.Count() - 1; i >= 0; --i) {
        TSyncInfo *m = mappings.Get(i);
        auto *s = static_cast<TServerToDo *>(m->PRecord);
        auto found = localByID.find(m->idLocalRecord());
        TToDo *l = found == localByID.end() ? nullptr : found->second;
        // A collection that was not listed still holds the mapped item: it stands in as a
        // placeholder. Its to-dos live where the mapping's list had its collection.
        if (!s) {
            TCDCalendar *client = calendar->MultiCollection() ? calendar->FindCollection(m->Hash())
                                  : clients.empty()           ? nullptr
                                                              : clients.front();
            if (client && !calendar->ItemsListed(*client)) {
                TCDTask *placeholder = NewToDoPlaceholder(*client, ctdStoredFile(*m));
                // What goes up through it keeps the UID the item has on the server.
                placeholder->UID = m->IDStr();
                s = addServer(placeholder, client, m->idRecord());
                m->PRecord = s;
            }
        }
        if (s && !l) {
            if (direction == sdToQRVL) {
                mappings.Delete(i, true);
                s->Action = taNew;
                ctdFetch(*s->Item);
            } else if (deleteItems) {
                flagDelete(*s, "DeleteTask2 ");
                mappings.Delete(i, true);
            } else {
                s->Out = true;
                m->PRecord = nullptr;
            }
        } else if (s) {
            l->SetTag(qintptr(m));
            s->Local = l;
        } else if (!l) {
            mappings.Delete(i, true);
        } else {
            if (direction != sdFromQRVL && deleteItems && !settled[indexOf[l]])
                deleteLocal(l, "DeleteToDo1 ");
            if (direction != sdFromQRVL)
                settled[indexOf[l]] = true;
            mappings.Delete(i, true);
        }
        TCloudWorkerStatus::Progress(size_t(mappings.Count() - i), size_t(std::max(1, mappings.Count())));
        if (Cancelled())
            return;
    }
    Log(QStringLiteral("SyncInfoCount=%1").arg(mappings.Count()));
    StatusStep();
    if (!Continue(TToDosPhase::Mappings))
        return;

    TCategoryList categories(db.get());
    categories.Load({ctCategory});
    TToDoCopyMaps maps;
    maps.MultiCollection = calendar->MultiCollection();
    maps.ListMappings = FLists->Mappings();
    maps.DefaultListRemoteID = static_cast<TTreeInfosSyncThread *>(FLists.get())->DefaultListID();
    maps.ListCollectionMappings = calendar->ToDoListMappings();
    if (maps.MultiCollection)
        maps.FindCollection = [calendar](qint64 idList) { return calendar->FindCollection(idList); };
    maps.ToDoMappings = &mappings;
    maps.FieldMappings = fields->Mappings();
    maps.CategoryMappings = categoryMappings;
    maps.Categories = &categories;
    maps.ContactMappings = contactMappings;
    maps.EmailAlarmHost = Settings::Sync.EmailAlarmHost;
    maps.Links = &links;
    maps.InTransaction = true;
    maps.CopiedIDs = &copied;

    // The uploads of this run and their mappings: only those the server takes are stored.
    TCloudUploads uploads;
    auto up = [&](TToDo &toDo, TServerToDo *s, TCDCalendar *client, TSyncInfo *m, const char *line) {
        TCDTask *item = CopyToDoToCDTask(toDo, s ? s->Item : client->AddTask(), maps, m);
        if (s)
            s->Item = item;
        item->DataMissing = false;
        Log(QLatin1String(line) + QString::number(toDo.idItem()) + QStringLiteral("  ") +
            item->GetFileName());
        if (!m)
            m = mappings.Get(mappings.Add(0, toDo.idItem(), toDo.idList(), QString(), QString()));
        else
            m->SetChanged(true);
        ctdNameMapping(*m, *item);
        m->SetHash(toDo.idList());
        uploads.emplace_back(m, item);
    };
    auto down = [&](TServerToDo &s, TToDo &toDo, const char *line) {
        Log(QLatin1String(line) + s.Item->GetFileName() + QStringLiteral("  ") +
            QString::number(toDo.idItem()));
        return CopyCDTaskToToDo(*s.Item, toDo, maps);
    };
    auto addMapping = [&](TServerToDo &s, TToDo &toDo) {
        TSyncInfo *m = mappings.Get(mappings.Add(s.ID, toDo.idItem(), toDo.idList(), QString(), QString()));
        ctdNameMapping(*m, *s.Item);
        return m;
    };

    // The local changes, parents first: a to-do that moves to another collection gets a new file
    // name, which its children going up with it must name as their parent.
    for (size_t k = 0; k < toDos.size(); ++k) {
        TToDo *toDo = toDos[k];
        if (settled[k])
            continue;
        auto *m = reinterpret_cast<TSyncInfo *>(toDo->Tag());
        if (m) {
            auto *s = static_cast<TServerToDo *>(m->PRecord);
            s->Local = toDo;
            const TDateTime serverChange = s->Item->GetRevision();
            const bool serverChanged = serverChange - m->LastChanged() > ctdTolerance;
            if (serverChanged || toDo->LastChanged() > m->LastChanged()) {
                // A change on the server wins unless the local one is later; a change here alone
                // goes up, unless the profile only takes from the server.
                const bool goesUp = serverChanged
                                        ? direction == sdFromQRVL ||
                                              (direction == sd2Way && serverChange < toDo->LastChanged())
                                        : direction != sdToQRVL;
                if (goesUp) {
                    up(*toDo, s, s->Client, m, serverChanged ? "CopyToDo1 " : "CopyToDo3 ");
                    s->Out = true;
                    settled[k] = true;
                } else {
                    s->Action = taCopyDown;
                    ctdFetch(*s->Item);
                }
                m->SetChanged(true);
            } else {
                settled[k] = true;
                s->Out = true;
            }
        } else if (direction == sdToQRVL) {
            if (deleteItems)
                deleteLocal(toDo, "DeleteToDo2 ");
            settled[k] = true;
        }
        TCloudWorkerStatus::Progress(k + 1, toDos.size());
        if (Cancelled())
            return;
    }

    if (!Continue(TToDosPhase::LocalChanges))
        return;
    Log(QStringLiteral("Calendar.MultiGetTasks"));
    MultigetCloudItems(*calendar, true, ctdParallel, ctdMultigetBatch, [this] { return Cancelled(); });
    Log(QStringLiteral("Calendar.MultiGetTasks OK"));
    StatusStep();
    if (!Continue(TToDosPhase::Multiget))
        return;

    // The server's side, parents before their children: a child finds its parent's mapping.
    {
        std::unordered_map<QString, TServerToDo *> byFile;
        for (const auto &s : server)
            if (CloudItemHasData(*s->Item))
                byFile[s->Item->GetFileName()] = s.get();
        for (const auto &s : server) {
            int level = 0;
            for (const TCDTask *at = s->Item; level <= int(server.size());) {
                const auto parent = byFile.find(ctdParentFile(*at));
                if (parent == byFile.end() || parent->second->Item == s->Item)
                    break;
                at = parent->second->Item;
                ++level;
            }
            s->Level = level;
        }
        std::stable_sort(server.begin(), server.end(),
                         [](const auto &x, const auto &y) { return x->Level < y->Level; });
    }
    for (size_t j = 0; j < server.size(); ++j) {
        TServerToDo &s = *server[j];
        if (s.Out)
            continue;
        if (s.Action == taNew && CloudItemHasData(*s.Item)) {
            TToDo *match = nullptr;
            for (size_t k = toDos.size(); k-- > 0 && !match;)
                if (!settled[k] && toDos[k]->Tag() == 0 && SameToDo(*s.Item, *toDos[k], maps))
                    match = toDos[k];
            if (!match && direction != sdFromQRVL) {
                TToDo *toDo = local.AddNew();
                if (!down(s, *toDo, "CopyToDo4 "))
                    continue;
                toDo->Store(true);
                addMapping(s, *toDo);
                toDo->SetTag(1);
            } else if (!match) {
                if (deleteItems)
                    flagDelete(s, "DeleteTask3 ");
            } else {
                if (direction == sdFromQRVL ||
                    (direction == sd2Way && s.Item->GetRevision() < match->LastChanged())) {
                    up(*match, &s, s.Client, addMapping(s, *match), "CopyToDo01 ");
                } else {
                    down(s, *match, "CopyToDo02 ");
                    addMapping(s, *match);
                }
                match->SetTag(1);
            }
        } else if (s.Action == taCopyDown && s.Local) {
            down(s, *s.Local, "CopyToDo5 ");
        }
        TCloudWorkerStatus::Progress(j + 1, server.size());
        if (Cancelled())
            return;
    }

    if (!Continue(TToDosPhase::ServerPass))
        return;

    // The new local to-dos go up, parents first.
    StatusStep();
    for (size_t k = 0; k < toDos.size(); ++k) {
        TToDo *toDo = toDos[k];
        if (settled[k] || toDo->Tag() != 0)
            continue;
        TCDCalendar *client = nullptr;
        if (!calendar->MultiCollection())
            client = clients.empty() ? nullptr : clients.front();
        else
            client = calendar->FindCollection(toDo->idList());
        if (client)
            up(*toDo, nullptr, client, nullptr, "CopyToDo6 ");
        else
            Log(QStringLiteral("NoCollection %1").arg(toDo->idItem()));
        TCloudWorkerStatus::Progress(k + 1, toDos.size());
        if (Cancelled())
            return;
    }

    if (!Continue(TToDosPhase::NewLocal))
        return;
    for (const qint64 id : doomed)
        local.DeleteItem(id, true, true);
    local.Store(true);
    if (!Continue(TToDosPhase::LocalStore))
        return;
    categories.Store(true);
    db->CommitTransaction(1);
    Profile().Params().SetValue(QStringLiteral("ToDoLastSync"), FormatiCalDateTime(NowDateTime()));
    SignalKindDone();
    StatusStep();
    if (Cancelled())
        return;
    linksUp = std::make_unique<TWDLinksSyncThread>(FOwner, links, db->DatabaseName(),
                                                   QString::fromLatin1(ToDoLinksFileName), false);
    linksUp->Start();

    Log(QStringLiteral("BatchStoreTasks"));
    const QString failure =
        StoreCloudItems(*calendar, true, ctdParallel, uploads, mappings, [this] { return Cancelled(); });
    if (!failure.isEmpty())
        throw ECloudSyncError(failure);
    Log(QStringLiteral("BatchStoreTasks OK"));
    StatusStep();
    linksDown = std::make_unique<TLinksSyncThread>(FOwner, copied);
    linksDown->Start();
    linksDown.reset();
    linksUp.reset();
    fields.reset();
    StatusStep();
    attachments.reset();
    linksLoad.reset();
    Log(QStringLiteral("SyncToDos OK"));
}
