#include "modules/mail/core/mail_view_logic.h"

#include "app/core/language.h"
#include "mail/model/mail_account.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/mail_folders.h"

#include <QHash>

#include <cmath>

namespace MailView {

void LoadFolderView(TMailFolderView &View, bool ShowAllInboxes)
{
    TMailAccountList &accounts = View.Accounts();
    accounts.LoadAll();
    accounts.LoadFolders();
    View.Sort();
    for (int i = 0; i < accounts.Count(); ++i)
        if (!accounts.Get(i)->UseGlobalFolders())
            accounts.Get(i)->UpdateUnreadCount(0);
    // All Inboxes sums the Inbox counters read above, so it comes last.
    if (ShowAllInboxes && accounts.Count() > 0)
        accounts.AddAllInboxes();
}

namespace {

// Adds a row for every shown folder of the account that Wanted accepts, below its parent's row
// when Nest and the parent has one, else below Home.
template <class Wanted>
void addFolderRows(TMailAccount &Account, quint8 Kind, int Home, bool Nest,
                   std::vector<TFolderTreeEntry> &Rows, Wanted &&wanted)
{
    QHash<qint64, int> added;
    TMailFolderList &folders = Account.Folders();
    for (int f = 0; f < folders.Count(); ++f) {
        TMailFolder *folder = folders.Get(f);
        if (folder->SyncType() < 0 || folder->IsGmailFolder() || !wanted(*folder))
            continue;
        const int parent = Nest ? added.value(folder->idParent(), Home) : Home;
        added.insert(folder->idItem(), int(Rows.size()));
        Rows.push_back({Kind, parent, &Account, folder, Kind == fnkFavoriteFolder || folder->Expanded()});
    }
}

void addFavorites(TMailFolderView &View, const TFolderTreeOptions &Options,
                  std::vector<TFolderTreeEntry> &Rows)
{
    if (View.FavoritesCount() == 0)
        return;
    const int header = int(Rows.size());
    Rows.push_back({fnkFavoritesHeader, -1, nullptr, nullptr, true});
    TMailAccountList &accounts = View.Accounts();
    for (int a = 0; a < accounts.Count(); ++a) {
        TMailAccount *account = accounts.Get(a);
        if (account->idAccount() == AllInboxesAccountID || account->FavoritesCount() == 0)
            continue;
        int heading = header;
        if (!Options.FavoritesCompact) {
            heading = int(Rows.size());
            Rows.push_back({fnkFavoritesAccount, -1, account, nullptr, account->ExpandedInFav()});
        }
        addFolderRows(*account, fnkFavoriteFolder, heading, !Options.FavoritesCompact, Rows,
                      [&](TMailFolder &folder) {
                          return folder.Favorite() || (!Options.FavoritesCompact && folder.HasFavSubFolder());
                      });
    }
}

} // namespace

std::vector<TFolderTreeEntry> BuildFolderTree(TMailFolderView &View, const TFolderTreeOptions &Options)
{
    std::vector<TFolderTreeEntry> rows;
    if (!Options.ShowAllInboxes && !Options.FavoritesBottom)
        addFavorites(View, Options, rows);
    TMailAccountList &accounts = View.Accounts();
    for (int a = 0; a < accounts.Count(); ++a) {
        TMailAccount *account = accounts.Get(a);
        if (account->UseGlobalFolders())
            continue;
        const int accountRow = int(rows.size());
        rows.push_back({fnkAccountOrFolder, -1, account, nullptr, account->Expanded()});
        if (account->idAccount() != AllInboxesAccountID)
            addFolderRows(*account, fnkAccountOrFolder, accountRow, true, rows,
                          [](TMailFolder &) { return true; });
        else if (Options.ShowAllInboxes && !Options.FavoritesBottom) {
            addFavorites(View, Options, rows);
        }
    }
    if (Options.FavoritesBottom)
        addFavorites(View, Options, rows);
    return rows;
}

QString CounterText(const TCounts &Counts, bool BranchSum, bool ShowTotal)
{
    QString text;
    if (Counts.NewMail)
        text = NewMailMark;
    if (Counts.Unread > 0)
        text += BranchSum ? (CollapsedPrefix + u' ' + QString::number(Counts.Unread)).trimmed()
                          : QString::number(Counts.Unread);
    if (ShowTotal && Counts.Total > 0)
        text += TotalSeparator + QString::number(Counts.Total);
    return text;
}

TCounterParts SplitCounterText(const QString &Text)
{
    TCounterParts parts;
    QString rest = Text;
    if (rest.startsWith(NewMailMark)) {
        parts.NewMail = true;
        rest.remove(0, NewMailMark.size());
    }
    const int separator = rest.indexOf(TotalSeparator);
    if (separator >= 0) {
        parts.Total = rest.mid(separator + TotalSeparator.size());
        rest.truncate(separator);
    }
    parts.Badge = rest;
    return parts;
}

QString ShownFolderName(const QString &Name)
{
    return Name == QLatin1String("INBOX") ? QStringLiteral("Inbox") : Name;
}

int AccountIcon(const TMailAccount &Account)
{
    if (Account.idAccount() == AllInboxesAccountID)
        return fiAllInboxes;
    return Account.InProtocol() == 1 ? fiIMAPAccount : fiPOP3Account;
}

int FolderIcon(TMailFolder &Folder, const std::function<bool(qint64 idFolder)> &IsEmpty)
{
    static const int special[MailFolderTypeCount] = {fiInbox,  fiOutbox,    fiSentItems, fiDeletedItems,
                                                     fiDrafts, fiTemplates, fiSpam,      fiArchive};
    const int type = Folder.FolderType();
    if (type == mftDeletedItems)
        return IsEmpty && IsEmpty(Folder.idItem()) ? fiEmptyTrash : fiDeletedItems;
    if (type >= 0 && type < MailFolderTypeCount)
        return special[type];
    TMailFolder *parent = Folder.ParentFolder();
    if (!parent || parent->FolderType() == mftDeletedItems)
        return fiFolder;
    // Below a special folder a subfolder wears its parent's picture; an empty-trash parent does not
    // pass its picture on.
    return FolderIcon(*parent, nullptr);
}

bool FolderNameRefusesDot(const TMailAccount &Account)
{
    return (Account.InProtocol() == 1 || Account.InProtocol() == 2) && Account.OAuthService() == mosUnknown;
}

QString WithoutSeparator(QString Name, QChar Separator)
{
    if (!Separator.isNull())
        Name.remove(Separator);
    return Name;
}

bool TRefreshQueue::Add(qint64 idFolder)
{
    if (m_ids.contains(idFolder))
        return false;
    m_ids.append(idFolder);
    return true;
}

QList<qint64> FolderChangedIds(qint64 Folder, qint64 Other, bool AccountLevelToo)
{
    QList<qint64> ids{Folder};
    if (Other != 0 && Other != Folder)
        ids.append(Other);
    if (AccountLevelToo && !ids.contains(0))
        ids.append(0);
    return ids;
}

TMailAccount *ChooseCurrentAccount(const TMailAccountList &Accounts, qint32 NodeAccount,
                                   qint32 MessageAccount)
{
    qint32 id = NodeAccount;
    if (id == AllInboxesAccountID && MessageAccount > AllInboxesAccountID)
        id = MessageAccount;
    if (id > 0 && id != AllInboxesAccountID)
        if (TMailAccount *account = Accounts.FindAccount(id))
            return account;
    for (int i = 0; i < Accounts.Count(); ++i)
        if (Accounts.Get(i)->idAccount() > AllInboxesAccountID)
            return Accounts.Get(i);
    return nullptr;
}

QString MailStatusText(int MessageCount, int UnreadCount, int SelectedCount, const TStatusSwitches &Switches)
{
    QString text;
    if (Switches.ItemsInView)
        text = LangText(244).replace(QLatin1String("%d"), QString::number(MessageCount));
    const QString gap(6, u' ');
    if (Switches.UnreadInView && (!Switches.SelectedInView || SelectedCount <= 1))
        text += gap + LangTextPart(8563, 2) + QStringLiteral(": ") + QString::number(UnreadCount);
    else if (Switches.SelectedInView && SelectedCount > 1)
        text += gap + LangText(1725) + QStringLiteral(": ") + QString::number(SelectedCount);
    return text.trimmed();
}

int SnapListHeight(int ListHeight, int Available, double Scale)
{
    const int snap = int(std::lround(PreviewSnapPixels * Scale));
    return Available - ListHeight < snap ? Available : ListHeight;
}

int CheckListWidth(int ListWidth, int Available)
{
    return ListWidth > Available - 200 ? -1 : ListWidth;
}

} // namespace MailView
