// The reminders window's commands: snoozing with the snooze box, dismissing, showing, completing
// and deleting the items of the selected rows. Every write goes through the scheduler's connection
// and is committed before the handler returns.

#include "modules/crossviews/reminder_form.h"

#include "modules/crossviews/core/reminder_form_rules.h"
#include "modules/crossviews/reminder_services.h"

#include "app/start/settings.h"
#include "db/db_connection.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"
#include "items/core/database_params.h"

#include <QComboBox>
#include <QTabBar>
#include <QTreeWidget>

#include <algorithm>
#include <set>

// The scheduler's record; the item model has a TSchedReminder of its own.
using TSchedReminder = RemSched::TReminder;

namespace {

// Each row keeps its reminder's id in column 0 under this role. The commands match rows to the
// scheduler's records by it, so the row order may differ from the list's.
constexpr int remCmdIdRole = Qt::UserRole + 1;
// SnoozeSelected takes an absolute time for values above this (days otherwise).
constexpr TDateTime remCmdAbsoluteFrom = 1000;

// Takes the ids out of the rows into a set of its own, so the result stays usable after the rows
// are deleted.
std::set<std::int64_t> remCmdSelectedIds(const QTreeWidget &List)
{
    std::set<std::int64_t> ids;
    for (const QTreeWidgetItem *item : List.selectedItems())
        ids.insert(item->data(0, remCmdIdRole).toLongLong());
    return ids;
}

} // namespace

void TReminderForm::FillSnoozeChoices()
{
    // The stored durations are read once for each window. Without a connection the flag stays
    // false and the next call tries again; after the read, FLastReminders in memory is what
    // counts.
    if (!FLastRemindersRead && FScheduler.ReminderDB()) {
        FLastReminders = ReadDatabaseParam(*FScheduler.ReminderDB(), QStringLiteral("LastReminders"))
                             .split(QLatin1Char(','), Qt::SkipEmptyParts);
        FLastRemindersRead = true;
    }
    // Clearing and refilling would otherwise emit index changes for each step to whoever listens
    // to the box.
    const QSignalBlocker block(RemindCB);
    RemindCB->clear();
    for (const RemSched::TSnoozeChoice &c : RemSched::SnoozeChoices(FLastReminders))
        RemindCB->addItem(c.Text, c.Minutes);
    // The separator takes an index of its own: with two recent durations it sits at 2 and the
    // first fixed choice moves to 3. Without recent ones it would stand at the top, so it is left
    // out.
    const int recent = RemSched::RecentChoiceCount(FLastReminders);
    if (recent > 0)
        RemindCB->insertSeparator(recent);
    RemindCB->setCurrentIndex(0);
}

// The last entry asks for a time and snoozes at once. Any other entry only records its duration
// and refills the box; the snooze itself waits for RemindBtnClick.
void TReminderForm::remindCBActivated(int Index)
{
    if (Index == RemindCB->count() - 1) {
        int minutes = RemindCB->itemData(0).toInt();
        TDateTime exact = 0;
        if (!ReminderServices().AskReminderLeadTime ||
            !ReminderServices().AskReminderLeadTime(minutes, exact)) {
            // Refilling makes entry 0 current again, so after a cancel the box does not stay on
            // the entry that asks.
            FillSnoozeChoices();
            return;
        }
        if (exact != 0) {
            FillSnoozeChoices();
            SnoozeSelected(exact);
            return;
        }
        RemSched::PushRecentDuration(FLastReminders, minutes);
        FillSnoozeChoices();
        SnoozeSelected(minutes / qrvl::MinutesPerDay);
        return;
    }
    // The separator carries no data and reads as 0, so it is not recorded as a duration.
    const int minutes = RemindCB->itemData(Index).toInt();
    if (minutes > 0)
        RemSched::PushRecentDuration(FLastReminders, minutes);
    FillSnoozeChoices();
}

void TReminderForm::RemindBtnClick()
{
    // Reads entry 0, not the current index; FillSnoozeChoices leaves entry 0 current after each
    // refill.
    SnoozeSelected(RemindCB->itemData(0).toInt() / qrvl::MinutesPerDay);
}

// X is either a length in days or a point in time, told apart by its size: 0.5 becomes now plus
// twelve hours, while 45000.25 lies above the limit of 1000 and is used as it stands.
void TReminderForm::SnoozeSelected(TDateTime X)
{
    const std::set<std::int64_t> ids = remCmdSelectedIds(*RemindersVT);
    TDB *db = FScheduler.ReminderDB();
    if (ids.empty() || !db)
        return;
    const TDateTime until = X > remCmdAbsoluteFrom ? X : now() + X;
    {
        TWriteTransaction tr(*db, 1);
        TSQL *sql = db->PrepareWriteSQL(
            1,
            QStringLiteral(
                "update ReminderUserDataView set Status=0,ShowTime=:P0,RemindIn=:P1 where idReminder=:P2"));
        // Walks the records instead of the ids, because the record in memory has to change along
        // with its database row. A selected id without a record is passed over.
        for (const auto &r : FScheduler.ReminderList()) {
            if (!ids.count(r->idReminder))
                continue;
            sql->Params()[0].SetAsDateTime(until);
            sql->Params()[1].SetAsInteger(0);
            sql->Params()[2].SetAsInt64(r->idReminder);
            sql->ExecQuery();
            r->Pending = true;
            r->ShowTime = until;
        }
        tr.Commit();
    }
    // The records stay, now pending with their new time; just the rows go. This runs after the
    // commit, so the scheduler's pass below meets the stored state.
    removeSelectedRows(true);
    FScheduler.HandleRemindersDBEvent();
}

// The going-to, completing and deleting commands end here too. The selection must not change
// before removeSelectedRows, which reads it again to find the records to drop.
void TReminderForm::dismissSelected()
{
    const std::set<std::int64_t> ids = remCmdSelectedIds(*RemindersVT);
    TDB *db = FScheduler.ReminderDB();
    if (ids.empty() || !db)
        return;
    for (const auto &r : FScheduler.ReminderList()) {
        if (!ids.count(r->idReminder))
            continue;
        db->ExecWriteSQL(2, QStringLiteral("update ReminderUserDataView set Status=2 where idReminder=:P0"),
                         r->idReminder, false);
        r->Pending = false;
    }
    removeSelectedRows(false);
}

void TReminderForm::DismissBtnClick()
{
    dismissSelected();
}

void TReminderForm::DismissAllBtnClick()
{
    TDB *db = FScheduler.ReminderDB();
    if (!db)
        return;
    // Only the rows of the tab on screen are dismissed; records that belong to the other tab are
    // kept.
    std::set<std::int64_t> shown;
    for (int i = 0; i < RemindersVT->topLevelItemCount(); ++i)
        shown.insert(RemindersVT->topLevelItem(i)->data(0, remCmdIdRole).toLongLong());
    {
        TWriteTransaction tr(*db, 1);
        TSQL *sql = db->PrepareWriteSQL(
            1, QStringLiteral("update ReminderUserDataView set Status=2 where idReminder=:P0"));
        auto &list = FScheduler.ReminderList();
        // Runs from the back while erasing. With A, B, C, erasing C yields the end, and the next
        // decrement lands on B, so no record is skipped.
        for (auto it = list.end(); it != list.begin();) {
            --it;
            if (!shown.count((*it)->idReminder))
                continue;
            sql->Params()[0].SetAsInt64((*it)->idReminder);
            sql->ExecQuery();
            it = list.erase(it);
        }
        tr.Commit();
    }
    RemindersVT->clear();
    if (!FScheduler.ReminderList().empty() && SnoozedTabShowing())
        UpdateReminderCaptions();
    else {
        showMinimized();
        hide();
    }
    if (ReminderServices().UpdateActiveModule)
        ReminderServices().UpdateActiveModule();
    UpdateReminderStatusPanel();
}

// Drops the selected rows, and their records too unless KeepRecords is set, then moves the focus
// or hides the window when there is nothing left to show.
void TReminderForm::removeSelectedRows(bool KeepRecords)
{
    const std::set<std::int64_t> ids = remCmdSelectedIds(*RemindersVT);
    if (!KeepRecords) {
        auto &list = FScheduler.ReminderList();
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [&](const auto &R) { return ids.count(R->idReminder) != 0; }),
                   list.end());
    }
    // The row to focus next: the first unselected one after the focused row, else before it.
    QTreeWidgetItem *next = nullptr;
    // Without a current row this is -1: the first loop then starts at row 0 and the second does
    // not run. With rows 0 to 4, row 2 current and 2 and 3 selected, row 4 is next; with 2 to 4
    // selected it is row 1.
    const int current = RemindersVT->indexOfTopLevelItem(RemindersVT->currentItem());
    for (int i = current + 1; i < RemindersVT->topLevelItemCount() && !next; ++i)
        if (!RemindersVT->topLevelItem(i)->isSelected())
            next = RemindersVT->topLevelItem(i);
    for (int i = current - 1; i >= 0 && !next; --i)
        if (!RemindersVT->topLevelItem(i)->isSelected())
            next = RemindersVT->topLevelItem(i);
    {
        // The next row is chosen beforehand, since deleting moves the current row. Blocked signals
        // keep the selection handlers from running on a half-emptied list.
        const QSignalBlocker block(RemindersVT);
        for (QTreeWidgetItem *item : RemindersVT->selectedItems())
            delete item;
        if (next) {
            RemindersVT->setCurrentItem(next);
            next->setSelected(true);
        }
    }
    UpdateReminderStatusPanel();
    // Records alone do not keep the window open: on the first tab at least one must be active, so
    // snoozing the last active reminder hides it.
    if (!FScheduler.ReminderList().empty() && (SnoozedTabShowing() || ActiveReminderCount() != 0)) {
        UpdateReminderCaptions();
    } else {
        showMinimized();
        hide();
    }
}

// Gives the ids of the items, not of the reminders, and only for item types 3 and 4. An empty text
// therefore means that nothing selected can be completed or deleted.
QString TReminderForm::selectedItemIDs() const
{
    QStringList ids;
    const std::set<std::int64_t> selected = remCmdSelectedIds(*RemindersVT);
    for (const auto &r : FScheduler.ReminderList())
        if (selected.count(r->idReminder) && (r->ItemType == 3 || r->ItemType == 4))
            ids << QString::number(r->idTask);
    return ids.join(QLatin1Char(','));
}

void TReminderForm::ShowBtnClick()
{
    if (Settings::Options.RemShowItemMode)
        showItem();
    else
        gotoItem();
}

void TReminderForm::showItem()
{
    TSchedReminder *r = recordOf(RemindersVT->currentItem());
    if (r && ReminderServices().EditItem)
        ReminderServices().EditItem(r->idTask);
}

void TReminderForm::gotoItem()
{
    TSchedReminder *r = nullptr;
    for (const auto &rec : FScheduler.ReminderList())
        if (rec->idReminder == FocusedReminder())
            r = rec.get();
    if (!r)
        return;
    // The record must be used before dismissSelected, which destroys it. The focused row decides
    // where to go, but the whole selection is dismissed.
    if (ReminderServices().SelectRecord)
        ReminderServices().SelectRecord(r->ItemKind, r->idTask);
    dismissSelected();
}

void TReminderForm::MarkCompleteMIClick()
{
    const QString ids = selectedItemIDs();
    if (!ids.isEmpty() && ReminderServices().SetEventsCompletion)
        ReminderServices().SetEventsCompletion(ids);
    dismissSelected();
}

void TReminderForm::DeleteMIClick()
{
    const QString ids = selectedItemIDs();
    // A refusal leaves the reminders as they are. With no items of a fitting type there is nothing
    // to delete, and the selected reminders are just dismissed.
    if (!ids.isEmpty() && ReminderServices().DeleteItems && !ReminderServices().DeleteItems(ids))
        return;
    dismissSelected();
}
