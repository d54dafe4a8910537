#pragma once

// The preview pane of the mail window: the header strip, the subject and the body of the message
// that has the list's focus. The display follows the focus once it has stayed 100 ms, never nests,
// and an unread message becomes read some seconds after it was shown while the main window is
// active. The owner tells the pane about focus changes and answers which message has the focus.
// UI thread only.

#include "items/core/attachments.h"
#include "modules/mail/core/preview_logic.h"

#include <QWidget>

#include <functional>
#include <memory>

class QLineEdit;
class QSplitter;
class QVBoxLayout;
class QToolButton;
class TAttachmFilesFrame;
class TAttachmFrame2;
class TDB;
class TMessage;
class TMessageBodyView;
class TPreviewHeaderPanel;
class TQRVLPageControl;
class TQRVLTabSheet;

class TMessagePreviewPane : public QWidget
{
public:
    // Clock: the timers' clock; null for the real one.
    TMessagePreviewPane(TDB *DB, QWidget *Parent = nullptr, std::unique_ptr<TPreviewClock> Clock = {});
    ~TMessagePreviewPane() override;

    // The list's focus moved.
    void FocusChanged();
    // Shows the focused message; Force rebuilds it even when it is the one shown.
    void ShowFocusedMessage(bool Force);
    // Marks the message read when it is (Id 0: whatever is) the focused one and unread.
    void MarkShownMessageRead(qint64 Id);
    // A read state was switched by hand: the read timer does not undo it for 500 ms.
    void ReadStateToggled();
    // The pane was hidden: nothing is pending, the next display rebuilds.
    void Stop();

    qint64 ShownMessageId() const { return m_shownId; }
    TPreviewHeaderPanel *Header() const { return m_header; }
    // The sender's picture left of the header rows; hidden without a message.
    QWidget *SenderPicture() const { return m_picture; }
    // The subject line: editable with "EditSubject" on and the body local; Enter commits, Esc restores.
    QLineEdit *Subject() const { return m_subject; }
    TMessageBodyView *Body() const { return m_body; }
    // The strip of the shown message's attachments under the body.
    TAttachmFrame2 *Attachments() const { return m_strip; }
    // With the mail module's full attachment mode: the list on its own tab beside the body's tab,
    // both tabs shown only while the message has attachments.
    TAttachmFilesFrame *AttachmentList() const { return m_files; }
    TQRVLPageControl *Pages() const { return m_pages; }
    TQRVLTabSheet *TextPage() const { return m_textPage; }
    TQRVLTabSheet *AttachmentPage() const { return m_attachmentPage; }
    // The companions of the body: banners stand over it in Order (the invitation panel 0, the
    // translation bar 1, the follow-up banner 2), each shown or hidden by its owner.
    void AddBanner(QWidget *Banner, int Order);
    // The quick reply under the body's pages, behind a splitter the user drags ("QuickReplySpl").
    void SetQuickReplyPanel(QWidget *Panel);
    QSplitter *QuickReplySplitter() const { return m_quickReplySplitter; }

    std::function<TMessage *()> FocusedMessage;
    // The high type of the message's folder (4 Drafts, 5 Templates, 1 Outbox, 2 Sent ...).
    std::function<int(TMessage &Message)> FolderTypeOf;
    // Unset: the pane's own window is the active one (PreviewMainWindowActive).
    std::function<bool()> MainWindowActive;
    // After the message was marked read and stored: queue the server flag, recount, repaint.
    std::function<void(TMessage &Message)> OnMarkedRead;
    // An attachment was deleted from the strip: the message's size changed.
    std::function<void()> OnAttachmentDeleted;
    // The subject box was left with another text for the focused message: store it as the list's
    // in-place edit does.
    std::function<void(TMessage &Message, const QString &Subject)> OnSubjectEdited;
    // A message (or none) was put on show.
    std::function<void()> OnDisplayed;
    // The account a message written from a header button starts from; unset or 0: the default one.
    std::function<qint32()> CurrentAccountId;

    // The header's address buttons: the mark keeps the address among the contacts, the rest of
    // the button opens the main window's address menu with an entry to write to the address.
    void AddressButtonAddContact(const QString &Address);
    void AddressButtonPopup(QToolButton *Button, const QString &Address, bool FromRow, bool Outgoing);
    void AddressButtonNewMessage(const QString &Address);
    // Commits the subject box (leaving it, Enter): only for the focused message it shows, editable.
    void SubjectEdExit();
    // Re-applies the colours of the look (light or dark) to the pane's bars.
    void UpdateColors();

private:
    void display(bool Force);
    void setSenderPicture(const QString &EMail, const QString &Name);
    void showAttachmentTabs(bool FullList);

    TDB *m_db;
    TPreviewHeaderPanel *m_header = nullptr;
    QWidget *m_picture = nullptr;
    QLineEdit *m_subject = nullptr;
    TMessageBodyView *m_body = nullptr;
    TAttachmFrame2 *m_strip = nullptr;
    TAttachmFilesFrame *m_files = nullptr;
    TQRVLPageControl *m_pages = nullptr;
    TQRVLTabSheet *m_textPage = nullptr;
    TQRVLTabSheet *m_attachmentPage = nullptr;
    QVBoxLayout *m_bannerLayout = nullptr;
    QSplitter *m_quickReplySplitter = nullptr;
    std::unique_ptr<TPreviewClock> m_clock;
    std::unique_ptr<TPreviewTimers> m_timers;
    std::unique_ptr<TAttachmentList> m_attachments;
    qint64 m_shownId = 0;
    bool m_windowEverActive = false;
};
