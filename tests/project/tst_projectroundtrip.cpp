// What opens, saves: a project file that asks as much of one of the reader's limits
// (elements, bytes, the longest text, all texts) as it takes is saved within them, in no
// more elements than it had, and read again it is the project it was. Found as a
// file of 180,000 point hotspots of nine elements each, which opened and exported but
// whose save wrote sixteen to twenty-three elements a hotspot and was refused: a user who
// opened it could not keep an edit. The files here are written as other programs and
// older versions write them, each setting stored or left out, stored at its default or
// not, at random (a fixed seed), for every kind of item a project file holds in numbers.
#include "projecttesthelpers.h"
#include "common/bcxmlwriter.h"
#include "config/bcxmlreader.h"
#include "project/bcelementconfig.h"
#include "testsupport/testsupport.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The numeric value goes through the data table as an int and also seeds the random settings in
// fileItems(), so a new order of the names changes the files that are written.
enum ItemKind { BenchmarkPointHotspots, PointHotspots, PolygonHotspots, MaskPolygons, GridCells, SparseGrid };
// Says which single field of the reader's limits a row lowers to what its file needs; the other
// fields keep their normal values.
enum ReaderLimit { MostElements, MostBytes, LongestText, MostText };

// Writes a file's items: each setting stored, left out, or stored at its default.
class ItemWriter
{
public:
    // One seed gives one sequence, so a call added in the middle changes the settings drawn after
    // it. Calls joined by + in one expression have no order fixed by C++, so the test measures the
    // bytes it gets and expects no particular text.
    explicit ItemWriter(quint32 seed)
        : m_random(seed)
    {
    }

    // Gives 0 to count - 1, which keeps pickOf() inside its list.
    int pick(int count) { return int(m_random.bounded(count)); }
    template <typename T>
    T pickOf(std::initializer_list<T> values) { return *(values.begin() + pick(int(values.size()))); }

    // The key with the text, or nothing one time in three.
    QByteArray maybe(const char *key, const QByteArray &text)
    {
        // The caller has drawn the text already, so a key that is left out uses up as many random
        // numbers as one that is stored.
        if (pick(3) == 0)
            return QByteArray();
        return tag(key, text);
    }
    // Empty text still gives an element, "<title/>", which is a different case from a key left
    // out. The text is not escaped here, so callers pass it ready for XML, as in "Lid &amp; base".
    static QByteArray tag(const char *key, const QByteArray &text)
    {
        return text.isEmpty() ? "<" + QByteArray(key) + "/>" : "<" + QByteArray(key) + ">" + text + "</" + key + ">";
    }
    // Both ends are included: number(-20, 500) draws 0 to 520 and returns -20 to 500.
    QByteArray number(int low, int high) { return QByteArray::number(low + pick(high - low + 1)); }
    // Zero comes up at least half the time; a range such as -3 to 3 can draw it as well. With 1
    // and 1 this is an even choice between "0" and "1".
    QByteArray zeroOr(int low, int high) { return pick(2) == 0 ? "0" : number(low, high); }
    QByteArray flag() { return pick(2) == 0 ? "0" : "1"; }
    // Three to five corners run together without a separator, as in "(10,20)(-5,0)(3,7)". Corners
    // may have negative coordinates.
    QByteArray polygon()
    {
        QByteArray text;
        for (int corner = 0, corners = 3 + pick(3); corner < corners; ++corner)
            text += "(" + number(-20, 500) + "," + number(-20, 400) + ")";
        return text;
    }

    // Settings common to point and polygon hotspots. The id is written in every case and numbered,
    // so a hotspot can be told from its neighbours; the other settings may be missing.
    QByteArray hotspotSettings(int index)
    {
        QByteArray text = tag("id", "Spot" + QByteArray::number(index));
        text += maybe("title", pickOf<QByteArray>({"", "A handle", "Lid &amp; base"}));
        text += maybe("description", pickOf<QByteArray>({"", "The maker's mark"}));
        text += maybe("url", pickOf<QByteArray>({"", "https://example.org/", "files/detail.jpg", "dQw4w9WgXcQ"}));
        text += maybe("target", pickOf<QByteArray>({"", "_blank", "_self"}));
        text += maybe("skinid", pickOf<QByteArray>({"", "ht_video_file", "ht_video_url", "ht_video_vimeo",
                                                    "ht_video_youtube", "ht_url", "my_marker"}));
        // Drawn independently of the subtype and the skin id, so a file can also hold pairs that
        // do not fit together, such as "pdf" with "videofile".
        text += maybe("linktype", pickOf<QByteArray>({"unknown", "url", "image", "info", "video", "pdf", "proxy",
                                                      "no such word", ""}));
        text += maybe("linksubtype", pickOf<QByteArray>({"unknown", "videofile", "videourl", "videovimeo",
                                                         "videoyoutube", "no such word"}));
        text += maybe("reusecolumn", flag());
        text += maybe("reuserow", flag());
        text += maybe("reusestate", flag());
        // One hotspot in four gets the list. It may hold no entries, and an entry may lack its
        // name, its value or both.
        if (pick(4) == 0) {
            text += "<customprops>";
            for (int i = 0, count = pick(3); i < count; ++i)
                text += "<custompropvalue>" + maybe("variablename", "var" + number(0, 3))
                        + maybe("propvalue", pickOf<QByteArray>({"", "red", "42"})) + "</custompropvalue>";
            text += "</customprops>";
        }
        return text;
    }

    QByteArray pointHotspot(int index)
    {
        QByteArray text = "<hotspot>" + hotspotSettings(index) + tag("type", "point");
        // The vector is present one time in three, and its axes are left out one by one, so it can
        // also be empty.
        if (pick(3) == 0)
            text += "<vector>" + maybe("x", pickOf<QByteArray>({"0", "1.5", "-2"})) + maybe("y", zeroOr(-3, 3))
                    + maybe("z", pickOf<QByteArray>({"0", "0.25"})) + "</vector>";
        text += maybe("customimage", pickOf<QByteArray>({"", "files/marker.png"}));
        text += maybe("width", zeroOr(1, 64));
        text += maybe("height", zeroOr(1, 64));
        // One to three places. Their cells are drawn independently, so two of them can name the
        // same column, row and state, or leave them out.
        for (int i = 0, count = 1 + pick(3); i < count; ++i)
            text += "<pointitem>" + maybe("column", zeroOr(1, 2)) + maybe("row", zeroOr(1, 1))
                    + maybe("state", zeroOr(1, 1)) + maybe("xpos", zeroOr(-10, 320)) + maybe("ypos", zeroOr(-10, 240))
                    + "</pointitem>";
        return text + "</hotspot>";
    }

    QByteArray polygonHotspot(int index)
    {
        QByteArray text = "<hotspot>" + hotspotSettings(index) + tag("type", "poly");
        text += maybe("usedefaultcolor", flag());
        text += maybe("backgroundcolor", pickOf<QByteArray>({"#0000ff,64", "#ff8000", "#102030,0", "none"}));
        text += maybe("bordercolor", pickOf<QByteArray>({"#0000ff", "#00ff00,200"}));
        for (int i = 0, count = 1 + pick(2); i < count; ++i) {
            text += "<polyitem>" + maybe("column", zeroOr(1, 2)) + maybe("row", zeroOr(1, 1)) + maybe("state", zeroOr(1, 1));
            // Zero to two outlines, so a polyitem without an outline occurs too. tag() is used and
            // not maybe(), because the loop count has already decided how many there are.
            for (int p = 0, polygons = pick(3); p < polygons; ++p)
                text += tag("polygons", polygon());
            text += "</polyitem>";
        }
        return text + "</hotspot>";
    }

    // Unlike a hotspot, a mask may lack even its id, and its polygon as well.
    QByteArray maskPolygon(int index)
    {
        return "<maskpoly>" + maybe("id", "Mask" + QByteArray::number(index)) + maybe("column", zeroOr(1, 2))
               + maybe("row", zeroOr(1, 1)) + maybe("state", zeroOr(1, 1)) + maybe("reusecolumn", flag())
               + maybe("reuserow", flag()) + maybe("reusestate", flag()) + maybe("polygon", polygon()) + "</maskpoly>";
    }

private:
    QRandomGenerator m_random;
};

// The items of the kind, count of them, as the file's hotspots, masks and grid; the
// grid's columns.
struct FileItems
{
    QByteArray hotspots;
    QByteArray masks;
    QByteArray images;
    // Stays 1 for hotspots and masks, which need no wide grid; the grid kinds set it to the number
    // of cells.
    int columns = 1;
};

FileItems fileItems(ItemKind kind, int count)
{
    // Gives each kind a sequence of its own that is the same in each run: PolygonHotspots, value
    // 2, gets the seed 15855.
    ItemWriter writer(quint32(kind) * 7919 + 17);
    FileItems items;
    for (int i = 0; i < count; ++i) {
        switch (kind) {
        case BenchmarkPointHotspots:
            // Nine elements a hotspot.
            items.hotspots += "<hotspot><id>Point" + QByteArray::number(i) + "</id><type>point</type><pointitem><column>0"
                              "</column><row>0</row><state>0</state><xpos>" + QByteArray::number(i % 320) + "</xpos><ypos>"
                              + QByteArray::number((i / 320) % 240) + "</ypos></pointitem></hotspot>";
            break;
        case PointHotspots: items.hotspots += writer.pointHotspot(i); break;
        case PolygonHotspots: items.hotspots += writer.polygonHotspot(i); break;
        case MaskPolygons: items.masks += writer.maskPolygon(i); break;
        case GridCells:
            items.images += "<image><orderid>" + QByteArray::number(i) + ",0,0,0</orderid><filename>images/shot_"
                            + QByteArray::number(i) + ".jpg</filename></image>";
            break;
        // With 4000 cells, 400 have a photo, 400 are named without a file and 3200 do not appear
        // in the file.
        case SparseGrid:
            // A cell in ten has a photo; the others are named with no file, or not at all.
            if (i % 10 == 0)
                items.images += "<image><orderid>" + QByteArray::number(i) + ",0,0,0</orderid><filename>images/shot_"
                                + QByteArray::number(i) + ".jpg</filename></image>";
            else if (i % 10 == 1)
                items.images += "<image><orderid>" + QByteArray::number(i) + ",0,0,0</orderid></image>";
            break;
        }
    }
    // Comes from the count and not from the cells written. The last cell a sparse grid of 4000
    // names is 3991, yet the grid keeps its full width.
    items.columns = (kind == GridCells || kind == SparseGrid) ? count : 1;
    return items;
}

// The project file: the sections the program itself writes, as an empty new project
// saves them, with the items in them.
QByteArray projectFile(const FileItems &items, const QString &folder)
{
    const BcObjectProjectSPtr blank = ProjectTest::templateProject();
    // Must come before the save, so that the grid in the file has a column for each index the
    // image entries use.
    blank->setDimensions(items.columns, 1, 1, 1);
    const QString blankPath = QDir(folder).filePath(QStringLiteral("blank.tscr"));
    // save() returns 0 on success. A failure here or below gives empty bytes, which the test
    // checks for before it goes on.
    if (blank->save(blankPath) != 0)
        return QByteArray();
    QDomDocument document;
    if (!document.setContent(TestSupport::fileBytes(blankPath)))
        return QByteArray();
    const QDomElement object = document.documentElement().firstChildElement(QStringLiteral("object"));
    // Appends the children to the named list under the parent, and makes the list first if the
    // blank file has none. Returns false when the children are not well-formed XML.
    const auto fill = [&document](QDomElement parent, const QString &tag, const QByteArray &children) {
        QDomElement list = parent.firstChildElement(tag);
        if (list.isNull())
            list = parent.appendChild(document.createElement(tag)).toElement();
        QDomDocument fragment;
        // XML allows one root element, while the children may be many or none, hence the wrapper.
        if (!fragment.setContent("<items>" + children + "</items>"))
            return false;
        // Nodes belong to the document that made them, so they are imported and not just moved.
        // importNode() copies, which leaves the fragment's own chain of siblings whole for
        // nextSibling().
        for (QDomNode child = fragment.documentElement().firstChild(); !child.isNull(); child = child.nextSibling())
            list.appendChild(document.importNode(child, true));
        return true;
    };
    if (!fill(object, QStringLiteral("hotspots"), items.hotspots)
        || !fill(object.firstChildElement(QStringLiteral("imageprocessing")), QStringLiteral("masks"), items.masks)
        || !fill(object.firstChildElement(QStringLiteral("input")), QStringLiteral("images"), items.images))
        return QByteArray();
    return xmlBytes(document, -1);
}

// Counts under the limits in force at the time of the call: the normal ones for the written file,
// the lowered ones for the saved file. A file that fails the check gives default counts, which the
// callers tell from real ones by the number of elements.
BcXmlReader::Counts readerCounts(const QByteArray &bytes)
{
    BcXmlReader reader(BcXmlReader::ProjectFile, QStringLiteral("counted"));
    return reader.check(bytes, ProjectTest::gridItemStream()) ? reader.counts() : BcXmlReader::Counts();
}

// Everything a project holds: each element with every setting it has, the photo of each
// cell, and the configuration as the file keeps it.
QStringList projectState(BcObjectProject &project)
{
    QStringList state;
    BcElementConfig complete(BcElementConfig::Complete);
    for (const BcObjectElementSPtr &element : std::as_const(project.elements)) {
        QString line = QString::number(int(element->elementType())) + QLatin1Char(' ')
                       + xmlText(complete.itemNode(*element), -1);
        // The cast gives null for elements that are not hotspots, and their line ends with the
        // XML. For hotspots the link types and the reuse flags are added from the object itself.
        if (const auto *hotspot = dynamic_cast<const BcObjectElementHotspot *>(element.get())) {
            line += QStringLiteral(" link %1/%2 allowed %3%4%5")
                        .arg(hotspot->linkType)
                        .arg(hotspot->linkSubtype)
                        .arg(hotspot->reuseColumnAllowed)
                        .arg(hotspot->reuseRowAllowed)
                        .arg(hotspot->reuseStateAllowed);
        }
        state << line;
    }
    state << QStringLiteral("grid %1 %2 %3 %4")
                 .arg(project.columnCount())
                 .arg(project.rowCount())
                 .arg(project.stateCount())
                 .arg(project.animationCount());
    // Empty cells are passed over. The index in front of the name makes a photo that moved to
    // another cell show up as a difference.
    for (int i = 0; i < project.imageCount(); ++i) {
        if (const BcObjectImageSPtr cell = project.imageAt(i); cell && !cell->fileName.isEmpty())
            state << QString::number(i) + QLatin1Char('=') + cell->fileName;
    }
    state << project.documentText();
    return state;
}

} // namespace

class TestProjectRoundTrip : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { ProjectTest::prepareApplication(); }
    // Qt Test runs this after each row, also after one that failed. Otherwise a lowered limit
    // would still hold while the next row builds and counts its file.
    void cleanup() { BcXmlReader::setTestLimits(BcXmlReader::ProjectFile, nullptr); }
    void openedAtTheLimitSavesAndOpensAgain_data();
    void openedAtTheLimitSavesAndOpensAgain();
};

void TestProjectRoundTrip::openedAtTheLimitSavesAndOpensAgain_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("limit");
    const struct
    {
        const char *name;
        ItemKind kind;
        int count;
    } kinds[] = {
        {"point hotspots of nine elements, as the hotspot benchmark writes them", BenchmarkPointHotspots, 3000},
        {"point hotspots, every setting stored or left out", PointHotspots, 1000},
        {"polygon hotspots, every setting stored or left out", PolygonHotspots, 1000},
        {"mask polygons, every setting stored or left out", MaskPolygons, 1000},
        {"a grid with a photo in every cell", GridCells, 4000},
        {"a grid with a photo in one cell of ten", SparseGrid, 4000},
    };
    const struct
    {
        const char *name;
        ReaderLimit limit;
    } limits[] = {{"elements", MostElements}, {"bytes", MostBytes}, {"longest text", LongestText}, {"all texts", MostText}};
    // Six kinds by four limits give 24 rows. The enums are stored as int, a type QFETCH can read
    // without registration.
    for (const auto &kind : kinds) {
        for (const auto &limit : limits)
            QTest::addRow("%s, at the most %s", kind.name, limit.name) << int(kind.kind) << kind.count << int(limit.limit);
    }
}

void TestProjectRoundTrip::openedAtTheLimitSavesAndOpensAgain()
{
    QFETCH(int, kind);
    QFETCH(int, count);
    QFETCH(int, limit);
    QTemporaryDir dir;
    // Must exist before the first load, as it gathers the messages that the check after the save
    // expects to be absent.
    ProjectTest::RecordingSink sink;
    const QByteArray bytes = projectFile(fileItems(ItemKind(kind), count), dir.path());
    QVERIFY(!bytes.isEmpty());
    const QString opened = dir.filePath(QStringLiteral("opened.tscr"));
    {
        // The inner scope closes the file, so its bytes are written out before load() opens it.
        QFile file(opened);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
    }
    // The file asks as much of one of the reader's limits as it takes, and not one more.
    const BcXmlReader::Counts counts = readerCounts(bytes);
    QVERIFY(counts.elements > 1);
    // Starts from the normal limits and lowers one, so a failure points to that limit. For the
    // benchmark kind, 3000 hotspots alone account for 27,000 elements.
    BcOutsideKind::Limits limits = BcXmlReader::limits(BcXmlReader::ProjectFile);
    switch (ReaderLimit(limit)) {
    case MostElements: limits.elements = counts.elements; break;
    case MostBytes: limits.size = bytes.size(); break;
    case LongestText: limits.text = counts.longestText; break;
    case MostText: limits.totalText = counts.totalText; break;
    }
    // From here on the lowered limit holds for the load, the save, the count of the saved file and
    // the second load.
    BcXmlReader::setTestLimits(BcXmlReader::ProjectFile, &limits);

    BcObjectProject first;
    QCOMPARE(first.load(opened, BcProgressSPtr(), QString()), 0);
    const QString saved = dir.filePath(QStringLiteral("saved.tscr"));
    QCOMPARE(first.save(saved), 0);
    QVERIFY2(sink.messages.isEmpty(), qPrintable(sink.messages.join('\n')));
    const BcXmlReader::Counts savedCounts = readerCounts(TestSupport::fileBytes(saved));
    // Fewer elements than before are fine, more are not. The test against zero catches a saved
    // file that did not pass the reader's check.
    QVERIFY2(savedCounts.elements > 0 && savedCounts.elements <= counts.elements,
             qPrintable(QStringLiteral("%1 elements opened, %2 saved").arg(counts.elements).arg(savedCounts.elements)));

    // A fresh object, so what it holds can come from the saved file alone and not from the first
    // load.
    BcObjectProject second;
    QCOMPARE(second.load(saved, BcProgressSPtr(), QString()), 0);
    const QStringList before = projectState(first);
    const QStringList after = projectState(second);
    // Sizes come first, because the loop takes its bound from one list and reads both. Comparing
    // line by line then names the first item that differs.
    QCOMPARE(after.size(), before.size());
    for (int i = 0; i < before.size(); ++i)
        QCOMPARE(after.at(i), before.at(i));
}

TURNSCOPE_TEST(TestProjectRoundTrip);

#include "tst_projectroundtrip.moc"
