// The project window's skin editors: one is reused unless a new window is asked for,
// closed ones are replaced, a skin file opens in the first, and an editor that refuses to
// close keeps the project window open.
#include "app/dlgobjectmainwindow.h"
#include "common/bcdialogrunner.h"
#include "skin/skin.h"
#include "skin/skinelementrectangle.h"
#include "skineditor/model/bcskincontroller.h"
#include "skineditor/dialogskin2.h"
#include "testsupport/testsupport.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QtTest>

void openFileInWindow(DlgObjectMainWindow *window, const QString &fileName, const QString &projectFileName);

class TestSkinEditorWindows : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void editorsAreReusedUnlessANewOneIsAsked();
    void aSkinFileOpensInTheFirstEditor();
    void aRefusingEditorKeepsTheWindowOpen();

private:
    QList<QMessageBox::StandardButton> m_answers;
    int m_boxes = 0;
    std::shared_ptr<BcDialogRunner> m_previousRunner;
};

void TestSkinEditorWindows::init()
{
    m_answers.clear();
    m_boxes = 0;
    auto runner = std::make_shared<BcFakeDialogRunner>();
    runner->respond = [this](QDialog *dialog) {
        if (auto *box = qobject_cast<QMessageBox *>(dialog)) {
            ++m_boxes;
            const QMessageBox::StandardButton answer = m_answers.isEmpty() ? QMessageBox::Cancel : m_answers.takeFirst();
            if (QAbstractButton *button = box->button(answer))
                button->click();
            return int(QDialog::Accepted);
        }
        return int(QDialog::Rejected);
    };
    m_previousRunner = BcDialogRunner::setCurrent(runner);
}

void TestSkinEditorWindows::cleanup()
{
    BcDialogRunner::setCurrent(m_previousRunner);
}

void TestSkinEditorWindows::editorsAreReusedUnlessANewOneIsAsked()
{
    DlgObjectMainWindow window(0);
    window.openSkinEditor(false);
    window.openSkinEditor(false);
    QCOMPARE(window.skinEditorWindows().size(), 1);
    QPointer<QWidget> first = window.skinEditorWindows().first();
    QVERIFY(first->isVisible());

    window.openSkinEditor(true);
    QCOMPARE(window.skinEditorWindows().size(), 2);
    QWidget *second = window.skinEditorWindows().at(1);
    QCOMPARE(second->pos(), first->pos() + QPoint(30, 30));

    // An editor asking for a new window gets one from the window that opened it.
    emit static_cast<DialogSkin2 *>(second)->signalNewWindow(true);
    QCOMPARE(window.skinEditorWindows().size(), 3);

    for (const QPointer<QWidget> &editor : window.skinEditorWindows())
        QVERIFY(editor->close());
    QTRY_VERIFY(first.isNull());
    window.openSkinEditor(false);
    QCOMPARE(window.skinEditorWindows().size(), 1);
    QVERIFY(window.skinEditorWindows().first() != nullptr);
    window.skinEditorWindows().first()->close();
}

void TestSkinEditorWindows::aSkinFileOpensInTheFirstEditor()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("shop.bcsk"));
    auto skin = makeSkin();
    auto box = makeSkinElement<SkinElementRectangle>(skin);
    box->setId(QStringLiteral("box"));
    box->setParent(skin->rootElement);
    QCOMPARE(skin->save(path), 0);

    DlgObjectMainWindow window(0);
    window.openSkinEditor(false);
    openFileInWindow(&window, path, QString());
    QCOMPARE(window.skinEditorWindows().size(), 1);
    auto *editor = static_cast<DialogSkin2 *>(window.skinEditorWindows().first().data());
    QCOMPARE(QFileInfo(editor->currentSkinFile()).fileName(), QStringLiteral("shop.bcsk"));
    editor->close();
}

void TestSkinEditorWindows::aRefusingEditorKeepsTheWindowOpen()
{
    DlgObjectMainWindow window(0);
    window.show();
    window.openSkinEditor(false);
    window.openSkinEditor(true);
    auto *first = static_cast<DialogSkin2 *>(window.skinEditorWindows().at(0).data());
    auto *second = static_cast<DialogSkin2 *>(window.skinEditorWindows().at(1).data());
    first->controller()->undoStack()->push(new QUndoCommand(QStringLiteral("edit")));
    second->controller()->undoStack()->push(new QUndoCommand(QStringLiteral("edit")));

    // Cancel in the first editor's save question: the window stays, the second editor
    // is not asked.
    m_answers = {QMessageBox::Cancel};
    QVERIFY(!window.close());
    QCOMPARE(m_boxes, 1);
    QVERIFY(window.isVisible());
    QVERIFY(first->isVisible());
    QVERIFY(second->isVisible());

    // The next close asks again; discarding both lets the window go.
    m_answers = {QMessageBox::Discard, QMessageBox::Discard};
    QVERIFY(window.close());
    QCOMPARE(m_boxes, 3);
}

TURNSCOPE_TEST(TestSkinEditorWindows);
#include "tst_skineditorwindows.moc"
