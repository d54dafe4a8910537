#include "ui/common/main_window_services.h"

#include "app/start/environment.h"

bool PasswordAllowsEveryModule()
{
    const TMainWindowServices &main = MainWindowServices();
    if (!(main.HasHiddenModule && main.HasHiddenModule()) && PrivateShownEverywhere())
        return true;
    // Without a main window to ask, nothing hidden is shown.
    return main.CheckPassword && main.CheckPassword(false);
}
