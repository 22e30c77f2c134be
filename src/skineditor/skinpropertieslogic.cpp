// The logic block editor opened for one property, the logic button that opens it, and the
// logic tables' selection.
#include "skineditor/skinproperties.h"

#include "common/bcdialogrunner.h"
#include "common/bcmessagebox.h"
#include "skin/skinelement.h"
#include "skineditor/model/bcskincontroller.h"
#include "skineditor/logic/logiceditor.h"

#include <QPushButton>

namespace skinpropertieslogic {

// Whether the selected elements disagree on the block for the property: with a block on
// the current element, any element without one or with another block differs; without
// one, any element that has one differs.
bool selectionLogicDiffers(const QList<SkinElementSPtr> &selection, const SkinElementLogicBlockSPtr &own,
                           int logicProperty)
{
    for (const SkinElementSPtr &element : selection) {
        const SkinElementLogicBlockSPtr other = element->logicBlockForProperty(logicProperty);
        if (own ? (!other || logicBlocksDiffer(own, other)) : other != nullptr)
            return true;
    }
    return false;
}

} // namespace skinpropertieslogic

int SkinProperties::logicPropertyOfButton(const QObject *button) const
{
    for (auto it = m_logicButtons.cbegin(); it != m_logicButtons.cend(); ++it) {
        if (it.value() == button)
            return it.key();
    }
    return -1;
}

void SkinProperties::slotLogic()
{
    const SkinModel2SPtr model = m_model.lock();
    if (!model)
        return;
    const int logicProperty = logicPropertyOfButton(sender());
    if (logicProperty < 0)
        return;
    // The press opens a modal window: the button would stay down behind it.
    static_cast<QPushButton *>(sender())->setDown(false);
    const SkinElementSPtr current = model->currentElement();
    if (!current)
        return;
    const SkinElementLogicBlockSPtr own = current->logicBlockForProperty(logicProperty);

    bool applyToSelection = false;
    if (model->selectedElements.size() >= 2
        && skinpropertieslogic::selectionLogicDiffers(model->selectedElements, own, logicProperty)) {
        const QMessageBox::StandardButton answer = BcMessageBox::ask(
            QMessageBox::Warning, tr("Warning"),
            tr("You have selected a number of skin elements with different logic blocks for this property.\n"
               "Do you want to assign the active element's logic block to all elements in the selection?"),
            QMessageBox::Yes | QMessageBox::No, this);
        if (answer != QMessageBox::Yes)
            return;
        applyToSelection = true;
    }

    QWidget *window = m_editorWindow ? m_editorWindow.data() : this;
    auto *editor = new LogicEditor(model, current, nullptr, logicProperty, own == nullptr, window);
    editor->setApplyToSelection(applyToSelection);
    connect(editor, &QDialog::finished, window, &QWidget::raise);
    if (BcSkinController *controller = m_controller.lock().get()) {
        connect(editor, &LogicEditor::signalCreateLogicBlock, controller, &BcSkinController::slotCreateLogicBlock);
        connect(editor, &LogicEditor::signalModifyLogicBlock, controller, &BcSkinController::slotModifyLogicBlock);
        connect(editor, &LogicEditor::signalRemoveLogicBlock, controller, &BcSkinController::slotRemoveLogicBlock);
    }
    BcDialogRunner::current()->run(editor);
    editor->deleteLater();
}

QPushButton *SkinProperties::createLogicButton(QObject *receiver)
{
    auto *button = new QPushButton(QIcon(QStringLiteral(":/images/logic.png")), QString());
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setDefault(false);
    button->setAutoDefault(false);
    button->setMaximumWidth(32);
    if (receiver && receiver->metaObject()->indexOfSlot("slotLogic()") >= 0)
        QObject::connect(button, SIGNAL(pressed()), receiver, SLOT(slotLogic()));
    return button;
}
