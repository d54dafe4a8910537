/*
 * Builds the mail window's folder tree from the account and folder records, supplies what its rows
 * show and reacts to focus, expansion, renaming and drags. LoadFolders is the hub: it replaces the
 * row objects and restores focus and scrolling, so node pointers taken before it are stale
 * afterwards. FFoldersLoading is set meanwhile and makes the focus and expansion handlers skip
 * their saving and syncing. m_prevFolder holds the last row that really had the focus, which lets
 * the focus handler finish with the folder being left. Drags are tried as messages first, then as
 * folders.
 */
#include "modules/mail/mail_form.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/tree_view.h"
#include "db/database.h"
#include "mail/engine/mail_engine.h"
#include "mail/engine/new_mail.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"
#include "mail/model/message_view.h"
#include "mail/model/spam_filter.h"
#include "modules/mail/folder_tree_delegate.h"
#include "modules/mail/mail_form_rows.h"
#include "modules/mail/message_filing.h"
#include "modules/mail/message_list_model.h"
#include "ui/common/search_edit.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"

#include <QDragMoveEvent>
#include <QKeyEvent>
#include <QDropEvent>
#include <QFontMetrics>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QToolButton>

using namespace MailView;

namespace {

// Messages whose body is still on the server only.
constexpr int txtHeaderOnlyNotMoved = 6198;

bool isRootNode(const TTreeNode *Node, const TTreeModel *Model)
{
    return Node && Node->parent == Model->root();
}

} // namespace

// The cast holds because LoadFolders hangs only TFolderRow objects on item. Account and heading
// rows give null, which callers use to tell the kinds of row apart.
TMailFolder *TMailForm::FolderOfRow(const TTreeNode *Node)
{
    return Node && Node->item ? static_cast<TFolderRow *>(Node->item)->Folder : nullptr;
}

TMailAccount *TMailForm::AccountOfRow(const TTreeNode *Node)
{
    return Node && Node->account ? static_cast<TAccountRow *>(Node->account)->Account : nullptr;
}

// idFocus is a folder or account id; 0 keeps the present focus, or falls back to the id saved in
// the folder view. ReloadList true clears the refresh queue and leaves the message list to the
// timer, false loads it at once.
void TMailForm::LoadFolders(bool ReloadList, qint64 idFocus)
{
    FFoldersLoading = true;
    const int scroll = FoldersVT->verticalScrollBar()->value();
    bool focusFavorite = false;
    // Must happen before clear(), which destroys the nodes asked here. A favourite folder has two
    // rows, so it is also noted which of them had the focus.
    if (idFocus == 0) {
        if (TMailFolder *folder = CurrentFolder()) {
            idFocus = folder->idItem();
            focusFavorite = focusedFolderNode()->kind == fnkFavoriteFolder;
        } else if (TMailAccount *account = AccountOfRow(focusedFolderNode())) {
            idFocus = account->idAccount();
        }
    }
    if (idFocus == 0)
        idFocus = FFolderView->SelectedID();

    FoldersVT->setUpdatesEnabled(false);
    // The nodes hold plain pointers into the two row lists, so the model is emptied before the
    // lists free their objects.
    FolderModel->clear();
    m_folderRows.clear();
    m_accountRows.clear();
    LoadFolderView(*FFolderView, Settings::Mail.ShowAllInboxes);
    const std::vector<TFolderTreeEntry> entries =
        BuildFolderTree(*FFolderView, {Settings::Mail.ShowAllInboxes, Settings::Mail.FavoritesBottom,
                                       Settings::Mail.FavoritesCompact});
    // nodes[i] belongs to entries[i], and Parent is an index into the same sequence, so a parent
    // has to come before its children. An entry with Parent 0 hangs below the first node, one with
    // a negative Parent below the root.
    std::vector<TTreeNode *> nodes;
    nodes.reserve(entries.size());
    for (const TFolderTreeEntry &entry : entries) {
        TTreeNode *parent = entry.Parent < 0 ? FolderModel->root() : nodes[size_t(entry.Parent)];
        TTreeNode *node = nullptr;
        if (entry.Folder) {
            m_folderRows.push_back(std::make_unique<TFolderRow>(entry.Folder));
            node = FolderModel->addItem(parent, m_folderRows.back().get(), entry.Kind);
            // Only the ordinary row is recorded in the tag. The favourite row of the same folder
            // would otherwise overwrite it.
            if (entry.Kind == fnkAccountOrFolder)
                entry.Folder->SetTag(reinterpret_cast<qintptr>(node));
        } else if (entry.Account) {
            m_accountRows.push_back(std::make_unique<TAccountRow>(entry.Account));
            node = FolderModel->addAccount(parent, m_accountRows.back().get());
            node->kind = entry.Kind;
        } else {
            node = FolderModel->addRow(parent, entry.Kind);
        }
        nodes.push_back(node);
    }
    // A row is expanded only if it has children, hence a second pass after all nodes exist.
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].Expanded && nodes[i]->childCount() > 0)
            FoldersVT->setExpanded(FolderModel->indexOf(nodes[i]), true);

    // Tries the id as an account, then as a favourite if that was focused, then as an ordinary
    // folder; failing these, the current account's Inbox gets the focus.
    TTreeNode *focus = FindAccountNode(qint32(idFocus));
    if (!focus && focusFavorite)
        focus = FindFolderNode(idFocus, true);
    if (!focus)
        focus = FindFolderNode(idFocus);
    if (!focus)
        if (TMailAccount *account = CurrentAccount())
            focus = FindFolderNode(account->GetSpecialFolders(mftInbox));
    if (focus) {
        const QModelIndex index = FolderModel->indexOf(focus);
        FoldersVT->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    }
    // Set by hand because FoldersVTFocusChanged returns before its own update while folders are
    // loading.
    m_prevFolder = FoldersVT->currentIndex();

    // Totals are measured in a font one point smaller, but not below 6: 9 gives 8, 6.5 gives 6.
    // The widest one is kept.
    QFont font = FoldersVT->font();
    font.setPointSizeF(qMax(6.0, font.pointSizeF() - 1));
    const QFontMetrics metrics(font);
    m_maxTotalWidth = 0;
    for (TTreeNode *node : FolderModel->allNodes())
        if (node->kind != fnkFavoritesHeader)
            m_maxTotalWidth = qMax(m_maxTotalWidth,
                                   metrics.horizontalAdvance(SplitCounterText(FolderStaticText(node)).Total));

    FoldersVT->setUpdatesEnabled(true);
    FoldersVT->verticalScrollBar()->setValue(scroll);
    FFoldersLoading = false;
    publishSelectedFolder();
    placeFavMoreBtn();
    if (ReloadList) {
        FRefreshQueue.Clear();
        ShowMessagesTimer.start();
    } else {
        LoadMessages(false, QString(), false, false);
    }
}

// A message drag is offered first, then a folder drag. The base class sees the event only when
// both return false.
void TFolderTreeView::dragEnterEvent(QDragEnterEvent *event)
{
    if (!m_form->folderDragEvent(event) && !m_form->folderReorderEvent(event))
        TListTreeView::dragEnterEvent(event);
}

void TFolderTreeView::dragMoveEvent(QDragMoveEvent *event)
{
    if (!m_form->folderDragEvent(event) && !m_form->folderReorderEvent(event))
        TListTreeView::dragMoveEvent(event);
}

void TFolderTreeView::dragLeaveEvent(QDragLeaveEvent *event)
{
    // No further move events come once the pointer is outside, so the tree would go on scrolling
    // if the timer were not stopped here.
    m_form->ScrollTimer.stop();
    TListTreeView::dragLeaveEvent(event);
}

void TFolderTreeView::dropEvent(QDropEvent *event)
{
    if (!m_form->folderDragEvent(event) && !m_form->folderReorderEvent(event))
        TListTreeView::dropEvent(event);
}

// A favourite folder appears under two kinds of node; Favorite picks which one is found. 0 is no
// folder and gives null.
TTreeNode *TMailForm::FindFolderNode(qint64 idFolder, bool Favorite)
{
    if (idFolder == 0)
        return nullptr;
    const quint8 kind = Favorite ? fnkFavoriteFolder : fnkAccountOrFolder;
    for (TTreeNode *node : FolderModel->allNodes())
        if (node->kind == kind && node->item && node->item->idItem() == idFolder)
            return node;
    return nullptr;
}

TTreeNode *TMailForm::FindAccountNode(qint32 idAccount)
{
    if (idAccount == 0)
        return nullptr;
    TTreeNode *root = FolderModel->root();
    for (int i = 0; i < root->childCount(); ++i) {
        TTreeNode *node = root->child(i);
        if (node->kind == fnkAccountOrFolder && node->account && node->account->idAccount() == idAccount)
            return node;
    }
    return nullptr;
}

// ---- texts, counters and icons

QString TMailForm::FolderNodeText(const TTreeNode *Node)
{
    if (!Node)
        return QString();
    if (Node->kind == fnkFavoritesHeader)
        return LangText(6171);
    if (TMailFolder *folder = FolderOfRow(Node)) {
        QString name = ShownFolderName(folder->Name());
        // In the compact layout the account is added, as in "Inbox - Work". It is left out during
        // editing, since the edit role returns this same text and the addition would become part
        // of the folder's name.
        if (Node->kind == fnkFavoriteFolder && Settings::Mail.FavoritesCompact && !FoldersVT->IsEditing())
            name += QStringLiteral(" - ") + folder->Account()->Name();
        return name;
    }
    if (TMailAccount *account = AccountOfRow(Node))
        return account->Name();
    return QString();
}

// Adds up the row's own counts and, by recursion, those of the rows below: 2 unread in a folder
// and 3 in its child give 5. The All Inboxes row has no folder, so it takes its numbers from the
// account list. Node must not be null.
TCounts TMailForm::SubtreeCounts(const TTreeNode *Node)
{
    TCounts counts;
    if (TMailFolder *folder = FolderOfRow(Node)) {
        counts = {folder->UnreadCount(), folder->TotalCount(), NewMail().HasFolder(qint32(folder->idItem()))};
    } else if (TMailAccount *account = AccountOfRow(Node);
               account && account->idAccount() == AllInboxesAccountID) {
        TMailAccountList &accounts = FFolderView->Accounts();
        counts.Unread = accounts.AllInboxesUnreadCount();
        counts.Total = accounts.AllInboxesTotalCount();
        for (int i = 0; i < accounts.Count(); ++i)
            if (const qint32 inbox = accounts.Get(i)->GetSpecialFolders(mftInbox); inbox > 0)
                counts.NewMail = counts.NewMail || NewMail().HasFolder(inbox);
    }
    for (int i = 0; i < Node->childCount(); ++i)
        counts += SubtreeCounts(Node->child(i));
    return counts;
}

// A collapsed row shows the sums of its branch, because its children's counters are hidden; an
// expanded folder shows only its own. With 2 unread in the folder and 3 in its child that is 5 or
// 2. An expanded account shows nothing, as its folders show their own counters.
QString TMailForm::FolderStaticText(const TTreeNode *Node)
{
    if (!Node || Node->kind == fnkFavoritesHeader)
        return QString();
    const bool collapsed = Node->childCount() > 0 && !FoldersVT->isExpanded(FolderModel->indexOf(Node));
    const bool showTotal = Settings::Mail.ShowMessagesCount;
    if (TMailFolder *folder = FolderOfRow(Node)) {
        if (!collapsed)
            return CounterText(
                {folder->UnreadCount(), folder->TotalCount(), NewMail().HasFolder(qint32(folder->idItem()))},
                false, showTotal);
        return CounterText(SubtreeCounts(Node), true, showTotal);
    }
    if (Node->childCount() > 0 && !collapsed)
        return QString();
    return CounterText(SubtreeCounts(Node), Node->childCount() > 0, showTotal);
}

// Empty means neither mail nor subfolders. The inner "first 1" stops at the first row, so a large
// folder need not be counted through. Without a connection the answer is false, which keeps the
// Empty commands enabled.
bool TMailForm::FolderIsEmpty(qint64 idFolder)
{
    if (!FDB || !FDB->Connected())
        return false;
    return FDB->ReadFieldAsInteger(
               QStringLiteral("select count(*) from (select first 1 idMessage from MessageView "
                              "where idFolder=:P0)"),
               idFolder) == 0 &&
           FDB->ReadFieldAsInteger(
               QStringLiteral("select count(*) from (select first 1 idFolder from MailFolderView "
                              "where idParent=:P0)"),
               idFolder) == 0;
}

int TMailForm::FolderNodeIcon(const TTreeNode *Node)
{
    if (!Node || Node->kind == fnkFavoritesHeader || Node->kind == fnkFavoritesAccount)
        return -1;
    if (TMailFolder *folder = FolderOfRow(Node))
        return FolderIcon(*folder, [this](qint64 id) { return FolderIsEmpty(id); });
    if (TMailAccount *account = AccountOfRow(Node))
        return AccountIcon(*account);
    return -1;
}

QVariant TMailForm::folderCellData(const TTreeNode &node, int role)
{
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return FolderNodeText(&node);
    case Qt::AccessibleTextRole: {
        const TCounterParts parts = SplitCounterText(FolderStaticText(&node));
        return parts.Badge.isEmpty() ? FolderNodeText(&node) : FolderNodeText(&node) + u' ' + parts.Badge;
    }
    case Qt::DecorationRole:
        return FolderIconImage(FolderNodeIcon(&node));
    case StaticTextRole:
        return FolderStaticText(&node);
    case Qt::FontRole: {
        QFont font = FoldersVT->font();
        bool bold = isRootNode(&node, FolderModel);
        if (TMailFolder *folder = FolderOfRow(&node)) {
            const bool collapsed =
                node.childCount() > 0 && !FoldersVT->isExpanded(FolderModel->indexOf(&node));
            // For a folder only unread mail decides, even on a top-level row. A collapsed one also
            // counts the mail hidden below it.
            bold = folder->UnreadCount() > 0 || (collapsed && SubtreeCounts(&node).Unread > 0);
        }
        if (bold)
            font.setWeight(QFont::DemiBold);
        if (node.kind == fnkFavoritesHeader)
            font.setPointSizeF(font.pointSizeF() + 0.75);
        return font;
    }
    case Qt::ForegroundRole:
        if (TMailFolder *folder = FolderOfRow(&node)) {
            if (folder->SyncType() == 0)
                return QColor(Qt::gray);
            if (NewMail().HasFolder(qint32(folder->idItem())))
                return UseDarkTheme() ? QColor(0xF4, 0xDD, 0x99) : QColor(0x26, 0x8E, 0xCD);
        }
        return {};
    default:
        return {};
    }
}

// ---- focus, expansion, renaming

void TMailForm::FoldersVTFocusChanged()
{
    TTreeNode *node = focusedFolderNode();
    if (node && (node->kind == fnkFavoritesHeader || node->kind == fnkFavoritesAccount)) {
        // Headings are never focused: the focus stays where it was.
        FoldersVT->selectionModel()->setCurrentIndex(m_prevFolder, QItemSelectionModel::ClearAndSelect);
        return;
    }
    FolderThreadMode(FFoldersLoading ? nullptr : FolderModel->nodeOf(m_prevFolder));
    if (FFoldersLoading)
        return;
    // Everything up to the update of m_prevFolder concerns the folder being left. Its new-mail
    // marks go, while leaving All Inboxes clears them all. FMessageView still belongs to that
    // folder, so the selected message and changed columns are saved in it now.
    TTreeNode *previous = FolderModel->nodeOf(m_prevFolder);
    if (TMailFolder *folder = FolderOfRow(previous))
        NewMail().RemoveAccountFolder(qint32(folder->idItem()), folder->Account()->idAccount());
    else if (TMailAccount *account = AccountOfRow(previous);
             account && account->idAccount() == AllInboxesAccountID)
        NewMail().ClearAll();
    TMessage *focused = FocusedMessage();
    FMessageView->SetSelectedID(focused ? focused->idItem() : 0);
    // The layout the user gave the folder left stays with it.
    if (m_headerChanged) {
        saveHeaderLayout();
        FMessageView->Fields().SetAllModified(true);
        FMessageView->Fields().Store();
    }
    m_prevFolder = FoldersVT->currentIndex();
    publishSelectedFolder();
    quickFiltersFolderChanged();

    findAfterFolderChange();
    // A folder row synchronises that folder. An account row asks for the folder list, and only if
    // the account has folders at all.
    if (TMailAccount *account = CurrentAccount()) {
        if (TMailFolder *folder = CurrentFolder())
            QueueIMAPSyncFolder(*account, qint32(folder->idItem()));
        else if (account->Folders().Count() > 0)
            QueueIMAPSyncFolderList(*account);
        NewMail().AcknowledgeAccount(account->idAccount());
    }
    ShowMessagesTimer.start();
}

void TMailForm::FoldersVTCollExpanded(const QModelIndex &index, bool expanded)
{
    TTreeNode *node = FolderModel->nodeOf(index);
    // While loading, LoadFolders is only restoring the saved state, so there is nothing new to
    // write back.
    if (!node || FFoldersLoading)
        return;
    if (node->kind == fnkFavoritesHeader) {
        if (!expanded)
            FoldersVT->expand(index);
        return;
    }
    // Expansion of a favourite folder row is not stored, as the flag belongs to the ordinary row.
    // An account keeps two flags, one for each place it appears in.
    if (TMailFolder *folder = FolderOfRow(node)) {
        if (node->kind == fnkAccountOrFolder) {
            folder->SetExpanded(expanded);
            folder->Store(false);
        }
    } else if (TMailAccount *account = AccountOfRow(node);
               account && account->idAccount() > AllInboxesAccountID) {
        if (node->kind == fnkFavoritesAccount)
            account->SetExpandedInFav(expanded);
        else
            account->SetExpanded(expanded);
        account->Store(false);
    }
    placeFavMoreBtn();
    FoldersVT->viewport()->update();
}

// Takes the name typed into a row. A blank one is ignored and the old name stays. For protocols 1
// and 2 the rename is also queued for the server; other accounts change only the local name.
void TMailForm::FoldersVTNewText(TTreeNode *Node, const QString &Text)
{
    QString name = Text.trimmed();
    if (name.isEmpty() || !Node)
        return;
    if (TMailFolder *folder = FolderOfRow(Node)) {
        TMailAccount *account = folder->Account();
        if (account->InProtocol() == 1 || account->InProtocol() == 2) {
            if (FolderNameRefusesDot(*account)) {
                // Asks again until the name has no dot. Cancel, or a name that is blank after
                // trimming, leaves the folder as it was.
                while (name.contains(u'.')) {
                    if (ShowErrorBox)
                        ShowErrorBox(LangText(6064));
                    if (!AskFolderName || !AskFolderName(name))
                        return;
                    name = name.trimmed();
                    if (name.isEmpty())
                        return;
                }
            }
            name =
                WithoutSeparator(name, MailboxSeparator ? MailboxSeparator(account->idAccount()) : QChar());
            QueueIMAPRenameFolder(*account, qint32(folder->idItem()), name);
        }
        folder->SetName(name);
        folder->Store(false);
    } else if (TMailAccount *account = AccountOfRow(Node)) {
        account->SetName(name);
        account->Store(false);
    }
    FoldersVT->update(FolderModel->indexOf(Node));
}

// ---- favourites

void TMailForm::FavoritesMIClick()
{
    TMailFolder *folder = CurrentFolder();
    if (!folder)
        return;
    folder->SetFavorite(!folder->Favorite());
    folder->Store(false);
    TMailAccount *account = folder->Account();
    if (folder->Favorite() && account->FavoritesCount() == 1) {
        account->SetExpandedInFav(true);
        account->Store(false);
    }
    LoadFolders(true, 0);
}

void TMailForm::FavTopMIClick()
{
    Settings::Mail.FavoritesBottom = false;
    LoadFolders(false, 0);
}

void TMailForm::FavBottomMIClick()
{
    Settings::Mail.FavoritesBottom = true;
    LoadFolders(false, 0);
}

void TMailForm::FavCompactMIClick()
{
    Settings::Mail.FavoritesCompact = !Settings::Mail.FavoritesCompact;
    LoadFolders(false, 0);
}

void TMailForm::ViewAllInboxesExecute()
{
    Settings::Mail.ShowAllInboxes = !Settings::Mail.ShowAllInboxes;
    LoadFolders(true, 0);
}

QMenu *TMailForm::favoritesMenu()
{
    if (!m_favMenu) {
        m_favMenu = new QMenu(this);
        m_favMenu->setObjectName(QStringLiteral("FavPM"));
        QAction *top = m_favMenu->addAction(QStringLiteral("\u2191"), this, &TMailForm::FavTopMIClick);
        top->setObjectName(QStringLiteral("FavTopMI"));
        QAction *bottom = m_favMenu->addAction(QStringLiteral("\u2193"), this, &TMailForm::FavBottomMIClick);
        bottom->setObjectName(QStringLiteral("FavBottomMI"));
        QAction *compact =
            m_favMenu->addAction(QStringLiteral("\u2261"), this, &TMailForm::FavCompactMIClick);
        compact->setObjectName(QStringLiteral("FavCompactMI"));
        compact->setCheckable(true);
        // The menu is built once, so its states are refreshed at each opening. The arrow for the
        // present position is disabled.
        connect(m_favMenu, &QMenu::aboutToShow, this, [top, bottom, compact] {
            top->setEnabled(Settings::Mail.FavoritesBottom);
            bottom->setEnabled(!Settings::Mail.FavoritesBottom);
            compact->setChecked(Settings::Mail.FavoritesCompact);
        });
    }
    return m_favMenu;
}

// Lays the button over the heading's row, 7 pixels from the right edge. In a viewport 200 wide a
// button of 24 starts at 169. It is hidden without a heading or when its left edge would be 5 or
// less. Has to be called after whatever shifts the rows or changes the width.
void TMailForm::placeFavMoreBtn()
{
    TTreeNode *header = nullptr;
    for (int i = 0; i < FolderModel->root()->childCount(); ++i)
        if (FolderModel->root()->child(i)->kind == fnkFavoritesHeader)
            header = FolderModel->root()->child(i);
    const QRect row = header ? FoldersVT->visualRect(FolderModel->indexOf(header)) : QRect();
    const int left = FoldersVT->viewport()->width() - FavMoreBtn->sizeHint().width() - 7;
    if (!header || !row.isValid() || left <= 5) {
        FavMoreBtn->hide();
        return;
    }
    FavMoreBtn->setFixedHeight(row.height());
    FavMoreBtn->move(left, row.top());
    FavMoreBtn->show();
}

// ---- dragging messages onto folders

bool TMailForm::CanDropMessagesOn(TTreeNode *Target)
{
    TMailFolder *target = FolderOfRow(Target);
    if (!target || Target == focusedFolderNode() || Loading())
        return false;
    // The source is checked as well as the target: nothing is dragged out of Templates, nor out of
    // an Outbox while its account is sending.
    if (CurrentFolderType() == mftTemplates)
        return false;
    TMailFolder *current = CurrentFolder();
    if (current && current->FolderType() == mftOutbox && IsAccountSending(current->Account()->idAccount()))
        return false;
    return true;
}

// Handles message drags, known by their MIME format. True means handled, even if refused; false
// lets folderReorderEvent have a try.
bool TMailForm::folderDragEvent(QEvent *event)
{
    auto *drag = static_cast<QDropEvent *>(event);
    if (!drag->mimeData() || !drag->mimeData()->hasFormat(QString::fromLatin1(MailMessageIdsMime)))
        return false;
    const QPoint pos = drag->position().toPoint();
    TTreeNode *target = FolderModel->nodeOf(FoldersVT->indexAt(pos));
    if (event->type() == QEvent::Drop) {
        ScrollTimer.stop();
        if (!CanDropMessagesOn(target)) {
            drag->ignore();
            return true;
        }
        drag->setDropAction(Qt::MoveAction);
        drag->accept();
        DropMessagesOnFolder(
            target, QString::fromLatin1(drag->mimeData()->data(QString::fromLatin1(MailMessageIdsMime))));
        return true;
    }
    // The scroll zone is one row high, 20 if there is none, but at most a third of the viewport.
    // With rows of 20 in a viewport of 300, Y above 280 gives direction 2, below 20 gives 1, and
    // in between 0 stops the timer.
    const int band = qMin(FoldersVT->sizeHintForRow(0) > 0 ? FoldersVT->sizeHintForRow(0) : 20,
                          FoldersVT->viewport()->height() / 3);
    m_scrollDirection = pos.y() > FoldersVT->viewport()->height() - band ? 2 : pos.y() < band ? 1 : 0;
    if (m_scrollDirection)
        ScrollTimer.start();
    else
        ScrollTimer.stop();
    if (CanDropMessagesOn(target)) {
        drag->setDropAction(Qt::MoveAction);
        drag->accept();
        FoldersVT->setDropState(FolderModel->indexOf(target), TDropMode::OnNode, true);
    } else {
        drag->ignore();
        FoldersVT->setDropState({}, TDropMode::Nowhere, false);
    }
    return true;
}

// Returning true swallows the event. Key presses go to FormKeyDown first, then to the message
// list's own keys, and whatever neither takes goes to TSyncForm. The resize of the tree is only
// watched, so it is passed on as well.
bool TMailForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (FormKeyDown(static_cast<QWidget *>(watched), key->key(), key->modifiers()))
            return true;
        if (watched == MessagesVT) {
            if (key->key() == Qt::Key_F2) {
                // The subject is the one cell edited in place, whichever column has the focus.
                for (int column = 0; column < MessageModel->columnCount(); ++column) {
                    const QModelIndex cell = MessagesVT->currentIndex().siblingAtColumn(column);
                    if (CanEditMessageCell(cell))
                        return MessagesVT->EditNode(cell);
                }
            }
            if (MessagesVTKeyDown(key->key(), key->modifiers()))
                return true;
        }
    }
    if (watched == FoldersVT->viewport()) {
        switch (event->type()) {
        case QEvent::Resize:
            placeFavMoreBtn();
            break;
        default:
            break;
        }
    }
    return TSyncForm::eventFilter(watched, event);
}

// Ids is a comma-separated list such as "12,15". Only the messages that MoveMessagesToFolder
// reports as moved leave the list and count for the filter. The result is true if at least one
// moved.
bool TMailForm::DropMessagesOnFolder(TTreeNode *Target, const QString &Ids)
{
    TMailFolder *target = FolderOfRow(Target);
    if (!target || !CanDropMessagesOn(Target) || !FDB)
        return false;
    TMessageList &messages = FMessageView->Messages();
    QList<TMessage *> listed;
    for (const QString &id : Ids.split(u',', Qt::SkipEmptyParts))
        listed << static_cast<TMessage *>(messages.FindItem(id.toLongLong()));
    const bool toTrash = target->FolderType() == mftDeletedItems;
    const MailFiling::TMoveResult result =
        MailFiling::MoveMessagesToFolder(*FDB, FFolderView->Accounts(), listed, *target);
    if (result.KeptHeaderOnly > 0 && ShowErrorBox)
        ShowErrorBox(LangText(txtHeaderOnlyNotMoved)
                         .replace(QLatin1String("%d"), QString::number(result.KeptHeaderOnly)));
    const QList<TMessage *> &moved = result.Moved;
    TMailAccount *targetAccount = target->Account();

    QStringList movedIds;
    for (TMessage *message : moved)
        movedIds << QString::number(message->idItem());
    // The filter learns from where the user puts mail: into Spam is spam, out of it is not.
    if (!toTrash && !moved.isEmpty()) {
        const bool isSpam = target->FolderType() == mftSpam;
        TSpamFilter *filter = SpamFilterInstance();
        // With a folder focused and view mode 0 the whole batch is trained by id; otherwise each
        // message is reclassified by its MessageID. Moves to Deleted Items teach nothing.
        if (CurrentFolder() && FMessageView->ViewMode() == 0)
            filter->TrainMessages(*FDB, movedIds.join(u','), targetAccount, isSpam);
        else
            for (TMessage *message : moved)
                filter->ReclassifyMessage(message->MessageID(), isSpam);
    }
    for (TMessage *message : moved) {
        // The model row goes first, while the message it is looked up by still exists.
        MessageModel->removeRowOf(message);
        messages.Delete(messages.IndexOfItem(message));
    }
    NewMail().AcknowledgeMessages(movedIds.join(u','));
    UpdateUnreadCounts(0);
    return !moved.isEmpty();
}
