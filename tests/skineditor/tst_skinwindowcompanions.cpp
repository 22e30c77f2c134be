// The skin editor window's companions: the project's custom properties taken over as
// skin variables, linked image files reloaded or cut loose, the translations template and
// its folder, and a stored live-preview size.
#include "testsupport/testsupport.h"

#include "common/bcdialogrunner.h"
#include "common/bcfilemanager.h"
#include "common/bcmessagebox.h"
#include "config/skinvariabletype.h"
#include "config/tscconfigobject.h"
#include "preferences/previewsize.h"
#include "project/bcobjectproject.h"
#include "skin/bcskinimage.h"
#include "skin/skinelementimage.h"
#include "skin/skinelementsvg.h"
#include "skin/skinvariable.h"
#include "skineditor/model/bcskincontroller.h"
#include "skineditor/dialogskin2.h"
#include "skineditor/preview/skinpreview.h"
#include "skineditor/model/skinmodel2.h"
#include "skineditortestscene.h"

#include <QAbstractButton>
#include <QFile>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QTemporaryDir>
#include <QToolButton>
#include <QUndoStack>
#include <QtTest>

namespace {

// A window whose keyboard holds what the test says.
class CompanionsWindow : public DialogSkin2
{
public:
    // A window made without arguments has a null project, which is the state
    // customPropertiesNeedAProject needs.
    explicit CompanionsWindow(const BcObjectProjectSPtr &project = nullptr)
        : DialogSkin2(nullptr, project, false, false)
    {
    }
    // Replaces the real keyboard state, so a key held on the machine running the tests cannot
    // change which branch the linked-assets command takes. The value is read at call time, so a
    // test may set held after building the window.
    Qt::KeyboardModifiers keyboardModifiers() const override { return held; }
    Qt::KeyboardModifiers held = Qt::NoModifier;
};

// Answers the window's message boxes and records what they and its notices said.
struct CompanionsAnswers {
    QStringList titles;
    QStringList texts;
    QStringList notices;
    // Read when a box appears, not when install() runs, so it has to be set before the command
    // that asks.
    QMessageBox::StandardButton answer = QMessageBox::No;
    std::shared_ptr<BcDialogRunner> previous;

    // The runner's lambda keeps a pointer to this object, so the object must neither move nor die
    // while the runner is current. The tests declare it before the window; locals are destroyed in
    // reverse order, so the window is gone before the old runner returns.
    void install()
    {
        auto runner = std::make_shared<BcFakeDialogRunner>();
        runner->respond = [this](QDialog *dialog) {
            if (auto *box = qobject_cast<QMessageBox *>(dialog)) {
                titles << box->windowTitle();
                texts << box->text();
                // A box that lacks the chosen standard button gives null here. It is then recorded
                // and left without a click, and the runner still returns Accepted.
                if (QAbstractButton *button = box->button(answer))
                    button->click();
                return int(QDialog::Accepted);
            }
            if (auto *notice = qobject_cast<BcMessageBox *>(dialog))
                notices << notice->messageLabel()->text();
            // Anything that is not a QMessageBox ends as rejected; a notice only has its text
            // noted first.
            return int(QDialog::Rejected);
        };
        previous = BcDialogRunner::setCurrent(runner);
    }
    ~CompanionsAnswers()
    {
        // Null when install() was never called, and then the current runner is left alone.
        if (previous)
            BcDialogRunner::setCurrent(previous);
    }
};

// Loads the bundled new-project resource and adds one number property per name, each with the
// value 7 and a description built from its name: "speed" gets "about speed".
// customPropertiesBecomeOneStep looks for exactly these values on the new variable. Names are
// passed on as given, so a repeated name is added twice.
BcObjectProjectSPtr companionsProject(const QStringList &propertyNames)
{
    auto project = std::make_shared<BcObjectProject>();
    project->load(QStringLiteral(":/resources/new_project.tscr"), BcProgressSPtr(), QStringLiteral("*"));
    for (const QString &name : propertyNames)
        project->configuration()->addCustomProperty(name, SkinVariableTypeNumber, QStringLiteral("about ") + name,
                                                    SkinVariablePropertyUserdata, QStringLiteral("7"));
    return project;
}

// Keeps the model's order, so comparing the result with a list checks the positions of the
// variables as well as their names.
QStringList companionsVariableNames(const SkinModel2 &model)
{
    QStringList names;
    for (const SkinVariableSPtr &variable : model.variables)
        names << variable->name;
    return names;
}

// One colour fills the whole image and PNG is lossless, so any single pixel read back identifies
// the file exactly.
bool companionsWritePng(const QString &path, const QColor &color)
{
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(color);
    return image.save(path, "PNG");
}

// The rectangle covers the full 8 by 8 area, so an inner pixel of the rendering shows the fill.
// Equal fills give equal bytes, which lets the tests compare stored SVG data with a freshly built
// one.
QByteArray companionsSvg(const QString &fill)
{
    return QStringLiteral("<svg xmlns='http://www.w3.org/2000/svg' width='8' height='8'>"
                          "<rect width='8' height='8' fill='%1'/></svg>")
        .arg(fill)
        .toUtf8();
}

// WriteOnly truncates, so writing to an existing path replaces its content. The file closes when
// the function returns, so the bytes are flushed before the caller goes on to read them.
bool companionsWriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// An image and an SVG element of the window's skin, each loaded from a file of folder.
struct CompanionsLinkedScene {
    std::shared_ptr<SkinElementImage> picture;
    std::shared_ptr<SkinElementSvg> vector;
    QString pngPath;
    QString svgPath;

    // Writes both files in red first, then fills the elements so that skin and disk agree at the
    // start. The elements are changed directly and not through the undo stack, so steps counted
    // later come from the command under test. On false, picture or vector may still be null, so
    // callers must stop there.
    bool build(const SkinModel2SPtr &model, const QTemporaryDir &folder)
    {
        pngPath = folder.filePath(QStringLiteral("picture.png"));
        svgPath = folder.filePath(QStringLiteral("vector.svg"));
        if (!companionsWritePng(pngPath, Qt::red) || !companionsWriteFile(svgPath, companionsSvg(QStringLiteral("red"))))
            return false;
        picture = skinEditorTestElement<SkinElementImage>(model, QStringLiteral("picture"));
        if (!picture->images[0]->loadFile(pngPath))
            return false;
        // Set explicitly so that the link is exactly the string the tests compare with after a
        // reload or an undo.
        picture->images[0]->sourceFileName = pngPath;
        vector = skinEditorTestElement<SkinElementSvg>(model, QStringLiteral("vector"));
        vector->svgNormal = companionsSvg(QStringLiteral("red"));
        // The element holds the SVG bytes and their rendering side by side; both have to describe
        // the same graphic before a reload is tested.
        vector->svgNormalImage = renderSvgToImage(vector->svgNormal);
        vector->imageNormalSource = svgPath;
        return true;
    }
    // Reads the image held by the skin, not the file, so it tells whether a change on disk has
    // reached the element.
    QRgb picturePixel() const { return picture->images[0]->decodedImage.pixel(1, 1); }
};

// Searches all descendants for an exact text match and returns the first one, or null when there
// is none.
QAction *companionsAction(const DialogSkin2 &window, const QString &text)
{
    for (QAction *action : window.findChildren<QAction *>()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

// Recognises the button by its default action and by having exactly two actions, the folder
// command last. translationsFolderOpensOnceItExists relies on that order when it takes the last
// action.
QToolButton *companionsTranslationsButton(const DialogSkin2 &window)
{
    for (QToolButton *button : window.findChildren<QToolButton *>()) {
        // Null for tool buttons that were given no default action, hence the check before its text
        // is read.
        const QAction *action = button->defaultAction();
        if (action && action->text() == QLatin1String("Generate Translations Template")
            && button->actions().size() == 2
            && button->actions().constLast()->text() == QLatin1String("Open Translations Template Folder"))
            return button;
    }
    return nullptr;
}

} // namespace

class TstSkinWindowCompanions : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this after each test function and each data row, also after a failed check. The
    // writer is shared by all windows, and one test installs a lambda that refers to a local list,
    // so it must not survive that test.
    void cleanup() { DialogSkin2::translationsTemplateWriter() = nullptr; }

    void customPropertiesBecomeOneStep_data()
    {
        QTest::addColumn<QStringList>("properties");
        QTest::addColumn<QStringList>("skinVariables");
        QTest::addColumn<QStringList>("added");
        QTest::addColumn<QString>("step");
        const QString one = QStringLiteral("Add Custom Property Variable");
        const QString several = QStringLiteral("Add Custom Property Variables");
        QTest::newRow("Custom properties speed and color, skin has speed: one variable, 'Add Custom Property "
                      "Variable', stack clean after")
            << QStringList{"speed", "color"} << QStringList{"speed"} << QStringList{"color"} << one;
        // The repeated name must be caught among the new names too, since the skin has no variable
        // to match it. One variable remains, so the step text is the singular one.
        QTest::newRow("two custom properties of one variable name give one variable")
            << QStringList{"speed", "speed"} << QStringList{} << QStringList{"speed"} << one;
        QTest::newRow("two new names are one step of two variables")
            << QStringList{"speed", "color"} << QStringList{} << QStringList{"speed", "color"} << several;
        QTest::newRow("names differing in case are different variables")
            << QStringList{"Speed"} << QStringList{"speed"} << QStringList{"Speed"} << one;
        // The step text is empty because the test returns before comparing it when nothing is
        // added.
        QTest::newRow("every variable exists: no step, no notice")
            << QStringList{"speed", "color"} << QStringList{"color", "speed"} << QStringList{} << QString();
    }

    void customPropertiesBecomeOneStep()
    {
        QFETCH(QStringList, properties);
        QFETCH(QStringList, skinVariables);
        QFETCH(QStringList, added);
        QFETCH(QString, step);
        CompanionsAnswers answers;
        answers.install();
        const BcObjectProjectSPtr project = companionsProject(properties);
        CompanionsWindow window(project);
        const SkinModel2SPtr model = window.model();
        for (const QString &name : std::as_const(skinVariables)) {
            auto variable = std::make_shared<SkinVariable>();
            variable->name = name;
            // Appended straight to the model, which leaves the undo stack empty, so the single
            // step counted later belongs to the tested call.
            model->variables.append(variable);
        }
        QUndoStack *stack = window.controller()->undoStack();

        window.addCustomPropertyVariables();

        // New variables go behind the existing ones in project order: a skin with "speed" and
        // properties "speed", "color" ends as "speed", "color".
        QCOMPARE(companionsVariableNames(*model), skinVariables + added);
        if (added.isEmpty()) {
            QCOMPARE(stack->count(), 0);
            QVERIFY(answers.notices.isEmpty());
            return;
        }
        QCOMPARE(stack->count(), 1);
        QCOMPARE(stack->text(0), step);
        // The stack counts as clean with the step applied. That puts the clean position at index
        // 1, so undo to index 0 must make it dirty and redo must make it clean again.
        QVERIFY(stack->isClean());
        QCOMPARE(answers.notices,
                 QStringList{"Custom properties from the project have been added as variables to the skin."});
        // The first new variable sits right behind the existing ones: with one variable in the
        // skin beforehand it is at index 1.
        const SkinVariableSPtr first = model->variables.at(skinVariables.size());
        QCOMPARE(first->description, QStringLiteral("about ") + added.first());
        QCOMPARE(first->initValue, QStringLiteral("7"));
        QCOMPARE(first->type, int(SkinVariableTypeNumber));

        stack->undo();
        QCOMPARE(companionsVariableNames(*model), skinVariables);
        QVERIFY(!stack->isClean());
        stack->redo();
        QCOMPARE(companionsVariableNames(*model), skinVariables + added);
        QVERIFY(stack->isClean());
    }

    // With no project to read from, the command has to leave the skin, the undo stack and the user
    // undisturbed.
    void customPropertiesNeedAProject()
    {
        CompanionsAnswers answers;
        answers.install();
        CompanionsWindow window;
        window.addCustomPropertyVariables();
        QVERIFY(window.model()->variables.isEmpty());
        QCOMPARE(window.controller()->undoStack()->count(), 0);
        QVERIFY(answers.notices.isEmpty());
    }

    void reloadTakesWhatChangedOnDisk_data()
    {
        QTest::addColumn<bool>("changePng");
        QTest::addColumn<bool>("changeSvg");
        QTest::addColumn<bool>("deleteFiles");
        QTest::newRow("nothing changed on disk: no step") << false << false << false;
        QTest::newRow("a changed PNG comes back as one step") << true << false << false;
        QTest::newRow("a changed SVG comes back as one step") << false << true << false;
        QTest::newRow("both changed: still one step") << true << true << false;
        QTest::newRow("deleted source files: no step, the graphics stay") << false << false << true;
    }

    // No modifier is held, so the command reloads and does not ask about removing links. The
    // expected colour of each graphic follows from whether its own file was rewritten, independent
    // of the other one.
    void reloadTakesWhatChangedOnDisk()
    {
        QFETCH(bool, changePng);
        QFETCH(bool, changeSvg);
        QFETCH(bool, deleteFiles);
        QTemporaryDir folder;
        CompanionsWindow window;
        CompanionsLinkedScene scene;
        QVERIFY(scene.build(window.model(), folder));
        // The files change only after build() has loaded them, so the skin still holds red while
        // the disk holds blue.
        if (changePng)
            QVERIFY(companionsWritePng(scene.pngPath, Qt::blue));
        if (changeSvg)
            QVERIFY(companionsWriteFile(scene.svgPath, companionsSvg(QStringLiteral("blue"))));
        if (deleteFiles)
            QVERIFY(QFile::remove(scene.pngPath) && QFile::remove(scene.svgPath));
        QAction *reload = companionsAction(window, QStringLiteral("Reload Linked Images"));
        QVERIFY(reload && reload->isEnabled());
        QUndoStack *stack = window.controller()->undoStack();

        reload->trigger();

        const bool changed = changePng || changeSvg;
        QCOMPARE(stack->count(), changed ? 1 : 0);
        QCOMPARE(scene.picturePixel(), changePng ? QColor(Qt::blue).rgb() : QColor(Qt::red).rgb());
        QCOMPARE(scene.vector->svgNormal, companionsSvg(changeSvg ? QStringLiteral("blue") : QStringLiteral("red")));
        // A reload must keep the links, also when the source file has been deleted; otherwise a
        // later reload would have nothing to read from.
        QCOMPARE(scene.picture->images[0]->sourceFileName, scene.pngPath);
        QCOMPARE(scene.vector->imageNormalSource, scene.svgPath);
        if (!changed)
            return;
        QCOMPARE(stack->text(0), QStringLiteral("Refresh Assets"));
        // The bytes alone are not enough: the rendering has to be rebuilt from them, and pixel (4,
        // 4) lies inside the filled rectangle.
        if (changeSvg)
            QCOMPARE(scene.vector->svgNormalImage.pixelColor(4, 4), QColor(Qt::blue));
        stack->undo();
        QCOMPARE(scene.picturePixel(), QColor(Qt::red).rgb());
        QCOMPARE(scene.vector->svgNormal, companionsSvg(QStringLiteral("red")));
        // Read again, the files that changed once are what the skin now differs from.
        stack->redo();
        reload->trigger();
        // Redo has put blue back into the skin and the disk is blue as well, so the second reload
        // finds no difference. An additional step would make the count 2.
        QCOMPARE(stack->count(), 1);
    }

    void shiftRemovesLinks_data()
    {
        QTest::addColumn<bool>("selectPicture");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QString>("question");
        QTest::addColumn<bool>("pictureUnlinked");
        QTest::addColumn<bool>("vectorUnlinked");
        const QString all = QStringLiteral("Remove all links to external image files?");
        const QString selected =
            QStringLiteral("Remove all links to external image files from the currently selected elements?");
        QTest::newRow("nothing selected, Yes: every link goes in one step") << false << true << all << true << true;
        // A selection changes both the wording of the question and the reach of the command: the
        // unselected SVG element keeps its link.
        QTest::newRow("the image selected, Yes: only its link goes") << true << true << selected << true << false;
        QTest::newRow("No: every link stays") << false << false << all << false << false;
    }

    void shiftRemovesLinks()
    {
        QFETCH(bool, selectPicture);
        QFETCH(bool, yes);
        QFETCH(QString, question);
        QFETCH(bool, pictureUnlinked);
        QFETCH(bool, vectorUnlinked);
        CompanionsAnswers answers;
        answers.answer = yes ? QMessageBox::Yes : QMessageBox::No;
        // Has to be in place before the command runs, because the command asks its question
        // through the dialog runner.
        answers.install();
        QTemporaryDir folder;
        CompanionsWindow window;
        CompanionsLinkedScene scene;
        QVERIFY(scene.build(window.model(), folder));
        // A file changed on disk is not reloaded while Shift is held.
        QVERIFY(companionsWritePng(scene.pngPath, Qt::blue));
        if (selectPicture)
            window.model()->selectOnly(scene.picture);
        window.held = Qt::ShiftModifier;
        QUndoStack *stack = window.controller()->undoStack();

        window.slotRefreshLinkedAssets();

        QCOMPARE(answers.titles, QStringList{"Remove External Links"});
        QCOMPARE(answers.texts, QStringList{question});
        // Answering No must not leave even an empty step on the stack.
        QCOMPARE(stack->count(), yes ? 1 : 0);
        if (yes)
            QCOMPARE(stack->text(0), QStringLiteral("Remove Links to Source Files"));
        QCOMPARE(scene.picture->images[0]->sourceFileName.isEmpty(), pictureUnlinked);
        QCOMPARE(scene.vector->imageNormalSource.isEmpty(), vectorUnlinked);
        // The graphics themselves stay as they were.
        QCOMPARE(scene.picturePixel(), QColor(Qt::red).rgb());
        QCOMPARE(scene.vector->svgNormal, companionsSvg(QStringLiteral("red")));
        if (yes) {
            // One undo has to bring back every link the step removed, whether that was one or
            // both.
            stack->undo();
            QCOMPARE(scene.picture->images[0]->sourceFileName, scene.pngPath);
            QCOMPARE(scene.vector->imageNormalSource, scene.svgPath);
        }
    }

    void translationsFolderBesideTheSkin_data()
    {
        QTest::addColumn<QString>("skinFile");
        QTest::addColumn<QString>("folder");
        QTest::newRow("dark.bcsk in menus") << "/work/menus/dark.bcsk" << "/work/menus/dark_translations";
        // Everything after the first dot is dropped, so dark.bcsk and dark.v2.bcsk in one folder
        // share the same translations folder.
        QTest::newRow("the base name ends at the first dot") << "/work/menus/dark.v2.bcsk"
                                                             << "/work/menus/dark_translations";
    }

    void translationsFolderBesideTheSkin()
    {
        QFETCH(QString, skinFile);
        QFETCH(QString, folder);
        const SkinModel2SPtr model = skinEditorTestModel();
        model->fileName = skinFile;
        // Only path strings are compared, so the folders need not exist. cleanPath removes
        // redundant separators and dots that would make equal paths differ.
        QCOMPARE(QDir::cleanPath(model->translationsFolder().path()), folder);
    }

    void translationsTemplateGoesToTheInstalledWriter()
    {
        QList<SkinModel2SPtr> written;
        // Installed before the window is built, because the test expects the action and the button
        // to be enabled from the start.
        DialogSkin2::translationsTemplateWriter() = [&written](const SkinModel2SPtr &skin) { written << skin; };
        CompanionsWindow window;
        QAction *generate = companionsAction(window, QStringLiteral("Generate Translations Template"));
        QToolButton *button = companionsTranslationsButton(window);
        QVERIFY(generate && button);
        QVERIFY(generate->isEnabled());
        QVERIFY(button->isEnabled());
        QCOMPARE(button->toolTip(), QStringLiteral("Generate Translations Template"));
        generate->trigger();
        QTest::mouseClick(button, Qt::LeftButton);
        // One entry comes from the action and one from the click on the button. Shared pointers
        // compare by address, so the writer must receive the window's own model and not a copy.
        QCOMPARE(written, (QList<SkinModel2SPtr>{window.model(), window.model()}));

        // Without the export the command says why it cannot run.
        DialogSkin2::translationsTemplateWriter() = nullptr;
        CompanionsWindow bare;
        QAction *unavailable = companionsAction(bare, QStringLiteral("Generate Translations Template"));
        QVERIFY(unavailable && !unavailable->isEnabled());
        QVERIFY(!unavailable->toolTip().isEmpty());
        QVERIFY(!companionsTranslationsButton(bare)->isEnabled());
    }

    void translationsFolderOpensOnceItExists()
    {
        CompanionsAnswers answers;
        answers.install();
        // Records the folders it is asked to open, so the test can check the path without a file
        // browser appearing.
        auto files = std::make_shared<BcFakeFileManager>();
        const std::shared_ptr<BcFileManager> previous = BcFileManager::setCurrent(files);
        QTemporaryDir folder;
        CompanionsWindow window;
        QAction *open = companionsTranslationsButton(window)->actions().constLast();

        open->trigger(); // an untitled skin
        // From here the expected folder is dark_translations next to this file, which does not
        // exist until the mkdir below.
        window.model()->fileName = folder.filePath(QStringLiteral("dark.bcsk"));
        open->trigger(); // no template written yet
        QCOMPARE(answers.titles, (QStringList{"Warning", "Warning"}));
        // value() yields an empty string if the second box never appeared, so the check fails
        // without an out-of-range access.
        QCOMPARE(answers.texts.value(1), QStringLiteral("You have to generate the translations template first."));
        QVERIFY(files->openedFolders.isEmpty());

        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("dark_translations")));
        open->trigger();
        BcFileManager::setCurrent(previous);
        // Still the two earlier warnings: the third trigger opened the folder without asking
        // anything.
        QCOMPARE(answers.titles.size(), 2);
        QCOMPARE(files->openedFolders, QStringList{folder.filePath(QStringLiteral("dark_translations"))});
    }

    void storedPreviewSizeOpensThePreviewAtIt()
    {
        // Stored before the window is built, so that its live-preview menu can offer the size.
        writePreviewSizes({PreviewSize{QStringLiteral("Phone"), 400, 700}});
        CompanionsWindow window;
        // Emptied at once, so a check that fails further down leaves no stored size for other
        // tests. The menu already built must still hold its entry.
        writePreviewSizes({});
        QAction *phone = nullptr;
        for (QAction *action : window.livePreviewButton()->menu()->actions()) {
            // The entry's text is width, height and name, here 400, 700 and "Phone".
            if (action->text() == QLatin1String("400x700 - Phone"))
                phone = action;
        }
        QVERIFY(phone);
        window.slotPreviewSizeSelected(phone);
        QPointer<SkinPreview> preview = window.livePreview();
        QVERIFY(preview);
        QCOMPARE(preview->size(), QSize(400, 700));
        preview->close();
        // The guarded pointer turns null once the preview is deleted. That may happen only after
        // close() has returned, so the check keeps running the event loop until it does or the
        // time is up.
        QTRY_VERIFY(!preview);
    }
};

TURNSCOPE_TEST(TstSkinWindowCompanions);

#include "tst_skinwindowcompanions.moc"
