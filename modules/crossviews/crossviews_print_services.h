#pragma once

// What the References tab and the tag explorer need of the reports, which lie above them. The
// program fills it once the reports exist; while a member is empty its command is shown disabled.
// UI thread only.

#include "modules/crossviews/core/crossmodule_cells.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;
class TCrossModuleItemList;

// One printed row: a cell per printed column, in column order.
using TCrossViewsReportRow = QList<TCrossModuleReportCell>;

struct TCrossViewsPrintServices
{
    // Prints the items of the comma list of ids at once, laid out as their module (1 calendar ...
    // 6 passwords) prints them; Mode 4 is the single-item layout.
    std::function<void(int Module, const QString &IDs, int Mode)> QuickPrint;
    // Previews, modal over Owner, a list report of the rows as the list shows them: the shown
    // columns in their order (caption, width, header picture) and each row's cells.
    std::function<void(QWidget *Owner, const QList<TCrossModuleReportColumn> &Columns,
                       const QList<TCrossViewsReportRow> &Rows)>
        PrintList;
};

TCrossViewsPrintServices &CrossViewsPrintServices();

// Hands the list, as it shows now, to PrintList (which must be filled).
void PrintShownList(QWidget *Owner, const TCrossModuleItemList &List);
