#pragma once

// The computer's own addresses, as a phone on the local network would reach it.

#include <QStringList>

// Each IPv4 address of the computer's interfaces in dotted form, loopback left out (a look-up
// of the host's own name gives 127.0.1.1 on Debian, which no phone can reach).
QStringList LocalIPv4Addresses();
