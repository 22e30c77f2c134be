// Sound and media actions: an embedded video service player, a Lottie animation, or
// the player's own sound functions.
#include "skinscript/javascriptskinelementactions.h"

#include "skinscript/javascriptskinbase.h"
#include "skinscript/jsliteral.h"
#include "skinscript/skinvalueparsing.h"

#include "common/bctextutils.h"
#include "skin/skinelement.h"
#include "skin/skinelementaction.h"
#include "skin/skinelementlottie.h"
#include "skin/skinelementvideo.h"

#include <cmath>

namespace javascriptskinelementactionsmedia {

// Each pattern may hold %1 several times, and arg fills every occurrence. Line order is kept,
// which matters to callers that pause before they rewind.
QStringList withReference(std::initializer_list<const char *> patterns, const QString &reference)
{
    QStringList lines;
    for (const char *pattern : patterns)
        lines << QLatin1String(pattern).arg(reference);
    return lines;
}

// The embedded service player of a video element, or the player's media functions
// when the element plays its own file (the "} else {" branch, closed by the caller).
QStringList serviceBlock(const QString &r, const QStringList &youtube, const QStringList &vimeo)
{
    // The youtube lines arrive with three tabs because they become a function body, the vimeo
    // lines with two. A YouTube command runs at once if the player is ready; otherwise it is
    // retried every 100 ms, and the interval is cleared before the command so that it runs once.
    // Both let names stay inside their own block, so several media actions can share a handler.
    // The caller must append the player's line and the closing brace.
    QStringList lines;
    lines << QStringLiteral("if (%1.bcApiPlayer) {").arg(r) << QStringLiteral("\tif (%1.bcApiPlayerType == 'youtube') {").arg(r)
          << QStringLiteral("\t\tlet youtubeMediaFunction = function() {") << youtube << QStringLiteral("\t\t};")
          << QStringLiteral("\t\tif (%1.bcApiPlayerReady) {").arg(r) << QStringLiteral("\t\t\tyoutubeMediaFunction();")
          << QStringLiteral("\t\t} else {") << QStringLiteral("\t\t\tlet youtubeApiInterval = setInterval(function() {")
          << QStringLiteral("\t\t\t\tif (%1.bcApiPlayerReady) {").arg(r)
          << QStringLiteral("\t\t\t\t\tclearInterval(youtubeApiInterval);") << QStringLiteral("\t\t\t\t\tyoutubeMediaFunction();")
          << QStringLiteral("\t\t\t\t}") << QStringLiteral("\t\t\t}, 100);") << QStringLiteral("\t\t}")
          << QStringLiteral("\t} else if (%1.bcApiPlayerType == 'vimeo') {").arg(r) << vimeo << QStringLiteral("\t}")
          << QStringLiteral("} else {");
    return lines;
}

} // namespace javascriptskinelementactionsmedia

// The switch on the type prepares the same command three ways: for YouTube, for Vimeo and for the
// player's own sound functions. The target then decides which are used: a video element gets all
// three behind run-time tests, a Lottie element gets its own commands from the second switch, and
// other targets get just the player line. A new type therefore needs a case in both switches if
// animations are to support it.
void JavaScriptSkinElementActions::writeMedia()
{
    using namespace javascriptskinelementactionsmedia;
    const QString &r = m_reference;
    const int type = m_action.type;
    const QString &tq = m_targetExpression;

    if (type == ActivateSound) {
        // Both texts go in through one arg call, which fills the markers in a single pass. Chained
        // calls would take a %2 inside the target text for a marker.
        m_body << QStringLiteral("player.activateSound(%1,%2);").arg(tq, m_v1);
        return;
    }
    if (type == MediaVisibility) {
        m_body << QStringLiteral("player.setMediaVisibility(%1,%2,%3);")
                      .arg(tq, m_v1, QString::number(m_action.actionTransitionTime));
        return;
    }

    // Seeking writes the operator and the size apart: 10 becomes + and 10, -5 becomes - and 5.
    // Zero takes the minus sign, which leaves the time unchanged.
    const QString sign = m_number > 0 ? QStringLiteral("+") : QStringLiteral("-");
    const QString magnitude = jsGeneralNumber(std::fabs(m_number));
    const QString number = jsGeneralNumber(m_number);

    QStringList youtube;
    QStringList vimeo;
    QString playerLine;
    switch (type) {
    case PlaySound:
        youtube << QStringLiteral("\t\t\t%1.bcApiPlayer.playVideo();").arg(r);
        vimeo << QStringLiteral("\t\t%1.bcApiPlayer.play();").arg(r);
        playerLine = QStringLiteral("\tplayer.playSound(%1,%2);").arg(tq, m_v1);
        break;
    case StopSound:
        youtube << withReference({"\t\t\t%1.bcApiPlayer.pauseVideo();", "\t\t\t%1.bcApiPlayer.seekTo(0);"}, r);
        vimeo << withReference({"\t\t%1.bcApiPlayer.pause();", "\t\t%1.bcApiPlayer.setCurrentTime(0);"}, r);
        playerLine = QStringLiteral("\tplayer.stopSound(%1);").arg(tq);
        break;
    case PauseSound:
        youtube << QStringLiteral("\t\t\t%1.bcApiPlayer.pauseVideo();").arg(r);
        vimeo << QStringLiteral("\t\t%1.bcApiPlayer.pause();").arg(r);
        playerLine = QStringLiteral("\tplayer.pauseSound(%1);").arg(tq);
        break;
    case PlayPauseSound:
    case PlayStopSound: {
        const bool stop = type == PlayStopSound;
        // State 1 means playing in the YouTube player API, so that state pauses and every other
        // one, such as paused or ended, starts playback.
        youtube << QStringLiteral("\t\t\tif (%1.bcApiPlayer.getPlayerState() == 1) {").arg(r)
                << QStringLiteral("\t\t\t\t%1.bcApiPlayer.pauseVideo();").arg(r);
        if (stop)
            youtube << QStringLiteral("\t\t\t\t%1.bcApiPlayer.seekTo(0);").arg(r);
        youtube << QStringLiteral("\t\t\t} else {") << QStringLiteral("\t\t\t\t%1.bcApiPlayer.playVideo();").arg(r)
                << QStringLiteral("\t\t\t}");
        // Vimeo answers through a promise, so the choice between play and pause is made in the
        // callback, after the rest of the handler has run. With var, a second such action in the
        // same handler can declare the name again, which let would refuse.
        vimeo << QStringLiteral("\t\tvar promise = %1.bcApiPlayer.getPaused();").arg(r)
              << QStringLiteral("\t\tpromise.then(function(result) {") << QStringLiteral("\t\t\tif (result == true) {")
              << QStringLiteral("\t\t\t\t%1.bcApiPlayer.play();").arg(r) << QStringLiteral("\t\t\t} else {")
              << QStringLiteral("\t\t\t\t%1.bcApiPlayer.pause();").arg(r);
        if (stop)
            vimeo << QStringLiteral("\t\t\t\t%1.bcApiPlayer.setCurrentTime(0);").arg(r);
        vimeo << QStringLiteral("\t\t\t}") << QStringLiteral("\t\t});");
        playerLine = (stop ? QStringLiteral("\tplayer.playStopSound(%1,%2);") : QStringLiteral("\tplayer.playPauseSound(%1,%2);"))
                         .arg(tq, m_v1);
        break;
    }
    case SeekSound:
        youtube << QStringLiteral("\t\t\t%1.bcApiPlayer.seekTo(%1.bcApiPlayer.getCurrentTime() %2 %3, true);")
                       .arg(r, sign, magnitude);
        // The current time also arrives through a promise, so the shift has to be applied inside
        // the callback. At 12 seconds, a value of -5 sets 7.
        vimeo << QStringLiteral("\t\tvar promise = %1.bcApiPlayer.getCurrentTime();").arg(r)
              << QStringLiteral("\t\tpromise.then(function(result) {")
              << QStringLiteral("\t\t\t%1.bcApiPlayer.setCurrentTime(result %2 %3);").arg(r, sign, magnitude)
              << QStringLiteral("\t\t});");
        playerLine = QStringLiteral("\tplayer.soundSetTime(%1, player.soundGetTime(%1) %2 %3);").arg(tq, sign, magnitude);
        break;
    case MediaSpeed:
        youtube << QStringLiteral("\t\t\t%1.bcApiPlayer.setPlaybackRate(%2);").arg(r, number);
        vimeo << QStringLiteral("\t\t%1.bcApiPlayer.setPlaybackRate(%2);").arg(r, number);
        playerLine = QStringLiteral("\tplayer.soundSetPlaybackRate(%1, %2);").arg(tq, number);
        break;
    default:
        // Leaving here, before the target is looked at, means that an unlisted type writes
        // nothing, not even an empty player line.
        return;
    }

    // The cast gives null for a missing target as well as for another element type, so the branch
    // below still writes the player line when there is no target.
    const auto *lottie = dynamic_cast<const SkinElementLottie *>(m_target.get());
    if (r.isEmpty() || !m_target) {
        // Without an element to drive only the player's sounds remain; an animation that
        // cannot be named from here has no sound to fall back to.
        if (!lottie)
            m_body << playerLine;
        return;
    }
    if (dynamic_cast<const SkinElementVideo *>(m_target.get())) {
        // serviceBlock ends inside its else branch, so the player line runs only when the element
        // has no bcApiPlayer, and the brace added here closes the block.
        m_body << serviceBlock(r, youtube, vimeo) << playerLine << QStringLiteral("}");
        return;
    }
    if (!lottie) {
        m_body << playerLine;
        return;
    }

    // An animation that plays backwards starts from its end, so stopping rests it on the last
    // frame instead of the first. getDuration(true) counts in frames, matching the true passed to
    // goToAndStop.
    const QString stopLine = lottie->lottieBackwards
                                 ? QStringLiteral("%1.bcLottie.goToAndStop(%1.bcLottie.getDuration(true), true);").arg(r)
                                 : QStringLiteral("%1.bcLottie.stop();").arg(r);
    switch (type) {
    case PlaySound: {
        bool ok = false;
        // The raw action value is read because the count is needed now, not as script. Lottie's
        // loop counts the repeats after the first pass, so 3 is written as 2 and 1 as 0. Zero,
        // empty text or an expression gives true, which loops without end. The subtraction is done
        // in 64 bits so that the smallest int cannot overflow.
        const int loops = m_action.actionValue.toInt(&ok);
        const QString loop = ok && loops != 0 ? QString::number(qint64(loops) - 1) : QStringLiteral("true");
        m_body << QStringLiteral("%1.bcLottie.loop = %2;").arg(r, loop) << QStringLiteral("%1.bcLottie.play();").arg(r);
        break;
    }
    case StopSound:
        m_body << stopLine;
        break;
    case PauseSound:
        m_body << QStringLiteral("%1.bcLottie.pause();").arg(r);
        break;
    case PlayPauseSound:
        m_body << QStringLiteral("%1.bcLottie.togglePause();").arg(r);
        break;
    case PlayStopSound:
        // Reusing stopLine makes the toggle rest on the same frame as a plain stop, for backwards
        // animations too.
        m_body << QStringLiteral("if (%1.bcLottie.isPaused) {").arg(r) << QStringLiteral("\t%1.bcLottie.play();").arg(r)
               << QStringLiteral("} else {") << QLatin1Char('\t') + stopLine << QStringLiteral("}");
        break;
    // The signed number is in seconds and is turned into frames: -2 at 30 frames per second moves
    // back 60. The result is held between 0 and the last frame, and a paused animation stays
    // paused at its new position.
    case SeekSound:
        // A block of its own: seekPosition is declared with let, and two seeks in one
        // handler (or in one keyboard switch) would otherwise declare it twice.
        m_body << QStringLiteral("{")
               << indentLines(
                      {QStringLiteral("let seekPosition = %1.bcLottie.currentFrame + (%1.bcLottie.frameRate * %2);")
                           .arg(r, number),
                       QStringLiteral("seekPosition = Math.max(seekPosition, 0);"),
                       QStringLiteral("seekPosition = Math.min(seekPosition, %1.bcLottie.totalFrames - 1);").arg(r),
                       QStringLiteral("if (%1.bcLottie.isPaused) {").arg(r),
                       QStringLiteral("\t%1.bcLottie.goToAndStop(seekPosition, true);").arg(r),
                       QStringLiteral("} else {"), QStringLiteral("\t%1.bcLottie.goToAndPlay(seekPosition, true);").arg(r),
                       QStringLiteral("}")},
                      1)
               << QStringLiteral("}");
        break;
    case MediaSpeed:
        // Lottie takes the direction apart from the speed, so -1.5 becomes direction -1 at speed
        // 1.5. Zero keeps direction 1 with speed 0. The service players above receive the signed
        // number unchanged.
        m_body << QStringLiteral("%1.bcLottie.setDirection(%2);").arg(r, m_number < 0 ? QStringLiteral("-1") : QStringLiteral("1"))
               << QStringLiteral("%1.bcLottie.setSpeed(%2);").arg(r, magnitude);
        break;
    default:
        break;
    }
}
