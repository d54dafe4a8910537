#pragma once

// Who may read an item, as the access column of the lists and the properties dialog show it in a
// database shared by several users.

#include <QString>

class TQRVLItem;

// Empty outside a shared database and for an item without a list; the all-users text for an item
// everybody may read; otherwise the names of the active users whose bit the item's read mask
// holds, in the users' order, joined by ", " (none for a private item).
QString ItemReadersText(TQRVLItem *Item);
