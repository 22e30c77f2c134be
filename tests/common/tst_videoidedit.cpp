/*
 * Checks BcVideoIdEdit, which takes a pasted video address, reduces it to the id for the chosen
 * service and reports the result. A test sets the type first and the id second, because a change
 * of type clears the id. It then pastes an address and looks at videoId(), the editingFinished
 * signal and the warnings. Message boxes go to a fake runner that init() sets up to record their
 * text. Short links are looked up over the network, here on a loopback server.
 */
#include "common/bcdialogrunner.h"
#include "common/bcvideoidedit.h"

#include "common/loopbackhttpserver.h"
#include "common/widgettestsupport.h"
#include "testsupport/testsupport.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QSignalSpy>

class TestVideoIdEdit : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<WidgetTestSupport::FakeDialogs> dialogs;
    std::shared_ptr<BcFakeDialogRunner> runner;
    // Texts of the message boxes shown so far. init() empties the list, because the test object is
    // the same for all tests and rows.
    QStringList warnings;

    // Stands outside the private slots so that Qt Test does not run it as a test. Setting the text
    // does not emit editingFinished, so that is done by hand to start the evaluation.
    void paste(BcVideoIdEdit &edit, const QString &text)
    {
        edit.urlEdit->setText(text);
        emit edit.urlEdit->editingFinished();
    }

private slots:
    void init()
    {
        warnings.clear();
        dialogs = std::make_unique<WidgetTestSupport::FakeDialogs>();
        runner = dialogs->fake;
        // Records message boxes and accepts each dialog, so that a warning cannot hold up the
        // test.
        runner->respond = [this](QDialog *dialog) {
            if (auto *box = qobject_cast<QMessageBox *>(dialog))
                warnings.append(box->text());
            return int(QDialog::Accepted);
        };
    }

    void cleanup()
    {
        dialogs.reset();
    }

    void pastedAddresses_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("warning");
        QTest::newRow("youtube watch address") << 2 << "https://www.youtube.com/watch?v=dQw4w9WgXcQ"
                                               << "dQw4w9WgXcQ" << "";
        QTest::newRow("address without a scheme") << 2 << "youtu.be/abc" << "abc" << "";
        // A refused address leaves the old id in place, empties the input field and sends no
        // editingFinished, so a listener is not told of a change that did not happen.
        QTest::newRow("not youtube") << 2 << "https://example.org/watch?v=x" << "old"
                                     << "This does not seem to be a valid YouTube URL!";
        QTest::newRow("vimeo number") << 3 << "https://vimeo.com/42" << "42" << "";
    }

    void pastedAddresses()
    {
        QFETCH(int, type);
        QFETCH(QString, address);
        QFETCH(QString, id);
        QFETCH(QString, warning);
        BcVideoIdEdit edit(nullptr);
        edit.setVideoType(type);
        // Has to follow setVideoType(), which would otherwise clear it. The refused row relies on
        // this old id to show that it is kept.
        edit.setVideoId(QStringLiteral("old"));
        QSignalSpy finished(&edit, &BcVideoIdEdit::editingFinished);
        paste(edit, address);
        QCOMPARE(edit.videoId(), id);
        QCOMPARE(finished.size(), warning.isEmpty() ? 1 : 0);
        QCOMPARE(warnings, warning.isEmpty() ? QStringList() : QStringList{warning});
        if (!warning.isEmpty())
            QCOMPARE(edit.urlEdit->text(), QString());
    }

    // Pasting an address whose id is already set just empties the field: no signal is sent and the
    // id remains.
    void sameAddressAgainEmptiesTheField()
    {
        BcVideoIdEdit edit(nullptr);
        edit.setVideoType(BcVideoIdEdit::Youtube);
        paste(edit, QStringLiteral("https://youtu.be/abc"));
        // Created after the first paste, so that it counts the signals of the second one alone.
        QSignalSpy finished(&edit, &BcVideoIdEdit::editingFinished);
        paste(edit, QStringLiteral("https://youtu.be/abc"));
        QCOMPARE(edit.urlEdit->text(), QString());
        QCOMPARE(finished.size(), 0);
        QCOMPARE(edit.videoId(), QStringLiteral("abc"));
    }

    void idIsShownAsText()
    {
        BcVideoIdEdit edit(nullptr);
        edit.setVideoId(QStringLiteral("<b>x</b>'&"));
        QVERIFY(!edit.idLabel->text().contains(QLatin1String("<b>")));
        // The label takes rich text, so the id must arrive escaped or its tags would be rendered.
        // The apostrophe is expected as a numeric reference here, unlike the named one that
        // htmlEscape() gives.
        QVERIFY(edit.idLabel->text().contains(QLatin1String("&lt;b&gt;x&lt;/b&gt;&#39;&amp;")));
        edit.setVideoId(QString());
        QCOMPARE(edit.idLabel->text(), QStringLiteral("-"));
    }

    void clearingReportsAnEmptyId()
    {
        BcVideoIdEdit edit(nullptr);
        edit.setVideoType(BcVideoIdEdit::Vimeo);
        edit.setVideoId(QStringLiteral("42"));
        QSignalSpy finished(&edit, &BcVideoIdEdit::editingFinished);
        // Emits the label's own signal in place of a click. Clearing counts as a finished edit, so
        // one signal goes out with the id already empty.
        emit edit.idLabel->clearId();
        QCOMPARE(finished.size(), 1);
        QCOMPARE(edit.videoId(), QString());
    }

    void linkOpensTheVideoPage()
    {
        QUrl opened;
        BcVideoIdEdit::setUrlOpener([&opened](const QUrl &url) { opened = url; });
        BcVideoIdEdit edit(nullptr);
        edit.setVideoType(BcVideoIdEdit::Youtube);
        edit.setVideoId(QStringLiteral("dQw4w9WgXcQ"));
        emit edit.idLabel->linkActivated(QStringLiteral("dQw4w9WgXcQ"));
        QCOMPARE(opened, QUrl(QStringLiteral("https://www.youtube.com/watch?v=dQw4w9WgXcQ")));
        // The opener is static and the lambda refers to the local variable opened, so it is taken
        // out again at the end of the test.
        BcVideoIdEdit::setUrlOpener({});
    }

    // An empty location makes the server send an ordinary page instead of a redirect. The id is
    // read from the redirect target, which has to be numeric; in the other two cases the old id
    // stays and one warning appears.
    void vimeoRedirects_data()
    {
        QTest::addColumn<QByteArray>("location");
        QTest::addColumn<QString>("id");
        QTest::addColumn<int>("warningCount");
        QTest::newRow("redirect to a numeric path") << QByteArray("/76979871") << "76979871" << 0;
        QTest::newRow("redirect elsewhere") << QByteArray("/about") << "old" << 1;
        QTest::newRow("no redirect") << QByteArray() << "old" << 1;
    }

    void vimeoRedirects()
    {
        QFETCH(QByteArray, location);
        QFETCH(QString, id);
        QFETCH(int, warningCount);
        // Declared before the edit, so the server is still there when the edit is destroyed.
        LoopbackHttpServer server;
        server.responses["/short/link"] = location.isEmpty() ? LoopbackHttpServer::ok("<html></html>", "text/html")
                                                             : LoopbackHttpServer::redirect(location);
        BcVideoIdEdit edit(nullptr);
        edit.setVideoType(BcVideoIdEdit::Vimeo);
        edit.setVideoId(QStringLiteral("old"));
        QSignalSpy finished(&edit, &BcVideoIdEdit::editingFinished);
        paste(edit, server.base() + QStringLiteral("/short/link"));
        // Waiting for the answer: no warning yet, the old id still shown.
        QCOMPARE(warnings.size(), 0);
        QCOMPARE(edit.videoId(), QStringLiteral("old"));
        // Success is announced by a signal, which can be waited for. A failure sends none, so the
        // list of warnings is polled instead.
        if (warningCount == 0)
            QVERIFY(finished.wait(10000));
        else
            QTRY_COMPARE_WITH_TIMEOUT(warnings.size(), warningCount, 10000);
        QCOMPARE(edit.videoId(), id);
        QCOMPARE(warnings.size(), warningCount);
        // A single entry shows that the redirect was read but its target not fetched.
        QCOMPARE(server.requests, QStringList{"/short/link"});
    }

    void typeChangeReplacesTheHint()
    {
        BcVideoIdEdit edit(nullptr);
        edit.setVideoType(BcVideoIdEdit::Youtube);
        QVERIFY(edit.hintIcon);
        QCOMPARE(edit.hintIcon->toolTip(), QStringLiteral("Paste the YouTube video URL here!"));
        edit.setVideoId(QStringLiteral("abc"));
        // Setting the same type again must keep the id; it is the change to another type below
        // that clears it.
        edit.setVideoType(BcVideoIdEdit::Youtube);
        QCOMPARE(edit.videoId(), QStringLiteral("abc"));
        edit.setVideoType(BcVideoIdEdit::Vimeo);
        QCOMPARE(edit.videoId(), QString());
        QCOMPARE(edit.hintIcon->toolTip(), QStringLiteral("Paste the Vimeo video URL here!"));
        edit.setVideoType(0);
        // Type 0 has no service to paste from, so the hint icon goes away and the pointer is null.
        // Code that uses hintIcon has to allow for that.
        QVERIFY(!edit.hintIcon);
    }
};

TURNSCOPE_TEST(TestVideoIdEdit);
#include "tst_videoidedit.moc"
