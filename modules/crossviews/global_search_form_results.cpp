// The results of the global search window and the commands on them: open, show in the module,
// print, delete, restore, and the Replace page's commit.

#include "modules/crossviews/global_search_form.h"

#include "app/core/language.h"
#include "app/widgets/tree_model.h"
#include "db/database.h"
#include "db/db_connection.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"
#include "items/core/item.h"
#include "items/core/item_list.h"
#include "items/core/trash.h"
#include "items/modules/base_task.h"
#include "items/modules/item_containers.h"
#include "items/modules/meeting_notices.h"
#include "items/modules/note_pages.h"
#include "items/modules/notes.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"
#include "mail/engine/mail_engine.h"
#include "mail/model/mail_account.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/mail_events.h"
#include "mail/model/message.h"
#include "modules/crossviews/core/crossmodule_columns.h"
#include "modules/crossviews/core/trash_restore.h"
#include "modules/crossviews/crossmodule_item_list.h"
#include "modules/crossviews/crossviews_print_services.h"
#include "ui/common/main_window_services.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>

namespace {

// Acts on the rows the search has put on the result list. The commands take their rows from the
// list's focus and selection, and the current run tells which hits lie in the trash, which list
// owns an item and which mail accounts there are. Buttons and menu share one set of enabled
// states, refreshed from the selection and from whether a search is running. Delete takes rows off
// the view before it touches their items, and a restore or a delete that can change what the
// search finds runs the search again. The replace commit writes changed items back and remembers
// their ids.
enum : int {
    gsxWarning = 81,
    gsxConfirm = 82,
    gsxReadOnly = 215,
    gsxDeleteItems = 8501,
    gsxReplaced = 8565,
    gsxReplaceWarning = 8566,
    gsxReplaceCaption = 8564,
    gsxOpen = 102,
    gsxPrint = 3514,
    gsxRestore = 180,
    gsxDelete = 34,
    gsxPrintList = 8604,
};

// Passed to SelectRecord in place of the item's own module when the item lies in the trash.
constexpr int gsxTrashModule = 7;

// The selection as trash entries: what a restore or a purge needs of each row.
TrashCmd::TTrashEntry gsxEntry(TQRVLItem &Item)
{
    // The parent id comes from a different getter for each kind: a note's tree, a to-do's list, a
    // task's calendar. Another kind of item leaves idParent as TTrashEntry initialises it.
    TrashCmd::TTrashEntry entry;
    entry.idItem = Item.idItem();
    entry.ItemType = Item.ItemType();
    if (auto *note = dynamic_cast<TNote *>(&Item))
        entry.idParent = note->idTree();
    else if (auto *todo = dynamic_cast<TToDo *>(&Item))
        entry.idParent = todo->idList();
    else if (auto *task = dynamic_cast<TBaseTask *>(&Item))
        entry.idParent = task->idCalendar();
    return entry;
}

} // namespace

// Null when no row is current or the current row carries no item, so callers test it before use.
TQRVLItem *TGlobalSearchFrm::focusedItem() const
{
    return ResultVT->ItemAt(ResultVT->currentIndex());
}

// Selected items without duplicates, the focused one in front if it is itself selected. With rows
// 2, 5 and 7 selected and the focus on 5, item 5 comes first and the other two follow. A focused
// but unselected row is left out. The pointers are borrowed from the results, so a command must
// not use them after it has deleted the items or started a new search.
std::vector<TQRVLItem *> TGlobalSearchFrm::SelectedItems() const
{
    std::vector<TQRVLItem *> items;
    const QModelIndex current = ResultVT->currentIndex();
    // The focused row first, as the commands name it first.
    if (TQRVLItem *item = ResultVT->ItemAt(current); item && ResultVT->selectionModel()->isSelected(current))
        items.push_back(item);
    // The focused row turns up again in selectedRows, hence the search in what is already
    // collected.
    for (const QModelIndex &index : ResultVT->selectionModel()->selectedRows())
        if (TQRVLItem *item = ResultVT->ItemAt(index);
            item && std::find(items.begin(), items.end(), item) == items.end())
            items.push_back(item);
    return items;
}

// Goes through the nodes of the model rather than the selection; nodes that carry no item are
// skipped.
std::vector<TQRVLItem *> TGlobalSearchFrm::ResultItems() const
{
    std::vector<TQRVLItem *> items;
    for (TTreeNode *node : ResultVT->Model().allNodes())
        if (TQRVLItem *item = ResultVT->NodeItem(node))
            items.push_back(item);
    return items;
}

// The answer belongs to the current run, which knows where it found the hit. Without a run nothing
// counts as deleted.
bool TGlobalSearchFrm::IsDeletedResult(const TQRVLItem &Item) const
{
    return m_run && m_run->IsDeletedHit(Item);
}

// The button states are set first because the menu's Open entry copies the one of DetailsBtn.
// Opening takes 1 to 15 selected rows, so 16 disable it; going to an item needs exactly one.
// Replacing and deleting also wait until no search is running, since a running search still
// changes the results.
void TGlobalSearchFrm::UpdateCommandStates()
{
    const bool focused = focusedItem() != nullptr;
    const int selected = int(ResultVT->selectionModel()->selectedRows().size());
    const bool idle = !Searching();
    DetailsBtn->setEnabled(focused && selected >= 1 && selected <= 15);
    GoToItemBtn->setEnabled(focused && selected == 1);
    ReplaceSelBtn->setEnabled(idle && focused && selected >= 1);
    ReplaceAllBtn->setEnabled(idle && ResultVT->Model().rowCount() > 0);
    // The menu actions are created together when the menu is first shown; until then OpenMI is
    // null and stands for all of them.
    if (OpenMI) {
        OpenMI->setEnabled(DetailsBtn->isEnabled());
        DeleteMI->setEnabled(idle && selected >= 1);
        PrintListMI->setEnabled(ResultVT->Model().rowCount() > 0 &&
                                bool(CrossViewsPrintServices().PrintList));
    }
}

// The menu is built once and kept, while its states are worked out anew at each showing.
void TGlobalSearchFrm::showResultsMenu(const QPoint &At)
{
    if (!m_resultsMenu) {
        m_resultsMenu = new QMenu(this);
        m_resultsMenu->setObjectName(QStringLiteral("ResultsPM"));
        OpenMI = m_resultsMenu->addAction(LangText(gsxOpen), this, &TGlobalSearchFrm::DetailsBtnClick);
        QAction *print = m_resultsMenu->addAction(LangText(gsxPrint), this, [this] {
            if (TQRVLItem *item = focusedItem(); item && CrossViewsPrintServices().QuickPrint)
                CrossViewsPrintServices().QuickPrint(ItemColumnModule(*item), QString::number(item->idItem()),
                                                     4);
        });
        print->setObjectName(QStringLiteral("PrintMI"));
        RestoreMI = m_resultsMenu->addAction(LangText(gsxRestore), this, &TGlobalSearchFrm::RestoreMIClick);
        // The Shift key is read at the moment the action runs: held down, the items are deleted
        // for good instead of going to the trash.
        DeleteMI = m_resultsMenu->addAction(LangText(gsxDelete), this, [this] {
            DeleteMIClick(!QGuiApplication::keyboardModifiers().testFlag(Qt::ShiftModifier));
        });
        DeleteMI->setShortcut(QKeySequence::Delete);
        m_resultsMenu->addSeparator();
        PrintListMI = m_resultsMenu->addAction(LangText(gsxPrintList), this,
                                               [this] { PrintShownList(this, *ResultVT); });
        PrintListMI->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    }
    // Must follow the creation of the actions, or the first showing would come up with their
    // states not set.
    UpdateCommandStates();
    const std::vector<TQRVLItem *> selected = SelectedItems();
    // Restore appears as soon as one selected row can be restored; RestoreMIClick skips the
    // others. Messages don't count, because RestoreMIClick leaves them out too.
    RestoreMI->setVisible(std::any_of(selected.begin(), selected.end(), [this](TQRVLItem *Item) {
        return IsDeletedResult(*Item) && Item->ItemType() != itMessage;
    }));
    const QList<QAction *> actions = m_resultsMenu->actions();
    // Index 1 is the print action, by the order in which the actions were added above. An entry
    // inserted before it would shift this. It acts on the focused item alone, so it follows the
    // one-row rule of GoToItemBtn.
    actions.at(1)->setEnabled(GoToItemBtn->isEnabled() && bool(CrossViewsPrintServices().QuickPrint));
    m_resultsMenu->popup(ResultVT->viewport()->mapToGlobal(At));
}

// Also reached from the menu, so the state of the button is checked here again; that keeps the
// limit of 15 items in force for both ways in.
void TGlobalSearchFrm::DetailsBtnClick()
{
    if (!DetailsBtn->isEnabled() || !MainWindowServices().EditItem)
        return;
    ResultVT->setFocus();
    for (TQRVLItem *item : SelectedItems()) {
        // A note opens at the page that held the text.
        QString params;
        if (auto *note = dynamic_cast<TNote *>(item); note && note->SelectedTab() != 0)
            params = QString::number(note->SelectedTab());
        MainWindowServices().EditItem(item->idItem(), int(item->ItemType()), IsDeletedResult(*item), params,
                                      nullptr);
    }
}

// Shows the focused item in its module. An item in the trash is shown in the trash module, but a
// deleted message still goes to the module of its own kind.
void TGlobalSearchFrm::GoToItemBtnClick()
{
    TQRVLItem *item = focusedItem();
    if (!item || !MainWindowServices().SelectRecord)
        return;
    const bool trashed = IsDeletedResult(*item) && item->ItemType() != itMessage;
    QString params;
    if (auto *note = dynamic_cast<TNote *>(item); note && note->SelectedTab() != 0)
        params = QString::number(note->SelectedTab());
    MainWindowServices().SelectRecord(trashed ? gsxTrashModule : ItemColumnModule(*item), item->idItem(),
                                      params);
    // The search window has no owner: the main window is the program's one main window.
    for (QWidget *window : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow *>(window) && window->isVisible()) {
            window->raise();
            window->activateWindow();
        }
}

// Deletes the selection, to the trash or for good. The order matters: refusals and questions come
// first while nothing has changed, then the rows leave the view, then the database is written in
// one transaction, and the mail folders are announced last. Items already in the trash are purged
// whatever ToTrash says.
void TGlobalSearchFrm::DeleteMIClick(bool ToTrash)
{
    const std::vector<TQRVLItem *> items = SelectedItems();
    if (items.empty() || !m_run)
        return;
    // One read-only item refuses the whole command, so a selection is not half deleted. Hits in
    // the trash are exempt from this test.
    if (std::any_of(items.begin(), items.end(),
                    [this](TQRVLItem *Item) { return !IsDeletedResult(*Item) && Item->StatusReadOnly(); })) {
        QMessageBox::warning(this, LangText(gsxWarning), LangText(gsxReadOnly));
        return;
    }
    if (QMessageBox::question(this, LangText(gsxConfirm), LangText(gsxDeleteItems),
                              QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    // Invitees of a meeting that goes are told first; declining that ends the command.
    QStringList ids;
    for (TQRVLItem *item : items)
        ids << QString::number(item->idItem());
    if (!CancelMeetingsByIDs(m_db, ids.join(u',')))
        return;
    // A message of an account without Deleted Items stays where it is when it would go there.
    const auto stays = [&](TQRVLItem *Item) {
        // Concerns only messages on their way to the trash. A missing account counts like one
        // without a Deleted Items folder, as there is no folder id to move the message to.
        // Deleting for good is not held back.
        auto *message = dynamic_cast<TMessage *>(Item);
        if (!message || !ToTrash)
            return false;
        TMailAccount *account = m_run->Accounts().FindAccount(message->idAccount());
        return !account || account->GetSpecialFolders(mftDeletedItems) == 0;
    };
    // Only these items lose their row and are written below. An item that is neither a message nor
    // in the trash needs a list that owns it; the DeleteItem call further down relies on that test
    // and uses ListOf without checking for null.
    std::vector<TQRVLItem *> handled;
    for (TQRVLItem *item : items)
        if (!stays(item) &&
            (dynamic_cast<TMessage *>(item) || IsDeletedResult(*item) || m_run->ListOf(*item)))
            handled.push_back(item);
    // The rows go before their items do (a list frees what it deletes); children go with them.
    for (TQRVLItem *item : handled)
        if (TTreeNode *node = m_nodes.take(item))
            ResultVT->Model().deleteNode(node);
    // Source folders of the messages touched, each once, so that ten messages from one folder give
    // one notice.
    QList<qint32> folders;
    {
        TWriteTransaction transaction(m_db, 1);
        for (TQRVLItem *item : handled) {
            // Messages are told apart first because they go through SQL on MessageView, even when
            // deleted, while other kinds go through the trash helper or their list.
            auto *message = dynamic_cast<TMessage *>(item);
            if (IsDeletedResult(*item) && !message) {
                // A row restored meanwhile (by another window or user) must survive.
                DeleteRowsStillInTrash(&m_db, QString::number(item->idItem()), TItemTypes{item->ItemType()},
                                       true);
                continue;
            }
            if (!message) {
                // The list may free the item here, so nothing after this line in the pass may
                // touch it.
                m_run->ListOf(*item)->DeleteItem(item, ToTrash, true);
                continue;
            }
            // The account can be null here only when deleting for good, since stays() has kept
            // such messages out of a move. The folder id 0 is then not used as a target.
            TMailAccount *account = m_run->Accounts().FindAccount(message->idAccount());
            const qint32 trash = account ? account->GetSpecialFolders(mftDeletedItems) : 0;
            const QString id = QString::number(message->idItem());
            if (!folders.contains(message->idFolder()))
                folders << message->idFolder();
            const bool imap = account && account->InProtocol() == 1;
            // A message that already lies in Deleted Items is removed even when ToTrash is set.
            // With Deleted Items as folder 12, a message in folder 30 is moved to 12 and marked
            // read, while one in 12 falls through to the delete below.
            if (ToTrash && message->idFolder() != trash) {
                TSQL *q = m_db.PrepareWriteSQL(
                    1, QStringLiteral("update MessageView set LastChanged=current_timestamp,"
                                      "idFolder=%1,Unread=0,idParent=-1 where idMessage=:P0")
                           .arg(trash));
                // The message id is bound as a 64-bit parameter; the folder id put into the text
                // is a number of the account, not user input.
                q->Params()[0].SetAsInt64(message->idItem());
                q->ExecQuery();
                if (imap)
                    QueueIMAPSeenAndMove(*account, message->idFolder(), trash, id);
            } else {
                TSQL *q =
                    m_db.PrepareWriteSQL(1, QStringLiteral("delete from MessageView where idMessage=:P0"));
                q->Params()[0].SetAsInt64(message->idItem());
                q->ExecQuery();
                if (imap)
                    QueueIMAPChangeFlags(*account, message->idFolder(), id, QStringLiteral("\\Deleted"), true,
                                         false);
            }
        }
        transaction.Commit();
    }
    // Sent after the commit, so that a listener reading the folder again finds the finished
    // change.
    for (const qint32 folder : folders)
        TMailEvents::Instance().PostFolderChanged(folder, 0);
    // With deleted items asked for, what went to the trash is still a result: the search runs again
    // and lists it as it now lies there, with the deleted mark.
    if (ToTrash && InclDeletedCB->isChecked() && !m_replacing) {
        FindBtnClick(false);
        return;
    }
    // Reached when no new search runs: the rows are already gone, so only the buttons and the
    // count need to catch up.
    UpdateCommandStates();
    showResultCount();
}

// Restores the selected hits that lie in the trash. Live items and messages in the selection are
// passed over, and with nothing left the command ends without a new search.
void TGlobalSearchFrm::RestoreMIClick()
{
    QList<TrashCmd::TTrashEntry> entries;
    for (TQRVLItem *item : SelectedItems())
        if (IsDeletedResult(*item) && item->ItemType() != itMessage)
            entries << gsxEntry(*item);
    if (entries.isEmpty())
        return;
    // Items whose container is gone go into the default one, without asking.
    TrashCmd::TRestoreTargetPickers pickers;
    // A picker answers through ID and reports by its return value whether there is a target; an id
    // of 0 means there is none.
    pickers.PickNoteTree = [](TDB &DB, qint32 &ID) {
        ID = EnsureDefaultNoteTree(&DB, 0, false);
        return ID != 0;
    };
    pickers.PickToDoList = [](TDB &DB, qint32 &ID) {
        ID = EnsureDefaultToDoList(&DB, 0, false);
        return ID != 0;
    };
    // No calendar and, below, no parent note is offered as a substitute: both pickers answer with
    // id 0 and false.
    pickers.PickCalendar = [](TDB &, qint32 &ID) {
        ID = 0;
        return false;
    };
    pickers.PickNote = [](TDB &, qint64 &ID) {
        ID = 0;
        return false;
    };
    TrashCmd::RestoreTrashEntries(m_db, entries, pickers);
    if (MainWindowServices().CurrentModuleWindow)
        if (TSyncForm *form = MainWindowServices().CurrentModuleWindow()) {
            form->SaveData();
            form->UpdateData();
        }
    // The restored items are listed again as they now live.
    FindBtnClick(false);
}

// Applies the replacement to the items in memory and stores those that changed. SelectedOnly
// narrows it to the selection. With Ask false neither the warning nor the closing message appears,
// and the caller has just the returned count; 0 also comes back when there is no run or the user
// declines.
int TGlobalSearchFrm::CommitChangesBtnClick(bool SelectedOnly, bool Ask)
{
    if (!m_run)
        return 0;
    if (Ask && QMessageBox::warning(this, LangText(gsxWarning), LangText(gsxReplaceWarning),
                                    QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return 0;
    // A copy of the query the results were found with, so later edits of the search controls don't
    // change what is matched. Only the replacement text is read fresh from the window.
    GlobalSearchQuery query = m_run->Query();
    query.ReplaceText = ReplaceToCB->currentText();
    const std::vector<TQRVLItem *> selected = SelectedItems();
    // Items replaced by an earlier commit are skipped, since a replacement may contain the search
    // text: turning "cat" into "cats" twice could give "catss". Splitting into whole ids keeps 12
    // from being taken for part of 112.
    QStringList committed = m_committedIDs.split(u',', Qt::SkipEmptyParts);
    int count = 0;
    for (TQRVLItem *item : ResultItems()) {
        const QString id = QString::number(item->idItem());
        if (committed.contains(id))
            continue;
        if (SelectedOnly && std::find(selected.begin(), selected.end(), item) == selected.end())
            continue;
        // Matched again because the item may have changed since it was found. An item in which
        // nothing was replaced is neither stored nor counted, and its id stays open for a later
        // commit.
        if (!MatchItem(query, *item) || !ReplaceInItem(query, *item))
            continue;
        committed << id;
        // The pages of a note are stored by a call of their own; storing the note alone would not
        // cover the text replaced on them.
        if (auto *note = dynamic_cast<TNote *>(item)) {
            note->Store(false);
            note->Tabs().Store(false);
        } else if (auto *task = dynamic_cast<TBaseTask *>(item)) {
            // The invitees hear of the changed text when the user wants them told.
            const int answer = AskSendInviteUpdates(task, false);
            task->Store(false);
            if (answer == NoticeYes)
                if (const QString recipients = InviteRecipientList(task, false); !recipients.isEmpty()) {
                    // Marked as invited by the list: stored again.
                    task->Store(false);
                    if (MeetingNoticeHooks().MailCalendarItems)
                        MeetingNoticeHooks().MailCalendarItems(id, recipients, false, nullptr, false, false);
                }
        } else
            item->Store(false);
        ++count;
    }
    // Kept in the window, so the next commit on the same results knows what is done.
    m_committedIDs = committed.join(u',');
    // The items changed in place without the model being told, so the visible rows have to be
    // painted again.
    ResultVT->viewport()->update();
    if (Ask)
        QMessageBox::information(this, LangText(gsxReplaceCaption), LangText(gsxReplaced).arg(count));
    return count;
}
