/*
 * Keeps one split editor in step with three properties of the selected elements. The widget's
 * three signals all lead to edited, which does not ask what changed: it compares the whole widget
 * with the current element and sends the parts that differ, in the order single value, mode, four
 * values. fill goes the other way and compares the selection with a reference element. reset skips
 * the widget and sends its two changes straight to the controller. Changes are made on copies of
 * the current element, which the controller then receives.
 */
#include "skineditor/properties/skinsplitvaluerow.h"

#include "skin/skinelement.h"
#include "skineditor/logic/splitvalueswidget.h"
#include "skineditor/model/bcskincontroller.h"
#include "skineditor/model/modifyelementsundocommand.h"
#include "skineditor/model/skinelementproperty.h"
#include "skineditor/skinproperties.h"

#include <QColor>

namespace {

// The four values a split editor shows, as the element stores them.
QVariant splitEditorValues(const SplitValuesWidget &widget, bool colors)
{
    // The list has four entries whatever the widget holds: a side without a value becomes an
    // invalid colour or 0.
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

QVariantList asList(const QVariant &values, bool colors)
{
    // Spreads the typed list into single variants, so that callers can compare colours and numbers
    // with the same code, as a whole or side by side.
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

} // namespace

// The flag is kept as a reference, so it must outlive the row, and later changes to it are seen
// here. The values id must name a known property, since the result of its lookup is dereferenced
// without a check.
SkinSplitValueRow::SkinSplitValueRow(SplitValuesWidget *widget, PropertiesElements single, PropertiesElements split,
                                     PropertiesElements values, const bool &filling, const SkinModel2WPtr &model,
                                     const std::weak_ptr<BcSkinController> &controller)
    : QObject(widget)
    , m_widget(widget)
    , m_single(single)
    , m_split(split)
    , m_values(values)
    , m_colors(SkinElementProperty::find(values)->type == SkinPropertyType::ColorList)
    , m_filling(filling)
    , m_model(model)
    , m_controller(controller)
{
    connect(widget, &SplitValuesWidget::singleValueChanged, this, &SkinSplitValueRow::edited);
    connect(widget, &SplitValuesWidget::splitValueChanged, this, &SkinSplitValueRow::edited);
    connect(widget, &SplitValuesWidget::valueModeChanged, this, &SkinSplitValueRow::edited);
}

void SkinSplitValueRow::edited()
{
    if (m_filling)
        return;
    const SkinModel2SPtr model = m_model.lock();
    const std::shared_ptr<BcSkinController> controller = m_controller.lock();
    const SkinElementSPtr current = model ? model->currentElement() : nullptr;
    const SkinElementProperty *single = SkinElementProperty::find(m_single);
    const SkinElementProperty *split = SkinElementProperty::find(m_split);
    const SkinElementProperty *values = SkinElementProperty::find(m_values);
    // Padding belongs to texts only, though its class is wider.
    if (!current || !controller || !single->belongsTo(*current)
        || (m_single == PropPadding && current->typeId() != SkinTypeText))
        return;
    // The copy is taken anew for each push, so a later one carries the changes made before it. A
    // value that setValue does not take sends nothing.
    auto push = [&](const SkinElementProperty *property, const QVariant &value) {
        const SkinElementSPtr modified = ModifyElementsUndoCommand::copyElement(*current);
        if (property->setValue(*modified, value))
            controller->slotModifySelectedElements(modified, property->id);
    };
    // Each push runs at once, so each comparison sees the element as the pushes before
    // it left it.
    const QVariant shown = m_colors ? QVariant(m_widget->value().value<QColor>()) : QVariant(m_widget->value().toInt());
    // An empty single field, as fill leaves it when the selection disagrees, is not sent, nor is
    // an invalid colour. For example, with a stored padding of 5 and 8 typed, 8 differs from 5 and
    // is pushed; if mode and side values still match, that is the only step.
    if (m_widget->value().isValid() && shown != single->value(*current)
        && (!m_colors || shown.value<QColor>().isValid()))
        push(single, shown);
    if (m_widget->splitMode() != split->value(*current).toBool())
        push(split, m_widget->splitMode());
    if (asList(splitEditorValues(*m_widget, m_colors), m_colors) != asList(values->value(*current), m_colors))
        push(values, splitEditorValues(*m_widget, m_colors));
}

void SkinSplitValueRow::fill(const SkinModel2 &model, const SkinElementSPtr &reference)
{
    // The panel's filling flag must be up during this call, or edited would take the widget's
    // signals for the user's changes.
    const SkinSelection &selection = model.selectedElements;
    const SkinElementProperty *single = SkinElementProperty::find(m_single);
    const SkinElementProperty *split = SkinElementProperty::find(m_split);
    const SkinElementProperty *values = SkinElementProperty::find(m_values);
    if (!single->belongsTo(*reference))
        return;
    const QVariant singleValue = single->value(*reference);
    const QVariantList referenceValues = asList(values->value(*reference), m_colors);
    bool singleAgrees = true;
    QList<int> differing;
    // Starts at 1 because the reference is expected to be the first selected element. Elements
    // without the property are passed over and do not count as disagreeing.
    for (int i = 1; i < selection.size(); ++i) {
        if (!single->belongsTo(*selection[i]))
            continue;
        singleAgrees = singleAgrees && single->value(*selection[i]) == singleValue;
        const QVariantList other = asList(values->value(*selection[i]), m_colors);
        for (int side = 0; side < 4; ++side) {
            // value() gives an invalid variant past the end, so a list shorter than four is no
            // error; its missing sides just differ. With 1, 2, 3, 4 in the reference and 1, 5, 3,
            // 4 in another element, differing holds side 1. The contains test keeps a side from
            // being listed twice.
            if (other.value(side) != referenceValues.value(side) && !differing.contains(side))
                differing << side;
        }
    }
    if (singleAgrees)
        m_widget->setValue(singleValue);
    else
        m_widget->clearValue();
    m_widget->setSplitMode(split->value(*reference).toBool());
    if (differing.isEmpty()) {
        if (m_colors)
            m_widget->setSplitColors(values->value(*reference).value<QList<QColor>>());
        else
            m_widget->setSplitValues(values->value(*reference).value<QList<int>>());
    } else {
        for (int side : std::as_const(differing))
            m_widget->clearSplitValue(side);
    }
}

void SkinSplitValueRow::reset(const QVariant &value)
{
    const SkinModel2SPtr model = m_model.lock();
    const std::shared_ptr<BcSkinController> controller = m_controller.lock();
    const SkinElementSPtr current = model ? model->currentElement() : nullptr;
    const SkinElementProperty *splitProperty = SkinElementProperty::find(m_split);
    const SkinElementProperty *singleProperty = SkinElementProperty::find(m_single);
    // Leaving here, before the macro opens, keeps every begin paired with an end.
    if (!current || !controller || !splitProperty->belongsTo(*current))
        return;
    controller->slotBeginUndoMacro(SkinProperties::tr("Modify Element"));
    SkinElementSPtr modified = ModifyElementsUndoCommand::copyElement(*current);
    splitProperty->setValue(*modified, false);
    controller->slotModifySelectedElements(modified, m_split);
    // A second copy is needed: it is taken after the mode change was sent, so it starts from the
    // element as that change left it.
    modified = ModifyElementsUndoCommand::copyElement(*current);
    singleProperty->setValue(*modified, value);
    controller->slotModifySelectedElements(modified, m_single);
    controller->slotEndUndoMacro();
}
