/*
 * Writes the script for an animation element in two stages. The creation lines register the
 * animation data as a file and start lottie-web on the element's div, leaving the animation object
 * in bcLottie. The behaviour lines then use that object for play-on-hover, so they must run after
 * the creation lines. The hover setting ties both stages together: it switches autoplay off in the
 * first and chooses the listeners in the second.
 */
#include "skinscript/jsskinelementlottie.h"

#include "skinscript/javascriptskinbase.h"
#include "skinscript/jsliteral.h"

#include "skin/skinelementlottie.h"

JsSkinElementLottie::JsSkinElementLottie(JavaScriptSkinBase *scopeArg, const SkinElement *modelElement)
    : JsSkinElementResizable(scopeArg, modelElement)
{
}

namespace jsskinelementlottie {

enum HoverAction { None = 0, PlayOnce = 1, PlayLoop = 2, PlayOnceAndBack = 3 };

// The renderer's preserveAspectRatio text: aligned "meet" for fitting inside, aligned
// "slice" for covering, "none" for the stretching modes.
QString aspectRatioText(int scaling, int alignment)
{
    static const char *const columns[] = {"xMin", "xMid", "xMax"};
    static const char *const rows[] = {"YMin", "YMid", "YMax"};
    if (scaling != 1 && scaling != 2)
        return QStringLiteral("none");
    // The alignment counts row by row through a grid of three columns: 5 gives column 2 and row 1,
    // so scaling 1 yields 'xMaxYMid meet'.
    const int column = alignment % 3;
    const int row = alignment / 3;
    // The range checks keep a negative remainder or a row above 2 from indexing outside the
    // arrays; that half of the text then stays empty.
    const QString columnText = column >= 0 && column < 3 ? QLatin1String(columns[column]) : QString();
    const QString rowText = row >= 0 && row < 3 ? QLatin1String(rows[row]) : QString();
    return columnText + rowText + (scaling == 1 ? QStringLiteral(" meet") : QStringLiteral(" slice"));
}

} // namespace jsskinelementlottie

QStringList JsSkinElementLottie::writeCreate()
{
    using namespace jsskinelementlottie;
    QStringList lines = JsSkinElementResizable::writeCreate();
    const auto *model = modelAs<SkinElementLottie>();
    if (!model)
        return lines;
    const QString name = scriptName();
    // Animations are always files: lottie-web loads them by path.
    const QString fileName = (scope ? scope->imageFolder : QString()) + QLatin1Char('/') + name
                             + QStringLiteral(".json");
    // Decides both whether a file is registered and whether the script names a path, so the two
    // cannot disagree.
    const bool hasData = !model->lottieData.isEmpty();
    if (scope && hasData)
        scope->addFile(fileName, model->lottieData);
    // With a hover action set, the animation waits for the mouse even if autoplay is on.
    const bool autoplay = model->lottieAutoplay && model->lottieHoverAction == None;
    // Without an animation the element still gets an (empty) animation object, so that its
    // actions find one, and asks the server for no file.
    lines << QStringLiteral("el.bcLottie = lottie.loadAnimation({") << QStringLiteral("\tcontainer: el,")
          << (hasData ? QStringLiteral("\tpath: basePath + '%1',").arg(pathLiteralContent(fileName))
                      : QStringLiteral("\tanimationData: {v: '5.7.4', fr: 30, ip: 0, op: 1, w: 1, h: 1, assets: [], "
                                       "layers: []},"))
          << QStringLiteral("\tautoplay: %1,").arg(autoplay ? QStringLiteral("true") : QStringLiteral("false"))
          << QStringLiteral("\tloop: %1,").arg(model->lottieLoop == 0 ? QStringLiteral("true")
                                                                      : QString::number(model->lottieLoop - 1))
          << QStringLiteral("\trendererSettings: {")
          << QStringLiteral("\t\tpreserveAspectRatio: '%1'")
                 .arg(aspectRatioText(model->lottieScaling, model->lottieAlignment))
          << QStringLiteral("\t}") << QStringLiteral("});");
    // Speed 1 is the library's default, so the call is left out for it.
    if (!(model->lottieSpeed == 1.0))
        lines << QStringLiteral("el.bcLottie.setSpeed(%1);").arg(jsShortestNumber(model->lottieSpeed));
    if (model->lottieBackwards) {
        // Backwards starts from the last frame once the animation data is there.
        lines << QStringLiteral("el.bcLottie.setDirection(-1);")
              << QStringLiteral("el.bcLottie.addEventListener('data_ready', function() {")
              << QStringLiteral("\tme._%1.bcLottie.goToAndStop(me._%1.bcLottie.getDuration(true), true);").arg(name)
              << QStringLiteral("});");
    }
    return lines;
}

JsCssProperties JsSkinElementLottie::cssProperties() const
{
    JsCssProperties map = JsSkinElementResizable::cssProperties();
    if (const auto *model = modelAs<SkinElementLottie>())
        map.insert(QStringLiteral("background"), cssRgba(model->lottieBackground));
    return map;
}

QStringList JsSkinElementLottie::writeBehaviour()
{
    using namespace jsskinelementlottie;
    const auto *model = modelAs<SkinElementLottie>();
    // A missing model counts as no hover action, so the model is not needed past this point.
    const int hover = model ? model->lottieHoverAction : None;
    if (hover != PlayOnce && hover != PlayLoop && hover != PlayOnceAndBack)
        return QStringList();
    const QString n = QStringLiteral("me._") + scriptName();
    QStringList lines;
    // Replaces the loop value given to loadAnimation, so a repeat count set on the element has no
    // effect once a hover action is chosen.
    lines << QStringLiteral("%1.bcLottie.loop = %2;")
                 .arg(n, hover == PlayLoop ? QStringLiteral("true") : QStringLiteral("false"));
    // Entering always restarts from the first frame. The direction is set forwards again because
    // an earlier leave, or the backwards setting, may have left it reversed.
    lines << QStringLiteral("%1.addEventListener('mouseenter', function() {").arg(n)
          << QStringLiteral("\t%1.bcLottie.stop();").arg(n) << QStringLiteral("\t%1.bcLottie.setDirection(1);").arg(n)
          << QStringLiteral("\t%1.bcLottie.play();").arg(n) << QStringLiteral("});");
    // Leaving plays back from the frame reached, not from the end. The complete event fires after
    // the forward run as well as after the way back; the test for frame 0 picks out the way back
    // and turns the direction forwards again.
    if (hover == PlayOnceAndBack) {
        lines << QStringLiteral("%1.bcLottie.addEventListener('complete', function() {").arg(n)
              << QStringLiteral("\tif(%1.bcLottie.currentFrame == 0) {").arg(n)
              << QStringLiteral("\t\t%1.bcLottie.setDirection(1);").arg(n) << QStringLiteral("\t}")
              << QStringLiteral("});") << QStringLiteral("%1.addEventListener('mouseleave', function() {").arg(n)
              << QStringLiteral("\t%1.bcLottie.setDirection(-1);").arg(n)
              << QStringLiteral("\t%1.bcLottie.play();").arg(n) << QStringLiteral("});");
    } else {
        // For the other two actions, leaving jumps straight to frame 0 and halts there, which also
        // ends a running loop.
        lines << QStringLiteral("%1.addEventListener('mouseleave', function() {").arg(n)
              << QStringLiteral("\t%1.bcLottie.goToAndStop(0);").arg(n) << QStringLiteral("});");
    }
    return lines;
}
