// Includes the .inc file beside it, as a source of the program includes its pieces.
#include <QFile>

#include "included.inc"

#include "common/boundary/bcsavefile.h"

namespace planted {

bool outputWrittenOutsideTheExport(const QString &path, const QByteArray &bytes)
{
    return writeFileWhole(path, bytes);
}

} // namespace planted
