/*
 * Provides a date field with an unticked state, in which a prompt covers the date. A left click or
 * a plain space on the unticked field opens the calendar, and the calendar's showing is what ticks
 * the field; a typed digit ticks it directly. Both ways go through tickByUser, which emits
 * TickedByUser after CheckedChanged, while a direct setChecked emits CheckedChanged alone. The
 * text field and the calendar's window are watched through an event filter, because their events
 * do not reach the date field's own handlers first.
 */
#include "ui/common/check_date_edit.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionComboBox>

namespace {

// Covers the text of an unticked field: the field's background with the prompt on it. Clicks pass
// through to the field below.
class TCheckDatePrompt : public QWidget
{
public:
    explicit TCheckDatePrompt(TCheckDateEdit *Edit) : QWidget(Edit), FEdit(Edit)
    {
        setObjectName(QStringLiteral("CheckDatePrompt"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const QPalette &pal = FEdit->palette();
        const QPalette::ColorGroup group = FEdit->isEnabled() ? QPalette::Active : QPalette::Disabled;
        p.fillRect(rect(), pal.color(group, QPalette::Base));
        p.setPen(pal.color(group, QPalette::Text));
        p.setFont(FEdit->font());
        // No accelerator processing: an "&" in the prompt is a character.
        p.drawText(rect().adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   FEdit->Prompt());
    }

private:
    TCheckDateEdit *FEdit;
};

// Accessibility clients get the prompt as the value of an unticked field instead of the date
// hidden beneath it.
class TCheckDateAccessible : public QAccessibleWidget
{
public:
    explicit TCheckDateAccessible(TCheckDateEdit *Edit) : QAccessibleWidget(Edit, QAccessible::ComboBox) {}
    QString text(QAccessible::Text Kind) const override
    {
        if (Kind == QAccessible::Value)
            return static_cast<TCheckDateEdit *>(widget())->AccessibleValue();
        return QAccessibleWidget::text(Kind);
    }
};

// A null answer lets Qt go on to its other factories.
QAccessibleInterface *checkDateAccessibleFactory(const QString &ClassName, QObject *Object)
{
    if (ClassName == QLatin1String("TCheckDateEdit") && Object && Object->isWidgetType())
        return new TCheckDateAccessible(static_cast<TCheckDateEdit *>(Object));
    return nullptr;
}

} // namespace

TCheckDateEdit::TCheckDateEdit(QWidget *Parent) : TDateEdit(Parent)
{
    // The static makes the installation happen once for the process, not once per field.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(checkDateAccessibleFactory);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    // Must precede calendarWidget below, which gives null while the pop-up is off.
    setCalendarPopup(true);
    FPromptPan = new TCheckDatePrompt(this);
    FPromptPan->hide();
    lineEdit()->installEventFilter(this);
    // The calendar's pop-up exists once asked for; its showing is what ticks the field.
    if (QWidget *popup = calendarWidget()->window(); popup && popup != window())
        popup->installEventFilter(this);
}

// The prompt is placed before the signal, so receivers see the field in its new state. Setting the
// present state again emits nothing.
void TCheckDateEdit::setChecked(bool Checked)
{
    if (FChecked == Checked)
        return;
    FChecked = Checked;
    placePrompt();
    emit CheckedChanged(Checked);
}

void TCheckDateEdit::SetPrompt(const QString &Prompt)
{
    FPrompt = Prompt;
    FPromptPan->update();
}

QString TCheckDateEdit::AccessibleValue() const
{
    return FChecked ? text() : FPrompt;
}

// Asks the style for a combo box's arrow, the form in which Qt draws a date field with a calendar
// pop-up.
QRect TCheckDateEdit::arrowRect() const
{
    QStyleOptionComboBox opt;
    opt.initFrom(this);
    opt.editable = true;
    opt.subControls = QStyle::SC_All;
    return style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxArrow, this);
}

// Leaves the arrow uncovered: in a field 120 wide with the arrow starting at 100, the area spans 2
// to 99. An arrow at the left edge does not narrow it.
void TCheckDateEdit::placePrompt()
{
    QRect area = rect().adjusted(2, 2, -2, -2);
    const QRect arrow = arrowRect();
    if (arrow.isValid() && arrow.left() > area.left())
        area.setRight(std::min(area.right(), arrow.left() - 1));
    FPromptPan->setGeometry(area);
    FPromptPan->setVisible(!FChecked);
    if (!FChecked)
        FPromptPan->raise();
}

// A calendar whose window is the field's own is not in a pop-up and does not count.
bool TCheckDateEdit::CalendarOpen() const
{
    QCalendarWidget *calendar = calendarWidget();
    return calendar && calendar->window() != window() && calendar->window()->isVisible();
}

void TCheckDateEdit::OpenCalendar()
{
    if (CalendarOpen() || !isEnabled() || isReadOnly())
        return;
    // The field opens its calendar on a press on its arrow; nothing else opens it.
    const QPoint at = arrowRect().center();
    QMouseEvent press(QEvent::MouseButtonPress, at, mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // The base class is called by name; through the override the press would come back to
    // OpenCalendar without end.
    QDateEdit::mousePressEvent(&press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QDateEdit::mouseReleaseEvent(&release);
}

void TCheckDateEdit::tickByUser()
{
    if (FChecked)
        return;
    setChecked(true);
    emit TickedByUser();
}

void TCheckDateEdit::keyPressEvent(QKeyEvent *Event)
{
    if (!FChecked && Event->key() == Qt::Key_Space && Event->modifiers() == Qt::NoModifier) {
        OpenCalendar();
        Event->accept();
        return;
    }
    const QString typed = Event->text();
    // The tick comes before the key is passed on, so the digit goes into a field whose date is
    // visible.
    if (typed.size() == 1 && typed[0].isDigit() && !isReadOnly())
        tickByUser();
    TDateEdit::keyPressEvent(Event);
}

void TCheckDateEdit::mousePressEvent(QMouseEvent *Event)
{
    if (!FChecked && Event->button() == Qt::LeftButton && !CalendarOpen()) {
        OpenCalendar();
        Event->accept();
        return;
    }
    QDateEdit::mousePressEvent(Event);
}

void TCheckDateEdit::resizeEvent(QResizeEvent *Event)
{
    TDateEdit::resizeEvent(Event);
    placePrompt();
}

bool TCheckDateEdit::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == lineEdit()) {
        if (Event->type() == QEvent::MouseButtonPress && !FChecked &&
            static_cast<QMouseEvent *>(Event)->button() == Qt::LeftButton) {
            OpenCalendar();
            // Swallowed, so the text below the prompt does not also take the click.
            return true;
        }
        if (Event->type() == QEvent::KeyPress) {
            // Keys reach the text field first while it has the focus.
            auto *key = static_cast<QKeyEvent *>(Event);
            if (!FChecked && key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier) {
                OpenCalendar();
                return true;
            }
        }
    } else if (Event->type() == QEvent::Show && calendarWidget() && Watched == calendarWidget()->window()) {
        tickByUser();
    }
    return TDateEdit::eventFilter(Watched, Event);
}
