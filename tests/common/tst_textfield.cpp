/*
 * Checks how BcMarkdownHtmlLineEdit switches between its input widgets and its rendered view, when
 * it signals a change, and how it exchanges text with the editor dialog behind its edit button.
 * Each test builds its own field, acts on the child widgets directly and reads the outcome from
 * text() and signal spies. Dialogs go to a fake runner: a test stores an answer in
 * runner->respond, then clicks, and the answer is given during that click. The runner and the
 * static placeholder menu factory are shared state, which init() renews before each test and data
 * row.
 */
#include "common/bcclicklabel.h"
#include "common/bcdialogrunner.h"
#include "common/bcmarkdownhtmllineedit.h"
#include "common/bcmultilineinputdialog.h"

#include "common/widgettestsupport.h"
#include "testsupport/testsupport.h"

#include <QLineEdit>
#include <QPushButton>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QSignalSpy>
#include <QToolButton>

class TestTextField : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<WidgetTestSupport::FakeDialogs> dialogs;
    // Shares ownership of the fake held by dialogs, so it stays valid after cleanup() until the
    // next init() replaces it.
    std::shared_ptr<BcFakeDialogRunner> runner;

private slots:
    void init()
    {
        // A new fake for each data row also restarts its run count, which
        // editorAcceptsAndCancels() expects to be exactly 1.
        dialogs = std::make_unique<WidgetTestSupport::FakeDialogs>();
        runner = dialogs->fake;
        // The factory is static and outlives a test. Without this reset a later test could call
        // the lambda of placeholdersFollowTheirSource(), whose captured counter is gone by then.
        BcMultiLineInputDialog::setPlaceholderMenuFactory({});
    }

    void cleanup()
    {
        dialogs.reset();
    }

    void setTextShowsTheRightView_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("rendered");
        QTest::newRow("markdown") << "<!-- /md -->**Hi**" << true;
        QTest::newRow("visual") << "<!-- /mv -->Hi" << true;
        QTest::newRow("plain") << "Hi" << false;
    }

    void setTextShowsTheRightView()
    {
        QFETCH(QString, text);
        QFETCH(bool, rendered);
        for (bool multiLine : {false, true}) {
            BcMarkdownHtmlLineEdit field(QStringLiteral("Title"), false, QString(), multiLine, nullptr);
            // Children of a hidden window report isVisible() as false, so without show() the
            // visibility checks below would say nothing.
            field.show();
            QSignalSpy changed(&field, &BcMarkdownHtmlLineEdit::textChanged);
            field.setText(text);
            QCOMPARE(field.text(), text);
            QCOMPARE(field.scrollArea->isVisible(), rendered);
            QWidget *edit = multiLine ? static_cast<QWidget *>(field.plainEdit) : field.lineEdit;
            QCOMPARE(edit->isVisible(), !rendered);
            // Setting the text from code must stay silent; textChanged is kept for edits by the
            // user.
            QCOMPARE(changed.size(), 0);
            if (rendered) {
                // Both markers are 12 characters long, so mid(12) is the text without its marker:
                // the markdown row leaves **Hi** with its asterisks.
                QCOMPARE(field.renderedLabel->text(), text.mid(12));
                QVERIFY(field.renderedLabel->toolTip().contains(QLatin1String("Hi")));
            } else if (multiLine) {
                QCOMPARE(field.plainEdit->toPlainText(), text);
            } else {
                QCOMPARE(field.lineEdit->text(), text);
            }
        }
    }

    void editorAcceptsAndCancels_data()
    {
        QTest::addColumn<bool>("accept");
        // The sum of textChanged and editingFinished signals. The underscore is needed because
        // signals is a Qt macro.
        QTest::addColumn<int>("signals_");
        QTest::newRow("accepted") << true << 2;
        QTest::newRow("cancelled") << false << 0;
    }

    void editorAcceptsAndCancels()
    {
        QFETCH(bool, accept);
        QFETCH(int, signals_);
        BcMarkdownHtmlLineEdit field(QStringLiteral("Title"), true, QStringLiteral("Copy"), false, nullptr);
        field.setText(QStringLiteral("<!-- /md -->x"));
        QSignalSpy changed(&field, &BcMarkdownHtmlLineEdit::textChanged);
        QSignalSpy finished(&field, &BcMarkdownHtmlLineEdit::editingFinished);
        // The answer has to be in place before the click, since the dialog has already been run
        // when mouseClick() returns.
        runner->respond = [accept](QDialog *dialog) {
            auto *editor = qobject_cast<BcMultiLineInputDialog *>(dialog);
            editor->plainEdit->setPlainText(QStringLiteral("y"));
            return int(accept ? QDialog::Accepted : QDialog::Rejected);
        };
        QTest::mouseClick(field.editButton, Qt::LeftButton);
        QCOMPARE(runner->runs, 1);
        QCOMPARE(changed.size() + finished.size(), signals_);
        // The editor was given a bare y, yet the field returns it with the markdown marker in
        // front. On cancel the edit is dropped and x remains.
        QCOMPARE(field.text(), accept ? QStringLiteral("<!-- /md -->y") : QStringLiteral("<!-- /md -->x"));
    }

    void placeholdersFollowTheirSource()
    {
        int built = 0;
        BcMultiLineInputDialog::setPlaceholderMenuFactory(
            [&built](const std::shared_ptr<QObject> &, std::function<void(const QString &)>) {
                ++built;
                return new QMenu;
            });
        BcMarkdownHtmlLineEdit field(QStringLiteral("Title"), false, QString(), false, nullptr);
        bool hadButton = false;
        runner->respond = [&hadButton](QDialog *dialog) {
            hadButton = dialog->findChild<QToolButton *>(QStringLiteral("placeholderButton")) != nullptr;
            return int(QDialog::Rejected);
        };
        auto source = std::make_shared<QObject>();
        field.setPlaceholders(source);
        QTest::mouseClick(field.editButton, Qt::LeftButton);
        QVERIFY(hadButton);
        // Drops the test's reference to the source. The next dialog must then come up without the
        // button and without a call to the factory, so built stays at 1.
        source.reset();
        QTest::mouseClick(field.editButton, Qt::LeftButton);
        QVERIFY(!hadButton);
        QCOMPARE(built, 1);
    }

    void typingInTheMultiLineField()
    {
        BcMarkdownHtmlLineEdit field(QStringLiteral("Title"), false, QString(), true, nullptr);
        QSignalSpy changed(&field, &BcMarkdownHtmlLineEdit::textChanged);
        field.setText(QStringLiteral("a"));
        QCOMPARE(changed.size(), 0);
        // Changing the inner edit counts as typing and is reported once, unlike the setText() on
        // the field above.
        field.plainEdit->setPlainText(QStringLiteral("ab"));
        QCOMPARE(changed.size(), 1);
        QCOMPARE(field.text(), QStringLiteral("ab"));
    }

    void expandTwiceReturnsToTheStart()
    {
        BcMarkdownHtmlLineEdit field(QStringLiteral("Title"), false, QString(), true, nullptr);
        QTest::mouseClick(field.expandButton, Qt::LeftButton);
        QCOMPARE(field.plainEdit->maximumHeight(), 140);
        QTest::mouseClick(field.expandButton, Qt::LeftButton);
        QCOMPARE(field.plainEdit->maximumHeight(), 55);
    }

    void lineEditFinishesEditing()
    {
        BcMarkdownHtmlLineEdit field(QStringLiteral("Title"), false, QString(), false, nullptr);
        QSignalSpy finished(&field, &BcMarkdownHtmlLineEdit::editingFinished);
        field.lineEdit->setText(QStringLiteral("typed"));
        // QLineEdit::setText() does not emit editingFinished, so the test emits it by hand as the
        // Enter key would.
        emit field.lineEdit->editingFinished();
        QCOMPARE(finished.size(), 1);
        QCOMPARE(field.text(), QStringLiteral("typed"));
    }
};

TURNSCOPE_TEST(TestTextField);
#include "tst_textfield.moc"
