// Plays a running instance or a later start of the program for the tests that need two real
// processes. Modes:
//   serve              listens for hand-overs until SIGTERM and appends each record to the file
//                      $QRVL_PEER_LOG ("command <text>", "auth <text>", "activate"). Command
//                      lines and redirects are taken when $QRVL_PEER_ACCEPT is "1"; "hang" blocks
//                      the event loop for 30 seconds on each record instead.
//   forward KIND TEXT  hands TEXT over (KIND command, auth or activate); exit 0 when taken.
//   lock               takes the single-instance lock, prints "locked" or "busy", holds it.
//   start ARGS...      the program's start-up with ARGS as its command line; prints how it ended
//                      ("running", "handed-over", "second-instance", ...). When running it serves
//                      as above until SIGTERM and then shuts down, writing the settings. A file
//                      named by $QRVL_PEER_DELETE_ON_EXIT is put on the list of files to delete at
//                      the end, as the editors do with their temporary copies.
// Prints "ready" once it listens or holds the lock.

#include "app/start/handover.h"
#include "app/start/instance.h"
#include "app/start/startup.h"
#include "app/core/program_folders.h"
#include "app/start/startup_signals.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>

#include <cstdio>

namespace {

void logLine(const QString &line)
{
    QFile log(qEnvironmentVariable("QRVL_PEER_LOG"));
    if (log.open(QIODevice::Append))
        log.write(line.toUtf8() + '\n');
}

bool takeText(const char *what, const QString &text)
{
    logLine(QLatin1String(what) + u' ' + text);
    const QString accept = qEnvironmentVariable("QRVL_PEER_ACCEPT");
    if (accept == QLatin1String("hang"))
        QThread::sleep(30);
    return accept == QLatin1String("1");
}

void say(const char *text)
{
    std::printf("%s\n", text);
    std::fflush(stdout);
}

int serve(QCoreApplication &app)
{
    THandOverServer server;
    server.OnCommandLine = [](const QString &text) { return takeText("command", text); };
    server.OnAuthRedirect = [](const QString &text) { return takeText("auth", text); };
    server.OnActivate = [] { logLine(QStringLiteral("activate")); };
    if (!server.Listen())
        return 2;
    say("ready");
    return app.exec();
}

int forward(const QString &kind, const QString &text)
{
    if (kind == QLatin1String("activate")) {
        ActivateRunningInstance();
        return 0;
    }
    const bool taken = kind == QLatin1String("auth") ? ForwardAuthRedirect(text) : ForwardCommandLine(text);
    return taken ? 0 : 1;
}

int lock(QCoreApplication &app)
{
    if (!AcquireSingleInstanceLock()) {
        say("busy");
        return 1;
    }
    say("locked");
    say("ready");
    return app.exec();
}

const char *resultName(TStartupResult result)
{
    switch (result) {
    case TStartupResult::Running:
        return "running";
    case TStartupResult::HandedOver:
        return "handed-over";
    case TStartupResult::InstallerStarted:
        return "installer-started";
    case TStartupResult::SecondInstance:
        return "second-instance";
    case TStartupResult::NoLanguageFile:
        return "no-language-file";
    }
    return "?";
}

int start(QCoreApplication &app, const QStringList &arguments)
{
    say(resultName(ParamsStartup(arguments)));
    if (qEnvironmentVariableIsSet("QRVL_PEER_DELETE_ON_EXIT"))
        DeleteOnExitList << qEnvironmentVariable("QRVL_PEER_DELETE_ON_EXIT");
    const int code = SettingsLoaded ? serve(app) : 0;
    ParamsShutdown();
    return code;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QuitOnTerminationSignals();
    const QStringList args = app.arguments().mid(1);
    const QString mode = args.value(0);
    if (mode == QLatin1String("serve"))
        return serve(app);
    if (mode == QLatin1String("forward"))
        return forward(args.value(1), args.value(2));
    if (mode == QLatin1String("lock"))
        return lock(app);
    if (mode == QLatin1String("start"))
        return start(app, args.mid(1));
    return 64;
}
