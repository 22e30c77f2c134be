/*
 * Writes the script for a video that plays in a video tag or, for YouTube and Vimeo, in an iframe.
 * Its centre is the script function bcInitMedia(media): writeCreate writes its start and end, and
 * the player and API writers fill in the body. The function can run again with another source, or
 * with an empty one to unload. The first source is kept in mediaSource and used by
 * writeEventHandlers, which therefore has to run after writeCreate. Events of the player call the
 * activate, deactivate and media ended functions.
 */
#include "skinscript/jsskinelementvideo.h"

#include "skinscript/javascriptskin.h"
#include "skinscript/javascriptskinbase.h"
#include "skinscript/jsliteral.h"
#include "skinscript/jsskinelementcodelines.h"
#include "skinscript/skinvalueparsing.h"

#include "common/bctextutils.h"
#include "skin/skin.h"
#include "skin/skinelementaction.h"
#include "skin/skinelementvideo.h"



namespace jsskinelementvideo {

// The values of the model's videoType; File and Url share the video tag, the other two use an
// iframe.
enum Kind { File = 0, Url = 1, Youtube = 2, Vimeo = 3 };

// The addresses of the services' embed players.
const char *const kYoutubeEmbed = "https://www.youtube.com/embed/";
const char *const kVimeoPlayer = "https://player.vimeo.com/video/";

// Action sources as hasActionFrom takes them; they decide whether the player's events are
// connected at all.
const int kActivate = 17;
const int kDeactivate = 18;
const int kMediaEnded = 21;

} // namespace jsskinelementvideo

JsSkinElementVideo::JsSkinElementVideo(JavaScriptSkinBase *scopeArg, const SkinElement *modelElement, bool previewArg)
    : JsSkinElementResizable(scopeArg, modelElement)
{
    preview = previewArg;
}

const SkinElementVideo *JsSkinElementVideo::video() const
{
    return modelAs<SkinElementVideo>();
}

JsCssProperties JsSkinElementVideo::cssProperties() const
{
    JsCssProperties map = JsSkinElementResizable::cssProperties();
    // No player is made in a preview, so a background picture takes its place.
    if (preview)
        addPreviewBackground(map, QStringLiteral("media/skin_video_bg.png"));
    return map;
}

QStringList JsSkinElementVideo::writeCreate()
{
    using namespace jsskinelementvideo;
    QStringList lines = JsSkinElement::writeCreate();
    const SkinElementVideo *model = video();
    const QString n = scriptName();
    // The player writers below set it again. Without the clearing, the early returns would leave
    // the source of a previous run for writeEventHandlers.
    mediaSource.clear();
    if (preview) {
        // The late init code may still call bcInitMedia in a preview, so an empty function has to
        // exist.
        lines << QStringLiteral("me._%1.bcInitMedia = function() {};").arg(n);
        return lines;
    }
    const SkinSPtr skin = scope ? scope->skin() : SkinSPtr();
    if (!model || !skin || !skin->rootElement)
        return lines;
    // The first argument of line is the indent, and {n} in its text stands for the script name
    // given here. That leaves %1 free for arg, which is applied before.
    const JsSkinElementCodeLines line(lines, n);
    const QString id = jsStringContent(model->id());
    const int kind = model->videoType;

    // The seek bars that follow this video, breadth first, from the links the writer's
    // index made once for the whole skin.
    const SkinElementIndex *index = skin->elementIndex();
    // Gives the reference below something that lives to the end of the method when the skin has no
    // index; with an index it stays empty.
    const SkinMediaLinks fresh = index ? SkinMediaLinks() : skin->mediaLinks();
    const SkinMediaLinks &links = index ? index->mediaLinks() : fresh;
    line(0, QStringLiteral("me._{n}.seekbars = [];"));
    for (const QString &seekbar : links.seekbarsOf.value(model->id()))
        line(0, QStringLiteral("me._{n}.seekbars.push(%1);").arg(jsSingleQuoted(seekbar)));

    // Both stay false unless videoEmbedsUsed turns them on, and the scripting code for the service
    // is written only then.
    bool youtubeApi = false;
    bool vimeoApi = false;
    links.videoEmbedsUsed(*model, youtubeApi, vimeoApi);
    // Covers a call that comes before bcInitMedia has run: it only notes that the interface is
    // loaded. With scripting in use, bcInitMedia later puts the real function in its place and,
    // finding the note, calls it at once.
    if (kind == Youtube)
        line(1, QStringLiteral("me._{n}.bcYoutubeApiReady = function() { skin.bcYoutubeApiLoaded = true;}"));

    const bool fileKind = kind == File || kind == Url;
    line(0, QStringLiteral("me._{n}.bcInitMedia = function(media) {"));
    // Looks the seek bars up by name at the time of the call and connects the first match of each;
    // a name without a match is skipped.
    line(1, QStringLiteral("var notifySeekbars = function() {"));
    line(2, QStringLiteral("for (var i = 0; i < me._{n}.seekbars.length; i++) {"));
    line(3, QStringLiteral("var seekbar = me.findElements(me._{n}.seekbars[i]);"));
    line(3, QStringLiteral("if (seekbar.length > 0) seekbar[0].bcConnectToMediaEl();"));
    line(2, QStringLiteral("}"));
    line(1, QStringLiteral("}"));
    // The function may run again for a new source, so the player of the previous run is taken out
    // first.
    line(1, QStringLiteral("while (me._{n}.hasChildNodes()) {"));
    line(2, QStringLiteral("me._{n}.removeChild(me._{n}.lastChild);"));
    line(1, QStringLiteral("}"));
    if (fileKind) {
        // The variable still holds the old video after its removal from the element, so it is
        // paused explicitly. On the first run it is not set yet, hence the test.
        line(1, QStringLiteral("if (me._{n}__vid) {"));
        line(2, QStringLiteral("me._{n}__vid.pause();"));
        line(1, QStringLiteral("}"));
    }
    // An empty source unloads the video: the seek bars are told, a running video is deactivated,
    // and the function ends without a new player.
    line(1, QStringLiteral("if(media == '') {"));
    line(2, QStringLiteral("notifySeekbars();"));
    // Has to stand before the flag is set to true below. On a first run the flag may be undefined,
    // which does not equal false, so nothing is deactivated.
    line(2, QStringLiteral("if (me._{n}.bcVideoNotLoaded == false && me._{n}.bcDeactivate && player.isPlaying('%1')) "
                           "{ me._{n}.bcDeactivate(); }")
                .arg(id));
    line(2, QStringLiteral("me._{n}.bcVideoNotLoaded = true;"));
    // Only writeFilePlayer registers its video with the player, so there is no media object to
    // look up for an embedded one.
    if (fileKind) {
        line(1, QStringLiteral("var mediaObj = player.getMediaObject('%1');").arg(id));
        line(1, QStringLiteral("if (mediaObj) {"));
        line(2, QStringLiteral("mediaObj.autoplay = false;"));
        line(1, QStringLiteral("}"));
    }
    line(2, QStringLiteral("return;"));
    line(1, QStringLiteral("}"));
    line(1, QStringLiteral("me._{n}.bcVideoNotLoaded = false;"));

    if (fileKind) {
        writeFilePlayer(lines);
    } else {
        // The frame comes first, because the scripting player of either service is built around
        // it.
        writeEmbedPlayer(lines, youtubeApi);
        if (kind == Youtube && youtubeApi) {
            writeYoutubeApi(lines);
            // Tells the writer of the whole skin that at least one video needs the YouTube
            // interface.
            if (scope && scope->writer())
                scope->writer()->usesYoutubeApi = true;
        } else if (kind == Vimeo && vimeoApi) {
            writeVimeoApi(lines);
        }
    }

    // YouTube is left out because its onStateChange handler already calls these functions. Each
    // run of bcInitMedia makes a new player, so the listeners added here do not pile up on an old
    // one.
    if (kind != Youtube && hasActionFrom({kActivate, kDeactivate})) {
        if (kind == Vimeo) {
            line(1, QStringLiteral("if (me._{n}.bcActivate) {"));
            line(2, QStringLiteral("me._{n}.bcApiPlayer.on('play', me._{n}.bcActivate);"));
            line(1, QStringLiteral("}"));
            line(1, QStringLiteral("if (me._{n}.bcDeactivate) {"));
            line(2, QStringLiteral("me._{n}.bcApiPlayer.on('pause', me._{n}.bcDeactivate);"));
            line(2, QStringLiteral("me._{n}.bcApiPlayer.on('ended', me._{n}.bcDeactivate);"));
            line(1, QStringLiteral("}"));
        } else {
            // The functions are tested when the script runs, so a missing one is not handed over
            // as a listener.
            line(1, QStringLiteral("if (me._{n}.bcActivate) {"));
            line(2, QStringLiteral("me._{n}__vid.addEventListener('play', me._{n}.bcActivate);"));
            line(1, QStringLiteral("}"));
            line(1, QStringLiteral("if (me._{n}.bcDeactivate) {"));
            line(2, QStringLiteral("me._{n}__vid.addEventListener('ended', me._{n}.bcDeactivate);"));
            line(2, QStringLiteral("me._{n}__vid.addEventListener('pause', me._{n}.bcDeactivate);"));
            line(1, QStringLiteral("}"));
        }
    }
    // For YouTube the written block stays empty, since state 0 in onStateChange covers the end of
    // the video.
    if (hasActionFrom({kMediaEnded})) {
        line(1, QStringLiteral("if (me._{n}.bcMediaEnded) {"));
        if (kind == Vimeo)
            line(2, QStringLiteral("me._{n}.bcApiPlayer.on('ended', me._{n}.bcMediaEnded);"));
        else if (fileKind)
            line(2, QStringLiteral("me._{n}__vid.addEventListener('ended', me._{n}.bcMediaEnded);"));
        line(1, QStringLiteral("}"));
    }
    // Keeps the current source on the element, under the same name that writeEventHandlers uses
    // for a video not yet loaded.
    line(1, QStringLiteral("me._{n}.bcVideoSource = media;"));
    // Stands last, because the function called here needs both the new frame and its own real
    // version, which the lines above have set up.
    if (kind == Youtube)
        line(1, QStringLiteral("if (skin.bcYoutubeApiLoaded && skin.bcYoutubeApiLoaded == true) "
                               "{me._{n}.bcYoutubeApiReady();}"));
    line(0, QStringLiteral("}"));
    return lines;
}

void JsSkinElementVideo::writeFilePlayer(QStringList &lines)
{
    using namespace jsskinelementvideo;
    // These lines run inside bcInitMedia and use its argument media and its local function
    // notifySeekbars, so they cannot be moved out of it.
    const SkinElementVideo *model = video();
    const QString n = scriptName();
    auto line = [&](const QString &text) { appendCodeLine(lines, 1, text, n); };
    const QString id = jsStringContent(model->id());
    // A file goes through skinMediaPath, while an address is taken as it stands; the poster
    // further down follows the same rule.
    if (model->videoType == File)
        mediaSource = skinMediaPath(model->videoFile(), true);
    else
        mediaSource = model->videoFile();

    line(QStringLiteral("me._{n}__vid=document.createElement('video');"));
    line(QStringLiteral("me._{n}__vid.className='bcskin bcskin_%1';").arg(typeKey()));
    line(QStringLiteral("me._{n}__vid.setAttribute('width', '100%');"));
    line(QStringLiteral("me._{n}__vid.setAttribute('height', '100%');"));
    // Makes the browser request the video with CORS, so a video from another host loads only if
    // that host allows it. It is set before the source is attached, so that it applies to the
    // first request.
    line(QStringLiteral("me._{n}__vid.setAttribute('crossOrigin', 'anonymous');"));
    // This and the next two lines keep the browser's download button, picture-in-picture and
    // context menu away, as far as the browser honours them.
    line(QStringLiteral("me._{n}__vid.setAttribute('controlsList', 'nodownload');"));
    line(QStringLiteral("me._{n}__vid.setAttribute('disablepictureinpicture', 'true');"));
    line(QStringLiteral("me._{n}__vid.setAttribute('oncontextmenu', 'return false;');"));
    if (model->autoplay)
        line(QStringLiteral("me._{n}__vid.setAttribute('autoplay', '');"));
    if (model->videoControls)
        line(QStringLiteral("me._{n}__vid.setAttribute('controls', '');"));
    if (model->loop)
        line(QStringLiteral("me._{n}__vid.setAttribute('loop', '');"));
    // Browsers commonly let a video start by itself only when it is muted.
    if (model->muted) {
        line(QStringLiteral("me._{n}__vid.muted = true;"));
        line(QStringLiteral("me._{n}__vid.volume = 0.0;"));
    }
    line(QStringLiteral("me._{n}__source=document.createElement('source');"));
    const QString poster = model->videoType == File ? skinMediaPath(model->posterFrameFile(), true)
                                                    : model->posterFrameFile();
    if (!poster.isEmpty())
        line(QStringLiteral("me._{n}__vid.setAttribute('poster', %1);").arg(jsSingleQuoted(poster)));
    // The source is the argument rather than mediaSource, so the same function can load another
    // video later; the poster, however, is fixed when the script is written.
    line(QStringLiteral("me._{n}__source.setAttribute('src', media);"));
    // Without it, phones may open the video in full screen instead of playing it in place.
    line(QStringLiteral("me._{n}__vid.setAttribute('playsinline', 'playsinline');"));
    line(QStringLiteral("me._{n}__vid.setAttribute('style', '%1;');").arg(innerCssStyles()));
    line(QStringLiteral("me._{n}__vid.style.outline = 'none';"));
    line(QStringLiteral("me._{n}__vid.appendChild(me._{n}__source);"));
    line(QStringLiteral("me._{n}.appendChild(me._{n}__vid);"));
    // The player knows the video by this id from here on, so the volume call has to follow.
    line(QStringLiteral("var videoEl = player.registerVideoElement('%1', me._{n}__vid);").arg(id));
    line(QStringLiteral("player.changeVolume('%1', 0.0);").arg(id));
    // Comes last, so that the seek bars connect when the new video is already registered.
    line(QStringLiteral("notifySeekbars();"));
}

void JsSkinElementVideo::writeEmbedPlayer(QStringList &lines, bool youtubeApi)
{
    using namespace jsskinelementvideo;
    // Unlike the video tag, the frame is not registered with the player; muting and volume reach
    // it through the listeners that the API writers add.
    const SkinElementVideo *model = video();
    const QString n = scriptName();
    const JsSkinElementCodeLines line(lines, n);
    // The embed players take their switches as 1 or 0.
    auto flag = [](bool value) { return value ? QStringLiteral("1") : QStringLiteral("0"); };
    line(1, QStringLiteral("me._{n}__vid=document.createElement('iframe');"));
    line(1, QStringLiteral("me._{n}__vid.className='bcskin bcskin_%1';").arg(typeKey()));
    // The parameters are joined with plain ampersands: the address goes into the frame
    // through setAttribute, where no HTML entity is decoded.
    if (model->videoType == Youtube) {
        line(1, QStringLiteral("var bcYoutubeMedia = media;"));
        line(1, QStringLiteral("var bcTimeParam = '';"));
        line(1, QStringLiteral("if (bcYoutubeMedia.indexOf('&') != -1) {"));
        // Skips the ampersand and the one letter after it: "abc&t=90" leaves "=90", which becomes
        // "start=90&", and the line below cuts the media down to "abc".
        line(2, QStringLiteral("bcTimeParam = 'start' + media.slice(bcYoutubeMedia.indexOf('&') + 2) + '&';"));
        line(2, QStringLiteral("bcYoutubeMedia = bcYoutubeMedia.slice(0, bcYoutubeMedia.indexOf('&'));"));
        line(1, QStringLiteral("}"));
        // The start time already ends in an ampersand, so it fits in front of autoplay, and an
        // empty one leaves no gap. YouTube lets a script control the frame only with
        // enablejsapi=1.
        line(1, QStringLiteral("var bcVideoParams = '?' + bcTimeParam + 'autoplay=%1&controls=%2&loop=%3&enablejsapi=%4"
                               "&rel=0';")
                    .arg(flag(model->autoplay), flag(model->videoControls), flag(model->loop), flag(youtubeApi)));
        line(1, QStringLiteral("var bcVideoUrl = '%1' + bcYoutubeMedia + bcVideoParams;")
                    .arg(QLatin1String(kYoutubeEmbed)));
    } else {
        line(1, QStringLiteral("var bcVimeoMedia = media;"));
        line(1, QStringLiteral("var bcTimeParam = '';"));
        line(1, QStringLiteral("if (bcVimeoMedia.indexOf('#') != -1) {"));
        // The hash sign stays in the time part: "123#t=30s" splits into "123" and "#t=30s".
        line(2, QStringLiteral("bcTimeParam = media.slice(bcVimeoMedia.indexOf('#'));"));
        line(2, QStringLiteral("bcVimeoMedia = bcVimeoMedia.slice(0, bcVimeoMedia.indexOf('#'));"));
        line(1, QStringLiteral("}"));
        line(1, QStringLiteral("var bcVideoParams = '?autoplay=%1&loop=%2&rel=0';")
                    .arg(flag(model->autoplay), flag(model->loop)));
        // The time part goes to the very end, because a fragment has to follow the query of an
        // address.
        line(1, QStringLiteral("var bcVideoUrl = '%1' + bcVimeoMedia + bcVideoParams + bcTimeParam;")
                    .arg(QLatin1String(kVimeoPlayer)));
    }
    // Only the id is kept; bcInitMedia receives it as media and builds the whole address around
    // it.
    mediaSource = model->videoId;
    line(1, QStringLiteral("me._{n}__vid.setAttribute('src', bcVideoUrl);"));
    line(1, QStringLiteral("me._{n}__vid.setAttribute('width', '100%');"));
    line(1, QStringLiteral("me._{n}__vid.setAttribute('height', '100%');"));
    // A frame from another host may not start playing by itself in current browsers unless the
    // page grants it this way.
    line(1, QStringLiteral("me._{n}__vid.setAttribute('allow', 'autoplay');"));
    line(1, QStringLiteral("me._{n}__vid.setAttribute('allowfullscreen', 'true');"));
    // A permeable video lets the pointer through to whatever lies behind it. The inner styles come
    // last and can override both.
    line(1, QStringLiteral("me._{n}__vid.setAttribute('style', 'border:none; %1; %2;');")
                .arg(model->permeable ? QStringLiteral("pointer-events:none;") : QString(), innerCssStyles()));
    line(1, QStringLiteral("me._{n}.appendChild(me._{n}__vid);"));
}

// The handlers reach the element through the scope object "me", which also holds it
// inside hotspot and cloner templates.
void JsSkinElementVideo::writeYoutubeApi(QStringList &lines) const
{
    const QString n = scriptName();
    const QString id = jsStringContent(element->id());
    const JsSkinElementCodeLines line(lines, n);
    // Replaces the stub that writeCreate has put on the element.
    line(1, QStringLiteral("me._{n}.bcYoutubeApiReady = function() {"));
    line(2, QStringLiteral("me._{n}.bcApiPlayerType = 'youtube';"));
    // Turns true only in onReady, as the YouTube player takes commands only from then on.
    line(2, QStringLiteral("me._{n}.bcApiPlayerReady = false;"));
    // The frame itself rather than an id, so that two videos never share one.
    line(2, QStringLiteral("me._{n}.bcApiPlayer = new YT.Player(me._{n}__vid, {"));
    line(3, QStringLiteral("events: {"));
    line(4, QStringLiteral("'onReady': function(event) {"));
    line(5, QStringLiteral("me._{n}.bcApiPlayerReady = true;"));
    // A page that is already muted when the video becomes ready has sent its mute event too early
    // for this player, so the state is asked for here.
    line(5, QStringLiteral("if (player.getPlayerMuted()) me._{n}.bcApiPlayer.mute();"));
    line(4, QStringLiteral("},"));
    // YouTube reports 0 for ended, 1 for playing and 2 for paused. The end therefore calls the
    // media ended function first and then deactivate.
    line(4, QStringLiteral("'onStateChange': function(event) {"));
    line(5, QStringLiteral("if (event.data == 0 && me._{n}.bcMediaEnded) {"));
    line(6, QStringLiteral("me._{n}.bcMediaEnded();"));
    line(5, QStringLiteral("}"));
    line(5, QStringLiteral("if (event.data == 1 && me._{n}.bcActivate) {"));
    line(6, QStringLiteral("me._{n}.bcActivate();"));
    line(5, QStringLiteral("}"));
    line(5, QStringLiteral("if ((event.data == 0 || event.data == 2) && me._{n}.bcDeactivate) {"));
    line(6, QStringLiteral("me._{n}.bcDeactivate();"));
    line(5, QStringLiteral("}"));
    line(4, QStringLiteral("}"));
    line(3, QStringLiteral("}"));
    line(2, QStringLiteral("});"));
    // The listeners always reach the newest scripting player, so they are added once:
    // twice, a mute toggle would undo itself.
    line(2, QStringLiteral("if (me._{n}.bcApiListening) return;"));
    line(2, QStringLiteral("me._{n}.bcApiListening = true;"));
    line(2, QStringLiteral("player.addListener('elementmuted', function(args) {"));
    line(3, QStringLiteral("if (args.id == '%1' || args.id == '_all' || args.id == '_main') {").arg(id));
    // State 0 unmutes, 1 mutes and -1 toggles, for which the player is asked for its present
    // state.
    line(4, QStringLiteral("if (args.state == 0) me._{n}.bcApiPlayer.unMute();"));
    line(4, QStringLiteral("if (args.state == 1) me._{n}.bcApiPlayer.mute();"));
    line(4, QStringLiteral("if (args.state == -1) { if (me._{n}.bcApiPlayer.isMuted()) me._{n}.bcApiPlayer.unMute(); "
                           "else me._{n}.bcApiPlayer.mute(); }"));
    line(3, QStringLiteral("}"));
    line(2, QStringLiteral("});"));
    line(2, QStringLiteral("player.addListener('elementvolume', function(args) {"));
    // Volume events are taken for this id and for '_main', but not for '_all' as with muting.
    line(3, QStringLiteral("if (args.id == '%1' || args.id == '_main') {").arg(id));
    // The event counts the volume from 0 to 1, YouTube from 0 to 100. Setting 0.4 gives 40, and a
    // change of -0.1 at 50 gives 50 - 10 = 40.
    line(4, QStringLiteral("if (args.type == 'set') me._{n}.bcApiPlayer.setVolume(args.volume * 100);"));
    line(4, QStringLiteral("if (args.type == 'change') me._{n}.bcApiPlayer.setVolume(me._{n}.bcApiPlayer.getVolume() "
                           "+ args.volume * 100);"));
    line(3, QStringLiteral("}"));
    line(2, QStringLiteral("});"));
    line(1, QStringLiteral("}"));
}

void JsSkinElementVideo::writeVimeoApi(QStringList &lines) const
{
    const QString n = scriptName();
    const QString id = jsStringContent(element->id());
    const JsSkinElementCodeLines line(lines, n);
    // These lines stand directly in bcInitMedia, not in a ready function of their own, so the new
    // player exists before writeCreate's lines attach their events to it.
    line(1, QStringLiteral("me._{n}.bcApiPlayerType = 'vimeo';"));
    line(1, QStringLiteral("me._{n}.bcApiPlayer = new Vimeo.Player(me._{n}__vid);"));
    line(1, QStringLiteral("if (player.getPlayerMuted()) me._{n}.bcApiPlayer.setVolume(0);"));
    // Added once, for the same reason as with the YouTube player.
    line(1, QStringLiteral("if (!me._{n}.bcApiListening) {"));
    line(2, QStringLiteral("me._{n}.bcApiListening = true;"));
    line(2, QStringLiteral("player.addListener('elementmuted', function(args) {"));
    line(3, QStringLiteral("if (args.id == '%1' || args.id == '_all' || args.id == '_main') {").arg(id));
    // Muting is done through the volume here, so unmuting sets full volume and not the level from
    // before.
    line(4, QStringLiteral("if (args.state == 0) me._{n}.bcApiPlayer.setVolume(1);"));
    line(4, QStringLiteral("if (args.state == 1) me._{n}.bcApiPlayer.setVolume(0);"));
    // Vimeo answers getVolume with a promise, so the new value can be set only in the callback:
    // 0.3 toggles to 0, and 0 to 1.
    line(4, QStringLiteral("if (args.state == -1) me._{n}.bcApiPlayer.getVolume().then(function(volume) { "
                           "me._{n}.bcApiPlayer.setVolume(volume > 0.0 ? 0 : 1); });"));
    line(3, QStringLiteral("}"));
    line(2, QStringLiteral("});"));
    line(2, QStringLiteral("player.addListener('elementvolume', function(args) {"));
    line(3, QStringLiteral("if (args.id == '%1' || args.id == '_main') {").arg(id));
    // Vimeo counts from 0 to 1 like the event, so no factor is needed; a change of 0.2 at 0.5
    // gives 0.7.
    line(4, QStringLiteral("if (args.type == 'set') me._{n}.bcApiPlayer.setVolume(args.volume);"));
    line(4, QStringLiteral("if (args.type == 'change') me._{n}.bcApiPlayer.getVolume().then(function(volume) { "
                           "me._{n}.bcApiPlayer.setVolume(volume + args.volume); });"));
    line(3, QStringLiteral("}"));
    line(2, QStringLiteral("});"));
    line(1, QStringLiteral("}"));
}

QStringList JsSkinElementVideo::writeIsActive()
{
    const SkinElementVideo *model = video();
    // An embedded video offers no paused or ended property on its frame, so the base version is
    // used for it, as it is without a model.
    if (!model || model->videoType == jsskinelementvideo::Youtube || model->videoType == jsskinelementvideo::Vimeo)
        return JsSkinElement::writeIsActive();
    const QString n = scriptName();
    // The loose comparison with null also catches an undefined variable, so a video that has not
    // been loaded counts as inactive.
    return {QStringLiteral("me._%1.bcIsActive=function() {").arg(n),
            QStringLiteral("\tif (me._%1__vid != null) {").arg(n),
            QStringLiteral("\t\treturn (me._%1__vid.paused == false && me._%1__vid.ended == false);").arg(n),
            QStringLiteral("\t} else {"), QStringLiteral("\t\treturn false;"), QStringLiteral("\t}"),
            QStringLiteral("}")};
}

void JsSkinElementVideo::writeEventHandlers()
{
    const QString n = scriptName();
    const QString source = jsSingleQuoted(mediaSource);
    // A hidden or fully transparent video is not loaded at the start. Its source is stored and
    // marked as not loaded, so that later script code can still pass it to bcInitMedia. An empty
    // source on a visible one takes the unload path there.
    if (element->visible && element->alpha > 0.0f)
        addLateInitCode({QStringLiteral("me._%1.bcInitMedia(%2);").arg(n, source)});
    else
        addLateInitCode({QStringLiteral("me._%1.bcVideoSource = %2;").arg(n, source),
                         QStringLiteral("me._%1.bcVideoNotLoaded = true;").arg(n)});
}

// Nothing to write: bcInitMedia already ties the activate and deactivate functions to the events
// of the player.
void JsSkinElementVideo::writeActiveChange()
{
}
