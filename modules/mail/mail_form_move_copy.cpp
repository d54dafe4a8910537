// The Move to and Copy to submenus of the message menus and the copy or move of the selected
// messages into the folder chosen there.

#include "modules/mail/mail_form.h"

#include "app/core/language.h"
#include "app/core/progress_status.h"
#include "app/start/settings.h"
#include "app/utils/text_utils.h"
#include "app/widgets/tree_view.h"
#include "db/database.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"
#include "mail/engine/mail_engine.h"
#include "mail/engine/new_mail.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/mail_folders.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"
#include "mail/model/message_view.h"
#include "mail/model/spam_filter.h"
#include "modules/mail/message_filing.h"
#include "modules/mail/message_list_model.h"

#include <QAction>
#include <QMenu>
#include <QSet>

#include <algorithm>

namespace {

constexpr int txtCopying = 60;
constexpr int txtMoving = 62;
constexpr int txtMovingMessages = 6698;
// More moved rows than this are not removed from the list one by one.
constexpr int BulkRemoval = 200;

// The menus of this window: its folder view's accounts; an account's own submenu lists its top
// folders and its special ones.
std::shared_ptr<const MailFiling::TFolderMenus> moveCopyMenus(TMailForm *Form)
{
    // The callbacks hold the window as a bare pointer, so the menus that use them must not outlive
    // it.
    auto menus = std::make_shared<MailFiling::TFolderMenus>();
    menus->Context = Form;
    menus->Accounts = [Form] { return &Form->FolderView().Accounts(); };
    menus->Clicked = [Form](QAction *Item) { Form->CopyOrMoveToFolder(Item); };
    // A folder with a type of 0 or more is listed at the top even when it lies inside another
    // folder.
    menus->ListedAtTop = [](TMailFolder &Folder) {
        return Folder.ParentFolder() == nullptr || Folder.FolderType() >= 0;
    };
    return menus;
}

} // namespace

// The submenu is a child of its owner and is deleted with it. The name tells one owner's submenus
// apart, so asking twice for the same name gives the same menu.
QMenu *TMailForm::moveCopyMenu(QMenu *Owner, const QString &Name)
{
    // The owner is filled anew each time it opens; its submenu stays and is filled as it opens.
    if (auto *menu = Owner->findChild<QMenu *>(Name, Qt::FindDirectChildrenOnly))
        return menu;
    auto *menu = new QMenu(Owner);
    menu->setObjectName(Name);
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { MoveToSMIPopup(menu); });
    return menu;
}

QAction *TMailForm::folderTargetItem(QMenu *Menu, TMailFolder *Folder, const QString &Caption)
{
    return MailFiling::AddFolderItem(Menu, *Folder, Caption, moveCopyMenus(this));
}

void TMailForm::addFolderTarget(QMenu *Menu, TMailFolder *Folder)
{
    MailFiling::AddFolderTarget(Menu, *Folder, moveCopyMenus(this));
}

void TMailForm::MoveToSMIPopup(QMenu *Menu)
{
    MailFiling::ClearMenu(Menu);
    TMailAccountList &accounts = FFolderView->Accounts();
    int recent = 0;
    // The history holds folder ids as text. One whose folder can no longer be found is skipped but
    // stays in the history.
    for (const QString &id : std::as_const(Settings::MailMoveFoldersHistory))
        if (TMailFolder *folder = accounts.FindFolder(id.toLongLong())) {
            // The account's name is added because folders of several accounts can share a name and
            // stand side by side here.
            folderTargetItem(Menu, folder,
                             MailFiling::MenuCaption(folder->Name()) + QStringLiteral(" - ") +
                                 MailFiling::MenuCaption(folder->Account()->Name()));
            ++recent;
        }
    // The count is of folders found, not of history entries, so a history of vanished folders
    // leaves no stray separator.
    if (recent > 0)
        Menu->addSeparator();
    MailFiling::AddAccountMenus(Menu, moveCopyMenus(this));
}

void TMailForm::FillAccountFolderSubmenu(QMenu *Menu, TMailAccount *Account)
{
    MailFiling::FillAccountMenu(Menu, Account, moveCopyMenus(this));
}

void TMailForm::FillFolderSubmenu(QMenu *Menu, TMailFolder *Folder)
{
    MailFiling::FillFolderMenu(Menu, Folder, moveCopyMenus(this));
}

bool TMailForm::IsCopyMenuItem(const QAction *Item)
{
    return MailFiling::IsCopyMenuItem(Item);
}

void TMailForm::CopyOrMoveToFolder(QAction *Item)
{
    // The item carries the folder's id, not a pointer, and the folder is looked up at the click.
    // If it has gone by then, the other overload gets null and does nothing.
    if (Item)
        CopyOrMoveToFolder(FFolderView->Accounts().FindFolder(Item->data().toLongLong()),
                           IsCopyMenuItem(Item));
}

// Takes one of three ways: a copy, a drop onto another account's folder, or a move inside the
// current account. All three meet again at the end, where the unread counts and the folder history
// are brought up to date.
void TMailForm::CopyOrMoveToFolder(TMailFolder *Target, bool Copy)
{
    std::vector<qint64> ids = selectedIds();
    if (!Target || !FDB || ids.empty())
        return;
    TMailFolder *current = CurrentFolder();
    TMailAccount *account = CurrentAccount();
    const qint64 idTarget = Target->idItem();
    const qint64 idCurrent = current ? current->idItem() : 0;
    // Moving a message to where it already is does nothing, while copying into the same folder
    // goes on and makes duplicates.
    if (!Copy && idTarget == idCurrent)
        return;
    TMessageList &messages = FMessageView->Messages();
    // Has to be found before anything moves, since it depends on the selection and on the rows
    // still being in the list.
    TMessage *next = nextUnselectedMessage();
    QStringList acknowledged;

    if (Copy) {
        // Copies in list order, whatever order the rows were selected in.
        std::sort(ids.begin(), ids.end(), [&](qint64 a, qint64 b) {
            return MessageModel->rowOf(static_cast<TMessage *>(messages.FindItem(a))) <
                   MessageModel->rowOf(static_cast<TMessage *>(messages.FindItem(b)));
        });
        OpenStatus(LangText(txtCopying), int(ids.size()), true);
        SetStatusText(LangText(txtMovingMessages));
        TMessageList copies(FDB);
        for (qint64 id : ids) {
            // Cancelling stops between two messages: the copies made so far stay, and their
            // uploads are already queued.
            if (StatusCancelled())
                break;
            auto *source = static_cast<TMessage *>(messages.FindItem(id));
            if (!source)
                continue;
            // The local copy comes first because the upload is queued under the new message's id.
            TMessage *copy = MailFiling::StoreCopyInFolder(copies, *source, qint32(idTarget));
            QueueIMAPAppendMessage(*Target->Account(), qint32(idTarget), copy->idItem(), true);
            acknowledged << QString::number(copy->idItem());
            StatusStep();
        }
        // The copies went into the folder on display, so its list has to be refreshed to show
        // them.
        if (current && idTarget == idCurrent)
            QueueFolderRefresh(idCurrent);
    } else if (!account || Target->Account()->idAccount() != account->idAccount()) {
        // Another account's folder takes the messages as a drop onto it does: the server copy is
        // made there from the local message, which a move on this account's server cannot do.
        QStringList list;
        for (qint64 id : ids)
            list << QString::number(id);
        DropMessagesOnFolder(FindFolderNode(idTarget), list.join(u','));
        // The drop may have changed the list, so the neighbour is selected only if it still has a
        // row.
        if (TMessage *focus = MessageModel->rowOf(next) >= 0 ? next : nullptr)
            selectMessages(QString::number(focus->idItem()));
    } else {
        OpenStatus(LangText(txtMoving), int(ids.size()), true);
        SetStatusText(LangText(txtMovingMessages));
        const bool toTrash = Target->FolderType() == mftDeletedItems;
        const bool toSpam = Target->FolderType() == mftSpam;
        std::vector<TMessage *> moved;
        // Declared outside the loop because its final value divides the ids: with five ids and a
        // cancel at 2, the first two were handled and the last three stay behind. An id without a
        // message counts as handled but is not in moved.
        size_t done = 0;
        TWriteTransaction transaction(*FDB, 1);
        TSQL *update = FDB->PrepareWriteSQL(1, MailFiling::MoveMessageSQL(idTarget, toTrash));
        for (; done < ids.size(); ++done) {
            if (StatusCancelled())
                break;
            auto *message = static_cast<TMessage *>(messages.FindItem(ids[done]));
            if (!message)
                continue;
            update->Params()[0].SetAsInt64(message->idItem());
            update->ExecQuery();
            moved.push_back(message);
            // Without a current folder the messages can come from different folders, so each is
            // queued with its own source. With one, a single request for all of them follows the
            // commit.
            if (!current) {
                const QString id = QString::number(message->idItem());
                if (toTrash) {
                    QueueIMAPSeenAndMove(*account, message->idFolder(), qint32(idTarget), id);
                } else {
                    QueueIMAPMoveMessages(*account, message->idFolder(), qint32(idTarget), id);
                    SpamFilterInstance()->ReclassifyMessage(message->MessageID(), toSpam);
                }
            }
            StatusStep();
        }
        // A cancelled run is committed too, so the messages updated before the cancel stay moved.
        transaction.Commit();
        QStringList movedIds;
        for (TMessage *message : moved)
            movedIds << QString::number(message->idItem());
        if (current && !moved.empty()) {
            if (toTrash)
                QueueIMAPSeenAndMove(*account, qint32(idCurrent), qint32(idTarget), movedIds.join(u','));
            else
                QueueIMAPMoveMessages(*account, qint32(idCurrent), qint32(idTarget), movedIds.join(u','));
            // A move to the deleted items says nothing about spam, so the filter learns only from
            // other targets: as spam if the target is the spam folder, as wanted mail otherwise.
            if (!toTrash)
                SpamFilterInstance()->TrainMessages(*FDB, movedIds.join(u','), account, toSpam);
        }
        const QSet<TMessage *> gone(moved.begin(), moved.end());
        // With threads or in these layouts the list is loaded again further down, so the rows need
        // not be kept in order here.
        const bool rebuild = ThreadsShown() || Settings::Mail.View >= 3;
        if (int(moved.size()) > BulkRemoval) {
            // Many rows leave: the list is laid out anew, each removal would move every row below.
            std::vector<TMessage *> rest;
            if (!rebuild)
                for (TMessage *message : MessageModel->messages())
                    if (!gone.contains(message))
                        rest.push_back(message);
            // When a reload follows, rest is empty and the list stays blank until then; otherwise
            // it gets back the messages that did not move, in their old order.
            MessageModel->clear();
            MessageModel->append(rest);
        } else {
            for (TMessage *message : moved)
                MessageModel->removeRowOf(message);
        }
        // The rows leave the model before the messages leave the list, because the model works
        // with bare pointers to them. The ids needed later were collected above.
        messages.DeleteWhere(
            [&gone](TQRVLItem *Item) { return gone.contains(static_cast<TMessage *>(Item)); });
        QStringList left;
        for (size_t i = done; i < ids.size(); ++i)
            left << QString::number(ids[i]);
        acknowledged = left;
        // After a cancel the messages left behind are selected again, so the command can be
        // repeated on them. Otherwise the neighbour found at the start takes the focus, if there
        // was one.
        const QString focus = !left.isEmpty() ? left.join(u',')
                              : next          ? QString::number(next->idItem())
                                              : QString();
        if (rebuild) {
            LoadMessages(false, focus, false, false);
        } else {
            selectMessages(focus);
            // Moves only the current cell to the first column; NoUpdate leaves the selection just
            // made as it is.
            MessagesVT->selectionModel()->setCurrentIndex(MessagesVT->currentIndex().siblingAtColumn(0),
                                                          QItemSelectionModel::NoUpdate);
        }
    }

    // Both folders are recounted, but a copy into the same folder needs that once. Without a
    // current folder 0 stands for the view, which is refreshed only when the target belongs to the
    // account shown.
    if (current) {
        UpdateUnreadCounts(idCurrent);
        if (idTarget != idCurrent)
            UpdateUnreadCounts(idTarget);
    } else {
        if (account && Target->Account()->idAccount() == account->idAccount())
            QueueFolderRefresh(0);
        UpdateUnreadCounts(0);
    }
    NewMail().AcknowledgeMessages(acknowledged.join(u','));
    // Feeds the recent folders at the top of MoveToSMIPopup. The early returns above leave the
    // history as it was.
    PushHistoryItem(Settings::MailMoveFoldersHistory, QString::number(idTarget));
    CloseStatus();
}
