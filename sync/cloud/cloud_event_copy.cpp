#include "sync/cloud/cloud_event_copy.h"

#include "sync/dav/caldav/cd_calendar.h"
#include "sync/dav/caldav/cd_event.h"

#include "exchange/importexport/icalendar/ical_lines.h"

#include "app/core/datetime_zone.h"
#include "exchange/importexport/icalendar/rrule_text.h"

#include "items/core/categories.h"
#include "items/core/sync_info.h"
#include "items/modules/event.h"
#include "items/modules/event_delete.h"
#include "items/modules/event_list.h"
#include "items/modules/event_series.h"
#include "items/modules/reminders.h"

#include <QDate>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Local reminders and alarms beyond this many travel in the X- lines only.
constexpr int MaxAlarms = 5;

const QString BirthdaysCollection = QStringLiteral("/contact_birthdays/");

int propertyLine(const TCDItem &Item, const QString &Name)
{
    const QString head = Name + u':';
    for (int i = 0; i < Item.OtherProperties.size(); ++i)
        if (Item.OtherProperties[i].startsWith(head, Qt::CaseInsensitive))
            return i;
    return -1;
}

int numberProperty(const TCDItem &Item, const QString &Name, int Default)
{
    bool ok = false;
    const int value = CloudItemProperty(Item, Name).trimmed().toInt(&ok);
    return ok ? value : Default;
}

void setNumberProperty(TCDItem &Item, const QString &Name, int Value, int Absent)
{
    SetCloudItemProperty(Item, Name, Value == Absent ? QString() : QString::number(Value));
}

TDateTime dayOfKey(const QString &Key)
{
    return qrvl::DateToDateTime(QDate::fromString(Key.left(8), QStringLiteral("yyyyMMdd")));
}

// The local reminder's time from an alarm: absolute, or units before the start.
TDateTime alarmTime(const TCDReminder &Alarm, TDateTime Start)
{
    static constexpr double units[] = {1.0 / 1440, 1.0 / 24, 1, 7};
    if (Alarm.Kind == 4)
        return Alarm.GetTimeLocal();
    return Start - Alarm.Count * units[std::min<int>(Alarm.Kind, 3)];
}

std::unique_ptr<TCDReminder> reminderAlarm(const TReminder &Reminder, TDateTime Start, TCDCalendar *Calendar)
{
    auto alarm = std::make_unique<TCDReminder>(Calendar);
    const double days = Reminder.Time() - Start;
    // A lead of whole days stays in days; anything else is taken to the nearest minute. Written
    // counts are negative before the start.
    const double whole = std::round(days);
    if (std::fabs(days - whole) < 1.0 / 86400 && whole != 0) {
        alarm->Kind = 2;
        alarm->Count = int(whole);
    } else {
        alarm->Kind = 0;
        alarm->Count = int(std::lround(days * 1440));
    }
    return alarm;
}

void copyRemindersDown(const TCDEvent &Item, TTask &Event)
{
    TReminderList &reminders = Event.Reminders();
    const int alarms = Item.GetReminderCount();
    while (reminders.Count() > alarms)
        reminders.Delete(reminders.Count() - 1);
    for (int i = 0; i < std::min(alarms, MaxAlarms); ++i) {
        TReminder *reminder = i < reminders.Count() ? reminders.Get(i) : reminders.AddNew();
        reminder->SetTime(alarmTime(Item.GetReminder(i), Event.StartTime()));
    }
}

void copyReminderDetailsDown(const TCDEvent &Item, TTask &Event)
{
    TReminderList &reminders = Event.Reminders();
    for (int i = 0; i < reminders.Count(); ++i) {
        TReminder &r = *reminders.Get(i);
        const auto text = [&](const char *Suffix) {
            return CloudItemProperty(Item, CloudReminderProperty(i, QLatin1String(Suffix)));
        };
        const auto number = [&](const char *Suffix) {
            return qint8(numberProperty(Item, CloudReminderProperty(i, QLatin1String(Suffix)), 0));
        };
        r.SetSoundType(number("-SOUNDTYPE"));
        r.SetSoundFile(SyncedCommandValue(r.SoundFile(), text("-SOUNDFILE")));
        r.SetMessageType(number("-MESSAGETYPE"));
        r.SetMessageText(text("-MESSAGETEXT"));
        // The program stays what this device had; only a removal comes through.
        if (SyncedCommandValue(r.RunProgram(), text("-RUNPROGRAM")).isEmpty())
            r.SetRunProgram(QString());
    }
}

void copyCategoryUp(TTask &Event, TCDEvent &Item, bool &Stop, const TCloudEventContext &Context)
{
    const qint32 id = Event.Category().idCategory();
    Item.SetCategories(id != 0 ? Event.Category().Name() : QString());
    QString value;
    if (id > 0 && id < 100) {
        value = QString::number(id);
    } else if (id >= 100) {
        const TSyncInfoList *mappings = Context.CategoryMappings ? Context.CategoryMappings() : nullptr;
        if (!mappings) {
            Stop = true;
            return;
        }
        const int index = mappings->IndexOfSyncInfo(id, true);
        if (index >= 0)
            value = QString::number(mappings->Get(index)->idRecord());
    }
    SetCloudItemProperty(Item, QStringLiteral("X-QRVL-IDCATEGORY"), value);
}

// False when the wait for the category mappings failed.
bool copyCategoryDown(const TCDEvent &Item, TTask &Event, const TCloudEventContext &Context)
{
    const int remote = numberProperty(Item, QStringLiteral("X-QRVL-IDCATEGORY"), 0);
    if (remote > 0 && remote < 100) {
        Event.Category().SetidCategory(remote);
        return true;
    }
    const TSyncInfoList *mappings = Context.CategoryMappings ? Context.CategoryMappings() : nullptr;
    if (!mappings)
        return false;
    qint32 local = 0;
    if (remote != 0) {
        const int index = mappings->IndexOfSyncInfo(qint64(remote), false);
        if (index >= 0)
            local = qint32(mappings->Get(index)->idLocalRecord());
    }
    if (local == 0) {
        const QString name = FirstCommaValue(Item.Categories).trimmed();
        TCategoryList *categories = Context.Categories ? Context.Categories() : nullptr;
        if (!name.isEmpty() && categories)
            local = categories->FindCategory(name, true);
    }
    Event.Category().SetidCategory(local);
    return true;
}

bool isSeriesHead(TTask &Event)
{
    return Event.Repeating() != 0 && Event.idParent() == Event.idItem();
}

} // namespace

QString SyncedCommandValue(const QString &Local, const QString &Remote)
{
    return Remote.isEmpty() ? Remote : Local;
}

QString CloudReminderProperty(int Index, const QString &Suffix)
{
    QString name = QStringLiteral("X-QRVL-REMINDER");
    if (Index > 0)
        name += QString::number(Index);
    return name + Suffix;
}

QString CloudItemProperty(const TCDItem &Item, const QString &Name)
{
    const int i = propertyLine(Item, Name);
    return i < 0 ? QString() : Item.OtherProperties[i].mid(Name.size() + 1);
}

bool HasCloudItemProperty(const TCDItem &Item, const QString &Name)
{
    return propertyLine(Item, Name) >= 0;
}

void SetCloudItemProperty(TCDItem &Item, const QString &Name, const QString &Value)
{
    const int i = propertyLine(Item, Name);
    if (Value.isEmpty()) {
        if (i >= 0)
            Item.OtherProperties.removeAt(i);
        return;
    }
    const QString line = Name + u':' + Value;
    if (i >= 0)
        Item.OtherProperties[i] = line;
    else
        Item.OtherProperties.append(line);
}

bool CloudItemHasData(const TCDItem &Item)
{
    return !Item.DataMissing && Item.ComponentIndex < Item.Lines.size() &&
           Item.Lines.value(Item.ComponentIndex).startsWith(QLatin1String("BEGIN:V"));
}

bool SameEvent(const TCDEvent &Item, TTask &Event, const TCloudEventContext &Context)
{
    // Compared to the second: the item's clock readings went through its zones, which leaves
    // the same moment a few ulps apart.
    const auto seconds = [](TDateTime Value) { return std::llround(Value * 86400); };
    if (seconds(Item.GetStartLocal()) != seconds(Event.StartTime()) ||
        seconds(Item.GetEndLocal()) != seconds(Event.EndTime()) || Item.Summary != Event.Title())
        return false;
    return !Context.CalendarMappings ||
           Context.CalendarMappings->FindIDs(Context.CollectionID, Event.idCalendar());
}

TDateTime EventChangeTime(const TCDEvent &Item)
{
    TDateTime latest = Item.GetRevision();
    for (int i = 0; i < Item.GetExceptionCount(); ++i)
        if (const TCDEvent *instance = Item.GetException(i))
            latest = std::max(latest, instance->GetRevision());
    return latest;
}

bool CopyCDEventToTask(TCDEvent &Item, TTask &Event, const TCloudEventContext &Context)
{
    if (!CloudItemHasData(Item))
        return false;
    if (Context.CalendarMappings) {
        qint64 local = 0;
        for (int i = 0; i < Context.CalendarMappings->Count(); ++i)
            if (Context.CalendarMappings->Get(i)->idRecord() == Context.CollectionID) {
                local = Context.CalendarMappings->Get(i)->idLocalRecord();
                break;
            }
        if (local != 0)
            Event.SetidCalendar(qint32(local));
    }
    Event.SetAllDay(Item.AllDay);
    Event.SetStartTime(Item.GetStartLocal());
    Event.SetEndTime(Item.GetEndLocal());
    Event.SetTitle(Item.Summary);
    Event.SetText(Item.Description);
    if (Item.ItemClass == 1)
        Event.SetStatus(isPrivate);
    else if (Event.Status() == isPrivate)
        Event.SetStatus(isPublic);
    Event.SetLocation(Item.Location);

    if (Event.StartTime() > Context.Today)
        copyRemindersDown(Item, Event);

    const QString fileName = Item.GetFileName();
    const auto html = [&](const QString &Name, auto Set) {
        if (!HasCloudItemProperty(Item, Name))
            return;
        const QString value = CloudItemProperty(Item, Name);
        Set(Context.NumbersToLinks ? Context.NumbersToLinks(fileName, value) : value);
    };
    html(QStringLiteral("X-QRVL-TITLEHTML"), [&](const QString &V) { Event.SetTitleHTML(V); });
    html(QStringLiteral("X-QRVL-TEXTHTML"), [&](const QString &V) { Event.SetTextHTML(V); });

    Event.SetPriority(numberProperty(Item, QStringLiteral("X-QRVL-PRIORITY"), 0));
    const QString completed = CloudItemProperty(Item, QStringLiteral("X-QRVL-COMPLETED"));
    Event.SetCompleted(completed.isEmpty() ? 0 : ParseiCalDateTime(completed, true));
    Event.SetCompletion(numberProperty(Item, QStringLiteral("X-QRVL-COMPLETION"), -1));

    if (!copyCategoryDown(Item, Event, Context))
        return false;

    Event.SetExclusive(CloudItemProperty(Item, QStringLiteral("X-QRVL-EXCLUSIVE")) == QLatin1String("1"));
    copyReminderDetailsDown(Item, Event);
    Event.SetTags(CloudItemProperty(Item, QStringLiteral("X-QRVL-TAGS")));
    Event.SetStatusReadOnly(CloudItemProperty(Item, QStringLiteral("X-QRVL-READONLY")) == QLatin1String("1"));

    if (Item.RecurrenceID == 0) {
        if (!Item.RRule.isEmpty()) {
            TTaskRepeatInfo &rule = Event.RepeatInfo();
            rule.SetStartDate(Event.StartTime());
            ParseVCalendarRecurrence(Item.RRule, rule);
            TCloudEventContext occurrences = Context;
            occurrences.CopiedIDs = nullptr;
            for (int i = 0; i < Item.GetExceptionCount(); ++i) {
                const TDateTime day = std::floor(Item.GetExceptionDate(i));
                if (TCDEvent *instance = Item.GetException(i)) {
                    const int index = rule.AddChangingException(day);
                    if (TTask *occurrence = rule.Exceptions().at(size_t(index)).Task)
                        CopyCDEventToTask(*instance, *occurrence, occurrences);
                } else {
                    rule.AddDeletedException(day);
                }
            }
            rule.StoreFromExceptions(Context.InTransaction);
        } else if (isSeriesHead(Event) && Context.DB) {
            // The server's item is the whole event now: a changed occurrence kept by itself would
            // stay behind as an event no other device has.
            TTaskList series(Context.DB, false);
            series.LoadSerie(Event.idItem());
            for (int i = series.Count() - 1; i >= 0; --i)
                if (series.Get(i)->idItem() != Event.idItem() && series.Get(i)->Repeating() == 2)
                    DeleteTaskByMode(series.Get(i), tdmThisEvent, true, Context.InTransaction);
            Event.RepeatInfo().Delete(*Context.DB, Context.InTransaction);
            Event.SetRepeating(0);
        }
    }
    if (Context.CopiedIDs)
        Context.CopiedIDs->append(QString::number(Event.idItem()));
    return true;
}

bool CopyTaskToCDEvent(TTask &Event, TCDEvent *&Item, const TCloudEventContext &Context)
{
    if (Context.FindCollection) {
        TCDCalendar *collection = Context.FindCollection(Event.idCalendar());
        if (collection && collection != Item->Calendar) {
            if (collection->URL().contains(BirthdaysCollection))
                return false;
            Item->Delete(true);
            Item = collection->AddEvent();
        }
    }
    if (Item->Calendar && Item->Calendar->URL().contains(BirthdaysCollection))
        return false;

    Item->SetAllDay(Event.AllDay());
    Item->SetStartLocal(Event.StartTime());
    Item->SetEndLocal(Event.EndTime());
    Item->SetSummary(Event.Title());
    Item->SetDescription(Event.Text());
    Item->SetLocation(Event.Location());
    if (Event.Status() == isPrivate)
        Item->SetItemClass(1);
    else if (Item->ItemClass == 1)
        Item->SetItemClass(2);

    TReminderList &reminders = Event.Reminders();
    while (Item->GetReminderCount() > reminders.Count())
        Item->DeleteReminder(Item->GetReminderCount() - 1);
    for (int i = 0; i < std::min(reminders.Count(), MaxAlarms); ++i) {
        auto alarm = reminderAlarm(*reminders.Get(i), Event.StartTime(), Item->Calendar);
        if (i < Item->GetReminderCount())
            Item->SetReminder(i, std::move(alarm));
        else
            Item->AddReminder(std::move(alarm));
    }

    const QString fileName = Item->GetFileName();
    const auto html = [&](const QString &Name, const QString &HTML, const QString &Plain) {
        const QString value = HTML == Plain
                                  ? QString()
                                  : (Context.LinksToNumbers ? Context.LinksToNumbers(fileName, HTML) : HTML);
        SetCloudItemProperty(*Item, Name, value);
    };
    html(QStringLiteral("X-QRVL-TITLEHTML"), Event.SubjectHTML(), Event.Title());
    html(QStringLiteral("X-QRVL-TEXTHTML"), Event.TextHTML(), Event.Text());
    setNumberProperty(*Item, QStringLiteral("X-QRVL-PRIORITY"), Event.Priority(), 0);
    setNumberProperty(*Item, QStringLiteral("X-QRVL-COMPLETION"), Event.Completion(), -1);
    SetCloudItemProperty(*Item, QStringLiteral("X-QRVL-COMPLETED"),
                         Event.Completed() == 0 ? QString() : FormatiCalDateTime(Event.Completed()));
    bool stop = false;
    copyCategoryUp(Event, *Item, stop, Context);
    if (stop)
        return false;
    SetCloudItemProperty(*Item, QStringLiteral("X-QRVL-EXCLUSIVE"),
                         Event.Exclusive() ? QStringLiteral("1") : QString());
    for (int i = 0; i < reminders.Count(); ++i) {
        const TReminder &r = *reminders.Get(i);
        setNumberProperty(*Item, CloudReminderProperty(i, QStringLiteral("-SOUNDTYPE")), r.SoundType(), 0);
        SetCloudItemProperty(*Item, CloudReminderProperty(i, QStringLiteral("-SOUNDFILE")), r.SoundFile());
        setNumberProperty(*Item, CloudReminderProperty(i, QStringLiteral("-MESSAGETYPE")), r.MessageType(),
                          0);
        SetCloudItemProperty(*Item, CloudReminderProperty(i, QStringLiteral("-MESSAGETEXT")),
                             r.MessageText());
        SetCloudItemProperty(*Item, CloudReminderProperty(i, QStringLiteral("-RUNPROGRAM")), r.RunProgram());
    }
    SetCloudItemProperty(*Item, QStringLiteral("X-QRVL-READONLY"),
                         Event.StatusReadOnly() ? QStringLiteral("1") : QString());
    SetCloudItemProperty(*Item, QStringLiteral("X-QRVL-TAGS"), Event.TagsRaw());

    if (!isSeriesHead(Event) || Item->RecurrenceID != 0) {
        Item->SetRRule(QString());
        Item->RemoveProperty(QStringLiteral("RRULE"));
    } else {
        TTaskRepeatInfo &rule = Event.RepeatInfo();
        rule.LoadToExceptions();
        const QString text =
            Context.DB ? FormatVCalendarRecurrence(rule, *Context.DB) : FormatICalRecurrence(rule);
        Item->SetRRule(text);
        // An occurrence stays inside its series' VEVENT whatever its calendar.
        TCloudEventContext occurrences = Context;
        occurrences.FindCollection = nullptr;
        while (Item->GetExceptionCount() > 0)
            Item->DeleteException(Item->GetExceptionCount() - 1);
        for (const TTaskRepeatInfo::TException &exception : rule.Exceptions()) {
            const TDateTime day = dayOfKey(exception.Key);
            if (exception.Task) {
                TCDEvent *instance = Item->GetException(Item->AddException(day));
                CopyTaskToCDEvent(*exception.Task, instance, occurrences);
            } else {
                Item->AddExceptionDate(day);
            }
        }
    }
    if (Item->RecurrenceID == 0)
        Item->Store(true);
    return true;
}
