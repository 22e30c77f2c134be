// Every dialog and tool window the skin editor opens, each page or mode chosen in turn,
// fits a 1024 x 700 screen whose task bar takes 40 pixels: the least it can be made is
// inside that area with the window system's frame, and it opens inside the screen's free
// area.
#include "testsupport/testsupport.h"

#include "common/bcappsettings.h"
#include "skin/skinelementrectangle.h"
#include "skin/skinelementtext.h"
#include "skin/skinelementlogicblock.h"
#include "skin/skinenumerationtables.h"
#include "skineditor/components/dialogskinwidgets.h"
#include "skineditor/components/dlgcreatewidget.h"
#include "skineditor/dlgskincolors.h"
#include "skineditor/dlgskinsearch.h"
#include "skineditor/floatingdialog.h"
#include "skineditor/logic/logiceditor.h"
#include "skineditor/model/bcskincontroller.h"
#include "skineditortestscene.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

namespace {

// The free area of a 1024 x 700 screen with a task bar, and what a window system adds
// round a window.
const QSize dialogsFitFree(1024, 700 - 40);
const QSize dialogsFitFrame(2 * 4, 30 + 4);

} // namespace

class TstSkinEditorDialogsFit : public QObject
{
    Q_OBJECT

private:
    // Shows the dialog and checks it against the small screen; where names it in messages.
    static void checkFits(QDialog &dialog, const QString &where)
    {
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCoreApplication::processEvents();
        const QSize least = dialog.minimumSizeHint().expandedTo(dialog.minimumSize()) + dialogsFitFrame;
        QVERIFY2(least.width() <= dialogsFitFree.width() && least.height() <= dialogsFitFree.height(),
                 qPrintable(QStringLiteral("%1 needs %2 x %3").arg(where).arg(least.width()).arg(least.height())));
        const QRect screen = dialog.screen()->availableGeometry();
        QVERIFY2(dialog.width() <= screen.width() && dialog.height() <= screen.height(),
                 qPrintable(QStringLiteral("%1 is %2 x %3").arg(where).arg(dialog.width()).arg(dialog.height())));
    }

private slots:
    void initTestCase() { initSkinEnumerationTables(); }

    void searchInEveryMode_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("find") << 0;
        QTest::newRow("warnings") << 1;
        QTest::newRow("rename") << 2;
    }

    void searchInEveryMode()
    {
        QFETCH(int, mode);
        const SkinModel2SPtr model = skinEditorTestModel();
        skinEditorTestElement<SkinElementRectangle>(model, QStringLiteral("a rectangle with a long name %1")
                                                               .arg(QStringLiteral("x").repeated(120)));
        BcSkinController controller(model);
        DlgSkinSearch dialog(model, nullptr, &controller);
        if (mode == 1)
            dialog.setWarningsMode(true);
        if (mode == 2) {
            dialog.startSearch(3, model->rootElement->children.first()->id(), true);
            dialog.setReplaceMode(true);
        }
        checkFits(dialog, QTest::currentDataTag());
    }

    void colorTool()
    {
        const SkinModel2SPtr model = skinEditorTestModel();
        auto text = skinEditorTestElement<SkinElementText>(model, QStringLiteral("text"));
        text->textColor = QColor(12, 34, 56);
        BcSkinController controller(model);
        DlgSkinColors dialog(&controller, model, nullptr);
        dialog.bindExternalizedColors(&model->externalizedColors);
        checkFits(dialog, QStringLiteral("Color Tool"));
    }

    void floatingTreeAndProperties_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("tree") << 0;
        QTest::newRow("properties") << 1;
    }

    void floatingTreeAndProperties()
    {
        QFETCH(int, kind);
        FloatingDialog dialog(kind, nullptr);
        checkFits(dialog, QTest::currentDataTag());
    }

    void logicEditorForEveryProperty_data()
    {
        QTest::addColumn<int>("property");
        for (int p = LogicPosition; p <= LogicBorderWidth; ++p)
            QTest::newRow(qPrintable(QString::number(p))) << p;
    }

    void logicEditorForEveryProperty()
    {
        QFETCH(int, property);
        const SkinModel2SPtr model = skinEditorTestModel();
        auto element = skinEditorTestElement<SkinElementText>(model, QStringLiteral("text"));
        skinEditorTestLogic(element, property, {QStringLiteral("1"), QStringLiteral("2")});
        LogicEditor editor(model, element, nullptr, property, false, nullptr);
        checkFits(editor, QStringLiteral("logic editor %1").arg(property));
    }

    void createComponent()
    {
        QTemporaryDir library;
        BcAppSettings::skinComponentsFolder.setValue(library.path());
        DialogSkinWidgets toolbox(nullptr, nullptr, nullptr);
        toolbox.loadLibrary();
        DlgCreateWidget dialog("<skin><elements/></skin>", QImage(), &toolbox, nullptr);
        checkFits(dialog, QStringLiteral("Create Component"));
        BcAppSettings::skinComponentsFolder.remove();
    }
};

TURNSCOPE_TEST(TstSkinEditorDialogsFit);
#include "tst_skineditordialogsfit.moc"
