#include "modules/crossviews/crossviews_print_services.h"

#include "modules/crossviews/crossmodule_item_list.h"

TCrossViewsPrintServices &CrossViewsPrintServices()
{
    static TCrossViewsPrintServices services;
    return services;
}

void PrintShownList(QWidget *Owner, const TCrossModuleItemList &List)
{
    QStringList captions;
    QList<TCrossViewsReportRow> rows;
    List.ReportRows(captions, rows);
    CrossViewsPrintServices().PrintList(Owner, captions, rows);
}
