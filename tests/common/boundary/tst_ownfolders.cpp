// The program's own folders and secrets: no export writes into the data, settings or cache
// folders, whatever name leads there; a secret in the program's folder is used only when it
// is the program's own, and made anew otherwise. And the one rule of output names.
#include "common/boundary/bcbeneathfolder.h"
#include "common/boundary/bcexportrecord.h"
#include "common/boundary/bcoutputgate.h"
#include "common/boundary/bcoutputname.h"
#include "common/boundary/bcownfolders.h"
#include "common/boundary/bcownsecret.h"
#include "testsupport/testsupport.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The folder of each kind as a process of this user finds it from its environment.
QString ownFolder(const QString &kind)
{
    const char *variable = kind == QLatin1String("data")       ? "XDG_DATA_HOME"
                           : kind == QLatin1String("settings") ? "XDG_CONFIG_HOME"
                                                               : "XDG_CACHE_HOME";
    return qEnvironmentVariable(variable) + QStringLiteral("/BrambleCrestSoftware");
}

// Puts in path what is not the program's own secret, holding planted where it holds bytes.
bool plant(const QString &path, const QString &what, const QByteArray &planted, const QString &aside)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QByteArray name = QFile::encodeName(path);
    if (what == QLatin1String("a link to a private file"))
        return TestSupport::putFile(aside, planted) && ::chmod(QFile::encodeName(aside).constData(), 0600) == 0
               && QFile::link(aside, path);
    if (what == QLatin1String("a hard link to a private file"))
        return TestSupport::putFile(aside, planted) && ::chmod(QFile::encodeName(aside).constData(), 0600) == 0
               && ::link(QFile::encodeName(aside).constData(), name.constData()) == 0;
    if (what == QLatin1String("a FIFO"))
        return TestSupport::makeSpecialFile(path, QStringLiteral("fifo"));
    if (what == QLatin1String("a folder"))
        return QDir().mkpath(path);
    const mode_t mode = what == QLatin1String("a file others may read") ? 0644 : 0620;
    return TestSupport::putFile(path, planted) && ::chmod(name.constData(), mode) == 0;
}

struct stat statusOf(const QString &path)
{
    struct stat status = {};
    ::lstat(QFile::encodeName(path).constData(), &status);
    return status;
}

} // namespace

class TestOwnFolders : public QObject
{
    Q_OBJECT

private slots:
    void noExportWritesIntoTheProgramsOwnFolders_data();
    void noExportWritesIntoTheProgramsOwnFolders();
    void ownFoldersAreFoundBeforeTheyExist();
    void aSecretThatIsNotTheProgramsOwnIsMadeAnew_data();
    void aSecretThatIsNotTheProgramsOwnIsMadeAnew();
    void aSoundSecretIsKeptAndSharedByEveryCaller();
    void outputNamesFollowOneRule_data();
    void outputNamesFollowOneRule();
    void everyNameTheRuleTakesCanBeWritten();
};

void TestOwnFolders::noExportWritesIntoTheProgramsOwnFolders_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("outputFolder");
    QTest::addColumn<QString>("name");
    // %1 stands for the own folder of the kind; %2 for a folder of the user's elsewhere.
    for (const QString &kind : {QStringLiteral("data"), QStringLiteral("settings"), QStringLiteral("cache")}) {
        const QByteArray k = kind.toUtf8();
        QTest::newRow(k + ": a page in the folder itself") << kind << "%1" << "index.html";
        QTest::newRow(k + ": the preview server's secret below it") << kind << "%1/Turnscope/sslserver" << "prefix.secret";
        QTest::newRow(k + ": the export key from an output folder above it") << kind << "%1/.." << "BrambleCrestSoftware/Turnscope/export.key";
        QTest::newRow(k + ": through a link to it") << kind << "%2/link" << "cert.pem";
        QTest::newRow(k + ": with .. on the way") << kind << "%2" << "../own/key.pem";
    }
}

void TestOwnFolders::noExportWritesIntoTheProgramsOwnFolders()
{
    QFETCH(QString, kind);
    QFETCH(QString, outputFolder);
    QFETCH(QString, name);
    QTemporaryDir tmp;
    const QString own = ownFolder(kind);
    QVERIFY(QDir().mkpath(own + QStringLiteral("/Turnscope/sslserver")));
    const QString users = tmp.filePath(QStringLiteral("users"));
    QVERIFY(QDir().mkpath(users));
    QVERIFY(QFile::link(own, users + QStringLiteral("/link")) || QFileInfo(users + QStringLiteral("/link")).isSymLink());
    // A folder whose name reaches the own folder only after ".." is cleaned away.
    QVERIFY(QFile::link(own, tmp.filePath(QStringLiteral("own"))));
    const QString folder = QDir::cleanPath(QString(outputFolder).replace(QStringLiteral("%1"), own).replace(QStringLiteral("%2"), users));
    const QString path = QDir::cleanPath(folder + QLatin1Char('/') + name);

    BcOutputGate gate;
    gate.addOutputFolder(folder);
    gate.allowReplacing({path});
    QString why;
    QVERIFY(!gate.mayWrite(path, &why));
    QVERIFY2(why.contains(QStringLiteral("program's own folder")), qPrintable(why));
    QVERIFY(!gate.writeWhole(path, "planted", &why));
    QVERIFY(!QFileInfo::exists(path));
    // Not a file of the user's to be agreed to: no agreement lets it through.
    QVERIFY(gate.refusedFiles().isEmpty());
    // A folder beside the own one, whose name only begins like it, is the user's.
    const QString beside = own + QStringLiteral("Beside/index.html");
    QVERIFY(gate.mayWrite(beside));
}

void TestOwnFolders::ownFoldersAreFoundBeforeTheyExist()
{
    // On a fresh user nothing of the program's exists yet: its folders count all the same.
    QTemporaryDir fresh;
    const QByteArray before = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", fresh.filePath(QStringLiteral("not/made/yet")).toUtf8());
    const QString key = fresh.filePath(QStringLiteral("not/made/yet/BrambleCrestSoftware/Turnscope/export.key"));
    const QString holding = BcOwnFolders::holding(key);
    BcOutputGate gate;
    gate.addOutputFolder(fresh.filePath(QStringLiteral("not")));
    const bool mayWrite = gate.mayWrite(key);
    qputenv("XDG_DATA_HOME", before);
    QCOMPARE(holding, fresh.filePath(QStringLiteral("not/made/yet/BrambleCrestSoftware")));
    QVERIFY(!mayWrite);
    // The output folder is made to be held, but nothing on the way to the own folders.
    QVERIFY(!QFileInfo::exists(fresh.filePath(QStringLiteral("not/made"))));
}

void TestOwnFolders::aSecretThatIsNotTheProgramsOwnIsMadeAnew_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("what");
    QTest::addColumn<bool>("replaced");
    for (const QString &name : {QStringLiteral("export.key"), QStringLiteral("prefix.secret")}) {
        const QByteArray n = name.toUtf8();
        QTest::newRow(n + " that is a link") << name << "a link to a private file" << true;
        // Owner-only, regular and of the right size: only its second name tells.
        QTest::newRow(n + " that is a hard link") << name << "a hard link to a private file" << true;
        QTest::newRow(n + " that others may read") << name << "a file others may read" << true;
        QTest::newRow(n + " that the group may change") << name << "a file the group may change" << true;
        QTest::newRow(n + " that is a FIFO") << name << "a FIFO" << true;
        // A folder cannot be replaced by a file: the secret serves this run only.
        QTest::newRow(n + " that is a folder") << name << "a folder" << false;
    }
}

void TestOwnFolders::aSecretThatIsNotTheProgramsOwnIsMadeAnew()
{
    QFETCH(QString, name);
    QFETCH(QString, what);
    QFETCH(bool, replaced);
    QTemporaryDir tmp;
    const QString folder = tmp.filePath(QStringLiteral("data/Turnscope"));
    const QString path = folder + QLatin1Char('/') + name;
    const QString aside = tmp.filePath(QStringLiteral("known"));
    // 32 characters an attacker knows.
    const QByteArray planted("0123456789abcdef0123456789abcdef");
    QVERIFY(plant(path, what, planted, aside));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("was not used \\(.+\\): it is made anew")));
    if (!replaced)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Cannot keep")));
    const QByteArray secret = BcOwnSecret::randomSecret(folder, name, 32);
    QCOMPARE(secret.size(), 32);
    QVERIFY(secret != planted);
    const struct stat status = statusOf(path);
    if (replaced) {
        QVERIFY(S_ISREG(status.st_mode));
        QCOMPARE(status.st_mode & 0777, mode_t(0600));
        QCOMPARE(TestSupport::fileBytes(path), secret);
    } else {
        QVERIFY(S_ISDIR(status.st_mode));
    }
    // Nothing was written through a link.
    if (what.contains(QLatin1String("link")))
        QCOMPARE(TestSupport::fileBytes(aside), planted);
    // The next use takes the one made now, where it could be kept.
    QByteArray again;
    QCOMPARE(BcOwnSecret::read(folder, name, 32, &again) == BcOwnSecret::Sound, replaced);
    if (replaced)
        QCOMPARE(again, secret);
}

void TestOwnFolders::aSoundSecretIsKeptAndSharedByEveryCaller()
{
    QTemporaryDir tmp;
    const QString folder = tmp.filePath(QStringLiteral("made/here"));
    const QByteArray first = BcOwnSecret::randomSecret(folder, QStringLiteral("prefix.secret"), 32);
    QCOMPARE(BcOwnSecret::randomSecret(folder, QStringLiteral("prefix.secret"), 32), first);
    QCOMPARE(statusOf(folder).st_mode & 0777, mode_t(0700));
    QCOMPARE(statusOf(folder + QStringLiteral("/prefix.secret")).st_mode & 0777, mode_t(0600));
    // No temporary file stays beside it.
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("prefix.secret")});
    // A second writer that comes too late keeps the first one.
    QVERIFY(!BcOwnSecret::write(folder, QStringLiteral("prefix.secret"), QByteArray(32, 'x'), true));
    QCOMPARE(TestSupport::fileBytes(folder + QStringLiteral("/prefix.secret")), first);
}

void TestOwnFolders::outputNamesFollowOneRule_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("taken");
    QTest::newRow("a plain name") << "tiles/c0_l0_0_0.jpg" << true;
    QTest::newRow("a name beyond ASCII") << QString::fromUtf8("d\xc3\xa9j\xc3\xa0/caf\xc3\xa9.txt") << true;
    QTest::newRow("a part of 255 bytes") << QString(255, QLatin1Char('a')) << true;
    QTest::newRow("a part of 256 bytes") << QString(256, QLatin1Char('a')) << false;
    QTest::newRow("a part of 128 two-byte letters") << QString(128, QChar(0xe9)) << false;
    QTest::newRow("5,000 characters in parts") << (QString(99, QLatin1Char('a')) + QLatin1Char('/')).repeated(50) << false;
    QTest::newRow("a newline") << "a\nb.txt" << false;
    QTest::newRow("a tab") << "a\tb.txt" << false;
    QTest::newRow("a DEL") << QStringLiteral("a\x7f.txt") << false;
    QTest::newRow("the record") << ".turnscope-export" << false;
    QTest::newRow("the record in a folder below") << "sub/.turnscope-export" << false;
    QTest::newRow("the record's lock") << ".turnscope-export.lock" << false;
    QTest::newRow("a name that only begins like the record") << ".turnscope-exported" << true;
    QTest::newRow("an absolute name") << "/etc/passwd" << false;
    QTest::newRow("a name leaving its folder") << "a/../../b" << false;
    QTest::newRow("an empty name") << "" << false;
}

void TestOwnFolders::outputNamesFollowOneRule()
{
    QFETCH(QString, name);
    QFETCH(bool, taken);
    const QString refusal = outputNameRefusal(name);
    QVERIFY2(refusal.isEmpty() == taken, qPrintable(refusal));
    // A refusal reads as one line.
    QVERIFY(!refusal.contains(QLatin1Char('\n')));
    // The folder export's gate says the same.
    QTemporaryDir tmp;
    BcOutputGate gate;
    gate.addOutputFolder(tmp.path());
    if (!name.isEmpty() && !name.startsWith(QLatin1Char('/')) && !name.contains(QLatin1String("..")))
        QCOMPARE(gate.mayWrite(tmp.filePath(name)), taken);
}

// Over generated names: whatever the rule takes, the folder export can make beneath its
// folder; so a package whose members it took unpacks into a folder whole.
void TestOwnFolders::everyNameTheRuleTakesCanBeWritten()
{
    QTemporaryDir tmp;
    const BcBeneathFolder root(tmp.path());
    QRandomGenerator random(20261216);
    const QString letters = QStringLiteral("aZ09._- \u00e9\u4e2d");
    const QString controls = QStringLiteral("\x7f\n\t\r");
    int taken = 0;
    for (int i = 0; i < 400; ++i) {
        QStringList parts;
        const int count = random.bounded(1, 12);
        for (int p = 0; p < count; ++p) {
            QString part;
            // Mostly short parts, some near the system's limit of a part, and now and then
            // a control character.
            const int length = random.bounded(4) ? random.bounded(1, 12) : random.bounded(60, 200);
            for (int c = 0; c < length; ++c)
                part += random.bounded(150) ? letters.at(random.bounded(int(letters.size())))
                                            : controls.at(random.bounded(int(controls.size())));
            parts << part;
        }
        const QString name = QStringLiteral("n%1/").arg(i) + parts.join(QLatin1Char('/'));
        if (!outputNameRefusal(name).isEmpty())
            continue;
        ++taken;
        const QString folder = QFileInfo(name).path();
        const BcBeneathFolder made = root.folder(folder, true);
        QVERIFY2(made.isOpen(), qPrintable(made.errorString()));
        const int fd = ::openat(made.descriptor(), QFile::encodeName(QFileInfo(name).fileName()).constData(),
                                O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        QVERIFY2(fd >= 0, qPrintable(name.left(200)));
        ::close(fd);
    }
    // The generated names include enough that are taken for the property to say much.
    QVERIFY(taken > 50);
}

TURNSCOPE_TEST(TestOwnFolders);
#include "tst_ownfolders.moc"
