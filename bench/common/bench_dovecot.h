#pragma once

// The private dovecot of tests/servers for the mail benchmarks (needs root): certificates written
// into a folder under Folder, the server started on 127.0.0.1. Raises Exception when it does not
// start.

#include "tests/common/peer_process.h"

#include <QString>
#include <QStringList>

#include <memory>

class TTestCertificates;

std::unique_ptr<TPeerProcess> StartBenchDovecot(const QString &Folder);
// The private dovecot of tests/servers/dovecot_imap_peer.py (IMAP with STARTTLS) with the localhost
// certificate of Certificates.
std::unique_ptr<TPeerProcess> StartBenchIMAPDovecot(const TTestCertificates &Certificates);
// Puts message files straight into the INBOX of a started private dovecot (delivering thousands
// one by one would take longer than a measurement), with the maildir flag letters Flags ("S":
// read). Raises Exception when a file cannot be placed.
void FillBenchInbox(TPeerProcess &Dovecot, const QStringList &Files, const QString &Flags);
