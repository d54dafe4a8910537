#pragma once

// The decisions of the mail module window that need no display: how the folder tree is laid out
// (accounts, folders, All Inboxes, favourites), what its counters, icons and names read, which
// folders wait for a refresh, which account is current, the list's status text and where the
// preview splitter snaps. The window (modules/mail) turns these into rows and pixels.
//
// Everything here works on the mail model's objects of the caller's thread (the UI thread).

#include <QList>
#include <QString>

#include <functional>
#include <vector>

class TMailAccount;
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

// "INBOX" is shown "Inbox"; every other name as it is.
QString ShownFolderName(const QString &Name);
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

} // namespace MailView
