/*
 * Carries out the mail commands that quote a selection, open the composer, file messages into
 * folders, convert a message and build a rule from one. The menu functions share one TFolderMenus
 * object: accounts and folders become submenus that fill when they open, and a chosen item reaches
 * Clicked with the folder's id as its data. A move first decides which messages may go, then
 * commits the database change, and then queues the server work per source folder. Conversions and
 * the rule editor are reached through MailModuleHooks, so a hook has to be set before its command
 * does anything.
 */
#include "modules/mail/message_filing.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/utils/html_text.h"
#include "db/database.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"
#include "items/core/attachment_store.h"
#include "mail/engine/mail_engine.h"
#include "mail/mime/email_address.h"
#include "mail/model/mail_account.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/mail_folders.h"
#include "mail/model/mail_rules.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"
#include "mail/model/mail_services.h"
#include "modules/mail/core/quick_reply_logic.h"
#include "modules/mail/core/reply_commands.h"
#include "modules/mail/core/spam_archive_logic.h"
#include "modules/mail/mail_module_hooks.h"
#include "modules/mail/message_body_view.h"

#include <QAction>
#include <QBuffer>
#include <QMap>
#include <QMenu>
#include <QPointer>
#include <QTextBrowser>

namespace MailFiling {

namespace {

constexpr int filingTxtThisFolder = 6684;

bool filingIsCopySubmenu(const QString &Name)
{
    // The object name decides and not the caption, so the language has no influence. A submenu
    // under another name is not recognised, and IsCopyMenuItem then reports a move.
    return Name == QLatin1String("CopyToSMI") || Name == QLatin1String("CopyToASMI");
}

bool filingIsMoveSubmenu(const QString &Name)
{
    return Name == QLatin1String("MoveToSMI") || Name == QLatin1String("MoveToASMI");
}

} // namespace

QString TextViewSelection(const QTextBrowser *View)
{
    // A view counts as hidden when one of its parents is hidden too, so a stale selection in a
    // page that is not showing is never quoted.
    if (!View || !View->isVisible())
        return {};
    // Qt separates blocks in selectedText with U+2029 and breaks inside a block with U+2028, not
    // with newlines. Both are turned into '\n' here, so two selected paragraphs "a" and "b" come
    // back as "a\nb".
    QString text = View->textCursor().selectedText();
    text.replace(QChar::ParagraphSeparator, u'\n');
    text.replace(QChar::LineSeparator, u'\n');
    return text;
}

bool BodySelectionQuote(TMessageBodyView &Body, QString &SelectionHTML, QObject *Context,
                        std::function<void(const QString &Answer)> Resume, QString &Quote)
{
    using MailReply::TPreviewKind;
    // What the body shows is handed on as a plain kind, so that QuoteStep can decide from values
    // alone, without touching the widgets.
    const TPreviewKind shown = Body.Shown() == TMessageBodyView::TShown::Html   ? TPreviewKind::Html
                               : Body.Shown() == TMessageBodyView::TShown::Text ? TPreviewKind::Text
                                                                                : TPreviewKind::Nothing;
    const MailReply::TQuoteStep step = MailReply::QuoteStep(
        Settings::Mail.DontQuoteSelected, shown, SelectionHTML, TextViewSelection(Body.TextView()));
    if (step.AskBrowser) {
        // The answer may arrive after the window has gone. The QPointer turns null when Context is
        // destroyed, and Resume is then not called.
        QPointer<QObject> context(Context);
        Body.SelectionHTML([context, Resume = std::move(Resume)](const QString &HTML) {
            // An empty answer is replaced by the marker because an empty SelectionHTML would look
            // like a question not yet asked, and the second run could ask again without end.
            if (context && Resume)
                Resume(HTML.isEmpty() ? QString(MailReply::EmptySelection) : HTML);
        });
        return false;
    }
    // The kept answer serves one command. Left in place, it would be quoted by the next reply even
    // though the selection may have changed.
    SelectionHTML.clear();
    Quote = step.CustomQuote;
    return true;
}

bool HandToComposer(TDB *DB, qint32 idAccount, QObject *Owner, qint64 idMessage, int Mode,
                    const QString &Params, const std::function<void(const QString &Text)> &Info)
{
    // Read before: the composer may change the account list or open modally.
    TMailAccountList accounts(DB);
    accounts.Load(idAccount, true);
    const TMailAccount *account = accounts.FindAccount(idAccount);
    // This is no gate before the editor: the call below is made either way, and the value only
    // becomes the result. A missing account gives false, and an account of another protocol than 1
    // is judged together with its Outbox folder.
    const bool canSend =
        account && MailQuickReply::AccountCanSend(account->InProtocol() == 1,
                                                  account->GetSpecialFolders(mftOutbox) != 0);
    // With no editor function set the result is false and Info stays silent; Info speaks only for
    // the exception caught below.
    if (!MailServices::ShowMessageEditor)
        return false;
    // Only EMailServiceMissing is handled. Any other exception from the editor goes on to the
    // caller.
    try {
        MailServices::ShowMessageEditor(idAccount, Owner, idMessage, Mode, Params);
        return canSend;
    } catch (const EMailServiceMissing &e) {
        if (Info)
            Info(e.message());
    }
    return false;
}

QString MenuCaption(QString Name)
{
    // Qt reads a single "&" in a menu text as the accelerator mark, so "R&D" is passed as "R&&D"
    // and shows as "R&D".
    return Name.replace(u'&', QStringLiteral("&&"));
}

bool IsCopyMenuItem(const QAction *Item)
{
    // Climbs from the item through the menus that hold it and stops at the first parent that is no
    // QMenu. This relies on submenus being created with their menu as parent, as AddFolderTarget
    // and AddAccountMenus do. A null item gives false.
    for (const QObject *parent = Item ? Item->parent() : nullptr; qobject_cast<const QMenu *>(parent);
         parent = parent->parent()) {
        if (filingIsCopySubmenu(parent->objectName()))
            return true;
        if (filingIsMoveSubmenu(parent->objectName()))
            return false;
    }
    return false;
}

void ClearMenu(QMenu *Menu)
{
    // QMenu::clear deletes the actions the menu owns, but a submenu is a child widget and survives
    // it. Without the second step each opening would leave another set of submenus behind. Direct
    // children are enough, since deeper ones are deleted with their parents.
    Menu->clear();
    qDeleteAll(Menu->findChildren<QMenu *>(QString(), Qt::FindDirectChildrenOnly));
}

QAction *AddFolderItem(QMenu *Menu, TMailFolder &Folder, const QString &Caption,
                       const std::shared_ptr<const TFolderMenus> &Menus)
{
    QAction *item = Menu->addAction(Caption);
    item->setData(Folder.idItem());
    // The connection holds a share of Menus, so the callbacks live as long as the item can be
    // clicked. Context must be set: it is the receiver, and the connection ends when it is
    // destroyed.
    QObject::connect(item, &QAction::triggered, Menus->Context, [Menus, item] { Menus->Clicked(item); });
    return item;
}

void AddFolderTarget(QMenu *Menu, TMailFolder &Folder, const std::shared_ptr<const TFolderMenus> &Menus)
{
    if (Folder.Children().empty()) {
        AddFolderItem(Menu, Folder, MenuCaption(Folder.Name()), Menus);
        return;
    }
    // The submenu is a child of Menu, which lets ClearMenu free it and IsCopyMenuItem climb
    // through it.
    auto *submenu = new QMenu(MenuCaption(Folder.Name()), Menu);
    Menu->addMenu(submenu);
    // Only the id is captured, because the accounts may be reloaded before the submenu opens and a
    // folder pointer would then dangle. A folder that has disappeared is looked up as null and
    // leaves the submenu empty.
    const qint64 idFolder = Folder.idItem();
    QObject::connect(submenu, &QMenu::aboutToShow, Menus->Context, [submenu, idFolder, Menus] {
        TMailAccountList *accounts = Menus->Accounts();
        FillFolderMenu(submenu, accounts ? accounts->FindFolder(idFolder) : nullptr, Menus);
    });
}

void AddAccountMenus(QMenu *Menu, const std::shared_ptr<const TFolderMenus> &Menus)
{
    // The submenus are added to what Menu already holds, so a caller that builds the menu again
    // has to clear it first. Without accounts nothing is added.
    TMailAccountList *accounts = Menus->Accounts();
    for (int i = 0; accounts && i < accounts->Count(); ++i) {
        TMailAccount *account = accounts->Get(i);
        // The entry for all inboxes and the accounts that use the global folders have no folders
        // of their own to offer.
        if (account->idAccount() == AllInboxesAccountID || account->UseGlobalFolders())
            continue;
        auto *submenu = new QMenu(MenuCaption(account->Name()), Menu);
        // The account's id sits on the submenu's own action, where it can be read without opening
        // the submenu.
        submenu->menuAction()->setData(account->idAccount());
        Menu->addMenu(submenu);
        const qint32 idAccount = account->idAccount();
        QObject::connect(submenu, &QMenu::aboutToShow, Menus->Context, [submenu, idAccount, Menus] {
            TMailAccountList *accounts = Menus->Accounts();
            FillAccountMenu(submenu, accounts ? accounts->FindAccount(idAccount) : nullptr, Menus);
        });
    }
}

void FillAccountMenu(QMenu *Menu, TMailAccount *Account, const std::shared_ptr<const TFolderMenus> &Menus)
{
    // Emptied before the null test, so that the entries of an account that has since gone do not
    // stay on show.
    ClearMenu(Menu);
    if (!Account)
        return;
    TMailFolderList &folders = Account->Folders();
    // ListedAtTop must be set here, as calling an empty std::function throws.
    for (int i = 0; i < folders.Count(); ++i)
        if (TMailFolder *folder = folders.Get(i); Menus->ListedAtTop(*folder))
            AddFolderTarget(Menu, *folder, Menus);
}

void FillFolderMenu(QMenu *Menu, TMailFolder *Folder, const std::shared_ptr<const TFolderMenus> &Menus)
{
    ClearMenu(Menu);
    if (!Folder)
        return;
    // A click on a submenu's caption just opens it, so the folder needs an item of its own to be
    // chosen as the target.
    AddFolderItem(Menu, *Folder, LangText(filingTxtThisFolder), Menus);
    Menu->addSeparator();
    for (TMailFolder *child : Folder->Children())
        AddFolderTarget(Menu, *child, Menus);
}

TMessage *StoreCopyInFolder(TMessageList &Copies, TMessage &Source, qint32 idTarget)
{
    if (Source.IsStored())
        LoadAttachments(Source.Attachments(), true);
    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    Source.StoreToStream(stream);
    // Writing leaves the position at the end of the buffer; without going back to the start the
    // copy would be read from nothing.
    stream.seek(0);
    TMessage *copy = Copies.AddNew();
    copy->LoadFromStream(stream);
    // The new Message-ID and the target folder are set after the load, which fills the copy from
    // the source, and before Store, so that the stored copy has both.
    GiveCopyItsOwnMessageId(Source, *copy);
    copy->SetidFolder(idTarget);
    copy->Store(false, true, false);
    return copy;
}

QString MoveMessageSQL(qint64 idTarget, bool ToTrash)
{
    // The second placeholder brings its own comma, so the list stays valid with or without it. For
    // folder 12 and ToTrash the statement reads "idFolder=12,Unread=0,idParent=-1"; otherwise
    // "idFolder=12,idParent=-1".
    return QStringLiteral("update MessageView set LastChanged=current_timestamp,idFolder=%1,%2idParent=-1 "
                          "where idMessage=:P0")
        .arg(idTarget)
        .arg(ToTrash ? QStringLiteral("Unread=0,") : QString());
}

TMoveResult MoveMessagesToFolder(TDB &DB, TMailAccountList &Accounts, const QList<TMessage *> &Messages,
                                 TMailFolder &Target)
{
    TMoveResult result;
    TMailAccount *targetAccount = Target.Account();
    // A move between accounts is a copy into the target's server folder and a deletion of the
    // source's server copy; a message whose body never came down cannot be copied and would be
    // lost, so such messages stay where they are.
    QList<TMessage *> moving;
    for (TMessage *message : Messages) {
        // Null entries and messages already in the target are passed over and appear in neither
        // part of the result.
        if (!message || message->idFolder() == Target.idItem())
            continue;
        if (targetAccount && message->idAccount() != targetAccount->idAccount() && !message->FullLoaded()) {
            ++result.KeptHeaderOnly;
            continue;
        }
        moving << message;
    }
    // With nothing to move no transaction is opened, but KeptHeaderOnly is already counted for the
    // caller.
    if (moving.isEmpty())
        return result;
    const bool toTrash = Target.FolderType() == mftDeletedItems;
    // Server actions per source folder, after the database change.
    QMap<qint64, QStringList> bySource;
    TWriteTransaction transaction(DB, 1);
    // Prepared once; the loop changes just the message id in the first parameter.
    TSQL *update = DB.PrepareWriteSQL(1, MoveMessageSQL(Target.idItem(), toTrash));
    for (TMessage *message : moving) {
        update->Params()[0].SetAsInt64(message->idItem());
        update->ExecQuery();
        // The message object still names its old folder here, because the update goes to the
        // database and not to the object. Messages 5 and 7 from folder 3 and message 9 from folder
        // 4 give 3: "5,7" and 4: "9".
        bySource[message->idFolder()] << QString::number(message->idItem());
        result.Moved << message;
    }
    // Committed before the server work is queued, so that no action is queued for a move that
    // failed in the database.
    transaction.Commit();

    for (auto it = bySource.cbegin(); it != bySource.cend(); ++it) {
        TMailFolder *source = Accounts.FindFolder(it.key());
        TMailAccount *sourceAcc = source ? source->Account() : nullptr;
        // When the source folder is not in Accounts, or either side has no account, the move stays
        // a local one.
        if (!sourceAcc || !targetAccount)
            continue;
        const QString list = it.value().join(u',');
        const bool sameAccount = sourceAcc->idAccount() == targetAccount->idAccount();
        if (toTrash && sameAccount)
            QueueIMAPSeenAndMove(*sourceAcc, qint32(it.key()), qint32(Target.idItem()), list);
        else if (sameAccount)
            QueueIMAPMoveMessages(*sourceAcc, qint32(it.key()), qint32(Target.idItem()), list);
        else {
            QueueIMAPSyncFolder(*sourceAcc, qint32(it.key()));
            QueueIMAPSyncFolder(*targetAccount, qint32(Target.idItem()));
        }
    }
    return result;
}

const QList<TConvertEntry> &ConvertEntries()
{
    // Built on the first call and kept until the program ends, so callers may hold references to
    // the entries.
    static const QList<TConvertEntry> entries{
        {"ConvertToAppointment", 2220, 1, MailTags::TConvertTarget::Event},
        {"ConvertToTask", 2221, 2, MailTags::TConvertTarget::ToDo},
        {"ConvertToNote", 2222, 3, MailTags::TConvertTarget::Note},
    };
    return entries;
}

bool ConvertEditorThere(MailTags::TConvertTarget Target)
{
    const TMailModuleHooks &hooks = MailModuleHooks();
    // There is no default label, which lets a compiler warn when a new target is added. The false
    // at the end covers values outside the enumeration.
    switch (Target) {
    case MailTags::TConvertTarget::Event:
        return bool(hooks.CreateTaskFromItem);
    case MailTags::TConvertTarget::ToDo:
        return bool(hooks.CreateToDoFromItem);
    case MailTags::TConvertTarget::Note:
        return bool(hooks.CreateNoteFromItem);
    }
    return false;
}

bool ConvertOffered(const TConvertEntry &Entry)
{
    // Module is used directly as an index, so a new entry must name a module inside ModuleEnabled.
    return ModuleEnabled[size_t(Entry.Module)] && ConvertEditorThere(Entry.Target);
}

bool ConvertMessage(TDB &DB, TMessage &Message, MailTags::TConvertTarget Target, bool Silent)
{
    // Tested before anything is built, and it guarantees that the hook called below is not empty.
    if (!ConvertEditorThere(Target))
        return false;
    const TMailModuleHooks &hooks = MailModuleHooks();
    const QString title = MailTags::ConversionTitle(Message.Link(), Message.Subject());
    const MailTags::TConversionText text =
        MailTags::ConversionText(Target, Message.BodyHTML(), Message.BodyText());
    const QString body = text.RenderHtml ? ConvertHTMLToPlainText(text.Text) : text.Text;
    // The hooks get pointers into the caller's message, which therefore has to live at least as
    // long as the call.
    TAttachmentList *attachments = &Message.Attachments();
    switch (Target) {
    case MailTags::TConvertTarget::Event:
        hooks.CreateTaskFromItem(DB, title, body, attachments, &Message, Silent);
        break;
    case MailTags::TConvertTarget::ToDo:
        hooks.CreateToDoFromItem(DB, title, body, attachments, &Message, Silent);
        break;
    case MailTags::TConvertTarget::Note:
        hooks.CreateNoteFromItem(DB, title, body, attachments, text.Plain, QString(), &Message, Silent);
        break;
    }
    return true;
}

bool EditRuleFromMessage(TDB &DB, TMailAccountList &Accounts, TMessage &Message, bool SenderOfSent)
{
    if (!MailModuleHooks().ShowMailRuleEditor)
        return false;
    TMailFolder *folder = Accounts.FindFolder(Message.idFolder());
    TMailAccount *account = folder ? folder->Account() : nullptr;
    const qint32 sent = account ? account->GetSpecialFolders(mftSentItems) : 0;
    MailSpam::TRuleMessage source;
    source.SenderAddress = Message.FromAddress();
    // A message without recipients leaves the recipient address empty.
    if (const std::unique_ptr<TIdEMailAddressItem> recipient = Message.FirstRecipient())
        source.RecipientAddress = recipient->Address;
    source.Subject = Message.Subject();
    source.idAccount = Message.idAccount();
    // Zero means that no sent folder is known and must not match. With sent folder 8, a message in
    // folder 8 or in any folder below it counts as sent.
    source.BelowSentItems = folder && sent != 0 && (folder->idItem() == sent || folder->HasParent(sent));
    source.SenderOfSent = SenderOfSent;
    // The two built-in entries are no real accounts. A list of four that includes both gives a
    // count of 2.
    for (int i = 0; i < Accounts.Count(); ++i)
        if (const qint32 id = Accounts.Get(i)->idAccount();
            id != AllInboxesAccountID && id != GlobalFoldersAccountID)
            ++source.AccountCount;
    const MailSpam::TRuleDraft draft = MailSpam::RuleFromMessage(source);

    auto rules = std::make_unique<TMailRuleList>(&DB);
    // The existing rules are loaded first, so the editor receives the new rule together with them.
    rules->LoadAll();
    TMailRule *rule = rules->AddNew();
    for (const MailSpam::TRuleCondition &wanted : draft.Conditions) {
        TMailRuleCondition *condition = rule->AddNewCondition();
        condition->Field = wanted.Field;
        condition->Check = wanted.Check;
        condition->Text = wanted.Text;
    }
    rule->SetApplyAll(true);
    rule->SetApplyToOutMessages(draft.ApplyToOutMessages);
    // The rule belongs to the list that is handed over. Moving the unique_ptr does not move the
    // list itself, so the raw pointer stays valid for as long as the editor keeps the list.
    MailModuleHooks().ShowMailRuleEditor(rule, std::move(rules), qint32(Message.idFolder()));
    return true;
}

} // namespace MailFiling
