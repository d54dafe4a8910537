/*
 * Shows a row for each sync thread that was added, with title, status text and progress bar, and
 * lets the user stop one profile's runs or all of them. A timer drives it every 250 ms: under the
 * sync lock a tick copies the threads' state into the rows, then FState decides from failures and
 * running count whether the window shows or closes. Painting, link search and hints work on these
 * copies. FRows owns the rows while the model's nodes hold bare pointers to them, so a node has to
 * leave the model before its row is freed.
 */
#include "sync/widgets/sync_status_form.h"

#include "sync/framework/sync_scheduler.h"
#include "sync/framework/sync_thread.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/tagtext/url_scan.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/display_only_tree_item.h"
#include "app/widgets/language_form.h"
#include "app/widgets/link_opening.h"
#include "app/widgets/row_metrics.h"
#include "app/widgets/tag_text_draw.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/tree_view.h"
#include "app/widgets/window_look.h"
#include "ui/common/popup_hints.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

// What a row shows, copied from its thread at each tick.
struct TSyncStatusRow : public TDisplayOnlyTreeItem
{
    // Also the row's key in FRows. It is dereferenced at each refresh, so the row must be removed
    // before the thread object goes.
    TBaseSynchrThread *Thread = nullptr;
    // Belongs to the model; kept here so that the row can be moved, hidden or deleted without a
    // search.
    TTreeNode *Node = nullptr;
    TSyncThreadRow Data;
    // Zero until the status cell is first painted, because only then is the wrapped text measured;
    // sizeHint uses a default height up to that point.
    int Height = 0;

    // The thread's address serves as the id: FRows holds one row per thread, so no two rows share
    // it.
    qint64 idItem() const override { return qint64(quintptr(Thread)); }
};

namespace {

// Numbers of language texts. Where they go into a component's tag they are negated, while LangText
// takes them as they are.
enum : int {
    txtCaption = 1039,
    txtStopOnQuit = 1040,
    txtPleaseConfirm = 82,
    txtHide = 6302,
    txtStopAll = 6303,
    txtStop = 6304,
};

// Painting and link search must use the same flags, otherwise the lines would break at different
// places and a click would miss the link drawn there.
constexpr int StatusFormat = DT_WORDBREAK | DT_NOPREFIX;
constexpr int DefaultNodeHeight = 24;

// Row 0 gets 2 pixels more at the top; the text rectangle, the painting and the default height all
// ask here so that they agree.
bool isFirstVisible(const QModelIndex &Index)
{
    return Index.row() == 0;
}

// The status text's rectangle in its cell, as drawn and as hit-tested for links.
QRect statusTextRect(QRect Cell, bool First)
{
    // With font size 10 the text of row 0 starts 4 + 2 = 6 pixels below the cell's top; with size
    // 9 in a later row it is 3.
    Cell.setTop(Cell.top() + (Settings::MainForm.FontSize > 9 ? 4 : 3) + (First ? 2 : 0));
    return Cell.adjusted(8, 0, -8, 0);
}

// Paints the rows and, as a by-product, finds their heights: paint stores the measured height in
// the row and sizeHint hands it to the tree at the next layout.
class TSyncStatusDelegate : public QStyledItemDelegate
{
public:
    TSyncStatusDelegate(TListTreeView *Tree, TTreeModel *Model)
        : QStyledItemDelegate(Tree), m_tree(Tree), m_model(Model)
    {
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        TTreeNode *node = m_model->nodeOf(index);
        auto *row = node ? static_cast<TSyncStatusRow *>(node->item) : nullptr;
        if (!row)
            return;
        PaintCellBackground(m_tree, *painter, index, option.rect, false);
        const bool selected = IsCellHighlighted(m_tree, index);
        const bool first = isFirstVisible(index);
        painter->save();
        painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        QRect rect = option.rect;
        rect.setTop(rect.top() + (first ? 3 : 1));
        if (index.column() == 0)
            rect.setLeft(rect.left() + 3);
        if (index.column() == 2)
            rect.setRight(rect.right() - 3);
        switch (index.column()) {
        case 0:
            // Escaped because PaintTagText interprets tags: a title containing "<b>" has to appear
            // as those characters.
            PaintTagText(*painter, row->Data.Title.toHtmlEscaped(), rect.adjusted(8, 2, -8, -2),
                         StatusFormat);
            break;
        case 1: {
            // Escape first, then add the links; the other way round the link tags themselves would
            // be escaped and shown as text.
            const int height = PaintTagText(*painter, WrapURLsInLinks(row->Data.Status.toHtmlEscaped()),
                                            statusTextRect(option.rect, first), StatusFormat);
            const int wanted = SyncStatusRowHeight(height, DefaultNodeHeight, first);
            // Only a changed height asks for a new layout. Without this test each paint would
            // cause a layout, which paints again, without end.
            if (wanted != row->Height) {
                // A long failure wraps over up to three rows: lay the rows out again after this paint.
                row->Height = wanted;
                // The tree is the timer's context object, so the call is dropped if the tree is
                // destroyed before it runs.
                QTimer::singleShot(0, m_tree, [tree = m_tree] { RecalcNodeHeights(tree); });
            }
            break;
        }
        case 2:
            // A negative progress means there is none to show, and the cell stays without a bar.
            if (row->Data.Progress >= 0) {
                QRect bar = rect.adjusted(10, 7, -10, 0);
                bar.setHeight(9);
                painter->fillRect(bar, QColor(240, 240, 240));
                QRect done = bar;
                // Progress is a fraction of the whole: 0.25 fills 30 pixels of a bar 120 wide, and
                // 1.2 is cut to 1.0 so that the fill never runs past the bar's end.
                done.setWidth(int(std::lround(bar.width() * std::min(row->Data.Progress, 1.0))));
                painter->fillRect(done, QColor(49, 157, 213));
            }
            break;
        default:
            break;
        }
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        TTreeNode *node = m_model->nodeOf(index);
        auto *row = node ? static_cast<TSyncStatusRow *>(node->item) : nullptr;
        // Before the first paint of the status this gives 24, or 26 for row 0.
        const int height =
            row && row->Height > 0 ? row->Height : DefaultNodeHeight + (isFirstVisible(index) ? 2 : 0);
        const QString text = !row                  ? QString()
                             : index.column() == 0 ? row->Data.Title
                             : index.column() == 1 ? row->Data.Status
                                                   : QString();
        // The 16 pixels are the 8 on either side that painting leaves free. The width is that of
        // the unwrapped text; the progress column has no text and asks for 16 alone.
        return QSize(option.fontMetrics.horizontalAdvance(text) + 16, height);
    }

private:
    TListTreeView *m_tree;
    TTreeModel *m_model;
};

// Sets no caption, only the negated text number as the tag; the constructor's closing
// LanguageChanged translates the buttons once they all exist.
QPushButton *newButton(QWidget *Parent, const char *Name, int Text)
{
    auto *button = new QPushButton(Parent);
    button->setObjectName(QString::fromLatin1(Name));
    SetTag(button, -Text);
    return button;
}

} // namespace

// Any hook may be left empty; each is tested before it is called.
TThreadsStatForm::TThreadsStatForm(TThreadsStatFormHooks Hooks, QWidget *parent)
    : QDialog(parent, Qt::Window), FHooks(std::move(Hooks))
{
    setObjectName(QStringLiteral("ThreadsStatForm"));
    SetTag(this, -txtCaption);
    setMinimumWidth(335);
    QRect bounds = Settings::MainForm.StatThreads;
    // An empty saved rectangle means no usable size was stored, so a default of 600 by 200 is
    // taken.
    if (bounds.width() <= 0 || bounds.height() <= 0)
        bounds = QRect(100, 100, 600, 200);
    setGeometry(FitRectToDesktop(bounds));
    QFont formFont = font();
    // Follows the main window's font size only up to 12 points: 16 gives 12, and 0 or less keeps
    // the default font.
    if (Settings::MainForm.FontSize > 0)
        formFont.setPointSize(std::min(Settings::MainForm.FontSize, 12));
    setFont(formFont);

    FThreadsVT = new TListTreeView(this);
    FThreadsVT->setObjectName(QStringLiteral("ThreadsVT"));
    FThreadsVT->setAccessibleName(LangText(txtCaption));
    // The model is a child of the tree and so outlives the form's own members; the destructor
    // depends on this when it empties the model.
    FModel = new TTreeModel(3, FThreadsVT);
    FThreadsVT->setModel(FModel);
    FThreadsVT->setItemDelegate(new TSyncStatusDelegate(FThreadsVT, FModel));
    // A wrapped status makes rows differ in height; with uniform heights the tree would apply one
    // row's height to all.
    FThreadsVT->setUniformRowHeights(false);
    FThreadsVT->setRootIsDecorated(false);
    FThreadsVT->setIndentation(0);
    FThreadsVT->setDragDropMode(QAbstractItemView::NoDragDrop);
    FThreadsVT->setSelectionMode(QAbstractItemView::ExtendedSelection);
    FThreadsVT->header()->setSectionsMovable(true);
    FThreadsVT->GridLinesColor = TColor(0xCCCCCC);
    // The delegate draws from the rows directly; this supplies the same texts, without link tags,
    // to whatever asks the model, such as a screen reader.
    FModel->setCellData([](const TTreeNode &node, int column, int role) -> QVariant {
        if (!node.item || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole))
            return QVariant();
        const auto *row = static_cast<const TSyncStatusRow *>(node.item);
        switch (column) {
        case 0:
            return row->Data.Title;
        case 1:
            return row->Data.Status;
        default:
            return QVariant();
        }
    });
    const std::array<int, 3> widths = UnpackSyncStatusColumns(Settings::MainForm.StatThreadsColumns);
    // A stretched last column would take up the free width, and the destructor would then save
    // that instead of the user's width.
    FThreadsVT->header()->setStretchLastSection(false);
    // Lets narrow saved widths come back unchanged; the header would otherwise raise them to its
    // minimum.
    FThreadsVT->header()->setMinimumSectionSize(0);
    for (int i = 0; i < 3; ++i)
        FThreadsVT->header()->resizeSection(i, widths[size_t(i)]);
    // Mouse events of a scrolling view arrive at its viewport, so the filter has to sit there and
    // not on the tree.
    FThreadsVT->viewport()->installEventFilter(this);
    // Without tracking, moves are reported only while a button is held, and neither link cursor
    // nor hints would follow the pointer.
    FThreadsVT->viewport()->setMouseTracking(true);

    auto *shape1 = new QFrame(this);
    shape1->setObjectName(QStringLiteral("Shape1"));
    shape1->setFrameShape(QFrame::HLine);
    shape1->setFixedHeight(1);
    auto *panel1 = new QWidget(this);
    panel1->setObjectName(QStringLiteral("Panel1"));
    panel1->setFixedHeight(49);
    FHideBtn = newButton(panel1, "HideBtn", txtHide);
    FStopBtn = newButton(panel1, "StopBtn", txtStop);
    FStopBtn->setEnabled(false);
    FStopAllBtn = newButton(panel1, "StopAllBtn", txtStopAll);
    // The buttons right-aligned, 12 pixels apart and from the edge.
    auto *buttons = new QHBoxLayout(panel1);
    buttons->setContentsMargins(12, 0, 12, 0);
    buttons->setSpacing(12);
    buttons->addStretch();
    buttons->addWidget(FStopAllBtn);
    buttons->addWidget(FStopBtn);
    buttons->addWidget(FHideBtn);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(FThreadsVT);
    layout->addWidget(shape1);
    layout->addWidget(panel1);

    connect(FHideBtn, &QPushButton::clicked, this, &TThreadsStatForm::HideBtnClick);
    connect(FStopBtn, &QPushButton::clicked, this, &TThreadsStatForm::StopBtnClick);
    connect(FStopAllBtn, &QPushButton::clicked, this, &TThreadsStatForm::StopAllBtnClick);
    // The selection model exists only after setModel, so this connection has to come later than
    // that call.
    connect(FThreadsVT->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) { FStopBtn->setEnabled(current.isValid()); });

    // Runs from construction on, also while the window is hidden, because it is the tick that
    // decides when to show it.
    FTimer1 = new QTimer(this);
    FTimer1->setInterval(250);
    connect(FTimer1, &QTimer::timeout, this, &TThreadsStatForm::Timer1Timer);
    FTimer1->start();
    LanguageChanged();
}

// FRows is destroyed right after this body, but the model lives until the base class deletes the
// child widgets. Hence the model is emptied here, while the rows its nodes point at still exist.
// The header is also still there to read the column widths from.
TThreadsStatForm::~TThreadsStatForm()
{
    FTimer1->stop();
    std::array<int, 3> widths{};
    for (int i = 0; i < 3; ++i)
        widths[size_t(i)] = FThreadsVT->header()->sectionSize(i);
    Settings::MainForm.StatThreadsColumns = PackSyncStatusColumns(widths);
    // The rows go before the model that points at them.
    FModel->clear();
}

void TThreadsStatForm::LanguageChanged()
{
    TranslateComponent(this);
    // The column captions live in the model and are set separately from the components' texts.
    FModel->setHeaderTexts({SyncStatusColumnText(0), SyncStatusColumnText(1), SyncStatusColumnText(2)});
}

// Null for a thread without a row; the callers then do nothing.
TSyncStatusRow *TThreadsStatForm::rowOf(TBaseSynchrThread *Thread) const
{
    const auto found = FRows.find(Thread);
    return found == FRows.end() ? nullptr : found->second.get();
}

// A thread may be added again only after ThreadRemoved, since replacing its entry would free a row
// that its node still points at.
void TThreadsStatForm::ThreadAdded(TBaseSynchrThread *Thread)
{
    auto row = std::make_unique<TSyncStatusRow>();
    row->Thread = Thread;
    row->Data = ReadSyncThreadRow(*Thread);
    row->Node = FModel->addItem(FModel->root(), row.get());
    // Moving the pointer leaves the row at its address, so the node's item stays valid. The entry
    // must be in place before ThreadToTop, which looks the row up here.
    FRows[Thread] = std::move(row);
    ThreadToTop(Thread);
}

void TThreadsStatForm::ThreadToTop(TBaseSynchrThread *Thread)
{
    TSyncStatusRow *row = rowOf(Thread);
    if (!row)
        return;
    TTreeNode *first = FModel->root()->children.empty() ? nullptr : FModel->root()->children.front().get();
    // A node already at the top is left alone; it cannot be inserted before itself.
    if (first && first != row->Node)
        FModel->moveNode(row->Node, first, TAttachMode::InsertBefore);
}

void TThreadsStatForm::ThreadRemoved(TBaseSynchrThread *Thread)
{
    TSyncStatusRow *row = rowOf(Thread);
    if (!row)
        return;
    // Node first, then row: in the other order the model would for a moment hold a pointer to
    // freed memory.
    FModel->deleteNode(row->Node);
    FRows.erase(Thread);
}

// Row counts in the model's order from the top, hidden rows included; out of range gives null.
TBaseSynchrThread *TThreadsStatForm::ThreadOfRow(int Row) const
{
    const auto &children = FModel->root()->children;
    if (Row < 0 || Row >= int(children.size()) || !children[size_t(Row)]->item)
        return nullptr;
    return static_cast<TSyncStatusRow *>(children[size_t(Row)]->item)->Thread;
}

// Leaves the heights alone; a status that became longer or shorter changes its row's height at the
// next paint.
void TThreadsStatForm::refreshRows()
{
    for (auto &[thread, row] : FRows)
        row->Data = ReadSyncThreadRow(*thread);
}

void TThreadsStatForm::ShowStatus(bool ByUser)
{
    if (ByUser)
        FState.SetOpenedByUser();
    // A minimized window would stay minimized after show alone.
    if (isMinimized())
        showNormal();
    show();
    raise();
    activateWindow();
}

// Blocks in a nested event loop until the window is closed. The timer keeps ticking in that loop,
// and with FModalWait set it closes the window as soon as nothing runs or waits to start; with
// nothing to wait for at the outset the call returns at once.
void TThreadsStatForm::ShowModalUntilDone(bool Minimized)
{
    if (!IsSyncThreadRunning() && !SyncWorkPending())
        return;
    FHideBtn->setEnabled(false);
    setWindowModality(Qt::ApplicationModal);
    if (Minimized)
        setWindowState(windowState() | Qt::WindowMinimized);
    FModalWait = true;
    exec();
    FModalWait = false;
    setWindowModality(Qt::NonModal);
    FHideBtn->setEnabled(true);
}

// One tick in two parts: the threads are read under the lock, then the window is shown or closed
// after its release, using the copied tick.
void TThreadsStatForm::Timer1Timer()
{
    // Only queues a repaint; it happens after this handler returns and so already shows the data
    // refreshed below.
    FThreadsVT->viewport()->update();
    std::recursive_mutex *lock = SyncThreadLock();
    if (!lock)
        return;
    TSyncStatusTick tick;
    {
        std::lock_guard<std::recursive_mutex> guard(*lock);
        tick = SyncStatusTick(FState.WaitingHidden());
        refreshRows();
        if (FHooks.ShowAccountError) {
            // Failed profiles are passed negated, so profile 12 arrives as -12. One more call
            // follows in every tick: -3 if none failed, otherwise -1.
            for (const qint32 id : tick.FailedProfiles)
                FHooks.ShowAccountError(-id);
            FHooks.ShowAccountError(tick.FailedProfiles.isEmpty() ? -3 : -1);
        }
        // An Android sync whose server waits for the phone hides its row until the phone connects.
        if (isVisible())
            for (const auto &[thread, row] : FRows)
                if (row->Data.Kind == stAndroid && row->Data.HasRecord)
                    FThreadsVT->setRowHidden(FModel->indexOf(row->Node).row(), QModelIndex(),
                                             row->Data.RecordFinished && !row->Data.Failed);
    }
    // Starts still waiting for their turn count as running.
    const int running = tick.Running + (SyncScheduler() && SyncScheduler()->StartsPending() ? 1 : 0);
    // Without the hook the status bar counts as visible, and without the next one the program
    // counts as not quitting.
    const bool statusBar = FHooks.StatusBarVisible ? FHooks.StatusBarVisible() : true;
    const bool terminating = FHooks.Terminating && FHooks.Terminating();
    TSyncStatusWindowState::TAction action =
        FState.Tick(isVisible(), int(tick.FailedProfiles.size()), running, statusBar, terminating);
    // A failure left on screen must not keep the database's close waiting for the user.
    if (FModalWait && running == 0)
        action = TSyncStatusWindowState::taClose;
    switch (action) {
    case TSyncStatusWindowState::taShow:
        show();
        break;
    case TSyncStatusWindowState::taClose:
        // While this is set, closeEvent does not ask whether the runs should stop.
        FTimerClosing = true;
        // Also ends the exec in ShowModalUntilDone when that is waiting.
        done(QDialog::Accepted);
        hide();
        FTimerClosing = false;
        FState.ClearClosedAfterError();
        break;
    default:
        break;
    }
}

void TThreadsStatForm::StopAllBtnClick()
{
    StopAllSyncThreads();
}

// Acts on the current row, even when several are selected, and goes by its profile rather than by
// its thread.
void TThreadsStatForm::StopBtnClick()
{
    TTreeNode *node = FModel->nodeOf(FThreadsVT->currentIndex());
    if (!node || !node->item)
        return;
    const auto *row = static_cast<TSyncStatusRow *>(node->item);
    StopSyncProfileThreads(row->Data.ProfileID);
}

// Lays the status text out again exactly as paint does, with the same text, rectangle and flags,
// and looks for a link under the point. Empty outside the status column or where there is no link.
QString TThreadsStatForm::StatusLinkAt(QPoint Point)
{
    const QModelIndex index = FThreadsVT->indexAt(Point);
    if (!index.isValid() || index.column() != 1)
        return QString();
    TTreeNode *node = FModel->nodeOf(index);
    if (!node || !node->item)
        return QString();
    const auto *row = static_cast<TSyncStatusRow *>(node->item);
    // Nothing visible is drawn; the search merely needs a painter to measure with, so one pixel is
    // enough.
    QImage scratch(1, 1, QImage::Format_ARGB32);
    QPainter painter(&scratch);
    // Has to be the tree's font, or the lines would wrap differently from those on screen.
    painter.setFont(FThreadsVT->font());
    return FindTagTextLink(painter, WrapURLsInLinks(row->Data.Status.toHtmlEscaped()),
                           statusTextRect(FThreadsVT->visualRect(index), isFirstVisible(index)), StatusFormat,
                           Point.x(), Point.y());
}

bool TThreadsStatForm::event(QEvent *event)
{
    if (event->type() == WM_LANGUAGECHANGED) {
        LanguageChanged();
        return true;
    }
    return QDialog::event(event);
}

void TThreadsStatForm::showEvent(QShowEvent *event)
{
    LanguageChanged();
    // Fills the rows before the first paint, which would otherwise show what the last tick left.
    refreshRows();
    QDialog::showEvent(event);
}

void TThreadsStatForm::closeEvent(QCloseEvent *event)
{
    // Quitting with runs busy: the user decides whether they stop; they are waited for when the
    // scheduler stops.
    if (!FTimerClosing && FHooks.Terminating && FHooks.Terminating() && IsSyncThreadRunning()) {
        // Any answer but Yes keeps the window open and the runs going. Yes asks all threads to
        // stop and lets the close go on without waiting for them here.
        if (ShowWindowMessageBox(this, LangText(txtStopOnQuit), LangText(txtPleaseConfirm),
                                 MB_YESNO | MB_ICONQUESTION) != IDYES) {
            event->ignore();
            return;
        }
        StopAllSyncThreads();
    }
    FState.Closed();
    HidePopupHint();
    QDialog::closeEvent(event);
}

// Sizes that arrive before the window is visible, such as the one set in the constructor, are not
// saved; only later changes are.
void TThreadsStatForm::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    if (isVisible())
        Settings::MainForm.StatThreads = geometry();
}

// Adds link cursor, hints and link clicks to the tree without consuming the events, so selecting
// rows still works.
bool TThreadsStatForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == FThreadsVT->viewport()) {
        if (event->type() == QEvent::MouseMove) {
            const QPoint p = static_cast<QMouseEvent *>(event)->position().toPoint();
            FThreadsVT->viewport()->setCursor(StatusLinkAt(p).isEmpty() ? Qt::ArrowCursor
                                                                        : Qt::PointingHandCursor);
            TTreeNode *node = FModel->nodeOf(FThreadsVT->indexAt(p));
            // Hints belong to the whole row and appear over every column, whereas links are found
            // in the status column only.
            const QString hint =
                node && node->item ? static_cast<TSyncStatusRow *>(node->item)->Data.Hint : QString();
            if (hint.isEmpty())
                HidePopupHint();
            else
                ShowPopupHint(FThreadsVT->viewport()->mapToGlobal(p) + QPoint(8, 16), hint);
        } else if (event->type() == QEvent::Leave) {
            HidePopupHint();
        } else if (event->type() == QEvent::MouseButtonRelease) {
            // The point of release decides which link is opened.
            const QString link = StatusLinkAt(static_cast<QMouseEvent *>(event)->position().toPoint());
            if (!link.isEmpty())
                OpenLinkTarget(link);
        }
    }
    return QDialog::eventFilter(watched, event);
}
