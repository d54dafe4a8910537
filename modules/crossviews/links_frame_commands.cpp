// The References tab's commands: open and go to the listed items, add links through the link
// picker, create a linked item, remove links, and delete the listed items.

#include "modules/crossviews/links_frame.h"

#include "modules/crossviews/core/links_frame_rules.h"
#include "modules/crossviews/crossmodule_item_list.h"
#include "modules/crossviews/crossviews_print_services.h"
#include "modules/crossviews/sel_links_dialog.h"

#include "app/core/language.h"
#include "db/db_connection.h"
#include "items/core/database_params.h"
#include "items/core/item.h"
#include "items/core/item_list.h"
#include "items/core/links.h"
#include "items/modules/meeting_notices.h"
#include "mail/engine/mail_engine.h"
#include "mail/model/mail_account.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/mail_folders.h"
#include "mail/model/message.h"
#include "ui/common/last_edited_item_link.h"
#include "ui/common/main_window_services.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

namespace {

// The message that a message stays where it is because its account keeps no deleted items.
constexpr int lfcNoDeletedItemsText = 8588;

// Returns the link texts in list order, for comparing picked links with those already there.
QStringList lfcLinkTexts(TLinkList &Links)
{
    QStringList texts;
    for (int i = 0; i < Links.Count(); ++i)
        texts << Links.Get(i)->Link();
    return texts;
}

} // namespace

void TLinksFrame::DetailsBtnClick()
{
    // The selection is copied into a list first, so the loop does not depend on what is still
    // selected while editors open.
    const QList<TQRVLItem *> items = selectedItems();
    if (!DetailsBtn->isEnabled() || !MainWindowServices().EditItem)
        return;
    for (TQRVLItem *item : items)
        MainWindowServices().EditItem(item->idItem(), -1, m_trashMode, QString(), nullptr);
}

void TLinksFrame::GoToItemBtnClick()
{
    TQRVLItem *item = focusedItem();
    if (!item || !GoToItemBtn->isEnabled() || !MainWindowServices().SelectRecord)
        return;
    // In the trash every item leads to the trash module, whatever its type. Elsewhere the item's
    // type decides the module.
    const int module = m_trashMode ? LinksTrashModule : LinksModuleOfItemType(item->ItemType());
    MainWindowServices().SelectRecord(module, item->idItem(), QString());
    if (QWidget *main = QApplication::activeWindow())
        main->raise();
}

void TLinksFrame::PrintMIClick()
{
    // Brings the action's enabled state up to date before it is tested below, since the command
    // can come when the menu was not just opened.
    UpdateButtons();
    TQRVLItem *item = focusedItem();
    if (!item || !PrintMI->isEnabled())
        return;
    // The single-item layout of the item's own module.
    CrossViewsPrintServices().QuickPrint(LinksModuleOfItemType(item->ItemType()),
                                         QString::number(item->idItem()), 4);
}

void TLinksFrame::PrintListMIClick()
{
    // Runs the same refresh as opening the menu, because Ctrl+P arrives without it and the next
    // test reads the action's state.
    resultsMenuPopup();
    if (!PrintListMI->isEnabled())
        return;
    PrintShownList(window(), *ItemsVT);
}

void TLinksFrame::AddBtnClick()
{
    if (!m_item || !AddBtn->isEnabled())
        return;
    const int tab = CurrentModule();
    QString names, links;
    // The picker opens on the current tab's module. The trash tab (7) has no module of its own to
    // pick from, so it passes 0, all items.
    if (ChooseLinkedItems(window(), m_db, names, links, true, false, tab < LinksTrashModule ? tab : 0))
        addPickedLinks(links);
}

void TLinksFrame::NewItemClick(int ItemType)
{
    if (!m_item || !CreateBtn->isEnabled() || !MainWindowServices().EditItemModal)
        return;
    // Emptied first so that a link left by an earlier edit cannot be taken for the new item's.
    // After an accepted dialog the new link is read from here.
    LastEditedItemLink().clear();
    if (MainWindowServices().EditItemModal(0, ItemType, false, QString()))
        addPickedLinks(LastEditedItemLink());
}

void TLinksFrame::addPickedLinks(const QString &Lines)
{
    TLinkList &links = m_item->NonTextLinks();
    // The existing texts go in along with the picked lines, so only links that count as new come
    // back. An empty result adds and stores nothing, but the view is still reloaded.
    const QStringList added = NewReferenceLinks(lfcLinkTexts(links), Lines, m_db.DatabaseName());
    for (const QString &text : added)
        links.AddNew()->SetLink(text);
    if (!added.isEmpty() && m_storeOnChange)
        m_item->Store(false);
    afterLinksChanged();
}

void TLinksFrame::afterLinksChanged()
{
    // Reloads in the current mode and restarts the mail search before the rows are rebuilt from
    // the new lists.
    LoadReferences(m_trashMode, true);
    FillList();
}

void TLinksFrame::DeleteLinkMIClick()
{
    if (!m_item || m_readOnly)
        return;
    // Links are looked up by the item's number as text: item 1234 is sought as "1234".
    const QString boundID = QString::number(m_item->idItem());
    bool changed = false;
    for (TQRVLItem *row : selectedItems()) {
        // LinkKind is a set of bits and gives 0 for an unknown id, so this tests the back link bit
        // alone. Such a link is stored with the row's item, not with the bound one.
        if (LinkKind(row->idItem()) & lkBackLink) {
            // The row's item holds the link: taken from a fresh copy of its links when stored at once.
            if (m_storeOnChange)
                row->NonTextLinks().Load();
            const int at = row->NonTextLinks().IndexOfLink(boundID);
            if (at >= 0) {
                row->NonTextLinks().Delete(at);
                row->NonTextLinks().Changed();
                if (m_storeOnChange)
                    row->Store(false);
            }
            continue;
        }
        const int at = m_item->NonTextLinks().IndexOfLink(QString::number(row->idItem()));
        if (at >= 0) {
            m_item->NonTextLinks().Delete(at);
            m_item->NonTextLinks().Changed();
            changed = true;
        }
    }
    // The bound item is stored once after the loop, however many of its links went. Items holding
    // back links were stored one by one above.
    if (changed && m_storeOnChange)
        m_item->Store(false);
    afterLinksChanged();
}

void TLinksFrame::DeleteMIClick(bool ShiftHeld)
{
    const QList<TQRVLItem *> items = selectedItems();
    if (items.isEmpty())
        return;
    // One read-only item stops the whole deletion before anything is touched. The test does not
    // apply in the trash.
    if (!m_trashMode)
        for (TQRVLItem *item : items)
            if (item->StatusReadOnly()) {
                QMessageBox::warning(window(), LangText(81), LangText(215));
                return;
            }
    const bool toTrash = LinksDeleteToTrash(ShiftHeld, m_trashMode);
    if (QMessageBox::question(window(), LangText(82), LangText(8501), QMessageBox::Yes | QMessageBox::No) !=
        QMessageBox::Yes)
        return;
    QStringList ids;
    for (TQRVLItem *item : items)
        ids << QString::number(item->idItem());
    // Comes before the transaction and before any row is cleared, so a false answer leaves the
    // items and the view as they were.
    if (!CancelMeetingsByIDs(m_db, ids.join(u',')))
        return;

    // Deleting frees list items that rows point to.
    ItemsVT->ClearRows();
    TMailAccountList accounts(&m_db);
    // Accounts are read at the first message only, so deleting other kinds of items never loads
    // them.
    bool accountsLoaded = false;
    QStringList kept;
    m_db.StartTransaction(1);
    try {
        for (TQRVLItem *item : items) {
            // Other items are deleted by the list that owns them. Messages are handled below,
            // because their account decides what happens.
            if (item->ItemType() != itMessage) {
                item->List()->DeleteItem(item, toTrash, true);
                continue;
            }
            auto *message = static_cast<TMessage *>(item);
            if (!accountsLoaded) {
                accounts.LoadAll();
                accountsLoaded = true;
            }
            TMailAccount *account = accounts.FindAccount(message->idAccount());
            // A message without an account gets 0 here, the same value as an account without a
            // deleted items folder.
            const qint32 deletedItems = account ? account->GetSpecialFolders(mftDeletedItems) : 0;
            const QString id = QString::number(message->idItem());
            switch (MessageRemovalOf(toTrash, deletedItems)) {
            case TMessageRemoval::KeepNoDeletedItems:
                kept << message->Subject();
                // This continues the for loop, not just the switch: the message skips the removal
                // from its list below, and its subject is reported at the end.
                continue;
            case TMessageRemoval::MoveToDeletedItems:
                // The folder number is put into the text through %1, while the message id is bound
                // to :P0. The row moves, is marked read and loses its parent in one update.
                m_db.ExecWriteSQL(
                    1,
                    QStringLiteral("update MessageView set LastChanged=current_timestamp,idFolder=%1,"
                                   "Unread=0,idParent=-1 where idMessage=:P0")
                        .arg(deletedItems),
                    message->idItem(), true);
                // Dereferences the account, so this case must never be chosen when deletedItems is
                // 0, the value a missing account gives.
                QueueIMAPSeenAndMove(*account, message->idFolder(), deletedItems, id);
                break;
            case TMessageRemoval::DeleteForGood:
                m_db.ExecWriteSQL(1, QStringLiteral("delete from MessageView where idMessage=:P0"),
                                  message->idItem(), true);
                // The local row goes even without an account; only the server's flag change needs
                // one.
                if (account)
                    QueueIMAPChangeFlags(*account, message->idFolder(), id, QStringLiteral("\\Deleted"), true,
                                         false);
                break;
            }
            // The position is looked up for each message, since earlier removals shift the ones
            // behind them.
            const int at = message->List()->IndexOfItem(message);
            if (at >= 0)
                message->List()->Delete(at);
        }
        m_db.CommitTransaction(1);
    } catch (...) {
        m_db.RollbackTransaction(1);
        // The lists may have lost items whose database rows the rollback brought back, and the
        // rows were cleared. Reloading makes both match the database again before the error goes
        // on to the caller.
        afterLinksChanged();
        throw;
    }
    if (!kept.isEmpty())
        QMessageBox::information(window(), LangText(81),
                                 LangText(lfcNoDeletedItemsText).arg(kept.join(QStringLiteral(", "))));
    updateCounts(true);
    afterLinksChanged();
}

void TLinksFrame::HideCompletedMIClick()
{
    const int tab = CurrentModule();
    if (tab > cmToDos)
        return;
    // Each of the tabs 0 to cmToDos has its own flag; the check above keeps the index inside the
    // array.
    m_hideCompleted[size_t(tab)] = !m_hideCompleted[size_t(tab)];
    // Writes every flag, not just the changed one, under names ending in the tab number, such as
    // HideCompletedLinks0.
    for (int m = 0; m <= cmToDos; ++m)
        WriteDatabaseParam(m_db, QStringLiteral("HideCompletedLinks") + QString::number(m),
                           m_hideCompleted[size_t(m)] ? QStringLiteral("1") : QStringLiteral("0"));
    FillList();
    UpdateCaptions();
}

void TLinksFrame::resultsMenuPopup()
{
    UpdateButtons();
    TQRVLItem *row = focusedItem();
    bool canRemove = false;
    // Removal is offered when the row links back to the bound item or the bound item's own links
    // name it. A row listed for another reason, such as mail found by address, does not qualify by
    // that alone.
    if (row && m_item && !m_readOnly)
        canRemove = (LinkKind(row->idItem()) & lkBackLink) ||
                    m_item->NonTextLinks().IndexOfLink(QString::number(row->idItem())) >= 0;
    DeleteLinkMI->setVisible(canRemove);
    const int tab = CurrentModule();
    HideCompletedMI->setVisible(tab <= cmToDos);
    // The tab is tested before the flag is read: on the trash tab, 7 would index past the three
    // flags.
    HideCompletedMI->setChecked(tab <= cmToDos && m_hideCompleted[size_t(tab)]);
}
