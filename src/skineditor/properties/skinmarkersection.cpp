/*
 * Edits which node or tag a marker stands for and which elements it clones for its two looks. The
 * constructor builds three editable combo boxes and binds each to its property, for marker
 * elements only. prepareElement brings the clone boxes' choices and the warning icons in line with
 * the model. The ids last offered are kept in m_cloneIds, so the boxes are refilled only when the
 * skin's set of ids has changed.
 */
#include "skineditor/properties/skinmarkersection.h"

#include "common/bcwarningicon.h"
#include "skin/skinelementmarker.h"
#include "skineditor/properties/skingridstacker.h"
#include "skineditor/properties/skinsectioneditors.h"
#include "skineditor/skinpropertiesbinding.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

#include <algorithm>

using namespace skinpropertiesbinding;
using namespace skinsectioneditors;

namespace {

// Goes depth first through everything below parent; parent itself is not added, so the root's id
// is never offered. A marker's own id is left out, but its children are still visited: a root
// holding A and a marker with child B gives A, B.
void collectCloneIds(const SkinElementSPtr &parent, QStringList &ids)
{
    for (const SkinElementSPtr &child : std::as_const(parent->children)) {
        if (child->typeId() != SkinTypeMarker)
            ids << child->id();
        collectCloneIds(child, ids);
    }
}

// The node or tag box shows only what it offers: a value no entry holds shows as empty.
BcBoundWidget boundNodeBox(QComboBox *box)
{
    return BcBoundWidget(
        box, [box] { return QVariant(box->currentText()); },
        [box](const QVariant &value) {
            // findText returns -1 when no entry matches in full and in case, and index -1 blanks
            // the box: "Intro" stays unshown if only "intro" is offered.
            box->setCurrentIndex(box->findText(value.toString(), Qt::MatchExactly | Qt::MatchCaseSensitive));
        },
        [box](QObject *receiver, const std::function<void()> &edited) {
            // Listens to the index rather than the text, so typing that leaves the index alone
            // does not count as an edit.
            return QObject::connect(box, &QComboBox::currentIndexChanged, receiver, [edited] { edited(); });
        });
}

} // namespace

SkinMarkerSection::SkinMarkerSection(SkinProperties &panel)
    : SkinPropertiesSection(panel)
{
    QWidget *body = this->body(SkinProperties::SectionMarker);
    QGridLayout *grid = this->grid(SkinProperties::SectionMarker);
    const auto isMarker = ofType(SkinTypeMarker);

    grid->addWidget(new QLabel(SkinProperties::tr("Tour Node/Tag:"), body), 0, 0);
    m_node = new QComboBox(body);
    m_node->setObjectName(QStringLiteral("markerNode"));
    m_node->setEditable(true);
    grid->addLayout(containerRow({m_node}), 0, 1, 1, -1);
    bindElement(boundNodeBox(m_node), mixedCombo(m_node), PropMarkerNodeId, isMarker);

    // Creates the box and its icon and hands them back through the reference parameters, which are
    // the members, so the object names can only be set after the calls below.
    auto addClone = [&](int row, const QString &name, QComboBox *&box, BcWarningIcon *&warning,
                        PropertiesElements property) {
        grid->addWidget(new QLabel(name, body), row, 0);
        box = new QComboBox(body);
        box->setEditable(true);
        box->setMinimumContentsLength(12);
        warning = new BcWarningIcon(SkinProperties::tr("The skin does not contain an element with the given ID!"),
                                    QString(), body);
        warning->hide();
        grid->addLayout(containerRow({box, warning}), row, 1, 1, -1);
        // The callback runs long after addClone has returned, so it holds its own copy of the
        // pointer.
        QComboBox *cloneBox = box;
        bindElement(boundEditableCombo(box), [cloneBox] { cloneBox->setEditText(QString()); }, property, isMarker);
    };
    addClone(1, SkinProperties::tr("Clone as Normal:"), m_normalClone, m_normalWarning, PropNormalCloneId);
    addClone(2, SkinProperties::tr("Clone as Active:"), m_activeClone, m_activeWarning, PropActiveCloneId);
    m_normalClone->setObjectName(QStringLiteral("markerNormalClone"));
    m_activeClone->setObjectName(QStringLiteral("markerActiveClone"));
    new SkinGridStacker(grid, &panel);
}

// With a null reference or one that is not a marker the cast gives null, and the choices and icons
// stay as they were.
void SkinMarkerSection::prepareElement(const SkinModel2 &model, const SkinElementSPtr &reference)
{
    const auto *marker = dynamic_cast<const SkinElementMarker *>(reference.get());
    if (!marker)
        return;
    const SkinSelection &selection = model.selectedElements;
    QStringList ids;
    if (model.rootElement)
        collectCloneIds(model.rootElement, ids);
    // Sorting also makes the comparison independent of tree order, so merely moving an element
    // does not refill the boxes.
    std::sort(ids.begin(), ids.end());
    // clear() also wipes the text of an editable box, so an unchanged list is left alone.
    if (ids != m_cloneIds) {
        m_cloneIds = ids;
        for (QComboBox *box : {m_normalClone, m_activeClone}) {
            box->clear();
            box->addItems(ids);
        }
    }
    const SkinElementSPtr current = model.currentElement();
    const QList<int> *warnings = current ? model.elementWarnings.value(current.get()) : nullptr;
    // The warnings belong to the current element alone, so an icon shows only if the selected
    // markers share that clone id. With ids "a" and "b" selected, normalAgrees is false and the
    // icon stays hidden even if the current marker's clone is invalid.
    const bool normalAgrees = containersAgree(selection, *marker, [](const SkinElementMarker &m) { return m.normalCloneId; });
    const bool activeAgrees = containersAgree(selection, *marker, [](const SkinElementMarker &m) { return m.activeCloneId; });
    m_normalWarning->setVisible(normalAgrees && warnings && warnings->contains(SkinElementWarning::InvalidCloneAsNormal));
    m_activeWarning->setVisible(activeAgrees && warnings && warnings->contains(SkinElementWarning::InvalidCloneAsActive));
}
