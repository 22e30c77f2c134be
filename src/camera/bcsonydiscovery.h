// Finds network cameras on the local network by SSDP: sends the search for the camera
// service and creates one driver for each camera that announces itself. A camera is
// listed once its description has named it and its service.
#pragma once

#include "camera/bccameralist.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;
class QUdpSocket;

// One SSDP datagram read as an announcement of the camera service.
struct BcSsdpAnnouncement
{
    bool accepted = false;
    QByteArray usn;
    QUrl location;
    // Why a datagram was not accepted, for the debug log.
    QString refusal;
};

// Accepts only a NOTIFY for the camera service (keys compared exactly) whose LOCATION is
// http on the host that sent the datagram: a camera describes only itself.
BcSsdpAnnouncement parseSsdpAnnouncement(const QByteArray &datagram, const QHostAddress &sender);

class BcSonyDiscovery : public QObject
{
    Q_OBJECT

public:
    static constexpr int maxKnownCameras = 64;
    static constexpr qint64 maxDatagramBytes = 8192;
    static const char serviceType[];

    // Cameras go to the list, their requests through the manager. Group and port are
    // the SSDP multicast address, given by tests that announce over the loopback.
    BcSonyDiscovery(BcCameraList *list, QNetworkAccessManager *manager,
                    const QHostAddress &group = QHostAddress(QStringLiteral("239.255.255.250")), quint16 port = 1900);
    ~BcSonyDiscovery() override;

    // The program's discovery, made on first use for the program's camera list.
    static BcSonyDiscovery *instance();

    // Sends one search; sets up the socket first when there is none.
    void search();
    static QByteArray searchMessage(const QHostAddress &group, quint16 port);
    quint16 localPort() const;
    QList<QByteArray> knownUsns() const { return m_knownUsns; }

private:
    void setUpSocket();
    void readDatagrams();
    void announce(const BcSsdpAnnouncement &announcement);

    QPointer<BcCameraList> m_list;
    QPointer<QNetworkAccessManager> m_manager;
    QHostAddress m_group;
    quint16 m_port;
    QPointer<QUdpSocket> m_socket;
    QList<QByteArray> m_knownUsns;
};

// The manager the network cameras send their requests through; the application hands
// over its own at start.
void setCameraNetworkAccessManager(QNetworkAccessManager *manager);
QNetworkAccessManager *cameraNetworkAccessManager();

// The camera list's scan of network cameras: sends one search.
void discoverSonyCameras();
BcCameraList::Driver sonyCameraDriver();
