/*
 * Holds the picker's decisions without a window: a list of entries is built, matched against the
 * caller's values, and the selection flags are turned back into values by position.
 */
#include "ui/common/category_picker_logic.h"

#include "app/core/language.h"
#include "items/core/categories.h"

namespace {

constexpr int txtNoCategory = 1160;
constexpr int txtUntagged = 1161;

} // namespace

TPickEntries CategoryPickEntries(const TCategoryList &Categories)
{
    TPickEntries out{{LangText(txtNoCategory), QStringLiteral("0")}};
    for (int i = 0; i < Categories.Count(); ++i) {
        const TCategory *category = Categories.Get(i);
        out.append({category->Name(), QString::number(category->idCategory()), category->Color()});
    }
    return out;
}

TPickEntries TagPickEntries(const QStringList &KnownTags)
{
    TPickEntries out{{LangText(txtUntagged), QLatin1String(UntaggedValue)}};
    for (const QString &tag : KnownTags)
        out.append({tag, tag});
    return out;
}

// An empty Chosen leaves every entry unselected.
QList<bool> PickPreselection(const TPickEntries &Entries, const QStringList &Chosen)
{
    QList<bool> out;
    for (const TPickEntry &entry : Entries)
        out.append(Chosen.contains(entry.Value));
    return out;
}

QStringList PickedValues(const TPickEntries &Entries, const QList<bool> &Selected)
{
    // Also holds for an empty Selected. With values 0, 3, 7 and flags true, false, true the result
    // is 0, 7; with three true flags it is empty.
    if (!Selected.contains(false))
        return {};
    QStringList out;
    for (int i = 0; i < Entries.size() && i < Selected.size(); ++i)
        if (Selected[i])
            out.append(Entries[i].Value);
    return out;
}
