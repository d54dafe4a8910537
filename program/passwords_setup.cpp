#include "program/passwords_setup.h"

#include "db/database.h"
#include "modules/passwords/password_generator_dialog.h"
#include "modules/passwords/passwords_form.h"
#include "modules/passwords/passwords_services.h"
#include "ui/main/main_command_hooks.h"
#include "ui/main/main_form.h"
#include "ui/main/main_form_hooks.h"

namespace {

std::unique_ptr<TSyncForm> createPasswordsForm(QWidget *Parent)
{
    TMainForm *main = MainForm();
    return std::make_unique<TPasswordsForm>(main ? &main->Database() : nullptr, Parent);
}

} // namespace

void InstallPasswordsModuleServices()
{
    RegisterModuleForm(PasswordsModule, createPasswordsForm);
    TPasswordsServices &services = PasswordsServices();
    services.ModuleToolbarChanged = [] {
        if (TMainForm *main = MainForm())
            main->TBXToolbar2Resize();
    };
    // The entry editor opens once the program has one; until then the window edits in place.
    services.EditEntry = [](qint64 ID) {
        TMainForm *main = MainForm();
        if (!main || !ItemEditorHooks().ShowPassEntryEditor)
            return false;
        main->EditItem(ID, itPassEntry, false, QString(), PasswordsUndoStack);
        return true;
    };
    services.AddEntry = [] {
        TMainForm *main = MainForm();
        if (!main || !ItemEditorHooks().ShowPassEntryEditor)
            return false;
        main->EditItem(0, itPassEntry, false, QString(), PasswordsUndoStack);
        return true;
    };
    // The Tools menu's generator is a window of its own beside the main window.
    MainCommandHooks().ShowPasswordGenerator = [] { ShowPasswordGenerator(MainForm(), true); };
}
