/*
 * Runs the mail window: folder tree, message list and preview pane, fed by a folder view and a
 * message view that the window owns. The constructor builds and wires the controls, UpdateData
 * loads the data, and SaveData writes selection, layout and options back. Several accessors turn
 * the focused tree row into an account or a folder, with top-level rows standing for accounts.
 * Mail notices and database alerts come in through registerNotices and UpdateData and lead to
 * refreshes that are queued or delayed. Showing and hiding the window publishes its state in
 * MailServices and restarts an interrupted list fill.
 */
#include "modules/mail/mail_form.h"

#include "app/core/language.h"
#include "app/core/progress_status.h"
#include "app/start/settings.h"
#include "app/widgets/language_form.h"
#include "app/widgets/list_header.h"
#include "app/widgets/tree_view.h"
#include "app/widgets/teardown.h"
#include "db/database.h"
#include "db/db_events.h"
#include "items/core/templates.h"
#include "items/core/undo_database.h"
#include "items/modules/contacts.h"
#include "mail/engine/mail_engine.h"
#include "mail/model/mail_account.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/mail_events.h"
#include "mail/model/mail_folders.h"
#include "mail/model/mail_services.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"
#include "mail/model/message_view.h"
#include "mail/model/spam_filter.h"
#include "modules/mail/folder_tree_delegate.h"
#include "modules/mail/message_body_view.h"
#include "modules/mail/message_list_delegate.h"
#include "modules/mail/message_list_model.h"
#include "modules/mail/message_preview_pane.h"
#include "modules/mail/mail_form_rows.h"
#include "ui/common/inplace_editors.h"
#include "ui/common/contact_for_address.h"
#include "ui/common/input_text_dialog.h"
#include "ui/common/main_window_services.h"
#include "ui/common/search_edit.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"

#include <QApplication>
#include <QHeaderView>
#include <QMenu>
#include <QMessageBox>
#include <QKeyEvent>
#include <QPointer>
#include <QLabel>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTextBrowser>
#include <QTextCursor>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Written to MailServices::ViewMode when the window shows, and compared with it when the window
// hides.
constexpr int MailModule = 5;
// The hint over a list the find box emptied.
constexpr int txtNoMatch = 8840;

// One undo stack for every mail window on the open database, as the user sees one mail store.
std::unique_ptr<TItemUndoStack> g_mailUndoStack;
// Serves by its address alone, as the key under which UndoStack registers for the close event; the
// value is not read.
const char g_mailUndoKey = 0;

} // namespace

// createControls has to come before LanguageChanged and the event filter loop, which use the tree,
// the list and the text view it makes. The folders and messages are loaded later, by UpdateData.
TMailForm::TMailForm(TDB *DB, QWidget *Parent)
    : TSyncForm(Parent), FDB(DB), FMessageView(std::make_unique<TMessageView>(DB)),
      FFolderView(std::make_unique<TMailFolderView>(DB))
{
    setObjectName(QStringLiteral("MailForm"));
    setAccessibleName(LangTextPart(6000, 0));
    FMessageView->SetFolderView(FFolderView.get());
    createControls();
    createViewControls();
    createThreadControls();
    createFilterControls();
    createEditControls();
    createDragOut();
    createSpamCommands();
    createSaveAsCommands();
    createCommandControls();
    createPrintControls();
    createTagCommands();
    createConvertCommands();
    createReplyCommands();
    createCompanions();

    // Starting a single-shot timer that is already running pushes it back, so requests less than
    // 100 ms apart end in one run of ShowMessagesTimerTimer.
    ShowMessagesTimer.setSingleShot(true);
    ShowMessagesTimer.setInterval(100);
    connect(&ShowMessagesTimer, &QTimer::timeout, this, &TMailForm::ShowMessagesTimerTimer);
    UpdateFolderTimer.setInterval(200);
    connect(&UpdateFolderTimer, &QTimer::timeout, this, &TMailForm::UpdateFolderTimerTimer);
    ScrollTimer.setInterval(25);
    connect(&ScrollTimer, &QTimer::timeout, this, [this] {
        QScrollBar *bar = FoldersVT->verticalScrollBar();
        // One single step per tick, forwards for direction 2 and backwards for any other value.
        // The scroll bar clamps what it is given, so running on at either end does no harm.
        bar->setValue(bar->value() + (m_scrollDirection == 2 ? bar->singleStep() : -bar->singleStep()));
    });
    m_fillTimer.setSingleShot(true);
    // An interval of zero fires once the waiting events are handled, so the window stays
    // responsive between two slices of a fill.
    m_fillTimer.setInterval(0);
    connect(&m_fillTimer, &QTimer::timeout, this, &TMailForm::fillSlice);

    registerNotices();
    LanguageChanged();
    // The window sees every key first (the preview and the quick reply would swallow some).
    for (QWidget *child : {static_cast<QWidget *>(FoldersVT), static_cast<QWidget *>(MessagesVT),
                           static_cast<QWidget *>(FindCB), static_cast<QWidget *>(TextMem)})
        child->installEventFilter(this);
    // The leading :: reaches the free function. A plain AskFindText inside the lambda would name
    // this member and call itself.
    AskFindText = [this](QString &text) { return ::AskFindText(this, text); };
    ShowInfoBox = [this](const QString &text) { QMessageBox::information(this, LangText(83), text); };
    QueueSubjectUpload = [](TMailAccount &account, qint32 folder, qint64 message) {
        QueueIMAPAppendMessage(account, folder, message, true);
    };
    AskYesNo = [this](const QString &text) {
        return QMessageBox::question(this, LangText(82), text) == QMessageBox::Yes;
    };
    // Last: the toolbar binds the actions the other parts of the window made above.
    createToolbar();
}

TMailForm::~TMailForm()
{
    DeleteDraggedMessageFiles();
    // A forward as attachment still waiting for bodies takes its progress window along.
    if (m_attachWaitTimer.isActive())
        CloseStatus();
    TMailEvents &events = TMailEvents::Instance();
    // The receivers are lambdas that hold this window, so they must be gone before it is. The
    // kinds listed have to match those set in registerNotices.
    for (TMailEventKind kind :
         {TMailEventKind::meFolderChanged, TMailEventKind::meListReload, TMailEventKind::meMessageChanged})
        events.ClearReceiver(kind, this);
    MailServices::SelectedFolderId = 0;
    // Has to run while the splitters still exist.
    StorePaneSizes();
    // The models point at rows owned here; they go first.
    FoldersVT->setModel(nullptr);
    MessagesVT->setModel(nullptr);
    DetachFromChildren(this);
}

void TMailForm::createControls()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    createFindControls();
    layout->addWidget(TopPan);

    FoldersVT = new TFolderTreeView(this, this);
    FoldersVT->setObjectName(QStringLiteral("FoldersVT"));
    FolderModel = new TTreeModel(1, FoldersVT);
    FolderModel->setCellData(
        [this](const TTreeNode &node, int, int role) { return folderCellData(node, role); });
    FoldersVT->setModel(FolderModel);
    FoldersVT->setHeaderHidden(true);
    // All Inboxes, the favourites and the accounts stand taller than the folders.
    FoldersVT->setUniformRowHeights(false);
    FoldersVT->setItemDelegate(new TFolderTreeDelegate(this, FoldersVT));
    FoldersVT->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    FoldersVT->CanEditCell = [this](const QModelIndex &cell) {
        const TTreeNode *node = FolderModel->nodeOf(cell);
        if (!node || node->kind != MailView::fnkAccountOrFolder)
            return false;
        // A top-level row is an account. It can be renamed unless it is All Inboxes, which is an
        // entry made up for the tree and not a real account.
        if (!node->parent || node->parent == FolderModel->root()) {
            const TTreeNode *n = node;
            return n->account && n->account->idAccount() != AllInboxesAccountID;
        }
        TMailFolder *folder = node->item ? FolderOfRow(node) : nullptr;
        // Below the top level only a folder with a negative type can be renamed; a type of zero or
        // above keeps its name.
        return folder && folder->FolderType() < 0;
    };
    FoldersVT->OnCreateEditor = [this](const QModelIndex &cell, int) -> IVTEditLink * {
        const TTreeNode *node = FolderModel->nodeOf(cell);
        if (!node)
            return nullptr;
        // The tree may change while the editor is open. A persistent index follows its row or
        // turns invalid, and the new name is dropped if no node is found for it any more, where a
        // kept node pointer could dangle.
        QPersistentModelIndex kept(cell);
        QString name = node->item ? FolderOfRow(node)->Name() : AccountOfRow(node)->Name();
        return new TVTTextEdit(name, [this, kept](TListTreeView *, const QString &text) {
            if (TTreeNode *n = FolderModel->nodeOf(kept))
                FoldersVTNewText(n, text);
        });
    };
    FoldersVT->setAccessibleName(LangText(6145));
    FoldersVT->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(FoldersVT, &QWidget::customContextMenuRequested, this, &TMailForm::FoldersVTContextPopup);
    FoldersVT->viewport()->installEventFilter(this);
    FoldersVT->setAcceptDrops(true);
    // Folders are dragged inside the tree; messages are dropped on them.
    FoldersVT->setDragEnabled(true);
    FoldersVT->setDragDropMode(QAbstractItemView::DragDrop);
    FoldersVT->setDefaultDropAction(Qt::MoveAction);
    // The selection model comes with the model, so this connection has to follow setModel.
    connect(FoldersVT->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TMailForm::FoldersVTFocusChanged);
    connect(FoldersVT, &QTreeView::expanded, this,
            [this](const QModelIndex &i) { FoldersVTCollExpanded(i, true); });
    connect(FoldersVT, &QTreeView::collapsed, this,
            [this](const QModelIndex &i) { FoldersVTCollExpanded(i, false); });

    // Placed on the viewport and in no layout, so it lies over the rows, and whoever shows it also
    // has to position it.
    FavMoreBtn = new QToolButton(FoldersVT->viewport());
    FavMoreBtn->setObjectName(QStringLiteral("FavMoreBtn"));
    FavMoreBtn->setText(QStringLiteral("\u2026"));
    FavMoreBtn->setAutoRaise(true);
    FavMoreBtn->hide();

    MsgListPnl = new QWidget(this);
    MsgListPnl->setObjectName(QStringLiteral("MsgListPnl"));
    auto *listLayout = new QVBoxLayout(MsgListPnl);
    listLayout->setContentsMargins(0, 0, 0, 0);
    auto *list = new TMessageListView(MsgListPnl);
    MessagesVT = list;
    MessagesVT->setObjectName(QStringLiteral("MessagesVT"));
    list->EmptyHint = [this] {
        const QString find = FindCB->text().trimmed();
        // While a load runs the list may be empty for a moment only, so the hint waits until
        // loading is over and there is a search text to name.
        if (Loading() || find.isEmpty() || MessageNodeCount() > 0)
            return QString();
        return LangText(txtNoMatch).replace(QLatin1String("%s"), find);
    };
    // Matches the start of the cell in the current sort column, through the same MessageCellText
    // that fills the list. The sign of the sort field is dropped because only the column counts
    // here. Just the cell text is lowered, so typed has to arrive in lower case: "an" finds
    // "Anna", "An" would not.
    list->RowMatches = [this](const QModelIndex &row, const QString &typed) {
        TMessage *message = MessageModel->messageAt(row);
        const qint32 field = qAbs(FMessageView->SortField());
        return message && MessageCellText(message, field).toLower().startsWith(typed);
    };
    MessageModel = new TMessageListModel(MessagesVT);
    MessageModel->CellText = [this](TMessage *message, qint32 field) {
        return MessageCellText(message, field);
    };
    MessageModel->CellIcon = [this](TMessage *message, qint32 field) {
        return MessageCellIcon(message, field);
    };
    MessagesVT->setModel(MessageModel);
    MessagesVT->setRootIsDecorated(false);
    MessagesVT->setUniformRowHeights(true);
    MessagesVT->setSelectionMode(QAbstractItemView::ExtendedSelection);
    MessagesVT->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MessagesVT->setDragEnabled(true);
    MessagesVT->setDragDropMode(QAbstractItemView::DragOnly);
    MessagesVT->setDefaultDropAction(Qt::MoveAction);
    MessagesVT->setAccessibleName(LangText(6146));
    listLayout->addWidget(MessagesVT);
    // The list's own header paints the numbers of the further sort columns; the window sorts.
    auto *header = new TListHeaderView(MessagesVT);
    // Read from the old header before setHeader replaces it, as the new one does not inherit the
    // setting.
    header->setStretchLastSection(MessagesVT->header()->stretchLastSection());
    MessagesVT->setHeader(header);
    header->setSectionsClickable(true);
    header->setSortOrderSource([this](int column) {
        return SecondarySortOrder(MessageModel->fieldOf(column), FMessageView->SortFields());
    });
    connect(header, &TListHeaderView::sortClicked, this, &TMailForm::MessagesVTHeaderClick);
    header->setSectionsMovable(true);
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(header, &QWidget::customContextMenuRequested, this,
            [this, header](const QPoint &pos) { FieldsPM()->popup(header->mapToGlobal(pos)); });
    // Moves made while m_loadingColumns is set are not the user's, so they do not mark the layout
    // as changed.
    connect(header, &QHeaderView::sectionMoved, this, [this] {
        if (!m_loadingColumns)
            m_headerChanged = true;
    });
    connect(header, &QHeaderView::sectionResized, this, [this] {
        // Only the user's own drags count; the header also resizes with the window.
        if (!m_loadingColumns && QApplication::mouseButtons() != Qt::NoButton)
            m_headerChanged = true;
    });
    // The user's focus moves are coalesced: the preview shows the message the focus rests on.
    connect(MessagesVT->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        // PreviewPane is created further down in this method, and during a load the current row
        // moves without the user; neither case should touch the draft or the preview.
        if (Loading() || !PreviewPane)
            return;
        // What was typed for the message leaving the preview stays with it.
        StoreQuickReplyDraft();
        PreviewPane->FocusChanged();
        UpdateStatusText();
    });
    connect(MessagesVT, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex &index) { MessagesVTDblClick(MessageModel->messageAt(index)); });
    connect(MessagesVT, &QAbstractItemView::clicked, this, &TMailForm::MessagesVTClick);
    connect(MessagesVT, &QTreeView::expanded, this,
            [this](const QModelIndex &i) { MessagesVTExpanded(i, true); });
    connect(MessagesVT, &QTreeView::collapsed, this,
            [this](const QModelIndex &i) { MessagesVTExpanded(i, false); });
    connect(MessagesVT->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TMailForm::UpdateStatusText);
    createListInteraction();
    createCardControls();
    createColumnFilterControls();
    createFolderCommands();

    MessagePan = new QWidget(this);
    MessagePan->setObjectName(QStringLiteral("MessagePan"));
    auto *previewLayout = new QVBoxLayout(MessagePan);
    previewLayout->setContentsMargins(4, 4, 4, 4);
    // The preview pane shows the focused message: header strip, subject and the safe body view.
    PreviewPane = new TMessagePreviewPane(FDB, MessagePan);
    // The pane reaches the list and the accounts through these callbacks, so it gets the state at
    // the moment of asking and needs no copy of it.
    PreviewPane->FocusedMessage = [this] { return FocusedMessage(); };
    PreviewPane->OnMarkedRead = [this](TMessage &Message) { ReadStateChanged(&Message); };
    PreviewPane->FolderTypeOf = [this](TMessage &Message) {
        // The account may be null here; FolderHighTypeInAccount answers 0 for that.
        TMailAccount *account = FFolderView->Accounts().FindAccount(Message.idAccount());
        return FolderHighTypeInAccount(account, Message.idFolder());
    };
    PreviewPane->Body()->QueueBodyLoad = [this](TMessage &Message) {
        if (TMailAccount *account = FFolderView->Accounts().FindAccount(Message.idAccount()))
            QueueIMAPLoadBody(*account, qint32(Message.idFolder()), Message.idItem());
    };
    PreviewPane->OnAttachmentDeleted = [this] { AttachmentDeleted(); };
    PreviewPane->OnSubjectEdited = [this](TMessage &Message, const QString &Subject) {
        ApplySubjectEdit(&Message, Subject);
    };
    // 0 stands for no single account: either none is current or All Inboxes is.
    PreviewPane->CurrentAccountId = [this] {
        TMailAccount *account = CurrentAccount();
        return account && account->idAccount() != AllInboxesAccountID ? account->idAccount() : 0;
    };
    // SubjectPan and TextMem are shortcuts to widgets inside the preview pane, not further
    // controls.
    SubjectPan = PreviewPane->Subject();
    TextMem = PreviewPane->Body()->TextView();
    TextMem->setAccessibleName(LangText(6010));
    previewLayout->addWidget(PreviewPane, 1);

    Splitter1 = new QSplitter(this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setChildrenCollapsible(true);
    Splitter2 = new QSplitter(this);
    Splitter2->setObjectName(QStringLiteral("Splitter2"));
    Splitter2->setChildrenCollapsible(false);
    // The signal comes from moving the handle, not from setSizes, so the correction below does not
    // call this handler again.
    connect(Splitter1, &QSplitter::splitterMoved, this, [this] {
        if (Splitter1->orientation() != Qt::Vertical || !MessagePan->isVisible())
            return;
        const QList<int> sizes = Splitter1->sizes();
        // The list can stand on either side, so its size is looked up by index. Should the list
        // not be in this splitter, indexOf gives -1 and value then returns 0 rather than failing.
        const int list = sizes.value(Splitter1->indexOf(MsgListPnl));
        const int snapped = SnapPreviewSplitter(list);
        if (snapped != list)
            Splitter1->setSizes(Splitter1->indexOf(MsgListPnl) == 0 ? QList<int>{snapped, 0}
                                                                    : QList<int>{0, snapped});
    });
}

// Folder and message notices go on to replyNoticeSeen after the window has handled them; a list
// reload does not. A kind added here must be added to the destructor's list as well, or its lambda
// would outlive the window.
void TMailForm::registerNotices()
{
    TMailEvents &events = TMailEvents::Instance();
    events.SetReceiver(TMailEventKind::meFolderChanged, this, [this](const TMailEvent &e) {
        WMMailFolderChanged(e.A, e.B);
        replyNoticeSeen();
    });
    events.SetReceiver(TMailEventKind::meListReload, this,
                       [this](const TMailEvent &) { WMMailListReload(); });
    events.SetReceiver(TMailEventKind::meMessageChanged, this, [this](const TMailEvent &e) {
        WMMailMessageChanged(e.A);
        replyNoticeSeen();
    });
}

// ---- module contract

void TMailForm::UpdateData()
{
    // The cast gives null when FDB is null or some other kind of TDB, and no alerts are asked for
    // then.
    if (auto *database = dynamic_cast<TDatabase *>(FDB); database && database->Connected()) {
        // The database keeps the request until it closes; the guard drops it once this window is gone.
        QPointer<TMailForm> self(this);
        database->AddEventAlert(QStringLiteral("CATEGORY,TODO,CONTACT"), this, [self](const QString &name) {
            if (self)
                self->HandleMailDBEvent(name);
        });
    }
    FMessageView->Load(0);
    FFolderView->Load(0);
    // The tests run from left to right, so without an open database nothing is read and the option
    // is off.
    FHideReadMsg = FDB && FDB->Connected() &&
                   FDB->ReadFieldAsInteger(QStringLiteral("select MailHideRead from ParamView")) == 1;
    ArrangePanes();
    LoadFolders(true, 0);
    AutoDeleteTimer.start();
}

// Collects the user's state and writes it out. Both views are given their selected ids before
// Store is called on them, since an id set afterwards would not be part of what is stored.
void TMailForm::SaveData()
{
    saveHeaderLayout();
    // The view mode is remembered only from folders of type 0 or below, and from account rows,
    // which give -1. A folder with a positive type leaves the setting as it was.
    if (CurrentFolderType() <= 0)
        Settings::Mail.Threads = FMessageView->ViewMode();
    TMessage *focused = FocusedMessage();
    FMessageView->SetSelectedID(focused ? focused->idItem() : 0);
    // The text searched last goes into the find history, as when the box loses the focus.
    FindCBExit();
    // One number covers both kinds of row: the folder's id, or the account's id where the row has
    // no folder. 0 means that no row is focused.
    qint64 selected = 0;
    if (TTreeNode *node = focusedFolderNode()) {
        if (TMailFolder *folder = FolderOfRow(node))
            selected = folder->idItem();
        else if (TMailAccount *account = AccountOfRow(node))
            selected = account->idAccount();
    }
    FFolderView->SetSelectedID(selected);
    FFolderView->Store();
    FMessageView->Store();
    if (FDB && FDB->Connected()) {
        TWriteTransaction transaction(*FDB, 1);
        TSQL *sql = FDB->PrepareWriteSQL(1, QStringLiteral("update ParamView set MailHideRead=:P0"));
        // UpdateData reads this back and takes exactly 1 as hidden.
        sql->Params()[0].SetAsInteger(FHideReadMsg ? 1 : 0);
        sql->ExecQuery();
        transaction.Commit();
    }
    StorePaneSizes();
    StoreSpamFilter();
}

// The stack is made on first use and then shared. When the database closes, FreeMailUndoStack
// drops it, and a later call makes a new one on the asking window's database. Callers should
// therefore ask again each time and not keep the pointer across a close. Without a database and an
// existing stack the result is null.
TUndoStack *TMailForm::UndoStack()
{
    if (!g_mailUndoStack && FDB) {
        g_mailUndoStack = std::make_unique<TItemUndoStack>(FDB);
        TDBEvents::RegisterEvent(dbeAfterClose, &g_mailUndoKey, &TMailForm::FreeMailUndoStack);
    }
    return g_mailUndoStack.get();
}

void TMailForm::FreeMailUndoStack()
{
    g_mailUndoStack.reset();
}

// ID may name an account, a folder or a message, tried in that order. An account's id is exchanged
// for that of its Inbox, unless the folder remembered as selected already belongs to the account;
// the id then stays and the account's own row is looked up.
void TMailForm::SelectRecord(qint64 ID, const QString &Params)
{
    Q_UNUSED(Params);
    TMailAccountList &accounts = FFolderView->Accounts();
    if (TMailAccount *account = accounts.FindAccount(qint32(ID)))
        if (!account->FindFolder(FFolderView->SelectedID()))
            ID = account->GetSpecialFolders(mftInbox);
    if (TTreeNode *folderNode = FindFolderNode(ID)) {
        FoldersVT->setCurrentIndex(FolderModel->indexOf(folderNode));
        return;
    }
    if (!FDB || !FDB->Connected())
        return;
    // No row has this id, so it is taken for a message and the database is asked for the folder
    // that holds it.
    const qint64 folder =
        FDB->ReadFieldAsInt64(QStringLiteral("select idFolder from MessageView where idMessage=:P0"), ID);
    if (TTreeNode *folderNode = FindFolderNode(folder)) {
        // The folder switch remembers the message focused before; the coming load focuses this one.
        if (FolderModel->indexOf(folderNode) != FoldersVT->currentIndex())
            FoldersVT->setCurrentIndex(FolderModel->indexOf(folderNode));
        else
            selectMessages(QString::number(ID));
        // In the folder already open, selectMessages may have focused the message at once. If not,
        // the id is left with the view for the load to come. This has to follow setCurrentIndex,
        // because the folder switch writes the remembered id itself.
        if (!FocusedMessage() || FocusedMessage()->idItem() != ID)
            FMessageView->SetSelectedID(ID);
    }
}

// Gives the selected ids joined by commas, such as "12,15". With nothing selected the remembered
// message stands in, but not for an edit, which gets an empty string and so acts only on rows that
// are really selected.
QString TMailForm::GetSelection(bool ForEdit)
{
    QStringList ids;
    for (qint64 id : selectedIds())
        ids << QString::number(id);
    if (ids.isEmpty() && !ForEdit && FMessageView->SelectedID() != 0)
        ids << QString::number(FMessageView->SelectedID());
    return ids.join(u',');
}

QString TMailForm::GetDisplayed()
{
    QStringList ids;
    for (TMessage *message : MessageModel->messages())
        ids << QString::number(message->idItem());
    return ids.join(u',');
}

void TMailForm::LanguageChanged()
{
    TSyncForm::LanguageChanged();
    findLanguageChanged();
    toolbarLanguageChanged();
    filtersLanguageChanged();
    FavMoreBtn->setToolTip(LangText(3209));
    FavMoreBtn->setAccessibleName(LangText(3209));
    FoldersVT->viewport()->update();
    companionsLanguageChanged();
}

// ---- accessors

TTreeNode *TMailForm::focusedFolderNode() const
{
    return FolderModel->nodeOf(FoldersVT->currentIndex());
}

// Climbs from the focused row to its top-level row and takes the account found there. A favourite
// ends the climb at once, since its account is that of the folder it stands for, wherever the row
// is placed in the tree.
TMailAccount *TMailForm::CurrentAccount()
{
    qint32 nodeAccount = 0;
    for (TTreeNode *node = focusedFolderNode(); node; node = node->parent) {
        if (node->kind == MailView::fnkFavoriteFolder) {
            nodeAccount = FolderOfRow(node)->Account()->idAccount();
            break;
        }
        if (!node->parent || node->parent == FolderModel->root()) {
            if (TMailAccount *account = AccountOfRow(node))
                nodeAccount = account->idAccount();
            break;
        }
    }
    // All Inboxes is not an account of its own, so the account of the focused message is offered
    // as well; 0 says there is none. ChooseCurrentAccount settles between the two.
    TMessage *message = nodeAccount == AllInboxesAccountID ? FocusedMessage() : nullptr;
    return MailView::ChooseCurrentAccount(FFolderView->Accounts(), nodeAccount,
                                          message ? message->idAccount() : 0);
}

// Top-level rows give null, so an account or All Inboxes does not pass for a folder.
TMailFolder *TMailForm::CurrentFolder()
{
    TTreeNode *node = focusedFolderNode();
    if (!node || !node->parent || node->parent == FolderModel->root())
        return nullptr;
    return FolderOfRow(node);
}

// The result can be a folder's or an account's id, by the same rule SaveData uses for the
// selection. 0 means neither was found.
qint64 TMailForm::CurrentFolderId()
{
    if (TMailFolder *folder = CurrentFolder())
        return folder->idItem();
    if (TMailAccount *account = CurrentAccount())
        return account->idAccount();
    return 0;
}

// Answers -1 for an account row or no row at all, so a test such as the <= 0 in SaveData treats
// these like a folder of type 0.
int TMailForm::CurrentFolderType()
{
    TMailFolder *folder = CurrentFolder();
    return folder ? folder->HighFolderType() : -1;
}

TMessage *TMailForm::FocusedMessage()
{
    return MessageModel->messageAt(MessagesVT->currentIndex());
}

// Searches the folders of all accounts by id and returns FolderType, whereas CurrentFolderType
// returns HighFolderType. An unknown id gives -1.
int TMailForm::FolderTypeOf(qint64 idFolder)
{
    TMailFolder *folder = FFolderView->Accounts().FindFolder(idFolder);
    return folder ? folder->FolderType() : -1;
}

// Counts only for the top-level row itself; with a row beneath it focused the answer is false.
bool TMailForm::AllInboxesFocused()
{
    TTreeNode *node = focusedFolderNode();
    TMailAccount *account = node && node->parent == FolderModel->root() ? AccountOfRow(node) : nullptr;
    return account && account->idAccount() == AllInboxesAccountID;
}

// An empty folder list is taken as not loaded yet, so the first call for an account may read its
// folders, and an account that has none is read again each time. An unknown folder or a null
// account gives 0, not the -1 of CurrentFolderType.
int TMailForm::FolderHighTypeInAccount(TMailAccount *Account, qint64 idFolder)
{
    if (!Account)
        return 0;
    if (Account->Folders().Count() == 0)
        Account->LoadFolders();
    TMailFolder *folder = Account->FindFolder(idFolder);
    return folder ? folder->HighFolderType() : 0;
}

// ---- mail functions of other windows

TContact *TMailForm::EnsureContactForAddress(TContactList &Contacts, const QString &Name,
                                             const QString &Address, bool OpenEditor)
{
    return ::EnsureContactForAddress(Contacts, Name, Address, OpenEditor);
}

// Works in two steps: a contact with the address is found or made, then it joins the group whose
// idParent is the mail account, which is made when first needed. The contact is stored before the
// group takes its idItem. A null database or a blank address ends the call before anything is
// written.
void TMailForm::AddToCollectedAddresses(TDB *DB, qint32 idAccount, const QString &Name,
                                        const QString &Address)
{
    if (!DB || Address.trimmed().isEmpty())
        return;
    TContactList contacts(DB, false, true, false);
    contacts.LoadAll();
    TContactList groups(DB, true, true, false);
    groups.LoadAll();
    TContact *contact = nullptr;
    // Compares all raw fields of a contact, not just the mail ones, as whole values and without
    // regard to case. The first contact that matches is used.
    for (int i = 0; i < contacts.Count() && !contact; ++i)
        for (const QString &value : contacts.Get(i)->FieldsRaw())
            if (value.compare(Address, Qt::CaseInsensitive) == 0) {
                contact = contacts.Get(i);
                break;
            }
    const QString shownName = Name.trimmed().isEmpty() ? Address : Name.trimmed();
    if (contact) {
        // A name that says more than the address is kept. Only an empty one, or one that merely
        // repeats the address, gives way to the name passed in.
        const QString old = contact->Subject();
        if (old.isEmpty() || old.compare(Address, Qt::CaseInsensitive) == 0)
            contact->SetFullName(shownName);
    } else {
        contact = contacts.AddNew();
        contact->SetFullName(shownName);
        contact->SetFieldByID(ContactField::EMail, Address);
    }
    contact->Store(false);

    TContactGroup *group = nullptr;
    for (int i = 0; i < groups.Count() && !group; ++i)
        if (groups.Get(i)->idParent() == idAccount)
            group = static_cast<TContactGroup *>(groups.Get(i));
    if (!group) {
        // idParent is what the search above goes by, so a group stored without it would not be
        // found next time. The account's name is copied once, when the group is made; nothing here
        // follows a later renaming.
        group = static_cast<TContactGroup *>(groups.AddNew());
        group->SetidParent(idAccount);
        group->SetFieldByID(
            ContactField::GroupName,
            DB->ReadFieldAsString(QStringLiteral("select Name from MailAccountView where idAccount=:P0"),
                                  idAccount));
        group->Store(false);
    }
    group->AddContact(QString::number(contact->idItem()));
    group->StoreContacts(false);
}

// ---- keys

bool TMailForm::FormKeyDown(QWidget *Focus, int Key, Qt::KeyboardModifiers Modifiers)
{
    using namespace MailView;
    // Gathers where the focus is and what is shown, leaves the choice of action to
    // MailFormKeyAction, and carries that action out below.
    TMailKeyState state;
    if (Focus && (Focus == TextMem || TextMem->isAncestorOf(Focus)))
        state.Focus = TMailKeyFocus::TextView;
    else if (QWidget *page = PreviewPane->Body()->Browser();
             Focus && page && (Focus == page || page->isAncestorOf(Focus)))
        state.Focus = TMailKeyFocus::Browser;
    // The quick reply's controls, known by their names: its editor, or the send row.
    for (QWidget *w = Focus; w && state.Focus == TMailKeyFocus::Other; w = w->parentWidget()) {
        // The climb goes outwards from the focused widget and stops at the first known name, so
        // the editor is recognised before a panel around it.
        if (w->objectName() == QLatin1String("QREditEd"))
            state.Focus = TMailKeyFocus::QuickReplyEditor;
        else if (w->objectName() == QLatin1String("QuickReplyPnl"))
            state.Focus = TMailKeyFocus::QuickReplyControl;
    }
    state.MessageFocused = FocusedMessage() != nullptr;
    state.TextViewShown = TextMem->isVisible();
    const TMailKeyAction action = MailFormKeyAction(Key, Modifiers, state);
    switch (action) {
    case TMailKeyAction::FindInText: {
        // A copy goes into the prompt, so a cancelled or emptied one leaves the last search text
        // in place for next time.
        QString text = m_previewFind;
        if (AskFindText && AskFindText(text) && !text.isEmpty()) {
            m_previewFind = text;
            // From the cursor down, then once more from the top.
            if (!TextMem->find(text)) {
                // If the second search fails too, the cursor stays at the start of the text.
                QTextCursor top = TextMem->textCursor();
                top.movePosition(QTextCursor::Start);
                TextMem->setTextCursor(top);
                TextMem->find(text);
            }
        }
        break;
    }
    case TMailKeyAction::FocusWindow:
        setFocus();
        break;
    case TMailKeyAction::SendQuickReply:
        QRSendBtnClick();
        break;
    default:
        // The browser and the window's commands come with their own windows.
        break;
    }
    // Depends on the action alone, so a search cancelled in the prompt is treated like one that
    // ran.
    return MailKeySwallowed(action);
}

// ---- notices

void TMailForm::WMMailFolderChanged(qint64 Folder, qint64 Other)
{
    // True when no folder row is focused or the view mode is not 0. FolderChangedIds works out
    // from it which ids are affected; they are only queued here, not reloaded.
    const bool accountLevel = !CurrentFolder() || FMessageView->ViewMode() != 0;
    for (qint64 id : MailView::FolderChangedIds(Folder, Other, accountLevel))
        QueueFolderRefresh(id);
}

void TMailForm::WMMailListReload()
{
    LoadFolders(true, 0);
}

// The two flags record what has changed until the queued refresh runs. CONTACT has no flag, so
// that fact travels inside the call. The call is bound to this window and is discarded if the
// window is destroyed first.
void TMailForm::HandleMailDBEvent(const QString &EventName)
{
    if (EventName == QLatin1String("CATEGORY"))
        FCategoriesChanged = true;
    else if (EventName == QLatin1String("TODO"))
        FToDosChanged = true;
    // The window refreshes once the event is handled, as from a posted message.
    QMetaObject::invokeMethod(
        this, [this, contacts = EventName == QLatin1String("CONTACT")] { WMRefreshView(contacts); },
        Qt::QueuedConnection);
}

// An account row publishes 0, the same value the destructor leaves behind.
void TMailForm::publishSelectedFolder()
{
    TMailFolder *folder = CurrentFolder();
    MailServices::SelectedFolderId = folder ? folder->idItem() : 0;
}

// ---- showing and hiding

void TMailForm::showEvent(QShowEvent *event)
{
    TSyncForm::showEvent(event);
    hookViewMenu();
    MailServices::ViewMode = MailModule;
    publishSelectedFolder();
    // A fill given up when the window was hidden left the list part-filled.
    if (m_listIncomplete)
        ShowMessagesTimer.start();
}

void TMailForm::hideEvent(QHideEvent *event)
{
    // Stopped first, so that no load starts for a hidden window. A fill already running is marked
    // as incomplete, and showEvent starts the timer again on that mark.
    ShowMessagesTimer.stop();
    if (m_fillRunning) {
        FReloadPending = true;
        m_listIncomplete = true;
    }
    // Cleared only while the value is still this window's own. Another module shown before this
    // one hides may have written its number already, and that must stay.
    if (MailServices::ViewMode == MailModule)
        MailServices::ViewMode = 0;
    // Leaving the module ends the search whatever the pin says; a minimized main window does not.
    if (!event->spontaneous() && !FindCB->text().isEmpty()) {
        // With signals blocked, clearing the box does not reach its listeners like an edit by the
        // user. The find words and the label are therefore reset by hand.
        const QSignalBlocker blocker(FindCB);
        FindCB->clear();
        FFindWords.clear();
        FindLbl->hide();
    }
    TSyncForm::hideEvent(event);
}
