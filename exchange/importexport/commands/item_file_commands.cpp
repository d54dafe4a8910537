// File > Import / Export of the program's own item files (".qrvl"): another database file of our
// kind. An export merges the chosen items into it, an import merges it into the open database; the
// merge records make a repeated run bring updates instead of duplicates.

#include "exchange/importexport/commands/impexp_commands.h"
#include "exchange/importexport/commands/impexp_common.h"
#include "exchange/importexport/commands/impexp_hooks.h"

#include "app/core/item_kind.h"
#include "app/core/language.h"
#include "app/start/environment.h"
#include "app/start/settings.h"
#include "app/widgets/base_forms.h"
#include "db/database.h"
#include "exchange/merge/merge_driver.h"
#include "exchange/merge/merge_file_exchange.h"
#include "items/core/categories.h"
#include "items/modules/contacts.h"
#include "items/modules/pass_entries.h"
#include "items/modules/pass_groups.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"
#include "items/views/contact_views.h"
#include "items/views/todo_view.h"
#include "items/views/tree_views.h"

#include <QFileInfo>
#include <QMenu>
#include <QPointer>

using namespace impexp;

namespace {

// Moves items between the open database and another database file through the merge engine. An
// import passes a mask of item types to importItemFile, which merges the whole choice of types and
// refreshes the active form. An export first passes startExport, then builds a view that lets the
// user choose, turns the chosen items into comma-separated id lists and hands these to
// exportItems, which opens the target and merges. RegisterItemFileCommands attaches the commands
// to rows the menu code left pending, so it has to run after the menus were built.
const QString ItemFileFilter = QStringLiteral("*.qrvl (*.qrvl)");
const QString ItemFileSuffix = QStringLiteral(".qrvl");

// Import and export both start in the export folder and remember the chosen file's folder there.
QString askItemFile(QWidget *Owner, bool NewFile)
{
    QString file;
    if (NewFile) {
        file = ImpExpDialogs().SaveFile(Owner, Settings::Files.LastExportDir, QString(), ItemFileFilter,
                                        ItemFileSuffix);
        // A name typed without a suffix gets one: "items" becomes "items.qrvl", while "items.old"
        // stays as typed.
        if (!file.isEmpty() && QFileInfo(file).suffix().isEmpty())
            file += ItemFileSuffix;
    } else {
        const QStringList files =
            ImpExpDialogs().OpenFiles(Owner, Settings::Files.LastExportDir, ItemFileFilter, ItemFileSuffix, false);
        if (!files.isEmpty())
            file = files.first();
    }
    // A cancelled question leaves the remembered folder alone; a chosen file updates it even when
    // the run fails later.
    if (!file.isEmpty()) {
        QString folder = QFileInfo(file).absolutePath();
        // A root folder already ends with a slash, so it must not get a second one.
        if (!folder.endsWith(u'/'))
            folder += u'/';
        Settings::Files.LastExportDir = folder;
    }
    return file;
}

void importItemFile(QWidget *Owner, int ItemTypes)
{
    TDB *db = OpenDatabase();
    if (!db)
        return;
    const QString file = askItemFile(Owner, false);
    if (file.isEmpty())
        return;
    // The merge works on the database, so edits still held in the active module have to be stored
    // first.
    SaveActive();
    if (!ImportFromDatabaseFile(*db, file, ItemTypes))
        return;
    // The merge wrote to the database behind the form's back; without this the form would keep
    // showing the old items. The shown module is not switched, as the file may have brought
    // several kinds.
    if (TSyncForm *form = ActiveForm())
        form->UpdateData();
    ImpExpDialogs().Inform(Owner, DatabaseImportSummary(ItemTypes), LangText(83));
}

// The export's second half: the target file, the merge of Filter, the summary of item type Kind.
void exportItems(QWidget *Owner, bool NewFile, int ItemTypes, int Kind, const QString &Filter,
                 const QString &CategoryFilter, int Container)
{
    // Not tested for null here: the callers have passed startExport, which requires an open
    // database.
    TDB *db = OpenDatabase();
    const QString file = askItemFile(Owner, NewFile);
    if (file.isEmpty())
        return;
    QString error;
    // The fourth argument is true when password entries are the one type exported; a mask with
    // further bits would give false.
    std::unique_ptr<TDatabase> target =
        OpenExportTarget(*db, file, NewFile, ItemTypes == MergePassEntriesBit, &error);
    if (!target) {
        // No target and no error text ends the export quietly.
        if (!error.isEmpty())
            ImpExpDialogs().Inform(Owner, error, LangText(80));
        return;
    }
    // Container: 0 none, 1 the to-do list, 2 the note tree of a new file.
    const qint64 placeholder = NewFile && Container ? PrepareExportContainer(*target, Container == 2) : 0;
    ExportToDatabaseFile(*db, *target, ItemTypes, Filter, CategoryFilter);
    if (placeholder)
        DropExportContainer(*target, Container == 2, placeholder);
    // Releases the target database before the message box, so it is not held while the user reads.
    target.reset();
    ImpExpDialogs().Inform(Owner, DatabaseExportSummary(Kind), LangText(83));
}

// The module password is asked before the edits are saved and before a view is built, so a refused
// question ends the export with nothing done.
bool startExport(int ViewMode)
{
    if (!OpenDatabase() || !UnlockModule(ViewMode))
        return false;
    SaveActive();
    return true;
}

// False while another module is shown or the hook is unset; the hook is then not called.
bool collectedAddresses()
{
    return ActiveViewMode() == 4 && ImpExpHost().ShowsCollectedAddresses &&
           ImpExpHost().ShowsCollectedAddresses(ActiveForm());
}

// Avoids a stray comma in the id filter: "4,7" and "9" give "4,7,9", while "4,7" and an empty list
// give "4,7".
QString joinLists(const QString &First, const QString &Second)
{
    if (First.isEmpty() || Second.isEmpty())
        return First + Second;
    return First + u',' + Second;
}

} // namespace

void FileImpQRVLMIClick(QWidget *Owner)
{
    int types = 0;
    // Bit n stands for item type n, so type 3 is the value 8. The result holds the importable
    // types that are enabled; when none is, the command ends without asking for a file.
    for (int n = 0; n < 18; ++n)
        if ((ImportAllItemTypes & (1 << n)) && IsItemTypeEnabled(TItemType(n)))
            types |= 1 << n;
    if (types)
        importItemFile(Owner, types);
}

// These pass the bit of a single kind and do not test whether it is enabled; the popup hides the
// submenus of disabled modules.
void FileImpTasksQRVLMIClick(QWidget *Owner) { importItemFile(Owner, MergeEventsBit); }
void FileImpToDosQRVLMIClick(QWidget *Owner) { importItemFile(Owner, MergeToDosBit); }
void FileImpNotesQRVLMIClick(QWidget *Owner) { importItemFile(Owner, MergeNotesBit); }
void FileImpContQRVLMIClick(QWidget *Owner) { importItemFile(Owner, MergeContactsBit); }
void FileImpPassQRVLMIClick(QWidget *Owner) { importItemFile(Owner, MergePassEntriesBit); }

void FileExpToDosQRVLMIClick(QWidget *Owner, bool NewFile)
{
    if (!startExport(2))
        return;
    QString filter, categories;
    {
        TToDoView view(OpenDatabase(), 3);
        if (!PrepareToDoExport(Owner, view, LangText(1758), false) || !UnlockPrivate(itToDo, view.ToDos()))
            return;
        TToDoList &todos = view.ToDos();
        // The filter starts with the to-do ids and then takes in the ids of their assignees, so
        // one list names both. AppendUniqueIds keeps a person assigned to several to-dos from
        // being listed twice.
        filter = todos.GetID();
        for (int i = 0; i < todos.Count(); ++i) {
            TToDo *todo = todos.Get(i);
            AppendUniqueIds(filter, todo->Assignees().join(u','));
            // Category id 0 means no category and is left out. Categories travel in a list of
            // their own, apart from the item ids.
            if (const qint32 category = todo->Category().idCategory())
                AppendUniqueIds(categories, QString::number(category));
        }
    }
    exportItems(Owner, NewFile, MergeToDosBit, itToDo, filter, categories, 1);
}

void FileExpNotesQRVLMIClick(QWidget *Owner, bool NewFile)
{
    if (!startExport(3))
        return;
    QString filter;
    {
        TNoteView view(OpenDatabase(), false);
        // The shared note question needs these as outputs, but they concern text formats and the
        // item file ignores them.
        bool headers = false, asOne = false, splitPages = false;
        int naming = 0;
        if (!PrepareNoteExport(view, headers, asOne, splitPages, naming, true) ||
            !UnlockPrivate(itNote, view.DataList()))
            return;
        filter = view.DataList().GetID();
    }
    exportItems(Owner, NewFile, MergeNotesBit, itNote, filter, QString(), 2);
}

void FileExpContQRVLMIClick(QWidget *Owner, bool NewFile)
{
    if (!startExport(4))
        return;
    QString filter;
    {
        TContactView contacts(OpenDatabase(), collectedAddresses(), false);
        TGroupView groups(OpenDatabase());
        // The privacy question needs filled lists, so it follows the selection. A refusal for the
        // contacts ends the export before the groups are asked about.
        if (!PrepareContactExport(contacts, groups, false, true) ||
            !UnlockPrivate(itContact, contacts.Contacts()) || !UnlockPrivate(itContGroup, groups.Groups()))
            return;
        filter = joinLists(contacts.Contacts().GetID(), groups.Groups().GetID());
    }
    exportItems(Owner, NewFile, MergeContactsBit, itContact, filter, QString(), 0);
}

void FileExpPassQRVLMIClick(QWidget *Owner, bool NewFile)
{
    if (!startExport(6))
        return;
    QString filter;
    {
        TPassEntryView view(OpenDatabase());
        TPassGroupView groups(OpenDatabase());
        if (!PreparePassEntryExport(Owner, view, &groups, true) ||
            !UnlockPrivate(itPassEntry, view.PassEntries()))
            return;
        // Entries and their groups go into one filter, like contacts and contact groups above.
        filter = joinLists(view.PassEntries().GetID(), groups.Groups().GetID());
    }
    exportItems(Owner, NewFile, MergePassEntriesBit, itPassEntry, filter, QString(), 0);
}

void RegisterItemFileCommands(QMenu *FileMenu, QWidget *Owner)
{
    QMenu *Import = FileMenu->findChild<QMenu *>(QStringLiteral("FileImpMI"));
    QMenu *Export = FileMenu->findChild<QMenu *>(QStringLiteral("FileExpMI"));
    // Without both menus nothing is registered and the pending rows stay hidden.
    if (!Import || !Export)
        return;
    QPointer<QWidget> owner(Owner);
    // The returned lambda keeps its own copy of the weak pointer, so it stays valid after this
    // function has returned.
    const auto bind = [&owner](void (*Command)(QWidget *)) { return [owner, Command] { Command(owner.data()); }; };
    RegisterImpExpCommand(Import, QStringLiteral("FileImpQRVLMI"), bind(FileImpQRVLMIClick));
    RegisterImpExpCommand(Import, QStringLiteral("FileImpTasksQRVLMI"), bind(FileImpTasksQRVLMIClick));
    RegisterImpExpCommand(Import, QStringLiteral("FileImpToDosQRVLMI"), bind(FileImpToDosQRVLMIClick));
    RegisterImpExpCommand(Import, QStringLiteral("FileImpNotesQRVLMI"), bind(FileImpNotesQRVLMIClick));
    RegisterImpExpCommand(Import, QStringLiteral("FileImpContQRVLMI"), bind(FileImpContQRVLMIClick));
    RegisterImpExpCommand(Import, QStringLiteral("FileImpPassQRVLMI"), bind(FileImpPassQRVLMIClick));
    const struct
    {
        const char *Name;
        void (*Command)(QWidget *, bool);
    } exports[] = {{"FileExpToDosQRVL", FileExpToDosQRVLMIClick},
                   {"FileExpNotesQRVL", FileExpNotesQRVLMIClick},
                   {"FileExpContQRVL", FileExpContQRVLMIClick},
                   {"FileExpPassQRVL", FileExpPassQRVLMIClick}};
    // Makes two registrations per entry: "FileExpNotesQRVL" gives the rows "FileExpNotesQRVLNewMI"
    // and "FileExpNotesQRVLExistMI", which differ in the newFile flag. The names must match those
    // in the menu tables, since a failed lookup is not reported here.
    for (const auto &row : exports)
        for (const bool newFile : {true, false})
            RegisterImpExpCommand(Export,
                                  QLatin1String(row.Name) + (newFile ? QStringLiteral("NewMI") : QStringLiteral("ExistMI")),
                                  [owner, command = row.Command, newFile] { command(owner.data(), newFile); });
}
