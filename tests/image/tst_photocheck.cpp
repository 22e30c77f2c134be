// A photo that cannot be read is named with the true reason: what its start tells is
// said as its start tells it, a photo cut short or with damaged image data is found by
// reading it whole, and a file the system will not open is named in the system's words.
#include "image/bcimage.h"
#include "image/bcphotocheck.h"

#include "image/brokenphotos.h"
#include "testsupport/testsupport.h"
#include "testsupport/unprivileged.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// What unreadableReason and damageReason say of path, asked as a user without special rights.
QStringList reasonsAsAUser(const QString &path)
{
    return TestSupport::asUnprivilegedUser([&path] {
               return BcImage::unreadableReason(path) + QLatin1Char('\n') + BcPhotoCheck::damageReason(path);
           })
        .split(QLatin1Char('\n'));
}

} // namespace

class TestPhotoCheck : public QObject
{
    Q_OBJECT

private slots:
    void brokenPhotosAreNamedWithTheirReason_data();
    void brokenPhotosAreNamedWithTheirReason();
    void filesNotOpenedAreNamedInTheSystemsWords_data();
    void filesNotOpenedAreNamedInTheSystemsWords();
};

void TestPhotoCheck::brokenPhotosAreNamedWithTheirReason_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<int>("kind");
    for (const BrokenPhotos::Case &c : BrokenPhotos::cases())
        QTest::newRow(qPrintable(c.name)) << c.suffix << int(c.kind);
}

void TestPhotoCheck::brokenPhotosAreNamedWithTheirReason()
{
    QFETCH(QString, suffix);
    QFETCH(int, kind);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("photo.") + suffix);
    QVERIFY(BrokenPhotos::write(path, BrokenPhotos::bytes(suffix, BrokenPhotos::Kind(kind))));
    const QString reason = BcPhotoCheck::damageReason(path);
    switch (BrokenPhotos::Kind(kind)) {
    case BrokenPhotos::Sound:
        QVERIFY2(reason.isEmpty(), qPrintable(reason));
        break;
    case BrokenPhotos::Empty:
        QCOMPARE(reason, QStringLiteral("The file is empty."));
        break;
    case BrokenPhotos::NotAPhoto:
        QVERIFY(!reason.isEmpty());
        QCOMPARE(reason, BcImage::unreadableReason(path));
        break;
    case BrokenPhotos::CutInHalf:
    case BrokenPhotos::DamagedData:
        // The file holds a photo of its kind: what is wrong is its data.
        QVERIFY(!reason.isEmpty());
        QVERIFY2(!reason.contains(QLatin1String("does not hold")), qPrintable(reason));
        break;
    }
}

void TestPhotoCheck::filesNotOpenedAreNamedInTheSystemsWords_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("reason");
    for (const QString &suffix : {QStringLiteral("jpg"), QStringLiteral("png"), QStringLiteral("tif")}) {
        const QString format = suffix.toUpper();
        QTest::newRow(qPrintable(format + QStringLiteral(" the user may not read")))
            << suffix << "unreadable" << "Permission denied";
        QTest::newRow(qPrintable(format + QStringLiteral(" in a folder the user may not enter")))
            << suffix << "closed folder" << "Permission denied";
        QTest::newRow(qPrintable(format + QStringLiteral(" that is not there")))
            << suffix << "missing" << "No such file or directory";
    }
}

void TestPhotoCheck::filesNotOpenedAreNamedInTheSystemsWords()
{
    QFETCH(QString, suffix);
    QFETCH(QString, where);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    // Open to everybody, so that only the photo or its own folder refuses.
    QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther
                                                  | QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("shoot")));
    const QString folder = dir.filePath(QStringLiteral("shoot"));
    QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther
                                              | QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup));
    const QString path = folder + QStringLiteral("/photo.") + suffix;
    if (where != QLatin1String("missing"))
        QVERIFY(BrokenPhotos::write(path, BrokenPhotos::bytes(suffix, BrokenPhotos::Sound)));
    if (where == QLatin1String("unreadable"))
        QVERIFY(QFile::setPermissions(path, QFile::WriteOwner));
    if (where == QLatin1String("closed folder"))
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner));
    const QStringList said = reasonsAsAUser(path);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(said, QStringList({reason, reason}));
}

TURNSCOPE_TEST(TestPhotoCheck);
#include "tst_photocheck.moc"
