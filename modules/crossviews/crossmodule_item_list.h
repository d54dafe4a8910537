#pragma once

// The list of a mixed list host (References tab, tag explorer, link picker, global search): the
// shared list control with its columns taken from a view through CrossModuleColumns, its cells
// drawn from the shared ids (pictures, category box, tags, completed tasks in grey), a header menu
// to show and hide columns and open the column dialog, and sorting by a header click.
//
// The rows show items the host owns; the list keeps only pointers. UI thread only.

#include "app/widgets/tree_view.h"
#include "modules/crossviews/core/crossmodule_cells.h"
#include "modules/crossviews/core/crossmodule_columns.h"

#include <QList>
#include <QStringList>

#include <memory>
#include <vector>

class QMenu;
class TTreeModel;
class TTreeNode;
class TTreeItem;
class TQRVLItem;
class TView;

class TCrossModuleItemList : public TListTreeView
{
    Q_OBJECT
public:
    TCrossModuleItemList(CrossModuleColumns &Columns, QWidget *Parent = nullptr);
    ~TCrossModuleItemList() override;

    CrossModuleColumns &Columns() const { return m_columns; }
    TTreeModel &Model() const { return *m_model; }
    TView *CurrentView() const { return m_view; }
    int CurrentModule() const { return m_module; }
    const std::vector<TCrossModuleHeaderColumn> &HeaderColumns() const { return m_headerColumns; }

    // View becomes the current view (Module cmGeneral for the all-items view) and the header
    // shows its columns.
    void SetupColumns(TView &View, int Module);
    // Rebuilds the header from the current view.
    void RebuildColumns();
    // The rows: top-level items, each optionally with children (an event series, a note's pages).
    void SetItems(const std::vector<TQRVLItem *> &Items, const std::vector<TQRVLItem *> &Children = {});
    // One more row under Parent (null: top level); for lists filled a slice at a time.
    TTreeNode *AddRow(TQRVLItem *Item, TTreeNode *Parent = nullptr);
    void ClearRows();
    TQRVLItem *ItemAt(const QModelIndex &Index) const;
    TQRVLItem *NodeItem(const TTreeNode *Node) const;
    // The shared id of a header column; 0 outside.
    int ColumnIDAt(int Column) const;
    // Sorts the rows by the current view's sort fields; only the top-level rows unless Recursive.
    void SortRows(bool Recursive = true);
    // The list as a printed list shows it: the captions of the shown columns in header order and,
    // for every row in row order (children after their parent), its cells in those columns.
    void ReportRows(QList<TCrossModuleReportColumn> &Columns,
                    QList<QList<TCrossModuleReportCell>> &Rows) const;
    // The header menu as it would pop up now.
    QMenu &HeaderMenu();

signals:
    // The columns or their order changed through the header menu or the column dialog.
    void ColumnsChanged();

private:
    void showHeaderMenu(const QPoint &Pos);
    void headerClicked(int Section);
    void customizeColumns();
    int compareRows(const TTreeNode &A, const TTreeNode &B);

    CrossModuleColumns &m_columns;
    TTreeModel *m_model;
    TView *m_view = nullptr;
    int m_module = cmGeneral;
    std::vector<TCrossModuleHeaderColumn> m_headerColumns;
    std::vector<std::unique_ptr<TTreeItem>> m_rows;
    std::unique_ptr<QMenu> m_headerMenu;
};
