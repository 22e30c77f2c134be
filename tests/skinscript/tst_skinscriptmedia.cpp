// Seek bars, timers, videos and PDF documents: the lines their generators write and the
// scripts parsed by node.
#include "skinscript/javascriptskin.h"
#include "skinscript/jsskinelementpdf.h"
#include "skinscript/jsskinelementseekbar.h"
#include "skinscript/jsskinelementtimer.h"
#include "skinscript/jsskinelementvideo.h"

#include "skin/skin.h"
#include "skin/skinelementaction.h"
#include "skin/skinelementcontainer.h"
#include "skin/skinelementpdf.h"
#include "skin/skinelementseekbar.h"
#include "skin/skinelementtimer.h"
#include "skin/skinelementvideo.h"
#include "skin/skinenumerationtables.h"

#include "scriptcheck.h"
#include "skinscripttesthelpers.h"
#include "testsupport/testsupport.h"

#include <QtTest>

namespace mediatest {

using SkinScriptTesting::stripped;
using SkinScriptTesting::verifyLines;

// Adds an element at the origin of the parent and returns it with its concrete type, so a test can
// set type-specific fields before a writer is built. Only width and height can vary here; the
// default 100 x 20 serves tests whose expectations do not depend on the size.
template<class T>
std::shared_ptr<T> addMediaElement(const SkinElementSPtr &parent, const QString &id, float w = 100, float h = 20)
{
    return SkinScriptTesting::addElement<T>(parent, id, 0, 0, w, h);
}

// Builds an action by hand from the raw numbers the generators look at. The action is given its
// element on construction and is also appended to the element's list, which is the list a test's
// expectations rely on. Type 0 and an empty target are enough when only the source matters.
void addMediaAction(const SkinElementSPtr &element, int source, int type = 0, const QString &target = QString())
{
    auto action = std::make_shared<SkinElementAction>(element);
    action->source = source;
    action->type = type;
    action->actionTarget = target;
    element->actions << action;
}

// The whole script of a skin, written by a writer of its own, parsed by node.
void verifyScriptParses(const SkinSPtr &skin, bool preview = false)
{
    // Without node the helper returns quietly, so a data row still counts through its line checks.
    // Tests that consist of running a script use SCRIPTCHECK_REQUIRE_NODE at their start instead.
    if (!ScriptCheck::nodeAvailable())
        return;
    SCRIPTCHECK_VERIFY_PARSES(SkinScriptTesting::scriptOf(skin, preview));
}

// Selects how far elementLines goes: Properties stops at the properties code, Events carries on to
// the collected event code.
enum Step { Properties, Events };

// The lines of one element as the writer asks for them: its properties code, or its
// event code under one name after the properties were written.
QStringList elementLines(JavaScriptSkin &writer, const SkinElementSPtr &element, Step step,
                         const QString &event = QString())
{
    // Generators are looked up by the raw element pointer, so the element has to be in the skin
    // already and buildScopes must have run on this writer before the call.
    JsSkinElement *generator = writer.generators.at(element.get());
    // The properties are written for both steps, because the event code is asked for only after
    // them; skipping the call for Events would test an order the helper promises not to use.
    const QStringList properties = generator->writeProperties();
    if (step == Properties)
        return properties;
    // These two calls fill the generator's eventCode instead of handing back lines, so the result
    // has to be read from there afterwards.
    generator->writeEventHandlers();
    generator->writeActiveChange();
    // An event without code gives an empty list, not an error. A misspelt event name therefore
    // looks the same as an event nobody writes to.
    return generator->eventCode.value(event);
}

} // namespace mediatest

// Each test builds a small skin, sets the element's fields, makes a writer, calls buildScopes and
// then asks one generator for its lines. The expectations are exact script text, so a change in
// spacing, quoting or number format in a generator shows up here. Where the text alone proves too
// little, the script is parsed or run by node.
class TestSkinScriptMedia : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs initTestCase once before the other slots, so the enumeration tables are filled
    // before the first skin is made.
    void initTestCase() { initSkinEnumerationTables(); }
    // Qt Test pairs a slot with its rows by name: seekbar_data feeds seekbar, and likewise for the
    // other pairs. Renaming one without the other leaves the test without its data.
    void seekbar_data();
    void seekbar();
    void seekbarWiring();
    void timer_data();
    void timer();
    void video_data();
    void video();
    void videoSeekbarsInTreeOrder();
    void videoLoading_data();
    void videoLoading();
    void youtubeApiIsRequestedOnlyWhenUsed();
    void reloadedYoutubeVideoTogglesMuteOnce();
    void pdf_data();
    void pdf();
    void pdfFrameFollowsItsSource();
    void mediaScriptsParse();
};

// The play head numbers follow from the bar's height of 10 and its radius of 3. With size 0 the
// head is 10 high: radius 10 / 2 = 5, top (10 - 10) / 2 = 0, left 3 - 10 / 2 = -2. The script's
// own formulas are evaluated in the browser: at a clientWidth of 100 and 50 percent, playheadpos
// is (100 - 6 + 2) * 0.5 = 48 and offsetPercent is 3.
void TestSkinScriptMedia::seekbar_data()
{
    QTest::addColumn<bool>("playhead");
    QTest::addColumn<int>("playheadSize");
    QTest::addColumn<bool>("backgroundEnabled");
    QTest::addColumn<QColor>("background");
    // Both lists hold text of the generated script: present takes whole lines, while absent also
    // takes fragments such as "__playhead." to rule out a whole family of lines.
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("absent");

    // The bar is 10 pixels high with a corner radius of 3 and a border of 2.
    QTest::newRow("default play head is as tall as the bar")
        << true << 0 << true << QColor(Qt::white)
        << QStringList{"var hs_playhead = 'height: 10px;';", "hs_playhead += 'left: -2px;';",
                       "hs_playhead += 'top: 0px;';", "hs_playhead += 'border-radius: 5px;';",
                       "me._bar__playhead.style.left = '-2px';",
                       "var playheadpos = Math.round((me._bar.clientWidth - 2 * 3 + 2) * percent);",
                       "var offsetPercent = Math.round(100.0 * (3 / me._bar.clientWidth));",
                       "me._bar.appendChild(me._bar__playhead);",
                       "me._bar__playhead.setAttribute('style', hs_playhead);"}
        << QStringList{"var offsetPercent = 0;"};
    // An explicit size replaces the bar's height: radius 30 / 2 = 15, top (10 - 30) / 2 = -10 and
    // left 3 - 30 / 2 = -12, which centres the circle on the bar's height and on the end of its
    // rounded corner.
    QTest::newRow("large play head is a circle above the bar")
        << true << 30 << true << QColor(Qt::white)
        << QStringList{"var hs_playhead = 'height: 30px;';", "hs_playhead += 'width: 30px;';",
                       "hs_playhead += 'top: -10px;';", "hs_playhead += 'border-radius: 15px;';",
                       "hs_playhead += cssPrefix + 'border-radius: 15px;';", "hs_playhead += 'left: -12px;';"}
        << QStringList();
    // The hs_playhead text is still written, but no element may be created, appended or moved. The
    // fragments in absent cover those uses, and offsetPercent falls back to a plain 0 because
    // there is no head to make room for.
    QTest::newRow("without play head only its style text is left")
        << false << 0 << true << QColor(Qt::white)
        << QStringList{"var offsetPercent = 0;", "var hs_playhead = 'height: 10px;';"}
        << QStringList{"__playhead.", "appendChild(me._bar__playhead)", "me._bar__playhead="};
    // The white colour is still set on the bar here; the flag alone has to turn both the plain
    // background and the gradient gaps into rgba(0,0,0,0).
    QTest::newRow("without background gaps are transparent")
        << true << 0 << false << QColor(Qt::white)
        << QStringList{"me._bar.style.background = 'rgba(0,0,0,0)';",
                       "gradientString += ', rgba(0,0,0,0) ' + currPos + '%';"}
        << QStringList();
    // Alpha 128 of 255 is about 0.50196. The long digits are a single precision value written out
    // in full, and they are compared as text, so computing the alpha in another precision breaks
    // this row. The solid form drops the alpha and leaves #ff0000.
    QTest::newRow("translucent background: solid when disabled, translucent in gaps")
        << true << 0 << true << QColor(255, 0, 0, 128)
        << QStringList{"me._bar.style.background = '#ff0000';",
                       "gradientString += ', rgba(255,0,0,0.501960813999176) ' + currPos + '%, rgba(255,0,0,"
                       "0.501960813999176) ' + rangeStart + '%';"}
        << QStringList();
}

void TestSkinScriptMedia::seekbar()
{
    QFETCH(bool, playhead);
    QFETCH(int, playheadSize);
    QFETCH(bool, backgroundEnabled);
    QFETCH(QColor, background);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);
    const SkinSPtr skin = makeSkin();
    // The size of 200 x 10 is part of the expectations: the height of 10 gives the default play
    // head its height, radius and top.
    auto bar = mediatest::addMediaElement<SkinElementSeekbar>(skin->rootElement, QStringLiteral("Bar"), 200, 10);
    bar->playheadEnabled = playhead;
    bar->playheadSize = playheadSize;
    bar->backgroundEnabled = backgroundEnabled;
    bar->backgroundColor = background;
    bar->borderRadius = 3;
    bar->setBorderWidth(2);
    bar->mediaElement = QStringLiteral("Clip");
    // The fields are set before the writer is created and the scopes are built, so nothing the
    // writer may work out early can miss them.
    JavaScriptSkin writer(skin, QStringLiteral("images"), false);
    writer.buildScopes();
    const QStringList lines = mediatest::elementLines(writer, bar, mediatest::Properties);
    mediatest::verifyLines(lines, present, absent);
    // The bar's own map has no background; its rectangle style comes after the functions.
    QVERIFY(!writer.generators.at(bar.get())->cssProperties().contains(QStringLiteral("background")));
    // The lines are stripped first so that indentation does not matter to the exact comparison.
    // Counting, instead of asking whether the line is there, also catches a style that is written
    // twice.
    QCOMPARE(mediatest::stripped(lines).count(QStringLiteral("me._bar.setAttribute('style', hs);")), 1);
    mediatest::verifyScriptParses(skin);
}

void TestSkinScriptMedia::seekbarWiring()
{
    const SkinSPtr skin = makeSkin();
    auto bar = mediatest::addMediaElement<SkinElementSeekbar>(skin->rootElement, QStringLiteral("Bar"), 200, 10);
    // The quote in the id is the point of this test: in the script it has to appear as \' or the
    // string literal would end early. The doubled backslashes in the expected texts are only C++
    // escaping.
    bar->mediaElement = QStringLiteral("it's");
    mediatest::addMediaAction(bar, 17);
    JavaScriptSkin writer(skin, QStringLiteral("images"), false);
    writer.buildScopes();
    JsSkinElement *generator = writer.generators.at(bar.get());
    const QStringList lines = mediatest::stripped(generator->writeProperties());
    // The media id is a skin text: escaped wherever it lands in a literal.
    QVERIFY(lines.contains(QStringLiteral("me._bar.bcMediaId = 'it\\'s';")));
    QVERIFY(lines.contains(QStringLiteral("me._bar.mediaEl = player.getMediaBufferSourceObject('it\\'s');")));
    // Listeners are added on connecting and taken off the previous media first.
    QCOMPARE(lines.count(QStringLiteral("me._bar.mediaEl.addEventListener('timeupdate', me._bar.updatePlayback);")), 1);
    // One add and one remove line are expected for the same event and the same function.
    // removeEventListener only takes off a listener when both match, and a listener left behind
    // would keep the bar following its former media.
    QCOMPARE(lines.count(QStringLiteral("me._bar.mediaEl.removeEventListener('timeupdate', me._bar.updatePlayback);")),
             1);
    QCOMPARE(lines.count(QStringLiteral("me._bar.bufferSoundDeactivate = function(args) { if (args['id'] == "
                                        "me._bar.mediaEl.id) me._bar.bcDeactivate(); };")),
             1);
    QCOMPARE(lines.count(QStringLiteral("player.removeEventListener('bufferSoundStop', me._bar.bufferSoundDeactivate);")),
             1);
    // Only the number of lines is fixed here, as a guard against parts of the activity check being
    // dropped or added; their text is not compared.
    QCOMPARE(generator->writeIsActive().size(), 7);
    generator->writeEventHandlers();
    generator->writeActiveChange();
    // The whole list is compared, so the connect call must be the only configloaded code, although
    // the bar has an action and writeActiveChange has run.
    QCOMPARE(generator->eventCode.value(QStringLiteral("configloaded")),
             QStringList{"me._bar.bcConnectToMediaEl();"});
    QCOMPARE(generator->eventCode.value(QStringLiteral("sizechanged")), QStringList{"me._bar.updatePlayback();"});
}

// The create column leaves out the first line of the creation code, and configLoaded holds what
// writeUpdatePosition returns. Rows vary the type together with the repeat value, which alone
// decides between the two active tests.
void TestSkinScriptMedia::timer_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("repeat");
    QTest::addColumn<bool>("permeable");
    QTest::addColumn<QStringList>("create");
    QTest::addColumn<QStringList>("configLoaded");
    QTest::addColumn<QString>("activeTest");

    // Active until the timeout has passed, the limit included: with a stamp of 1000 and a timeout
    // of 2500 the timer is active at 3500 and inactive at 3501.
    const QString oneShot = QStringLiteral("return (me._t.bcTimestamp + me._t.bcTimeout) >= skin.bcCurrentTime;");
    // Active in every other period, beginning with the first. With a stamp of 1000 and a timeout
    // of 2500, time 3499 gives floor 0 and is active, 3500 gives 1 and is inactive, 6000 gives 2
    // and is active again. A stamp of 0 means not started and is caught before the division, since
    // it would otherwise count periods from time zero.
    const QString toggle = QStringLiteral("return (me._t.bcTimestamp==0 ? false : (Math.floor((skin.bcCurrentTime - "
                                          "me._t.bcTimestamp) / me._t.bcTimeout) % 2 == 0));");
    QTest::newRow("loaded waits an hour for the configuration")
        << 0 << 0 << false
        << QStringList{"el.bcPermeable=false;", "el.bcTimestamp=skin.bcCurrentTime;", "el.bcLastIsActive=false;",
                       "el.bcTimeout=3600000;"}
        << QStringList{"me._t.bcTimestamp=skin.bcCurrentTime;", "me._t.bcTimeout=2500;"} << oneShot;
    // The stamp is set at creation, so the active test is true at once. bcLastIsActive is true as
    // well, which leaves no difference between the last and the current state to act on. No
    // configLoaded lines follow, so the timeout is final from the start.
    QTest::newRow("init starts active without firing")
        << 1 << 1 << true
        << QStringList{"el.bcTimestamp=skin.bcCurrentTime;", "el.bcLastIsActive=true;", "el.bcTimeout=2500;"}
        << QStringList() << toggle;
    // With the stamp at 0 and no guard in the one-shot test, the timer counts as run out as soon
    // as the current time exceeds the timeout, matching bcLastIsActive=false.
    QTest::newRow("inactive player waits for the activity stamp")
        << 2 << 0 << true << QStringList{"el.bcTimestamp=0;", "el.bcLastIsActive=false;", "el.bcTimeout=2500;"}
        << QStringList() << oneShot;
    // The same start values as the row before, but with the repeating test, where the stamp of 0
    // is what keeps the timer inactive.
    QTest::newRow("manual waits for an action") << 3 << 1 << true
                                                << QStringList{"el.bcTimestamp=0;", "el.bcLastIsActive=false;",
                                                               "el.bcTimeout=2500;"}
                                                << QStringList() << toggle;
}

void TestSkinScriptMedia::timer()
{
    QFETCH(int, type);
    QFETCH(int, repeat);
    QFETCH(bool, permeable);
    QFETCH(QStringList, create);
    QFETCH(QStringList, configLoaded);
    QFETCH(QString, activeTest);
    const SkinSPtr skin = makeSkin();
    auto timer = mediatest::addMediaElement<SkinElementTimer>(skin->rootElement, QStringLiteral("T"));
    timer->timerType = type;
    timer->timerRepeat = repeat;
    timer->timeout = 2500;
    timer->permeable = permeable;
    // The timer is given an action so that the empty eventCode checked at the end says something:
    // without one there might be nothing to write in the first place.
    mediatest::addMediaAction(timer, 17);
    JavaScriptSkin writer(skin, QStringLiteral("images"), false);
    writer.buildScopes();
    JsSkinElement *generator = writer.generators.at(timer.get());
    const QStringList lines = generator->writeCreate();
    // The first line creates the element and is left out; the remaining ones are compared as a
    // whole, so their order counts too.
    QCOMPARE(lines.mid(1), create);
    QCOMPARE(generator->writeUpdatePosition(), configLoaded);
    QCOMPARE(generator->writeIsActive(),
             (QStringList{"me._t.bcIsActive=function() {", QLatin1Char('\t') + activeTest, "}"}));
    // The writer checks timers on every tick; no check on the configuration event.
    generator->writeActiveChange();
    QVERIFY(generator->eventCode.isEmpty());
    mediatest::verifyScriptParses(skin);
}

// The mediaSource column holds the plain source as the generator keeps it, while the texts in
// present are script literals in which a slash is written as \/ and a quote as \'. Rows where both
// occur show that escaping happens on writing and does not leak into the stored value.
void TestSkinScriptMedia::video_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("poster");
    QTest::addColumn<bool>("preview");
    QTest::addColumn<QString>("mediaSource");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("absent");

    // In preview the function must still exist, because other script code may call it; it is only
    // empty. The source stays empty even though a file is set.
    QTest::newRow("preview writes an empty media function")
        << 0 << "C:/movies/My Clip.mp4" << "" << true << ""
        << QStringList{"me._v.bcInitMedia = function() {};"} << QStringList{"seekbars", "__vid"};
    // Only the file name survives: both the backslash path and the slash path are cut to their
    // last part and put under media. The space becomes %20 and ä becomes its two UTF-8 bytes,
    // %C3%A4. The double semicolon comes from the inner styles, which already end in one.
    QTest::newRow("file video and poster are percent-encoded under media")
        << 0 << "C:\\movies\\My Clip.mp4" << "/posters/poster ä.jpg" << false << "media/My%20Clip.mp4"
        << QStringList{"me._v.seekbars = [];", "me._v__vid.setAttribute('poster', 'media\\/poster%20%C3%A4.jpg');",
                       "var videoEl = player.registerVideoElement('V', me._v__vid);", "me._v__vid.pause();",
                       "var mediaObj = player.getMediaObject('V');", "me._v__vid.setAttribute('autoplay', '');",
                       "me._v__vid.setAttribute('style', 'object-fit: cover;;');"}
        << QStringList{"controls', ''", "bcApiPlayer", "bcYoutubeApiReady"};
    // An address is neither cut nor percent-encoded, so its query and quotes reach mediaSource
    // unchanged; only the literals in the script are escaped.
    QTest::newRow("address video keeps its texts, escaped")
        << 1 << "https://example.org/v.mp4?a='b'" << "https://example.org/p.jpg" << false
        << "https://example.org/v.mp4?a='b'"
        << QStringList{"me._v__vid.setAttribute('poster', 'https:\\/\\/example.org\\/p.jpg');"} << QStringList();
    QTest::newRow("empty poster writes no poster")
        << 0 << "clip.mp4" << "" << false << "media/clip.mp4" << QStringList{"me._v__source.setAttribute('src', media);"}
        << QStringList{"'poster'"};
    // The video id becomes the source here. Without actions enablejsapi stays 0 and no YT.Player
    // is made, yet bcYoutubeApiReady is still written because the loading code calls it. The
    // ampersands go into script text, so an HTML-escaped &amp; would corrupt the parameters.
    QTest::newRow("youtube without actions has no scripting player")
        << 2 << "" << "" << false << "abc"
        << QStringList{"me._v.bcYoutubeApiReady = function() { skin.bcYoutubeApiLoaded = true;}",
                       "var bcVideoParams = '?' + bcTimeParam + 'autoplay=1&controls=0&loop=0&enablejsapi=0&rel=0';",
                       "if (skin.bcYoutubeApiLoaded && skin.bcYoutubeApiLoaded == true) {me._v.bcYoutubeApiReady();}"}
        << QStringList{"YT.Player", "pause()", "getMediaObject", "&amp;"};
    // The parameters start directly after the question mark, without the bcTimeParam that the
    // YouTube row puts there, and no controls parameter may appear in any form.
    QTest::newRow("vimeo never passes controls")
        << 3 << "" << "" << false << "abc"
        << QStringList{"var bcVideoParams = '?autoplay=1&loop=0&rel=0';",
                       "me._v__vid.setAttribute('style', 'border:none; ; object-fit: cover;;');"}
        << QStringList{"controls=", "Vimeo.Player", "pause()"};
}

void TestSkinScriptMedia::video()
{
    QFETCH(int, kind);
    QFETCH(QString, file);
    QFETCH(QString, poster);
    QFETCH(bool, preview);
    QFETCH(QString, mediaSource);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);
    const SkinSPtr skin = makeSkin();
    auto video = mediatest::addMediaElement<SkinElementVideo>(skin->rootElement, QStringLiteral("V"));
    video->videoType = kind;
    video->fileOrUrl = file;
    // The id is set in every row, so the file and address rows also prove that a leftover id does
    // not replace the file as the source.
    video->videoId = QStringLiteral("abc");
    video->posterFile = poster;
    video->cssStylesInner = QStringLiteral("object-fit: cover;");
    JavaScriptSkin writer(skin, QStringLiteral("images"), preview);
    writer.buildScopes();
    // The typed pointer is needed to read mediaSource. The cast gives null if the writer made
    // another kind of generator for a video, and the check below ends the test before the pointer
    // is used.
    auto *generator = dynamic_cast<JsSkinElementVideo *>(writer.generators.at(video.get()));
    QVERIFY(generator);
    mediatest::verifyLines(generator->writeCreate(), present, absent);
    // Compared after writeCreate on purpose, since the creation code is what works with the
    // source.
    QCOMPARE(generator->mediaSource, mediaSource);
    // Holds for the YouTube row as well: showing such a video is not enough to request the
    // scripting library, it takes something that uses the player.
    QVERIFY(!writer.usesYoutubeApi);
    // The placeholder image belongs to the preview only; in a real export it would lie behind the
    // video.
    QCOMPARE(generator->cssProperties().contains(QStringLiteral("background-image")), preview);
    mediatest::verifyScriptParses(skin, preview);
}

// Deep is added to the skin before Top, yet Top is expected first: seek bars on the outer level
// come before those inside containers. Other names "clip" and must be missing, because ids are
// matched by case, even though the script variable of "Clip" is the lower-case me._clip.
void TestSkinScriptMedia::videoSeekbarsInTreeOrder()
{
    const SkinSPtr skin = makeSkin();
    auto video = mediatest::addMediaElement<SkinElementVideo>(skin->rootElement, QStringLiteral("Clip"));
    auto box = mediatest::addMediaElement<SkinElementContainer>(skin->rootElement, QStringLiteral("Box"));
    auto deep = mediatest::addMediaElement<SkinElementSeekbar>(box, QStringLiteral("Deep"));
    deep->mediaElement = QStringLiteral("Clip");
    auto top = mediatest::addMediaElement<SkinElementSeekbar>(skin->rootElement, QStringLiteral("Top"));
    top->mediaElement = QStringLiteral("Clip");
    auto other = mediatest::addMediaElement<SkinElementSeekbar>(skin->rootElement, QStringLiteral("Other"));
    other->mediaElement = QStringLiteral("clip");
    JavaScriptSkin writer(skin, QStringLiteral("images"), false);
    writer.buildScopes();
    const QStringList lines = writer.generators.at(video.get())->writeCreate();
    const QStringList pushes = lines.filter(QStringLiteral(".seekbars.push("));
    QCOMPARE(pushes, (QStringList{"me._clip.seekbars.push('Top');", "me._clip.seekbars.push('Deep');"}));
}

// The row with alpha 0.5 shows that partly transparent still counts as visible; only an alpha of 0
// or the visible flag delays the loading. The waiting rows store the source and set a flag, so the
// video can be loaded later without working out its source again.
void TestSkinScriptMedia::videoLoading_data()
{
    QTest::addColumn<bool>("visible");
    QTest::addColumn<float>("alpha");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("visible video loads at start") << true << 0.5f << QStringList{"me._v.bcInitMedia('media\\/a.mp4');"};
    QTest::newRow("transparent video waits")
        << true << 0.0f << QStringList{"me._v.bcVideoSource = 'media\\/a.mp4';", "me._v.bcVideoNotLoaded = true;"};
    QTest::newRow("hidden video waits")
        << false << 1.0f << QStringList{"me._v.bcVideoSource = 'media\\/a.mp4';", "me._v.bcVideoNotLoaded = true;"};
}

void TestSkinScriptMedia::videoLoading()
{
    QFETCH(bool, visible);
    QFETCH(float, alpha);
    QFETCH(QStringList, expected);
    const SkinSPtr skin = makeSkin();
    auto video = mediatest::addMediaElement<SkinElementVideo>(skin->rootElement, QStringLiteral("V"));
    video->fileOrUrl = QStringLiteral("a.mp4");
    video->visible = visible;
    video->alpha = alpha;
    mediatest::addMediaAction(video, 17);
    JavaScriptSkin writer(skin, QStringLiteral("images"), false);
    writer.buildScopes();
    // The start-up code is collected under the event name _lateinit, and the whole list is
    // compared, so a video must either load or wait, never both.
    QCOMPARE(mediatest::elementLines(writer, video, mediatest::Events, QStringLiteral("_lateinit")), expected);
    // Activity comes from the media events, not from a check on the configuration event.
    QVERIFY(writer.generators.at(video.get())->eventCode.value(QStringLiteral("configloaded")).isEmpty());
    mediatest::verifyScriptParses(skin);
}

void TestSkinScriptMedia::youtubeApiIsRequestedOnlyWhenUsed()
{
    const SkinSPtr skin = makeSkin();
    auto video = mediatest::addMediaElement<SkinElementVideo>(skin->rootElement, QStringLiteral("V"));
    video->videoType = 2;
    video->videoId = QStringLiteral("abc");
    // An action on the video itself is the first way to need the scripting player; the button
    // further down, with its _all target, is the second and reaches the Vimeo video, which has no
    // action of its own.
    mediatest::addMediaAction(video, 21);
    auto inTemplate = mediatest::addMediaElement<SkinElementVideo>(skin->rootElement, QStringLiteral("W"));
    inTemplate->videoType = 3;
    // A media action aimed at all media turns on the scripting player of every video.
    auto button = mediatest::addMediaElement<SkinElementContainer>(skin->rootElement, QStringLiteral("B"));
    mediatest::addMediaAction(button, 3, 46, QStringLiteral("_all"));
    JavaScriptSkin writer(skin, QStringLiteral("images"), false);
    writer.buildScopes();
    const QStringList lines = mediatest::stripped(writer.generators.at(video.get())->writeCreate());
    QVERIFY(writer.usesYoutubeApi);
    QVERIFY(lines.contains(QStringLiteral("me._v.bcApiPlayer = new YT.Player(me._v__vid, {")));
    QVERIFY(lines.contains(
        QStringLiteral("var bcVideoParams = '?' + bcTimeParam + 'autoplay=1&controls=0&loop=0&enablejsapi=1&rel=0';")));
    // The media-ended callback comes from the state change; step 12 leaves an empty block.
    const qsizetype ended = lines.indexOf(QStringLiteral("if (me._v.bcMediaEnded) {"));
    // indexOf gives -1 when the line is missing. The check stops the test then, before the next
    // access reads the line after it.
    QVERIFY(ended > 0);
    QCOMPARE(lines.at(ended + 1), QStringLiteral("}"));
    const QStringList vimeo = mediatest::stripped(writer.generators.at(inTemplate.get())->writeCreate());
    QVERIFY(vimeo.contains(QStringLiteral("me._w.bcApiPlayer = new Vimeo.Player(me._w__vid);")));
    QVERIFY(vimeo.contains(QStringLiteral("if (args.state == 0) me._w.bcApiPlayer.setVolume(1);")));
    SCRIPTCHECK_REQUIRE_NODE();
    // The text checks so far need no node. From here the same writer produces the full script, so
    // the need for the YouTube library that it has noted can show in the result.
    const QString script = writer.generate().join(QLatin1Char('\n'));
    SCRIPTCHECK_VERIFY_PARSES(script);
    // The YouTube iframe library calls a global function of exactly this name once it has loaded,
    // so the name must not be changed or moved into an object.
    QVERIFY(script.contains(QLatin1String("function onYouTubeIframeAPIReady() {")));
}

// A second bcInitMedia makes a new player, but must not add a second mute listener. With two
// listeners one toggle event would switch the sound off and on again, and the last line would
// print "2 false" instead of "1 true".
void TestSkinScriptMedia::reloadedYoutubeVideoTogglesMuteOnce()
{
    SCRIPTCHECK_REQUIRE_NODE();
    const SkinSPtr skin = makeSkin();
    auto video = mediatest::addMediaElement<SkinElementVideo>(skin->rootElement, QStringLiteral("V"));
    video->videoType = 2;
    mediatest::addMediaAction(video, 17);
    JavaScriptSkin writer(skin, QStringLiteral("images"), false);
    writer.buildScopes();
    // The creation code against fakes of the page, the player and the YouTube library.
    QStringList script = {
        QStringLiteral("function Node() { this.style = {}; this.childNodes = []; }"),
        QStringLiteral("Node.prototype.setAttribute = function() {};"),
        QStringLiteral("Node.prototype.appendChild = function(c) { this.childNodes.push(c); };"),
        QStringLiteral("Node.prototype.hasChildNodes = function() { return this.childNodes.length > 0; };"),
        QStringLiteral("Node.prototype.removeChild = function() { this.childNodes.pop(); };"),
        QStringLiteral("Object.defineProperty(Node.prototype, 'lastChild', { get: function() { "
                       "return this.childNodes[this.childNodes.length - 1]; } });"),
        QStringLiteral("var document = { createElement: function() { return new Node(); } };"),
        QStringLiteral("var listeners = {};"),
        QStringLiteral("var player = { addListener: function(n, f) { (listeners[n] = listeners[n] || []).push(f); }, "
                       "isPlaying: function() { return false; }, getPlayerMuted: function() { return false; } };"),
        QStringLiteral("var muted = false;"),
        QStringLiteral("var YT = { Player: function() { this.mute = function() { muted = true; }; "
                       "this.unMute = function() { muted = false; }; this.isMuted = function() { return muted; }; } };"),
        QStringLiteral("var me = { findElements: function() { return []; } }; var skin = me; var el, els, hs;"),
        QStringLiteral("skin.bcYoutubeApiLoaded = true;"),
        QStringLiteral("el = me._v = new Node();"),
    };
    // The first line creates the element through the page; it is dropped because the fake above
    // has already put a Node into el and me._v. bcYoutubeApiLoaded is set there too, so each
    // bcInitMedia goes straight on to making its player.
    script << writer.generators.at(video.get())->writeCreate().mid(1);
    script << QStringLiteral("me._v.bcInitMedia('abc'); me._v.bcInitMedia('def');")
           << QStringLiteral("listeners['elementmuted'].forEach(function(f) { f({ id: 'V', state: -1 }); });")
           << QStringLiteral("console.log(listeners['elementmuted'].length + ' ' + muted);");
    bool ok = false;
    // The output is the number of registered listeners and the mute state after one event.
    // Trimming removes the line break that console.log adds.
    QCOMPARE(ScriptCheck::run(script.join(QLatin1Char('\n')), &ok).trimmed(), QStringLiteral("1 true"));
    QVERIFY(ok);
}

// The columns present and mediaSource differ by escaping: the literal has \/ and \', the stored
// source has neither. The viewer's options are fixed text in the script, while the document is
// added when bcInitPdf runs.
void TestSkinScriptMedia::pdf_data()
{
    QTest::addColumn<bool>("preview");
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("download");
    QTest::addColumn<int>("startPage");
    QTest::addColumn<QString>("mediaSource");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("absent");

    QTest::newRow("preview embeds no viewer")
        << true << "docs/manual.pdf" << false << 1 << "" << QStringList{"me._p.bcInitPdf = function() {};"}
        << QStringList{"__pdf", "bcSetCurrentPage"};
    QTest::newRow("document goes under media by its file name")
        << false << "docs/manual.pdf" << false << 1 << "media/manual.pdf"
        << QStringList{"me._p.bcInitPdf('media\\/manual.pdf');",
                       "els=me._p__pdf=document.createElement('iframe');", "els.className='bcskin bcskin_pdf';",
                       "me._p__pdf.setAttribute('src', basePath + './3rdparty/pdfjs/web/viewer.html?file=' + "
                       "encodeURIComponent(pdfUrl) + '&toolbar=true&sidebar=true&textsearch=true&fullscreen=true"
                       "&printing=true&download=false&tools=true&enablelinks=true#page=1');"}
        << QStringList();
    // The closing quote in "#page=1'" matters: the expected address ends in #page=12', which does
    // contain "#page=1". Unlike a video's file name, the document's name is kept as it is, since
    // the script encodes it when it builds the address.
    QTest::newRow("flags and start page are fixed in the address")
        << false << "C:\\docs\\it's.pdf" << true << 12 << "media/it's.pdf"
        << QStringList{"me._p.bcInitPdf('media\\/it\\'s.pdf');"} << QStringList{"download=false", "#page=1'"};
    // bcInitPdf is still called, with an empty text, so the frame is put into its hidden state by
    // the same function that would otherwise load a document.
    QTest::newRow("no file hides the frame at start")
        << false << "" << false << 1 << "" << QStringList{"me._p.bcInitPdf('');"} << QStringList();
}

void TestSkinScriptMedia::pdf()
{
    QFETCH(bool, preview);
    QFETCH(QString, file);
    QFETCH(bool, download);
    QFETCH(int, startPage);
    QFETCH(QString, mediaSource);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);
    const SkinSPtr skin = makeSkin();
    auto pdf = mediatest::addMediaElement<SkinElementPdf>(skin->rootElement, QStringLiteral("P"));
    pdf->setPdfFile(file);
    pdf->pdfAllowDownload = download;
    pdf->pdfStartPage = startPage;
    JavaScriptSkin writer(skin, QStringLiteral("images"), preview);
    writer.buildScopes();
    auto *generator = dynamic_cast<JsSkinElementPdf *>(writer.generators.at(pdf.get()));
    QVERIFY(generator);
    const QStringList lines = generator->writeCreate();
    mediatest::verifyLines(lines, present, absent);
    QCOMPARE(generator->mediaSource, mediaSource);
    // Looking up a missing key gives an empty string, so outside the preview this expects that no
    // image is set.
    QCOMPARE(generator->cssProperties().value(QStringLiteral("background-image")),
             preview ? QStringLiteral("url(\"media/skin_pdf_bg.png\")") : QString());
    mediatest::verifyScriptParses(skin, preview);
}

void TestSkinScriptMedia::pdfFrameFollowsItsSource()
{
    SCRIPTCHECK_REQUIRE_NODE();
    const SkinSPtr skin = makeSkin();
    auto pdf = mediatest::addMediaElement<SkinElementPdf>(skin->rootElement, QStringLiteral("P"));
    // The ampersand, space and hash would each break the viewer's address if they were left bare:
    // & would start a new option and # would begin the fragment that carries the page.
    pdf->setPdfFile(QStringLiteral("docs/a&b #1.pdf"));
    JavaScriptSkin writer(skin, QStringLiteral("images"), false);
    writer.buildScopes();
    // The creation code against a small fake of the page; each step prints the frame's
    // address and display.
    QStringList script = {
        QStringLiteral("function Node() { this.style = {}; this.attributes = {}; }"),
        QStringLiteral("Node.prototype.setAttribute = function(k, v) { this.attributes[k] = v; };"),
        QStringLiteral("Node.prototype.appendChild = function() {};"),
        QStringLiteral("var document = { createElement: function() { return new Node(); } };"),
        QStringLiteral("var window = { location: { pathname: '/site/tour/index.html' } };"),
        QStringLiteral("var me = {}; var el, els, hs; var basePath = '';"),
        QStringLiteral("el = me._p = new Node();"),
    };
    // As in the YouTube test, the line creating the element is replaced by the fake's own, and the
    // rest of the creation code runs unchanged, including its first bcInitPdf call.
    script << writer.generators.at(pdf.get())->writeCreate().mid(1);
    script << QStringLiteral("var show = function() { console.log(me._p__pdf.attributes.src + ' ' + "
                             "me._p__pdf.style.display); };")
           << QStringLiteral("show();")
           // Hidden with unload on hide, then shown again by the visibility code.
           << QStringLiteral("me._p.bcInitPdf(); show();")
           << QStringLiteral("if (me._p.bcPdfNotLoaded) me._p.bcInitPdf(me._p.bcPdfSource); show();")
           // An action that clears the document: showing the element keeps it empty.
           << QStringLiteral("me._p.bcInitPdf(''); if (me._p.bcPdfNotLoaded) me._p.bcInitPdf(me._p.bcPdfSource); show();")
           << QStringLiteral("me._p.bcInitPdf('./x.pdf'); show();") << QStringLiteral("me._p.bcSetCurrentPage(3);");
    // There are five show() calls and so five lines of output. The final bcSetCurrentPage(3)
    // prints nothing; it only has to run without an error, which ok reports. Skipping empty parts
    // removes the piece after the last line break, while lines such as " none" are kept.
    bool ok = false;
    const QStringList output = ScriptCheck::run(script.join(QLatin1Char('\n')), &ok).split(QLatin1Char('\n'),
                                                                                          Qt::SkipEmptyParts);
    QVERIFY(ok);
    // The block at the end is not part of the address but the display value that show() prints
    // after a space.
    const QString options = QStringLiteral("&toolbar=true&sidebar=true&textsearch=true&fullscreen=true&printing=true"
                                           "&download=true&tools=true&enablelinks=true#page=1 block");
    // The folder of the page, /site/tour/, is put before media/a&b #1.pdf and the result is
    // encoded as one parameter: / becomes %2F, & becomes %26, the space %20 and # becomes %23.
    const QString loaded = QStringLiteral("./3rdparty/pdfjs/web/viewer.html?file=%2Fsite%2Ftour%2Fmedia%2Fa%26b%20%231.pdf")
                           + options;
    // An empty address leaves only the space and the display value, hence " none". The third entry
    // shows that an unloaded document comes back with its full address, the fourth that a cleared
    // one does not, and the last that a path beginning with ./ is passed on without the page's
    // folder.
    QCOMPARE(output, (QStringList{loaded, QStringLiteral(" none"), loaded, QStringLiteral(" none"),
                                  QStringLiteral("./3rdparty/pdfjs/web/viewer.html?file=.%2Fx.pdf") + options}));
}

// A broad parse check in which every kind of video and timer meets the texts most likely to break
// a literal: single and double quotes in files, ids and posters. No line is compared, only that
// the whole script is valid.
void TestSkinScriptMedia::mediaScriptsParse()
{
    SCRIPTCHECK_REQUIRE_NODE();
    for (const bool preview : {false, true}) {
        // A new skin for each round, since adding the same elements again would give V0, S0 and
        // the others twice.
        const SkinSPtr skin = makeSkin();
        for (int kind = 0; kind < 4; ++kind) {
            auto video = mediatest::addMediaElement<SkinElementVideo>(skin->rootElement, QStringLiteral("V%1").arg(kind));
            video->videoType = kind;
            video->fileOrUrl = QStringLiteral("it's \"here\".mp4");
            video->videoId = QStringLiteral("a'b");
            video->posterFile = QStringLiteral("p'q.jpg");
            // The remainder alternates the settings over the kinds: 0 and 2 are hidden and have no
            // play head or repeating timer, 1 and 3 are visible and have both. The action source
            // below switches between 17 and 18 in the same rhythm.
            video->visible = kind % 2;
            video->muted = true;
            video->videoControls = true;
            mediatest::addMediaAction(video, 17 + kind % 2);
            mediatest::addMediaAction(video, 21);
            auto bar = mediatest::addMediaElement<SkinElementSeekbar>(skin->rootElement, QStringLiteral("S%1").arg(kind));
            // Taking the id from the video ties each seek bar to an existing element, so the code
            // connecting the two is part of the parsed script.
            bar->mediaElement = video->id();
            bar->playheadEnabled = kind % 2;
            mediatest::addMediaAction(bar, 17);
            mediatest::addMediaAction(bar, 21);
            auto timer = mediatest::addMediaElement<SkinElementTimer>(skin->rootElement, QStringLiteral("T%1").arg(kind));
            timer->timerType = kind;
            timer->timerRepeat = kind % 2;
            mediatest::addMediaAction(timer, 18);
            auto pdf = mediatest::addMediaElement<SkinElementPdf>(skin->rootElement, QStringLiteral("P%1").arg(kind));
            pdf->setPdfFile(QStringLiteral("a'b.pdf"));
        }
        // One action aimed at _main, added once after the loop, brings the code for a special
        // media target into the script beside the elements' own actions.
        mediatest::addMediaAction(mediatest::addMediaElement<SkinElementContainer>(skin->rootElement, QStringLiteral("B")), 3,
                             46, QStringLiteral("_main"));
        JavaScriptSkin writer(skin, QStringLiteral("images"), preview);
        writer.buildScopes();
        SCRIPTCHECK_VERIFY_PARSES(writer.generate().join(QLatin1Char('\n')));
    }
}

// The class is declared in a source file, so its meta-object code has to be included here, after
// the declaration; without it the test slots could not be found or linked.
TURNSCOPE_TEST(TestSkinScriptMedia);
#include "tst_skinscriptmedia.moc"
