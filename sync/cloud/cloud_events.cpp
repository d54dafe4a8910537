#include "sync/cloud/cloud_events.h"

#include "sync/cloud/cloud_attachments.h"
#include "sync/cloud/cloud_calendar.h"
#include "sync/cloud/cloud_event_copy.h"
#include "sync/cloud/cloud_item_store.h"
#include "sync/cloud/cloud_links.h"

#include "app/core/datetime.h"
#include "app/core/language.h"
#include "app/core/progress_status.h"
#include "app/utils/digests.h"
#include "db/db_connection.h"
#include "exchange/importexport/icalendar/ical_lines.h"
#include "items/core/categories.h"
#include "items/core/item_types.h"
#include "items/core/sync_info.h"
#include "items/core/sync_profiles.h"
#include "items/modules/event.h"
#include "items/modules/event_delete.h"
#include "items/modules/event_list.h"
#include "sync/dav/caldav/cd_calendar.h"
#include "sync/dav/caldav/cd_event.h"
#include "sync/dav/caldav/cd_item.h"

#include <QStringList>

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <unordered_map>
#include <vector>

namespace {

constexpr int ceParallel = 4, ceMultigetBatch = 50;
// Change times closer than this count as the same: the server's stamps have whole seconds.
constexpr double ceTolerance = 5.0 / 86400;
constexpr int ceDefaultRange = 9125;
// "Merging calendar...", and the steps of a whole run that the worker's record counts.
constexpr int ceTxtMerging = 1032;
constexpr int ceSteps = 11;

enum TServerAction : quint8 { saNone, saNew, saCopyDown };

// One VEVENT of the run.
struct TServerEvent
{
    qint64 ID = 0;
    quint8 Action = saNone;
    TCDEvent *Item = nullptr;
    TCDCalendar *Client = nullptr;
    TTask *Local = nullptr;
    // Out of the run (settled, deleted or outside the window).
    bool Out = false;
};

int ceRange(const TThreadParam &Profile, const char *Name)
{
    bool ok = false;
    const int days = Profile.Params().Value(QLatin1String(Name)).toInt(&ok);
    return ok ? days : ceDefaultRange;
}

bool ceInWindow(TDateTime Start, TDateTime End, TDateTime From, TDateTime To)
{
    return (End > From || (End == From && Start == From)) && Start < To;
}

// An occurrence row of a series: it travels with its head.
bool ceOccurrence(TTask &Event)
{
    return Event.Repeating() != 0 && Event.idParent() != Event.idItem();
}

void ceFetch(TCDEvent &Item)
{
    if (Item.DataMissing)
        Item.NeedsMultiget = true;
}

// The worker's own progress record, open while it runs: finished however the run leaves.
class TEventsStatus
{
public:
    explicit TEventsStatus(const QString &Title)
    {
        BeginThreadStatus(Title, LangText(ceTxtMerging), ceSteps, true);
    }
    ~TEventsStatus() { CloseStatus(); }
    TEventsStatus(const TEventsStatus &) = delete;
    TEventsStatus &operator=(const TEventsStatus &) = delete;
    // Done of Total within the current step.
    static void Progress(size_t Done, size_t Total)
    {
        SetStatusProgress(int(std::min<size_t>(Done, INT_MAX)), int(std::min<size_t>(Total, INT_MAX)));
    }
};

} // namespace

TTasksSyncThread::TTasksSyncThread(TOwnCloudSyncThread &Owner)
    : TBaseOwnCloudThread(Owner, TCloudKind::Events)
{
}

TTasksSyncThread::~TTasksSyncThread()
{
    StopAndWait();
}

void TTasksSyncThread::ExecuteSync()
{
    Log(QStringLiteral("SyncTasks"));
    const TEventsStatus status(Profile().Name());
    if (Cancelled())
        return;
    auto *calendar = static_cast<TCalendarSyncThread *>(FOwner.Worker(TCloudKind::Calendar));
    if (!calendar)
        return;
    std::unique_ptr<TDB> db = OpenConnection();
    TWDLinkList links(db->DatabaseName());
    QStringList copied;
    // The sub-threads go before the lists they use: each free waits for its thread.
    auto linksLoad =
        std::make_unique<TWDLinksLoadThread>(FOwner, links, QString::fromLatin1(EventLinksFileName), false);
    linksLoad->Start();
    std::unique_ptr<TAttachmentsSyncThread> attachments;
    std::unique_ptr<TWDLinksSyncThread> linksUp;
    std::unique_ptr<TLinksSyncThread> linksDown;
    if (!WaitEvent(calendar->DoneEvent()) || Cancelled())
        return;

    FMappings = std::make_unique<TSyncInfoList>(db.get(), Profile().SyncType());
    TSyncInfoList &mappings = *FMappings;
    mappings.Load(ProfileID(), CloudEventsIDDatabase);
    Log(QStringLiteral("SyncInfoCount=%1").arg(mappings.Count()));
    if (!calendar->EventsNeedSync()) {
        SignalKindDone();
        WaitEvent(linksLoad->DoneEvent());
        Log(QStringLiteral("SyncTasks OK"));
        return;
    }
    StatusStep();
    if (Cancelled())
        return;
    const TAttachmentFiles files = AttachmentFilesOfKind(itTask);
    attachments = std::make_unique<TAttachmentsSyncThread>(
        FOwner, itTask, mappings, files.IndexFileName, files.FolderName, FOwner.KindDone(TCloudKind::Events));
    StatusStep();
    if (!WaitEvent(linksLoad->DoneEvent()) || Cancelled())
        return;

    const TSyncDirection direction = Profile().Direction();
    const bool deleteItems = Profile().DeleteItems();
    const TDateTime today = std::floor(NowDateTime());
    const TDateTime from = today - ceRange(Profile(), "DateRangeFrom");
    const TDateTime to = today + ceRange(Profile(), "DateRangeTo");
    const std::vector<TCDCalendar *> clients = calendar->Collections();

    std::vector<std::unique_ptr<TServerEvent>> server;
    std::unordered_map<qint64, TServerEvent *> byID;
    auto addServer = [&](TCDEvent *item, TCDCalendar *client, qint64 id) {
        server.push_back(std::make_unique<TServerEvent>());
        TServerEvent *s = server.back().get();
        s->ID = id;
        s->Item = item;
        s->Client = client;
        byID[id] = s;
        return s;
    };
    auto flagDelete = [&](TServerEvent &s, const char *line) {
        const QString file = s.Item->GetFileName();
        Log(QLatin1String(line) + file);
        links.DeleteItemLinks(file);
        s.Item->Delete(true);
        s.Out = true;
    };

    // The server items the calendar worker found in the changed collections.
    for (TCDCalendar *client : clients) {
        Log(QStringLiteral("EventCount=%1").arg(client->GetEventCount()));
        for (int i = 0; i < client->GetEventCount(); ++i) {
            TCDEvent *item = client->GetEvent(i);
            const qint64 id = TextHashID(item->GetFileName());
            const int m = mappings.IndexOfSyncInfo(id, false);
            // A listed item with data outside the window is left alone; a known one without data
            // is judged by its local event below.
            if (!item->DataMissing && !ceInWindow(item->StartValue, item->EndValue, from, to)) {
                if (m >= 0)
                    mappings.Get(m)->PRecord = nullptr;
                continue;
            }
            if (m >= 0) {
                mappings.Get(m)->PRecord = addServer(item, client, id);
            } else if (direction == sdFromQRVL) {
                if (deleteItems)
                    flagDelete(*addServer(item, client, id), "DeleteEvent1 ");
            } else {
                addServer(item, client, id)->Action = saNew;
                ceFetch(*item);
            }
            if (Cancelled())
                return;
        }
    }
    if (!Continue(TEventsPhase::ServerItems))
        return;
    if (!WaitKindEnd(TCloudKind::Contacts))
        return;

    // The local events of the window; those made from contact dates never travel.
    db->StartTransaction(1);
    TTaskList local(db.get(), false);
    local.SetDefaultidAccount(calendar->AccountID());
    local.LoadAccount(calendar->AccountID(), from, to);
    std::vector<TTask *> events;
    std::unordered_map<qint64, TTask *> localByID;
    for (int i = 0; i < local.Count(); ++i)
        if (local.Get(i)->idContact() == 0) {
            events.push_back(local.Get(i));
            localByID[local.Get(i)->idItem()] = local.Get(i);
        }
    Log(QStringLiteral("TasksCount=%1").arg(events.size()));
    StatusStep();
    if (!Continue(TEventsPhase::LocalEvents))
        return;
    std::vector<bool> settled(events.size(), false);
    std::unordered_map<TTask *, size_t> indexOf;
    for (size_t i = 0; i < events.size(); ++i) {
        events[i]->SetTag(0);
        indexOf[events[i]] = i;
    }
    auto leave = [&](TTask *event) { settled[indexOf[event]] = true; };
    auto stillExists = [&](qint64 id) {
        return db->ReadFieldAsInteger(
                   QStringLiteral("select count(*) from TaskEditView where Status=0 and idTask=:P0"), id) > 0;
    };

    // The mappings, last first.
    for (int i = mappings.Count() - 1; i >= 0; --i) {
        TSyncInfo *m = mappings.Get(i);
        auto *s = static_cast<TServerEvent *>(m->PRecord);
        auto found = localByID.find(m->idLocalRecord());
        TTask *l = found == localByID.end() ? nullptr : found->second;
        // An event outside the window looks deleted from here: it sits this run out on both
        // sides, its mapping kept.
        if (!l && stillExists(m->idLocalRecord())) {
            if (s)
                s->Out = true;
            m->PRecord = nullptr;
            continue;
        }
        if (!s && calendar->CalendarUnchanged(m->Hash())) {
            TCDCalendar *client = calendar->FindCollection(m->Hash());
            if (!calendar->MultiCollection() && !clients.empty())
                client = clients.front();
            if (client) {
                TCDEvent *placeholder = client->AddEvent();
                placeholder->SetHref(CloudPlaceholderHref(*client, m->IDStr()));
                placeholder->ExistsOnServer = true;
                placeholder->DataMissing = true;
                s = addServer(placeholder, client, m->idRecord());
                m->PRecord = s;
            }
        }
        if (s && !l) {
            if (direction == sdToQRVL) {
                mappings.Delete(i, true);
                s->Action = saNew;
                ceFetch(*s->Item);
            } else if (deleteItems) {
                flagDelete(*s, "DeleteEvent2 ");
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
        } else if (direction != sdFromQRVL) {
            if (deleteItems) {
                Log(QStringLiteral("DeleteTask1 %1").arg(l->idItem()));
                DeleteTaskOrSeries(l, true, true, true);
            }
            leave(l);
            mappings.Delete(i, true);
        } else {
            mappings.Delete(i, true);
        }
        TEventsStatus::Progress(size_t(mappings.Count() - i), size_t(mappings.Count()));
        if (Cancelled())
            return;
    }
    Log(QStringLiteral("SyncInfoCount=%1").arg(mappings.Count()));
    StatusStep();
    if (!Continue(TEventsPhase::Mappings))
        return;

    TCategoryList *categories = nullptr;
    std::unique_ptr<TCategoryList> ownCategories;
    bool categoriesAsked = false;
    TSyncInfoList *categoryMappings = nullptr;
    TCloudEventContext context;
    context.DB = db.get();
    context.InTransaction = true;
    context.CalendarMappings = calendar->CalendarMappings();
    context.CategoryMappings = [&]() -> const TSyncInfoList * {
        if (!categoriesAsked) {
            categoriesAsked = true;
            WaitCategoryMappings(categoryMappings);
        }
        return categoryMappings;
    };
    context.Categories = [&]() {
        if (!categories) {
            ownCategories = std::make_unique<TCategoryList>(db.get());
            ownCategories->Load({ctCategory});
            categories = ownCategories.get();
        }
        return categories;
    };
    context.Today = today;
    if (calendar->MultiCollection())
        context.FindCollection = [calendar](qint32 id) { return calendar->FindCollection(id); };
    context.LinksToNumbers = [&links](const QString &file, const QString &html) {
        return links.ItemLinksToLinkNumbers(file, html);
    };
    context.NumbersToLinks = [&links](const QString &file, const QString &html) {
        return links.LinkNumbersToItemLinks(file, html);
    };
    context.CopiedIDs = &copied;
    // The uploads of this run and their mappings: only those the server takes are stored.
    TCloudUploads uploads;
    auto up = [&](TTask &event, TServerEvent *s, TCDCalendar *client, TSyncInfo *m, const char *line) {
        TCDEvent *item = s ? s->Item : client->AddEvent();
        context.CollectionID = CollectionID((s ? s->Client : client)->URL());
        const bool written = CopyTaskToCDEvent(event, item, context);
        const QString file = item->GetFileName();
        Log(QLatin1String(line) + QString::number(event.idItem()) + QStringLiteral("  ") + file);
        if (!written)
            return;
        item->DataMissing = false;
        CopyNonTextLinksToList(event, file, links);
        if (!m)
            m = mappings.Get(
                mappings.Add(TextHashID(file), event.idItem(), event.idCalendar(), file, QString()));
        else {
            m->SetidRecord(TextHashID(file));
            m->SetIDStr(file);
            m->SetChanged(true);
        }
        uploads.emplace_back(m, item);
    };
    auto down = [&](TServerEvent &s, TTask &event, const char *line) {
        context.CollectionID = CollectionID(s.Client->URL());
        Log(QLatin1String(line) + s.Item->GetFileName() + QStringLiteral("  ") +
            QString::number(event.idItem()));
        return CopyCDEventToTask(*s.Item, event, context);
    };

    // The local changes.
    for (size_t k = events.size(); k-- > 0;) {
        TTask *event = events[k];
        if (settled[k] || ceOccurrence(*event))
            continue;
        auto *m = reinterpret_cast<TSyncInfo *>(event->Tag());
        if (m) {
            auto *s = static_cast<TServerEvent *>(m->PRecord);
            const TDateTime serverChange = EventChangeTime(*s->Item);
            const bool serverChanged = serverChange - m->LastChanged() > ceTolerance;
            if (serverChanged || event->LastChanged() > m->LastChanged()) {
                // A change on the server wins unless the local one is later; a change here alone
                // goes up, unless the profile only takes from the server.
                const bool goesUp = serverChanged
                                        ? direction == sdFromQRVL ||
                                              (direction == sd2Way && serverChange < event->LastChanged())
                                        : direction != sdToQRVL;
                if (goesUp) {
                    up(*event, s, s->Client, m, serverChanged ? "CopyTask1 " : "CopyTask3 ");
                    s->Out = true;
                    settled[k] = true;
                } else {
                    s->Action = saCopyDown;
                    ceFetch(*s->Item);
                }
                m->SetChanged(true);
            } else {
                settled[k] = true;
                s->Out = true;
            }
        } else if (direction == sdToQRVL) {
            if (deleteItems) {
                Log(QStringLiteral("DeleteTask2 %1").arg(event->idItem()));
                DeleteTaskOrSeries(event, true, true, true);
            }
            settled[k] = true;
        }
        TEventsStatus::Progress(events.size() - k, events.size());
        if (Cancelled())
            return;
    }

    if (!Continue(TEventsPhase::LocalChanges))
        return;
    Log(QStringLiteral("Calendar.MultiGetEvents"));
    MultigetCloudItems(*calendar, false, ceParallel, ceMultigetBatch, [this] { return Cancelled(); });
    Log(QStringLiteral("Calendar.MultiGetEvents OK"));
    StatusStep();
    if (!Continue(TEventsPhase::Multiget))
        return;

    // The server's side: new items and changes that come down.
    for (size_t j = 0; j < server.size(); ++j) {
        TServerEvent &s = *server[j];
        if (s.Out)
            continue;
        if (s.Action == saNew && CloudItemHasData(*s.Item) &&
            ceInWindow(s.Item->StartValue, s.Item->EndValue, from, to)) {
            context.CollectionID = CollectionID(s.Client->URL());
            TTask *match = nullptr;
            for (size_t k = events.size(); k-- > 0 && !match;)
                if (!settled[k] && events[k]->Tag() == 0 && !ceOccurrence(*events[k]) &&
                    SameEvent(*s.Item, *events[k], context))
                    match = events[k];
            const QString file = s.Item->GetFileName();
            if (!match && direction != sdFromQRVL) {
                TTask *event = local.AddNew();
                if (!down(s, *event, "CopyTask4 "))
                    continue;
                // A copy of a series stored its head already; a single event gets its id below.
                if (!event->IsStored())
                    event->Store(true);
                mappings.Add(s.ID, event->idItem(), event->idCalendar(), file, QString());
                event->SetTag(1);
            } else if (!match) {
                if (deleteItems)
                    flagDelete(s, "DeleteEvent3 ");
            } else {
                if (direction == sdFromQRVL ||
                    (direction == sd2Way && EventChangeTime(*s.Item) < match->LastChanged())) {
                    TSyncInfo *m = mappings.Get(
                        mappings.Add(s.ID, match->idItem(), match->idCalendar(), file, QString()));
                    up(*match, &s, s.Client, m, "CopyTask01 ");
                } else {
                    down(s, *match, "CopyTask02 ");
                    mappings.Add(s.ID, match->idItem(), match->idCalendar(), file, QString());
                }
                match->SetTag(1);
            }
        } else if (s.Action == saCopyDown && s.Local) {
            down(s, *s.Local, "CopyTask5 ");
        }
        TEventsStatus::Progress(j + 1, server.size());
        if (Cancelled())
            return;
    }

    if (!Continue(TEventsPhase::ServerPass))
        return;

    // The new local events go up.
    StatusStep();
    for (size_t k = 0; k < events.size(); ++k) {
        TTask *event = events[k];
        if (settled[k] || event->Tag() != 0 || ceOccurrence(*event))
            continue;
        TCDCalendar *client = clients.size() == 1 ? clients.front() : nullptr;
        if (!client && !clients.empty()) {
            client = calendar->FindCollection(event->idCalendar());
            if (!client)
                client = clients.back();
        }
        if (client)
            up(*event, nullptr, client, nullptr, "CopyTask6 ");
        TEventsStatus::Progress(k + 1, events.size());
        if (Cancelled())
            return;
    }

    if (!Continue(TEventsPhase::NewLocal))
        return;
    local.Store(true);
    if (!Continue(TEventsPhase::LocalStore))
        return;
    if (ownCategories)
        ownCategories->Store(true);
    db->CommitTransaction(1);
    Profile().Params().SetValue(QStringLiteral("TaskLastSync"), FormatiCalDateTime(NowDateTime()));
    SignalKindDone();
    StatusStep();
    if (Cancelled())
        return;
    linksUp = std::make_unique<TWDLinksSyncThread>(FOwner, links, db->DatabaseName(),
                                                   QString::fromLatin1(EventLinksFileName), false);
    linksUp->Start();

    Log(QStringLiteral("BatchStoreEvents"));
    mappings.OnStatusStep = [] { StatusStep(); };
    mappings.OnProgress = [](int done, int total) { SetStatusProgress(done, total); };
    const QString failure =
        StoreCloudItems(*calendar, false, ceParallel, uploads, mappings, [this] { return Cancelled(); });
    if (!failure.isEmpty())
        throw ECloudSyncError(failure);
    Log(QStringLiteral("BatchStoreEvents OK"));
    StatusStep();
    linksDown = std::make_unique<TLinksSyncThread>(FOwner, copied);
    linksDown->Start();
    linksDown.reset();
    linksUp.reset();
    Log(QStringLiteral("SyncTasks OK"));
}
