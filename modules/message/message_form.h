#pragma once

// TMessageForm: one e-mail message in a top-level window of its own: a stored message (at most one
// window per message id: opening it again raises that window), a message file or an attached
// message. Above the body: a menu bar, the buttons bar, the header (sender picture, address rows,
// date, priority, subject and tags) and the companions' bars; the body is the mail view's safe
// body view with the attachment strip, or the attachment list on a tab of its own.
//
// The handlers are split by concern: message_form.cpp (controls, life cycle, loading, keys, wheel,
// follow-up banner), message_form_registry.cpp (the windows by message id and the entry points),
// message_form_body.cpp (the body shown after loading, zoom, copy, find, encodings),
// message_form_commands.cpp (menus, buttons and actions), message_header_panel.* (the header).
// The window frees itself when closed. UI thread only, except NotifyMessageWindowChanged.

#include "app/core/datetime.h"
#include "app/widgets/base_forms.h"

#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QSplitter;
class QToolButton;
class QIODevice;
class QLabel;
class QMenu;
class QMenuBar;
class QStatusBar;
class QToolBar;
class QVBoxLayout;
class TAttachmFilesFrame;
class TAttachmFrame2;
class TCategoryList;
class TDB;
class TFollowUpBanner;
class TInvitationPanel;
class TMailAccount;
class TMailFolder;
class TMailAccountList;
class TMessage;
class TMessageBodyView;
class TMessageHeaderPanel;
class TMessageList;
class TQRVLPageControl;
class TQRVLTabSheet;
class TQuickReplyPanel;
class TReminder;
class TToDoList;
class TTranslationBar;

class TMessageForm : public TAppWindowForm
{
    Q_OBJECT
public:
    explicit TMessageForm(TDB *DB, QWidget *Owner = nullptr);
    ~TMessageForm() override;

    // ---- life cycle and loading (message_form.cpp)
    // The shown message's account; for a message from a file or a stream the default account.
    qint32 AccountId();
    // That account, loaded on first use (null without one).
    TMailAccount *Account();
    // Reloads the window from its registry key (a stored message); a message gone from the
    // database closes the window. A window of a file or stream keeps its message.
    void LoadMessage();
    // The banner of the message's follow-up to-do, and the follow-up submenu's tick.
    void UpdateFollowUpBanner();
    void UpdateFollowUpMenuChecks(QMenu *Menu);
    void LanguageChanged() override;
    void UpdateColors() override;
    TDB *DB() const { return FDB; }
    TMessage *Message() const { return FMessage; }
    TMessageList &Messages() const { return *FMessages; }
    // The registry key: the shown message's id as text; empty for a message from a file or stream.
    const QString &RegistryKey() const { return FRegistryKey; }
    void SetRegistryKey(const QString &Key) { FRegistryKey = Key; }
    // 0 for a message from a file or a stream.
    qint32 FidAccount = 0;
    // The question before a window with an edited subject closes: Yes 1, No 0, Cancel -1; tests
    // answer it.
    std::function<int(const QString &Text)> AskSaveSubject;
    // Today's date for the follow-up ticks; unset: the wall clock's.
    std::function<TDateTime()> Today;

    // ---- the body (message_form_body.cpp)
    // Runs 100 ms after a load: the body view filled (a body not here yet is fetched and the
    // window reloads when it comes), then the banners.
    void ShowBodyTimerTimer();
    void ApplyZoom();
    void ZoomInMIClick();
    void ZoomOutMIClick();
    void ZoomResetMIClick();
    void CopyExecute();
    bool CopyUpdate();
    void SelectAllMIClick();
    void FindMIClick();
    void EncodingMIPopup(QMenu *Menu);
    void EncodingMIClick(const QString &Charset);
    // The text to find, asked with the last one proposed; false on Cancel. Unset: the program's
    // find question.
    std::function<bool(QString &Text)> AskFindText;

    // ---- commands (message_form_commands.cpp)
    void FileNewClick();
    void FilePrintMIClick();
    void PrintBtnClick();
    void SaveAsFileMIClick();
    void SaveAsTemplateMIClick();
    void FileSaveAttachmMIClick();
    void FileCloseMIClick();
    void DeleteMIClick();
    // Previous (Next false) or next message of the mail window's list, in this window.
    void ViewNextExecute(bool Next);
    bool ViewNextUpdate(bool Next);
    void SourceMIClick();
    void SaveExecute();
    bool SaveUpdate();
    void MarkStarExecute();
    void AddToContSenderMIClick();
    void AddToContAllMIClick();
    void ShowButtonsMIClick();
    void CategoryCBChange(int Index);
    // Sets every action's enabled, checked and visible state from the shown message.
    void UpdateActions();
    // The action of the window by object name ("New", "Delete", "MarkStar", "Save", "SaveAttachm",
    // "ViewPrev", "ViewNext", "Print", "Close", "Copy", "SelectAll", "Find", "ZoomIn", "ZoomOut",
    // "ZoomReset", ...); null when there is none.
    QAction *Action(const char *Name) const;

    // ---- the companions (message_form_companions.cpp): made with the window, run after each body
    // display in the order their texts depend on.
    void CompanionsDisplayed();

    // ---- answering, filing and converting (message_form_answer.cpp, message_form_filing.cpp)
    // Reply, reply to all, forward and forward as attachment by the sending action's name; the
    // quick reply's text and files and the selection's quote go along. A file's message is put into
    // the default account's Drafts first. The window closes once the composer took the message.
    void ReplyMIClick(QAction *Sender);
    // The address menu of a header address button, with its compose item pointed at this window.
    void AddressButtonDropDown(QToolButton *Button, int Flags);
    void ComposeToAddressButton();
    // The header's "..." button: the Options menu under it.
    void OtherHMIClick();
    // The Move to and Copy to menus: one submenu per account, its top folders, their children.
    void MoveToSMIPopup(QMenu *Menu);
    void AccountSubmenuPopup(QMenu *Menu, qint32 idAccount);
    void FolderSubmenuPopup(QMenu *Menu, qint64 idFolder);
    // Moves or copies the message into the item's folder (copy when the item lies under Copy to).
    void FolderItemClick(QAction *Item);
    void ConvertToAppointmentExecute();
    void ConvertToTaskExecute();
    void ConvertToNoteExecute();
    void RuleFromMessageMIClick();
    // The page's selection as HTML, kept between the script's answer and the command's second run
    // ("$$$empty$$$" when nothing was selected), and the action that waits for it.
    QString FSelectionHTML;
    QPointer<QAction> FPendingSender;

    // ---- invitations (message_form_invitation.cpp)
    void UpdateInvitationPanel();
    // A control of the invitation bar by name: "AcceptEventBtn", "TentEventBtn", "RejectEventBtn",
    // "InviteEditMI".
    void TentEventBtnClick(const QString &Control);
    TInvitationPanel *EventPnl = nullptr;

    // ---- translation (message_form_translate.cpp)
    // The service's answers: detected codes, or a translation, for a message id.
    void LangDetectingDone(qint64 idMessage, const QString &Codes);
    void TranslationDone(qint64 idMessage, const QString &Source, const QString &Target, const QString &Text);
    void TranslateBtnClick();
    void TranslateCBChange();
    void TranslateNeverBtnClick();
    void TranslateCloseBtnClick();
    void TranslateSettBtnClick();
    TTranslationBar *TranslatePan = nullptr;

    // ---- quick reply (message_form_quick_reply.cpp)
    void FillQuickReplySenders();
    void QRSendBtnClick();
    void ViewQuickReplyExecute();
    bool ViewQuickReplyUpdate();
    // What the panel holds goes to the kept drafts of its message.
    void StoreQuickReplyDraft();
    TQuickReplyPanel *QuickReplyPnl = nullptr;
    QSplitter *QuickReplySpl = nullptr;
    // The question before a quick reply that speaks of a file but has none; true sends. Tests
    // answer it. Unset: a message box.
    std::function<bool(const QString &Text)> AskMissingAttachment;

    // ---- follow-up flags and tags (message_form_follow_up.cpp, message_form_tags.cpp)
    // The follow-up submenu of the buttons bar.
    QMenu *FollowUpMenu();
    void FollowUpSMIPopup();
    // A follow-up command by its item's tag (minus its caption's text number).
    void FolTodayCMIClick(int Tag);
    // The follow-up dialog; true on OK. Tests answer it. Unset: the dialog.
    std::function<bool(QString &FlagText, TDateTime &Start, TDateTime &Due, TReminder &Reminder)> AskFollowUp;
    // The tag strip beside the subject, rebuilt from the message's tags.
    void BuildTagsPanel();
    // The message's tags changed: stored, the server's flags follow, the strip is rebuilt.
    void MessageTagsChanged();
    // Files were deleted from the message: its size follows and the window reloads.
    void AttachmentsDeleted();

    // ---- published controls (made by message_form.cpp)
    QMenuBar *MenuBar = nullptr;
    QMenu *FileMenu = nullptr;
    QMenu *EditMenu = nullptr;
    QMenu *ViewMenu = nullptr;
    QMenu *OptionsMenu = nullptr;
    // The buttons bar (filled by message_form_commands.cpp) and the line under it.
    QWidget *Panel1 = nullptr;
    QToolBar *ButtonsTB = nullptr;
    QComboBox *CategoryCB = nullptr;
    TMessageHeaderPanel *AllHeadersPan = nullptr;
    // The bars over the body, top to bottom in the order they are added (translation bar,
    // invitation bar, follow-up banner).
    QVBoxLayout *BannerLayout = nullptr;
    TFollowUpBanner *FollowPan = nullptr;
    TQRVLPageControl *PageControl1 = nullptr;
    TQRVLTabSheet *TextTS = nullptr;
    TQRVLTabSheet *AttachmTS = nullptr;
    TMessageBodyView *Body = nullptr;
    TAttachmFrame2 *AttachmFilesFrame1 = nullptr;
    TAttachmFilesFrame *AttachmFilesFrame2 = nullptr;
    QStatusBar *StatusBar1 = nullptr;
    QTimer ShowBodyTimer;

signals:
    // A load finished (tests wait for it); BodyShown after the body timer filled the body.
    void messageLoaded();
    void bodyShown();

protected:
    void showEvent(QShowEvent *Event) override;
    void closeEvent(QCloseEvent *Event) override;
    void keyPressEvent(QKeyEvent *Event) override;
    void wheelEvent(QWheelEvent *Event) override;
    void changeEvent(QEvent *Event) override;
    void moveEvent(QMoveEvent *Event) override;
    void resizeEvent(QResizeEvent *Event) override;

private:
    friend void ShowMessageWindowFromStream(TDB *DB, QIODevice &Stream);
    void createControls();
    void createBodyControls();
    void createCommands();
    void createCompanions();
    void createAnswerCommands();
    void createFilingCommands();
    void createInvitationControls();
    void createTranslationControls();
    void createQuickReplyControls();
    void createFollowUpControls();
    void createTagControls();
    void companionsLanguageChanged();
    // Each companion's part of the display after a body was shown.
    void translationBeforeDisplay();
    void translationDisplayed();
    void quickReplyDisplayed();
    void quickReplyLanguageChanged();
    void bodyLanguageChanged();
    void commandsLanguageChanged();

    TDB *FDB;
    QString FRegistryKey;
    std::unique_ptr<TMailAccountList> FAccountList;
    std::unique_ptr<TMailAccountList> FAccounts;
    std::unique_ptr<TMessageList> FMessages;
    TMessage *FMessage = nullptr;
    std::unique_ptr<TCategoryList> FCategories;
    std::unique_ptr<TToDoList> FFollowUps;
    bool FShownOnce = false;
    // Each file's own state, defined there.
    struct TWindowState;
    std::shared_ptr<TWindowState> m_window;
    struct TBodyState;
    std::shared_ptr<TBodyState> m_body;
    struct TCommandState;
    std::shared_ptr<TCommandState> m_commands;
    struct TAnswerState;
    std::shared_ptr<TAnswerState> m_answer;
    struct TFilingState;
    std::shared_ptr<TFilingState> m_filing;
    struct TInvitationState;
    std::shared_ptr<TInvitationState> m_invitation;
    struct TTranslationState;
    std::shared_ptr<TTranslationState> m_translation;
    struct TQuickReplyState;
    std::shared_ptr<TQuickReplyState> m_quickReply;
    struct TFollowUpState;
    std::shared_ptr<TFollowUpState> m_followUp;
    struct TTagState;
    std::shared_ptr<TTagState> m_tags;
};

// ---- the windows by message id and the entry points (message_form_registry.cpp)
// The registry lives while the database is open; its windows close before the database closes.
void InitMessageWindows(TDB *DB);
void CloseMessageWindows();
// Opens the window of a stored message, or raises (and restores) the one already open.
void ShowMessageWindow(TDB *DB, qint32 AccountId, qint64 MessageId);
// A raw message read from a stream (an attached message): a window of its own, never found by id.
void ShowMessageWindowFromStream(TDB *DB, QIODevice &Stream);
// An ".eml" file: only while the database has a mail account; a file above MaxSize bytes (the
// imports' limit; the program passes its own) or one that cannot be read is refused with a
// message; a broken one shows what parses. True when a window opened.
bool ShowMessageWindowFromFile(TDB *DB, const QString &FileName, qint64 MaxSize = 128LL * 1024 * 1024);
// The message an entry point shows for a refused file; tests answer it. Unset: a message box.
std::function<void(const QString &Text)> &MessageWindowNotice();
// The window of the message, if open, reloads. Any thread: the notice is queued to the UI thread,
// which alone touches the registry.
void NotifyMessageWindowChanged(qint64 MessageId);
// Every open window's attachment frames read their attachments again.
void NotifyMessageWindowsAttachmentsChanged();
// The open window of a stored message; null when none (tests, the registry's users).
TMessageForm *FindMessageWindow(qint64 MessageId);
// The window leaves the registry (its destructor).
void ForgetMessageWindow(TMessageForm *Window);

// ---- the message source window (message_source_form.cpp)
// Shows the text (a message's full source) in a modal window over Owner.
void ViewMessageSource(QWidget *Owner, const QString &Text);
// A message's raw source as the source window shows it: UTF-8 when the whole is, else each line
// that is not UTF-8 read as Latin-1.
QString MessageSourceText(const QByteArray &Source);
