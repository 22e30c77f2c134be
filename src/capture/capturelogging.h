// The logging category of the capture side: the turntable script host, its ports and panels.
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcCapture)
