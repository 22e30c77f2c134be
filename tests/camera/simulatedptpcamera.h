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
        PictureTooLarge,    // a picture whose object information says 200 MB
        PictureLargerThanSaid, // object information as usual, then a whole data phase over the bound
        PictureLengthNotStated, // the same, its data phase's length left unstated (all ones)
    };

    enum class Profile { Nikon, Canon, Generic };

    // What a generic camera tells about the picture it has taken, on its event pipe.
    enum class Events {
        ObjectAdded,         // the standard ObjectAdded event with the picture's handle
        ObjectAddedNoList,   // the event, and no GetObjectHandles to look for objects with
        None,                // nothing: the picture shows only in the object list
        FolderFirst,         // ObjectAdded for a new folder, then for the picture
    };

    explicit SimulatedPtpCamera(Mode mode = Mode::Normal, Profile profile = Profile::Nikon,
                                QByteArray picture = SimulatedPtpCamera::picture());
    ~SimulatedPtpCamera();

    QString serverName() const { return m_serverName; }
    bool waitUntilListening();
    // Pictures taken through the profile's own capture operation.
    int captures() const { return m_captures; }
    // Objects read whole with GetObject.
    int downloads() const { return m_downloads; }
    // Set before the driver connects.
    void setEvents(Events events) { m_events = events; }

    // A generic camera's card holds one picture from before; each capture adds one with
    // the next handle, after a new folder when FolderFirst.
    static constexpr quint32 oldPictureHandle = 0x20001;
    static constexpr quint32 folderHandle = 0x20100;
    static constexpr quint32 firstNewHandle = 0x20002;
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
    std::atomic<int> m_downloads{0};
    // The too large modes hand out one picture over the bound, then pictures as usual.
    std::atomic<int> m_oversized{1};
    std::atomic<Events> m_events{Events::ObjectAdded};
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_listening{false};
    QThread *m_thread = nullptr;
};
