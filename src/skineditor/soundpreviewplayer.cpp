/*
 * Plays a sound's bytes from memory and reports each change between playing and not playing.
 * create picks the player: an installed factory comes first, then the silent player if the system
 * lists no audio output, then the media player. In the media player, play hands a buffer to
 * QMediaPlayer, and the buffer stays until stateChanged, an error or the next play releases it.
 */
#include "skineditor/soundpreviewplayer.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QBuffer>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QUrl>

#include <utility>

namespace soundpreviewplayer {

SoundPreviewPlayer::Factory &installedFactory()
{
    static SoundPreviewPlayer::Factory factory;
    return factory;
}

} // namespace soundpreviewplayer

SoundPreviewPlayer::SoundPreviewPlayer(QObject *parent)
    : QObject(parent)
{
}

SoundPreviewPlayer *SoundPreviewPlayer::create(QObject *parent)
{
    if (const Factory &factory = soundpreviewplayer::installedFactory())
        return factory(parent);
    if (QMediaDevices::audioOutputs().isEmpty())
        return new SilentSoundPreviewPlayer(parent);
    return new MediaSoundPreviewPlayer(parent);
}

SoundPreviewPlayer::Factory SoundPreviewPlayer::setFactory(Factory factory)
{
    // The caller gets the previous factory back and can install it again afterwards.
    return std::exchange(soundpreviewplayer::installedFactory(), std::move(factory));
}

MediaSoundPreviewPlayer::MediaSoundPreviewPlayer(QObject *parent)
    : SoundPreviewPlayer(parent)
    , m_player(new QMediaPlayer(this))
    , m_output(new QAudioOutput(this))
{
    m_player->setAudioOutput(m_output);
    connect(m_player, &QMediaPlayer::playbackStateChanged, this, &MediaSoundPreviewPlayer::stateChanged);
    // A sound the backend cannot decode never plays; its bytes go at once.
    connect(m_player, &QMediaPlayer::errorOccurred, this, [this] {
        if (m_player->playbackState() != QMediaPlayer::PlayingState)
            release();
    });
}

void MediaSoundPreviewPlayer::play(const QByteArray &data)
{
    // stop may already release the buffer through stateChanged. The call to release covers a
    // player that was stopped before, and does nothing if the buffer is gone.
    if (m_buffer) {
        m_player->stop();
        release();
    }
    m_buffer = new QBuffer(this);
    m_buffer->setData(data);
    m_buffer->open(QIODevice::ReadOnly);
    // The name only tells the backend what kind of data to expect: skin sounds are MP3.
    m_player->setSourceDevice(m_buffer, QUrl(QStringLiteral("sound.mp3")));
    m_player->play();
}

void MediaSoundPreviewPlayer::stop()
{
    m_player->stop();
}

bool MediaSoundPreviewPlayer::isPlaying() const
{
    return m_player->playbackState() == QMediaPlayer::PlayingState;
}

void MediaSoundPreviewPlayer::stateChanged()
{
    const bool playing = isPlaying();
    // A paused player is not playing either, but it keeps its source.
    if (!playing && m_player->playbackState() == QMediaPlayer::StoppedState)
        release();
    if (playing != m_playing) {
        m_playing = playing;
        emit playingChanged(playing);
    }
}

void MediaSoundPreviewPlayer::release()
{
    if (!m_buffer)
        return;
    // The player lets go of the buffer before it is deleted. deleteLater is used because this can
    // run inside one of the player's own signals.
    m_player->setSourceDevice(nullptr);
    m_buffer->deleteLater();
    m_buffer = nullptr;
}
