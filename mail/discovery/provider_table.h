#pragma once

// The provider table: the known settings of mail domains and of the hosted providers, an INI text
// shipped beside the program as "Mail/providers.ini". Section names are matched without regard to
// case; a section without keys is still a known domain.
//
// Threading: ProviderTableSection loads the shipped file once (guarded) and may be called from any
// thread.

#include <QByteArray>
#include <QHash>
#include <QString>

using TProviderKeys = QHash<QString, QString>;
using TProviderTable = QHash<QString, TProviderKeys>; // lower-cased section name → its keys

// Reads INI text (CR LF or LF line ends, ";" and "#" comments, keys before any section ignored).
// A later section of the same name adds to the earlier one; a later key replaces an earlier one.
TProviderTable ParseProviderTable(const QByteArray &Text);
// The table of the shipped file; empty when the file is missing.
const TProviderTable &ProviderTable();
// True when the table has the section; Keys gets its keys.
bool ProviderTableSection(const QString &Name, TProviderKeys &Keys);
