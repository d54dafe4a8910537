#pragma once

// Where the discovery asks and how it reads the answers: the public resolvers, the host-name
// parts of the large providers' mail exchangers, Zoho's own mail domains and the two web
// services. Built-in values, replaced key by key from "Mail/discovery.ini" beside the program.
//
// Threading: DiscoverySettings loads the file once (guarded) and may be called from any thread.

#include <QList>
#include <QString>
#include <QStringList>

struct TMXClass
{
    QString Part;  // found anywhere in the exchanger's lower-cased host name
    quint8 Kind;   // a TMailProviderKind
    bool operator==(const TMXClass &) const = default;
};

struct TDiscoverySettings
{
    TDiscoverySettings();

    // Asked after the system's resolvers.
    QStringList PublicResolvers;
    int DNSTimeoutMs = 2500;
    // First match wins.
    QList<TMXClass> MXClasses;
    QStringList ZohoMailDomains;
    QString Office365Host;
    // Empty: the public database is not asked.
    QString ISPDBBase;
};

// Replaces the values the file names; a missing file changes nothing and gives false. A
// [MailExchangers] section replaces the whole list (its order is the order of the tests); an
// entry whose kind is not a provider kind is left out. A time-out that is not a positive number
// keeps the old one.
bool LoadDiscoverySettings(TDiscoverySettings &Settings, const QString &FileName);
// The built-in values with the shipped file applied.
const TDiscoverySettings &DiscoverySettings();
