#pragma once

// TMailForm: the mail module window (module 5). The folder tree of every account with All Inboxes
// and the favourites on the left, the message list of the focused folder or account beside it and
// the preview pane below or beside the list, placed by the layout setting "View" (0..5). The main
// window drives it through the TSyncForm operations; workers reach it only through the mail
// events (folder changed, list reload, message changed), which it receives as the only window.
//
// The handlers are split by theme: mail_form.cpp (life cycle, contract, notices, keys),
// mail_form_folders.cpp (the folder tree), mail_form_list.cpp (loading and patching the list),
// mail_form_panes.cpp (pane placement, counters, status text). UI thread only.

#include "app/core/datetime.h"
#include "app/widgets/base_forms.h"
#include "modules/mail/core/mail_edit_logic.h"
#include "modules/mail/core/mail_view_logic.h"
#include "modules/mail/core/message_filters.h"

#include <QBasicTimer>
#include <QElapsedTimer>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QSet>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPainter;
class QPrinter;
class QMimeData;
class QSplitter;
class QToolBar;
class QTextBrowser;
class QToolButton;
class TCategory;
class TContact;
class TContactList;
class IVTEditLink;
class TDB;
class TMessagePreviewPane;
class TListTreeView;
class TMailAccount;
class TMailFolder;
class TMailFolderView;
class TMailPropertiesObject;
class TMessage;
class TMessageList;
class TMessageListModel;
class TMessageView;
class TQRVLItemInfoList;
class TReminder;
class TFilterForm;
class TTemplate;
class TTemplateList;
class TMySearchEdit;
class TTreeModel;
class TUndoStack;
class TWebBrowser;
struct TTreeNode;
class TCardTextCache;
struct TCardRow;
enum class TCardIcon;

// The folder tree takes the messages dragged out of the list; its own rows keep the tree's moves.
class TFolderTreeView;
namespace MailSpam {
enum class TSpecialMove;
}
namespace MailView {
class TThreadParentsRun;
class TMessageQuery;
} // namespace MailView

class TMailForm : public TSyncForm
{
    Q_OBJECT
public:
    TMailForm(TDB *DB, QWidget *Parent);
    ~TMailForm() override;

    // ---- module contract
    void UpdateData() override;
    void SaveData() override;
    void SelectRecord(qint64 ID, const QString &Params) override;
    QString GetSelection(bool ForEdit) override;
    QString GetDisplayed() override;
    void LanguageChanged() override;
    // The mail undo stack, shared by every mail window on the database; gone after it closes.
    TUndoStack *UndoStack() override;
    static void FreeMailUndoStack();

    // ---- accessors
    TMailAccount *CurrentAccount();
    TMailFolder *CurrentFolder();
    qint64 CurrentFolderId();
    int CurrentFolderType();
    TMessage *FocusedMessage();
    int FolderTypeOf(qint64 idFolder);
    bool AllInboxesFocused();
    // The folder's HighFolderType in the account (its folders loaded on demand); 0 without one.
    static int FolderHighTypeInAccount(TMailAccount *Account, qint64 idFolder);

    // ---- mail functions of other windows
    // The contact that holds the address: an existing one opens its editor (with OpenEditor) and
    // gives null; otherwise a new contact named Name with the address in its e-mail field, stored
    // and shown in the modal editor with OpenEditor (deleted again when that is cancelled), unstored
    // without. Null for an empty address.
    static TContact *EnsureContactForAddress(TContactList &Contacts, const QString &Name,
                                             const QString &Address, bool OpenEditor);
    // Keeps the address in the account's collected addresses: the contact holding it (named
    // Name when it had no name of its own) or a new one, a member of the account's group.
    static void AddToCollectedAddresses(TDB *DB, qint32 idAccount, const QString &Name,
                                        const QString &Address);

    // ---- keys
    // What a key pressed anywhere in the window does first; true when it was swallowed.
    bool FormKeyDown(QWidget *Focus, int Key, Qt::KeyboardModifiers Modifiers);
    // Asks for the text to find in the preview; tests answer it.
    std::function<bool(QString &Text)> AskFindText;

    // ---- folder tree
    void LoadFolders(bool ReloadList, qint64 idFocus);
    // The counter text and the shown name of a tree row.
    QString FolderStaticText(const TTreeNode *Node);
    QString FolderNodeText(const TTreeNode *Node);
    int FolderNodeIcon(const TTreeNode *Node);
    // The widest total of the counters, so that totals line up in one column.
    int MaxStaticText2Width() const { return m_maxTotalWidth; }
    MailView::TCounts SubtreeCounts(const TTreeNode *Node);
    bool FolderIsEmpty(qint64 idFolder);
    TTreeNode *FindFolderNode(qint64 idFolder, bool Favorite = false);
    TTreeNode *FindAccountNode(qint32 idAccount);
    // Renames the account or folder of the row, as the in-place editor reports it.
    void FoldersVTNewText(TTreeNode *Node, const QString &Text);
    // Moves the messages onto the folder of the row, as a drop from the list does; false when the
    // target refuses them.
    bool DropMessagesOnFolder(TTreeNode *Target, const QString &Ids);
    bool CanDropMessagesOn(TTreeNode *Target);
    void FavoritesMIClick();
    void FavTopMIClick();
    void FavBottomMIClick();
    void FavCompactMIClick();
    void ViewAllInboxesExecute();
    // Folders dragged inside the tree.
    bool CanDropFolder(TTreeNode *Target, MailView::TFolderDropPlace Place);
    bool DropFolder(TTreeNode *Target, MailView::TFolderDropPlace Place);
    // Ordering the focused folder among its siblings and sorting its subfolders.
    void SortSubfoldersMIClick();
    bool MoveFolderUpUpdate(bool *Visible = nullptr);
    bool MoveFolderDownUpdate(bool *Visible = nullptr);
    void MoveFolderUpExecute();
    void MoveFolderDownExecute();
    // Where the tree's rows are painted: heights and separator lines of a row.
    MailView::TFolderRowShape FolderRowShape(const TTreeNode *Node);

    // ---- columns
    // The layout the list shows: the current folder's, All Inboxes' (2) or the account's.
    qint64 ColumnsParent();
    // Loads the place's columns into the view and the header.
    void LoadColumns();
    // The header's menu: a check item per column, and the places the layout can be copied to.
    QMenu *FieldsPM();
    void FieldsPMClick(int FieldIndex);
    void FieldsResetMIClick();
    // Stores the shown layout for the node (and every node below it with Recursive); with no
    // node for every row of the tree but the focused one, after asking.
    void ApplyColumnsClick(TTreeNode *Node, bool Recursive);
    // The Yes/No question before a layout goes to every folder; tests answer it.
    std::function<bool(const QString &Text)> AskYesNo;

    // ---- message list
    void LoadMessages(bool FromDatabase, const QString &SelectIds, bool ReloadColumns, bool Rethread);
    void QueueFolderRefresh(qint64 idFolder);
    void UpdateFolderTimerTimer();
    int MessageNodeCount() const;
    // What a list cell shows: its text, and the picture of a picture column (MailView::TGridIcon).
    QString MessageCellText(TMessage *Message, qint32 idField);
    int MessageCellIcon(TMessage *Message, qint32 idField);
    // ---- list interaction
    // Where a double click or Enter opens a message: drafts in the composer (templates as a new
    // message), a draft in an Outbox being sent nowhere, everything else in the message window.
    enum class TOpenTarget { MessageWindow, Composer, NewFromTemplate, Refused };
    TOpenTarget OpenTargetOf(TMessage *Message);
    void MessagesVTDblClick(TMessage *Message);
    // True when the list must not see the key.
    bool MessagesVTKeyDown(int Key, Qt::KeyboardModifiers Modifiers);
    // A click on the focused row's read or flag cell toggles it.
    void MessagesVTClick(const QModelIndex &Cell);
    void ToggleMessageRead(TMessage *Message);
    void ReadStateChanged(TMessage *Message);
    void ToggleMessageFlag(TMessage *Message);
    // Sorts by the column; again reverses, with Ctrl adds it as a further sort field.
    void MessagesVTHeaderClick(int Column, Qt::KeyboardModifiers Modifiers);
    bool CanEditMessageCell(const QModelIndex &Cell);
    void ApplySubjectEdit(TMessage *Message, const QString &Subject);
    // Sections (mail_form_list_sections.cpp): the grouping in effect (-2 none), the Group by choice
    // and the two menus offering it, and a section row opened or closed.
    int ListGrouping() const;
    void GroupByClick(int GroupBy);
    QMenu *GroupByMenu();
    QMenu *QSortMenu();
    void MessagesVTExpanded(const QModelIndex &Index, bool Expanded);
    std::function<void(const QString &Text)> ShowInfoBox;
    // Replaces the server copy of a changed message.
    std::function<void(TMailAccount &Account, qint32 idFolder, qint64 idMessage)> QueueSubjectUpload;
    bool FillRunning() const { return m_fillRunning; }
    bool ReloadPending() const { return FReloadPending; }
    // ---- conversation threads (mail_form_list_threads.cpp)
    // The Threads command: off, newest replies first, oldest replies first, off again; a
    // conversation's first message always stands on top.
    QAction *ThreadsAction() const { return m_threadsAction; }
    void ThreadsBtnClick();
    void ThreadsUpdate();
    // Replies stand under their parents: a thread mode, in an Inbox, an ordinary folder or a list
    // of an account.
    bool ThreadsShown();
    // The ids of the messages whose conversation the user closed; kept while the program runs.
    static QSet<qint64> &CollapsedThreads();
    // ---- list menus, buttons, hints and drops (mail_form_list_menus.cpp, mail_form_list_drop.cpp)
    // The commands of the message menus that other windows bring; an empty one leaves its item
    // disabled.
    struct TListCommands
    {
        std::function<void()> Reply, ReplyAll, Forward, SaveAs, Tags, Category, FollowUp, ConvertTo,
            MarkAsSpam, Delete;
    };
    TListCommands ListCommands;
    // ---- reply and forward (mail_form_reply.cpp)
    // The actions Reply, ReplyToAll, Forward and ForwardAsAttachment are children of the window by
    // those names. Their states follow the focused row and the selection, and the list's commands
    // Reply, ReplyAll and Forward are there only while their action may run.
    void ReplyClick(QAction *Sender);
    void ForwardClick(QAction *Sender);
    void ForwardAsAttachmentExecute();
    void UpdateReplyCommands();
    // The ids of the messages a forward as attachment waits for; empty when none waits.
    const QString &AttachMessageIds() const { return FAttachMessageIds; }
    // The list's context menu and the window's Message menu, their items' states set as they open.
    QMenu *MessagesPM();
    QMenu *MessageMenu();
    void GrCollapseMIClick();
    void GrExpandMIClick();
    // The Group by button's caption (and the sort button's in the card layout).
    void UpdateGroupByCaption();
    // What a hint over the list says at a point of its viewport; empty for none.
    QString MessagesVTHintAt(const QPoint &Pos);
    // The files of a drag the list takes: only ".eml" files, none when anything else comes along.
    static QStringList DroppedEmlFiles(const QMimeData *Data);
    void MessagesVTDragDrop(const QStringList &Files);
    // The category chosen in place (null: none) is stored with the message.
    void ApplyCategoryEdit(qint64 idMessage, const TCategory *Category);
    // Card rows: which hover icon lies under a point of a row; the card drawing fills it.
    enum class TListHoverIcon { None, Read, Flag, FollowUp, Delete };
    std::function<TListHoverIcon(const QModelIndex &Row, const QPoint &Pos)> HoverIconAt;
    QToolButton *GroupByBtn = nullptr;
    QToolButton *QSortBtn = nullptr;
    // ---- card rows (mail_form_cards.cpp)
    // Cards in view mode 3, cells in the others: the header, the columns and the sort field follow.
    void ApplyListLayout();
    // What a message's card shows.
    TCardRow CardRowOf(TMessage *Message);
    // A hover icon of a card clicked: read state, flag, follow-up or delete of that message.
    void CardIconClick(TCardIcon Icon, TMessage *Message);
    // The View menu's preview-text switch: flips "ShowPreviewText" and measures the rows again.
    void ShowPreviewTextMIClick();
    // The start of each painted message's body text.
    TCardTextCache &CardTexts() const { return *m_cardTexts; }

    // ---- finding and filtering the list
    // The find text as a query over the chosen find field (an empty text matches everything).
    bool MessageMatchesFind(TMessage *Message, const QString &FindText);
    // The one test of whether a message row is shown; SkipField's own column filter lines are
    // ignored (0: none), so a column's drop-down can offer values its present choice hides.
    bool MessagePassesFilters(TMessage *Message, const QString &FindText, qint32 SkipField);
    // The column filter is on while it has a line list (empty or not) for the current folder.
    bool ColumnFilterOn() const;
    QStringList ColumnFilterLines() const;
    // Replaces the current folder's lines and stores them as its saved filter (list not rebuilt).
    void StoreColumnFilter(const QStringList &Lines);
    // The filter drop-down of a column, opened from the list header.
    void ShowColumnFilter(qint32 idField);

    // ---- quick filters, the column filter switch and hide-read (mail_form_filters.cpp)
    // The actions "Filter", "ShowQFBar" and "HideReadMsg" (View menu); the bar's buttons follow
    // the program-wide switches.
    QAction *FilterAction = nullptr;
    QAction *QFBarAction = nullptr;
    QAction *HideReadMsgAction = nullptr;
    QToolBar *QuickFilterTB = nullptr;
    QAction *QuickFilterButton(MailView::TQuickFilterKind Kind) const;
    void FilterExecute();
    void FilterUpdate();
    void QFBarExecute();
    void HideReadMsgMIClick();
    // Flips the switch and rebuilds the list; the pin only changes the check marks.
    void QuickFilterBtnClick(MailView::TQuickFilterKind Kind);
    // Captions shown while they fit, dropped from the right when they do not.
    void QuickFilterTBResize();
    void UpdateQuickFilterButtons();
    // ---- customized-view bar (mail_form_custom_view.cpp)
    QWidget *CustomizedPnl = nullptr;
    QLabel *CustomizedLbl = nullptr;
    QComboBox *ViewTemplatesCB = nullptr;
    QToolButton *CustHideBtn = nullptr;
    QToolButton *CustomizedPinBtn = nullptr;
    bool ViewIsCustomized() override;
    void UpdateCustomizedPnl() override;
    // The menu of a link of the bar's text, showing only that link's entry; popped up at the
    // pointer unless tests take it.
    QMenu *CustomizedPM(const QString &Link);
    void CustomizedLblLinkClick(const QString &Link);
    void CustomizedClearMIClick();
    void CustomizedClearFilterMIClick();
    void CustHideBtnClick();
    void CustomizedPinBtnClick();
    void ViewTemplatesCBChange(int Index);
    // The applied view template: its id, -1 for a customized view no template matches, 0 none.
    qint32 ViewTemplateId() const { return FViewTemplateId; }
    // The saved views' manager; tests answer it.
    std::function<void()> ManageViewTemplatesDialog;

    // ---- find box (mail_form_find.cpp)
    // The word test of the find query: the chosen find field's text (with "all" the first of its
    // fields) contains the upper-cased word; the body is read only for a field that needs it.
    bool MatchFindField(TMessage *Message, const QString &Word);
    // Every edit of the box: the words to mark, the list filtered again from memory, the hit count.
    void FindCBChange();
    // The box lost the focus: its text goes onto the find history, the drop-down follows.
    void FindCBExit();
    // A field item of the box's menu chosen (its menu position), and the check set as it opens.
    void FindPopupClick(int MenuPos);
    void FindFieldsPMPopup();
    QMenu *FindFieldsPM() const { return m_findFieldsMenu; }
    void RecentSMIPopup(QMenu *Menu);
    void RecentSearchClick(int Index);
    // The glyph inside the box: a click on it toggles KeepFind; true when the press was taken.
    bool FindCBMouseDown(const QPoint &Pos);
    void FindCBMouseMove(const QPoint &Pos, const QPoint &GlobalPos);
    void FindCBMouseLeave();
    QRect FindGlyphRect() const { return FFindGlyphRect; }
    // The hit count beside the box: green with hits, red with none, hidden without a find text.
    void UpdateFindLabel();
    // Marks the find words in the preview of the focused message (only where the message text
    // is searched); the plain-text view and the HTML view alike.
    void HighlightFindWords();
    const QStringList &FindWords() const { return FFindWords; }
    qint64 HighlightedId() const { return FHighlightedId; }
    QLabel *FindLbl = nullptr;
    // ---- top toolbar (mail_form_toolbar.cpp)
    // New message and a gap, then the customisable commands; the main window shows TopPan in its
    // own toolbar strip.
    QWidget *TopPan = nullptr;
    QToolBar *TopTB = nullptr;
    // The right-click menu of the toolbar for a point of it: Remove only over a movable item.
    QMenu *CustToolbarPMPopup(const QPoint &Pos);
    void RemoveToolbarItem(QAction *Item);
    void CustToolbarMIClick();
    // Sets the items' enabled states from the commands there are now.
    void UpdateToolbarStates();
    // The toolbar chooser; tests answer it. True on OK, with the toolbar laid out anew.
    std::function<bool(QToolBar *Toolbar, const QString &DefaultLayout, bool &HideText)> AskToolbarLayout;

    // ---- column filter drop-down (mail_form_column_filter.cpp)
    // The open drop-down; null when none is open.
    TFilterForm *FilterDropDown() const;
    // Takes over the drop-down's choice as it closes: the field's lines replaced and stored, the
    // header repainted and the list rebuilt.
    void FilterDropDownClose(TFilterForm *Form);
    // A click on a column's filter glyph opens its drop-down, except within 500 ms of that
    // field's drop-down closing (the click that closed it also reaches the header).
    void HeaderFilterClick(int Column);
    // The visible columns whose filter the keyboard opens (Alt+Down in the list).
    QMenu *ColumnFilterMenu();
    // Milliseconds of a steady clock; tests set their own.
    std::function<qint64()> FilterTicks;

    // ---- folder commands (mail_form_folder_commands.cpp)
    // The folder tree's menu, its items' states set as it opens; also the Message menu's Folder
    // submenu. Empty Deleted Items, Empty Spam and New folder are the window's actions.
    QMenu *FoldersPM();
    void FoldersPMPopup(QMenu &Menu);
    void EmpyDelItemsMIClick();
    void EmptySpamExecute();
    void FoldersRenameMIClick();
    void FoldersAddMIClick();
    // Whether New folder may run now; Visible tells whether it is offered at all.
    bool FoldersAddUpdate(bool *Visible = nullptr);
    void FoldersDelMIClick();
    QAction *EmptyDelItemsAction = nullptr;
    QAction *EmptySpamAction = nullptr;
    QAction *FoldersAddAction = nullptr;
    // Asks for one line of text (caption, prompt, the text in and out); tests answer it.
    std::function<bool(const QString &Caption, const QString &Prompt, QString &Text)> AskTextBox;
    // ---- Move to and Copy to (mail_form_move_copy.cpp)
    // Fills a Move to or Copy to submenu as it opens: recent targets, then one submenu per account.
    void MoveToSMIPopup(QMenu *Menu);
    void FillAccountFolderSubmenu(QMenu *Menu, TMailAccount *Account);
    void FillFolderSubmenu(QMenu *Menu, TMailFolder *Folder);
    // A folder item of those menus copies when it lies below a Copy to submenu.
    static bool IsCopyMenuItem(const QAction *Item);
    // The click of a folder item: the selected messages copied or moved into its folder.
    void CopyOrMoveToFolder(QAction *Item);
    void CopyOrMoveToFolder(TMailFolder *Target, bool Copy);

    // ---- read state, delete, clipboard, add sender (mail_form_edit.cpp)
    // The editing actions by object name: MarkAsRead, MarkAsUnread, MarkAllAsRead, Delete, Cut,
    // Copy, CopyLink, Paste, SelectAll, AddSenterToCont.
    QAction *EditAction(const char *Name) const;
    // Their enabled and shown states as they are now; run as the menus open.
    void UpdateEditActions();
    enum class TMarkAs { Read, Unread, AllRead };
    void MarkAsMIClick(TMarkAs Mark);
    // Stores the read state of the messages (a comma list of ids) and queues the server's "\Seen".
    void SetMessagesUnread(const QString &Ids, bool Unread);
    // Sender null: the program's own delete, which never asks whether to delete for good.
    void DeleteMIClick(QObject *Sender);
    void DeleteBtnClick();
    std::vector<MailEdit::TFolderGroup> GroupSelectedByFolder(const std::vector<qint64> &Ids);
    bool CopyMessagesToClipboard();
    void CutMIClick();
    void CopyMIClick();
    void CopyLinkMIClick();
    void PasteExecute();
    void SelectAllExecute();
    void AddSenderToContMIClick();
    // The double-press guard's clock (monotonic ms above 0) and the last accepted Delete, shared
    // by every mail window; tests set their own clock.
    std::function<qint64()> DeleteClock;
    static qint64 &LastDeleteTick();
    // The modifier keys held now (Shift deletes for good); tests answer it.
    std::function<Qt::KeyboardModifiers()> KeyboardModifiers;
    // ---- messages dragged out as files (mail_form_dragout.cpp)
    // Writes each message as an ".eml" file named after its subject into the program's temporary
    // folder; the files made, remembered for DeleteDraggedMessageFiles.
    QStringList GetDraggedMessageFiles(const std::vector<qint64> &Ids);
    void DeleteDraggedMessageFiles();

    // ---- save as and the preview's zoom reset (mail_form_save.cpp)
    // Save as file: one message through the program's save question (EML or PDF), several as EML
    // files or one PDF after asking which; nothing while the export is not there.
    void SaveAsFileMIClick();
    // Copies of the selected messages as new unread templates of their accounts (the Templates
    // folder made where missing); a headers-only IMAP message is left out.
    void SaveAsTemplateMIClick();
    // The Save as submenu of the message menus, owned by Owner.
    QMenu *SaveAsMenu(QMenu *Owner);
    // Which type several messages are saved as: PDF (0) or EML (1), Choice coming in as the type
    // saved last; tests answer it. Unset: a dialog asks.
    std::function<bool(int &Choice)> ChooseSaveType;
    // The preview back at 100 % (the main window's Ctrl+Shift+0).
    void ZoomResetMIClick();
    // While a fill with a find text runs, each tick shows "Searching" and 0 to 3 dots in the
    // status bar (mail_form_searching.cpp).
    QTimer SearchTimer;
    void SearchTimerTimer();

    // ---- spam, not spam, archive, rules from a message or a folder, folder properties
    // (mail_form_spam.cpp). The actions MarkAsSpam, MarkAsNotSpam, Archive, RuleFromMessage and
    // RuleFromFolder are children of the window by those names.
    void MarkAsSpamExecute();
    void MarkAsNotSpamExecute();
    void ArchiveExecute();
    void RuleFromMessageExecute();
    void RuleFromFolderExecute();
    // Sets the actions' states from the focused row and folder; binds the toolbar's spam item to
    // whichever of Mark as spam and Not spam is offered.
    void UpdateSpamCommands();
    bool SpamFilterAvailable();
    // The folder's (on an account row the account's) properties, the server's quota fetched first
    // for an IMAP account while online.
    void FolderPropMIClick();
    // Asks the current account's server for the quota of the current folder (of the account's root
    // on an account row) behind a waiting window; the answer opens the properties. False when the
    // account's thread cannot run.
    bool RequestQuotaForProperties();
    // The properties box; tests answer it.
    std::function<void(TMailPropertiesObject &Object)> ShowMailProperties;

    // ---- printing (mail_form_print.cpp)
    // Prints the messages of the ids, one job each (a body that is not local is skipped): the
    // printed form goes through the browser engine to PDF, its pages are painted onto the printer
    // with the print date in the footer; remote pictures only where the message may load them.
    // Returns at once; Done (tied to Context) gets the number of jobs printed. ShowDialog opens
    // the print dialog first, ShowProgress the progress window with its Cancel button.
    static void PrintMailDocument(TDB *DB, const std::vector<qint64> &Ids, bool ShowDialog, bool ShowProgress,
                                  QObject *Context = nullptr, std::function<void(int Printed)> Done = {});
    // The print preview of the message, shown once its pages are ready; Shown (tied to Parent)
    // gets the window, null when the message cannot be printed.
    static void PreviewMailDocument(TDB *DB, qint64 Id, QWidget *Parent,
                                    std::function<void(QWidget *Preview)> Shown = {});
    // Each job's printer before it prints; tests send it to a PDF file. Unset: the default printer.
    static std::function<void(QPrinter &Printer)> &MailPrinterSetup();
    // The Print command (every selected message, without dialog, with progress) and the preview of
    // the focused message; the actions "Print" and "PrintPreview" join the File menu.
    void PrintExecute();
    void PrintPreviewExecute();
    void UpdatePrintActions();
    QAction *PrintAction = nullptr;
    QAction *PrintPreviewAction = nullptr;

    // ---- panes, counters, status
    void ArrangePanes();
    void UpdateUnreadCounts(qint64 idFolder);
    void UpdateStatusText();
    // The last status text, also while the window is hidden.
    QString StatusText() const { return m_statusText; }
    // The splitter positions kept in the screen's layout section.
    void StorePaneSizes();
    static bool FolderHasSubfolders(TMailFolder &Folder);
    void SortAccountFolders(qint32 idAccount);
    // Where the preview splitter may go when the user drags it: the list height kept.
    int SnapPreviewSplitter(int ListHeight);

    // ---- notices
    void WMMailFolderChanged(qint64 Folder, qint64 Other);
    void WMMailListReload();
    void WMMailMessageChanged(qint64 idMessage);
    void HandleMailDBEvent(const QString &EventName);

    // ---- View switches, timers, colours and undo (mail_form_view.cpp)
    // Sets the View entries' check marks; runs whenever the menu holding them opens.
    void ViewMenuPopup();
    void ShowImagesInlineMIClick();
    QMenu *ViewMenu() const { return m_viewMenu; }
    QAction *ShowImagesInlineMI = nullptr;
    QAction *ShowPreviewTextMI = nullptr;
    QAction *UndoMI = nullptr;
    // Hourly: the folders' retention rules.
    QTimer AutoDeleteTimer;
    void AutoDeleteTimerTimer();
    void UpdateColors() override;
    // Undo and redo in the focused edit field, else (from the side bar) of the mail undo stack.
    bool UndoUpdate();
    void UndoExecute();
    bool RedoUpdate();
    void RedoExecute();
    // An attachment of the focused message was deleted: its size is stored anew.
    void AttachmentDeleted();

    // ---- send/receive, layouts, encodings, account commands (mail_form_commands.cpp)
    // Account 0: every account of the list that takes part; else that account alone. Each asks to
    // go online first and only starts the account runs.
    void SendReceiveMIClick(qint32 idAccount = 0);
    void ReceiveMIClick(qint32 idAccount);
    void SendMIClick(qint32 idAccount);
    // Starts an account's run, kind 0 receive or 1 send; the engine's unless a test watches.
    std::function<void(TMailAccount &Account, int Kind)> StartAccountRun;
    // The layouts submenu: the entry of the "View" setting checked; a click sets the layout.
    void ViewModeMIPopup(QMenu *Menu);
    void ViewModeClick(int View);
    void ViewPreviewExecute();
    void ViewShowMessagesCountExecute();
    // The list panel takes a new width: the grid's columns are fitted into it.
    void MsgListPnlCanResize(int NewWidth);
    // Fills an encodings menu (the message window and the composer use it too): one radio entry per
    // charset, the current one checked in any case; a click hands the entry's charset to Click.
    static void FillEncodingsSubmenu(QMenu *Submenu, const std::function<void(const QString &)> &Click,
                                     const QString &CurrentCharset);
    void EncodingMIPopup(QMenu *Menu);
    // The focused message is read in the charset from now on.
    void EncodingMIClick(const QString &Charset);
    void EditAccountsClick();
    void AccSettingsMIClick();
    void IMAPFoldersClick();
    void IMAPFoldersUpdate();
    void RulesMIClick();
    void FolderSyncMIPopup(QMenu *Menu);
    void FolderSyncClick(int SyncType);
    void ShowHideTodayMIClick();
    void MsgSourceExecute();
    void MsgSourceUpdate();
    // A database event of categories, to-dos or contacts (Contacts) seen: banner, glyphs, repaint.
    void WMRefreshView(bool Contacts);
    // The message before or after idMessage in the list, group headers skipped; 0 when the folder
    // is not the one shown, the message is not listed or none follows.
    qint64 AdjacentMessageId(qint64 idFolder, qint64 idMessage, bool Forward);
    // The folder of the first new mail selected, the account's new mail seen.
    void ShowNewMailFolder();
    QAction *SendReceiveAction = nullptr;
    QAction *IMAPFoldersAction = nullptr;
    QAction *RedoMI = nullptr;
    QAction *MsgSourceAction = nullptr;
    QAction *ViewPreviewAction = nullptr;
    QAction *ViewShowMessagesCountAction = nullptr;
    QMenu *ViewModeMI = nullptr;
    QMenu *EncodingMI = nullptr;

    // ---- tags, categories, conversions and conversations (mail_form_tags.cpp, mail_form_convert.cpp)
    // The tag, category and Convert to submenus of the message menus, filled as they open.
    QMenu *TagsMenu();
    QMenu *CategoryMenu();
    QMenu *ConvertToMenu();
    // A tag item clicked: the tag leaves the selection when every selected message carries it
    // (Checked), else joins it.
    void TagMenuItemClick(const QString &Tag, bool Checked);
    void TagsAddMIClick();
    void TagsEditMIClick();
    void TagsRemoveAllMIClick();
    // The tag explorer's drop: the tag joins the selected messages that lack it.
    void AddTag(const QString &TagName) override;
    // Sets the category (0 none) of the selected messages; those already in it stay untouched.
    void CategoryMIClick(qint32 idCategory);
    void EditCategorTBXMIClick();
    // The View menu's category filter: a check item per category, and the picker.
    void ShowCatTBXMIPopup(QMenu *Menu);
    void ShowCatMIClick(const QString &idCategory, bool WasChecked);
    void ShowCatSelMIClick();
    // The chips of the focused message's tags beside the preview's subject.
    void UpdateTagChips();
    class TPreviewTagChips *TagsPnl = nullptr;
    // Each selected message becomes an event, a to-do or a note linking back to it; with more than
    // one they are stored at once and counted in one message.
    void ConvertMessages(int Target);
    // Deletes the focused message with every reply below it (threads on, one row selected).
    void DeleteConversationExecute();
    bool DeleteConversationUpdate(bool *Visible = nullptr);
    QAction *DeleteConversationAction = nullptr;
    // The category dialog (idCategory in and out, the selection's categories) and the category
    // filter picker; tests answer them.
    std::function<bool(qint32 &idCategory, const QString &SelectedIds)> AskCategory;
    std::function<bool(QStringList &Ids)> AskCategoryFilter;

    // ---- the preview's companions (mail_form_companions.cpp runs them for each shown message)
    // Follow-up flags (mail_form_follow_up.cpp): the banner of the focused message's follow-up
    // to-do; a command of the follow-up submenus by its tag (-4702 today ... -4716 clear flag; 0
    // reopens a completed one) on every selected message; the check marks as a submenu opens.
    void UpdateFollowUpBanner();
    void FolTodayCMIClick(int Tag);
    void FollowUpSMIPopup(QMenu *Menu);
    // The follow-up submenu of the toolbar (Context false) or of the list's menu.
    QMenu *FollowUpMenu(bool Context);
    class TFollowUpBanner *FollowPan = nullptr;
    // The follow-up dialog (flag text, dates and reminder in and out); tests answer it. Unset:
    // EditFollowUp.
    std::function<bool(QString &FlagText, TDateTime &Start, TDateTime &Due, TReminder &Reminder)> AskFollowUp;
    // Today's date for the follow-up commands; unset: the wall clock's.
    std::function<TDateTime()> FollowUpToday;

    // Invitations (mail_form_invitation.cpp): the panel over the body for an invitation, a reply to
    // one of the user's meetings or a cancellation; its buttons ("AcceptEventBtn", "TentEventBtn",
    // "RejectEventBtn") and the drop-down's "InviteEditMI", told apart by their object names.
    void UpdateInvitationPanel(TMessage *Message);
    void TentEventBtnClick(const QString &Button);
    class TInvitationPanel *EventPnl = nullptr;

    // Quick reply (mail_form_quick_reply.cpp): the answer typed under the preview, kept per message
    // while the program runs, sent through the composer.
    void FillQuickReplySenders();
    void QRSendBtnClick();
    // The panel's sender, text and files kept under the shown message's id (the focus leaves it).
    void StoreQuickReplyDraft();
    void ViewQuickRelpyExecute();
    class TQuickReplyPanel *QuickReplyPnl = nullptr;
    QAction *ViewQuickRelpyAction = nullptr;
    // The forgotten-attachment question (Yes sends); tests answer it.
    std::function<bool(const QString &Text)> AskMissingAttachment;

    // Read receipts (mail_form_read_receipt.cpp): the handler of the list's read-receipt event.
    void SendReadReceipt(TMessage *Message);
    // The question before a receipt is sent (Yes sends); tests answer it.
    std::function<bool(const QString &Text, const QString &Caption)> AskSendReceipt;

    // Translation (mail_form_translate.cpp): detection and translation answers by message id, or
    // the stored state of a message.
    void LangDetectingDone(qint64 idMessage, const QString &Codes);
    void LangDetectingDone(TMessage *Message);
    void TranslateDone(qint64 idMessage, const QString &Source, const QString &Target, const QString &Text);
    void TranslateDone(TMessage *Message);
    void TranslateBtnClick();
    void TranslateCBChange();
    void TranslateNeverBtnClick();
    void TranslateCloseBtnClick();
    void TranslateSettBtnClick();
    class TTranslationBar *TranslatePan = nullptr;

    TMailFolderView &FolderView() const { return *FFolderView; }
    TMessageView &MessageView() const { return *FMessageView; }
    const MailView::TRefreshQueue &RefreshQueue() const { return FRefreshQueue; }

    // Published controls.
    TListTreeView *FoldersVT = nullptr;
    TListTreeView *MessagesVT = nullptr;
    TTreeModel *FolderModel = nullptr;
    TMessageListModel *MessageModel = nullptr;
    TMySearchEdit *FindCB = nullptr;
    QWidget *MsgListPnl = nullptr;
    QWidget *MessagePan = nullptr;
    QTextBrowser *TextMem = nullptr;
    QLineEdit *SubjectPan = nullptr;
    TMessagePreviewPane *PreviewPane = nullptr;
    QToolButton *FavMoreBtn = nullptr;
    QSplitter *Splitter1 = nullptr; // list and preview
    QSplitter *Splitter2 = nullptr; // folder tree and the rest
    QTimer ShowMessagesTimer;
    QTimer UpdateFolderTimer;
    QTimer ScrollTimer;

    // The questions of an in-place rename; tests answer them.
    std::function<void(const QString &Text)> ShowErrorBox;
    std::function<bool(QString &Name)> AskFolderName;
    // The server's hierarchy separator of an account, 0 when unknown.
    std::function<QChar(qint32 idAccount)> MailboxSeparator;
    // The longest a fill runs before it lets the event loop in.
    int FillSliceMs = 200;

signals:
    // A list load has finished or was given up (tests wait for it).
    void listLoaded();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct TFolderRow;
    struct TAccountRow;
    static TMailFolder *FolderOfRow(const TTreeNode *Node);
    static TMailAccount *AccountOfRow(const TTreeNode *Node);

    void createControls();
    void registerNotices();
    TTreeNode *focusedFolderNode() const;
    void FoldersVTFocusChanged();
    void FoldersVTCollExpanded(const QModelIndex &index, bool expanded);
    QVariant folderCellData(const TTreeNode &node, int role);
    void ShowMessagesTimerTimer();
    void FillMessageList(bool FromDatabase, bool Rethread = false);
    void fillSlice();
    void finishLoad(bool aborted);
    void fillSections();
    bool stepOverSection(int Key);
    bool messagePasses(TMessage *Message);
    void ShowFocusedMessage();
    void MessagesVTFocusChanged();
    std::vector<qint64> selectedIds() const;
    void selectMessages(const QString &Ids);
    // Without a focused row: the remembered message, else the first one shown, focused and
    // selected, so the preview and the commands have a message.
    void focusFirstShownMessage();
    void refreshListFromInfo(qint64 idFolder);
    // How many rows the list's select gives, with the sums of their ids and change times.
    struct TListRowSums
    {
        qint64 Count = 0;
        qint64 Ids = 0;
        qint64 Times = 0;
    };
    // The rows of the list's select changed at or after the newest change time the list knows,
    // with the sums of all its rows; false when the list knows no change time or too many rows
    // changed.
    bool readChangedRows(const QString &InfoSQL, TQRVLItemInfoList &Info, TListRowSums &Sums);
    // The list holds the rows the sums describe.
    bool listHasRows(const TListRowSums &Sums) const;
    void publishSelectedFolder();
    void placeFavMoreBtn();
    QMenu *favoritesMenu();
    void FoldersVTContextPopup(const QPoint &pos);
    bool folderDragEvent(QEvent *event);
    bool folderReorderEvent(QEvent *event);
    void storeFolderOrder(TMailAccount *Account);
    void moveFocusedFolder(bool Up);
    bool moveFolderUpdate(bool Up, bool *Visible);
    void saveHeaderLayout();
    // The list's bar, menus, hints, editors and drops, made with the controls.
    void createListInteraction();
    bool stepPageOverSections(int Key, Qt::KeyboardModifiers Modifiers);
    IVTEditLink *createListEditor(const QModelIndex &Row, int Column);
    // Hints, drops and the auto-scroll of a drag over the list's viewport.
    void installListPointerFilter();
    void fillListMenu(QMenu &Menu, bool ContextMenu);
    QMenu *ownMenu(const QString &Name, const std::function<void(QMenu &)> &Fill);
    void showSortIndicator();
    void storeLayoutFor(TTreeNode *Node, bool Recursive);
    friend class TFolderTreeView;

    TDB *FDB;
    std::unique_ptr<TMessageView> FMessageView;
    std::unique_ptr<TMailFolderView> FFolderView;
    std::vector<std::unique_ptr<TFolderRow>> m_folderRows;
    std::vector<std::unique_ptr<TAccountRow>> m_accountRows;
    // Card rows (mail_form_cards.cpp): made with the controls.
    void createCardControls();
    std::shared_ptr<TCardTextCache> m_cardTexts;
    MailView::TRefreshQueue FRefreshQueue;
    bool FReloadPending = false;
    bool FFoldersLoading = false;
    bool FHideReadMsg = false;
    bool FCategoriesChanged = false;
    bool FToDosChanged = false;

    // The fill in slices: what is left to add, where it stands and what to select at the end.
    std::vector<TMessage *> m_fillQueue;
    size_t m_fillPos = 0;
    QString m_fillSelect;
    bool m_fillRunning = false;
    bool m_listIncomplete = false;
    QTimer m_fillTimer;
    QPersistentModelIndex m_prevFolder;
    int m_scrollDirection = 0;
    int m_maxTotalWidth = 0;
    QMenu *m_favMenu = nullptr;
    QMenu *m_fieldsMenu = nullptr;
    QString m_previewFind;
    bool m_loadingColumns = false;
    // The user moved or sized a column since the layout was read.
    bool m_headerChanged = false;
    QString m_statusText;
    bool m_panesArranged = false;
    // Send/receive, layouts, encodings, account commands (mail_form_commands.cpp).
    void createCommandControls();
    void updateCommandActions();
    // The account, sync-type and Today entries of the folder menu.
    void addAccountCommandEntries(QMenu &Menu);
    // After an account or server-folder dialog changed something.
    void accountsChanged(bool Changed);
    // View switches (mail_form_view.cpp).
    void createViewControls();
    bool editStepUpdate(bool Redo);
    void editStepExecute(bool Redo);
    void hookViewMenu();
    QMenu *m_viewMenu = nullptr;
    QList<QPointer<QMenu>> m_viewMenusHooked;
    // Conversation threads (mail_form_list_threads.cpp).
    void createThreadControls();
    // The thread mode of the folder focused now; Left is the row left (null while the tree is
    // rebuilt).
    void FolderThreadMode(TTreeNode *Left);
    bool startThreadRun(bool Rethread);
    void threadSlice();
    // The fill's steps after the thread run: sort, then the rows in slices.
    void fillFromList();
    bool prepareThreads();
    void showThreads();
    void threadExpanded(const QModelIndex &Index, bool Expanded);
    // Left on a reply goes to its parent; true when the key was taken.
    bool threadLeftKey();
    // What the incremental refresh reads: the ids the list should hold now.
    QString listInfoSQL(qint64 idFolder);
    // Editing commands (mail_form_edit.cpp) and the drag out of the list (mail_form_dragout.cpp).
    void createEditControls();
    bool listHasFocus() const;
    bool previewHasFocus() const;
    TWebBrowser *focusedPreviewPage() const;
    bool messagesCopyable();
    void readStatesStored(const std::vector<TMessage *> &Messages, bool Unread);
    static QString joinIds(const std::vector<qint64> &Ids);
    TMessage *nextUnselectedMessage() const;
    // True when anything was deleted or moved; Cut never deletes for good.
    bool runDelete(bool Unattended, bool Cut);
    void createDragOut();
    void createSaveAsCommands();
    void startSearchIndicator();
    void stopSearchIndicator();
    int m_searchDots = 0;
    QTimer m_editUpdateTimer;
    QStringList m_draggedFiles;
    // Printing (mail_form_print.cpp).
    void createPrintControls();
    // Folder commands and Move to / Copy to (mail_form_folder_commands.cpp, mail_form_move_copy.cpp).
    void createFolderCommands();
    void updateFolderActions();
    // After the question, the folder's messages and subfolders deleted in one transaction and the
    // server told; Deleted Items syncs its folder list when subfolders went.
    void emptyFolder(TMailFolder *Folder, bool Trash);
    QMenu *moveCopyMenu(QMenu *Owner, const QString &Name);
    QAction *folderTargetItem(QMenu *Menu, TMailFolder *Folder, const QString &Caption);
    // A folder of the Move to / Copy to menus: a submenu when it has subfolders, else an item.
    void addFolderTarget(QMenu *Menu, TMailFolder *Folder);
    QMenu *m_foldersMenu = nullptr;
    std::shared_ptr<MailView::TThreadParentsRun> m_threadRun;
    // Find box (mail_form_find.cpp): the query prepared for the text and field last searched.
    std::shared_ptr<const MailView::TMessageQuery> findQuery(const QString &FindText);
    std::shared_ptr<const MailView::TMessageQuery> m_findQuery;
    QString m_findQueryText;
    int m_findQueryField = 0;
    void createFindControls();
    void findLanguageChanged();
    void findAfterFolderChange();
    void refilterForFind();
    void paintFindGlyph(QPainter &Painter, const QRect &Area);
    QStringList FFindWords;
    qint64 FHighlightedId = 0;
    QRect FFindGlyphRect;
    bool m_findGlyphHot = false;
    bool m_findScrollPending = false;
    QMenu *m_findFieldsMenu = nullptr;
    // Top toolbar (mail_form_toolbar.cpp), built last: it finds the actions the other parts made.
    void createToolbar();
    void toolbarLanguageChanged();
    void storeToolbarOrder();
    QMenu *m_custToolbarMenu = nullptr;
    QAction *m_removeToolbarItem = nullptr;
    QPointer<QAction> m_toolbarItemToRemove;
    // Set by a find keystroke for the fill it starts: the list's order stays as the last fill
    // sorted it while nothing has changed the list since.
    bool m_findRefilter = false;
    // A find keystroke's fill runs: the message it keeps in focus is not shown again.
    bool m_findFill = false;
    bool m_listOrderKept = false;
    // The upper-cased field texts the find searched, kept between keystrokes.
    struct TFindTextCache;
    std::shared_ptr<TFindTextCache> m_findTexts;
    QString upperFindFieldText(TMessage *Message, qint32 FieldId);
    // Column filter drop-down (mail_form_column_filter.cpp): the open drop-down, the field of
    // the last one and when it closed (-1: none yet).
    void createColumnFilterControls();
    QPointer<TFilterForm> FFilterDropDown;
    qint32 FFilterFieldId = 0;
    qint64 FFilterClosedAt = -1;
    QMenu *m_columnFilterMenu = nullptr;
    QTimer m_threadTimer;
    QAction *m_threadsAction = nullptr;
    // List filters (mail_form_filters.cpp): the current folder's column filter lines (none while
    // the column filter is off), the saved filters of every folder, and the contacts the contact
    // switch compares senders with.
    std::optional<QStringList> FColumnFilter;
    std::unique_ptr<TTemplateList> FFilterTemplates;
    std::unique_ptr<TContactList> FFilterContacts;
    QSet<QString> m_filterContactValues;
    TTemplateList &filterTemplates();
    // The saved filter of the current folder, added when asked.
    TTemplate *folderFilterTemplate(bool AllowAdd);
    void reloadColumnFilter();
    void reloadFilterContacts();
    // Before every rebuild: the folder's lines, and the contacts while their switch is on.
    void prepareListFilters();
    void createFilterControls();
    void filtersLanguageChanged();
    // A new folder: the quick filters cleared unless pinned.
    void quickFiltersFolderChanged();
    // The bar follows "ShowQFBar"; layout 3 has no column filter.
    void arrangeFilterBars();
    void switchColumnFilterOff();
    std::array<QAction *, MailView::qfCount> m_quickFilterButtons{};
    // Spam, archive, rules and properties (mail_form_spam.cpp).
    void createSpamCommands();
    // The folder menu's rule and properties entries.
    void addSpamFolderEntries(QMenu &Menu);
    void moveToSpecialFolder(MailSpam::TSpecialMove Move);
    // The moved or deleted messages leave the list and the view's message list, NextId's row takes
    // the focus; their ids as a comma list. Shared with Delete (mail_form_edit.cpp).
    QString removeGoneRows(const std::vector<TMessage *> &Gone, qint64 NextId);
    void openMailProperties(qint64 idFolder, qint32 idAccount, qint64 Usage, qint64 Limit, bool Fetched);
    // Customized-view bar (mail_form_custom_view.cpp).
    void createCustomizedBar();
    void applyViewTemplate(int Index);
    // The place's own columns, widths, order and sort, kept in the database before the first saved
    // view replaces them, and brought back (and forgotten) by "no saved view".
    void keepOwnLayout();
    void restoreOwnLayout();
    std::unique_ptr<TTemplateList> FViewTemplates;
    qint32 FViewTemplateId = -1;
    bool m_customizedFilling = false;
    // One of the bar's own commands refills it: it stays shown.
    bool m_customizedOwnRefill = false;
    // Tags, categories, conversions (mail_form_tags.cpp, mail_form_convert.cpp).
    void createTagCommands();
    void createConvertCommands();
    // After a tag change of the selection: the changed messages stored, the list rebuilt and the
    // server told their flags.
    void storeTagChange(const std::function<void(TMessageList &List, const QString &Ids)> &Change);
    void tagChipsChanged(TMessage *Message);
    // Reply and forward (mail_form_reply.cpp).
    void createReplyCommands();
    // After a mail notice: the states again, and a forward as attachment that waits for bodies
    // goes on once they are all here.
    void replyNoticeSeen();
    void finishAttachForward();
    void openComposer(qint64 idSource, int Mode, const QString &Params);
    // The selection of the preview to quote; false when the page must answer first (the command
    // runs again then).
    bool selectionQuote(QAction *Sender, QString &Quote);
    // The preview's selection read for the command that asked, then cleared as it runs again.
    QString FSelectionHTML;
    QPointer<QAction> FSelectionSender;
    QString FAttachMessageIds;
    bool FAttachMessagesLoaded = false;
    // Looks for the progress window's Cancel while bodies are awaited.
    QTimer m_attachWaitTimer;
    // The preview's companions (mail_form_companions.cpp and one file each).
    void createCompanions();
    // After each display of the preview (Message null: none shown).
    void companionsDisplayed(TMessage *Message);
    void companionsLanguageChanged();
    void createFollowUpControls();
    void followUpLanguageChanged();
    struct TFollowUpState;
    std::shared_ptr<TFollowUpState> m_followUp;
    void createInvitationControls();
    void invitationLanguageChanged();
    struct TInvitationState;
    std::shared_ptr<TInvitationState> m_invitation;
    void createQuickReplyControls();
    void quickReplyDisplayed(TMessage *Message);
    void quickReplyLanguageChanged();
    struct TQuickReplyState;
    std::shared_ptr<TQuickReplyState> m_quickReply;
    void createReadReceipts();
    void createTranslationControls();
    // Step one of a display: the bar reset; step two after the body: detection or the stored state.
    void translationBeforeDisplay(TMessage *Message);
    void translationDisplayed(TMessage *Message);
    void translationLanguageChanged();
    struct TTranslationState;
    std::shared_ptr<TTranslationState> m_translation;
};
