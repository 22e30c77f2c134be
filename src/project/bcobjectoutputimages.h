// The images an output carries: each cell's source run through the processing chain
// with the scaling to the output size between its two stages, encoded as PNG, JPEG or
// WebP. A cell keeps its encoded bytes together with a fingerprint of everything they
// were made from (the source file's path, time and size, every processing setting that
// reaches the cell, the output's format, quality and size), so an export repeated
// without changes decodes and encodes nothing, and no change ever ships stale bytes.
#pragma once

#include "common/bcprogress.h"

#include <QSharedPointer>
#include <QSize>

class BcImage;
class BcObjectImage;
class BcObjectProject;
using BcImageSPtr = QSharedPointer<BcImage>;

// The cell's source at full size through the whole chain; null when it cannot be read.
// Same as BcObjectImage::processedImage, for callers that hold a cell by reference.
BcImageSPtr processedImage(BcObjectImage &cell, BcProgressSPtr progress);

// BcObjectProject::prepareOutputImages under the export's older argument list. The second
// image (quality2, size2, kind2) is one no output asks for: it is not made.
bool prepareOutputImages(BcObjectProject &project, int quality, int quality2, int format, const QSize &size,
                         const QSize &size2, int kind2, BcProgressSPtr progress);
