/*
 * Checks the form that a template's form blocks describe: the script is compiled,
 * buildHtmlTemplateForm runs it, and each call on the script's form object adds a control, an
 * output format or plain decoration. The tests then read the result through values(), control()
 * and outputFormats(), and put stored settings back with restoreValues(). Values are keyed by the
 * id the script gave a control, and what values() returns must be accepted by restoreValues()
 * again. Script errors and timeouts come out of the build step as BcException.
 */
#include "testsupport/testsupport.h"

#include "common/bccolorbutton.h"
#include "common/bcexception.h"
#include "export/htmltemplateform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QSpinBox>
#include <QtTest>

#include <memory>

namespace {

// Wraps the script in a form block and builds the form with null for every other argument, so
// there is no grid from a caller and no project. The caller owns the form, which outlives the
// scripts object it was built from.
std::unique_ptr<HtmlTemplateForm> formOf(const QString &formScript)
{
    HtmlTemplateScripts scripts;
    // The line feeds inside the tags keep the script's first and last lines free of tag text and
    // extra spaces, so error messages quote a line exactly as the test wrote it.
    compileHtmlTemplate(scripts, QStringLiteral("<?bcf\n") + formScript + QStringLiteral("\n?>"));
    return std::unique_ptr<HtmlTemplateForm>(buildHtmlTemplateForm(scripts, nullptr, nullptr, nullptr, nullptr));
}

} // namespace

class TstHtmlTemplateForm : public QObject
{
    Q_OBJECT

private slots:
    // After id and label the arguments are default value, minimum and maximum, and each may be
    // left out from the end. With 5 and 1 given, the range is 1 to 100 and the box shows 5.
    void spinBoxDefaults_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<int>("minimum");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("value");
        QTest::newRow("id and label only: 0 to 100 showing 0") << "form.addSpinBox('n', 'Count');" << 0 << 100 << 0;
        QTest::newRow("default and minimum given") << "form.addSpinBox('n', 'Count', 5, 1);" << 1 << 100 << 5;
        QTest::newRow("all given") << "form.addSpinBox('n', 'Count', 7, 2, 9);" << 2 << 9 << 7;
    }

    void spinBoxDefaults()
    {
        QFETCH(QString, script);
        QFETCH(int, minimum);
        QFETCH(int, maximum);
        QFETCH(int, value);
        const auto form = formOf(script);
        auto *box = qobject_cast<QSpinBox *>(form->control(QStringLiteral("n")));
        QVERIFY(box);
        QCOMPARE(box->minimum(), minimum);
        QCOMPARE(box->maximum(), maximum);
        QCOMPARE(form->values().value(QStringLiteral("n")).toInt(), value);
    }

    void comboBoxListsByKeyAndGivesTheKey_data()
    {
        QTest::addColumn<QString>("def");
        QTest::addColumn<QString>("value");
        QTest::newRow("default names a key") << "b" << "b";
        QTest::newRow("default names no key: the first item") << "Bee" << "a";
        QTest::newRow("no default: the first item") << "" << "a";
    }

    // Items are sorted by key, not kept in the script's order: b is written first, yet "Ay", the
    // text of key a, is item 0. The form reports the key, not the shown text, which is why "Bee"
    // as a default matches nothing and selects a.
    void comboBoxListsByKeyAndGivesTheKey()
    {
        QFETCH(QString, def);
        QFETCH(QString, value);
        const auto form = formOf(QStringLiteral("form.addComboBox('c', 'Choice', {\"b\":\"Bee\",\"a\":\"Ay\"}, '%1');").arg(def));
        auto *combo = qobject_cast<QComboBox *>(form->control(QStringLiteral("c")));
        QVERIFY(combo);
        QCOMPARE(combo->itemText(0), QStringLiteral("Ay"));
        QCOMPARE(combo->itemText(1), QStringLiteral("Bee"));
        QCOMPARE(form->values().value(QStringLiteral("c")).toString(), value);
        form->restoreValues({{QStringLiteral("c"), QStringLiteral("b")}});
        QCOMPARE(form->values().value(QStringLiteral("c")).toString(), QStringLiteral("b"));
        // "Bee" is a shown text, not a key; the value still reads b, as chosen by the restore
        // before.
        form->restoreValues({{QStringLiteral("c"), QStringLiteral("Bee")}});
        QCOMPARE(form->values().value(QStringLiteral("c")).toString(), QStringLiteral("b"));
    }

    void restoredValuesReadBack_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QVariant>("expected");
        // The default is green and the check box below starts ticked, so the red and false results
        // can only come from the restored value.
        const QString colour = QStringLiteral("form.addColorButton('v', 'Colour', '#00ff00');");
        const QString check = QStringLiteral("form.addCheckBox('v', 'Flag', true);");
        QTest::newRow("colour in capitals reads back in lower case")
            << colour << QVariant(QStringLiteral("#FF0000")) << QVariant(QStringLiteral("#ff0000"));
        QTest::newRow("colour by name") << colour << QVariant(QStringLiteral("red")) << QVariant(QStringLiteral("#ff0000"));
        QTest::newRow("text false clears a check box") << check << QVariant(QStringLiteral("false")) << QVariant(false);
        QTest::newRow("text 0 clears a check box") << check << QVariant(QStringLiteral("0")) << QVariant(false);
        QTest::newRow("text true sets a check box")
            << QStringLiteral("form.addCheckBox('v', 'Flag');") << QVariant(QStringLiteral("true")) << QVariant(true);
        QTest::newRow("spin box from text")
            << QStringLiteral("form.addSpinBox('v', 'N', 1, 0, 50);") << QVariant(QStringLiteral("42")) << QVariant(42);
        // The third argument is the maximum length, and 0 sets no limit that cuts "Hello". With 3,
        // the next row gets "Hel" because restored text is cut as well.
        QTest::newRow("line edit") << QStringLiteral("form.addLineEdit('v', 'Title', 0, 'x');")
                                   << QVariant(QStringLiteral("Hello")) << QVariant(QStringLiteral("Hello"));
        QTest::newRow("line edit keeps its maximum length")
            << QStringLiteral("form.addLineEdit('v', 'Title', 3);") << QVariant(QStringLiteral("Hello"))
            << QVariant(QStringLiteral("Hel"));
    }

    void restoredValuesReadBack()
    {
        QFETCH(QString, script);
        QFETCH(QVariant, stored);
        QFETCH(QVariant, expected);
        const auto form = formOf(script);
        // The second entry has no matching control, as when stored settings come from a template
        // that has since changed. It must be skipped and must not show up in values().
        form->restoreValues({{QStringLiteral("v"), stored}, {QStringLiteral("unknown"), 1}});
        const QVariantMap values = form->values();
        QCOMPARE(values.keys(), QStringList{QStringLiteral("v")});
        QCOMPARE(values.value(QStringLiteral("v")), expected);
    }

    void translucentColourRoundTrip()
    {
        const auto form = formOf(QStringLiteral("form.addColorButton('v', 'Colour');"));
        QCOMPARE(form->values().value(QStringLiteral("v")).toString(), QString());
        form->restoreValues({{QStringLiteral("v"), QStringLiteral("rgba(255,0,0,0.5)")}});
        const QColor colour = qobject_cast<BcColorButton *>(form->control(QStringLiteral("v")))->color();
        QCOMPARE(colour.red(), 255);
        QCOMPARE(colour.green(), 0);
        // Alpha is stored as an integer, so 0.5 may come back slightly off; for example, 128 of
        // 255 is about 0.502. For the same reason only the start of the text is compared below.
        QVERIFY(qAbs(colour.alphaF() - 0.5) < 0.01);
        const QString text = form->values().value(QStringLiteral("v")).toString();
        QVERIFY2(text.startsWith(QStringLiteral("rgba(255,0,0,0.")), qPrintable(text));
        // The text may differ from the one first restored, but from here on it must be stable:
        // restoring what the form wrote gives the same text, so repeated saving does not shift the
        // colour.
        form->restoreValues({{QStringLiteral("v"), text}});
        QCOMPARE(form->values().value(QStringLiteral("v")).toString(), text);
    }

    void outputFormatsInDeclarationOrder()
    {
        // PHP comes before HTML, so a sorted list would fail. Unlike the combo box items, formats
        // keep the order of the calls. The line and the text in between add no entry to either
        // list, and a format is not a form value.
        const auto form = formOf(QStringLiteral("form.addOutputFormat('PHP', 'php');\n"
                                                "form.addLine(); form.addText('<a href=\"x\">x</a>');\n"
                                                "form.addOutputFormat('HTML', 'html');"));
        const QList<QPair<QString, QString>> expected{{QStringLiteral("PHP"), QStringLiteral("php")},
                                                      {QStringLiteral("HTML"), QStringLiteral("html")}};
        QCOMPARE(form->outputFormats(), expected);
        QVERIFY(form->values().isEmpty());
    }

    void emptyTemplateGivesAnEmptyForm()
    {
        const auto form = formOf(QString());
        QVERIFY(form->values().isEmpty());
        QVERIFY(form->outputFormats().isEmpty());
        // Even with no controls the form supplies a widget, so a caller can show it without a
        // special case.
        QVERIFY(form->widget());
    }

    void fileInputNeedsTheProject()
    {
        const auto form = formOf(QStringLiteral("form.addFileNameInput('f', 'File', 'Pick', '', 'a.png');"));
        // formOf passes no project, so the call adds no control and no value, but it does not
        // raise a script error either.
        QVERIFY(!form->control(QStringLiteral("f")));
        QVERIFY(form->values().isEmpty());
    }

    void callerGridReceivesTheControls()
    {
        QWidget host;
        // The grid belongs to host, and a layout makes its widget the parent of the controls put
        // into it. The form is declared after host and is therefore destroyed first, while the
        // controls' parent still exists.
        auto *grid = new QGridLayout(&host);
        HtmlTemplateScripts scripts;
        compileHtmlTemplate(scripts, QStringLiteral("<?bcf form.addCheckBox('c', 'Check'); ?>"));
        std::unique_ptr<HtmlTemplateForm> form(buildHtmlTemplateForm(scripts, grid, nullptr, nullptr, nullptr));
        QCOMPARE(form->control(QStringLiteral("c"))->parentWidget(), &host);
    }

    void scriptErrorQuotesTheFailingFormLine()
    {
        try {
            // The form object exists but the method does not, hence a TypeError and not a
            // ReferenceError. The failing call stands between two valid ones to show that the
            // right line is picked.
            formOf(QStringLiteral("form.addCheckBox('a', 'A');\nform.noSuchMethod();\nform.addLine();"));
            QFAIL("no exception");
        } catch (const BcException &e) {
            QVERIFY2(e.message().startsWith(QStringLiteral("Template script:\nException: TypeError")),
                     qPrintable(e.message()));
            QVERIFY2(e.message().endsWith(QStringLiteral("\n@\nform.noSuchMethod();")), qPrintable(e.message()));
        }
    }

    void endlessFormScriptIsStopped()
    {
        const int before = htmlTemplateScriptTimeout();
        // The limit that applies to output scripts covers form scripts too. It is restored before
        // QVERIFY, which returns on failure.
        setHtmlTemplateScriptTimeout(200);
        bool thrown = false;
        try {
            formOf(QStringLiteral("while (true) {}"));
        } catch (const BcException &) {
            thrown = true;
        }
        setHtmlTemplateScriptTimeout(before);
        QVERIFY(thrown);
    }
};

TURNSCOPE_TEST(TstHtmlTemplateForm);
#include "tst_htmltemplateform.moc"
