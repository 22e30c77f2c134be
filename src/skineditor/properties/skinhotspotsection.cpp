/*
 * Edits the 3D distortion of a hotspot element and offers a button that adds a custom image
 * element to it. The two distortion fields work through bindings, while the button calls the
 * controller directly. fillElementExtras decides from the element's children whether the button
 * shows.
 */
#include "skineditor/properties/skinhotspotsection.h"

#include "common/bcdoublespinbox.h"
#include "skin/skinelementexternal.h"
#include "skineditor/model/bcskincontroller.h"
#include "skineditor/properties/skingridstacker.h"
#include "skineditor/properties/skinsectioneditors.h"
#include "skineditor/skinpropertiesbinding.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

using namespace skinpropertiesbinding;
using namespace skinsectioneditors;

SkinHotspotSection::SkinHotspotSection(SkinProperties &panel)
    : SkinPropertiesSection(panel)
{
    QWidget *body = this->body(SkinProperties::SectionHotspot);
    QGridLayout *grid = this->grid(SkinProperties::SectionHotspot);
    // Tests for the hotspot type; both bindings use it as their filter.
    auto isTemplate = [](const SkinElement &element) { return element.typeId() == SkinTypeHotspot; };

    grid->addWidget(new QLabel(SkinProperties::tr("3D Distortion:"), body), 0, 0);
    auto *distort = new QCheckBox(SkinProperties::tr("Enabled"), body);
    auto *distortRow = new QHBoxLayout;
    distortRow->addWidget(distort);
    distortRow->addStretch();
    grid->addLayout(distortRow, 0, 1, 1, 10);
    bindElement(boundFlag(distort), mixedFlag(distort), PropDistort, isTemplate);

    grid->addWidget(new QLabel(SkinProperties::tr("3D Distance:"), body), 1, 0);
    auto *distance = new BcDoubleSpinBox(body);
    distance->setDecimals(1);
    // The lower limit keeps zero and negative distances from being entered.
    distance->setRange(1, 10000);
    auto *distanceRow = new QHBoxLayout;
    distanceRow->addWidget(distance);
    distanceRow->addWidget(new QLabel(SkinProperties::tr("px"), body));
    distanceRow->addStretch();
    grid->addLayout(distanceRow, 1, 1, 1, 10);
    bindElement(BcBoundWidget::of(distance), mixedNumber(distance), PropDistortDistance, isTemplate);

    m_addCustomImageButton = plainButton(SkinProperties::tr("Add Custom Image Element"), body);
    QHBoxLayout *buttonRow = containerRow({m_addCustomImageButton});
    grid->addLayout(buttonRow, 2, 1, 1, 10);
    connect(m_addCustomImageButton, &QPushButton::clicked, this, &SkinHotspotSection::addCustomImageElement);
    // Made after the last row is added, since it takes its list of cells from the grid as it
    // stands now.
    new SkinGridStacker(grid, &panel);
}

void SkinHotspotSection::addCustomImageElement()
{
    // Model, controller and current element are looked up at the click, not when the form was
    // filled, so the type is tested again before the controller is called.
    const SkinModel2SPtr model = this->model();
    const std::shared_ptr<BcSkinController> controller = this->controller();
    const SkinElementSPtr current = model ? model->currentElement() : nullptr;
    if (current && controller && current->typeId() == SkinTypeHotspot)
        controller->slotAddHotspotCustomImageElement(current);
}

void SkinHotspotSection::fillElementExtras(const SkinModel2 &, const SkinElementSPtr &reference)
{
    // The reference must not be null here. For another type the button keeps its last visibility.
    if (reference->typeId() != SkinTypeHotspot)
        return;
    bool hasCustom = false;
    // Looks at direct children only. One external child with the URL "_custom" is enough to hide
    // the button; an element without children leaves it visible.
    for (const SkinElementSPtr &child : std::as_const(reference->children)) {
        const auto *external = dynamic_cast<const SkinElementExternal *>(child.get());
        hasCustom = hasCustom || (external && external->url() == QLatin1String("_custom"));
    }
    // Set both ways, so the button returns at the next fill once the custom child is gone.
    m_addCustomImageButton->setVisible(!hasCustom);
}
