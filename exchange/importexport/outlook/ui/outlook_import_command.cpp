/*
 * Carries the Outlook import command from the click to the final message. FileImpOutlMIClick needs
 * an open database, then one file, then the options, and returns silently if one of them is not
 * given. Only then does it start the run, whose exception, success or plain failure each leads to
 * its own message.
 */
#include "exchange/importexport/outlook/ui/outlook_import_command.h"

#include "exchange/importexport/commands/impexp_commands.h"
#include "exchange/importexport/commands/impexp_common.h"
#include "exchange/importexport/commands/impexp_hooks.h"
#include "exchange/importexport/outlook/outlook_import_run.h"
#include "exchange/importexport/outlook/ui/outlook_options_dialog.h"

#include "app/core/exception.h"
#include "app/core/language.h"

#include <QMenu>
#include <QPointer>

using namespace impexp;

void FileImpOutlMIClick(QWidget *Owner)
{
    TDB *DB = OpenDatabase();
    if (!DB)
        return;
    const QStringList Files =
        AskImportFiles(Owner, QStringLiteral("*.pst;*.ost (*.pst *.ost)"), QStringLiteral(".pst"), false);
    if (Files.isEmpty())
        return;
    // The dialog sets the dates only when events are chosen and the account only when mail is.
    // Otherwise the run receives these zeros, with the end date passed as 1.
    int Flags = 0;
    TDateTime FromDate = 0, ToDate = 0;
    qint32 idAccount = 0;
    if (!RunOutlookOptionsDialog(Owner, Flags, FromDate, ToDate, idAccount, DB))
        return;
    // Placed after both dialogs, so cancelling either one never gets here.
    SaveActive();
    bool Done = false;
    try {
        // The range includes the whole last day.
        Done = RunOutlookImport(Files.first(), *DB, Flags, FromDate, ToDate + 1, idAccount);
    } catch (const Exception &E) {
        // The run has rolled back; what went wrong is the file's, and the user should read it.
        ImpExpDialogs().Inform(Owner, E.message() + QStringLiteral("\r\n\r\n") + LangText(1738),
                               LangText(83));
        return;
    }
    if (Done)
        ImpExpDialogs().Inform(Owner, LangText(1704), LangText(83));
    else
        ImportFailed(Owner);
}

bool RegisterOutlookImportCommand(QMenu *FileMenu, QWidget *Owner)
{
    // The menu action may outlive Owner; the guarded pointer then reads as null and the command
    // does nothing.
    QPointer<QWidget> Guard(Owner);
    return RegisterImpExpCommand(FileMenu, QStringLiteral("FileImpOutlMI"), [Guard] {
        if (Guard)
            FileImpOutlMIClick(Guard);
    });
}
