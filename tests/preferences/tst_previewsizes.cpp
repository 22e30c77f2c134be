/*
 * Tests the list of preview sizes from two sides: the functions that read and write it in the
 * settings, and the table in DialogObjectSettings that shows and edits it. Lists are flattened to
 * texts such as "Size 1=100x50", so one comparison covers names, sizes and order. Tests that touch
 * the settings or the dialog create a PreferencesFixture first, because its constructor clears the
 * settings and installs the answers to boxes. Sizes stored for a test come after that and before
 * the dialog is built, and the result is read from the dialog or, after OK or Cancel, from the
 * settings.
 */
#include "common/bcappsettings.h"
#include "preferences/dialogobjectsettings.h"
#include "preferences/previewsize.h"
#include "preferences/preferencestestsupport.h"
#include "testsupport/testsupport.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QtTest>

namespace {

QStringList describe(const QList<PreviewSize> &sizes)
{
    QStringList result;
    for (const PreviewSize &size : sizes)
        result.append(size.description + QLatin1Char('=') + size.sizeText());
    return result;
}

QStringList defaults()
{
    QStringList result;
    // Names and values are parallel lists: entry i of one belongs to entry i of the other, and
    // both need at least four entries.
    for (int i = 0; i < 4; ++i)
        result.append(defaultPreviewSizeNames().at(i) + QLatin1Char('=') + defaultPreviewSizeValues().at(i));
    return result;
}

QList<PreviewSize> numbered(int count)
{
    QList<PreviewSize> sizes;
    // Every size is different, so a wrong row shows up in a comparison: numbered(3) gives 100x50,
    // 200x100 and 300x150.
    for (int i = 1; i <= count; ++i)
        sizes.append({QStringLiteral("Size %1").arg(i), 100 * i, 50 * i});
    return sizes;
}

QTableWidget *table(DialogObjectSettings &dialog)
{
    return dialog.findChild<QTableWidget *>(QStringLiteral("previewSizes"));
}

} // namespace

class TestPreviewSizes : public QObject
{
    Q_OBJECT

private slots:
    void builtInSizesStandInForNone()
    {
        PreferencesFixture fixture;
        QCOMPARE(describe(readPreviewSizes()), defaults());
        QCOMPARE(defaults().constFirst(), QStringLiteral("iPhone Portrait (320px)=310x352"));
        DialogObjectSettings dialog;
        QCOMPARE(table(dialog)->item(3, 1)->text(), QStringLiteral("1010x660"));
        QVERIFY(!(table(dialog)->item(0, 0)->flags() & Qt::ItemIsEditable));
        // OK on an untouched dialog writes the built-in sizes out as an ordinary array, hence four
        // entries where nothing was stored before.
        pressOk(dialog);
        QSettings settings;
        QCOMPARE(settings.beginReadArray(BcAppSettings::SkinPreviewSizes::arrayKey()), 4);
        settings.endArray();
    }

    void deletingEverySizeStoresNoneAndBringsBackTheBuiltIns()
    {
        PreferencesFixture fixture;
        {
            DialogObjectSettings dialog;
            table(dialog)->selectAll();
            QPushButton *remove = dialog.findChild<QPushButton *>(QStringLiteral("deletePreviewSize"));
            QVERIFY(remove->isEnabled());
            // A press without a release is enough to delete, so the button acts on the press and
            // not on a completed click. The fixture answers the question with Ok unless told
            // otherwise.
            QTest::mousePress(remove, Qt::LeftButton);
            QCOMPARE(table(dialog)->rowCount(), 0);
            QVERIFY(!remove->isEnabled());
            pressOk(dialog);
        }
        QSettings settings;
        QCOMPARE(settings.beginReadArray(BcAppSettings::SkinPreviewSizes::arrayKey()), 0);
        settings.endArray();
        // beginReadArray() returns 0 both for an empty array and for one never written. The size
        // key tells them apart and proves that OK did store the empty list.
        QVERIFY(settings.contains(BcAppSettings::SkinPreviewSizes::arrayKey() + QStringLiteral("/size")));
        QCOMPARE(describe(readPreviewSizes()), defaults());
    }

    void shrinkingListsReadBackShrunk()
    {
        PreferencesFixture fixture;
        writePreviewSizes(numbered(5));
        // The second write is shorter than the first; entries 4 and 5 of the longer list must not
        // come back.
        writePreviewSizes(numbered(3));
        QCOMPARE(describe(readPreviewSizes()), describe(numbered(3)));
    }

    void twoCellsOfOneRowDeleteOneSize()
    {
        PreferencesFixture fixture;
        writePreviewSizes(numbered(3));
        DialogObjectSettings dialog;
        // Selects both columns of row 1, which makes two selected cells for one size. Deleting
        // once per cell would take Size 3 as well, since it moves up into row 1 after the first
        // removal.
        table(dialog)->setRangeSelected(QTableWidgetSelectionRange(1, 0, 1, 1), true);
        QMetaObject::invokeMethod(&dialog, "deletePreviewSizes");
        QCOMPARE(describe(dialog.previewSizes()), QStringList({QStringLiteral("Size 1=100x50"), QStringLiteral("Size 3=300x150")}));
        QCOMPARE(table(dialog)->item(1, 0)->text(), QStringLiteral("Size 3"));
    }

    void cancellingTheQuestionKeepsEverySize()
    {
        PreferencesFixture fixture;
        fixture.answer = QMessageBox::Cancel;
        DialogObjectSettings dialog;
        table(dialog)->selectAll();
        QMetaObject::invokeMethod(&dialog, "deletePreviewSizes");
        QCOMPARE(fixture.boxes, QStringList{QStringLiteral("Do you really want to delete the selected preview size(s)?")});
        QCOMPARE(describe(dialog.previewSizes()), defaults());
    }

    void addingAndEditing()
    {
        PreferencesFixture fixture;
        QStringList startedWith;
        // Answers both editors of this test, first the one for adding and then the one for
        // editing. It notes what each starts with, then enters 20000 and 0, which the spin boxes
        // limit to 10000 and 1.
        fixture.respond = [&](QDialog *editor) {
            const QList<QSpinBox *> spins = editor->findChildren<QSpinBox *>();
            QLineEdit *description = editor->findChild<QLineEdit *>();
            startedWith.append(description->text() + QLatin1Char('=') + QString::number(spins.at(0)->value())
                               + QLatin1Char('x') + QString::number(spins.at(1)->value()));
            description->setText(QStringLiteral("Kiosk"));
            spins.at(0)->setValue(20000);
            spins.at(1)->setValue(0);
            return int(QDialog::Accepted);
        };
        DialogObjectSettings dialog;
        // The table's page has to be current and exposed before item positions and mouse events in
        // its viewport mean anything.
        dialog.tabs()->setCurrentIndex(3);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTest::mousePress(dialog.findChild<QPushButton *>(QStringLiteral("addPreviewSize")), Qt::LeftButton);
        const QPoint cell = table(dialog)->visualItemRect(table(dialog)->item(0, 1)).center();
        QTest::mouseClick(table(dialog)->viewport(), Qt::LeftButton, {}, cell);
        QTest::mouseDClick(table(dialog)->viewport(), Qt::LeftButton, {}, cell);
        // A new size starts without a description at 1x1, while a double click opens the editor
        // with the values of the row that was hit.
        QCOMPARE(startedWith, QStringList({QStringLiteral("=1x1"), QStringLiteral("iPhone Portrait (320px)=310x352")}));
        QCOMPARE(describe(dialog.previewSizes()).constFirst(), QStringLiteral("Kiosk=10000x1"));
        QCOMPARE(describe(dialog.previewSizes()).constLast(), QStringLiteral("Kiosk=10000x1"));
        // Four built-in sizes fill rows 0 to 3, so the added one is row 4.
        QCOMPARE(table(dialog)->item(4, 1)->text(), QStringLiteral("10000x1"));
    }

    void cancelDiscardsChanges()
    {
        PreferencesFixture fixture;
        writePreviewSizes(numbered(2));
        {
            DialogObjectSettings dialog;
            table(dialog)->selectAll();
            // This removes the sizes from the dialog's own list only; the settings keep both until
            // OK, which reject() bypasses.
            QMetaObject::invokeMethod(&dialog, "deletePreviewSizes");
            dialog.reject();
        }
        QCOMPARE(describe(readPreviewSizes()), describe(numbered(2)));
    }

    void sizeTextsParse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("plain") << "310x352" << 310 << 352;
        // Without a cross the whole text counts as the width and the height becomes 0.
        QTest::newRow("no cross") << "310" << 310 << 0;
        QTest::newRow("not numbers") << "axb" << 0 << 0;
    }

    void sizeTextsParse()
    {
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(int, height);
        const PreviewSize size = PreviewSize::fromText(QString(), text);
        QCOMPARE(size.width, width);
        QCOMPARE(size.height, height);
    }
};

TURNSCOPE_TEST(TestPreviewSizes);
#include "tst_previewsizes.moc"
