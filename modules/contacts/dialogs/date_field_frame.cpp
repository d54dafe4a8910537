/*
 * Builds the strip's controls, lays them out by hand and turns clicks and typing into two notices
 * for the owner, OnDateChange and OnReminderChange. A picked day goes from the calendar through
 * Pick and DatePicked to CalendarDTPChange; a new day count, typed or set by the arrows, reaches
 * DaysEdChange through the edit's textChanged. FDate and FDays hold the date and days last loaded
 * or stored, and StoreReminder compares the controls with them. Init or InitReminder has to run
 * first, since they place the children and set the frame's width.
 */
#include "modules/contacts/dialogs/date_field_frame.h"

#include "modules/contacts/dialogs/contact_dialogs_services.h"
#include "modules/contacts/dialogs/field_frame_rules.h"

#include "app/core/item_kind.h"
#include "app/core/language.h"
#include "app/widgets/accessibility.h"
#include "items/core/item_types.h"
#include "items/modules/reminders.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QVBoxLayout>
#include <QWidgetAction>

#include <algorithm>

namespace {

constexpr int dateFrameHeight = 20;
constexpr int dateFramePickerWidth = 17;
constexpr int dateFrameBoxLeft = 20;
constexpr int dateFrameBoxWidth = 16;
constexpr int dateFrameUpDownWidth = 14;
constexpr int dateFrameGap = 4;
constexpr int dateFrameMaxDays = 200;
// The arrows beside a number field, for a screen reader.
constexpr int txtIncrease = 19890, txtDecrease = 19891;

} // namespace

TDatePickButton::TDatePickButton(QWidget *Parent) : QToolButton(Parent), FDate(QDate::currentDate())
{
    setArrowType(Qt::DownArrow);
    setFocusPolicy(Qt::NoFocus);
    FMenu = new QMenu(this);
    FCalendar = new QCalendarWidget(FMenu);
    FCalendar->setGridVisible(false);
    auto *action = new QWidgetAction(FMenu);
    action->setDefaultWidget(FCalendar);
    FMenu->addAction(action);
    // clicked covers the mouse and activated the Enter key; a double click can raise both, so Pick
    // has to bear a second call for the same day.
    connect(FCalendar, &QCalendarWidget::clicked, this, &TDatePickButton::Pick);
    connect(FCalendar, &QCalendarWidget::activated, this, &TDatePickButton::Pick);
    connect(this, &QToolButton::clicked, this, [this] {
        // Drops a selection left behind by the arrow keys when the menu was closed without a pick.
        FCalendar->setSelectedDate(FDate);
        FMenu->popup(mapToGlobal(rect().bottomLeft()));
    });
}

// Emits nothing, so code can set the date without the owner taking it for a pick by the user.
void TDatePickButton::setDate(const QDate &Date)
{
    FDate = Date;
    FCalendar->setSelectedDate(Date);
}

void TDatePickButton::Pick(const QDate &Date)
{
    FMenu->hide();
    setDate(Date);
    emit DatePicked(Date);
}

TUpDown::TUpDown(QLineEdit *Associate, int Min, int Max, QWidget *Parent)
    : QWidget(Parent), FAssociate(Associate), FMin(Min), FMax(Max), FPosition(Min)
{
    FUp = new QToolButton(this);
    FUp->setObjectName(QStringLiteral("UpBTN"));
    FUp->setArrowType(Qt::UpArrow);
    FUp->setFocusPolicy(Qt::NoFocus);
    FDown = new QToolButton(this);
    FDown->setObjectName(QStringLiteral("DownBTN"));
    FDown->setArrowType(Qt::DownArrow);
    FDown->setFocusPolicy(Qt::NoFocus);
    FUp->setAccessibleName(LangText(txtIncrease));
    FDown->setAccessibleName(LangText(txtDecrease));
    connect(FUp, &QToolButton::clicked, this, [this] { Step(1); });
    connect(FDown, &QToolButton::clicked, this, [this] { Step(-1); });
    // Typed text moves the position as the arrows do, so both read the same number.
    connect(FAssociate, &QLineEdit::textEdited, this, [this](const QString &Text) {
        // Text that is no number, such as an emptied box, leaves the position as it was. A number
        // out of range is clamped in the position but stays as typed in the edit.
        bool ok = false;
        const int value = Text.toInt(&ok);
        if (ok)
            FPosition = std::clamp(value, FMin, FMax);
    });
}

void TUpDown::SetPosition(int Value)
{
    FPosition = std::clamp(Value, FMin, FMax);
    FAssociate->setText(QString::number(FPosition));
}

// At a limit the clamp keeps the number: from 200, Step(1) sets 200 again and the edit, its text
// unchanged, raises no textChanged. Changing is emitted all the same.
void TUpDown::Step(int Delta)
{
    emit Changing();
    SetPosition(FPosition + Delta);
}

void TUpDown::resizeEvent(QResizeEvent *)
{
    const int half = height() / 2;
    FUp->setGeometry(0, 0, width(), half);
    FDown->setGeometry(0, half, width(), height() - half);
}

TDateFieldFrame::TDateFieldFrame(QWidget *Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("DateFieldFrame"));
    CalendarDTP = new TDatePickButton(this);
    CalendarDTP->setObjectName(QStringLiteral("CalendarDTP"));
    ReminderCB = new QCheckBox(this);
    ReminderCB->setObjectName(QStringLiteral("ReminderCB"));
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setBuddy(ReminderCB);
    DaysEd = new QLineEdit(QStringLiteral("0"), this);
    DaysEd->setObjectName(QStringLiteral("DaysEd"));
    DaysEd->setValidator(new QIntValidator(0, dateFrameMaxDays, DaysEd));
    DaysUD = new TUpDown(DaysEd, 0, dateFrameMaxDays, this);
    DaysUD->setObjectName(QStringLiteral("DaysUD"));
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    RemAdvBtn = new QToolButton(this);
    RemAdvBtn->setObjectName(QStringLiteral("RemAdvBtn"));
    RemAdvBtn->setText(QStringLiteral("..."));

    connect(CalendarDTP, &TDatePickButton::DatePicked, this, [this] { CalendarDTPChange(); });
    // clicked, unlike toggled, stays silent when code calls setChecked, so loading a reminder or
    // ticking the box from DaysEdChange raises no extra notice.
    connect(ReminderCB, &QCheckBox::clicked, this, [this] { ReminderChange(); });
    // textChanged also fires for text set by code, which is how the arrows reach DaysEdChange;
    // InitReminder mutes the notice with FUpdating.
    connect(DaysEd, &QLineEdit::textChanged, this, [this] { DaysEdChange(); });
    connect(DaysUD, &TUpDown::Changing, this, [this] { DaysUDChanging(); });
    connect(RemAdvBtn, &QToolButton::clicked, this, [this] { RemAdvBtnClick(); });
    hide();
}

TDateFieldFrame::~TDateFieldFrame() = default;

void TDateFieldFrame::placeChildren()
{
    // Translated here, since the owner may switch the language between frames.
    Label2->setText(LangText(612));
    Label1->setText(LangText(1807));
    CalendarDTP->setAccessibleName(AccessibleCaption(LangText(121)));
    ReminderCB->setAccessibleName(AccessibleCaption(LangText(612)));
    DaysEd->setAccessibleName(AccessibleCaption(LangText(1807)));
    RemAdvBtn->setAccessibleName(AccessibleCaption(LangText(880)));
    RemAdvBtn->setToolTip(LangText(880));

    const int h = height() > 0 ? height() : dateFrameHeight;
    const QFontMetrics metrics(window()->font());
    CalendarDTP->setGeometry(0, 0, dateFramePickerWidth, h);
    ReminderCB->setGeometry(dateFrameBoxLeft, 0, dateFrameBoxWidth, h);
    int x = dateFrameBoxLeft + dateFrameBoxWidth;
    Label2->setGeometry(x, 0, Label2->sizeHint().width(), h);
    x += Label2->width() + dateFrameGap;
    DaysEd->setGeometry(x, 0, metrics.horizontalAdvance(QStringLiteral("00")) + 8, h);
    x += DaysEd->width();
    DaysUD->setGeometry(x, 0, dateFrameUpDownWidth, h);
    x += DaysUD->width() + dateFrameGap;
    Label1->setGeometry(x, 0, Label1->sizeHint().width(), h);
    x += Label1->width() + dateFrameGap;
    RemAdvBtn->setGeometry(x, 0, h, h);
}

void TDateFieldFrame::resizeEvent(QResizeEvent *)
{
    DaysUD->resize(DaysUD->width(), height());
    RemAdvBtn->resize(height(), height());
}

void TDateFieldFrame::setChildrenEnabled(bool Enabled)
{
    for (QWidget *child : findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        child->setEnabled(Enabled);
}

void TDateFieldFrame::Init(int idField, TDateTime Date)
{
    resize(width(), dateFrameHeight);
    placeChildren();
    // ReminderCB stands at 20, so the frame becomes 19 wide: the picker's 17 pixels show and the
    // reminder controls are cut off without being hidden.
    setFixedWidth(ReminderCB->x() - 1);
    FidField = idField;
    FDate = Date;
    CalendarDTP->setDate(QDate::currentDate());
    SetDate(Date);
}

void TDateFieldFrame::InitReminder(TDB &DB, qint64 idItem, int idField, TDateTime Date)
{
    setFixedHeight(dateFrameHeight);
    placeChildren();
    setFixedWidth(RemAdvBtn->x() + height() + 2);
    FidField = idField;
    // While this is set, ReminderChange passes nothing on, so filling the controls does not look
    // like a change by the user. It has to be reset on each way out, the early return included.
    FUpdating = true;
    CalendarDTP->setDate(QDate::currentDate());
    if (ItemTypeOfID(idItem) != itContact) {
        for (QWidget *child : findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            child->setVisible(child == CalendarDTP);
        FUpdating = false;
        return;
    }
    // Without the calendar's dialog there are no advanced settings to offer.
    RemAdvBtn->setVisible(bool(ContactDialogsServices().EditReminderAdvanced));
    FDate = Date;
    FReminder = std::make_unique<TContFieldReminder>(DB, idItem, idField);
    FReminder->Load();
    ReminderCB->setChecked(FReminder->Time() != 0);
    // A time of 0 means no reminder. The days before can be worked out only from both a reminder
    // time and a date; otherwise FDays and the edit keep what they had.
    if (FReminder->Time() != 0 && Date != 0) {
        FDays = DateReminderDaysBefore(Date, FReminder->Time());
        DaysUD->SetPosition(FDays);
    }
    SetDate(Date);
    FUpdating = false;
}

void TDateFieldFrame::SetDate(TDateTime Date)
{
    if (Date != 0)
        CalendarDTP->setDate(qrvl::DateOf(Date));
    // The frame and the picker are switched on again last, since the user needs the picker to
    // enter a first date. Enabling the frame does not revive children that were disabled one by
    // one.
    setChildrenEnabled(Date != 0);
    setEnabled(true);
    CalendarDTP->setEnabled(true);
}

void TDateFieldFrame::SetDateText(const QString &Text)
{
    SetDate(TextToContactDate(Text));
}

TDateTime TDateFieldFrame::PickedDate() const
{
    return qrvl::DateToDateTime(CalendarDTP->date());
}

void TDateFieldFrame::StoreReminder(TDateTime Date, bool InTransaction)
{
    if (!FReminder)
        return;
    // DateReminderStoreStep gets the old FDate and FDays beside the new values, so both are
    // overwritten at the end; updated earlier, date and days would look unchanged to it. The next
    // store compares with what this one wrote.
    const int days = DaysUD->Position();
    const TDateReminderStore step =
        DateReminderStoreStep(ReminderCB->isChecked(), Date, days, FDate, FDays, FReminder->Time());
    if (step.SetTime)
        FReminder->SetTime(step.NewTime);
    FReminder->Store(days, step.OnlyIfModified, InTransaction);
    FDate = Date;
    FDays = days;
}

// The owner goes first: writing its text can lead back through SetDateText to SetDate, which may
// disable the reminder controls. Enabling them afterwards gives the picked date the last word.
void TDateFieldFrame::CalendarDTPChange()
{
    if (OnDateChange)
        OnDateChange();
    setChildrenEnabled(true);
}

// Typing here counts as wanting a reminder, so the box is ticked before the notice goes out. Text
// that is no number counts as the arrows' last position, so clearing a box that held FDays raises
// no notice.
void TDateFieldFrame::DaysEdChange()
{
    if (DaysEd->hasFocus())
        ReminderCB->setChecked(true);
    bool ok = false;
    int days = DaysEd->text().toInt(&ok);
    if (!ok)
        days = DaysUD->Position();
    if (days != FDays)
        ReminderChange();
}

void TDateFieldFrame::DaysUDChanging()
{
    ReminderCB->setChecked(true);
}

void TDateFieldFrame::RemAdvBtnClick()
{
    const auto &edit = ContactDialogsServices().EditReminderAdvanced;
    if (!FReminder || !edit)
        return;
    if (edit(parentWidget() ? parentWidget()->window() : this, *FReminder)) {
        ReminderCB->setChecked(true);
        ReminderChange();
    }
}

void TDateFieldFrame::ReminderChange()
{
    if (!FUpdating && OnReminderChange)
        OnReminderChange();
}
