/*
 * Drives DialogObjectConvert without a person at the screen: it fills in the fields, calls accept
 * and looks at the files, the new project and the message boxes that result. Each test builds its
 * own project in a temporary folder and a Dialog around it, which finds the widgets that tests
 * set. Successful conversion is checked by loading the written project again, and a refusal by its
 * message and by the files that must be unchanged or absent. FakeDialogs has to exist before
 * accept is called, since it answers the boxes.
 */
#include "config/tscconfigobjectinput.h"
#include "docks/dialogobjectconvert.h"

#include "common/bcfilelineedit.h"
#include "config/bcenumerationtables.h"
#include "config/tscconfigobject.h"
#include "project/bcobjectelementpointhotspot.h"
#include "project/bcobjectimage.h"
#include "project/bcobjectprojectcontroller.h"
#include "project/bcobjectrecords.h"
#include "testsupport/testsupport.h"
#include "common/widgettestsupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Three 8 x 8 PNGs in one folder as a 3-column project, cropped at (1, 2), with a
// point hotspot on column 0 and an offset on that image.
struct ConvertFixture {
    QTemporaryDir dir;
    BcObjectProjectController controller;
    // Members are initialised in the order of their declaration, so the controller has to stand
    // before the project that is taken from it.
    BcObjectProjectSPtr project = controller.project();

    ConvertFixture()
    {
        project->load(QStringLiteral(":/resources/new_project.tscr"), BcProgressSPtr(), QStringLiteral("*"));
        project->configuration()->input->setInt(TscConfigObjectInput::Columns.key(), 3);
        project->setDimensions(3, 1, 1, 1);
        for (int i = 0; i < 3; ++i) {
            QImage picture(8, 8, QImage::Format_RGB32);
            // The red part is 0, 40 and 80, so the three files differ and inputBytes would also
            // notice if one were written over another.
            picture.fill(QColor(40 * i, 80, 120));
            const QString path = dir.filePath(QStringLiteral("img_%1.png").arg(i));
            picture.save(path);
            project->imageAt(i)->fileName = path;
        }
        // The crop reaches from (1, 2) to 7 in both directions and so lies inside the 8 x 8
        // picture. Converted images therefore measure 6 x 5, and the hotspot at (5, 6) is still
        // within the part that is kept.
        BcObjectCrop crop;
        crop.enabled = true;
        crop.x = 1;
        crop.y = 2;
        crop.width = 6;
        crop.height = 5;
        crop.writeTo(*project->configuration());
        auto hotspot = std::make_shared<BcObjectElementPointHotspot>();
        hotspot->addPosition(0, 0, 0, 5, 6);
        project->elements << hotspot;
        controller.slotEnableTransformations(QStringLiteral("Enable"), true);
        controller.slotModifyIndividualTransform(QStringLiteral("Offset"), 2, 1, 0, 0, 0, false);
    }
    // Joins the contents of the three input files, so that one comparison before and after shows
    // any change. A file that is gone adds nothing and is noticed as well.
    QByteArray inputBytes() const
    {
        QByteArray all;
        for (int i = 0; i < 3; ++i) {
            QFile file(dir.filePath(QStringLiteral("img_%1.png").arg(i)));
            file.open(QIODevice::ReadOnly);
            all += file.readAll();
        }
        return all;
    }
};

// Answers every box with OK and keeps its text.
void recordTexts(WidgetTestSupport::FakeDialogs &dialogs, QStringList *shown)
{
    // The cast takes for granted that every dialog run through the fake is a message box. The list
    // is filled through the pointer while accept runs, so it has to be alive for that long.
    dialogs.fake->respond = [shown](QDialog *dialog) {
        *shown << static_cast<QMessageBox *>(dialog)->text();
        return int(QMessageBox::Ok);
    };
}

// Holds the dialog and pointers to those of its widgets that have to be found by type. The dialog
// owns them, so they are valid as long as this object is.
struct Dialog {
    DialogObjectConvert dialog;
    QLineEdit *pattern = nullptr;
    BcFileLineEdit *directory;
    QComboBox *format;

    explicit Dialog(const BcObjectProjectSPtr &project)
        : dialog(project, nullptr)
    {
        directory = dialog.findChild<BcFileLineEdit *>();
        // findChild returns one widget of the type, so this relies on the format's combo box being
        // the one it meets. Another combo box or folder field in the dialog could make the tests
        // set the wrong widget.
        format = dialog.findChild<QComboBox *>();
        for (QLineEdit *edit : dialog.findChildren<QLineEdit *>()) {
            // The pattern field is known by the quotes in its default text, as in 'image_'. No
            // other line edit may hold a quote when the dialog opens, because the last match is
            // kept.
            if (edit->text().contains(QLatin1Char('\'')))
                pattern = edit;
        }
    }
    void selectFormat(const QString &suffix) { format->setCurrentIndex(format->findData(suffix)); }
};

// The first place of the project's first hotspot, a point hotspot.
const PointHotspotItem &firstPosition(const BcObjectProject &project)
{
    // The result is a reference, so the stand-by for a project without such a hotspot has to be
    // static and outlive the call.
    static const PointHotspotItem none;
    // An empty list gives a null pointer, for which the cast gives null as well. The raw pointer
    // stays valid after the temporary is gone because the project's list still owns the hotspot.
    const auto *hotspot = dynamic_cast<const BcObjectElementPointHotspot *>(project.elements.value(0).get());
    return hotspot && !hotspot->positions.empty() ? *hotspot->positions.front() : none;
}

} // namespace

class TestConvertDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { registerEnumerationTables(); }
    // Runs before each test and drops the stored settings of this group, so that a dialog opens
    // with its defaults and not with values left by an earlier test.
    void init() { QSettings().remove(QStringLiteral("convert")); }

    void defaultPatternAndFormats()
    {
        ConvertFixture f;
        Dialog d(f.project);
        QCOMPARE(d.pattern->text(), QStringLiteral("'image_'+ (column) + '.tif'"));
        QCOMPARE(d.format->itemText(d.format->currentIndex()), QStringLiteral("TIFF (.tif)"));
        QCOMPARE(d.format->itemData(0).toString(), QStringLiteral("btf"));
        QCOMPARE(d.dialog.m_quality->isEnabled(), false);

        // Only the final extension changes.
        d.pattern->setText(QStringLiteral("'tif_'+ (column) + '.tif'"));
        d.selectFormat(QStringLiteral("jpg"));
        QCOMPARE(d.pattern->text(), QStringLiteral("'tif_'+ (column) + '.jpg'"));
        QVERIFY(d.dialog.m_quality->isEnabled());
        d.selectFormat(QStringLiteral("png"));
        QVERIFY(!d.dialog.m_quality->isEnabled());

        const QString preview = d.dialog.m_preview->text();
        // The preview shows names already worked out, here column 0 of the pattern. It names
        // column and row but no state, as the project has just one.
        QVERIFY(preview.contains(QStringLiteral("<b>tif_0.png</b>")));
        QVERIFY(preview.contains(QStringLiteral("Column 2, Row 0:")));
        QVERIFY(!preview.contains(QStringLiteral("State")));
    }

    void largerGridsSeparateTheNumbers()
    {
        ConvertFixture f;
        f.project->setDimensions(3, 2, 2, 1);
        Dialog d(f.project);
        // Without the underscores column 1, row 11 and column 11, row 1 would both give the digits
        // 111. The text is compared exactly, with the two spaces after (row).
        QCOMPARE(d.pattern->text(), QStringLiteral("'image_'+ (column) + '_' + (row)  + '_' + (state) + '.tif'"));
    }

    void convertsAndCreatesTheProject()
    {
        WidgetTestSupport::FakeDialogs dialogs;
        ConvertFixture f;
        const QPoint offset = f.project->imageOffset(0, 0, 0);
        // If the offset were zero, the positions compared at the end would come out right even
        // when the conversion ignored it.
        QVERIFY(!offset.isNull());
        QTemporaryDir out;
        Dialog d(f.project);
        d.selectFormat(QStringLiteral("png"));
        d.directory->setText(out.path());
        d.dialog.m_createProject->setChecked(true);
        // The extension in capitals has to be kept as typed, with no second one added: the file is
        // looked for under exactly this name below.
        d.dialog.m_projectName->setText(QStringLiteral("Test.TSCR"));
        d.dialog.m_openProject->setChecked(true);
        QSignalSpy opened(&d.dialog, &DialogObjectConvert::openNewProject);
        d.dialog.accept();
        QCOMPARE(dialogs.fake->runs, 0);
        QCOMPARE(d.dialog.result(), int(QDialog::Accepted));
        for (int i = 0; i < 3; ++i) {
            const QImage written(out.filePath(QStringLiteral("image_%1.png").arg(i)));
            QCOMPARE(written.size(), QSize(6, 5));
        }
        const QString projectFile = out.filePath(QStringLiteral("Test.TSCR"));
        QCOMPARE(opened.count(), 1);
        QCOMPARE(opened.at(0).at(0).toString(), projectFile);

        BcObjectProject converted;
        QCOMPARE(converted.load(projectFile, BcProgressSPtr(), QString()), 0);
        TscConfigObject *config = converted.configuration();
        QCOMPARE(config->input->getString(TscConfigObjectInput::InputType.key(), QString()), QStringLiteral("sequence"));
        QCOMPARE(config->input->sequencePattern(), d.pattern->text());
        // The new project finds its images through the pattern, so no list of single files may be
        // left in it. The crop and the image processing are already in the written pictures, and
        // would be applied a second time if the project still held them.
        QVERIFY(config->input->images->images.isEmpty());
        QFile saved(projectFile);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QVERIFY(!saved.readAll().contains("<imageprocessing"));
        BcObjectCrop crop;
        crop.readFrom(*config);
        QVERIFY(!crop.enabled);
        QCOMPARE(converted.elements.size(), 1);
        const PointHotspotItem &point = firstPosition(converted);
        // The hotspot moves with the picture: the crop's corner is taken off first, 5 - 1 = 4 and
        // 6 - 2 = 4, and then the image's offset.
        QCOMPARE(point.x, 5 - 1 - offset.x());
        QCOMPARE(point.y, 6 - 2 - offset.y());
        // The source project is only read.
        QCOMPARE(firstPosition(*f.project).x, 5);
    }

    void refusedTargets_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("message");
        QTest::newRow("the input files") << "'img_'+ (column) + '.png'" << "is an input image";
        // The name has no column in it, so all three images would go to the same file. The row
        // before yields img_0.png to img_2.png, the names of the input files.
        QTest::newRow("one name for all") << "'same.png'" << "more than one image";
        QTest::newRow("outside the folder") << "'../x_' + column + '.png'" << "does not lie inside";
    }

    void refusedTargets()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, message);
        WidgetTestSupport::FakeDialogs dialogs;
        QStringList shown;
        recordTexts(dialogs, &shown);
        ConvertFixture f;
        const QByteArray before = f.inputBytes();
        // The folder is left at the dialog's default. The first row relies on that being the
        // folder of the input images, since otherwise its names would not meet them.
        Dialog d(f.project);
        d.pattern->setText(pattern);
        d.dialog.m_createProject->setChecked(true);
        d.dialog.accept();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown.first().contains(message), qPrintable(shown.first()));
        QCOMPARE(f.inputBytes(), before);
        QVERIFY(QDir(f.dir.path()).entryList({QStringLiteral("*.tscr"), QStringLiteral("same.png")}, QDir::Files).isEmpty());
        // The pattern with ../ points to the folder above the temporary one, so that is where a
        // file written in spite of the refusal would be.
        QVERIFY(!QFileInfo::exists(QFileInfo(f.dir.path()).dir().filePath(QStringLiteral("x_0.png"))));
    }

    void theOpenProjectIsNotOverwritten()
    {
        WidgetTestSupport::FakeDialogs dialogs;
        QStringList shown;
        recordTexts(dialogs, &shown);
        ConvertFixture f;
        const QString projectFile = f.dir.filePath(QStringLiteral("Source.tscr"));
        QCOMPARE(f.project->saveAs(projectFile, BcProgressSPtr()), 0);
        QFile file(projectFile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        // Closed so that it can be opened again after accept, which then reads what is on the disk
        // from the start.
        file.close();
        Dialog d(f.project);
        d.selectFormat(QStringLiteral("png"));
        d.directory->setText(f.dir.path());
        d.dialog.m_createProject->setChecked(true);
        d.dialog.m_projectName->setText(QStringLiteral("Source"));
        d.dialog.accept();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown.first().contains(QStringLiteral("open project")), qPrintable(shown.first()));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
        // The refusal has to come before the first image is written, not only before the project
        // file, so that nothing is left half done.
        QVERIFY(!QFileInfo::exists(f.dir.filePath(QStringLiteral("image_0.png"))));
        QVERIFY(d.dialog.result() != int(QDialog::Accepted));
    }

    void anUnwritableFolderIsReported()
    {
        WidgetTestSupport::FakeDialogs dialogs;
        QStringList shown;
        recordTexts(dialogs, &shown);
        ConvertFixture f;
        QTemporaryDir out;
        QFile blocker(out.filePath(QStringLiteral("file")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        Dialog d(f.project);
        d.selectFormat(QStringLiteral("png"));
        // The folder would have to be created below a regular file, which fails whatever the
        // user's rights are. Taking away write permission would not stop an administrator.
        d.directory->setText(out.filePath(QStringLiteral("file/sub")));
        d.dialog.m_createProject->setChecked(true);
        d.dialog.accept();
        QCOMPARE(shown.size(), 1);
        QVERIFY(shown.first().startsWith(QStringLiteral("Could not write")));
        QVERIFY(!QFileInfo::exists(out.filePath(QStringLiteral("file/sub/Test.tscr"))));
        QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList{QStringLiteral("file")});
    }

    void dialogPaints()
    {
        ConvertFixture f;
        Dialog d(f.project);
        // grab renders the dialog into a picture without a window on the screen, so this also
        // covers its painting.
        QVERIFY(WidgetTestSupport::isNotBlank(d.dialog.grab().toImage()));
    }
};

TURNSCOPE_TEST(TestConvertDialog);
#include "tst_convertdialog.moc"
