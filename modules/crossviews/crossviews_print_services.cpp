#include "modules/crossviews/crossviews_print_services.h"

#include "modules/crossviews/crossmodule_item_list.h"

TCrossViewsPrintServices &CrossViewsPrintServices()
{
    static TCrossViewsPrintServices services;
    return services;
}

void PrintShownList(QWidget *Owner, const TCrossModuleItemList &List)
{
    QList<TCrossModuleReportColumn> columns;
    QList<TCrossViewsReportRow> rows;
    List.ReportRows(columns, rows);
    CrossViewsPrintServices().PrintList(Owner, columns, rows);
}
