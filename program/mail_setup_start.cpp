/*
 * Fills the mail set-up and OpenPGP hook tables with functions that ask for the main window at the
 * moment they are called. Installing them therefore needs no window, and the hooks that use one do
 * nothing while it is missing.
 */
#include "program/mail_setup_start.h"
#include "program/mail_icons_setup.h"

#include "app/start/settings.h"
#include "app/utils/web_download.h"
#include "db/database.h"
#include "mail/discovery/mx_lookup.h"
#include "modules/mailsetup/account_wizard.h"
#include "modules/mailsetup/mail_setup_hooks.h"
#include "modules/pgp/pgp_services.h"
#include "modules/pgp/pgp_wizard.h"
#include "ui/main/main_form.h"

#include <QApplication>
#include <QBuffer>

void InstallMailSetupServices()
{
    PGPWindowServices().RunNewAccountWizard = [] {
        if (TMainForm *form = MainForm())
            RunNewAccountWizard(&form->Database(), QApplication::activeWindow());
    };
    MailSetupHooks().ShowPGPWizard = [](TDB *Database, QWidget *Parent) { ShowPGPWizard(Database, Parent); };
    MailSetupHooks().DetectProvider = [](const QString &Address, QString &MXHost) {
        return DetectMailProvider(Address, MXHost);
    };
    MailSetupHooks().MakeDiscovery = [] {
        // Read anew for each discovery and captured by value, because Download runs after this
        // function has returned.
        const TWebAccess access = MainWindowWebAccess();
        TDiscoveryHooks hooks;
        // Autoconfiguration documents are small; a larger answer is no such document.
        hooks.Download = [access](const QString &URL) {
            QBuffer buffer;
            buffer.open(QIODevice::WriteOnly);
            // A failed download gives an empty array, even if part of the answer had already
            // reached the buffer. The limit is 256 * 1024 = 262144 bytes.
            return DownloadToStream(URL, buffer, access, 256 * 1024) ? buffer.data() : QByteArray();
        };
        return hooks;
    };
    MailSetupHooks().UpdateJumpList = [] {
        if (TMainForm *form = MainForm())
            form->UpdateJumpList(false);
    };
    MailSetupHooks().ShowOptions = [](QWidget *) {
        if (TMainForm *form = MainForm())
            form->ToolsOptionsMIClick();
    };
}
