#pragma once

// Item link rewriting, the last step of a merge. A copied item's links still name the items of the
// file it came from; afterwards every link of a copy that names an item with a partner names that
// partner instead, in the short form that resolves inside the copy's own file. Links to items
// without a partner, to a third file, to files and to web addresses stay exactly as they were.

#include "exchange/merge/merge_records.h"

#include <map>
#include <memory>
#include <vector>

class TLinkList;

// The record lists the links are translated through, by kind (contacts 3, notes 6, note pages 7,
// events 9, to-dos 10, messages 14, password entries 21, password groups 22, anchors 29). The
// caller's lists are borrowed; kinds it has not got are loaded by DbMergeItemLinks and kept here.
struct TItemLinkRecords
{
    std::map<qint32, TMergeRecords *> Lists;
    std::vector<std::unique_ptr<TMergeRecords>> Loaded;

    const TMergeRecords *Get(qint32 Kind) const;
    void LoadMissing(TDB &First, TDB &Second, TSyncType SyncType);
};

// Rewrites the links of one list. Source: the file the links were made in; FromFirst: Source is the
// first file of the merge. Absolute links are rewritten only when they name Source exactly (the
// database part is a path, compared as the item-URL code compares it).
void RewriteItemLinks(TDB &Source, TLinkList &Links, const TItemLinkRecords &Records, bool FromFirst);

// The links of every item of CopiedIds (Source's ids) are carried to its partner in Target and
// rewritten there, in write transaction 1 of Target, committed at the end. Nothing when Source has
// no link at all: then no copy has one either.
void CarryItemLinks(TDB &Source, TDB &Target, const QStringList &CopiedIds, const TItemLinkRecords &Records,
                    bool FromFirst);

// Loads the record lists Records lacks, then carries the links of both copied-id lists by Mode.
void DbMergeItemLinks(TDB &First, TDB &Second, const QStringList &CopiedFromFirst,
                      const QStringList &CopiedFromSecond, TItemLinkRecords &Records, quint8 Mode,
                      TSyncType SyncType);
