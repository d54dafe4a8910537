// The site icon fetch against the local web peers: which picture a site gives, how it is scaled,
// bad pictures, one icon per site, and a cancel or a closed window while the download runs.

#include "tests/app/utils/web_peers.h"
#include "tests/common/wait_until.h"
#include "tests/db/database_copy.h"

#include "items/modules/note_icons.h"
#include "modules/passwords/core/fetch_icon_thread.h"

#include <QBuffer>
#include <QImage>
#include <QJsonObject>
#include <QTemporaryDir>

#include <memory>
#include <optional>

#include <gtest/gtest.h>

namespace {

// Fetches site icons over HTTP from local web peers and checks the picture that comes back. The
// helpers here make picture bytes, including a PNG with a false size; the tests put pages and
// pictures on the peers, and FetchIconTest::fetch starts a TFetchIconThread and waits for its
// completion. FetchIconStoreTest adds a database, where StoreSiteIcon keeps the result. Threads
// run on their own, so TearDown waits until none is alive before peers or database go away.
QByteArray pictureBytes(int Width, int Height, QRgb Colour, const char *Format)
{
    QImage image(Width, Height, QImage::Format_RGB32);
    image.fill(Colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, Format);
    return bytes;
}

// The checksum that PNG chunks carry, worked out bit by bit: it starts with all ones and is
// inverted at the end.
quint32 crc32Of(const QByteArray &Bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : Bytes) {
        // The cast matters where char is signed: a byte such as 0x89 would otherwise widen to a
        // negative number and flip the upper bits as well.
        crc ^= quint8(byte);
        // Subtracting the low bit from 0 gives a mask of all ones or all zeros, so the polynomial
        // is mixed in only when the bit shifted out was 1.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A valid small PNG whose header claims Side x Side pixels: decoding it would take gigabytes.
QByteArray pngClaiming(quint32 Side)
{
    QByteArray png = pictureBytes(1, 1, qRgb(1, 2, 3), "PNG");
    // Signature (8), length (4), "IHDR" (4), then width and height, then the CRC after 13 bytes.
    for (int i = 0; i < 4; ++i) {
        // PNG numbers are big-endian: 100000 is 0x000186A0 and is written as 00, 01, 86, A0. Width
        // starts at byte 16 and height at byte 20.
        png[16 + i] = char(Side >> (24 - 8 * i));
        png[20 + i] = char(Side >> (24 - 8 * i));
    }
    // The checksum covers the chunk type and its data, 4 + 13 = 17 bytes from offset 12, and is
    // stored right behind them at 29. With the old checksum a decoder could refuse the file as
    // damaged, and the claimed size would never be put to the test.
    const quint32 crc = crc32Of(png.mid(12, 17));
    for (int i = 0; i < 4; ++i)
        png[29 + i] = char(crc >> (24 - 8 * i));
    return png;
}

class FetchIconTest : public WebPeersSuite
{
protected:
    void TearDown() override
    {
        // A fetch outliving its test would run into the next one's peers and database.
        EXPECT_TRUE(qrvltest::waitUntil([] { return TFetchIconThread::LiveCount() == 0; }, 30000));
    }

    // Runs one fetch to its end; the picture, or nullopt when the completion never came.
    std::optional<QByteArray> fetch(const QString &Path)
    {
        QObject receiver;
        // Keeps two outcomes apart: an empty picture means the fetch ended without an icon,
        // nullopt means the completion never came.
        std::optional<QByteArray> picture;
        // The callback writes to a local variable by reference. The local receiver goes away with
        // it, and the closed-window test below checks that no completion runs once the receiver is
        // gone.
        new TFetchIconThread(peers->url(Path), &receiver,
                             [&](TFetchIconThread &Thread) { picture = Thread.Picture(); });
        EXPECT_TRUE(qrvltest::waitUntil([&] { return picture.has_value(); }, 30000)) << Path.toStdString();
        return picture;
    }
    static QImage decoded(const QByteArray &Png) { return QImage::fromData(Png, "PNG"); }
};

TEST_F(FetchIconTest, WhatASiteGives)
{
    peers->putFile("both.png", pictureBytes(32, 32, qRgb(200, 0, 0), "PNG"));
    peers->putFile("both.ico", pictureBytes(16, 16, qRgb(0, 0, 200), "BMP"));
    // The page names the ico first and the png second. The png is red and the ico blue, so the
    // colour at the centre tells which one was taken.
    peers->putFile("both.html",
                   R"(<head><link rel="icon" href="/both.ico"><link rel="icon" href="/both.png"></head>)");
    peers->putFile("shop/img/logo.png", pictureBytes(24, 24, qRgb(0, 150, 0), "PNG"));
    // The link has no leading slash and has to be resolved against the page's folder, giving
    // /shop/img/logo.png.
    peers->putFile("shop/index.html", R"(<head><link rel="shortcut icon" href="img/logo.png"></head>)");
    peers->putFile("huge.png", pictureBytes(600, 400, qRgb(10, 20, 30), "PNG"));
    peers->putFile("huge.html", R"(<head><link rel="icon" href="/huge.png"></head>)");
    // The site's default icon: a picture without transparency, magenta marking what is see-through.
    QImage plain(20, 20, QImage::Format_RGB32);
    plain.fill(qRgb(255, 255, 0));
    // A single magenta pixel in the corner, away from the centre that the table checks; its
    // neighbours stay yellow, so the test can tell one cleared pixel from a cleared picture.
    plain.setPixel(0, 0, qRgb(255, 0, 255));
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    plain.save(&buffer, "BMP");
    peers->putFile("favicon.ico", bmp);
    peers->putFile("plain.html", "<head><title>no icon link</title></head>");

    const struct
    {
        const char *page;
        QSize size;
        QRgb centre;
    } cases[] = {
        {"/both.html", {32, 32}, qRgb(200, 0, 0)},       // png before ico
        {"/shop/index.html", {24, 24}, qRgb(0, 150, 0)}, // a link relative to the page
        {"/huge.html", {256, 256}, qRgb(10, 20, 30)},    // scaled down to the icon size
        {"/plain.html", {20, 20}, qRgb(255, 255, 0)},    // the "/favicon.ico" fallback
    };
    for (const auto &c : cases) {
        const std::optional<QByteArray> png = fetch(QString::fromLatin1(c.page));
        ASSERT_TRUE(png.has_value()) << c.page;
        ASSERT_TRUE(png->startsWith("\x89PNG")) << c.page << ": the picture is handed over as a PNG";
        const QImage image = decoded(*png);
        EXPECT_EQ(image.size(), c.size) << c.page;
        // The mask drops the alpha byte, so only red, green and blue are compared.
        EXPECT_EQ(image.pixel(image.width() / 2, image.height() / 2) & 0xFFFFFF, c.centre & 0xFFFFFF)
            << c.page;
    }
    const QImage fallback = decoded(*fetch("/plain.html"));
    EXPECT_EQ(qAlpha(fallback.pixel(0, 0)), 0) << "magenta became transparent";
    EXPECT_EQ(qAlpha(fallback.pixel(1, 1)), 255);
}

TEST_F(FetchIconTest, ABrokenOrOversizedPictureGivesNoIcon)
{
    peers->putFile("broken.png", "\x89PNG\r\n\x1a\n this is no picture");
    peers->putFile("broken.html", R"(<head><link rel="icon" href="/broken.png"></head>)");
    peers->putFile("claims.png", pngClaiming(100000));
    peers->putFile("claims.html", R"(<head><link rel="icon" href="/claims.png"></head>)");
    // Too big to download at all: the cap stops it before any decoding.
    peers->putFile("big.html", R"(<head><link rel="icon" href="/big?n=2000000"></head>)");
    // The fallback must fail too, or a page whose own icon is refused could still get one from
    // here.
    peers->putFile("favicon.ico", "not a picture either");
    // Nothing was put for /missing.html: a page that cannot be loaded must also end in a
    // completion with an empty picture.
    for (const char *page : {"/broken.html", "/claims.html", "/big.html", "/missing.html"}) {
        const std::optional<QByteArray> png = fetch(QString::fromLatin1(page));
        ASSERT_TRUE(png.has_value()) << page << ": the completion still comes";
        EXPECT_TRUE(png->isEmpty()) << page;
    }
    // The same claim without the network, so a refusal here comes from the conversion itself and
    // not from the download.
    EXPECT_TRUE(SiteIconToPNG(pngClaiming(100000)).isEmpty());
    EXPECT_FALSE(SiteIconToPNG(pictureBytes(8, 8, qRgb(1, 1, 1), "PNG")).isEmpty())
        << "the control case decodes";
}

class FetchIconStoreTest : public FetchIconTest
{
protected:
    void SetUp() override
    {
        // An ASSERT inside a called function leaves only that function. The wrapper carries the
        // failure on, so the database is not opened after a failed start of the peers.
        ASSERT_NO_FATAL_FAILURE(WebPeersSuite::SetUp());
        ASSERT_NO_FATAL_FAILURE(dbtest::OpenNewDatabaseCopy(dir, QStringLiteral("icons.fdb"), db));
    }
    void TearDown() override
    {
        // Waits for the running fetches first; their callbacks may still store into the database
        // that is closed next.
        FetchIconTest::TearDown();
        db.reset();
    }
    int storedIcons()
    {
        // A fresh list each time, so the count comes from the database and not from a list a test
        // has already changed.
        TNoteIconList icons(db.get());
        icons.LoadAll();
        return icons.Count();
    }
    // Declared before db: members are destroyed in reverse order, so the connection closes before
    // the folder with its file is removed.
    QTemporaryDir dir;
    std::unique_ptr<TDatabase> db;
};

TEST_F(FetchIconStoreTest, ASiteFetchedTwiceGivesOneIcon)
{
    peers->putFile("twice.png", pictureBytes(48, 48, qRgb(90, 60, 30), "PNG"));
    peers->putFile("twice.html", R"(<head><link rel="icon" href="/twice.png"></head>)");
    const int before = storedIcons();
    qint32 ids[2] = {-1, -1};
    for (qint32 &id : ids) {
        // Loaded anew in each round, so the second round can know the first icon only from the
        // database.
        TNoteIconList icons(db.get());
        icons.LoadAll();
        const std::optional<QByteArray> png = fetch("/twice.html");
        ASSERT_TRUE(png.has_value() && !png->isEmpty());
        id = StoreSiteIcon(icons, *png);
        ASSERT_GE(id, FirstUserNoteIconID);
    }
    EXPECT_EQ(ids[0], ids[1]) << "the second fetch points to the icon the first stored";
    EXPECT_EQ(storedIcons(), before + 1);
    TNoteIconList icons(db.get());
    icons.LoadAll();
    const TNoteIcon *icon = icons.FindIcon(ids[0]);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(QImage::fromData(icon->Icon()).size(), QSize(48, 48)) << "a small icon keeps its size";
    EXPECT_DOUBLE_EQ(icon->LastUsed(), 1.0);
    // An empty picture, which is what a failed fetch hands over, gives -1 and adds no row.
    EXPECT_EQ(StoreSiteIcon(icons, QByteArray()), -1);
    EXPECT_EQ(storedIcons(), before + 1);
}

TEST_F(FetchIconStoreTest, ACancelOrAClosedWindowDropsTheLateResult)
{
    peers->putFile("slowicon.png", pictureBytes(16, 16, qRgb(5, 5, 5), "PNG"));
    const int before = storedIcons();
    const struct
    {
        const char *name;
        bool detach;
    } cases[] = {{"cancel", true}, {"window closed", false}};
    for (const auto &c : cases) {
        // The log grows over both cases. Searching from this mark keeps the second case from
        // taking the first one's request for its own.
        const int requestsBefore = int(peers->log().size());
        auto window = std::make_unique<QObject>();
        TNoteIconList icons(db.get());
        icons.LoadAll();
        bool called = false;
        // "/slow" stalls for seconds before its page ends: the owner goes away meanwhile.
        auto *thread = new TFetchIconThread(peers->url("/slow"), window.get(), [&](TFetchIconThread &Thread) {
            called = true;
            // Stores like a real owner would, so a late call shows up twice: in the flag and in
            // the number of icons.
            StoreSiteIcon(icons, Thread.Picture());
        });
        // The owner leaves only after the request has reached the peer. Leaving earlier could end
        // the fetch before its download began, and a late result would not be covered.
        ASSERT_TRUE(qrvltest::waitUntil([&] {
            const QJsonArray log = peers->log();
            for (int i = requestsBefore; i < log.size(); ++i)
                if (log.at(i).toObject().value("path").toString() == "/slow")
                    return true;
            return false;
        })) << c.name
            << ": the download runs";
        // The two ways out: Detach cuts the tie while the window lives on, and destroying the
        // window takes the receiver away without telling the thread.
        if (c.detach)
            thread->Detach();
        else
            window.reset();
        ASSERT_TRUE(qrvltest::waitUntil([] { return TFetchIconThread::LiveCount() == 0; }, 30000)) << c.name;
        // Means something only after the wait above: while the thread is alive, the call could
        // still be on its way.
        EXPECT_FALSE(called) << c.name;
        EXPECT_EQ(storedIcons(), before) << c.name;
    }
    // A later fetch starts at once and completes.
    peers->putFile("after.html", R"(<head><link rel="icon" href="/slowicon.png"></head>)");
    const std::optional<QByteArray> png = fetch("/after.html");
    ASSERT_TRUE(png.has_value());
    EXPECT_FALSE(png->isEmpty());
}

} // namespace
