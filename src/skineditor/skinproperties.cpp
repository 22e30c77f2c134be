/*
 * Builds the collapsible sections of the skin editor's property panel and decides which of them
 * show for the current selection. One table describes each section's frame, another gives each
 * element class a bit mask, and the masks of the selected elements are ANDed to pick the headers
 * and rows. The constructor creates the frames first, then the section objects that fill them, and
 * ends with a refresh. slotUpdateProperties is that refresh: it works out the mask, updates
 * visibility and logic icons, then has the sections fill their editors. m_updatingWidgets is up
 * while editors are filled, to mark those changes as not being user edits.
 */
#include "skineditor/skinproperties.h"

#include "common/bcappsettings.h"
#include "common/bccollapseheader.h"
#include "common/bcmessagebox.h"
#include "common/bcwarningicon.h"
#include "skin/skinelement.h"
#include "skin/skinelementcode.h"
#include "skin/skinelementlogicblock.h"
#include "skineditor/model/bcskincontroller.h"
#include "skineditor/model/modifyelementsundocommand.h"
#include "skineditor/model/skinelementproperty.h"
#include "skineditor/properties/skinaccessibilitysection.h"
#include "skineditor/properties/skinadvancedsection.h"
#include "skineditor/properties/skinappearancesection.h"
#include "skineditor/properties/skincanvassection.h"
#include "skineditor/properties/skinclonersection.h"
#include "skineditor/properties/skincodesection.h"
#include "skineditor/properties/skinelementnotessection.h"
#include "skineditor/properties/skinexternalfilessection.h"
#include "skineditor/properties/skinexternalsection.h"
#include "skineditor/properties/skinhotspotsection.h"
#include "skineditor/properties/skinimagesection.h"
#include "skineditor/properties/skinlogicsection.h"
#include "skineditor/properties/skinmarkersection.h"
#include "skineditor/properties/skinnotessection.h"
#include "skineditor/properties/skinpdfsection.h"
#include "skineditor/properties/skinpositionsection.h"
#include "skineditor/properties/skinpropertiessection.h"
#include "skineditor/properties/skinrectanglesection.h"
#include "skineditor/properties/skinscrollareasection.h"
#include "skineditor/properties/skinseekbarsection.h"
#include "skineditor/properties/skinsoundsection.h"
#include "skineditor/properties/skintextsection.h"
#include "skineditor/properties/skintimersection.h"
#include "skineditor/properties/skinvariablessection.h"
#include "skineditor/properties/skinvideosection.h"

#include <QAbstractSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QCoreApplication>
#include <QPushButton>
#include <QVBoxLayout>

#include <iterator>

namespace skinpropertiesframe {

// Grid bodies can stretch with the panel, while GridFixed bodies are held at their size hint. The
// digit of the two Box kinds is the margin put around a vertical layout.
enum class BodyLayout { Grid, GridFixed, Box0, Box2 };

// Bits of the section mask that show a section's header (any of them); 0 for the
// sections that follow other rules (the skin-wide ones and the logic ones).
constexpr quint64 bit(int n)
{
    // The cast has to come before the shift: the tables use bits up to 33, and shifting a 32-bit
    // int that far is undefined.
    return quint64(1) << n;
}

// Describes one section's frame: buildSectionFrames turns it into a header and a body, and
// applySectionMask reads it again to show or hide the header.
struct SectionRow
{
    SkinProperties::Section section;
    // Marked for translation in the table and translated by tr() when the header is built, so the
    // macro's context must stay the class name for the lookup to match.
    const char *title;
    // Part of the settings key under which the open state is remembered; renaming it makes the
    // panel forget the state users have stored.
    const char *keyName;
    BodyLayout layout;
    // One common bit is enough to show the header. Position lists bits 0, 1 and 2; the hotspot
    // mask ends in 0xBB, which lacks bit 2, yet the section still shows through bits 0 and 1.
    quint64 showBits;
};

// One row per section, in panel order.
const SectionRow sectionTable[] = {
    {SkinProperties::SectionCanvas, QT_TRANSLATE_NOOP("SkinProperties", "Skin Settings"), "canvasproperties",
     BodyLayout::Grid, 0},
    {SkinProperties::SectionMargins, QT_TRANSLATE_NOOP("SkinProperties", "Margins"), "marginsproperties",
     BodyLayout::GridFixed, 0},
    {SkinProperties::SectionVariables, QT_TRANSLATE_NOOP("SkinProperties", "Variables"), "variablesproperties",
     BodyLayout::Box0, 0},
    {SkinProperties::SectionExternalFiles, QT_TRANSLATE_NOOP("SkinProperties", "External Files"),
     "externalfilesproperties", BodyLayout::Box0, 0},
    {SkinProperties::SectionSkinNotes, QT_TRANSLATE_NOOP("SkinProperties", "Skin Notes"), "skinnotes", BodyLayout::Box2, 0},
    {SkinProperties::SectionPosition, QT_TRANSLATE_NOOP("SkinProperties", "Position"), "generalpositionproperties",
     BodyLayout::Grid, bit(0) | bit(1) | bit(2)},
    {SkinProperties::SectionAppearance, QT_TRANSLATE_NOOP("SkinProperties", "Appearance"),
     "generalappearanceproperties", BodyLayout::GridFixed, bit(3) | bit(4) | bit(5)},
    {SkinProperties::SectionRectangle, QT_TRANSLATE_NOOP("SkinProperties", "Rectangle"), "rectangleproperties",
     BodyLayout::GridFixed, bit(8) | bit(9) | bit(21) | bit(32)},
    {SkinProperties::SectionScrollArea, QT_TRANSLATE_NOOP("SkinProperties", "Scroll Area"), "scrollareaproperties",
     BodyLayout::GridFixed, bit(20)},
    {SkinProperties::SectionText, QT_TRANSLATE_NOOP("SkinProperties", "Text"), "textproperties", BodyLayout::Grid,
     bit(10)},
    {SkinProperties::SectionImage, QT_TRANSLATE_NOOP("SkinProperties", "Image"), "imageproperties",
     BodyLayout::GridFixed, bit(11) | bit(12) | bit(13) | bit(14)},
    {SkinProperties::SectionNodeImage, QT_TRANSLATE_NOOP("SkinProperties", "Node Image"), "nodeimageproperties",
     BodyLayout::GridFixed, bit(23)},
    {SkinProperties::SectionSvg, QT_TRANSLATE_NOOP("SkinProperties", "SVG Image"), "svgproperties",
     BodyLayout::GridFixed, bit(19)},
    {SkinProperties::SectionLottie, QT_TRANSLATE_NOOP("SkinProperties", "Lottie Animation"), "lottieproperties",
     BodyLayout::Grid, bit(31)},
    {SkinProperties::SectionPdf, QT_TRANSLATE_NOOP("SkinProperties", "PDF Document"), "pdfproperties",
     BodyLayout::Grid, bit(30)},
    {SkinProperties::SectionExternal, QT_TRANSLATE_NOOP("SkinProperties", "External Image"), "externalproperties",
     BodyLayout::Grid, bit(15)},
    {SkinProperties::SectionHotspot, QT_TRANSLATE_NOOP("SkinProperties", "Hotspot Template"), "hotspotproperties",
     BodyLayout::GridFixed, bit(16)},
    {SkinProperties::SectionMarker, QT_TRANSLATE_NOOP("SkinProperties", "Node Marker"), "markerproperties",
     BodyLayout::GridFixed, bit(17)},
    {SkinProperties::SectionCloner, QT_TRANSLATE_NOOP("SkinProperties", "Cloner"), "clonerproperties",
     BodyLayout::Grid, bit(24)},
    {SkinProperties::SectionTimer, QT_TRANSLATE_NOOP("SkinProperties", "Timer"), "timerproperties",
     BodyLayout::GridFixed, bit(25)},
    {SkinProperties::SectionMap, QT_TRANSLATE_NOOP("SkinProperties", "Map"), "mapproperties", BodyLayout::GridFixed,
     bit(26)},
    {SkinProperties::SectionVideo, QT_TRANSLATE_NOOP("SkinProperties", "Video"), "videoproperties", BodyLayout::Grid,
     bit(27)},
    {SkinProperties::SectionSeekbar, QT_TRANSLATE_NOOP("SkinProperties", "Seekbar"), "seekbarproperties",
     BodyLayout::GridFixed, bit(28)},
    {SkinProperties::SectionCodeCustom, QT_TRANSLATE_NOOP("SkinProperties", "Code Element Custom Properties"),
     "codecustomproperties", BodyLayout::Grid, bit(33)},
    {SkinProperties::SectionCode, QT_TRANSLATE_NOOP("SkinProperties", "Code Element"), "codeproperties",
     BodyLayout::Grid, bit(33)},
    // Their text fields follow the panel's width, so the panel never needs a horizontal
    // scroll bar.
    {SkinProperties::SectionAccessibility, QT_TRANSLATE_NOOP("SkinProperties", "Accessibility"),
     "accessibilityproperties", BodyLayout::Grid, bit(7)},
    {SkinProperties::SectionAdvanced, QT_TRANSLATE_NOOP("SkinProperties", "Advanced"), "advancedproperties",
     BodyLayout::Grid, bit(7)},
    {SkinProperties::SectionSound, QT_TRANSLATE_NOOP("SkinProperties", "Sound"), "soundproperties",
     BodyLayout::GridFixed, bit(18)},
    {SkinProperties::SectionActions, QT_TRANSLATE_NOOP("SkinProperties", "Actions"), "actionsproperties",
     BodyLayout::Box2, 0},
    {SkinProperties::SectionModifiers, QT_TRANSLATE_NOOP("SkinProperties", "Modifiers"), "modifierproperties",
     BodyLayout::Box2, 0},
    {SkinProperties::SectionNotes, QT_TRANSLATE_NOOP("SkinProperties", "Notes"), "notes", BodyLayout::Box2, 0},
};
// Only the number of rows is checked, not their order. sectionTable and m_headers are both indexed
// by the enum value, so two swapped rows would still compile but pair a section with the other's
// key and header.
static_assert(std::size(sectionTable) == SkinProperties::SectionCount, "one row per section");

// Relies on the enum order: the skin-wide sections are the values from SectionCanvas to
// SectionSkinNotes, so a new one has to be inserted within that range.
bool isSkinWide(SkinProperties::Section section)
{
    return section <= SkinProperties::SectionSkinNotes;
}

// Covers Actions, Modifiers and Notes, the tail of the enum. A section added behind SectionActions
// counts as a logic one, and applySectionMask then leaves its visibility alone.
bool isLogic(SkinProperties::Section section)
{
    return section >= SkinProperties::SectionActions;
}

// The mask of an element class; the most derived classes come first, so the first
// class the element belongs to decides.
struct ClassMask
{
    // A plain function pointer to an isA instance, so the table is a constant array and needs no
    // element to exist.
    bool (*belongs)(const SkinElement &);
    quint64 mask;
};

// The cast works on a pointer, so a mismatch gives null instead of throwing. It also accepts
// classes derived from T, which is why the order of the rows in classMasks matters.
template<class T>
bool isA(const SkinElement &element)
{
    return dynamic_cast<const T *>(&element) != nullptr;
}

} // namespace skinpropertiesframe

#include "skin/skinelementbutton.h"
#include "skin/skinelementcloner.h"
#include "skin/skinelementcontainer.h"
#include "skin/skinelementexternal.h"
#include "skin/skinelementhotspot.h"
#include "skin/skinelementimage.h"
#include "skin/skinelementlottie.h"
#include "skin/skinelementmarker.h"
#include "skin/skinelementpdf.h"
#include "skin/skinelementrectangle.h"
#include "skin/skinelementscrollarea.h"
#include "skin/skinelementseekbar.h"
#include "skin/skinelementsvg.h"
#include "skin/skinelementtext.h"
#include "skin/skinelementtimer.h"
#include "skin/skinelementvideo.h"

namespace skinpropertiesframe {

// With a text and an image selected, 0x8202007BF & 0x9204068BF = 0x8200000BF. Bits 0 to 5 and 7
// survive among those the sections test, so Position, Appearance, Accessibility and Advanced show,
// while Text (bit 10), Image (bits 11 to 14) and Rectangle (bits 8, 9, 21, 32) drop out. A new
// class must stand above any base class that is also listed.
const ClassMask classMasks[] = {
    {isA<SkinElementCloner>, 0x8010000FFull},
    {isA<SkinElementContainer>, 0xC000000FFull},
    {isA<SkinElementScrollarea>, 0x8201003BFull},
    {isA<SkinElementText>, 0x8202007BFull},
    {isA<SkinElementExternal>, 0x9202083BFull},
    {isA<SkinElementSeekbar>, 0x8102003BFull},
    {isA<SkinElementLottie>, 0x8800000BFull},
    {isA<SkinElementPdf>, 0x400003BFull},
    {isA<SkinElementRectangle>, 0x8002003FFull},
    {isA<SkinElementButton>, 0x9204078BFull},
    {isA<SkinElementVideo>, 0x8280000BFull},
    {isA<SkinElementImage>, 0x9204068BFull},
    {isA<SkinElementSvg>, 0x9204800BFull},
    {isA<SkinElementHotspot>, 0x8000100BBull},
    {isA<SkinElementMarker>, 0x8000200BBull},
    {isA<SkinElementTimer>, 0x8020000BFull},
    {isA<SkinElementCode>, 0xA000000BFull},
};

} // namespace skinpropertiesframe

using namespace skinpropertiesframe;

// Controller and model are kept as weak pointers, so the panel does not keep either alive, and its
// methods have to lock them before use. The parent is also remembered separately as the editor
// window.
SkinProperties::SkinProperties(const std::shared_ptr<BcSkinController> &controller, const SkinModel2SPtr &model,
                               QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
    , m_model(model)
    , m_editorWindow(parent)
    , m_lastPath(BcAppSettings::lastFolder.value())
{
    // The builders give the editors their first values; none of that is an edit.
    m_updatingWidgets = true;
    auto *mainLayout = new QVBoxLayout;
    // Narrow margins: the stacked rows of a section need all the width a narrow column has.
    mainLayout->setContentsMargins(4, 4, 4, 4);
    // Must run before any section object is made, because they place their editors in the bodies
    // reached through m_headers.
    buildSectionFrames(mainLayout);
    // The position of a section on screen is already fixed by sectionTable; the order of these
    // appends only sets the order in which the loops over m_sections call the parts.
    m_sections.append(new SkinCanvasSection(*this));
    m_variablesSection = new SkinVariablesSection(*this);
    m_sections.append(m_variablesSection);
    m_sections.append(new SkinExternalFilesSection(*this));
    m_sections.append(new SkinNotesSection(*this));
    // The sound section is not put in m_sections, so the loops over the parts pass it by and
    // fillEditorsFromSelection fills it directly. The static_cast holds only while the Sound row
    // of sectionTable asks for one of the grid layouts.
    m_soundSection = new SkinSoundSection(m_controller, m_model, m_headers[SectionSound]->body,
                                          static_cast<QGridLayout *>(m_headers[SectionSound]->body->layout()), this);
    m_sections.append(new SkinPdfSection(*this));
    m_sections.append(new SkinVideoSection(*this));
    m_sections.append(new SkinSeekbarSection(*this));
    m_sections.append(new SkinPositionSection(*this));
    m_sections.append(new SkinAppearanceSection(*this));
    m_sections.append(new SkinRectangleSection(*this));
    m_textSection = new SkinTextSection(*this);
    m_sections.append(m_textSection);
    m_imageSection = new SkinImageSection(*this);
    m_sections.append(m_imageSection);
    m_sections.append(new SkinHotspotSection(*this));
    m_sections.append(new SkinScrollAreaSection(*this));
    m_sections.append(new SkinExternalSection(*this));
    m_sections.append(new SkinMarkerSection(*this));
    m_sections.append(new SkinClonerSection(*this));
    m_sections.append(new SkinTimerSection(*this));
    m_codeSection = new SkinCodeSection(*this);
    m_sections.append(m_codeSection);
    m_sections.append(new SkinAccessibilitySection(*this));
    m_sections.append(new SkinAdvancedSection(*this));
    // The map holds the icons that logicRowLabel has registered up to this point; one registered
    // later would miss this text.
    for (BcWarningIcon *icon : std::as_const(m_logicWarningIcons)) {
        icon->setWarning(tr("This logic block contains invalid variables."), QString());
        icon->hide();
    }
    m_logicSection = new SkinLogicSection(*this);
    m_sections.append(m_logicSection);
    m_sections.append(new SkinElementNotesSection(*this));
    setLayout(mainLayout);

    // Visibility has to be set by hand here. With nothing selected the first refresh computes mask
    // 0, which equals the initial m_sectionMask, so applySectionMask does not run and these states
    // are what the user sees.
    for (int i = 0; i < SectionCount; ++i) {
        const auto section = Section(i);
        BcCollapseHeader *header = m_headers[i];
        if (section == SectionCanvas || section == SectionMargins) {
            header->setOpen(true, true);
            header->show();
        } else if (section == SectionPosition || section == SectionSound || section == SectionActions
                   || section == SectionModifiers) {
            header->hide();
        } else {
            header->setOpen(false, true);
            header->hide();
        }
    }
    // Comes after the defaults of the loop, which would otherwise overwrite the states set here.
    restoreSectionStates();
    // The loop above hid these three along with the element sections, but they belong to the
    // skin-wide view that an empty selection shows.
    m_headers[SectionVariables]->show();
    m_headers[SectionExternalFiles]->show();
    m_headers[SectionSkinNotes]->show();
    // Brings the panel in line with a selection the model may already have, and its fill step
    // lowers m_updatingWidgets, which has been up since the constructor began.
    slotUpdateProperties();
}

// The headers are child widgets, which the QWidget destructor deletes only after this body has
// run, so they still exist while the states are saved.
SkinProperties::~SkinProperties()
{
    saveSectionStates();
}

// Walks sectionTable once and appends one header per row, so that m_headers can be indexed by
// Section. Each body goes into the main layout directly below its header.
void SkinProperties::buildSectionFrames(QBoxLayout *mainLayout)
{
    for (const SectionRow &row : sectionTable) {
        auto *body = new QWidget(this);
        switch (row.layout) {
        case BodyLayout::Grid:
        case BodyLayout::GridFixed: {
            auto *grid = new QGridLayout(body);
            // A fixed-size constraint ties the body to its size hint, so it shrinks and grows as
            // rows are hidden and shown but does not widen with the panel.
            if (row.layout == BodyLayout::GridFixed)
                grid->setSizeConstraint(QLayout::SetFixedSize);
            // Gives the label column of the element sections a common minimum width; the skin-wide
            // sections before SectionPosition are left out.
            if (row.section >= SectionPosition)
                grid->setColumnMinimumWidth(0, 80);
            if (row.section == SectionText)
                grid->setColumnStretch(1, 10);
            else if (row.section == SectionCloner)
                grid->setColumnStretch(3, 10);
            break;
        }
        case BodyLayout::Box0:
        case BodyLayout::Box2: {
            auto *box = new QVBoxLayout(body);
            const int margin = row.layout == BodyLayout::Box0 ? 0 : 2;
            box->setContentsMargins(margin, margin, margin, margin);
            break;
        }
        }
        auto *header = new BcCollapseHeader(tr(row.title), body, this);
        // Sound stays out of solo mode, of the open-all toggle and of previous/next navigation,
        // because its header is neither connected nor listed in m_navigation.
        if (row.section != SectionSound) {
            connect(header, &BcCollapseHeader::toggled, this, &SkinProperties::slotPropertiesHeaderToggled);
            connect(header, &BcCollapseHeader::toggleSoloMode, this, &SkinProperties::slotEmitToggleSoloMode);
            connect(header, &BcCollapseHeader::toggleAllOpen, this, &SkinProperties::slotToggleAllOpen);
            // Closes the circle for solo mode: a header reports its toggle to the panel, and the
            // signal the panel emits reaches every connected header, so they all change together.
            connect(this, &SkinProperties::signalToggleSoloMode, header, &BcCollapseHeader::setSoloMode);
            m_navigation.append(header);
        }
        mainLayout->addWidget(header);
        mainLayout->addWidget(body);
        m_headers.append(header);
    }
    // Takes up the spare height, so the sections stay packed at the top when the panel is taller
    // than their sum.
    mainLayout->addStretch(1);
}

BcAppSetting<bool> SkinProperties::sectionOpenSetting(Section section)
{
    return BcAppSettings::skinPropertiesSectionOpen(QLatin1String(sectionTable[section].keyName));
}

// Returns the mask of the first matching row of classMasks. A null element or a class without a
// row gives 0, and since the caller ANDs the results, one such element clears the mask of the
// whole selection.
quint64 SkinProperties::sectionMaskFor(const SkinElementSPtr &element)
{
    if (!element)
        return 0;
    for (const ClassMask &row : classMasks) {
        if (row.belongs(*element))
            return row.mask;
    }
    return 0;
}

// The length is counted in UTF-16 units: 50 pass, 51 bring up the warning, and a character outside
// the basic plane counts as two. An empty id passes. The message box is opened here, so callers
// need no warning of their own.
bool SkinProperties::validateElementId(const QString &id)
{
    if (!id.contains(QLatin1Char('\n')) && id.size() <= 50)
        return true;
    BcMessageBox::ask(QMessageBox::Warning, tr("Warning"),
                      tr("The Element ID cannot contain line breaks, and can only be 50 characters long."),
                      QMessageBox::Ok, nullptr);
    return false;
}

// The order matters: the mask and visibility are settled first, then the size, then the editor
// values, and the tables last. The element shown is recorded at the very end, so the comparison
// above still sees the previous one.
void SkinProperties::slotUpdateProperties()
{
    const SkinModel2SPtr model = m_model.lock();
    if (!model)
        return;
    const SkinElementSPtr current = model->currentElement();
    // The aspect-ratio lock never carries over from one current element to another.
    if (current != m_lastShownElement && model->aspectRatioLocked)
        model->aspectRatioLocked = false;

    m_updatingWidgets = true;
    const SkinSelection &selection = model->selectedElements;
    quint64 mask = 0;
    if (selection.isEmpty()) {
        // A selected sound counts only while no element is selected. Bit 18 is the one the Sound
        // row tests, and no class mask contains it, so elements do not bring up that section.
        mask = model->selectedSound ? bit(18) : 0;
    } else {
        // All ones is the neutral start for the AND; the selection is not empty here, so at least
        // one class mask is applied to it.
        mask = ~quint64(0);
        for (const SkinElementSPtr &element : selection)
            mask &= sectionMaskFor(element);
    }

    // Actions and modifiers belong to a single element. With two or more selected this stays null,
    // and the sections are handed that null so they can drop what they showed before.
    SkinElementSPtr logicElement;
    if (selection.size() == 1)
        logicElement = selection.first();
    else if (selection.isEmpty() && model->containerEntered)
        logicElement = model->enteredContainer();
    for (SkinPropertiesSection *section : std::as_const(m_sections))
        section->showLogicOf(logicElement);
    // These headers are set on every refresh because the mask cannot tell the cases apart: going
    // from one selected text to two keeps the same mask, yet Actions and Modifiers must disappear.
    m_headers[SectionActions]->setVisible(logicElement != nullptr);
    m_headers[SectionModifiers]->setVisible(logicElement != nullptr);
    m_headers[SectionNotes]->setVisible(!selection.isEmpty());

    // Moving between elements of the same class leaves the mask unchanged, so the headers and rows
    // need not be touched again.
    if (mask != m_sectionMask) {
        m_sectionMask = mask;
        applySectionMask(mask, selection.isEmpty());
    }

    // The icon is active as soon as any selected element has a block for the property, but the
    // additive look depends on the current element alone. If only another selected element has an
    // additive block, the button shows the plain active icon.
    for (auto it = m_logicButtons.cbegin(); it != m_logicButtons.cend(); ++it) {
        const int logicProperty = it.key();
        bool any = false;
        for (const SkinElementSPtr &element : selection)
            any = any || element->logicBlockForProperty(logicProperty) != nullptr;
        const SkinElementLogicBlockSPtr own = current ? current->logicBlockForProperty(logicProperty) : nullptr;
        it.value()->setIcon(!any ? m_logicIcon : own && own->additiveMode ? m_logicAdditiveIcon : m_logicActiveIcon);
    }
    // Warnings come from the current element only, unlike the button icons. An element without an
    // entry yields a null list, which hides all its icons.
    for (auto it = m_logicWarningIcons.cbegin(); it != m_logicWarningIcons.cend(); ++it) {
        const QList<int> *warnings = current ? model->elementLogicWarnings.value(current.get()) : nullptr;
        it.value()->setVisible(warnings && warnings->contains(it.key()));
    }
    adjustSize();
    fillEditorsFromSelection();
    // The fill step has already lowered m_updatingWidgets, so the tables are refreshed with the
    // flag down.
    for (SkinPropertiesSection *section : std::as_const(m_sections))
        section->refreshTables(*model);
    m_lastShownElement = current;
}

// Handles the sections whose visibility follows from the mask. The logic ones are skipped because
// slotUpdateProperties sets them itself on each refresh.
void SkinProperties::applySectionMask(quint64 mask, bool nothingSelected)
{
    for (const SectionRow &row : sectionTable) {
        if (isLogic(row.section))
            continue;
        // Skin-wide sections need both conditions: a selected sound leaves the element selection
        // empty but sets bit 18, and the skin settings then give way to the Sound section.
        const bool shown = isSkinWide(row.section) ? nothingSelected && mask == 0 : (mask & row.showBits) != 0;
        m_headers[row.section]->setVisible(shown);
    }
    for (const MaskRow &row : std::as_const(m_maskRows)) {
        for (QWidget *widget : row.widgets)
            widget->setVisible((mask & row.bits) != 0);
    }
    // Runs after the registered rows, so a section with a rule of its own has the last word on its
    // widgets.
    for (SkinPropertiesSection *section : std::as_const(m_sections))
        section->showMask(mask);
}

// Registering a row changes nothing on screen; its bits take effect the next time applySectionMask
// runs. If a widget is listed in several rows, the last one registered decides.
void SkinProperties::addMaskRow(quint64 bits, const QList<QWidget *> &widgets)
{
    m_maskRows.append({bits, widgets});
}

// Returns a new widget that takes over the label, for the caller to place in its grid. The button
// and icon are stored under the property so each refresh can find them; a second row for the same
// property would replace the first in both maps, and the first would no longer be updated.
QWidget *SkinProperties::logicRowLabel(QWidget *label, int logicProperty, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *box = new QHBoxLayout(row);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    label->setParent(row);
    box->addWidget(label);
    box->addStretch();
    QPushButton *button = createLogicButton(this);
    button->setParent(row);
    box->addWidget(button);
    auto *icon = new BcWarningIcon(QString(), QString(), row);
    box->addWidget(icon);
    box->addSpacing(5);
    m_logicButtons.insert(logicProperty, button);
    m_logicWarningIcons.insert(logicProperty, icon);
    return row;
}

// Picks what to show in order: the first selected element, else the entered container, else the
// selected sound, else the skin itself.
void SkinProperties::fillEditorsFromSelection()
{
    const SkinModel2SPtr model = m_model.lock();
    if (!model)
        return;
    m_updatingWidgets = true;
    // value(0) gives null for an empty list, where first() would not be allowed. The reference is
    // the first element of the selection, which need not be the current element.
    SkinElementSPtr reference = model->selectedElements.value(0);
    if (!reference && model->containerEntered)
        reference = model->enteredContainer();
    if (reference)
        fillElementEditors(*model, reference);
    else if (model->selectedSound)
        m_soundSection->fill(*model->selectedSound);
    if (!reference && !model->selectedSound) {
        for (SkinPropertiesSection *section : std::as_const(m_sections))
            section->fillSkin(*model);
    }
    // The code section fills last, whatever is selected: reading a code file may refresh
    // the whole panel from inside its fill.
    m_codeSection->fillCode(model, reference);
    // A refresh nested inside the code section's fill also ends here and lowers the flag for the
    // outer call, so no step that fills editors may be added after that fill.
    m_updatingWidgets = false;
}

// Works in two passes over all the parts, so every section has prepared before the first one
// fills. Merged into one loop, an early section could fill while a later one had yet to prepare.
void SkinProperties::fillElementEditors(const SkinModel2 &model, const SkinElementSPtr &reference)
{
    // Units and decimals first: a number shows with the decimals of its unit.
    for (SkinPropertiesSection *section : std::as_const(m_sections))
        section->prepareElement(model, reference);
    for (SkinPropertiesSection *section : std::as_const(m_sections))
        section->fillElement(model, reference);
}

void SkinProperties::openTextEdit()
{
    m_textSection->openTextEdit();
}
