// The window's editing commands on messages: the read state (also of the whole list), Delete (to
// each account's Deleted Items or for good, with the server's side queued), cut, copy, copy link,
// paste, select all and the senders added to the contacts. Every command is first offered to the
// focused editing control and acts on messages only when that control declines.

#include "modules/mail/mail_form.h"

#include "app/core/exception.h"
#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/active_edit.h"
#include "app/widgets/clipboard.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/menu_shortcuts.h"
#include "app/widgets/tree_operations.h"
#include "app/widgets/tree_view.h"
#include "db/db_connection.h"
#include "items/core/categories.h"
#include "items/modules/contacts.h"
#include "mail/engine/mail_engine.h"
#include "mail/engine/new_mail.h"
#include "mail/model/mail_account.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/mail_folders.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"
#include "mail/model/message_view.h"
#include "modules/mail/core/mail_edit_logic.h"
#include "modules/mail/message_body_view.h"
#include "modules/mail/message_filing.h"
#include "modules/mail/message_list_model.h"
#include "modules/mail/message_preview_pane.h"
#include "ui/common/contact_for_address.h"
#include "ui/richtext/html/web_browser.h"

#include <QAction>
#include <QApplication>
#include <QTextBrowser>
#include <QBuffer>
#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>

#include <algorithm>

namespace {

constexpr int txtDeleteSection = 358;
constexpr int txtDeleteForGood = 6012;
constexpr int txtDeleteFromAccount = 6694;
// The read toggle's user shortcut.
constexpr int ReadToggleCommand = 807;

// The editing commands, by the object names the toolbar and the menus find them by.
const struct
{
    const char *Name;
    int Text;
} MailEditActions[] = {
    {"MarkAsRead", 6775},      {"MarkAsUnread", 6141}, {"MarkAllAsRead", 6040},
    {"Delete", 6039},          {"Cut", 113},           {"Copy", 114},
    {"CopyLink", 499},         {"Paste", 115},         {"SelectAll", 116},
    {"AddSenterToCont", 6103},
};

// One monotonic clock for every mail window: the double-press guard spans them all.
qint64 mailEditNow()
{
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    // Above 0, which the guard reads as "no press yet".
    return clock.elapsed() + 1;
}

bool widgetHolds(QWidget *Outer, QWidget *Inner)
{
    return Outer && Inner && (Outer == Inner || Outer->isAncestorOf(Inner));
}

} // namespace

qint64 &TMailForm::LastDeleteTick()
{
    static qint64 last = 0;
    return last;
}

QAction *TMailForm::EditAction(const char *Name) const
{
    return findChild<QAction *>(QLatin1String(Name), Qt::FindDirectChildrenOnly);
}

void TMailForm::createEditControls()
{
    DeleteClock = mailEditNow;
    KeyboardModifiers = [] { return QGuiApplication::queryKeyboardModifiers(); };
    for (const auto &entry : MailEditActions) {
        auto *action = new QAction(LangText(entry.Text), this);
        action->setObjectName(QLatin1String(entry.Name));
        // The keys work wherever the focus is inside the window; an edit field takes its own first.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(action);
    }
    EditAction("Delete")->setShortcuts(
        {QKeySequence(Qt::Key_Delete), QKeySequence(Qt::SHIFT | Qt::Key_Delete)});
    // Not the platform's Cut keys: Shift+Del among them is the Delete for good.
    EditAction("Cut")->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
    EditAction("Copy")->setShortcut(QKeySequence::Copy);
    EditAction("Paste")->setShortcut(QKeySequence::Paste);
    EditAction("SelectAll")->setShortcut(QKeySequence::SelectAll);

    connect(EditAction("MarkAsRead"), &QAction::triggered, this, [this] { MarkAsMIClick(TMarkAs::Read); });
    connect(EditAction("MarkAsUnread"), &QAction::triggered, this,
            [this] { MarkAsMIClick(TMarkAs::Unread); });
    connect(EditAction("MarkAllAsRead"), &QAction::triggered, this,
            [this] { MarkAsMIClick(TMarkAs::AllRead); });
    connect(EditAction("Delete"), &QAction::triggered, this, [this] { DeleteMIClick(this); });
    connect(EditAction("Cut"), &QAction::triggered, this, &TMailForm::CutMIClick);
    connect(EditAction("Copy"), &QAction::triggered, this, &TMailForm::CopyMIClick);
    connect(EditAction("CopyLink"), &QAction::triggered, this, &TMailForm::CopyLinkMIClick);
    connect(EditAction("Paste"), &QAction::triggered, this, &TMailForm::PasteExecute);
    connect(EditAction("SelectAll"), &QAction::triggered, this, &TMailForm::SelectAllExecute);
    connect(EditAction("AddSenterToCont"), &QAction::triggered, this, &TMailForm::AddSenderToContMIClick);
    // The card's delete icon is the same Delete.
    ListCommands.Delete = [this] { DeleteMIClick(this); };
    // The states follow the focus, the selection and the clipboard once the events of a change
    // have run, so that a key finds its command enabled or not as the menus would show it.
    m_editUpdateTimer.setSingleShot(true);
    m_editUpdateTimer.setInterval(0);
    connect(&m_editUpdateTimer, &QTimer::timeout, this, &TMailForm::UpdateEditActions);
    // The timer is the receiver: it goes before the window's children, whose deletion moves the
    // focus.
    QTimer *timer = &m_editUpdateTimer;
    const auto later = [timer] { timer->start(); };
    connect(MessagesVT->selectionModel(), &QItemSelectionModel::selectionChanged, timer, later);
    connect(MessagesVT->selectionModel(), &QItemSelectionModel::currentChanged, timer, later);
    connect(qApp, &QApplication::focusChanged, timer, later);
    connect(QApplication::clipboard(), &QClipboard::dataChanged, timer, later);
    connect(this, &TMailForm::listLoaded, timer, later);
    UpdateEditActions();
}

// ---- update rules

bool TMailForm::listHasFocus() const
{
    return widgetHolds(MessagesVT, focusWidget());
}

bool TMailForm::previewHasFocus() const
{
    return widgetHolds(PreviewPane, focusWidget()) || widgetHolds(TextMem, focusWidget());
}

// The HTML page of the preview while it holds the focus; its text view is an editing control.
TWebBrowser *TMailForm::focusedPreviewPage() const
{
    TWebBrowser *page = PreviewPane->Body()->Browser();
    return page && widgetHolds(page, focusWidget()) ? page : nullptr;
}

void TMailForm::UpdateEditActions()
{
    using namespace MailEdit;
    const std::vector<qint64> ids = selectedIds();
    TMessage *focused = FocusedMessage();
    const bool list = listHasFocus();
    const bool preview = previewHasFocus();

    const TReadToggle toggle =
        VisibleReadToggle(focused != nullptr, focused && focused->Unread(), !ids.empty());
    QAction *markRead = EditAction("MarkAsRead");
    QAction *markUnread = EditAction("MarkAsUnread");
    markRead->setVisible(toggle == TReadToggle::MarkRead);
    markUnread->setVisible(toggle == TReadToggle::MarkUnread);
    // One key toggles: it belongs to whichever of the two is shown.
    const QKeySequence userKey = ShortCutToKeySequence(LookupShortcut(ReadToggleCommand, true));
    for (auto [action, shown] :
         {std::pair{markRead, TReadToggle::MarkRead}, std::pair{markUnread, TReadToggle::MarkUnread}})
        if (const QKeySequence key = toggle == shown ? userKey : QKeySequence(); action->shortcut() != key)
            action->setShortcut(key);
    bool anyUnread = false;
    for (TMessage *message : MessageModel->messages())
        if (message->Unread()) {
            anyUnread = true;
            break;
        }
    EditAction("MarkAllAsRead")->setEnabled(anyUnread);

    TCopyState copy;
    copy.ListFocused = list;
    copy.Selected = int(ids.size());
    copy.TemplatesFolder = FolderHighTypeInAccount(CurrentAccount(), CurrentFolderId()) == mftTemplates;
    for (qint64 id : ids)
        if (auto *message = static_cast<TMessage *>(FMessageView->Messages().FindItem(id));
            message && message->FullLoaded()) {
            copy.AnyFullLoaded = true;
            break;
        }
    TWebBrowser *page = focusedPreviewPage();
    copy.PreviewCanCopy = page && page->CanCopy();
    copy.EditCanCopy = ActiveEditCanCopy();
    copy.EditCanDelete = ActiveEditCanDelete();
    EditAction("Copy")->setEnabled(CopyEnabled(TCopyCommand::Copy, copy));
    EditAction("Cut")->setEnabled(CopyEnabled(TCopyCommand::Cut, copy));
    for (const char *name : {"CopyLink", "AddSenterToCont"})
        EditAction(name)->setEnabled(CopyEnabled(TCopyCommand::Other, copy));

    TDeleteState del;
    del.ListFocused = list;
    del.PreviewOrTreeFocused = preview || widgetHolds(FoldersVT, focusWidget());
    del.SelectedMessages = int(ids.size());
    del.EditCanDelete = copy.EditCanDelete;
    del.GroupHeaderFocused = MessageModel->isSection(MessagesVT->currentIndex());
    EditAction("Delete")->setEnabled(DeleteEnabled(del));

    if (MessageClipboardFormat.isEmpty())
        RegisterClipboardFormats();
    const QMimeData *clip = QApplication::clipboard()->mimeData();
    EditAction("Paste")->setEnabled(PasteEnabled(
        CurrentFolder() != nullptr, clip && clip->hasFormat(MessageClipboardFormat), ActiveEditCanPaste()));
    EditAction("SelectAll")->setEnabled(SelectAllEnabled(list, preview, ActiveEditCanSelectAll()));
}

// ---- read state

void TMailForm::MarkAsMIClick(TMarkAs Mark)
{
    const QString ids = Mark == TMarkAs::AllRead ? GetDisplayed() : GetSelection(true);
    if (!ids.isEmpty())
        SetMessagesUnread(ids, Mark == TMarkAs::Unread);
}

void TMailForm::SetMessagesUnread(const QString &Ids, bool Unread)
{
    if (!FDB)
        return;
    const int value = Unread ? 1 : 0;
    FDB->ExecSQLBatch(1,
                      QStringLiteral("update MessageView set LastChanged=current_timestamp,Unread=%1 "
                                     "where idMessage=:P0 and Unread<>%1")
                          .arg(value),
                      Ids, false);
    // A hand-made change: the preview's read timer must not undo it at once.
    PreviewPane->ReadStateToggled();
    std::vector<TMessage *> loaded;
    for (const QString &id : Ids.split(u',', Qt::SkipEmptyParts))
        if (auto *message = static_cast<TMessage *>(FMessageView->Messages().FindItem(id.toLongLong()))) {
            message->SetUnread(Unread);
            loaded.push_back(message);
        }
    readStatesStored(loaded, Unread);
    NewMail().AcknowledgeMessages(Ids);
    // Hidden read messages and an unread filter change what is listed.
    LoadMessages(false, QString(), false, false);
}

void TMailForm::ReadStateChanged(TMessage *Message)
{
    readStatesStored({Message}, Message->Unread());
}

// What follows a stored change of read states, however it came: one "\Seen" change per folder on
// that folder's own account (a list of All Inboxes mixes accounts), the new-mail list, the
// counters and the rows.
void TMailForm::readStatesStored(const std::vector<TMessage *> &Messages, bool Unread)
{
    std::vector<qint64> ids, folders;
    for (TMessage *message : Messages) {
        ids.push_back(message->idItem());
        folders.push_back(message->idFolder());
        MessageModel->replace(MessageModel->rowOf(message), message);
    }
    TMailAccountList &accounts = FFolderView->Accounts();
    for (const MailEdit::TFolderGroup &group : MailEdit::GroupByFolder(ids, folders)) {
        const QString list = joinIds(group.Ids);
        if (!Unread)
            NewMail().RemoveMessages(list);
        TMailFolder *folder = accounts.FindFolder(group.Folder);
        if (!folder || !folder->Account())
            continue;
        QueueIMAPChangeFlags(*folder->Account(), qint32(group.Folder), list, QStringLiteral("\\Seen"),
                             !Unread, false);
        UpdateUnreadCounts(group.Folder);
    }
}

QString TMailForm::joinIds(const std::vector<qint64> &Ids)
{
    QStringList list;
    for (qint64 id : Ids)
        list << QString::number(id);
    return list.join(u',');
}

// ---- delete

std::vector<MailEdit::TFolderGroup> TMailForm::GroupSelectedByFolder(const std::vector<qint64> &Ids)
{
    std::vector<qint64> ids, folders;
    for (qint64 id : Ids)
        if (auto *message = static_cast<TMessage *>(FMessageView->Messages().FindItem(id))) {
            ids.push_back(id);
            folders.push_back(message->idFolder());
        }
    return MailEdit::GroupByFolder(ids, folders);
}

void TMailForm::DeleteBtnClick()
{
    if (AskYesNo && AskYesNo(LangText(txtDeleteForGood)))
        DeleteMIClick(nullptr);
}

void TMailForm::DeleteMIClick(QObject *Sender)
{
    if (Sender && ActiveEditDelete())
        return;
    runDelete(Sender == nullptr, false);
}

// The message after the last selected one, else the one before the first: where the focus goes once
// the selection is gone.
TMessage *TMailForm::nextUnselectedMessage() const
{
    const std::vector<qint64> ids = selectedIds();
    int last = -1, first = MessageModel->count();
    for (qint64 id : ids)
        if (auto *message = static_cast<TMessage *>(FMessageView->Messages().FindItem(id)))
            if (const int row = MessageModel->rowOf(message); row >= 0) {
                last = std::max(last, row);
                first = std::min(first, row);
            }
    const auto unselected = [&](int Row) {
        TMessage *message = MessageModel->messageAt(Row);
        return message && std::find(ids.begin(), ids.end(), message->idItem()) == ids.end() ? message
                                                                                            : nullptr;
    };
    for (int row = last + 1; row < MessageModel->count(); ++row)
        if (TMessage *message = unselected(row))
            return message;
    for (int row = first - 1; row >= 0; --row)
        if (TMessage *message = unselected(row))
            return message;
    return nullptr;
}

bool TMailForm::runDelete(bool Unattended, bool Cut)
{
    using namespace MailEdit;
    TMailFolder *folder = CurrentFolder();
    TMailAccount *account = CurrentAccount();
    if ((!folder || folder->FolderType() == mftOutbox) &&
        IsAccountSending(account ? account->idAccount() : 0)) {
        if (ShowInfoBox)
            ShowInfoBox(QStringLiteral("Sending message(s)"));
        return false;
    }
    if (!AcceptDeletePress(LastDeleteTick(), DeleteClock()))
        return false;
    // Nothing may mark a message read or show it while it goes.
    PreviewPane->Stop();

    TDeleteInput input;
    input.FolderSelected = folder != nullptr;
    input.AllInboxes = AllInboxesFocused();
    input.ThreadMode = FMessageView->ViewMode() != 0;
    input.Unattended = Unattended;
    input.Cut = Cut;
    input.Shift = !Cut && KeyboardModifiers && (KeyboardModifiers() & Qt::ShiftModifier);
    if (folder && folder->Account())
        input.InDeletedItems = folder->idItem() == folder->Account()->GetSpecialFolders(mftDeletedItems);

    const QModelIndex current = MessagesVT->currentIndex();
    if (listHasFocus() && MessageModel->isSection(current)) {
        if (!AskYesNo || !AskYesNo(LangText(txtDeleteSection)))
            return false;
        input.GroupConfirmed = true;
        QItemSelectionModel *selection = MessagesVT->selectionModel();
        selection->clearSelection();
        for (int row = 0; row < MessageModel->count(); ++row)
            if (MessageModel->sectionOfPosition(row) == current.row())
                selection->select(MessageModel->indexOf(MessageModel->messageAt(row)),
                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    const std::vector<qint64> ids = selectedIds();
    if (ids.empty())
        return false;
    // Where each folder's share goes is known before anything is asked, so that a question covers
    // every message that would go for good, whichever folder or account it lies in.
    TMailAccountList &accounts = FFolderView->Accounts();
    struct TShare
    {
        TFolderGroup Group;
        TMailAccount *Owner;
        qint64 Trash;
    };
    std::vector<TShare> shares;
    std::vector<bool> movable;
    for (TFolderGroup &group : GroupSelectedByFolder(ids)) {
        TMailFolder *source = accounts.FindFolder(group.Folder);
        TMailAccount *owner = source ? source->Account() : nullptr;
        const qint64 trash = owner ? owner->GetSpecialFolders(mftDeletedItems) : 0;
        movable.push_back(trash != 0 && trash != group.Folder);
        shares.push_back({std::move(group), owner, trash});
    }
    const TDeletePlan plan = PlanDelete(input, movable);
    for (TDeleteQuestion question : plan.Questions) {
        const int text = question == TDeleteQuestion::WholeAccount ? txtDeleteFromAccount : txtDeleteForGood;
        if (!AskYesNo || !AskYesNo(LangText(text)))
            return false;
    }
    TMessage *next = nextUnselectedMessage();
    const qint64 nextId = next ? next->idItem() : 0;

    std::vector<TMessage *> gone;
    for (size_t i = 0; i < shares.size(); ++i) {
        const TFolderGroup &group = shares[i].Group;
        TMailAccount *owner = shares[i].Owner;
        const TDeleteAction action = plan.Actions[i];
        if (action == TDeleteAction::Keep)
            continue;
        const QString list = joinIds(group.Ids);
        if (action == TDeleteAction::MoveToDeletedItems) {
            FDB->ExecSQLBatch(1, MailFiling::MoveMessageSQL(shares[i].Trash, true), list, false);
            QueueIMAPSeenAndMove(*owner, qint32(group.Folder), qint32(shares[i].Trash), list);
        } else {
            FDB->ExecSQLBatch(1, QStringLiteral("delete from MessageView where idMessage=:P0"), list, false);
            if (owner)
                QueueIMAPChangeFlags(*owner, qint32(group.Folder), list, QStringLiteral("\\Deleted"), true,
                                     false);
        }
        for (qint64 id : group.Ids)
            gone.push_back(static_cast<TMessage *>(FMessageView->Messages().FindItem(id)));
    }
    if (gone.empty())
        return false;
    NewMail().RemoveMessages(removeGoneRows(gone, nextId));
    UpdateUnreadCounts(0);
    if (input.ThreadMode || Settings::Mail.View >= 3)
        LoadMessages(false, QString(), false, false);
    return true;
}

QString TMailForm::removeGoneRows(const std::vector<TMessage *> &Gone, qint64 NextId)
{
    TMessageList &messages = FMessageView->Messages();
    QStringList goneIds;
    for (TMessage *message : Gone) {
        goneIds << QString::number(message->idItem());
        MessageModel->removeRowOf(message);
        messages.Delete(messages.IndexOfItem(message));
    }
    if (TMessage *focus = static_cast<TMessage *>(messages.FindItem(NextId))) {
        const QModelIndex index = MessageModel->indexOf(focus);
        MessagesVT->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                                 QItemSelectionModel::Rows);
        MessagesVT->scrollTo(index);
    }
    return goneIds.join(u',');
}

// ---- clipboard

bool TMailForm::CopyMessagesToClipboard()
{
    if (!FDB)
        return false;
    TMessageList list(FDB);
    list.Load(GetSelection(false));
    // Only what is here whole can be pasted back whole.
    for (int i = list.Count() - 1; i >= 0; --i)
        if (!list.Get(i)->FullLoaded())
            list.Delete(i);
    if (list.Count() == 0)
        return false;
    if (MessageClipboardFormat.isEmpty())
        RegisterClipboardFormats();
    PutTextOnClipboard(list.FullText(), true);
    list.LoadAttachments();
    // The category travels with its name and colour, for a database that does not know it.
    list.LoadCategories();
    QByteArray stream;
    QBuffer buffer(&stream);
    buffer.open(QIODevice::WriteOnly);
    list.StoreToStream(buffer);
    return PutStreamOnClipboard(stream, MessageClipboardFormat, false);
}

bool TMailForm::messagesCopyable()
{
    UpdateEditActions();
    return listHasFocus() && EditAction("Copy")->isEnabled() && !ActiveEditCanCopy();
}

void TMailForm::CutMIClick()
{
    if (ActiveEditCut())
        return;
    // Cut never deletes for good: until pasted, the clipboard would hold the only copy.
    if (messagesCopyable() && CopyMessagesToClipboard())
        runDelete(false, true);
}

void TMailForm::CopyMIClick()
{
    if (ActiveEditCopy())
        return;
    if (TWebBrowser *page = focusedPreviewPage(); page && page->CanCopy()) {
        page->CopyToClipboard();
        return;
    }
    if (messagesCopyable())
        CopyMessagesToClipboard();
}

void TMailForm::CopyLinkMIClick()
{
    QStringList links;
    QByteArray stream;
    QBuffer buffer(&stream);
    buffer.open(QIODevice::WriteOnly);
    for (qint64 id : selectedIds())
        if (TQRVLItem *item = FMessageView->Messages().FindItem(id)) {
            links << item->Link();
            item->StoreLinkToStream(buffer);
        }
    if (!links.isEmpty())
        CopyItemLinks(links, stream, true);
}

void TMailForm::PasteExecute()
{
    if (ActiveEditPaste())
        return;
    TMailFolder *folder = CurrentFolder();
    if (!folder || !FDB)
        return;
    if (MessageClipboardFormat.isEmpty())
        RegisterClipboardFormats();
    QByteArray stream;
    if (!GetClipboardStream(stream, MessageClipboardFormat))
        return;
    // Another program's bytes: read them whole into a list of our own first, so that a truncated
    // or oversized stream adds nothing.
    TMessageList pasted(FDB);
    try {
        QBuffer buffer(&stream);
        buffer.open(QIODevice::ReadOnly);
        pasted.LoadFromStream(buffer);
        if (!buffer.atEnd())
            return;
    } catch (const Exception &) {
        return;
    }
    if (pasted.Count() == 0)
        return;
    const qint32 account = folder->Account() ? folder->Account()->idAccount() : 0;
    // Messages of another database bring categories this one may not have.
    TCategoryList categories(FDB);
    categories.Load();
    bool categoriesAdded = false;
    for (int i = 0; i < pasted.Count(); ++i) {
        TMessage *message = pasted.Get(i);
        message->SetidFolder(qint32(folder->idItem()));
        message->SetidAccount(account);
        if (const TCategory &category = message->Category();
            category.idCategory() != 0 && !categories.FindCategory(category.idCategory())) {
            categories.AddCategory(category);
            categoriesAdded = true;
        }
    }
    if (categoriesAdded) {
        categories.Store(false);
        FCategoriesChanged = true;
    }
    pasted.Store(false);
    LoadMessages(true, pasted.GetID(), false, false);
    UpdateUnreadCounts(folder->idItem());
}

void TMailForm::SelectAllExecute()
{
    if (ActiveEditSelectAll())
        return;
    if (TWebBrowser *page = focusedPreviewPage()) {
        page->SelectAll();
        return;
    }
    MessagesVT->selectAll();
}

// ---- contacts

void TMailForm::AddSenderToContMIClick()
{
    if (!FDB)
        return;
    const std::vector<qint64> ids = selectedIds();
    TContactList contacts(FDB, false, false, false);
    contacts.LoadAll();
    for (qint64 id : ids) {
        auto *message = static_cast<TMessage *>(FMessageView->Messages().FindItem(id));
        if (!message)
            continue;
        // Only one sender at a time is worth an editor the user has to close.
        TContact *made =
            EnsureContactForAddress(contacts, message->From(), message->FromAddress(), ids.size() == 1);
        if (made && ids.size() > 1)
            made->Store(false);
    }
}
