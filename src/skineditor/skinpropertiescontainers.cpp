// The Cloner, Scroll Area, Node Marker, External Image and Timer sections: how a cloner
// repeats its template, the size and scroll bars of a scroll area's content, what a node
// marker marks and clones, content loaded from a URL, and when a timer fires.
#include "skineditor/skinproperties.h"

#include "common/bcanchorwidget.h"
#include "common/bccollapseheader.h"
#include "common/bccolorbutton.h"
#include "common/bcdoublespinbox.h"
#include "common/bcinfoicon.h"
#include "common/bcwarningicon.h"
#include "skin/skinelementcloner.h"
#include "skin/skinelementexternal.h"
#include "skin/skinelementmarker.h"
#include "skin/skinelementscrollarea.h"
#include "skin/skinelementtimer.h"
#include "skin/skinenumerationtables.h"
#include "skineditor/model/bcskincontroller.h"
#include "skineditor/properties/skinpropertiessection.h"
#include "skineditor/logic/urldroplineedit.h"
#include "skineditor/model/modifyelementsundocommand.h"
#include "skineditor/skinpropertiesbinding.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

#include <algorithm>
#include <cmath>

using namespace skinpropertiesbinding;

namespace skinpropertiescontainers {

// Clone directions are 0 horizontal, 1 vertical, 2 single row and 3 single column.
// fillContainerEditors treats values below this one as repeating over several lines, so the order
// of the numbers matters.
constexpr int clonerSingleRow = 2;
// These units are kept in the element and as the item data of the unit box. Rows and columns are
// separate values, though the box offers only one of the two at a time.
constexpr int clonerUnitPixels = 0;
constexpr int clonerUnitPercent = 1;
constexpr int clonerUnitRows = 2;
constexpr int clonerUnitColumns = 3;
// Sources are compared by number, not by their place in the box: hotspots are the first item there
// but have the value 3.
constexpr int clonerSourceTable = 1;
constexpr int clonerSourceHotspots = 3;
// The values jump from 1 to 4, so an item's index is not its unit: CSS is the third item, index 2,
// but its data is 4. Go through findData and the item data, never the bare index.
constexpr int innerUnitPixels = 0;
constexpr int innerUnitPercent = 1;
constexpr int innerUnitCss = 4;
constexpr int innerUnitAuto = 5;
constexpr int timerManual = 3;

// A row of widgets followed by a stretch, so that they keep their own widths.
QHBoxLayout *containerRow(const QList<QWidget *> &widgets)
{
    // The row starts without a parent. The caller must pass it on to addLayout, which takes
    // ownership of it.
    auto *row = new QHBoxLayout;
    for (QWidget *widget : widgets)
        row->addWidget(widget);
    row->addStretch();
    return row;
}

// The returned test holds the type id by value, so it can be kept after the section has been
// built. It matches the id exactly, unlike a dynamic_cast, which also accepts derived classes.
std::function<bool(const SkinElement &)> ofType(int typeId)
{
    return [typeId](const SkinElement &element) { return element.typeId() == typeId; };
}

// Whether every selected element of the reference's class reads as the reference does.
template<class T, class Read>
bool containersAgree(const QList<SkinElementSPtr> &selection, const T &reference, Read read)
{
    // Elements of other classes are skipped and do not spoil the agreement: two cloners of
    // direction 0 selected along with a timer agree, while directions 0 and 1 do not. An empty
    // selection agrees as well.
    for (const SkinElementSPtr &element : selection) {
        const auto *other = dynamic_cast<const T *>(element.get());
        if (other && read(*other) != read(reference))
            return false;
    }
    return true;
}

// Replaces the items only when they change, so the box keeps what the user typed.
void setComboItems(QComboBox *box, QStringList &shown, const QStringList &items)
{
    // The remembered list alone is not enough: the count check also refills a box whose number of
    // items was changed somewhere else, when the list itself is still the same.
    if (shown == items && box->count() == items.size())
        return;
    shown = items;
    // Clearing and refilling moves the current index, so the text on show is lost here. That is
    // why the comparison above comes first. The list is remembered before the box changes, so
    // handlers of the box's signals already see the new one.
    box->clear();
    box->addItems(items);
}

// Walks the tree depth first and appends to ids. The id of the element passed in is not added,
// only those below it, so calling this with the root leaves the root's own id out. Nothing is
// sorted or made unique here.
void collectCloneIds(const SkinElementSPtr &parent, QStringList &ids)
{
    for (const SkinElementSPtr &child : std::as_const(parent->children)) {
        if (child->typeId() != SkinTypeMarker)
            ids << child->id();
        // The descent also goes into markers. A marker's own id is left out, but a text inside it
        // is still listed.
        collectCloneIds(child, ids);
    }
}

// The node or tag box shows only what it offers: a value no entry holds shows as empty.
BcBoundWidget boundNodeBox(QComboBox *box)
{
    // The three functions read the value, show a value and report an edit. Reading takes the text
    // of the box, not item data, so the text of an item is itself the value.
    return BcBoundWidget(
        box, [box] { return QVariant(box->currentText()); },
        [box](const QVariant &value) {
            // findText gives -1 when nothing matches, and setting that index empties the edit
            // field. Case counts: with an item "node1", the value "Node1" shows as empty.
            box->setCurrentIndex(box->findText(value.toString(), Qt::MatchExactly | Qt::MatchCaseSensitive));
        },
        [box](QObject *receiver, const std::function<void()> &edited) {
            // An edit is reported when the index changes, not for each letter typed. The signal
            // also comes when code moves the index, as the function above does.
            return QObject::connect(box, &QComboBox::currentIndexChanged, receiver, [edited] { edited(); });
        });
}

} // namespace skinpropertiescontainers

using namespace skinpropertiescontainers;

// Each of these functions reads the body and grid of its section from m_headers without checking
// for null, so the headers must exist before this runs. The editors must in turn exist before
// fillContainerEditors is called, since it uses them unchecked.
void SkinProperties::createContainerSections()
{
    createScrollAreaSection();
    createExternalSection();
    createNodeMarkerSection();
    createClonerSection();
    createTimerSection();
}

void SkinProperties::createClonerSection()
{
    QWidget *body = m_headers[SectionCloner]->body;
    QGridLayout *grid = sectionGridOf(m_headers[SectionCloner]);
    const auto isCloner = ofType(SkinTypeCloner);

    grid->addWidget(new QLabel(tr("Clone Direction:"), body), 0, 0);
    m_clonerDirection = new QComboBox(body);
    m_clonerDirection->setObjectName(QStringLiteral("clonerDirection"));
    m_clonerDirection->addItem(tr("Horizontal"), 0);
    m_clonerDirection->addItem(tr("Vertical"), 1);
    m_clonerDirection->addItem(tr("Single Row"), 2);
    m_clonerDirection->addItem(tr("Single Column"), 3);
    grid->addWidget(m_clonerDirection, 0, 1, 1, 2, Qt::AlignLeft);
    bindElement(BcBoundWidget::of(m_clonerDirection), mixedCombo(m_clonerDirection), PropClonerDirection, isCloner);
    m_clonerInvert = new QCheckBox(tr("Invert"), body);
    // The check boxes stand on rows of their own, so the section fits the panel's width.
    grid->addWidget(m_clonerInvert, 1, 1, 1, -1);
    // stateChanged is emitted for changes made by code as well as by the user, so the order box
    // also follows when another selection is shown.
    connect(m_clonerInvert, &QCheckBox::stateChanged, this, &SkinProperties::slotClonerInvertControls);
    bindElement(boundFlag(m_clonerInvert), mixedFlag(m_clonerInvert), PropClonerInvert, isCloner);

    m_clonerInvertOrder = new QCheckBox(tr("Invert clone order"), body);
    // The invert box starts unchecked and sends no signal until it changes, so the matching
    // disabled state has to be set by hand here.
    m_clonerInvertOrder->setEnabled(false);
    grid->addWidget(m_clonerInvertOrder, 2, 1, 1, -1);
    bindElement(boundFlag(m_clonerInvertOrder), mixedFlag(m_clonerInvertOrder), PropClonerInvertOrder, isCloner);

    m_clonerCenter = new QCheckBox(tr("Center in Parent"), body);
    grid->addWidget(m_clonerCenter, 3, 1, 1, -1);
    bindElement(boundFlag(m_clonerCenter), mixedFlag(m_clonerCenter), PropClonerCenter, isCloner);

    // This text fits a horizontal cloner, whose count is of rows. fillContainerEditors changes it
    // to suit the direction.
    m_clonerRepeatLabel = new QLabel(tr("Vertical:"));
    m_clonerRepeatRow = logicRowLabel(m_clonerRepeatLabel, 12, body);
    grid->addWidget(m_clonerRepeatRow, 4, 0);
    m_clonerRepeat = new BcDoubleSpinBox(body);
    m_clonerRepeat->setObjectName(QStringLiteral("clonerRepeat"));
    // Whole numbers suit rows, columns and pixels. fillContainerEditors raises this to two
    // decimals when the unit is percent.
    m_clonerRepeat->setDecimals(0);
    m_clonerRepeat->setRange(1, 999);
    grid->addWidget(m_clonerRepeat, 4, 1);
    bindElement(BcBoundWidget::of(m_clonerRepeat), mixedNumber(m_clonerRepeat), PropClonerRepeat, isCloner);
    m_clonerRepeatUnit = new QComboBox(body);
    m_clonerRepeatUnit->setObjectName(QStringLiteral("clonerRepeatUnit"));
    // Must stay the first item: fillContainerEditors rewrites the text and data at index 0 to
    // switch between rows and columns.
    m_clonerRepeatUnit->addItem(tr("Rows"), clonerUnitRows);
    m_clonerRepeatUnit->addItem(tr("Percent"), clonerUnitPercent);
    m_clonerRepeatUnit->addItem(tr("Pixels"), clonerUnitPixels);
    grid->addWidget(m_clonerRepeatUnit, 4, 2, Qt::AlignLeft);
    bindElement(BcBoundWidget::of(m_clonerRepeatUnit), mixedCombo(m_clonerRepeatUnit), PropClonerRepeatUnit, isCloner);

    grid->addWidget(new QLabel(tr("Source:"), body), 5, 0);
    m_clonerSource = new QComboBox(body);
    m_clonerSource->setObjectName(QStringLiteral("clonerSource"));
    // Nodes, tables and floor plans belong to other kinds of projects; a cloner here
    // repeats over what this skin has.
    for (const int source : {clonerSourceHotspots, 2, 5})
        m_clonerSource->addItem(EnumTable::ClonerSource.name(source), source);
    grid->addLayout(containerRow({m_clonerSource}), 5, 1, 1, -1);
    // Connected only after the items are in. The first item added to an empty box makes it current
    // and sends this signal, and the slot uses the filter widgets and the skip box, which are
    // created further down.
    connect(m_clonerSource, &QComboBox::currentIndexChanged, this, &SkinProperties::slotClonerSourceChanged);
    bindElement(BcBoundWidget::of(m_clonerSource), mixedCombo(m_clonerSource), PropClonerSource, isCloner);

    m_clonerFilterLabel = new QLabel(tr("Filter:"), body);
    grid->addWidget(m_clonerFilterLabel, 6, 0, Qt::AlignVCenter);
    m_clonerFilterNameLabel = new QLabel(tr("Tags:"), body);
    m_clonerFilter = new QComboBox(body);
    m_clonerFilter->setObjectName(QStringLiteral("clonerFilter"));
    // Editable, so a filter that is not among the offered ids can be typed in.
    m_clonerFilter->setEditable(true);
    auto *filterRow = new QHBoxLayout;
    filterRow->addWidget(m_clonerFilterNameLabel, 0, Qt::AlignVCenter);
    filterRow->addWidget(m_clonerFilter);
    filterRow->addStretch();
    grid->addLayout(filterRow, 6, 1, 1, -1);
    bindElement(boundEditableCombo(m_clonerFilter), mixedCombo(m_clonerFilter), PropClonerFilterHsSkinId, isCloner);

    m_clonerSkipEmpty = new QCheckBox(tr("Skip empty entries"), body);
    m_clonerSkipEmpty->hide();
    grid->addWidget(m_clonerSkipEmpty, 7, 1, 1, -1);
    bindElement(boundFlag(m_clonerSkipEmpty), mixedFlag(m_clonerSkipEmpty), PropClonerSkipEmpty, isCloner);
    // The signal for the first item came before the slot was connected, so the starting state is
    // set here. The hotspot source is current then, which shows the filter box with the label
    // "Skin ID:" and hides the skip box. All the widgets the slot touches must exist by now.
    slotClonerSourceChanged();
}

void SkinProperties::slotClonerInvertControls()
{
    // A partly checked box, as a mixed selection can show, leaves the order box disabled.
    // isChecked() would not do here, as it is also true for the partly checked state.
    m_clonerInvertOrder->setEnabled(m_clonerInvert->checkState() == Qt::Checked);
}

void SkinProperties::slotClonerSourceChanged()
{
    // The slot works from the item data, so the order and the translated names of the items do not
    // matter to it.
    const int source = m_clonerSource->currentData().toInt();
    m_clonerSkipEmpty->setVisible(source == clonerSourceTable);
    // Of the sources on offer, 3 keeps the filter labels on show, while 2 and 5 hide them together
    // with the box.
    const bool filtered = source != 2 && source != 4 && source != 5;
    m_clonerFilterLabel->setVisible(filtered);
    m_clonerFilterNameLabel->setVisible(filtered);
    m_clonerFilterNameLabel->setText(source <= clonerSourceTable ? tr("Tags:") : tr("Skin ID:"));
    m_clonerFilter->setVisible(source == clonerSourceHotspots);
}

void SkinProperties::createScrollAreaSection()
{
    QWidget *body = m_headers[SectionScrollArea]->body;
    QGridLayout *grid = sectionGridOf(m_headers[SectionScrollArea]);
    const auto isScrollArea = ofType(SkinTypeScrollarea);

    // The two groups are headed by a line of their own, so that their rows' labels share
    // the first column and the section fits the panel's width.
    grid->addWidget(new QLabel(tr("Inner Size:"), body), 0, 0, 1, -1);
    // The widgets are handed back through references to the member pointers, so the same code
    // builds both the width and the height row. The spin box and the CSS field share a row;
    // fillContainerEditors shows one of them and hides the other.
    auto addInnerSize = [&](int row, const QString &name, BcDoubleSpinBox *&spin, QLineEdit *&css, QComboBox *&unit,
                            PropertiesElements valueProperty, PropertiesElements cssProperty) {
        grid->addWidget(new QLabel(name, body), row, 0);
        spin = new BcDoubleSpinBox(body);
        spin->setDecimals(0);
        spin->setRange(1, 10000);
        css = new QLineEdit(body);
        unit = new QComboBox(body);
        unit->addItem(tr("Pixels"), innerUnitPixels);
        unit->addItem(tr("Percent"), innerUnitPercent);
        unit->addItem(tr("CSS"), innerUnitCss);
        unit->addItem(tr("auto"), innerUnitAuto);
        auto *editRow = new QHBoxLayout;
        editRow->addWidget(spin);
        // The stretch gives the CSS text the spare width of the row when it is visible.
        editRow->addWidget(css, 2);
        editRow->addWidget(unit);
        grid->addLayout(editRow, row, 1);
        bindElement(BcBoundWidget::of(spin), mixedNumber(spin), valueProperty, isScrollArea);
        // textEdited comes only from the user's typing, not from setText, so showing a stored
        // value in the field does not count as an edit.
        bindElement(boundLineEdit(css, &QLineEdit::textEdited), mixedText(css), cssProperty, isScrollArea);
        // The handler below outlives this call, so it holds a copy of the pointer and not a
        // reference to anything local.
        QComboBox *unitBox = unit;
        // The unit has no plain binding because one change of it can touch two properties, the
        // unit and the CSS text. The route is slotUnitChanged, then switchInnerSizeUnit.
        // Connecting after the items are added keeps the filling from looking like a choice.
        connect(unit, &QComboBox::currentIndexChanged, this, [this, unitBox] { slotUnitChanged(unitBox); });
    };
    addInnerSize(1, tr("Width:"), m_innerWidth, m_innerWidthCss, m_innerWidthUnit, PropInnerWidth, PropInnerWidthCss);
    addInnerSize(2, tr("Height:"), m_innerHeight, m_innerHeightCss, m_innerHeightUnit, PropInnerHeight,
                 PropInnerHeightCss);
    m_innerWidth->setObjectName(QStringLiteral("innerWidth"));
    m_innerWidthCss->setObjectName(QStringLiteral("innerWidthCss"));
    m_innerWidthUnit->setObjectName(QStringLiteral("innerWidthUnit"));

    grid->addWidget(new QLabel(tr("Alignment:"), body), 3, 0);
    auto *alignment = new BcAnchorWidget(body);
    auto *info = new BcInfoIcon(tr("The alignment setting will only affect the final output or the live preview "
                                   "window.\nIt will not show in the canvas!"),
                                QString(), QString(), body);
    auto *alignmentRow = new QHBoxLayout;
    alignmentRow->addWidget(alignment);
    alignmentRow->addWidget(info);
    grid->addLayout(alignmentRow, 3, 1);
    bindElement(boundAnchor(alignment), [alignment] { alignment->setId(-1); }, PropScrollAlignment, isScrollArea);
    grid->addItem(new QSpacerItem(5, 5), 4, 0);

    grid->addWidget(new QLabel(tr("Scrollbars:"), body), 5, 0, 1, -1);
    // The item data 0, 1 and 2 are the numbers kept in the element for no, yes and auto. The box
    // itself needs no member, since its parent widget owns it and nothing else here refers to it.
    auto addBarMode = [&](int row, const QString &name, PropertiesElements property) {
        grid->addWidget(new QLabel(name, body), row, 0);
        auto *mode = new QComboBox(body);
        mode->addItem(tr("No"), 0);
        mode->addItem(tr("Yes"), 1);
        mode->addItem(tr("Auto"), 2);
        grid->addLayout(containerRow({mode}), row, 1);
        bindElement(BcBoundWidget::of(mode), mixedCombo(mode), property, isScrollArea);
    };
    addBarMode(6, tr("Horizontal:"), PropHorScrollbar);
    addBarMode(7, tr("Vertical:"), PropVertScrollbar);
    auto addColor = [&](int row, const QString &name, PropertiesElements property) {
        grid->addWidget(new QLabel(name, body), row, 0);
        auto *color = new BcColorButton;
        color->setParent(body);
        color->setShowAlpha(true);
        grid->addWidget(color, row, 1, Qt::AlignLeft);
        bindElement(BcBoundWidget::of(color), [color] { color->setColor(QColor(), true); }, property, isScrollArea);
    };
    addColor(8, tr("Foreground:"), PropScrollbarForeground);
    addColor(9, tr("Background:"), PropScrollbarBackground);
    addColor(10, tr("Corner:"), PropScrollbarCorner);
    grid->addWidget(new QLabel(tr("Width:"), body), 11, 0);
    auto *barWidth = new QSpinBox(body);
    barWidth->setRange(0, 50);
    grid->addLayout(containerRow({barWidth}), 11, 1);
    bindElement(BcBoundWidget::of(barWidth), mixedNumber(barWidth), PropScrollbarsWidth, isScrollArea);
}

void SkinProperties::switchInnerSizeUnit(const SkinElementSPtr &current, BcSkinController &controller, bool width,
                                         int newUnit)
{
    // The cast gives null for a null element as well as for one of another class, so both end here
    // without a change.
    const auto *area = dynamic_cast<const SkinElementScrollarea *>(current.get());
    if (!area)
        return;
    // The unit, the number and whether the CSS text is empty are read before anything is pushed,
    // because the text further down is worked out from the unit being left, not the new one.
    const int oldUnit = width ? area->innerWidthUnit : area->innerHeightUnit;
    const double value = width ? area->innerWidthV7 : area->innerHeightV7;
    const bool cssEmpty = (width ? area->innerWidthCss : area->innerHeightCss).isEmpty();
    // The current element is not written to directly. Each push changes one field in a fresh copy
    // and hands it to the controller with the property for that field. The static_cast relies on
    // the copy having the class checked at the top.
    auto push = [&](PropertiesElements property, const std::function<void(SkinElementScrollarea &)> &set) {
        const SkinElementSPtr modified = ModifyElementsUndoCommand::copyElement(*current);
        set(static_cast<SkinElementScrollarea &>(*modified));
        controller.slotModifySelectedElements(modified, property);
    };
    // Showing an element also moves the index of the unit box, which can lead here with the unit
    // it already has. Nothing is pushed then: this test fails, and a unit that is already CSS
    // matches none of the cases below.
    if (newUnit != oldUnit)
        push(width ? PropInnerWidthUnit : PropInnerHeightUnit,
             [&](SkinElementScrollarea &e) { (width ? e.innerWidthUnit : e.innerHeightUnit) = newUnit; });
    // Only an empty CSS text is filled in. One entered earlier is kept when the user switches to
    // another unit and back.
    if (newUnit != innerUnitCss || !cssEmpty)
        return;
    // The CSS text starts as what the number meant in the unit it leaves.
    QString text;
    // For example, 62.5 in percent becomes "62.5%" and 300 in pixels becomes "300px"; the cast
    // drops any fraction of a pixel. Auto gives "100%" only when the number is 100. With another
    // number the text stays empty and the second push is skipped.
    if (oldUnit == innerUnitAuto && value == 100)
        text = QStringLiteral("100%");
    else if (oldUnit == innerUnitPercent)
        text = QStringLiteral("%1%").arg(value);
    else if (oldUnit == innerUnitPixels)
        text = QStringLiteral("%1px").arg(qint64(value));
    if (!text.isEmpty())
        push(width ? PropInnerWidthCss : PropInnerHeightCss,
             [&](SkinElementScrollarea &e) { (width ? e.innerWidthCss : e.innerHeightCss) = text; });
}

void SkinProperties::createNodeMarkerSection()
{
    QWidget *body = m_headers[SectionMarker]->body;
    QGridLayout *grid = sectionGridOf(m_headers[SectionMarker]);
    const auto isMarker = ofType(SkinTypeMarker);

    grid->addWidget(new QLabel(tr("Tour Node/Tag:"), body), 0, 0);
    m_markerNode = new QComboBox(body);
    m_markerNode->setObjectName(QStringLiteral("markerNode"));
    m_markerNode->setEditable(true);
    grid->addLayout(containerRow({m_markerNode}), 0, 1, 1, -1);
    bindElement(boundNodeBox(m_markerNode), mixedCombo(m_markerNode), PropMarkerNodeId, isMarker);

    auto addClone = [&](int row, const QString &name, QComboBox *&box, BcWarningIcon *&warning,
                        PropertiesElements property) {
        grid->addWidget(new QLabel(name, body), row, 0);
        box = new QComboBox(body);
        box->setEditable(true);
        // The box is built without items, so its width has to come from a minimum number of
        // characters.
        box->setMinimumContentsLength(12);
        warning = new BcWarningIcon(tr("The skin does not contain an element with the given ID!"), QString(), body);
        // Hidden until fillContainerEditors finds a warning for this clone id on the current
        // element.
        warning->hide();
        grid->addLayout(containerRow({box, warning}), row, 1, 1, -1);
        // The parameter refers to a member pointer. The binding keeps this copy of the pointer,
        // which stays usable after the call.
        QComboBox *cloneBox = box;
        bindElement(boundEditableCombo(box), [cloneBox] { cloneBox->setEditText(QString()); }, property, isMarker);
    };
    addClone(1, tr("Clone as Normal:"), m_markerNormalClone, m_markerNormalWarning, PropNormalCloneId);
    addClone(2, tr("Clone as Active:"), m_markerActiveClone, m_markerActiveWarning, PropActiveCloneId);
    m_markerNormalClone->setObjectName(QStringLiteral("markerNormalClone"));
    m_markerActiveClone->setObjectName(QStringLiteral("markerActiveClone"));
}

void SkinProperties::createExternalSection()
{
    QWidget *body = m_headers[SectionExternal]->body;
    QGridLayout *grid = sectionGridOf(m_headers[SectionExternal]);
    // Spare width goes to the second column, so the labels in the first stay narrow.
    grid->setColumnStretch(1, 10);
    const auto isExternal = ofType(SkinTypeExternal);

    // The address takes a line of its own under its label: it is long, and the label
    // with its logic button would widen the first column beyond the panel.
    grid->addWidget(logicRowLabel(new QLabel(tr("External URL:")), 13, body), 0, 0, 1, -1, Qt::AlignLeft);
    auto *url = new UrlDropLineEdit(body);
    url->setObjectName(QStringLiteral("externalUrl"));
    grid->addWidget(url, 1, 0, 1, -1);
    bindElement(boundLineEdit(url, &QLineEdit::textEdited), mixedText(url), PropExternalUrl, isExternal);

    grid->addWidget(new QLabel(tr("Loading:"), body), 2, 0);
    auto *unload = new QCheckBox(tr("Unload content on hide"), body);
    grid->addLayout(containerRow({unload}), 2, 1, 1, -1);
    bindElement(boundFlag(unload), mixedFlag(unload), PropExternalUnloadOnHide, isExternal);

    grid->addWidget(new QLabel(tr("Content Scaling:"), body), 3, 0);
    auto *scaling = new QComboBox(body);
    const QString scalings[] = {tr("None"), tr("Min"), tr("Max"), tr("Horizontal"), tr("Vertical"), tr("Fill")};
    // The place in the array is the value kept in the element, from 0 for none to 5 for fill. A
    // new entry must go at the end, or the existing numbers would change their meaning.
    for (int i = 0; i < int(std::size(scalings)); ++i)
        scaling->addItem(scalings[i], i);
    grid->addLayout(containerRow({scaling}), 3, 1, 1, 2);
    bindElement(BcBoundWidget::of(scaling), mixedCombo(scaling), PropExternalScaling, isExternal);

    auto *enlarge = new QCheckBox(tr("Never enlarge"), body);
    grid->addWidget(enlarge, 4, 1, 1, 2);
    bindElement(boundFlag(enlarge), mixedFlag(enlarge), PropExternalEnlarge, isExternal);

    auto *clip = new QCheckBox(tr("Clip content"), body);
    clip->setObjectName(QStringLiteral("externalClip"));
    // A member, unlike the other boxes of this section, because fillContainerEditors enables and
    // disables it along with the clip setting.
    m_externalScrollbars = new QCheckBox(tr("Scrollbars"), body);
    m_externalScrollbars->setObjectName(QStringLiteral("externalScrollbars"));
    // One above the other, so the section fits the panel's width.
    grid->addWidget(clip, 5, 1, 1, 2);
    grid->addWidget(m_externalScrollbars, 6, 1, 1, 2);
    bindElement(boundFlag(clip), mixedFlag(clip), PropExternalClip, isExternal);
    bindElement(boundFlag(m_externalScrollbars), mixedFlag(m_externalScrollbars), PropExternalScrollbars, isExternal);

    auto *alignment = new BcAnchorWidget(body);
    grid->addLayout(containerRow({new QLabel(tr("Alignment:"), body), alignment}), 7, 1, 1, 2);
    bindElement(boundAnchor(alignment), [alignment] { alignment->setId(-1); }, PropExternalAlignment, isExternal);

    grid->addWidget(new QLabel(tr("Alternative Text:"), body), 8, 0);
    auto *altText = new QLineEdit(body);
    grid->addWidget(altText, 8, 1, 1, -1);
    bindElement(boundLineEdit(altText, &QLineEdit::textEdited), mixedText(altText), PropExternalAltText, isExternal);
}

void SkinProperties::createTimerSection()
{
    QWidget *body = m_headers[SectionTimer]->body;
    QGridLayout *grid = sectionGridOf(m_headers[SectionTimer]);
    const auto isTimer = ofType(SkinTypeTimer);

    grid->addWidget(new QLabel(tr("Type:"), body), 0, 0);
    m_timerType = new QComboBox(body);
    m_timerType->setObjectName(QStringLiteral("timerType"));
    m_timerType->addItem(tr("Images Ready"), 0);
    m_timerType->addItem(tr("Start"), 1);
    m_timerType->addItem(tr("Player Inactive"), 2);
    m_timerType->addItem(tr("Manual"), timerManual);
    grid->addWidget(m_timerType, 0, 1);
    // Connected after the items are added: the first one would otherwise run the slot, which uses
    // m_timerTimeout before it is created below.
    connect(m_timerType, &QComboBox::currentIndexChanged, this, &SkinProperties::slotTimerTypeChanged);
    bindElement(BcBoundWidget::of(m_timerType), mixedCombo(m_timerType), PropTimerType, isTimer);

    grid->addWidget(new QLabel(tr("Timeout:"), body), 1, 0);
    m_timerTimeout = new BcDoubleSpinBox(body);
    m_timerTimeout->setObjectName(QStringLiteral("timerTimeout"));
    // Three decimals let the user set single milliseconds. The upper limit of 600 seconds becomes
    // 600000 when stored, which fits easily in an int.
    m_timerTimeout->setDecimals(3);
    m_timerTimeout->setRange(0, 600);
    m_timerTimeout->setSingleStep(1);
    auto *timeoutRow = new QHBoxLayout;
    timeoutRow->addWidget(m_timerTimeout);
    timeoutRow->addWidget(new QLabel(tr("seconds"), body));
    grid->addLayout(timeoutRow, 1, 1);
    // Stored in whole milliseconds: the nearest one, so that 1.001 s, which a double
    // holds as a little less, stays 1001 ms.
    bindElement(BcBoundWidget::of(m_timerTimeout), mixedNumber(m_timerTimeout), PropTimerTimeout, isTimer)
        .storing([](const QVariant &seconds) { return QVariant(int(std::llround(seconds.toDouble() * 1000.0))); })
        .showing([](const QVariant &milliseconds) { return QVariant(milliseconds.toInt() / 1000.0); });

    grid->addWidget(new QLabel(tr("Repeat:"), body), 2, 0);
    auto *repeat = new QComboBox(body);
    repeat->setObjectName(QStringLiteral("timerRepeat"));
    repeat->addItem(tr("One Time"), 0);
    repeat->addItem(tr("Toggle"), 1);
    grid->addWidget(repeat, 2, 1);
    bindElement(BcBoundWidget::of(repeat), mixedCombo(repeat), PropTimerRepeat, isTimer);
}

// The argument must be a combo box, as the cast is not checked. The connections in
// createScrollAreaSection pass their own unit boxes.
void SkinProperties::slotUnitChanged(QObject *box)
{
    auto *unitBox = static_cast<QComboBox *>(box);
    SkinPropertiesSection::switchUnit(
        *this, unitBox, [this, unitBox](const SkinElementSPtr &current, BcSkinController &controller, int newUnit) {
            // The box tells which side is meant: the width's unit box selects the width, and any
            // other box counts as the height.
            switchInnerSizeUnit(current, controller, unitBox == m_innerWidthUnit, newUnit);
        });
}

void SkinProperties::slotTimerTypeChanged()
{
    // A manual timer has no use for a timeout, so the field is disabled but keeps its number. The
    // slot follows the item data, so it works wherever the manual entry stands in the list.
    m_timerTimeout->setEnabled(m_timerType->currentData().toInt() != timerManual);
}

// Brings item lists, labels, visibility and enabled states in line with the selection. Each block
// casts the reference to its own class and is skipped when that fails, so a null reference changes
// nothing. Where a state depends on one common value, containersAgree decides whether the
// selection has it.
void SkinProperties::fillContainerEditors(const SkinModel2 &model, const SkinElementSPtr &reference)
{
    const QList<SkinElementSPtr> &selection = model.selectedElements;

    // The cast also accepts classes derived from the cloner, so the type id narrows it down. It is
    // read only after the cast succeeded, when the reference cannot be null.
    if (const auto *cloner = dynamic_cast<const SkinElementCloner *>(reference.get());
        cloner && reference->typeId() == SkinTypeCloner) {
        // The empty first entry lets the user choose no filter text. The fixed ids come next and
        // then the hotspots' own ids, in the order the model gives them; an id that occurs twice
        // is listed twice.
        QStringList filters{QString(),
                            QStringLiteral("ht_url"),
                            QStringLiteral("ht_info"),
                            QStringLiteral("ht_image"),
                            QStringLiteral("ht_video"),
                            QStringLiteral("ht_pdf")};
        for (const SkinElementSPtr &hotspot : model.elementsOfType(SkinTypeHotspot))
            filters << hotspot->id();
        setComboItems(m_clonerFilter, m_clonerFilterItems, filters);

        if (containersAgree(selection, *cloner, [](const SkinElementCloner &c) { return c.clonerDirection; })) {
            // Direction 1 gives the label "Horizontal:", turns the first unit into columns,
            // enables the count and disables centering. Direction 2 gives "Vertical:" with rows,
            // disables the count and enables centering.
            const int direction = cloner->clonerDirection;
            // A vertical cloner repeats across, so its count is of columns.
            const bool across = direction == 1 || direction == 3;
            m_clonerRepeatLabel->setText(across ? tr("Horizontal:") : tr("Vertical:"));
            const int lineUnit = across ? clonerUnitColumns : clonerUnitRows;
            // The item is changed in place and not replaced, so the current index stays where it
            // is and currentIndexChanged is not sent.
            if (m_clonerRepeatUnit->itemData(0).toInt() != lineUnit) {
                m_clonerRepeatUnit->setItemText(0, across ? tr("Columns") : tr("Rows"));
                m_clonerRepeatUnit->setItemData(0, lineUnit);
            }
            // A single row or column does not wrap, so there is no number of lines to enter.
            // Centering is offered in just those two cases.
            const bool repeats = direction < clonerSingleRow;
            for (QWidget *widget : {m_clonerRepeatRow, static_cast<QWidget *>(m_clonerRepeat),
                                    static_cast<QWidget *>(m_clonerRepeatUnit)})
                widget->setEnabled(repeats);
            m_clonerCenter->setEnabled(!repeats);
        } else {
            // Without a common direction, the count could mean rows for one cloner and columns for
            // another, so it cannot be edited.
            for (QWidget *widget : {m_clonerRepeatRow, static_cast<QWidget *>(m_clonerRepeat),
                                    static_cast<QWidget *>(m_clonerRepeatUnit)})
                widget->setEnabled(false);
        }
        // With no decimals, a share such as 33.33 percent would show as 33. When the units differ,
        // the box keeps the precision it has.
        if (containersAgree(selection, *cloner, [](const SkinElementCloner &c) { return c.clonerRepeatUnit; }))
            m_clonerRepeat->setDecimals(cloner->clonerRepeatUnit == clonerUnitPercent ? 2 : 0);
    }

    if (const auto *area = dynamic_cast<const SkinElementScrollarea *>(reference.get())) {
        // The same small function reads the unit for the comparison and for the value shown, so
        // the two cannot drift apart. It is a plain function pointer, so the lambdas passed in
        // must not capture anything.
        auto innerRow = [&](BcDoubleSpinBox *spin, QLineEdit *css, QComboBox *unitBox,
                            int (*unitOf)(const SkinElementScrollarea &)) {
            const int unit = unitOf(*area);
            if (containersAgree(selection, *area, unitOf)) {
                // Translates the stored unit into an index, for example 4 for CSS into 2. If this
                // moves the index, the unit box's handler runs too.
                unitBox->setCurrentIndex(unitBox->findData(unit));
                spin->setDecimals(unit == innerUnitPixels ? 0 : 2);
            } else {
                // Index -1 leaves the box without a current item, so no single unit is claimed for
                // areas that differ.
                unitBox->setCurrentIndex(-1);
            }
            // Visibility follows the reference even when the units differ, so one field of the row
            // is always on show. For auto that is the spin box, disabled but with its number still
            // readable.
            css->setVisible(unit == innerUnitCss);
            spin->setVisible(unit != innerUnitCss);
            spin->setEnabled(unit != innerUnitAuto);
        };
        innerRow(m_innerWidth, m_innerWidthCss, m_innerWidthUnit,
                 [](const SkinElementScrollarea &a) { return a.innerWidthUnit; });
        innerRow(m_innerHeight, m_innerHeightCss, m_innerHeightUnit,
                 [](const SkinElementScrollarea &a) { return a.innerHeightUnit; });
    }

    if (const auto *marker = dynamic_cast<const SkinElementMarker *>(reference.get())) {
        QStringList ids;
        // Without a root the list stays empty, and the boxes are emptied too if they held
        // anything.
        if (model.rootElement)
            collectCloneIds(model.rootElement, ids);
        // Sorting makes the comparison below independent of the tree's order, so moving an element
        // about does not refill the boxes.
        std::sort(ids.begin(), ids.end());
        // Refilling would wipe the text of both boxes, so it happens only when the set of ids has
        // changed. One remembered list serves both, as they are filled together and offer the same
        // ids.
        if (ids != m_markerCloneIds) {
            m_markerCloneIds = ids;
            for (QComboBox *box : {m_markerNormalClone, m_markerActiveClone}) {
                box->clear();
                box->addItems(ids);
            }
        }
        // Warnings are looked up for the current element, not the reference. An element without an
        // entry gives a null pointer, which counts as having no warnings.
        const SkinElementSPtr current = model.currentElement();
        const QList<int> *warnings = current ? model.elementWarnings.value(current.get()) : nullptr;
        const bool normalAgrees =
            containersAgree(selection, *marker, [](const SkinElementMarker &m) { return m.normalCloneId; });
        const bool activeAgrees =
            containersAgree(selection, *marker, [](const SkinElementMarker &m) { return m.activeCloneId; });
        // The icon speaks for the one id in its box, so it stays hidden when the selected markers
        // have different ids, even if the current one has a warning.
        m_markerNormalWarning->setVisible(normalAgrees && warnings
                                          && warnings->contains(SkinElementWarning::InvalidCloneAsNormal));
        m_markerActiveWarning->setVisible(activeAgrees && warnings
                                          && warnings->contains(SkinElementWarning::InvalidCloneAsActive));
    }

    // The scroll bar option can be changed only while the content is clipped. As with the cloner,
    // the type id keeps out classes derived from this one.
    if (const auto *external = dynamic_cast<const SkinElementExternal *>(reference.get());
        external && reference->typeId() == SkinTypeExternal)
        m_externalScrollbars->setEnabled(external->externalClip);
}
