#pragma once

// TToDoView: the list view of to-dos. Three lists use it: the to-do module (view 3), the to-do
// pane beside the calendar (18) and the to-do list of the Today view (19). Beside columns, sort
// keys and selection it keeps a list's display settings: flat list or tree (ViewMode), date mode,
// hiding completed to-dos, the category filter and, in the to-do module, the template of new
// to-dos. They live partly in per-database parameters and partly in program options; with the
// option "ViewOptionsList" each to-do list keeps its own parameters, else all share container 0.
//
// In tree mode a to-do sorts directly under its parent's subtree; between siblings the sort keys
// decide. Subtree times (columns 313 and 314 in tree mode) are computed once per sort.
//
// Columns: 302 priority, 303 category, 304 start, 305 due, 306 title, 307 completion, 308 assigned
// to, 309 attachments, 310 status, 311 location, 312 duration, 313 created, 314 changed,
// 315 completed, 316 reminder, 317 repeating, 318 shown in the calendar, 319 to-do list, 320 tags,
// 321 floating, 322 participants, 397 follow-up, 398 path, 399 notes, 1000 and above the to-do
// fields of the user.

#include "items/views/schedule_view.h"

#include <QHash>

#include <memory>

class TToDo;
class TToDoList;
class TToDoListInfoList;

// The program options the to-do views read and write. Start-up points them at the settings
// variables ([ToDos] "ViewOptionsList" and "DateMode", [Tasks] "ToDosDateMode", [Today]
// "ToDosDateMode" and "HideCompl"), so that a change made through a view is the program's option;
// until then they point at defaults of their own. User-interface thread only.
struct TToDoViewOptions
{
    // 1: every to-do list keeps its own view settings.
    int *ViewOptionsList;
    int *ToDosDateMode;
    int *CalendarToDosDateMode;
    int *TodayToDosDateMode;
    bool *TodayHideCompleted;
};
TToDoViewOptions &ToDoViewOptions();

class TToDoView : public TScheduleView
{
public:
    static constexpr int ModuleView = 3;
    static constexpr int CalendarPaneView = 18;
    static constexpr int TodayView = 19;

    TToDoView(TDB *DB, int idView);
    ~TToDoView() override;

    TToDoList &ToDos() const { return *FToDos; }
    TQRVLItemList &DataList() const override;

    // 0 a flat list, anything else a tree.
    int ViewMode() const { return FViewMode; }
    void SetViewMode(int Value);
    int DateMode() const;
    void SetDateMode(int Value);
    bool HideCompleted() const;
    void SetHideCompleted(bool Value);
    int TemplateID() const { return FTemplateID; }
    // Only the to-do module's view keeps a template.
    void SetTemplateID(int Value);

    QString GetFieldName(qint32 idField) override;
    // ExportFormat leaves the day name out of start and due and writes the duration as hours and
    // minutes.
    QString GetFieldText(void *Item, qint32 idField, bool ExportFormat) override;
    int CompareItem(void *Item1, void *Item2) override;
    // OneLevel: siblings compared by the keys alone, without the tree order.
    int CompareItem(void *Item1, void *Item2, bool OneLevel);
    void Sort() override;
    void Load(qint64 idParent) override;
    void Store() override;

    // The subject of the to-do list with that id; the lists are read once when one is missing.
    QString GetListName(qint32 idList);

protected:
    TSortValue SortValue(void *Item, qint32 idField) override;

private:
    // Container of the parameters: the view's own with per-list options, else 0.
    qint64 paramContainer(qint64 idParent) const;
    int flatCompare(TToDo *A, TToDo *B);
    void treeSort();

    std::unique_ptr<TToDoList> FToDos;
    std::unique_ptr<TToDoListInfoList> FLists;
    bool FListsLoadedAll = false;
    int FViewMode = 0;
    int FDateMode = 0;
    bool FHideCompleted = false;
    int FTemplateID = 0;
    // Subtree times of the sort in progress, by item; empty outside a tree sort.
    QHash<const TToDo *, std::pair<double, double>> FSubtreeTimes;
};
