#pragma once

// The merge of the notes module: the note trees (through the tree-info merge, which the to-do lists
// use as well), then the notes of every tree, then the note attachments. A note whose tree has no
// partner lands in the target's default note tree, so no copy ever names a tree of the other file.

#include "exchange/merge/merge_records.h"

#include <QString>

class TNote;
class TNoteList;
class TNoteTab;
class TTreeInfo;
class TTreeInfoList;
class TUserList;

// Same name, and accounts that are both the local one or paired through the sync-profile records.
bool TreeInfosMatch(TTreeInfo &B, TTreeInfo &A, const TMergeRecords *AccountRecords);
// Nothing when Target is read-only.
void CopyTreeInfoAcross(TTreeInfo &Source, TTreeInfo &Target, const TMergeRecords *AccountRecords,
                        const TUserList &FromUsers, const TUserList &ToUsers);
// Merges two loaded container lists (note trees or to-do lists) with their records. IdFilter: empty,
// or a comma list of first-database ids, the only containers of the first database taking part.
// False when the user cancelled: nothing of the containers was written.
bool DbMergeTreeInfos(const TMergeArgs &Args, TMergeRecords &Records, const TMergeRecords *AccountRecords,
                      TTreeInfoList &FirstList, TTreeInfoList &SecondList, const QString &IdFilter);
bool DbMergeNoteTrees(const TMergeArgs &Args, TMergeRecords &TreeRecords, const TMergeRecords *AccountRecords,
                      const QString &TreeFilter);

// How a note is copied: the records it translates through and the users of both sides.
struct TNoteCopy
{
    const TMergeRecords *TreeRecords = nullptr;
    const TMergeRecords *NoteRecords = nullptr;
    const TMergeRecords *IconRecords = nullptr;
    const TUserList *SourceUsers = nullptr;
    const TUserList *TargetUsers = nullptr;
    // Source lies in the first database.
    bool FromFirst = true;
    // Source's side copied-id list; may be null.
    QStringList *CopiedIds = nullptr;
};

// Same title, trees paired and parents paired (two top-level notes count as paired).
bool NotesMatch(TNote &B, TNote &A, const TMergeRecords &TreeRecords, const TMergeRecords &NoteRecords);
void CopyNoteAcross(TNote &Source, TNote &Target, const TNoteCopy &How);

// Same caption and owner notes paired.
bool NoteTabsMatch(TNoteTab &B, TNoteTab &A, const TMergeRecords &NoteRecords);
// Nothing when Target is read-only and stored, unless the merge exports selected notes. Reads
// Source's formatted text and anchors when they were not loaded; the anchors of the two pages are
// paired by position in AnchorRecords (may be null).
void CopyNoteTabAcross(TNoteTab &Source, TNoteTab &Target, bool Filtered, bool FromFirst,
                       const TUserList &FromUsers, const TUserList &ToUsers, QStringList *CopiedIds,
                       TMergeRecords *AnchorRecords);
// The pages of two merged note lists: pages of paired notes pair by caption, new pages of the second
// file go to the front of their partner note in their own order, new pages of the first are
// appended. Pages are not counted. False when the user cancelled: no page was written.
bool DbMergeNoteTabs(const TMergeArgs &Args, TNoteList &FirstNotes, TNoteList &SecondNotes,
                     const TMergeRecords &NoteRecords, TMergeRecords &TabRecords, TMergeRecords &AnchorRecords);
// Drops the anchor records whose anchor is gone from either file; written at once.
void DropVanishedAnchorRecords(TDB &First, TDB &Second, TMergeRecords &AnchorRecords);

// The whole notes module of Args. IconRecords (kind 16) and AccountRecords (kind 23) may be null.
// False when the user cancelled.
bool DbMergeNotes(const TMergeArgs &Args, TMergeRecords &NoteRecords, const TMergeRecords *IconRecords,
                  const TMergeRecords *AccountRecords);
