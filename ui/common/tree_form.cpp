/*
 * Runs the drop-down from opening to close. ShowAsDropDown works out the item class, and FormShow
 * has loadCandidates fill and prune a view, which FillTree turns into tree rows. Each row carries
 * an index that fits both m_candidates and m_items, so the two lists must stay in step and in the
 * view's order. Moving through the tree keeps SelectedID current, so OK only has to set
 * ModalResult. Buttons, keys, the menu and loss of the application's focus all end in close(), and
 * closeEvent hands the result to OnClose.
 */
#include "ui/common/tree_form.h"

#include "ui/common/main_window_services.h"
#include "ui/common/popup_hints.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/language_form.h"
#include "items/core/item.h"
#include "items/core/item_list.h"
#include "items/modules/notes.h"
#include "items/modules/pass_groups.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"
#include "items/views/todo_view.h"
#include "items/views/tree_views.h"

#include <QAction>
#include <QCloseEvent>
#include <QCursor>
#include <QDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>
#include <QWindow>

#include <algorithm>

namespace {

constexpr int txtPickerOK = 10;
constexpr int txtPickerCancel = 11;
constexpr int txtPickerOpen = 102;
constexpr int txtPickerNoParent = 899;
constexpr int txtPickerSearch = 1982;

constexpr int PickerMargin = 6;
constexpr int PickerButtonWidth = 75;
constexpr int PickerButtonHeight = 25;
constexpr int PickerSearchHeight = 20;

// The candidate index of a row; -1 for the "no parent" entry.
constexpr int PickerCandidateRole = Qt::UserRole;

// The to-do sort of the picker: the title, as a tree of all its list's to-dos.
constexpr int PickerToDoTreeMode = 2;
constexpr int PickerToDoTitleField = 306;
// The hand-made order of the notes.
constexpr int PickerNoteIndexField = 506;

constexpr QRgb PickerCompletedColor = 0x808080;
constexpr QRgb PickerDarkFieldColor = 0x363636;

// A null Item fails each dynamic_cast and so ends as None, which the rest of the picker treats as
// nothing to offer.
TTreeFormKind pickerKindOf(TQRVLItem *Item)
{
    if (dynamic_cast<TToDo *>(Item))
        return TTreeFormKind::ToDo;
    if (dynamic_cast<TNote *>(Item))
        return TTreeFormKind::Note;
    if (dynamic_cast<TPassGroup *>(Item))
        return TTreeFormKind::PassGroup;
    return TTreeFormKind::None;
}

// The static casts rely on Kind having come from pickerKindOf for this same Item. Password groups
// belong to no list and give 0.
qint32 pickerItemListOf(TQRVLItem *Item, TTreeFormKind Kind)
{
    switch (Kind) {
    case TTreeFormKind::ToDo:
        return static_cast<TToDo *>(Item)->idList();
    case TTreeFormKind::Note:
        return static_cast<TNote *>(Item)->idTree();
    default:
        return 0;
    }
}

QString pickerRowText(TQRVLItem *Item, TTreeFormKind Kind)
{
    if (Kind == TTreeFormKind::ToDo)
        return static_cast<TToDo *>(Item)->Title();
    return Item->Subject();
}

// The corners are tested before the single edges, since a corner contains the right edge too. What
// is left after the right edge can only be the top or bottom, hence the vertical cursor.
Qt::CursorShape pickerCursorOf(Qt::Edges Edges)
{
    if ((Edges & Qt::RightEdge) && (Edges & Qt::BottomEdge))
        return Qt::SizeFDiagCursor;
    if ((Edges & Qt::RightEdge) && (Edges & Qt::TopEdge))
        return Qt::SizeBDiagCursor;
    if (Edges & Qt::RightEdge)
        return Qt::SizeHorCursor;
    if (Edges)
        return Qt::SizeVerCursor;
    return Qt::ArrowCursor;
}

} // namespace

TTreeForm::TTreeForm(QWidget *Owner) : QWidget(Owner, Qt::Popup | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("TTreeForm"));
    // Without tracking, move events come only while a button is held, and the cursor would not
    // change over a resize edge.
    setMouseTracking(true);
    setMinimumSize(PickerMinimumSize);

    SearchEd = new QLineEdit(this);
    SearchEd->setObjectName(QStringLiteral("SearchEd"));
    SearchEd->setFrame(false);
    TreeVT = new QTreeWidget(this);
    TreeVT->setObjectName(QStringLiteral("TreeVT"));
    TreeVT->setHeaderHidden(true);
    TreeVT->setColumnCount(1);
    TreeVT->setRootIsDecorated(true);
    TreeVT->setUniformRowHeights(true);
    TreeVT->setContextMenuPolicy(Qt::CustomContextMenu);
    TreeVT->viewport()->setMouseTracking(true);
    // A tree's mouse events go to its viewport, not to the tree widget, so the hints have to be
    // driven from a filter there.
    TreeVT->viewport()->installEventFilter(this);
    OKBtn = new QPushButton(this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    SetTag(OKBtn, -txtPickerOK);
    OKBtn->setDefault(true);
    OKBtn->setEnabled(false);
    CancelBtn = new QPushButton(this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    SetTag(CancelBtn, -txtPickerCancel);
    TreePM = new QMenu(TreeVT);
    TreePM->setObjectName(QStringLiteral("TreePM"));
    OpenMI = TreePM->addAction(QString());
    OpenMI->setObjectName(QStringLiteral("OpenMI"));
    SetTag(OpenMI, -txtPickerOpen);

    connect(OKBtn, &QPushButton::clicked, this, &TTreeForm::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &TTreeForm::CancelBtnClick);
    // Each edit of the search text rebuilds all rows from m_candidates; the database is not read
    // again.
    connect(SearchEd, &QLineEdit::textChanged, this, [this](const QString &Text) {
        FSearchText = Text;
        FillTree();
    });
    connect(TreeVT, &QTreeWidget::currentItemChanged, this, &TTreeForm::TreeVTFocusChanged);
    connect(TreeVT, &QTreeWidget::itemDoubleClicked, this, &TTreeForm::OKBtnClick);
    connect(TreeVT, &QWidget::customContextMenuRequested, this, [this](const QPoint &Pos) {
        if (m_kind == TTreeFormKind::PassGroup)
            return;
        // A right-click first makes the row under it current, because TreePMPopup and OpenMIClick
        // both work on the current row. This changes SelectedID as well.
        if (QTreeWidgetItem *row = TreeVT->itemAt(Pos))
            TreeVT->setCurrentItem(row);
        TreePMPopup();
        TreePM->popup(TreeVT->viewport()->mapToGlobal(Pos));
    });
    connect(OpenMI, &QAction::triggered, this, &TTreeForm::OpenMIClick);
    // A pop-up closes on a press outside it, not when the user turns to another program.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState State) {
        // The visibility test keeps a picker that is built but not yet shown, or already closed,
        // from being closed by a change of application state.
        if (State != Qt::ApplicationActive && isVisible())
            CancelBtnClick();
    });
}

TTreeForm::~TTreeForm()
{
    // Takes down a hint that is still up when the picker is destroyed without having been closed.
    HidePopupHint();
}

// The item id behind a row. No row, the "no parent" entry (index -1) and an index past the
// candidates all give 0.
qint64 TTreeForm::RowID(const QTreeWidgetItem *Row) const
{
    if (!Row)
        return 0;
    const int c = Row->data(0, PickerCandidateRole).toInt();
    return c >= 0 && c < m_candidates.size() ? m_candidates[c].ID : 0;
}

// The kind must be known first, as the size keys and the loading depend on it. The rows are filled
// before the window shows, and the position is worked out from the final size.
void TTreeForm::ShowAsDropDown()
{
    m_kind = pickerKindOf(Item);
    const TPickerSizeKeys keys = PickerSizeKeys(m_kind);
    // Used when the kind has no stored size.
    QSize size(201, 285);
    if (keys.Width)
        size = QSize(Settings::MainForm.*keys.Width, Settings::MainForm.*keys.Height);
    // A stored size may lie below the minimum: 150 x 300 opens as 200 x 300. PlacePicker must get
    // the size the window will really have.
    size = size.expandedTo(minimumSize());
    FormShow();

    QRect anchor;
    QScreen *screen = nullptr;
    if (Anchor) {
        anchor = QRect(Anchor->mapToGlobal(QPoint(0, 0)), Anchor->size());
        screen = Anchor->screen();
    } else {
        // Without an anchor the picker drops from the mouse pointer, treated as an anchor of no
        // size.
        anchor = QRect(QCursor::pos(), QSize(0, 0));
        screen = QGuiApplication::screenAt(anchor.topLeft());
    }
    // screenAt gives null for a point on no screen, and the placement below needs a screen.
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const TPickerPlacement place = PlacePicker(anchor, size, screen->availableGeometry());
    // Kept for the mouse handlers: the edge next to the anchor stays fixed and the opposite one
    // can be dragged.
    FShownAbove = place.Above;
    setGeometry(QRect(place.TopLeft, size));
    // From here on resizeEvent writes sizes to the settings; earlier layouts leave them untouched.
    m_shown = true;
    show();
    raise();
    activateWindow();
    SearchEd->setFocus();
}

void TTreeForm::FormShow()
{
    // Only the field background changes. paintEvent reads the same Base colour back from SearchEd
    // to fill the box around it.
    if (UseDarkTheme()) {
        QPalette dark = palette();
        dark.setColor(QPalette::Base, QColor(PickerDarkFieldColor));
        SearchEd->setPalette(dark);
        TreeVT->setPalette(dark);
    }
    TranslateComponent(this);
    SearchEd->setPlaceholderText(LangText(txtPickerSearch));
    SearchEd->setAccessibleName(LangText(txtPickerSearch));
    if (m_kind == TTreeFormKind::PassGroup)
        TreeVT->setContextMenuPolicy(Qt::NoContextMenu);
    loadCandidates();
    const qint64 itemParent = Item ? Item->idParent() : 0;
    // Set between loading and filling, because FillTree looks for SelectedID to choose the row it
    // focuses.
    SelectedID = PickerStartParent(m_kind, itemParent, Item ? pickerItemListOf(Item, m_kind) : 0, ListID);
    FillTree();
}

// Builds the offered items in two stages: everything is loaded and sorted, then whatever
// PrunedCandidates rejects is deleted from the view's own list. With no database the lists stay
// empty and the tree shows just the "no parent" entry.
void TTreeForm::loadCandidates()
{
    // m_items points into the list of FView, so it is emptied before that view goes.
    m_items.clear();
    m_candidates.clear();
    FView.reset();
    // Past this test Item cannot be null, since pickerKindOf gives None for null.
    if (m_kind == TTreeFormKind::None)
        return;
    // The item's own list names the database; an item outside a list, or in one without a
    // database, falls back to the main window's.
    TDB *db = Item->List() ? Item->List()->DB() : nullptr;
    if (!db && MainWindowServices().Database)
        db = MainWindowServices().Database();
    if (!db)
        return;

    bool hideCompleted = false;
    switch (m_kind) {
    case TTreeFormKind::ToDo: {
        auto view = std::make_unique<TToDoView>(db, TToDoView::ModuleView);
        view->Load(ListID);
        view->ToDos().LoadList(ListID);
        // Mode and sort field are set after the view is loaded, so the picker's order holds
        // whatever the list's own window uses. HideCompleted, in contrast, is taken from the
        // loaded view.
        view->SetViewMode(PickerToDoTreeMode);
        view->SetSortField(PickerToDoTitleField);
        hideCompleted = view->HideCompleted();
        FView = std::move(view);
        break;
    }
    case TTreeFormKind::Note: {
        auto view = std::make_unique<TNoteView>(db, false);
        view->Notes().LoadTree(ListID);
        view->SetSortField(PickerNoteIndexField);
        FView = std::move(view);
        break;
    }
    case TTreeFormKind::PassGroup: {
        auto view = std::make_unique<TPassGroupView>(db);
        view->Groups().LoadAll();
        FView = std::move(view);
        break;
    }
    case TTreeFormKind::None:
        return;
    }
    FView->Sort();

    TQRVLItemList &list = FView->DataList();
    // This first copy serves the pruning alone, which looks at ids and completion, so the text is
    // left empty.
    QList<TPickCandidate> all;
    all.reserve(list.Count());
    for (int i = 0; i < list.Count(); ++i) {
        TQRVLItem *item = list.Get(i);
        const bool completed =
            m_kind == TTreeFormKind::ToDo && static_cast<TToDo *>(item)->Completion() == 100;
        all.append({item->idItem(), item->idParent(), completed, QString()});
    }
    // The pruning answers with indexes into the first copy, which lose their meaning as soon as
    // items are deleted. They are turned into ids for DeleteWhere.
    QSet<qint64> kept;
    for (int i : PrunedCandidates(all, Item->idItem(), hideCompleted))
        kept.insert(all[i].ID);
    list.DeleteWhere([&](TQRVLItem *item) { return !kept.contains(item->idItem()); });
    // PickerRows needs parents ahead of their children, so the shortened list is put in order
    // again before it is copied.
    FView->Sort();

    for (int i = 0; i < list.Count(); ++i) {
        TQRVLItem *item = list.Get(i);
        const bool completed =
            m_kind == TTreeFormKind::ToDo && static_cast<TToDo *>(item)->Completion() == 100;
        // Both lists grow together, so one index reaches the item and its candidate alike.
        m_items << item;
        m_candidates.append({item->idItem(), item->idParent(), completed, pickerRowText(item, m_kind)});
    }
}

// Rebuilds the tree for the current search text and keeps the focus on SelectedID where that row
// still shows.
void TTreeForm::FillTree()
{
    TreeVT->setUpdatesEnabled(false);
    // Clearing and refilling would otherwise run TreeVTFocusChanged halfway through, on a
    // half-built tree. It is called once at the end instead.
    const QSignalBlocker blocker(TreeVT);
    TreeVT->clear();
    const QList<TPickRow> rows = PickerRows(m_candidates, FSearchText);
    QList<QTreeWidgetItem *> made;
    made.reserve(rows.size());
    const bool strike = !Settings::ToDos.DontStrike;
    for (const TPickRow &r : rows) {
        // made runs parallel to rows, and a parent's row comes before its children's, so
        // made[r.ParentRow] already exists here.
        QTreeWidgetItem *row =
            r.ParentRow >= 0 ? new QTreeWidgetItem(made[r.ParentRow]) : new QTreeWidgetItem(TreeVT);
        row->setData(0, PickerCandidateRole, r.Candidate);
        if (r.Candidate < 0) {
            row->setText(0, QLatin1Char('(') + LangText(txtPickerNoParent) + QLatin1Char(')'));
        } else {
            const TPickCandidate &c = m_candidates[r.Candidate];
            row->setText(0, c.Text);
            // Completed to-dos are grey in any case; the strike-through depends on the DontStrike
            // setting.
            if (c.Completed) {
                row->setForeground(0, QColor(PickerCompletedColor));
                QFont font = TreeVT->font();
                font.setStrikeOut(strike);
                row->setFont(0, font);
            }
        }
        made << row;
    }
    TreeVT->expandAll();
    const int focus = PickerFocusRow(rows, m_candidates, SelectedID);
    if (focus >= 0) {
        TreeVT->setCurrentItem(made[focus]);
        made[focus]->setSelected(true);
    }
    TreeVT->setUpdatesEnabled(true);
    if (focus >= 0)
        TreeVT->scrollToItem(made[focus], QAbstractItemView::PositionAtCenter);
    // Brings SelectedID in line with the focused row. If 7 was selected and the search leaves only
    // 12, SelectedID becomes 12 and stays so when the search is cleared.
    TreeVTFocusChanged();
}

// With no current row, as when a search finds nothing, OK is disabled but SelectedID keeps its
// last value, so the next fill can find that row again.
void TTreeForm::TreeVTFocusChanged()
{
    QTreeWidgetItem *row = TreeVT->currentItem();
    OKBtn->setEnabled(row != nullptr);
    if (row)
        SelectedID = RowID(row);
}

void TTreeForm::TreeVTMouseMove(QPoint Pos)
{
    QTreeWidgetItem *row = TreeVT->itemAt(Pos);
    const int c = row ? row->data(0, PickerCandidateRole).toInt() : -1;
    // Empty space and the "no parent" entry both give -1 and take the hint down, as does the
    // setting that turns tooltips off.
    if (c < 0 || c >= m_items.size() || Settings::Options.DisableTooltips) {
        HidePopupHint();
        return;
    }
    TQRVLItem *item = m_items[c];
    // A note's tabs are loaded when the mouse first reaches its row, not for the whole notebook at
    // opening. The id is remembered so that further moves over the row do not load them again.
    if (m_kind == TTreeFormKind::Note && !m_pagesLoaded.contains(item->idItem())) {
        static_cast<TNote *>(item)->LoadTabs(false);
        m_pagesLoaded.insert(item->idItem());
    }
    // The offset keeps the hint clear of the pointer.
    ShowPopupHint(TreeVT->viewport()->mapToGlobal(Pos) + QPoint(8, 16), item->FullText());
}

void TTreeForm::TreePMPopup()
{
    // The "no parent" entry has id 0 and nothing to open.
    OpenMI->setEnabled(RowID(TreeVT->currentItem()) != 0 && bool(MainWindowServices().EditItem));
}

// Id and service are copied to locals because they are used after close(). ModalResult stays 0, so
// for the caller opening an item counts as a cancel.
void TTreeForm::OpenMIClick()
{
    const qint64 id = RowID(TreeVT->currentItem());
    const auto edit = MainWindowServices().EditItem;
    close();
    // The picker may be gone from here on: the caller deletes it on close.
    if (id != 0 && edit)
        edit(id, -1, false, QString(), nullptr);
}

void TTreeForm::OKBtnClick()
{
    // Enter and a double-click come here without passing the button, so its disabled state does
    // not cover them.
    if (!TreeVT->currentItem())
        return;
    ModalResult = QDialog::Accepted;
    close();
}

void TTreeForm::CancelBtnClick()
{
    close();
}

void TTreeForm::closeEvent(QCloseEvent *event)
{
    HidePopupHint();
    QWidget::closeEvent(event);
    // OnClose may itself lead to another close. The flag is set before the call, so the callback
    // runs once; no member is touched after it.
    if (!m_closing) {
        m_closing = true;
        if (OnClose)
            OnClose(*this);
    }
}

bool TTreeForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == TreeVT->viewport()) {
        if (event->type() == QEvent::MouseMove)
            TreeVTMouseMove(static_cast<QMouseEvent *>(event)->position().toPoint());
        else if (event->type() == QEvent::Leave)
            HidePopupHint();
    }
    // The events are only watched: the base returns false, and the tree still handles them.
    return QWidget::eventFilter(watched, event);
}

// Receives the keys the focused child left unhandled. The picker is no QDialog, so Enter and Esc
// have no built-in effect and are mapped here.
void TTreeForm::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        CancelBtnClick();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        OKBtnClick();
        return;
    case Qt::Key_Down:
    case Qt::Key_Up:
        // From the search box the arrows walk the tree.
        if (SearchEd->hasFocus()) {
            TreeVT->setFocus();
            // The key is passed on as a new event, so the first press already moves the current
            // row instead of just shifting the focus.
            QKeyEvent copy(event->type(), event->key(), event->modifiers());
            QCoreApplication::sendEvent(TreeVT, &copy);
            return;
        }
        break;
    default:
        break;
    }
    QWidget::keyPressEvent(event);
}

void TTreeForm::mousePressEvent(QMouseEvent *event)
{
    const Qt::Edges edges = event->button() == Qt::LeftButton
                                ? PickerResizeEdges(event->position().toPoint(), size(), FShownAbove)
                                : Qt::Edges();
    // If the system takes over the resize, m_resizeEdges stays empty and mouseMoveEvent leaves the
    // geometry alone.
    if (edges) {
        // Where the windowing system cannot resize the window itself, the picker follows the mouse.
        if (!windowHandle() || !windowHandle()->startSystemResize(edges))
            m_resizeEdges = edges;
        return;
    }
    // A press outside the picker yields no edges and arrives here; the base class closes a pop-up
    // on it.
    QWidget::mousePressEvent(event);
}

void TTreeForm::mouseMoveEvent(QMouseEvent *event)
{
    // Global coordinates are used because dragging the top edge moves the window, and with it the
    // origin of local positions.
    if (m_resizeEdges)
        setGeometry(
            PickerResized(geometry(), m_resizeEdges, event->globalPosition().toPoint(), minimumSize()));
    else
        setCursor(pickerCursorOf(PickerResizeEdges(event->position().toPoint(), size(), FShownAbove)));
    QWidget::mouseMoveEvent(event);
}

void TTreeForm::mouseReleaseEvent(QMouseEvent *event)
{
    // Ends a manual resize; without one it changes nothing.
    m_resizeEdges = {};
    QWidget::mouseReleaseEvent(event);
}

void TTreeForm::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    const QColor frame = UseDarkTheme() ? palette().color(QPalette::Shadow) : palette().color(QPalette::Mid);
    p.setPen(frame);
    // drawRect with a thin pen reaches one pixel past the rectangle on the right and bottom, so it
    // is shrunk by one to stay inside the window.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    p.setBrush(SearchEd->palette().base());
    // SearchEd has no frame of its own; this box stands in for it. At a width of 201 it runs from
    // x 6 to 194, flush with the tree below.
    p.drawRect(SearchEd->geometry().adjusted(-3, -2, 2, 1));
}

// Lays out the children by hand. At 201 x 285 the buttons start at y 254, the tree at 30 with a
// height of 218, OK at x 39 and Cancel at x 120, which leaves 6 pixels between the buttons.
void TTreeForm::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int w = width(), h = height();
    SearchEd->setGeometry(PickerMargin + 3, PickerMargin + 2, w - 2 * PickerMargin - 6,
                          PickerSearchHeight - 4);
    const int buttonsTop = h - PickerMargin - PickerButtonHeight;
    const int treeTop = PickerMargin + PickerSearchHeight + 4;
    TreeVT->setGeometry(PickerMargin, treeTop, w - 2 * PickerMargin, buttonsTop - PickerMargin - treeTop);
    CancelBtn->setGeometry(w - PickerMargin - PickerButtonWidth, buttonsTop, PickerButtonWidth,
                           PickerButtonHeight);
    OKBtn->setGeometry(w - 2 * PickerMargin - 2 * PickerButtonWidth, buttonsTop, PickerButtonWidth,
                       PickerButtonHeight);
    if (!m_shown)
        return;
    // The size is kept per item class, so the next picker of that class opens with it. None has no
    // keys and stores nothing.
    const TPickerSizeKeys keys = PickerSizeKeys(m_kind);
    if (keys.Width) {
        Settings::MainForm.*keys.Width = w;
        Settings::MainForm.*keys.Height = h;
    }
}
