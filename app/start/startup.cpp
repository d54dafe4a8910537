#include "app/start/startup.h"

#include "app/core/language.h"
#include "app/core/program_folders.h"
#include "app/start/auth_redirect_scheme.h"
#include "app/start/environment.h"
#include "app/start/handover.h"
#include "app/start/instance.h"
#include "app/start/settings.h"
#include "app/start/startup_hooks.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <optional>

QStringList DeleteOnExitList;

std::function<bool(const QString &text)> ItemURLTest = [](const QString &text) {
    return text.toLower().startsWith(QLatin1String("qrvl://"));
};

namespace {

// The redirect scheme of the program's own OAuth client (Google's follows its registration file).
const QLatin1String OwnRedirectScheme("qrvl-auth:/auth");

// Files a running instance opens or imports: mail, calendar and contact files.
const char *const HandedOverExtensions[] = {"eml", "ics", "ical", "ifb", "icalendar", "vcs", "vcf", "vcard"};

bool hasHandedOverExtension(const QString &argument)
{
    // Only the last path element carries an extension ("a.b/c" has none).
    const QString name = argument.mid(argument.lastIndexOf(u'/') + 1);
    const int dot = name.lastIndexOf(u'.');
    if (dot < 0)
        return false;
    const QString extension = name.mid(dot + 1).toLower();
    for (const char *known : HandedOverExtensions)
        if (extension == QLatin1String(known))
            return true;
    return false;
}

QString dequoted(const QString &text)
{
    if (!text.startsWith(u'"'))
        return text;
    QString result;
    for (qsizetype i = 1; i < text.size(); ++i) {
        if (text[i] == u'"') {
            if (i + 1 < text.size() && text[i + 1] == u'"') {
                result += u'"';
                ++i;
                continue;
            }
            break; // the closing quote ends the text
        }
        result += text[i];
    }
    return result;
}

TStartupResult runStartup(const QStringList &givenArguments)
{
    const QStringList arguments = MailtoAsSwitch(givenArguments);
    InitProgramIdentity();
    InitDataFolders();

    if (!arguments.isEmpty()) {
        const QString tail = CommandLineTail(arguments);
        switch (ClassifyFirstArgument(arguments.first())) {
        case TFirstArgument::AuthRedirect:
            ForwardAuthRedirect(tail);
            return TStartupResult::HandedOver;
        case TFirstArgument::JumpList:
            ForwardCommandLine(tail);
            return TStartupResult::HandedOver;
        case TFirstArgument::Document:
            if (ForwardCommandLine(tail))
                return TStartupResult::HandedOver;
            break; // this process opens it itself
        case TFirstArgument::Normal:
            break;
        }
    }

    switch (ReadSettings()) {
    case TSettingsReadResult::InstallerStarted:
        return TStartupResult::InstallerStarted;
    case TSettingsReadResult::NoLanguageFile:
        return TStartupResult::NoLanguageFile;
    case TSettingsReadResult::Loaded:
        break;
    }

    BuildDateTimeFormats();
    while (!DeleteOnStartupList.isEmpty())
        QFile::remove(DeleteOnStartupList.takeFirst());

    if (Settings::Options.SingleCopy && !AcquireSingleInstanceLock()) {
        ActivateRunningInstance();
        SettingsLoaded = false;
        return TStartupResult::SecondInstance;
    }
    return TStartupResult::Running;
}

} // namespace

TFirstArgument ClassifyFirstArgument(const QString &argument)
{
    const QString lower = argument.toLower();
    const QString &google = GoogleRedirectScheme();
    if ((!google.isEmpty() && lower.startsWith(google + u':')) || lower.startsWith(OwnRedirectScheme))
        return TFirstArgument::AuthRedirect;
    if (lower.contains(QLatin1String("/jumplist")))
        return TFirstArgument::JumpList;
    if (hasHandedOverExtension(argument) || lower.startsWith(QLatin1String("/mailto:")) ||
        (ItemURLTest && ItemURLTest(argument)))
        return TFirstArgument::Document;
    return TFirstArgument::Normal;
}

QStringList MailtoAsSwitch(const QStringList &arguments)
{
    QStringList out = arguments;
    if (!out.isEmpty() && out.first().startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive))
        out.first().prepend(u'/');
    return out;
}

QString CommandLineTail(const QStringList &arguments)
{
    return dequoted(arguments.join(u' ').trimmed());
}

TStartupResult ParamsStartup(const QStringList &arguments)
{
    static std::optional<TStartupResult> result;
    if (!result)
        result = runStartup(arguments);
    return *result;
}

void ParamsShutdown()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    try {
        WriteSettings();
    } catch (const ESettingsWriteError &e) {
        qWarning("%s", e.what());
    }
    for (const QString &file : std::as_const(DeleteOnExitList))
        QFile::remove(file);
    DeleteOnExitList.clear();
    ResetSettings();
    ResetLanguages();
    ReleaseSingleInstanceLock();
}

TStartupMessage NoLanguageFileMessage()
{
    return {QStringLiteral("Language file not found or corrupted"), QStringLiteral("Error")};
}
