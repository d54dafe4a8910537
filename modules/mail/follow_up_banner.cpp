/*
 * Keeps a tinted strip, made of a button and a text label, in step with the first follow-up to-do
 * of a message. ShowFollowUps gathers the to-do's facts, has FollowUpBannerText word them and
 * passes the result to SetFollowUp, which changes the label, the icon and the completed flag
 * together. The tint lives in the widget's own palette, so changeEvent has updateColors work it
 * out again after a change of palette or style. The button's caption is separate from the text and
 * comes from LanguageChanged.
 */
#include "modules/mail/follow_up_banner.h"

#include "app/core/language.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"
#include "modules/mail/core/follow_up_logic.h"
#include "modules/mail/core/mail_view_logic.h"
#include "modules/mail/message_list_delegate.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

namespace {

constexpr int followBanTxtFollowUp = 4700;

} // namespace

TFollowUpBanner::TFollowUpBanner(QWidget *Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("FollowPan"));
    setAutoFillBackground(true);
    FollowBtn = new QToolButton(this);
    FollowBtn->setObjectName(QStringLiteral("FollowBtn"));
    FollowBtn->setAutoRaise(true);
    FollowBtn->setIconSize(QSize(16, 16));
    // Opened by a click, not Qt's instant pop-up: that mode gives a screen reader no action.
    FollowBtn->setPopupMode(QToolButton::DelayedPopup);
    connect(FollowBtn, &QToolButton::clicked, FollowBtn, &QToolButton::showMenu);
    FollowLab = new QLabel(this);
    FollowLab->setObjectName(QStringLiteral("FollowLab"));
    // The flag text is the user's own: never markup.
    FollowLab->setTextFormat(Qt::PlainText);
    FollowLab->setWordWrap(true);
    FollowLab->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 6, 2);
    layout->setSpacing(4);
    layout->addWidget(FollowBtn, 0, Qt::AlignTop);
    layout->addWidget(FollowLab, 1);
    SetFollowUp(QString(), false);
    LanguageChanged();
    updateColors();
}

void TFollowUpBanner::SetFollowUp(const QString &Text, bool Completed)
{
    m_completed = Completed;
    FollowLab->setText(Text);
    FollowLab->setAccessibleName(Text);
    FollowBtn->setIcon(MessageIconImage(Completed ? MailView::giFollowUpDone : MailView::giFollowUpOpen));
}

void TFollowUpBanner::SetMenu(QMenu *Menu)
{
    FollowBtn->setMenu(Menu);
}

void TFollowUpBanner::LanguageChanged()
{
    const QString caption = LangText(followBanTxtFollowUp);
    FollowBtn->setAccessibleName(caption);
    FollowBtn->setToolTip(caption);
    setAccessibleName(caption);
}

void TFollowUpBanner::changeEvent(QEvent *Event)
{
    QWidget::changeEvent(Event);
    if (Event->type() == QEvent::PaletteChange || Event->type() == QEvent::StyleChange)
        updateColors();
}

void TFollowUpBanner::updateColors()
{
    // A tint of the selection colour over the page colour, in either look.
    const QColor base = palette().color(QPalette::Base);
    const QColor tint = palette().color(QPalette::Highlight);
    // Integer weights of 85 and 15 out of 100: a base channel of 255 with a tint of 0 gives 21675
    // / 100 = 216, the fraction dropped.
    const auto mix = [](int a, int b) { return (a * 85 + b * 15) / 100; };
    const QColor fill(mix(base.red(), tint.red()), mix(base.green(), tint.green()),
                      mix(base.blue(), tint.blue()));
    QPalette own = palette();
    // The setPalette below raises another PaletteChange, which leads back here through
    // changeEvent. Base and Highlight are left as they were, so the second pass computes the same
    // fill and this test ends the recursion.
    if (own.color(QPalette::Window) == fill)
        return;
    own.setColor(QPalette::Window, fill);
    setPalette(own);
}

void TFollowUpBanner::ShowFollowUps(TToDoList &FollowUps)
{
    if (FollowUps.Count() == 0) {
        hide();
        return;
    }
    TToDo *toDo = FollowUps.Get(0);
    MailFollowUp::TFollowUpBannerFacts facts;
    facts.TitleHTML = toDo->TitleHTML();
    facts.Completion = toDo->Completion();
    facts.Completed = toDo->Completed();
    facts.Start = toDo->StartTime();
    facts.Due = toDo->DueDate();
    facts.Reminder = toDo->Reminder().Time();
    // The picture goes by the percentage, not by facts.Completed: 99 still shows the open one, 100
    // the completed one.
    SetFollowUp(MailFollowUp::FollowUpBannerText(facts), facts.Completion == 100);
    show();
}
