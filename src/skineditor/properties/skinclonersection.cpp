/*
 * Builds the cloner's editors and keeps them fitting to one another. Each editor is bound to its
 * property with a filter for the cloner type. What an editor offers depends on other values:
 * prepareElement() adjusts the filter list, the repeat row and the centre box to the selected
 * cloner, while invertChanged() and sourceChanged() react to the editors themselves. The codes of
 * direction, unit and source travel as item data of the combo boxes.
 */
#include "skineditor/properties/skinclonersection.h"

#include "common/bcdoublespinbox.h"
#include "skin/skinelementcloner.h"
#include "skin/skinenumerationtables.h"
#include "skineditor/properties/skingridstacker.h"
#include "skineditor/properties/skinsectioneditors.h"
#include "skineditor/skinpropertiesbinding.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

using namespace skinpropertiesbinding;
using namespace skinsectioneditors;

namespace {

// Directions below this, 0 and 1, repeat into further rows or columns; 2 and 3 are a single row or
// column.
constexpr int clonerSingleRow = 2;
constexpr int clonerUnitPixels = 0;
constexpr int clonerUnitPercent = 1;
// Rows and columns share the first entry of the unit box, so the list offers one of these two
// codes at a time.
constexpr int clonerUnitRows = 2;
constexpr int clonerUnitColumns = 3;
constexpr int clonerSourceTable = 1;
constexpr int clonerSourceHotspots = 3;

// Replaces the items only when they change, so the box keeps what the user typed.
void setComboItems(QComboBox *box, QStringList &shown, const QStringList &items)
{
    // The count is compared too, as an editable box can gain an entry when the user presses Enter,
    // while shown stays as it was.
    if (shown == items && box->count() == items.size())
        return;
    shown = items;
    box->clear();
    box->addItems(items);
}

} // namespace

SkinClonerSection::SkinClonerSection(SkinProperties &panel)
    : SkinPropertiesSection(panel)
{
    QWidget *body = this->body(SkinProperties::SectionCloner);
    QGridLayout *grid = this->grid(SkinProperties::SectionCloner);
    const auto isCloner = ofType(SkinTypeCloner);

    grid->addWidget(new QLabel(SkinProperties::tr("Clone Direction:"), body), 0, 0);
    m_direction = new QComboBox(body);
    m_direction->setObjectName(QStringLiteral("clonerDirection"));
    m_direction->addItem(SkinProperties::tr("Horizontal"), 0);
    m_direction->addItem(SkinProperties::tr("Vertical"), 1);
    m_direction->addItem(SkinProperties::tr("Single Row"), 2);
    m_direction->addItem(SkinProperties::tr("Single Column"), 3);
    grid->addWidget(m_direction, 0, 1, 1, 2, Qt::AlignLeft);
    bindElement(BcBoundWidget::of(m_direction), mixedCombo(m_direction), PropClonerDirection, isCloner);
    m_invert = new QCheckBox(SkinProperties::tr("Invert"), body);
    // The check boxes stand on rows of their own, so the section fits the panel's width.
    grid->addWidget(m_invert, 1, 1, 1, -1);
    // m_invertOrder follows this box. It has to start out disabled, because a box that is unticked
    // from the start sends no signal.
    connect(m_invert, &QCheckBox::stateChanged, this, &SkinClonerSection::invertChanged);
    bindElement(boundFlag(m_invert), mixedFlag(m_invert), PropClonerInvert, isCloner);

    m_invertOrder = new QCheckBox(SkinProperties::tr("Invert clone order"), body);
    m_invertOrder->setEnabled(false);
    grid->addWidget(m_invertOrder, 2, 1, 1, -1);
    bindElement(boundFlag(m_invertOrder), mixedFlag(m_invertOrder), PropClonerInvertOrder, isCloner);

    m_center = new QCheckBox(SkinProperties::tr("Center in Parent"), body);
    grid->addWidget(m_center, 3, 1, 1, -1);
    bindElement(boundFlag(m_center), mixedFlag(m_center), PropClonerCenter, isCloner);

    m_repeatLabel = new QLabel(SkinProperties::tr("Vertical:"));
    m_repeatRow = logicRowLabel(m_repeatLabel, 12, body);
    grid->addWidget(m_repeatRow, 4, 0);
    m_repeat = new BcDoubleSpinBox(body);
    m_repeat->setObjectName(QStringLiteral("clonerRepeat"));
    m_repeat->setDecimals(0);
    m_repeat->setRange(1, 999);
    grid->addWidget(m_repeat, 4, 1);
    bindElement(BcBoundWidget::of(m_repeat), mixedNumber(m_repeat), PropClonerRepeat, isCloner);
    m_repeatUnit = new QComboBox(body);
    m_repeatUnit->setObjectName(QStringLiteral("clonerRepeatUnit"));
    // Has to be entry 0: prepareElement() rewrites that entry between rows and columns.
    m_repeatUnit->addItem(SkinProperties::tr("Rows"), clonerUnitRows);
    m_repeatUnit->addItem(SkinProperties::tr("Percent"), clonerUnitPercent);
    m_repeatUnit->addItem(SkinProperties::tr("Pixels"), clonerUnitPixels);
    grid->addWidget(m_repeatUnit, 4, 2, Qt::AlignLeft);
    bindElement(BcBoundWidget::of(m_repeatUnit), mixedCombo(m_repeatUnit), PropClonerRepeatUnit, isCloner);

    grid->addWidget(new QLabel(SkinProperties::tr("Source:"), body), 5, 0);
    m_source = new QComboBox(body);
    m_source->setObjectName(QStringLiteral("clonerSource"));
    // Nodes, tables and floor plans belong to other kinds of projects; a cloner here
    // repeats over what this skin has.
    for (const int source : {clonerSourceHotspots, 2, 5})
        m_source->addItem(EnumTable::ClonerSource.name(source), source);
    grid->addLayout(containerRow({m_source}), 5, 1, 1, -1);
    // Connected after the items are in: the first addItem() makes an entry current and emits this
    // signal, and sourceChanged() would meet widgets that are still null. The direct call near the
    // end of the constructor makes up for it.
    connect(m_source, &QComboBox::currentIndexChanged, this, &SkinClonerSection::sourceChanged);
    bindElement(BcBoundWidget::of(m_source), mixedCombo(m_source), PropClonerSource, isCloner);

    m_filterLabel = new QLabel(SkinProperties::tr("Filter:"), body);
    grid->addWidget(m_filterLabel, 6, 0, Qt::AlignVCenter);
    m_filterNameLabel = new QLabel(SkinProperties::tr("Tags:"), body);
    m_filter = new QComboBox(body);
    m_filter->setObjectName(QStringLiteral("clonerFilter"));
    m_filter->setEditable(true);
    auto *filterRow = new QHBoxLayout;
    filterRow->addWidget(m_filterNameLabel, 0, Qt::AlignVCenter);
    filterRow->addWidget(m_filter);
    filterRow->addStretch();
    grid->addLayout(filterRow, 6, 1, 1, -1);
    bindElement(boundEditableCombo(m_filter), mixedCombo(m_filter), PropClonerFilterHsSkinId, isCloner);

    m_skipEmpty = new QCheckBox(SkinProperties::tr("Skip empty entries"), body);
    m_skipEmpty->hide();
    grid->addWidget(m_skipEmpty, 7, 1, 1, -1);
    bindElement(boundFlag(m_skipEmpty), mixedFlag(m_skipEmpty), PropClonerSkipEmpty, isCloner);
    sourceChanged();
    new SkinGridStacker(grid, &panel);
}

void SkinClonerSection::invertChanged()
{
    // A partly checked box counts as not inverted, so the clone order can be changed only when the
    // tick is definite.
    m_invertOrder->setEnabled(m_invert->checkState() == Qt::Checked);
}

void SkinClonerSection::sourceChanged()
{
    const int source = m_source->currentData().toInt();
    m_skipEmpty->setVisible(source == clonerSourceTable);
    // Hotspots, code 3, pass this test and show the label "Skin ID:" with the filter box; 2 and 5
    // hide the whole filter row.
    const bool filtered = source != 2 && source != 4 && source != 5;
    m_filterLabel->setVisible(filtered);
    m_filterNameLabel->setVisible(filtered);
    m_filterNameLabel->setText(source <= clonerSourceTable ? SkinProperties::tr("Tags:") : SkinProperties::tr("Skin ID:"));
    m_filter->setVisible(source == clonerSourceHotspots);
}

// Fits lists, labels and enabled states to the selection and sets no values. A state that follows
// from a property is changed only where containersAgree() finds the selected cloners alike in it.
void SkinClonerSection::prepareElement(const SkinModel2 &model, const SkinElementSPtr &reference)
{
    // The cast gives null for a null reference or another class, so typeId() is asked only of a
    // cloner; it then turns away a derived class with a type of its own.
    const auto *cloner = dynamic_cast<const SkinElementCloner *>(reference.get());
    if (!cloner || reference->typeId() != SkinTypeCloner)
        return;
    const SkinSelection &selection = model.selectedElements;
    // Suggestions for the filter: an empty entry, fixed names, then the id of each hotspot in the
    // skin. Ids that occur twice are listed twice.
    QStringList filters{QString(),
                        QStringLiteral("ht_url"),
                        QStringLiteral("ht_info"),
                        QStringLiteral("ht_image"),
                        QStringLiteral("ht_video"),
                        QStringLiteral("ht_pdf")};
    for (const SkinElementSPtr &hotspot : model.elementsOfType(SkinTypeHotspot))
        filters << hotspot->id();
    setComboItems(m_filter, m_filterItems, filters);

    QWidget *const repeatWidgets[] = {m_repeatRow, m_repeat, m_repeatUnit};
    // Direction 0 gives "Vertical:" with rows, direction 1 gives "Horizontal:" with columns.
    if (containersAgree(selection, *cloner, [](const SkinElementCloner &c) { return c.clonerDirection; })) {
        const int direction = cloner->clonerDirection;
        // A vertical cloner repeats across, so its count is of columns.
        const bool across = direction == 1 || direction == 3;
        m_repeatLabel->setText(across ? SkinProperties::tr("Horizontal:") : SkinProperties::tr("Vertical:"));
        const int lineUnit = across ? clonerUnitColumns : clonerUnitRows;
        // The entry is changed in place and only when it differs, so the box keeps its current
        // index when rows turn into columns.
        if (m_repeatUnit->itemData(0).toInt() != lineUnit) {
            m_repeatUnit->setItemText(0, across ? SkinProperties::tr("Columns") : SkinProperties::tr("Rows"));
            m_repeatUnit->setItemData(0, lineUnit);
        }
        // A single row or column (2 or 3) has no count to set, so the repeat row is disabled and
        // centring is offered; for 0 and 1 it is the other way round.
        const bool repeats = direction < clonerSingleRow;
        for (QWidget *widget : repeatWidgets)
            widget->setEnabled(repeats);
        m_center->setEnabled(!repeats);
    } else {
        // Cloners with different directions give the count no common meaning, so it cannot be
        // edited.
        for (QWidget *widget : repeatWidgets)
            widget->setEnabled(false);
    }
    // Percent takes fractions such as 33.33; rows, columns and pixels are whole numbers. With
    // differing units the decimals stay as they were.
    if (containersAgree(selection, *cloner, [](const SkinElementCloner &c) { return c.clonerRepeatUnit; }))
        m_repeat->setDecimals(cloner->clonerRepeatUnit == clonerUnitPercent ? 2 : 0);
}
