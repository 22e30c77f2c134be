// Where the browser tests find node, Chromium and playwright-core; an empty path means
// missing, and the tests skip.
#pragma once

#include "testsupport/testsupport.h"

#include <QFileInfo>
#include <QString>

namespace browserlookup {

using TestSupport::findChromium;
using TestSupport::findNode;

inline QString findPlaywright()
{
    const QString dir = QStringLiteral(TURNSCOPE_SOURCE_DIR "/src/resources/npm/node_modules/playwright-core");
    return QFileInfo::exists(dir + QStringLiteral("/package.json")) ? dir : QString();
}

} // namespace browserlookup
