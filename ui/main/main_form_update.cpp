// The update check of the main window: quiet once a day after the first open, loud from the Help
// menu. It checks and shows only: there is no installer for this platform to fetch or run.

#include "ui/main/main_form.h"

#include "app/core/datetime.h"
#include "app/core/exception.h"
#include "app/core/language.h"
#include "app/core/program_folders.h"
#include "app/start/settings.h"
#include "app/utils/internet_http.h"
#include "app/utils/text_utils.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/link_opening.h"
#include "ui/main/auto_update_form.h"
#include "ui/main/update_check.h"

#include <QDate>

namespace {

enum : int {
    txtErrorCaption = 80,
    txtInformationCaption = 83,
    txtLatestVersion = 2614,
    txtCheckFailing = 2619
};

// Silent checks that may fail in a row before the user is told.
constexpr int SilentFailuresShown = 3;

} // namespace

QString UpdateCAFile;

bool TMainForm::CheckNewVersion(bool ShowError)
{
    TUpdateCheck check;
    check.Beta = Settings::Update.Channel;
    check.Portable = PortableMode;
    check.TimeoutMs = ShowError ? 4000 : 1000;
    check.SiteLanguageCode = SiteLanguageCode();
    check.UserAgent = QStringLiteral("Quorvantelix Mail ") + ProgramVersionText;
    check.CAFile = UpdateCAFile;
    const TProxySettings proxy{Settings::Proxy.Type, Settings::Proxy.Host, Settings::Proxy.Port,
                               Settings::Proxy.Username, Settings::Proxy.Password};
    try {
        const TUpdateOffer offer = FetchUpdateOffer(check, proxy, RunningProgramVersion());
        if (offer.Offered)
            ShowUpdateWindow(offer.History);
        Settings::Update.LastCheck = qrvl::DateToDateTime(QDate::currentDate());
        Settings::Update.CheckError = 0;
        return offer.Offered;
    } catch (const Exception &e) {
        if (ShowError) {
            question(e.message(), txtErrorCaption, MB_OK | MB_ICONERROR);
        } else if (++Settings::Update.CheckError >= SilentFailuresShown) {
            question(LangText(txtCheckFailing), txtErrorCaption, MB_OK | MB_ICONERROR);
            OpenLinkTarget(QLatin1String(DownloadPage));
            Settings::Update.CheckError = 0;
        }
        return true;
    }
}

void TMainForm::DailyUpdateCheck()
{
    if (Offline() || !Settings::Options.AutoCheckUpdates)
        return;
    if (qrvl::DateToDateTime(QDate::currentDate()) > Settings::Update.LastCheck + 1)
        CheckNewVersion(false);
}
