// Whether a photo can be used, found out by reading it as far as it takes: a file the
// readers refuse at its start is known from its first bytes, one cut short or with
// damaged image data only once its pixels are read.
#pragma once

#include <QString>

namespace BcPhotoCheck {

// Why the photo cannot be read, in the reader's or the system's words; empty for a
// sound photo. Reads the whole image data when the start is sound: never call it on the
// GUI thread for a photo of unknown size.
QString damageReason(const QString &fileName);

} // namespace BcPhotoCheck
