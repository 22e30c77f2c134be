// The functions of the Canon camera SDK that the Canon driver calls, one pointer per
// role, filled by whoever binds the library (and by a fake in the tests). Every
// function answers an error code, 0 for success. References are the SDK's own opaque
// handles. The records hold only the fields the driver reads; where the library's
// records are larger, the binding translates.
#pragma once

#include <QtGlobal>

using EdsError = quint32;
using EdsRef = void *;

// The allowed values of a property.
struct EdsPropertyDesc
{
    static constexpr int maxValues = 128;
    qint32 count = 0;
    qint32 values[maxValues] = {};
};

// The camera's port and description, both zero-terminated.
struct EdsDeviceInfo
{
    char portName[256] = {};
    char description[256] = {};
};

// A picture on the camera: its size, three fields the driver does not read, and its file
// name, zero-terminated.
struct EdsDirectoryItemInfo
{
    quint64 size = 0;
    quint32 reserved[3] = {};
    char fileName[256] = {};
};

using EdsObjectHandler = EdsError (*)(quint32 event, EdsRef item, void *context);
using EdsPropertyHandler = EdsError (*)(quint32 event, quint32 propertyId, quint32 parameter, void *context);
using EdsStateHandler = EdsError (*)(quint32 event, quint32 parameter, void *context);

struct EdsApi
{
    EdsError (*initializeSdk)() = nullptr;
    // Ends the SDK's work at the program's exit, where the library offers it.
    EdsError (*terminateSdk)() = nullptr;
    EdsError (*release)(EdsRef ref) = nullptr;
    EdsError (*getChildCount)(EdsRef list, qint32 *count) = nullptr;
    EdsError (*getChildAtIndex)(EdsRef list, qint32 index, EdsRef *child) = nullptr;
    EdsError (*getPropertyData)(EdsRef camera, quint32 propertyId, qint32 parameter, quint32 size, void *data) =
        nullptr;
    EdsError (*setPropertyData)(EdsRef camera, quint32 propertyId, qint32 parameter, quint32 size,
                                const void *data) = nullptr;
    EdsError (*getPropertyDesc)(EdsRef camera, quint32 propertyId, EdsPropertyDesc *desc) = nullptr;
    EdsError (*getCameraList)(EdsRef *list) = nullptr;
    EdsError (*getDeviceInfo)(EdsRef camera, EdsDeviceInfo *info) = nullptr;
    EdsError (*openSession)(EdsRef camera) = nullptr;
    EdsError (*closeSession)(EdsRef camera) = nullptr;
    EdsError (*sendCommand)(EdsRef camera, quint32 command, qint32 parameter) = nullptr;
    EdsError (*getDirectoryItemInfo)(EdsRef item, EdsDirectoryItemInfo *info) = nullptr;
    EdsError (*download)(EdsRef item, quint64 size, EdsRef stream) = nullptr;
    EdsError (*downloadComplete)(EdsRef item) = nullptr;
    EdsError (*createMemoryStream)(quint64 size, EdsRef *stream) = nullptr;
    EdsError (*getPointer)(EdsRef stream, void **pointer) = nullptr;
    EdsError (*getLength)(EdsRef stream, quint64 *length) = nullptr;
    EdsError (*createEvfImageRef)(EdsRef stream, EdsRef *image) = nullptr;
    EdsError (*downloadEvfImage)(EdsRef camera, EdsRef image) = nullptr;
    EdsError (*setPropertyEventHandler)(EdsRef camera, quint32 event, EdsPropertyHandler handler,
                                        void *context) = nullptr;
    EdsError (*setObjectEventHandler)(EdsRef camera, quint32 event, EdsObjectHandler handler, void *context) =
        nullptr;
    EdsError (*setCameraStateEventHandler)(EdsRef camera, quint32 event, EdsStateHandler handler,
                                           void *context) = nullptr;
};
