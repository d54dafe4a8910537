#include "program/mail_icons_setup.h"

#include "mail/model/mail_icons.h"
#include "mail/widgets/mail_icon_draw.h"
#include "ui/main/main_form.h"

#include "app/start/settings.h"

void InstallMailIconServices()
{
    RegisterMailIconDecoder();
    MailIconSettings().WebAccess = MainWindowWebAccess;
}

TWebAccess MainWindowWebAccess()
{
    TWebAccess access;
    const TMainForm *form = MainForm();
    // Without the main window nobody can say the program is online.
    access.Offline = !form || form->Offline();
    access.Proxy = TProxySettings{Settings::Proxy.Type, Settings::Proxy.Host, Settings::Proxy.Port,
                                  Settings::Proxy.Username, Settings::Proxy.Password};
    return access;
}
