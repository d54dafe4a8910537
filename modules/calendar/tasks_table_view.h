#pragma once

// The two trees of the calendar's event table (the grid and the add-new row over its first line):
// the shared list tree with its mouse, key, focus, resize and after-paint events handed to the
// window, which decides what they do. UI thread only.

#include "app/widgets/tree_view.h"

#include <functional>

class QKeyEvent;
class QMouseEvent;
class QPainter;

class TTasksTableView : public TListTreeView
{
    Q_OBJECT
public:
    explicit TTasksTableView(QWidget *parent = nullptr);

    // Drawn over the rows once they are painted (the viewport's painter).
    std::function<void(QPainter &Painter)> AfterPaint;
    std::function<void()> OnResize;
    // The tree received the input focus.
    std::function<void()> OnEnter;
    // A button went down: true takes the press (the tree neither selects nor focuses).
    std::function<bool(QMouseEvent *Event)> OnMousePress;
    // A left click: the button came up over the row it went down on (viewport coordinates).
    std::function<void(QPoint Pos)> OnClick;
    // True takes the double click.
    std::function<bool(QPoint Pos)> OnDblClick;
    std::function<void(QPoint Pos)> OnMouseMove;
    std::function<void()> OnMouseLeave;
    // A key before the tree's own handling: true takes it.
    std::function<bool(QKeyEvent *Event)> OnKeyDown;

    // The rectangle of a whole row (every column) in viewport coordinates.
    QRect rowRect(const QModelIndex &Index) const;
    // The first row shown at the top of the viewport.
    QModelIndex topRow() const;

protected:
    void paintEvent(QPaintEvent *Event) override;
    void resizeEvent(QResizeEvent *Event) override;
    void focusInEvent(QFocusEvent *Event) override;
    void mousePressEvent(QMouseEvent *Event) override;
    void mouseReleaseEvent(QMouseEvent *Event) override;
    void mouseDoubleClickEvent(QMouseEvent *Event) override;
    void mouseMoveEvent(QMouseEvent *Event) override;
    void leaveEvent(QEvent *Event) override;
    void keyPressEvent(QKeyEvent *Event) override;

private:
    QPersistentModelIndex m_pressed;
    QPoint m_pressPos;
};
