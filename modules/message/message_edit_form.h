#pragma once

// TMessageEditForm: the composer, a top-level window in which a new message, a reply or a forward
// is written (as HTML in HTMLEd or as plain text in TextEd) and stored as a draft or template or
// put into the Outbox for the account's send run. It is opened only through ShowMessageEditor,
// ShowNewMessageEditor and NewMessageWithItemAttachments; a quick reply with an identity, a rule
// forward (mode 5) and a hand-over with SendAtOnce are built and sent without the window showing.
//
// The handlers are split by concern: message_edit_form.cpp (controls, life cycle, texts),
// message_edit_entry.cpp (the entry points, parameters and the choice of account and messages),
// message_edit_setup.cpp (the first show: quoting, signatures, close query, keys),
// message_edit_fields.cpp (address suggestions and checks, collected addresses, From and
// subject), message_edit_store.cpp (building, storing and sending). The decisions without a
// display live in modules/message/core. The window frees itself when closed. UI thread only.

#include "app/core/colors.h"
#include "app/core/datetime.h"
#include "app/widgets/base_forms.h"
#include "modules/message/core/address_complete.h"

#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QMimeData;
class QTimer;
class QToolBar;
class QToolButton;
class QWidget;
class TAttachmFilesFrame;
class TAttachmFrame2;
class TAttachmentList;
class TContact;
class TContactGroup;
class TContactList;
class TDB;
class TMailAccount;
class TMailAccountList;
class TMessage;
class TMessageList;
class TPGPKeyList;
class TPGPKeyring;
class TRVEditor;
class TTagsFrame;
class TWebBrowser;

// How the composer was opened (stored as one byte by callers that hand it over).
enum MessageEditMode : quint8 {
    memNew = 0, // a new message, or a stored draft, Outbox message or template
    memReply = 1,
    memReplyAll = 2,
    memForward = 3,         // inline
    memForwardAsAttach = 4, // the source (or the listed messages) as ".eml" attachments
    memForwardByRule = 5,   // silent: built and sent without the window
};

class TMessageEditForm : public TAppWindowForm
{
    Q_OBJECT
public:
    // DB: the open database, which outlives the window.
    TMessageEditForm(TDB *DB, QWidget *Owner);
    ~TMessageEditForm() override;

    void LanguageChanged() override;
    void AddTag(const QString &tagName) override;

    // ---- state (named as every handler of the window uses it)
    TDB *FDB = nullptr;
    qint32 FidAccount = 0;
    qint32 FidIdentity = 0;           // 0: the account's default identity
    TMailAccount *FAccount = nullptr; // owned by FAccounts
    std::unique_ptr<TMailAccountList> FAccounts;
    MessageEditMode FEditMode = memNew;
    // Item 0: the message being written; item 1: the source of a reply or forward.
    std::unique_ptr<TMessageList> FMessages;
    bool FPlainText = false;
    bool FModified = false;
    bool FSavedOnce = false;
    bool FUpdatingFontBoxes = false;
    bool FIsTemplate = false;
    QString FInReplyTo, FReferences;
    QString FQuoteHeader;
    QString FBody;
    bool FBodyIsHTML = false;
    QString FAttachMessages; // comma list of message ids to attach as ".eml" files
    QString FQuickText, FQuickFiles, FCustomQuote;
    qint32 FQuickIdentity = 0;
    bool FSendAtOnce = false;
    TDateTime FSendAt = 0; // 0: send now
    bool FSending = false;
    qint64 FAutoSavedId = 0; // -1 after an explicit save
    // Address completion and collected addresses (message_edit_fields.cpp).
    QStringList FContactAddresses;
    using TAddressEntry = ComposerAddresses::TAddressEntry; // "Name <address>" and its contact
    std::vector<TAddressEntry> FAddressIndex;               // ComposerAddresses::SortIndex order
    std::unique_ptr<TContactList> FContactGroups;           // all contact groups
    ComposerAddresses::TAddressSuggester FSuggester;        // over the two lists above
    std::unique_ptr<TContactList> FContacts;
    int FSubjectIndex = -1;
    bool FNoCapitalize = false;
    // Read receipt requested: the Disposition-Notification-To address (empty: none).
    QString FReadReceiptTo;
    // The PGP menu's two checks; sending with either runs the OpenPGP writer.
    bool FEncrypt = false;
    bool FSign = false;
    // The message of the window's first show has been set up (FormShow runs once).
    bool FShownOnce = false;

    // ---- controls (public for the hosts and tests)
    QToolBar *StdBB = nullptr; // standard toolbar
    QWidget *TopPan = nullptr; // the header area: From, To, Cc, Bcc, subject
    QWidget *FromPan = nullptr;
    QComboBox *FromCB = nullptr; // identities; item data: identity id, account id
    QWidget *ToPan = nullptr, *CcPan = nullptr, *BccPan = nullptr;
    TTagsFrame *ToTF = nullptr, *CcTF = nullptr, *BccTF = nullptr;
    QToolButton *ToBtn = nullptr, *CcBtn = nullptr, *BccBtn = nullptr; // contact picker
    QComboBox *SubjectCB = nullptr;  // editable; its line edit holds the subject
    QComboBox *PriorityCB = nullptr; // index = message priority (0 highest .. 4 lowest)
    QToolButton *SendBtn = nullptr;
    TAttachmFrame2 *AttachmFrame = nullptr;           // the strip above the body
    TAttachmFilesFrame *AttachmFilesFrame1 = nullptr; // the attachment list tab
    QWidget *BodyPan = nullptr;                       // holds TextEd and HTMLEd
    TRVEditor *TextEd = nullptr;                      // plain-text body
    TWebBrowser *HTMLEd = nullptr;                    // HTML body in edit mode; made by GetHTMLEditor
    QTimer *AutoSaveTimer = nullptr;
    // Commands of the window's menus and toolbar.
    QAction *Send = nullptr, *SendLater = nullptr, *FileSaveMI = nullptr, *FileSaveTemplateMI = nullptr,
            *FileCloseMI = nullptr, *ReadReceiptMI = nullptr, *EncryptMI = nullptr, *SignMI = nullptr,
            *SelectRecipientsMI = nullptr;

    // ---- seams: tests answer these; the window's own defaults show the real dialogs.
    // A message box of this window (see ComposerMessageBox below).
    int MessageBox(const QString &Text, const QString &Caption, unsigned Flags);
    // The send-later time: prompt, caption, the proposal in and the choice out; false on cancel.
    // Unset: the date and time box.
    std::function<bool(const QString &Prompt, const QString &Caption, TDateTime &Value)> AskSendTime;

    // ---- message_edit_form.cpp
    // The body editor of the current mode is modified.
    bool BodyModified() const;
    // Cc and Bcc rows shown or hidden; the From row with more than one identity.
    void ShowRows(bool Cc, bool Bcc);
    void UpdateCaption();
    // Files dragged over the window from outside: the body shows its two drop panels (into the
    // text, as attachments); dropped elsewhere on the window they become attachments (true: the
    // event was taken; anything else is left to the attachment frames).
    bool ComposerDropEvent(QEvent *Event);

    // ---- message_edit_entry.cpp (entry points below the class)
    void LoadEditorMessages(qint64 idMessage, qint64 idSource);
    // Applies a mailto tail to the fields (To before "?", then cc, bcc, subject, body and, when
    // AllowAttachMessages, attachmessages).
    void ApplyMailto(const QString &Tail, bool AllowAttachMessages);
    TMessage *Message() const;       // message 0
    TMessage *SourceMessage() const; // message 1 of a reply or forward, else null
    TAttachmentList &Attachments();  // message 0's attachments as the strip holds them

    // ---- message_edit_setup.cpp
    // The first show's set-up (runs once); sends at its end for a silent window.
    void FormShow();
    bool IdentityHasSignature() const;
    // The signature block of the current identity for the given mode (empty when it has none);
    // in HTML the identity's signature pictures join message 0's attachments.
    QString BuildSignatureBlock(bool PlainText);
    void SignatureToPlaceholder(std::function<void()> Done = {});
    void PlaceholderToSignature(std::function<void()> Done = {});
    // The close query: true when the window may close.
    bool CloseQuery();
    // The window's keys and its controls' events, handed here first by the form's overrides
    // (true: taken, the base handling does not run).
    bool SetupKeyPress(QKeyEvent *Event);
    bool SetupEventFilter(QObject *Watched, QEvent *Event);
    // The first show's body stands in the editor (before, a signature swap has nothing to move).
    bool FBodyReady = false;
    // The first show has finished, the HTML body loaded (tests wait for this).
    bool FSetupDone = false;
    // A Yes of the close query stored the message: the next close asks nothing.
    bool FClosingAfterStore = false;

    // ---- message_edit_fields.cpp
    void EdGetStrings(TTagsFrame *Sender, const QString &Text, QStringList &List);
    void RecipBtnClick();
    bool CheckAddresses(const QString &Text, bool ShowError);
    void BuildAddressLists();
    void CollectAddresses();
    void FromCBChange();
    void SubjectCBChange();
    void SubjectCBDropDown();
    void SubjectCBClick(int Index);
    QString Subject() const;
    void SetSubject(const QString &Value);
    // The subject box's key press: true when it typed the (capitalised) letter itself.
    bool SubjectCBKeyPress(QKeyEvent *Event);
    // The member ids of the sending account's collected-addresses group.
    QSet<qint64> CollectedMembers() const;
    // The picker buttons shown only with a picker; the subject box's keys (with the lists, once).
    void PrepareFieldControls();
    // The collected-addresses group of FidAccount in FContactGroups, made and stored when missing.
    TContactGroup *CollectedGroupForAccount();
    // The contact in FContacts to list for a sent address (a new one when none has it); null when
    // an ordinary contact shows the address.
    TContact *CollectedContactFor(const QString &Name, const QString &Address);

    // ---- message_edit_store.cpp
    // Stores message 0; the HTML body is read from the editor asynchronously, so the result comes
    // to Done (true: stored). Done may run after this call returns, never after the window is gone.
    void StoreMessage(bool Send, bool CheckCharset, bool AsTemplate, bool AutoSave,
                      std::function<void(bool Stored)> Done = {});
    // Send (SendLater: the send-later command).
    void SendClick(bool SendLater = false);
    void FileSaveMIClick();
    void FileSaveTemplateMIClick();
    void AutoSaveTimerTimer();
    // Pictures of the HTML body become "cid:" attachments; Done gets the number kept.
    void StoreInlineImages(std::function<void(int Kept)> Done);
    int CountRecipientKeys(const QString &Addresses, QString &Missing);
    // The stored keys and the keyring made of them for a signed or encrypted send, and the keys
    // CountRecipientKeys and the signing check chose (shared_ptr: the key types stay undeclared).
    std::shared_ptr<TPGPKeyring> FPGPKeyring;
    std::shared_ptr<TPGPKeyList> FPGPKeys;
    QStringList FPGPRecipientKeyIDs;
    QString FPGPSignerKeyID;
    // Opens the PGP key window (a missing key's OK); tests replace it. Unset: the key manager.
    std::function<void()> ShowKeyManager;

    // ---- message_edit_html.cpp: the HTML body's editor, its keys, changes and mouse
    // The HTML editor, made on first use; null in plain-text mode.
    TWebBrowser *GetHTMLEditor();
    bool HTMLEditorFocused() const;
    // The plain-text body as one text (lines joined by CR LF), and a new one with its links made.
    QString GetPlainBody() const;
    void SetPlainBody(const QString &Text);
    // The natural size of a picture of the body ("cid:" of an attachment or a file); empty when
    // it cannot be read.
    QSize MeasureImage(const QString &Source);
    void HTMLEdChange();
    void HTMLEdDisplayChanged();
    // Focus entered or left the editor or the format bar: the bar's enabled state follows.
    void HTMLEdEnter();
    void HTMLEdKeyDown(int &Key, Qt::KeyboardModifiers Shift);
    void HTMLEdMouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, const QPoint &Point);
    void HTMLEdMouseMove(Qt::KeyboardModifiers Shift, const QPoint &Point);
    void HTMLEdMouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, const QPoint &Point);
    // Restored by the next display change after a Ctrl+click opened a link.
    int FPendingSelStart = -1, FPendingSelLength = -1;
    // Switches the page's composer editing on for the editor's current document (each document
    // the editor loads starts without it); FEditingSwitchedOn counts the times it answered.
    void HTMLEdSwitchEditingOn();
    int FEditingSwitchedOn = 0;
    // The hand over a link with Ctrl held, else the link's address and how to open it as a tip.
    void HTMLEdLinkPointer(Qt::KeyboardModifiers Shift);
    // The link under the mouse as the page last told it, and the modifiers of the last key or
    // mouse move over the editor.
    QString FHoveredLink;
    Qt::KeyboardModifiers FLinkModifiers;

    // ---- message_edit_format.cpp: formatting commands, colours and the format bar
    // Builds the format bar and the formatting actions (after CreateEditActions, whose actions
    // the bar shows); called once by the constructor.
    void CreateFormatBar();
    QToolBar *FormatTB = nullptr;
    QComboBox *FontsCB = nullptr, *FontSizeCB = nullptr;
    TColor FFontColor = clWindowText;
    TColor FHighlightColor = clNone;
    void FontsCBChange();
    void FontSizeCBChange();
    void FontSizeStep(bool Up);
    // Lays the bar out for its width (folding items into its menus) and the user's choices.
    void ArrangeFormatBar();
    void FormatBarItemToggled(QAction *Item, bool Checked);
    // The enabled and checked states of the formatting actions and the bar's items.
    void UpdateFormatStates();
    void SetFormatBarEnabled(bool Enabled);
    // The main parts of the two colour buttons apply the remembered colour; their drop-downs offer
    // the colours (Highlight: the highlight colour, else the text colour) and remember the choice.
    void FontColorBtnClick();
    void BackColorBtnClick();
    void ColorMIPopup(QMenu *Menu, bool Highlight);
    void ColorChosen(bool Highlight, TColor Color);
    // The colour bars on the colour items' icons.
    void RefreshColorIcons();
    void BGPictureMIClick();
    void BGColorMIClick();
    // message_edit_format_bar.cpp: the bar's items, its fold-out menus and the button chooser.
    void BuildFormatBar();
    void FormatTBMouseDown(const QPoint &GlobalPos);
    // The bar's layout state (owned by the window through its Qt parent).
    class TComposerFormatBar *FFormatBar = nullptr;
    // The HTML size a size step set that the editor has not answered yet (0: none), so that
    // quick steps count from each other.
    int FPendingFontSize = 0;

    // ---- message_edit_paste.cpp: the Edit and Insert commands and drops on the body
    // Builds the edit, paste and insert actions; called once by the constructor, before
    // CreateFormatBar.
    void CreateEditActions();
    // The enabled states of the edit, paste and insert actions.
    void UpdateEditStates();
    void PasteAsQuote();
    void InsTableClick();
    void InsImageClick();
    void InsDateTimeClick(bool ShowDialog);
    void InsSymbolClick();
    void FindClick();
    // Inserts picture files into the HTML body, each read into a "cid:" part of the message at
    // once (files without a picture extension are skipped); pictures as wide as the editor get
    // width 96 %.
    void InsertPictureFiles(const QStringList &Files);
    // Drag of files over the body: the drop panels (the two hooks the attachment frames call too).
    void EditorDragEnter(const QMimeData *Data, const QPoint &ScreenPoint);
    void EditorDragOver(const QPoint &ScreenPoint);
    void EditorDragLeave(const QPoint &ScreenPoint);
    // 0: the pictures went into the text; -1: the caller attaches the files.
    int EditorDrop(const QMimeData *Data, const QPoint &ScreenPoint);
    // message_edit_drop.cpp: the two drop panels over the body and the watch on the body's widgets
    // that hands file drags to the hooks above; called once by CreateEditActions.
    void CreateDropPanels();

    // ---- message_edit_mode.cpp: the text/HTML switch and the plain editor's typing aids
    // Builds the RichText and PlainText actions (first in the Format menu); called once by the
    // constructor, before CreateFormatBar.
    void CreateModeActions();
    void TextModeClick(bool ToPlainText);
    // TextEd's key handling (true: the key was taken) and link clicks.
    bool TextEdKeyDown(QKeyEvent *Event);
    bool TextEdKeyPress(QKeyEvent *Event);
    void TextEdKeyUp(QKeyEvent *Event);
    void TextEdJump(const QString &Link);
    bool FJustDeleted = false;
    QAction *RichText = nullptr, *PlainText = nullptr;
    // A switch is under way (the HTML side answers asynchronously); tests wait for it to clear.
    // FModeSwitchStarted (ms since the epoch): a switch whose answer the editor dropped, because
    // its document was replaced meanwhile, does not hold the next one back for ever.
    bool FModeSwitching = false;
    qint64 FModeSwitchStarted = 0;
    // The mode asked for while a switch ran (-1: none, else 1 plain, 0 HTML), made once it ends.
    int FModeQueued = -1;

    // ---- message_edit_spell.cpp: live spelling of both editors, the spelling dialog (F7), the
    // suggestion pop-up and the dictionaries submenu. Called once by the constructor (after
    // CreateFormatBar); it fills the Tools menu's first entries.
    void CreateSpellActions();
    QAction *CheckSpelling = nullptr; // F7
    // The spelling dialog over the body of the current mode; nothing found: a message box says so.
    void CheckSpellingExecute();
    // Live spelling of the HTML editor (attached on first use) and of TextEd (owned by the window).
    class TREHunSpell *FSpeller = nullptr;
    class TREHunSpell *FTextSpeller = nullptr;
    // One-shot: live spelling of the HTML editor resumes one second after the last change or resize.
    QTimer *Timer1 = nullptr;
    void Timer1Timer();
    // Starts Timer1 again (every change of the HTML body does; a resize also pauses live spelling).
    void RestartSpellTimer();
    // TextEd's live verdict on one word (true: misspelt).
    bool TextEdSpellingCheck(const QString &Word);
    // The suggestion pop-up over a misspelt word of the HTML editor at a screen point. Done gets,
    // once the menu closed and the chosen entry has run, 0 (nothing), 1 (the word is accepted now)
    // or 2 with the replacement; it is not called when the window went meanwhile.
    void ShowSpellMenu(const QPoint &At, const QString &Word,
                       std::function<void(int Result, const QString &Word)> Done);
    // The word under the pop-up; a chosen entry leaves its caption (a suggestion, add or ignore).
    QString FMisspelling;
    // The context menu of both editors: the suggestions on top while it is open, add and ignore
    // (shown over a misspelt word), the edit commands and the dictionaries submenu.
    QMenu *EditPM = nullptr;
    QAction *AddToDictMI = nullptr, *IgnoreWordMI = nullptr;
    QMenu *SpellCheckSMI = nullptr;
    QAction *AllActiveDictMI = nullptr, *SpellSettMI = nullptr;
    void EditPMPopup();
    void SpellItemClick(QAction *Item);
    void SpellCheckSMIPopup();
    void DictMIClick(QAction *Item);
    void AllActiveDictMIClick();
    void SpellSettMIClick();
    // The dictionaries or the user's words changed (in this window or another).
    void WMSpellDictChanged();
    // Live spelling on again after the dictionaries or the settings changed (with the setting on).
    void RestartLiveSpelling();
    // The dictionary entries SpellCheckSMIPopup made, in list order.
    QList<QAction *> DictionaryItems() const;
    // The suggestion entries at the top of EditPM while it is open.
    QList<QAction *> FSuggestionItems;
    // The pending answer of an open suggestion pop-up.
    std::function<void(int Result, const QString &Word)> FSpellMenuDone;
    QString FSpellMenuWord;
    // The HTML editor whose change, context menu and spelling hooks are in place.
    QPointer<TWebBrowser> FSpellHookedEd;
    void SpellHookHTMLEditor();
    void SpellMenuClosed();

    // ---- message_edit_options.cpp: the Tools menu's priority, encoding and read receipt, the PGP
    // menu (encrypt, sign, key manager, the sender's key as an attachment) and the priority box's
    // painting. Called once by the constructor, after CreateSpellActions.
    void CreateOptionActions();
    QMenu *PriorityMI = nullptr, *EncodingMI = nullptr;
    QAction *KeyManMI = nullptr, *AttachKey = nullptr;
    // Entries of PriorityMI: position = message priority (0 highest .. 4 lowest).
    void PriorityMIPopup();
    void PriorityMIClick(int Priority);
    void PriorityCBChange();
    void EncodingMIPopup();
    void EncodingMIClick(const QString &Charset);
    void RequestReceiptMIClick(bool Checked);
    // The items have toggled themselves already; checking one may turn the body into plain text.
    void EncryptMIClick();
    void SignMIClick();
    void KeyManMIClick();
    // Reloads the stored keys; AttachKey is enabled when the sender has a key to give.
    void AttachKeyUpdate();
    void AttachKeyMIClick();

    // ---- message_edit_commands.cpp: the File and View commands (print, Cc and Bcc, standard
    // toolbar, zoom and Ctrl+Shift+0), the tag buttons of message 0. Called once by the
    // constructor, after CreateOptionActions.
    void CreateWindowCommands();
    void FileNewMIClick();
    // Prints the message as written, the header lines first. Done (tests) gets the pages as the
    // engine laid them out (PDF) once they reached the printer; empty when nothing was printed
    // (also when the print dialog was cancelled).
    void FilePrintMIClick(std::function<void(const QByteArray &Pdf)> Done = {});
    // The printer before printing: tests direct it to a file; true skips the print dialog.
    // Unset: the print dialog.
    static std::function<bool(class QPrinter &Printer)> &ComposerPrinterSetup();
    void ShowCcMIClick();
    void ShowBccMIClick();
    // The Cc and Bcc offers beside To show only while their rows are hidden.
    void ShowCcUpdate();
    void ShowBccUpdate();
    void ShowStdBtnMIClick();
    // The body's zoom: the plain editor's text a point up or down (FZoomPoints: the points it is
    // off its own size), the HTML editor's scale a step up or down.
    void ZoomBodyIn();
    void ZoomBodyOut();
    void ZoomBodyReset();
    int FZoomPoints = 0;
    // The tag buttons of message 0 below the subject (hidden while it has none).
    void UpdateTagsPanel();
    void TagsChanged();
    void SelectTagsACExecute();
    QWidget *TagsPnl = nullptr;
    QAction *SelectTagsAC = nullptr;
    QAction *FilePrintMI = nullptr, *ZoomInMI = nullptr, *ZoomOutMI = nullptr, *ZoomResetMI = nullptr;

    // ---- message_edit_canned.cpp: the canned-responses menus (Insert menu and toolbar),
    // inserting and saving responses, the emoji palette of the format bar and colour emoji in the
    // subject box. Called once by the constructor, after CreateWindowCommands.
    void CreateCannedActions();
    // The Insert menu's submenu and the standard toolbar's button with its drop-down; both list
    // the responses (refilled on each opening) above SaveAsResponse and ManageCannedResponses.
    QMenu *CannedRespSMI = nullptr;
    QToolButton *CannedRespTBI = nullptr;
    QAction *SaveAsResponse = nullptr, *ManageCannedResponses = nullptr;
    void CannedRespSMIPopup(QMenu *Menu);
    // Inserts the response stored under that template id (nothing when there is none).
    void InsertCannedResponse(qint32 idTemplate);
    void SaveAsResponseExecute();
    void ManageCannedResponsesExecute();
    // The format bar's emoji palette (built by BuildFormatBar): hidden without the colour emoji
    // font, enabled in the focused HTML editor once the emoji set is loaded.
    QAction *EmojiSMI = nullptr;
    // The installed font families the palette looks in; unset: the font database's.
    std::function<QStringList()> FontFamilies;
    void UpdateEmojiMenu();
    void EmojiTPCellClick(int Index);

signals:
    // The window has finished a store or send (tests and the program wait for these).
    void MessageStored(qint64 idMessage, bool Sent);

protected:
    void showEvent(QShowEvent *Event) override;
    void closeEvent(QCloseEvent *Event) override;
    void keyPressEvent(QKeyEvent *Event) override;
    void resizeEvent(QResizeEvent *Event) override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;
};

// Every message box of the composer and its entry points goes through this (flags and result as
// ShowWindowMessageBox); tests replace it. Unset: the real box.
std::function<int(QWidget *Owner, const QString &Text, const QString &Caption, unsigned Flags)> &
ComposerMessageBox();

// Program-wide (all composer windows): the font boxes follow the selection only once 50 ms have
// passed since this moment (QDateTime::currentMSecsSinceEpoch), so a font just chosen is not
// overwritten by the display change it causes.
extern qint64 FontEditQuietUntil;

// A control of the composer named by language texts (joined by ": "), named again when the
// language changes.
void SetComposerTexts(QWidget *Widget, const QVariantList &Texts);

// ---- entry points (message_edit_entry.cpp). DB is the open database; Owner the calling window.

// Opens the composer: idMessage a stored message to edit (0: new), idSource the message replied
// to or forwarded (0: none), Params a quick-reply block, "$$$template$$$" or a mailto tail.
// A mailto tail's "attachmessages" attaches stored mail, so it is read only when the caller is the
// mail view forwarding its own selection (AllowAttachMessages, mode 4, no source); a tail from a
// link or another program never names messages to send off.
void ShowMessageEditor(TDB *DB, QWidget *Owner, qint32 idAccount, qint64 idMessage, qint64 idSource,
                       MessageEditMode Mode, const QString &Params, bool AllowAttachMessages = false);
// One attachment handed to a new message: a name with a folder is read from that file when it
// carries no data; a bare name keeps its data.
struct TEditorAttachment
{
    QString FileName;
    QByteArray Data;
    // The "cid:" address an HTML body shows the picture by; empty for a plain attachment.
    QString ContentID;
};
void ShowNewMessageEditor(TDB *DB, QWidget *Owner, qint32 idAccount, const QString &Subject,
                          const QString &Body, const QList<TEditorAttachment> *Attachments,
                          const QString &Recipients, bool BodyIsHTML, bool SendAtOnce);
void NewMessageWithItemAttachments(TDB *DB, QWidget *Owner, qint32 idAccount, const QString &Subject,
                                   const QString &Body, qint64 idItem, const QString &Recipients);
// False (after telling the user) for an IMAP account without an Outbox folder.
bool CanSendFromAccount(TDB *DB, QWidget *Owner, qint32 idAccount);
