// The skin editor's windowless library: none of its files reaches a widget, a browser,
// sound or QML view or a header of the editor's windows, not even through the headers it
// includes, so the export, the cloud and the batch link it without the windows; and its
// palette recolours the export's model directly to the same skin the undo step gives; a
// controller without a window opens no dialog. This test executable links the windowless
// library alone.
#include "testsupport/testsupport.h"

#include "skineditor/skineditortestscene.h"

#include "common/bcdialogrunner.h"
#include "skin/skinelementrectangle.h"
#include "skin/skinelementtext.h"
#include "skin/zipcontainer.h"
#include "skineditor/model/bcskincolor.h"
#include "skineditor/model/bcskincolors.h"
#include "skineditor/model/bcskincontroller.h"
#include "skineditor/model/skinmodel2.h"

#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QtTest>

#include <functional>

namespace skinmodellayertest {

// One include reached from a scanned file: the file that names it and the name.
struct Include
{
    // Path relative to the scanned root, as it was queued, so a report can name the file that
    // holds the include.
    QString from;
    // The text between the brackets or quotes exactly as written, such as "common/b.h" or
    // "QDialog". It is never turned into a full path.
    QString header;
};

// Every include reached from the files, following the project's own headers (found
// under root) into what they include in turn.
QList<Include> includeClosure(const QString &root, const QStringList &files)
{
    // MultilineOption lets ^ match at the start of each line, not just of the text. Spaces around
    // the # are allowed, so "  #  include <QDialog>" yields QDialog. Conditions are not evaluated:
    // an include inside an #if counts whichever way the condition goes.
    static const QRegularExpression includeLine(QStringLiteral("^\\s*#\\s*include\\s*[<\"]([^>\"]+)[>\"]"),
                                                QRegularExpression::MultilineOption);
    QList<Include> found;
    // Ends the walk when headers include each other. The check is made when a name leaves the
    // queue, so a header named by five files may be queued five times but is read once.
    QSet<QString> seen;
    QStringList queue = files;
    while (!queue.isEmpty()) {
        const QString file = queue.takeFirst();
        if (seen.contains(file))
            continue;
        seen.insert(file);
        QFile source(QDir(root).filePath(file));
        if (!source.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(source.readAll());
        for (auto match = includeLine.globalMatch(text); match.hasNext();) {
            const QString header = match.next().captured(1);
            // Recorded before asking whether the header can be followed, so Qt headers are listed
            // although they are not read. A header included from two files gives two records, and
            // each includer is then reported.
            found.append({file, header});
            // Names are looked up under root only. "common/b.h" is found there and queued; QString
            // is not, so the walk stops at it.
            if (QFile::exists(QDir(root).filePath(header)))
                queue.append(header);
        }
    }
    return found;
}

// Whether the header belongs to one of the Qt modules (named as <QtWidgets/QWidget> or as
// <QWidget>, found in the module's folder of Qt's headers).
bool isQtModuleHeader(const QString &header, const QStringList &modules)
{
    // Qt's installed headers have one folder per module, with a file such as QtWidgets/QDialog for
    // each class. The scan can therefore tell the module of a bare class name without a list of
    // classes.
    const QString qtHeaders = QLibraryInfo::path(QLibraryInfo::HeadersPath);
    for (const QString &module : modules) {
        // The slash is part of the prefix so that QtMultimedia does not also match
        // QtMultimediaWidgets/QVideoWidget. The second half catches the header of a whole module,
        // <QtWidgets>.
        if (header.startsWith(module + QLatin1Char('/')) || header == module)
            return true;
        // A name with a slash is skipped here, since it already states its folder. QDialog is
        // found as QtWidgets/QDialog and matches; QString has no file in that folder and does not.
        if (!header.contains(QLatin1Char('/')) && QFile::exists(qtHeaders + QLatin1Char('/') + module + QLatin1Char('/') + header))
            return true;
    }
    return false;
}

// The includes that break the rule: a header of the Qt modules, or one of the project's
// own under prefix but outside allowedPrefix.
QStringList offenders(const QList<Include> &includes, const QStringList &modules, const QString &prefix,
                      const QString &allowedPrefix)
{
    QStringList result;
    for (const Include &include : includes) {
        // An empty prefix must switch this rule off explicitly, because every string starts with
        // the empty string. With "skineditor/" and "skineditor/model/", skineditor/skintree.h is
        // an offender, while skineditor/model/skinmodel2.h and common/bcdialogrunner.h are not.
        const bool own = !prefix.isEmpty() && include.header.startsWith(prefix) && !include.header.startsWith(allowedPrefix);
        if (own || isQtModuleHeader(include.header, modules))
            result << include.from + QLatin1String(" includes ") + include.header;
    }
    return result;
}

// The library's own sources and headers, where the scan starts. Subfolders are not searched. The
// names are relative to root, in the form the project's includes use, so a header listed here and
// included elsewhere is recognised as the same file.
QStringList windowlessFiles(const QString &root)
{
    QStringList files;
    const QDir model(QDir(root).filePath(QStringLiteral("skineditor/model")));
    for (const QString &name : model.entryList({QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files))
        files << QStringLiteral("skineditor/model/") + name;
    return files;
}

const QStringList widgetModules{QStringLiteral("QtWidgets")};
const QStringList viewModules{QStringLiteral("QtWebEngineWidgets"), QStringLiteral("QtWebEngineCore"),
                              QStringLiteral("QtWebChannel"),       QStringLiteral("QtMultimedia"),
                              QStringLiteral("QtMultimediaWidgets"), QStringLiteral("QtQuickWidgets"),
                              QStringLiteral("QtQuick"),            QStringLiteral("QtQml")};

using SkinBuilder = std::function<void(const SkinModel2SPtr &)>;
// Something asked of a controller.
using ControllerAsk = std::function<void(BcSkinController &)>;

// Each call runs build on a new model, so two calls with the same build give equal skins that can
// be changed separately and then compared.
SkinModel2SPtr layerModel(const SkinBuilder &build)
{
    const SkinModel2SPtr model = skinEditorTestModel();
    build(model);
    return model;
}

// The skin as its saved XML, which lets two models be compared in one step. The container only
// serves the call and is dropped; nothing in it is compared.
QByteArray layerXml(const SkinModel2SPtr &model)
{
    ZipContainer container;
    return model->toXml(&container);
}

// The output's colour choices applied as the export applies them.
void recolour(BcSkinColors &palette, const SkinModel2SPtr &model, const QVariantMap &chosen)
{
    // The keys of chosen are the titles of the exposed colours, and its values are ARGB numbers
    // written in decimal: 0xff00ff00, opaque green, arrives as "4278255360". Both sides of the
    // comparison go through these same three calls, so a difference can only come from how the
    // palette was constructed.
    palette.applyExternalizedColors(model->externalizedColors);
    palette.applyModifiedColors(chosen);
    palette.colorizeElements();
}

} // namespace skinmodellayertest

using namespace skinmodellayertest;

// Lets the function types travel as columns of the test data. The macro specialises a Qt template,
// so it has to stand outside the namespace and spell out the full type name.
Q_DECLARE_METATYPE(skinmodellayertest::SkinBuilder)
Q_DECLARE_METATYPE(skinmodellayertest::ControllerAsk)

class TstSkinModelLayer : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls a slot ending in _data first to fill the table, then runs the slot of the same
    // name once per row. A slot without such a partner runs once.
    void windowlessLibraryReachesNoWindow_data();
    void windowlessLibraryReachesNoWindow();
    void scanFollowsIncludedHeaders();
    void directRecolouringMatchesTheUndoStep_data();
    void directRecolouringMatchesTheUndoStep();
    void windowlessControllerOpensNoDialog_data();
    void windowlessControllerOpensNoDialog();
};

// Each row uses one of the two rules in offenders. The first two leave the prefix empty and check
// Qt modules; the last has no modules, so only the folder rule can report.
void TstSkinModelLayer::windowlessLibraryReachesNoWindow_data()
{
    QTest::addColumn<QStringList>("modules");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("allowedPrefix");
    QTest::newRow("no widget header") << widgetModules << QString() << QString();
    QTest::newRow("no browser, sound or QML view") << viewModules << QString() << QString();
    QTest::newRow("no header of the editor's windows")
        << QStringList() << QStringLiteral("skineditor/") << QStringLiteral("skineditor/model/");
}

void TstSkinModelLayer::windowlessLibraryReachesNoWindow()
{
    QFETCH(QStringList, modules);
    QFETCH(QString, prefix);
    QFETCH(QString, allowedPrefix);
    // The scan reads the source tree rather than the build folder. The macro must expand to a
    // string literal, as it is joined with "/src" at compile time.
    const QString root = QStringLiteral(TURNSCOPE_SOURCE_DIR "/src");
    const QStringList files = windowlessFiles(root);
    // Guards the check below: a wrong or moved folder would give no files, hence no offenders, and
    // the test would pass without having read anything.
    QVERIFY(files.contains(QStringLiteral("skineditor/model/bcskincontroller.cpp")));
    const QList<Include> includes = includeClosure(root, files);
    QCOMPARE(offenders(includes, modules, prefix, allowedPrefix), QStringList());
}

void TstSkinModelLayer::scanFollowsIncludedHeaders()
{
    // A header of the library that looks harmless but includes a dialog through a shared
    // header is caught, and named by the file that includes the dialog.
    QTemporaryDir root;
    // Opening a file for writing does not create its folder, so both folders have to exist first.
    QDir(root.path()).mkpath(QStringLiteral("skineditor/model"));
    QDir(root.path()).mkpath(QStringLiteral("common"));
    // A failing QVERIFY returns from this lambda only, not from the test. The file is closed when
    // the lambda ends, so the text is on disk before the scan reads it.
    const auto write = [&root](const QString &name, const QByteArray &text) {
        QFile file(QDir(root.path()).filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
    };
    write(QStringLiteral("skineditor/model/a.h"), "#pragma once\n#include \"common/b.h\"\n#include <QString>\n");
    write(QStringLiteral("common/b.h"), "#pragma once\n  #  include <QDialog>\n");
    const QList<Include> includes = includeClosure(root.path(), windowlessFiles(root.path()));
    // The walk goes from a.h to common/b.h and there finds QDialog. The QString in a.h is recorded
    // too, but belongs to no widget module, so a single line remains.
    QCOMPARE(offenders(includes, widgetModules, QString(), QString()),
             QStringList{QStringLiteral("common/b.h includes QDialog")});
}

void TstSkinModelLayer::directRecolouringMatchesTheUndoStep_data()
{
    QTest::addColumn<SkinBuilder>("build");
    QTest::addColumn<QVariantMap>("chosen");
    QTest::newRow("a rectangle's background")
        << SkinBuilder([](const SkinModel2SPtr &m) {
               // Both rectangles are red but the exposure names only r1, so the two ways of
               // recolouring must also agree on what happens to r2.
               skinEditorTestElement<SkinElementRectangle>(m, QStringLiteral("r1"))->backgroundColor = Qt::red;
               skinEditorTestElement<SkinElementRectangle>(m, QStringLiteral("r2"))->backgroundColor = Qt::red;
               m->externalizedColors << skinEditorTestExposure(QStringLiteral("Accent"), false,
                                                               Qt::red, ColorRectangleBackground, {QStringLiteral("r1")});
           })
        << QVariantMap{{QStringLiteral("Accent"), QString::number(0xff00ff00u)}};
    QTest::newRow("every element's text colour and its logic")
        << SkinBuilder([](const SkinModel2SPtr &m) {
               for (const QString &id : {QStringLiteral("t1"), QStringLiteral("t2")}) {
                   auto text = skinEditorTestElement<SkinElementText>(m, id);
                   text->textColor = Qt::red;
                   // The first value is the blue that "Ink logic" exposes, the second is another
                   // colour, so the block mixes a state that matches with one that does not. The
                   // replacement 0x80ffff00 is half transparent, which brings alpha into the
                   // comparison.
                   skinEditorTestLogic(text, LogicTextColor, {QStringLiteral("0/0/255/255"), QStringLiteral("255/0/0/255")});
               }
               m->externalizedColors << skinEditorTestExposure(QStringLiteral("Ink"), false,
                                                               Qt::red, ColorTextText, {QStringLiteral("*")});
               m->externalizedColors << skinEditorTestExposure(QStringLiteral("Ink logic"), true,
                                                               Qt::blue, ColorTextTextLogic, {QStringLiteral("*")});
           })
        << QVariantMap{{QStringLiteral("Ink"), QString::number(0xff00ff00u)},
                       {QStringLiteral("Ink logic"), QString::number(0x80ffff00u)}};
    // Red becomes blue and blue becomes red on one element. Handling one colour after the other
    // could take the freshly written blue for the old one.
    QTest::newRow("two exposed colours trade places")
        << SkinBuilder([](const SkinModel2SPtr &m) {
               auto box = skinEditorTestElement<SkinElementRectangle>(m, QStringLiteral("box"));
               box->backgroundColor = Qt::red;
               box->borderColor = Qt::blue;
               m->externalizedColors << skinEditorTestExposure(QStringLiteral("Fill"), false,
                                                               Qt::red, ColorRectangleBackground, {QStringLiteral("box")});
               m->externalizedColors << skinEditorTestExposure(QStringLiteral("Edge"), false,
                                                               Qt::blue, ColorRectangleBorder, {QStringLiteral("box")});
           })
        << QVariantMap{{QStringLiteral("Fill"), QString::number(0xff0000ffu)},
                       {QStringLiteral("Edge"), QString::number(0xffff0000u)}};
}

void TstSkinModelLayer::directRecolouringMatchesTheUndoStep()
{
    QFETCH(SkinBuilder, build);
    QFETCH(QVariantMap, chosen);
    const SkinModel2SPtr undone = layerModel(build);
    // Taken before recolouring. It also stands for the untouched state of the second model, which
    // comes from the same build.
    const QByteArray before = layerXml(undone);
    BcSkinController controller(undone);
    BcSkinColors throughCommands(&controller, undone);
    recolour(throughCommands, undone, chosen);
    // However many colours and elements change, the user gets a single step to undo.
    QCOMPARE(controller.undoStack()->count(), 1);

    const SkinModel2SPtr direct = layerModel(build);
    BcSkinColors palette(direct);
    recolour(palette, direct, chosen);
    const QByteArray after = layerXml(direct);
    // Without this, two skins that were both left unchanged would count as a match.
    QVERIFY(after != before);
    QCOMPARE(after, layerXml(undone));
}

void TstSkinModelLayer::windowlessControllerOpensNoDialog_data()
{
    QTest::addColumn<ControllerAsk>("ask");
    using Ask = ControllerAsk;
    QTest::newRow("the image tool asks for no images")
        << Ask([](BcSkinController &c) { c.slotCreateElement(SkinEditorTools::Image, 5, 5, 0, 0); });
    QTest::newRow("the button tool asks for no buttons")
        << Ask([](BcSkinController &c) { c.slotCreateElement(SkinEditorTools::Button, 5, 5, 0, 0); });
    QTest::newRow("the SVG tool asks for no drawings")
        << Ask([](BcSkinController &c) { c.slotCreateElement(SkinEditorTools::Svg, 5, 5, 0, 0); });
    QTest::newRow("adding a sound asks for no file")
        << Ask([](BcSkinController &c) { c.slotAddSound(); });
}

void TstSkinModelLayer::windowlessControllerOpensNoDialog()
{
    QFETCH(ControllerAsk, ask);
    auto runner = std::make_shared<BcFakeDialogRunner>();
    // Should a dialog be run after all, it is accepted at once instead of waiting for a user, and
    // the test goes on to fail on the count of runs.
    runner->respond = [](QDialog *dialog) {
        dialog->accept();
        return int(QDialog::Accepted);
    };
    const std::shared_ptr<BcDialogRunner> previous = BcDialogRunner::setCurrent(runner);
    const SkinModel2SPtr model = skinEditorTestModel();
    const QByteArray before = layerXml(model);
    BcSkinController controller(model);
    QCOMPARE(controller.window(), nullptr);
    ask(controller);
    // Put back before the checks below, because a failing QCOMPARE leaves the function at once and
    // later tests would keep the fake runner.
    BcDialogRunner::setCurrent(previous);
    QCOMPARE(runner->runs, 0);
    // Besides opening no dialog, the request must leave no trace: no step to undo and the same XML
    // as before.
    QCOMPARE(controller.undoStack()->count(), 0);
    QCOMPARE(layerXml(model), before);
}

TURNSCOPE_TEST(TstSkinModelLayer);
#include "tst_skinmodellayer.moc"
