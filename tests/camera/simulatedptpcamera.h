// A PTP camera simulated on a local stream socket, answering in its own thread as a
// camera on the other end of a USB cable would: a Nikon profile with pictures, events
// and live view, a Canon profile triggered through its remote release, a generic camera
// with the standard operations only, and hostile modes that lie about lengths, answer
// the wrong transaction, fall silent or hang up.
#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>

class QThread;

class SimulatedPtpCamera
{
public:
    enum class Mode {
        Normal,
        ShortContainer,     // a response shorter than a header
        LengthBeyondBytes,  // a response declaring more bytes than it sends
        WrongTransaction,   // a response to another transaction
        ClaimedGigabyte,    // a data phase of a gigabyte that never comes
        Silence,            // no answer at all
        HangUpInGetObject,  // half the picture, then the line goes dead
    };

    enum class Profile { Nikon, Canon, Generic };

    explicit SimulatedPtpCamera(Mode mode = Mode::Normal, Profile profile = Profile::Nikon,
                                QByteArray picture = SimulatedPtpCamera::picture());
    ~SimulatedPtpCamera();

    QString serverName() const { return m_serverName; }
    bool waitUntilListening();
    // Pictures taken through the profile's own capture operation.
    int captures() const { return m_captures; }

    // What the camera hands out.
    static QByteArray picture();
    static QString pictureName() { return QStringLiteral("DSC_0001.JPG"); }
    static constexpr quint32 pictureHandle = 0x10001;
    static QByteArray liveViewFrame();
    static constexpr int liveViewHeader = 384;

private:
    void run();

    Mode m_mode;
    Profile m_profile;
    QByteArray m_picture;
    QString m_serverName;
    std::atomic<int> m_captures{0};
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_listening{false};
    QThread *m_thread = nullptr;
};
