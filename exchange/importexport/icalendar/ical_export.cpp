#include "exchange/importexport/icalendar/ical_export.h"

#include "exchange/importexport/icalendar/ical_lines.h"
#include "exchange/importexport/icalendar/ical_zones.h"
#include "exchange/importexport/icalendar/rrule_text.h"

#include "items/modules/event.h"
#include "items/modules/event_list.h"
#include "items/modules/event_series.h"
#include "items/modules/participants.h"
#include "items/modules/reminders.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"

#include "items/core/attachment_store.h"
#include "items/core/attachments.h"
#include "items/core/categories.h"
#include "items/core/sync_info.h"

#include "app/utils/digests.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <cmath>
#include <memory>

TDefaultOrganizerAddress &DefaultOrganizerAddress()
{
    static TDefaultOrganizerAddress hook = [](TDB &) { return std::optional<TOrganizerAddress>(); };
    return hook;
}

namespace {

using namespace iCalObj;

// The parts events and to-dos share: organizer and attendees, class, location, category,
// reminders, attachments and the invitation record.
class ItemWriter
{
public:
    ItemWriter(TDB &DB, iCalObj::TCalendar &Calendar, TAttachmentList *Attachments,
               const TParticipantList *CancelList)
        : m_db(DB), m_calendar(Calendar), m_attachments(Attachments), m_cancelList(CancelList)
    {
        if (Calendar.AsRequest && !CancelList) {
            m_records = std::make_unique<TSyncInfoList>(&DB, stImpiCal);
            m_records->Load(1, 1);
        }
        Calendar.SetProdID(QString::fromLatin1(iCalExportProdID));
    }
    // The records gathered so far are kept also when the export fails half-way; the failure that
    // ended it is the one the caller hears of.
    ~ItemWriter()
    {
        if (!m_records || m_stored)
            return;
        try {
            m_records->Store(false, false);
        } catch (const std::exception &) {
        }
    }
    void storeRecords()
    {
        m_stored = true;
        if (m_records)
            m_records->Store(false, false);
    }
    bool cancelling() const { return m_cancelList != nullptr; }

    void fill(TBaseTask &Item, TCalendarItem &Component)
    {
        Component.SetUID(QString::number(Item.idItem()));
        Component.SetLastModified(Item.LastChanged());
        Component.SetStartTime(Item.StartTime());
        Component.SetSummary(Item.Title());
        Component.SetDescription(Item.Text());
        if (m_calendar.AsRequest || m_calendar.AsCancel || m_calendar.AsFile)
            addPeople(Item, Component);
        Component.SetPrivate(Item.Status() == isPrivate ? 1 : 0);
        Component.SetLocation(Item.Location());
        if (Item.Category().idCategory() != 0)
            Component.Categories() << Item.Category().Name();
        TReminderList &reminders = Item.Reminders();
        for (int i = 0; i < reminders.Count(); ++i) {
            const TReminder &reminder = *reminders.Get(i);
            // A reminder row without a time has nothing to trigger; an alarm needs a TRIGGER.
            if (reminder.Time() == 0)
                continue;
            TCalendarAlarm &alarm = Component.AddAlarm();
            alarm.SetTrigger(reminder.Time());
            alarm.SetDescription(reminder.MessageType() == 2 && !reminder.MessageText().isEmpty()
                                     ? reminder.MessageText()
                                     : Item.Text());
            alarm.SetAction(QStringLiteral("DISPLAY"));
        }
    }

    void addAttachments(TBaseTask &Item, TCalendarItem &Component)
    {
        TAttachmentList &list = Item.Attachments();
        LoadAttachments(list, true);
        for (int i = 0; i < list.Count(); ++i) {
            TAttachment &source = *list.Get(i);
            if (m_attachments) {
                m_attachments->AddNew()->Assign(source, false);
                continue;
            }
            const QFileInfo info(source.FileName());
            auto attachment = std::make_unique<TCalendarAttachment>();
            // A name with a folder is a linked file: read from disk, skipped when it is gone.
            if (source.FileName().contains(u'/')) {
                if (!info.exists())
                    continue;
                QFile file(source.FileName());
                if (!file.open(QIODevice::ReadOnly))
                    throw EiCalStreamError(QStringLiteral("Cannot open file \"%1\": %2")
                                               .arg(source.FileName(), file.errorString()));
                attachment->LoadFromStream(file, info.fileName());
            } else {
                QByteArray data = AttachmentData(source);
                QBuffer buffer(&data);
                buffer.open(QIODevice::ReadOnly);
                attachment->LoadFromStream(buffer, info.fileName());
            }
            Component.ObjectAttachments().push_back(std::move(attachment));
        }
    }

    void record(qint64 idLocal, qint64 RemoteID, const QString &IDText)
    {
        if (!m_records || m_records->IndexOfSyncInfo(idLocal, true) >= 0)
            return;
        const int found = m_records->IndexOfSyncInfo(RemoteID, false);
        if (found >= 0)
            m_records->Get(found)->SetidLocalRecord(idLocal);
        else
            m_records->Add(RemoteID, idLocal, IDText, QString());
    }

    // Dates: the series starts on a date, and its end is written as one too.
    QString ruleText(TRepeatInfo &Rule, bool Dates)
    {
        const QString text = FormatVCalendarRecurrence(Rule, m_db, false, 0, Dates);
        // An item without a stored rule row has no rule to write.
        return Rule.StartDate() == 0 ? QString() : text;
    }

    TDB &db() { return m_db; }

private:
    // A calendar file keeps the participants the item holds; only a message to them (request,
    // cancel) makes the user its organizer when the item names none. A published message names
    // nobody: the scheduling rules forbid attendees in it.
    void addPeople(TBaseTask &Item, TCalendarItem &Component)
    {
        const QString email = Item.OrganizerEMail();
        const bool message = m_calendar.AsRequest || m_calendar.AsCancel;
        if (!email.isEmpty()) {
            Component.SetOrganizer(Item.OrganizerName());
            Component.SetOrganizerEMail(email);
        } else if (const auto address = message ? DefaultOrganizerAddress()(m_db) : std::nullopt) {
            Component.SetOrganizer(address->Name);
            Component.SetOrganizerEMail(address->EMail);
        }
        const TParticipantList &people = m_cancelList ? *m_cancelList : Item.Participants();
        for (int i = 0; i < people.Count(); ++i) {
            const ::TParticipant &person = *people.Items(i);
            iCalObj::TParticipant &attendee = Component.AddParticipant();
            attendee.SetMailTo(person.Email());
            attendee.SetCommonName(person.Name());
            attendee.SetPartRole(person.Optional() ? cprOptional : cprRequired);
            switch (person.Status()) {
            case tpsAccepted:
                attendee.SetPartStat(cpsAccepted);
                break;
            case tpsDeclined:
                attendee.SetPartStat(cpsDeclined);
                break;
            case tpsTentative:
                attendee.SetPartStat(cpsTentative);
                break;
            default:
                attendee.SetPartStat(cpsNeedsAction);
                break;
            }
        }
    }

    TDB &m_db;
    iCalObj::TCalendar &m_calendar;
    TAttachmentList *m_attachments;
    const TParticipantList *m_cancelList;
    std::unique_ptr<TSyncInfoList> m_records;
    bool m_stored = false;
};

// The date of Event in its series: the exception entry that names it, else its own start date.
TDateTime occurrenceDate(TTask &Head, const TTask &Event)
{
    TTaskRepeatInfo &rule = Head.RepeatInfo();
    rule.LoadToExceptions();
    const auto &exceptions = rule.Exceptions();
    for (auto it = exceptions.rbegin(); it != exceptions.rend(); ++it)
        if (it->Task && it->Task->idItem() == Event.idItem())
            return ParseiCalDateTime(it->Key, false);
    return std::floor(Event.StartTime());
}

// What a series is besides its rule: its start on the rule's first date (the head row may be a
// later one after the first occurrence was deleted), its clock time in this computer's zone, the
// deleted occurrences as EXDATE and each changed one as a component of its own naming the date it
// replaces. Changed occurrences that the list holds are written from the list instead.
void writeSeriesExceptions(ItemWriter &Writer, TTaskList &Events, TTask &Head, TCalendarEvent &Series,
                           iCalObj::TCalendar &Calendar)
{
    TTaskRepeatInfo rule(&Head);
    rule.LoadToExceptions();
    if (rule.DateCount() == 0)
        return;
    const bool allDay = Series.WritesDates();
    const TDateTime timeOfDay = Head.StartTime() - std::floor(Head.StartTime());
    const TDateTime length = Head.EndTime() - Head.StartTime();
    const TDateTime first = rule.Dates(0) + timeOfDay;
    if (first != Series.StartTime()) {
        Series.SetStartTime(first);
        Series.SetEndTime(first + length);
    }
    if (!allDay) {
        const QByteArray zone = iCalSeriesZoneID();
        if (!zone.isEmpty())
            Series.SetTimeZone(zone, rule.Dates(rule.DateCount() - 1) + timeOfDay + length);
    }
    for (const TTaskRepeatInfo::TException &exception : rule.Exceptions()) {
        const TDateTime original = ParseiCalDateTime(exception.Key, false) + timeOfDay;
        if (!exception.Task) {
            Series.ExDates() << original;
            continue;
        }
        TTask &changed = *exception.Task;
        if (Writer.cancelling() || Events.IndexOfItem(changed.idItem()) >= 0)
            continue;
        auto component = std::make_unique<TCalendarEvent>(&Calendar);
        Writer.fill(changed, *component);
        component->SetEndTime(changed.EndTime());
        component->SetUID(Series.UID());
        component->SetRecurrenceIDAsDateTime(original, allDay);
        Writer.addAttachments(changed, *component);
        Writer.record(changed.idItem(), TextHashID(component->RecurrenceID() + component->UID()),
                      component->RecurrenceID() + u':' + component->UID());
        Calendar.Events().push_back(std::move(component));
    }
}

// One to-do; false when the export ends after it (a cancellation names one item).
bool writeToDo(ItemWriter &Writer, TToDo &ToDo, iCalObj::TCalendar &Calendar)
{
    TCalendarToDo &component = Calendar.AddToDo();
    Writer.fill(ToDo, component);
    if (ToDo.idParent() != 0)
        component.SetParentUID(QString::number(ToDo.idParent()));
    component.SetEndTime(ToDo.DueDate());
    if (ToDo.Completion() >= 0)
        component.SetPercentComplete(ToDo.Completion());
    // The program's five steps onto the standard's scale (1 highest, 9 lowest).
    switch (ToDo.Priority()) {
    case 3:
        component.SetPriority(1);
        break;
    case 2:
        component.SetPriority(3);
        break;
    case 1:
        component.SetPriority(5);
        break;
    case -1:
        component.SetPriority(7);
        break;
    case -2:
        component.SetPriority(9);
        break;
    default:
        break;
    }
    if (ToDo.IsRepeating())
        component.SetRepeatRule(Writer.ruleText(ToDo.RepeatInfo(), component.WritesDates()));
    if (Writer.cancelling())
        return false;
    Writer.addAttachments(ToDo, component);
    Writer.record(ToDo.idItem(), TextHashID(component.UID()), component.UID());
    return true;
}

} // namespace

int EventsToiCalendar(TTaskList &Events, iCalObj::TCalendar &Calendar, TAttachmentList *Attachments,
                      const TParticipantList *CancelList)
{
    ItemWriter writer(*Events.DB(), Calendar, Attachments, CancelList);
    // The schedule's to-dos may share the list with the events: they are written as to-dos, and
    // the series step below must not take their parents for series heads.
    std::vector<std::unique_ptr<TQRVLItem>> todos;
    TQRVLItemList &items = Events;
    for (int i = items.Count() - 1; i >= 0; --i)
        if (items.Get(i)->ItemType() == itToDo)
            todos.insert(todos.begin(), items.Extract(i));
    if (!Calendar.AsRequest) {
        // A series whose rows in the list are all changed occurrences is written too, with them.
        QSet<qint64> heads;
        for (int i = 0; i < Events.Count(); ++i) {
            const TTask &event = *Events.Get(i);
            if (event.idParent() != 0 && event.Repeating() == 2 && !Events.FindItem(event.idParent()))
                heads.insert(event.idParent());
        }
        Events.LoadRepeating(true);
        for (const qint64 head : std::as_const(heads))
            if (Events.IndexOfItem(head) < 0)
                Events.Load(QString::number(head));
    }
    // Heads loaded for occurrences are appended to the list; they are not exported themselves.
    const int count = Events.Count();
    int written = 0;
    bool more = true;
    for (int i = 0; i < count && more; ++i) {
        TTask &event = *Events.Get(i);
        auto component = std::make_unique<TCalendarEvent>(&Calendar);
        writer.fill(event, *component);
        component->SetEndTime(event.EndTime());
        const qint64 series = event.idParent();
        if (series != 0 && event.Repeating() != 2)
            component->SetRepeatRule(writer.ruleText(event.RepeatInfo(), component->WritesDates()));
        if (series != 0 && ((Calendar.AsRequest && series != event.idItem()) || Calendar.AsOccurrence)) {
            if (Events.IndexOfItem(series) < 0)
                Events.Load(QString::number(series));
            const int head = Events.IndexOfItem(series);
            if (head < 0) {
                more = false;
                break;
            }
            TTask &first = *Events.Get(head);
            component->SetUID(QString::number(first.idParent()));
            component->SetRecurrenceIDAsDateTime(occurrenceDate(first, event) +
                                                     (first.StartTime() - std::floor(first.StartTime())),
                                                 first.AllDay());
            component->SetRepeatRule(QString());
        }
        TCalendarEvent &item = *component;
        Calendar.Events().push_back(std::move(component));
        ++written;
        if (writer.cancelling())
            more = false;
        else {
            writer.addAttachments(event, item);
            writer.record(event.idItem(), TextHashID(item.RecurrenceID() + item.UID()),
                          item.RecurrenceID() + u':' + item.UID());
        }
        if (!item.RepeatRule().isEmpty())
            writeSeriesExceptions(writer, Events, event, item, Calendar);
    }
    for (auto &item : todos) {
        if (auto *todo = dynamic_cast<TToDo *>(item.get()); todo && more) {
            ++written;
            more = writeToDo(writer, *todo, Calendar);
        }
        items.Add(std::move(item));
    }
    writer.storeRecords();
    return written;
}

int EventsToiCalFile(TTaskList &Events, const QString &FileName, TAttachmentList *Attachments)
{
    iCalObj::TCalendar calendar;
    calendar.AsFile = true;
    const int written = EventsToiCalendar(Events, calendar, Attachments, nullptr);
    calendar.Store(FileName);
    return written;
}

void EventsToiCalStream(TTaskList &Events, QIODevice &Stream, TAttachmentList *Attachments, bool AsRequest,
                        const TParticipantList *CancelList, bool AsOccurrence)
{
    iCalObj::TCalendar calendar;
    calendar.AsCancel = CancelList != nullptr;
    calendar.AsRequest = AsRequest;
    calendar.AsOccurrence = AsOccurrence;
    EventsToiCalendar(Events, calendar, Attachments, CancelList);
    calendar.StoreToStream(Stream);
}

int ToDosToiCalendar(TToDoList &ToDos, iCalObj::TCalendar &Calendar, TAttachmentList *Attachments,
                     const TParticipantList *CancelList)
{
    ItemWriter writer(*ToDos.DB(), Calendar, Attachments, CancelList);
    int written = 0;
    for (int i = 0; i < ToDos.Count(); ++i) {
        ++written;
        if (!writeToDo(writer, *ToDos.Get(i), Calendar))
            break;
    }
    writer.storeRecords();
    return written;
}

int ToDosToiCalFile(TToDoList &ToDos, const QString &FileName, TAttachmentList *Attachments)
{
    iCalObj::TCalendar calendar;
    calendar.AsFile = true;
    const int written = ToDosToiCalendar(ToDos, calendar, Attachments, nullptr);
    calendar.Store(FileName);
    return written;
}

void ToDosToiCalStream(TToDoList &ToDos, QIODevice &Stream, TAttachmentList *Attachments, bool AsRequest,
                       const TParticipantList *CancelList)
{
    iCalObj::TCalendar calendar;
    calendar.AsCancel = CancelList != nullptr;
    calendar.AsRequest = AsRequest;
    ToDosToiCalendar(ToDos, calendar, Attachments, CancelList);
    calendar.StoreToStream(Stream);
}
