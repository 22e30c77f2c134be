// The cloud project table against the fake service: indexes, the sort keys of every
// column, the name filter, thumbnails fetched once into the pixmap cache with a
// placeholder until then, and the "connected" marker of the linked project.
#include "cloud/bcloudapi.h"
#include "cloud/bcloudauth.h"
#include "cloud/bcloudprojectmodel.h"
#include "cloudtestsupport.h"
#include "project/bcobjectproject.h"
#include "testsupport/testsupport.h"

#include <QAbstractItemModelTester>
#include <QBuffer>
#include <QPixmapCache>
#include <QSignalSpy>
#include <QtTest>

using namespace CloudTest;

namespace {

// The view count sits nested under stats, total, launchCnt, as the service sends it. Without a
// publicUrl the record has no preview address.
QJsonObject projectModelRecord(const QString &id, const QString &name, const QString &created, int views, int size,
                               const QString &publicUrl = QString())
{
    return {{QStringLiteral("_id"), id},
            {QStringLiteral("name"), name},
            {QStringLiteral("publicUrl"), publicUrl},
            {QStringLiteral("created"), created},
            {QStringLiteral("size"), size},
            {QStringLiteral("stats"), QJsonObject{{QStringLiteral("total"), QJsonObject{{QStringLiteral("launchCnt"), views}}}}}};
}

// Returns the ids in row order, after filter and sort, so one comparison checks both which rows
// are shown and their sequence.
QStringList projectModelIds(const BcloudProjectModel &model)
{
    QStringList ids;
    for (const BcloudProjectSPtr &project : model.visibleProjects())
        ids.append(project->id);
    return ids;
}

// Copies of a pixmap share its cache key, so equal keys mean the same picture without comparing
// pixels. A missing decoration gives a null pixmap with key 0, so two missing ones would also
// compare equal.
qint64 projectModelPixmapKey(const QVariant &decoration)
{
    return decoration.value<QPixmap>().cacheKey();
}

} // namespace

// Each test lists projects through the client first and then builds a model, which takes its rows
// at the first sort. The fake and the locale last for the whole class, while the client and the
// contents of the pixmap cache are renewed for each test.
class TestCloudProjectModel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void modelIsConsistentThroughSortAndFilter();
    void sortOrder_data();
    void sortOrder();
    void filterMatchesNamesOnlyAndKeepsTheOrder();
    void cellsShowTheProjectsFigures();
    void servedPreviewReplacesThePlaceholder();
    void failingPreviewKeepsThePlaceholderAndIsFetchedOnce();
    void connectedIconMarksTheLinkedRowOnly();

private:
    void listProjects(const QJsonArray &projects);

    // Members are destroyed in reverse order, so the client goes before the fake it talks to.
    std::unique_ptr<FakeCloud> m_fake;
    std::unique_ptr<ClientFixture> m_client;
    std::unique_ptr<EnglishLocaleScope> m_locale;
};

void TestCloudProjectModel::initTestCase()
{
    m_fake = std::make_unique<FakeCloud>();
    if (!m_fake->isRunning())
        QSKIP("python3 is needed for the fake cloud service");
    // Names compare by the locale's collation, which the C locale does not have.
    m_locale = std::make_unique<EnglishLocaleScope>();
}

void TestCloudProjectModel::cleanupTestCase()
{
    m_locale.reset();
}

void TestCloudProjectModel::init()
{
    m_client = signedInClient(*m_fake);
    // The pixmap cache is shared by the whole process. Several tests use the same project "a1", so
    // a thumbnail left behind could hide a download that a later test counts.
    QPixmapCache::clear();

    const BcloudApiSPtr api = BcloudApi::instance();
    m_fake->script(QStringLiteral("GET /api/account/list"),
                   {FakeCloud::reply(200, QJsonArray{QJsonObject{{QStringLiteral("_id"), QStringLiteral("a1")},
                                                                 {QStringLiteral("accountLabel"), QStringLiteral("One")}}})});
    waitForProgress(api->requestAccountList());
    // Project lists are requested for the current account, here under /api/account/a1/, so it must
    // be set before listProjects is called. The wait above makes sure the account is known by
    // then.
    api->setCurrentAccount(api->accountById(QStringLiteral("a1")));
}

void TestCloudProjectModel::cleanup()
{
    m_client.reset();
}

// Scripts the reply before asking for it and returns only when the request has finished, so a
// model built afterwards can read the new list.
void TestCloudProjectModel::listProjects(const QJsonArray &projects)
{
    m_fake->script(QStringLiteral("GET /api/account/a1/projects"), {FakeCloud::reply(200, projects)});
    waitForProgress(BcloudApi::instance()->requestProjectList());
}

// Ids, names and times chosen so that every column orders them differently.
static QJsonArray projectModelFixture()
{
    // Ascending, the ids give C3, CAPS4, a1, b2; the names b2, C3, a1, CAPS4; the times CAPS4, C3,
    // a1, b2; the views C3, a1, b2, CAPS4; the sizes CAPS4, b2, a1, C3. "caps" is in the name of
    // a1 but only in the id of CAPS4, which the filter test relies on.
    return {projectModelRecord(QStringLiteral("b2"), QStringLiteral("apple"), QStringLiteral("2024-03-01T10:00:00.000Z"), 30, 100),
            projectModelRecord(QStringLiteral("C3"), QStringLiteral("Banana"), QStringLiteral("2024-01-01T10:00:00.000Z"), 10, 300),
            projectModelRecord(QStringLiteral("a1"), QStringLiteral("cherry caps"), QStringLiteral("2024-02-01T10:00:00.000Z"), 20, 200),
            projectModelRecord(QStringLiteral("CAPS4"), QStringLiteral("date"), QStringLiteral("2023-12-01T10:00:00.000Z"), 40, 50)};
}

void TestCloudProjectModel::modelIsConsistentThroughSortAndFilter()
{
    listProjects(projectModelFixture());
    BcloudProjectModel model(nullptr);
    // Attached while the model is still empty, the tester checks the signals and indexes of every
    // later change and reports a breach as a test failure.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // A new model shows no rows although the list has already been fetched: the first sort fills
    // it.
    QCOMPARE(model.rowCount(), 0);
    model.sort(BcloudProjectModel::ColumnName, Qt::DescendingOrder);
    QCOMPARE(model.rowCount(), 4);
    QCOMPARE(model.columnCount(), 6);
    // The table is flat, so a cell has no rows beneath it.
    QCOMPARE(model.rowCount(model.index(0, 0)), 0);
    QVERIFY(!model.index(4, 0).isValid());
    QVERIFY(!model.index(0, 6).isValid());
    QCOMPARE(model.index(1, 2).internalId(), ~quintptr(0));
    QVERIFY(!model.parent(model.index(1, 2)).isValid());
    // All four names contain an "a", so no row is lost. The step puts the filter's own model
    // change under the tester's eye and leaves row 0 for the checks below.
    model.setFilterText(QStringLiteral("a"));
    model.applyFilter();
    model.sort(BcloudProjectModel::ColumnSize, Qt::AscendingOrder);
    QCOMPARE(model.data(model.index(0, 1), Qt::SizeHintRole).toSize(), QSize(128, 96));
    QCOMPARE(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Upload Time"));
    QCOMPARE(model.headerData(5, Qt::Horizontal).toString(), QString());
    QVERIFY(!model.headerData(0, Qt::Vertical).toString().contains(QLatin1String("Project")));
}

// Column and order are stored as int and turned back into their types by the test. The expected
// ids list the rows from top to bottom.
void TestCloudProjectModel::sortOrder_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("order");
    QTest::addColumn<QStringList>("ids");

    QTest::newRow("upload time descending shows the newest first")
        << int(BcloudProjectModel::ColumnUploadTime) << int(Qt::DescendingOrder)
        << QStringList{"b2", "a1", "C3", "CAPS4"};
    // Descending is asked for, but the ids come out ascending: this column ignores the direction.
    QTest::newRow("the sixth column keeps the id order")
        << int(BcloudProjectModel::ColumnEmpty) << int(Qt::DescendingOrder) << QStringList{"C3", "CAPS4", "a1", "b2"};
    // Ids compare by character code: "C3" precedes "CAPS4" because digits come before letters, and
    // "a1" follows both because lower case comes after upper case.
    QTest::newRow("project ids put upper case first")
        << int(BcloudProjectModel::ColumnThumbnail) << int(Qt::AscendingOrder) << QStringList{"C3", "CAPS4", "a1", "b2"};
    // By character code "Banana" would precede "apple"; by the locale's collation "apple" comes
    // first.
    QTest::newRow("names compare by the locale, not by code")
        << int(BcloudProjectModel::ColumnName) << int(Qt::AscendingOrder) << QStringList{"b2", "C3", "a1", "CAPS4"};
    // The views are 40, 30, 20 and 10 in this sequence.
    QTest::newRow("views descending") << int(BcloudProjectModel::ColumnViews) << int(Qt::DescendingOrder)
                                      << QStringList{"CAPS4", "b2", "a1", "C3"};
    // The sizes are 50, 100, 200 and 300 in this sequence.
    QTest::newRow("size ascending") << int(BcloudProjectModel::ColumnSize) << int(Qt::AscendingOrder)
                                    << QStringList{"CAPS4", "b2", "a1", "C3"};
}

void TestCloudProjectModel::sortOrder()
{
    QFETCH(int, column);
    QFETCH(int, order);
    QFETCH(QStringList, ids);

    listProjects(projectModelFixture());
    BcloudProjectModel model(nullptr);
    // This single call both fills the new model and orders it.
    model.sort(column, Qt::SortOrder(order));
    QCOMPARE(projectModelIds(model), ids);
}

void TestCloudProjectModel::filterMatchesNamesOnlyAndKeepsTheOrder()
{
    QJsonArray projects = projectModelFixture();
    // The added record is the newest and has the fewest views, so it leads both under the
    // descending time sort and under the ascending view sort.
    projects.append(projectModelRecord(QStringLiteral("e5"), QStringLiteral("Capsule"), QStringLiteral("2024-04-01T10:00:00.000Z"), 1, 1));
    listProjects(projects);
    BcloudProjectModel model(nullptr);
    model.sort(BcloudProjectModel::ColumnUploadTime, Qt::DescendingOrder);
    // Created after the first sort, so only the filter's resets are counted: setting the text and
    // applying it must cost one reset together.
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    model.setFilterText(QStringLiteral("CAPS"));
    model.applyFilter();
    // "CAPS4" matches by its id only and goes; the two names match without regard to case.
    QCOMPARE(projectModelIds(model), (QStringList{"e5", "a1"}));
    QCOMPARE(resets.size(), 1);
    // An empty text lets every row through again, still in the order of the earlier time sort.
    model.setFilterText(QString());
    model.applyFilter();
    QCOMPARE(projectModelIds(model), (QStringList{"e5", "b2", "a1", "C3", "CAPS4"}));
    // A new sort keeps the filter.
    model.setFilterText(QStringLiteral("caps"));
    // applyFilter is not called here: the sort itself takes up the new text. The views are 1 for
    // e5 and 20 for a1.
    model.sort(BcloudProjectModel::ColumnViews, Qt::AscendingOrder);
    QCOMPARE(projectModelIds(model), (QStringList{"e5", "a1"}));
}

void TestCloudProjectModel::cellsShowTheProjectsFigures()
{
    listProjects({projectModelRecord(QStringLiteral("a1"), QStringLiteral("Vase"), QStringLiteral("2024-02-01T10:00:00.000Z"), 1234567, 2500000)});
    BcloudProjectModel model(nullptr);
    // With a single record the column does not matter; the sort is needed to fill the model.
    model.sort(BcloudProjectModel::ColumnEmpty, Qt::AscendingOrder);
    const BcloudProjectSPtr project = model.projectAt(0);
    QVERIFY(project);
    // A row past the end gives a null project instead of failing.
    QVERIFY(!model.projectAt(1));
    QCOMPARE(model.data(model.index(0, 1)).toString(), QStringLiteral("Vase"));
    // The expected text is built from the parsed time with the system locale, so the check holds
    // for any date format the machine uses.
    QCOMPARE(model.data(model.index(0, 2)).toString(), QLocale::system().toString(project->created, QLocale::ShortFormat));
    // The figure ends in a space, which is part of the cell's text; the size cell below ends in
    // one too.
    QCOMPARE(model.data(model.index(0, 3)).toString(), QLocale::system().toString(qint64(1234567)) + QLatin1Char(' '));
    QVERIFY(model.data(model.index(0, 4)).toString().endsWith(QLatin1Char(' ')));
    // Only the unit is checked, since the digits and their separator depend on the formatting.
    QVERIFY(model.data(model.index(0, 4)).toString().contains(QLatin1String("MB")));
    QCOMPARE(model.data(model.index(0, 3), Qt::ToolTipRole).toString(), project->statsText());
    QCOMPARE(model.data(model.index(0, 1), Qt::ToolTipRole).toString(), QString());
    QCOMPARE(model.data(model.index(0, 3), Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
    QCOMPARE(model.data(model.index(0, 0), Qt::TextAlignmentRole).toInt(), int(Qt::AlignTop));
    // The thumbnail column shows a picture only, so its text stays empty.
    QVERIFY(model.data(model.index(0, 0)).toString().isEmpty());
}

void TestCloudProjectModel::servedPreviewReplacesThePlaceholder()
{
    // The image is wider in proportion than the 120 x 90 placeholder, so a thumbnail that was
    // stretched to fill that area would be noticed by its size.
    QImage image(160, 100, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(image.save(&buffer, "JPEG"));
    QJsonObject served = FakeCloud::reply(200);
    // JSON cannot carry raw bytes, so the picture is handed to the fake as base64.
    served.insert(QStringLiteral("base64"), QString::fromLatin1(jpeg.toBase64()));
    served.insert(QStringLiteral("type"), QStringLiteral("image/jpeg"));
    // The record's address ends at /pub/a1/, and the client adds the file name preview.jpg to it.
    m_fake->script(QStringLiteral("GET /pub/a1/preview.jpg"), {served});
    listProjects({projectModelRecord(QStringLiteral("a1"), QStringLiteral("Vase"), QStringLiteral("2024-02-01T10:00:00.000Z"), 1, 1,
                                     m_fake->base() + QStringLiteral("/pub/a1/"))});

    BcloudProjectModel model(nullptr);
    model.sort(BcloudProjectModel::ColumnName, Qt::AscendingOrder);
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    // Read before the event loop runs again, so the downloaded picture cannot have replaced the
    // placeholder yet.
    const QPixmap placeholder = model.data(model.index(0, 0), Qt::DecorationRole).value<QPixmap>();
    QVERIFY(!placeholder.isNull());
    QPixmap cached;
    QVERIFY(QPixmapCache::find(BcloudProjectModel::placeholderCacheKey(), &cached));
    QCOMPARE(cached.cacheKey(), placeholder.cacheKey());
    // Sizes are compared in device-independent units, so the check also holds on a screen with a
    // higher pixel ratio.
    QCOMPARE(placeholder.deviceIndependentSize().toSize(), QSize(120, 90));

    QTRY_COMPARE_WITH_TIMEOUT(changes.size(), 1, 20000);
    // The first argument of dataChanged is the top left index, here the thumbnail cell of the only
    // row.
    QCOMPARE(changes.first().at(0).toModelIndex(), model.index(0, 0));
    const QPixmap thumbnail = model.data(model.index(0, 0), Qt::DecorationRole).value<QPixmap>();
    QVERIFY(thumbnail.cacheKey() != placeholder.cacheKey());
    // Kept in shape: 160 x 100 fits 120 x 90 as 120 x 75.
    QCOMPARE(thumbnail.deviceIndependentSize().toSize(), QSize(120, 75));
    // JPEG is lossy, so the blue is checked against a threshold and not for the exact 255. At a
    // pixel ratio of 1 the point lies in the middle of the 120 x 75 picture.
    QCOMPARE(thumbnail.toImage().pixelColor(60, 37).blue() > 200, true);
    QVERIFY(QPixmapCache::find(BcloudProjectModel::thumbnailCacheKey(*model.projectAt(0)), &cached));

    // A later model (the next refresh) finds it in the cache without a download.
    BcloudProjectModel next(nullptr);
    next.sort(BcloudProjectModel::ColumnName, Qt::AscendingOrder);
    QCOMPARE(projectModelPixmapKey(next.data(next.index(0, 0), Qt::DecorationRole)), thumbnail.cacheKey());
    // Counts the downloads of both models together, so the second one added none.
    QCOMPARE(m_fake->requests(QStringLiteral("/pub/a1/")).size(), 1);
}

void TestCloudProjectModel::failingPreviewKeepsThePlaceholderAndIsFetchedOnce()
{
    // The fake answers every preview it was not given with 404.
    listProjects({projectModelRecord(QStringLiteral("a1"), QStringLiteral("Vase"), QStringLiteral("2024-02-01T10:00:00.000Z"), 1, 1,
                                     m_fake->base() + QStringLiteral("/pub/a1/")),
                  projectModelRecord(QStringLiteral("b2"), QStringLiteral("No address"), QStringLiteral("2024-02-01T10:00:00.000Z"), 1, 1)});
    auto model = std::make_unique<BcloudProjectModel>(nullptr);
    // Sorted by id, a1 with its preview address is row 0 and b2 without one is row 1.
    model->sort(BcloudProjectModel::ColumnThumbnail, Qt::AscendingOrder);
    QSignalSpy changes(model.get(), &QAbstractItemModel::dataChanged);
    const qint64 placeholder = projectModelPixmapKey(model->data(model->index(0, 0), Qt::DecorationRole));
    QCOMPARE(projectModelPixmapKey(model->data(model->index(1, 0), Qt::DecorationRole)), placeholder);
    QTRY_VERIFY_WITH_TIMEOUT(model->projectAt(0)->previewFailed, 20000);
    // A failed download is announced as well, once. The row without an address shows the
    // placeholder from the start and adds no change of its own.
    QTRY_COMPARE_WITH_TIMEOUT(changes.size(), 1, 20000);
    QCOMPARE(projectModelPixmapKey(model->data(model->index(0, 0), Qt::DecorationRole)), placeholder);

    // After a refresh: the same records, a new model, still the placeholder and no new request.
    listProjects({projectModelRecord(QStringLiteral("a1"), QStringLiteral("Vase"), QStringLiteral("2024-02-01T10:00:00.000Z"), 1, 1,
                                     m_fake->base() + QStringLiteral("/pub/a1/"))});
    // The failure has to be remembered outside the model, because both the list and the model are
    // new here.
    model = std::make_unique<BcloudProjectModel>(nullptr);
    model->sort(BcloudProjectModel::ColumnThumbnail, Qt::AscendingOrder);
    QCOMPARE(projectModelPixmapKey(model->data(model->index(0, 0), Qt::DecorationRole)), placeholder);
    // Lets pending events run, so that a request started by the new model has a chance to go out
    // before the count.
    QTest::qWait(0);
    QCOMPARE(m_fake->requests(QStringLiteral("/pub/a1/")).size(), 1);
}

void TestCloudProjectModel::connectedIconMarksTheLinkedRowOnly()
{
    listProjects(projectModelFixture());
    auto local = std::make_shared<BcObjectProject>();
    local->setDocumentText(QStringLiteral("<turnscopeconfig><object/></turnscopeconfig>"));
    // This links the local project to a1, one of the four listed ids.
    local->setCloudId(QStringLiteral("a1"), QStringLiteral("a1"));
    BcloudProjectModel model(local);
    // Sorting by id puts a1 third, which is why the checks further down ask for row 2.
    model.sort(BcloudProjectModel::ColumnThumbnail, Qt::AscendingOrder);
    QStringList marked;
    for (int row = 0; row < model.rowCount(); ++row) {
        // The marker belongs to the name column. An unlinked row yields a null pixmap there, while
        // the time column gives no decoration at all.
        if (!model.data(model.index(row, 1), Qt::DecorationRole).value<QPixmap>().isNull())
            marked.append(model.projectAt(row)->id);
        QVERIFY(!model.data(model.index(row, 2), Qt::DecorationRole).isValid());
    }
    QCOMPARE(marked, QStringList{QStringLiteral("a1")});
    QPixmap icon;
    QVERIFY(QPixmapCache::find(BcloudProjectModel::connectedCacheKey(), &icon));
    QCOMPARE(icon.deviceIndependentSize().toSize(), QSize(34, 34));

    // The model is neither sorted nor rebuilt after this, so the marker must be worked out from
    // the project's current id whenever the cell is read.
    local->setCloudId(QString(), QString());
    QVERIFY(model.data(model.index(2, 1), Qt::DecorationRole).value<QPixmap>().isNull());
    // The link is restored first, so that the missing marker below is due to the project being
    // gone and not to an empty id. It also shows that the model must not keep the project alive.
    local->setCloudId(QStringLiteral("a1"), QStringLiteral("a1"));
    // With the local project gone no row is marked.
    local.reset();
    QVERIFY(model.data(model.index(2, 1), Qt::DecorationRole).value<QPixmap>().isNull());
}

TURNSCOPE_TEST(TestCloudProjectModel);
#include "tst_cloudprojectmodel.moc"
