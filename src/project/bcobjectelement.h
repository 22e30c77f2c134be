// Things placed on the images of an object movie: point hotspots, polygon hotspots and
// mask polygons. Each is addressed per image by column, row and state.
#pragma once

#include <QObject>
#include <memory>

class QFrame;
class BcObjectProject;
using BcObjectProjectSPtr = std::shared_ptr<BcObjectProject>;

class BcObjectElement;
using BcObjectElementSPtr = std::shared_ptr<BcObjectElement>;

class BcObjectElement : public QObject
{
    Q_OBJECT
public:
    enum ElementType { Hotspot = 0, PointHotspot = 1, PolyHotspot = 2, MaskPoly = 3 };

    BcObjectElement() = default;
    ~BcObjectElement() override = default;

    virtual int elementType() const { return Hotspot; }
    // Kept so subclasses can hook a refresh after bulk edits; nothing needs it yet.
    virtual void elementChanged() {}
    // The read-only floating frame the image view shows on a tool-tip event; the caller
    // owns it. Elements without one return null.
    virtual QFrame *createInfoFrame(BcObjectProjectSPtr project) const;
    virtual BcObjectElementSPtr clone() const = 0;

    bool isHotspot() const { return elementType() == PointHotspot || elementType() == PolyHotspot; }
};
