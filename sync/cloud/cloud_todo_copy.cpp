/*
 * Copies a to-do down from and up to the VTODO item of a cloud collection, and tells whether the
 * two are the same. Standard properties carry what other clients understand; the "X-QRVL-"
 * properties carry the finer local values and are read after the standard ones, so they win. Ids
 * of lists, parents, categories, fields and contacts differ between the sides and are translated
 * through the mapping lists in the maps. Order matters in both directions: dates before alarms and
 * reminders before their settings on the way down, and the choice of the collection before
 * anything is written on the way up.
 */
#include "sync/cloud/cloud_todo_copy.h"

#include "sync/cloud/cloud_calendar.h"
#include "sync/cloud/cloud_event_copy.h"
#include "sync/cloud/cloud_fields.h"
#include "sync/cloud/cloud_item_store.h"
#include "sync/cloud/cloud_links.h"

#include "app/core/datetime_zone.h"
#include "app/utils/digests.h"
#include "exchange/importexport/icalendar/ical_lines.h"
#include "exchange/importexport/icalendar/rrule_text.h"
#include "items/core/categories.h"
#include "items/core/item.h"
#include "items/core/sync_info.h"
#include "items/core/task_fields.h"
#include "items/modules/base_task_list.h"
#include "items/modules/reminders.h"
#include "items/modules/todo.h"
#include "sync/dav/caldav/cd_calendar.h"
#include "sync/dav/caldav/cd_event.h"
#include "sync/dav/caldav/cd_lines.h"

#include <QTimeZone>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// An item carries at most this many alarms; the reminders past them travel only in the reminder
// properties.
constexpr int ctcMaxAlarms = 5;
// DTSTART and DUE must be of one value type: a whole date beside a time of day moves by 1 ms.
constexpr TDateTime ctcOneMillisecond = 1.1574074074074074e-8;

// The HTML prefix starts with the plain one, so an HTML field's name matches both. The HTML form
// is therefore tried first.
const QString ctcPrefix = QStringLiteral("X-QRVL-");
const QString ctcHTMLPrefix = QStringLiteral("X-QRVL-HTML-");

// The name of an X- line as kept in OtherProperties ("NAME:value", unescaped).
QString ctcLineName(const QString &Line)
{
    // Cuts at the first colon, so colons in the value do no harm: "X-QRVL-5:a:b" gives "X-QRVL-5".
    // A line without a colon is taken whole.
    const qsizetype colon = Line.indexOf(u':');
    return colon < 0 ? Line : Line.left(colon);
}

// Zero goes up as empty text, which is no number, so ctcNumber with a fallback of 0 reads it back
// as zero.
QString ctcNumberOrEmpty(qint64 Value)
{
    return Value == 0 ? QString() : QString::number(Value);
}

// The readers compare with "1", so a missing or different value counts as false.
QString ctcFlag(bool Value)
{
    return Value ? QStringLiteral("1") : QString();
}

// Spaces around the number are ignored: " 12 " gives 12. Missing text, "abc", "1.5" and a number
// too large for an int give Otherwise.
int ctcNumber(const TCDItem &Item, const QString &Name, int Otherwise)
{
    bool ok = false;
    const int value = CloudItemProperty(Item, Name).trimmed().toInt(&ok);
    return ok ? value : Otherwise;
}

// Link numbers belong to an item's file name, so the same text must be translated with the item it
// came from. Without a link list the HTML passes unchanged.
QString ctcLinksDown(const TCDTask &Item, const QString &HTML, const TToDoCopyMaps &Maps)
{
    return Maps.Links ? Maps.Links->LinkNumbersToItemLinks(Item.GetFileName(), HTML) : HTML;
}

// The reverse of ctcLinksDown. CopyToDoToCDTask deletes the item's old link rows before the first
// call, not after it.
QString ctcLinksUp(const TCDTask &Item, const QString &HTML, const TToDoCopyMaps &Maps)
{
    return Maps.Links ? Maps.Links->ItemLinksToLinkNumbers(Item.GetFileName(), HTML) : HTML;
}

// The local id mapped to a remote id, or 0.
qint64 ctcLocalOf(const TSyncInfoList *Mappings, qint64 Remote)
{
    // Zero means "no id" on both sides, so callers cannot tell an unmapped id from a missing one
    // and treat them alike.
    if (!Mappings || Remote == 0)
        return 0;
    // The flag picks the side searched: false looks among the remote ids, true among the local
    // ones.
    const int at = Mappings->IndexOfSyncInfo(Remote, false);
    return at < 0 ? 0 : Mappings->Get(at)->idLocalRecord();
}

// The other direction of ctcLocalOf. It returns the whole mapping, because callers need either the
// numeric remote id or the file name in IDStr; null means not mapped.
const TSyncInfo *ctcMappingOfLocal(const TSyncInfoList *Mappings, qint64 Local)
{
    if (!Mappings || Local == 0)
        return nullptr;
    const int at = Mappings->IndexOfSyncInfo(Local, true);
    return at < 0 ? nullptr : Mappings->Get(at);
}

// Where each list has a collection of its own, this id stands for the list; an item outside a
// collection gives 0.
qint64 ctcCollectionOf(const TCDTask &Item)
{
    return Item.Calendar ? CollectionID(Item.Calendar->URL()) : 0;
}

// The remote list id a VTODO names in the one-collection mode.
qint64 ctcRemoteList(const TCDTask &Item, const TToDoCopyMaps &Maps)
{
    // Missing or unreadable text falls back to the default list. A to-do without a list goes up
    // with empty text, so it is read as belonging to that list.
    bool ok = false;
    const qint64 remote = CloudItemProperty(Item, QStringLiteral("X-QRVL-IDLIST")).trimmed().toLongLong(&ok);
    return ok ? remote : Maps.DefaultListRemoteID;
}

// The number after the prefix of a custom field's property; 0 when it is none.
qint64 ctcFieldNumber(const QString &Name, const QString &Prefix)
{
    // The whole rest of the name must be a positive number: "X-QRVL-12" gives 12, but
    // "X-QRVL-INDEX" gives 0, and so does "X-QRVL-HTML-12" with the plain prefix. This keeps the
    // fixed properties from being taken for custom fields.
    if (!Name.startsWith(Prefix, Qt::CaseInsensitive))
        return 0;
    bool ok = false;
    const qint64 number = Name.mid(Prefix.size()).toLongLong(&ok);
    return ok && number > 0 ? number : 0;
}

// Server priorities 1 (highest) to 9 against the local -2 to 3; 0 is none on both sides.
int ctcPriorityFromServer(int Value)
{
    // Two server values can share one local step, so the way back is not exact: 2 is read as 3,
    // which goes up as 1.
    if (Value >= 1 && Value <= 2)
        return 3;
    if (Value >= 3 && Value <= 4)
        return 2;
    if (Value == 5)
        return 1;
    if (Value >= 6 && Value <= 7)
        return -1;
    if (Value >= 8 && Value <= 9)
        return -2;
    return 0;
}

// Writes one value out of each group that ctcPriorityFromServer reads, so a local priority
// survives the round trip: -1 goes up as 7 and comes back as -1. Change both functions together.
int ctcPriorityToServer(int Value)
{
    switch (Value) {
    case 3:
        return 1;
    case 2:
        return 3;
    case 1:
        return 5;
    case -1:
        return 7;
    case -2:
        return 9;
    default:
        return 0;
    }
}

// Days are the whole part and the time of day the fraction: 45000.5 is noon and not whole. A
// moment at exactly midnight counts as a date, and so does 0, which callers must test for first.
bool ctcWholeDate(TDateTime Value)
{
    return Value == std::floor(Value);
}

// A local moment as DTSTART or DUE: a whole date as a date, any other time in UTC. Written here
// rather than through the item's zone setters, which would take a UTC midnight for a date.
void ctcWriteDate(TCDTask &Item, const QString &Name, TDateTime Local, bool Due)
{
    // Taken off before anything is written, so a Local of 0 leaves the item without the property.
    Item.RemoveProperty(Name);
    TDateTime value = 0;
    // Stays invalid for a whole date or no date; only a time of day gets a zone.
    QTimeZone zone;
    if (Local != 0 && ctcWholeDate(Local)) {
        value = Local;
        Item.SetProperty(Name, FormatICalDate(Local), Name + QStringLiteral(";VALUE=DATE"));
    } else if (Local != 0) {
        zone = QTimeZone::utc();
        value = qrvl::LocalTimeToUTC(Local);
        Item.SetProperty(Name, FormatICalDateTime(value) + u'Z');
    }
    // The item's parsed value and zone are set to match the text just written, or its getters
    // would still answer with the old date. For a time of day the value is the UTC one.
    if (Due) {
        Item.EndValue = value;
        Item.EndTimeZone = zone;
    } else {
        Item.StartValue = value;
        Item.StartTimeZone = zone;
    }
}

TDateTime ctcAlarmTime(const TCDReminder &Alarm, const TToDo &ToDo)
{
    // Kind 4 carries its own moment; the other kinds count back from the to-do's date.
    if (Alarm.Kind == 4)
        return Alarm.GetTimeLocal();
    // Units by kind: minute, hour, day, week, in days. Kind 1 with Count 2 and a start at 45000.5
    // (noon) gives 45000.5 - 2/24, which is 10:00. The start is the base, or the end when there is
    // no start, so the to-do's dates must be set before.
    static constexpr TDateTime units[] = {1.0 / 1440, 1.0 / 24, 1, 7};
    const TDateTime base = ToDo.StartTime() != 0 ? ToDo.StartTime() : ToDo.EndTime();
    return base - Alarm.Count * units[std::min<int>(Alarm.Kind, 3)];
}

// Index is the reminder's place in the list and part of the property names, so settings find their
// reminder by position only.
void ctcReadReminderSettings(const TCDTask &Item, TReminder &Reminder, int Index)
{
    const QString prefix = ReminderPropertyPrefix(Index);
    Reminder.SetSoundType(qint8(ctcNumber(Item, prefix + QStringLiteral("-SOUNDTYPE"), 0)));
    Reminder.SetMessageType(qint8(ctcNumber(Item, prefix + QStringLiteral("-MESSAGETYPE"), 0)));
    Reminder.SetMessageText(CloudItemProperty(Item, prefix + QStringLiteral("-MESSAGETEXT")));
    // Unlike the other settings, the sound file and the program do not take the server's text
    // directly: SyncedCommandValue decides from the local and the server value, and the reminder
    // is set only when the outcome differs.
    const QString sound = SyncedCommandValue(Reminder.SoundFile(),
                                             CloudItemProperty(Item, prefix + QStringLiteral("-SOUNDFILE")));
    if (sound != Reminder.SoundFile())
        Reminder.SetSoundFile(sound);
    const QString program = SyncedCommandValue(
        Reminder.RunProgram(), CloudItemProperty(Item, prefix + QStringLiteral("-RUNPROGRAM")));
    if (program != Reminder.RunProgram())
        Reminder.SetRunProgram(program);
}

// Uses the same five suffixes as ctcReadReminderSettings and ctcRemoveReminderSettingsFrom; a new
// setting has to be added to all three.
void ctcWriteReminderSettings(TCDTask &Item, const TReminder &Reminder, int Index)
{
    const QString prefix = ReminderPropertyPrefix(Index);
    SetCloudItemProperty(Item, prefix + QStringLiteral("-SOUNDTYPE"), ctcNumberOrEmpty(Reminder.SoundType()));
    SetCloudItemProperty(Item, prefix + QStringLiteral("-SOUNDFILE"), Reminder.SoundFile());
    SetCloudItemProperty(Item, prefix + QStringLiteral("-MESSAGETYPE"),
                         ctcNumberOrEmpty(Reminder.MessageType()));
    SetCloudItemProperty(Item, prefix + QStringLiteral("-MESSAGETEXT"), Reminder.MessageText());
    SetCloudItemProperty(Item, prefix + QStringLiteral("-RUNPROGRAM"), Reminder.RunProgram());
}

// The groups of reminders the to-do no longer has would otherwise come back as reminders.
void ctcRemoveReminderSettingsFrom(TCDTask &Item, int First)
{
    // Goes on until a group has none of the five properties: with First 2 and groups 2 and 3
    // filled, both are emptied and the loop ends at 4.
    for (int i = First;; ++i) {
        const QString prefix = ReminderPropertyPrefix(i);
        bool any = false;
        for (const char *suffix :
             {"-SOUNDTYPE", "-SOUNDFILE", "-MESSAGETYPE", "-MESSAGETEXT", "-RUNPROGRAM"}) {
            const QString name = prefix + QLatin1StringView(suffix);
            if (HasCloudItemProperty(Item, name)) {
                any = true;
                SetCloudItemProperty(Item, name, QString());
            }
        }
        if (!any)
            return;
    }
}

void ctcReadReminders(const TCDTask &Item, TToDo &ToDo)
{
    TReminderList &reminders = ToDo.Reminders();
    // With 2 alarms on the item, a to-do with 4 reminders loses its last two; with 5 alarms, one
    // with 7 reminders keeps the sixth and seventh.
    const int alarms = Item.GetReminderCount();
    // With every alarm an item can carry in use, the reminders past them were never written as
    // alarms and stay.
    if (alarms < ctcMaxAlarms)
        while (reminders.Count() > alarms)
            reminders.Delete(reminders.Count() - 1);
    // Alarms and reminders are paired by position. A reminder that is there already is reused and
    // only its time changes here; its other settings are read later.
    for (int i = 0; i < std::min(alarms, ctcMaxAlarms); ++i) {
        TReminder *reminder = i < reminders.Count() ? reminders.Get(i) : reminders.AddNew();
        reminder->SetTime(ctcAlarmTime(Item.GetReminder(i), ToDo));
    }
}

void ctcWriteAlarms(TCDTask &Item, TToDo &ToDo, const TToDoCopyMaps &Maps)
{
    const TReminderList &reminders = ToDo.Reminders();
    // Surplus alarms go from the end, so the rest keep their positions for the replacement below.
    while (Item.GetReminderCount() > reminders.Count())
        Item.DeleteReminder(Item.GetReminderCount() - 1);
    // The test for an empty host is needed, since any URL contains an empty text and each alarm
    // would become an e-mail alarm.
    const bool email = !Maps.EmailAlarmHost.trimmed().isEmpty() && Item.Calendar &&
                       Item.Calendar->URL().contains(Maps.EmailAlarmHost.trimmed(), Qt::CaseInsensitive);
    for (int i = 0; i < std::min(reminders.Count(), ctcMaxAlarms); ++i) {
        // Each alarm is built anew with an absolute time, so one that the server held as "15
        // minutes before" becomes a fixed moment. The item takes over ownership.
        auto alarm = std::make_unique<TCDReminder>(Item.Calendar);
        alarm->Kind = 4;
        alarm->SetTimeLocal(reminders.Get(i)->Time());
        alarm->Email = email;
        if (i < Item.GetReminderCount())
            Item.SetReminder(i, std::move(alarm));
        else
            Item.AddReminder(std::move(alarm));
    }
}

// The to-do's category with the name the local list knows, so that a copy written up from it at
// once names it too.
void ctcSetCategory(TToDo &ToDo, qint32 ID, const TToDoCopyMaps &Maps)
{
    ToDo.Category().SetidCategory(ID);
    if (const TCategory *known = Maps.Categories ? Maps.Categories->FindCategory(ID) : nullptr)
        ToDo.Category().SetName(known->StoredName());
}

void ctcReadCategory(const TCDTask &Item, TToDo &ToDo, const TToDoCopyMaps &Maps)
{
    // Ids 1 to 99 are used unchanged on both sides, others go through the mappings: 12 stays 12,
    // while 4711 is looked up.
    const qint64 remote = ctcNumber(Item, QStringLiteral("X-QRVL-IDCATEGORY"), 0);
    if (remote > 0 && remote < 100) {
        ctcSetCategory(ToDo, qint32(remote), Maps);
        return;
    }
    if (const qint64 local = ctcLocalOf(Maps.CategoryMappings, remote)) {
        ctcSetCategory(ToDo, qint32(local), Maps);
        return;
    }
    // Without a usable id the first name in CATEGORIES decides: "Work,Home" gives "Work". If that
    // is empty too, the to-do keeps its category.
    const QString first = Item.Categories.section(u',', 0, 0).trimmed();
    if (Maps.Categories && !first.isEmpty())
        ctcSetCategory(ToDo, Maps.Categories->FindCategory(first, true), Maps);
}

// The counterpart of ctcReadCategory. An unmapped category gives empty text, and the reader then
// falls back to the name in CATEGORIES.
QString ctcCategoryID(TToDo &ToDo, const TToDoCopyMaps &Maps)
{
    const qint32 id = ToDo.Category().idCategory();
    if (id > 0 && id < 100)
        return QString::number(id);
    const TSyncInfo *mapping = ctcMappingOfLocal(Maps.CategoryMappings, id);
    return mapping ? ctcNumberOrEmpty(mapping->idRecord()) : QString();
}

void ctcReadFields(const TCDTask &Item, TToDo &ToDo, const TToDoCopyMaps &Maps)
{
    // Goes by the properties present, so a field whose property is missing keeps its local value,
    // and a number without a mapping is passed over.
    for (const QString &line : Item.OtherProperties) {
        const QString name = ctcLineName(line);
        const qint64 html = ctcFieldNumber(name, ctcHTMLPrefix);
        const qint64 plain = html ? 0 : ctcFieldNumber(name, ctcPrefix);
        const qint64 local = ctcLocalOf(Maps.FieldMappings, html ? html : plain);
        if (local == 0)
            continue;
        const QString value = CloudItemProperty(Item, name);
        if (html)
            ToDo.SetFieldByIDHTML(qint32(local), ctcLinksDown(Item, value, Maps));
        else
            ToDo.SetFieldByID(qint32(local), value);
    }
}

void ctcWriteFields(TCDTask &Item, TToDo &ToDo, const TToDoCopyMaps &Maps)
{
    if (ToDo.TaskList()) {
        const TBaseFieldList &fields = ToDo.TaskList()->Fields();
        for (int i = 0; i < fields.Count(); ++i) {
            const TBaseField *field = fields.Get(i);
            const TSyncInfo *mapping = ctcMappingOfLocal(Maps.FieldMappings, field->idField());
            // Disabled fields and fields without a mapping are not written; a property they left
            // on the item earlier is not touched in this loop.
            if (field->Enabled() <= 0 || !mapping)
                continue;
            const QString remote = QString::number(mapping->idRecord());
            if (field->FieldType() == ftText)
                SetCloudItemProperty(Item, ctcHTMLPrefix + remote,
                                     ctcLinksUp(Item, ToDo.GetFieldByIDHTML(field->idField()), Maps));
            else
                SetCloudItemProperty(Item, ctcPrefix + remote, ToDo.GetFieldByID(field->idField()));
        }
    }
    // Removes the properties of fields that no longer have a local counterpart. Runs backwards,
    // because removeAt shifts the entries behind the removed one.
    for (int i = int(Item.OtherProperties.size()) - 1; i >= 0; --i) {
        const QString name = ctcLineName(Item.OtherProperties[i]);
        const qint64 html = ctcFieldNumber(name, ctcHTMLPrefix);
        const qint64 number = html ? html : ctcFieldNumber(name, ctcPrefix);
        if (number && ctcLocalOf(Maps.FieldMappings, number) == 0)
            Item.OtherProperties.removeAt(i);
    }
}

void ctcReadAssignees(const TCDTask &Item, TToDo &ToDo, const TToDoCopyMaps &Maps)
{
    // Without contact mappings no name can be translated, so the local assignees stay as they are.
    if (!Maps.ContactMappings)
        return;
    // The property holds the names that ctcWriteAssignees takes from IDStr; their hash is the
    // remote id in the mappings.
    QStringList server;
    for (const QString &entry :
         CloudItemProperty(Item, QStringLiteral("X-QRVL-ASSIGNEES")).split(u',', Qt::SkipEmptyParts))
        if (const qint64 local = ctcLocalOf(Maps.ContactMappings, TextHashID(entry.trimmed())))
            server << QString::number(local);
    // An assignee whose contact has no card never went up, so the server cannot have taken it
    // off: it stays. The others stay in their order while the server still names them.
    QStringList ids;
    // With local 3, 8 and 9, where only 8 has no mapping, and a server that names 9 and 5, the
    // result is 8, 9, 5: 3 was taken off there, 8 is unknown there, and 5 is new and goes last.
    for (const QString &id : ToDo.Assignees())
        if (!ctcMappingOfLocal(Maps.ContactMappings, id.toLongLong()) || server.contains(id))
            ids << id;
    for (const QString &id : std::as_const(server))
        if (!ids.contains(id))
            ids << id;
    if (ids != ToDo.Assignees())
        ToDo.SetAssignees(ids);
}

// Contacts without a mapping are left out, and ctcReadAssignees counts on that when it keeps them.
void ctcWriteAssignees(TCDTask &Item, TToDo &ToDo, const TToDoCopyMaps &Maps)
{
    if (!Maps.ContactMappings)
        return;
    QStringList names;
    for (const QString &id : ToDo.Assignees())
        if (const TSyncInfo *mapping = ctcMappingOfLocal(Maps.ContactMappings, id.toLongLong()))
            names << mapping->IDStr();
    SetCloudItemProperty(Item, QStringLiteral("X-QRVL-ASSIGNEES"), names.join(u','));
}

void ctcReadList(const TCDTask &Item, TToDo &ToDo, const TToDoCopyMaps &Maps)
{
    // In the mode with several collections the collection itself is the list; otherwise the item
    // names its list in a property.
    const qint64 local = Maps.MultiCollection ? ctcLocalOf(Maps.ListCollectionMappings, ctcCollectionOf(Item))
                                              : ctcLocalOf(Maps.ListMappings, ctcRemoteList(Item, Maps));
    // An unknown list changes nothing: the to-do stays in the list it has.
    if (local != 0)
        ToDo.SetidList(qint32(local));
}

void ctcReadParent(const TCDTask &Item, TToDo &ToDo, const TToDoCopyMaps &Maps)
{
    // RELATED-TO is tried first, then the property of our own. Unlike an unknown list, an unknown
    // parent is not ignored: the to-do moves to the top level, so a parent has to be mapped before
    // its children are copied.
    qint64 parent = ctcLocalOf(Maps.ToDoMappings, TextHashID(Item.RelatedTo));
    if (parent == 0)
        parent = ctcLocalOf(Maps.ToDoMappings,
                            TextHashID(CloudItemProperty(Item, QStringLiteral("X-QRVL-IDPARENT"))));
    if (parent != ToDo.idParent())
        ToDo.SetidParent(parent);
}

// The rule is written with the to-do's own store; a rule the item lost goes at once.
void ctcReadRule(const TCDTask &Item, TToDo &ToDo, const TToDoCopyMaps &Maps)
{
    // Without a task list there is no connection: a rule is still taken over from the item, but a
    // lost one is not deleted.
    TDB *db = ToDo.TaskList() ? ToDo.TaskList()->DB() : nullptr;
    if (!Item.RRule.isEmpty()) {
        ParseVCalendarRecurrence(Item.RRule, ToDo.RepeatInfo());
        ToDo.RepeatInfo().PrepareStore();
    } else if (db && ToDo.IsRepeating()) {
        ToDo.RepeatInfo().Delete(*db, Maps.InTransaction);
    }
}

// Empty for a to-do that does not repeat, and the caller sets that too, so a rule dropped here
// also leaves the item.
QString ctcRule(TToDo &ToDo)
{
    TDB *db = ToDo.TaskList() ? ToDo.TaskList()->DB() : nullptr;
    return db && ToDo.IsRepeating() ? FormatVCalendarRecurrence(ToDo.RepeatInfo(), *db) : QString();
}

// The item in the collection of the to-do's list; the old one is flagged for deletion.
TCDTask *ctcFollowList(TToDo &ToDo, TCDTask *Item, const TToDoCopyMaps &Maps, TSyncInfo *Mapping)
{
    if (!Maps.MultiCollection || !Maps.FindCollection)
        return Item;
    TCDCalendar *collection = Maps.FindCollection(ToDo.idList());
    // A list without a known collection, or one whose collection already holds the item, leaves
    // the item in place.
    if (!collection || collection == Item->Calendar)
        return Item;
    // Done while the old file name is still at hand, as the rows are found by it.
    if (Maps.Links)
        Maps.Links->DeleteItemLinks(Item->GetFileName());
    Item->Delete(true);
    // The new item starts out blank. Properties of the old one that CopyToDoToCDTask does not
    // write are not carried over.
    TCDTask *moved = collection->NewTask();
    if (Mapping) {
        // Placeholders and link rows name the file by IDStr: the old name would stand for a deleted
        // file in the next run.
        const QString fileName = CollectionItemFileName(moved->Href);
        // The id is the hash of the file name, so both must change together: children look up
        // their parent by hashing the name.
        Mapping->SetidRecord(TextHashID(fileName));
        Mapping->SetIDStr(fileName);
    }
    return moved;
}

} // namespace

TCDTask *NewToDoPlaceholder(TCDCalendar &Collection, const QString &FileName)
{
    // Stands for a file known to be on the server whose content is not here yet; the flags below
    // say just that.
    TCDTask *item = Collection.NewTask();
    item->SetHref(CloudPlaceholderHref(Collection, FileName));
    item->ExistsOnServer = true;
    item->DataMissing = true;
    item->Loaded = false;
    return item;
}

bool CopyCDTaskToToDo(const TCDTask &Item, TToDo &ToDo, const TToDoCopyMaps &Maps)
{
    // An item without data leaves the to-do untouched, and false tells the caller that nothing was
    // copied.
    if (!CloudItemHasData(Item))
        return false;
    // The dates come first, because relative alarms are reckoned from them further down.
    ToDo.SetStartTime(Item.GetStartLocal());
    ToDo.SetDueDate(Item.GetDueLocal());
    ToDo.SetTitle(Item.Summary);
    ToDo.SetText(Item.Description);
    // An open item only takes back a full completion: 100 becomes 0, while 40 stays until the
    // item's own percentage is read below.
    if (Item.Completed)
        ToDo.SetCompletion(100);
    else if (ToDo.Completion() == 100)
        ToDo.SetCompletion(0);
    ToDo.SetLocation(Item.Location);
    // A new list gives the to-do that list's access, so the list comes before the private state.
    ctcReadList(Item, ToDo, Maps);
    ctcReadParent(Item, ToDo, Maps);
    // Only the private state is switched on or off; any other local state survives an item that is
    // not private.
    if (Item.ItemClass == 1)
        ToDo.SetStatus(isPrivate);
    else if (ToDo.Status() == isPrivate)
        ToDo.SetStatus(isPublic);
    // A coarse value for items from other clients; the exact one replaces it below when the item
    // has it.
    ToDo.SetPriority(ctcPriorityFromServer(Item.Priority));
    ctcReadReminders(Item, ToDo);
    ctcReadRule(Item, ToDo, Maps);
    // Follows SetTitle and SetText, so that the formatted text is applied on top. Items without
    // these properties keep the plain text set above.
    if (HasCloudItemProperty(Item, QStringLiteral("X-QRVL-TITLEHTML")))
        ToDo.SetTitleHTML(
            ctcLinksDown(Item, CloudItemProperty(Item, QStringLiteral("X-QRVL-TITLEHTML")), Maps));
    if (HasCloudItemProperty(Item, QStringLiteral("X-QRVL-TEXTHTML")))
        ToDo.SetTextHTML(
            ctcLinksDown(Item, CloudItemProperty(Item, QStringLiteral("X-QRVL-TEXTHTML")), Maps));
    if (!CloudItemProperty(Item, QStringLiteral("X-QRVL-PRIORITY")).isEmpty())
        ToDo.SetPriority(ctcNumber(Item, QStringLiteral("X-QRVL-PRIORITY"), 0));
    // A completed item stays at 100 whatever percentage it still carries. An unreadable number
    // gives -1, the value that goes up as empty text.
    if (!Item.Completed && !CloudItemProperty(Item, QStringLiteral("X-QRVL-COMPLETION")).isEmpty()) {
        ToDo.SetCompletion(ctcNumber(Item, QStringLiteral("X-QRVL-COMPLETION"), -1));
        const QString completed = CloudItemProperty(Item, QStringLiteral("X-QRVL-COMPLETED"));
        if (!completed.isEmpty())
            ToDo.SetCompleted(ParseiCalDateTime(completed, true));
    }
    // Here a missing property counts as a value: the flags become false and the index 0.
    ToDo.SetExpanded(CloudItemProperty(Item, QStringLiteral("X-QRVL-EXPANDED")) == QLatin1StringView("1"));
    ToDo.SetIndex(ctcNumber(Item, QStringLiteral("X-QRVL-INDEX"), 0));
    ToDo.SetShowInSchedule(CloudItemProperty(Item, QStringLiteral("X-QRVL-SHOWINCALENDAR")) ==
                           QLatin1StringView("1"));
    ToDo.SetFloating(CloudItemProperty(Item, QStringLiteral("X-QRVL-FLOAT")) == QLatin1StringView("1"));
    ctcReadCategory(Item, ToDo, Maps);
    // Runs after ctcReadReminders has settled how many reminders there are, and covers those past
    // the fifth too.
    for (int i = 0; i < ToDo.Reminders().Count(); ++i)
        ctcReadReminderSettings(Item, *ToDo.Reminders().Get(i), i);
    ToDo.SetStatusReadOnly(CloudItemProperty(Item, QStringLiteral("X-QRVL-READONLY")) ==
                           QLatin1StringView("1"));
    ctcReadFields(Item, ToDo, Maps);
    ctcReadAssignees(Item, ToDo, Maps);
    ToDo.SetTags(CloudItemProperty(Item, QStringLiteral("X-QRVL-TAGS")));
    if (Maps.Links)
        CopyNonTextLinksToItem(*Maps.Links, Item.GetFileName(), ToDo);
    // Collected only when the caller gave a list for it.
    if (Maps.CopiedIDs)
        Maps.CopiedIDs->append(QString::number(ToDo.idItem()));
    return true;
}

TCDTask *CopyToDoToCDTask(TToDo &ToDo, TCDTask *Item, const TToDoCopyMaps &Maps, TSyncInfo *Mapping)
{
    // Comes before anything is written, since the item may be replaced by a new one in another
    // collection, and the file name changes with it.
    Item = ctcFollowList(ToDo, Item, Maps, Mapping);
    // The rows of the item's links are written again below.
    if (Maps.Links)
        Maps.Links->DeleteItemLinks(Item->GetFileName());
    // Copies, so the shift by a millisecond below does not reach the to-do.
    TDateTime start = ToDo.StartTime();
    TDateTime due = ToDo.DueDate();
    // Start 45000 (a date) beside due 45001.75 becomes 45000.00000001, which is no longer whole,
    // so both are written as UTC times. Two dates or two times stay as they are.
    if (start != 0 && due != 0 && ctcWholeDate(start) != ctcWholeDate(due)) {
        if (ctcWholeDate(start))
            start += ctcOneMillisecond;
        else
            due += ctcOneMillisecond;
    }
    ctcWriteDate(*Item, QStringLiteral("DTSTART"), start, false);
    ctcWriteDate(*Item, QStringLiteral("DUE"), due, true);
    Item->SetSummary(ToDo.Title());
    Item->SetDescription(ToDo.Text());
    // Only the step to or from 100 matters here; 40 and 60 both count as open, and the exact
    // percentage has its own property.
    if (Item->Completed != (ToDo.Completion() == 100))
        Item->SetCompleted(ToDo.Completion() == 100);
    Item->SetLocation(ToDo.Location());
    // Mirrors the read: a class other than private is replaced only when the item was private
    // before.
    if (ToDo.Status() == isPrivate)
        Item->SetItemClass(1);
    else if (Item->ItemClass == 1)
        Item->SetItemClass(2);
    Item->SetPriority(ctcPriorityToServer(ToDo.Priority()));
    // The name serves other clients, and readers for whom the category id has no mapping.
    const QString category = ToDo.Category().idCategory() != 0 ? ToDo.Category().Name() : QString();
    if (category.isEmpty()) {
        Item->RemoveProperty(QStringLiteral("CATEGORIES"));
        Item->Categories.clear();
    } else {
        Item->SetCategories(category);
    }
    ctcWriteAlarms(*Item, ToDo, Maps);
    Item->SetRRule(ctcRule(ToDo));

    // No list empties the property, while a list without a mapping leaves on the item what it had.
    if (ToDo.idList() == 0)
        SetCloudItemProperty(*Item, QStringLiteral("X-QRVL-IDLIST"), QString());
    else if (const TSyncInfo *list = ctcMappingOfLocal(Maps.ListMappings, ToDo.idList()))
        SetCloudItemProperty(*Item, QStringLiteral("X-QRVL-IDLIST"), ctcNumberOrEmpty(list->idRecord()));
    // The parent goes up as its file name, in two properties. Without a mapping both are emptied,
    // so the item then appears without a parent.
    QString parent;
    if (const TSyncInfo *mapping = ctcMappingOfLocal(Maps.ToDoMappings, ToDo.idParent()))
        parent = mapping->IDStr();
    SetCloudItemProperty(*Item, QStringLiteral("X-QRVL-IDPARENT"), parent);
    Item->SetRelatedTo(parent);
    // Sent only when it says more than the plain title; otherwise the plain title is enough to
    // restore it. The text below follows the same rule.
    const QString titleHTML = ToDo.TitleHTML();
    SetCloudItemProperty(*Item, QStringLiteral("X-QRVL-TITLEHTML"),
                         titleHTML != ToDo.Title() ? ctcLinksUp(*Item, titleHTML, Maps) : QString());
    const QString textHTML = ToDo.TextHTML();
    SetCloudItemProperty(*Item, QStringLiteral("X-QRVL-TEXTHTML"),
                         textHTML != ToDo.Text() ? ctcLinksUp(*Item, textHTML, Maps) : QString());
    SetCloudItemProperty(*Item, QStringLiteral("X-QRVL-PRIORITY"), ctcNumberOrEmpty(ToDo.Priority()));
    // Zero percent is a real value here and must be written as "0"; only -1 goes up as empty text,
    // so ctcNumberOrEmpty would not do.
    SetCloudItemProperty(*Item, QStringLiteral("X-QRVL-COMPLETION"),
                         ToDo.Completion() == -1 ? QString() : QString::number(ToDo.Completion()));
    SetCloudItemProperty(*Item, QStringLiteral("X-QRVL-COMPLETED"),
                         ToDo.Completed() == 0 ? QString() : FormatiCalDateTime(ToDo.Completed()));
    SetCloudItemProperty(*Item, QStringLiteral("X-QRVL-EXPANDED"), ctcFlag(ToDo.Expanded()));
    SetCloudItemProperty(*Item, QStringLiteral("X-QRVL-INDEX"), ctcNumberOrEmpty(ToDo.Index()));
    SetCloudItemProperty(*Item, QStringLiteral("X-QRVL-SHOWINCALENDAR"), ctcFlag(ToDo.ShowInSchedule()));
    SetCloudItemProperty(*Item, QStringLiteral("X-QRVL-FLOAT"), ctcFlag(ToDo.Floating()));
    SetCloudItemProperty(*Item, QStringLiteral("X-QRVL-IDCATEGORY"), ctcCategoryID(ToDo, Maps));
    const TReminderList &reminders = ToDo.Reminders();
    // Covers all reminders, though only the first five have alarms; the later ones travel only
    // through these properties.
    for (int i = 0; i < reminders.Count(); ++i)
        ctcWriteReminderSettings(*Item, *reminders.Get(i), i);
    // Starts at the first position without a reminder, so the groups just written stay.
    ctcRemoveReminderSettingsFrom(*Item, reminders.Count());
    SetCloudItemProperty(*Item, QStringLiteral("X-QRVL-READONLY"), ctcFlag(ToDo.StatusReadOnly()));
    ctcWriteFields(*Item, ToDo, Maps);
    ctcWriteAssignees(*Item, ToDo, Maps);
    // Other kinds write "X-QRVL-TAGS"; to-dos have always written this, and readers ignore case.
    SetCloudItemProperty(*Item, QStringLiteral("X-QRVL-Tags"), ToDo.TagsRaw());
    // Follows the last property, so that the stored item has them all.
    Item->Store(true);
    if (Maps.Links)
        CopyNonTextLinksToList(ToDo, Item->GetFileName(), *Maps.Links);
    // Perhaps not the item passed in: after a move to another collection the caller must go on
    // with this one.
    return Item;
}

bool SameToDo(const TCDTask &Item, TToDo &ToDo, const TToDoCopyMaps &Maps)
{
    // Dates and title must agree exactly; text, priority and the other values are not compared.
    if (Item.GetStartLocal() != ToDo.StartTime() || Item.GetDueLocal() != ToDo.DueDate() ||
        Item.Summary != ToDo.Title())
        return false;
    // With several collections the item's collection must be mapped to the to-do's list; the
    // parent is not compared in this mode.
    if (Maps.MultiCollection)
        return Maps.ListCollectionMappings &&
               Maps.ListCollectionMappings->FindIDs(ctcCollectionOf(Item), ToDo.idList());
    // In the one-collection mode both the list and the parent must be known pairs. Missing mapping
    // lists mean "not the same".
    return Maps.ListMappings && Maps.ListMappings->FindIDs(ctcRemoteList(Item, Maps), ToDo.idList()) &&
           Maps.ToDoMappings &&
           Maps.ToDoMappings->FindIDs(TextHashID(CloudItemProperty(Item, QStringLiteral("X-QRVL-IDPARENT"))),
                                      ToDo.idParent());
}
