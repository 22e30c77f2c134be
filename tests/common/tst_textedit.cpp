/*
 * Checks the text marker helpers, the Markdown conversion, the multi-line input dialog and the
 * rich text editor in its visual tab. A leading marker decides how the dialog opens; it is
 * stripped for editing, and getText puts it back in front of the result while Markdown is in use.
 * Switching tabs carries the content from one editor to the other. Dialogs end through the fake
 * runner, so a test sets respond, directly or through answer(), before calling getText or
 * hyperlink.
 */
#include "common/bcdialogrunner.h"
#include "common/bchtmledit.h"
#include "common/bcmarkdown.h"
#include "common/bcmultilineinputdialog.h"

#include "common/widgettestsupport.h"
#include "testsupport/testsupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolButton>

class TestTextEdit : public QObject
{
    Q_OBJECT

private:
    // Made anew for each test and each data row, so a respond callback is set where it is needed
    // and not shared between tests.
    std::unique_ptr<WidgetTestSupport::FakeDialogs> dialogs;
    std::shared_ptr<BcFakeDialogRunner> runner;

    // Accepts every dialog; an input dialog first gets the answer.
    void answer(const QString &text)
    {
        // The text is captured by value because the callback runs after answer() has returned.
        runner->respond = [text](QDialog *dialog) {
            if (auto *input = qobject_cast<QInputDialog *>(dialog))
                input->setTextValue(text);
            return int(QDialog::Accepted);
        };
    }

private slots:
    void init()
    {
        dialogs = std::make_unique<WidgetTestSupport::FakeDialogs>();
        runner = dialogs->fake;
        // The factory is static and outlives any dialog. Clearing it keeps the lambda from
        // placeholderButton, which refers to a local variable, out of later tests and gives the
        // "no factory" row its starting state.
        BcMultiLineInputDialog::setPlaceholderMenuFactory({});
    }

    void cleanup()
    {
        dialogs.reset();
    }

    void markers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("marked");
        QTest::addColumn<QString>("rest");
        QTest::newRow("markdown") << "<!-- /md -->**Hi**" << true << "**Hi**";
        QTest::newRow("visual") << "<!-- /mv -->x" << true << "x";
        QTest::newRow("plain") << "Hi" << false << "Hi";
        // The start alone makes the text count as marked. Only "<!" is lost, which matches cutting
        // three characters after a search result of -1: -1 + 3 = 2.
        QTest::newRow("marker that never ends keeps the text") << "<!-- /md x" << true << "-- /md x";
        // The cut comes right after the first "-->", so a later one in the user's own text
        // survives.
        QTest::newRow("only the first end counts") << "<!-- /md -->a-->b" << true << "a-->b";
    }

    void markers()
    {
        QFETCH(QString, text);
        QFETCH(bool, marked);
        QFETCH(QString, rest);
        QCOMPARE(hasTextMarker(text), marked);
        // For unmarked text only hasTextMarker is checked, and the "rest" column goes unused.
        if (marked)
            QCOMPARE(removeTextMarker(text), rest);
    }

    void markdownToHtmlIsSmart()
    {
        // Straight quotes turn into the curly pair U+201C and U+201D, and the paragraph ends with
        // a line break; both belong to the exact match.
        QCOMPARE(markdownToHtml(QStringLiteral("**Hi** \"x\"")),
                 QStringLiteral("<p><strong>Hi</strong> \u201cx\u201d</p>\n"));
        // Raw HTML in the source must not reach the output as a working tag.
        QVERIFY(!markdownToHtml(QStringLiteral("<script>x</script>")).contains(QLatin1String("<script>")));
    }

    void dialogStart_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("tab");
        QTest::addColumn<bool>("markdown");
        QTest::addColumn<QString>("plain");
        QTest::newRow("markdown marker") << "<!-- /md -->x" << 0 << true << "x";
        QTest::newRow("plain text") << "x" << 0 << false << "x";
        // Opens on tab 1, the visual one. The plain editor stays empty at first, while the visual
        // editor shows "x" in bold without its asterisks, and the Markdown box is ticked as well.
        QTest::newRow("visual marker") << "<!-- /mv -->**x**" << 1 << true << "";
        // The dialog shows the same remainder as removeTextMarker gives for a marker without its
        // end, so no typed text vanishes.
        QTest::newRow("markdown marker without its end") << "<!-- /md x" << 0 << true << "-- /md x";
    }

    void dialogStart()
    {
        QFETCH(QString, text);
        QFETCH(int, tab);
        QFETCH(bool, markdown);
        QFETCH(QString, plain);
        BcMultiLineInputDialog dialog(nullptr, QStringLiteral("Enter Text"), QStringLiteral("Text:"), text, false, false);
        QCOMPARE(dialog.tabs->currentIndex(), tab);
        QCOMPARE(dialog.markdownCheck->isChecked(), markdown);
        QCOMPARE(dialog.plainEdit->toPlainText(), plain);
        if (tab == 1)
            QCOMPARE(dialog.visualEdit->textEdit->toPlainText(), QStringLiteral("x"));
    }

    void acceptedText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("untickMarkdown");
        QTest::addColumn<QString>("result");
        QTest::newRow("markdown accepted unchanged") << "<!-- /md -->x" << false << "<!-- /md -->x";
        // The marker depends on the check box and not on how the text came in: once unticked, "x"
        // is returned bare.
        QTest::newRow("markdown unticked gives plain text") << "<!-- /md -->x" << true << "x";
        QTest::newRow("plain stays plain") << "x y" << false << "x y";
    }

    void acceptedText()
    {
        QFETCH(QString, text);
        QFETCH(bool, untickMarkdown);
        QFETCH(QString, result);
        BcMultiLineInputDialog dialog(nullptr, QString(), QString(), text, false, false);
        // Has to happen before getText, which builds its result from the state of the dialog when
        // it is accepted.
        if (untickMarkdown)
            dialog.markdownCheck->setChecked(false);
        // No input dialog appears here, so the empty answer is never used; the call only makes the
        // runner accept.
        answer(QString());
        bool accepted = false;
        QCOMPARE(dialog.getText(&accepted), result);
        QVERIFY(accepted);
    }

    void visualTabExportsMarkdown()
    {
        BcMultiLineInputDialog dialog(nullptr, QString(), QString(), QStringLiteral("<!-- /mv -->*x*"), false, false);
        // The expected text is taken from the document itself, because Qt's Markdown export need
        // not match the source character for character, for example in its line breaks.
        const QString exported = dialog.visualEdit->textEdit->document()->toMarkdown(QTextDocument::MarkdownDialectGitHub);
        // Makes sure that the emphasis survived the import; otherwise the comparison below could
        // pass with plain text on both sides.
        QVERIFY(exported.contains(QLatin1String("*x*")));
        answer(QString());
        bool accepted = false;
        QCOMPARE(dialog.getText(&accepted), QStringLiteral("<!-- /mv -->") + exported);
    }

    void tabsStayInStep()
    {
        BcMultiLineInputDialog dialog(nullptr, QString(), QString(), QStringLiteral("<!-- /md -->## Title"), false, false);
        // Switching to the visual tab parses the Markdown: "## Title" becomes a block with the
        // text "Title" and heading level 2.
        dialog.tabs->setCurrentIndex(1);
        const QTextBlock block = dialog.visualEdit->textEdit->document()->firstBlock();
        QCOMPARE(block.text(), QStringLiteral("Title"));
        QCOMPARE(block.blockFormat().headingLevel(), 2);
        // The insertion has to happen at the end of the heading block, so that " two" becomes part
        // of the heading.
        dialog.visualEdit->textEdit->moveCursor(QTextCursor::End);
        dialog.visualEdit->textEdit->insertPlainText(QStringLiteral(" two"));
        dialog.tabs->setCurrentIndex(0);
        // The way back writes the heading level as "##" again. Trimming ignores line breaks that
        // the export may add.
        QCOMPARE(dialog.plainEdit->toPlainText().trimmed(), QStringLiteral("## Title two"));
    }

    void readOnlyHasOnlyOk()
    {
        BcMultiLineInputDialog dialog(nullptr, QString(), QString(), QStringLiteral("x"), true, false);
        const QList<QPushButton *> buttons = dialog.findChild<QDialogButtonBox *>()->findChildren<QPushButton *>();
        QCOMPARE(buttons.size(), 1);
        QVERIFY(dialog.plainEdit->isReadOnly());
        // Both editors are locked, since either tab could otherwise change the text.
        QVERIFY(dialog.visualEdit->textEdit->isReadOnly());
        runner->respond = [](QDialog *) { return int(QDialog::Accepted); };
        bool accepted = false;
        QCOMPARE(dialog.getText(&accepted), QStringLiteral("x"));
    }

    void plainModeHasNoTabs()
    {
        BcMultiLineInputDialog dialog(nullptr, QString(), QString(), QStringLiteral("<!-- /md -->x"), false, true);
        // With the last constructor argument true there is no tab widget and the pointer is null,
        // so it must be checked before use in this mode. The marker counts as ordinary text: it is
        // shown in the editor and returned unchanged.
        QVERIFY(!dialog.tabs);
        QCOMPARE(dialog.plainEdit->toPlainText(), QStringLiteral("<!-- /md -->x"));
        answer(QString());
        bool accepted = false;
        QCOMPARE(dialog.getText(&accepted), QStringLiteral("<!-- /md -->x"));
    }

    void placeholderButton_data()
    {
        QTest::addColumn<bool>("factory");
        QTest::addColumn<bool>("source");
        QTest::addColumn<bool>("button");
        QTest::newRow("factory and source") << true << true << true;
        QTest::newRow("no factory") << false << true << false;
        // The source is passed as a null pointer here. The button needs both a factory and a
        // source, so either one missing leaves it out.
        QTest::newRow("source gone") << true << false << false;
    }

    void placeholderButton()
    {
        QFETCH(bool, factory);
        QFETCH(bool, source);
        QFETCH(bool, button);
        // Declared before the dialog and filled by the factory, so that the test can call the
        // insert function as a menu entry would.
        std::function<void(const QString &)> inserter;
        if (factory)
            BcMultiLineInputDialog::setPlaceholderMenuFactory(
                [&inserter](const std::shared_ptr<QObject> &, std::function<void(const QString &)> insert) {
                    // Keeps the insert function that the dialog hands over; the menu itself can
                    // stay empty.
                    inserter = insert;
                    return new QMenu;
                });
        BcMultiLineInputDialog dialog(nullptr, QString(), QString(), QStringLiteral("ab"), false, false);
        // Comes after the factory has been set, and the button is looked up only after this call.
        dialog.setPlaceholders(source ? std::make_shared<QObject>() : std::shared_ptr<QObject>());
        auto *tool = dialog.findChild<QToolButton *>(QStringLiteral("placeholderButton"));
        QCOMPARE(tool != nullptr, button);
        if (!button)
            return;
        QCOMPARE(tool->toolTip(), QStringLiteral("Insert Placeholder"));
        QVERIFY(tool->menu());
        QTextCursor cursor = dialog.plainEdit->textCursor();
        cursor.setPosition(1);
        // textCursor() returns a copy, so the moved cursor has to be set back. Position 1 lies
        // between "a" and "b", which is where the placeholder must land.
        dialog.plainEdit->setTextCursor(cursor);
        inserter(QStringLiteral("$(t)"));
        QCOMPARE(dialog.plainEdit->toPlainText(), QStringLiteral("a$(t)b"));
    }

    void headingThenStandard()
    {
        BcHtmlEdit edit(nullptr, false);
        edit.textEdit->setPlainText(QStringLiteral("Line one"));
        edit.textStyle(2);
        QTextCursor cursor(edit.textEdit->document());
        // charFormat() describes the character before the cursor, so a position inside the line
        // reads the text's format and not that of an empty start.
        cursor.setPosition(3);
        QCOMPARE(cursor.charFormat().fontWeight(), int(QFont::Bold));
        QCOMPARE(cursor.charFormat().property(QTextFormat::FontSizeAdjustment).toInt(), 2);
        QCOMPARE(cursor.blockFormat().headingLevel(), 2);
        // Style 0 has to undo all three traces of the heading: bold weight, size adjustment and
        // block level. If the level stayed, the line would still be a heading in the Markdown
        // export.
        edit.textStyle(0);
        cursor.setPosition(3);
        QCOMPARE(cursor.charFormat().fontWeight(), int(QFont::Normal));
        QCOMPARE(cursor.charFormat().property(QTextFormat::FontSizeAdjustment).toInt(), 0);
        QCOMPARE(cursor.blockFormat().headingLevel(), 0);
    }

    void styleBoxFollowsTheCursor()
    {
        BcHtmlEdit edit(nullptr, false);
        edit.textEdit->setMarkdown(QStringLiteral("##### Deep\n\n- item\n\n1. first\n"));
        QTextCursor cursor(edit.textEdit->document());
        edit.textEdit->setTextCursor(cursor);
        // Called by hand because setting the cursor to the start, where it already stands, need
        // not emit a signal. The later moves reach new blocks and update the box by themselves.
        edit.cursorPositionChanged();
        // The style box has no entry for a level 5 heading, so it shows no selection rather than a
        // wrong style.
        QCOMPARE(edit.styleCombo->currentIndex(), -1);
        cursor.movePosition(QTextCursor::NextBlock);
        edit.textEdit->setTextCursor(cursor);
        QCOMPARE(edit.styleCombo->currentText(), QStringLiteral("Unordered List"));
        cursor.movePosition(QTextCursor::NextBlock);
        edit.textEdit->setTextCursor(cursor);
        QCOMPARE(edit.styleCombo->currentText(), QStringLiteral("Ordered List"));
    }

    void linkAddedAndRemoved()
    {
        BcHtmlEdit edit(nullptr, false);
        edit.textEdit->setPlainText(QStringLiteral("see here now"));
        QTextCursor cursor(edit.textEdit->document());
        // Position 5 lies inside "here", between 'h' and 'e'. Nothing is selected, so the link has
        // to cover the word around the cursor.
        cursor.setPosition(5);
        edit.textEdit->setTextCursor(cursor);
        answer(QStringLiteral("https://example.org/"));
        edit.hyperlink();
        QVERIFY(edit.linkAction->isChecked());
        // A new cursor reads the format from the document, independent of where hyperlink() left
        // the editor's own cursor.
        cursor = QTextCursor(edit.textEdit->document());
        cursor.setPosition(6);
        QCOMPARE(cursor.charFormat().anchorHref(), QStringLiteral("https://example.org/"));
        QCOMPARE(edit.textEdit->toPlainText(), QStringLiteral("see here now"));

        cursor.setPosition(6);
        edit.textEdit->setTextCursor(cursor);
        // An empty address that is accepted means removing the link; the word itself must stay.
        answer(QString());
        edit.hyperlink();
        QVERIFY(!edit.linkAction->isChecked());
        cursor = QTextCursor(edit.textEdit->document());
        cursor.setPosition(6);
        QVERIFY(!cursor.charFormat().isAnchor());
        QCOMPARE(edit.textEdit->toPlainText(), QStringLiteral("see here now"));
    }

    void linkRemovalOnASpaceKeepsTheText()
    {
        BcHtmlEdit edit(nullptr, false);
        edit.textEdit->setPlainText(QStringLiteral("a  b"));
        QTextCursor cursor(edit.textEdit->document());
        // Position 2 lies between the two blanks, so there is no word to select. Removing a link
        // here must neither delete nor replace any text.
        cursor.setPosition(2);
        edit.textEdit->setTextCursor(cursor);
        answer(QString());
        edit.hyperlink();
        QCOMPARE(edit.textEdit->toPlainText(), QStringLiteral("a  b"));
    }

    void cancelledLinkChangesNothing()
    {
        BcHtmlEdit edit(nullptr, false);
        edit.textEdit->setPlainText(QStringLiteral("word"));
        // A rejected dialog has to be told apart from an accepted empty answer, which would remove
        // a link.
        runner->respond = [](QDialog *) { return int(QDialog::Rejected); };
        edit.hyperlink();
        QVERIFY(!edit.linkAction->isChecked());
        QCOMPARE(edit.textEdit->toHtml().contains(QLatin1String("href")), false);
    }

    void dialogIsNotBlank()
    {
        // The visual marker makes the dialog open on the rich text tab, so the picture includes a
        // rendered heading and emphasis.
        BcMultiLineInputDialog dialog(nullptr, QStringLiteral("Enter Text"), QStringLiteral("Title:"),
                                      QStringLiteral("<!-- /mv -->## Heading\n\nSome *text*."), false, false);
        dialog.resize(500, 350);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(WidgetTestSupport::isNotBlank(dialog.grab().toImage()));
    }
};

// The moc output for a Q_OBJECT class in a source file has to follow the class definition.
TURNSCOPE_TEST(TestTextEdit);
#include "tst_textedit.moc"
