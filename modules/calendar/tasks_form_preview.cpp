/*
 * Builds the preview pane below or to the right of the calendar's table and keeps it in step with
 * the current event. createPreviewPane moves the table into a splitter and builds the notes,
 * attachments and references pages; createPreviewMenus adds the entries that choose the placement.
 * Handlers write the placement to Settings::Tasks and the size to Settings::MainForm, and
 * ArrangePreviewPane applies both to the widgets. UpdatePreview fills the pages and keeps the
 * event's id in FLastPreviewID, which NotesMemExit needs to store edited notes. FPreviewLoading is
 * set meanwhile, so that filling the editor does not count as editing.
 */
#include "modules/calendar/tasks_form.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/colors.h"
#include "app/widgets/tab_text_button.h"
#include "app/widgets/event_filter_function.h"
#include "app/widgets/language_form.h"
#include "items/modules/base_task.h"
#include "items/modules/event_list.h"
#include "modules/calendar/tasks_table_view.h"
#include "modules/calendar/core/preview_rules.h"
#include "modules/calendar/core/view_layout_rules.h"
#include "modules/calendar/editor/preview_notes.h"
#include "modules/calendar/editor/calendar_services.h"
#include "ui/common/attachments_frame.h"
#include "ui/common/attachments_strip.h"
#include "ui/common/search_edit.h"
#include "ui/common/tagedit/tag_edit_frame.h"
#include "ui/richtext/editor/rich_edit_frame.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QSplitter>
#include <QStackedWidget>
#include <QStylePainter>
#include <QTimer>
#include <QToolButton>

namespace {

// The previewText numbers are language table entries, resolved with LangText when a caption is
// set.
const int previewTextPane = 6263;
const int previewTextBottom = 6264;
const int previewTextRight = 6265;
const int previewTextNotes = 603;
const int previewTextAttachments = 2300;
const int previewTextReferences = 243;
// Both sizes are unscaled and go through ScaleToDPI where they are used. The minimum width holds
// only while the pane is at the right; the collapse limit goes to PreviewSplitterMove.
const int previewMinWidth = 360;
const int previewCollapseBelow = 60;
// The calendar's number among the modules (per-module settings).
const int previewCalendarModule = 1;

} // namespace

// Must run after TableSubPan has its box layout with TasksVT in it. It ends in ArrangePreviewPane,
// which copes with the menus not being there yet because PrevLayoutUpdate returns while PrevBottom
// is null.
void TTasksForm::createPreviewPane()
{
    // The table moves into its own pane so that the preview can sit beside or below it.
    auto *outer = static_cast<QBoxLayout *>(TableSubPan->layout());
    // The position is read before the table is taken out, so that the splitter lands exactly where
    // the table was among its neighbours.
    const int at = outer->indexOf(TasksVT);
    outer->removeWidget(TasksVT);
    Splitter1 = new QSplitter(TableSubPan);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setChildrenCollapsible(false);
    outer->insertWidget(at, Splitter1, 1);
    TasksPan = new QWidget(Splitter1);
    TasksPan->setObjectName(QStringLiteral("TasksPan"));
    auto *tableLayout = new QVBoxLayout(TasksPan);
    tableLayout->setContentsMargins(0, 0, 0, 0);
    TasksVT->setParent(TasksPan);
    tableLayout->addWidget(TasksVT);
    // setParent() hides a widget, so the table has to be shown again explicitly.
    TasksVT->show();
    // The add-new row lies over the grid: it moves with it (its geometry is taken from the grid).
    TasksAddNewVT->setParent(TasksPan);
    TasksAddNewVT->hide();
    // The order of the two panes matters: index 0 is the table and index 1 the preview, which is
    // what sizes[1], setCollapsible(1, ...) and the stretch factors below rely on.
    Splitter1->addWidget(TasksPan);

    PreviewPnl = new QWidget(Splitter1);
    PreviewPnl->setObjectName(QStringLiteral("PreviewPnl"));
    Splitter1->addWidget(PreviewPnl);
    // With these factors a change of the window's size goes to the table, while the preview keeps
    // the size the user gave it.
    Splitter1->setStretchFactor(0, 1);
    Splitter1->setStretchFactor(1, 0);
    auto *pane = new QVBoxLayout(PreviewPnl);
    pane->setContentsMargins(0, 0, 0, 0);
    pane->setSpacing(0);

    PrevTabBtnsPnl = new QWidget(PreviewPnl);
    PrevTabBtnsPnl->setObjectName(QStringLiteral("PrevTabBtnsPnl"));
    auto *tabs = new QHBoxLayout(PrevTabBtnsPnl);
    tabs->setContentsMargins(ScaleToDPI(2), 0, 0, 0);
    tabs->setSpacing(0);
    auto makeTab = [this, tabs](const char *Name, void (TTasksForm::*Click)()) {
        TTabTextButton *b = AddPreviewPageButton(PrevTabBtnsPnl, tabs, Name);
        connect(b, &QToolButton::clicked, this, [this, Click] { (this->*Click)(); });
        return b;
    };
    MainTabBtn = makeTab("MainTabBtn", &TTasksForm::MainTabBtnClick);
    AttachmTabBtn = makeTab("AttachmTabBtn", &TTasksForm::AttachmTabBtnClick);
    ReferencesTabBtn = makeTab("ReferencesTabBtn", &TTasksForm::ReferencesTabBtnClick);
    tabs->addStretch(1);
    // TagsPnl is a child of the button row but is not added to its layout, so the layout neither
    // places nor sizes it.
    TagsPnl = new QWidget(PrevTabBtnsPnl);
    TagsPnl->setObjectName(QStringLiteral("TagsPnl"));
    pane->addWidget(PrevTabBtnsPnl);

    PageControl1 = new QStackedWidget(PreviewPnl);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    pane->addWidget(PageControl1, 1);
    NotesTS = new QWidget(PageControl1);
    NotesTS->setObjectName(QStringLiteral("NotesTS"));
    auto *notes = new QVBoxLayout(NotesTS);
    notes->setContentsMargins(0, 0, 0, 0);
    notes->setSpacing(0);
    AttachmFrame2 = new TAttachmFrame2(NotesTS);
    AttachmFrame2->setObjectName(QStringLiteral("AttachmFrame2"));
    notes->addWidget(AttachmFrame2);
    NotesMem = new TTagEditFrame(NotesTS);
    NotesMem->setObjectName(QStringLiteral("NotesMem"));
    NotesMem->MultiLine = true;
    NotesMem->Attachments = AttachmFrame2;
    AttachmFrame2->FExtraDropTargets = {PreviewPnl};
    // Loading a text may report tags too; the flag keeps those from being added to the event as if
    // the user had picked them.
    NotesMem->OnTagSelected = [this](TTagEditFrame *, const QString &Tag) {
        if (!FPreviewLoading)
            NotesTagAdded(Tag);
    };
    notes->addWidget(NotesMem, 1);
    PageControl1->addWidget(NotesTS);
    AttachmTS = new QWidget(PageControl1);
    AttachmTS->setObjectName(QStringLiteral("AttachmTS"));
    auto *files = new QVBoxLayout(AttachmTS);
    files->setContentsMargins(0, 0, 0, 0);
    AttachmFrame1 = new TAttachmFilesFrame(AttachmTS);
    AttachmFrame1->setObjectName(QStringLiteral("AttachmFrame1"));
    AttachmFrame1->AdditionalDropTargets() = {PreviewPnl};
    files->addWidget(AttachmFrame1);
    PageControl1->addWidget(AttachmTS);
    ReferencesTS = new QWidget(PageControl1);
    ReferencesTS->setObjectName(QStringLiteral("ReferencesTS"));
    auto *links = new QVBoxLayout(ReferencesTS);
    links->setContentsMargins(0, 0, 0, 0);
    PageControl1->addWidget(ReferencesTS);
    // Connected after the pages are added, because QStackedWidget already emits currentChanged
    // when it gets its first page.
    connect(PageControl1, &QStackedWidget::currentChanged, this, [this] { UpdatePreviewTabButtons(); });

    PreviewPnl->setMinimumWidth(ScaleToDPI(previewMinWidth));
    // Only watches: returning false lets the resize carry on to the panel and its layout.
    PreviewPnl->installEventFilter(new TEventFilterFunction(PreviewPnl, [this](QObject *, QEvent *E) {
        if (E->type() == QEvent::Resize)
            UpdateTagButtons();
        return false;
    }));
    connect(Splitter1, &QSplitter::splitterMoved, this, &TTasksForm::Splitter1Moved);
    // Edited notes are stored when the focus leaves them.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *Old, QWidget *Now) {
        // Moving the focus between two widgets inside the editor is not leaving it. A null Now, as
        // when the application loses the focus, does count, so the notes are stored then as well.
        if (Old && NotesMem && NotesMem->isAncestorOf(Old) && !(Now && NotesMem->isAncestorOf(Now)))
            NotesMemExit(NotesMem);
    });
    ArrangePreviewPane();
}

// Needs SplitModeMI, InGroups and ViewMenu to exist already, since the new submenu is inserted
// among their entries and takes over their groupIndex.
void TTasksForm::createPreviewMenus()
{
    PreviewSMI = new QMenu(LangText(previewTextPane), SplitModeMI);
    PreviewSMI->setObjectName(QStringLiteral("PreviewSMI"));
    // Right after the grouping toggle: both shape the table view.
    const QList<QAction *> layout = SplitModeMI->actions();
    const qsizetype grouping = layout.indexOf(InGroups);
    // QList::value() gives null past the end, and insertMenu() with null appends. So the submenu
    // goes last both when the grouping toggle is the last entry and when it is not found.
    SplitModeMI->insertMenu(grouping >= 0 ? layout.value(grouping + 1) : nullptr, PreviewSMI);
    PreviewSMI->menuAction()->setProperty("groupIndex", ViewMenu->menuAction()->property("groupIndex"));
    SetTag(PreviewSMI, -previewTextPane);
    auto entry = [this](const char *Name, int Text, void (TTasksForm::*Click)()) {
        QAction *a = PreviewSMI->addAction(LangText(Text));
        a->setObjectName(QString::fromLatin1(Name));
        a->setCheckable(true);
        a->setProperty("groupIndex", ViewMenu->menuAction()->property("groupIndex"));
        SetTag(a, -Text);
        // Qt flips the tick of a checkable action by itself on a click. The handlers therefore end
        // in ArrangePreviewPane, whose PrevLayoutUpdate sets both ticks from the settings again.
        connect(a, &QAction::triggered, this, [this, Click] { (this->*Click)(); });
        return a;
    };
    PrevBottom = entry("PrevBottom", previewTextBottom, &TTasksForm::PrevBottomExecute);
    PrevRight = entry("PrevRight", previewTextRight, &TTasksForm::PrevRightExecute);
    connect(PreviewSMI, &QMenu::aboutToShow, this, &TTasksForm::PrevLayoutUpdate);
    // The submenu is greyed out in views other than the table. This is checked as the parent menu
    // opens, so switching the view needs no extra call.
    connect(SplitModeMI, &QMenu::aboutToShow, this,
            [this] { PreviewSMI->menuAction()->setEnabled(FTasksViewMode == vmTable); });
    PrevLayoutUpdate();
    createTagsMenu();
}

// Applies the placement and size in the settings to the widgets. It can be called at any time:
// without a splitter it does nothing. Whoever changes ShowPreview or Vertical has to call it for
// the change to be seen.
void TTasksForm::ArrangePreviewPane()
{
    if (!Splitter1)
        return;
    const bool vertical = Settings::Tasks.Vertical;
    // Vertical describes the dividing line, while Qt's orientation describes the direction in
    // which the panes follow each other, hence the apparent swap.
    Splitter1->setOrientation(vertical ? Qt::Horizontal : Qt::Vertical);
    // Below the table the pane may be dragged shut; at the right it keeps its minimum width.
    Splitter1->setCollapsible(1, !vertical);
    PreviewPnl->setMinimumWidth(vertical ? ScaleToDPI(previewMinWidth) : 0);
    PreviewPnl->setVisible(Settings::Tasks.ShowPreview);
    if (Settings::Tasks.ShowPreview) {
        const int total = vertical ? Splitter1->width() : Splitter1->height();
        const int wanted = vertical ? Settings::MainForm.TasksWidth : Settings::MainForm.TasksHeight;
        // Leaves the table 60 scaled pixels if possible and never asks for less than 1. At scale
        // 1, a total of 500 and a wanted size of 480 give 440 for the preview and 60 for the
        // table. A total of 0, before the first layout, leaves the wanted size unlimited.
        const int size = qMax(1, qMin(wanted, total > 0 ? total - ScaleToDPI(60) : wanted));
        Splitter1->setSizes({qMax(1, total - size), size});
        PrevTabBtnsPnl->setContentsMargins(0, vertical ? ScaleToDPI(3) : 0, 0, 0);
    }
    // A stored height of 1 or less means that the pane below was dragged shut. The panel itself
    // stays visible as a thin line, but its contents are hidden.
    const bool open = Settings::Tasks.ShowPreview && (vertical || Settings::MainForm.TasksHeight > 1);
    PrevTabBtnsPnl->setVisible(open);
    PageControl1->setVisible(open);
    PrevLayoutUpdate();
    UpdatePreview(true);
}

// Runs while the user drags the divider. setSizes() does not emit splitterMoved, so adjusting the
// sizes in here does not call this method again.
void TTasksForm::Splitter1Moved(int Pos)
{
    Q_UNUSED(Pos);
    const bool vertical = Settings::Tasks.Vertical;
    QList<int> sizes = Splitter1->sizes();
    if (sizes.size() < 2)
        return;
    const CalendarView::TPreviewSplit split =
        CalendarView::PreviewSplitterMove(vertical, sizes[1], PreviewPnl->width(), PreviewPnl->minimumWidth(),
                                          ScaleToDPI(previewCollapseBelow));
    // A Size other than the dragged one means that the pane should snap to it. With sizes of 440
    // and 40 and a returned Size of 1, the splitter gets 479 and 1, so the total is kept.
    if (!vertical && split.Size != sizes[1]) {
        // Too low to read: the pane closes to a line that can be dragged open again.
        const int total = sizes[0] + sizes[1];
        // Hidden widgets no longer count towards the pane's minimum height, so they are hidden
        // before the pane is made this low.
        PrevTabBtnsPnl->hide();
        PageControl1->hide();
        Splitter1->setSizes({total - split.Size, split.Size});
        // Read again because QSplitter may adjust what it was given; the settings should hold the
        // size really shown.
        sizes = Splitter1->sizes();
    } else if (!vertical) {
        PrevTabBtnsPnl->show();
        PageControl1->show();
    }
    // Width and height are kept apart, so each placement gets its own last size back after a
    // switch.
    if (vertical)
        Settings::MainForm.TasksWidth = sizes[1];
    else
        Settings::MainForm.TasksHeight = sizes[1];
}

void TTasksForm::PrevBottomExecute()
{
    const CalendarView::TPreviewPlacement p =
        CalendarView::PreviewPlacementChosen(false, Settings::Tasks.ShowPreview, Settings::Tasks.Vertical);
    Settings::Tasks.ShowPreview = p.Show;
    Settings::Tasks.Vertical = p.Vertical;
    // If the pane was last dragged shut, choosing the entry would otherwise bring back just the
    // closed line, so it starts at a readable height again.
    if (p.Show && Settings::MainForm.TasksHeight <= 1)
        Settings::MainForm.TasksHeight = ScaleToDPI(200);
    ArrangePreviewPane();
}

// Unlike the entry for below, no size has to be repaired here: at the right ArrangePreviewPane
// sets a minimum width and turns collapsing off.
void TTasksForm::PrevRightExecute()
{
    const CalendarView::TPreviewPlacement p =
        CalendarView::PreviewPlacementChosen(true, Settings::Tasks.ShowPreview, Settings::Tasks.Vertical);
    Settings::Tasks.ShowPreview = p.Show;
    Settings::Tasks.Vertical = p.Vertical;
    ArrangePreviewPane();
}

// Also called by ArrangePreviewPane while the pane is being built, when the entries may not exist
// yet.
void TTasksForm::PrevLayoutUpdate()
{
    if (!PrevBottom)
        return;
    PrevBottom->setChecked(
        CalendarView::PreviewPlacementTicked(false, Settings::Tasks.ShowPreview, Settings::Tasks.Vertical));
    PrevRight->setChecked(
        CalendarView::PreviewPlacementTicked(true, Settings::Tasks.ShowPreview, Settings::Tasks.Vertical));
}

// The page handlers just change the page; currentChanged then updates the buttons through
// UpdatePreviewTabButtons.
void TTasksForm::MainTabBtnClick()
{
    PageControl1->setCurrentWidget(NotesTS);
}

void TTasksForm::AttachmTabBtnClick()
{
    PageControl1->setCurrentWidget(AttachmTS);
}

// Without a references list the page does not change and no currentChanged follows, so the buttons
// are set back directly to match the page still shown.
void TTasksForm::ReferencesTabBtnClick()
{
    if (LinksFrame1)
        PageControl1->setCurrentWidget(ReferencesTS);
    else
        UpdatePreviewTabButtons();
}

// Shows the table's current event, or an empty, disabled pane when there is none. Force is for
// callers that changed something other than the selection, such as the pane's placement.
void TTasksForm::UpdatePreview(bool Force)
{
    // This call does the work a pending timer would have done, so the timer is stopped even if
    // nothing has to be reloaded.
    if (ShowTaskTimer)
        ShowTaskTimer->stop();
    if (!PreviewPnl)
        return;
    const bool filesView = AttachmentFilesViewModules[previewCalendarModule];
    // Files dropped on the pane become the event's attachments; the rest of the window keeps its
    // own drops (events dragged in the table, calendar files).
    SelectAttachmentsView(PreviewPnl, previewCalendarModule, true);
    // Set before the reload check, so that a changed attachments view takes effect although the
    // same event is still shown.
    AttachmTabBtn->setVisible(filesView);
    TBaseTask *T = tableMode() ? CurrentItem() : nullptr;
    // An id of 0 means that no event is shown, and NotesMemExit stores nothing then.
    const qint64 id = T ? T->idItem() : 0;
    if (!CalendarView::PreviewMustReload(tableMode(), id, FLastPreviewID, Force))
        return;
    FLastPreviewID = id;
    FPreviewLoading = true;
    NotesMem->setEnabled(T != nullptr);
    NotesMem->SetHighlightWords(FindCB ? FindCB->text() : QString());
    const bool readOnly = T && T->ReadOnly();
    if (T) {
        NotesMem->LoadTagText(T->TextHTML());
        NotesMem->RichViewEdit->setReadOnly(readOnly);
        AttachmFrame1->Load(FDB, id, readOnly, false);
        AttachmFrame2->Load(FDB, id, readOnly, false);
    } else {
        NotesMem->LoadTagText(QString());
        AttachmFrame1->Load(FDB, 0, true, true);
        AttachmFrame2->Load(FDB, 0, true, true);
    }
    // The references list is made for its item: a new one for each event shown.
    const bool onReferences = PageControl1->currentWidget() == ReferencesTS;
    delete LinksFrame1;
    LinksFrame1 = nullptr;
    // The service is optional and may also return null; both cases end with no list and a disabled
    // button.
    if (T && CalendarServices().CreateLinksFrame)
        LinksFrame1 = CalendarServices().CreateLinksFrame(ReferencesTS, *FDB, T);
    if (LinksFrame1) {
        LinksFrame1->setObjectName(QStringLiteral("LinksFrame1"));
        ReferencesTS->layout()->addWidget(LinksFrame1);
    } else if (onReferences) {
        PageControl1->setCurrentWidget(NotesTS);
    }
    FPreviewLoading = false;
    // Called even if the page stayed the same, because the references button depends on whether a
    // list was made just now.
    UpdatePreviewTabButtons();
    UpdateTagButtons();
}

// Sets captions, widths and ticks from the current language, font and page, so it can be repeated
// after a change of any of these.
void TTasksForm::UpdatePreviewTabButtons()
{
    if (!MainTabBtn)
        return;
    const QFontMetrics metrics(TopPan ? TopPan->font() : font());
    struct Row
    {
        QToolButton *Button;
        QWidget *Page;
        int Text;
        int Extra;
    };
    for (const Row &r : {Row{MainTabBtn, NotesTS, previewTextNotes, 10},
                         Row{AttachmTabBtn, AttachmTS, previewTextAttachments, 20},
                         Row{ReferencesTabBtn, ReferencesTS, previewTextReferences, 20}}) {
        r.Button->setText(LangText(r.Text));
        // The width follows the translated caption. At scale 1 a caption 50 pixels wide gives a
        // notes button of 60 pixels and 70 for the other two.
        r.Button->setFixedWidth(metrics.horizontalAdvance(r.Button->text()) + ScaleToDPI(r.Extra));
        r.Button->setChecked(PageControl1->currentWidget() == r.Page);
    }
    // Screen readers name the notes editor as its page button does.
    NotesMem->RichViewEdit->setAccessibleName(LangText(previewTextNotes));
    ReferencesTabBtn->setEnabled(LinksFrame1 != nullptr);
}

// Stores the notes with the event they were loaded from. It goes by FLastPreviewID instead of the
// table's current item, which may already be another one when the focus leaves the editor.
void TTasksForm::NotesMemExit(QObject *Sender)
{
    Q_UNUSED(Sender);
    if (!NotesMem || FLastPreviewID == 0)
        return;
    // The event may be gone by now; the cast then gives null and nothing is stored.
    auto *T = dynamic_cast<TBaseTask *>(Tasks().FindItem(FLastPreviewID));
    // The table is repainted only if StorePreviewNotes reports true.
    if (T && StorePreviewNotes(*NotesMem, *T, FPreviewLoading) && TasksVT)
        TasksVT->viewport()->update();
}
