/*
 * Builds the editors of a text element and moves their values both ways. The constructor places
 * the rows at fixed grid positions and binds each field to a property id with the same text test;
 * padding is handed to a SkinSplitValueRow. prepareElement adjusts the placeholder menu, its
 * button and the ellipsis box to the reference element, and fillElementExtras fills the padding
 * row. Text can also come from a modal dialog, which sends its change to the controller itself, or
 * from the placeholder menu, which types into the field. Without a model the menu and its button
 * stay null, so later code tests them.
 */
#include "skineditor/properties/skintextsection.h"

#include "common/bccolorbutton.h"
#include "common/bcmarkdownhtmllineedit.h"
#include "common/bcmultilineinputdialog.h"
#include "skin/skinelementtext.h"
#include "skineditor/logic/placeholdersmenu.h"
#include "skineditor/logic/resetlabel.h"
#include "skineditor/logic/splitvalueswidget.h"
#include "skineditor/model/bcskincontroller.h"
#include "skineditor/model/modifyelementsundocommand.h"
#include "skineditor/model/skinelementproperty.h"
#include "skineditor/properties/skingridstacker.h"
#include "skineditor/properties/skinsectioneditors.h"
#include "skineditor/properties/skinsplitvaluerow.h"
#include "skineditor/skinpropertiesbinding.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QToolButton>

using namespace skinpropertiesbinding;
using namespace skinsectioneditors;

namespace skintextsection {

// Every bindElement call in this section passes this test along. It goes by the stored type id,
// whereas prepareElement needs the text's members and therefore casts.
bool isTextElement(const SkinElement &element)
{
    return element.typeId() == SkinTypeText;
}

// Names the getter, setter and change signal of the markdown field for boundText, since the field
// is not one of the plain widgets that BcBoundWidget::of is used for here.
BcBoundWidget boundMarkdown(BcMarkdownHtmlLineEdit *edit)
{
    return boundText(edit, &BcMarkdownHtmlLineEdit::text, &BcMarkdownHtmlLineEdit::setText,
                     &BcMarkdownHtmlLineEdit::textChanged);
}

} // namespace skintextsection

using namespace skintextsection;

SkinTextSection::SkinTextSection(SkinProperties &panel)
    : SkinPropertiesSection(panel)
{
    const SkinModel2SPtr model = this->model();
    QWidget *body = this->body(SkinProperties::SectionText);
    // The cast is unchecked: the section's body must already have a grid layout. Column 0 holds
    // the labels, and the stretch gives spare width to column 2.
    auto *grid = static_cast<QGridLayout *>(body->layout());
    grid->setColumnStretch(2, 100);

    grid->addWidget(logicRowLabel(new QLabel(SkinProperties::tr("Text:")), 10, body), 0, 0, Qt::AlignTop);
    m_textEdit = new BcMarkdownHtmlLineEdit(SkinProperties::tr("Text"), false, QString(), true, body);
    m_textEdit->setMinimumWidth(100);
    // The field has either a multi-line or a single-line editor, so each pointer is tested before
    // use, here and in slotInsertPlaceholder.
    if (m_textEdit->plainEdit)
        m_textEdit->plainEdit->setFixedHeight(55);
    if (model)
        m_textEdit->setPlaceholders(model);
    grid->addWidget(m_textEdit, 0, 1, 1, 3);
    bindElement(boundMarkdown(m_textEdit), [this] { m_textEdit->setText(QString()); }, PropText, isTextElement);

    // Placeholders come from the model. Without one the button is left out and row 1 stays empty;
    // the rows below keep their numbers.
    if (model) {
        auto *placeholders = new QToolButton(body);
        placeholders->setIcon(QIcon(QStringLiteral(":/images/placeholder.png")));
        placeholders->setToolTip(SkinProperties::tr("Insert Placeholder"));
        placeholders->setPopupMode(QToolButton::InstantPopup);
        m_placeholdersMenu = new PlaceholdersMenu(model, placeholders);
        placeholders->setMenu(m_placeholdersMenu);
        // Kept because prepareElement hides the button for some texts.
        m_textPlaceholderButton = placeholders;
        connect(m_placeholdersMenu, &PlaceholdersMenu::insertPlaceholder, this,
                &SkinTextSection::slotInsertPlaceholder);
        auto *placeholderRow = new QHBoxLayout;
        placeholderRow->addWidget(placeholders);
        placeholderRow->addStretch();
        grid->addLayout(placeholderRow, 1, 1, 1, 3);
    }

    grid->addWidget(logicRowLabel(new QLabel(SkinProperties::tr("Color:")), 11, body), 2, 0, Qt::AlignTop);
    auto *color = new BcColorButton;
    color->setParent(body);
    grid->addWidget(color, 2, 1, 1, 2, Qt::AlignLeft);
    bindElement(BcBoundWidget::of(color), [color] { color->setColor(QColor(), true); }, PropTextColor, isTextElement);

    grid->addWidget(new QLabel(SkinProperties::tr("Font:"), body), 3, 0);
    auto *defaultFont = new QCheckBox(SkinProperties::tr("Default"), body);
    grid->addWidget(defaultFont, 3, 1, 1, 2);
    bindElement(boundFlag(defaultFont), mixedFlag(defaultFont), PropDefaultFont, isTextElement);
    auto *sizeLabel = new QLabel(SkinProperties::tr("Size:"), body);
    grid->addWidget(sizeLabel, 4, 1);
    auto *size = new QSpinBox(body);
    size->setSuffix(SkinProperties::tr("px"));
    // The range also limits what can be shown: a stored size below 5 or above 500 would appear as
    // the nearest bound.
    size->setRange(5, 500);
    size->setObjectName(QStringLiteral("fontSize"));
    auto *sizeRow = new QHBoxLayout;
    sizeRow->addWidget(size);
    sizeRow->addStretch();
    grid->addLayout(sizeRow, 4, 2, 1, 2);
    bindElement(BcBoundWidget::of(size), mixedNumber(size), PropFontSize, isTextElement);
    auto *weightLabel = new QLabel(SkinProperties::tr("Weight:"), body);
    grid->addWidget(weightLabel, 5, 1);
    auto *weight = new QComboBox(body);
    const char *const weights[] = {"normal", "bold", "bolder", "lighter", "100", "200", "300",
                                   "400",    "500",  "600",    "700",     "800", "900", "inherit"};
    // The item's data is its place in the table, so the order of the names is part of what a
    // stored number means: "bold" is 1, "400" is 7 and "inherit" is 13. A new name belongs at the
    // end, or the numbers after it shift.
    for (int i = 0; i < int(std::size(weights)); ++i)
        weight->addItem(QString::fromLatin1(weights[i]), i);
    auto *weightRow = new QHBoxLayout;
    weightRow->addWidget(weight);
    weightRow->addStretch();
    grid->addLayout(weightRow, 5, 2, 1, 2);
    bindElement(BcBoundWidget::of(weight), mixedCombo(weight), PropFontWeight, isTextElement);
    // Size and weight are the element's own only while it does not use the default font.
    enableWithCheckBox(defaultFont, {sizeLabel, size, weightLabel, weight},
                       [](Qt::CheckState state) { return state == Qt::Unchecked; });

    grid->addWidget(new QLabel(SkinProperties::tr("Align:"), body), 6, 0);
    grid->addWidget(new QLabel(SkinProperties::tr("Horizontal:"), body), 6, 1);
    auto *horizontal = new QComboBox(body);
    // As with the weights, the number beside each name is the value that goes with it, not the
    // translated text, so a change of language leaves it alone.
    horizontal->addItem(SkinProperties::tr("Left"), 0);
    horizontal->addItem(SkinProperties::tr("Center"), 1);
    horizontal->addItem(SkinProperties::tr("Right"), 2);
    horizontal->addItem(SkinProperties::tr("Justify"), 3);
    grid->addWidget(horizontal, 6, 2, Qt::AlignLeft);
    bindElement(BcBoundWidget::of(horizontal), mixedCombo(horizontal), PropTextAlign, isTextElement);
    grid->addWidget(new QLabel(SkinProperties::tr("Vertical:"), body), 7, 1);
    auto *vertical = new QComboBox(body);
    vertical->addItem(SkinProperties::tr("Top"), 0);
    vertical->addItem(SkinProperties::tr("Center"), 1);
    vertical->addItem(SkinProperties::tr("Bottom"), 2);
    grid->addWidget(vertical, 7, 2, Qt::AlignLeft);
    bindElement(BcBoundWidget::of(vertical), mixedCombo(vertical), PropTextAlignVert, isTextElement);

    grid->addWidget(new QLabel(SkinProperties::tr("Formatting:"), body), 8, 0);
    const std::pair<QString, PropertiesElements> flags[] = {
        {SkinProperties::tr("Word wrap"), PropWordWrap},
        {SkinProperties::tr("Auto size"), PropAutoSize},
        {SkinProperties::tr("Scroll bar"), PropTextScrollbar},
        {SkinProperties::tr("Enable trailing ellipses"), PropElide}};
    // The four boxes take rows 8 to 11, the first beside the "Formatting:" label. Padding is fixed
    // at row 12, so a fifth flag would land on it unless the padding moves down.
    int row = 8;
    for (const auto &[text, property] : flags) {
        auto *box = new QCheckBox(text, body);
        grid->addWidget(box, row++, 1, 1, 2);
        bindElement(boundFlag(box), mixedFlag(box), property, isTextElement);
        // prepareElement needs this one box later to switch it on and off; the others are reached
        // through their bindings alone.
        if (property == PropElide)
            m_textElide = box;
    }

    auto *paddingLabel = new ResetLabel(SkinProperties::tr("Padding:"), body);
    grid->addWidget(paddingLabel, 12, 0, Qt::AlignTop);
    auto *padding = new SplitValuesWidget(SplitValuesWidget::Integers, 0, body);
    padding->setRange(0, 999);
    grid->addWidget(padding, 12, 1, 1, 2);
    // The row gets the panel's filling flag by reference and weak pointers to model and
    // controller, so it sees the flag change and keeps neither object alive.
    m_paddingRow = new SkinSplitValueRow(padding, PropPadding, PropSplitPadding, PropPaddingSplitValues,
                                         fillingFlag(), weakModel(), weakController());
    // A double click on the label turns the split mode off and sets the single padding to 0. With
    // the row as the connection's context, the connection ends when the row is destroyed, before
    // the lambda could use a dead pointer.
    connect(paddingLabel, &ResetLabel::doubleClicked, m_paddingRow, [this] { m_paddingRow->reset(0); });
    new SkinGridStacker(grid, &panel);
}

void SkinTextSection::prepareElement(const SkinModel2 &model, const SkinElementSPtr &reference)
{
    // The menu is refreshed only while there is a current element. It is given the shared pointer,
    // which the reference parameter cannot supply.
    if (m_placeholdersMenu && model.currentElement())
        m_placeholdersMenu->updateForCurrentElement(this->model());
    // For a null reference or an element of another type the cast gives null, and the button and
    // the box stay as they were.
    const auto *text = dynamic_cast<const SkinElementText *>(reference.get());
    if (!text)
        return;
    // A text that starts with a closing comment is generated markup, not a place to type
    // placeholders into.
    if (m_textPlaceholderButton)
        m_textPlaceholderButton->setVisible(!text->text.startsWith(QLatin1String("<!-- /")));
    // A wrapped or self-sizing text never runs past its box, so it has nothing to cut.
    if (m_textElide)
        m_textElide->setEnabled(!text->wordWrap && !text->autosize);
}

void SkinTextSection::fillElementExtras(const SkinModel2 &model, const SkinElementSPtr &reference)
{
    // The reference must not be null, as the row dereferences it. An element without the padding
    // property makes the row return before it touches its editor.
    m_paddingRow->fill(model, reference);
}

void SkinTextSection::openTextEdit()
{
    const SkinModel2SPtr model = this->model();
    if (!model || !m_textEdit)
        return;
    // The dialog starts from what the field shows, not from the element, so a field emptied for
    // any reason opens an empty dialog.
    BcMultiLineInputDialog dialog(&panel(), SkinProperties::tr("Enter Text"), SkinProperties::tr("Text"),
                                  m_textEdit->text(), false, false);
    // With everything selected, the first key typed replaces the old text.
    dialog.plainEdit->selectAll();
    dialog.setPlaceholders(model);
    bool accepted = false;
    const QString text = dialog.getText(&accepted);
    if (!accepted)
        return;
    // The current element is read after the dialog closes, because the event loop runs while it is
    // open and the selection may have changed. The checks that follow cover an element that has
    // gone or has no text property; the typed text is then dropped.
    const SkinElementSPtr current = model->currentElement();
    const std::shared_ptr<BcSkinController> controller = this->controller();
    const SkinElementProperty *property = SkinElementProperty::find(PropText);
    if (!current || !controller || !property || !property->belongsTo(*current))
        return;
    // The command copies only the text (with its marker) into every selected element.
    const SkinElementSPtr modified = ModifyElementsUndoCommand::copyElement(*current);
    if (property->setValue(*modified, text))
        controller->slotModifySelectedElements(modified, PropText);
}

void SkinTextSection::slotInsertPlaceholder(const QString &placeholder)
{
    // The inserted text reaches the element through the field's own change.
    if (!m_textEdit)
        return;
    // Both calls insert at the cursor and replace any selected text. Focus then returns to the
    // editor, since the menu took it, and typing can go on right after the placeholder.
    if (QPlainTextEdit *editor = m_textEdit->plainEdit) {
        editor->insertPlainText(placeholder);
        editor->setFocus();
    } else if (QLineEdit *line = m_textEdit->lineEdit) {
        line->insert(placeholder);
        line->setFocus();
    }
}

