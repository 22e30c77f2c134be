// The translations table and the project translations panel over a project on disk.
#include "testsupport/testsupport.h"

#include "common/bclanguageselector.h"
#include "common/edittablelineedit.h"
#include "config/tscconfigobject.h"
#include "export/translations/bcprojecttranslationspanel.h"
#include "export/translations/translationstable.h"
#include "exporttesthelpers.h"
#include "project/bcobjectprojectcontroller.h"

#include <QCheckBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A controller whose project is loaded from a small project in folder.
std::unique_ptr<BcObjectProjectController> controllerFor(const QString &folder)
{
    // The project goes to disk first, and the controller then loads that file into its own
    // project, so the tests see what a load leaves behind and not the object built in memory.
    const BcObjectProjectSPtr written = ExportTest::makeProject(folder, ExportTest::ProjectSetup());
    auto controller = std::make_unique<BcObjectProjectController>();
    controller->project()->load(written->fileName(), BcProgressSPtr(), QString());
    // The language is set on the settings directly, which leaves the undo stack empty.
    // rowsFollowTheFolder counts on that, and on "en" appearing in the project's row.
    controller->project()->configuration()->projectsettings->setLanguage(QStringLiteral("en"));
    return controller;
}

// The header goes into the msgstr of the empty msgid, so it must consist of finished PO lines,
// quotes and escaped \n included. An empty header gives a catalogue that names no language.
void writeCatalogue(const QString &path, const QByteArray &header)
{
    QVERIFY(writeFileWhole(path, "msgid \"\"\nmsgstr \"\"\n" + header + "\nmsgid \"Lid\"\nmsgstr \"Deckel\"\n"));
}

// The pointer belongs to the project's configuration, so it must not outlive the controller.
TscConfigObjectProjectSettings *settingsOf(const BcObjectProjectController &controller)
{
    return controller.project()->configuration()->projectsettings;
}

} // namespace

// Each test builds its own folder, controller and widget, so no settings, undo steps or watched
// folders pass from one test to the next.
class TstTranslationsTable : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        ExportTest::prepareApplication();
    }

    // Row 0 stands for the project itself and the catalogues follow it, so two files make three
    // rows.
    void rowsFollowTheFolder()
    {
        QTemporaryDir tmp;
        const auto controller = controllerFor(tmp.path());
        QDir(tmp.path()).mkdir(QStringLiteral("translations"));
        const QString folder = tmp.filePath(QStringLiteral("translations"));
        // The header says de_CH while the file is called de.po: the row must show de-CH, so the
        // header wins over the file name.
        writeCatalogue(folder + QStringLiteral("/de.po"), "\"Language: de_CH\\n\"\n");
        // With no header language the code comes from the file name, and pt_BR becomes pt-BR.
        writeCatalogue(folder + QStringLiteral("/pt_BR.po"), QByteArray());

        TranslationsTable table(controller.get(), nullptr);
        table.setFolder(folder);
        QCOMPARE(table.rows.size(), 3);
        QCOMPARE(table.cellText(0, 0), QStringLiteral("Project"));
        QCOMPARE(table.cellText(0, 1), QStringLiteral("en"));
        QCOMPARE(table.cellText(0, 2), QStringLiteral("English"));
        QVERIFY(!table.isCellEditable(0, 3));
        const int de = int(table.rows.indexOf(QStringLiteral("de.po")));
        const int pt = int(table.rows.indexOf(QStringLiteral("pt_BR.po")));
        // indexOf gives -1 for a missing file and 0 is the project's row, so a catalogue has to be
        // above 0.
        QVERIFY(de > 0 && pt > 0);
        QCOMPARE(table.cellText(de, 1), QStringLiteral("de-CH"));
        QCOMPARE(table.cellText(pt, 1), QStringLiteral("pt-BR"));
        QCOMPARE(table.cellText(de, 2), languageDisplayName(QStringLiteral("de-CH")));
        // Column 3 holds the switch, which is 1 for a newly found catalogue. Column 1 has no
        // switch and answers -1.
        QCOMPARE(table.cellInt(de, 3), 1);
        QCOMPARE(table.cellInt(de, 1), -1);

        TscConfigObjectProjectSettings *settings = settingsOf(*controller);
        QCOMPARE(settings->translationsAvailable().value(QStringLiteral("de.po")).toString(), QStringLiteral("de-CH"));
        // Reading the folder has filled the settings by now, but that is not a user's change and
        // must not become an undo step.
        QCOMPARE(controller->undoStack()->count(), 0);

        // A switched-off translation keeps its switch when its file leaves the folder.
        table.editCell(de, 3);
        QVERIFY(QFile::remove(folder + QStringLiteral("/de.po")));
        // The table learns of the removal through its folder watcher, which reports from the event
        // loop. The wait keeps that loop running for up to 20 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(!table.rows.contains(QStringLiteral("de.po")), 20000);
        QVERIFY(!settings->translationsAvailable().contains(QStringLiteral("de.po")));
        QVERIFY(!settings->translationsNames().contains(QStringLiteral("de.po")));
        // The file's language and title entries are gone, but the entry made by switching it off
        // stays, so the choice can apply again if the file returns.
        QVERIFY(settings->translationsEnabled().contains(QStringLiteral("de.po")));
    }

    void switchesAndTitlesAreUndoSteps()
    {
        QTemporaryDir tmp;
        const auto controller = controllerFor(tmp.path());
        QDir(tmp.path()).mkdir(QStringLiteral("translations"));
        const QString folder = tmp.filePath(QStringLiteral("translations"));
        writeCatalogue(folder + QStringLiteral("/fr.po"), QByteArray());
        TranslationsTable table(controller.get(), nullptr);
        table.setFolder(folder);
        QUndoStack *stack = controller->undoStack();

        // The project's row cannot be switched, so the edit is ignored and leaves no step.
        table.editCell(0, 3);
        QCOMPARE(stack->count(), 0);
        // The switch starts at 1, so this edit takes it to 0. Undo must bring back 1 and redo 0
        // again.
        table.editCell(1, 3);
        QCOMPARE(stack->count(), 1);
        QCOMPARE(stack->text(0), QStringLiteral("Modify Translations Settings"));
        QCOMPARE(table.cellInt(1, 3), 0);
        QVERIFY(!settingsOf(*controller)->translationsEnabled().value(QStringLiteral("fr.po")).toBool());
        stack->undo();
        QCOMPARE(table.cellInt(1, 3), 1);
        stack->redo();
        QCOMPARE(table.cellInt(1, 3), 0);

        table.editCell(1, 2);
        QCOMPARE(table.titleEditor->text(), table.cellText(1, 2));
        // The signal is emitted by hand in place of a key press or a loss of focus. With the title
        // unchanged, the count stays at 1.
        emit table.titleEditor->editingFinished();
        QCOMPARE(stack->count(), 1);
        table.titleEditor->setText(QStringLiteral("Français (Suisse)"));
        emit table.titleEditor->editingFinished();
        QCOMPARE(stack->count(), 2);
        QCOMPARE(settingsOf(*controller)->translationsNames().value(QStringLiteral("fr.po")).toString(),
                 QStringLiteral("Français (Suisse)"));
        stack->undo();
        // No title was stored before the edit, so undoing it brings back the name derived from the
        // language code.
        QCOMPARE(table.cellText(1, 2), languageDisplayName(QStringLiteral("fr")));
    }

    void theSameFolderIsNotReread()
    {
        QTemporaryDir tmp;
        const auto controller = controllerFor(tmp.path());
        TranslationsTable table(controller.get(), nullptr);
        table.setFolder(tmp.path());
        TscConfigObjectProjectSettings *settings = settingsOf(*controller);
        QVERIFY(!settings->translationsAvailable().isEmpty());
        // The emptied map serves as a marker: a second read of the folder would fill it again, so
        // finding it still empty shows that setFolder returned early.
        settings->setTranslationsAvailable(QVariantMap());
        table.setFolder(tmp.path());
        QVERIFY(settings->translationsAvailable().isEmpty());
        QCOMPARE(table.folderWatcher.directories().size(), 1);
    }

    void languageChangeRebuildsTheProjectRow()
    {
        QTemporaryDir tmp;
        const auto controller = controllerFor(tmp.path());
        TranslationsTable table(controller.get(), nullptr);
        table.setFolder(tmp.path());
        auto *settings = new BcProjectSettings(controller->project());
        settings->language = QStringLiteral("de");
        // The change goes through the controller, and setFolder is not called again, so the table
        // has to refresh row 0 by itself.
        controller->slotModifyProjectSettings(settings);
        QCOMPARE(table.cellText(0, 1), QStringLiteral("de"));
        QCOMPARE(table.cellText(0, 2), languageDisplayName(QStringLiteral("de")));
    }

    void panelRelaysAndShowsTheFolder()
    {
        QTemporaryDir tmp;
        const auto controller = controllerFor(tmp.path());
        BcProjectTranslationsPanel panel(controller.get());
        QDir(tmp.path()).mkdir(QStringLiteral("translations"));
        // The path is relative and has to be resolved against the project's folder, not the
        // working directory.
        panel.setTranslationsFolder(QStringLiteral("translations"));
        QCOMPARE(QDir(panel.translationsTable->folder).absolutePath(),
                 QDir(tmp.filePath(QStringLiteral("translations"))).absolutePath());

        // The spies are connected after the folder is set, so signals from that setup do not enter
        // the counts.
        QSignalSpy settingsChanged(&panel, &BcProjectTranslationsPanel::translationsSettingsChanged);
        QSignalSpy languageSelected(&panel, &BcProjectTranslationsPanel::languageSelected);
        panel.hotspotsCheckBox->setChecked(!panel.hotspotsCheckBox->isChecked());
        QCOMPARE(settingsChanged.count(), 1);
        // A combo box reports just a real change of index, so the last entry must not be the
        // current one.
        panel.languageSelector->subCombo->setCurrentIndex(panel.languageSelector->subCombo->count() - 1);
        QCOMPARE(languageSelected.count(), 1);

        panel.resize(600, 400);
        const QImage image = panel.grab().toImage();
        QVERIFY(!image.isNull());
        // A panel that painted nothing would have one colour throughout. Every third pixel in both
        // directions is compared with the corner until one differs.
        const QRgb first = image.pixel(0, 0);
        bool varied = false;
        for (int y = 0; y < image.height() && !varied; y += 3) {
            for (int x = 0; x < image.width() && !varied; x += 3)
                varied = image.pixel(x, y) != first;
        }
        QVERIFY(varied);
    }
};

TURNSCOPE_TEST(TstTranslationsTable);
#include "tst_translationstable.moc"
