// The program's entry: the start-up (which may hand the command line to a running instance and
// end), the main block with its windows and message loop, and the shut-down that writes the
// settings back.

#include "app/core/program_folders.h"
#include "app/start/environment.h"
#include "app/start/handover.h"
#include "app/start/settings.h"
#include "app/start/startup.h"
#include "app/start/startup_signals.h"
#include "app/tagtext/url_scan.h"
#include "app/utils/html_text.h"
#include "app/widgets/clipboard.h"
#include "app/widgets/colors.h"
#include "app/widgets/cursors.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/exception_report.h"
#include "app/widgets/startup_window.h"
#include "app/widgets/status_form.h"
#include "app/widgets/window_look.h"
#include "db/database.h"
#include "db/engine/gds_library.h"
#include "mail/widgets/web_view_form.h"
#include "program/app_dialogs_start.h"
#include "program/main_window_start.h"
#include "program/program_services.h"
#include "program/item_model_services.h"
#include "program/spelling_setup.h"

#include "ui/richtext/html/web_browser.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QWidget>
#include <QScreen>

namespace {

TScreenMetrics currentScreenMetrics()
{
    TScreenMetrics metrics;
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        metrics.desktop = screen->virtualSize();
        metrics.primary = screen->size();
        metrics.pixelsPerInch = qRound(screen->logicalDotsPerInch());
    }
    return metrics;
}

int runMainBlock(QApplication &app)
{
    RegisterClipboardFormats();
    RegisterCursors();
    QApplication::setFont(StartupFont(QApplication::font(), Settings::Options.OldFont));
    ApplyProgramLook(UseDarkTheme());
    InstallPaletteSystemColors();
    InstallStatusWindow();
    // The log writers and the error report write there; users look for it when asked for a log.
    QDir().mkpath(LogsFolder);

    PrepareDatabaseEngine();
    InstallProgramServices();
    CopySettingsToItemModel();
    TMainObjects objects = CreateMainObjects();
    InstallMainWindowServices(objects.mainForm.get());
    OpenDatabaseAtFirstIdle(objects.mainForm.get(), MailtoAsSwitch(app.arguments().mid(1)));
    RunApplicationDialogsAtStart(objects.mainForm.get());
    THandOverServer handOver;
    handOver.OnCommandLine = [](const QString &tail) {
        return MainFormCommandLine && MainFormCommandLine(tail);
    };
    handOver.OnAuthRedirect = [](const QString &url) {
        return SignInWindowRedirect && SignInWindowRedirect(url);
    };
    handOver.OnActivate = ActivateProgramWindows;
    handOver.Listen();
    if (objects.mainForm)
        objects.mainForm->show();
    const int code = TerminationRequested() ? 0 : app.exec();
    // The engine detaches every connection itself before the database objects close: a plain
    // detach at this point can hang in the engine's monitoring clean-up.
    ShutdownEmbeddedEngine();
    return code;
}

} // namespace

int main(int argc, char **argv)
{
    // The HTML engine wants its URL schemes and shared GL contexts before the application exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    PrepareHtmlEngine();
    TQRVLApplication app(argc, argv);
    QApplication::setApplicationName(ProgramTitle);
    // From here on an exception that reaches the event loop is reported, not a crash.
    InstallExceptionHandlers();
    QuitOnTerminationSignals();
    KeepTerminationSignalsFromEngine();
    ScreenMetricsProvider = currentScreenMetrics;
    DesktopDarkModeQuery = DesktopPrefersDark;
    SetURLLinkWrapper(WrapURLsInLinks);

    if (ParamsStartup(app.arguments().mid(1)) == TStartupResult::NoLanguageFile)
        ShowAppMessageBox(NoLanguageFileMessage().Text, NoLanguageFileMessage().Caption, MB_ICONERROR);
    const int code = SettingsLoaded ? runMainBlock(app) : 0;
    EndSpelling();
    ParamsShutdown();
    RemoveExceptionHandlers();
    return code;
}
