// The capture settings panel: opening it changes no setting, user changes write only what
// they change, the source, folder-mode and storage rules, the rename pattern and the
// summary of file names with its documentation link.
#include "panelfixture.h"

#include "common/bcappsettings.h"
#include "common/bcfilelineedit.h"
#include "common/widgettestsupport.h"
#include "panels/capturepropertieswidget.h"
#include "project/bcimagenamepattern.h"
#include "testsupport/testsupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QtTest>

#include <memory>

namespace {

using Values = QMap<QString, QVariant>;

// The panel is not built with the fixture but by open(), so a test can store settings first and
// have the panel read them. Until open() has run, panel is null and the widget readers below must
// not be called.
struct CapturePanel : PanelTest::Fixture
{
    explicit CapturePanel(int columns = 1, int rows = 1, int states = 1)
    {
        // The dimensions are set before a panel exists, so its first summary is already made for
        // them.
        project()->setDimensions(columns, rows, states, 1);
    }
    // A second call builds the new panel before the old one is destroyed. The new one starts from
    // the settings stored by then.
    void open() { panel = std::make_unique<CapturePropertiesWidget>(controller); }

    template <typename W>
    W *widget(const char *name) const
    {
        // A name without a matching widget ends the test program, so callers need no null check.
        return PanelTest::child<W>(panel.get(), name);
    }
    QComboBox *list(const char *name) const { return widget<QComboBox>(name); }
    QCheckBox *check(const char *name) const { return widget<QCheckBox>(name); }
    QLineEdit *pattern() const { return widget<QLineEdit>("pattern"); }
    QString summary() const { return widget<QLabel>("summary")->text(); }
    // setText() does not emit editingFinished, so it is emitted by hand, as if the user had left
    // the field.
    void finishPattern(const QString &text) const
    {
        pattern()->setText(text);
        emit pattern()->editingFinished();
    }

    // As a member of the derived struct it is destroyed before the controller held in the base.
    std::unique_ptr<CapturePropertiesWidget> panel;
};

// Reads through a fresh QSettings, not through the panel. A key that is not stored gives an
// invalid variant, which toInt() turns into 0 and toBool() into false.
template <typename T>
QVariant stored(const BcAppSetting<T> &setting)
{
    return QSettings().value(setting.key());
}

// sync() writes pending changes out first, so the bytes include what was set just before. The
// result is empty when the file cannot be opened, for example because nothing has been saved yet.
QByteArray settingsFile()
{
    QSettings settings;
    settings.sync();
    QFile file(settings.fileName());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Stands in for the browser. QDesktopServices calls its handler by slot name, so this has to be a
// QObject with a slot that takes a QUrl.
class UrlRecorder : public QObject
{
    Q_OBJECT
public slots:
    void open(const QUrl &url) { urls << url; }

public:
    QList<QUrl> urls;
};

} // namespace

class TestCapturePanel : public QObject
{
    Q_OBJECT
private slots:
    // Builds one fixture and drops it at once, so that prepareApplication() has run before init()
    // first touches the settings.
    void initTestCase() { PanelTest::Fixture(); }
    // Removing a group removes the keys below it, so each test and each data row starts without
    // capture settings.
    void init() { QSettings().remove(QStringLiteral("capture")); }
    void defaultsWithoutSettings();
    void openingWritesNothing_data();
    void openingWritesNothing();
    void clampedValuesStayUnlessEdited();
    void shootToRamStoresRenaming();
    void imageSourceRules();
    void patternBackToDefaultRemovesIt();
    void summaryRows_data();
    void summaryRows();
    void summaryEscapesNames();
    void documentationLinkOpensTheHelp();
    void notBlank();
};

void TestCapturePanel::defaultsWithoutSettings()
{
    CapturePanel f;
    f.open();
    // isVisible() is false for children of a window that is not shown, so the visibility checks
    // need this.
    f.panel->show();
    QCOMPARE(f.list("trigger")->currentText(), QStringLiteral("USB/PTP"));
    QCOMPARE(f.widget<QDoubleSpinBox>("preTriggerDelay")->value(), 1.0);
    QCOMPARE(f.widget<QDoubleSpinBox>("postTriggerDelay")->value(), 0.0);
    QCOMPARE(f.list("imageSource")->currentText(), QStringLiteral("USB/PTP"));
    QVERIFY(!f.widget<BcFileLineEdit>("watchedFolder")->isVisible());
    QCOMPARE(f.list("folderMode")->currentText(), QStringLiteral("Link"));
    QVERIFY(!f.list("folderMode")->isVisible());
    QVERIFY(f.check("shootToRam")->isVisible() && !f.check("shootToRam")->isChecked());
    QVERIFY(f.check("interleaved")->isVisible() && !f.check("interleaved")->isChecked());
    QVERIFY(!f.check("renameFiles")->isChecked());
    // The field shows the project's own pattern even while renaming is off and it takes no input.
    QCOMPARE(f.pattern()->text(), f.project()->defaultImageNamePattern());
    QVERIFY(!f.pattern()->isEnabled());
}

void TestCapturePanel::openingWritesNothing_data()
{
    QTest::addColumn<Values>("settings");
    QTest::newRow("nothing stored") << Values{};
    using namespace BcAppSettings;
    QTest::newRow("a full set") << Values{{captureTriggerMode.key(), 1},
                                          {capturePreTriggerDelay.key(), 2.5},
                                          {capturePostTriggerDelay.key(), 0.5},
                                          {captureDownloadMode.key(), 1},
                                          {captureWatchedFolder.key(), "/tmp/in"},
                                          {captureFolderMode.key(), 2},
                                          {captureShootToRam.key(), false},
                                          {captureInterleavedDownload.key(), true},
                                          {captureRenameFiles.key(), true},
                                          {captureRenamePattern.key(), "'a'+column"}};
    // The panel cannot show these numbers as they are. It may show the nearest it has, but must
    // not store that in their place.
    QTest::newRow("values outside the widgets' ranges")
        << Values{{captureTriggerMode.key(), 7}, {capturePreTriggerDelay.key(), 5000},
                  {captureDownloadMode.key(), -3}, {captureFolderMode.key(), 9}};
    // A click on shootToRam would also tick and store renaming. Merely opening the panel with this
    // pair must not bring the two into line in the file.
    QTest::newRow("shoot to RAM without renaming")
        << Values{{captureShootToRam.key(), true}, {captureRenameFiles.key(), false}};
}

void TestCapturePanel::openingWritesNothing()
{
    QFETCH(Values, settings);
    {
        QSettings s;
        for (auto it = settings.constBegin(); it != settings.constEnd(); ++it)
            s.setValue(it.key(), it.value());
    }
    // Taken after the row's values are stored, so only the panel can cause a difference.
    const QByteArray before = settingsFile();
    {
        // The block ends the panel's life before the file is read again, so a write on closing
        // would show up too.
        CapturePanel f;
        f.open();
        f.panel->show();
    }
    QCOMPARE(settingsFile(), before);
}

void TestCapturePanel::clampedValuesStayUnlessEdited()
{
    // Both values lie beyond what the widgets reach: 5000 is shown as 1000 and trigger mode 7 as
    // the last entry, index 2.
    QSettings().setValue(BcAppSettings::capturePreTriggerDelay.key(), 5000);
    QSettings().setValue(BcAppSettings::captureTriggerMode.key(), 7);
    CapturePanel f;
    f.open();
    QCOMPARE(f.widget<QDoubleSpinBox>("preTriggerDelay")->value(), 1000.0);
    QCOMPARE(f.list("trigger")->currentIndex(), 2);

    // An edit stores its own key only. If the panel stored all its fields, 5000 would become 1000
    // and 7 would become 2 here.
    f.widget<QDoubleSpinBox>("postTriggerDelay")->setValue(3);
    QCOMPARE(stored(BcAppSettings::capturePostTriggerDelay).toDouble(), 3.0);
    QCOMPARE(stored(BcAppSettings::capturePreTriggerDelay).toInt(), 5000);
    QCOMPARE(stored(BcAppSettings::captureTriggerMode).toInt(), 7);

    // Once the user picks a trigger mode, the 7 is replaced; the delay, still unedited, keeps its
    // 5000.
    f.list("trigger")->setCurrentIndex(1);
    QCOMPARE(stored(BcAppSettings::captureTriggerMode).toInt(), 1);
    QCOMPARE(stored(BcAppSettings::capturePreTriggerDelay).toInt(), 5000);
}

void TestCapturePanel::shootToRamStoresRenaming()
{
    CapturePanel f;
    f.open();
    f.panel->show();
    // One click changes two settings: renaming is ticked, locked and stored along with it, and the
    // pattern can be edited.
    f.check("shootToRam")->click();
    QVERIFY(f.check("renameFiles")->isChecked());
    QVERIFY(!f.check("renameFiles")->isEnabled());
    QVERIFY(f.pattern()->isEnabled());
    QCOMPARE(stored(BcAppSettings::captureShootToRam).toBool(), true);
    QCOMPARE(stored(BcAppSettings::captureRenameFiles).toBool(), true);
}

void TestCapturePanel::imageSourceRules()
{
    CapturePanel f;
    f.open();
    f.panel->show();
    // Renaming is ticked first, so that its being cleared by the next step can be seen.
    f.check("renameFiles")->click();
    QVERIFY(f.check("renameFiles")->isChecked());

    // The folder mode is still at its default, Link, so switching to the watched folder also
    // clears and locks renaming.
    f.list("imageSource")->setCurrentIndex(1);
    QVERIFY(f.widget<BcFileLineEdit>("watchedFolder")->isVisible());
    QVERIFY(f.list("folderMode")->isVisible());
    QVERIFY(!f.check("shootToRam")->isVisible());
    QVERIFY(f.check("interleaved")->isVisible());
    // Link uses the file where it lies: no renaming.
    QVERIFY(!f.check("renameFiles")->isChecked());
    QVERIFY(!f.check("renameFiles")->isEnabled());
    QCOMPARE(stored(BcAppSettings::captureDownloadMode).toInt(), 1);

    // The unchecked rename box is stored with the next change.
    f.list("folderMode")->setCurrentIndex(1);
    // Leaving Link unlocks the box but does not tick it again.
    QVERIFY(f.check("renameFiles")->isEnabled());
    QCOMPARE(stored(BcAppSettings::captureFolderMode).toInt(), 1);
    QCOMPARE(stored(BcAppSettings::captureRenameFiles).toBool(), false);

    // The third source hides the folder and storage controls alike, while renaming stays
    // available.
    f.list("imageSource")->setCurrentIndex(2);
    QVERIFY(!f.check("shootToRam")->isVisible());
    QVERIFY(!f.check("interleaved")->isVisible());
    QVERIFY(!f.list("folderMode")->isVisible());
    QVERIFY(f.check("renameFiles")->isEnabled());
}

void TestCapturePanel::patternBackToDefaultRemovesIt()
{
    CapturePanel f;
    f.open();
    const QString defaultPattern = f.project()->defaultImageNamePattern();
    f.finishPattern(QStringLiteral("'shot_' + column"));
    QCOMPARE(stored(BcAppSettings::captureRenamePattern).toString(), QStringLiteral("'shot_' + column"));

    // Entering the project's own pattern removes the key instead of storing a copy, so the setting
    // is then the same as one that was never made.
    f.finishPattern(defaultPattern);
    QVERIFY(!QSettings().contains(BcAppSettings::captureRenamePattern.key()));

    // A panel opened later shows the project's pattern.
    f.open();
    QCOMPARE(f.pattern()->text(), defaultPattern);
}

void TestCapturePanel::summaryRows_data()
{
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("states");
    QTest::addColumn<QStringList>("labels");
    // Each cell is column, row and state, counted from 0, and belongs to the label at the same
    // index.
    QTest::addColumn<QList<QList<int>>>("cells");

    QTest::newRow("10 x 1 x 1: first and last column")
        << 10 << 1 << 1 << QStringList{"Column 0, Row 0:", "Column 9, Row 0:"} << QList<QList<int>>{{0, 0, 0}, {9, 0, 0}};
    // The walk goes to the end of one dimension after another: column 9 of 10, then row 2 of 3,
    // then state 1 of 2. A dimension of size 1 adds no line, which is why the row above has only
    // two.
    QTest::newRow("10 x 3 x 2: up to the last state")
        << 10 << 3 << 2
        << QStringList{"Column 0, Row 0:", "Column 9, Row 0:", "Column 9, Row 2:", "Column 9, Row 2, State 1:"}
        << QList<QList<int>>{{0, 0, 0}, {9, 0, 0}, {9, 2, 0}, {9, 2, 1}};
}

void TestCapturePanel::summaryRows()
{
    QFETCH(int, columns);
    QFETCH(int, rows);
    QFETCH(int, states);
    QFETCH(QStringList, labels);
    QFETCH(QList<QList<int>>, cells);

    CapturePanel f(columns, rows, states);
    f.open();
    const QString html = f.summary();
    // The count rules out extra lines, which the search below would not notice.
    QCOMPARE(html.count(QStringLiteral("<tr>")), labels.size());
    int from = 0;
    for (int i = 0; i < labels.size(); ++i) {
        const QList<int> &c = cells.at(i);
        // The expected name comes from the same evaluation and the pattern the panel shows, so a
        // change of the default pattern does not break this test.
        const QString name = evaluateImageNamePattern(f.pattern()->text(), c.at(0), c.at(1), c.at(2), 0, columns,
                                                      rows, states, 1, &f.config());
        // Passing both values in one arg() call keeps a percent sign in the first from being taken
        // for a place marker. The name goes in unescaped, so it must hold no HTML special
        // characters.
        const QString row = QStringLiteral("<td>%1</td>\n<td><b>%2</b></td>").arg(labels.at(i), name);
        const int at = html.indexOf(row, from);
        QVERIFY2(at >= 0, qPrintable(row));
        // The next search starts behind this match, which makes the order of the lines count.
        from = at + row.size();
    }
}

void TestCapturePanel::summaryEscapesNames()
{
    // With two columns the summary ends at column 1, the 1 that follows the escaped ampersand
    // below.
    CapturePanel f(2);
    f.open();
    f.finishPattern(QStringLiteral("'<i>x</i>&' + column"));
    QVERIFY(f.summary().contains(QStringLiteral("&lt;i&gt;x&lt;/i&gt;&amp;1")));
    QVERIFY(!f.summary().contains(QStringLiteral("<i>")));
}

void TestCapturePanel::documentationLinkOpensTheHelp()
{
    CapturePanel f;
    f.open();
    const QUrl link = CapturePropertiesWidget::documentationLink();
    QVERIFY(f.summary().contains(link.toString(QUrl::FullyEncoded).toHtmlEscaped()));
    UrlRecorder urls;
    // Links of this scheme now go to the recorder, so no browser is started.
    QDesktopServices::setUrlHandler(link.scheme(), &urls, "open");
    emit f.widget<QLabel>("summary")->linkActivated(link.toString());
    // The handler is removed before the comparison, because a failed QCOMPARE returns at once and
    // would leave it pointing at a recorder that is gone.
    QDesktopServices::unsetUrlHandler(link.scheme());
    QCOMPARE(urls.urls, QList<QUrl>{link});
}

void TestCapturePanel::notBlank()
{
    CapturePanel f(4, 2, 1);
    f.open();
    f.panel->resize(360, 520);
    f.panel->show();
    QVERIFY(WidgetTestSupport::isNotBlank(f.panel->grab().toImage()));
}

TURNSCOPE_TEST(TestCapturePanel);
#include "tst_capturepanel.moc"
