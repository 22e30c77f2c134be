// libjpeg reports fatal errors by a non-local return. That return must never pass a
// C++ object with a destructor, so everything a read or write owns lives in a state
// record on the heap, owned by the calling function, and the functions that set the
// return point (decodeJpeg, encodeJpeg) hold only plain locals. Helpers they call do
// their work and return before libjpeg runs again.
#include "image/bcimagereaderwriterjpeg.h"

#include "common/bclogging.h"
#include "common/bcprogress.h"
#include "image/bcimage.h"

#include <QDebug>
#include <QIODevice>

#include <algorithm>
#include <utility>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

extern "C" {
#include <jerror.h>
#include <jpeglib.h>
}

namespace bcimagejpeg {

constexpr int bufferSize = 4096;
constexpr int maxMarkerPiece = 65519;
constexpr int metadataLimit = 64000;
const QByteArray exifHeader("Exif\0\0", 6);
const QByteArray xmpHeader("http://ns.adobe.com/xap/1.0/\0", 29);
const QByteArray iccHeader("ICC_PROFILE\0", 12);
const QByteArray propertyHeader("BCImage\0", 8);

struct DeviceSource {
    jpeg_source_mgr pub;
    QIODevice *device;
    JOCTET buffer[bufferSize];
};

struct DeviceDestination {
    jpeg_destination_mgr pub;
    QIODevice *device;
    JOCTET buffer[bufferSize];
};

struct ErrorContext {
    jpeg_error_mgr pub;
    BcImage *abortImage; // the image a failed read marks aborted; none for writes
    std::jmp_buf jump;
    // The first warning that means the pixels are not all there (a cut-off file, corrupt
    // entropy data); empty when the image decoded whole.
    char damage[JMSG_LENGTH_MAX];
    // Whether the first such warning ends the read at once: a whole-image read fails on
    // damage anyway, and a few hundred damaged bytes may declare many megapixels of grey.
    bool stopOnDamage = false;
};

struct Marker {
    int code;
    QByteArray data;
};

struct DecodeState {
    BcImageReaderWriterJpeg *format = nullptr;
    BcImage *image = nullptr;
    BcProgress *progress = nullptr;
    bool headerOnly = false;
    int scaleDenominator = 1;
    jpeg_decompress_struct cinfo;
    ErrorContext error;
    DeviceSource source;
    bool created = false;
    bool unsupported = false;
    int components = 0;
    // Colour rows come from the decoder as RGBA, the image's own layout.
    bool rgba = false;
    int lockedRow = -1;
    std::vector<JSAMPLE> row;
    std::vector<Marker> markers;
};

struct EncodeState {
    BcImage *image = nullptr;
    int width = 0;
    int height = 0;
    BcProgress *progress = nullptr;
    int quality = 90;
    bool subsampling = true;
    int dpi = 96;
    bool progressive = false;
    jpeg_compress_struct cinfo;
    ErrorContext error;
    DeviceDestination destination;
    bool created = false;
    bool cancelled = false;
    int lockedRow = -1;
    // An opaque 8-bit plain image goes to the encoder as it is stored (RGBX).
    bool opaqueRows = false;
    std::vector<JSAMPLE> row;
    std::vector<Marker> markers; // written in this order after the JFIF header
};

void errorExit(j_common_ptr cinfo)
{
    auto *error = reinterpret_cast<ErrorContext *>(cinfo->err);
    char message[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, message);
    qCWarning(lcImage, "LibJPEG Message:%s", message);
    if (error->damage[0] == 0)
        std::memcpy(error->damage, message, sizeof(message));
    if (error->abortImage)
        error->abortImage->destroyed.store(true);
    std::longjmp(error->jump, 1);
}

void outputMessage(j_common_ptr cinfo)
{
    char message[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, message);
    qCDebug(lcImage, "LibJPEG Message:%s", message);
}

// libjpeg goes on after a damaged stretch and fills the rest with grey; those warnings
// are remembered so that the read fails instead of passing off a broken picture.
void emitMessage(j_common_ptr cinfo, int level)
{
    auto *error = reinterpret_cast<ErrorContext *>(cinfo->err);
    if (level < 0) {
        const int code = cinfo->err->msg_code;
        const bool damage = code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER || code == JWRN_HUFF_BAD_CODE
                            || code == JWRN_MUST_RESYNC || code == JWRN_NOT_SEQUENTIAL;
        if (damage && error->damage[0] == 0)
            (*cinfo->err->format_message)(cinfo, error->damage);
        if (damage && error->stopOnDamage)
            errorExit(cinfo);
        if (cinfo->err->num_warnings++ == 0 || cinfo->err->trace_level >= 3)
            (*cinfo->err->output_message)(cinfo);
    } else if (cinfo->err->trace_level >= level) {
        (*cinfo->err->output_message)(cinfo);
    }
}

void initSource(j_decompress_ptr)
{
}

boolean fillInputBuffer(j_decompress_ptr cinfo)
{
    auto *src = reinterpret_cast<DeviceSource *>(cinfo->src);
    qint64 n = src->device->read(reinterpret_cast<char *>(src->buffer), bufferSize);
    if (n <= 0) {
        // An end-of-image marker lets libjpeg finish a truncated stream; the warning
        // marks the image as damaged.
        WARNMS(cinfo, JWRN_JPEG_EOF);
        src->buffer[0] = JOCTET(0xFF);
        src->buffer[1] = JOCTET(JPEG_EOI);
        n = 2;
    }
    src->pub.next_input_byte = src->buffer;
    src->pub.bytes_in_buffer = size_t(n);
    return TRUE;
}

void skipInputData(j_decompress_ptr cinfo, long count)
{
    auto *src = reinterpret_cast<DeviceSource *>(cinfo->src);
    if (count <= 0)
        return;
    while (count > long(src->pub.bytes_in_buffer)) {
        count -= long(src->pub.bytes_in_buffer);
        fillInputBuffer(cinfo);
    }
    src->pub.next_input_byte += count;
    src->pub.bytes_in_buffer -= size_t(count);
}

void termSource(j_decompress_ptr cinfo)
{
    auto *src = reinterpret_cast<DeviceSource *>(cinfo->src);
    // Leave the device just after the JPEG data.
    if (!src->device->isSequential() && src->pub.bytes_in_buffer > 0)
        src->device->seek(src->device->pos() - qint64(src->pub.bytes_in_buffer));
}

// The error handling of a read, before the decoder is made.
void prepareErrors(j_decompress_ptr cinfo, ErrorContext *error)
{
    cinfo->err = jpeg_std_error(&error->pub);
    error->pub.error_exit = errorExit;
    error->pub.output_message = outputMessage;
    error->pub.emit_message = emitMessage;
    error->damage[0] = 0;
    error->stopOnDamage = false;
}

// The device source and the markers a read keeps, once the decoder is made.
void attachSource(j_decompress_ptr cinfo, DeviceSource *source)
{
    source->pub.init_source = initSource;
    source->pub.fill_input_buffer = fillInputBuffer;
    source->pub.skip_input_data = skipInputData;
    source->pub.resync_to_restart = jpeg_resync_to_restart;
    source->pub.term_source = termSource;
    source->pub.bytes_in_buffer = 0;
    source->pub.next_input_byte = nullptr;
    cinfo->src = &source->pub;
    jpeg_save_markers(cinfo, JPEG_APP0 + 1, 0xFFFF);
    jpeg_save_markers(cinfo, JPEG_APP0 + 2, 0xFFFF);
    jpeg_save_markers(cinfo, JPEG_APP0 + 10, 0xFFFF);
}

void initDestination(j_compress_ptr)
{
}

boolean emptyOutputBuffer(j_compress_ptr cinfo)
{
    auto *dest = reinterpret_cast<DeviceDestination *>(cinfo->dest);
    if (dest->device->write(reinterpret_cast<const char *>(dest->buffer), bufferSize) != bufferSize)
        ERREXIT(cinfo, JERR_FILE_WRITE);
    dest->pub.next_output_byte = dest->buffer;
    dest->pub.free_in_buffer = bufferSize;
    return TRUE;
}

void termDestination(j_compress_ptr cinfo)
{
    auto *dest = reinterpret_cast<DeviceDestination *>(cinfo->dest);
    const qint64 used = bufferSize - qint64(dest->pub.free_in_buffer);
    if (used > 0 && dest->device->write(reinterpret_cast<const char *>(dest->buffer), used) != used)
        ERREXIT(cinfo, JERR_FILE_WRITE);
}

// ---- decoding helpers (called between libjpeg calls; they never reach libjpeg) -----------

void convertDecodedRow(DecodeState *s, int y)
{
    BcImage *image = s->image;
    const int width = image->width();
    const JSAMPLE *in = s->row.data();
    const int components = s->components;
    for (int x = 0; x < width;) {
        uchar *p = image->pixelPointer(x, y, true);
        if (!p)
            return;
        const int n = std::min(width - x, 512 - (x & 511));
        if (s->rgba) {
            std::memcpy(p, in + 4 * size_t(x), size_t(n) * 4);
            x += n;
            continue;
        }
        for (int i = 0; i < n; ++i, ++x) {
            if (components == 3) {
                p[0] = in[3 * x];
                p[1] = in[3 * x + 1];
                p[2] = in[3 * x + 2];
            } else {
                p[0] = p[1] = p[2] = in[x];
            }
            p[3] = 255;
            p += 4;
        }
    }
}

void beginBand(DecodeState *s, int y)
{
    s->image->lockTileRow(y);
    s->image->setTileRowState(y, 2);
    s->lockedRow = y;
}

void endBand(DecodeState *s)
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

bool reportRow(DecodeState *s, int row)
{
    if (!s->progress)
        return true;
    s->progress->setValue(row);
    if (s->progress->isCanceled()) {
        s->image->destroyed.store(true);
        return false;
    }
    return true;
}

void collectMarkers(DecodeState *s)
{
    for (jpeg_saved_marker_ptr m = s->cinfo.marker_list; m; m = m->next)
        s->markers.push_back({int(m->marker),
                              QByteArray(reinterpret_cast<const char *>(m->data), int(m->data_length))});
}

bool checkSize(DecodeState *s)
{
    // A progressive file keeps the coefficients of the whole, unscaled image: two bytes
    // per sample.
    if (s->cinfo.progressive_mode)
        return s->format->checkDecodedSize(qint64(s->cinfo.image_width), qint64(s->cinfo.image_height), 2);
    return s->format->checkDecodedSize(qint64(s->cinfo.output_width), qint64(s->cinfo.output_height), 1);
}

// Every 8 x 8 block of a component takes at least one bit of a Huffman-coded file (its
// DC code, in every scan order); an arithmetic coder needs less, but not without bound.
// The component with the fewest blocks gives the bound, so a file that leaves the others
// out is measured too.
bool checkStored(DecodeState *s)
{
    const jpeg_decompress_struct &cinfo = s->cinfo;
    QIODevice *device = s->source.device;
    if (!device || device->isSequential() || cinfo.num_components < 1)
        return true;
    qint64 blocks = -1;
    for (int c = 0; c < cinfo.num_components; ++c) {
        const jpeg_component_info &component = cinfo.comp_info[c];
        const qint64 n = qint64(component.width_in_blocks) * component.height_in_blocks;
        blocks = blocks < 0 ? n : std::min(blocks, n);
    }
    return s->format->checkStoredData(cinfo.image_width, cinfo.image_height, blocks, device->size(),
                                      cinfo.arith_code ? 1024 : 8);
}

// The decoder writes every row (a cut-off stream as grey, which fails the read), so the
// target is not filled first.
bool prepare(DecodeState *s)
{
    return s->format->prepareTarget(int(s->cinfo.output_width), int(s->cinfo.output_height), 1, true);
}

void prepareRows(DecodeState *s)
{
    s->image->loadState = 2;
    s->row.assign(size_t(s->cinfo.output_width) * size_t(s->cinfo.output_components), 0);
    if (s->progress)
        s->progress->setMaximum(int(s->cinfo.output_height));
}

// Sets the return point; only plain locals from here on.
bool decodeJpeg(DecodeState *s)
{
    j_decompress_ptr cinfo = &s->cinfo;
    prepareErrors(cinfo, &s->error);
    s->error.abortImage = s->image;
    s->error.stopOnDamage = !s->headerOnly;
    if (setjmp(s->error.jump)) {
        endBand(s);
        if (s->created) {
            jpeg_abort_decompress(cinfo);
            jpeg_destroy_decompress(cinfo);
            s->created = false;
        }
        return false;
    }
    jpeg_create_decompress(cinfo);
    s->created = true;
    attachSource(cinfo, &s->source);
    jpeg_read_header(cinfo, TRUE);
    if (!s->headerOnly && s->scaleDenominator > 1) {
        cinfo->scale_num = 1;
        cinfo->scale_denom = unsigned(s->scaleDenominator);
    }
    if (!s->headerOnly && cinfo->out_color_space == JCS_RGB)
        cinfo->out_color_space = JCS_EXT_RGBA;
    // Header-only reads need the sizes, not a started decoder (which would read every
    // scan of a progressive file).
    jpeg_calc_output_dimensions(cinfo);
    // The decoder sizes its buffers (a whole coefficient copy for a progressive file)
    // from the header: a claimed size is checked before it starts.
    if ((!s->headerOnly && !checkSize(s)) || !checkStored(s)) {
        jpeg_abort_decompress(cinfo);
        jpeg_destroy_decompress(cinfo);
        s->created = false;
        return false;
    }
    if (!s->headerOnly)
        jpeg_start_decompress(cinfo);
    s->rgba = cinfo->out_color_space == JCS_EXT_RGBA;
    s->components = s->rgba ? 3 : cinfo->output_components;
    if (s->components != 1 && s->components != 3) {
        s->unsupported = true;
        jpeg_abort_decompress(cinfo);
        jpeg_destroy_decompress(cinfo);
        s->created = false;
        return false;
    }
    if (!prepare(s)) {
        jpeg_abort_decompress(cinfo);
        jpeg_destroy_decompress(cinfo);
        s->created = false;
        return false;
    }
    if (!s->headerOnly) {
        prepareRows(s);
        while (cinfo->output_scanline < cinfo->output_height && s->image->isValid()) {
            if (!reportRow(s, int(cinfo->output_scanline)))
                break;
            const int y = int(cinfo->output_scanline);
            if ((y & 511) == 0)
                beginBand(s, y);
            // Rows of a plain image are contiguous: RGBA goes there without a copy.
            uchar *direct = s->rgba && !s->image->isTiled() ? s->image->pixelPointer(0, y, true) : nullptr;
            JSAMPROW rows[1] = {direct ? direct : s->row.data()};
            jpeg_read_scanlines(cinfo, rows, 1);
            if (!direct)
                convertDecodedRow(s, y);
            if ((y & 511) == 511)
                endBand(s);
        }
        endBand(s);
    }
    collectMarkers(s);
    if (s->headerOnly || !s->image->isValid())
        jpeg_abort_decompress(cinfo);
    else
        jpeg_finish_decompress(cinfo);
    jpeg_destroy_decompress(cinfo);
    s->created = false;
    return true;
}

// ---- encoding helpers ---------------------------------------------------------------------

void convertEncodedRow(EncodeState *s, int y)
{
    BcImage *image = s->image;
    const int width = image->width();
    const int depth = image->depth();
    JSAMPLE *out = s->row.data();
    for (int x = 0; x < width;) {
        const uchar *p = image->pixelPointer(x, y, false);
        if (!p)
            return;
        const int n = std::min(width - x, 512 - (x & 511));
        for (int i = 0; i < n; ++i, ++x) {
            JSAMPLE *o = out + 3 * x;
            if (depth == 1) {
                const uint a = p[4 * i + 3];
                for (int c = 0; c < 3; ++c)
                    o[c] = JSAMPLE(uint(p[4 * i + c]) * a / 255);
            } else if (depth == 2) {
                const quint16 *q = reinterpret_cast<const quint16 *>(p) + 4 * i;
                const quint64 a = q[3];
                for (int c = 0; c < 3; ++c)
                    o[c] = JSAMPLE(((quint64(q[c]) * a) / 65535) >> 8);
            } else {
                const float *f = reinterpret_cast<const float *>(p) + 4 * i;
                for (int c = 0; c < 3; ++c) {
                    const float v = powf(f[3] * f[c], kGammaEncode) * 255.0f;
                    o[c] = v >= 255.0f ? JSAMPLE(255) : (v > 0.0f ? JSAMPLE(std::floor(v + 0.5f)) : JSAMPLE(0));
                }
            }
        }
    }
}

// Whether the image is 8-bit, plain and opaque: compositing on black changes nothing then.
bool storedRowsAreOpaque(BcImage *image)
{
    if (image->depth() != 1 || image->isTiled())
        return false;
    const int width = image->width();
    for (int y = 0; y < image->height(); ++y) {
        const uchar *p = image->pixelPointer(0, y, false);
        if (!p)
            return false;
        // A whole row at a time, without a branch per pixel: the compiler does it in vectors.
        uchar alpha = 255;
        for (int x = 0; x < width; ++x)
            alpha &= p[4 * x + 3];
        if (alpha != 255)
            return false;
    }
    return true;
}

bool continueEncoding(EncodeState *s, int row)
{
    if (!s->progress)
        return true;
    s->progress->setValue(row);
    if (s->progress->isCanceled())
        s->cancelled = true;
    return true;
}

void lockEncodeRow(EncodeState *s, int y)
{
    if ((y & 511) == 0) {
        s->image->lockTileRow(y);
        s->lockedRow = y;
    }
}

void unlockEncodeRow(EncodeState *s)
{
    if (s->lockedRow < 0)
        return;
    s->image->unlockTileRow(s->lockedRow);
    s->image->trimCache();
    s->lockedRow = -1;
}

// The error handling of a write, before the encoder is made.
void prepareEncodeErrors(EncodeState *s)
{
    s->cinfo.err = jpeg_std_error(&s->error.pub);
    s->error.pub.error_exit = errorExit;
    s->error.pub.output_message = outputMessage;
    s->error.abortImage = nullptr;
}

// Makes the encoder, sets it up as the state says and writes the header and markers.
// Called only where a return point is set: libjpeg may leave it by a non-local return.
void startEncoder(EncodeState *s)
{
    j_compress_ptr cinfo = &s->cinfo;
    jpeg_create_compress(cinfo);
    s->created = true;
    s->destination.pub.init_destination = initDestination;
    s->destination.pub.empty_output_buffer = emptyOutputBuffer;
    s->destination.pub.term_destination = termDestination;
    s->destination.pub.next_output_byte = s->destination.buffer;
    s->destination.pub.free_in_buffer = bufferSize;
    cinfo->dest = &s->destination.pub;

    cinfo->image_width = JDIMENSION(s->width);
    cinfo->image_height = JDIMENSION(s->height);
    cinfo->input_components = s->opaqueRows ? 4 : 3;
    cinfo->in_color_space = s->opaqueRows ? JCS_EXT_RGBX : JCS_RGB;
    jpeg_set_defaults(cinfo);
    cinfo->smoothing_factor = 0;
    if (!s->subsampling) {
        for (int c = 0; c < 3; ++c) {
            cinfo->comp_info[c].h_samp_factor = 1;
            cinfo->comp_info[c].v_samp_factor = 1;
        }
    }
    cinfo->density_unit = 1;
    cinfo->X_density = UINT16(s->dpi);
    cinfo->Y_density = UINT16(s->dpi);
    if (s->progressive)
        jpeg_simple_progression(cinfo);
    jpeg_set_quality(cinfo, s->quality, TRUE);
    jpeg_start_compress(cinfo, TRUE);
    for (const Marker &m : s->markers)
        jpeg_write_marker(cinfo, m.code, reinterpret_cast<const JOCTET *>(m.data.constData()),
                          unsigned(m.data.size()));
}

void destroyEncoder(EncodeState *s)
{
    if (!s->created)
        return;
    jpeg_abort_compress(&s->cinfo);
    jpeg_destroy_compress(&s->cinfo);
    s->created = false;
}

bool encodeJpeg(EncodeState *s)
{
    j_compress_ptr cinfo = &s->cinfo;
    prepareEncodeErrors(s);
    if (setjmp(s->error.jump)) {
        unlockEncodeRow(s);
        destroyEncoder(s);
        return false;
    }
    startEncoder(s);
    const int height = s->height;
    while (int(cinfo->next_scanline) < height && !s->cancelled) {
        const int y = int(cinfo->next_scanline);
        continueEncoding(s, y);
        lockEncodeRow(s, y);
        JSAMPROW rows[1] = {s->row.data()};
        if (s->opaqueRows)
            rows[0] = s->image->pixelPointer(0, y, false);
        else
            convertEncodedRow(s, y);
        if ((y & 511) == 511)
            unlockEncodeRow(s);
        jpeg_write_scanlines(cinfo, rows, 1);
    }
    unlockEncodeRow(s);
    if (s->cancelled) {
        destroyEncoder(s);
        return false;
    }
    jpeg_finish_compress(cinfo);
    jpeg_destroy_compress(cinfo);
    s->created = false;
    return true;
}

// ---- encoding a row at a time (each step sets its own return point) --------------------------

bool startRows(EncodeState *s)
{
    prepareEncodeErrors(s);
    if (setjmp(s->error.jump)) {
        destroyEncoder(s);
        return false;
    }
    startEncoder(s);
    return true;
}

bool encodeRow(EncodeState *s, const uchar *rgbx)
{
    if (setjmp(s->error.jump)) {
        destroyEncoder(s);
        return false;
    }
    JSAMPROW rows[1] = {const_cast<JSAMPROW>(rgbx)};
    jpeg_write_scanlines(&s->cinfo, rows, 1);
    return true;
}

bool finishRows(EncodeState *s)
{
    if (setjmp(s->error.jump)) {
        destroyEncoder(s);
        return false;
    }
    jpeg_finish_compress(&s->cinfo);
    jpeg_destroy_compress(&s->cinfo);
    s->created = false;
    return true;
}

void addMarker(std::vector<Marker> &markers, int code, const QByteArray &header, const QByteArray &data)
{
    const int piece = maxMarkerPiece - int(header.size());
    int at = 0;
    do {
        markers.push_back({code, header + data.mid(at, piece)});
        at += piece;
    } while (at < data.size());
}

// Escapes only what separates pairs, so plain texts look as they always did.
QByteArray escapeProperty(const QString &text)
{
    QByteArray out = text.toUtf8();
    out.replace('%', "%25");
    out.replace(',', "%2C");
    out.replace('=', "%3D");
    return out;
}

QString unescapeProperty(QByteArray bytes)
{
    bytes.replace("%2C", ",");
    bytes.replace("%2c", ",");
    bytes.replace("%3D", "=");
    bytes.replace("%3d", "=");
    bytes.replace("%25", "%");
    return QString::fromUtf8(bytes);
}

// The metadata a read finds in its markers, given to the image: EXIF and XMP (APP1), the
// ICC profile (APP2, or one named by EXIF) and the property map (APP10).
void applyMarkers(BcImage *image, const std::vector<Marker> &markers)
{
    QByteArray icc;
    // A long property text is written in pieces over several markers: it is decoded
    // once it is whole, so that no pair is lost at a cut.
    QByteArray propertyText;
    bool hasProperties = false;
    for (const Marker &m : markers) {
        if (m.code == JPEG_APP0 + 1) {
            if (m.data.startsWith(exifHeader))
                image->setExifData(m.data.mid(exifHeader.size()));
            else if (m.data.startsWith(xmpHeader))
                image->setXmpData(m.data.mid(xmpHeader.size()));
        } else if (m.code == JPEG_APP0 + 2) {
            if (m.data.startsWith("ICC_PROFILE") && m.data.size() >= 14)
                icc += m.data.mid(14);
        } else if (m.code == JPEG_APP0 + 10) {
            if (m.data.startsWith(propertyHeader)) {
                propertyText += m.data.mid(propertyHeader.size());
                hasProperties = true;
            }
        }
    }
    if (hasProperties)
        image->properties = BcImageReaderWriterJpeg::decodeProperties(propertyText);
    if (!icc.isEmpty())
        image->iccProfileData = icc;
    if (image->iccProfileData.isEmpty())
        image->assignProfileFromExif();
}

// ---- reading rows in passes -----------------------------------------------------------------

struct RowState {
    jpeg_decompress_struct cinfo;
    ErrorContext error;
    DeviceSource source;
    bool created = false;
    std::vector<Marker> markers;
};

void destroyRows(RowState *s)
{
    if (!s->created)
        return;
    jpeg_abort_decompress(&s->cinfo);
    jpeg_destroy_decompress(&s->cinfo);
    s->created = false;
}

// Sets the return point; only plain locals from here on. False for anything but 8-bit
// colour with three components, and for a picture above the pixel limit.
bool startRows(RowState *s)
{
    j_decompress_ptr cinfo = &s->cinfo;
    prepareErrors(cinfo, &s->error);
    s->error.abortImage = nullptr;
    if (setjmp(s->error.jump)) {
        destroyRows(s);
        return false;
    }
    jpeg_create_decompress(cinfo);
    s->created = true;
    attachSource(cinfo, &s->source);
    jpeg_read_header(cinfo, TRUE);
    if (cinfo->out_color_space != JCS_RGB || cinfo->num_components != 3
        || qint64(cinfo->image_width) * qint64(cinfo->image_height) > kMaxImagePixels) {
        destroyRows(s);
        return false;
    }
    cinfo->out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(cinfo);
    for (jpeg_saved_marker_ptr m = cinfo->marker_list; m; m = m->next)
        s->markers.push_back({int(m->marker), QByteArray(reinterpret_cast<const char *>(m->data), int(m->data_length))});
    return true;
}

bool readRows(RowState *s, uchar *first, qsizetype stride, int count)
{
    if (setjmp(s->error.jump)) {
        destroyRows(s);
        return false;
    }
    for (int i = 0; i < count; ++i) {
        JSAMPROW rows[1] = {first + stride * i};
        if (jpeg_read_scanlines(&s->cinfo, rows, 1) != 1)
            return false;
    }
    return true;
}

bool finishRows(RowState *s)
{
    if (setjmp(s->error.jump)) {
        destroyRows(s);
        return false;
    }
    jpeg_finish_decompress(&s->cinfo);
    jpeg_destroy_decompress(&s->cinfo);
    s->created = false;
    return true;
}

} // namespace bcimagejpeg

BcJpegRowReader::BcJpegRowReader() : m_state(std::make_unique<bcimagejpeg::RowState>())
{
}

BcJpegRowReader::~BcJpegRowReader()
{
    bcimagejpeg::destroyRows(m_state.get());
}

bool BcJpegRowReader::open(const QString &path)
{
    m_file.setFileName(path);
    if (m_state->created || !m_file.open(QIODevice::ReadOnly))
        return false;
    m_state->source.device = &m_file;
    if (!bcimagejpeg::startRows(m_state.get()))
        return false;
    m_width = int(m_state->cinfo.output_width);
    m_height = int(m_state->cinfo.output_height);
    return true;
}

void BcJpegRowReader::copyMetadataTo(BcImage *image) const
{
    bcimagejpeg::applyMarkers(image, m_state->markers);
}

bool BcJpegRowReader::readRows(uchar *first, qsizetype stride, int count)
{
    if (!m_state->created || count < 0 || int(m_state->cinfo.output_scanline) + count > m_height)
        return false;
    return bcimagejpeg::readRows(m_state.get(), first, stride, count);
}

bool BcJpegRowReader::finish()
{
    if (!m_state->created || int(m_state->cinfo.output_scanline) != m_height)
        return false;
    return bcimagejpeg::finishRows(m_state.get()) && m_state->error.damage[0] == 0;
}

QString BcJpegRowReader::errorString() const
{
    return m_state->error.damage[0] != 0 ? QStringLiteral("The JPEG image is damaged: %1").arg(QString::fromLocal8Bit(m_state->error.damage))
                                         : QString();
}

namespace bcimagejpeg {
} // namespace bcimagejpeg

BcImageReaderWriterJpeg::BcImageReaderWriterJpeg(BcImage *image, int quality, bool subsampling)
    : BcImageReaderWriter(image)
    , m_quality(quality)
    , m_subsampling(subsampling)
{
}

QString BcImageReaderWriterJpeg::formatName() const
{
    return QStringLiteral("JPEG");
}

QByteArray BcImageReaderWriterJpeg::encodeProperties(const QMap<QString, QString> &properties)
{
    QByteArrayList pairs;
    for (auto it = properties.cbegin(); it != properties.cend(); ++it)
        pairs.append(bcimagejpeg::escapeProperty(it.key()) + '=' + bcimagejpeg::escapeProperty(it.value()));
    return pairs.join(',');
}

QMap<QString, QString> BcImageReaderWriterJpeg::decodeProperties(const QByteArray &text)
{
    QMap<QString, QString> map;
    for (const QByteArray &part : text.split(',')) {
        const int eq = part.indexOf('=');
        if (eq < 1)
            continue;
        map.insert(bcimagejpeg::unescapeProperty(part.left(eq)),
                   bcimagejpeg::unescapeProperty(part.mid(eq + 1)));
    }
    return map;
}

bool BcImageReaderWriterJpeg::decode(QIODevice *device, BcProgressSPtr progress, bool headerOnly)
{
    if (!m_image || !device)
        return false;
    auto state = std::make_unique<bcimagejpeg::DecodeState>();
    state->format = this;
    state->image = m_image;
    state->progress = progress.data();
    state->headerOnly = headerOnly;
    state->source.device = device;
    const int scale = m_image->options.value("jpegscale", 1).toInt();
    if (scale == 2 || scale == 4 || scale == 8)
        state->scaleDenominator = scale;
    if (!headerOnly)
        beginPyramid();
    const bool decoded = bcimagejpeg::decodeJpeg(state.get());
    if (state->unsupported) {
        setError(QStringLiteral("JPEG files with %1 colour components (such as CMYK) are not supported")
                     .arg(state->components));
        return false;
    }
    if (!decoded) {
        finishPyramid(progress);
        if (!headerOnly && m_errorString.isEmpty() && state->error.damage[0] != 0)
            setError(QStringLiteral("The JPEG image is damaged: %1").arg(QString::fromLocal8Bit(state->error.damage)));
        return false;
    }
    if (!headerOnly && state->error.damage[0] != 0) {
        finishPyramid(progress);
        setError(QStringLiteral("The JPEG image is damaged: %1").arg(QString::fromLocal8Bit(state->error.damage)));
        return false;
    }
    bcimagejpeg::applyMarkers(m_image, state->markers);
    finishPyramid(progress);
    return m_image->isValid();
}

bool BcImageReaderWriterJpeg::read(QIODevice *device, BcProgressSPtr progress)
{
    return decode(device, progress, false);
}

bool BcImageReaderWriterJpeg::probeHeader(QIODevice *device)
{
    return decode(device, BcProgressSPtr(), true);
}

void BcImageReaderWriterJpeg::prepareEncoding(bcimagejpeg::EncodeState *state)
{
    const QMap<QByteArray, QVariant> &options = m_image->options;
    m_quality = options.value("quality", m_quality).toInt();
    m_subsampling = options.value("subsampling", m_subsampling).toBool();
    if (m_quality >= 90)
        m_subsampling = false;

    state->quality = m_quality < 0 ? 75 : std::min(m_quality, 100);
    state->subsampling = m_subsampling;
    state->dpi = options.value("dpi", 96).toInt();
    state->progressive = options.value("progressive", false).toBool();

    const QByteArray &icc = m_image->iccProfileData;
    if (!icc.isEmpty()) {
        const int chunk = bcimagejpeg::maxMarkerPiece;
        const int count = int((icc.size() + chunk - 1) / chunk);
        for (int k = 0; k < count; ++k) {
            QByteArray payload = bcimagejpeg::iccHeader;
            payload.append(char(k + 1));
            payload.append(char(count));
            payload.append(icc.mid(qsizetype(k) * chunk, chunk));
            state->markers.push_back({JPEG_APP0 + 2, payload});
        }
    }
    if (!m_image->properties.isEmpty())
        bcimagejpeg::addMarker(state->markers, JPEG_APP0 + 10, bcimagejpeg::propertyHeader,
                               encodeProperties(m_image->properties));
    if (!options.value("nometadata", false).toBool()) {
        const QByteArray exif = m_image->exifDataForWriting();
        if (!exif.isEmpty() && exif.size() < bcimagejpeg::metadataLimit)
            bcimagejpeg::addMarker(state->markers, JPEG_APP0 + 1, bcimagejpeg::exifHeader, exif);
        QByteArray xmp = m_image->xmpDataForWriting(true);
        if (xmp.size() > bcimagejpeg::metadataLimit)
            xmp = m_image->xmpDataForWriting(false);
        if (!xmp.isEmpty() && xmp.size() < bcimagejpeg::metadataLimit)
            bcimagejpeg::addMarker(state->markers, JPEG_APP0 + 1, bcimagejpeg::xmpHeader, xmp);
    }
}

bool BcImageReaderWriterJpeg::write(QIODevice *device, BcProgressSPtr progress)
{
    if (!m_image || !device || m_image->isNull())
        return false;
    auto state = std::make_unique<bcimagejpeg::EncodeState>();
    prepareEncoding(state.get());
    state->image = m_image;
    state->width = m_image->width();
    state->height = m_image->height();
    state->progress = progress.data();
    state->destination.device = device;
    state->opaqueRows = bcimagejpeg::storedRowsAreOpaque(m_image);
    state->row.assign(size_t(m_image->width()) * 3, 0);
    if (progress)
        progress->setMaximum(m_image->height());
    const bool ok = bcimagejpeg::encodeJpeg(state.get());
    if (!ok && !state->cancelled)
        m_errorString = QStringLiteral("JPEG encoding failed");
    return ok;
}

// ---- writing rows as they come -----------------------------------------------------------------

BcJpegRowWriter::BcJpegRowWriter() = default;

BcJpegRowWriter::~BcJpegRowWriter()
{
    if (m_state)
        bcimagejpeg::destroyEncoder(m_state.get());
}

bool BcJpegRowWriter::start(BcImage *metadata, int width, int height)
{
    m_state = std::make_unique<bcimagejpeg::EncodeState>();
    m_bytes.clear();
    m_buffer.setBuffer(&m_bytes);
    m_buffer.open(QIODevice::WriteOnly);
    BcImageReaderWriterJpeg format(metadata, 90, true);
    format.prepareEncoding(m_state.get());
    m_state->width = width;
    m_state->height = height;
    m_state->opaqueRows = true;
    m_state->destination.device = &m_buffer;
    m_rowsLeft = height;
    return width > 0 && height > 0 && bcimagejpeg::startRows(m_state.get());
}

bool BcJpegRowWriter::writeRow(const uchar *rgbx)
{
    if (!m_state || !m_state->created || m_rowsLeft <= 0 || !bcimagejpeg::encodeRow(m_state.get(), rgbx))
        return false;
    --m_rowsLeft;
    return true;
}

bool BcJpegRowWriter::finish(QByteArray *bytes)
{
    if (!m_state || !m_state->created || m_rowsLeft != 0 || !bcimagejpeg::finishRows(m_state.get()))
        return false;
    m_buffer.close();
    *bytes = std::exchange(m_bytes, QByteArray());
    m_state.reset();
    return true;
}
