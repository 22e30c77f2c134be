/*
 * Checks that asking a project for its native path converts separators in the returned text only:
 * repeated calls agree, and the stored file name stays as it was set.
 */
#include "project/bcobjectproject.h"
#include "testsupport/testsupport.h"

#include <QDir>
#include <QtTest>

class TestNativePath : public QObject
{
    Q_OBJECT

private slots:
    void nativePathLeavesTheStoredPathAlone()
    {
        BcObjectProject project;
        const QString stored = QStringLiteral("/data/projects/turntable/shoe.tscr");
        project.setFileName(stored);
        QCOMPARE(project.nativePath(), QDir::toNativeSeparators(stored));
        QCOMPARE(project.nativePath(), project.nativePath());
        QCOMPARE(project.fileName(), stored);
    }
};

TURNSCOPE_TEST(TestNativePath);
#include "tst_nativepath.moc"
