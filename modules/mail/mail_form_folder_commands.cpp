// The folder tree's menu and its commands: empty Deleted Items or Spam, new folder, rename and
// delete a folder. The same entries form the Folder submenu of the window's Message menu.

#include "modules/mail/mail_form.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/tree_view.h"
#include "db/database.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"
#include "mail/engine/mail_engine.h"
#include "mail/engine/new_mail.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/mail_folders.h"
#include "mail/model/message_view.h"
#include "modules/mail/mail_form_rows.h"
#include "ui/common/input_text_dialog.h"

#include <QAction>
#include <QMenu>

using namespace MailView;

namespace {

constexpr int txtFolderMenu = 6145;
constexpr int txtEmptyQuestion = 6009;
constexpr int txtDeleteFolderQuestion = 6011;
constexpr int txtNewFolderName = 6014;
constexpr int txtNewFolderCaption = 6015;
constexpr int txtEmptyFolder = 6016;
constexpr int txtMarkAccountRead = 6040;
constexpr int txtStopAutoArchive = 6051;
constexpr int txtNameWithDot = 6064;
constexpr int txtRulesPointHere = 6168;
constexpr int txtRename = 35;
constexpr int txtDeleteFolder = 17;
constexpr int txtMarkFolderRead = 6697;
constexpr int txtNamePrompt = 652;
constexpr int txtSortSubfolders = 6688;

// Every "%s" in the text gives way to the name, and a text without one comes back as it is. "Empty
// %s?" with "Spam" becomes "Empty Spam?".
QString withFolderName(int Text, const QString &Name)
{
    return LangText(Text).replace(QLatin1String("%s"), Name);
}

// The menu owns the action it creates here, so the clear() in FoldersPM deletes it together with
// its connections, while the form's own actions survive and are added again. Pointers to these
// entries must not be kept beyond one opening of the menu.
QAction *folderMenuEntry(QMenu &Menu, const char *Name, const QString &Caption)
{
    QAction *action = Menu.addAction(Caption);
    action->setObjectName(QLatin1String(Name));
    return action;
}

} // namespace

// Has to run before the folder menu is first opened, because updateFolderActions uses the three
// actions without testing them for null.
void TMailForm::createFolderCommands()
{
    auto makeAction = [this](const char *Name, void (TMailForm::*Run)()) {
        auto *action = new QAction(this);
        action->setObjectName(QLatin1String(Name));
        connect(action, &QAction::triggered, this, Run);
        addAction(action);
        return action;
    };
    EmptyDelItemsAction = makeAction("EmptyDelItems", &TMailForm::EmpyDelItemsMIClick);
    EmptySpamAction = makeAction("EmptySpam", &TMailForm::EmptySpamExecute);
    FoldersAddAction = makeAction("FoldersAdd", &TMailForm::FoldersAddMIClick);
    FoldersAddAction->setText(LangText(txtNewFolderCaption));
    AskTextBox = [this](const QString &Caption, const QString &Prompt, QString &Text) {
        return AskText(this, Caption, Prompt, Text, true);
    };
    // The Message menu is filled anew as it opens; the Folder submenu joins it at the end.
    QMenu *message = MessageMenu();
    // Qt runs slots in the order they were connected, so the submenu comes last only if the
    // handler that fills the menu was connected before this one.
    connect(message, &QMenu::aboutToShow, this, [this, message] {
        message->addSeparator();
        QAction *folder = message->addMenu(FoldersPM());
        folder->setText(LangText(txtFolderMenu));
        folder->setObjectName(QStringLiteral("FolderSMI"));
    });
}

// One menu, made on first use, serves both the tree's context menu and the Message menu. It is
// cleared and filled again on aboutToShow, so the entries match the folder focused at that moment
// and not the one at creation.
QMenu *TMailForm::FoldersPM()
{
    if (!m_foldersMenu) {
        m_foldersMenu = new QMenu(this);
        m_foldersMenu->setObjectName(QStringLiteral("FoldersPM"));
        connect(m_foldersMenu, &QMenu::aboutToShow, this, [this] {
            m_foldersMenu->clear();
            FoldersPMPopup(*m_foldersMenu);
        });
    }
    return m_foldersMenu;
}

// Only the favourites heading has its own menu. A click anywhere else, empty space included, opens
// the folder menu, whose entries act on the focused folder and not on the row found under pos.
void TMailForm::FoldersVTContextPopup(const QPoint &pos)
{
    TTreeNode *node = FolderModel->nodeOf(FoldersVT->indexAt(pos));
    if (node && node->kind == fnkFavoritesHeader) {
        favoritesMenu()->popup(FoldersVT->viewport()->mapToGlobal(pos));
        return;
    }
    FoldersPM()->popup(FoldersVT->viewport()->mapToGlobal(pos));
}

// Deleted Items is recognised by the id the account names for it, Spam by the folder's own type.
// FolderIsEmpty queries the database, so it stands behind && and runs only for a folder whose
// action is visible.
void TMailForm::updateFolderActions()
{
    TMailAccount *account = CurrentAccount();
    TMailFolder *folder = CurrentFolder();
    const qint64 trash = account ? account->GetSpecialFolders(mftDeletedItems) : 0;
    const bool inTrash = folder && trash != 0 && folder->idItem() == trash;
    EmptyDelItemsAction->setVisible(inTrash);
    EmptyDelItemsAction->setEnabled(inTrash && !FolderIsEmpty(trash));
    const bool inSpam = folder && folder->FolderType() == mftSpam;
    EmptySpamAction->setVisible(inSpam);
    EmptySpamAction->setEnabled(inSpam && !FolderIsEmpty(folder->idItem()));
    if (folder) {
        EmptyDelItemsAction->setText(withFolderName(txtEmptyFolder, folder->Name()));
        EmptySpamAction->setText(withFolderName(txtEmptyFolder, folder->Name()));
    }
    bool addVisible = true;
    FoldersAddAction->setEnabled(FoldersAddUpdate(&addVisible));
    FoldersAddAction->setVisible(addVisible);
}

// Visible may be null when only the return value matters. A missing folder is no obstacle: with
// just an account focused the new folder goes to the top level. A folder that reports NoInferios
// takes no subfolders.
bool TMailForm::FoldersAddUpdate(bool *Visible)
{
    if (Visible)
        *Visible = !AllInboxesFocused();
    TMailFolder *folder = CurrentFolder();
    return !AllInboxesFocused() && CurrentAccount() && !(folder && folder->NoInferios());
}

// Expects an empty menu. Some entries are added and then hidden or disabled, others are left out
// when they do not apply: sorting appears from 7 children on a top-level row and from 2 on a
// deeper one, as the limits 6 and 1 are compared with >.
void TMailForm::FoldersPMPopup(QMenu &Menu)
{
    updateFolderActions();
    Menu.addAction(EmptyDelItemsAction);
    Menu.addAction(EmptySpamAction);
    Menu.addAction(FoldersAddAction);
    TMailFolder *folder = CurrentFolder();
    TMailAccount *account = CurrentAccount();
    const bool accountNode = !folder && account;

    QAction *rename = folderMenuEntry(Menu, "FoldersRenameMI", LangText(txtRename));
    rename->setVisible(!AllInboxesFocused());
    // Folders with a type of 0 or more keep their names; only those with a negative type, and
    // account rows, can be renamed.
    rename->setEnabled((folder && folder->FolderType() < 0) || (accountNode && !AllInboxesFocused()));
    connect(rename, &QAction::triggered, this, &TMailForm::FoldersRenameMIClick);

    QAction *remove = folderMenuEntry(Menu, "FoldersDelMI", LangText(txtDeleteFolder));
    remove->setVisible(folder != nullptr);
    if (folder) {
        const int type = folder->FolderType();
        const TMailOAuthService service = folder->Account()->OAuthService();
        // Deleting needs a Deleted Items folder in the account, as FoldersDelMIClick passes it on
        // as the move target. System folders stay, and of the typed folders only Templates and
        // Archive may go, Archive not with the Outlook and Office 365 services.
        remove->setEnabled(folder->Account()->GetSpecialFolders(mftDeletedItems) != 0 &&
                           !folder->SystemFolder() &&
                           (type < 0 || type == mftTemplates || type == mftArchive) &&
                           (type != mftArchive || (service != mosOutlook && service != mosOffice365)));
    }
    connect(remove, &QAction::triggered, this, &TMailForm::FoldersDelMIClick);
    Menu.addSeparator();

    // Sorting pays off only where there is something to sort.
    if (TTreeNode *focused = focusedFolderNode();
        focused && focused->childCount() > (focused->parent == FolderModel->root() ? 6 : 1))
        connect(folderMenuEntry(Menu, "SortSubfoldersMI", LangText(txtSortSubfolders)), &QAction::triggered,
                this, &TMailForm::SortSubfoldersMIClick);
    bool visible = false;
    const bool upEnabled = MoveFolderUpUpdate(&visible);
    if (visible) {
        QAction *up = folderMenuEntry(Menu, "MoveFolderUpMI", LangText(1936));
        up->setEnabled(upEnabled);
        connect(up, &QAction::triggered, this, &TMailForm::MoveFolderUpExecute);
        QAction *down = folderMenuEntry(Menu, "MoveFolderDownMI", LangText(1937));
        down->setEnabled(MoveFolderDownUpdate());
        connect(down, &QAction::triggered, this, &TMailForm::MoveFolderDownExecute);
    }
    Menu.addSeparator();

    // Marking a whole folder read is the read-state command's; without it the entry stays disabled.
    QAction *markRead = folderMenuEntry(Menu, "MarkFolderAsReadMI",
                                        LangText(accountNode ? txtMarkAccountRead : txtMarkFolderRead));
    QAction *markAll = findChild<QAction *>(QStringLiteral("MarkAllAsRead"));
    markRead->setVisible(folder || accountNode);
    markRead->setEnabled(markAll && markAll->isEnabled());
    if (markAll)
        connect(markRead, &QAction::triggered, markAll, &QAction::trigger);
    addSpamFolderEntries(Menu);

    QAction *favorite = folderMenuEntry(Menu, "FavoritesMI", LangText(6171));
    favorite->setCheckable(true);
    favorite->setVisible(folder != nullptr);
    favorite->setChecked(folder && folder->Favorite());
    connect(favorite, &QAction::triggered, this, &TMailForm::FavoritesMIClick);
    QAction *inboxes = folderMenuEntry(Menu, "ViewAllInboxesMI", LangText(6093));
    inboxes->setCheckable(true);
    inboxes->setChecked(Settings::Mail.ShowAllInboxes);
    connect(inboxes, &QAction::triggered, this, &TMailForm::ViewAllInboxesExecute);
    addAccountCommandEntries(Menu);
}

// Asks, deletes the folder's mail and subfolders in the database, queues the matching work for the
// server and rebuilds the tree. If neither delete hits a row, it ends before anything is queued or
// reloaded.
void TMailForm::emptyFolder(TMailFolder *Folder, bool Trash)
{
    if (!Folder || !FDB)
        return;
    if (AskYesNo && !AskYesNo(withFolderName(txtEmptyQuestion, Folder->Name())))
        return;
    const qint32 id = qint32(Folder->idItem());
    // One transaction: the schema takes each deleted subfolder's own subfolders and mail with it.
    TWriteTransaction transaction(*FDB, 1);
    const bool messages =
        FDB->ExecWriteSQL(1, QStringLiteral("delete from MessageView where idFolder=:P0"), id, true)
            ->RowsAffected() > 0;
    const bool subfolders =
        FDB->ExecWriteSQL(1, QStringLiteral("delete from MailFolderView where idParent=:P0"), id, true)
            ->RowsAffected() > 0;
    transaction.Commit();
    if (!messages && !subfolders)
        return;
    ShowMessagesTimer.stop();
    TMailAccount &account = *Folder->Account();
    // Deleted subfolders of the trash change the account's folder list, so the whole list is
    // synchronised; otherwise one folder is enough. Trash that held only subfolders gets no
    // expunge, while Spam gets one even if only its subfolders were deleted.
    if (Trash && subfolders)
        QueueIMAPSyncFolderList(account);
    else
        QueueIMAPSyncFolder(account, id);
    if (messages || !Trash)
        QueueIMAPExpunge(account, id);
    // The tree is made anew: the folder and account objects above are gone after this.
    LoadFolders(true, 0);
    NewMail().RemoveFolder(id);
}

void TMailForm::EmpyDelItemsMIClick()
{
    if (TMailAccount *account = CurrentAccount())
        emptyFolder(account->FindFolder(account->GetSpecialFolders(mftDeletedItems)), true);
}

void TMailForm::EmptySpamExecute()
{
    if (TMailFolder *spam = CurrentFolder(); spam && spam->FolderType() == mftSpam)
        emptyFolder(spam, false);
}

void TMailForm::FoldersRenameMIClick()
{
    if (TTreeNode *node = focusedFolderNode())
        FoldersVT->EditNode(FolderModel->indexOf(node));
}

void TMailForm::FoldersAddMIClick()
{
    bool visible = true;
    if (!FoldersAddUpdate(&visible) || !AskTextBox)
        return;
    TMailAccount *account = CurrentAccount();
    QString name = LangText(txtNewFolderName);
    if (!AskTextBox(LangText(txtNewFolderCaption), LangText(txtNamePrompt), name))
        return;
    // The refused name stays in the text box for correction, and the loop ends with a name free of
    // dots or with Cancel. Nothing has been created so far, so leaving here needs no undo.
    if (FolderNameRefusesDot(*account))
        while (name.contains(u'.')) {
            if (ShowErrorBox)
                ShowErrorBox(LangText(txtNameWithDot));
            if (!AskTextBox(LangText(txtNewFolderCaption), LangText(txtNamePrompt), name))
                return;
        }
    TMailFolder *parent = CurrentFolder();
    TMailFolder *folder = account->Folders().AddNew();
    folder->SetName(
        WithoutSeparator(name, MailboxSeparator ? MailboxSeparator(account->idAccount()) : QChar()));
    // No parent means a top-level folder, and idParent is left alone. Only sync type 3 is passed
    // on to the child.
    if (parent) {
        folder->SetidParent(parent->idItem());
        if (parent->SyncType() == 3)
            folder->SetSyncType(3);
    }
    folder->Store(false);
    if (parent) {
        // The new folder starts with the columns of the folder it was made in.
        saveHeaderLayout();
        // FMessageView is aimed at the new folder's id and stored. saveHeaderLayout has to come
        // first so that the columns as they stand on screen are written there.
        FMessageView->SetidParent(folder->idItem());
        FMessageView->Store();
    }
    const qint64 id = folder->idItem();
    QueueIMAPSyncFolderList(*account);
    LoadFolders(true, id);
}

// Reads what it needs, asks, and only then changes anything: archive settings, the folder, its
// rules, the queue for the server, the tree. An answer of No to either question leaves everything
// as it was.
void TMailForm::FoldersDelMIClick()
{
    // A Delete pressed while a name is being edited belongs to the editor.
    if (FoldersVT->IsEditing() || !FDB)
        return;
    TMailFolder *folder = CurrentFolder();
    if (!folder)
        return;
    TMailAccount *account = folder->Account();
    const qint64 id = folder->idItem();
    // The rules that file mail here; read now, as deleting the folder clears their target.
    QList<qint64> rules;
    {
        TSQL *query =
            FDB->PrepareReadSQL(QStringLiteral("select idRule from MailRuleActionView where idFolder=:P0 and "
                                               "idRule in(select idRule from MailRuleView where Enabled=1)"));
        query->Params()[0].SetAsInt64(id);
        for (query->ExecQuery(); !query->Eof(); query->Next())
            rules << query->Fields(0).AsInt64();
        query->Close();
    }
    QString question = withFolderName(txtDeleteFolderQuestion, folder->Name());
    if (!rules.isEmpty())
        question += QStringLiteral("\r\n\r\n") + LangText(txtRulesPointHere);
    if (AskYesNo && !AskYesNo(question))
        return;
    // Deleting the Archive also ends automatic archiving. Each folder with AutoArchive and a
    // positive OwnDeleteDays loses both settings, so one set to 30 days goes to 0.
    if (folder->FolderType() == mftArchive) {
        std::vector<TMailFolder *> archiving;
        for (int i = 0; i < account->Folders().Count(); ++i)
            if (TMailFolder *f = account->Folders().Get(i); f->AutoArchive() && f->OwnDeleteDays() > 0)
                archiving.push_back(f);
        if (!archiving.empty()) {
            if (AskYesNo && !AskYesNo(LangText(txtStopAutoArchive)))
                return;
            for (TMailFolder *f : archiving) {
                f->SetAutoArchive(false);
                f->SetDeleteDays(0);
            }
            account->Folders().Store(false);
        }
    }
    const qint32 trash = account->GetSpecialFolders(mftDeletedItems);
    // This and oldParent are read from the folder itself, so they have to be taken before
    // DeleteFolder removes it.
    const bool belowTrash = trash != 0 && folder->HasParent(trash);
    const qint64 oldParent = folder->idParent();
    account->Folders().DeleteFolder(id);
    if (!rules.isEmpty()) {
        TWriteTransaction transaction(*FDB, 1);
        TSQL *disable = FDB->PrepareWriteSQL(
            1, QStringLiteral("update MailRuleView set LastChanged=current_timestamp,Enabled=0 "
                              "where Enabled=1 and idRule=:P0"));
        for (qint64 rule : rules) {
            disable->Params()[0].SetAsInt64(rule);
            disable->ExecQuery();
        }
        transaction.Commit();
    }
    // A folder already below Deleted Items needs no move, so only the folder list is synchronised;
    // any other is moved there on the server. The account's id stands for the top level: a folder
    // with idParent 0 in account 7 is sent with old parent 7.
    if (belowTrash)
        QueueIMAPSyncFolderList(*account);
    else
        QueueIMAPMoveFolder(*account, qint32(id), trash,
                            qint32(oldParent != 0 ? oldParent : account->idAccount()));
    LoadFolders(true, 0);
    NewMail().RemoveFolder(qint32(id));
}
