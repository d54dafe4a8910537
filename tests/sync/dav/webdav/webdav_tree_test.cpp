// The WebDAV client's own requests (the base folder, its login, the tree's loads, MKCOL and the
// immediate delete) against a private Apache over http and https, and the scripted origin for the
// quota and a foreign href (tests/servers/dav_peers.py).

#include "sync/dav/webdav/webdav.h"

#include "sync/dav/webdav/wd_object.h"

#include "tests/common/peer_process.h"
#include "tests/common/test_certificates.h"
#include "tests/ui/common/tagedit/qstring_print.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>
#include <mutex>

namespace {

const char *const wttUser = "tree-user";
const char *const wttPassword = "Tr33:pa55-7c1e";
const int wttDeadlineMs = 120000;

// The message of whatever a call raises (a refusal of the client or an answer of the server);
// empty when it raises none.
QString wttRaised(const std::function<void()> &call)
{
    try {
        call();
    } catch (const Exception &e) {
        return e.message().isEmpty() ? QStringLiteral("(empty message)") : e.message();
    }
    return QString();
}

// Every block of traffic a client and its workers logged, from whichever thread sent it.
struct WttLog
{
    std::mutex lock;
    QStringList blocks;
    QString all()
    {
        std::lock_guard guard(lock);
        return blocks.join(u'\n');
    }
};

// The peers of the whole suite: Apache over http and https (a certificate of the test CA) and the
// scripted origin, in a folder Apache's user (www-data) may pass through, so not a private one.
struct WttPeers
{
    QTemporaryDir folder{QStringLiteral("/tmp/qrvl-davt-XXXXXX")};
    std::unique_ptr<TTestCertificates> certificates;
    std::unique_ptr<TPeerProcess> process;

    WttPeers()
    {
        QFile::setPermissions(folder.path(), QFile::permissions(folder.path()) | QFileDevice::ExeOther);
        QDir(folder.path()).mkpath(QStringLiteral("certs"));
        certificates = std::make_unique<TTestCertificates>(folder.filePath(QStringLiteral("certs")));
        const TTestCertificate tls = certificates->Localhost();
        const QStringList arguments = {QStringLiteral(QRVL_SOURCE_DIR "/tests/servers/dav_peers.py"),
                                       folder.filePath(QStringLiteral("dav")),
                                       QString::fromLatin1(wttUser),
                                       QString::fromLatin1(wttPassword),
                                       tls.Certificate,
                                       tls.Key};
        process = std::make_unique<TPeerProcess>(SystemPython(), arguments);
    }
    QString at(const char *scheme, const char *peer, const QString &path) const
    {
        return QStringLiteral("%1://127.0.0.1:%2%3")
            .arg(QLatin1StringView(scheme))
            .arg(process->Port(QLatin1StringView(peer)))
            .arg(path);
    }
};

class DavTree : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { peers = new WttPeers; }
    static void TearDownTestSuite()
    {
        delete peers;
        peers = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(peers->certificates->Ok());
        ASSERT_TRUE(peers->process->Started()) << peers->process->Errors().toStdString();
    }

    static QString apache(const QString &path) { return peers->at("http", "apache", path); }
    static QString script(const QString &path) { return peers->at("http", "script", path); }
    static QJsonArray seen(const QString &prefix)
    {
        THTTPClient reader;
        const QString query = QString::fromLatin1(QUrl::toPercentEncoding(prefix));
        return QJsonDocument::fromJson(reader.GetText(script("/__log?prefix=" + query)).toUtf8()).array();
    }

    // A client of url with the test's login (Digest by challenge below /digest), a minute for a
    // hung request, and its traffic in log when one is given.
    static std::unique_ptr<TWebDAV> client(const QString &url, const QString &password = wttPassword,
                                           WttLog *log = nullptr)
    {
        auto dav = std::make_unique<TWebDAV>();
        const bool digest = url.contains(QStringLiteral("/digest"));
        dav->SetAuthentication(digest, !digest);
        dav->SetUserName(wttUser);
        dav->SetPassword(password);
        dav->SetTimeouts(0, 60000);
        if (log)
            dav->SetOnLog([log](const QString &text) {
                std::lock_guard guard(log->lock);
                log->blocks << text;
            });
        dav->SetURL(url);
        return dav;
    }

    // A new file below folder, sent by a worker; the test waits for it without a fixed sleep.
    static void upload(TWebDAV &dav, TWDObject &folder, const QString &name, const QByteArray &bytes)
    {
        QBuffer source;
        source.setData(bytes);
        source.open(QIODevice::ReadOnly);
        dav.UploadNew(folder, name, &source, QVariant(), false);
        ASSERT_TRUE(dav.WaitForIdle(wttDeadlineMs));
        // A failed upload of a new file takes its node out of the tree (and frees it).
        const TWDObject *file = folder.FindChild(name);
        ASSERT_NE(file, nullptr) << "the upload of " << name.toStdString() << " failed";
        EXPECT_FALSE(file->ETag.isEmpty()) << name.toStdString();
    }
    static QByteArray download(TWebDAV &dav, TWDObject &file)
    {
        QBuffer into;
        into.open(QIODevice::ReadWrite);
        dav.Download(file, &into, QVariant(), false);
        EXPECT_TRUE(dav.WaitForIdle(wttDeadlineMs));
        EXPECT_EQ(file.ErrorText, QString()) << file.Href.toStdString();
        return into.data();
    }
    static QStringList names(const TWDObject &folder)
    {
        QStringList found;
        for (int i = 0; i < folder.GetChildCount(); ++i)
            found << folder.GetChild(i)->GetName();
        found.sort();
        return found;
    }

    static inline WttPeers *peers = nullptr;
};

// One client makes folders and files; a second one, new, reads the tree: the root on the first
// call, each folder's children only when first asked for.
TEST_F(DavTree, FoldersAreMadeAndATreeLoadsChildrenOnFirstUseOnBothLogins)
{
    for (const char *area : {"/basic", "/digest"}) {
        std::unique_ptr<TWebDAV> writer = client(apache(QString::fromLatin1(area)));
        TWDObject *top = writer->GetRoot();
        ASSERT_NE(top, nullptr) << area;
        EXPECT_TRUE(top->IsCollection) << area;
        EXPECT_EQ(top->Href, apache(QString::fromLatin1(area)));
        // A name that must be encoded once, not twice, and not read as a fragment.
        const QString baseName = QStringLiteral("Tree \u00e9t\u00e9 #1");
        TWDObject &base = writer->CreateFolder(*top, baseName);
        EXPECT_TRUE(base.IsCollection) << area;
        EXPECT_EQ(base.GetChildCount(), 0) << area << ": a folder just made has no children to load";
        TWDObject &sub = writer->CreateFolder(base, QStringLiteral("sub"));
        upload(*writer, base, QStringLiteral("a.txt"), "alpha");
        upload(*writer, sub, QStringLiteral("b 100%.txt"), "beta");
        EXPECT_EQ(writer->CreateFolder(base, QStringLiteral("empty")).GetChildCount(), 0) << area;

        std::unique_ptr<TWebDAV> reader = client(base.Href);
        TWDObject *root = reader->GetRoot();
        ASSERT_NE(root, nullptr) << area;
        // The server writes its escapes in lower case, the client in upper case: the same address.
        EXPECT_EQ(QUrl::fromPercentEncoding(root->Href.toUtf8()),
                  QUrl::fromPercentEncoding(base.Href.toUtf8()))
            << area;
        EXPECT_EQ(root->GetName(), baseName) << area;
        EXPECT_EQ(reader->GetRoot(), root) << area << ": the root is read once";
        EXPECT_FALSE(root->ChildrenLoaded()) << area;
        EXPECT_EQ(names(*root), QStringList({"a.txt", "empty", "sub"})) << area;
        TWDObject *readSub = root->FindChild(QStringLiteral("SUB"));
        ASSERT_NE(readSub, nullptr) << area;
        EXPECT_TRUE(readSub->IsCollection) << area;
        EXPECT_FALSE(readSub->ChildrenLoaded()) << area;
        EXPECT_EQ(root->GetFileCount(true), 2) << area;
        EXPECT_TRUE(readSub->ChildrenLoaded()) << area;
        TWDObject *b = readSub->FindChild(QStringLiteral("b 100%.txt"));
        ASSERT_NE(b, nullptr) << area;
        EXPECT_EQ(b->ContentLength, 4) << area;
        EXPECT_GT(b->LastModified, 0) << area;
        EXPECT_EQ(download(*reader, *b), QByteArray("beta")) << area;

        // A folder made where the children were never asked for: they are read first, not hidden.
        std::unique_ptr<TWebDAV> late = client(base.Href);
        TWDObject &made = late->CreateFolder(*late->GetRoot(), QStringLiteral("late"));
        EXPECT_EQ(names(*late->GetRoot()), QStringList({"a.txt", "empty", "late", "sub"})) << area;
        EXPECT_EQ(made.Parent(), late->GetRoot()) << area;
        std::unique_ptr<TWebDAV> lateFile = client(sub.Href);
        upload(*lateFile, *lateFile->GetRoot(), QStringLiteral("c.txt"), "gamma");
        EXPECT_EQ(names(*lateFile->GetRoot()), QStringList({"b 100%.txt", "c.txt"})) << area;

        EXPECT_NE(wttRaised([&] { reader->CreateFolder(*b, QStringLiteral("x")); }), QString()) << area;
        EXPECT_EQ(wttRaised([&] { b->GetChildCount(); }),
                  QStringLiteral("Object is not collection and has no childs"))
            << area;
    }
}

// What another client changed shows after Refresh, which reads the whole tree again; the immediate
// delete frees the node, the queued one leaves it until the next load.
TEST_F(DavTree, RefreshShowsAnotherClientsChangesAndDeletesRemoveFiles)
{
    std::unique_ptr<TWebDAV> setup = client(apache(QStringLiteral("/basic")));
    TWDObject &base = setup->CreateFolder(*setup->GetRoot(), QStringLiteral("refresh"));
    TWDObject &deep =
        setup->CreateFolder(setup->CreateFolder(base, QStringLiteral("one")), QStringLiteral("two"));
    upload(*setup, deep, QStringLiteral("deep.txt"), "deep");
    upload(*setup, base, QStringLiteral("gone-now.txt"), "1");
    upload(*setup, base, QStringLiteral("gone-later.txt"), "2");

    std::unique_ptr<TWebDAV> reader = client(base.Href);
    reader->Refresh();
    TWDObject *root = reader->GetRoot();
    ASSERT_NE(root, nullptr);
    TWDObject *two = root->FindChild(QStringLiteral("one"))->FindChild(QStringLiteral("two"));
    ASSERT_NE(two, nullptr);
    EXPECT_TRUE(two->ChildrenLoaded()) << "Refresh loads every folder";
    EXPECT_EQ(root->GetFileCount(true), 3);

    std::unique_ptr<TWebDAV> other = client(base.Href);
    TWDObject *otherRoot = other->GetRoot();
    upload(*other, *otherRoot, QStringLiteral("new.txt"), "new");
    TWDObject *now = otherRoot->FindChild(QStringLiteral("gone-now.txt"));
    ASSERT_NE(now, nullptr);
    other->Delete(*now, false, QVariant());
    EXPECT_EQ(otherRoot->FindChild(QStringLiteral("gone-now.txt")), nullptr)
        << "an immediate delete frees the node";
    TWDObject *later = otherRoot->FindChild(QStringLiteral("gone-later.txt"));
    ASSERT_NE(later, nullptr);
    other->Delete(*later, true, QVariant());
    ASSERT_TRUE(other->WaitForIdle(wttDeadlineMs));
    EXPECT_EQ(later->ErrorText, QString());
    EXPECT_EQ(otherRoot->FindChild(QStringLiteral("gone-later.txt")), later)
        << "a queued delete keeps the node";

    EXPECT_EQ(names(*root), QStringList({"gone-later.txt", "gone-now.txt", "one"})) << "not read again yet";
    reader->Refresh();
    root = reader->GetRoot();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(names(*root), QStringList({"new.txt", "one"}));
    EXPECT_EQ(root->GetFileCount(true), 2);
    EXPECT_EQ(download(*reader, *root->FindChild(QStringLiteral("new.txt"))), QByteArray("new"));

    // A folder gone from the server: its load raises, and the children are asked for again next
    // time instead of reading as an empty folder.
    TWDObject *one = root->FindChild(QStringLiteral("one"));
    ASSERT_NE(one, nullptr);
    one->ClearChildren();
    other->Delete(*other->GetRoot()->FindChild(QStringLiteral("one")), false, QVariant());
    EXPECT_TRUE(wttRaised([&] { one->GetChildCount(); }).contains(QStringLiteral("404")));
    EXPECT_FALSE(one->ChildrenLoaded());
    other->CreateFolder(*other->GetRoot(), QStringLiteral("one"));
    EXPECT_EQ(one->GetChildCount(), 0);
}

// A wrong password fails the owner's request and keeps no root; the right one set afterwards
// reaches the workers too, and neither the log of the owner nor that of a worker holds it.
TEST_F(DavTree, AWrongPasswordFailsAndTheRightOneReachesTheWorkers)
{
    for (const char *area : {"/basic", "/digest"}) {
        std::unique_ptr<TWebDAV> setup = client(apache(QString::fromLatin1(area)));
        TWDObject &base = setup->CreateFolder(*setup->GetRoot(), QStringLiteral("login"));
        upload(*setup, base, QStringLiteral("f.txt"), "login file");

        WttLog log;
        std::unique_ptr<TWebDAV> dav = client(base.Href, QStringLiteral("wrong-pa55"), &log);
        EXPECT_TRUE(wttRaised([&] { dav->GetRoot(); }).contains(QStringLiteral("401"))) << area;
        EXPECT_TRUE(wttRaised([&] { dav->GetRoot(); }).contains(QStringLiteral("401")))
            << area << ": a failed root is asked for again";
        dav->SetPassword(wttPassword);
        TWDObject *root = dav->GetRoot();
        ASSERT_NE(root, nullptr) << area;
        TWDObject *file = root->FindChild(QStringLiteral("f.txt"));
        ASSERT_NE(file, nullptr) << area;
        EXPECT_EQ(download(*dav, *file), QByteArray("login file")) << area;

        const QString traffic = log.all();
        EXPECT_TRUE(traffic.contains(QStringLiteral("PROPFIND "))) << area;
        EXPECT_TRUE(traffic.contains(QStringLiteral("GET ")))
            << area << ": the worker logs to the owner's handler";
        const QByteArray basic = QByteArray(wttUser) + ':' + wttPassword;
        EXPECT_FALSE(traffic.contains(QString::fromLatin1(wttPassword))) << area;
        EXPECT_FALSE(traffic.contains(QString::fromLatin1(basic.toBase64()))) << area;
        EXPECT_FALSE(traffic.contains(QStringLiteral("wrong-pa55"))) << area;
    }
}

// Apache over TLS with a certificate of the test CA: refused with the system's CAs, trusted for
// the owner's requests and the workers' once the client is given the CA file.
TEST_F(DavTree, HttpsIsTrustedOnlyThroughTheCAFile)
{
    const QString url = peers->at("https", "https", QStringLiteral("/basic/"));
    std::unique_ptr<TWebDAV> dav = client(url);
    EXPECT_TRUE(
        wttRaised([&] { dav->GetRoot(); }).contains(QStringLiteral("certificate"), Qt::CaseInsensitive));
    dav->SetCAFile(peers->certificates->CAFile());
    TWDObject *root = dav->GetRoot();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->Href, url.chopped(1));
    TWDObject &base = dav->CreateFolder(*root, QStringLiteral("tls"));
    upload(*dav, base, QStringLiteral("secure.txt"), "over tls");
    EXPECT_EQ(download(*dav, *base.FindChild(QStringLiteral("secure.txt"))), QByteArray("over tls"));
}

// The scripted origin gives what Apache does not: the quota of the base folder, and a listing that
// names a file on another host, which no login may reach and so is no child.
TEST_F(DavTree, QuotaAndAForeignHrefFromTheScriptedOrigin)
{
    std::unique_ptr<TWebDAV> quota = client(script(QStringLiteral("/quota/root/")));
    TWDObject *root = quota->GetRoot();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->QuotaAvailable, Q_INT64_C(5000000000));
    EXPECT_EQ(root->QuotaUsed, Q_INT64_C(3000000000));
    const QJsonArray asked = seen(QStringLiteral("/quota/root"));
    ASSERT_EQ(asked.size(), 1);
    const QJsonObject request = asked[0].toObject();
    EXPECT_EQ(request.value("method").toString(), QStringLiteral("PROPFIND"));
    EXPECT_EQ(request.value("path").toString(), QStringLiteral("/quota/root"));
    EXPECT_EQ(request.value("depth").toString(), QStringLiteral("0"));
    EXPECT_EQ(request.value("body").toString(), QString::fromLatin1(WebDAVPropfindBody().toHex()));

    std::unique_ptr<TWebDAV> foreign = client(script(QStringLiteral("/foreignhref/")));
    ASSERT_NE(foreign->GetRoot(), nullptr);
    EXPECT_EQ(foreign->GetRoot()->GetChildCount(), 0);
}

// A folder answered 2xx with a sign-in page or with nothing is no empty folder (a sync would take
// its files as deleted): reading it fails with a reason and is tried again next time.
TEST_F(DavTree, AListingThatIsNoMultistatusFails)
{
    const struct
    {
        const char *path, *raised;
    } cases[] = {
        {"/davlist/html/", "The answer is not a multistatus"},
        {"/davlist/empty/", "The server's listing is empty"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        std::unique_ptr<TWebDAV> dav = client(script(QString::fromLatin1(c.path)));
        // The base folder is asked for without its "/".
        const QString asks = QString::fromLatin1(c.path).chopped(1);
        const qsizetype asked = seen(asks).size();
        EXPECT_EQ(wttRaised([&] { dav->GetRoot(); }), QString::fromLatin1(c.raised));
        EXPECT_EQ(wttRaised([&] { dav->GetRoot(); }), QString::fromLatin1(c.raised));
        EXPECT_EQ(seen(asks).size() - asked, 2);
    }
}

// The base folder: the same one (with or without its "/") keeps the tree and asks nothing, another
// frees it and the next GetRoot reads the new one.
TEST_F(DavTree, SetURLKeepsTheTreeOnlyForTheSameFolder)
{
    std::unique_ptr<TWebDAV> dav = client(script(QStringLiteral("/quota/keep")));
    EXPECT_EQ(dav->URL(), script(QStringLiteral("/quota/keep/")));
    TWDObject *root = dav->GetRoot();
    ASSERT_NE(root, nullptr);
    struct Case
    {
        const char *path;
        bool keeps;
    };
    const Case cases[] = {{"/quota/keep", true}, {"/quota/keep/", true}, {"/quota/other", false}};
    for (const Case &c : cases) {
        const qsizetype before = seen(QStringLiteral("/quota/")).size();
        dav->SetURL(script(QString::fromLatin1(c.path)));
        TWDObject *now = dav->GetRoot();
        ASSERT_NE(now, nullptr) << c.path;
        EXPECT_EQ(seen(QStringLiteral("/quota/")).size() - before, c.keeps ? 0 : 1) << c.path;
        if (c.keeps) {
            EXPECT_EQ(now, root) << c.path;
        }
        root = now;
    }
}

} // namespace
