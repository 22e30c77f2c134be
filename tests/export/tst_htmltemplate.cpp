/*
 * Checks the template engine in its two steps: compileHtmlTemplate turns page text and tagged
 * blocks into an output script and a form script, and runHtmlTemplate executes the output script
 * and returns a document with the page, the file list and the zip request. Some tests take a short
 * template through both steps and compare the page, while others stop after compiling, call the
 * document's functions without a script, or check where template folders are looked up. The script
 * timeout and the template folder setting outlive a single test, so a test that changes one resets
 * it before it ends.
 */
#include "common/bcappsettings.h"
#include "testsupport/testsupport.h"

#include "common/bcexception.h"
#include "common/bcthirdpartyfiles.h"
#include "export/htmltemplate.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

class TstHtmlTemplate : public QObject
{
    Q_OBJECT

private:
    // Kept outside the slots section so that Qt Test does not run it as a test. It takes a
    // template through both steps with no form values; a BcException from the script passes on to
    // the calling test.
    static QString pageOf(const QString &templateText)
    {
        HtmlTemplateScripts scripts;
        compileHtmlTemplate(scripts, templateText);
        // The caller owns the document that comes back, so it goes straight into a unique_ptr.
        std::unique_ptr<HtmlTemplateDocument> doc(
            runHtmlTemplate(scripts.outputScript, {}, nullptr, nullptr, nullptr, QStringLiteral("/tmp/out/index.html")));
        return doc->pageText();
    }

private slots:
    void compilesPageTextAndBlocks()
    {
        HtmlTemplateScripts scripts;
        // Text cut off by a block becomes document.write, text that reaches the end of its line
        // becomes document.writeln, and the block's code is copied with its inner spaces. So "a"
        // gets no line feed and "b" does, which makes the page "a1b" plus one line feed.
        compileHtmlTemplate(scripts, QStringLiteral("a<?bcs document.write(1); ?>b"));
        QCOMPARE(scripts.outputScript,
                 QStringLiteral("document.write(\"a\");\n document.write(1); \ndocument.writeln(\"b\");"));
        QVERIFY(scripts.formScript.isEmpty());
        QCOMPARE(pageOf(QStringLiteral("a<?bcs document.write(1); ?>b")), QStringLiteral("a1b\n"));
    }

    void pageText_data()
    {
        QTest::addColumn<QString>("templateText");
        QTest::addColumn<QString>("page");
        // The text ends in a backslash, which would escape the closing quote of the generated
        // string literal if it were copied in unescaped.
        QTest::newRow("quotes and backslashes reach the page as written")
            << QStringLiteral("say \"hi\" it's C:\\dir\\") << QStringLiteral("say \"hi\" it's C:\\dir\\\n");
        QTest::newRow("an empty line adds nothing") << QStringLiteral("a\n\nb") << QStringLiteral("a\nb\n");
        // Nothing is left on the line after the block, so it counts as an empty line: x and y are
        // written without a line feed, and only z ends with one.
        QTest::newRow("a line ending in a block adds no line feed")
            << QStringLiteral("x<?bcs document.write('y'); ?>\nz") << QStringLiteral("xyz\n");
        QTest::newRow("ignored blocks vanish") << QStringLiteral("a<?bcx junk ?>b") << QStringLiteral("ab\n");
        QTest::newRow("CR LF is the same as LF") << QStringLiteral("a\r\nb\r\n") << QStringLiteral("a\nb\n");
        // LF CR may be read as one line end or as two with an empty line between; the page is the
        // same, since an empty line adds nothing.
        QTest::newRow("lone CR and LF CR end lines too") << QStringLiteral("a\rb\n\rc") << QStringLiteral("a\nb\nc\n");
        QTest::newRow("a block over several lines")
            << QStringLiteral("<?bcs\nvar s = 'm';\ndocument.write(s);\n?>end") << QStringLiteral("mend\n");
        QTest::newRow("form blocks stay out of the page")
            << QStringLiteral("a<?bcf form.addCheckBox('x'); ?>b") << QStringLiteral("ab\n");
        // The code after the line break still belongs to the block, so 2 and 3 are both written,
        // and no page text remains that could add a line feed.
        QTest::newRow("an unclosed block runs to the end")
            << QStringLiteral("a<?bcs document.write(2);\ndocument.write(3);") << QStringLiteral("a23");
        QTest::newRow("?> outside a block is page text") << QStringLiteral("a?>b") << QStringLiteral("a?>b\n");
    }

    void pageText()
    {
        QFETCH(QString, templateText);
        QFETCH(QString, page);
        QCOMPARE(pageOf(templateText), page);
    }

    void formScriptCollectsFormBlocks()
    {
        HtmlTemplateScripts scripts;
        // The opening tag is just "<?bcf", with no space required after it. In "<?bcform.x" the f
        // therefore belongs to the tag and the script starts at "orm.x". Code from separate blocks
        // is collected in order, with a line feed between.
        compileHtmlTemplate(scripts, QStringLiteral("<?bcform.x = 1;?>\n<?bcf y(); ?>"));
        QCOMPARE(scripts.formScript, QStringLiteral("orm.x = 1;\n y(); "));
    }

    void encoding_data()
    {
        QTest::addColumn<QString>("function");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("encode") << "encode" << QStringLiteral("<é>\"&'") << QStringLiteral("&lt;&#233;&gt;&quot;&amp;&apos;");
        QTest::newRow("encode only above ASCII") << "encodeUC" << QStringLiteral("<é>") << QStringLiteral("<&#233;>");
        // The character is U+1F3A7, which is 127911 in decimal. QString holds it as two UTF-16
        // units, which must be joined before the number is written. The literal is split before
        // "b" because b is a hex digit and would otherwise extend the \xA7 escape.
        QTest::newRow("a character beyond 16 bits is one reference")
            << "encode" << QString::fromUtf8("a\xF0\x9F\x8E\xA7" "b") << QStringLiteral("a&#127911;b");
        QTest::newRow("a character beyond 16 bits, only above ASCII")
            << "encodeUC" << QString::fromUtf8("<\xF0\x9F\x8E\xA7>") << QStringLiteral("<&#127911;>");
        QTest::newRow("encodeUrl") << "encodeUrl" << QStringLiteral("a b/c~") << QStringLiteral("a%20b/c%7e");
        // encodeUrl writes é as its single Latin-1 byte in lower-case hex and turns a backslash
        // into a slash; encodeUrlUtf8 below writes the two UTF-8 bytes in capitals and leaves ~
        // alone.
        QTest::newRow("encodeUrl Latin-1 and backslash") << "encodeUrl" << QStringLiteral("a\\é#") << QStringLiteral("a/%e9%23");
        QTest::newRow("encodeUrlUtf8") << "encodeUrlUtf8" << QStringLiteral("a b/c~") << QStringLiteral("a%20b/c~");
        QTest::newRow("encodeUrlUtf8 non-ASCII") << "encodeUrlUtf8" << QStringLiteral("é") << QStringLiteral("%C3%A9");
        QTest::newRow("removeTags") << "removeTags" << QStringLiteral("<b>bold</b> x") << QStringLiteral("bold x");
    }

    void encoding()
    {
        QFETCH(QString, function);
        QFETCH(QString, input);
        QFETCH(QString, expected);
        // These functions need neither a script run nor an output path, so a bare document is
        // enough.
        HtmlTemplateDocument doc(nullptr, QString());
        QString actual;
        if (function == QLatin1String("encode"))
            actual = doc.encode(input);
        else if (function == QLatin1String("encodeUC"))
            actual = doc.encode(input, true);
        else if (function == QLatin1String("encodeUrl"))
            actual = doc.encodeUrl(input);
        else if (function == QLatin1String("encodeUrlUtf8"))
            actual = doc.encodeUrlUtf8(input);
        else
            actual = doc.removeTags(input);
        QCOMPARE(actual, expected);
    }

    // Entries are identified by destination, which addfile takes from the last part of the source
    // path. "c/b.png" thus replaces the source of "a/b.png" at index 0 instead of being appended,
    // and x.json stays at index 1. Removing an unknown destination changes nothing.
    void fileListReplacesInPlace()
    {
        HtmlTemplateDocument doc(nullptr, QString());
        doc.addfile(QStringLiteral("a/b.png"));
        doc.createutf8file(QStringLiteral("x.json"), QStringLiteral("é"));
        doc.addfile(QStringLiteral("c/b.png"));
        QCOMPARE(doc.files().size(), 2);
        QCOMPARE(doc.files().at(0).destination, QStringLiteral("b.png"));
        QCOMPARE(doc.files().at(0).source, QStringLiteral("c/b.png"));
        QCOMPARE(doc.files().at(1).data, QByteArray("\xc3\xa9"));
        doc.removefile(QStringLiteral("b.png"));
        QCOMPARE(doc.files().size(), 1);
        doc.removefile(QStringLiteral("missing"));
        QCOMPARE(doc.files().size(), 1);
    }

    void scriptGlobalsAndZipRequest()
    {
        HtmlTemplateScripts scripts;
        // With an empty output path outputbase is ".", so the page is "T" followed by a dot. The
        // zipoutput call adds nothing to the page; it only leaves a request for the caller to read
        // from the document.
        compileHtmlTemplate(scripts, QStringLiteral("<?bcs document.write(formvalue.title + outputbase); document.zipoutput('index.html'); ?>"));
        std::unique_ptr<HtmlTemplateDocument> doc(runHtmlTemplate(
            scripts.outputScript, {{QStringLiteral("title"), QStringLiteral("T")}}, nullptr, nullptr, nullptr, QString()));
        QCOMPARE(doc->pageText(), QStringLiteral("T."));
        QVERIFY(doc->zipOutput());
        QCOMPARE(doc->zipDocumentName(), QStringLiteral("index.html"));
    }

    void compiledTemplateGolden()
    {
        // A template with CR LF line ends, an ignored block, a form block, page text with
        // quotes and a backslash, and an output block over several lines.
        HtmlTemplateScripts scripts;
        QCOMPARE(loadHtmlTemplate(scripts, TestSupport::dataPath(QStringLiteral("htmltemplate/sample.bct"))), 0);
        // Both scripts go into one golden file, with a dashed line to show where the form script
        // starts.
        TURNSCOPE_COMPARE_GOLDEN((scripts.outputScript + QStringLiteral("\n----\n") + scripts.formScript).toUtf8(),
                                 TestSupport::dataPath(QStringLiteral("htmltemplate/sample.golden")));
        // Its last block fails: the message quotes that line of the compiled script.
        try {
            runHtmlTemplate(scripts.outputScript, {{QStringLiteral("title"), QStringLiteral("<T>")}}, nullptr, nullptr,
                            nullptr, QString());
            QFAIL("no exception");
        } catch (const BcException &e) {
            QVERIFY2(e.message().endsWith(QStringLiteral("\n@\n nothing.defined(); ")), qPrintable(e.message()));
        }
    }

    void scriptErrorQuotesTheFailingLine()
    {
        HtmlTemplateScripts scripts;
        // The two text lines compile to one script line each, so the failing call is on the third.
        // The quoted line keeps the spaces that stood inside the tags.
        compileHtmlTemplate(scripts, QStringLiteral("one\ntwo\n<?bcs undefinedFunction(); ?>"));
        try {
            runHtmlTemplate(scripts.outputScript, {}, nullptr, nullptr, nullptr, QString());
            QFAIL("no exception");
        } catch (const BcException &e) {
            QVERIFY2(e.message().startsWith(QStringLiteral("Template script:\nException: ReferenceError")), qPrintable(e.message()));
            QVERIFY(e.message().endsWith(QStringLiteral("\n@\n undefinedFunction(); ")));
        }
    }

    void endlessScriptIsInterrupted()
    {
        const int before = htmlTemplateScriptTimeout();
        setHtmlTemplateScriptTimeout(200);
        HtmlTemplateScripts scripts;
        compileHtmlTemplate(scripts, QStringLiteral("<?bcs while (true) {} ?>"));
        bool thrown = false;
        try {
            runHtmlTemplate(scripts.outputScript, {}, nullptr, nullptr, nullptr, QString());
        } catch (const BcException &) {
            thrown = true;
        }
        // The timeout is restored before the check, because a failing QVERIFY returns at once and
        // would leave the short limit to the tests that follow.
        setHtmlTemplateScriptTimeout(before);
        QVERIFY(thrown);
    }

    void loadReadsUpToNul()
    {
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("t.bct")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The length is given because the constructor would otherwise stop at the NUL: 4 + 2 + 4
        // bytes before it, the NUL itself and 7 after it make 18.
        file.write(QByteArray("page\r\nmore\0ignored", 18));
        file.close();
        HtmlTemplateScripts scripts;
        QCOMPARE(loadHtmlTemplate(scripts, file.fileName()), 0);
        QCOMPARE(scripts.outputScript, QStringLiteral("document.writeln(\"page\");\ndocument.writeln(\"more\");"));
        HtmlTemplateScripts missing;
        missing.outputScript = QStringLiteral("kept");
        // A file that cannot be found gives 1 instead of 0. The scripts keep their former content,
        // but fileName already names the file that was asked for.
        QCOMPARE(loadHtmlTemplate(missing, dir.filePath(QStringLiteral("none.bct"))), 1);
        QCOMPARE(missing.outputScript, QStringLiteral("kept"));
        QCOMPARE(missing.fileName, dir.filePath(QStringLiteral("none.bct")));
    }

    void templateFolderFromSetting()
    {
        QTemporaryDir dir;
        QSettings().setValue(BcAppSettings::htmlTemplateFolder.key(), dir.path());
        // While the configured folder has no html5 subfolder, the configured folder itself is the
        // answer and the subfolder is not created. Once it exists, the same call returns it.
        QCOMPARE(htmlTemplateDirectory(QStringLiteral("html5")).absolutePath(), QDir(dir.path()).absolutePath());
        QVERIFY(!QDir(dir.path()).exists(QStringLiteral("html5")));
        QDir(dir.path()).mkdir(QStringLiteral("html5"));
        QCOMPARE(htmlTemplateDirectory(QStringLiteral("html5")).absolutePath(), QDir(dir.filePath(QStringLiteral("html5"))).absolutePath());
        // Without the setting the lookup falls back to the user's own template folder, which has
        // to exist when the call returns.
        QSettings().remove(BcAppSettings::htmlTemplateFolder.key());
        const QDir user = htmlTemplateDirectory(QStringLiteral("html5"));
        QVERIFY(user.exists());
        QVERIFY(user.absolutePath().endsWith(QStringLiteral("BrambleCrestSoftware/Turnscope4/HtmlTemplates/html5")));
    }

    // A library is copied from the user's template folder; one that exists nowhere leaves
    // its folder empty instead of receiving every other library.
    void thirdPartyLibraryCopies()
    {
        QTemporaryDir templates;
        QTemporaryDir output;
        QSettings().setValue(BcAppSettings::htmlTemplateFolder.key(), templates.path());
        QDir(templates.path()).mkpath(QStringLiteral("3rdparty/present"));
        QFile file(templates.filePath(QStringLiteral("3rdparty/present/lib.js")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("x");
        file.close();

        const QDir present = copyThirdPartyLibrary(output.path(), QStringLiteral("present"));
        QVERIFY(present.exists(QStringLiteral("lib.js")));
        const QDir missing = copyThirdPartyLibrary(output.path(), QStringLiteral("nowhere-to-be-found"));
        QVERIFY(missing.exists());
        QVERIFY(missing.entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
        QSettings().remove(BcAppSettings::htmlTemplateFolder.key());
    }
};

TURNSCOPE_TEST(TstHtmlTemplate);
#include "tst_htmltemplate.moc"
