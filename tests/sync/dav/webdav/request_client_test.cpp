// The WebDAV client's requests over the request layer, against a private Apache (Basic and Digest
// logins) and a scripted origin for answers no real server gives (tests/servers/dav_peers.py).

#include "sync/dav/webdav/webdav_request_client.h"

#include "sync/dav/request/id_webdav.h"
#include "sync/dav/webdav/wd_object.h"
#include "sync/dav/webdav/webdav.h"

#include "tests/common/peer_process.h"
#include "tests/ui/common/tagedit/qstring_print.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QUrl>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Runs the WebDAV client and its worker factory against live servers and checks what arrives on
// both sides. A request-layer client with the login set is handed to a TWebDAVRequestClient, a
// factory made from that yields further clients, and these carry the transfers while the first one
// makes and lists folders. Listings become nodes in two steps: a depth 0 answer gives the root, a
// depth 1 answer its children. One peer process serves the whole suite and its request log keeps
// growing, so the tests that look into the log use paths of their own. Stored files are also
// deciphered by the openssl program, which shares no code with the client.
const char *const rctUser = "dav-user";
// The colon is deliberate test matter: Basic joins user and password with a colon, so a password
// holding one must survive being split at the first.
const char *const rctPassword = "Pa55:w0rd-9d2f";
// The accented letters make the encoding count: opensslDecipher hashes the UTF-8 bytes, and a key
// made from any other encoding of them would not decipher the file.
const QString rctCipherPassword = QStringLiteral("cloud \u00e9t\u00e9 k3y");

// With an odd seed, i * seed alone repeats every 256 bytes; i / 253 shifts each later stretch, so
// lost or swapped blocks show. With seed 7, byte 0 is 0, while byte 256 is 1792 + 1 = 1793, which
// is 1 modulo 256.
QByteArray rctPattern(int size, int seed)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char(i * seed + i / 253);
    return bytes;
}

class DavRequestClient : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Run as root, Apache serves as www-data, which must pass through every folder above its
        // files: so not below the test's private (closed) temporary folder.
        folder = new QTemporaryDir(QStringLiteral("/tmp/qrvl-davc-XXXXXX"));
        // Adds nothing but the right to pass through; other users still cannot list the folder.
        QFile::setPermissions(folder->path(), QFile::permissions(folder->path()) | QFileDevice::ExeOther);
        peer =
            new TPeerProcess(SystemPython(), {QStringLiteral(QRVL_SOURCE_DIR "/tests/servers/dav_peers.py"),
                                              folder->filePath(QStringLiteral("dav")), rctUser, rctPassword});
    }
    static void TearDownTestSuite()
    {
        // The peer goes before the folder, because its files lie below that folder and
        // QTemporaryDir removes the tree when deleted.
        delete peer;
        delete folder;
        peer = nullptr;
        folder = nullptr;
    }
    // A fatal failure here makes gtest skip the test's body, so no test asks a peer that did not
    // start for its ports.
    void SetUp() override { ASSERT_TRUE(peer->Started()) << peer->Errors().toStdString(); }

    static QString apache(const QString &path)
    {
        // The path must go in last. QString::arg would take the %20 of an already inserted path
        // for a placeholder, so a further arg() after it could overwrite part of the name.
        return QStringLiteral("http://127.0.0.1:%1%2").arg(peer->Port(QStringLiteral("apache"))).arg(path);
    }
    static QString script(const QString &path)
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(peer->Port(QStringLiteral("script"))).arg(path);
    }
    // The owner's client, as the WebDAV client sets it up: Digest answers a challenge. A request
    // that hangs fails the test within a minute.
    static std::unique_ptr<TIdWebDAV> owner(bool digest)
    {
        auto http = std::make_unique<TIdWebDAV>(10240);
        http->HTTP().ReadTimeout = 60000;
        // Exactly one of the two flags is set. Without digest the Basic login goes out with the
        // first request; with it the client sends a bare request, waits for the 401 and repeats.
        http->SetAuthentication(digest, !digest);
        http->SetLogin(rctUser, rctPassword);
        http->ContentType = QStringLiteral("application/xml; charset=\"utf-8\"");
        return http;
    }
    // A worker's client made by the factory, with the same minute for a hung request (a worker
    // starts with the request layer's own time-outs).
    static std::unique_ptr<IWebDAVClient> worker(const TWebDAVClientFactory &factory)
    {
        std::unique_ptr<IWebDAVClient> made = factory();
        // The time-out is not reached through IWebDAVClient, hence the cast to the concrete class.
        // A null or foreign client is recorded as a failure but still returned, so a caller that
        // needs it checks the pointer itself.
        auto *client = dynamic_cast<TWebDAVRequestClient *>(made.get());
        EXPECT_NE(client, nullptr) << "the factory made another kind of client";
        if (client)
            client->HTTP().HTTP().ReadTimeout = 60000;
        return made;
    }
    // The scripted origin's requests whose path starts with prefix, oldest first.
    static QJsonArray seen(const QString &prefix)
    {
        // A separate client reads the log, so the state of the client under test, such as its last
        // status, stays as it was.
        THTTPClient reader;
        // The prefix is a raw request path and may hold escapes itself. "/noetag/a%20b.bin" is
        // sent as "%2Fnoetag%2Fa%2520b.bin", so decoding the query once gives back the path with
        // its %20 intact.
        const QString query = QString::fromLatin1(QUrl::toPercentEncoding(prefix));
        return QJsonDocument::fromJson(reader.GetText(script("/__log?prefix=" + query)).toUtf8()).array();
    }
    // gtest builds a new fixture object for each test, so these files are private to one test and
    // vanish with m_dir, unlike the static folder of the peer.
    QString path(const QString &name) const { return m_dir.filePath(name); }

    // The openssl command line reads the enciphered part of a stored file with the SHA-256 key of
    // the password and a zero IV. Its arguments hold the key, so they are never printed.
    QByteArray opensslDecipher(const QByteArray &stored)
    {
        // Skips the 16 bytes that stand before the enciphered part. Input shorter than that fails
        // the length comparison, since the count written cannot be negative. The bracketed texts
        // returned on failure differ from the test data, so the caller's comparison fails.
        QFile in(path(QStringLiteral("openssl-in")));
        if (!in.open(QIODevice::WriteOnly) || in.write(stored.mid(16)) != stored.size() - 16)
            return "(not written)";
        // Closing flushes the buffered bytes; openssl opens the file by name and would otherwise
        // read a short one.
        in.close();
        // -K takes the raw key as 64 hex digits, so openssl derives nothing from a password and
        // looks for no salt header in the input.
        const QString key = QString::fromLatin1(
            QCryptographicHash::hash(rctCipherPassword.toUtf8(), QCryptographicHash::Sha256).toHex());
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"),
                      {QStringLiteral("enc"), QStringLiteral("-d"), QStringLiteral("-aes-256-cbc"),
                       QStringLiteral("-K"), key, QStringLiteral("-iv"), QString(32, u'0'),
                       QStringLiteral("-in"), in.fileName()});
        // Covers a program that could not be started as well as one that hangs or crashes. A wrong
        // key usually ends in a bad padding, which openssl reports with a non-zero exit code.
        if (!openssl.waitForFinished(60000) || openssl.exitStatus() != QProcess::NormalExit ||
            openssl.exitCode() != 0)
            return "(openssl failed)";
        return openssl.readAllStandardOutput();
    }

    // Lives as long as one test; the two static members below are shared by the suite.
    QTemporaryDir m_dir;
    static inline QTemporaryDir *folder = nullptr;
    static inline TPeerProcess *peer = nullptr;
};

// Loads a tree, makes a folder, sends a file enciphered and one in plain, lists them, reads both
// back (the enciphered one also by openssl) and deletes it all, on both logins.
TEST_F(DavRequestClient, ATreeFoldersAndFilesBothWaysOnBothLogins)
{
    for (const char *area : {"/basic", "/digest"}) {
        // Compared as a QByteArray because == on two char pointers would compare addresses.
        const bool digest = QByteArray(area) == "/digest";
        TWebDAVRequestClient main(owner(digest));
        const TWebDAVClientFactory factory = MakeWebDAVClientFactory(main.HTTP(), 20480);
        std::unique_ptr<IWebDAVClient> transfer = worker(factory);
        ASSERT_TRUE(transfer) << area;

        const QString base = apache(QStringLiteral("%1/tree/").arg(area));
        main.MakeCollection(base);
        std::unique_ptr<TWDObject> root = ReadWebDAVRoot(main.Propfind(base, 0, WebDAVPropfindBody()), base);
        ASSERT_TRUE(root) << area;
        EXPECT_TRUE(root->IsCollection) << area;
        // Href carries no closing slash even for a folder, which is why requests on a folder node
        // append one.
        EXPECT_EQ(root->Href, apache(QStringLiteral("%1/tree").arg(area)));
        root->SetChildrenFromListing(main.Propfind(base, 1, WebDAVPropfindBody()), base);
        // A depth 1 answer also lists the folder itself, so zero children means that its own entry
        // was not taken for a child.
        ASSERT_EQ(root->GetChildCount(), 0) << area;

        // Adds the node locally; the folder exists on the server only after the MakeCollection
        // that follows. In a URL a bare # would start a fragment, so the name also tests the
        // escaping in Href.
        TWDObject &made = root->AddNewFolder(QStringLiteral("New folder #1"));
        main.MakeCollection(made.Href + u'/');

        const QByteArray plain = rctPattern(70001, digest ? 13 : 7);
        QBuffer plainSource;
        plainSource.setData(plain);
        plainSource.open(QIODevice::ReadOnly);
        TWebDAV dav;
        dav.SetEncryptionPassword(rctCipherPassword);
        QTemporaryFile stored(path(QStringLiteral("up-XXXXXX")));
        ASSERT_TRUE(stored.open());
        dav.EncryptStream(plainSource, stored);
        stored.seek(0);
        const QByteArray storedBytes = stored.readAll();
        // 70001 bytes are 4375 full blocks of 16 and one byte more, so padding brings them to 4376
        // blocks, or 70016 bytes. Another 16 bytes stand in front, giving 70032.
        ASSERT_EQ(storedBytes.size(), 16 + 70016) << area;
        // The upload starts at the device's position, and readAll left that at the end.
        stored.seek(0);

        std::mutex progressLock;
        // Starts at a value no byte count has, so a handler that is never called cannot pass for
        // one that reported.
        qint64 lastDone = -2, lastTotal = -2;
        transfer->SetProgressHandler([&](qint64 done, qint64 total) {
            std::lock_guard lock(progressLock);
            lastDone = done;
            lastTotal = total;
        });
        const QString cipherURL = made.Href + QStringLiteral("/file%20one.bin");
        const QString tag = transfer->Put(cipherURL, stored);
        EXPECT_FALSE(tag.isEmpty()) << area;
        EXPECT_EQ(stored.pos(), 0) << area << ": the body device is back where the upload started";
        EXPECT_EQ(lastDone, storedBytes.size()) << area;
        EXPECT_EQ(lastTotal, storedBytes.size()) << area;
        // EncryptStream has read this buffer to its end, so it is rewound before the plain upload.
        plainSource.seek(0);
        const QString plainURL = made.Href + QStringLiteral("/plain.txt");
        const QString plainTag = transfer->Put(plainURL, plainSource);
        // Sent again over the stored file, which servers answer with 204.
        plainSource.seek(0);
        EXPECT_FALSE(transfer->Put(plainURL, plainSource).isEmpty()) << area;

        root->SetChildrenFromListing(main.Propfind(base, 1, WebDAVPropfindBody()), base);
        // Spelled in another case than the folder was created with: the lookup ignores case and
        // works on the decoded name, not on the escaped one in the URL.
        TWDObject *listed = root->FindChild(QStringLiteral("new FOLDER #1"));
        ASSERT_NE(listed, nullptr) << area;
        EXPECT_TRUE(listed->IsCollection) << area;
        listed->SetChildrenFromListing(main.Propfind(listed->Href + u'/', 1, WebDAVPropfindBody()), base);
        ASSERT_EQ(listed->GetChildCount(), 2) << area;
        const TWDObject *cipherFile = listed->FindChild(QStringLiteral("file one.bin"));
        ASSERT_NE(cipherFile, nullptr) << area;
        // The listing shows the size of the enciphered file, 70032, not the 70001 bytes of its
        // plain content.
        EXPECT_EQ(cipherFile->ContentLength, storedBytes.size()) << area;
        EXPECT_EQ(cipherFile->ETag, tag) << area << ": the PUT's ETag is that of the stored file";
        ASSERT_NE(listed->FindChild(QStringLiteral("plain.txt")), nullptr) << area;
        // Both plain uploads sent the same bytes, so this counts on a server tag that changes with
        // a new write, not one computed from the content alone.
        EXPECT_NE(listed->FindChild(QStringLiteral("plain.txt"))->ETag, plainTag)
            << area << ": the second upload changed the file";

        QTemporaryFile downloaded(path(QStringLiteral("down-XXXXXX")));
        ASSERT_TRUE(downloaded.open());
        transfer->Get(cipherURL, downloaded);
        // The plain uploads on this client had a total of 70001 in between, so 70032 here comes
        // from the download and is not left over from the first upload.
        EXPECT_EQ(lastDone, storedBytes.size()) << area;
        EXPECT_EQ(lastTotal, storedBytes.size()) << area;
        downloaded.seek(0);
        // EXPECT_TRUE on the comparison instead of EXPECT_EQ, which would print both 70032-byte
        // arrays on a failure.
        EXPECT_TRUE(downloaded.readAll() == storedBytes) << area << ": other bytes came back";
        downloaded.seek(0);
        QBuffer back;
        back.open(QIODevice::WriteOnly);
        ASSERT_TRUE(dav.DecryptStream(downloaded, back)) << area;
        EXPECT_TRUE(back.data() == plain) << area << ": deciphered to other bytes";
        // Encrypting and decrypting with the same class would hide an error made alike in both
        // directions; openssl reads the format on its own.
        EXPECT_TRUE(opensslDecipher(storedBytes) == plain) << area << ": openssl read other bytes";

        QBuffer plainBack;
        plainBack.open(QIODevice::WriteOnly);
        main.Get(plainURL, plainBack);
        EXPECT_TRUE(plainBack.data() == plain) << area;

        transfer->Delete(cipherURL);
        QBuffer gone;
        gone.open(QIODevice::WriteOnly);
        try {
            main.Get(cipherURL, gone);
            ADD_FAILURE() << area << ": a deleted file was still there";
        } catch (const EHTTPError &e) {
            EXPECT_EQ(e.message(), "HTTP/1.1 404 Not Found") << area;
        }
        // The device must stay empty on a 404, so a caller can write straight to its target
        // without mistaking an error page for content.
        EXPECT_TRUE(gone.data().isEmpty()) << area << ": the error page reached the caller's device";
        // DELETE on a collection takes everything below it along, which clears the plain file and
        // the inner folder too.
        main.Delete(base);
        EXPECT_THROW(main.Propfind(base, 0, WebDAVPropfindBody()), EHTTPError) << area;
    }
}

TEST_F(DavRequestClient, APutAnswerWithoutETagGetsTheStoredFilesGetetag)
{
    TWebDAVRequestClient main(owner(false));
    std::unique_ptr<IWebDAVClient> client = worker(MakeWebDAVClientFactory(main.HTTP(), 20480));
    QByteArray content = "seven b";
    QBuffer body(&content);
    body.open(QIODevice::ReadOnly);
    // The expected tag keeps its double quotes, which belong to an HTTP entity tag, and the %20,
    // which shows that the lookup used the path as it was uploaded.
    EXPECT_EQ(client->Put(script("/noetag/a%20b.bin"), body), "\"noetag-a%20b.bin\"");
    const QJsonArray requests = seen("/noetag/a%20b.bin");
    // One PUT and one PROPFIND: the missing tag costs exactly one more request, at depth 0 on the
    // file itself.
    ASSERT_EQ(requests.size(), 2);
    const QJsonObject put = requests[0].toObject(), propfind = requests[1].toObject();
    EXPECT_EQ(put.value("method").toString(), "PUT");
    EXPECT_EQ(QByteArray::fromHex(put.value("body").toString().toLatin1()), content);
    EXPECT_EQ(propfind.value("method").toString(), "PROPFIND");
    EXPECT_EQ(propfind.value("depth").toString(), "0");
    EXPECT_TRUE(QByteArray::fromHex(propfind.value("body").toString().toLatin1()).contains("getetag"));
}

// Answers that are no success raise with their status line, or as a failed connection.
TEST_F(DavRequestClient, AnswersOutsideSuccessRaise)
{
    // One client runs all cases in turn, so each case also shows that the failure before it left
    // the client usable.
    TWebDAVRequestClient client(owner(false));
    // message is the required start of the error text; notReached, when set, is a path that must
    // not turn up in the origin's log. The lambdas run later, in the loop, and use the client by
    // reference.
    const struct
    {
        const char *name;
        std::function<void()> request;
        const char *message;
        const char *notReached;
    } cases[] = {
        {"tenth redirect of a listing",
         [&] { client.Propfind(script("/redirect/10"), 1, WebDAVPropfindBody()); }, "HTTP/1.1 302", nullptr},
        {"PUT to a redirect",
         [&] {
             QBuffer body;
             body.setData("redirected body");
             body.open(QIODevice::ReadOnly);
             client.Put(script("/elsewhere?to=/landing-put"), body);
         },
         "HTTP/1.1 302", "/landing-put"},
        {"listing cut off", [&] { client.Propfind(script("/close"), 1, WebDAVPropfindBody()); }, "", nullptr},
        {"folder in a missing folder", [&] { client.MakeCollection(apache("/basic/none/made/")); },
         "HTTP/1.1 409", nullptr},
        {"delete of nothing", [&] { client.Delete(apache("/basic/never-there.txt")); }, "HTTP/1.1 404",
         nullptr},
    };
    for (const auto &c : cases) {
        try {
            c.request();
            ADD_FAILURE() << c.name << ": raised nothing, status " << client.HTTP().ResponseCode();
        } catch (const EHTTPError &e) {
            // An empty message matches any text, as every string starts with the empty one; such a
            // case checks the exception type alone and skips the comparison with the status line
            // below.
            EXPECT_TRUE(e.message().startsWith(QString::fromLatin1(c.message)))
                << c.name << ": " << e.message().toStdString();
            if (c.message[0]) {
                EXPECT_EQ(e.message(), client.HTTP().ResponseText()) << c.name;
            }
        }
        // The guard matters: a null pointer would become an empty prefix, and the check would no
        // longer be about one path.
        if (c.notReached) {
            EXPECT_TRUE(seen(QString::fromLatin1(c.notReached)).isEmpty())
                << c.name << ": the redirect was followed";
        }
    }
}

TEST_F(DavRequestClient, AListingHrefOnAnotherHostIsSkipped)
{
    TWebDAVRequestClient client(owner(false));
    const QString base = script("/foreignhref/");
    std::unique_ptr<TWDObject> root = ReadWebDAVRoot(client.Propfind(base, 0, WebDAVPropfindBody()), base);
    ASSERT_TRUE(root);
    const QByteArray listing = client.Propfind(base, 1, WebDAVPropfindBody());
    // Makes sure the foreign entry really is in the answer. Without this, an origin that stopped
    // listing it would also give zero children and the test would pass for nothing.
    ASSERT_TRUE(listing.contains("elsewhere.invalid/stolen.txt")) << "the origin's listing changed";
    root->SetChildrenFromListing(listing, base);
    EXPECT_EQ(root->GetChildCount(), 0);
}

// The transfer workers over this client: a new file goes up enciphered on a worker, openssl reads
// what Apache stored, and a download on a worker deciphers it again.
TEST_F(DavRequestClient, TransferWorkersMoveAnEncipheredFileThroughApache)
{
    TWebDAVRequestClient main(owner(true));
    const QString base = apache(QStringLiteral("/digest/workers/"));
    main.MakeCollection(base);
    // root is declared before dav and therefore destroyed after it, so the nodes the transfers
    // work on outlive the object that runs them.
    std::unique_ptr<TWDObject> root = ReadWebDAVRoot(main.Propfind(base, 0, WebDAVPropfindBody()), base);
    ASSERT_TRUE(root);
    root->SetChildrenFromListing(main.Propfind(base, 1, WebDAVPropfindBody()), base);

    TWebDAV dav;
    dav.SetEncryptionPassword(rctCipherPassword);
    // Password and factory are set before the first transfer, which needs both.
    dav.SetClientFactory(MakeWebDAVClientFactory(main.HTTP(), 20480));
    std::mutex doneLock;
    QStringList done;
    // The callback can run on a worker's thread, hence the lock here and around the reads below.
    // An entry that ends in the colon stands for a transfer without error text.
    dav.SetOnDone([&](TWDObject &object, const QString &errorText) {
        std::lock_guard guard(doneLock);
        done << object.GetName() + u':' + errorText;
    });
    const QByteArray plain = rctPattern(100003, 11);
    QBuffer source;
    source.setData(plain);
    source.open(QIODevice::ReadOnly);
    // The worker reads source through the pointer, so the buffer has to stay alive and open until
    // WaitForIdle has returned true. The ETag of the returned node is looked at only after that as
    // well.
    TWDObject &file = dav.UploadNew(*root, QStringLiteral("sent by a worker.bin"), &source, {}, false);
    ASSERT_TRUE(dav.WaitForIdle(60000));
    {
        std::lock_guard guard(doneLock);
        ASSERT_EQ(done, QStringList{QStringLiteral("sent by a worker.bin:")});
    }
    EXPECT_FALSE(file.ETag.isEmpty());

    QBuffer stored;
    stored.open(QIODevice::WriteOnly);
    // main knows nothing of the encryption password, so this fetches the bytes just as Apache
    // stored them.
    main.Get(file.Href, stored);
    // 100003 bytes are 6250 full blocks and 3 bytes, padded to 6251 blocks or 100016 bytes, with
    // 16 more in front.
    EXPECT_EQ(stored.data().size(), 16 + 100016);
    EXPECT_TRUE(opensslDecipher(stored.data()) == plain) << "openssl read other bytes";

    QBuffer back;
    back.open(QIODevice::WriteOnly);
    dav.Download(file, &back, {}, false);
    ASSERT_TRUE(dav.WaitForIdle(60000));
    {
        std::lock_guard guard(doneLock);
        EXPECT_EQ(done.size(), 2);
        // value(1) gives an empty string when the second entry is missing, so the size check above
        // need not end the test.
        EXPECT_EQ(done.value(1), QStringLiteral("sent by a worker.bin:"));
    }
    EXPECT_TRUE(back.data() == plain) << "the download deciphered to other bytes";
    main.Delete(base);
}

// Workers make their clients on their own threads, several at once, from the settings the owner had
// when the factory was made; their traffic reaches the owner's log, without the login.
TEST_F(DavRequestClient, TheFactoryMakesWorkersOnSeveralThreadsFromTheOwnersSettings)
{
    // The lock, the log and the factory stand outside the inner block because the workers still
    // use them after the owner is gone.
    std::mutex logLock;
    QString log;
    TWebDAVClientFactory factory;
    {
        std::unique_ptr<TIdWebDAV> http = owner(true);
        http->Log()->SetOnLog([&](const TIdLogEvent &, const QString &block) {
            std::lock_guard guard(logLock);
            log += block;
        });
        // The factory has to take its own copy of the settings here. If it looked at the owner
        // later, the workers would log in with the changed password, and their outcome would be a
        // 401 status line instead of "ok".
        factory = MakeWebDAVClientFactory(*http, 20480);
        // Changed afterwards, and then gone: neither reaches the workers.
        http->SetLogin(rctUser, QStringLiteral("changed later"));
    }
    constexpr int rctWorkers = 4;
    // Futures from std::async wait for their thread when destroyed. As this vector is declared
    // last, an early return from the test still ends all threads before the factory and the log
    // go.
    std::vector<std::future<QString>> outcomes;
    for (int i = 0; i < rctWorkers; ++i)
        outcomes.push_back(std::async(std::launch::async, [&factory] {
            // The threads report by return value and leave all checks to the test's thread. An
            // exception of another type is kept in the future and comes out at get().
            try {
                std::unique_ptr<IWebDAVClient> client = factory();
                const QByteArray answer = client->Propfind(apache("/digest/"), 0, WebDAVPropfindBody());
                return answer.contains("multistatus") ? QStringLiteral("ok") : QString::fromUtf8(answer);
            } catch (const EHTTPError &e) {
                return e.message();
            }
        }));
    for (auto &outcome : outcomes) {
        ASSERT_EQ(outcome.wait_for(std::chrono::seconds(60)), std::future_status::ready);
        EXPECT_EQ(outcome.get(), "ok");
    }
    std::lock_guard guard(logLock);
    // Each of the 4 workers starts without a known challenge: one bare request, a 401, then the
    // request with the Digest answer, so 8 lines in total.
    EXPECT_EQ(log.count(QStringLiteral("PROPFIND /digest/")), 2 * rctWorkers) << "challenge and answer each";
    EXPECT_FALSE(log.contains(rctPassword));
    EXPECT_FALSE(log.contains("response=\""));
}

TEST_F(DavRequestClient, AbortFromAnotherThreadEndsASlowDownloadAtOnce)
{
    TWebDAVRequestClient main(owner(false));
    std::unique_ptr<IWebDAVClient> client = worker(MakeWebDAVClientFactory(main.HTTP(), 20480));
    std::mutex lock;
    std::condition_variable arrived;
    qint64 received = 0;
    // Tells the test's thread that bytes have arrived, so the abort hits a running transfer and
    // not one that has yet to start.
    client->SetProgressHandler([&](qint64 done, qint64) {
        std::lock_guard guard(lock);
        received = done;
        arrived.notify_all();
    });
    QBuffer into;
    into.open(QIODevice::WriteOnly);
    // Carries the result out of the thread; it is set once, on either the normal or the error
    // path.
    std::promise<QString> outcome;
    std::future<QString> ended = outcome.get_future();
    // From here to the join the checks are EXPECT and not ASSERT: an early return would destroy a
    // thread that can still be joined, which ends the whole program.
    std::thread download([&] {
        try {
            client->Get(script("/slow"), into);
            outcome.set_value(QStringLiteral("(no error)"));
        } catch (const EHTTPError &e) {
            outcome.set_value(e.message());
        }
    });
    {
        std::unique_lock guard(lock);
        // The predicate is tested before waiting, so a notification sent before this point is not
        // missed, and a wake-up without data does not count.
        EXPECT_TRUE(arrived.wait_for(guard, std::chrono::seconds(30), [&] { return received > 0; }))
            << "the first bytes never arrived";
    }
    const auto abortedAt = std::chrono::steady_clock::now();
    client->Abort();
    // The origin holds the answer for a minute: only the abort ends it this soon.
    const bool soon = ended.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    // Also reached when the abort did nothing; the join then lasts until the download ends by
    // itself, and the saved result makes the test fail.
    download.join();
    EXPECT_TRUE(soon) << "the download went on after the abort";
    // The abort surfaces in the downloading thread as an EHTTPError with this text, not as a quiet
    // end with a partial file.
    EXPECT_EQ(ended.get(), "Cancelled");
    EXPECT_LT(std::chrono::steady_clock::now() - abortedAt, std::chrono::seconds(10));
    // An aborted client stays aborted: the next request raises before it is sent.
    EXPECT_THROW(client->Delete(script("/after-abort")), EHTTPError);
    // The origin's log confirms that the refused request was never sent, which the exception alone
    // would not prove.
    EXPECT_TRUE(seen("/after-abort").isEmpty());
}

} // namespace
