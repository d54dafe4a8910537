/*
 * Lays out and runs a small modal box that edits one TDateTime as a date and a time of day. The
 * constructor builds the controls once, Prepare fills them and computes the geometry from the
 * prompt's width, and Value joins the two pickers again. AskDateTime runs these steps in order on
 * a dialog that lives only for the call.
 */
#include "modules/message/datetime_input_dialog.h"

#include "app/core/language.h"
#include "app/widgets/language_form.h"
#include "app/widgets/select_combos.h"
#include "ui/common/dialog_buttons.h"
#include "ui/common/time_combo.h"

#include <QDateEdit>
#include <QLabel>
#include <QPushButton>

#include <cmath>

namespace {

constexpr int txtDateTimeOK = 10, txtDateTimeNow = 63, txtDateTimeHours = 902, txtDateTimeMinutes = 903;

// The designed box; the prompt's length then moves its left part (see Prepare).
constexpr int DateTimeDesignWidth = 300;
constexpr int DateTimeHeight = 84;
constexpr int DateTimeMargin = 8;
constexpr int DateTimeRowTop = 12;
constexpr int DateTimeRowHeight = 23;
constexpr int DatePickerWidth = 112;
constexpr int TimeBoxWidth = 84;
constexpr int DateTimeButtonWidth = 75;
constexpr int DateTimeButtonHeight = 25;

} // namespace

TDateTimeInputDialog::TDateTimeInputDialog(QWidget *owner) : TParentModalForm(owner)
{
    setObjectName(QStringLiteral("TDateTimeInputDialog"));
    TextLbl = new QLabel(this);
    TextLbl->setObjectName(QStringLiteral("TextLbl"));
    DateDTP = new QDateEdit(this);
    DateDTP->setObjectName(QStringLiteral("DateDTP"));
    DateDTP->setCalendarPopup(true);
    // A mnemonic in the prompt moves the focus to the date picker.
    TextLbl->setBuddy(DateDTP);
    TimeDTP = new TMyTimeCombo(this);
    TimeDTP->setObjectName(QStringLiteral("TimeDTP"));
    TimeDTP->SetNewLook(true);
    CreateOKCancel(this, OKBtn, CancelBtn);
    TranslateComponent(this);
    ApplyDatePickerFormats(this);
    TimeDTP->SetHoursText(LangText(txtDateTimeHours));
    TimeDTP->SetMinutesText(LangText(txtDateTimeMinutes));
    TimeDTP->OKString = LangText(txtDateTimeOK);
    TimeDTP->NowString = LangText(txtDateTimeNow);
    TimeDTP->CloseOnMinutes = false;
    // Comes last, as Prepare places the buttons too; the box has a valid size and value even
    // before a caller's own Prepare.
    Prepare(QString(), QString(), qrvl::DateToDateTime(QDate::currentDate()));
}

void TDateTimeInputDialog::Prepare(const QString &Prompt, const QString &Caption, TDateTime Value)
{
    TextLbl->setText(Prompt);
    setWindowTitle(Caption);
    DateDTP->setAccessibleName(Prompt);
    TimeDTP->setAccessibleName(Caption);
    DateDTP->setDate(qrvl::DateOf(Value));
    // TDateTime counts days, so the fraction is the time of day: 0.75 is 18:00.
    TimeDTP->SetTime(Value - std::floor(Value));

    // The pickers keep their distance from the right edge; the box grows (or shrinks) so that the
    // prompt ends 10 pixels before the date picker.
    const int designDateLeft = DateTimeDesignWidth - DateTimeMargin - TimeBoxWidth - 1 - DatePickerWidth;
    TextLbl->setGeometry(DateTimeMargin, DateTimeRowTop, TextLbl->sizeHint().width(), DateTimeRowHeight);
    // The design puts the date picker at 95 (300 - 8 - 84 - 1 - 112). A prompt 60 wide ends at 68,
    // so the width becomes 300 + 68 - 95 + 10 = 283 and the picker moves to 78.
    const int width = DateTimeDesignWidth + (TextLbl->geometry().right() + 1) - designDateLeft + 10;
    const int dateLeft = width - DateTimeMargin - TimeBoxWidth - 1 - DatePickerWidth;
    DateDTP->setGeometry(dateLeft, DateTimeRowTop, DatePickerWidth, DateTimeRowHeight);
    TimeDTP->setGeometry(dateLeft + DatePickerWidth + 1, DateTimeRowTop, TimeBoxWidth, DateTimeRowHeight);
    const int buttonTop = DateTimeHeight - DateTimeButtonHeight - DateTimeMargin;
    // OK ends 4 pixels before Cancel, which keeps the margin to the right edge.
    OKBtn->setGeometry(width - 2 * DateTimeButtonWidth - DateTimeMargin - 4, buttonTop, DateTimeButtonWidth,
                       DateTimeButtonHeight);
    CancelBtn->setGeometry(width - DateTimeButtonWidth - DateTimeMargin, buttonTop, DateTimeButtonWidth,
                           DateTimeButtonHeight);
    setFixedSize(width, DateTimeHeight);
}

TDateTime TDateTimeInputDialog::Value() const
{
    const TDateTime time = TimeDTP->Time();
    // Whole days in the time box's value are dropped, so the day comes from the date picker alone.
    return qrvl::DateToDateTime(DateDTP->date()) + (time - std::floor(time));
}

bool AskDateTime(QWidget *Owner, const QString &Prompt, const QString &Caption, TDateTime &Value)
{
    TDateTimeInputDialog dialog(Owner);
    dialog.Prepare(Prompt, Caption, Value);
    if (dialog.ShowParentModal() != QDialog::Accepted)
        return false;
    Value = dialog.Value();
    return true;
}
