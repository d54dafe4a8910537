#include "program/global_search_setup.h"

#include "modules/crossviews/global_search_form.h"
#include "modules/mail/mail_module_hooks.h"
#include "ui/common/main_window_services.h"
#include "ui/common/search_edit.h"
#include "ui/main/main_command_hooks.h"

namespace {

// Items of a module waiting for the database password, or private items hidden somewhere, could
// be found, so a window not yet open asks the password first.
void gssOpen()
{
    const TMainWindowServices &services = MainWindowServices();
    TDB *db = services.Database ? services.Database() : nullptr;
    if (!db)
        return;
    if (!GlobalSearchWindow() && !PasswordAllowsEveryModule())
        return;
    OpenGlobalSearch(*db);
}

} // namespace

void InstallGlobalSearchServices()
{
    MainCommandHooks().OpenGlobalSearch = gssOpen;
    MailModuleHooks().AdvancedSearch = gssOpen;
    // The find menus of the module windows and the trash.
    SearchEditServices().AdvancedSearch = gssOpen;
}
