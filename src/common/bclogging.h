// One logging category per subsystem, so a run can switch a subsystem's messages on or
// off (QT_LOGGING_RULES="turnscope.image.debug=false"). Every category logs debug
// messages unless a rule says otherwise, so "--debug" writes them all to the log.
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcCommon)
Q_DECLARE_LOGGING_CATEGORY(lcImage)
Q_DECLARE_LOGGING_CATEGORY(lcProject)
Q_DECLARE_LOGGING_CATEGORY(lcSkin)
Q_DECLARE_LOGGING_CATEGORY(lcSkinScript)
Q_DECLARE_LOGGING_CATEGORY(lcSkinEditor)
Q_DECLARE_LOGGING_CATEGORY(lcExport)
Q_DECLARE_LOGGING_CATEGORY(lcApp)
