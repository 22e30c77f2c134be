// The player behind the sound preview of the properties panel: it plays a skin sound's
// bytes and says when it starts and stops. The sound is played from memory, so no file
// is written for it.
#pragma once

#include <QByteArray>
#include <QObject>

#include <functional>

class QAudioOutput;
class QBuffer;
class QMediaPlayer;

class SoundPreviewPlayer : public QObject
{
    Q_OBJECT

public:
    using Factory = std::function<SoundPreviewPlayer *(QObject *parent)>;

    explicit SoundPreviewPlayer(QObject *parent = nullptr);

    // Starts playing the sound's bytes from their start; a sound already playing stops first.
    virtual void play(const QByteArray &data) = 0;
    virtual void stop() = 0;
    virtual bool isPlaying() const = 0;
    // False where the machine has nothing to play through.
    virtual bool canPlay() const { return true; }

    // The player for this machine: the system's audio output, or a silent player where
    // there is none. Tests install a factory of their own.
    static SoundPreviewPlayer *create(QObject *parent);
    // Returns the factory it replaces; an empty factory brings back the system's.
    static Factory setFactory(Factory factory);

signals:
    // Playing began, or ended by stop() or at the sound's end.
    void playingChanged(bool playing);
};

// Plays through the system's default audio output.
class MediaSoundPreviewPlayer : public SoundPreviewPlayer
{
    Q_OBJECT

public:
    explicit MediaSoundPreviewPlayer(QObject *parent = nullptr);

    void play(const QByteArray &data) override;
    void stop() override;
    bool isPlaying() const override;

private:
    void stateChanged();
    // Lets go of the source and its bytes once playback has ended.
    void release();

    QMediaPlayer *m_player;
    QAudioOutput *m_output;
    QBuffer *m_buffer = nullptr;
    bool m_playing = false;
};

// Where no audio output exists: plays nothing and never reports playing.
class SilentSoundPreviewPlayer : public SoundPreviewPlayer
{
    Q_OBJECT

public:
    using SoundPreviewPlayer::SoundPreviewPlayer;

    void play(const QByteArray &) override {}
    void stop() override {}
    bool isPlaying() const override { return false; }
    bool canPlay() const override { return false; }
};
