/*
 * Places a check box, a date field and a time field side by side and converts between them and one
 * TDateTime, where 0 stands for no date. LayoutParts computes the widths from the current formats
 * and resizes the frame to fit, so SetDateTime applies the formats first. The tick state drives
 * whether the fields are enabled. Tab is caught in an event filter on the three parts and turned
 * into MoveFocus.
 */
#include "ui/common/date_time_frame.h"

#include "app/widgets/select_combos.h"
#include "ui/common/inplace_logic.h"

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QKeyEvent>

#include <algorithm>
#include <array>

TDateTimeFrame::TDateTimeFrame(QWidget *parent)
    : QWidget(parent), EnableCB(new QCheckBox(this)), DateDTP(new TDateEdit(this)),
      TimeDTP(new TTimeEdit(this))
{
    setObjectName(QStringLiteral("DateTimeFrame"));
    EnableCB->setObjectName(QStringLiteral("EnableCB"));
    DateDTP->setObjectName(QStringLiteral("DateDTP"));
    TimeDTP->setObjectName(QStringLiteral("TimeDTP"));
    DateDTP->setCalendarPopup(true);
    setFocusPolicy(Qt::StrongFocus);
    // The clicked signal is not sent by setChecked, which is why SetDateTime calls EnableCBClick
    // itself.
    connect(EnableCB, &QCheckBox::clicked, this, [this] { EnableCBClick(); });
    for (QWidget *part : std::array<QWidget *, 3>{EnableCB, DateDTP, TimeDTP})
        part->installEventFilter(this);
    resize(width(), DateDTP->sizeHint().height());
}

void TDateTimeFrame::LayoutParts()
{
    const int h = height();
    // Noted before the final resize, so the resizeEvent it causes finds the same height and does
    // not lay out again.
    m_laidOutHeight = h;
    int x = 0;
    // isHidden tells whether the part itself was hidden, so the layout also works before the frame
    // is on screen.
    if (!EnableCB->isHidden()) {
        const int w = EnableCB->sizeHint().width();
        EnableCB->setGeometry(0, (h - EnableCB->sizeHint().height()) / 2, w, EnableCB->sizeHint().height());
        x = w;
    }
    // The text of today (or now) plus room for the button, and never less than the picker needs
    // for its frame and button in this style.
    const QFontMetrics fm(font());
    const QString today = DateDTP->locale().toString(QDate::currentDate(), DateDTP->displayFormat());
    DateDTP->setGeometry(x, 0, std::max(fm.horizontalAdvance(today) + h, DateDTP->sizeHint().width()), h);
    int right = DateDTP->geometry().right() + 1;
    if (!TimeDTP->isHidden()) {
        const QString now = TimeDTP->locale().toString(QTime::currentTime(), TimeDTP->displayFormat());
        // Starts one pixel early so that the two borders overlap: a date field 90 wide from 0
        // gives right = 90 and the time field begins at 89.
        TimeDTP->setGeometry(right - 1, 0,
                             std::max(fm.horizontalAdvance(now) + h, TimeDTP->sizeHint().width()), h);
        right = TimeDTP->geometry().right() + 1;
    }
    if (right != m_partsWidth) {
        m_partsWidth = right;
        // Tells a surrounding layout to ask for sizeHint again, which returns the new width.
        updateGeometry();
    }
    resize(right, h);
}

QSize TDateTimeFrame::sizeHint() const
{
    return {m_partsWidth, DateDTP->sizeHint().height()};
}

void TDateTimeFrame::SetDateTime(TDateTime Value)
{
    ApplyDatePickerFormats(this);
    LayoutParts();
    // A hidden check box is ticked even for 0, since EnableCBClick reads the tick whether or not
    // the box is shown and would otherwise disable both fields.
    EnableCB->setChecked(Value != 0 || EnableCB->isHidden());
    if (Value != 0) {
        DateDTP->setDate(qrvl::DateOf(Value));
        TimeDTP->setTime(qrvl::TimeOf(Value));
    } else {
        DateDTP->setDate(QDate::currentDate());
        TimeDTP->setTime(!TimeDTP->isHidden() && FRoundNow ? RoundedToTenMinutes(QTime::currentTime())
                                                           : QTime(0, 0));
    }
    EnableCBClick();
}

TDateTime TDateTimeFrame::GetDateTime() const
{
    // Typed text reaches the fields' values through this commit, so it must precede the reads
    // below; it can make the fields report a change although the method is const.
    DateDTP->CommitTyping();
    TimeDTP->CommitTyping();
    if (!EnableCB->isHidden() && !EnableCB->isChecked())
        return 0;
    return qrvl::DateTimeFromParts(DateDTP->date(), TimeDTP->time());
}

void TDateTimeFrame::EnableCBClick()
{
    DateDTP->setEnabled(EnableCB->isChecked());
    TimeDTP->setEnabled(EnableCB->isChecked());
}

// The focus may sit on a field's inner line edit, hence the ancestor test. Hidden and disabled
// parts are skipped: going forward from an unticked check box finds both fields disabled and
// returns false.
bool TDateTimeFrame::MoveFocus(bool Forward)
{
    const std::array<QWidget *, 3> parts{EnableCB, DateDTP, TimeDTP};
    int at = -1;
    for (int i = 0; i < 3; ++i)
        if (parts[i]->hasFocus() || parts[i]->isAncestorOf(QApplication::focusWidget()))
            at = i;
    if (at < 0)
        return false;
    for (int i = at + (Forward ? 1 : -1); i >= 0 && i < 3; i += Forward ? 1 : -1)
        if (!parts[i]->isHidden() && parts[i]->isEnabled()) {
            parts[i]->setFocus(Forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    return false;
}

void TDateTimeFrame::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    if (!EnableCB->isHidden() && EnableCB->isEnabled())
        EnableCB->setFocus(event->reason());
    else
        DateDTP->setFocus(event->reason());
}

bool TDateTimeFrame::event(QEvent *event)
{
    // Handled ahead of QWidget::event, which would move the focus out of the frame on Tab.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
            QApplication::beep();
            return true;
        }
    }
    return QWidget::event(event);
}

void TDateTimeFrame::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (height() != m_laidOutHeight)
        LayoutParts();
}

bool TDateTimeFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || FWantTab)
        return QWidget::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    if ((key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab) ||
        (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    // The focus stays put at either end.
    MoveFocus(key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier));
    // Consumed even when MoveFocus found no part, so Qt's own Tab handling does not run.
    return true;
}
