/*
 * Decides, from plain values, how a tab of linked items is laid out and what its commands do. The
 * functions keep no state and do not call one another; what ties them together is the module
 * numbering from 0 to 7. LinksModuleOfItemType maps kinds to these numbers, LinksTabModules orders
 * them, and LinksCreateKinds turns its result back into kinds.
 */
#include "modules/crossviews/core/links_frame_rules.h"

#include "items/core/item_url.h"

#include <algorithm>
#include <map>

// Several kinds may share a module, as notes and their pages share 3. The numbers must agree with
// the table in LinksCreateKinds, which maps the other way.
int LinksModuleOfItemType(TItemType Kind)
{
    static constexpr struct
    {
        TItemType Kind;
        int Module;
    } modules[] = {
        {itContact, 4}, {itContGroup, 4}, {itNote, 3},    {itTask, 1},
        {itToDo, 2},    {itNoteTab, 3},   {itMessage, 5}, {itPassEntry, 6},
    };
    for (const auto &m : modules)
        if (m.Kind == Kind)
            return m.Module;
    return -1;
}

QList<int> LinksTabModules(const std::array<int, LinksModuleCount> &Order,
                           const std::array<bool, LinksModuleCount> &Enabled)
{
    const auto position = [&](int Module) {
        const auto at = std::find(Order.begin(), Order.end(), Module);
        // A module missing from Order sorts behind all placed ones, and missing ones keep their
        // numeric order: module 5 gets 13, while real positions end at 7.
        return at == Order.end() ? LinksModuleCount + Module : int(at - Order.begin());
    };
    QList<int> modules;
    for (int m = 1; m < LinksModuleCount; ++m)
        if (Enabled[size_t(m)])
            modules << m;
    std::stable_sort(modules.begin(), modules.end(), [&](int A, int B) { return position(A) < position(B); });
    // Added after sorting, so the all-items tab leads whatever Order and Enabled say about module
    // 0.
    modules.prepend(LinksAllTab);
    return modules;
}

QList<TItemType> LinksCreateKinds(const QList<int> &TabModules)
{
    // Indexed by module number. The entries for 0, 5 and 7 only fill their places, as the check
    // below keeps them from being read.
    static constexpr TItemType kinds[LinksModuleCount] = {itAttachment, itTask,    itToDo,      itNote,
                                                          itContact,    itMessage, itPassEntry, itAttachment};
    QList<TItemType> offered;
    for (int m : TabModules)
        if (m >= 1 && m <= 6 && m != 5)
            offered << kinds[m];
    return offered;
}

QString LinksTabCaption(const QString &Name, int Count)
{
    return Count > 0 ? QStringLiteral("%1  (%2)").arg(Name).arg(Count) : Name;
}

TLinksButtons LinksButtonStates(bool RowFocused, int SelectedRows, bool ItemBound, bool ReadOnly)
{
    // Delete depends on the selection alone, while Open and Go to also need a focused row.
    TLinksButtons b;
    b.Open = RowFocused && SelectedRows >= 1 && SelectedRows <= 15;
    b.GoTo = RowFocused && SelectedRows == 1;
    b.Delete = SelectedRows >= 1;
    b.Add = ItemBound && !ReadOnly;
    return b;
}

QStringList NewReferenceLinks(const QStringList &ExistingLinks, const QString &PickedLines,
                              const QString &DatabaseName)
{
    QStringList existing;
    for (const QString &link : ExistingLinks)
        existing << ItemLinkToStored(link, DatabaseName);
    QStringList added;
    for (const QString &line : PickedLines.split(QLatin1Char('\n'))) {
        const QString link = line.trimmed();
        if (link.isEmpty() || added.contains(link))
            continue;
        // The stored form serves only for comparing; the result keeps the link as it was picked.
        const QString stored = ItemLinkToStored(link, DatabaseName);
        const bool known = std::any_of(existing.begin(), existing.end(),
                                       [&](const QString &Existing) { return Existing.contains(stored); });
        if (!known)
            added << link;
    }
    return added;
}

TMessageRemoval MessageRemovalOf(bool ToTrash, qint64 DeletedItemsFolder)
{
    if (!ToTrash)
        return TMessageRemoval::DeleteForGood;
    // A folder id of zero or less counts as having no deleted-items folder.
    return DeletedItemsFolder > 0 ? TMessageRemoval::MoveToDeletedItems : TMessageRemoval::KeepNoDeletedItems;
}

bool LinksDeleteToTrash(bool ShiftHeld, bool TrashTab)
{
    return !ShiftHeld && !TrashTab;
}

QList<qint64> MessagesStillMissing(const QSet<qint64> &Listed, const QList<qint64> &Found)
{
    QList<qint64> missing;
    // Starting from the listed ids lets one set catch both listed and repeated messages: with 4
    // listed, found 7, 4, 7, 9 gives 7, 9.
    QSet<qint64> seen = Listed;
    for (qint64 id : Found)
        if (!seen.contains(id)) {
            seen.insert(id);
            missing << id;
        }
    return missing;
}

// Indexes refer to Events, so the rows are valid only for that same vector. A head at index 0 with
// a regular occurrence at 1 and a moved one at 2 gives one row, index 0 with child 1.
std::vector<TLinkedEventRow> GroupLinkedEvents(const std::vector<TLinkedEvent> &Events)
{
    constexpr int moved = 2;
    std::vector<TLinkedEventRow> rows;
    for (int i = 0; i < int(Events.size()); ++i) {
        const TLinkedEvent &e = Events[size_t(i)];
        if (e.Parent == 0) {
            rows.push_back({i, {}});
            continue;
        }
        if (e.Parent != e.ID)
            continue;
        TLinkedEventRow row{i, {}};
        bool standsAlone = false;
        // A head with its own link skips these tests, so it carries its series even if another
        // occurrence starts earlier.
        if (!e.OwnLink) {
            standsAlone = e.Repeating == moved;
            for (const TLinkedEvent &o : Events)
                if (o.ID != e.ID && o.Parent == e.Parent && o.Repeating < moved && o.Start < e.Start)
                    standsAlone = true;
        }
        if (!standsAlone)
            for (int j = 0; j < int(Events.size()); ++j) {
                const TLinkedEvent &o = Events[size_t(j)];
                // An occurrence with its own link is left out under a head that has none.
                if (j == i || o.Parent != e.Parent || o.Repeating == moved || (!e.OwnLink && o.OwnLink))
                    continue;
                row.Children.push_back(j);
            }
        rows.push_back(std::move(row));
    }
    return rows;
}
