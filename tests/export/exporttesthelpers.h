// Shared set-up of the export tests: small generated projects on disk, the built-in
// templates in a folder of their own, and a canonical text of XML for comparisons.
#pragma once

#include "common/bcappsettings.h"
#include "common/bcdialogrunner.h"
#include "config/bcenumerationtables.h"
#include "common/boundary/bcsavefile.h"
#include "export/bcfolderutils.h"
#include "config/tscconfigobject.h"
#include "project/bcobjectproject.h"
#include "project/bcprojectmessagesink.h"
#include "skin/skin.h"
#include "testsupport/testsupport.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QtTest>
#include <QDomDocument>
#include <QDomElement>
#include <QDomNamedNodeMap>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>

#include "common/boundary/bcoutputgate.h"

namespace ExportTest {

// Writes a file, making its folder; a valid time also becomes its modification time.
inline void writeText(const QString &path, const QByteArray &text, const QDateTime &time = QDateTime())
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
    file.flush();
    if (time.isValid())
        QVERIFY(file.setFileTime(time, QFileDevice::FileModificationTime));
}

// The files below a folder, hidden ones included, as sorted relative paths.
// Replaces a file of an output as an earlier export would have written it: through the
// output gate, and recorded, so that the file counts as the export's own.
inline bool writeAsAnExport(const QString &path, const QByteArray &bytes)
{
    BcOutputGate gate;
    const QString folder = QFileInfo(path).absolutePath();
    if (!gate.addOutputFolder(folder))
        return false;
    gate.allowReplacing({path});
    return gate.writeWhole(path, bytes) && gate.writeRecords();
}

// Records files of an output folder as an earlier export would have left them, as they are
// now (a test that set their times stands for an export made at that time).
inline bool recordAsWritten(const QString &output, const QStringList &files)
{
    BcOutputGate gate;
    if (!gate.addOutputFolder(output))
        return false;
    for (const QString &file : files)
        gate.vouchFor(output + QLatin1Char('/') + file);
    return gate.writeRecords();
}

inline QStringList filesBelow(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

inline void prepareApplication()
{
    QCoreApplication::setApplicationVersion(QStringLiteral("4.0.1a"));
    QCoreApplication::instance()->setProperty("buildNumber", QStringLiteral("20869"));
    registerEnumerationTables();
}

// Installs the built-in HTML templates into folder and makes it the template folder.
inline void installTemplates(const QString &folder)
{
    copyDirectoryTree(QDir(QStringLiteral(":/resources/Turnscope/HtmlTemplates")), QDir(folder));
    QSettings().setValue(BcAppSettings::htmlTemplateFolder.key(), folder);
}

// A test image whose columns differ, so scaled and cut pixels can be told apart.
inline QImage testImage(const QSize &size, int index)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb((x * 7 + index * 40) % 256, (y * 5) % 256, (x + y) % 256));
    }
    return image;
}

// Gives the project made by makeProject new photos (seed tells them apart), so that its
// next export cuts every tile and writes every image again.
inline bool replacePhotos(const QString &folder, int count, const QSize &size, int seed)
{
    for (int i = 0; i < count; ++i) {
        const QString photo = folder + QStringLiteral("/images/shot_%1.jpg").arg(i, 3, 10, QLatin1Char('0'));
        if (!testImage(size, seed + i).save(photo, "JPG", 80))
            return false;
    }
    return true;
}

struct ProjectSetup
{
    int columns = 3;
    int rows = 1;
    int states = 1;
    int animations = 1;
    QSize imageSize = QSize(64, 48);
    // Cells (list index) left without a file on disk.
    QList<int> missing;
    // Inner XML of the htmlcss element; filename and html are added when missing.
    QString outputXml;
    // Further children of the object element (control, userdata, hotspots ...).
    QString objectXml;
};

// Writes the images and the project file into folder and loads the project from it.
inline BcObjectProjectSPtr makeProject(const QString &folder, const ProjectSetup &setup)
{
    QDir dir(folder);
    dir.mkpath(QStringLiteral("images"));
    QString images;
    int index = 0;
    for (int a = 0; a < setup.animations; ++a) {
        for (int s = 0; s < setup.states; ++s) {
            for (int r = 0; r < setup.rows; ++r) {
                for (int c = 0; c < setup.columns; ++c, ++index) {
                    const QString name = QStringLiteral("images/shot_%1.jpg").arg(index, 3, 10, QLatin1Char('0'));
                    if (!setup.missing.contains(index))
                        testImage(setup.imageSize, index).save(dir.filePath(name), "JPG", 95);
                    images += QStringLiteral("<image><orderid>%1,%2,%3,%4</orderid><filename>%5</filename></image>")
                                  .arg(c).arg(r).arg(s).arg(a).arg(name);
                }
            }
        }
    }
    QString output = setup.outputXml;
    QString outsideHtml = output;
    outsideHtml.remove(QRegularExpression(QStringLiteral("<html>.*</html>")));
    if (!outsideHtml.contains(QLatin1String("<filename>")))
        output += QStringLiteral("<filename>output/object.xml</filename>");
    if (!output.contains(QLatin1String("<html>")))
        output += QStringLiteral("<html><filename>output/index.html</filename></html>");
    const QString text = QStringLiteral(
        "<?xml version='1.0' encoding='utf-8'?>\n<turnscopeconfig rev=\"20869\" version=\"4.0.1a\"><object>"
        "<input><images>%1</images><columns>%2</columns><rows>%3</rows><states>%4</states><animations>%5</animations></input>"
        "%6<output><htmlcss>%7</htmlcss></output><basepath/>"
        "<imageprocessing><crop/><levels/><sharpen/><masks/><transform/></imageprocessing>"
        "</object></turnscopeconfig>\n")
        .arg(images).arg(setup.columns).arg(setup.rows).arg(setup.states).arg(setup.animations).arg(setup.objectXml, output);
    const QString file = dir.filePath(QStringLiteral("project.tscr"));
    QFile out(file);
    out.open(QIODevice::WriteOnly);
    out.write(text.toUtf8());
    out.close();
    auto project = std::make_shared<BcObjectProject>();
    project->load(file, BcProgressSPtr(), QString());
    return project;
}

// Two 100 x 60 photos and an output with a plain skin (saved into folder as plain.bcsk),
// so that its export writes a skin script too; outputXml gives the rest of the output.
inline ProjectSetup skinnedSetup(const QString &folder, const QString &outputXml)
{
    const SkinSPtr skin = makeSkin();
    const QString skinFile = folder + QStringLiteral("/plain.bcsk");
    if (skin->save(skinFile) != 0)
        qWarning() << "The skin could not be saved to" << skinFile;
    ProjectSetup setup;
    setup.columns = 2;
    setup.imageSize = QSize(100, 60);
    setup.outputXml = outputXml + QStringLiteral("<skinfile>%1</skinfile>").arg(skinFile);
    return setup;
}

// The output an export test writes: the project's first.
inline TscConfigObjectOutputItem *firstOutput(const BcObjectProjectSPtr &project)
{
    return project->configuration()->output->outputs.value(0);
}

using TestSupport::fileBytes;

// What a Python script, an independent reader, prints as JSON about a package; empty when
// python3 is not installed, {"error": …} when the script failed.
inline QJsonObject pythonJson(const QString &script, const QString &package)
{
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty())
        return QJsonObject();
    QProcess process;
    process.start(python, {QStringLiteral("-c"), script, package});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QJsonObject{{QStringLiteral("error"), QString::fromUtf8(process.readAllStandardError())}};
    return QJsonDocument::fromJson(process.readAllStandardOutput()).object();
}

// Whether node accepts the written script file; an empty error when node is not
// installed and the check could not run.
inline bool scriptFileParses(const QString &path, QString *error)
{
    const QString node = TestSupport::findNode();
    if (node.isEmpty())
        return true;
    QProcess check;
    check.start(node, {QStringLiteral("--check"), path});
    if (!check.waitForFinished(30000)) {
        *error = QStringLiteral("node did not finish checking ") + path;
        return false;
    }
    *error = QString::fromLocal8Bit(check.readAllStandardError());
    return check.exitStatus() == QProcess::NormalExit && check.exitCode() == 0;
}

// An element as text with its attributes sorted (the DOM keeps them in an order that
// changes from run to run), children indented below it.
inline QString canonicalXml(const QDomNode &node, int depth = 0)
{
    const QString indent(depth * 2, QLatin1Char(' '));
    if (node.isComment())
        return indent + QStringLiteral("<!--comment-->\n");
    if (node.isText())
        return indent + node.nodeValue() + QLatin1Char('\n');
    const QDomElement element = node.toElement();
    if (element.isNull())
        return QString();
    QStringList attributes;
    const QDomNamedNodeMap map = element.attributes();
    for (int i = 0; i < map.count(); ++i) {
        const QDomAttr attribute = map.item(i).toAttr();
        attributes << QStringLiteral("%1=\"%2\"").arg(attribute.name(), attribute.value());
    }
    attributes.sort();
    QString text = indent + QLatin1Char('<') + element.tagName();
    for (const QString &attribute : std::as_const(attributes))
        text += QLatin1Char(' ') + attribute;
    text += QStringLiteral(">\n");
    for (QDomNode child = element.firstChild(); !child.isNull(); child = child.nextSibling())
        text += canonicalXml(child, depth + 1);
    return text;
}

// Answers every dialog with OK and remembers their titles, and those of the messages the
// project and export layers give their sink (which the window shows as boxes).
class RecordingDialogs : public BcProjectMessageSink
{
public:
    RecordingDialogs()
    {
        m_fake = std::make_shared<BcFakeDialogRunner>();
        m_fake->respond = [this](QDialog *dialog) {
            titles << dialog->windowTitle();
            return int(QDialog::Accepted);
        };
        m_previous = BcDialogRunner::setCurrent(m_fake);
        m_previousSink = BcProjectMessageSink::setInstance(this);
    }
    ~RecordingDialogs() override
    {
        BcProjectMessageSink::setInstance(m_previousSink);
        BcDialogRunner::setCurrent(m_previous);
    }

    void warning(QWidget *, const QString &title, const QString &) override { titles << title; }
    void information(QWidget *, const QString &title, const QString &) override { titles << title; }
    Answer question(QWidget *, const QString &title, const QString &, bool) override
    {
        titles << title;
        return Yes;
    }
    QString saveFileName(QWidget *, const QString &caption, const QString &, const QString &, bool) override
    {
        titles << caption;
        return QString();
    }

    QStringList titles;

private:
    std::shared_ptr<BcFakeDialogRunner> m_fake;
    std::shared_ptr<BcDialogRunner> m_previous;
    BcProjectMessageSink *m_previousSink = nullptr;
};

} // namespace ExportTest
