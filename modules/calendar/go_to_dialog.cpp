#include "modules/calendar/go_to_dialog.h"

#include "app/core/language.h"
#include "app/widgets/language_form.h"
#include "app/widgets/select_combos.h"
#include "modules/calendar/core/calendar_dates.h"
#include "ui/common/dialog_buttons.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include <algorithm>

using namespace CalendarView;

namespace {

constexpr int goToTxtCaption = 829;
constexpr int goToTxtDate = 841;
constexpr int goToTxtShowIn = 845;
constexpr int goToTxtPeriods = 872;
constexpr int goToTxtDirections = 985;
constexpr int goToTxtPeriod = 1781;

QString goToWithoutAmpersand(QString Text)
{
    return Text.remove(QLatin1Char('&'));
}

} // namespace

TGoToDialog::TGoToDialog(QWidget *Owner, TDateTime Date, int ViewMode) : TParentModalForm(Owner)
{
    setObjectName(QStringLiteral("TGoToDialog"));
    SetTag(this, -goToTxtCaption);

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    SetTag(Label1, -goToTxtDate);
    DateDTP = new QDateEdit(this);
    DateDTP->setObjectName(QStringLiteral("DateDTP"));
    DateDTP->setCalendarPopup(true);
    DateDTP->setDateRange(qrvl::DateOf(1), qrvl::DateOf(MaxCalendarDate()));
    Label1->setBuddy(DateDTP);

    AmmountUD = new QSpinBox(this);
    AmmountUD->setObjectName(QStringLiteral("AmmountUD"));
    AmmountUD->setRange(0, GoToMaxAmount);
    AmmountEd = AmmountUD->findChild<QLineEdit *>();
    AmmountEd->setObjectName(QStringLiteral("AmmountEd"));
    PeriodCB = new QComboBox(this);
    PeriodCB->setObjectName(QStringLiteral("PeriodCB"));
    SetTag(PeriodCB, -goToTxtPeriods);
    DirectionCB = new QComboBox(this);
    DirectionCB->setObjectName(QStringLiteral("DirectionCB"));
    SetTag(DirectionCB, -goToTxtDirections);

    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    SetTag(Label2, -goToTxtShowIn);
    ShowInCB = new QComboBox(this);
    ShowInCB->setObjectName(QStringLiteral("ShowInCB"));
    Label2->setBuddy(ShowInCB);
    CreateOKCancel(this, OKBtn, CancelBtn);

    auto *grid = new QGridLayout;
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(DateDTP, 0, 1, 1, 3);
    grid->addWidget(AmmountUD, 1, 1);
    grid->addWidget(PeriodCB, 1, 2);
    grid->addWidget(DirectionCB, 1, 3);
    grid->addWidget(Label2, 2, 0);
    grid->addWidget(ShowInCB, 2, 1, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);
    grid->setColumnStretch(3, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addSpacing(6);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    TranslateComponent(this);
    ShowInCB->addItems(GoToShowInEntries());
    ShowInCB->setCurrentIndex(GoToEntryOfMode(ViewMode));
    ApplyDatePickerFormats(this);
    // Only the labelled controls get their names from their labels.
    DateDTP->setAccessibleName(goToWithoutAmpersand(LangText(goToTxtDate)));
    ShowInCB->setAccessibleName(goToWithoutAmpersand(LangText(goToTxtShowIn)));
    PeriodCB->setAccessibleName(LangText(goToTxtPeriod));
    AmmountUD->setAccessibleName(LangText(19417));
    DirectionCB->setAccessibleName(LangText(19418));

    FOriginDate = GoToOrigin(Date);
    FUpdating = true;
    DateDTP->setDate(qrvl::DateOf(FOriginDate));
    FUpdating = false;
    AmountFromDate();
    const TGoToMove proposed = GoToProposedMove(GoToDateMemory());
    FUpdating = true;
    PeriodCB->setCurrentIndex(proposed.Period);
    DirectionCB->setCurrentIndex(proposed.Earlier ? 1 : 0);
    AmmountUD->setValue(proposed.Amount);
    FUpdating = false;
    DateFromAmount();

    // Typing, the arrows and a cleared field all reach the amount's handler.
    connect(AmmountEd, &QLineEdit::textChanged, this, &TGoToDialog::AmmountEdChange);
    connect(AmmountUD, &QSpinBox::valueChanged, this, &TGoToDialog::AmmountEdChange);
    connect(PeriodCB, &QComboBox::currentIndexChanged, this, &TGoToDialog::AmmountEdChange);
    connect(DirectionCB, &QComboBox::currentIndexChanged, this, &TGoToDialog::AmmountEdChange);
    connect(DateDTP, &QDateEdit::dateChanged, this, &TGoToDialog::DateDTPChange);
    DateDTP->setFocus();
}

TDateTime TGoToDialog::PickedDate() const
{
    return qrvl::DateToDateTime(DateDTP->date());
}

int TGoToDialog::PickedMode() const
{
    return GoToModeOfEntry(ShowInCB->currentIndex());
}

TGoToMove TGoToDialog::Move() const
{
    TGoToMove move;
    move.Period = std::max(0, PeriodCB->currentIndex());
    move.Amount = GoToAmountValue(AmmountEd->text());
    move.Earlier = DirectionCB->currentIndex() == 1;
    return move;
}

void TGoToDialog::AmmountEdChange()
{
    if (FUpdating)
        return;
    const QString text = GoToAmountText(AmmountEd->text());
    if (text != AmmountEd->text()) {
        FUpdating = true;
        AmmountUD->setValue(GoToAmountValue(text));
        // The box keeps an unchanged value's empty text; the user sees "0" at once.
        AmmountEd->setText(text);
        FUpdating = false;
    }
    DateFromAmount();
}

void TGoToDialog::DateDTPChange()
{
    if (!FUpdating)
        AmountFromDate();
}

void TGoToDialog::DateFromAmount()
{
    FUpdating = true;
    DateDTP->setDate(qrvl::DateOf(GoToDateFromAmount(FOriginDate, Move())));
    FUpdating = false;
}

void TGoToDialog::AmountFromDate()
{
    const TGoToMove move = GoToAmountFromDate(FOriginDate, PickedDate());
    FUpdating = true;
    PeriodCB->setCurrentIndex(gpDays);
    DirectionCB->setCurrentIndex(move.Earlier ? 1 : 0);
    AmmountUD->setValue(std::min(move.Amount, GoToMaxAmount));
    FUpdating = false;
}

TGoToMemory &GoToDateMemory()
{
    static TGoToMemory memory;
    return memory;
}

bool AskGoToDate(QWidget *Owner, TDateTime &Date, int &ViewMode)
{
    TGoToDialog dialog(Owner, Date, ViewMode);
    if (dialog.ShowParentModal() != QDialog::Accepted)
        return false;
    GoToDateMemory() = GoToConfirmedMemory(dialog.Move());
    Date = dialog.PickedDate();
    ViewMode = dialog.PickedMode();
    return true;
}
