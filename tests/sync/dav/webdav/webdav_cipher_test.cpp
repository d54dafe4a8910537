// The cloud-file cipher: the stored bytes are checked against the openssl command line, which must
// read our files back (and write the same bytes), so the format stays what other installations read.
// Failure messages of these tests never print a password, key or check value.

#include "sync/dav/webdav/webdav.h"
#include "sync/dav/webdav/wd_threads.h"

#include <gtest/gtest.h>

#include <openssl/evp.h>

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <memory>
#include <optional>
#include <vector>

namespace {

const QString wctPassword = QStringLiteral("Pässwort-für-die-Wolke");

QByteArray wctPlain(qint64 size, std::optional<char> last = std::nullopt)
{
    QByteArray bytes;
    bytes.reserve(size);
    for (qint64 i = 0; i < size; ++i)
        bytes.append(char((i * 131 + 7) % 251));
    if (size > 0 && last)
        bytes[size - 1] = *last;
    return bytes;
}

QByteArray wctKeyHex(const QString &password)
{
    return QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Sha256).toHex();
}

QByteArray wctCheck(const QString &password)
{
    return QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Md5);
}

// What deciphering a stored file gave: the result, the bytes after what the destination already
// held, or the error's message.
struct WctRead
{
    bool deciphered = false;
    QByteArray written;
    QString error;
};

WctRead wctDecipher(TWebDAV &dav, const QByteArray &stored, const QByteArray &held = QByteArray())
{
    QBuffer source;
    source.setData(stored);
    source.open(QIODevice::ReadOnly);
    QBuffer destination;
    destination.open(QIODevice::ReadWrite);
    destination.write(held);
    WctRead read;
    try {
        read.deciphered = dav.DecryptStream(source, destination);
    } catch (const EWebDAVError &e) {
        read.error = e.message();
        EXPECT_EQ(QString::fromUtf8(e.what()), e.message());
    }
    EXPECT_TRUE(destination.data().startsWith(held)) << "the bytes before the position changed";
    read.written = destination.data().mid(held.size());
    return read;
}

class WebDAVCipherTest : public ::testing::Test
{
protected:
    QString path(const QString &name) const { return m_dir.filePath(name); }

    static void writeFile(const QString &name, const QByteArray &bytes)
    {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    static QByteArray readFile(const QString &name)
    {
        QFile file(name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Enciphers through a temporary file, as an upload does.
    QByteArray encipher(TWebDAV &dav, const QByteArray &plain)
    {
        QBuffer source;
        source.setData(plain);
        source.open(QIODevice::ReadOnly);
        QTemporaryFile stored(path(QStringLiteral("up-XXXXXX")));
        EXPECT_TRUE(stored.open());
        // Left-over bytes of an earlier use must go.
        stored.write("old contents, longer than some files");
        dav.EncryptStream(source, stored);
        stored.seek(0);
        return stored.readAll();
    }

    // The openssl command line with the key and a zero IV; the arguments are never printed.
    bool openssl(const QStringList &mode, const QString &password, const QString &in, const QString &out)
    {
        QProcess process;
        process.start(QStringLiteral("openssl"),
                      QStringList{QStringLiteral("enc")} + mode +
                          QStringList{QStringLiteral("-aes-256-cbc"), QStringLiteral("-K"),
                                      QString::fromLatin1(wctKeyHex(password)), QStringLiteral("-iv"),
                                      QString(32, u'0'), QStringLiteral("-in"), in, QStringLiteral("-out"),
                                      out});
        if (!process.waitForFinished(60000))
            return false;
        return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    }

    QTemporaryDir m_dir;
};

struct WctSize
{
    qint64 plain;
    qint64 stored;
    std::optional<char> last;
};

// The aligned sizes get a whole block of padding; the large ones cross the cipher's read pieces.
const WctSize wctSizes[] = {
    {0, 32, {}},        {5, 32, {}},        {16, 48, {}},         {32, 64, 10},
    {65536, 65568, {}}, {65541, 65568, {}}, {200003, 200032, {}},
};

TEST_F(WebDAVCipherTest, StoredSizesAndOpensslReadsThemBack)
{
    TWebDAV dav;
    dav.SetEncryptionPassword(wctPassword);
    for (const WctSize &c : wctSizes) {
        SCOPED_TRACE(c.plain);
        const QByteArray plain = wctPlain(c.plain, c.last);
        const QByteArray stored = encipher(dav, plain);
        ASSERT_EQ(stored.size(), c.stored);
        EXPECT_TRUE(stored.left(16) == wctCheck(wctPassword)) << "check value is not MD5 of the password";

        const QString storedName = path(QStringLiteral("stored-%1").arg(c.plain));
        const QString body = path(QStringLiteral("body-%1").arg(c.plain));
        const QString back = path(QStringLiteral("back-%1").arg(c.plain));
        writeFile(storedName, stored);
        writeFile(body, stored.mid(16));
        ASSERT_TRUE(openssl({QStringLiteral("-d")}, wctPassword, body, back)) << "openssl did not read it";
        EXPECT_TRUE(readFile(back) == plain) << "openssl read other bytes";

        // openssl writes the same bytes for the same plain text: the format is the standard one.
        const QString plainName = path(QStringLiteral("plain-%1").arg(c.plain));
        const QString theirs = path(QStringLiteral("theirs-%1").arg(c.plain));
        writeFile(plainName, plain);
        ASSERT_TRUE(openssl({QStringLiteral("-e")}, wctPassword, plainName, theirs));
        EXPECT_TRUE(readFile(theirs) == stored.mid(16)) << "enciphered bytes differ from openssl's";

        QFile source(storedName);
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        QBuffer destination;
        destination.open(QIODevice::ReadWrite);
        ASSERT_TRUE(dav.DecryptStream(source, destination));
        EXPECT_TRUE(destination.data() == plain) << "read back other bytes";
    }
}

TEST_F(WebDAVCipherTest, DecipheringWritesAtTheDestinationsPosition)
{
    TWebDAV dav;
    dav.SetEncryptionPassword(wctPassword);
    const QByteArray plain = wctPlain(21);
    QBuffer source;
    source.setData(encipher(dav, plain));
    source.open(QIODevice::ReadOnly);
    source.seek(7); // deciphering reads the whole file, wherever the device stands
    QBuffer destination;
    destination.open(QIODevice::ReadWrite);
    destination.write("head:");
    ASSERT_TRUE(dav.DecryptStream(source, destination));
    EXPECT_TRUE(destination.data() == "head:" + plain);
}

// Files written elsewhere may end in any last byte: P from 1 to 16 drops P bytes, 0 keeps the
// whole block, anything above 16 drops the block.
TEST_F(WebDAVCipherTest, LastBlockIsReadLeniently)
{
    struct Case
    {
        char lastByte;
        int kept; // of the two blocks
    };
    const Case cases[] = {{1, 31}, {10, 22}, {16, 16}, {0, 32}, {17, 16}, {char(200), 16}};
    TWebDAV dav;
    dav.SetEncryptionPassword(wctPassword);
    for (const Case &c : cases) {
        SCOPED_TRACE(int(quint8(c.lastByte)));
        const QByteArray plain = wctPlain(32, c.lastByte);
        const QString plainName = path(QStringLiteral("raw"));
        const QString body = path(QStringLiteral("raw-body"));
        writeFile(plainName, plain);
        ASSERT_TRUE(openssl({QStringLiteral("-e"), QStringLiteral("-nopad")}, wctPassword, plainName, body));
        const WctRead read = wctDecipher(dav, wctCheck(wctPassword) + readFile(body));
        ASSERT_TRUE(read.deciphered);
        EXPECT_TRUE(read.written == plain.left(c.kept)) << "kept " << read.written.size();
    }
}

// Each reply of the handler: a password it puts in, or none for Cancel.
struct WctQuestion
{
    const char *name;
    std::vector<std::optional<QString>> replies;
    bool deciphered;
    int questions;
};

TEST_F(WebDAVCipherTest, WrongPasswordQuestion)
{
    const QString wrong = QStringLiteral("falsch");
    const std::vector<WctQuestion> cases = {
        {"fixed on the second question", {QStringLiteral("auch falsch"), wctPassword}, true, 2},
        {"fixed on the first question", {wctPassword}, true, 1},
        {"cancelled", {std::nullopt}, false, 1},
        {"cancelled after a second wrong one", {QStringLiteral("auch falsch"), std::nullopt}, false, 2},
        // Neither a new password nor Cancel: counts as Cancel instead of asking for ever.
        {"no answer", {wrong}, false, 1},
    };
    const QByteArray plain = wctPlain(40);
    TWebDAV writer;
    writer.SetEncryptionPassword(wctPassword);
    const QByteArray stored = encipher(writer, plain);

    for (const WctQuestion &c : cases) {
        SCOPED_TRACE(c.name);
        TWebDAV dav;
        dav.SetEncryptionPassword(wrong);
        int asked = 0;
        dav.OnWrongPassword = [&](TWebDAV &sender, bool &cancel) {
            EXPECT_EQ(&sender, &dav);
            EXPECT_FALSE(cancel);
            ASSERT_LT(size_t(asked), c.replies.size()) << "asked once too often";
            const std::optional<QString> &reply = c.replies[size_t(asked++)];
            if (reply)
                sender.SetEncryptionPassword(*reply);
            else
                cancel = true;
        };
        const WctRead read = wctDecipher(dav, stored, "kept");
        EXPECT_EQ(read.error, QString());
        EXPECT_EQ(read.deciphered, c.deciphered);
        EXPECT_EQ(asked, c.questions);
        EXPECT_TRUE(read.written == (c.deciphered ? plain : QByteArray())) << "wrote " << read.written.size();
    }
}

TEST_F(WebDAVCipherTest, CutOrDamagedFilesFailCleanly)
{
    TWebDAV dav;
    dav.SetEncryptionPassword(wctPassword);
    const QByteArray stored = encipher(dav, wctPlain(40)); // 16 + 48 bytes
    QByteArray badCheck = stored;
    badCheck[3] = char(badCheck[3] ^ 0x40);
    struct Case
    {
        const char *name;
        QByteArray file;
        const char *error;
    };
    const Case cases[] = {
        {"empty", QByteArray(), "Wrong password"},
        {"shorter than the check value", stored.left(10), "Wrong password"},
        {"check value only", stored.left(16), "Wrong stream size - must be multiple of 16"},
        {"cut inside a block", stored.left(63), "Wrong stream size - must be multiple of 16"},
        {"one byte more", stored + 'x', "Wrong stream size - must be multiple of 16"},
        {"damaged check value", badCheck, "Wrong password"},
        {"stored in plain", wctPlain(64), "Wrong password"},
    };
    // The key and check value live only in the cipher's own buffers; no message carries them.
    const QStringList secrets = {wctPassword, QString::fromLatin1(wctKeyHex(wctPassword)),
                                 QString::fromLatin1(wctCheck(wctPassword).toHex())};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const WctRead read = wctDecipher(dav, c.file);
        EXPECT_EQ(read.error.toStdString(), c.error);
        EXPECT_FALSE(read.deciphered);
        EXPECT_EQ(read.written.size(), 0);
        for (const QString &secret : secrets)
            EXPECT_FALSE(read.error.contains(secret, Qt::CaseInsensitive)) << "a secret is in the error text";
    }
}

} // namespace

// The reader an upload sends gives the stored file as it is read, whatever the size of each read,
// and the same bytes again after a seek back to its start (a request sent again after a login
// challenge).
TEST_F(WebDAVCipherTest, TheUploadReaderGivesTheStoredFileInAnyReadSizes)
{
    TWebDAV dav;
    dav.SetEncryptionPassword(wctPassword);
    for (const WctSize &size : wctSizes) {
        const QByteArray plain = wctPlain(size.plain, size.last);
        const QByteArray stored = encipher(dav, plain);
        for (const qint64 chunk : {qint64(1), qint64(7), qint64(4096), qint64(65537), qint64(1) << 21}) {
            SCOPED_TRACE(testing::Message() << size.plain << " bytes read " << chunk << " at a time");
            QBuffer source;
            source.setData(plain);
            ASSERT_TRUE(source.open(QIODevice::ReadOnly));
            std::unique_ptr<QIODevice> reader = MakeWebDAVEncipheringReader(wctPassword, source);
            ASSERT_TRUE(reader && reader->isOpen());
            EXPECT_EQ(reader->size(), size.stored);
            QByteArray got;
            bool rewound = chunk != 7;
            while (true) {
                const QByteArray piece = reader->read(chunk);
                if (piece.isEmpty())
                    break;
                got += piece;
                if (!rewound && got.size() > size.stored / 2) {
                    // Half way through: back to the start, as a resent request does.
                    rewound = true;
                    ASSERT_TRUE(reader->seek(0));
                    got.clear();
                }
            }
            EXPECT_TRUE(got == stored) << "the reader's bytes differ from the stored file's";
        }
    }
}
