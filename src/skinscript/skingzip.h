// Gzip streams of skin files: compressed SVG pictures (.svgz) are inflated before they
// are rendered, and SVG files may be written compressed.
#pragma once

#include <QByteArray>

// Bytes that already start with the gzip magic come back unchanged; everything else is
// wrapped in a gzip member with a 10-byte header, a raw deflate stream at level 9, the
// CRC-32 and the uncompressed length.
QByteArray gzipCompress(const QByteArray &data);

// Bytes without the gzip magic come back unchanged (*ok true). A gzip member is
// inflated without trusting its length fields: the output is bounded, optional header
// fields are skipped, and the trailer's CRC-32 and length must match what was inflated.
// A broken or oversized stream gives empty bytes and *ok false.
QByteArray gzipDecompress(const QByteArray &data, bool *ok = nullptr);

// Largest inflated size that gzipDecompress accepts.
constexpr qint64 kGzipMaxInflatedSize = 64 * 1024 * 1024;
