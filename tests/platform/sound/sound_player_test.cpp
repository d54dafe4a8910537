#include "platform/sound/sound_player.h"
#include "tests/common/wait_until.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QSoundEffect>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// A third of a second of silence, 16-bit mono at 44.1 kHz.
QByteArray silentWave()
{
    const QByteArray samples(44100 / 3 * 2, '\0');
    QByteArray h;
    const auto u32 = [&h](quint32 v) {
        for (int i = 0; i < 4; ++i)
            h.append(char(v >> (8 * i)));
    };
    const auto u16 = [&h](quint16 v) {
        h.append(char(v));
        h.append(char(v >> 8));
    };
    h += "RIFF";
    u32(36 + quint32(samples.size()));
    h += "WAVEfmt ";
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
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    QTemporaryDir m_dir;
    TSoundPlayer m_player;
};

} // namespace

TEST(SoundKind, ByTheNamesExtensionInAnyCase)
{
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
        const QString path = c.bytes.isEmpty() ? m_dir.filePath(name) : file(name, c.bytes);
        m_player.PlaySomeSound(path);
        ASSERT_NE(m_player.WaveEffect(), nullptr);
        EXPECT_EQ(m_player.WaveEffect()->source(), QUrl::fromLocalFile(path)) << c.name;
        EXPECT_TRUE(qrvltest::waitUntil([&] {
            return m_player.WaveEffect()->status() != QSoundEffect::Loading;
        })) << c.name;
        EXPECT_EQ(m_player.WaveEffect()->status(), c.status) << c.name;
        EXPECT_FALSE(m_player.MP3Playing());
    }
}

TEST_F(SoundPlayerTest, AnMP3PlaysToItsEndAndASecondOneMeanwhileIsIgnored)
{
    const QString first = file(QStringLiteral("first.mp3"), silentMP3());
    const QString second = file(QStringLiteral("second.mp3"), silentMP3());
    QSignalSpy finished(&m_player, &TSoundPlayer::MP3Finished);
    m_player.PlaySomeSound(first);
    EXPECT_TRUE(m_player.MP3Playing());
    EXPECT_EQ(m_player.LastPlayerAction(), QStringLiteral("open"));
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
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("folder.mp3")));
    EXPECT_FALSE(m_player.PlayMP3Sound(m_dir.filePath(QStringLiteral("missing.mp3"))));
    EXPECT_FALSE(m_player.PlayMP3Sound(m_dir.filePath(QStringLiteral("folder.mp3"))));
    EXPECT_FALSE(m_player.MP3Playing());
    EXPECT_TRUE(m_player.LastPlayerAction().isEmpty()) << "nothing was opened";

    QSignalSpy finished(&m_player, &TSoundPlayer::MP3Finished);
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
    EXPECT_EQ(m_player.WaveEffect(), nullptr);
    EXPECT_FALSE(m_player.MP3Playing());
    EXPECT_TRUE(m_player.LastPlayerAction().isEmpty());
    m_player.PlaySomeSound(QString());
    EXPECT_TRUE(m_player.LastThemeSound().isEmpty());
    EXPECT_FALSE(m_player.LastThemeSoundStarted()) << "no name, nothing asked of the sound service";
}
