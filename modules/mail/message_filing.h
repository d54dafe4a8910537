#pragma once

// The steps the mail window and the message window both take on messages: the quote of the body
// view's selection for a reply, the Move to / Copy to menus
// and the copy or move into the chosen folder, an event, to-do or note made from a message, and a
// mail rule made from one. UI thread only.

#include "modules/mail/core/mail_tag_logic.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

class QAction;
class QMenu;
class QObject;
class QTextBrowser;
class TDB;
class TMailAccount;
class TMailAccountList;
class TMailFolder;
class TMessage;
class TMessageBodyView;
class TMessageList;

namespace MailFiling {

// ---- answering

// What the text view has selected, as plain lines; nothing while it is hidden.
QString TextViewSelection(const QTextBrowser *View);
// The quote of what the body view has selected, as the settings allow. False when the page must
// answer first: Resume then gets the page's answer ("$$$empty$$$" for nothing), only while Context
// lives, and the command runs again with it kept in SelectionHTML. A quote taken clears the kept
// answer.
bool BodySelectionQuote(TMessageBodyView &Body, QString &SelectionHTML, QObject *Context,
                        std::function<void(const QString &Answer)> Resume, QString &Quote);

// Opens the composer on the message; true when it took it. It refuses an account that cannot send
// (IMAP without an Outbox); Info tells a program without a composer. What the user prepared for the
// message stays with the caller until then.
bool HandToComposer(TDB *DB, qint32 idAccount, QObject *Owner, qint64 idMessage, int Mode,
                    const QString &Params, const std::function<void(const QString &Text)> &Info);

// ---- Move to / Copy to menus

// A folder or account name as a menu caption: one "&" shown, no accelerator.
QString MenuCaption(QString Name);
// An item of those menus copies when a Copy to submenu holds it before a Move to one does.
bool IsCopyMenuItem(const QAction *Item);

// Where the menus take their folders from and what an item does; each submenu is filled as it
// opens, from the accounts as they are then.
struct TFolderMenus
{
    QObject *Context = nullptr;
    std::function<TMailAccountList *()> Accounts;
    std::function<void(QAction *Item)> Clicked;
    // A folder of an account's submenu itself (the others come below their parents).
    std::function<bool(TMailFolder &Folder)> ListedAtTop;
};
// An item that carries the folder's id.
QAction *AddFolderItem(QMenu *Menu, TMailFolder &Folder, const QString &Caption,
                       const std::shared_ptr<const TFolderMenus> &Menus);
// A folder with subfolders is a submenu (the folder itself first), any other an item.
void AddFolderTarget(QMenu *Menu, TMailFolder &Folder, const std::shared_ptr<const TFolderMenus> &Menus);
// One submenu per account that keeps folders of its own.
void AddAccountMenus(QMenu *Menu, const std::shared_ptr<const TFolderMenus> &Menus);
void FillAccountMenu(QMenu *Menu, TMailAccount *Account, const std::shared_ptr<const TFolderMenus> &Menus);
void FillFolderMenu(QMenu *Menu, TMailFolder *Folder, const std::shared_ptr<const TFolderMenus> &Menus);
// The menu emptied, its submenus freed.
void ClearMenu(QMenu *Menu);

// ---- copy and move

// A copy of the message with its files, stored in the folder under a Message-ID of its own ("<__"
// and the source's without its first character). The server is not told here.
TMessage *StoreCopyInFolder(TMessageList &Copies, TMessage &Source, qint32 idTarget);

// The statement that moves one message (:P0) into the folder: it leaves its conversation, and in
// Deleted Items it counts as read.
QString MoveMessageSQL(qint64 idTarget, bool ToTrash);

struct TMoveResult
{
    QList<TMessage *> Moved;
    // Messages that would change account but whose body never came down: they stay.
    int KeptHeaderOnly = 0;
};
// Moves the messages into the folder as a drop onto it does: one transaction, then per source
// folder the server move (read first into Deleted Items) on the same account, or both folders
// synchronised when the target is another account's (its server gets the local message). The
// account list must hold the source folders. The spam filter is the caller's.
TMoveResult MoveMessagesToFolder(TDB &DB, TMailAccountList &Accounts, const QList<TMessage *> &Messages,
                                 TMailFolder &Target);

// ---- converting

struct TConvertEntry
{
    const char *Name; // the action's name
    int Text;
    int Module; // the module that must be enabled
    MailTags::TConvertTarget Target;
};
// Event, to-do and note.
const QList<TConvertEntry> &ConvertEntries();
// The editor that takes the item is there.
bool ConvertEditorThere(MailTags::TConvertTarget Target);
// Its module is enabled and its editor there.
bool ConvertOffered(const TConvertEntry &Entry);
// The message made into the item: the title links back to it, its files go along; Silent stores the
// item at once. False without the editor.
bool ConvertMessage(TDB &DB, TMessage &Message, MailTags::TConvertTarget Target, bool Silent);

// ---- a rule from a message

// The rule editor opens on a new rule made from the message: its sender (for a sent message its
// first recipient, unless SenderOfSent) and subject, its account while more than one account is
// there and the message was not sent. False without the editor. Accounts must hold the message's
// folder.
bool EditRuleFromMessage(TDB &DB, TMailAccountList &Accounts, TMessage &Message, bool SenderOfSent = false);

} // namespace MailFiling
