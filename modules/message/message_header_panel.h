#pragma once

// The header of the message window: the sender's picture, the address rows (From, To, Cc, Bcc as
// buttons that wrap and, beyond two lines, scroll), the date at the right, the reply buttons, the
// priority row while the message has a priority other than normal, the subject line and the tags.
// UI thread only.

#include <QWidget>

#include <functional>

class QLineEdit;
class QToolButton;
class TMessage;
class TPreviewHeaderPanel;
class TPreviewTagChips;

class TMessageHeaderPanel : public QWidget
{
public:
    explicit TMessageHeaderPanel(QWidget *Parent = nullptr);
    ~TMessageHeaderPanel() override;

    // Fills every part for the message; Outgoing: it lies in its account's Outbox or Sent Items.
    void ShowMessage(TMessage &Message, bool Outgoing);
    // Nothing shown (a window without a message).
    void Clear();

    QLineEdit *SubjectEd = nullptr;
    TPreviewHeaderPanel *Header1Pan = nullptr;
    TPreviewTagChips *TagsPnl = nullptr;
};
