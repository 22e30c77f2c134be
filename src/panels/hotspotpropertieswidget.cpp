/*
 * Edits one hotspot and hands each change to the project controller together with a snapshot of
 * the former state. updateValues copies the hotspot into the widgets with m_updating raised; in
 * the other direction slotPropertyEdited clones the hotspot, lets writeEditors write the widgets
 * into the live object and names the edit by what differs. The snapshot has to be taken before the
 * live object is touched. Custom property values are stored on the hotspot, while their
 * definitions go straight to the controller. m_hotspot may be empty, and the handlers that change
 * it then return early.
 */
#include "panels/hotspotpropertieswidget.h"

#include "common/bccolorbutton.h"
#include "common/bcfilelabeledit.h"
#include "common/bcmarkdownhtmllineedit.h"
#include "common/bcvideoidedit.h"
#include "panels/bcaddcustompropbutton.h"
#include "panels/bccommonhspropswidget.h"
#include "panels/bccustompropswidgets.h"
#include "project/bcobjectelementpointhotspot.h"
#include "project/bcobjectelementpolyhotspot.h"
#include "project/bcobjectproject.h"
#include "project/bcobjectprojectcontroller.h"
#include "project/bcobjectrecords.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpacerItem>
#include <QSpinBox>

namespace {

using Hs = BcCommonHsPropsWidget;

QCheckBox *reuseCheckBox(const QString &text, const char *name, QWidget *parent)
{
    auto *box = new QCheckBox(text, parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

// The box shows the flag; it is enabled while the flag is set or reuse is possible.
void showReuseFlag(QCheckBox *box, bool flag, bool allowed, const QString &refusal)
{
    // setChecked emits stateChanged when the state differs, so the caller has to hold m_updating
    // while this runs.
    box->setChecked(flag);
    // A set flag keeps the box usable even where reuse is refused, so that the user can clear it.
    // Once cleared, the next reload gives false || false and the box is locked with the refusal as
    // its tooltip.
    const bool enabled = flag || allowed;
    box->setEnabled(enabled);
    box->setToolTip(enabled ? QString() : refusal);
}

} // namespace

HotspotPropertiesWidget::HotspotPropertiesWidget(const BcObjectProjectControllerSPtr &controller, QWidget *parent)
    : BcObjectWidget(controller, parent)
{
    // Held until the constructor ends, so that signals raised while the widgets are filled do not
    // start an edit.
    m_updating = true;
    const BcObjectProjectSPtr project = this->project();
    m_layout = new QGridLayout(this);
    m_common = new BcCommonHsPropsWidget(project, m_layout, m_row, this);

    m_reuseColumns = reuseCheckBox(tr("in all columns"), "reuseColumns", this);
    m_reuseRows = reuseCheckBox(tr("in all rows"), "reuseRows", this);
    m_reuseStates = reuseCheckBox(tr("in all states"), "reuseStates", this);
    // m_row is the next free grid row. The label does not advance it, so the first box lands
    // beside it: from row 5 the label takes (5, 0), the boxes take (5, 1), (6, 1) and (7, 1), and
    // m_row ends at 8.
    m_layout->addWidget(new QLabel(tr("Reuse Hotspot:"), this), m_row, 0);
    m_layout->addWidget(m_reuseColumns, m_row++, 1);
    m_layout->addWidget(m_reuseRows, m_row++, 1);
    m_layout->addWidget(m_reuseStates, m_row++, 1);

    m_common->addCustomImageRows(m_row);

    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setMinimumHeight(15);
    m_layout->addWidget(line, m_row++, 0, 1, 3);

    m_addButton = new BcAddCustomPropButton(project, SkinVariablePropertyHotspot, this);
    m_addButton->setObjectName(QStringLiteral("addCustomProperty"));
    m_layout->addWidget(new QLabel(tr("Custom Properties:"), this), m_row, 0);
    auto *addRow = new QHBoxLayout;
    addRow->addWidget(m_addButton);
    addRow->addStretch();
    m_layout->addLayout(addRow, m_row++, 1);

    m_customProps = new BcCustomPropsWidgets(project, SkinVariablePropertyHotspot);
    m_customProps->setParent(this);
    m_layout->addWidget(m_customProps->labelsWidget(), m_row, 0);
    m_layout->addWidget(m_customProps->valuesWidget(), m_row++, 1);
    m_layout->addItem(new QSpacerItem(15, 15), m_row++, 0);
    m_layout->setRowStretch(m_row, 2);

    connect(m_common, &BcCommonHsPropsWidget::signalPropertyEdited, this,
            &HotspotPropertiesWidget::slotPropertyEdited);
    connect(m_common, &BcCommonHsPropsWidget::signalTitleFromVideo, this,
            &HotspotPropertiesWidget::receiveTitleFromVideo);
    for (QCheckBox *box : {m_reuseColumns, m_reuseRows, m_reuseStates})
        connect(box, &QCheckBox::stateChanged, this, &HotspotPropertiesWidget::slotPropertyEdited);
    connect(m_addButton, &BcAddCustomPropButton::clicked, this, &HotspotPropertiesWidget::slotAddCustomProperty);
    connect(m_addButton, &BcAddCustomPropButton::propertyFromSkinVariable, this,
            &HotspotPropertiesWidget::slotCustomPropertyCreated);
    connect(m_addButton, &BcAddCustomPropButton::beginUndoMacro, this, &HotspotPropertiesWidget::slotBeginUndoMacro);
    connect(m_addButton, &BcAddCustomPropButton::endUndoMacro, this, &HotspotPropertiesWidget::slotEndUndoMacro);
    connect(m_customProps, &BcCustomPropsWidgets::signalPropertyCreated, this,
            &HotspotPropertiesWidget::slotCustomPropertyCreated);
    connect(m_customProps, &BcCustomPropsWidgets::signalPropertyValueEdited, this,
            &HotspotPropertiesWidget::slotCustomPropertyValueEdited);
    connect(m_customProps, &BcCustomPropsWidgets::signalPropertyDescriptionEdited, this,
            &HotspotPropertiesWidget::slotCustomPropertyDescriptionEdited);
    connect(m_customProps, &BcCustomPropsWidgets::signalPropertyDefaultValueEdited, this,
            &HotspotPropertiesWidget::slotCustomPropertyDefaultValueEdited);
    connect(m_customProps, &BcCustomPropsWidgets::signalPropertyDeleted, this,
            &HotspotPropertiesWidget::slotCustomPropertyDeleted);

    basePathChanged();
    m_common->readHotspotTemplates();
    m_updating = false;
}

HotspotPropertiesWidget::~HotspotPropertiesWidget()
{
    // Goes first, while the panel's other widgets still exist. A deleted QObject leaves its
    // parent's child list, so the base destructor does not delete it again.
    delete m_common;
}

// Passes the hotspot to the common editor before updateValues, which reloads both parts and needs
// them to hold the same hotspot. An empty pointer skips the reload, and edits are refused until a
// hotspot is set.
void HotspotPropertiesWidget::setHotspot(const std::shared_ptr<BcObjectElementHotspot> &hotspot)
{
    m_hotspot = hotspot;
    m_common->setHotspot(hotspot);
    if (m_hotspot)
        updateValues();
}

// Without a project or a hotspot the widgets are left as they are. m_updating stays raised over
// the whole load, because a signal in the middle would make writeEditors store a mix of new values
// and ones left from the previous hotspot.
void HotspotPropertiesWidget::updateValues()
{
    const BcObjectProjectSPtr project = this->project();
    if (!project || !m_hotspot)
        return;
    m_updating = true;
    m_common->updateValues();
    showReuseFlag(m_reuseColumns, m_hotspot->reuseColumn, m_hotspot->reuseColumnAllowed,
              tr("'Reuse' is only possible, if this hotspot does not already have instances in multiple columns."));
    showReuseFlag(m_reuseRows, m_hotspot->reuseRow, m_hotspot->reuseRowAllowed,
              tr("'Reuse' is only possible, if this hotspot does not already have instances in multiple rows."));
    showReuseFlag(m_reuseStates, m_hotspot->reuseState, m_hotspot->reuseStateAllowed,
              tr("'Reuse' is only possible, if this hotspot does not already have instances in multiple states."));
    // Hiding a box does not change its check mark: writeEditors still reads the stored flag back
    // from it, so the flag survives in a project with one row or one state.
    m_reuseRows->setVisible(project->rowCount() > 1);
    m_reuseStates->setVisible(project->stateCount() > 1);
    // The rows are refreshed first and the hotspot's own values laid over them. A property the
    // hotspot holds no value for keeps what updateWidgets left in its row.
    m_customProps->updateWidgets();
    for (const BcCustomPropertyValueSPtr &value : std::as_const(m_hotspot->customPropertyValues))
        m_customProps->setPropertyValue(value->first, value->second);
    m_updating = false;
}

void HotspotPropertiesWidget::basePathChanged()
{
    const BcObjectProjectSPtr project = this->project();
    if (project)
        m_common->fileEdit->baseFolder = project->baseFolder(true);
}

void HotspotPropertiesWidget::readHotspotTemplates()
{
    m_common->readHotspotTemplates();
}

// Needs a hotspot in m_hotspot. It writes the whole set of editors, not just the edited one, so a
// widget that is out of step with the hotspot would be stored too.
int HotspotPropertiesWidget::writeEditors(const BcObjectElementHotspot &before)
{
    BcObjectElementHotspot &hotspot = *m_hotspot;
    const BcCommonHsPropsWidget &c = *m_common;
    hotspot.id = c.idEdit->text();
    hotspot.skinId = c.skinIdBox->lineEdit()->text();
    hotspot.title = c.titleEdit->text();
    hotspot.description = c.descriptionEdit->text();
    // A stored type the box does not offer for this kind of hotspot shows no entry: it
    // stands, so that an edit of another field neither changes it nor empties the link.
    if (c.typeBox->currentIndex() >= 0)
        hotspot.linkType = c.typeBox->currentData().toInt();
    const int source = c.sourceBox->currentData().toInt();
    // One url field serves several link types, and the type decides which editor fills it. Other
    // types leave the url as it was.
    switch (hotspot.linkType) {
    case Hs::LinkUrl:
    case Hs::LinkInfo:
        hotspot.url = c.urlBox->currentText();
        break;
    case Hs::LinkImage:
    case Hs::LinkPdf:
        hotspot.url = c.fileEdit->fileName();
        break;
    case Hs::LinkVideo:
        // For Vimeo and YouTube the url field holds the video id from videoIdEdit; the title
        // request and receiveTitleFromVideo rely on that. An unmatched source leaves the url
        // alone.
        if (source == Hs::SourceFile)
            hotspot.url = c.fileEdit->fileName();
        else if (source == Hs::SourceUrl)
            hotspot.url = c.videoUrlEdit->text();
        else if (source == Hs::SourceVimeo || source == Hs::SourceYoutube)
            hotspot.url = c.videoIdEdit->videoId();
        break;
    default:
        break;
    }
    hotspot.linkSubtype = source;
    hotspot.target = c.targetBox->currentText();
    hotspot.reuseColumn = m_reuseColumns->isChecked();
    hotspot.reuseRow = m_reuseRows->isChecked();
    hotspot.reuseState = m_reuseStates->isChecked();

    // Fields in their fixed order: the last one that differs names the edit.
    int kind = 0;
    // Each call that finds a difference overwrites kind, so the order of the calls is a ranking:
    // if title and url both changed, ElementUrl wins because it is compared later.
    auto compare = [&kind](bool differs, int fieldKind) {
        if (differs)
            kind = fieldKind;
    };
    // The source is part of the hotspot: changing it alone is an edit of its own, and any
    // other field that changed with it names the edit.
    compare(hotspot.linkSubtype != before.linkSubtype, videoSourceKind);
    compare(hotspot.id != before.id, ElementId);
    compare(hotspot.skinId != before.skinId, ElementSkinId);
    compare(hotspot.title != before.title, ElementTitle);
    compare(hotspot.description != before.description, ElementDescription);
    compare(hotspot.url != before.url, ElementUrl);
    // A new type outranks the fields compared above it. The url just read came from the new type's
    // editor and is emptied, except between LinkUrl and LinkInfo, which share urlBox: LinkUrl to
    // LinkInfo keeps the text, LinkUrl to LinkImage clears it.
    if (hotspot.linkType != before.linkType) {
        kind = ElementLinkType;
        const bool urlInfo = (hotspot.linkType == Hs::LinkUrl && before.linkType == Hs::LinkInfo)
            || (hotspot.linkType == Hs::LinkInfo && before.linkType == Hs::LinkUrl);
        if (!urlInfo)
            hotspot.url.clear();
    }
    compare(hotspot.target != before.target, ElementTarget);
    compare(hotspot.reuseColumn != before.reuseColumn, ElementReuseColumn);
    compare(hotspot.reuseRow != before.reuseRow, ElementReuseRow);
    compare(hotspot.reuseState != before.reuseState, ElementReuseState);

    if (auto *point = dynamic_cast<BcObjectElementPointHotspot *>(&hotspot)) {
        // The static cast relies on the snapshot being a clone of this same hotspot, with the same
        // concrete type.
        const auto &old = static_cast<const BcObjectElementPointHotspot &>(before);
        // The image editors may be absent. The fields then stay equal to the snapshot and the
        // comparisons below find nothing.
        if (c.customImageEdit) {
            point->customImagePath = c.customImageEdit->fileName();
            // The loaded picture is dropped on each write, even with an unchanged path, so that it
            // cannot outlive the path it belongs to.
            point->customImage = QImage();
            point->customImageWidth = c.widthBox->value();
            point->customImageHeight = c.heightBox->value();
        }
        compare(point->customImagePath != old.customImagePath, ElementCustomImage);
        compare(point->customImageWidth != old.customImageWidth, ElementWidth);
        compare(point->customImageHeight != old.customImageHeight, ElementHeight);
    } else if (auto *poly = dynamic_cast<BcObjectElementPolyHotspot *>(&hotspot)) {
        const auto &old = static_cast<const BcObjectElementPolyHotspot &>(before);
        poly->useDefaultColor = c.useDefaultColor->isChecked();
        poly->backgroundColor = c.backgroundButton->color();
        poly->borderColor = c.borderButton->color();
        compare(poly->useDefaultColor != old.useDefaultColor, ElementDefaultColor);
        compare(poly->backgroundColor != old.backgroundColor, ElementBackgroundColor);
        compare(poly->borderColor != old.borderColor, ElementBorderColor);
    }
    // 0 means that nothing differs, so a kind passed to compare must not be 0.
    return kind;
}

void HotspotPropertiesWidget::modifyHotspot(const std::shared_ptr<BcObjectElementHotspot> &before, int kind)
{
    if (const BcObjectProjectControllerSPtr c = controller())
        c->slotModifyObjectElement(tr("Modify Hotspot"), before, m_hotspot, kind);
}

// Common entry for the field editors and the reuse boxes. The snapshot is taken first, since
// writeEditors changes the hotspot in place; if cloning fails the hotspot is still untouched.
void HotspotPropertiesWidget::slotPropertyEdited()
{
    if (m_updating || !m_hotspot)
        return;
    const auto before = std::dynamic_pointer_cast<BcObjectElementHotspot>(m_hotspot->clone());
    if (!before)
        return;
    const int kind = writeEditors(*before);
    if (kind == 0)
        return;
    // The command reloads the panel, which may replace the active hotspot.
    const std::shared_ptr<BcObjectElementHotspot> hotspot = m_hotspot;
    modifyHotspot(before, kind);
    // Asks for the title of a newly set Vimeo or YouTube video when the hotspot has none. A change
    // of link type in the same pass gives ElementLinkType and so no request. The last argument
    // tells YouTube from Vimeo.
    if (kind == ElementUrl && dynamic_cast<BcObjectElementPointHotspot *>(hotspot.get())
        && hotspot->linkType == Hs::LinkVideo && hotspot->title.isEmpty()
        && (hotspot->linkSubtype == Hs::SourceVimeo || hotspot->linkSubtype == Hs::SourceYoutube))
        m_common->requestVideoTitle(hotspot->url, hotspot->linkSubtype == Hs::SourceYoutube);
}

// id is compared with the url, which holds the video id for these sources, so a hotspot whose
// video has changed since the request no longer matches. The title is recorded apart from the edit
// that set the video.
void HotspotPropertiesWidget::receiveTitleFromVideo(const QString &id, const QString &value)
{
    // The answer may come after the user moved on: it only fills the empty title of the
    // video hotspot it was asked for.
    if (!m_hotspot || !dynamic_cast<BcObjectElementPointHotspot *>(m_hotspot.get())
        || m_hotspot->linkType != Hs::LinkVideo || m_hotspot->url != id || !m_hotspot->title.isEmpty()
        || value.isEmpty())
        return;
    const auto before = std::dynamic_pointer_cast<BcObjectElementHotspot>(m_hotspot->clone());
    if (!before)
        return;
    m_hotspot->title = value;
    modifyHotspot(before, ElementTitle);
}

void HotspotPropertiesWidget::slotAddCustomProperty()
{
    m_customProps->showAddPropertyDialog();
}

void HotspotPropertiesWidget::slotCustomPropertyCreated(const QString &varName, SkinVariableType varType,
                                                        const QString &description,
                                                        SkinVariablePropertyType propType,
                                                        const QString &defaultValue)
{
    if (const BcObjectProjectControllerSPtr c = controller())
        c->slotCustomPropertiesAddProp(varName, varType, description, propType, defaultValue);
}

// The whole definition is passed on; the final true marks the description as the part that
// changed, where the slot below passes false for the default value.
void HotspotPropertiesWidget::slotCustomPropertyDescriptionEdited(const QString &varName,
                                                                  const QString &newDescription,
                                                                  const QString &defaultValue)
{
    if (const BcObjectProjectControllerSPtr c = controller())
        c->slotCustomPropertiesModifyProp(varName, newDescription, defaultValue, true);
}

void HotspotPropertiesWidget::slotCustomPropertyDefaultValueEdited(const QString &varName,
                                                                   const QString &description,
                                                                   const QString &newDefaultValue)
{
    if (const BcObjectProjectControllerSPtr c = controller())
        c->slotCustomPropertiesModifyProp(varName, description, newDefaultValue, false);
}

void HotspotPropertiesWidget::slotCustomPropertyDeleted(const QString &varName)
{
    if (const BcObjectProjectControllerSPtr c = controller())
        c->slotCustomPropertiesDeleteProp(varName);
}

void HotspotPropertiesWidget::slotCustomPropertyValueEdited(const QString &varName, const QString &value)
{
    if (!m_hotspot)
        return;
    const auto before = std::dynamic_pointer_cast<BcObjectElementHotspot>(m_hotspot->clone());
    if (!before)
        return;
    // A negative index means the hotspot has no value for this property yet. An existing entry is
    // replaced by a new object rather than changed through its pointer, so a snapshot that shares
    // the pointer keeps the old value.
    const int index = m_hotspot->customPropertyValueIndex(varName);
    if (index < 0)
        m_hotspot->addCustomPropertyValue(varName, value);
    else
        m_hotspot->customPropertyValues[index] = std::make_shared<BcCustomPropertyValue>(varName, value);
    modifyHotspot(before, ElementCustomProperty);
}

// Each begin needs a matching slotEndUndoMacro, or later edits would end up in the same macro.
void HotspotPropertiesWidget::slotBeginUndoMacro(const QString &text)
{
    if (const BcObjectProjectControllerSPtr c = controller())
        c->slotBeginUndoMacro(text);
}

void HotspotPropertiesWidget::slotEndUndoMacro()
{
    if (const BcObjectProjectControllerSPtr c = controller())
        c->slotEndUndoMacro();
}
