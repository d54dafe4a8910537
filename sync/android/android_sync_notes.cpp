// The note trees, notes and pages kind of an Android run.

#include "sync/android/android_sync_notes.h"

#include "app/core/language.h"
#include "app/core/progress_status.h"
#include "db/db_connection.h"
#include "sync/android/android_server_ext.h"
#include "sync/android/android_sync.h"
#include "sync/android/android_sync_attachments.h"

#include <stdexcept>

namespace {

// Syncs the note trees, then the notes, then their pages, with NotesReceived leading a TAnSNoteRun
// through the answers. The trees are committed and sent first, because notes refer to them by
// mapped ids. Notes and pages share a second transaction, which stays open across the request by
// ids until the final commit. Notes go through the generic merge; pages have two passes of their
// own, the first deciding and the second copying, linked by PageWork and the page sets. Mappings
// are stored after the send, when new records have their phone ids.
enum : int {
    txtNotesMerging = 1031,
    txtNotesConflictsText = 1204,
    txtNotesConflictsCaption = 1208,
};

// Thrown by NoteTabsSync2 when a page's note has no mapping; the notes' pass before it is relied
// on to have made one.
const char *const NoteTabSyncError = "Note tab sync error.";

} // namespace

// Gives the titles above a note, without its own. For C under B under A the path grows from "B\"
// to "A\B\" and ends as "\A\B\"; a top note gives "\". A missing parent or a loop gives an empty
// string, and a note without a store gets one step, enough only for a top note.
QString PhoneNotePath(const TAnSNote &Note)
{
    QString path;
    const TAnSNote *at = &Note;
    // A loop of parents has no top: as many steps as the store holds notes end it.
    for (int steps = Note.Store ? Note.Store->NoteCount() + 1 : 1; steps > 0; --steps) {
        if (at->ParentID == 0)
            return QStringLiteral("\\") + path;
        const TAnSNote *parent = at->Parent();
        if (!parent)
            return QString();
        path = parent->Title + QStringLiteral("\\") + path;
        at = parent;
    }
    return QString();
}

// The callbacks capture this, so the run must stay where it was built; it is passed on by its
// shared pointer. The tree, note and page mappings start empty and are loaded by the pass that
// needs them.
TAnSNoteRun::TAnSNoteRun(TAndroidSync &ASync, const TAnSRules &ARules)
    : Sync(ASync), DB(&ASync.DB()), Rules(ARules), NoteRules(ARules), TreeMap(DB, stAndroid),
      NoteMap(DB, stAndroid), PageMap(DB, stAndroid), Notes(DB, false), Merge(NoteMap, Kind, NoteRules)
{
    // For notes alone: NotesSync2 throws away the merge's conflict list, so no note conflict can
    // wait for the user. Pages go by Rules, which may leave the choice to the user.
    NoteRules.ConflictReplace = true;
    Ids.LocalTree = [this](qint64 Phone, qint64 &Local) { return AnSMappedLocal(&TreeMap, Phone, Local); };
    Ids.PhoneTree = [this](qint64 Local, qint64 &Phone) { return AnSMappedPhone(&TreeMap, Local, Phone); };
    Ids.LocalNote = [this](qint64 Phone, qint64 &Local) { return AnSMappedLocal(&NoteMap, Phone, Local); };
    Ids.PhoneNote = [this](qint64 Local, qint64 &Phone) { return AnSMappedPhone(&NoteMap, Local, Phone); };

    TAnSNoteStore *store = &Sync.NoteRecords();
    TAnSItemKind<TNote, TAnSNote> &kind = Kind;
    kind.Word = QStringLiteral("Notes");
    kind.PhoneWord = QStringLiteral("AnSNotes");
    kind.Id = [](const TNote &Note) { return Note.idItem(); };
    kind.LastChanged = [](const TNote &Note) { return Note.LastChanged(); };
    kind.CanExport = [](const TNote &Note) { return Note.CanExport(); };
    // Notes have no date range, so both range checks let everything through.
    kind.InRange = [](const TNote &) { return true; };
    kind.PhoneInRange = [](const TAnSNote &) { return true; };
    // Pairs by title, tree and parent, the last two translated to local ids. A phone note "Trip"
    // in phone tree 4, mapped to local tree 2, fits a local "Trip" in tree 2 when both are top
    // notes. Below the top, the phone parent must already be mapped to the local parent, or there
    // is no match.
    kind.Same = [this](const TAnSNote &Record, const TNote &Note) {
        if (Record.Title != Note.Title())
            return false;
        qint64 tree = 0;
        if (!AnSMappedLocal(&TreeMap, Record.TreeID, tree) || tree != Note.idTree())
            return false;
        if (Record.ParentID == 0 && Note.idParent() == 0)
            return true;
        qint64 parent = 0;
        return AnSMappedLocal(&NoteMap, Record.ParentID, parent) && parent == Note.idParent();
    };
    kind.FromPhone = [this](const TAnSNote &Record, TNote &Note) {
        return NoteToLocal(Record, Note, Ids, Sync.Server().SyncVersion);
    };
    kind.ToPhone = [this](TNote &Note, TAnSNote &Record) { NoteToPhone(Note, Record, Ids); };
    kind.AddLocal = [this] { return Notes.AddNew(); };
    kind.AddPhone = [store] { return store->AddNote(); };
    kind.FindPhone = [store](qint64 Id) { return store->FindNote(Id); };
    // The flag for a whole series has no meaning for notes and is ignored.
    kind.DeleteLocal = [this](TNote &Note, bool) { deleteNote(Note); };
    AnSFillAttachmentHooks(kind, Sync);
}

// Made on first use. NotesReceived drops it after the last conversion, and a later call would
// simply make another.
TAnSPageConverter &TAnSNoteRun::converter()
{
    if (!Converter)
        Converter = std::make_unique<TAnSPageConverter>();
    return *Converter;
}

// Searches the sheets of all notes by id at each call. The passes keep ids instead of sheet
// pointers because the answer by ids renews a note's sheets; null means that the sheet is gone.
TAnSNoteSheet *TAnSNoteRun::findSheet(qint64 ID) const
{
    const TAnSNoteStore &store = Sync.NoteRecords();
    for (int n = 0; n < store.NoteCount(); ++n) {
        TAnSNote *note = store.GetNote(n);
        if (const int at = note->IndexOfSheet(ID); at >= 0)
            return note->GetSheet(at);
    }
    return nullptr;
}

// May write either side: when the page refuses the change, the sheet is overwritten with the
// page's content.
void TAnSNoteRun::sheetToPage(TAnSNoteSheet &Sheet, TNoteTab &Page)
{
    if (SheetToLocalTab(Sheet, Page, Ids, converter()))
        return;
    // The user may not write the page: the phone gets the program's version back, or the next run
    // would find the pair unchanged over the dropped change.
    Rules.log(QStringLiteral("ReadOnly %1").arg(Page.idItem()));
    pageToSheet(Page, Sheet);
}

void TAnSNoteRun::pageToSheet(TNoteTab &Page, TAnSNoteSheet &Sheet)
{
    LocalTabToSheet(Page, Sheet, Ids, Sync.NoteRecords(), converter(), Sync.Server().SyncVersion);
}

void TAnSNoteRun::deleteNote(TNote &Note)
{
    // Deleted through a list of its own: the run's list would take the loaded children along,
    // which the merge still walks. The note leaves the run's list but stays alive until the end.
    const qint64 id = Note.idItem();
    // Extracted, not deleted: the merge was given raw pointers to these notes, and Gone keeps this
    // one valid for it.
    if (const int at = Notes.IndexOfItem(&Note); at >= 0)
        Gone.push_back(Notes.Extract(at));
    TNoteList single(DB, false);
    single.Load(QString::number(id));
    // The reload finds nothing when the note has already left the database, and then there is
    // nothing to delete.
    if (single.Count() > 0)
        single.DeleteItem(single.Get(0), true, true);
}

// Only marked, since PageWorkByKey holds indexes into PageWork and erasing an entry would shift
// them.
void TAnSNoteRun::dropPageWork(TPageWork &Work)
{
    Work.Dropped = true;
}

// On true the trees are committed but TreeMap is not stored: the caller sends first, gives the
// mappings in MadeTrees their phone ids and then stores it. On false nothing of the pass remains
// in the database.
bool TAnSNoteRun::SyncNoteTrees()
{
    TAndroidServerExt &server = Sync.Server();
    TAnSNoteStore &store = Sync.NoteRecords();
    server.Log(QStringLiteral("Sync NoteTrees"));
    TNoteTreeInfoList trees(DB);
    trees.LoadAccount(1);
    server.Log(QStringLiteral("NoteTreesCount=%1").arg(trees.Count()));
    TreeMap.Load(server.ClientID, AnSMapNoteTrees);
    server.Log(QStringLiteral("SyncInfoCount=%1").arg(TreeMap.Count()));
    std::vector<TTreeInfo *> items;
    for (int i = 0; i < trees.Count(); ++i)
        if (trees.Items(i)->CanExport())
            items.push_back(trees.Items(i));
    std::vector<TAnSNoteTree *> phone;
    for (int i = 0; i < store.NoteTreeCount(); ++i)
        phone.push_back(store.GetNoteTree(i));
    server.Log(QStringLiteral("AnSNoteTreesCount=%1").arg(phone.size()));

    TAnSSmallKind<TTreeInfo, TAnSNoteTree> kind;
    kind.DeleteWord = QStringLiteral("Lists.DeleteItem ");
    kind.PhoneDeleteWord = QStringLiteral("AnSNoteTree.Delete ");
    kind.Id = [](const TTreeInfo &Tree) { return Tree.idTree(); };
    kind.LastChanged = [](const TTreeInfo &Tree) { return Tree.LastChanged(); };
    // An unmapped tree is matched by its exact title, letter case included.
    kind.Same = [](const TAnSNoteTree &Record, const TTreeInfo &Tree) { return Record.Title == Tree.Name(); };
    kind.FromPhone = [](const TAnSNoteTree &Record, TTreeInfo &Tree) { NoteTreeToLocal(Record, Tree); };
    kind.ToPhone = [](TTreeInfo &Tree, TAnSNoteTree &Record) { NoteTreeToPhone(Tree, Record); };
    kind.AddLocal = [&trees]() -> TTreeInfo * {
        TTreeInfo *tree = trees.AddNew();
        // The same account that was loaded above; under another one the next run would not load
        // the tree and would miss the local side of its mapping.
        tree->SetidAccount(1);
        return tree;
    };
    kind.DeleteLocal = [&trees](TTreeInfo &Tree) { trees.DeleteItem(Tree.idTree(), true, true); };
    kind.AddPhone = [&store] { return store.AddNoteTree(); };

    DB->StartTransaction(1);
    MadeTrees.clear();
    if (!AnSSinglePass(TreeMap, items, phone, kind, Rules, MadeTrees)) {
        DB->RollbackTransaction(1);
        return false;
    }
    server.Log(QStringLiteral("NoteTreeStore"));
    trees.Store(true);
    DB->CommitTransaction(1);
    server.Log(QStringLiteral("Sync NoteTrees OK"));
    return true;
}

// Needs transaction 1 open and the trees' mappings complete with phone ids, since notes are
// matched and converted through them.
bool TAnSNoteRun::NotesSync1(QStringList &Ask)
{
    TAndroidServerExt &server = Sync.Server();
    TAnSNoteStore &store = Sync.NoteRecords();
    Notes.LoadAccount(1);
    // Parents before their children: a new parent has its phone id when its children go up.
    Notes.SortByLevel(false);
    NoteMap.Load(server.ClientID, AnSMapNotes);
    std::vector<TNote *> items;
    for (int i = 0; i < Notes.Count(); ++i)
        items.push_back(Notes.Items(i));
    // The merge works on pointers into Notes until its second pass is through, so notes must not
    // be destroyed in between.
    Merge.SetLocal(items);
    std::vector<TAnSNote *> phone;
    for (int i = 0; i < store.NoteCount(); ++i)
        phone.push_back(store.GetNote(i));
    return Merge.Pass1(phone, Ask);
}

// Decides what becomes of each page but copies no content. The verdict is left in PageWork,
// PageInfo and PagesOut for NoteTabsSync2, and Ask collects the sheets whose full data that pass
// needs. Deletions are already carried out here.
bool TAnSNoteRun::NoteTabsSync1(QStringList &Ask)
{
    TAndroidServerExt &server = Sync.Server();
    TAnSNoteStore &store = Sync.NoteRecords();
    Rules.log(QStringLiteral("NoteTabsSync1"));
    // Every page's id first: a page left out for its size must not count as deleted here.
    Notes.LoadTabs(false);
    QSet<qint64> all;
    for (int n = 0; n < Notes.Count(); ++n)
        for (int t = 0; t < Notes.Items(n)->Tabs().Count(); ++t)
            all.insert(Notes.Items(n)->Tabs().Items(t)->idItem());
    // From here on the tabs are those of this limited load, so page pointers are collected only
    // after it.
    Notes.LoadTabs(false, AnSMaxPageBytes);
    Pages.clear();
    for (int n = 0; n < Notes.Count(); ++n)
        for (int t = 0; t < Notes.Items(n)->Tabs().Count(); ++t) {
            TNoteTab *page = Notes.Items(n)->Tabs().Items(t);
            Pages.insert(page->idItem(), page);
        }
    // If the first load saw pages 1, 2 and 3 and the limited one only 1 and 2, page 3 ends up
    // here.
    LargePages.clear();
    for (qint64 id : all)
        if (!Pages.contains(id))
            LargePages.insert(id);
    Rules.log(QStringLiteral("NotesCount=%1").arg(Notes.Count()));
    PageMap.Load(server.ClientID, AnSMapNoteSheets);
    Rules.log(QStringLiteral("SyncInfoCount=%1").arg(PageMap.Count()));

    // In the code below sdFromQRVL lets the program's pages win and sdToQRVL the phone's sheets,
    // while sd2Way weighs the changes of both sides.
    const TSyncDirection dir = Rules.Direction;
    PageWork.clear();
    PageWorkByKey.clear();
    std::vector<TAnSNoteSheet *> sheets;
    for (int n = 0; n < store.NoteCount(); ++n)
        for (int s = 0; s < store.GetNote(n)->SheetCount(); ++s)
            sheets.push_back(store.GetNote(n)->GetSheet(s));
    PageWork.reserve(sheets.size());
    for (TAnSNoteSheet *sheet : sheets) {
        // With the program's side winning, a sheet without a mapping is never copied here: it is
        // deleted if deletions are allowed, otherwise ignored.
        if (PageMap.IndexOfSyncInfo(sheet->ID, false) < 0 && dir == sdFromQRVL) {
            if (Rules.DeleteItems) {
                Rules.log(QStringLiteral("Delete1 %1").arg(sheet->ID));
                sheet->Delete();
            }
            continue;
        }
        const bool mapped = PageMap.IndexOfSyncInfo(sheet->ID, false) >= 0;
        // An unmapped sheet starts as psNew and is asked for at once; a mapped one waits until the
        // comparison below shows whether its data is needed.
        PageWork.push_back({sheet->ID, mapped ? psMapped : psNew});
        PageWorkByKey.insert(sheet->ID, int(PageWork.size()) - 1);
        if (!mapped)
            Ask << QString::number(sheet->ID);
    }
    Rules.log(QStringLiteral("ItemInfoCount=%1").arg(PageWork.size()));

    PageInfo.clear();
    PagesOut.clear();
    PagesTaken.clear();
    // Sorts each mapping by which of its two sides still exist. It runs backwards because entries
    // are deleted on the way.
    for (int m = PageMap.Count() - 1; m >= 0; --m) {
        SetStatusProgress(PageMap.Count() - m, PageMap.Count());
        TSyncInfo *info = PageMap.Get(m);
        const int w = PageWorkByKey.value(info->idRecord(), -1);
        // The pointer holds because PageWork no longer grows after the loop above.
        TPageWork *work = w < 0 ? nullptr : &PageWork[size_t(w)];
        TNoteTab *page = Pages.value(info->idLocalRecord(), nullptr);
        if (LargePages.contains(info->idLocalRecord())) {
            // Too large for this run: neither side is touched, and the mapping stays.
            if (work)
                dropPageWork(*work);
        } else if (work && page) {
            // Both sides exist, so the pair is handed to the comparison of change times below.
            PageInfo.insert(page->idItem(), info);
            work->Page = page;
        } else if (work) {
            // The page is gone here but the sheet exists. If the phone wins, the mapping is
            // dropped and the sheet is treated as new, which brings the page back.
            if (dir == sdToQRVL) {
                PageMap.Delete(m, true);
                work->State = psNew;
                Ask << QString::number(work->Key);
            } else {
                // Otherwise the deletion is passed on to the phone when allowed. If not, the
                // mapping stays and so does the sheet, and the second pass skips it.
                if (Rules.DeleteItems) {
                    Rules.log(QStringLiteral("Delete3 %1").arg(work->Key));
                    if (TAnSNoteSheet *sheet = findSheet(work->Key))
                        sheet->Delete();
                    PageMap.Delete(m, true);
                }
                dropPageWork(*work);
            }
        } else if (!page) {
            PageMap.Delete(m, true);
        } else if (dir == sdFromQRVL) {
            // The sheet is gone but the program wins: without its mapping, and not being in
            // PagesOut, the page counts as unsent and NoteTabsSync2 adds it to the phone again.
            PageMap.Delete(m, true);
        } else if (page->CanExport() && Rules.DeleteItems) {
            Rules.log(QStringLiteral("Delete2 %1").arg(info->idLocalRecord()));
            // Both lookups are brought up to date while page is still valid; it must not be used
            // after DeleteItem.
            Pages.remove(page->idItem());
            PagesOut.insert(info->idLocalRecord());
            page->Note()->Tabs().DeleteItem(page, true, true);
            PageMap.Delete(m, true);
        } else {
            // The phone's deletion is not followed. Page and mapping stay, and this entry keeps
            // the second pass from sending the page as a new one.
            PagesOut.insert(page->idItem());
        }
        if (Rules.stopped())
            return false;
    }
    Rules.log(QStringLiteral("SyncInfoCount=%1").arg(PageMap.Count()));
    StatusStep();

    for (int n = 0; n < Notes.Count(); ++n) {
        SetStatusProgress(n + 1, Notes.Count());
        TNoteTabList &tabs = Notes.Items(n)->Tabs();
        // Backwards, as a page may be deleted from the list within the loop.
        for (int t = tabs.Count() - 1; t >= 0; --t) {
            TNoteTab *page = tabs.Items(t);
            if (PagesOut.contains(page->idItem()) || !page->CanExport())
                continue;
            TSyncInfo *info = PageInfo.value(page->idItem(), nullptr);
            if (!info) {
                // With the phone winning, a page it does not know is neither sent nor paired by
                // title, and is deleted if allowed. In the other directions it is left for
                // NoteTabsSync2.
                if (dir == sdToQRVL) {
                    PagesOut.insert(page->idItem());
                    if (Rules.DeleteItems) {
                        Rules.log(QStringLiteral("Delete4 %1").arg(page->idItem()));
                        Pages.remove(page->idItem());
                        tabs.DeleteItem(page, true, true);
                    }
                }
                continue;
            }
            // The key is certain to be present: PageInfo only got mappings for which a work entry
            // was found.
            TPageWork &work = PageWork[size_t(PageWorkByKey.value(info->idRecord()))];
            const TAnSNoteSheet *sheet = findSheet(work.Key);
            const TDateTime mapTime = info->LastChanged();
            const bool phoneChanged = sheet && AnSChangedOnPhone(sheet->LastChanged, mapTime);
            const bool localChanged = AnSChangedInProgram(page->LastChanged(), mapTime);
            if (phoneChanged && localChanged && dir == sd2Way) {
                // The mapping is not marked as changed yet. That waits until one version is
                // chosen, in NoteTabsSync2 or ApplyNoteTabChoices.
                work.State = psBoth;
                Ask << QString::number(work.Key);
            } else if (phoneChanged || localChanged) {
                // In a two-way run a change here goes to the phone and a change there comes from
                // it. In a one-way run the winning side is copied whichever side changed, so with
                // sdFromQRVL a change made only on the phone is overwritten.
                if (dir == sdFromQRVL || (localChanged && dir == sd2Way)) {
                    // Sent once the answer by ids is in: it renews a note's sheets, and the copy
                    // would go with them.
                    work.State = pwToPhone;
                } else {
                    work.State = psTakePhone;
                    Ask << QString::number(work.Key);
                }
                info->SetChanged(true);
            } else {
                // Neither side changed, so both passes are done with this pair.
                PagesOut.insert(page->idItem());
                dropPageWork(work);
            }
        }
        if (Rules.stopped())
            return false;
    }
    Rules.log(QStringLiteral("NoteTabsSync1 OK"));
    return true;
}

// Must run before NoteTabsSync2, which looks up the mappings and the notes made here when it
// places pages. The conflict lists are thrown away, as NoteRules lets the merge settle conflicts
// itself.
bool TAnSNoteRun::NotesSync2()
{
    std::vector<TSyncItems> none;
    std::vector<TAnSNote *> noneRecords;
    if (!Merge.Pass2(none, noneRecords))
        return false;
    Notes.Store(true);
    return true;
}

// Carries out the verdicts of NoteTabsSync1 in two steps: first the sheets in PageWork, then the
// pages that no sheet was paired with. The order matters, because the first step fills PagesTaken,
// which keeps the second from sending those pages again.
bool TAnSNoteRun::NoteTabsSync2()
{
    TAnSNoteStore &store = Sync.NoteRecords();
    const TSyncDirection dir = Rules.Direction;
    Rules.log(QStringLiteral("NoteTabsSync2"));
    StatusStep();
    if (Rules.stopped())
        return false;
    for (size_t i = 0; i < PageWork.size(); ++i) {
        SetStatusProgress(int(i) + 1, int(PageWork.size()));
        TPageWork &work = PageWork[i];
        // An entry still marked psMapped was passed over by the comparison, for example because
        // its page may not be exported.
        if (work.Dropped || work.State == psMapped)
            continue;
        TAnSNoteSheet *sheet = findSheet(work.Key);
        if (!sheet || !sheet->Note)
            continue;
        TNoteTab *page = work.Page;
        if (work.State == psNew) {
            // Looks for an unmapped page of the same name in the paired note, so that a sheet
            // "Ideas" joins an existing page "Ideas" instead of doubling it. PagesTaken lets each
            // page be taken once: a second sheet of that name gets another page or a new one.
            TNoteTab *same = nullptr;
            qint64 local = 0;
            if (AnSMappedLocal(&NoteMap, sheet->Note->ID, local))
                for (int n = 0; n < Notes.Count() && !same; ++n) {
                    TNote *note = Notes.Items(n);
                    if (note->idItem() != local)
                        continue;
                    for (int t = 0; t < note->Tabs().Count(); ++t) {
                        TNoteTab *tab = note->Tabs().Items(t);
                        if (tab->CanExport() && !PageInfo.contains(tab->idItem()) &&
                            !PagesOut.contains(tab->idItem()) && !PagesTaken.contains(tab->idItem()) &&
                            tab->Name() == sheet->Title) {
                            same = tab;
                            break;
                        }
                    }
                }
            if (same) {
                // In a two-way run the later version wins: a page of 10:00 replaces a sheet of
                // 09:00, while equal times take the phone's version.
                if (dir == sdFromQRVL || (dir == sd2Way && same->LastChanged() > sheet->LastChanged)) {
                    Rules.log(QStringLiteral("Add11 %1 %2").arg(work.Key).arg(same->idItem()));
                    pageToSheet(*same, *sheet);
                } else {
                    Rules.log(QStringLiteral("Add12 %1 %2").arg(work.Key).arg(same->idItem()));
                    sheetToPage(*sheet, *same);
                }
                // Both ids are known already, so this mapping does not go into MadeSheets.
                PageMap.Add(sheet->ID, same->idItem(), QString(), QString());
                PagesTaken.insert(same->idItem());
            } else if (dir != sdFromQRVL) {
                if (!AnSMappedLocal(&NoteMap, sheet->Note->ID, local))
                    throw std::runtime_error(NoteTabSyncError);
                // A note this run leaves alone (deleted here, kept there) takes no pages either.
                auto *note = static_cast<TNote *>(Notes.FindItem(local));
                if (!note)
                    continue;
                TNoteTab *made = note->Tabs().AddNew();
                sheetToPage(*sheet, *made);
                Rules.log(QStringLiteral("Copy4 %1  %2").arg(work.Key).arg(made->idItem()));
                PageMap.Add(sheet->ID, made->idItem(), QString(), QString());
                // Without this the second loop would find the new page unpaired and send it back
                // as another sheet.
                PagesTaken.insert(made->idItem());
            } else if (Rules.DeleteItems) {
                Rules.log(QStringLiteral("Delete5 %1").arg(work.Key));
                sheet->Delete();
            }
        } else if (work.State == psTakePhone && page) {
            Rules.log(QStringLiteral("Copy5 %1  %2").arg(work.Key).arg(page->idItem()));
            sheetToPage(*sheet, *page);
        } else if (work.State == pwToPhone && page) {
            Rules.log(QStringLiteral("Copy3 %1  %2").arg(page->idItem()).arg(work.Key));
            pageToSheet(*page, *sheet);
        } else if (work.State == psBoth && page) {
            if (Rules.ConflictReplace) {
                // Equal times count as not later, so the phone's version is taken.
                const bool localLater = page->LastChanged() > sheet->LastChanged;
                if (Rules.LogFile)
                    Rules.LogFile(localLater
                                      ? QStringLiteral("Copy01 %1 %2").arg(page->idItem()).arg(work.Key)
                                      : QStringLiteral("Copy02 %1 %2").arg(work.Key).arg(page->idItem()));
                if (localLater)
                    pageToSheet(*page, *sheet);
                else
                    sheetToPage(*sheet, *page);
                if (TSyncInfo *info = PageInfo.value(page->idItem(), nullptr))
                    info->SetChanged(true);
            } else {
                Rules.log(QStringLiteral("Copy0 %1 %2").arg(page->idItem()).arg(work.Key));
                TSyncItems entry;
                entry.Item = static_cast<TQRVLItem *>(page);
                entry.ChangeTime = sheet->LastChanged;
                // Only the suggested choice, which the user may change. A sheet of 12:00 against a
                // page of 11:00 suggests the phone; equal times suggest keeping the local page.
                entry.Action = sheet->LastChanged > page->LastChanged() ? saTakePhone : saKeepLocal;
                entry.ShortText =
                    PhoneNotePath(*sheet->Note) + sheet->Note->Title + QStringLiteral("\\") + sheet->Title;
                // The phone's version as this program shows a page, on a note that is never stored.
                TNote *shown = Notes.AddNew();
                TNoteTab *scratch = shown->Tabs().AddNew();
                SheetToLocalTab(*sheet, *scratch, TAnSNoteIds{}, converter());
                entry.FullText = scratch->FullText();
                // The scratch page goes with its note. This has to precede Notes.Store below, and
                // the text was taken before it.
                Notes.Delete(Notes.IndexOfItem(shown));
                Conflicts.push_back(std::move(entry));
                // Runs parallel to Conflicts by index and holds the id, so that the sheet is
                // looked up again when the choice is applied.
                ConflictSheets.push_back(work.Key);
            }
        }
        if (Rules.stopped())
            return false;
    }

    StatusStep();
    for (int n = 0; n < Notes.Count(); ++n) {
        SetStatusProgress(n + 1, Notes.Count());
        TNote *note = Notes.Items(n);
        if (!note->CanExport())
            continue;
        for (int t = 0; t < note->Tabs().Count(); ++t) {
            TNoteTab *page = note->Tabs().Items(t);
            const qint64 id = page->idItem();
            // PageInfo has the pages already mapped, PagesOut those settled by the first pass and
            // PagesTaken those paired above. Pages over the size limit are not among the loaded
            // tabs and never get here.
            if (!page->CanExport() || PageInfo.contains(id) || PagesOut.contains(id) ||
                PagesTaken.contains(id))
                continue;
            if (Rules.Direction == sdToQRVL)
                continue;
            qint64 phoneId = 0;
            if (!AnSMappedPhone(&NoteMap, note->idItem(), phoneId))
                throw std::runtime_error(NoteTabSyncError);
            // A note left alone in this run (the phone dropped it) takes no pages.
            TAnSNote *phoneNote = store.FindNote(phoneId);
            if (!phoneNote)
                continue;
            Rules.log(QStringLiteral("Copy6 %1").arg(id));
            TAnSNoteSheet *sheet = phoneNote->AddSheet(page->Index(), page->Name(), page->Text());
            pageToSheet(*page, *sheet);
            // The new sheet has no id from the app yet. The pair is kept so that TakeSentIds can
            // complete the mapping after the send; until then the mapping must not be deleted.
            MadeSheets.push_back({PageMap.Get(PageMap.Add(sheet->ID, id, QString(), QString())), sheet});
            PagesTaken.insert(id);
        }
        if (Rules.stopped())
            return false;
    }
    Notes.Store(true);
    Rules.log(QStringLiteral("NoteTabsSync2 OK"));
    return true;
}

// Runs after NoteTabsSync2, while the pages in the entries are still loaded; the caller stores the
// notes afterwards. A skipped entry leaves both versions as they are and its mapping unmarked.
void TAnSNoteRun::ApplyNoteTabChoices()
{
    for (size_t i = 0; i < Conflicts.size() && i < ConflictSheets.size(); ++i) {
        const TSyncItems &entry = Conflicts[i];
        const auto *local = std::get_if<TQRVLItem *>(&entry.Item);
        if (entry.Action == saSkip || !local || !*local)
            continue;
        const int m = PageMap.IndexOfSyncInfo(ConflictSheets[i], false);
        TAnSNoteSheet *sheet = findSheet(ConflictSheets[i]);
        if (m < 0 || !sheet)
            continue;
        // The cast back is valid because NoteTabsSync2 puts nothing but pages into these entries.
        auto *page = static_cast<TNoteTab *>(*local);
        if (entry.Action == saTakePhone)
            sheetToPage(*sheet, *page);
        else
            pageToSheet(*page, *sheet);
        PageMap.Get(m)->SetChanged(true);
    }
}

// Turns a parent id that is still a local one into the phone's. If a changed note names parent 12,
// the store has no note 12 and local note 12 is mapped to phone note 840, the parent becomes 840.
// It has to run before the notes are sent.
void TAnSNoteRun::FixPhoneParents()
{
    TAnSNoteStore &store = Sync.NoteRecords();
    for (int n = 0; n < store.NoteCount(); ++n) {
        TAnSNote *note = store.GetNote(n);
        if (!note->Changed || note->ParentID == 0)
            continue;
        // Only a parent the phone does not know by that id: a phone id equal to some local id
        // stays.
        if (store.FindNote(note->ParentID))
            continue;
        qint64 phone = 0;
        if (AnSMappedPhone(&NoteMap, note->ParentID, phone))
            note->ParentID = phone;
    }
}

// To be called between the send and the storing of NoteMap and PageMap, which would otherwise keep
// mappings without the app's ids.
void TAnSNoteRun::TakeSentIds()
{
    Merge.TakeSentIds();
    AnSTakeSentIds(MadeSheets);
}

// Entered for the whole list and, if ids were asked for, again for their answer; ListStage tells
// the two apart. Without a request the first call runs straight on into the second passes.
void NotesReceived(TAndroidSync &Sync)
{
    TAndroidServerExt &server = Sync.Server();
    TAnSNoteStore &store = Sync.NoteRecords();
    TDB &db = Sync.DB();
    const auto abandon = [&db] {
        if (db.Connected() && db.InTransaction(1))
            db.RollbackTransaction(1);
    };
    if (Sync.ListStage) {
        Sync.NoteRun = std::make_shared<TAnSNoteRun>(Sync, AnSRunRules(Sync));
        TAnSNoteRun &run = *Sync.NoteRun;
        if (!run.SyncNoteTrees())
            return;
        server.Log(QStringLiteral("NotesStore"));
        store.SendNotes(true);
        if (Sync.Stopped())
            return;
        // The trees' phone ids must be in TreeMap before the notes' passes, which translate each
        // note's tree through it.
        AnSTakeSentIds(run.MadeTrees);
        run.TreeMap.Store(true, false);
        AnSBeginAttachments(Sync, itNote);
        db.StartTransaction(1);
        QStringList notes, sheets;
        if (!run.NotesSync1(notes) || !run.NoteTabsSync1(sheets)) {
            abandon();
            return;
        }
        // One request serves both lists and goes out if either holds an id. The transaction stays
        // open until its answer comes.
        if (!notes.isEmpty() || !sheets.isEmpty()) {
            Sync.ListStage = false;
            store.RequestNotes(notes.join(QLatin1Char(',')), sheets.join(QLatin1Char(',')));
            return;
        }
    }
    // There is no run when it has already been handed on below, and then nothing is left to
    // continue.
    if (!Sync.NoteRun)
        return;
    // Set back before the second passes, so that the next whole list starts afresh even if they
    // stop.
    Sync.ListStage = true;
    TAnSNoteRun &run = *Sync.NoteRun;
    if (!run.NotesSync2() || !run.NoteTabsSync2()) {
        abandon();
        return;
    }
    if (!run.Conflicts.empty()) {
        const QString caption =
            LangText(txtNotesConflictsCaption).replace(QLatin1String("%s"), Sync.Param().Name());
        // Without a confirmation the pages in conflict stay as they are, and everything else of
        // the run is still sent and committed.
        if (Sync.Thread().ShowSyncChanges(run.Conflicts, caption, LangText(txtNotesConflictsText))) {
            SetStatusText(LangText(txtNotesMerging));
            run.ApplyNoteTabChoices();
            run.Notes.Store(true);
        }
    }
    // The choices were the last step to convert pages, so the converter is not kept through the
    // sends.
    run.Converter.reset();
    if (Sync.Stopped()) {
        abandon();
        return;
    }
    AnSSendKindAttachments(Sync, run.NoteMap);
    if (Sync.Stopped()) {
        abandon();
        return;
    }
    run.FixPhoneParents();
    server.Log(QStringLiteral("NotesStore"));
    store.SendNotes(true);
    // An app that left meanwhile closed the database, and with it the transaction.
    if (Sync.Stopped()) {
        abandon();
        return;
    }
    run.TakeSentIds();
    run.NoteMap.Store(true, true);
    run.PageMap.Store(true, true);
    // Notes, pages and both mapping lists become permanent together; any stop before this point
    // rolls all of them back.
    db.CommitTransaction(1);
    // The notes wait in the run, which the driver keeps, until the files' data asked for are in.
    std::shared_ptr<TAnSNoteRun> kept = std::move(Sync.NoteRun);
    // Sync.NoteRun is empty by now, so a late answer ends at the check above. On true the kind is
    // not finished yet and KindDone is not called here.
    if (AnSRequestKindAttachments(Sync, kept->Notes, kept, itNote))
        return;
    Sync.KindDone(itNote);
}

void InstallAndroidNotePasses()
{
    TAndroidKindPass &notes = AndroidKindPasses()[itNote];
    notes.Start = [](TAndroidSync &Sync) {
        // Drops what an earlier, unfinished run may have left, so that no answer can continue it.
        Sync.NoteRun.reset();
        Sync.Server().RequestAllNotes();
    };
    notes.Received = [](TAndroidSync &Sync) { NotesReceived(Sync); };
}
