// The folder tree's own order: folders dragged inside the tree, moved up and down among their
// siblings and their subfolders sorted, each change written into the folders' positions.

#include "modules/mail/mail_form.h"

#include "app/start/settings.h"
#include "app/widgets/tree_view.h"
#include "mail/engine/mail_engine.h"
#include "mail/model/mail_account.h"
#include "mail/model/mail_folders.h"
#include "modules/mail/mail_form_rows.h"

#include <QDropEvent>

#include <algorithm>

using namespace MailView;

namespace {

// A quarter of the row at each edge, at least 2 pixels, means between rows; the middle means onto
// the row. For a row 20 high from Y 100 to 119 the band is 5: 100 to 104 is Above, 115 to 119
// Below, the rest OnNode.
TFolderDropPlace placeIn(const QRect &Row, int Y)
{
    const int band = qMax(2, Row.height() / 4);
    if (Y < Row.top() + band)
        return TFolderDropPlace::Above;
    if (Y > Row.bottom() - band)
        return TFolderDropPlace::Below;
    return TFolderDropPlace::OnNode;
}

TDropMode dropModeOf(TFolderDropPlace Place)
{
    switch (Place) {
    case TFolderDropPlace::Above:
        return TDropMode::Above;
    case TFolderDropPlace::Below:
        return TDropMode::Below;
    case TFolderDropPlace::OnNode:
        break;
    }
    return TDropMode::OnNode;
}

} // namespace

// The dragged folder is the focused one. Its data and the target's are copied into plain values,
// and FolderDropAllowed decides on them.
bool TMailForm::CanDropFolder(TTreeNode *Target, TFolderDropPlace Place)
{
    TMailFolder *dragged = CurrentFolder();
    if (!Target || !dragged || Loading())
        return false;
    TFolderDragSource source{dragged->Account()->idAccount(), dragged->idItem(), dragged->FolderType(),
                             dragged->SystemFolder(), dragged->idParent()};
    TFolderDropTarget target;
    target.Kind = Target->kind;
    if (TMailFolder *folder = FolderOfRow(Target)) {
        target.idAccount = folder->Account()->idAccount();
        target.idFolder = folder->idItem();
        target.idParent = folder->idParent();
        // True for the dragged folder itself and for folders below it; a move there would make the
        // folder its own ancestor.
        target.InDraggedBranch = folder == dragged || folder->HasParent(dragged->idItem());
    } else if (TMailAccount *account = AccountOfRow(Target)) {
        target.IsAccount = true;
        target.idAccount = account->idAccount();
    }
    return FolderDropAllowed(source, target, Place);
}

// True means the drop was taken, not that the tree has changed: on an InProtocol 1 account a new
// parent is only queued. CanDropFolder has already made sure that a dragged folder exists.
bool TMailForm::DropFolder(TTreeNode *Target, TFolderDropPlace Place)
{
    if (!CanDropFolder(Target, Place))
        return false;
    TMailFolder *dragged = CurrentFolder();
    TMailAccount *account = dragged->Account();
    TTreeNode *node = focusedFolderNode();
    TFolderDropTarget target;
    if (TMailFolder *folder = FolderOfRow(Target)) {
        target.idFolder = folder->idItem();
        target.idParent = folder->idParent();
    } else {
        target.IsAccount = true;
    }
    const qint64 newParent = FolderParentAfterDrop(target, Place);
    const qint64 oldParent = dragged->idParent();
    // A change of order under the same parent concerns only the local tree, so it goes on to
    // moveNode for this protocol too.
    if (account->InProtocol() == 1 && newParent != oldParent) {
        // The server moves it; the next folder-list sync brings the tree along.
        QueueIMAPMoveFolder(*account, qint32(dragged->idItem()),
                            qint32(newParent != 0 ? newParent : account->idAccount()),
                            qint32(oldParent != 0 ? oldParent : account->idAccount()));
        return true;
    }
    const TAttachMode mode = Place == TFolderDropPlace::Above   ? TAttachMode::InsertBefore
                             : Place == TFolderDropPlace::Below ? TAttachMode::InsertAfter
                                                                : TAttachMode::AddChildLast;
    // The tree moves first, since storeFolderOrder reads the new order from it. A refused move
    // leaves the folder's data untouched.
    if (!FolderModel->moveNode(node, Target, mode))
        return false;
    if (newParent != oldParent)
        dragged->SetidParent(newParent);
    storeFolderOrder(account);
    FoldersVT->viewport()->update();
    return true;
}

// Numbers the account's folders from 0 in tree order, through all levels and not afresh for each
// parent. Inbox, Work below it and then Sent get 0, 1 and 2. Favourite rows show the same folders
// again and are skipped, or they would overwrite the positions.
void TMailForm::storeFolderOrder(TMailAccount *Account)
{
    int index = 0;
    for (TTreeNode *node : FolderModel->allNodes())
        if (node->kind == fnkAccountOrFolder)
            if (TMailFolder *folder = FolderOfRow(node); folder && folder->Account() == Account)
                folder->SetIndex(index++);
    Account->StoreFolders(false);
}

// False is returned only for a drag that did not start in this tree, so the caller can pass it on.
// A refused folder drag still counts as handled.
bool TMailForm::folderReorderEvent(QEvent *event)
{
    auto *drag = static_cast<QDropEvent *>(event);
    if (drag->source() != FoldersVT)
        return false;
    const QPoint pos = drag->position().toPoint();
    const QModelIndex index = FoldersVT->indexAt(pos);
    TTreeNode *target = FolderModel->nodeOf(index);
    const TFolderDropPlace place = placeIn(FoldersVT->visualRect(index), pos.y());
    const bool allowed = target && CanDropFolder(target, place);
    if (event->type() == QEvent::Drop) {
        // The drop ends the drag, so scrolling and the drop mark are removed whether or not the
        // folder is taken.
        ScrollTimer.stop();
        FoldersVT->setDropState({}, TDropMode::Nowhere, false);
        if (allowed && DropFolder(target, place)) {
            drag->setDropAction(Qt::MoveAction);
            drag->accept();
        } else {
            drag->ignore();
        }
        return true;
    }
    if (allowed) {
        drag->setDropAction(Qt::MoveAction);
        drag->accept();
        FoldersVT->setDropState(index, dropModeOf(place), true);
    } else {
        drag->ignore();
        FoldersVT->setDropState({}, TDropMode::Nowhere, false);
    }
    return true;
}

// ---- menu commands

void TMailForm::SortSubfoldersMIClick()
{
    TTreeNode *node = focusedFolderNode();
    TMailAccount *account = CurrentAccount();
    if (!node || node->childCount() == 0 || !account)
        return;
    if (TMailFolder *folder = FolderOfRow(node))
        account = folder->Account();
    // The comparison is set for this one sort and taken away afterwards. Rows without a folder
    // count as equal. storeFolderOrder then writes the sorted order into the positions.
    FolderModel->setCompare([](const TTreeNode &a, const TTreeNode &b) {
        TMailFolder *fa = FolderOfRow(&a);
        TMailFolder *fb = FolderOfRow(&b);
        return fa && fb ? CompareMailFolders(fa, fb) : 0;
    });
    FolderModel->sortChildren(node, false);
    FolderModel->setCompare({});
    storeFolderOrder(account);
}

// The entries show for any folder on an ordinary row, but a favourite row hides them. For system
// folders and those without a neighbour on that side they are disabled.
bool TMailForm::moveFolderUpdate(bool Up, bool *Visible)
{
    TTreeNode *node = focusedFolderNode();
    TMailFolder *folder = node && node->kind == fnkAccountOrFolder ? CurrentFolder() : nullptr;
    if (Visible)
        *Visible = folder != nullptr;
    return folder && !folder->SystemFolder() && (Up ? node->previousSibling() : node->nextSibling());
}

bool TMailForm::MoveFolderUpUpdate(bool *Visible)
{
    return moveFolderUpdate(true, Visible);
}

bool TMailForm::MoveFolderDownUpdate(bool *Visible)
{
    return moveFolderUpdate(false, Visible);
}

void TMailForm::MoveFolderUpExecute()
{
    if (MoveFolderUpUpdate())
        moveFocusedFolder(true);
}

void TMailForm::MoveFolderDownExecute()
{
    if (MoveFolderDownUpdate())
        moveFocusedFolder(false);
}

// Requires a focused folder row with a sibling on that side; both callers make sure of this
// through moveFolderUpdate.
void TMailForm::moveFocusedFolder(bool Up)
{
    TTreeNode *node = focusedFolderNode();
    TTreeNode *sibling = Up ? node->previousSibling() : node->nextSibling();
    if (!FolderModel->moveNode(node, sibling, Up ? TAttachMode::InsertBefore : TAttachMode::InsertAfter))
        return;
    storeFolderOrder(FolderOfRow(node)->Account());
    FoldersVT->scrollTo(FolderModel->indexOf(node));
}

// A null node yields the default shape. LastFavorite is worked out only for favourite folders;
// other rows keep its default.
TFolderRowShape TMailForm::FolderRowShape(const TTreeNode *Node)
{
    TFolderRowShape shape;
    if (!Node)
        return shape;
    shape.Kind = Node->kind;
    shape.TopLevel = Node->parent == FolderModel->root();
    TMailAccount *account = shape.TopLevel ? AccountOfRow(Node) : nullptr;
    shape.AllInboxes =
        account && account->idAccount() == AllInboxesAccountID && Node->kind == fnkAccountOrFolder;
    shape.FavoritesBottom = Settings::Mail.FavoritesBottom;
    if (Node->kind == fnkFavoriteFolder) {
        // The last row of the favourites: the next row in display order is a top-level row that
        // is no favourites account (or there is none).
        const TTreeNode *top = Node;
        while (top->parent && top->parent != FolderModel->root())
            top = top->parent;
        // Rows below this one inside its top-level group come first.
        bool more = Node->childCount() > 0;
        for (const TTreeNode *n = Node; n != top && !more; n = n->parent)
            more = n->nextSibling() != nullptr;
        if (!more) {
            // With favourites accounts A and B next to each other at the top level, the last
            // folder of A is not the last favourite because B follows. The last folder of B is, if
            // an ordinary account or nothing comes next.
            const TTreeNode *next = top->nextSibling();
            shape.LastFavorite = !next || next->kind != fnkFavoritesAccount;
        }
    }
    return shape;
}
