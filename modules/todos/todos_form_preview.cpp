/*
 * Builds the preview pane beside or below the to-do tree and fills it with the focused to-do's
 * notes, custom fields, attachments, references and tags. A focus change in the tree or on the
 * board starts ShowToDoTimer, which ends in ShowPreview; a tree rebuild calls ShowPreview
 * directly. FPreviewToDoID says whose contents the pane holds, and typed notes are stored to that
 * to-do, so PreviewNotesExit has to run before the id or the editor's text is replaced.
 * FPreviewLoading is set while the pane is filled and keeps change handlers from taking loaded
 * contents for the user's edits. The pane's size is kept in the settings separately for each
 * orientation.
 */
#include "modules/todos/todos_form.h"

#include "modules/calendar/core/preview_rules.h"
#include "modules/calendar/core/tags_strip_rules.h"
#include "modules/calendar/editor/calendar_services.h"
#include "modules/calendar/editor/preview_notes.h"
#include "modules/calendar/editor/tag_strip_buttons.h"
#include "modules/calendar/editor/custom_field_grid.h"
#include "modules/todos/core/todo_preview_rules.h"
#include "modules/todos/editor/assignee_frame.h"
#include "modules/todos/kanban_frame.h"

#include "app/core/language.h"
#include "app/start/environment.h"
#include "app/start/settings.h"
#include "app/widgets/colors.h"
#include "app/widgets/tab_text_button.h"
#include "app/widgets/event_filter_function.h"
#include "app/widgets/tag_chips.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/tree_view.h"
#include "items/core/item_types.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"
#include "items/views/todo_view.h"
#include "ui/common/attachments_frame.h"
#include "ui/common/attachments_strip.h"
#include "ui/common/search_edit.h"
#include "ui/common/tagedit/tag_edit_frame.h"
#include "ui/common/tagedit/tag_toolbar_frame.h"
#include "ui/richtext/editor/rich_edit_frame.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QCursor>
#include <QEvent>
#include <QItemSelectionModel>
#include <QPainter>
#include <QScopeGuard>
#include <QSplitter>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>

namespace {

constexpr int previewTextNotes = 603;
constexpr int previewTextFields = 19427;
constexpr int previewTextAttachments = 2300;
constexpr int previewTextReferences = 243;
constexpr int previewTextAssign = 1984;
constexpr int previewTextAssignHint = 1986;
constexpr int previewTextRemoveTag = 3279;
// Both sizes go through ScaleToDPI before use: the pane's size while none is stored, and the fold
// limit handed to PreviewSplitterMove.
constexpr int previewDefaultSize = 200;
constexpr int previewFoldBelow = 60;
// The to-do module's number among the modules (per-module settings).
constexpr int previewToDoModule = 2;

} // namespace

// Creates the pane's widgets and then connects them. The captions and the position come last
// because they work on widgets made earlier in the method.
void TToDosForm::setupPreview()
{
    // The tree's pane and the preview share a splitter in the tree's place.
    const int at = MainSplitter->indexOf(ToDosPan);
    Splitter1 = new QSplitter(Qt::Vertical);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setChildrenCollapsible(false);
    MainSplitter->replaceWidget(at, Splitter1);
    Splitter1->addWidget(ToDosPan);
    MainSplitter->setStretchFactor(at, 1);

    PreviewPnl = new QWidget(Splitter1);
    PreviewPnl->setObjectName(QStringLiteral("PreviewPnl"));
    Splitter1->addWidget(PreviewPnl);
    // The pane may be dragged down to a line: below the tree it folds there.
    PreviewPnl->setMinimumSize(1, 1);
    // When the window grows or shrinks, the tree takes the difference and the pane tends to keep
    // its size.
    Splitter1->setStretchFactor(0, 1);
    Splitter1->setStretchFactor(1, 0);
    auto *pane = new QVBoxLayout(PreviewPnl);
    pane->setContentsMargins(0, 0, 0, 0);
    pane->setSpacing(0);

    ToDoTabBtnsPnl = new QWidget(PreviewPnl);
    ToDoTabBtnsPnl->setObjectName(QStringLiteral("ToDoTabBtnsPnl"));
    auto *tabs = new QHBoxLayout(ToDoTabBtnsPnl);
    tabs->setContentsMargins(ScaleToDPI(2), 0, 0, 0);
    tabs->setSpacing(0);
    auto makeTab = [this, tabs](const char *Name) {
        TTabTextButton *b = AddPreviewPageButton(ToDoTabBtnsPnl, tabs, Name);
        connect(b, &QToolButton::clicked, this, [this, b] { PreviewTabBtnClick(b); });
        return b;
    };
    MainTabBtn = makeTab("MainTabBtn");
    UserFieldsTabBtn = makeTab("UserFieldsTabBtn");
    AttachmTabBtn = makeTab("AttachmTabBtn");
    ReferencesTabBtn = makeTab("ReferencesTabBtn");
    tabs->addStretch(1);
    // The panel is not put into the row's layout; BuildTagButtons hands it to FillPreviewTagStrip
    // together with the bar and the last tab button.
    TagsPnl = new QWidget(ToDoTabBtnsPnl);
    TagsPnl->setObjectName(QStringLiteral("TagsPnl"));
    TagsPnl->hide();
    pane->addWidget(ToDoTabBtnsPnl);

    PageControl1 = new QStackedWidget(PreviewPnl);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    pane->addWidget(PageControl1, 1);
    auto page = [this](const char *Name) {
        auto *p = new QWidget(PageControl1);
        p->setObjectName(QString::fromLatin1(Name));
        auto *l = new QVBoxLayout(p);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(0);
        PageControl1->addWidget(p);
        return p;
    };
    NotesTS = page("NotesTS");
    UserFieldsTS = page("UserFieldsTS");
    AttachmTS = page("AttachmTS");
    ReferencesTS = page("ReferencesTS");

    auto *notes = static_cast<QVBoxLayout *>(NotesTS->layout());
    AttachmFrame2 = new TAttachmFrame2(NotesTS);
    AttachmFrame2->setObjectName(QStringLiteral("AttachmFrame2"));
    AttachmFrame2->FExtraDropTargets = {PreviewPnl};
    notes->addWidget(AttachmFrame2);
    NotesMem = new TTagEditFrame(NotesTS);
    NotesMem->setObjectName(QStringLiteral("NotesMem"));
    NotesMem->MultiLine = true;
    NotesMem->Attachments = AttachmFrame2;
    // Tags reported while ShowPreview loads the notes are ignored; otherwise merely showing a
    // to-do could change and store it.
    NotesMem->OnTagSelected = [this](TTagEditFrame *Frame, const QString &Tag) {
        if (!FPreviewLoading)
            TagAdded(Frame, Tag);
    };
    notes->addWidget(NotesMem, 1);
    // The formatting bar over the notes; the assignee command is the window's own item on it.
    TagToolBarFrame1 = new TTagToolBarFrame(NotesTS);
    TagToolBarFrame1->setObjectName(QStringLiteral("TagToolBarFrame1"));
    AssigneeBtn = new QAction(this);
    AssigneeBtn->setObjectName(QStringLiteral("AssigneeBtn"));
    TagToolBarFrame1->AddItem(AssigneeBtn);
    notes->addWidget(TagToolBarFrame1);
    AssigneeFrame2 = new TAssigneeFrame2(NotesTS);
    AssigneeFrame2->setObjectName(QStringLiteral("AssigneeFrame2"));
    notes->addWidget(AssigneeFrame2);
    AssigneeFrame2->FOnChange = [this](TAssigneeFrame2 *) { AssigneesChanged(); };
    connect(AssigneeBtn, &QAction::triggered, this, [this] {
        if (AssigneeBtn->isEnabled())
            AssigneeFrame2->AddBtnClick();
    });

    UserFieldsSG = new TCustomFieldGrid(TCustomFieldGrid::TMode::Window, UserFieldsTS);
    UserFieldsSG->setObjectName(QStringLiteral("UserFieldsSG"));
    UserFieldsTS->layout()->addWidget(UserFieldsSG);
    // A value stored from the grid shows in the to-do's columns.
    connect(UserFieldsSG, &TCustomFieldGrid::valueChanged, this, [this] {
        if (!FPreviewLoading)
            ToDosVT->viewport()->update();
    });

    AttachmFrame1 = new TAttachmFilesFrame(AttachmTS);
    AttachmFrame1->setObjectName(QStringLiteral("AttachmFrame1"));
    AttachmFrame1->AdditionalDropTargets() = {PreviewPnl};
    AttachmTS->layout()->addWidget(AttachmFrame1);
    // Connected only now because adding the first page already changes the current one, and
    // LayoutTabButtons needs NotesMem, which was made after the pages.
    connect(PageControl1, &QStackedWidget::currentChanged, this, [this] { LayoutTabButtons(); });

    ShowToDoTimer = new QTimer(this);
    ShowToDoTimer->setObjectName(QStringLiteral("ShowToDoTimer"));
    ShowToDoTimer->setSingleShot(true);
    // Each start() begins the wait anew: focus changes at 0, 100 and 150 ms lead to one
    // ShowPreview at about 350 ms.
    ShowToDoTimer->setInterval(200);
    connect(ShowToDoTimer, &QTimer::timeout, this, [this] { ShowPreview(true); });
    // A focus the user moves is followed after the delay, so running over rows fills the pane once.
    connect(ToDosVT->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        if (!Loading())
            ShowToDoTimer->start();
    });
    // The board's cards likewise; the board has taken the new card as its focused one by then.
    for (TListTreeView *column : KanbanFrame1->Columns())
        connect(column->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
            if (!Loading())
                ShowToDoTimer->start();
        });
    // A rebuild may free the to-do the pane's frames hold: they take the focused one at once.
    connect(this, &TToDosForm::treeRebuilt, this, [this] { ShowPreview(true); });

    // The strip is filled again whenever the bar changes size. Returning false lets the bar handle
    // the event as usual.
    ToDoTabBtnsPnl->installEventFilter(new TEventFilterFunction(ToDoTabBtnsPnl, [this](QObject *, QEvent *E) {
        if (E->type() == QEvent::Resize)
            BuildTagButtons();
        return false;
    }));
    connect(Splitter1, &QSplitter::splitterMoved, this, [this] { Splitter1Moved(); });
    // Typed notes are stored when the focus leaves them.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *Old, QWidget *Now) {
        // Moving the focus within the editor does not count as leaving it. Now is null when the
        // application loses the focus, and the notes are stored then too.
        if (Old && NotesMem && NotesMem->isAncestorOf(Old) && !(Now && NotesMem->isAncestorOf(Now)))
            PreviewNotesExit();
    });
    previewLanguageChanged();
    ApplyPreviewPosition();
}

// Does nothing until setupPreview has made the assignee command, so it may be called before the
// pane exists.
void TToDosForm::previewLanguageChanged()
{
    if (!AssigneeBtn)
        return;
    AssigneeBtn->setText(LangText(previewTextAssign));
    AssigneeBtn->setToolTip(LangText(previewTextAssignHint));
    AssigneeFrame2->LanguageChanged();
    LayoutTabButtons();
    BuildTagButtons();
}

// Sets the orientation from the settings and gives the pane its stored size, or the default where
// none is stored. If PreviewSplitterMove settles on a pane of 200 in a total of 900, the sizes
// become 700 and 200; with a total of 0 they become 600 and 200, a proportion for the later layout
// to work from.
void TToDosForm::ApplyPreviewPosition()
{
    const bool right = Settings::ToDos.SplitVert;
    Splitter1->setOrientation(right ? Qt::Horizontal : Qt::Vertical);
    // The tree's bottom line parts it from a preview below.
    ToDosPan->layout()->setContentsMargins(0, 0, 0, right ? 0 : 1);
    const int stored = right ? Settings::MainForm.ToDosWidth : Settings::MainForm.ToDosHeight;
    const int wanted = stored > 0 ? stored : ScaleToDPI(previewDefaultSize);
    const int total = right ? Splitter1->width() : Splitter1->height();
    // A total of 0 tells the rule that the splitter is not on screen and its extent cannot be
    // relied on.
    const ToDos::TPreviewSplit split =
        ToDos::PreviewSplitterMove(right, Splitter1->isVisible() ? total : 0, wanted,
                                   ScaleToDPI(ToDos::PreviewTreeMin(right)), ScaleToDPI(previewFoldBelow));
    ToDoTabBtnsPnl->setContentsMargins(0, right ? ScaleToDPI(3) : 0, 0, 0);
    ToDoTabBtnsPnl->setVisible(!split.Folded);
    PageControl1->setVisible(!split.Folded);
    // Before the window is laid out the tree takes whatever the stretch gives it.
    Splitter1->setSizes(
        {std::max(1, (total > split.Size ? total : 4 * split.Size) - split.Size), split.Size});
    // setSizes does not emit splitterMoved, so the handler is called by hand. It returns at once
    // while the splitter is hidden, which keeps a provisional size out of the settings.
    Splitter1Moved();
}

// Runs the sizes the user dragged to through the same rule as ApplyPreviewPosition, then shows or
// hides the pane's contents to match. The size stored is the one the rule settled on, not the raw
// one, and it goes to the setting of the current orientation.
void TToDosForm::Splitter1Moved()
{
    // Before the window is laid out the sizes mean nothing yet.
    if (!Splitter1->isVisible())
        return;
    const bool right = Settings::ToDos.SplitVert;
    const QList<int> sizes = Splitter1->sizes();
    if (sizes.size() < 2)
        return;
    const int total = sizes[0] + sizes[1];
    const ToDos::TPreviewSplit split = ToDos::PreviewSplitterMove(
        right, total, sizes[1], ScaleToDPI(ToDos::PreviewTreeMin(right)), ScaleToDPI(previewFoldBelow));
    // The folded pane keeps nothing that would hold it open.
    ToDoTabBtnsPnl->setVisible(!split.Folded);
    PageControl1->setVisible(!split.Folded);
    // Sizes are set only where the rule changed them; the new pair still adds up to the same
    // total.
    if (split.Size != sizes[1] && total > 0)
        Splitter1->setSizes({total - split.Size, split.Size});
    if (right)
        Settings::MainForm.ToDosWidth = split.Size;
    else
        Settings::MainForm.ToDosHeight = split.Size;
}

// A button that is none of the other three leads to the notes page. Without a references list the
// current page stays.
void TToDosForm::PreviewTabBtnClick(QToolButton *Button)
{
    QWidget *page = Button == UserFieldsTabBtn   ? UserFieldsTS
                    : Button == AttachmTabBtn    ? AttachmTS
                    : Button == ReferencesTabBtn ? ReferencesTS
                                                 : NotesTS;
    if (page == ReferencesTS && !LinksFrame1)
        page = PageControl1->currentWidget();
    PageControl1->setCurrentWidget(page);
    // Needed even when the page did not change: currentChanged stays silent then, and the clicked
    // button may carry a check mark that belongs to another tab.
    LayoutTabButtons();
}

// Refills the whole pane from the focused to-do, or empties and locks it when there is none.
// Without Force it returns early if the pane already holds that to-do.
void TToDosForm::ShowPreview(bool Force)
{
    if (!PreviewPnl)
        return;
    // The pane is being brought up to date now, so a pending timer would only repeat the work.
    ShowToDoTimer->stop();
    // Files dropped on the pane become the to-do's attachments; the tree keeps its own drops.
    SelectAttachmentsView(PreviewPnl, previewToDoModule, true);
    TToDo *toDo = FocusedToDo();
    const qint64 id = toDo ? toDo->idItem() : 0;
    // The same id does not mean the same object: after a rebuild the to-do may have been loaded
    // anew, which is why that caller forces the refill.
    if (id == FPreviewToDoID && !Force)
        return;
    // Notes typed into the pane belong to the to-do it showed.
    PreviewNotesExit();
    // Changed only after PreviewNotesExit, which looks up the to-do to store by this id. The other
    // way round, notes typed for the old to-do would go to the new one.
    FPreviewToDoID = id;
    FPreviewLoading = true;
    // Clears the flag on any way out of the method, an exception included.
    const auto loaded = qScopeGuard([this] { FPreviewLoading = false; });
    NotesMem->setEnabled(toDo != nullptr);
    NotesMem->SetHighlightWords(FindCB->text());
    const bool readOnly = toDo && toDo->ReadOnly();
    if (toDo) {
        NotesMem->LoadTagText(toDo->TextHTML());
        NotesMem->RichViewEdit->setReadOnly(readOnly);
        AttachmFrame1->Load(FDB, id, readOnly, false);
        AttachmFrame2->Load(FDB, id, readOnly, false);
    } else {
        NotesMem->LoadTagText(QString());
        // Id 0 stands for no to-do; both attachment frames are loaded read-only for it.
        AttachmFrame1->Load(FDB, 0, true, true);
        AttachmFrame2->Load(FDB, 0, true, true);
    }
    AssigneeFrame2->Load(toDo, true);
    AssigneeFrame2->SetReadOnly(readOnly || !toDo);
    AssigneeBtn->setVisible(AssigneeFrame2->AddAvailable() && IsItemTypeEnabled(itContact));
    AssigneeBtn->setEnabled(toDo && !readOnly);
    AttachmTabBtn->setVisible(AttachmentFilesViewModules[previewToDoModule]);
    if (toDo) {
        UserFieldsSG->Fill(FDB, toDo, ToDos().Fields());
        UserFieldsSG->SetReadOnly(readOnly);
    } else {
        UserFieldsSG->ClearFields();
    }
    // The tab is offered only if the grid's first row has a field behind it.
    UserFieldsTabBtn->setVisible(toDo && UserFieldsSG->rowCount() > 0 && UserFieldsSG->RowField(0));
    UserFieldsSG->FitFieldColumns();
    // isVisibleTo asks whether the button would show if its bar did. With isVisible, a folded pane
    // or hidden window would throw the user back to the notes page. A page whose tab has gone
    // cannot stay current.
    if ((PageControl1->currentWidget() == UserFieldsTS && !UserFieldsTabBtn->isVisibleTo(ToDoTabBtnsPnl)) ||
        (PageControl1->currentWidget() == AttachmTS && !AttachmTabBtn->isVisibleTo(ToDoTabBtnsPnl)))
        PageControl1->setCurrentWidget(NotesTS);
    // The references list is made for its item: a new one for each to-do shown.
    const bool onReferences = PageControl1->currentWidget() == ReferencesTS;
    // The page itself stays and only its contents are replaced, so a user on the references tab
    // remains there if a new list can be made.
    delete LinksFrame1;
    LinksFrame1 = nullptr;
    if (toDo && CalendarServices().CreateLinksFrame)
        LinksFrame1 = CalendarServices().CreateLinksFrame(ReferencesTS, *FDB, toDo);
    if (LinksFrame1) {
        LinksFrame1->setObjectName(QStringLiteral("LinksFrame1"));
        ReferencesTS->layout()->addWidget(LinksFrame1);
    } else if (onReferences) {
        PageControl1->setCurrentWidget(NotesTS);
    }
    LayoutTabButtons();
    BuildTagButtons();
    // Cleared here, ahead of the scope guard, so that whoever receives previewShown finds the
    // loading finished.
    FPreviewLoading = false;
    emit previewShown();
}

// Brings the captions, widths and check marks of the four tab buttons in line with the language
// and the current page. A caption 48 pixels wide gives a button of 68 where ScaleToDPI leaves 20
// unchanged.
void TToDosForm::LayoutTabButtons()
{
    if (!MainTabBtn)
        return;
    const QFontMetrics metrics(ToDoTabBtnsPnl->font());
    struct TRow
    {
        QToolButton *Button;
        QWidget *Page;
        int Text;
    };
    for (const TRow &r : {TRow{MainTabBtn, NotesTS, previewTextNotes},
                          TRow{UserFieldsTabBtn, UserFieldsTS, previewTextFields},
                          TRow{AttachmTabBtn, AttachmTS, previewTextAttachments},
                          TRow{ReferencesTabBtn, ReferencesTS, previewTextReferences}}) {
        r.Button->setText(LangText(r.Text));
        r.Button->setAccessibleName(r.Button->text());
        r.Button->setFixedWidth(metrics.horizontalAdvance(r.Button->text()) + ScaleToDPI(20));
        r.Button->setChecked(PageControl1->currentWidget() == r.Page);
    }
    // Matches PreviewTabBtnClick, which refuses the references page without a list.
    ReferencesTabBtn->setEnabled(LinksFrame1 != nullptr);
    // Screen readers name the notes editor as its tab button does.
    NotesMem->RichViewEdit->setAccessibleName(LangText(previewTextNotes));
}

// Refills the tag strip for the to-do the pane shows. With no such to-do the strip gets neither
// tags nor an item.
void TToDosForm::BuildTagButtons()
{
    if (!TagsPnl)
        return;
    // Painting is held back while the strip's buttons are replaced, so no half-built strip is
    // seen; the guard turns it on again however the method ends.
    PreviewPnl->setUpdatesEnabled(false);
    const auto redraw = qScopeGuard([this] {
        PreviewPnl->setUpdatesEnabled(true);
        PreviewPnl->update();
    });
    TToDo *toDo = FPreviewToDoID != 0 ? FocusedToDo() : nullptr;
    TPreviewTagStripInput strip;
    strip.Bar = ToDoTabBtnsPnl;
    strip.LastButton = ReferencesTabBtn;
    // During the timer's delay the focus may already be on another to-do, whose tags do not belong
    // beside the contents still shown.
    strip.HasItem = toDo && toDo->idItem() == FPreviewToDoID;
    if (strip.HasItem) {
        strip.Tags = toDo->Tags();
        strip.ReadOnly = toDo->ReadOnly();
    }
    // Adding depends on the service that opens the tag chooser; AddTagBtnClick checks for it as
    // well.
    strip.CanAdd = bool(CalendarServices().ChooseItemTags);
    strip.RemoveHint = LangText(previewTextRemoveTag);
    strip.OnTagClick = [this](const QString &Tag) { TagButtonClick(Tag); };
    strip.OnTagRemove = [this](const QString &Tag) { TagRemoveClick(Tag); };
    strip.OnAdd = [this] { AddTagBtnClick(); };
    FillPreviewTagStrip(TagsPnl, strip);
}

// Stores the notes to the to-do they were loaded from, found by id because the focus may have
// moved on. If that item is gone or is not a to-do, nothing is stored. The tree is repainted only
// when StorePreviewNotes returns true.
void TToDosForm::PreviewNotesExit()
{
    if (!NotesMem || FPreviewToDoID == 0)
        return;
    auto *toDo = dynamic_cast<TToDo *>(ToDos().FindItem(FPreviewToDoID));
    if (toDo && StorePreviewNotes(*NotesMem, *toDo, FPreviewLoading))
        ToDosVT->viewport()->update();
}

// Takes over a tag picked inside the notes editor. It is added only if the pane's to-do is still
// the focused one and may be changed.
void TToDosForm::TagAdded(TTagEditFrame *Frame, const QString &TagName)
{
    Q_UNUSED(Frame);
    TToDo *toDo = FocusedToDo();
    if (!toDo || toDo->ReadOnly() || toDo->idItem() != FPreviewToDoID)
        return;
    // The typed notes are stored ahead of the tag, as in the other methods here that change tags.
    PreviewNotesExit();
    toDo->AddTag(TagName);
    toDo->Store(false);
    BuildTagButtons();
    ToDosVT->viewport()->update();
}

void TToDosForm::AssigneesChanged()
{
    TToDo *toDo = FocusedToDo();
    if (!toDo || toDo->idItem() != FPreviewToDoID)
        return;
    // The loaded to-do reads its assignees again, so that the repainted rows and the new
    // references list work with the current ones.
    toDo->LoadAssignees();
    if (!BoardShown())
        ToDosVT->viewport()->update();
    // The references list shows the assignees among the to-do's links.
    if (LinksFrame1 && CalendarServices().CreateLinksFrame) {
        // The list is made for its item and is replaced, not refreshed. It is rebuilt only if
        // there was one before.
        delete LinksFrame1;
        LinksFrame1 = CalendarServices().CreateLinksFrame(ReferencesTS, *FDB, toDo);
        if (LinksFrame1) {
            LinksFrame1->setObjectName(QStringLiteral("LinksFrame1"));
            ReferencesTS->layout()->addWidget(LinksFrame1);
        }
        // The service may return no frame, in which case the references button has to be disabled.
        LayoutTabButtons();
    }
}

void TToDosForm::AddTagBtnClick()
{
    TToDo *toDo = FocusedToDo();
    if (!toDo || toDo->ReadOnly() || !CalendarServices().ChooseItemTags)
        return;
    PreviewNotesExit();
    if (CalendarServices().ChooseItemTags(window(), QCursor::pos(), toDo))
        RebuildTree(false, QString());
}

// Has no read-only check because it changes nothing: it opens the tag explorer with the to-do's
// tags and the clicked one.
void TToDosForm::TagButtonClick(const QString &Tag)
{
    TToDo *toDo = FocusedToDo();
    if (toDo && CalendarServices().OpenTagExplorer)
        CalendarServices().OpenTagExplorer(CalendarView::TagsForExplorer(toDo->Tags()), Tag);
}

void TToDosForm::TagRemoveClick(const QString &Tag)
{
    TToDo *toDo = FocusedToDo();
    if (!toDo || toDo->ReadOnly())
        return;
    PreviewNotesExit();
    toDo->RemoveTag(Tag);
    toDo->Store(false);
    RebuildTree(false, QString());
}
