// The categories and events kind of an Android run: the categories' single pass, the events' two
// passes with the request by ids between them, the change list and the sends.

#include "sync/android/android_sync_events.h"

#include "app/core/datetime.h"
#include "app/core/language.h"
#include "app/core/log_files_history.h"
#include "app/core/progress_status.h"
#include "app/start/settings.h"
#include "db/db_connection.h"
#include "items/core/categories.h"
#include "items/core/item_rows_by_id.h"
#include "items/modules/default_calendars.h"
#include "items/modules/event.h"
#include "items/modules/event_delete.h"
#include "items/modules/event_series.h"
#include "sync/android/android_server_ext.h"
#include "sync/android/android_sync.h"
#include "sync/android/android_sync_attachments.h"

#include <QDate>

namespace {

// Carries the categories and then the events of a run between the phone's records and the
// database. QRVLEventsReceived drives it and ListStage tells it which answer has come: the whole
// list first commits the categories, then opens the events' transaction and runs TasksSync1. If
// that asks for ids, the transaction stays open and FEventRun keeps the state until the answer by
// ids goes on with TasksSync2. TAnSEventRun supplies the callbacks through which the generic merge
// compares, converts, adds and deletes events. Mappings are stored after the send, because new
// records get their phone ids from it.
enum : int {
    txtMergingCalendar = 1032,
    txtConflictsText = 1204,
    txtConflictsCaption = 1208,
};

} // namespace

// Many of the callbacks set here capture this, so a run has to stay at the address where it was
// built. It is handed on by moving the pointer that owns it, never the object.
TAnSEventRun::TAnSEventRun(TDB *DB, TAnSQRVLEventStore &Store, const int &SyncVersion,
                           std::function<const TSyncInfoList *()> Categories, const TAnSRules &ARules)
    : Events(DB, false), Map(DB, stAndroid), Rules(ARules), Merge(Map, Kind, Rules)
{
    // The callbacks keep these addresses, so the store and the version must outlive the run; the
    // version is read when a record is converted, not now.
    TAnSQRVLEventStore *store = &Store;
    const int *version = &SyncVersion;
    // The category list is asked for at each lookup instead of being held. Local stays untouched
    // when there is no mapping, and a found id is narrowed to 32 bits.
    Ids.LocalCategory = [Categories](qint64 Phone, qint32 &Local) {
        qint64 id = 0;
        if (!AnSMappedLocal(Categories(), Phone, id))
            return false;
        Local = qint32(id);
        return true;
    };
    Ids.PhoneCategory = [Categories](qint32 Local, qint64 &Phone) {
        return AnSMappedPhone(Categories(), Local, Phone);
    };
    // Map is still empty here and is loaded by TasksSync1; the lookup sees whatever it holds at
    // the time of the call.
    Ids.LocalEvent = [this](qint64 Phone, qint64 &Local) { return AnSMappedLocal(&Map, Phone, Local); };
    Ids.PhoneEvent = [this](qint64 Local, qint64 &Phone) { return AnSMappedPhone(&Map, Local, Phone); };

    TAnSItemKind<TTask, TAnSQRVLEvent> &kind = Kind;
    kind.Word = QStringLiteral("Tasks");
    kind.PhoneWord = QStringLiteral("QRVLEvents");
    kind.Id = [](const TTask &Event) { return Event.idItem(); };
    kind.LastChanged = [](const TTask &Event) { return Event.LastChanged(); };
    kind.CanExport = [](const TTask &Event) { return Event.CanExport(); };
    // From and To are read at each call. The caller has to set them after construction and before
    // the first pass, or both are still 0.
    kind.InRange = [this](const TTask &Event) {
        return AnSInDateRange(Event.StartTime(), Event.EndTime(), From, To);
    };
    kind.PhoneInRange = [this](const TAnSQRVLEvent &Record) {
        return AnSInDateRange(Record.Starts, Record.Ends, From, To);
    };
    kind.Same = [](const TAnSQRVLEvent &Record, const TTask &Event) { return SameEvent(Record, Event); };
    // A refused record returns before the rule is touched. The rule goes straight to the database,
    // so it relies on the kind's open transaction to be undone when the run stops.
    kind.FromPhone = [this, version, DB](const TAnSQRVLEvent &Record, TTask &Event) {
        if (!EventFromPhone(Record, Event, Ids, *version))
            return false;
        // A series head's rule is stored with its rows now; the list stores the head alone.
        if (Record.Repeating == 1 && Record.idParent == Record.ID && Record.RecType != TAnSQRVLEvent::NoRule)
            Event.RepeatInfo().Store(*DB, true);
        return true;
    };
    // A series head is an event that is its own parent: item 12 with parent 12 gets its rule
    // loaded first, item 13 with parent 12 goes up as it is.
    kind.ToPhone = [this, version, DB](TTask &Event, TAnSQRVLEvent &Record) {
        // A loaded head holds no rule until it is read: the app would get the defaults.
        if (Event.Repeating() == 1 && Event.idParent() == Event.idItem())
            Event.RepeatInfo().Load(*DB);
        EventToPhone(Event, Record, Ids, *version);
    };
    kind.AddLocal = [this] { return Events.AddNew(); };
    kind.AddPhone = [store] { return store->AddEvent(); };
    kind.FindPhone = [store](qint64 Id) { return store->FindQRVLEvent(Id); };
    // The index is looked up only after the deletion; when the event is no longer in the list,
    // there is nothing left to remove.
    kind.DeleteLocal = [this](TTask &Event, bool WholeSeries) {
        DeleteTaskOrSeries(&Event, WholeSeries, true, true);
        if (const int at = Events.IndexOfItem(&Event); at >= 0)
            Events.Delete(at);
    };
    kind.PhoneTexts = [this, version](const TAnSQRVLEvent &Record, QString &Short, QString &Full) {
        // A temporary event of the list shows the phone's version as this program would; it is
        // never stored.
        TTask *shown = Events.AddNew();
        // Not through kind.FromPhone, which would write a series head's rule to the database for
        // an event that is only shown.
        EventFromPhone(Record, *shown, Ids, *version);
        Short = shown->ShortText();
        Full = shown->FullText();
        // Has to happen before the next Events.Store, and after both texts were taken from the
        // event.
        Events.Delete(Events.IndexOfItem(shown));
    };
}

void InstallAndroidEventPasses()
{
    TAndroidKindPass &events = AndroidKindPasses()[itTask];
    events.Start = [](TAndroidSync &Sync) { Sync.Server().RequestAllQRVLEvents(); };
    events.Received = [](TAndroidSync &Sync) { Sync.QRVLEventsReceived(); };
}

// CategoryMap doubles as the sign that the categories' pass has begun in this run: only then are
// the tasks requested directly, otherwise an event request goes out first.
void TAndroidSync::RequestToDoCategories()
{
    if (CategoryMap)
        FServer->RequestAllTasks();
    else
        FServer->RequestQRVLEvents(QStringLiteral("none"), true);
}

// On true the categories are committed but Map is not stored: the caller first sends, then gives
// the pairs in FNewCategories their ids, then stores Map. On false the transaction was rolled
// back.
bool TAndroidSync::CategoriesSync(TSyncInfoList &Map)
{
    TAndroidServerExt &server = *FServer;
    server.Log(QStringLiteral("CategoriesSync"));
    TCategoryList categories(FDB);
    categories.Load({ctCategory});
    server.Log(QStringLiteral("CategoriesCount=%1").arg(categories.Count()));
    Map.Load(server.ClientID, AnSMapCategories);
    server.Log(QStringLiteral("CategSyncInfoCount=%1").arg(Map.Count()));
    std::vector<TCategory *> items;
    for (int i = 0; i < categories.Count(); ++i)
        items.push_back(categories.Get(i));
    std::vector<TAnSQRVLCategory *> phone;
    for (int i = 0; i < QRVLEvents().QRVLCategoryCount(); ++i)
        phone.push_back(QRVLEvents().GetQRVLCategories(i));
    server.Log(QStringLiteral("CategoriesCount=%1").arg(phone.size()));

    // A user who may not edit categories takes none from the phone, and no new one either: its
    // mapping would point at a category that is never stored.
    const bool mayEdit = CanEditCategories();
    const int version = server.SyncVersion;
    TAnSSmallKind<TCategory, TAnSQRVLCategory> kind;
    kind.DeleteWord = QStringLiteral("DeleteCategory ");
    kind.PhoneDeleteWord = QStringLiteral("Category.Delete ");
    kind.Id = [](const TCategory &Category) { return qint64(Category.idCategory()); };
    kind.LastChanged = [](const TCategory &Category) { return Category.LastChanged(); };
    kind.Same = [](const TAnSQRVLCategory &Record, const TCategory &Category) {
        return SameCategory(Record, Category);
    };
    kind.FromPhone = [mayEdit, version](const TAnSQRVLCategory &Record, TCategory &Category) {
        if (mayEdit)
            CategoryFromPhone(Record, Category, version);
    };
    kind.ToPhone = [](TCategory &Category, TAnSQRVLCategory &Record) { CategoryToPhone(Category, Record); };
    kind.AddLocal = [&categories, mayEdit]() -> TCategory * {
        return mayEdit ? categories.AddNew() : nullptr;
    };
    kind.DeleteLocal = [&categories](TCategory &Category) {
        categories.DeleteCategory(Category.idCategory(), true);
    };
    kind.AddPhone = [this] { return QRVLEvents().AddCategory(); };

    FDB->StartTransaction(1);
    // The list outlives this call, as the caller reads it after the send, so it must not carry
    // pairs of an earlier pass.
    FNewCategories.clear();
    if (!AnSSinglePass(Map, items, phone, kind, AnSRunRules(*this), FNewCategories)) {
        FDB->RollbackTransaction(1);
        return false;
    }
    server.Log(QStringLiteral("CategoriesStore"));
    categories.Store(true);
    FDB->CommitTransaction(1);
    server.Log(QStringLiteral("CategoriesSync OK"));
    return true;
}

// Expects FEventRun with its date range set and transaction 1 open. An empty Ask on success means
// that TasksSync2 can follow at once, without another answer.
bool TAndroidSync::TasksSync1(QStringList &Ask)
{
    TAnSEventRun &run = *FEventRun;
    // The profile's calendar; a missing or deleted one is replaced by the default calendar, and
    // every event there counts as new (matched to the phone's by start, end and title).
    TStringList_ &params = FParam->Params();
    // Missing or non-numeric text converts to 0 and so leads to the default calendar, while " 7 "
    // gives 7.
    qint32 calendar = params.Value(QStringLiteral("idCalendar")).trimmed().toInt();
    run.Map.Load(FServer->ClientID, AnSMapEvents);
    if (calendar == 0 || !ItemExistsInDB(*FDB, calendar)) {
        calendar = EnsureDefaultCalendar(*FDB, 1, true);
        params.SetValue(QStringLiteral("idCalendar"), QString::number(calendar));
        // With the pass's transaction: a run that stops keeps the old calendar too.
        FParam->Store(true);
        // Backwards, since each deletion moves the later entries down.
        for (int m = run.Map.Count() - 1; m >= 0; --m)
            run.Map.Delete(m, true);
    }
    run.Events.LoadCalendar(calendar);
    run.Events.SetDefaultidCalendar(calendar);

    // The events that stand for contacts' dates are the contacts'; the rows a series' rule
    // generates the app makes from the rule itself. Series heads go first, so that their
    // occurrences find their phone ids.
    std::vector<TTask *> heads, others;
    for (int i = 0; i < run.Events.Count(); ++i) {
        TTask *event = run.Events.Get(i);
        if (!event || event->idContact() != 0)
            continue;
        // With Repeating 1, item 13 under parent 12 is a generated row and is skipped. Item 12
        // under parent 12 passes as a head; item 14 under parent 12 with another Repeating value,
        // or item 15 with parent 0, goes to the others.
        if (event->idParent() != 0 && event->idParent() != event->idItem() && event->Repeating() == 1)
            continue;
        (event->idParent() == event->idItem() ? heads : others).push_back(event);
    }
    heads.insert(heads.end(), others.begin(), others.end());
    run.Merge.SetLocal(heads);

    std::vector<TAnSQRVLEvent *> phone;
    for (int i = 0; i < QRVLEvents().QRVLEventCount(); ++i)
        phone.push_back(QRVLEvents().GetQRVLEvents(i));
    return run.Merge.Pass1(phone, Ask);
}

// Stores the events inside the open transaction, before the user sees the conflicts, so the caller
// stores again after choices were applied. On false the rollback is the caller's.
bool TAndroidSync::TasksSync2()
{
    TAnSEventRun &run = *FEventRun;
    if (!run.Merge.Pass2(run.Conflicts, run.ConflictRecords))
        return false;
    run.Events.Store(true);
    return true;
}

// Conflicts and ConflictRecords belong together by index and come from TasksSync2, so this must
// run before the caller clears them.
void TAndroidSync::ApplyTaskConflicts()
{
    TAnSEventRun &run = *FEventRun;
    run.Merge.ApplyConflicts(run.Conflicts, run.ConflictRecords);
}

// Several returns leave KindDone uncalled: the run has stopped, or it still waits for the answer
// by ids or for attachment data.
void TAndroidSync::QRVLEventsReceived()
{
    TAndroidServerExt &server = *FServer;
    // A run that stops leaves nothing of the pass under way: the next starts from the last
    // committed state.
    const auto abandon = [this] {
        if (FDB->Connected() && FDB->InTransaction(1))
            FDB->RollbackTransaction(1);
    };
    // The categories have their own transaction, closed before the events' one opens, so an
    // abandoned event pass does not undo them.
    if (ListStage) {
        CategoryMap = std::make_unique<TSyncInfoList>(FDB, stAndroid);
        if (!CategoriesSync(*CategoryMap))
            return;
        server.Log(QStringLiteral("CalendarsStore"));
        QRVLEvents().SendQRVLEvents(true);
        StatusStep();
        if (Stopped())
            return;
        AnSTakeSentIds(FNewCategories);
        CategoryMap->Store(true, false);
    }
    if (ItemTypes.contains(itTask) && !KindsDone.contains(itTask) && !server.CategoriesOnly) {
        if (ListStage) {
            FEventRun = std::make_unique<TAnSEventRun>(
                FDB, QRVLEvents(), server.SyncVersion, [this] { return CategoryMap.get(); },
                AnSRunRules(*this));
            // Must come before TasksSync1, whose merge filters by this range.
            AnSDateRange(FParam->Params(), qrvl::DateToDateTime(QDate::currentDate()), FEventRun->From,
                         FEventRun->To);
            AnSBeginAttachments(*this, itTask);
            AnSFillAttachmentHooks(FEventRun->Kind, *this);
            FDB->StartTransaction(1);
            QStringList ask;
            if (!TasksSync1(ask)) {
                abandon();
                return;
            }
            if (!ask.isEmpty()) {
                // Sends the next answer past the categories and TasksSync1 to TasksSync2. Ids 5
                // and 9 are asked for as "5,9", and the transaction stays open meanwhile.
                ListStage = false;
                server.RequestQRVLEvents(ask.join(QLatin1Char(',')), false);
                return;
            }
        }
        // An answer by ids that finds no run has nothing to continue.
        if (!FEventRun)
            return;
        ListStage = true;
        TAnSEventRun &run = *FEventRun;
        if (!TasksSync2()) {
            abandon();
            return;
        }
        if (!run.Conflicts.empty()) {
            const QString caption =
                LangText(txtConflictsCaption).replace(QLatin1String("%s"), FParam->Name());
            // When the choices are not confirmed, only they are left out: the rest of the pass
            // still goes on to the send and the commit.
            if (FThread->ShowSyncChanges(run.Conflicts, caption, LangText(txtConflictsText))) {
                SetStatusText(LangText(txtMergingCalendar));
                ApplyTaskConflicts();
                run.Events.Store(true);
            }
        }
        if (Stopped()) {
            abandon();
            return;
        }
        run.Conflicts.clear();
        run.ConflictRecords.clear();
        AnSSendKindAttachments(*this, run.Map);
        server.Log(QStringLiteral("AnSCalendarStore"));
        QRVLEvents().SendQRVLEvents(true);
        // An app that left meanwhile closed the database, and with it the transaction.
        if (Stopped()) {
            abandon();
            return;
        }
        // The order matters: ids come with the send, the mappings need them, and the commit makes
        // events and mappings permanent together.
        run.Merge.TakeSentIds();
        run.Map.Store(true, true);
        FDB->CommitTransaction(1);
        // The object keeps its address, so the callbacks' captured pointer still holds. FEventRun
        // is empty from here on, while the shared owner keeps Events alive for the attachments.
        std::shared_ptr<TAnSEventRun> kept(std::move(FEventRun));
        if (AnSRequestKindAttachments(*this, kept->Events, kept, itTask))
            return;
    }
    KindDone(itTask);
}
