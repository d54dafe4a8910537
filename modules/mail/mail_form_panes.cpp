/*
 * Builds one of two splitter nestings from the View setting, keeps the pane sizes in the layout
 * settings, and refreshes the unread counts, status text and folder order. ArrangePanes first has
 * StorePaneSizes read the old nesting, then rebuilds it and applies the saved sizes. The status
 * text is derived from the loaded message list and the selection, and is remembered even while the
 * form is hidden.
 */
#include "modules/mail/mail_form.h"

#include "app/start/settings.h"
#include "app/widgets/tree_view.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/message.h"
#include "modules/mail/mail_module_hooks.h"
#include "modules/mail/message_list_model.h"
#include "ui/common/search_edit.h"

#include <QLayout>
#include <QSplitter>

namespace {

// The splitter positions live in the screen's layout section: another screen size keeps its own.
int &g_foldersWidth = Settings::MainForm.MailFoldersWidth;
// Both are references, so assigning to them changes the settings directly. The height serves the
// stacked arrangements, the width the side-by-side ones.
int &g_listHeight = Settings::MainForm.MailMessageHeight;
int &g_listWidth = Settings::MainForm.MailMessageWidth;

} // namespace

void TMailForm::StorePaneSizes()
{
    // Until ArrangePanes has run once, the splitters hold no user choice, and storing their sizes
    // would overwrite the saved ones.
    if (!m_panesArranged)
        return;
    if (FoldersVT->isVisible() && FoldersVT->width() > 0)
        g_foldersWidth = FoldersVT->width();
    // With the preview hidden the list fills the whole splitter, and that size would be no use
    // once the preview returns.
    if (MsgListPnl->isVisible() && MessagePan->isVisible()) {
        // Tells the nestings apart: a vertical Splitter1 without the list in it holds Splitter2 on
        // top, so Splitter2's height is the one to keep.
        const bool listAbovePreview =
            Splitter1->orientation() == Qt::Vertical && Splitter1->indexOf(MsgListPnl) >= 0;
        if (listAbovePreview)
            g_listHeight = MsgListPnl->height();
        else if (Splitter1->orientation() == Qt::Horizontal)
            g_listWidth = MsgListPnl->width();
        else
            g_listHeight = Splitter2->height();
    }
}

void TMailForm::ArrangePanes()
{
    const int view = Settings::Mail.View;
    const bool preview = Settings::Mail.ShowPreview;
    // Remember where the user left the splitters before the panes move.
    StorePaneSizes();
    // Either splitter may be the outer one in the layout, so both are taken out.
    layout()->removeWidget(Splitter1);
    layout()->removeWidget(Splitter2);
    // The nesting may be about to reverse; bringing both splitters back to the form keeps one from
    // being inserted into its own child.
    Splitter1->setParent(this);
    Splitter2->setParent(this);

    QSplitter *outer = nullptr;
    if (view == 0 || view == 4 || view == 2 || view == 3) {
        // The preview under the list (0, 4) or beside it (2, 3), right of the folder tree.
        Splitter1->setOrientation(view == 0 || view == 4 ? Qt::Vertical : Qt::Horizontal);
        Splitter1->insertWidget(0, MsgListPnl);
        Splitter1->insertWidget(1, MessagePan);
        Splitter2->setOrientation(Qt::Horizontal);
        Splitter2->insertWidget(0, FoldersVT);
        Splitter2->insertWidget(1, Splitter1);
        outer = Splitter2;
        Splitter2->setSizes({g_foldersWidth, qMax(100, width() - g_foldersWidth)});
        const int first = Splitter1->orientation() == Qt::Vertical ? g_listHeight : g_listWidth;
        Splitter1->setSizes(
            {first, qMax(100, (Splitter1->orientation() == Qt::Vertical ? height() : width()) - first)});
    } else {
        // The preview under folder tree and list, across the whole width.
        Splitter2->setOrientation(Qt::Horizontal);
        Splitter2->insertWidget(0, FoldersVT);
        Splitter2->insertWidget(1, MsgListPnl);
        Splitter1->setOrientation(Qt::Vertical);
        Splitter1->insertWidget(0, Splitter2);
        Splitter1->insertWidget(1, MessagePan);
        outer = Splitter1;
    }
    // A change of parent hides a widget, so both splitters must be shown again.
    Splitter1->show();
    Splitter2->show();
    MessagePan->setVisible(preview);
    static_cast<QBoxLayout *>(layout())->addWidget(outer, 1);
    // On a resize the second pane takes the change, and the folder tree and list keep their size.
    Splitter1->setStretchFactor(0, 0);
    Splitter1->setStretchFactor(1, 1);
    Splitter2->setStretchFactor(0, 0);
    Splitter2->setStretchFactor(1, 1);
    // The sizes need the splitters' own geometry, which the layout gives them first.
    layout()->activate();
    // With 1000 pixels across and a folder width of 200 the panes get 200 and 800; at 950 the
    // second is asked for as 100, and QSplitter scales the pair to fit.
    const int across = Splitter2->width() > 0 ? Splitter2->width() : width();
    Splitter2->setSizes({g_foldersWidth, qMax(100, across - g_foldersWidth)});
    const bool vertical = Splitter1->orientation() == Qt::Vertical;
    const int first = vertical ? g_listHeight : g_listWidth;
    const int along = vertical ? Splitter1->height() : Splitter1->width();
    Splitter1->setSizes({first, qMax(100, (along > 0 ? along : 400) - first)});
    // Set last, so that the first call cannot store sizes before the saved ones are applied.
    m_panesArranged = true;
    placeFavMoreBtn();
    arrangeFilterBars();
}

int TMailForm::SnapPreviewSplitter(int ListHeight)
{
    const int available = Splitter1->height() - Splitter1->handleWidth();
    // The handle's height is not available to the panes. The last argument is the screen scale:
    // 120 dpi gives 1.25.
    return MailView::SnapListHeight(ListHeight, available, logicalDpiY() / 96.0);
}

// An idFolder of 0 recounts every account except All Inboxes; another id recounts just the
// accounts that contain that folder.
void TMailForm::UpdateUnreadCounts(qint64 idFolder)
{
    TMailAccountList &accounts = FFolderView->Accounts();
    for (int i = 0; i < accounts.Count(); ++i) {
        TMailAccount *account = accounts.Get(i);
        if (account->idAccount() == AllInboxesAccountID)
            continue;
        if (idFolder == 0 || account->FindFolder(idFolder))
            account->UpdateUnreadCount(idFolder);
    }
    FoldersVT->viewport()->update();
    TMailFolder *current = CurrentFolder();
    // The status text describes the folder shown, so a change in another folder leaves it alone.
    if (idFolder == 0 || (current && current->idItem() == idFolder))
        UpdateStatusText();
}

void TMailForm::UpdateStatusText()
{
    int unread = 0;
    for (TMessage *message : MessageModel->messages())
        if (message->Unread())
            ++unread;
    UpdateFindLabel();
    const MailView::TStatusSwitches switches{Settings::Statusbar.ItemsInViewShow,
                                             Settings::Statusbar.UnreadInViewShow,
                                             Settings::Statusbar.SelectedInViewShow};
    const int selected = int(MessagesVT->selectionModel()->selectedRows().size());
    const QString text = MailView::MailStatusText(MessageNodeCount(), unread, selected, switches);
    // Kept even when the form is hidden or no hook is set, as the hook below is called only for a
    // visible form.
    m_statusText = text;
    if (isVisible() && MailModuleHooks().SetStatusText)
        MailModuleHooks().SetStatusText(1, text);
}

// Looks for a direct child and stops at the first; a folder without a list counts as having none.
bool TMailForm::FolderHasSubfolders(TMailFolder &Folder)
{
    TMailFolderList *list = Folder.FolderList();
    for (int i = 0; list && i < list->Count(); ++i)
        if (list->Get(i)->idParent() == Folder.idItem())
            return true;
    return false;
}

void TMailForm::SortAccountFolders(qint32 idAccount)
{
    TMailAccount *account = FFolderView->Accounts().FindAccount(idAccount);
    if (!account)
        return;
    // Sorting changes the account's own order; the tree follows only when it is loaded again.
    account->SortFolders();
    LoadFolders(true, 0);
}
