#include "project/bcobjectelementhotspot.h"

#include "config/tscconfigobject.h"
#include "config/bcconfigcustompropsvalues.h"
#include "config/bcenumerationtables.h"

#include <QSet>

#include <array>

QFrame *BcObjectElement::createInfoFrame(BcObjectProjectSPtr) const
{
    return nullptr;
}

BcObjectElementHotspot::BcObjectElementHotspot(const BcObjectElementHotspot &other)
    : BcObjectElement()
{
    copyHotspotFields(other);
}

QFrame *BcObjectElementHotspot::createInfoFrame(BcObjectProjectSPtr) const
{
    return nullptr;
}

BcObjectElementSPtr BcObjectElementHotspot::clone() const
{
    return BcObjectElementSPtr(new BcObjectElementHotspot(*this));
}

void BcObjectElementHotspot::copyHotspotFields(const BcObjectElementHotspot &other)
{
    id = other.id;
    skinId = other.skinId;
    title = other.title;
    description = other.description;
    url = other.url;
    target = other.target;
    linkType = other.linkType;
    linkSubtype = other.linkSubtype;
    reuseColumn = other.reuseColumn;
    reuseRow = other.reuseRow;
    reuseState = other.reuseState;
    // Copies get their own pairs, so editing a copy never reaches the original.
    customPropertyValues.clear();
    for (const BcCustomPropertyValueSPtr &value : other.customPropertyValues)
        customPropertyValues.append(std::make_shared<BcCustomPropertyValue>(*value));
}

void BcObjectElementHotspot::copyPermissions(const BcObjectElementHotspot &other)
{
    reuseColumnAllowed = other.reuseColumnAllowed;
    reuseRowAllowed = other.reuseRowAllowed;
    reuseStateAllowed = other.reuseStateAllowed;
}

void BcObjectElementHotspot::assign(const BcObjectElementHotspot &other)
{
    copyHotspotFields(other);
    copyPermissions(other);
}

void BcObjectElementHotspot::addCustomPropertyValue(const QString &name, const QString &value)
{
    customPropertyValues.append(std::make_shared<BcCustomPropertyValue>(name, value));
}

int BcObjectElementHotspot::customPropertyValueIndex(const QString &name) const
{
    for (int i = 0; i < customPropertyValues.size(); ++i) {
        if (customPropertyValues.at(i)->first == name)
            return i;
    }
    return -1;
}

void BcObjectElementHotspot::computeReusePermissions(const QList<std::array<int, 3>> &coordinates)
{
    // A flag may serve every value of its coordinate only while no two records share
    // the other two coordinates; otherwise two records would claim the same view.
    auto allowed = [&coordinates](int free) {
        QSet<QPair<int, int>> seen;
        for (const std::array<int, 3> &c : coordinates) {
            QPair<int, int> key;
            switch (free) {
            case 0: key = qMakePair(c[1], c[2]); break;
            case 1: key = qMakePair(c[0], c[2]); break;
            default: key = qMakePair(c[0], c[1]); break;
            }
            if (seen.contains(key))
                return false;
            seen.insert(key);
        }
        return true;
    };
    reuseColumnAllowed = allowed(0);
    reuseRowAllowed = allowed(1);
    reuseStateAllowed = allowed(2);
}

void BcObjectElementHotspot::loadFromConfig(const TscConfigObjectHotspotItem *node)
{
    id = node->getString("id");
    skinId = node->getString("skinid");
    title = node->getString("title");
    description = node->getString("description");
    url = node->getString("url");
    target = node->getString("target");
    reuseColumn = node->getInt("reusecolumn", 0) != 0;
    reuseRow = node->getInt("reuserow", 0) != 0;
    reuseState = node->getInt("reusestate", 0) != 0;

    linkType = node->linkType();
    if (linkType == 0)
        linkType = url.isEmpty() ? 3 : 1;

    linkSubtype = node->linkSubType();
    if (linkSubtype == 0) {
        // Older files told the kind of a video hotspot only by its skin id.
        if (skinId == QLatin1String("ht_video_file"))
            linkSubtype = 1;
        else if (skinId == QLatin1String("ht_video_url"))
            linkSubtype = 2;
        else if (skinId == QLatin1String("ht_video_vimeo"))
            linkSubtype = 3;
        else if (skinId == QLatin1String("ht_video_youtube"))
            linkSubtype = 4;
        else
            linkSubtype = node->linkType() == 4 ? 1 : 0;
    }

    customPropertyValues.clear();
    if (const BcConfigCustomPropsValues *values = node->customprops) {
        for (const BcConfigCustomPropValue *value : values->values)
            addCustomPropertyValue(value->variableName(), value->propValue());
    }
}

void BcObjectElementHotspot::saveToConfig(TscConfigObjectHotspotItem *node) const
{
    node->setString("id", id);
    node->setString("title", title);
    node->setString("description", description);
    node->setString("linktype", EnumTable::HotspotLinkType.key(linkType));
    node->setString("linksubtype", EnumTable::HotspotLinkSubType.key(linkSubtype));
    node->setString("url", url);
    node->setString("target", target);
    node->setString("skinid", skinId);
    node->setInt("reusecolumn", reuseColumn ? 1 : 0);
    node->setInt("reuserow", reuseRow ? 1 : 0);
    node->setInt("reusestate", reuseState ? 1 : 0);
    if (BcConfigCustomPropsValues *values = node->customprops) {
        for (const BcCustomPropertyValueSPtr &pair : customPropertyValues) {
            BcConfigCustomPropValue *value = values->addValue();
            value->setVariableName(pair->first);
            value->setPropValue(pair->second);
        }
    }
}
