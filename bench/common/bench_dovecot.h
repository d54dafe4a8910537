#pragma once

// The private dovecot of tests/servers for the mail benchmarks (needs root): certificates written
// into a folder under Folder, the server started on 127.0.0.1. Raises Exception when it does not
// start.

#include "tests/common/peer_process.h"

#include <QString>

#include <memory>

std::unique_ptr<TPeerProcess> StartBenchDovecot(const QString &Folder);
