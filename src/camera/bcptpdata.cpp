/*
 * Reads and writes the integers, strings and typed values that PTP data phases are made of. All
 * integer reads go through one bounds-checked helper, and the typed functions choose width and
 * sign from the data type code. Readers that take pos by reference advance it, so a caller can
 * walk through a dataset field by field.
 */
#include "camera/bcptpdata.h"

namespace ptp {

namespace {
quint64 readLittleEndian(const QByteArray &data, qsizetype offset, int bytes)
{
    // Subtracting on the size side keeps a huge offset from overflowing; with 3 bytes of data a
    // 4-byte read has the limit -1 and even offset 0 fails. A failed 2-byte read answers 0xFFFF.
    // Eight bytes are a case of their own because shifting a 64-bit value by 64 is undefined.
    if (offset < 0 || offset > data.size() - bytes)
        return bytes == 8 ? ~quint64(0) : (quint64(1) << (8 * bytes)) - 1;
    quint64 value = 0;
    // Starts at the highest byte, so the bytes 34 12 build up as 0x12 and then 0x1234.
    for (int i = bytes - 1; i >= 0; --i)
        value = (value << 8) | quint8(data.at(offset + i));
    return value;
}
} // namespace

quint8 readU8(const QByteArray &data, qsizetype offset)
{
    return quint8(readLittleEndian(data, offset, 1));
}

quint16 readU16(const QByteArray &data, qsizetype offset)
{
    return quint16(readLittleEndian(data, offset, 2));
}

quint32 readU32(const QByteArray &data, qsizetype offset)
{
    return quint32(readLittleEndian(data, offset, 4));
}

quint64 readU64(const QByteArray &data, qsizetype offset)
{
    return readLittleEndian(data, offset, 8);
}

QString readPtpString(const QByteArray &data, qsizetype &pos)
{
    if (pos < 0 || pos >= data.size())
        return {};
    const int count = quint8(data.at(pos));
    ++pos;
    QString text;
    // NUL units are dropped wherever they stand but still count and move pos: a count of 3 with A,
    // B and NUL gives "AB" and advances pos by 7 in all, count byte included.
    for (int i = 0; i < count && pos + 2 <= data.size(); ++i) {
        const quint16 unit = readU16(data, pos);
        pos += 2;
        if (unit != 0)
            text.append(QChar(unit));
    }
    return text;
}

int ptpTypeSize(quint16 dataType)
{
    switch (dataType) {
    case TypeInt8:
    case TypeUInt8:
        return 1;
    case TypeInt16:
    case TypeUInt16:
        return 2;
    case TypeInt32:
    case TypeUInt32:
        return 4;
    case TypeInt64:
    case TypeUInt64:
        return 8;
    case TypeInt128:
    case TypeUInt128:
        return 16;
    case TypeString:
        // An upper bound, since the longest string takes 1 + 255 * 2 = 511 bytes. readPtpValue
        // does not advance by it.
        return 512;
    default:
        return 0;
    }
}

QVariant readPtpValue(quint16 dataType, const QByteArray &data, qsizetype &pos)
{
    QVariant value;
    switch (dataType) {
    case TypeInt8:
        // The narrowing cast brings the sign back: 0xFF becomes -1, which is also what a read past
        // the end gives for signed types.
        value = int(qint8(readU8(data, pos)));
        break;
    case TypeUInt8:
        value = int(readU8(data, pos));
        break;
    case TypeInt16:
        value = int(qint16(readU16(data, pos)));
        break;
    case TypeUInt16:
        value = int(readU16(data, pos));
        break;
    case TypeInt32:
        value = int(qint32(readU32(data, pos)));
        break;
    case TypeUInt32:
        value = uint(readU32(data, pos));
        break;
    case TypeInt64:
        value = qint64(readU64(data, pos));
        break;
    case TypeUInt64:
        value = quint64(readU64(data, pos));
        break;
    case TypeInt128:
    case TypeUInt128:
        // No camera setting needs more than the low 64 bits.
        value = qint64(readU64(data, pos));
        break;
    case TypeString:
        // Returns at once because readPtpString has already moved pos by the string's real length.
        return readPtpString(data, pos);
    default:
        return {};
    }
    // Moves on even when the read ran past the end, so later reads fail in the same way. A 128-bit
    // value advances by 16 although 8 bytes were read.
    pos += ptpTypeSize(dataType);
    return value;
}

QByteArray encodePtpValue(quint16 dataType, const QVariant &value)
{
    QByteArray data;
    if (dataType == TypeString) {
        // The count byte holds at most 255 code units, the closing NUL among them.
        const QString text = value.toString().left(254);
        // The closing NUL is counted: "AB" is written as 3, 41 00, 42 00, 00 00, with the numbers
        // in hexadecimal.
        data.append(char(quint8(text.size() + 1)));
        for (const QChar c : text)
            appendU16(data, c.unicode());
        appendU16(data, 0);
        return data;
    }
    // Array and unknown codes above the integers give no bytes; TypeUndef passes this test but has
    // size 0 and gives none either.
    if (dataType > TypeUInt128)
        return data;
    const int size = ptpTypeSize(dataType);
    const quint64 bits = value.toULongLong();
    for (int i = 0; i < size; ++i) {
        // The test on i keeps the shift below 64, beyond which it would be undefined, so bytes 8
        // to 15 of a 128-bit value are written as zero.
        data.append(char(i < 8 ? (bits >> (8 * i)) & 0xFF : 0));
    }
    return data;
}

void appendU16(QByteArray &data, quint16 value)
{
    data.append(char(value & 0xFF));
    data.append(char(value >> 8));
}

void appendU32(QByteArray &data, quint32 value)
{
    appendU16(data, quint16(value & 0xFFFF));
    appendU16(data, quint16(value >> 16));
}

} // namespace ptp
