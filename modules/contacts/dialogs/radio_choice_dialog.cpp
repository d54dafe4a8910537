#include "modules/contacts/dialogs/radio_choice_dialog.h"

#include "app/core/language.h"
#include "app/core/text_db.h"
#include "app/widgets/accessibility.h"
#include "app/widgets/language_form.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

namespace {

constexpr int radioChoiceTxtApplyToAll = 958;
constexpr int radioChoiceTxtOK = 10;
constexpr int radioChoiceTxtCancel = 11;
// The icon stands for the question as a whole.
constexpr int radioChoiceTxtQuestion = 82;

constexpr int radioChoiceWidth = 360;
constexpr int radioChoiceMargin = 12;
constexpr int radioChoiceIconSize = 32;
// Label, answers and box share one left edge right of the icon.
constexpr int radioChoiceLeft = radioChoiceMargin + radioChoiceIconSize + radioChoiceMargin;
constexpr int radioChoiceLabelTop = 14;
constexpr int radioChoiceLabelGap = 10;
constexpr int radioChoiceRowStep = 24;
constexpr int radioChoiceRowHeight = 21;
constexpr int radioChoiceRowTop = 4;
constexpr int radioChoicePanelTwo = 53;
constexpr int radioChoicePanelThree = radioChoicePanelTwo + radioChoiceRowStep;
// Room under the answers for the buttons, and what the apply-to-all box adds to it.
constexpr int radioChoiceBelowPanel = 36;
constexpr int radioChoiceBoxRoom = 20;
constexpr int radioChoiceBoxHeight = 17;
constexpr int radioChoiceButtonWidth = 75;
constexpr int radioChoiceButtonHeight = 25;
constexpr int radioChoiceButtonGap = 6;
constexpr int radioChoiceBottom = 8;
// Room a radio button takes besides its caption (indicator and spacing).
constexpr int radioChoiceIndicatorRoom = 28;

} // namespace

TRBDialog2::TRBDialog2(QWidget *owner) : TParentModalForm(owner)
{
    setObjectName(QStringLiteral("TRBDialog2"));
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(radioChoiceMargin, radioChoiceMargin, radioChoiceIconSize, radioChoiceIconSize);
    Image1->setPixmap(style()
                          ->standardIcon(QStyle::SP_MessageBoxQuestion, nullptr, this)
                          .pixmap(radioChoiceIconSize, radioChoiceIconSize));
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setTextFormat(Qt::PlainText);
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    RadioButton1 = new QRadioButton(Panel1);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton2 = new QRadioButton(Panel1);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    RadioButton3 = new QRadioButton(Panel1);
    RadioButton3->setObjectName(QStringLiteral("RadioButton3"));
    ApplyToAllCB = new QCheckBox(this);
    ApplyToAllCB->setObjectName(QStringLiteral("ApplyToAllCB"));
    SetTag(ApplyToAllCB, -radioChoiceTxtApplyToAll);
    OKBtn = new QPushButton(this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    SetTag(OKBtn, -radioChoiceTxtOK);
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    SetTag(CancelBtn, -radioChoiceTxtCancel);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    TranslateComponent(this);
}

void TRBDialog2::Prepare(const QString &Text, const QString &Options, int Choice, bool ShowApplyToAll)
{
    const QStringList lines = SplitTextLines(Options);
    const bool three = lines.size() >= 3;
    QRadioButton *const buttons[] = {RadioButton1, RadioButton2, RadioButton3};
    const QFontMetrics metrics(font());
    int width = radioChoiceWidth;
    for (int i = 0; i < 3; ++i) {
        const QString caption = lines.value(i);
        buttons[i]->setText(caption);
        buttons[i]->setAccessibleName(AccessibleCaption(caption));
        width = qMax(width, radioChoiceLeft + radioChoiceIndicatorRoom +
                                metrics.horizontalAdvance(AccessibleCaption(caption)) + radioChoiceMargin);
    }
    RadioButton3->setVisible(three);

    const int innerWidth = width - radioChoiceLeft - radioChoiceMargin;
    Label1->setText(Text);
    Label1->setAccessibleName(Text);
    const int labelHeight =
        Text.isEmpty()
            ? 0
            : metrics.boundingRect(QRect(0, 0, innerWidth, 0x7fff), Qt::TextWordWrap, Text).height();
    Label1->setGeometry(radioChoiceLeft, radioChoiceLabelTop, innerWidth, labelHeight);

    Panel1->setAccessibleName(Text);
    Panel1->setGeometry(radioChoiceLeft, radioChoiceLabelTop + labelHeight + radioChoiceLabelGap, innerWidth,
                        three ? radioChoicePanelThree : radioChoicePanelTwo);
    for (int i = 0; i < 3; ++i)
        buttons[i]->setGeometry(0, radioChoiceRowTop + i * radioChoiceRowStep, innerWidth,
                                radioChoiceRowHeight);

    ApplyToAllCB->setVisible(ShowApplyToAll);
    ApplyToAllCB->setAccessibleName(AccessibleCaption(ApplyToAllCB->text()));
    ApplyToAllCB->setGeometry(radioChoiceLeft, Panel1->geometry().bottom() + 1 + 4, innerWidth,
                              radioChoiceBoxHeight);

    const int height =
        Panel1->geometry().bottom() + 1 + radioChoiceBelowPanel + (ShowApplyToAll ? radioChoiceBoxRoom : 0);
    const int buttonTop = height - radioChoiceBottom - radioChoiceButtonHeight;
    CancelBtn->setGeometry(width - radioChoiceMargin - radioChoiceButtonWidth, buttonTop,
                           radioChoiceButtonWidth, radioChoiceButtonHeight);
    OKBtn->setGeometry(CancelBtn->x() - radioChoiceButtonGap - radioChoiceButtonWidth, buttonTop,
                       radioChoiceButtonWidth, radioChoiceButtonHeight);
    for (QPushButton *button : {OKBtn, CancelBtn})
        button->setAccessibleName(AccessibleCaption(button->text()));
    Image1->setAccessibleName(AccessibleCaption(LangText(radioChoiceTxtQuestion)));
    setFixedSize(width, height);

    // A third answer that is not shown cannot be the preselected one.
    QRadioButton *checked = RadioButton1;
    if (Choice == 2 && three)
        checked = RadioButton3;
    else if (Choice == 1)
        checked = RadioButton2;
    checked->setChecked(true);
    checked->setFocus();
}

int TRBDialog2::Choice() const
{
    int choice = 0;
    if (RadioButton3->isChecked())
        choice = 2;
    else if (RadioButton2->isChecked())
        choice = 1;
    return ApplyToAllCB->isChecked() ? choice + 100 : choice;
}

bool AskRadioChoice(const QString &Caption, const QString &Text, const QString &Options, int &Choice,
                    bool ShowApplyToAll)
{
    TRBDialog2 dialog;
    dialog.setWindowTitle(Caption);
    dialog.Prepare(Text, Options, Choice, ShowApplyToAll);
    if (dialog.ShowParentModal() != QDialog::Accepted)
        return false;
    Choice = dialog.Choice();
    return true;
}
