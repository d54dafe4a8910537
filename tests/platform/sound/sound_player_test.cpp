/*
 * Checks how a sound's name decides the way it is played: as a wave file, as an MP3 or as a sound
 * of the desktop theme. The tests write tiny generated files to a temporary folder, hand their
 * paths to one player and watch the state it exposes. Loading and playing go on after the call
 * returns, so results are awaited with waitUntil or a signal spy rather than read at once. The
 * default sound is also examined byte by byte, since it must be a real, audible wave and be found
 * from whatever folder the program runs in.
 */
#include "platform/sound/sound_player.h"
#include "tests/common/wait_until.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QSoundEffect>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

// A third of a second of silence, 16-bit mono at 44.1 kHz.
QByteArray silentWave()
{
    // 44100 / 3 gives 14700 samples, at two bytes each 29400 bytes.
    const QByteArray samples(44100 / 3 * 2, '\0');
    QByteArray h;
    // Wave files store numbers with the low byte first: 44100 is 0xAC44 and goes out as 44 AC 00
    // 00.
    const auto u32 = [&h](quint32 v) {
        for (int i = 0; i < 4; ++i)
            h.append(char(v >> (8 * i)));
    };
    const auto u16 = [&h](quint16 v) {
        h.append(char(v));
        h.append(char(v >> 8));
    };
    h += "RIFF";
    // The RIFF size leaves out its own first 8 bytes: 36 remaining header bytes and 29400 of
    // samples make 29436, in a file of 29444.
    u32(36 + quint32(samples.size()));
    h += "WAVEfmt ";
    // The format block is 16 bytes long: PCM, one channel, the sample rate, bytes per second,
    // bytes per sample and bits per sample. These must agree with each other: 44100 * 2 = 88200.
    u32(16);
    u16(1);
    u16(1);
    u32(44100);
    u32(88200);
    u16(2);
    u16(16);
    h += "data";
    u32(quint32(samples.size()));
    return h + samples;
}

// Twenty silent MPEG-1 layer III frames (128 kbit/s, 44.1 kHz): about half a second.
QByteArray silentMP3()
{
    // A frame of this kind is 144 * 128000 / 44100 = 417 bytes long, rounded down. The length must
    // be exact, because a decoder looks for the next header right behind it. Each frame holds 1152
    // samples, so twenty last about 0.52 s.
    QByteArray frame(417, '\0');
    frame[0] = char(0xFF);
    frame[1] = char(0xFB);
    frame[2] = char(0x90);
    frame[3] = char(0x64);
    return frame.repeated(20);
}

class SoundPlayerTest : public ::testing::Test
{
protected:
    QString file(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        // EXPECT, because an ASSERT can't be used in a function that returns a value. The file is
        // closed when f goes out of scope, so its bytes are written out before the caller uses the
        // path.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    // Declared before the player and so destroyed after it: the folder is still there while the
    // player shuts down.
    QTemporaryDir m_dir;
    TSoundPlayer m_player;
};

} // namespace

TEST(SoundKind, ByTheNamesExtensionInAnyCase)
{
    // Only a real extension counts: "/home/ann/wav" has no dot and is taken for a theme sound. So
    // is an .ogg file, although it comes with a path.
    const struct
    {
        const char *name;
        TSoundKind kind;
    } cases[] = {
        {"/home/ann/ding.wav", TSoundKind::Wave},       {"DING.WAV", TSoundKind::Wave},
        {"/home/ann/tune.mp3", TSoundKind::MP3},        {"tune.Mp3", TSoundKind::MP3},
        {"message-new-email", TSoundKind::ThemeSound},  {"SystemAsterisk", TSoundKind::ThemeSound},
        {"/home/ann/tune.ogg", TSoundKind::ThemeSound}, {"/home/ann/wav", TSoundKind::ThemeSound},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SoundKindOf(QString::fromUtf8(c.name)), c.kind) << c.name;
}

TEST_F(SoundPlayerTest, WaveFilesLoadAndBrokenOnesAreNotPlayed)
{
    const struct
    {
        const char *name;
        QByteArray bytes; // empty: the file is not written
        QSoundEffect::Status status;
    } cases[] = {
        {"good.wav", silentWave(), QSoundEffect::Ready},
        {"broken.wav", QByteArray("RIFF but nothing after it"), QSoundEffect::Error},
        {"missing.wav", QByteArray(), QSoundEffect::Error},
    };
    for (const auto &c : cases) {
        const QString name = QString::fromUtf8(c.name);
        // The missing file still gets a full path in the temporary folder, so only its absence
        // makes it fail.
        const QString path = c.bytes.isEmpty() ? m_dir.filePath(name) : file(name, c.bytes);
        m_player.PlaySomeSound(path);
        ASSERT_NE(m_player.WaveEffect(), nullptr);
        EXPECT_EQ(m_player.WaveEffect()->source(), QUrl::fromLocalFile(path)) << c.name;
        // The source is set at once but the file is loaded later, so the status means something
        // only after it has left Loading. Broken and missing files must both end in Error.
        EXPECT_TRUE(qrvltest::waitUntil([&] {
            return m_player.WaveEffect()->status() != QSoundEffect::Loading;
        })) << c.name;
        EXPECT_EQ(m_player.WaveEffect()->status(), c.status) << c.name;
        EXPECT_FALSE(m_player.MP3Playing());
    }
}

// The shipped default sound: a PCM wave that is no silence and that the sound effect decodes.
TEST(DefaultSound, IsShippedAsAnAudiblePCMWave)
{
    QFile file(QStringLiteral(":/sounds/") + QLatin1String(DefaultSoundName));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "the program carries its default sound";
    const QByteArray bytes = file.readAll();
    // The header reads below go up to byte 43, so a shorter file has to stop the test here.
    ASSERT_GT(bytes.size(), 44);
    // Going through uchar keeps bytes of 0x80 and above from turning negative: 44 AC gives 0x44 +
    // 0xAC00 = 44100.
    const auto u16 = [&](int at) { return quint16(uchar(bytes[at])) | quint16(uchar(bytes[at + 1])) << 8; };
    const auto u32 = [&](int at) { return quint32(u16(at)) | quint32(u16(at + 2)) << 16; };
    EXPECT_EQ(bytes.left(4), QByteArray("RIFF"));
    EXPECT_EQ(u32(4), quint32(bytes.size() - 8));
    EXPECT_EQ(bytes.mid(8, 8), QByteArray("WAVEfmt "));
    EXPECT_EQ(u16(20), 1) << "PCM";
    const int channels = u16(22);
    const quint32 rate = u32(24);
    const int bits = u16(34);
    EXPECT_EQ(bits, 16);
    EXPECT_GE(rate, 22050u);
    // The fixed offsets hold only for a plain 44-byte header. A replacement sound with another
    // block before its samples fails here, even if it would play.
    ASSERT_EQ(bytes.mid(36, 4), QByteArray("data"));
    const quint32 length = u32(40);
    ASSERT_EQ(length, quint32(bytes.size() - 44));
    // The 2 is the bytes per sample, as checked by the 16 bits above. For example, 88200 bytes in
    // mono at 44100 Hz last one second.
    const double seconds = double(length) / (rate * quint32(channels) * 2);
    EXPECT_GT(seconds, 0.3);
    EXPECT_LT(seconds, 3.0) << "a chime, not a tune";
    int peak = 0;
    // Widened to int before abs, so that -32768 gives 32768 and counts as clipped; it has no
    // positive counterpart in 16 bits.
    for (int at = 44; at + 1 < bytes.size(); at += 2)
        peak = std::max(peak, std::abs(int(qint16(u16(at)))));
    EXPECT_GT(peak, 8000) << "heard, not silent";
    EXPECT_LT(peak, 32767) << "not clipped";
}

TEST_F(SoundPlayerTest, TheDefaultSoundsBareNamePlaysTheShippedCopyWhateverTheWorkingFolder)
{
    // The working folder holds no sound at all, as when the program starts from a desktop entry.
    const struct Restore
    {
        // Read when the object is made, so it must stand before setCurrent(). The destructor
        // brings the old folder back even when an ASSERT leaves early, and does so before the
        // fixture removes the temporary folder.
        QString folder = QDir::currentPath();
        ~Restore() { QDir::setCurrent(folder); }
    } restore;
    ASSERT_TRUE(QDir::setCurrent(m_dir.path()));
    const QString own = file(QStringLiteral("own.wav"), silentWave());
    const struct
    {
        QString name;
        QUrl source;
    } cases[] = {
        {QLatin1String(DefaultSoundName), QUrl(QStringLiteral("qrc:/sounds/DefaultSound.wav"))},
        // A name with a folder is always the user's own file, even one named like ours.
        {own, QUrl::fromLocalFile(own)},
        {m_dir.filePath(QLatin1String(DefaultSoundName)),
         QUrl::fromLocalFile(m_dir.filePath(QLatin1String(DefaultSoundName)))},
    };
    // The third path names a file that was never written: the URL is chosen from the name alone,
    // without looking at the disk.
    for (const auto &c : cases) {
        EXPECT_EQ(SoundFileUrl(c.name), c.source) << c.name.toStdString();
    }
    m_player.PlaySomeSound(QLatin1String(DefaultSoundName));
    ASSERT_NE(m_player.WaveEffect(), nullptr);
    EXPECT_EQ(m_player.WaveEffect()->source(), QUrl(QStringLiteral("qrc:/sounds/DefaultSound.wav")));
    EXPECT_TRUE(
        qrvltest::waitUntil([&] { return m_player.WaveEffect()->status() != QSoundEffect::Loading; }));
    EXPECT_EQ(m_player.WaveEffect()->status(), QSoundEffect::Ready) << "the shipped sound decodes";
}

TEST_F(SoundPlayerTest, AnMP3PlaysToItsEndAndASecondOneMeanwhileIsIgnored)
{
    const QString first = file(QStringLiteral("first.mp3"), silentMP3());
    const QString second = file(QStringLiteral("second.mp3"), silentMP3());
    // The spy must listen before playing starts, or it could miss the signal.
    QSignalSpy finished(&m_player, &TSoundPlayer::MP3Finished);
    m_player.PlaySomeSound(first);
    EXPECT_TRUE(m_player.MP3Playing());
    EXPECT_EQ(m_player.LastPlayerAction(), QStringLiteral("open"));
    // The refusal is immediate and the second file is not queued, hence the single finished signal
    // counted below.
    EXPECT_FALSE(m_player.PlayMP3Sound(second)) << "one MP3 at a time";
    ASSERT_TRUE(qrvltest::waitUntil([&] { return !finished.isEmpty(); }));
    EXPECT_TRUE(finished.first().first().toBool()) << "played to its end";
    EXPECT_EQ(m_player.LastPlayerAction(), QStringLiteral("play"));
    EXPECT_FALSE(m_player.MP3Playing());
    EXPECT_EQ(finished.size(), 1);

    EXPECT_TRUE(m_player.PlayMP3Sound(second)) << "the player is free again";
    ASSERT_TRUE(qrvltest::waitUntil([&] { return finished.size() == 2; }));
    EXPECT_TRUE(finished.last().first().toBool());
}

TEST_F(SoundPlayerTest, MissingFoldersAndUndecodableMP3sEndQuietly)
{
    // A folder whose name ends in .mp3 passes for an MP3 by its name, so existence alone must not
    // be enough to open it.
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("folder.mp3")));
    EXPECT_FALSE(m_player.PlayMP3Sound(m_dir.filePath(QStringLiteral("missing.mp3"))));
    EXPECT_FALSE(m_player.PlayMP3Sound(m_dir.filePath(QStringLiteral("folder.mp3"))));
    EXPECT_FALSE(m_player.MP3Playing());
    EXPECT_TRUE(m_player.LastPlayerAction().isEmpty()) << "nothing was opened";

    QSignalSpy finished(&m_player, &TSoundPlayer::MP3Finished);
    // The start succeeds because the file exists; that it can't be decoded shows only later, as a
    // finished signal carrying false. The player must be free again afterwards, just as after a
    // full play.
    EXPECT_TRUE(m_player.PlayMP3Sound(file(QStringLiteral("text.mp3"), QByteArray("no sound in here\n"))));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return !finished.isEmpty(); }));
    EXPECT_FALSE(finished.first().first().toBool());
    EXPECT_FALSE(m_player.MP3Playing());
    EXPECT_EQ(m_player.LastPlayerAction(), QStringLiteral("open")) << "it never played";
    // Late notices of the freed player change nothing.
    QTest::qWait(0);
    EXPECT_EQ(finished.size(), 1);
}

TEST_F(SoundPlayerTest, AnyOtherNameIsASoundOfTheTheme)
{
    m_player.PlaySomeSound(QStringLiteral("message-new-email"));
    EXPECT_EQ(m_player.LastThemeSound(), QStringLiteral("message-new-email"));
    // The wave effect is still null after a theme sound, so callers must test for it before using
    // it.
    EXPECT_EQ(m_player.WaveEffect(), nullptr);
    EXPECT_FALSE(m_player.MP3Playing());
    EXPECT_TRUE(m_player.LastPlayerAction().isEmpty());
    // An empty name takes the theme path as well and replaces the remembered name, so the earlier
    // one doesn't linger.
    m_player.PlaySomeSound(QString());
    EXPECT_TRUE(m_player.LastThemeSound().isEmpty());
    EXPECT_FALSE(m_player.LastThemeSoundStarted()) << "no name, nothing asked of the sound service";
}
