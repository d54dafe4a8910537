/*
 * Turns a category list into menu entries of id, name and colour, in list order; given a database,
 * it first loads a list of its own that lives only for the call.
 */
#include "ui/common/category_menu_infos.h"

#include "items/core/categories.h"

std::vector<TCategoryInfo> CategoryMenuInfos(const TCategoryList &Categories)
{
    std::vector<TCategoryInfo> infos;
    infos.reserve(size_t(Categories.Count()));
    for (int i = 0; i < Categories.Count(); ++i) {
        const TCategory *category = Categories.Get(i);
        infos.push_back({category->idCategory(), category->Name(), TColor(category->Color())});
    }
    return infos;
}

std::vector<TCategoryInfo> CategoryMenuInfos(TDB *DB)
{
    TCategoryList categories(DB);
    categories.Load();
    return CategoryMenuInfos(categories);
}
