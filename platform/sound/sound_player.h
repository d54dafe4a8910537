#pragma once

// The program's sounds, chosen by the name's extension: a ".wav" file plays as a sound effect, an
// ".mp3" file through a media player (one at a time), any other name is a sound of the desktop's
// sound theme ("message-new-email"). Playing never blocks and never reports to the user: a missing,
// unreadable or undecodable sound, or a machine without an audio device, is simply not heard.
// User-interface thread only.

#include <QObject>
#include <QString>

class QMediaPlayer;
class QSoundEffect;
class QUrl;

enum class TSoundKind { Wave, MP3, ThemeSound };
TSoundKind SoundKindOf(const QString &FileName);

// The sound a reminder plays unless it names its own file; shipped inside the program.
inline constexpr char DefaultSoundName[] = "DefaultSound.wav";
// Where a sound file is read from: a bare name of one of the program's own sounds (such as
// DefaultSoundName) is the copy compiled into the program, whatever the working folder; any
// other name is a file.
QUrl SoundFileUrl(const QString &FileName);

class TSoundPlayer : public QObject
{
    Q_OBJECT
public:
    explicit TSoundPlayer(QObject *parent = nullptr);
    ~TSoundPlayer() override;

    void PlaySomeSound(const QString &FileName);
    // False when the request is ignored: no such file, a folder, or an MP3 is still playing.
    bool PlayMP3Sound(const QString &FileName);

    // The MP3 player exists from the open until the end of playing or a failure.
    bool MP3Playing() const { return FPlayer != nullptr; }
    // "open" while the file opens, "play" while it plays; empty before the first MP3.
    QString LastPlayerAction() const { return FLastPlayerAction; }
    // The effect of the last wave file (its source and status), null before the first.
    const QSoundEffect *WaveEffect() const { return FWave; }
    // The theme sound last asked for, and whether the sound service took the request.
    QString LastThemeSound() const { return FLastThemeSound; }
    bool LastThemeSoundStarted() const { return FThemeSoundStarted; }

signals:
    // The MP3 player was freed: Played is true when the file played to its end.
    void MP3Finished(bool Played);

private:
    void MediaPlayerNotify();
    void freePlayer(bool Played);
    void playThemeSound(const QString &Name);

    QMediaPlayer *FPlayer = nullptr;
    QString FLastPlayerAction;
    QSoundEffect *FWave = nullptr;
    bool FWaveWanted = false;
    void *FCanberra = nullptr;
    QString FLastThemeSound;
    bool FThemeSoundStarted = false;
};
