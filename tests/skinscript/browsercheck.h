// Runs a generated skin script in headless Chromium against the stub player kept with
// the tests and returns what the page reports. Tests skip when Chromium is missing.
#pragma once

#include <QJsonObject>
#include <QString>

namespace BrowserCheck {

bool chromiumAvailable();

// Loads skin.js with the stub player into a page with a skin container of the given
// size and returns the boxes of the skin's elements by id (x, y, w, h, visible);
// *error receives a reason when the page did not report.
QJsonObject elementBoxes(const QString &skinScript, int width, int height, QString *error);

} // namespace BrowserCheck

#define BROWSERCHECK_REQUIRE_CHROMIUM()                                                         \
    do {                                                                                        \
        if (!BrowserCheck::chromiumAvailable())                                                 \
            QSKIP("chromium is not installed");                                                 \
    } while (false)
