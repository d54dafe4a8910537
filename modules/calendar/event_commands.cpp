/*
 * Runs the calendar's commands on selected events and to-dos: delete, set priority, category,
 * completion or calendar, copy, paste, save as another item and open a title link. Commands that
 * work on a selection take it as a comma list of ids, validate it and mostly split it by item
 * kind, because events and to-dos are written by different statements or lists. Priority, category
 * and calendar changes are first widened to the series involved, then written in one transaction
 * and handed to the undo stack from the rows in the caller's list. Questions and messages pass
 * through one shared set of replaceable prompts, and work on notes and to-dos goes to services
 * that may be absent.
 */
#include "modules/calendar/event_commands.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/clipboard.h"
#include "app/utils/date_texts.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/link_opening.h"
#include "db/db_connection.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"
#include "items/core/attachment_store.h"
#include "items/core/attachments.h"
#include "items/core/categories.h"
#include "items/core/id_lists.h"
#include "items/core/item_types.h"
#include "items/modules/item_texts.h"
#include "items/core/item_url.h"
#include "items/core/undo_database.h"
#include "items/modules/busy_counts.h"
#include "items/modules/calendar_list.h"
#include "items/modules/default_calendars.h"
#include "items/modules/event.h"
#include "items/modules/event_delete.h"
#include "items/modules/event_list.h"
#include "items/modules/event_series.h"
#include "items/modules/meeting_notices.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"
#include "modules/calendar/core/calendar_dates.h"
#include "modules/calendar/core/event_commands_rules.h"
#include "modules/calendar/core/event_store_rules.h"
#include "modules/calendar/editor/calendar_services.h"
#include "modules/contacts/dialogs/radio_choice_dialog.h"
#include "ui/common/tagedit/tag_edit_frame.h"

#include <QBuffer>
#include <QFileInfo>
#include <QPointer>
#include <QSet>

#include <algorithm>
#include <limits>

namespace {

// Language texts of the commands.
constexpr int evCmdTxtError = 80;
constexpr int evCmdTxtWarning = 81;
constexpr int evCmdTxtQuestion = 82;
constexpr int evCmdTxtSomeReadOnly = 245;
constexpr int evCmdTxtConfirmDelete = 835;
constexpr int evCmdTxtAllReadOnly = 840;
constexpr int evCmdTxtItemsStored = 1972;
constexpr int evCmdTxtItemsCreated = 1973;
constexpr int evCmdTxtInformation = 83;
constexpr int evCmdTxtSeriesQuestion = 954;
constexpr int evCmdTxtSeriesOptions = 955;

// An installed message hook replaces the real box and also gets the text number, so it can tell
// messages apart without comparing translated text.
int evCmdMessage(int TextID, const QString &Caption, unsigned Flags)
{
    const QString text = LangText(TextID);
    if (EventCommandPrompts().MessageBox)
        return EventCommandPrompts().MessageBox(TextID, text, Caption, Flags);
    return ShowAppMessageBox(text, Caption, Flags);
}

// Choice goes in as the preselected option and comes back as the answer. Callers treat a false
// result as Cancel and then must not use Choice.
bool evCmdRadioChoice(const QString &Caption, const QString &Text, const QString &Options, int &Choice,
                      bool ShowApplyToAll)
{
    if (EventCommandPrompts().RadioChoice)
        return EventCommandPrompts().RadioChoice(Caption, Text, Options, Choice, ShowApplyToAll);
    return AskRadioChoice(Caption, Text, Options, Choice, ShowApplyToAll);
}

// Any answer other than IDYES counts as no, including a box closed without a choice.
bool evCmdYes(int Text)
{
    return evCmdMessage(Text, LangText(evCmdTxtQuestion), MB_YESNO | MB_ICONQUESTION) == IDYES;
}

// The ids of a comma list split by kind: events, then to-dos; anything else is dropped.
struct TEvCmdIDsByKind
{
    QStringList Events;
    QStringList ToDos;
};

// The kind is worked out from the id number alone, so ids need not be loaded in a list. The order
// within each kind is kept.
TEvCmdIDsByKind evCmdSplitIDs(const QString &IDs)
{
    TEvCmdIDsByKind result;
    for (const QString &id : ValidatedIDList(IDs).split(u',', Qt::SkipEmptyParts)) {
        const TItemType kind = ItemTypeOfID(id.toLongLong());
        if (kind == itTask)
            result.Events << id;
        else if (kind == itToDo)
            result.ToDos << id;
    }
    return result;
}

// The rows loaded only for a command leave the caller's list again, also when the command fails.
class TEvCmdLoadedRows
{
public:
    // The row count is taken here, so the guard has to be created before the first extra Load;
    // rows loaded earlier would stay in the list.
    explicit TEvCmdLoadedRows(TTaskList &List) : FList(List), FFirst(List.Count()) {}
    ~TEvCmdLoadedRows()
    {
        // Trimming from the end leaves the caller's own rows and their positions alone: a list of
        // 10 rows grown to 14 loses rows 13 to 10 and is back at 10.
        while (FList.Count() > FFirst)
            FList.Delete(FList.Count() - 1);
    }
    TEvCmdLoadedRows(const TEvCmdLoadedRows &) = delete;
    TEvCmdLoadedRows &operator=(const TEvCmdLoadedRows &) = delete;

private:
    TTaskList &FList;
    int FFirst;
};

// Priority and category: the statements for the ids widened to the unchanged occurrences of their
// series, one group on the undo stack.
void evCmdSetValue(const QString &IDs, TTaskList &List, const std::pair<QString, QString> &Statements,
                   TItemUndoStack *UndoStack)
{
    // The list is widened below, so this is a working copy; with no valid id, or a list without a
    // database, nothing happens.
    QString ids = ValidatedIDList(IDs);
    if (ids.isEmpty() || !List.DB())
        return;
    TDB &db = *List.DB();
    TEvCmdLoadedRows loaded(List);
    // Series are found through the rows in List, so an id that is not loaded there does not widen
    // the selection.
    const QString series = SeriesParentIDs(List, ids);
    if (!series.isEmpty()) {
        // Only members not yet selected are added: with "5,6" selected and members 5, 6, 7 and 8,
        // added becomes "7,8" and no id is updated twice.
        const QString added = CommaListDifference(ids, SeriesMemberIDs(db, series, false));
        if (!added.isEmpty()) {
            ids += u',' + added;
            // The undo group is built from rows in List, so added occurrences that are not there
            // must be loaded, and before the update, while the database still holds their old
            // values.
            QStringList missing;
            for (const QString &id : added.split(u',', Qt::SkipEmptyParts))
                if (!List.FindItem(id.toLongLong()))
                    missing << id;
            if (!missing.isEmpty())
                List.Load(missing.join(u','));
        }
    }
    const TEvCmdIDsByKind kinds = evCmdSplitIDs(ids);
    TWriteTransaction transaction(db, 1);
    // The first statement of the pair is for events, the second for to-dos. An empty kind is
    // skipped, so no batch runs without ids.
    if (!kinds.Events.isEmpty())
        db.ExecSQLBatch(1, Statements.first, kinds.Events.join(u','), true);
    if (!kinds.ToDos.isEmpty())
        db.ExecSQLBatch(1, Statements.second, kinds.ToDos.join(u','), true);
    transaction.Commit();
    // Recorded after the commit, so a failed update leaves no undo group. The statements write to
    // the database and not to the list objects, which still carry the old values.
    if (UndoStack)
        UndoStack->AddItems(ids, List, iaModify);
}

// "This and the following": the series rule ends the day before the occurrence, so that storing
// the rule again cannot bring the deleted dates back.
void evCmdEndSeriesBefore(TTaskList &List, TTask &Occurrence, bool InTransaction)
{
    TDB &db = *List.DB();
    // The rule belongs to the head of the series, the row whose own id is the parent id of its
    // occurrences. It is loaded when the caller's list lacks it.
    auto *head = static_cast<TTask *>(List.FindItem(Occurrence.idParent()));
    if (!head) {
        List.Load(QString::number(Occurrence.idParent()));
        head = static_cast<TTask *>(List.FindItem(Occurrence.idParent()));
    }
    if (!head)
        return;
    TTaskRepeatInfo &rule = head->RepeatInfo();
    // A start date of 0 stands for a rule that is not loaded yet. If it is still 0 after loading,
    // there is no rule to end and the deletion goes on without this step.
    if (rule.StartDate() == 0)
        rule.Load(db);
    if (rule.StartDate() == 0)
        return;
    // The current end type and end date are checked first, so a rule that needs no new end is not
    // written and its head keeps its change time.
    const CalendarView::TSeriesRuleEnd current{int(rule.RepeatEndType()), rule.EndDate()};
    if (!CalendarView::SeriesRuleNeedsEnd(current, Occurrence.StartTime()))
        return;
    const CalendarView::TSeriesRuleEnd ended = CalendarView::EndedSeriesRule(Occurrence.StartTime());
    head->SetLastChanged(NowDateTime());
    rule.SetRepeatEndType(TRepeatEndType(ended.EndType));
    rule.SetEndDate(ended.EndDate);
    // Inside a running deletion this joins the caller's transaction, so rule and rows succeed or
    // fail together; otherwise rule and head are committed here as a pair.
    TWriteTransaction transaction(db, 1, InTransaction);
    rule.StoreInfo(db);
    head->Store(true);
    transaction.Commit();
}

// The cancellation mail of an event whose participants are to be told, sent while its rows go.
void evCmdMailCancellation(TQRVLItem *Item)
{
    if (auto *event = dynamic_cast<TBaseTask *>(Item))
        AskCancelMeeting(event, true, false);
}

// A pasted to-do takes the times one after the other so that neither setter pulls the other along.
void evCmdSetToDoTimes(TToDo &ToDo, const CalendarView::TPastedToDoTimes &Times)
{
    // Example: for a to-do from 10 to 11 moved to 14 to 15, the new end is not before the old
    // start, so the end goes first. Moved to 8 to 9, the end would fall before the old start, so
    // the start goes first. An end of 0, meaning none, also takes the second path.
    if (Times.End != 0 && Times.End >= ToDo.StartTime()) {
        ToDo.SetEndTime(Times.End);
        ToDo.SetStartTime(Times.Start);
    } else {
        ToDo.SetStartTime(Times.Start);
        ToDo.SetEndTime(Times.End);
    }
}

void evCmdAddCategory(TCategoryList &Categories, TBaseTask &Item)
{
    // Category id 0 means no category. Read-only categories and those already in the list are left
    // out, so several items sharing one category add it once.
    const TCategory &category = Item.Category();
    if (category.idCategory() != 0 && !category.ReadOnly() && !Categories.FindCategory(category.idCategory()))
        Categories.AddCategory(category);
}

// Reads a clipboard stream whole into List; false when the format is not there or the data is
// damaged (another program's bytes cannot be trusted).
template <class TList> bool evCmdReadStream(const QString &Format, TList &List, bool &Present)
{
    QByteArray stream;
    // A missing format is no error: the result is true with Present false. A false result means
    // the stream was there but could not be read.
    Present = GetClipboardStream(stream, Format);
    if (!Present)
        return true;
    try {
        QBuffer buffer(&stream);
        buffer.open(QIODevice::ReadOnly);
        List.LoadFromStream(buffer);
        // Bytes left over after loading mean that the stream does not match the expected layout,
        // so it counts as damaged even though nothing was thrown.
        return buffer.atEnd();
    } catch (const Exception &) {
        return false;
    }
}

// The list's stream, attachments with their bytes and links included, added to the clipboard.
bool evCmdPutStream(TBaseTaskList &List, const QString &Format)
{
    // Attachment contents and links have to be in memory before StoreToStream writes the list, as
    // the stream is built from the loaded objects.
    for (int i = 0; i < List.Count(); ++i)
        LoadAttachments(List.Get(i)->Attachments(), true);
    List.LoadNonTextLinks();
    QByteArray stream;
    QBuffer buffer(&stream);
    buffer.open(QIODevice::WriteOnly);
    List.StoreToStream(buffer);
    // The last argument keeps what is already on the clipboard, so text and several streams can
    // lie side by side.
    return PutStreamOnClipboard(stream, Format, false);
}

bool evCmdSaveAs(TDB &DB, TBaseTask &Item, bool Silent,
                 const std::function<void(TDB &, const QString &, const QString &, TAttachmentList *,
                                          TQRVLItem *, bool)> &Create)
{
    // Without an installed service nothing is made and the result is false. True tells only that
    // the service was called.
    if (!Create)
        return false;
    const QString title = CalendarView::SavedItemLinkTitle(Item.Link(), Item.Title());
    Create(DB, title, Item.TextHTML(), &Item.Attachments(), &Item, Silent);
    return true;
}

} // namespace

TEventCommandPrompts &EventCommandPrompts()
{
    // One instance for the whole program, handed out by reference so that hooks can be set on it.
    // While a hook is empty, the real dialog is shown.
    static TEventCommandPrompts prompts;
    return prompts;
}

QString SeriesParentIDs(TTaskList &List, const QString &IDs)
{
    QList<qint64> parents;
    for (const QString &id : ValidatedIDList(IDs).split(u',', Qt::SkipEmptyParts)) {
        // Rows that are not loaded, to-dos and events without a parent are passed over. Example:
        // events 12 and 13 with parent 10 and event 7 with parent 4 give "4,10", each parent once
        // and in number order.
        auto *event = dynamic_cast<TTask *>(List.FindItem(id.toLongLong()));
        if (event && event->idParent() != 0 && !parents.contains(event->idParent()))
            parents << event->idParent();
    }
    std::sort(parents.begin(), parents.end());
    QStringList result;
    for (qint64 parent : parents)
        result << QString::number(parent);
    return result.join(u',');
}

bool DeleteSelectedTasks(TTaskList &List, const QString &EditableIDs, const QString &AllIDs, bool ToTrash)
{
    if (!List.DB())
        return false;
    TDB &db = *List.DB();
    const QString editable = ValidatedIDList(EditableIDs);
    bool confirmed = false;
    // The editable ids are compared with the whole selection to see whether read-only items are
    // among it. Agreeing to go on without those also answers the general delete question further
    // down.
    switch (CalendarView::DeleteConfirmationOf(editable, ValidatedIDList(AllIDs))) {
    case CalendarView::dcAllReadOnly:
        evCmdMessage(evCmdTxtAllReadOnly, LangText(evCmdTxtWarning), MB_ICONWARNING);
        return false;
    case CalendarView::dcSomeReadOnly:
        if (!evCmdYes(evCmdTxtSomeReadOnly))
            return false;
        confirmed = true;
        break;
    case CalendarView::dcNone:
        break;
    }
    if (editable.isEmpty())
        return false;

    // Participants are asked about before any row is deleted, and the answers are kept by item id
    // because the mails are sent later, while the rows go.
    QSet<qint64> notify;
    for (const QString &id : editable.split(u',', Qt::SkipEmptyParts))
        if (auto *item = dynamic_cast<TBaseTask *>(List.FindItem(id.toLongLong())))
            if (AskSendInviteUpdates(item, false) == NoticeYes)
                notify.insert(item->idItem());

    const TEvCmdIDsByKind kinds = evCmdSplitIDs(editable);
    // Only ids are kept, not pointers: deleting one event can remove other rows of its series from
    // the list, so each event is looked up again when its turn comes.
    std::vector<CalendarView::TDeleteEvent> events;
    for (const QString &id : kinds.Events)
        if (auto *event = dynamic_cast<TTask *>(List.FindItem(id.toLongLong())))
            events.push_back({event->idItem(), event->idParent()});
    events = CalendarView::DeleteProcessingOrder(events);
    // Events outside a series need the plain confirmation. Series events are asked about their
    // delete mode instead, so a selection of only those skips this question.
    const bool single =
        std::any_of(events.begin(), events.end(),
                    [](const CalendarView::TDeleteEvent &Event) { return Event.idParent == 0; });
    if (single && !confirmed && !evCmdYes(evCmdTxtConfirmDelete))
        return false;
    // With several series in the selection the mode dialog also offers to apply the answer to all
    // of them.
    const bool several = CalendarView::DeleteSpansSeveralSeries(events);

    // One transaction for the whole deletion unless mail goes out per event; Cancel keeps (commits)
    // what was deleted until then, an error rolls it all back.
    const bool shared = notify.isEmpty();
    // When shared, this object owns the transaction and the steps below join it. When not, it
    // stays passive and each step commits by itself, so a mail already sent belongs to a deletion
    // that is really stored.
    TWriteTransaction transaction(db, 1, !shared);
    CalendarView::TSeriesDeleteAnswers answers;
    for (const CalendarView::TDeleteEvent &entry : events) {
        // The row may be gone because an earlier pass of this loop deleted it with its series.
        auto *event = dynamic_cast<TTask *>(List.FindItem(entry.idItem));
        if (!event)
            continue;
        int mode = 0;
        // An event that does not repeat gets series 0 and keeps mode 0, without a question about
        // its series.
        const qint64 series = event->Repeating() != 0 ? event->idParent() : 0;
        if (series != 0) {
            const CalendarView::TSeriesDeleteAnswers::TDecision decision = answers.DecisionFor(series);
            // The answers are remembered per series: one that was deleted whole needs no further
            // work, and a recorded mode is used again instead of asking for each occurrence.
            if (decision.Step == CalendarView::TSeriesDeleteAnswers::sdSkip)
                continue;
            mode = decision.Mode;
            if (decision.Step == CalendarView::TSeriesDeleteAnswers::sdAsk) {
                // The last used mode is preselected, clamped so that a stored value out of range
                // still points at one of the three options.
                int choice = std::clamp(Settings::Tasks.DeleteSeriesMode, 0, 2);
                if (!evCmdRadioChoice(LangText(evCmdTxtQuestion),
                                      LangText(evCmdTxtSeriesQuestion).arg(event->Title().left(30)),
                                      LangText(evCmdTxtSeriesOptions), choice, several)) {
                    transaction.Commit();
                    return false;
                }
                // The setting keeps only the mode, so a choice of 102 is remembered as 2, while
                // Record receives the full number.
                Settings::Tasks.DeleteSeriesMode = std::clamp(choice % 100, 0, 2);
                mode = answers.Record(series, choice);
            }
        }
        // The head of a series has itself as parent. EffectiveDeleteMode is told so, as the chosen
        // mode can mean something else for it than for a later occurrence.
        const bool head = series != 0 && event->idItem() == event->idParent();
        mode = CalendarView::EffectiveDeleteMode(mode, head);
        const bool mails = notify.contains(event->idItem());
        // The rule is ended before the deletion because its new end is worked out from the start
        // time of this occurrence, which must still exist.
        if (mode == tdmThisAndFollowing)
            evCmdEndSeriesBefore(List, *event, shared);
        // The cancel handler belongs to the caller's list, so it is swapped for this one deletion
        // and put back on both paths. Left in place, it would also send mails for events whose
        // participants are not to be told.
        const TQRVLItemEvent previous = List.OnCancel;
        if (mails)
            List.OnCancel = evCmdMailCancellation;
        try {
            DeleteTaskByMode(event, mode, ToTrash, shared);
        } catch (...) {
            List.OnCancel = previous;
            throw;
        }
        List.OnCancel = previous;
        if (mode == tdmWholeSeries && series != 0)
            answers.MarkDeleted(series);
    }
    transaction.Commit();
    // To-dos come after the events are committed and outside their transaction. Cancel in the
    // series question returns earlier and leaves them untouched.
    if (!kinds.ToDos.isEmpty())
        DeleteToDosByIDs(&db, kinds.ToDos.join(u','), ToTrash);
    return true;
}

void SetEventsPriority(const QString &IDs, TTaskList &List, int Priority, TItemUndoStack *UndoStack)
{
    // Priorities run from -3 to 3; a value of 5 is stored as 3.
    evCmdSetValue(IDs, List, CalendarView::PriorityStatements(std::clamp(Priority, -3, 3)), UndoStack);
}

void SetEventsCategory(const QString &IDs, TTaskList &List, qint32 idCategory, TItemUndoStack *UndoStack)
{
    evCmdSetValue(IDs, List, CalendarView::CategoryStatements(idCategory), UndoStack);
}

void SetEventsCompletion(TDB &DB, const QString &IDs, int Value)
{
    // The ids are taken as given: completion is not spread to other occurrences of a series, and
    // no undo group is made.
    const TEvCmdIDsByKind kinds = evCmdSplitIDs(IDs);
    const int value = CalendarView::ClampCompletion(Value);
    if (!kinds.Events.isEmpty())
        DB.ExecSQLBatch(1, CalendarView::EventCompletionStatement(value), kinds.Events.join(u','), false);
    if (kinds.ToDos.isEmpty())
        return;
    // An installed service takes over the to-dos completely. Without it they are loaded and
    // changed one by one through their own setter, while events are written by a plain statement.
    if (CalendarServices().SetToDosCompletion) {
        CalendarServices().SetToDosCompletion(DB, kinds.ToDos.join(u','), value);
        return;
    }
    TToDoList todos(&DB, false);
    todos.Load(kinds.ToDos.join(u','), ScheduleToDos);
    for (int i = 0; i < todos.Count(); ++i)
        todos.Get(i)->SetCompletion(value);
    todos.Store(false);
}

bool CopyEventsToClipboard(TDB &DB, const QString &IDs)
{
    const QString ids = ValidatedIDList(IDs);
    if (ids.isEmpty())
        return false;
    // An empty format name means that the formats are not registered yet; copy and paste both make
    // sure of that before using them.
    if (TaskClipboardFormat.isEmpty())
        RegisterClipboardFormats();
    TTaskList events(&DB, false);
    // Both lists get the same ids and each loads its own kind. They are private to this call, so
    // clearing categories below changes only the copy, not the caller's rows or the database.
    events.Load(ids, ScheduleEvents);
    TToDoList todos(&DB, false);
    todos.Load(ids, ScheduleToDos);
    if (events.Count() == 0 && todos.Count() == 0)
        return false;
    // Assignees and repeat rules are loaded separately and must be there before the to-dos are
    // written to the stream.
    todos.LoadAssignees();
    for (int i = 0; i < todos.Count(); ++i)
        todos.Get(i)->RepeatInfo().Load(DB);
    // Subscribed and shared categories belong to their source: the copy goes without them.
    const auto plainCategory = [](TBaseTask &Item) {
        if (Item.Category().idCategory() != 0 && Item.Category().CategoryType() != ctCategory)
            Item.Category().SetidCategory(0);
    };
    for (int i = 0; i < events.Count(); ++i)
        plainCategory(*events.TBaseTaskList::Get(i));
    for (int i = 0; i < todos.Count(); ++i)
        plainCategory(*todos.Get(i));

    QString text = events.Count() > 0 ? events.FullText() : QString();
    if (events.Count() > 0 && todos.Count() > 0)
        text += QStringLiteral("\r\n\r\n-------------------------\r\n\r\n");
    if (todos.Count() > 0)
        text += todos.FullText();
    // The text goes first and starts the clipboard content anew; the streams are then added to it.
    // In the other order the text would wipe them out.
    if (!PutTextOnClipboard(text, true))
        return false;

    // A kind without rows counts as done. If the event stream fails, the to-do stream is not tried
    // and the result is false, though the text is already on the clipboard.
    bool ok = events.Count() == 0 || evCmdPutStream(events, TaskClipboardFormat);
    if (todos.Count() > 0 && ok) {
        todos.SortByLevel(false);
        ok = evCmdPutStream(todos, ToDoClipboardFormat);
    }
    return ok;
}

// Returns the ids of the stored items, to-dos first and then events, or an empty string when
// nothing was pasted. To-dos go into a list of their own, events into Target.
QString PasteEventsFromClipboard(bool AllDayOnly, TDateTime AtDate, bool InTable, TCategoryList &Categories,
                                 TTaskList &Target, qint32 idCalendar, TItemUndoStack *UndoStack)
{
    if (!Target.DB())
        return QString();
    TDB &db = *Target.DB();
    if (TaskClipboardFormat.isEmpty())
        RegisterClipboardFormats();
    TToDoList todos(&db, false);
    TTaskList events(&db, false);
    bool todosPresent = false;
    bool eventsPresent = false;
    // Both streams are read before anything is changed, so one damaged stream stops the whole
    // paste with lists and database untouched.
    if (!evCmdReadStream(ToDoClipboardFormat, todos, todosPresent) ||
        !evCmdReadStream(TaskClipboardFormat, events, eventsPresent))
        return QString();
    if (!todosPresent && !eventsPresent)
        return QString();
    // The existing categories must be in the list before items are added, as evCmdAddCategory
    // looks there to avoid adding one twice.
    Categories.Load(TCategoryTypes{ctCategory});

    // The event stream can hold to-dos as well; they move to the to-do list so that the right
    // rules apply. Walking backwards keeps the remaining indexes valid while rows are deleted.
    for (int i = events.Count() - 1; i >= 0; --i)
        if (auto *todo = dynamic_cast<TToDo *>(events.TBaseTaskList::Get(i))) {
            todos.AddNew()->Assign(*todo, true);
            events.Delete(i);
        }

    QStringList result;
    TToDoList fresh(&db, false);
    if (UndoStack)
        UndoStack->RegisterList(fresh);
    TWriteTransaction transaction(db, 1);
    if (todos.Count() > 0) {
        const qint32 defaultList = EnsureDefaultToDoList(&db, 0, true);
        for (int i = 0; i < todos.Count(); ++i) {
            TToDo *source = todos.Get(i);
            TToDo *todo = fresh.AddNew();
            todo->Assign(*source, false);
            evCmdSetToDoTimes(*todo, CalendarView::PastedToDoTimes(
                                         source->StartTime(), source->EndTime(), source->CalendarStartTime(),
                                         source->CalendarEndTime(), AtDate, InTable, AllDayOnly));
            // The list id comes from the copied item and may not exist in this database, so it is
            // looked up in the view; an unknown or zero list is replaced by the default one.
            const bool listExists =
                todo->idList() != 0 &&
                db.ReadFieldAsInteger(
                    QStringLiteral("select count(*) from ToDoListEditView where idToDoList=:P0"),
                    todo->idList()) > 0;
            if (!listExists)
                todo->SetidList(defaultList);
            todo->SetShowInSchedule(true);
            evCmdAddCategory(Categories, *todo);
        }
    }

    // The earliest start is the anchor for the whole group, so two timed events that were two days
    // apart are still two days apart after pasting. It starts at the largest value so that the
    // first event replaces it.
    TDateTime earliest = std::numeric_limits<TDateTime>::max();
    for (int i = 0; i < events.Count(); ++i)
        earliest = std::min(earliest, events.Get(i)->StartTime());
    QList<TTask *> added;
    for (int i = 0; i < events.Count(); ++i) {
        TTask *source = events.Get(i);
        // An event keeps its calendar only if the target list knows it; otherwise it goes to the
        // calendar given by the caller.
        const bool known = Target.Calendars() && Target.Calendars()->FindItem(source->idCalendar());
        if (!known)
            source->SetidCalendar(idCalendar);
        if (!InTable) {
            const TDateTime shift = CalendarView::PasteShift(earliest, AtDate, source->AllDay());
            // The length is taken before the start moves, because the end is then set from the new
            // start. An event from 9:00 to 10:30 keeps its 90 minutes whatever a setter does to
            // the end.
            const TDateTime length = source->EndTime() - source->StartTime();
            source->SetStartTime(source->StartTime() + shift);
            source->SetEndTime(source->StartTime() + length);
            // Reminders hold points in time, not distances to the start, so they have to move by
            // the same shift.
            TReminderList &reminders = source->Reminders();
            for (int r = 0; r < reminders.Count(); ++r)
                reminders.Get(r)->SetTime(reminders.Get(r)->Time() + shift);
        }
        // A taken slot shows its message and drops only this event; the others are still pasted.
        if (!CheckTimeSlotFree(db, source->StartTime(), source->EndTime(), source->Exclusive(),
                               source->AllDay(), source->idItem(), source->idCalendar()))
            continue;
        // A pasted occurrence becomes an event of its own, without ties to the repetition it was
        // copied from.
        source->SetRepeating(0);
        TTask *event = Target.AddNew();
        event->Assign(*source, false);
        evCmdAddCategory(Categories, *event);
        added << event;
    }

    // Categories are stored before the items that refer to them.
    Categories.Store(true);
    if (fresh.Count() > 0) {
        fresh.Store(true);
        for (int i = 0; i < fresh.Count(); ++i)
            result << QString::number(fresh.Get(i)->idItem());
    }
    // The id is read after Store, so the result names the rows as they were stored.
    for (TTask *event : added) {
        event->Store(true);
        result << QString::number(event->idItem());
    }
    transaction.Commit();
    return result.join(u',');
}

bool CheckTimeSlotFree(TDB &DB, TDateTime Start, TDateTime End, bool Exclusive, bool AllDay, qint64 idItem,
                       qint32 idCalendar)
{
    const int busy = BusyOverlapCount(DB, Start, End, idItem, AllDay, idCalendar);
    // Plain overlaps matter only for an exclusive event, and a busy hit already decides the
    // matter, so the second query runs only when it can change the result.
    const int overlapping =
        busy == 0 && Exclusive ? OverlapCount(DB, Start, End, idItem, AllDay, idCalendar) : 0;
    const CalendarView::TTimeSlotResult slot =
        CalendarView::CheckTimeSlotSingle(busy, overlapping, Exclusive);
    if (slot == CalendarView::tsFree)
        return true;
    // The message is part of the check, so callers need not report a false result themselves.
    evCmdMessage(CalendarView::TimeSlotMessageText(slot), LangText(evCmdTxtError), MB_ICONERROR);
    return false;
}

int WeekDayPosition(TDateTime D)
{
    // The position depends on the first day of the week chosen in the settings, so it must not be
    // kept across a change of that setting.
    return CalendarView::WeekDayPosition(D, Settings::Tasks.FirstDay);
}

bool SaveEventAsNoteOffered()
{
    // Tells whether the command can work at all: without the service, SaveEventAsNote does nothing
    // and returns false.
    return bool(CalendarServices().CreateNoteFromItem);
}

bool SaveEventAsToDoOffered()
{
    return bool(CalendarServices().CreateToDoFromItem);
}

bool SaveEventAsNote(TDB &DB, TBaseTask &Item, bool Silent)
{
    return evCmdSaveAs(DB, Item, Silent, CalendarServices().CreateNoteFromItem);
}

bool SaveEventAsToDo(TDB &DB, TTask &Event, bool Silent)
{
    return evCmdSaveAs(DB, Event, Silent, CalendarServices().CreateToDoFromItem);
}

int SaveEventsAs(TDB &DB, TTaskList &List, const QString &IDs, bool AsToDo)
{
    const QStringList ids = ValidatedIDList(IDs).split(u',', Qt::SkipEmptyParts);
    // With more than one id the service is told to work silently, and one summary at the end
    // replaces the separate dialogs.
    const bool silent = ids.size() > 1;
    int made = 0;
    // The list is walked, not the ids, so ids without a loaded row are passed over and the items
    // are made in list order.
    for (int i = 0; i < List.Count(); ++i) {
        TBaseTask *item = List.TBaseTaskList::Get(i);
        if (!ids.contains(QString::number(item->idItem())))
            continue;
        if (AsToDo) {
            // Only events can become to-dos; a to-do in the selection is skipped and not counted.
            if (auto *event = dynamic_cast<TTask *>(item); event && SaveEventAsToDo(DB, *event, silent))
                ++made;
        } else if (SaveEventAsNote(DB, *item, silent)) {
            ++made;
        }
    }
    if (made > 1) {
        const QString text = LangText(evCmdTxtItemsStored) + u'\n' + LangText(evCmdTxtItemsCreated) + u' ' +
                             ItemCountText(made, itTask);
        // The hook is called directly because this text is put together from several parts, while
        // evCmdMessage shows the text of a single number.
        if (EventCommandPrompts().MessageBox)
            EventCommandPrompts().MessageBox(evCmdTxtItemsStored, text, LangText(evCmdTxtInformation),
                                             MB_OK | MB_ICONINFORMATION);
        else
            ShowAppMessageBox(text, LangText(evCmdTxtInformation), MB_OK | MB_ICONINFORMATION);
    }
    return made;
}

void SetEventsCalendar(const QString &IDs, TTaskList &Events, qint32 CalendarID, TItemUndoStack *Undo)
{
    QString ids = ValidatedIDList(IDs);
    if (ids.isEmpty() || !Events.DB())
        return;
    TDB &db = *Events.DB();
    TEvCmdLoadedRows loaded(Events);
    // A series lives in one calendar: every row goes along, changed occurrences too.
    const QString series = SeriesParentIDs(Events, ids);
    if (!series.isEmpty()) {
        // Unlike for priority and category, changed occurrences are included here, so no part of
        // the series stays behind in the old calendar.
        const QString added = CommaListDifference(ids, SeriesMemberIDs(db, series, true));
        if (!added.isEmpty()) {
            ids += u',' + added;
            QStringList missing;
            for (const QString &id : added.split(u',', Qt::SkipEmptyParts))
                if (!Events.FindItem(id.toLongLong()))
                    missing << id;
            if (!missing.isEmpty())
                Events.Load(missing.join(u','));
        }
    }
    // To-dos have no part in this command and drop out here; a selection of only to-dos ends
    // without a write.
    const QString events = evCmdSplitIDs(ids).Events.join(u',');
    if (events.isEmpty())
        return;
    // The group copies the rows as the list holds them, still in their old calendars.
    if (Undo)
        Undo->AddItems(events, Events, iaModify);
    // Rows already in the target calendar are excluded, so their change time stays as it was. Both
    // %1 places receive the same calendar number, and :P0 takes the event ids.
    const QString statement =
        QStringLiteral("update TaskEditView set LastChanged=current_timestamp,Calendar=%1 "
                       "where idTask=:P0 and Calendar<>%1")
            .arg(CalendarID);
    TWriteTransaction transaction(db, 1);
    db.ExecSQLBatch(1, statement, events, true);
    transaction.Commit();
}

bool OpenTitleLink(QObject *Owner, TTaskList &List, qint64 ID, const QString &Link)
{
    // Opening a link can let other events run, in which the owner may be destroyed. The list is
    // touched afterwards only if the owner is still alive.
    const QPointer<QObject> alive(Owner);
    try {
        OpenLinkTarget(Link, QString(), true);
    } catch (const Exception &e) {
        // The message "remove" is a signal, not a failure: it asks for the link to be taken out of
        // the title. Other exceptions end with false, and so does a link that opened normally;
        // true means the title was changed and stored.
        if (!alive || e.message() != QLatin1String("remove"))
            return false;
        // The row is looked up by id only now, since it may have left the list while the link was
        // being opened.
        auto *item = dynamic_cast<TBaseTask *>(List.FindItem(ID));
        if (!item)
            return false;
        QString title = item->TitleHTML();
        // If the link is not found in the title, nothing is stored.
        if (!StripLinkFromTagText(Link, title))
            return false;
        item->SetTitleHTML(title);
        item->Store(false);
        return true;
    } catch (...) {
    }
    return false;
}

QString TitleHintText(TDB *DB, const QString &Link, TBaseTask &Item)
{
    // The linked item's text is shown only when the link names the open database. Just the file
    // names are compared, without path or case; with no database or a link elsewhere, the hint is
    // the item's own text.
    if (!Link.isEmpty() && IsItemURL(Link) && DB &&
        ItemURLDatabaseName(Link).compare(QFileInfo(DB->DatabaseName()).fileName(), Qt::CaseInsensitive) == 0)
        return ItemFullTextByURL(*DB, Link);
    return Item.FullText();
}
