// The share dialog: link, embed code and QR code follow what the user types; each copy
// button puts its form on the clipboard and closes; the QR code is saved in the format
// its file name asks for, and a file that cannot be written is reported with the dialog
// left open.
#include "cloud/bcshareurldialog.h"
#include "common/bcdialogrunner.h"
#include "common/bcimageutils.h"
#include "common/widgettestsupport.h"
#include "testsupport/testsupport.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Long enough for a code of 25 modules, 29 pixels with its quiet zone.
const QString shareTestLink = QStringLiteral("https://cloud.example/p/1");

// Stands in for the file picker. A test sets answer to the path the user would choose, and the
// other fields record what the dialog asked for. The default empty answer means the user
// cancelled.
struct ShareTestSaveDialog {
    QString answer;
    QString caption;
    QString start;
    QString filter;
    int calls = 0;
};

} // namespace

// The dialog runner and the save function are reached through static calls, so a replacement
// outlives the test that made it. init() therefore swaps both in and cleanup() puts the old ones
// back.
class TestCloudShare : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void startsWithTheGivenLink();
    void emptyEditableDialogWaitsForTyping();
    void typingUpdatesEmbedAndQrCode();
    void readOnlyLinkCannotBeEdited();
    void copyButtonsFillTheClipboardAndClose_data();
    void copyButtonsFillTheClipboardAndClose();
    void saveWritesTheFormatOfTheSuffix_data();
    void saveWritesTheFormatOfTheSuffix();
    void cancelledSaveKeepsTheDialog();
    void unwritableFileIsReportedAndTheDialogStays();
    void showShareDialogRunsADialogThatDeletesItself();

private:
    void installSaveDialog();

    std::shared_ptr<BcFakeDialogRunner> m_runner;
    std::shared_ptr<BcDialogRunner> m_previousRunner;
    BcShareUrlDialog::SaveFileDialog m_previousSaveDialog;
    // Shared with the function installed by installSaveDialog(), which reads answer when the save
    // button is clicked, so a test may set it at any point before the click.
    ShareTestSaveDialog m_save;
};

// Qt Test runs this before every test and every data row, so the call counts checked below always
// start from zero.
void TestCloudShare::init()
{
    m_runner = std::make_shared<BcFakeDialogRunner>();
    m_previousRunner = BcDialogRunner::setCurrent(m_runner);
    // Has to be copied before installSaveDialog() assigns through the same reference. In the other
    // order cleanup() would put the fake back instead of the real function.
    m_previousSaveDialog = BcShareUrlDialog::saveFileDialog();
    m_save = ShareTestSaveDialog();
    installSaveDialog();
    // Text left by an earlier row would otherwise let a copy button that does nothing pass.
    QApplication::clipboard()->clear();
}

// Also runs when a check has ended the test early. The installed function captures this, so
// leaving it in place would let it outlive the test object.
void TestCloudShare::cleanup()
{
    BcDialogRunner::setCurrent(m_previousRunner);
    BcShareUrlDialog::saveFileDialog() = m_previousSaveDialog;
}

void TestCloudShare::installSaveDialog()
{
    BcShareUrlDialog::saveFileDialog() = [this](QWidget *, const QString &caption, const QString &start, const QString &filter) {
        ++m_save.calls;
        m_save.caption = caption;
        m_save.start = start;
        m_save.filter = filter;
        return m_save.answer;
    };
}

void TestCloudShare::startsWithTheGivenLink()
{
    BcShareUrlDialog dialog(nullptr, shareTestLink, true);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Share"));
    QCOMPARE(dialog.linkEdit()->text(), shareTestLink);
    QCOMPARE(dialog.embedEdit()->toPlainText(), BcShareUrlDialog::embedCode(shareTestLink));
    // The line above takes its expected value from embedCode() itself, so the start of the markup
    // is also checked against a literal.
    QVERIFY(dialog.embedEdit()->toPlainText().startsWith(QStringLiteral("<iframe src='") + shareTestLink + QLatin1Char('\'')));
    QVERIFY(dialog.embedEdit()->isReadOnly());
    QCOMPARE(dialog.qrImage(), textToQrImage(shareTestLink));
    // One pixel a module: 25 for the code and 4 for the quiet zone across both sides make 29.
    QCOMPARE(dialog.qrImage().size(), QSize(29, 29));
    // 250 is no multiple of 29, so the label holds a scaled picture. The exact modules are
    // compared through qrImage() instead.
    QCOMPARE(dialog.qrLabel()->pixmap().size(), QSize(250, 250));
    for (QPushButton *button : {dialog.copyLinkButton(), dialog.copyEmbedButton(), dialog.copyQrButton(), dialog.saveQrButton()}) {
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in the link
        // field would then press one of them.
        QVERIFY(!button->autoDefault());
        QVERIFY(button->text().isEmpty());
        QCOMPARE(button->iconSize(), QSize(20, 20));
        QVERIFY(!button->icon().isNull());
    }
    QCOMPARE(dialog.saveQrButton()->toolTip(), QStringLiteral("Save as Image"));
    QCOMPARE(dialog.copyQrButton()->toolTip(), QStringLiteral("Copy to Clipboard"));

    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(WidgetTestSupport::isNotBlank(dialog.grab().toImage()));
}

void TestCloudShare::emptyEditableDialogWaitsForTyping()
{
    BcShareUrlDialog dialog;
    QVERIFY(!dialog.linkEdit()->isReadOnly());
    QVERIFY(dialog.linkEdit()->text().isEmpty());
    QVERIFY(dialog.embedEdit()->toPlainText().isEmpty());
    // No text gives a null image and an empty label, not a code that encodes an empty string.
    QVERIFY(dialog.qrImage().isNull());
    QVERIFY(dialog.qrLabel()->pixmap().isNull());
}

void TestCloudShare::typingUpdatesEmbedAndQrCode()
{
    BcShareUrlDialog dialog;
    dialog.show();
    QTest::keyClicks(dialog.linkEdit(), QStringLiteral("https://a.example/x"));
    QCOMPARE(dialog.embedEdit()->toPlainText(), BcShareUrlDialog::embedCode(QStringLiteral("https://a.example/x")));
    QCOMPARE(dialog.qrImage(), textToQrImage(QStringLiteral("https://a.example/x")));
    QVERIFY(!dialog.qrLabel()->pixmap().isNull());

    // A change made by the program is no edit of the user's.
    dialog.linkEdit()->setText(QStringLiteral("https://b.example/"));
    // setText() emits textChanged but not textEdited, so the embed code and the QR code stay at
    // the typed address while the field shows another.
    QVERIFY(dialog.embedEdit()->toPlainText().contains(QLatin1String("https://a.example/x")));
    QCOMPARE(dialog.qrImage(), textToQrImage(QStringLiteral("https://a.example/x")));
}

void TestCloudShare::readOnlyLinkCannotBeEdited()
{
    BcShareUrlDialog dialog(nullptr, shareTestLink, true);
    dialog.show();
    QVERIFY(dialog.linkEdit()->isReadOnly());
    QTest::keyClicks(dialog.linkEdit(), QStringLiteral("zz"));
    QCOMPARE(dialog.linkEdit()->text(), shareTestLink);
    QCOMPARE(dialog.embedEdit()->toPlainText(), BcShareUrlDialog::embedCode(shareTestLink));
}

void TestCloudShare::copyButtonsFillTheClipboardAndClose_data()
{
    // The number is both the index into the array of buttons and the case of the switch in the
    // test, so rows, array and switch must keep the same order.
    QTest::addColumn<int>("button");
    QTest::newRow("link") << 0;
    QTest::newRow("embed code") << 1;
    QTest::newRow("QR code at 16 pixels a module") << 2;
}

void TestCloudShare::copyButtonsFillTheClipboardAndClose()
{
    QFETCH(int, button);
    BcShareUrlDialog dialog(nullptr, shareTestLink, false);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QPushButton *buttons[] = {dialog.copyLinkButton(), dialog.copyEmbedButton(), dialog.copyQrButton()};
    QTest::mouseClick(buttons[button], Qt::LeftButton);
    // Checked without waiting: the click is delivered synchronously, so the dialog must have
    // closed by the time mouseClick() returns.
    QVERIFY(!dialog.isVisible());
    const QClipboard *clipboard = QApplication::clipboard();
    switch (button) {
    case 0:
        QCOMPARE(clipboard->text(), shareTestLink);
        break;
    case 1:
        QCOMPARE(clipboard->text(), BcShareUrlDialog::embedCode(shareTestLink));
        break;
    default: {
        const QImage image = clipboard->image();
        // 29 modules at 16 pixels each make 464.
        QCOMPARE(image.size(), QSize(464, 464));
        // Every module is a sharp block: its corners have the module's colour.
        const QImage modules = dialog.qrImage().convertToFormat(QImage::Format_RGB32);
        // Both images are brought to the same format so that pixel() gives comparable values
        // whatever depth each was stored in.
        const QImage copied = image.convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < 29; ++y) {
            for (int x = 0; x < 29; ++x) {
                // Module 3 covers pixels 48 to 63, so its first corner is 3 * 16 = 48 and its last
                // 48 + 15 = 63. Smooth scaling would blend colours at these edges and fail here.
                QCOMPARE(copied.pixel(x * 16, y * 16), modules.pixel(x, y));
                QCOMPARE(copied.pixel(x * 16 + 15, y * 16 + 15), modules.pixel(x, y));
            }
        }
        break;
    }
    }
}

void TestCloudShare::saveWritesTheFormatOfTheSuffix_data()
{
    QTest::addColumn<QString>("name");
    // The values need an explicit QByteArray because Qt Test stores a bare literal as a QString,
    // which would not match this column's type.
    QTest::addColumn<QByteArray>("format");
    QTest::newRow("png") << "code.png" << QByteArray("png");
    QTest::newRow("jpg writes a JPEG") << "code.jpg" << QByteArray("jpeg");
    // The upper-case suffix checks that the choice of format ignores case.
    QTest::newRow("tif") << "code.TIF" << QByteArray("tiff");
}

void TestCloudShare::saveWritesTheFormatOfTheSuffix()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, format);
    QTemporaryDir dir;
    m_save.answer = dir.filePath(name);
    BcShareUrlDialog dialog(nullptr, shareTestLink, true);
    dialog.show();
    QTest::mouseClick(dialog.saveQrButton(), Qt::LeftButton);
    QCOMPARE(m_save.calls, 1);
    QCOMPARE(m_save.caption, QStringLiteral("Save File"));
    QCOMPARE(m_save.filter, QStringLiteral("Images (*.png *.jpg *.tif)"));
    // Only the name is compared, since the folder suggested may differ from one machine to the
    // next.
    QCOMPARE(QFileInfo(m_save.start).fileName(), QStringLiteral("qrcode.png"));
    QVERIFY(!dialog.isVisible());
    // A save that succeeds runs no message box.
    QCOMPARE(m_runner->runs, 0);
    QImageReader reader(m_save.answer);
    QCOMPARE(reader.format(), format);
    // The file has the same 16 pixels a module as the clipboard copy: 29 * 16 = 464.
    QCOMPARE(reader.size(), QSize(464, 464));
}

void TestCloudShare::cancelledSaveKeepsTheDialog()
{
    BcShareUrlDialog dialog(nullptr, shareTestLink, true);
    dialog.show();
    // m_save.answer is still empty from init(), which is what a cancelled picker returns.
    QTest::mouseClick(dialog.saveQrButton(), Qt::LeftButton);
    QCOMPARE(m_save.calls, 1);
    QVERIFY(dialog.isVisible());
    QCOMPARE(m_runner->runs, 0);
}

void TestCloudShare::unwritableFileIsReportedAndTheDialogStays()
{
    QTemporaryDir dir;
    // Neither folder exists below the temporary one, so the file cannot be opened for writing. The
    // last check also shows that saving does not create them.
    m_save.answer = dir.filePath(QStringLiteral("missing/folder/code.png"));
    QString reported;
    // Answers the box in the user's place, so no modal loop blocks the test, and keeps its text
    // for the check below.
    m_runner->respond = [&reported](QDialog *box) {
        if (auto *message = qobject_cast<QMessageBox *>(box))
            reported = message->text();
        return int(QMessageBox::Ok);
    };
    BcShareUrlDialog dialog(nullptr, shareTestLink, true);
    dialog.show();
    QTest::mouseClick(dialog.saveQrButton(), Qt::LeftButton);
    QCOMPARE(m_runner->runs, 1);
    QVERIFY(reported.contains(QLatin1String("code.png")));
    QVERIFY(dialog.isVisible());
    QVERIFY(!QFile::exists(m_save.answer));
}

void TestCloudShare::showShareDialogRunsADialogThatDeletesItself()
{
    // Owns the dialog as its child, so the dialog is deleted even if a check ends the test before
    // close().
    QWidget parent;
    // A QPointer turns null when its object is deleted, which is how the end of the test sees the
    // deletion.
    QPointer<BcShareUrlDialog> shown;
    m_runner->respond = [&shown](QDialog *dialog) {
        shown = qobject_cast<BcShareUrlDialog *>(dialog);
        // The fake returns without closing the dialog, so it is still alive after
        // showShareDialog() and can be examined.
        return int(QDialog::Rejected);
    };
    BcShareUrlDialog::showShareDialog(&parent, shareTestLink, true);
    QVERIFY(shown);
    QCOMPARE(shown->parentWidget(), &parent);
    QVERIFY(shown->testAttribute(Qt::WA_DeleteOnClose));
    QVERIFY(shown->linkEdit()->isReadOnly());
    QCOMPARE(shown->linkEdit()->text(), shareTestLink);
    shown->show();
    shown->close();
    // Closing only posts the deletion, so the event loop has to run before the pointer turns null.
    QTRY_VERIFY(!shown);
}

TURNSCOPE_TEST(TestCloudShare);
#include "tst_cloudshare.moc"
