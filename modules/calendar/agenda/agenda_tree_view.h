#pragma once

// The agenda pane's list: a TListTreeView whose rows the pane measures and paints itself and
// whose mouse, key and drag events go to the pane's handlers first. Day and spacer rows are
// painted whole by the pane; item rows cell by cell through the delegate. UI thread only.

#include "app/widgets/tree_view.h"

#include <QList>

#include <functional>

class QMimeData;
class TTasksSubForm;

// The ids of the item rows a drag carries, as a comma list. The calendar's views take it too (the
// planners know the name): they ask the pane to move its focused item to the cell.
inline constexpr const char *AgendaRowsMimeType = "application/x-qrvl-agenda-rows";

class TAgendaTreeView : public TListTreeView
{
    Q_OBJECT
public:
    explicit TAgendaTreeView(TTasksSubForm *Form, QWidget *Parent = nullptr);

    TTasksSubForm *Form() const { return m_form; }

    // What a drag of the rows of IDs carries.
    static QMimeData *DragData(const QList<qint64> &IDs);
    // Test seam: the source of the drags that arrive (a synthetic drop event has none).
    std::function<QObject *()> DropSource;
    // Test seam: the hints go here instead of the shared pop-up hint (empty text hides it).
    std::function<void(QPoint Global, const QString &Text, bool Immediately)> HintHook;

protected:
    void drawRow(QPainter *Painter, const QStyleOptionViewItem &Option,
                 const QModelIndex &Index) const override;
    void paintEvent(QPaintEvent *Event) override;
    void keyPressEvent(QKeyEvent *Event) override;
    void mousePressEvent(QMouseEvent *Event) override;
    void mouseReleaseEvent(QMouseEvent *Event) override;
    void mouseDoubleClickEvent(QMouseEvent *Event) override;
    void mouseMoveEvent(QMouseEvent *Event) override;
    void dragEnterEvent(QDragEnterEvent *Event) override;
    void dragMoveEvent(QDragMoveEvent *Event) override;
    void dragLeaveEvent(QDragLeaveEvent *Event) override;
    void dropEvent(QDropEvent *Event) override;
    void startDrag(Qt::DropActions Actions) override;
    void resizeEvent(QResizeEvent *Event) override;
    void selectionChanged(const QItemSelection &Selected, const QItemSelection &Deselected) override;
    void currentChanged(const QModelIndex &Current, const QModelIndex &Previous) override;
    // Mouse events reach the delegate first, which ticks the check boxes.
    bool edit(const QModelIndex &Index, EditTrigger Trigger, QEvent *Event) override;

private:
    TTasksSubForm *m_form;
    QPoint m_pressPos;
    bool m_pressed = false;
    bool m_doubleClicked = false;
};
