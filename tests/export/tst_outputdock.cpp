// The output dock: its list and selection, new outputs and templates, export, opening
// and packaging, folder and skin edits, erasing the output folder; and its skin chooser.
#include "exporttesthelpers.h"

#include "common/bcappsettings.h"
#include "common/bcclicklabel.h"
#include "common/bcfilelabeledit.h"
#include "common/bcfilemanager.h"
#include "common/bcmessagebox.h"
#include "common/boundary/bcexportrecord.h"
#include "common/boundary/bcoutputgate.h"
#include "config/tscconfigobject.h"
#include "config/tscconfigobjectimageprocessing.h"
#include "config/tscconfigobjectoutput.h"
#include "config/tscconfigobjectoutputhtmlcss.h"
#include "docks/base/bcobjectlink.h"
#include "export/bcoutputskinwidget.h"
#include "export/dockwidgetoutput.h"
#include "project/bcprojectmessagesink.h"
#include "export/outputtemplates.h"
#include "project/bcobjectrecords.h"
#include "skin/skin.h"
#include "skin/skinelementrectangle.h"
#include "skin/skinenumerationtables.h"
#include "skin/skinexternalizedcolor.h"
#include "skin/skinfilefilter.h"

#include <QComboBox>
#include <QDirIterator>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QtTest>

namespace {

// Stands in for the window: counts "Save As" runs and serves previews under one prefix.
class FakeHost : public BcOutputDockHost
{
public:
    // Both pointers stay with the caller: the dock takes the host over as a unique_ptr, and the
    // test still reads the counts from its own variables afterwards.
    explicit FakeHost(int *saves, QStringList *served)
        : m_saves(saves)
        , m_served(served)
    {
    }
    // Answers like a "Save As" the user cancelled. generateNeedsASavedProject builds on this: one
    // run is counted, the export returns false and no file appears.
    bool saveProjectAs() override
    {
        ++*m_saves;
        return false;
    }
    bool servePreview(const QString &folder, QString *prefix, int *port) override
    {
        m_served->append(folder);
        *prefix = QStringLiteral("s1");
        *port = 8123;
        return true;
    }

private:
    // Borrowed, not owned; in this document they point at the saves and served members of Dock.
    int *m_saves;
    QStringList *m_served;
};

// Answers every dialog: message boxes by the first answer whose key their text
// contains (else Yes), the template name dialog with the next name of a list. It is the
// sink of the project and export layers too, whose messages the window shows as boxes.
class Answers : public BcProjectMessageSink
{
public:
    // Installs this object in two places: as the runner of dialogs and as the message sink. The
    // lambda holds this, so the runner must not be used beyond the object's life; the destructor
    // puts the former runner and sink back for that reason.
    Answers()
    {
        m_fake = std::make_shared<BcFakeDialogRunner>();
        m_fake->respond = [this](QDialog *dialog) {
            // A message box returns the code of a standard button, the other dialogs return
            // Accepted or Rejected. The int conversions give the lambda one return type for both
            // kinds.
            if (auto *box = qobject_cast<QMessageBox *>(dialog)) {
                texts << box->text();
                // The default button is stored under the whole text of the box, since that is the
                // key usersFilesAreAskedAboutWithNoFirst looks up. A box without a default button
                // is stored as NoButton, which keeps a null pointer out of standardButton().
                defaults.insert(box->text(), box->defaultButton() ? box->standardButton(box->defaultButton())
                                                                  : QMessageBox::NoButton);
                // The map runs in the order of its keys, so of two keys that both occur in the
                // text the one that sorts first decides. Keep the keys of one test distinct enough
                // that a single one matches.
                for (auto it = answers.cbegin(); it != answers.cend(); ++it) {
                    if (box->text().contains(it.key()))
                        return int(it.value());
                }
                // Yes is the fallback, so a test that gives no answers runs through the questions.
                // A test about refusal has to enter its No first.
                return int(QMessageBox::Yes);
            }
            if (auto *input = qobject_cast<QInputDialog *>(dialog)) {
                // The text is taken before it is overwritten. That shows what the dialog offered:
                // templates() expects the refused "a b" to stand in the second dialog.
                shownNames << input->textValue();
                // With the names used up the dialog counts as cancelled, so code that asks again
                // until the name is valid comes to an end.
                if (names.isEmpty())
                    return int(QDialog::Rejected);
                input->setTextValue(names.takeFirst());
                return int(QDialog::Accepted);
            }
            // This kind of box keeps its text in a label of its own; it is added to the same list
            // so that shown() finds it like the others.
            if (auto *notice = qobject_cast<BcMessageBox *>(dialog))
                texts << notice->messageLabel()->text();
            return int(QDialog::Accepted);
        };
        // Both setters hand back what was installed before. It is kept so that one Answers can
        // follow another, or an outer runner, without leaving a trace.
        m_previous = BcDialogRunner::setCurrent(m_fake);
        m_previousSink = BcProjectMessageSink::setInstance(this);
    }
    // Undone in the reverse order of the constructor.
    ~Answers() override
    {
        BcProjectMessageSink::setInstance(m_previousSink);
        BcDialogRunner::setCurrent(m_previous);
    }

    // Messages of the project and export layers go into the same list as the dialogs' texts, so a
    // test need not know which of the two ways a message took.
    void warning(QWidget *, const QString &, const QString &text) override { texts << text; }
    void information(QWidget *, const QString &, const QString &text) override { texts << text; }
    // Yes whatever the map of answers says: that map and the record of default buttons apply to
    // message boxes alone, not to questions that come through the sink.
    Answer question(QWidget *, const QString &, const QString &text, bool) override
    {
        texts << text;
        return Yes;
    }
    // An empty name stands for a file dialog that was cancelled.
    QString saveFileName(QWidget *, const QString &, const QString &, const QString &, bool) override { return QString(); }

    // True when any text so far contains the part, compared with case. Texts pile up over the
    // whole test, so a test that asks about one step clears the list or counts it first.
    bool shown(const QString &part) const
    {
        return std::any_of(texts.cbegin(), texts.cend(), [&part](const QString &t) { return t.contains(part); });
    }

    // Key: a part of the box's text; value: the button to answer with.
    QMap<QString, QMessageBox::StandardButton> answers;
    // Used up from the front, one name for each dialog; when it is empty the dialog is rejected.
    QStringList names;
    QStringList shownNames;
    QStringList texts;
    // The button Enter presses, by the text of the box.
    QMap<QString, QMessageBox::StandardButton> defaults;

private:
    std::shared_ptr<BcFakeDialogRunner> m_fake;
    std::shared_ptr<BcDialogRunner> m_previous;
    BcProjectMessageSink *m_previousSink = nullptr;
};

// A saved project of three cells in folder with the given outputs (inner XML of the
// output element), loaded into a fresh controller.
BcObjectProjectControllerSPtr savedProject(const QString &folder, const QString &outputs)
{
    // The project is first made with a plain output, which serves as a place to put the wanted
    // outputs: the file is read back, the inner part of its output element replaced, and the
    // result loaded as a user's file would be.
    ExportTest::ProjectSetup setup;
    setup.imageSize = QSize(16, 12);
    setup.outputXml = QStringLiteral("<leveltileenabled>0</leveltileenabled><windowwidth>16</windowwidth>");
    ExportTest::makeProject(folder, setup);
    const QString file = folder + QStringLiteral("/project.tscr");
    QFile in(file);
    in.open(QIODevice::ReadOnly);
    QString text = QString::fromUtf8(in.readAll());
    in.close();
    // The dot does not match a line break here, so this relies on the output element standing on
    // one line of the file; otherwise nothing would be replaced. In the replacement a backslash
    // followed by a digit would be read as a back reference, so outputs must not hold one.
    text.replace(QRegularExpression(QStringLiteral("<output>.*</output>")),
                 QStringLiteral("<output>") + outputs + QStringLiteral("</output>"));
    QFile out(file);
    out.open(QIODevice::WriteOnly | QIODevice::Truncate);
    out.write(text.toUtf8());
    // Closed before the project is loaded, since text still in the file's buffer would be missing
    // from what load() reads.
    out.close();
    auto controller = BcObjectProjectControllerSPtr::create();
    controller->project()->load(file, BcProgressSPtr(), QString());
    return controller;
}

// One HTML output whose configuration and page share a folder: "a" gives a/object.xml and
// a/index.html. The extra XML lands inside the html element, behind its filename. What belongs one
// level up, like skinfile, is put in by the tests by replacing the "<html>" tag.
QString htmlOutput(const QString &folder, const QString &extra = QString())
{
    // Both texts go in with one arg() call, so a "%2" within the folder would stay as it is
    // instead of being filled in by a second pass.
    return QStringLiteral("<htmlcss><filename>%1/object.xml</filename><leveltileenabled>0</leveltileenabled>"
                          "<windowwidth>16</windowwidth><html><filename>%1/index.html</filename>%2</html></htmlcss>")
        .arg(folder, extra);
}

// Oldest step first. Undone steps are listed too, because count() covers the whole stack and not
// just the part before the current position.
QStringList undoTexts(const BcObjectProjectController &controller)
{
    QStringList texts;
    for (int i = 0; i < controller.undoStack()->count(); ++i)
        texts << controller.undoStack()->text(i);
    return texts;
}

// The list is copied as it stands at the call. After an edit, an undo or a redo the tests ask
// again instead of going on with an earlier list.
QList<TscConfigObjectOutputItem *> outputsOf(const BcObjectProjectControllerSPtr &controller)
{
    return controller->project()->configuration()->output->outputs;
}

// The dock with its seams replaced for one test: no keyboard state, URLs recorded,
// files revealed into a fake file manager.
struct Dock
{
    // The keyboard and URL seams are static and shared by all docks, so the Dock built last
    // receives the opened URLs. Tests with two of them finish their checks on the first one's urls
    // before they build the second, or expect none there.
    explicit Dock(const BcObjectProjectControllerSPtr &controller)
        : controller(controller)
        , dock(controller, nullptr, nullptr)
    {
        // Reads the member at the time of the call, so a test can set modifiers after the dock is
        // built.
        DockWidgetOutput::keyboardModifiers() = [this] { return modifiers; };
        DockWidgetOutput::urlOpener() = [this](const QUrl &url) {
            urls << url;
            return true;
        };
        fileManager = std::make_shared<BcFakeFileManager>();
        // The former manager is kept and put back by the destructor. Two Docks in one test nest
        // properly, as local variables are destroyed in reverse order.
        previousFileManager = BcFileManager::setCurrent(fileManager);
        connect();
        dock.setHost(std::make_unique<FakeHost>(&saves, &served));
    }
    ~Dock() { BcFileManager::setCurrent(previousFileManager); }

    // What the window connects.
    void connect()
    {
        // Without these connections the dock would not hear of an undo or a redo, and the tests
        // that check the list or the folder field after undo() would look at old contents.
        BcObjectProject *p = controller->project().get();
        QObject::connect(p, &BcObjectProject::outputModified, &dock, &DockWidgetOutput::undoRedo);
        QObject::connect(p, &BcObjectProject::objectProjectChanged, &dock, &DockWidgetOutput::projectChanged);
    }

    // Declared before the dock, hence destroyed after it: the project is still there while the
    // dock goes away.
    BcObjectProjectControllerSPtr controller;
    DockWidgetOutput dock;
    // What the dock sees as held keys. It does not come from the mouse event a test sends.
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    // Each URL the dock wanted to open, in order; nothing reaches a browser.
    QList<QUrl> urls;
    int saves = 0;
    QStringList served;
    // Its shownFiles lists what was revealed in the file manager, as opposed to opened through
    // urls.
    std::shared_ptr<BcFakeFileManager> fileManager;
    std::shared_ptr<BcFileManager> previousFileManager;
};

// The texts of the menu's entries in menu order, so a comparison checks the order as well.
QStringList entries(const QMenu *menu)
{
    QStringList texts;
    for (const QAction *action : menu->actions())
        texts << action->text();
    return texts;
}

// The first entry with exactly this text, or null when there is none.
QAction *entry(const QMenu *menu, const QString &text)
{
    for (QAction *action : menu->actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

// Makes the missing folders, replaces an existing file and closes it on return. It adds nothing to
// an export's record, so within an output folder such a file counts as the user's. Use
// ExportTest::writeAsAnExport or exportInto where it is to count as exported.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(bytes);
}

} // namespace

// The three temporary folders last for the whole run and are shared by all tests, while each
// project lives in a temporary folder of its own test. A test that puts skins into the shared
// folder must remove them, since init() cleans the settings and the output templates but not the
// skins.
class TestOutputDock : public QObject
{
    Q_OBJECT

private:
    // Page templates, filled once in initTestCase and left alone by the tests.
    QTemporaryDir m_htmlTemplates;
    // Saved output templates; init() empties it before each test and each data row.
    QTemporaryDir m_outputTemplates;
    // Stands for the skins folder of the settings: skins in it are named by their bare file name.
    QTemporaryDir m_skins;

private slots:
    // Runs once before all tests. The settings are pointed at the temporary folders here, so that
    // the docks built later list and write templates and skins there.
    void initTestCase()
    {
        ExportTest::prepareApplication();
        ExportTest::installTemplates(m_htmlTemplates.path());
        // A page template whose script throws. failedExportOpensAndPublishesNothing names it in
        // its output to get an export that fails on the page.
        writeFile(m_htmlTemplates.path() + QStringLiteral("/html5/broken.bct"),
                  "<?bcs throw new Error(\"broken on purpose\"); ?>");
        QSettings().setValue(BcAppSettings::outputTemplateFolder.key(), m_outputTemplates.path());
        QSettings().setValue(BcAppSettings::skinFolder.key(), m_skins.path());
        initSkinEnumerationTables();
    }

    // Runs before each test function and each of its data rows. Tests change some of these
    // settings, such as openAfterCreate and webServerEnabled; removing the keys brings back the
    // defaults whichever test ran before, even one that stopped at a failed check.
    void init()
    {
        QSettings settings;
        for (const QString &key : {BcAppSettings::forceProjectFile.key(), BcAppSettings::confirmOverwrite.key(),
                                   BcAppSettings::openAfterCreate.key(), BcAppSettings::webServerEnabled.key(),
                                   BcAppSettings::messageIgnored(QStringLiteral("projectsaved")).key()})
            settings.remove(key);
        // A new dock fills its three template menus from this folder, so a file left behind by
        // templates() would turn up in the lists brokenTemplateFilesWarn compares.
        for (const QString &name : QDir(m_outputTemplates.path()).entryList(QDir::Files))
            QFile::remove(m_outputTemplates.filePath(name));
    }

    void emptyProjectShowsTheHintOnly();
    void nonHtmlItemsCountInPositions();
    void webOutputsGetFreeFolders();
    void newWebOutputsGetTheSampleSkin_data();
    void newWebOutputsGetTheSampleSkin();
    void deletingMovesTheSelection();
    void generateNeedsASavedProject();
    void generateStopsOnNo();
    void questionNamesWhatTheExportChanges_data();
    void questionNamesWhatTheExportChanges();
    void usersFilesAreAskedAboutWithNoFirst_data();
    void usersFilesAreAskedAboutWithNoFirst();
    void republishingAsksNothingAndKeepsUnchangedFiles();
    void failedExportOpensAndPublishesNothing();
    void assetsFromOutsideTheProjectAreReported();
    void packagesAreRevealed();
    void altGeneratesEveryOutput();
    void previewAddresses();
    void pagesOpenLocallyWithoutServer_data();
    void pagesOpenLocallyWithoutServer();
    void templates();
    void brokenTemplateFilesWarn();
    void outputFromTemplateGetsItsOwnFolder();
    void eraseRefuses_data();
    void eraseRefuses();
    void eraseRemovesOnlyWhatAnExportWrote();
    void eraseSparesTheProgramsOwnFolders();
    void eraseAnsweredWithEnterKeepsTheFiles();
    void folderChanges();
    void skinEdits();
    void skinList();
    void skinDrops_data();
    void skinDrops();
    void configureButton_data();
    void configureButton();
    void skinEditors();
    void editedSkinPaths_data();
    void editedSkinPaths();
    void editorGeneratesTheOutputItWasOpenedFor();
    void editorGeneratesAfterItChangedTheSkin();
    void editorOpenedAndClosedChangesNothing_data();
    void editorOpenedAndClosedChangesNothing();
};

void TestOutputDock::emptyProjectShowsTheHintOnly()
{
    QTemporaryDir tmp;
    Dock d(savedProject(tmp.path(), QString()));
    d.dock.resize(400, 400);
    d.dock.show();
    // isVisible() is true only once the dock itself is shown, so this test shows it and waits. The
    // other tests leave the dock hidden and ask isVisibleTo(&d.dock), which tells whether a child
    // would be visible with its dock.
    QVERIFY(QTest::qWaitForWindowExposed(&d.dock));
    QVERIFY(d.dock.hintLabel()->isVisible());
    QCOMPARE(d.dock.hintLabel()->text(), QStringLiteral("Click + to add the first output!"));
    QVERIFY(!d.dock.outputList()->isVisible());
    QVERIFY(d.dock.addButton()->isVisible());
    // The casts give the list one element type, as the widgets are of different classes.
    for (QWidget *hidden : {static_cast<QWidget *>(d.dock.deleteButton()), static_cast<QWidget *>(d.dock.folderField()),
                            static_cast<QWidget *>(d.dock.generateButton()),
                            static_cast<QWidget *>(d.dock.cloudStatusLabel())})
        QVERIFY(!hidden->isVisible());
    const QImage picture = d.dock.grab().toImage();
    // The hint's bold text leaves pixels of more than one colour.
    QSet<QRgb> colours;
    // Every second pixel of every second row is enough to find text and takes a quarter of the
    // look-ups.
    for (int y = 0; y < picture.height(); y += 2) {
        for (int x = 0; x < picture.width(); x += 2)
            colours.insert(picture.pixel(x, y));
    }
    // More than two, as a background and one flat area beside it would already make two colours
    // without a letter being drawn. Smoothed edges of text add shades in between.
    QVERIFY(colours.size() > 2);
}

// The list shows HTML outputs only, but the data of each entry is its position among all outputs
// of the configuration. Here the flash output has position 0 and no row, so row 0 holds position 1
// and row 1 holds position 2. Taking the row for the position would select or delete the wrong
// output.
void TestOutputDock::nonHtmlItemsCountInPositions()
{
    QTemporaryDir tmp;
    Dock d(savedProject(tmp.path(), QStringLiteral("<flash><filename>f/f.xml</filename></flash>")
                                        + htmlOutput(QStringLiteral("a")) + htmlOutput(QStringLiteral("b"))));
    QCOMPARE(d.dock.outputList()->count(), 2);
    QCOMPARE(d.dock.outputList()->itemText(0), QStringLiteral("a"));
    QCOMPARE(d.dock.outputList()->itemData(0).toInt(), 1);
    QCOMPARE(d.dock.outputList()->itemData(1).toInt(), 2);
    d.dock.outputList()->setCurrentIndex(1);
    QCOMPARE(d.dock.selectedOutput(), outputsOf(d.controller).at(2));
    // The choice is kept in the project too, not just in the dock, and the two must agree.
    QCOMPARE(d.controller->project()->activeOutput.data(), outputsOf(d.controller).at(2));
    QVERIFY(!d.dock.hintLabel()->isVisibleTo(&d.dock));
}

// How a new web output finds its folder. In a saved project the name is "output", with a number
// added while the folder exists on disk or belongs to another output; without a base folder the
// name stays and the files are numbered instead.
void TestOutputDock::webOutputsGetFreeFolders()
{
    QTemporaryDir tmp;
    Dock d(savedProject(tmp.path(), QString()));
    // An empty folder is enough to make the name taken, so the first output gets "output-1".
    QDir(tmp.path()).mkdir(QStringLiteral("output"));
    d.dock.webAction()->trigger();
    QCOMPARE(outputsOf(d.controller).size(), 1);
    TscConfigObjectOutputItem *first = outputsOf(d.controller).at(0);
    QCOMPARE(first->filename(), QStringLiteral("output-1/object.xml"));
    QCOMPARE(first->html->filename(), QStringLiteral("output-1/index.html"));
    QCOMPARE(d.dock.selectedOutput(), first);
    QVERIFY(d.dock.outputList()->isVisibleTo(&d.dock));
    // The second one avoids the folder the first one uses, though it is not on disk.
    d.dock.webAction()->trigger();
    QCOMPARE(outputsOf(d.controller).at(1)->filename(), QStringLiteral("output-2/object.xml"));
    QCOMPARE(d.dock.outputList()->currentIndex(), 1);
    // Each output is one undo step, its configuration and its page together.
    QCOMPARE(undoTexts(*d.controller), QStringList({"Create Web Output", "Create Web Output"}));
    // Two steps back leave no output, and the hint of the empty project has to return.
    d.controller->undoStack()->undo();
    d.controller->undoStack()->undo();
    QVERIFY(outputsOf(d.controller).isEmpty());
    QVERIFY(d.dock.hintLabel()->isVisibleTo(&d.dock));

    // Without a base folder the folder of the setting is taken as it is.
    auto unsaved = BcObjectProjectControllerSPtr::create();
    // The new-project file from the resources under the name "*", so there is no project folder to
    // look into. This dock is built directly, without the helper, since nothing here needs its
    // seams or connections.
    unsaved->project()->load(QStringLiteral(":/resources/new_project.tscr"), BcProgressSPtr(), QStringLiteral("*"));
    DockWidgetOutput dock(unsaved, nullptr, nullptr);
    dock.webAction()->trigger();
    dock.webAction()->trigger();
    QCOMPARE(outputsOf(unsaved).at(0)->filename(), QStringLiteral("output/object.xml"));
    QCOMPARE(outputsOf(unsaved).at(1)->filename(), QStringLiteral("output/object_1.xml"));
    // The page's count goes on from the configuration file's.
    QCOMPARE(outputsOf(unsaved).at(1)->html->filename(), QStringLiteral("output/index_2.html"));
}

void TestOutputDock::newWebOutputsGetTheSampleSkin_data()
{
    QTest::addColumn<bool>("installed");
    QTest::addColumn<QString>("skin");
    QTest::newRow("the installed sample skin is chosen") << true << QStringLiteral("default");
    QTest::newRow("without it the skin stays empty") << false << QString();
}

void TestOutputDock::newWebOutputsGetTheSampleSkin()
{
    // The skin is a file of one byte: being there under the right name is what gets it chosen. The
    // output stores it as "default", without the suffix.
    QFETCH(bool, installed);
    QFETCH(QString, skin);
    const QString installedSkin = m_skins.filePath(QStringLiteral("default.bcsk"));
    if (installed)
        writeFile(installedSkin, "x");
    QTemporaryDir tmp;
    Dock d(savedProject(tmp.path(), QString()));
    d.dock.webAction()->trigger();
    // Removed before the first check, because a failed QVERIFY or QCOMPARE leaves the function at
    // once and the file would then show up in the list skinList compares.
    QFile::remove(installedSkin);
    // value(0) gives null for an empty list, so a missing output is reported by the QVERIFY below
    // rather than crashing in the cast.
    auto *output = qobject_cast<TscConfigObjectOutputHtmlCss *>(outputsOf(d.controller).value(0));
    QVERIFY(output);
    QCOMPARE(output->skinFile(), skin);
    QCOMPARE(d.dock.skinChooser()->currentSkin(), skin);
    // Undo takes the output away whole, skin and all; redo brings it back with its skin.
    d.controller->undoStack()->undo();
    QVERIFY(outputsOf(d.controller).isEmpty());
    d.controller->undoStack()->redo();
    QCOMPARE(qobject_cast<TscConfigObjectOutputHtmlCss *>(outputsOf(d.controller).value(0))->skinFile(), skin);
}

// After a deletion the first output is selected, not the neighbour of the deleted one: with a, b
// and c and the last one chosen, deleting c selects a. The two further deletions work on whatever
// is selected then, until nothing is left.
void TestOutputDock::deletingMovesTheSelection()
{
    QTemporaryDir tmp;
    Dock d(savedProject(tmp.path(), htmlOutput(QStringLiteral("a")) + htmlOutput(QStringLiteral("b"))
                                        + htmlOutput(QStringLiteral("c"))));
    TscConfigObjectOutputItem *first = outputsOf(d.controller).at(0);
    d.dock.outputList()->setCurrentIndex(2);
    d.dock.deleteOutput();
    QCOMPARE(d.dock.outputList()->count(), 2);
    QCOMPARE(d.dock.outputList()->currentIndex(), 0);
    QCOMPARE(d.dock.selectedOutput(), first);
    d.dock.deleteOutput();
    d.dock.deleteOutput();
    QCOMPARE(d.dock.outputList()->count(), 0);
    QVERIFY(!d.dock.selectedOutput());
    QVERIFY(d.dock.hintLabel()->isVisibleTo(&d.dock));
    QVERIFY(!d.dock.cloudStatusLabel()->isVisibleTo(&d.dock));
    QCOMPARE(undoTexts(*d.controller), QStringList(3, QStringLiteral("Delete Web Output")));
    // Undone all the way, the outputs come back in their old places, which "c" in row 2 shows.
    while (d.controller->undoStack()->canUndo())
        d.controller->undoStack()->undo();
    QCOMPARE(d.dock.outputList()->count(), 3);
    QCOMPARE(d.dock.outputList()->itemText(2), QStringLiteral("c"));
}

void TestOutputDock::generateNeedsASavedProject()
{
    Answers answers;
    auto unsaved = BcObjectProjectControllerSPtr::create();
    QTemporaryDir tmp;
    {
        // Images of a saved project, loaded under no file name.
        const auto saved = savedProject(tmp.path(), htmlOutput(QStringLiteral("out")));
        // The name "*" keeps the real path out of the project while its contents are still read
        // from there.
        unsaved->project()->load(tmp.path() + QStringLiteral("/project.tscr"), BcProgressSPtr(), QStringLiteral("*"));
    }
    // Either form counts as having no name; the next line makes it plainly empty, so the test does
    // not depend on which one load() leaves.
    QVERIFY(unsaved->project()->fileName().isEmpty() || unsaved->project()->fileName() == QLatin1String("*"));
    unsaved->project()->setFileName(QString());
    Dock d(unsaved);
    // The dock asks the host to save first. The fake host refuses, so the export stops there with
    // false, having asked once and written nothing.
    QVERIFY(!d.dock.generateCurrentOutput());
    QCOMPARE(d.saves, 1);
    QVERIFY(answers.shown(QStringLiteral("The project must be saved before exporting the first file.")));
    QVERIFY(!QFileInfo::exists(tmp.path() + QStringLiteral("/out/object.xml")));
}

void TestOutputDock::generateStopsOnNo()
{
    QTemporaryDir tmp;
    Answers answers;
    Dock d(savedProject(tmp.path(), htmlOutput(QStringLiteral("out"))));
    // The false keeps the page closed: this export succeeds, and yet urls is still empty at the
    // end of the test.
    QVERIFY(d.dock.generateCurrentOutput(QString(), false));
    QVERIFY(!answers.shown(QStringLiteral("overwrite")));
    // The question names what the export would change: the configuration that differs,
    // and the page that is written again only where it differs.
    const QString question = QStringLiteral("Generating this output changes files of its previous export:\n"
                                            "%1 (its settings changed)\n%2, written again only where its content differs")
                                 .arg(QDir::toNativeSeparators(tmp.path() + QStringLiteral("/out/object.xml")),
                                      QDir::toNativeSeparators(tmp.path() + QStringLiteral("/out/index.html")));
    // The whole question is the key, so No is given only if the wording and both paths match. Any
    // other question would get Yes and the export would go through, which the next check catches.
    answers.answers.insert(question, QMessageBox::No);
    // The altered file has to count as written by an export. With plain writeFile it would be the
    // user's, and the other question, about files no export wrote, would come instead.
    QVERIFY(ExportTest::writeAsAnExport(tmp.path() + QStringLiteral("/out/object.xml"), "old"));
    QVERIFY(!d.dock.generateCurrentOutput());
    QVERIFY2(answers.shown(question), qPrintable(answers.texts.join(QLatin1Char('\n'))));
    // No must leave the file as it was, with the outdated content and all.
    QCOMPARE(ExportTest::fileBytes(tmp.path() + QStringLiteral("/out/object.xml")), QByteArray("old"));
    QVERIFY(d.urls.isEmpty());
}

namespace {

// A saved project of three 200 x 150 photos whose output cuts them into 64 pixel tiles.
BcObjectProjectControllerSPtr tiledProject(const QString &folder)
{
    // One photo of 200 x 150 makes 17 tiles of 64 pixels: 4 x 3 for the full size, 2 x 2 for 100 x
    // 75 and one for 50 x 38. Three photos make the 51 tiles that the expected lines count from.
    ExportTest::ProjectSetup setup;
    setup.imageSize = QSize(200, 150);
    setup.outputXml = QStringLiteral("<leveltileenabled>1</leveltileenabled><leveltilesize>64</leveltilesize>"
                                     "<windowwidth>200</windowwidth><windowheight>150</windowheight>");
    ExportTest::makeProject(folder, setup);
    auto controller = BcObjectProjectControllerSPtr::create();
    controller->project()->load(folder + QStringLiteral("/project.tscr"), BcProgressSPtr(), QString());
    return controller;
}

// Every file below folder with its bytes.
QMap<QString, QByteArray> folderBytes(const QString &folder)
{
    // Keys are paths relative to the folder, so two states of it can be compared name by name.
    // Hidden files are included because the tile records lie in .tilesources and the export's own
    // record starts with a dot as well.
    QMap<QString, QByteArray> bytes;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        bytes.insert(QDir(folder).relativeFilePath(path), ExportTest::fileBytes(path));
    }
    return bytes;
}

} // namespace

void TestOutputDock::questionNamesWhatTheExportChanges_data()
{
    // change: what is edited after the first export; lines: what the question says
    // beyond the page written again where it differs.
    QTest::addColumn<QString>("change");
    // The order counts: the question is compared line by line, and the test takes the first entry
    // to see whether the configuration changes. A line about object.xml must therefore come first,
    // and the line of tiles made anew before the line of tiles removed.
    QTest::addColumn<QStringList>("lines");
    // The grid shrinks: the tiles no longer listed are counted, and go.
    QTest::newRow("crop changes the configuration and cuts every tile again")
        << "crop" << QStringList{"object.xml (its settings changed)", "15 tiles in tiles/, all of them removed and made anew",
                                 "3 tile records in .tilesources/, all of them removed and made anew",
                                 "36 tiles in tiles/ no longer used, removed"};
    // The window's size is stored in the configuration but does not enter the tiles, so no tile
    // line is expected.
    QTest::newRow("window size changes the configuration only")
        << "window" << QStringList{"object.xml (its settings changed)"};
    // The reverse case: quality changes the bytes of each tile, 3 x 17 = 51, while the
    // configuration stays equal and is merely named as written again where it differs.
    QTest::newRow("quality cuts the tiles again, configuration unchanged")
        << "quality" << QStringList{"51 tiles in tiles/, all of them removed and made anew",
                                    "3 tile records in .tilesources/, all of them removed and made anew"};
    // 200 x 150 in 128 pixel tiles: 5 tiles a photo where there were 17; the others go.
    QTest::newRow("larger tiles: fewer of them, the rest removed")
        << "tile size" << QStringList{"object.xml (its settings changed)", "15 tiles in tiles/, all of them removed and made anew",
                                      "3 tile records in .tilesources/, all of them removed and made anew",
                                      "36 tiles in tiles/ no longer used, removed"};
    // Only the replaced photo's 17 tiles and its single record are due; the other two photos keep
    // theirs. With one record the wording is in the singular.
    QTest::newRow("one photo replaced: only its tiles")
        << "photo" << QStringList{"17 tiles in tiles/, all of them removed and made anew",
                                  "1 tile record in .tilesources/, removed and made anew"};
    // The tiles are gone when the question is asked, so the lines give the numbers without
    // "removed and made anew".
    QTest::newRow("tiles a failed export left out are made")
        << "lost tiles" << QStringList{"51 tiles in tiles/", "3 tile records in .tilesources/"};
    // No lines means the other heading is expected, the one that promises no change.
    QTest::newRow("nothing changed") << "" << QStringList{};
}

// Each row runs the same course: export once, change one thing, answer No and compare the question
// with the expected lines, then export for real and count the files that changed. The last part
// holds the question to its word, since its numbers must match what happens on disk.
void TestOutputDock::questionNamesWhatTheExportChanges()
{
    QFETCH(QString, change);
    QFETCH(QStringList, lines);
    QTemporaryDir tmp;
    Answers answers;
    Dock d(tiledProject(tmp.path()));
    QVERIFY(d.dock.generateCurrentOutput(QString(), false));
    // The first export has nothing before it, so no question about changed files may appear.
    QVERIFY(!answers.shown(QStringLiteral("changes files")));
    const QString output = tmp.path() + QStringLiteral("/output");
    const QMap<QString, QByteArray> before = folderBytes(output);
    QVERIFY(before.contains(QStringLiteral("object.xml")));

    const BcObjectProjectSPtr project = d.controller->project();
    auto *html = qobject_cast<TscConfigObjectOutputHtmlCss *>(outputsOf(d.controller).first());
    if (change == QLatin1String("crop")) {
        TscConfigObjectCrop *crop = project->configuration()->imageprocessing->crop;
        // The cropped picture of 120 x 120 needs 2 x 2 tiles and one more for 60 x 60, so 5 a
        // photo and 15 in all. Of the former 51 tiles 36 are no longer used.
        crop->setEnable(true);
        crop->setXpos(40);
        crop->setYpos(0);
        crop->setWidth(120);
        crop->setHeight(120);
    } else if (change == QLatin1String("window")) {
        // Still three quarters as high as wide; the photos and the tile size stay the same.
        html->setWindowWidth(160);
        html->setWindowHeight(120);
    } else if (change == QLatin1String("quality")) {
        html->setQuality(40);
    } else if (change == QLatin1String("tile size")) {
        html->setLevelTileSize(128);
    } else if (change == QLatin1String("photo")) {
        // Another picture of the same size under the same name, so the number of tiles stays and
        // only their content differs.
        ExportTest::testImage(QSize(200, 150), 7).save(tmp.path() + QStringLiteral("/images/shot_001.jpg"), "JPG", 95);
    } else if (change == QLatin1String("lost tiles")) {
        // The records go together with the tiles, as if an export had left both out.
        QVERIFY(QDir(output + QStringLiteral("/tiles")).removeRecursively());
        QVERIFY(QDir(output + QStringLiteral("/.tilesources")).removeRecursively());
    }
    // The output as the question finds it: what No keeps and what Yes is measured from.
    const QMap<QString, QByteArray> asAsked = folderBytes(output);

    // Headed by what changes: nothing changed, nothing said to change.
    const QString heading = lines.isEmpty()
                                ? QStringLiteral("Generating this output writes its previous export again, without changing it")
                                : QStringLiteral("Generating this output changes files of its previous export");
    // Refused first, so that the question can be read while the output is still untouched.
    answers.answers.insert(heading, QMessageBox::No);
    QVERIFY(!d.dock.generateCurrentOutput());
    // The text is looked up rather than taken as the last one, since other messages may have been
    // recorded around it.
    const auto asked = std::find_if(answers.texts.cbegin(), answers.texts.cend(),
                                    [&heading](const QString &text) { return text.contains(heading); });
    QVERIFY2(asked != answers.texts.cend(), qPrintable(answers.texts.join(QLatin1Char('\n'))));
    QCOMPARE(answers.shown(QStringLiteral("changes files")), !lines.isEmpty());
    // The first line is the heading and the last one closes the question; what lies between names
    // the files, one line for each.
    QStringList said = asked->split(QLatin1Char('\n'));
    said.removeFirst();
    said.removeLast();
    // The page, and the configuration when it stays as it is, are named as written again
    // only where they differ.
    const QString again = QStringLiteral(", written again only where its content differs");
    QVERIFY(said.contains(QDir::toNativeSeparators(output + QStringLiteral("/index.html")) + again));
    // The configuration is named in one of two ways: as changed, when the row expects that, or as
    // written again where it differs. This checks that the second form appears exactly when the
    // first is not expected.
    QCOMPARE(said.contains(QDir::toNativeSeparators(output + QStringLiteral("/object.xml")) + again),
             !lines.value(0).startsWith(QLatin1String("object.xml")));
    // The lines checked just above are taken out, which leaves those the data rows list.
    said.erase(std::remove_if(said.begin(), said.end(), [&again](const QString &line) { return line.endsWith(again); }),
               said.end());
    QStringList expected;
    // The data rows cannot know the temporary folder. The question names the configuration by its
    // full path, so the folder is put in front here; the tile lines name folders relative to the
    // output and stay as they are.
    for (const QString &line : std::as_const(lines))
        expected << (line.startsWith(QLatin1String("object.xml")) ? QDir::toNativeSeparators(output + QLatin1Char('/')) + line
                                                                  : line);
    QCOMPARE(said, expected);
    // No keeps every byte below the output folder, the records included.
    QCOMPARE(folderBytes(output), asAsked);

    // Told the truth: what the export then changes is what the question named.
    answers.answers.clear();
    QVERIFY(d.dock.generateCurrentOutput(QString(), false));
    const QMap<QString, QByteArray> after = folderBytes(output);
    QStringList changed;
    // A file that was not there before counts as changed too, since value() gives empty bytes for
    // a name it does not know. The export's own record is left out, as the question does not speak
    // of it.
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        if (asAsked.value(it.key()) != it.value() && !it.key().startsWith(QLatin1String(".turnscope-export")))
            changed << it.key();
    }
    QCOMPARE(changed.contains(QStringLiteral("object.xml")), lines.value(0).startsWith(QLatin1String("object.xml")));
    // Compared by bytes, not by time: a tile written again with the same content would not count,
    // so the number in the question must mean tiles that really differ.
    const auto tilesChanged = std::count_if(changed.cbegin(), changed.cend(),
                                            [](const QString &name) { return name.startsWith(QLatin1String("tiles/")); });
    // Two lines can match, as in the crop row with 15 tiles made anew and 36 no longer used;
    // value(0) takes the first of them. The number is the first word of the line, so "15 tiles in
    // tiles/" gives 15.
    const QString tileLine = lines.filter(QStringLiteral(" tiles in ")).value(0);
    QCOMPARE(int(tilesChanged), tileLine.isEmpty() ? 0 : tileLine.section(QLatin1Char(' '), 0, 0).toInt());
    // Tiles present when the question was asked and gone after the export.
    const auto tilesRemoved = std::count_if(asAsked.keyBegin(), asAsked.keyEnd(), [&after](const QString &name) {
        return name.startsWith(QLatin1String("tiles/")) && !after.contains(name);
    });
    const QString removedLine = lines.filter(QStringLiteral("no longer used")).value(0);
    QCOMPARE(int(tilesRemoved), removedLine.isEmpty() ? 0 : removedLine.section(QLatin1Char(' '), 0, 0).toInt());
}

void TestOutputDock::usersFilesAreAskedAboutWithNoFirst_data()
{
    // The button travels as an int and is turned back into a StandardButton where it is used.
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("replaced");
    QTest::newRow("No leaves the user's file and writes no page") << int(QMessageBox::No) << false;
    QTest::newRow("Yes replaces it, and the next export asks only the usual question") << int(QMessageBox::Yes) << true;
}

// A file in the output folder that no export recorded is asked about separately, with No as the
// button Enter presses. On No the whole export stops: the page is not written either, though
// nothing stood in its way.
void TestOutputDock::usersFilesAreAskedAboutWithNoFirst()
{
    QFETCH(int, answer);
    QFETCH(bool, replaced);
    QTemporaryDir tmp;
    Answers answers;
    const QString question = QStringLiteral("No export wrote these files");
    answers.answers.insert(question, QMessageBox::StandardButton(answer));
    Dock d(savedProject(tmp.path(), htmlOutput(QStringLiteral("out"))));
    const QString configuration = tmp.path() + QStringLiteral("/out/object.xml");
    // Written past the export, so there is no record of it and it counts as the user's.
    writeFile(configuration, "mine");
    const bool exported = d.dock.generateCurrentOutput(QString(), false);
    QCOMPARE(exported, replaced);
    const auto asked = std::find_if(answers.texts.cbegin(), answers.texts.cend(),
                                    [&question](const QString &text) { return text.contains(question); });
    QVERIFY(asked != answers.texts.cend());
    QVERIFY2(asked->contains(QDir::toNativeSeparators(configuration)), qPrintable(*asked));
    // Looked up by the full text that was shown, which is how Answers stores the default buttons.
    QCOMPARE(answers.defaults.value(*asked), QMessageBox::No);
    QCOMPARE(ExportTest::fileBytes(configuration) == "mine", !replaced);
    QCOMPARE(QFileInfo::exists(tmp.path() + QStringLiteral("/out/index.html")), replaced);
    if (!replaced)
        return;
    // Once written by the export, the file is the export's own.
    answers.texts.clear();
    QVERIFY(d.dock.generateCurrentOutput(QString(), false));
    QVERIFY(!answers.shown(question));
    // The usual re-export question, worded for an export that changes nothing.
    QVERIFY(answers.shown(QStringLiteral("Generating this output writes its previous export again, without changing it")));
}

// Publishing exports first. If the project carries cloud ids the export runs without a question
// and leaves unchanged files alone; without them it asks as any export over an earlier one does.
void TestOutputDock::republishingAsksNothingAndKeepsUnchangedFiles()
{
    QTemporaryDir tmp;
    Answers answers;
    Dock d(savedProject(tmp.path(), htmlOutput(QStringLiteral("out"))));
    int published = 0;
    // Stands in for the upload and counts how often publishing gets that far. The function is
    // static and refers to a local variable, so it is reset at the end of the test.
    DockWidgetOutput::cloudPublisher() = [&published](DockWidgetOutput *, TscConfigObjectOutputItem *) { ++published; };
    // The re-export question, however it is worded for what changes.
    const QString question = QStringLiteral("Generating this output ");
    const QStringList announcing = {QStringLiteral("object.xml"), QStringLiteral("index.html"), QStringLiteral("turnscope_player.js")};
    QVERIFY(d.dock.generateCurrentOutput(QString(), false));
    // An hour old, so that a rewrite within the same second would still show.
    const QDateTime exported = QDateTime::currentDateTime().addSecs(-3600);
    for (const QString &name : announcing) {
        QFile file(tmp.path() + QStringLiteral("/out/") + name);
        QVERIFY(file.open(QIODevice::ReadWrite));
        // The time is set through the open file, as QFile needs an open handle for it.
        QVERIFY(file.setFileTime(exported, QFileDevice::FileModificationTime));
    }

    // Published before: brought up to date without a question, and no file is rewritten.
    d.controller->project()->setCloudId(QStringLiteral("cp1"), QStringLiteral("a1"));
    d.dock.publish();
    QCOMPARE(published, 1);
    QVERIFY(!answers.shown(question));
    // The hour-old time must still be there. Comparing contents would not do, because a file
    // rewritten with the same bytes would pass.
    for (const QString &name : announcing)
        QCOMPARE(QFileInfo(tmp.path() + QStringLiteral("/out/") + name).lastModified(), exported);

    // A first publication over an earlier export asks as any export does.
    d.controller->project()->setCloudId(QString(), QString());
    answers.answers.insert(question, QMessageBox::No);
    d.dock.publish();
    QVERIFY(answers.shown(question));
    // Still one: No ends the publication before the publisher is called.
    QCOMPARE(published, 1);
    DockWidgetOutput::cloudPublisher() = nullptr;
}

void TestOutputDock::failedExportOpensAndPublishesNothing()
{
    QTemporaryDir tmp;
    Answers answers;
    // The template element belongs inside html, hence it goes in as the extra XML.
    Dock d(savedProject(tmp.path(), htmlOutput(QStringLiteral("out"), QStringLiteral("<template>broken.bct</template>"))));
    int published = 0;
    DockWidgetOutput::cloudPublisher() = [&published](DockWidgetOutput *, TscConfigObjectOutputItem *) { ++published; };
    d.dock.publish();
    // Reset before the second attempt, which is a plain export and does not need the publisher.
    DockWidgetOutput::cloudPublisher() = nullptr;
    d.dock.generateOutput();
    QVERIFY(answers.shown(QStringLiteral("broken on purpose")));
    QCOMPARE(published, 0);
    QVERIFY(d.urls.isEmpty());

    // With a template that works the page opens.
    Dock good(savedProject(tmp.path() + QStringLiteral("/g"), htmlOutput(QStringLiteral("out"))));
    // Called without arguments the export also opens the page, in contrast to the calls with
    // false.
    QVERIFY(good.dock.generateCurrentOutput());
    QCOMPARE(good.urls.size(), 1);
    QVERIFY(QFileInfo::exists(tmp.path() + QStringLiteral("/g/out/index.html")));
    QVERIFY(good.dock.openButton()->isEnabled());
}

// The window's report of an export lists what it copied from outside the project's folder.
void TestOutputDock::assetsFromOutsideTheProjectAreReported()
{
    QTemporaryDir tmp;
    Answers answers;
    const QString shared = tmp.path() + QStringLiteral("/shared");
    writeFile(shared + QStringLiteral("/logo.txt"), "logo");
    writeFile(tmp.path() + QStringLiteral("/p/docs/readme.txt"), "inside");
    // Two asset folders, one given by its full path outside the project and one relative to it.
    // The report has to name the first and leave out the second.
    Dock d(savedProject(tmp.path() + QStringLiteral("/p"),
                        QStringLiteral("<htmlcss><filename>out/object.xml</filename><leveltileenabled>0</leveltileenabled>"
                                       "<windowwidth>16</windowwidth><assets>%1</assets><assets>docs</assets>"
                                       "<html><filename>out/index.html</filename></html></htmlcss>")
                            .arg(shared)));
    QVERIFY(d.dock.generateCurrentOutput());
    // The copied folder keeps its own name below assets: shared/logo.txt becomes
    // out/assets/shared/logo.txt.
    QVERIFY(QFileInfo::exists(tmp.path() + QStringLiteral("/p/out/assets/shared/logo.txt")));
    const QStringList reports = answers.texts.filter(QStringLiteral("Copied from outside the project's folder"));
    QCOMPARE(reports.size(), 1);
    QVERIFY2(reports.first().contains(QDir::toNativeSeparators(shared)) && !reports.first().contains(QStringLiteral("docs")),
             qPrintable(reports.first()));
}

void TestOutputDock::packagesAreRevealed()
{
    QTemporaryDir tmp;
    Answers answers;
    Dock d(savedProject(tmp.path(), htmlOutput(QStringLiteral("out"))));
    // A file in the way of an ordinary export. A package must not ask about it, because it goes to
    // a file of its own.
    writeFile(tmp.path() + QStringLiteral("/out/object.xml"), "old");
    const QString package = tmp.path() + QStringLiteral("/movie.bcpkg");
    QString suggested;
    // Gives the package's path only under the expected caption and otherwise acts like a cancelled
    // dialog. The suggested start is kept to check that it lies in the project's folder and
    // carries the package suffix.
    DockWidgetOutput::saveFileDialog() = [&](QWidget *, const QString &caption, const QString &start, const QString &) {
        suggested = start;
        return caption == QLatin1String("Save Bramble Crest Package File") ? package : QString();
    };
    d.dock.generateBcpkg();
    QCOMPARE(QFileInfo(suggested).path(), tmp.path());
    QVERIFY(suggested.endsWith(QLatin1String(".bcpkg")));
    // A package never asks about overwriting the output.
    QVERIFY(!answers.shown(QStringLiteral("overwrite")));
    QVERIFY(QFileInfo(package).size() > 0);
    // A package is shown in the file manager and not handed to the URL opener.
    QCOMPARE(d.fileManager->shownFiles, QStringList{package});
    QVERIFY(d.urls.isEmpty());
}

void TestOutputDock::altGeneratesEveryOutput()
{
    QTemporaryDir tmp;
    Answers answers;
    Dock d(savedProject(tmp.path(), htmlOutput(QStringLiteral("a")) + htmlOutput(QStringLiteral("b"))
                                        + htmlOutput(QStringLiteral("c"))));
    // Switched off on purpose: three opened pages at the end show that this way of exporting does
    // not depend on the setting.
    QSettings().setValue(BcAppSettings::openAfterCreate.key(), false);
    d.dock.outputList()->setCurrentIndex(1);
    d.modifiers = Qt::AltModifier;
    // The click itself carries no modifier; the dock learns of the Alt key through the seam set
    // above.
    QTest::mouseClick(d.dock.generateButton(), Qt::LeftButton);
    for (const char *folder : {"a", "b", "c"})
        QVERIFY(QFileInfo::exists(tmp.path() + QLatin1Char('/') + QLatin1String(folder) + QStringLiteral("/index.html")));
    // Every export opens its page, whatever the setting says.
    QCOMPARE(d.urls.size(), 3);
    // The run over all three outputs must leave the user's choice as it was.
    QCOMPARE(d.dock.outputList()->currentIndex(), 1);
}

// Each opening asks the host for the folder and adds a token of its own after the prefix, as in
// /s1~4f/index.html. Because the two addresses differ, a browser cannot show the second from its
// cache of the first.
void TestOutputDock::previewAddresses()
{
    QTemporaryDir tmp;
    Dock d(savedProject(tmp.path(), htmlOutput(QStringLiteral("out"))));
    writeFile(tmp.path() + QStringLiteral("/out/index.html"), "<html></html>");
    d.dock.openOutput();
    d.dock.openOutput();
    QCOMPARE(d.served, QStringList(2, tmp.path() + QStringLiteral("/out")));
    QCOMPARE(d.urls.size(), 2);
    const QRegularExpression address(QStringLiteral("^http://localhost:8123/s1~([0-9a-z]+)/index.html$"));
    const auto first = address.match(d.urls.at(0).toString());
    const auto second = address.match(d.urls.at(1).toString());
    QVERIFY2(first.hasMatch(), qPrintable(d.urls.at(0).toString()));
    QVERIFY2(second.hasMatch(), qPrintable(d.urls.at(1).toString()));
    QVERIFY(first.captured(1) != second.captured(1));
}

void TestOutputDock::pagesOpenLocallyWithoutServer_data()
{
    QTest::addColumn<bool>("serverEnabled");
    QTest::addColumn<QString>("folder");
    QTest::newRow("preview server switched off") << false << QStringLiteral("out");
    // "$HOME" is filled in by the test, when the home folder of the run is known.
    QTest::newRow("the home folder is never served") << true << QStringLiteral("$HOME");
}

void TestOutputDock::pagesOpenLocallyWithoutServer()
{
    QFETCH(bool, serverEnabled);
    QFETCH(QString, folder);
    QTemporaryDir tmp;
    // The home folder goes in as a full path, the other one is put below the project's folder.
    const QString outputFolder =
        folder == QLatin1String("$HOME") ? QDir::cleanPath(QDir::homePath()) : tmp.path() + QLatin1Char('/') + folder;
    QSettings().setValue(BcAppSettings::webServerEnabled.key(), serverEnabled);
    Dock d(savedProject(tmp.path(), htmlOutput(outputFolder)));
    writeFile(outputFolder + QStringLiteral("/index.html"), "<html></html>");
    d.dock.openOutput();
    QVERIFY(d.served.isEmpty());
    QCOMPARE(d.urls, QList<QUrl>{QUrl::fromLocalFile(outputFolder + QStringLiteral("/index.html"))});
    // The page was written into the home folder in one of the rows and must not stay there for
    // later tests.
    QFile::remove(outputFolder + QStringLiteral("/index.html"));

    // A page named like a package is revealed, whatever the case of its suffix.
    Dock p(savedProject(tmp.path(), htmlOutput(QStringLiteral("pkg")).replace(QStringLiteral("index.html"),
                                                                               QStringLiteral("X.BCPKG"))));
    // No such file was made; the suffix of the name alone decides that it is revealed and not
    // opened as a page.
    p.dock.openOutput();
    QCOMPARE(p.fileManager->shownFiles, QStringList{tmp.path() + QStringLiteral("/pkg/X.BCPKG")});
    QVERIFY(p.urls.isEmpty());
}

void TestOutputDock::templates()
{
    QTemporaryDir tmp;
    Answers answers;
    Dock d(savedProject(tmp.path(), htmlOutput(QStringLiteral("out"), QStringLiteral("<enabled>1</enabled>"))));
    // The first name has a space and is refused, the second is accepted. The dialog therefore
    // comes twice within a single call of saveOutputAsTemplate.
    answers.names = QStringList{QStringLiteral("a b"), QStringLiteral("good_1")};
    d.dock.saveOutputAsTemplate();
    QVERIFY(answers.shown(QStringLiteral("The template name you entered is invalid.")));
    // Asked again with the refused text.
    QCOMPARE(answers.shownNames, QStringList({QString(), QStringLiteral("a b")}));
    const QString file = m_outputTemplates.filePath(QStringLiteral("good_1.bct"));
    const QByteArray text = ExportTest::fileBytes(file);
    // The file holds the bare htmlcss element, indented by one space a level and without an XML
    // declaration. outputFromTemplateGetsItsOwnFolder writes its template in the same form.
    QVERIFY(text.startsWith("<htmlcss>\n <filename>out/object.xml</filename>\n"));
    QVERIFY(text.contains("\n <html>\n  <filename>out/index.html</filename>\n"));
    QVERIFY(!text.contains("<?xml"));
    for (const QMenu *menu : {d.dock.addTemplateMenu(), d.dock.replaceTemplateMenu(), d.dock.deleteTemplateMenu()})
        QCOMPARE(entries(menu), QStringList{QStringLiteral("good_1")});

    // The same name again, answered Yes: replaced, still one entry.
    answers.names = QStringList{QStringLiteral("good_1")};
    d.dock.saveOutputAsTemplate();
    QVERIFY(answers.shown(QStringLiteral("A template with the given name already exists")));
    QCOMPARE(entries(d.dock.addTemplateMenu()), QStringList{QStringLiteral("good_1")});

    // A new dock lists it; deleting it empties all three menus.
    Dock other(d.controller);
    QCOMPARE(entries(other.dock.deleteTemplateMenu()), QStringList{QStringLiteral("good_1")});
    entry(other.dock.deleteTemplateMenu(), QStringLiteral("good_1"))->trigger();
    QVERIFY(answers.shown(QStringLiteral("Delete template good_1?")));
    QVERIFY(!QFileInfo::exists(file));
    // The removed entries are deleted later, by events that no event loop delivers here. Sending
    // them by hand brings the menus to the state a running program would show.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (const QMenu *menu :
         {other.dock.addTemplateMenu(), other.dock.replaceTemplateMenu(), other.dock.deleteTemplateMenu()})
        QVERIFY(entries(menu).isEmpty());
}

void TestOutputDock::brokenTemplateFilesWarn()
{
    QTemporaryDir tmp;
    Answers answers;
    // One file is not well-formed XML, the other is but has a different root element. Both are
    // listed, since the menus go by file names and do not look inside.
    writeFile(m_outputTemplates.filePath(QStringLiteral("bad.bct")), "<htmlcss><unclosed>");
    writeFile(m_outputTemplates.filePath(QStringLiteral("other.bct")), "<flash/>");
    Dock d(savedProject(tmp.path(), QString()));
    QCOMPARE(entries(d.dock.addTemplateMenu()), QStringList({QStringLiteral("bad"), QStringLiteral("other")}));
    entry(d.dock.addTemplateMenu(), QStringLiteral("bad"))->trigger();
    QVERIFY(answers.shown(QStringLiteral("Error reading template file!")));
    entry(d.dock.addTemplateMenu(), QStringLiteral("other"))->trigger();
    // Removed behind the dock's back: the menu still has the entry, and choosing it now fails on
    // opening instead of reading.
    QFile::remove(m_outputTemplates.filePath(QStringLiteral("bad.bct")));
    entry(d.dock.addTemplateMenu(), QStringLiteral("bad"))->trigger();
    QVERIFY(answers.shown(QStringLiteral("Error opening template file!")));
    QVERIFY(outputsOf(d.controller).isEmpty());
    // No failed attempt may leave an undo step, not even one that does nothing.
    QVERIFY(d.controller->undoStack()->count() == 0);
}

// The first output takes the template's folder as it is. For the second that folder is already in
// use by an output, though it does not exist on disk, so both of its files move to "output". The
// rest of the template, here the skin, is taken over both times.
void TestOutputDock::outputFromTemplateGetsItsOwnFolder()
{
    QTemporaryDir tmp;
    Answers answers;
    writeFile(m_outputTemplates.filePath(QStringLiteral("web.bct")),
              "<htmlcss>\n <filename>shared/object.xml</filename>\n <skinfile>my.bcsk</skinfile>\n"
              " <html>\n  <filename>shared/index.html</filename>\n </html>\n</htmlcss>\n");
    Dock d(savedProject(tmp.path(), QString()));
    entry(d.dock.addTemplateMenu(), QStringLiteral("web"))->trigger();
    entry(d.dock.addTemplateMenu(), QStringLiteral("web"))->trigger();
    const auto outputs = outputsOf(d.controller);
    QCOMPARE(outputs.size(), 2);
    QCOMPARE(outputs.at(0)->filename(), QStringLiteral("shared/object.xml"));
    QCOMPARE(outputs.at(1)->filename(), QStringLiteral("output/object.xml"));
    QCOMPARE(outputs.at(1)->html->filename(), QStringLiteral("output/index.html"));
    QCOMPARE(qobject_cast<TscConfigObjectOutputHtmlCss *>(outputs.at(1))->skinFile(), QStringLiteral("my.bcsk"));
    QCOMPARE(d.dock.outputList()->currentIndex(), 1);
}

// The folders are written as the user would type them into the field. Relative ones count from the
// base folder, "$HOME" is replaced by the test, and base is empty where the project keeps the one
// it has.
void TestOutputDock::eraseRefuses_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("message");
    const QString contains = QStringLiteral("since it contains the project files");
    const QString root = QStringLiteral("since it is the root path of your system");
    QTest::newRow("the root") << QStringLiteral("/") << QString() << root;
    QTest::newRow("the home folder") << QStringLiteral("$HOME") << QString()
                                     << QStringLiteral("since it is your home folder!");
    QTest::newRow("the folder above the home folder") << QStringLiteral("$HOME/..") << QString()
                                                      << QStringLiteral("since it contains your home folder!");
    QTest::newRow("the project folder") << QStringLiteral(".") << QString() << contains;
    QTest::newRow("the folder above the project") << QStringLiteral("..") << QString() << contains;
    // Base folder and project folder differ here. From p/../photos the path "../p" leads back to
    // p, where the project file lies, so erasing has to look at the project file itself and not
    // just at the base folder.
    QTest::newRow("the project file's folder, the base folder elsewhere")
        << QStringLiteral("../p") << QStringLiteral("../photos") << contains;
}

void TestOutputDock::eraseRefuses()
{
    QFETCH(QString, folder);
    QFETCH(QString, base);
    QFETCH(QString, message);
    QTemporaryDir tmp;
    Answers answers;
    Dock d(savedProject(tmp.path() + QStringLiteral("/p"), htmlOutput(QStringLiteral("out"))));
    // Must survive each row. It lies beside the project file, so the two rows that name the
    // project folder would reach it if the refusal failed.
    writeFile(tmp.path() + QStringLiteral("/p/keep.txt"), "keep");
    if (!base.isEmpty())
        d.controller->project()->configuration()->setString(TscConfigObject::BasePath.key(), QDir::cleanPath(tmp.path() + QStringLiteral("/p/") + base));
    QString typed = folder;
    typed.replace(QLatin1String("$HOME"), QDir::homePath());
    d.dock.folderField()->setFileName(typed);
    // Where the temporary home lies right below a file system's root, that root is named.
    if (typed.endsWith(QLatin1String("/.."))
        && QDir::cleanPath(QStorageInfo(typed).rootPath()) == QDir::cleanPath(typed))
        message = QStringLiteral("since it is the root path of your system");
    d.dock.eraseOutputFolder();
    QVERIFY2(answers.shown(message), qPrintable(answers.texts.join('|')));
    // The refusal comes before the question: since Answers says Yes by default, a question asked
    // here would have led on to erasing.
    QVERIFY(!answers.shown(QStringLiteral("Do you really want to erase")));
    QVERIFY(QFileInfo::exists(tmp.path() + QStringLiteral("/p/keep.txt")));
}

namespace {

// Writes files into out as an export does, with its record.
bool exportInto(const QString &out, const QStringList &names)
{
    // The order matters: the folder is added first, then the files are written, and the record
    // comes last so that it lists them all. Without it eraseOutputFolder would take the files for
    // the user's.
    BcOutputGate gate;
    if (!gate.addOutputFolder(out))
        return false;
    for (const QString &name : names) {
        if (!gate.writeWhole(out + QLatin1Char('/') + name, "written by the export: " + name.toUtf8()))
            return false;
    }
    return gate.writeRecords();
}

} // namespace

// Erasing goes by the export's record and the content of each file. Six files are exported and one
// is changed afterwards, so five of them and the record itself go, which makes the six the
// question names. The user's files, the changed one and the link stay.
void TestOutputDock::eraseRemovesOnlyWhatAnExportWrote()
{
    QTemporaryDir tmp;
    Answers answers;
    Dock d(savedProject(tmp.path() + QStringLiteral("/p"), htmlOutput(QStringLiteral("out"))));
    const QString out = tmp.path() + QStringLiteral("/p/out");
    const QStringList exported{QStringLiteral("index.html"), QStringLiteral("object.xml"), QStringLiteral("tiles/c0_l0_0_0.jpg"),
                               QStringLiteral("tiles/c0_l0_1_0.jpg"), QStringLiteral(".tilesources/c0_l0_0_0.source"),
                               QStringLiteral("skin.js")};
    QVERIFY(exportInto(out, exported));
    // The user's own files beside the output, a link out of it, an exported file only
    // tagged since (still the export's) and one changed since (the user's now).
    writeFile(out + QStringLiteral("/notes.txt"), "n");
    writeFile(out + QStringLiteral("/mine/keep.txt"), "k");
    writeFile(out + QStringLiteral("/tiles/.hidden"), "h");
    writeFile(tmp.path() + QStringLiteral("/outside/precious.txt"), "p");
    QVERIFY(QFile::link(tmp.path() + QStringLiteral("/outside"), out + QStringLiteral("/linked")));
    QVERIFY(QFile::setPermissions(out + QStringLiteral("/skin.js"), QFileInfo(out + QStringLiteral("/skin.js")).permissions()));
    // "export" and "user's" both have six letters, so the changed file has the same size as before
    // and size alone would not tell the two apart.
    const QByteArray changed = ExportTest::fileBytes(out + QStringLiteral("/object.xml")).replace("export", "user's");
    writeFile(out + QStringLiteral("/object.xml"), changed);

    const QStringList before = ExportTest::filesBelow(out);
    d.dock.eraseOutputFolder();
    // The question names the folder and what goes: the five files the export wrote and
    // its record, each a file that is gone after.
    QVERIFY2(answers.shown(QStringLiteral("Do you really want to erase the output folder '%1'? 6 file(s)").arg(QDir::toNativeSeparators(out))),
             qPrintable(answers.texts.join('|')));
    const QStringList after = ExportTest::filesBelow(out);
    // Counted on disk as well, so that the number in the question is held against what really
    // went.
    QCOMPARE(before.size() - after.size(), 6);
    for (const QString &name : exported) {
        if (name != QLatin1String("object.xml"))
            QVERIFY2(!QFileInfo::exists(out + QLatin1Char('/') + name), qPrintable(name));
    }
    // A folder left empty goes with its files, while tiles stays because of the .hidden file in
    // it.
    QVERIFY(!QFileInfo::exists(out + QStringLiteral("/.tilesources")));
    QVERIFY(!QFileInfo::exists(out + QLatin1Char('/') + exportRecordFileName()));
    QCOMPARE(ExportTest::fileBytes(out + QStringLiteral("/notes.txt")), QByteArray("n"));
    QCOMPARE(ExportTest::fileBytes(out + QStringLiteral("/mine/keep.txt")), QByteArray("k"));
    QCOMPARE(ExportTest::fileBytes(out + QStringLiteral("/tiles/.hidden")), QByteArray("h"));
    QCOMPARE(ExportTest::fileBytes(out + QStringLiteral("/object.xml")), changed);
    // The link itself is still there and the file behind it untouched: erasing must not follow a
    // link out of the output folder.
    QVERIFY(QFileInfo(out + QStringLiteral("/linked")).isSymLink());
    QCOMPARE(ExportTest::fileBytes(tmp.path() + QStringLiteral("/outside/precious.txt")), QByteArray("p"));
    // The files left are listed after.
    const auto listed = std::find_if(answers.texts.cbegin(), answers.texts.cend(),
                                     [](const QString &text) { return text.contains(QStringLiteral("were kept")); });
    QVERIFY2(listed != answers.texts.cend(), qPrintable(answers.texts.join('|')));
    // Kept files are named relative to the output folder.
    for (const char *kept : {"notes.txt", "mine/keep.txt", "tiles/.hidden", "object.xml"})
        QVERIFY2(listed->contains(QDir::toNativeSeparators(QLatin1String(kept))), qPrintable(*listed));

    // Nothing an export wrote is left: nothing is asked, nothing goes.
    answers.texts.clear();
    d.dock.eraseOutputFolder();
    QVERIFY(!answers.shown(QStringLiteral("Do you really want to erase")));
    QVERIFY2(answers.shown(QStringLiteral("was written by an export: nothing is removed")), qPrintable(answers.texts.join('|')));
    QVERIFY(QFileInfo::exists(out + QStringLiteral("/notes.txt")));

    // A folder not made yet: nothing to remove, no error.
    answers.texts.clear();
    QDir(out).removeRecursively();
    d.dock.eraseOutputFolder();
    QVERIFY(!answers.shown(QStringLiteral("There has been a problem")));
}

// A record alone does not decide what goes. The settings file is listed in a valid record and
// still has to stay, because it lies in a folder of the program.
void TestOutputDock::eraseSparesTheProgramsOwnFolders()
{
    QTemporaryDir tmp;
    Answers answers;
    Dock d(savedProject(tmp.path() + QStringLiteral("/p"), htmlOutput(QStringLiteral("out"))));
    // The output folder set to the folder the program's settings folder lies in, its
    // record (sealed with the user's key) even listing the settings file.
    const QString settingsHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    const QString settings = settingsHome + QStringLiteral("/BrambleCrestSoftware/Turnscope.conf");
    writeFile(settings, "[General]\nrecentProjects=a.tscp\n");
    writeFile(settingsHome + QStringLiteral("/page.html"), "page");
    QVERIFY(writeExportRecord(settingsHome, {QStringLiteral("page.html"), QStringLiteral("BrambleCrestSoftware/Turnscope.conf")}));
    d.dock.folderField()->setFileName(settingsHome);
    d.dock.eraseOutputFolder();
    // The page and the record that lists it.
    QVERIFY2(answers.shown(QStringLiteral("2 file(s)")), qPrintable(answers.texts.join('|')));
    QVERIFY(!QFileInfo::exists(settingsHome + QStringLiteral("/page.html")));
    QCOMPARE(ExportTest::fileBytes(settings), QByteArray("[General]\nrecentProjects=a.tscp\n"));
}

void TestOutputDock::eraseAnsweredWithEnterKeepsTheFiles()
{
    QTemporaryDir tmp;
    Dock d(savedProject(tmp.path() + QStringLiteral("/p"), htmlOutput(QStringLiteral("out"))));
    const QString kept = tmp.path() + QStringLiteral("/p/out/index.html");
    QVERIFY(exportInto(tmp.path() + QStringLiteral("/p/out"), {QStringLiteral("index.html")}));
    const QByteArray page = ExportTest::fileBytes(kept);
    // The user reads the question and presses Enter.
    QString asked;
    // Answers is of no use here, as it returns a code without any button being pressed. This
    // runner shows the box and sends a real key press, so the result comes from the button that is
    // the default.
    auto enter = std::make_shared<BcFakeDialogRunner>();
    enter->respond = [&asked](QDialog *dialog) {
        auto *box = qobject_cast<QMessageBox *>(dialog);
        // Other dialogs are cancelled, so that only the question can lead to erasing.
        if (!box)
            return int(QDialog::Rejected);
        asked = box->text();
        box->show();
        QTest::keyClick(box, Qt::Key_Return);
        return box->result();
    };
    const auto previous = BcDialogRunner::setCurrent(enter);
    d.dock.eraseOutputFolder();
    BcDialogRunner::setCurrent(previous);
    QVERIFY2(asked.startsWith(QStringLiteral("Do you really want to erase")), qPrintable(asked));
    // The bytes are compared, not just whether the file is there.
    QCOMPARE(ExportTest::fileBytes(kept), page);
}

// Filling the field is not an edit yet; the dock acts on editingFinished, which the test emits
// itself. The new folder is then compared with the old one, checked for files, and stored as a
// single undo step for both the configuration and the page.
void TestOutputDock::folderChanges()
{
    QTemporaryDir tmp;
    Answers answers;
    Dock d(savedProject(tmp.path(), htmlOutput(QStringLiteral("out"))));
    QCOMPARE(d.dock.folderField()->filePath, QStringLiteral("out"));

    // The folder it has already: nothing.
    emit d.dock.folderField()->editingFinished();
    QCOMPARE(d.controller->undoStack()->count(), 0);

    // A folder with files, answered No: the field shows the old folder again.
    writeFile(tmp.path() + QStringLiteral("/busy/file.txt"), "x");
    // The key is the first line of the question; the same key is set to Yes further down, which
    // replaces this answer.
    answers.answers.insert(QStringLiteral("The output folder you selected is not empty!"), QMessageBox::No);
    d.dock.folderField()->setFileName(tmp.path() + QStringLiteral("/busy"));
    emit d.dock.folderField()->editingFinished();
    QVERIFY(answers.shown(QStringLiteral("The output folder you selected is not empty!\nUse it anyway?")));
    QCOMPARE(d.controller->undoStack()->count(), 0);
    // After a refusal the field must not go on showing a folder the output does not use.
    QCOMPARE(d.dock.folderField()->filePath, QStringLiteral("out"));

    // Yes: one step that moves both files, undone as one.
    answers.answers.insert(QStringLiteral("The output folder you selected is not empty!"), QMessageBox::Yes);
    d.dock.folderField()->setFileName(tmp.path() + QStringLiteral("/busy"));
    emit d.dock.folderField()->editingFinished();
    QCOMPARE(undoTexts(*d.controller), QStringList{QStringLiteral("Modify Web Output")});
    // Typed as a full path, stored relative to the project's folder.
    QCOMPARE(outputsOf(d.controller).at(0)->filename(), QStringLiteral("busy/object.xml"));
    QCOMPARE(outputsOf(d.controller).at(0)->html->filename(), QStringLiteral("busy/index.html"));
    QCOMPARE(d.dock.outputList()->itemText(0), QStringLiteral("busy"));
    d.controller->undoStack()->undo();
    QCOMPARE(outputsOf(d.controller).at(0)->filename(), QStringLiteral("out/object.xml"));
    QCOMPARE(outputsOf(d.controller).at(0)->html->filename(), QStringLiteral("out/index.html"));
    // The field follows the undo through the connections made in Dock::connect.
    QCOMPARE(d.dock.folderField()->filePath, QStringLiteral("out"));
}

// A changed skin and a changed colour make steps of two different kinds, told apart by their ids.
// An edit that changes nothing makes none.
void TestOutputDock::skinEdits()
{
    QTemporaryDir tmp;
    Dock d(savedProject(tmp.path(), htmlOutput(QStringLiteral("out"))));
    BcOutputSkinWidget *chooser = d.dock.skinChooser();
    // Picking what the output has already: nothing.
    chooser->skinCombo->setEditText(QString());
    emit chooser->skinCombo->lineEdit()->editingFinished();
    QCOMPARE(d.controller->undoStack()->count(), 0);

    chooser->skinCombo->setEditText(QStringLiteral("b.bcsk"));
    emit chooser->skinCombo->lineEdit()->editingFinished();
    QCOMPARE(d.controller->undoStack()->count(), 1);
    QCOMPARE(d.controller->undoStack()->command(0)->id(), int(OutputSkin));
    auto *output = qobject_cast<TscConfigObjectOutputHtmlCss *>(outputsOf(d.controller).at(0));
    QCOMPARE(output->skinFile(), QStringLiteral("b.bcsk"));
    QCOMPARE(d.dock.selectedOutput(), output);

    // A colour alone: the configuration value.
    chooser->skinColors.insert(QStringLiteral("Accent"), QStringLiteral("#ff0000"));
    emit chooser->outputSkinEdited();
    QCOMPARE(d.controller->undoStack()->count(), 2);
    QCOMPARE(d.controller->undoStack()->command(1)->id(), int(OutputSkinConfiguration));
    // Fetched anew after each step, so that the checks look at the output the configuration holds
    // now.
    output = qobject_cast<TscConfigObjectOutputHtmlCss *>(outputsOf(d.controller).at(0));
    QCOMPARE(output->skinColorsConfiguration().value(QStringLiteral("Accent")).toString(), QStringLiteral("#ff0000"));
    QCOMPARE(output->skinFile(), QStringLiteral("b.bcsk"));
    d.controller->undoStack()->undo();
    d.controller->undoStack()->undo();
    output = qobject_cast<TscConfigObjectOutputHtmlCss *>(outputsOf(d.controller).at(0));
    QVERIFY(output->skinFile().isEmpty());
    QVERIFY(chooser->currentSkin().isEmpty());
}

void TestOutputDock::skinList()
{
    QTemporaryDir tmp;
    for (const char *name : {"a.bcsk", "B.bcsk", "notes.txt"})
        writeFile(m_skins.path() + QLatin1Char('/') + QLatin1String(name), "x");
    // The project's own skin is written only after the dock is built, so it is updateSkinsList()
    // that has to find it.
    Dock d(savedProject(tmp.path(), htmlOutput(QStringLiteral("out"))));
    writeFile(tmp.path() + QStringLiteral("/p.bcsk"), "x");
    BcOutputSkinWidget *chooser = d.dock.skinChooser();
    chooser->setCurrentSkin(QStringLiteral("elsewhere/x.bcsk"));
    // Set up after the skin was entered, so that it counts only what updating the list reports.
    QSignalSpy edited(chooser, &BcOutputSkinWidget::outputSkinEdited);
    chooser->updateSkinsList();
    QStringList texts;
    for (int i = 0; i < chooser->skinCombo->count(); ++i)
        texts << chooser->skinCombo->itemText(i);
    // The empty entry comes first, then the project's skins with "$d/", then those of the skins
    // folder. B stands before a because capitals sort first when case counts, and notes.txt is
    // left out for its suffix.
    QCOMPARE(texts, QStringList({QString(), QStringLiteral("$d/p.bcsk"), QStringLiteral("B.bcsk"),
                                 QStringLiteral("a.bcsk")}));
    // A text that is no entry stays in the edit field; nothing is reported.
    QCOMPARE(chooser->currentSkin(), QStringLiteral("elsewhere/x.bcsk"));
    QCOMPARE(edited.count(), 0);

    // Picking a file: the skins folder's own by bare name, the project's with "$d/".
    QString chosen = m_skins.path() + QStringLiteral("/a.bcsk");
    // Gives a file only if the caption and the filter are the expected ones; otherwise it acts as
    // cancelled and the comparison after the click fails.
    skinOpenFileDialog() = [&chosen](QWidget *, const QString &caption, const QString &, const QString &filter) {
        return caption == QLatin1String("Open Skin") && filter == skinFileFilter() ? chosen
                                                                                                          : QString();
    };
    QTest::mouseClick(chooser->openSkinButton, Qt::LeftButton);
    QCOMPARE(chooser->currentSkin(), QStringLiteral("a.bcsk"));
    // This file does not exist. The short form is worked out from the path alone, by what folder
    // it starts with.
    chosen = tmp.path() + QStringLiteral("/skins/x.bcsk");
    QTest::mouseClick(chooser->openSkinButton, Qt::LeftButton);
    QCOMPARE(chooser->currentSkin(), QStringLiteral("$d/skins/x.bcsk"));
    QCOMPARE(qobject_cast<TscConfigObjectOutputHtmlCss *>(outputsOf(d.controller).at(0))->skinFile(),
             QStringLiteral("$d/skins/x.bcsk"));
    // The folder is shared by all tests, so what was put there is taken away again.
    for (const char *name : {"a.bcsk", "B.bcsk", "notes.txt"})
        QFile::remove(m_skins.path() + QLatin1Char('/') + QLatin1String(name));
}

void TestOutputDock::skinDrops_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("a skin file") << QStringLiteral("drop.bcsk") << true;
    // The suffix is compared with case here, unlike that of packages in
    // pagesOpenLocallyWithoutServer.
    QTest::newRow("the suffix in capitals") << QStringLiteral("drop.BCSK") << false;
    QTest::newRow("another suffix") << QStringLiteral("drop.png") << false;
}

void TestOutputDock::skinDrops()
{
    QFETCH(QString, file);
    QFETCH(bool, accepted);
    QTemporaryDir tmp;
    Dock d(savedProject(tmp.path(), htmlOutput(QStringLiteral("out"))));
    SkinComboBox *combo = d.dock.skinChooser()->skinCombo;
    QMimeData data;
    // The dropped file is not on disk either: suffix and folder are all that is looked at.
    data.setUrls({QUrl::fromLocalFile(m_skins.path() + QLatin1Char('/') + file)});
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Starts out refused, so that an accepted event can only come from the combo box.
    enter.ignore();
    QCoreApplication::sendEvent(combo, &enter);
    QCOMPARE(enter.isAccepted(), accepted);
    if (!accepted)
        return;
    // Sent only where entering was accepted, as a real drop would be.
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(combo, &drop);
    // The file lies in the skins folder, so its bare name is entered and stored.
    QCOMPARE(combo->currentText(), file);
    QCOMPARE(qobject_cast<TscConfigObjectOutputHtmlCss *>(outputsOf(d.controller).at(0))->skinFile(), file);
}

void TestOutputDock::configureButton_data()
{
    QTest::addColumn<QString>("skin");
    QTest::addColumn<bool>("editorBuilt");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("because");
    QTest::newRow("a skin file that is not there") << QStringLiteral("none.bcsk") << true << false
                                                   << QStringLiteral("does not exist");
    QTest::newRow("a skin with nothing to configure") << QStringLiteral("plain.bcsk") << true << false
                                                      << QStringLiteral("nothing to configure");
    QTest::newRow("a skin with only an exposed colour") << QStringLiteral("colour.bcsk") << true << true << QString();
    // The same skin as in the row before, which is fit for configuring, so the missing editor
    // alone accounts for the disabled button.
    QTest::newRow("without the skin editor nothing is offered")
        << QStringLiteral("colour.bcsk") << false << false << QStringLiteral("not available yet");
}

void TestOutputDock::configureButton()
{
    QFETCH(QString, skin);
    QFETCH(bool, editorBuilt);
    QFETCH(bool, enabled);
    QFETCH(QString, because);
    QString asked;
    // The dialog installed by the program is kept and put back at the end; between these lines the
    // test decides whether there is one.
    const BcOutputSkinWidget::ConfigurationDialog installed = BcOutputSkinWidget::configurationDialog();
    BcOutputSkinWidget::configurationDialog() = nullptr;
    if (editorBuilt) {
        BcOutputSkinWidget::configurationDialog() = [&asked](BcOutputSkinWidget &, const QString &path) {
            asked = path;
        };
        // The factory makes no editor. That there is one at all is enough for the buttons to be
        // offered, and these rows do not open it.
        BcOutputSkinWidget::skinEditorFactory() = [](const BcObjectProjectSPtr &, bool) {
            return static_cast<BcSkinEditorDialog *>(nullptr);
        };
    }
    // Two skins that are alike but for one exposed colour, so a different state of the button can
    // come from nothing else.
    for (const bool exposing : {false, true}) {
        const SkinSPtr written = makeSkin();
        auto box = makeSkinElement<SkinElementRectangle>(written);
        box->setId(QStringLiteral("box"));
        box->setParent(written->rootElement);
        if (exposing) {
            auto colour = std::make_shared<SkinExternalizedColor>();
            colour->title = QStringLiteral("Accent");
            auto sub = std::make_shared<SkinExternalizedSubColor>();
            sub->color = QColor(0xff, 0, 0);
            sub->colorCategory = 1;
            // The exposed colour refers to the element by its id, which is why the rectangle was
            // given one.
            sub->skinElements = QStringList{QStringLiteral("box")};
            colour->subColors << sub;
            written->externalizedColors << colour;
        }
        // save() returns 0 on success. The files must be there before the dock is built, because
        // the button is checked right after.
        QCOMPARE(written->save(m_skins.path() + (exposing ? QStringLiteral("/colour.bcsk") : QStringLiteral("/plain.bcsk"))),
                 0);
    }
    QTemporaryDir tmp;
    // The skin belongs to htmlcss and not to html, so it is put in before the "<html>" tag.
    Dock d(savedProject(tmp.path(), htmlOutput(QStringLiteral("out"), QString())
                                        .replace(QStringLiteral("<html>"),
                                                 QStringLiteral("<skinfile>%1</skinfile><html>").arg(skin))));
    BcOutputSkinWidget *chooser = d.dock.skinChooser();
    QCOMPARE(chooser->configureButton->isEnabled(), enabled);
    QCOMPARE(chooser->editSkinButton->isEnabled(), editorBuilt);
    // A control that cannot act tells why.
    const QString reason = QStringLiteral("The skin editor is not available yet.");
    QCOMPARE(chooser->editSkinButton->toolTip().contains(reason), !editorBuilt);
    QCOMPARE(chooser->configureButton->toolTip().contains(reason), !editorBuilt);
    // A disabled button says why; an enabled one only what it does.
    if (enabled)
        QCOMPARE(chooser->configureButton->toolTip(), QStringLiteral("Edit Skin Configuration"));
    else
        QVERIFY2(chooser->configureButton->toolTip().contains(because), qPrintable(chooser->configureButton->toolTip()));
    if (editorBuilt) {
        // Enabled by force, since a disabled button takes no click. This way the path handed to
        // the dialog is checked in the rows with nothing to configure too.
        chooser->configureButton->setEnabled(true);
        QTest::mouseClick(chooser->configureButton, Qt::LeftButton);
        QCOMPARE(asked, m_skins.path() + QLatin1Char('/') + skin);
    }
    BcOutputSkinWidget::configurationDialog() = installed;
    // Back to none, as the other tests install a factory for themselves when they need one.
    BcOutputSkinWidget::skinEditorFactory() = nullptr;
    QFile::remove(m_skins.path() + QStringLiteral("/colour.bcsk"));
    QFile::remove(m_skins.path() + QStringLiteral("/plain.bcsk"));
}

namespace {

// An editor without any contents. A test sets skinFile to say which skin is being edited and emits
// the signals that a real editor's buttons would.
class FakeSkinEditor : public BcSkinEditorDialog
{
public:
    QString currentSkinFile() const override { return skinFile; }
    void openSkinFile(const QString &path) override { opened << path; }
    void addCustomPropertyVariables() override {}

    QString skinFile;
    QStringList opened;
};

// The editor that "Edit Skin" of the dock opens.
FakeSkinEditor *openFakeSkinEditor(DockWidgetOutput &dock)
{
    FakeSkinEditor *editor = nullptr;
    // The lambda writes into a local variable, so the factory has to be cleared before this
    // function returns. The result stays null if the dock asked for no new editor.
    BcOutputSkinWidget::skinEditorFactory() = [&editor](const BcObjectProjectSPtr &, bool) {
        editor = new FakeSkinEditor;
        return editor;
    };
    dock.openSkinEditor();
    BcOutputSkinWidget::skinEditorFactory() = nullptr;
    return editor;
}

} // namespace

// One editor per project: a second request raises it; accepting it puts its skin into
// the chooser as an edit, unless it belongs to another project.
void TestOutputDock::skinEditors()
{
    QTemporaryDir tmp;
    Answers answers;
    Dock d(savedProject(tmp.path(), htmlOutput(QStringLiteral("out"))));
    // The list counts how many editors the factory made: two requests must give one. The guarded
    // pointers turn null if an editor is deleted elsewhere.
    QList<QPointer<FakeSkinEditor>> made;
    BcOutputSkinWidget::skinEditorFactory() = [&made](const BcObjectProjectSPtr &, bool) {
        auto *editor = new FakeSkinEditor;
        made << editor;
        return editor;
    };
    d.dock.openSkinEditor();
    d.dock.openSkinEditor();
    BcOutputSkinWidget::skinEditorFactory() = nullptr;
    QCOMPARE(made.size(), 1);
    QCOMPARE(d.dock.skinEditors().size(), 1);

    made.first()->skinFile = tmp.path() + QStringLiteral("/skins/mine.bcsk");
    // The editor now claims to belong to another project, so accepting it must not touch this one.
    made.first()->projectFileName = QStringLiteral("another.tscr");
    emit made.first()->accepted();
    QCOMPARE(d.controller->undoStack()->count(), 0);

    made.first()->projectFileName = d.controller->project()->fileName();
    // With the name of this project the same skin is taken over, and its path is shortened to
    // "$d/" because it lies in the project's folder.
    emit made.first()->generateOutput();
    QCOMPARE(qobject_cast<TscConfigObjectOutputHtmlCss *>(outputsOf(d.controller).at(0))->skinFile(),
             QStringLiteral("$d/skins/mine.bcsk"));
    // Closing takes the editor off the dock's list, so that a later request makes a new one.
    made.first()->reject();
    QVERIFY(d.dock.skinEditors().isEmpty());
    delete made.first();
}

void TestOutputDock::editedSkinPaths_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("expected");
    QTest::newRow("a skin of the project folder") << QStringLiteral("<project>/skins/mine.bcsk")
                                                  << QStringLiteral("$d/skins/mine.bcsk");
    QTest::newRow("a skin of the skins folder") << QStringLiteral("<skins>/mine.bcsk") << QStringLiteral("mine.bcsk");
    // "/copies" in front makes a path that contains the project's folder but starts elsewhere. A
    // plain search and replace would turn it into "/copies$d/skins/mine.bcsk", which is another
    // file.
    QTest::newRow("the project folder's path further in")
        << QStringLiteral("/copies<project>/skins/mine.bcsk") << QStringLiteral("/copies<project>/skins/mine.bcsk");
    QTest::newRow("the skins folder's path further in")
        << QStringLiteral("/copies<skins>/mine.bcsk") << QStringLiteral("/copies<skins>/mine.bcsk");
}

// Only a path that starts in the project or the skins folder is shortened; a path that
// merely holds one of them further in names another file and stays as it is.
void TestOutputDock::editedSkinPaths()
{
    QFETCH(QString, file);
    QFETCH(QString, expected);
    QTemporaryDir tmp;
    Answers answers;
    Dock d(savedProject(tmp.path(), htmlOutput(QStringLiteral("out"))));
    // Takes the text by value, because replace() changes it in place. The expected value is
    // expanded in the same way, so rows that stay as they are compare full paths.
    const auto expand = [&](QString text) {
        return text.replace(QStringLiteral("<project>"), tmp.path()).replace(QStringLiteral("<skins>"), m_skins.path());
    };
    const QPointer<FakeSkinEditor> editor = openFakeSkinEditor(d.dock);
    QVERIFY(editor);
    editor->skinFile = expand(file);
    emit editor->generateOutput();
    QCOMPARE(qobject_cast<TscConfigObjectOutputHtmlCss *>(outputsOf(d.controller).at(0))->skinFile(), expand(expected));
    editor->reject();
    // Deleted through the guarded pointer, which is null if the editor has gone already.
    delete editor.data();
}

// The editor's "Generate Output" exports the output it was opened for, whichever the
// dock shows by then; a save with live update writes that output again without a question,
// but only once it has been exported.
void TestOutputDock::editorGeneratesTheOutputItWasOpenedFor()
{
    QTemporaryDir tmp;
    Answers answers;
    Dock d(savedProject(tmp.path(), htmlOutput(QStringLiteral("a")) + htmlOutput(QStringLiteral("b"))));
    QCOMPARE(d.dock.outputList()->count(), 2);
    // The editor is opened for b, the second output.
    d.dock.outputList()->setCurrentIndex(1);
    const QPointer<FakeSkinEditor> editor = openFakeSkinEditor(d.dock);
    QVERIFY(editor);
    const QString a = tmp.path() + QStringLiteral("/a/object.xml");
    const QString b = tmp.path() + QStringLiteral("/b/object.xml");

    // Saved before anything was exported: nothing is written.
    emit editor->signalSkinChanged();
    QVERIFY(!QFileInfo::exists(b));

    // Now a is shown while the editor still belongs to b. Its export has to write b and leave both
    // a and the selection as they are.
    d.dock.outputList()->setCurrentIndex(0);
    emit editor->generateOutput();
    QVERIFY(QFileInfo::exists(b));
    QVERIFY(!QFileInfo::exists(a));
    QCOMPARE(d.dock.outputList()->currentIndex(), 0);

    // A later save writes it again, asking nothing even where overwriting asks.
    const bool confirm = BcAppSettings::confirmOverwrite.value();
    BcAppSettings::confirmOverwrite.setValue(true);
    // The file counts as the export's own, so that the only question left to expect is the one
    // about overwriting, which the setting above switches on.
    QVERIFY(ExportTest::writeAsAnExport(b, "stale"));
    // Comparing the number of texts before and after catches any dialog or message, whatever its
    // wording.
    const int asked = answers.texts.size();
    emit editor->signalSkinChanged();
    QVERIFY(ExportTest::fileBytes(b) != QByteArray("stale"));
    QCOMPARE(answers.texts.size(), asked);
    QVERIFY(!QFileInfo::exists(a));
    QCOMPARE(d.dock.outputList()->currentIndex(), 0);
    BcAppSettings::confirmOverwrite.setValue(confirm);
    editor->reject();
    delete editor.data();
}

// The editor's "Generate Output" exports at once whatever the editor did before: after a
// save under another name (which the output then takes) and after the output's own skin
// was opened back in it, every time it is asked.
void TestOutputDock::editorGeneratesAfterItChangedTheSkin()
{
    QTemporaryDir tmp;
    Answers answers;
    // Made beforehand, as the two skins are saved into it right away.
    QVERIFY(QDir().mkpath(tmp.filePath(QStringLiteral("skins"))));
    const QString first = tmp.filePath(QStringLiteral("skins/first.bcsk"));
    const QString second = tmp.filePath(QStringLiteral("skins/second.bcsk"));
    QCOMPARE(makeSkin()->save(first), 0);
    QCOMPARE(makeSkin()->save(second), 0);
    Dock d(savedProject(tmp.path(), htmlOutput(QStringLiteral("out")).replace(
                                        QStringLiteral("<html>"),
                                        QStringLiteral("<skinfile>$d/skins/first.bcsk</skinfile><html>"))));
    const QPointer<FakeSkinEditor> editor = openFakeSkinEditor(d.dock);
    QVERIFY(editor);
    const QString script = tmp.filePath(QStringLiteral("out/object.xml"));
    // Runs one request: sets the editor's skin, spoils the exported file and tells whether the
    // request wrote it again. The spoiled file does not match the export's record, but Answers
    // says Yes to whatever is asked about it.
    const auto generated = [&](const QString &skin) {
        editor->skinFile = skin;
        writeFile(script, "stale");
        emit editor->generateOutput();
        return ExportTest::fileBytes(script) != QByteArray("stale");
    };
    QVERIFY(generated(first));
    // The output named the first skin until now; it has to take the second and be exported in the
    // same go.
    QVERIFY2(generated(second), "after a save under another name");
    QCOMPARE(qobject_cast<TscConfigObjectOutputHtmlCss *>(outputsOf(d.controller).at(0))->skinFile(),
             QStringLiteral("$d/skins/second.bcsk"));
    QVERIFY2(generated(first), "with the output's skin opened back");
    // Nothing differs from the request before. A dock that exported only when the skin changed
    // would fail here.
    QVERIFY2(generated(first), "asked again");
    // The undo sets the output's skin back while the editor stays open; the next request must
    // still export.
    d.controller->undoStack()->undo();
    QVERIFY2(generated(second), "after an undo");
    editor->reject();
    delete editor.data();
}

void TestOutputDock::editorOpenedAndClosedChangesNothing_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("editorFile");
    // The stored name and the editor's path mean the same skin in two spellings. If the dock
    // compared them as text it would see a change and rewrite "plain".
    QTest::newRow("a skin of the skins folder by its bare name") << QStringLiteral("plain") << QStringLiteral("<skins>/plain.bcsk");
    QTest::newRow("the same with its suffix") << QStringLiteral("plain.bcsk") << QStringLiteral("<skins>/plain.bcsk");
    QTest::newRow("an editor without a file") << QStringLiteral("plain") << QString();
}

// Opening the editor from "Edit Skin" and closing it without an edit leaves the project as
// it was: no undo step, the output's skin written as before.
void TestOutputDock::editorOpenedAndClosedChangesNothing()
{
    QFETCH(QString, stored);
    QFETCH(QString, editorFile);
    QTemporaryDir tmp;
    Dock d(savedProject(tmp.path(), htmlOutput(QStringLiteral("out"), QString())
                                        .replace(QStringLiteral("<html>"),
                                                 QStringLiteral("<skinfile>%1</skinfile><html>").arg(stored))));
    const QPointer<FakeSkinEditor> editor = openFakeSkinEditor(d.dock);
    QVERIFY(editor);
    // The replacement is done on a copy; for the row without a file it changes nothing and the
    // editor reports an empty path.
    editor->skinFile = QString(editorFile).replace(QStringLiteral("<skins>"), m_skins.path());
    // Accepted, not rejected: accepting is what hands the editor's skin to the chooser, so this is
    // the way that could cause an edit.
    editor->accept();
    QCOMPARE(d.controller->undoStack()->count(), 0);
    QVERIFY(!d.controller->project()->isModified());
    // Compared with the exact stored spelling, so a mere change from "plain" to "plain.bcsk" would
    // be noticed.
    QCOMPARE(qobject_cast<TscConfigObjectOutputHtmlCss *>(outputsOf(d.controller).at(0))->skinFile(), stored);
    QCOMPARE(d.dock.skinChooser()->currentSkin(), stored);
    delete editor.data();
}

// The test class with Q_OBJECT is defined in this source and not in a header, so moc's output for
// it has to be included below.
TURNSCOPE_TEST(TestOutputDock);
#include "tst_outputdock.moc"
