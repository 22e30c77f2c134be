#include "cloud/bcloudpublish.h"
#include "testsupport/testsupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

class TestPublishRecord : public QObject
{
    Q_OBJECT
private slots:
    void recordThatIsNoFileIsAbsent_data();
    void recordThatIsNoFileIsAbsent();
};

void TestPublishRecord::recordThatIsNoFileIsAbsent_data()
{
    QTest::addColumn<QString>("what");
    QTest::newRow("a FIFO") << QStringLiteral("fifo");
    QTest::newRow("a link to /dev/zero") << QStringLiteral("zero");
    QTest::newRow("a record larger than a record may be") << QStringLiteral("large");
}

// What stands in the output folder under the record's name is read only when it is a
// regular file of a record's size; otherwise the publish goes on as without a record,
// at once, and the log says why.
void TestPublishRecord::recordThatIsNoFileIsAbsent()
{
    QFETCH(QString, what);
    QTemporaryDir dir;
    const QDir folder(dir.path());
    BcloudPublish::RemoteFiles sent;
    sent.insert(QStringLiteral("index.html"), {12, QDateTime(), QByteArray("abc")});
    QVERIFY(BcloudPublish::writePublishRecord(folder, QStringLiteral("cp1"), sent));
    QCOMPARE(BcloudPublish::readPublishRecord(folder, QStringLiteral("cp1")).size(), 1);

    const QString path = folder.filePath(BcloudPublish::publishRecordName);
    QVERIFY(QFile::remove(path));
    if (what == QLatin1String("fifo") || what == QLatin1String("zero")) {
        QVERIFY(TestSupport::makeSpecialFile(path, what));
    } else {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(qint64(512) * 1024 * 1024));
    }
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("The publish record is not read, every file is sent: .*%1: ")
                                                              .arg(QRegularExpression::escape(BcloudPublish::publishRecordName))));
    QVERIFY(BcloudPublish::readPublishRecord(folder, QStringLiteral("cp1")).isEmpty());
}

TURNSCOPE_TEST(TestPublishRecord);
#include "tst_publishrecord.moc"
