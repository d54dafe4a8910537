#pragma once

// The free and used space of a cloud account, read from the quota properties of its WebDAV
// folder. Blocking; any thread. Nothing is raised: a failure leaves the quota unknown.

#include "app/utils/internet_http.h"

#include <QString>
#include <QtGlobal>

struct TCloudQuota
{
    // The service answered with a quota. A root that names neither property has none to tell:
    // counting that as 0 bytes free would warn before every backup.
    bool Known = false;
    qint64 Free = 0;
    qint64 Total = 0;
};

TCloudQuota ReadCloudQuota(const QString &url, const QString &userName, const QString &password,
                           const TProxySettings &proxy);
