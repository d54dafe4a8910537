// Where a cloud run keeps its files: the server folder of a self-hosted server's profile URL, and
// the cloud service's addresses from the setting.

#include "sync/cloud/cloud_service.h"
#include "sync/cloud/cloud_sync_thread.h"

#include "app/start/settings.h"

#include <gtest/gtest.h>

namespace {

TEST(OwnCloudRoot, FollowsTheProfileURL)
{
    const struct
    {
        const char *url;
        const char *root;
    } cases[] = {
        {"https://cloud.example/remote.php/webdav/", "https://cloud.example/remote.php/webdav/Quorvantelix/"},
        // "remote.php" in any case, whatever follows it: the rest of the path goes.
        {"https://cloud.example/owncloud/REMOTE.PHP/dav/files/bert/",
         "https://cloud.example/owncloud/REMOTE.PHP/webdav/Quorvantelix/"},
        {"http://127.0.0.1:8080/remote.php", "http://127.0.0.1:8080/remote.php/webdav/Quorvantelix/"},
        // Scheme and host alone, with or without the closing slash.
        {"https://cloud.example", "https://cloud.example/remote.php/webdav/Quorvantelix/"},
        {"https://cloud.example/", "https://cloud.example/remote.php/webdav/Quorvantelix/"},
        {"http://127.0.0.1:8080/", "http://127.0.0.1:8080/remote.php/webdav/Quorvantelix/"},
        // Another path: the folder goes below it.
        {"https://cloud.example/dav", "https://cloud.example/dav/Quorvantelix/"},
        {"https://cloud.example/dav/files/", "https://cloud.example/dav/files/Quorvantelix/"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(OwnCloudRootOfURL(QString::fromLatin1(c.url)).toStdString(), c.root) << c.url;
}

TEST(CloudService, AddressesComeFromTheSetting)
{
    const QString saved = Settings::Sync.CloudURL;
    Settings::Sync.CloudURL = QStringLiteral(" https://sync.cloud.example:8443/qrvl/remote.php/webdav ");
    EXPECT_EQ(CloudServiceURL(), QStringLiteral("https://sync.cloud.example:8443/qrvl/remote.php/webdav/"));
    EXPECT_EQ(CloudServiceServer(), QStringLiteral("https://sync.cloud.example:8443"));
    EXPECT_EQ(CloudServiceHost(), QStringLiteral("sync.cloud.example"));
    Settings::Sync.CloudURL = saved;
}

} // namespace
