/*
 * Carries the editor's contents into the event and writes it to the database when OK is pressed.
 * OKBtnClick first settles times, all-day and exclusivity, because CheckTimeSlot reads them from
 * the event and can still refuse. After the invitation step it copies the remaining controls, then
 * storeFields and storeEvent write the data. storeEvent asks the rules for a route: nothing, all
 * unchanged occurrences of a series, or the single event with its rule stored, deleted or left
 * alone. FModalResult stays mrNone until all of this has succeeded, so each early return leaves
 * the window open.
 */
#include "modules/calendar/editor/task_dialog.h"

#include "modules/calendar/editor/location_box.h"

#include "modules/calendar/core/event_store_rules.h"
#include "modules/calendar/core/reminder_rows.h"
#include "modules/calendar/editor/calendar_services.h"

#include "app/core/language.h"
#include "app/core/progress_status.h"
#include "app/start/settings.h"
#include "app/widgets/control_routines.h"
#include "db/db_connection.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"
#include "items/core/categories.h"
#include "items/core/item_services.h"
#include "items/core/item_types.h"
#include "items/core/task_fields.h"
#include "items/core/links.h"
#include "items/modules/busy_counts.h"
#include "items/modules/default_calendars.h"
#include "items/modules/event.h"
#include "items/modules/event_list.h"
#include "items/modules/event_series.h"
#include "items/modules/item_texts.h"
#include "items/modules/participants.h"
#include "ui/common/ac_edit.h"
#include "ui/common/pop_list_form.h"
#include "ui/common/tagedit/tag_edit_frame.h"
#include "ui/common/time_combo.h"
#include "ui/common/last_edited_item_link.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QSet>
#include <QSlider>

#include <cmath>

// OK: the controls back into the event, the busy-time check, the store of the event or its series.

namespace {

const int storeTxtSavingSeries = 1002;

// Reduces an event to what the slot rules compare. The values are matched to the members of
// TSlotEvent by position, so their order here has to follow that type.
CalendarView::TSlotEvent storeSlotEventOf(TTask &Event)
{
    return {Event.idItem(),  Event.idParent(), Event.StartTime(),
            Event.EndTime(), Event.AllDay(),   Event.Exclusive()};
}

// The lead-time entry a reminder row's combo shows: its lead in seconds as item data.
CalendarView::TReminderEntry storeReminderEntry(const QComboBox &Combo)
{
    CalendarView::TReminderEntry entry;
    entry.Index = Combo.currentIndex();
    const QVariant lead = Combo.currentData();
    entry.HasLead = entry.Index > 0 && lead.isValid();
    entry.LeadSeconds = entry.HasLead ? lead.toLongLong() : 0;
    return entry;
}

// Finds a reminder by address and returns -1 if the list does not hold it. The pointer is compared
// and not followed, so a row may ask about a reminder that is gone.
int storeReminderIndex(TReminderList &List, const TReminder *Reminder)
{
    for (int i = 0; i < List.Count(); ++i)
        if (List.Get(i) == Reminder)
            return i;
    return -1;
}

// An unchanged occurrence's participants after the edit of its series.
void storeParticipantsOf(TTask &Occurrence, TParticipantList &EditedList, const QStringList &Edited,
                         const QStringList &Removed)
{
    // Edited must list the addresses of EditedList in the same order, because the Add indexes the
    // rules return are used on EditedList. Remove holds positions in the occurrence's own list.
    // With Remove holding 0 and 2, position 2 goes first; the other way round, 2 would have moved
    // to 1.
    TParticipantList &own = Occurrence.Participants();
    QStringList present;
    for (int i = 0; i < own.Count(); ++i)
        present << own.Items(i)->Email();
    const CalendarView::TParticipantChanges changes =
        CalendarView::OccurrenceParticipants(Edited, present, Removed);
    // Removals by the occurrence's own positions, from the back, before anything is appended.
    for (auto it = changes.Remove.rbegin(); it != changes.Remove.rend(); ++it)
        own.Delete(*it);
    for (const int i : changes.Add) {
        TParticipant *copy = own.AddNew();
        copy->Assign(*EditedList.Items(i), false);
    }
}

// The progress window while the rows of a series are written; closed however the store ends.
class storeSeriesStatus
{
public:
    explicit storeSeriesStatus(const QString &Title)
    {
        OpenStatusWithText(Title, LangText(storeTxtSavingSeries), false);
    }
    ~storeSeriesStatus() { CloseStatus(); }
    // Not copyable: a copy's destructor would close the window a second time.
    storeSeriesStatus(const storeSeriesStatus &) = delete;
    storeSeriesStatus &operator=(const storeSeriesStatus &) = delete;
};

} // namespace

// One hook shared by all dialogs, returned by reference so that it can be set through this call.
// It is empty until then, which is why the callers test it first.
std::function<void(const QString &Name, const QString &Value)> &TTaskDialog::UsageEvent()
{
    static std::function<void(const QString &, const QString &)> hook;
    return hook;
}

// Stores the event and closes the window. Sender equal to this means the call came from the close
// question, and then close() is not called again.
void TTaskDialog::OKBtnClick(QObject *Sender)
{
    FModalResult = mrNone;
    // Enter while the location list is open picks from the list.
    if (LocationCB->view() && LocationCB->view()->isVisible())
        return;
    // So does a click on OK while the participant field's completion list is open.
    if (ParticEd && ParticEd->DropDown() && ParticEd->DropDown()->isVisible())
        return;
    if (!FTask || !FTaskList || !FDatabase)
        return;
    // Enter stores with the focus still in a time field: its change, due when the focus leaves,
    // moves the period first.
    TimeDTP->ReportPendingChange();
    EndTimeDTP->ReportPendingChange();

    // Only a rule that is switched on and was changed here updates the remembered end type. The
    // notice for a monthly rule's day informs and does not stop the store.
    if (RepeatCB->isChecked() && FRepeatModified && FRepeatInfo) {
        Settings::Tasks.RepeatEndType = int(FRepeatInfo->RepeatEndType());
        const QString notice =
            CalendarView::StoreRuleDayNotice(FRepeatInfo->RepeatType() == rtMonthly1, FRepeatInfo->Day());
        if (!notice.isEmpty())
            ShowAppMessageBox(notice, LangText(83), MB_ICONINFORMATION);
    }

    // Times. The end is read from the end date picker with the time combo's time of day, so a time
    // combo that kept another date cannot move the event.
    const int repeatingBefore = FTask->Repeating();
    const TDateTime start = StartDateTime();
    // The picker gives midnight of the end day, and subtracting the floor leaves only the combo's
    // time of day: 15:30 adds 0.6458 of a day. An all-day event ends at the midnight after its
    // last day, so a picker showing 14 March stores 15 March 00:00.
    const TDateTime endDate = qrvl::QDateTimeToDateTime(QDateTime(EndDateDTP->date(), QTime(0, 0)));
    const TDateTime endTime = EndTimeDTP->Time();
    const TDateTime end = AllDayCB->isChecked() ? endDate + 1 : endDate + (endTime - std::floor(endTime));
    // The values before the edit must be gathered here, since the setters below overwrite them in
    // the event.
    CalendarView::TStoreTimes times;
    times.EditSeries = FEditSeries;
    times.RepeatModified = FRepeatModified;
    times.AllDayBefore = FTask->AllDay();
    times.AllDay = AllDayCB->isChecked();
    times.StartBefore = FTask->StartTime();
    times.Start = start;
    times.EndBefore = FTask->EndTime();
    times.End = end;
    const bool timesChanged = CalendarView::StoreTimesChanged(times);
    FTask->SetAllDay(AllDayCB->isChecked());
    // When the rules say the occurrence keeps its times, FStartTime and FEndTime are put back
    // instead of what the controls show. timesChanged is passed on to storeEvent in either case.
    if (CalendarView::StoreKeepsOccurrenceTimes(FEditSeries, FTask->Repeating(), FTask->idItem(),
                                                FTask->idParent(), timesChanged, FStartTime)) {
        FTask->SetStartTime(FStartTime);
        FTask->SetEndTime(FEndTime);
    } else {
        FTask->SetStartTime(start);
        FTask->SetEndTime(end);
    }

    // Set before the check because CheckTimeSlot takes exclusivity from the event, as it does the
    // times and the all-day flag.
    FTask->SetExclusive(ExclusiveCB->isChecked());
    const auto slot = CalendarView::TTimeSlotResult(CheckTimeSlot());
    if (slot != CalendarView::tsFree) {
        ShowAppMessageBox(CalendarView::TimeSlotMessage(slot),
                          LangText(CalendarView::TimeSlotCaptionText(slot)), MB_ICONERROR);
        FModalResult = mrNone;
        return;
    }

    // Replies, invitation flags and the invitation question only once the store goes ahead: a
    // refused time must not have told anybody anything.
    if (!invitationStep()) {
        FModalResult = mrNone;
        return;
    }

    FTask->SetTitleHTML(TitleEd->SaveTagText());
    FTask->SetTextHTML(TextMem->SaveTagText());
    FTask->SetPriority(CalendarView::PriorityOfIndex(PriorityCB->currentIndex()));
    // An index the rules do not accept leaves the status as it was. The access and read-only
    // values for new items are taken over only when the database name yields a server name.
    if (CalendarView::StatusIndexStored(StatusCB->currentIndex())) {
        FTask->SetStatus(TItemStatus(StatusCB->currentIndex()));
        if (!GetDBServerName(FDatabase->DatabaseName()).isEmpty()) {
            ItemUserRights().NewItemAccess = FTask->Access();
            ItemUserRights().NewItemReadOnly = ReadOnlyCB->isChecked();
        }
    }
    FTask->SetStatusReadOnly(ReadOnlyCB->isChecked());
    FTask->SetLocation(LocationCB->currentText());
    // Entry 0 stands for no category and clears the id; no selection (-1) leaves the category
    // alone. Otherwise the entry's id is looked up, and failing that its position: entry 3 is
    // category 2 of the list, because entry 0 takes a place. If neither finds one, the category is
    // unchanged.
    if (CategoryCB->currentIndex() > 0) {
        const QVariant id = CategoryCB->currentData();
        const TCategory *category =
            FCategories && id.isValid() ? FCategories->FindCategory(id.toInt()) : nullptr;
        if (!category && FCategories && CategoryCB->currentIndex() - 1 < FCategories->Count())
            category = FCategories->Get(CategoryCB->currentIndex() - 1);
        if (category)
            FTask->Category().Assign(category, false);
    } else if (CategoryCB->currentIndex() == 0) {
        FTask->Category().SetidCategory(0);
    }

    // Reminder rows from the lowest up; a row whose reminder went meanwhile is passed over.
    for (auto row = FReminderRows.rbegin(); row != FReminderRows.rend(); ++row) {
        TReminderRowWidgets &widgets = **row;
        if (!widgets.Combo)
            continue;
        TReminderList &reminders = FTask->Reminders();
        const int index = storeReminderIndex(reminders, widgets.Reminder);
        if (index < 0)
            continue;
        // Entry 0 or no selection means the reminder is not wanted: it is deleted from the list
        // and the row's pointer cleared, so the row cannot reach it again.
        const CalendarView::TReminderEntry entry = storeReminderEntry(*widgets.Combo);
        if (entry.Index <= 0) {
            reminders.Delete(index);
            widgets.Reminder = nullptr;
        } else {
            // Counted from the event's start as set above, not from the controls, so an occurrence
            // that kept its own times gets reminders that fit them.
            widgets.Reminder->SetTime(
                CalendarView::ReminderTimeFromEntry(FTask->StartTime(), widgets.Reminder->Time(), entry));
        }
    }

    // Compared before SetCompletion, which would make the old and new values equal and hide the
    // change from the usage hook.
    const int position = CompletionTB->value();
    if (CalendarView::CompletionChanged(FTask->Completion(), position) && UsageEvent())
        UsageEvent()(QStringLiteral("EventsCompletion"),
                     QString::number(CalendarView::CompletionOfPosition(position)));
    FTask->SetCompletion(CalendarView::CompletionOfPosition(position));

    // The calendar reaches the event only now; CheckTimeSlot asked selectedCalendar for it
    // directly.
    FTask->SetidCalendar(selectedCalendar());
    // Only a new event is given an index, so a stored one keeps its place.
    if (!FTask->IsStored())
        FTask->SetIndex(NextTaskIndex(*FTask));

    // A failed store leaves the window open with its edits; the rows it began are rolled back.
    try {
        // Runs before storeEvent, which copies the event's field values to the other occurrences
        // of a series.
        storeFields();
        storeEvent(timesChanged, repeatingBefore);
    } catch (const std::exception &e) {
        // The program's own exceptions carry their text as a QString; for others what() is read as
        // UTF-8.
        const auto *own = dynamic_cast<const Exception *>(&e);
        ShowAppMessageBox(own ? own->message() : QString::fromUtf8(e.what()), LangText(80), MB_ICONERROR);
        FModalResult = mrNone;
        return;
    }
    // The References tab that opened this editor for a new event links what was stored.
    LastEditedItemLink() = FTask->Link();

    // Comes after the commit: a failed store has already returned above and does not get here.
    sendingStep();

    if (CalendarServices().SetCalendarCurrentDate)
        CalendarServices().SetCalendarCurrentDate(FTask->StartTime());

    FLocationBox->StoreHistory(*FDatabase, FLocationModified);

    // Set before close(), so that whatever runs on closing sees the final result.
    FModalResult = mrOK;
    // From the close question the window is closing already.
    if (Sender != this)
        close();
}

// Returns a TTimeSlotResult as an int. The event must already hold the new times, all-day flag and
// exclusivity. A series is checked on all its dates against the events loaded for their whole
// range; anything else is checked with counts from the database.
int TTaskDialog::CheckTimeSlot()
{
    if (FEditSeries && RepeatCB->isChecked() && FRepeatInfo) {
        // The rule is moved to the event's new start first, so the dates collected below are those
        // about to be stored.
        FRepeatInfo->SetStartDate(FTask->StartTime());
        CalendarView::TSlotSeries series;
        series.Event = storeSlotEventOf(*FTask);
        for (int i = 0; i < FRepeatInfo->DateCount(); ++i)
            series.OccurrenceDates.push_back(FRepeatInfo->Dates(i));
        const CalendarView::TSlotRange range = CalendarView::CheckTimeSlotRange(series);
        // A rule without dates has nothing to compare, and its range is not used for loading.
        if (series.OccurrenceDates.empty())
            return CalendarView::tsFree;
        // A list of its own: loading into FTaskList would mix these events with the ones being
        // edited and stored.
        TTaskList loaded(FDatabase, false);
        loaded.SetLoadPrivate(true);
        loaded.LoadTimeInterval(range.From, range.To, ScheduleEvents);
        std::vector<CalendarView::TSlotEvent> events;
        events.reserve(size_t(loaded.Count()));
        for (int i = 0; i < loaded.Count(); ++i)
            events.push_back(storeSlotEventOf(*loaded.Get(i)));
        return CalendarView::CheckTimeSlotSeries(series, events);
    }
    // The calendar the event is about to be stored in, which the user may just have chosen.
    const bool allDay = FTask->AllDay();
    const qint32 idCalendar = selectedCalendar();
    const int busy = BusyOverlapCount(*FDatabase, FTask->StartTime(), FTask->EndTime(), FTask->idItem(),
                                      allDay, idCalendar);
    // The second count is made only if it can matter: with a busy count of 2, or an event that is
    // not exclusive, it stays 0 without another query.
    const int overlapping = busy == 0 && FTask->Exclusive()
                                ? OverlapCount(*FDatabase, FTask->StartTime(), FTask->EndTime(),
                                               FTask->idItem(), allDay, idCalendar)
                                : 0;
    return CalendarView::CheckTimeSlotSingle(busy, overlapping, FTask->Exclusive());
}

// Falls back to the event's present calendar when the combo has no selection, no data or an id of
// 0.
qint32 TTaskDialog::selectedCalendar() const
{
    const QVariant calendar = CalendarsCB->currentData();
    if (calendar.isValid() && calendar.toLongLong() != 0)
        return qint32(calendar.toLongLong());
    return FTask->idCalendar();
}

// Writes by the route the rules choose. RepeatingBefore is the event's value from before the edit.
// Exceptions pass through to OKBtnClick, and a transaction that was not committed is then rolled
// back.
void TTaskDialog::storeEvent(bool TimesChanged, int RepeatingBefore)
{
    CalendarView::TStoreRouteInput in;
    in.IsStored = FTask->IsStored();
    in.RepeatingBefore = RepeatingBefore;
    in.TimesChanged = TimesChanged;
    in.RepeatTicked = RepeatCB->isChecked();
    in.EditSeries = FEditSeries;
    // The Has calls come first, so a list is asked for its modified state only if the event has
    // one.
    in.ItemModified = FTask->Modified() || FTask->Category().Modified() ||
                      (FTask->HasParticipants() && FTask->Participants().Modified()) ||
                      (FTask->HasNonTextLinks() && FTask->NonTextLinks().Modified()) ||
                      (FTask->HasReminders() && FTask->Reminders().Modified());
    in.EditorModified = FModified;
    const CalendarView::TStoreRoute route = CalendarView::StoreRouteOf(in);
    // Nothing to write counts as success: the caller goes on and closes the window.
    if (route == CalendarView::srNothing)
        return;

    if (route == CalendarView::srUpdateOccurrences) {
        // The unchanged occurrences take the edit in place; changed ones keep theirs.
        const qint64 series = FTask->idParent();
        // Occurrences already in FTaskList are left out of the load, so none appears there twice.
        QSet<qint64> listed;
        for (int i = 0; i < FTaskList->Count(); ++i)
            listed.insert(FTaskList->Get(i)->idItem());
        QStringList ids;
        const QString members = CommaListDifference(
            QString::number(series), SeriesMemberIDs(*FDatabase, QString::number(series), true));
        for (const QString &id : members.split(u',', Qt::SkipEmptyParts))
            if (!listed.contains(id.toLongLong()))
                ids << id;
        // Marks where the loaded occurrences begin. With one event in the list and four loaded,
        // first is 1 and the loop below runs over 1 to 4; with nothing to load it does not run at
        // all.
        const int first = FTaskList->Count();
        if (!ids.isEmpty())
            FTaskList->Load(ids.join(u','));
        FTask->SetRepeating(1);

        // Kept in the order of the event's reminders, because r.Source below is an index into
        // them.
        std::vector<TDateTime> reminderTimes;
        for (int i = 0; i < FTask->Reminders().Count(); ++i)
            reminderTimes.push_back(FTask->Reminders().Get(i)->Time());
        QStringList editedAddresses, removedAddresses;
        for (int i = 0; i < FTask->Participants().Count(); ++i)
            editedAddresses << FTask->Participants().Items(i)->Email();
        for (int i = 0; FRemovedParticipants && i < FRemovedParticipants->Count(); ++i)
            removedAddresses << FRemovedParticipants->Items(i)->Email();
        // Read once, so the reminders of every occurrence are judged against the same moment.
        const TDateTime now = NowDateTime();
        for (int i = first; i < FTaskList->Count(); ++i) {
            TTask *occurrence = FTaskList->Get(i);
            // A value of 1 marks an occurrence that still follows its series; any other value is
            // passed over and keeps its own content.
            if (occurrence->Repeating() != 1)
                continue;
            occurrence->SetTitleHTML(FTask->TitleHTML());
            occurrence->SetTextHTML(FTask->TextHTML());
            occurrence->SetLocation(FTask->Location());
            occurrence->SetPriority(FTask->Priority());
            occurrence->Category().SetidCategory(FTask->Category().idCategory());
            occurrence->SetExclusive(FTask->Exclusive());
            occurrence->SetidCalendar(FTask->idCalendar());
            occurrence->SetTags(FTask->Tags());
            for (int f = 0; f < FTaskList->Fields().Count(); ++f) {
                const qint32 field = FTaskList->Fields().Get(f)->idField();
                occurrence->SetFieldByIDHTML(field, FTask->GetFieldByIDHTML(field));
            }
            occurrence->SetAccess(FTask->Access());
            occurrence->SetStatusReadOnly(FTask->StatusReadOnly());
            TReminderList &copied = occurrence->Reminders();
            copied.Clear();
            for (const CalendarView::TCopiedReminder &r : CalendarView::OccurrenceReminders(
                     reminderTimes, FTask->StartTime(), occurrence->StartTime(), now)) {
                // SetTime follows Assign so that the time worked out for this occurrence stands,
                // whatever Assign brought from the source.
                TReminder *reminder = copied.AddNew();
                reminder->Assign(*FTask->Reminders().Get(r.Source), false);
                reminder->SetTime(r.Time);
            }
            // Marked by hand so that the list counts as changed even if the edited event has no
            // reminders and the copy was merely emptied.
            copied.SetModified(true);
            // If the edited event has no such links, the occurrence's own are not touched.
            if (FTask->HasNonTextLinks())
                occurrence->NonTextLinks().Assign(FTask->NonTextLinks(), false);
            if (!editedAddresses.isEmpty() || !removedAddresses.isEmpty())
                storeParticipantsOf(*occurrence, FTask->Participants(), editedAddresses, removedAddresses);
            // The copies are the series' content, not a change of this date.
            occurrence->SetRepeating(1);
        }
        // Declared before the transaction, so it is destroyed after it: on a failure the
        // transaction ends first and the window closes last.
        storeSeriesStatus status(windowTitle());
        TWriteTransaction transaction(*FDatabase, 1);
        // Done and Last count from 0, the display from 1: a report of 0 and 4 shows as 1 of 5.
        FTaskList->Store(true, [](int Done, int Last) { SetStatusProgress(Done + 1, Last + 1); });
        transaction.Commit();
        return;
    }

    // The rule and the event share one transaction, so a failure in either leaves both as they
    // were in the database.
    TWriteTransaction transaction(*FDatabase, 1);
    if (route == CalendarView::srStoreRule) {
        // If the rules name another item as the series' head, the event takes its id, and the
        // Store at the end writes to the head's row.
        const qint64 head = CalendarView::StoreRuleItemID(FTask->idItem(), FTask->idParent());
        if (head != FTask->idItem())
            FTask->SetidItem(head);
        FTask->SetLastChanged(NowDateTime());
        // FRepeatInfo may be the event's own rule; the address test avoids assigning it to itself.
        TTaskRepeatInfo &rule = FTask->RepeatInfo();
        if (FRepeatInfo && FRepeatInfo != &rule)
            rule.Assign(*FRepeatInfo);
        rule.Store(*FDatabase, true);
    } else if (route == CalendarView::srDeleteRule) {
        // An unchanged occurrence standing for the series loses its own row with the others: it
        // stays as the event on the head's row, as storing the rule would have put it.
        const qint64 head = CalendarView::StoreRuleItemID(FTask->idItem(), FTask->idParent());
        // The rule is deleted while the event still carries its old id; only then does it move to
        // the head's row. Parent 0 and repeating 0 make it a single event.
        FTask->RepeatInfo().Delete(*FDatabase, true);
        if (head != FTask->idItem())
            FTask->SetidItem(head);
        FTask->SetidParent(0);
        FTask->SetRepeating(0);
    }
    // Reached by every remaining route, after any change of id above. Without the commit that
    // follows, the rule and the event would both be rolled back.
    FTask->Store(true);
    transaction.Commit();
}
