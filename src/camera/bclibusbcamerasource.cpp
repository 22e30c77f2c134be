/*
 * Finds USB cameras that offer a still image interface and carries raw PTP bytes to and from one
 * of them. Listing and opening share one libusb context, started on first use, and both walk the
 * current device list, so an id from an earlier listing is looked up anew when a camera is opened.
 * Opening claims the interface and passes the device handle to a pipe, which owns it until closed
 * and holds a share of the context meanwhile. The pipe moves commands and data over the bulk
 * endpoints, keeps surplus input for the next read, and closes itself when a transfer reports that
 * the device is gone.
 */
#include "camera/bclibusbcamerasource.h"

#include "camera/bccameracontrol.h"
#include "camera/bcptppipe.h"

#include <QCoreApplication>

#include <libusb.h>

#include <vector>

namespace {

// How long a transfer may take when the caller names no time: a pipe never waits for
// ever on a camera that stopped answering.
constexpr int defaultTimeoutMs = 5000;

// Where the PTP pipe of a device lies.
struct StillImageInterface
{
    int number = -1;
    int alternate = 0;
    unsigned char bulkIn = 0;
    unsigned char bulkOut = 0;
    // The interrupt endpoint the camera sends its events on; 0 when it has none.
    unsigned char interruptIn = 0;
    // The packet size of the bulk endpoint the camera sends on. write() and read() divide by it,
    // so it must not be 0; 512 stands until a descriptor gives a size.
    int packetSize = 512;
};

// Takes the first matching alternate setting that has bulk endpoints in both directions. Without
// one it returns false and leaves *found as it was.
bool findStillImageInterface(libusb_device *device, StillImageInterface *found)
{
    libusb_config_descriptor *config = nullptr;
    if (libusb_get_active_config_descriptor(device, &config) != 0 || !config)
        return false;
    bool ok = false;
    for (int i = 0; i < config->bNumInterfaces && !ok; ++i) {
        const libusb_interface &interface = config->interface[i];
        for (int a = 0; a < interface.num_altsetting && !ok; ++a) {
            const libusb_interface_descriptor &setting = interface.altsetting[a];
            if (setting.bInterfaceClass != LIBUSB_CLASS_IMAGE || setting.bInterfaceSubClass != 1
                || setting.bInterfaceProtocol != 1)
                continue;
            // Collected apart from *found, so that a setting lacking one of the bulk endpoints
            // leaves no half-filled result behind.
            StillImageInterface candidate;
            candidate.number = setting.bInterfaceNumber;
            candidate.alternate = setting.bAlternateSetting;
            for (int e = 0; e < setting.bNumEndpoints; ++e) {
                const libusb_endpoint_descriptor &endpoint = setting.endpoint[e];
                const int transferType = endpoint.bmAttributes & LIBUSB_TRANSFER_TYPE_MASK;
                if (transferType == LIBUSB_TRANSFER_TYPE_INTERRUPT
                    && (endpoint.bEndpointAddress & LIBUSB_ENDPOINT_DIR_MASK) == LIBUSB_ENDPOINT_IN) {
                    candidate.interruptIn = endpoint.bEndpointAddress;
                    continue;
                }
                if (transferType != LIBUSB_TRANSFER_TYPE_BULK)
                    continue;
                if ((endpoint.bEndpointAddress & LIBUSB_ENDPOINT_DIR_MASK) == LIBUSB_ENDPOINT_IN) {
                    candidate.bulkIn = endpoint.bEndpointAddress;
                    // A descriptor that reports 0 keeps the default, because the size later serves
                    // as a divisor.
                    if (endpoint.wMaxPacketSize > 0)
                        candidate.packetSize = endpoint.wMaxPacketSize;
                } else {
                    candidate.bulkOut = endpoint.bEndpointAddress;
                }
            }
            if (candidate.bulkIn && candidate.bulkOut) {
                *found = candidate;
                ok = true;
            }
        }
    }
    // Both loops end through their conditions rather than a return, so the descriptor is freed
    // here on success and failure alike. The result holds plain copies and outlives it.
    libusb_free_config_descriptor(config);
    return ok;
}

// Bus 1, address 12 gives "usb:001:012". The system assigns the address on connection, so a camera
// plugged in again may come back under another id.
QString deviceIdOf(libusb_device *device)
{
    return QStringLiteral("usb:%1:%2")
        .arg(libusb_get_bus_number(device), 3, 10, QLatin1Char('0'))
        .arg(libusb_get_device_address(device), 3, 10, QLatin1Char('0'));
}

// A string descriptor in the device's first language, read within its own bounds.
QString usbString(libusb_device_handle *handle, quint8 index)
{
    if (index == 0)
        return {};
    unsigned char buffer[256];
    // Index 0 holds the list of languages: two header bytes, then two bytes per language. Fewer
    // than 4 bytes therefore means that there is no language to ask in.
    int got = libusb_get_string_descriptor(handle, 0, 0, buffer, sizeof(buffer));
    if (got < 4)
        return {};
    // Low byte first: 0x09 followed by 0x04 gives language 0x0409.
    const quint16 language = quint16(buffer[2] | (buffer[3] << 8));
    got = libusb_get_string_descriptor(handle, index, language, buffer, sizeof(buffer));
    if (got < 2 || buffer[1] != LIBUSB_DT_STRING)
        return {};
    // The smaller of the bytes received and the length the descriptor claims, so neither a short
    // answer nor an overlong claim leads past the data.
    const int length = qMin(got, int(buffer[0]));
    QString text;
    // The text is UTF-16 behind the two header bytes. A length of 6 yields two characters, at 2
    // and 4; an odd last byte is dropped.
    for (int at = 2; at + 1 < length; at += 2)
        text.append(QChar(char16_t(buffer[at] | (buffer[at + 1] << 8))));
    return text.trimmed();
}

QString usbErrorText(int code)
{
    return QString::fromUtf8(libusb_strerror(code));
}

// The bulk pipes of one claimed still image interface.
class LibUsbPtpPipe : public BcPtpPipe
{
public:
    // Takes over a handle whose interface is already claimed; close() releases both.
    LibUsbPtpPipe(std::shared_ptr<libusb_context> context, libusb_device_handle *handle,
                  const StillImageInterface &interface)
        : m_context(std::move(context)), m_handle(handle), m_interface(interface)
    {
    }

    ~LibUsbPtpPipe() override { close(); }

    bool write(const QByteArray &bytes, int timeoutMs) override
    {
        if (!m_handle)
            return false;
        const int timeout = timeoutMs > 0 ? timeoutMs : defaultTimeoutMs;
        qsizetype at = 0;
        // A transfer that times out after sending some bytes counts as progress, and the next one
        // starts where it stopped. The time limit applies to each transfer, not to the whole
        // write.
        while (at < bytes.size()) {
            int sent = 0;
            // At most 1 MiB per transfer, which also keeps the length within an int: 2.5 MiB go
            // out as 1, 1 and 0.5 MiB.
            const int chunk = int(qMin<qsizetype>(bytes.size() - at, 1 << 20));
            const int result = libusb_bulk_transfer(
                m_handle, m_interface.bulkOut,
                reinterpret_cast<unsigned char *>(const_cast<char *>(bytes.constData() + at)), chunk, &sent, timeout);
            if (result != 0 && !(result == LIBUSB_ERROR_TIMEOUT && sent > 0))
                return fail(result);
            at += sent;
        }
        // A container that fills its last packet is closed by a zero-length packet.
        if (bytes.size() % m_interface.packetSize == 0) {
            // With packets of 512, a write of 1024 bytes ends on a full packet and needs this; one
            // of 1000 bytes ends with a short packet of 488, which already marks the end.
            int sent = 0;
            const int result = libusb_bulk_transfer(m_handle, m_interface.bulkOut, nullptr, 0, &sent, timeout);
            if (result != 0)
                return fail(result);
        }
        return true;
    }

    QByteArray read(int maxBytes, int timeoutMs, bool *ok) override
    {
        *ok = false;
        if (maxBytes <= 0)
            return {};
        // Leftovers come first and alone, to keep the byte order. The result may thus be shorter
        // than maxBytes though more is to come, so a caller needing an exact amount has to read
        // again.
        if (!m_pending.isEmpty()) {
            *ok = true;
            const QByteArray part = m_pending.left(maxBytes);
            m_pending.remove(0, part.size());
            return part;
        }
        if (!m_handle)
            return {};
        // The device sends whole packets; a request of whole packets cannot overflow, and
        // what lies beyond maxBytes waits for the next read.
        // One buffer serves every read: a fresh one per read of a long data phase would
        // be mapped and cleared again each time.
        const int packets = (maxBytes + m_interface.packetSize - 1) / m_interface.packetSize;
        // With packets of 512, a request for 12 bytes becomes one of 512. If the camera sends 512,
        // the caller gets 12 and the other 500 go to m_pending.
        m_buffer.resize(size_t(packets) * size_t(m_interface.packetSize));
        int got = 0;
        const int result = libusb_bulk_transfer(m_handle, m_interface.bulkIn, m_buffer.data(), int(m_buffer.size()),
                                                &got, timeoutMs > 0 ? timeoutMs : defaultTimeoutMs);
        // Bytes that arrived before a timeout are delivered, since they would otherwise be lost
        // from the stream.
        if (result != 0 && !(result == LIBUSB_ERROR_TIMEOUT && got > 0)) {
            fail(result);
            return {};
        }
        const char *bytes = reinterpret_cast<const char *>(m_buffer.data());
        if (got > maxBytes)
            m_pending = QByteArray(bytes + maxBytes, got - maxBytes);
        *ok = true;
        return QByteArray(bytes, qMin(got, maxBytes));
    }

    // Stays true after the handle is closed while leftovers remain, because read() can still hand
    // those out.
    bool isOpen() const override { return m_handle != nullptr || !m_pending.isEmpty(); }

    // Returns false both when no event came and when the transfer failed; isOpen() tells whether
    // the device went away.
    bool readEvent(QByteArray *container, int timeoutMs) override
    {
        if (!m_handle || !m_interface.interruptIn)
            return false;
        // An event container is a header and at most five parameters: one packet.
        unsigned char buffer[64];
        int got = 0;
        // libusb takes 0 as no time limit; the shortest wait it knows is 1 ms.
        const int result = libusb_interrupt_transfer(m_handle, m_interface.interruptIn, buffer, int(sizeof(buffer)),
                                                     &got, qMax(1, timeoutMs));
        // Silence is the normal case when polling for events, so it is not logged.
        if (result == LIBUSB_ERROR_TIMEOUT)
            return false;
        if (result != 0) {
            if (result == LIBUSB_ERROR_NO_DEVICE)
                close();
            else if (result == LIBUSB_ERROR_PIPE)
                libusb_clear_halt(m_handle, m_interface.interruptIn);
            return false;
        }
        *container = QByteArray(reinterpret_cast<const char *>(buffer), got);
        return got > 0;
    }

    void close() override
    {
        if (!m_handle)
            return;
        // The interface is released while the handle still exists. Clearing the handle afterwards
        // makes a second close(), such as the destructor's, do nothing.
        libusb_release_interface(m_handle, m_interface.number);
        libusb_close(m_handle);
        m_handle = nullptr;
    }

private:
    // Returns false in all cases, so that write() can end with it. After the device is gone the
    // handle is null, and later writes stop at their first check.
    bool fail(int result)
    {
        qCDebug(lcCamera) << "USB transfer failed:" << usbErrorText(result);
        if (result == LIBUSB_ERROR_NO_DEVICE)
            close();
        else if (result == LIBUSB_ERROR_PIPE)
            libusb_clear_halt(m_handle, m_interface.bulkIn);
        return false;
    }

    // Keeps libusb running for as long as the pipe exists, even if the camera source is destroyed
    // first: the destructor closes the handle before this share is dropped.
    std::shared_ptr<libusb_context> m_context;
    libusb_device_handle *m_handle;
    StillImageInterface m_interface;
    QByteArray m_pending;
    std::vector<unsigned char> m_buffer;
};

// The device list of libusb, freed on every way out.
struct DeviceList
{
    // On failure the count is a negative error code and the list stays null, which the destructor
    // checks for.
    explicit DeviceList(libusb_context *context) { count = libusb_get_device_list(context, &devices); }
    // The 1 also drops the list's references to the devices. An open handle holds a reference of
    // its own, so a pipe outlives the list it was found in.
    ~DeviceList()
    {
        if (devices)
            libusb_free_device_list(devices, 1);
    }
    libusb_device **devices = nullptr;
    ssize_t count = 0;
};

} // namespace

BcLibUsbCameraSource::BcLibUsbCameraSource() = default;

BcLibUsbCameraSource::~BcLibUsbCameraSource() = default;

std::shared_ptr<libusb_context> BcLibUsbCameraSource::context()
{
    if (!m_started) {
        // Set before the attempt, so a failed start is not repeated: later calls return null at
        // once.
        m_started = true;
        libusb_context *context = nullptr;
        const int result = libusb_init(&context);
        if (result == 0)
            m_context.reset(context, [](libusb_context *c) { libusb_exit(c); });
        else
            qCDebug(lcCamera) << "USB cannot be reached:" << usbErrorText(result);
    }
    return m_context;
}

// False means that USB could not be asked; true with nothing appended means that no camera was
// found. Entries are added behind those already in the list.
bool BcLibUsbCameraSource::listCameras(QList<BcUsbCameraInfo> *cameras)
{
    const std::shared_ptr<libusb_context> usb = context();
    if (!usb)
        return false;
    DeviceList list(usb.get());
    if (list.count < 0)
        return false;
    for (ssize_t i = 0; i < list.count; ++i) {
        libusb_device *device = list.devices[i];
        StillImageInterface interface;
        if (!findStillImageInterface(device, &interface))
            continue;
        BcUsbCameraInfo info;
        info.deviceId = deviceIdOf(device);
        libusb_device_descriptor descriptor;
        // A camera that cannot be opened, perhaps for lack of permission, is still listed, with
        // its id but without names or serial number.
        libusb_device_handle *handle = nullptr;
        // Reading the strings opens the device but claims nothing.
        if (libusb_get_device_descriptor(device, &descriptor) == 0 && libusb_open(device, &handle) == 0) {
            info.manufacturer = usbString(handle, descriptor.iManufacturer);
            info.product = usbString(handle, descriptor.iProduct);
            info.serial = usbString(handle, descriptor.iSerialNumber);
            libusb_close(handle);
        }
        cameras->append(info);
    }
    return true;
}

// Returns null with *error set on failure. On success the caller owns the pipe, and *error is left
// untouched.
std::unique_ptr<BcPtpPipe> BcLibUsbCameraSource::openCamera(const QString &deviceId, QString *error)
{
    const std::shared_ptr<libusb_context> usb = context();
    if (!usb) {
        *error = QCoreApplication::translate("BcLibUsbCameraSource", "USB cannot be reached on this computer.");
        return nullptr;
    }
    DeviceList list(usb.get());
    // A failed listing has a negative count, so the loop does not run and the camera is reported
    // as no longer connected.
    for (ssize_t i = 0; i < list.count; ++i) {
        libusb_device *device = list.devices[i];
        StillImageInterface interface;
        if (deviceIdOf(device) != deviceId || !findStillImageInterface(device, &interface))
            continue;
        libusb_device_handle *handle = nullptr;
        const int opened = libusb_open(device, &handle);
        if (opened != 0) {
            *error = QCoreApplication::translate("BcLibUsbCameraSource", "The camera cannot be opened: %1")
                         .arg(usbErrorText(opened));
            return nullptr;
        }
        // A driver of the system or another program holds the camera: it is theirs, and
        // is never taken from them.
        int claimed = libusb_kernel_driver_active(handle, interface.number) == 1 ? LIBUSB_ERROR_BUSY
                                                                                   : libusb_claim_interface(handle, interface.number);
        // An alternate setting can be chosen only on a claimed interface, hence this order, and a
        // failure here has to give the claim back before the handle is closed.
        if (claimed == 0 && interface.alternate != 0) {
            claimed = libusb_set_interface_alt_setting(handle, interface.number, interface.alternate);
            if (claimed != 0)
                libusb_release_interface(handle, interface.number);
        }
        if (claimed != 0) {
            libusb_close(handle);
            *error = claimed == LIBUSB_ERROR_BUSY
                ? QCoreApplication::translate("BcLibUsbCameraSource", "The camera is busy: another program is using it.")
                : QCoreApplication::translate("BcLibUsbCameraSource", "The camera cannot be opened: %1")
                      .arg(usbErrorText(claimed));
            return nullptr;
        }
        return std::make_unique<LibUsbPtpPipe>(usb, handle, interface);
    }
    *error = QCoreApplication::translate("BcLibUsbCameraSource", "The camera is no longer connected.");
    return nullptr;
}
