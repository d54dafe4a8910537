#include "modules/mailsetup/imap_folders_dialog.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/utils/digests.h"
#include "items/core/sync_info.h"
#include "mail/engine/mail_engine.h"
#include "mail/engine/outlook_com.h"
#include "mail/engine/outlook_records.h"
#include "mail/model/mail_account.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/mail_folders.h"
#include "mail/model/mail_services.h"

#include <QApplication>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QThread>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr int txtCaption = 6069, txtExplain = 6451, txtColumns = 6452, txtModes = 6453;
constexpr int txtOK = 10, txtCancel = 11;
constexpr int FolderRole = Qt::UserRole;
constexpr int HitRadius = 8;

// Column 0 shows whether the folder is synchronised as a check mark.
class TSubscriptionDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        if (index.column() != 0)
            return;
        const auto *folder = static_cast<TMailFolder *>(index.siblingAtColumn(1).data(FolderRole).value<void *>());
        if (!folder)
            return;
        QStyleOptionButton box;
        box.rect = QRect(option.rect.center().x() - 6, option.rect.top() + 3, 13, 13);
        box.state = QStyle::State_Enabled | (folder->SyncType() >= 0 ? QStyle::State_On : QStyle::State_Off);
        QApplication::style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter);
    }
};

} // namespace

TMailboxListSource &MailboxListSource()
{
    static TMailboxListSource source = [](TMailAccount &Account, QObject *Context,
                                          std::function<void(const QStringList &, QChar, bool)> Done) {
        const qint32 id = Account.idAccount();
        FetchMailboxList(Account, Context, [Done, id](const QStringList &List, bool Ok) {
            Done(List, AccountMailboxSeparator(id), Ok);
        });
    };
    return source;
}

TGraphFolderSource &GraphFolderSource()
{
    static TGraphFolderSource source = [](TMailAccount &Account, QObject *Context,
                                          std::function<void(const TGraphFolderList &)> Done) {
        const QString refreshToken = Account.InPass();
        const Settings::TProxySection proxy = Settings::Proxy;
        QPointer<QObject> context(Context);
        QThread *thread = QThread::create([refreshToken, proxy, context, Done] {
            TGraphFolderList list;
            TOutlookCom com;
            com.FScope = MicrosoftOAuthScope(false, false, false, false, true);
            com.SetProxyHost(proxy.Host);
            com.SetProxyPort(quint16(proxy.Port));
            com.SetProxyUser(proxy.Username);
            com.SetProxyPassword(proxy.Password);
            com.SetUseProxy(quint8(proxy.Type));
            com.SetTimeouts(5000, 5000);
            // No sign-in window from here: a refused token leaves the folders known locally.
            com.OnAuthorize = [](TOutlookCom &, const QString &, QString &Code) { Code.clear(); };
            com.SetRefreshToken(refreshToken);
            try {
                com.LoadFolderTree(QString(), true, true);
                for (int i = 0; i < com.MailFolderCount(); ++i) {
                    const TOCMailFolder *folder = com.GetMailFolder(i);
                    list.Folders.push_back({folder->Id, folder->ParentFolderId(), folder->DisplayName});
                }
                list.Ok = true;
            } catch (const std::exception &) {
            }
            list.RefreshToken = com.FRefreshToken;
            QMetaObject::invokeMethod(
                qApp, [context, Done, list] { if (context) Done(list); }, Qt::QueuedConnection);
        });
        QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
        thread->start();
    };
    return source;
}

TIMAPFoldersDialog::TIMAPFoldersDialog(TDB &Database, qint32 idAccount, QWidget *parent)
    : QDialog(parent), FDB(Database), FidAccount(idAccount), FView(std::make_unique<TMailFolderView>(&Database)),
      FGuard([] { return QDateTime::currentMSecsSinceEpoch(); })
{
    setObjectName(QStringLiteral("TIMAPFoldersDialog"));
    setWindowTitle(LangText(txtCaption));
    Label1 = new QLabel(LangText(txtExplain), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    FoldersVT = new QTreeWidget(this);
    FoldersVT->setObjectName(QStringLiteral("FoldersVT"));
    FoldersVT->setColumnCount(3);
    FoldersVT->setHeaderLabels({LangTextPart(txtColumns, 0), LangTextPart(txtColumns, 1), LangTextPart(txtColumns, 2)});
    FoldersVT->setTreePosition(1);
    FoldersVT->setExpandsOnDoubleClick(false);
    FoldersVT->setItemDelegate(new TSubscriptionDelegate(FoldersVT));
    FoldersVT->header()->resizeSection(0, 48);
    FoldersVT->header()->resizeSection(1, 150);
    FoldersVT->header()->resizeSection(2, 200);
    FoldersVT->viewport()->installEventFilter(this);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(LangText(txtOK));
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OKBtn"));
    buttons->button(QDialogButtonBox::Cancel)->setText(LangText(txtCancel));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("CancelBtn"));
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        OKBtnClick();
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(FoldersVT, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) { NodeDoubleClick(item); });
    auto *top = new QVBoxLayout(this);
    top->addWidget(Label1);
    top->addWidget(FoldersVT, 1);
    top->addWidget(buttons);
    resize(460, 420);
    FView->Accounts().Load(idAccount, true);
}

TIMAPFoldersDialog::~TIMAPFoldersDialog() = default;

TMailAccount *TIMAPFoldersDialog::Account() const
{
    return FView->Accounts().FindAccount(FidAccount);
}

void TIMAPFoldersDialog::showEvent(QShowEvent *Event)
{
    QDialog::showEvent(Event);
    // Once: a reload on every activation would throw away the choices made so far.
    if (!FActivated) {
        FActivated = true;
        FormActivate();
    }
}

void TIMAPFoldersDialog::FormActivate()
{
    TMailAccount *account = Account();
    if (!account)
        return;
    account->LoadFolders();
    FillFolderTree();
    if (account->InProtocol() == 1 && MailboxListSource())
        MailboxListSource()(*account, this, [this](const QStringList &List, QChar Separator, bool Ok) {
            mailboxesListed(List, Separator, Ok);
        });
    else if (account->InProtocol() == 2 && GraphFolderSource())
        GraphFolderSource()(*account, this, [this](const TGraphFolderList &List) { graphFoldersListed(List); });
}

void TIMAPFoldersDialog::graphFoldersListed(const TGraphFolderList &List)
{
    TMailAccount *account = Account();
    if (!account)
        return;
    // A renewal may have spent the stored refresh token: the new one is kept at once.
    if (!List.RefreshToken.isEmpty() && List.RefreshToken != account->InPass()) {
        account->SetInPass(List.RefreshToken);
        account->Store(false);
    }
    if (!List.Ok)
        return; // the folders known locally stay
    TSyncInfoList rows(&FDB, stExchange);
    rows.Load(account->idAccount(), 0);
    for (const TGraphFolder &remote : List.Folders) {
        const int index = rows.IndexOfSyncInfo(remote.Id);
        qint64 parent = 0;
        if (!remote.ParentId.isEmpty() && !rows.FindID(TextHashID(remote.ParentId), parent, false))
            parent = 0;
        // Without a mapping: a folder of that name under the parent (a special folder by its
        // name), one not mapped to another server folder, else a new one.
        TMailFolder *local = index < 0 ? account->FindFolder(remote.Name, parent, true, QString(), true, &rows)
                                       : account->FindFolder(rows.Get(index)->idLocalRecord());
        if (!local)
            continue;
        local->SetidParent(parent);
        local->SetName(remote.Name);
        // Only the aligned folder is stored here: the choices in the tree wait for OK.
        if (local->Modified()) {
            if (local->FolderType() >= 0)
                account->Store(false);
            local->Store(false);
        }
        if (index < 0)
            rows.Get(rows.Add(TextHashID(remote.Id), local->idItem(), remote.Id, QString()))->Store(0);
    }
    FillFolderTree();
}

void TIMAPFoldersDialog::mailboxesListed(const QStringList &List, QChar Separator, bool Ok)
{
    TMailAccount *account = Account();
    if (!Ok || !account)
        return; // the folders known locally stay
    QStringList sorted = List;
    sorted.sort();
    // Looking each path up names a matching special folder after the server's folder; no folder
    // is created here.
    for (const QString &path : sorted)
        account->FindFolder(path, Separator, false, QString(), nullptr);
    FillFolderTree();
}

void TIMAPFoldersDialog::FillFolderTree()
{
    TMailAccount *account = Account();
    FView->Sort();
    FoldersVT->clear();
    if (!account)
        return;
    std::vector<std::pair<TMailFolder *, QTreeWidgetItem *>> nodes;
    const auto nodeOf = [&nodes](TMailFolder *folder) -> QTreeWidgetItem * {
        for (const auto &n : nodes)
            if (n.first == folder)
                return n.second;
        return nullptr;
    };
    TMailFolderList &folders = account->Folders();
    for (int i = 0; i < folders.Count(); ++i) {
        TMailFolder *folder = folders.Get(i);
        if (folder->IsGmailFolder())
            continue;
        QTreeWidgetItem *parent = folder->ParentFolder() ? nodeOf(folder->ParentFolder()) : nullptr;
        auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(FoldersVT);
        item->setData(1, FolderRole, QVariant::fromValue<void *>(folder));
        nodes.emplace_back(folder, item);
    }
    for (const auto &n : nodes)
        n.second->setExpanded(n.first->Expanded());
    refreshTexts();
}

void TIMAPFoldersDialog::refreshTexts()
{
    for (QTreeWidgetItemIterator it(FoldersVT); *it; ++it) {
        TMailFolder *folder = FolderOf(*it);
        (*it)->setText(1, folder->Name());
        (*it)->setText(2, folder->SyncType() >= 0 ? LangTextPart(txtModes, folder->SyncType()) : QString());
    }
    FoldersVT->viewport()->update();
}

TMailFolder *TIMAPFoldersDialog::FolderOf(QTreeWidgetItem *Item) const
{
    return Item ? static_cast<TMailFolder *>(Item->data(1, FolderRole).value<void *>()) : nullptr;
}

QTreeWidgetItem *TIMAPFoldersDialog::NodeOf(const QString &Name) const
{
    for (QTreeWidgetItemIterator it(FoldersVT); *it; ++it)
        if ((*it)->text(1) == Name)
            return *it;
    return nullptr;
}

void TIMAPFoldersDialog::ToggleSubscription(QTreeWidgetItem *Item)
{
    if (TMailFolder *folder = FolderOf(Item)) {
        folder->SetSyncType(SyncTypeAfterCheckClick(folder->SyncType()));
        refreshTexts();
    }
}

void TIMAPFoldersDialog::ModeClick(QTreeWidgetItem *Item)
{
    if (TMailFolder *folder = FolderOf(Item)) {
        folder->SetSyncType(SyncTypeAfterModeClick(folder->SyncType()));
        refreshTexts();
        FGuard.ModeClicked();
    }
}

void TIMAPFoldersDialog::NodeDoubleClick(QTreeWidgetItem *Item)
{
    if (Item && Item->childCount() > 0 && FGuard.MayExpand())
        Item->setExpanded(!Item->isExpanded());
}

bool TIMAPFoldersDialog::eventFilter(QObject *Watched, QEvent *Event)
{
    // The second click of a double click arrives as a double-click event of its own.
    if (Watched == FoldersVT->viewport() &&
        (Event->type() == QEvent::MouseButtonPress || Event->type() == QEvent::MouseButtonDblClick)) {
        const QPoint pos = static_cast<QMouseEvent *>(Event)->position().toPoint();
        QTreeWidgetItem *item = FoldersVT->itemAt(pos);
        if (item) {
            const QModelIndex index = FoldersVT->indexAt(pos);
            const QRect cell = FoldersVT->visualRect(index.siblingAtColumn(0));
            const QPoint centre(cell.center().x(), cell.top() + 3 + 6);
            if (index.column() == 0 && qAbs(pos.x() - centre.x()) < HitRadius && qAbs(pos.y() - centre.y()) < HitRadius)
                ToggleSubscription(item);
            else if (index.column() == 2)
                ModeClick(item);
        }
    }
    return QDialog::eventFilter(Watched, Event);
}

void TIMAPFoldersDialog::OKBtnClick()
{
    if (TMailAccount *account = Account()) {
        account->StoreFolders(false);
        account->Store(false);
    }
}

bool ShowIMAPFoldersDialog(TDB &Database, qint32 idAccount, QWidget *Parent)
{
    TIMAPFoldersDialog dialog(Database, idAccount, Parent);
    return dialog.exec() == QDialog::Accepted;
}
