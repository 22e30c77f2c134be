// libpng reports fatal errors by a non-local return, so, as with JPEG, everything a read
// or write owns lives in a heap state record and the functions that set the return
// point (decodePng, encodePng) hold only plain locals.
#include "image/bcimagereaderwriterpng.h"

#include "common/bclogging.h"
#include "common/bcprogress.h"
#include "image/bcimage.h"

#include <QDebug>
#include <QIODevice>

#include <lcms2.h>
#include <png.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

namespace bcimagepng {

// Keeps the raw bytes beside the decoded text because XMP is handed to the image byte for byte,
// while the other keys use the decoded string.
struct TextEntry {
    QString key;
    QString text;
    QByteArray raw;
};

// One record per read or write. libpng receives its address as both the error and the I/O pointer,
// which is how the callbacks find it again. Since it lives on the heap, values changed before a
// jump out of libpng can still be read after it.
struct PngState {
    BcImageReaderWriterPng *format = nullptr;
    BcImage *image = nullptr;
    BcProgress *progress = nullptr;
    QIODevice *device = nullptr;
    bool headerOnly = false;
    png_structp png = nullptr;
    png_infop info = nullptr;
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    // On reading this stays at the header's value even after libpng has expanded the samples: 1,
    // 2, 4 and 8 all reach storeRow as one byte per sample, and just 16 means two.
    int bitDepth = 0;
    int colorType = 0;
    // Channels of a row after the transforms requested in decodePng, so a palette file with
    // transparency has 4 here, not 1.
    int channels = 0;
    bool interlaced = false;
    // False when a chunk after the first image data overruns the file; decodePng then leaves out
    // png_read_end.
    bool tailIntact = true;
    // Bytes of the image data chunks; -1 where a stream could not be walked ahead.
    qint64 storedBytes = -1;
    bool refused = false; // size, memory or target: the aborted flag is set
    bool cancelled = false;
    // Between the header and the end of the pixel data every warning means lost pixels
    // (a cut-off or corrupt data stream); damage names the first problem met there.
    bool readingPixels = false;
    char damage[256] = {};
    // First row of the band whose tile row is locked, or -1. The unlock helpers test it, so they
    // can be called at any exit without unlocking twice.
    int lockedRow = -1;
    size_t rowBytes = 0;
    // Holds the whole image for interlaced files and a single row otherwise; when writing it is
    // the one output row.
    std::vector<png_byte> pixels;
    std::vector<png_bytep> rowPointers;
    std::vector<TextEntry> texts;
    QByteArray exif;
    QByteArray icc;
};

// A device may deliver fewer bytes than asked for, so the loop continues until libpng's request is
// met. Zero counts as failure too, otherwise a truncated file would loop forever. png_error does
// not return.
void readCallback(png_structp png, png_bytep data, size_t length)
{
    auto *s = static_cast<PngState *>(png_get_io_ptr(png));
    size_t done = 0;
    while (done < length) {
        const qint64 n = s->device->read(reinterpret_cast<char *>(data + done), qint64(length - done));
        if (n <= 0)
            png_error(png, "Read Error");
        done += size_t(n);
    }
}

void writeCallback(png_structp png, png_bytep data, size_t length)
{
    auto *s = static_cast<PngState *>(png_get_io_ptr(png));
    if (s->device->write(reinterpret_cast<const char *>(data), qint64(length)) != qint64(length))
        png_error(png, "Write Error");
}

// Must exist although it does nothing: given a null flush function libpng installs its default
// one, which treats the I/O pointer as a FILE.
void flushCallback(png_structp)
{
}

// Keeps the first message, because later ones are usually consequences of it. Errors pass always =
// true; warnings count only while readingPixels is set, so a complaint about a text chunk does not
// mark the picture as damaged.
void noteDamage(png_structp png, png_const_charp message, bool always)
{
    auto *s = static_cast<PngState *>(png_get_error_ptr(png));
    if (s && (always || s->readingPixels) && s->damage[0] == 0)
        std::snprintf(s->damage, sizeof(s->damage), "%s", message);
}

// libpng requires that this function never returns. The message is recorded before the jump so
// that decode can still report it; control then continues at the setjmp in decodePng or encodePng.
void errorCallback(png_structp png, png_const_charp message)
{
    qCDebug(lcImage, "PNG Error %s", message);
    noteDamage(png, message, true);
    png_longjmp(png, 1);
}

void warningCallback(png_structp png, png_const_charp message)
{
    qCDebug(lcImage, "PNG Warning %s", message);
    noteDamage(png, message, false);
}

// Walks the chunk headers of a random-access stream without reading their data. A
// chunk that claims more bytes than the file holds would make libpng allocate (and
// clear) that much before it notices: damage before the image data refuses the file,
// damage after it only skips the trailing chunks. Returns false for the first case.
// Counts the bytes of the image data chunks into storedBytes.
bool checkChunks(QIODevice *device, bool *tailIntact, qint64 *storedBytes)
{
    *tailIntact = true;
    *storedBytes = -1;
    if (device->isSequential())
        return true;
    *storedBytes = 0;
    const qint64 start = device->pos();
    const qint64 size = device->size();
    // Skips the 8-byte PNG signature. From there each chunk is a 4-byte length, a 4-byte type, the
    // data and a 4-byte checksum.
    qint64 p = start + 8;
    bool seenData = false;
    bool ok = true;
    while (p + 8 <= size) {
        if (!device->seek(p))
            break;
        const QByteArray header = device->read(8);
        if (header.size() < 8)
            break;
        // The length is big-endian. The top byte is widened to 64 bits before its shift, so a
        // length with the high bit set stays positive.
        const qint64 length = (qint64(uchar(header[0])) << 24) | (uchar(header[1]) << 16)
                              | (uchar(header[2]) << 8) | uchar(header[3]);
        const QByteArray type = header.mid(4, 4);
        // 12 is the length, type and checksum around the data. In a file of 100 bytes, a chunk at
        // 33 claiming 60 bytes would end at 105 and is rejected.
        if (p + 12 + length > size) {
            if (seenData)
                *tailIntact = false;
            else
                ok = false;
            break;
        }
        // Set only after the overrun test above, so a first IDAT that itself runs past the end
        // still refuses the file, while a later one only clears tailIntact.
        if (type == "IDAT") {
            seenData = true;
            *storedBytes += length;
        }
        if (type == "IEND")
            break;
        p += 12 + length;
    }
    // libpng checks the signature itself, so the stream must stand at its start again.
    device->seek(start);
    return ok;
}

// ---- helpers called between libpng calls ------------------------------------------------------

bool checkSize(PngState *s)
{
    // The product is formed in 64 bits; two sides that each pass their own limit could still
    // overflow 32 bits when multiplied.
    if (s->width > png_uint_32(kMaxImageSide) || s->height > png_uint_32(kMaxImageSide)
        || qint64(s->width) * qint64(s->height) > kMaxImagePixels) {
        qCWarning(lcImage) << "PNG of" << s->width << "x" << s->height << "pixels is larger than supported";
        s->refused = true;
        s->image->destroyed.store(true);
        return false;
    }
    return true;
}

// Every row of the data stream is a filter byte and its packed samples, deflated.
bool checkStored(PngState *s, int channels)
{
    // A sequential device could not be measured in advance, so there is no stored size to compare
    // with.
    if (s->storedBytes < 0)
        return true;
    // Rounded up to whole bytes plus the filter byte. Ten 1-bit grey pixels take (10 + 7) / 8 = 2
    // bytes, so 3 with the filter; 100 pixels of 8-bit RGB take 301. The channel count is that of
    // the file, before palettes are expanded.
    const qint64 rowBytes = 1 + (qint64(s->width) * channels * s->bitDepth + 7) / 8;
    if (s->format->checkStoredData(s->width, s->height, rowBytes * s->height, s->storedBytes, 1032))
        return true;
    s->refused = true;
    s->image->destroyed.store(true);
    return false;
}

// Makes sure the image can take the rows. An image that already has a size, for example from an
// earlier header probe, must match in width, height and depth, since storeRow writes with the
// file's dimensions. An image without a size is set up through prepareTarget.
bool prepare(PngState *s)
{
    // Bytes per channel in the target: 2 for 16-bit files, 1 for everything up to 8 bits.
    const int depth = s->bitDepth > 8 ? 2 : 1;
    BcImage *t = s->image;
    if (t->width() != 0 && t->height() != 0) {
        if (t->width() != int(s->width) || t->height() != int(s->height) || t->depth() != depth) {
            s->refused = true;
            t->destroyed.store(true);
            return false;
        }
        return true;
    }
    if (!s->format->prepareTarget(int(s->width), int(s->height), depth)) {
        s->refused = true;
        t->destroyed.store(true);
        return false;
    }
    return true;
}

// Copies text, EXIF and profile out of libpng's info struct, which owns the originals and is
// destroyed at the end of decode. It sees just the chunks libpng has read so far, so its place in
// decodePng decides whether chunks after the pixels are included.
void collectMetadata(PngState *s)
{
    png_textp text = nullptr;
    int count = 0;
    if (png_get_text(s->png, s->info, &text, &count) > 0) {
        for (int i = 0; i < count; ++i) {
            TextEntry e;
            e.key = QString::fromLatin1(text[i].key).remove(QChar(0));
            // itxt_length is nonzero only for iTXt entries, whose text is UTF-8. The older tEXt
            // and zTXt kinds are Latin-1 and give their size in text_length.
            if (text[i].itxt_length > 0) {
                e.raw = QByteArray(text[i].text, int(text[i].itxt_length));
                e.text = QString::fromUtf8(e.raw);
            } else {
                e.raw = QByteArray(text[i].text, int(text[i].text_length));
                e.text = QString::fromLatin1(e.raw);
            }
            e.text.remove(QChar(0));
            s->texts.push_back(e);
        }
    }
    png_bytep exif = nullptr;
    png_uint_32 exifLength = 0;
    if (png_get_eXIf_1(s->png, s->info, &exifLength, &exif) != 0 && exif && exifLength > 0)
        s->exif = QByteArray(reinterpret_cast<const char *>(exif), int(exifLength));
    if (png_get_valid(s->png, s->info, PNG_INFO_iCCP)) {
        png_charp name = nullptr;
        int compression = 0;
        png_bytep profile = nullptr;
        png_uint_32 length = 0;
        if (png_get_iCCP(s->png, s->info, &name, &compression, &profile, &length) && profile && length > 0)
            s->icc = QByteArray(reinterpret_cast<const char *>(profile), int(length));
    }
}

// An interlaced file revisits rows over several passes, so every row must stay in memory;
// otherwise one row is reused. With 3000 bytes per row and 1000 rows that is 3 MB against 3000
// bytes. Running out of memory counts as a refusal, not as damage.
bool allocateRows(PngState *s)
{
    const size_t rows = s->interlaced ? size_t(s->height) : 1;
    try {
        s->pixels.assign(rows * s->rowBytes, 0);
        s->rowPointers.resize(rows);
    } catch (const std::bad_alloc &) {
        s->refused = true;
        s->image->destroyed.store(true);
        return false;
    }
    for (size_t i = 0; i < rows; ++i)
        s->rowPointers[i] = s->pixels.data() + i * s->rowBytes;
    s->image->loadState = 2;
    if (s->progress)
        s->progress->setMaximum(int(s->height));
    return true;
}

// Finishes the band that storeRow opened: the state is set while the tile row is still locked, and
// listeners are told only after the unlock. It runs after a band's last row, after the row loop
// for a shorter last band, and after an error jump. With no band open it does nothing.
void endBand(PngState *s)
{
    if (s->lockedRow < 0)
        return;
    const int y = s->lockedRow;
    s->lockedRow = -1;
    s->image->setTileRowState(y, 5);
    s->image->unlockTileRow(y);
    s->image->trimCache();
    s->format->notifyTileRow(y);
}

// Converts one decoded row into the target; false ends the read (cancel or abort).
bool storeRow(PngState *s, int y, const png_byte *in)
{
    BcImage *image = s->image;
    if (!image->isValid())
        return false;
    if (s->progress) {
        s->progress->setValue(y);
        if (s->progress->isCanceled()) {
            // The destroyed flag marks the image itself as aborted, while cancelled keeps decode
            // from reporting the interruption as damage.
            image->destroyed.store(true);
            s->cancelled = true;
            return false;
        }
    }
    // Rows 0, 512, 1024 and so on open a new band. The lock has to be taken before the first
    // pixelPointer call for that band.
    if ((y & 511) == 0) {
        image->lockTileRow(y);
        image->setTileRowState(y, 2);
        s->lockedRow = y;
    }
    // After the transforms 1 means grey, 2 grey with alpha, 3 RGB and 4 RGBA.
    const int channels = s->channels;
    const bool colour = channels >= 3;
    const bool alpha = channels == 2 || channels == 4;
    const int width = int(s->width);
    const bool wide = s->bitDepth == 16;
    for (int x = 0; x < width;) {
        uchar *p = image->pixelPointer(x, y, true);
        if (!p)
            break;
        // A pixel pointer is good for one tile of 512 columns only, so the row is split there: a
        // width of 1300 gives runs of 512, 512 and 276, each with a fresh pointer.
        const int n = std::min(width - x, 512 - (x & 511));
        for (int i = 0; i < n; ++i, ++x) {
            if (!wide) {
                const png_byte *q = in + size_t(x) * channels;
                // Grey is repeated into R, G and B, and a missing alpha becomes opaque. Alpha is
                // the last channel, so it is q[1] for grey with alpha and q[3] for RGBA.
                p[0] = q[0];
                p[1] = colour ? q[1] : q[0];
                p[2] = colour ? q[2] : q[0];
                p[3] = alpha ? q[channels - 1] : 255;
                p += 4;
            } else {
                const png_byte *q = in + size_t(x) * channels * 2;
                // PNG stores 16-bit samples high byte first, so the bytes 0x12 0x34 give 0x1234
                // whatever the byte order of the machine.
                auto sample = [q](int c) { return quint16((q[2 * c] << 8) | q[2 * c + 1]); };
                quint16 *o = reinterpret_cast<quint16 *>(p);
                o[0] = sample(0);
                o[1] = colour ? sample(1) : sample(0);
                o[2] = colour ? sample(2) : sample(0);
                o[3] = alpha ? sample(channels - 1) : 65535;
                p += 8;
            }
        }
    }
    if ((y & 511) == 511)
        endBand(s);
    return true;
}

// The libpng calls follow a fixed order: header, checks, transform requests, update of the info
// struct, rows, end. The size and storage checks come before anything is allocated for pixels.
// True means the sequence ran through, which includes a row loop that stopped early.
bool decodePng(PngState *s)
{
    png_structp png = s->png;
    png_infop info = s->info;
    // Any libpng error below lands here with a nonzero value. The open band must be closed, or its
    // tile row would stay locked; rows stored before the error remain in the image.
    if (setjmp(png_jmpbuf(png))) {
        endBand(s);
        return false;
    }
    png_set_read_fn(png, s, readCallback);
    // A damaged chunk length must not make libpng allocate gigabytes for text or
    // profiles; no real metadata chunk comes near this.
    png_set_chunk_malloc_max(png, 32 << 20);
    // Limits how many ancillary chunks libpng keeps, so a file made of countless tiny text chunks
    // cannot pile them up in memory.
    png_set_chunk_cache_max(png, 1000);
    png_read_info(png, info);
    int interlace = 0;
    png_get_IHDR(png, info, &s->width, &s->height, &s->bitDepth, &s->colorType, &interlace, nullptr, nullptr);
    if (!checkSize(s) || !checkStored(s, png_get_channels(png, info)))
        return false;
    // The three requests bring every colour type to 1 to 4 channels of whole bytes. A 4-bit
    // palette image with transparency, for instance, arrives as four channels of one byte. They
    // only take effect if made before png_read_update_info.
    if (s->colorType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    if (s->colorType == PNG_COLOR_TYPE_GRAY && s->bitDepth < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_tRNS_to_alpha(png);
    s->interlaced = interlace != PNG_INTERLACE_NONE;
    if (s->interlaced)
        png_set_interlace_handling(png);
    // From here the info struct describes the transformed rows, which is why the channel count and
    // row size are taken after this call and not from the header.
    png_read_update_info(png, info);
    s->channels = png_get_channels(png, info);
    s->rowBytes = png_get_rowbytes(png, info);
    if (!prepare(s))
        return false;
    // A probe ends after the target has its size. png_read_info stopped at the first image data,
    // so metadata stored behind the pixels is not found in this mode.
    if (s->headerOnly) {
        collectMetadata(s);
        return true;
    }
    if (!allocateRows(s))
        return false;
    const int height = int(s->height);
    s->readingPixels = true;
    if (s->interlaced) {
        // Runs all interlace passes into the full buffer before a single row is stored, so
        // progress and cancelling take effect only in the loop that follows.
        png_read_image(png, s->rowPointers.data());
        for (int y = 0; y < height; ++y)
            if (!storeRow(s, y, s->rowPointers[size_t(y)]))
                break;
    } else {
        for (int y = 0; y < height; ++y) {
            // Each call overwrites the same buffer, so the row has to be stored before the next
            // one is read.
            png_read_row(png, s->rowPointers[0], nullptr);
            if (!storeRow(s, y, s->rowPointers[0]))
                break;
        }
    }
    endBand(s);
    // What follows the rows (surplus data, the chunks after the image) cannot harm them.
    s->readingPixels = false;
    // png_read_end is valid only once all rows have been read, which is not the case after a
    // cancel. A damaged tail is skipped because its chunk lengths cannot be relied on.
    if (!s->cancelled && s->image->isValid() && s->tailIntact)
        png_read_end(png, info);
    collectMetadata(s);
    return true;
}

// ---- encoding -----------------------------------------------------------------------------------

QString profileDescription(const QByteArray &icc)
{
    // A profile that lcms cannot open yields an empty string, which encodePng handles like sRGB.
    cmsHPROFILE profile = cmsOpenProfileFromMem(icc.constData(), cmsUInt32Number(icc.size()));
    if (!profile)
        return QString();
    // Zero-filled, so a profile without a description also gives an empty string.
    char text[256] = {};
    cmsGetProfileInfoASCII(profile, cmsInfoDescription, "en", "US", text, sizeof(text));
    cmsCloseProfile(profile);
    return QString::fromLatin1(text);
}

// Locks the tile row at the start of each band and polls for cancelling. A cancel is passed on
// through s->cancelled; the current row is still written, and the loop in encodePng stops before
// the next.
bool continueWriting(PngState *s, int y)
{
    if ((y & 511) == 0) {
        s->image->lockTileRow(y);
        s->lockedRow = y;
    }
    if (s->progress) {
        s->progress->setValue(y);
        if (s->progress->isCanceled())
            s->cancelled = true;
    }
    return true;
}

// Counterpart of endBand for writing: the pixels are unchanged, so no tile state is set and nobody
// is notified.
void unlockWriteRow(PngState *s)
{
    if (s->lockedRow < 0)
        return;
    s->image->unlockTileRow(s->lockedRow);
    s->image->trimCache();
    s->lockedRow = -1;
}

// Fills s->pixels with row y as RGBA in PNG byte order, 4 bytes per pixel for 8-bit images and 8
// for all others. Source pointers are fetched tile by tile as in storeRow.
void convertRowForWrite(PngState *s, int y)
{
    BcImage *image = s->image;
    const int width = image->width();
    const int depth = image->depth();
    png_byte *out = s->pixels.data();
    for (int x = 0; x < width;) {
        const uchar *p = image->pixelPointer(x, y, false);
        if (!p)
            return;
        const int n = std::min(width - x, 512 - (x & 511));
        for (int i = 0; i < n; ++i, ++x) {
            if (depth == 1) {
                std::memcpy(out + 4 * size_t(x), p + 4 * i, 4);
                continue;
            }
            png_byte *o = out + 8 * size_t(x);
            for (int c = 0; c < 4; ++c) {
                quint16 v;
                if (depth == 2) {
                    v = reinterpret_cast<const quint16 *>(p)[4 * i + c];
                } else {
                    // Float colours are encoded with a gamma of 1/2.2, while alpha stays linear: a
                    // colour of 0.5 becomes about 0.7297 and is written as about 47824, an alpha
                    // of 0.5 as 32768.
                    const float f = reinterpret_cast<const float *>(p)[4 * i + c];
                    const float e = c < 3 ? powf(f, 0.45454547f) : f;
                    const double scaled = std::floor(double(e) * 65536.0);
                    // The range is tested before the cast, since converting an out-of-range double
                    // is undefined. 1.0 scales to 65536 and is held at 65535. Negative values give
                    // 0, and so does NaN, which powf returns for a negative colour, because both
                    // comparisons fail.
                    v = scaled >= 65535.0 ? 65535 : (scaled > 0.0 ? quint16(scaled) : 0);
                }
                o[2 * c] = png_byte(v >> 8);
                o[2 * c + 1] = png_byte(v & 0xff);
            }
        }
    }
}

bool encodePng(PngState *s)
{
    png_structp png = s->png;
    png_infop info = s->info;
    // On a device or libpng error the band still locked for reading is released before giving up.
    if (setjmp(png_jmpbuf(png))) {
        unlockWriteRow(s);
        return false;
    }
    png_set_write_fn(png, s, writeCallback, flushCallback);
    png_set_IHDR(png, info, s->width, s->height, s->bitDepth, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!s->icc.isEmpty()) {
        const QByteArray name = profileDescription(s->icc).toLocal8Bit();
        // A profile described as sRGB, or one without a usable description, is replaced by the
        // short sRGB chunk. Others are embedded under their description, cut to 79 bytes because
        // PNG allows no longer name. An image without a profile gets neither chunk.
        if (name.isEmpty() || name.startsWith("sRGB"))
            png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
        else
            png_set_iCCP(png, info, name.left(79).constData(), 0,
                         reinterpret_cast<png_const_bytep>(s->icc.constData()), png_uint_32(s->icc.size()));
    }
    // Writes all chunks that precede the pixels, so the colour information has to be set before
    // this.
    png_write_info(png, info);
    const int height = int(s->height);
    for (int y = 0; y < height && !s->cancelled; ++y) {
        continueWriting(s, y);
        convertRowForWrite(s, y);
        png_write_row(png, s->pixels.data());
        if ((y & 511) == 511)
            unlockWriteRow(s);
    }
    // Releases the last band when the height is no multiple of 512 or the loop was cancelled.
    unlockWriteRow(s);
    // Returns without the closing chunk, so the device is left with an incomplete file.
    if (s->cancelled)
        return false;
    png_write_end(png, nullptr);
    return true;
}

} // namespace bcimagepng

BcImageReaderWriterPng::BcImageReaderWriterPng(BcImage *image)
    : BcImageReaderWriter(image)
{
}

QString BcImageReaderWriterPng::formatName() const
{
    return QStringLiteral("PNG");
}

// Shared by read and probeHeader. It creates the libpng structs, walks the chunks, decodes, copies
// the metadata into the image and only then frees the structs.
bool BcImageReaderWriterPng::decode(QIODevice *device, BcProgressSPtr progress, bool headerOnly)
{
    if (!m_image || !device)
        return false;
    auto s = std::make_unique<bcimagepng::PngState>();
    s->format = this;
    s->image = m_image;
    s->device = device;
    s->progress = progress.data();
    s->headerOnly = headerOnly;
    // The state is passed as error pointer at creation, so the callbacks can use it before the
    // read function is installed.
    s->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, s.get(), bcimagepng::errorCallback,
                                    bcimagepng::warningCallback);
    if (!s->png)
        return false;
    s->info = png_create_info_struct(s->png);
    if (!s->info) {
        png_destroy_read_struct(&s->png, nullptr, nullptr);
        return false;
    }
    if (!bcimagepng::checkChunks(device, &s->tailIntact, &s->storedBytes)) {
        setError(QStringLiteral("PNG chunk claims more bytes than the file holds"));
        png_destroy_read_struct(&s->png, &s->info, nullptr);
        return false;
    }
    if (!headerOnly)
        beginPyramid();
    const bool decoded = bcimagepng::decodePng(s.get());
    if (decoded || !s->texts.empty()) {
        BcImageMetadata &meta = *m_image->metadata;
        // Keys must match exactly, other keys are ignored, and when a key is repeated the last
        // entry wins.
        for (const bcimagepng::TextEntry &e : s->texts) {
            const QString text = cleanMetadataText(e.text);
            if (e.key == QLatin1String("Title"))
                meta.title = text;
            else if (e.key == QLatin1String("Description"))
                meta.description = text;
            else if (e.key == QLatin1String("Author"))
                meta.artist = text;
            else if (e.key == QLatin1String("Copyright"))
                meta.copyright = text;
            else if (e.key == QLatin1String("Creation Time"))
                meta.dateTimeText = text;
            else if (e.key == QLatin1String("Source"))
                meta.source = text;
            else if (e.key == QLatin1String("XML:com.adobe.xmp"))
                m_image->setXmpData(e.raw);
        }
        if (!s->exif.isEmpty())
            m_image->setExifData(s->exif);
        if (!s->icc.isEmpty())
            m_image->iccProfileData = s->icc;
    }
    png_destroy_read_struct(&s->png, &s->info, nullptr);
    finishPyramid(progress);
    // Damage makes the read fail even if all rows arrived, since libpng may only warn about a
    // corrupt stream and go on. The decoded rows stay in the image. Refusals and cancels are left
    // out because they are not faults of the data.
    if (!headerOnly && !s->refused && !s->cancelled && s->damage[0] != 0) {
        setError(QStringLiteral("The PNG image is damaged: %1").arg(QString::fromLocal8Bit(s->damage)));
        return false;
    }
    return decoded && m_image->isValid();
}

bool BcImageReaderWriterPng::read(QIODevice *device, BcProgressSPtr progress)
{
    return decode(device, progress, false);
}

bool BcImageReaderWriterPng::probeHeader(QIODevice *device)
{
    return decode(device, BcProgressSPtr(), true);
}

bool BcImageReaderWriterPng::write(QIODevice *device, BcProgressSPtr progress)
{
    if (!m_image || !device || m_image->isNull())
        return false;
    auto s = std::make_unique<bcimagepng::PngState>();
    s->image = m_image;
    s->device = device;
    s->progress = progress.data();
    s->width = png_uint_32(m_image->width());
    s->height = png_uint_32(m_image->height());
    // Float images are written as 16 bits too, as PNG has no float samples.
    s->bitDepth = m_image->depth() == 1 ? 8 : 16;
    s->icc = m_image->iccProfileData;
    if (progress)
        progress->setMaximum(m_image->height());
    // One RGBA row: 1000 pixels take 4000 bytes at 8 bits and 8000 at 16.
    s->pixels.assign(size_t(m_image->width()) * 4 * (s->bitDepth / 8), 0);
    s->png = png_create_write_struct(PNG_LIBPNG_VER_STRING, s.get(), bcimagepng::errorCallback,
                                     bcimagepng::warningCallback);
    if (!s->png)
        return false;
    s->info = png_create_info_struct(s->png);
    if (!s->info) {
        png_destroy_write_struct(&s->png, nullptr);
        return false;
    }
    const bool ok = bcimagepng::encodePng(s.get());
    png_destroy_write_struct(&s->png, &s->info);
    return ok;
}
