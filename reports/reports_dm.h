#pragma once

// The report data module: the one place every report builder takes its rows and values from. It
// holds the user data sets the reports read, and the state a builder sets before preparing (the
// views to print, the first date, the calendar mode, the printed weekdays and hours); the data
// sets answer the engine from that state and do nothing on their own.
//
// One instance, ReportsDM, made at start-up and freed at exit. User-interface thread only; one
// report is prepared at a time, as all builders share the state.

#include "app/core/datetime.h"
#include "items/modules/busy_counts.h"
#include "items/modules/day_layout.h"
#include "reports/printed_layout_source.h"
#include "reports/printed_rich_text.h"
#include "reports/engine/report.h"

#include <QHash>
#include <QPersistentModelIndex>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class QTreeView;
class TBaseTask;
class TContact;
class TContactDateList;
class TContactView;
class TGroupView;
class TMailAccount;
class TMailFolderView;
class TNoteList;
class TNoteView;
class TPassEntry;
class TPassEntryView;
class TPassGroupView;
class TView;
class TTaskView;
class TToDo;
class TToDoView;

// The font of the HTML-to-RTF conversions of the data sets; the size is the event fields'.
extern QString ReportFontName;
extern int ReportFontSize;
// The list control the table report prints; null for every other report. The caller owns it.
extern QTreeView *PrintedTree;

// The cell-text event of the table report: fills Text with what the tree shows for Node in the
// column of that (logical) index; for a picture column the name of a picture file.
using TGetCellText = std::function<void(const QModelIndex &Node, int Column, QString &Text)>;

// Field names of event-view columns 203 to 219, compared exactly; empty where a column has none.
QString TaskReportFieldName(int ColumnId);

class TReportsDM
{
public:
    TReportsDM();
    ~TReportsDM();
    TReportsDM(const TReportsDM &) = delete;
    TReportsDM &operator=(const TReportsDM &) = delete;

    // The data sets, named as the reports name them.
    TUserDataSet Captions{QStringLiteral("Captions")};
    TUserDataSet Tasks{QStringLiteral("Tasks")};
    TUserDataSet ToDos{QStringLiteral("ToDos")};
    TUserDataSet Contacts{QStringLiteral("Contacts")};
    TUserDataSet ContFields{QStringLiteral("ContFields")};
    TUserDataSet Groups{QStringLiteral("Groups")};
    TUserDataSet Notes{QStringLiteral("Notes")};
    TUserDataSet NoteTabs{QStringLiteral("NoteTabs")};
    TUserDataSet Days{QStringLiteral("Days")};
    TUserDataSet Weeks{QStringLiteral("Weeks")};
    TUserDataSet Months{QStringLiteral("Months")};
    TUserDataSet Years{QStringLiteral("Years")};
    TUserDataSet DayTasks{QStringLiteral("DayTasks")};
    TUserDataSet AllDayTasks{QStringLiteral("AllDayTasks")};
    TUserDataSet NotTimeTasks{QStringLiteral("NotTimeTasks")};
    TUserDataSet ContactDates{QStringLiteral("ContactDates")};
    TUserDataSet Accounts{QStringLiteral("Accounts")};
    TUserDataSet Folders{QStringLiteral("Folders")};
    TUserDataSet Passwords{QStringLiteral("Passwords")};
    TUserDataSet PassGroups{QStringLiteral("PassGroups")};
    TUserDataSet PassFields{QStringLiteral("PassFields")};
    TUserDataSet ToDoFields{QStringLiteral("ToDoFields")};
    TUserDataSet DueDateSections{QStringLiteral("DueDateSections")};
    TUserDataSet QPItems{QStringLiteral("QPItems")};
    TUserDataSet TableItems{QStringLiteral("TableItems")};
    TUserDataSet TableCaptions{QStringLiteral("TableCaptions")};
    // The weekday names and the six weeks of days of the small month calendars.
    TUserDataSet MiniWeekDays{QStringLiteral("MiniWeekDays")};
    TUserDataSet MiniDays{QStringLiteral("MiniDays")};
    // The seven weekday headings of the month page.
    TUserDataSet WeekDayRows{QStringLiteral("WeekDayRows")};

    // The state a builder sets before preparing; the views belong to the builder's caller.
    TDateTime FStartDate = 0;
    TTaskView *FTaskView = nullptr;
    TToDoView *FToDoView = nullptr;
    int FViewMode = 0;          // -1 Today, 0 day, 1 week, 2 month, 3 year, 4 list, 10 week agenda
    quint32 FPrintedDays = 127; // bit 0 Monday to bit 6 Sunday
    QStringList FTaskPositions; // "event id=row"
    quint8 FFromHour = 0, FToHourIncl = 23, FFirstHour = 7, FHoursCount = 12;
    // The day layout of the printed events, able to answer about Day.
    TVisualTaskList &VisualTasks(TDateTime Day);
    // The to-do, contact, note and Today reports' state (todo_report.cpp, contact_report.cpp,
    // note_report.cpp, today_datasets.cpp): the views and lists printed, and the days of the dated
    // due-date sections.
    TContactView *FContactView = nullptr;
    TGroupView *FGroupView = nullptr;
    TNoteList *FNotes = nullptr;
    TContactDateList *FContactDates = nullptr;
    TMailFolderView *FAccountsView = nullptr;
    std::vector<int> FSectionDates;
    TPassEntryView *FPassEntryView = nullptr;
    TPassGroupView *FPassGroupView = nullptr;
    std::vector<TPassEntry *> FPassEntries; // the entries of the current PassGroups row
    TView *FQuickPrintView = nullptr;
    QString FQuickPrintFontName;
    int FQuickPrintFontSize = 0;
    TGetCellText FGetCellText;
    const std::vector<TBaseTask *> &DayTaskList() const { return FDayTasks; }

    // Registers the data sets with a report and gives it the rich-text loader of our RTF reader.
    void PrepareReport(TReport &Report);

    QVariant GetTaskValue(TBaseTask *Task, const QString &Field);
    TDateTime CurrentDay() const;
    int AllDayRowCount();
    int OutsideHoursCount();
    int TableColumnAtPosition(int Position) const;
    int NthWorkDayOffset(int Count, TDateTime FromDate) const;
    int RealToVisibleCount(int Count, TDateTime FromDate) const;

    // Builds the pages of a calendar printout of View (loaded; the caller keeps it) from FromDate
    // to ToDate, both included, in the layout of ViewMode (0 day, 1 week, 2 month, 3 year, 4 list,
    // 10 week agenda). FirstHour and LastHour are -1 when not given; Organiser 0 is a plain page,
    // 1 and 2 the organiser pages. Settles the calendar state above; does not prepare the report.
    void BuildCalendarReport(TReport &Report, TTaskView *View, TDateTime FromDate, TDateTime ToDate,
                             int ViewMode, int FirstHour, int LastHour, quint8 Organiser);
    // The hour window and printed days of BuildCalendarReport from the settings and the
    // arguments, without building anything.
    void SettleCalendarWindow(int FirstHour, int LastHour);

    // The two small month calendars at the right of TitleBand. ReferenceDate gives a date in the
    // month to show from the grid start of the one shown before (0 for the first of the page); the
    // busy days of each month shown are shaded. Returns what the title's callback runs to start a
    // page's pair anew.
    std::function<void()>
    AddMiniMonthCalendars(TReport &Report, TReportBand &TitleBand, quint8 Organiser, bool MonthLayout,
                          std::function<TDateTime(TDateTime PreviousStart)> ReferenceDate);
    // The day layout (a page per day) and the week layout (a page per week of printed days) with
    // their hour grids, from FromDate to ToDate.
    void BuildDayReport(TReport &Report, TDateTime FromDate, TDateTime ToDate, quint8 Organiser);
    void BuildWeekReport(TReport &Report, TDateTime FromDate, TDateTime ToDate, quint8 Organiser);
    // A band of FHoursCount hour rows on Page (its data set is the caller's to set) running
    // OnBeforePrint for each row; Top is where it stands in the design.
    TReportBand *AddHourRowsBand(TReportPage &Page, double Top, const QString &OnBeforePrint,
                                 quint8 Organiser);
    // The event of the current all-day line of the current day; null for an empty slot.
    TBaseTask *CurrentAllDayTask() { return AllDayTask(); }
    // The week agenda: a page per seven days from FromDate, the days as boxes in two columns.
    void BuildWeekAgendaReport(TReport &Report, TDateTime FromDate, TDateTime ToDate, quint8 Organiser);
    // The month layout from FromDate to ToDate.
    void BuildMonthReport(TReport &Report, TDateTime FromDate, TDateTime ToDate, quint8 Organiser);
    // The year layout: a page per block of YearViewMonths months from FromDate's month.
    void BuildYearReport(TReport &Report, TDateTime FromDate, TDateTime ToDate, quint8 Organiser);
    // The Years data set: "FirstDay" of the block and its "YearText" ("2026", "24 - 25").
    QVariant YearsGetValue(const QString &VarName) const;
    // The list layout: one row per event of View, one column per visible column.
    void BuildEventListReport(TReport &Report, TTaskView *View, quint8 Organiser);

    // The to-do list report (a view with a date mode prints by due-date sections instead);
    // Layout 0 is a plain page, 1 and 2 the organiser pages. The view belongs to the caller.
    void BuildToDosReport(TReport &Report, TToDoView *View, int Layout);
    void BuildDueDateToDosReport(TReport &Report, TToDoView *View, int Layout);
    // The days of the dated sections of FToDoView's date mode (2 by due, 4 by start) into
    // FSectionDates, and the rows of DueDateSections.
    void CollectDueDateSections(TToDoView *View);
    // The to-dos of FToDoView that belong to section Row.
    int DueDateSectionCount(int Row);
    // Whether To-do belongs to section Row of the current date mode.
    bool ToDoInDueDateSection(TToDo *ToDo, int Row);
    QVariant ToDosGetValue(const QString &VarName);
    QVariant DueDateSectionsGetValue(const QString &VarName);

    // The Today report: the schedule, the to-dos and the mail folders side by side as far as their
    // modules are enabled, the anniversaries under the last column; OrgLayout puts the page number
    // and date into the organiser page header. The views and the list belong to the caller and
    // must live until the report is prepared.
    void BuildTodayReport(TReport &Report, TTaskView *TaskView, TToDoView *ToDoView,
                          TMailFolderView *AccountsView, TContactDateList *ContactDates, bool OrgLayout);

    // Contacts (and, with a group view holding groups, the groups first) as tables.
    void BuildContactsReport(TReport &Report, TContactView *ContactView, TGroupView *GroupView, int Layout);
    // Contacts and groups as cards in two columns; the group view is required.
    void BuildContactCardsReport(TReport &Report, TContactView *ContactView, TGroupView *GroupView,
                                 bool FieldNames, int Layout);
    QVariant ContactsGetValue(TContact *Contact, bool Group, const QString &VarName);

    // The notes of View with their pages (loaded with their formatted text by the caller).
    void BuildNotesReport(TReport &Report, TNoteView *View, bool PrintHeaders, bool PagesOnNewSheets,
                          bool OrgLayout, bool QuickPrint);
    // The passwords table of EntryView (loaded), grouped by the groups of GroupView when there is
    // one and the settings ask for it. Hides the view's empty columns unless the settings print them.
    void BuildPasswordsReport(TReport &Report, TPassEntryView *EntryView, TPassGroupView *GroupView,
                              quint8 Organiser);
    // The quick print: every item of View's list (events, to-dos, contacts or password entries) as
    // a block of rich text; any other view gives a report with the page number only.
    void BuildContentReport(TReport &Report, TView *View);
    // The HTML block of one item of the quick print of View.
    QString QuickPrintItemText(TView *View, int Index);
    // The table report of Tree as it shows: its visible columns in their screen order and widths,
    // one row per node (collapsed ones too). Nothing without a tree or an event. Until the report
    // is freed the tree and the event's owner must live; freeing it lets go of the tree.
    void BuildListReport(TReport &Report, QTreeView *Tree, TGetCellText GetCellText);

    // The calendar reports' variables; false (Value untouched) for a name it does not serve.
    bool CalendarReportGetValue(const QString &VarName, QVariant &Value) const;
    // The functions the report callbacks call by name; an invalid value for an unknown name.
    // Rich-text arguments are their TRichTextView as a void pointer.
    QVariant ReportUserFunction(const QString &MethodName, const QVariantList &Params);

    // Row placement: fills FTaskPositions for the days from Start on (printed days only).
    void SortWeekTasks(TDateTime WeekStart, bool AllDayOnly, int DaysCount);
    void SortMonthTasks(TDateTime MonthStart, int DaysCount);
    // The row an event got in the last placement; -1 without one.
    int TaskPosition(const TBaseTask *Task) const;
    // Moves DayTasks to the event placed in row Pos; false (at its end) when none is.
    bool FindTaskAtPos(int Pos);

private:
    void BuildTimeGridReport(TReport &Report, TDateTime FromDate, TDateTime ToDate, quint8 Organiser,
                             bool Week);
    void InitItemDataSets();
    void InitContactDataSets();
    void InitNoteDataSets();
    void InitTodayDataSets();
    // The account of the Accounts row; null past the view's accounts.
    TMailAccount *CurrentReportAccount() const;
    void SetUpPasswordDataSets();
    void PasswordsFirst();
    QVariant PasswordsGetValue(const QString &VarName);
    void SetUpQuickPrintDataSets();
    void SetUpTableDataSets();
    QVariant TableCaptionsGetValue(const QString &VarName) const;
    QVariant TableItemsGetValue(const QString &VarName);
    // The node of TableItems' current row, found by stepping on from the last row's node.
    QModelIndex TableNode();

    QVariant CaptionsGetValue(const QString &VarName) const;
    void DaysNext();
    bool DaysCheckEOF() const;
    QVariant DaysGetValue(const QString &VarName) const;
    QVariant WeeksGetValue(const QString &VarName) const;
    QVariant MonthsGetValue(const QString &VarName) const;
    TBaseTask *AllDayTask();
    TBaseTask *NotTimeTask();
    QString TimeStr(TBaseTask *Task) const;
    QByteArray FormattedText(TBaseTask *Task, const QString &Field);
    // The HTML FormattedText converts, in ReportFontName and ReportFontSize (which it may set).
    QString FormattedHtml(TBaseTask *Task, const QString &Field);
    // The document of FormattedText's value; null for no event.
    std::shared_ptr<QTextDocument> FormattedDocument(TBaseTask *Task, const QString &Field);
    // The data sets' rich-text hook for an event's "Formatted…" fields; false for other fields.
    bool TaskRichText(TBaseTask *Task, const QString &Field, std::shared_ptr<QTextDocument> &Document);
    std::vector<TDateTime> WeekModeDays() const;
    // The count of the current day; in week mode the largest over the week's printed days.
    int MostOverShownDays(int (TVisualTaskList::*Count)(TDateTime) const);

    void WeeksNext();
    void PlaceTasks(TDateTime Start, bool AllDayOnly, int DaysCount);

    // The row of each placed event by id, beside FTaskPositions, so a cell looks its row up.
    QHash<qint64, int> FPositionOf;
    // The ids placed in each row, in the order they were placed; the events of the placed list by
    // id in list order (the occurrences of a repeating event share one).
    std::vector<std::vector<qint64>> FRowIds;
    QHash<qint64, std::vector<TBaseTask *>> FTasksById;
    // The list the placement put in order last, and its length then.
    const void *FPlacedList = nullptr;
    int FPlacedCount = 0;
    // The events of that list touching the days FTouchStart up to FTouchEnd, in list order: a day
    // inside them collects its events from these.
    std::vector<TBaseTask *> FTouching;
    TDateTime FTouchStart = 0, FTouchEnd = 0;
    // The placed list's events by their days, made with FTasksById.
    TPrintedTouchIndex FTouchIndex;
    TPrintedLayoutSource FLayoutSource;
    TVisualTaskList FVisualTasks;
    // The small calendars' busy days of the printout's dates and the months beside them.
    TBusyDaySpan FBusyDays;
    std::vector<TBaseTask *> FDayTasks;
    TPrintedRichTexts FRichTexts;
    // The table report's last row and its node, so the next row steps on from there.
    int FTableRow = -1;
    QPersistentModelIndex FTableNode;
};

// The order events are placed into rows in: earlier and longer first, then by title.
int ComparePrintedTasks(const TBaseTask *A, const TBaseTask *B);

extern TReportsDM *ReportsDM;
