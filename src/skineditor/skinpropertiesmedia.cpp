// The media sections: PDF Document (the file and the viewer's options), Seekbar (colours,
// playhead and the media it controls), Video (a file, an address or a web video with its
// poster frame and playback options).
#include "skineditor/skinproperties.h"

#include "common/bccollapseheader.h"
#include "common/bccolorbutton.h"
#include "common/bcfilelabeledit.h"
#include "common/bcinfoicon.h"
#include "common/bcvideofile.h"
#include "common/bcvideoidedit.h"
#include "common/bcwarningicon.h"
#include "skin/skinelementpdf.h"
#include "skin/skinelementseekbar.h"
#include "skin/skinelementvideo.h"
#include "skin/skinenumerationtables.h"
#include "skin/skinsound.h"
#include "skineditor/model/skinelementproperty.h"
#include "skineditor/skinpropertiesbinding.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStringListModel>

#include <algorithm>

using namespace skinpropertiesbinding;

namespace skinpropertiesmedia {

// These values are the item data of the source box, the keys into EnumTable::VideoType and what
// seekbarMediaChoices() compares with an element's videoType, so they must stay equal to the
// numbers the elements store.
constexpr int videoFile = 0;
constexpr int videoUrl = 1;
constexpr int videoYoutube = 2;
constexpr int videoVimeo = 3;

// The binding of an editor with something more to do before or after it shows a value.
BcBoundWidget showingAlso(const BcBoundWidget &inner, const std::function<void()> &before,
                          const std::function<void()> &after)
{
    // The inner binding is captured by copy, so the wrapper does not depend on the caller's
    // object. Reading the value and connecting the edit signal pass straight through; only showing
    // gets the additional steps.
    return BcBoundWidget(
        inner.widget(), [inner] { return inner.value(); },
        [inner, before, after](const QVariant &value) {
            // Either step may be passed as {}. Calling an empty std::function throws, hence the
            // test before each call.
            if (before)
                before();
            inner.show(value);
            if (after)
                after();
        },
        [inner](QObject *receiver, const std::function<void()> &edited) { return inner.connectEdited(receiver, edited); });
}

// A file row: the field with its open button, the missing-file icon and a stretch.
struct MediaFileRow
{
    QWidget *row = nullptr;
    BcFileLabelEdit *field = nullptr;
    BcWarningIcon *missing = nullptr;
};

// Builds the row under the given parent and returns its parts, so that the caller can name and
// bind the field and drive the icon. Nothing is bound to a property here.
MediaFileRow mediaFileRow(const QString &title, const QString &filter, const QString &startFolder,
                          QWidget *editorWindow, QWidget *parent)
{
    MediaFileRow result;
    result.row = new QWidget(parent);
    auto *box = new QHBoxLayout(result.row);
    box->setContentsMargins(0, 0, 0, 0);
    result.field = new BcFileLabelEdit(QString(), result.row);
    result.field->dialogCaption = title;
    result.field->fileFilter = filter;
    result.field->baseFolder = startFolder;
    result.field->allowClear = true;
    result.field->absolutePath = true;
    result.field->openButton->setIcon(QIcon(QStringLiteral(":/images/fileopen.png")));
    result.field->openButton->setText(QString());
    result.missing = new BcWarningIcon(SkinProperties::tr("This file does not exist!"), QString(), result.row);
    // The icon starts hidden. The callers show or hide it each time the binding shows a value,
    // from the warnings of the current element.
    result.missing->hide();
    box->addWidget(result.field);
    box->addWidget(result.field->openButton);
    box->addWidget(result.missing);
    box->addStretch();
    // The file dialog leaves the skin editor behind other windows.
    QPointer<QWidget> window(editorWindow);
    // The row is the context object, so the connection ends with it. The QPointer becomes null if
    // the window is destroyed first, and the signal then does nothing.
    QObject::connect(result.field, &BcFileLabelEdit::editingFinished, result.row, [window] {
        if (window)
            window->raise();
    });
    return result;
}

// A label and an editor in a row of their own that grows no wider than they need.
QWidget *mediaBoxed(QWidget *editor, QWidget *parent, QWidget *after = nullptr)
{
    // The editor may arrive without a parent, as the spin boxes and combo boxes below do;
    // setParent() makes the row its owner. The stretch at the end takes the spare width in place
    // of the editor.
    auto *row = new QWidget(parent);
    auto *box = new QHBoxLayout(row);
    box->setContentsMargins(0, 0, 0, 0);
    editor->setParent(row);
    box->addWidget(editor);
    if (after) {
        after->setParent(row);
        box->addWidget(after);
    }
    box->addStretch();
    return row;
}

// Names the editor after the property it edits, so that tests and tools find it.
void nameAfter(QWidget *editor, SkinProperties::PropertiesElements property)
{
    // A property without an entry in the table leaves the object name as it was.
    if (const SkinElementProperty *row = SkinElementProperty::find(property))
        editor->setObjectName(QLatin1String(row->name));
}

// Every element below the start, in the order the element tree lists them.
void mediaWalkInTreeOrder(const SkinElementSPtr &start, const std::function<void(const SkinElement &)> &visit)
{
    // Visits a parent before its children and never the start itself: a root holding A, with child
    // A1, and then B gives A, A1, B. A null start ends the walk, which covers a skin without a
    // root element.
    if (!start)
        return;
    for (const SkinElementSPtr &child : std::as_const(start->children)) {
        visit(*child);
        mediaWalkInTreeOrder(child, visit);
    }
}

// The widgets of a row sit directly in the section's grid. A grid row whose widgets are all hidden
// takes no height, so the rows that remain close up.
void setMediaRowVisible(const QList<QWidget *> &row, bool visible)
{
    for (QWidget *widget : row)
        widget->setVisible(visible);
}

} // namespace skinpropertiesmedia

using namespace skinpropertiesmedia;

// Each section builder dereferences its entry in m_headers, so the headers and their bodies must
// exist before this is called.
void SkinProperties::createMediaSections()
{
    createPdfSection();
    createVideoSection();
    createSeekbarSection();
}

// Answers for the current element only, not for the whole selection. No model, no current element
// or no warning list for it all give false. The list is read at the moment of the call, so an icon
// is as recent as the last time its value was shown.
bool SkinProperties::currentElementWarns(int kind) const
{
    const SkinModel2SPtr model = m_model.lock();
    const SkinElementSPtr current = model ? model->currentElement() : nullptr;
    const QList<int> *warnings = current ? model->elementWarnings.value(current.get()) : nullptr;
    return warnings && warnings->contains(kind);
}

// Column 0 holds the group titles, column 1 the option labels and column 2 the check boxes, which
// also takes the stretch. The callbacks keep plain pointers to widgets owned by the section's
// body.
void SkinProperties::createPdfSection()
{
    QWidget *body = m_headers[SectionPdf]->body;
    QGridLayout *grid = sectionGridOf(m_headers[SectionPdf]);
    grid->setColumnStretch(2, 10);
    auto isPdf = [](const SkinElement &element) { return element.typeId() == SkinTypePdf; };

    grid->addWidget(logicRowLabel(new QLabel(tr("File:")), 15, body), 0, 0);
    const MediaFileRow file = mediaFileRow(tr("PDF File"), QStringLiteral("*.pdf"), m_lastPath, m_editorWindow, body);
    nameAfter(file.field, PropPdfFile);
    grid->addWidget(file.row, 0, 1, 1, 3);
    BcWarningIcon *missing = file.missing;
    BcFileLabelEdit *field = file.field;
    bindElement(showingAlso(BcBoundWidget::of(field), {},
                            [this, missing] { missing->setVisible(currentElementWarns(SkinElementWarning::MissingPdfFile)); }),
                [field, missing] {
                    // With no single file to show, the icon goes as well: it would otherwise speak
                    // of a file that the empty field does not name.
                    field->clear();
                    missing->hide();
                },
                PropPdfFile, isPdf);

    // The strings are only marked for translation here and go through tr() in the loop. A null
    // group continues the group above it, so the "Toolbar:" title stands for seven rows.
    struct Option
    {
        const char *group;
        const char *label;
        PropertiesElements property;
    };
    const Option options[] = {
        {QT_TR_NOOP("Toolbar:"), QT_TR_NOOP("Enabled:"), PropPdfToolbar},
        {nullptr, QT_TR_NOOP("Sidebar:"), PropPdfSidebar},
        {nullptr, QT_TR_NOOP("Text Search:"), PropPdfTextSearch},
        {nullptr, QT_TR_NOOP("Allow Fullscreen:"), PropPdfAllowFullscreen},
        {nullptr, QT_TR_NOOP("Allow Printing:"), PropPdfAllowPrinting},
        {nullptr, QT_TR_NOOP("Allow Download:"), PropPdfAllowDownload},
        {nullptr, QT_TR_NOOP("Additional Tools:"), PropPdfTools},
        {QT_TR_NOOP("External Links:"), QT_TR_NOOP("Enabled:"), PropPdfEnableLinks},
    };
    // Row 0 is the file, so the eight options fill rows 1 to 8. Start Page and Loading below are
    // fixed at rows 9 and 10; a further option has to push both down.
    int row = 1;
    for (const Option &option : options) {
        if (option.group)
            grid->addWidget(new QLabel(tr(option.group), body), row, 0);
        auto *label = new QLabel(tr(option.label), body);
        grid->addWidget(label, row, 1);
        auto *box = new QCheckBox(body);
        nameAfter(box, option.property);
        grid->addWidget(box, row, 2);
        if (option.property == PropPdfToolbar) {
            m_pdfToolbar = box;
            // The options follow the toolbar before the edit goes out.
            connect(box, &QCheckBox::stateChanged, this, &SkinProperties::slotPdfToolbarChanged);
        } else if (option.property != PropPdfEnableLinks) {
            // Both the label and the box are collected, so that slotPdfToolbarChanged() greys
            // whole rows. External links do not depend on the toolbar and stay out of the list.
            m_pdfToolbarRows << label << box;
        }
        // Must come after the connection above: Qt calls slots in the order they were connected,
        // and the dependent rows are to be updated before the edit is passed on.
        bindElement(boundFlag(box), mixedFlag(box), option.property, isPdf);
        ++row;
    }

    grid->addWidget(new QLabel(tr("Start Page:"), body), 9, 0);
    auto *startPage = new QSpinBox;
    // A spin box keeps its value within its range: set to 1200, this one would hold 999.
    startPage->setRange(1, 999);
    nameAfter(startPage, PropPdfStartPage);
    grid->addWidget(mediaBoxed(startPage, body), 9, 1, 1, 2);
    bindElement(BcBoundWidget::of(startPage), mixedNumber(startPage), PropPdfStartPage, isPdf);

    grid->addWidget(new QLabel(tr("Loading:"), body), 10, 0);
    auto *unload = new QCheckBox(tr("Unload PDF document on hide"), body);
    grid->addWidget(unload, 10, 1, 1, 2);
    bindElement(boundFlag(unload), mixedFlag(unload), PropPdfUnloadOnHide, isPdf);
    // A new check box emits no stateChanged, so the dependent rows get their first state from this
    // direct call.
    slotPdfToolbarChanged();
}

void SkinProperties::slotPdfToolbarChanged()
{
    if (!m_pdfToolbar)
        return;
    // Only a full check counts as on. A partially checked box greys the dependent rows just as an
    // unchecked one does.
    const bool on = m_pdfToolbar->checkState() == Qt::Checked;
    for (QWidget *widget : std::as_const(m_pdfToolbarRows))
        widget->setEnabled(on);
}

// The rows of all four sources are built once, at fixed grid rows 1 to 5, and
// slotVideoTypeChanged() only switches which of them are visible. Several editors therefore share
// a property: the file field, the URL field and the id editor's address all show
// PropVideoFileOrUrl.
void SkinProperties::createVideoSection()
{
    QWidget *body = m_headers[SectionVideo]->body;
    QGridLayout *grid = sectionGridOf(m_headers[SectionVideo]);
    grid->setColumnStretch(2, 10);
    auto isVideo = [](const SkinElement &element) { return element.typeId() == SkinTypeVideo; };

    grid->addWidget(new QLabel(tr("Video Source:"), body), 0, 0);
    m_videoType = new QComboBox;
    // A panel built before the application filled the tables still names the sources.
    if (EnumTable::VideoType.isEmpty())
        initSkinEnumerationTables();
    // The box must be filled before its signal is connected. Adding the first item moves the
    // current index from -1 to 0 and emits currentIndexChanged, which would run
    // slotVideoTypeChanged() before the id label and the check boxes it uses exist.
    for (int type : {videoFile, videoUrl, videoYoutube, videoVimeo})
        m_videoType->addItem(EnumTable::VideoType.name(type), type);
    nameAfter(m_videoType, PropVideoType);
    grid->addWidget(mediaBoxed(m_videoType, body), 0, 1, 1, 3);
    // The rows follow the source before the edit goes out.
    connect(m_videoType, &QComboBox::currentIndexChanged, this, &SkinProperties::slotVideoTypeChanged);
    bindElement(BcBoundWidget::of(m_videoType), mixedCombo(m_videoType), PropVideoType, isVideo);

    // A file row shows its missing-file icon while the current element has the warning.
    auto fileRow = [&](int row, const QString &label, const QString &title, const QString &filter,
                       PropertiesElements property, int warning) -> QList<QWidget *> {
        // The lambda captures this function's locals by reference and is only called while the
        // function runs. The callbacks it hands to the binding outlive it, so they copy the
        // pointers and the warning number instead.
        auto *rowLabel = new QLabel(label, body);
        grid->addWidget(rowLabel, row, 0);
        const MediaFileRow file = mediaFileRow(title, filter, m_lastPath, m_editorWindow, body);
        grid->addWidget(file.row, row, 1, 1, 3);
        BcFileLabelEdit *field = file.field;
        BcWarningIcon *missing = file.missing;
        nameAfter(field, property);
        bindElement(showingAlso(BcBoundWidget::of(field), {},
                                [this, missing, warning] { missing->setVisible(currentElementWarns(warning)); }),
                    [field, missing] {
                        field->clear();
                        missing->hide();
                    },
                    property, isVideo);
        // The label and the row widget are returned together, so that hiding the list leaves no
        // stray label behind.
        return {rowLabel, file.row};
    };
    // An address typed in place of a file edits the same property.
    auto urlRow = [&](int row, const QString &label, const char *name, PropertiesElements property) -> QList<QWidget *> {
        auto *rowLabel = new QLabel(label, body);
        grid->addWidget(rowLabel, row, 0);
        auto *url = new QLineEdit(body);
        // The name is given by hand because the file field of the same property already carries
        // the property's own name; nameAfter() would give two editors one name.
        url->setObjectName(QLatin1String(name));
        grid->addWidget(url, row, 1, 1, 2);
        // textEdited is emitted for the user's typing but not for setText(), so showing a value in
        // the field does not count as an edit.
        bindElement(boundLineEdit(url, &QLineEdit::textEdited), mixedText(url), property, isVideo);
        return {rowLabel, url};
    };
    m_videoFileRow = fileRow(1, tr("File:"), tr("Video File"), videoFileDialogFilter(), PropVideoFileOrUrl,
                             SkinElementWarning::MissingVideoFile);
    m_videoUrlRow = urlRow(2, tr("URL:"), "videoUrl", PropVideoFileOrUrl);

    // The label has no text yet; slotVideoTypeChanged() fills it with the name of the service
    // whose id is asked for.
    m_videoIdLabel = new QLabel(body);
    grid->addWidget(m_videoIdLabel, 3, 0);
    m_videoIdEdit = new BcVideoIdEdit(body);
    nameAfter(m_videoIdEdit, PropVideoId);
    grid->addWidget(m_videoIdEdit, 3, 1, 1, 3);
    // This editor has two bindings. The first shows the id and writes on editingFinished; the
    // second only shows the address, since it is given no signal to connect.
    BcVideoIdEdit *idEdit = m_videoIdEdit;
    // The id goes out with the address it was read from.
    bindElement(BcBoundWidget(
                    idEdit, [idEdit] { return QVariant(idEdit->videoId()); },
                    [idEdit](const QVariant &value) { idEdit->setVideoId(value.toString()); },
                    [idEdit](QObject *receiver, const std::function<void()> &edited) {
                        return connect(idEdit, &BcVideoIdEdit::editingFinished, receiver, [edited] { edited(); });
                    }),
                [idEdit] { idEdit->setVideoId(QString()); }, PropVideoId, isVideo)
        .alsoWriting([idEdit](SkinElement &element, const QVariant &) {
            // The cast relies on isVideo, which admits only elements of type SkinTypeVideo. The
            // address is read from the editor at the time of writing, so it belongs to the same
            // edit as the id.
            static_cast<SkinElementVideo &>(element).fileOrUrl = idEdit->urlText;
        });
    // Shown after the id, which empties the address field when it is set.
    bindElement(BcBoundWidget(
                    idEdit, [idEdit] { return QVariant(idEdit->urlText); },
                    [idEdit](const QVariant &value) { idEdit->setUrlText(value.toString()); }, {}),
                [idEdit] { idEdit->setUrlText(QString()); }, PropVideoFileOrUrl, isVideo);
    // Label and editor form one row for both web services; only the label's text and the editor's
    // video type differ between them.
    m_videoIdRow = {m_videoIdLabel, m_videoIdEdit};

    // The poster frame repeats the pattern of the video: a file row and an address row on one
    // property, of which at most one is visible.
    m_videoPosterFileRow = fileRow(4, tr("Poster Frame File:"), tr("Poster Frame File"),
                                   tr("Image Files (*.jpg *.jpeg *.png)"), PropVideoPosterFile,
                                   SkinElementWarning::MissingPosterFrameFile);
    m_videoPosterUrlRow = urlRow(5, tr("Poster Frame URL:"), "videoPosterUrl", PropVideoPosterFile);

    const std::pair<QString, PropertiesElements> flags[] = {{tr("Autoplay"), PropVideoAutoplay},
                                                            {tr("Controls"), PropVideoControls},
                                                            {tr("Loop"), PropVideoLoop},
                                                            {tr("Mute"), PropVideoMuted},
                                                            {tr("Unload video on hide"), PropVideoUnloadOnHide}};
    // Rows 0 to 5 are taken, so the five flags fill rows 6 to 10.
    int row = 6;
    for (const auto &[text, property] : flags) {
        if (property == PropVideoUnloadOnHide)
            grid->addWidget(new QLabel(tr("Loading:"), body), row, 0);
        auto *box = new QCheckBox(text, body);
        nameAfter(box, property);
        // The row advances only here, after the "Loading:" label has used it, so that label and
        // the unload box both land in row 10.
        grid->addWidget(box, row++, 1, 1, 2);
        bindElement(boundFlag(box), mixedFlag(box), property, isVideo);
        // These two boxes are kept because slotVideoTypeChanged() hides them for some sources. It
        // uses them without a null check, so they must exist by the time it runs.
        if (property == PropVideoControls)
            m_videoControls = box;
        else if (property == PropVideoMuted)
            m_videoMute = box;
    }
    // The signal was connected after the items were added, so the rows are set up here for the
    // source first selected, a file.
    slotVideoTypeChanged();
}

void SkinProperties::slotVideoTypeChanged()
{
    if (!m_videoType)
        return;
    // A box with nothing selected has index -1 and yields type -1. That matches no source, so the
    // file, address and id rows and the Controls and Mute boxes are all hidden.
    const QVariant data = m_videoType->currentIndex() >= 0 ? m_videoType->currentData() : QVariant();
    const int type = data.isValid() ? data.toInt() : -1;
    const bool web = type == videoYoutube || type == videoVimeo;
    setMediaRowVisible(m_videoFileRow, type == videoFile);
    setMediaRowVisible(m_videoUrlRow, type == videoUrl);
    setMediaRowVisible(m_videoIdRow, web);
    setMediaRowVisible(m_videoPosterFileRow, type == videoFile);
    setMediaRowVisible(m_videoPosterUrlRow, type == videoUrl);
    if (web) {
        // For the other sources the label and the editor keep their last setting, which does not
        // show because the row is hidden.
        m_videoIdLabel->setText(type == videoYoutube ? tr("YouTube ID:") : tr("Vimeo ID:"));
        m_videoIdEdit->setVideoType(type);
    }
    // Vimeo's player has no controls to switch, and neither service can be muted here.
    m_videoControls->setVisible(type == videoFile || type == videoUrl || type == videoYoutube);
    m_videoMute->setVisible(type == videoFile || type == videoUrl);
}

// Besides binding the editors, this keeps two things in step as values are shown: the range of the
// playhead size, which depends on the bar, and the list of media, which depends on the skin.
void SkinProperties::createSeekbarSection()
{
    QWidget *body = m_headers[SectionSeekbar]->body;
    QGridLayout *grid = sectionGridOf(m_headers[SectionSeekbar]);
    auto isSeekbar = [](const SkinElement &element) { return element.typeId() == SkinTypeSeekbar; };

    // The two progress colours are created with the alpha setting on, the playhead colour with it
    // off.
    auto colorButton = [&](bool alpha, PropertiesElements property) {
        auto *button = new BcColorButton;
        button->setParent(body);
        button->setShowAlpha(alpha);
        nameAfter(button, property);
        // An invalid QColor stands for no common colour, so the button does not present one
        // element's colour as that of all.
        bindElement(BcBoundWidget::of(button), [button] { button->setColor(QColor(), true); }, property, isSeekbar);
        return button;
    };
    grid->addWidget(new QLabel(tr("Playback Progress:"), body), 0, 0);
    grid->addWidget(colorButton(true, PropSeekbarPlaybackColor), 0, 1);
    grid->addWidget(new QLabel(tr("Download Progress:"), body), 1, 0);
    grid->addWidget(colorButton(true, PropSeekbarDownloadColor), 1, 1);

    grid->addWidget(new QLabel(tr("Playhead:"), body), 2, 0);
    grid->addWidget(new QLabel(tr("Enabled:"), body), 2, 1);
    auto *playhead = new QCheckBox(body);
    nameAfter(playhead, PropPlayheadEnabled);
    grid->addWidget(playhead, 2, 2);
    bindElement(boundFlag(playhead), mixedFlag(playhead), PropPlayheadEnabled, isSeekbar);
    auto *colorLabel = new QLabel(tr("Color:"), body);
    grid->addWidget(colorLabel, 3, 1);
    BcColorButton *playheadColor = colorButton(false, PropPlayheadColor);
    grid->addWidget(playheadColor, 3, 2);
    auto *sizeLabel = new QLabel(tr("Size:"), body);
    grid->addWidget(sizeLabel, 4, 1);
    auto *size = new QSpinBox;
    // Qt shows this text in place of the number when the value is the minimum. sizeRange sets the
    // minimum to 1, so a size of 1 reads "inside".
    size->setSpecialValueText(tr("inside"));
    nameAfter(size, PropPlayheadSize);
    grid->addWidget(mediaBoxed(size, body), 4, 2);
    // Any size up to the bar's height draws the playhead inside the bar; a larger one
    // sticks out of it. A stored size shows as stored.
    auto sizeRange = [this, size] {
        // The bar is the first selected element or, with nothing selected, the container that has
        // been entered. If there is no model, or the element is not a seek bar, the cast gives
        // null and the height counts as 0.
        const SkinModel2SPtr model = m_model.lock();
        SkinElementSPtr reference = model ? model->selectedElements.value(0) : nullptr;
        if (!reference && model && model->containerEntered)
            reference = model->enteredContainer();
        const auto *bar = dynamic_cast<const SkinElementSeekbar *>(reference.get());
        // The upper limit is the bar's height but at least 99: a bar 40 high gives 1 to 99, a bar
        // 150 high gives 1 to 150.
        size->setRange(1, std::max(bar ? int(bar->height()) : 0, 99));
    };
    // The range has to be set before the value. With the limit still at 99 from a lower bar, a
    // stored size of 120 on a bar 150 high would be cut to 99.
    bindElement(showingAlso(BcBoundWidget::of(size), sizeRange, {}),
                [sizeRange, size] {
                    sizeRange();
                    mixedNumber(size)();
                },
                PropPlayheadSize, isSeekbar);
    auto followPlayhead = [playhead, colorLabel, playheadColor, sizeLabel, size] {
        // A partially checked box counts as on here, unlike the PDF toolbar's, so colour and size
        // stay editable unless the playhead is plainly off.
        const bool on = playhead->checkState() != Qt::Unchecked;
        for (QWidget *widget : {static_cast<QWidget *>(colorLabel), static_cast<QWidget *>(playheadColor),
                                static_cast<QWidget *>(sizeLabel), static_cast<QWidget *>(size)})
            widget->setEnabled(on);
    };
    connect(playhead, &QCheckBox::stateChanged, this, followPlayhead);
    // A new check box emits no signal for its initial state, so the first update is made by hand.
    followPlayhead();

    grid->addWidget(new QLabel(tr("Media Element:"), body), 5, 0);
    auto *media = new QComboBox;
    // Being editable, the box also accepts an id that is not in the list; its value is the text,
    // not an index.
    media->setEditable(true);
    media->setMinimumWidth(140);
    // setModel() does not take ownership, so the list is made a child of the box and is deleted
    // with it.
    auto *choices = new QStringListModel(media);
    media->setModel(choices);
    nameAfter(media, PropSeekbarMediaElement);
    auto *hint = new BcInfoIcon(tr("Select any audio or video element from the skin or project.\nYouTube or Vimeo videos "
                                   "cannot be controlled with a seekbar."),
                                QString(), QString());
    grid->addWidget(mediaBoxed(media, body, hint), 5, 1, 1, 2);
    // The list changes with the skin's videos and sounds; it is put in only when it differs,
    // so typing in the box is never disturbed.
    auto refreshChoices = [this, choices] {
        const QStringList now = seekbarMediaChoices();
        if (choices->stringList() != now)
            choices->setStringList(now);
    };
    bindElement(BcBoundWidget(
                    media, [media] { return QVariant(media->currentText()); },
                    [media, refreshChoices](const QVariant &value) {
                        // The list comes first, because resetting the model can change the text of
                        // the box; the value set afterwards then stands.
                        refreshChoices();
                        // Text that is already right is left alone: setting it again would move
                        // the cursor to the end while the user types.
                        if (media->currentText() != value.toString())
                            media->setEditText(value.toString());
                    },
                    [media](QObject *receiver, const std::function<void()> &edited) {
                        // currentTextChanged covers both typing and picking from the list. Unlike
                        // textEdited, it is also emitted when the text is set from code, as the
                        // show step above does.
                        return connect(media, &QComboBox::currentTextChanged, receiver, [edited] { edited(); });
                    }),
                [media, refreshChoices] {
                    refreshChoices();
                    media->setEditText(QString());
                },
                PropSeekbarMediaElement, isSeekbar);
}

// Gives the videos in tree order, then the sounds sorted by id, then the fixed entry. Videos v2
// and v1 with sounds b and a give v2, v1, a, b, _background. Without a model the list is empty and
// lacks even the fixed entry. Equal ids are not merged.
QStringList SkinProperties::seekbarMediaChoices() const
{
    const SkinModel2SPtr model = m_model.lock();
    if (!model)
        return {};
    QStringList choices;
    // The web services play in their own frames, out of a seek bar's reach.
    mediaWalkInTreeOrder(model->rootElement, [&choices](const SkinElement &element) {
        // The cast is null for elements that are not videos, which skips them. The walk does not
        // visit the root element itself.
        const auto *video = dynamic_cast<const SkinElementVideo *>(&element);
        if (video && video->videoType != videoYoutube && video->videoType != videoVimeo)
            choices << video->id();
    });
    QStringList sounds;
    for (const SkinSoundSPtr &sound : std::as_const(model->sounds))
        sounds << sound->id;
    // QString compares by character code, so capitals sort before small letters: "Zoo" comes
    // before "apple".
    std::sort(sounds.begin(), sounds.end());
    return choices << sounds << QStringLiteral("_background");
}

