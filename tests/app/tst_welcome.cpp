// The welcome dialog: the recent projects, the news feed and what closing it stores and starts.
#include "app/dialogobjectwelcome.h"
#include "app/dlgobjectmainwindow.h"
#include "common/bcappsettings.h"
#include "common/widgettestsupport.h"

#include "apptestsupport.h"
#include "testsupport/testsupport.h"

#include <QCheckBox>
#include <QDateTime>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QLabel>
#include <QtTest>

namespace {

// Builds small RSS feeds and checks the welcome dialog with them: the recent projects it lists,
// the news page it makes, and what closing it stores and starts. News reaches the dialog in two
// ways, either handed straight to addNewsData or fetched from the loopback server named in the
// settings. Constructing the dialog is enough to start the fetch, so settings and served pages
// must be in place beforehand. Most results are read from the dialog's widgets, its page text or
// QSettings without the dialog being shown.
QByteArray feed(int items, const QString &title = QStringLiteral("Item"))
{
    QByteArray xml = "<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><title>Channel</title>"
                     "<link>https://example.org/</link>";
    for (int i = 1; i <= items; ++i) {
        xml += "<item><title>" + title.toHtmlEscaped().toUtf8() + ' ' + QByteArray::number(i) + "</title><link>https://example.org/"
            + QByteArray::number(i) + "</link><pubDate>Tue, 0" + QByteArray::number(i)
            + " Dec 2026 10:00:00 +0000</pubDate></item>";
    }
    return xml + "</channel></rss>";
}

} // namespace

class TestWelcome : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Cleared first, or the two feed addresses set below would be lost again.
        QSettings().clear();
        // Nothing leaves this machine: news and update feeds come from a loopback server.
        QSettings().setValue(BcAppSettings::newsFeed.key(), m_server.url(QStringLiteral("/news")).toString());
        QSettings().setValue(BcAppSettings::updateFeed.key(), m_server.url(QStringLiteral("/feed")).toString());
    }

    void cleanup() { QSettings().clear(); }

    void listsFiveExistingRecentProjects()
    {
        QTemporaryDir dir;
        QStringList recent;
        for (int i = 1; i <= 8; ++i) {
            const QString path = dir.filePath(QStringLiteral("p%1.tscr").arg(i));
            // The third project is recorded but has no file.
            if (i != 3) {
                QFile file(path);
                QVERIFY(file.open(QIODevice::WriteOnly));
            }
            recent << path;
        }
        QSettings().setValue(BcAppSettings::recentFiles.key(), recent);
        DialogObjectWelcome dialog(nullptr);
        QStringList shown;
        for (int i = 0; i < dialog.recentProjects()->count(); ++i) {
            const QListWidgetItem *item = dialog.recentProjects()->item(i);
            shown << item->text();
            // The entry shows only the file name; the full path travels in the status tip role.
            QCOMPARE(item->data(Qt::StatusTipRole).toString(), dir.filePath(item->text()));
        }
        // p3 is left out without using up a place, so the five entries reach p6, and p7 and p8 no
        // longer fit.
        QCOMPARE(shown, QStringList({QStringLiteral("p1.tscr"), QStringLiteral("p2.tscr"), QStringLiteral("p4.tscr"),
                                     QStringLiteral("p5.tscr"), QStringLiteral("p6.tscr")}));
        // Leaving a missing project out of the list must not remove it from the stored one.
        QCOMPARE(QSettings().value(BcAppSettings::recentFiles.key()).toStringList(), recent);
    }

    // Without a recent project that still exists, the box says so instead of standing empty.
    void emptyRecentProjectsSaySo_data()
    {
        QTest::addColumn<bool>("anyExists");
        QTest::newRow("none recorded") << false;
        QTest::newRow("one that exists") << true;
    }

    void emptyRecentProjectsSaySo()
    {
        QFETCH(bool, anyExists);
        QTemporaryDir dir;
        // Stored in both rows but never created, so the first row has one entry without a file
        // rather than an empty list.
        QStringList recent{dir.filePath(QStringLiteral("gone.tscr"))};
        if (anyExists) {
            QFile file(dir.filePath(QStringLiteral("here.tscr")));
            QVERIFY(file.open(QIODevice::WriteOnly));
            recent << file.fileName();
        }
        QSettings().setValue(BcAppSettings::recentFiles.key(), recent);
        DialogObjectWelcome dialog(nullptr);
        // The dialog is never shown, so isVisible() would be false for both widgets; isVisibleTo()
        // tells what would be seen if it were.
        QCOMPARE(dialog.recentProjects()->isVisibleTo(&dialog), anyExists);
        QCOMPARE(dialog.noRecentProjects()->isVisibleTo(&dialog), !anyExists);
        QCOMPARE(dialog.noRecentProjects()->text(), QStringLiteral("No recent projects"));
    }

    void escapeStoresNothingCloseStoresTheBox()
    {
        {
            DialogObjectWelcome dialog(nullptr);
            dialog.showOnStartupBox()->setChecked(false);
            QTest::keyClick(&dialog, Qt::Key_Escape);
            QCOMPARE(dialog.result(), int(QDialog::Rejected));
            // The key must be absent, not merely hold the default: Escape discards the changed
            // box.
            QVERIFY(!QSettings().contains(BcAppSettings::welcomeScreen.key()));
        }
        DialogObjectWelcome dialog(nullptr);
        dialog.showOnStartupBox()->setChecked(false);
        QPushButton *close = nullptr;
        for (QPushButton *button : dialog.findChildren<QPushButton *>())
            if (button->text() == QLatin1String("Close"))
                close = button;
        QVERIFY(close);
        close->click();
        // A missing key would give an invalid value, which does not equal false, so this proves
        // that Close wrote the setting.
        QCOMPARE(QSettings().value(BcAppSettings::welcomeScreen.key()), QVariant(false));
    }

    void closingStartsTheAutomaticUpdateCheck()
    {
        // Taken before the dialog exists, so the stored time can only be equal or later. Without a
        // stored time the value reads as 0 and the comparison fails.
        const qint64 before = QDateTime::currentSecsSinceEpoch();
        DialogObjectWelcome dialog(nullptr);
        dialog.reject();
        QVERIFY(QSettings().value(BcAppSettings::lastUpdateCheck.key()).toLongLong() >= before);
        // The automatic check asks the feed and stays silent when there is nothing new.
        QTRY_VERIFY(std::any_of(m_server.requests.cbegin(), m_server.requests.cend(),
                                [](const QByteArray &head) { return head.startsWith("GET /feed "); }));
        QCOMPARE(m_dialogs.fake->runs, 0);
    }

    void aNewWindowChecksOnlyWhenTheWelcomeIsOff_data()
    {
        QTest::addColumn<bool>("welcome");
        QTest::newRow("welcome on: its closing checks") << true;
        QTest::newRow("welcome off: the window checks") << false;
    }

    void aNewWindowChecksOnlyWhenTheWelcomeIsOff()
    {
        QFETCH(bool, welcome);
        QSettings().setValue(BcAppSettings::welcomeScreen.key(), welcome);
        DlgObjectMainWindow window(0);
        // init() removed the key, so its presence shows that the window claimed the check itself.
        // With the welcome on it must leave that to the dialog, or one start would check twice.
        QCOMPARE(QSettings().contains(BcAppSettings::lastUpdateCheck.key()), !welcome);
    }

    void newsInPiecesEqualsNewsInOne()
    {
        const QByteArray news = feed(2, QStringLiteral("A longer title with words"));
        DialogObjectWelcome whole(nullptr);
        whole.addNewsData(news);
        DialogObjectWelcome pieces(nullptr);
        // One byte per call puts a break inside every tag, entity and word, as a slow network
        // might.
        for (char byte : news)
            pieces.addNewsData(QByteArray(1, byte));
        QCOMPARE(pieces.newsPage(), whole.newsPage());
        // Makes sure the two pages are not equal merely because both are empty.
        QVERIFY(whole.newsPage().contains(QLatin1String("A longer title with words 2")));
    }

    void showsTheFirstThreeItems()
    {
        DialogObjectWelcome dialog(nullptr);
        dialog.addNewsData(feed(5));
        // All five items are counted although the page shows three.
        QCOMPARE(dialog.newsItemCount(), 5);
        const QString page = dialog.newsPage();
        // Of the publication date only the day is kept; the time and zone are cut off.
        QVERIFY(page.contains(QLatin1String("<a href=\"https://example.org/3\">Item 3</a><br><small>Tue, 03 Dec 2026<br>")));
        QVERIFY(!page.contains(QLatin1String("Item 4")));
        QVERIFY(!page.contains(QLatin1String("10:00")));
    }

    void markupInTheFeedShowsAsText()
    {
        DialogObjectWelcome dialog(nullptr);
        // Reading the XML turns the entities back into real markup, <b>Bold</b>, so the page has
        // to escape the title again. The quote in the link must become &quot;, or the text after
        // it would be taken as an attribute of its own.
        dialog.addNewsData("<rss><channel><item><title>&lt;b&gt;Bold&lt;/b&gt; &amp; &lt;script&gt;</title>"
                           "<link>javascript:alert(1)\" onclick=\"x</link></item></channel></rss>");
        const QString page = dialog.newsPage();
        QVERIFY(page.contains(QLatin1String("&lt;b&gt;Bold&lt;/b&gt; &amp; &lt;script&gt;")));
        QVERIFY(!page.contains(QLatin1String("<b>Bold")));
        // The script address itself stays in the page; openNewsLink refuses it when it is clicked.
        QVERIFY(page.contains(QLatin1String("javascript:alert(1)&quot; onclick=&quot;x")));
    }

    void onlyWebLinksOpen_data()
    {
        QTest::addColumn<QUrl>("link");
        QTest::addColumn<bool>("opens");
        QTest::newRow("https") << QUrl(QStringLiteral("https://example.org/a")) << true;
        // Plain http is allowed here, unlike in the update window, which opens https links only.
        QTest::newRow("http") << QUrl(QStringLiteral("http://example.org/a")) << true;
        QTest::newRow("script") << QUrl(QStringLiteral("javascript:alert(1)")) << false;
        QTest::newRow("file") << QUrl(QStringLiteral("file:///etc/passwd")) << false;
    }

    void onlyWebLinksOpen()
    {
        QFETCH(QUrl, link);
        QFETCH(bool, opens);
        // Created before the click so that it catches the opened address.
        OpenedUrls opened;
        DialogObjectWelcome dialog(nullptr);
        dialog.openNewsLink(link);
        QCOMPARE(opened.urls.size(), opens ? 1 : 0);
    }

    void newsFromTheServerAndANetworkError()
    {
        m_server.serve(QStringLiteral("/news"), feed(1));
        {
            DialogObjectWelcome dialog(nullptr);
            auto *browser = dialog.findChild<QTextBrowser *>();
            QTRY_VERIFY(browser->toPlainText().contains(QLatin1String("Item 1")));
            QVERIFY(m_server.requests.constLast().contains("User-Agent: "));
        }
        // Nothing is ever served under this path, so the request fails.
        QSettings().setValue(BcAppSettings::newsFeed.key(), m_server.url(QStringLiteral("/missing")).toString());
        DialogObjectWelcome dialog(nullptr);
        auto *browser = dialog.findChild<QTextBrowser *>();
        QTRY_VERIFY(browser->toPlainText().contains(QLatin1String("Network error")));
        // The page is rendered as HTML, so the angle brackets survive only if they were escaped; a
        // raw tag would vanish from the plain text.
        QVERIFY(browser->toPlainText().contains(QLatin1String("<more>")));
    }

    void isNotBlank()
    {
        m_server.serve(QStringLiteral("/news"), feed(3));
        DialogObjectWelcome dialog(nullptr);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const QImage image = dialog.grab().toImage();
        QVERIFY(WidgetTestSupport::isNotBlank(image));
        // The header picture is there.
        QVERIFY(image.pixelColor(100, 40) != dialog.palette().color(QPalette::Window));
    }

private:
    // One server serves all the tests, and init() resets neither its pages nor its recorded
    // requests.
    LoopbackHttp m_server;
    WidgetTestSupport::FakeDialogs m_dialogs;
};

TURNSCOPE_TEST(TestWelcome);
#include "tst_welcome.moc"
