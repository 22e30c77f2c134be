/*
 * Implements the widget factories and editing gestures that the section parts share. The factories
 * create widgets under the given parent and leave binding to the caller, while resetInMacro and
 * enableWithCheckBox act on editors that already exist. Nothing is remembered here between calls.
 */
#include "skineditor/properties/skinsectioneditors.h"

#include "common/bcclicklabel.h"
#include "common/bcdoublespinbox.h"
#include "skineditor/model/bcskincontroller.h"
#include "skineditor/skinproperties.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

#include <cmath>

namespace skinsectioneditors {

BcDoubleSpinBox *numberBox(double minimum, double maximum, int decimals, QWidget *parent)
{
    auto *box = new BcDoubleSpinBox(parent);
    // The decimals come first because a double spin box rounds its limits to the decimals in
    // force.
    box->setDecimals(decimals);
    box->setRange(minimum, maximum);
    return box;
}

void fillUnitComboBox(QComboBox *box, bool withAuto)
{
    box->addItem(SkinProperties::tr("Pixels"), unitPixels);
    box->addItem(SkinProperties::tr("Percent"), unitPercent);
    box->addItem(SkinProperties::tr("CSS"), unitCss);
    if (withAuto)
        box->addItem(SkinProperties::tr("auto"), unitAuto);
}

WrappingCheckBox wrappingCheckBox(const QString &text, QWidget *parent)
{
    WrappingCheckBox made;
    made.row = new QWidget(parent);
    auto *layout = new QHBoxLayout(made.row);
    layout->setContentsMargins(0, 0, 0, 0);
    made.box = new QCheckBox(made.row);
    auto *words = new BcClickLabel(text, made.row);
    words->setWordWrap(true);
    QCheckBox *box = made.box;
    // click() is used rather than setChecked(), so the box also emits clicked and steps through
    // its states as it does under the mouse.
    QObject::connect(words, &BcClickLabel::mousePress, box, [box] {
        if (box->isEnabled())
            box->click();
    });
    layout->addWidget(made.box);
    layout->addWidget(words, 1);
    return made;
}

QPushButton *plainButton(const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setDefault(false);
    button->setAutoDefault(false);
    return button;
}

QPushButton *plainIconButton(const QString &icon, const QString &toolTip, QWidget *parent)
{
    QPushButton *button = plainButton(QString(), parent);
    button->setIcon(QIcon(icon));
    button->setToolTip(toolTip);
    return button;
}

void resetInMacro(const std::shared_ptr<BcSkinController> &controller,
                  const QList<std::pair<BcDoubleSpinBox *, double>> &targets)
{
    if (!controller)
        return;
    bool changes = false;
    for (const auto &[box, value] : targets) {
        // Compares at the box's own precision: with two decimals, 0.333 and 0.33 both become 33
        // and count as equal. An empty text counts as a change, because the number behind it may
        // equal the target although the box shows none.
        const double factor = std::pow(10.0, box->decimals());
        changes = changes || std::round(value * factor) != std::round(box->value() * factor) || box->text().isEmpty();
    }
    if (!changes)
        return;
    controller->slotBeginUndoMacro(SkinProperties::tr("Modify Element"));
    for (const auto &[box, value] : targets)
        box->setValue(value);
    controller->slotEndUndoMacro();
}

void enableWithCheckBox(QCheckBox *box, const QList<QWidget *> &widgets, bool (*enabledFor)(Qt::CheckState))
{
    // The values are captured by copy, since the handler runs long after this call has returned.
    const auto follow = [box, widgets, enabledFor] {
        const bool enabled = enabledFor(box->checkState());
        for (QWidget *widget : widgets)
            widget->setEnabled(enabled);
    };
    QObject::connect(box, &QCheckBox::stateChanged, box, follow);
    follow();
}

} // namespace skinsectioneditors
