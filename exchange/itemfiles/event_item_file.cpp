/*
 * Exports calendar events to a .qrvl database file, either a new one or one that exists.
 * FileExpTasksQRVLMIClick loads the events through a temporary view, reduces them to
 * comma-separated ids, asks for the target file and passes the ids to ExportToDatabaseFile. A
 * cancelled file dialog returns before the target is opened. Both menu commands share this handler
 * and differ only in the NewFile flag.
 */
#include "exchange/itemfiles/event_item_file.h"

#include "exchange/importexport/commands/impexp_commands.h"
#include "exchange/importexport/commands/impexp_common.h"
#include "exchange/importexport/commands/impexp_hooks.h"

#include "app/core/item_kind.h"
#include "app/core/language.h"
#include "app/start/settings.h"
#include "db/database.h"
#include "exchange/merge/merge_driver.h"
#include "exchange/merge/merge_file_exchange.h"
#include "items/core/categories.h"
#include "items/modules/event.h"
#include "items/modules/event_list.h"
#include "items/views/task_view.h"

#include <QFileInfo>
#include <QMenu>
#include <QPointer>

using namespace impexp;

namespace {

constexpr int CalendarViewMode = 1;

// The target file: the save dialog for a new file, the open dialog for an existing one, both in
// the export folder, which then remembers the chosen file's folder.
QString askItemFile(QWidget *Owner, bool NewFile)
{
    const QString filter = QStringLiteral("*.qrvl (*.qrvl)");
    const QString suffix = QStringLiteral(".qrvl");
    if (NewFile)
        return AskExportFile(Owner, QString(), filter, suffix);
    const QStringList files =
        ImpExpDialogs().OpenFiles(Owner, Settings::Files.LastExportDir, filter, suffix, false);
    if (files.isEmpty())
        return QString();
    QString folder = QFileInfo(files.first()).absolutePath();
    // absolutePath ends without a slash except for a root folder, so "C:/x/a.qrvl" is remembered
    // as "C:/x/" and "/a.qrvl" as "/", without doubling the slash.
    if (!folder.endsWith(u'/'))
        folder += u'/';
    Settings::Files.LastExportDir = folder;
    return files.first();
}

} // namespace

void FileExpTasksQRVLMIClick(QWidget *Owner, bool NewFile)
{
    TDB *db = OpenDatabase();
    if (!db || !UnlockModule(CalendarViewMode))
        return;
    SaveActive();
    // Declared outside the block because they are all that survives of the view, which is
    // destroyed before the file dialog and the export.
    QString filter, categories;
    {
        TTaskView view(db);
        TDateTime from = 0, to = 0;
        // The date range, calendar and categories of the other event exports, without a layout.
        if (!PrepareEventExport(Owner, view, from, to, nullptr) || !UnlockPrivate(itTask, view.Tasks()))
            return;
        // The step loads the to-dos the schedule shows too; only the events go into this file.
        const TQRVLItemList &events = view.Tasks();
        QStringList ids;
        for (int i = 0; i < events.Count(); ++i) {
            // Entries that are not TTask objects are skipped, so they add neither an id nor a
            // category.
            auto *event = dynamic_cast<TTask *>(events.Get(i));
            if (!event)
                continue;
            ids << QString::number(event->idItem());
            // A category id of 0 adds nothing to the list. Events 5 and 9, of which only 9 has
            // category 3, give the filter "5,9" and the categories "3".
            if (const qint32 category = event->Category().idCategory())
                AppendUniqueIds(categories, QString::number(category));
        }
        filter = ids.join(u',');
    }
    const QString file = askItemFile(Owner, NewFile);
    if (file.isEmpty())
        return;
    QString error;
    std::unique_ptr<TDatabase> target = OpenExportTarget(*db, file, NewFile, false, &error);
    if (!target) {
        // An empty error text means there is nothing to tell the user, so the command ends without
        // a message.
        if (!error.isEmpty())
            ImpExpDialogs().Inform(Owner, error, LangText(80));
        return;
    }
    ExportToDatabaseFile(*db, *target, MergeEventsBit, filter, categories);
    // Destroys the target database object before the message appears, so it is not held while the
    // user reads the summary.
    target.reset();
    ImpExpDialogs().Inform(Owner, DatabaseExportSummary(itTask), LangText(83));
}

void RegisterEventItemFileCommands(QMenu *FileMenu, QWidget *Owner)
{
    // findChild also searches nested menus. Without the export submenu no command is registered,
    // and the caller is not told.
    QMenu *exportMenu = FileMenu->findChild<QMenu *>(QStringLiteral("FileExpMI"));
    if (!exportMenu)
        return;
    QPointer<QWidget> owner(Owner);
    // Each command captures its own copy of newFile. The guarded pointer passes null for an Owner
    // that has been destroyed, never a dangling address.
    for (const bool newFile : {true, false})
        RegisterImpExpCommand(exportMenu,
                              newFile ? QStringLiteral("FileExpTasksQRVLNewMI")
                                      : QStringLiteral("FileExpTasksQRVLExistMI"),
                              [owner, newFile] { FileExpTasksQRVLMIClick(owner.data(), newFile); });
}
