// The project and skin layers sit below the windows: they tell the user only through the
// sink their caller gives (the window's shows boxes, the batch's writes to the console, a
// test's records). Without one, what they have to say goes to the log and they go on: a
// benchmark or a batch that saved a project needing a warning once waited for a box nobody
// saw until its time-out.
#include "projecttesthelpers.h"
#include "skin/skin.h"
#include "testsupport/testsupport.h"

#include <QApplication>
#include <QDialog>
#include <QDirIterator>
#include <QMutex>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace {

// The messages of the layers' log categories while it lives.
class LayerLog
{
public:
    LayerLog()
    {
        s_log = this;
        m_previous = qInstallMessageHandler(handler);
    }
    ~LayerLog()
    {
        qInstallMessageHandler(m_previous);
        s_log = nullptr;
    }

    QString text() const
    {
        QMutexLocker locker(&m_mutex);
        return m_lines.join(QLatin1Char('\n'));
    }

private:
    static void handler(QtMsgType, const QMessageLogContext &context, const QString &message)
    {
        const QLatin1String category(context.category ? context.category : "");
        if (s_log && (category == QLatin1String("turnscope.project") || category == QLatin1String("turnscope.skin"))) {
            QMutexLocker locker(&s_log->m_mutex);
            s_log->m_lines << message;
        }
    }

    static LayerLog *s_log;
    QtMessageHandler m_previous = nullptr;
    mutable QMutex m_mutex;
    QStringList m_lines;
};

LayerLog *LayerLog::s_log = nullptr;

// Closes and counts every window that opens while it lives, so that a box shown where none
// may be fails the test rather than waiting for its time-out.
class OpenedWindows
{
public:
    OpenedWindows()
    {
        QObject::connect(&m_poll, &QTimer::timeout, [this] {
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                if (!widget->isVisible())
                    continue;
                ++count;
                if (auto *dialog = qobject_cast<QDialog *>(widget))
                    dialog->reject();
                else
                    widget->close();
            }
        });
        m_poll.start(50);
    }

    int count = 0;

private:
    QTimer m_poll;
};

} // namespace

class TestWindowlessLayers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { ProjectTest::prepareApplication(); }
    void withoutASinkTheLayersLogAndGoOn_data();
    void withoutASinkTheLayersLogAndGoOn();
    void theLayersNameNoWindow_data();
    void theLayersNameNoWindow();
};

void TestWindowlessLayers::withoutASinkTheLayersLogAndGoOn_data()
{
    QTest::addColumn<QString>("work");
    QTest::addColumn<QString>("logged");
    QTest::newRow("a project saved where it cannot be written") << "save" << "Error opening file";
    QTest::newRow("a project of a newer version opened") << "newer" << "created with a newer version";
    QTest::newRow("a broken skin read") << "skin" << "Skin error: ";
    QTest::newRow("a question nobody is there to answer") << "question" << "Relocate files";
    QTest::newRow("a file nobody is there to choose") << "choose" << "Save Project As";
}

void TestWindowlessLayers::withoutASinkTheLayersLogAndGoOn()
{
    QFETCH(QString, work);
    QFETCH(QString, logged);
    BcProjectMessageSink::setInstance(nullptr);
    SkinMessageSink *previousSkinSink = SkinMessageSink::setCurrent(nullptr);
    const auto restore = qScopeGuard([previousSkinSink] { SkinMessageSink::setCurrent(previousSkinSink); });
    QTemporaryDir dir;
    LayerLog log;
    OpenedWindows windows;
    if (work == QLatin1String("save")) {
        BcObjectProject project;
        project.setDocumentText(QStringLiteral("<turnscopeconfig><object/></turnscopeconfig>"));
        QCOMPARE(project.save(dir.filePath(QStringLiteral("missing/folder/project.tscr"))), -1);
    } else if (work == QLatin1String("newer")) {
        const QString path = dir.filePath(QStringLiteral("newer.tscr"));
        QVERIFY(TestSupport::putFile(path, "<turnscopeconfig version=\"99.0\"><object/></turnscopeconfig>"));
        BcObjectProject project;
        QCOMPARE(project.load(path, BcProgressSPtr(), QString()), 0);
    } else if (work == QLatin1String("skin")) {
        SkinSPtr skin = makeSkin();
        skin->showLoadMessages = true;
        QCOMPARE(skin->fromXml("<skin><elements>", nullptr), -2);
    } else if (work == QLatin1String("question")) {
        QCOMPARE(BcProjectMessageSink::instance().question(nullptr, QStringLiteral("Relocate files"), QStringLiteral("More?")),
                 BcProjectMessageSink::No);
        QCOMPARE(BcProjectMessageSink::instance().question(nullptr, QStringLiteral("Relocate files"), QStringLiteral("More?"), true),
                 BcProjectMessageSink::Cancel);
    } else {
        QCOMPARE(BcProjectMessageSink::instance().saveFileName(nullptr, QStringLiteral("Save Project As"),
                                                               dir.filePath(QStringLiteral("a.tscr")), QString(), true),
                 QString());
    }
    QCoreApplication::processEvents();
    QCOMPARE(windows.count, 0);
    QVERIFY2(log.text().contains(logged), qPrintable(log.text()));
}

// Which sources of the layers below the windows may name a box or a file dialog: only the
// windows among them (the project's tables, the output dock and its forms, the server's
// dialog).
void TestWindowlessLayers::theLayersNameNoWindow_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QStringList>("windows");
    QTest::newRow("configuration") << "src/config" << QStringList();
    QTest::newRow("images") << "src/image" << QStringList();
    QTest::newRow("skin documents") << "src/skin" << QStringList();
    QTest::newRow("skin scripts") << "src/skinscript" << QStringList();
    QTest::newRow("skin model") << "src/skineditor/model" << QStringList();
    QTest::newRow("project") << "src/project" << QStringList{QStringLiteral("assetsedittable.cpp")};
    QTest::newRow("export") << "src/export"
                            << QStringList{QStringLiteral("bcoutputskinwidget.cpp"), QStringLiteral("dockwidgetoutput.cpp"),
                                           QStringLiteral("dockwidgetoutputactions.cpp"), QStringLiteral("htmltemplateform.cpp")};
    QTest::newRow("preview server") << "src/webserver" << QStringList{QStringLiteral("bcwebserverdialog.cpp")};
}

void TestWindowlessLayers::theLayersNameNoWindow()
{
    QFETCH(QString, folder);
    QFETCH(QStringList, windows);
    static const QRegularExpression window(QStringLiteral("\\b(QMessageBox|QFileDialog|QInputDialog|QColorDialog|QFontDialog)\\b"));
    QStringList found;
    QStringList windowsSeen;
    int read = 0;
    QDirIterator it(QStringLiteral(TURNSCOPE_SOURCE_DIR "/") + folder, {QStringLiteral("*.h"), QStringLiteral("*.cpp")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        ++read;
        const QString text = QString::fromUtf8(TestSupport::fileBytes(path));
        const QRegularExpressionMatch match = window.match(text);
        if (windows.contains(QFileInfo(path).fileName())) {
            // A window named here that opens none any more leaves the table.
            if (match.hasMatch())
                windowsSeen << QFileInfo(path).fileName();
            continue;
        }
        if (match.hasMatch())
            found << QStringLiteral("%1:%2 names %3")
                         .arg(path)
                         .arg(text.left(match.capturedStart()).count(QLatin1Char('\n')) + 1)
                         .arg(match.captured(1));
    }
    QVERIFY(read > 0);
    windowsSeen.sort();
    windows.sort();
    QCOMPARE(windowsSeen, windows);
    QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
}

TURNSCOPE_TEST(TestWindowlessLayers);

#include "tst_windowlesslayers.moc"
