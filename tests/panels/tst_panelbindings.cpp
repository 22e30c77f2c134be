// Every kind of settings panel edits through its field bindings: a user's edit of one
// widget is one undo step with that field's text and merge id, and undoing it brings the
// widget back to what it showed.
#include "panelfixture.h"

#include "config/tscconfigobjectimageprocessing.h"
#include "config/tscconfigobjectmasks.h"
#include "config/tscconfigobjectoutput.h"
#include "panels/croppropertieswidget.h"
#include "panels/levelspropertieswidget.h"
#include "panels/maskpropertieswidget.h"
#include "panels/outputpropertieswidget.h"
#include "panels/sharpenpropertieswidget.h"
#include "panels/viewingparameterspropertieswidget.h"
#include "project/bcobjectrecords.h"
#include "testsupport/testsupport.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QSlider>
#include <QSpinBox>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Builds a panel for the fixture's project, after whatever set-up the row needs.
using BindingPanel = std::function<std::unique_ptr<QWidget>(PanelTest::Fixture &)>;
// The user's gesture on the panel's widget of that name.
using BindingGesture = std::function<void(QWidget *)>;

// The image-processing steps start switched on, so that every control takes input.
void switchProcessingOn(PanelTest::Fixture &f)
{
    // The settings are written straight into the configuration, not through the controller, so the
    // undo stack is still empty when the test looks at it before the gesture.
    TscConfigObjectImageProcessing &processing = *f.config().imageprocessing;
    processing.crop->setInt(TscConfigObjectCrop::Enable.key(), 1);
    // The crop width row steps up with a key press from this stored width.
    processing.crop->setInt(TscConfigObjectCrop::Width.key(), 300);
    processing.levels->setInt(TscConfigObjectLevels::Enable.key(), 1);
    processing.sharpen->setInt(TscConfigObjectSharpen::Enable.key(), 1);
    processing.masks->setInt(TscConfigObjectMasks::Enable.key(), 1);
}

// Returns a builder instead of a panel, because the fixture exists only once a row runs. Each call
// switches the steps on before constructing the panel, so the controls find their steps enabled
// when they first read the configuration.
template <typename Panel>
BindingPanel processingPanel()
{
    return [](PanelTest::Fixture &f) -> std::unique_ptr<QWidget> {
        switchProcessingOn(f);
        auto panel = std::make_unique<Panel>(f.controller);
        // The masks panel fills its settings when the project announces them.
        if constexpr (std::is_same_v<Panel, MaskPropertiesWidget>)
            panel->updateValues();
        return panel;
    };
}

// An HTML5 output the panel shows, reloaded whenever the outputs change, as the output
// dock does.
BindingPanel outputPanel()
{
    // Builds the output and both connections first and activates the output last, so that the
    // panel is already listening when the activation is announced.
    return [](PanelTest::Fixture &f) -> std::unique_ptr<QWidget> {
        TscConfigObjectOutput &outputs = *f.config().output;
        // The element is created by the document that owns the outputs node and hangs in that
        // tree, so the output object made from it works on the project's own configuration.
        const QDomNode element =
            outputs.node().appendChild(outputs.node().ownerDocument().createElement(QStringLiteral("htmlcss")));
        outputs.outputs.append(new TscConfigObjectOutputHtmlCss(element));
        auto panel = std::make_unique<OutputPropertiesWidget>(f.controller);
        // The lambdas need a plain pointer because the unique_ptr is moved out to the caller; the
        // move leaves the widget's address unchanged. Passing it as context object as well ends
        // both connections when the panel is destroyed.
        OutputPropertiesWidget *shown = panel.get();
        const BcObjectProjectSPtr project = f.project();
        // The last output is looked up anew at every signal rather than captured, so the handler
        // works with whatever object is in the list by then. The captured project pointer lives as
        // long as the connection, which the panel's destruction ends.
        QObject::connect(project.get(), &BcObjectProject::outputModified, shown, [shown, project] {
            project->setActiveOutput(project->configuration()->output->outputs.last(), false);
            shown->updateOutput();
        });
        QObject::connect(project.get(), &BcObjectProject::activeOutputChanged, shown,
                         [shown](QPointer<TscConfigObjectOutputItem> item) { shown->activeOutputChanged(item); });
        project->setActiveOutput(outputs.outputs.last(), true);
        return panel;
    };
}

BindingGesture stepUp()
{
    // The key goes directly to the widget, where a spin box takes it as one single step upwards.
    return [](QWidget *widget) { QTest::keyClick(widget, Qt::Key_Up); };
}

BindingGesture click()
{
    // Unlike setChecked(), click() emits clicked() as a user's click does, and it does nothing on
    // a disabled button. The cast is not checked, so a row may pair this gesture only with a
    // button.
    return [](QWidget *widget) { qobject_cast<QAbstractButton *>(widget)->click(); };
}

BindingGesture typeText(const QString &text)
{
    // The text is captured by value because the gesture runs long after this function has
    // returned. Selecting everything first makes the first key replace the old content, and Return
    // finishes the edit.
    return [text](QWidget *widget) {
        auto *edit = qobject_cast<QLineEdit *>(widget);
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    };
}

BindingGesture slideTo(int value)
{
    // No press or release is involved: the slider jumps to the value in one change.
    return [value](QWidget *widget) { qobject_cast<QSlider *>(widget)->setValue(value); };
}

BindingGesture pickEntry(int index)
{
    // A combo box signals only a real change, so the index must differ from the entry shown at the
    // start; otherwise no step would be recorded.
    return [index](QWidget *widget) { qobject_cast<QComboBox *>(widget)->setCurrentIndex(index); };
}

} // namespace

// The test table stores its cells by meta-type, so both function types have to be declared before
// addColumn() and QFETCH can use them.
Q_DECLARE_METATYPE(BindingPanel)
Q_DECLARE_METATYPE(BindingGesture)

class TestPanelBindings : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs the two slots by the _data suffix: this one fills the table, then the other
    // runs once per row.
    void editIsOneStepThatUndoRestores_data();
    void editIsOneStepThatUndoRestores();
};

void TestPanelBindings::editIsOneStepThatUndoRestores_data()
{
    // Each row streams its values in exactly this column order, and QFETCH must later name the
    // same types.
    QTest::addColumn<BindingPanel>("panel");
    QTest::addColumn<QString>("widget");
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<BindingGesture>("gesture");
    QTest::addColumn<QString>("text");
    // The expected merge id, held as int because that is what QUndoCommand::id() returns; the rows
    // cast their enumerators to match.
    QTest::addColumn<int>("kind");

    // One builder serves several rows, yet each row gets a new panel, since the builder is called
    // with that row's own fixture.
    const BindingPanel crop = processingPanel<CropPropertiesWidget>();
    const BindingPanel sharpen = processingPanel<SharpenPropertiesWidget>();
    const BindingPanel levels = processingPanel<LevelsPropertiesWidget>();
    const BindingPanel masks = processingPanel<MaskPropertiesWidget>();
    const BindingPanel viewing = [](PanelTest::Fixture &f) -> std::unique_ptr<QWidget> {
        return std::make_unique<ViewingParametersPropertiesWidget>(f.controller);
    };
    const BindingPanel output = outputPanel();

    // A bare literal is stored as a QString, which suits the widget and text columns; the property
    // name has to be wrapped to land in its QByteArray column.
    QTest::newRow("crop: a width step") << crop << "width" << QByteArray("value") << stepUp() << "Modify Crop Width"
                                        << int(CropWidth);
    QTest::newRow("crop: the background transparency")
        << crop << "transparent" << QByteArray("checked") << click() << "Modify Crop Background Transparency"
        << int(CropBackgroundTransparent);
    QTest::newRow("crop: an orientation") << crop << "orientation" << QByteArray("currentIndex") << pickEntry(2)
                                          << "Modify Image Orientation" << int(CropOrientation);
    // The slider counts tenths, so position 31 asks for a radius of 3.1.
    QTest::newRow("sharpen: a radius drag") << sharpen << "radiusSlider" << QByteArray("value") << slideTo(31)
                                            << "Modify Sharpen Radius" << int(SharpenRadius);
    QTest::newRow("levels: a typed gamma") << levels << "gamma" << QByteArray("text") << typeText(QStringLiteral("1.5"))
                                           << "Modify Levels Gamma" << int(LevelsGamma);
    QTest::newRow("levels: a typed white point")
        << levels << "whitePoint" << QByteArray("text") << typeText(QStringLiteral("200"))
        << "Modify Levels White Point" << int(LevelsWhitePoint);
    // The set-up switched levels on, so the click turns them off and the step is named "Disable",
    // not "Enable".
    QTest::newRow("levels: switched off") << levels << "enable" << QByteArray("checked") << click() << "Disable Levels"
                                          << int(LevelsEnable);
    QTest::newRow("masks: a feather step") << masks << "feather" << QByteArray("value") << stepUp()
                                           << "Modify Masks Feather" << int(MasksFeather);
    QTest::newRow("masks: a border") << masks << "left" << QByteArray("checked") << click()
                                     << "Modify Mask Left Border" << int(MasksLeft);
    QTest::newRow("viewing: a wrap") << viewing << "wrapVertical" << QByteArray("checked") << click()
                                     << "Modify Vertical Wrap" << int(VpWrapVertical);
    QTest::newRow("viewing: a centre step") << viewing << "centerY" << QByteArray("value") << stepUp()
                                            << "Modify Center Y" << int(VpCenterY);
    QTest::newRow("viewing: a control type") << viewing << "controlType" << QByteArray("currentIndex")
                                             << pickEntry(1) << "Modify Control Type" << int(VpControlType);
    // All output rows expect the same step text, so only the merge id tells which field was
    // edited.
    QTest::newRow("output: a check box") << output << "keyboardLocked" << QByteArray("checked") << click()
                                         << "Modify HTML5 Output" << int(OutputKeyboardLocked);
    QTest::newRow("output: a tile size step") << output << "levelTileSize" << QByteArray("value") << stepUp()
                                              << "Modify HTML5 Output" << int(OutputLevelTileSize);
    QTest::newRow("output: a hotspot text width")
        << output << "textWidth" << QByteArray("value") << stepUp() << "Modify HTML5 Output"
        << int(OutputHotspotTextWidth);
    QTest::newRow("output: a view mode") << output << "viewMode" << QByteArray("currentIndex") << pickEntry(2)
                                         << "Modify HTML5 Output" << int(OutputPolygonViewMode);
}

void TestPanelBindings::editIsOneStepThatUndoRestores()
{
    QFETCH(BindingPanel, panel);
    QFETCH(QString, widget);
    QFETCH(QByteArray, property);
    QFETCH(BindingGesture, gesture);
    QFETCH(QString, text);
    QFETCH(int, kind);

    PanelTest::Fixture f;
    // Declared after the fixture, so the panel is destroyed before the project and controller it
    // works on.
    const std::unique_ptr<QWidget> shown = panel(f);
    shown->resize(420, 900);
    shown->show();
    QVERIFY(QTest::qWaitForWindowExposed(shown.get()));
    QWidget *edited = shown->findChild<QWidget *>(widget);
    QVERIFY(edited);
    // A disabled widget would ignore the gesture; checking here shows that cause directly instead
    // of as a missing undo step.
    QVERIFY(edited->isEnabled());
    const QVariant before = edited->property(property.constData());
    // Building, filling and showing the panel must not have recorded anything, or the count of 1
    // below would prove nothing.
    QCOMPARE(f.stack().count(), 0);

    gesture(edited);
    QCOMPARE(f.stack().count(), 1);
    QCOMPARE(f.lastStep(), text);
    QCOMPARE(f.stack().command(0)->id(), kind);
    // Without this check, a widget that never changed would pass the comparison after undo.
    QVERIFY(edited->property(property.constData()) != before);

    f.stack().undo();
    QCOMPARE(edited->property(property.constData()), before);
    // Showing the stored value again is no edit.
    QCOMPARE(f.stack().count(), 1);
    // The count alone is not enough: pushing after an undo drops the undone step, so a wrongly
    // recorded edit would leave the count at 1 but move the index to 1.
    QCOMPARE(f.stack().index(), 0);
}

TURNSCOPE_TEST(TestPanelBindings);
#include "tst_panelbindings.moc"
