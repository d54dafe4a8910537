#pragma once

// The mail-exchanger step of the discovery: who hosts an address, from the MX records of its
// domain. The servers are asked one after another; the system's own resolvers come first, so a
// domain that exists only inside the user's network is not called non-existent by a public
// resolver.
//
// Threading: blocking calls for a worker thread; each call has its own resolver channel.

#include "mail/discovery/mail_discovery.h"

#include <QStringList>

struct TDNSOptions
{
    // "address", "address:port" or "[IPv6 address]:port", asked in this order.
    QStringList Servers;
    int TimeoutMs = 2500;
};

// The system's resolvers (resolv.conf order), then the public resolvers not already among them.
QStringList DNSServerOrder(const QStringList &System, const QStringList &Public);
// The resolvers asked by default: the system's, then the two public ones.
TDNSOptions DefaultDNSOptions();

enum class TMXAnswer { Records, NoRecords, NameError, Failed };
// Asks one server for the MX records of Domain.
TMXAnswer QueryMXRecords(const QString &Server, const QString &Domain, int TimeoutMs, QList<TMXRecord> &Records);

// The provider kind behind the address and the chosen mail exchanger (lower-cased). A server
// without records or without an answer hands over to the next; a name error gives mpkNoDomain.
// Throws std::runtime_error (empty message) when no server gave an answer.
TMailProviderKind DetectMailProvider(const QString &Address, QString &MXHost, const TDNSOptions &Options);
TMailProviderKind DetectMailProvider(const QString &Address, QString &MXHost);
// DetectMailProvider with every failure as mpkUnknown.
TMailProviderKind MailProviderOf(const QString &Address);
