/*
 * Builds a filter list with a button over its top right corner and a menu of checkable entries,
 * and reports when the user moves to a filter. MakeQuickFilterPanel must run first, because
 * ConnectQuickFilterChoice listens to the selection model that the tree gets together with its
 * model. Both need the same HeadingKind: one makes headings unselectable, the other turns the
 * current row away from them.
 */
#include "ui/common/quick_filter_panel.h"

#include "app/widgets/event_filter_function.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/tree_view.h"
#include "ui/common/quick_filter_row_delegate.h"

#include <QAction>
#include <QBoxLayout>
#include <QEvent>
#include <QItemSelectionModel>
#include <QMenu>
#include <QToolButton>

// Panel must not have a layout yet. The returned pointers own nothing: the tree and button belong
// to Panel, the menu to MenuOwner. RowHeight is kept and called at later resizes, so whatever it
// captures has to live as long as Panel.
TQuickFilterPanel MakeQuickFilterPanel(QWidget *Panel, QWidget *MenuOwner, quint8 HeadingKind,
                                       const QStringList &EntryNames, std::function<int()> RowHeight)
{
    TQuickFilterPanel parts;
    // As high as its rows: the pane below takes the rest.
    Panel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *layout = new QVBoxLayout(Panel);
    layout->setContentsMargins(0, 0, 0, 0);
    parts.Tree = new TListTreeView(Panel);
    parts.Tree->setObjectName(QStringLiteral("FilterVT"));
    parts.Model = new TTreeModel(1, parts.Tree);
    parts.Tree->setModel(parts.Model);
    parts.Tree->setHeaderHidden(true);
    parts.Tree->setItemsExpandable(false);
    parts.Tree->setFrameShape(QFrame::NoFrame);
    parts.Tree->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    parts.Tree->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    parts.Tree->setSelectionMode(QAbstractItemView::SingleSelection);
    parts.Tree->setItemDelegate(new TQuickFilterRowDelegate(HeadingKind, parts.Tree));
    // Only the filters take the focus.
    parts.Model->setRowFlags([HeadingKind](const TTreeNode &Node, Qt::ItemFlags Flags) {
        return Node.kind == HeadingKind ? Flags & ~Qt::ItemIsSelectable : Flags;
    });
    layout->addWidget(parts.Tree);

    parts.MoreBtn = new QToolButton(Panel);
    parts.MoreBtn->setObjectName(QStringLiteral("FilterMoreBtn"));
    parts.MoreBtn->setText(QStringLiteral("\u2807"));
    parts.MoreBtn->setAutoRaise(true);
    QToolButton *more = parts.MoreBtn;
    // The button is outside the layout and is placed by hand: at panel width 200 and row height 24
    // it sits at x 174, raised above the tree. Returning false lets the panel handle the event as
    // usual.
    Panel->installEventFilter(new TEventFilterFunction(Panel, [Panel, more, RowHeight](QObject *, QEvent *Event) {
        if (Event->type() == QEvent::Resize || Event->type() == QEvent::LayoutRequest) {
            const int height = RowHeight();
            more->setGeometry(Panel->width() - height - 2, 0, height, height);
            more->raise();
        }
        return false;
    }));

    parts.Menu = new QMenu(MenuOwner);
    parts.Menu->setObjectName(QStringLiteral("FiltersPM"));
    for (int kind = 0; kind < EntryNames.size(); ++kind) {
        QAction *entry = parts.Menu->addAction(QString());
        entry->setObjectName(EntryNames.at(kind));
        entry->setCheckable(true);
        // The kind is the position in EntryNames, so the order of the names matters; KindEntries
        // has the same order.
        entry->setData(kind);
        parts.KindEntries << entry;
    }
    parts.Menu->addSeparator();
    parts.AutoHideEntry = parts.Menu->addAction(QString());
    parts.AutoHideEntry->setObjectName(QStringLiteral("FiltersAutoHideMI"));
    parts.AutoHideEntry->setCheckable(true);
    parts.Menu->addSeparator();
    parts.CloseEntry = parts.Menu->addAction(QString());
    parts.CloseEntry->setObjectName(QStringLiteral("SmartCloseMI"));
    return parts;
}

// Filling is held by reference and must outlive the connection, which ends with Context. The
// caller sets it while refilling the tree, so that rows becoming current in code are not taken for
// a choice.
void ConnectQuickFilterChoice(const TQuickFilterPanel &Panel, quint8 HeadingKind, bool &Filling, QObject *Context,
                              std::function<void()> Chosen)
{
    TListTreeView *tree = Panel.Tree;
    TTreeModel *model = Panel.Model;
    QObject::connect(tree->selectionModel(), &QItemSelectionModel::currentChanged, Context,
                     [tree, model, HeadingKind, &Filling, Chosen](const QModelIndex &Current,
                                                                  const QModelIndex &Previous) {
                         // The current index is invalid when no row is current, for example after
                         // the model was cleared.
                         if (Filling || !Current.isValid())
                             return;
                         const TTreeNode *node = model->nodeOf(Current);
                         if (!node || node->kind == HeadingKind) {
                             // Back to the filter it came from, if any.
                             Filling = true;
                             // This raises currentChanged again from inside the handler; Filling
                             // makes that inner call return at once. NoUpdate moves the current
                             // row without touching the selection.
                             tree->selectionModel()->setCurrentIndex(Previous, QItemSelectionModel::NoUpdate);
                             // Plain false is right here, since the handler only gets this far
                             // when Filling was false.
                             Filling = false;
                             return;
                         }
                         Chosen();
                     });
}
