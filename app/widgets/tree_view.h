#pragma once

// The list and tree control of the module windows: a QTreeView on a TTreeModel whose rows all
// look alike (selection and hot-row colours, optional grid lines and alternate row shading, one
// focus rectangle per row), and the small hit tests their mouse handlers use. Rows are painted by
// TTreeRowDelegate through the routines below; rows dropped inside the tree are moved with
// MoveNodesOnDrop. UI thread only.

#include "app/widgets/colors.h"
#include "app/widgets/tree_model.h"

#include <QBasicTimer>
#include <QPersistentModelIndex>
#include <QStyledItemDelegate>
#include <QTreeView>

#include <functional>
#include <memory>
#include <optional>

class IVTEditLink;

class TListTreeView : public QTreeView
{
    Q_OBJECT
public:
    explicit TListTreeView(QWidget *parent = nullptr);
    ~TListTreeView() override;

    // Set only to override Options/GridLinesColor, Options/AlternateLinesColor and the program's
    // dark look, which are read at every paint otherwise.
    std::optional<TColor> GridLinesColor;
    std::optional<TColor> AlternateLinesColor;
    std::optional<bool> DarkTheme;
    TColor gridLinesColor() const;
    TColor alternateLinesColor() const;
    bool darkTheme() const;
    bool AlternateRows = false;
    bool HorizontalGridLines = false;
    bool VerticalGridLines = false;
    bool NoFocusRect = false;
    // Whether the window lets the user edit a cell; none: no cell is editable in place.
    std::function<bool(const QModelIndex &cell)> CanEditCell;
    // Whether a row dropped inside the tree changes its item's parent, and which parents are allowed.
    bool DropChangesParent = true;
    std::function<bool(qint64 parentId)> DropParentAllowed;

    // The row under the mouse (kept while mouse tracking reports moves).
    QModelIndex hotIndex() const { return m_hot; }
    void setHotIndex(const QModelIndex &index);
    // The row a drag hovers on, how it would land and whether the drag moves rows.
    QModelIndex dropTarget() const { return m_dropTarget; }
    TDropMode dropMode() const { return m_dropMode; }
    bool isMoveDrag() const { return m_moveDrag; }
    void setDropState(const QModelIndex &target, TDropMode mode, bool moveDrag);

    bool isEditableTree() const { return editTriggers() != NoEditTriggers; }
    QColor unfocusedSelectionColor() const;

    // In-place editing through edit links (tree_edit_link.h). The host creates the link for a
    // cell, or returns null to refuse; the tree owns it from then on. The edit triggers and
    // CanEditCell decide when the user starts an edit; EditNode starts one directly.
    std::function<IVTEditLink *(const QModelIndex &node, int column)> OnCreateEditor;
    // Set by an editor when its edit ended with Enter, cleared when an edit begins, so that the
    // host can move on to the next cell.
    bool FEditDoneWithEnterKey = false;
    // Ends a running edit first; false when it refuses to end, no link is made or it fails to start.
    bool EditNode(const QModelIndex &cell);
    // True when nothing is edited; false when the editor keeps the edit going.
    bool EndEditNode();
    void CancelEditNode();
    bool IsEditing() const { return m_editLink != nullptr; }
    IVTEditLink *EditLink() const { return m_editLink.get(); }
    QModelIndex EditedCell() const { return m_editedCell; }

    // Room kept free between the header and the rows (for a one-row list laid over the list's top,
    // such as a quick-add line); 0 for none. The rows start below it, so scrolling, indexAt and the
    // scroll range all leave it out and the rows keep their uniform height.
    void setTopMargin(int pixels);
    int topMargin() const { return m_topMargin; }

protected:
    void drawRow(QPainter *painter, const QStyleOptionViewItem &option,
                 const QModelIndex &index) const override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    // Keys an editor leaves unhandled stop here instead of moving the tree's rows.
    void keyPressEvent(QKeyEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void rowsAboutToBeRemoved(const QModelIndex &parent, int start, int end) override;
    void updateGeometries() override;
    bool viewportEvent(QEvent *event) override;

private:
    struct LinkRelease
    {
        void operator()(IVTEditLink *link) const;
    };
    TDropMode currentDropMode() const;
    void editFocusChanged(QWidget *now);
    // The header's room as the tree view reckons it (0 while it is hidden).
    int headerRoom() const;

    QMetaObject::Connection m_focusWatch;
    std::unique_ptr<IVTEditLink, LinkRelease> m_editLink;
    QPersistentModelIndex m_editedCell;
    bool m_endingEdit = false;
    QBasicTimer m_delayedEdit;

    QPersistentModelIndex m_hot;
    QPersistentModelIndex m_dropTarget;
    TDropMode m_dropMode = TDropMode::Nowhere;
    bool m_moveDrag = false;

    int m_topMargin = 0;
    bool m_placingMargin = false;
};

// Paints a cell's background by the routines below and its content without the style's own
// selection and hover fills.
class TTreeRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
};

// The I-beam over the focused cell of a focused tree when the window lets the user edit it.
Qt::CursorShape GetCellCursor(const TListTreeView *tree, const QModelIndex &cell);
// Whether the cell is painted in the selection colour: selected rows (not the new-entry rows)
// except the focused cell of a focused editable tree, and the row a move drag would drop on.
bool IsCellHighlighted(const TListTreeView *tree, const QModelIndex &cell);
// The number of visible item rows between the last section row above the row and the row.
int VisibleIndexInSection(const QTreeView *tree, const QModelIndex &index);
// rowBand: a chosen row is one band in the selection colour, its focused cell too, for lists whose
// rows are renamed in place rather than edited cell by cell.
void PaintCellBackground(const TListTreeView *tree, QPainter &painter, const QModelIndex &cell,
                         QRect cellRect, bool alternateRows, bool rowBand = false);
// Grid lines over a painted row, and the focus rectangle of the focused row.
void PaintItemGridLines(const TListTreeView *tree, QPainter &painter, const QModelIndex &index, QRect rowRect,
                        bool horizontalLines, bool verticalLines, bool noFocusRect);
QModelIndex NodeAtCursor(const QTreeView *tree);
bool IsCursorOnCheckbox(const QTreeView *tree);
// The same for a point of the viewport (a click's position).
bool IsPointOnCheckbox(const QTreeView *tree, QPoint pos);
// The leftmost and rightmost column on screen (in the header's order), -1 when none shows.
int FirstVisibleColumn(const QHeaderView *header);
int LastVisibleColumn(const QHeaderView *header);
// The columns on screen, in the header's order.
QList<int> VisibleColumns(const QHeaderView *header);
// Makes every row measure its height again.
void RecalcNodeHeights(QTreeView *tree);
