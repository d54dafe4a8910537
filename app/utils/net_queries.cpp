/*
 * Helpers for DNS servers, host lookup, console programs and the per-user handler of a URL scheme.
 * They share no state, but registering and unregistering must derive the same desktop file name
 * and MIME key, which both take from the same functions. Registration writes the desktop entry
 * first and then names it as the default; removal deletes the entry and clears the default if it
 * still points there.
 */
#include "app/utils/net_queries.h"

#include "app/core/ini_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace {

const QString DefaultAppsSection = QStringLiteral("Default Applications");

// The scheme becomes part of a file name and of a key, so an empty one, a leading digit or a slash
// is refused.
bool validScheme(const QString &scheme)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*$"));
    return pattern.match(scheme).hasMatch();
}

QString mimeAppsList()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/mimeapps.list");
}

// Lower case makes "MyApp" and "myapp" one key, as URL schemes ignore case.
QString schemeMimeType(const QString &scheme)
{
    return QStringLiteral("x-scheme-handler/") + scheme.toLower();
}

// A desktop entry's Exec argument: quoted, with the characters the quoting reserves escaped, and
// every backslash doubled once more for the key file itself.
QString execArgument(const QString &path)
{
    QString escaped;
    for (QChar c : path) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            escaped += u'\\';
        escaped += c;
    }
    // Must follow the loop, since it also doubles the backslashes added there: a$b becomes a\$b
    // and then a\\$b, and a single backslash in the path ends up as four.
    escaped.replace(QStringLiteral("\\"), QStringLiteral("\\\\"));
    return u'"' + escaped + u'"';
}

} // namespace

// An unreadable file leaves the list empty. Servers keep the order of the file, and a repeated one
// is listed once.
void ListDNSServers(QStringList &list, const QString &resolverConfig)
{
    list.clear();
    QFile file(resolverConfig);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    while (!file.atEnd()) {
        // Tabs and runs of blanks become single spaces, so the split yields clean words.
        const QString line = QString::fromUtf8(file.readLine()).simplified();
        const QStringList words = line.split(u' ', Qt::SkipEmptyParts);
        if (words.size() >= 2 && words.at(0) == u"nameserver" && !list.contains(words.at(1)))
            list.append(words.at(1));
    }
}

// Returns the first IPv4 address as text, or an empty string when the lookup fails. Asking for
// AF_INET alone is what makes the cast to sockaddr_in below valid.
QString SystemHostResolver(const QString &host)
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    if (getaddrinfo(host.toUtf8().constData(), nullptr, &hints, &found) != 0 || !found)
        return QString();
    char text[INET_ADDRSTRLEN] = {};
    const auto *address = reinterpret_cast<const sockaddr_in *>(found->ai_addr);
    const bool ok = inet_ntop(AF_INET, &address->sin_addr, text, sizeof text) != nullptr;
    freeaddrinfo(found);
    return ok ? QString::fromLatin1(text) : QString();
}

// Returns an empty string both on a time-out and when the resolver finds nothing. After a time-out
// the resolver keeps running, so whatever it captures must outlive this call. It must not throw,
// as an exception leaving the thread ends the program.
QString ResolveHostAddress(const QString &host, int timeoutMs, const THostResolver &resolver)
{
    // Shared with the lookup thread, which may outlive this call when the lookup overruns.
    struct Lookup
    {
        std::mutex mutex;
        std::condition_variable done;
        bool finished = false;
        QString result;
    };
    auto lookup = std::make_shared<Lookup>();
    std::thread([lookup, host, resolver] {
        // Runs before the lock is taken; held during the lookup, the mutex would keep the waiting
        // caller from returning on time.
        QString result = resolver(host);
        std::lock_guard lock(lookup->mutex);
        lookup->result = result;
        lookup->finished = true;
        lookup->done.notify_all();
    }).detach();
    std::unique_lock lock(lookup->mutex);
    // The predicate covers a lookup that finished before the wait began, as well as spurious
    // wake-ups.
    if (!lookup->done.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return lookup->finished; }))
        return QString();
    return lookup->result;
}

// Blocks without a time limit until the program ends. Standard output and error come back as one
// stream; the exit code is not reported, and a failed start looks like a program that printed
// nothing.
QByteArray RunConsoleCapture(const QString &program, const QStringList &arguments,
                             const QString &workingFolder)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setWorkingDirectory(workingFolder);
    process.start(program, arguments);
    if (!process.waitForStarted(-1))
        return QByteArray();
    // A program that reads its input now meets the end of it instead of waiting forever.
    process.closeWriteChannel();
    QByteArray output;
    while (process.waitForReadyRead(-1))
        output += process.readAll();
    process.waitForFinished(-1);
    output += process.readAll();
    return output;
}

QString AuthURLProtocolDesktopFile(const QString &scheme)
{
    return QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation) +
           QStringLiteral("/qrvl-auth-") + scheme.toLower() + QStringLiteral(".desktop");
}

bool RegisterAuthURLProtocol(const QString &scheme, const QString &programPath, bool packagedInstall)
{
    if (packagedInstall)
        return true;
    if (!validScheme(scheme))
        return false;
    const QString desktopFile = AuthURLProtocolDesktopFile(scheme);
    QDir().mkpath(QFileInfo(desktopFile).absolutePath());
    QSaveFile entry(desktopFile);
    if (!entry.open(QIODevice::WriteOnly))
        return false;
    // Both values go in with one arg call, so a "%2" inside the path is not replaced. "%u" is no
    // numbered marker and stays, for the desktop to fill with the opened URL.
    const QString text = QStringLiteral("[Desktop Entry]\n"
                                        "Type=Application\n"
                                        "Name=URL:QRVL Authorizing protocol\n"
                                        "NoDisplay=true\n"
                                        "Exec=%1 %u\n"
                                        "MimeType=%2;\n")
                             .arg(execArgument(programPath), schemeMimeType(scheme));
    entry.write(text.toUtf8());
    // The entry appears under its name only on commit. Stopping here on failure keeps the defaults
    // from naming an entry that was not written.
    if (!entry.commit())
        return false;

    IniFile defaults;
    defaults.load(mimeAppsList());
    // The list refers to a desktop entry by file name, without its folder.
    defaults.setValue(DefaultAppsSection, schemeMimeType(scheme), QFileInfo(desktopFile).fileName());
    QDir().mkpath(QFileInfo(mimeAppsList()).absolutePath());
    return defaults.save(mimeAppsList());
}

bool UnregisterAuthURLProtocol(const QString &scheme, bool packagedInstall)
{
    if (packagedInstall)
        return true;
    if (!validScheme(scheme))
        return false;
    const QString desktopFile = AuthURLProtocolDesktopFile(scheme);
    // The result is ignored, so an entry that is already gone does not stop the removal of the
    // default.
    QFile::remove(desktopFile);
    IniFile defaults;
    if (!defaults.load(mimeAppsList()))
        return true;
    if (defaults.value(DefaultAppsSection, schemeMimeType(scheme)) != QFileInfo(desktopFile).fileName())
        return true; // another program handles the scheme now
    defaults.removeKey(DefaultAppsSection, schemeMimeType(scheme));
    return defaults.save(mimeAppsList());
}
