/*
 * Builds the background, border and image border editors once, in the constructor; each later
 * selection only refills them. The background check box and colour are bound straight to their
 * properties, while a value that can be given once or split goes through a SplitValuesWidget
 * driven by a SkinSplitValueRow. These rows are collected in m_splitRows, from which
 * fillElementExtras refills them. The border colour depends on the width on show, so its enabled
 * state is worked out again after each refill and at each signal of the width's widget.
 */
#include "skineditor/properties/skinrectanglesection.h"

#include "common/bccolorbutton.h"
#include "skineditor/logic/resetlabel.h"
#include "skineditor/logic/splitvalueswidget.h"
#include "skineditor/properties/skingridstacker.h"
#include "skineditor/properties/skinsplitvaluerow.h"
#include "skineditor/skinpropertiesbinding.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>

using namespace skinpropertiesbinding;

SkinRectangleSection::SkinRectangleSection(SkinProperties &panel)
    : SkinPropertiesSection(panel)
{
    QWidget *body = this->body(SkinProperties::SectionRectangle);
    // Rows 0 and 1 hold the background, 2 to 4 the border and 5 the image border. Column 0 names
    // the group, column 1 the value, and the editors start in column 2.
    QGridLayout *grid = this->grid(SkinProperties::SectionRectangle);

    auto *backgroundLabel = new QLabel(SkinProperties::tr("Background:"), body);
    auto *enabledLabel = new QLabel(SkinProperties::tr("Enabled:"), body);
    auto *background = new QCheckBox(body);
    grid->addWidget(backgroundLabel, 0, 0);
    grid->addWidget(enabledLabel, 0, 1);
    grid->addWidget(background, 0, 2);
    bindElement(boundFlag(background), mixedFlag(background), PropBackgroundEnabled);
    auto *colorLabel = new QLabel(SkinProperties::tr("Color:"));
    QWidget *colorRow = logicRowLabel(colorLabel, 6, body);
    grid->addWidget(colorRow, 1, 1);
    auto *backgroundColor = new BcColorButton;
    backgroundColor->setParent(body);
    backgroundColor->setShowAlpha(true);
    grid->addWidget(backgroundColor, 1, 2);
    // QColor() is an invalid colour, not black, so the button shows no colour that an element
    // might really have.
    bindElement(BcBoundWidget::of(backgroundColor), [backgroundColor] { backgroundColor->setColor(QColor(), true); },
                PropBackgroundColor);
    // The colour's label rests while no background is drawn; the button stays usable.
    connect(background, &QCheckBox::stateChanged, colorLabel,
            [background, colorLabel] { colorLabel->setEnabled(background->checkState() == Qt::Checked); });
    // The mask is built from a quint64 because the image border below uses bit 32, and shifting a
    // plain int that far is undefined.
    addMaskRow(quint64(1) << 8, {backgroundLabel, enabledLabel, background, colorRow, backgroundColor});

    // Makes one complete row: widget, label, value row and mask entry. The maximum counts for
    // Integers only, so the colour row can pass 0 without limiting anything.
    auto addSplit = [&](int row, QWidget *label, int logicProperty, SplitValuesWidget::ValueType type, bool corners,
                        int maximum, PropertiesElements single, PropertiesElements split, PropertiesElements values,
                        quint64 bits) {
        auto *widget = new SplitValuesWidget(type, corners ? 1 : 0, body);
        if (type == SplitValuesWidget::Integers)
            widget->setRange(0, maximum);
        QWidget *labelRow = logicRowLabel(label, logicProperty, body);
        grid->addWidget(labelRow, row, 1, Qt::AlignTop);
        grid->addWidget(widget, row, 2, 1, 2);
        auto *splitRow = new SkinSplitValueRow(widget, single, split, values, fillingFlag(), model(), controller());
        // A row missing from this list would keep the values of the previous selection, since
        // fillElementExtras reaches the rows through it alone.
        m_splitRows.append(splitRow);
        addMaskRow(bits, {labelRow, widget});
        return splitRow;
    };

    auto *borderLabel = new QLabel(SkinProperties::tr("Border:"), body);
    grid->addWidget(borderLabel, 2, 0, Qt::AlignTop);
    auto *widthLabel = new ResetLabel(SkinProperties::tr("Width:"), nullptr);
    SkinSplitValueRow *width = addSplit(2, widthLabel, 18, SplitValuesWidget::Integers, false, 99, PropBorderWidth,
                                        PropSplitBorderWidth, PropBorderWidthSplitValues, quint64(1) << 9);
    m_borderWidthSplit = width->widget();
    m_borderWidthSplit->setObjectName(QStringLiteral("borderWidth"));
    // The heading shares bit 9 with the width and colour rows; the radius row between them has bit
    // 21 of its own.
    addMaskRow(quint64(1) << 9, {borderLabel});
    auto *radiusLabel = new ResetLabel(SkinProperties::tr("Radius:"), nullptr);
    SkinSplitValueRow *radius = addSplit(3, radiusLabel, 8, SplitValuesWidget::Integers, true, 999, PropBorderRadius,
                                         PropSplitBorderRadius, PropBorderRadiusSplitValues, quint64(1) << 21);
    auto *borderColorLabel = new ResetLabel(SkinProperties::tr("Color:"), nullptr);
    m_borderColorLabel = borderColorLabel;
    SkinSplitValueRow *color = addSplit(4, borderColorLabel, 7, SplitValuesWidget::Colors, false, 0, PropBorderColor,
                                        PropSplitBorderColor, PropBorderColorSplitValues, quint64(1) << 9);
    m_borderColorSplit = color->widget();
    auto *imageBorderLabel = new QLabel(SkinProperties::tr("Image Border:"), body);
    grid->addWidget(imageBorderLabel, 5, 0, Qt::AlignTop);
    addSplit(5, new QLabel(SkinProperties::tr("Radius:")), 9, SplitValuesWidget::Integers, true, 999,
             PropImageBorderRadius, PropSplitImageBorderRadius, PropImageBorderRadiusSplitValues, quint64(1) << 32);
    addMaskRow(quint64(1) << 32, {imageBorderLabel});

    // Each of the three signals can turn the width from zero to non-zero or back. A switch of mode
    // does so without any number being edited, for instance from a single 0 to sides of which one
    // is 2.
    connect(m_borderWidthSplit, &SplitValuesWidget::singleValueChanged, this, &SkinRectangleSection::updateBorderColorEnabled);
    connect(m_borderWidthSplit, &SplitValuesWidget::splitValueChanged, this, &SkinRectangleSection::updateBorderColorEnabled);
    connect(m_borderWidthSplit, &SplitValuesWidget::valueModeChanged, this, &SkinRectangleSection::updateBorderColorEnabled);

    // A double click on a label resets to a width of 1, a radius of 0 or black. The row is the
    // connection's context, so the captured pointer is not used after the row is gone.
    connect(widthLabel, &ResetLabel::doubleClicked, width, [width] { width->reset(1); });
    connect(radiusLabel, &ResetLabel::doubleClicked, radius, [radius] { radius->reset(0); });
    connect(borderColorLabel, &ResetLabel::doubleClicked, color, [color] { color->reset(QColor(0, 0, 0)); });
    new SkinGridStacker(grid, &panel);
}

void SkinRectangleSection::fillElementExtras(const SkinModel2 &model, const SkinElementSPtr &reference)
{
    for (SkinSplitValueRow *row : std::as_const(m_splitRows))
        row->fill(model, reference);
    // Must come after the loop, because it reads the width from the widget and not from the
    // element.
    updateBorderColorEnabled();
}

void SkinRectangleSection::updateBorderColorEnabled()
{
    bool hasWidth = false;
    // In split mode one side with a width is enough: 0, 0, 2, 0 enables the colour, and four zeros
    // disable it.
    if (m_borderWidthSplit->splitMode()) {
        for (int i = 0; i < 4; ++i)
            hasWidth = hasWidth || m_borderWidthSplit->splitValue(i).toInt() != 0;
    } else {
        // A value that does not convert to a whole number reads as 0 here and so disables the
        // colour.
        hasWidth = m_borderWidthSplit->value().toInt() != 0;
    }
    m_borderColorLabel->setEnabled(hasWidth);
    m_borderColorSplit->setEnabled(hasWidth);
}
