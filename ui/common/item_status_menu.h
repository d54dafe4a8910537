#pragma once

// The status submenu the module windows offer on their items: public, private and custom access,
// ticked as the focused item stands, for the database's users. The access dialog's entry of the
// shared builder is not offered here (access is changed in the properties box). UI thread only.

#include <functional>

class QMenu;
class TQRVLItem;

// Fills Menu for Item (null: nothing ticked); Enabled: something writable is selected. A click
// passes the entry's status (0 public, 1 private, 2 custom access) to OnClick.
void BuildItemStatusSubmenu(QMenu *Menu, const TQRVLItem *Item, bool Enabled,
                            const std::function<void(int Status)> &OnClick);

// The entries the submenu offers.
inline constexpr int ItemStatusSubmenuEntries = 3;
