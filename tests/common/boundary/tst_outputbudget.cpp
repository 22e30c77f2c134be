// What an export may write: set from the files it reads, each counted once, and the tiles
// of its photos; every way of writing through the output gate stops at it, leaving the
// file that was there as it was, and the refusal names what asked.
#include "common/boundary/bcoutputbudget.h"
#include "common/boundary/bcoutputgate.h"
#include "common/boundary/bcoutsidefile.h"
#include "common/boundary/bcsavefile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

namespace {

// The expected limits below are worked out from this row, so the tests still hold when its numbers
// change. They rely on a default-constructed budget using the HtmlExport row too.
constexpr BcOutsideKind::OutputLimits budgetRow = BcOutsideKind::outputLimits(BcOutsideKind::Output::HtmlExport);

bool writeBudgetFile(const QString &path, qint64 size)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(QByteArray(qsizetype(size), 'b')) == size;
}

// A file that cannot be opened gives an empty array, the same as an empty file, so compare the
// result with bytes that are not empty.
QByteArray budgetFileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Spends all but left bytes of budget, as writes before would have.
void spendAllBut(BcOutputBudget &budget, qint64 left)
{
    // Bytes already charged are subtracted, so exactly left bytes remain whatever was written
    // before. After the 8 bytes of "previous" and with 5000 to leave, it charges the limit less
    // 5008. A failed QVERIFY here returns from this helper only; the calling test runs on.
    QVERIFY(budget.chargeBytes(budget.byteLimit() - budget.bytesWritten() - left, QStringLiteral("earlier files")));
}

} // namespace

// Each test makes its own budget, so no charge carries over from one test or data row to the next.
class TestOutputBudget : public QObject
{
    Q_OBJECT

private slots:
    void limitFollowsWhatIsRead_data();
    void limitFollowsWhatIsRead();
    void tilesWidenTheBudget();
    void skinElementsWidenTheBudget();
    void everyGateWriteStopsAtTheBudget_data();
    void everyGateWriteStopsAtTheBudget();
    void tooManyFilesAreRefused();
    void partNamesTheRefusal();
};

void TestOutputBudget::limitFollowsWhatIsRead_data()
{
    QTest::addColumn<QString>("reads");
    QTest::addColumn<qint64>("counted");
    // Each read is "name" (the file gate reading it), "+name" (added by a writer) or
    // "link:name" (another name of the file).
    const qint64 large = 16 * 1024 * 1024;
    // Here counted * multiple is 0, so the larger of the two is the floor.
    QTest::newRow("nothing read leaves the floor") << "" << qint64(0);
    QTest::newRow("a file read raises it by the multiple") << "big" << large;
    QTest::newRow("a file read many times counts once") << "big big big +big" << large;
    // The symlink has a path of its own, so counting by path would give twice the size here.
    QTest::newRow("another name of one file counts once") << "big link:big +link:big" << large;
    QTest::newRow("two files count both") << "big small" << large + 1000;
}

void TestOutputBudget::limitFollowsWhatIsRead()
{
    QFETCH(QString, reads);
    QFETCH(qint64, counted);
    QTemporaryDir dir;
    QVERIFY(writeBudgetFile(dir.filePath(QStringLiteral("big")), 16 * 1024 * 1024));
    QVERIFY(writeBudgetFile(dir.filePath(QStringLiteral("small")), 1000));
    // The colon is an ordinary character of the file name, so a word of the reads column is the
    // name to open once any leading plus is taken off.
    QVERIFY(::symlink(QFile::encodeName(dir.filePath(QStringLiteral("big"))).constData(),
                      QFile::encodeName(dir.filePath(QStringLiteral("link:big"))).constData())
            == 0);
    BcOutputBudget budget;
    {
        // The read below is not handed the budget; it is the open scope that makes it count there.
        const BcOutputBudget::Scope scope(&budget);
        for (const QString &read : reads.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (read.startsWith(QLatin1Char('+'))) {
                budget.addInput(dir.filePath(read.mid(1)));
            } else {
                QByteArray bytes;
                QVERIFY(BcOutsideFile::read(dir.filePath(read), BcOutsideFile::TemplateSource, &bytes));
            }
        }
    }
    // Outside the scope a read counts for no budget.
    QByteArray bytes;
    // Were this read counted, the row that reads nothing would show 1000 bytes instead of 0.
    QVERIFY(BcOutsideFile::read(dir.filePath(QStringLiteral("small")), BcOutsideFile::TemplateSource, &bytes));
    QCOMPARE(budget.bytesRead(), counted);
    QCOMPARE(budget.byteLimit(), std::max(budgetRow.floor, counted * budgetRow.multiple));
}

void TestOutputBudget::tilesWidenTheBudget()
{
    BcOutputBudget budget;
    const qint64 floor = budget.byteLimit();
    const qint64 files = budget.fileLimit();
    budget.addTiles(1000000, 30);
    // Nothing was read, so the allowance for pixels and for each tile comes on top of the floor
    // and does not replace it.
    QCOMPARE(budget.byteLimit(), floor + 1000000 * budgetRow.tileBytesPerPixel + 30 * budgetRow.tileOverhead);
    QCOMPARE(budget.fileLimit(), files + 30);
}

void TestOutputBudget::skinElementsWidenTheBudget()
{
    // A skin's code runs to kilobytes an element from a few bytes of description each:
    // ten thousand scroll areas write some 270 MB of script.
    BcOutputBudget budget;
    const qint64 floor = budget.byteLimit();
    budget.addSkinElements(10000);
    QCOMPARE(budget.byteLimit(), floor + 10000 * budgetRow.bytesPerSkinElement);
    // The line above holds for any value in the row; this one fails if the row's allowance becomes
    // too small for such a skin.
    QVERIFY(budget.byteLimit() > 270 * 1024 * 1024);
    const qint64 files = budget.fileLimit();
    // A negative count must change nothing, or a bad number would shrink what earlier elements
    // were granted.
    budget.addSkinElements(-5);
    QCOMPARE(budget.fileLimit(), files);
    QCOMPARE(budget.skinElements(), qint64(10000));
}

void TestOutputBudget::everyGateWriteStopsAtTheBudget_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("a file written a piece at a time stops at the piece past the budget") << "write";
    QTest::newRow("a file written whole is refused before it is written") << "whole";
    QTest::newRow("a file of a batch is refused and never placed") << "batch";
}

void TestOutputBudget::everyGateWriteStopsAtTheBudget()
{
    QFETCH(QString, way);
    QTemporaryDir dir;
    BcOutputBudget budget;
    BcOutputGate gate;
    gate.setBudget(&budget);
    gate.addOutputFolder(dir.path());
    const QString path = dir.filePath(QStringLiteral("skin.js"));
    // This goes through the gate, so its 8 bytes are charged before spendAllBut works out what is
    // left.
    QVERIFY(gate.writeWhole(path, QByteArray("previous")));
    spendAllBut(budget, 5000);

    const auto write = [&](qsizetype size, QString *error) {
        const QByteArray bytes(size, 'x');
        const auto pieces = [&bytes](QIODevice *device) {
            // With 1000 bytes left, the first piece of the second write just fits and the next one
            // goes past, so the refusal comes in the middle of the file.
            for (qsizetype at = 0; at < bytes.size(); at += 1000) {
                if (device->write(bytes.mid(at, 1000)) < 0)
                    return false;
            }
            return true;
        };
        if (way == QLatin1String("whole"))
            return gate.writeWhole(path, bytes, error);
        if (way == QLatin1String("write"))
            return gate.write(path, pieces, error);
        BcFileBatch batch;
        // A refused file ends the expression before commit, so the batch places nothing.
        return gate.writeInBatch(batch, path, pieces, error) && batch.commit(error);
    };
    QString error;
    QVERIFY2(write(4000, &error), qPrintable(error));
    QCOMPARE(budgetFileBytes(path), QByteArray(4000, 'x'));
    // The first write left 1000 of the 5000 bytes. Replacing a file gives back nothing of what its
    // earlier contents cost.
    QVERIFY(!write(4000, &error));
    QCOMPARE(budgetFileBytes(path), QByteArray(4000, 'x'));
    QVERIFY(budget.exceeded());
    QVERIFY2(error.contains(QStringLiteral("skin.js")) && error.contains(QStringLiteral("MiB")), qPrintable(error));
    // The gate hands on the budget's own words unchanged, whichever way the file was written.
    QCOMPARE(error, budget.refusal());
    // Once spent, the budget lets nothing more through, however small.
    QVERIFY(!write(1, &error));
    // Hidden files are listed too, so a temporary file left by a refused write would show.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("skin.js")});
}

void TestOutputBudget::tooManyFilesAreRefused()
{
    QTemporaryDir dir;
    BcOutputBudget budget;
    BcOutputGate gate;
    gate.setBudget(&budget);
    gate.addOutputFolder(dir.path());
    // Charges files without making them, until the limit leaves room for one more: last.txt takes
    // that place and more.txt is one too many.
    for (qint64 i = budget.filesWritten(); i < budget.fileLimit() - 1; ++i)
        QVERIFY(budget.chargeFile(QStringLiteral("an earlier file")));
    QString error;
    QVERIFY(gate.writeWhole(dir.filePath(QStringLiteral("last.txt")), "x", &error));
    QVERIFY(!gate.writeWhole(dir.filePath(QStringLiteral("more.txt")), "x", &error));
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("more.txt"))));
    QVERIFY2(error.contains(QStringLiteral("more.txt")) && error.contains(QStringLiteral("files")), qPrintable(error));
}

void TestOutputBudget::partNamesTheRefusal()
{
    BcOutputBudget budget;
    spendAllBut(budget, 10);
    {
        // The part applies while this object lives, and its text is joined to the name given to
        // chargeBytes. The 11 bytes are one more than the 10 left.
        const BcOutputBudget::Part part("for the element '%1'", QStringLiteral("title"));
        QVERIFY(!budget.chargeBytes(11, QStringLiteral("a temporary file")));
    }
    // The part has ended by now, so the refusal must have kept its text from the moment the charge
    // failed.
    QVERIFY2(budget.refusal().contains(QStringLiteral("a temporary file for the element 'title'")),
             qPrintable(budget.refusal()));
    QVERIFY(BcOutputBudget::currentPart().isEmpty());
}

TURNSCOPE_TEST(TestOutputBudget);
#include "tst_outputbudget.moc"
