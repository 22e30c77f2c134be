/*
 * Builds the rules that give a property of an element, or a skin variable, a new value under
 * conditions. A block names the property and owns a list of expressions, each with a value as text
 * and its conditions. A new expression asks initialLogicValue for the property's present value, so
 * it starts out from what the element already shows. In that text '/' separates the parts of one
 * value and '|' separates sides. Copying a block rebuilds its expressions and conditions as new
 * objects.
 */
#include "skin/skinelementlogicblock.h"

#include "skin/skinelementabstractrectangle.h"
#include "skin/skinelementcloner.h"
#include "skin/skinelementexternal.h"
#include "skin/skinelementpdf.h"
#include "skin/skinelementrectangle.h"
#include "skin/skinelementtext.h"
#include "skin/skinvariable.h"

namespace {

QString logicNumber(double v)
{
    // Six significant digits hide the noise of a float widened to double, so 0.1f gives "0.1".
    // From a million on the text turns to exponent form: 1234567 gives "1.23457e+06".
    return QString::number(v, 'g', 6);
}

QString logicColor(const QColor &c)
{
    // Channels run from 0 to 255 with alpha last, so opaque red is "255/0/0/255".
    return QStringLiteral("%1/%2/%3/%4").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

QString joinInts(const QList<int> &list)
{
    QStringList parts;
    for (int v : list)
        parts.append(QString::number(v));
    return parts.join(QLatin1Char('|'));
}

// Gives one half of a position or size. A CSS text has its '/' replaced by '|', because the caller
// joins the two halves with '/': "calc(100%/2)" becomes "calc(100%|2)". A value with a unit other
// than 0 gets two decimals, so 50 is "50.00", while with unit 0 it is "50".
QString positionPart(bool useCss, const QString &css, int unit, double value)
{
    if (useCss)
        return QString(css).replace(QLatin1Char('/'), QLatin1Char('|'));
    if (unit != 0)
        return QString::number(value, 'f', 2);
    return logicNumber(value);
}

} // namespace

QString initialLogicValue(const SkinElement *e, const SkinVariable *variable, int logicProperty,
                          bool additive)
{
    // The casts give null for a null element as well as for one of another class, so each case
    // needs only one test and a property the element does not have yields an empty text.
    const auto *resizable = dynamic_cast<const SkinElementResizable *>(e);
    const auto *abstractRect = dynamic_cast<const SkinElementAbstractRectangle *>(e);
    const auto *rectangle = dynamic_cast<const SkinElementRectangle *>(e);
    switch (logicProperty) {
    case LogicPosition:
        // An additive value is an offset to what is there, so it starts at zero for both axes and
        // does not need the element.
        if (additive)
            return QStringLiteral("0/0");
        if (!e)
            return QString();
        return positionPart(e->m_useXPosCss, e->m_xPosCss, e->m_xUnit, e->m_xValue)
            + QLatin1Char('/')
            + positionPart(e->m_useYPosCss, e->m_yPosCss, e->m_yUnit, e->m_yValue);
    case LogicSize:
        if (additive)
            return QStringLiteral("0/0");
        if (!resizable)
            return QString();
        // With a unit the stored number is taken as it is; without one width() and height() are
        // asked.
        return positionPart(resizable->useWidthCss, resizable->widthCss, resizable->wUnit,
                            resizable->wUnit != 0 ? resizable->m_width : resizable->width())
            + QLatin1Char('/')
            + positionPart(resizable->useHeightCss, resizable->heightCss, resizable->hUnit,
                           resizable->hUnit != 0 ? resizable->m_height : resizable->height());
    case LogicScaling:
        if (!e)
            return QString();
        return logicNumber(e->scaleX) + QLatin1Char('/') + logicNumber(e->scaleY);
    case LogicAngle:
        if (additive)
            return QStringLiteral("0/0");
        return e ? logicNumber(e->angle) : QString();
    case LogicVisible:
        if (!e)
            return QString();
        return e->visible ? QStringLiteral("true") : QStringLiteral("false");
    case LogicAlpha:
        return e ? logicNumber(e->alpha) : QString();
    case LogicBackgroundColor:
        return abstractRect ? logicColor(abstractRect->backgroundColor) : QString();
    case LogicBorderColor:
        if (!abstractRect)
            return QString();
        // Split colours are joined side by side, each with its own slashes:
        // "255/0/0/255|0/0/0/255" for the first two sides.
        if (abstractRect->splitBorderColor) {
            QStringList parts;
            for (const QColor &c : abstractRect->m_borderColorSplitValues)
                parts.append(logicColor(c));
            return parts.join(QLatin1Char('|'));
        }
        return logicColor(abstractRect->borderColor);
    case LogicBorderRadius:
        if (!rectangle)
            return QString();
        return rectangle->splitBorderRadius ? joinInts(rectangle->borderRadiusSplitValues)
                                            : QString::number(rectangle->borderRadius);
    case LogicImageBorderRadius:
        if (!resizable)
            return QString();
        return resizable->splitImageBorderRadius ? joinInts(resizable->imageBorderRadiusSplitValues)
                                                 : QString::number(resizable->imageBorderRadius);
    case LogicText:
        if (const auto *text = dynamic_cast<const SkinElementText *>(e))
            return text->text;
        return QString();
    case LogicTextColor:
        if (const auto *text = dynamic_cast<const SkinElementText *>(e))
            return logicColor(text->textColor);
        return QString();
    case LogicClonerRepeat:
        if (const auto *cloner = dynamic_cast<const SkinElementCloner *>(e))
            return logicNumber(cloner->clonerRepeat);
        return QString();
    case LogicExternalUrl:
        if (const auto *external = dynamic_cast<const SkinElementExternal *>(e))
            return external->url();
        return QString();
    case LogicVariable:
        // The only case that reads the variable, so a block of a variable works with a null
        // element.
        return variable ? variable->initValue : QString();
    case LogicPdfFile:
        if (const auto *pdf = dynamic_cast<const SkinElementPdf *>(e))
            return pdf->pdfFile();
        return QString();
    case LogicTabIndex:
        return e ? QString::number(e->tabIndex) : QString();
    case LogicBorderWidth:
        if (!abstractRect)
            return QString();
        return abstractRect->splitBorderWidth ? joinInts(abstractRect->m_borderWidthSplitValues)
                                              : QString::number(abstractRect->borderWidth());
    default:
        return QString();
    }
}

SkinElementLogicCondition::SkinElementLogicCondition(SkinElementLogicExpression *)
{
}

SkinElementLogicExpression::SkinElementLogicExpression(SkinElementLogicBlock *owningBlock,
                                                       int logicProperty)
    : block(owningBlock)
{
    if (owningBlock) {
        const SkinElementSPtr e = owningBlock->element();
        // The block must already have its variable and additive mode set, as both shape the text.
        // Later changes to the block do not alter it.
        newValue = initialLogicValue(e.get(), owningBlock->variable, logicProperty,
                                     owningBlock->additiveMode);
    }
}

// Makes an expression that belongs to a list instead of a block. Only the pointer to the list is
// kept, so the list must outlive the expression.
SkinElementLogicExpression::SkinElementLogicExpression(
    QList<SkinElementLogicExpressionSPtr> *list, const SkinElementSPtr &element)
    : filterList(list)
    , m_element(element)
{
}

SkinElementLogicExpression::SkinElementLogicExpression(const SkinElementLogicExpression &other)
    : block(other.block)
    , filterList(other.filterList)
    , m_element(other.m_element)
{
    // Each condition is copied into a new object, so editing the copy's conditions leaves the
    // source alone. The block and list pointers still refer to the same objects as the source's.
    for (const SkinElementLogicConditionSPtr &c : other.conditions)
        conditions.append(std::make_shared<SkinElementLogicCondition>(*c));
}

SkinElementLogicBlock::SkinElementLogicBlock(const SkinElementSPtr &element, int property)
    : logicProperty(property)
    , m_element(element)
{
}

// A block of a variable has no element, and its property is fixed to LogicVariable.
SkinElementLogicBlock::SkinElementLogicBlock(SkinVariable *owner)
    : logicProperty(LogicVariable)
    , variable(owner)
{
}

SkinElementLogicBlock::SkinElementLogicBlock(const SkinElementLogicBlock &other)
    : logicProperty(other.logicProperty)
    , transitionEnabled(other.transitionEnabled)
    , transitionTime(other.transitionTime)
    , transitionTimingFunction(other.transitionTimingFunction)
    , transitionDelay(other.transitionDelay)
    , additiveMode(other.additiveMode)
    , variable(other.variable)
    , m_element(other.m_element)
{
    for (const SkinElementLogicExpressionSPtr &source : other.expressions) {
        // Built with this block, so that the copy points to its new owner and not to the source
        // block. The constructor works out an initial value, which the next line replaces with the
        // source's own.
        auto state = std::make_shared<SkinElementLogicExpression>(this, logicProperty);
        state->newValue = source->newValue;
        for (const SkinElementLogicConditionSPtr &c : source->conditions)
            state->addCondition(std::make_shared<SkinElementLogicCondition>(*c));
        addExpression(state);
    }
}

// Tells whether the value may be added to the present one instead of replacing it. Position and
// size allow it only if neither axis is given as CSS text, since there is no number to add to. A
// variable allows it unless its type is 2.
bool SkinElementLogicBlock::canBeAdditive() const
{
    const SkinElementSPtr e = element();
    switch (logicProperty) {
    case LogicPosition:
        return e && !e->m_useXPosCss && !e->m_useYPosCss;
    case LogicSize: {
        const auto *resizable = dynamic_cast<const SkinElementResizable *>(e.get());
        // A null element or one that is not resizable has no size to add to and gives false.
        return resizable && !resizable->useWidthCss && !resizable->useHeightCss;
    }
    case LogicAngle:
        return true;
    case LogicVariable:
        return variable && variable->type != 2;
    default:
        return false;
    }
}
