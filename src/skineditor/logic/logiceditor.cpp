/*
 * Lets the user edit the logic block of one property of a skin element, or of a variable, on a
 * working copy. The constructor copies the existing block or makes a new one, then builds a widget
 * for each expression, the default value and the transition settings. The widgets write into the
 * copy as they change, and the slots keep its expressions, the widget list and the layout in step.
 * Paste appends the clipboard's expressions to the same copy. The result leaves as a signal: OK
 * sends the copy as created or modified, Delete as removed, and Cancel sends nothing.
 */
#include "skineditor/logic/logiceditor.h"

#include "common/bccolorbutton.h"
#include "common/bcdialogrunner.h"
#include "common/bcinfoicon.h"
#include "common/bcmessagebox.h"
#include "common/bcmarkdown.h"
#include "skin/skinelementcloner.h"
#include "skin/skinelementexternal.h"
#include "skin/skinelementlogicblock.h"
#include "skin/skinelementpdf.h"
#include "skin/skinelementtext.h"
#include "skin/skinenumerationtables.h"
#include "skin/skinvariable.h"
#include "skin/skinxmlio.h"
#include "skin/vlmconfigskinelement.h"
#include "skineditor/logic/expressionblock.h"
#include "skineditor/logic/logicdialogparts.h"
#include "skineditor/logic/splitvalueswidget.h"
#include "skineditor/model/skinmodel2.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDomDocument>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// The longest transition and delay the spin boxes offer, in seconds.
constexpr double logicEditorMaxSeconds = 10;

// A coordinate or size as shown: the CSS text, two decimals in percent, else whole pixels.
QString logicEditorMeasure(bool css, const QString &cssText, bool relative, double value)
{
    // The CSS text wins over any stored number. Otherwise 33.3333 in percent shows as 33.33 and
    // 120.4 pixels as 120.
    if (css)
        return cssText;
    return QString::number(value, 'f', relative ? 2 : 0);
}

int logicEditorMilliseconds(double seconds)
{
    // Rounded, not cut off: 1.005 times 1000 comes out slightly below 1005 in floating point, and
    // a plain conversion to int would give 1004.
    return qRound(seconds * 1000);
}

} // namespace

// The order of the steps matters. The expression blocks come first, because the default value row
// takes its column widths from them. The mode selector is connected only after the value label
// exists, since its slot changes that label. The transition part needs m_block, which is set by
// then in either branch.
LogicEditor::LogicEditor(const std::shared_ptr<SkinModel2> &model, const SkinElementSPtr &element,
                         SkinVariable *variable, int logicProperty, bool isNew, QWidget *parent)
    : QDialog(parent)
    , m_model(model)
    , m_ownerWindow(parent)
    , m_element(element)
    , m_variable(variable)
    , m_logicProperty(logicProperty)
    , m_isNew(isNew)
{
    setWindowTitle(tr("Logic Block Settings"));
    setMinimumWidth(720);
    auto *mainLayout = new QVBoxLayout(this);

    auto *group = new QGroupBox(tr("Logic Block"), this);
    auto *groupLayout = new QVBoxLayout(group);
    auto *topRow = new QHBoxLayout();
    topRow->addWidget(
        new BcInfoIcon(tr("See the documentation on logic blocks."), QStringLiteral("skin-logic"), QString(), group));
    topRow->addStretch();
    m_add = createAddExpressionButton(group);
    m_add->setIconSize(QSize(20, 20));
    connect(m_add, &QPushButton::clicked, this, &LogicEditor::addClicked);
    topRow->addWidget(m_add);
    groupLayout->addLayout(topRow);

    auto *scroll = new QScrollArea(group);
    scroll->setWidgetResizable(true);
    scroll->setMinimumHeight(260);
    auto *blocksWidget = new QWidget(scroll);
    m_blocksLayout = new QVBoxLayout(blocksWidget);
    m_blocksLayout->setSpacing(0);
    scroll->setWidget(blocksWidget);
    groupLayout->addWidget(scroll);

    // The element takes precedence: the variable's block is looked up only when there is no
    // element. current stays null when neither has a block yet, and that decides the defaults
    // below and whether Delete is enabled.
    SkinElementLogicBlockSPtr current;
    if (m_element)
        current = m_element->logicBlockForProperty(m_logicProperty);
    else if (m_variable)
        current = m_variable->logicBlock;
    if (current) {
        m_block = std::make_shared<SkinElementLogicBlock>(*current);
        // A block given to several elements at once is one object that names the first of
        // them; the copy belongs to the element it is edited for, whose values it shows.
        if (m_element)
            m_block->setElement(m_element);
        // These expressions are already in the copied block, so they only need widgets.
        // addClicked, by contrast, adds to the block as well.
        for (const SkinElementLogicExpressionSPtr &expression : std::as_const(m_block->expressions))
            appendBlock(expression);
        updateMoveButtons();
    } else {
        m_block = m_element ? std::make_shared<SkinElementLogicBlock>(m_element, m_logicProperty)
                            : std::make_shared<SkinElementLogicBlock>(m_variable);
        m_block->additiveMode = false;
        // A new block starts with one empty expression, so the user has something to fill in.
        // accept() refuses it until it has a condition.
        addClicked();
    }
    m_blocksLayout->addStretch(10);

    auto *line = new QFrame(group);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    groupLayout->addWidget(line);
    auto *bottomRow = new QHBoxLayout();
    // Index 0 is absolute and index 1 additive; slotToggleLogicMode and paste rely on this order.
    // The index is set before the signal is connected, so filling the selector does not run the
    // slot.
    if (m_block->canBeAdditive()) {
        bottomRow->addWidget(new QLabel(tr("Mode:"), group));
        m_mode = new QComboBox(group);
        m_mode->addItem(QIcon(QStringLiteral(":/images/logic_mode_selective.png")), tr("Absolute"));
        m_mode->addItem(QIcon(QStringLiteral(":/images/logic_mode_additive.png")), tr("Additive"));
        m_mode->setCurrentIndex(m_block->additiveMode ? 1 : 0);
        bottomRow->addWidget(m_mode);
    } else {
        // Without a mode selector nothing could switch the mode back.
        m_block->additiveMode = false;
    }
    bottomRow->addStretch(10);
    m_valueLabel = new QLabel(tr("Default Value:"), group);
    bottomRow->addWidget(m_valueLabel);
    bottomRow->addSpacing(10);
    buildDefaultValue(bottomRow);
    bottomRow->addSpacing(groupLayout->contentsMargins().right());
    groupLayout->addLayout(bottomRow);
    if (m_mode) {
        connect(m_mode, &QComboBox::currentIndexChanged, this, &LogicEditor::slotToggleLogicMode);
        // Run once by hand, because the connection only reports later changes: the label and the
        // expression blocks have to match the mode the block was loaded with.
        slotToggleLogicMode();
    }
    mainLayout->addWidget(group, 2);

    buildTransition(mainLayout, bool(current));

    auto *buttons = new QDialogButtonBox(this);
    m_deleteButton = addLogicDialogButton(buttons, tr("Delete"));
    m_copyButton = addLogicDialogButton(buttons, tr("Copy"));
    m_pasteButton = addLogicDialogButton(buttons, tr("Paste"));
    buttons->addButton(QDialogButtonBox::Cancel);
    buttons->addButton(QDialogButtonBox::Ok);
    // There is something to delete only if the block existed before the dialog opened; the one
    // made above does not count.
    m_deleteButton->setEnabled(!m_isNew && current);
    // Looked at once: another program may change the clipboard at any time.
    QDomDocument clipboard;
    m_pasteButton->setEnabled(!clipboardLogicBlock(clipboard).isNull());
    connect(buttons, &QDialogButtonBox::accepted, this, &LogicEditor::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Buttons of the reset role raise neither accepted nor rejected, so Delete, Copy and Paste
    // arrive through clicked. That signal also comes for OK and Cancel, which buttonClicked passes
    // over because the two connections above handle them.
    connect(buttons, &QDialogButtonBox::clicked, this, &LogicEditor::buttonClicked);
    mainLayout->addWidget(buttons);
}

LogicEditor::~LogicEditor() = default;

QLabel *LogicEditor::valueText(const QString &text, int width)
{
    // A width of 0 or less leaves the label at its natural size, as happens when there is no
    // expression block to align with.
    auto *label = new QLabel(text, this);
    if (width > 0)
        label->setFixedWidth(width);
    return label;
}

// Shows the property's value without any logic, for reading only. The two widths are the size
// hints of the editors in the last expression block, so that the values line up with the columns
// above. m_blocks can be empty here, since addClicked adds nothing once the model is gone; both
// widths are then 0.
void LogicEditor::buildDefaultValue(QHBoxLayout *row)
{
    const ExpressionBlock *last = m_blocks.isEmpty() ? nullptr : m_blocks.last();
    const int first = last ? last->firstEditorSizeHint().width() : 0;
    const int second = last ? last->secondEditorSizeHint().width() : 0;
    auto caption = [this, row](const QString &text) {
        auto *label = new QLabel(text, this);
        row->addWidget(label);
        m_defaultWidgets.append(label);
    };
    auto value = [this, row](QWidget *widget) {
        row->addWidget(widget);
        m_defaultWidgets.append(widget);
    };
    // A line edit instead of a label, so that a long address or list of classes can be scrolled
    // and copied although it cannot be changed.
    auto readOnlyLine = [this](const QString &text, int width) {
        auto *edit = new QLineEdit(text, this);
        edit->setReadOnly(true);
        if (width > 0)
            edit->setFixedWidth(width);
        return edit;
    };
    auto split = [this](int type, int corners, int maximum) {
        auto *widget = new SplitValuesWidget(type, corners, this);
        widget->setRange(0, maximum);
        return widget;
    };

    // A dynamic_cast of a null pointer gives null, so without an element all of these are null.
    // Each case tests the pointer it reads and leaves the row without a value when the element is
    // missing or of another type.
    const SkinElement *e = m_element.get();
    const auto *resizable = dynamic_cast<const SkinElementResizable *>(e);
    const auto *abstractRectangle = dynamic_cast<const SkinElementAbstractRectangle *>(e);
    const auto *rectangle = dynamic_cast<const SkinElementRectangle *>(e);
    const auto *text = dynamic_cast<const SkinElementText *>(e);
    switch (m_logicProperty) {
    case LogicPosition:
        if (!e)
            break;
        caption(tr("X:"));
        value(valueText(logicEditorMeasure(e->useXPosCss(), e->xPosCss(), e->xUnit() == 1, e->xValue()), first));
        caption(tr("Y:"));
        value(valueText(logicEditorMeasure(e->useYPosCss(), e->yPosCss(), e->yUnit() == 1, e->yValue()), second));
        break;
    case LogicSize:
        if (!resizable)
            break;
        // With a unit other than 0 the stored number is shown with two decimals, otherwise width()
        // in whole pixels. The height follows its own unit, so the two may be shown differently.
        caption(tr("Width:"));
        value(valueText(logicEditorMeasure(resizable->useWidthCss, resizable->widthCss, resizable->wUnit != 0,
                                           resizable->wUnit != 0 ? resizable->storedWidth() : resizable->width()),
                        first));
        caption(tr("Height:"));
        value(valueText(logicEditorMeasure(resizable->useHeightCss, resizable->heightCss, resizable->hUnit != 0,
                                           resizable->hUnit != 0 ? resizable->storedHeight() : resizable->height()),
                        second));
        break;
    case LogicScaling:
        if (!e)
            break;
        caption(tr("X:"));
        // The scale is a factor shown in percent, so 0.5 reads 50%. Six significant digits hide
        // floating-point noise: 1.1 times 100 is slightly more than 110 but still reads 110%.
        value(valueText(QStringLiteral("%1%").arg(QString::number(double(e->scaleX) * 100, 'g', 6)), first));
        caption(tr("Y:"));
        value(valueText(QStringLiteral("%1%").arg(QString::number(double(e->scaleY) * 100, 'g', 6)), second));
        break;
    case LogicAngle:
        if (!e)
            break;
        caption(tr("Angle:"));
        value(valueText(QString::number(double(e->angle), 'f', 1), first));
        break;
    case LogicVisible:
        if (!e)
            break;
        caption(tr("Visible:"));
        value(valueText(e->visible ? QStringLiteral("true") : QStringLiteral("false"), first));
        break;
    case LogicAlpha:
        if (!e)
            break;
        caption(tr("Alpha:"));
        value(valueText(QString::number(double(e->alpha), 'f', 3), first));
        break;
    case LogicBackgroundColor:
    case LogicTextColor: {
        // Both colour properties share the swatch. The colour stays invalid when the element is
        // not of the type that has it, and the check below then leaves before a caption is added.
        const QColor color = m_logicProperty == LogicTextColor ? (text ? text->textColor : QColor())
                                                               : (rectangle ? rectangle->backgroundColor : QColor());
        if ((m_logicProperty == LogicTextColor && !text) || (m_logicProperty == LogicBackgroundColor && !rectangle))
            break;
        caption(m_logicProperty == LogicTextColor ? tr("Text Color:") : tr("Background Color:"));
        auto *swatch = new BcColorButton();
        swatch->setParent(this);
        swatch->setColor(color);
        // Keeps the swatch from opening a colour dialog, as the default value is not edited here.
        swatch->setDialogEnabled(false);
        value(swatch);
        break;
    }
    case LogicBorderColor: {
        if (!abstractRectangle)
            break;
        caption(tr("Border Color:"));
        auto *widget = split(SplitValuesWidget::Colors, 0, 0);
        // The widget gets the single colour, the split colours and the flag that chooses between
        // them, so it shows the border whichever way the element stores it.
        widget->setValue(abstractRectangle->borderColor);
        widget->setSplitColors(abstractRectangle->m_borderColorSplitValues);
        widget->setSplitMode(abstractRectangle->splitBorderColor);
        widget->setEditorsEnabled(false);
        value(widget);
        break;
    }
    case LogicBorderRadius:
    case LogicImageBorderRadius:
    case LogicBorderWidth: {
        const bool radius = m_logicProperty == LogicBorderRadius;
        const bool image = m_logicProperty == LogicImageBorderRadius;
        // The image radius is a value of every resizable element, while the border radius and
        // border width need a rectangle. The branches below use these pointers without testing
        // them again.
        if ((image && !resizable) || (!image && !rectangle))
            break;
        caption(radius ? tr("Border Radius:") : image ? tr("Image Border Radius:") : tr("Border Width:"));
        auto *widget = split(SplitValuesWidget::Integers, radius || image ? 1 : 0, radius || image ? 999 : 99);
        if (radius) {
            widget->setValue(rectangle->borderRadius);
            widget->setSplitValues(rectangle->borderRadiusSplitValues);
            widget->setSplitMode(rectangle->splitBorderRadius);
        } else if (image) {
            widget->setValue(resizable->imageBorderRadius);
            widget->setSplitValues(resizable->imageBorderRadiusSplitValues);
            widget->setSplitMode(resizable->splitImageBorderRadius);
        } else {
            widget->setValue(rectangle->m_borderWidth);
            widget->setSplitValues(rectangle->m_borderWidthSplitValues);
            widget->setSplitMode(rectangle->splitBorderWidth);
        }
        widget->setEditorsEnabled(false);
        value(widget);
        break;
    }
    case LogicText: {
        if (!text)
            break;
        caption(tr("Text:"));
        // Text that opens with this marker holds Markdown after the end of the comment. For "<!--
        // /x -->Hi" the closing "-->" is found at 8, and skipping its three characters leaves "Hi"
        // from 11 on. With no closing "-->" the whole text is shown as plain text.
        const QString marker = QStringLiteral("<!-- /");
        const int end = int(text->text.indexOf(QStringLiteral("-->")));
        if (text->text.startsWith(marker) && end >= 0) {
            const QString markdown = text->text.mid(end + 3);
            auto *label = new QLabel(this);
            label->setTextFormat(Qt::MarkdownText);
            label->setText(markdown);
            label->setToolTip(markdownToHtml(markdown));
            label->setFixedHeight(50);
            value(label);
        } else {
            auto *plain = new QPlainTextEdit(text->text, this);
            plain->setReadOnly(true);
            plain->setFixedHeight(50);
            value(plain);
        }
        break;
    }
    case LogicClonerRepeat:
        if (const auto *cloner = dynamic_cast<const SkinElementCloner *>(e)) {
            caption(tr("Cloner Repeat:"));
            value(valueText(QString::number(double(cloner->clonerRepeat), 'f', cloner->clonerRepeatUnit == 1 ? 2 : 0),
                            first));
        }
        break;
    case LogicExternalUrl:
        if (const auto *external = dynamic_cast<const SkinElementExternal *>(e)) {
            caption(tr("External URL:"));
            value(readOnlyLine(external->url(), first));
        }
        break;
    case LogicVariable:
        // The value comes from m_variable, not from the element, which is null when a variable's
        // block is edited.
        if (m_variable) {
            caption(tr("Variable - %1:").arg(m_variable->name));
            value(readOnlyLine(m_variable->initValue, first));
        }
        break;
    case LogicPdfFile:
        if (const auto *pdf = dynamic_cast<const SkinElementPdf *>(e)) {
            caption(tr("PDF File:"));
            value(readOnlyLine(pdf->pdfFile(), first));
        }
        break;
    case LogicTabIndex:
        if (!e)
            break;
        caption(tr("Tab Index:"));
        value(valueText(QString::number(e->tabIndex), first));
        break;
    case LogicCssClasses:
        if (!e)
            break;
        caption(tr("CSS Classes:"));
        value(readOnlyLine(e->cssClasses, first));
        break;
    default:
        break;
    }
}

// Expects m_block to be set. With blockExisted the fields show the block's settings; otherwise
// both the fields and the block get the defaults: off, one second, the first easing function and
// no delay.
void LogicEditor::buildTransition(QVBoxLayout *mainLayout, bool blockExisted)
{
    m_transitionGroup = new QGroupBox(tr("Transition"), this);
    auto *row = new QHBoxLayout(m_transitionGroup);
    m_transitionEnabled = new QCheckBox(tr("Enabled"), m_transitionGroup);
    m_transitionEnabled->setChecked(blockExisted && m_block->transitionEnabled);
    row->addWidget(m_transitionEnabled);
    row->addSpacing(15);
    row->addWidget(new QLabel(tr("Duration:"), m_transitionGroup));
    auto makeSeconds = [this](double value) {
        auto *spin = new QDoubleSpinBox(m_transitionGroup);
        spin->setRange(0, logicEditorMaxSeconds);
        // The block counts in whole milliseconds and the box in seconds, so three decimals can
        // show every value within the range: 1250 reads 1.250.
        spin->setDecimals(3);
        spin->setSuffix(tr("sec"));
        spin->setValue(value);
        return spin;
    };
    m_duration = makeSeconds(blockExisted ? m_block->transitionTime / 1000.0 : 1);
    row->addWidget(m_duration);
    row->addSpacing(5);
    row->addWidget(new QLabel(tr("Easing Function:"), m_transitionGroup));
    m_easing = new QComboBox(m_transitionGroup);
    for (int id = 0; id <= 5; ++id)
        m_easing->addItem(EnumTable::TimingFunction.name(id), id);
    // findData gives -1 for an id that is not in the list; max turns that into the first entry, so
    // the selector always has a current item.
    m_easing->setCurrentIndex(std::max(0, m_easing->findData(blockExisted ? m_block->transitionTimingFunction : 0)));
    row->addWidget(m_easing);
    row->addSpacing(5);
    row->addWidget(new QLabel(tr("Delay:"), m_transitionGroup));
    m_delay = makeSeconds(blockExisted ? m_block->transitionDelay / 1000.0 : 0);
    row->addWidget(m_delay);
    row->addStretch();
    mainLayout->addWidget(m_transitionGroup);

    if (!blockExisted) {
        // Set directly, because slotTransitionChanged writes the duration and the delay only after
        // the user has touched them. Without these lines the block would not be sure to hold the 1
        // second and 0 seconds on display.
        m_block->transitionEnabled = false;
        m_block->transitionTime = 1000;
        m_block->transitionTimingFunction = 0;
        m_block->transitionDelay = 0;
    }
    // First, so that the flag is set when the block is written.
    connect(m_duration, &QDoubleSpinBox::valueChanged, this, [this] { m_durationTouched = true; });
    connect(m_delay, &QDoubleSpinBox::valueChanged, this, [this] { m_delayTouched = true; });
    connect(m_transitionEnabled, &QCheckBox::stateChanged, this, &LogicEditor::slotTransitionChanged);
    connect(m_duration, &QDoubleSpinBox::valueChanged, this, &LogicEditor::slotTransitionChanged);
    connect(m_easing, &QComboBox::currentIndexChanged, this, &LogicEditor::slotTransitionChanged);
    connect(m_delay, &QDoubleSpinBox::valueChanged, this, &LogicEditor::slotTransitionChanged);
    // Brings the enabled state of the three fields in line with the check box from the start, as
    // the connections only react to later changes.
    slotTransitionChanged();

    if (!m_element)
        m_transitionGroup->hide();
    // For these properties the transition can be seen but not changed. Paste tests the same
    // enabled state and then does not offer the clipboard's transition settings.
    switch (m_logicProperty) {
    case LogicVisible:
    case LogicText:
    case LogicClonerRepeat:
    case LogicExternalUrl:
    case LogicPdfFile:
    case LogicTabIndex:
    case LogicCssClasses:
        m_transitionGroup->setEnabled(false);
        break;
    default:
        break;
    }
}

// Adds the widget only. The expression has to be in m_block already, because updateMoveButtons
// looks up its position there, and callers run that method after appending.
void LogicEditor::appendBlock(const SkinElementLogicExpressionSPtr &expression)
{
    auto *block = new ExpressionBlock(m_model.lock(), m_ownerWindow, expression, m_logicProperty, this);
    connect(block, &ExpressionBlock::signalEdited, this, &LogicEditor::slotEdited);
    connect(block, &ExpressionBlock::signalDeleted, this, &LogicEditor::slotDeleted);
    connect(block, &ExpressionBlock::signalMoveUp, this, &LogicEditor::slotMoveUp);
    connect(block, &ExpressionBlock::signalMoveDown, this, &LogicEditor::slotMoveDown);
    // After the other blocks, before the closing stretch: the layout holds every listed
    // block, so its place is the number of them.
    m_blocksLayout->insertWidget(int(m_blocks.size()), block);
    m_blocks.append(block);
}

void LogicEditor::addClicked()
{
    // Without the model no expression is added, neither to the block nor as a widget, so the two
    // cannot drift apart.
    if (!m_model.lock())
        return;
    auto expression = std::make_shared<SkinElementLogicExpression>(m_block.get(), m_logicProperty);
    m_block->addExpression(expression);
    appendBlock(expression);
    updateMoveButtons();
}

// The position in the block's list decides, not the one in m_blocks. With three expressions the
// first shows only the down button, the middle one both and the last only the up button; a single
// expression shows neither. Call this after every change to the number or order of expressions.
void LogicEditor::updateMoveButtons()
{
    const int last = int(m_block->expressions.size()) - 1;
    for (ExpressionBlock *block : std::as_const(m_blocks)) {
        const int index = int(m_block->expressions.indexOf(block->expression()));
        if (block->upButton())
            block->upButton()->setVisible(index > 0);
        if (block->downButton())
            block->downButton()->setVisible(index < last);
    }
}

void LogicEditor::slotEdited()
{
    // The expression blocks write into the working copy themselves.
}

void LogicEditor::slotDeleted(ExpressionBlock *exprBlock)
{
    // Out of sight at once: the block deletes itself only when the event loop comes by.
    exprBlock->hide();
    // The layout and m_blocks have to lose the widget together, since appendBlock takes the size
    // of m_blocks as the insert position. A leftover entry would put the next block behind the
    // closing stretch.
    m_blocksLayout->removeWidget(exprBlock);
    m_blocks.removeAll(exprBlock);
    updateMoveButtons();
}

// Moves the widget and its expression by the same step, up with -1 and down with 1. All checks
// come before the first change, so a move past either end leaves both untouched. Moving A down in
// A, B, C first takes it out, leaving B, C, and then inserts it at 1, giving B, A, C; the list's
// move from 0 to 1 gives the same order.
void LogicEditor::moveBlock(ExpressionBlock *block, int step)
{
    const int position = m_blocksLayout->indexOf(block);
    const int index = int(m_block->expressions.indexOf(block->expression()));
    const int target = index + step;
    if (position < 0 || index < 0 || target < 0 || target >= m_block->expressions.size())
        return;
    m_blocksLayout->removeWidget(block);
    m_blocksLayout->insertWidget(position + step, block);
    m_block->expressions.move(index, target);
    updateMoveButtons();
}

void LogicEditor::slotMoveUp(ExpressionBlock *exprBlock)
{
    moveBlock(exprBlock, -1);
}

void LogicEditor::slotMoveDown(ExpressionBlock *exprBlock)
{
    moveBlock(exprBlock, 1);
}

void LogicEditor::slotTransitionChanged()
{
    m_block->transitionEnabled = m_transitionEnabled->isChecked();
    // The box cannot show more than 10 seconds. A stored duration of 15000 ms appears as 10, and
    // writing that back because some other field changed would cut it to 10000. The stored number
    // therefore stays until the user changes this field; the delay works the same way.
    if (m_durationTouched)
        m_block->transitionTime = logicEditorMilliseconds(m_duration->value());
    m_block->transitionTimingFunction = m_easing->currentData().toInt();
    if (m_delayTouched)
        m_block->transitionDelay = logicEditorMilliseconds(m_delay->value());
    const bool enabled = m_transitionEnabled->isChecked();
    m_duration->setEnabled(enabled);
    m_easing->setEnabled(enabled);
    m_delay->setEnabled(enabled);
}

void LogicEditor::slotToggleLogicMode()
{
    // Blocks that cannot be additive have no selector, and the mode is then absolute.
    const bool additive = m_mode && m_mode->currentIndex() == 1;
    m_valueLabel->setText(additive ? tr("Start Value") : tr("Default Value"));
    m_block->additiveMode = additive;
    for (ExpressionBlock *block : std::as_const(m_blocks))
        block->setLogicMode(additive, true);
}

void LogicEditor::slotCopyLogicBlock()
{
    // This is the working copy, so changes not yet confirmed with OK are copied too.
    copyLogicBlockToClipboard(*m_block);
}

// Adds the clipboard's expressions behind those already here instead of replacing them. The
// transition settings are dealt with first, then the mode, and the expressions last, because
// switching the mode converts whatever expressions are present. The clipboard is read again here,
// as its content may have changed since the button was enabled.
void LogicEditor::slotPasteLogicBlock()
{
    if (!m_model.lock())
        return;
    QDomDocument doc;
    const QDomElement root = clipboardLogicBlock(doc);
    if (root.isNull())
        return;
    VlmConfigSkinElementLogic node(root);

    const bool enabled = SkinElementLogicBlock::TransitionEnabled.read(node);
    const int time = SkinElementLogicBlock::TransitionTime.read(node);
    const int timing = SkinElementLogicBlock::TransitionTimingFunction.read(node);
    const int delay = SkinElementLogicBlock::TransitionDelay.read(node);
    // The question comes up only when the transition can be edited and at least one setting
    // differs. In all other cases the current settings stay.
    if (m_transitionGroup->isEnabled()
        && (enabled != m_block->transitionEnabled || time != m_block->transitionTime
            || timing != m_block->transitionTimingFunction || delay != m_block->transitionDelay)) {
        QMessageBox box(QMessageBox::Question, tr("Transition Settings"),
                        tr("The transition settings of the current logic block are different from those in the "
                           "clipboard.\nDo you want to keep the current transition settings, or copy the settings "
                           "from the clipboard?"),
                        QMessageBox::NoButton, this);
        box.addButton(tr("Keep"), QMessageBox::YesRole);
        QPushButton *copy = box.addButton(tr("Copy"), QMessageBox::NoRole);
        BcDialogRunner::current()->run(&box);
        // Only the Copy button changes anything; Keep, or closing the box in another way, leaves
        // the current settings.
        if (box.clickedButton() == copy) {
            // Each of these setters runs slotTransitionChanged if the value changes, and that
            // writes into the block what the fields can show. A pasted 15000 ms is held at 10
            // seconds and stored as 10000, so the block gets its exact times only after the
            // setters.
            m_transitionEnabled->setChecked(enabled);
            m_duration->setValue(time / 1000.0);
            m_easing->setCurrentIndex(std::max(0, m_easing->findData(timing)));
            m_delay->setValue(delay / 1000.0);
            // The clipboard's own values, also beyond what the spin boxes show.
            m_block->transitionTime = time;
            m_block->transitionDelay = delay;
            // The setters above count as a touch. With the flags left on, merely switching the
            // check box later would write the shown 10 seconds over the pasted 15000 ms.
            m_durationTouched = false;
            m_delayTouched = false;
        }
    }

    // Removes an expression still without conditions, such as the empty one a new block starts
    // with, so that it does not stay among the pasted ones and make accept() refuse the block.
    // Nothing is removed when the clipboard brings no expressions.
    if (!node.expressions.isEmpty() && !m_blocks.isEmpty() && m_blocks.last()->expression()->conditions.isEmpty())
        m_blocks.last()->deleteClicked(true);

    // The pasted values are in the clipboard's mode: switch first, as the selector does,
    // so that the expressions already here are converted and the pasted ones are not.
    const bool additive = SkinElementLogicBlock::AdditiveMode.read(node) && m_block->canBeAdditive();
    // Changing the index runs slotToggleLogicMode, which updates the block, the label and the
    // expression blocks together. Additive mode on the clipboard is dropped where this block
    // cannot be additive.
    if (m_mode && additive != (m_mode->currentIndex() == 1))
        m_mode->setCurrentIndex(additive ? 1 : 0);

    const int pastedProperty = SkinElementLogicBlock::Property.read(node);
    // A value makes sense only for the same property or between two colours. From text colour to
    // background colour the new values come along; from angle to alpha only the conditions do, and
    // the new value stays as the constructor left it.
    const bool sameKind = pastedProperty == m_logicProperty
                          || (isColorLogicProperty(pastedProperty) && isColorLogicProperty(m_logicProperty));
    for (VlmConfigSkinElementLogicExpression *pasted : std::as_const(node.expressions)) {
        // Built anew for this block and this editor's property instead of the one on the
        // clipboard; each condition is likewise tied to its new expression.
        auto expression = std::make_shared<SkinElementLogicExpression>(m_block.get(), m_logicProperty);
        for (VlmConfigSkinElementLogicCondition *conditionNode : std::as_const(pasted->conditions)) {
            auto condition = std::make_shared<SkinElementLogicCondition>(expression.get());
            readLogicCondition(*condition, conditionNode);
            expression->addCondition(condition);
        }
        if (sameKind)
            expression->newValue = SkinElementLogicExpression::NewValue.read(*pasted);
        m_block->addExpression(expression);
        appendBlock(expression);
    }
    // Once after the loop is enough, since it goes through all blocks, including the earlier last
    // one, which now needs a down button.
    updateMoveButtons();
}

void LogicEditor::buttonClicked(QAbstractButton *button)
{
    if (button == m_deleteButton) {
        emit signalRemoveLogicBlock(m_block);
        // Closes the dialog without going through accept(), so the removed block is not also sent
        // as created or modified.
        reject();
    } else if (button == m_copyButton) {
        slotCopyLogicBlock();
    } else if (button == m_pasteButton) {
        slotPasteLogicBlock();
    }
}

// Checks every expression before anything is sent. The first one without conditions brings up the
// warning and keeps the dialog open, with the working copy as it was.
void LogicEditor::accept()
{
    for (const SkinElementLogicExpressionSPtr &expression : std::as_const(m_block->expressions)) {
        if (expression->conditions.isEmpty()) {
            BcMessageBox::ask(QMessageBox::Warning, tr("Warning"),
                              tr("This logic block contains expressions without conditions.\nPlease make sure "
                                 "that all expressions have at least one condition!"),
                              QMessageBox::Ok, this);
            return;
        }
    }
    // m_isNew comes from the caller and alone decides which signal carries the block; whether a
    // block was found in the constructor plays no part here.
    if (m_isNew)
        emit signalCreateLogicBlock(m_block);
    else
        emit signalModifyLogicBlock(m_block);
    QDialog::accept();
}
