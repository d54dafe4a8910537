/*
 * Turns the item and the program-wide rights into the inputs of the shared BuildStatusMenu, then
 * hides the entries this submenu leaves out.
 */
#include "ui/common/item_status_menu.h"

#include "ui/common/calendar_logic.h"

#include "app/widgets/menu_builders.h"
#include "items/core/item.h"
#include "items/core/item_services.h"

#include <QAction>
#include <QMenu>

#include <optional>

void BuildItemStatusSubmenu(QMenu *Menu, const TQRVLItem *Item, bool Enabled,
                            const std::function<void(int Status)> &OnClick)
{
    std::optional<TStatusMenuItem> shown;
    if (Item)
        shown = TStatusMenuItem{int(Item->Status()), Item->ReadOnly()};
    TStatusMenuDatabase database;
    database.MultiUser = ItemStatusValues().MultiUserMode();
    // This tells one user from several; the 2 is not a real count.
    database.UserCount = database.MultiUser ? 2 : 1;
    database.DefaultAccessCustom =
        ItemUserRights().NewItemAccess != AccessEverybody && ItemUserRights().NewItemAccess != 0;
    // The entry's position in Menu is the status, so the order of the entries must hold.
    BuildStatusMenu(
        Menu, [Menu, OnClick](QAction *Entry) { OnClick(int(Menu->actions().indexOf(Entry))); }, shown,
        Enabled, database);
    for (int i = ItemStatusSubmenuEntries; i < Menu->actions().size(); ++i)
        Menu->actions().at(i)->setVisible(false);
}
