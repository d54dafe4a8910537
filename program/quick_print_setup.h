#pragma once

// The printing the modules reach without a dialog: the main window's quick print of a module's
// items, the quick print of the cross-module lists and of the to-do editor, and the table report
// of the global search, the References tab and the tag explorer.

#include "modules/crossviews/crossviews_print_services.h"

#include <memory>

class QPrinter;
class QStandardItemModel;
class QTreeView;
class TReport;

void InstallQuickPrintServices();

// The printer a quick print goes to: the default printer. With no printer installed it writes a
// PDF; the user names the file unless one is set already.
QPrinter &QuickPrintPrinter();

// A printed list as the cross-module windows hand it over, held as a tree of its own for the
// table report: the shown columns in their order at their shown widths with their header
// pictures, and a picture file in each picture cell. It must outlive the report built from it.
class TShownListTable
{
public:
    TShownListTable(const QList<TCrossModuleReportColumn> &Columns, const QList<TCrossViewsReportRow> &Rows);
    ~TShownListTable();
    void Build(TReport &Report);
    QTreeView &Tree() const { return *m_tree; }

private:
    std::unique_ptr<QStandardItemModel> m_model;
    std::unique_ptr<QTreeView> m_tree;
};
