/*
 * Pairs and copies categories and calendar accounts between two databases by describing each list
 * to a shared definition walk. Each merge loads both lists, fills a TDefinitionMerge with
 * callbacks for finding, matching and copying, and hands it to MergeAndStoreDefinitions with a
 * step that stores the lists. The callbacks refer to the lists by reference, so the lists have to
 * outlive that call.
 */
#include "exchange/merge/merge_categories.h"

#include "exchange/merge/merge_definition_walk.h"
#include "exchange/merge/merge_stamps.h"

#include "items/core/accounts.h"
#include "items/core/categories.h"
#include "items/core/id_lists.h"

#include "db/db_connection.h"

#include <QSet>

namespace {

// Divides the ids that mean the same category in both databases from those given out by one
// database. CategoriesMatch and the match key must use the same limit.
constexpr qint32 FirstAddedCategoryID = 100;

std::vector<TCategory *> categoriesOf(const TCategoryList &List, const QSet<qint64> *Only)
{
    std::vector<TCategory *> out;
    for (int i = 0; i < List.Count(); ++i)
        if (!Only || Only->contains(List.Get(i)->idCategory()))
            out.push_back(List.Get(i));
    return out;
}

TDefinitionSide<TCategory> categorySide(TCategoryList &List, const QSet<qint64> *Only)
{
    TDefinitionSide<TCategory> side;
    side.Items = [&List, Only] { return categoriesOf(List, Only); };
    side.Find = [&List, Only](qint64 id) -> TCategory * {
        // Find hides the same categories as Items, so a recorded category outside the filter looks
        // absent to the walk.
        if (Only && !Only->contains(id))
            return nullptr;
        return List.FindCategory(qint32(id));
    };
    side.Delete = [&List](TCategory *c) { List.DeleteCategory(c->idCategory(), true); };
    side.CreatePartner = [&List](TCategory *) { return List.AddNew(); };
    return side;
}

} // namespace

bool CategoriesMatch(const TCategory &B, const TCategory &A)
{
    if (B.idCategory() < FirstAddedCategoryID)
        return A.idCategory() == B.idCategory();
    // Added category 140 "Travel" pairs with 205 "Travel", but not with a built-in category that
    // happens to bear that name.
    return A.idCategory() >= FirstAddedCategoryID && A.Name() == B.Name();
}

void CopyCategoryAcross(const TCategory &Source, TCategory &Target)
{
    if (!CanEditCategories())
        return;
    // A built-in category without a stored name means its language name in either database.
    Target.SetName(Source.StoredName());
    Target.SetColor(Source.Color());
    Target.SetIndex(Source.Index());
    Target.SetModified(true);
}

void DbMergeCategories(TDB &First, TDB &Second, TMergeRecords &Records, quint8 Mode, bool DeleteMissing,
                       const QString &IdFilter)
{
    TCategoryList firstList(&First);
    TCategoryList secondList(&Second);
    firstList.Load(TCategoryTypes{ctCategory});
    secondList.Load(TCategoryTypes{ctCategory});
    QSet<qint64> filter;
    if (!IdFilter.trimmed().isEmpty())
        for (qint64 id : ParseIDList(IdFilter))
            filter.insert(id);
    // Null means no filter, which is not the same as an empty set: that would let no category
    // through. A filter of blanks counts as none.
    const QSet<qint64> *only = IdFilter.trimmed().isEmpty() ? nullptr : &filter;

    std::vector<TChangeStamp> stamps;
    TDefinitionMerge<TCategory> m;
    m.First = categorySide(firstList, only);
    // The filter holds ids of the first database, which say nothing about added categories here,
    // so this side stays unfiltered.
    m.Second = categorySide(secondList, nullptr);
    m.Id = [](TCategory *c) { return qint64(c->idCategory()); };
    m.Changed = [](TCategory *c) { return c->LastChanged(); };
    m.Match = [](TCategory *b, TCategory *a) { return CategoriesMatch(*b, *a); };
    // The prefix keeps an added category named "7" ("name:7") apart from built-in category 7
    // ("7").
    m.MatchKey = [](TCategory *c) {
        return c->idCategory() < FirstAddedCategoryID ? QString::number(c->idCategory())
                                                      : QStringLiteral("name:") + c->Name();
    };
    m.Copy = [&stamps](TCategory *source, TCategory *target) {
        // Tested here as well as in CopyCategoryAcross, so that no stamp is queued for a category
        // that was not copied.
        if (!CanEditCategories())
            return;
        CopyCategoryAcross(*source, *target);
        stamps.push_back({target->List()->DB(), target->idCategory(), source->LastChanged()});
    };

    MergeAndStoreDefinitions(First, Second, m, Records, Mode, DeleteMissing, [&] {
        firstList.Store(true);
        secondList.Store(true);
        // Follows both Store calls: a new category has no row for the update to hit before that.
        WriteChangeStamps(QStringLiteral("update Categories set LastChanged=:P0 where idCategory=:P1"),
                          stamps);
    });
}

bool AccountsMatch(const TAccount &B, const TAccount &A, const TMergeRecords *AccountRecords)
{
    if (B.idAccount() == LocalAccountID && A.idAccount() == LocalAccountID)
        return true;
    // Account ids differ between databases, so without the profile records no other pair can be
    // recognised.
    return AccountRecords && AccountRecords->FindIDs(B.idAccount(), A.idAccount());
}

void CopyAccountAcross(const TAccount &Source, TAccount &Target)
{
    Target.SetName(Source.StoredName());
    Target.SetIndex(Source.Index());
    Target.SetCollapsed(Source.Collapsed());
}

void DbMergeAccounts(TDB &First, TDB &Second, const TMergeRecords *AccountRecords, quint8 Mode,
                     TSyncType SyncType)
{
    // These records pair the calendar accounts themselves; AccountRecords serves only to recognise
    // a first match.
    std::unique_ptr<TMergeRecords> records = LoadMergeRecords(mkAccounts, First, Second, SyncType);
    TAccountList firstList(&First, itTask);
    TAccountList secondList(&Second, itTask);
    firstList.Load();
    secondList.Load();

    auto side = [](TAccountList &list) {
        TDefinitionSide<TAccount> s;
        s.Items = [&list] {
            std::vector<TAccount *> out;
            for (int i = 0; i < list.Count(); ++i)
                out.push_back(list.Get(i));
            return out;
        };
        s.Find = [&list](qint64 id) { return list.FindAccount(qint32(id)); };
        // Accounts are neither deleted nor created here: both callbacks do nothing, MayCreate is
        // off and the walk gets false for DeleteMissing.
        s.Delete = [](TAccount *) {};
        s.CreatePartner = [](TAccount *) { return nullptr; };
        return s;
    };
    TDefinitionMerge<TAccount> m;
    m.First = side(firstList);
    m.Second = side(secondList);
    m.Id = [](TAccount *a) { return qint64(a->idAccount()); };
    m.Changed = [](TAccount *a) { return a->LastChanged(); };
    m.Match = [AccountRecords](TAccount *b, TAccount *a) { return AccountsMatch(*b, *a, AccountRecords); };
    m.Copy = [](TAccount *source, TAccount *target) { CopyAccountAcross(*source, *target); };
    m.MayCreate = false;

    MergeAndStoreDefinitions(First, Second, m, *records, Mode, false, [&] {
        firstList.Store(true);
        secondList.Store(true);
    });
}
