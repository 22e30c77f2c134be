// The Rectangle section (background, border width, radius and colour, image border
// radius) with its values given once or per side or corner, and the Hotspot Template
// section.
#include "skineditor/skinproperties.h"

#include "common/bccollapseheader.h"
#include "common/bccolorbutton.h"
#include "common/bcdoublespinbox.h"
#include "skin/skinelementabstractrectangle.h"
#include "skin/skinelementexternal.h"
#include "skin/skinelementhotspot.h"
#include "skineditor/model/bcskincontroller.h"
#include "skineditor/logic/resetlabel.h"
#include "skineditor/logic/splitvalueswidget.h"
#include "skineditor/model/modifyelementsundocommand.h"
#include "skineditor/model/skinelementproperty.h"
#include "skineditor/skinpropertiesbinding.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace skinpropertiesrectangle {

// The four values a split editor shows, as the element stores them.
QVariant splitEditorValues(const SplitValuesWidget &widget, bool colors)
{
    // The variant must hold exactly QList<QColor> or QList<int>, because asList and fillSplitRows
    // take it out again by that type. The order is the widget's own, from index 0 to 3.
    if (colors) {
        QList<QColor> values;
        for (int i = 0; i < 4; ++i)
            values << widget.splitValue(i).value<QColor>();
        return QVariant::fromValue(values);
    }
    QList<int> values;
    for (int i = 0; i < 4; ++i)
        values << widget.splitValue(i).toInt();
    return QVariant::fromValue(values);
}

// Turns either typed list into a plain QVariantList, so that colours and numbers can be compared
// and read per side by the same code. A variant that can't be converted to the expected list gives
// an empty result.
QVariantList asList(const QVariant &values, bool colors)
{
    QVariantList list;
    if (colors) {
        for (const QColor &color : values.value<QList<QColor>>())
            list << color;
    } else {
        for (int value : values.value<QList<int>>())
            list << value;
    }
    return list;
}

} // namespace skinpropertiesrectangle

using namespace skinpropertiesbinding;
using namespace skinpropertiesrectangle;

// Builds the background row by hand and the four split editors through addSplit, which also enters
// each in m_splitRows. From then on fillSplitRows carries values from the skin to the editors and
// splitValueEdited carries them back.
void SkinProperties::createRectangleSection()
{
    QWidget *body = m_headers[SectionRectangle]->body;
    QGridLayout *grid = sectionGridOf(m_headers[SectionRectangle]);

    auto *backgroundLabel = new QLabel(tr("Background:"), body);
    auto *enabledLabel = new QLabel(tr("Enabled:"), body);
    auto *background = new QCheckBox(body);
    grid->addWidget(backgroundLabel, 0, 0);
    grid->addWidget(enabledLabel, 0, 1);
    grid->addWidget(background, 0, 2);
    bindElement(boundFlag(background), mixedFlag(background), PropBackgroundEnabled);
    auto *colorLabel = new QLabel(tr("Color:"));
    QWidget *colorRow = logicRowLabel(colorLabel, 6, body);
    grid->addWidget(colorRow, 1, 1);
    auto *backgroundColor = new BcColorButton;
    backgroundColor->setParent(body);
    backgroundColor->setShowAlpha(true);
    grid->addWidget(backgroundColor, 1, 2);
    // The second function shows the mixed state: an invalid QColor stands for a selection whose
    // colours differ.
    bindElement(BcBoundWidget::of(backgroundColor), [backgroundColor] { backgroundColor->setColor(QColor(), true); },
                PropBackgroundColor);
    // The colour's label rests while no background is drawn; the button stays usable.
    connect(background, &QCheckBox::stateChanged, colorLabel,
            [background, colorLabel] { colorLabel->setEnabled(background->checkState() == Qt::Checked); });
    // The whole background row hangs on bit 8, so its labels and editors have to be listed here
    // together.
    addMaskRow(quint64(1) << 8, {backgroundLabel, enabledLabel, background, colorRow, backgroundColor});

    // The lambda captures by reference, which is fine only because it is called within this
    // function and never stored. The handlers it connects live longer and therefore capture by
    // value.
    auto addSplit = [&](int row, QWidget *label, int logicProperty, SplitValuesWidget::ValueType type, bool corners,
                        int maximum, PropertiesElements single, PropertiesElements split, PropertiesElements values,
                        quint64 bits) {
        auto *widget = new SplitValuesWidget(type, corners ? 1 : 0, body);
        // Only number editors get a range. The colour row passes 0 as its maximum, and that value
        // is never used.
        if (type == SplitValuesWidget::Integers)
            widget->setRange(0, maximum);
        QWidget *labelRow = logicRowLabel(label, logicProperty, body);
        grid->addWidget(labelRow, row, 1, Qt::AlignTop);
        grid->addWidget(widget, row, 2, 1, 2);
        // Taken before the append, so it is the position the new row is about to get. The handler
        // keeps this index and not a reference to the row, since later appends may move the list's
        // contents.
        const int index = int(m_splitRows.size());
        m_splitRows.append({widget, single, split, values, type == SplitValuesWidget::Colors});
        // One handler serves all three signals. It needn't know which one fired, because
        // splitValueEdited compares the single value, the mode and the four values with the
        // element each time.
        auto edited = [this, index] { splitValueEdited(index); };
        connect(widget, &SplitValuesWidget::singleValueChanged, this, edited);
        connect(widget, &SplitValuesWidget::splitValueChanged, this, edited);
        connect(widget, &SplitValuesWidget::valueModeChanged, this, edited);
        addMaskRow(bits, {labelRow, widget});
        return widget;
    };

    auto *borderLabel = new QLabel(tr("Border:"), body);
    grid->addWidget(borderLabel, 2, 0, Qt::AlignTop);
    auto *widthLabel = new ResetLabel(tr("Width:"), nullptr);
    // Widths run from 0 to 99. This row shares bit 9 with the border colour row and the Border
    // label, so the three follow the same condition, while the radius row has its own bit 21.
    m_borderWidthSplit = addSplit(2, widthLabel, 18, SplitValuesWidget::Integers, false, 99, PropBorderWidth,
                                  PropSplitBorderWidth, PropBorderWidthSplitValues, quint64(1) << 9);
    m_borderWidthSplit->setObjectName(QStringLiteral("borderWidth"));
    addMaskRow(quint64(1) << 9, {borderLabel});
    auto *radiusLabel = new ResetLabel(tr("Radius:"), nullptr);
    addSplit(3, radiusLabel, 8, SplitValuesWidget::Integers, true, 999, PropBorderRadius, PropSplitBorderRadius,
             PropBorderRadiusSplitValues, quint64(1) << 21);
    auto *borderColorLabel = new ResetLabel(tr("Color:"), nullptr);
    m_borderColorLabel = borderColorLabel;
    m_borderColorSplit = addSplit(4, borderColorLabel, 7, SplitValuesWidget::Colors, false, 0, PropBorderColor,
                                  PropSplitBorderColor, PropBorderColorSplitValues, quint64(1) << 9);
    auto *imageBorderLabel = new QLabel(tr("Image Border:"), body);
    grid->addWidget(imageBorderLabel, 5, 0, Qt::AlignTop);
    // The shift needs quint64: bit 32 lies outside a 32-bit int, and shifting a plain 1 that far
    // would be undefined.
    addSplit(5, new QLabel(tr("Radius:")), 9, SplitValuesWidget::Integers, true, 999, PropImageBorderRadius,
             PropSplitImageBorderRadius, PropImageBorderRadiusSplitValues, quint64(1) << 32);
    addMaskRow(quint64(1) << 32, {imageBorderLabel});

    // A border of width 0 has no colour to choose.
    connect(m_borderWidthSplit, &SplitValuesWidget::singleValueChanged, this, &SkinProperties::updateBorderColorEnabled);
    // The single value alone isn't enough to watch. In split mode the widths of the sides decide,
    // and a change of mode switches which of the two counts.
    connect(m_borderWidthSplit, &SplitValuesWidget::splitValueChanged, this, &SkinProperties::updateBorderColorEnabled);
    connect(m_borderWidthSplit, &SplitValuesWidget::valueModeChanged, this, &SkinProperties::updateBorderColorEnabled);

    // A double click on a label leaves split mode and sets the single value: 1 for the width here,
    // 0 for the radius and black for the border colour below.
    connect(widthLabel, &ResetLabel::doubleClicked, this,
            [this] { resetSplitValue(PropSplitBorderWidth, PropBorderWidth, 1); });
    connect(radiusLabel, &ResetLabel::doubleClicked, this,
            [this] { resetSplitValue(PropSplitBorderRadius, PropBorderRadius, 0); });
    connect(borderColorLabel, &ResetLabel::doubleClicked, this,
            [this] { resetSplitValue(PropSplitBorderColor, PropBorderColor, QColor(0, 0, 0)); });
}

// Resets a split property in two changes, first the mode and then the single value, wrapped in one
// macro so that a single undo takes both back. The four stored split values are left as they are.
void SkinProperties::resetSplitValue(PropertiesElements split, PropertiesElements single, const QVariant &value)
{
    const SkinModel2SPtr model = m_model.lock();
    const std::shared_ptr<BcSkinController> controller = m_controller.lock();
    const SkinElementSPtr current = model ? model->currentElement() : nullptr;
    const SkinElementProperty *splitProperty = SkinElementProperty::find(split);
    const SkinElementProperty *singleProperty = SkinElementProperty::find(single);
    // This test has to come before the macro is opened. A return after slotBeginUndoMacro would
    // leave the macro without its end.
    if (!current || !controller || !splitProperty->belongsTo(*current))
        return;
    controller->slotBeginUndoMacro(tr("Modify Element"));
    // The change is made on a copy and handed to the controller with the property's id, so the
    // element in the skin is altered only through an undo step.
    SkinElementSPtr modified = ModifyElementsUndoCommand::copyElement(*current);
    splitProperty->setValue(*modified, false);
    controller->slotModifySelectedElements(modified, split);
    // Copied afresh so that the second change starts from the element with split mode already off.
    // Reusing the first copy would depend on what the controller did with it.
    modified = ModifyElementsUndoCommand::copyElement(*current);
    singleProperty->setValue(*modified, value);
    controller->slotModifySelectedElements(modified, single);
    controller->slotEndUndoMacro();
}

void SkinProperties::createHotspotTemplateSection()
{
    QWidget *body = m_headers[SectionHotspot]->body;
    QGridLayout *grid = sectionGridOf(m_headers[SectionHotspot]);
    // Passed to both bindings below as an extra condition, so that they apply only to elements of
    // type SkinTypeHotspot.
    auto isTemplate = [](const SkinElement &element) { return element.typeId() == SkinTypeHotspot; };

    grid->addWidget(new QLabel(tr("3D Distortion:"), body), 0, 0);
    auto *distort = new QCheckBox(tr("Enabled"), body);
    auto *distortRow = new QHBoxLayout;
    distortRow->addWidget(distort);
    distortRow->addStretch();
    grid->addLayout(distortRow, 0, 1, 1, 10);
    bindElement(boundFlag(distort), mixedFlag(distort), PropDistort, isTemplate);

    grid->addWidget(new QLabel(tr("3D Distance:"), body), 1, 0);
    auto *distance = new BcDoubleSpinBox(body);
    distance->setDecimals(1);
    // With one decimal and a minimum of 1, a distance of 0 can't be entered.
    distance->setRange(1, 10000);
    auto *distanceRow = new QHBoxLayout;
    distanceRow->addWidget(distance);
    distanceRow->addWidget(new QLabel(tr("px"), body));
    distanceRow->addStretch();
    grid->addLayout(distanceRow, 1, 1, 1, 10);
    bindElement(BcBoundWidget::of(distance), mixedNumber(distance), PropDistortDistance, isTemplate);

    m_addCustomImageButton = new QPushButton(tr("Add Custom Image Element"), body);
    // In a dialog, a default or auto-default button is pressed by the Enter key. Both are turned
    // off so that Enter in a nearby field doesn't add an element.
    m_addCustomImageButton->setDefault(false);
    m_addCustomImageButton->setAutoDefault(false);
    auto *buttonRow = new QHBoxLayout;
    buttonRow->addWidget(m_addCustomImageButton);
    buttonRow->addStretch();
    grid->addLayout(buttonRow, 2, 1, 1, 10);
    connect(m_addCustomImageButton, &QPushButton::clicked, this, &SkinProperties::addHotspotCustImgElement);
}

// Reads the current element at the moment of the click and tests its type again. With no model,
// controller or element, or with an element of another type, the click does nothing.
void SkinProperties::addHotspotCustImgElement()
{
    const SkinModel2SPtr model = m_model.lock();
    const std::shared_ptr<BcSkinController> controller = m_controller.lock();
    const SkinElementSPtr current = model ? model->currentElement() : nullptr;
    if (current && controller && current->typeId() == SkinTypeHotspot)
        controller->slotAddHotspotCustomImageElement(current);
}

// Takes an edit from a split editor to the skin. The row says which three properties the editor
// stands for, and each is pushed only if it differs from the current element, so an edit doesn't
// create steps for the parts it left alone.
void SkinProperties::splitValueEdited(int rowIndex)
{
    // While the panel fills its own widgets, their changes aren't edits. Without this return,
    // values just read from the skin would be written back to it.
    if (m_updatingWidgets)
        return;
    const SkinModel2SPtr model = m_model.lock();
    const std::shared_ptr<BcSkinController> controller = m_controller.lock();
    const SkinElementSPtr current = model ? model->currentElement() : nullptr;
    const SplitRow &row = m_splitRows.at(rowIndex);
    const SkinElementProperty *single = SkinElementProperty::find(row.single);
    const SkinElementProperty *split = SkinElementProperty::find(row.split);
    const SkinElementProperty *values = SkinElementProperty::find(row.values);
    // Padding belongs to texts only, though its class is wider.
    if (!current || !controller || !single->belongsTo(*current)
        || (row.single == PropPadding && current->typeId() != SkinTypeText))
        return;
    // Each push starts from a new copy of the current element and reaches the controller only if
    // setValue reports success.
    auto push = [&](const SkinElementProperty *property, const QVariant &value) {
        const SkinElementSPtr modified = ModifyElementsUndoCommand::copyElement(*current);
        if (property->setValue(*modified, value))
            controller->slotModifySelectedElements(modified, property->id);
    };
    // Each push runs at once, so each comparison sees the element as the pushes before
    // it left it.
    const QVariant shown = row.colors ? QVariant(row.widget->value().value<QColor>()) : QVariant(row.widget->value().toInt());
    // An editor without a valid value, as when the selected elements differ, must not be pushed:
    // toInt would turn it into 0 and overwrite the real value. An invalid colour is held back for
    // the same reason.
    if (row.widget->value().isValid() && shown != single->value(*current)
        && (!row.colors || shown.value<QColor>().isValid()))
        push(single, shown);
    if (row.widget->splitMode() != split->value(*current).toBool())
        push(split, row.widget->splitMode());
    // The four values travel as one property. Changing the second of 1, 1, 1, 1 to 2 pushes the
    // whole list 1, 2, 1, 1.
    if (asList(splitEditorValues(*row.widget, row.colors), row.colors) != asList(values->value(*current), row.colors))
        push(values, splitEditorValues(*row.widget, row.colors));
}

// Shows the reference element's values in each split editor and clears whatever the other selected
// elements don't share. Rows whose property doesn't belong to the reference are left untouched.
void SkinProperties::fillSplitRows(const SkinModel2 &model, const SkinElementSPtr &reference)
{
    const QList<SkinElementSPtr> &selection = model.selectedElements;
    for (const SplitRow &row : std::as_const(m_splitRows)) {
        const SkinElementProperty *single = SkinElementProperty::find(row.single);
        const SkinElementProperty *split = SkinElementProperty::find(row.split);
        const SkinElementProperty *values = SkinElementProperty::find(row.values);
        if (!single->belongsTo(*reference))
            continue;
        const QVariant singleValue = single->value(*reference);
        const QVariantList referenceValues = asList(values->value(*reference), row.colors);
        bool singleAgrees = true;
        QList<int> differing;
        // With one element selected this loop doesn't run, so everything counts as agreeing.
        // Selected elements that lack the property have no say in the comparison.
        for (int i = 1; i < selection.size(); ++i) {
            if (!single->belongsTo(*selection[i]))
                continue;
            singleAgrees = singleAgrees && single->value(*selection[i]) == singleValue;
            const QVariantList other = asList(values->value(*selection[i]), row.colors);
            for (int side = 0; side < 4; ++side) {
                // A side is noted once, however many elements differ in it. Against a reference of
                // 1, 2, 3, 4, an element with 1, 5, 3, 4 puts only index 1 in the list.
                // value(side) gives an invalid variant for a list that is too short, so the index
                // can't run past the end.
                if (other.value(side) != referenceValues.value(side) && !differing.contains(side))
                    differing << side;
            }
        }
        if (singleAgrees)
            row.widget->setValue(singleValue);
        else
            row.widget->clearValue();
        // The mode follows the reference alone; a selection with differing modes has no mixed
        // state here.
        row.widget->setSplitMode(split->value(*reference).toBool());
        if (differing.isEmpty()) {
            if (row.colors)
                row.widget->setSplitColors(values->value(*reference).value<QList<QColor>>());
            else
                row.widget->setSplitValues(values->value(*reference).value<QList<int>>());
        } else {
            for (int side : std::as_const(differing))
                row.widget->clearSplitValue(side);
        }
    }
    // Has to follow the loop, because it reads the width editor that was just filled.
    updateBorderColorEnabled();
    // The button is offered only while the hotspot has no direct child that is a
    // SkinElementExternal with the url "_custom". Children of other classes give a null cast and
    // are passed over.
    if (m_addCustomImageButton && reference->typeId() == SkinTypeHotspot) {
        bool hasCustom = false;
        for (const SkinElementSPtr &child : std::as_const(reference->children)) {
            const auto *external = dynamic_cast<const SkinElementExternal *>(child.get());
            hasCustom = hasCustom || (external && external->url() == QLatin1String("_custom"));
        }
        m_addCustomImageButton->setVisible(!hasCustom);
    }
}

void SkinProperties::updateBorderColorEnabled()
{
    // The width editor doesn't exist until the Rectangle section is created, and the label and
    // colour editor used below are set in the same method.
    if (!m_borderWidthSplit)
        return;
    bool hasWidth = false;
    // In split mode one side with a width is enough: 0, 0, 2, 0 leaves the colour usable, while
    // four zeros disable it. Otherwise only the single value counts.
    if (m_borderWidthSplit->splitMode()) {
        for (int i = 0; i < 4; ++i)
            hasWidth = hasWidth || m_borderWidthSplit->splitValue(i).toInt() != 0;
    } else {
        hasWidth = m_borderWidthSplit->value().toInt() != 0;
    }
    m_borderColorLabel->setEnabled(hasWidth);
    m_borderColorSplit->setEnabled(hasWidth);
}
