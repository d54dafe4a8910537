// Sender pictures: the entry texts, the stored rows, and the downloads against the web peers on
// 127.0.0.1 (the avatar service and a sender's web site over https), with the gate that keeps
// messages from reaching private hosts.

#include "mail_account_fixture.h"

#include "mail/model/mail_icons.h"

#include "app/utils/internet.h"

#include "tests/app/utils/web_peers.h"
#include "tests/common/wait_until.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QtEndian>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

using namespace mailmodeltest;

namespace {

// A valid RGBA PNG of noise (so it does not compress below a few bytes per pixel).
QByteArray makePng(int Width, int Height)
{
    // A PNG chunk is a big-endian length, a four-letter type, the data and a CRC. The length
    // counts the data alone, while the CRC runs over type and data together, which is why both are
    // joined in body first. For IEND, without data, the length is 0 and the CRC covers just the
    // four letters.
    auto chunk = [](const char *type, const QByteArray &data) {
        QByteArray out(4, '\0');
        qToBigEndian<quint32>(quint32(data.size()), out.data());
        const QByteArray body = QByteArray(type, 4) + data;
        out += body;
        QByteArray crc(4, '\0');
        qToBigEndian<quint32>(
            quint32(crc32(0, reinterpret_cast<const Bytef *>(body.constData()), uInt(body.size()))),
            crc.data());
        return out + crc;
    };
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(quint32(Width), header.data());
    qToBigEndian<quint32>(quint32(Height), header.data() + 4);
    header[8] = 8; // bit depth
    header[9] = 6; // RGBA
    QByteArray raw;
    // A fixed seed gives the same picture for the same size on each call, so stored or downloaded
    // bytes can be compared with it.
    QRandomGenerator random(42);
    for (int y = 0; y < Height; ++y) {
        // A scan line starts with its filter byte; 0 means the pixels follow unfiltered. An 8 by 8
        // picture has 8 * (1 + 32) = 264 raw bytes.
        raw += '\0';
        for (int x = 0; x < Width * 4; ++x)
            raw += char(x % 4 == 3 ? 255 : random.bounded(256));
    }
    // compressBound gives the worst case for the buffer; compress then overwrites size with the
    // length really used, and without the cut to it the IDAT chunk would carry trailing zeros.
    uLongf size = compressBound(uLong(raw.size()));
    QByteArray packed(int(size), '\0');
    compress(reinterpret_cast<Bytef *>(packed.data()), &size,
             reinterpret_cast<const Bytef *>(raw.constData()), uLong(raw.size()));
    packed.resize(int(size));
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", packed) +
           chunk("IEND", QByteArray());
}

TEST(MailIconTexts, SourceTextAndInitials)
{
    // The source is the lower-cased name with quotes dropped and runs of blanks made one, or the
    // address when the name is blank. Initials come from the first two words that hold a letter or
    // digit: in "(x) - bob" the bracket is skipped and the dash is no word, so X and B remain,
    // while "anna maria lopez" stops at AM. A text without such a character gives none.
    const struct
    {
        const char *email;
        const char *name;
        const char *source;
        const char *initials;
    } cases[] = {
        {"JS@Example.com", "John Smith", "john smith", "JS"},
        {"js@example.com", "  ", "js@example.com", "J"},
        {"a@b.c", "  Anna \t Maria   Lopez ", "anna maria lopez", "AM"},
        {"a@b.c", "\"Smith, John\" Jr", "smith, john jr", "SJ"},
        {"a@b.c", "(x) - bob", "(x) - bob", "XB"},
        {"a@b.c", "émile zola", "émile zola", "ÉZ"},
        {"a@b.c", "1st choice", "1st choice", "1C"},
        {"a@b.c", "---", "---", ""},
    };
    for (const auto &c : cases) {
        const QString source =
            MailIconSourceText(QString::fromUtf8(c.email).toLower(), QString::fromUtf8(c.name));
        EXPECT_EQ(source, QString::fromUtf8(c.source)) << c.name;
        EXPECT_EQ(MailIconInitials(source), QString::fromUtf8(c.initials)) << c.name;
    }
}

TEST(MailIconTexts, GenericAddressesAndNamesLikeTheDomain)
{
    // A role word after a dot is not enough: "me.info" stays personal. A part before the "@" that
    // equals the first label of the domain is generic, as with "shop", and a text without "@" is
    // not.
    const struct
    {
        const char *email;
        bool generic;
    } generic[] = {{"noreply@shop.com", true}, {"no-reply@shop.com", true}, {"customer.service@x.org", true},
                   {"info@x.org", true},       {"hello@x.org", true},       {"me.info@x.org", false},
                   {"shop@shop.com", true},    {"john@example.com", false}, {"nobody", false}};
    for (const auto &c : generic)
        EXPECT_EQ(TMailIconUpdateThread::IsGenericAddress(QLatin1String(c.email)), c.generic) << c.email;

    // The last two rows bound the match from below: "acme" fails though its domain begins with it,
    // and "abcde" fails though it shares the four letters "bcde". "acme corporation" passes
    // against "acme-corp.com" despite the hyphen and the different ends.
    const struct
    {
        const char *name;
        const char *domain;
        bool resembles;
    } names[] = {{"example.com", "example.com", true},
                 {"acme corporation", "acme-corp.com", true},
                 {"john smith", "example.com", false},
                 {"acme", "acme.com", false},
                 {"abcde", "bcde", false}};
    for (const auto &c : names)
        EXPECT_EQ(NameResemblesDomain(QLatin1String(c.name), QLatin1String(c.domain)), c.resembles) << c.name;
}

TEST(MailIconTexts, SiteIconAddressFromThePageHead)
{
    // An empty address means that no icon link was found. A .png beats an .ico named before it,
    // while a .gif does not displace an earlier .ico. A relative "img/fav.ico" is taken from the
    // site's root, "//" gets https, and a link in the body does not count.
    const struct
    {
        const char *page;
        const char *address;
    } cases[] = {
        {R"(<html><head><link rel="icon" href="/a.ico"><link rel="icon" href="/b.png"></head>)", "/b.png"},
        {R"(<head><link rel="shortcut icon" href="img/fav.ico" ><link rel=icon href="x.gif"></head>)",
         "/img/fav.ico"},
        {R"(<head><link rel=icon href="//cdn.example.com/i.gif"/></head>)", "https://cdn.example.com/i.gif"},
        {R"(<head><link rel="icon" href="https://example.com/i.svg"></head>)", "https://example.com/i.svg"},
        {R"(<head><title>x</title></head><body><link rel="icon" href="/late.png"></body>)", ""},
        {R"(<head><link rel="stylesheet" href="/s.css"></head>)", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FindSiteIconAddress(QByteArray(c.page)), QLatin1String(c.address)) << c.page;
}

TEST(MailIconTexts, OnlyPublicHostsPass)
{
    const struct
    {
        const char *host;
        bool allowed;
    } cases[] = {{"127.0.0.1", false},
                 {"localhost", false},
                 {"10.1.2.3", false},
                 {"172.16.0.1", false},
                 {"172.32.0.1", true},
                 {"192.168.1.1", false},
                 {"169.254.169.254", false},
                 {"100.64.0.1", false},
                 {"0.0.0.0", false},
                 {"224.0.0.1", false},
                 {"::1", false},
                 {"fe80::1", false},
                 {"fd00::1", false},
                 {"::ffff:127.0.0.1", false},
                 {"8.8.8.8", true},
                 {"2001:4860::8888", true},
                 {"", false},
                 {"no-such-host.invalid", false}};
    for (const auto &c : cases)
        EXPECT_EQ(IsPublicHost(QLatin1String(c.host)), c.allowed) << c.host;
}

class MailIconStoreTest : public MailAccountTest
{
};

TEST_P(MailIconStoreTest, EntriesAreStoredAndLoadedBack)
{
    const QByteArray png = makePng(8, 8);
    qint32 id = 0, color = 0;
    {
        TMailIconList list(fresh.get());
        EXPECT_EQ(list.Count(), 0);
        TMailIcon *icon =
            list.FindIcon(QStringLiteral("John.Smith@Example.com"), QStringLiteral("John Smith"));
        // The address is the key, compared without case, and an empty name still finds the entry.
        // A second entry made here would turn the count below into 3.
        EXPECT_EQ(list.FindIcon(QStringLiteral("john.smith@example.com"), QString()), icon);
        icon->SetSource(QStringLiteral("john smith"));
        icon->SetIcon(png);
        icon->SetLastChanged(45000.5);
        id = icon->idMailIcon();
        color = icon->Color();
        EXPECT_GT(id, 0);
        // The colour packs three components into its low 24 bits. For 0xC81E64 the shifts give
        // 100, 30 and 200, each inside the range 25 to 224 that keeps components away from both
        // extremes.
        for (int shift : {0, 8, 16}) {
            const int component = (color >> shift) & 0xFF;
            EXPECT_GE(component, 25);
            EXPECT_LE(component, 224);
        }
        list.FindIcon(QStringLiteral("broken@example.com"), QString())->SetIcon(QByteArray("not a picture"));
    } // stored by the list's end
    TMailIconList list(fresh.get());
    ASSERT_EQ(list.Count(), 2);
    const int index = list.IndexOfEMail(QStringLiteral("john.smith@example.com"));
    ASSERT_GE(index, 0);
    TMailIcon *icon = list.Get(index);
    EXPECT_EQ(icon->idMailIcon(), id);
    EXPECT_EQ(icon->Source(), QStringLiteral("john smith"));
    EXPECT_EQ(icon->Color(), color);
    EXPECT_EQ(icon->Icon(), png);
    EXPECT_DOUBLE_EQ(icon->LastChanged(), 45000.5);
    EXPECT_FALSE(icon->Modified());
    EXPECT_FALSE(list.Get(list.IndexOfEMail(QStringLiteral("broken@example.com")))->HasIcon())
        << "a stored blob that is no picture is not used";
}

INSTANTIATE_TEST_SUITE_P(Plain, MailIconStoreTest, ::testing::Values(""));
INSTANTIATE_TEST_SUITE_P(Enciphered, MailIconStoreTest, ::testing::Values("data password"));

class MailIconDownloadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(peers.started());
        QDir(peers.staticFolder()).mkpath(QStringLiteral("avatar"));
        // The settings are shared by all tests of the process and handed out by reference, so the
        // copy has to be taken before the first change.
        saved = MailIconSettings();
        TMailIconSettings &settings = MailIconSettings();
        settings.AvatarHost = QStringLiteral("127.0.0.1:%1").arg(peers.httpsPort());
        settings.AllowPrivateHosts = true;
        settings.CAFile = peers.certificateFile();
        settings.SitePort = peers.httpsPort();
        // The callback reads the offline flag at the time of the call, so a test can switch it
        // between two draws. It holds this, and TearDown replaces it before the fixture goes.
        settings.WebAccess = [this] {
            TWebAccess access;
            access.Offline = offline;
            return access;
        };
    }
    void TearDown() override
    {
        // A download thread can outlive its list. It is waited for before the settings are put
        // back, so that none still runs with the test's hosts or the callback into this fixture.
        EXPECT_TRUE(qrvltest::waitUntil([] { return TMailIconUpdateThread::LiveCount() == 0; }));
        MailIconSettings() = saved;
    }
    // Requests that began with path (empty: every request but the log reads themselves).
    int requestsFor(const QString &path) const
    {
        // With "/__log", "/avatar/a.png" and "/favicon.ico" seen, an empty path gives 2 and
        // "/favicon.ico" gives 1. Reading the log is a request too and would otherwise raise each
        // later count.
        int count = 0;
        for (const QJsonValue &entry : peers.log()) {
            const QString seen = entry.toObject().value("path").toString();
            if (seen.startsWith(path) && !seen.startsWith(QLatin1String("/__log")))
                ++count;
        }
        return count;
    }
    QString avatarPath(const QString &email) const
    {
        // The hash is taken of the address as given, so capitals would lead to another path; the
        // tests pass lower case. They drop the leading slash when they put the file on the peer.
        return QStringLiteral("/avatar/") + SHA256Hex(email).toLower() + QStringLiteral(".png");
    }
    // Draws the entry once and waits for its download to end; whether a picture arrived.
    bool download(TMailIconList &list, TMailIcon &icon)
    {
        bool loaded = false;
        // The callback reports a picture that arrived. A refused or failed download shows only in
        // LoaderCount falling to 0, so that is what is waited for.
        list.OnIconLoaded = [&](TMailIcon *i) { loaded = i == &icon; };
        icon.AfterDraw(false);
        EXPECT_TRUE(qrvltest::waitUntil([&] { return list.LoaderCount() == 0; }));
        // The callback refers to locals of this function and must not stay in the list after the
        // return.
        list.OnIconLoaded = nullptr;
        return loaded;
    }

    WebPeers peers;
    TMailIconSettings saved;
    bool offline = false;
};

TEST_F(MailIconDownloadTest, AvatarArrivesOnceWithinThreeDaysAndNeverOffline)
{
    const QString email = QStringLiteral("john.smith@example.com");
    const QByteArray png = makePng(16, 16);
    peers.putFile(avatarPath(email).mid(1), png);
    TMailIconList list(nullptr);
    TMailIcon *icon = list.FindIcon(email, QStringLiteral("John Smith"));
    bool loaded = false;
    list.OnIconLoaded = [&](TMailIcon *i) { loaded = i == icon; };
    const TDateTime now = qrvl::QDateTimeToDateTime(QDateTime::currentDateTime());
    icon->AfterDraw(false, now);
    icon->AfterDraw(false, now + 0.5);
    EXPECT_EQ(list.LoaderCount(), 1) << "two draws start one download";
    ASSERT_TRUE(qrvltest::waitUntil([&] { return loaded; }));
    EXPECT_EQ(icon->Icon(), png);
    EXPECT_EQ(requestsFor(avatarPath(email)), 1);
    EXPECT_EQ(requestsFor(QStringLiteral("/favicon.ico")), 0) << "a personal address gets no site icon";

    // The waiting time is counted from LastChanged in days: 2.9 is 2 days, 21 hours and 36
    // minutes, still too early. The two refusals that follow use 4, which is due by itself as the
    // last draw shows, so only the drawing mode and the offline flag can hold them back.
    icon->AfterDraw(false, icon->LastChanged() + 2.9);
    EXPECT_EQ(list.LoaderCount(), 0) << "within three days";
    icon->AfterDraw(true, icon->LastChanged() + 4);
    EXPECT_EQ(list.LoaderCount(), 0) << "a drawing without the picture asks for none";
    offline = true;
    icon->AfterDraw(false, icon->LastChanged() + 4);
    EXPECT_EQ(list.LoaderCount(), 0) << "offline";
    offline = false;
    icon->AfterDraw(false, icon->LastChanged() + 4);
    EXPECT_EQ(list.LoaderCount(), 1) << "three days later";
}

TEST_F(MailIconDownloadTest, PrivateHostsAreNeverContacted)
{
    MailIconSettings().AllowPrivateHosts = false;
    TMailIconList list(nullptr);
    const QString email = QStringLiteral("anna@example.org");
    // Both pictures lie ready on the peer, so a missing icon comes from the gate and not from an
    // empty server.
    peers.putFile(avatarPath(email).mid(1), makePng(16, 16));
    peers.putFile(QStringLiteral("favicon.ico"), makePng(32, 32));
    // The avatar host is 127.0.0.1; the site of "support@localhost" resolves to 127.0.0.1.
    EXPECT_FALSE(download(list, *list.FindIcon(email, QStringLiteral("Anna"))));
    EXPECT_FALSE(download(list, *list.FindIcon(QStringLiteral("support@localhost"), QString())));
    EXPECT_EQ(requestsFor(QString()), 0) << "no request reached the loopback server";
}

TEST_F(MailIconDownloadTest, SiteIconsOfRoleAddresses)
{
    // Without an avatar host the site's icon is the one source left, so each row depends on the
    // page and the icon files alone.
    MailIconSettings().AvatarHost.clear();
    const QString sender = QStringLiteral("support@127.0.0.1");
    const QByteArray big = makePng(32, 32);
    // left(1000) would give fewer bytes from a shorter picture. The noise prevents that, as 32 *
    // 32 * 3 = 3072 random bytes hardly compress.
    ASSERT_GT(big.size(), 1000);
    const QByteArray exactly1000 = big.left(1000);

    struct Case
    {
        const char *name;
        QByteArray index;   // the page; empty: none (a directory listing)
        QByteArray favicon; // "/favicon.ico"
        QByteArray linked;  // "/pic.png"
        bool loaded;
    } cases[] = {
        {"the default icon of 1000 bytes is refused", "", exactly1000, "", false},
        {"a larger default icon is taken", "", big, "", true},
        {"the icon named in the head wins", R"(<head><link rel="icon" href="/pic.png"></head>)", exactly1000,
         big, true},
        {"a named icon that is not there falls back to no icon",
         R"(<head><link rel="icon" href="/none.png"></head>)", exactly1000, "", false},
    };
    for (const Case &c : cases) {
        // The folder outlives a row, so the page and the linked picture of the row before are
        // removed; favicon.ico is simply overwritten.
        QFile::remove(peers.staticFolder() + QStringLiteral("/index.html"));
        QFile::remove(peers.staticFolder() + QStringLiteral("/pic.png"));
        if (!c.index.isEmpty())
            peers.putFile(QStringLiteral("index.html"), c.index);
        if (!c.linked.isEmpty())
            peers.putFile(QStringLiteral("pic.png"), c.linked);
        peers.putFile(QStringLiteral("favicon.ico"), c.favicon);
        TMailIconList list(nullptr);
        TMailIcon *icon = list.FindIcon(sender, QString());
        EXPECT_EQ(download(list, *icon), c.loaded) << c.name;
        EXPECT_EQ(icon->HasIcon(), c.loaded) << c.name;
    }
    // A personal address whose name has nothing of the domain gets no site icon.
    const int before = requestsFor(QString());
    TMailIconList list(nullptr);
    EXPECT_FALSE(
        download(list, *list.FindIcon(QStringLiteral("john@127.0.0.1"), QStringLiteral("John Smith"))));
    EXPECT_EQ(requestsFor(QString()), before);
}

TEST_F(MailIconDownloadTest, DestroyingTheListWhileDownloadsRunTouchesNothing)
{
    // A peer that accepts connections and never answers: every download runs into its time-out.
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    // No accept call is needed: the kernel completes connections up to the backlog by itself, and
    // 64 leaves room for 15 downloads. The clients then wait for an answer that does not come.
    ASSERT_EQ(listen(listener, 64), 0);
    socklen_t length = sizeof address;
    // Port 0 in the zeroed address lets the system choose a free port, so it has to be read back
    // before it can go into the settings.
    getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length);
    MailIconSettings().AvatarHost = QStringLiteral("127.0.0.1:%1").arg(ntohs(address.sin_port));
    MailIconSettings().SitePort = ntohs(address.sin_port);

    auto calls = std::make_shared<int>(0);
    {
        TMailIconList list(nullptr);
        list.OnIconLoaded = [calls](TMailIcon *) { ++*calls; };
        for (int i = 0; i < 15; ++i)
            list.FindIcon(QStringLiteral("p%1@127.0.0.1").arg(i), QStringLiteral("Person %1").arg(i))
                ->AfterDraw(false);
        EXPECT_EQ(list.LoaderCount(), 15);
        EXPECT_EQ(TMailIconUpdateThread::LiveCount(), 15);
    }
    // The five waiting ones went with their entries; the ten running ones end on their own.
    EXPECT_LE(TMailIconUpdateThread::LiveCount(), 10);
    EXPECT_TRUE(qrvltest::waitUntil([] { return TMailIconUpdateThread::LiveCount() == 0; }));
    EXPECT_EQ(*calls, 0);
    // Closed after the last download has ended; closing it earlier would break the connections,
    // and the time-out would not be what ends them.
    close(listener);
}

} // namespace
