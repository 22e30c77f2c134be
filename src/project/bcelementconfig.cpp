#include "project/bcelementconfig.h"

#include "config/tscconfigobjecthotspots.h"
#include "config/tscconfigobjectmasks.h"
#include "project/bcobjectelementhotspot.h"
#include "project/bcobjectelementmaskpoly.h"

BcElementConfig::BcElementConfig(Form form)
    : m_form(form)
{
    QDomElement root = m_document.createElement(QStringLiteral("object"));
    m_document.appendChild(root);
    QDomElement hotspots = m_document.createElement(QStringLiteral("hotspots"));
    QDomElement masks = m_document.createElement(QStringLiteral("masks"));
    root.appendChild(hotspots);
    root.appendChild(masks);
    m_hotspots = std::make_unique<TscConfigObjectHotspots>(hotspots);
    m_masks = std::make_unique<TscConfigObjectMasks>(masks);
    // Items made by the lists leave defaults out as their lists do.
    m_hotspots->setLeavesDefaultsOut(form == Stored);
    m_masks->setLeavesDefaultsOut(form == Stored);
}

BcElementConfig::~BcElementConfig()
{
    clear();
}

void BcElementConfig::clear()
{
    // Each item is taken out of its list and its document before it goes, so the lists
    // never hold a deleted item and the document holds one item at a time.
    m_hotspots->removeAll();
    m_masks->removeAll();
    m_hotspot.reset();
    m_mask.reset();
}

TscConfigObjectHotspotItem *BcElementConfig::hotspotItem(const BcObjectElementHotspot &hotspot)
{
    clear();
    m_hotspot.reset(m_hotspots->addHotspot());
    // The item is this object's alone: its settings are found by an index, not by a walk
    // of its children for each one.
    m_hotspot->indexKeys();
    hotspot.saveToConfig(m_hotspot.get());
    if (m_form == Stored)
        m_hotspot->removeEmptyParts();
    return m_hotspot.get();
}

TscConfigObjectMaskPoly *BcElementConfig::maskItem(const BcObjectElementMaskPoly &mask)
{
    clear();
    m_mask.reset(m_masks->addMaskPoly());
    m_mask->indexKeys();
    mask.saveToConfig(m_mask.get());
    return m_mask.get();
}

QDomNode BcElementConfig::itemNode(const BcObjectElement &element)
{
    switch (element.elementType()) {
    case BcObjectElement::PointHotspot:
    case BcObjectElement::PolyHotspot:
        return hotspotItem(static_cast<const BcObjectElementHotspot &>(element))->node();
    case BcObjectElement::MaskPoly:
        return maskItem(static_cast<const BcObjectElementMaskPoly &>(element))->node();
    default:
        return QDomNode();
    }
}
