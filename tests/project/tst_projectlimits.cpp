// What the program saves, its reader loads: the save counts a project as the load counts
// it and refuses, leaving the file as it was, what the load would refuse.
#include "projecttesthelpers.h"
#include "common/bcprogress.h"
#include "config/bcxmlreader.h"
#include "testsupport/testsupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

enum LimitDimension { Elements, Size, OneText, AllTexts };

// A small project of cells and point hotspots, one of them with a long link.
BcObjectProjectSPtr limitsProject()
{
    const BcObjectProjectSPtr project = ProjectTest::templateProject();
    project->setDimensions(6, 2, 1, 1);
    for (int i = 0; i < project->imageCount(); ++i)
        project->imageAt(i)->fileName = QStringLiteral("images/shot_%1.jpg").arg(i);
    for (int i = 0; i < 40; ++i)
        ProjectTest::addPointHotspot(*project, 1, 0, QStringLiteral("https://example.org/%1").arg(i));
    ProjectTest::addPointHotspot(*project, 1, 0, QStringLiteral("https://example.org/") + QString(3000, QLatin1Char('l')));
    return project;
}

void setLimit(BcOutsideKind::Limits &limits, LimitDimension dimension, qint64 value)
{
    switch (dimension) {
    case Elements: limits.elements = value; break;
    case Size: limits.size = value; break;
    case OneText: limits.text = value; break;
    case AllTexts: limits.totalText = value; break;
    }
}

// A line of /proc/self/status in bytes ("VmRSS", "VmHWM"), -1 when it is not there.
qint64 statusBytes(const QByteArray &key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(key + ':'))
            return line.mid(key.size() + 1).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return -1;
}

// The resident memory that loading the file adds at its peak, measured in a child process
// whose freed memory is handed back first and whose peak is set to where it starts; -1
// when the file does not load or the system cannot tell.
qint64 peakOfLoad(const QString &file)
{
    int ends[2];
    if (::pipe(ends) != 0)
        return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ends[0]);
        malloc_trim(0);
        QFile peak(QStringLiteral("/proc/self/clear_refs"));
        qint64 taken = -1;
        if (peak.open(QIODevice::WriteOnly) && peak.write("5") == 1 && peak.flush()) {
            const qint64 before = statusBytes("VmRSS");
            BcObjectProject project;
            if (project.load(file, BcProgressSPtr(), QString()) == 0 && before > 0)
                taken = statusBytes("VmHWM") - before;
        }
        [[maybe_unused]] const ssize_t written = ::write(ends[1], &taken, sizeof taken);
        ::_exit(0);
    }
    ::close(ends[1]);
    qint64 taken = -1;
    if (::read(ends[0], &taken, sizeof taken) != ssize_t(sizeof taken))
        taken = -1;
    ::close(ends[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return taken;
}

} // namespace

class TestProjectLimits : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { ProjectTest::prepareApplication(); }
    void cleanup() { BcXmlReader::setTestLimits(BcXmlReader::ProjectFile, nullptr); }
    void savedAtEachLimitLoadsBack_data();
    void savedAtEachLimitLoadsBack();
    void fileAtTheElementLimitSavesAsRead_data();
    void fileAtTheElementLimitSavesAsRead();
    void areaHotspotsAreToldOf_data();
    void areaHotspotsAreToldOf();
    void memoryBoundsTheLoadOfEveryKind_data();
    void memoryBoundsTheLoadOfEveryKind();
    void theBoundCoversWhatTheLoadTakes_data();
    void theBoundCoversWhatTheLoadTakes();
};

void TestProjectLimits::savedAtEachLimitLoadsBack_data()
{
    QTest::addColumn<int>("dimension");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("elements, every hotspot with all its settings counted") << int(Elements) << "elements";
    QTest::newRow("the size of the file") << int(Size) << "larger than";
    QTest::newRow("the longest text, a hotspot's link") << int(OneText) << "a text longer than";
    QTest::newRow("all texts together") << int(AllTexts) << "of text in all";
}

// Found as a folder poured into a template of 220,000 point hotspots: loaded without
// complaint, saved with every hotspot's settings as 3.52 million elements, which the load
// then refused. The table's limits are lowered here to the size of a small project, for
// the save and the load alike.
void TestProjectLimits::savedAtEachLimitLoadsBack()
{
    QFETCH(int, dimension);
    QFETCH(QString, refusal);
    QTemporaryDir dir;
    ProjectTest::RecordingSink sink;
    const BcObjectProjectSPtr project = limitsProject();
    const QString measured = dir.filePath(QStringLiteral("measured.tscr"));
    QCOMPARE(project->save(measured), 0);
    const QByteArray bytes = TestSupport::fileBytes(measured);
    BcXmlReader reader(BcXmlReader::ProjectFile, measured);
    QVERIFY(reader.check(bytes, ProjectTest::gridItemStream()));
    const BcXmlReader::Counts counts = reader.counts();
    qint64 value = dimension == Elements ? counts.elements
                         : dimension == Size   ? bytes.size()
                         : dimension == OneText ? counts.longestText
                                                : counts.totalText;
    QVERIFY(value > 1);

    // At the limit: saved, and loaded back whole.
    BcOutsideKind::Limits limits = BcXmlReader::limits(BcXmlReader::ProjectFile);
    setLimit(limits, LimitDimension(dimension), value);
    BcXmlReader::setTestLimits(BcXmlReader::ProjectFile, &limits);
    const QString atLimit = dir.filePath(QStringLiteral("at-limit.tscr"));
    QCOMPARE(project->save(atLimit), 0);
    QCOMPARE(TestSupport::fileBytes(atLimit).size(), bytes.size());
    {
        BcObjectProject loaded;
        QCOMPARE(loaded.load(atLimit, BcProgressSPtr(), QString()), 0);
        QCOMPARE(loaded.elements.size(), project->elements.size());
        QCOMPARE(loaded.image(5, 1, 0, 0)->fileName, QStringLiteral("images/shot_11.jpg"));
    }
    QVERIFY2(sink.messages.isEmpty(), qPrintable(sink.messages.join('\n')));

    // Below the size it has indented, the project is written without line breaks.
    if (dimension == Size) {
        setLimit(limits, Size, value - 1);
        BcXmlReader::setTestLimits(BcXmlReader::ProjectFile, &limits);
        const QString compact = dir.filePath(QStringLiteral("compact.tscr"));
        QCOMPARE(project->save(compact), 0);
        value = TestSupport::fileBytes(compact).size();
        QVERIFY(value < bytes.size());
        BcObjectProject loaded;
        QCOMPARE(loaded.load(compact, BcProgressSPtr(), QString()), 0);
        QCOMPARE(loaded.elements.size(), project->elements.size());
        QCOMPARE(loaded.image(5, 1, 0, 0)->fileName, QStringLiteral("images/shot_11.jpg"));
    }

    // One below it: the save says why and leaves the user's file as it was, and the
    // load refuses the same project.
    setLimit(limits, LimitDimension(dimension), value - 1);
    BcXmlReader::setTestLimits(BcXmlReader::ProjectFile, &limits);
    const QString previous = dir.filePath(QStringLiteral("previous.tscr"));
    {
        QFile file(previous);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("the user's previous project");
    }
    QCOMPARE(project->save(previous), -1);
    QCOMPARE(TestSupport::fileBytes(previous), QByteArray("the user's previous project"));
    QCOMPARE(sink.messages.size(), 1);
    QVERIFY2(sink.messages.first().contains(refusal), qPrintable(sink.messages.first()));
    QVERIFY2(sink.messages.first().contains(QStringLiteral("previous.tscr")), qPrintable(sink.messages.first()));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), dimension == Size ? 4 : 3);
    BcObjectProject again;
    QVERIFY(again.load(atLimit, BcProgressSPtr(), QString()) < 0);
}

namespace {

// A project file of the body in its object element, written as another program might.
QByteArray projectFile(const QByteArray &body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<turnscopeconfig version=\"4.0.1a\"><object>" + body
           + "</object></turnscopeconfig>\n";
}

QByteArray repeated(const QByteArray &unit, int count)
{
    QByteArray bytes;
    for (int i = 0; i < count; ++i)
        bytes += unit;
    return bytes;
}

qint64 fileElements(const QByteArray &bytes)
{
    BcXmlReader reader(BcXmlReader::ProjectFile, QStringLiteral("counted"));
    return reader.check(bytes, ProjectTest::gridItemStream()) ? reader.counts().elements : -1;
}

} // namespace

void TestProjectLimits::fileAtTheElementLimitSavesAsRead_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray skeleton = "<projectsettings/><input/><control/><userdata/><imageprocessing/><hotspots/>";
    QTest::newRow("bare HTML5 outputs") << projectFile(skeleton + "<output>" + repeated("<htmlcss/>", 40) + "</output>");
    QTest::newRow("bare QTVR outputs") << projectFile(skeleton + "<output>" + repeated("<qtvr/>", 40) + "</output>");
    QTest::newRow("bare Flash outputs") << projectFile(skeleton + "<output>" + repeated("<flash/>", 40) + "</output>");
    QTest::newRow("every output kind bare, and no skeleton")
        << projectFile("<output>" + repeated("<htmlcss/><qtvr/><flash/>", 10) + "</output>");
    QTest::newRow("the skeleton missing, the limit filled with user data")
        << projectFile("<userdata>" + repeated("<note>n</note>", 60) + "</userdata>");
    QTest::newRow("a grid without its counts")
        << projectFile("<input><images>" + repeated("<image><orderid>0,0,0,0</orderid><filename>a.jpg</filename></image>", 3)
                       + "</images></input>");
    QTest::newRow("an empty object") << projectFile(QByteArray());
}

// Found at about two million elements: outputs written bare were saved with every part
// the reader builds for them, four or nine times the elements read, and a file of exactly
// the limit with the parts of the project's skeleton added, and both were refused. A file
// that opens saves, with no more elements than it held, and opens again the same. The
// element limit is lowered to the file's own count.
void TestProjectLimits::fileAtTheElementLimitSavesAsRead()
{
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    ProjectTest::RecordingSink sink;
    const QString read = dir.filePath(QStringLiteral("read.tscr"));
    QVERIFY(TestSupport::putFile(read, bytes));
    const qint64 elements = fileElements(bytes);
    QVERIFY(elements > 0);
    BcOutsideKind::Limits limits = BcXmlReader::limits(BcXmlReader::ProjectFile);
    limits.elements = elements;
    BcXmlReader::setTestLimits(BcXmlReader::ProjectFile, &limits);

    BcObjectProject first;
    QCOMPARE(first.load(read, BcProgressSPtr(), QString()), 0);
    QVERIFY(!first.isModified());
    const QString saved = dir.filePath(QStringLiteral("saved.tscr"));
    QVERIFY2(first.save(saved) == 0, qPrintable(sink.messages.join('\n')));
    QVERIFY2(sink.messages.isEmpty(), qPrintable(sink.messages.join('\n')));
    const qint64 savedElements = fileElements(TestSupport::fileBytes(saved));
    QVERIFY2(savedElements > 0 && savedElements <= elements, qPrintable(QString::number(savedElements)));
    // Saving again writes the same.
    QCOMPARE(first.save(saved), 0);
    QCOMPARE(fileElements(TestSupport::fileBytes(saved)), savedElements);

    BcObjectProject second;
    QCOMPARE(second.load(saved, BcProgressSPtr(), QString()), 0);
    QCOMPARE(second.documentText(), first.documentText());
    QCOMPARE(second.configuration()->output->outputs.size(), first.configuration()->output->outputs.size());
    QCOMPARE(ProjectTest::gridText(second), ProjectTest::gridText(first));
}

void TestProjectLimits::areaHotspotsAreToldOf_data()
{
    QTest::addColumn<QByteArray>("area");
    QTest::newRow("type area") << QByteArray("<hotspot><type>area</type><id>a</id></hotspot>");
    QTest::newRow("no type, which reads as area") << QByteArray("<hotspot><id>a</id></hotspot>");
    QTest::newRow("a type this version does not know") << QByteArray("<hotspot><type>cube</type></hotspot>");
}

// Found as 633,333 area hotspots dropped by a save that said nothing and ended well. The
// project keeps no area hotspots; it says so when it opens such a file and when it saves
// it, once.
void TestProjectLimits::areaHotspotsAreToldOf()
{
    QFETCH(QByteArray, area);
    QTemporaryDir dir;
    ProjectTest::RecordingSink sink;
    const QString read = dir.filePath(QStringLiteral("areas.tscr"));
    QVERIFY(TestSupport::putFile(
        read, projectFile("<hotspots>" + repeated(area, 3) + "<hotspot><type>point</type><id>p</id></hotspot>"
                          + area + "</hotspots>")));
    BcObjectProject project;
    QCOMPARE(project.load(read, BcProgressSPtr(), QString()), 0);
    QCOMPARE(project.elements.size(), 1);
    QCOMPARE(sink.messages.size(), 1);
    QVERIFY2(sink.messages.last().contains(QStringLiteral("4 hotspot")), qPrintable(sink.messages.last()));
    QVERIFY2(sink.messages.last().contains(QStringLiteral("areas.tscr")), qPrintable(sink.messages.last()));

    const QString saved = dir.filePath(QStringLiteral("saved.tscr"));
    QCOMPARE(project.save(saved), 0);
    QCOMPARE(sink.messages.size(), 2);
    QVERIFY2(sink.messages.last().contains(QStringLiteral("4 hotspot")), qPrintable(sink.messages.last()));
    QVERIFY2(sink.messages.last().contains(QStringLiteral("saved.tscr")), qPrintable(sink.messages.last()));
    // What was saved holds none, and neither the next save nor its load has any to tell of.
    QCOMPARE(project.save(saved), 0);
    BcObjectProject again;
    QCOMPARE(again.load(saved, BcProgressSPtr(), QString()), 0);
    QCOMPARE(again.elements.size(), 1);
    QCOMPARE(sink.messages.size(), 2);
}

void TestProjectLimits::memoryBoundsTheLoadOfEveryKind_data()
{
    QTest::addColumn<QByteArray>("unit");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    QTest::newRow("bare outputs") << QByteArray("<htmlcss/>") << QByteArray("<output>") << QByteArray("</output>");
    QTest::newRow("bare Flash outputs") << QByteArray("<flash/>") << QByteArray("<output>") << QByteArray("</output>");
    QTest::newRow("entries of an output's values")
        << QByteArray("<value id=\"k\">v</value>") << QByteArray("<output><htmlcss><values>")
        << QByteArray("</values></htmlcss></output>");
    QTest::newRow("hotspots") << QByteArray("<hotspot><type>point</type></hotspot>") << QByteArray("<hotspots>")
                              << QByteArray("</hotspots>");
    QTest::newRow("cells of the grid")
        << QByteArray("<image><orderid>0,0,0,0</orderid><filename>a.jpg</filename></image>")
        << QByteArray("<input><columns>1</columns><images>") << QByteArray("</images></input>");
    QTest::newRow("texts") << QByteArray("<note>") + QByteArray(200, 'n') + "</note>" << QByteArray("<userdata>")
                                << QByteArray("</userdata>");
}

// Found as 1.9 million bare outputs, or entries of an output's values, that took over
// 5 GB to open within every count. The load is bounded by the memory it will take, here
// lowered to 8 MiB: whatever fills it, a file beyond is refused before its tree is built,
// with the file and the reason, and a twentieth of it opens.
void TestProjectLimits::memoryBoundsTheLoadOfEveryKind()
{
    QFETCH(QByteArray, unit);
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QTemporaryDir dir;
    ProjectTest::RecordingSink sink;
    BcOutsideKind::Limits limits = BcXmlReader::limits(BcXmlReader::ProjectFile);
    limits.memory = 8 * 1024 * 1024;
    BcXmlReader::setTestLimits(BcXmlReader::ProjectFile, &limits);
    const QString large = dir.filePath(QStringLiteral("large.tscr"));
    const QString small = dir.filePath(QStringLiteral("small.tscr"));
    QVERIFY(TestSupport::putFile(large, projectFile(before + repeated(unit, 20000) + after)));
    QVERIFY(TestSupport::putFile(small, projectFile(before + repeated(unit, 1000) + after)));

    const BcProgressSPtr progress(new BcProgress);
    BcObjectProject project;
    QCOMPARE(project.load(large, progress, QString()), -2);
    QVERIFY2(progress->messages().contains(QStringLiteral("large.tscr")), qPrintable(progress->messages()));
    QVERIFY2(progress->messages().contains(QStringLiteral("of memory to read")), qPrintable(progress->messages()));
    QCOMPARE(project.load(small, progress, QString()), 0);
    // What opens saves, its memory counted as the load counts it.
    QCOMPARE(project.save(dir.filePath(QStringLiteral("saved.tscr"))), 0);
}

void TestProjectLimits::theBoundCoversWhatTheLoadTakes_data()
{
    memoryBoundsTheLoadOfEveryKind_data();
    QTest::newRow("long texts") << QByteArray("<note>") + QByteArray(2000, 'n') + "</note>" << QByteArray("<userdata>")
                                << QByteArray("</userdata>");
    QTest::newRow("long values of an output")
        << QByteArray("<value id=\"key\">") + QByteArray(1000, 'v') + "</value>" << QByteArray("<output><htmlcss><values>")
        << QByteArray("</values></htmlcss></output>");
}

// The bound is only as good as the estimate under it: of every kind, what a load really
// takes at its peak (the file's bytes, its tree and what the project makes of it) is
// within the estimate, so a limit just below what was taken refuses the file; and the
// estimate is not so far above it that a file of a third of the limit's worth is refused.
void TestProjectLimits::theBoundCoversWhatTheLoadTakes()
{
    QFETCH(QByteArray, unit);
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QTemporaryDir dir;
    ProjectTest::RecordingSink sink;
    const QString file = dir.filePath(QStringLiteral("measured.tscr"));
    QVERIFY(TestSupport::putFile(file, projectFile(before + repeated(unit, 40000) + after)));
    const qint64 taken = peakOfLoad(file);
    if (taken < 0)
        QSKIP("the system does not tell a process's peak memory");
    QVERIFY(taken > 0);

    BcOutsideKind::Limits limits = BcXmlReader::limits(BcXmlReader::ProjectFile);
    limits.memory = taken - 1;
    BcXmlReader::setTestLimits(BcXmlReader::ProjectFile, &limits);
    BcObjectProject project;
    QVERIFY2(project.load(file, BcProgressSPtr(), QString()) == -2,
             qPrintable(QStringLiteral("loaded within %1 bytes, having taken %2").arg(taken - 1).arg(taken)));
    limits.memory = 3 * taken;
    BcXmlReader::setTestLimits(BcXmlReader::ProjectFile, &limits);
    QCOMPARE(project.load(file, BcProgressSPtr(), QString()), 0);
}

TURNSCOPE_TEST(TestProjectLimits);

#include "tst_projectlimits.moc"
