/*
 * Connects the import and export commands to the main window and to the user through two shared
 * tables of callbacks, ImpExpHost and ImpExpDialogs. The helpers in impexp test a host callback
 * before calling it and fall back to a neutral result when it is not set. Dialog callbacks are
 * called untested, because the table is filled with the standard dialogs before its first use. The
 * file and folder questions also read and update the remembered folders in Settings::Files.
 */
#include "exchange/importexport/commands/impexp_hooks.h"

#include "exchange/importexport/commands/impexp_common.h"

#include "app/core/language.h"
#include "app/core/progress_status.h"
#include "app/start/settings.h"
#include "app/widgets/base_forms.h"
#include "db/db_connection.h"
#include "exchange/importexport/dialogs/event_period_dialogs.h"
#include "exchange/importexport/dialogs/select_dialogs.h"
#include "items/modules/default_calendars.h"
#include "items/modules/todo_lists.h"
#include "items/core/item_list.h"
#include "mail/model/message_list.h"
#include "ui/common/choice_dialogs.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

// One instance for the whole program, made on the first call; whoever changes a callback through
// the reference changes it for all commands.
TImpExpHost &ImpExpHost()
{
    static TImpExpHost host;
    return host;
}

namespace {

QStringList openFiles(QWidget *Owner, const QString &Folder, const QString &Filter, const QString &Suffix,
                      bool Multi)
{
    QFileDialog dialog(Owner, QString(), Folder, Filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(Multi ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    // Suffixes travel with their dot, while Qt is given them without: ".csv" becomes "csv", and an
    // empty suffix stays empty.
    dialog.setDefaultSuffix(Suffix.mid(1));
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles() : QStringList();
}

QString saveFile(QWidget *Owner, const QString &Folder, const QString &Name, const QString &Filter,
                 const QString &Suffix)
{
    QFileDialog dialog(Owner, QString(), Folder, Filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(Suffix.mid(1));
    dialog.selectFile(Name);
    // Cancelling gives an empty string, which AskExportFile passes on as "no file".
    return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()
               ? dialog.selectedFiles().first()
               : QString();
}

// Maps the clicked button to the answer by comparing pointers; the box owns the buttons, so they
// are valid only inside this function.
TOverwriteAnswer overwrite(QWidget *Owner, const QString &Text)
{
    QMessageBox box(QMessageBox::Warning, LangText(83), Text, QMessageBox::NoButton, Owner);
    box.setObjectName(QStringLiteral("OverwriteQuestion"));
    QPushButton *yes = box.addButton(QMessageBox::Yes);
    QPushButton *no = box.addButton(QMessageBox::No);
    QPushButton *cancel = box.addButton(QMessageBox::Cancel);
    QPushButton *noAll = box.addButton(QMessageBox::NoToAll);
    QPushButton *yesAll = box.addButton(QMessageBox::YesToAll);
    // With five buttons Qt needs to be told which one Escape and closing the box stand for; here
    // both count as Cancel.
    box.setEscapeButton(cancel);
    box.exec();
    QAbstractButton *clicked = box.clickedButton();
    if (clicked == yes)
        return TOverwriteAnswer::Yes;
    if (clicked == no)
        return TOverwriteAnswer::No;
    if (clicked == noAll)
        return TOverwriteAnswer::NoToAll;
    if (clicked == yesAll)
        return TOverwriteAnswer::YesToAll;
    return TOverwriteAnswer::Cancel;
}

} // namespace

namespace {

// Assigns the standard dialogs into an existing table, which lets the first setup and the later
// reset share one list. A callback added to TImpExpDialogs needs its default here, since the
// callers do not test for an empty one.
void fillDialogs(TImpExpDialogs &d)
{
    d.OpenFiles = openFiles;
    d.SaveFile = saveFile;
    d.SelectFolder = [](QWidget *Owner, const QString &Prompt, const QString &Folder) {
        return QFileDialog::getExistingDirectory(Owner, Prompt, Folder);
    };
    d.ChooseLine = [](QWidget *Owner, const QString &Caption, const QStringList &Lines, int &Index) {
        return ChooseRadioOptionSimple(Owner, Caption, Lines, Index);
    };
    d.SelectItems = [](QWidget *Owner, TDB *DB, const QString &Caption, const QStringList &Lines, int &Index,
                       bool KeepIndex, TFieldList *Fields, QStringList *Categories) {
        // ChooseWithSelectDialog takes the lines as one string separated by carriage returns, so a
        // line must not contain one itself.
        return ChooseWithSelectDialog(Owner, DB, Caption, Lines.join(u'\r'), Index, KeepIndex, Fields,
                                      Categories);
    };
    d.Overwrite = overwrite;
    d.ChooseEventViewPeriod = [](QWidget *Owner, TDB *DB, int &ViewMode, TDateTime &Date, TDateTime &EndDate,
                                 QStringList *Categories, qint32 &idCalendar, bool &SelectedOnly) {
        // The callbacks take Owner first and the dialog functions take it last; the remaining
        // arguments keep their order and pass the user's choices back by reference or pointer.
        return ::ChooseEventViewPeriod(DB, ViewMode, Date, EndDate, Categories, idCalendar, SelectedOnly,
                                       Owner);
    };
    d.ChooseEventRange = [](QWidget *Owner, TDB *DB, TDateTime &FromDate, TDateTime &ToDate,
                            QStringList *Categories, qint32 &idCalendar, bool &SelectedOnly) {
        return ::ChooseEventRange(DB, FromDate, ToDate, Categories, idCalendar, SelectedOnly, Owner);
    };
    d.Inform = [](QWidget *Owner, const QString &Text, const QString &Caption) {
        QMessageBox::information(Owner, Caption, Text);
    };
}

// Returns a filled table so that the static in ImpExpDialogs is complete from its initialisation
// on.
TImpExpDialogs makeDialogs()
{
    TImpExpDialogs dialogs;
    fillDialogs(dialogs);
    return dialogs;
}

} // namespace

TImpExpDialogs &ImpExpDialogs()
{
    static TImpExpDialogs dialogs = makeDialogs();
    return dialogs;
}

// Refills the table in place, so references obtained earlier from ImpExpDialogs stay valid and see
// the standard dialogs again.
void ResetImpExpDialogs()
{
    fillDialogs(ImpExpDialogs());
}

namespace impexp {

// A database object that exists but is not connected counts as none, so callers need only the null
// test.
TDB *OpenDatabase()
{
    TDB *db = ImpExpHost().Database ? ImpExpHost().Database() : nullptr;
    return db && db->Connected() ? db : nullptr;
}

TSyncForm *ActiveForm()
{
    return ImpExpHost().ActiveForm ? ImpExpHost().ActiveForm() : nullptr;
}

// Without a host callback the mode is -1, which matches neither the 1 nor the 2 tested for the
// calendar and the to-do lists.
int ActiveViewMode()
{
    return ImpExpHost().ViewMode ? ImpExpHost().ViewMode() : -1;
}

void SaveActive()
{
    if (TSyncForm *form = ActiveForm())
        form->SaveData();
}

void ShowModule(int ViewMode)
{
    // The switch comes first because ActiveForm is asked again afterwards and should then return
    // the window of the new module.
    if (ImpExpHost().SetViewMode)
        ImpExpHost().SetViewMode(ViewMode);
    if (TSyncForm *form = ActiveForm())
        form->UpdateData();
}

// A missing callback means there is no lock to ask about, so the answer is true.
bool UnlockModule(int ViewMode)
{
    return !ImpExpHost().UnlockModule || ImpExpHost().UnlockModule(ViewMode);
}

bool UnlockPrivate(int ItemType, TQRVLItemList &List)
{
    bool holds = false;
    // Stops at the first private item. The host is asked even when none is found, with holds
    // false, and decides itself what to do then.
    for (int i = 0; i < List.Count() && !holds; ++i)
        holds = List.Get(i)->Status() == isPrivate;
    return !ImpExpHost().UnlockPrivateItems || ImpExpHost().UnlockPrivateItems(ItemType, holds);
}

qint64 CalendarForNewItem(TDB &DB)
{
    const TImpExpHost &host = ImpExpHost();
    // An id of 0 from the host means no calendar is offered and leads to the default calendar, as
    // does any other active module.
    if (ActiveViewMode() == 1 && host.CalendarForNewItem)
        if (const qint64 id = host.CalendarForNewItem(ActiveForm()))
            return id;
    return EnsureDefaultCalendar(DB, 0, false);
}

qint64 ToDoListForNewItem(TDB &DB)
{
    const TImpExpHost &host = ImpExpHost();
    // Works like CalendarForNewItem, with view mode 2 and the default to-do list as the fallback.
    if (ActiveViewMode() == 2 && host.ToDoListForNewItem)
        if (const qint64 id = host.ToDoListForNewItem(ActiveForm()))
            return id;
    return EnsureDefaultToDoList(&DB, 0, false);
}

QString ModuleSelection(int ViewMode)
{
    // Asks for the window of the given module, which need not be the active one.
    TSyncForm *form = ImpExpHost().ModuleForm ? ImpExpHost().ModuleForm(ViewMode) : nullptr;
    return form ? form->GetSelection(false) : QString();
}

QString ModuleDisplayed(int ViewMode)
{
    TSyncForm *form = ImpExpHost().ModuleForm ? ImpExpHost().ModuleForm(ViewMode) : nullptr;
    return form ? form->GetDisplayed() : QString();
}

namespace {

// Adds the closing "/" that the remembered folders carry: "/data/in/a.csv" gives "/data/in/". A
// root folder already ends with it and is left alone.
QString folderOf(const QString &File)
{
    QString folder = QFileInfo(File).absolutePath();
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

} // namespace

QStringList AskImportFiles(QWidget *Owner, const QString &Filter, const QString &Suffix, bool Multi)
{
    const QStringList files =
        ImpExpDialogs().OpenFiles(Owner, Settings::Files.LastImportDir, Filter, Suffix, Multi);
    // A cancelled dialog leaves the remembered folder as it was.
    if (!files.isEmpty())
        Settings::Files.LastImportDir = folderOf(files.first());
    return files;
}

QString AskExportFile(QWidget *Owner, const QString &Name, const QString &Filter, const QString &Suffix)
{
    QString file = ImpExpDialogs().SaveFile(Owner, Settings::Files.LastExportDir, Name, Filter, Suffix);
    if (file.isEmpty())
        return file;
    // Covers a dialog callback that returns the name as typed. With ".csv", "plan" becomes
    // "plan.csv", but "plan.v2" already has a suffix and stays.
    if (QFileInfo(file).suffix().isEmpty())
        file += Suffix;
    Settings::Files.LastExportDir = folderOf(file);
    return file;
}

QString AskExportFolder(QWidget *Owner)
{
    QString folder = ImpExpDialogs().SelectFolder(Owner, LangText(1716), Settings::Files.LastExportDir);
    if (folder.isEmpty())
        return folder;
    // The slash is added before the folder is stored and returned, so callers can append a file
    // name directly.
    if (!folder.endsWith(u'/'))
        folder += u'/';
    Settings::Files.LastExportDir = folder;
    return folder;
}

void ImportSummary(QWidget *Owner, const QString &CountText)
{
    ImpExpDialogs().Inform(Owner, LangText(1704) + QStringLiteral("\r\n") + LangText(1706) + u' ' + CountText,
                           LangText(83));
}

void ExportSummary(QWidget *Owner, const QString &CountText)
{
    ImpExpDialogs().Inform(Owner, LangText(1705) + QStringLiteral("\r\n") + LangText(1707) + u' ' + CountText,
                           LangText(83));
}

void ImportFailed(QWidget *Owner)
{
    ImpExpDialogs().Inform(Owner, LangText(1738), LangText(83));
}

void ExportFailed(QWidget *Owner)
{
    ImpExpDialogs().Inform(Owner, LangText(1739), LangText(83));
}

QString MessageCountText(int Count)
{
    // The translated text holds "%d" as its placeholder: with 12 messages, each "%d" in it becomes
    // "12".
    return LangText(1733).replace(QStringLiteral("%d"), QString::number(Count));
}

TStatusScope::TStatusScope(const QString &Title, int Steps)
{
    OpenStatus(Title, Steps, true);
}

// Closing in the destructor pairs each OpenStatus with one CloseStatus, even when the block is
// left early.
TStatusScope::~TStatusScope()
{
    CloseStatus();
}

} // namespace impexp
