/*
 * Implements what point and polygon hotspots have in common: copying, the tool-tip frame, custom
 * properties, reuse permissions and the exchange with the configuration node. Loading derives a
 * missing link type from the url and a missing subtype from the skin id. Saving asks the same two
 * helpers what the reader would derive, so a change to a helper changes both directions. Shared
 * fields and permissions are copied separately, because the permissions depend on the position or
 * polygon records that the subclasses hold.
 */
#include "project/bcobjectelementhotspot.h"

#include "config/tscconfigobject.h"
#include "config/bcconfigcustompropsvalues.h"
#include "config/bcenumerationtables.h"
#include "common/bcwidgethelpers.h"
#include "project/bcobjectproject.h"

#include <QFrame>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QSet>

#include <array>

QFrame *BcObjectElement::createInfoFrame(BcObjectProjectSPtr) const
{
    return nullptr;
}

// The base is default-constructed since a QObject cannot be copied. The permissions keep their
// initial value of true here; the subclass constructors call copyPermissions themselves.
BcObjectElementHotspot::BcObjectElementHotspot(const BcObjectElementHotspot &other)
    : BcObjectElement()
{
    copyHotspotFields(other);
}

namespace bcobjectelementhotspot {

// Texts come from the project file: shown as they are, never read as markup.
QLabel *plainLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    return label;
}

} // namespace bcobjectelementhotspot

// Builds a frame without a parent, so the caller has to delete it; the labels are its children and
// go with it. A null project only costs the picture preview.
QFrame *BcObjectElementHotspot::createInfoFrame(BcObjectProjectSPtr project) const
{
    constexpr int maxDescriptionLength = 30;
    constexpr int previewSize = 140;

    auto *frame = new QFrame(nullptr, Qt::ToolTip);
    setToolTipLook(frame);
    auto *grid = new QGridLayout(frame);
    grid->setContentsMargins(5, 5, 5, 5);
    grid->setSpacing(5);

    int row = 0;
    // Type 2 is the image link, as in linksToMediaFile. The folder and url are joined with no
    // separator added in between. A picture that cannot be read uses up no grid row, so the texts
    // then start at row 0 instead of 1.
    if (linkType == 2 && project) {
        const QImage picture(project->baseFolder(true) + url);
        if (!picture.isNull()) {
            auto *preview = new QLabel(frame);
            // The picture is fitted into a 140 by 140 box: 1400 x 700 becomes 140 x 70, and
            // smaller pictures are enlarged.
            preview->setPixmap(QPixmap::fromImage(picture.scaled(previewSize, previewSize, Qt::KeepAspectRatio,
                                                                 Qt::SmoothTransformation)));
            grid->addWidget(preview, row++, 1);
        }
    }

    QString shortDescription = description;
    // A description of 30 characters is shown whole; one of 31 is cut to 30 and gets three dots.
    if (shortDescription.size() > maxDescriptionLength)
        shortDescription = shortDescription.left(maxDescriptionLength) + QStringLiteral("...");
    const QList<QPair<QString, QString>> rows = {
        {tr("Title:"), title},
        {tr("Description:"), shortDescription},
        {tr("ID:"), id},
        {tr("Skin-ID:"), skinId},
        {tr("Link Target Type:"), EnumTable::HotspotLinkType.name(linkType)},
        {tr("URL:"), url},
    };
    for (const auto &[caption, value] : rows) {
        grid->addWidget(bcobjectelementhotspot::plainLabel(caption, frame), row, 0);
        grid->addWidget(bcobjectelementhotspot::plainLabel(value, frame), row, 1);
        ++row;
    }
    return frame;
}

// A video counts only with subtype 1, so type 4 with subtype 4 (the YouTube skin) gives false,
// while images and PDFs count whatever their subtype.
bool BcObjectElementHotspot::linksToMediaFile() const
{
    enum { LinkImage = 2, LinkVideo = 4, LinkPdf = 5 };
    constexpr int videoFile = 1;
    return linkType == LinkImage || linkType == LinkPdf || (linkType == LinkVideo && linkSubtype == videoFile);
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
    // Every pointer in the list is dereferenced here, so the list must not hold null.
    for (const BcCustomPropertyValueSPtr &value : other.customPropertyValues)
        customPropertyValues.append(std::make_shared<BcCustomPropertyValue>(*value));
}

// Permissions describe a particular set of records, so they may be copied only together with those
// records.
void BcObjectElementHotspot::copyPermissions(const BcObjectElementHotspot &other)
{
    reuseColumnAllowed = other.reuseColumnAllowed;
    reuseRowAllowed = other.reuseRowAllowed;
    reuseStateAllowed = other.reuseStateAllowed;
}

// Not virtual: called on the base type it leaves the positions or polygons of a subclass alone.
// The subclasses have their own assign, which calls this one and then replaces the records.
void BcObjectElementHotspot::assign(const BcObjectElementHotspot &other)
{
    copyHotspotFields(other);
    copyPermissions(other);
}

// Does not look for an existing pair of that name, so a name can occur twice;
// customPropertyValueIndex then finds the earlier one.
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

// Tests each coordinate by dropping it and looking for duplicates among the remaining pairs.
// Records (0,0,0) and (1,0,0) both leave (0,0) without the column, so column reuse is refused,
// while row and state reuse stay allowed. An empty list or a single record allows all three. The
// reuse flags themselves are not changed.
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
    // Each flag is judged as if the other two were off.
    reuseColumnAllowed = allowed(0);
    reuseRowAllowed = allowed(1);
    reuseStateAllowed = allowed(2);
}

namespace bcobjectelementhotspot {

// What a hotspot reads for a link type the file leaves out (or stores as unknown): older
// files told a link from an info hotspot by its url alone.
int linkTypeOfUrl(const QString &url)
{
    return url.isEmpty() ? 3 : 1;
}

// The same for the subtype: older files told the kind of a video hotspot only by its
// skin id. storedLinkType is the link type as stored, 0 where none is.
int linkSubtypeOfSkin(const QString &skinId, int storedLinkType)
{
    // A known video skin id decides before the link type is looked at.
    if (skinId == QLatin1String("ht_video_file"))
        return 1;
    if (skinId == QLatin1String("ht_video_url"))
        return 2;
    if (skinId == QLatin1String("ht_video_vimeo"))
        return 3;
    if (skinId == QLatin1String("ht_video_youtube"))
        return 4;
    // A video (type 4) whose skin id says nothing more counts as a video file; other types have no
    // subtype.
    return storedLinkType == 4 ? 1 : 0;
}

} // namespace bcobjectelementhotspot

// Leaves the permissions alone: a subclass calls this first, reads its records and then recomputes
// them.
void BcObjectElementHotspot::loadFromConfig(const TscConfigObjectHotspotItem *node)
{
    using namespace bcobjectelementhotspot;
    id = node->id();
    skinId = node->skinId();
    title = node->title();
    description = node->description();
    url = node->url();
    target = node->target();
    reuseColumn = node->reuseColumn();
    reuseRow = node->reuseRow();
    reuseState = node->reuseState();

    const int storedLinkType = node->linkType();
    // Zero stands for a type left out: with an empty url it becomes 3, otherwise 1. The url must
    // have been read by now.
    linkType = storedLinkType != 0 ? storedLinkType : linkTypeOfUrl(url);
    linkSubtype = node->linkSubType();
    // Gets the type as stored, not the derived one; saveToConfig passes 0 in the same case, so
    // both sides arrive at the same default.
    if (linkSubtype == 0)
        linkSubtype = linkSubtypeOfSkin(skinId, storedLinkType);

    // Emptied first so that loading again does not double the pairs.
    customPropertyValues.clear();
    if (const BcConfigCustomPropsValues *values = node->customprops) {
        for (const BcConfigCustomPropValue *value : values->values)
            addCustomPropertyValue(value->variableName(), value->propValue());
    }
}

void BcObjectElementHotspot::saveToConfig(TscConfigObjectHotspotItem *node) const
{
    using namespace bcobjectelementhotspot;
    node->setId(id);
    node->setTitle(title);
    node->setDescription(description);
    // Left out where the reader derives them, from the url and the skin id, as it does
    // for older files.
    const bool derivedLinkType = node->leavesDefaultsOut() && linkType == linkTypeOfUrl(url);
    // With an empty url, type 3 is left out and derived again on loading, but type 1 has to be
    // written or it would come back as 3.
    if (!derivedLinkType)
        node->setLinkType(linkType);
    // Compares with what the reader would derive. For type 4 and subtype 3, the skin
    // ht_video_vimeo makes the value redundant; with an unrelated skin the reader would get 1, so
    // 3 is written.
    if (!node->leavesDefaultsOut() || linkSubtype != linkSubtypeOfSkin(skinId, derivedLinkType ? 0 : linkType))
        node->setLinkSubType(linkSubtype);
    node->setUrl(url);
    node->setTarget(target);
    node->setSkinId(skinId);
    node->setReuseColumn(reuseColumn);
    node->setReuseRow(reuseRow);
    node->setReuseState(reuseState);
    // The node must already have its customprops child; without it no pairs are written.
    if (BcConfigCustomPropsValues *values = node->customprops) {
        for (const BcCustomPropertyValueSPtr &pair : customPropertyValues) {
            BcConfigCustomPropValue *value = values->addValue(pair->first);
            value->setPropValue(pair->second);
        }
    }
}
