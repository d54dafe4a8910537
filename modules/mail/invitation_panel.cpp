/*
 * Builds the row above an invitation: a drawn calendar leaf, the label and three text buttons, two
 * of which share one drop-down menu. SetView shows, hides and enables them from a single set of
 * values, and clicks leave through OnClick as the object name of the control. Because the menu is
 * shared, the event filter notes in m_menuFrom which button was pressed last, for the owner to
 * read when the menu item is chosen. LanguageChanged sets the fixed captions, while the reject
 * button's is rewritten by each SetView.
 */
#include "modules/mail/invitation_panel.h"

#include "app/core/language.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QToolButton>

namespace {

enum : int {
    txtInviteAccept = 6123,
    txtInviteDecline = 6124,
    txtInviteTentative = 6178,
    txtInviteEdit = 21,
};

// A calendar leaf: the panel's picture.
class InvitePictureBox : public QWidget
{
public:
    explicit InvitePictureBox(QWidget *Parent) : QWidget(Parent) { setFixedSize(20, 20); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor ink = palette().color(QPalette::Highlight);
        painter.setPen(QPen(ink, 1.3));
        // In the fixed 20 by 20 box the page runs from (2.5, 4.5) to (17.5, 17.5); the wider top
        // margin leaves room for the two strokes that cross its upper edge.
        const QRectF page = QRectF(rect()).adjusted(2.5, 4.5, -2.5, -2.5);
        painter.drawRoundedRect(page, 2, 2);
        painter.fillRect(QRectF(page.left(), page.top(), page.width(), 4), ink);
        painter.drawLine(QPointF(page.left() + 4, 2.5), QPointF(page.left() + 4, 6.5));
        painter.drawLine(QPointF(page.right() - 4, 2.5), QPointF(page.right() - 4, 6.5));
        // Two rows of three day squares, with left edges at x = 5.5, 10 and 14.5; the last column
        // ends at 17, just short of the page's right edge.
        for (int row = 0; row < 2; ++row)
            for (int col = 0; col < 3; ++col)
                painter.fillRect(QRectF(page.left() + 3 + col * 4.5, page.top() + 7 + row * 4, 2.5, 2.5),
                                 ink);
    }
};

QToolButton *inviteButton(QWidget *Parent, const char *Name)
{
    auto *button = new QToolButton(Parent);
    button->setObjectName(QLatin1String(Name));
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setAutoRaise(false);
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

void inviteCaption(QToolButton *Button, const QString &Text)
{
    Button->setText(Text);
    // An ampersand in the text marks the shortcut letter and should not be read out. remove works
    // in place, so it is given a copy: "&Accept" shows as it is and is announced as "Accept".
    QString plain = Text;
    Button->setAccessibleName(plain.remove(u'&'));
}

} // namespace

TInvitationPanel::TInvitationPanel(QWidget *Parent) : QFrame(Parent)
{
    setObjectName(QStringLiteral("EventPnl"));
    setFrameShape(QFrame::NoFrame);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 4, 8, 4);
    row->setSpacing(6);
    row->addWidget(new InvitePictureBox(this));
    EventLab = new QLabel(this);
    EventLab->setObjectName(QStringLiteral("EventLab"));
    EventLab->setWordWrap(true);
    EventLab->setTextFormat(Qt::PlainText);
    row->addWidget(EventLab, 1);

    InviteBtnPM = new QMenu(this);
    InviteBtnPM->setObjectName(QStringLiteral("InviteBtnPM"));
    InviteEditMI = InviteBtnPM->addAction(QString());
    InviteEditMI->setObjectName(QStringLiteral("InviteEditMI"));
    connect(InviteEditMI, &QAction::triggered, this, [this] { clicked(QStringLiteral("InviteEditMI")); });

    AcceptEventBtn = inviteButton(this, "AcceptEventBtn");
    TentEventBtn = inviteButton(this, "TentEventBtn");
    RejectEventBtn = inviteButton(this, "RejectEventBtn");
    for (QToolButton *button : {AcceptEventBtn, TentEventBtn}) {
        button->setMenu(InviteBtnPM);
        // The button's face still answers with one click; only its arrow opens the menu.
        button->setPopupMode(QToolButton::MenuButtonPopup);
        // The drop-down is shared: the press that opens it tells which button it belongs to.
        button->installEventFilter(this);
    }
    for (QToolButton *button : {AcceptEventBtn, TentEventBtn, RejectEventBtn}) {
        row->addWidget(button);
        // The object name is what the owner receives, and RunPanelClick compares it with the same
        // literals, so a rename has to be made in both places.
        connect(button, &QToolButton::clicked, this, [this, button] { clicked(button->objectName()); });
    }
    LanguageChanged();
}

void TInvitationPanel::SetView(const TView &View)
{
    EventLab->setText(View.Label);
    EventLab->setAccessibleName(View.Label);
    AcceptEventBtn->setVisible(View.AnswerButtons);
    TentEventBtn->setVisible(View.AnswerButtons);
    RejectEventBtn->setVisible(View.RejectButton);
    // Written on each call, so the caption of a received answer does not stay behind for the next
    // invitation; an empty RejectCaption means the decline text.
    inviteCaption(RejectEventBtn,
                  View.RejectCaption.isEmpty() ? LangText(txtInviteDecline) : View.RejectCaption);
    AcceptEventBtn->setEnabled(View.AnswersEnabled);
    TentEventBtn->setEnabled(View.AnswersEnabled);
    RejectEventBtn->setEnabled(View.RejectEnabled);
    InviteEditMI->setEnabled(View.EditEnabled);
}

void TInvitationPanel::LanguageChanged()
{
    inviteCaption(AcceptEventBtn, LangText(txtInviteAccept));
    inviteCaption(TentEventBtn, LangText(txtInviteTentative));
    // Empty while the constructor runs. Later the text may be the owner's, so a language change
    // leaves it to the next SetView.
    if (RejectEventBtn->text().isEmpty())
        inviteCaption(RejectEventBtn, LangText(txtInviteDecline));
    InviteEditMI->setText(LangText(txtInviteEdit));
}

void TInvitationPanel::paintEvent(QPaintEvent *Event)
{
    // A light wash of the highlight over the page colour, from the palette in use now, so that it
    // follows a change of the look.
    const QColor base = palette().color(QPalette::Base);
    const QColor tint = palette().color(QPalette::Highlight);
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgbF(base.redF() * 0.85 + tint.redF() * 0.15,
                                              base.greenF() * 0.85 + tint.greenF() * 0.15,
                                              base.blueF() * 0.85 + tint.blueF() * 0.15));
    QFrame::paintEvent(Event);
}

// Whatever is not the accept button counts as tentative, a null pointer included.
void TInvitationPanel::SetInviteMenuFrom(QToolButton *From)
{
    m_menuFrom = From == AcceptEventBtn ? 1 : 0;
}

// Only takes note and passes the event on, so the button still reacts. The press comes before the
// menu opens, so m_menuFrom is right by the time InviteEditMI fires; key presses count too, for a
// menu opened from the keyboard.
bool TInvitationPanel::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Event->type() == QEvent::MouseButtonPress || Event->type() == QEvent::KeyPress)
        m_menuFrom = Watched == AcceptEventBtn ? 1 : 0;
    return QFrame::eventFilter(Watched, Event);
}

// Without a handler in OnClick the click is dropped.
void TInvitationPanel::clicked(const QString &Control)
{
    if (OnClick)
        OnClick(Control);
}
