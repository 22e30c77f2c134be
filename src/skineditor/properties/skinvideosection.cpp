/*
 * Builds the video settings as a grid of rows and binds them to the video elements. Several
 * sources share the same stored property: the file row and the URL row both edit the address, as
 * do the two poster rows, and the source combo decides which of them is visible. The constructor
 * creates all rows up front and keeps their widgets in lists; typeChanged() then only switches
 * visibility and adapts the id field to the web service. It uses the rows and two of the check
 * boxes without testing them, so it must first run after they exist.
 */
#include "skineditor/properties/skinvideosection.h"

#include "common/bcfilelabeledit.h"
#include "common/bcvideofile.h"
#include "common/bcvideoidedit.h"
#include "common/bcwarningicon.h"
#include "skin/skinelementvideo.h"
#include "skin/skinenumerationtables.h"
#include "skineditor/properties/skingridstacker.h"
#include "skineditor/properties/skinmediarows.h"
#include "skineditor/skinpropertiesbinding.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

using namespace skinpropertiesbinding;
using namespace skinmediarows;

namespace {

// A row is a label and its editor; both must change together, or a label would stand beside an
// empty cell.
void setVideoRowVisible(const QList<QWidget *> &row, bool visible)
{
    for (QWidget *widget : row)
        widget->setVisible(visible);
}

} // namespace

SkinVideoSection::SkinVideoSection(SkinProperties &panel)
    : SkinPropertiesSection(panel)
{
    QWidget *body = this->body(SkinProperties::SectionVideo);
    QGridLayout *grid = this->grid(SkinProperties::SectionVideo);
    // Column 2 takes the spare width, so the label column stays as narrow as its texts.
    grid->setColumnStretch(2, 10);
    auto isVideo = [](const SkinElement &element) { return element.typeId() == SkinTypeVideo; };

    grid->addWidget(new QLabel(SkinProperties::tr("Video Source:"), body), 0, 0);
    m_type = new QComboBox;
    // A panel built before the application filled the tables still names the sources.
    if (EnumTable::VideoType.isEmpty())
        initSkinEnumerationTables();
    // The source's number travels as item data and typeChanged() reads it from there, so the order
    // of the entries can change freely.
    for (int type : {videoFile, videoUrl, videoYoutube, videoVimeo})
        m_type->addItem(EnumTable::VideoType.name(type), type);
    nameAfter(m_type, PropVideoType);
    grid->addWidget(mediaBoxed(m_type, body), 0, 1, 1, 3);
    // The rows follow the source before the edit goes out.
    connect(m_type, &QComboBox::currentIndexChanged, this, &SkinVideoSection::typeChanged);
    bindElement(BcBoundWidget::of(m_type), mixedCombo(m_type), PropVideoType, isVideo);

    // A file row shows its missing-file icon while the current element has the warning.
    auto fileRow = [&](int row, const QString &label, const QString &title, const QString &filter,
                       PropertiesElements property, int warning) -> QList<QWidget *> {
        auto *rowLabel = new QLabel(label, body);
        grid->addWidget(rowLabel, row, 0);
        const MediaFileRow file = mediaFileRow(title, filter, lastPath(), editorWindow(), body);
        grid->addWidget(file.row, row, 1, 1, 3);
        BcFileLabelEdit *field = file.field;
        BcWarningIcon *missing = file.missing;
        nameAfter(field, property);
        // The callbacks run long after fileRow() has returned, so they capture the widget pointers
        // and the warning number by value. The second one empties the field and hides the icon
        // too, so that no warning stays beside an empty field.
        bindElement(showingAlso(BcBoundWidget::of(field), {},
                                [this, missing, warning] { missing->setVisible(currentElementWarns(model(), warning)); }),
                    [field, missing] {
                        field->clear();
                        missing->hide();
                    },
                    property, isVideo);
        return {rowLabel, file.row};
    };
    // An address typed in place of a file edits the same property.
    auto urlRow = [&](int row, const QString &label, const char *name, PropertiesElements property) -> QList<QWidget *> {
        auto *rowLabel = new QLabel(label, body);
        grid->addWidget(rowLabel, row, 0);
        auto *url = new QLineEdit(body);
        url->setObjectName(QLatin1String(name));
        grid->addWidget(url, row, 1, 1, 2);
        // QLineEdit emits textEdited only for input by the user and not for setText(), so showing
        // a value does not send it back as an edit.
        bindElement(boundLineEdit(url, &QLineEdit::textEdited), mixedText(url), property, isVideo);
        return {rowLabel, url};
    };
    m_fileRow = fileRow(1, SkinProperties::tr("File:"), SkinProperties::tr("Video File"), videoFileDialogFilter(),
                        PropVideoFileOrUrl, SkinElementWarning::MissingVideoFile);
    m_urlRow = urlRow(2, SkinProperties::tr("URL:"), "videoUrl", PropVideoFileOrUrl);

    // The label stays without text here because its wording depends on the service; typeChanged()
    // fills it in.
    m_idLabel = new QLabel(body);
    grid->addWidget(m_idLabel, 3, 0);
    m_idEdit = new BcVideoIdEdit(body);
    nameAfter(m_idEdit, PropVideoId);
    grid->addWidget(m_idEdit, 3, 1, 1, 3);
    // The id field gets two bindings. The first shows the id and, when editing finishes, stores it
    // together with the address. The second has no change signal, so it only shows the stored
    // address. The local copy lets the callbacks capture the pointer itself instead of this
    // object.
    BcVideoIdEdit *idEdit = m_idEdit;
    // The id goes out with the address it was read from.
    bindElement(BcBoundWidget(
                    idEdit, [idEdit] { return QVariant(idEdit->videoId()); },
                    [idEdit](const QVariant &value) { idEdit->setVideoId(value.toString()); },
                    [idEdit](QObject *receiver, const std::function<void()> &edited) {
                        // Editing counts as done on editingFinished, so the element is not
                        // rewritten at each key. The connection is returned to the binding that
                        // asked for it.
                        return connect(idEdit, &BcVideoIdEdit::editingFinished, receiver, [edited] { edited(); });
                    }),
                [idEdit] { idEdit->setVideoId(QString()); }, PropVideoId, isVideo)
        .alsoWriting([idEdit](SkinElement &element, const QVariant &) {
            // The static cast relies on isVideo: the binding is made for elements of the video
            // type only.
            static_cast<SkinElementVideo &>(element).fileOrUrl = idEdit->urlText;
        });
    // Shown after the id, which empties the address field when it is set.
    bindElement(BcBoundWidget(
                    idEdit, [idEdit] { return QVariant(idEdit->urlText); },
                    [idEdit](const QVariant &value) { idEdit->setUrlText(value.toString()); }, {}),
                [idEdit] { idEdit->setUrlText(QString()); }, PropVideoFileOrUrl, isVideo);
    m_idRow = {m_idLabel, m_idEdit};

    m_posterFileRow = fileRow(4, SkinProperties::tr("Poster Frame File:"), SkinProperties::tr("Poster Frame File"),
                              SkinProperties::tr("Image Files (*.jpg *.jpeg *.png)"), PropVideoPosterFile,
                              SkinElementWarning::MissingPosterFrameFile);
    m_posterUrlRow = urlRow(5, SkinProperties::tr("Poster Frame URL:"), "videoPosterUrl", PropVideoPosterFile);

    const std::pair<QString, PropertiesElements> flags[] = {{SkinProperties::tr("Autoplay"), PropVideoAutoplay},
                                                            {SkinProperties::tr("Controls"), PropVideoControls},
                                                            {SkinProperties::tr("Loop"), PropVideoLoop},
                                                            {SkinProperties::tr("Mute"), PropVideoMuted},
                                                            {SkinProperties::tr("Unload video on hide"),
                                                             PropVideoUnloadOnHide}};
    // The poster rows end at row 5; the five flags take rows 6 to 10, one each.
    int row = 6;
    for (const auto &[text, property] : flags) {
        // The last flag alone has a label in the first column, so it starts a group of its own.
        if (property == PropVideoUnloadOnHide)
            grid->addWidget(new QLabel(SkinProperties::tr("Loading:"), body), row, 0);
        auto *box = new QCheckBox(text, body);
        nameAfter(box, property);
        grid->addWidget(box, row++, 1, 1, 2);
        bindElement(boundFlag(box), mixedFlag(box), property, isVideo);
        // These two boxes are kept because their visibility depends on the source; the other flags
        // are offered for every source.
        if (property == PropVideoControls)
            m_controls = box;
        else if (property == PropVideoMuted)
            m_mute = box;
    }
    // Sets the first visibility. It must come after the flags, since typeChanged() uses m_controls
    // and m_mute unchecked.
    typeChanged();
    new SkinGridStacker(grid, &panel);
}

// Shows the file or URL row with the matching poster row, or the id row for a web service, which
// has no poster row.
void SkinVideoSection::typeChanged()
{
    // With no current entry the type becomes -1, so that a missing number is not read as 0 and
    // taken for a real source.
    const QVariant data = m_type->currentIndex() >= 0 ? m_type->currentData() : QVariant();
    const int type = data.isValid() ? data.toInt() : -1;
    const bool web = type == videoYoutube || type == videoVimeo;
    setVideoRowVisible(m_fileRow, type == videoFile);
    setVideoRowVisible(m_urlRow, type == videoUrl);
    setVideoRowVisible(m_idRow, web);
    setVideoRowVisible(m_posterFileRow, type == videoFile);
    setVideoRowVisible(m_posterUrlRow, type == videoUrl);
    if (web) {
        m_idLabel->setText(type == videoYoutube ? SkinProperties::tr("YouTube ID:") : SkinProperties::tr("Vimeo ID:"));
        // The id field is told the service only for web sources; for the others it keeps its last
        // type while hidden.
        m_idEdit->setVideoType(type);
    }
    // Vimeo's player has no controls to switch, and neither service can be muted here.
    m_controls->setVisible(type == videoFile || type == videoUrl || type == videoYoutube);
    m_mute->setVisible(type == videoFile || type == videoUrl);
}
