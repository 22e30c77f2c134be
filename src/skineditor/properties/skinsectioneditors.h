// Small editors and gestures the section parts share: number boxes, plain buttons, rows
// that keep their widgets at their own widths, the reset gesture of a row label, the guard
// of a binding served to one element type, and whether the selection agrees on a value.
#pragma once

#include "skineditor/model/skinmodel2.h"

#include "skin/skinelement.h"

#include <QHBoxLayout>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <utility>

class BcDoubleSpinBox;
class BcSkinController;
class QCheckBox;
class QComboBox;
class QPushButton;

namespace skinsectioneditors {

// The units of a position or size as the skin stores them; CSS stands for a text of its
// own, auto only for sizes that may follow their content.
constexpr int unitPixels = 0;
constexpr int unitPercent = 1;
constexpr int unitCss = 4;
constexpr int unitAuto = 5;
// Offers pixels, percent and CSS, and auto when withAuto.
void fillUnitComboBox(QComboBox *box, bool withAuto);

BcDoubleSpinBox *numberBox(double minimum, double maximum, int decimals, QWidget *parent);
// A push button that never takes the Return key of the panel.
QPushButton *plainButton(const QString &text, QWidget *parent);
// The same with an icon and a tool tip in place of a text.
QPushButton *plainIconButton(const QString &icon, const QString &toolTip, QWidget *parent);

// A check box whose words wrap in a narrow column, where a check box's own text cannot; a
// click on the words ticks the box as a click on a check box's text does. The row holding
// both goes into the layout; the box is bound.
struct WrappingCheckBox
{
    QWidget *row = nullptr;
    QCheckBox *box = nullptr;
};
WrappingCheckBox wrappingCheckBox(const QString &text, QWidget *parent);

// A row of widgets followed by a stretch, so that they keep their own widths.
inline QHBoxLayout *containerRow(const QList<QWidget *> &widgets)
{
    auto *row = new QHBoxLayout;
    for (QWidget *widget : widgets)
        row->addWidget(widget);
    row->addStretch();
    return row;
}

// The same row as a widget of its own without margins, for one cell of a grid.
inline QWidget *containerRowWidget(const QList<QWidget *> &widgets, QWidget *parent)
{
    auto *row = new QWidget(parent);
    QHBoxLayout *layout = containerRow(widgets);
    layout->setContentsMargins(0, 0, 0, 0);
    row->setLayout(layout);
    return row;
}

// Enables the widgets as the box's check state says, now and at every change.
void enableWithCheckBox(QCheckBox *box, const QList<QWidget *> &widgets, bool (*enabledFor)(Qt::CheckState));

inline std::function<bool(const SkinElement &)> ofType(int typeId)
{
    return [typeId](const SkinElement &element) { return element.typeId() == typeId; };
}
// Sets editors to neutral values by a reset gesture, as one "Modify Element" step; editors
// already at their value push nothing, so no empty step is left.
void resetInMacro(const std::shared_ptr<BcSkinController> &controller,
                  const QList<std::pair<BcDoubleSpinBox *, double>> &targets);

// Whether every selected element reads as the reference does.
template<class Read>
bool selectionAgrees(const SkinModel2 &model, const SkinElement &reference, Read read)
{
    const SkinSelection &selection = model.selectedElements;
    for (int i = 1; i < selection.size(); ++i) {
        if (read(*selection[i]) != read(reference))
            return false;
    }
    return true;
}

// Whether every selected element of the reference's class reads as the reference does.
template<class T, class Read>
bool containersAgree(const QList<SkinElementSPtr> &selection, const T &reference, Read read)
{
    for (const SkinElementSPtr &element : selection) {
        const auto *other = dynamic_cast<const T *>(element.get());
        if (other && read(*other) != read(reference))
            return false;
    }
    return true;
}

} // namespace skinsectioneditors
