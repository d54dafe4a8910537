// Real listings of a WebDAV server (samples/README.md) read into the tree.

#include "sync/dav/webdav/wd_object.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>

#include <vector>

namespace {

// Feeds saved server answers from disk through the listing parser and compares the nodes that come
// out with values written in tables. One test builds a root object, the other fills a folder's
// children and checks them by index, so the order of the listing counts too. Both hand the parser
// the same base address, from which the nodes' absolute addresses are expected.
const QString wstBase = QStringLiteral("http://127.0.0.1:18155/cloud/");

QByteArray wstSample(const char *name)
{
    // The macro has to expand to a string literal, as it is joined to the path at compile time. A
    // file that can't be opened fails the test but still yields an empty array.
    QFile file(QStringLiteral(QRVL_SOURCE_DIR "/tests/sync/dav/webdav/samples/") + QString::fromLatin1(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

QDateTime wstUTC(TDateTime value)
{
    return qrvl::DateTimeToQDateTime(value, Qt::UTC);
}

TEST(WDSamplesTest, RootOfTheServer)
{
    const std::unique_ptr<TWDObject> root = ReadWebDAVRoot(wstSample("apache_root_depth0.xml"), wstBase);
    ASSERT_NE(root, nullptr);
    // The base ends in a slash, the expected address does not.
    EXPECT_EQ(root->Href, QStringLiteral("http://127.0.0.1:18155/cloud"));
    EXPECT_TRUE(root->IsCollection);
    EXPECT_FALSE(root->ETag.isEmpty());
}

TEST(WDSamplesTest, FoldersOfTheServer)
{
    struct Child
    {
        const char *href;
        const char *name;
        bool collection;
        qint64 length;
    };
    struct Case
    {
        const char *sample;
        const char *folder;
        std::vector<Child> children;
    };
    const Case cases[] = {
        {"apache_folder_depth1.xml",
         "http://127.0.0.1:18155/cloud/data",
         {{"http://127.0.0.1:18155/cloud/data/Notes.db", "Notes.db", false, 5},
          {"http://127.0.0.1:18155/cloud/data/Sub%20Folder", "Sub Folder", true, 0}}},
        // Listed by the client as it encodes the folder, listed back by the server in lower case.
        {"apache_utf8_names_depth1.xml",
         "http://127.0.0.1:18155/cloud/data/Sub%20Folder",
         {{"http://127.0.0.1:18155/cloud/data/Sub%20Folder/M%c3%bcller.txt", "M\xc3\xbcller.txt", false,
           20}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sample);
        TWDObject folder(QString::fromLatin1(c.folder));
        folder.IsCollection = true;
        folder.SetChildrenFromListing(wstSample(c.sample), wstBase);
        // Fatal on a mismatch, because the loop below indexes the children by the table's size.
        ASSERT_EQ(folder.GetChildCount(), int(c.children.size()));
        for (size_t i = 0; i < c.children.size(); ++i) {
            const TWDObject &child = *folder.GetChild(int(i));
            const Child &want = c.children[i];
            EXPECT_EQ(child.Href, QString::fromLatin1(want.href));
            // Addresses are percent-encoded ASCII, but names are decoded text and need UTF-8.
            EXPECT_EQ(child.GetName(), QString::fromUtf8(want.name));
            EXPECT_EQ(child.IsCollection, want.collection);
            EXPECT_EQ(child.ContentLength, want.length);
            EXPECT_TRUE(child.ETag.startsWith(u'"'));
            EXPECT_EQ(wstUTC(child.LastModified), QDateTime(QDate(2026, 12, 30), QTime(11, 33, 14), Qt::UTC));
            EXPECT_EQ(wstUTC(child.CreationDate), QDateTime(QDate(2026, 12, 30), QTime(11, 33, 24), Qt::UTC));
        }
    }
}

} // namespace
