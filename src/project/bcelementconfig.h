// A hotspot's or mask polygon's settings as the configuration nodes a project file holds,
// made from the element when something reads or writes them in that form. The project
// keeps its hotspots and mask polygons as elements only: hundreds of thousands of them
// kept as document nodes as well took most of a large project's memory.
#pragma once

#include <QDomDocument>

#include <memory>

class BcObjectElement;
class BcObjectElementHotspot;
class BcObjectElementMaskPoly;
class TscConfigObjectHotspotItem;
class TscConfigObjectHotspots;
class TscConfigObjectMaskPoly;
class TscConfigObjectMasks;

class BcElementConfig
{
public:
    // Complete: every setting is stored, as code that reads the items' raw values needs
    // them. Stored: as the project file keeps it, settings the reader gives anyway left
    // out, so a saved project holds no more elements than it needs.
    enum Form { Complete, Stored };

    explicit BcElementConfig(Form form = Complete);
    ~BcElementConfig();
    BcElementConfig(const BcElementConfig &) = delete;
    BcElementConfig &operator=(const BcElementConfig &) = delete;

    // The element's settings in an item of a document of this object's own, as the
    // element saves them; the item lasts until the next call.
    TscConfigObjectHotspotItem *hotspotItem(const BcObjectElementHotspot &hotspot);
    TscConfigObjectMaskPoly *maskItem(const BcObjectElementMaskPoly &mask);
    // The hotspot or mask item of any element (a hotspot's item, a mask polygon's item),
    // or a null node for an element the project file does not hold.
    QDomNode itemNode(const BcObjectElement &element);

private:
    void clear();

    Form m_form;
    QDomDocument m_document;
    std::unique_ptr<TscConfigObjectHotspots> m_hotspots;
    std::unique_ptr<TscConfigObjectMasks> m_masks;
    std::unique_ptr<TscConfigObjectHotspotItem> m_hotspot;
    std::unique_ptr<TscConfigObjectMaskPoly> m_mask;
};
