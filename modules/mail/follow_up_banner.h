#pragma once

// The strip over the preview's body that tells the state of the shown message's follow-up to-do:
// a button with the open or completed picture, which opens the follow-up menu, and the text.
// The owner fills and shows it; UI thread only.

#include <QWidget>

class QLabel;
class QMenu;
class QToolButton;
class TToDoList;

class TFollowUpBanner : public QWidget
{
public:
    explicit TFollowUpBanner(QWidget *Parent = nullptr);

    QToolButton *FollowBtn;
    QLabel *FollowLab;

    // The text and the picture of an open or a completed follow-up.
    void SetFollowUp(const QString &Text, bool Completed);
    // Shown for the first of the message's follow-up to-dos, hidden without one.
    void ShowFollowUps(TToDoList &FollowUps);
    bool Completed() const { return m_completed; }
    // The menu a click on the button opens.
    void SetMenu(QMenu *Menu);
    void LanguageChanged();

protected:
    void changeEvent(QEvent *Event) override;

private:
    void updateColors();
    bool m_completed = false;
};
