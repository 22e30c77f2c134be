// What an export writes is bounded by what it reads: a few kilobytes of skin whose texts
// include a file of the project folder over and over, or a project's own page template
// that copies one file thousands of times, fail with a message naming the element or the
// template call, and the previous output stays as it was.
#include "exporttesthelpers.h"

#include "common/bcexception.h"
#include "common/boundary/bcoutputbudget.h"
#include "config/tscconfigobjectoutputitem.h"
#include "export/bcobjectexport.h"
#include "export/htmltemplate.h"
#include "skin/skin.h"
#include "skin/skinelementaction.h"
#include "skin/skinelementlogicblock.h"
#include "skin/skinelementtext.h"
#include "skin/skinenumerationtables.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

using ExportTest::firstOutput;

constexpr qint64 budgetMiB = 1024 * 1024;

// The files a browser reads of the output, with their bytes.
QMap<QString, QByteArray> announcingFiles(const QString &folder)
{
    QMap<QString, QByteArray> files;
    for (const char *name : {"index.html", "object.xml", "skin.js", "turnscope_player.js"})
        files.insert(QLatin1String(name), ExportTest::fileBytes(folder + QStringLiteral("/output/") + QLatin1String(name)));
    return files;
}

QString repeatedInclude(const QString &name, int count)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += QStringLiteral("<!-- @%1 -->").arg(name);
    return text;
}

// A skin of four text elements, each carrying the text where its row puts it: its own
// text, a logic state's text or an action's value.
SkinSPtr includingSkin(const QString &where, const QString &text)
{
    const SkinSPtr skin = makeSkin();
    for (int i = 1; i <= 4; ++i) {
        auto element = makeSkinElement<SkinElementText>(skin);
        element->setId(QStringLiteral("text%1").arg(i));
        skin->rootElement->addChild(element);
        if (where == QLatin1String("text")) {
            element->text = text;
        } else if (where == QLatin1String("logic")) {
            auto block = std::make_shared<SkinElementLogicBlock>(element, LogicText);
            auto expression = std::make_shared<SkinElementLogicExpression>(block.get(), block->logicProperty);
            expression->newValue = text;
            auto condition = std::make_shared<SkinElementLogicCondition>();
            condition->logicTrigger = 18;
            condition->variableName = QStringLiteral("opened");
            condition->compareValue = QStringLiteral("true");
            expression->addCondition(condition);
            block->addExpression(expression);
            element->logicBlocks << block;
        } else {
            auto action = std::make_shared<SkinElementAction>(element);
            action->source = EnumTable::ActionSource.valueOf(QStringLiteral("click"), 0);
            action->type = EnumTable::ActionType.valueOf(QStringLiteral("gotourl"), 0);
            action->actionValue = text;
            element->actions.append(action);
        }
    }
    return skin;
}

// A page template of the project's own that runs body before a page.
QByteArray pageTemplate(const QByteArray &body)
{
    return "<?bcs\n" + body + "\n?>\n<html><body>object</body></html>\n";
}

} // namespace

class TestExportBudget : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_templates;

private slots:
    void initTestCase()
    {
        ExportTest::prepareApplication();
        ExportTest::installTemplates(m_templates.path());
        initSkinEnumerationTables();
    }

    void includesPastTheTextLimitKeepThePreviousOutput_data();
    void includesPastTheTextLimitKeepThePreviousOutput();
    void projectTemplateCopiesPastTheBudget();
    void everyTemplateCallIsWeighed_data();
    void everyTemplateCallIsWeighed();
    void smallExportStaysFarBelowItsBudget();
    void everySkinElementWidensTheBudget();
};

void TestExportBudget::includesPastTheTextLimitKeepThePreviousOutput_data()
{
    QTest::addColumn<QString>("where");
    // Four elements each asking for 64 MiB: 256 MiB of skin script from a skin of a few
    // kilobytes and one file of a mebibyte.
    QTest::newRow("a text element's text") << "text";
    QTest::newRow("a logic state's text") << "logic";
    QTest::newRow("an action's value") << "action";
}

void TestExportBudget::includesPastTheTextLimitKeepThePreviousOutput()
{
    QFETCH(QString, where);
    QTemporaryDir tmp;
    ExportTest::RecordingDialogs dialogs;
    ExportTest::writeText(tmp.filePath(QStringLiteral("blob.txt")), QByteArray(budgetMiB, 'b'));
    const ExportTest::ProjectSetup setup =
        ExportTest::skinnedSetup(tmp.path(), QStringLiteral("<leveltileenabled>0</leveltileenabled>"));
    const BcObjectProjectSPtr project = ExportTest::makeProject(tmp.path(), setup);
    {
        BcObjectExport exporter(project, firstOutput(project));
        QCOMPARE(exporter.exportOutput(firstOutput(project), BcProgressSPtr()), int(BcExport::Done));
    }
    const QMap<QString, QByteArray> before = announcingFiles(tmp.path());
    QVERIFY(!before.value(QStringLiteral("skin.js")).isEmpty());

    QCOMPARE(includingSkin(where, repeatedInclude(QStringLiteral("blob.txt"), 64))->save(tmp.filePath(QStringLiteral("plain.bcsk"))), 0);
    QVERIFY(QFileInfo(tmp.filePath(QStringLiteral("plain.bcsk"))).size() < 64 * 1024);
    BcObjectExport exporter(project, firstOutput(project));
    QVERIFY(exporter.exportOutput(firstOutput(project), BcProgressSPtr()) != BcExport::Done);
    const QString errors = exporter.errors().join(QLatin1Char('\n'));
    QVERIFY2(errors.contains(QStringLiteral("for the element 'text1'"))
                 && errors.contains(BcOutsideKind::textTooLongText(16 * budgetMiB)) && errors.contains(QStringLiteral("blob.txt")),
             qPrintable(errors));
    QCOMPARE(announcingFiles(tmp.path()), before);
    // The temporary files of the script went with it.
    QVERIFY(exporter.outputBudget().bytesWritten() < 64 * budgetMiB);
}

void TestExportBudget::projectTemplateCopiesPastTheBudget()
{
    QTemporaryDir tmp;
    ExportTest::RecordingDialogs dialogs;
    ExportTest::writeText(tmp.filePath(QStringLiteral("blob.bin")), QByteArray(budgetMiB, 'b'));
    ExportTest::ProjectSetup setup =
        ExportTest::skinnedSetup(tmp.path(), QStringLiteral("<leveltileenabled>0</leveltileenabled>"
                                                          "<html><enabled>1</enabled><filename>output/index.html</filename>"
                                                          "<template>$d/page.bct</template></html>"));
    const QString page = tmp.filePath(QStringLiteral("page.bct"));
    ExportTest::writeText(page, pageTemplate("for (var i = 0; i < 2; i++) document.addfile(\"blob.bin\", \"copy\" + i + \".bin\");"));
    const BcObjectProjectSPtr project = ExportTest::makeProject(tmp.path(), setup);
    {
        BcObjectExport exporter(project, firstOutput(project));
        QCOMPARE(exporter.exportOutput(firstOutput(project), BcProgressSPtr()), int(BcExport::Done));
    }
    const QMap<QString, QByteArray> before = announcingFiles(tmp.path());
    QVERIFY(QFileInfo::exists(tmp.filePath(QStringLiteral("output/copy1.bin"))));

    // 3,000 calls stay far below the script's time limit and would write 3,000 MiB.
    ExportTest::writeText(page, pageTemplate("for (var i = 0; i < 3000; i++) document.addfile(\"blob.bin\", \"copy\" + i + \".bin\");"));
    BcObjectExport exporter(project, firstOutput(project));
    QCOMPARE(exporter.exportOutput(firstOutput(project), BcProgressSPtr()), int(BcExport::TemplateError));
    const QString errors = exporter.errors().join(QLatin1Char('\n'));
    QVERIFY2(errors.contains(QStringLiteral("the template call document.addfile(\"blob.bin\", \"copy"))
                 && errors.contains(QStringLiteral("document.addfile(\"blob.bin\", \"copy\" + i + \".bin\")")),
             qPrintable(errors));
    // Shown with the export's other problems, not as a box of its own.
    QVERIFY2(!dialogs.titles.contains(QStringLiteral("Template Error")), qPrintable(dialogs.titles.join(',')));
    QCOMPARE(announcingFiles(tmp.path()), before);
    QVERIFY(!QFileInfo::exists(tmp.filePath(QStringLiteral("output/copy2.bin"))));
}

void TestExportBudget::everyTemplateCallIsWeighed_data()
{
    QTest::addColumn<QByteArray>("call");
    QTest::addColumn<QString>("named");
    // What the export wrote before leaves room for a few kilobytes; each call asks for more.
    QTest::newRow("the page written") << QByteArray("document.write(big);") << "document.write(\"…\")";
    QTest::newRow("the page written a line at a time") << QByteArray("document.writeln(big);") << "document.writeln(\"…\")";
    QTest::newRow("a file made of text") << QByteArray("document.createfile(\"a.txt\", big);")
                                         << "document.createfile(\"a.txt\", \"…\")";
    QTest::newRow("a file made of UTF-8 text") << QByteArray("document.createutf8file(\"a.txt\", big);")
                                               << "document.createutf8file(\"a.txt\", \"…\")";
    QTest::newRow("a file copied") << QByteArray("document.addfile(\"blob.bin\", \"a.bin\");")
                                   << "document.addfile(\"blob.bin\", \"a.bin\")";
    QTest::newRow("a file made again under its name") << QByteArray("document.createfile(\"a.txt\", \"x\"); document.createfile(\"a.txt\", big);")
                                                       << "document.createfile(\"a.txt\", \"…\")";
}

void TestExportBudget::everyTemplateCallIsWeighed()
{
    QFETCH(QByteArray, call);
    QFETCH(QString, named);
    QTemporaryDir tmp;
    ExportTest::writeText(tmp.filePath(QStringLiteral("blob.bin")), QByteArray(20000, 'b'));
    BcOutputBudget budget;
    budget.addInput(tmp.filePath(QStringLiteral("blob.bin")));
    QVERIFY(budget.chargeBytes(budget.byteLimit() - 10000, QStringLiteral("earlier files")));
    const BcOutputBudget::Scope scope(&budget);
    HtmlTemplateScripts scripts;
    compileHtmlTemplate(scripts, QString::fromUtf8(pageTemplate("var big = new Array(20001).join(\"x\");\n" + call)));
    try {
        runHtmlTemplate(scripts.outputScript, {}, nullptr, nullptr, nullptr, tmp.filePath(QStringLiteral("out/index.html")),
                        {tmp.path()});
        QFAIL("the call passed the budget");
    } catch (const BcException &exception) {
        QVERIFY2(exception.message().contains(QStringLiteral("the template call ") + named), qPrintable(exception.message()));
    }
    QVERIFY(budget.exceeded());
}

void TestExportBudget::smallExportStaysFarBelowItsBudget()
{
    // A small project's whole output, skin and template files included, is nowhere near
    // the floor: the budget never refuses what an ordinary export writes.
    QTemporaryDir tmp;
    ExportTest::RecordingDialogs dialogs;
    const ExportTest::ProjectSetup setup =
        ExportTest::skinnedSetup(tmp.path(), QStringLiteral("<leveltileenabled>1</leveltileenabled>"));
    const BcObjectProjectSPtr project = ExportTest::makeProject(tmp.path(), setup);
    BcObjectExport exporter(project, firstOutput(project));
    QCOMPARE(exporter.exportOutput(firstOutput(project), BcProgressSPtr()), int(BcExport::Done));
    const BcOutputBudget &budget = exporter.outputBudget();
    QVERIFY(!budget.exceeded());
    QVERIFY(budget.bytesWritten() > 0 && budget.filesWritten() > 3);
    QVERIFY(budget.bytesRead() > 0);
    QVERIFY(budget.bytesWritten() * 10 < budget.byteLimit());
}

void TestExportBudget::everySkinElementWidensTheBudget()
{
    // The skin script's allowance grows with the elements it writes code for, each
    // counted once however the script is laid out.
    QTemporaryDir tmp;
    ExportTest::RecordingDialogs dialogs;
    const ExportTest::ProjectSetup setup =
        ExportTest::skinnedSetup(tmp.path(), QStringLiteral("<leveltileenabled>0</leveltileenabled>"));
    const BcObjectProjectSPtr project = ExportTest::makeProject(tmp.path(), setup);
    QCOMPARE(includingSkin(QStringLiteral("text"), QStringLiteral("plain"))->save(tmp.filePath(QStringLiteral("plain.bcsk"))), 0);
    BcObjectExport exporter(project, firstOutput(project));
    QCOMPARE(exporter.exportOutput(firstOutput(project), BcProgressSPtr()), int(BcExport::Done));
    // The four text elements and the skin's root.
    QCOMPARE(exporter.outputBudget().skinElements(), qint64(5));
}

TURNSCOPE_TEST(TestExportBudget);
#include "tst_writebudget.moc"
