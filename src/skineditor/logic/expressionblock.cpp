/*
 * Shows one logic expression: a condition table and, except in an action filter, editors for the
 * value the expression sets. The kind picks the editors in buildEditors, loadValue fills them from
 * the stored text, and newValueEdited turns them back into text. These three have to agree on the
 * format of each kind. setLogicMode switches between absolute and additive values. Edits go
 * straight into the shared expression and are then announced by signals; the order of the
 * expressions is left to whoever receives the move signals.
 */
#include "skineditor/logic/expressionblock.h"

#include "common/bccolorbutton.h"
#include "common/bcdialogrunner.h"
#include "common/bcimageutils.h"
#include "common/bcmarkdownhtmllineedit.h"
#include "skin/skinelement.h"
#include "skin/skinelementabstractrectangle.h"
#include "skin/skinelementcloner.h"
#include "skin/skinelementlogicblock.h"
#include "skin/skinelementrectangle.h"
#include "skin/skinelementresizable.h"
#include "skin/skinvariable.h"
#include "skineditor/logic/defaultvaluespinbox.h"
#include "skineditor/logic/logicedittable.h"
#include "skineditor/logic/splitvalueswidget.h"
#include "skineditor/model/skinmodel2.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>

namespace {

constexpr int expressionPercentUnit = 1;
constexpr int expressionMaximum = 10000;

// Fields run red, green, blue, alpha, so opaque red is 255/0/0/255. The slash leaves the bar free
// to separate the four colours of a split border.
QString expressionColorText(const QColor &color)
{
    return QStringLiteral("%1/%2/%3/%4").arg(color.red()).arg(color.green()).arg(color.blue()).arg(color.alpha());
}

// A colour from its stored text; invalid unless it has four fields.
QColor expressionColorFromText(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('/'));
    if (parts.size() != 4)
        return QColor();
    // A field outside 0 to 255 also gives an invalid colour, which callers check before they use
    // it.
    return QColor(parts.at(0).toInt(), parts.at(1).toInt(), parts.at(2).toInt(), parts.at(3).toInt());
}

// The split setting of the element that a split kind writes by; nothing when the
// element's class has no such setting.
std::optional<bool> expressionElementSplit(const SkinElement *element, int kind)
{
    // A border's colour and width each have their own split flag, so one may be split while the
    // other is not.
    if (kind == LogicBorderColor || kind == LogicBorderWidth) {
        if (const auto *r = dynamic_cast<const SkinElementAbstractRectangle *>(element))
            return kind == LogicBorderColor ? r->splitBorderColor : r->splitBorderWidth;
    } else if (kind == LogicBorderRadius) {
        if (const auto *r = dynamic_cast<const SkinElementRectangle *>(element))
            return r->splitBorderRadius;
    } else if (kind == LogicImageBorderRadius) {
        if (const auto *r = dynamic_cast<const SkinElementResizable *>(element))
            return r->splitImageBorderRadius;
    }
    return std::nullopt;
}

} // namespace

DeltaLabel::DeltaLabel(const QString &text, QWidget *parent)
    : QLabel(text, parent)
    , m_baseText(text)
{
}

void DeltaLabel::setDelta(bool delta)
{
    // Built from the kept base text, not from the shown one, so repeated calls never pile up delta
    // signs.
    setText(delta ? QString(QChar(0x0394)) + m_baseText : m_baseText);
}

ExpressionBlock::ExpressionBlock(const std::shared_ptr<SkinModel2> &skin, QWidget *ownerWindow,
                                 const SkinElementLogicExpressionSPtr &expression, int kind, QWidget *parent)
    : QWidget(parent)
    , m_expression(expression)
    , m_skin(skin)
    , m_ownerWindow(ownerWindow)
    , m_kind(kind)
{
    m_grid = new QGridLayout(this);
    m_grid->setContentsMargins(0, 0, 0, 0);
    int r = 0;
    // Expressions of a filter are joined by "or", so each but the first gets the label in a grid
    // row of its own, and everything below moves down by r = 1.
    if (m_kind == FilterKind && m_expression->filterList && m_expression->filterList->indexOf(m_expression) > 0) {
        m_orLabel = new QLabel(tr("or"), this);
        m_grid->addWidget(m_orLabel, 0, 0);
        r = 1;
    }
    m_table = new LogicEditTable(skin, this);
    connect(m_table, &LogicEditTable::signalEdited, this, &ExpressionBlock::emitEdited);
    m_table->setExpression(m_expression);
    m_grid->setColumnStretch(0, 2);
    m_grid->addWidget(m_table, r, 0);

    auto *buttons = new QWidget(this);
    buttons->setFixedWidth(130);
    auto *buttonRow = new QHBoxLayout(buttons);
    buttonRow->addStretch();
    // Filter expressions get neither move buttons nor value editors; m_up and m_down are tested
    // for null wherever they are used later.
    if (m_kind != FilterKind) {
        m_up = makeButton(QStringLiteral(":/images/actions/up.png"), tr("Move Expression up"));
        m_down = makeButton(QStringLiteral(":/images/actions/down.png"), tr("Move Expression down"));
        buttonRow->addWidget(m_up);
        buttonRow->addWidget(m_down);
        connect(m_up, &QPushButton::clicked, this, &ExpressionBlock::moveUpClicked);
        connect(m_down, &QPushButton::clicked, this, &ExpressionBlock::moveDownClicked);
    }
    buttonRow->addSpacing(10);
    m_remove = makeButton(QStringLiteral(":/images/actions/remove.png"), tr("Remove Expression"));
    buttonRow->addWidget(m_remove, 0, Qt::AlignTop);
    // A click never forces, so the guard for the last expression applies.
    connect(m_remove, &QPushButton::clicked, this, [this] { deleteClicked(false); });
    m_grid->addWidget(buttons, r, 1, 1, 1, Qt::AlignRight | Qt::AlignVCenter);

    auto *valueRow = new QHBoxLayout();
    valueRow->addStretch();
    if (m_kind != FilterKind)
        buildEditors(valueRow);
    m_grid->addLayout(valueRow, r + 1, 0, 1, 2);
    m_grid->addItem(new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Minimum), r + 2, 0);
    m_grid->setRowStretch(r + 3, 2);

    loadValue();
    if (m_expression->block)
        setLogicMode(m_expression->block->additiveMode, false);
    // Cleared last, because newValueEdited stores nothing while it is set: filling the editors
    // must not count as an edit by the user.
    m_building = false;
}

ExpressionBlock::~ExpressionBlock() = default;

// The block's element takes precedence; the expression's own is used when there is no block or the
// block has no element. May be null, so callers check.
SkinElementSPtr ExpressionBlock::element() const
{
    if (m_expression->block && m_expression->block->element())
        return m_expression->block->element();
    return m_expression->element();
}

SkinVariable *ExpressionBlock::variable() const
{
    return m_expression->block ? m_expression->block->variable : nullptr;
}

QPushButton *ExpressionBlock::makeButton(const QString &icon, const QString &toolTip)
{
    auto *button = new QPushButton(this);
    button->setIcon(QIcon(scaledPixmap(this, icon, QSize(20, 20), Qt::KeepAspectRatio)));
    button->setToolTip(toolTip);
    button->setMaximumWidth(25);
    button->setFlat(true);
    button->setDefault(false);
    // In a dialog, auto-default push buttons react to Enter, so finishing a text with Enter could
    // otherwise move or remove the expression.
    button->setAutoDefault(false);
    return button;
}

DefaultValueSpinBox *ExpressionBlock::makeOptionalBox(double minimum, double maximum, int decimals)
{
    auto *box = new DefaultValueSpinBox(this);
    box->setDecimals(decimals);
    box->setRange(minimum, maximum);
    // Starts out as the empty field. The signal is connected afterwards, so setting the range and
    // this value triggers no edit.
    box->setValue(minimum);
    connect(box, &QDoubleSpinBox::valueChanged, this, &ExpressionBlock::newValueEdited);
    return box;
}

// Creates the editors of the kind and leaves the other editor pointers alone. The later methods
// find out from these pointers which editor exists, so a new kind needs a case here and a matching
// format in loadValue and newValueEdited.
void ExpressionBlock::buildEditors(QHBoxLayout *row)
{
    const SkinElementSPtr e = element();
    auto text = [this](int minimumWidth = 0) {
        auto *field = new QLineEdit(this);
        if (minimumWidth > 0)
            field->setMinimumWidth(minimumWidth);
        // A text is taken when editing finishes, not at each key, whereas the number boxes below
        // report every change of value.
        connect(field, &QLineEdit::editingFinished, this, &ExpressionBlock::newValueEdited);
        return field;
    };
    auto number = [this](double minimum, double maximum, int decimals) {
        auto *box = new QDoubleSpinBox(this);
        box->setDecimals(decimals);
        box->setRange(minimum, maximum);
        connect(box, &QDoubleSpinBox::valueChanged, this, &ExpressionBlock::newValueEdited);
        return box;
    };
    auto booleans = [this] {
        auto *list = new QComboBox(this);
        list->addItem(tr("true"));
        list->addItem(tr("false"));
        connect(list, &QComboBox::currentIndexChanged, this, &ExpressionBlock::newValueEdited);
        return list;
    };
    auto color = [this] {
        auto *button = new BcColorButton();
        button->setParent(this);
        connect(button, &BcColorButton::signalColorChanged, this, &ExpressionBlock::newValueEdited);
        return button;
    };
    auto split = [this](int type, int corners, int maximum) {
        auto *widget = new SplitValuesWidget(type, corners, this);
        // The range matters only for integers; for colours the maximum passed in is ignored.
        if (type == SplitValuesWidget::Integers)
            widget->setRange(0, maximum);
        // The element's own split setting decides the form, so the user gets no switch here.
        widget->hideModeToggle();
        connect(widget, &SplitValuesWidget::singleValueChanged, this, &ExpressionBlock::newValueEdited);
        connect(widget, &SplitValuesWidget::splitValueChanged, this, &ExpressionBlock::newValueEdited);
        return widget;
    };
    QWidget *first = nullptr;
    QWidget *second = nullptr;
    QString firstCaption;
    QString secondCaption;
    switch (m_kind) {
    case LogicPosition: {
        firstCaption = tr("X:");
        secondCaption = tr("Y:");
        // Each axis is decided by itself: one with a CSS position gets a text field, the other may
        // still get a number box. The range starts at -10001 so that -10000 is still a real value
        // and only what lies below it means empty. Percent positions get two decimals.
        if (e && e->useXPosCss())
            first = m_firstText = text(120);
        else
            first = m_firstBox = makeOptionalBox(-10001, expressionMaximum, e && e->xUnit() == expressionPercentUnit ? 2 : 0);
        if (e && e->useYPosCss())
            second = m_secondText = text(120);
        else
            second = m_secondBox = makeOptionalBox(-10001, expressionMaximum, e && e->yUnit() == expressionPercentUnit ? 2 : 0);
        break;
    }
    case LogicSize: {
        firstCaption = tr("Width:");
        secondCaption = tr("Height:");
        const auto *r = dynamic_cast<const SkinElementResizable *>(e.get());
        // Here -1 stands for empty, which leaves 0 usable as a real size. setLogicMode lowers this
        // minimum in additive mode, where sizes may shrink.
        if (r && r->useWidthCss)
            first = m_firstText = text(120);
        else
            first = m_firstBox = makeOptionalBox(-1, expressionMaximum, r && r->wUnit != 0 ? 2 : 0);
        if (r && r->useHeightCss)
            second = m_secondText = text(120);
        else
            second = m_secondBox = makeOptionalBox(-1, expressionMaximum, r && r->hUnit != 0 ? 2 : 0);
        break;
    }
    case LogicScaling:
        firstCaption = tr("X:");
        secondCaption = tr("Y:");
        // The boxes hold percent while the stored text holds factors; loadValue multiplies by 100
        // and newValueEdited divides by it.
        first = m_firstBox = makeOptionalBox(-10001, expressionMaximum, 0);
        second = m_secondBox = makeOptionalBox(-10001, expressionMaximum, 0);
        m_firstBox->setSuffix(QStringLiteral("%"));
        m_secondBox->setSuffix(QStringLiteral("%"));
        break;
    case LogicAngle:
        firstCaption = tr("Angle:");
        first = m_number = number(-360, 360, 1);
        break;
    case LogicVisible:
        firstCaption = tr("Visible:");
        first = m_boolean = booleans();
        break;
    case LogicAlpha:
        firstCaption = tr("Alpha:");
        first = m_number = number(0, 1, 3);
        break;
    case LogicBackgroundColor:
        firstCaption = tr("Background Color:");
        first = m_color = color();
        break;
    case LogicBorderColor:
        firstCaption = tr("Border Color:");
        first = m_split = split(SplitValuesWidget::Colors, 0, 0);
        break;
    case LogicBorderRadius:
        firstCaption = tr("Border Radius:");
        first = m_split = split(SplitValuesWidget::Integers, 1, 999);
        break;
    case LogicImageBorderRadius:
        firstCaption = tr("Image Border Radius:");
        first = m_split = split(SplitValuesWidget::Integers, 1, 999);
        break;
    case LogicText: {
        firstCaption = tr("Text:");
        m_markdown = new BcMarkdownHtmlLineEdit(tr("Text"), false, QString(), false, this);
        // With the skin gone the field still works, only without placeholders.
        if (const std::shared_ptr<SkinModel2> skin = m_skin.lock())
            m_markdown->setPlaceholders(skin);
        connect(m_markdown, &BcMarkdownHtmlLineEdit::editingFinished, this, &ExpressionBlock::newValueEdited);
        first = m_markdown;
        break;
    }
    case LogicTextColor:
        firstCaption = tr("Text Color:");
        first = m_color = color();
        break;
    case LogicClonerRepeat: {
        firstCaption = tr("Cloner Repeat:");
        const auto *cloner = dynamic_cast<const SkinElementCloner *>(e.get());
        first = m_number = number(1, 999, cloner && cloner->clonerRepeatUnit == expressionPercentUnit ? 2 : 0);
        break;
    }
    case LogicExternalUrl:
        firstCaption = tr("External URL:");
        first = m_firstText = text();
        break;
    case LogicVariable: {
        const SkinVariable *v = variable();
        // Without a variable there is neither caption nor editor, and newValueEdited then leaves
        // the stored value as it is.
        if (!v)
            break;
        firstCaption = tr("Variable - %1:").arg(v->name);
        // The variable's type picks the editor: 0 a text, 1 a number, 2 a choice of true or false.
        // Any other type shows the caption alone.
        if (v->type == 0)
            first = m_firstText = text();
        else if (v->type == 1)
            first = m_number = number(-99999999.99, 99999999.99, 2);
        else if (v->type == 2)
            first = m_boolean = booleans();
        break;
    }
    case LogicPdfFile:
        firstCaption = tr("PDF File:");
        first = m_firstText = text();
        break;
    case LogicTabIndex:
        firstCaption = tr("Tab Index:");
        first = m_number = number(-1, 99, 0);
        break;
    case LogicCssClasses:
        firstCaption = tr("CSS Classes:");
        first = m_firstText = text();
        break;
    case LogicBorderWidth:
        firstCaption = tr("Border Width:");
        first = m_split = split(SplitValuesWidget::Integers, 0, 99);
        break;
    default:
        break;
    }
    // The order of adding is the order on screen: first caption and editor, then the second pair.
    if (!firstCaption.isEmpty()) {
        m_firstCaption = new DeltaLabel(firstCaption, this);
        row->addWidget(m_firstCaption);
    }
    if (first)
        row->addWidget(first);
    if (!secondCaption.isEmpty()) {
        m_secondCaption = new DeltaLabel(secondCaption, this);
        row->addWidget(m_secondCaption);
    }
    if (second)
        row->addWidget(second);
}

void ExpressionBlock::loadValue()
{
    const QString value = m_expression->newValue;
    // A dash means empty. Since a slash separates the two components, a slash inside a CSS text is
    // stored as a bar: calc(100%|2)/- splits into calc(100%|2) and a dash, shown as calc(100%/2)
    // and an empty field. componentText does the reverse.
    auto loadComponent = [](QLineEdit *text, DefaultValueSpinBox *box, const QString &field) {
        if (text)
            text->setText(field == QLatin1String("-") ? QString() : QString(field).replace(QLatin1Char('|'), QLatin1Char('/')));
        else if (box)
            box->setValue(field == QLatin1String("-") ? box->minimum() : field.toDouble());
    };
    switch (m_kind) {
    case LogicPosition:
    case LogicSize: {
        const QStringList fields = value.split(QLatin1Char('/'));
        // Text without exactly two components is not loaded, so the editors keep the state they
        // were built with.
        if (fields.size() == 2) {
            loadComponent(m_firstText, m_firstBox, fields.at(0));
            loadComponent(m_secondText, m_secondBox, fields.at(1));
        }
        break;
    }
    case LogicScaling: {
        const QStringList fields = value.split(QLatin1Char('/'));
        if (fields.size() == 2) {
            // A stored 1.50/- shows as 150% and an empty field.
            m_firstBox->setValue(fields.at(0) == QLatin1String("-") ? m_firstBox->minimum() : fields.at(0).toDouble() * 100);
            m_secondBox->setValue(fields.at(1) == QLatin1String("-") ? m_secondBox->minimum()
                                                                      : fields.at(1).toDouble() * 100);
        }
        break;
    }
    case LogicBackgroundColor:
    case LogicTextColor: {
        const QColor color = expressionColorFromText(value);
        // An unreadable colour leaves the button's colour alone.
        if (color.isValid())
            m_color->setColor(color, false);
        break;
    }
    case LogicBorderColor:
    case LogicBorderRadius:
    case LogicImageBorderRadius:
    case LogicBorderWidth: {
        const QStringList fields = value.split(QLatin1Char('|'));
        const bool colors = m_kind == LogicBorderColor;
        // The editor shows the form that an edit will write: the element's own split
        // setting decides, the stored text only where the element has no such setting.
        const std::optional<bool> elementSplit = expressionElementSplit(element().get(), m_kind);
        const bool split = elementSplit.value_or(fields.size() == 4);
        m_split->setSplitMode(split);
        for (int i = 0; i < 4; ++i) {
            // A single value fills all four places: 5 shows as 5, 5, 5, 5 in split mode.
            const QString field = fields.size() == 4 ? fields.at(i) : value;
            if (split) {
                if (colors) {
                    const QColor color = expressionColorFromText(field);
                    if (color.isValid())
                        m_split->setSplitValue(color, i);
                } else {
                    m_split->setSplitValue(field.toInt(), i);
                }
            }
        }
        if (!split) {
            // The other way round, four values shown unsplit are reduced to the first: 1|2|3|4
            // shows as 1.
            const QString single = fields.size() == 4 ? fields.first() : value;
            if (colors) {
                const QColor color = expressionColorFromText(single);
                if (color.isValid())
                    m_split->setValue(color);
            } else {
                m_split->setValue(single.toInt());
            }
        }
        break;
    }
    case LogicText:
        m_markdown->setText(value);
        break;
    default:
        // Only the exact text "false" selects false; anything else, an empty value included, shows
        // as true.
        if (m_boolean)
            m_boolean->setCurrentIndex(value == QLatin1String("false") ? 1 : 0);
        else if (m_firstText)
            m_firstText->setText(value);
        else if (m_number) {
            bool ok = false;
            const double number = value.toDouble(&ok);
            if (ok)
                m_number->setValue(number);
        }
        break;
    }
}

QString ExpressionBlock::boxText(const QDoubleSpinBox *box) const
{
    return LogicEditTable::numberText(box->value(), box->decimals());
}

// Gives one component of a position or size as stored. One of the two editors has to exist; when
// there is no text field, the box is used without a check.
QString ExpressionBlock::componentText(QLineEdit *text, DefaultValueSpinBox *box) const
{
    if (text)
        return text->text().isEmpty() ? QStringLiteral("-") : text->text().replace(QLatin1Char('/'), QLatin1Char('|'));
    // Additive mode turns allowEmpty off, so a value near the minimum is then a real offset and is
    // written as a number.
    if (box->allowEmpty() && box->value() < box->minimum() + 1)
        return QStringLiteral("-");
    return boxText(box);
}

// Every value editor ends up here. The whole value is put together again from all editors of the
// kind, not just from the one that changed.
void ExpressionBlock::newValueEdited()
{
    if (m_building)
        return;
    const QString before = m_expression->newValue;
    QString value;
    switch (m_kind) {
    case LogicPosition:
    case LogicSize:
        value = componentText(m_firstText, m_firstBox) + QLatin1Char('/') + componentText(m_secondText, m_secondBox);
        break;
    case LogicScaling: {
        // Works in percent: 150 is stored as 1.50, and a box within one of its minimum as a dash.
        auto factor = [](const DefaultValueSpinBox *box) {
            if (box->value() < box->minimum() + 1)
                return QStringLiteral("-");
            return QString::number(box->value() / 100, 'f', 2);
        };
        value = factor(m_firstBox) + QLatin1Char('/') + factor(m_secondBox);
        break;
    }
    case LogicBackgroundColor:
    case LogicTextColor:
        value = expressionColorText(m_color->color());
        break;
    case LogicBorderColor:
    case LogicBorderRadius:
    case LogicImageBorderRadius:
    case LogicBorderWidth: {
        const std::optional<bool> split = expressionElementSplit(element().get(), m_kind);
        // An element without the matching split setting gives no form to write, so the stored text
        // stays as loaded.
        if (!split)
            return;
        auto text = [this](const QVariant &v) {
            return m_kind == LogicBorderColor ? expressionColorText(v.value<QColor>()) : QString::number(v.toInt());
        };
        if (*split) {
            // All four values are written even when they are equal, so 5 on each side becomes
            // 5|5|5|5.
            QStringList parts;
            for (int i = 0; i < 4; ++i)
                parts << text(m_split->splitValue(i));
            value = parts.join(QLatin1Char('|'));
        } else {
            value = text(m_split->value());
        }
        break;
    }
    case LogicText:
        value = m_markdown->text();
        break;
    default:
        if (m_boolean)
            value = m_boolean->currentIndex() == 0 ? QStringLiteral("true") : QStringLiteral("false");
        else if (m_firstText)
            value = m_firstText->text();
        else if (m_number)
            value = boxText(m_number);
        else
            return;
        break;
    }
    // Stored before the signal, so that receivers already read the new value. An editor may report
    // without a real change, hence the comparison with the former text.
    m_expression->newValue = value;
    if (value != before)
        emit signalEdited();
}

// Switches captions, empty fields and limits to the given mode. With convertValues the numbers are
// also recalculated against the element's current position, size or angle, so that they still
// describe the same result. CSS text fields are not converted.
void ExpressionBlock::setLogicMode(bool additiveMode, bool convertValues)
{
    // Converting twice for the same mode would apply the offset twice.
    if (additiveMode == m_additive)
        return;
    m_additive = additiveMode;
    if (m_firstCaption)
        m_firstCaption->setDelta(additiveMode);
    if (m_secondCaption)
        m_secondCaption->setDelta(additiveMode);
    const SkinElementSPtr e = element();
    // Additive values are relative to the element. With x at 100, an absolute 150 becomes 150 -
    // 100 = 50, and going back gives 50 + 100 = 150.
    const double sign = additiveMode ? -1 : 1;
    if (m_kind == LogicPosition) {
        const double offsets[] = {e ? e->xValue() : 0, e ? e->yValue() : 0};
        DefaultValueSpinBox *boxes[] = {m_firstBox, m_secondBox};
        for (int i = 0; i < 2; ++i) {
            DefaultValueSpinBox *box = boxes[i];
            // An axis with a CSS text has no box and is skipped.
            if (!box)
                continue;
            // An empty box enters the sum as 0, not as the -10001 that stands for it.
            const double v = box->value() >= box->minimum() + 1 ? box->value() : 0;
            box->setAllowEmpty(!additiveMode);
            // Setting a changed number emits valueChanged, so newValueEdited rewrites the stored
            // text without a separate call.
            if (convertValues)
                box->setValue(v + sign * offsets[i]);
        }
    } else if (m_kind == LogicSize) {
        for (DefaultValueSpinBox *box : {m_firstBox, m_secondBox}) {
            if (box)
                box->setAllowEmpty(!additiveMode);
        }
        const auto *r = dynamic_cast<const SkinElementResizable *>(e.get());
        if (!r)
            return;
        // The offset has to be in the unit the box shows: the element's percent figure for a
        // percent unit, else its actual width or height.
        const double sizes[] = {r->wUnit == expressionPercentUnit ? double(r->widthValue()) : double(r->width()),
                                r->hUnit == expressionPercentUnit ? double(r->heightValue()) : double(r->height())};
        DefaultValueSpinBox *boxes[] = {m_firstBox, m_secondBox};
        for (int i = 0; i < 2; ++i) {
            DefaultValueSpinBox *box = boxes[i];
            if (!box)
                continue;
            // Read before the minimum changes, because raising the minimum clamps the box. Back
            // from additive with -50 on a width of 200, the box would jump to -1; the kept -50
            // gives the right 150.
            const double v = box->value();
            // Back in absolute mode -1 is the empty value again, so that a width of 0
            // stays a width of 0.
            box->setMinimum(additiveMode ? -box->maximum() : -1);
            if (convertValues)
                box->setValue(v + sign * sizes[i]);
        }
    } else if (m_kind == LogicAngle && convertValues && m_number) {
        // With the element at 30 degrees, an absolute 90 becomes 60 in additive mode, and 60 turns
        // back into 90.
        m_number->setValue(m_number->value() + sign * (e ? double(e->angle) : 0));
    }
}

// Takes the expression out of its filter or logic block and then removes this widget. The last
// expression is refused with a warning, since a filter or block is not to be left without one;
// force skips that check.
void ExpressionBlock::deleteClicked(bool force)
{
    if (m_kind == FilterKind) {
        QList<SkinElementLogicExpressionSPtr> *list = m_expression->filterList;
        if (!list)
            return;
        if (list->size() == 1 && !force) {
            QMessageBox box(QMessageBox::Warning, tr("Warning"),
                            tr("You cannot delete the last expression in an action filter!"), QMessageBox::Ok,
                            m_ownerWindow);
            BcDialogRunner::current()->run(&box);
            return;
        }
        // The list belongs to the filter, not to this widget. m_expression still holds the
        // expression, so it outlives its removal from the list.
        list->removeAll(m_expression);
    } else {
        SkinElementLogicBlock *block = m_expression->block;
        if (!block)
            return;
        if (block->expressions.size() == 1 && !force) {
            QMessageBox box(QMessageBox::Warning, tr("Warning"),
                            tr("You cannot delete the last expression in a logic block!"), QMessageBox::Ok,
                            m_ownerWindow);
            BcDialogRunner::current()->run(&box);
            return;
        }
        block->expressions.removeAll(m_expression);
    }
    // Deletion waits for the event loop, so a directly connected receiver still gets a live widget
    // in the signal below.
    deleteLater();
    emit signalDeleted(this);
}

// To be called again after a move, an insertion or a removal, since the neighbours' positions
// change as well. Does nothing for filter expressions, which have no move buttons.
void ExpressionBlock::updateButtons()
{
    const SkinElementLogicBlock *block = m_expression->block;
    if (!block || !m_up || !m_down)
        return;
    const auto index = block->expressions.indexOf(m_expression);
    // The first expression cannot go up and the last cannot go down; a sole expression is both and
    // shows neither button.
    m_up->setVisible(index != 0);
    m_down->setVisible(index != block->expressions.size() - 1);
}

void ExpressionBlock::showOrLabel()
{
    // When the expressions before it are removed, this one may become the first and its label has
    // to go. A block built as the first has no label to show.
    if (m_orLabel && m_expression->filterList)
        m_orLabel->setVisible(m_expression->filterList->indexOf(m_expression) > 0);
}

QSize ExpressionBlock::firstEditorSizeHint() const
{
    // The text fields were built with a minimum width of 120, so that width is reported in place
    // of their own hint.
    if (m_firstText && (m_kind == LogicPosition || m_kind == LogicSize))
        return QSize(120, 0);
    // The first editor that exists is the answer; a filter expression has none and reports an
    // empty size.
    for (QWidget *w : {static_cast<QWidget *>(m_firstText), static_cast<QWidget *>(m_firstBox),
                       static_cast<QWidget *>(m_number), static_cast<QWidget *>(m_boolean),
                       static_cast<QWidget *>(m_color), static_cast<QWidget *>(m_split),
                       static_cast<QWidget *>(m_markdown)}) {
        if (w)
            return w->sizeHint();
    }
    return QSize(0, 0);
}

QSize ExpressionBlock::secondEditorSizeHint() const
{
    if (m_secondText)
        return QSize(120, 0);
    if (m_secondBox)
        return m_secondBox->sizeHint();
    return QSize(0, 0);
}

void ExpressionBlock::emitEdited()
{
    emit signalEdited();
}

void ExpressionBlock::moveUpClicked()
{
    // Only asks for the move and names this block; the list of expressions is not touched here.
    emit signalMoveUp(this);
}

void ExpressionBlock::moveDownClicked()
{
    emit signalMoveDown(this);
}
