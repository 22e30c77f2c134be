// What the program saves, its reader loads: the save counts a project as the load counts
// it and refuses, leaving the file as it was, what the load would refuse.
#include "projecttesthelpers.h"
#include "config/bcxmlreader.h"
#include "testsupport/testsupport.h"

#include <QTemporaryDir>
#include <QtTest>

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

} // namespace

class TestProjectLimits : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { ProjectTest::prepareApplication(); }
    void cleanup() { BcXmlReader::setTestLimits(BcXmlReader::ProjectFile, nullptr); }
    void savedAtEachLimitLoadsBack_data();
    void savedAtEachLimitLoadsBack();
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

TURNSCOPE_TEST(TestProjectLimits);

#include "tst_projectlimits.moc"
