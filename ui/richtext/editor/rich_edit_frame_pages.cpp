// Taking a note into the frame, building the page tabs, reading a page into the editor and writing
// it back, and following page changes stored elsewhere.

#include "ui/richtext/editor/rich_edit_frame.h"

#include "app/widgets/font_families.h"
#include "ui/richtext/editor/item_pop_list.h"

#include "ui/richtext/editor/editor_services.h"
#include "ui/richtext/editor/page_tabs.h"
#include "ui/richtext/editor/page_view.h"

#include "ui/richtext/document/rv_document.h"
#include "ui/richtext/document/rv_item_rtf.h"
#include "ui/richtext/document/rv_rtf.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/colors.h"
#include "db/database.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"
#include "items/core/item_info_list.h"
#include "items/core/item_services.h"
#include "items/modules/note_pages.h"
#include "items/modules/notes.h"

#include <QComboBox>
#include <QRegularExpression>
#include <QTextCursor>
#include <QTextDocument>

namespace {
// Null until the first frame takes a note. That null state also marks that the engine alert is
// still to be added, so a list emptied by ReleaseNote stays allocated and the next frame adds no
// second alert.
std::unique_ptr<QList<TRichEditFrame *>> s_openFrames;
// The code here uses only its address, as the key that identifies this alert to the database.
const char noteTabAlertKey = 0;

// Tab colours: a page without a colour shows the strip's face colour.
TColor tabColor(const TNoteTab &Page)
{
    return Page.Color() == NoColor ? clBtnFace : TColor(Page.Color());
}
} // namespace

// --- open frames ---------------------------------------------------------------------------------

const QList<TRichEditFrame *> *TRichEditFrame::OpenEditorFrames()
{
    return s_openFrames.get();
}

// Afterwards OpenEditorFrames returns null and an engine event is ignored; the next LoadNote with
// a note builds the list anew through registerOpenFrame.
void TRichEditFrame::ClearOpenEditorFrames()
{
    s_openFrames.reset();
}

// Needs FNoteList to be set, because the alert is added to that list's database. Calling it again
// for a frame already listed changes nothing, so LoadNote can call it for every note it takes.
void TRichEditFrame::registerOpenFrame()
{
    if (!s_openFrames) {
        s_openFrames = std::make_unique<QList<TRichEditFrame *>>();
        if (auto *db = dynamic_cast<TDatabase *>(FNoteList ? FNoteList->DB() : nullptr))
            db->AddEventAlert(QStringLiteral("NOTETAB"), &noteTabAlertKey,
                              TOnEventAlertP2(&TRichEditFrame::HandleNoteTabsDBEvent));
    }
    if (!s_openFrames->contains(this))
        s_openFrames->append(this);
}

// Works in two passes: it first reads the live page rows of all shown notes, one record list per
// database, and only then lets the frames compare their pages with them.
void TRichEditFrame::HandleNoteTabsDBEvent()
{
    if (!s_openFrames)
        return;
    // Only the pages of the notes on show matter: their rows, not those of every page. The notes
    // go to the engine eight at a time through one statement text (unused places hold 0, which is
    // no note), so the statement stays prepared however many frames are open.
    constexpr int NotesPerSelect = 8;
    // A copy, because following a change reloads pages and runs load steps, which may alter the
    // open list while this loop walks it.
    const QList<TRichEditFrame *> frames = *s_openFrames;
    QHash<TDB *, QList<qint64>> notesByDB;
    for (TRichEditFrame *frame : frames)
        if (frame->FNote) {
            QList<qint64> &ids = notesByDB[frame->FNoteList->DB()];
            // Two frames on the same note need its rows only once; both are served from the same
            // record list.
            if (!ids.contains(frame->FNote->idItem()))
                ids << frame->FNote->idItem();
        }
    QHash<TDB *, std::shared_ptr<TQRVLItemInfoList>> records;
    for (auto it = notesByDB.cbegin(); it != notesByDB.cend(); ++it) {
        auto list = std::make_shared<TQRVLItemInfoList>();
        // With ten notes the first round binds ids 0 to 7, the second binds ids 8 and 9 and six
        // zeros. All rounds of a database fill the same list.
        for (qsizetype from = 0; from < it.value().size(); from += NotesPerSelect) {
            TSQL *sql = it.key()->PrepareReadSQL(
                QStringLiteral("select idNoteTab,LastChanged,idNote from NoteTabEditView where Status=0 and "
                               "idNote in (:P0,:P1,:P2,:P3,:P4,:P5,:P6,:P7)"));
            for (int i = 0; i < NotesPerSelect; ++i)
                sql->Params()[i].SetAsInt64(from + i < it.value().size() ? it.value()[from + i] : 0);
            sql->ExecQuery();
            list->LoadFromSQL(*sql, false);
        }
        records.insert(it.key(), list);
    }
    for (TRichEditFrame *frame : frames)
        // A frame released by another frame's reload is skipped.
        if (frame->FNote && s_openFrames && s_openFrames->contains(frame))
            frame->followPageChanges(*records.value(frame->FNoteList->DB()));
}

// Records: the live pages of the frame's note.
bool TRichEditFrame::followPageChanges(TQRVLItemInfoList &Records)
{
    // Brings the copy's pages and the tabs in line with the stored rows: first drops pages that
    // are gone, then adds new ones and replaces those changed later. Page list and tab strip must
    // keep the same order throughout, since one index addresses both. Returns whether the editor
    // had to be loaded again.
    TQRVLItemInfoList &records = Records;
    TNoteTabList &pages = FNote->Tabs();
    const qint64 idNote = FNote->idItem();
    bool loadedPageGone = false;
    // Backwards, so that a deletion does not shift the entries still to be visited.
    for (int i = pages.Count() - 1; i >= 0; --i) {
        const int at = records.IndexOfItem(pages.Items(i)->idItem());
        // The records can hold pages of notes shown in other frames, so the parent is checked too;
        // a page moved to another note therefore counts as gone here.
        if (at >= 0 && records.Get(at)->idParent == idNote)
            continue;
        // A new page of this frame that is not stored yet is no page of another window.
        if (!pages.Items(i)->IsStored())
            continue;
        loadedPageGone = loadedPageGone || pages.Items(i)->idItem() == m_pageID;
        // The page goes before its tab. If it was the one in the editor, CurrentPage finds nothing
        // for m_pageID from here on, so a SaveTab would not write the removed page back.
        pages.Delete(i);
        TabsTC->Tabs().Delete(i);
    }
    bool reloadEditor = false;
    for (int r = 0; r < records.Count(); ++r) {
        const TQRVLItemInfo &record = *records.Get(r);
        if (record.idParent != idNote)
            continue;
        const int index = pages.IndexOfItem(record.idItem);
        if (index < 0) {
            if (FFilterTabs && !FSearchWords.isEmpty())
                continue; // a filtered list shows only the pages it found
            // The page may have vanished, or may not be loadable, since the rows were read; a tab
            // is added only if it really arrived in the list. A loaded page stands at the end,
            // where addTabForPage puts its tab.
            pages.Load(record.idItem);
            if (pages.IndexOfItem(record.idItem) >= 0)
                addTabForPage(pages.Items(pages.Count() - 1), false);
            continue;
        }
        TNoteTab *page = pages.Items(index);
        if (!ChangedLaterThan(record.LastChanged, page->LastChanged()))
            continue;
        // Unsaved typing on the page shown wins: the page is not reloaded under the user, and the
        // user's next save stores the page as edited.
        if (page->idItem() == m_pageID && m_editor->Modified())
            continue;
        // Replaces the page by a freshly loaded one. Its tab stays in place meanwhile, so the page
        // has to return to the same index afterwards, or the tab has to go if the load brings
        // nothing.
        pages.Delete(index);
        pages.Load(record.idItem);
        if (pages.IndexOfItem(record.idItem) < 0) {
            TabsTC->Tabs().Delete(index);
            loadedPageGone = loadedPageGone || record.idItem == m_pageID;
            continue;
        }
        std::vector<int> order;
        for (int i = 0; i < pages.Count(); ++i)
            order.push_back(i);
        // Moves the reloaded page from the end back to its old place. With four pages and index 1
        // the order starts as 0,1,2,3, loses its last entry and becomes 0,3,1,2, which matches the
        // untouched tabs again.
        order.erase(order.end() - 1);
        order.insert(order.begin() + index, pages.Count() - 1);
        pages.Reorder(order);
        updateTab(index);
        if (record.idItem == m_pageID)
            reloadEditor = true;
    }
    if (loadedPageGone || reloadEditor) {
        // The page object behind the editor was deleted or replaced, so the selected tab is loaded
        // again; after a removal that is whichever tab the strip now has selected.
        m_pageID = 0;
        TabsTCChange();
    }
    return loadedPageGone || reloadEditor;
}

// --- taking a note -------------------------------------------------------------------------------

void TRichEditFrame::LoadNote(TNote *Note, bool ForceReload, bool Deleted, int GoToAnchorID)
{
    // Remembered because reloading the tabs and the page can move the focus; it is given back at
    // the end only if the widget really had it.
    QWidget *focused = focusWidget();
    const bool hadFocus = focused && focused->hasFocus();
    if (FontsCB->count() == 0)
        FontsCB->addItems(EditorFontFamilies());
    TabsTC->SetMaxLines(std::max(1, Settings::MainForm.NotesLeafMaxTabLines));
    m_editor->setLineWrapMode(Settings::Notes.WordWrap || Settings::Notes.ShowRuler ? QTextEdit::WidgetWidth
                                                                                    : QTextEdit::NoWrap);
    FNoteDeleted = Deleted;
    FInsertMode = true;
    FGoToAnchorID = GoToAnchorID;

    TShownNote current;
    current.Shown = FNote != nullptr;
    if (FNote) {
        current.ID = FNote->idItem();
        current.LastChanged = FNote->LastChanged();
    }
    // Three outcomes: take a new copy of the note, only rebuild the tabs because the search text
    // changed, or keep everything as it stands, including the text in the editor.
    if (MustTakeNote(current, Note != nullptr, Note ? Note->idItem() : 0, Note ? Note->LastChanged() : 0,
                     ForceReload, GoToAnchorID)) {
        // Judged before FNote is replaced. Only with equal id and change time do the text
        // positions remembered by SaveNote still fit.
        const bool sameNote = current.Shown && Note && Note->idItem() == current.ID &&
                              Note->LastChanged() == current.LastChanged;
        // Cleared before the list is emptied, since FNote points into that list. With m_pageID at
        // 0 as well, CurrentPage is null and nothing of the old note can be written back on the
        // way.
        FNote = nullptr;
        m_pageID = 0;
        if (Note) {
            if (!FNoteList) {
                // Made once and kept until ReleaseNote; later notes are copied into this same
                // list, with the database and the handlers taken here.
                FNoteList = std::make_unique<TNoteList>(Note->List()->DB(), Deleted);
                FNoteList->OnBeforeChange = Note->List()->OnBeforeChange;
                FNoteList->OnStore = Note->List()->OnStore;
                FNoteList->OnDelete = Note->List()->OnDelete;
            }
            registerOpenFrame();
            FNoteList->Clear();
            FNote = FNoteList->AddNew();
            FNote->Assign(*Note, true);
        }
        ReloadTabs();
        // Overrides the stored caret that TabsTCChange has just set, so a reload after SaveNote
        // keeps the user's selection. A requested anchor or active search words take precedence.
        if (sameNote && GoToAnchorID == 0 && FSearchWords.isEmpty() && FSavedSelStart >= 0) {
            QTextCursor cursor = m_editor->textCursor();
            RVSetSelection(cursor, FSavedSelStart, FSavedSelLength);
            m_editor->setTextCursor(cursor);
        }
    } else if (FLoadedSearchTextNow != FLoadedSearchText) {
        ReloadTabs();
    }
    // The remembered selection serves one load only; -1 means none until the next SaveNote sets
    // it.
    FSavedSelStart = -1;
    FLoadedSearchText = FLoadedSearchTextNow;
    if (hadFocus)
        focused->setFocus();
    // The user's shortcut table may have changed since the frame was made.
    applyUserShortcuts();
}

// Stores nothing itself, so unsaved edits must go through SaveNote first. The frame leaves the
// open list before its note is freed, which keeps the event handler away from it. It can take
// another note later, as LoadNote then builds a new list.
void TRichEditFrame::ReleaseNote()
{
    if (m_linkPopList)
        m_linkPopList->LinkPopListClosed();
    if (s_openFrames)
        s_openFrames->removeAll(this);
    if (m_strip)
        m_strip->Done();
    FNote = nullptr;
    m_pageID = 0;
    FNoteList.reset();
    FSearchWords.clear();
    // Last, when FNote is already null: a SaveTab set off by the strip at this point returns at
    // once.
    if (TabsTC)
        TabsTC->Tabs().Clear();
}

void TRichEditFrame::ReloadTabs()
{
    // While this is set, a TabsTCChange coming from the strip only blanks the page state. The
    // selected page is thus loaded once, by the call at the end, and not while tabs and pages are
    // out of step.
    FReloadingTabs = true;
    m_pageID = 0;
    if (FNote) {
        TNoteTabList &pages = FNote->Tabs();
        const bool hidePrivate =
            EditorFrameServices().HidePrivateNotes && EditorFrameServices().HidePrivateNotes();
        pages.SetLoadPrivate(!hidePrivate);
        // Pages already in the copy are kept and not read again. A writable note without any page
        // gets an empty new one, so there is something to type in; a read-only note stays without
        // pages.
        if (pages.Count() == 0) {
            pages.Load();
            if (pages.Count() == 0 && !FNote->ReadOnly())
                pages.AddNew();
        }
        if (FFilterTabs && !FSearchWords.isEmpty())
            for (int i = pages.Count() - 1; i >= 0; --i) {
                // The page text is upper-cased before the comparison, so the entries of
                // FSearchWords must be upper case to match. One matching word is enough to keep a
                // page.
                const QString text = pages.Items(i)->Text().toUpper();
                const bool found = std::any_of(FSearchWords.cbegin(), FSearchWords.cend(),
                                               [&](const QString &word) { return text.contains(word); });
                if (!found)
                    pages.Delete(i);
            }
        syncTabs();
        int index = -1;
        // If the note's selected page is not in the list, for instance because it was filtered
        // out, IndexOfItem gives -1 and the first page is taken. With no pages left the index
        // stays -1 and the editor is shown empty.
        if (pages.Count() > 0)
            index = std::max(0, pages.IndexOfItem(FNote->SelectedTab()));
        TabsTC->SetTabIndexWithoutProtocol(index);
    } else {
        TabsTC->Tabs().Clear();
    }
    FReloadingTabs = false;
    TabsTCChange();
}

// Establishes the rule the other methods rely on: tab i belongs to page i of FNote, with no tab
// more or less.
void TRichEditFrame::syncTabs()
{
    TQRVLTabCollection &tabs = TabsTC->Tabs();
    tabs.BeginUpdate();
    tabs.Clear();
    for (int i = 0; i < FNote->Tabs().Count(); ++i) {
        TQRVLTabCollectionItem *item = tabs.Add();
        item->SetCaption(FNote->Tabs().Items(i)->Name());
        item->SetColor(tabColor(*FNote->Tabs().Items(i)));
    }
    tabs.EndUpdate();
}

void TRichEditFrame::updateTab(int Index)
{
    // Checked against both lists, as they can differ in length for a moment while pages are added
    // or removed.
    if (!FNote || Index < 0 || Index >= TabsTC->Tabs().Count() || Index >= FNote->Tabs().Count())
        return;
    TQRVLTabCollectionItem *item = TabsTC->Tabs().Items(Index);
    item->SetCaption(FNote->Tabs().Items(Index)->Name());
    item->SetColor(tabColor(*FNote->Tabs().Items(Index)));
}

// Expects the page to be the last one in the list already, because the tab is appended at the end.
void TRichEditFrame::addTabForPage(TNoteTab *Page, bool Select)
{
    TQRVLTabCollectionItem *item = TabsTC->Tabs().Add();
    item->SetCaption(Page->Name());
    item->SetColor(tabColor(*Page));
    if (Select)
        TabsTC->SetTabIndex(TabsTC->Tabs().Count() - 1);
}

// Found by id and not by tab index, because tabs can be moved, added or removed while the page is
// in the editor. Null also when the page has left the list, which callers must expect.
TNoteTab *TRichEditFrame::CurrentPage() const
{
    if (!FNote || m_pageID == 0)
        return nullptr;
    const int index = FNote->Tabs().IndexOfItem(m_pageID);
    return index >= 0 ? FNote->Tabs().Items(index) : nullptr;
}

void TRichEditFrame::SelectTabByID(qint64 ID)
{
    if (!FNote)
        return;
    const int index = FNote->Tabs().IndexOfItem(ID);
    // Selecting the tab already shown is skipped, so the page in the editor is not needlessly left
    // and loaded again.
    if (index >= 0 && index != TabsTC->TabIndex())
        TabsTC->SetTabIndex(index);
}

// --- a page in the editor ------------------------------------------------------------------------

void TRichEditFrame::TabsTCChanging()
{
    SaveTab(false);
}

void TRichEditFrame::applyPageColor(TNoteTab *Page)
{
    // Without a page the colour passed is clNone, which leaves the choice to the default page
    // colour and then to the window's own.
    const int color = PageColorShown(Page ? Page->BackColor() : clNone, Settings::Notes.BackColor);
    QPalette palette = m_editor->palette();
    const QColor base = color == clNone ? this->palette().color(QPalette::Base) : ToQColor(color);
    palette.setColor(QPalette::Base, base);
    // Black text (a page's usual one) takes the look's light text on a dark page of no colour of
    // its own; on a light page, or one the user coloured, it stays black as it was written.
    const QColor lookText = this->palette().color(QPalette::Text);
    // In a dark look with base lightness 30 and text lightness 220 the light text is taken; in a
    // light look with 255 and 0 the text is black.
    palette.setColor(QPalette::Text,
                     color == clNone && base.lightness() < lookText.lightness() ? lookText : QColor(0, 0, 0));
    m_editor->setPalette(palette);
}

void TRichEditFrame::loadPageContent(TNoteTab &Page)
{
    TRVDocument &doc = Document();
    m_pageUnreadable = false;
    const QByteArray &data = Page.FormatedText();
    const auto fromPlainText = [&] {
        // Also discards whatever a failed native read may have left in the document.
        doc.Clear();
        if (!Settings::NotesDefFont.Name.isEmpty()) {
            TFontInfo &base = doc.Style().TextStyles[0];
            base.FontName = Settings::NotesDefFont.Name;
            if (Settings::NotesDefFont.Size > 0)
                base.Size = Settings::NotesDefFont.Size;
            base.Style = Settings::NotesDefFont.Style;
            base.Color = ToQColor(Settings::NotesDefFont.Color);
            doc.RefreshFormats();
        }
        if (Page.Text().isEmpty())
            return;
        // The two-character break stands first in the pattern, so "a\r\nb" splits into two lines
        // and not into three with an empty one between.
        const QStringList lines = Page.Text().split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
        doc.AddText(lines.first(), 0);
        for (qsizetype i = 1; i < lines.size(); ++i)
            doc.AddNL(lines.at(i), 0, 0);
    };
    switch (PageContentKind(data)) {
    case pckPlainText:
        fromPlainText();
        break;
    case pckRTF:
        // A damaged stream leaves what the reader could make of it.
        LoadRTFFromStream(doc, data);
        break;
    case pckNative:
        if (!LoadRVFFromStream(doc, data)) {
            // A page formatted by the old program: its plain text is all we can show, and the page
            // stays read-only so that its stored formatting is never overwritten.
            fromPlainText();
            // SaveTab checks this flag and then leaves text and formatting of the record
            // untouched.
            m_pageUnreadable = true;
        }
        break;
    }
    NormalizeLoadedStyles(doc.Style());
    doc.RefreshFormats();
    // Filling the document must not count as an edit that the user could undo.
    doc.ClearUndo();
}

// Unloads the old page and loads the one of the selected tab, but stores nothing: edits worth
// keeping must have gone through TabsTCChanging before.
void TRichEditFrame::TabsTCChange()
{
    // A list opened on the page left behind would insert into the next one.
    if (m_linkPopList)
        m_linkPopList->LinkPopListClosed();
    m_pageID = 0;
    m_pageUnreadable = false;
    applyPageColor(nullptr);
    TDB *db = FNoteList ? FNoteList->DB() : nullptr;
    if (m_strip)
        m_strip->SetPage(db, FNote ? FNote->idItem() : 0, 0, this);
    if (FReloadingTabs)
        return;
    FUpdatingState = false;
    // Holds until the method returns, so filling the document and placing the caret set off none
    // of the editor's own signals.
    const QSignalBlocker blockSelection(m_editor);
    TRVDocument &doc = Document();
    doc.Clear();
    doc.ClearUndo();
    doc.DeleteUnusedStyles();
    const int index = TabsTC->TabIndex();
    TNoteTab *page =
        FNote && index >= 0 && index < FNote->Tabs().Count() ? FNote->Tabs().Items(index) : nullptr;
    if (page) {
        int *shared[] = {&Settings::Notes.MarginLeft, &Settings::Notes.MarginRight,
                         &Settings::Notes.MarginTop, &Settings::Notes.TabType};
        // A negative value means the page has no setting of its own and leaves the shared one as
        // it is. The order of the array must match the indices of Margin.
        for (int i = 0; i < 4; ++i)
            if (page->Margin(i) >= 0)
                *shared[i] = page->Margin(i);
        applyPageColor(page);
        if (m_strip)
            m_strip->SetPage(db, FNote->idItem(), page->idItem(), this);
        loadPageContent(*page);
        // Set before the load steps run, so that CurrentPage already answers with this page when a
        // step asks for it.
        m_pageID = page->idItem();
        m_resizedImages = page->ResizedImages();
        FUpdatingState = true;
        // Reset before the steps, so only a caret asked for during this load replaces the stored
        // one.
        m_pendingCaret = -1;
        for (const TPageStep &step : m_loadSteps)
            step(*this, *page);
        QTextCursor cursor(m_editor->document());
        // Qt counts the closing paragraph mark as a character: "abc" gives 4, so the last caret
        // position is 3. A stored caret of 10 in a text shortened elsewhere is thus drawn back to
        // 3.
        const int end = std::max(0, m_editor->document()->characterCount() - 1);
        cursor.setPosition(std::clamp(m_pendingCaret >= 0 ? m_pendingCaret : page->CarPos(), 0, end));
        m_editor->setTextCursor(cursor);
        m_editor->ensureCursorVisible();
        // Called directly, since the editor's signals are still blocked here.
        showCaretFont();
        // ReloadTabs looks this up to open the same page again.
        FNote->SetSelectedTab(page->idItem());
        FUpdatingState = false;
    }
    // Comes after the load steps, whose changes to the document would otherwise look like typing
    // by the user and be stored.
    m_editor->SetModified(false);
    UpdateControlState();
}

// Text, formatting and title are written only if the user edited the page; caret and resized
// pictures are handed over in every case, so leaving an unedited page still keeps its caret.
void TRichEditFrame::SaveTab(bool InTransaction)
{
    TNoteTab *page = CurrentPage();
    if (!FNote || !page)
        return;
    const bool modified = m_editor->Modified() && !m_pageUnreadable;
    if (modified) {
        // The title may have been changed and stored by the note's own window meanwhile.
        TNoteList current(FNoteList->DB(), FNoteDeleted);
        current.Load(QString::number(FNote->idItem()));
        if (current.Count() == 1) {
            TNote *stored = current.Items(0);
            FNote->LoadSubject(stored->Title(), stored->TitleHTML());
            FNote->SetIconIndex(stored->IconIndex());
        }
    }
    const QString text = PlainText();
    // Only a note that still carries this standard title is named after its text; a title of the
    // user's own is left alone. The check follows the reload above, so a title just given in
    // another window counts.
    if (modified && FNote->Title() == LangText(410)) {
        const QString title = NoteTitleFromText(text);
        if (!title.isEmpty())
            FNote->SetTitle(title);
    }
    if (modified) {
        // Before the document is written out, so that what the steps change in it is stored too.
        // The plain text was already taken above and does not contain their changes.
        for (const TPageStep &step : m_saveSteps)
            step(*this, *page);
        TRVDocument &doc = Document();
        doc.DeleteUnusedStyles();
        // Setting another text first makes a formatting-only change count as a change too.
        page->SetText(QStringLiteral("|"));
        page->SetText(text);
        page->SetFormatedText(SaveRTFToStream(doc, PageRTFWriteOptions()));
        // Cleared ahead of the store; the handler below sets it again if the store fails.
        m_editor->SetModified(false);
    }
    int selStart = 0;
    int selLength = 0;
    RVGetSelection(m_editor->textCursor(), selStart, selLength);
    page->SetCarPos(selStart);
    const TPageView *view = PageViewOf(*this);
    // Without a page view the text read at load time goes back unchanged.
    page->SetResizedImages(view ? view->ResizedImagesText(m_resizedImages) : m_resizedImages);
    try {
        page->Store(InTransaction);
    } catch (...) {
        // Not stored: the edits stay pending for the next save.
        if (modified)
            m_editor->SetModified(true);
        throw;
    }
}

void TRichEditFrame::SaveNote()
{
    // Noted before anything is saved, because SaveTab resets the editor's flag and the decision
    // and the recovery below need the state as it was.
    TNoteTab *page = CurrentPage();
    TSaveNoteState state;
    state.NoteShown = FNote != nullptr;
    if (!FNote)
        return;
    state.NoteModified = FNote->Modified();
    state.PageCount = FNote->Tabs().Count();
    state.EditorModified = m_editor->Modified();
    state.TabIndex = page ? TabsTC->TabIndex() : -1;
    state.SearchEmpty = FLoadedSearchTextNow.isEmpty();
    state.NoteSelectedTab = FNote->SelectedTab();
    state.SelectedPageID = page ? page->idItem() : 0;
    // With nothing to store, no transaction is opened and the remembered selection stays as it
    // was.
    if (!SaveNoteNeeded(state))
        return;
    TDB *db = FNoteList->DB();
    const bool editorModified = m_editor->Modified();
    const bool pageModified = page && page->Modified();
    const bool noteModified = FNote->Modified();
    db->StartTransaction(1);
    try {
        // The page goes first: SaveTab may change the note's title and icon, which the note's own
        // store then writes in the same transaction. A result of 0 below leaves the selected page
        // as it is.
        SaveTab(true);
        if (const qint64 selected = SelectedTabToStore(state))
            FNote->SetSelectedTab(selected);
        FNote->Store(true);
        db->CommitTransaction(1);
    } catch (...) {
        // Nothing of the transaction stays: the page and the note count as unsaved again.
        if (db->InTransaction(1))
            db->RollbackTransaction(1);
        // The stores that succeeded may already have cleared these flags although the rollback
        // undid their work. Without setting them again the next SaveNote could find nothing to do
        // and the edits would be lost.
        if (editorModified)
            m_editor->SetModified(true);
        if (page && (pageModified || editorModified))
            page->SetModified(true);
        if (noteModified)
            FNote->SetModified(true);
        throw;
    }
    // Reached only after a commit; LoadNote uses it to restore the selection if the same,
    // unchanged note is loaded again.
    RVGetSelection(m_editor->textCursor(), FSavedSelStart, FSavedSelLength);
}
