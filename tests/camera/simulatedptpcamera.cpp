/*
 * Plays a PTP camera behind a pair of local sockets, one for commands and one for events, so that
 * a driver can be exercised on real byte streams. A worker thread listens on both names, accepts
 * one peer at a time and hands its sockets to a Connection, which cuts the incoming bytes into
 * containers and answers each command by profile and mode. The picture and the counters belong to
 * the camera object and carry over from one connection to the next, while stored objects and the
 * pending capture start afresh with each. A test must see waitUntilListening() return true before
 * it connects.
 */
#include "simulatedptpcamera.h"
#include "scriptedptpcamera.h"

#include "camera/bcptpcameracontrol.h"
#include "camera/bcptpcontainer.h"
#include "camera/bcptpdata.h"

#include <QDeadlineTimer>
#include <QLocalServer>
#include <QMap>
#include <QLocalSocket>
#include <QThread>
#include <QUuid>

#include <memory>

namespace {

using Ptp = BcPtpCameraControl;

// Written field by field because ptpdataset::deviceInfo() fixes the vendor extension and the event
// list. The fields carry no tags, so the driver finds each one only by reading all those before
// it: their order and widths must stay as they are.
QByteArray nikonDeviceInfo()
{
    QByteArray data;
    ptp::appendU16(data, 100);
    ptp::appendU32(data, 10);
    ptp::appendU16(data, 100);
    ptpdataset::appendString(data, QStringLiteral("Nikon PTP Extensions"));
    ptp::appendU16(data, 0);
    ptpdataset::appendCodes(data, {Ptp::OpGetDeviceInfo, Ptp::OpOpenSession, Ptp::OpCloseSession, Ptp::OpGetObjectInfo,
                    Ptp::OpGetObject, Ptp::OpInitiateCapture, Ptp::OpNikonInitiateCaptureRecInSdram,
                    Ptp::OpNikonGetEvent, Ptp::OpNikonDeviceReady, Ptp::OpNikonGetLiveViewImage});
    ptpdataset::appendCodes(data, {Ptp::EventObjectAdded});
    // An empty list still writes its 32-bit count of zero; leaving it out would shift every later
    // field.
    ptpdataset::appendCodes(data, {});
    ptpdataset::appendCodes(data, {0x3801});
    ptpdataset::appendCodes(data, {0x3801});
    ptpdataset::appendString(data, QStringLiteral("Nikon Corporation"));
    ptpdataset::appendString(data, QStringLiteral("D750"));
    ptpdataset::appendString(data, QStringLiteral("V1.10"));
    ptpdataset::appendString(data, QStringLiteral("3001234"));
    return data;
}

// What a camera without a vendor's extensions offers: the standard operations only.
QByteArray genericDeviceInfo(bool listsObjects)
{
    QList<quint16> operations{Ptp::OpGetDeviceInfo, Ptp::OpOpenSession, Ptp::OpCloseSession,
                              Ptp::OpGetObjectInfo, Ptp::OpGetObject, Ptp::OpInitiateCapture};
    if (listsObjects)
        operations << Ptp::OpGetObjectHandles;
    return ptpdataset::deviceInfo(operations, {}, QStringLiteral("Acme Optics"), QStringLiteral("Studio One"));
}

// A Canon body as it shows itself over plain PTP: its remote release among the operations.
QByteArray canonDeviceInfo()
{
    return ptpdataset::deviceInfo({Ptp::OpGetDeviceInfo, Ptp::OpOpenSession, Ptp::OpCloseSession,
                                   Ptp::OpGetObjectInfo, Ptp::OpGetObject, Ptp::OpInitiateCapture,
                                   Ptp::OpCanonRemoteRelease},
                                  {}, QStringLiteral("Canon Inc."), QStringLiteral("Canon EOS 90D"));
}

// The fixed part of an ObjectInfo dataset is 52 bytes, and the file name follows it. Only the
// format (bytes 4 and 5) and the size (bytes 8 to 11) are filled in, low byte first; the rest stay
// zero. The default picture of 70037 bytes, 0x11195, gives 95 11 01 00.
QByteArray objectInfo(const QByteArray &content, quint16 format = 0x3801,
                      const QString &name = SimulatedPtpCamera::pictureName())
{
    QByteArray data(52, '\0');
    data[4] = char(format & 0xFF);
    data[5] = char(format >> 8);
    const quint32 size = quint32(content.size());
    for (int i = 0; i < 4; ++i)
        data[8 + i] = char((size >> (8 * i)) & 0xFF);
    ptpdataset::appendString(data, name);
    return data;
}

// One object on a generic camera's card.
struct StoredObject
{
    quint16 format = 0x3801;
    QString name;
    QByteArray content;
};

QByteArray container(quint16 type, quint16 code, quint32 id, const QByteArray &data = {}, QList<quint32> params = {})
{
    BcPtpContainer c;
    c.type = type;
    c.code = code;
    c.transactionId = id;
    c.data = data;
    c.params = params;
    return c.encode();
}

// One driver's session, served on the camera's worker thread. It borrows the sockets, the picture,
// the counters and the stop flag, so all of them must outlive serve().
class Connection
{
public:
    Connection(QLocalSocket *socket, QLocalSocket *eventSocket, SimulatedPtpCamera::Mode mode,
               SimulatedPtpCamera::Profile profile, SimulatedPtpCamera::Events events, const QByteArray &picture,
               std::atomic<int> &captures, std::atomic<int> &downloads, std::atomic<int> &oversized,
               const std::atomic<bool> &stop)
        : m_socket(socket), m_eventSocket(eventSocket), m_mode(mode), m_profile(profile), m_events(events),
          m_picture(picture), m_captures(captures), m_downloads(downloads), m_oversized(oversized), m_stop(stop)
    {
        // A picture that was there before any capture, so a driver that lists objects has to tell
        // old from new. Only the generic profile reads this map.
        m_objects.insert(SimulatedPtpCamera::oldPictureHandle,
                         {0x3801, QStringLiteral("OLD_0001.JPG"), QByteArray("\xFF\xD8old picture", 13)});
    }

    // Serves commands until the peer leaves or the camera stops.
    void serve()
    {
        // Bytes carried from one read to the next: a socket read may end inside a container or
        // hold several.
        QByteArray pending;
        while (!m_stop && m_socket->state() == QLocalSocket::ConnectedState) {
            // The short wait lets the loop look at the stop flag about every 50 ms while the
            // driver is idle.
            if (!m_socket->waitForReadyRead(50))
                continue;
            pending.append(m_socket->readAll());
            quint32 length = 0;
            BcPtpContainer header;
            // The length counts the header too. With 30 bytes pending and a command of 16, one
            // command is answered and 14 bytes wait for the next read.
            while (BcPtpContainer::decodeHeader(pending, &length, &header) && quint32(pending.size()) >= length) {
                const QByteArray whole = pending.left(int(length));
                pending.remove(0, int(length));
                // Containers of other types are dropped unanswered. A false answer means the
                // connection was hung up on purpose, so whatever is still pending is abandoned.
                if (header.type == BcPtpContainer::Command && !answer(header, BcPtpContainer::decodeParams(whole)))
                    return;
            }
        }
    }

private:
    void send(const QByteArray &bytes)
    {
        // Packet-sized pieces, as a bulk pipe delivers a data phase.
        for (qsizetype at = 0; at < bytes.size(); at += 512)
            m_socket->write(bytes.mid(at, 512));
        m_socket->waitForBytesWritten(5000);
    }

    // Large pieces, written out before the next: a data phase of tens of megabytes.
    void sendWhole(const QByteArray &bytes)
    {
        // Draining each piece before writing the next keeps about a megabyte in the socket's
        // buffer instead of the whole phase.
        constexpr qsizetype piece = 1024 * 1024;
        for (qsizetype at = 0; at < bytes.size() && m_socket->state() == QLocalSocket::ConnectedState; at += piece) {
            m_socket->write(bytes.mid(at, piece));
            while (m_socket->bytesToWrite() > 0 && m_socket->waitForBytesWritten(5000)) {
            }
        }
    }

    // Takes the one picture over the bound that a too large mode hands out.
    bool takeOversized()
    {
        // A failed exchange reloads left, so the loop retries with the current count. On success
        // left keeps the value from before the decrement: a count of 1 returns true and leaves 0,
        // and the next call returns false. As the counter is the camera's, a reconnect does not
        // renew it.
        int left = m_oversized.load();
        while (left > 0 && !m_oversized.compare_exchange_weak(left, left - 1)) {
        }
        return left > 0;
    }

    // Sends the optional data phase and then the OK response, both under the command's transaction
    // id. The test is for null, not empty: a default argument means no data phase, while an empty
    // but non-null array would still send a bare data container.
    void respond(quint16 code, quint32 id, const QByteArray &data = {})
    {
        if (!data.isNull())
            send(container(BcPtpContainer::Data, code, id, data));
        send(container(BcPtpContainer::Response, Ptp::RespOk, id));
    }

    // OperationNotSupported: what a camera answers to an operation it lacks.
    void refuse(quint32 id) { send(container(BcPtpContainer::Response, 0x2005, id)); }

    // An event on the event pipe, as a camera sends it on its interrupt endpoint.
    void sendEvent(quint16 code, quint32 id, quint32 parameter)
    {
        // There is no event socket when the driver did not open the event pipe in time; the event
        // is then dropped.
        if (!m_eventSocket)
            return;
        m_eventSocket->write(container(BcPtpContainer::Event, code, id, {}, {parameter}));
        m_eventSocket->waitForBytesWritten(5000);
    }

    bool generic() const { return m_profile == SimulatedPtpCamera::Profile::Generic; }
    // Used both for the advertised operations and for serving the list, so the two cannot
    // disagree.
    bool listsObjects() const { return m_events != SimulatedPtpCamera::Events::ObjectAddedNoList; }

    // A generic camera stores the picture as a new object and tells of it as set.
    void storePicture(quint32 id)
    {
        // Handles in the order their events go out. With FolderFirst the first capture announces
        // the folder and then the picture; later captures find the folder stored and announce the
        // picture alone.
        QList<quint32> announced;
        if (m_events == SimulatedPtpCamera::Events::FolderFirst && !m_objects.contains(SimulatedPtpCamera::folderHandle)) {
            m_objects.insert(SimulatedPtpCamera::folderHandle, {0x3001, QStringLiteral("101ACME"), {}});
            announced << SimulatedPtpCamera::folderHandle;
        }
        const quint32 handle = m_nextHandle++;
        m_objects.insert(handle, {0x3801, SimulatedPtpCamera::pictureName(), m_picture});
        announced << handle;
        // The response goes out before the events, and the object is stored before either, so a
        // driver can fetch it as soon as it hears of it. With Events::None the picture can be
        // found only by listing.
        respond(Ptp::OpInitiateCapture, id);
        if (m_events == SimulatedPtpCamera::Events::None)
            return;
        for (const quint32 object : std::as_const(announced))
            sendEvent(Ptp::EventObjectAdded, id, object);
    }

    // Returns false only when the connection must end. The malformed replies are confined to
    // GetDeviceInfo and tested before the switch; other commands are answered properly even in
    // those modes.
    bool answer(const BcPtpContainer &command, const QList<quint32> &params)
    {
        const quint32 id = command.transactionId;
        const bool hostile = command.code == Ptp::OpGetDeviceInfo;
        // Returning true without sending keeps the connection open, so the driver has to run into
        // its own timeout.
        if (hostile && m_mode == SimulatedPtpCamera::Mode::Silence)
            return true;
        if (hostile && m_mode == SimulatedPtpCamera::Mode::ShortContainer) {
            QByteArray bytes = container(BcPtpContainer::Response, Ptp::RespOk, id);
            // A response without parameters is 12 bytes long, so 8 claims less than the header
            // itself. Changing the low byte is enough, as the upper three are zero.
            bytes[0] = 8;
            send(bytes);
            return true;
        }
        if (hostile && m_mode == SimulatedPtpCamera::Mode::LengthBeyondBytes) {
            QByteArray bytes = container(BcPtpContainer::Response, Ptp::RespOk, id);
            // Claims 24 bytes where 12 are sent; the other 12 never come.
            bytes[0] = 24;
            send(bytes);
            return true;
        }
        if (hostile && m_mode == SimulatedPtpCamera::Mode::WrongTransaction) {
            // Well formed in every other respect, so only a check of the transaction id can reject
            // it.
            send(container(BcPtpContainer::Response, Ptp::RespOk, id + 1));
            return true;
        }
        if (hostile && m_mode == SimulatedPtpCamera::Mode::ClaimedGigabyte) {
            // Just 76 bytes travel, 12 of header and 64 of payload, while the length field claims
            // 2^30. A driver that reserves memory by the claim would show it here.
            QByteArray bytes = container(BcPtpContainer::Data, command.code, id, QByteArray(64, 'x'));
            const quint32 gigabyte = 1024u * 1024 * 1024;
            for (int i = 0; i < 4; ++i)
                bytes[i] = char((gigabyte >> (8 * i)) & 0xFF);
            send(bytes);
            return true;
        }
        switch (command.code) {
        case Ptp::OpOpenSession:
            // The whole list is compared, so a missing or an additional parameter is refused as
            // well as a session id other than 1.
            if (params != QList<quint32>{1}) {
                send(container(BcPtpContainer::Response, 0x201D, id));
                return true;
            }
            respond(command.code, id);
            return true;
        case Ptp::OpCloseSession:
            respond(command.code, id);
            return true;
        case Ptp::OpInitiateCapture:
            // A Canon body is triggered through its remote release.
            if (m_profile == SimulatedPtpCamera::Profile::Canon) {
                refuse(id);
                return true;
            }
            // Counted before the response is sent, so a test that has seen the reply also sees the
            // new count.
            ++m_captures;
            if (generic()) {
                storePicture(id);
                return true;
            }
            // Only the Nikon profile gets this far. Its driver learns of the picture by polling
            // OpNikonGetEvent, not from the event pipe.
            m_pictureTaken = true;
            respond(command.code, id);
            return true;
        case Ptp::OpCanonRemoteRelease:
            if (m_profile != SimulatedPtpCamera::Profile::Canon) {
                refuse(id);
                return true;
            }
            // The release is counted and acknowledged, but no object is stored and no event
            // follows.
            ++m_captures;
            respond(command.code, id);
            return true;
        case Ptp::OpGetDeviceInfo:
            switch (m_profile) {
            case SimulatedPtpCamera::Profile::Nikon:
                respond(command.code, id, nikonDeviceInfo());
                break;
            case SimulatedPtpCamera::Profile::Canon:
                respond(command.code, id, canonDeviceInfo());
                break;
            case SimulatedPtpCamera::Profile::Generic:
                respond(command.code, id, genericDeviceInfo(listsObjects()));
                break;
            }
            return true;
        case Ptp::OpNikonGetEvent: {
            if (m_profile != SimulatedPtpCamera::Profile::Nikon) {
                refuse(id);
                return true;
            }
            QByteArray events;
            // A 16-bit count, then a 16-bit code and a 32-bit parameter for each event: 8 bytes
            // with a picture waiting, 2 without. Clearing the flag makes each poll report a
            // capture once; two captures between polls yield one event.
            ptp::appendU16(events, m_pictureTaken ? 1 : 0);
            if (m_pictureTaken) {
                ptp::appendU16(events, Ptp::EventObjectAdded);
                ptp::appendU32(events, SimulatedPtpCamera::pictureHandle);
                m_pictureTaken = false;
            }
            respond(command.code, id, events);
            return true;
        }
        case Ptp::OpGetObjectHandles: {
            if (!generic() || !listsObjects()) {
                refuse(id);
                return true;
            }
            QByteArray list;
            // The count comes first, then the handles in ascending order, as the map keeps them.
            // Old pictures and the folder are listed too.
            ptp::appendU32(list, quint32(m_objects.size()));
            for (auto it = m_objects.cbegin(); it != m_objects.cend(); ++it)
                ptp::appendU32(list, it.key());
            respond(command.code, id, list);
            return true;
        }
        case Ptp::OpGetObjectInfo:
            if (generic()) {
                // A command without parameters reads as handle 0 here instead of failing on an
                // empty list.
                const auto object = m_objects.constFind(params.value(0));
                if (object == m_objects.cend()) {
                    invalidHandle(id);
                    return true;
                }
                respond(command.code, id, objectInfo(object->content, object->format, object->name));
                return true;
            }
            // The mode is tested first, so that other modes do not use up the counter. Only the
            // stated size is changed, to 200,000,000 bytes; once the counter is spent, the true
            // size is given.
            if (m_mode == SimulatedPtpCamera::Mode::PictureTooLarge && takeOversized()) {
                QByteArray info = objectInfo(m_picture);
                const quint32 size = 200u * 1000 * 1000;
                for (int i = 0; i < 4; ++i)
                    info[8 + i] = char((size >> (8 * i)) & 0xFF);
                respond(command.code, id, info);
                return true;
            }
            respond(command.code, id, objectInfo(m_picture));
            return true;
        case Ptp::OpGetObject:
            // Counts requests, including those that are refused or broken off below.
            ++m_downloads;
            if (generic()) {
                const auto object = m_objects.constFind(params.value(0));
                // A folder has an ObjectInfo but no content to fetch.
                if (object == m_objects.cend() || object->format == 0x3001) {
                    invalidHandle(id);
                    return true;
                }
                respond(command.code, id, object->content);
                return true;
            }
            if ((m_mode == SimulatedPtpCamera::Mode::PictureLargerThanSaid
                 || m_mode == SimulatedPtpCamera::Mode::PictureLengthNotStated)
                && takeOversized()) {
                // The whole phase and the response, as a camera sends them whether or not
                // the driver wants them.
                QByteArray picture = m_picture;
                // Pads the picture to exactly one mebibyte over the driver's limit, whatever its
                // own size. OpGetObjectInfo still states the unpadded size in these modes.
                picture.append(QByteArray(BcCameraControl::maxPictureBytes + 1024 * 1024 - picture.size(), 'p'));
                QByteArray bytes = container(BcPtpContainer::Data, command.code, id, picture);
                // A length of all ones states no size, so the driver can notice the excess only by
                // counting what arrives.
                if (m_mode == SimulatedPtpCamera::Mode::PictureLengthNotStated)
                    bytes.replace(0, 4, QByteArray(4, '\xFF'));
                sendWhole(bytes);
                send(container(BcPtpContainer::Response, Ptp::RespOk, id));
                return true;
            }
            if (m_mode == SimulatedPtpCamera::Mode::HangUpInGetObject) {
                const QByteArray bytes = container(BcPtpContainer::Data, command.code, id, m_picture);
                // The header still promises the full length, so the driver sees the link drop
                // inside a data phase. The worker then goes on to accept a new connection.
                send(bytes.left(bytes.size() / 2));
                m_socket->disconnectFromServer();
                return false;
            }
            respond(command.code, id, m_picture);
            return true;
        case Ptp::OpNikonGetLiveViewImage:
            // The image starts after a block of zeros, which the driver must skip to reach the
            // JPEG marker.
            respond(command.code, id, QByteArray(SimulatedPtpCamera::liveViewHeader, '\0') + SimulatedPtpCamera::liveViewFrame());
            return true;
        case Ptp::OpNikonDeviceReady:
            respond(command.code, id);
            return true;
        default:
            refuse(id);
            return true;
        }
    }

    // InvalidObjectHandle.
    void invalidHandle(quint32 id) { send(container(BcPtpContainer::Response, 0x2009, id)); }

    // Both sockets are owned by run(); the event socket may be null.
    QLocalSocket *m_socket;
    QLocalSocket *m_eventSocket;
    SimulatedPtpCamera::Mode m_mode;
    SimulatedPtpCamera::Profile m_profile;
    SimulatedPtpCamera::Events m_events;
    // References into the camera object, which joins the worker thread before its members go. The
    // counters and the flag are atomic because the test's thread uses them too.
    const QByteArray &m_picture;
    std::atomic<int> &m_captures;
    std::atomic<int> &m_downloads;
    std::atomic<int> &m_oversized;
    const std::atomic<bool> &m_stop;
    bool m_pictureTaken = false;
    QMap<quint32, StoredObject> m_objects;
    quint32 m_nextHandle = SimulatedPtpCamera::firstNewHandle;
};

} // namespace

// The random server name keeps cameras in parallel tests apart. The thread starts last, when the
// members that run() reads from this list are set.
SimulatedPtpCamera::SimulatedPtpCamera(Mode mode, Profile profile, QByteArray picture)
    : m_mode(mode)
    , m_profile(profile)
    , m_picture(std::move(picture))
    , m_serverName(QStringLiteral("turnscope-ptp-%1").arg(QUuid::createUuid().toString(QUuid::Id128)))
{
    // A thread of Qt's own: the sockets need its notifiers.
    m_thread = QThread::create([this] { run(); });
    m_thread->start();
}

// The flag must be raised before the wait, or the loop in run() would not end. Destruction can
// take as long as the wait the worker is in, such as two seconds for an event connection.
SimulatedPtpCamera::~SimulatedPtpCamera()
{
    m_stop = true;
    m_thread->wait();
    delete m_thread;
}

// Returns false if the servers have not come up within ten seconds, which includes a failed
// listen, since run() then leaves without setting the flag.
bool SimulatedPtpCamera::waitUntilListening()
{
    QDeadlineTimer deadline(10000);
    while (!m_listening && !deadline.hasExpired())
        QThread::msleep(1);
    return m_listening;
}

QByteArray SimulatedPtpCamera::picture()
{
    // A JPEG start, then bytes enough to cross many packets and end on a short one.
    QByteArray bytes("\xFF\xD8\xFF\xE0", 4);
    // The size comes to exactly 70037 bytes. With the 12-byte header that makes 136 pieces of 512
    // and a last one of 417. Each byte is 7 more than the one before, modulo 256, so lost or
    // swapped pieces show up in a comparison.
    for (int i = 0; bytes.size() < 70000 + 37; ++i)
        bytes.append(char(i * 7));
    return bytes;
}

QByteArray SimulatedPtpCamera::liveViewFrame()
{
    QByteArray bytes("\xFF\xD8\xFF\xDB", 4);
    bytes.append(QByteArray(2000, 'v'));
    return bytes;
}

void SimulatedPtpCamera::run()
{
    // The servers are created here so that they belong to the worker thread, which does all their
    // waiting.
    QLocalServer server;
    QLocalServer eventServer;
    if (!server.listen(m_serverName) || !eventServer.listen(m_serverName + QStringLiteral("-events")))
        return;
    // Set only once both names accept connections, as the driver opens the second right after the
    // first.
    m_listening = true;
    while (!m_stop) {
        if (!server.waitForNewConnection(50))
            continue;
        // Declared inside the loop, so each socket is deleted before the server that is its
        // parent, and a driver may reconnect for a new session.
        std::unique_ptr<QLocalSocket> socket(server.nextPendingConnection());
        if (!socket)
            continue;
        // The driver connects to the event pipe right after the command pipe.
        std::unique_ptr<QLocalSocket> events;
        // A peer that opens no event pipe is still served after two seconds, only without events.
        if (eventServer.waitForNewConnection(2000))
            events.reset(eventServer.nextPendingConnection());
        Connection(socket.get(), events.get(), m_mode, m_profile, m_events, m_picture, m_captures, m_downloads, m_oversized,
                   m_stop)
            .serve();
    }
}
