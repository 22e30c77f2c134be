// Reader of the atom tree at the start of a QuickTime or MPEG-4 movie: enough to find
// the movie's tracks and their headers (the pixel size of a video). Compressed movie
// headers are inflated on the way.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>

class QTAtomContainer;
class QTAtomTrackContainer;
class QTTrackHeaderAtom;
class QuickTimeFile;

// The four characters of a type, most significant byte first.
QByteArray fourCharCode(uint32_t type);
constexpr uint32_t qtAtomType(const char (&code)[5])
{
    return uint32_t(uint8_t(code[0])) << 24 | uint32_t(uint8_t(code[1])) << 16
           | uint32_t(uint8_t(code[2])) << 8 | uint32_t(uint8_t(code[3]));
}

class QTAtom
{
public:
    explicit QTAtom(QTAtomContainer *parent = nullptr);
    virtual ~QTAtom() = default;
    QTAtom(const QTAtom &) = delete;
    QTAtom &operator=(const QTAtom &) = delete;

    // Takes the atom's bytes from the file: a negative offset takes all of them,
    // otherwise the atom at that offset (size 0: to the end), then parses them.
    virtual void read(QuickTimeFile *file, int offset);
    virtual uint32_t type() const { return atomType; }
    virtual int size() const { return atomSize; }
    virtual bool isExtended() const { return extended; }
    virtual QString describe() const;
    // Smallest number of bytes the atom needs for the fields it reads; an atom
    // cut shorter than that is treated as absent.
    virtual int minimumSize() const { return 8; }

    // Ancestors above the parent: 0 for a child of the root.
    int depth() const;
    QTAtomContainer *parent() const { return parentAtom; }
    const QByteArray &bytes() const { return data; }

protected:
    QTAtomContainer *parentAtom;
    // The file being read, which keeps the inflation budget; none for a lone atom.
    QuickTimeFile *file = nullptr;
    int32_t atomSize = 0;
    uint32_t atomType = 0;
    bool extended = false;
    QByteArray data;
};

class QTAtomData : public QTAtom
{
public:
    using QTAtom::QTAtom;

    void read(QuickTimeFile *file, int offset) override;
    int size() const override { return int(data.size()); }
    // Reads the header at the offset.
    virtual void parse(int offset);
    // Takes the given bytes (header included) and parses them from byte 0.
    void setBytes(const QByteArray &bytes);

    // Field readers; a field that does not lie wholly inside the atom reads as 0.
    uint8_t readUInt8(qint64 offset) const;
    uint16_t readUInt16(qint64 offset) const;
    uint32_t readUInt24(qint64 offset) const;
    uint32_t readUInt32(qint64 offset) const;
    uint64_t readUInt48(qint64 offset) const;
    uint64_t readUInt64(qint64 offset) const;
    float readFixed(qint64 offset) const;
    QByteArray readBytes(qint64 offset, qint64 length) const;

protected:
    void parseHeader(int offset);
};

class QTMovieHeaderAtom : public QTAtomData
{
public:
    using QTAtomData::QTAtomData;
    QString describe() const override;
    int minimumSize() const override { return 28; }
};

class QTTrackHeaderAtom : public QTAtomData
{
public:
    using QTAtomData::QTAtomData;
    QString describe() const override;
    int minimumSize() const override { return 92; }
    uint32_t trackId() const { return readUInt32(20); }
    float width() const { return readFixed(84); }
    float height() const { return readFixed(88); }
    uint32_t duration() const { return readUInt32(28); }
};

class QTMediaHeaderAtom : public QTAtomData
{
public:
    using QTAtomData::QTAtomData;
    QString describe() const override;
};

class QTHdlrAtom : public QTAtomData
{
public:
    using QTAtomData::QTAtomData;
    QString describe() const override;
};

class QTVideoMediaInformationHeaderAtom : public QTAtomData
{
public:
    using QTAtomData::QTAtomData;
    QString describe() const override;
};

class QTBaseMediaInfoAtom : public QTAtomData
{
public:
    using QTAtomData::QTAtomData;
    QString describe() const override;
};

class QTSampleDescriptionAtom : public QTAtomData
{
public:
    using QTAtomData::QTAtomData;
    QString describe() const override;
};

// The tables that only say how many entries they hold.
class QTEntryCountAtom : public QTAtomData
{
public:
    using QTAtomData::QTAtomData;
    QString describe() const override;
};

class QTTimeSampleAtom : public QTEntryCountAtom
{
public:
    using QTEntryCountAtom::QTEntryCountAtom;
};

class QTSampleChunkAtom : public QTEntryCountAtom
{
public:
    using QTEntryCountAtom::QTEntryCountAtom;
};

class QTChunkOffsetAtom : public QTEntryCountAtom
{
public:
    using QTEntryCountAtom::QTEntryCountAtom;
};

class QTEditListAtom : public QTEntryCountAtom
{
public:
    using QTEntryCountAtom::QTEntryCountAtom;
};

class QTSampleSizeAtom : public QTAtomData
{
public:
    using QTAtomData::QTAtomData;
    QString describe() const override;
};

class QTDataReferenceAtom : public QTAtomData
{
public:
    using QTAtomData::QTAtomData;
    QString describe() const override;
};

class QTTrackLoadAtom : public QTAtomData
{
public:
    using QTAtomData::QTAtomData;
    QString describe() const override;
};

class QTUserDataAtom : public QTAtomData
{
public:
    using QTAtomData::QTAtomData;
    QString describe() const override;
};

class QTMediaDataAtom : public QTAtomData
{
public:
    using QTAtomData::QTAtomData;
};

class QTTrackRefAtom : public QTAtomData
{
public:
    using QTAtomData::QTAtomData;
    QString describe() const override;
};

class QTHotspotRefAtom : public QTTrackRefAtom
{
public:
    using QTTrackRefAtom::QTTrackRefAtom;
};

class QTImageTagRefAtom : public QTTrackRefAtom
{
public:
    using QTTrackRefAtom::QTTrackRefAtom;
};

class QTPanoRefAtom : public QTTrackRefAtom
{
public:
    using QTTrackRefAtom::QTTrackRefAtom;
};

class QTAtomContainer : public QTAtomData
{
public:
    using QTAtomData::QTAtomData;
    ~QTAtomContainer() override;

    // A negative offset makes this the root: type 0, all bytes its payload.
    void parse(int offset) override;
    // The first atom of the type: this container, else its children in order, with
    // recursive the descendants of each child container before the next child.
    QTAtom *findAtom(uint32_t type, bool recursive);
    const QList<QTAtom *> &children() const { return childAtoms; }

    // Movie headers are never nested this deep; deeper containers keep no children,
    // so a damaged file cannot exhaust the stack.
    static constexpr int maximumDepth = 24;

private:
    QTAtom *createChild(uint32_t type);
    bool inflateMovieHeader(const QByteArray &cmov);

    QList<QTAtom *> childAtoms;
};

class QTAtomTrackContainer : public QTAtomContainer
{
public:
    using QTAtomContainer::QTAtomContainer;
};

class QuickTimeFile
{
public:
    QuickTimeFile() = default;
    ~QuickTimeFile();
    QuickTimeFile(const QuickTimeFile &) = delete;
    QuickTimeFile &operator=(const QuickTimeFile &) = delete;

    // 0 on success, -99 for an empty path, -1 when the file cannot be read, -2 when
    // the data holds no movie atom. A negative maxBytes reads the whole file.
    int parse(const QString &path, qint64 maxBytes);
    // The same on bytes already in memory (0 or -2).
    int parseData(const QByteArray &bytes);

    QTTrackHeaderAtom *findTrackHeader(QTAtomContainer *track) const;
    const QByteArray &bytes() const { return data; }
    QTAtomContainer *root() const { return rootAtom; }

    QList<QTAtomTrackContainer *> tracks;

    // Inflated movie headers together may not grow past this, nor be inflated more
    // often: a crafted file could otherwise ask for any amount of memory.
    static constexpr qint64 inflateLimit = 64 * 1024 * 1024;
    static constexpr int inflateCountLimit = 16;

private:
    friend class QTAtomContainer;
    void clear();

    QByteArray data;
    QTAtomContainer *rootAtom = nullptr;
    qint64 inflatedBytes = 0;
    int inflateCount = 0;
};
