#pragma once

// The notes module window: the notebooks pane (accounts and their notebooks) on the left, the note
// tree beside or below it, and the focused note's header, path bar and pages in the rich-text
// frame on the right. The notes of the database are loaded in the background and merged by id;
// the tree is rebuilt from the notes core's decisions (which notes show, under which row, the
// recent-notes sections). UI thread only.

#include "app/widgets/base_forms.h"
#include "modules/notes/core/note_history_rules.h"

#include <QHash>
#include <QPointer>
#include <QRect>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QHBoxLayout;
class QLabel;
class QMenu;
class QScrollArea;
class QSplitter;
class QStackedWidget;
class QTimer;
class QToolBar;
class QToolButton;
class TAccountList;
class TAttachmFilesFrame;
class TDB;
class TDropper;
class TListTreeView;
class TMySearchEdit;
class TNote;
class TNoteList;
class TNoteTreeInfoList;
class TNoteView;
class TRichEditFrame;
class TTagEditFrame;
class TTreeInfo;
class TTreeModel;
struct TTreeNode;
class TUndoStack;

namespace NotebooksPane {
struct TNotebooksFill;
struct TNotebooksRow;
class TNotebookCounts;
} // namespace NotebooksPane
template <class TItem> class TItemTreeRow;
template <class TRow> class TContainerPaneRowItem;
using TNoteRowItem = TItemTreeRow<TNote>;
using TNotebooksPaneRowItem = TContainerPaneRowItem<NotebooksPane::TNotebooksRow>;
namespace Notes {
class TNoteSlicedFill;
}

// Shared by every notes window of the program: they outlive the window.
extern TUndoStack *NoteUndoStack;
extern bool NotesDirty;
extern int SavedNoteTreeOffset;
extern qint64 LastShownNoteID;
extern qint64 LastCollExpandTick;

class TNotesForm : public TSyncForm
{
    Q_OBJECT
public:
    explicit TNotesForm(TDB *DB, QWidget *Parent = nullptr);
    ~TNotesForm() override;

    // The notebooks column: the quick filter panel above the notebooks pane.
    QWidget *TreesPan = nullptr;
    QWidget *FilterPan = nullptr;
    TListTreeView *TreesVT = nullptr;
    TTreeModel *TreesModel = nullptr;
    // The note tree with its quick-add bar; beside the pages or below the notebooks.
    QWidget *NotesPan = nullptr;
    QSplitter *Splitter1 = nullptr;
    QSplitter *MainSplitter = nullptr;
    QWidget *Notes2Pan = nullptr;
    TListTreeView *NotesVT = nullptr;
    TTreeModel *NotesModel = nullptr;
    QWidget *NotesAddNewPan = nullptr;
    TListTreeView *NotesAddNewVT = nullptr;
    TTreeModel *AddNewModel = nullptr;
    // The focused note: header, path bar, tab buttons and pages.
    QWidget *PreviewPnl = nullptr;
    QWidget *HeaderPan = nullptr;
    TTagEditFrame *HeaderTEF = nullptr;
    QWidget *TagsPnl = nullptr;
    QWidget *NotesNavPnl = nullptr;
    QToolButton *NotesNavBackBtn = nullptr;
    QToolButton *NotesNavFwdBtn = nullptr;
    QToolButton *NotesNavDropBtn = nullptr;
    QWidget *PathPnl = nullptr;
    QWidget *PathSB = nullptr;
    QToolButton *PathLeftBtn = nullptr;
    QToolButton *PathRightBtn = nullptr;
    QWidget *NoteTabBtnsPnl = nullptr;
    QToolButton *MainTabBtn = nullptr;
    QToolButton *AttachmTabBtn = nullptr;
    QToolButton *ReferencesTabBtn = nullptr;
    QStackedWidget *PageControl1 = nullptr;
    QWidget *TextTS = nullptr;
    QWidget *AttachmTS = nullptr;
    QWidget *ReferencesTS = nullptr;
    TRichEditFrame *RichEditFrame1 = nullptr;
    TAttachmFilesFrame *AttachmFilesFrame1 = nullptr;
    QLabel *NoPnl = nullptr;
    QWidget *LinksFrame1 = nullptr; // the References page's list; null while the program offers none
    // The tool bars and the search box above everything.
    QWidget *TopPan = nullptr;
    QToolBar *TopTB = nullptr;
    TMySearchEdit *FindCB = nullptr;
    QLabel *FindLbl = nullptr;
    QWidget *CustomizedPnl = nullptr;
    QLabel *CustomizedLbl = nullptr;
    QTimer *ShowNoteTimer = nullptr;
    QTimer *ShowNotesTimer = nullptr;

    TDB *DB() const { return FDB; }
    TNoteView &View() const { return *FView; }
    TNoteList &Notes() const;
    TNoteTreeInfoList &Trees() const { return *FTrees; }
    TAccountList &Accounts() const { return *FAccounts; }
    NotebooksPane::TNotebooksFill &TreesFill() const { return *FTreesFill; }
    // The notebooks pane's note counts; every rebuild of the note tree empties it.
    NotebooksPane::TNotebookCounts &TreeCounts() const { return *FTreeCounts; }

    // The undo stack all notes windows share, freed when its database closes (and by tests that
    // drop their database without closing it).
    static void FreeNoteUndoStack();

    // TSyncForm
    TUndoStack *UndoStack() override { return NoteUndoStack; }
    void UpdateData() override;
    void SaveData() override;
    // Params: "<page id>/<focus flag>": the page to show and whether the text editor takes the focus.
    void SelectRecord(qint64 ID, const QString &Params) override;
    QString GetSelection(bool ForEdit) override;
    QString GetDisplayed() override;
    void LanguageChanged() override;
    bool ViewIsCustomized() override;
    void UpdateCustomizedPnl() override;

    // The note of the focused tree row; null for no row, a section or the quick-add row.
    TNote *FocusedNote() const;
    static TNote *NodeNote(const TTreeNode *Node);
    int DisplayedNoteCount() const;
    TTreeInfo *FocusedTree() const;
    qint32 FocusedTreeID() const;
    bool FocusedTreeReadOnly() const;
    qint32 FocusedAccountID() const;
    // The notebook new notes go to: the focused one unless it is read-only, else the account's default.
    qint32 TreeForNewNote();
    QString SelectedTreeIDsText() const;
    void RememberFocusedNote();
    // Refills the notebooks pane, then rebuilds the note tree.
    void LoadTreesPane(const QString &SelectIDs);
    // Rebuilds the note tree from the loaded notes. With a search text the notes are first matched
    // in slices (the event loop keeps running); treeRebuilt tells when the tree stands.
    void RebuildNoteTree(bool ForceListed, const QString &SelectIDs);
    void ShowFocusedNote(bool Force);
    // The References list lists the focused note while its page shows and holds none otherwise.
    void BindLinksFrame();
    void ReleaseLinksFrame();
    void ApplyPanesLayout();
    void HandleNotesDBEvent(const QString &EventName);
    // Search parents: notes shown only as the ancestors of search hits (drawn grey).
    bool IsSearchParent(qint64 ID) const { return FSearchParents.contains(ID); }
    int SearchParentCount() const { return int(FSearchParents.size()); }
    // The search tests of the box's text (upper-cased by the caller): title and tags, then pages.
    bool NoteHeaderMatchesFindText(TNote &Note, const QString &UpperText) const;
    bool NoteMatchesFindText(TNote &Note, const QString &UpperText) const;

    void FormShow();
    void FormHide();

signals:
    // A background reload was handled, also when it found nothing new (tests wait for it).
    void dataMerged();
    void treeRebuilt();
    // A background reload's result reached the window (before it is merged or put off).
    void reloadArrived();
    // The focused note is in the header and the pages (after ShowFocusedNote).
    void noteShown();

protected:
    bool event(QEvent *Event) override;
    void showEvent(QShowEvent *Event) override;
    void hideEvent(QHideEvent *Event) override;
    void keyPressEvent(QKeyEvent *Event) override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void createControls();
    void registerAlerts();
    void startLoad();
    qint64 FLinkedNoteID = 0; // the note the References list is bound to; 0 for none
    void WMDataChanged();
    void WMRefreshView();
    void ShowNotesTimerTimer();
    void ShowNoteTimerTimer();
    void fillTreesPane();
    void treesFocusChanged();
    void rememberTreesChoice();
    void FillNoteTree(bool ForceListed);
    // Matches every loaded note against the search text in slices, then calls Then.
    void matchSearchThen(std::function<void()> Then);
    bool searchMatchesCurrent() const;
    void notesFocusChanged();
    bool notesTreeKey(QKeyEvent *Event);
    // The quick-add bar above the note tree: a title typed there becomes a note
    // (notes_form_quickadd.cpp).
    void setupQuickAdd();
    void startQuickAdd();
    void quickAddRowChanged();
    bool deferWhileWriting(void (TNotesForm::*Again)());
    // A command that holds notes of the list across the event loop (a dialog, a store with its
    // progress) keeps reload merges off until it ends: a merge would free or refocus its notes.
    class TMergeHold
    {
    public:
        explicit TMergeHold(TNotesForm &Form);
        ~TMergeHold();
        TMergeHold(const TMergeHold &) = delete;
        TMergeHold &operator=(const TMergeHold &) = delete;

    private:
        TNotesForm &m_form;
    };
    // Of Gone (a reload's gone notes), those still live in the database: a reload whose list was
    // read before a new note was stored counts that note as gone.
    QSet<qint64> stillStoredNotes(const QSet<qint64> &Gone) const;
    void applyRowHeights();

public:
    // A new note titled TitleHTML in TreeForNewNote() with one empty page, focused in a rebuilt tree;
    // the text editor takes the keys once the note is shown. 0 for an empty title.
    qint64 QuickAddNote(const QString &TitleHTML);

private:
    TDB *FDB;
    std::unique_ptr<TAccountList> FAccounts;
    std::unique_ptr<TNoteView> FView;
    std::unique_ptr<TNoteTreeInfoList> FTrees;
    std::unique_ptr<TNoteList> FNewNotes;
    std::unique_ptr<NotebooksPane::TNotebooksFill> FTreesFill;
    std::unique_ptr<NotebooksPane::TNotebookCounts> FTreeCounts;
    bool FLoadingTrees = false;
    bool FReloadPending = false;
    bool FUpdatingTrees = false;
    QStringList FSelectedIDs;
    QStringList FSelectedTreeIDs;
    QStringList FSelectedAccountIDs;
    QSet<qint64> FSearchParents;
    Notes::TNavHistory FNav;
    int FFocusEditor = 0;
    std::vector<std::unique_ptr<TNoteRowItem>> FRowItems;
    std::vector<std::unique_ptr<TNotebooksPaneRowItem>> FTreesRowItems;
    // The search matches of every loaded note, worked out in slices for one search text.
    std::unique_ptr<Notes::TNoteSlicedFill> FSearchFill;
    QHash<qint64, bool> FSearchMatches;
    QString FSearchMatchesText;
    bool FSearchMatchesStale = true;
    std::vector<std::function<void()>> FAfterSearch;
    bool FTreesFillQueued = false;
    QString FTreesFillIDs;
    int FMergeHolds = 0;
    bool FMergeHeld = false;

    // Each concern below keeps its own members; its setup runs at the end of createControls.

    // The note tree's rows: texts, painting, heights, clicks, hints, folds and in-place titles
    // (notes_form_tree.cpp, note_row_delegate.*).
public:
    // The favourite star of the row under the mouse, in the tree's viewport coordinates.
    QRect FFavoriteStarRect;
    // The rows' texts for painting and for screen readers.
    QString NoteRowText(const TTreeNode &Node) const;
    QString NoteRowStaticText(const TTreeNode &Node) const;
    // Test seam: the clock that spaces double clicks from folds, in milliseconds.
    std::function<qint64()> NotesClock;
    class TNoteRowDelegate *NotesDelegate = nullptr;
    class QMenu *NotePM = nullptr;
    class QAction *GrCollapseMI = nullptr;
    class QAction *GrExpandMI = nullptr;
    // Pos: in the tree's viewport. True when the click was taken (star, section glyph, link).
    bool NotesVTClick(const QPoint &Pos);
    void NotesVTDblClick(const QPoint &Pos);
    void GrCollapseMIClick();
    void GrExpandMIClick();
    // The in-place title editor's new text for the focused note.
    void TitleEditorChanged(const QString &Text);
    // The hint of the point in the tree's viewport; empty for none.
    QString NotesVTHint(const QPoint &Pos);

private:
    void setupTree();
    bool notesViewportEvent(QEvent *Event);
    class IVTEditLink *NotesVTCreateEditor(const QModelIndex &Node);
    QWidget *FFavoritesEmptyText = nullptr;
    bool FSwallowRelease = false;
    // --- end of the note tree's rows

    // The notebooks pane: painting, counts, commands, renaming, adding and drags
    // (notes_form_books.cpp, notes_form_books_paint.cpp).
public:
    class QMenu *TreePM = nullptr;
    class QAction *TreeAddMI = nullptr;
    class QAction *TreeRenameMI = nullptr;
    class QAction *TreeDelete = nullptr;
    class QMenu *TreeColorMI = nullptr;
    class QAction *TreeMoveUpMI = nullptr;
    class QAction *TreeMoveDownMI = nullptr;
    class QAction *TreeEditMI = nullptr;
    class QAction *ShowNumber = nullptr;
    // The questions the commands ask in windows of their own; tests answer them instead.
    std::function<int(const QString &Text, const QString &Caption, unsigned Flags)> TreesMessageHook;
    std::function<bool(TTreeInfo *Notebook)> TreePropertiesHook;
    std::function<bool(qint32 &Color)> TreeChooseColorHook;

    // The clock that spaces double clicks from folds, in milliseconds; tests set their own.
    std::function<qint64()> TreesClock;
    // Test seam: the widget a drag over the pane comes from, where no drag of the window system runs.
    std::function<QObject *()> TreesDragSource;
    // Where pane rows dropped on a row land.
    enum class TTreesDropAt { Above, On, Below };

    void TreeAddMIClick();
    void StoreAccountOrder();
    void TreePMPopup();
    void TreeRenameMIClick();
    // Shift held deletes for good.
    void TreeDeleteMIClick(bool Shift);
    void SetTreeColor(class QAction *Entry);
    void TreeMoveMIClick(int Step);
    void TreeEditMIClick();
    void ShowNumberExecute();
    // The add row's typed name: a notebook of the local account, chosen.
    void TreesVTNewData(const QString &Text);
    // Starts the add row's name editor, as a click on the row does.
    void EditTreesAddRow();
    // The pane's chosen rows dropped at Target: accounts first, then notebooks, which take the
    // account they land in; Copy makes empty twins instead. False when the drop is refused.
    bool TreesDropRows(TTreeNode *Target, TTreesDropAt At, bool Copy);
    // Notes dropped on a notebook: moved, or copied with their pages. The ids now in the notebook.
    QList<qint64> TreesDropNotes(bool Copy, qint64 idTree, const QList<qint64> &IDs);
    // The count beside a row ("" for none), as painted.
    QString TreesRowCountText(const class QModelIndex &Row) const;

private:
    friend class TBooksPaneHost;
    void setupBooks();
    void setupBooksPaint();
    bool treesCountHint(class QHelpEvent *Event);
    void booksMenuTexts();
    void treesNewText(TTreeNode *Node, const QString &Text);
    void reloadTreesPaneChoosing(const QList<qint64> &TreeIDs, const QList<qint64> &AccountIDs);
    int treesAsk(const QString &Text, const QString &Caption, unsigned Flags);
    class TNotebooksPaneDelegate *FBooksDelegate = nullptr;
    class TContainersPaneCommands *FBooksCommands = nullptr;
    // --- end of the notebooks pane

    // Drags in the note tree: notes moved or copied, page tabs moved onto notes, files dropped in,
    // notes dragged out as files (notes_form_drops.cpp).
public:
    // Test seam: answers the notices of dropped files instead of a message box.
    std::function<int(const QString &Text, const QString &Caption, unsigned Flags)> DropsMessageHook;
    // What a drag over the tree carries: files from outside, notes of this tree, or a page tab of
    // the editor frame.
    enum class TNoteDragSource { Outside, Notes, PageTab };
    // A drag over the note tree at Pos (viewport coordinates) and its drop; true when accepted.
    // The tree's viewport events come here; tests may call them with the source they stand for.
    bool NotesVTDragOver(TNoteDragSource Source, const class QMimeData *Data, QPoint Pos, bool Ctrl);
    bool NotesVTDragDrop(TNoteDragSource Source, const class QMimeData *Data, QPoint Pos, bool Ctrl);
    void NotesVTDragLeave();
    // The data of a drag of the selected notes: their ids for this window, the files for others.
    class QMimeData *CreateNotesDragData();
    // Shows the note under a hovering page tab after half a second.
    QTimer *NoteSwitchTimer = nullptr;
    // The files a drag out of the window offers: one .docx per selected note and sub-note.
    QStringList DropperGetFiles();
    void DropperEndDrag();
    // Imports the .rtf and .txt files dropped at the note TargetID (0: the top level).
    void ImportDroppedFiles(const QStringList &Files, qint64 TargetID, int DropMode);

private:
    friend class TNotesDropInput;
    void setupDrops();
    void startNotesDrag();
    void NoteSwitchTimerTimer();
    void showDropNotice(int Notice);
    bool dropNotes(const QPoint &Pos, bool Ctrl);
    bool dropPage(const QPoint &Pos, bool Ctrl);
    void CopyDraggedNotes();
    void MoveDroppedNotes(TTreeNode *Target, int DropMode, qint32 TreeID);
    std::unique_ptr<TDropper> FDropper;
    QStringList FDropFiles;
    // The private folder of the last drag-out's files; it goes with the window.
    QObject *FDropFolder = nullptr;
    // Copies of a copy-drop, in the order they are placed.
    QStringList FDragIDs;
    // The page tab being dragged (found at its first move over the tree) and its note; -1 none.
    qint64 FDragTabID = -1;
    qint64 FDragTabNoteID = -1;
    QPointer<QObject> FDragTabData;
    // The note row a page tab hovers on (its note's id; 0 none).
    qint64 FTabDragNoteID = 0;
    bool FDraggingOut = false;
    // --- end of drags

    // The header with the title and tags, the path bar, the tab buttons, the navigation buttons,
    // the search result label and the status bar panels (notes_form_header.cpp).
public:
    void BuildTagButtons();
    void UpdatePathBar();
    void LayoutTabButtons();
    void UpdateNavButtons();
    void UpdateFindLabel();
    void UpdateStatusCounts();
    void ShowWordCounts(int Words, int SelectedWords);
    // A click on one of the window's panels in the main status bar: 0 the word counts (the counts
    // box), 1 the note's dates (the next choice of dates).
    void StatusPanelClick(int Which);
    // The main status bar's item panel text.
    QString StatusText() const { return FStatusText; }
    void AddTagBtnClick();
    // The navigation history: one step back or forward, a chosen entry, a path button's note.
    void NavBackBtnClick();
    void NavFwdBtnClick();
    void NavHistoryItemClick(int Index);
    void PathButtonClick(qint64 NoteID);
    void NavPathScrollLeftBtnClick();
    void NavPathScrollRightBtnClick();
    const QStringList &NavHistory() const { return FNav.Entries; }
    int NavIndex() const { return FNav.Index; }
    // Drops the entries of notes no longer loaded (after deletes, before the drop-down opens).
    void PurgeNavHistory();
    void TrimNavHistory();
    // The path bar's menu: copy the focused note's path, clear the history.
    QMenu *NotesPathPM = nullptr;
    QAction *CopyPathMI = nullptr;
    QAction *ClearHistoryMI = nullptr;
    void NotesPathPMPopup();
    void CopyPathMIClick();
    void ClearHistoryMIClick();
    QMenu *NotesNavPM = nullptr;
    // Set once the user closed the customized-view bar for the notes module.
    bool CustomizedClosed = false;

private:
    void setupHeader();
    void headerLanguageChanged();
    // Takes the notes window's panels out of the main status bar (on hide).
    void removeStatusPanels();
    void fillNavHistoryMenu();
    void placePathBox();
    QString FStatusText;
    // The path bar's layout and scroll position, the status panels' state (notes_form_header.cpp).
    class THeaderState *FHeaderState = nullptr;
    // --- end of the header

    // Title formatting, conversion to events and to-dos, mail, print, word counts, word wrap, zoom
    // and spelling (notes_form_format.cpp). Made before the window's commands, which place them.
public:
    // The title format submenu: bold, italic, underline, text and background colours.
    class QMenu *FormatFontSMI = nullptr;
    class QAction *FontBoldMI = nullptr;
    class QAction *FontItalicMI = nullptr;
    class QAction *FontUnderlineMI = nullptr;
    class QMenu *FontColorMI = nullptr;
    class QMenu *FontBackColorMI = nullptr;
    // Conversion of the selected notes to events and to-dos.
    class QMenu *ConvertToSMI = nullptr;
    class QAction *ConvertToAppointment = nullptr;
    class QAction *ConvertToTask = nullptr;
    class QAction *SendMail = nullptr;
    class QAction *Print = nullptr;
    class QAction *WordsCount = nullptr;
    class QAction *WordWrap = nullptr;
    class QAction *ZoomInMI = nullptr;
    class QAction *ZoomOutMI = nullptr;
    class QAction *ZoomResetMI = nullptr;
    class QAction *CheckSpelling = nullptr;
    // Counters of the selected notes' pages (CountSelectedWords, CountSelectedCharacters).
    qint32 FSelWordCount = 0;
    qint32 FSelCharCount = 0;
    qint32 FSelCharCountWithSpaces = 0;
    // Test seams: the counts and spelling boxes, and the colour dialog (false when cancelled).
    std::function<int(const QString &Text, const QString &Caption, unsigned Flags)> FormatMessageHook;
    std::function<bool(qint32 &Color)> FormatChooseColorHook;

    // Kind 0 bold, 1 italic, 2 underline (Value 1 sets, 0 clears), 3 text colour, 4 background.
    void ApplyTitleFormat(int Kind, qint32 Value);
    void FontStyleMIClick(class QAction *Entry);
    void SetFontColor(qint32 Color);
    void SetBackColor(qint32 Color);
    void FormatFontSMIPopup();
    void ConvertToAppointmentExecute();
    void ConvertToTaskExecute();
    void SendMailMIClick();
    void PrintExecute();
    void WordsCountExecute();
    void CountSelectedWords();
    void CountSelectedCharacters();
    void WordWrapExecute();
    void ZoomInMIClick();
    void ZoomOutMIClick();
    void ZoomResetMIClick();
    void CheckSpellingExecute();
    // Enables and checks the entries above for the focused note and the selection.
    void UpdateFormatCommands();

private:
    void setupFormatCommands();
    // The selected notes made into events (or to-dos), in the selection's order.
    void convertSelectedNotes(bool ToEvents);
    // --- end of format commands

    // Tags of notes: the tags submenu, tags typed in the title or text, the tag strip's buttons
    // (notes_form_tags.cpp); copy, cut and paste of notes (notes_form_clipboard.cpp).
public:
    class QMenu *TagsMI = nullptr;
    class QAction *TagsAddMI = nullptr;
    class QAction *TagsEditMI = nullptr;
    class QAction *TagsRemoveAllMI = nullptr;
    class QAction *Cut = nullptr;
    class QAction *Copy = nullptr;
    class QAction *Paste = nullptr;
    class QAction *CopyLink = nullptr;
    // Test seams for the tag dialogs: a new tag's name, and the picked tags (preset with the
    // focused note's); true on OK. Without them the module's services' dialogs open; without those
    // too the entries stay disabled.
    std::function<bool(QString &TagName)> TagsAddHook;
    std::function<bool(const QPoint &At, QStringList &Tags)> TagsChooseHook;
    void TagsMIPopup();
    // A tag entry of the submenu; its check has already flipped.
    void TagsMenuItemClick(class QAction *Entry);
    void TagsAddMIClick();
    void TagsEditMIClick();
    void TagsRemoveAllMIClick();
    // TSyncForm: the main window's tag for the writable selected notes.
    void AddTag(const QString &TagName) override;
    // A tag typed in the title or the text: the focused note only.
    void AddTagFromEditor(const QString &TagName);

    void CutMIClick();
    void CopyMIClick();
    void PasteMIClick();
    void CopyLinkMIClick();
    // The selected notes (plain text) and their subtrees (the note stream) on the clipboard.
    bool CopyNotesToClipboard();
    // Reads a note stream into the focused notebook; the ids now there. Notes of the stream that
    // lie in the trash come back with their ids. A damaged stream throws EItemStreamError and
    // stores nothing.
    QList<qint64> PasteNotesStream(const QByteArray &Stream);
    void UpdateClipboardCommands();

private:
    void setupTags();
    // The seam when set, else the module's services' dialog; empty when neither is there.
    std::function<bool(QString &)> newTagDialog() const;
    std::function<bool(const QPoint &, QStringList &)> chooseTagsDialog() const;
    void setupClipboard();
    void tagsStoreAndShow();
    // --- end of tags and clipboard

    // The window's note commands: adding, deleting, indenting, moving, sorting, expanding,
    // properties, editor windows, status, read-only, favourites, icons, undo and redo, the rows'
    // menu and its enabling (notes_form_commands.cpp).
public:
    // The window's actions by name (direct children of the window).
    QAction *CommandAction(const char *Name) const;
    // Test seams: the questions the commands ask, the keys held when a command runs, and the
    // properties dialog of a new or focused note (true when the note was stored).
    std::function<int(const QString &Text, const QString &Caption, unsigned Flags)> CommandsMessageHook;
    std::function<Qt::KeyboardModifiers()> CommandModifiers;
    std::function<bool(TNote *Note)> NotePropertiesHook;
    class QAction *EditNoteMI = nullptr;
    class QMenu *StatusMI = nullptr;
    class QMenu *IconSMI = nullptr;
    class QMenu *SortMI = nullptr;
    class QAction *SortSubItemsNameMI = nullptr;
    class QAction *PropMI = nullptr;
    // A new note under Parent (null or the root: the top level) at Index (negative: after the last
    // of its level), shown in the properties dialog; its id, or 0 when the dialog was cancelled.
    qint64 AddNote(TTreeNode *Parent, int Index);
    void AddToRootMIClick();
    void AddMIClick();
    void AddSibSBClick();
    void EditMIClick();
    void DeleteMIClick();
    void RightSBClick();
    void LeftSBClick();
    void UpSBClick();
    void DownSBClick();
    // Field: 3 title, 2 modified, 4 created, 0 custom order; the current field again reverses it.
    void SortMIClick(int Field);
    void SortSubItemsNameMIClick();
    void ExpandCollapseMIClick();
    void ModifyMIClick();
    void FavoriteExecute();
    void ReadOnlyMIClick();
    // Status: 0 public, 1 private, 2 custom; for the writable selected notes.
    void StatusMIClick(int Status);
    void RemoveIconExecute();
    void UndoExecute();
    void RedoExecute();
    void UpdateCommands();
    // Pos: in the tree's viewport, where the menu opens.
    void NotePMPopup(const QPoint &Pos);

    // The icon picker, the select-all key, a new page, the sticky switch and the access key
    // (notes_form_more.cpp).
    // Test seam: the icon picker on the focused note's icon (-1: none); true on OK.
    std::function<bool(qint32 &IconIndex)> PickIconHook;
    void PickIconExecute();
    void SelectAllExecute();
    void LeafAddExecute();
    void StickyExecute();
    void AccessToggleExecute();

private:
    void setupCommands();
    // The tips the language's tag rule gives the commands wrong (the to-do window's).
    void commandsLanguageChanged();
    void setupMoreCommands();
    // One undo step for the notes of IDs as the window holds them now.
    void recordUndoGroup(const QString &IDs);
    void fillNotePM();
    int askCommand(int TextID, int TitleID, unsigned Flags);
    void storeLoadedNotes();
    void treeMove(int Move);
    std::vector<class TTreeItem *> deleteRows() const;
    // The notes of IDs a delete may take (comma list in, comma list out).
    QString writableForDelete(const QString &IDs);
    class QTimer *FCommandUpdateTimer = nullptr;
    // --- end of commands

    // The window's layout: tab buttons, page tabs dropped on notes, the title header, the panes'
    // arrangement and splitters, the customized-view bar, the tool bar and its customizing, the
    // bar switches, the PDF switch, colours and the quick-add bar (notes_form_layout.cpp).
public:
    // The notes below the notebooks pane, or beside it.
    class QAction *NotesBelowLists = nullptr;
    class QAction *NotesBesideLists = nullptr;
    // The bar switches and the PDF preview switch, for the view menu.
    class QAction *Navigation = nullptr;
    class QAction *ShowFilter = nullptr;
    class QAction *QuickAddBar = nullptr;
    class QAction *ViewShowPDF = nullptr;
    class QToolButton *CustHideBtn = nullptr;
    class QMenu *CustToolbarPM = nullptr;
    class QAction *RemoveTBItemMI = nullptr;
    class QAction *CustToolbarMI = nullptr;
    // Test seam: the tool bar's customizing dialog; true on OK.
    std::function<bool(QToolBar *Toolbar, const QString &DefaultLayout, bool &HideText)> CustomizeToolbarHook;
    // FromMenu toggles the arrangement; the actions set it by their tag.
    void SplitModeClick(class QAction *Sender, bool FromMenu);
    void SplitModeUpdate();
    void CustHideBtnClick();
    // Pos: in the tool bar; shows the remove entry only over a removable item.
    void CustToolbarPMPopup(const QPoint &Pos);
    void RemoveToolbarItemClick();
    void CustToolbarMIClick();
    void NavigationExecute();
    void ShowFilterExecute();
    void QuickAddBarExecute();
    void ViewNotesFilterExecute();
    void ViewShowPDFExecute();
    void UpdateColors() override;
    // A page tab dropped on the editor once it shows another note than the page's (the tree's
    // hover switched it): the page moves there as the last page, or with Ctrl a copy goes there.
    // False when the drop is not such a drop; the frame then handles it as its own.
    bool RichEditFrame1TabsTCDragDrop(const class QMimeData *Data, bool Ctrl);
    // Whether a page tab over the editor is taken by the drop above.
    bool RichEditFrame1TabsTCDragOver(const class QMimeData *Data) const;
    // The title editor of the header: while it has the focus the note's title follows it; leaving it
    // stores the note; Tab, Enter and Escape go on to the text editor.
    void HeaderTEFRichViewEditChange();
    void HeaderTEFRichViewEditEnter();
    void HeaderTEFRichViewEditExit();
    // Key: set to 0 when taken.
    void HeaderTEFRichViewEditKeyDown(int &Key);

private:
    void setupLayout();
    // The window's Edit menu and its View entries, which the main window takes into its bar while
    // the notes show.
    void setupModuleMenus();
    void storePaneSize();
    class QAction *FRemoveToolbarItem = nullptr;
    // --- end of layout

    // The search box's menu (search fields, with-parents, recent searches) and the quick-filter
    // panel above the notebooks pane with its counts, menu and view commands
    // (notes_form_search.cpp, notes_form_filter.cpp).
public:
    // The search box's menu: recent searches, the four search fields (all, titles, texts, tags)
    // and whether the parents of what is found show.
    class QMenu *FindFieldsPM = nullptr;
    class QMenu *RecentSMI = nullptr;
    class QAction *MenuItem1 = nullptr;
    class QAction *MenuItem2 = nullptr;
    class QAction *MenuItem3 = nullptr;
    class QAction *MenuItem4 = nullptr;
    class QAction *WithParentsMI = nullptr;
    // An emptied box stores the notebooks' remembered notes first; then the panes are refilled
    // with the search applied.
    void FindCBChange();
    // Keeps a text of two characters or more at the top of the recent searches ([NotesFind]).
    void FindCBExit();
    void FindFieldsPMPopup();
    void FindPopupClick(class QAction *Entry);
    void WithParentsMIClick();
    void RecentSMIPopup();
    // The recent search at Index into the box, to the top of the list, searched.
    void RecentFindClick(int Index);

    // The quick-filter panel: a header row and one row per listed kind with its note count.
    TListTreeView *FilterVT = nullptr;
    TTreeModel *FilterModel = nullptr;
    class QToolButton *FilterMoreBtn = nullptr;
    class QMenu *FiltersPM = nullptr;
    class QAction *MenuItem11 = nullptr;
    class QAction *MenuItem12 = nullptr;
    class QAction *MenuItem13 = nullptr;
    class QAction *MenuItem14 = nullptr;
    class QAction *FiltersAutoHideMI = nullptr;
    class QAction *SmartCloseMI = nullptr;
    // The View menu's quick filters; their data is their kind.
    class QAction *FilterAll = nullptr;
    class QAction *FilterFavorite = nullptr;
    class QAction *FilterViewed = nullptr;
    class QAction *FilterModified = nullptr;
    static constexpr quint8 FilterHeaderKind = 0xFF;
    // Rebuilds the panel with fresh counts; a sender (a click on the header) first folds or
    // unfolds it. Runs after every rebuild of the note tree.
    void FilterBtnClick(QObject *Sender);
    // A filter command: its kind, or back out of it when it is the active one.
    void FilterExecute(class QAction *Sender);
    void FilterUpdate();
    // The count a kind's row shows; -1 when the kind is not listed.
    int FilterRowCount(int Kind) const;
    void FilterVTClick(const class QModelIndex &Index);
    void FilterMoreBtnClick();
    void FiltersPMPopup();
    void FilterAllMIClick(class QAction *Entry);
    void FiltersAutoHideMIClick();
    void FilterCloseBtnClick();

private:
    void setupSearch();
    void setupFilter();
    // The filter commands, made when the View menu is (before the panel).
    void makeFilterActions();
    void searchLanguageChanged();
    void filterLanguageChanged();
    QString searchShortcutText() const;
    void FilterVTFocusChanged();
    int FFilterCounts[4] = {-1, -1, -1, -1};
    bool FFillingFilter = false;
    // --- end of search box and quick filters

    // Finding and replacing across notes and titles with the shared find dialog; the find view
    // whose page texts load on a worker and also serve the search box (notes_form_find.cpp).
public:
    // The tool bar's find item and the editor's Find: the shared dialog on its find tab with this
    // window's run behind its buttons. Replace opens it on the replace tab; Find next repeats the
    // dialog's last request.
    void FindSBClick();
    void RichEditFrame1FindExecute();
    void RichEditFrame1ReplaceExecute();
    void RichEditFrame1FindNextExecute();
    // The run behind the dialog's buttons. Collecting the matches and replacing all go on in slices
    // after it returns; findRunDone tells when the request is answered.
    void FindInNotes(class TFindDialog &Dialog);
    // The matches of the last run, in their order: note id and page id (-1 for the title).
    QList<QPair<qint64, qint64>> FindMatches() const;
    // Whether a page of the note holds UpperText (upper-cased), read from the shared page texts;
    // false while they are not loaded.
    bool FindPagesContain(qint64 NoteID, const QString &UpperText) const;
    bool FindTextsLoaded() const;
    // The find text while the dialog's current match is the title of the note NoteID, the focused
    // one: the tree highlights it in the row. Empty otherwise.
    QString PendingTitleMatch(qint64 NoteID) const;
    // Test seam: the run's notices and its wrap-around question.
    std::function<int(const QString &Text, const QString &Caption, unsigned Flags)> FindMessageHook;
    // The shared page texts and the find view's order belong to the notes as they are: cleared
    // (findNotesChanged) when notes are added, moved, sorted, deleted or merged.
    bool FFindViewLoaded = false;

signals:
    void findRunDone();

private:
    void setupFind();
    // The notes changed: the page texts and the find view are read again when next needed; a
    // search of the box that reads pages waits for the new texts.
    void findNotesChanged();
    // Runs Then once the page texts of the current notes are loaded (at once when they are).
    void whenFindTextsLoaded(std::function<void()> Then);
    // The window hides: the find view goes, and the dialog when it serves this window.
    void findWindowHidden();
    void installFindHandler(class TFindDialog &Dialog);
    void openFindDialog(int Tab);
    void buildFindView(const QString &Scope);
    void findMatchesCollected(quint64 Run);
    void findStep(class TFindDialog &Dialog);
    bool goToFindMatch(class TFindDialog &Dialog, int Index);
    int replaceInFocusedTitle();
    void replaceAllSlice(quint64 Run, int Count);
    int findAsk(const QString &Text, unsigned Flags);
    void closeFindStatus();
    // Shared: the run's state lives as long as its last queued slice may.
    std::shared_ptr<struct TNotesFindState> FFind;
    // --- end of find and replace
};
