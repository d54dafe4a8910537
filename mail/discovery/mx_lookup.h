#pragma once

// The mail-exchanger step of the discovery: who hosts an address, from the MX records of its
// domain. The servers are asked one after another; the system's own resolvers come first, so a
// domain that exists only inside the user's network is not called non-existent by a public
// resolver. When no server answers directly and the program goes out through a SOCKS proxy, the
// same servers are asked once more over TCP through the proxy.
//
// Threading: blocking calls for a worker thread; each call has its own resolver channel or
// connection.

#include "mail/discovery/mail_discovery.h"

#include <QStringList>

#include <memory>

struct TSocksProxy;

struct TDNSOptions
{
    // "address", "address:port" or "[IPv6 address]:port", asked in this order.
    QStringList Servers;
    int TimeoutMs = 2500;
    // Null: no second pass through a proxy.
    std::shared_ptr<const TSocksProxy> Proxy;
};

// The system's resolvers (resolv.conf order), then the public resolvers not already among them.
QStringList DNSServerOrder(const QStringList &System, const QStringList &Public);
// The resolvers asked by default: the system's, then the public ones of the discovery settings,
// with the settings' time-out and the SOCKS proxy of the program's proxy settings, if any.
TDNSOptions DefaultDNSOptions();

enum class TMXAnswer { Records, NoRecords, NameError, Failed };
// Asks one server for the MX records of Domain (UDP, with a fall-back to TCP for a long answer).
TMXAnswer QueryMXRecords(const QString &Server, const QString &Domain, int TimeoutMs, QList<TMXRecord> &Records);
// The same question over one TCP connection through Proxy (port 53 when the server text has
// none); every network failure, a wrong answer id or a broken answer is Failed.
TMXAnswer QueryMXRecordsThroughProxy(const QString &Server, const QString &Domain, int TimeoutMs,
                                     const TSocksProxy &Proxy, QList<TMXRecord> &Records);

// The provider kind behind the address and the chosen mail exchanger (lower-cased). A server
// without records or without an answer hands over to the next; a name error gives mpkNoDomain.
// With a proxy in Options, a first pass without any answer is followed by one pass through it.
// Throws std::runtime_error (empty message) when no server gave an answer.
TMailProviderKind DetectMailProvider(const QString &Address, QString &MXHost, const TDNSOptions &Options);
TMailProviderKind DetectMailProvider(const QString &Address, QString &MXHost);
// DetectMailProvider with every failure as mpkUnknown.
TMailProviderKind MailProviderOf(const QString &Address);
