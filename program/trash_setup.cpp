/*
 * Registers the trash window's factory and lets that window notify the main window, which is
 * looked up at each call so that a missing one is simply skipped.
 */
#include "program/trash_setup.h"

#include "db/database.h"
#include "modules/crossviews/trash_form.h"
#include "ui/main/main_form.h"
#include "ui/main/main_form_hooks.h"

namespace {

constexpr int trashModule = 7;

// Without a main window the form is still created, but with a null database.
std::unique_ptr<TSyncForm> createTrashForm(QWidget *Parent)
{
    TMainForm *main = MainForm();
    return std::make_unique<TTrashForm>(main ? &main->Database() : nullptr, Parent);
}

} // namespace

void InstallTrashModuleServices()
{
    RegisterModuleForm(trashModule, createTrashForm);
    // The next idle pass re-reads whether the trash still holds anything (its navigation icon).
    TrashServices().ItemsChanged = [] {
        if (TMainForm *main = MainForm())
            main->setItemsChanged(true);
    };
    TrashServices().ToolbarChanged = [] {
        if (TMainForm *main = MainForm())
            main->TBXToolbar2Resize();
    };
}
