// The import runs: a whole document into a calendar or to-do list (dialog and feeds) and an opened
// stream. The Part-style backward scans over the sync records and the existing items are replaced by
// hash indexes that give the same "last match", so a re-import of a big feed stays linear.

#include "exchange/importexport/icalendar/ical_import.h"

#include "exchange/importexport/icalendar/ical_objects.h"

#include "items/modules/calendar_list.h"
#include "items/modules/calendars.h"
#include "items/modules/default_calendars.h"
#include "items/modules/event.h"
#include "items/modules/event_delete.h"
#include "items/modules/event_list.h"
#include "items/modules/item_containers.h"
#include "items/modules/participants.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"

#include "items/core/categories.h"
#include "items/core/item_snapshots.h"
#include "items/core/sync_info.h"
#include "items/core/sync_profiles.h"

#include "app/core/language.h"
#include "app/core/progress_status.h"
#include "app/utils/date_texts.h"
#include "app/utils/digests.h"

#include "db/db_connection.h"

#include <QBuffer>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <memory>
#include <vector>

using namespace iCalObj;

namespace {

// Records with idDatabase 1 can belong to events or to to-dos, since invitations file their to-dos
// there too. A record is therefore stale only when its local id is in neither view; testing the
// events alone would delete the records of invited to-dos.
const QString StaleBothKinds = QStringLiteral(
    "delete from SyncInfoView where SyncType=%1 and idDevice=1 and idDatabase=1 and idLocalRecord not "
    "in(select idTask from TaskEditView)  and idLocalRecord not in(select idToDo from ToDoEditView)");

// The sync records of one run, indexed by remote and by local id (the last record wins, as a
// backward scan would find it).
class RecordIndex
{
public:
    RecordIndex(TDB &DB, TSyncType Kind, qint32 Device, qint32 Database) : m_list(&DB, Kind)
    {
        // Loaded front to back, so of two records with the same id the later one overwrites the
        // earlier in the index.
        m_list.Load(Device, Database);
        for (int i = 0; i < m_list.Count(); ++i)
            index(m_list.Get(i));
    }

    TSyncInfoList &list() { return m_list; }
    TSyncInfo *byRemote(qint64 Remote) const { return m_remote.value(Remote); }
    TSyncInfo *byLocal(qint64 Local) const { return m_local.value(Local); }

    // ItemStamp is the stamp the run just gave the local item: the record is never stamped earlier.
    void add(qint64 Remote, qint64 Local, const QString &IDText, TDateTime ItemStamp)
    {
        TSyncInfo *record = m_list.Get(m_list.Add(Remote, Local, IDText, QString()));
        // keptSinceLastRun takes an item stamped later than its record for a local edit. Were the
        // record stamped earlier than the item, the run's own write would look like such an edit
        // next time.
        record->SetStampNotBefore(ItemStamp);
        index(record);
    }
    // Marks the record as written again, or points it at the component that now owns the item.
    void touch(TSyncInfo *Record, qint64 Remote, const QString &IDText, TDateTime ItemStamp)
    {
        Record->SetStampNotBefore(ItemStamp);
        // The ids differ when the item was found by start, end and title instead of by its record.
        // The old remote id leaves the index, so a later component with that UID does not reach
        // this item. The local id stays the same, so m_local needs no change.
        if (Record->idRecord() != Remote) {
            m_remote.remove(Record->idRecord());
            Record->SetidRecord(Remote);
            Record->SetIDStr(IDText);
            m_remote.insert(Remote, Record);
        }
        Record->SetChanged(true);
    }
    // The row goes at once (inside the run's transaction); the entry stays in the list unindexed.
    void drop(TSyncInfo *Record)
    {
        // Another record with the same id may have taken this slot, so an entry goes only when it
        // points at this very record.
        if (m_remote.value(Record->idRecord()) == Record)
            m_remote.remove(Record->idRecord());
        if (m_local.value(Record->idLocalRecord()) == Record)
            m_local.remove(Record->idLocalRecord());
        // A record added in this run has no row yet, because the list is stored at the end of the
        // run.
        if (Record->IsNew())
            return;
        TDB &db = *m_list.DB();
        db.ExecWriteSQL(1,
                        QStringLiteral("delete from SyncInfoView where SyncType=%1 and idDevice=%2 and "
                                       "idDatabase=%3 and idLocalRecord=:P0")
                            .arg(int(m_list.SyncType()))
                            .arg(m_list.idDevice())
                            .arg(m_list.idDatabase()),
                        Record->idLocalRecord(), true);
        // Leaves the list's final Store no change to write for this record, whose row has just
        // been deleted.
        Record->SetChanged(false);
    }

private:
    void index(TSyncInfo *Record)
    {
        // Remote id 0 stands for no usable identity. Indexing it would tie unrelated components to
        // one item; the runs also skip the lookup and the record for it.
        if (Record->idRecord() != 0)
            m_remote.insert(Record->idRecord(), Record);
        m_local.insert(Record->idLocalRecord(), Record);
    }

    TSyncInfoList m_list;
    // Both hashes hold plain pointers to entries that m_list owns, which is why drop leaves a
    // dropped entry in the list.
    QHash<qint64, TSyncInfo *> m_remote;
    QHash<qint64, TSyncInfo *> m_local;
};

QString matchKey(TDateTime Start, TDateTime End, const QString &Title)
{
    // 17 significant digits keep every double distinct, so only exactly equal times match. An
    // event from 45000.5 to 45000.75 titled Lunch gives "45000.5|45000.75|Lunch". The title comes
    // last, so a bar inside it cannot be confused with the separators.
    return QString::number(Start, 'g', 17) + u'|' + QString::number(End, 'g', 17) + u'|' + Title;
}

// The existing items still open to matching, by id and by (start, end, title).
template <class Item> class WorkingIndex
{
public:
    template <class List, class KeyOf> void fill(List &Items, KeyOf keyOf)
    {
        for (int i = 0; i < Items.Count(); ++i) {
            Item *item = Items.Get(i);
            m_id.insert(item->idItem(), item);
            const QString key = keyOf(*item);
            m_key[key].append(item);
            // The key is remembered because the item has usually been overwritten with the
            // component's times and title by the time it is dropped. A key worked out then would
            // miss the list the item was filed under.
            m_keyOf.insert(item, key);
        }
    }
    Item *find(qint64 ID) const { return m_id.value(ID); }
    Item *lastMatch(const QString &Key) const
    {
        const auto it = m_key.constFind(Key);
        // drop can leave an empty list behind under a key, so finding the key does not yet mean
        // there is an item.
        return it == m_key.cend() || it->isEmpty() ? nullptr : it->last();
    }
    // Takes an item out of matching once a component has claimed it or it is about to be deleted.
    // Two components with equal times and title thus claim two different items. An item made
    // during the run was not indexed and passes through without effect.
    void drop(Item *Dropped)
    {
        m_id.remove(Dropped->idItem());
        const auto key = m_keyOf.constFind(Dropped);
        if (key == m_keyOf.cend())
            return;
        // key points into m_keyOf, so it has to be used here before the erase below ends its life.
        m_key[*key].removeOne(Dropped);
        m_keyOf.erase(key);
    }

private:
    QHash<qint64, Item *> m_id;
    QHash<QString, QList<Item *>> m_key;
    QHash<Item *, QString> m_keyOf;
};

// An empty, cut or non-iCalendar body loads as an empty document: only a real one may make a feed
// delete what it no longer lists.
bool documentWasRead(const iCalObj::TCalendar &Calendar)
{
    for (const QString &line : Calendar.Strings())
        if (line.trimmed().compare(QLatin1String("BEGIN:VCALENDAR"), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

qint64 eventRemoteID(const TCalendarEvent &Component)
{
    // The recurrence id keeps a changed occurrence apart from its series: with recurrence id R and
    // UID U the hashed text is "RU", for the series just "U". The delete pass and the import walk
    // must use this same hash, or listed events would count as gone.
    return TextHashID(Component.RecurrenceID() + Component.UID());
}

QString eventIDText(const TCalendarEvent &Component)
{
    // The readable text stored beside the hash. It has a colon that the hashed text lacks, so
    // hashing this text does not give the remote id.
    return Component.RecurrenceID() + u':' + Component.UID();
}

bool isInvitation(const iCalObj::TCalendar &Calendar)
{
    return Calendar.AsRequest || Calendar.AsAccept || Calendar.AsCancel;
}

bool feedRemovesAlerts(const TThreadParam *Feed)
{
    if (!Feed)
        return false;
    const QString value = Feed->Params().Value(QStringLiteral("RemoveAlerts")).trimmed();
    // A missing or blank setting means the alerts are removed. Only "0" and "false", in any case,
    // keep them; a value such as "no" still removes them.
    return value.isEmpty() ||
           !(value == QLatin1String("0") || value.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0);
}

qint32 feedParam(const TThreadParam *Feed, const char *Name)
{
    // A missing or non-numeric setting gives 0, which the runs read as "no calendar or list made
    // yet".
    return Feed ? Feed->Params().Value(QLatin1String(Name)).toInt() : 0;
}

// A feed's own calendar or to-do list is made with the first component it brings, and the feed
// remembers it under Name.
template <typename Make>
void ensureFeedContainer(TThreadParam *Feed, qint32 &Target, const char *Name, Make make)
{
    if (!Feed || Target != 0)
        return;
    // Target is the caller's variable, so it is no longer 0 for the next component and make runs
    // once. Storing the number lets the next run of the feed load the same container through
    // feedParam.
    Target = make();
    Feed->Params().SetValue(QLatin1String(Name), QString::number(Target));
    Feed->Store(true);
}

// Whether a component already imported may be passed over: its copy in the document is no newer
// than what the last run took, or the item was edited here since (a local edit wins until the
// document changes again). Without a LAST-MODIFIED every run takes the component again.
bool keptSinceLastRun(TDateTime Modified, const TSyncInfo &Record, TDateTime ItemChanged)
{
    // With a record stamped 12, a component modified at 10 is kept. One modified at 15 is taken if
    // the item was last changed at 14, but kept if it was changed at 16, because that edit is
    // newer than the document.
    if (Modified != 0)
        return Record.LastChanged() >= Modified || ItemChanged > Modified;
    // The record is stamped no earlier than the item at import, so a later item stamp means an
    // edit since then. With the record at 12, an item at 12 is taken again and one at 14 is kept.
    return ItemChanged > Record.LastChanged();
}

// A series changes with any of its changed occurrences: the newest stamp among them counts.
TDateTime seriesModified(const TCalendarEvent &Component)
{
    TDateTime modified = Component.LastModified();
    // For a component without a rule this list is empty and its own stamp counts. A series stamped
    // 10 with a changed occurrence stamped 14 gives 14, so a record stamped 12 does not hide the
    // change.
    for (const TCalendarEvent *changed : SeriesOverrides(Component))
        modified = std::max(modified, changed->LastModified());
    return modified;
}

// The events an opened stream brings: a series counts once, its changed occurrences with it.
std::vector<TCalendarEvent *> importedEvents(iCalObj::TCalendar &Document)
{
    // The pointers belong to Document, which must outlive the returned list.
    std::vector<TCalendarEvent *> events;
    for (const auto &event : Document.Events())
        if (!OverridesSeriesInDocument(*event))
            events.push_back(event.get());
    return events;
}

// printf-style placeholders of a language text filled in order.
QString formatText(const QString &Format, const QStringList &Args)
{
    static const QRegularExpression placeholder(QStringLiteral("%[sd]"));
    QString text = Format;
    qsizetype from = 0;
    for (const QString &arg : Args) {
        const QRegularExpressionMatch match = placeholder.match(text, from);
        if (!match.hasMatch())
            break;
        text.replace(match.capturedStart(), match.capturedLength(), arg);
        // The search goes on behind the inserted text, so a "%d" inside an argument is not filled
        // by the next one. "%d events, %d to-dos" with 3 and 2 becomes "3 events, 2 to-dos".
        // Surplus arguments are ignored and surplus placeholders stay as they are.
        from = match.capturedStart() + arg.size();
    }
    return text;
}

// A cancel of the progress window or of a question: nothing of the run stays.
int cancelRun(TDB &DB)
{
    DB.RollbackTransaction(1);
    return -1;
}

// The run's transaction, rolled back when an exception leaves the run.
class RunTransaction
{
public:
    explicit RunTransaction(TDB &DB) : m_db(DB) { DB.StartTransaction(1); }
    ~RunTransaction()
    {
        // After a commit or cancelRun no transaction is open and nothing happens here. Any other
        // way out of the scope, an early return included, undoes the writes.
        if (m_db.InTransaction(1))
            m_db.RollbackTransaction(1);
    }

private:
    TDB &m_db;
};

} // namespace

// Runs in a fixed order: clear stale records, load and index the existing events, open the
// transaction, delete what a feed no longer lists, then walk the components. Each one is matched
// first by its UID record, then by start, end and title, and otherwise becomes a new event.
int ImportiCalEvents(TDB &DB, iCalObj::TCalendar &Calendar, TDateTime FromDate, TDateTime ToDate,
                     TThreadParam *Feed, QStringList *URLList, qint32 idCalendar)
{
    SetStatusText(LangText(txtImportingEvents));
    // Each feed keeps its records under its own device number, so clearing or matching one feed
    // does not touch another. Imports without a feed share device 1.
    const qint32 device = Feed ? Feed->idThreadParam() : 1;
    if (Feed)
        DB.ExecWriteSQL(
            1,
            QStringLiteral("delete from SyncInfoView where SyncType=%1 and idDevice=%2 and "
                           "idDatabase=1 and idLocalRecord not in(select idTask from TaskEditView)")
                .arg(int(stiCalFeed))
                .arg(device),
            false);
    else
        DB.ExecWriteSQL(
            1, StaleBothKinds.arg(int(stImpiCal)).replace(QStringLiteral("  and"), QStringLiteral(" and")),
            false);

    // A feed that has no calendar yet gives 0 here. Its event list then stays empty, the delete
    // pass finds nothing and the components become new events.
    qint32 target = Feed ? feedParam(Feed, "idCalendar") : idCalendar;
    TTaskList events(&DB, false);
    if (target != 0)
        events.LoadCalendar(target);
    else if (!Feed)
        events.LoadAccount(1, 0, 0);
    std::unique_ptr<TTaskList> busy;
    if (target != 0) {
        busy = std::make_unique<TTaskList>(&DB, false);
        busy->LoadExclusive(target);
    }
    RecordIndex records(DB, Feed ? stiCalFeed : stImpiCal, device, 1);
    TCategoryList categories(&DB);
    categories.Load();
    WorkingIndex<TTask> working;
    working.fill(events, [](TTask &e) { return matchKey(e.StartTime(), e.EndTime(), e.Title()); });

    // Opened before the first deletion and held to the end of the function, so deletions, items,
    // records and a newly made calendar are committed or undone together.
    RunTransaction transaction(DB);
    if (Feed && documentWasRead(Calendar)) {
        QSet<qint64> listed;
        for (const auto &component : Calendar.Events())
            listed.insert(eventRemoteID(*component));
        // Counts down because deleting a series can take several entries out of the list at once.
        // If the list shrinks from 5 to 2 at index 4, indexes 3 and 2 are passed over by the
        // bounds check below.
        for (int i = events.Count() - 1; i >= 0; --i) {
            if (StatusCancelled())
                return cancelRun(DB);
            if (i >= events.Count())
                continue;
            TTask *event = events.Get(i);
            // Members of a series are not judged on their own; they go or stay with the head,
            // whose parent id is its own id.
            if (event->idParent() != 0 && event->idParent() != event->idItem())
                continue;
            TSyncInfo *record = records.byLocal(event->idItem());
            // Only an event whose record is still listed stays. One without any record is deleted
            // as well, so the feed's calendar mirrors the document.
            if (record && listed.contains(record->idRecord()))
                continue;
            if (record)
                records.drop(record);
            // The index must let go of the event and all members of its series before the
            // deletion, or a later match could return an item that is gone. The series id is read
            // here, while the event still exists.
            const qint64 series = event->idParent();
            for (int j = 0; j < events.Count(); ++j)
                if (events.Get(j) == event || (series != 0 && events.Get(j)->idParent() == series))
                    working.drop(events.Get(j));
            DeleteTaskByMode(event, tdmWholeSeries, false, true);
        }
    }
    const bool noReminders = feedRemovesAlerts(Feed);
    // Lives across the whole walk: ApplyICalEvent gets it by reference, so a Skip all or Import
    // all given for one event holds for those after it.
    int answer = bcaNoConflict;
    int count = 0;
    const int total = int(Calendar.Events().size());
    for (int i = 0; i < total; ++i) {
        TCalendarEvent &component = *Calendar.Events()[size_t(i)];
        SetStatusProgress(i + 1, total);
        if (StatusCancelled())
            return cancelRun(DB);
        // A changed occurrence of a series in the document is written with its series.
        if (OverridesSeriesInDocument(component))
            continue;
        // Events with a rule pass, since later occurrences may fall in the range even if the first
        // does not. ToDate is a whole day that counts in full: with ToDate 45000 a start at
        // 45000.9 is taken and one at 45001 is not.
        if (component.RepeatRule().isEmpty() && ((FromDate != 0 && component.EndTime() < FromDate) ||
                                                 (ToDate != 0 && component.StartTime() >= ToDate + 1)))
            continue;
        const qint64 remote = eventRemoteID(component);
        TSyncInfo *record = remote != 0 ? records.byRemote(remote) : nullptr;
        TTask *event = nullptr;
        if (record) {
            event = working.find(record->idLocalRecord());
            // The record's item is not open to matching, for example because it lies outside the
            // loaded calendar or an earlier component has claimed it. The record is given up and
            // the component is handled like one seen for the first time.
            if (!event) {
                records.drop(record);
                record = nullptr;
            }
        }
        bool made = false;
        if (!record) {
            event =
                working.lastMatch(matchKey(component.StartTime(), component.EndTime(), component.Summary()));
            // The matched event may already have a record under another remote id. touch then
            // moves that record to this component instead of adding a second one for the same
            // event.
            if (event)
                record = records.byLocal(event->idItem());
            else {
                event = events.AddNew();
                made = true;
            }
        } else if (keptSinceLastRun(seriesModified(component), *record, event->LastChanged())) {
            continue;
        }
        // Placed after the filters, so a feed whose components are all passed over makes no
        // calendar.
        ensureFeedContainer(Feed, target, "idCalendar", [&] {
            TCalendarList calendars(&DB);
            ::TCalendar *calendar = calendars.AddNew();
            calendar->SetName(Feed->Name());
            calendar->SetColor(feedParam(Feed, "Color"));
            calendar->SetCalendarType(ctSubscription);
            calendar->Store(true);
            return calendar->idCalendar();
        });
        if (target != 0)
            event->SetidCalendar(target);
        // A feed does not add categories, which fits the end of the run, where the category list
        // is stored only without a feed.
        if (ApplyICalEvent(component, *event, DB, categories, busy.get(), answer, FromDate, ToDate,
                           noReminders, URLList, !Feed)) {
            ++count;
            // Stored before its record is written, because the record takes over the event's id
            // and its new change stamp.
            event->Store(true);
            if (remote != 0) {
                if (record)
                    records.touch(record, remote, eventIDText(component), event->LastChanged());
                else
                    records.add(remote, event->idItem(), eventIDText(component), event->LastChanged());
            }
            working.drop(event);
        } else if (answer == bcaCancel) {
            return cancelRun(DB);
        } else if (made) {
            // A new event that was skipped leaves the list again. A skipped existing event is
            // simply not stored.
            events.Delete(events.IndexOfItem(event));
        }
    }
    if (!Feed)
        categories.Store(true);
    // Written in the same transaction as the events, so a record cannot outlive a rolled-back
    // event. Dropped records need no Store, since their rows were deleted at once.
    if (count > 0)
        records.list().Store(false, true);
    DB.CommitTransaction(1);
    return count;
}

int ImportiCalToDos(TDB &DB, iCalObj::TCalendar &Calendar, TDateTime FromDate, TDateTime ToDate,
                    TThreadParam *Feed, QStringList *URLList, qint32 idList)
{
    SetStatusText(LangText(txtImportingToDos));
    const qint32 device = Feed ? Feed->idThreadParam() : 1;
    const bool invitation = !Feed && isInvitation(Calendar);
    // To-dos of an invitation share record space 1 with the events, where ImportIcsStream also
    // looks up a single opened to-do. Those of other imports and of feeds use 2.
    const qint32 database = invitation ? 1 : 2;
    if (Feed)
        DB.ExecWriteSQL(
            1,
            QStringLiteral("delete from SyncInfoView where SyncType=%1 and idDevice=%2 and "
                           "idDatabase=2 and idLocalRecord not in(select idToDo from ToDoEditView)")
                .arg(int(stiCalFeed))
                .arg(device),
            false);
    else if (invitation)
        DB.ExecWriteSQL(1, StaleBothKinds.arg(int(stImpiCal)), false);
    else
        DB.ExecWriteSQL(
            1,
            QStringLiteral("delete from SyncInfoView where SyncType=%1 and idDevice=1 and "
                           "idDatabase=2 and idLocalRecord not in(select idToDo from ToDoEditView)")
                .arg(int(stImpiCal)),
            false);

    qint32 target = Feed ? feedParam(Feed, "TreeID") : idList;
    TToDoList todos(&DB, false);
    if (target != 0)
        todos.LoadList(target);
    else if (!Feed)
        todos.LoadAccount(1);
    RecordIndex records(DB, Feed ? stiCalFeed : stImpiCal, device, database);
    TCategoryList categories(&DB);
    categories.Load();
    WorkingIndex<TToDo> working;
    working.fill(todos, [](TToDo &t) { return matchKey(t.StartTime(), t.DueDate(), t.Title()); });

    RunTransaction transaction(DB);
    if (Feed && documentWasRead(Calendar)) {
        QSet<qint64> listed;
        // To-dos are identified by their UID alone, without a recurrence id, here and in the walk
        // below.
        for (const auto &component : Calendar.ToDos())
            listed.insert(TextHashID(component->UID()));
        for (int i = todos.Count() - 1; i >= 0; --i) {
            if (StatusCancelled())
                return cancelRun(DB);
            TToDo *todo = todos.Get(i);
            TSyncInfo *record = records.byLocal(todo->idItem());
            if (record && listed.contains(record->idRecord()))
                continue;
            if (record)
                records.drop(record);
            // Unindexed before the deletion, so that no later component can match a to-do that no
            // longer exists.
            working.drop(todo);
            todos.DeleteItem(todo, false, true);
        }
    }
    const bool noReminders = feedRemovesAlerts(Feed);
    const bool filtered = FromDate != 0 && ToDate != 0;
    int count = 0;
    const int total = int(Calendar.ToDos().size());
    for (int i = 0; i < total; ++i) {
        TCalendarToDo &component = *Calendar.ToDos()[size_t(i)];
        SetStatusProgress(i + 1, total);
        if (StatusCancelled())
            return cancelRun(DB);
        // A missing date is 0 and would lie before any FromDate, so each date is tested only when
        // it is set. A to-do without dates passes the filter.
        if (filtered && ((component.EndTime() != 0 && component.EndTime() < FromDate) ||
                         (component.StartTime() != 0 && component.StartTime() >= ToDate + 1)))
            continue;
        const qint64 remote = TextHashID(component.UID());
        TSyncInfo *record = remote != 0 ? records.byRemote(remote) : nullptr;
        TToDo *todo = nullptr;
        if (record) {
            todo = working.find(record->idLocalRecord());
            if (!todo) {
                records.drop(record);
                record = nullptr;
            }
        }
        if (!record) {
            todo =
                working.lastMatch(matchKey(component.StartTime(), component.EndTime(), component.Summary()));
            if (todo)
                record = records.byLocal(todo->idItem());
            else
                todo = todos.AddNew();
        } else if (keptSinceLastRun(component.LastModified(), *record, todo->LastChanged())) {
            continue;
        }
        ensureFeedContainer(Feed, target, "TreeID", [&] {
            TToDoListInfoList lists(&DB);
            TTreeInfo *list = lists.AddNew();
            list->SetName(Feed->Name());
            list->SetColor(feedParam(Feed, "Color"));
            list->SetIsSubscription(true);
            list->Store(true);
            return qint32(list->idTree());
        });
        if (target != 0)
            todo->SetidList(target);
        // The live record list goes along so that a parent to-do can be found by its UID hash.
        // records.add puts new entries there at once, so a child can also find a parent made
        // earlier in this run.
        ApplyICalToDo(component, *todo, DB, categories, noReminders, URLList, &records.list(), !Feed);
        ++count;
        todo->Store(true);
        if (remote != 0) {
            if (record)
                records.touch(record, remote, component.UID(), todo->LastChanged());
            else
                records.add(remote, todo->idItem(), component.UID(), todo->LastChanged());
        }
        working.drop(todo);
    }
    if (!Feed)
        categories.Store(true);
    if (count > 0)
        records.list().Store(false, true);
    DB.CommitTransaction(1);
    return count;
}

namespace {

// The user's own attendee entry answers the invitation: the last one with that address, or a new
// one named UserName.
void answerInvitation(TBaseTask &Item, bool Accepted, const QString &EMail, const QString &UserName)
{
    // Without an address, as when a plain file is opened, the attendees stay as the document gives
    // them.
    if (EMail.isEmpty())
        return;
    TParticipantList &people = Item.Participants();
    ::TParticipant *own = nullptr;
    for (int i = 0; i < people.Count(); ++i)
        if (people.Items(i)->Email().compare(EMail, Qt::CaseInsensitive) == 0)
            own = people.Items(i);
    if (!own) {
        own = people.AddNew();
        own->SetName(UserName);
        own->SetEmail(EMail);
        own->SetOptional(true);
    }
    // Changes the item in memory only; the caller stores it afterwards within its transaction.
    own->SetStatus(Accepted ? tpsAccepted : tpsTentative);
}

// One item of an opened stream: imported in a transaction of its own, then shown in its editor;
// Cancel there puts the earlier state back or removes the new item for good.
template <class Item, class List> struct SingleImport
{
    TDB &DB;
    List items;
    Item *item = nullptr;
    bool made = false;
    QByteArray snapshot;
    // Works directly on snapshot, so it must be declared after it and the struct must stay where
    // it was built.
    QBuffer buffer{&snapshot};

    explicit SingleImport(TDB &ADB) : DB(ADB), items(&ADB, false) {}

    void find(const RecordIndex &Records, qint64 Remote)
    {
        // Only the UID record counts here; there is no match by times and title, so an event that
        // merely looks the same is not overwritten.
        if (TSyncInfo *record = Remote != 0 ? Records.byRemote(Remote) : nullptr) {
            items.Load(QString::number(record->idLocalRecord()));
            const int index = items.IndexOfItem(record->idLocalRecord());
            if (index >= 0) {
                item = items.Get(index);
                // Taken before the component is copied in, as this is the state that Cancel in the
                // editor brings back. A new item needs none because Cancel deletes it.
                SnapshotItem(item, &buffer);
            }
        }
        if (!item) {
            item = items.AddNew();
            made = true;
        }
    }
};

} // namespace

bool ImportIcsStream(TDB &DB, QIODevice &Stream, bool Accepted, const QString &EMail, const QString &UserName)
{
    // The caller may already have read from the stream; parsing has to begin at its start.
    Stream.seek(0);
    DB.ExecWriteSQL(1, StaleBothKinds.arg(int(stImpiCal)), false);
    iCalObj::TCalendar document;
    try {
        document.Load(Stream);
    } catch (const Exception &) {
        iCalImportMessage()(TiCalNotice::Error, LangText(txtCannotReadCalendar), capError);
        return false;
    }
    // Counted without changed occurrences, so a series with three of them is still one item and
    // opens in the editor.
    const std::vector<TCalendarEvent *> items = importedEvents(document);
    const int events = int(items.size());
    const int todos = int(document.ToDos().size());
    if (events == 0 && todos == 0) {
        iCalImportMessage()(TiCalNotice::Information, LangText(txtNothingToImport), capInformation);
        return false;
    }
    TCategoryList categories(&DB);
    categories.Load();
    if (events == 1 && todos == 0) {
        TCalendarEvent &component = *items.front();
        RecordIndex records(DB, stImpiCal, 1, 1);
        SingleImport<TTask, TTaskList> one(DB);
        const qint64 remote = eventRemoteID(component);
        one.find(records, remote);
        TTaskList busy(&DB, false);
        busy.LoadExclusive(EnsureDefaultCalendar(DB, 1, false));
        int answer = bcaNoConflict;
        {
            // The block ends the transaction before the editor opens, so none stays open while the
            // user edits. A Cancel there can no longer roll back and is undone by hand below.
            RunTransaction transaction(DB);
            // A skipped or cancelled conflict leaves through the destructor of transaction, which
            // rolls back; no editor opens.
            if (!ApplyICalEvent(component, *one.item, DB, categories, &busy, answer, 0, 0, false, nullptr))
                return false;
            answerInvitation(*one.item, Accepted, EMail, UserName);
            one.item->Store(true);
            categories.Store(true);
            // An existing item was found through its record, so only a new one needs a record
            // added.
            if (one.made && remote != 0) {
                records.add(remote, one.item->idItem(), eventIDText(component), one.item->LastChanged());
                records.list().Store(false, true);
            }
            DB.CommitTransaction(1);
        }
        if (ShowTaskEditorModal(DB, one.item->idItem(), 0))
            return true;
        if (one.made) {
            // An imported rule makes the item the head of a series, so the whole series has to go,
            // not just this one event.
            DeleteTaskByMode(one.item, tdmWholeSeries, false, false);
        } else {
            RestoreItemSnapshot(one.item, &one.buffer);
            one.item->Store(false);
        }
        return false;
    }
    if (todos == 1 && events == 0) {
        TCalendarToDo &component = *document.ToDos().front();
        RecordIndex records(DB, stImpiCal, 1, 1);
        SingleImport<TToDo, TToDoList> one(DB);
        const qint64 remote = TextHashID(component.UID());
        one.find(records, remote);
        {
            RunTransaction transaction(DB);
            ApplyICalToDo(component, *one.item, DB, categories, false, nullptr, &records.list());
            answerInvitation(*one.item, Accepted, EMail, UserName);
            one.item->Store(true);
            categories.Store(true);
            if (one.made && remote != 0) {
                records.add(remote, one.item->idItem(), component.UID(), one.item->LastChanged());
                records.list().Store(false, true);
            }
            DB.CommitTransaction(1);
        }
        if (ShowToDoEditorModal(DB, one.item->idItem(), 0))
            return true;
        if (one.made) {
            // Unlike the deletions in a feed run, this one comes after the commit and stands
            // outside the import's transaction.
            one.items.DeleteItem(one.item, false, false);
        } else {
            RestoreItemSnapshot(one.item, &one.buffer);
            one.item->Store(false);
        }
        return false;
    }
    const QString question =
        formatText(LangText(txtImportSeveralItems), {QString::number(events), QString::number(todos)});
    if (!iCalImportMessage()(TiCalNotice::Question, question, capQuestion))
        return false;
    // The two runs have separate transactions, so cancelling the events undoes only them and the
    // to-dos still follow. Calendar and list 0 select the items of account 1 for matching.
    const int eventCount = ImportiCalEvents(DB, document, 0, 0, nullptr, nullptr, 0);
    const int todoCount = ImportiCalToDos(DB, document, 0, 0, nullptr, nullptr, 0);
    // A failure is reported only when both runs were cancelled. With -1 for the events and 4 for
    // the to-dos the closing message counts 0 events and 4 to-dos, and the result is true.
    if (eventCount < 0 && todoCount < 0) {
        iCalImportMessage()(TiCalNotice::Information, LangText(txtImportFailed), capInformation);
        return false;
    }
    iCalImportMessage()(TiCalNotice::Information,
                        LangText(txtImportFinished) + u'\n' + LangText(txtImported) + u'\n' +
                            ItemCountText(qMax(eventCount, 0), 3) + u'\n' +
                            ItemCountText(qMax(todoCount, 0), 4),
                        capInformation);
    return true;
}

bool ImportIcsFile(TDB &DB, const QString &FileName)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly)) {
        iCalImportMessage()(TiCalNotice::Error, LangText(txtCannotReadCalendar), capError);
        return false;
    }
    // The empty address makes answerInvitation return at once, so Accepted has no effect for an
    // opened file.
    return ImportIcsStream(DB, file, false, QString(), QString());
}
