/*
 * Fills the notebooks pane and the note tree, shows the focused note and merges reloaded notes
 * into the list. A refresh runs from LoadTreesPane through matchSearchThen to fillTreesPane and
 * RebuildNoteTree, then by way of notesFocusChanged to ShowFocusedNote. With a search text, that
 * path may pause while notes are matched, so its later steps are callbacks that test the form's
 * state again. FSelectedTreeIDs, FSelectedAccountIDs and FSelectedIDs carry the user's choice as
 * IDs across refills that replace the rows. Database changes come in through HandleNotesDBEvent,
 * and WMDataChanged merges what a load brought before it picks the cheapest redraw.
 */
#include "modules/notes/notes_form.h"

#include "app/core/datetime.h"
#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/utils/search_query.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/tree_operations.h"
#include "app/widgets/tree_view.h"
#include "db/db_connection.h"
#include "items/core/accounts.h"
#include "items/modules/item_containers.h"
#include "items/modules/note_pages.h"
#include "items/modules/notes.h"
#include "items/views/tree_views.h"
#include "modules/notes/core/note_tree_fill.h"
#include "modules/notes/core/note_tree_input.h"
#include "modules/notes/core/note_tree_rules.h"
#include "modules/notes/core/note_tree_shown.h"
#include "modules/notes/core/notebooks_rules.h"
#include "modules/notes/note_tree_rows.h"
#include "ui/common/attachments_frame.h"
#include "ui/common/search_edit.h"
#include "ui/common/tagedit/tag_edit_frame.h"
#include "ui/common/view_load_threads.h"
#include "ui/richtext/editor/rich_edit_frame.h"

#include <QDateTime>
#include <QItemSelectionModel>
#include <QLabel>
#include <QScopeGuard>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>

#include <cmath>
#include <utility>

using namespace NotebooksPane;

namespace {

// The index of this form's flag in PrivateHiddenInModule.
const int notesModule = 3;
// Text numbers for LangText. The two search messages take the search text through arg(), the
// default title is compared as it is.
const int textDefaultNoteTitle = 410;
const int textOnlyTitleMatches = 517;
const int textNoNoteFound = 8840;
// One millisecond as a part of a day: an editor copy this much older than the stored note reloads.
constexpr double oneMillisecond = 1.0 / 86400000.0;

// Local time in days, with the time of day as the fraction, so floor() gives today's midnight and
// differences compare with oneMillisecond.
TDateTime notesNow()
{
    return qrvl::QDateTimeToDateTime(QDateTime::currentDateTime());
}

// FindField picks what a search reads: 0 is title, tags and pages, -1 the title, -2 the pages, -3
// the tags. So -1 and -3 are the values that leave page texts out.
bool searchInHeadersOnly()
{
    return Settings::Notes.FindField == -1 || Settings::Notes.FindField == -3;
}

} // namespace

// ---- the search tests of the box's text

bool TNotesForm::NoteHeaderMatchesFindText(TNote &Note, const QString &UpperText) const
{
    // UpperText must already be in upper case: the note's side is raised here, the argument is
    // not. With FindField -2 neither test applies and the result is false.
    const int field = Settings::Notes.FindField;
    if ((field == 0 || field == -1) && Note.Title().toUpper().contains(UpperText))
        return true;
    return (field == 0 || field == -3) && Note.Tags().toUpper().contains(UpperText);
}

bool TNotesForm::NoteMatchesFindText(TNote &Note, const QString &UpperText) const
{
    // Title and tags are at hand, so they are tried first, and a hit there spares the look into
    // the page texts.
    if (NoteHeaderMatchesFindText(Note, UpperText))
        return true;
    const int field = Settings::Notes.FindField;
    if (field != 0 && field != -2)
        return false;
    // The pages' texts are read once on a worker and shared with the find run.
    return FindPagesContain(Note.idItem(), UpperText);
}

bool TNotesForm::searchMatchesCurrent() const
{
    // FSearchMatchesText is set when a run is requested, not when it ends, so equal text alone
    // proves little: a run still going has filled just part of FSearchMatches. The stale flag
    // covers notes merged since the matching, when the text is the same but the answers may not
    // be.
    return !FSearchMatchesStale && FSearchMatchesText == FindCB->text().trimmed() && !FSearchFill->Running();
}

// Matching reads every note's pages: it runs in slices, so typing and reloads reach the window
// meanwhile; a newer request takes the place of an older one.
void TNotesForm::matchSearchThen(std::function<void()> Then)
{
    // Then may run before this method returns (no search text, or matches already current) or at a
    // later time. Callers must put nothing after the call that counts on Then having run, and Then
    // must check for itself any state that can change meanwhile.
    const QString text = FindCB->text().trimmed();
    if (text.isEmpty() || searchMatchesCurrent()) {
        Then();
        return;
    }
    FAfterSearch.push_back(std::move(Then));
    // A run for the same text is already under way: the callback just queued is served by it, and
    // a restart would throw away the notes matched so far.
    if (FSearchFill->Running() && FSearchMatchesText == text)
        return;
    FSearchMatchesText = text;
    FSearchMatches.clear();
    // Matching pages waits for their texts, read on a worker; titles and tags match at once.
    if (Settings::Notes.FindField == 0 || Settings::Notes.FindField == -2)
        return whenFindTextsLoaded([this] { FSearchFill->Start(Notes().Count()); });
    FSearchFill->Start(Notes().Count());
}

// ---- the notebooks pane

void TNotesForm::LoadTreesPane(const QString &SelectIDs)
{
    // A second load during the first is noted, not nested, since the first may be waiting for
    // matches. However many requests arrive, one reload follows.
    if (FLoadingTrees) {
        FReloadPending = true;
        return;
    }
    // A refill would take the row being renamed away under the user's typing: it waits.
    if (TreesVT->IsEditing()) {
        // An explicit selection outlives later plain requests. If "12" is queued and a call with
        // no IDs follows, "12" stays; a call with "15" replaces it. While editing goes on, the
        // timer's call lands here again and waits another 250 ms.
        if (!SelectIDs.isEmpty() || !FTreesFillQueued)
            FTreesFillIDs = SelectIDs;
        if (!FTreesFillQueued) {
            FTreesFillQueued = true;
            QTimer::singleShot(250, this, [this] {
                FTreesFillQueued = false;
                LoadTreesPane(std::exchange(FTreesFillIDs, QString()));
            });
        }
        return;
    }
    // Read before the selection lists change and before the refill: it is the fallback that keeps
    // the focused notebook when neither list names anything.
    const qint32 focusedBefore = FocusedTreeID();
    if (!SelectIDs.isEmpty()) {
        FSelectedTreeIDs = SelectIDs.split(u',', Qt::SkipEmptyParts);
        FSelectedAccountIDs.clear();
    }
    if (FSelectedTreeIDs.isEmpty() && FSelectedAccountIDs.isEmpty() && focusedBefore != 0)
        FSelectedTreeIDs = {QString::number(focusedBefore)};
    // Set before matchSearchThen, because the callback may come much later and the pane counts as
    // loading for the whole wait.
    FLoadingTrees = true;
    FReloadPending = false;
    matchSearchThen([this] {
        auto done = qScopeGuard([this] { FLoadingTrees = false; });
        // The notebooks are read again only now: the pane's rows name them until it is refilled.
        LoadNotebooksPaneData(*FAccounts, *FTrees, PrivateHiddenInModule[notesModule]);
        fillTreesPane();
        // A focused notebook brings back the note it remembers as selected. With no single
        // notebook focused, the note tree's present selection is carried over.
        if (TTreeInfo *tree = FocusedTree())
            FSelectedIDs = {QString::number(tree->SelectedItem())};
        else
            FSelectedIDs = GetSelection(false).split(u',', Qt::SkipEmptyParts);
        // The flag is cleared by hand so that the rebuild starts with the pane no longer marked as
        // loading; RebuildNoteTree returns at once while Loading() holds. The guard remains for an
        // exit before this point.
        done.dismiss();
        FLoadingTrees = false;
        RebuildNoteTree(false, QString());
        // Queued rather than called directly, so the waiting reload starts after this callback has
        // unwound.
        if (FReloadPending) {
            FReloadPending = false;
            QMetaObject::invokeMethod(
                this, [this] { LoadTreesPane(QString()); }, Qt::QueuedConnection);
        }
    });
}

void TNotesForm::fillTreesPane()
{
    const QString searchText = FindCB->text().trimmed();
    // Clearing and selecting rows moves the focus, and treesFocusChanged would take that for the
    // user's choice, save the note and restart the timer. The flag makes it ignore those signals.
    FUpdatingTrees = true;
    auto done = qScopeGuard([this] { FUpdatingTrees = false; });
    TreesVT->CancelEditNode();
    // The model goes first: its nodes point at the items that FTreesRowItems owns, so the items
    // may be freed once no node is left.
    TreesModel->clear();
    FTreesRowItems.clear();

    TNotebooksFillInput input;
    input.HidePrivate = PrivateHiddenInModule[notesModule];
    QSet<qint64> withHits;
    if (!searchText.isEmpty()) {
        withHits = NotebooksWithSearchHits(
            Notes(), [this](TNote &Note) { return FSearchMatches.value(Note.idItem(), false); });
        // The input holds a pointer to the local set, which therefore is declared outside this
        // block and lives until FillNotebooksPane returns.
        input.NotebooksWithHits = &withHits;
    }
    for (const QString &id : FSelectedTreeIDs)
        input.Wanted.Rows << TRowKey{TRowKind::Notebook, id.toLongLong()};
    for (const QString &id : FSelectedAccountIDs)
        input.Wanted.Rows << TRowKey{TRowKind::Account, id.toLongLong()};
    input.NotebookMode = Settings::Notes.FilterType < 0;
    *FTreesFill = FillNotebooksPane(*FAccounts, *FTrees, input);

    // Runs parallel to FTreesFill->Rows: nodes[r] is the node made for row r. Focused and Selected
    // are indexes into the same rows, which is how they find their nodes below.
    std::vector<TTreeNode *> nodes(FTreesFill->Rows.size(), nullptr);
    TTreeNode *account = nullptr;
    for (size_t r = 0; r < FTreesFill->Rows.size(); ++r) {
        const TNotebooksRow &row = FTreesFill->Rows[r];
        if (row.Kind == TRowKind::AddRow) {
            nodes[r] = TreesModel->addRow(TreesModel->root(), AddRowKind);
            continue;
        }
        FTreesRowItems.push_back(std::make_unique<TNotebooksPaneRowItem>(row));
        TNotebooksPaneRowItem *item = FTreesRowItems.back().get();
        if (row.Kind == TRowKind::Account) {
            account = TreesModel->addAccount(TreesModel->root(), item);
            nodes[r] = account;
        } else {
            // Rows come flat, and a notebook belongs to the last account row before it. For
            // account, notebook, notebook, account, notebook the parents are the first, the first
            // and the second account; notebooks ahead of any account go under the root.
            nodes[r] = TreesModel->addItem(account ? account : TreesModel->root(), item);
        }
    }
    // A second pass, so that each account already has its notebooks when it is expanded or
    // collapsed.
    for (size_t r = 0; r < FTreesFill->Rows.size(); ++r)
        if (FTreesFill->Rows[r].Kind == TRowKind::Account)
            TreesVT->setExpanded(TreesModel->indexOf(nodes[r]), FTreesFill->Rows[r].Expanded);
    // The focus is set with NoUpdate, which leaves the selection alone, and the selected rows are
    // then added one by one. Focus and selection may thus differ, as the fill result allows.
    QItemSelectionModel *selection = TreesVT->selectionModel();
    selection->clearSelection();
    if (FTreesFill->Focused >= 0)
        selection->setCurrentIndex(TreesModel->indexOf(nodes[size_t(FTreesFill->Focused)]),
                                   QItemSelectionModel::NoUpdate);
    for (int r : FTreesFill->Selected)
        selection->select(TreesModel->indexOf(nodes[size_t(r)]), QItemSelectionModel::Select);
    rememberTreesChoice();
}

void TNotesForm::rememberTreesChoice()
{
    // Row indexes die with the next refill, so the choice is kept as IDs, split by kind because a
    // notebook and an account could share a number.
    const TNotebooksSelection chosen = FTreesFill->Selection();
    FSelectedTreeIDs.clear();
    FSelectedAccountIDs.clear();
    for (const TRowKey &key : chosen.Rows)
        (key.Kind == TRowKind::Notebook ? FSelectedTreeIDs : FSelectedAccountIDs) << QString::number(key.ID);
}

// The pane's focus or selection follows the user: the notes follow once the choice settles.
void TNotesForm::treesFocusChanged()
{
    // Changes made by the code while it fills or loads are no choice of the user.
    if (FUpdatingTrees || FLoadingTrees)
        return;
    const TTreeNode *current = TreesModel->nodeOf(TreesVT->currentIndex());
    // The add row stands for no notebook, so focusing it leaves the notes and the remembered
    // choice as they were.
    if (current && current->kind == AddRowKind)
        return;
    // The note being left is saved and remembered by the notebook it belongs to.
    RichEditFrame1->SaveNote();
    RememberFocusedNote();
    // Focus and selection are rebuilt from the view as row indexes. This relies on allNodes()
    // giving the nodes in the order of FTreesFill->Rows, the order fillTreesPane added them in: a
    // row put into the model elsewhere would shift every index after it.
    FTreesFill->Focused = -1;
    FTreesFill->Selected.clear();
    QSet<const TTreeNode *> selectedNodes;
    for (const QModelIndex &index : TreesVT->selectionModel()->selectedRows())
        selectedNodes.insert(TreesModel->nodeOf(index));
    int r = 0;
    for (const TTreeNode *row : TreesModel->allNodes()) {
        if (row == current)
            FTreesFill->Focused = r;
        if (selectedNodes.contains(row))
            FTreesFill->Selected << r;
        ++r;
    }
    // Picking in the pane switches the filter to notebooks, whatever filter was on before.
    Settings::Notes.FilterType = Notes::nqfNotebooks;
    rememberTreesChoice();
    ShowNotesTimer->start();
}

void TNotesForm::ShowNotesTimerTimer()
{
    // While loading, the tick is dropped without a retry; during a write transaction it is tried
    // again later.
    if (Loading() || deferWhileWriting(&TNotesForm::ShowNotesTimerTimer))
        return;
    rememberTreesChoice();
    if (TTreeInfo *tree = FocusedTree())
        FSelectedIDs = {QString::number(tree->SelectedItem())};
    else
        FSelectedIDs = GetSelection(false).split(u',', Qt::SkipEmptyParts);
    RebuildNoteTree(false, QString());
}

// ---- the note tree

void TNotesForm::RebuildNoteTree(bool ForceListed, const QString &SelectIDs)
{
    ShowNotesTimer->stop();
    if (Loading())
        return;
    // An empty SelectIDs keeps what the caller has put into FSelectedIDs, as LoadTreesPane and
    // ShowNotesTimerTimer do just before they call.
    if (!SelectIDs.isEmpty())
        FSelectedIDs = SelectIDs.split(u',', Qt::SkipEmptyParts);
    matchSearchThen([this, ForceListed] {
        // Asked again because matching may have let other events in since the first check.
        if (Loading())
            return;
        // Must come before FillNoteTree, which reads this panel's visibility to decide whether the
        // tree gets its quick-add row.
        NotesAddNewPan->setVisible(Settings::Notes.QuickAdd && !FocusedTreeReadOnly());
        {
            TLoadingGuard loading(this);
            // An empty tree has no position worth keeping, and its value would overwrite the one
            // saved from the last filled tree.
            if (NotesModel->root()->childCount() > 0)
                SavedNoteTreeOffset = NotesVT->verticalScrollBar()->value();
            NotesVT->CancelEditNode();
            FillNoteTree(ForceListed);

            SelectNodesByIDs(NotesVT, FSelectedIDs);
            // A search that leaves no note focused moves to the first row with a note, passing
            // over section rows, so a hit is shown at once.
            if (!FocusedNote() && !FindCB->text().trimmed().isEmpty())
                for (TTreeNode *node : NotesModel->allNodes())
                    if (NodeNote(node)) {
                        NotesVT->selectionModel()->setCurrentIndex(NotesModel->indexOf(node),
                                                                   QItemSelectionModel::ClearAndSelect |
                                                                       QItemSelectionModel::Rows);
                        break;
                    }
            // The old position is restored first and the current row scrolled to second: the view
            // stays put unless the focused row would be out of sight.
            NotesVT->verticalScrollBar()->setValue(SavedNoteTreeOffset);
            if (NotesVT->currentIndex().isValid())
                NotesVT->scrollTo(NotesVT->currentIndex());
        }
        FTreeCounts->Clear();
        TreesVT->viewport()->update();
        UpdateCustomizedPnl();
        // Emptied before notesFocusChanged, which would otherwise read a single ID here as a note
        // still being waited for. The call also stands outside the loading guard's block, since it
        // passes Loading() on to the rule that decides what happens.
        FSelectedIDs.clear();
        notesFocusChanged();
        // The note a rebuild focuses is shown at once: the delay is for a focus the user moves.
        if (ShowNoteTimer->isActive())
            ShowNoteTimerTimer();
        UpdateStatusCounts();
        emit treeRebuilt();
    });
}

void TNotesForm::FillNoteTree(bool ForceListed)
{
    using namespace Notes;
    const QString searchText = FindCB->text().trimmed();
    // Sorting comes before any index is taken: facts, fill.Shown, fill.ParentRow and
    // fill.SearchParent all use a note's place in the list, so the list must keep its order until
    // the rows are built.
    FView->Sort();
    TNoteList &notes = Notes();
    const int n = notes.Count();

    QHash<qint32, qint32> treeAccounts;
    for (int i = 0; i < FTrees->Count(); ++i)
        treeAccounts.insert(FTrees->Items(i)->idTree(), FTrees->Items(i)->idAccount());
    // A notebook that is not in FTrees counts as account 0.
    const auto treeAccount = [&treeAccounts](qint32 TreeID) { return treeAccounts.value(TreeID, 0); };
    std::vector<TNoteShownFacts> facts;
    facts.reserve(size_t(n));
    for (int i = 0; i < n; ++i)
        facts.push_back(NoteShownFactsOf(*notes.Items(i), treeAccount));

    TNoteShownState state;
    state.HidePrivate = PrivateHiddenInModule[notesModule];
    state.FilterType = Settings::Notes.FilterType;
    state.FocusedTreeID = FocusedTreeID();
    const TNotebooksSelection chosen = FTreesFill->Selection();
    state.SelectedTreeIDs = chosen.NotebookIDs();
    state.SelectedAccountIDs = chosen.AccountIDs();
    // Drops the time of day: 45000.75, which is 18:00, becomes 45000, the midnight that day began
    // with.
    state.Today = std::floor(notesNow());
    state.ForceListed = ForceListed;
    for (const QString &id : FSelectedIDs)
        state.SelectedIDs.insert(id.toLongLong());
    const TNoteFill fill =
        FillNotes(state, facts, searchText, Settings::Notes.FindWithParents,
                  [&](int Note) { return FSearchMatches.value(facts[size_t(Note)].ID, false); });
    // Kept as IDs, since places in the list stop being valid when notes are added, removed or
    // sorted.
    FSearchParents.clear();
    for (int i = 0; i < n; ++i)
        if (fill.SearchParent[size_t(i)])
            FSearchParents.insert(facts[size_t(i)].ID);

    // The rows: the hidden quick-add row first, then sections or the notes as the tree of notes.
    struct TRow
    {
        int Parent = -1; // index into rows
        int Kind = nrkNote;
        int Note = -1; // index into the note list
    };
    // A flat plan of the tree in which a parent stands before its children. The node loop depends
    // on that, for it looks up nodes[row.Parent] while it builds.
    std::vector<TRow> rows;
    rows.reserve(size_t(n) + 16);
    if (NotesAddNewPan->isVisibleTo(this))
        rows.push_back({-1, nrkAddNewIdle, -1});
    if (NoteFilterHasSections(state.FilterType)) {
        // Two lists in step: RecentNoteSections sees just the dates and answers with places in
        // them, and shown turns those into places in the note list. If notes 1 and 4 are shown,
        // shown is {1, 4} and place 1 means note 4.
        std::vector<int> shown;
        std::vector<TDateTime> dates;
        for (int i = 0; i < n; ++i)
            if (fill.Shown[size_t(i)]) {
                shown.push_back(i);
                dates.push_back(state.FilterType == nqfViewed ? facts[size_t(i)].LastViewed
                                                              : facts[size_t(i)].LastChanged);
            }
        for (const TNoteSectionRows &section : RecentNoteSections(dates, NoteSectionStartDays(state.Today))) {
            const int sectionRow = int(rows.size());
            rows.push_back({-1, NoteSectionRowKind(section.Section), -1});
            for (int p : section.Notes)
                rows.push_back({sectionRow, nrkNote, shown[size_t(p)]});
        }
    } else {
        // Maps a note's place to its row, -1 while it has none. With the quick-add row at 0, shown
        // note 0 gets row 1, hidden note 1 gets none, and note 2 under note 0 becomes row 2 with
        // parent row 1. A parent that has no row yet leaves its child at the top level.
        std::vector<int> rowOfNote(size_t(n), -1);
        for (int i = 0; i < n; ++i) {
            if (!fill.Shown[size_t(i)])
                continue;
            const int parent = fill.ParentRow[size_t(i)];
            rowOfNote[size_t(i)] = int(rows.size());
            rows.push_back({parent >= 0 ? rowOfNote[size_t(parent)] : -1, nrkNote, i});
        }
    }

    TNote *blank = FNewNotes->Items(0);
    std::vector<std::unique_ptr<TNoteRowItem>> rowItems;
    rowItems.reserve(rows.size());
    std::vector<TTreeNode *> nodes(rows.size(), nullptr);
    // A note's tag holds the address of its node. All are cleared before the old nodes are
    // destroyed, so that a note hidden by this fill does not keep the address of a freed one.
    for (int i = 0; i < n; ++i)
        notes.Items(i)->SetTag(0);
    NotesModel->rebuildRows([&](TTreeNode &Root) {
        // Nodes own their children, so this frees the old rows. Their items in FRowItems are still
        // alive at this point.
        Root.children.clear();
        for (size_t r = 0; r < rows.size(); ++r) {
            const TRow &row = rows[r];
            auto node = std::make_unique<TTreeNode>();
            TTreeNode *under = row.Parent >= 0 ? nodes[size_t(row.Parent)] : &Root;
            node->parent = under;
            node->kind = quint8(row.Kind);
            if (row.Note >= 0) {
                TNote *note = notes.Items(row.Note);
                rowItems.push_back(std::make_unique<TNoteRowItem>(note));
                node->item = rowItems.back().get();
                note->SetTag(reinterpret_cast<qintptr>(node.get()));
            } else if (row.Kind == nrkAddNewIdle) {
                rowItems.push_back(std::make_unique<TNoteRowItem>(blank));
                node->item = rowItems.back().get();
            }
            nodes[r] = node.get();
            under->children.push_back(std::move(node));
        }
    });
    // FRowItems now owns the items the new nodes point at. The old items leave with the local
    // vector at the end of the method, after the nodes that used them.
    FRowItems.swap(rowItems);

    const bool hasSearch = !searchText.isEmpty();
    // Done after rebuildRows has returned, when the model can give indexes for the new nodes. Rows
    // without children are passed over.
    for (size_t r = 0; r < rows.size(); ++r) {
        TTreeNode *node = nodes[r];
        if (node->childCount() == 0)
            continue;
        TNote *note = NodeNote(node);
        const bool expand = NoteParentExpandsOnFill(node->kind, Settings::Notes.CollapsedSections,
                                                    note && note->Expanded(), hasSearch);
        NotesVT->setExpanded(NotesModel->indexOf(node), expand);
    }

    // The bar's row names no note: the rows of a rebuild go with the next one.
    if (AddNewModel->root()->childCount() == 0)
        AddNewModel->addRow(AddNewModel->root(), quint8(nrkAddNewIdle));
}

// ---- the focused note

void TNotesForm::notesFocusChanged()
{
    const TTreeNode *node = NotesModel->nodeOf(NotesVT->currentIndex());
    TNote *note = NodeNote(node);
    // A single ID in FSelectedIDs is a note some caller wants selected; none or several count as
    // 0, nothing awaited. The rule compares it with the note now focused.
    const qint64 waiting = FSelectedIDs.size() == 1 ? FSelectedIDs.first().toLongLong() : 0;
    switch (Notes::NoteFocusChanged(node ? node->kind : -1, Loading(), note ? note->idItem() : 0, waiting)) {
    case Notes::nfaStartQuickAdd:
        NotesVT->selectionModel()->clearSelection();
        startQuickAdd();
        break;
    case Notes::nfaShowNote:
        // The note is shown when the timer fires, so moving quickly through the rows does not load
        // each note on the way. What is remembered below is stored at once.
        ShowNoteTimer->start();
        if (note) {
            FSelectedIDs = {QString::number(note->idItem())};
            if (TTreeInfo *tree = FocusedTree())
                tree->SetSelectedItem(note->idItem());
            if (Settings::Notes.FilterType > 0) {
                FView->SetSelectedID(note->idItem());
                FView->Store();
            }
        } else {
            FSelectedIDs.clear();
        }
        break;
    case Notes::nfaNothing:
        break;
    }
}

void TNotesForm::ShowNoteTimerTimer()
{
    if (deferWhileWriting(&TNotesForm::ShowNoteTimerTimer))
        return;
    ShowFocusedNote(true);
    // A note just added by typing its title goes on with its text.
    if (FFocusEditor != 0 && RichEditFrame1->Note() && !RichEditFrame1->Note()->ReadOnly())
        RichEditFrame1->ActiveEditor()->setFocus();
    FFocusEditor = 0;
}

void TNotesForm::ShowFocusedNote(bool Force)
{
    // A direct call makes a waiting tick needless. The lines after it undo the state left by a
    // search that found nothing, before the early return can skip them.
    ShowNoteTimer->stop();
    RichEditFrame1->NotFoundLbl->hide();
    if (RichEditFrame1->SRichViewEdit)
        RichEditFrame1->SRichViewEdit->show();
    TNote *note = FocusedNote();
    if (note && note->idItem() == LastShownNoteID && !Force)
        return;
    // The editor holds its own copy of the note being left or reloaded: what was typed there is
    // stored before the editor takes another copy, or it would be gone.
    RichEditFrame1->SaveNote();
    const QString searchText = FindCB->text().trimmed();
    // A search of titles or tags alone gives the editor no words, since the pages were not
    // searched for them.
    RichEditFrame1->SetSearchWords(searchText.isEmpty() || searchInHeadersOnly() ? QString() : searchText);
    HeaderTEF->setEnabled(note != nullptr);
    TagsPnl->setVisible(note != nullptr);
    if (note) {
        // Viewing is no edit: the stored time must not make the note change event reload anything.
        note->SetLastViewed(notesNow());
        note->Store(false);
        LastShownNoteID = note->idItem();
        if (Notes::RecordNavHistory(FNav, QString::number(note->idItem())))
            UpdateNavButtons();
        // When title and tags satisfy the query by themselves, the tabs are left unfiltered.
        // Otherwise the hit must come from the pages, and the tabs are filtered.
        if (!searchText.isEmpty())
            RichEditFrame1->FFilterTabs =
                !qrvl::MatchSearchQuery(searchText, [this, note](const QString &Term) {
                    return NoteHeaderMatchesFindText(*note, Term);
                });
        else
            RichEditFrame1->FFilterTabs = false;
        // The default title shows as an empty box instead of as text to be deleted.
        if (note->Title() == LangText(textDefaultNoteTitle))
            HeaderTEF->LoadTagText(QString());
        else
            HeaderTEF->LoadTagText(note->TitleHTML());
        HeaderTEF->setEnabled(!note->ReadOnly());
        RichEditFrame1->LoadNote(note, Force, false);
        AttachmFilesFrame1->Load(FDB, note->idItem(), note->ReadOnly(), false);
        // Having no tabs counts as a miss just when the editor was given search words; a note
        // without tabs and without a search still shows its pages. On a miss the panel with the
        // message takes their place.
        const bool pagesShown = RichEditFrame1->Note() && (RichEditFrame1->Note()->Tabs().Count() > 0 ||
                                                           RichEditFrame1->GetSearchWords().isEmpty());
        PageControl1->setVisible(pagesShown);
        NoPnl->setVisible(!pagesShown);
        if (!pagesShown)
            NoPnl->setText(LangText(textOnlyTitleMatches).arg(searchText));
    } else {
        HeaderTEF->LoadTagText(QString());
        NoPnl->hide();
        PageControl1->show();
        RichEditFrame1->LoadNote(nullptr, Force, false);
        AttachmFilesFrame1->Done();
        if (!searchText.isEmpty()) {
            RichEditFrame1->NotFoundLbl->setText(LangText(textNoNoteFound).arg(searchText));
            RichEditFrame1->NotFoundLbl->show();
            if (RichEditFrame1->SRichViewEdit)
                RichEditFrame1->SRichViewEdit->hide();
        }
    }
    BindLinksFrame();
    BuildTagButtons();
    LayoutTabButtons();
    UpdatePathBar();
    UpdateStatusCounts();
    emit noteShown();
}

void TNotesForm::BindLinksFrame()
{
    if (!LinksFrame1)
        return;
    // Filling the list reads every linked item: a hidden page is left empty until it shows.
    TNote *note = PageControl1->currentWidget() == ReferencesTS ? FocusedNote() : nullptr;
    if (!note) {
        ReleaseLinksFrame();
        return;
    }
    if (NotesServices().LoadLinksFrame)
        NotesServices().LoadLinksFrame(LinksFrame1, note);
    // Remembered so that ReleaseLinksFrame knows there is something to let go, and so that a merge
    // can tell whether a note it removes is listed there.
    FLinkedNoteID = note->idItem();
}

void TNotesForm::ReleaseLinksFrame()
{
    // Zero means nothing is bound, which makes a repeated call harmless.
    if (LinksFrame1 && FLinkedNoteID != 0 && NotesServices().DoneLinksFrame)
        NotesServices().DoneLinksFrame(LinksFrame1);
    FLinkedNoteID = 0;
}

// ---- reloads

void TNotesForm::startLoad()
{
    // The note list serves as the key of the load: WMDataChanged hands the same address to
    // TakeViewLoadResult and CancelViewLoadThread.
    StartViewLoadThread(&Notes(), this, 0, 0);
}

void TNotesForm::HandleNotesDBEvent(const QString &EventName)
{
    if (EventName == QLatin1String("NOTE")) {
        // Marked even while the form is hidden, when no load is started; the mark stays until
        // WMDataChanged has merged a result.
        NotesDirty = true;
        if (isVisible())
            startLoad();
    } else if (EventName == QLatin1String("NOTETREE")) {
        if (isVisible())
            QMetaObject::invokeMethod(
                this, [this] { WMRefreshView(); }, Qt::QueuedConnection);
    }
}

void TNotesForm::WMRefreshView()
{
    if (!FDB || !FDB->Connected() || Loading() || deferWhileWriting(&TNotesForm::WMRefreshView))
        return;
    RememberFocusedNote();
    // Notebook changes held in memory are stored before LoadTreesPane, which reads the notebooks
    // again.
    FTrees->Store(false);
    LoadTreesPane(QString());
}

// Long operations let the event loop run inside their write transaction (their progress window),
// and a store of ours there would end that transaction under them: what writes waits for its end.
bool TNotesForm::deferWhileWriting(void (TNotesForm::*Again)())
{
    // True tells the caller to return at once, as Again will be called in 100 ms. Again makes the
    // same test, so it keeps waiting for as long as the transaction lasts.
    if (!FDB || !FDB->InTransaction(1))
        return false;
    QTimer::singleShot(100, this, Again);
    return true;
}

// While at least one hold exists, WMDataChanged just notes that it was called. Holds may nest.
TNotesForm::TMergeHold::TMergeHold(TNotesForm &Form) : m_form(Form)
{
    ++m_form.FMergeHolds;
}

TNotesForm::TMergeHold::~TMergeHold()
{
    // The order of the two tests matters: with holds left, the exchange is not reached and the
    // flag survives. With two holds and three merges put off, the first release does nothing and
    // the second posts one WMDataChanged. It is queued, so no merge runs inside a destructor.
    if (--m_form.FMergeHolds > 0 || !std::exchange(m_form.FMergeHeld, false))
        return;
    QMetaObject::invokeMethod(
        &m_form, [form = &m_form] { form->WMDataChanged(); }, Qt::QueuedConnection);
}

QSet<qint64> TNotesForm::stillStoredNotes(const QSet<qint64> &Gone) const
{
    // Returns those of the reported IDs that the database still has with Status 0, at one query
    // per ID. FDB must be set; WMDataChanged checks that before it calls.
    QSet<qint64> live;
    for (qint64 id : Gone)
        if (FDB->ReadFieldAsInteger(
                QStringLiteral("select count(*) from NoteEditView where idNote=:P0 and Status=0"), id) > 0)
            live.insert(id);
    return live;
}

void TNotesForm::WMDataChanged()
{
    if (!FDB || !FDB->Connected() || Loading() || deferWhileWriting(&TNotesForm::WMDataChanged))
        return;
    if (FMergeHolds > 0) {
        FMergeHeld = true;
        return;
    }
    TNote *focused = FocusedNote();
    // The ID is kept beside the pointer because the merge may free the note.
    const qint64 focusedID = focused ? focused->idItem() : 0;
    TQRVLItemList *loadedList = nullptr;
    QStringList *deleted = nullptr;
    TNoteList &notes = Notes();
    // Runs on each way out from here on, also when there was no result to take, so dataMerged is
    // emitted then too.
    auto finish = qScopeGuard([this] {
        FTreeCounts->Clear();
        TreesVT->viewport()->update();
        NotesVT->viewport()->update();
        emit dataMerged();
    });
    if (!TakeViewLoadResult(&notes, loadedList, deleted))
        return;
    bool structureChanged = false;
    bool focusedChanged = false;
    bool reloadEditor = false;
    bool focusedDeleted = false;
    {
        // Merged changes are no user edits: the undo stack does not hear of them.
        TMergeHandlerGuard handler(notes);
        // Taken before TakeItems fills the list: on a first load there is nothing to find, and the
        // lookups are skipped.
        const bool hadItems = notes.Count() > 0;
        // The first load fills an empty list: its notes move over instead of being copied.
        if (!hadItems && loadedList && notes.TakeItems(*loadedList) > 0)
            structureChanged = true;
        const int loadedCount = loadedList ? loadedList->Count() : 0;
        for (int i = 0; i < loadedCount; ++i) {
            auto *loaded = static_cast<TNote *>(loadedList->Get(i));
            auto *existing = hadItems ? static_cast<TNote *>(notes.FindItem(loaded->idItem())) : nullptr;
            if (!existing) {
                existing = notes.AddNew();
                structureChanged = true;
            } else if (existing->idParent() != loaded->idParent() || existing->idTree() != loaded->idTree()) {
                // A new parent or notebook moves the note's row, which a repaint cannot do.
                structureChanged = true;
            }
            // Read before Assign overwrites it. A stored note 2 ms newer than the copy in memory
            // reloads the editor; one with the same time, such as the editor's own save coming
            // back, does not, and the text being edited is left alone.
            const TDateTime before = existing->LastChanged();
            existing->Assign(*loaded, true);
            if (existing->idItem() == focusedID) {
                focusedChanged = true;
                TNote *shown = RichEditFrame1->Note();
                reloadEditor = !shown || existing->LastChanged() - before > oneMillisecond;
            }
        }
        QSet<qint64> gone;
        if (deleted)
            for (const QString &id : *deleted)
                gone.insert(id.toLongLong());
        // A note reported as deleted but still stored is kept.
        gone.subtract(stillStoredNotes(gone));
        if (!gone.isEmpty()) {
            QStringList goneIDs;
            for (qint64 id : gone)
                goneIDs << QString::number(id);
            {
                // The rows go before their notes: a row must never name a freed note. A deleted
                // focused note leaves no row focused (the tree would move to a neighbour).
                TLoadingGuard loading(this);
                DeleteNodesByIDs(NotesVT, goneIDs);
                if (gone.contains(focusedID)) {
                    NotesVT->selectionModel()->clearSelection();
                    NotesVT->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
                }
            }
            // Items of removed rows stay in FRowItems until the next fill, so their note pointers
            // are emptied before DeleteWhere frees the notes.
            for (const auto &row : FRowItems)
                if (row->Item && gone.contains(row->Item->idItem()))
                    row->Item = nullptr;
            if (gone.contains(focusedID) && RichEditFrame1->Note() &&
                RichEditFrame1->Note()->idItem() == focusedID)
                RichEditFrame1->ReleaseNote();
            // The References list must not keep a note the list is about to free.
            if (gone.contains(FLinkedNoteID))
                ReleaseLinksFrame();
            // Comes last, after the rows, the editor and the References list have let go of these
            // notes.
            notes.DeleteWhere([&gone](TQRVLItem *Item) { return gone.contains(Item->idItem()); });
            if (gone.contains(focusedID))
                focusedDeleted = true;
        }
    }
    // Makes searchMatchesCurrent false, so the rebuild below matches again even though the search
    // text is the same.
    FSearchMatchesStale = true;
    if ((loadedList && loadedList->Count() > 0) || (deleted && !deleted->isEmpty()))
        findNotesChanged();
    // Matches being worked out name notes by their place in the list, which the merge changed.
    if (FSearchFill->Running())
        FSearchFill->Reload(notes.Count());
    // With private notes hidden or a search on, a change inside a note can alter which notes are
    // shown, so any merge rebuilds the tree. Otherwise a new structure needs the rebuild, and a
    // change to the focused note just shows it again.
    if (structureChanged || PrivateHiddenInModule[notesModule] || !FindCB->text().trimmed().isEmpty()) {
        RebuildNoteTree(false, GetSelection(false));
    } else if (focusedChanged) {
        ShowFocusedNote(reloadEditor);
    } else if (focusedDeleted) {
        // The remembered ID names a note that is gone. With no row focused, ShowFocusedNote
        // empties the editor and the header.
        LastShownNoteID = 0;
        ShowFocusedNote(true);
    }
    // Stands after the last use of loadedList and deleted, which came from this load.
    CancelViewLoadThread(&notes);
    NotesDirty = false;
    UpdatePathBar();
}
