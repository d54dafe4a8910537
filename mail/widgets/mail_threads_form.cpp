/*
 * A timer drives the window: each step refreshes the tree while it is visible, reports errors
 * through the hooks and lets FState decide whether to show or hide. RefreshTree matches the
 * engine's threads with rows by pointer, and FRows owns those rows while the tree nodes hold plain
 * pointers to them. Nodes must therefore go before their rows. The delegate paints from the rows,
 * measures the state text as it paints, and has the tree laid out again when a height changes.
 */
#include "mail/widgets/mail_threads_form.h"

#include "mail/engine/mail_activity.h"
#include "mail/widgets/mail_threads_logic.h"

#include "app/start/settings.h"
#include "app/widgets/cursors.h"
#include "app/widgets/display_only_tree_item.h"
#include "app/widgets/link_opening.h"
#include "app/widgets/row_metrics.h"
#include "app/widgets/tag_text_draw.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/tree_view.h"
#include "app/widgets/window_look.h"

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
#include <set>

// What a row shows, copied from its thread at each refresh.
struct TThreadRow : public TDisplayOnlyTreeItem
{
    // Serves as the key of the row and may point to a thread the engine has freed. Look it up
    // among the current threads before following it.
    TMailActivityThread *Thread = nullptr;
    TTreeNode *Node = nullptr;
    bool Worker = false;
    qint32 AccountId = 0;
    QString Account;
    QString Caption;
    QString State;
    // Negative means that there is no progress to show, and no bar is drawn.
    double Progress = -1;
    int Image = 0;
    // Height found by the last paint of the state column; 0 until then, and sizeHint uses the
    // default height.
    int Height = 0;

    void update(TMailActivityThread &T)
    {
        AccountId = T.AccountId();
        // A worker's account cell stays empty because its parent row already shows the name.
        Account = Worker ? QString() : T.AccountName();
        Caption = T.Caption();
        State = T.StateText();
        Progress = T.Progress();
        Image = ThreadImageIndex(T);
    }

    qint64 idItem() const override { return qint64(quintptr(Thread)); }
    int Level() const override { return Worker ? 1 : 0; }
};

namespace {

constexpr int StateFormat = DT_WORDBREAK | DT_NOPREFIX;

int textTopMargin()
{
    return Settings::MainForm.FontSize > 9 ? 5 : 4;
}

int defaultNodeHeight()
{
    return ListRowHeight + 2;
}

QIcon threadImage(const QWidget *Widget, int Index)
{
    static const QStyle::StandardPixmap images[] = {QStyle::SP_ArrowDown, QStyle::SP_ArrowUp,
                                                    QStyle::SP_DialogApplyButton, QStyle::SP_BrowserReload,
                                                    QStyle::SP_MessageBoxCritical};
    // An index outside the table takes the nearest end, so 7 gives the last image.
    return Widget->style()->standardIcon(images[std::clamp(Index, 0, 4)]);
}

// The first row of the list gets 2 pixels more room above it. (Asking the view for the row at
// its top would measure the rows again from inside a measurement.)
bool isFirstVisible(const QTreeView *, const QModelIndex &Index)
{
    return !Index.parent().isValid() && Index.row() == 0;
}

// The rectangle the state text is laid out in (drawing and link hits alike).
QRect stateRect(const QTreeView *Tree, const QModelIndex &Index, QRect Cell)
{
    // At font size 10 the text starts 4 pixels below the cell's top, and 6 below it in the first
    // row. On the right it ends 3 + 8 = 11 pixels before the edge. Callers pass the full cell, or
    // drawing and link hits would drift apart.
    Cell.setTop(Cell.top() + textTopMargin() - 1 + (isFirstVisible(Tree, Index) ? 2 : 0));
    Cell.setRight(Cell.right() - 3);
    return Cell.adjusted(8, 0, -8, 0);
}

// Row heights come about in a loop: paint measures the state text and stores the height in the
// row, a deferred layout asks sizeHint, and sizeHint returns the stored value. The next paint
// finds the same height and the loop ends.
class TThreadsDelegate : public QStyledItemDelegate
{
public:
    TThreadsDelegate(TListTreeView *Tree, TTreeModel *Model)
        : QStyledItemDelegate(Tree), m_tree(Tree), m_model(Model)
    {
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        TTreeNode *node = m_model->nodeOf(index);
        auto *row = node ? static_cast<TThreadRow *>(node->item) : nullptr;
        if (!row)
            return;
        PaintCellBackground(m_tree, *painter, index, option.rect, false);
        const bool selected = IsCellHighlighted(m_tree, index);
        const int a = textTopMargin();
        const bool first = isFirstVisible(m_tree, index);
        QRect rect = option.rect;
        // The same shift as in stateRect, so the first line of all columns stands at one level.
        rect.setTop(rect.top() + a - 1 + (first ? 2 : 0));
        if (index.column() == 0)
            rect.setLeft(rect.left() + 3);
        if (index.column() == 3)
            rect.setRight(rect.right() - 3);
        painter->save();
        painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        switch (index.column()) {
        case 0:
            if (!row->Worker)
                painter->drawText(
                    rect.adjusted(8, 0, -8, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                    option.fontMetrics.elidedText(row->Account, Qt::ElideRight, rect.width() - 16));
            break;
        case 1: {
            const QRect image(rect.left() + 4, rect.top() - 1, 16, 16);
            threadImage(m_tree, row->Image).paint(painter, image);
            const QRect text = rect.adjusted(28, 0, -8, 0);
            painter->drawText(text, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                              option.fontMetrics.elidedText(row->Caption, Qt::ElideRight, text.width()));
            break;
        }
        case 2:
            if (row->Progress >= 0) {
                // The sides come from the full cell and the top from the shifted rect, which puts
                // the bar level with the text.
                QRect bar = option.rect.adjusted(10, 0, -10, 0);
                bar.setTop(rect.top());
                bar.setHeight(9);
                painter->fillRect(bar, selected ? QColor(Qt::lightGray) : QColor(240, 240, 240));
                QRect done = bar;
                // Progress is a fraction, capped at 1 so the filled part can't run past the bar.
                // In a column of 100 pixels the bar is 80 wide, and 0.5 fills 40.
                done.setWidth(int(std::lround(bar.width() * std::min(row->Progress, 1.0))));
                painter->fillRect(done,
                                  selected ? option.palette.color(QPalette::Base) : QColor(49, 157, 213));
            }
            break;
        case 3: {
            const QRect text = stateRect(m_tree, index, option.rect);
            const int height =
                PaintTagText(*painter, ThreadStateTagText(row->State, selected), text, StateFormat);
            const int wanted = ThreadRowHeight(height, defaultNodeHeight(), a, first);
            // Without this comparison every paint would ask for a layout, which would paint again
            // without end.
            if (wanted != row->Height) {
                // A long error text wraps whole over the rows it needs: lay them out again after
                // this paint.
                row->Height = wanted;
                // The tree is the timer's context object, so the call is dropped if the tree is
                // destroyed first.
                QTimer::singleShot(0, m_tree, [tree = m_tree] { RecalcNodeHeights(tree); });
            }
            break;
        }
        default:
            break;
        }
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        TTreeNode *node = m_model->nodeOf(index);
        auto *row = node ? static_cast<TThreadRow *>(node->item) : nullptr;
        // The first row's extra 2 pixels are added here for the default height only; a measured
        // height was computed with the first flag already.
        const int def = defaultNodeHeight() + (isFirstVisible(m_tree, index) ? 2 : 0);
        const int height = row && row->Height > 0 ? row->Height : def;
        // The progress column has no text to measure, so its width hint is fixed.
        if (index.column() == 2)
            return QSize(100, height);
        const QString text = !row                  ? QString()
                             : index.column() == 0 ? row->Account
                             : index.column() == 1 ? row->Caption
                                                   : row->State;
        return QSize(option.fontMetrics.horizontalAdvance(text) + 6, height);
    }

private:
    TListTreeView *m_tree;
    TTreeModel *m_model;
};

} // namespace

TMailThreadsForm::TMailThreadsForm(TMailActivitySource *Source, TMailThreadsFormHooks Hooks, QWidget *parent)
    : TLanguageForm(parent, Qt::Window), FSource(Source), FHooks(std::move(Hooks)),
      FState(std::make_unique<TMailThreadsWindowState>())
{
    setObjectName(QStringLiteral("MailThreadsForm"));
    SetTag(this, -6300);
    setMinimumWidth(335);
    QRect bounds = Settings::MainForm.MailThreads;
    // Without a usable stored size the window starts at 720 x 400.
    if (bounds.width() <= 0 || bounds.height() <= 0)
        bounds = QRect(100, 100, 720, 400);
    setGeometry(FitRectToDesktop(bounds));
    QFont formFont = font();
    // The configured size is capped at 12 points here; zero or less keeps the inherited font.
    if (Settings::MainForm.FontSize > 0)
        formFont.setPointSize(std::min(Settings::MainForm.FontSize, 12));
    setFont(formFont);

    FThreadsVT = new TListTreeView(this);
    FThreadsVT->setObjectName(QStringLiteral("ThreadsVT"));
    FModel = new TTreeModel(4, FThreadsVT);
    FThreadsVT->setModel(FModel);
    FThreadsVT->setItemDelegate(new TThreadsDelegate(FThreadsVT, FModel));
    // Rows with a long state are taller than the others, so the view has to ask for each height.
    FThreadsVT->setUniformRowHeights(false);
    FThreadsVT->setIndentation(16);
    // The expand marks stand in the caption column, since the account cell of a worker is empty.
    FThreadsVT->setTreePosition(1);
    FThreadsVT->setRootIsDecorated(true);
    FThreadsVT->setDragDropMode(QAbstractItemView::NoDragDrop);
    FThreadsVT->GridLinesColor = TColor(0xCCCCCC);
    // The delegate reads the rows directly instead of these roles. Column 2 has no text here
    // because its content is the bar.
    FModel->setCellData([](const TTreeNode &node, int column, int role) -> QVariant {
        if (!node.item)
            return QVariant();
        const auto *row = static_cast<const TThreadRow *>(node.item);
        // The state whole in a tip too, to read a long one without widening anything.
        if (role == Qt::ToolTipRole && column == 3)
            return row->State;
        if (role != Qt::DisplayRole)
            return QVariant();
        switch (column) {
        case 0:
            return row->Account;
        case 1:
            return row->Caption;
        case 3:
            return row->State;
        default:
            return QVariant();
        }
    });
    const std::array<int, 4> widths = UnpackThreadColumnWidths(Settings::MainForm.MailThreadsColumns);
    for (int i = 0; i < 4; ++i)
        FThreadsVT->header()->resizeSection(i, widths[size_t(i)]);
    // The state takes the room the window has: errors are the long texts here.
    FThreadsVT->header()->setStretchLastSection(true);
    // Mouse events of a scroll area arrive at its viewport, so the filter belongs there. Tracking
    // delivers moves without a pressed button, which the link cursor needs.
    FThreadsVT->viewport()->installEventFilter(this);
    FThreadsVT->viewport()->setMouseTracking(true);

    auto *shape1 = new QFrame(this);
    shape1->setObjectName(QStringLiteral("Shape1"));
    shape1->setFrameShape(QFrame::HLine);
    shape1->setFixedHeight(1);
    auto *panel1 = new QWidget(this);
    panel1->setObjectName(QStringLiteral("Panel1"));
    panel1->setFixedHeight(49);
    FHideBtn = new QPushButton(panel1);
    FHideBtn->setObjectName(QStringLiteral("HideBtn"));
    SetTag(FHideBtn, -6302);
    FStopBtn = new QPushButton(panel1);
    FStopBtn->setObjectName(QStringLiteral("StopBtn"));
    SetTag(FStopBtn, -6304);
    // Nothing is current yet; the currentChanged handler below enables the button once a row is.
    FStopBtn->setEnabled(false);
    FStopAll = new QPushButton(panel1);
    FStopAll->setObjectName(QStringLiteral("StopAll"));
    SetTag(FStopAll, -6303);
    // Panel1Resize: the buttons right-aligned, 12 pixels apart and from the edge.
    auto *buttons = new QHBoxLayout(panel1);
    buttons->setContentsMargins(12, 0, 12, 0);
    buttons->setSpacing(12);
    buttons->addStretch();
    buttons->addWidget(FStopAll);
    buttons->addWidget(FStopBtn);
    buttons->addWidget(FHideBtn);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(FThreadsVT);
    layout->addWidget(shape1);
    layout->addWidget(panel1);

    connect(FHideBtn, &QPushButton::clicked, this, &TMailThreadsForm::HideBtnClick);
    connect(FStopBtn, &QPushButton::clicked, this, &TMailThreadsForm::StopBtnClick);
    connect(FStopAll, &QPushButton::clicked, this, &TMailThreadsForm::StopAllClick);
    // Must come after setModel, which gives the view a new selection model and would leave this
    // connection on the old one.
    connect(FThreadsVT->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) { FStopBtn->setEnabled(current.isValid()); });
    // These signals also come when RefreshTree expands or collapses a row itself; expandedChanged
    // tells the two cases apart by m_refreshing.
    connect(FThreadsVT, &QTreeView::expanded, this,
            [this](const QModelIndex &i) { expandedChanged(i, true); });
    connect(FThreadsVT, &QTreeView::collapsed, this,
            [this](const QModelIndex &i) { expandedChanged(i, false); });

    FTimer1 = new QTimer(this);
    FTimer1->setInterval(500);
    connect(FTimer1, &QTimer::timeout, this, &TMailThreadsForm::Timer1Timer);
    FTimer1->start();
    // Needs FModel, whose header texts it sets, so it comes after the model is made.
    LanguageChanged();
}

// FRows is destroyed right after this body, but the tree and its model are child objects that live
// until the base class destructor. The model must be emptied here, or its nodes would point at
// freed rows in between.
TMailThreadsForm::~TMailThreadsForm()
{
    FTimer1->stop();
    std::array<int, 4> widths{};
    for (int i = 0; i < 4; ++i)
        widths[size_t(i)] = FThreadsVT->header()->sectionSize(i);
    Settings::MainForm.MailThreadsColumns = PackThreadColumnWidths(widths);
    // The rows go before the model that points at them.
    FModel->clear();
}

void TMailThreadsForm::LanguageChanged()
{
    TLanguageForm::LanguageChanged();
    FModel->setHeaderTexts(
        {ThreadColumnText(0), ThreadColumnText(1), ThreadColumnText(2), ThreadColumnText(3)});
}

void TMailThreadsForm::ShowMailActivity(bool KeepOpen)
{
    if (KeepOpen)
        FState->ShowRequested();
    show();
    raise();
    // Fills the tree at once instead of leaving it stale until the next timer step.
    RefreshTree();
}

void TMailThreadsForm::RunStarted()
{
    FState->RunStarted();
}

// Compares addresses only, so Thread may already be freed. Returns null when it is neither a
// current thread nor a worker of one.
TMailActivityThread *TMailThreadsForm::liveThread(TMailActivityThread *Thread) const
{
    for (TMailActivityThread *t : FSource->Threads()) {
        if (t == Thread)
            return t;
        for (TMailActivityThread *w : t->Workers())
            if (w == Thread)
                return w;
    }
    return nullptr;
}

TThreadRow *TMailThreadsForm::rowOf(TMailActivityThread *Thread, TTreeNode *Parent)
{
    // An existing row is returned as it is; Parent matters only when the row is created.
    auto found = FRows.find(Thread);
    if (found != FRows.end())
        return found->second.get();
    auto row = std::make_unique<TThreadRow>();
    row->Thread = Thread;
    row->Worker = Parent != FModel->root();
    // The node gets a plain pointer, which stays valid when the unique_ptr moves into FRows on the
    // next line because the row itself doesn't move.
    row->Node = FModel->addItem(Parent, row.get());
    return FRows.emplace(Thread, std::move(row)).first->second.get();
}

void TMailThreadsForm::removeNode(TTreeNode *Node)
{
    // The keys are gathered first because deleting the node destroys the whole branch, workers
    // included. The rows are erased last, when no node points at them any more.
    std::vector<TMailActivityThread *> gone;
    std::function<void(TTreeNode *)> collect = [&](TTreeNode *n) {
        if (n->item)
            gone.push_back(static_cast<TThreadRow *>(n->item)->Thread);
        for (const auto &c : n->children)
            collect(c.get());
    };
    collect(Node);
    FModel->deleteNode(Node);
    for (TMailActivityThread *t : gone)
        FRows.erase(t);
}

void TMailThreadsForm::RefreshTree()
{
    const std::vector<TMailActivityThread *> threads = FSource->Threads();
    const std::set<TMailActivityThread *> listed(threads.begin(), threads.end());
    // Follows the pointer, so call it only for threads known to be current.
    auto shown = [](TMailActivityThread *t) { return t->IsWorking() || t->HasError(); };
    FThreadsVT->setUpdatesEnabled(false);
    std::vector<TTreeNode *> tops;
    // A copy of the list, since removeNode changes the children while the loop runs.
    for (const auto &c : FModel->root()->children)
        tops.push_back(c.get());
    for (TTreeNode *node : tops) {
        TMailActivityThread *thread = static_cast<TThreadRow *>(node->item)->Thread;
        // The order of the tests matters: a thread missing from listed may be freed, and the short
        // circuit keeps shown from touching it.
        if (!listed.count(thread) || !shown(thread))
            removeNode(node);
    }
    for (TMailActivityThread *thread : threads) {
        if (!shown(thread))
            continue;
        TThreadRow *row = rowOf(thread, FModel->root());
        row->update(*thread);
        // Worker rows and the expanded state are kept for managers only.
        if (thread->Kind() != mtkManager)
            continue;
        const std::vector<TMailActivityThread *> workers = thread->Workers();
        const std::set<TMailActivityThread *> current(workers.begin(), workers.end());
        std::vector<TTreeNode *> children;
        for (const auto &c : row->Node->children)
            children.push_back(c.get());
        for (TTreeNode *child : children) {
            TMailActivityThread *worker = static_cast<TThreadRow *>(child->item)->Thread;
            // Membership is tested first here too, because a worker that has ended may be freed.
            if (!current.count(worker) || !shown(worker))
                removeNode(child);
        }
        for (TMailActivityThread *worker : workers)
            if (shown(worker))
                rowOf(worker, row->Node)->update(*worker);
        // An error opens the branch even if the user collapsed the account. The stored id is left
        // alone, so the branch closes again once the error is gone.
        const bool expand = thread->HasError() ||
                            !Settings::MailCollapsedAccounts.contains(QString::number(thread->AccountId()));
        // Keeps expandedChanged from taking this for the user's choice; otherwise an error would
        // erase the stored collapsed state.
        m_refreshing = true;
        FThreadsVT->setExpanded(FModel->indexOf(row->Node), expand);
        m_refreshing = false;
    }
    FThreadsVT->setUpdatesEnabled(true);
    FThreadsVT->viewport()->update();
}

void TMailThreadsForm::expandedChanged(const QModelIndex &Index, bool Expanded)
{
    if (m_refreshing)
        return;
    TTreeNode *node = FModel->nodeOf(Index);
    if (!node || !node->item)
        return;
    const QString id = QString::number(static_cast<TThreadRow *>(node->item)->AccountId);
    QStringList &collapsed = Settings::MailCollapsedAccounts;
    // Removing before appending keeps an id from being listed twice: collapsing account 7 again
    // leaves a single 7.
    collapsed.removeAll(id);
    if (!Expanded)
        collapsed.append(id);
}

void TMailThreadsForm::Timer1Timer()
{
    if (isVisible())
        RefreshTree();
    int errors = 0;
    int working = 0;
    for (TMailActivityThread *thread : FSource->Threads()) {
        // An error outranks work, so a thread that fails while still working counts as an error
        // only.
        if (thread->HasError()) {
            ++errors;
            if (FHooks.ShowAccountError)
                FHooks.ShowAccountError(thread->AccountId());
        } else if (thread->IsWorking()) {
            ++working;
        }
    }
    // Comes after the calls for single accounts and closes the round: failures in accounts 3 and 5
    // give the calls 3, 5, -1, and a round without errors gives just -2.
    if (FHooks.ShowAccountError)
        FHooks.ShowAccountError(errors > 0 ? -1 : -2);
    // Without the hook the status bar counts as visible.
    const bool statusBar = FHooks.StatusBarVisible ? FHooks.StatusBarVisible() : true;
    switch (FState->Tick(isVisible(), errors, working, statusBar, FSource->Terminating())) {
    case TMailThreadsWindowState::taShow:
        show();
        RefreshTree();
        break;
    case TMailThreadsWindowState::taClose:
        // Marks a close event arriving during hide() as the timer's doing, so that closeEvent
        // doesn't record it as the user's.
        FTimerClosing = true;
        hide();
        FTimerClosing = false;
        break;
    default:
        break;
    }
}

void TMailThreadsForm::StopBtnClick()
{
    TTreeNode *node = FModel->nodeOf(FThreadsVT->currentIndex());
    if (!node || !node->item)
        return;
    // The row can be up to one timer step old, so the thread may have ended since. liveThread then
    // gives null and the click does nothing.
    if (TMailActivityThread *thread = liveThread(static_cast<TThreadRow *>(node->item)->Thread))
        thread->Cancel();
}

void TMailThreadsForm::StopAllClick()
{
    // Reaches the threads the source lists; their workers aren't cancelled one by one here.
    for (TMailActivityThread *thread : FSource->Threads())
        thread->Cancel();
}

void TMailThreadsForm::HideBtnClick()
{
    // Goes through closeEvent, so the button counts as closing by the user just as the window
    // frame does.
    close();
}

void TMailThreadsForm::closeEvent(QCloseEvent *event)
{
    if (!FTimerClosing)
        FState->UserClosed();
    TLanguageForm::closeEvent(event);
}

void TMailThreadsForm::resizeEvent(QResizeEvent *event)
{
    TLanguageForm::resizeEvent(event);
    // The visibility test keeps sizes set before the window is shown, such as the one from the
    // constructor, out of the settings.
    if (isVisible())
        Settings::MainForm.MailThreads = geometry();
}

QString TMailThreadsForm::LinkAt(int X, int Y)
{
    const QModelIndex index = FThreadsVT->indexAt(QPoint(X, Y));
    if (!index.isValid() || index.column() != 3)
        return QString();
    TTreeNode *node = FModel->nodeOf(index);
    if (!node || !node->item)
        return QString();
    const auto *row = static_cast<TThreadRow *>(node->item);
    const bool selected = IsCellHighlighted(FThreadsVT, index);
    // Gives the painter something to measure on; nothing drawn here reaches the screen.
    QImage scratch(1, 1, QImage::Format_ARGB32);
    QPainter painter(&scratch);
    // A painter on an image starts with the application's font. With other letter widths the lines
    // would break elsewhere and the hits would miss the links.
    painter.setFont(FThreadsVT->font());
    return FindTagTextLink(painter, ThreadStateTagText(row->State, selected),
                           stateRect(FThreadsVT, index, FThreadsVT->visualRect(index)), StateFormat, X, Y);
}

bool TMailThreadsForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == FThreadsVT->viewport()) {
        if (event->type() == QEvent::MouseMove) {
            const QPoint p = static_cast<QMouseEvent *>(event)->position().toPoint();
            FThreadsVT->viewport()->setCursor(LinkAt(p.x(), p.y()).isEmpty() ? Qt::ArrowCursor
                                                                             : Qt::PointingHandCursor);
        } else if (event->type() == QEvent::MouseButtonRelease) {
            const QPoint p = static_cast<QMouseEvent *>(event)->position().toPoint();
            const QString link = LinkAt(p.x(), p.y());
            if (!link.isEmpty())
                OpenLinkTarget(link);
        }
    }
    // Neither branch above returns early, so handling a link doesn't by itself take the event away
    // from the tree.
    return TLanguageForm::eventFilter(watched, event);
}
