#include "options/dialog/options_cloud_quota.h"

#include "sync/dav/webdav/webdav.h"

namespace {

// The user waits for the answer with the dialog on hold: a service that hangs must not hold it
// long.
constexpr int cqConnectMs = 10000, cqReadMs = 30000;

} // namespace

TCloudQuota ReadCloudQuota(const QString &url, const QString &userName, const QString &password,
                           const TProxySettings &proxy)
{
    TCloudQuota quota;
    try {
        TWebDAV dav;
        dav.SetURL(url);
        dav.SetUserName(userName);
        dav.SetPassword(password);
        dav.SetProxy(proxy);
        dav.SetTimeouts(cqConnectMs, cqReadMs);
        const TWDObject *root = dav.GetRoot();
        if (!root || (root->QuotaAvailable <= 0 && root->QuotaUsed <= 0))
            return quota;
        quota.Known = true;
        quota.Free = std::max<qint64>(root->QuotaAvailable, 0);
        quota.Total = quota.Free + std::max<qint64>(root->QuotaUsed, 0);
    } catch (...) {
        // Any failure to reach the service leaves the space unknown: no warning, OK goes on.
        quota = {};
    }
    return quota;
}
