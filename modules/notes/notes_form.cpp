/*
 * Builds the notes window and keeps its panes, settings and database in step. The constructor
 * makes the lists and controls; UpdateData then restores the saved state and starts the background
 * load, and SaveData writes that state back. The notebooks pane decides which notebook is meant,
 * the note tree which note, and the pages at the right show it. Showing and hiding the window
 * start and cancel the load, with NotesDirty as the shared sign that the notes in memory cannot be
 * relied on yet. The undo stack belongs to the program rather than to one window, and goes when
 * the database closes.
 */
#include "modules/notes/notes_form.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/utils/search_query.h"
#include "app/utils/text_utils.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/tree_operations.h"
#include "app/widgets/tree_view.h"
#include "app/widgets/teardown.h"
#include "db/database.h"
#include "db/db_events.h"
#include "items/core/accounts.h"
#include "items/core/database_params.h"
#include "items/core/item_types.h"
#include "items/core/undo_database.h"
#include "items/modules/item_containers.h"
#include "items/modules/notes.h"
#include "items/views/tree_views.h"
#include "modules/notes/core/note_tree_fill.h"
#include "modules/notes/core/note_tree_rules.h"
#include "modules/notes/core/notebooks_rules.h"
#include "modules/notes/core/notes_layout_rules.h"
#include "modules/notes/note_tree_rows.h"
#include "modules/notes/notes_services.h"
#include "ui/common/attachments_frame.h"
#include "ui/common/dropper.h"
#include "ui/common/search_edit.h"
#include "ui/common/tagedit/tag_edit_frame.h"
#include "ui/common/view_load_threads.h"
#include "ui/richtext/editor/page_tabs.h"
#include "ui/richtext/editor/rich_edit_frame.h"

#include <QApplication>
#include <QBoxLayout>
#include <QFontMetrics>
#include <QPushButton>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QScrollBar>
#include <QShowEvent>
#include <QSplitter>
#include <QStackedWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

// Borrowed pointer to the stack owned below; null before a form with a database exists and again
// after the database has closed.
TUndoStack *NoteUndoStack = nullptr;
// Set by the constructor. While it is set, notebook counts are read from the database, and
// UpdateData and FormShow start a load unless one is pending.
bool NotesDirty = false;
// Written by the destructor, so the scroll position outlives the window.
int SavedNoteTreeOffset = 0;
qint64 LastShownNoteID = 0;
// Time of the last fold or unfold outside loading, from NotesClock; 0 when no clock is set.
qint64 LastCollExpandTick = 0;

namespace {

std::unique_ptr<TItemUndoStack> g_noteUndoStack;
// Its address serves as the key of the event registration; the value is not used.
const char g_noteUndoKey = 0;

const int notesModule = 3;
const int notesTextNotes = 123;
const int notesTextNotebooks = 3959;
const int notesTextQuickAdd = 500;

QWidget *panel(QWidget *Parent, const char *Name)
{
    auto *widget = new QWidget(Parent);
    widget->setObjectName(QLatin1String(Name));
    return widget;
}

} // namespace

// DB may be null: the form is still built, with zero counts and no undo stack of its own making.
// FView and FTrees must exist before the counters and the undo registration, which use them.
TNotesForm::TNotesForm(TDB *DB, QWidget *Parent) : TSyncForm(Parent), FDB(DB)
{
    setObjectName(QStringLiteral("NotesForm"));
    FAccounts = std::make_unique<TAccountList>(FDB, itNote);
    FView = std::make_unique<TNoteView>(FDB, false);
    FTrees = std::make_unique<TNoteTreeInfoList>(FDB);
    FNewNotes = std::make_unique<TNoteList>(FDB, false);
    FTreesFill = std::make_unique<NotebooksPane::TNotebooksFill>();
    // FTreeCounts is set on both branches, so the rest of the window need not test for it; without
    // a database its counter answers 0.
    if (FDB)
        // Once every note is loaded and merged the counts come from memory; before, and while a
        // change of another connection waits for its reload, from the database.
        FTreeCounts =
            std::make_unique<NotebooksPane::TNotebookCounts>(NotebooksPane::TNotebookCounts::TAllCounter(
                [this, fromDatabase = NotebooksPane::TNotebookCounts::DatabaseAllCounter(*FDB)] {
                    if (NotesDirty)
                        return fromDatabase();
                    return NotebooksPane::TNotebookCounts::ListCounts(Notes(), *FTrees);
                }));
    else
        FTreeCounts = std::make_unique<NotebooksPane::TNotebookCounts>(
            NotebooksPane::TNotebookCounts::TCounter([](const NotebooksPane::TRowKey &) { return 0; }));
    // Matches the notes against FSearchMatchesText a slice at a time, so a long list does not
    // block the window. The answer for each note is kept in FSearchMatches under its id.
    FSearchFill = std::make_unique<Notes::TNoteSlicedFill>(
        Notes::TNoteFillSlices::SearchRows,
        [this](int Row) {
            // Rows are read by index from the live list, so a row past its present end is skipped.
            if (Row >= Notes().Count())
                return;
            TNote *note = Notes().Items(Row);
            FSearchMatches.insert(
                note->idItem(), qrvl::MatchSearchQuery(FSearchMatchesText, [this, note](const QString &Term) {
                    return NoteMatchesFindText(*note, Term);
                }));
        },
        std::function<qint64()>{}, this);
    // A restart may be for another search text, so answers from the earlier run must not stay
    // among the new ones.
    connect(FSearchFill.get(), &Notes::TNoteSlicedFill::Restarted, this, [this] { FSearchMatches.clear(); });
    connect(FSearchFill.get(), &Notes::TNoteSlicedFill::Finished, this, [this] {
        // Cleared before the waiting requests run, so they find the matches up to date. The list
        // is swapped for an empty one first: a request that queues another one then adds to the
        // new list instead of changing the one being walked.
        FSearchMatchesStale = false;
        // Every request that waited for the matches runs, in the order they came.
        for (auto &then : std::exchange(FAfterSearch, {}))
            then();
    });
    // AddNew's note is marked unmodified, so the blank note does not count as an edit before the
    // user touches it.
    TNote *blank = FNewNotes->AddNew();
    blank->SetModified(false);
    // Must precede LanguageChanged, which uses the panes and frames made here without null checks.
    createControls();
    LanguageChanged();
    // Only the first form with a database makes the stack. Later forms find NoteUndoStack set and
    // share it, until the database closes and the next form starts a new one.
    if (!NoteUndoStack && FDB) {
        g_noteUndoStack = std::make_unique<TItemUndoStack>(FDB);
        NoteUndoStack = g_noteUndoStack.get();
        TDBEvents::RegisterEvent(dbeAfterClose, &g_noteUndoKey, &TNotesForm::FreeNoteUndoStack);
    }
    // Tested apart from the creation above, because a stack made by an earlier form must also
    // learn of this form's lists.
    if (g_noteUndoStack) {
        g_noteUndoStack->RegisterList(Notes());
        g_noteUndoStack->RegisterList(*FTrees);
    }
    registerAlerts();
    // Makes the first UpdateData or FormShow start a load.
    NotesDirty = true;
}

// The order matters. Background work stops first, then the frames let go of the note, then the
// rows are removed. All of it happens while the lists are alive, since the members are destroyed
// after this body and the child widgets later still, by the base class.
TNotesForm::~TNotesForm()
{
    CancelViewLoadThread(&Notes());
    FSearchFill->Cancel();
    // Read before the models are cleared, because an empty tree has no scroll position left.
    SavedNoteTreeOffset = NotesVT->verticalScrollBar()->value();
    RichEditFrame1->ReleaseNote();
    AttachmFilesFrame1->Done();
    ReleaseLinksFrame();
    // The rows name notes of lists that go before the trees do.
    NotesVT->CancelEditNode();
    NotesAddNewVT->CancelEditNode();
    TreesVT->CancelEditNode();
    NotesModel->clear();
    AddNewModel->clear();
    TreesModel->clear();
    DetachFromChildren(this);
}

// Called when the database has closed. The shared pointer is nulled before the stack is destroyed,
// so code reached during the destruction sees no stack rather than a dying one.
void TNotesForm::FreeNoteUndoStack()
{
    NoteUndoStack = nullptr;
    g_noteUndoStack.reset();
}

// The list belongs to FView, so the reference is good only as long as the view is.
TNoteList &TNotesForm::Notes() const
{
    return FView->Notes();
}

// Creates the widget tree, wires the signals and then hands over to the setup methods. Ownership
// follows the Qt parents, so nothing here is deleted by hand. Most controls get an object name, by
// which they can be found.
void TNotesForm::createControls()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    TopPan = panel(this, "TopPan");
    auto *topLayout = new QHBoxLayout(TopPan);
    topLayout->setContentsMargins(4, 2, 4, 2);
    TopTB = new QToolBar(TopPan);
    TopTB->setObjectName(QStringLiteral("TopTB"));
    FindLbl = new QLabel(TopPan);
    FindLbl->setObjectName(QStringLiteral("FindLbl"));
    FindLbl->setVisible(false);
    FindCB = new TMySearchEdit(TopPan);
    FindCB->setObjectName(QStringLiteral("FindCB"));
    // Its menu, typing and history: notes_form_search.cpp.
    topLayout->addWidget(TopTB);
    topLayout->addStretch(1);
    topLayout->addWidget(FindLbl);
    topLayout->addWidget(FindCB);
    layout->addWidget(TopPan);

    CustomizedPnl = panel(this, "CustomizedPnl");
    auto *customizedLayout = new QHBoxLayout(CustomizedPnl);
    customizedLayout->setContentsMargins(6, 2, 6, 2);
    CustomizedLbl = new QLabel(CustomizedPnl);
    CustomizedLbl->setObjectName(QStringLiteral("CustomizedLbl"));
    customizedLayout->addWidget(CustomizedLbl, 1);
    CustomizedPnl->hide();
    layout->addWidget(CustomizedPnl);

    // Left to right: the notebooks column, the note tree (or below the notebooks), the pages.
    MainSplitter = new QSplitter(Qt::Horizontal, this);
    MainSplitter->setObjectName(QStringLiteral("MainSplitter"));
    MainSplitter->setChildrenCollapsible(false);
    layout->addWidget(MainSplitter, 1);

    // A widget created with a splitter as its parent joins that splitter by itself, after those
    // already there. The order of creation is therefore the order from left to right: TreesPan
    // before NotesPan here, Notes2Pan before PreviewPnl further down.
    TreesPan = panel(MainSplitter, "TreesPan");
    auto *treesLayout = new QVBoxLayout(TreesPan);
    treesLayout->setContentsMargins(0, 0, 0, 0);
    treesLayout->setSpacing(0);
    FilterPan = panel(TreesPan, "FilterPan");
    FilterPan->hide();
    treesLayout->addWidget(FilterPan);
    TreesVT = new TListTreeView(TreesPan);
    TreesVT->setObjectName(QStringLiteral("TreesVT"));
    TreesModel = new TTreeModel(1, TreesVT);
    TreesVT->setModel(TreesModel);
    TreesVT->setHeaderHidden(true);
    TreesVT->setSelectionMode(QAbstractItemView::ExtendedSelection);
    TreesVT->setItemDelegate(new TTreeRowDelegate(TreesVT));
    TreesModel->setCellData([](const TTreeNode &Node, int, int Role) -> QVariant {
        if (Role != Qt::DisplayRole)
            return {};
        // The add row carries no data of its own; its text is that of a default-made row.
        if (Node.kind == NotebooksPane::AddRowKind)
            return NotebooksPane::RowText(NotebooksPane::TNotebooksRow{});
        // A row without an item falls back to the account pointer. The casts are unchecked, so
        // whoever fills this model must put a TNotebooksPaneRowItem in both places.
        const auto *row = static_cast<const TNotebooksPaneRowItem *>(Node.item ? Node.item : nullptr);
        if (!row && Node.account)
            row = static_cast<const TNotebooksPaneRowItem *>(Node.account);
        return row ? NotebooksPane::RowText(row->Row) : QVariant();
    });
    // The add row only loses the selectable flag; the others stay, so it can still take clicks
    // without joining a selection.
    TreesModel->setRowFlags([](const TTreeNode &Node, Qt::ItemFlags Flags) {
        return Node.kind == NotebooksPane::AddRowKind ? Flags & ~Qt::ItemIsSelectable : Flags;
    });
    // Splitter1 holds the note tree and, with the notes below the notebooks, the notebooks pane
    // above it; beside them it holds the note tree and the pages.
    Splitter1 = new QSplitter(Qt::Vertical, TreesPan);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setChildrenCollapsible(false);
    treesLayout->addWidget(Splitter1, 1);
    Splitter1->addWidget(TreesVT);
    // The selection model comes into being with setModel, so these connections must follow it, and
    // another setModel would leave them on the old one. One click can raise both signals, so
    // treesFocusChanged has to bear being called twice for a single move.
    connect(TreesVT->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { treesFocusChanged(); });
    connect(TreesVT->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { treesFocusChanged(); });

    NotesPan = panel(MainSplitter, "NotesPan");
    auto *notesLayout = new QHBoxLayout(NotesPan);
    notesLayout->setContentsMargins(0, 0, 0, 0);
    notesLayout->setSpacing(0);
    auto *pagesSplitter = new QSplitter(Qt::Horizontal, NotesPan);
    pagesSplitter->setObjectName(QStringLiteral("PagesSplitter"));
    pagesSplitter->setChildrenCollapsible(false);
    notesLayout->addWidget(pagesSplitter);

    // Starts beside the pages; ApplyPanesLayout may move it below the notebooks.
    Notes2Pan = panel(pagesSplitter, "Notes2Pan");
    auto *notes2Layout = new QVBoxLayout(Notes2Pan);
    notes2Layout->setContentsMargins(0, 0, 0, 0);
    notes2Layout->setSpacing(0);
    NotesAddNewPan = panel(Notes2Pan, "NotesAddNewPan");
    auto *addNewLayout = new QVBoxLayout(NotesAddNewPan);
    addNewLayout->setContentsMargins(0, 0, 0, 0);
    NotesAddNewVT = new TListTreeView(NotesAddNewPan);
    NotesAddNewVT->setObjectName(QStringLiteral("NotesAddNewVT"));
    AddNewModel = new TTreeModel(1, NotesAddNewVT);
    NotesAddNewVT->setModel(AddNewModel);
    NotesAddNewVT->setHeaderHidden(true);
    NotesAddNewVT->setRootIsDecorated(false);
    // The bar has a fixed height of one row, where a scroll bar would cover the row itself.
    NotesAddNewVT->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    NotesAddNewVT->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    addNewLayout->addWidget(NotesAddNewVT);
    notes2Layout->addWidget(NotesAddNewPan);
    NotesVT = new TListTreeView(Notes2Pan);
    NotesVT->setObjectName(QStringLiteral("NotesVT"));
    NotesModel = new TTreeModel(1, NotesVT);
    NotesVT->setModel(NotesModel);
    NotesVT->setHeaderHidden(true);
    NotesVT->setSelectionMode(QAbstractItemView::ExtendedSelection);
    NotesVT->setItemDelegate(new TTreeRowDelegate(NotesVT));
    // Rows differ in height, as tags may take a second line. With uniform heights the view would
    // measure one row and use that for the rest.
    NotesVT->setUniformRowHeights(false);
    notes2Layout->addWidget(NotesVT, 1);
    // The tree and the quick-add bar share text and flags, so a note reads the same in both.
    for (TTreeModel *model : {NotesModel, AddNewModel}) {
        model->setCellData([this](const TTreeNode &Node, int, int Role) -> QVariant {
            if (Role == Qt::DisplayRole)
                return NoteRowText(Node);
            return {};
        });
        // Section rows are captions; without the selectable flag they stay out of a selection of
        // notes.
        model->setRowFlags([](const TTreeNode &Node, Qt::ItemFlags Flags) {
            return Notes::NoteRowIsSection(Node.kind) ? Flags & ~Qt::ItemIsSelectable : Flags;
        });
    }
    connect(NotesVT->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { notesFocusChanged(); });
    // Filling the tree changes the selection too, so the counts are left alone until loading is
    // over.
    connect(NotesVT->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!Loading())
            UpdateStatusCounts();
    });
    // Keeps what the user folds: a note stores its own state, a section goes into the settings.
    // The tree also expands and collapses rows while it is filled, and without the Loading test
    // that would be saved as the user's choice.
    const auto folded = [this](const QModelIndex &Index, bool Expanded) {
        if (Loading())
            return;
        const TTreeNode *node = NotesModel->nodeOf(Index);
        if (TNote *note = NodeNote(node)) {
            note->SetExpanded(Expanded);
            note->Store(false);
        } else if (node && Notes::NoteRowIsSection(node->kind)) {
            // Sections are numbered from nrkSectionBase. Folding the row of kind nrkSectionBase +
            // 2 passes section 2 with true, and unfolding it passes 2 with false.
            Settings::Notes.CollapsedSections = Notes::SetNoteSectionCollapsed(
                Settings::Notes.CollapsedSections, node->kind - Notes::nrkSectionBase, !Expanded);
        }
        LastCollExpandTick = NotesClock ? NotesClock() : 0;
    };
    connect(NotesVT, &QTreeView::expanded, this, [folded](const QModelIndex &Index) { folded(Index, true); });
    connect(NotesVT, &QTreeView::collapsed, this,
            [folded](const QModelIndex &Index) { folded(Index, false); });

    PreviewPnl = panel(pagesSplitter, "PreviewPnl");
    auto *previewLayout = new QVBoxLayout(PreviewPnl);
    previewLayout->setContentsMargins(0, 0, 0, 0);
    previewLayout->setSpacing(0);
    HeaderPan = panel(PreviewPnl, "HeaderPan");
    auto *headerLayout = new QHBoxLayout(HeaderPan);
    headerLayout->setContentsMargins(8, 2, 4, 2);
    HeaderTEF = new TTagEditFrame(HeaderPan);
    HeaderTEF->setObjectName(QStringLiteral("HeaderTEF"));
    TagsPnl = panel(HeaderPan, "TagsPnl");
    headerLayout->addWidget(HeaderTEF, 1);
    headerLayout->addWidget(TagsPnl);
    previewLayout->addWidget(HeaderPan);

    NotesNavPnl = panel(PreviewPnl, "NotesNavPnl");
    auto *navLayout = new QHBoxLayout(NotesNavPnl);
    navLayout->setContentsMargins(4, 0, 4, 0);
    navLayout->setSpacing(0);
    const auto toolButton = [](QWidget *Parent, const char *Name) {
        auto *button = new QToolButton(Parent);
        button->setObjectName(QLatin1String(Name));
        button->setAutoRaise(true);
        return button;
    };
    NotesNavBackBtn = toolButton(NotesNavPnl, "NotesNavBackBtn");
    NotesNavFwdBtn = toolButton(NotesNavPnl, "NotesNavFwdBtn");
    NotesNavDropBtn = toolButton(NotesNavPnl, "NotesNavDropBtn");
    PathLeftBtn = toolButton(NotesNavPnl, "PathLeftBtn");
    PathRightBtn = toolButton(NotesNavPnl, "PathRightBtn");
    PathPnl = panel(NotesNavPnl, "PathPnl");
    PathSB = panel(PathPnl, "PathSB");
    for (QWidget *w : {static_cast<QWidget *>(NotesNavBackBtn), static_cast<QWidget *>(NotesNavFwdBtn),
                       static_cast<QWidget *>(NotesNavDropBtn), static_cast<QWidget *>(PathLeftBtn)})
        navLayout->addWidget(w);
    navLayout->addWidget(PathPnl, 1);
    navLayout->addWidget(PathRightBtn);
    PathLeftBtn->hide();
    PathRightBtn->hide();
    previewLayout->addWidget(NotesNavPnl);

    NoteTabBtnsPnl = panel(PreviewPnl, "NoteTabBtnsPnl");
    auto *tabButtonsLayout = new QHBoxLayout(NoteTabBtnsPnl);
    tabButtonsLayout->setContentsMargins(4, 0, 4, 0);
    MainTabBtn = toolButton(NoteTabBtnsPnl, "MainTabBtn");
    AttachmTabBtn = toolButton(NoteTabBtnsPnl, "AttachmTabBtn");
    ReferencesTabBtn = toolButton(NoteTabBtnsPnl, "ReferencesTabBtn");
    for (QToolButton *button : {MainTabBtn, AttachmTabBtn, ReferencesTabBtn}) {
        button->setCheckable(true);
        tabButtonsLayout->addWidget(button);
    }
    tabButtonsLayout->addStretch(1);
    previewLayout->addWidget(NoteTabBtnsPnl);

    PageControl1 = new QStackedWidget(PreviewPnl);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TextTS = panel(PageControl1, "TextTS");
    auto *textLayout = new QVBoxLayout(TextTS);
    textLayout->setContentsMargins(0, 0, 0, 0);
    RichEditFrame1 = new TRichEditFrame(TextTS);
    RichEditFrame1->setObjectName(QStringLiteral("RichEditFrame1"));
    textLayout->addWidget(RichEditFrame1);
    AttachmTS = panel(PageControl1, "AttachmTS");
    auto *attachmLayout = new QVBoxLayout(AttachmTS);
    attachmLayout->setContentsMargins(0, 0, 0, 0);
    AttachmFilesFrame1 = new TAttachmFilesFrame(AttachmTS);
    attachmLayout->addWidget(AttachmFilesFrame1);
    ReferencesTS = panel(PageControl1, "ReferencesTS");
    auto *referencesLayout = new QVBoxLayout(ReferencesTS);
    referencesLayout->setContentsMargins(0, 0, 0, 0);
    // The links frame comes from a service that may be unset or return null. The page and its
    // button exist either way, so LinksFrame1 must be tested before use.
    if (NotesServices().CreateLinksFrame)
        LinksFrame1 = NotesServices().CreateLinksFrame(ReferencesTS);
    if (LinksFrame1) {
        LinksFrame1->setObjectName(QStringLiteral("LinksFrame1"));
        referencesLayout->addWidget(LinksFrame1);
    }
    // Unlike a splitter, a stacked widget does not take in its children by itself, so each page is
    // added. The first one added becomes the current page, here the text.
    PageControl1->addWidget(TextTS);
    PageControl1->addWidget(AttachmTS);
    PageControl1->addWidget(ReferencesTS);
    previewLayout->addWidget(PageControl1, 1);
    // The page is switched first, so that the links frame and the tab buttons are updated for the
    // new current page.
    const auto showPage = [this](QWidget *Page) {
        PageControl1->setCurrentWidget(Page);
        BindLinksFrame();
        LayoutTabButtons();
    };
    connect(MainTabBtn, &QToolButton::clicked, this, [showPage, this] { showPage(TextTS); });
    connect(AttachmTabBtn, &QToolButton::clicked, this, [showPage, this] { showPage(AttachmTS); });
    connect(ReferencesTabBtn, &QToolButton::clicked, this, [showPage, this] { showPage(ReferencesTS); });
    // Shares the column with PageControl1 at the same stretch, so either one fills it when the
    // other is hidden.
    NoPnl = new QLabel(PreviewPnl);
    NoPnl->setObjectName(QStringLiteral("NoPnl"));
    NoPnl->setAlignment(Qt::AlignCenter);
    NoPnl->setWordWrap(true);
    NoPnl->hide();
    previewLayout->addWidget(NoPnl, 1);

    // Extra width goes to the right-hand part of both splitters; the notebooks and the note tree
    // keep theirs when the window grows.
    pagesSplitter->setStretchFactor(0, 0);
    pagesSplitter->setStretchFactor(1, 1);
    MainSplitter->setStretchFactor(0, 0);
    MainSplitter->setStretchFactor(1, 1);

    // Starting a running timer begins its interval again, so a quick series of starts ends in one
    // call, 100 ms after the last; the one below works the same way with 200 ms.
    ShowNoteTimer = new QTimer(this);
    ShowNoteTimer->setObjectName(QStringLiteral("ShowNoteTimer"));
    ShowNoteTimer->setSingleShot(true);
    ShowNoteTimer->setInterval(100);
    connect(ShowNoteTimer, &QTimer::timeout, this, [this] { ShowNoteTimerTimer(); });
    ShowNotesTimer = new QTimer(this);
    ShowNotesTimer->setObjectName(QStringLiteral("ShowNotesTimer"));
    ShowNotesTimer->setSingleShot(true);
    ShowNotesTimer->setInterval(200);
    connect(ShowNotesTimer, &QTimer::timeout, this, [this] { ShowNotesTimerTimer(); });

    // Keys of the whole window reach it before the focused control takes them.
    for (QWidget *w :
         {static_cast<QWidget *>(NotesVT), static_cast<QWidget *>(TreesVT),
          static_cast<QWidget *>(RichEditFrame1), static_cast<QWidget *>(RichEditFrame1->ActiveEditor()),
          static_cast<QWidget *>(RichEditFrame1->TabsTC)})
        if (w)
            w->installEventFilter(this);

    // These come last because the controls above must exist first.
    setupTree();
    setupBooks();
    setupDrops();
    setupHeader();
    setupQuickAdd();
    setupFormatCommands();
    setupTags();
    setupClipboard();
    setupCommands();
    setupLayout();
    setupSearch();
    setupFilter();
    setupFind();
    applyRowHeights();
}

// The quick-add bar is one row high and the title header one line of a large font, whatever the
// window's font.
void TNotesForm::applyRowHeights()
{
    // A font 16 pixels high gives a row of 22, a tree of 24 and a panel of 28, which leaves room
    // for the frames around the row.
    const int rowHeight = NotesVT->fontMetrics().height() + 6;
    NotesAddNewVT->setFixedHeight(rowHeight + 2);
    NotesAddNewPan->setFixedHeight(rowHeight + 4 + 2);
    QFont title = HeaderTEF->font();
    title.setPointSize(15);
    HeaderTEF->setFont(title);
    // At least 40 pixels: a title line of 24 gives 36 and is raised to 40, one of 32 gives 44.
    HeaderTEF->setFixedHeight(std::max(40, QFontMetrics(title).height() + 12));
}

// Asks to be told when notes or notebooks change in the database. A null, unconnected or other
// kind of database gets no alerts, and the window then works without them.
void TNotesForm::registerAlerts()
{
    auto *database = dynamic_cast<TDatabase *>(FDB);
    if (!database || !database->Connected())
        return;
    // An alert may arrive when the form is already gone; the guarded pointer is null by then and
    // the alert is dropped.
    QPointer<TNotesForm> self(this);
    database->AddEventAlert(QStringLiteral("NOTE,NOTETREE"), this, [self](const QString &Name) {
        if (self)
            self->HandleNotesDBEvent(Name);
    });
}

// Also runs once during construction, straight after createControls, so texts that depend on the
// language need to be set in this one path only.
void TNotesForm::LanguageChanged()
{
    TSyncForm::LanguageChanged();
    commandsLanguageChanged();
    // Screen readers name the panes as the navigation panel names the module.
    TreesVT->setAccessibleName(LangText(notesTextNotebooks));
    NotesVT->setAccessibleName(LangText(notesTextNotes));
    NotesAddNewVT->setAccessibleName(LangText(notesTextQuickAdd));
    RichEditFrame1->Relocalize();
    AttachmFilesFrame1->LanguageChanged();
    headerLanguageChanged();
    UpdateCustomizedPnl();
}

bool TNotesForm::ViewIsCustomized()
{
    return PrivateHiddenInModule[notesModule];
}

// Brings the window in line with the settings and the stored view. The rows are filled last, by
// LoadTreesPane, once fonts, panes, search text and view are in place.
void TNotesForm::UpdateData()
{
    // The notes load in the background while the window is filled and shown.
    if (NotesDirty && FDB && FDB->Connected() && !ViewLoadPending(&Notes()))
        startLoad();
    // A width of 0 means none was saved, and 160 is used: a splitter 900 wide is then split into
    // 160 and 740. The lower bound of 1 keeps the pages from getting a negative size while the
    // splitter is still narrow.
    const int treesWidth = Settings::MainForm.NotesTreesWidth > 0 ? Settings::MainForm.NotesTreesWidth : 160;
    MainSplitter->setSizes({treesWidth, std::max(1, MainSplitter->width() - treesWidth)});
    // Must come before applyRowHeights, which measures the controls' fonts.
    if (Settings::MainForm.FontSize > 0) {
        QFont f = font();
        f.setPointSize(Settings::MainForm.FontSize);
        setFont(f);
    }
    FilterPan->setVisible(Settings::Notes.Filter);
    NotesNavPnl->setVisible(Settings::Notes.Navigation);
    applyRowHeights();
    ApplyPanesLayout();
    NotesVT->setRootIsDecorated(true);
    FindCB->clear();
    // The matches belonged to the text just cleared, so they have to be worked out again before
    // they are used.
    FSearchMatchesStale = true;
    FView->Load(0);
    // The navigation history: its position on the first line, then the note ids.
    FNav =
        Notes::ParseNavHistory(FDB ? ReadDatabaseParam(*FDB, QStringLiteral("NoteNavHistory")) : QString());
    UpdateNavButtons();
    // With no row focused yet, the selection comes from FView->SelectedID(), which SaveData sets
    // before storing the view; that is why the view is loaded first.
    LoadTreesPane(SelectedTreeIDsText());
}

void TNotesForm::SaveData()
{
    // Only the size that the present layout uses is saved. In the other layout the pane is
    // measured against another splitter, and the value kept for it must survive.
    if (Settings::Notes.BelowLists)
        Settings::MainForm.NotesTreesHeight = TreesVT->height();
    else
        Settings::MainForm.NotesWidth = Notes2Pan->width();
    // Open edits are finished before anything is stored, so a title or text still being typed is
    // included.
    NotesVT->EndEditNode();
    RichEditFrame1->SaveNote();
    // Sets the selected note on the notebook in memory, so it has to come before FTrees->Store.
    RememberFocusedNote();
    FTrees->Store(false);
    // The view keeps a single id for the focused row: the account's on an account row, otherwise
    // the notebook's, and 0 with no row.
    const NotebooksPane::TNotebooksRow *row = FTreesFill->FocusedRow();
    if (!row)
        FView->SetSelectedID(0);
    else if (row->Kind == NotebooksPane::TRowKind::Account)
        FView->SetSelectedID(FocusedAccountID());
    else
        FView->SetSelectedID(FocusedTreeID());
    FView->Store();
    if (FDB)
        WriteDatabaseParam(*FDB, QStringLiteral("NoteNavHistory"), Notes::NavHistoryText(FNav));
    Settings::MainForm.NotesTreesWidth = MainSplitter->sizes().value(0, TreesPan->width());
}

// Goes to one note from elsewhere in the program. Params reads page/focus: "42/1" opens page 42
// and puts the focus in the editor, while an empty text gives 0 for both and leaves page and focus
// alone.
void TNotesForm::SelectRecord(qint64 ID, const QString &Params)
{
    // Saved first, because the steps below may put another note in the editor.
    RichEditFrame1->SaveNote();
    FindCB->clear();
    FSearchMatchesStale = true;
    // The note has no row under the present filter, so the filter goes back to notebooks, where
    // its own notebook can be opened.
    if (!FindNodeByID(NotesVT, ID))
        Settings::Notes.FilterType = Notes::nqfNotebooks;
    // The note's notebook is needed right now, so an empty list is loaded here rather than waiting
    // for the background load.
    if (Notes().Count() == 0)
        Notes().LoadAll();
    // The pane is loaded again only for a note of another notebook; an unknown ID leaves it as it
    // is.
    if (auto *note = dynamic_cast<TNote *>(Notes().FindItem(ID)); note && note->idTree() != FocusedTreeID())
        LoadTreesPane(QString::number(note->idTree()));
    const QStringList parts = Params.split(u'/');
    const qint64 pageID = parts.value(0).toLongLong();
    FFocusEditor = parts.value(1).toInt();
    RebuildNoteTree(false, QString::number(ID));
    if (pageID != 0)
        RichEditFrame1->SelectTabByID(pageID);
    // The note is shown before the focus is set, because the editor's enabled state is tested next
    // and has to be that of the new note.
    if (FFocusEditor != 0) {
        ShowFocusedNote(true);
        if (RichEditFrame1->ActiveEditor()->isEnabled())
            RichEditFrame1->ActiveEditor()->setFocus();
    }
    if (!NotesVT->currentIndex().isValid())
        FView->SetSelectedID(ID);
}

// Gives the ids of the selected rows. For an edit an empty answer stands, so nothing is changed
// that was not picked; otherwise the note last selected in the notebook stands in.
QString TNotesForm::GetSelection(bool ForEdit)
{
    QString ids = SelectedIDsText(NotesVT, ForEdit, true);
    if (!ids.isEmpty() || ForEdit)
        return ids;
    // On an account row there is no notebook, so the account's default one is used.
    qint32 treeID = FocusedTreeID();
    if (treeID == 0 && FDB)
        treeID = EnsureDefaultNoteTree(FDB, FocusedAccountID(), false);
    qint64 selected = 0;
    for (int i = 0; i < FTrees->Count(); ++i)
        if (FTrees->Items(i)->idTree() == treeID)
            selected = FTrees->Items(i)->SelectedItem();
    // Asked only when the list in memory has no selected note for the notebook; a result of 0 ends
    // as an empty text.
    if (selected == 0 && FDB)
        selected = FDB->ReadFieldAsInteger(
            QStringLiteral("select SelectedNote from NoteTreeUserDataView where idNoteTree=:P0"), treeID);
    return selected > 0 ? QString::number(selected) : QString();
}

QString TNotesForm::GetDisplayed()
{
    return AllNodeIDsText(NotesVT);
}

// The kind test protects the unchecked cast, as section rows carry no note. A null node is
// accepted, so callers can pass on what the model gave them.
TNote *TNotesForm::NodeNote(const TTreeNode *Node)
{
    if (!Node || Node->kind != Notes::nrkNote || !Node->item)
        return nullptr;
    return static_cast<TNoteRowItem *>(Node->item)->Item;
}

TNote *TNotesForm::FocusedNote() const
{
    return NodeNote(NotesModel->nodeOf(NotesVT->currentIndex()));
}

int TNotesForm::DisplayedNoteCount() const
{
    int count = 0;
    for (const TTreeNode *node : NotesModel->allNodes())
        if (NodeNote(node))
            ++count;
    return count;
}

// Null on an account row as well as with no focused row, so callers must not take null to mean an
// empty pane.
TTreeInfo *TNotesForm::FocusedTree() const
{
    const NotebooksPane::TNotebooksRow *row = FTreesFill->FocusedRow();
    return row && row->Kind == NotebooksPane::TRowKind::Notebook ? row->Notebook : nullptr;
}

qint32 TNotesForm::FocusedTreeID() const
{
    return qint32(FTreesFill->FocusedNotebookID());
}

// False also when no notebook is focused, so it does not prove there is one to write to;
// TreeForNewNote tests FocusedTree separately for that reason.
bool TNotesForm::FocusedTreeReadOnly() const
{
    TTreeInfo *tree = FocusedTree();
    return tree && tree->ReadOnly();
}

qint32 TNotesForm::FocusedAccountID() const
{
    return FTreesFill->FocusedAccountID();
}

// A new note goes to the focused notebook if that can be written to. On an account row, with no
// row, or in a read-only notebook it goes to the default notebook of the focused account.
qint32 TNotesForm::TreeForNewNote()
{
    if (FocusedTree() && !FocusedTreeReadOnly())
        return FocusedTreeID();
    return EnsureDefaultNoteTree(FDB, FocusedAccountID(), false);
}

// The selected rows as a comma list, "12,15" for two of them. Before the pane has a focused row,
// the id kept by the view is used, though only with a FilterType below 0; otherwise the text is
// empty.
QString TNotesForm::SelectedTreeIDsText() const
{
    if (FTreesFill->FocusedRow()) {
        QStringList ids;
        for (const NotebooksPane::TRowKey &key : FTreesFill->Selection().Rows)
            ids << QString::number(key.ID);
        return ids.join(u',');
    }
    if (FView->SelectedID() != 0 && Settings::Notes.FilterType < 0)
        return QString::number(FView->SelectedID());
    return QString();
}

// Changes the notebook in memory only, and nothing at all unless both a notebook and a note are
// focused.
void TNotesForm::RememberFocusedNote()
{
    if (TTreeInfo *tree = FocusedTree())
        if (TNote *note = FocusedNote())
            tree->SetSelectedItem(note->idItem());
}

// Moves the one note tree panel between two splitters instead of keeping two trees, so selection
// and scroll position need no copying. Calling it again in the same layout only sets the sizes.
void TNotesForm::ApplyPanesLayout()
{
    const int treesHeight = Settings::MainForm.NotesTreesHeight > 0 ? Settings::MainForm.NotesTreesHeight
                                                                    : Notes::notesPaneDefaultSize;
    const int notesWidth =
        Settings::MainForm.NotesWidth > 0 ? Settings::MainForm.NotesWidth : Notes::notesPaneDefaultSize;
    // The cast is unchecked: PreviewPnl must stay a direct child of the pages splitter.
    auto *pagesSplitter = static_cast<QSplitter *>(PreviewPnl->parentWidget());
    if (Settings::Notes.BelowLists) {
        // Adding a widget to a splitter also takes it out of its old one. The test avoids a
        // needless move; the end of Splitter1 is the place below the notebooks.
        if (Notes2Pan->parentWidget() != Splitter1)
            Splitter1->addWidget(Notes2Pan);
        Splitter1->setSizes({treesHeight, std::max(1, Splitter1->height() - treesHeight)});
    } else {
        // Index 0 puts the tree back to the left of the pages; appended, it would land at their
        // right.
        if (Notes2Pan->parentWidget() != pagesSplitter)
            pagesSplitter->insertWidget(0, Notes2Pan);
        pagesSplitter->setSizes({notesWidth, std::max(1, pagesSplitter->width() - notesWidth)});
    }
}

void TNotesForm::FormShow()
{
    RichEditFrame1->UpdateControlState();
    ApplyPanesLayout();
    UpdateStatusCounts();
    // FormHide cancels a running load, so notes still marked NotesDirty are loaded here, unless a
    // load is already pending.
    if (NotesDirty && !ViewLoadPending(&Notes()))
        startLoad();
}

void TNotesForm::FormHide()
{
    CancelViewLoadThread(&Notes());
    removeStatusPanels();
    findWindowHidden();
}

void TNotesForm::showEvent(QShowEvent *Event)
{
    TSyncForm::showEvent(Event);
    // Spontaneous events come from the window system, as when the window is minimised or restored.
    // They are left out, so the load and the status panels follow only the program's own showing
    // and hiding.
    if (!Event->spontaneous())
        FormShow();
}

void TNotesForm::hideEvent(QHideEvent *Event)
{
    TSyncForm::hideEvent(Event);
    if (!Event->spontaneous())
        FormHide();
}

bool TNotesForm::event(QEvent *Event)
{
    // reloadArrived is emitted before WMDataChanged runs, so slots connected directly act ahead of
    // it. Returning true ends the handling of the event here.
    if (Event->type() == WM_DATACHANGED) {
        emit reloadArrived();
        WMDataChanged();
        return true;
    }
    return TSyncForm::event(Event);
}

// Sees the events of the trees, the editor frame, its active editor and its tabs, where
// createControls installed it. Returning true keeps a key from the control, so the editor does not
// also act on Ctrl+Tab.
bool TNotesForm::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Event->type() == QEvent::KeyPress && notesTreeKey(static_cast<QKeyEvent *>(Event)))
        return true;
    return TSyncForm::eventFilter(Watched, Event);
}

// Catches keys from controls without the filter. A key that a filtered control ignored can arrive
// here too and is then tested a second time.
void TNotesForm::keyPressEvent(QKeyEvent *Event)
{
    if (!notesTreeKey(Event))
        TSyncForm::keyPressEvent(Event);
}

// The window's own keys, whichever of its controls has the focus.
bool TNotesForm::notesTreeKey(QKeyEvent *Event)
{
    // Other modifier bits are dropped, above all the keypad one, so Ctrl with the keypad's plus
    // compares equal to plain Ctrl.
    const Qt::KeyboardModifiers mods =
        Event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    const int key = Event->key();
    // Zoom and page keys reach the editor's note wherever the focus is in the window.
    if (mods == Qt::ControlModifier && RichEditFrame1->Note()) {
        // Key_Equal is accepted because on many keyboards plus shares a key with the equals sign
        // and needs Shift.
        if (key == Qt::Key_Plus || key == Qt::Key_Equal) {
            RichEditFrame1->ScalePlusBtn->click();
            return true;
        }
        if (key == Qt::Key_Minus) {
            RichEditFrame1->ScaleMinusBtn->click();
            return true;
        }
    }
    // Page keys are taken only while the focus is inside the editor frame; elsewhere they go on to
    // the control that has it.
    if (mods == Qt::ControlModifier && (key == Qt::Key_PageUp || key == Qt::Key_PageDown) &&
        RichEditFrame1->isAncestorOf(QApplication::focusWidget())) {
        const int count = RichEditFrame1->TabsTC->Tabs().Count();
        // There is no wrapping round: with 3 tabs and the last one current, index 2, Page Down
        // gives 3 and the tab stays. The key is still used up, so the text does not scroll
        // instead.
        const int index = RichEditFrame1->TabsTC->TabIndex() + (key == Qt::Key_PageUp ? -1 : 1);
        if (index >= 0 && index < count)
            RichEditFrame1->TabsTC->SetTabIndex(index);
        return true;
    }
    // Switches between two places: from the note tree to the editor, and from anywhere else in the
    // window back to the tree.
    if (mods == Qt::ControlModifier && Event->key() == Qt::Key_Tab) {
        if (NotesVT->hasFocus()) {
            RichEditFrame1->ActiveEditor()->setFocus();
        } else {
            NotesVT->setFocus();
        }
        return true;
    }
    return false;
}
