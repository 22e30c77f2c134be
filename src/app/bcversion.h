// The release this build is. The project file records both texts, and files written by a
// newer major version draw a warning when they are opened.
#pragma once

#include <QString>

QString applicationVersionString();
QString applicationBuildNumber();

// Publishes both on the application object: the version as the application version,
// the build number as its "buildNumber" property, where lower layers read them.
void installApplicationVersion();
