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
BcImageSPtr processedImage(BcObjectImage &cell, BcProgressSPtr progress);

// Fills every cell's output bytes at size in format 0 (PNG), 1 (JPEG) or 2 (WebP) with
// the quality; any other format gives no bytes. A missing or unreadable source gives a
// fully transparent image of the size. quality2, size2 and kind2 describe a second image
// no output asks for yet: it is not made and outputCache2 is emptied. False only when
// the progress was cancelled; the cells finished so far keep their bytes.
bool prepareOutputImages(BcObjectProject &project, int quality, int quality2, int format, const QSize &size,
                         const QSize &size2, int kind2, BcProgressSPtr progress);
