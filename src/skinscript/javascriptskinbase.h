// A writer scope: the code of one JavaScript class of the skin script, either the skin
// itself (its addSkin function) or a template class that the player instantiates many
// times (hotspot template, cloner instance, node marker's normal or active element).
// Element code generators reach the writer through their scope.
#pragma once

#include "skin/skinelementlogicblock.h"
#include "skin/skinplayerevent.h"
#include "skin/skintypes.h"
#include "skinscript/scriptsection.h"

#include <QList>
#include <QMap>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

class JavaScriptSkin;
class JsSkinElement;
class JsTextValue;

// The JavaScript class a writer scope produces.
enum ScriptKind { SkinScript = 0, HotspotTemplateScript = 1, ClonerScript = 2, NodeMarkerScript = 3 };

// Lines of a script that share one depth of indentation, one tab a level. The long runs
// of a large skin are taken from a scope's code as they are and indented only as they
// are written, instead of being copied with their tabs first.
struct ScriptRun
{
    int depth = 0;
    ScriptSection lines;
};
using ScriptRuns = QList<ScriptRun>;

// The lines of the runs, each with its run's tabs.
QStringList flattenedRuns(const ScriptRuns &runs);

class JavaScriptSkinBase
{
public:
    explicit JavaScriptSkinBase(JavaScriptSkin *writer);
    JavaScriptSkinBase(const JavaScriptSkinBase &) = delete;
    JavaScriptSkinBase &operator=(const JavaScriptSkinBase &) = delete;
    virtual ~JavaScriptSkinBase();

    virtual QStringList writeDeferredUpdatePosition(const QString &reference, double delay) const;
    virtual QStringList writeDeferredUpdateSize(const QString &reference, double delay) const;
    virtual QStringList writeElementAction(const SkinElementActionSPtr &action,
                                           const SkinElementSPtr &scopeRoot,
                                           const SkinElementSPtr &element);
    virtual QStringList writeAction(const SkinElementActionSPtr &action);
    // The statement of a variable action (set, arithmetic and logic on a skin variable).
    QStringList writeVariableAction(const SkinElementAction &action, const QString &operand);
    virtual JsSkinElement *generatorFor(const SkinElementSPtr &element) const;
    virtual SkinSPtr skin() const;
    virtual std::shared_ptr<BcObjectProject> project() const;
    // Code that a scope adds under a name; no scope adds any.
    virtual QStringList extraCode(const QString &name) const;
    virtual QStringList writeListeners();
    // The lines of this class's writeListeners as runs (writeListeners gives them
    // flattened); the scopes that write their listeners otherwise do not use it.
    ScriptRuns listenerRuns();
    virtual QStringList writeVisibilityCode(const SkinElementSPtr &element, double alpha,
                                            const QString &reference = QString());
    virtual QStringList writeElementUpdates(const SkinElementSPtr &element, bool visible, bool flag,
                                            const QString &reference);
    virtual void expandPlayerValues(JsTextValue &value);
    virtual void expandHotspotValues(JsTextValue &value);
    virtual void expandNodeValues(JsTextValue &value);
    virtual void expandNodeTitle(JsTextValue &value);
    // Turns the value's text into its JavaScript form (see jstextvalue.h).
    virtual void quoteJsString(JsTextValue &value, bool allowScript);
    virtual void expandUserData(JsTextValue &value);
    virtual void expandVariables(JsTextValue &value);
    virtual QStringList writeUpdateText(const QString &reference, const JsTextValue &value) const;
    virtual QStringList writeAltText(const QString &reference, const QString &altText) const;
    // Files lines under the player event of an event index.
    virtual void variableChangedEvents(int eventIndex, const QStringList &lines);
    virtual void registerText(QList<int> *keys, int key, const QString &text, QString *target);
    virtual void writeElementEvents(const SkinElementSPtr &element);
    virtual void writeAppendChild(const SkinElementSPtr &element, const SkinElementSPtr &scopeRoot,
                                  bool skipOwn);
    virtual void writeElementSections(const SkinElementSPtr &element);
    virtual void writeElementLogic(const SkinElementSPtr &element);
    virtual void writeLogicBlockChange(const SkinElementSPtr &element, SkinLogicProperty property,
                                       const SkinElementLogicBlockSPtr &block, const QString &transitionList);
    virtual void writeLogicBlockWrappers(const SkinElementSPtr &element, const SkinElementLogicBlockSPtr &block,
                                         const QStringList &code);
    virtual void writeIfChain(QStringList &lines, const SkinElementLogicExpressionSPtr &expression,
                              const SkinElementSPtr &element, bool elseForm);
    virtual QString conditionOperand(const SkinElementLogicConditionSPtr &condition,
                                     const SkinElementSPtr &element, bool isLast);
    virtual QString comparisonExpression(int comparison, const QString &left, const QString &right) const;
    virtual QString conditionSource(const SkinElementSPtr &element, int source) const;
    virtual void writeVariableLogic();
    void writeVariableLogicBlockChange(const SkinVariableSPtr &variable);
    void writeVariableLogicBlocks(const SkinElementLogicBlockSPtr &block, const QStringList &changeCode);
    virtual QStringList writeConditionChain(const SkinElementActionSPtr &action,
                                            const QStringList &statements);
    virtual QStringList writeLogicStateInit(const SkinElementSPtr &element);
    virtual QRect elementRect(const SkinElementSPtr &element) const;
    virtual void writeMouseActions(const SkinElementSPtr &element, const SkinElementSPtr &scopeRoot);
    // The parts of writeMouseActions, one per event.
    void writeActionSections(const SkinElementSPtr &element, const SkinElementSPtr &scopeRoot,
                             JsSkinElement &generator);
    void writeMouseStates(const SkinElementSPtr &element, JsSkinElement &generator);
    void writeMouseDownState(const SkinElementSPtr &element, JsSkinElement &generator, bool childrenWatch);
    void writeMouseOverState(const SkinElementSPtr &element, JsSkinElement &generator, bool childrenWatch);
    void writeHotspotProxyEvents(JsSkinElement &generator);
    void writeEventHandlers(const SkinElementSPtr &element, JsSkinElement &generator);
    virtual void panTiltExpression(const SkinElementSPtr &element);

    // Files go to the writer.
    void addFile(const QString &name, const QByteArray &data);
    void addSvgFile(const QString &name, const QByteArray &data, const QSize &size);

    // Event code of the scope by section.
    void addInitCode(const QStringList &lines) { eventCode[QStringLiteral("_init")] << lines; }
    void addLateInitCode(const QStringList &lines) { eventCode[QStringLiteral("_lateinit")] << lines; }
    void addTimerCode(const QStringList &lines) { eventCode[QStringLiteral("_timer")] << lines; }
    void addHotspotProxyClickCode(const QStringList &lines) { eventCode[QStringLiteral("hsproxyclick")] << lines; }
    void addHotspotProxyDblClickCode(const QStringList &lines) { eventCode[QStringLiteral("hsproxydblclick")] << lines; }
    void addHotspotProxyOutCode(const QStringList &lines) { eventCode[QStringLiteral("hsproxyout")] << lines; }
    void addHotspotProxyOverCode(const QStringList &lines) { eventCode[QStringLiteral("hsproxyover")] << lines; }

    JavaScriptSkin *writer() const { return m_writer; }

    SkinElementSPtr element;
    JavaScriptSkinBase *parentScope = nullptr;
    QList<JavaScriptSkinBase *> childScopes;
    ScriptSections eventCode;
    // A ScriptKind; tests and callers set it as a number.
    int kind = SkinScript;
    QString imageFolder;

protected:
    // The "_init" and "_lateinit" lines and one block per player event, as the template
    // classes write them ("me.bcEvent_<name>=function(<argument>) {").
    QStringList writeEventFunctions(const QString &argument) const;

private:
    JavaScriptSkin *m_writer = nullptr;
};

// The player event of an event index: below 100 the fixed table, from 100 up the change
// event of the variable that the writer numbered so.
QString playerEventName(int eventIndex, const JavaScriptSkin *writer);

// A transition assignment that honours the player's switch for disabling transitions.
QStringList transitionStyleCode(const QString &element, const QString &duration, const QString &timing,
                                const QString &delay);

// One statement that keeps a centred element centred after a size change.
void writeCenteredPosition(QStringList &lines, int indent, bool horizontal,
                           const QString &reference, const QString &extent, int border,
                           const QString &offset);

// The member of a template instance that runs its code for a player event, as written
// after the instance: ".bcEvent_<event>", or the bracket form when the event name (a
// variable's change event) holds characters that an identifier cannot.
QString eventFunctionMember(const QString &event);

// Runs a statement only for the hotspots that a hotspot proxy setting names.
QStringList hotspotProxyFilter(const QString &filter, const QString &statement);
