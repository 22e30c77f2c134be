// Small editors and gestures the element sections share: number boxes, plain buttons,
// the reset gesture of a row label, and whether the selection agrees on a value.
#pragma once

#include "skineditor/model/skinmodel2.h"

#include <QList>
#include <QString>

#include <memory>
#include <utility>

class BcDoubleSpinBox;
class BcSkinController;
class QPushButton;
class QWidget;

namespace skinsectioneditors {

BcDoubleSpinBox *numberBox(double minimum, double maximum, int decimals, QWidget *parent);
// A push button that never takes the Return key of the panel.
QPushButton *plainButton(const QString &text, QWidget *parent);
// Sets editors to neutral values by a reset gesture, as one "Modify Element" step; editors
// already at their value push nothing, so no empty step is left.
void resetInMacro(const std::shared_ptr<BcSkinController> &controller,
                  const QList<std::pair<BcDoubleSpinBox *, double>> &targets);

// Whether every selected element reads as the reference does.
template<class Read>
bool selectionAgrees(const SkinModel2 &model, const SkinElement &reference, Read read)
{
    const QList<SkinElementSPtr> &selection = model.selectedElements;
    for (int i = 1; i < selection.size(); ++i) {
        if (read(*selection[i]) != read(reference))
            return false;
    }
    return true;
}

} // namespace skinsectioneditors
