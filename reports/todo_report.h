#pragma once

// The to-do reports' column arithmetic and their callbacks, beside the builders of
// todo_report.cpp, so the widths can be checked without printing.

#include "app/core/datetime.h"

#include <QString>

#include <vector>

class TReport;
class TReportsDM;
class TToDo;
class TToDoView;

// The data-set field of a to-do column id (303 to 321); empty for ids without one.
QString ToDoReportFieldName(int ColumnId);
// The default width of a to-do column; 0 for a flexible one.
int ToDoColumnDefaultWidth(int FieldId);

// The printed columns of a to-do report for the visible column ids in the view's order: the notes
// (399) never get a column of their own, the category (303) only while the ToDos setting DisplCat
// is 1. Fixed is the scaled sum of the fixed widths, Flexible the number of columns sharing the
// rest; Widths holds each column's printed width, 0 for a flexible one.
struct TToDoReportColumns
{
    std::vector<int> Fields;
    std::vector<int> Widths;
    int Fixed = 0;
    int Flexible = 0;
    float Scale = 1;
};
TToDoReportColumns ToDoReportColumns(const std::vector<int> &VisibleIds, double PrintableWidth);
// The default width of FieldId times Scale, to the nearest integer (ties to even).
int ToDoColumnWidth(int FieldId, float Scale);

// The HTML of the ToDos field FormattedSubjectAndNotes: the subject and the notes as far as the
// view shows them, marked done (and not to be struck out) or overdue at Now.
QString FormattedSubjectAndNotesHtml(TToDo &ToDo, TToDoView &View, TDateTime Now);

// The callbacks of the to-do and notes reports' objects, reading the data module's ToDos and
// DueDateSections; with the layout tags.
void RegisterToDosScript(TReport &Report, TReportsDM &DM);
