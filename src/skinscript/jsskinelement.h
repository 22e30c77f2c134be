// Code generators of skin elements: one object per element of the skin's tree, which
// turns that element's settings into the JavaScript and inline CSS that build it in the
// player, and collects the element's event code for the writer.
#pragma once

#include "common/bcprogress.h"
#include "skin/skintypes.h"

#include <QMap>
#include <QRect>
#include <QString>
#include <QStringList>

#include <initializer_list>

class JavaScriptSkinBase;
class JsTextValue;

// Ordered map from CSS property name to value. A name beginning with "@" is written
// with the browser's vendor prefix too; a value beginning with "!" is a JavaScript
// expression spliced into the style text. Other values are plain CSS text.
using JsCssProperties = QMap<QString, QString>;

// A CSS text of the skin as a value of that map. Such a text that begins with "!" is no
// valid CSS, and would be taken for an expression: it becomes the expression of its own
// string literal, so that what a skin says is never run as code.
QString jsCssText(const QString &css);

class JsCommonSkinElement
{
public:
    JsCommonSkinElement() = default;
    virtual ~JsCommonSkinElement() = default;

    JavaScriptSkinBase *scope = nullptr;
    SkinElementSPtr element;
};

class JsSkinElement : public virtual JsCommonSkinElement
{
public:
    JsSkinElement(JavaScriptSkinBase *scope, const SkinElement *element);
    ~JsSkinElement() override;

    virtual QStringList writeCreate();
    // The element's style lines from its CSS properties (worked out once by a caller
    // that needs them too, or here).
    QStringList writeStyle(const JsCssProperties &properties);
    QStringList writeStyle() { return writeStyle(cssProperties()); }
    virtual int cornerInset() const;
    virtual JsCssProperties cssProperties() const;
    QStringList embedDataUrl(const QString &target, const QByteArray &bytes,
                             const QString &mimeType) const;
    QString innerCssStyles() const;
    virtual QStringList writeProperties();
    virtual QStringList writeAfterUpdate();
    virtual QStringList writeBehaviour();
    virtual QStringList writeUpdatePosition();
    virtual QStringList writeIsActive();
    virtual QStringList writeElementNodeId();
    virtual bool processFiles(const BcProgressSPtr &progress);
    virtual void writeEventHandlers();
    virtual void writeActiveChange();
    QRect modelRect() const;
    int parentBorderWidth() const;
    virtual int ownBorderWidth() const;
    QString horizontalPositionCss() const;
    QString verticalPositionCss() const;
    virtual QString widthCss() const;
    virtual QString heightCss() const;

    // The position values as they go into the CSS map: unchanged, or, when they hold
    // player placeholders, a "!" expression that computes them at run time.
    QString horizontalPositionJs() const;
    QString verticalPositionJs() const;

    QString scriptName() const;
    bool inMarkerTemplate() const;
    bool inCloner() const;
    bool inHotspot() const;

    // Event code of the element, by event name.
    void appendEventCode(const QString &key, const QStringList &lines);
    void addActivateCode(const QStringList &lines) { appendEventCode(QStringLiteral("activate"), lines); }
    void addDeactivateCode(const QStringList &lines) { appendEventCode(QStringLiteral("deactivate"), lines); }
    void addClickCode(const QStringList &lines) { appendEventCode(QStringLiteral("click"), lines); }
    void addDblClickCode(const QStringList &lines) { appendEventCode(QStringLiteral("dblclick"), lines); }
    void addMouseDownCode(const QStringList &lines) { appendEventCode(QStringLiteral("mousedown"), lines); }
    void addMouseUpCode(const QStringList &lines) { appendEventCode(QStringLiteral("mouseup"), lines); }
    void addMouseOverCode(const QStringList &lines) { appendEventCode(QStringLiteral("mouseover"), lines); }
    void addMouseOutCode(const QStringList &lines) { appendEventCode(QStringLiteral("mouseout"), lines); }
    void addMouseDownCode(const QString &line) { addMouseDownCode(QStringList{line}); }
    void addMouseUpCode(const QString &line) { addMouseUpCode(QStringList{line}); }
    void addMouseOverCode(const QString &line) { addMouseOverCode(QStringList{line}); }
    void addMouseOutCode(const QString &line) { addMouseOutCode(QStringList{line}); }
    void addMouseHoverCode(const QStringList &lines) { appendEventCode(QStringLiteral("mousehover"), lines); }
    void addPressedCode(const QStringList &lines) { appendEventCode(QStringLiteral("pressed"), lines); }
    void addSizeChangedCode(const QStringList &lines) { appendEventCode(QStringLiteral("sizechanged"), lines); }
    void addMediaEndedCode(const QStringList &lines) { appendEventCode(QStringLiteral("mediaended"), lines); }
    void addConditionTimerCode(const QStringList &lines) { appendEventCode(QStringLiteral("c_timer"), lines); }
    void addChangeNodeCode(const QStringList &lines) { appendEventCode(QStringLiteral("changenode"), lines); }
    void addConfigLoadedCode(const QStringList &lines) { appendEventCode(QStringLiteral("configloaded"), lines); }
    void addBeforeChangeNodeCode(const QStringList &lines) { appendEventCode(QStringLiteral("beforechangenode"), lines); }
    void addImagesReadyCode(const QStringList &lines) { appendEventCode(QStringLiteral("imagesready"), lines); }
    void addTilesReadyCode(const QStringList &lines) { appendEventCode(QStringLiteral("tilesready"), lines); }
    void addTilesRequestedCode(const QStringList &lines) { appendEventCode(QStringLiteral("tilesrequested"), lines); }
    void addFullscreenEnterCode(const QStringList &lines) { appendEventCode(QStringLiteral("fullscreenenter"), lines); }
    void addFullscreenExitCode(const QStringList &lines) { appendEventCode(QStringLiteral("fullscreenexit"), lines); }
    void addEnterVrCode(const QStringList &lines) { appendEventCode(QStringLiteral("entervr"), lines); }
    void addExitVrCode(const QStringList &lines) { appendEventCode(QStringLiteral("exitvr"), lines); }
    void addPlayerStateChangedCode(const QStringList &lines) { appendEventCode(QStringLiteral("playerstatechanged"), lines); }
    void addPlayerClickCode(const QStringList &lines) { appendEventCode(QStringLiteral("playerclick"), lines); }
    void addPlayerDblClickCode(const QStringList &lines) { appendEventCode(QStringLiteral("playerdblclick"), lines); }
    void addPlayerDownCode(const QStringList &lines) { appendEventCode(QStringLiteral("playerdown"), lines); }
    void addPlayerUpCode(const QStringList &lines) { appendEventCode(QStringLiteral("playerup"), lines); }
    void addLateInitCode(const QStringList &lines) { appendEventCode(QStringLiteral("_lateinit"), lines); }
    void addTimerCode(const QStringList &lines) { appendEventCode(QStringLiteral("_timer"), lines); }
    void addVariableChangedCode(const QString &variable, const QStringList &lines)
    {
        appendEventCode(QStringLiteral("varchanged_") + variable, lines);
    }

    // Whether event code is filed under the element's activation, mouse-over, hover or
    // pressed events; a test never changes what is written.
    bool hasActivationCode() const { return hasEventCode(QStringLiteral("activate")) || hasEventCode(QStringLiteral("deactivate")); }
    bool hasMouseOverCode() const { return hasEventCode(QStringLiteral("mouseover")); }
    bool hasMouseHoverCode() const { return hasEventCode(QStringLiteral("mousehover")); }
    bool hasPressedCode() const { return hasEventCode(QStringLiteral("pressed")); }

    // The model element as one of the model classes, or null when it is of another class.
    template<class Model>
    const Model *modelAs() const
    {
        return dynamic_cast<const Model *>(element.get());
    }

    QMap<QString, QStringList> eventCode;

protected:
    bool hasEventCode(const QString &key) const { return !eventCode.value(key).isEmpty(); }
    // The live preview shows a tiled placeholder picture where media would play.
    static void addPreviewBackground(JsCssProperties &map, const QString &picture);
    // Whether one of the element's own actions is started by one of the action sources.
    bool hasActionFrom(std::initializer_list<int> sources) const;

    // The style lines of a CSS property map; values are escaped for the single-quoted
    // literal they land in.
    static QStringList writeStyleLines(const JsCssProperties &properties);
    // Listener blocks that run call again after each player event of the list (event
    // indices; the timer alone when it is among them, since it covers all others).
    QStringList dependencyListeners(const QList<int> &events, const QString &call) const;
    // Expands the placeholders of a text value that the element's place in the tree
    // gives meaning to (hotspot values when asked, cloned node values inside a cloner,
    // the node title inside a marker template), then the player values; each expansion
    // is tidied of empty string pieces.
    void expandPlaceholders(JsTextValue &value, bool hotspotValues) const;
    // A file path or URL escaped for a string literal, with its slashes left as they are
    // so that the script names the file as it is written.
    static QString pathLiteralContent(const QString &path);
    // The element type key of the generator's model element.
    QString typeKey() const;
    // A model number in printf's %g form.
    static QString number(double value);
};

// Picks the generator class for a model element. The writer owns the result.
JsSkinElement *createJsSkinElement(JavaScriptSkinBase *scope, const SkinElementSPtr &element,
                                   bool preview);
