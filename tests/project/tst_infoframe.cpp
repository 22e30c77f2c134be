// The floating frame the image view shows for a hotspot under the mouse.
#include "projecttesthelpers.h"
#include "project/bcobjectelementmaskpoly.h"
#include "project/bcobjectelementpointhotspot.h"
#include "project/bcobjectelementpolyhotspot.h"
#include "testsupport/testsupport.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QtTest>

namespace {

// "row,column:text" per label, in grid order; a picture shows as "[width x height]".
QStringList frameCells(const QFrame &frame)
{
    // A layout that is missing or is not a grid yields an empty list. Callers compare the list
    // with expected cells, so such a frame fails the comparison and nothing is dereferenced.
    QStringList cells;
    auto *grid = qobject_cast<QGridLayout *>(frame.layout());
    if (!grid)
        return cells;
    for (int i = 0; i < grid->count(); ++i) {
        int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
        grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
        // The widget is null for a spacer or a nested layout, and the cast is null for a widget of
        // another kind. Such items are skipped, so the list holds labels only.
        const auto *label = qobject_cast<QLabel *>(grid->itemAt(i)->widget());
        if (!label)
            continue;
        // A label without a picture returns a null pixmap, and then its text is used. The
        // picture's size stands in for its contents, which is enough to check the scaling.
        const QPixmap picture = label->pixmap();
        const QString content = !picture.isNull()
                                    ? QStringLiteral("[%1x%2]").arg(picture.width()).arg(picture.height())
                                    : label->text();
        cells << QStringLiteral("%1,%2:%3").arg(row).arg(column).arg(content);
    }
    return cells;
}

// The title, id and skin id are fixed here and repeated as literals in textRows(), so the two have
// to be changed together. The link type, url and description are what the tests vary.
void fill(BcObjectElementHotspot &hotspot, int linkType, const QString &url, const QString &description)
{
    hotspot.title = QStringLiteral("Lid");
    hotspot.description = description;
    hotspot.id = QStringLiteral("hs1");
    hotspot.skinId = QStringLiteral("ht_node");
    hotspot.linkType = linkType;
    hotspot.url = url;
}

// Builds the cells that frameCells() should report for a hotspot set up by fill(). The parameter
// first is the grid row of the title: with 1 the list starts "1,0:Title:", "1,1:Lid" and ends in
// row 6.
QStringList textRows(int first, const QString &description, const QString &linkTarget, const QString &url)
{
    const QStringList captions = {"Title:", "Description:", "ID:", "Skin-ID:", "Link Target Type:", "URL:"};
    const QStringList values = {"Lid", description, "hs1", "ht_node", linkTarget, url};
    QStringList rows;
    // Captions and values are paired by index, so both lists need the same length and order. The
    // caption goes before its value because the lists are later compared element by element.
    for (int i = 0; i < captions.size(); ++i) {
        rows << QStringLiteral("%1,0:%2").arg(first + i).arg(captions.at(i));
        rows << QStringLiteral("%1,1:%2").arg(first + i).arg(values.at(i));
    }
    return rows;
}

} // namespace

class TestInfoFrame : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { ProjectTest::prepareApplication(); }
    void rows_data();
    void rows();
    void pointAndPolygonGiveTheSameFrame();
    void masksAndTheBaseGiveNone();
    void valuesArePlainText();
    void frameIsPainted();
};

void TestInfoFrame::rows_data()
{
    // The column names and types must match the QFETCH calls in rows(). An empty picture means
    // that no picture cell is expected, and shown is the description as the frame should print it.
    QTest::addColumn<int>("linkType");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("shown");

    // 26 letters and 4 digits make exactly 30 characters, the longest text that is still shown
    // whole. In the next row the 31st character, the 4, is dropped and three dots follow, so 33
    // characters are shown.
    const QString thirty = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123");
    QTest::newRow("a description of 30 characters is shown whole")
        << 1 << "https://example.com" << thirty << QString() << thirty;
    QTest::newRow("a description of 31 characters is cut at 30")
        << 1 << "https://example.com" << thirty + QLatin1Char('4') << QString() << thirty + QStringLiteral("...");
    // The picture written by rows() is 400 by 200. Fitting the width into 140 scales it by 0.35,
    // which gives 140 by 70 and keeps the proportions.
    QTest::newRow("an image link shows its picture fitted into 140 pixels, rows move down")
        << 2 << "pics/wide.png" << "d" << "[140x70]" << "d";
    QTest::newRow("an unreadable picture leaves the rows from 0")
        << 2 << "pics/broken.png" << "d" << QString() << "d";
    QTest::newRow("a missing picture leaves the rows from 0") << 2 << "pics/none.png" << "d" << QString() << "d";
    // The url names the same readable picture as the image row above, so only the link type can
    // keep it out of the frame.
    QTest::newRow("another link type never shows a picture") << 4 << "pics/wide.png" << "d" << QString() << "d";
}

void TestInfoFrame::rows()
{
    QFETCH(int, linkType);
    QFETCH(QString, url);
    QFETCH(QString, description);
    QFETCH(QString, picture);
    QFETCH(QString, shown);

    // Each data row gets its own directory, which is deleted with its contents when the function
    // returns, also after a failed check.
    QTemporaryDir tmp;
    QVERIFY(QDir(tmp.path()).mkpath(QStringLiteral("pics")));
    QImage wide(400, 200, QImage::Format_RGB32);
    wide.fill(Qt::red);
    QVERIFY(wide.save(tmp.path() + QStringLiteral("/pics/wide.png")));
    QFile broken(tmp.path() + QStringLiteral("/pics/broken.png"));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    broken.close();
    const BcObjectProjectSPtr project = ProjectTest::templateProject();
    // The urls in the data are relative, and the picture files lie below the directory of this
    // project file name. Without it there would be no base from which to find them.
    project->setFileName(tmp.path() + QStringLiteral("/p.tscr"));

    BcObjectElementPointHotspot hotspot;
    fill(hotspot, linkType, url, description);
    // The frame comes back as a raw pointer without a parent, so the caller has to delete it. The
    // smart pointer does that even when a check leaves the function early.
    std::unique_ptr<QFrame> frame(hotspot.createInfoFrame(project));
    QVERIFY(frame);
    QStringList expected;
    // A picture takes row 0, column 1, with no caption beside it, and pushes the title down to row
    // 1. Without one the text starts in row 0.
    if (!picture.isEmpty())
        expected << QStringLiteral("0,1:") + picture;
    expected << textRows(picture.isEmpty() ? 0 : 1, shown, EnumTable::HotspotLinkType.name(linkType), url);
    QCOMPARE(frameCells(*frame), expected);
}

void TestInfoFrame::pointAndPolygonGiveTheSameFrame()
{
    const BcObjectProjectSPtr project = ProjectTest::templateProject();
    BcObjectElementPointHotspot point;
    BcObjectElementPolyHotspot polygon;
    fill(point, 5, QStringLiteral("manual.pdf"), QStringLiteral("The manual"));
    fill(polygon, 5, QStringLiteral("manual.pdf"), QStringLiteral("The manual"));
    std::unique_ptr<QFrame> pointFrame(point.createInfoFrame(project));
    std::unique_ptr<QFrame> polygonFrame(polygon.createInfoFrame(project));
    QVERIFY(pointFrame && polygonFrame);
    // The polygon's frame is compared with the point's, and the point's with literal text below,
    // so two frames that are wrong in the same way do not pass.
    QCOMPARE(frameCells(*polygonFrame), frameCells(*pointFrame));
    QCOMPARE(frameCells(*pointFrame), textRows(0, QStringLiteral("The manual"), QStringLiteral("PDF"),
                                               QStringLiteral("manual.pdf")));
    // A tool tip window floats above the view as a window of its own. Having no parent also means
    // that no other widget will delete it.
    QVERIFY(pointFrame->windowFlags().testFlag(Qt::ToolTip));
    QVERIFY(!pointFrame->parent());
    QCOMPARE(pointFrame->layout()->spacing(), 5);
    QCOMPARE(pointFrame->layout()->contentsMargins(), QMargins(5, 5, 5, 5));
}

void TestInfoFrame::masksAndTheBaseGiveNone()
{
    const BcObjectProjectSPtr project = ProjectTest::templateProject();
    BcObjectElementMaskPoly mask;
    // A mask returns a null pointer instead of an empty frame, so a caller has to test the result
    // before using it.
    QVERIFY(!mask.createInfoFrame(project));
}

void TestInfoFrame::valuesArePlainText()
{
    const BcObjectProjectSPtr project = ProjectTest::templateProject();
    BcObjectElementPointHotspot hotspot;
    // QLabel's default text format guesses whether a string is rich text and would render these
    // tags. The values must appear character for character.
    fill(hotspot, 1, QStringLiteral("<img src=\"http://tracker/x.png\">"), QStringLiteral("<b>bold</b>"));
    hotspot.title = QStringLiteral("<a href=\"x\">link</a>");
    std::unique_ptr<QFrame> frame(hotspot.createInfoFrame(project));
    const QList<QLabel *> labels = frame->findChildren<QLabel *>();
    // Without this check the loop below would pass on a frame that has no labels at all. The list
    // covers captions as well as values.
    QVERIFY(!labels.isEmpty());
    for (const QLabel *label : labels)
        QCOMPARE(label->textFormat(), Qt::PlainText);
    QVERIFY(frameCells(*frame).contains(QStringLiteral("0,1:<a href=\"x\">link</a>")));
}

void TestInfoFrame::frameIsPainted()
{
    const BcObjectProjectSPtr project = ProjectTest::templateProject();
    BcObjectElementPointHotspot hotspot;
    fill(hotspot, 1, QStringLiteral("https://example.com"), QStringLiteral("A lid"));
    std::unique_ptr<QFrame> frame(hotspot.createInfoFrame(project));
    // The frame is never shown here, so it is given the size its layout asks for before it is
    // grabbed.
    frame->adjustSize();
    const QImage shot = frame->grab().toImage();
    // The search ends at the first pixel that differs from the top left one. An image of a single
    // colour would mean that neither text nor border was drawn.
    bool varied = false;
    for (int y = 0; y < shot.height() && !varied; ++y)
        for (int x = 0; x < shot.width() && !varied; ++x)
            varied = shot.pixel(x, y) != shot.pixel(0, 0);
    QVERIFY(varied);
}

TURNSCOPE_TEST(TestInfoFrame);
#include "tst_infoframe.moc"
