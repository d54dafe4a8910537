/*
 * Derives the service's root, server and host from one setting, read at each call; an empty
 * setting gives just "/" as root and an empty host.
 */
#include "sync/cloud/cloud_service.h"

#include "app/start/settings.h"

#include <QUrl>

QString CloudSyncCAFile;

QString CloudServiceURL()
{
    QString url = Settings::Sync.CloudURL.trimmed();
    if (!url.endsWith(u'/'))
        url += u'/';
    return url;
}

QString CloudServiceServer()
{
    const QUrl root(CloudServiceURL());
    return root.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo)
        .toString();
}

QString CloudServiceHost()
{
    return QUrl(CloudServiceURL()).host();
}
