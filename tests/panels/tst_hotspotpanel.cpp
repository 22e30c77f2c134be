// The hotspot panel and its common editor: each gesture is one "Modify Hotspot" edit with
// the kind of the field it changed, reuse that the instances forbid is refused, skin-ids
// come from the outputs' skins, and video titles arrive from a service on this machine.
#include "common/bcappsettings.h"
#include "panelfixture.h"

#include "common/bccolorbutton.h"
#include "common/bcdatafromvideo.h"
#include "common/bcfocusdoublespinbox.h"
#include "common/bcinfoicon.h"
#include "common/bcfilelabeledit.h"
#include "common/bcmarkdownhtmllineedit.h"
#include "common/bcvideoidedit.h"
#include "common/loopbackhttpserver.h"
#include "common/widgettestsupport.h"
#include "panels/bccommonhspropswidget.h"
#include "panels/bccustompropedit.h"
#include "panels/bccustompropswidgets.h"
#include "panels/hotspotpropertieswidget.h"
#include "project/bcobjectelementpointhotspot.h"
#include "project/bcobjectelementpolyhotspot.h"
#include "skin/skin.h"
#include "skin/skinelementcontainer.h"
#include "skin/skinelementhotspot.h"
#include "testsupport/testsupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSettings>
#include <QSpinBox>
#include <QToolButton>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// The numbers stored in a hotspot's linkType, which are also the item data of the type box.
// chooseType() finds entries by them, so they have to match the editor's values.
enum { LinkUrl = 1, LinkImage = 2, LinkInfo = 3, LinkVideo = 4, LinkProxy = 6 };
// Stored in linkSubtype and used as the item data of the source box. The tests set them together
// with LinkVideo.
enum { SourceFile = 1, SourceYoutube = 4 };

// Plain letters and digits, in contrast to the id with path and query characters in
// badIdSendsNothing().
const QString youtubeId = QStringLiteral("dQw4w9WgXcQ");

// A project with one point hotspot and the panel that edits it. The panel is the last member, so
// it is destroyed before the hotspot and before the base class that provides the controller and
// the undo stack.
struct HotspotPanel : PanelTest::ProjectFixture
{
    HotspotPanel()
    {
        // Adding the hotspot leaves no step on the undo stack, so the tests can count their edits
        // from zero.
        hotspot = ProjectTest::addPointHotspot(project(), LinkUrl, 0, QStringLiteral("https://example.org/a"));
        panel = std::make_unique<HotspotPropertiesWidget>(controller);
        // The properties dock reloads the panel after every edit of the active element.
        QObject::connect(&project(), &BcObjectProject::activeObjectElementEdited, panel.get(),
                         &HotspotPropertiesWidget::updateValues);
        panel->setHotspot(hotspot);
    }

    BcCommonHsPropsWidget &editor() const { return *panel->commonEditor(); }
    // The id of the newest undo command, which tells what kind of edit was recorded. An empty
    // stack gives 0, the value expected by the row that records nothing.
    int kind() const { return top() ? top()->id() : 0; }
    void chooseType(int type) const
    {
        // Setting the index in code emits currentIndexChanged but not activated, and nothing at
        // all if the entry is already current. A type that is not offered gives findData() -1,
        // which clears the selection.
        editor().typeBox->setCurrentIndex(editor().typeBox->findData(type));
    }
    void chooseSource(int source) const
    {
        editor().sourceBox->setCurrentIndex(editor().sourceBox->findData(source));
    }

    BcObjectElementPointHotspotSPtr hotspot;
    std::unique_ptr<HotspotPropertiesWidget> panel;
};

// Selecting everything first makes the first key replace the old text. Return then makes the line
// edit emit editingFinished, as leaving the field would. With an empty text no key is sent and the
// old content stays.
void typeAndEnter(QLineEdit *edit, const QString &text)
{
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}

// The size is what matters here, as the panel is expected to adopt it. The file lives in the
// caller's temporary directory, so that directory has to outlive its use.
QString writeImage(const QTemporaryDir &dir, const QSize &size)
{
    const QString path = dir.filePath(QStringLiteral("marker.png"));
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::red);
    image.save(path);
    return path;
}

// A skin with hotspot templates at several depths, one id twice.
QString writeTemplateSkin(const QTemporaryDir &dir)
{
    // The tree is root { box { ht_inner, ht_node }, ht_node }. It has templates at two depths and
    // ht_node once at each of them, so a reader has to descend into containers and drop repeated
    // ids.
    SkinSPtr skin = makeSkin();
    auto add = [&skin](const SkinElementSPtr &parent, const QString &id) {
        auto element = makeSkinElement<SkinElementHotspot>(skin);
        element->setId(id);
        parent->addChild(element);
        return element;
    };
    auto container = makeSkinElement<SkinElementContainer>(skin);
    container->setId(QStringLiteral("box"));
    skin->rootElement->addChild(container);
    add(skin->rootElement, QStringLiteral("ht_node"));
    add(container, QStringLiteral("ht_inner"));
    add(container, QStringLiteral("ht_node"));
    const QString path = dir.filePath(QStringLiteral("templates.bcsk"));
    // save() returns 0 on success. QVERIFY cannot be used here because it returns without a value,
    // so a failure ends the run instead.
    if (skin->save(path, false) != 0)
        qFatal("skin not written");
    return path;
}

} // namespace

using HotspotGesture = std::function<void(HotspotPanel &)>;
// Lets the function type travel through a QVariant, which addColumn and QFETCH need. The macro
// specialises a Qt template and therefore stands at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(HotspotGesture)

class TestHotspotPanel : public QObject
{
    Q_OBJECT
private slots:
    // QSettings persist beyond the process, so the video group is dropped before each test and
    // each data row; values from an earlier run cannot leak in.
    void init() { QSettings().remove(QStringLiteral("video")); }
    // Runs after a failed test as well, so the service address and key that some tests store do
    // not stay behind.
    void cleanup() { QSettings().remove(QStringLiteral("video")); }
    void gestures_data();
    void gestures();
    void videoSourceIsOneUndoableStep();
    void customImageTakesItsNaturalSize();
    void newCustomValue();
    void reuseBoxes();
    void polygonOffersUrlAndProxy();
    void typeNotOfferedSurvivesOtherEdits_data();
    void typeNotOfferedSurvivesOtherEdits();
    void skinIdsFromTheOutputsSkins();
    void fetchedTitleFillsAnEmptyTitle();
    void titleAnswersThatDoNotFit();
    void badIdSendsNothing();
    void notBlank();
};

// Each row holds a gesture, the id of the command it should leave on top, the number of steps and
// the link afterwards. Zero steps go with kind 0.
void TestHotspotPanel::gestures_data()
{
    QTest::addColumn<HotspotGesture>("gesture");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("steps");
    QTest::addColumn<QString>("url");

    const QString link = QStringLiteral("https://example.org/a");
    // Typing the same id again still finishes the edit, but the value is equal, so no step may
    // appear.
    QTest::newRow("leaving the ID unchanged records nothing")
        << HotspotGesture([](HotspotPanel &p) { typeAndEnter(p.editor().idEdit, p.hotspot->id); }) << 0 << 0 << link;
    QTest::newRow("a new ID")
        << HotspotGesture([](HotspotPanel &p) { typeAndEnter(p.editor().idEdit, QStringLiteral("door")); }) << 3 << 1
        << link;
    QTest::newRow("URL to Info keeps the link")
        << HotspotGesture([](HotspotPanel &p) { p.chooseType(LinkInfo); }) << 7 << 1 << link;
    // The type and the emptied link belong to one step, so a single undo brings both back.
    QTest::newRow("URL to Image empties the link")
        << HotspotGesture([](HotspotPanel &p) { p.chooseType(LinkImage); }) << 7 << 1 << QString();
    // The text changes with every key, yet the stack holds one step. QUndoStack tries to merge
    // only commands with equal ids, so the kind also decides which edits can become one.
    QTest::newRow("five description keystrokes are one step")
        << HotspotGesture([](HotspotPanel &p) {
               QTest::keyClicks(p.editor().descriptionEdit->plainEdit, QStringLiteral("abcde"));
           })
        << 6 << 1 << link;
    QTest::newRow("a new link")
        << HotspotGesture([](HotspotPanel &p) {
               typeAndEnter(p.editor().urlBox->lineEdit(), QStringLiteral("https://example.org/b"));
           })
        << 8 << 1 << "https://example.org/b";
}

void TestHotspotPanel::gestures()
{
    QFETCH(HotspotGesture, gesture);
    QFETCH(int, kind);
    QFETCH(int, steps);
    QFETCH(QString, url);
    HotspotPanel p;
    // The edits change the hotspot object itself, so its old state has to be copied before the
    // gesture runs.
    const BcObjectElementSPtr before = p.hotspot->clone();
    gesture(p);
    QCOMPARE(p.stack().count(), steps);
    QCOMPARE(p.kind(), kind);
    QCOMPARE(p.hotspot->url, url);
    // No row records more than one step, so one undo has to restore the copied state.
    if (steps) {
        QCOMPARE(p.lastStep(), QStringLiteral("Modify Hotspot"));
        p.stack().undo();
        const auto old = std::static_pointer_cast<BcObjectElementPointHotspot>(before);
        QCOMPARE(p.hotspot->id, old->id);
        QCOMPARE(p.hotspot->linkType, old->linkType);
        QCOMPARE(p.hotspot->url, old->url);
        QCOMPARE(p.hotspot->description, old->description);
    }
}

void TestHotspotPanel::videoSourceIsOneUndoableStep()
{
    HotspotPanel p;
    // These fields are set directly, past the undo stack, so the panel has to be told to reload.
    // The stack is still empty when the first choice is made.
    p.hotspot->linkType = LinkVideo;
    p.hotspot->linkSubtype = SourceYoutube;
    p.hotspot->url = youtubeId;
    p.panel->updateValues();

    // "File" keeps the link's text: only the source changes, as a step of its own.
    p.chooseSource(SourceFile);
    QCOMPARE(p.stack().count(), 1);
    // The source change has a kind of its own, different from the ElementUrl expected below, where
    // the link changes too.
    QCOMPARE(p.kind(), HotspotPropertiesWidget::videoSourceKind);
    QCOMPARE(p.hotspot->linkSubtype, int(SourceFile));
    QCOMPARE(p.hotspot->url, youtubeId);
    QVERIFY(p.project().isModified());

    p.stack().undo();
    QCOMPARE(p.hotspot->linkSubtype, int(SourceYoutube));
    // The undo changes the hotspot, and the reload connected in the fixture brings the source box
    // and the id field back in line with it.
    QCOMPARE(p.editor().sourceBox->currentData().toInt(), int(SourceYoutube));
    QCOMPARE(p.editor().videoIdEdit->videoId(), youtubeId);

    // Another source empties the link in the same step.
    p.stack().redo();
    // After the redo the source is File again, so choosing YouTube is a real change. It is
    // recorded as a second step that covers both the source and the emptied link.
    p.chooseSource(SourceYoutube);
    QCOMPARE(p.stack().count(), 2);
    QCOMPARE(p.kind(), int(ElementUrl));
    QVERIFY(p.hotspot->url.isEmpty());
    QCOMPARE(p.hotspot->linkSubtype, int(SourceYoutube));
}

void TestHotspotPanel::customImageTakesItsNaturalSize()
{
    QTemporaryDir dir;
    HotspotPanel p;
    const QString path = writeImage(dir, QSize(37, 21));
    p.editor().customImageEdit->setFileName(path);
    // The signal is emitted by hand because the name was set in code, without a key or a file
    // dialog that would finish the edit.
    emit p.editor().customImageEdit->editingFinished();
    QCOMPARE(p.stack().count(), 1);
    // Image, width and height go into one step, which carries the kind of the height.
    QCOMPARE(p.kind(), int(ElementHeight));
    QCOMPARE(p.hotspot->customImageWidth, 37);
    QCOMPARE(p.hotspot->customImageHeight, 21);
    // isVisibleTo() asks whether the box would show if the panel did. The panel itself is not
    // shown in this test, so isVisible() would be false for any of its children.
    QVERIFY(p.editor().widthBox->isVisibleTo(p.panel.get()));

    // A reset with the size already natural changes nothing.
    p.editor().resetButton->click();
    // The size is already 37 x 21, so the reset has nothing to record.
    QCOMPARE(p.stack().count(), 1);
}

void TestHotspotPanel::newCustomValue()
{
    HotspotPanel p;
    p.controller->slotCustomPropertiesAddProp(QStringLiteral("rating"), SkinVariableTypeNumber, QString(),
                                              SkinVariablePropertyHotspot, QStringLiteral("5"));
    // The reload creates the editor for the new property, so it has to come before the list of
    // edits is read.
    p.panel->updateValues();
    QCOMPARE(p.panel->customProperties()->edits().size(), 1);
    BcCustomPropEdit *edit = p.panel->customProperties()->edits().first();
    // Adding the property may have recorded a step itself, so the edits are counted from here and
    // not from zero.
    const int before = p.stack().count();

    // The default "5" shows as 5.00 and is no edit when left alone.
    emit edit->numberEdit()->editingFinished();
    QCOMPARE(p.stack().count(), before);

    edit->numberEdit()->setValue(7.5);
    emit edit->numberEdit()->editingFinished();
    QCOMPARE(p.stack().count(), before + 1);
    QCOMPARE(p.kind(), int(ElementCustomProperty));
    // The index is the value's place in the hotspot's own list, and -1 means that it has no value
    // of its own and the default applies. The undo below has to return to -1, not store the
    // default.
    QCOMPARE(p.hotspot->customPropertyValueIndex(QStringLiteral("rating")), 0);
    QCOMPARE(p.hotspot->customPropertyValues.first()->second, QStringLiteral("7.50"));
    // The same editor is still in use after the edit has made the panel reload. A reload that
    // rebuilt the editors would leave this pointer dangling.
    QCOMPARE(edit->value(), QStringLiteral("7.50"));

    p.stack().undo();
    QCOMPARE(p.hotspot->customPropertyValueIndex(QStringLiteral("rating")), -1);
}

void TestHotspotPanel::reuseBoxes()
{
    HotspotPanel p;
    // With two columns, two rows and a single state, the boxes for columns and rows have a use and
    // the one for states is hidden.
    p.project().setDimensions(2, 2, 1, 1);
    p.hotspot->addPosition(1, 0, 0, 20, 20);
    // The second instance, in column 1, was added directly, so the permissions have to be
    // recomputed before the panel reads them. Both instances are in row 0, so reuse across rows
    // stays possible.
    p.hotspot->updateReusePermissions();
    p.panel->updateValues();
    auto *columns = PanelTest::child<QCheckBox>(p.panel.get(), "reuseColumns");
    auto *rows = PanelTest::child<QCheckBox>(p.panel.get(), "reuseRows");
    auto *states = PanelTest::child<QCheckBox>(p.panel.get(), "reuseStates");
    QVERIFY(!columns->isEnabled());
    QCOMPARE(columns->toolTip(),
             QStringLiteral("'Reuse' is only possible, if this hotspot does not already have instances in multiple "
                            "columns."));
    QVERIFY(rows->isEnabled());
    QVERIFY(rows->toolTip().isEmpty());
    QVERIFY(rows->isVisibleTo(p.panel.get()));
    QVERIFY(!states->isVisibleTo(p.panel.get()));

    rows->click();
    QCOMPARE(p.kind(), int(ElementReuseRow));
    QVERIFY(p.hotspot->reuseRow);

    // A flag already set keeps its box enabled.
    p.hotspot->reuseColumn = true;
    p.panel->updateValues();
    // The instances still lie in two columns, which would forbid setting the flag, but a flag that
    // is set has to remain switchable so that it can be cleared.
    QVERIFY(columns->isEnabled());
    QVERIFY(columns->isChecked());
}

void TestHotspotPanel::polygonOffersUrlAndProxy()
{
    HotspotPanel p;
    auto polygon = std::make_shared<BcObjectElementPolyHotspot>();
    polygon->linkType = LinkProxy;
    polygon->addPolygonEntry(0, 0, 0, {QPolygon({QPoint(0, 0), QPoint(5, 0), QPoint(5, 5)})});
    // The polygon is added to the project directly, without a step, so the click further down
    // makes the first entry on the stack.
    p.project().elements << polygon;
    p.panel->setHotspot(polygon);
    QComboBox *types = p.editor().typeBox;
    QCOMPARE(types->count(), 2);
    QCOMPARE(types->itemData(0).toInt(), int(LinkUrl));
    QCOMPARE(types->itemData(1).toInt(), int(LinkProxy));
    QVERIFY(p.editor().infoIcon->isVisibleTo(p.panel.get()));
    // For a skin proxy the target field is hidden and the info icon takes part in the layout
    // instead.
    QVERIFY(!p.editor().targetBox->isVisibleTo(p.panel.get()));
    QVERIFY(!p.editor().backgroundButton->isEnabled());

    // The default colour is on at first and locks the background button. The click switches it
    // off, which unlocks the button through the recorded edit.
    p.editor().useDefaultColor->click();
    QCOMPARE(p.kind(), int(ElementDefaultColor));
    QVERIFY(!polygon->useDefaultColor);
    QVERIFY(p.editor().backgroundButton->isEnabled());
}

// A polygon offers just URL and skin proxy, and a point hotspot does not offer the proxy. Both
// rows hold a link type that their own type box cannot show.
void TestHotspotPanel::typeNotOfferedSurvivesOtherEdits_data()
{
    QTest::addColumn<bool>("polygon");
    QTest::addColumn<int>("linkType");
    QTest::addColumn<QString>("url");
    QTest::newRow("a polygon hotspot linking an image") << true << int(LinkImage) << "pictures/door.jpg";
    QTest::newRow("a point hotspot that is a skin proxy") << false << int(LinkProxy) << "kept";
}

void TestHotspotPanel::typeNotOfferedSurvivesOtherEdits()
{
    QFETCH(bool, polygon);
    QFETCH(int, linkType);
    QFETCH(QString, url);
    HotspotPanel p;
    // Held through the base class so that the point hotspot and the polygon go through the same
    // steps below.
    BcObjectElementHotspotSPtr hotspot = p.hotspot;
    if (polygon) {
        auto poly = std::make_shared<BcObjectElementPolyHotspot>();
        poly->addPolygonEntry(0, 0, 0, {QPolygon({QPoint(0, 0), QPoint(5, 0), QPoint(5, 5)})});
        p.project().elements << poly;
        hotspot = poly;
    }
    hotspot->linkType = linkType;
    hotspot->url = url;
    p.panel->setHotspot(hotspot);
    QCOMPARE(p.editor().typeBox->currentIndex(), -1);

    // The title is edited: the type the box does not offer and its link stay.
    typeAndEnter(p.editor().titleEdit->lineEdit, QStringLiteral("Door"));
    QCOMPARE(p.stack().count(), 1);
    QCOMPARE(p.kind(), int(ElementTitle));
    QCOMPARE(hotspot->title, QStringLiteral("Door"));
    // With no entry selected, the box's current data is an invalid variant, which reads as 0. An
    // edit that wrote the type back from the box would replace the stored one.
    QCOMPARE(hotspot->linkType, linkType);
    QCOMPARE(hotspot->url, url);
}

void TestHotspotPanel::skinIdsFromTheOutputsSkins()
{
    QTemporaryDir dir;
    HotspotPanel p;
    const QString skin = writeTemplateSkin(dir);
    // Two outputs share one skin and a third names a file that does not exist. Repeated ids have
    // to appear once, and the missing file must not stop the others from being read.
    ProjectTest::addHtmlOutput(p.project(), skin, {});
    ProjectTest::addHtmlOutput(p.project(), skin, {});
    ProjectTest::addHtmlOutput(p.project(), dir.filePath(QStringLiteral("missing.bcsk")), {});
    QComboBox *box = p.editor().skinIdBox;
    box->lineEdit()->setText(QStringLiteral("typed"));
    p.panel->readHotspotTemplates();
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    // The list starts with an empty entry. ht_node comes before ht_inner although the box was
    // added to the root first.
    QCOMPARE(items, QStringList({QString(), "ht_node", "ht_inner"}));
    // Refilling the list keeps what the user has typed, and it is not an edit, so the stack stays
    // empty.
    QCOMPARE(box->lineEdit()->text(), QStringLiteral("typed"));
    QCOMPARE(p.stack().count(), 0);
}

void TestHotspotPanel::fetchedTitleFillsAnEmptyTitle()
{
    LoopbackHttpServer server;
    server.responses["/youtube/v3/videos"] =
        LoopbackHttpServer::ok(R"({"items":[{"snippet":{"title":"Sky and sea"}}]})");
    QSettings settings;
    // Points the title request at the local server. The path has to equal the key under which the
    // answer was registered above.
    settings.setValue(BcAppSettings::youtubeApi.key(), server.base() + "/youtube/v3/videos");
    settings.setValue(BcAppSettings::youtubeKey.key(), QStringLiteral("test-key"));

    HotspotPanel p;
    p.hotspot->linkType = LinkVideo;
    p.hotspot->linkSubtype = SourceYoutube;
    p.hotspot->url.clear();
    p.panel->updateValues();
    p.editor().videoIdEdit->setVideoId(youtubeId);
    emit p.editor().videoIdEdit->editingFinished();
    QCOMPARE(p.kind(), int(ElementUrl));
    // The answer arrives through the event loop, so the test keeps polling. The 20 seconds are an
    // upper bound; the wait ends as soon as the title fits.
    QTRY_COMPARE_WITH_TIMEOUT(p.hotspot->title, QStringLiteral("Sky and sea"), 20000);
    // The link and the fetched title are separate steps, so one undo removes the title and keeps
    // the video id.
    QCOMPARE(p.stack().count(), 2);
    QCOMPARE(p.kind(), int(ElementTitle));
    QCOMPARE(p.lastStep(), QStringLiteral("Modify Hotspot"));
    QCOMPARE(p.editor().titleEdit->text(), QStringLiteral("Sky and sea"));
    p.stack().undo();
    QVERIFY(p.hotspot->title.isEmpty());
    QCOMPARE(p.hotspot->url, youtubeId);
}

void TestHotspotPanel::titleAnswersThatDoNotFit()
{
    HotspotPanel p;
    p.hotspot->linkType = LinkVideo;
    p.hotspot->linkSubtype = SourceYoutube;
    p.hotspot->url = youtubeId;
    p.panel->updateValues();
    // An answer for another video, such as one requested before the id was changed, is dropped.
    p.panel->receiveTitleFromVideo(QStringLiteral("otherVideo1"), QStringLiteral("Other"));
    QVERIFY(p.hotspot->title.isEmpty());
    p.hotspot->title = QStringLiteral("Mine");
    // The id fits this time, but a title that is already there wins over the fetched one.
    p.panel->receiveTitleFromVideo(youtubeId, QStringLiteral("Theirs"));
    QCOMPARE(p.hotspot->title, QStringLiteral("Mine"));
    QCOMPARE(p.stack().count(), 0);
}

void TestHotspotPanel::badIdSendsNothing()
{
    LoopbackHttpServer server;
    server.responses["/youtube/v3/videos"] = LoopbackHttpServer::ok(R"({"items":[{"snippet":{"title":"T"}}]})");
    QSettings settings;
    settings.setValue(BcAppSettings::youtubeApi.key(), server.base() + "/youtube/v3/videos");
    settings.setValue(BcAppSettings::youtubeKey.key(), QStringLiteral("test-key"));
    HotspotPanel p;
    QSignalSpy titles(&p.editor(), &BcCommonHsPropsWidget::signalTitleFromVideo);
    // The slashes, dots and question mark would alter the path and query of the request, so this
    // id is refused before anything is sent.
    p.editor().requestVideoTitle(QStringLiteral("../../x?y=1"), true);
    p.editor().requestVideoTitle(youtubeId, true);
    // wait() sees only signals that arrive while it runs. The count covers an answer that came
    // before it started.
    QVERIFY(titles.wait(20000) || titles.count() == 1);
    // One request for two calls, and it carries the good id, which shows that the refused id did
    // not reach the server.
    QCOMPARE(server.requests.size(), 1);
    QVERIFY(server.requests.first().contains(youtubeId));
    QCOMPARE(titles.first().at(0).toString(), youtubeId);
}

void TestHotspotPanel::notBlank()
{
    HotspotPanel p;
    p.panel->resize(420, 520);
    QVERIFY(WidgetTestSupport::isNotBlank(p.panel->grab().toImage()));
}

TURNSCOPE_TEST(TestHotspotPanel);
#include "tst_hotspotpanel.moc"
