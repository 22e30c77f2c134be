// What the program saves, its reader loads: the save counts a project as the load counts
// it and refuses, leaving the file as it was, what the load would refuse.
#include "projecttesthelpers.h"
#include "common/bcprogress.h"
#include "config/bcxmlreader.h"
#include "testsupport/testsupport.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <numeric>
#include <vector>

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

enum LimitDimension { Elements, Size, OneText, AllTexts, Memory };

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
    case Memory: limits.memory = value; break;
    }
}

// The resident memory that loading the file adds at its peak, measured in a child process
// whose freed memory is handed back first and whose peak is set to where it starts; -1
// when the file does not load or the system cannot tell.
qint64 measureLoad(const QString &file)
{
    malloc_trim(0);
    if (!TestSupport::resetPeakMemory())
        return -1;
    const qint64 before = TestSupport::statusBytes("VmRSS");
    BcObjectProject project;
    if (project.load(file, BcProgressSPtr(), QString()) != 0 || before <= 0)
        return -1;
    return TestSupport::statusBytes("VmHWM") - before;
}

// Measures loads, each in a process of its own forked from one that was itself forked
// before any test loaded anything: a process forked from the tests' own would start from
// a heap that earlier loads left scattered, and its peak would say as much about them as
// about the file (by some megabytes either way).
class LoadMeasurer
{
public:
    void start()
    {
        if (::pipe(m_requests) != 0 || ::pipe(m_replies) != 0)
            return;
        m_server = ::fork();
        if (m_server == 0) {
            ::close(m_requests[1]);
            ::close(m_replies[0]);
            serve();
            ::_exit(0);
        }
        ::close(m_requests[0]);
        ::close(m_replies[1]);
    }
    void stop()
    {
        if (m_server <= 0)
            return;
        ::close(m_requests[1]);
        ::close(m_replies[0]);
        int status = 0;
        ::waitpid(m_server, &status, 0);
        m_server = -1;
    }
    qint64 peakOfLoad(const QString &file)
    {
        if (m_server <= 0)
            return -1;
        const QByteArray path = QFile::encodeName(file);
        const qint64 length = path.size();
        qint64 taken = -1;
        if (::write(m_requests[1], &length, sizeof length) != ssize_t(sizeof length)
            || ::write(m_requests[1], path.constData(), size_t(length)) != ssize_t(length)
            || ::read(m_replies[0], &taken, sizeof taken) != ssize_t(sizeof taken))
            return -1;
        return taken;
    }

private:
    void serve()
    {
        qint64 length = 0;
        while (::read(m_requests[0], &length, sizeof length) == ssize_t(sizeof length)) {
            QByteArray path(length, Qt::Uninitialized);
            if (::read(m_requests[0], path.data(), size_t(length)) != ssize_t(length))
                return;
            int ends[2];
            qint64 taken = -1;
            if (::pipe(ends) == 0) {
                const pid_t child = ::fork();
                if (child == 0) {
                    ::close(ends[0]);
                    taken = measureLoad(QFile::decodeName(path));
                    [[maybe_unused]] const ssize_t written = ::write(ends[1], &taken, sizeof taken);
                    ::_exit(0);
                }
                ::close(ends[1]);
                if (::read(ends[0], &taken, sizeof taken) != ssize_t(sizeof taken))
                    taken = -1;
                ::close(ends[0]);
                int status = 0;
                ::waitpid(child, &status, 0);
            }
            if (::write(m_replies[1], &taken, sizeof taken) != ssize_t(sizeof taken))
                return;
        }
    }

    pid_t m_server = -1;
    int m_requests[2] = {-1, -1};
    int m_replies[2] = {-1, -1};
};

LoadMeasurer &loadMeasurer()
{
    static LoadMeasurer measurer;
    return measurer;
}

qint64 peakOfLoad(const QString &file)
{
    return loadMeasurer().peakOfLoad(file);
}

} // namespace

class TestProjectLimits : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        ProjectTest::prepareApplication();
        loadMeasurer().start();
    }
    void cleanupTestCase() { loadMeasurer().stop(); }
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
    void mixesAreReckonedAsTheyTake_data();
    void mixesAreReckonedAsTheyTake();
    void whatOpensAtEachLimitSaves_data();
    void whatOpensAtEachLimitSaves();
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

// A project file of the body in its object element, written as another program might, its
// root named as this program names it.
QByteArray projectFile(const QByteArray &body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<turnscopeconfig rev=\"20869\" version=\"4.0.1a\"><object>" + body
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

// Every kind of thing the project reader keeps, as the program writes it or as bare as a
// file may have it: where its units stand below the project's element, one unit ("%1" is
// its number), what the element they stand in holds besides ("%N" is the count of units)
// and how many units make a load of some 20 MB.
struct MemoryKind
{
    const char *name;
    QByteArray path;
    QByteArray unit;
    QByteArray besides;
    int count;
};

const MemoryKind memoryKinds[] = {
    {"cells of the grid", "input/images",
     "<image><orderid>%1,0,0,0</orderid><filename>images/shot_%1.jpg</filename></image>", "<columns>%N</columns>", 40000},
    {"bare HTML5 outputs", "output", "<htmlcss/>", "", 6000},
    {"bare QTVR outputs", "output", "<qtvr/>", "", 6000},
    {"bare Flash outputs", "output", "<flash/>", "", 2500},
    {"HTML5 outputs as saved", "output",
     "<htmlcss><filename>out%1/object.xml</filename><html><filename>out%1/index.html</filename></html></htmlcss>", "",
     4000},
    {"entries of an output's values", "output/htmlcss/values", "<value id=\"k%1\">v</value>", "", 7000},
    {"long values of an output", "output/htmlcss/values", "<value id=\"key%1\">" + QByteArray(1000, 'v') + "</value>", "",
     2000},
    {"level tiles", "output/htmlcss", "<leveltile><width>%1</width></leveltile>", "", 18000},
    {"menu links", "output/htmlcss", "<menulink><text>Link %1</text><url>https://example.org/%1</url></menulink>", "",
     11000},
    {"assets", "output/htmlcss", "<assets>files/asset%1.png</assets>", "", 25000},
    {"bare point hotspots", "hotspots", "<hotspot><type>point</type></hotspot>", "", 18000},
    {"point hotspots", "hotspots",
     "<hotspot><id>Point%1</id><title>Hotspot %1</title><linktype>url</linktype><url>https://example.org/%1</url>"
     "<type>point</type><pointitem><xpos>10</xpos><ypos>20</ypos></pointitem></hotspot>",
     "", 4000},
    {"polygon hotspots", "hotspots",
     "<hotspot><id>Poly%1</id><type>poly</type><polyitem><column>1</column><polygons>(0,0)(10,0)(5,8)(2,9)</polygons>"
     "</polyitem></hotspot>",
     "", 6000},
    {"area hotspots", "hotspots", "<hotspot><type>area</type><id>a%1</id></hotspot>", "", 13000},
    {"hotspots with custom values", "hotspots",
     "<hotspot><customprops><custompropvalue><variablename>speed</variablename><propvalue>%1</propvalue>"
     "</custompropvalue></customprops><id>P%1</id><type>point</type></hotspot>",
     "", 5000},
    {"bare mask polygons", "imageprocessing/masks", "<maskpoly/>", "", 40000},
    {"mask polygons", "imageprocessing/masks",
     "<maskpoly><id>m%1</id><column>1</column><polygon>(0,0)(10,0)(5,8)(2,9)</polygon></maskpoly>", "", 8500},
    {"guides", "imageprocessing", "<guide><id>g%1</id><position>41.5</position><horizontal>0</horizontal></guide>", "",
     8500},
    {"individual transforms", "imageprocessing/transform",
     "<individualtransform><column>%1</column><offx>3</offx><offy>-2</offy></individualtransform>", "", 8000},
    {"dewobble transforms", "imageprocessing/transform",
     "<dewobbletransform><row>%1</row><majoroffx>2</majoroffx></dewobbletransform>", "", 10000},
    {"translations", "projectsettings/translationsnames", "<value id=\"l%1\">Language %1</value>", "", 7000},
    {"state titles", "projectsettings", "<statestitles>View State %1</statestitles>", "", 24000},
    {"custom properties", "",
     "<customproperty><variablename>v%1</variablename><description>Speed</description><defaultvalue>1</defaultvalue>"
     "</customproperty>",
     "", 7500},
    {"custom property values", "userdata/customprops",
     "<custompropvalue><variablename>v%1</variablename><propvalue>3</propvalue></custompropvalue>", "", 10500},
    {"texts", "userdata", "<note>" + QByteArray(200, 'n') + "</note>", "", 10000},
    {"long texts", "userdata", "<note>" + QByteArray(2000, 'n') + "</note>", "", 1100},
};
constexpr int memoryKindCount = int(sizeof memoryKinds / sizeof memoryKinds[0]);

// An element of a project file being put together: what it holds besides, its child
// elements, its units.
struct Place
{
    QByteArray tag;
    QByteArray besides;
    std::vector<Place> children;
    QByteArray units;

    Place &child(const QByteArray &name)
    {
        for (Place &place : children) {
            if (place.tag == name)
                return place;
        }
        children.push_back({name, {}, {}, {}});
        return children.back();
    }
    QByteArray text() const
    {
        QByteArray inner = besides;
        for (const Place &place : children)
            inner += place.text();
        inner += units;
        return tag.isEmpty() ? inner : "<" + tag + ">" + inner + "</" + tag + ">";
    }
};

// The file of so many units of each kind, every kind where it belongs.
QByteArray mixFile(const std::vector<std::pair<int, int>> &counts)
{
    Place object;
    for (const auto &[kind, count] : counts) {
        const MemoryKind &k = memoryKinds[kind];
        Place *place = &object;
        Place *parent = &object;
        for (const QByteArray &tag : k.path.split('/')) {
            if (tag.isEmpty())
                continue;
            parent = place;
            place = &place->child(tag);
        }
        parent->besides += QByteArray(k.besides).replace("%N", QByteArray::number(count));
        QByteArray units;
        units.reserve(qsizetype(count) * (k.unit.size() + 8));
        for (int i = 0; i < count; ++i)
            units += QByteArray(k.unit).replace("%1", QByteArray::number(i));
        place->units += units;
    }
    return projectFile(object.text());
}

// Whether the reader's reckoning of the file's load lies between what the load took at
// its peak and 1.3 times that: a bound just below the peak refuses the file, one of 1.3
// times it opens it. Says why not in why.
bool reckonedAsTaken(const QString &file, qint64 taken, QString *why)
{
    BcOutsideKind::Limits limits = BcXmlReader::limits(BcXmlReader::ProjectFile);
    limits.memory = taken - 1;
    BcXmlReader::setTestLimits(BcXmlReader::ProjectFile, &limits);
    BcObjectProject project;
    if (project.load(file, BcProgressSPtr(), QString()) != -2) {
        *why = QStringLiteral("loaded within %1 bytes, having taken %2").arg(taken - 1).arg(taken);
        return false;
    }
    limits.memory = taken + taken * 3 / 10;
    BcXmlReader::setTestLimits(BcXmlReader::ProjectFile, &limits);
    if (project.load(file, BcProgressSPtr(), QString()) != 0) {
        *why = QStringLiteral("refused within %1 bytes, having taken %2").arg(limits.memory).arg(taken);
        return false;
    }
    return true;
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
    // As many as take more than the bound; a cell of the grid takes less than the others.
    QTest::addColumn<int>("count");
    QTest::newRow("bare outputs") << QByteArray("<htmlcss/>") << QByteArray("<output>") << QByteArray("</output>")
                                  << 20000;
    QTest::newRow("bare Flash outputs") << QByteArray("<flash/>") << QByteArray("<output>") << QByteArray("</output>")
                                        << 20000;
    QTest::newRow("entries of an output's values")
        << QByteArray("<value id=\"k\">v</value>") << QByteArray("<output><htmlcss><values>")
        << QByteArray("</values></htmlcss></output>") << 20000;
    QTest::newRow("hotspots") << QByteArray("<hotspot><type>point</type></hotspot>") << QByteArray("<hotspots>")
                              << QByteArray("</hotspots>") << 20000;
    QTest::newRow("cells of the grid")
        << QByteArray("<image><orderid>0,0,0,0</orderid><filename>a.jpg</filename></image>")
        << QByteArray("<input><columns>1</columns><images>") << QByteArray("</images></input>") << 40000;
    QTest::newRow("texts") << QByteArray("<note>") + QByteArray(200, 'n') + "</note>" << QByteArray("<userdata>")
                           << QByteArray("</userdata>") << 20000;
}

// Found as 1.9 million bare outputs, or entries of an output's values, that took over
// 5 GB to open within every count. The load is bounded by the memory it will take, here
// lowered to 12 MiB (of which any load is reckoned to take 4.5): whatever fills it, a file
// beyond is refused before its tree is built, with the file and the reason, and a
// twentieth of it opens.
void TestProjectLimits::memoryBoundsTheLoadOfEveryKind()
{
    QFETCH(QByteArray, unit);
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QFETCH(int, count);
    QTemporaryDir dir;
    ProjectTest::RecordingSink sink;
    BcOutsideKind::Limits limits = BcXmlReader::limits(BcXmlReader::ProjectFile);
    limits.memory = 12 * 1024 * 1024;
    BcXmlReader::setTestLimits(BcXmlReader::ProjectFile, &limits);
    const QString large = dir.filePath(QStringLiteral("large.tscr"));
    const QString small = dir.filePath(QStringLiteral("small.tscr"));
    QVERIFY(TestSupport::putFile(large, projectFile(before + repeated(unit, count) + after)));
    QVERIFY(TestSupport::putFile(small, projectFile(before + repeated(unit, count / 20) + after)));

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
    QTest::addColumn<int>("kind");
    for (int kind = 0; kind < memoryKindCount; ++kind)
        QTest::newRow(memoryKinds[kind].name) << kind;
}

// The bound is only as good as the estimate under it. Found as 1.9 million bare mask
// polygons, 633,333 area hotspots and a mix of twenty kinds, all of which had opened,
// refused: the estimate charged some kinds four times what they take. Of every kind the
// reader keeps, what a load really takes at its peak (the file's bytes, its tree and what
// the project makes of it) is within the estimate, and the estimate is at most 1.3 times
// it.
void TestProjectLimits::theBoundCoversWhatTheLoadTakes()
{
    QFETCH(int, kind);
    QTemporaryDir dir;
    ProjectTest::RecordingSink sink;
    const QString file = dir.filePath(QStringLiteral("measured.tscr"));
    QVERIFY(TestSupport::putFile(file, mixFile({{kind, memoryKinds[kind].count}})));
    const qint64 taken = peakOfLoad(file);
    if (taken < 0)
        QSKIP("the system does not tell a process's peak memory");
    QVERIFY(taken > 0);
    QString why;
    QVERIFY2(reckonedAsTaken(file, taken, &why), qPrintable(why));
}

void TestProjectLimits::mixesAreReckonedAsTheyTake_data()
{
    QTest::addColumn<quint32>("seed");
    for (quint32 seed = 1; seed <= 6; ++seed)
        QTest::newRow(qPrintable(QStringLiteral("mix %1").arg(seed))) << seed;
}

// However the kinds are mixed, the sum the reader reckons lies between the load's peak and
// 1.3 times it: generated mixes of some of the kinds, in amounts that take about what one
// kind of the table takes, each opened under a bound just above what it takes and refused
// under one just below.
void TestProjectLimits::mixesAreReckonedAsTheyTake()
{
    QFETCH(quint32, seed);
    QRandomGenerator random(seed);
    std::vector<int> kinds(memoryKindCount);
    std::iota(kinds.begin(), kinds.end(), 0);
    std::shuffle(kinds.begin(), kinds.end(), random);
    kinds.resize(size_t(3 + random.bounded(memoryKindCount - 3)));
    std::vector<double> weights;
    for (size_t i = 0; i < kinds.size(); ++i)
        weights.push_back(0.1 + random.generateDouble());
    const double sum = std::accumulate(weights.begin(), weights.end(), 0.0);
    std::vector<std::pair<int, int>> counts;
    QStringList named;
    for (size_t i = 0; i < kinds.size(); ++i) {
        const int count = std::max(1, int(memoryKinds[kinds[i]].count * weights[i] / sum));
        counts.push_back({kinds[i], count});
        named << QStringLiteral("%1 %2").arg(count).arg(QLatin1String(memoryKinds[kinds[i]].name));
    }
    QTemporaryDir dir;
    ProjectTest::RecordingSink sink;
    const QString file = dir.filePath(QStringLiteral("mix.tscr"));
    QVERIFY(TestSupport::putFile(file, mixFile(counts)));
    const qint64 taken = peakOfLoad(file);
    if (taken < 0)
        QSKIP("the system does not tell a process's peak memory");
    QString why;
    QVERIFY2(reckonedAsTaken(file, taken, &why), qPrintable(named.join(QStringLiteral(", ")) + QStringLiteral(": ") + why));
}

void TestProjectLimits::whatOpensAtEachLimitSaves_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("dimension");
    QTest::addColumn<qint64>("limit");
    for (int kind = 0; kind < memoryKindCount; ++kind) {
        // Whether the units have text of their own, which the root's attributes have too.
        qint64 texts[2] = {0, 0};
        for (int count : {1, 2}) {
            BcXmlReader reader(BcXmlReader::ProjectFile, QStringLiteral("counted"));
            QVERIFY(reader.check(mixFile({{kind, count}}), ProjectTest::gridItemStream()));
            texts[count - 1] = reader.counts().totalText;
        }
        const QByteArray name = memoryKinds[kind].name;
        QTest::newRow(name + ", elements") << kind << int(Elements) << qint64(600);
        QTest::newRow(name + ", the file's size") << kind << int(Size) << qint64(16 * 1024);
        if (texts[1] > texts[0])
            QTest::newRow(name + ", all texts") << kind << int(AllTexts) << qint64(4 * 1024);
        // Half a megabyte above what an empty project is reckoned at.
        QTest::newRow(name + ", memory") << kind << int(Memory) << qint64(5120 * 1024);
    }
}

// Found as 704,550 bare HTML5 outputs that opened at up to 1.99 GB and could not be saved:
// their indentation alone took the written text past the memory bound, and the save
// tried without indentation only for the size. With a limit lowered, the last file of
// each kind that opens (found by halving) saves, and what it saved opens.
void TestProjectLimits::whatOpensAtEachLimitSaves()
{
    QFETCH(int, kind);
    QFETCH(int, dimension);
    QFETCH(qint64, limit);
    QTemporaryDir dir;
    ProjectTest::RecordingSink sink;
    BcOutsideKind::Limits limits = BcXmlReader::limits(BcXmlReader::ProjectFile);
    setLimit(limits, LimitDimension(dimension), limit);
    BcXmlReader::setTestLimits(BcXmlReader::ProjectFile, &limits);
    const QString file = dir.filePath(QStringLiteral("edge.tscr"));
    const auto opens = [&](int count) {
        if (!TestSupport::putFile(file, mixFile({{kind, count}})))
            return false;
        BcObjectProject project;
        return project.load(file, BcProgressSPtr(), QString()) == 0;
    };
    int opened = 0;
    int refused = 1;
    while (refused < (1 << 20) && opens(refused)) {
        opened = refused;
        refused *= 2;
    }
    QVERIFY(refused < (1 << 20));
    while (refused - opened > 1) {
        const int count = opened + (refused - opened) / 2;
        (opens(count) ? opened : refused) = count;
    }
    QVERIFY(opened > 0);
    QVERIFY(opens(opened));
    BcObjectProject project;
    QCOMPARE(project.load(file, BcProgressSPtr(), QString()), 0);
    const QString saved = dir.filePath(QStringLiteral("saved.tscr"));
    QVERIFY2(project.save(saved) == 0, qPrintable(QStringLiteral("%1 units: ").arg(opened) + sink.messages.join('\n')));
    BcObjectProject again;
    QCOMPARE(again.load(saved, BcProgressSPtr(), QString()), 0);
    QCOMPARE(again.elements.size(), project.elements.size());
}

TURNSCOPE_TEST(TestProjectLimits);

#include "tst_projectlimits.moc"
