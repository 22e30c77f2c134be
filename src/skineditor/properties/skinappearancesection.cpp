/*
 * Fills one grid with editors and binds each to a property of the selected elements. Values pass
 * through the bindings both ways, and where the panel shows another unit than the element stores,
 * a pair of converters sits in between, as for the scale. The number boxes are kept as members
 * because double-clicking their labels resets them.
 */
#include "skineditor/properties/skinappearancesection.h"

#include "common/bcanchorwidget.h"
#include "common/bcdoublespinbox.h"
#include "skin/skinenumerationtables.h"
#include "skineditor/logic/resetlabel.h"
#include "skineditor/properties/skingridstacker.h"
#include "skineditor/properties/skinsectioneditors.h"
#include "skineditor/skinpropertiesbinding.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

using namespace skinpropertiesbinding;
using namespace skinsectioneditors;

SkinAppearanceSection::SkinAppearanceSection(SkinProperties &panel)
    : SkinPropertiesSection(panel)
{
    QWidget *body = this->body(SkinProperties::SectionAppearance);
    QGridLayout *grid = this->grid(SkinProperties::SectionAppearance);
    // The box counts in percent; its top of 10000 is a stored scale of 100.
    auto scaleBox = [&] {
        BcDoubleSpinBox *box = numberBox(0, 10000, 0, body);
        box->setSuffix(SkinProperties::tr("%"));
        return box;
    };
    // Each undoes the other: 150 in the box is stored as 1.5 and shown as 150 again. Changing one
    // means changing both.
    auto percent = [](const QVariant &value) { return QVariant(value.toDouble() / 100.0); };
    auto hundredfold = [](const QVariant &value) { return QVariant(value.toDouble() * 100.0); };

    auto *scalingLabel = new ResetLabel(SkinProperties::tr("Scaling:"), body);
    // The box members are still null at this point. The lambda captures this and reads them at the
    // double click, when the boxes exist. 100 is percent, so it stands for a stored scale of 1.
    connect(scalingLabel, &ResetLabel::doubleClicked, this, [this] {
        resetInMacro(controller(), {{m_scaleX, 100}, {m_scaleY, 100}});
    });
    grid->addWidget(logicRowLabel(scalingLabel, 2, body), 0, 0);
    grid->addWidget(new QLabel(SkinProperties::tr("X:"), body), 0, 1);
    m_scaleX = scaleBox();
    m_scaleX->setObjectName(QStringLiteral("scaleX"));
    grid->addWidget(m_scaleX, 0, 2);
    auto *center = new BcAnchorWidget(body);
    auto *centerRow = new QHBoxLayout;
    centerRow->addWidget(new QLabel(SkinProperties::tr("Center:"), body));
    centerRow->addWidget(center);
    centerRow->addStretch(1);
    grid->addLayout(centerRow, 0, 3, 1, 10);
    grid->addWidget(new QLabel(SkinProperties::tr("Y:"), body), 1, 1);
    m_scaleY = scaleBox();
    grid->addWidget(m_scaleY, 1, 2);
    // Both axes get the same converters; the pointer picks the property, so the loop must come
    // after both boxes are made.
    for (BcDoubleSpinBox *box : {m_scaleX, m_scaleY}) {
        bindElement(BcBoundWidget::of(box), mixedNumber(box), box == m_scaleX ? PropScaleX : PropScaleY)
            .storing(percent)
            .showing(hundredfold);
    }
    bindElement(boundAnchor(center), [center] { center->setId(-1); }, PropCenter);

    auto *angleLabel = new ResetLabel(SkinProperties::tr("Angle:"), body);
    grid->addWidget(logicRowLabel(angleLabel, 3, body), 2, 0);
    m_angle = numberBox(-360, 360, 1, body);
    m_angle->setSingleStep(5);
    grid->addWidget(m_angle, 2, 2);
    // Sets the editor and not the element, so the reset takes the binding's path like other input.
    connect(angleLabel, &ResetLabel::doubleClicked, this, [this] { m_angle->setValue(0); });
    bindElement(BcBoundWidget::of(m_angle), mixedNumber(m_angle), PropAngle);

    grid->addWidget(logicRowLabel(new QLabel(SkinProperties::tr("Visible:")), 4, body), 3, 0);
    auto *visible = new QCheckBox(body);
    grid->addWidget(visible, 3, 2);
    bindElement(boundFlag(visible), mixedFlag(visible), PropVisible);

    auto *alphaLabel = new ResetLabel(SkinProperties::tr("Alpha:"), body);
    grid->addWidget(logicRowLabel(alphaLabel, 5, body), 4, 0);
    m_alpha = numberBox(0, 1, 3, body);
    m_alpha->setSingleStep(0.10001);
    m_alpha->setObjectName(QStringLiteral("alpha"));
    grid->addWidget(m_alpha, 4, 2);
    connect(alphaLabel, &ResetLabel::doubleClicked, this, [this] { m_alpha->setValue(1); });
    bindElement(BcBoundWidget::of(m_alpha), mixedNumber(m_alpha), PropAlpha);

    auto *cursorLabel = new QLabel(SkinProperties::tr("Cursor:"), body);
    cursorLabel->setObjectName(QStringLiteral("cursorLabel"));
    grid->addWidget(cursorLabel, 5, 0);
    auto *cursor = new QComboBox(body);
    // The code travels as item data, so what is stored does not depend on the order of the list.
    for (const int code : {3, 2, 1})
        cursor->addItem(EnumTable::Cursor.name(code), code);
    grid->addWidget(cursor, 5, 2);
    // handCursor is written along with the code: 2 makes it true, 3 and 1 make it false, so the
    // two agree on an element written here.
    bindElement(BcBoundWidget::of(cursor), mixedCombo(cursor), PropCursor)
        .alsoWriting([](SkinElement &element, const QVariant &value) { element.handCursor = value.toInt() == 2; });
    addMaskRow(quint64(1) << 35, {cursorLabel, cursor});

    auto *maskLabel = new QLabel(SkinProperties::tr("Masking:"), body);
    maskLabel->setObjectName(QStringLiteral("maskingLabel"));
    grid->addWidget(maskLabel, 6, 0);
    auto *mask = new QCheckBox(SkinProperties::tr("Enabled"), body);
    mask->setObjectName(QStringLiteral("masking"));
    grid->addWidget(mask, 6, 2, 1, 10);
    // Only rectangles, containers and cloners clip their children.
    bindElement(boundFlag(mask), mixedFlag(mask), PropMask, [](const SkinElement &element) {
        // The filter looks at the type alone: of a selected rectangle and a video element, it
        // accepts the rectangle.
        const int type = element.typeId();
        return type == SkinTypeRectangle || type == SkinTypeContainer || type == SkinTypeCloner;
    });
    addMaskRow(quint64(1) << 6, {maskLabel, mask});
    new SkinGridStacker(grid, &panel);
}
