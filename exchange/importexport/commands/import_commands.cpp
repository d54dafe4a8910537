// The import commands of the File menu: each asks for its file (or source), finds the container
// the items go to, stores the active module's edits, runs its engine and shows the module that
// received the items.

#include "exchange/importexport/commands/impexp_commands.h"
#include "exchange/importexport/commands/impexp_common.h"
#include "exchange/importexport/commands/impexp_hooks.h"

#include "app/core/item_kind.h"
#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/utils/date_texts.h"
#include "exchange/importexport/contacts/password_import.h"
#include "exchange/importexport/contacts/vcard_files.h"
#include "exchange/importexport/csv_mailfiles/mail_files.h"
#include "exchange/importexport/dialogs/csv_import_dialog.h"
#include "exchange/importexport/dialogs/file_name_dialog.h"
#include "exchange/importexport/dialogs/imp_notes_dialog.h"
#include "exchange/importexport/dialogs/impical_dialog.h"
#include "exchange/importexport/notes_html/note_import.h"
#include "items/modules/default_calendars.h"
#include "items/modules/item_containers.h"
#include "items/modules/todo_lists.h"

using namespace impexp;

namespace {

// Each command follows the same path: get the open database, ask for the source, work out the
// container or group, save the active module's edits, run the engine, then show the receiving
// module. The helpers here hold the shared parts, and a cancelled question ends the command before
// anything is saved or imported. Results are reported in two ways: engines that return a count go
// through a summary, while the CSV and iCalendar engines return a bool that merely decides whether
// the module is shown. The module numbers are 1 events, 2 to-dos, 3 notes, 4 contacts, 5 mail and
// 6 passwords.
const QString CSVFilter = QStringLiteral("*.csv (*.csv)");

// An unset hook gives 0, the same value as no selection.
qint64 firstSelected(int ItemType)
{
    return ImpExpHost().FirstSelectedOfType ? ImpExpHost().FirstSelectedOfType(ItemType) : 0;
}

// The window is asked just while the contacts module is the shown one, as the hook needs its form;
// otherwise account 1 is used.
qint32 contactAccount()
{
    const TImpExpHost &host = ImpExpHost();
    if (ActiveViewMode() == 4 && host.ContactAccountForNewItem)
        return host.ContactAccountForNewItem(ActiveForm());
    return 1;
}

// The open database once the user has chosen the files; null when none is open or the user
// cancelled the file question.
TDB *databaseAndFiles(QWidget *Owner, const QString &Filter, const QString &Suffix, bool Multi,
                      QStringList &Files)
{
    // Checked before the question, so the user is not asked for a file that could not be imported.
    TDB *db = OpenDatabase();
    if (!db)
        return nullptr;
    Files = AskImportFiles(Owner, Filter, Suffix, Multi);
    return Files.isEmpty() ? nullptr : db;
}

// Runs an engine inside a progress status and reports: the failure text for a negative count,
// else the summary with the count, and the module of the imported items is shown.
void countedImport(QWidget *Owner, const QString &StatusTitle, int Steps, const std::function<int()> &Engine,
                   const std::function<QString(int)> &CountText, int ViewMode)
{
    int count;
    {
        // The inner block ends the progress status before a failure or summary box appears.
        TStatusScope status(StatusTitle, Steps);
        count = Engine();
    }
    if (count < 0)
        return ImportFailed(Owner);
    // A count of 0 is no failure: it gets its summary and the module is shown too. CountText runs
    // after the engine, so it may use what the engine filled in.
    ImportSummary(Owner, CountText(count));
    ShowModule(ViewMode);
}

QString noteCount(int Count)
{
    return ItemCountText(Count, itNote);
}

void iCalImport(QWidget *Owner, bool Events)
{
    Q_UNUSED(Owner);
    TDB *db = OpenDatabase();
    if (!db)
        return;
    QString source;
    // The source can be a local file or a web address, with separate remembered lists for the two.
    // False means there is no source to import, and nothing has been changed by then.
    if (!InputImportSource(Settings::iCalLocalFiles, Settings::iCalWebFiles, source))
        return;
    const qint64 container = Events ? CalendarForNewItem(*db) : ToDoListForNewItem(*db);
    SaveActive();
    // Nothing is reported here on false; the shown module just stays as it is.
    if (ImportiCalendarSource(*db, source, Events, container))
        ShowModule(Events ? 1 : 2);
}

// A one-file or several-file note import with its summary.
void noteFileImport(QWidget *Owner, const QString &Filter, const QString &Suffix,
                    const std::function<int(TDB &, const QString &)> &Engine)
{
    QStringList files;
    TDB *db = databaseAndFiles(Owner, Filter, Suffix, false, files);
    if (!db)
        return;
    // Saved after the file question, so cancelling that leaves the edits in the active module
    // untouched.
    SaveActive();
    countedImport(
        Owner, QString(), 1, [&] { return Engine(*db, files.first()); }, noteCount, 3);
}

// Does not go through countedImport, because that would put the general failure text on top of the
// engine's own message.
void passwordImport(QWidget *Owner, const QString &Filter, const QString &Suffix,
                    const std::function<int(TDB &, const QString &)> &Engine)
{
    QStringList files;
    TDB *db = databaseAndFiles(Owner, Filter, Suffix, false, files);
    if (!db)
        return;
    SaveActive();
    const int count = Engine(*db, files.first());
    // These engines explain their own failures.
    if (count < 0)
        return;
    ImportSummary(Owner, ItemCountText(count, itPassEntry));
    ShowModule(6);
}

} // namespace

void FileImpTasksiCalMIClick(QWidget *Owner)
{
    iCalImport(Owner, true);
}

void FileImpToDosiCalMIClick(QWidget *Owner)
{
    iCalImport(Owner, false);
}

void FileImpTasksCSVMIClick(QWidget *Owner)
{
    QStringList files;
    TDB *db = databaseAndFiles(Owner, CSVFilter, QStringLiteral(".csv"), false, files);
    if (!db)
        return;
    const qint64 calendar = CalendarForNewItem(*db);
    SaveActive();
    if (ImportEventsFromCSV(*db, files.first(), qint32(calendar)))
        ShowModule(1);
}

void FileImpToDosCSVMIClick(QWidget *Owner)
{
    QStringList files;
    TDB *db = databaseAndFiles(Owner, CSVFilter, QStringLiteral(".csv"), false, files);
    if (!db)
        return;
    const qint64 list = ToDoListForNewItem(*db);
    SaveActive();
    if (ImportToDosFromCSV(*db, files.first(), qint32(list)))
        ShowModule(2);
}

void FileImpNotesTextMIClick(QWidget *Owner)
{
    QStringList files;
    TDB *db =
        databaseAndFiles(Owner, QStringLiteral("*.rtf;*.txt (*.rtf *.txt);;*.rtf (*.rtf);;*.txt (*.txt)"),
                         QStringLiteral(".rtf"), true, files);
    if (!db)
        return;
    // The selection is a comma-separated id list and its first entry becomes the current note:
    // "12,15" gives 12. An empty list, or text that is no number, leaves 0, which tells the mode
    // question that there is no current note.
    qint64 current = 0;
    const QString selection = ModuleSelection(3);
    if (!selection.isEmpty())
        current = selection.section(u',', 0, 0).trimmed().toLongLong();
    int mode = 0;
    if (!AskNoteImportMode(current != 0, mode))
        return;
    // The tree offered by the notes window counts just while that module is shown. A 0 from the
    // hook, or no hook, falls back to the default tree, so the engine is not started with the
    // unset value from here.
    qint64 tree = 0;
    if (ActiveViewMode() == 3 && ImpExpHost().NoteTreeForNewItem)
        tree = ImpExpHost().NoteTreeForNewItem(ActiveForm());
    if (tree == 0)
        tree = EnsureDefaultNoteTree(db, 0, false);
    SaveActive();
    countedImport(
        Owner, QString(), 1, [&] { return ImportNoteTextFiles(db, files, current, mode, qint32(tree)); },
        noteCount, 3);
}

void FileImpNotesTreePadMIClick(QWidget *Owner)
{
    noteFileImport(Owner, QStringLiteral("*.hjt (*.hjt)"), QStringLiteral(".hjt"),
                   [](TDB &DB, const QString &File) { return ImportTreePadFile(&DB, File); });
}

void FileImpNotesKeyNoteMIClick(QWidget *Owner)
{
    noteFileImport(Owner, QStringLiteral("*.knt (*.knt)"), QStringLiteral(".knt"),
                   [](TDB &DB, const QString &File) { return ImportKeyNoteFile(&DB, File); });
}

void FileImpContCSVMIClick(QWidget *Owner)
{
    QStringList files;
    TDB *db = databaseAndFiles(Owner, CSVFilter, QStringLiteral(".csv"), false, files);
    if (!db)
        return;
    const qint64 group = firstSelected(itContGroup);
    const qint32 account = contactAccount();
    SaveActive();
    // The flag tells the shared engine what the rows are: false for contacts, true for passwords.
    // The password command passes 0 as account.
    if (ImportContactsOrPasswordsFromCSV(*db, files.first(), group, false, account))
        ShowModule(4);
}

void FileImpContvCardMIClick(QWidget *Owner)
{
    QStringList files;
    TDB *db = databaseAndFiles(Owner, QStringLiteral("*.vcf (*.vcf)"), QStringLiteral(".vcf"), true, files);
    if (!db)
        return;
    const qint64 group = firstSelected(itContGroup);
    const qint32 account = contactAccount();
    SaveActive();
    // Filled by the engine and read by the count text afterwards; both lambdas hold it by
    // reference, which works because countedImport runs them before it returns.
    QStringList skipped;
    countedImport(
        Owner, LangText(1722), 2, [&] { return ImportVCardFiles(*db, files, group, account, &skipped); },
        [&](int Count) { return ItemCountText(Count, itContact) + SkippedCardsText(skipped); }, 4);
}

void FileImpMailEMLMIClick(QWidget *Owner)
{
    QStringList files;
    TDB *db = databaseAndFiles(Owner, QStringLiteral("*.eml (*.eml)"), QStringLiteral(".eml"), true, files);
    if (!db)
        return;
    SaveActive();
    countedImport(
        Owner, QString(), 1, [&] { return ImportEmlFiles(*db, files, 0); }, MessageCountText, 5);
}

void FileImpPassCSVMIClick(QWidget *Owner)
{
    QStringList files;
    TDB *db = databaseAndFiles(Owner, CSVFilter, QStringLiteral(".csv"), false, files);
    if (!db)
        return;
    const qint64 group = firstSelected(itPassGroup);
    SaveActive();
    if (ImportContactsOrPasswordsFromCSV(*db, files.first(), group, true, 0))
        ShowModule(6);
}

void FileImpPassRoboHTMLMIClick(QWidget *Owner)
{
    // Read up front and captured by value, since passwordImport hands the engine nothing but the
    // database and the file.
    const qint64 group = firstSelected(itPassGroup);
    passwordImport(Owner, QStringLiteral("*.htm;*.html (*.htm *.html)"), QStringLiteral(".html"),
                   [group](TDB &DB, const QString &File) { return ImportRoboFormHTML(DB, File, group); });
}

void FileImpPassXMLMIClick(QWidget *Owner)
{
    passwordImport(Owner, QStringLiteral("*.xml (*.xml)"), QStringLiteral(".xml"),
                   [Owner](TDB &DB, const QString &File) {
                       try {
                           return ImportKeePassXML(DB, File);
                       } catch (const EKeePassDatabaseFile &e) {
                           // A mistake of the choice, not of the program: said plainly, nothing imported.
                           ImpExpDialogs().Inform(Owner, e.message(), LangText(1722));
                           // The negative count makes passwordImport stop without a summary or a
                           // module change, so this message is the one the user sees. Other
                           // exceptions pass through to the caller.
                           return -1;
                       }
                   });
}
