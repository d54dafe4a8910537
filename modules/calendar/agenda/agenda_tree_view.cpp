#include "modules/calendar/agenda/agenda_tree_view.h"

#include "modules/calendar/agenda/tasks_sub_form.h"

#include <QApplication>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionViewItem>

#include <utility>

TAgendaTreeView::TAgendaTreeView(TTasksSubForm *Form, QWidget *Parent) : TListTreeView(Parent), m_form(Form)
{
    // Drags arrive at the viewport, in the coordinates of the rows.
    viewport()->setAcceptDrops(true);
}

QMimeData *TAgendaTreeView::DragData(const QList<qint64> &IDs)
{
    QStringList ids;
    for (qint64 id : IDs)
        ids << QString::number(id);
    auto *data = new QMimeData;
    data->setData(QString::fromLatin1(AgendaRowsMimeType), ids.join(u',').toLatin1());
    return data;
}

bool TAgendaTreeView::edit(const QModelIndex &Index, EditTrigger Trigger, QEvent *Event)
{
    const bool mouse =
        Event && (Event->type() == QEvent::MouseButtonPress || Event->type() == QEvent::MouseButtonRelease ||
                  Event->type() == QEvent::MouseButtonDblClick);
    // A click on a link of a selected row's title opens the link, not the title's editor.
    if (mouse && Trigger == SelectedClicked &&
        !m_form->TitleLinkAt(static_cast<QMouseEvent *>(Event)->position().toPoint()).isEmpty())
        return false;
    if (mouse && Index.isValid() && itemDelegate()) {
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        option.rect = visualRect(Index);
        if (Index == currentIndex())
            option.state |= QStyle::State_HasFocus;
        if (itemDelegate()->editorEvent(Event, model(), option, Index)) {
            viewport()->update(option.rect);
            return true;
        }
    }
    return TListTreeView::edit(Index, Trigger, Event);
}

void TAgendaTreeView::drawRow(QPainter *Painter, const QStyleOptionViewItem &Option,
                              const QModelIndex &Index) const
{
    // Day and spacer rows are one painted box each; only item rows have cells.
    if (!Index.parent().isValid()) {
        m_form->TasksVTBeforeItemPaint(*Painter, Option, Index);
        return;
    }
    TListTreeView::drawRow(Painter, Option, Index);
    m_form->TasksVTAfterItemPaint(*Painter, Option, Index);
}

void TAgendaTreeView::paintEvent(QPaintEvent *Event)
{
    TListTreeView::paintEvent(Event);
    QPainter painter(viewport());
    m_form->TasksVTAfterPaint(painter);
}

void TAgendaTreeView::keyPressEvent(QKeyEvent *Event)
{
    if (!m_form->TasksVTKeyDown(Event))
        TListTreeView::keyPressEvent(Event);
}

void TAgendaTreeView::mousePressEvent(QMouseEvent *Event)
{
    m_pressPos = Event->position().toPoint();
    m_pressed = true;
    m_form->TasksVTMouseDown(Event);
    // Day and spacer rows take neither the focus nor the selection: a press on one leaves both.
    const QModelIndex index = indexAt(m_pressPos);
    if (index.isValid() && !index.parent().isValid()) {
        setFocus(Qt::MouseFocusReason);
        return;
    }
    TListTreeView::mousePressEvent(Event);
}

void TAgendaTreeView::mouseReleaseEvent(QMouseEvent *Event)
{
    TListTreeView::mouseReleaseEvent(Event);
    if (std::exchange(m_doubleClicked, false)) {
        // The release that ends a double click asks for no editor either.
        TListTreeView::edit(indexAt(Event->position().toPoint()), DoubleClicked, nullptr);
        m_pressed = false;
        return;
    }
    // A click is a press and release without a drag in between.
    const bool click =
        m_pressed && Event->button() == Qt::LeftButton &&
        (Event->position().toPoint() - m_pressPos).manhattanLength() < QApplication::startDragDistance();
    m_pressed = false;
    if (click)
        m_form->TasksVTClick(Event);
}

void TAgendaTreeView::mouseDoubleClickEvent(QMouseEvent *Event)
{
    m_pressed = false;
    m_doubleClicked = true;
    // The title's editor that the first click asked for does not open.
    TListTreeView::edit(indexAt(Event->position().toPoint()), DoubleClicked, nullptr);
    if (Event->button() == Qt::LeftButton)
        m_form->TasksVTDblClick(Event);
}

void TAgendaTreeView::mouseMoveEvent(QMouseEvent *Event)
{
    TListTreeView::mouseMoveEvent(Event);
    m_form->TasksVTMouseMove(Event);
}

void TAgendaTreeView::dragEnterEvent(QDragEnterEvent *Event)
{
    m_form->TasksVTDragOver(Event, false);
}

void TAgendaTreeView::dragMoveEvent(QDragMoveEvent *Event)
{
    m_form->TasksVTDragOver(Event, false);
}

void TAgendaTreeView::dragLeaveEvent(QDragLeaveEvent *)
{
    m_form->TasksVTDragOver(nullptr, true);
}

void TAgendaTreeView::dropEvent(QDropEvent *Event)
{
    m_form->TasksVTDragDrop(Event);
}

void TAgendaTreeView::startDrag(Qt::DropActions)
{
    m_form->TasksVTStartDrag();
}

void TAgendaTreeView::resizeEvent(QResizeEvent *Event)
{
    TListTreeView::resizeEvent(Event);
    // Titles wrap in the new width.
    m_form->MeasureRows();
}

void TAgendaTreeView::selectionChanged(const QItemSelection &Selected, const QItemSelection &Deselected)
{
    TListTreeView::selectionChanged(Selected, Deselected);
    m_form->TasksVTChange();
}

void TAgendaTreeView::currentChanged(const QModelIndex &Current, const QModelIndex &Previous)
{
    // Only item rows take the focus.
    if (Current.isValid() && !Current.parent().isValid()) {
        selectionModel()->setCurrentIndex(Previous, QItemSelectionModel::NoUpdate);
        return;
    }
    TListTreeView::currentChanged(Current, Previous);
}
