// Send and receive, the layouts and the View menu's pane switches, the encodings menu, redo, the
// account, server-folder and rule windows, a folder's sync type and Today switch, the message
// source, the refresh after database events, and what other windows ask of the list (the message
// next to another, the folder of new mail).

#include "modules/mail/mail_form.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/header_layout.h"
#include "app/widgets/language_form.h"
#include "app/widgets/list_header.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/tree_view.h"
#include "mail/engine/mail_engine.h"
#include "mail/engine/new_mail.h"
#include "mail/mime/charsets.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/mail_folders.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"
#include "mail/model/message_view.h"
#include "mail/widgets/encodings_menu.h"
#include "items/views/view.h"
#include "modules/mail/core/view_commands.h"
#include "modules/mail/mail_module_hooks.h"
#include "modules/mail/message_list_model.h"
#include "modules/mail/message_preview_pane.h"
#include "modules/mail/preview_header_panel.h"
#include "ui/common/main_window_services.h"

#include <QAction>
#include <QActionGroup>
#include <QHeaderView>
#include <QMenu>
#include <QResizeEvent>

using namespace MailView;

namespace {

// Builds the mail window's commands and carries them out. createCommandControls makes the actions
// and View menu entries and wires them; updateCommandActions sets their state again when the
// focused folder, the focused message or the loaded list changes. The dialogs and the online check
// are handlers that may be unset, so they are tested before they are called. The view switches
// change Settings::Mail first and then rearrange or repaint, because the drawing and layout code
// reads the settings. Commands on a folder or message look up the focused one when they run.
constexpr int txtSendReceive = 6054;
constexpr int txtServerFolders = 6069;
constexpr int txtRedo = 112;
constexpr int txtMessageSource = 6161;
constexpr int txtLayout = 6262;
constexpr int txtReadingPane = 6263;
constexpr int txtMessageCounts = 6280;
constexpr int txtEncoding = 6281;
constexpr int txtSyncType = 6282;
constexpr int txtShowOnToday = 6267;
constexpr int txtAccountSettings = 6268;
constexpr int txtMailAccounts = 6466;
constexpr int txtMailRules = 6159;
constexpr int txtSyncTypes = 6453;
constexpr int CommandsCardsView = 3;

QAction *commandsNamedAction(QObject *Owner, const char *Name, int Text)
{
    auto *action = new QAction(LangText(Text), Owner);
    action->setObjectName(QLatin1String(Name));
    // The tag brings the caption and hint again when the language changes.
    SetTag(action, -Text);
    // Hints sit 10000 above their captions: text 6054 has its hint at 16054. With an empty hint no
    // tool tip is set, and Qt falls back to the caption.
    const QString hint = LangText(10000 + Text);
    if (!hint.isEmpty())
        action->setToolTip(hint);
    return action;
}

// An entry of the window's View menu joins the main window's View menu as the menu itself does.
QAction *commandsViewEntry(QMenu *Menu, QAction *Action)
{
    Action->setProperty("groupIndex", Menu->menuAction()->property("groupIndex"));
    Menu->addAction(Action);
    return Action;
}

// The message rows of the list in tree order; 0 for a group header.
void commandsRowIds(const QAbstractItemModel &Model, const TMessageListModel &Messages,
                    const QModelIndex &Parent, std::vector<qint64> &Ids)
{
    // Walks depth first, a parent before its children, and reads the model rather than the view,
    // so whether a conversation is open plays no part.
    for (int row = 0; row < Model.rowCount(Parent); ++row) {
        const QModelIndex index = Model.index(row, 0, Parent);
        TMessage *message = Messages.isSection(index) ? nullptr : Messages.messageAt(index);
        Ids.push_back(message ? message->idItem() : 0);
        commandsRowIds(Model, Messages, index, Ids);
    }
}

// Hands a watched widget's size changes to the window.
class TCommandsResizeWatch : public QObject
{
public:
    // The watch is a child of Parent and is deleted with it; the widget to be watched is chosen
    // separately through installEventFilter.
    TCommandsResizeWatch(QObject *Parent, std::function<void(const QResizeEvent &)> OnResize)
        : QObject(Parent), m_onResize(std::move(OnResize))
    {
    }
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (Event->type() == QEvent::Resize)
            m_onResize(*static_cast<QResizeEvent *>(Event));
        // The base class returns false, so the widget still handles the event itself, after the
        // callback has run.
        return QObject::eventFilter(Watched, Event);
    }

private:
    std::function<void(const QResizeEvent &)> m_onResize;
};

using TRunChoice = std::vector<qint32> (*)(const std::vector<TRunAccount> &, qint32);

// Turns an account id into the accounts a run covers. Choice decides on ids and the receive-all
// mark alone; the ids it returns are looked up again, an unknown one is dropped, and the result
// keeps the order Choice gave.
std::vector<TMailAccount *> commandsRunAccounts(TMailAccountList &Accounts, qint32 Chosen, TRunChoice Choice)
{
    std::vector<TRunAccount> rows;
    for (int i = 0; i < Accounts.Count(); ++i)
        rows.push_back({Accounts.Get(i)->idAccount(), Accounts.Get(i)->InReceivingAll()});
    std::vector<TMailAccount *> chosen;
    for (qint32 id : Choice(rows, Chosen))
        if (TMailAccount *account = Accounts.FindAccount(id))
            chosen.push_back(account);
    return chosen;
}

} // namespace

// The actions and menus have to exist before the signals are connected and before the closing
// updateCommandActions, which uses their pointers without testing them.
void TMailForm::createCommandControls()
{
    SendReceiveAction = commandsNamedAction(this, "SendReceive", txtSendReceive);
    // The action passes 0 instead of an account id, and ReceiveRunAccounts and SendRunAccounts
    // decide which accounts that covers.
    connect(SendReceiveAction, &QAction::triggered, this, [this] { SendReceiveMIClick(0); });
    addAction(SendReceiveAction);
    IMAPFoldersAction = commandsNamedAction(this, "IMAPFolders", txtServerFolders);
    connect(IMAPFoldersAction, &QAction::triggered, this, &TMailForm::IMAPFoldersClick);
    addAction(IMAPFoldersAction);

    RedoMI = commandsNamedAction(this, "Redo", txtRedo);
    RedoMI->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Y));
    // As undo: the shortcut works while the mail window shows, also from the side bar.
    RedoMI->setShortcutContext(Qt::WindowShortcut);
    // RedoUpdate is asked at the moment of the shortcut, because updateCommandActions does not
    // keep this action's state.
    connect(RedoMI, &QAction::triggered, this, [this] {
        if (RedoUpdate())
            RedoExecute();
    });
    addAction(RedoMI);

    // The View menu's entries, after the window's other switches.
    QMenu *view = ViewMenu();
    QAction *separator = new QAction(view);
    separator->setSeparator(true);
    commandsViewEntry(view, separator);
    ViewModeMI = new QMenu(LangText(txtLayout), view);
    ViewModeMI->setObjectName(QStringLiteral("ViewModeMI"));
    SetTag(ViewModeMI, -txtLayout);
    commandsViewEntry(view, ViewModeMI->menuAction());
    // An action group is exclusive by default, so checking one layout clears the mark of the
    // others.
    auto *layouts = new QActionGroup(ViewModeMI);
    for (const TLayoutEntry &entry : LayoutEntries) {
        QAction *item = ViewModeMI->addAction(LangText(entry.TextId));
        item->setCheckable(true);
        // ViewModeMIPopup compares this number with the setting to find the entry to check.
        item->setData(entry.View);
        SetTag(item, -entry.TextId);
        layouts->addAction(item);
        connect(item, &QAction::triggered, this, [this, view = entry.View] { ViewModeClick(view); });
    }
    connect(ViewModeMI, &QMenu::aboutToShow, this, [this] { ViewModeMIPopup(ViewModeMI); });

    ViewPreviewAction = commandsViewEntry(view, commandsNamedAction(view, "ViewPreview", txtReadingPane));
    ViewPreviewAction->setCheckable(true);
    connect(ViewPreviewAction, &QAction::triggered, this, &TMailForm::ViewPreviewExecute);
    // The quick reply under the preview is wanted or not.
    constexpr int txtQuickReplyEntry = 6276;
    ViewQuickRelpyAction =
        commandsViewEntry(view, commandsNamedAction(view, "ViewQuickRelpy", txtQuickReplyEntry));
    ViewQuickRelpyAction->setCheckable(true);
    connect(ViewQuickRelpyAction, &QAction::triggered, this, &TMailForm::ViewQuickRelpyExecute);
    ViewShowMessagesCountAction =
        commandsViewEntry(view, commandsNamedAction(view, "ViewShowMessagesCount", txtMessageCounts));
    ViewShowMessagesCountAction->setCheckable(true);
    connect(ViewShowMessagesCountAction, &QAction::triggered, this, &TMailForm::ViewShowMessagesCountExecute);

    EncodingMI = new QMenu(LangText(txtEncoding), view);
    EncodingMI->setObjectName(QStringLiteral("EncodingMI"));
    SetTag(EncodingMI, -txtEncoding);
    commandsViewEntry(view, EncodingMI->menuAction());
    // The submenu is filled as it opens, since the charset to mark depends on the message focused
    // at that time.
    connect(EncodingMI, &QMenu::aboutToShow, this, [this] { EncodingMIPopup(EncodingMI); });
    MsgSourceAction = commandsViewEntry(view, commandsNamedAction(view, "MsgSource", txtMessageSource));
    connect(MsgSourceAction, &QAction::triggered, this, &TMailForm::MsgSourceExecute);

    // The states are set again as the View menu opens (ViewMenuPopup): the main window's merged
    // menu sets every module entry enabled as the module shows.
    connect(FoldersVT->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TMailForm::updateCommandActions);
    connect(MessagesVT->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TMailForm::updateCommandActions);
    connect(this, &TMailForm::listLoaded, this, &TMailForm::updateCommandActions);

    // Only a new width calls for refitting; a change of height alone would repeat the work for the
    // same widths.
    MsgListPnl->installEventFilter(new TCommandsResizeWatch(this, [this](const QResizeEvent &Event) {
        if (Event.oldSize().width() != Event.size().width())
            MsgListPnlCanResize(Event.size().width());
    }));

    // A run function assigned earlier is kept. Kind 0 receives and any other kind sends, which
    // matches the 0 and 1 passed by ReceiveMIClick and SendMIClick.
    if (!StartAccountRun)
        StartAccountRun = [](TMailAccount &Account, int Kind) {
            if (Kind == 0)
                CheckAccountMail(Account, true);
            else
                StartMailThread(Account, 1, Settings::Mail.ShowProgressDialog);
        };
    // Sets the first state, as none of the connected signals may have fired yet.
    updateCommandActions();
}

void TMailForm::updateCommandActions()
{
    // CheckOnline is only tested for being set here; it is called when the command runs, so moving
    // through the folders does not trigger an online check.
    SendReceiveAction->setEnabled(CurrentAccount() && MainWindowServices().CheckOnline);
    IMAPFoldersUpdate();
    MsgSourceUpdate();
    ViewPreviewAction->setChecked(Settings::Mail.ShowPreview);
    ViewShowMessagesCountAction->setChecked(Settings::Mail.ShowMessagesCount);
    EncodingMI->setEnabled(FocusedMessage() != nullptr);
}

// ---- send and receive

void TMailForm::SendReceiveMIClick(qint32 idAccount)
{
    // A missing handler or a refusal ends the command before either run. One check covers both
    // runs; ReceiveMIClick and SendMIClick make none of their own when called directly.
    const auto &checkOnline = MainWindowServices().CheckOnline;
    if (!checkOnline || !checkOnline(this))
        return;
    ReceiveMIClick(idAccount);
    SendMIClick(idAccount);
}

void TMailForm::ReceiveMIClick(qint32 idAccount)
{
    for (TMailAccount *account : commandsRunAccounts(FFolderView->Accounts(), idAccount, ReceiveRunAccounts))
        StartAccountRun(*account, 0);
}

void TMailForm::SendMIClick(qint32 idAccount)
{
    for (TMailAccount *account : commandsRunAccounts(FFolderView->Accounts(), idAccount, SendRunAccounts))
        StartAccountRun(*account, 1);
}

// ---- layouts and pane switches

void TMailForm::ViewModeMIPopup(QMenu *Menu)
{
    // The marks are taken from the setting at each opening, so they are right even if the view was
    // changed by another route.
    for (QAction *item : Menu->actions())
        item->setChecked(item->data().toInt() == Settings::Mail.View);
}

void TMailForm::ViewModeClick(int View)
{
    // The old view is remembered because the decision to rebuild the list depends on both the view
    // left and the view chosen.
    const int old = Settings::Mail.View;
    // The setting has to change before the list is loaded, because ApplyListLayout reads the view
    // from it and not from a parameter.
    Settings::Mail.View = View;
    if (LayoutChangeRebuildsList(old, View))
        LoadMessages(false, QString(), true, false);
    // The panes and the caption are brought up to date even when the list itself need not be
    // rebuilt.
    ArrangePanes();
    UpdateGroupByCaption();
}

void TMailForm::ViewPreviewExecute()
{
    Settings::Mail.ShowPreview = !Settings::Mail.ShowPreview;
    // A click has already flipped the action's mark; setting it from the setting keeps the two
    // equal when the method is called in another way.
    ViewPreviewAction->setChecked(Settings::Mail.ShowPreview);
    ArrangePanes();
    if (PreviewPane)
        PreviewPane->ShowFocusedMessage(false);
}

void TMailForm::ViewShowMessagesCountExecute()
{
    Settings::Mail.ShowMessagesCount = !Settings::Mail.ShowMessagesCount;
    ViewShowMessagesCountAction->setChecked(Settings::Mail.ShowMessagesCount);
    // A repaint of the folder tree is enough here; no folders or messages are loaded again.
    FoldersVT->viewport()->update();
}

// Refits the header columns to the list panel's new width. While the columns are being rebuilt it
// does nothing, since the header and the field list may not agree yet.
void TMailForm::MsgListPnlCanResize(int NewWidth)
{
    // The cards fill the width themselves.
    if (Settings::Mail.View == CommandsCardsView || m_loadingColumns)
        return;
    // The columns shrink from the widths the layout keeps, not from the last fitting.
    QHeaderView *header = MessagesVT->header();
    THeaderLayout layout;
    QStringList widths;
    for (int column = 0; column < MessageModel->columnCount(); ++column) {
        const qint32 id = MessageModel->fieldOf(column);
        const TField *field = FMessageView->Fields().FindField(id);
        // A column kept at 200 and squeezed to 120 in a narrow panel starts from 200 again when
        // the panel widens. One without a kept width starts from its present size.
        const int width = field && field->Width() > 0 ? field->Width() : header->sectionSize(column);
        layout.Fields.push_back({id, !header->isSectionHidden(column), width, column, QString()});
        // The same width is also handed over as text: field 7 at 120 pixels becomes "7=120".
        widths << QStringLiteral("%1=%2").arg(id).arg(width);
    }
    layout.PersistentWidths = widths;
    FitHeaderColumns(header, &layout, NewWidth, nullptr);
}

// ---- encodings

void TMailForm::FillEncodingsSubmenu(QMenu *Submenu, const std::function<void(const QString &)> &Click,
                                     const QString &CurrentCharset)
{
    ::FillEncodingsSubmenu(Submenu, Click, CurrentCharset);
}

void TMailForm::EncodingMIPopup(QMenu *Menu)
{
    TMessage *message = FocusedMessage();
    // Without a focused message an empty charset is passed as the current one. The member called
    // here hands on to the free function of the same name.
    FillEncodingsSubmenu(
        Menu, [this](const QString &Charset) { EncodingMIClick(Charset); },
        message ? message->CharSet() : QString());
}

void TMailForm::EncodingMIClick(const QString &Charset)
{
    TMessage *message = FocusedMessage();
    if (!message)
        return;
    // The order counts: the charset is set and stored first, then the row and the preview are
    // refreshed, so that both read the message with its new charset.
    message->SetCharSet(Charset);
    message->Store(false);
    MessageModel->replace(MessageModel->rowOf(message), message);
    if (PreviewPane)
        PreviewPane->ShowFocusedMessage(true);
}

// ---- accounts, server folders, rules

void TMailForm::accountsChanged(bool Changed)
{
    // The account and server-folder dialogs report here whether they changed something; the folder
    // tree is loaded again only if they did.
    if (Changed)
        LoadFolders(true, 0);
}

void TMailForm::EditAccountsClick()
{
    if (FDB && MailModuleHooks().ShowAccountsDialog)
        accountsChanged(MailModuleHooks().ShowAccountsDialog(*FDB, this));
}

void TMailForm::AccSettingsMIClick()
{
    TMailAccount *account = CurrentAccount();
    // All Inboxes needs a test of its own, since having a current account does not prove that a
    // single real account is focused.
    if (account && !AllInboxesFocused() && MailModuleHooks().ShowAccountEditor)
        accountsChanged(MailModuleHooks().ShowAccountEditor(*account, this));
}

void TMailForm::IMAPFoldersClick()
{
    TMailAccount *account = CurrentAccount();
    const auto &checkOnline = MainWindowServices().CheckOnline;
    // The conditions are evaluated from left to right, so the online check is made only when the
    // dialog could open afterwards.
    if (!FDB || !account || !MailModuleHooks().ShowIMAPFoldersDialog || !checkOnline || !checkOnline(this))
        return;
    accountsChanged(MailModuleHooks().ShowIMAPFoldersDialog(*FDB, account->idAccount(), this));
}

void TMailForm::IMAPFoldersUpdate()
{
    TMailAccount *account = CurrentAccount();
    // The entry shows only while the window is visible and a single account with an InProtocol
    // above 0 is focused. Enabling it also takes at least one folder and both handlers. As the
    // window's own visibility counts, a state computed while it was hidden does not hold once it
    // shows.
    const bool visible = isVisible() && !AllInboxesFocused() && account && account->InProtocol() > 0;
    IMAPFoldersAction->setVisible(visible);
    IMAPFoldersAction->setEnabled(visible && account->Folders().Count() > 0 &&
                                  MailModuleHooks().ShowIMAPFoldersDialog &&
                                  MainWindowServices().CheckOnline);
}

void TMailForm::RulesMIClick()
{
    // Nothing is loaded again after this dialog, unlike after the account dialogs, whose results
    // go through accountsChanged.
    if (FDB && MailModuleHooks().ShowMailRulesDialog)
        MailModuleHooks().ShowMailRulesDialog(*FDB);
}

// Appends the account and folder commands to a menu that the caller fills. The sync submenu and
// the Today switch appear only on a folder; the other entries are added in any case and hidden or
// disabled as the focused place and the handlers require.
void TMailForm::addAccountCommandEntries(QMenu &Menu)
{
    TMailFolder *folder = CurrentFolder();
    TMailAccount *account = CurrentAccount();
    const bool realAccount = account && !AllInboxesFocused();
    Menu.addSeparator();
    // The menu is filled anew as it opens; the submenu of the last filling goes with it.
    delete Menu.findChild<QMenu *>(QStringLiteral("FolderSyncMI"), Qt::FindDirectChildrenOnly);
    if (folder) {
        QMenu *sync = Menu.addMenu(LangText(txtSyncType));
        sync->setObjectName(QStringLiteral("FolderSyncMI"));
        // The submenu and its menu action carry the same name, so either can be found by it; the
        // deletion above looks for the submenu.
        sync->menuAction()->setObjectName(QStringLiteral("FolderSyncMI"));
        for (int type : FolderSyncEntries) {
            // The entries start without a caption; the FolderSyncMIPopup call after the loop sets
            // texts and marks from the type stored as data.
            QAction *item = sync->addAction(QString());
            item->setData(type);
            item->setCheckable(true);
            connect(item, &QAction::triggered, this, [this, type] { FolderSyncClick(type); });
        }
        FolderSyncMIPopup(sync);
        QAction *today = Menu.addAction(LangText(txtShowOnToday));
        today->setObjectName(QStringLiteral("ShowHideTodayMI"));
        today->setToolTip(LangText(10000 + txtShowOnToday));
        today->setCheckable(true);
        today->setChecked(folder->InToday());
        connect(today, &QAction::triggered, this, &TMailForm::ShowHideTodayMIClick);
    }
    // This action belongs to the window and is shared with the menu instead of being made anew, so
    // its state can be out of date and is computed again before it is shown.
    IMAPFoldersUpdate();
    Menu.addAction(IMAPFoldersAction);
    QAction *settings = Menu.addAction(LangText(txtAccountSettings));
    settings->setObjectName(QStringLiteral("AccSettingsMI"));
    settings->setVisible(realAccount);
    // Enabling repeats the conditions AccSettingsMIClick tests, so the entry is not offered where
    // a click would do nothing.
    settings->setEnabled(realAccount && MailModuleHooks().ShowAccountEditor);
    connect(settings, &QAction::triggered, this, &TMailForm::AccSettingsMIClick);
    QAction *accounts = Menu.addAction(LangText(txtMailAccounts));
    accounts->setObjectName(QStringLiteral("TBXItem18"));
    accounts->setEnabled(bool(MailModuleHooks().ShowAccountsDialog));
    connect(accounts, &QAction::triggered, this, &TMailForm::EditAccountsClick);
    QAction *rules = Menu.addAction(LangText(txtMailRules));
    rules->setObjectName(QStringLiteral("RulesMI"));
    rules->setEnabled(bool(MailModuleHooks().ShowMailRulesDialog));
    connect(rules, &QAction::triggered, this, &TMailForm::RulesMIClick);
}

// ---- folder sync type and Today

void TMailForm::FolderSyncMIPopup(QMenu *Menu)
{
    TMailFolder *folder = CurrentFolder();
    for (QAction *item : Menu->actions()) {
        const int type = item->data().toInt();
        // The sync type doubles as the index into the parts of one text: type 2 is captioned with
        // part 2.
        item->setText(LangTextPart(txtSyncTypes, type));
        // Without a focused folder no entry is marked.
        item->setChecked(folder && folder->SyncType() == type);
    }
}

void TMailForm::FolderSyncClick(int SyncType)
{
    // The folder is looked up at the click rather than captured by the entry, so the command acts
    // on the folder focused now or, with none, does nothing.
    TMailFolder *folder = CurrentFolder();
    if (!folder)
        return;
    folder->SetSyncType(SyncType);
    folder->Store(false);
    // The sync is queued only after the new type has been set and stored, so that it does not
    // start from the old one.
    QueueIMAPSyncFolder(*folder->Account(), qint32(folder->idItem()));
    FoldersVT->viewport()->update();
}

void TMailForm::ShowHideTodayMIClick()
{
    if (TMailFolder *folder = CurrentFolder()) {
        // The folder's own value is flipped, not the menu's mark, which is set from that value
        // each time the menu is filled.
        folder->SetInToday(!folder->InToday());
        folder->Store(false);
    }
}

// ---- message source

void TMailForm::MsgSourceExecute()
{
    TMessage *message = FocusedMessage();
    // The handler gets the message's id and not the object, so it does not depend on the list
    // keeping the message loaded.
    if (message && MailModuleHooks().ViewMessageSource)
        MailModuleHooks().ViewMessageSource(message->idItem());
}

void TMailForm::MsgSourceUpdate()
{
    // These are the conditions MsgSourceExecute tests, so an enabled entry has both a message and
    // a handler to show it.
    MsgSourceAction->setEnabled(FocusedMessage() && MailModuleHooks().ViewMessageSource);
}

// ---- refresh after database events, and what other windows ask

void TMailForm::WMRefreshView(bool Contacts)
{
    // The flag collects changes until the next refresh and is cleared before the update. The
    // follow-up states must be renewed before the repaint, since the cards read them while
    // painting.
    if (FToDosChanged) {
        FToDosChanged = false;
        FMessageView->Messages().UpdateFollowUp();
    }
    MessagesVT->viewport()->update();
    // The contact icons are renewed only when the caller says contacts changed, and only if there
    // is a preview pane.
    if (Contacts && PreviewPane)
        PreviewPane->Header()->UpdateHeaderContactIcons();
}

// Finds the neighbour of a message in the order of the list, so sorting, grouping and
// conversations decide what comes next. The rows know only the focused folder; for another folder,
// or for 0, the answer is 0.
qint64 TMailForm::AdjacentMessageId(qint64 idFolder, qint64 idMessage, bool Forward)
{
    if (idFolder == 0 || idFolder != CurrentFolderId())
        return 0;
    std::vector<qint64> ids;
    // A group header, message 11 with its reply 12, a second header and message 13 give 0, 11, 12,
    // 0, 13.
    commandsRowIds(*MessagesVT->model(), *MessageModel, QModelIndex(), ids);
    return AdjacentRowId(ids, idMessage, Forward);
}

void TMailForm::ShowNewMailFolder()
{
    const qint32 folder = NewMail().FirstNewMailFolder();
    // If no folder has new mail or its node is not in the tree, the focus stays where it is.
    if (TTreeNode *node = folder > 0 ? FindFolderNode(folder) : nullptr)
        FoldersVT->setCurrentIndex(FolderModel->indexOf(node));
    // The account is read after the move, so it belongs to the folder now focused; without a move,
    // the account focused before is acknowledged.
    if (TMailAccount *account = CurrentAccount())
        NewMail().AcknowledgeAccount(account->idAccount());
}
