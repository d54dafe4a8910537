// Messages made into events, to-dos and notes (the Convert to submenu), and Delete conversation.
// The new item's title links back to the message; the editors that take the item lie above the
// mail window, and a target whose editor is not there is not offered.

#include "modules/mail/mail_form.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/utils/date_texts.h"
#include "app/utils/html_text.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"
#include "mail/model/message_view.h"
#include "modules/mail/core/mail_tag_logic.h"
#include "modules/mail/mail_module_hooks.h"
#include "modules/mail/message_list_model.h"
#include "app/widgets/tree_view.h"

#include <QAction>
#include <QCursor>
#include <QItemSelectionModel>
#include <QMenu>

namespace {

constexpr int txtConvertedItems = 1972;
constexpr int txtConvertedCount = 1973;
constexpr int txtDeleteConversation = 8608;
constexpr int MessageItemKind = 7;

using TConvertTarget = MailTags::TConvertTarget;

// The Convert to entries: the module that must be enabled and the editor that takes the item.
struct TConvertEntry
{
    const char *Name;
    int Text;
    int Module;
    TConvertTarget Target;
};
const TConvertEntry ConvertEntries[] = {
    {"ConvertToAppointment", 2220, 1, TConvertTarget::Event},
    {"ConvertToTask", 2221, 2, TConvertTarget::ToDo},
    {"ConvertToNote", 2222, 3, TConvertTarget::Note},
};

bool convertEditorThere(TConvertTarget Target)
{
    const TMailModuleHooks &hooks = MailModuleHooks();
    switch (Target) {
    case TConvertTarget::Event:
        return bool(hooks.CreateTaskFromItem);
    case TConvertTarget::ToDo:
        return bool(hooks.CreateToDoFromItem);
    case TConvertTarget::Note:
        return bool(hooks.CreateNoteFromItem);
    }
    return false;
}

bool convertOffered(const TConvertEntry &Entry)
{
    return ModuleEnabled[size_t(Entry.Module)] && convertEditorThere(Entry.Target);
}

void selectDescendants(TListTreeView *View, const QModelIndex &Parent)
{
    QAbstractItemModel *model = View->model();
    for (int row = 0; row < model->rowCount(Parent); ++row) {
        const QModelIndex child = model->index(row, 0, Parent);
        View->selectionModel()->select(child, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        selectDescendants(View, child);
    }
}

} // namespace

void TMailForm::createConvertCommands()
{
    ListCommands.ConvertTo = [this] { ConvertToMenu()->popup(QCursor::pos()); };
    DeleteConversationAction = new QAction(LangText(txtDeleteConversation), this);
    DeleteConversationAction->setObjectName(QStringLiteral("DeleteConversation"));
    DeleteConversationAction->setStatusTip(LangText(10000 + txtDeleteConversation));
    DeleteConversationAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    DeleteConversationAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(DeleteConversationAction);
    connect(DeleteConversationAction, &QAction::triggered, this, &TMailForm::DeleteConversationExecute);
    for (QMenu *menu : {MessagesPM(), MessageMenu()})
        connect(menu, &QMenu::aboutToShow, this, [this, menu] {
            QAction *deleteItem = nullptr;
            for (QAction *action : menu->actions()) {
                if (action->objectName() == QLatin1String("ConvertToSMI")) {
                    action->setMenu(ConvertToMenu());
                    // Without any editor to take the items there is nothing to convert to.
                    action->setVisible(
                        action->isVisible() &&
                        std::any_of(std::begin(ConvertEntries), std::end(ConvertEntries), convertOffered));
                }
                if (action->objectName() == QLatin1String("DeleteMI"))
                    deleteItem = action;
            }
            // The window's action keeps its shortcut whatever the menus show.
            auto *item = new QAction(DeleteConversationAction->text(), menu);
            item->setObjectName(QStringLiteral("DeleteConversationMI"));
            item->setStatusTip(DeleteConversationAction->statusTip());
            bool visible = false;
            item->setEnabled(DeleteConversationUpdate(&visible));
            item->setVisible(visible);
            connect(item, &QAction::triggered, this, &TMailForm::DeleteConversationExecute);
            if (deleteItem)
                menu->insertAction(menu->actions().value(menu->actions().indexOf(deleteItem) + 1), item);
        });
}

QMenu *TMailForm::ConvertToMenu()
{
    return ownMenu(QStringLiteral("ConvertToSubMenu"), [this](QMenu &Menu) {
        const int selected = int(selectedIds().size());
        for (const TConvertEntry &entry : ConvertEntries) {
            QAction *action = Menu.addAction(LangText(entry.Text));
            action->setObjectName(QLatin1String(entry.Name));
            action->setVisible(convertOffered(entry));
            action->setEnabled(selected > 0);
            const int target = int(entry.Target);
            connect(action, &QAction::triggered, this, [this, target] { ConvertMessages(target); });
        }
    });
}

void TMailForm::ConvertMessages(int Target)
{
    const auto target = TConvertTarget(Target);
    const TMailModuleHooks &hooks = MailModuleHooks();
    if (!convertEditorThere(target))
        return;
    const std::vector<qint64> ids = selectedIds();
    // With more than one the items are stored at once: one editor per message would bury the user.
    const bool silent = ids.size() > 1;
    int converted = 0;
    for (qint64 id : ids) {
        auto *message = static_cast<TMessage *>(FMessageView->Messages().FindItem(id));
        if (!message)
            continue;
        const QString title = MailTags::ConversionTitle(message->Link(), message->Subject());
        const MailTags::TConversionText text =
            MailTags::ConversionText(target, message->BodyHTML(), message->BodyText());
        const QString body = text.RenderHtml ? ConvertHTMLToPlainText(text.Text) : text.Text;
        TAttachmentList *attachments = &message->Attachments();
        switch (target) {
        case TConvertTarget::Event:
            hooks.CreateTaskFromItem(*FDB, title, body, attachments, message, silent);
            break;
        case TConvertTarget::ToDo:
            hooks.CreateToDoFromItem(*FDB, title, body, attachments, message, silent);
            break;
        case TConvertTarget::Note:
            hooks.CreateNoteFromItem(*FDB, title, body, attachments, text.Plain, QString(), message, silent);
            break;
        }
        ++converted;
    }
    if (silent && ShowInfoBox)
        ShowInfoBox(LangText(txtConvertedItems) + u'\n' + LangText(txtConvertedCount) + u' ' +
                    ItemCountText(converted, MessageItemKind));
}

bool TMailForm::DeleteConversationUpdate(bool *Visible)
{
    const bool visible = ThreadsShown();
    if (Visible)
        *Visible = visible;
    const QModelIndex focused = MessagesVT->currentIndex().siblingAtColumn(0);
    return visible && selectedIds().size() == 1 && MessageModel->messageAt(focused) &&
           MessageModel->rowCount(focused) > 0;
}

void TMailForm::DeleteConversationExecute()
{
    if (!DeleteConversationUpdate())
        return;
    const QModelIndex focused = MessagesVT->currentIndex().siblingAtColumn(0);
    selectDescendants(MessagesVT, focused);
    DeleteMIClick(DeleteConversationAction);
}
