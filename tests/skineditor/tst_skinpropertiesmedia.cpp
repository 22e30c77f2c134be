// The properties panel's media sections: the rows each video source shows, the PDF
// toolbar's options, the seek bar's playhead and media list, the sound preview, and how a
// selection of several media elements shows what they do not share.
#include "testsupport/testsupport.h"

#include "skindialogtestpixels.h"
#include "skinpropertiestestscene.h"

#include "common/bcappsettings.h"
#include "common/bccolorbutton.h"
#include "common/bcdialogrunner.h"
#include "common/bcfilelabeledit.h"
#include "common/bcvideoidedit.h"
#include "common/bcwarningicon.h"
#include "skin/skinelementpdf.h"
#include "skin/skinelementseekbar.h"
#include "skin/skinelementvideo.h"
#include "skin/skinsound.h"
#include "skineditor/model/bcskincontroller.h"
#include "skineditor/skinproperties.h"
#include "skineditor/soundpreviewplayer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QtTest>

namespace skinpropertiesmediatest {

// A panel over a fresh skin, in a shown window, with its controller.
struct MediaPanelScene : SkinPropertiesTestScene {
    // The media rows show the missing-file warnings, so the warnings are found first.
    void select(const QList<SkinElementSPtr> &elements)
    {
        // updateElementWarnings() has to run before the base select(), because the selection fills
        // the rows from the warnings known at that moment. A test that sets a file path therefore
        // does so before it calls select().
        model->updateElementWarnings();
        SkinPropertiesTestScene::select(elements);
    }

    // The label with the text inside the section's body.
    QLabel *label(SkinProperties::Section section, const QString &text) const
    {
        // The text is compared whole, colon and case included, and findChildren() also reaches
        // labels in nested widgets. The first match wins.
        for (QLabel *label : panel->sectionHeader(section)->body->findChildren<QLabel *>()) {
            if (label->text() == text)
                return label;
        }
        // Null for a caption that does not exist. The tests that only ask whether a row is shown
        // treat this the same as a hidden label.
        return nullptr;
    }

    // The widget in the same grid row as the label, in the next column.
    QWidget *besideLabel(SkinProperties::Section section, const QString &text) const
    {
        QLabel *found = label(section, text);
        // label() searches every depth, but the position is looked up in the body's own grid, so a
        // caption used here must be laid out directly in that grid.
        auto *grid = qobject_cast<QGridLayout *>(panel->sectionHeader(section)->body->layout());
        if (!found || !grid)
            return nullptr;
        int row = 0, column = 0, rows = 0, columns = 0;
        // getItemPosition() fills all four numbers, but only row and column are used. The
        // neighbour is taken at column + 1, so the caption is expected to span a single column.
        grid->getItemPosition(grid->indexOf(found), &row, &column, &rows, &columns);
        QLayoutItem *item = grid->itemAtPosition(row, column + 1);
        // An empty cell gives no item, and an item holding a layout or spacer gives a null widget,
        // so both end as null.
        return item ? item->widget() : nullptr;
    }
};

// Plays nothing; keeps what it was asked to play and how often it was stopped.
class RecordingSoundPlayer : public SoundPreviewPlayer
{
public:
    using SoundPreviewPlayer::SoundPreviewPlayer;

    void play(const QByteArray &data) override
    {
        // The bytes and the flag are stored before the signal goes out, so a slot that calls
        // isPlaying() during playingChanged already sees the new state. stop() keeps the same
        // order.
        played << data;
        playing = true;
        emit playingChanged(true);
    }
    void stop() override
    {
        // Counts every call, also one made while nothing plays, so an unneeded stop shows up in
        // the tests' counts.
        ++stops;
        playing = false;
        emit playingChanged(false);
    }
    bool isPlaying() const override { return playing; }
    bool canPlay() const override { return audible; }

    QList<QByteArray> played;
    int stops = 0;
    bool playing = false;
    // The factory in RecordingPlayers overwrites this right after construction. With false,
    // canPlay() reports a machine without audio output.
    bool audible = true;
};

// Installs a factory of recording players for the test's lifetime.
struct RecordingPlayers {
    // The players belong to the parent that the factory is given, which may be destroyed before
    // this list. QPointer turns null then instead of dangling.
    QList<QPointer<RecordingSoundPlayer>> made;
    // Read each time a player is made, not when the factory is installed, so a test can still
    // change it after creating this object and before the first player exists.
    bool audible = true;
    SoundPreviewPlayer::Factory previous;

    RecordingPlayers()
    {
        // The lambda holds this, so the object must stay at its address for as long as its factory
        // is installed. setFactory() hands back the factory it replaces.
        previous = SoundPreviewPlayer::setFactory([this](QObject *parent) {
            auto *player = new RecordingSoundPlayer(parent);
            player->audible = audible;
            made << player;
            return player;
        });
    }
    // Puts the earlier factory back, so the lambda is not called after this object has gone and
    // later tests do not get recording players.
    ~RecordingPlayers() { SoundPreviewPlayer::setFactory(previous); }
};

// QIcon has no comparison of its own, so icons are compared as pictures. The fixed size and pixel
// format make two renderings of the same icon equal as QImage.
QImage mediaIconPicture(const QIcon &icon)
{
    return icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
}

} // namespace skinpropertiesmediatest

using namespace skinpropertiesmediatest;

// Each test builds its own MediaPanelScene, so its undo stack starts empty and the expected step
// counts cover that test's edits alone. A slot ending in _data feeds the rows to the slot of the
// same name. Q_OBJECT in a source file needs the moc include at the end.
class TstSkinPropertiesMedia : public QObject
{
    Q_OBJECT

private slots:
    void videoSourceRows_data();
    void videoSourceRows();
    void videoFileAndUrlShareOneProperty();
    void pastedYoutubeAddressStoresIdAndAddress();
    void videosWithDifferentFilesShowEmptyFields();
    void pdfToolbarOffDisablesItsOptions();
    void mediaDialogsStartInTheFolderLastUsed();
    void seekbarPlayheadSize_data();
    void seekbarPlayheadSize();
    void seekbarPlayheadOffDisablesItsRows();
    void seekbarMediaListOffersPlayableMedia();
    void soundPreviewPlaysTheBytesAndStops();
    void soundPreviewWithoutAudioOutput();
    void mediaSectionsAreNotBlank();
};

void TstSkinPropertiesMedia::videoSourceRows_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("file");
    QTest::addColumn<bool>("url");
    // Does two jobs: an empty text means the id field must be hidden, any other text is the
    // caption that must stand beside the shown field.
    QTest::addColumn<QString>("idLabel");
    QTest::addColumn<bool>("controls");
    QTest::addColumn<bool>("mute");

    QTest::newRow("a file shows the file and poster file rows") << 0 << true << false << QString() << true << true;
    QTest::newRow("an address shows the URL rows") << 1 << false << true << QString() << true << true;
    QTest::newRow("YouTube shows its id, controls and no mute")
        << 2 << false << false << QStringLiteral("YouTube ID:") << true << false;
    QTest::newRow("Vimeo shows its id without controls or mute")
        << 3 << false << false << QStringLiteral("Vimeo ID:") << false << false;
}

void TstSkinPropertiesMedia::videoSourceRows()
{
    QFETCH(int, type);
    QFETCH(bool, file);
    QFETCH(bool, url);
    QFETCH(QString, idLabel);
    QFETCH(bool, controls);
    QFETCH(bool, mute);

    MediaPanelScene scene;
    auto video = skinEditorTestElement<SkinElementVideo>(scene.model, QStringLiteral("video"));
    // The element starts with another source than the one to be picked: type 0 starts from 1,
    // types 1 to 3 start from 0. Picking the value already shown would change nothing and leave no
    // undo step to check.
    video->videoType = type == 0 ? 1 : 0;
    scene.select({video});
    auto *source = scene.editor<QComboBox>("PropVideoType");
    QVERIFY(source);
    // The user picks the source: one step, and the rows follow.
    source->setCurrentIndex(source->findData(type));
    QCOMPARE(video->videoType, type);
    QCOMPARE(scene.stack()->count(), 1);
    // An undo command's id is the number of the property it edits. Many tests here use it to tell
    // which property an edit went to.
    QCOMPARE(scene.stack()->command(0)->id(), int(SkinProperties::PropVideoType));

    const auto section = SkinProperties::SectionVideo;
    // isHidden() looks only at the widget's own state, so a row in a closed section still counts
    // as shown, which isVisible() would deny. A missing widget counts as not shown.
    auto shown = [&](QWidget *widget) { return widget && !widget->isHidden(); };
    QCOMPARE(shown(scene.label(section, QStringLiteral("File:"))), file);
    // The file field shares its parent with a warning icon, so the row is judged by that
    // container. The field itself is not the widget that gets hidden.
    QCOMPARE(shown(scene.editor<BcFileLabelEdit>("PropVideoFileOrUrl")->parentWidget()), file);
    QCOMPARE(shown(scene.label(section, QStringLiteral("Poster Frame File:"))), file);
    QCOMPARE(shown(scene.editor<BcFileLabelEdit>("PropVideoPosterFile")->parentWidget()), file);
    QCOMPARE(shown(scene.editor<QLineEdit>("videoUrl")), url);
    QCOMPARE(shown(scene.label(section, QStringLiteral("URL:"))), url);
    QCOMPARE(shown(scene.editor<QLineEdit>("videoPosterUrl")), url);
    QCOMPARE(shown(scene.label(section, QStringLiteral("Poster Frame URL:"))), url);
    auto *idEdit = scene.editor<BcVideoIdEdit>("PropVideoId");
    QCOMPARE(shown(idEdit), !idLabel.isEmpty());
    if (!idLabel.isEmpty()) {
        QVERIFY(shown(scene.label(section, idLabel)));
        // YouTube and Vimeo share one id field, so it must also be told which of the two it is
        // editing, besides getting the right caption.
        QCOMPARE(idEdit->videoType, type);
    }
    QCOMPARE(shown(scene.editor<QCheckBox>("PropVideoControls")), controls);
    QCOMPARE(shown(scene.editor<QCheckBox>("PropVideoMuted")), mute);
    // These three options apply to every source, so no column describes them. The message names
    // the check box that failed.
    for (const char *always : {"PropVideoAutoplay", "PropVideoLoop", "PropVideoUnloadOnHide"})
        QVERIFY2(shown(scene.editor<QCheckBox>(always)), always);
}

void TstSkinPropertiesMedia::videoFileAndUrlShareOneProperty()
{
    MediaPanelScene scene;
    auto video = skinEditorTestElement<SkinElementVideo>(scene.model, QStringLiteral("video"));
    // Type 1 is the address source, the one whose URL rows are shown.
    video->videoType = 1;
    scene.select({video});
    auto *url = scene.editor<QLineEdit>("videoUrl");
    // keyClicks() sends one key at a time, so the 25 characters arrive as 25 separate changes of
    // the text.
    QTest::keyClicks(url, QStringLiteral("https://example.org/a.mp4"));
    QCOMPARE(video->fileOrUrl, QStringLiteral("https://example.org/a.mp4"));
    // Every keystroke is an edit of the same property: one undo step.
    QCOMPARE(scene.stack()->count(), 1);
    QCOMPARE(scene.stack()->command(0)->id(), int(SkinProperties::PropVideoFileOrUrl));
    // The file field shows the same value.
    QCOMPARE(scene.editor<BcFileLabelEdit>("PropVideoFileOrUrl")->filePath, QStringLiteral("https://example.org/a.mp4"));

    auto *posterUrl = scene.editor<QLineEdit>("videoPosterUrl");
    QTest::keyClicks(posterUrl, QStringLiteral("p.jpg"));
    QCOMPARE(video->posterFile, QStringLiteral("p.jpg"));
    // The poster is a different property, so its keystrokes do not merge into the step before it.
    // They form a second step, at index 1.
    QCOMPARE(scene.stack()->count(), 2);
    QCOMPARE(scene.stack()->command(1)->id(), int(SkinProperties::PropVideoPosterFile));
}

void TstSkinPropertiesMedia::pastedYoutubeAddressStoresIdAndAddress()
{
    MediaPanelScene scene;
    auto video = skinEditorTestElement<SkinElementVideo>(scene.model, QStringLiteral("video"));
    video->videoType = 2;
    scene.select({video});
    auto *idEdit = scene.editor<BcVideoIdEdit>("PropVideoId");
    QVERIFY(idEdit);
    const QString address = QStringLiteral("https://www.youtube.com/watch?v=abcdefghijk");
    // setText() does not emit editingFinished, so the signal is sent by hand, as it would be when
    // the user leaves the field after pasting.
    idEdit->urlEdit->setText(address);
    emit idEdit->urlEdit->editingFinished();
    QCOMPARE(video->videoId, QStringLiteral("abcdefghijk"));
    QCOMPARE(video->fileOrUrl, address);
    // The id and the address are two values of the element, but pasting writes both in a single
    // undo step, filed under the id.
    QCOMPARE(scene.stack()->count(), 1);
    QCOMPARE(scene.stack()->command(0)->id(), int(SkinProperties::PropVideoId));
    // The refresh shows the stored id and the address it came from.
    QCOMPARE(idEdit->videoId(), QStringLiteral("abcdefghijk"));
    QCOMPARE(idEdit->urlEdit->text(), address);

    // One undo must empty the id in the element and in the field as well, so the panel has to
    // refresh on undo too.
    scene.stack()->undo();
    QCOMPARE(video->videoId, QString());
    QCOMPARE(idEdit->videoId(), QString());
}

void TstSkinPropertiesMedia::videosWithDifferentFilesShowEmptyFields()
{
    MediaPanelScene scene;
    auto first = skinEditorTestElement<SkinElementVideo>(scene.model, QStringLiteral("first"));
    auto second = skinEditorTestElement<SkinElementVideo>(scene.model, QStringLiteral("second"));
    // Both paths point to files that do not exist, which is what raises the warnings. The file
    // differs between the videos while the poster is the same, so one row has no common value and
    // the other has.
    first->fileOrUrl = QStringLiteral("/nowhere/first.mp4");
    second->fileOrUrl = QStringLiteral("/nowhere/second.mp4");
    first->posterFile = second->posterFile = QStringLiteral("/nowhere/poster.jpg");
    // The editors are fetched once, before anything is selected, and read again after each
    // selection. The panel must therefore refresh its widgets in place and not build new ones.
    auto *file = scene.editor<BcFileLabelEdit>("PropVideoFileOrUrl");
    auto *fileMissing = file->parentWidget()->findChild<BcWarningIcon *>();
    auto *poster = scene.editor<BcFileLabelEdit>("PropVideoPosterFile");
    auto *posterMissing = poster->parentWidget()->findChild<BcWarningIcon *>();
    auto *url = scene.editor<QLineEdit>("videoUrl");

    // One video alone comes first, to prove that the fields get filled and the warning shown.
    // Otherwise the empty fields further down could pass without the panel having done anything.
    scene.select({first});
    QCOMPARE(file->filePath, QStringLiteral("/nowhere/first.mp4"));
    QCOMPARE(url->text(), QStringLiteral("/nowhere/first.mp4"));
    QVERIFY(!fileMissing->isHidden());

    scene.select({first, second});
    QCOMPARE(file->filePath, QString());
    QCOMPARE(file->fileName(), QString());
    QCOMPARE(url->text(), QString());
    // With two different paths there is no single file the warning could speak of, so it goes away
    // together with the text.
    QVERIFY(fileMissing->isHidden());
    // The shared poster still shows, with the warning of the current element.
    QCOMPARE(poster->filePath, QStringLiteral("/nowhere/poster.jpg"));
    QVERIFY(!posterMissing->isHidden());
    // Filling and clearing the fields for a new selection must not be taken for an edit, which
    // would write the empty text into both videos.
    QCOMPARE(scene.stack()->count(), 0);
}

// A file chosen in one media row's dialog moves the folder every media row's dialog starts
// in, the video's as well as the PDF's.
void TstSkinPropertiesMedia::mediaDialogsStartInTheFolderLastUsed()
{
    QTemporaryDir first;
    QTemporaryDir second;
    const QString chosen = first.filePath(QStringLiteral("manual.pdf"));
    // Leaves an empty file behind, as the temporary QFile closes at the end of the statement. The
    // dialog is then asked to select a file that exists.
    QFile(chosen).open(QIODevice::WriteOnly);
    // The starting folder differs from the one holding the chosen file, so the recorded folders
    // show whether a dialog started before or after the first choice.
    BcAppSettings::lastFolder.setValue(second.path());
    MediaPanelScene scene;
    auto pdf = skinEditorTestElement<SkinElementPdf>(scene.model, QStringLiteral("pdf"));
    auto video = skinEditorTestElement<SkinElementVideo>(scene.model, QStringLiteral("video"));
    QStringList started;
    auto runner = std::make_shared<BcFakeDialogRunner>();
    runner->respond = [&](QDialog *dialog) {
        auto *files = qobject_cast<QFileDialog *>(dialog);
        if (!files)
            return int(QDialog::Rejected);
        // The start folder must be noted before selectFile(), because selecting an absolute path
        // moves the dialog into that file's folder.
        started << files->directory().absolutePath();
        files->selectFile(chosen);
        return int(QDialog::Accepted);
    };
    const auto previous = BcDialogRunner::setCurrent(runner);
    const auto openFileRow = [&](const SkinElementSPtr &element, SkinProperties::Section section) {
        scene.select({element});
        // Whichever file field comes first in the section is enough. In the video section that may
        // be the file or the poster, and both are media rows.
        BcFileLabelEdit *field = scene.panel->sectionHeader(section)->body->findChild<BcFileLabelEdit *>();
        QVERIFY(field);
        field->openButton->click();
    };
    // The PDF dialog starts in second and picks a file in first. The video dialog then starts in
    // first, so the folder is shared between types, and the last PDF dialog does so too.
    openFileRow(pdf, SkinProperties::SectionPdf);
    openFileRow(video, SkinProperties::SectionVideo);
    openFileRow(pdf, SkinProperties::SectionPdf);
    // The real runner goes back before the comparison, since a failing QCOMPARE returns from the
    // test at once and would leave the fake in place.
    BcDialogRunner::setCurrent(previous);
    QCOMPARE(started, QStringList({QDir(second.path()).absolutePath(), QDir(first.path()).absolutePath(),
                                   QDir(first.path()).absolutePath()}));
}

void TstSkinPropertiesMedia::pdfToolbarOffDisablesItsOptions()
{
    MediaPanelScene scene;
    auto pdf = skinEditorTestElement<SkinElementPdf>(scene.model, QStringLiteral("pdf"));
    scene.select({pdf});
    const auto section = SkinProperties::SectionPdf;
    const QStringList options = {QStringLiteral("Sidebar:"),         QStringLiteral("Text Search:"),
                                 QStringLiteral("Allow Fullscreen:"), QStringLiteral("Allow Printing:"),
                                 QStringLiteral("Allow Download:"),   QStringLiteral("Additional Tools:")};
    // Caption and editor of each option must agree with the wanted state. The first one that
    // differs ends the check with false.
    auto optionsEnabled = [&](bool enabled) {
        for (const QString &option : options) {
            if (scene.label(section, option)->isEnabled() != enabled
                || scene.besideLabel(section, option)->isEnabled() != enabled)
                return false;
        }
        return true;
    };
    auto *toolbar = scene.editor<QCheckBox>("PropPdfToolbar");
    auto *links = scene.editor<QCheckBox>("PropPdfEnableLinks");
    // A new PDF element has its toolbar on. The click below and the mixed selection further down
    // both rely on this.
    QVERIFY(toolbar->isChecked());
    QVERIFY(optionsEnabled(true));

    toolbar->click();
    QVERIFY(!pdf->pdfToolbar);
    QCOMPARE(scene.stack()->count(), 1);
    QCOMPARE(scene.stack()->command(0)->id(), int(SkinProperties::PropPdfToolbar));
    QVERIFY(optionsEnabled(false));
    // Links and start page are not part of the toolbar, so switching it off must leave them
    // usable.
    QVERIFY(links->isEnabled());
    QVERIFY(scene.label(section, QStringLiteral("External Links:"))->isEnabled());
    QVERIFY(scene.editor<QSpinBox>("PropPdfStartPage")->isEnabled());

    // One toolbar on and one off: partially checked, and the options rest.
    auto other = skinEditorTestElement<SkinElementPdf>(scene.model, QStringLiteral("other"));
    scene.select({pdf, other});
    QCOMPARE(toolbar->checkState(), Qt::PartiallyChecked);
    QVERIFY(optionsEnabled(false));
    // Selecting the untouched element alone enables the options again, so their state follows the
    // selection and not the last click.
    scene.select({other});
    QCOMPARE(toolbar->checkState(), Qt::Checked);
    QVERIFY(optionsEnabled(true));
    QCOMPARE(scene.stack()->count(), 1);
}

void TstSkinPropertiesMedia::seekbarPlayheadSize_data()
{
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("maximum");

    QTest::newRow("a size below the bar's height shows as stored") << 20 << 10 << QStringLiteral("10") << 99;
    QTest::newRow("a larger size shows as stored") << 20 << 40 << QStringLiteral("40") << 99;
    // A stored 0 lies below the box's minimum of 1 and is shown as a word instead of a number.
    QTest::newRow("no size shows inside") << 20 << 0 << QStringLiteral("inside") << 99;
    // The maximum is the larger of 99 and the bar's height: a height of 20 gives 99, a height of
    // 150 gives 150.
    QTest::newRow("a bar taller than 99 offers sizes up to its height") << 150 << 120 << QStringLiteral("120") << 150;
}

void TstSkinPropertiesMedia::seekbarPlayheadSize()
{
    QFETCH(int, height);
    QFETCH(int, stored);
    QFETCH(QString, text);
    QFETCH(int, maximum);

    MediaPanelScene scene;
    auto bar = skinEditorTestPlaced<SkinElementSeekbar>(scene.model, QStringLiteral("bar"), 0, 0, 200, float(height));
    bar->playheadSize = stored;
    scene.select({bar});
    auto *size = scene.editor<QSpinBox>("PropPlayheadSize");
    QVERIFY(size);
    QCOMPARE(size->text(), text);
    QCOMPARE(size->minimum(), 1);
    QCOMPARE(size->maximum(), maximum);
    // Showing the size must not write it back. In the row with 0, for example, the box cannot go
    // below 1, yet the element has to keep its 0.
    QCOMPARE(bar->playheadSize, stored);
    QCOMPARE(scene.stack()->count(), 0);

    // In each row the maximum differs from the stored size, so setting it is a real change and
    // makes an undo step.
    size->setValue(maximum);
    QCOMPARE(bar->playheadSize, maximum);
    QCOMPARE(scene.stack()->command(0)->id(), int(SkinProperties::PropPlayheadSize));
}

void TstSkinPropertiesMedia::seekbarPlayheadOffDisablesItsRows()
{
    MediaPanelScene scene;
    auto bar = skinEditorTestPlaced<SkinElementSeekbar>(scene.model, QStringLiteral("bar"), 0, 0, 200, 20);
    scene.select({bar});
    const auto section = SkinProperties::SectionSeekbar;
    auto *playhead = scene.editor<QCheckBox>("PropPlayheadEnabled");
    const QList<QWidget *> rows = {scene.label(section, QStringLiteral("Color:")),
                                   scene.editor<BcColorButton>("PropPlayheadColor"),
                                   scene.label(section, QStringLiteral("Size:")),
                                   scene.editor<QSpinBox>("PropPlayheadSize")};
    // Also checks for null, so the later loops over the same list can use the widgets directly.
    for (QWidget *widget : rows)
        QVERIFY(widget && widget->isEnabled());
    QVERIFY(scene.editor<BcColorButton>("PropSeekbarPlaybackColor")->isEnabled());

    playhead->click();
    QVERIFY(!bar->playheadEnabled);
    QCOMPARE(scene.stack()->command(0)->id(), int(SkinProperties::PropPlayheadEnabled));
    for (QWidget *widget : rows)
        QVERIFY(!widget->isEnabled());
    // The colours of the bar itself do not belong to the playhead and stay enabled.
    QVERIFY(scene.editor<BcColorButton>("PropSeekbarPlaybackColor")->isEnabled());
    QVERIFY(scene.editor<BcColorButton>("PropSeekbarDownloadColor")->isEnabled());

    // The rows must come back through the undo alone, without another click on the check box.
    scene.stack()->undo();
    for (QWidget *widget : rows)
        QVERIFY(widget->isEnabled());
}

void TstSkinPropertiesMedia::seekbarMediaListOffersPlayableMedia()
{
    MediaPanelScene scene;
    auto file = skinEditorTestElement<SkinElementVideo>(scene.model, QStringLiteral("clip"));
    auto youtube = skinEditorTestElement<SkinElementVideo>(scene.model, QStringLiteral("tube"));
    youtube->videoType = 2;
    auto vimeo = skinEditorTestElement<SkinElementVideo>(scene.model, QStringLiteral("vim"));
    vimeo->videoType = 3;
    auto address = skinEditorTestElement<SkinElementVideo>(scene.model, QStringLiteral("remote"));
    address->videoType = 1;
    // Added out of alphabetical order, so the expected list shows that the sounds are sorted and
    // not kept in the order of the model.
    for (const char *id : {"click", "Ambient", "beep"}) {
        auto sound = std::make_shared<SkinSound>(scene.model);
        sound->id = QLatin1String(id);
        scene.model->sounds << sound;
    }
    auto bar = skinEditorTestPlaced<SkinElementSeekbar>(scene.model, QStringLiteral("bar"), 0, 0, 200, 20);
    bar->mediaElement = QStringLiteral("remote");
    scene.select({bar});
    auto *media = scene.editor<QComboBox>("PropSeekbarMediaElement");
    QVERIFY(media);
    QStringList items;
    for (int i = 0; i < media->count(); ++i)
        items << media->itemText(i);
    // Videos come first, then the sounds by id, then the background entry. The YouTube and Vimeo
    // videos, tube and vim, are left out, while the one played from an address is offered.
    QCOMPARE(items, (QStringList{QStringLiteral("clip"), QStringLiteral("remote"), QStringLiteral("Ambient"),
                                 QStringLiteral("beep"), QStringLiteral("click"), QStringLiteral("_background")}));
    QCOMPARE(media->currentText(), QStringLiteral("remote"));
    QCOMPARE(scene.stack()->count(), 0);

    media->setCurrentIndex(media->findText(QStringLiteral("_background")));
    QCOMPARE(bar->mediaElement, QStringLiteral("_background"));
    QCOMPARE(scene.stack()->count(), 1);
    QCOMPARE(scene.stack()->command(0)->id(), int(SkinProperties::PropSeekbarMediaElement));

    auto other = skinEditorTestPlaced<SkinElementSeekbar>(scene.model, QStringLiteral("other"), 0, 30, 200, 20);
    scene.select({bar, other});
    // The first bar now follows the background and the second was never given that value, so there
    // is no common entry to show.
    QCOMPARE(media->currentText(), QString());
}

void TstSkinPropertiesMedia::soundPreviewPlaysTheBytesAndStops()
{
    // Declared before the scene, so the factory is in place when the panel is built and is removed
    // only after the panel has gone.
    RecordingPlayers players;
    MediaPanelScene scene;
    auto *preview = scene.editor<QPushButton>("soundPreview");
    QVERIFY(preview);
    const QImage playIcon = mediaIconPicture(preview->icon());

    // Without a selected sound the button does nothing.
    preview->click();
    // Both are accepted: no player made yet, or one made that has played nothing. When the panel
    // creates its player is left open.
    QVERIFY(players.made.isEmpty() || players.made.first()->played.isEmpty());

    auto sound = std::make_shared<SkinSound>(scene.model);
    sound->id = QStringLiteral("click");
    // The length is given because the data holds a zero byte, at which the constructor would
    // otherwise stop. The 19 bytes are 15 of text, three control bytes and the literal's closing
    // zero.
    sound->data = QByteArray("ID3 sound bytes\0\1\2", 19);
    scene.model->sounds << sound;
    // The selection is passed as a plain pointer. The shared pointers held here and in the model's
    // list keep the sound alive.
    scene.model->setSelectedSound(sound.get());
    scene.model->notifyChanged();
    QVERIFY(!scene.panel->sectionHeader(SkinProperties::SectionSound)->isHidden());

    preview->click();
    QCOMPARE(players.made.size(), 1);
    RecordingSoundPlayer *player = players.made.first();
    QCOMPARE(player->played, QList<QByteArray>{sound->data});
    QVERIFY(player->isPlaying());
    // The recording player announces the start through playingChanged(true), and the button must
    // look different from then on.
    QVERIFY(mediaIconPicture(preview->icon()) != playIcon);

    preview->click();
    QCOMPARE(player->stops, 1);
    // Still one entry: the second click stopped the sound and did not start it anew.
    QCOMPARE(player->played.size(), 1);
    QCOMPARE(mediaIconPicture(preview->icon()), playIcon);
    QCOMPARE(scene.stack()->count(), 0);
}

void TstSkinPropertiesMedia::soundPreviewWithoutAudioOutput()
{
    RecordingPlayers players;
    // Must be set before the click that makes the player, as the factory copies the flag into each
    // new player.
    players.audible = false;
    MediaPanelScene scene;
    auto sound = std::make_shared<SkinSound>(scene.model);
    sound->id = QStringLiteral("click");
    sound->data = QByteArray("bytes");
    scene.model->sounds << sound;
    scene.model->setSelectedSound(sound.get());
    scene.model->notifyChanged();
    auto *preview = scene.editor<QPushButton>("soundPreview");
    preview->click();
    // A player is made even without audio output, but it is never asked to play. The button is
    // disabled and its tool tip has text instead.
    QCOMPARE(players.made.size(), 1);
    QVERIFY(players.made.first()->played.isEmpty());
    QVERIFY(!preview->isEnabled());
    QVERIFY(!preview->toolTip().isEmpty());
}

void TstSkinPropertiesMedia::mediaSectionsAreNotBlank()
{
    MediaPanelScene scene;
    auto video = skinEditorTestElement<SkinElementVideo>(scene.model, QStringLiteral("video"));
    scene.select({video});
    QWidget *body = scene.panel->sectionHeader(SkinProperties::SectionVideo)->body;
    scene.panel->sectionHeader(SkinProperties::SectionVideo)->setOpen(true, true);
    // grab() paints the body into a picture, so this check judges real pixels, whereas the tests
    // above only ask widgets for their state.
    QVERIFY(skinDialogShowsSomething(body->grab().toImage()));
}

TURNSCOPE_TEST(TstSkinPropertiesMedia);
#include "tst_skinpropertiesmedia.moc"
