// Where the browser tests find node, Chromium and playwright-core; an empty path means
// missing, and the tests skip.
#pragma once

#include "testsupport/testsupport.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace browserlookup {

// A JSON value as compact text, for failure messages.
inline QString describe(const QJsonValue &value)
{
    return QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("v"), value}}).toJson(QJsonDocument::Compact));
}

using TestSupport::findChromium;
using TestSupport::findNode;

inline QString findPlaywright()
{
    const QString dir = QStringLiteral(TURNSCOPE_SOURCE_DIR "/src/resources/npm/node_modules/playwright-core");
    return QFileInfo::exists(dir + QStringLiteral("/package.json")) ? dir : QString();
}

} // namespace browserlookup

// QSKIP only leaves the function it stands in, so the check has to be a macro in each test.
#define REQUIRE_BROWSER_RUN()                                                                 \
    do {                                                                                       \
        if (!m_skipReason.isEmpty())                                                           \
            QSKIP(qPrintable(m_skipReason));                                                   \
    } while (false)
