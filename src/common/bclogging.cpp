/*
 * Defines the category objects declared in the header; logging rules match the quoted names, where
 * "turnscope.*" covers them all.
 */
#include "common/bclogging.h"

Q_LOGGING_CATEGORY(lcCommon, "turnscope.common")
Q_LOGGING_CATEGORY(lcImage, "turnscope.image")
Q_LOGGING_CATEGORY(lcProject, "turnscope.project")
Q_LOGGING_CATEGORY(lcSkin, "turnscope.skin")
Q_LOGGING_CATEGORY(lcSkinScript, "turnscope.skinscript")
Q_LOGGING_CATEGORY(lcSkinEditor, "turnscope.skineditor")
Q_LOGGING_CATEGORY(lcExport, "turnscope.export")
Q_LOGGING_CATEGORY(lcApp, "turnscope.app")
