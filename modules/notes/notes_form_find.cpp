/*
 * Runs find and replace over the notes for a dialog shared between windows. FindInNotes starts a
 * run: it saves the open note, fixes the scope, waits for the page texts, builds a sorted view of
 * the notes and lets Collect gather matches in slices. findMatchesCollected then either steps to
 * one match or replaces them all, one per turn of the event loop. The state lives in FFind, and
 * its Run number lets late callbacks of an older run drop out. FFindViewLoaded tells whether the
 * loaded texts are still current, and lowering it is enough to have them read again at the next
 * search.
 */
#include "modules/notes/notes_form.h"

#include "app/core/language.h"
#include "app/core/progress_status.h"
#include "app/start/settings.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/tree_operations.h"
#include "app/widgets/tree_view.h"
#include "items/modules/item_containers.h"
#include "items/modules/note_pages.h"
#include "items/modules/notes.h"
#include "items/views/tree_views.h"
#include "modules/notes/core/note_find_rules.h"
#include "modules/notes/core/note_tree_fill.h"
#include "modules/notes/core/note_tree_rules.h"
#include "modules/notes/note_find_texts.h"
#include "modules/notes/note_tree_rows.h"
#include "ui/common/find_dialog.h"
#include "ui/common/find_dialog_logic.h"
#include "ui/common/search_edit.h"
#include "ui/common/tagedit/tag_edit_frame.h"
#include "ui/richtext/editor/rich_edit_frame.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPointer>
#include <QRadioButton>
#include <QSet>
#include <QTabWidget>
#include <QTextCursor>
#include <QTimer>

using namespace Notes;

namespace {

const int notesFindModule = 3;

// The dialog's handler for one notes window. The shared dialog outlives windows: the handler
// reaches its window only while it lives, and a window takes back only its own handler.
struct TNotesFindHandler
{
    QPointer<TNotesForm> Form;
    // Only compared, never followed, so it may outlast the window. Form becomes null with the
    // window, while this still tells whose handler it was.
    const TNotesForm *Owner = nullptr;
    void operator()(TFindDialog &Dialog) const
    {
        if (Form)
            Form->FindInNotes(Dialog);
    }
};

// target gives null when the dialog has no handler or one of another type, so both count as not
// being this window's.
bool notesFindHandlerOf(const TFindDialog &Dialog, const TNotesForm *Owner)
{
    const auto *handler = Dialog.FOnFind.target<TNotesFindHandler>();
    return handler && handler->Owner == Owner;
}

// Forward is the absence of a flag in Qt, so only the backward direction adds one.
QTextDocument::FindFlags notesFindFlags(bool Forward, bool MatchCase, bool WholeWord)
{
    QTextDocument::FindFlags flags;
    if (!Forward)
        flags |= QTextDocument::FindBackward;
    if (MatchCase)
        flags |= QTextDocument::FindCaseSensitively;
    if (WholeWord)
        flags |= QTextDocument::FindWholeWords;
    return flags;
}

} // namespace

// Everything the search of one notes window keeps between its callbacks.
struct TNotesFindState
{
    const TNotesForm *Owner = nullptr;
    std::unique_ptr<TNoteFindTextsLoader> Texts;
    // Searches that arrived before the texts did; Ready calls them in order of arrival.
    std::vector<std::function<void()>> WaitingForTexts;
    // The find view: the notes of the scope in the view's order, pointing into ViewTexts.
    std::shared_ptr<const TNoteFindTexts> ViewTexts;
    // The entries hold plain pointers to page lists. ViewTexts shares ownership of those lists and
    // must live as long as the entries, even after the loader has dropped its own copy.
    std::vector<TFindNote> View;
    // Scope, private setting and the built flag decide together whether the view can serve again.
    // The scope is either the word all or ids parted by commas.
    QString ViewScope;
    bool ViewBuilt = false;
    bool ViewPrivateHidden = false;
    // The run: its number (a newer run or a hide makes older slices do nothing), what it asks and
    // the matches.
    quint64 Run = 0;
    QPointer<TFindDialog> Dialog;
    // Find next can run with the dialog hidden. Being hidden then must not count as closing it, so
    // Stopped looks at visibility only if the dialog was visible at the start.
    bool DialogWasVisible = false;
    TFindCollect How;
    QString FindText;
    QString Replacement;
    quint8 Action = faFind;
    bool Forward = true;
    std::unique_ptr<TNoteSlicedFill> Collect;
    // Raw finds of the slices; they become Matches after sorting, when the last row is done.
    std::vector<TKeyedFindMatch> Collected;
    std::vector<TFindMatch> Matches;
    // Pairs each OpenStatusWithText with one CloseStatus, however many paths try to close it.
    bool StatusOpen = false;

    // Another window may have taken over the dialog meanwhile; its handler has to stay.
    ~TNotesFindState()
    {
        if (Dialog && notesFindHandlerOf(*Dialog, Owner))
            Dialog->FOnFind = nullptr;
    }
    // The dialog was closed since the run began.
    bool Stopped() const { return !Dialog || (DialogWasVisible && !Dialog->isVisible()); }
};

// Gives the text found in the title of the focused note, or an empty string if the note is not
// focused or the dialog now serves another window. FFoundText is filled only while a title match
// is the current one.
QString TNotesForm::PendingTitleMatch(qint64 NoteID) const
{
    const TNote *focused = FocusedNote();
    if (!focused || focused->idItem() != NoteID || !FFind->Dialog ||
        !notesFindHandlerOf(*FFind->Dialog, this))
        return {};
    return FFind->Dialog->FFoundText;
}

void TNotesForm::setupFind()
{
    // The state must exist before the connections below, whose callbacks reach it through FFind.
    FFind = std::make_shared<TNotesFindState>();
    FFind->Owner = this;
    FFind->Texts = std::make_unique<TNoteFindTextsLoader>(FDB);
    connect(FFind->Texts.get(), &TNoteFindTextsLoader::Ready, this, [this] {
        if (!FFindViewLoaded) {
            // The notes changed while their texts were read: read them again.
            FFindViewLoaded = true;
            // The waiting searches stay queued through this second read. The flag went up before
            // it, so a further change lowers it again and leads to yet another read.
            FFind->Texts->Drop();
            FFind->Texts->Load();
            return;
        }
        // The list is emptied before the calls, so a callback that queues a new search adds to a
        // fresh list and not to the one being walked.
        for (auto &then : std::exchange(FFind->WaitingForTexts, {}))
            then();
    });
    FFind->Collect = std::make_unique<TNoteSlicedFill>(
        TNoteFillSlices::SearchRows,
        [this](int Row) {
            // After a stop the remaining rows do nothing, and the run ends in
            // findMatchesCollected. The bound covers a view shorter than the count the fill was
            // started with.
            if (FFind->Stopped() || Row >= int(FFind->View.size()))
                return;
            CollectNoteMatches(FFind->View[size_t(Row)], FFind->How, FFind->Collected);
        },
        std::function<qint64()>{});
    // A restart goes over the rows again; matches kept from the first pass would count twice.
    connect(FFind->Collect.get(), &TNoteSlicedFill::Restarted, this, [this] { FFind->Collected.clear(); });
    connect(FFind->Collect.get(), &TNoteSlicedFill::Finished, this,
            [this] { findMatchesCollected(FFind->Run); });

    // A page this window stores is read again at the next search, so words just typed count at
    // once: the database's change event comes back later. Whatever stores it (leaving the page,
    // another command, a search) goes through here; the next read starts after the store commits.
    RichEditFrame1->AddPageSaveStep([this](TRichEditFrame &, TNoteTab &) {
        // Only marks the texts and the view as old. They are dropped when a search next asks for
        // them, so many saves in a row cost one read.
        FFindViewLoaded = false;
        FFind->ViewBuilt = false;
    });
    RichEditFrame1->SetActionHandler(
        QStringLiteral("Find"), [this] { RichEditFrame1FindExecute(); }, [] { return true; });
    RichEditFrame1->SetActionHandler(
        QStringLiteral("Replace"), [this] { RichEditFrame1ReplaceExecute(); },
        [this] { return RichEditFrame1->Note() != nullptr; });
    RichEditFrame1->SetActionHandler(
        QStringLiteral("FindNext"), [this] { RichEditFrame1FindNextExecute(); }, [] { return true; });
}

// ---- the shared page texts

void TNotesForm::findNotesChanged()
{
    // If a read is under way, Ready finds this flag lowered and reads again; otherwise the next
    // search does.
    FFindViewLoaded = false;
    FFind->ViewBuilt = false;
    // A search of the box that reads pages must not go on with the old texts.
    const bool pages = Settings::Notes.FindField == 0 || Settings::Notes.FindField == -2;
    // The box search starts over from its first row. The number of notes is taken when the texts
    // arrive, since it may differ from now.
    if (pages && FSearchFill->Running()) {
        FSearchFill->Cancel();
        whenFindTextsLoaded([this] { FSearchFill->Start(Notes().Count()); });
    }
}

// Then may run before this call returns, when the texts are there or no database is set, or later
// from Ready. Callers must finish their own preparation first.
void TNotesForm::whenFindTextsLoaded(std::function<void()> Then)
{
    if (!FDB) {
        Then();
        return;
    }
    if (!FFindViewLoaded) {
        FFind->Texts->Drop();
        FFind->ViewBuilt = false;
        // Raised before the read begins, so that a change during the read can lower it and be
        // noticed.
        FFindViewLoaded = true;
    }
    if (FFind->Texts->Loaded()) {
        Then();
        return;
    }
    // Queued before Load, so that Ready finds it whenever it comes.
    FFind->WaitingForTexts.push_back(std::move(Then));
    FFind->Texts->Load();
}

// The loader alone cannot tell that its texts are out of date, so the flag has to agree.
bool TNotesForm::FindTextsLoaded() const
{
    return FFindViewLoaded && FFind->Texts->Loaded();
}

// UpperText must already be in upper case, as it is compared with the stored upper-case text.
// False also means that the texts are not loaded, so ask FindTextsLoaded first if the difference
// matters.
bool TNotesForm::FindPagesContain(qint64 NoteID, const QString &UpperText) const
{
    // This shared pointer keeps the texts alive for the whole loop.
    const std::shared_ptr<const TNoteFindTexts> texts = FFind->Texts->Texts();
    if (!texts)
        return false;
    const auto it = texts->Pages.constFind(NoteID);
    if (it == texts->Pages.cend())
        return false;
    for (const TFindPageText &page : *it)
        if (page.Upper.contains(UpperText))
            return true;
    return false;
}

QList<QPair<qint64, qint64>> TNotesForm::FindMatches() const
{
    QList<QPair<qint64, qint64>> out;
    for (const TFindMatch &m : FFind->Matches)
        out.append({m.NoteID, m.PageID});
    return out;
}

void TNotesForm::findWindowHidden()
{
    // Waiting callbacks and the next replace slice carry the old number and so do nothing.
    ++FFind->Run;
    FFind->Collect->Cancel();
    closeFindStatus();
    // The entries go before the texts they point into.
    FFind->View.clear();
    FFind->ViewTexts.reset();
    FFind->ViewBuilt = false;
    // The texts go too, unless a search of the box waits for them: it must still get its answer.
    if (FFind->WaitingForTexts.empty()) {
        FFind->Texts->Cancel();
        FFindViewLoaded = false;
    }
    // The dialog is hidden only if it still serves this window, and a modal one is left alone
    // because a note editor is showing it.
    if (FFind->Dialog && notesFindHandlerOf(*FFind->Dialog, this) && FFind->Dialog->isVisible() &&
        !FFind->Dialog->isModal())
        FFind->Dialog->hide();
}

// ---- opening the dialog

void TNotesForm::installFindHandler(TFindDialog &Dialog)
{
    FFind->Dialog = &Dialog;
    Dialog.FOnFind = TNotesFindHandler{QPointer<TNotesForm>(this), this};
}

// Opens the shared dialog for this window, with Tab 0 for find and 1 for replace.
void TNotesForm::openFindDialog(int Tab)
{
    TFindDialog *dialog = NotesFindDialog();
    if (!dialog)
        return;
    // The note editors show the dialog modal and without its groups: it comes back whole.
    if (dialog->isModal())
        return;
    // Read before the tab is changed; afterwards it would tell only the new tab.
    const bool wasReplaceTab = dialog->SearchTC->currentIndex() == 1;
    installFindHandler(*dialog);
    dialog->SetGroupsShown(true, true);
    dialog->SetOwner(this);
    dialog->SearchTC->setCurrentIndex(Tab);
    const QString selected = RichEditFrame1->ActiveEditor()->textCursor().selectedText();
    // Qt marks paragraph breaks in a selection with this separator. A selection over several
    // paragraphs is no search word, so the former text stays.
    if (!selected.isEmpty() && !selected.contains(QChar::ParagraphSeparator))
        dialog->FindCB->setEditText(selected);
    // Sub-notes are worth offering only when a selected note has children outside the selection.
    const int selectedCount = int(SelectedIDsWithChildren(NotesVT, deleteRows(), 1).count(u',')) + 1;
    const int withChildren = int(SelectedIDsWithChildren(NotesVT, deleteRows(), 0).count(u',')) + 1;
    // Ids are counted by their commas: 12,15 gives 2, and 12,15,18 with the children gives 3, so
    // the box is enabled. Without a selection both counts are 1 and it stays disabled.
    const bool unselectedChildren = withChildren > selectedCount;
    dialog->SubNotesCB->setEnabled(unselectedChildren);
    // FindInNotes reads the tick even from a disabled box, so it has to be cleared too.
    if (!unselectedChildren)
        dialog->SubNotesCB->setChecked(false);
    dialog->show();
    // Coming to the replace tab narrows the scope to the page in the editor; if that tab was
    // already in front, the chosen scope stays.
    if (Tab == 1 && !wasReplaceTab)
        dialog->SelLeafRB->setChecked(true);
    dialog->raise();
    dialog->activateWindow();
}

void TNotesForm::FindSBClick()
{
    if (!isVisible())
        return;
    openFindDialog(0);
}

void TNotesForm::RichEditFrame1FindExecute()
{
    FindSBClick();
}

void TNotesForm::RichEditFrame1ReplaceExecute()
{
    if (!isVisible())
        return;
    openFindDialog(1);
}

// Repeats the last search without showing the dialog. Without a dialog or a search text there is
// nothing to repeat, so it opens the dialog instead.
void TNotesForm::RichEditFrame1FindNextExecute()
{
    TFindDialog *dialog = FFind->Dialog;
    if (!dialog || dialog->FindCB->currentText().isEmpty()) {
        FindSBClick();
        return;
    }
    installFindHandler(*dialog);
    // The dialog may still hold a replace action from its last use; find next must only search.
    dialog->FAction = faFind;
    FindInNotes(*dialog);
}

// ---- the run

int TNotesForm::findAsk(const QString &Text, unsigned Flags)
{
    const QString caption = LangText(FindInformationTitleText);
    // When a hook is set, its answer stands in for the message box and the button code returned is
    // the hook's.
    if (FindMessageHook)
        return FindMessageHook(Text, caption, Flags);
    // The question belongs to the dialog while that is visible, so that it does not open behind
    // it.
    QWidget *over =
        FFind->Dialog && FFind->Dialog->isVisible() ? static_cast<QWidget *>(FFind->Dialog) : this;
    return ShowWindowMessageBox(over, Text, caption, Flags);
}

void TNotesForm::closeFindStatus()
{
    if (FFind->StatusOpen) {
        FFind->StatusOpen = false;
        CloseStatus();
    }
}

// Lists the notes of the scope in the order the tree sorts them, so that matches are stepped
// through in that order. Does nothing if the view was already built for the same scope and private
// setting.
void TNotesForm::buildFindView(const QString &Scope)
{
    const bool privateHidden = PrivateHiddenInModule[notesFindModule];
    if (FFind->ViewBuilt && FFind->ViewScope == Scope && FFind->ViewPrivateHidden == privateHidden)
        return;
    FFind->ViewTexts = FFind->Texts->Texts();
    FFind->View.clear();
    QSet<qint64> ids;
    const bool all = Scope == QLatin1String("all");
    // The text 12,15 becomes the set of 12 and 15. An empty scope gives an empty set and so an
    // empty view, which ends as nothing found.
    if (!all)
        for (const QString &id : Scope.split(u',', Qt::SkipEmptyParts))
            ids.insert(id.toLongLong());
    std::vector<void *> items;
    for (int i = 0; i < Notes().Count(); ++i) {
        TNote *note = Notes().Items(i);
        // Hidden private notes are left out even if the scope names them.
        if ((!all && !ids.contains(note->idItem())) || (privateHidden && note->Status() == isPrivate))
            continue;
        items.push_back(note);
    }
    FView->SortItems(items);
    FFind->View.reserve(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        auto *note = static_cast<TNote *>(items[i]);
        TFindNote entry;
        entry.ID = note->idItem();
        entry.TreePos = FTrees->IndexOfItem(note->idTree());
        // The position after sorting, not the one in the notes list.
        entry.NotePos = int(i);
        entry.Title = note->Title();
        entry.ReadOnly = note->ReadOnly();
        // A note without loaded pages still enters the view with its title.
        if (FFind->ViewTexts)
            if (const auto it = FFind->ViewTexts->Pages.constFind(entry.ID);
                it != FFind->ViewTexts->Pages.cend())
                entry.Pages = &*it;
        FFind->View.push_back(std::move(entry));
    }
    FFind->ViewScope = Scope;
    FFind->ViewPrivateHidden = privateHidden;
    FFind->ViewBuilt = true;
}

// Starts a run and may return long before it ends; findRunDone tells that it is over. A run
// overtaken by a newer one ends without that signal.
void TNotesForm::FindInNotes(TFindDialog &Dialog)
{
    // Taken first: from here on, callbacks of the previous run see a different number.
    const quint64 run = ++FFind->Run;
    FFind->Collect->Cancel();
    closeFindStatus();
    FFind->Dialog = &Dialog;
    FFind->DialogWasVisible = Dialog.isVisible();
    // Saving comes before the texts are asked for. A stored page lowers FFindViewLoaded through
    // the save step, so the search sees the words just typed.
    RichEditFrame1->SaveNote();
    // This is the window's own search box, not the one in the dialog.
    if (!FindCB->text().isEmpty())
        FindCB->clear();
    FFind->Matches.clear();
    FFind->FindText = Dialog.FindCB->currentText();
    FFind->Replacement = Dialog.ReplaceCB->currentText();
    FFind->Action = Dialog.FAction;
    FFind->Forward = Dialog.FForward;
    if (FFind->FindText.isEmpty()) {
        emit findRunDone();
        return;
    }
    Dialog.FChanged = false;
    FFind->How.MatchCase = Dialog.MatchCaseCB->isChecked();
    FFind->How.WholeWord = Dialog.MatchWordCB->isChecked();
    // Prepared once here, so the slices need not convert the search text again for each note.
    FFind->How.Find = FindComparable(FFind->FindText, FFind->How.MatchCase);
    FFind->How.Area = Dialog.Option();
    FFind->How.Replacing = FFind->Action != faFind;

    QString scope;
    switch (Dialog.Scope()) {
    case fscSelLeaf: {
        // The current page is searched in the editor's own text, so nothing has to be loaded. It
        // gives at most one match, and the run goes straight to its end.
        TNote *shown = RichEditFrame1->Note();
        TNoteTab *page = RichEditFrame1->CurrentPage();
        if (shown && page &&
            PageScopeSearchable(true, FFind->How.Replacing, RichEditFrame1->ActiveEditor()->isReadOnly()) &&
            TextHasFindMatch(RichEditFrame1->PlainText(), FFind->FindText, FFind->How.MatchCase,
                             FFind->How.WholeWord))
            FFind->Matches.push_back({shown->idItem(), page->idItem()});
        findMatchesCollected(run);
        return;
    }
    case fscDisplayed:
        scope = GetDisplayed();
        break;
    case fscSelected:
        scope = Dialog.SubNotesCB->isChecked() ? SelectedIDsWithChildren(NotesVT, deleteRows(), 0)
                                               : GetSelection(false);
        break;
    default:
        scope = QStringLiteral("all");
    }
    // The progress window is shown only when there is reading or building to do and the notes are
    // many.
    if ((!FindTextsLoaded() || !FFind->ViewBuilt) && Notes().Count() > FindProgressNoteCount) {
        OpenStatusWithText(LangText(FindProgressCaptionText), LangText(FindProgressText), false);
        FFind->StatusOpen = true;
    }
    whenFindTextsLoaded([this, run, scope] {
        // A queued search cannot be taken off the waiting list, so an outdated one drops out here.
        if (run != FFind->Run)
            return;
        buildFindView(scope);
        closeFindStatus();
        FFind->Collected.clear();
        FFind->Collect->Start(int(FFind->View.size()));
    });
}

// Ends the search part of a run: sorts the matches, reports that there are none, or hands over to
// stepping or replacing.
void TNotesForm::findMatchesCollected(quint64 Run)
{
    if (Run != FFind->Run)
        return;
    if (!FFind->Collected.empty())
        FFind->Matches = SortFindMatches(std::exchange(FFind->Collected, {}));
    TFindDialog *dialog = FFind->Dialog;
    if (!dialog || FFind->Stopped()) {
        emit findRunDone();
        return;
    }
    if (FFind->Matches.empty()) {
        dialog->FFoundText.clear();
        findAsk(LangText(FindNothingFoundText), MB_OK | MB_ICONINFORMATION);
        emit findRunDone();
        return;
    }
    if (FFind->Action == faReplaceAll) {
        // Replacing goes on over later turns of the event loop and emits findRunDone itself when
        // it ends.
        replaceAllSlice(Run, 0);
        return;
    }
    findStep(*dialog);
    emit findRunDone();
}

// ---- stepping

void TNotesForm::findStep(TFindDialog &Dialog)
{
    // Moves one step on: it replaces the current match if asked, looks for the word further on in
    // the same page, and only then goes to the next match in the list.
    const std::vector<TFindMatch> &matches = FFind->Matches;
    TRVEditor *editor = RichEditFrame1->ActiveEditor();
    const TFindCollect &how = FFind->How;
    const QTextDocument::FindFlags flags = notesFindFlags(FFind->Forward, how.MatchCase, how.WholeWord);
    TFindPosition at;
    if (TNote *shown = RichEditFrame1->Note()) {
        at.NoteID = shown->idItem();
        at.SelectedPage = RichEditFrame1->CurrentPage() ? RichEditFrame1->CurrentPage()->idItem() : 0;
    }
    // A title match opens a page of its note as well, so the ids alone cannot tell whether the
    // title or that page is current. The dialog's found text settles it.
    at.TitlePending = !Dialog.FFoundText.isEmpty();
    int current = CurrentFindMatch(matches, at);

    if (current >= 0 && matches[size_t(current)].IsTitle() && how.Area != fndPagesOnly &&
        FFind->Action == faReplace && at.TitlePending) {
        replaceInFocusedTitle();
        NotesVT->viewport()->update();
    }
    // A match names a page, not a place in it. Further occurrences in the open page are therefore
    // found by the editor, and the list moves on when it finds no more.
    if (current >= 0 && how.Area != fndTitlesOnly) {
        // Only a selection equal to the search text is replaced. So a first Replace selects an
        // occurrence, and the next one replaces it and goes on.
        if (FFind->Action == faReplace && !editor->isReadOnly() &&
            SelectionIsFindText(editor->textCursor().selectedText(), FFind->FindText, how.MatchCase))
            editor->textCursor().insertText(FFind->Replacement);
        if (editor->find(FFind->FindText, flags)) {
            Dialog.FFoundText.clear();
            NotesVT->viewport()->update();
            return;
        }
    }
    // Each pass moves one match on; a page whose text the editor cannot find the word in (its
    // word test differs) is passed over. The question ends every lap.
    for (size_t guard = 0; guard <= matches.size(); ++guard) {
        // The guard bounds the loop: with 3 matches there are at most 4 passes, enough for a full
        // lap even if each match is passed over.
        Dialog.FFoundText.clear();
        const TFindStep step = NextFindMatch(current, int(matches.size()), FFind->Forward);
        if (step.AskWrap) {
            if (findAsk(FindWrapQuestion(LangText(FindWrapQuestionText), FFind->FindText),
                        MB_YESNO | MB_ICONINFORMATION) != IDYES)
                return;
            Dialog.activateWindow();
        }
        current = step.Index;
        // A note that was deleted or cannot be shown is skipped, and the next pass goes on from
        // its index.
        if (!goToFindMatch(Dialog, current))
            continue;
        const TFindMatch &m = matches[size_t(current)];
        if (m.IsTitle()) {
            TNote *focused = FocusedNote();
            // The title is tested again, because it may have changed since the matches were
            // collected.
            if (how.Area != fndPagesOnly && focused &&
                TextHasFindMatch(focused->Title(), FFind->FindText, how.MatchCase, how.WholeWord)) {
                NotesVT->viewport()->update();
                return;
            }
            editor->find(FFind->FindText, notesFindFlags(true, how.MatchCase, how.WholeWord));
            NotesVT->viewport()->update();
            return;
        }
        QTextCursor caret = editor->textCursor();
        // The editor searches from its caret, so it has to stand at the end the search comes from,
        // or part of the page would be left out.
        caret.movePosition(FFind->Forward ? QTextCursor::Start : QTextCursor::End);
        editor->setTextCursor(caret);
        if (editor->find(FFind->FindText, flags)) {
            NotesVT->viewport()->update();
            return;
        }
    }
}

// Brings the note and page of a match into the tree and the editor. False means that this did not
// succeed, and callers then pass over the match.
bool TNotesForm::goToFindMatch(TFindDialog &Dialog, int Index)
{
    // A copy, so it holds whatever happens to Matches while the tree and the editor move.
    const TFindMatch m = FFind->Matches[size_t(Index)];
    Dialog.FFoundText.clear();
    auto *note = dynamic_cast<TNote *>(Notes().FindItem(m.NoteID));
    if (!note)
        return false;
    const QString id = QString::number(m.NoteID);
    if (!FindNodeByID(NotesVT, m.NoteID)) {
        // A quick filter would list the note alone, out of its place among its parents: the tree
        // goes back to the notebooks, as when the main window shows one note.
        const bool filtered = Settings::Notes.FilterType != Notes::nqfNotebooks;
        if (filtered) {
            Settings::Notes.FilterType = Notes::nqfNotebooks;
            FilterBtnClick(nullptr);
        }
        if (filtered || note->idTree() != FocusedTreeID())
            LoadTreesPane(QString::number(note->idTree()));
        RebuildNoteTree(true, id);
    } else if (!FocusedNote() || FocusedNote()->idItem() != m.NoteID) {
        SelectNodesByIDText(NotesVT, id);
    }
    // The outcome is checked and not assumed: the rebuilt tree may still lack the note.
    if (!FocusedNote() || FocusedNote()->idItem() != m.NoteID)
        return false;
    // The focus can move before the editor follows. The search goes on in the editor at once, so
    // the note is shown now.
    if (!RichEditFrame1->Note() || RichEditFrame1->Note()->idItem() != m.NoteID)
        ShowFocusedNote(true);
    TNote *shown = RichEditFrame1->Note();
    if (!shown || shown->idItem() != m.NoteID)
        return false;
    if (m.IsTitle()) {
        // Marks a title match as current; findStep and PendingTitleMatch rely on it. It is set
        // only after the note is known to be shown.
        Dialog.FFoundText = FFind->FindText;
        if (shown->Tabs().Count() > 0)
            RichEditFrame1->SelectTabByID(shown->Tabs().Items(0)->idItem());
    } else {
        RichEditFrame1->SelectTabByID(m.PageID);
        if (!RichEditFrame1->CurrentPage() || RichEditFrame1->CurrentPage()->idItem() != m.PageID)
            return false;
    }
    return true;
}

// ---- replacing

int TNotesForm::replaceInFocusedTitle()
{
    // Returns the number of replacements: 0 without a focused note, for a read-only one, or when
    // the title lacks the text.
    TNote *note = FocusedNote();
    if (!note || note->ReadOnly())
        return 0;
    const TTitleReplace r = ReplaceInTitle(note->Title(), FFind->FindText, FFind->Replacement,
                                           FFind->How.MatchCase, FFind->How.WholeWord);
    if (r.Count == 0)
        return 0;
    // The title becomes plain: its formatting would not fit the new words.
    note->SetTitle(r.Title);
    note->Store(false);
    // The editor's copy is stored with its page: it must not bring the old title back.
    if (TNote *shown = RichEditFrame1->Note(); shown && shown->idItem() == note->idItem())
        shown->SetTitle(r.Title);
    HeaderTEF->LoadTagText(note->TitleHTML());
    // A view that is still valid would otherwise offer the old title to the next search.
    for (TFindNote &entry : FFind->View)
        if (entry.ID == note->idItem())
            entry.Title = r.Title;
    NotesVT->viewport()->update();
    return r.Count;
}

// Handles the first match of the list, removes it and calls itself again through the event loop.
// Count travels along as an argument, and the total is reported once the list is empty or the
// dialog is closed.
void TNotesForm::replaceAllSlice(quint64 Run, int Count)
{
    if (Run != FFind->Run)
        return;
    TFindDialog *dialog = FFind->Dialog;
    if (!dialog || FFind->Stopped() || FFind->Matches.empty()) {
        // Closing the dialog stops the run; what was replaced stays and is counted.
        findAsk(FindReplacedMessage(LangText(FindReplacedCountText), Count), MB_OK | MB_ICONINFORMATION);
        emit findRunDone();
        return;
    }
    const TFindMatch m = FFind->Matches.front();
    // A match that cannot be reached is still removed below, so the list shrinks on each turn and
    // the run comes to an end.
    if (goToFindMatch(*dialog, 0)) {
        if (m.IsTitle()) {
            if (FFind->How.Area != fndPagesOnly)
                Count += replaceInFocusedTitle();
        } else if (FFind->How.Area != fndTitlesOnly && !RichEditFrame1->ActiveEditor()->isReadOnly()) {
            TRVEditor *editor = RichEditFrame1->ActiveEditor();
            QTextCursor caret = editor->textCursor();
            // Replacing covers the whole page from its start, whatever direction the dialog has
            // set.
            caret.movePosition(QTextCursor::Start);
            editor->setTextCursor(caret);
            const QTextDocument::FindFlags flags =
                notesFindFlags(true, FFind->How.MatchCase, FFind->How.WholeWord);
            // After an insertion the caret stands behind the new text, so that text is not
            // searched again: replacing a by aa in "ab a" gives "aab aa" with a count of 2.
            while (editor->find(FFind->FindText, flags)) {
                editor->textCursor().insertText(FFind->Replacement);
                ++Count;
            }
            // Stored before the next match opens another page. Matches is a list of its own, so
            // marking the texts as old does not disturb this run.
            RichEditFrame1->SaveNote();
        }
        dialog->FFoundText.clear();
    }
    FFind->Matches.erase(FFind->Matches.begin());
    // One match a turn of the event loop: the dialog stays responsive and can stop the run.
    QTimer::singleShot(0, this, [this, Run, Count] { replaceAllSlice(Run, Count); });
}
