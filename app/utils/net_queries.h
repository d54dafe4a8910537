#pragma once

// Operating-system queries: the DNS servers, a host lookup with a time limit, running a console
// program and capturing its output, and the per-user registration of the sign-in redirect URL
// scheme with the desktop.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

// Fills the list (cleared first) with the distinct "nameserver" addresses of the resolver
// configuration, in file order; empty when it cannot be read.
void ListDNSServers(QStringList &list, const QString &resolverConfig = QStringLiteral("/etc/resolv.conf"));

// Resolves a name (or reads a literal address) to a dotted IPv4 address; empty when it cannot
// be resolved within the time limit. A lookup that overruns goes on in the background and its
// result is dropped. Any thread may call it.
using THostResolver = std::function<QString(const QString &host)>;
QString SystemHostResolver(const QString &host);
QString ResolveHostAddress(const QString &host, int timeoutMs = 5000,
                           const THostResolver &resolver = SystemHostResolver);

// Runs a program with its arguments (no shell: nothing in them is interpreted) in a working
// folder and returns what it wrote to standard output and standard error, as raw bytes. Blocks
// until the program ends; empty when it could not start. The program gets no standard input.
QByteArray RunConsoleCapture(const QString &program, const QStringList &arguments,
                             const QString &workingFolder);

// Registers, for the current user, this program as the handler of a URL scheme (the redirect
// of a sign-in), through a desktop entry and the user's default-applications list. Nothing
// happens in a packaged install, whose package declares its handlers. Returns false for a
// scheme that is not a valid URL scheme or when the files could not be written.
bool RegisterAuthURLProtocol(const QString &scheme, const QString &programPath, bool packagedInstall = false);
bool UnregisterAuthURLProtocol(const QString &scheme, bool packagedInstall = false);
// The desktop entry file of a scheme's registration.
QString AuthURLProtocolDesktopFile(const QString &scheme);
