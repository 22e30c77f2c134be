/*
 * Builds the editors for a scroll area's content size, alignment and scroll bars, and binds them
 * with a guard on the element type. Inner width and inner height each share one cell between a
 * number box, a CSS text field and a unit box. The number and the text are bound, but the unit is
 * handled by hand: prepareElement selects it from the reference element and shows the editor that
 * fits, and unitChanged sends a newly chosen unit to the controller. Both rely on the member
 * pointers that the constructor fills.
 */
#include "skineditor/properties/skinscrollareasection.h"

#include "common/bcanchorwidget.h"
#include "common/bccolorbutton.h"
#include "common/bcdoublespinbox.h"
#include "common/bcinfoicon.h"
#include "skin/skinelementscrollarea.h"
#include "skineditor/model/bcskincontroller.h"
#include "skineditor/model/modifyelementsundocommand.h"
#include "skineditor/properties/skingridstacker.h"
#include "skineditor/properties/skinsectioneditors.h"
#include "skineditor/skinpropertiesbinding.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

using namespace skinpropertiesbinding;
using namespace skinsectioneditors;

SkinScrollAreaSection::SkinScrollAreaSection(SkinProperties &panel)
    : SkinPropertiesSection(panel)
{
    QWidget *body = this->body(SkinProperties::SectionScrollArea);
    QGridLayout *grid = this->grid(SkinProperties::SectionScrollArea);
    const auto isScrollArea = ofType(SkinTypeScrollarea);

    // The two groups are headed by a line of their own, so that their rows' labels share
    // the first column and the section fits the panel's width.
    grid->addWidget(new QLabel(SkinProperties::tr("Inner Size:"), body), 0, 0, 1, -1);
    // The widget parameters are references to the member pointers, so one call creates a row and
    // also stores its three widgets for prepareElement and unitChanged.
    auto addInnerSize = [&](int row, const QString &name, BcDoubleSpinBox *&spin, QLineEdit *&css, QComboBox *&unit,
                            PropertiesElements valueProperty, PropertiesElements cssProperty) {
        grid->addWidget(new QLabel(name, body), row, 0);
        spin = new BcDoubleSpinBox(body);
        // Whole numbers are only the starting state; prepareElement changes the decimals with the
        // unit.
        spin->setDecimals(0);
        spin->setRange(1, 10000);
        css = new QLineEdit(body);
        unit = new QComboBox(body);
        fillUnitComboBox(unit, true);
        auto *editRow = new QHBoxLayout;
        editRow->addWidget(spin);
        // The text field takes the spare width of the row when it shows. It and the number box are
        // not visible together once prepareElement has run.
        editRow->addWidget(css, 2);
        editRow->addWidget(unit);
        grid->addLayout(editRow, row, 1);
        bindElement(BcBoundWidget::of(spin), mixedNumber(spin), valueProperty, isScrollArea);
        // textEdited reports typing only, not setText, so filling the field from an element is not
        // taken for an edit.
        bindElement(boundLineEdit(css, &QLineEdit::textEdited), mixedText(css), cssProperty, isScrollArea);
        QComboBox *unitBox = unit;
        // The handler passes its own box along, and unitChanged tells width from height by that
        // pointer. currentIndexChanged is also emitted when code sets the index, as prepareElement
        // does, not just when the user picks a unit.
        connect(unit, &QComboBox::currentIndexChanged, this, [this, unitBox] { unitChanged(unitBox); });
    };
    addInnerSize(1, SkinProperties::tr("Width:"), m_innerWidth, m_innerWidthCss, m_innerWidthUnit, PropInnerWidth,
                 PropInnerWidthCss);
    addInnerSize(2, SkinProperties::tr("Height:"), m_innerHeight, m_innerHeightCss, m_innerHeightUnit, PropInnerHeight,
                 PropInnerHeightCss);
    m_innerWidth->setObjectName(QStringLiteral("innerWidth"));
    m_innerWidthCss->setObjectName(QStringLiteral("innerWidthCss"));
    m_innerWidthUnit->setObjectName(QStringLiteral("innerWidthUnit"));

    grid->addWidget(new QLabel(SkinProperties::tr("Alignment:"), body), 3, 0);
    auto *alignment = new BcAnchorWidget(body);
    auto *info = new BcInfoIcon(SkinProperties::tr("The alignment setting will only affect the final output or the live "
                                                   "preview window.\nIt will not show in the canvas!"),
                                QString(), QString(), body);
    auto *alignmentRow = new QHBoxLayout;
    alignmentRow->addWidget(alignment);
    alignmentRow->addWidget(info);
    grid->addLayout(alignmentRow, 3, 1);
    bindElement(boundAnchor(alignment), [alignment] { alignment->setId(-1); }, PropScrollAlignment, isScrollArea);
    // Row 4 is a gap between the two groups; the rows of the scroll bars start at 5, so a new size
    // row means renumbering what follows.
    grid->addItem(new QSpacerItem(5, 5), 4, 0);

    grid->addWidget(new QLabel(SkinProperties::tr("Scrollbars:"), body), 5, 0, 1, -1);
    auto addBarMode = [&](int row, const QString &name, PropertiesElements property) {
        grid->addWidget(new QLabel(name, body), row, 0);
        auto *mode = new QComboBox(body);
        // Each entry's data equals its index: No is 0, Yes is 1 and Auto is 2. An entry put in
        // between would break that match.
        mode->addItem(SkinProperties::tr("No"), 0);
        mode->addItem(SkinProperties::tr("Yes"), 1);
        mode->addItem(SkinProperties::tr("Auto"), 2);
        // The stretch at the end of the container row keeps the combo box at its own width instead
        // of filling the column.
        grid->addLayout(containerRow({mode}), row, 1);
        bindElement(BcBoundWidget::of(mode), mixedCombo(mode), property, isScrollArea);
    };
    addBarMode(6, SkinProperties::tr("Horizontal:"), PropHorScrollbar);
    addBarMode(7, SkinProperties::tr("Vertical:"), PropVertScrollbar);
    auto addColor = [&](int row, const QString &name, PropertiesElements property) {
        grid->addWidget(new QLabel(name, body), row, 0);
        auto *color = new BcColorButton;
        color->setParent(body);
        color->setShowAlpha(true);
        grid->addWidget(color, row, 1, Qt::AlignLeft);
        bindElement(BcBoundWidget::of(color), [color] { color->setColor(QColor(), true); }, property, isScrollArea);
    };
    addColor(8, SkinProperties::tr("Foreground:"), PropScrollbarForeground);
    addColor(9, SkinProperties::tr("Background:"), PropScrollbarBackground);
    addColor(10, SkinProperties::tr("Corner:"), PropScrollbarCorner);
    grid->addWidget(new QLabel(SkinProperties::tr("Width:"), body), 11, 0);
    auto *barWidth = new QSpinBox(body);
    barWidth->setRange(0, 50);
    grid->addLayout(containerRow({barWidth}), 11, 1);
    bindElement(BcBoundWidget::of(barWidth), mixedNumber(barWidth), PropScrollbarsWidth, isScrollArea);
    new SkinGridStacker(grid, &panel);
}

void SkinScrollAreaSection::unitChanged(QComboBox *unitBox)
{
    // Decided once here and captured by value; every choice between a width and a height field
    // below follows this flag.
    const bool width = unitBox == m_innerWidthUnit;
    switchUnit(panel(), unitBox, [width](const SkinElementSPtr &current, BcSkinController &controller, int newUnit) {
        const auto *area = dynamic_cast<const SkinElementScrollarea *>(current.get());
        // An element of another class has no inner size, so nothing is pushed for it.
        if (!area)
            return;
        // Unit, number and emptiness of the text are read before the first push, because the CSS
        // text has to describe the state before the switch.
        const int oldUnit = width ? area->innerWidthUnit : area->innerHeightUnit;
        const double value = width ? area->innerWidthV7 : area->innerHeightV7;
        const bool cssEmpty = (width ? area->innerWidthCss : area->innerHeightCss).isEmpty();
        // Changes go into a copy, never into the current element, and each push names the one
        // property it altered. The cast relies on the copy having the class of the element it was
        // made from, which the check above has established.
        auto push = [&](PropertiesElements property, const std::function<void(SkinElementScrollarea &)> &set) {
            const SkinElementSPtr modified = ModifyElementsUndoCommand::copyElement(*current);
            set(static_cast<SkinElementScrollarea &>(*modified));
            controller.slotModifySelectedElements(modified, property);
        };
        // Choosing the unit the element already has pushes nothing here, and nothing below either:
        // if that unit is CSS, no branch matches and the text stays empty.
        if (newUnit != oldUnit)
            push(width ? PropInnerWidthUnit : PropInnerHeightUnit,
                 [&](SkinElementScrollarea &e) { (width ? e.innerWidthUnit : e.innerHeightUnit) = newUnit; });
        // The CSS text starts as what the number meant in the unit it leaves.
        QString text;
        // Percent with 62.5 gives "62.5%", and pixels with 250.7 gives "250px", as the cast cuts
        // the fraction off. Auto gives "100%" only when the number is exactly 100; with 80 the
        // text stays empty and the CSS field is left as it is.
        if (oldUnit == unitAuto && value == 100)
            text = QStringLiteral("100%");
        else if (oldUnit == unitPercent)
            text = QStringLiteral("%1%").arg(value);
        else if (oldUnit == unitPixels)
            text = QStringLiteral("%1px").arg(qint64(value));
        // A CSS text that already exists is kept, so switching to another unit and back does not
        // overwrite it.
        if (newUnit == unitCss && cssEmpty && !text.isEmpty())
            push(width ? PropInnerWidthCss : PropInnerHeightCss,
                 [&](SkinElementScrollarea &e) { (width ? e.innerWidthCss : e.innerHeightCss) = text; });
    });
}

void SkinScrollAreaSection::prepareElement(const SkinModel2 &model, const SkinElementSPtr &reference)
{
    // A null reference also ends up here as a null pointer, and the widgets then keep their last
    // state.
    const auto *area = dynamic_cast<const SkinElementScrollarea *>(reference.get());
    if (!area)
        return;
    const SkinSelection &selection = model.selectedElements;
    auto innerRow = [&](BcDoubleSpinBox *spin, QLineEdit *css, QComboBox *unitBox,
                        int (*unitOf)(const SkinElementScrollarea &)) {
        const int unit = unitOf(*area);
        // Only scroll areas in the selection are compared; elements of other classes do not count
        // as disagreeing.
        if (containersAgree(selection, *area, unitOf)) {
            // The unit numbers are not list positions: CSS is 4 but sits at index 2, and auto is 5
            // at index 3, hence the search by data.
            unitBox->setCurrentIndex(unitBox->findData(unit));
            // Two decimals let 33.33 percent show in full; with none the box would round it to 33.
            spin->setDecimals(unit == unitPixels ? 0 : 2);
        } else {
            // With differing units no entry is selected, and the decimals stay as they were.
            unitBox->setCurrentIndex(-1);
        }
        // This runs for differing units too, so the reference element's unit then decides which
        // editor shows.
        css->setVisible(unit == unitCss);
        spin->setVisible(unit != unitCss);
        // Under auto the number stays visible but cannot be edited.
        spin->setEnabled(unit != unitAuto);
    };
    innerRow(m_innerWidth, m_innerWidthCss, m_innerWidthUnit, [](const SkinElementScrollarea &a) { return a.innerWidthUnit; });
    innerRow(m_innerHeight, m_innerHeightCss, m_innerHeightUnit,
             [](const SkinElementScrollarea &a) { return a.innerHeightUnit; });
}
