#pragma once

// TQuickReplyPanel: the answer typed under a message's preview. A tag-text editor with its grey
// prompt, the strip of the files to send, and a row with the reply kind (reply, reply to all,
// forward), the sending identity and Send. The panel holds what the user typed for one message and
// keeps it in the program's drafts; the steps of a send that do not depend on its window live here,
// so the mail window's preview and the message window answer alike. UI thread only.

#include "modules/mail/core/quick_reply_logic.h"

#include <QWidget>

#include <functional>

class QComboBox;
class QMimeData;
class QPushButton;
class QSplitter;
class TAttachmFrame2;
class TDB;
class TMessageBodyView;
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
    // The panel answers the message now: what is kept for it comes back (0: none, emptied).
    void ShowDraftOf(qint64 idMessage);
    qint64 MessageId() const { return m_idMessage; }
    // What the panel holds goes to the kept drafts of its message, once changed here: another
    // window showing the same message keeps its own answer.
    void KeepDraft();
    // The message was answered: its drafts go, and every panel showing it is emptied.
    static void DraftSent(qint64 idMessage);
    // Send is enabled while there is something to send.
    void UpdateSendEnabled();

    // The sender box: the identities offered and the one chosen (0 for none); the item's text is
    // what a kept draft remembers.
    void SetSenders(const MailQuickReply::TSenderChoice &Choice);
    // The box filled from the accounts as stored now: the sender kept for the message, else the
    // address its To header names, picks the identity.
    void FillSenders(TDB *DB, const QString &ToHeader);
    qint32 SelectedIdentity() const;
    qint32 SelectedAccount() const;
    QString SelectedSenderText() const;
    // 0 reply, 1 reply to all, 2 forward.
    int ReplyIndex() const;

    // The editor's text style: the font and its colour.
    void SetEditorFont(const QFont &Font, const QColor &Color);
    // A plain body is answered in its view's letters, any other in the mail font, in a colour
    // that shows on the theme; live spelling as the options say.
    void ApplyEditorLook(bool PlainBody, const QFont &PlainFont, const QColor &WindowText, bool DarkTheme);
    // Below this height the panel is of no use: one line of text and the send row.
    int MinHeight() const;

    // ---- sending, the parts every host does alike
    // Something to send, and no forgotten file, or Ask (the question's text) said to go on
    // (Resuming: asked already).
    bool ReadyToSend(bool Resuming, const std::function<bool(const QString &Text)> &Ask) const;
    // The warning box asking it over Parent; Yes goes on.
    static bool AskMissingAttachmentBox(QWidget *Parent, const QString &Text);
    // The composer's mode for the reply box.
    int ComposerMode() const;
    // The quote of the body's selection, as a reply takes it. False while the page answers: the
    // answer is kept in SelectionHTML and SendAgain runs, only while Context lives and the panel
    // still answers the same message.
    bool SelectionQuote(TMessageBodyView &Body, QString &SelectionHTML, QObject *Context,
                        std::function<void()> SendAgain, QString &Quote);
    // A send after the host's own checks: the forgotten-file question (Ask), the quote of the
    // body's selection, the hand-over. True when the composer took the answer. While the page
    // answers for its selection it is false, and Again (the host's send) runs once the answer
    // is here; the question is not asked twice.
    bool Send(TDB *DB, QObject *Owner, TMessageBodyView &Body, QString &SelectionHTML,
              const std::function<bool(const QString &Text)> &Ask,
              const std::function<void(const QString &)> &Info, std::function<void()> Again);
    // Hands the answer with Quote to the composer over Owner. True when the composer took it: it
    // refuses an account that cannot send, and a program without a composer has none (Info tells).
    // Only then are the drafts dropped and the panel emptied; otherwise all stays for another try.
    bool HandOver(TDB *DB, QObject *Owner, const QString &Quote,
                  const std::function<void(const QString &)> &Info);

    // ---- its splitter (the panel is the second part)
    static void SetSplitterHeight(QSplitter *Splitter, int Height);
    // After a drag: cut to Most, closed below the least useful height; the height it took.
    int SplitterMoved(QSplitter *Splitter, int Most);

    // Send was pressed.
    std::function<void()> OnSend;
    // Ctrl+Enter in one of the panel's controls; unset: the key goes on to the control.
    std::function<void()> OnCtrlEnter;
    // The editor lost the focus (never while the panel goes).
    std::function<void()> OnEditorExit;
    // A drag entering the editor: false refuses it.
    std::function<bool(const QMimeData *Data, QObject *Source)> AcceptsDrag;
    // No answer to a message is the message itself dragged from a list, nor a file dragged out
    // of its own strip.
    static bool DragIsAnswer(const QMimeData *Data, QObject *Source, const QWidget *OwnStrip,
                             qint64 idMessage);

    TTagEditFrame *QREditEd = nullptr;
    TAttachmFrame2 *QRAttachmFrame = nullptr;
    QWidget *QRSendPnl = nullptr;
    QPushButton *QRSendBtn = nullptr;
    QComboBox *QRSenderCB = nullptr;
    QComboBox *QRReplyCB = nullptr;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    MailQuickReply::TDraft heldDraft() const;
    qint64 m_idMessage = 0;
    // The page's selection came for a send already asked about.
    bool m_resuming = false;
    // What the panel held when it was filled or kept last.
    MailQuickReply::TDraft m_shown;
};
