/*
 * Keeps one to-do: its times, its place in a tree of to-dos, its assignees and repeat rule, and
 * its way to and from the database and a stream. Times are day numbers with the time of day as
 * fraction and 0 for unset; a whole-day end is held as the day after the due day. The tree exists
 * only as parent ids, so parents and children are looked up in the owning list. Assignees and the
 * rule are read on first need, and separate change flags tell Store which parts to write in its
 * one transaction.
 */
#include "items/modules/todo.h"

#include "items/modules/base_task_list.h"
#include "items/modules/module_item.h"
#include "items/modules/schedule_rows.h"
#include "items/modules/todo_lists.h"

#include "items/core/attachment_store.h"
#include "items/core/categories.h"
#include "items/core/links.h"
#include "items/core/row_store.h"
#include "items/core/task_fields.h"

#include "app/core/language.h"
#include "app/utils/date_texts.h"
#include "db/db_connection.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"
#include "items/core/item_rows_by_id.h"
#include "items/core/item_stream.h"
#include "items/data/field_packing.h"

#include <cmath>

namespace {

// An unset 0 counts as whole too, so callers that must tell the two apart test for 0 first.
bool isWholeDate(TDateTime Value)
{
    return Value == std::floor(Value);
}

} // namespace

TToDoSettings &ToDoSettings()
{
    static TToDoSettings settings;
    return settings;
}

// Uses the environment's own clock when one is set, cut to midnight, and the system date
// otherwise.
TDateTime ToDoToday()
{
    const auto &today = RepeatEnvironment().Today;
    return today ? std::floor(today()) : qrvl::DateToDateTime(QDate::currentDate());
}

// A new to-do starts with its user data marked as changed, so the first Store does not return
// early; LoadFromSQL clears the mark.
TToDo::TToDo(TBaseTaskList *List) : TBaseTask(List, itToDo)
{
    FUserDataModified = true;
}

TToDo::~TToDo() = default;

// Null when the item sits in another kind of list; callers then go to the database instead.
TToDoList *TToDo::ownerToDoList() const
{
    return dynamic_cast<TToDoList *>(FList);
}

// Null for a top-level to-do and also when the parent is not in the list at hand.
TToDo *TToDo::parentInList() const
{
    if (!FList || FidParent == 0)
        return nullptr;
    return dynamic_cast<TToDo *>(FList->FindItem(FidParent));
}

// Without a to-do list as owner the access is read from the database, which needs FList to be set.
quint64 TToDo::listAccess(qint32 idList) const
{
    if (TToDoList *list = ownerToDoList())
        return list->ListAccess(idList);
    return ReadToDoListAccess(*FList->DB(), idList);
}

// The new time also makes IsRepeating drop its remembered answer and query again.
void TToDo::RepeatOwnerChanged()
{
    SetLastChanged(NowDateTime());
}

// --- times ---

void TToDo::SetStartTime(TDateTime Value)
{
    if (NetworkReadOnly())
        return;
    // With the last of the two times gone there is nothing to place in the calendar. FEndTime is
    // tested together with the incoming Value because FStartTime still holds the old start.
    if (Value == 0 && FEndTime == 0)
        SetShowInSchedule(false);
    TBaseTask::SetStartTime(Value);
    // A whole-day end must lie at least one day after the start's day. With an end of 10 (due on
    // day 9), moving the start to 10.5 pushes the end to 11, so the to-do is due on day 10.
    if (FStartTime != 0 && FEndTime != 0 && isWholeDate(FEndTime))
        SetEndTime(std::max(FEndTime, std::floor(FStartTime) + 1));
}

void TToDo::SetEndTime(TDateTime Value)
{
    if (NetworkReadOnly())
        return;
    if (Value == 0 && FStartTime == 0)
        SetShowInSchedule(false);
    // Floating moves the due date along, so it cannot stay on without an end.
    if (Value == 0)
        change(FFloating, false);
    if (FStartTime != 0 && Value != 0) {
        // The earliest allowed end depends on its kind. For a start of 10.5, a whole-day end of 10
        // is raised to 11, while a timed end of 10.25 is raised to 10.5.
        const TDateTime least = isWholeDate(Value) ? std::floor(FStartTime) + 1 : FStartTime;
        Value = std::max(Value, least);
    }
    TBaseTask::SetEndTime(Value);
}

// Turns the due day into the stored end: day 20 is stored as 21, a timed 20.5 stays 20.5 and 0
// clears the end. DueDate does the reverse.
void TToDo::SetDueDate(TDateTime Value)
{
    SetEndTime(Value != 0 && isWholeDate(Value) ? Value + 1 : Value);
}

void TToDo::SetFloating(bool Value)
{
    if (Value && FEndTime == 0)
        return;
    // Switching it on moves an overdue to-do to today at once; after switching it off,
    // AdvanceFloating returns without effect.
    if (change(FFloating, Value))
        AdvanceFloating();
}

void TToDo::SetFollowUpID(qint64 Value)
{
    if (Value == FFollowUpID)
        return;
    FFollowUpID = Value;
    Touch();
}

// Moves an overdue floating to-do so that it is due today; finished ones stay where they are. With
// today 105, a start of 100.5 and an end of 102 (due 101), both move by 4 days to 104.5 and 106,
// which keeps the length and gives a due day of 105.
void TToDo::AdvanceFloating()
{
    const TDateTime today = ToDoToday();
    const TDateTime due = DueDate();
    if (!FFloating || FCompletion >= 100 || due == 0 || std::floor(due) >= today)
        return;
    if (FStartTime != 0 && FEndTime != 0) {
        const double days = today - std::floor(due);
        // The end first, so that the start never passes it.
        SetEndTime(FEndTime + days);
        SetStartTime(FStartTime + days);
    } else {
        // With only an end, the time of day is kept: a due time of 101.75 becomes 105.75 when
        // today is 105. SetDueDate adds the extra day again for a whole-day due date.
        SetDueDate(today + (due - std::floor(due)));
    }
}

// --- completion and the tree ---

int TToDo::ItemCount() const
{
    // Counts direct children only, by going through the whole list.
    int count = 0;
    if (FList)
        for (int i = 0; i < FList->Count(); ++i)
            if (FList->Get(i)->idParent() == FidItem)
                ++count;
    return count;
}

TToDo *TToDo::Get(int Index) const
{
    if (!FList)
        return nullptr;
    for (int i = 0; i < FList->Count(); ++i)
        if (FList->Get(i)->idParent() == FidItem && Index-- == 0)
            return dynamic_cast<TToDo *>(FList->Get(i));
    return nullptr;
}

// Sets the progress from -1 to 100 and carries it down to the children and up to the parent. The
// return on an equal value is what ends the calls going back and forth between the two directions.
void TToDo::SetCompletion(int Value)
{
    if (NetworkReadOnly())
        return;
    Value = std::clamp(Value, -1, 100);
    if (Value == FCompletion)
        return;
    TBaseTask::SetCompletion(Value);
    // The base setter may not have taken the value; then neither children nor parent are touched.
    if (FCompletion != Value)
        return;
    // Remembered until Store, which uses it to create the next occurrence of a repeating to-do.
    if (Value == 100)
        FSetCompleted = true;
    // Values in between belong to this to-do alone and are not passed down.
    if (Value == 100 || Value == 0 || Value == -1) {
        // Children are collected first: their setters may recompute this to-do.
        QList<TToDo *> children;
        for (int i = 0; TToDo *child = Get(i); ++i)
            children << child;
        // With parent calculation on, each child recomputes this to-do in turn. Setting 100 over
        // two children at 0 takes this one to 50 after the first child and back to 100 after the
        // second.
        for (TToDo *child : children)
            child->SetCompletion(Value);
    }
    if (ToDoSettings().CalcParentCompletion == 1)
        if (TToDo *parent = parentInList())
            parent->RecalcCompletion();
}

void TToDo::RecalcCompletion()
{
    int count = 0;
    int sum = 0;
    bool tracked = false;
    for (int i = 0; TToDo *child = Get(i); ++i) {
        ++count;
        // An untracked child adds nothing to the sum but still counts in the divisor, so children
        // at 50 and -1 give 25. If no child is tracked, the parent keeps its own value.
        if (child->Completion() != -1) {
            tracked = true;
            sum += child->Completion();
        }
    }
    // Integer division rounds down: 100, 100 and 0 give 66, and 100 is reached only when each
    // child is at 100.
    if (count > 0 && tracked)
        SetCompletion(sum / count);
}

void TToDo::SetidParent(qint64 ID)
{
    // Fetched before the id changes, since afterwards the former parent could no longer be found
    // for its recalculation.
    TQRVLItem *before = Parent();
    TQRVLItem::SetidParent(ID);
    TToDo *after = parentInList();
    // A sub-to-do belongs to its parent's list, and SetidList brings that list's access rights
    // along.
    if (after)
        SetidList(after->idList());
    if (static_cast<TQRVLItem *>(after) == before)
        return;
    // The former parent has lost a child and the new one has gained one, so both averages are out
    // of date.
    if (ToDoSettings().CalcParentCompletion == 1) {
        if (auto *former = dynamic_cast<TToDo *>(before))
            former->RecalcCompletion();
        if (after)
            after->RecalcCompletion();
    } else if (after && FCompletion != 100 && after->Completion() == 100) {
        // A parent stays done only while all its sub-to-dos are.
        after->SetCompletion(0);
    }
}

// --- assignees ---

const QStringList &TToDo::Assignees()
{
    if (!FAssigneesLoaded)
        LoadAssignees();
    return FAssignees;
}

const QString &TToDo::AssignedNames()
{
    if (!FAssigneesLoaded)
        LoadAssignees();
    return FAssignedNames;
}

void TToDo::assigneesChanged()
{
    FAssigneesChanged = true;
    Touch();
}

void TToDo::SetAssignees(const QStringList &Value)
{
    // Loading comes first so that Value is compared with the stored assignees. It also clears the
    // changed flag, so loading after assigneesChanged would lose the edit.
    if (!FAssigneesLoaded)
        LoadAssignees();
    if (NetworkReadOnly() || Value == FAssignees)
        return;
    FAssignees = Value;
    assigneesChanged();
}

void TToDo::LoadAssignees()
{
    // With contacts off the loaded flag stays false, so reading starts once they are switched on.
    if (!ToDoSettings().ContactsEnabled)
        return;
    FAssignedNames.clear();
    FAssignees.clear();
    // A to-do not yet stored has no rows to read; it ends up with empty lists that count as
    // loaded.
    if (FIsStored && FList && FList->DB()) {
        TSQL *sql = FList->DB()->PrepareReadSQL(
            QStringLiteral("select A.idContact,Subject from Assignees A left join ContactEditView C on "
                           "A.idContact=C.idContact where A.idTask=:P0 and Status=0"));
        sql->Params()[0].SetAsInt64(FidItem);
        sql->ExecQuery();
        QStringList names;
        while (!sql->Eof()) {
            FAssignees << QString::number(sql->Fields(0).AsInt64());
            names << sql->Fields(1).AsUTF8String();
            sql->Next();
        }
        sql->Close();
        FAssignedNames = names.join(QStringLiteral(", "));
    }
    FAssigneesChanged = false;
    FAssigneesLoaded = true;
}

// Makes the next access read the assignees again, except while an unsaved change is held that such
// a read would overwrite.
void TToDo::ClearAssigneesLoaded()
{
    if (!FAssigneesChanged)
        FAssigneesLoaded = false;
}

void TToDo::StoreAssignees()
{
    if (!FAssigneesChanged)
        return;
    StoreTaskAssignees(*FList->DB(), FidItem, FAssignees, true);
    FAssigneesChanged = false;
}

// --- copies and the stream ---

void TToDo::Assign(TQRVLItem &Item, bool FullCopy)
{
    // A full copy goes ahead even on a read-only to-do.
    if (NetworkReadOnly() && !FullCopy)
        return;
    auto *source = dynamic_cast<TToDo *>(&Item);
    if (source && source != this) {
        FidList = source->FidList;
        FShowInSchedule = source->FShowInSchedule;
        FFloating = source->FFloating;
        FFollowUpID = source->FFollowUpID;
        SetExpanded(source->FExpanded);
        FAssignees = source->FAssignees;
        FAssignedNames = source->FAssignedNames;
        // A plain copy must write the assignees under its own id, so they count as changed. A full
        // copy takes over the source's flags further down.
        FAssigneesChanged = true;
        if (source->FRepeatInfo)
            RepeatInfo().Assign(*source->FRepeatInfo);
        else
            FRepeatInfo.reset();
    }
    TBaseTask::Assign(Item, FullCopy);
    if (source && source != this && FullCopy) {
        FAssigneesChanged = source->FAssigneesChanged;
        FAssigneesLoaded = source->FAssigneesLoaded;
    } else if (source && source != this) {
        // The copy holds the list it was given; reading it again would drop it.
        FAssigneesLoaded = true;
    }
}

// The order of the writes is the format: LoadFromStream reads the same parts in the same order.
void TToDo::StoreToStream(QIODevice &Stream)
{
    TBaseTask::StoreToStream(Stream);
    WriteStreamInt32(Stream, FidList);
    // Goes through Assignees so that a list not yet read is loaded before it is written.
    WriteStreamString(Stream, Assignees().join(u','));
    WriteStreamBool(Stream, FShowInSchedule);
    WriteStreamBool(Stream, FExpanded);
    WriteStreamInt64(Stream, FFollowUpID);
    // A to-do read from a list has no rule object yet: the copy must not lose its rule.
    if (!FRepeatInfo && IsRepeating())
        RepeatInfo().Load(*FList->DB());
    // RepeatInfo creates an empty rule if there is none, so a record is written for a to-do
    // without repetition too, and the reader can count on finding one.
    WriteStreamBytes(Stream, RepeatInfo().StreamRecord());
}

void TToDo::LoadFromStream(QIODevice &Stream)
{
    TBaseTask::LoadFromStream(Stream);
    FidList = ReadStreamInt32(Stream);
    const QString assignees = ReadStreamString(Stream);
    FShowInSchedule = ReadStreamBool(Stream);
    FExpanded = ReadStreamBool(Stream);
    FFollowUpID = ReadStreamInt64(Stream);
    RepeatInfo().LoadStreamRecord(ReadStreamBytes(Stream, RepeatStreamRecordSize));
    if (assignees != FAssignees.join(u',')) {
        // Splitting an empty string would give a list with one empty entry, not an empty list.
        FAssignees = assignees.isEmpty() ? QStringList() : assignees.split(u',');
        FAssigneesChanged = true;
    }
    FAssigneesLoaded = true;
    // Both flags are set so that the next Store writes the main row and the user row.
    FModified = true;
    FUserDataModified = true;
}

// --- repetition ---

TToDoRepeatInfo &TToDo::RepeatInfo()
{
    if (!FRepeatInfo)
        FRepeatInfo = std::make_unique<TToDoRepeatInfo>(this);
    return *FRepeatInfo;
}

// The answer is remembered with the time of the query and asked again once the to-do has changed
// after that time.
bool TToDo::IsRepeating()
{
    if (FLastChanged > FIsRepeatingLoaded || FIsRepeatingLoaded == 0) {
        FIsRepeating = FIsStored && FList && FList->DB() && ItemHasRecurrence(*FList->DB(), FidItem);
        FIsRepeatingLoaded = NowDateTime();
    }
    return FIsRepeating;
}

void TToDo::SetidList(qint32 Value)
{
    if (!change(FidList, Value))
        return;
    // Access comes from the list, so changing the list replaces the rights the to-do had before.
    SetAccess(listAccess(Value));
    SetStatusReadOnly(false);
}

// Marks the user data only, so folding a branch open or shut does not by itself rewrite the main
// row.
void TToDo::SetExpanded(bool Value)
{
    if (Value == FExpanded)
        return;
    FExpanded = Value;
    FUserDataModified = true;
}

void TToDo::SetShowInSchedule(bool Value)
{
    // Without a start or an end there is no place in the calendar to show it at.
    if (Value && FStartTime == 0 && FEndTime == 0)
        return;
    change(FShowInSchedule, Value);
}

TDateTime TToDo::DueDate() const
{
    return FEndTime != 0 && isWholeDate(FEndTime) ? FEndTime - 1 : FEndTime;
}

bool TToDo::AllDay() const
{
    return isWholeDate(FStartTime) && isWholeDate(FEndTime);
}

// With only an end set, a whole-day end of 21 gives a start of 20, so the to-do fills its due day;
// a timed end gives an entry of no length.
TDateTime TToDo::CalendarStartTime() const
{
    if (!FShowInSchedule)
        return 0;
    if (FStartTime != 0)
        return FStartTime;
    return isWholeDate(FEndTime) ? FEndTime - 1 : FEndTime;
}

TDateTime TToDo::CalendarEndTime() const
{
    if (!FShowInSchedule)
        return 0;
    if (FEndTime != 0)
        return FEndTime;
    // The counterpart for a to-do with only a start: a whole day 20 ends at 21, a timed start ends
    // where it begins.
    return isWholeDate(FStartTime) ? FStartTime + 1 : FStartTime;
}

QString TToDo::FullText()
{
    const QString dateTime = ProgramShortDateFormat() + u' ' + ProgramShortTimeFormat();
    const auto line = [](int label, const QString &value) {
        return LangText(label) + QStringLiteral(": ") + value + QStringLiteral("\r\n");
    };
    QString text = FSubject + QStringLiteral("\r\n\r\n");
    if (FStartTime != 0)
        text += line(1918, FormatDateTimePicture(dateTime, FStartTime));
    if (DueDate() != 0)
        text += line(1901, FormatDateTimePicture(dateTime, DueDate()));
    // Trimming first leaves exactly one blank line after the heading part, whether or not dates
    // were added.
    text = text.trimmed() + QStringLiteral("\r\n\r\n");
    text += FullTextLocation();
    if (const QString path = Path(); !path.isEmpty())
        text += line(1966, path);
    if (Reminder().Time() != 0) {
        // A reminder on the day of the one before it shows its time only.
        QStringList times;
        TDateTime previous = 0;
        for (int i = 0; i < Reminders().Count(); ++i) {
            const TDateTime time = Reminders().Get(i)->Time();
            const bool sameDay = i > 0 && std::floor(time) == std::floor(previous);
            times << FormatDateTimePicture(sameDay ? ProgramShortTimeFormat() : dateTime, time);
            previous = time;
        }
        text += line(8532, times.join(QStringLiteral(", ")));
    }
    text += FullTextPriorityAndCompletion();
    text += FullTextCategory();
    if (!AssignedNames().isEmpty())
        text += line(1917, AssignedNames());
    if (IsRepeating()) {
        // A start date of 0 marks a rule object that has not been filled yet, so it is read before
        // its text is built.
        if (RepeatInfo().StartDate() == 0)
            RepeatInfo().Load(*FList->DB());
        text += RepeatInfo().ToString() + QStringLiteral("\r\n");
    }
    text += FullTextParticipants();
    text = text.trimmed() + QStringLiteral("\r\n\r\n") + FText;
    text = text.trimmed() + QStringLiteral("\r\n") + FullTextFields();
    text += QStringLiteral("\r\n") + Tags();
    return text.trimmed();
}

// Reads columns by position, so the query must deliver them in this order. Fields are mostly set
// directly, because the setters would refuse read-only items, shift times and mark the to-do as
// changed.
void TToDo::LoadFromSQL(TIBSQL &Query)
{
    SetidItem(Query.Fields(0).AsInt64());
    FidParent = Query.Fields(1).AsInt64();
    FidList = Query.Fields(2).AsInteger();
    FCreated = Query.Fields(3).AsDateTime();
    FLastChanged = Query.Fields(4).AsDateTime();
    LoadTitleColumn(Query.Fields(5).AsUTF8String());
    // Both parts are passed as raw bytes because the split at a byte count can fall inside a UTF-8
    // character; decoding each part alone would damage it.
    LoadTextColumns(Query.Fields(6).AsRawByteString(), Query.Fields(20).AsRawByteString());
    FStartTime = Query.Fields(7).AsDateTime();
    FEndTime = Query.Fields(8).AsDateTime();
    FLocation = Query.Fields(9).AsUTF8String();
    FPriority = qint8(Query.Fields(10).AsInteger());
    FCompletion = qint8(Query.Fields(11).AsInteger());
    FCompleted = Query.Fields(12).AsDateTime();
    Category().SetidCategory(Query.Fields(13).AsInteger());
    // Setting the id while loading is no edit and must not make Store write the row.
    Category().SetModified(false);
    FExpanded = Query.Fields(14).AsInteger() == 1;
    FIndex = Query.Fields(15).AsInteger();
    FShowInSchedule = Query.Fields(16).AsInteger() == 1;
    LoadBaseFields(FidParent, quint64(Query.Fields(18).AsInt64()), quint64(Query.Fields(19).AsInt64()),
                   Query.Fields(17).AsInteger());
    LoadTags(Query.Fields(21).AsUTF8String());
    UnpackFields(Query.Fields(22).AsRawByteString() + Query.Fields(23).AsRawByteString());
    FFloating = Query.Fields(24).AsInteger() == 1;
    FFollowUpID = Query.Fields(25).AsInt64();
    Reminder().LoadFromSQL(Query);
    FModified = false;
    FUserDataModified = false;
    FSetCompleted = false;
    FAttNamesLoaded = false;
    FAssigneesLoaded = false;
    FIsStored = true;
    FSubjectOrig = FSubject;
}

void TToDo::Store(bool InTransaction)
{
    // Runs before the test for changes, so that a date moved forward here is saved as well.
    AdvanceFloating();
    if (!FModified && !FUserDataModified && !Category().Modified() && !FAssigneesChanged &&
        !(HasReminders() && Reminders().Modified()) && !(HasParticipants() && Participants().Modified()) &&
        !AttachmentsModified())
        return;
    TDB *db = FList->DB();
    TWriteTransaction transaction(*db, 1, InTransaction);
    TToDoList *owner = ownerToDoList();
    // The row needs a list, and SetidList also sets the access rights written with it.
    if (FidList == 0)
        SetidList(owner ? owner->DefaultidList() : EnsureDefaultToDoList(db, 0, true));
    // Applies to a to-do set to 100 since it was last loaded or stored. A rule not yet loaded is
    // looked up through IsRepeating.
    if (FSetCompleted && !(owner && owner->BlockRepeat()) &&
        ((FRepeatInfo && FRepeatInfo->StartDate() > 1) || (!FRepeatInfo && IsRepeating())))
        CreateNextOccurrence();
    const bool rowChanged = FModified || Category().Modified();
    // Decided ahead of the write, because FIsStored is true by the time StoreLinks needs to know
    // whether the row was new.
    const bool insert = rowChanged && !IsStored();
    DoStore();
    if (Category().Modified() && Category().LastChanged() > FLastChanged)
        FLastChanged = Category().LastChanged();
    if (rowChanged) {
        // Both statements take the same parameters in the same order, with idToDo last because the
        // update needs it in its where clause. A new column must go into both and into the list
        // below.
        TSQL *sql = db->PrepareWriteSQL(
            1, insert ? QStringLiteral(
                            "insert into ToDoEditView (idParent,idList,Created,LastChanged,Title,Text,"
                            "StartTime,EndTime,Location,Priority,Completion,Completed,Category,ShowInSch,"
                            "ReadAccess,WriteAccess,Text2,Tags,FieldsData,FieldsData2,Floating,"
                            "FollowUpID,idToDo) values(:P0,:P1,:P2,:P3,:P4,:P5,:P6,:P7,:P8,:P9,:P10,:P11,"
                            ":P12,:P13,:P14,:P15,:P16,:P17,:P18,:P19,:P20,:P21,:P22)")
                      : QStringLiteral(
                            "update ToDoEditView set idParent=:P0,idList=:P1,Created=:P2,LastChanged=:P3,"
                            "Title=:P4,Text=:P5,StartTime=:P6,EndTime=:P7,Location=:P8,Priority=:P9,"
                            "Completion=:P10,Completed=:P11,Category=:P12,ShowInSch=:P13,"
                            "ReadAccess=:P14,WriteAccess=:P15,Text2=:P16,Tags=:P17,FieldsData=:P18,"
                            "FieldsData2=:P19,Floating=:P20,FollowUpID=:P21 where idToDo=:P22"));
        Links().Clear();
        // The links are replaced before the split, so the width applies to the final bytes: 2500
        // bytes become 2000 and 500.
        const TSplitText text = SplitTextColumns(URLsToLinkIDs(TextHTML()).toUtf8(), TaskTextWidth);
        const TFieldsDataColumns fields = SplitPackedFields(PackFields(), ToDoFieldsDataWidth);
        sql->Params()[0].SetAsInt64(FidParent);
        sql->Params()[1].SetAsInteger(FidList);
        sql->Params()[2].SetAsDateTime(FCreated);
        sql->Params()[3].SetAsDateTime(FLastChanged);
        sql->Params()[4].SetAsUTF8String(URLsToLinkIDs(SubjectHTML()));
        sql->Params()[5].SetAsRawByteString(text.Head);
        sql->Params()[6].SetAsDateTime(FStartTime);
        sql->Params()[7].SetAsDateTime(FEndTime);
        sql->Params()[8].SetAsUTF8String(FLocation);
        sql->Params()[9].SetAsShort(FPriority);
        sql->Params()[10].SetAsShort(FCompletion);
        sql->Params()[11].SetAsDateTime(FCompleted);
        sql->Params()[12].SetAsInteger(Category().idCategory());
        sql->Params()[13].SetAsShort(FShowInSchedule ? 1 : 0);
        sql->Params()[14].SetAsInt64(qint64(FReadAccess));
        sql->Params()[15].SetAsInt64(qint64(FWriteAccess));
        sql->Params()[16].SetAsRawByteString(text.Rest);
        sql->Params()[17].SetAsUTF8String(FTags);
        sql->Params()[18].SetAsRawByteString(fields.FieldsData);
        sql->Params()[19].SetAsRawByteString(fields.FieldsData2);
        sql->Params()[20].SetAsShort(FFloating ? 1 : 0);
        sql->Params()[21].SetAsInt64(FFollowUpID);
        sql->Params()[22].SetAsInt64(FidItem);
        sql->ExecQuery();
        FModified = false;
        FIsStored = true;
        StoreLinks(insert);
        Category().SetModified(false);
    }
    if (FUserDataModified) {
        // The user row may not exist yet even for a stored to-do, hence the insert when the update
        // finds none.
        UpdateElseInsert(
            *db, QStringLiteral("update ToDoUserDataView set Expanded=:P0,ToDoIndex=:P1 where idToDo=:P2"),
            QStringLiteral("insert into ToDoUserDataView (Expanded,ToDoIndex,idToDo) values(:P0,:P1,:P2)"),
            [&](TSQL &sql) {
                sql.Params()[0].SetAsShort(FExpanded ? 1 : 0);
                sql.Params()[1].SetAsShort(qint16(FIndex));
                sql.Params()[2].SetAsInt64(FidItem);
            });
        FUserDataModified = false;
    }
    FSetCompleted = false;
    StoreRemindersAndParticipants(*db, true);
    StoreAssignees();
    if (HasAttachments())
        StoreAttachments(Attachments(), true);
    // Without a rule object nothing is written here.
    if (FRepeatInfo && FRepeatInfo->StartDate() > 10000)
        FRepeatInfo->Store(*db, true);
    transaction.Commit();
    // Inside a caller's transaction the data is not final yet, so the hook is left out.
    if (!InTransaction) {
        if (UpdateReferringLinkTextsHook)
            UpdateReferringLinkTextsHook(*this);
    }
    // From here on the title just stored is the one later changes are measured against.
    FSubjectOrig = FSubject;
}
