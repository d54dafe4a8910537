/*
 * Works out what the mail window shows and permits: folder tree rows, counters, icons, status
 * text, key actions, drop targets, columns and grid pictures. LoadFolderView fills the account
 * list, and BuildFolderTree then flattens it into rows that point at their parents by index. The
 * row height and separator functions share the same pixel offsets, and the two drop functions
 * share one idea of the new parent, so each pair has to change together. GridIconInputOf gathers a
 * message's values and GridIconOf picks the picture from them. The remaining functions work from
 * their arguments alone.
 */
#include "modules/mail/core/mail_view_logic.h"

#include "modules/mail/core/message_fields.h"

#include "app/core/datetime.h"
#include "app/core/datetime_format.h"
#include "app/core/language.h"
#include "mail/model/mail_account.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/mail_folders.h"
#include "mail/model/message.h"

#include <QHash>
#include <QTime>

#include <cmath>
#include <iterator>

namespace MailView {

void LoadFolderView(TMailFolderView &View, bool ShowAllInboxes)
{
    TMailAccountList &accounts = View.Accounts();
    // Accounts come before their folders, and both before the sort and the unread counts, which
    // work on what was loaded. Accounts using the global folders are left out of the count, just
    // as BuildFolderTree gives them no row.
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
    // Maps a folder id to its row index. A parent has to come before its children in the account's
    // list: a child whose parent was not met yet, or was filtered out, lands directly below Home.
    QHash<qint64, int> added;
    TMailFolderList &folders = Account.Folders();
    for (int f = 0; f < folders.Count(); ++f) {
        TMailFolder *folder = folders.Get(f);
        if (folder->SyncType() < 0 || folder->IsGmailFolder() || !wanted(*folder))
            continue;
        const int parent = Nest ? added.value(folder->idParent(), Home) : Home;
        added.insert(folder->idItem(), int(Rows.size()));
        // A favorite's row always starts expanded; an ordinary one follows the folder's own state.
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
        // All Inboxes gets no heading among the favorites, nor does an account without any.
        if (account->idAccount() == AllInboxesAccountID || account->FavoritesCount() == 0)
            continue;
        int heading = header;
        // The compact form hangs all favorites flat below the one header. The full form gives each
        // account a top-level heading and nests the folders below it.
        if (!Options.FavoritesCompact) {
            heading = int(Rows.size());
            Rows.push_back({fnkFavoritesAccount, -1, account, nullptr, account->ExpandedInFav()});
        }
        addFolderRows(*account, fnkFavoriteFolder, heading, !Options.FavoritesCompact, Rows,
                      [&](TMailFolder &folder) {
                          // The full form also admits folders that merely contain a favorite, so
                          // that a nested favorite finds its parent's row.
                          return folder.Favorite() || (!Options.FavoritesCompact && folder.HasFavSubFolder());
                      });
    }
}

} // namespace

std::vector<TFolderTreeEntry> BuildFolderTree(TMailFolderView &View, const TFolderTreeOptions &Options)
{
    // Parents are stored as indexes into this vector, with -1 for a top-level row. Rows may
    // therefore only be appended: inserting or sorting would make the stored indexes point at the
    // wrong rows.
    std::vector<TFolderTreeEntry> rows;
    // Favorites are added at one of three places: before all accounts, right after the All Inboxes
    // row, or at the bottom. With ShowAllInboxes and favorites on top, they appear only if the
    // account list holds All Inboxes, so the view has to be loaded with the same setting.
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
    // Order matters, because SplitCounterText takes the text apart again: mark, unread count,
    // separator, total. Counts of zero leave no trace, so 0 unread of 40 is just the separator and
    // "40".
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
    // The mark is recognised only at the very front and is removed before the separator is looked
    // for. What remains before the separator is the badge, including any prefix for a collapsed
    // branch.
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

int AccountIcon(const TMailAccount &Account)
{
    // Tested before the protocol, since All Inboxes has a picture of its own whatever its protocol
    // says.
    if (Account.idAccount() == AllInboxesAccountID)
        return fiAllInboxes;
    return Account.InProtocol() == 1 ? fiIMAPAccount : fiPOP3Account;
}

int FolderIcon(TMailFolder &Folder, const std::function<bool(qint64 idFolder)> &IsEmpty)
{
    // Indexed by folder type, so the order must follow the type values; the range check below
    // guards the access.
    static const int special[MailFolderTypeCount] = {fiInbox,  fiOutbox,    fiSentItems, fiDeletedItems,
                                                     fiDrafts, fiTemplates, fiSpam,      fiArchive};
    const int type = Folder.FolderType();
    // IsEmpty may be left unset, in which case the full bin is shown. It is called for Deleted
    // Items only.
    if (type == mftDeletedItems)
        return IsEmpty && IsEmpty(Folder.idItem()) ? fiEmptyTrash : fiDeletedItems;
    if (type >= 0 && type < MailFolderTypeCount)
        return special[type];
    // The climb ends at the first special ancestor or at the top. For Inbox/A/B, B asks A and A
    // asks Inbox, so both show the Inbox picture. An ordinary folder directly in Deleted Items
    // ends it with the plain picture, which the ordinary folders below it then take over.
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
    // A folder already waiting keeps its place in the queue; false tells the caller that nothing
    // was added.
    if (m_ids.contains(idFolder))
        return false;
    m_ids.append(idFolder);
    return true;
}

QList<qint64> FolderChangedIds(qint64 Folder, qint64 Other, bool AccountLevelToo)
{
    // Folder stays first and no id appears twice; 0 stands for the account level. (5, 5, true)
    // gives 5, 0, and (0, 7, true) gives 0, 7.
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
    // All Inboxes is not an account to work with, so the message's own account takes its place
    // when it has one. An id that is not in the list falls through to the first real account, and
    // nullptr means that there is none.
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
    // Unread and selected counts share one slot. The selected count takes it once more than one
    // message is selected and its switch is on; otherwise unread is shown if switched on.
    if (Switches.UnreadInView && (!Switches.SelectedInView || SelectedCount <= 1))
        text += gap + LangTextPart(8563, 3) + QStringLiteral(": ") + QString::number(UnreadCount);
    else if (Switches.SelectedInView && SelectedCount > 1)
        text += gap + LangText(1725) + QStringLiteral(": ") + QString::number(SelectedCount);
    // Removes the gap left in front when the item count is switched off.
    return text.trimmed();
}

int SnapListHeight(int ListHeight, int Available, double Scale)
{
    const int snap = int(std::lround(PreviewSnapPixels * Scale));
    // A preview strip narrower than the snap distance is given to the list. With a snap of 50 and
    // 600 available, a height of 560 becomes 600, while 550 stays because exactly 50 are left.
    return Available - ListHeight < snap ? Available : ListHeight;
}

int CheckListWidth(int ListWidth, int Available)
{
    // At least 200 must remain beside the list. Of 1000 available, 800 is kept and 801 yields -1,
    // which is a signal and not a width.
    return ListWidth > Available - 200 ? -1 : ListWidth;
}

// ---- keys

namespace {

bool ctrlOnly(Qt::KeyboardModifiers Modifiers)
{
    // The keypad bit is ignored so that keypad keys count too; any further modifier such as Shift
    // makes this false.
    return (Modifiers & ~Qt::KeypadModifier) == Qt::ControlModifier;
}

bool quickReplyFocused(const TMailKeyState &State)
{
    return State.Focus == TMailKeyFocus::QuickReplyEditor || State.Focus == TMailKeyFocus::QuickReplyControl;
}

// One key binding. Both members are plain function pointers, so the lambdas in the table cannot
// capture anything and must get all they need from Modifiers and State.
struct TKeyRule
{
    int Key;
    bool (*Applies)(Qt::KeyboardModifiers Modifiers, const TMailKeyState &State);
    TMailKeyAction (*Action)(Qt::KeyboardModifiers Modifiers, const TMailKeyState &State);
};

// First matching rule wins.
const TKeyRule KeyRules[] = {
    {Qt::Key_Alt,
     [](Qt::KeyboardModifiers, const TMailKeyState &s) { return s.Focus == TMailKeyFocus::Browser; },
     [](Qt::KeyboardModifiers, const TMailKeyState &) { return TMailKeyAction::FocusWindow; }},
    {Qt::Key_Delete,
     [](Qt::KeyboardModifiers m, const TMailKeyState &s) {
         // Only Shift+Delete is handled here. In the quick reply editor the rule does not apply,
         // so the result there is None.
         return (m & ~Qt::KeypadModifier) == Qt::ShiftModifier && s.DeleteEnabled &&
                s.Focus != TMailKeyFocus::QuickReplyEditor;
     },
     [](Qt::KeyboardModifiers, const TMailKeyState &) { return TMailKeyAction::Delete; }},
    {Qt::Key_Plus,
     [](Qt::KeyboardModifiers m, const TMailKeyState &) { return (m & Qt::KeypadModifier) && ctrlOnly(m); },
     [](Qt::KeyboardModifiers, const TMailKeyState &) { return TMailKeyAction::ZoomIn; }},
    {Qt::Key_Minus,
     [](Qt::KeyboardModifiers m, const TMailKeyState &) { return (m & Qt::KeypadModifier) && ctrlOnly(m); },
     [](Qt::KeyboardModifiers, const TMailKeyState &) { return TMailKeyAction::ZoomOut; }},
    {Qt::Key_Return,
     [](Qt::KeyboardModifiers m, const TMailKeyState &s) { return ctrlOnly(m) && quickReplyFocused(s); },
     [](Qt::KeyboardModifiers, const TMailKeyState &) { return TMailKeyAction::SendQuickReply; }},
    {Qt::Key_Enter,
     [](Qt::KeyboardModifiers m, const TMailKeyState &s) { return ctrlOnly(m) && quickReplyFocused(s); },
     [](Qt::KeyboardModifiers, const TMailKeyState &) { return TMailKeyAction::SendQuickReply; }},
    {Qt::Key_F,
     [](Qt::KeyboardModifiers m, const TMailKeyState &s) {
         return ctrlOnly(m) && s.MessageFocused &&
                (s.Focus == TMailKeyFocus::TextView || s.Focus == TMailKeyFocus::LegacyBrowser);
     },
     [](Qt::KeyboardModifiers, const TMailKeyState &s) {
         // The text view being shown decides which search opens, not which of the two controls has
         // the focus.
         return s.TextViewShown ? TMailKeyAction::FindInText : TMailKeyAction::FindInBrowser;
     }},
    {Qt::Key_Tab,
     [](Qt::KeyboardModifiers m, const TMailKeyState &s) {
         // Ctrl+Tab is left out and yields None.
         return s.Focus == TMailKeyFocus::LegacyBrowser && !(m & Qt::ControlModifier);
     },
     [](Qt::KeyboardModifiers m, const TMailKeyState &) {
         // Shift is checked here as well, in case the combination arrives as Key_Tab instead of
         // Key_Backtab.
         return (m & Qt::ShiftModifier) ? TMailKeyAction::PreviousTabStop : TMailKeyAction::NextTabStop;
     }},
    // Shift+Tab arrives as its own key.
    {Qt::Key_Backtab,
     [](Qt::KeyboardModifiers m, const TMailKeyState &s) {
         return s.Focus == TMailKeyFocus::LegacyBrowser && !(m & Qt::ControlModifier);
     },
     [](Qt::KeyboardModifiers, const TMailKeyState &) { return TMailKeyAction::PreviousTabStop; }},
};

} // namespace

TMailKeyAction MailFormKeyAction(int Key, Qt::KeyboardModifiers Modifiers, const TMailKeyState &State)
{
    // A rule whose key matches but whose condition fails does not end the search; later rules for
    // the same key still get their turn. None means that no rule applied.
    for (const TKeyRule &rule : KeyRules)
        if (rule.Key == Key && rule.Applies(Modifiers, State))
            return rule.Action(Modifiers, State);
    return TMailKeyAction::None;
}

// ---- folder tree rows

namespace {

int scaled(int Pixels, double Scale)
{
    return int(std::lround(Pixels * Scale));
}

} // namespace

int FolderRowHeight(const TFolderRowShape &Shape, int H, double Scale)
{
    // The 2 and 3 pixels are added unscaled, the 4 and 8 are scaled. A top-level favorites header
    // at the bottom with H 20 and Scale 1.5 is 20 + 2 + 3 + 6 = 31 high.
    int height = H;
    if (Shape.TopLevel)
        height += 2;
    const bool header = Shape.Kind == fnkFavoritesHeader;
    if (header || Shape.AllInboxes)
        height += 3;
    if (header && Shape.FavoritesBottom)
        height += scaled(4, Scale);
    if (Shape.Kind == fnkFavoriteFolder && Shape.LastFavorite)
        height += scaled(8, Scale);
    return height;
}

TFolderRowSeparators FolderRowSeparators(const TFolderRowShape &Shape, int Height, double Scale)
{
    // Height is the full row height including the extras from FolderRowHeight. A last favorite
    // with H 20 at Scale 1 is 28 high and gets its line at 28 - 1 - 3 = 24, inside the added
    // space. Both functions must use the same Scale.
    TFolderRowSeparators lines;
    if (Shape.AllInboxes)
        lines.Bottom = Height - 1;
    else if (Shape.Kind == fnkFavoriteFolder && Shape.LastFavorite)
        lines.Bottom = Height - 1 - scaled(3, Scale);
    if (Shape.Kind == fnkFavoritesHeader && Shape.FavoritesBottom)
        lines.Top = scaled(4, Scale);
    return lines;
}

bool FolderDropAllowed(const TFolderDragSource &Source, const TFolderDropTarget &Target,
                       TFolderDropPlace Place)
{
    if (Source.idFolder == 0 || Source.SystemFolder)
        return false;
    if (Target.Kind >= 100 && Target.Kind <= 199)
        return false;
    // Dropping a folder into its own branch would make it its own ancestor. Moves between accounts
    // are refused as well.
    if (Target.InDraggedBranch || Target.idAccount != Source.idAccount)
        return false;
    if (Place == TFolderDropPlace::OnNode) {
        if (Source.FolderType != OrdinaryFolderType)
            return false;
        // Parent 0 is the top of the account. Dropping a folder on the parent it already has would
        // change nothing, so it is refused.
        const qint64 newParent = Target.IsAccount ? 0 : Target.idFolder;
        return newParent != Source.idParent;
    }
    // From here on the drop goes beside the target, and beside an account row there is no place
    // for a folder.
    if (Target.IsAccount)
        return false;
    // Special folders stay at the top of their account.
    return Source.FolderType == OrdinaryFolderType || Target.idParent == 0;
}

// Checks nothing itself: the answer only makes sense for a drop that FolderDropAllowed accepted.
// Beside a folder, the dragged one becomes its sibling and takes over its parent.
qint64 FolderParentAfterDrop(const TFolderDropTarget &Target, TFolderDropPlace Place)
{
    if (Place == TFolderDropPlace::OnNode)
        return Target.IsAccount ? 0 : Target.idFolder;
    return Target.idParent;
}

// ---- message list columns

namespace {

// The pointer leads into the vector and is good only until a column is added or removed, so
// removals have to come before the look-up.
TMessageColumn *columnOf(std::vector<TMessageColumn> &Columns, qint32 idField)
{
    for (TMessageColumn &column : Columns)
        if (column.idField == idField)
            return &column;
    return nullptr;
}

void removeColumn(std::vector<TMessageColumn> &Columns, qint32 idField)
{
    std::erase_if(Columns, [idField](const TMessageColumn &c) { return c.idField == idField; });
}

} // namespace

void AdjustMessageColumns(std::vector<TMessageColumn> &Columns, const TColumnPlace &Place)
{
    // A stored layout keeps its order and visibility, apart from the Folder and Account changes
    // made here. Without one, account level gets the fixed order below.
    if (Place.AccountLevel) {
        if (!Place.StoredLayout) {
            // Every folder's messages side by side: where each lies comes first.
            struct TAccountColumn
            {
                qint32 idField;
                bool Visible;
            };
            static const TAccountColumn order[] = {
                {mfFolder, true},   {mfPriority, true}, {mfAttachments, true}, {mfFlagged, true},
                {mfStatus, true},   {mfFrom, true},     {mfTo, true},          {mfSubject, true},
                {mfReceived, true}, {mfSent, true},     {mfSize, true},        {mfDate, true},
                {mfAccount, false},
            };
            // A column's Index is its position in the table even if others are missing, which
            // leaves gaps. Columns not listed keep their Index and visibility.
            for (int i = 0; i < int(std::size(order)); ++i)
                if (TMessageColumn *column = columnOf(Columns, order[i].idField)) {
                    column->Index = i;
                    column->Visible = order[i].Visible;
                }
        } else if (Place.AllInboxes) {
            removeColumn(Columns, mfFolder);
            if (TMessageColumn *account = columnOf(Columns, mfAccount))
                account->Visible = true;
        }
        return;
    }
    // In a single folder each row would name the same folder, so the column goes, stored layout or
    // not.
    removeColumn(Columns, mfFolder);
    const bool outgoing = Place.FolderType >= 1 && Place.FolderType <= 5;
    if (outgoing && !Place.StoredLayout) {
        for (qint32 id : {qint32(mfFrom), qint32(mfReceived), qint32(mfSent)})
            if (TMessageColumn *column = columnOf(Columns, id))
                column->Visible = false;
        if (TMessageColumn *to = columnOf(Columns, mfTo))
            to->Visible = true;
    }
}

// ---- message list grid

bool IsPictureField(qint32 idField)
{
    return idField == mfPriority || idField == mfAttachments || idField == mfStatus || idField == mfFlagged ||
           idField == mfFollowUp;
}

TGridIconInput GridIconInputOf(TMessage &Message, qint32 idField)
{
    // InDrafts, InSentItems and NewMail are not set here although GridIconOf reads them for the
    // status picture; the caller has to supply them.
    TGridIconInput row;
    if (idField == 701)
        row.Priority = Message.Priority();
    // The list's load tells whether any attachment is stored: only those rows read their names.
    if (idField == 702)
        row.Attachments = Message.StoredHasAttachments() && !Message.AttachmentNames().isEmpty();
    row.Status = int(Message.Status());
    row.Unread = Message.Unread();
    row.Flagged = Message.Flagged();
    row.FollowUp = Message.FollowUp();
    return row;
}

int GridIconOf(qint32 idField, const TGridIconInput &Row)
{
    switch (idField) {
    case mfPriority:
        return Row.Priority != 0 ? giPriority + Row.Priority : giNone;
    case mfAttachments:
        return Row.Attachments ? giAttachment : giNone;
    case mfStatus: {
        // The pictures of new, replied, forwarded and draft; unread ones follow them.
        int index = Row.InDrafts ? 3 : Row.InSentItems ? 0 : qBound(0, Row.Status, 3);
        // Read pictures take 0 to 3 and unread ones 4 to 7, so an unread message with status 1
        // gets 1 + 4 = 5. New mail replaces that with 9, but only while unread.
        if (Row.Unread)
            index = Row.NewMail ? 9 : index + 4;
        return giStatus + index;
    }
    case mfFlagged:
        return Row.Flagged ? giFlagged : giNotFlagged;
    case mfFollowUp:
        // -2 means no picture and 100 means done; every other value counts as open.
        if (Row.FollowUp == -2)
            return giNone;
        return Row.FollowUp == 100 ? giFollowUpDone : giFollowUpOpen;
    default:
        return giNone;
    }
}

QString ScheduledSendText(double SendTime, double Now)
{
    // A time equal to Now already counts as reached and gives an empty text.
    if (SendTime <= Now)
        return QString();
    QString text =
        LangText(6240) + u' ' + qrvl::FormatDateText(qrvl::DateOf(SendTime), qrvl::GlobalFormatSettings());
    const QTime time = qrvl::TimeOf(SendTime);
    // Exactly midnight is shown as a date alone.
    if (time != QTime(0, 0))
        text += u' ' + time.toString(QStringLiteral("HH:mm:ss"));
    return text;
}
} // namespace MailView
