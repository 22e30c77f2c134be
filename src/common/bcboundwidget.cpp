/*
 * Builds, for each kind of widget, the three functions a BcBoundWidget holds: one reads the value,
 * one shows a value, one connects the edit signal. They capture the plain widget pointer, so the
 * widget must outlive the reading and showing. Signals such as valueChanged, toggled and
 * currentIndexChanged also fire when show changes the widget, so the edit handler can run without
 * a user's edit; editingFinished of a line edit and idClicked do not.
 */
#include "common/bcboundwidget.h"

#include "common/bccolorbutton.h"
#include "common/bcdoublespinbox.h"
#include "common/bcfilelabeledit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QSpinBox>

#include <cmath>
#include <utility>

namespace {

// Connects one signal of the widget to the edit handler.
template <typename Widget, typename Signal>
BcBoundWidget::Connector editedBy(Widget *widget, Signal signal)
{
    // The signal's arguments are dropped, so the handler has to read the new value from the
    // widget. The connection ends when the widget or the receiver is destroyed.
    return [widget, signal](QObject *receiver, const std::function<void()> &edited) {
        return QObject::connect(widget, signal, receiver, [edited] { edited(); });
    };
}

// What an integer widget shows of a stored value: a fraction truncated, everything
// clamped to the range; a value that is no number shows the minimum.
int shownInteger(const QVariant &value, int minimum, int maximum)
{
    // Clamping happens while the number is still a double, because converting one outside the
    // range of int is undefined. In a range of 0 to 5, 2.9 gives 2 and 1e12 gives 5. NaN is caught
    // first, since it does not compare with the bounds.
    if (value.metaType().id() == QMetaType::Double || value.metaType().id() == QMetaType::Float) {
        const double number = value.toDouble();
        if (std::isnan(number))
            return minimum;
        return int(qBound(double(minimum), number, double(maximum)));
    }
    // Text that is no number converts to 0, which is then clamped: a range of 1 to 10 shows 1.
    return qBound(minimum, value.toInt(), maximum);
}

// Serves both kinds of double box. The signal is named through QDoubleSpinBox, so Box must be that
// class or derive from it.
template <typename Box>
BcBoundWidget doubleBox(Box *box)
{
    return BcBoundWidget(
        box, [box] { return QVariant(box->value()); },
        [box](const QVariant &value) {
            // A box that already shows the value keeps it, so that a reload leaves alone
            // what the user is looking at. One emptied for a mixed selection shows nothing,
            // whatever value it holds underneath.
            if (!qFuzzyCompare(box->value(), value.toDouble()) || box->cleanText().isEmpty())
                box->setValue(value.toDouble());
        },
        editedBy(box, &QDoubleSpinBox::valueChanged));
}

} // namespace

// Only the connector may be empty: connectEdited checks for it, while value and show call their
// functions unchecked, and an empty std::function throws when called.
BcBoundWidget::BcBoundWidget(QObject *widget, Reader value, Shower show, Connector edited)
    : m_widget(widget)
    , m_value(std::move(value))
    , m_show(std::move(show))
    , m_connect(std::move(edited))
{
}

BcBoundWidget BcBoundWidget::of(QCheckBox *box)
{
    // A partly checked box reads as true. Unlike toggled, stateChanged also reports a change
    // between partly and fully checked.
    return BcBoundWidget(
        box, [box] { return QVariant(box->isChecked()); }, [box](const QVariant &value) { box->setChecked(value.toBool()); },
        editedBy(box, &QCheckBox::stateChanged));
}

BcBoundWidget BcBoundWidget::of(QGroupBox *box)
{
    return BcBoundWidget(
        box, [box] { return QVariant(box->isChecked()); }, [box](const QVariant &value) { box->setChecked(value.toBool()); },
        editedBy(box, &QGroupBox::toggled));
}

BcBoundWidget BcBoundWidget::of(QSpinBox *box)
{
    // The range is read at each show, so a range changed after the binding was made still applies.
    return BcBoundWidget(
        box, [box] { return QVariant(box->value()); },
        [box](const QVariant &value) { box->setValue(shownInteger(value, box->minimum(), box->maximum())); },
        editedBy(box, &QSpinBox::valueChanged));
}

BcBoundWidget BcBoundWidget::of(QDoubleSpinBox *box)
{
    return doubleBox(box);
}

BcBoundWidget BcBoundWidget::of(BcDoubleSpinBox *box)
{
    return doubleBox(box);
}

BcBoundWidget BcBoundWidget::of(QComboBox *box)
{
    // Decided once, when the binding is made: a box made editable later keeps being bound by its
    // entries' data.
    if (box->isEditable()) {
        return BcBoundWidget(
            box, [box] { return QVariant(box->currentText()); },
            [box](const QVariant &value) { box->setEditText(value.toString()); },
            [box](QObject *receiver, const std::function<void()> &edited) {
                // The typed text arrives when the typing is finished; a picked entry at once.
                QObject::connect(box->lineEdit(), &QLineEdit::editingFinished, receiver, [edited] { edited(); });
                return QObject::connect(box, &QComboBox::currentIndexChanged, receiver, [edited] { edited(); });
            });
    }
    // With entries holding 1, 2 and 4, the value 3 makes findData return -1, which clears the
    // current entry, and the reader then gives an invalid variant. An entry without data reads as
    // invalid too.
    return BcBoundWidget(
        box, [box] { return box->currentIndex() >= 0 ? box->currentData() : QVariant(); },
        [box](const QVariant &value) { box->setCurrentIndex(box->findData(value)); },
        editedBy(box, &QComboBox::currentIndexChanged));
}

BcBoundWidget BcBoundWidget::of(QLineEdit *edit)
{
    // The signal comes with Enter or the loss of focus, but value() reads the text at any time,
    // half typed or not.
    return BcBoundWidget(
        edit, [edit] { return QVariant(edit->text()); }, [edit](const QVariant &value) { edit->setText(value.toString()); },
        editedBy(edit, &QLineEdit::editingFinished));
}

BcBoundWidget BcBoundWidget::of(QButtonGroup *group)
{
    // Qt returns -1 when no button is checked, so -1 cannot serve as a button's id.
    return BcBoundWidget(
        group, [group] { return group->checkedId() != -1 ? QVariant(group->checkedId()) : QVariant(); },
        [group](const QVariant &value) {
            if (QAbstractButton *button = group->button(value.toInt())) {
                button->setChecked(true);
                return;
            }
            // An exclusive group does not let its checked button be unchecked, so exclusivity is
            // lifted for the loop and then put back as it was, which may have been off.
            const bool exclusive = group->exclusive();
            group->setExclusive(false);
            for (QAbstractButton *button : group->buttons())
                button->setChecked(false);
            group->setExclusive(exclusive);
        },
        editedBy(group, &QButtonGroup::idClicked));
}

BcBoundWidget BcBoundWidget::of(BcColorButton *button)
{
    // A variant that cannot be converted to a colour arrives at the button as an invalid QColor.
    return BcBoundWidget(
        button, [button] { return QVariant(button->color()); },
        [button](const QVariant &value) { button->setColor(value.value<QColor>()); },
        editedBy(button, &BcColorButton::signalColorChanged));
}

BcBoundWidget BcBoundWidget::of(BcFileLabelEdit *edit)
{
    return BcBoundWidget(
        edit, [edit] { return QVariant(edit->filePath); },
        [edit](const QVariant &value) { edit->setFileName(value.toString()); },
        [edit](QObject *receiver, const std::function<void()> &edited) {
            // Dropping and typing lead to the same handler, which reads the path through value().
            QObject::connect(edit, &BcFileLabelEdit::fileDropped, receiver, [edited] { edited(); });
            return QObject::connect(edit, &BcFileLabelEdit::editingFinished, receiver, [edited] { edited(); });
        });
}
