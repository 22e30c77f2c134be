// The base folder a project names is judged on its real path like any outside place: only
// the folder holding the project file is the project's own. Nothing the user keeps apart
// (a part beginning with a dot), nothing in or reaching the program's own folders, and
// no link leads around that.
#include "common/boundary/bcbasefolder.h"
#include "common/boundary/bcownfolders.h"
#include "testsupport/testsupport.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

class TestBaseFolder : public QObject
{
    Q_OBJECT

private slots:
    void eachKindOfPlace_data();
    void eachKindOfPlace();
    void dotNamesOverGeneratedPaths();
};

void TestBaseFolder::eachKindOfPlace_data()
{
    QTest::addColumn<QString>("base");
    // What the refusal says, empty when the folder may be used.
    QTest::addColumn<QString>("why");
    // %H the home folder, %P the project's folder (which lies in a hidden folder of the
    // test's own: the folder the user opened the project from is never judged), %T the
    // test's folder. Each place is tried as named and through a link in the project's
    // folder that leads there.
    struct Place
    {
        const char *name;
        QString path;
        const char *why;
    };
    QList<Place> places{
        {"a hidden folder", QStringLiteral("%H/.ssh"), "'.ssh' begins with a dot"},
        {"a folder below a hidden folder", QStringLiteral("%H/.hidden/inner"), "'.hidden' begins with a dot"},
        {"the home folder", QStringLiteral("%H"), "program's own folder"},
        {"the root folder", QStringLiteral("/"), "program's own folder"},
        {"the system's settings", QStringLiteral("/etc"), ""},
        {"a folder beside the project", QStringLiteral("%T/shared"), ""},
        {"a folder of the project", QStringLiteral("%P/images"), ""},
        {"a hidden folder of the project", QStringLiteral("%P/.git"), "'.git' begins with a dot"},
        {"the project's own folder, itself hidden", QStringLiteral("%P"), ""},
    };
    const QList<BcOwnFolders::Folder> own = BcOwnFolders::folders();
    QVERIFY(!own.isEmpty());
    for (const BcOwnFolders::Folder &folder : own) {
        places.append({"the program's own folder", folder.path, "program's own folder"});
        places.append({"a folder inside the program's own", folder.path + QStringLiteral("/Turnscope/skins"),
                       "program's own folder"});
    }
    for (const Place &place : std::as_const(places)) {
        const QString name = QString::fromLatin1(place.name) + QStringLiteral(" (") + place.path + QLatin1Char(')');
        QTest::newRow(qPrintable(name)) << place.path << QString::fromLatin1(place.why);
        // The project's own folder through a link is another place: the link names it.
        if (place.path != QLatin1String("%P"))
            QTest::newRow(qPrintable(QStringLiteral("a link to ") + name))
                << QStringLiteral("link:") + place.path << QString::fromLatin1(place.why);
    }
}

void TestBaseFolder::eachKindOfPlace()
{
    QFETCH(QString, base);
    QFETCH(QString, why);
    QTemporaryDir tmp;
    const QString project = tmp.filePath(QStringLiteral(".work/mug"));
    const QString projectFile = project + QStringLiteral("/mug.tscr");
    QVERIFY(TestSupport::putFile(projectFile, "<turnscopeconfig/>"));
    const auto expand = [&](QString path) {
        return path.replace(QLatin1String("%H"), QDir::homePath())
            .replace(QLatin1String("%P"), project)
            .replace(QLatin1String("%T"), tmp.path());
    };
    QString named = expand(base);
    if (named.startsWith(QLatin1String("link:"))) {
        const QString target = named.mid(5);
        QVERIFY(QDir().mkpath(target) || QFileInfo(target).isDir());
        named = project + QStringLiteral("/link");
        QVERIFY(QFile::link(target, named));
    } else if (!QFileInfo(named).isDir() && named.startsWith(QDir::homePath())) {
        QVERIFY(QDir().mkpath(named));
    }
    const QString refusal = BcBaseFolder::refusal(named, projectFile);
    if (why.isEmpty()) {
        QCOMPARE(refusal, QString());
        return;
    }
    QVERIFY2(refusal.startsWith(QStringLiteral("Refused the base folder '%1'").arg(QDir::toNativeSeparators(QDir::cleanPath(named)))),
             qPrintable(refusal));
    QVERIFY2(refusal.contains(why), qPrintable(refusal));
    // As the project names it, with or without its closing slash.
    QCOMPARE(BcBaseFolder::refusal(named + QLatin1Char('/'), projectFile).isEmpty(), false);
    // Untitled, a project has no folder of its own: the place is judged the same.
    QCOMPARE(BcBaseFolder::refusal(named, QString()).isEmpty(), false);
}

// Over generated paths below a folder of the test's (none of the program's own): a base
// folder outside the project is refused exactly when some part of its path begins with a
// dot; inside the project's folder only the part below it counts.
void TestBaseFolder::dotNamesOverGeneratedPaths()
{
    QTemporaryDir tmp;
    const QString project = tmp.filePath(QStringLiteral(".kept/project"));
    const QString projectFile = project + QStringLiteral("/p.tscr");
    QVERIFY(TestSupport::putFile(projectFile, "<turnscopeconfig/>"));
    const QStringList names{QStringLiteral("a"), QStringLiteral(".git"), QStringLiteral("b.c"), QStringLiteral("..d"),
                            QStringLiteral("e."), QStringLiteral(".x.y"), QStringLiteral("f")};
    QRandomGenerator random(1216);
    for (int i = 0; i < 200; ++i) {
        const bool inside = random.bounded(2) == 0;
        QStringList parts;
        bool hidden = false;
        const int depth = random.bounded(1, 5);
        for (int d = 0; d < depth; ++d) {
            const QString name = names.at(random.bounded(int(names.size()))) + QString::number(d);
            hidden = hidden || name.startsWith(QLatin1Char('.'));
            parts << name;
        }
        const QString base = (inside ? project : tmp.filePath(QStringLiteral("outside"))) + QLatin1Char('/')
            + parts.join(QLatin1Char('/'));
        // Half of them exist, so both the real path and the cleaned name are judged.
        if (random.bounded(2) == 0)
            QVERIFY(QDir().mkpath(base));
        const QString refusal = BcBaseFolder::refusal(base, projectFile);
        QVERIFY2(refusal.isEmpty() == !hidden, qPrintable(base + QStringLiteral(": ") + refusal));
        // Outside the project the hidden folder the project lies in counts as well.
        if (inside)
            QVERIFY2(!BcBaseFolder::refusal(base, tmp.filePath(QStringLiteral("elsewhere/p.tscr"))).isEmpty(), qPrintable(base));
    }
}

TURNSCOPE_TEST(TestBaseFolder);
#include "tst_basefolder.moc"
