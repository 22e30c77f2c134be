// The palette's walk over the SVG images of SVG elements: paint colours in presentation
// attributes, inline styles and style sheets are collected as palette entries or
// rewritten to the entries' new colours.
#include "skineditor/model/bcskincolors.h"

#include "skin/skinelement.h"

#include <QDomNamedNodeMap>

#include <algorithm>
#include <cmath>

namespace bcskincolorssvg {

// One row of the table that drives the walk: the palette source a paint is filed under and the two
// SVG property names that carry its colour and its opacity. The same names serve as attribute
// names and, with a colon added, as keys in style texts.
struct SvgPaint
{
    int source;
    QLatin1String colorName;
    QLatin1String opacityName;
    // Style sheets are read for fill, stroke and stop colours only.
    bool inStyleSheet;
};

// The order of the rows matters. The walk keeps its results in arrays indexed by row, and it tests
// positions directly: row 0 must stay fill for the black default of shapes, and rows 0 and 1 must
// stay fill and stroke for "none" and for the paint an svg element passes down. Add new paints at
// the end.
const SvgPaint svgPaints[] = {
    {ColorSvgFill, QLatin1String("fill"), QLatin1String("fill-opacity"), true},
    {ColorSvgStroke, QLatin1String("stroke"), QLatin1String("stroke-opacity"), true},
    {ColorSvgStopColor, QLatin1String("stop-color"), QLatin1String("stop-opacity"), true},
    {ColorSvgFloodColor, QLatin1String("flood-color"), QLatin1String("flood-opacity"), false},
    {ColorSvgLightingColor, QLatin1String("lighting-color"), QLatin1String("lighting-opacity"), false},
};
constexpr int svgPaintCount = int(sizeof(svgPaints) / sizeof(svgPaints[0]));

// One paint of one element: its red, green and blue and its opacity, which may be read
// before or after the colour.
struct PaintState
{
    QColor rgb;
    // Stays opaque unless the colour text or an opacity property says otherwise.
    double alpha = 1.0;
    bool found = false;

    // Joins the two parts: #ff0000 with an opacity of 0.5 gives #80ff0000. Collecting and
    // rewriting both build their colour here, so a colour read again in apply mode comes out the
    // same as when it was collected.
    QColor color() const
    {
        QColor color(rgb.red(), rgb.green(), rgb.blue());
        color.setAlphaF(alpha);
        return color;
    }
};

// Tells values that point at a paint defined elsewhere from values that name a colour. Letter case
// and surrounding spaces do not matter, so " URL(#a)" counts as a reference.
bool isPaintReference(const QString &value)
{
    const QString trimmed = value.trimmed();
    return trimmed.startsWith(QLatin1String("url("), Qt::CaseInsensitive)
        || trimmed.compare(QLatin1String("currentColor"), Qt::CaseInsensitive) == 0
        || trimmed.compare(QLatin1String("inherit"), Qt::CaseInsensitive) == 0;
}

double clampedOpacity(double value)
{
    // Number parsing accepts the text "nan", and std::clamp would hand a NaN back unchanged, since
    // each comparison with it is false. An infinite value needs no such case, as it clamps to 0 or
    // 1.
    if (std::isnan(value))
        return 0;
    return std::clamp(value, 0.0, 1.0);
}

struct OpacityText
{
    bool ok = false;
    double value = 0;
    // Position and length cover the number alone, without the spaces around it, so that a
    // replacement leaves the spacing of the text as it was. The position counts from the start of
    // the whole text, not of the window.
    int position = 0;
    int length = 0;
};

// The longest leading part of the six characters after from that reads as a number.
OpacityText readStyleOpacity(const QString &text, int from)
{
    OpacityText result;
    const QString window = text.mid(from, 6);
    // Tries the longest part first and shortens it from the right. With "0.5;st" the parts of six,
    // five and four characters fail on the semicolon, and "0.5" is taken with a length of 3.
    // Starting from the short end would stop at "0".
    for (int n = window.size(); n > 0; --n) {
        const QString part = window.left(n);
        const QString number = part.trimmed();
        bool ok = false;
        const double value = number.toDouble(&ok);
        if (!ok || number.isEmpty())
            continue;
        result.ok = true;
        result.value = clampedOpacity(value);
        // Spaces before the number are stepped over: for " 0.5;}" the position is from + 1 and the
        // length 3.
        int leading = 0;
        while (leading < part.size() && part.at(leading).isSpace())
            ++leading;
        result.position = from + leading;
        result.length = number.size();
        return result;
    }
    return result;
}

// Writes the alpha with at most six significant digits: an alpha of 128 out of 255 gives
// "0.501961", an opaque colour gives "1".
QString opacityText(const QColor &color)
{
    return QString::number(color.alphaF(), 'g', 6);
}

// One replacement in a style sheet, made at its own place whatever other edits do.
struct SheetEdit
{
    // An index into the sheet as it was read, before any edit is made. A length of 0 marks an
    // insertion.
    int position;
    int length;
    QString text;
};

void addSheetEdit(QList<SheetEdit> &edits, const SheetEdit &edit)
{
    // Two entries acting on the same colour: the later one's value stays.
    for (SheetEdit &existing : edits) {
        // Position and length together identify a place, so an insertion never displaces a
        // replacement that starts at the same character.
        if (existing.position == edit.position && existing.length == edit.length) {
            existing.text = edit.text;
            return;
        }
    }
    edits.append(edit);
}

} // namespace bcskincolorssvg

// Finds where a colour ends without parsing CSS: it takes the first 20 characters and cuts from
// the right until QColor accepts the rest. "#ff0000;stroke:#00ff" shrinks to "#ff0000" with a
// length of 7. Cutting stops at three characters, the length of "red". Check that the colour is
// valid before using the length, which is set even when nothing could be read.
SvgColorPrefix parseColorPrefix(const QString &text)
{
    QString candidate = text.left(20).trimmed();
    QColor color = QColor::fromString(candidate);
    while (!color.isValid() && candidate.size() > 3) {
        candidate.chop(1);
        color = QColor::fromString(candidate);
    }
    // Leading spaces were trimmed away and are not counted. A caller that needs the place of the
    // colour must pass text that starts at the value itself, as the style sheet branch does
    // through styleValueStart.
    return {color, int(candidate.size())};
}

// Returns the index of the first character of the value after the key's first occurrence, or -1
// without the key. The key must include its colon: in "{fill: #fff}" the key "fill:" is found at
// 1, ends at 6, and the skipped space makes the result 7.
int styleValueStart(const QString &text, const QString &key)
{
    const int index = text.indexOf(key);
    if (index < 0)
        return -1;
    int position = index + int(key.size());
    while (position < text.size() && text.at(position) == QLatin1Char(' '))
        ++position;
    return position;
}

// Replaces all between the property's colon and the next semicolon, or the end of the text, and
// appends the property when it is absent. Setting fill to #00ff00 in "fill:#ff0000;stroke:none"
// gives "fill:#00ff00;stroke:none".
QString setStyleProperty(const QString &styleText, const QString &name, const QString &value)
{
    // The colon keeps "fill" from matching inside "fill-opacity".
    const QString key = name + QLatin1Char(':');
    const int index = styleText.indexOf(key);
    if (index < 0)
        return styleText + QStringLiteral("; ") + key + value;
    const int start = index + int(key.size());
    int end = styleText.indexOf(QLatin1Char(';'), start);
    if (end < 0)
        end = int(styleText.size());
    return styleText.left(start) + value + styleText.mid(end);
}

QList<const BcSkinColor *> BcSkinColors::svgEntriesFor(const SkinElementSPtr &element) const
{
    QList<const BcSkinColor *> result;
    // A null element gets an empty id.
    const QString id = element ? element->id() : QString();
    for (const BcSkinColor *entry : colors) {
        // With exposed colours bound, the elements listed in an entry decide, "*" standing for
        // every element, and an entry takes part even if its colour is unchanged. Otherwise an
        // entry applies to any element, provided that its colour has changed.
        if (externalizedMode) {
            if (!entry->skinElements.contains(id) && !entry->skinElements.contains(QStringLiteral("*")))
                continue;
        } else if (entry->newColor == entry->originalColor) {
            continue;
        }
        result.append(entry);
    }
    return result;
}

// Starts at the root with no inherited paint. Apply mode changes the given document in place; a
// document without a root element is left alone, because its null root is not an element.
void BcSkinColors::processSvg(QDomDocument &document, const SkinElementSPtr &element, bool apply)
{
    processSvgNode(document, document.documentElement(), element, apply, false);
}

// Visits the tree depth first. Both modes read a node's paints in the same way and differ only in
// what follows: collecting adds each paint as an entry, applying looks for entries whose source
// and original colour equal what was read. A style element is handled as a sheet of rules, any
// other element through its attributes. The inheritedPaint flag serves only to hold back the black
// default of shapes.
void BcSkinColors::processSvgNode(QDomDocument &document, const QDomNode &node, const SkinElementSPtr &element,
                                  bool apply, bool inheritedPaint)
{
    using bcskincolorssvg::PaintState;
    using bcskincolorssvg::svgPaintCount;
    using bcskincolorssvg::svgPaints;
    if (!node.isElement())
        return;
    QDomElement domElement = node.toElement();
    const QString tag = domElement.tagName();
    // Becomes true when an svg element carries a fill or stroke colour of its own, and then stays
    // true for everything below it.
    bool passPaint = inheritedPaint;
    PaintState paints[svgPaintCount];
    // Rows for which a colour was read. An opacity alone sets the alpha in paints but does not
    // enter a row here.
    QList<int> found;

    if (tag == QLatin1String("style")) {
        QString sheet = domElement.text();
        QList<bcskincolorssvg::SheetEdit> edits;
        int from = 0;
        while (true) {
            const int open = sheet.indexOf(QLatin1Char('{'), from);
            if (open < 0)
                break;
            const int close = sheet.indexOf(QLatin1Char('}'), open);
            if (close < 0)
                break;
            // Moved on before the continue statements below; otherwise a rule without colours
            // would be read again without end.
            from = close + 1;
            // The rule keeps its opening brace, so an index in the rule plus open is an index in
            // the sheet. In ".st0{fill:#ff0000;}" open is 4 and the colour starts at 6 in the
            // rule, hence at 10 in the sheet.
            const QString rule = sheet.mid(open, close - open + 1);
            PaintState rulePaints[svgPaintCount];
            int colorPosition[svgPaintCount];
            int colorLength[svgPaintCount];
            int opacityPosition[svgPaintCount];
            int opacityLength[svgPaintCount];
            QList<int> ruleFound;
            for (int i = 0; i < svgPaintCount; ++i) {
                colorPosition[i] = opacityPosition[i] = -1;
                colorLength[i] = opacityLength[i] = 0;
                if (!svgPaints[i].inStyleSheet)
                    continue;
                const QString colorKey = svgPaints[i].colorName + QLatin1Char(':');
                if (rule.contains(colorKey)) {
                    const int start = styleValueStart(rule, colorKey);
                    const SvgColorPrefix prefix = parseColorPrefix(rule.mid(start));
                    // Values such as "none" or "url(#a)" do not parse and leave the paint out of
                    // the rule's list.
                    if (prefix.color.isValid()) {
                        rulePaints[i].rgb = prefix.color;
                        rulePaints[i].alpha = prefix.color.alphaF();
                        ruleFound.append(i);
                        colorPosition[i] = open + start;
                        colorLength[i] = prefix.length;
                    }
                }
                const QString opacityKey = svgPaints[i].opacityName + QLatin1Char(':');
                if (rule.contains(opacityKey)) {
                    const bcskincolorssvg::OpacityText opacity =
                        bcskincolorssvg::readStyleOpacity(rule, int(rule.indexOf(opacityKey) + opacityKey.size()));
                    if (opacity.ok) {
                        // An explicit opacity replaces the alpha that came with the colour text.
                        rulePaints[i].alpha = opacity.value;
                        opacityPosition[i] = open + opacity.position;
                        opacityLength[i] = opacity.length;
                    }
                }
            }
            if (ruleFound.isEmpty())
                continue;
            if (!apply) {
                for (int i : std::as_const(ruleFound))
                    addColor(new BcSkinColor(svgPaints[i].source, rulePaints[i].color()));
                continue;
            }
            const QList<const BcSkinColor *> applied = svgEntriesFor(element);
            for (const BcSkinColor *entry : applied) {
                // The colours compared are those read from the sheet, not those written by an
                // earlier entry. With one entry turning red to blue and another blue to red, a red
                // fill matches only the first and ends up blue.
                for (int i : std::as_const(ruleFound)) {
                    if (entry->sourceType != svgPaints[i].source || entry->originalColor != rulePaints[i].color())
                        continue;
                    bcskincolorssvg::addSheetEdit(edits, {colorPosition[i], colorLength[i], entry->newColor.name(QColor::HexRgb)});
                    const QString alpha = bcskincolorssvg::opacityText(entry->newColor);
                    // An opacity already present is rewritten even for an opaque new colour, or
                    // the old transparency would remain. Without one, a declaration is needed only
                    // below 1, as a missing opacity means opaque.
                    if (opacityPosition[i] >= 0) {
                        bcskincolorssvg::addSheetEdit(edits, {opacityPosition[i], opacityLength[i], alpha});
                    } else if (entry->newColor.alphaF() < 1) {
                        const QString declaration = svgPaints[i].opacityName + QLatin1Char(':') + alpha + QLatin1Char(';');
                        const int end = colorPosition[i] + colorLength[i];
                        // The search may run into a later rule, so the result counts only if it
                        // lies before this rule's closing brace. In ".st0{fill:#ff0000;}" the
                        // semicolon is at 17 and the brace at 18, and the opacity goes in at 18.
                        // Without that semicolon it goes in at 17, right after the colour.
                        const int semicolon = sheet.indexOf(QLatin1Char(';'), end);
                        // A last declaration without its semicolon gets one before the opacity.
                        if (semicolon >= 0 && semicolon < close)
                            bcskincolorssvg::addSheetEdit(edits, {semicolon + 1, 0, declaration});
                        else
                            bcskincolorssvg::addSheetEdit(edits, {end, 0, QLatin1Char(';') + declaration});
                    }
                }
            }
        }
        // From the end backwards, so that no edit moves the place of another.
        std::stable_sort(edits.begin(), edits.end(), [](const bcskincolorssvg::SheetEdit &a, const bcskincolorssvg::SheetEdit &b) {
            return a.position > b.position;
        });
        for (const bcskincolorssvg::SheetEdit &edit : std::as_const(edits))
            sheet.replace(edit.position, edit.length, edit.text);
        m_svgColorsWritten += int(edits.size());
        // The sheet was read from all of the element's text and character data, so all
        // of it gives way to the rewritten sheet; a sheet without edits stays as it was.
        if (!edits.isEmpty()) {
            while (domElement.hasChildNodes())
                domElement.removeChild(domElement.firstChild());
            domElement.appendChild(document.createTextNode(sheet));
        }
    } else {
        const bool isSvg = tag == QLatin1String("svg");
        static const QStringList shapeTags = {QStringLiteral("path"), QStringLiteral("rect"), QStringLiteral("circle"),
                                              QStringLiteral("ellipse"), QStringLiteral("polygon")};
        const bool isShape = shapeTags.contains(tag);
        bool hasClass = false;
        bool hasStyle = false;
        bool hasFillAttribute = false;
        bool styleUsed = false;
        // The DOM keeps no order of attributes; visiting them by name makes a run
        // repeatable.
        QList<QPair<QString, QString>> attributes;
        const QDomNamedNodeMap map = domElement.attributes();
        for (int i = 0; i < map.count(); ++i) {
            const QDomAttr attribute = map.item(i).toAttr();
            attributes.append({attribute.name(), attribute.value()});
        }
        std::sort(attributes.begin(), attributes.end());
        // Keeps each row in the list once, so that no paint is collected or written twice for one
        // element.
        const auto markFound = [&found](int i) {
            if (!found.contains(i))
                found.append(i);
        };
        for (const auto &[name, value] : std::as_const(attributes)) {
            if (name == QLatin1String("class")) {
                hasClass = true;
                continue;
            }
            if (name == QLatin1String("style")) {
                hasStyle = true;
                for (int i = 0; i < svgPaintCount; ++i) {
                    const QString colorKey = svgPaints[i].colorName + QLatin1Char(':');
                    const int keyIndex = value.indexOf(colorKey);
                    if (keyIndex >= 0 && !found.contains(i)) {
                        const int colon = keyIndex + int(colorKey.size()) - 1;
                        // Only the colour is needed here, not its place: parseColorPrefix trims
                        // the leading spaces, and setStyleProperty later finds the declaration by
                        // its name.
                        const SvgColorPrefix prefix = parseColorPrefix(value.mid(colon + 1));
                        if (prefix.color.isValid()) {
                            paints[i].rgb = prefix.color;
                            paints[i].alpha = prefix.color.alphaF();
                            markFound(i);
                            styleUsed = true;
                        }
                    }
                    const QString opacityKey = svgPaints[i].opacityName + QLatin1Char(':');
                    const int opacityIndex = value.indexOf(opacityKey);
                    if (opacityIndex >= 0) {
                        const bcskincolorssvg::OpacityText opacity =
                            bcskincolorssvg::readStyleOpacity(value, opacityIndex + int(opacityKey.size()));
                        if (opacity.ok)
                            paints[i].alpha = opacity.value;
                    }
                }
                continue;
            }
            for (int i = 0; i < svgPaintCount; ++i) {
                if (name == svgPaints[i].colorName) {
                    // Noted before the value is looked at, so that fill="none" or a gradient also
                    // keeps the shape from being taken as black.
                    if (i == 0)
                        hasFillAttribute = true;
                    // "none" paints nothing for fill and stroke; for the other colours it
                    // reads like any unknown value.
                    if (i <= 1 && value == QLatin1String("none"))
                        break;
                    // A gradient, pattern or inherited paint is no colour: read as black
                    // it would be flattened by a recolouring of black.
                    if (bcskincolorssvg::isPaintReference(value))
                        break;
                    const QColor parsed = QColor::fromString(value.trimmed());
                    // Text that QColor cannot read counts as black, so flood-color="none" gives a
                    // black entry.
                    paints[i].rgb = parsed.isValid() ? parsed : QColor(Qt::black);
                    markFound(i);
                    if (isSvg && i <= 1)
                        passPaint = true;
                    break;
                }
                if (name == svgPaints[i].opacityName) {
                    bool ok = false;
                    const double opacity = value.trimmed().toDouble(&ok);
                    // Values outside the range are clamped, 1.5 to 1 and -0.2 to 0; text that is
                    // no number counts as 0.
                    paints[i].alpha = ok ? bcskincolorssvg::clampedOpacity(opacity) : 0.0;
                    break;
                }
            }
        }
        // Shapes without any paint are filled black, as SVG itself does.
        if (isShape && found.isEmpty() && !hasFillAttribute && !inheritedPaint && !hasClass && !hasStyle) {
            // The alpha is left alone: a rect whose only paint attribute is fill-opacity="0.5"
            // counts as black at half opacity.
            paints[0].rgb = QColor(Qt::black);
            found.append(0);
        }
        if (!found.isEmpty()) {
            if (!apply) {
                for (int i : std::as_const(found))
                    addColor(new BcSkinColor(svgPaints[i].source, paints[i].color()));
            } else {
                const QList<const BcSkinColor *> applied = svgEntriesFor(element);
                for (const BcSkinColor *entry : applied) {
                    for (int i : std::as_const(found)) {
                        if (entry->sourceType != svgPaints[i].source || entry->originalColor != paints[i].color())
                            continue;
                        const QString colorName = entry->newColor.name(QColor::HexRgb);
                        const QString alpha = bcskincolorssvg::opacityText(entry->newColor);
                        ++m_svgColorsWritten;
                        // Once a colour was read from the inline style, every paint of the element
                        // is written there, since an inline declaration takes precedence over a
                        // presentation attribute of the same name.
                        if (styleUsed) {
                            // Read afresh for each match, because an earlier match may already
                            // have changed the style.
                            QString style = domElement.attribute(QStringLiteral("style"));
                            style = setStyleProperty(style, svgPaints[i].colorName, colorName);
                            style = setStyleProperty(style, svgPaints[i].opacityName, alpha);
                            domElement.setAttribute(QStringLiteral("style"), style);
                        } else {
                            domElement.setAttribute(svgPaints[i].colorName, colorName);
                            // Written even when it is 1, so that an earlier opacity does not
                            // outlast the colour it belonged to.
                            domElement.setAttribute(svgPaints[i].opacityName, alpha);
                        }
                    }
                }
            }
        }
    }
    // Runs for a style element too, where the children are text nodes that return at once.
    for (QDomNode child = domElement.firstChild(); !child.isNull(); child = child.nextSibling())
        processSvgNode(document, child, element, apply, passPaint);
}
