#pragma once

// The invitation panel over a message body: a line of text about the meeting the message carries
// and up to three buttons. For an invitation they accept, accept tentatively or decline (accept
// and tentative drop down a menu whose item opens the invitation in the calendar's editor); for
// a received reply or cancellation the third one applies it. The owner sets what shows and
// answers the clicks, which name the control clicked. UI thread only.

#include <QFrame>

#include <functional>

class QLabel;
class QMenu;
class QAction;
class QToolButton;

class TInvitationPanel : public QFrame
{
public:
    explicit TInvitationPanel(QWidget *Parent = nullptr);

    struct TView
    {
        QString Label;
        bool AnswerButtons = false;
        bool RejectButton = false;
        QString RejectCaption;
        // The answers can be written (the calendar functions are there).
        bool AnswersEnabled = true;
        bool RejectEnabled = true;
        // The invitation can be opened in the calendar's editor.
        bool EditEnabled = true;
    };
    void SetView(const TView &View);
    // The captions in the current user-interface language (the reject button's is the owner's).
    void LanguageChanged();
    // Which button the drop-down was opened from: 1 accept, 0 tentative.
    int InviteMenuFrom() const { return m_menuFrom; }
    // The drop-down belongs to that button from now on (a press on a button does the same).
    void SetInviteMenuFrom(QToolButton *From);

    // A control was clicked: "AcceptEventBtn", "TentEventBtn", "RejectEventBtn" or "InviteEditMI".
    std::function<void(const QString &Control)> OnClick;

    QLabel *EventLab = nullptr;
    QToolButton *AcceptEventBtn = nullptr;
    QToolButton *TentEventBtn = nullptr;
    QToolButton *RejectEventBtn = nullptr;
    QMenu *InviteBtnPM = nullptr;
    QAction *InviteEditMI = nullptr;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;
    void paintEvent(QPaintEvent *Event) override;

private:
    void clicked(const QString &Control);
    int m_menuFrom = 1;
};
