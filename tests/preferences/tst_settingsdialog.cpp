/*
 * Drives the settings dialog through its widgets and checks what reaches the settings, which boxes
 * appear and which controls are enabled. A typical test creates a PreferencesFixture, stores its
 * starting values, builds the dialog, changes widgets and presses OK or Cancel. That order
 * matters: the fixture's constructor clears the settings, and the dialog shows what it finds when
 * it is built. Message boxes are answered by the fixture and their texts collected in its list,
 * while other dialogs go to the handler a test installs.
 */
#include "common/bcappsettings.h"
#include "preferences/dialogobjectsettings.h"
#include "preferences/preferencestestsupport.h"
#include "testsupport/testsupport.h"

#include "common/bcfilelineedit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QInputDialog>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QtTest>

namespace {

// Finds a widget by its exact label, for controls looked up without an object name. The first
// match wins and a missing one gives null; the callers use the result at once, so a changed label
// in the dialog has to be changed in the tests too.
template <typename T>
T *byText(QWidget *root, const QString &text)
{
    for (T *widget : root->findChildren<T *>()) {
        if (widget->text() == text)
            return widget;
    }
    return nullptr;
}

void pressCancel(DialogObjectSettings &dialog)
{
    dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Cancel)->click();
}

const QString languageBox = QStringLiteral("You need to restart the application to enable the selected language.");
const QString themeBox = QStringLiteral("You need to restart the application to enable the selected theme.");

} // namespace

class TestSettingsDialog : public QObject
{
    Q_OBJECT

private slots:
    void theme_data()
    {
        // An invalid QVariant in the first two columns means that the key is absent before the
        // dialog opens, and in the last two that it must be absent after OK. An empty "chosen"
        // leaves the radio buttons alone.
        QTest::addColumn<QVariant>("dark");
        QTest::addColumn<QVariant>("system");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QVariant>("writtenDark");
        QTest::addColumn<QVariant>("writtenSystem");

        QTest::newRow("nothing stored shows Dark and OK writes nothing")
            << QVariant() << QVariant() << "Dark" << "" << QVariant() << QVariant();
        // Both flags set is a contradictory state that shows as System. OK tidies it up to dark =
        // false and system = true, and because the dark flag changes, the restart box appears
        // although nobody clicked anything.
        QTest::newRow("system wins over dark; OK writes both and a box")
            << QVariant(true) << QVariant(true) << "System" << "" << QVariant(false) << QVariant(true);
        QTest::newRow("light stays light without a box")
            << QVariant(false) << QVariant(false) << "Light" << "" << QVariant(false) << QVariant(false);
        QTest::newRow("choosing Light writes both and a box")
            << QVariant() << QVariant() << "Dark" << "Light" << QVariant(false) << QVariant(false);
    }

    void theme()
    {
        QFETCH(QVariant, dark);
        QFETCH(QVariant, system);
        QFETCH(QString, shown);
        QFETCH(QString, chosen);
        QFETCH(QVariant, writtenDark);
        QFETCH(QVariant, writtenSystem);
        PreferencesFixture fixture;
        // Only valid values are stored, so that rows with nothing stored really start without the
        // keys.
        if (dark.isValid())
            QSettings().setValue(BcAppSettings::darkTheme.key(), dark);
        if (system.isValid())
            QSettings().setValue(BcAppSettings::systemTheme.key(), system);
        DialogObjectSettings dialog;
        QVERIFY(byText<QRadioButton>(&dialog, shown)->isChecked());
        if (!chosen.isEmpty())
            byText<QRadioButton>(&dialog, chosen)->click();
        pressOk(dialog);

        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        const QSettings settings;
        // value() returns an invalid QVariant for a missing key, so this comparison also catches a
        // key written when it should have been left out.
        QCOMPARE(settings.value(BcAppSettings::darkTheme.key()), writtenDark);
        QCOMPARE(settings.value(BcAppSettings::systemTheme.key()), writtenSystem);
        // Holds for the rows above: the System row changes the stored dark flag, and a chosen
        // theme differs from the shown one. In the remaining rows OK stores nothing new and no box
        // may appear.
        const bool changed = (shown == QLatin1String("System")) || !chosen.isEmpty();
        QCOMPARE(fixture.boxes, changed ? QStringList{themeBox} : QStringList());
    }

    void unknownLanguageFallsBackToSystemDefault()
    {
        PreferencesFixture fixture;
        // No entry of the list has this code, so the dialog selects the first one, whose code is
        // empty. OK then replaces "xx" with the empty text, which counts as a change of language
        // and brings up the box.
        QSettings().setValue(BcAppSettings::language.key(), QStringLiteral("xx"));
        DialogObjectSettings dialog;
        QCOMPARE(dialog.findChild<QComboBox *>(QStringLiteral("language"))->currentText(),
                 QStringLiteral("System Default"));
        pressOk(dialog);
        QCOMPARE(QSettings().value(BcAppSettings::language.key()), QVariant(QString()));
        QCOMPARE(fixture.boxes, QStringList{languageBox});
    }

    void languageListNamesTheTranslations()
    {
        PreferencesFixture fixture;
        QTemporaryDir folder;
        // Real translation files are copied because the labels come from more than the file name:
        // the German one is listed as "Deutsch".
        for (const QString &name : {QStringLiteral("turnscope_de.qm"), QStringLiteral("turnscope_fr.qm")})
            QVERIFY(QFile::copy(TestSupport::dataPath(QStringLiteral("languages/") + name), folder.filePath(name)));
        // A file with the right ending but another prefix; neither its name nor its code may turn
        // up in the list.
        QFile other(folder.filePath(QStringLiteral("other_it.qm")));
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.close();
        QSettings().setValue(BcAppSettings::languageFolder.key(), folder.path());
        QSettings().setValue(BcAppSettings::language.key(), QStringLiteral("de"));

        DialogObjectSettings dialog;
        const QComboBox *languages = dialog.findChild<QComboBox *>(QStringLiteral("language"));
        QStringList labels;
        QStringList codes;
        for (int i = 0; i < languages->count(); ++i) {
            labels.append(languages->itemText(i));
            codes.append(languages->itemData(i).toString());
        }
        // U+202D, the left-to-right override, stands before the bracketed code and keeps it in
        // that order next to a right-to-left language name. It is invisible, so the expected
        // labels are put together from pieces.
        const QChar ltr(0x202D);
        // The French label starts with a space because the test translation gives no language
        // name. System Default and English come first and do not depend on the folder.
        QCOMPARE(labels, QStringList({QStringLiteral("System Default"), QStringLiteral("English ") + ltr + QStringLiteral("(en)"),
                                      QStringLiteral("Deutsch ") + ltr + QStringLiteral("(de)"),
                                      QStringLiteral(" ") + ltr + QStringLiteral("(fr)")}));
        QCOMPARE(codes, QStringList({QString(), QStringLiteral("en"), QStringLiteral("de"), QStringLiteral("fr")}));
        QCOMPARE(languages->currentData().toString(), QStringLiteral("de"));
        pressOk(dialog);
        // The stored "de" is still selected, so OK finds no change of language and asks for no
        // restart.
        QVERIFY(fixture.boxes.isEmpty());
    }

    void filter_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("written");
        // A missing value and an unusable one are treated differently: without a key the dialog
        // offers Mitchell (12), while a stored 0 or 17 falls back to Box (1).
        QTest::newRow("absent shows Mitchell") << QVariant() << "Mitchell" << 12;
        QTest::newRow("0 shows Box") << QVariant(0) << "Box" << 1;
        QTest::newRow("17 shows Box") << QVariant(17) << "Box" << 1;
        // The misspelt label is the text the dialog shows, so the test has to repeat it letter by
        // letter.
        QTest::newRow("9 is the quadratic one as spelt") << QVariant(9) << "Quadardic" << 9;
    }

    void filter()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, shown);
        QFETCH(int, written);
        PreferencesFixture fixture;
        if (stored.isValid())
            QSettings().setValue(BcAppSettings::resamplingFilter.key(), stored);
        DialogObjectSettings dialog;
        QCOMPARE(dialog.findChild<QComboBox *>(QStringLiteral("filter"))->currentText(), shown);
        pressOk(dialog);
        // OK writes the number of the filter on display, so an unusable value is replaced: 17 in
        // the settings becomes 1.
        QCOMPARE(QSettings().value(BcAppSettings::resamplingFilter.key()).toInt(), written);
    }

    void folders()
    {
        PreferencesFixture fixture;
        DialogObjectSettings dialog;
        // The edits are told apart by their order in the dialog alone: 0 is the skin folder, 1 the
        // components, 2 the HTML templates. Moving a field on the page means changing these
        // indexes.
        const QList<BcFileLineEdit *> edits = dialog.findChildren<BcFileLineEdit *>();
        QCOMPARE(edits.size(), 5);
        // The fixture names its folders after the settings key without its first section, which
        // leaves "skin/dir" here.
        QCOMPARE(edits.at(0)->text(), QDir::toNativeSeparators(fixture.folderPath(QStringLiteral("skin/dir"))));
        // Skin: untouched; components: emptied; HTML templates: typed.
        edits.at(1)->setText(QString());
        const QString typed = fixture.folderPath(QStringLiteral("mine/templates"));
        edits.at(2)->setText(QDir::toNativeSeparators(typed));
        pressOk(dialog);
        const QSettings settings;
        // A folder left alone is not written, even though the edit shows a path. The key stays
        // absent, so the path is not frozen as if the user had chosen it.
        QVERIFY(!settings.contains(BcAppSettings::skinFolder.key()));
        // An emptied field is stored as an empty text, which differs from an absent key, although
        // the fixture's look-up treats both as no choice.
        QCOMPARE(settings.value(BcAppSettings::skinComponentsFolder.key()), QVariant(QString()));
        // The path was typed with native separators and is stored with forward slashes.
        QCOMPARE(settings.value(BcAppSettings::htmlTemplateFolder.key()).toString(), typed);
        QVERIFY(!settings.contains(BcAppSettings::turntableFolder.key()));
    }

    void backupFolderIsStoredWithSlashes()
    {
        PreferencesFixture fixture;
        DialogObjectSettings dialog;
        // Unlike the folders above, the backup folder is written by OK even when its field was not
        // touched.
        pressOk(dialog);
        const QString stored = QSettings().value(BcAppSettings::autoBackupFolder.key()).toString();
        QCOMPARE(stored, fixture.folderPath(QStringLiteral("Autobackup")));
        QVERIFY(!stored.contains(QLatin1Char('\\')));
    }

    void controlsFollowTheirSwitches()
    {
        PreferencesFixture fixture;
        // QSettings objects for the same settings share their data within a process, so this one
        // also sees what the dialog writes on OK.
        QSettings settings;
        settings.setValue(BcAppSettings::checkUpdates.key(), false);
        settings.setValue(BcAppSettings::checkUpdatesBeta.key(), true);
        settings.setValue(BcAppSettings::webServerSslPort.key(), 8443);
        DialogObjectSettings dialog;
        QCheckBox *beta = byText<QCheckBox>(&dialog, QStringLiteral("Include beta versions"));
        // The beta box depends on the update check. Switching that off disables the box but keeps
        // its tick, so the user's choice is back when the check is switched on again.
        QVERIFY(!beta->isEnabled());
        QVERIFY(beta->isChecked());
        byText<QCheckBox>(&dialog, QStringLiteral("Check for updates every 7 days"))->setChecked(true);
        QVERIFY(beta->isEnabled());
        const QList<QSpinBox *> spins = dialog.findChildren<QSpinBox *>();
        // Finds the port by its value, so 8443 must not occur in another spin box. Null means that
        // no box shows the value.
        auto spinWithValue = [&](int value) {
            for (QSpinBox *spin : spins)
                if (spin->value() == value)
                    return spin;
            return static_cast<QSpinBox *>(nullptr);
        };
        // HTTPS is off by default and its port is disabled for that reason, yet OK must still
        // write the 8443 back unharmed.
        QVERIFY(!spinWithValue(8443)->isEnabled());
        pressOk(dialog);
        QCOMPARE(settings.value(BcAppSettings::webServerSslPort.key()).toInt(), 8443);
        QCOMPARE(settings.value(BcAppSettings::checkUpdatesBeta.key()).toBool(), true);
        // Neither key was stored beforehand, so 0 and 10 are the defaults the dialog showed and OK
        // wrote.
        QCOMPARE(settings.value(BcAppSettings::webServerPort.key()).toInt(), 0);
        QCOMPARE(settings.value(BcAppSettings::autoBackupCount.key()).toInt(), 10);
    }

    void resetWarningsActsAtOnce()
    {
        PreferencesFixture fixture;
        QSettings().setValue(BcAppSettings::messageIgnored(QStringLiteral("somenotice")).key(), true);
        DialogObjectSettings dialog;
        byText<QPushButton>(&dialog, QStringLiteral("Reset warnings"))->click();
        // Cancel comes after the reset on purpose: the ignored messages have to be gone although
        // the dialog is rejected.
        pressCancel(dialog);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(QSettings().childGroups().indexOf(QStringLiteral("ignoremessage")) < 0);
        // OK would have written this key in any case, so its absence shows that nothing else was
        // saved along with the reset.
        QVERIFY(!QSettings().contains(BcAppSettings::autoBackupFolder.key()));
    }

    void feedEditor_data()
    {
        QTest::addColumn<bool>("shift");
        QTest::addColumn<bool>("check");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("opened");
        QTest::addColumn<QVariant>("stored");

        // The address stored before each row. Rows that open no editor, or whose input is refused,
        // expect it unchanged.
        const QVariant before(QStringLiteral("https://feed.example/old.xml"));
        QTest::newRow("Shift and a check open it; https is kept")
            << true << true << "https://feed.example/beta.xml" << true << QVariant("https://feed.example/beta.xml");
        // The invalid QVariant asks for the key to be missing, not for an empty address to be
        // stored.
        QTest::newRow("an empty address removes the key") << true << true << "" << true << QVariant();
        QTest::newRow("a plain http address is refused")
            << true << true << "http://feed.example/beta.xml" << true << before;
        QTest::newRow("without Shift nothing opens") << false << true << "" << false << before;
        QTest::newRow("unchecking with Shift opens nothing") << true << false << "" << false << before;
    }

    void feedEditor()
    {
        QFETCH(bool, shift);
        QFETCH(bool, check);
        QFETCH(QString, typed);
        QFETCH(bool, opened);
        QFETCH(QVariant, stored);
        PreferencesFixture fixture;
        QSettings().setValue(BcAppSettings::updateFeed.key(), QStringLiteral("https://feed.example/old.xml"));
        // The beta box starts in the opposite state, because setChecked() emits a signal only when
        // the state changes. Without this the rows would not switch anything.
        QSettings().setValue(BcAppSettings::checkUpdatesBeta.key(), !check);
        bool editorOpened = false;
        fixture.respond = [&](QDialog *dialog) {
            auto *input = qobject_cast<QInputDialog *>(dialog);
            if (!input)
                return int(QDialog::Rejected);
            editorOpened = true;
            // The comparison macros leave the enclosing function with a plain return, which a
            // handler returning int does not allow. The inner lambda returns void; after a failure
            // in it the handler still goes on and closes the editor.
            [&] {
                QCOMPARE(input->windowTitle(), QStringLiteral("Change AppCast Feed"));
                QCOMPARE(input->textValue(), QStringLiteral("https://feed.example/old.xml"));
            }();
            input->setTextValue(typed);
            return int(QDialog::Accepted);
        };
        DialogObjectSettings dialog;
        // Replaces the dialog's source of modifier keys, so Shift can be held without a real
        // keyboard. It has to be in place before the box is switched.
        dialog.keyboardModifiers = [shift] { return shift ? Qt::ShiftModifier : Qt::NoModifier; };
        byText<QCheckBox>(&dialog, QStringLiteral("Include beta versions"))->setChecked(check);
        QCOMPARE(editorOpened, opened);
        // The editor's result must already be stored at this point, since Cancel saves nothing.
        pressCancel(dialog);
        QCOMPARE(QSettings().value(BcAppSettings::updateFeed.key()), stored);
        // Only the refused http address brings up a box. The other rows, including the one with
        // the empty address, must not show exactly one.
        QCOMPARE(fixture.boxes.size() == 1, typed.startsWith(QLatin1String("http:")));
    }

    void serverRestartIsAskedForAddressAndPorts_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("restart");
        QTest::newRow("nothing changed") << "" << false;
        QTest::newRow("another port") << "port" << true;
        QTest::newRow("beyond the local host") << "local" << true;
        QTest::newRow("HTTPS on") << "https" << true;
        // Starting the server with the program does not alter where it listens, so this change
        // alone asks for no restart.
        QTest::newRow("only the start-up switch") << "startup" << false;
    }

    void serverRestartIsAskedForAddressAndPorts()
    {
        QFETCH(QString, change);
        QFETCH(bool, restart);
        PreferencesFixture fixture;
        DialogObjectSettings dialog;
        QList<QSpinBox *> ports;
        for (QSpinBox *spin : dialog.findChildren<QSpinBox *>()) {
            // The port boxes are the ones that show "Auto" for their special value, which keeps
            // the other spin boxes out. The first is the plain HTTP port, as the check of the
            // stored 8080 below relies on.
            if (spin->specialValueText() == QLatin1String("Auto"))
                ports.append(spin);
        }
        QCOMPARE(ports.size(), 2);
        if (change == QLatin1String("port"))
            ports.first()->setValue(8080);
        else if (change == QLatin1String("local"))
            byText<QCheckBox>(&dialog, QStringLiteral("Only local host"))->setChecked(false);
        else if (change == QLatin1String("https"))
            byText<QCheckBox>(&dialog, QStringLiteral("Enabled"))->setChecked(true);
        else if (change == QLatin1String("startup"))
            byText<QCheckBox>(&dialog, QStringLiteral("Open server on startup"))->setChecked(true);
        pressOk(dialog);
        QCOMPARE(dialog.webServerChanged(), restart);
        // The setting is written either way; the answer compares with what was stored.
        if (change == QLatin1String("port"))
            QCOMPARE(QSettings().value(BcAppSettings::webServerPort.key()).toInt(), 8080);
    }

    void restartNotesStandBesideTheirSettings()
    {
        PreferencesFixture fixture;
        DialogObjectSettings dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        int notes = 0;
        // findChildren() also reaches labels on pages that are not current, so one pass covers the
        // whole dialog.
        for (QLabel *label : dialog.findChildren<QLabel *>()) {
            if (label->text() == QLatin1String("(takes effect after a restart)"))
                ++notes;
        }
        // Language and theme; everything else takes effect when OK is pressed.
        QCOMPARE(notes, 2);
    }

    void everyTabIsDrawn()
    {
        PreferencesFixture fixture;
        DialogObjectSettings dialog;
        dialog.resize(800, 600);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTabWidget *tabs = dialog.tabs();
        QStringList titles;
        for (int i = 0; i < tabs->count(); ++i) {
            // A page is made current before it is grabbed, so that it has been laid out and shown.
            // A blank page is reported by its title.
            tabs->setCurrentIndex(i);
            titles.append(tabs->tabText(i));
            QVERIFY2(WidgetTestSupport::isNotBlank(tabs->currentWidget()->grab().toImage()),
                     qPrintable(tabs->tabText(i)));
        }
        QCOMPARE(titles, QStringList({QStringLiteral("General"), QStringLiteral("Files"), QStringLiteral("Web Server"),
                                      QStringLiteral("Images/Skin Editor"), QStringLiteral("Keyboard Shortcuts")}));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Settings"));
    }
};

TURNSCOPE_TEST(TestSettingsDialog);
#include "tst_settingsdialog.moc"
