/*
 * Builds and serves the column of reminder rows, each pairing one reminder of the event with a
 * combo, an advanced button and, where planned, a delete button. The list in FTask holds the
 * reminders, while FReminderRows holds the widgets and points into that list, so the two have to
 * change together. RebuildReminderRows hands the times and the combos' entries to the calendar
 * rules, applies the plan they return and makes the rows anew. A choice in a combo goes through
 * the same rules, is written to the reminder and raises FRemindersModified. Deleting a row works
 * in place, without a rebuild.
 */
#include "modules/calendar/editor/task_dialog.h"

#include "modules/calendar/core/reminder_rows.h"
#include "modules/calendar/editor/rem_adv_dialog.h"

#include "app/core/language.h"
#include "app/widgets/accessibility.h"
#include "app/widgets/select_combos.h"
#include "items/modules/event.h"
#include "items/modules/reminders.h"
#include "ui/common/rem_before_dialog.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

// The reminder rows: one lead-time combo per reminder, at most five, the last reminder on top.

namespace {

// The first four are text numbers for LangText; the last is a width in pixels, the floor that
// remRowsFitWidths starts from.
const int remRowsCaptionText = 866;
const int remRowsAdvancedText = 880;
const int remRowsDeleteText = 13;
const int remRowsMoreText = 40;
const int remRowsComboWidth = 160;

// The lead-time combo: tells the editor before its list drops down, so the list can be widened.
class TReminderLeadCombo : public QComboBox
{
public:
    using QComboBox::QComboBox;
    // May be empty; showPopup tests it before the call. It is set once per combo in
    // RebuildReminderRows.
    std::function<void()> OnDropDown;
    void showPopup() override
    {
        if (OnDropDown)
            OnDropDown();
        QComboBox::showPopup();
    }
};

// All rows as wide as the widest entry needs (an exact date and time is long), at least the
// usual width, so the combos stay one column.
void remRowsFitWidths(const std::vector<std::unique_ptr<TTaskDialog::TReminderRowWidgets>> &Rows)
{
    // Two passes: the first finds the largest size hint over all rows, the second gives it to
    // every combo. With hints of 140 and 210 both become 210; with 120 and 140 both stay at 160.
    int width = remRowsComboWidth;
    for (const auto &row : Rows) {
        row->Combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        width = std::max(width, row->Combo->sizeHint().width());
    }
    for (const auto &row : Rows)
        row->Combo->setFixedWidth(width);
}

// Turns the current entry into the form the rules take. An entry counts as a lead only past index
// 0 and with item data: index 3 with data 900 gives a lead of 900 seconds, while index 0, no
// selection (-1) or an entry without data gives HasLead false and 0 seconds.
CalendarView::TReminderEntry remRowsEntryOf(const QComboBox *Combo)
{
    CalendarView::TReminderEntry entry;
    entry.Index = Combo->currentIndex();
    const QVariant lead = Combo->itemData(entry.Index);
    entry.HasLead = entry.Index > 0 && lead.isValid();
    entry.LeadSeconds = entry.HasLead ? lead.toLongLong() : 0;
    return entry;
}

} // namespace

// Row counts from the top of FReminderRows, not by the reminder's place in the event's list. An
// index out of range gives null, as in the two accessors below.
QComboBox *TTaskDialog::ReminderCombo(int Row) const
{
    return Row >= 0 && Row < int(FReminderRows.size()) ? FReminderRows[size_t(Row)]->Combo : nullptr;
}

QToolButton *TTaskDialog::ReminderAdvancedButton(int Row) const
{
    return Row >= 0 && Row < int(FReminderRows.size()) ? FReminderRows[size_t(Row)]->AdvBtn : nullptr;
}

QToolButton *TTaskDialog::ReminderDeleteButton(int Row) const
{
    return Row >= 0 && Row < int(FReminderRows.size()) ? FReminderRows[size_t(Row)]->DelBtn : nullptr;
}

// Compares addresses without touching the control, so a control of a row already dropped from
// FReminderRows can still be asked about. The result is owned by FReminderRows and is valid until
// the next rebuild or deletion.
TTaskDialog::TReminderRowWidgets *TTaskDialog::reminderRowOf(const QObject *Control) const
{
    for (const auto &row : FReminderRows)
        if (row->Combo == Control || row->AdvBtn == Control || row->DelBtn == Control)
            return row.get();
    return nullptr;
}

// Remakes all rows from a plan. WriteBack and Focus are passed on to the rules: a moved period
// calls with true and false, an added reminder with true and true. Every TReminderRowWidgets
// pointer held by a caller is dead afterwards.
void TTaskDialog::RebuildReminderRows(bool WriteBack, bool Focus)
{
    if (!FTask)
        return;
    TReminderList &list = FTask->Reminders();

    CalendarView::TReminderRowsInput input;
    input.WriteBack = WriteBack;
    input.Focus = Focus;
    input.Start = StartDateTime();
    // Times and Entries are filled in step, one of each per reminder in list order, because the
    // plan refers to reminders by that index. The combos must be read here, before their rows are
    // dropped below.
    for (int i = 0; i < list.Count(); ++i) {
        TReminder *reminder = list.Get(i);
        input.Times.push_back(reminder->Time());
        const auto row = std::find_if(FReminderRows.begin(), FReminderRows.end(),
                                      [reminder](const auto &r) { return r->Reminder == reminder; });
        // A reminder without a row yet (just added) keeps its time.
        input.Entries.push_back(row != FReminderRows.end() ? remRowsEntryOf((*row)->Combo)
                                                           : CalendarView::TReminderEntry{1, false, 0});
    }
    const CalendarView::TReminderRowsPlan plan = CalendarView::RebuildReminderRows(input);
    // The reminder is added before the times are written, so a planned time for the new last place
    // finds its reminder.
    if (plan.AddReminder)
        list.AddNew();
    // Bounded by both the list and the plan, and a time that is already right gets no setter call.
    for (int i = 0; i < list.Count() && i < int(plan.Times.size()); ++i)
        if (list.Get(i)->Time() != plan.Times[size_t(i)])
            list.Get(i)->SetTime(plan.Times[size_t(i)]);

    // The old rows go later: this may run from a signal of one of their own controls.
    for (const auto &row : FReminderRows) {
        // deleteLater acts only once control is back in the event loop, so the row is hidden and
        // taken out of the layout now; otherwise old and new rows would show together for a while.
        row->Row->hide();
        ReminderRowsLay->removeWidget(row->Row);
        row->Row->deleteLater();
    }
    FReminderRows.clear();

    for (const CalendarView::TReminderRow &planned : plan.Rows) {
        auto row = std::make_unique<TReminderRowWidgets>();
        // planned.Reminder is an index into the list as it stands after AddNew above. The list
        // keeps ownership; the row merely points at the reminder.
        row->Reminder = list.Get(planned.Reminder);
        row->Row = new QWidget(ReminderPan);
        row->Row->setObjectName(QStringLiteral("ReminderRow"));
        auto *lay = new QHBoxLayout(row->Row);
        lay->setContentsMargins(0, 0, 0, 0);
        lay->setSpacing(4);

        auto *combo = new TReminderLeadCombo(row->Row);
        combo->setObjectName(QStringLiteral("ReminderCB"));
        row->Combo = combo;
        lay->addWidget(combo);

        row->AdvBtn = new QToolButton(row->Row);
        row->AdvBtn->setObjectName(QStringLiteral("ReminderAdvBtn"));
        row->AdvBtn->setAutoRaise(true);
        row->AdvBtn->setText(LangText(remRowsMoreText));
        row->AdvBtn->setToolTip(LangText(remRowsAdvancedText));
        lay->addWidget(row->AdvBtn);

        // Without a planned delete button DelBtn stays null, which the tab order, the naming and
        // the deletion code test for.
        if (planned.DeleteButton) {
            row->DelBtn = new QToolButton(row->Row);
            row->DelBtn->setObjectName(QStringLiteral("ReminderDelBtn"));
            row->DelBtn->setAutoRaise(true);
            row->DelBtn->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
            row->DelBtn->setToolTip(LangText(remRowsDeleteText));
            lay->addWidget(row->DelBtn);
        }
        lay->addStretch(1);
        ReminderRowsLay->addWidget(row->Row);

        // The handlers find their row by the control: a row rebuilt meanwhile is not there.
        const QPointer<QComboBox> comboRef(combo);
        combo->OnDropDown = [this, comboRef] {
            if (TReminderRowWidgets *r = reminderRowOf(comboRef))
                ReminderCBDropDown(r);
        };
        // Qt emits activated for a user's choice, also when the same entry is picked again, and
        // not for setCurrentIndex. Refilling the combo from code therefore does not come back
        // here.
        connect(combo, &QComboBox::activated, this, [this, comboRef](int Index) {
            TReminderRowWidgets *r = reminderRowOf(comboRef);
            if (!r)
                return;
            // "Another time" asks first; only a confirmed answer is a choice.
            if (Index == r->Combo->count() - 1 && !ReminderCBClick(r))
                return;
            // Looked up again because ReminderCBClick may have run a dialog. After a confirmed
            // answer the combo has been refilled, so ReminderCBChange reads the entry that stands
            // for the new time.
            if ((r = reminderRowOf(comboRef)))
                ReminderCBChange(r);
        });
        QToolButton *adv = row->AdvBtn;
        connect(adv, &QToolButton::clicked, this, [this, adv] {
            if (TReminderRowWidgets *r = reminderRowOf(adv))
                ReminderAdvBtnClick(r);
        });
        if (QToolButton *del = row->DelBtn)
            connect(del, &QToolButton::clicked, this, [this, del] {
                if (TReminderRowWidgets *r = reminderRowOf(del))
                    ReminderDelClick(r);
            });

        // Filled before the push: std::move empties the local pointer, so row must not be used
        // after the next line.
        FillReminderCombo(*row);
        FReminderRows.push_back(std::move(row));
    }
    remRowsFitWidths(FReminderRows);
    // Rows made now would come last in the Tab order: they go where they stand, after the
    // completion slider above them.
    QWidget *previous = CompletionTB;
    for (const auto &row : FReminderRows)
        for (QWidget *control : {static_cast<QWidget *>(row->Combo), static_cast<QWidget *>(row->AdvBtn),
                                 static_cast<QWidget *>(row->DelBtn)})
            if (control) {
                // Each control is chained to the one before it: slider, first combo, its advanced
                // button, its delete button if there is one, then the second combo.
                setTabOrder(previous, control);
                previous = control;
            }
    nameReminderRows();
    // A FocusRow outside the rows, such as -1, leaves the focus alone.
    if (plan.FocusRow >= 0 && plan.FocusRow < int(FReminderRows.size()))
        FReminderRows[size_t(plan.FocusRow)]->Combo->setFocus(Qt::OtherFocusReason);
    if (plan.CaptionRow >= 0 && plan.CaptionRow < int(FReminderRows.size()))
        Label12->setBuddy(FReminderRows[size_t(plan.CaptionRow)]->Combo);
    ReminderAddBtn->setVisible(plan.AddButtonVisible);
}

// Each row's controls are named after its reminder's place in the list, first reminder 1.
void TTaskDialog::nameReminderRows()
{
    if (!FTask)
        return;
    const TReminderList &list = FTask->Reminders();
    const QString caption = AccessibleCaption(LangText(remRowsCaptionText));
    for (const auto &row : FReminderRows) {
        // Stays 0 if the row's reminder is not in the list. With three reminders the one at index
        // 2 is named with 3, wherever its row stands.
        int number = 0;
        for (int i = 0; i < list.Count(); ++i)
            if (list.Get(i) == row->Reminder)
                number = i + 1;
        const QString name = QStringLiteral("%1 %2").arg(caption).arg(number);
        row->Combo->setAccessibleName(name);
        row->AdvBtn->setAccessibleName(
            QStringLiteral("%1: %2").arg(name, AccessibleCaption(LangText(remRowsAdvancedText))));
        if (row->DelBtn)
            row->DelBtn->setAccessibleName(
                QStringLiteral("%1: %2").arg(name, AccessibleCaption(LangText(remRowsDeleteText))));
    }
}

// The new reminder has no row yet, so the rebuild gives it the default entry with index 1 and no
// lead. The limit is asked again here rather than relying on the button being hidden.
void TTaskDialog::ReminderAddClick()
{
    if (!FTask || !CalendarView::ReminderAddAllowed(FTask->Reminders().Count()))
        return;
    FTask->Reminders().AddNew();
    RebuildReminderRows(true, true);
}

// Times are counted in days, so a reminder 15 minutes before the start has a lead of 15 / 1440,
// about 0.0104. A time of 0 means none is set and yields a lead of 0 instead of the whole start
// date.
void TTaskDialog::FillReminderCombo(TReminderRowWidgets &Row)
{
    const TDateTime time = Row.Reminder->Time();
    const TDateTime lead = time == 0 ? 0 : StartDateTime() - time;
    FillReminderOffsets(Row.Combo, time, lead, AllDayCB->isChecked());
}

// The rules turn the chosen entry into a time. Whether the time differs, whether the edit counts
// as a modification and whether usage is reported are separate answers; FUpdating goes in so that
// the rules can tell the editor's own filling from a choice.
void TTaskDialog::ReminderCBChange(TReminderRowWidgets *Row)
{
    const CalendarView::TReminderChoice choice = CalendarView::ReminderEntryChosen(
        StartDateTime(), Row->Reminder->Time(), remRowsEntryOf(Row->Combo), FUpdating);
    if (choice.Time != Row->Reminder->Time())
        Row->Reminder->SetTime(choice.Time);
    if (choice.Modified)
        FRemindersModified = true;
    if (choice.PostUsage && UsageEvent())
        UsageEvent()(QStringLiteral("ReminderTime"), choice.UsageValue);
}

// Returns true only when the last entry was chosen, the question was confirmed and the row still
// exists. The caller goes on to ReminderCBChange on true alone.
bool TTaskDialog::ReminderCBClick(TReminderRowWidgets *Row)
{
    if (Row->Combo->currentIndex() != Row->Combo->count() - 1)
        return false;
    const CalendarView::TReminderAsk ask = CalendarView::ReminderAskValues(
        StartDateTime(), qrvl::DateToDateTime(DateDTP->date()), Row->Reminder->Time());
    double lead = ask.LeadDays;
    TDateTime exact = ask.Exact;
    // Row may dangle once the question returns, so the combo is held by a guarded pointer and the
    // row is found again through it.
    const QPointer<QComboBox> combo(Row->Combo);
    const bool confirmed = AskReminderLeadTime(this, lead, 0, exact, ask.ExactChosen);
    // The box runs its own loop: the row may have gone meanwhile.
    Row = reminderRowOf(combo);
    if (!Row)
        return false;
    if (confirmed) {
        Row->Reminder->SetTime(CalendarView::ReminderTimeFromAnswer(StartDateTime(), lead, exact));
        FRemindersModified = true;
    }
    // Either way the combo shows the reminder's time as its own entry again.
    FillReminderCombo(*Row);
    // The refilled combo may hold a long exact date and time, so all rows are measured again to
    // stay one column.
    remRowsFitWidths(FReminderRows);
    return confirmed;
}

// Runs just before the list opens. Measures every entry's text in the combo's own font and lets
// the rules derive the list's width from these and the combo's width.
void TTaskDialog::ReminderCBDropDown(TReminderRowWidgets *Row)
{
    QComboBox *combo = Row->Combo;
    QList<int> widths;
    for (int i = 0; i < combo->count(); ++i)
        widths << combo->fontMetrics().horizontalAdvance(combo->itemText(i));
    combo->view()->setMinimumWidth(CalendarView::ReminderDropDownWidth(combo->width(), widths));
}

void TTaskDialog::ReminderAdvBtnClick(TReminderRowWidgets *Row)
{
    // Button and reminder are taken from Row before the call, because Row is not to be used after
    // it.
    const QPointer<QToolButton> button(Row->AdvBtn);
    TReminder *reminder = Row->Reminder;
    if (EditReminderAdvanced(this, *reminder) && reminderRowOf(button))
        FRemindersModified = true;
}

// Order matters: Row->Reminder is needed for the removal from the list and Row->Row for the
// widgets, and the erase below destroys the record Row points to. Nothing after the erase may use
// Row except as a dead address.
void TTaskDialog::ReminderDelClick(TReminderRowWidgets *Row)
{
    if (!FTask)
        return;
    TReminderList &list = FTask->Reminders();
    list.Remove(Row->Reminder);
    Row->Row->hide();
    ReminderRowsLay->removeWidget(Row->Row);
    Row->Row->deleteLater(); // its delete button is still sending the click
    FReminderRows.erase(std::find_if(FReminderRows.begin(), FReminderRows.end(),
                                     [Row](const auto &r) { return r.get() == Row; }));

    const CalendarView::TReminderDeletion deletion = CalendarView::ReminderDeleted(list.Count());
    ReminderAddBtn->setVisible(deletion.AddButtonVisible);
    if (!deletion.DeleteButtons)
        for (const auto &row : FReminderRows)
            if (row->DelBtn) {
                // These buttons belong to the remaining rows, not to the one sending the click, so
                // they need no deleteLater. The pointer is nulled because reminderRowOf and
                // nameReminderRows still read it.
                delete row->DelBtn;
                row->DelBtn = nullptr;
            }
    if (deletion.Modified)
        FRemindersModified = true;
    // The caption keeps focusing the first reminder's combo.
    for (const auto &row : FReminderRows)
        if (list.Count() > 0 && row->Reminder == list.Get(0))
            Label12->setBuddy(row->Combo);
    // Places shift on a deletion: with reminder 2 of 3 gone, the former third is now named with 2.
    nameReminderRows();
}
