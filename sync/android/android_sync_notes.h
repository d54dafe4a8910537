#pragma once

// The note trees, notes and pages kind of an Android run: the trees' single pass, the notes' two
// passes on the shared merge, the pages' two passes of their own (a sheet is no record of the
// app's lists: it belongs to its note), the request by ids between them, the change list of the
// pages and the sends.

#include "items/modules/item_containers.h"
#include "items/modules/notes.h"
#include "items/modules/note_pages.h"
#include "sync/android/android_note_copies.h"
#include "sync/android/android_sync_scheme.h"

#include <QHash>
#include <QSet>

#include <memory>
#include <vector>

class TAndroidSync;

// Pages whose stored rich text is longer stay out of a run on both sides.
inline constexpr int AnSMaxPageBytes = 10485760;

struct TAnSNoteRun
{
    TAnSNoteRun(TAndroidSync &ASync, const TAnSRules &ARules);

    // The trees' single pass in a transaction of its own; false when the run stopped.
    bool SyncNoteTrees();
    // The first passes give the phone ids whose full records are needed.
    bool NotesSync1(QStringList &Ask);
    bool NoteTabsSync1(QStringList &Ask);
    bool NotesSync2();
    bool NoteTabsSync2();
    // The user's choices of the change list.
    void ApplyNoteTabChoices();
    // A parent that got its phone id only in this run: the phone notes point at it by that id.
    void FixPhoneParents();
    // After the send: the mappings of what this run made take the ids the app gave.
    void TakeSentIds();

    // What a page pass decided about a sheet.
    enum : quint8 { pwToPhone = 10 };
    struct TPageWork
    {
        qint64 Key = 0;
        quint8 State = psMapped;
        TNoteTab *Page = nullptr;
        bool Dropped = false;
    };

    TAndroidSync &Sync;
    TDB *DB;
    TAnSRules Rules;
    // Both sides changed a note: the later change wins unasked (only pages are asked about).
    TAnSRules NoteRules;
    TSyncInfoList TreeMap;
    TSyncInfoList NoteMap;
    TSyncInfoList PageMap;
    TNoteList Notes;
    TAnSNoteIds Ids;
    TAnSItemKind<TNote, TAnSNote> Kind;
    TAnSItemMerge<TNote, TAnSNote> Merge;
    std::unique_ptr<TAnSPageConverter> Converter;
    TAnSMadeRecords<TAnSNoteTree> MadeTrees;
    TAnSMadeRecords<TAnSNoteSheet> MadeSheets;
    // Notes taken out of the list when deleted: the merge still points at them.
    std::vector<std::unique_ptr<TQRVLItem>> Gone;

    std::vector<TPageWork> PageWork;
    QHash<qint64, int> PageWorkByKey;
    // Pages by id; those that left the run, matched or made, and those too large to take part.
    QHash<qint64, TNoteTab *> Pages;
    QHash<qint64, TSyncInfo *> PageInfo;
    QSet<qint64> PagesOut;
    QSet<qint64> PagesTaken;
    QSet<qint64> LargePages;

    std::vector<TSyncItems> Conflicts;
    std::vector<qint64> ConflictSheets;

private:
    TAnSPageConverter &converter();
    TAnSNoteSheet *findSheet(qint64 ID) const;
    // The phone's sheet into the page; a page the user may not write sends its own instead.
    void sheetToPage(TAnSNoteSheet &Sheet, TNoteTab &Page);
    void pageToSheet(TNoteTab &Page, TAnSNoteSheet &Sheet);
    void deleteNote(TNote &Note);
    void dropPageWork(TPageWork &Work);
};

// The phone note's place: "\" at the top, else its parent's path, the parent's title and "\";
// empty when a parent is missing (or the parents loop).
QString PhoneNotePath(const TAnSNote &Note);

// The note sync's handler of the app's answers: the whole list first, then the records by id.
void NotesReceived(TAndroidSync &Sync);
// Registers the notes kind in AndroidKindPasses().
void InstallAndroidNotePasses();
