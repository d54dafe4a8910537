#pragma once

// The decisions of the mail module window that need no display: how the folder tree is laid out
// (accounts, folders, All Inboxes, favourites), what its counters, icons and names read, which
// folders wait for a refresh, which account is current, the list's status text and where the
// preview splitter snaps. The window (modules/mail) turns these into rows and pixels.
//
// Everything here works on the mail model's objects of the caller's thread (the UI thread).

#include <QList>
#include <QString>
#include <QtCore/qnamespace.h>

#include <functional>
#include <vector>

class TMailAccount;
class TMessage;
class TMailAccountList;
class TMailFolder;
class TMailFolderView;

namespace MailView {

// Kinds of folder-tree rows; 0 is an account at root level and a folder below it.
enum TFolderNodeKind : quint8 {
    fnkAccountOrFolder = 0,
    fnkFavoritesHeader = 100,
    fnkFavoriteFolder = 101,
    fnkFavoritesAccount = 102,
};

// ---- folder tree rows

struct TFolderTreeOptions
{
    bool ShowAllInboxes = true;
    bool FavoritesBottom = false;
    bool FavoritesCompact = false;
};

struct TFolderTreeEntry
{
    quint8 Kind = fnkAccountOrFolder;
    // Index of the parent entry, -1 at root level; a parent always comes before its children.
    int Parent = -1;
    TMailAccount *Account = nullptr; // account rows and account headings
    TMailFolder *Folder = nullptr;   // folder rows and favourite folders
    bool Expanded = true;
};

// Reads every account and its folders into the view's list (All Inboxes first when shown and
// there is an account), orders the folders and recounts every shown account's folders.
void LoadFolderView(TMailFolderView &View, bool ShowAllInboxes);
// The rows of the folder tree, in display order, from what LoadFolderView read.
std::vector<TFolderTreeEntry> BuildFolderTree(TMailFolderView &View, const TFolderTreeOptions &Options);

// ---- counters

// Separators of the counter text that the tree's painting splits.
inline const QString NewMailMark = QStringLiteral("!|||!");
inline const QString TotalSeparator = QStringLiteral("|||");
// Shown before the summed unread count of a collapsed branch.
inline const QString CollapsedPrefix = QStringLiteral("\u25BC");

struct TCounts
{
    int Unread = 0;
    int Total = 0;
    bool NewMail = false;
    TCounts &operator+=(const TCounts &Other)
    {
        Unread += Other.Unread;
        Total += Other.Total;
        NewMail = NewMail || Other.NewMail;
        return *this;
    }
};

// "!|||!" when there is new mail, the unread count (with the prefix for a collapsed branch),
// then "|||" and the total when totals are shown and there is one.
QString CounterText(const TCounts &Counts, bool BranchSum, bool ShowTotal);

struct TCounterParts
{
    bool NewMail = false;
    QString Badge;
    QString Total;
};
TCounterParts SplitCounterText(const QString &Text);

// ---- names and icons

// Image indexes of the folder tree's image list.
enum TFolderIcon {
    fiInbox = 0,
    fiOutbox = 1,
    fiSentItems = 2,
    fiDeletedItems = 3,
    fiDrafts = 4,
    fiFolder = 5,
    fiEmptyTrash = 6,
    fiPOP3Account = 7,
    fiIMAPAccount = 8,
    fiTemplates = 9,
    fiSpam = 10,
    fiAllInboxes = 11,
    fiArchive = 12,
};
int AccountIcon(const TMailAccount &Account);
// IsEmpty answers whether a folder holds neither messages nor subfolders (only asked of a
// Deleted Items folder).
int FolderIcon(TMailFolder &Folder, const std::function<bool(qint64 idFolder)> &IsEmpty);

// ---- renaming

// IMAP and Graph accounts that sign in with a password refuse "." in a folder name (the server
// would take it for a level).
bool FolderNameRefusesDot(const TMailAccount &Account);
// The name without the server's hierarchy separator (nothing removed for an unknown one).
QString WithoutSeparator(QString Name, QChar Separator);

// ---- refresh queue

// Folder ids waiting for the incremental refresh, each once; 0 stands for the account-level list.
class TRefreshQueue
{
public:
    // False when the id was queued already.
    bool Add(qint64 idFolder);
    void Remove(qint64 idFolder) { m_ids.removeAll(idFolder); }
    qint64 TakeFirst() { return m_ids.takeFirst(); }
    bool IsEmpty() const { return m_ids.isEmpty(); }
    void Clear() { m_ids.clear(); }
    const QList<qint64> &Ids() const { return m_ids; }

private:
    QList<qint64> m_ids;
};

// The folders a folder-changed notice queues: Folder, Other when set and different, and 0 when
// the account-level list must be refreshed too.
QList<qint64> FolderChangedIds(qint64 Folder, qint64 Other, bool AccountLevelToo);

// ---- current account

// NodeAccount: the account of the focused tree row (a favourite's folder's account), 0 when none;
// MessageAccount: the account of the focused message, 0 when none. All Inboxes gives the focused
// message's account; failing everything, the first real account (id above 2); null when none.
TMailAccount *ChooseCurrentAccount(const TMailAccountList &Accounts, qint32 NodeAccount,
                                   qint32 MessageAccount);

// ---- status text

struct TStatusSwitches
{
    bool ItemsInView = true;
    bool UnreadInView = true;
    bool SelectedInView = true;
};
QString MailStatusText(int MessageCount, int UnreadCount, int SelectedCount, const TStatusSwitches &Switches);

// ---- splitters

// Pixels that must stay below the preview splitter at 96 DPI; less snaps the preview shut.
inline constexpr int PreviewSnapPixels = 60;
// The list height the splitter keeps when the user drags it to ListHeight within Available pixels
// (list, splitter and preview): Available when fewer than the snap distance would be left.
int SnapListHeight(int ListHeight, int Available, double Scale);
// Beside the list the preview keeps 200 pixels: a list width closer to the edge is refused (-1).
int CheckListWidth(int ListWidth, int Available);

// ---- keys of the window

// Where the keyboard focus is when a key reaches the window.
enum class TMailKeyFocus : quint8 {
    Other,
    Browser,           // the preview's browser
    LegacyBrowser,     // the preview's fallback browser
    TextView,          // the preview's plain-text view
    QuickReplyEditor,  // the quick reply's text
    QuickReplyControl, // the quick reply's sender box, send button or reply-mode box
};

struct TMailKeyState
{
    TMailKeyFocus Focus = TMailKeyFocus::Other;
    bool DeleteEnabled = false;
    bool MessageFocused = false;
    // The plain-text view shows the message (else a browser does).
    bool TextViewShown = true;
};

enum class TMailKeyAction : quint8 {
    None,
    FocusWindow, // the only action that lets the key go on
    Delete,
    ZoomIn,
    ZoomOut,
    SendQuickReply,
    FindInText,
    FindInBrowser,
    NextTabStop,
    PreviousTabStop,
};

// What a key pressed anywhere in the window does before its control sees it. Modifiers may
// include the keypad flag; every action but None and FocusWindow swallows the key.
TMailKeyAction MailFormKeyAction(int Key, Qt::KeyboardModifiers Modifiers, const TMailKeyState &State);
inline bool MailKeySwallowed(TMailKeyAction Action)
{
    return Action != TMailKeyAction::None && Action != TMailKeyAction::FocusWindow;
}

// ---- folder tree: rows, separators and dragging folders

// What a row's height depends on.
struct TFolderRowShape
{
    quint8 Kind = fnkAccountOrFolder;
    bool TopLevel = false;
    bool AllInboxes = false;
    bool FavoritesBottom = false;
    // A favourite folder followed by a top-level row that is no favourites account: the group's
    // last row.
    bool LastFavorite = false;
};
// Height of a row whose ordinary height is H; Scale turns 96-DPI pixels into the screen's.
int FolderRowHeight(const TFolderRowShape &Shape, int H, double Scale);
// The separator lines of a row, as offsets from its top (Height the row's height); none is -1.
struct TFolderRowSeparators
{
    int Top = -1;
    int Bottom = -1;
};
TFolderRowSeparators FolderRowSeparators(const TFolderRowShape &Shape, int Height, double Scale);

// A folder dragged inside the tree, as the tree sees it.
struct TFolderDragSource
{
    qint32 idAccount = 0;
    qint64 idFolder = 0;
    int FolderType = -1; // -1 ordinary, else the special type
    bool SystemFolder = false;
    qint64 idParent = 0; // 0 at the top of its account
};
struct TFolderDropTarget
{
    quint8 Kind = fnkAccountOrFolder;
    bool IsAccount = false;
    qint32 idAccount = 0;
    qint64 idFolder = 0; // 0 for an account row
    qint64 idParent = 0; // the target folder's parent; 0 at the top of its account
    // The target is the dragged folder or lies below it.
    bool InDraggedBranch = false;
};
enum class TFolderDropPlace : quint8 { Above, OnNode, Below };
// Whether the folder may land there.
bool FolderDropAllowed(const TFolderDragSource &Source, const TFolderDropTarget &Target,
                       TFolderDropPlace Place);
// The folder's parent after the drop (an account row gives 0, the top of the account).
qint64 FolderParentAfterDrop(const TFolderDropTarget &Target, TFolderDropPlace Place);

// ---- message list columns

// One column of the message list as its layout stores it.
struct TMessageColumn
{
    qint32 idField = 0;
    bool Visible = true;
    int Width = 0;
    int Index = 0;
};
// Where the list shows: a folder of a type (-1 ordinary), an account, or All Inboxes.
struct TColumnPlace
{
    bool AccountLevel = false;
    bool AllInboxes = false;
    int FolderType = -1;
    // The place has a layout of its own (else it shows the defaults).
    bool StoredLayout = false;
};
// The columns a place shows: the account level gets a folder column first (All Inboxes an
// account column too), a folder none; an outgoing folder without a layout of its own shows
// the recipients instead of the sender and the dates of transfer.
void AdjustMessageColumns(std::vector<TMessageColumn> &Columns, const TColumnPlace &Place);

// ---- message list grid

// What the picture columns of a row show.
struct TGridIconInput
{
    int Priority = 0; // 2 high .. -2 low
    bool Attachments = false;
    int Status = 0; // 0 new, 1 replied, 2 forwarded
    bool Unread = false;
    bool NewMail = false;
    bool InDrafts = false; // the account's Drafts folder
    bool InSentItems = false;
    bool Flagged = false;
    int FollowUp = -2; // -2 none, else the completion
};
// The pictures of the grid's picture columns; -1 shows nothing.
enum TGridIcon : int {
    giNone = -1,
    giPriority = 100, // + the priority
    giAttachment = 200,
    giStatus = 300, // + 0 sent, 1 replied, 2 forwarded, 3 draft; + 4 unread; 9 unread new mail
    giNotFlagged = 401,
    giFlagged = 402,
    giFollowUpOpen = 544,
    giFollowUpDone = 545,
};
int GridIconOf(qint32 idField, const TGridIconInput &Row);
// What the message itself tells for the picture of idField; the place (new mail, Drafts, Sent
// Items) is the caller's. Only the priority and attachment columns read more than the list row.
TGridIconInput GridIconInputOf(TMessage &Message, qint32 idField);
// Fields shown as a picture, not as text.
bool IsPictureField(qint32 idField);

// The date column of a message that waits in the Outbox for its send time (days since
// 1899-12-30): "To be sent" and when, the time left out at midnight; empty once the time is due.
QString ScheduledSendText(double SendTime, double Now);

} // namespace MailView
