/*
 * Merges to-dos together with what hangs on them, in an order set by the ids involved. List infos
 * and field definitions come first, because matching and copying a to-do look up their records.
 * MergeItemLists then walks the items and calls back for keys, matches and copies, and
 * CopyToDoAcross translates each reference into the target's ids. View settings and attachments
 * follow last, when the to-do records are filled. A step that returns false ends the merge at that
 * point.
 */
#include "exchange/merge/merge_todos.h"

#include "exchange/merge/merge_attachments.h"
#include "exchange/merge/merge_keys.h"
#include "exchange/merge/merge_notes.h"
#include "exchange/merge/merge_procedure.h"
#include "exchange/merge/merge_task_fields.h"
#include "exchange/merge/merge_view_settings.h"

#include "items/core/item_types.h"
#include "items/core/task_fields.h"
#include "items/core/users.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"

#include "app/core/language.h"
#include "app/core/progress_status.h"
#include "db/database.h"

namespace {

constexpr int ToDoStatusSteps = 16;
constexpr qint32 ToDoViewNumber = 3;
// A rule starting before this day is no rule.
constexpr TDateTime FirstRuleDay = 10000;

} // namespace

// Lists and parents are compared through the records, not by id, as the same list can be 4 in one
// database and 9 in the other. A subtask can therefore match only once its parent has been paired.
bool ToDosMatch(TToDo &B, TToDo &A, const TMergeRecords &ListRecords, const TMergeRecords &ToDoRecords)
{
    return B.StartTime() == A.StartTime() && B.EndTime() == A.EndTime() && B.Title() == A.Title() &&
           ListRecords.FindIDs(A.idList(), B.idList()) && ToDoRecords.FindIDs(MergeParentOf(A), MergeParentOf(B));
}

void CopyToDoAcross(TToDo &Source, TToDo &Target, const TToDoCopy &How)
{
    // A read-only target is left untouched and counted as skipped; its source id is not added to
    // CopiedIds either.
    if (Target.ReadOnly()) {
        CountSkipped(itToDo);
        return;
    }
    TDB &targetDB = *Target.List()->DB();
    // The list id and the field values have to be read before Assign overwrites them; both serve
    // as fallback further down.
    const qint32 keptList = Target.idList();
    const QHash<qint32, QString> keptFields = TaskFieldValues(Target);
    // The results of these calls are not used: they make sure that assignees, reminders and the
    // repeat rule are loaded in Source before Assign copies it.
    Source.Assignees();
    Source.Reminders();
    Source.RepeatInfo().Load(*Source.List()->DB());
    Target.Assign(Source, false);

    const qint64 list = MergePartner(Source.idList(), How.ListRecords, How.FromFirst);
    // Source list 4 paired with 11 gives 11. Without a partner the target stays in the list it
    // had, while a parent without a partner becomes 0 below, with no fallback.
    Target.SetidList(qint32(list ? list : keptList));
    const qint64 parent = MergePartner(MergeParentOf(Source), How.ToDoRecords, How.FromFirst);
    Target.SetidParent(parent);
    // Access masks are made of user bits that differ between the databases, so the mask is
    // converted. Without both user lists the converted mask is not set.
    if (How.SourceUsers && How.TargetUsers)
        Target.SetAccess(ConvertAccessMask(Source.ReadAccess(), *How.SourceUsers, *How.TargetUsers));
    Target.SetStatusReadOnly(Source.StatusReadOnly());
    CarryTaskCategory(Source, Target, How.CategoryRecords, How.FromFirst);

    QStringList assignees;
    // Contacts without a partner are dropped, since their ids would name someone else or nobody in
    // the target database.
    for (const QString &id : Source.Assignees())
        if (const qint64 partner = MergePartner(id.toLongLong(), How.ContactRecords, How.FromFirst))
            assignees.append(QString::number(partner));
    Target.SetAssignees(assignees);
    CarryTaskFieldValues(Source, Target, keptFields, How.FieldRecords, How.FromFirst);

    // A start date of 0 means no rule, one of 45000 is copied. Without a rule in Source, a stored
    // repeating target has its own rule deleted from the database; otherwise the rule is just set
    // to the state without a row.
    if (Source.RepeatInfo().StartDate() < FirstRuleDay) {
        if (Target.IsStored() && Target.IsRepeating())
            Target.RepeatInfo().Delete(targetDB, true);
        else
            Target.RepeatInfo().LoadNoRow();
    } else {
        Target.RepeatInfo().Assign(Source.RepeatInfo());
    }
    Target.SetFollowUpID(MergePartner(Source.FollowUpID(), How.MessageRecords, How.FromFirst));
    Target.SetCreated(Source.Created());
    // Set after the other fields, so that the target ends up with the source's stamp and not with
    // the time of the merge.
    Target.SetLastChanged(Source.LastChanged());
    Target.SetModified(true);
    if (How.CopiedIds)
        How.CopiedIds->append(QString::number(Source.idItem()));
    CountMerged(itToDo);
}

bool DbMergeToDoLists(const TMergeArgs &Args, TMergeRecords &ListRecords, const TMergeRecords *AccountRecords,
                      const QString &ListFilter)
{
    TToDoListInfoList firstList(Args.First);
    TToDoListInfoList secondList(Args.Second);
    return DbMergeTreeInfos(Args, ListRecords, AccountRecords, firstList, secondList, ListFilter);
}

bool DbMergeToDos(const TMergeArgs &Args, TMergeRecords &ToDoRecords, const TMergeRecords *CategoryRecords,
                  const TMergeRecords *ContactRecords, const TMergeRecords *AccountRecords,
                  const TMergeRecords *MessageRecords)
{
    TDB &first = *Args.First;
    TDB &second = *Args.Second;
    SetStatusText(LangText(1033)); // "Merging to-dos..."
    SetStatusStepCount(ToDoStatusSteps);
    std::unique_ptr<TMergeRecords> listRecords = LoadMergeRecords(mkToDoLists, first, second, Args.SyncType);
    std::unique_ptr<TMergeRecords> fieldRecords = LoadMergeRecords(mkToDoFields, first, second, Args.SyncType);
    const TMergeUsers users(Args);
    {
        TToDoList firstList(&first, false);
        TToDoList secondList(&second, false);
        // This call also loads firstList, which is why only secondList gets a LoadAll below. The
        // callback supplies the list id of a to-do, and the resulting filter limits the list
        // merge.
        const QString listFilter = LoadMergeFirstList(
            firstList, Args.Filter, [](TToDoList &list, int i) { return list.Get(i)->idList(); });
        if (!DbMergeToDoLists(Args, *listRecords, AccountRecords, listFilter))
            return false;
        StatusStep();
        // Has to run before any to-do is copied, because CarryTaskFieldValues finds the partner
        // fields through fieldRecords.
        DbMergeFieldDefinitions(first, second, firstList.Fields(), secondList.Fields(), *fieldRecords, Args.Mode,
                                Args.DeleteMissing);
        // Both lists are ordered by level because a subtask's match and its new parent id depend
        // on the record of its parent.
        firstList.SortByLevel(false);
        secondList.LoadAll();
        secondList.SortByLevel(false);
        StatusStep();

        const TMergeRecords &lists = *listRecords;
        TItemMergeType type;
        type.CountedType = itToDo;
        // Both sides have to yield the same text for a matching pair. The first database uses its
        // own list and parent ids, the second translates its ids through the records. With 17
        // significant digits a double survives as text, so different times never share a key.
        type.MatchKey = [&first, &lists, &ToDoRecords](TQRVLItem &item) {
            auto &todo = static_cast<TToDo &>(item);
            const QString times =
                QString::number(todo.StartTime(), 'g', 17) + u'\n' + QString::number(todo.EndTime(), 'g', 17);
            if (item.List()->DB() == &first)
                return todo.Title() + u'\n' + times + u'\n' + QString::number(todo.idList()) + u'\n' +
                       QString::number(MergeParentOf(todo));
            return todo.Title() + u'\n' + times + u'\n' + PairedMergeKey(todo.idList(), lists) + u'\n' +
                   PairedMergeKey(MergeParentOf(todo), ToDoRecords);
        };
        type.Match = [&lists, &ToDoRecords](TQRVLItem &b, TQRVLItem &a) {
            return ToDosMatch(static_cast<TToDo &>(b), static_cast<TToDo &>(a), lists, ToDoRecords);
        };
        type.Copy = [&](TQRVLItem &source, TQRVLItem &target, bool fromFirst) {
            TToDoCopy how;
            how.ListRecords = &lists;
            how.FieldRecords = fieldRecords.get();
            how.ToDoRecords = &ToDoRecords;
            how.CategoryRecords = CategoryRecords;
            how.ContactRecords = ContactRecords;
            how.MessageRecords = MessageRecords;
            // The user lists swap with the direction: a copy from the first database converts
            // masks from first to second, the other way round from second to first.
            how.SourceUsers = fromFirst ? &users.First() : &users.Second();
            how.TargetUsers = fromFirst ? &users.Second() : &users.First();
            how.FromFirst = fromFirst;
            how.CopiedIds = fromFirst ? Args.CopiedFromFirst : Args.CopiedFromSecond;
            CopyToDoAcross(static_cast<TToDo &>(source), static_cast<TToDo &>(target), how);
        };
        type.AddNew = [](TQRVLItemList &list) -> TQRVLItem * { return static_cast<TToDoList &>(list).AddNew(); };
        type.StoreList = [](TQRVLItemList &list) { static_cast<TToDoList &>(list).Store(true); };
        if (!MergeItemLists(Args, firstList, secondList, ToDoRecords, type))
            return false;
    }
    // Needs the finished list and to-do records, so it runs after the items have been merged and
    // both item lists have gone out of scope.
    DbMergeViewSettings(first, second, ToDoViewNumber, nullptr, listRecords.get(), &ToDoRecords, Args.Mode);
    return DbMergeAttachments(first, second, itToDo, ToDoRecords, Args.Mode, Args.DeleteMissing, Args.SyncType);
}
