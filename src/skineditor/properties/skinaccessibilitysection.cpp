/*
 * Lays out one grid of editors in the constructor and binds each to a property of the selected
 * elements with bindElement(), which takes the editor, an action for a mixed selection and the
 * property. After that the bindings do the work; the class keeps no pointers and adds no slots.
 * The grid goes to SkinGridStacker last, when its rows are in place.
 */
#include "skineditor/properties/skinaccessibilitysection.h"

#include "common/bctextedit.h"
#include "skineditor/properties/skingridstacker.h"
#include "skineditor/skinpropertiesbinding.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

using namespace skinpropertiesbinding;

SkinAccessibilitySection::SkinAccessibilitySection(SkinProperties &panel)
    : SkinPropertiesSection(panel)
{
    QWidget *body = this->body(SkinProperties::SectionAccessibility);
    QGridLayout *grid = this->grid(SkinProperties::SectionAccessibility);
    grid->addWidget(logicRowLabel(new QLabel(SkinProperties::tr("Tab Index:")), 16, body), 0, 0, Qt::AlignTop);
    auto *tabIndex = new QSpinBox(body);
    // The range includes -1, which as an HTML tabindex leaves an element focusable but out of the
    // Tab order.
    tabIndex->setRange(-1, 99);
    auto *tabRow = new QHBoxLayout;
    tabRow->addWidget(tabIndex);
    tabRow->addStretch();
    grid->addLayout(tabRow, 0, 1);
    bindElement(BcBoundWidget::of(tabIndex), mixedNumber(tabIndex), PropTabIndex);

    // editingFinished comes on Enter or when the field loses focus, so a text is taken over whole,
    // not letter by letter. The lambda captures by reference and may be used only inside the
    // constructor.
    auto addLine = [&](int row, const QString &label, PropertiesElements property) {
        grid->addWidget(new QLabel(label, body), row, 0);
        auto *edit = new QLineEdit(body);
        grid->addWidget(edit, row, 1, 1, 10);
        bindElement(boundLineEdit(edit, &QLineEdit::editingFinished), mixedText(edit), property);
    };
    addLine(1, SkinProperties::tr("ARIA Label:"), PropAriaLabel);
    addLine(2, SkinProperties::tr("ARIA Description:"), PropAriaDescription);
    grid->addWidget(new QLabel(SkinProperties::tr("ARIA Details:"), body), 3, 0, Qt::AlignTop);
    auto *details = new BcTextEdit(body);
    details->setMaximumHeight(50);
    grid->addWidget(details, 3, 1, 1, 10);
    bindElement(boundTextEdit(details), [details] { details->clear(); }, PropAriaDetails);

    grid->addWidget(new QLabel(SkinProperties::tr("ARIA Role:"), body), 4, 0);
    auto *role = new QComboBox(body);
    // The list is a set of suggestions: the field takes other roles as typed text, and the empty
    // first entry clears the role.
    role->setEditable(true);
    role->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    role->addItems({QString(), QStringLiteral("banner"), QStringLiteral("button"), QStringLiteral("combobox"),
                    QStringLiteral("contentinfo"), QStringLiteral("dialog"), QStringLiteral("list"),
                    QStringLiteral("listbox"), QStringLiteral("listitem"), QStringLiteral("main"),
                    QStringLiteral("navigation"), QStringLiteral("option"), QStringLiteral("region"),
                    QStringLiteral("status"), QStringLiteral("toolbar"), QStringLiteral("tooltip")});
    auto *roleRow = new QHBoxLayout;
    roleRow->addWidget(role);
    roleRow->addStretch();
    grid->addLayout(roleRow, 4, 1, 1, 10);
    // setEditText() changes the text in the field and leaves the list's items alone.
    bindElement(boundEditableCombo(role), [role] { role->setEditText(QString()); }, PropAriaRole);

    grid->addWidget(new QLabel(SkinProperties::tr("ARIA Hidden:"), body), 5, 0);
    auto *hidden = new QCheckBox(body);
    grid->addWidget(hidden, 5, 1);
    bindElement(boundFlag(hidden), mixedFlag(hidden), PropAriaHidden);
    new SkinGridStacker(grid, &panel);
}
