#pragma once

// The calendar printouts' pieces that are not the data module's own: the column arithmetic of the
// event list and the callbacks the list's cells name.

#include <vector>

class TReport;
class TReportsDM;

// The columns of the event list for the visible field ids in the view's order (the notes, 299,
// never get one) on a page PrintableWidth report units wide. Fixed is the sum of the fixed widths
// (after scaling), Flexible the count of columns sharing the rest; a flexible column is reckoned at
// a tenth of the page, and when the fixed ones would leave less, all of them shrink by Scale.
struct TEventListColumns
{
    std::vector<int> Fields;
    std::vector<int> Widths; // 0 for a flexible column
    int Fixed = 0;
    int Flexible = 0;
    double Scale = 1;
    double PrintableWidth = 0;
};
TEventListColumns EventListColumns(const std::vector<int> &FieldIds, double PrintableWidth);

// The default width of an event column (the category's follows DisplCat) and its printed width.
int EventColumnDefaultWidth(int FieldId);
int EventColumnWidth(int FieldId, double Scale);

// The callbacks of the table-like reports' cells (colour squares, subject texts, pictures, the
// header's pictures), reading the current event of the data module's Tasks; with the layout tags.
void RegisterTasksScript(TReport &Report, TReportsDM &DM);
