#pragma once

// What the File menu's import and export commands need of the main window and of the module
// windows, and the questions they ask the user. program/ fills the main-window members from the
// main window at start-up; tests fill them with their own database and answers. An empty member
// means "not available": no database, no module window, no mail account.
// User-interface thread only.

#include "app/core/datetime.h"

#include <QString>
#include <QStringList>

#include <functional>

class QObject;
class QWidget;
class TDB;
class TFieldList;
class TSyncForm;

struct TImpExpHost
{
    // The open database; null (or not connected) while none is open.
    std::function<TDB *()> Database;
    std::function<int()> ViewMode;
    // Switches the shown module.
    std::function<void(int ViewMode)> SetViewMode;
    // The module window of the mode, made when needed; null when the mode has none.
    std::function<TSyncForm *(int ViewMode)> GetViewForm;
    // The module window of the mode only when it was already made.
    std::function<TSyncForm *(int ViewMode)> ModuleForm;
    std::function<TSyncForm *()> ActiveForm;
    // The module password question of a locked module; true when it may be used.
    std::function<bool(int ViewMode)> UnlockModule;
    // The password question when a list holds private items that are hidden; true to go on.
    std::function<bool(int ItemType, bool ListHoldsPrivate)> UnlockPrivateItems;
    // The first selected item of that kind in the shown module, 0 when none.
    std::function<qint64(int ItemType)> FirstSelectedOfType;
    // A mail account exists (sending not required).
    std::function<bool()> HasMailAccount;
    // The containers that module windows offer new items (0: the default one is taken).
    std::function<qint64(TSyncForm *Form)> CalendarForNewItem;
    std::function<qint64(TSyncForm *Form)> ToDoListForNewItem;
    std::function<qint64(TSyncForm *Form)> NoteTreeForNewItem;
    std::function<qint32(TSyncForm *Form)> ContactAccountForNewItem;
    // The calendar module window's layout: 0 day, 1 week, 2 month, 4 table, any other value another
    // view (the year view, the week agenda).
    std::function<int(TSyncForm *Form)> CalendarViewKind;
    // The day the calendar module shows; unset, today.
    std::function<TDateTime(TSyncForm *Form)> CalendarCurrentDate;
    // The dates of the calendar table view's from and to pickers.
    std::function<void(TSyncForm *Form, TDateTime &From, TDateTime &To)> CalendarTableDates;
    // The contacts module shows its collected-addresses group.
    std::function<bool(TSyncForm *Form)> ShowsCollectedAddresses;
    // The remembered folder of the mail module's folder tree (a folder or an account id).
    std::function<qint64(TDB &DB)> CurrentMailFolder;
    // Hands each message of the list to Write once it is held completely: the complete ones at once,
    // the others when their download arrived, on the UI thread, and not at all once Context is gone.
    // Unset, all are handed over at once.
    std::function<void(class TMessageList &Messages, QObject *Context,
                       const std::function<void(class TMessage &)> &Write)>
        LoadMessagesFully;
    // Drops the downloads LoadMessagesFully queued (the user cancelled the run).
    std::function<void()> CancelMessageLoads;
};
TImpExpHost &ImpExpHost();

// Answers of the overwrite question (text 8822).
enum class TOverwriteAnswer { Yes, No, Cancel, NoToAll, YesToAll };

struct TImpExpDialogs
{
    // Empty list: cancelled. Filter in the form "Text files (*.rtf *.txt);;…".
    std::function<QStringList(QWidget *Owner, const QString &Folder, const QString &Filter,
                              const QString &DefaultSuffix, bool Multi)>
        OpenFiles;
    // Empty: cancelled. Name is the proposed file name (no folder).
    std::function<QString(QWidget *Owner, const QString &Folder, const QString &Name, const QString &Filter,
                          const QString &DefaultSuffix)>
        SaveFile;
    // Empty: cancelled.
    std::function<QString(QWidget *Owner, const QString &Prompt, const QString &Folder)> SelectFolder;
    // One of the lines, Index in and out; false when cancelled.
    std::function<bool(QWidget *Owner, const QString &Caption, const QStringList &Lines, int &Index)>
        ChooseLine;
    // The shared selection window of the exports: one of Lines, Index in (the starting line when
    // KeepIndex, else the first) and out; the Fields button over Fields and the Categories button
    // over Categories when given (both edited in place). True on OK.
    std::function<bool(QWidget *Owner, TDB *DB, const QString &Caption, const QStringList &Lines, int &Index,
                       bool KeepIndex, TFieldList *Fields, QStringList *Categories)>
        SelectItems;
    std::function<TOverwriteAnswer(QWidget *Owner, const QString &Text)> Overwrite;
    // The event export's period questions (the view period with its layout, or a date range); the
    // outputs as the dialogs give them, true on OK.
    std::function<bool(QWidget *Owner, TDB *DB, int &ViewMode, TDateTime &Date, TDateTime &EndDate,
                       QStringList *Categories, qint32 &idCalendar, bool &SelectedOnly)>
        ChooseEventViewPeriod;
    std::function<bool(QWidget *Owner, TDB *DB, TDateTime &FromDate, TDateTime &ToDate,
                       QStringList *Categories, qint32 &idCalendar, bool &SelectedOnly)>
        ChooseEventRange;
    // The information box of a command's result (caption, text).
    std::function<void(QWidget *Owner, const QString &Text, const QString &Caption)> Inform;
};
// Filled with the real dialogs; tests replace members.
TImpExpDialogs &ImpExpDialogs();
void ResetImpExpDialogs();
