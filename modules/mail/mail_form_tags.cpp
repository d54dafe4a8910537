// Tags and categories of the selected messages: the Tags and Category submenus of the message
// menus (and the toolbar's Categories button), the tag explorer's drop, the View menu's category
// filter and the chips of the focused message's tags beside the preview's subject. A tag change
// reaches the server as the message's whole flag list; a message whose tags or category stay as
// they were is neither stored nor queued.

#include "modules/mail/mail_form.h"

#include "app/core/language.h"
#include "app/widgets/menu_builders.h"
#include "app/widgets/tree_view.h"
#include "db/db_connection.h"
#include "items/core/categories.h"
#include "mail/model/mail_account.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/mail_folders.h"
#include "mail/model/mail_services.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"
#include "mail/model/message_view.h"
#include "modules/mail/core/mail_tag_logic.h"
#include "modules/mail/mail_module_hooks.h"
#include "modules/mail/message_flag_steps.h"
#include "modules/mail/message_list_model.h"
#include "modules/mail/message_preview_pane.h"
#include "modules/mail/preview_header_panel.h"
#include "ui/common/category_menu_infos.h"
#include "ui/common/category_dialog.h"
#include "ui/common/category_picker.h"

#include <QAction>
#include <QCursor>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

#include <algorithm>

namespace {

constexpr int txtTagsAdd = 46;
constexpr int txtTagsEdit = 8606;
constexpr int txtTagsRemoveAll = 8607;
constexpr int txtCategoriesMenu = 1795;
constexpr int txtCategoriesPick = 1794;

// A loaded message as the tag menu asks about it.
class TTagMenuMessage : public TTaggedItem
{
public:
    // Keeps a bare pointer, so the adapter must not outlive the loaded message it wraps. TagsMenu
    // creates these anew for each fill and drops them at its end.
    explicit TTagMenuMessage(const TMessage *Message) : m_message(Message) {}
    qint64 idItem() const override { return m_message->idItem(); }
    bool HasTag(const QString &Tag) const override { return m_message->HasTag(Tag); }

private:
    const TMessage *m_message;
};

// The message's whole flag list replaces the server's, tags included.
void queueTagFlags(TMailFolderView &Folders, TMessage &Message)
{
    // An account that is not found means nothing is queued for the server, yet the message windows
    // are still told about the change.
    if (TMailAccount *account = Folders.Accounts().FindAccount(Message.idAccount()))
        QueueMessageTagFlags(*account, Message);
    if (MailServices::NotifyMessageWindowChanged)
        MailServices::NotifyMessageWindowChanged(Message.idItem());
}

// Attaches a submenu to the item of that name each time the message menu is filled.
void attachTagSubmenu(QMenu *Owner, const char *ItemName, QMenu *Submenu)
{
    // An item is matched by its object name alone. Renaming TagsMI or CategoryMI where the message
    // menu is filled would leave it without its submenu, and no error would show it.
    for (QAction *action : Owner->actions())
        if (action->objectName() == QLatin1String(ItemName))
            action->setMenu(Submenu);
}

} // namespace

// Qt runs the slots of one signal in the order they were connected, so this must be called after
// the fill of both message menus is connected. Otherwise attachTagSubmenu would search the menu
// before its items are there. SubjectPan must exist too, as it becomes the parent of the chips.
void TMailForm::createTagCommands()
{
    ListCommands.Tags = [this] { TagsMenu()->popup(QCursor::pos()); };
    ListCommands.Category = [this] { CategoryMenu()->popup(QCursor::pos()); };
    // Connected after the menus' own fill, so that the items are there.
    for (QMenu *menu : {MessagesPM(), MessageMenu()})
        connect(menu, &QMenu::aboutToShow, this, [this, menu] {
            attachTagSubmenu(menu, "TagsMI", TagsMenu());
            attachTagSubmenu(menu, "CategoryMI", CategoryMenu());
        });
    // The category filter joins the window's View menu, which the main window merges into its own.
    if (QMenu *view = ViewMenu()) {
        auto *filter = new QMenu(LangText(txtCategoriesMenu), view);
        filter->setObjectName(QStringLiteral("ShowCatTBXMI"));
        filter->menuAction()->setProperty("groupIndex", view->menuAction()->property("groupIndex"));
        // The filter menu keeps its last two entries: the separator and the picker.
        filter->addSeparator();
        QAction *pick = filter->addAction(LangText(txtCategoriesPick));
        pick->setObjectName(QStringLiteral("ShowCatSelMI"));
        connect(pick, &QAction::triggered, this, &TMailForm::ShowCatSelMIClick);
        connect(filter, &QMenu::aboutToShow, this, [this, filter] { ShowCatTBXMIPopup(filter); });
        view->addMenu(filter);
    }
    // The handlers reach both dialogs only through these two functions and test them for being
    // set. The reference argument carries the current choice in and the new one out; a false
    // result means that nothing is to change.
    AskCategory = [this](qint32 &idCategory, const QString &SelectedIds) {
        return ShowCategoriesDialog(this, idCategory, SelectedIds, false);
    };
    AskCategoryFilter = [this](QStringList &Ids) { return PickCategories(FDB, Ids); };

    TagsPnl = new TPreviewTagChips(SubjectPan);
    TagsPnl->hide();
    TagsPnl->OnParentResized = [this] { UpdateTagChips(); };
    TagsPnl->OnChipClick = [this](const QString &Tag) {
        if (TMessage *message = FocusedMessage(); message && MailModuleHooks().OpenTagExplorer)
            MailModuleHooks().OpenTagExplorer(MessageTagsForPicker(*message), Tag);
    };
    TagsPnl->OnRemove = [this](const QString &Tag) {
        if (TMessage *message = FocusedMessage()) {
            // A chip acts on the focused message alone, while the menu entries act on the whole
            // selection. That is why the message is changed and stored here directly and does not
            // go through storeTagChange.
            message->RemoveTag(Tag);
            message->Store(false);
            tagChipsChanged(message);
        }
    };
    TagsPnl->OnAdd = [this] {
        TMessage *message = FocusedMessage();
        const QPoint at = TagsPnl->AddButton()->mapToGlobal(QPoint(0, TagsPnl->AddButton()->height()));
        // The same tags again: nothing to store or to tell the server.
        if (!message || !ChooseMessageTagsAt(this, at, *message))
            return;
        message->Store(false);
        tagChipsChanged(message);
    };
}

void TMailForm::tagChipsChanged(TMessage *Message)
{
    // The flags are queued while the pointer is still in use. After the reload UpdateTagChips asks
    // for the focused message again, so no message pointer is carried across LoadMessages.
    queueTagFlags(*FFolderView, *Message);
    LoadMessages(false, QString::number(Message->idItem()), false, false);
    UpdateTagChips();
}

QMenu *TMailForm::TagsMenu()
{
    return ownMenu(QStringLiteral("TagsSubMenu"), [this](QMenu &Menu) {
        // A selected id whose message is not loaded gets no entry here, though it is still among
        // the joined ids handed to BuildTagsMenu.
        std::vector<TTagMenuMessage> messages;
        for (qint64 id : selectedIds())
            if (auto *message = static_cast<TMessage *>(FMessageView->Messages().FindItem(id)))
                messages.emplace_back(message);
        // Pointers into the vector are taken in a second pass, once it is complete. Taken during
        // the first loop, they would dangle as soon as emplace_back had to move the elements to a
        // larger block.
        std::vector<const TTaggedItem *> items;
        for (const TTagMenuMessage &message : messages)
            items.push_back(&message);
        // Qt flips a checkable action before it emits triggered, so the negated check state is the
        // one the user saw when clicking. A ticked tag arrives unticked and is passed on as true,
        // which makes TagMenuItemClick remove it. The item's text serves as the tag name.
        BuildTagsMenu(
            &Menu, [this](QAction *Item) { TagMenuItemClick(Item->text(), !Item->isChecked()); },
            MailTags::KnownTags(), items, joinIds(selectedIds()));
        // The fixed entries go above the tags.
        QAction *first = Menu.actions().value(0);
        // All three fixed entries need at least one loaded message. Adding and editing also need
        // their module hook, while removing all tags needs nothing more.
        const bool any = !messages.empty();
        const struct
        {
            const char *Name;
            int Text;
            void (TMailForm::*Click)();
            bool Enabled;
        } fixed[] = {
            {"TagsAddMI", txtTagsAdd, &TMailForm::TagsAddMIClick,
             any && bool(MailModuleHooks().EditTagProperties)},
            {"TagsEditMI", txtTagsEdit, &TMailForm::TagsEditMIClick,
             any && bool(MailModuleHooks().ChooseTags)},
            {"TagsRemoveAllMI", txtTagsRemoveAll, &TMailForm::TagsRemoveAllMIClick, any},
        };
        for (const auto &entry : fixed) {
            auto *action = new QAction(LangText(entry.Text), &Menu);
            action->setObjectName(QLatin1String(entry.Name));
            action->setEnabled(entry.Enabled);
            connect(action, &QAction::triggered, this, entry.Click);
            // Inserting before the same action each time keeps the order of the table. With no
            // tags in the menu, first is null and Qt appends instead, which gives the same order.
            Menu.insertAction(first, action);
        }
        Menu.insertSeparator(first);
    });
}

// Notes the tags of each loaded selected message, lets Change edit the list, then compares. If A
// already has the tag and only B gains it, only B is queued for the server. Change is called
// before this method returns and is not kept, so callers may capture their locals by reference.
void TMailForm::storeTagChange(const std::function<void(TMessageList &List, const QString &Ids)> &Change)
{
    const std::vector<qint64> ids = selectedIds();
    if (ids.empty())
        return;
    TMessageList &list = FMessageView->Messages();
    std::vector<std::pair<TMessage *, QString>> before;
    for (qint64 id : ids)
        if (auto *message = static_cast<TMessage *>(list.FindItem(id)))
            before.emplace_back(message, message->Tags());
    // The pointers noted above are used again after this call, so Change may edit tags but must
    // not remove messages from the list or reload it.
    Change(list, joinIds(ids));
    std::vector<TMessage *> changed;
    for (const auto &[message, tags] : before)
        if (message->Tags() != tags)
            changed.push_back(message);
    if (changed.empty())
        return;
    // Only the changed messages are written, in one transaction.
    list.Store(false);
    // This loop must stay ahead of LoadMessages, because it still works with pointers into the
    // loaded list. Nothing after the reload uses them.
    for (TMessage *message : changed)
        queueTagFlags(*FFolderView, *message);
    LoadMessages(false, joinIds(ids), false, false);
    UpdateTagChips();
}

// Checked is the state before the click: true takes the tag off the whole selection, false puts it
// on. In a mixed selection, messages already in the wanted state drop out in storeTagChange.
void TMailForm::TagMenuItemClick(const QString &Tag, bool Checked)
{
    storeTagChange([&](TMessageList &List, const QString &Ids) {
        if (Checked)
            List.RemoveTag(Tag, Ids);
        else
            List.AddTag(Tag, Ids);
    });
}

void TMailForm::TagsAddMIClick()
{
    QString name;
    const auto &edit = MailModuleHooks().EditTagProperties;
    if (!edit || !edit(this, name) || name.isEmpty())
        return;
    storeTagChange([&](TMessageList &List, const QString &Ids) { List.AddTag(name, Ids); });
}

// The picker starts from the focused message's tags, but its result replaces the tags of every
// selected message. If the focused one has Home and another has Work, adding Urgent leaves both
// with Home and Urgent, and Work is gone.
void TMailForm::TagsEditMIClick()
{
    TMessage *focused = FocusedMessage();
    const auto &choose = MailModuleHooks().ChooseTags;
    if (!focused || !choose)
        return;
    QString tags = MessageTagsForPicker(*focused);
    if (!choose(this, QCursor::pos(), tags))
        return;
    storeTagChange([&](TMessageList &List, const QString &Ids) { List.SetTags(tags, Ids); });
}

void TMailForm::TagsRemoveAllMIClick()
{
    storeTagChange([](TMessageList &List, const QString &Ids) { List.SetTags(QString(), Ids); });
}

// Needs a focused message, yet tags the whole selection. Unlike storeTagChange it does not reload
// the list: it replaces the rows of the changed messages one by one and refreshes the preview once
// at the end.
void TMailForm::AddTag(const QString &TagName)
{
    if (!FocusedMessage() || TagName.isEmpty())
        return;
    TMessageList &list = FMessageView->Messages();
    bool changed = false;
    for (qint64 id : selectedIds()) {
        auto *message = static_cast<TMessage *>(list.FindItem(id));
        if (!message)
            continue;
        // Comparing the flag text before and after shows whether the tag was new to this message.
        // One that already had it is skipped and causes no server traffic.
        const QString flags = message->FlagsStr();
        message->AddTag(TagName);
        if (message->FlagsStr() == flags)
            continue;
        changed = true;
        queueTagFlags(*FFolderView, *message);
        MessageModel->replace(MessageModel->rowOf(message), message);
    }
    if (!changed)
        return;
    list.Store(false);
    PreviewPane->ShowFocusedMessage(true);
    UpdateTagChips();
}

// ---- categories

QMenu *TMailForm::CategoryMenu()
{
    // The current category comes from the focused message, or is 0 without one, whereas the
    // enabled state depends on the selection. Each item carries its category id as its tag, which
    // is what the click handler reads.
    return ownMenu(QStringLiteral("CategorySubMenu"), [this](QMenu &Menu) {
        TMessage *focused = FocusedMessage();
        BuildCategoryMenu(
            &Menu, [this](QAction *Item) { CategoryMIClick(qint32(MenuItemTag(Item))); },
            CategoryMenuInfos(FDB), focused ? focused->Category().idCategory() : 0, !selectedIds().empty(),
            [this] { EditCategorTBXMIClick(); }, true);
    });
}

void TMailForm::CategoryMIClick(qint32 idCategory)
{
    const std::vector<qint64> ids = selectedIds();
    if (ids.empty())
        return;
    // The category is written to the database by id, so selected messages that are not loaded are
    // covered as well. The loaded objects are not touched here, hence the folder refresh that
    // follows.
    FDB->ExecSQLBatch(1, MailTags::SetCategorySQL(idCategory), joinIds(ids), false);
    // The && binds tighter than the ?:, so 0 is passed both when no folder is current and when
    // threads are shown.
    QueueFolderRefresh(CurrentFolder() && !ThreadsShown() ? CurrentFolderId() : 0);
}

void TMailForm::EditCategorTBXMIClick()
{
    TMessage *focused = FocusedMessage();
    qint32 idCategory = focused ? focused->Category().idCategory() : 0;
    std::vector<qint32> categories;
    for (qint64 id : selectedIds())
        if (auto *message = static_cast<TMessage *>(FMessageView->Messages().FindItem(id)))
            categories.push_back(message->Category().idCategory());
    // Even an accepted dialog changes nothing if it leaves a negative id. An id of 0 passes this
    // test and is applied like any other.
    if (!AskCategory || !AskCategory(idCategory, MailTags::SelectedCategoryIds(categories)) || idCategory < 0)
        return;
    CategoryMIClick(idCategory);
    LoadMessages(true, joinIds(selectedIds()), false, false);
}

void TMailForm::ShowCatTBXMIPopup(QMenu *Menu)
{
    BuildCategoryFilterMenu(
        Menu,
        [this](QAction *Item) { ShowCatMIClick(QString::number(MenuItemTag(Item)), !Item->isChecked()); },
        CategoryMenuInfos(FDB), FMessageView->ShowCategories());
}

void TMailForm::ShowCatMIClick(const QString &idCategory, bool WasChecked)
{
    // The filter logic gets the full set of ids as text, with 0 put first because
    // CategoryMenuInfos is not relied on to list it. Categories 3 and 7 give "0", "3", "7".
    QStringList all{QStringLiteral("0")};
    for (const TCategoryInfo &category : CategoryMenuInfos(FDB))
        all << QString::number(category.idCategory);
    FMessageView->SetShowCategories(
        MailTags::CategoryFilterAfterClick(FMessageView->ShowCategories(), idCategory, WasChecked, all));
    FMessageView->Store();
    LoadMessages(false, QString(), false, false);
}

void TMailForm::ShowCatSelMIClick()
{
    // The picker edits a copy, so cancelling leaves the view's filter as it is.
    QStringList ids = FMessageView->ShowCategories();
    if (!AskCategoryFilter || !AskCategoryFilter(ids))
        return;
    FMessageView->SetShowCategories(ids);
    FMessageView->Store();
    LoadMessages(false, QString(), false, false);
}

// ---- tag chips

void TMailForm::UpdateTagChips()
{
    // The chips exist only once createTagCommands has run, and an earlier call does nothing.
    if (!TagsPnl)
        return;
    TMessage *message = FocusedMessage();
    const QStringList tags = MessageTagChips(message);
    const QFontMetrics metrics(SubjectPan->font());
    const int subjectWidth = message ? metrics.horizontalAdvance(message->Subject()) : 0;
    // The chips get at most a third of the pane and no more than the subject leaves free. With
    // MessagePan 900 and SubjectPan 880 wide, a 700 pixel subject leaves min(300, 175) = 175, and
    // a 400 pixel one min(300, 475) = 300. A 900 pixel subject gives -25, so SetTags must accept a
    // negative room.
    const int room = std::min(MessagePan->width() / 3, SubjectPan->width() - subjectWidth - 5);
    TagsPnl->setFixedHeight(SubjectPan->height());
    // Has to come before the move and the text margin below, since both read the panel's width,
    // which depends on the chips. The margin then keeps the subject's text from running under
    // them.
    TagsPnl->SetTags(tags, room);
    TagsPnl->AddButton()->setEnabled(bool(MailModuleHooks().ChooseTags));
    TagsPnl->move(SubjectPan->width() - TagsPnl->width(), 0);
    TagsPnl->setVisible(message != nullptr);
    SubjectPan->setTextMargins(0, 0, message ? TagsPnl->width() : 0, 0);
}
