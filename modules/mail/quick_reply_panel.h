#pragma once

// TQuickReplyPanel: the answer typed under a message's preview. A tag-text editor with its grey
// prompt, the strip of the files to send, and a row with the reply kind (reply, reply to all,
// forward), the sending identity and Send. The panel holds what the user typed; its host decides
// what is sent and to whom (the mail window now, the message window later). UI thread only.

#include "modules/mail/core/quick_reply_logic.h"

#include <QWidget>

#include <functional>

class QComboBox;
class QMimeData;
class QPushButton;
class TAttachmFrame2;
class TDB;
class TTagEditFrame;

class TQuickReplyPanel : public QWidget
{
public:
    explicit TQuickReplyPanel(QWidget *Parent = nullptr);
    ~TQuickReplyPanel() override;

    // The strip keeps the files' paths: nothing is stored until the composer takes them.
    void Prepare(TDB *DB);
    void LanguageChanged();

    // What the panel holds: the answer as tag text, the files as comma text.
    QString TagText() const;
    QString FilesText() const;
    int FileCount() const;
    // The editor and the strip hold Draft's text and files, Send follows them.
    void LoadDraft(const QString &TagText, const QString &Files);
    void Clear();
    // Send is enabled while there is something to send.
    void UpdateSendEnabled();

    // The sender box: the identities offered and the one chosen (0 for none); the item's text is
    // what a kept draft remembers.
    void SetSenders(const MailQuickReply::TSenderChoice &Choice);
    qint32 SelectedIdentity() const;
    qint32 SelectedAccount() const;
    QString SelectedSenderText() const;
    // 0 reply, 1 reply to all, 2 forward.
    int ReplyIndex() const;

    // The editor's text style: the font and its colour.
    void SetEditorFont(const QFont &Font, const QColor &Color);
    // Below this height the panel is of no use: one line of text and the send row.
    int MinHeight() const;

    // Send was pressed.
    std::function<void()> OnSend;
    // A drag entering the editor: false refuses it.
    std::function<bool(const QMimeData *Data, QObject *Source)> AcceptsDrag;

    TTagEditFrame *QREditEd = nullptr;
    TAttachmFrame2 *QRAttachmFrame = nullptr;
    QWidget *QRSendPnl = nullptr;
    QPushButton *QRSendBtn = nullptr;
    QComboBox *QRSenderCB = nullptr;
    QComboBox *QRReplyCB = nullptr;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;
};
