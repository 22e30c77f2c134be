/*
 * Holds the stateless helpers of the object editor view: a clipboard test for pasting, integer
 * rounding and wrapping, and the lookup of a step's stored enable flag, along with the definition
 * of the view's logging category.
 */
#include "viewer/bcviewertypes.h"

#include "config/bcpolygontext.h"
#include "config/tscconfigobject.h"
#include "config/tscconfigobjectimageprocessing.h"
#include "config/tscconfigobjectmasks.h"
#include "config/tscconfigobjecttransform.h"
#include "project/bcobjectproject.h"

#include <QClipboard>
#include <QGuiApplication>

Q_LOGGING_CATEGORY(lcViewer, "turnscope.viewer")

bool clipboardHoldsPolygons()
{
    const QClipboard *clipboard = QGuiApplication::clipboard();
    return clipboard && polygonsFromClipboardText(clipboard->text());
}

int roundToInt(float value)
{
    // int() cuts toward zero, so the half takes the sign of the value: -2.5 - 0.5 gives -3, while
    // adding 0.5 would give -2.
    return value >= 0.0f ? int(value + 0.5f) : int(value - 0.5f);
}

int wrapIndex(int value, int count)
{
    if (count <= 0)
        return 0;
    // % keeps the sign of value: -1 % 5 is -1, and adding count gives 4.
    const int r = value % count;
    return r < 0 ? r + count : r;
}

bool processingStepEnabled(const BcObjectProject &project, ProcessingStep step)
{
    const TscConfigObject *config = project.configuration();
    const TscConfigObjectImageProcessing *processing = config ? config->imageprocessing : nullptr;
    if (!processing)
        return false;
    switch (step) {
    case StepCrop: return processing->crop && processing->crop->enable();
    case StepLevels: return processing->levels && processing->levels->enable();
    case StepSharpen: return processing->sharpen && processing->sharpen->enable();
    case StepMasks: return processing->masks && processing->masks->enable();
    case StepTransform: return processing->transform && processing->transform->enable();
    }
    return false;
}
