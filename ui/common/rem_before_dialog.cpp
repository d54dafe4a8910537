/*
 * Lets the user set a reminder as a lead time or as a fixed moment, and hands back one of the two
 * with the other set to 0. AskReminderLeadTime fills FLead and FFixed and then calls Prepare,
 * which chooses the full or the compact layout from FFixed, so the fields must be set first. The
 * lead time reaches its inputs when the window is shown, and accept turns the inputs back into the
 * two fields.
 */
#include "ui/common/rem_before_dialog.h"

#include "app/widgets/language_form.h"
#include "app/widgets/select_combos.h"
#include "ui/common/date_edit.h"
#include "ui/common/dialog_buttons.h"
#include "ui/common/rem_before_logic.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimeEdit>

#include <cmath>

namespace {

constexpr int txtCaption = 8532;
constexpr int txtBefore = 868;
constexpr int txtUnits = 869;
constexpr int txtExact = 905;

constexpr int FullWidth = 321;
constexpr int FullHeight = 114;
constexpr int CompactWidth = 228;
constexpr int CompactHeight = 90;
// How far the number and the unit move left when the radio buttons are gone.
constexpr int CompactShift = 50;
constexpr int Margin = 8;
constexpr int ButtonWidth = 75;
constexpr int ButtonHeight = 25;
constexpr int RowHeight = 22;
constexpr int MaxLead = 1000;

} // namespace

TRemBeforeDialog::TRemBeforeDialog(QWidget *owner) : TParentModalForm(owner)
{
    setObjectName(QStringLiteral("TRemBeforeDialog"));
    SetTag(this, -txtCaption);
    BeforeRB = new QRadioButton(this);
    BeforeRB->setObjectName(QStringLiteral("BeforeRB"));
    SetTag(BeforeRB, -txtBefore);
    BeforeRB->setGeometry(Margin, 12, 126, RowHeight);
    BeforeRB->setChecked(true);
    ExactRB = new QRadioButton(this);
    ExactRB->setObjectName(QStringLiteral("ExactRB"));
    SetTag(ExactRB, -txtExact);
    ExactRB->setGeometry(Margin, 44, 124, RowHeight);
    BeforeEd = new QSpinBox(this);
    BeforeEd->setObjectName(QStringLiteral("BeforeEd"));
    BeforeEd->setRange(1, MaxLead);
    BeforeEd->setValue(1);
    BeforeEd->setGeometry(136, 12, 60, RowHeight);
    BeforeTypeCB = new QComboBox(this);
    BeforeTypeCB->setObjectName(QStringLiteral("BeforeTypeCB"));
    SetTag(BeforeTypeCB, -txtUnits);
    BeforeTypeCB->setGeometry(202, 12, FullWidth - 202 - Margin, RowHeight);
    ExactDateDTP = new TDateEdit(this);
    ExactDateDTP->setObjectName(QStringLiteral("ExactDateDTP"));
    ExactDateDTP->setCalendarPopup(true);
    ExactDateDTP->setGeometry(136, 44, 96, RowHeight);
    ExactTimeDTP = new TTimeEdit(this);
    ExactTimeDTP->setObjectName(QStringLiteral("ExactTimeDTP"));
    ExactTimeDTP->setGeometry(238, 44, FullWidth - 238 - Margin, RowHeight);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    SetTag(Label1, -txtBefore);
    Label1->setGeometry(Margin, 14, 120, RowHeight - 4);
    Label1->setBuddy(BeforeEd);
    Label1->hide();
    CreateOKCancel(this, OKBtn, CancelBtn);
    connect(BeforeRB, &QRadioButton::toggled, this, &TRemBeforeDialog::BeforeRBClick);
    connect(ExactRB, &QRadioButton::toggled, this, &TRemBeforeDialog::BeforeRBClick);
    setFixedSize(FullWidth, FullHeight);
    TranslateComponent(this);
    ApplyDatePickerFormats(this);
}

void TRemBeforeDialog::Prepare(int TextId, bool FixedChosen)
{
    // The constructor has already translated the default wording, so the texts are applied again
    // after the tags change. Both the label and the radio button get it, as each layout shows a
    // different one.
    if (TextId != 0) {
        SetTag(Label1, -TextId);
        SetTag(BeforeRB, -TextId);
        TranslateComponent(this);
    }
    FCompact = FFixed == 0;
    if (!FCompact) {
        ExactDateDTP->setDate(qrvl::DateOf(FFixed));
        ExactTimeDTP->setTime(qrvl::TimeOf(FFixed));
        if (FixedChosen)
            ExactRB->setChecked(true);
        // Called directly because BeforeRB was checked before its signal was connected; without
        // FixedChosen no toggle occurs and the pickers would stay enabled.
        BeforeRBClick();
    } else {
        Label1->show();
        for (QWidget *w : {static_cast<QWidget *>(BeforeRB), static_cast<QWidget *>(ExactRB),
                           static_cast<QWidget *>(ExactDateDTP), static_cast<QWidget *>(ExactTimeDTP)})
            w->hide();
        // Moves the number from x 136 to 86. With a label 100 pixels wide the push below is 8 +
        // 100 + 6 - 86 = 28, which puts it at 114.
        for (QWidget *w : {static_cast<QWidget *>(BeforeEd), static_cast<QWidget *>(BeforeTypeCB)})
            w->move(w->x() - CompactShift, w->y());
        // A longer wording than the designed one pushes the number and the unit right.
        const int push = qMax(0, Margin + Label1->sizeHint().width() + 6 - BeforeEd->x());
        Label1->resize(Label1->sizeHint().width(), Label1->height());
        for (QWidget *w : {static_cast<QWidget *>(BeforeEd), static_cast<QWidget *>(BeforeTypeCB)})
            w->move(w->x() + push, w->y());
        BeforeTypeCB->resize(qMax(BeforeTypeCB->sizeHint().width(), 70), BeforeTypeCB->height());
        setFixedSize(qMax(CompactWidth, BeforeTypeCB->geometry().right() + 1 + Margin), CompactHeight);
    }
    // Needs the final window size, so it follows both branches. At 321 by 114 the buttons sit at y
    // 81, OK at x 159 and Cancel at x 238, 4 pixels apart.
    const int top = height() - ButtonHeight - Margin;
    OKBtn->setGeometry(width() - 2 * ButtonWidth - Margin - 4, top, ButtonWidth, ButtonHeight);
    CancelBtn->setGeometry(width() - ButtonWidth - Margin, top, ButtonWidth, ButtonHeight);
}

void TRemBeforeDialog::showEvent(QShowEvent *event)
{
    // A lead of 1.5 days is shown as 36 hours. A lead of 0 comes back as 0 days, and the number
    // box raises that to its minimum of 1.
    const TLeadTimeShown shown = LeadTimeToUnits(FLead);
    BeforeTypeCB->setCurrentIndex(shown.Unit);
    BeforeEd->setValue(shown.Value);
    TParentModalForm::showEvent(event);
}

void TRemBeforeDialog::BeforeRBClick()
{
    const bool before = BeforeRB->isChecked();
    BeforeEd->setEnabled(before);
    BeforeTypeCB->setEnabled(before);
    ExactDateDTP->setEnabled(!before);
    ExactTimeDTP->setEnabled(!before);
}

void TRemBeforeDialog::accept()
{
    // In the compact form FFixed is 0 and the hidden BeforeRB is still checked, so the lead time
    // is taken.
    if (FFixed != 0 && !BeforeRB->isChecked()) {
        FFixed = qrvl::DateTimeFromParts(ExactDateDTP->date(), ExactTimeDTP->time());
        FLead = 0;
    } else {
        // A number typed but not yet confirmed counts as the user sees it.
        BeforeEd->interpretText();
        // The bound turns an index of -1, no unit selected, into minutes. 36 with hours gives 36 /
        // 24 = 1.5 days.
        FLead =
            LeadTimeFromUnits(BeforeEd->value(), TLeadTimeUnit(qBound(0, BeforeTypeCB->currentIndex(), 2)));
        FFixed = 0;
    }
    TParentModalForm::accept();
}

bool AskReminderLeadTime(QWidget *Owner, double &Lead, int TextId, TDateTime &Fixed, bool FixedChosen)
{
    TRemBeforeDialog dialog(Owner);
    dialog.FLead = Lead;
    dialog.FFixed = Fixed;
    dialog.Prepare(TextId, FixedChosen);
    if (dialog.ShowParentModal() != QDialog::Accepted)
        return false;
    Lead = dialog.FLead;
    Fixed = dialog.FFixed;
    return true;
}
