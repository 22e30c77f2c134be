/*
 * Generates the JavaScript for a seek bar tied to a media element or a buffer-source sound. The
 * C++ methods return lines of script, and the behaviour lives in the functions those lines define
 * at run time. Once the configuration is loaded, bcConnectToMediaEl looks up the media and
 * registers listeners; media events then drive updatePlayback, which paints progress as a CSS
 * gradient and moves the play head, while mouseTouchHandling turns presses and drags into new
 * playback times. These functions share mediaEl, fromBufferSource and bcConnected on the bar's
 * element, so writeCreate must set the first two before anything connects.
 */
#include "skinscript/jsskinelementseekbar.h"

#include "skinscript/jsliteral.h"
#include "skinscript/jsskinelementcodelines.h"

#include "skin/skinelementseekbar.h"

#include <algorithm>
#include <cmath>

namespace jsskinelementseekbar {


// The listeners that connect the bar to its media, added or removed. A buffer-source
// sound reports through player events whose argument names the sound; the wrappers are
// defined only where they are registered.
void writeListeners(QStringList &lines, int depth, bool bufferSource, bool adding, const QString &name)
{
    const JsSkinElementCodeLines line(lines, name);
    // Both branches must emit the same event and function pairs for adding and removing, as a
    // listener is removed only by the function object it was registered with.
    if (bufferSource) {
        const QString call = adding ? QStringLiteral("player.addListener") : QStringLiteral("player.removeEventListener");
        // One callback on the bar with the player events that trigger it. The guard is tested when
        // the emitted script runs, so a bar lacking that callback gets neither wrapper nor
        // listener.
        struct Wrapped
        {
            const char *guard;
            const char *wrapper;
            const char *target;
            QList<const char *> events;
        };
        const QList<Wrapped> wrapped = {
            {"bcActivate", "bufferSoundActivate", "bcActivate", {"bufferSoundPlay"}},
            {"bcDeactivate", "bufferSoundDeactivate", "bcDeactivate",
             {"bufferSoundPause", "bufferSoundStop", "bufferSoundEnded"}},
            {"bcMediaEnded", "bufferSoundMediaEnded", "bcMediaEnded", {"bufferSoundEnded"}},
        };
        // Needs no wrapper: updatePlayback receives the event argument itself and compares its id
        // with the connected sound.
        line(depth, QStringLiteral("%1('bufferSoundTimeupdate', me._{n}.updatePlayback);").arg(call));
        for (const Wrapped &w : wrapped) {
            line(depth, QStringLiteral("if (me._{n}.%1) {").arg(QLatin1String(w.guard)));
            // Defining the wrapper again while removing would create a new function object, and
            // the registered one would stay attached.
            if (adding)
                line(depth + 1, QStringLiteral("me._{n}.%1 = function(args) { if (args['id'] == me._{n}.mediaEl.id) "
                                               "me._{n}.%2(); };")
                                    .arg(QLatin1String(w.wrapper), QLatin1String(w.target)));
            for (const char *event : w.events)
                line(depth + 1, QStringLiteral("%1('%2', me._{n}.%3);")
                                    .arg(call, QLatin1String(event), QLatin1String(w.wrapper)));
            line(depth, QStringLiteral("}"));
        }
        return;
    }
    const QString call = adding ? QStringLiteral("addEventListener") : QStringLiteral("removeEventListener");
    for (const char *event : {"progress", "canplay", "timeupdate"})
        line(depth, QStringLiteral("me._{n}.mediaEl.%1('%2', me._{n}.updatePlayback);").arg(call, QLatin1String(event)));
    // On 'ended' both bcDeactivate and bcMediaEnded run, in this order, because DOM listeners fire
    // in the order they were added.
    const QList<QPair<const char *, QList<const char *>>> guarded = {
        {"bcActivate", {"play"}},
        {"bcDeactivate", {"ended", "pause"}},
        {"bcMediaEnded", {"ended"}},
    };
    for (const auto &g : guarded) {
        line(depth, QStringLiteral("if (me._{n}.%1) {").arg(QLatin1String(g.first)));
        for (const char *event : g.second)
            line(depth + 1, QStringLiteral("me._{n}.mediaEl.%1('%2', me._{n}.%3);")
                                .arg(call, QLatin1String(event), QLatin1String(g.first)));
        line(depth, QStringLiteral("}"));
    }
}

// Seeking at the pointer position; final marks the end of a drag, where a buffer
// source takes its real time instead of the drag time.
void writeSeek(QStringList &lines, int depth, bool final, const QString &name)
{
    // The emitted code expects a mouseX variable in the surrounding script scope, in pixels from
    // the bar's left edge. With a bar 200 wide, mouseX 50 and a duration of 80 seconds, seekpos is
    // 20.
    appendCodeLine(lines, depth, QStringLiteral("if (me._{n}.fromBufferSource) {"), name);
    appendCodeLine(lines, depth + 1, QStringLiteral("let seekpos = (mouseX / me._{n}.clientWidth) * "
                                         "me._{n}.mediaEl.bufferSoundDuration();"), name);
    appendCodeLine(lines, depth + 1, final ? QStringLiteral("me._{n}.mediaEl.bufferSoundSetTime(seekpos);")
                                : QStringLiteral("me._{n}.mediaEl.bufferSoundSetDragTime(seekpos);"), name);
    appendCodeLine(lines, depth, QStringLiteral("} else {"), name);
    appendCodeLine(lines, depth + 1, QStringLiteral("let seekpos = (mouseX / me._{n}.clientWidth) * me._{n}.mediaEl.duration;"), name);
    // The duration is NaN until the media's metadata is loaded, and assigning NaN to currentTime
    // throws. Drag and release act alike in this branch.
    appendCodeLine(lines, depth + 1, QStringLiteral("if(!isNaN(seekpos)) me._{n}.mediaEl.currentTime = seekpos;"), name);
    appendCodeLine(lines, depth, QStringLiteral("}"), name);
}

} // namespace jsskinelementseekbar

JsSkinElementSeekbar::JsSkinElementSeekbar(JavaScriptSkinBase *scopeArg, const SkinElement *modelElement)
    : JsSkinElementRectangle(scopeArg, modelElement)
{
}

const SkinElementSeekbar *JsSkinElementSeekbar::seekbar() const
{
    return modelAs<SkinElementSeekbar>();
}

JsCssProperties JsSkinElementSeekbar::cssProperties() const
{
    // Goes straight to the resizable level, past the rectangle class this one is built on;
    // writeProperties adds the lines of writeBorderBackgroundStyle itself.
    return JsSkinElementResizable::cssProperties();
}

QStringList JsSkinElementSeekbar::writeCreate()
{
    QStringList lines = JsSkinElement::writeCreate();
    const SkinElementSeekbar *model = seekbar();
    if (!model)
        return lines;
    const QString n = scriptName();
    if (model->playheadEnabled)
        lines << QStringLiteral("me._%1__playhead=document.createElement('div');").arg(n);
    // The null tells the first bcConnectToMediaEl that there are no listeners to remove, and lets
    // bcIsActive answer false until a connection exists.
    lines << QStringLiteral("me._%1.mediaEl = null;").arg(n) << QStringLiteral("me._%1.fromBufferSource = false;").arg(n)
          << QStringLiteral("me._%1.bcMediaId = %2;").arg(n, jsSingleQuoted(model->mediaElement));
    return lines;
}

QStringList JsSkinElementSeekbar::writeIsActive()
{
    const QString n = scriptName();
    return {QStringLiteral("me._%1.bcIsActive=function() {").arg(n),
            QStringLiteral("\tif (me._%1.mediaEl != null) {").arg(n),
            QStringLiteral("\t\treturn (me._%1.mediaEl.paused == false && me._%1.mediaEl.ended == false);").arg(n),
            QStringLiteral("\t} else {"), QStringLiteral("\t\treturn false;"), QStringLiteral("\t}"),
            QStringLiteral("}")};
}

// Resizing needs a repaint because the play head's left is a pixel value computed from
// clientWidth. A size change before the first connection does nothing, as updatePlayback returns
// while bcConnected is unset.
void JsSkinElementSeekbar::writeEventHandlers()
{
    const QString n = scriptName();
    addConfigLoadedCode({QStringLiteral("me._%1.bcConnectToMediaEl();").arg(n)});
    addSizeChangedCode({QStringLiteral("me._%1.updatePlayback();").arg(n)});
}

// Emits nothing; play and pause reach the script through the bcActivate and bcDeactivate listeners
// instead.
void JsSkinElementSeekbar::writeActiveChange()
{
}

QStringList JsSkinElementSeekbar::writeProperties()
{
    using namespace jsskinelementseekbar;
    QStringList lines = JsSkinElement::writeProperties();
    const SkinElementSeekbar *model = seekbar();
    if (!model)
        return lines;
    const QString n = scriptName();
    const JsSkinElementCodeLines line(lines, n);
    const bool playhead = model->playheadEnabled;

    // The play head's size S, half size h, resting left L and top T; R the corner radius
    // that insets its travel, B the border width added to it.
    const float height = model->height();
    // The play head is never smaller than the bar's height. With height 20, playheadSize 30 and
    // corner radius 10, s is 30, h is 15, the resting left is -5 and top is -5, so it is centred
    // vertically and its middle rests at the radius.
    const float s = std::max(float(model->playheadSize), height);
    const long h = std::lround(double(s) * 0.5);
    const long restingLeft = long(model->borderRadius) - h;
    const float top = (height - s) * 0.5f;
    const QString S = jsShortestNumber(double(s));
    const QString T = jsShortestNumber(double(top));
    const QString R = QString::number(model->borderRadius);
    const QString B = QString::number(model->borderWidth());
    const QString L = QString::number(restingLeft);
    const QString P = cssRgba(model->playbackProgressColor);
    const QString D = cssRgba(model->downloadProgressColor);
    const QString K = cssRgba(model->playheadColor);
    const QString G = model->backgroundEnabled ? cssRgba(model->backgroundColor) : QStringLiteral("rgba(0,0,0,0)");
    const QString disabled = model->backgroundEnabled ? model->backgroundColor.name() : QStringLiteral("rgba(0,0,0,0)");

    // Seeking by press, touch and drag.
    line(0, QStringLiteral("me._{n}.mouseTouchHandling = function(e) {"));
    // Accepts the primary button alone, falling back to which where buttons is missing, or the
    // start of a touch.
    line(1, QStringLiteral("if (e.buttons == 1 || (e.buttons == null && e.which == 1) || e.type=='touchstart') {"));
    line(2, QStringLiteral("if (me._{n}.mediaEl != null) {"));
    // The immediate seek is limited to presses on the bar itself, since offsetX is relative to the
    // event target and would be measured from the play head there. A press on the play head only
    // starts a drag.
    line(3, QStringLiteral("if (e.target == me._{n}) {"));
    line(4, QStringLiteral("let mouseX;"));
    line(4, QStringLiteral("if (e.type=='touchstart') {"));
    line(5, QStringLiteral("let rect = e.target.getBoundingClientRect();"));
    line(5, QStringLiteral("mouseX = e.targetTouches[0].pageX - rect.left;"));
    line(4, QStringLiteral("} else {"));
    line(5, QStringLiteral("mouseX = e.offsetX;"));
    line(4, QStringLiteral("}"));
    writeSeek(lines, 4, false, n);
    line(3, QStringLiteral("}"));
    line(3, QStringLiteral("if (e.target == me._{n} || e.target == me._{n}__playhead) {"));
    // The handlers sit on document so that a drag continues when the pointer leaves the narrow
    // bar.
    line(4, QStringLiteral("document.onmousemove = document.ontouchmove = function(e) {"));
    line(5, QStringLiteral("let mouseX = e.pageX - me._{n}.getBoundingClientRect().x;"));
    writeSeek(lines, 5, false, n);
    line(4, QStringLiteral("}"));
    line(4, QStringLiteral("document.onmouseup = document.ontouchend = function(e) {"));
    line(5, QStringLiteral("let mouseX = e.pageX - me._{n}.getBoundingClientRect().x;"));
    writeSeek(lines, 5, true, n);
    // Clearing the handlers ends the drag; otherwise later moves without a press would go on
    // seeking.
    line(5, QStringLiteral("document.onmousemove = document.ontouchmove = null;"));
    line(5, QStringLiteral("document.onmouseup = document.ontouchend = null;"));
    line(4, QStringLiteral("}"));
    line(3, QStringLiteral("}"));
    line(2, QStringLiteral("}"));
    line(1, QStringLiteral("}"));
    line(0, QStringLiteral("}"));
    line(0, QStringLiteral("me._{n}.onmousedown = me._{n}.ontouchstart = me._{n}.mouseTouchHandling;"));

    // Connecting to the media; each call first lets go of the previous one.
    line(0, QStringLiteral("me._{n}.bcConnectToMediaEl = function() {"));
    // Clearing bcConnected is what stops updatePlayback from painting over the disabled look;
    // mediaEl and its listeners are left as they are.
    line(1, QStringLiteral("var disableSeekbar = function() {"));
    if (playhead)
        line(2, QStringLiteral("me._{n}__playhead.style.visibility = 'hidden';"));
    line(2, QStringLiteral("me._{n}.style.background = '%1';").arg(disabled));
    line(2, QStringLiteral("me._{n}.bcConnected = false;"));
    line(1, QStringLiteral("}"));
    // Must come before mediaEl and fromBufferSource are reassigned, since removal needs the old
    // object and the old kind of listener.
    line(1, QStringLiteral("if (me._{n}.mediaEl != null) {"));
    line(2, QStringLiteral("if (me._{n}.fromBufferSource) {"));
    writeListeners(lines, 3, true, false, n);
    line(2, QStringLiteral("} else {"));
    writeListeners(lines, 3, false, false, n);
    line(2, QStringLiteral("}"));
    line(1, QStringLiteral("}"));
    line(1, QStringLiteral("me._{n}.mediaEl = player.getMediaObject(me._{n}.bcMediaId);"));
    // An ordinary media object wins; the buffer source is looked up only when there is none. If
    // that fails too, the null test below disables the bar.
    line(1, QStringLiteral("if (me._{n}.mediaEl) {"));
    line(2, QStringLiteral("me._{n}.fromBufferSource = false;"));
    line(1, QStringLiteral("} else {"));
    line(2, QStringLiteral("me._{n}.mediaEl = player.getMediaBufferSourceObject(%1);").arg(jsSingleQuoted(model->mediaElement)));
    line(2, QStringLiteral("me._{n}.fromBufferSource = true;"));
    line(1, QStringLiteral("}"));
    line(1, QStringLiteral("if (me._{n}.mediaEl != null) {"));
    if (playhead) {
        // With 'inherit' the play head stays hidden while the bar is hidden; 'visible' would show
        // it regardless of its parent.
        line(2, QStringLiteral("me._{n}__playhead.style.visibility = 'inherit';"));
        line(2, QStringLiteral("me._{n}__playhead.style.left = '%1px';").arg(L));
    }
    line(2, QStringLiteral("if (me._{n}.fromBufferSource) {"));
    writeListeners(lines, 3, true, true, n);
    line(2, QStringLiteral("} else {"));
    writeListeners(lines, 3, false, true, n);
    line(2, QStringLiteral("}"));
    line(2, QStringLiteral("me._{n}.bcConnected = true;"));
    line(1, QStringLiteral("} else {"));
    line(2, QStringLiteral("disableSeekbar();"));
    line(1, QStringLiteral("}"));
    // Runs after connecting, so an element that is found but has no child nodes still ends up
    // disabled. Its listeners remain until the next connect removes them.
    line(1, QStringLiteral("var videoEl = me.findElements(me._{n}.bcMediaId);"));
    line(1, QStringLiteral("if (videoEl.length > 0 && !videoEl[0].hasChildNodes()) {"));
    line(2, QStringLiteral("disableSeekbar();"));
    line(1, QStringLiteral("}"));
    line(0, QStringLiteral("}"));

    // Repainting the progress and moving the play head.
    line(0, QStringLiteral("me._{n}.updatePlayback = function(args) {"));
    line(1, QStringLiteral("if (!me._{n}.bcConnected) return;"));
    line(1, QStringLiteral("if (me._{n}.mediaEl != null) {"));
    // A readyState of 0 means that no duration is known yet. A sound is repainted only for an
    // event carrying its own id, and the test on args covers the resize call, which passes none.
    line(2, QStringLiteral("if (me._{n}.mediaEl.readyState || (me._{n}.fromBufferSource && args && args['id'] == "
                           "me._{n}.mediaEl.id)) {"));
    line(3, QStringLiteral("if (me._{n}.fromBufferSource) {"));
    line(4, QStringLiteral("var percent = me._{n}.mediaEl.bufferSoundCurrentTime() / "
                           "me._{n}.mediaEl.bufferSoundDuration();"));
    line(3, QStringLiteral("} else {"));
    line(4, QStringLiteral("var percent = me._{n}.mediaEl.currentTime / me._{n}.mediaEl.duration;"));
    line(3, QStringLiteral("}"));
    line(3, QStringLiteral("percent = Math.min(percent, 1.0);"));
    if (playhead) {
        // With clientWidth 200, radius 10, border 2 and resting left -5, half way gives (200 - 20
        // + 2) * 0.5 = 91, then 86px. The travel runs from -5px to 177px.
        line(3, QStringLiteral("var playheadpos = Math.round((me._{n}.clientWidth - 2 * %1 + %2) * percent);").arg(R, B));
        line(3, QStringLiteral("playheadpos += %1;").arg(L));
        line(3, QStringLiteral("me._{n}__playhead.style.left = playheadpos.toString() + 'px';"));
        // The radius as a share of the width insets the gradient like the play head: 10 of 200 is
        // 5, so currPos runs from 5 to 95 and is 50 half way.
        line(3, QStringLiteral("var offsetPercent = Math.round(100.0 * (%1 / me._{n}.clientWidth));").arg(R));
    } else {
        line(3, QStringLiteral("var offsetPercent = 0;"));
    }
    line(3, QStringLiteral("var currPos = offsetPercent + Math.round(percent * (100 - 2 * offsetPercent));"));
    line(3, QStringLiteral("var gradientString ='linear-gradient(90deg, %1 0%, %1 ' + currPos + '%';").arg(P));
    line(3, QStringLiteral("if (me._{n}.fromBufferSource) {"));
    // No ranges are read for a buffer source, so everything after the played part takes the
    // download colour.
    line(4, QStringLiteral("gradientString += ', %1 ' + currPos +'%, %1 100%';").arg(D));
    line(3, QStringLiteral("} else {"));
    // currPos now marks how far the gradient is painted, and ranges ending at or before it are
    // skipped. Repeating a position for two colours makes a hard edge. With currPos 30 and ranges
    // 20-50 and 70-80, download colour fills 30 to 50, background 50 to 70, download 70 to 80.
    line(4, QStringLiteral("for (var i = 0; i < me._{n}.mediaEl.buffered.length; i++) {"));
    line(5, QStringLiteral("var rangeStart = Math.round((me._{n}.mediaEl.buffered.start(i) / me._{n}.mediaEl.duration) "
                           "* 100.0);"));
    line(5, QStringLiteral("var rangeEnd = Math.ceil((me._{n}.mediaEl.buffered.end(i) / me._{n}.mediaEl.duration) "
                           "* 100.0);"));
    line(5, QStringLiteral("if (rangeEnd > currPos) {"));
    line(6, QStringLiteral("if (rangeStart < currPos) {"));
    line(7, QStringLiteral("gradientString += ', %1 ' + currPos + '%';").arg(D));
    line(6, QStringLiteral("} else {"));
    line(7, QStringLiteral("gradientString += ', %1 ' + currPos + '%, %1 ' + rangeStart + '%';").arg(G));
    line(7, QStringLiteral("gradientString += ', %1 ' + rangeStart + '%';").arg(D));
    line(6, QStringLiteral("}"));
    line(6, QStringLiteral("gradientString += ', %1 ' + rangeEnd + '%';").arg(D));
    line(6, QStringLiteral("currPos = rangeEnd;"));
    line(5, QStringLiteral("}"));
    line(4, QStringLiteral("}"));
    // One stop is enough here, because a gradient's last colour extends to the end.
    line(4, QStringLiteral("if (currPos < 100) {"));
    line(5, QStringLiteral("gradientString += ', %1 ' + currPos + '%';").arg(G));
    line(4, QStringLiteral("}"));
    line(3, QStringLiteral("}"));
    line(3, QStringLiteral("gradientString += ')';"));
    line(3, QStringLiteral("me._{n}.style.background = gradientString;"));
    line(2, QStringLiteral("}"));
    line(1, QStringLiteral("}"));
    line(0, QStringLiteral("}"));

    // Uses the div made in writeCreate under the same playheadEnabled condition.
    if (playhead)
        line(0, QStringLiteral("me._{n}.appendChild(me._{n}__playhead);"));
    lines << writeBorderBackgroundStyle();
    line(0, QStringLiteral("var hs_playhead = 'height: %1px;';").arg(S));
    line(0, QStringLiteral("hs_playhead += 'width: %1px;';").arg(S));
    line(0, QStringLiteral("hs_playhead += 'border: 0px;';"));
    line(0, QStringLiteral("hs_playhead += 'position: absolute;';"));
    line(0, QStringLiteral("hs_playhead += 'left: %1px;';").arg(L));
    line(0, QStringLiteral("hs_playhead += 'top: %1px;';").arg(T));
    line(0, QStringLiteral("hs_playhead += 'border-radius: %1px;';").arg(h));
    line(0, QStringLiteral("hs_playhead += cssPrefix + 'border-radius: %1px;';").arg(h));
    line(0, QStringLiteral("hs_playhead += 'background-color: %1;';").arg(K));
    // Setting the attribute replaces the whole inline style, so it has to precede the visibility,
    // left and background values that bcConnectToMediaEl and updatePlayback write.
    line(0, QStringLiteral("me._{n}.setAttribute('style', hs);"));
    if (playhead)
        line(0, QStringLiteral("me._{n}__playhead.setAttribute('style', hs_playhead);"));
    return lines;
}
