#pragma once

// What the Today window needs of windows that lie above it or link this library themselves. The
// calendar's agenda pane and the to-do module's pane both link the cross-module views for their
// References tab, so the Today window cannot link them: program/ hands their panes in through
// the factories here. An empty member leaves the feature out: a least pane that lists the coming
// days' items, a command shown disabled.

#include <QString>

#include <functional>

class QWidget;
class TContactDateList;
class TDB;
class TMailFolderView;
class TReport;
class TSyncForm;
class TToDo;
class TTaskView;
class TToDoView;
class TUndoStack;

// The Today to-do filter the window hands to the to-do pane: whether the to-do is listed under
// the node of list idList, given the pane's view mode and the text of its search box when the box
// shows (empty otherwise).
using TTodayToDoVisible =
    std::function<bool(TToDo &ToDo, qint64 idList, int ViewMode, const QString &ShownSearchText)>;

struct TTodayServices
{
    // The events pane (the agenda list of the calendar module), parented and owned by Parent; it
    // attaches UndoStack, which the events and to-do panes of every Today window share.
    std::function<TSyncForm *(QWidget *Parent, TDB &DB, TUndoStack *UndoStack)> CreateTasksPane;
    // The to-do pane, which asks ToDoVisible for every to-do it would list.
    std::function<TSyncForm *(QWidget *Parent, TDB &DB, TUndoStack *UndoStack, TTodayToDoVisible ToDoVisible)>
        CreateToDosPane;
    // Builds the Today report into Report from the views the window loaded with what its panes
    // list, the mail pane's folders (null without that pane) and the anniversaries; Flag puts the
    // page number and date into the organiser header. The views and lists stay the caller's and
    // must live until the report is prepared. Empty, the window prepares no report.
    std::function<void(TReport &Report, TTaskView &TaskView, TToDoView &ToDoView, TMailFolderView *Folders,
                       TContactDateList &Dates, bool Flag)>
        PrepareReport;
    // Whether the events pane's view is limited to categories, and the bar's command that lifts
    // the limit (clears the pane's stored category list); empty, the bar leaves the events pane's
    // categories out.
    std::function<bool(TSyncForm *TasksPane)> TasksPaneHasCategories;
    std::function<void(TSyncForm *TasksPane)> ClearTasksPaneCategories;
    // Whether private items are left out now, and the main window's command that shows them again.
    std::function<bool()> PrivateItemsHidden;
    std::function<void()> ShowPrivateExecute;
};

TTodayServices &TodayServices();
