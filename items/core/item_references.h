#pragma once

// Which items refer to an item, and link captions that follow a renamed item.
//
// An item is referred to by text links inside other items' formatted texts, by links the user
// attached to other items (non-text links), and a contact by the to-dos it is assigned to. The
// reference list answers both directions; the rewrite keeps the visible captions of text links
// right after the item's caption changed.
//
// The rewrite of each kind of referring item is a hook: the kind classes install theirs (loading
// the items, rewriting through their setters, storing). Until a kind installs one, the rows of
// that kind are rewritten in place: their tag-text columns, their packed field values, or a note
// page's rich text, with LastChanged stamped on the rows that changed. The rows of one kind are
// read in one statement and written in one write transaction 1, so that a much-linked item's
// rename does not wait for the disk once per referring item.
//
// Runs on the thread of the item's connection. Database errors pass to the caller; the kinds
// rewritten before a failure stay rewritten, the failing kind's rows are rolled back.

#include "items/core/item_types.h"

#include <QList>

#include <functional>
#include <vector>

class TDB;
class TSQL;
class TLinkList;
class TQRVLItem;
struct TLinkCaptionChange;

enum TReferenceDirection {
    // The listed item holds a text link to this item, or (contacts) is a to-do assigned to it.
    rdBackText = 0,
    // This item links to the listed item.
    rdForward = 1,
    // The listed item holds a non-text link to this item.
    rdBackNonText = 2,
};

struct TItemReference
{
    qint64 ID = 0;
    TReferenceDirection Direction = rdBackText;
    bool operator==(const TItemReference &) const = default;
};
using TItemReferences = std::vector<TItemReference>;

// Fills IDs with the references of the item, back links first, then its own text links, its
// non-text links in memory and, for a contact, the to-dos it is assigned to. Ids may repeat (an
// item linked both ways). With BackTextOnly only the items holding a text link to it, without
// itself. Links to the item's pages and anchors count as links to the item.
void GetReferencesItemsID(TQRVLItem &Item, TItemReferences &IDs, bool BackTextOnly);
// One row that holds a back link to an item, as the links table keeps it (the text deciphered).
struct TBackLinkRow
{
    qint64 Item = 0;
    bool NonText = false;
    QString Link;
};
using TBackLinkRows = std::vector<TBackLinkRow>;

// The same for an item given by the kind of its list and its id; NonTextLinks may be null. With
// BackLinks the back links are taken from those rows (every row the back-link condition of
// PrepareBackLinkRead lets through, read by the caller) instead of being read again.
void GetReferencesItemsID(TDB &DB, TItemType Kind, qint64 ID, const TLinkList *NonTextLinks,
                          TItemReferences &IDs, bool BackTextOnly, const TBackLinkRows *BackLinks = nullptr);

// A read of the caller's over the rows that hold back links to the item: Select holds "%1" where
// the condition on the links table named Alias goes (its parameter :P0 is bound). The condition
// may let more rows through than GetReferencesItemsID lists (longer ids, shared cipher blocks).
TSQL *PrepareBackLinkRead(TDB &DB, TItemType Kind, qint64 ID, const QString &Select, const char *Alias);

// Rewrites the captions in the items IDs (all of one kind) for Change.
using TReferringItemsRewriter =
    std::function<void(TDB &DB, const QList<qint64> &IDs, const TLinkCaptionChange &Change)>;
// Installs the rewrite of one kind; an empty function restores the in-place row rewrite.
void SetReferringItemsRewriter(TItemType Kind, TReferringItemsRewriter Rewriter);

// After the item was stored (outside a caller's transaction): nothing unless its caption changed;
// otherwise every text link to it that still shows the old caption shows the new one. A note page
// (kind itNoteTab, its note as parent) is shown as "note title (page name)"; links to it are found
// among the references of its note.
void UpdateReferringLinkTexts(TQRVLItem &Item);
// The rewrite for the items that hold text links to the item Kind/ID, in the order events, to-dos,
// notes, note pages, contacts, contact groups, password entries.
void UpdateReferringLinkTexts(TDB &DB, TItemType Kind, qint64 ID, const TLinkCaptionChange &Change);
