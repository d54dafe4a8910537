// The copies between the app's to-do records and local to-do lists, custom to-do fields and
// to-dos, and the reminders every kind copies the same way.

#include "sync/android/android_tasks.h"

#include "items/core/categories.h"
#include "items/core/field_definitions.h"
#include "items/core/task_fields.h"
#include "items/modules/base_task_list.h"
#include "items/modules/item_containers.h"
#include "items/modules/reminders.h"
#include "items/modules/todo.h"
#include "sync/android/android_attachments.h"
#include "sync/android/android_qrvl_events.h"
#include "sync/android/android_reminder_copies.h"

#include <algorithm>
#include <cmath>

// Reminders pair up by position, not by time: surplus local ones go from the end, the objects that
// remain are reused with a new time, and missing ones are added. Three local reminders against two
// from the phone lose the third and have the first two retimed.
void AnSRemindersFromPhone(const TAnSQRVLReminders &Source, TReminderList &Target)
{
    while (Target.Count() > int(Source.size()))
        Target.Delete(Target.Count() - 1);
    const int count = std::min(int(Source.size()), AnSMaxReminders);
    for (int i = 0; i < count; ++i) {
        TReminder *reminder = i < Target.Count() ? Target.Get(i) : Target.AddNew();
        reminder->SetTime(Source[size_t(i)]->Time);
    }
}

void AnSRemindersToPhone(TReminderList &Source, TAnSQRVLReminders &Target)
{
    // Shrinking the vector destroys the surplus records, so a pointer taken to one of them earlier
    // is invalid afterwards.
    if (int(Target.size()) > Source.Count())
        Target.resize(size_t(Source.Count()));
    const int count = std::min(Source.Count(), AnSMaxReminders);
    for (int i = 0; i < count; ++i) {
        if (i < int(Target.size()))
            Target[size_t(i)]->Time = Source.Get(i)->Time();
        else
            Target.push_back(std::make_unique<TAnSQRVLReminder>(Source.Get(i)->Time()));
    }
}

void ToDoListFromPhone(const TAnSTaskList &Record, TTreeInfo &List)
{
    if (List.StatusReadOnly())
        return;
    List.SetName(Record.Title);
    List.SetIndex(Record.Index);
}

void ToDoListToPhone(const TTreeInfo &List, TAnSTaskList &Record)
{
    // An equal list returns before Change, so a pass over unchanged lists does not mark them as
    // changed.
    if (List.Name() == Record.Title && List.Index() == Record.Index)
        return;
    Record.Title = List.Name();
    Record.SetIndex(List.Index());
    Record.Change(true);
}

void TaskFieldFromPhone(const TAnSTaskFieldType &Record, TBaseField &Field)
{
    Field.SetName(Record.Title);
}

void TaskFieldToPhone(const TBaseField &Field, TAnSTaskFieldType &Record)
{
    if (Field.Name() == Record.Title)
        return;
    Record.Title = Field.Name();
    Record.Change(true);
}

namespace {

// Program field ids below this are the program's own fields; the app never fills them.
constexpr qint32 FirstUserFieldId = 1000;

// Reaches the database through the owning list, so the to-do must already belong to a list that
// has one.
TDB &dbOf(TToDo &ToDo)
{
    return *ToDo.List()->DB();
}

} // namespace

// Overwrites the to-do from the record; it returns false, with nothing touched, only when the
// to-do is read-only. Ids are translated by optional callbacks, and an id without a counterpart is
// handled differently from field to field. Start and due time must be set before the repeat rule,
// which takes its start date from them.
bool ToDoFromPhone(const TAnSTask &Record, TToDo &ToDo, const TAnSToDoIds &Ids, int SyncVersion,
                   const TAnSToDoAttachments &Attachments)
{
    if (ToDo.StatusReadOnly())
        return false;
    qint64 local = 0;
    // A list without a local counterpart leaves the to-do in the list it is in.
    if (Ids.LocalList && Ids.LocalList(Record.ListID, local))
        ToDo.SetidList(qint32(local));
    qint64 parent = 0;
    // An unmapped parent puts the to-do at the top level; the reset discards whatever a failed
    // lookup left in the variable.
    if (!(Ids.LocalToDo && Ids.LocalToDo(Record.ParentID, parent)))
        parent = 0;
    ToDo.SetidParent(parent);
    // Below 1 covers 0, no category, and -1, which a record holds when the app sent no categoryId.
    // Both clear the category, while a positive id without a mapping keeps the local one.
    if (Record.CategoryID < 1) {
        ToDo.Category().SetidCategory(0);
    } else {
        qint32 category = 0;
        if (Ids.LocalCategory && Ids.LocalCategory(Record.CategoryID, category))
            ToDo.Category().SetidCategory(category);
    }
    ToDo.SetStartTime(Record.StartTime);
    ToDo.SetEndTime(Record.DueTime);
    ToDo.SetTitle(Record.Title);
    ToDo.SetLocation(Record.Location);
    ToDo.SetPriority(AnSProgramPriorityFromPhone(Record.Priority, ToDo.Priority()));
    AnSRemindersFromPhone(Record.Reminders, ToDo.Reminders());
    if (Record.Completion != 0 || ToDo.Completion() > 0)
        ToDo.SetCompletion(Record.Completion);
    // Above version 9 the notes are HTML and the app's order is taken over; up to 9 they are plain
    // text and the local order stays.
    if (SyncVersion > 9) {
        ToDo.SetTextHTML(Record.Notes);
        ToDo.SetIndex(Record.Index);
    } else {
        ToDo.SetText(Record.Notes);
    }
    ToDo.SetExpanded(Record.Expanded);
    ToDo.SetShowInSchedule(Record.ShowInCalendar);

    if (Record.RepeatInfo) {
        const TAnSRepeatInfo &source = *Record.RepeatInfo;
        TToDoRepeatInfo &rule = ToDo.RepeatInfo();
        // The rule starts on a whole day: a start of 45000.75 gives 45000, and a to-do without a
        // start uses its due date.
        rule.SetStartDate(std::floor(ToDo.StartTime() != 0 ? ToDo.StartTime() : ToDo.DueDate()));
        rule.SetRepeatType(TRepeatType(source.RepeatType));
        rule.SetRepeatEndType(TRepeatEndType(source.RepeatEndType));
        // Only the limit that belongs to the end type is copied; with another end type the rule
        // keeps the count and date it had.
        if (source.RepeatEndType == retOccurrence)
            rule.SetOccurCount(source.OccurCount);
        else if (source.RepeatEndType == retDate)
            rule.SetEndDate(source.EndTime);
        rule.SetNumber(source.Number);
        rule.SetDay(source.Day);
        rule.SetWeekMask(source.WeekMask);
        rule.SetWeekNumber(source.WeekNumber);
        rule.SetWeekDay(source.WeekDay);
        rule.SetMonth(source.Month);
        rule.SetRegenerate(source.RegenerateCount);
        rule.Store(dbOf(ToDo), true);
    } else if (ToDo.IsRepeating()) {
        ToDo.RepeatInfo().Delete(dbOf(ToDo), true);
    }

    if (ToDo.TaskList() && Ids.PhoneField) {
        const TTaskFieldList &fields = ToDo.TaskList()->Fields();
        for (int i = 0; i < fields.EnabledCount(); ++i) {
            const qint32 id = fields.Get(i)->idField();
            qint64 phone = 0;
            if (id < FirstUserFieldId || !Ids.PhoneField(id, phone))
                continue;
            // A field missing from the record leaves this empty, and the empty value is still
            // written, so a field cleared on the phone is cleared here too. If two entries share a
            // type, the first counts.
            QString value;
            for (const TAnSQRVLField &field : Record.AdditionalFields)
                if (field.TypeID == phone) {
                    value = field.Value;
                    break;
                }
            ToDo.SetField(i, value);
        }
    }

    // The assignees are replaced as a whole, and contacts without a local counterpart are left
    // out.
    QStringList assignees;
    for (const QString &id : Record.AssigneeIDs) {
        qint64 contact = 0;
        if (Ids.LocalContact && Ids.LocalContact(id.toLongLong(), contact))
            assignees << QString::number(contact);
    }
    ToDo.SetAssignees(assignees);
    ToDo.SetTags(Record.Tags);
    if (Attachments.Mappings && Attachments.Store && Attachments.IDsToRequest)
        AttachmentsFromPhone(Record, ToDo, Attachments.Mappings, *Attachments.IDsToRequest,
                             *Attachments.Store);
    return true;
}

void ToDoToPhone(TToDo &ToDo, TAnSTask &Record, const TAnSToDoIds &Ids, int SyncVersion,
                 const TAnSToDoAttachments &Attachments)
{
    qint64 phone = 0;
    if (Ids.PhoneList && Ids.PhoneList(ToDo.idList(), phone))
        Record.ListID = phone;
    Record.ParentID = ToDo.idParent();
    const qint32 category = ToDo.Category().idCategory();
    // Zero goes over as an explicit "no category", while a category without a mapping leaves the
    // record's own id as it was.
    if (category == 0) {
        Record.CategoryID = 0;
    } else if (Ids.PhoneCategory && Ids.PhoneCategory(category, phone)) {
        Record.CategoryID = phone;
    }
    Record.StartTime = ToDo.StartTime();
    Record.DueTime = ToDo.EndTime();
    Record.Title = ToDo.Subject();
    Record.Location = ToDo.Location();
    // Not tracked (-1) is nothing done as the app sees it.
    Record.Completion = quint8(std::max<int>(ToDo.Completion(), 0));
    Record.Priority = qint8(AnSPriorityFromProgram(ToDo.Priority()));
    AnSRemindersToPhone(ToDo.Reminders(), Record.Reminders);
    Record.Notes = SyncVersion > 9 ? ToDo.TextHTML() : ToDo.Text();
    Record.SetIndex(ToDo.Index());
    Record.Expanded = ToDo.Expanded();
    Record.ShowInCalendar = ToDo.ShowInSchedule();

    TToDoRepeatInfo &rule = ToDo.RepeatInfo();
    rule.Load(dbOf(ToDo));
    // A rule without a start date is no rule.
    if (rule.StartDate() < 10000) {
        Record.SetRepeatInfo(nullptr);
    } else {
        auto info = std::make_unique<TAnSRepeatInfo>();
        info->RepeatType = quint8(rule.RepeatType());
        info->RepeatEndType = quint8(rule.RepeatEndType());
        info->OccurCount = rule.OccurCount();
        info->EndTime = rule.EndDate();
        info->Number = rule.Number();
        info->Day = rule.Day();
        info->WeekMask = rule.WeekMask();
        info->WeekNumber = rule.WeekNumber();
        info->WeekDay = rule.WeekDay();
        info->Month = rule.Month();
        info->RegenerateCount = qint16(rule.Regenerate());
        Record.SetRepeatInfo(std::move(info));
    }

    if (ToDo.TaskList() && Ids.PhoneField) {
        const TTaskFieldList &fields = ToDo.TaskList()->Fields();
        for (int i = 0; i < fields.EnabledCount(); ++i) {
            qint64 type = 0;
            if (!Ids.PhoneField(fields.Get(i)->idField(), type))
                continue;
            const QString value = ToDo.GetField(i);
            // Looked up afresh for every field, because adding or erasing an entry invalidates
            // earlier iterators. An empty value removes the entry instead of storing an empty one,
            // and entries whose type matches no enabled field stay as they are.
            const auto held =
                std::find_if(Record.AdditionalFields.begin(), Record.AdditionalFields.end(),
                             [type](const TAnSQRVLField &Field) { return Field.TypeID == type; });
            if (held != Record.AdditionalFields.end()) {
                if (value.isEmpty())
                    Record.AdditionalFields.erase(held);
                else
                    held->Value = value;
            } else if (!value.isEmpty()) {
                Record.AddAdditionalField() = TAnSQRVLField{value, type};
            }
        }
    }

    Record.AssigneeIDs.clear();
    for (const QString &id : ToDo.Assignees()) {
        qint64 contact = 0;
        if (Ids.PhoneContact && Ids.PhoneContact(id.toLongLong(), contact))
            Record.AssigneeIDs << QString::number(contact);
    }
    Record.Tags = ToDo.TagsRaw();
    if (Attachments.Mappings && Attachments.Store)
        AttachmentsToPhone(ToDo, Record, Attachments.Mappings, *Attachments.Store);
    Record.Change(true);
}
