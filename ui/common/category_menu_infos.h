#pragma once

// The categories of a list as the category menus and filters take them (id, name, colour), in the
// list's order.

#include "app/widgets/menu_sources.h"

#include <vector>

class TCategoryList;
class TDB;

std::vector<TCategoryInfo> CategoryMenuInfos(const TCategoryList &Categories);
// The database's categories, loaded for the menu.
std::vector<TCategoryInfo> CategoryMenuInfos(TDB *DB);
