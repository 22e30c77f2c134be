/*
 * Checks that a message box can be silenced by its check box and that the choice is kept in
 * QSettings. Each test runs with a fake dialog runner whose respond callback plays the user: it
 * records the texts shown, ticks the box if asked to, and ends the dialog the way m_answer says.
 * Tests then compare the runner's run count with what was stored. init() clears the stored choices
 * and installs the fake, and cleanup() puts the previous runner back, so tests do not affect one
 * another through either.
 */
#include "common/bcappsettings.h"
#include "common/bcdialogrunner.h"
#include "common/bcmessagebox.h"
#include "testsupport/testsupport.h"

#include <QPushButton>
#include <QSettings>
#include <QtTest>

namespace {

// What the simulated user does with the box. Every value except Ok also ticks the check box before
// the dialog ends.
enum class Answer { Ok, OkTicked, EscapeTicked, CloseTicked };

} // namespace
// Needed for Answer to travel through QVariant in the test data columns. The macro specialises a
// Qt template, so it must stand outside the anonymous namespace.
Q_DECLARE_METATYPE(Answer)

class TestMessageBox : public QObject
{
    Q_OBJECT

private:
    std::shared_ptr<BcFakeDialogRunner> m_fake;
    std::shared_ptr<BcDialogRunner> m_previous;
    QStringList m_checkBoxTexts;
    QStringList m_messages;
    // Read when the dialog runs, not when the fake is installed, so a test may change it between
    // two showOnce() calls. init() leaves it alone, so a test whose result depends on the answer
    // sets it first.
    Answer m_answer = Answer::Ok;

private slots:
    void init()
    {
        // Removing the group name removes all keys below it. A choice left from an earlier test
        // would otherwise keep the dialog from running.
        QSettings().remove(QStringLiteral("ignoremessage"));
        m_checkBoxTexts.clear();
        m_messages.clear();
        m_fake = std::make_shared<BcFakeDialogRunner>();
        m_fake->respond = [this](QDialog *dialog) {
            auto *box = qobject_cast<BcMessageBox *>(dialog);
            if (!box)
                return int(QDialog::Rejected);
            // The texts are recorded before the answer is given, while the box is still as the
            // caller set it up.
            m_checkBoxTexts << box->checkBox()->text();
            m_messages << box->messageLabel()->text();
            if (m_answer != Answer::Ok)
                box->checkBox()->setChecked(true);
            switch (m_answer) {
            case Answer::Ok:
            case Answer::OkTicked:
                box->buttonBox()->button(QDialogButtonBox::Ok)->click();
                break;
            case Answer::EscapeTicked:
                QTest::keyClick(box, Qt::Key_Escape);
                break;
            case Answer::CloseTicked:
                // QDialog treats a close as a rejection only while it is visible, so the box has
                // to be shown before close() can stand for the window's close button.
                box->show();
                box->close();
                break;
            }
            return box->result();
        };
        m_previous = BcDialogRunner::setCurrent(m_fake);
    }

    void cleanup() { BcDialogRunner::setCurrent(m_previous); }

    void answers_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<bool>("silenced");
        QTest::newRow("OK with the box unticked shows again") << Answer::Ok << false;
        QTest::newRow("OK with the box ticked silences") << Answer::OkTicked << true;
        QTest::newRow("Escape stores nothing even ticked") << Answer::EscapeTicked << false;
        QTest::newRow("close button stores nothing even ticked") << Answer::CloseTicked << false;
    }

    void answers()
    {
        QFETCH(Answer, answer);
        QFETCH(bool, silenced);
        m_answer = answer;

        const QString message = QStringLiteral("The project must be saved before exporting the first file.");
        BcMessageBox::showOnce(message, QStringLiteral("projectsaved"), QString());
        QCOMPARE(m_fake->runs, 1);
        QCOMPARE(m_messages, QStringList{message});
        // The default of false makes a missing key count as not silenced, which is what the Escape
        // and close rows expect.
        QCOMPARE(QSettings().value(BcAppSettings::messageIgnored(QStringLiteral("projectsaved")).key(), false).toBool(), silenced);

        BcMessageBox::showOnce(message, QStringLiteral("projectsaved"), QString());
        // The second call shows whether the stored choice is obeyed: the run count stays at 1 if
        // silenced and otherwise goes to 2.
        QCOMPARE(m_fake->runs, silenced ? 1 : 2);
    }

    void checkBoxText_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("shown");
        QTest::newRow("empty keeps the default") << "" << "Do not warn again";
        QTest::newRow("caller's own text") << "Do not show again" << "Do not show again";
    }

    void checkBoxText()
    {
        QFETCH(QString, given);
        QFETCH(QString, shown);
        BcMessageBox::showOnce(QStringLiteral("x"), QStringLiteral("addskinprops"), given);
        QCOMPARE(m_checkBoxTexts, QStringList{shown});
    }

    void silencedMessageIsNotShown()
    {
        // The key is written directly, so this covers reading the setting without relying on a
        // dialog having stored it.
        QSettings().setValue(BcAppSettings::messageIgnored(QStringLiteral("quickshoottrigger")).key(), true);
        BcMessageBox::showOnce(QStringLiteral("x"), QStringLiteral("quickshoottrigger"), QString());
        QCOMPARE(m_fake->runs, 0);
    }

    void resetShowsEverySilencedMessageAgain()
    {
        // Messages one and two each run once and are ticked, and the third call is suppressed,
        // giving 2. After the group is removed both run again, giving 4.
        m_answer = Answer::OkTicked;
        BcMessageBox::showOnce(QStringLiteral("a"), QStringLiteral("one"), QString());
        BcMessageBox::showOnce(QStringLiteral("b"), QStringLiteral("two"), QString());
        BcMessageBox::showOnce(QStringLiteral("a"), QStringLiteral("one"), QString());
        QCOMPARE(m_fake->runs, 2);
        // What the preferences' reset of warnings does.
        QSettings().remove(QStringLiteral("ignoremessage"));
        m_answer = Answer::Ok;
        BcMessageBox::showOnce(QStringLiteral("a"), QStringLiteral("one"), QString());
        BcMessageBox::showOnce(QStringLiteral("b"), QStringLiteral("two"), QString());
        QCOMPARE(m_fake->runs, 4);
    }

    void boxWithoutIdNeverWrites()
    {
        BcMessageBox box(nullptr, true);
        QVERIFY(box.buttonBox()->button(QDialogButtonBox::Cancel));
        box.checkBox()->setChecked(true);
        // Accepting with the box ticked would store a choice if the box had an id. This one was
        // given none, so the settings group must stay empty.
        box.accept();
        QCOMPARE(box.result(), int(QDialog::Accepted));
        QSettings settings;
        settings.beginGroup(QStringLiteral("ignoremessage"));
        QVERIFY(settings.childKeys().isEmpty());
    }
};

TURNSCOPE_TEST(TestMessageBox);
#include "tst_messagebox.moc"
