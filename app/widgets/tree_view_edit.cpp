#include "app/widgets/tree_edit_link.h"
#include "app/widgets/tree_view.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QTimerEvent>

void TListTreeView::LinkRelease::operator()(IVTEditLink *link) const
{
    // The link may be ending its edit from inside one of its own controls' event handlers.
    link->deleteLater();
}

bool TListTreeView::EditNode(const QModelIndex &cell)
{
    if (!cell.isValid() || cell.model() != model() || !OnCreateEditor || m_endingEdit)
        return false;
    if (!EndEditNode())
        return false;
    IVTEditLink *link = OnCreateEditor(cell.siblingAtColumn(0), cell.column());
    if (!link)
        return false;
    link->setParent(this);
    scrollTo(cell);
    if (currentIndex() != cell)
        selectionModel()->setCurrentIndex(cell,
                                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_editLink.reset(link);
    m_editedCell = cell;
    if (!m_editLink->PrepareEdit(this, cell.siblingAtColumn(0), cell.column())) {
        m_editLink.reset();
        m_editedCell = QPersistentModelIndex();
        return false;
    }
    m_editLink->SetBounds(visualRect(cell));
    if (!m_editLink->BeginEdit()) {
        CancelEditNode();
        return false;
    }
    return true;
}

bool TListTreeView::EndEditNode()
{
    if (!m_editLink)
        return true;
    if (m_endingEdit)
        return false;
    // Hiding the editor hands its focus to whatever comes next in the window; it belongs here.
    const bool hadFocus = m_editLink->OwnsWidget(QApplication::focusWidget());
    m_endingEdit = true;
    const bool ended = m_editLink->EndEdit();
    m_endingEdit = false;
    if (!ended)
        return false;
    m_editLink.reset();
    m_editedCell = QPersistentModelIndex();
    if (hadFocus)
        setFocus();
    return true;
}

void TListTreeView::CancelEditNode()
{
    if (!m_editLink || m_endingEdit)
        return;
    // Taken first: the cancel moves the focus, which must not end the edit again.
    std::unique_ptr<IVTEditLink, LinkRelease> link = std::move(m_editLink);
    m_editedCell = QPersistentModelIndex();
    link->CancelEdit();
}

void TListTreeView::editFocusChanged(QWidget *now)
{
    // Null: the window lost the activation; the edit goes on when it comes back.
    if (!m_editLink || m_endingEdit || !now || m_editLink->OwnsWidget(now))
        return;
    EndEditNode();
}

bool TListTreeView::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    if (!OnCreateEditor)
        return QTreeView::edit(index, trigger, event);
    if (!index.isValid())
        return false;
    if (trigger == DoubleClicked)
        m_delayedEdit.stop();
    if (trigger != AllEditTriggers) {
        if (!(editTriggers() & trigger) || (CanEditCell && !CanEditCell(index)))
            return false;
        // A click on the selected row edits once it is clear that no double click follows.
        if (trigger == SelectedClicked) {
            if (!selectionModel()->isSelected(index))
                return false;
            m_delayedEdit.start(QApplication::doubleClickInterval(), this);
            return true;
        }
    }
    return EditNode(index);
}

void TListTreeView::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_delayedEdit.timerId()) {
        QTreeView::timerEvent(event);
        return;
    }
    m_delayedEdit.stop();
    const QModelIndex cell = currentIndex();
    if (cell.isValid() && (!CanEditCell || CanEditCell(cell)))
        EditNode(cell);
}

void TListTreeView::scrollContentsBy(int dx, int dy)
{
    QTreeView::scrollContentsBy(dx, dy);
    if (m_editLink && m_editedCell.isValid())
        m_editLink->SetBounds(visualRect(m_editedCell));
}

void TListTreeView::rowsAboutToBeRemoved(const QModelIndex &parent, int start, int end)
{
    if (m_editLink) {
        for (QModelIndex i = m_editedCell; i.isValid(); i = i.parent())
            if (i.parent() == parent && i.row() >= start && i.row() <= end) {
                CancelEditNode();
                break;
            }
    }
    QTreeView::rowsAboutToBeRemoved(parent, start, end);
}
