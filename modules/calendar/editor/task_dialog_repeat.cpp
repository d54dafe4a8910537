#include "modules/calendar/editor/task_dialog.h"

#include "modules/calendar/core/repeat_panel.h"

#include "items/modules/event.h"
#include "items/modules/recurrence.h"
#include "ui/common/repeat_task_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>

// The recurrence panel and its summary line. The panel's rules work on a copy of the rule's
// fields; what they change is written back through the rule's setters.

namespace {

CalendarView::TRepeatRule repeatRuleOf(const TRepeatInfo &Info)
{
    CalendarView::TRepeatRule rule;
    rule.StartDate = Info.StartDate();
    rule.RepeatType = int(Info.RepeatType());
    rule.RepeatEndType = int(Info.RepeatEndType());
    rule.OccurCount = Info.OccurCount();
    rule.EndDate = Info.EndDate();
    rule.Number = Info.Number();
    rule.Day = Info.Day();
    rule.WeekMask = Info.WeekMask();
    rule.Month = Info.Month();
    return rule;
}

// The end the panel chose, through the setter of its kind: each setter recomputes the other end
// fields from the dates, so writing all three would let the last one undo the first.
void repeatWriteEnd(TRepeatInfo &Info, const CalendarView::TRepeatRule &Rule)
{
    switch (Rule.RepeatEndType) {
    case CalendarView::reOccurrence:
        Info.SetOccurCount(Rule.OccurCount);
        break;
    case CalendarView::reDate:
        Info.SetEndDate(Rule.EndDate);
        break;
    default:
        break;
    }
    Info.SetRepeatEndType(TRepeatEndType(Rule.RepeatEndType));
}

// The rule's last date as it stands, else its first: where a date end without a date begins.
TDateTime repeatFallbackEnd(const TRepeatInfo &Info)
{
    return Info.DateCount() > 0 ? Info.Dates(Info.DateCount() - 1) : Info.StartDate();
}

// A number typed past the spin box's maximum shows the maximum instead of dropping the digit.
class TRepeatSpinClamp : public QObject
{
public:
    static constexpr const char *Name = "RepeatSpinClamp";
    TRepeatSpinClamp(QSpinBox *Spin, QLineEdit *Edit) : QObject(Spin), m_spin(Spin), m_edit(Edit)
    {
        setObjectName(QLatin1String(Name));
        // Keys reach the spin box or its edit, depending on where the focus sits.
        Spin->installEventFilter(this);
        Edit->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if ((Watched != m_edit && Watched != m_spin) || Event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(Event);
        const QString typed = key->text();
        if (typed.size() != 1 || !typed[0].isDigit())
            return false;
        QString text = m_edit->text();
        int at = m_edit->cursorPosition();
        if (m_edit->hasSelectedText()) {
            at = m_edit->selectionStart();
            text.remove(at, m_edit->selectedText().size());
        }
        text.insert(at, typed);
        bool ok = false;
        const int value = text.toInt(&ok);
        if (!ok || value <= m_spin->maximum())
            return false;
        m_spin->setValue(m_spin->maximum());
        m_spin->selectAll();
        return true;
    }

private:
    QSpinBox *m_spin;
    QLineEdit *m_edit;
};

void repeatClampTyping(QSpinBox *Spin)
{
    if (Spin->findChild<QObject *>(QLatin1String(TRepeatSpinClamp::Name), Qt::FindDirectChildrenOnly))
        return;
    if (auto *edit = Spin->findChild<QLineEdit *>())
        new TRepeatSpinClamp(Spin, edit);
}

} // namespace

void TTaskDialog::setRepeatChildrenEnabled(bool Enabled)
{
    for (QWidget *child : RepeatPan->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        child->setEnabled(Enabled);
}

void TTaskDialog::UpdateRepeatPanel()
{
    repeatClampTyping(RepeatEd);
    repeatClampTyping(OccurEd);
    CalendarView::TRepeatPanelInput input;
    input.ExpiresValue = qrvl::DateToDateTime(ExpiresDTP->date());
    input.HasRule = FRepeatInfo != nullptr;
    if (FRepeatInfo) {
        input.Rule = repeatRuleOf(*FRepeatInfo);
        input.FallbackEnd = repeatFallbackEnd(*FRepeatInfo);
    }
    input.Start = qrvl::DateToDateTime(DateDTP->date());
    input.EditSeries = FEditSeries;
    input.Repeats = RepeatCB->isChecked();
    const CalendarView::TRepeatPanelView view = CalendarView::UpdateRepeatPanel(input);
    if (!view.Apply)
        return;

    setRepeatChildrenEnabled(view.ChildrenEnabled);
    RepeatCB->setEnabled(view.RepeatEnabled);
    RepeatAdvBtn->setEnabled(view.AdvancedEnabled);
    {
        const QSignalBlocker b1(RepeatTypeCB);
        const QSignalBlocker b2(RepeatEd);
        const QSignalBlocker b3(NeverOnAfterCB);
        RepeatTypeCB->setCurrentIndex(view.KindEntry);
        RepeatEd->setMaximum(view.IntervalMax);
        RepeatEd->setValue(view.Interval);
        NeverOnAfterCB->setCurrentIndex(view.EndEntry);
    }
    NeverOnAfterCBChange(nullptr);
    CustomizedPnl->setVisible(view.SummaryVisible);
    CustomizedLbl->setText(FRepeatInfo->ToString());
}

void TTaskDialog::RepeatCBClick()
{
    if (!FTask || !FRepeatInfo)
        return;
    const CalendarView::TRepeatSwitch sw = CalendarView::RepeatSwitched(
        RepeatCB->isChecked(), FEditSeries, qrvl::DateToDateTime(DateDTP->date()));
    if (sw.ResetRule) {
        if (FRepeatInfo->StartDate() == 0)
            FRepeatInfo->SetStartDate(StartDateTime()); // derives the rule itself
        else
            FRepeatInfo->Reset();
    }
    if (sw.RefreshPanel)
        UpdateRepeatPanel();
    if (sw.ResetControls) {
        {
            const QSignalBlocker b1(RepeatEd);
            const QSignalBlocker b2(RepeatTypeCB);
            const QSignalBlocker b3(ExpiresDTP);
            RepeatEd->setValue(sw.Interval);
            RepeatTypeCB->setCurrentIndex(sw.KindEntry);
            ExpiresDTP->setDate(qrvl::DateOf(sw.Expires));
        }
        setRepeatChildrenEnabled(sw.ChildrenEnabled);
        RepeatCB->setEnabled(sw.RepeatEnabled);
        CustomizedPnl->setVisible(sw.SummaryVisible);
    }
    if (sw.Modified)
        FModified = true;
}

void TTaskDialog::RepeatInfoChange(QObject *Sender)
{
    // A signal while the editor fills its controls is not the user's.
    if (!FTask || !FRepeatInfo || (FUpdating && Sender))
        return;
    const bool loaded = qrvl::DateToDateTime(ExpiresDTP->date()) != CalendarView::RepeatPanelNotLoaded;
    const CalendarView::TRepeatKindChange change =
        CalendarView::RepeatKindChanged(loaded, RepeatTypeCB->isEnabled(), repeatRuleOf(*FRepeatInfo),
                                        RepeatTypeCB->currentIndex(), RepeatEd->value());
    if (!change.Apply)
        return;
    // A new kind derives the other fields from the start (the setter does).
    FRepeatInfo->SetRepeatType(TRepeatType(change.RepeatType));
    FRepeatInfo->SetNumber(quint8(change.Number));
    UpdateRepeatPanel();
    if (change.Modified) {
        FModified = true;
        FRepeatModified = true;
    }
    CustomizedLbl->setText(FRepeatInfo->ToString());
}

void TTaskDialog::NeverOnAfterCBChange(QObject *Sender)
{
    if (!FRepeatInfo || (FUpdating && Sender))
        return;
    const CalendarView::TRepeatEndView end = CalendarView::RepeatEndChosen(
        repeatRuleOf(*FRepeatInfo), NeverOnAfterCB->currentIndex(), repeatFallbackEnd(*FRepeatInfo));
    if (end.RuleChanged) {
        repeatWriteEnd(*FRepeatInfo, end.Rule);
        // Also the panel's own refresh: a date end it had to mend is stored with the rule.
        FRepeatModified = true;
    }
    ExpiresDTP->setVisible(end.ExpiresVisible);
    OccurEd->setVisible(end.OccurVisible);
    OccurLbl->setVisible(end.OccurVisible);
    {
        const QSignalBlocker b1(ExpiresDTP);
        const QSignalBlocker b2(OccurEd);
        if (end.ExpiresVisible)
            ExpiresDTP->setDate(qrvl::DateOf(end.Expires));
        if (end.OccurVisible) {
            OccurEd->setMaximum(end.OccurMax);
            OccurEd->setValue(end.Occurrences);
        }
    }
    if (Sender) {
        FModified = true;
        FRepeatModified = true;
    }
    CustomizedLbl->setText(FRepeatInfo->ToString());
}

void TTaskDialog::ExpiresDTPChange()
{
    if (!FTask || !FRepeatInfo || FUpdating)
        return;
    if (qrvl::DateToDateTime(ExpiresDTP->date()) == CalendarView::RepeatPanelNotLoaded)
        return;
    FRepeatInfo->SetEndDate(qrvl::DateToDateTime(ExpiresDTP->date()));
    FModified = true;
    FRepeatModified = true;
    CustomizedLbl->setText(FRepeatInfo->ToString());
}

void TTaskDialog::OccurEdChange()
{
    if (!FTask || !FRepeatInfo || FUpdating)
        return;
    FRepeatInfo->SetOccurCount(OccurEd->value());
    RepeatInfoChange(OccurEd);
    // A rule the panel cannot show whole keeps its kind and interval, but the count is a change.
    FModified = true;
    FRepeatModified = true;
    CustomizedLbl->setText(FRepeatInfo->ToString());
}

void TTaskDialog::RepeatAdvBtnClick()
{
    if (!FTask || !FRepeatInfo)
        return;
    if (!EditRecurrence(this, *FRepeatInfo))
        return;
    // The rule starts on its first date already (its dates put it there).
    const TDateTime first = FRepeatInfo->Dates(0);
    if (CalendarView::RepeatAdvancedMovesStart(FTask->idParent(), FTask->idItem()) && first != 0) {
        const QSignalBlocker block(DateDTP);
        DateDTP->setDate(qrvl::DateOf(first));
    }
    // No sender: the rule just made is not derived anew from the start.
    DateDTPChange(nullptr);
    FModified = true;
    FRepeatModified = true;
}
