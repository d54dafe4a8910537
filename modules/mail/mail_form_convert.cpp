// Messages made into events, to-dos and notes (the Convert to submenu), and Delete conversation.
// The new item's title links back to the message; the editors that take the item lie above the
// mail window, and a target whose editor is not there is not offered.

#include "modules/mail/mail_form.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/utils/date_texts.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"
#include "mail/model/message_view.h"
#include "modules/mail/core/mail_tag_logic.h"
#include "modules/mail/mail_module_hooks.h"
#include "modules/mail/message_filing.h"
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

using MailFiling::ConvertEntries;
using MailFiling::TConvertEntry;

// Walks the tree below Parent depth first and adds each row to the selection. Parent itself is not
// added, so the caller must have it selected already. For a message A with replies B and C, where
// C has a reply D, calling it on A adds B, C and D.
void selectDescendants(TListTreeView *View, const QModelIndex &Parent)
{
    QAbstractItemModel *model = View->model();
    for (int row = 0; row < model->rowCount(Parent); ++row) {
        const QModelIndex child = model->index(row, 0, Parent);
        // Select without Clear extends the selection, so the rows taken at earlier steps and
        // levels stay in it.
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
    // A status tip's text number is its caption's plus 10000, here 18608 for caption 8608.
    DeleteConversationAction->setStatusTip(LangText(10000 + txtDeleteConversation));
    DeleteConversationAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    // The shortcut works while the focus is in this form or one of its children, which also needs
    // the action added to the form itself.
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
                    action->setVisible(action->isVisible() &&
                                       std::any_of(ConvertEntries().begin(), ConvertEntries().end(),
                                                   MailFiling::ConvertOffered));
                }
                if (action->objectName() == QLatin1String("DeleteMI"))
                    deleteItem = action;
            }
            // The window's action keeps its shortcut whatever the menus show.
            auto *item = new QAction(DeleteConversationAction->text(), menu);
            item->setObjectName(QStringLiteral("DeleteConversationMI"));
            item->setStatusTip(DeleteConversationAction->statusTip());
            bool visible = false;
            // This call also fills visible, so it has to come before setVisible.
            item->setEnabled(DeleteConversationUpdate(&visible));
            item->setVisible(visible);
            connect(item, &QAction::triggered, this, &TMailForm::DeleteConversationExecute);
            // The item goes right after DeleteMI. If DeleteMI is last, value() gives null and
            // insertAction appends; in a menu without DeleteMI the item is not inserted.
            if (deleteItem)
                menu->insertAction(menu->actions().value(menu->actions().indexOf(deleteItem) + 1), item);
        });
}

QMenu *TMailForm::ConvertToMenu()
{
    return ownMenu(QStringLiteral("ConvertToSubMenu"), [this](QMenu &Menu) {
        const int selected = int(selectedIds().size());
        for (const TConvertEntry &entry : ConvertEntries()) {
            QAction *action = Menu.addAction(LangText(entry.Text));
            action->setObjectName(QLatin1String(entry.Name));
            action->setVisible(MailFiling::ConvertOffered(entry));
            action->setEnabled(selected > 0);
            // Copied as a plain number, so the handler holds no reference to the loop's entry.
            const int target = int(entry.Target);
            connect(action, &QAction::triggered, this, [this, target] { ConvertMessages(target); });
        }
    });
}

// Target is a TConvertTarget passed as its number. Ids that the message view no longer finds are
// skipped and not counted: with three selected and one not found, the box reports at most two. A
// single message brings no box.
void TMailForm::ConvertMessages(int Target)
{
    const auto target = MailTags::TConvertTarget(Target);
    if (!MailFiling::ConvertEditorThere(target))
        return;
    const std::vector<qint64> ids = selectedIds();
    // With more than one the items are stored at once: one editor per message would bury the user.
    const bool silent = ids.size() > 1;
    int converted = 0;
    for (qint64 id : ids)
        if (auto *message = static_cast<TMessage *>(FMessageView->Messages().FindItem(id)))
            converted += MailFiling::ConvertMessage(*FDB, *message, target, silent) ? 1 : 0;
    if (silent && ShowInfoBox)
        ShowInfoBox(LangText(txtConvertedItems) + u'\n' + LangText(txtConvertedCount) + u' ' +
                    ItemCountText(converted, MessageItemKind));
}

// Visible may be null; otherwise it tells whether threads are shown at all, apart from the result.
// With two messages selected in a threaded list the command is thus visible but disabled.
bool TMailForm::DeleteConversationUpdate(bool *Visible)
{
    const bool visible = ThreadsShown();
    if (Visible)
        *Visible = visible;
    // Child rows hang under column 0, so a current cell in another column would count none.
    const QModelIndex focused = MessagesVT->currentIndex().siblingAtColumn(0);
    return visible && selectedIds().size() == 1 && MessageModel->messageAt(focused) &&
           MessageModel->rowCount(focused) > 0;
}

// Tests the conditions again because the shortcut can fire with no menu opened. Only the current
// message and what lies below it are taken: started on a reply, its parent and siblings stay
// unselected.
void TMailForm::DeleteConversationExecute()
{
    if (!DeleteConversationUpdate())
        return;
    const QModelIndex focused = MessagesVT->currentIndex().siblingAtColumn(0);
    // Must precede DeleteMIClick, which gets no list of messages from here.
    selectDescendants(MessagesVT, focused);
    DeleteMIClick(DeleteConversationAction);
}
