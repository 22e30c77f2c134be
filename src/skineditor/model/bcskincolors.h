// The colour palette of a skin: every colour that its elements' colour properties, their
// colour logic blocks and the paint of their SVG images use, one entry per colour and
// source. The palette binds the skin's exposed colours, takes an output's chosen colours
// and recolours the skin: through its controller as one undo step in the editor, or
// straight into a model of its own (the export's copy), which keeps no undo state.
#pragma once

#include "skin/skintypes.h"
#include "skineditor/model/bcskincolor.h"
#include "skineditor/model/skinpropertyids.h"

#include <QDomDocument>
#include <QList>
#include <QMultiMap>
#include <QObject>
#include <QPointer>
#include <QVariantMap>

#include <memory>
#include <set>
#include <tuple>

class BcSkinController;
class SkinModel2;

class BcSkinColors : public QObject
{
public:
    // The whole skin below its root, recoloured through the controller.
    BcSkinColors(BcSkinController *controller, const SkinSPtr &skin);
    // The whole skin below its root, recoloured in the model itself without undo, as the
    // export recolours its own copy of a skin.
    explicit BcSkinColors(const std::shared_ptr<SkinModel2> &model);
    // The given elements, as the colours dialog recolours a selection.
    BcSkinColors(BcSkinController *controller, const SkinSPtr &skin, const QList<SkinElementSPtr> &scope);
    ~BcSkinColors() override;

    void collectColors();
    // Stores the entry unless one of the same source and colour exists; the palette owns
    // the entry either way.
    void addColor(BcSkinColor *entry);
    // Collects (apply false) or rewrites (apply true) the paint colours of one parsed SVG
    // image of the element.
    void processSvg(QDomDocument &document, const SkinElementSPtr &element, bool apply);
    void processSvgNode(QDomDocument &document, const QDomNode &node, const SkinElementSPtr &element, bool apply,
                        bool inheritedPaint);

    // The export's binding: the skin's exposed colours mark their entries, and the output's
    // chosen colours (title to ARGB number) become the new colours.
    void applyExternalizedColors(const QList<SkinExternalizedColorSPtr> &records);
    void applyModifiedColors(const QVariantMap &map);

    // Writes the new colours into the skin: as the one undo step "Colorize Elements"
    // through the controller, else straight into the model.
    void colorizeElements();
    void colorizeLogicBlocks(const SkinElementSPtr &element, int logicProperty, const BcSkinColor *entry);

    // Exposure of colours under titles, as the colours dialog edits them. They change the
    // skin's list of exposed colours in place and take no undo step.
    void bindExternalizedColors(QList<SkinExternalizedColorSPtr> *list);
    void externalizeColor(BcSkinColor *entry, const QString &title, bool withAlpha);
    void unexternalizeColor(BcSkinColor *entry, const QString &title);
    void renameExternalizedColor(const QString &oldTitle, const QString &newTitle);
    QStringList elementIdsForSource(int sourceType) const;
    void clearExternalization(BcSkinColor *entry);

    // All entries: keys ascending, within a key in stored order.
    QList<BcSkinColor *> entries() const { return colors.values(); }
    // The key of a colour: "#" and alpha, red, green, blue as lower-case hexadecimal.
    static QString colorKey(const QColor &color) { return color.name(QColor::HexArgb); }

    QMultiMap<QString, BcSkinColor *> colors;
    QStringList titles;
    QPointer<BcSkinController> controller;
    SkinWPtr skin;
    // Set when the palette recolours the model itself.
    std::weak_ptr<SkinModel2> directModel;
    QList<SkinElementSPtr> scopeElements;
    QList<SkinElementSPtr> allElements;
    QList<SkinExternalizedColorSPtr> *externalizedColors = nullptr;
    QStringList scopeIds;
    bool externalizedMode = false;

private:
    void collectElement(const SkinElementSPtr &element);
    void collectLogicBlocks(const SkinElementSPtr &element, int backgroundSource, int borderSource, int textSource);
    // The entries that apply mode writes into an SVG image of the element, in palette order.
    QList<const BcSkinColor *> svgEntriesFor(const SkinElementSPtr &element) const;
    void insertEntry(BcSkinColor *entry);
    // The skin's exposures of the colours this recolouring changed take the new colours,
    // as a step of the running undo macro.
    void moveExposuresToNewColors(const SkinSPtr &strongSkin);
    // One changed value of an element, or a changed logic block: an undo command through
    // the controller, or the same change made in the model directly.
    void writeProperty(const SkinElementSPtr &element, const SkinElementSPtr &carrier,
                       SkinPropertyIds::PropertiesElements property);
    void writeLogicBlock(const SkinElementSPtr &element, const SkinElementLogicBlockSPtr &block);

    // What the running recolouring has changed: (element, colour property) and (element,
    // logic property, value index). A colour one entry writes may be another entry's
    // original colour (two colours swapped); what an entry changed stays as it wrote it.
    std::set<std::tuple<quintptr, int, int>> m_recoloured;
    // Colours the SVG walk has written in apply mode since it was last reset.
    int m_svgColorsWritten = 0;
};

// Every element below the skin's root, breadth first.
QList<SkinElementSPtr> skinElementsBreadthFirst(const Skin &skin);

// Whether the element's class takes colours of the source (0 fits every element, a null
// one included).
bool elementFitsColorSource(const SkinElementSPtr &element, int sourceType);

// A logic block's colour value "red/green/blue/alpha"; an invalid colour unless it has
// exactly four parts.
QColor logicColorValue(const QString &value);
QString logicColorText(const QColor &color);

// Helpers of the SVG colour walk, over inline style texts.
struct SvgColorPrefix
{
    QColor color;
    int length = 0;
};
SvgColorPrefix parseColorPrefix(const QString &text);
int styleValueStart(const QString &text, const QString &key);
QString setStyleProperty(const QString &styleText, const QString &name, const QString &value);
