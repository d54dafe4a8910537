#include "program/notes_setup.h"

#include "program/notes_status_setup.h"

#include "db/database.h"
#include "exchange/importexport/notes_html/note_export.h"
#include "exchange/importexport/notes_html/note_import.h"
#include "modules/notes/notes_form.h"
#include "modules/notes/notes_services.h"
#include "ui/main/main_form.h"
#include "ui/main/main_form_hooks.h"

#include <QStringList>

namespace {

constexpr int NotesModule = 3;

std::unique_ptr<TSyncForm> createNotesForm(QWidget *Parent)
{
    TMainForm *main = MainForm();
    return std::make_unique<TNotesForm>(main ? &main->Database() : nullptr, Parent);
}

} // namespace

void InstallNotesModuleServices()
{
    RegisterModuleForm(NotesModule, createNotesForm);
    InstallNotesStatusServices();
    TNotesServices &services = NotesServices();
    services.SetStatusPanelText = [](int Panel, const QString &Text) {
        if (TMainForm *main = MainForm())
            main->SetStatusPanelText(Panel, Text);
    };
    services.ImportNoteTextFiles = [](TDB *DB, QStringList &Files, qint32 idTree) {
        return ImportNoteTextFiles(DB, Files, 0, 0, idTree);
    };
    services.ExportNotesToFile = [](TNoteList &Notes, const QString &FileName) {
        return ExportNotesToFile(Notes, FileName, false);
    };
}
