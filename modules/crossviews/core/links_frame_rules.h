#pragma once

// What the References tab of an item decides without a display: which module a linked item and a
// tab stand for, the order of the tabs, which commands are enabled, which picked links are new,
// how a message is removed, which found mail still needs a row and how linked events group into
// series. Plain functions over plain values, so each is tested as a table.

#include "app/core/datetime.h"
#include "items/core/item_types.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

// The modules of the tab numbering: 0 all items, 1 calendar ... 6 passwords, 7 the trash.
inline constexpr int LinksAllTab = 0;
inline constexpr int LinksTrashModule = 7;
inline constexpr int LinksModuleCount = 8;

// Bits kept with each referenced id: the bound item links to it itself (by a link in its text or
// one it holds), and the other item holds a link to the bound item. Neither: the other item links
// to it from its text, or is a to-do assigned to the bound contact.
enum : int {
    lkOwnLink = 1,
    lkBackLink = 2,
};

// The module a linked item of the kind is listed under; -1 for kinds the tab never lists.
int LinksModuleOfItemType(TItemType Kind);

// The tabs in their order: the all-items tab first, then modules 1..7 in the order the user gave
// the module windows (Order: the module shown at each position), each only while enabled.
QList<int> LinksTabModules(const std::array<int, LinksModuleCount> &Order,
                           const std::array<bool, LinksModuleCount> &Enabled);

// The kinds the Create menu offers, in the order of their modules' tabs: modules 1..6 that have a
// tab; mail offers nothing (a new message is not linked from here).
QList<TItemType> LinksCreateKinds(const QList<int> &TabModules);

// A tab's caption: its name, and the count in brackets once there is something to count.
QString LinksTabCaption(const QString &Name, int Count);

struct TLinksButtons
{
    bool Open = false;
    bool GoTo = false;
    bool Delete = false;
    bool Add = false; // Add and Create
    bool operator==(const TLinksButtons &) const = default;
};
// Open wants a focused row and at most fifteen selected (each opens an editor); Go to and Print
// exactly one; Add and Create a bound item that may change.
TLinksButtons LinksButtonStates(bool RowFocused, int SelectedRows, bool ItemBound, bool ReadOnly);

// The picked links (one a line, as the link picker returns them) that none of the item's links
// contains yet, each once, in picked order. Links into DatabaseName compare in the short form the
// Links table keeps, so a full URL finds the stored short link of the same item.
QStringList NewReferenceLinks(const QStringList &ExistingLinks, const QString &PickedLines,
                              const QString &DatabaseName);

// How a message leaves the References tab's Delete: moved to its account's deleted-items folder,
// deleted for good, or left where it is because its account has no such folder (moving it to
// folder 0 would take it out of every folder).
enum class TMessageRemoval { MoveToDeletedItems, DeleteForGood, KeepNoDeletedItems };
TMessageRemoval MessageRemovalOf(bool ToTrash, qint64 DeletedItemsFolder);
// Delete puts items into the trash unless Shift is held; in the trash tab it always deletes for good.
bool LinksDeleteToTrash(bool ShiftHeld, bool TrashTab);

// The found messages that have no row yet, each once and in found order: a message linked to the
// contact and also found by address shows once.
QList<qint64> MessagesStillMissing(const QSet<qint64> &Listed, const QList<qint64> &Found);

// One loaded event as the grouping sees it.
struct TLinkedEvent
{
    qint64 ID = 0;
    qint64 Parent = 0; // 0 single event; its own id for a series head
    int Repeating = 0; // 2 a moved occurrence
    TDateTime Start = 0;
    bool OwnLink = false;
};
struct TLinkedEventRow
{
    int Index = 0;             // into the events
    std::vector<int> Children; // occurrences shown under a series head
    bool operator==(const TLinkedEventRow &) const = default;
};
// The top-level event rows in list order. A single event stands alone. A series head the bound
// item links itself carries every other event of its series except moved occurrences. Another
// head carries the other events of its series that are neither own links nor moved, unless it is
// moved itself or a not-moved event of the series starts earlier: then it stands alone.
// Occurrences are never top-level rows: whose head is missing does not show.
std::vector<TLinkedEventRow> GroupLinkedEvents(const std::vector<TLinkedEvent> &Events);
