#include "exchange/merge/merge_events.h"

#include "exchange/merge/merge_attachments.h"
#include "exchange/merge/merge_keys.h"
#include "exchange/merge/merge_procedure.h"
#include "exchange/merge/merge_task_fields.h"
#include "exchange/merge/merge_view_settings.h"

#include "items/core/accounts.h"
#include "items/core/item_types.h"
#include "items/core/users.h"
#include "items/modules/calendar_list.h"
#include "items/modules/default_calendars.h"
#include "items/modules/event.h"
#include "items/modules/event_list.h"
#include "items/modules/event_series.h"
#include "items/modules/participants.h"

#include "app/core/language.h"
#include "app/core/progress_status.h"
#include "db/database.h"
#include "db/db_connection.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"

namespace {

constexpr int EventStatusSteps = 14;
constexpr qint32 CalendarViewNumber = 2;

bool isHead(TTask &Event)
{
    return Event.Repeating() != 0 && Event.idParent() == Event.idItem();
}

// Series heads first, each group in list order, so that an occurrence copied later finds the
// record of its head.
void headsFirst(TTaskList &List)
{
    std::vector<int> heads, others;
    for (int i = 0; i < List.Count(); ++i)
        (isHead(*List.Get(i)) ? heads : others).push_back(i);
    heads.insert(heads.end(), others.begin(), others.end());
    List.Reorder(heads);
}

// A head's rule row goes first, then the events; a new head then names itself as its parent.
void storeEvents(TTaskList &List, QSet<TTask *> &NewHeads)
{
    TDB &db = *List.DB();
    for (int i = 0; i < List.Count(); ++i) {
        TTask *event = List.Get(i);
        if (event->Modified() && (NewHeads.contains(event) || (event->Repeating() == 1 && isHead(*event))))
            event->RepeatInfo().StoreInfo(db);
    }
    List.Store(true);
    for (int i = 0; i < List.Count(); ++i)
        if (TTask *event = List.Get(i); NewHeads.contains(event)) {
            TSQL *sql = db.PrepareWriteSQL(1, QStringLiteral("update TaskEditView set idParent=:P0 where idTask=:P0"));
            sql->Params()[0].SetAsInt64(event->idItem());
            sql->ExecQuery();
        }
}

} // namespace

bool CalendarsMatch(TCalendar &B, TCalendar &A, const TMergeRecords *AccountRecords)
{
    return B.Name() == A.Name() && MergeAccountsAgree(B.idAccount(), A.idAccount(), AccountRecords);
}

void CopyCalendarAcross(TCalendar &Source, TCalendar &Target, const TMergeRecords *AccountRecords,
                        const TUserList &FromUsers, const TUserList &ToUsers)
{
    if (Target.IsReadOnly())
        return;
    CopyMergeContainer(Source, Target, AccountRecords, FromUsers, ToUsers);
}

bool DbMergeCalendars(const TMergeArgs &Args, TMergeRecords &CalendarRecords, const TMergeRecords *AccountRecords)
{
    TCalendarList firstList(Args.First);
    TCalendarList secondList(Args.Second);
    firstList.LoadAll();
    secondList.LoadAll();
    const TMergeUsers users(Args);
    TItemMergeType type;
    type.MatchKey = [](TQRVLItem &item) { return static_cast<TCalendar &>(item).Name(); };
    type.Match = [AccountRecords](TQRVLItem &b, TQRVLItem &a) {
        return CalendarsMatch(static_cast<TCalendar &>(b), static_cast<TCalendar &>(a), AccountRecords);
    };
    type.Copy = [&](TQRVLItem &source, TQRVLItem &target, bool fromFirst) {
        CopyCalendarAcross(static_cast<TCalendar &>(source), static_cast<TCalendar &>(target), AccountRecords,
                           fromFirst ? users.First() : users.Second(), fromFirst ? users.Second() : users.First());
    };
    type.AddNew = [](TQRVLItemList &list) -> TQRVLItem * { return static_cast<TCalendarList &>(list).AddNew(); };
    type.StoreList = [](TQRVLItemList &list) { static_cast<TCalendarList &>(list).Store(true); };
    return MergeItemLists(Args, firstList, secondList, CalendarRecords, type);
}

bool EventsMatch(TTask &B, TTask &A, const TMergeRecords &CalendarRecords)
{
    return B.StartTime() == A.StartTime() && B.EndTime() == A.EndTime() && B.Title() == A.Title() &&
           CalendarRecords.FindIDs(A.idCalendar(), B.idCalendar());
}

void CopyEventAcross(TTask &Source, TTask &Target, const TEventCopy &How)
{
    if (Target.ReadOnly()) {
        CountSkipped(itTask);
        return;
    }
    TDB &targetDB = *Target.List()->DB();
    const bool wasRepeating = Target.IsStored() && isHead(Target);
    Source.Reminders();
    // Field values travel by their own ids: event fields have no records of their own.
    Target.Assign(Source, false);

    const qint64 calendar = MergePartner(Source.idCalendar(), How.CalendarRecords, How.FromFirst);
    Target.SetidCalendar(calendar ? qint32(calendar) : EnsureDefaultCalendar(targetDB, LocalCalendarAccount, true));
    if (How.SourceUsers && How.TargetUsers)
        Target.SetAccess(ConvertAccessMask(Source.ReadAccess(), *How.SourceUsers, *How.TargetUsers));
    Target.SetStatusReadOnly(Source.StatusReadOnly());
    CarryTaskCategory(Source, Target, How.CategoryRecords, How.FromFirst);

    TParticipantList &participants = Target.Participants();
    participants.Clear();
    for (int i = 0; i < Source.Participants().Count(); ++i) {
        const TParticipant &from = *Source.Participants().Items(i);
        qint64 contact = 0;
        if (from.idContact() != 0) {
            contact = MergePartner(from.idContact(), How.ContactRecords, How.FromFirst);
            if (contact == 0)
                continue; // the contact was not exported
        }
        TParticipant *copy = participants.AddNew();
        copy->Assign(from, false);
        copy->SetidContact(contact);
    }

    const qint8 repeating = Source.Repeating();
    if (repeating != 0) {
        Target.SetRepeating(repeating);
        if (isHead(Source)) {
            Source.RepeatInfo().Load(*Source.List()->DB());
            Target.RepeatInfo().Assign(Source.RepeatInfo());
            if (Target.idParent() != Target.idItem() && How.NewHeads)
                How.NewHeads->insert(&Target);
        } else {
            const qint64 head = MergePartner(Source.idParent(), How.EventRecords, How.FromFirst);
            if (head != 0)
                Target.SetidParent(head);
            else
                Target.SetRepeating(0); // its head has no partner: a single event
        }
    } else {
        if (wasRepeating)
            Target.RepeatInfo().Delete(targetDB, true);
        Target.SetRepeating(0);
    }
    Target.SetCreated(Source.Created());
    Target.SetLastChanged(Source.LastChanged());
    Target.SetModified(true);
    if (How.CopiedIds)
        How.CopiedIds->append(QString::number(Source.idItem()));
    if (repeating == 0 || isHead(Source))
        CountMerged(itTask);
}

bool DbMergeEvents(const TMergeArgs &Args, TMergeRecords &EventRecords, const TMergeRecords *CategoryRecords,
                   const TMergeRecords *AccountRecords, const TMergeRecords *ContactRecords)
{
    TDB &first = *Args.First;
    TDB &second = *Args.Second;
    SetStatusText(LangText(1032)); // "Merging calendar..."
    SetStatusStepCount(EventStatusSteps);
    std::unique_ptr<TMergeRecords> calendarRecords = LoadMergeRecords(mkCalendars, first, second, Args.SyncType);
    if (!DbMergeCalendars(Args, *calendarRecords, AccountRecords))
        return false;
    const TMergeUsers users(Args);
    {
        TTaskList firstList(&first, false);
        TTaskList secondList(&second, false);
        if (Args.Filter.isEmpty()) {
            firstList.LoadAll();
        } else {
            firstList.Load(Args.Filter, ScheduleEvents);
            firstList.LoadRepeating(false);
            // A selected series comes with all its occurrences.
            std::vector<qint64> heads;
            for (int i = 0; i < firstList.Count(); ++i)
                if (isHead(*firstList.Get(i)))
                    heads.push_back(firstList.Get(i)->idItem());
            for (qint64 head : heads) {
                TTaskList serie(&first, false);
                serie.LoadSerie(head);
                for (int i = 0; i < serie.Count(); ++i)
                    if (!firstList.FindItem(serie.Get(i)->idItem()))
                        firstList.Load(QString::number(serie.Get(i)->idItem()), ScheduleEvents);
            }
        }
        secondList.LoadAll();
        headsFirst(firstList);
        headsFirst(secondList);
        StatusStep();

        const TMergeRecords &calendars = *calendarRecords;
        QSet<TTask *> newHeads;
        TItemMergeType type;
        // Copies count themselves (occurrences not); pairs passed over count here.
        type.CountedType = itTask;
        type.MatchKey = [&first, &calendars](TQRVLItem &item) {
            auto &event = static_cast<TTask &>(item);
            const QString key = event.Title() + u'\n' + QString::number(event.StartTime(), 'g', 17) + u'\n' +
                                QString::number(event.EndTime(), 'g', 17) + u'\n';
            if (item.List()->DB() == &first)
                return key + QString::number(event.idCalendar());
            return key + PairedMergeKey(event.idCalendar(), calendars);
        };
        type.Match = [&calendars](TQRVLItem &b, TQRVLItem &a) {
            return EventsMatch(static_cast<TTask &>(b), static_cast<TTask &>(a), calendars);
        };
        type.Copy = [&](TQRVLItem &source, TQRVLItem &target, bool fromFirst) {
            TEventCopy how;
            how.CalendarRecords = &calendars;
            how.EventRecords = &EventRecords;
            how.CategoryRecords = CategoryRecords;
            how.ContactRecords = ContactRecords;
            how.SourceUsers = fromFirst ? &users.First() : &users.Second();
            how.TargetUsers = fromFirst ? &users.Second() : &users.First();
            how.FromFirst = fromFirst;
            how.CopiedIds = fromFirst ? Args.CopiedFromFirst : Args.CopiedFromSecond;
            how.NewHeads = &newHeads;
            CopyEventAcross(static_cast<TTask &>(source), static_cast<TTask &>(target), how);
        };
        type.AddNew = [](TQRVLItemList &list) -> TQRVLItem * { return static_cast<TTaskList &>(list).AddNew(); };
        type.StoreList = [&newHeads](TQRVLItemList &list) { storeEvents(static_cast<TTaskList &>(list), newHeads); };
        if (!MergeItemLists(Args, firstList, secondList, EventRecords, type))
            return false;
    }
    DbMergeViewSettings(first, second, CalendarViewNumber, nullptr, nullptr, &EventRecords, Args.Mode);
    return DbMergeAttachments(first, second, itTask, EventRecords, Args.Mode, Args.DeleteMissing, Args.SyncType);
}
