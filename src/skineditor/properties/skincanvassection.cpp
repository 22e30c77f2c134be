/*
 * Builds two sections of the panel whose editors belong to the skin as a whole, not to selected
 * elements. Each builder makes its editors, places them in a grid and binds them with
 * bindSkinSetting() to a canvas setting. The constructor runs both builders and then fillSkin(),
 * so the editors and bindings exist before they are filled. The style sheet can also be edited in
 * a dialog, which is given the line editor and not the setting.
 */
#include "skineditor/properties/skincanvassection.h"

#include "skineditor/properties/skingridstacker.h"

#include "common/bclanguageselector.h"
#include "skineditor/properties/skinsectioneditors.h"
#include "skineditor/skinpropertiesbinding.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

using namespace skinpropertiesbinding;

namespace skincanvassection {

// Shared by sizes and margins: values start at 0, and without wrapping a step past an end stays at
// that end. The step affects stepping only; with 10, a typed 755 is still accepted.
QSpinBox *settingSpinBox(int maximum, int step, QWidget *parent)
{
    auto *box = new QSpinBox(parent);
    box->setRange(0, maximum);
    box->setSingleStep(step);
    box->setWrapping(false);
    return box;
}

} // namespace skincanvassection

using namespace skincanvassection;
using namespace skinsectioneditors;

SkinCanvasSection::SkinCanvasSection(SkinProperties &panel)
    : SkinSettingsSection(panel)
{
    const SkinModel2SPtr model = this->model();
    // Without a model neither builder runs and m_embeddedStylesheet stays null; the button that
    // leads to editStylesheet() is not made either.
    if (!model)
        return;
    createCanvas();
    createMargins();
    fillSkin(*model);
}

// Rows of the outer grid: the group with the sizes in 0, a small gap in 1, the language in 2 and
// the style sheet in 3.
void SkinCanvasSection::createCanvas()
{
    QWidget *canvasBody = body(SkinProperties::SectionCanvas);
    QGridLayout *canvasGrid = grid(SkinProperties::SectionCanvas);
    auto *canvasGroup = new QGroupBox(SkinProperties::tr("Canvas"), canvasBody);
    auto *groupGrid = new QGridLayout(canvasGroup);
    groupGrid->setHorizontalSpacing(15);
    QSpinBox *width = settingSpinBox(2000, 10, canvasGroup);
    QSpinBox *height = settingSpinBox(2000, 10, canvasGroup);
    QSpinBox *gridSize = settingSpinBox(99, 1, canvasGroup);
    // One size a line: the width and the height side by side did not fit a narrow column.
    groupGrid->addWidget(new QLabel(SkinProperties::tr("Width:"), canvasGroup), 0, 0);
    groupGrid->addWidget(width, 0, 1);
    groupGrid->addWidget(new QLabel(SkinProperties::tr("Height:"), canvasGroup), 1, 0);
    groupGrid->addWidget(height, 1, 1);
    groupGrid->addWidget(new QLabel(SkinProperties::tr("Grid:"), canvasGroup), 2, 0);
    groupGrid->addWidget(gridSize, 2, 1);
    auto *groupRow = new QHBoxLayout;
    groupRow->addWidget(canvasGroup);
    // The stretch takes the spare width, so the group stays as wide as its fields need.
    groupRow->addStretch();
    canvasGrid->addLayout(groupRow, 0, 0, 1, 3);
    canvasGrid->addItem(new QSpacerItem(7, 7), 1, 0);

    canvasGrid->addWidget(new QLabel(SkinProperties::tr("Language:"), canvasBody), 2, 0);
    auto *language = new BcLanguageSelector(canvasBody, true);
    language->setLanguageCode(QString());
    auto *languageRow = new QHBoxLayout;
    languageRow->addWidget(language);
    languageRow->addStretch();
    canvasGrid->addLayout(languageRow, 2, 1, 1, 2);

    canvasGrid->addWidget(new QLabel(SkinProperties::tr("Embedded Stylesheet:"), canvasBody), 3, 0);
    // A member, unlike the other editors here, as editStylesheet() needs it after this method has
    // ended.
    m_embeddedStylesheet = new QLineEdit(canvasBody);
    QPushButton *stylesheetButton = plainIconButton(QStringLiteral(":/images/actions/edit.png"), QString(), canvasBody);
    connect(stylesheetButton, &QPushButton::clicked, this, &SkinCanvasSection::editStylesheet);
    auto *stylesheetRow = new QHBoxLayout;
    stylesheetRow->addWidget(m_embeddedStylesheet);
    stylesheetRow->addWidget(stylesheetButton);
    canvasGrid->addLayout(stylesheetRow, 3, 1, 1, 4);

    // Pairs each box with its setting in one place. A number box added above is not tied to the
    // skin until it is listed here.
    const std::pair<QSpinBox *, CanvasProperties> numberEditors[] = {
        {width, CanvasWidth}, {height, CanvasHeight}, {gridSize, CanvasGrid}};
    for (const auto &[box, setting] : numberEditors)
        bindSkinSetting(BcBoundWidget::of(box), setting);
    bindSkinSetting(BcBoundWidget::of(m_embeddedStylesheet), CanvasEmbeddedStylesheet);
    bindSkinSetting(boundLanguage(language), CanvasLanguage);
    new SkinGridStacker(canvasGrid, &panel());
}

void SkinCanvasSection::createMargins()
{
    // Laid out as a cross.
    QWidget *marginsBody = body(SkinProperties::SectionMargins);
    QGridLayout *marginsGrid = grid(SkinProperties::SectionMargins);
    QSpinBox *top = settingSpinBox(9999, 10, marginsBody);
    QSpinBox *bottom = settingSpinBox(9999, 10, marginsBody);
    QSpinBox *left = settingSpinBox(9999, 10, marginsBody);
    QSpinBox *right = settingSpinBox(9999, 10, marginsBody);
    // The labels stand right beside their fields; stacked in a narrow column, each stands
    // at the left above its field (a label pushed right by a stretch would stay right).
    const auto label = [marginsBody](const QString &text) { return new QLabel(text, marginsBody); };
    const Qt::Alignment besideField = Qt::AlignRight | Qt::AlignVCenter;
    marginsGrid->addWidget(label(SkinProperties::tr("Top:")), 0, 0, besideField);
    marginsGrid->addWidget(top, 0, 1, Qt::AlignLeft);
    // Left's label and field share the one cell in column 0, while Right's label takes the cell in
    // the middle of the cross and its field column 2.
    auto *leftBox = new QHBoxLayout;
    leftBox->addWidget(label(SkinProperties::tr("Left:")));
    leftBox->addWidget(left);
    leftBox->addStretch();
    marginsGrid->addLayout(leftBox, 1, 0);
    marginsGrid->addWidget(label(SkinProperties::tr("Right:")), 1, 1, besideField);
    marginsGrid->addWidget(right, 1, 2, Qt::AlignLeft);
    marginsGrid->addWidget(label(SkinProperties::tr("Bottom:")), 2, 0, besideField);
    marginsGrid->addWidget(bottom, 2, 1, Qt::AlignLeft);

    // The pairs decide which margin a box edits; their order is free and does not follow the
    // layout.
    const std::pair<QSpinBox *, CanvasProperties> numberEditors[] = {
        {top, CanvasMarginTop}, {bottom, CanvasMarginBottom}, {left, CanvasMarginLeft}, {right, CanvasMarginRight}};
    for (const auto &[box, setting] : numberEditors)
        bindSkinSetting(BcBoundWidget::of(box), setting);
    new SkinGridStacker(marginsGrid, &panel());
}

void SkinCanvasSection::editStylesheet()
{
    editLineInDialog(m_embeddedStylesheet, SkinProperties::tr("Embedded Stylesheet:"));
}
