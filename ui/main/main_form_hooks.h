#pragma once

// What the main window needs of windows and subsystems that come later or lie above it. Each
// member is filled by the subsystem that owns it at start-up; an empty one means "not available"
// (the editor does not open, the engine does nothing, the mail model knows no account). Tests fill
// them to watch what the main window asks for. User-interface thread only.

#include "app/core/datetime.h"
#include "app/core/item_kind.h"

#include <QString>

#include <functional>
#include <memory>

class QWidget;
class TDB;
class TPassGroup;
class TSyncForm;
class TUndoStack;

// A module window of one view mode, made on first use with the main window's module area as parent.
using TModuleFormFactory = std::function<std::unique_ptr<TSyncForm>(QWidget *parent)>;
// Registered by the module subsystems; view modes without one show a placeholder with the
// module's name.
void RegisterModuleForm(int viewMode, TModuleFormFactory factory);
const TModuleFormFactory &ModuleFormFactory(int viewMode);

struct TItemEditorHooks
{
    std::function<void(qint64 id, qint64 group, TUndoStack *undo, bool deleted, bool collected)>
        ShowContactEditor;
    std::function<void(qint64 id, qint64 group, TUndoStack *undo, bool deleted)> ShowContactGroupEditor;
    // A new note in a new note list, after its properties dialog; 0 when cancelled.
    std::function<qint64(TDB &db)> CreateNoteWithProperties;
    std::function<void(qint64 noteId, qint64 pageId, bool deleted, const QString &anchor, TUndoStack *undo)>
        ShowNoteEditor;
    std::function<void(qint64 id, TUndoStack *undo, bool single, bool deleted)> ShowTaskEditor;
    std::function<void(qint64 id, TUndoStack *undo, bool deleted)> ShowToDoEditor;
    // A new event or to-do, its title (tag text) and text filled in, stored only when confirmed.
    std::function<void(const QString &titleHTML, const QString &text)> ShowNewTaskEditor;
    std::function<void(const QString &titleHTML, const QString &text)> ShowNewToDoEditor;
    std::function<void(qint64 id)> ShowMessageWindow;
    // A new message; params: mailto or query text; account 0: the default one.
    std::function<void(const QString &params, qint64 account)> ShowMessageEditor;
    std::function<void(qint64 id, TUndoStack *undo, bool deleted)> ShowPassEntryEditor;
    std::function<bool(TPassGroup &group)> ShowPassGroupEditor;
    // The modal editors, by item type (contacts, groups, notes and pages, events, to-dos, entries);
    // true when closed with OK. pageId is used by notes and pages only.
    std::function<bool(TItemType type, qint64 id, bool deleted, qint64 pageId)> ShowEditorModal;
};
TItemEditorHooks &ItemEditorHooks();
// The editor of a module's new items is in the program (by view mode): the new-item commands of
// the menu and the desktop entry are offered only then.
bool InsertEditorAvailable(int viewMode);

// The mail and sync engines and the mail model, as far as the main window's life cycle needs them.
struct TMainEngineHooks
{
    std::function<void()> StartAutoMailCheck;
    std::function<void(bool runStartup)> StartSyncScheduler;
    std::function<void()> StopSyncScheduler;
    // The sync profiles set to run when the database closes; they finish before the threads stop.
    std::function<void()> RunExitSyncProfiles;
    // Called after the threads were told to stop: while a sync profile thread still runs, shows the
    // sync status window modally (no hide button; minimized when the main window is hidden) until
    // every sync thread has ended. Returns at once when none runs.
    std::function<void(bool mainWindowHidden)> WaitForSyncThreads;
    // A mail account able to send exists.
    std::function<bool()> HasMailAccount;
    // The current account of the mail module window, 0 when none.
    std::function<qint64(TSyncForm *mailForm)> CurrentMailAccount;
    // The first start's account chooser for every kind; true when the user added an account.
    std::function<bool()> ShowAddAccountDialog;
};
TMainEngineHooks &MainEngineHooks();

// The side-bar panes (calendar and to-dos) of later windows; without a factory the pane never shows.
struct TSideBarHooks
{
    std::function<std::unique_ptr<QWidget>(QWidget *parent)> CreateCalendarPane;
    // The calendar pane made above reloads its month calendars and agenda (options or data changed).
    std::function<void(QWidget *pane)> UpdateCalendarPane;
    std::function<std::unique_ptr<QWidget>(QWidget *parent)> CreateToDoPane;
    // The to-do pane records its edits on the active module window's undo stack (null: none).
    std::function<void(QWidget *pane, class TUndoStack *stack)> AttachToDoPaneUndoStack;
};
TSideBarHooks &SideBarHooks();

// The calendar module, as far as the database life cycle drives it.
struct TCalendarHooks
{
    // Moves the calendar module's current date (and its planner) to the given day and time.
    std::function<void(TDateTime dateTime)> SetCalendarCurrentDate;
};
TCalendarHooks &CalendarHooks();

// The questions the main window asks the user: the message box (flags and answers as in
// control_routines.h) and the file dialogs (empty: cancelled). Tests answer them.
struct TMainFormDialogs
{
    std::function<int(QWidget *owner, const QString &text, const QString &caption, unsigned flags)>
        MessageBox;
    std::function<QString(QWidget *owner, const QString &folder)> OpenDatabaseName;
    std::function<QString(QWidget *owner, const QString &current)> SaveDatabaseName;
};
TMainFormDialogs &MainFormDialogs();
