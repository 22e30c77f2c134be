// A browser view in a program that has not loaded the browser library (a batch run, or
// an install that lacks it): it says why it shows nothing, and every call is harmless.
#include "common/bcbrowserview.h"

#include "testsupport/testsupport.h"

#include <QLabel>
#include <QSignalSpy>
#include <QtTest>

class TestBrowserView : public QObject
{
    Q_OBJECT

private slots:
    void withoutTheLibraryAViewSaysWhy()
    {
        bool asked = false;
        BcBrowserOptions options;
        options.acceptNavigation = [&asked](const QUrl &, BcNavigationType, bool) { return asked = true; };
        BcBrowserView view(options, nullptr);
        QVERIFY(!view.hasEngine());
        const auto *note = view.findChild<QLabel *>();
        QVERIFY(note);
        QVERIFY(note->text().contains(QStringLiteral("browser library")));

        QSignalSpy loaded(&view, &BcBrowserView::loadFinished);
        view.load(QUrl(QStringLiteral("https://example.org/")));
        view.setHtml(QStringLiteral("<p>x</p>"), QUrl());
        view.reload();
        bool answered = false;
        view.runJavaScript(QStringLiteral("1"), [&answered](const QVariant &) { answered = true; });
        QCoreApplication::processEvents();
        QVERIFY(view.url().isEmpty());
        QVERIFY(loaded.isEmpty());
        QVERIFY(!answered);
        QVERIFY(!asked);
    }
};

TURNSCOPE_TEST(TestBrowserView);
#include "tst_browserview.moc"
