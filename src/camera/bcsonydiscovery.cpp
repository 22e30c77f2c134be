/*
 * Looks for cameras by SSDP multicast and turns each accepted announcement into a camera driver. A
 * search creates the UDP socket on first use and sends one request; from then on datagrams come in
 * through readyRead, are parsed, and go on to be announced. The USN is recorded before the driver
 * reports back, so a repeated announcement creates no second driver. The driver's own signals then
 * decide whether it is listed or forgotten, so all of this depends on a running event loop.
 */
#include "camera/bcsonydiscovery.h"

#include "camera/bcsonycameracontrol.h"

#include <QCoreApplication>
#include <QMap>
#include <QNetworkAccessManager>
#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QTimer>
#include <QUdpSocket>

const char BcSonyDiscovery::serviceType[] = "urn:schemas-sony-com:service:ScalarWebAPI:1";

namespace bcsonydiscovery {

// Returns a reference so that the setter and the getter further down share one slot. The QPointer
// turns null when the manager is destroyed, which lets the getter notice and replace it.
QPointer<QNetworkAccessManager> &handedManager()
{
    static QPointer<QNetworkAccessManager> manager;
    return manager;
}

bool multicastInterface(const QNetworkInterface &interface)
{
    const auto flags = interface.flags();
    const bool up = interface.isValid() && flags.testFlag(QNetworkInterface::IsUp)
        && flags.testFlag(QNetworkInterface::IsRunning) && flags.testFlag(QNetworkInterface::CanMulticast);
    // Cameras are reached over Wi-Fi, and on Linux often over a wired network too.
    return up
        && (interface.type() == QNetworkInterface::Wifi || interface.type() == QNetworkInterface::Ethernet);
}

} // namespace bcsonydiscovery

BcSsdpAnnouncement parseSsdpAnnouncement(const QByteArray &datagram, const QHostAddress &sender)
{
    BcSsdpAnnouncement result;
    const int firstLineEnd = datagram.indexOf('\n');
    // Drops the start line and keeps the header lines. A datagram without a newline yields no
    // headers and is refused at the NT test.
    const QByteArray rest = firstLineEnd < 0 ? QByteArray() : datagram.mid(firstLineEnd + 1).trimmed();
    QMap<QByteArray, QByteArray> headers;
    for (const QByteArray &line : rest.split('\n')) {
        // Only the first colon separates, so "NT: urn:a:b" gives the key NT and the value urn:a:b.
        // Trimming also removes the carriage return that ends the line.
        const int colon = line.indexOf(':');
        if (colon < 0)
            continue;
        // A repeated key overwrites the value read before it.
        headers.insert(line.left(colon).trimmed(), line.mid(colon + 1).trimmed());
    }
    if (headers.value("NT") != BcSonyDiscovery::serviceType) {
        result.refusal = QStringLiteral("not an announcement of the camera service");
        return result;
    }
    result.usn = headers.value("USN");
    if (result.usn.isEmpty()) {
        result.refusal = QStringLiteral("no USN");
        return result;
    }
    result.location = QUrl(QString::fromUtf8(headers.value("LOCATION")));
    bool v4 = false;
    // An IPv4 sender may be reported in its IPv6-mapped form; reducing it to plain IPv4 lets it
    // equal the address written in LOCATION.
    const quint32 senderV4 = sender.toIPv4Address(&v4);
    const QHostAddress from = v4 ? QHostAddress(senderV4) : sender;
    // A host name does not parse as a QHostAddress, so LOCATION has to carry a numeric host to
    // match a real sender.
    if (!result.location.isValid() || result.location.scheme() != QLatin1String("http")
        || QHostAddress(result.location.host()) != from) {
        result.refusal = QStringLiteral("LOCATION is not http on the sending host");
        return result;
    }
    result.accepted = true;
    return result;
}

BcSonyDiscovery::BcSonyDiscovery(BcCameraList *list, QNetworkAccessManager *manager, const QHostAddress &group,
                                 quint16 port)
    : m_list(list)
    , m_manager(manager)
    , m_group(group)
    , m_port(port)
{
}

BcSonyDiscovery::~BcSonyDiscovery()
{
    // The socket is created without a parent, so it has to be deleted here.
    delete m_socket;
}

BcSonyDiscovery *BcSonyDiscovery::instance()
{
    // The QPointer clears itself when the application deletes its child, so a later call never
    // returns a dangling pointer.
    static QPointer<BcSonyDiscovery> discovery;
    if (!discovery)
        discovery = new BcSonyDiscovery(BcCameraList::instance(), cameraNetworkAccessManager());
    // Parented to the application, so it goes before the application's event loop does.
    if (!discovery->parent() && QCoreApplication::instance())
        discovery->setParent(QCoreApplication::instance());
    return discovery;
}

QByteArray BcSonyDiscovery::searchMessage(const QHostAddress &group, quint16 port)
{
    // The empty line at the end closes the request's header block.
    return "M-SEARCH * HTTP/1.1\r\n"
           "HOST: "
        + group.toString().toLatin1() + ':' + QByteArray::number(port)
        + "\r\n"
          "MAN: \"ssdp:discover\"\r\n"
          "MX: 1\r\n"
          "ST: "
        + QByteArray(serviceType) + "\r\n\r\n";
}

quint16 BcSonyDiscovery::localPort() const
{
    return m_socket ? m_socket->localPort() : 0;
}

void BcSonyDiscovery::setUpSocket()
{
    m_socket = new QUdpSocket;
    // Sharing the address lets other SSDP programs on the same machine listen on this port too.
    if (!m_socket->bind(QHostAddress::AnyIPv4, m_port, QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint))
        qCWarning(lcCamera) << "SSDP socket:" << m_socket->errorString();
    // Searches stay on the local network segment.
    m_socket->setSocketOption(QAbstractSocket::MulticastTtlOption, 2);
    connect(m_socket, &QUdpSocket::readyRead, this, &BcSonyDiscovery::readDatagrams);
    // This join leaves the choice of interface to the system; the loop below adds each suitable
    // interface, so that announcements on other networks are heard as well.
    m_socket->joinMulticastGroup(m_group);
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &interface : interfaces) {
        qCDebug(lcCamera) << "IF " << interface.name() << interface.isValid() << interface.type()
                          << interface.flags();
        if (!bcsonydiscovery::multicastInterface(interface))
            continue;
        qCDebug(lcCamera) << "Added Multicast Interface: " << interface.name();
        m_socket->joinMulticastGroup(m_group, interface);
    }
}

void BcSonyDiscovery::search()
{
    if (!m_socket)
        setUpSocket();
    const QByteArray message = searchMessage(m_group, m_port);
    if (m_socket->writeDatagram(message, m_group, m_port) < 0)
        qCDebug(lcCamera) << "SSDP search:" << m_socket->errorString();
}

void BcSonyDiscovery::readDatagrams()
{
    // Drains the socket, since one readyRead may stand for several datagrams. Whatever exceeds
    // maxDatagramBytes is cut off.
    while (m_socket && m_socket->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = m_socket->receiveDatagram(maxDatagramBytes);
        const BcSsdpAnnouncement announcement = parseSsdpAnnouncement(datagram.data(), datagram.senderAddress());
        if (announcement.accepted)
            announce(announcement);
    }
}

void BcSonyDiscovery::announce(const BcSsdpAnnouncement &announcement)
{
    if (m_knownUsns.contains(announcement.usn) || !m_list)
        return;
    // The limit counts USNs still waiting for their description too; with 64 recorded, a new one
    // gets in only after a failure has removed another.
    if (m_knownUsns.size() >= maxKnownCameras) {
        qCDebug(lcCamera) << "SSDP: no more cameras taken, ignoring" << announcement.usn;
        return;
    }
    m_knownUsns.append(announcement.usn);
    qCDebug(lcCamera) << "Sony found: " << announcement.location;
    auto *camera = new BcSonyCameraControl(announcement.location, m_manager);
    const QByteArray usn = announcement.usn;
    // The list may have gone by the time the description arrives, so it is checked again here.
    connect(camera, &BcSonyCameraControl::descriptionRead, this, [this, camera] {
        if (m_list)
            m_list->addCamera(camera);
    });
    // A camera whose description could not be read is forgotten, so that its next
    // announcement tries again.
    connect(camera, &BcSonyCameraControl::descriptionFailed, this, [this, camera, usn] {
        m_knownUsns.removeOne(usn);
        // Deletion is deferred because this runs inside a signal of the very camera being deleted.
        camera->deleteLater();
    });
}

// Call this before the first use of BcSonyDiscovery::instance(): the discovery takes its manager
// when it is constructed, and a later change does not reach it.
void setCameraNetworkAccessManager(QNetworkAccessManager *manager)
{
    bcsonydiscovery::handedManager() = manager;
}

QNetworkAccessManager *cameraNetworkAccessManager()
{
    QPointer<QNetworkAccessManager> &manager = bcsonydiscovery::handedManager();
    // Without a handed manager, or after it was destroyed, one owned by the application takes its
    // place and is kept for later calls.
    if (!manager)
        manager = new QNetworkAccessManager(QCoreApplication::instance());
    return manager;
}

void discoverSonyCameras()
{
    BcSonyDiscovery::instance()->search();
}

BcCameraList::Driver sonyCameraDriver()
{
    // The scan ignores the list it is given, because the shared discovery already holds the
    // program's list.
    return {[](BcCameraList &) { discoverSonyCameras(); },
            [](const BcCameraControl *camera) { return qobject_cast<const BcSonyCameraControl *>(camera) != nullptr; }};
}
