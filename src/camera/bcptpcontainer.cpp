/*
 * Converts PTP containers between their struct form and the bytes on the wire. For incoming bytes
 * decodeHeader comes first, as it gives the declared length a caller needs to know when the
 * container is whole; decodeParams then works on those bytes.
 */
#include "camera/bcptpcontainer.h"

#include "camera/bcptpdata.h"

QByteArray BcPtpContainer::encode() const
{
    QByteArray bytes;
    const bool carriesData = type == Data;
    // Two parameters give a length of 12 + 8 = 20. Parameters past the fifth are dropped, and the
    // loop below must apply the same limit or the declared length would be wrong.
    const qsizetype payload = carriesData ? data.size() : 4 * qMin(params.size(), qsizetype(maxParams));
    bytes.reserve(headerSize + payload);
    ptp::appendU32(bytes, quint32(headerSize + payload));
    ptp::appendU16(bytes, type);
    ptp::appendU16(bytes, code);
    ptp::appendU32(bytes, transactionId);
    if (carriesData) {
        bytes.append(data);
    } else {
        for (qsizetype i = 0; i < params.size() && i < maxParams; ++i)
            ptp::appendU32(bytes, params.at(i));
    }
    return bytes;
}

bool BcPtpContainer::decodeHeader(const QByteArray &bytes, quint32 *length, BcPtpContainer *header)
{
    if (bytes.size() < headerSize)
        return false;
    const quint32 declared = ptp::readU32(bytes, 0);
    // Tested before anything is stored, so length and header stay untouched on failure. A length
    // beyond the bytes at hand is accepted; comparing the two is the caller's task.
    if (declared < quint32(headerSize))
        return false;
    *length = declared;
    header->type = ptp::readU16(bytes, 4);
    header->code = ptp::readU16(bytes, 6);
    header->transactionId = ptp::readU32(bytes, 8);
    return true;
}

QList<quint32> BcPtpContainer::decodeParams(const QByteArray &bytes)
{
    QList<quint32> params;
    // A tail shorter than four bytes is ignored: 18 bytes yield one parameter, read at 12.
    for (qsizetype at = headerSize; at + 4 <= bytes.size() && params.size() < maxParams; at += 4)
        params.append(ptp::readU32(bytes, at));
    return params;
}
