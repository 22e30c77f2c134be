// Bounded readers of PTP datasets. Every integer is little-endian; a read that would
// pass the end of the data answers all ones instead, so a short or hostile reply from a
// camera never makes the program read outside it.
#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

namespace ptp {

enum DataType : quint16 {
    TypeUndef = 0x0000,
    TypeInt8 = 0x0001,
    TypeUInt8 = 0x0002,
    TypeInt16 = 0x0003,
    TypeUInt16 = 0x0004,
    TypeInt32 = 0x0005,
    TypeUInt32 = 0x0006,
    TypeInt64 = 0x0007,
    TypeUInt64 = 0x0008,
    TypeInt128 = 0x0009,
    TypeUInt128 = 0x000A,
    TypeString = 0xFFFF,
};

quint8 readU8(const QByteArray &data, qsizetype offset);
quint16 readU16(const QByteArray &data, qsizetype offset);
quint32 readU32(const QByteArray &data, qsizetype offset);
quint64 readU64(const QByteArray &data, qsizetype offset);

// A PTP string at pos: a count byte (code units with the closing NUL), then UTF-16
// code units. pos moves past what was read; code units past the end are not read.
QString readPtpString(const QByteArray &data, qsizetype &pos);
// The bytes one value of the type occupies (the size hint of a value read).
int ptpTypeSize(quint16 dataType);
// One value of the type at pos; pos moves past it. Unknown and array types read as an
// invalid value and leave pos where it was.
QVariant readPtpValue(quint16 dataType, const QByteArray &data, qsizetype &pos);
// A value as the camera takes it in a SetDevicePropValue data phase.
QByteArray encodePtpValue(quint16 dataType, const QVariant &value);

void appendU16(QByteArray &data, quint16 value);
void appendU32(QByteArray &data, quint32 value);

} // namespace ptp
