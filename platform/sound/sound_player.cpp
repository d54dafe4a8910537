/*
 * Routes a sound request to one of three back ends. PlaySomeSound plays wave files itself and
 * hands the rest to PlayMP3Sound or playThemeSound. Wave and MP3 files load asynchronously, so
 * playback normally starts from a status signal, with FWaveWanted and FLastPlayerAction carrying
 * the pending request until then. The media player lives for one file, while the wave effect and
 * the canberra context are created on first use and then reused.
 */
#include "platform/sound/sound_player.h"

#include <canberra.h>

#include <QAudioOutput>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QSoundEffect>
#include <QUrl>

TSoundKind SoundKindOf(const QString &FileName)
{
    const QString suffix = QFileInfo(FileName).suffix().toLower();
    if (suffix == QLatin1String("wav"))
        return TSoundKind::Wave;
    if (suffix == QLatin1String("mp3"))
        return TSoundKind::MP3;
    return TSoundKind::ThemeSound;
}

QUrl SoundFileUrl(const QString &FileName)
{
    // Only a bare name can be one of ours; a name with a folder is always the user's file.
    if (!FileName.isEmpty() && !FileName.contains(u'/')) {
        // QFileInfo takes the ":/" form and QUrl the "qrc:/" form: "DefaultSound.wav" is looked up
        // as ":/sounds/DefaultSound.wav" and returned as "qrc:/sounds/DefaultSound.wav".
        const QString own = QStringLiteral(":/sounds/") + FileName;
        if (QFileInfo(own).isFile())
            return QUrl(QStringLiteral("qrc") + own);
    }
    return QUrl::fromLocalFile(FileName);
}

TSoundPlayer::TSoundPlayer(QObject *parent) : QObject(parent)
{
}

TSoundPlayer::~TSoundPlayer()
{
    // The context is no QObject, so unlike the effect and the media player it has no parent to
    // free it.
    if (FCanberra)
        ca_context_destroy(static_cast<ca_context *>(FCanberra));
}

void TSoundPlayer::PlaySomeSound(const QString &FileName)
{
    switch (SoundKindOf(FileName)) {
    case TSoundKind::MP3:
        PlayMP3Sound(FileName);
        return;
    case TSoundKind::ThemeSound:
        playThemeSound(FileName);
        return;
    case TSoundKind::Wave:
        break;
    }
    const QUrl url = SoundFileUrl(FileName);
    if (!FWave) {
        FWave = new QSoundEffect(this);
        // The file is read in the background: it plays once it is ready, and a broken one never does.
        connect(FWave, &QSoundEffect::statusChanged, this, [this] {
            if (FWave->status() == QSoundEffect::Ready && FWaveWanted)
                FWave->play();
            if (FWave->status() != QSoundEffect::Loading)
                FWaveWanted = false;
        });
    }
    // A new sound cuts the one still playing short, as the desktop's own sounds do.
    FWave->stop();
    // Setting the same source again brings no status change, so a loaded file must be replayed
    // here.
    if (FWave->source() == url && FWave->status() == QSoundEffect::Ready) {
        FWave->play();
        return;
    }
    // Set before the source, as the status handler plays only when it finds this flag.
    FWaveWanted = true;
    FWave->setSource(url);
}

bool TSoundPlayer::PlayMP3Sound(const QString &FileName)
{
    if (FPlayer || !QFileInfo(FileName).isFile())
        return false;
    FPlayer = new QMediaPlayer(this);
    FPlayer->setAudioOutput(new QAudioOutput(FPlayer));
    connect(FPlayer, &QMediaPlayer::mediaStatusChanged, this, &TSoundPlayer::MediaPlayerNotify);
    connect(FPlayer, &QMediaPlayer::errorOccurred, this, &TSoundPlayer::MediaPlayerNotify);
    // Set before the source, so that a notification during loading already finds the state it
    // tests.
    FLastPlayerAction = QStringLiteral("open");
    FPlayer->setSource(QUrl::fromLocalFile(FileName));
    return true;
}

void TSoundPlayer::MediaPlayerNotify()
{
    if (!FPlayer)
        return;
    const QMediaPlayer::MediaStatus status = FPlayer->mediaStatus();
    if (FPlayer->error() != QMediaPlayer::NoError || status == QMediaPlayer::InvalidMedia) {
        freePlayer(false);
        return;
    }
    if (FLastPlayerAction == QLatin1String("open") && status == QMediaPlayer::LoadedMedia) {
        FLastPlayerAction = QStringLiteral("play");
        FPlayer->play();
    } else if (FLastPlayerAction == QLatin1String("play") && status == QMediaPlayer::EndOfMedia) {
        freePlayer(true);
    }
}

void TSoundPlayer::freePlayer(bool Played)
{
    // Freed later: this runs inside one of the player's own signals.
    FPlayer->disconnect(this);
    // Stopping can change the media status; with the signals disconnected, that cannot re-enter
    // MediaPlayerNotify.
    FPlayer->stop();
    FPlayer->deleteLater();
    // Cleared before the signal, so a slot on MP3Finished can start the next file at once.
    FPlayer = nullptr;
    emit MP3Finished(Played);
}

void TSoundPlayer::playThemeSound(const QString &Name)
{
    FLastThemeSound = Name;
    // Reset first, so an early return does not leave the previous sound's result.
    FThemeSoundStarted = false;
    if (Name.isEmpty())
        return;
    if (!FCanberra) {
        ca_context *context = nullptr;
        if (ca_context_create(&context) != CA_SUCCESS)
            return;
        ca_context_change_props(context, CA_PROP_APPLICATION_NAME, "Quorvantelix Mail", nullptr);
        FCanberra = context;
    }
    FThemeSoundStarted = ca_context_play(static_cast<ca_context *>(FCanberra), 0, CA_PROP_EVENT_ID,
                                         Name.toUtf8().constData(), nullptr) == CA_SUCCESS;
}
