/*
 * Builds the recurrence panel, fills it from the to-do's TRepeatInfo and writes edits straight
 * back into that rule. createRepeat comes first; loadRepeat ticks the box and reads the rule, and
 * showRepeatRule paints it. Handlers change the rule and set FModified and FRepeatChanged, while
 * FLoading, FFirstShow and the marker date in ExpiresDTP hold them back until the panel is filled.
 * On OK, checkRepeatBeforeStore may swap FToDo for a new single to-do, so it runs before the other
 * fields are stored; storeRepeat later drops the rule if the box is unticked.
 */
#include "modules/todos/editor/todo_dialog.h"

#include "modules/calendar/core/repeat_panel.h"
#include "modules/contacts/dialogs/radio_choice_dialog.h"
#include "modules/todos/core/todo_editor_dates.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/accessibility.h"
#include "app/widgets/control_routines.h"
#include "items/core/item_list.h"
#include "items/modules/recurrence.h"
#include "items/modules/reminders.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"
#include "ui/common/check_date_edit.h"
#include "ui/common/repeat_task_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

// The recurrence panel: the simple controls edit a rule they can show whole (daily, weekly on the
// start's weekday, monthly on its day, yearly on its day and month); any other rule only through
// the full recurrence editor. The rule belongs to the edited to-do and is changed in place.

namespace {

constexpr int repTxtRepeat = 893;
constexpr int repTxtKinds = 872;
constexpr int repTxtEnds = 966;
constexpr int repTxtMore = 1123;
constexpr int repTxtOccurrences = 1819;
constexpr int repTxtShortMonths = 1821;
constexpr int repTxtInformation = 83;
constexpr int repTxtWarning = 81;
constexpr int repTxtMovedQuestion = 919;
constexpr int repTxtMovedOptions = 920;

// The entries are the "|" pieces of a text; the chosen entry stays.
void repFillPieces(QComboBox *Combo, int Text)
{
    // An empty combo reports -1, which becomes 0, so the first fill selects the first entry. If
    // the new text has fewer pieces, the last one is taken; with no pieces the index is -1 again.
    const int selected = std::max(0, Combo->currentIndex());
    // Clearing and refilling would emit currentIndexChanged and so write a passing selection into
    // the rule.
    const QSignalBlocker block(Combo);
    Combo->clear();
    QStringList pieces;
    // The list's size is also the number of the next piece; the first empty piece ends the text.
    for (QString piece; !(piece = LangTextPart(Text, int(pieces.size()))).isEmpty();)
        pieces << piece;
    Combo->addItems(pieces);
    Combo->setCurrentIndex(std::min(selected, Combo->count() - 1));
}

ToDos::TToDoRule repRuleOf(const TRepeatInfo &Info)
{
    ToDos::TToDoRule rule;
    rule.RepeatType = int(Info.RepeatType());
    rule.RepeatEndType = int(Info.RepeatEndType());
    rule.OccurCount = Info.OccurCount();
    rule.WeekMask = Info.WeekMask();
    rule.Day = Info.Day();
    rule.Month = Info.Month();
    rule.Regenerate = Info.Regenerate();
    return rule;
}

// Starts with the range 1 to RepeatPanelMax; the code that shows a rule raises the maximum when
// the rule holds a larger number.
QSpinBox *repSpin(QWidget *Parent, const char *Name)
{
    auto *spin = new QSpinBox(Parent);
    spin->setObjectName(QLatin1String(Name));
    spin->setRange(1, CalendarView::RepeatPanelMax);
    spin->setValue(1);
    return spin;
}

} // namespace

void TToDoDialog::createRepeat(QVBoxLayout *Column)
{
    RepeatPan = new QWidget(Column->parentWidget());
    RepeatPan->setObjectName(QStringLiteral("RepeatPan"));
    auto *lay = new QVBoxLayout(RepeatPan);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(4);

    auto *first = new QHBoxLayout();
    first->setContentsMargins(0, 0, 0, 0);
    RepeatCB = new QCheckBox(RepeatPan);
    RepeatCB->setObjectName(QStringLiteral("RepeatCB"));
    RepeatEd = repSpin(RepeatPan, "RepeatEd");
    RepeatTypeCB = new QComboBox(RepeatPan);
    RepeatTypeCB->setObjectName(QStringLiteral("RepeatTypeCB"));
    RepeatAdvBtn = new QToolButton(RepeatPan);
    RepeatAdvBtn->setObjectName(QStringLiteral("RepeatAdvBtn"));
    RepeatAdvBtn->setText(QStringLiteral("..."));
    first->addWidget(RepeatCB);
    first->addWidget(RepeatEd);
    first->addWidget(RepeatTypeCB);
    first->addWidget(RepeatAdvBtn);
    first->addStretch(1);
    lay->addLayout(first);

    auto *second = new QHBoxLayout();
    second->setContentsMargins(0, 0, 0, 0);
    NeverOnAfterCB = new QComboBox(RepeatPan);
    NeverOnAfterCB->setObjectName(QStringLiteral("NeverOnAfterCB"));
    ExpiresDTP = new QDateEdit(RepeatPan);
    ExpiresDTP->setObjectName(QStringLiteral("ExpiresDTP"));
    ExpiresDTP->setCalendarPopup(true);
    // Day zero of Delphi-style date numbers. QDateEdit pulls earlier dates up to its minimum.
    ExpiresDTP->setMinimumDate(QDate(1899, 12, 30));
    // A marker date: the panel is not filled yet while the picker still holds it.
    ExpiresDTP->setDate(qrvl::DateOf(CalendarView::RepeatPanelNotLoaded));
    // The date and count controls start hidden; NeverOnAfterCBChange shows those that belong to
    // the chosen end.
    ExpiresDTP->hide();
    OccurEd = repSpin(RepeatPan, "OccurEd");
    OccurEd->hide();
    OccurLbl = new QLabel(RepeatPan);
    OccurLbl->setObjectName(QStringLiteral("OccurLbl"));
    OccurLbl->hide();
    second->addSpacing(24);
    second->addWidget(NeverOnAfterCB);
    second->addWidget(ExpiresDTP);
    second->addWidget(OccurEd);
    second->addWidget(OccurLbl);
    second->addStretch(1);
    lay->addLayout(second);

    CustomizedPnl = new QFrame(RepeatPan);
    CustomizedPnl->setObjectName(QStringLiteral("CustomizedPnl"));
    CustomizedPnl->setFrameShape(QFrame::StyledPanel);
    auto *summary = new QHBoxLayout(CustomizedPnl);
    summary->setContentsMargins(6, 3, 6, 3);
    CustomizedLbl = new QLabel(CustomizedPnl);
    CustomizedLbl->setObjectName(QStringLiteral("CustomizedLbl"));
    CustomizedLbl->setWordWrap(true);
    summary->addWidget(CustomizedLbl);
    CustomizedPnl->hide();
    lay->addWidget(CustomizedPnl);
    Column->addWidget(RepeatPan);

    // clicked comes from the user only, setChecked does not emit it. The value signals below also
    // fire on changes made by code, hence the blockers wherever the panel is filled.
    connect(RepeatCB, &QCheckBox::clicked, this, [this] { RepeatCBClick(); });
    connect(RepeatEd, &QSpinBox::valueChanged, this, [this] { RepeatInfoChange(); });
    connect(RepeatTypeCB, &QComboBox::currentIndexChanged, this, [this] { RepeatInfoChange(); });
    connect(RepeatEd, &QSpinBox::editingFinished, this, [this] { RepeatEdExit(); });
    connect(RepeatAdvBtn, &QToolButton::clicked, this, [this] { RepeatAdvBtnClick(); });
    connect(NeverOnAfterCB, &QComboBox::currentIndexChanged, this, [this] { NeverOnAfterCBChange(true); });
    connect(ExpiresDTP, &QDateEdit::dateChanged, this, [this] { ExpiresDTPChange(); });
    connect(OccurEd, &QSpinBox::valueChanged, this, [this] { OccurEdChange(); });
    connect(OccurEd, &QSpinBox::editingFinished, this, [this] { OccurEdExit(); });
    // The handlers are already connected here, but repFillPieces blocks the signals, so none of
    // them runs during construction.
    repFillPieces(RepeatTypeCB, repTxtKinds);
    repFillPieces(NeverOnAfterCB, repTxtEnds);
}

// Can run again on a filled panel: the combos keep their chosen entries and the rule is not
// touched. The summary is renewed as well, but only for a to-do that repeats.
void TToDoDialog::showRepeatText()
{
    RepeatCB->setText(LangText(repTxtRepeat));
    RepeatEd->setAccessibleName(AccessibleCaption(LangText(repTxtRepeat)));
    repFillPieces(RepeatTypeCB, repTxtKinds);
    RepeatTypeCB->setAccessibleName(LangTextPart(repTxtKinds, 0));
    repFillPieces(NeverOnAfterCB, repTxtEnds);
    NeverOnAfterCB->setAccessibleName(LangTextPart(repTxtEnds, 0));
    RepeatAdvBtn->setToolTip(LangText(repTxtMore));
    RepeatAdvBtn->setAccessibleName(LangText(repTxtMore));
    OccurLbl->setText(LangText(repTxtOccurrences));
    OccurEd->setAccessibleName(LangText(repTxtOccurrences));
    if (FToDo && RepeatCB->isChecked())
        CustomizedLbl->setText(FToDo->RepeatInfo().ToString());
}

// ---- fill

void TToDoDialog::loadRepeat()
{
    if (!FToDo)
        return;
    const bool repeats = FToDo->IsRepeating();
    {
        const QSignalBlocker block(RepeatCB);
        RepeatCB->setChecked(repeats);
    }
    // Only a repeating to-do has its rule read from the database here.
    if (repeats)
        FToDo->RepeatInfo().Load(*FDB);
}

bool TToDoDialog::repeatLoaded() const
{
    // Compares with the marker set in createRepeat, so this turns true as soon as the picker gets
    // another date.
    return qrvl::DateToDateTime(ExpiresDTP->date()) != CalendarView::RepeatPanelNotLoaded;
}

// Reaches RepeatCB and RepeatAdvBtn too, so callers set those two again afterwards. CustomizedPnl
// stays enabled, which keeps the summary readable for a rule the simple controls cannot edit.
void TToDoDialog::setRepeatChildrenEnabled(bool Enabled)
{
    for (QWidget *child : RepeatPan->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (child != CustomizedPnl)
            child->setEnabled(Enabled);
}

// The guarded way into showRepeatRule: it does nothing while FLoading is set, so code that sets
// the flag must clear it before asking for a refresh.
void TToDoDialog::UpdateRepeatControls()
{
    if (!FToDo || FLoading || !repeatLoaded())
        return;
    showRepeatRule();
}

void TToDoDialog::showRepeatRule()
{
    TRepeatInfo &rule = FToDo->RepeatInfo();
    const bool repeats = RepeatCB->isChecked();
    // The weekday and day the simple controls go by: the start's, else the due's.
    const TDateTime from = DateDTP->isChecked()      ? qrvl::DateToDateTime(DateDTP->date())
                           : EndDateDTP->isChecked() ? qrvl::DateToDateTime(EndDateDTP->date())
                                                     : rule.StartDate();
    // Judged against the current dates, so the same rule can stop being simple when the start or
    // due date is changed.
    const bool simple = ToDos::ToDoRuleIsSimple(repRuleOf(rule), from);
    // This call sets every direct child, so the two lines after it must follow: the box stays
    // usable while the to-do does not repeat, and the button stays usable for a rule that is not
    // simple.
    setRepeatChildrenEnabled(simple && repeats && !FDatesLocked);
    RepeatCB->setEnabled(!FDatesLocked);
    RepeatAdvBtn->setEnabled(repeats && !FDatesLocked);
    {
        const QSignalBlocker b1(RepeatTypeCB);
        const QSignalBlocker b2(RepeatEd);
        const QSignalBlocker b3(NeverOnAfterCB);
        RepeatTypeCB->setCurrentIndex(CalendarView::RepeatKindEntry(int(rule.RepeatType())));
        // The maximum goes first, as setValue would cut a larger interval down to the old limit
        // and show a wrong number. An interval of 0 is shown as 1.
        RepeatEd->setMaximum(std::max(CalendarView::RepeatPanelMax, int(rule.Number())));
        RepeatEd->setValue(std::max(1, int(rule.Number())));
        NeverOnAfterCB->setCurrentIndex(CalendarView::RepeatEndEntry(int(rule.RepeatEndType())));
    }
    // False means a refresh: the end controls are shown and filled without marking the to-do as
    // modified. The end type is still written back to the rule.
    NeverOnAfterCBChange(false);
    CustomizedPnl->setVisible(repeats);
    CustomizedLbl->setText(rule.ToString());
}

// ---- the user's edits

void TToDoDialog::RepeatCBClick()
{
    if (!FToDo || FLoading)
        return;
    TRepeatInfo &rule = FToDo->RepeatInfo();
    if (RepeatCB->isChecked()) {
        // A series needs a date to start from. With neither date ticked the start picker's handler
        // runs first, and the next line then looks at the tick again.
        if (!DateDTP->isChecked() && !EndDateDTP->isChecked())
            DateDTPDropDown(DateDTP);
        rule.SetStartDate(DateDTP->isChecked() ? startValue() : dueValue());
        rule.Reset();
        UpdateRepeatControls();
    } else {
        {
            // Blocked so that resetting the controls does not reach the rule. Unticking leaves the
            // rule as it is; storeRepeat removes it on OK.
            const QSignalBlocker b1(RepeatEd);
            const QSignalBlocker b2(RepeatTypeCB);
            const QSignalBlocker b3(ExpiresDTP);
            RepeatEd->setValue(1);
            RepeatTypeCB->setCurrentIndex(0);
            ExpiresDTP->setDate(DateDTP->date());
        }
        setRepeatChildrenEnabled(false);
        // The box was disabled together with its siblings and has to come back, or the repeat
        // could not be ticked again.
        RepeatCB->setEnabled(!FDatesLocked);
        CustomizedPnl->hide();
    }
    FModified = true;
    FRepeatChanged = true;
}

void TToDoDialog::RepeatInfoChange()
{
    // A disabled type combo means the rule is not simple, the to-do does not repeat or the dates
    // are locked. Writing the combo's entry then would replace a rule it cannot show.
    if (!FToDo || FLoading || FFirstShow || !repeatLoaded() || !RepeatTypeCB->isEnabled())
        return;
    TRepeatInfo &rule = FToDo->RepeatInfo();
    // A new kind derives the other fields from the start (the setter does), the interval after it.
    rule.SetRepeatType(
        TRepeatType(CalendarView::RepeatKindOfEntry(RepeatTypeCB->currentIndex(), int(rule.RepeatType()))));
    rule.SetNumber(quint8(RepeatEd->value()));
    // Shows what the setters derived. The refresh blocks the signals of the controls it sets, so
    // it does not lead back here.
    UpdateRepeatControls();
    FModified = true;
    FRepeatChanged = true;
    CustomizedLbl->setText(rule.ToString());
}

// Serves both the user's choice and the refresh from showRepeatRule. With ByUser false the loading
// guards are skipped and the modified flags stay as they are, but the rule is brought in line with
// the combo in both cases.
void TToDoDialog::NeverOnAfterCBChange(bool ByUser)
{
    if (!FToDo)
        return;
    if (ByUser && (FLoading || FFirstShow || !repeatLoaded()))
        return;
    TRepeatInfo &rule = FToDo->RepeatInfo();
    const ToDos::TToDoRuleEnd end = ToDos::ToDoRuleEndChosen(repRuleOf(rule), NeverOnAfterCB->currentIndex());
    switch (end.RepeatEndType) {
    case retOccurrence:
        rule.SetOccurCount(end.OccurCount);
        break;
    // The later of the picker's date and the start is taken, so the end never precedes the start:
    // with a start on 10 May and the picker on 3 May, the end becomes 10 May. An end date already
    // on or after the start is kept.
    case retDate:
        // A date end without a date starts from the picker's date (today once filled).
        if (rule.EndDate() < rule.StartDate() || rule.EndDate() == 0)
            rule.SetEndDate(std::max(qrvl::DateToDateTime(ExpiresDTP->date()), rule.StartDate()));
        break;
    default:
        break;
    }
    rule.SetRepeatEndType(TRepeatEndType(end.RepeatEndType));
    const bool onDate = end.RepeatEndType == retDate;
    const bool afterCount = end.RepeatEndType == retOccurrence;
    ExpiresDTP->setVisible(onDate);
    OccurEd->setVisible(afterCount);
    OccurLbl->setVisible(afterCount);
    {
        // Without the blockers, filling the count would run OccurEdChange, which refreshes the
        // panel and comes back here, and a mere refresh would mark the to-do as modified.
        const QSignalBlocker b1(ExpiresDTP);
        const QSignalBlocker b2(OccurEd);
        if (onDate)
            ExpiresDTP->setDate(qrvl::DateOf(rule.EndDate()));
        if (afterCount) {
            OccurEd->setMaximum(std::max(CalendarView::RepeatPanelMax, int(rule.OccurCount())));
            OccurEd->setValue(std::max(1, int(rule.OccurCount())));
        }
    }
    if (ByUser) {
        FModified = true;
        FRepeatChanged = true;
    }
    CustomizedLbl->setText(rule.ToString());
}

void TToDoDialog::ExpiresDTPChange()
{
    if (!FToDo || FLoading || FFirstShow || !repeatLoaded())
        return;
    TRepeatInfo &rule = FToDo->RepeatInfo();
    // The date is taken as picked, even before the start; the next pass through
    // NeverOnAfterCBChange with a date end lifts it to the start.
    rule.SetEndDate(qrvl::DateToDateTime(ExpiresDTP->date()));
    FModified = true;
    FRepeatChanged = true;
    CustomizedLbl->setText(rule.ToString());
}

void TToDoDialog::OccurEdChange()
{
    if (!FToDo || FLoading || FFirstShow || !repeatLoaded())
        return;
    TRepeatInfo &rule = FToDo->RepeatInfo();
    // The count goes into the rule before RepeatInfoChange, whose refresh fills OccurEd from the
    // rule and would otherwise work from the old count.
    rule.SetOccurCount(OccurEd->value());
    RepeatInfoChange();
    FModified = true;
    FRepeatChanged = true;
    CustomizedLbl->setText(rule.ToString());
}

void TToDoDialog::RepeatEdExit()
{
    // Only tidies what the field shows once editing ends; with the signal blocked, the rule is not
    // written from here.
    const QSignalBlocker block(RepeatEd);
    RepeatEd->setValue(
        CalendarView::RepeatEditExitValue(RepeatEd->cleanText(), RepeatEd->value(), RepeatEd->maximum()));
}

void TToDoDialog::OccurEdExit()
{
    const QSignalBlocker block(OccurEd);
    OccurEd->setValue(
        CalendarView::RepeatEditExitValue(OccurEd->cleanText(), OccurEd->value(), OccurEd->maximum()));
}

void TToDoDialog::RepeatAdvBtnClick()
{
    if (!FToDo || !RepeatCB->isChecked())
        return;
    TRepeatInfo &rule = FToDo->RepeatInfo();
    // Remembers which date the series hangs on, so that the same picker is moved after the editor
    // closes.
    const bool byStart = DateDTP->isChecked();
    rule.SetStartDate(byStart ? startValue() : dueValue());
    // On cancel the pickers and the modified flags stay untouched, though the rule keeps the start
    // date set just above.
    if (!EditRecurrence(this, rule))
        return;
    // The to-do moves to the rule's first date; its due keeps the interval.
    if (const TDateTime first = rule.Dates(0); first != 0) {
        // Keeps the guarded handlers quiet while the date moves. It is cleared before
        // UpdateRepeatControls, which would return at once otherwise.
        FLoading = true;
        {
            TCheckDateEdit *picker = byStart ? DateDTP : EndDateDTP;
            const QSignalBlocker block(picker);
            picker->setDate(qrvl::DateOf(first));
        }
        // Called by hand because the picker's own signals are blocked.
        TimeDTPChange();
        FLoading = false;
    }
    UpdateRepeatControls();
    FModified = true;
    FRepeatChanged = true;
}

// ---- store

bool TToDoDialog::checkRepeatBeforeStore()
{
    if (!FToDo)
        return true;
    const bool repeats = RepeatCB->isChecked();
    TRepeatInfo &rule = FToDo->RepeatInfo();
    if (repeats && FRepeatChanged) {
        Settings::ToDos.RepeatEndType = int(rule.RepeatEndType());
        // A result of 0 means there is nothing to tell; otherwise the number replaces %d, so 31
        // puts "31" into the message.
        if (const int day = ToDos::ShortMonthDayToTell(int(rule.RepeatType()), rule.Day()))
            ShowWindowMessageBox(
                this, LangText(repTxtShortMonths).replace(QLatin1String("%d"), QString::number(day)),
                LangText(repTxtInformation), MB_OK | MB_ICONINFORMATION);
    }
    const TDateTime moved =
        ToDos::MovedSeriesDate(FDatesChanged, repeats, rule.StartDate(), {DateDTP->isChecked(), startValue()},
                               {EndDateDTP->isChecked(), dueValue()});
    // Zero stands for a series that was not moved, so no question is asked.
    if (moved == 0)
        return true;
    int choice = 0;
    const QString options =
        LangTextPart(repTxtMovedOptions, 0) + QLatin1Char('\n') + LangTextPart(repTxtMovedOptions, 1);
    if (!AskRadioChoice(LangText(repTxtWarning), LangText(repTxtMovedQuestion), options, choice, false))
        return false;
    // Only the last two digits count, so 1 and 101 both move the series' start. Any other choice
    // splits off a single to-do.
    if (choice % 100 == 1) {
        rule.SetStartDate(moved);
        return true;
    }
    // A new to-do of the list takes the values; the series stays as it is stored.
    TToDo *series = FToDo;
    TToDo *single = FToDos->AddNew();
    single->Assign(*series, false);
    // The copy must not repeat, so it gets an empty rule without a database row.
    single->RepeatInfo().LoadNoRow();
    TReminderList &reminders = single->Reminders();
    // The rows still point at the series' reminders and are turned to the copy's. With three rows
    // and two copied reminders, rows 0 and 1 take those and row 2 gets a new one.
    for (size_t i = 0; i < FReminderRows.size(); ++i)
        FReminderRows[i].Reminder = int(i) < reminders.Count() ? reminders.Get(int(i)) : reminders.AddNew();
    const int at = FToDos->IndexOfItem(series);
    // Taken out of the list so that the later FToDos->Store does not write the series, whose rule
    // may have been edited in place. FLeftSeries keeps hold of the object.
    if (at >= 0)
        FLeftSeries = FToDos->Extract(at);
    FToDo = single;
    {
        // The rest of OKBtnClick now works on the single to-do; with the box unticked, storeRepeat
        // treats it as not repeating.
        const QSignalBlocker block(RepeatCB);
        RepeatCB->setChecked(false);
    }
    return true;
}

void TToDoDialog::storeRepeat()
{
    // A ticked box needs nothing here, since the edits are already in the to-do's rule.
    if (!FToDo || RepeatCB->isChecked())
        return;
    // A stored to-do has its rule deleted through the database; a new one has no row yet, so
    // clearing the rule in memory is enough.
    if (FToDo->IsStored())
        FToDo->RepeatInfo().Delete(*FDB, false);
    else if (FToDo->HasRepeatInfo())
        FToDo->RepeatInfo().LoadNoRow();
}
