/*
 * Exercises the widgets that show and edit a file or folder name: how a path is stored against a
 * base folder, which drops are taken, what the dialogs answer, and what the context menus offer.
 * Dialogs never wait for a user: init puts a fake runner in place for each test, and a test's
 * respond callback fills in the dialog and returns its result code. Signal spies then tell changes
 * made by the user from those made by code. Several tests put the label edit and the line edit
 * through the same steps, because both are to follow the same rules.
 */
#include "common/bcdialogrunner.h"
#include "common/bcfileeditrules.h"
#include "common/bcfilelabel.h"
#include "common/bcfilelabeledit.h"
#include "common/bcfilelineedit.h"
#include "testsupport/testsupport.h"
#include "widgettestsupport.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QInputDialog>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

namespace {

// Separators become "|", so one list comparison checks the entries, their order and their
// grouping.
QStringList actionTexts(QMenu *menu)
{
    QStringList texts;
    for (QAction *action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("|") : action->text());
    return texts;
}

// Sends just the enter event, the point at which a widget accepts or refuses a drag. The file
// under /tmp is not created; its name is what the test varies.
bool dragAccepted(QWidget *widget, const QString &fileName)
{
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/") + fileName)});
    QDragEnterEvent enter(QPoint(2, 2), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &enter);
    return enter.isAccepted();
}

// A drop reaches the widget's handler directly: the application's own delivery of a drop
// expects a drag in progress.
template <typename Edit>
class Droppable : public Edit
{
public:
    // dropEvent is protected in the widgets, so a derived class has to make the call. The QVERIFY
    // on failure leaves this helper and not the calling test, which runs on but is recorded as
    // failed.
    void dropUrl(const QUrl &url)
    {
        QMimeData data;
        data.setUrls({url});
        QDropEvent drop(QPointF(2, 2), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        Edit::dropEvent(&drop);
        QVERIFY(drop.isAccepted());
    }
};

} // namespace

// Receives the URLs the desktop would open.
class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> opened;

public slots:
    // QDesktopServices finds this slot by its name in a string, so renaming it means changing the
    // setUrlHandler call as well.
    void open(const QUrl &url) { opened.append(url); }
};

class TestFileEdits : public QObject
{
    Q_OBJECT

private:
    // Owns the fake runner that m_fake points into. m_fake is valid only between init and cleanup.
    std::unique_ptr<WidgetTestSupport::FakeDialogs> m_dialogs;
    BcFakeDialogRunner *m_fake = nullptr;

private slots:
    // QTest calls this before each test function and again for each data row, so the run count and
    // the respond callback do not carry over from one row to the next.
    void init()
    {
        m_dialogs = std::make_unique<WidgetTestSupport::FakeDialogs>();
        m_fake = m_dialogs->fake.get();
    }

    // Runs after a failed test too, so a respond callback that refers to a test's local variables
    // does not outlive that test into the next one.
    void cleanup() { m_dialogs.reset(); }

    // Three forms of one path are compared: the text on the label, the full path for opening the
    // file, and the stored path. They part ways mainly for relative paths and for an empty value.
    void labelEditForms_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("directoryMode");
        QTest::addColumn<bool>("absolute");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("full");
        QTest::addColumn<QString>("stored");
        QTest::newRow("inside the base folder is kept relative")
            << "/proj" << "/proj/img/a.jpg" << false << false << "img/a.jpg" << "/proj/img/a.jpg" << "img/a.jpg";
        // A relative form would have to climb two levels, as in ../../other/a.jpg, so the absolute
        // path is kept.
        QTest::newRow("two levels above the base folder stays absolute")
            << "/proj/sub" << "/other/a.jpg" << false << false << "/other/a.jpg" << "/other/a.jpg" << "/other/a.jpg";
        // One level up is still written relative. The full path is the base folder and the
        // relative path joined as they are, so the ".." stays in it.
        QTest::newRow("one level above the base folder is relative")
            << "/proj/sub" << "/proj/x.jpg" << false << false << "../x.jpg" << "/proj/sub/../x.jpg" << "../x.jpg";
        // The base folder ends in a slash here, and the joined path must still have a single one.
        QTest::newRow("a stored backslash reads as a slash")
            << "/proj/" << "img\\a.jpg" << false << false << "img/a.jpg" << "/proj/img/a.jpg" << "img/a.jpg";
        // The value given is relative, so absolute mode has to complete it with the base folder
        // instead of just leaving it alone.
        QTest::newRow("absolute mode keeps the absolute path")
            << "/proj" << "img/a.jpg" << false << true << "/proj/img/a.jpg" << "/proj/img/a.jpg" << "/proj/img/a.jpg";
        QTest::newRow("a URL stays as given")
            << "/proj" << "https://example.com/v.mp4" << false << false << "https://example.com/v.mp4"
            << "https://example.com/v.mp4" << "https://example.com/v.mp4";
        QTest::newRow("the base folder itself is . in folder mode")
            << "/proj" << "/proj" << true << false << "." << "/proj/." << ".";
        // The file lies inside the base folder, yet it is not shortened, unlike a file on disk.
        QTest::newRow("a resource base folder keeps the path")
            << ":/skins" << ":/skins/a.xml" << false << false << ":/skins/a.xml" << ":/skins/a.xml" << ":/skins/a.xml";
        QTest::newRow("no base folder keeps the path") << "" << "/data/a.jpg" << false << false << "/data/a.jpg"
                                                       << "/data/a.jpg" << "/data/a.jpg";
        // The dash is display only: the stored path stays empty. The full path falls back to the
        // base folder, so it cannot be used to tell whether a file is set.
        QTest::newRow("empty shows a dash") << "/proj" << "" << false << false << "-" << "/proj" << "";
    }

    void labelEditForms()
    {
        QFETCH(QString, base);
        QFETCH(QString, value);
        QFETCH(bool, directoryMode);
        QFETCH(bool, absolute);
        QFETCH(QString, shown);
        QFETCH(QString, full);
        QFETCH(QString, stored);
        BcFileLabelEdit edit;
        // The folder and both modes are set before setFileName, since the forms it produces depend
        // on them.
        edit.baseFolder = base;
        edit.directoryMode = directoryMode;
        edit.absolutePath = absolute;
        QSignalSpy finished(&edit, &BcFileLabelEdit::editingFinished);
        QSignalSpy dropped(&edit, &BcFileLabelEdit::fileDropped);
        edit.setFileName(value);
        QCOMPARE(edit.text(), shown);
        QCOMPARE(edit.fullFilePath(), full);
        QCOMPARE(edit.filePath, stored);
        QCOMPARE(edit.toolTip(), stored);
        // fileName() turns the dash back into an empty string, so callers do not take the
        // placeholder for a name.
        QCOMPARE(edit.fileName(), shown == QLatin1String("-") ? QString() : shown);
        // Setting a name from code emits neither signal; otherwise filling a panel would look like
        // an edit by the user.
        QCOMPARE(finished.count() + dropped.count(), 0);
    }

    void lineEditKeepsTheBaseFolderRule_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("inside the base folder") << "/proj" << "/proj/img/a.jpg" << "img/a.jpg";
        QTest::newRow("two levels above stays absolute") << "/proj/sub" << "/other/a.jpg" << "/other/a.jpg";
        // The C++ literal holds one backslash. Once it reads as a slash, the path is /proj/b.png,
        // which lies inside the base folder and shortens to b.png.
        QTest::newRow("a stored backslash reads as a slash") << "/proj" << "/proj\\b.png" << "b.png";
    }

    void lineEditKeepsTheBaseFolderRule()
    {
        QFETCH(QString, base);
        QFETCH(QString, value);
        QFETCH(QString, text);
        BcFileLineEdit edit;
        edit.baseFolder = base;
        edit.setPath(value);
        QCOMPARE(edit.text(), text);
        QCOMPARE(edit.toolTip(), text);
    }

    // A display text such as this one is no path, so the stored path is emptied. fileName() still
    // returns the text, which makes filePath the member that tells whether there is a real file.
    // An empty display text falls back to the dash.
    void setDisplayTextClearsThePath()
    {
        BcFileLabelEdit edit;
        edit.setFileName(QStringLiteral("/a/b.jpg"));
        edit.setDisplayText(QStringLiteral("Several files"));
        QVERIFY(edit.filePath.isEmpty());
        QCOMPARE(edit.fileName(), QStringLiteral("Several files"));
        edit.setDisplayText(QString());
        QCOMPARE(edit.text(), QStringLiteral("-"));
    }

    // A filter has the form used by file dialogs: entries separated by ";;", with the patterns in
    // parentheses. An entry without parentheses is a pattern as a whole, and an empty filter
    // refuses the file rather than letting everything in.
    void dropsFollowTheFilter_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("patterns match case-insensitively")
            << "Images (*.jpg *.png);;All files (*)" << "A.JPG" << true;
        QTest::newRow("a file outside the patterns is refused") << "Images (*.jpg)" << "b.png" << false;
        QTest::newRow("an entry without parentheses is a pattern itself") << "*.xml" << "skin.xml" << true;
        QTest::newRow("an empty filter accepts nothing") << "" << "a.jpg" << false;
    }

    void dropsFollowTheFilter()
    {
        QFETCH(QString, filter);
        QFETCH(QString, file);
        QFETCH(bool, accepted);
        BcFileLabelEdit label;
        label.fileFilter = filter;
        BcFileLineEdit line;
        line.fileFilter = filter;
        QCOMPARE(dragAccepted(&label, file), accepted);
        QCOMPARE(dragAccepted(&line, file), accepted);
    }

    // A drop reports through fileDropped and not through editingFinished, so a listener that wants
    // both kinds of change must connect to both. The path goes through the base folder rule, while
    // a web address is stored as it is. The handler is called directly, without a drag enter
    // first, so no filter is set here.
    void dropSetsTheFileAndSignalsDropped()
    {
        Droppable<BcFileLabelEdit> label;
        label.baseFolder = QStringLiteral("/proj");
        QSignalSpy finished(&label, &BcFileLabelEdit::editingFinished);
        QSignalSpy dropped(&label, &BcFileLabelEdit::fileDropped);
        label.dropUrl(QUrl::fromLocalFile(QStringLiteral("/proj/img/a.jpg")));
        QCOMPARE(label.filePath, QStringLiteral("img/a.jpg"));
        QCOMPARE(dropped.count(), 1);
        QCOMPARE(finished.count(), 0);
        label.dropUrl(QUrl(QStringLiteral("https://example.com/v.mp4")));
        QCOMPARE(label.filePath, QStringLiteral("https://example.com/v.mp4"));

        Droppable<BcFileLineEdit> line;
        line.baseFolder = QStringLiteral("/proj");
        QSignalSpy lineDropped(&line, &BcFileLineEdit::fileDropped);
        line.dropUrl(QUrl::fromLocalFile(QStringLiteral("/proj/b.png")));
        QCOMPARE(line.text(), QStringLiteral("b.png"));
        QCOMPARE(lineDropped.count(), 1);
    }

    // The finished column is the number of editingFinished signals: 1 when the answer was stored,
    // even an empty one, and 0 when it was refused. An empty warning means that no message box may
    // appear.
    void textDialogAnswers_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("allowClear");
        QTest::addColumn<bool>("directoryMode");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("finished");
        QTest::addColumn<QString>("warning");
        QTest::newRow("a new name is stored") << "/proj/new.jpg" << true << false << "new.jpg" << 1 << "";
        QTest::newRow("empty with clear allowed clears") << "" << true << false << "" << 1 << "";
        QTest::newRow("empty without clear warns and keeps the file")
            << "" << false << false << "old.jpg" << 0 << "The filename cannot be empty!";
        QTest::newRow("empty folder without clear warns")
            << "" << false << true << "old.jpg" << 0 << "The directory name cannot be empty!";
    }

    void textDialogAnswers()
    {
        QFETCH(QString, answer);
        QFETCH(bool, allowClear);
        QFETCH(bool, directoryMode);
        QFETCH(QString, stored);
        QFETCH(int, finished);
        QFETCH(QString, warning);
        BcFileLabelEdit edit;
        edit.baseFolder = QStringLiteral("/proj");
        edit.allowClear = allowClear;
        edit.setFileName(QStringLiteral("/proj/old.jpg"));
        // Set after the old name is stored, so that name is taken in as a file in every row and
        // folder mode affects just the dialog and its warning.
        edit.directoryMode = directoryMode;
        QString asked;
        QString warned;
        // Plays the user for whichever dialog comes up: the input dialog gets the row's answer,
        // and a message box that may follow is recorded and confirmed. The returns are cast to int
        // because a lambda without a stated return type needs the same type from each.
        m_fake->respond = [&](QDialog *dialog) {
            if (auto *input = qobject_cast<QInputDialog *>(dialog)) {
                asked = input->textValue();
                input->setTextValue(answer);
                return int(QDialog::Accepted);
            }
            if (auto *box = qobject_cast<QMessageBox *>(dialog)) {
                warned = box->windowTitle() + QLatin1Char(':') + box->text();
                return int(QMessageBox::Ok);
            }
            return int(QDialog::Rejected);
        };
        QSignalSpy spy(&edit, &BcFileLabelEdit::editingFinished);
        QTest::mouseDClick(&edit, Qt::LeftButton);
        // The dialog starts with the stored relative name, not with the full path /proj/old.jpg.
        QCOMPARE(asked, QStringLiteral("old.jpg"));
        QCOMPARE(edit.filePath, stored);
        QCOMPARE(spy.count(), finished);
        // Title and text are joined into one string, so a single comparison covers both, and an
        // empty one shows that there was no warning.
        QCOMPARE(warned, warning.isEmpty() ? QString() : QStringLiteral("Warning:") + warning);
    }

    // No respond callback is set, so the runner's own answer applies. The run count of 2 proves
    // that the button and the double click each opened a dialog; without it the test would pass if
    // neither did.
    void cancelledDialogsChangeNothing()
    {
        BcFileLabelEdit edit;
        edit.setFileName(QStringLiteral("/a/b.jpg"));
        QSignalSpy spy(&edit, &BcFileLabelEdit::editingFinished);
        edit.openButton->click();
        QTest::mouseDClick(&edit, Qt::LeftButton);
        QCOMPARE(m_fake->runs, 2);
        QCOMPARE(edit.filePath, QStringLiteral("/a/b.jpg"));
        QCOMPARE(spy.count(), 0);
    }

    void fileDialogAnswerIsKeptRelative()
    {
        QTemporaryDir base;
        QFile file(base.filePath(QStringLiteral("pic.jpg")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        BcFileLabelEdit edit;
        edit.baseFolder = base.path();
        edit.fileFilter = QStringLiteral("Images (*.jpg)");
        QString startFolder;
        m_fake->respond = [&](QDialog *dialog) {
            auto *files = qobject_cast<QFileDialog *>(dialog);
            if (!files)
                return int(QDialog::Rejected);
            // Read before selectFile, because selecting an absolute path moves the dialog to the
            // folder of that file.
            startFolder = files->directory().absolutePath();
            files->selectFile(file.fileName());
            return int(QDialog::Accepted);
        };
        QSignalSpy spy(&edit, &BcFileLabelEdit::editingFinished);
        edit.openFileDialog();
        QCOMPARE(edit.filePath, QStringLiteral("pic.jpg"));
        QCOMPARE(spy.count(), 1);
        // No current file: the dialog starts in the base folder.
        QCOMPARE(startFolder, QDir(base.path()).absolutePath());
    }

    // The chosen part is appended to the temporary folder's path, so an empty one selects the base
    // folder itself, which is stored as "." and not as an empty path that would read as no folder.
    void folderDialogAnswer_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("stored");
        QTest::newRow("the base folder itself") << "" << ".";
        QTest::newRow("a subfolder") << "/maps" << "maps";
    }

    void folderDialogAnswer()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, stored);
        QTemporaryDir base;
        QVERIFY(QDir(base.path()).mkpath(QStringLiteral("maps")));
        const QString folder = base.path() + chosen;
        BcFileLabelEdit label;
        label.baseFolder = base.path();
        label.directoryMode = true;
        BcFileLineEdit line;
        line.baseFolder = base.path();
        line.directoryMode = true;
        // One callback serves both widgets, which open their dialogs one after the other and must
        // store the same result.
        m_fake->respond = [&](QDialog *dialog) {
            auto *files = qobject_cast<QFileDialog *>(dialog);
            if (!files)
                return int(QDialog::Rejected);
            files->setDirectory(folder);
            files->selectFile(folder);
            return int(QDialog::Accepted);
        };
        QSignalSpy labelSpy(&label, &BcFileLabelEdit::editingFinished);
        QSignalSpy lineSpy(&line, &QLineEdit::editingFinished);
        label.openFileDialog();
        line.openFileDialog();
        QCOMPARE(label.filePath, stored);
        QCOMPARE(line.text(), stored);
        QCOMPARE(labelSpy.count(), 1);
        QCOMPARE(lineSpy.count(), 1);
    }

    void contextMenus()
    {
        BcFileLabel plain;
        // createContextMenu hands the menu to its caller, hence the unique_ptr around each result.
        // A plain label without a path has nothing to offer and returns null.
        QVERIFY(!std::unique_ptr<QMenu>(plain.createContextMenu()));
        plain.setFilePath(QStringLiteral("/a/b.jpg"));
        std::unique_ptr<QMenu> plainMenu(plain.createContextMenu());
        QCOMPARE(actionTexts(plainMenu.get()), QStringList{"Show in Explorer"});

        BcFileLabelEdit edit;
        std::unique_ptr<QMenu> editMenu(edit.createContextMenu());
        QCOMPARE(actionTexts(editMenu.get()), (QStringList{"Clear", "Edit", "|", "Show in Explorer"}));
        // The menu is built anew on each call, so a changed allowClear shows in the next menu.
        edit.allowClear = false;
        std::unique_ptr<QMenu> noClear(edit.createContextMenu());
        QCOMPARE(actionTexts(noClear.get()), (QStringList{"Edit", "|", "Show in Explorer"}));

        BcFileLineEdit line;
        std::unique_ptr<QMenu> standard(line.createContextMenu());
        // An empty line edit offers a longer menu, of which only the size is checked, since the
        // texts of Qt's standard entries are not ours to fix. With a text, a single entry is left.
        QVERIFY(actionTexts(standard.get()).size() > 1);
        line.setText(QStringLiteral("a.jpg"));
        std::unique_ptr<QMenu> withText(line.createContextMenu());
        QCOMPARE(actionTexts(withText.get()), QStringList{"Show in Explorer"});
    }

    // Calling clear() from code is silent, while the menu entry counts as an act of the user and
    // signals once. The name is set again in between, so that the menu has something to clear.
    void clearFromTheMenuSignalsButClearDoesNot()
    {
        BcFileLabelEdit edit;
        edit.setFileName(QStringLiteral("/a/b.jpg"));
        QSignalSpy spy(&edit, &BcFileLabelEdit::editingFinished);
        edit.clear();
        QCOMPARE(spy.count(), 0);
        QCOMPARE(edit.text(), QStringLiteral("-"));
        edit.setFileName(QStringLiteral("/a/b.jpg"));
        std::unique_ptr<QMenu> menu(edit.createContextMenu());
        // Clear is the first entry as long as allowClear is on, the order that contextMenus
        // checks.
        menu->actions().constFirst()->trigger();
        QCOMPARE(spy.count(), 1);
        QVERIFY(edit.filePath.isEmpty());
    }

    void showInExplorerOpensAUrl()
    {
        UrlCatcher catcher;
        // The handler takes the https scheme for this process, so triggering the entry opens no
        // browser.
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
        BcFileLabelEdit edit;
        edit.setFileName(QStringLiteral("https://example.com/v.mp4"));
        std::unique_ptr<QMenu> menu(edit.createContextMenu());
        menu->actions().constLast()->trigger();
        // Removed before the comparison, because a failing QCOMPARE returns at once and would
        // leave a handler registered to a destroyed catcher.
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QCOMPARE(catcher.opened, QList<QUrl>{QUrl(QStringLiteral("https://example.com/v.mp4"))});
    }

    // The open button starts without a parent, and a panel may adopt it into its own layout. A
    // QPointer turns null when its object is deleted, so after the inner block it shows which
    // button went with its edit. The owner is declared outside the block to outlive both edits,
    // and it deletes the adopted button at the end.
    void unadoptedOpenButtonGoesWithTheEdit()
    {
        QPointer<QPushButton> loose;
        QPointer<QPushButton> adopted;
        QWidget owner;
        {
            BcFileLabelEdit first;
            loose = first.openButton;
            BcFileLineEdit second;
            second.openButton->setParent(&owner);
            adopted = second.openButton;
            QCOMPARE(first.openButton->text(), QStringLiteral("Open..."));
        }
        QVERIFY(!loose);
        QVERIFY(adopted);
    }

    // The path is long for a width of 200 pixels, so the label has to paint with little room. The
    // check proves that something was drawn, not which part of the name.
    void paintsTheNameNotBlank()
    {
        BcFileLabelEdit edit;
        edit.setFileName(QStringLiteral("/a/very/long/folder/name/picture.jpg"));
        edit.resize(200, 24);
        QVERIFY(WidgetTestSupport::isNotBlank(edit.grab().toImage()));
    }
};

TURNSCOPE_TEST(TestFileEdits);
#include "tst_fileedits.moc"
