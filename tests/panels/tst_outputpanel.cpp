/*
 * Drives the properties panel of an HTML5 output through its widgets and checks what arrives in
 * the output's XML, on the undo stack and back in the widgets. A test describes its starting state
 * as an XML fragment, from which the fixture builds the output in the project before it creates
 * the panel. An edit then travels from the widget to an undo step and the changed output, and the
 * project's signals lead it back to the panel. Tests call output() again after an edit instead of
 * keeping its pointer. Template scripts run while the panel is being built, so the template
 * folder, time limit and dialog answers must be ready earlier.
 */
#include "panelfixture.h"

#include "common/bcappsettings.h"
#include "common/bccolorbutton.h"
#include "common/bcdoublespinbox.h"
#include "common/bcfilelabeledit.h"
#include "common/widgettestsupport.h"
#include "config/tscconfigobjectoutput.h"
#include "config/tscconfigobjectoutputitem.h"
#include "config/tscconfigobjectoutputplayer.h"
#include "export/htmltemplate.h"
#include "export/htmltemplateform.h"
#include "panels/levelsedittabel.h"
#include "panels/outputpropertieswidget.h"
#include "project/bcobjectrecords.h"
#include "testsupport/testsupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QSettings>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtTest>

#include <memory>

using PanelTest::child;

namespace {

// The templates of the tests' template folder.
const char *const kNormalTemplate = "<?bcf\nform.addLineEdit('title', 'Title', 0, 'Movie');\n"
                                    "form.addCheckBox('embed', 'Embed');\nform.addOutputFormat('HTML', 'html');\n?>\npage";
// Offers two extensions, so the format box has a real choice. It does not offer htm, which the
// test of the rewritten page name relies on.
const char *const kFormatsTemplate = "<?bcf\nform.addOutputFormat('HTML', 'html');\n"
                                     "form.addOutputFormat('PHP', 'php');\n?>\npage";
// Without a form there are no offered formats and no parameters, and the format box falls back to
// its entry for any file.
const char *const kPlainTemplate = "page without a form";
// Throws after a control was already added, so a half-built form exists at the moment of failure
// and must not be used.
const char *const kThrowingTemplate = "<?bcf\nform.addCheckBox('a', 'A');\nthrow new Error('broken form');\n?>";
// Never ends by itself. It needs the script time limit to stop it, so a test using it should hold
// a ScriptLimit.
const char *const kLoopingTemplate = "<?bcf\nwhile (true) {}\n?>";

// A short time limit for template scripts while it lives (the looping template).
struct ScriptLimit
{
    // The member initialiser of before runs ahead of this body, so the old limit is read before
    // the new one is set.
    explicit ScriptLimit(int milliseconds) { setHtmlTemplateScriptTimeout(milliseconds); }
    ~ScriptLimit() { setHtmlTemplateScriptTimeout(before); }
    // A copy would put the old limit back when it dies, while the first object still wants the
    // short one.
    ScriptLimit(const ScriptLimit &) = delete;
    ScriptLimit &operator=(const ScriptLimit &) = delete;
    const int before = htmlTemplateScriptTimeout();
};

// An output on the template that offers html and php pages.
QString formatsOutput(const QString &fileName)
{
    // The file name may be empty or end in a slash; the tests of the page name use both.
    return QStringLiteral("<htmlcss><html><template>formats.bct</template><filename>%1</filename></html></htmlcss>")
        .arg(fileName);
}

// Turns a whole element into text, so that one comparison notices a change to any value in it,
// also one that a test did not think of.
QString elementXml(const QDomNode &node)
{
    QString text;
    QTextStream stream(&text);
    node.save(stream, 1);
    return text;
}

// One HTML5 output in the project of the panel fixture, a template folder of small
// templates, and the output dock's habit of announcing the output again after every
// change of the outputs.
struct OutputPanelFixture : PanelTest::Fixture
{
    explicit OutputPanelFixture(const QString &outputXml = QStringLiteral("<htmlcss/>"),
                                const std::function<int(QDialog *)> &respond = {})
    {
        // Has to be set before the panel is created: a template that fails is reported by a dialog
        // during construction.
        dialogs.fake->respond = respond;
        // Points the setting at this fixture's temporary folder before the panel looks for
        // templates. The destructor removes it again.
        QSettings().setValue(BcAppSettings::htmlTemplateFolder.key(), templates.path());
        QDir(templates.path()).mkdir(QStringLiteral("html5"));
        writeTemplate("normal.bct", kNormalTemplate);
        writeTemplate("formats.bct", kFormatsTemplate);
        writeTemplate("plain.bct", kPlainTemplate);
        writeTemplate("throws.bct", kThrowingTemplate);
        writeTemplate("loops.bct", kLoopingTemplate);

        QDomDocument fragment;
        fragment.setContent(outputXml);
        TscConfigObjectOutput &outputs = *config().output;
        // A node belongs to the document it was parsed in, so it is imported into the project's
        // document first. The true asks for a deep import; without it the children, which carry
        // the settings, would be left behind.
        const QDomNode element = outputs.node().appendChild(
            outputs.node().ownerDocument().importNode(fragment.documentElement(), true));
        outputs.outputs.append(new TscConfigObjectOutputHtmlCss(element));

        panel = std::make_unique<OutputPropertiesWidget>(controller);
        // The panel is the context object of both connections, so they end when it is destroyed
        // and the lambdas are not called on a panel that is gone. Here the output is fetched anew
        // and made active before the panel reloads from it.
        QObject::connect(project().get(), &BcObjectProject::outputModified, panel.get(), [this] {
            project()->setActiveOutput(output(), false);
            panel->updateOutput();
        });
        QObject::connect(project().get(), &BcObjectProject::activeOutputChanged, panel.get(),
                         [this](QPointer<TscConfigObjectOutputItem> item) { panel->activeOutputChanged(item); });
        // Comes after the connections, so the panel learns of its first output through the same
        // signal as of any later one.
        project()->setActiveOutput(output(), true);
    }
    ~OutputPanelFixture() { QSettings().remove(BcAppSettings::htmlTemplateFolder.key()); }

    // The file is closed when the function returns, so the text is on disk before the panel reads
    // the folder.
    void writeTemplate(const char *name, const char *text)
    {
        QFile file(QDir(templates.path()).filePath(QStringLiteral("html5/") + QLatin1String(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    // The output that stands in the project now.
    TscConfigObjectOutputHtmlCss *output() const
    {
        // The constructor appended its output at the end of the list, so the last entry is the one
        // under test. The cast gives null if an item of another type stands there.
        return qobject_cast<TscConfigObjectOutputHtmlCss *>(config().output->outputs.last());
    }
    QString xml() const { return elementXml(output()->node()); }
    // The document as it would be if only the change were made to the output as it stands.
    QString xmlWith(const std::function<void(TscConfigObjectOutputHtmlCss &)> &change) const
    {
        // The change is made on a detached copy, so neither the project nor the undo stack
        // notices. Comparing the result with xml() after the same edit in the panel proves that
        // the panel wrote that value and nothing else. It has to be called before the edit, while
        // the output is still in its old state.
        std::unique_ptr<TscConfigObjectOutputItem> copy(detachedOutputCopy(output()));
        change(*qobject_cast<TscConfigObjectOutputHtmlCss *>(copy.get()));
        return elementXml(copy->node());
    }
    // The id of the step that the next undo would revert, or -1 if there is none. The stack's
    // index counts the steps in effect: with three steps and one undone it is 2, and command(1) is
    // the one on top.
    int topId() const { return stack().index() ? stack().command(stack().index() - 1)->id() : -1; }

    template <typename Widget>
    Widget *widget(const char *name) const
    {
        return child<Widget>(panel.get(), name);
    }

    // The panel is declared last and so destroyed first, while the fake dialogs, the template
    // folder and the controller of the base class are still there.
    WidgetTestSupport::FakeDialogs dialogs;
    QTemporaryDir templates;
    std::unique_ptr<OutputPropertiesWidget> panel;
};

} // namespace

class TstOutputPanel : public QObject
{
    Q_OBJECT

    std::unique_ptr<OutputPanelFixture> m_defaults;

private slots:
    // Runs after the last test, so the shared panel and its settings entry go while the
    // application object still exists.
    void cleanupTestCase() { m_defaults.reset(); }

    // One row for each widget: its object name, a property and the value expected for an output
    // whose element is empty. Every value shown here is therefore a default and not something read
    // from the XML.
    void newOutputShowsTheDefaults_data()
    {
        QTest::addColumn<QString>("widget");
        QTest::addColumn<QByteArray>("property");
        QTest::addColumn<QVariant>("expected");
        auto row = [](const char *name, const char *widget, const char *property, const QVariant &expected) {
            QTest::newRow(name) << QString::fromLatin1(widget) << QByteArray(property) << expected;
        };
        row("auto play off", "autoPlay", "currentIndex", 0);
        row("auto play speed 1", "autoPlaySpeed", "value", 1.0);
        row("auto play delay 5", "autoPlayDelay", "value", 5.0);
        row("text box on", "hotspotTextbox", "checked", true);
        row("text box 180 wide", "textWidth", "value", 180);
        row("text box 20 high", "textHeight", "value", 20);
        row("word wrap", "textWrap", "checked", true);
        row("text border radius 1", "textBorderRadius", "value", 1);
        row("polygons always hidden", "viewMode", "currentIndex", 0);
        row("hand cursor", "handCursor", "checked", true);
        row("sensitivity 10", "sensitivity", "value", 10);
        row("sensitivity slider 10", "sensitivitySlider", "value", 10);
        row("inertia on", "inertia", "checked", true);
        row("mouse enabled", "mouseLocked", "checked", false);
        row("wheel speed 1", "wheelSpeed", "value", 1.0);
        row("window 640 wide", "windowWidth", "value", 640);
        row("window 480 high", "windowHeight", "value", 480);
        row("HTML file on", "htmlFile", "checked", true);
        // No width is stored, so the box rests at its lowest value; the auto check box in the next
        // row is what tells the real state.
        row("image width at the box minimum", "imageWidth", "value", 1);
        row("image width auto", "imageWidthAuto", "checked", true);
        row("image scaling Min", "imageScaling", "currentIndex", 0);
        row("JPEG", "formatJpeg", "checked", true);
        row("quality 90", "quality", "value", 90);
        row("quality slider 90", "qualitySlider", "value", 90);
        row("preload", "preload", "checked", true);
        row("multi res", "multiRes", "checked", true);
        row("level tile size 510", "levelTileSize", "value", 510);
        row("tile file name", "levelTileFilename", "currentText", QStringLiteral("tiles/c%c_l%r_%y_%x.jpg"));
        row("levels auto", "levelsAuto", "checked", true);
        row("skin inline size", "skinMaxInlineSize", "value", 10000);
        row("tile overlap", "tileOverlap", "checked", true);
        row("svg stays svg", "skinSvgToPng", "checked", false);
        row("template normal", "template", "currentText", QStringLiteral("normal.bct"));
    }

    void newOutputShowsTheDefaults()
    {
        QFETCH(QString, widget);
        QFETCH(QByteArray, property);
        QFETCH(QVariant, expected);
        // The rows only read the panel: one fixture serves them all.
        if (!m_defaults)
            m_defaults = std::make_unique<OutputPanelFixture>();
        // Looked up as a plain QWidget and read by property name, so the same few lines serve spin
        // boxes, check boxes, sliders and combo boxes.
        QWidget *w = m_defaults->panel->findChild<QWidget *>(widget);
        // A misspelt or renamed widget fails here instead of crashing on the null pointer below.
        QVERIFY(w);
        QCOMPARE(w->property(property.constData()), expected);
    }

    void newOutputShowsTheDefaultFilesAndColours()
    {
        OutputPanelFixture f;
        QCOMPARE(f.widget<BcFileLabelEdit>("htmlOutputFile")->filePath, QStringLiteral("output/index.html"));
        QCOMPARE(f.widget<BcFileLabelEdit>("imagePath")->filePath, QStringLiteral("images"));
        QCOMPARE(f.widget<BcColorButton>("polygonBackground")->color(), QColor(0, 0, 255, 64));
        QCOMPARE(f.widget<BcColorButton>("textBackgroundColor")->color(), QColor(Qt::white));
        // The image width is on auto, so its box cannot be edited.
        QVERIFY(!f.widget<QSpinBox>("imageWidth")->isEnabled());
        // Opening the panel and filling in the defaults must not count as an edit.
        QCOMPARE(f.stack().count(), 0);
    }

    // The XML holds values that the boxes have no entry for, such as the view mode showid and a
    // template that is not in the folder. Such a box shows no selection. An edit elsewhere must
    // not write that empty selection back over the stored value.
    void valuesTheWidgetsCannotShowSurviveOtherEdits()
    {
        OutputPanelFixture f(QStringLiteral(
            "<htmlcss><autoplay>spin</autoplay><imagescaling>stage</imagescaling>"
            "<hotspotstyle><viewmode>showid</viewmode></hotspotstyle>"
            "<html><template>missing.bct</template><values><value id=\"title\">Kept</value></values></html></htmlcss>"));
        QCOMPARE(f.widget<QComboBox>("viewMode")->currentIndex(), -1);
        QCOMPARE(f.widget<QComboBox>("template")->currentIndex(), -1);
        // Taken before the edit: the output as it stands plus the new sensitivity and nothing
        // more.
        const QString expected = f.xmlWith([](TscConfigObjectOutputHtmlCss &o) { o.setSensitivity(12); });
        f.widget<QSpinBox>("sensitivity")->setValue(12);
        QCOMPARE(f.stack().count(), 1);
        QCOMPARE(f.lastStep(), QStringLiteral("Modify HTML5 Output"));
        QCOMPARE(f.topId(), int(OutputSensitivity));
        QCOMPARE(f.xml(), expected);
        // The view mode belongs to the hotspot style. Asked for at the output itself it must be
        // empty, which shows that the panel did not store it one level too high.
        QCOMPARE(f.output()->getString(TscConfigObjectOutputHotspotStyle::ViewMode.key()), QString());
        QCOMPARE(f.output()->hotspotstyle->getString(TscConfigObjectOutputHotspotStyle::ViewMode.key()), QStringLiteral("showid"));
        // The template file is missing, so no form can vouch for this parameter, yet it has to be
        // kept.
        QCOMPARE(f.output()->html->getMap(TscConfigObjectOutputHtml::Values.key()).value(QStringLiteral("title")).toString(), QStringLiteral("Kept"));
    }

    // The extension follows the image format. A name without a folder also gets ./ in front:
    // c_%x.jpg becomes ./c_%x.png.
    void formatChangeRenamesTheTiles_data()
    {
        QTest::addColumn<QString>("outputXml");
        QTest::addColumn<QString>("tiles");
        QTest::newRow("default name") << "<htmlcss/>" << "tiles/c%c_l%r_%y_%x.png";
        QTest::newRow("name without folder")
            << "<htmlcss><leveltilefilename>c_%x.jpg</leveltilefilename></htmlcss>" << "./c_%x.png";
    }

    void formatChangeRenamesTheTiles()
    {
        QFETCH(QString, outputXml);
        QFETCH(QString, tiles);
        OutputPanelFixture f(outputXml);
        const QString before = f.xml();
        f.widget<QRadioButton>("formatPng")->click();
        // The format and the new tile name share one step, so a single undo brings both back
        // together.
        QCOMPARE(f.stack().count(), 1);
        QCOMPARE(f.topId(), int(OutputImageFormat));
        QCOMPARE(f.output()->imageFormat(), 0);
        QCOMPARE(f.output()->levelTileFilename(), tiles);
        QCOMPARE(f.widget<QComboBox>("levelTileFilename")->currentText(), tiles);
        // Quality applies to JPEG, so its box is greyed for PNG and comes back with the undo.
        QVERIFY(!f.widget<QSpinBox>("quality")->isEnabled());
        f.stack().undo();
        QCOMPARE(f.xml(), before);
        QVERIFY(f.widget<QRadioButton>("formatJpeg")->isChecked());
        QVERIFY(f.widget<QSpinBox>("quality")->isEnabled());
    }

    // Moves the slider from 89 down to 60, thirty changes in all, which must merge into one step.
    // Undo then leads straight back to 90 instead of passing each value on the way, and the slider
    // and the box both follow.
    void qualityDragIsOneStep()
    {
        OutputPanelFixture f(QStringLiteral("<htmlcss><tilewidth>400</tilewidth><quality>90</quality></htmlcss>"));
        const QString before = f.xml();
        auto *slider = f.widget<QSlider>("qualitySlider");
        for (int value = 89; value >= 60; --value)
            slider->setValue(value);
        QCOMPARE(f.stack().count(), 1);
        QCOMPARE(f.topId(), int(OutputQuality));
        QCOMPARE(f.output()->quality(), 60);
        QCOMPARE(f.widget<QSpinBox>("quality")->value(), 60);
        f.stack().undo();
        QCOMPARE(f.xml(), before);
        QCOMPARE(slider->value(), 90);
        f.stack().redo();
        QCOMPARE(f.output()->quality(), 60);
        QCOMPARE(slider->value(), 60);
    }

    // Unlike the steps of a slider drag, two colour picks in a row are two decisions and stay two
    // steps. The second colour is half transparent, so the test also sees that the alpha value
    // reaches the output.
    void colourEditsNeverMerge()
    {
        OutputPanelFixture f;
        auto *button = f.widget<BcColorButton>("polygonBorder");
        for (const QColor &colour : {QColor(Qt::red), QColor(0, 255, 0, 128)}) {
            button->setColor(colour);
            // Sent by hand, as no colour dialog is open to announce the pick.
            emit button->signalColorChanged(colour);
        }
        QCOMPARE(f.stack().count(), 2);
        QCOMPARE(f.output()->hotspotstyle->borderColor(), QColor(0, 255, 0, 128));
        QCOMPARE(f.topId(), int(OutputPolygonBorderColor));
    }

    // The slider and the box show the same number. Moving one sets the other, which must not lead
    // to a second step: two moves end in one step with the value 16.
    void sensitivitySliderDrivesTheBox()
    {
        OutputPanelFixture f;
        f.widget<QSlider>("sensitivitySlider")->setValue(15);
        f.widget<QSlider>("sensitivitySlider")->setValue(16);
        QCOMPARE(f.widget<QSpinBox>("sensitivity")->value(), 16);
        QCOMPARE(f.stack().count(), 1);
        QCOMPARE(f.output()->sensitivity(), 16);
    }

    // With automatic size the height follows from the text, so its box is greyed, while the width
    // stays editable.
    void textBoxAutoSizeGreysTheHeight()
    {
        OutputPanelFixture f;
        f.widget<QCheckBox>("textAuto")->setChecked(true);
        QVERIFY(!f.widget<QSpinBox>("textHeight")->isEnabled());
        QVERIFY(f.widget<QSpinBox>("textWidth")->isEnabled());
        QVERIFY(f.output()->hotspottext->autoSize());
        QCOMPARE(f.topId(), int(OutputHotspotTextAuto));
    }

    void autoLevelsDeletesTheLevels_data()
    {
        QTest::addColumn<QString>("outputXml");
        QTest::addColumn<int>("steps");
        QTest::newRow("two levels: one step")
            << "<htmlcss><leveltile><width>800</width></leveltile><leveltile><width>400</width></leveltile></htmlcss>"
            << 1;
        QTest::newRow("no levels: nothing") << "<htmlcss/>" << 0;
    }

    void autoLevelsDeletesTheLevels()
    {
        QFETCH(QString, outputXml);
        QFETCH(int, steps);
        OutputPanelFixture f(outputXml);
        // Changes nothing where levels are stored, as manual is already selected then. Without
        // levels it just opens the empty table, which is not yet a change of the output.
        f.widget<QRadioButton>("levelsManual")->setChecked(true);
        // The panel is not shown in these tests, so isVisible() would be false for every widget.
        // isHidden() reads the widget's own state instead.
        QVERIFY(!f.widget<LevelsEditTabel>("levels")->isHidden());
        QCOMPARE(f.stack().count(), 0);
        f.widget<QRadioButton>("levelsAuto")->setChecked(true);
        QVERIFY(f.widget<LevelsEditTabel>("levels")->isHidden());
        // Going back to auto deletes the levels in one step, however many there are. With none to
        // delete the stack stays empty.
        QCOMPARE(f.stack().count(), steps);
        QVERIFY(f.output()->levelTiles.isEmpty());
        // The list of level objects and the elements in the XML are two records of the same thing,
        // and both have to be cleared.
        QVERIFY(f.output()->node().firstChildElement(QStringLiteral("leveltile")).isNull());
        if (steps) {
            QCOMPARE(f.lastStep(), QStringLiteral("Delete Multi Res Levels"));
            QCOMPARE(f.topId(), int(OutputLevels));
            f.stack().undo();
            QCOMPARE(f.output()->levelTiles.size(), 2);
            // The radio button has no value of its own in the output: it follows from whether
            // levels exist, so restoring them selects manual again.
            QVERIFY(f.widget<QRadioButton>("levelsManual")->isChecked());
        }
    }

    // A level is stored but multi resolution is off. Manual stays selected, yet the level table
    // and the tile size are hidden and the image folder is shown instead. Switching multi
    // resolution on swaps them.
    void singleResHidesTheLevels()
    {
        OutputPanelFixture f(QStringLiteral("<htmlcss><leveltileenabled>0</leveltileenabled>"
                                            "<leveltile><width>800</width></leveltile></htmlcss>"));
        QVERIFY(f.widget<QRadioButton>("levelsManual")->isChecked());
        QVERIFY(f.widget<LevelsEditTabel>("levels")->isHidden());
        QVERIFY(f.widget<QSpinBox>("levelTileSize")->isHidden());
        QVERIFY(!f.widget<BcFileLabelEdit>("imagePath")->isHidden());
        f.widget<QRadioButton>("multiRes")->setChecked(true);
        QCOMPARE(f.topId(), int(OutputLevelTileEnabled));
        QVERIFY(!f.widget<LevelsEditTabel>("levels")->isHidden());
        QVERIFY(f.widget<BcFileLabelEdit>("imagePath")->isHidden());
    }

    // The stored page ends in htm, which the newly picked template does not offer, so the name
    // takes the first offered extension: output/index.htm becomes output/index.html. Choosing the
    // second format then turns it into output/index.php.
    void templateFormatsRewriteThePageName()
    {
        OutputPanelFixture f(QStringLiteral("<htmlcss><html><filename>output/index.htm</filename></html></htmlcss>"));
        auto *templates = f.widget<QComboBox>("template");
        auto *formats = f.widget<QComboBox>("htmlFormat");
        templates->setCurrentText(QStringLiteral("formats.bct"));
        // The template and the rewritten name are one step, although the id on top is that of the
        // file name.
        QCOMPARE(f.stack().count(), 1);
        QCOMPARE(f.output()->html->htmlTemplate(), QStringLiteral("formats.bct"));
        QCOMPARE(f.output()->html->filename(), QStringLiteral("output/index.html"));
        QCOMPARE(f.topId(), int(OutputHtmlFilename));
        QCOMPARE(formats->count(), 2);
        QCOMPARE(formats->currentData().toString(), QStringLiteral("html"));

        formats->setCurrentIndex(1);
        QCOMPARE(f.output()->html->filename(), QStringLiteral("output/index.php"));
        QCOMPARE(f.widget<BcFileLabelEdit>("htmlOutputFile")->fileFilter,
                 QStringLiteral("Files (*.html *.php);;Any (*.*)"));
        QCOMPARE(formats->currentData().toString(), QStringLiteral("php"));

        // The first undo takes back the format, the second the template together with the name, so
        // the htm ending returns as it was stored.
        f.stack().undo();
        f.stack().undo();
        QCOMPARE(f.output()->html->filename(), QStringLiteral("output/index.htm"));
        QCOMPARE(templates->currentText(), QStringLiteral("normal.bct"));
    }

    // The counterpart of the rewrite: php is among the offered extensions, so the name is left
    // alone and the format box selects php, although html comes first in the list.
    void offeredExtensionStays()
    {
        OutputPanelFixture f(QStringLiteral(
            "<htmlcss><html><template>plain.bct</template><filename>output/index.php</filename></html></htmlcss>"));
        f.widget<QComboBox>("template")->setCurrentText(QStringLiteral("formats.bct"));
        QCOMPARE(f.output()->html->htmlTemplate(), QStringLiteral("formats.bct"));
        QCOMPARE(f.output()->html->filename(), QStringLiteral("output/index.php"));
        QCOMPARE(f.widget<QComboBox>("htmlFormat")->currentData().toString(), QStringLiteral("php"));
    }

    // A template that offers no formats gives no reason to touch the extension, so even an unusual
    // one such as xyz has to stay.
    void templateWithoutFormatsOffersAnyFile()
    {
        OutputPanelFixture f(QStringLiteral(
            "<htmlcss><html><template>plain.bct</template><filename>output/page.xyz</filename></html></htmlcss>"));
        auto *formats = f.widget<QComboBox>("htmlFormat");
        QCOMPARE(formats->count(), 1);
        QCOMPARE(formats->itemText(0), QStringLiteral("Any (*.*)"));
        QCOMPARE(f.widget<BcFileLabelEdit>("htmlOutputFile")->filePath, QStringLiteral("output/page.xyz"));
        // With a single entry, selecting it again would send no signal. Going through -1 makes the
        // box announce a change, which must neither alter the name nor add a step.
        formats->setCurrentIndex(-1);
        formats->setCurrentIndex(0);
        QCOMPARE(f.widget<BcFileLabelEdit>("htmlOutputFile")->fileFilter, QStringLiteral("Any (*.*)"));
        f.widget<QSpinBox>("windowHeight")->setValue(300);
        // The one step is the window height, so the format box added none.
        QCOMPARE(f.stack().count(), 1);
        QCOMPARE(f.output()->html->filename(), QStringLiteral("output/page.xyz"));
    }

    // Typing an extension that the template does not offer adds an entry for it, so the box can
    // still name the current format. With the default template the count goes from 1 to 2, with
    // the other from 2 to 3.
    void formatBoxNamesAnExtensionNoTemplateOffers_data()
    {
        QTest::addColumn<QString>("templateName");
        QTest::addColumn<int>("offered");
        QTest::newRow("default template") << "normal.bct" << 1;
        QTest::newRow("template with formats") << "formats.bct" << 2;
    }

    void formatBoxNamesAnExtensionNoTemplateOffers()
    {
        QFETCH(QString, templateName);
        QFETCH(int, offered);
        OutputPanelFixture f(QStringLiteral("<htmlcss><html><template>%1</template></html></htmlcss>").arg(templateName));
        auto *formats = f.widget<QComboBox>("htmlFormat");
        auto *page = f.widget<BcFileLabelEdit>("htmlOutputFile");
        QCOMPARE(formats->count(), offered);
        // The second round shows that the extra entry is made afresh each time and does not pile
        // up.
        for (int round = 0; round < 2; ++round) {
            // Sets the name and then sends the signal with which the field reports a finished
            // edit; the panel reacts to that.
            page->setFileName(QStringLiteral("output/notes.txt"));
            emit page->editingFinished();
            QCOMPARE(formats->currentText(), QStringLiteral("Other (*.txt)"));
            QCOMPARE(formats->currentData().toString(), QStringLiteral("txt"));
            QCOMPARE(formats->count(), offered + 1);
            QCOMPARE(f.output()->html->filename(), QStringLiteral("output/notes.txt"));
            // Back to an offered extension, the extra entry goes.
            page->setFileName(QStringLiteral("output/index.html"));
            emit page->editingFinished();
            QCOMPARE(formats->currentData().toString(), QStringLiteral("html"));
            QCOMPARE(formats->count(), offered);
        }
    }

    // Picking a template also stores the values its form starts with, in the same step, so the
    // output does not depend on the form having been opened. The check box value is stored as the
    // text false.
    void templatePickCarriesTheParameters()
    {
        OutputPanelFixture f(QStringLiteral("<htmlcss><html><template>plain.bct</template></html></htmlcss>"));
        f.widget<QComboBox>("template")->setCurrentText(QStringLiteral("normal.bct"));
        QCOMPARE(f.stack().count(), 1);
        QCOMPARE(f.output()->html->htmlTemplate(), QStringLiteral("normal.bct"));
        const QVariantMap values = f.output()->html->getMap(TscConfigObjectOutputHtml::Values.key());
        QCOMPARE(values.value(QStringLiteral("title")).toString(), QStringLiteral("Movie"));
        QCOMPARE(values.value(QStringLiteral("embed")).toString(), QStringLiteral("false"));
    }

    // Suffixes are compared without regard to case: INDEX.HTML selects html.
    void suffixSelectsTheFormat_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("format");
        QTest::newRow("capitals select html") << "output/INDEX.HTML" << "html";
        QTest::newRow("php") << "output/index.php" << "php";
    }

    void suffixSelectsTheFormat()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, format);
        // Built with the name already stored, so nothing is typed or picked and the selection has
        // to come from the name alone.
        OutputPanelFixture f(formatsOutput(fileName));
        // The template accepts what it offers; the reload selects by the suffix.
        f.panel->updateOutput();
        QCOMPARE(f.widget<QComboBox>("htmlFormat")->currentData().toString(), format);
    }

    // Choosing a format has to produce a usable name. Without a base name it becomes index. In
    // out.v2/page the dot belongs to the folder: cutting at the last dot would leave out.php, so
    // the suffix must be looked for in the file name part.
    void emptyPageNameGetsIndex_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty name") << "" << "index.php";
        QTest::newRow("folder only") << "output/" << "output/index.php";
        QTest::newRow("dotted folder keeps its dot") << "out.v2/page" << "out.v2/page.php";
    }

    void emptyPageNameGetsIndex()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, expected);
        OutputPanelFixture f(formatsOutput(fileName));
        f.widget<QComboBox>("htmlFormat")->setCurrentIndex(1);
        QCOMPARE(f.output()->html->filename(), expected);
    }

    // Names stored with backslashes are shown with slashes. Reading them that way is not an edit,
    // so the single step on the stack is the one for the check box.
    void backslashesReadAsSlashes()
    {
        OutputPanelFixture f(QStringLiteral(
            "<htmlcss><filename>out\\movie.zip</filename><html><filename>output\\page.html</filename></html></htmlcss>"));
        QCOMPARE(f.widget<BcFileLabelEdit>("htmlOutputFile")->filePath, QStringLiteral("output/page.html"));
        QCOMPARE(f.widget<BcFileLabelEdit>("outputFile")->filePath, QStringLiteral("out/movie.zip"));
        f.widget<QCheckBox>("preload")->setChecked(false);
        QCOMPARE(f.stack().count(), 1);
        QCOMPARE(f.topId(), int(OutputPreloadImages));
    }

    void parameterDialog_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("cancelled: nothing stored, stored values shown again") << false;
        QTest::newRow("accepted: one step with the parameters") << true;
    }

    // The callback runs in place of the dialog and changes two controls of the form before it
    // answers, as a user would. Both outcomes therefore start from the same altered form, and they
    // differ in whether those changes are kept.
    void parameterDialog()
    {
        QFETCH(bool, accept);
        OutputPanelFixture f(QStringLiteral("<htmlcss><html><values><value id=\"title\">Stored</value></values></html></htmlcss>"));
        QVERIFY(f.panel->templateForm());
        QCOMPARE(f.panel->templateForm()->values().value(QStringLiteral("title")).toString(), QStringLiteral("Stored"));
        const QString before = f.xml();
        QString title;
        f.dialogs.fake->respond = [&](QDialog *dialog) {
            title = dialog->windowTitle();
            auto *edit = qobject_cast<QLineEdit *>(f.panel->templateForm()->control(QStringLiteral("title")));
            edit->setText(QStringLiteral("Changed"));
            qobject_cast<QCheckBox *>(f.panel->templateForm()->control(QStringLiteral("embed")))->setChecked(true);
            return accept ? int(QDialog::Accepted) : int(QDialog::Rejected);
        };
        // Invoked by name through the meta-object, so the panel need not offer the slot publicly.
        QMetaObject::invokeMethod(f.panel.get(), "htmlEditTemplate");
        QCOMPARE(title, QStringLiteral("HTML Template"));
        // Accepting stores all parameters in one step.
        if (accept) {
            QCOMPARE(f.stack().count(), 1);
            QCOMPARE(f.topId(), int(OutputHtmlTemplateValues));
            QCOMPARE(f.output()->html->getMap(TscConfigObjectOutputHtml::Values.key()).value(QStringLiteral("title")).toString(),
                     QStringLiteral("Changed"));
        } else {
            QCOMPARE(f.stack().count(), 0);
            QCOMPARE(f.xml(), before);
            // Also what the output does not store yet goes back to what was shown.
            const QVariantMap shown = f.panel->templateForm()->values();
            QCOMPARE(shown.value(QStringLiteral("title")).toString(), QStringLiteral("Stored"));
            QCOMPARE(shown.value(QStringLiteral("embed")).toBool(), false);
            // An unrelated edit after cancelling. The form knows embed as well, but the output
            // stored just title, so no other key may slip in with this step.
            f.widget<QSpinBox>("windowWidth")->setValue(700);
            QCOMPARE(f.output()->html->getMap(TscConfigObjectOutputHtml::Values.key()).keys(), QStringList{QStringLiteral("title")});
        }
    }

    void failingTemplateKeepsTheStoredChoice_data()
    {
        QTest::addColumn<QString>("templateName");
        QTest::newRow("script throws") << "throws.bct";
        QTest::newRow("script loops") << "loops.bct";
    }

    // A template whose script fails leaves the panel without a form. The stored template name and
    // parameters still have to survive later edits, including the parameter b, which no control in
    // the template mentions.
    void failingTemplateKeepsTheStoredChoice()
    {
        QFETCH(QString, templateName);
        // The limit stands before the fixture, as the looping script already runs while the panel
        // is built. The list of titles does too, because the callback handed to the constructor
        // writes to it.
        const ScriptLimit limit(300);
        QStringList titles;
        OutputPanelFixture f(QStringLiteral("<htmlcss><html><template>%1</template>"
                                            "<values><value id=\"a\">true</value><value id=\"b\">kept</value></values></html></htmlcss>")
                                 .arg(templateName),
                             [&titles](QDialog *dialog) {
                                 titles << dialog->windowTitle();
                                 return int(QDialog::Accepted);
                             });
        // Searched for in the list and not counted, since how often the failure is reported is not
        // what matters here.
        QVERIFY(titles.contains(QStringLiteral("Template Error")));
        QVERIFY(!f.panel->templateForm());
        // The page as stored plus the new width: neither the template choice nor the parameters
        // may differ.
        const QString expected = f.xmlWith([](TscConfigObjectOutputHtmlCss &o) { o.setWindowWidth(800); });
        f.widget<QSpinBox>("windowWidth")->setValue(800);
        QCOMPARE(f.xml(), expected);
        QCOMPARE(f.output()->html->htmlTemplate(), templateName);
    }

    // Two different edits, walked back one at a time and then forward again. After each move the
    // widgets must match the output, and undoing the newer edit must leave the older one in place.
    void edgesAreFollowedThroughUndoAndRedo()
    {
        OutputPanelFixture f;
        f.widget<QCheckBox>("wheelInvert")->setChecked(true);
        f.widget<QComboBox>("autoPlay")->setCurrentIndex(2);
        // The third entry of the box, index 2, is stored as a word and not as its number.
        QCOMPARE(f.output()->getString(TscConfigObjectOutputPlayer::AutoPlay.key()), QStringLiteral("pingpong"));
        f.stack().undo();
        QCOMPARE(f.widget<QComboBox>("autoPlay")->currentIndex(), 0);
        QVERIFY(f.widget<QCheckBox>("wheelInvert")->isChecked());
        f.stack().undo();
        QVERIFY(!f.widget<QCheckBox>("wheelInvert")->isChecked());
        f.stack().redo();
        f.stack().redo();
        QCOMPARE(f.widget<QComboBox>("autoPlay")->currentIndex(), 2);
        QVERIFY(f.output()->invertWheel());
    }

    // Every file name field of the panel shows what the project stores, whichever name the
    // user chose: after the choice, after the panel reloads, and in the reopened project.
    void everyFileFieldShowsTheStoredName_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("chosen");
        QTest::newRow("page with an extension no template offers") << "htmlOutputFile" << "notes.txt";
        QTest::newRow("page in a folder") << "htmlOutputFile" << "site/notes.txt";
        // Stays without an extension. One is added when a format is picked, not when a name is
        // typed.
        QTest::newRow("page without an extension") << "htmlOutputFile" << "output/page";
        QTest::newRow("configuration") << "outputFile" << "output/object.txt";
        QTest::newRow("image folder") << "imagePath" << "pictures";
        QTest::newRow("skin image folder") << "skinImagePath" << "skinparts";
        QTest::newRow("tile names") << "levelTileFilename" << "tiles/t%c_%l_%x_%y.txt";
    }

    void everyFileFieldShowsTheStoredName()
    {
        QFETCH(QString, field);
        QFETCH(QString, chosen);
        // Reads the field as the user sees it. The tile name is a combo box and the others are
        // file fields, so the type of the widget found decides.
        const auto shown = [&field](OutputPanelFixture &f) {
            if (auto *edit = f.panel->findChild<BcFileLabelEdit *>(field))
                return edit->filePath;
            return f.panel->findChild<QComboBox *>(field)->currentText();
        };
        // Reads the same field from the output. A name not listed here falls through to the tile
        // name, so a new row in the table needs a branch of its own.
        const auto stored = [&field](OutputPanelFixture &f) {
            TscConfigObjectOutputHtmlCss *output = f.output();
            if (field == QLatin1String("htmlOutputFile"))
                return output->html->filename();
            if (field == QLatin1String("outputFile"))
                return output->filename();
            if (field == QLatin1String("imagePath"))
                return output->imagePath();
            if (field == QLatin1String("skinImagePath"))
                return output->skinImagePath();
            return output->levelTileFilename();
        };
        // These templates offer one, two and no formats. A chosen name has to survive under each,
        // because the format box reacts differently in the three cases.
        for (const char *templateName : {"normal.bct", "formats.bct", "plain.bct"}) {
            OutputPanelFixture f(QStringLiteral("<htmlcss><html><template>%1</template></html></htmlcss>")
                                     .arg(QLatin1String(templateName)));
            // As the field's dialog or text box hands over the chosen name.
            if (auto *edit = f.panel->findChild<BcFileLabelEdit *>(field)) {
                edit->setFileName(chosen);
                emit edit->editingFinished();
            } else {
                auto *box = f.panel->findChild<QComboBox *>(field);
                QVERIFY(box);
                box->setEditText(chosen);
                // Changing the text alone is not a finished edit, so the signal for it is sent
                // through the box's line edit.
                emit box->lineEdit()->editingFinished();
            }
            QCOMPARE(stored(f), chosen);
            QCOMPARE(shown(f), chosen);
            // A reload reads the output again. It would bring to light a field that had merely
            // kept what was typed.
            f.panel->updateOutput();
            QCOMPARE(shown(f), chosen);

            // A second project built from the saved XML, as if the file were opened again. Its
            // constructor points the template folder setting at a folder of its own, so the first
            // fixture is not used for further checks after this.
            OutputPanelFixture reopened(f.xml());
            QCOMPARE(stored(reopened), chosen);
            QCOMPARE(shown(reopened), chosen);
        }
    }

    // grab() renders the panel without showing it, so this works with no window on screen. The
    // fixed size gives the layout room to paint in.
    void panelIsDrawn()
    {
        OutputPanelFixture f;
        f.panel->resize(360, 700);
        QVERIFY(WidgetTestSupport::isNotBlank(f.panel->grab().toImage()));
    }
};

// The class with Q_OBJECT is defined in a source file and not in a header, so the moc output has
// to be included below it, where the class is already known.
TURNSCOPE_TEST(TstOutputPanel);
#include "tst_outputpanel.moc"
