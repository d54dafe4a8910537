// The quick-add row over the contact list: a one-row list in the room the list keeps above its
// rows, following the list's columns and horizontal scrolling; its grey prompt while idle; opening
// it by a click, a double click or Up from the first contact; Tab through its cells; and finishing
// it, which stores the typed contact in the focused group and selects it, or discards it.

#include "modules/contacts/contacts_form.h"

#include "modules/contacts/contact_tree_rows.h"
#include "modules/contacts/core/contact_edit_rules.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/colors.h"
#include "app/widgets/event_filter_function.h"
#include "app/widgets/row_metrics.h"
#include "app/widgets/tag_text_draw.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/tree_view.h"
#include "app/widgets/viewport_overlay.h"
#include "items/core/undo_database.h"
#include "items/modules/contacts.h"
#include "items/views/contact_views.h"
#include "modules/contacts/contacts_services.h"
#include "ui/common/view_load_threads.h"

#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>

#include <exception>

namespace {

// Runs a one-node tree over a private list that holds one blank contact. The node's kind is the
// state that painting, keys and finishing go by: rkNewEntry at rest, rkNewEntryEditing from
// OpenQuickAdd until FinishQuickAdd. Finishing ends the open editor, stores the contact if it was
// modified, has renewQuickAdd put a fresh blank in its place and queues a refresh of the list.
// Columns, scrolling and position are copied from ContactsVT, so setupQuickAdd needs that tree and
// GroupsVT to exist already. Event filters and queued calls test a shared alive flag before they
// touch the form.
constexpr int qaTxtPrompt = 1899; // Click here to add a new contact
constexpr int qaTagTextFlags = DT_SINGLELINE | DT_NOPREFIX;
const QColor qaPromptColor(153, 153, 153);

// Paints the quick-add row: the window colour (at rest only under its first column, where the
// prompt starts), the frame of the cell it would edit first, the values typed so far and the line
// along its bottom.
class TQuickAddDelegate : public TTreeRowDelegate
{
public:
    TQuickAddDelegate(TContactsForm *Form, TListTreeView *Tree)
        : TTreeRowDelegate(Tree), m_form(Form), m_tree(Tree)
    {
    }

    // The height comes from the same function as the list's top margin in quickAddRefreshed, so
    // the row fills exactly the room kept for it.
    QSize sizeHint(const QStyleOptionViewItem &Option, const QModelIndex &Index) const override
    {
        QSize size = TTreeRowDelegate::sizeHint(Option, Index);
        size.setHeight(Contacts::QuickAddRowHeight(ListRowHeight));
        return size;
    }

    void paint(QPainter *Painter, const QStyleOptionViewItem &Option, const QModelIndex &Index) const override
    {
        const TTreeNode *node = m_form->ContactsAddNewModel->nodeOf(Index);
        if (!node)
            return;
        Painter->save();
        const QHeaderView *header = m_tree->header();
        // A hidden header stands for the two-line list. There the delegate draws just the bottom
        // line and leaves out background, frame and values.
        const bool twoLine = m_form->ContactsVT->isHeaderHidden();
        const bool idle = node->kind != rkNewEntryEditing;
        const bool first = Index.column() == FirstVisibleColumn(header);
        const bool last = Index.column() == LastVisibleColumn(header);
        const QColor window = m_tree->palette().color(QPalette::Base);
        if (!twoLine) {
            if (!idle || first)
                Painter->fillRect(Option.rect, window);
            // The frame belongs to the resting row: quickAddRefreshed makes a cell current without
            // focusing the row, and this marks that cell. With focus or an open editor it is left
            // out.
            if (idle && !m_tree->hasFocus() && !m_tree->IsEditing() && m_tree->currentIndex().isValid() &&
                m_tree->currentIndex().column() == Index.column()) {
                const QRect frame = Contacts::QuickAddFrameRect(Option.rect, last, ListRowHeight);
                Painter->fillRect(frame, window);
                Painter->setPen(m_tree->palette().color(QPalette::Mid));
                // A one-pixel pen draws a rectangle one pixel wider and higher than its size, so a
                // frame 20 wide would cover 21 without the -1.
                Painter->drawRect(frame.adjusted(0, 0, -1, -1));
            }
            if (!idle)
                paintValue(*Painter, Option.rect, Index.column(), first, last);
        }
        // The line along the row's bottom, and the columns' lines while it is being edited.
        const QColor grid = ToQColor(m_tree->gridLinesColor());
        const int y = Contacts::QuickAddSeparatorY(Option.rect);
        // The line is inset by 3 pixels at the outer ends of the first and last visible columns
        // and runs unbroken across the cells between.
        Painter->fillRect(QRect(QPoint(Option.rect.left() + (first ? 3 : 0), y),
                                QPoint(Option.rect.right() - (last ? 3 : 0), y)),
                          grid);
        // The column line stops short of the bottom line: with the cell's top at 0 and y at 24 it
        // is 21 pixels high and covers rows 0 to 20.
        if (!twoLine && !idle && !last && Settings::Options.ShowVertGridLines[ContactsModule])
            Painter->fillRect(QRect(Option.rect.right(), Option.rect.top(), 1, y - 3 - Option.rect.top()),
                              grid);
        Painter->restore();
    }

private:
    void paintValue(QPainter &Painter, QRect Cell, int Column, bool First, bool Last) const
    {
        TContact *contact = m_form->QuickAddContact();
        // Field 0 means that the column shows no contact field, so there is nothing to draw.
        const qint32 field = m_form->ColumnField(Column);
        if (!contact || field == 0)
            return;
        const QString text = m_form->ContactView().GetFieldText(contact, field, false);
        if (text.isEmpty())
            return;
        // Together with the adjustment below, text starts 7 pixels into the first column (3 + 4)
        // and 4 pixels into the others. It is centred within ListRowHeight from 2 pixels below the
        // cell's top, not within the whole cell.
        QRect rect = Cell.adjusted(First ? 3 : 0, 2, Last ? -3 : 0, 0);
        rect.setHeight(ListRowHeight);
        rect.adjust(4, 0, -1, 0);
        Painter.setFont(m_tree->font());
        Painter.setPen(m_tree->palette().color(QPalette::Text));
        Painter.setClipRect(Cell);
        PaintPlainText(Painter, text, rect, qaTagTextFlags | DT_VCENTER, QString(),
                       FromQColor(m_tree->palette().color(QPalette::Base)));
    }

    TContactsForm *m_form;
    TListTreeView *m_tree;
};

} // namespace

void TContactsForm::setupQuickAdd()
{
    // A sibling of the list rather than its child, so screen readers find it.
    ContactsAddNewVT = new TListTreeView(ContactsPan);
    ContactsAddNewVT->setObjectName(QStringLiteral("ContactsAddNewVT"));
    // The model starts with one column; copyColumnsToQuickAdd raises the count to that of the
    // list.
    ContactsAddNewModel = new TTreeModel(1, ContactsAddNewVT);
    ContactsAddNewVT->setModel(ContactsAddNewModel);
    ContactsAddNewVT->setHeaderHidden(true);
    ContactsAddNewVT->setRootIsDecorated(false);
    ContactsAddNewVT->setFrameShape(QFrame::NoFrame);
    ContactsAddNewVT->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The bar is hidden but still holds the scroll position, which is set from the list's bar
    // below.
    ContactsAddNewVT->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ContactsAddNewVT->setSelectionMode(QAbstractItemView::SingleSelection);
    ContactsAddNewVT->setDragDropMode(QAbstractItemView::NoDragDrop);
    // The view opens no editor by itself. Editing starts through EditNode in OpenQuickAdd and
    // quickAddTab, after the node's kind and the current cell are in order.
    ContactsAddNewVT->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ContactsAddNewVT->NoFocusRect = true;
    ContactsAddNewVT->setItemDelegate(new TQuickAddDelegate(this, ContactsAddNewVT));
    // At rest the cells have no display text, as the overlay paints the prompt, but screen readers
    // are still given the prompt. While editing, the cells read from the blank contact.
    ContactsAddNewModel->setCellData([this](const TTreeNode &Node, int Column, int Role) -> QVariant {
        if (Role != Qt::DisplayRole && Role != Qt::AccessibleTextRole)
            return {};
        if (Node.kind != rkNewEntryEditing)
            return Role == Qt::AccessibleTextRole ? QVariant(LangText(qaTxtPrompt)) : QVariant();
        TContact *contact = QuickAddContact();
        const qint32 field = ColumnField(Column);
        return contact && field != 0 ? QVariant(FContactView->GetFieldText(contact, field, false))
                                     : QVariant();
    });
    ContactsAddNewVT->CanEditCell = [this](const QModelIndex &Cell) {
        return ContactsVTEditing(ContactsAddNewVT, Cell);
    };
    ContactsAddNewVT->OnCreateEditor = [this](const QModelIndex &Node, int Column) {
        return ContactsVTCreateEditor(ContactsAddNewVT, Node, Column);
    };
    ContactsAddNewVT->hide();
    // The prompt goes on a layer above the cells, since its rectangle is worked out from the whole
    // row as well as from one cell and is not tied to a single cell's painting.
    new TViewportOverlay(ContactsAddNewVT->viewport(), [this, alive = FEditAlive.Alive](QWidget *Layer) {
        if (*alive)
            ContactsAddNewVTAfterPaint(Layer);
    });

    EditAddNewTimer = new QTimer(this);
    EditAddNewTimer->setObjectName(QStringLiteral("EditAddNewTimer"));
    EditAddNewTimer->setSingleShot(true);
    // A double click opens the row through this delay. OpenQuickAdd stops the timer, so an opening
    // that comes first, such as the one queued by the button's release, leaves no second one
    // pending.
    EditAddNewTimer->setInterval(100);
    connect(EditAddNewTimer, &QTimer::timeout, this, [this] { EditAddNewTimerTimer(); });

    // The filters belong to the widgets and capture their own share of the flag. They can read it
    // without going through the form, and do nothing once it is false.
    const std::shared_ptr<bool> alive = FEditAlive.Alive;
    QWidget *rowPort = ContactsAddNewVT->viewport();
    ContactsAddNewVT->installEventFilter(
        new TEventFilterFunction(ContactsAddNewVT, [this, alive](QObject *, QEvent *E) {
            return *alive && E->type() == QEvent::KeyPress &&
                   ContactsAddNewVTKeyDown(static_cast<QKeyEvent *>(E));
        }));
    rowPort->installEventFilter(new TEventFilterFunction(rowPort, [this, alive](QObject *, QEvent *E) {
        if (!*alive)
            return false;
        if (E->type() == QEvent::MouseButtonRelease) {
            auto *mouse = static_cast<QMouseEvent *>(E);
            if (mouse->button() == Qt::LeftButton)
                quickAddClicked(mouse->position().toPoint());
            // The release is passed on, so the view still handles the click itself.
            return false;
        }
        if (E->type() == QEvent::MouseButtonDblClick) {
            if (static_cast<QMouseEvent *>(E)->button() != Qt::LeftButton)
                return false;
            // Returning true after this keeps the double click from the view.
            EditAddNewTimer->start();
            return true;
        }
        return false;
    }));
    // Any click in the list that does not open the row ends it first.
    QWidget *listPort = ContactsVT->viewport();
    listPort->installEventFilter(
        new TEventFilterFunction(listPort, [this, alive, listPort](QObject *W, QEvent *E) {
            if (!*alive)
                return false;
            switch (E->type()) {
            case QEvent::MouseButtonPress:
                // This runs before the list handles the press, so a typed contact is stored first.
                // The press is then passed on, and the refresh that follows is queued and cannot
                // move rows under it.
                if (W == listPort)
                    FinishQuickAdd(false);
                return false;
            case QEvent::Move:
            case QEvent::Resize:
                // The viewport moves when the header or the room above the rows changes.
                ContactsVTResize();
                return false;
            default:
                return false;
            }
        }));
    // Entering either tree leaves the row: it lets go of its cell.
    for (TListTreeView *tree : {ContactsVT, GroupsVT})
        tree->installEventFilter(new TEventFilterFunction(tree, [this, alive, tree](QObject *, QEvent *E) {
            if (!*alive)
                return false;
            if (E->type() == QEvent::FocusIn && ContactsAddNewVT->selectionModel()) {
                // clear() drops the current cell along with the selection, so the resting frame
                // has no cell to mark until quickAddRefreshed sets one again.
                ContactsAddNewVT->selectionModel()->clear();
                ContactsAddNewVT->viewport()->update();
            } else if (tree == ContactsVT && (E->type() == QEvent::Resize || E->type() == QEvent::Move)) {
                ContactsVTResize();
            }
            return false;
        }));
    const auto followColumns = [this, alive] {
        if (!*alive)
            return;
        copyColumnsToQuickAdd();
        ContactsAddNewVT->viewport()->update();
    };
    connect(ContactsVT->header(), &QHeaderView::sectionResized, this, followColumns);
    connect(ContactsVT->header(), &QHeaderView::sectionMoved, this, followColumns);
    // One-way link: the row follows the list's bar, and scrolling the row itself does not move the
    // list.
    connect(ContactsVT->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this, alive](int Value) {
        if (*alive)
            ContactsAddNewVT->horizontalScrollBar()->setValue(Value);
    });
    // From here on the row has a node and a blank contact, which quickAddNode and QuickAddContact
    // hand out.
    renewQuickAdd();
}

// Null when the private list is missing or empty, as it is before the first renewQuickAdd; callers
// have to test for it.
TContact *TContactsForm::QuickAddContact() const
{
    return FQuickAddList && FQuickAddList->Count() > 0 ? FQuickAddList->Get(0) : nullptr;
}

TTreeNode *TContactsForm::quickAddNode() const
{
    if (!ContactsAddNewModel)
        return nullptr;
    TTreeNode *root = ContactsAddNewModel->root();
    return root->childCount() > 0 ? root->child(0) : nullptr;
}

// Switches the row between resting and editing. The kind is a plain field of the node, so the
// views learn of the change from the signal sent here; setting the same kind again does nothing.
void TContactsForm::setQuickAddKind(quint8 Kind)
{
    TTreeNode *node = quickAddNode();
    if (!node || node->kind == Kind)
        return;
    node->kind = Kind;
    emit ContactsAddNewModel->dataChanged(
        ContactsAddNewModel->indexOf(node, 0),
        ContactsAddNewModel->indexOf(node, ContactsAddNewModel->columnCount() - 1));
    ContactsAddNewVT->viewport()->update();
    // The prompt's layer is a child widget of the viewport with painting of its own. It is updated
    // separately so that the prompt comes and goes with the kind.
    for (QObject *child : ContactsAddNewVT->viewport()->children())
        if (auto *layer = qobject_cast<QWidget *>(child))
            layer->update();
}

void TContactsForm::renewQuickAdd()
{
    // A refresh while the user types into the row (a reload merged meanwhile) keeps the contact.
    const TTreeNode *node = quickAddNode();
    // The kind decides here, not an open editor: between two cells the contact is kept as well.
    // Whoever wants a fresh blank must first set the kind back to rkNewEntry.
    if (node && node->kind == rkNewEntryEditing && QuickAddContact())
        return;
    ContactsAddNewVT->CancelEditNode();
    // The row that names the old contact goes before the contact does.
    ContactsAddNewModel->clear();
    // The model was given a bare pointer to this row object, which in turn was made from the
    // contact. Hence the order: node, row object, contact.
    FQuickAddRow.reset();
    FQuickAddColumn = -1;
    FQuickAddGroupID = 0;
    FQuickAddList->Clear();
    TContact *blank = FQuickAddList->AddNew();
    // FinishQuickAdd takes Modified() as the sign that something was typed. A new blank must start
    // unmodified, or leaving the untouched row would store an empty contact.
    blank->SetModified(false);
    blank->SetUserDataModified(false);
    FQuickAddRow = std::make_unique<TContactRowItem>(blank);
    ContactsAddNewModel->addItem(ContactsAddNewModel->root(), FQuickAddRow.get(), rkNewEntry);
}

void TContactsForm::copyColumnsToQuickAdd()
{
    // The count comes first, for the loops below address every column of the list in the row's
    // header as well.
    if (ContactsAddNewModel->columnCount() != ContactsModel->columnCount())
        ContactsAddNewModel->setColumnCount(ContactsModel->columnCount());
    QHeaderView *from = ContactsVT->header();
    QHeaderView *to = ContactsAddNewVT->header();
    // Under a hidden header no widths are copied; the last section is stretched instead to fill
    // the row.
    to->setStretchLastSection(from->stretchLastSection() || ContactsVT->isHeaderHidden());
    for (int c = 0; c < ContactsModel->columnCount(); ++c) {
        ContactsAddNewVT->setColumnHidden(c, ContactsVT->isColumnHidden(c));
        if (!ContactsVT->isHeaderHidden())
            ContactsAddNewVT->setColumnWidth(c, ContactsVT->columnWidth(c));
    }
    // Left to right, each step puts the right column at its place and leaves the earlier ones
    // alone. With the list at 2, 0, 1 and the row at 0, 1, 2, the first step moves column 2 to the
    // front, and the other two find nothing to do.
    for (int visual = 0; visual < from->count(); ++visual) {
        const int logical = from->logicalIndex(visual);
        if (to->visualIndex(logical) != visual)
            to->moveSection(to->visualIndex(logical), visual);
    }
    ContactsAddNewVT->horizontalScrollBar()->setValue(ContactsVT->horizontalScrollBar()->value());
}

void TContactsForm::quickAddRefreshed()
{
    const bool twoLine = twoLineList();
    // The table's cells are edited in place by a click on the focused cell or F2; the two-line list
    // edits nothing in place.
    ContactsVT->setEditTriggers(twoLine
                                    ? QAbstractItemView::NoEditTriggers
                                    : QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    // Switched off, the row gives up its open editor and its room, so the list's rows move up to
    // the header.
    if (!Settings::Contacts.QuickAdd) {
        ContactsAddNewVT->CancelEditNode();
        ContactsAddNewVT->hide();
        ContactsVT->setTopMargin(0);
        return;
    }
    if (!quickAddNode())
        renewQuickAdd();
    TTreeNode *node = quickAddNode();
    // At rest the flag is cleared again, so that a later finish does not take the untouched blank
    // for a typed contact.
    if (node->kind != rkNewEntryEditing)
        if (TContact *blank = QuickAddContact())
            blank->SetModified(false);
    copyColumnsToQuickAdd();
    ContactsAddNewVT->setAccessibleName(LangText(qaTxtPrompt));
    // The margin is set before ContactsVTResize at the end, which reads it as the row's height.
    // Likewise show() comes first, since that method returns at once for a hidden row.
    ContactsVT->setTopMargin(Contacts::QuickAddRowHeight(ListRowHeight));
    ContactsAddNewVT->show();
    // At rest the row marks the cell it would edit first.
    if (node->kind != rkNewEntryEditing && !ContactsAddNewVT->hasFocus()) {
        const int prompt = quickAddPromptColumn();
        // The two-line list uses column 0, and so does a table in which no column qualifies for
        // the prompt (-1).
        const int column = twoLine || prompt < 0 ? 0 : prompt;
        // NoUpdate makes the cell current without selecting it, which is all the delegate needs to
        // draw the frame.
        ContactsAddNewVT->selectionModel()->setCurrentIndex(ContactsAddNewModel->indexOf(node, column),
                                                            QItemSelectionModel::NoUpdate);
    }
    ContactsVTResize();
}

// Lays the row over the list's top margin. The list's viewport begins below that margin, so its
// top less the margin is the row's top: with a viewport at y 50 and a margin of 26, the row covers
// 24 to 49.
void TContactsForm::ContactsVTResize()
{
    if (!ContactsAddNewVT || ContactsAddNewVT->isHidden())
        return;
    // Over the room the list keeps between its header and its rows.
    const int height = ContactsVT->topMargin();
    const QRect port = ContactsVT->viewport()->geometry();
    const QPoint topLeft = ContactsVT->mapTo(ContactsPan, port.topLeft()) - QPoint(0, height);
    const QRect place(topLeft, QSize(port.width(), height));
    // The list's move and resize events lead here often, so an unchanged place is not set again.
    if (ContactsAddNewVT->geometry() != place)
        ContactsAddNewVT->setGeometry(place);
    // The row is a sibling in the same panel and shares its area with the list, so it has to be on
    // top to be seen.
    ContactsAddNewVT->raise();
}

int TContactsForm::quickAddPromptColumn() const
{
    const QList<int> visible = VisibleColumns(ContactsVT->header());
    QList<int> types;
    for (int column : visible)
        types << columnFieldType(column);
    // The rule answers with a position among the visible columns, not with a column. With columns
    // 0, 3 and 4 visible, position 1 becomes column 3.
    const int at = Contacts::QuickAddPromptIndex(types);
    return at >= 0 ? visible[at] : -1;
}

// An empty rectangle means that no prompt is painted: while the row is edited or hidden, or when a
// table has no column for it.
QRect TContactsForm::QuickAddPromptRect() const
{
    const TTreeNode *node = quickAddNode();
    if (!node || node->kind == rkNewEntryEditing || !ContactsAddNewVT || ContactsAddNewVT->isHidden())
        return {};
    const bool twoLine = twoLineList();
    const QModelIndex first = ContactsAddNewModel->indexOf(node, 0);
    const QRect rowRect = ContactsAddNewVT->visualRect(first);
    // The row's rectangle spans the viewport whatever the scroll position, while the cell's
    // rectangle moves with the columns.
    const QRect row(0, rowRect.top(), ContactsAddNewVT->viewport()->width(), rowRect.height());
    QRect cell = row;
    if (!twoLine) {
        const int column = quickAddPromptColumn();
        if (column < 0)
            return {};
        cell = ContactsAddNewVT->visualRect(ContactsAddNewModel->indexOf(node, column));
    }
    // Until BaseTextHeight has been set, the font's own height serves as the line height.
    const int line = BaseTextHeight > 0 ? BaseTextHeight : ContactsAddNewVT->fontMetrics().height();
    return Contacts::QuickAddPromptRect(cell, row, twoLine, line);
}

void TContactsForm::ContactsAddNewVTAfterPaint(QWidget *Layer)
{
    const QRect rect = QuickAddPromptRect();
    if (rect.isEmpty())
        return;
    QPainter painter(Layer);
    painter.setClipRect(rect);
    painter.setFont(ContactsAddNewVT->font());
    painter.setPen(qaPromptColor);
    PaintTagText(painter, LangText(qaTxtPrompt), rect, qaTagTextFlags, QString(), false, 0,
                 FromQColor(ContactsAddNewVT->palette().color(QPalette::Base)));
}

// Opens the row for typing at the given column. -1 is allowed and leads to the prompt column.
// Nothing happens while the list is loading or the row is hidden.
void TContactsForm::OpenQuickAdd(int Column)
{
    if (!Settings::Contacts.QuickAdd || Loading() || ContactsAddNewVT->isHidden())
        return;
    TTreeNode *node = quickAddNode();
    if (!node || !QuickAddContact())
        return;
    EditAddNewTimer->stop();
    // The list lets go of its contacts (the one left is stored): the preview shows none.
    const QModelIndex left = ContactsVT->currentIndex();
    {
        // With its signals blocked, the selection model does not announce the clearing.
        // ContactsVTFocusChanging is called by hand instead, with the cell being left, and the
        // viewport is updated explicitly.
        const QSignalBlocker quiet(ContactsVT->selectionModel());
        ContactsVT->selectionModel()->clear();
    }
    ContactsVTFocusChanging(QModelIndex(), left);
    // The contact the list comes back to shows in the preview again, even the one it left.
    FSelectIDs.clear();
    ContactsVT->viewport()->update();
    // This must come before the row gets the focus below: UpdatePreview returns early while the
    // quick-add tree has it, and the contact just left would stay on show.
    UpdatePreview(false);
    UpdateStatusText();
    setQuickAddKind(rkNewEntryEditing);
    int column = twoLineList() ? 0 : Column;
    if (!twoLineList()) {
        // A hidden column or a cell that may not be edited gives way to the prompt column, so a
        // click on such a cell still opens the row where typing is possible.
        if (!VisibleColumns(ContactsAddNewVT->header()).contains(column) ||
            !ContactsVTEditing(ContactsAddNewVT, ContactsAddNewModel->indexOf(node, column)))
            column = quickAddPromptColumn();
    }
    if (column < 0)
        return;
    const QModelIndex cell = ContactsAddNewModel->indexOf(node, column);
    ContactsAddNewVT->selectionModel()->setCurrentIndex(cell, QItemSelectionModel::ClearAndSelect);
    ContactsAddNewVT->setFocus(Qt::OtherFocusReason);
    // An editor still open reports its value first.
    if (!ContactsAddNewVT->EndEditNode())
        return;
    // Ending the editor can run other code that renews the row, so the node is fetched again
    // rather than reused, and an editor opened meanwhile is kept.
    node = quickAddNode();
    if (!node || node->kind != rkNewEntryEditing || ContactsAddNewVT->IsEditing())
        return;
    ContactsAddNewVT->EditNode(ContactsAddNewModel->indexOf(node, column));
}

void TContactsForm::EditAddNewTimerTimer()
{
    EditAddNewTimer->stop();
    const QModelIndex current = ContactsAddNewVT->currentIndex();
    // Without a current cell -1 is passed, and OpenQuickAdd chooses the column.
    OpenQuickAdd(current.isValid() ? current.column() : -1);
}

void TContactsForm::quickAddClicked(QPoint Pos)
{
    const QModelIndex cell = ContactsAddNewVT->indexAt(Pos);
    if (!ContactsAddNewModel->nodeOf(cell))
        return;
    // Once the row has taken the click (an editor it ends reports first), it opens there.
    const QPointer<TContactsForm> self(this);
    const int column = cell.column();
    // The index is reduced to its column number before queuing, since the model may have been
    // rebuilt by the time the call runs. The guarded pointer and the flag cover a form that is
    // gone or going.
    QMetaObject::invokeMethod(
        this,
        [self, alive = FEditAlive.Alive, column] {
            if (self && *alive)
                self->OpenQuickAdd(column);
        },
        Qt::QueuedConnection);
}

// Returns true for a key that was used up and false to let the tree have it. While an editor is
// open, all keys are left alone.
bool TContactsForm::ContactsAddNewVTKeyDown(QKeyEvent *Key)
{
    TTreeNode *node = quickAddNode();
    if (!node || ContactsAddNewVT->IsEditing())
        return false;
    const int column =
        ContactsAddNewVT->currentIndex().isValid() ? ContactsAddNewVT->currentIndex().column() : -1;
    switch (Key->key()) {
    case Qt::Key_Down:
        quickAddDown();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter gets here with no editor open: in a row being edited it finishes the contact, in a
        // resting row it opens the cell.
        if (node->kind == rkNewEntryEditing)
            FinishQuickAdd(false);
        else
            OpenQuickAdd(column);
        return true;
    case Qt::Key_Escape:
        if (node->kind != rkNewEntryEditing)
            return false;
        // Escape discards the whole contact here. At rest it is passed on, so it keeps whatever
        // meaning it has elsewhere.
        QuickAddEditCancelled();
        return true;
    default:
        break;
    }
    const QString text = Key->text();
    // Keys held with Ctrl, Alt or Meta are reported to the rule separately from their text, so
    // that shortcuts can be told from typing.
    if (!Contacts::TypedKeyStartsEdit(
            text, bool(Key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))))
        return false;
    OpenQuickAdd(column);
    if (!ContactsAddNewVT->IsEditing())
        return false;
    if (QWidget *editor = QApplication::focusWidget(); editor && editor != ContactsAddNewVT) {
        // The key that opened the row was aimed at the tree. A copy goes to the new editor, or the
        // first typed character would be lost.
        QKeyEvent typed(QEvent::KeyPress, Key->key(), Key->modifiers(), text);
        QCoreApplication::sendEvent(editor, &typed);
    }
    return true;
}

// Goes from the row into the list, finishing the contact on the way. In an empty list there is
// nowhere to go, so the row stays as it is.
void TContactsForm::quickAddDown()
{
    if (ContactsVT->IsEditing())
        return;
    // The contact right below the row; the list has no row of its own under it.
    QModelIndex below = ContactsVT->indexAt(QPoint(10, 1));
    // indexAt looks at the topmost visible row, which in a scrolled list is not the first contact.
    // If nothing is found there, the first root node is taken.
    if (!below.isValid() && ContactsModel->root()->childCount() > 0)
        below = ContactsModel->indexOf(ContactsModel->root()->child(0));
    if (!below.isValid())
        return;
    FinishQuickAdd(false);
    // The plain index found above is still used below. That works because the refresh is queued
    // rather than run inside FinishQuickAdd, and if a load is under way the method stops here.
    if (Loading())
        return;
    ContactsVT->setFocus(Qt::OtherFocusReason);
    ContactsVT->selectionModel()->clearSelection();
    ContactsVT->selectionModel()->setCurrentIndex(
        below.siblingAtColumn(std::max(0, ContactsVT->currentIndex().column())),
        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// Moves the editor to the next or previous editable cell of the same contact. When the list has no
// rows to scroll to, its scroll bar is set to the column's position, capped at the maximum:
// position 600 with a maximum of 450 gives 450. The row follows through the bar's signal.
void TContactsForm::quickAddTab(bool Backward)
{
    const QList<int> visible = VisibleColumns(ContactsVT->header());
    const int from = FQuickAddColumn >= 0 ? FQuickAddColumn : ContactsAddNewVT->currentIndex().column();
    TTreeNode *node = quickAddNode();
    if (!node)
        return;
    const Contacts::TQuickAddTab step =
        Contacts::QuickAddTabTarget(from, visible, Backward, [this, node](int Column) {
            return ContactsVTEditing(ContactsAddNewVT, ContactsAddNewModel->indexOf(node, Column));
        });
    // With no further cell to edit, the present editor stays open.
    if (step.Column < 0)
        return;
    // The flag is up just while the editor hands in its value, so code run from there can tell a
    // Tab from other ways of ending.
    FQuickAddTabbing = true;
    const bool ended = ContactsAddNewVT->EndEditNode();
    FQuickAddTabbing = false;
    node = quickAddNode();
    if (!ended || !node || node->kind != rkNewEntryEditing)
        return;
    // The list shows the column beyond the next one, so the editor's column is in sight.
    if (step.FocusColumn >= 0 && ContactsModel->root()->childCount() > 0)
        ContactsVT->scrollTo(ContactsModel->indexOf(ContactsModel->root()->child(0), step.FocusColumn));
    else if (step.FocusColumn >= 0)
        ContactsVT->horizontalScrollBar()->setValue(
            std::min(ContactsVT->header()->sectionPosition(step.FocusColumn),
                     ContactsVT->horizontalScrollBar()->maximum()));
    // The remembered column is dropped once the move is certain; the next Tab then starts from the
    // current cell unless it is set again.
    FQuickAddColumn = -1;
    const QModelIndex cell = ContactsAddNewModel->indexOf(node, step.Column);
    ContactsAddNewVT->selectionModel()->setCurrentIndex(cell, QItemSelectionModel::ClearAndSelect);
    ContactsAddNewVT->viewport()->update();
    ContactsAddNewVT->EditNode(cell);
}

// Ends the typing. Unless Discard is set, a modified contact is stored, joined to its group,
// copied to the contact list and recorded for undo. If the store throws, none of the later steps
// run and the row stays open.
void TContactsForm::FinishQuickAdd(bool Discard)
{
    TTreeNode *node = quickAddNode();
    TContact *blank = QuickAddContact();
    if (FFinishingQuickAdd || !ContactsAddNewVT || ContactsAddNewVT->isHidden() || !node || !blank)
        return;
    {
        // Ending an editor can lead back here, for instance through QuickAddEditCancelled. The
        // flag makes such a nested call return at once.
        FFinishingQuickAdd = true;
        // An open editor hands in what it holds first (or nothing, discarding).
        if (Discard)
            ContactsAddNewVT->CancelEditNode();
        else
            ContactsAddNewVT->EndEditNode();
        FFinishingQuickAdd = false;
    }
    FQuickAddColumn = -1;
    // With nothing typed, the same blank goes on being used, and no refresh is needed.
    if (!blank->Modified()) {
        setQuickAddKind(rkNewEntry);
        return;
    }
    if (!Discard) {
        const qint64 id = blank->idItem();
        // The error is rethrown from a queued call, outside the event handler that is finishing
        // the row, so that handler can complete its work.
        try {
            blank->Store(false);
        } catch (...) {
            // The typed contact stays in the row for another try.
            QMetaObject::invokeMethod(
                this, [error = std::current_exception()] { std::rethrow_exception(error); },
                Qt::QueuedConnection);
            return;
        }
        // Set only after a successful store, so the refresh is not told to select a contact that
        // was not saved.
        FSelectAfterRefresh = id;
        // The group focused while the contact was typed, written only with the contact: a discarded
        // one leaves no member behind.
        if (auto *group = FQuickAddGroupID != 0
                              ? dynamic_cast<TContactGroup *>(GroupList().FindItem(FQuickAddGroupID))
                              : nullptr) {
            group->AddContact(QString::number(id));
            group->StoreContacts(false);
        }
        TContactList &contacts = ContactList();
        {
            // The list's copy is no edit of its own: the addition is recorded below.
            TMergeHandlerGuard quiet(contacts);
            // The blank belongs to the private list that renewQuickAdd empties below, so the
            // contact list needs a copy of its own.
            contacts.AddNew()->Assign(*blank, true);
        }
        if (auto *undo = static_cast<TItemUndoStack *>(ContactsUndoStack))
            undo->AddItems(QString::number(id), contacts, iaAdd);
        // The tree's counts take the new contact in; the reload of its own store brings nothing.
        FGroupCounts.clear();
        GroupsVT->viewport()->update();
    }
    // The row rests again at once with its next contact; the refresh shows the added one.
    setQuickAddKind(rkNewEntry);
    // Works only after the kind has been reset above, since renewQuickAdd keeps a contact that is
    // still being edited. A discarded contact is thrown away here too.
    renewQuickAdd();
    const QPointer<TContactsForm> self(this);
    // Queued so that callers still busy with a click, a key or an index into the list finish
    // before it is reloaded.
    QMetaObject::invokeMethod(
        this,
        [self, alive = FEditAlive.Alive] {
            if (self && *alive)
                self->RefreshContacts(QString());
        },
        Qt::QueuedConnection);
}

// Discards the typed contact and returns the focus to the list. Called while FinishQuickAdd is
// already ending the editor, its own finish does nothing.
void TContactsForm::QuickAddEditCancelled()
{
    FQuickAddColumn = -1;
    FinishQuickAdd(true);
    if (!ContactsVT->isVisible())
        return;
    // The list takes the focus back without becoming the active list anew.
    const bool groupsActive = FGroupsActive;
    ContactsVT->setFocus(Qt::OtherFocusReason);
    // Focusing the list may change which list counts as active, so the value saved before is put
    // back afterwards.
    FGroupsActive = groupsActive;
    ContactsAddNewVT->viewport()->update();
}
