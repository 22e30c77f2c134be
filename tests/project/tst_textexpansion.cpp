// What the includes of texts may add: one text no longer than its kind's text limit, all
// texts of a scope no more than its total, each refusal before the file is read, naming
// the file and what was being written.
#include "common/boundary/bcoutputbudget.h"
#include "project/bcproject.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

constexpr qint64 expansionMiB = 1024 * 1024;

QString includesOf(const QString &name, int count)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += QStringLiteral("<!-- @%1 -->").arg(name);
    return text;
}

} // namespace

class TestTextExpansion : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void oneTextStopsAtItsLimit_data();
    void oneTextStopsAtItsLimit();
    void allTextsStopAtTheirTotal_data();
    void allTextsStopAtTheirTotal();
    void aRefusalEndsTheScopesIncludes();

private:
    QTemporaryDir m_dir;
};

void TestTextExpansion::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QFile blob(m_dir.filePath(QStringLiteral("blob.txt")));
    QVERIFY(blob.open(QIODevice::WriteOnly));
    QVERIFY(blob.write(QByteArray(expansionMiB, 'b')) == expansionMiB);
    QFile note(m_dir.filePath(QStringLiteral("note.txt")));
    QVERIFY(note.open(QIODevice::WriteOnly) && note.write("note") == 4);
}

void TestTextExpansion::oneTextStopsAtItsLimit_data()
{
    QTest::addColumn<int>("includes");
    QTest::addColumn<bool>("inScope");
    QTest::addColumn<int>("kept");
    // A text of a skin may come to 16 MiB: with its own few hundred bytes, fifteen
    // mebibytes of includes fit and the sixteenth does not, which refuses the text.
    QTest::newRow("fifteen includes of a mebibyte fit one text") << 15 << true << 15;
    QTest::newRow("sixty-four includes of a mebibyte stop at the sixteenth") << 64 << true << 15;
    QTest::newRow("outside any scope a text's own limit holds") << 64 << false << 15;
}

void TestTextExpansion::oneTextStopsAtItsLimit()
{
    QFETCH(int, includes);
    QFETCH(bool, inScope);
    QFETCH(int, kept);
    BcTextExpansion expansion(BcOutsideKind::SkinDescription);
    std::unique_ptr<BcTextExpansion::Scope> scope(inScope ? new BcTextExpansion::Scope(&expansion) : nullptr);
    const BcOutputBudget::Part part("for the element '%1'", QStringLiteral("title"));
    const QString stored = includesOf(QStringLiteral("blob.txt"), includes);
    const QString text = processCommentBlocks(stored, nullptr, m_dir.path());
    // A refused text stays as it was stored.
    if (kept < includes)
        QCOMPARE(text, stored);
    else
        QCOMPARE(qint64(text.size()), qint64(kept) * expansionMiB);
    if (!inScope)
        return;
    QCOMPARE(expansion.refused(), kept < includes);
    if (expansion.refused()) {
        const QString refusal = expansion.refusal();
        QVERIFY2(refusal.contains(QStringLiteral("the element 'title'")) && refusal.contains(QStringLiteral("blob.txt"))
                     && refusal.contains(BcOutsideKind::textTooLongText(16 * expansionMiB)),
                 qPrintable(refusal));
    }
}

void TestTextExpansion::allTextsStopAtTheirTotal_data()
{
    QTest::addColumn<qint64>("before");
    QTest::addColumn<qint64>("more");
    QTest::addColumn<bool>("admitted");
    const qint64 total = BcOutsideKind::limits(BcOutsideKind::SkinDescription).totalText;
    QTest::newRow("includes up to the skin's total text are admitted") << total - expansionMiB << expansionMiB << true;
    QTest::newRow("the include that passes the total is refused") << total - expansionMiB << expansionMiB + 1 << false;
}

void TestTextExpansion::allTextsStopAtTheirTotal()
{
    QFETCH(qint64, before);
    QFETCH(qint64, more);
    QFETCH(bool, admitted);
    BcTextExpansion expansion(BcOutsideKind::SkinDescription);
    // Many texts each well within their own limit.
    for (qint64 added = 0; added < before; added += 8 * expansionMiB)
        QVERIFY(expansion.admit(100, 0, std::min(8 * expansionMiB, before - added), QStringLiteral("part.txt")));
    QCOMPARE(expansion.admit(100, 0, more, QStringLiteral("last.txt")), admitted);
    QCOMPARE(expansion.included(), admitted ? before + more : before);
    if (!admitted)
        QVERIFY2(expansion.refusal().contains(BcOutsideKind::tooMuchTextText(BcOutsideKind::limits(BcOutsideKind::SkinDescription).totalText))
                     && expansion.refusal().contains(QStringLiteral("last.txt")),
                 qPrintable(expansion.refusal()));
}

void TestTextExpansion::aRefusalEndsTheScopesIncludes()
{
    BcTextExpansion expansion(BcOutsideKind::SkinDescription);
    const BcTextExpansion::Scope scope(&expansion);
    processCommentBlocks(includesOf(QStringLiteral("blob.txt"), 20), nullptr, m_dir.path());
    QVERIFY(expansion.refused());
    // Whatever follows in the scope inserts nothing: its export has failed.
    QCOMPARE(processCommentBlocks(QStringLiteral("a<!-- @note.txt -->b"), nullptr, m_dir.path()), QStringLiteral("ab"));
    // Another scope starts afresh.
    BcTextExpansion next(BcOutsideKind::SkinDescription);
    const BcTextExpansion::Scope inner(&next);
    QCOMPARE(processCommentBlocks(QStringLiteral("a<!-- @note.txt -->b"), nullptr, m_dir.path()), QStringLiteral("anoteb"));
}

TURNSCOPE_TEST(TestTextExpansion);
#include "tst_textexpansion.moc"
