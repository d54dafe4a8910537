/*
 * Registers the import command on the main window's "FileMI" menu; another widget or a missing
 * menu changes nothing.
 */
#include "program/outlook_import_setup.h"

#include "exchange/importexport/outlook/ui/outlook_import_command.h"
#include "ui/main/main_form.h"

void InstallOutlookImportCommand(QWidget *mainForm)
{
    auto *form = qobject_cast<TMainForm *>(mainForm);
    if (!form)
        return;
    if (QMenu *file = form->TopMenu(QStringLiteral("FileMI")))
        RegisterOutlookImportCommand(file, form);
}
