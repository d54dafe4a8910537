#pragma once

// Where the maker's cloud service lives: its WebDAV root is the setting Sync.CloudURL; its
// calendars and address books lie beside it on the same scheme and host.

#include <QString>

// The WebDAV root of the cloud service (setting Sync.CloudURL), always with a trailing "/".
QString CloudServiceURL();
// The service's scheme, host and port, without a trailing "/".
QString CloudServiceServer();
// The service's host name, which the DAV clients send Basic credentials to at once.
QString CloudServiceHost();

// A PEM file of the CAs trusted for the cloud servers in place of the system's; empty: the
// system's. Set before a run starts.
extern QString CloudSyncCAFile;
