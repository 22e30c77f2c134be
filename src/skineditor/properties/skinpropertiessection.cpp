/*
 * Gives the panel's sections their shared plumbing: access to their layouts, the binding of
 * editors to element properties, and the way edits travel to the controller. On a refresh
 * fillElement reads the selection into the bound editors, and on an edit sendElementEdit goes the
 * other way through the same bindings. The panel's filling flag separates the two directions. Most
 * hooks are empty here, so a section overrides just those it needs.
 */
#include "skineditor/properties/skinpropertiessection.h"

#include "common/bccollapseheader.h"
#include "skin/skinelement.h"
#include "skineditor/model/bcskincontroller.h"
#include "skineditor/model/modifyelementsundocommand.h"
#include "skineditor/model/skinelementproperty.h"

#include <QComboBox>
#include <QGridLayout>

// The panel becomes the QObject parent and deletes the section with itself, which keeps the
// m_panel reference valid for the section's lifetime.
SkinPropertiesSection::SkinPropertiesSection(SkinProperties &panel)
    : QObject(&panel)
    , m_panel(panel)
{
}

void SkinPropertiesSection::prepareElement(const SkinModel2 &, const SkinElementSPtr &)
{
}

void SkinPropertiesSection::fillElement(const SkinModel2 &model, const SkinElementSPtr &reference)
{
    // The reference is the current element, which need not come first in the selection:
    // every selected element is compared with it (itself agrees).
    const SkinSelection &selection = model.selectedElements;
    m_fields.showCommon(*reference, selection.cbegin(), selection.cend());
    fillElementExtras(model, reference);
}

void SkinPropertiesSection::fillElementExtras(const SkinModel2 &, const SkinElementSPtr &)
{
}

void SkinPropertiesSection::fillSkin(const SkinModel2 &)
{
}

void SkinPropertiesSection::showMask(quint64)
{
}

void SkinPropertiesSection::showLogicOf(const SkinElementSPtr &)
{
}

void SkinPropertiesSection::refreshTables(const SkinModel2 &)
{
}

QWidget *SkinPropertiesSection::body(Section section) const
{
    return m_panel.sectionHeader(section)->body;
}

QGridLayout *SkinPropertiesSection::grid(Section section) const
{
    // The cast is unchecked, so the caller must know that this section's body has a grid layout;
    // box() makes the same demand for a box layout.
    return static_cast<QGridLayout *>(body(section)->layout());
}

QBoxLayout *SkinPropertiesSection::box(Section section) const
{
    return static_cast<QBoxLayout *>(body(section)->layout());
}

SkinPropertiesSection::ElementFields::Binding &SkinPropertiesSection::bindElement(
    const BcBoundWidget &widget, const std::function<void()> &mixed, PropertiesElements property,
    const std::function<bool(const SkinElement &)> &guard)
{
    const SkinElementProperty *described = SkinElementProperty::find(property);
    // An element without the property holds no value of it: it neither shows nor counts.
    BcBindingTarget<SkinElement> target{
        [described](const SkinElement &element) {
            // An invalid QVariant stands for "no value here", as distinct from a real value such
            // as 0 or an empty text.
            return described && described->belongsTo(element) ? described->value(element) : QVariant();
        },
        [described](SkinElement &element, const QVariant &value) { described->setValue(element, value); }};
    // The property is also the binding's kind: it comes back with each edit and tells
    // sendElementEdit what to write and which property to name to the controller.
    ElementFields::Binding &binding = m_fields.bind(widget, std::move(target), nullptr, property);
    binding.mixedShowing(mixed).servedWhen(guard);
    ElementFields::connectFieldEdit(binding, this,
                                    [this](int kind, const QVariant &value) { sendElementEdit(kind, value); });
    return binding;
}

void SkinPropertiesSection::sendElementEdit(int property, const QVariant &value)
{
    if (filling())
        return;
    const SkinModel2SPtr model = this->model();
    const std::shared_ptr<BcSkinController> controller = this->controller();
    // While a sound is selected, the panel shows the sound's values alone.
    if (!model || !controller || (model->selectedElements.isEmpty() && model->selectedSound))
        return;
    const SkinElementSPtr current = model->currentElement();
    if (!current)
        return;
    // A copy of the current element carries the new value; the command copies only the
    // named property from it into every selected element.
    const SkinElementSPtr modified = ModifyElementsUndoCommand::copyElement(*current);
    // If no binding writes the value into the copy, nothing is sent and no undo step appears.
    if (m_fields.write(property, *modified, value))
        controller->slotModifySelectedElements(modified, PropertiesElements(property));
}

void SkinPropertiesSection::switchUnit(
    const SkinProperties &panel, const QComboBox *unitBox,
    const std::function<void(const SkinElementSPtr &, BcSkinController &, int)> &apply)
{
    // This static method has no section to ask, so it reads the panel's flag and weak pointers
    // directly.
    if (panel.m_updatingWidgets)
        return;
    const SkinModel2SPtr model = panel.m_model.lock();
    const std::shared_ptr<BcSkinController> controller = panel.m_controller.lock();
    const SkinElementSPtr current = model ? model->currentElement() : nullptr;
    if (!current || !controller || unitBox->currentIndex() < 0)
        return;
    const SkinSelection &selection = model->selectedElements;
    // All checks come before the macro is opened, so no early return can leave it open. apply runs
    // between begin and end, and everything it pushes is undone as one step.
    controller->slotBeginUndoMacro(BcSkinController::modifySelectionText(selection));
    apply(current, *controller, unitBox->currentData().toInt());
    controller->slotEndUndoMacro();
}
