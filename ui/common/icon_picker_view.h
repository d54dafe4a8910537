#pragma once

// The icon list of the icon picker: note icons in a grid under group headers (recently used, all
// icons), single selection, and reordering by dragging an icon within the all-icons group with a
// drop line showing where it lands. The picker decides what a drop does; the list only reports it.
//
// User-interface thread only.

#include <QAbstractScrollArea>
#include <QList>
#include <QString>

class TIconsListView : public QAbstractScrollArea
{
    Q_OBJECT
public:
    struct TItem
    {
        qint32 idIcon = -1;
        int Group = 1; // 0: recently used, 1: all icons
    };

    explicit TIconsListView(QWidget *Parent = nullptr);

    // The recent group's items come first. ShowAllHeader shows the header of the all-icons group.
    void SetItems(const QList<TItem> &Items, bool ShowAllHeader);
    void SetGroupHeaders(const QString &Recent, const QString &All);
    int Count() const { return int(m_items.size()); }
    const TItem &Item(int Index) const { return m_items[Index]; }
    int RecentCount() const;
    bool AllHeaderShown() const { return m_showAllHeader; }
    QString GroupHeader(int Group) const { return Group == 0 ? m_recentHeader : m_allHeader; }

    // -1: no item selected.
    int Selected() const { return m_selected; }
    void SetSelected(int Index);
    void EnsureVisible(int Index);

    // In viewport coordinates.
    QRect ItemRect(int Index) const;
    QRect HeaderRect(int Group) const;
    int ItemAt(const QPoint &Point) const;

    // While an icon is dragged: the item it would drop at (-1: refused there) and on which side.
    bool Dragging() const { return m_dragged >= 0 && m_dragging; }
    int DropTarget() const { return m_dropTarget; }
    bool DropBefore() const { return m_dropBefore; }

    QSize sizeHint() const override;

signals:
    void SelectionChanged();
    void ItemDoubleClicked(int Index);
    // Dragged dropped before or after Target (both item indexes); the drop was checked allowed.
    void ItemDropped(int Dragged, int Target, bool Before);

protected:
    void paintEvent(QPaintEvent *Event) override;
    void resizeEvent(QResizeEvent *Event) override;
    void mousePressEvent(QMouseEvent *Event) override;
    void mouseMoveEvent(QMouseEvent *Event) override;
    void mouseReleaseEvent(QMouseEvent *Event) override;
    void mouseDoubleClickEvent(QMouseEvent *Event) override;
    void keyPressEvent(QKeyEvent *Event) override;
    void focusInEvent(QFocusEvent *Event) override;
    void focusOutEvent(QFocusEvent *Event) override;

private:
    void layoutItems();
    void updateDrop(const QPoint &Point);
    void endDrag();
    int verticalNeighbour(int Index, bool Down) const;
    int cellSize() const;
    int headerHeight() const;

    QList<TItem> m_items;
    QList<QRect> m_rects; // content coordinates
    QRect m_headers[2];
    bool m_showAllHeader = false;
    QString m_recentHeader;
    QString m_allHeader;
    int m_selected = -1;
    int m_contentHeight = 0;
    int m_columns = 1;

    QPoint m_pressPoint;
    int m_dragged = -1;
    bool m_dragging = false;
    int m_dropTarget = -1;
    bool m_dropBefore = false;
};
