/*
 * Turns a skin model into the JavaScript that builds and drives the skin in a web page, and
 * collects the files that belong to it. The constructor indexes and names the elements, then
 * buildScopes gives each one a generator and opens the scopes their code goes into. scriptRuns
 * writes variable declarations, body and tail in that order, because writing the body can register
 * key code that the tail reads. The runs leave as lines, as bytes or through a device, while the
 * collected files leave through writeFiles.
 */
#include "skinscript/javascriptskin.h"

#include "common/bclogging.h"
#include "common/boundary/bcoutputbudget.h"
#include "skinscript/javascriptskinbase.h"
#include "skinscript/javascriptskincloneelement.h"
#include "skinscript/javascriptskincloneparent.h"
#include "skinscript/javascriptskinhotspot.h"
#include "skinscript/jsliteral.h"
#include "skinscript/jsskinelement.h"
#include "skinscript/skingzip.h"
#include "skinscript/skinvalueparsing.h"

#include "common/boundary/bccontainedpath.h"
#include "common/boundary/bcsavefile.h"
#include "common/bctextutils.h"
#include "project/bcproject.h"
#include "skin/bcskinimage.h"
#include "skin/skin.h"
#include "skin/skinactionsource.h"
#include "skin/skinenumerationtables.h"
#include "skin/skinelement.h"
#include "skin/skinelementcloner.h"
#include "skin/skinelementhotspot.h"
#include "skin/skinelementlogicblock.h"
#include "skin/skinvariable.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <deque>
#include <unordered_map>
#include <utility>

namespace javascriptskin {

// Lines of one fixed block, given as (indent, text) pairs.
QStringList indented(const QList<QPair<int, const char *>> &block)
{
    QStringList lines;
    // The number is the count of leading tabs: {2, "}"} becomes two tabs and a brace.
    for (const auto &entry : block)
        lines << QString(entry.first, QLatin1Char('\t')) + QLatin1String(entry.second);
    return lines;
}

// Script lines that set basePath. With base '?' they search the page's script tags for a source
// containing skin.js and keep everything up to and including its last slash, so a source ending in
// /tour/skin.js gives a path ending in /tour/. If several tags match, the last one counts. Any
// other non-empty base is taken as it is, and otherwise basePath stays empty.
QStringList basePathDetection()
{
    return indented({
        {0, "// auto detect base path"},
        {0, "if (base=='?') {"},
        {1, "var scripts = document.getElementsByTagName('script');"},
        {1, "for(var i=0;i<scripts.length;i++) {"},
        {2, "var src=scripts[i].src;"},
        {2, "if (src.indexOf('skin.js')>=0) {"},
        {3, "var p=src.lastIndexOf('/');"},
        {3, "if (p>=0) {"},
        {4, "basePath=src.substr(0,p+1);"},
        {3, "}"},
        {2, "}"},
        {1, "}"},
        {0, "} else"},
        {0, "if (base) {"},
        {1, "basePath=base;"},
        {0, "}"},
    });
}

// Script lines that probe the body's style for a prefixed Transform property. A browser that knows
// WebkitTransform gets cssPrefix '-webkit-'. There is no break, so the last match wins, and
// without a match the prefix stays empty.
QStringList vendorPrefixDetection()
{
    return indented({
        {0, "var prefixes='Webkit,Moz,O,ms,Ms'.split(',');"},
        {0, "for(var i=0;i<prefixes.length;i++) {"},
        {1, "if (typeof document.body.style[prefixes[i] + 'Transform'] !== 'undefined') {"},
        {2, "cssPrefix='-' + prefixes[i].toLowerCase() + '-';"},
        {1, "}"},
        {0, "}"},
    });
}

// A function of the skin object that walks the skin's DOM depth first from a start
// node; visit holds the per-node lines (indent 2 in the function).
QStringList domWalkFunction(const QString &header, const QStringList &locals, const QString &startNode,
                            const QStringList &visit, const QStringList &tail)
{
    // The result list comes before the stack, the pattern after it.
    QStringList lines;
    // The first local is declared before the stack and the others after it. For findElements this
    // gives r, stack, pat. With an empty list both mid calls return nothing, and the function
    // starts with its stack.
    lines << header << indentLines(locals.mid(0, 1), 1) << QStringLiteral("\tvar stack=[];")
          << indentLines(locals.mid(1), 1) << QStringLiteral("\tstack.push(%1);").arg(startNode) << QStringLiteral("\twhile(stack.length>0) {")
          << QStringLiteral("\t\tvar e=stack.pop();");
    lines << indentLines(visit, 2);
    // Children are pushed in document order and popped from the end, so the last child is visited
    // first. For children a, b and c the walk goes c, b, a, each with its whole subtree before the
    // next.
    lines << indented({
        {2, "if (e.hasChildNodes()) {"},
        {3, "for(var i=0;i<e.childNodes.length;i++) {"},
        {4, "stack.push(e.childNodes[i]);"},
        {3, "}"},
        {2, "}"},
        {1, "}"},
    });
    lines << indentLines(tail, 1) << QStringLiteral("}");
    return lines;
}

QStringList updateSize()
{
    return domWalkFunction(QStringLiteral("this.updateSize=function(startElement) {"), {},
                           QStringLiteral("startElement"),
                           {QStringLiteral("if (e.bcUpdatePosition) {"), QStringLiteral("\te.bcUpdatePosition();"),
                            QStringLiteral("}")},
                           {});
}

// CSS applies a transform list from right to left: the element is scaled first, then rotated, then
// moved. With rx 10, ry 0, a 90 and a scale of 2 the text is translate(10px,0px) rotate(90deg)
// scale(2,2). The default transform p.def stands in front without a separator.
QStringList parameterToTransform()
{
    return indented({
        {0, "var parameterToTransform=function(p) {"},
        {1, "return p.def + 'translate(' + p.rx + 'px,' + p.ry + 'px) rotate(' + p.a + 'deg) scale(' + p.sx "
            "+ ',' + p.sy + ')';"},
        {0, "}"},
    });
}

// The regular expression is built only in the pattern branch, so that a plain id with
// "(" or "[" never throws.
QStringList findElements()
{
    // The function returns a list that is empty when nothing matches. A plain id has to equal
    // bcId, while a pattern may match any part of it.
    return domWalkFunction(QStringLiteral("this.findElements=function(id,regex) {"),
                           {QStringLiteral("var r=[];"), QStringLiteral("var pat=regex ? new RegExp(id,'') : null;")},
                           QStringLiteral("me.divSkin"),
                           {QStringLiteral("if (regex) {"), QStringLiteral("\tif (pat.test(e.bcId)) r.push(e);"),
                            QStringLiteral("} else {"), QStringLiteral("\tif (e.bcId==id) r.push(e);"),
                            QStringLiteral("}")},
                           {QStringLiteral("return r;")});
}

// The walk starts at me.divSkin and not at this.divSkin: bodyLines passes the bare function to
// addListener, where this need not be the skin. An element may have both update functions, so the
// two are tested separately.
QStringList languageChanged()
{
    return domWalkFunction(QStringLiteral("this.languageChanged=function() {"), {}, QStringLiteral("me.divSkin"),
                           {QStringLiteral("if (e.bcUpdateText) {"), QStringLiteral("\te.bcUpdateText();"),
                            QStringLiteral("}"), QStringLiteral("if (e.bcUpdateAria) {"),
                            QStringLiteral("\te.bcUpdateAria();"), QStringLiteral("}")},
                           {});
}

// Lines for the changenode listener. They collect the markers that match the new node, by id in
// braces or by tag: '{node5}' has 7 characters, and substr(1, 5) yields node5. The test for a
// non-empty id keeps '{}' from matching when there is no current node. Then markers that dropped
// out are switched off and new ones switched on. A marker in both lists is left alone, so
// bcActivate does not run again for it. The tags come from me.bcUserdata, which the listener must
// refresh before these lines.
QStringList markerSwitching()
{
    return indented({
        {1, "var newMarker=[];"},
        {1, "var id=player.getCurrentNode();"},
        {1, "var i,j;"},
        {1, "var tags=me.bcUserdata.tags;"},
        {1, "for (i=0;i<nodeMarker.length;i++) {"},
        {2, "var match=false;"},
        {2, "if ((nodeMarker[i].bcMarkerNodeId.length > 0) && (nodeMarker[i].bcMarkerNodeId.charAt(0)=='{') "
            "&& (nodeMarker[i].bcMarkerNodeId.substr(1, nodeMarker[i].bcMarkerNodeId.length - 2)==id) && "
            "(id!='')) match=true;"},
        {2, "for(j=0;j<tags.length;j++) {"},
        {3, "if (nodeMarker[i].bcMarkerNodeId==tags[j]) match=true;"},
        {2, "}"},
        {2, "if (match) {"},
        {3, "newMarker.push(nodeMarker[i]);"},
        {2, "}"},
        {1, "}"},
        {1, "for(i=0;i<activeNodeMarker.length;i++) {"},
        {2, "if (newMarker.indexOf(activeNodeMarker[i])<0) {"},
        {3, "if (activeNodeMarker[i].bcMarkerNormal) {"},
        {4, "activeNodeMarker[i].bcMarkerNormal.style.visibility='inherit';"},
        {3, "}"},
        {3, "if (activeNodeMarker[i].bcMarkerActive) {"},
        {4, "activeNodeMarker[i].bcMarkerActive.style.visibility='hidden';"},
        {3, "}"},
        {3, "if (activeNodeMarker[i].bcDeactivate) {"},
        {4, "activeNodeMarker[i].bcDeactivate();"},
        {3, "}"},
        {3, "activeNodeMarker[i].bcIsMarkerActive=false;"},
        {2, "}"},
        {1, "}"},
        {1, "for(i=0;i<newMarker.length;i++) {"},
        {2, "if (activeNodeMarker.indexOf(newMarker[i])<0) {"},
        {3, "if (newMarker[i].bcMarkerNormal) {"},
        {4, "newMarker[i].bcMarkerNormal.style.visibility='hidden';"},
        {3, "}"},
        {3, "if (newMarker[i].bcMarkerActive) {"},
        {4, "newMarker[i].bcMarkerActive.style.visibility='inherit';"},
        {3, "}"},
        {3, "if (newMarker[i].bcActivate) {"},
        {4, "newMarker[i].bcActivate();"},
        {3, "}"},
        {3, "newMarker[i].bcIsMarkerActive=true;"},
        {2, "}"},
        {1, "}"},
        {1, "activeNodeMarker=newMarker;"},
    });
}

// Gives keyboard users the mouse handlers: Enter or the space bar calls the handler of the focused
// element if that is a skin element that has one. The handler's name fills both places marked %1,
// since arg replaces each occurrence of the lowest number.
QStringList activationListener(const char *event, const char *handler)
{
    const QString h = QLatin1String(handler);
    return {QStringLiteral("\tdocument.addEventListener('%1', function(e) {").arg(QLatin1String(event)),
            QStringLiteral("\t\tif (e.key === 'Enter' || e.key === ' ') {"),
            QStringLiteral("\t\t\tlet activeElement = document.activeElement;"),
            QStringLiteral("\t\t\tif (activeElement.classList.contains('bcskin') && activeElement.%1) "
                           "activeElement.%1();")
                .arg(h),
            QStringLiteral("\t\t}"), QStringLiteral("\t});")};
}

// YouTube's player API calls a global function of this name once it has loaded, so the text has to
// stand outside the skin function. The elements are told one second later, and those without
// bcYoutubeApiReady are passed over.
QStringList youtubeReadiness()
{
    return indented({
        {0, "function onYouTubeIframeAPIReady() {"},
        {1, "setTimeout(function(){"},
        {2, "var videoElements = document.querySelectorAll('.bcskin_video');"},
        {2, "for (var i=0; i<videoElements.length; i++) {"},
        {3, "if (videoElements[i].bcYoutubeApiReady) {"},
        {4, "videoElements[i].bcYoutubeApiReady();"},
        {3, "}"},
        {2, "}"},
        {1, "}, 1000);"},
        {0, "}"},
    });
}

// The code lines of one key, inserted as one text behind the indent of the first.
QString joinedKeyCode(const QStringList &lines)
{
    return lines.join(QLatin1Char('\n'));
}

} // namespace javascriptskin

// Prepares the model for writing but makes no scopes or generators; buildScopes does that. A null
// skin is accepted: the model steps are skipped, the other settings are still made, and the
// writing methods check for the missing skin themselves.
JavaScriptSkin::JavaScriptSkin(const SkinSPtr &skinArg, const QString &imageFolderArg, bool previewModeArg)
    : m_skin(skinArg)
{
    if (skinArg) {
        // Made before the first walk that searches the tree: the markers look up their
        // templates by id.
        m_elementIndex = std::make_unique<SkinElementIndex>(skinArg);
        // What an export may write grows with the elements it writes code for.
        if (BcOutputBudget *budget = BcOutputBudget::current())
            budget->addSkinElements(m_elementIndex->elementCount());
        skinArg->assignScriptNames();
        skinArg->markMarkerTemplates();
        skinArg->checkKeyTexts();
    }
    // Folders typed on Windows use backslashes, which Qt leaves alone on this system.
    imageFolder = QString(imageFolderArg).replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (imageFolder.endsWith(QLatin1Char('/')))
        imageFolder.chop(1);
    previewMode = previewModeArg;
    userAgent = QCoreApplication::applicationName() + QLatin1Char(' ')
                + QCoreApplication::applicationVersion();
}

// Frees what buildScopes created. allScopes has to finish its list before the first scope is
// deleted, because it finds the scopes through their parents' childScopes. The main scope is not
// in that list and goes last.
JavaScriptSkin::~JavaScriptSkin()
{
    qDeleteAll(allScopes());
    for (const auto &entry : generators)
        delete entry.second;
    generators.clear();
    delete mainScope;
}

// Lists the scopes level by level, each parent before its children, without the main scope.
// bodyLines depends on this order: read backwards, it gives the deepest scopes first. Before
// buildScopes the list is empty.
QList<JavaScriptSkinBase *> JavaScriptSkin::allScopes() const
{
    QList<JavaScriptSkinBase *> result;
    if (!mainScope)
        return result;
    std::deque<JavaScriptSkinBase *> queue(mainScope->childScopes.begin(), mainScope->childScopes.end());
    while (!queue.empty()) {
        JavaScriptSkinBase *scope = queue.front();
        queue.pop_front();
        result << scope;
        queue.insert(queue.end(), scope->childScopes.begin(), scope->childScopes.end());
    }
    return result;
}

// Finds the scope that the element itself opens. An element whose code merely lives in an
// ancestor's scope gives null, as the map holds no entry for it.
JavaScriptSkinBase *JavaScriptSkin::scopeOf(const SkinElementSPtr &element) const
{
    const auto it = m_scopesByElement.find(element.get());
    return it != m_scopesByElement.end() ? it->second : nullptr;
}

// Creates the scopes and one generator for each element in a single walk. It has to run before the
// script is written, or there is no main scope and the elements' code is missing. A second call
// returns at once, so nothing is created twice.
void JavaScriptSkin::buildScopes()
{
    const SkinSPtr skinModel = skin();
    if (!skinModel || !skinModel->rootElement || mainScope)
        return;
    if (!m_elementIndex)
        m_elementIndex = std::make_unique<SkinElementIndex>(skinModel);
    mainScope = new JavaScriptSkinBase(this);
    // An element's code lives in the scope of the nearest ancestor that opens one of its
    // own (a hotspot, a cloner, an element whose active state is used), or in the main
    // scope. Only the elements that open one are looked up: a map of every element to its
    // generator took some 64 bytes an element for the whole export.
    std::unordered_map<const SkinElement *, JavaScriptSkinBase *> openedScopes;
    const auto enclosingScope = [&](const SkinElementSPtr &e) {
        for (SkinElementSPtr ancestor = e->parent(); ancestor; ancestor = ancestor->parent()) {
            const auto it = openedScopes.find(ancestor.get());
            if (it != openedScopes.end())
                return it->second;
        }
        return mainScope;
    };
    // Breadth first means that an ancestor is handled before its descendants, so the scope it
    // opens is already in openedScopes when they look for it.
    skinBreadthFirst(skinModel->rootElement, [&](const SkinElementSPtr &e) {
        // As long as no scope has been opened, no ancestor can have one, and the climb to the root
        // is saved.
        JavaScriptSkinBase *parentScope = openedScopes.empty() ? mainScope : enclosingScope(e);
        JavaScriptSkinBase *scope = parentScope;
        if (auto *hotspot = dynamic_cast<SkinElementHotspot *>(e.get())) {
            auto *hotspotScope = new JavaScriptSkinHotspot(this);
            hotspotScope->hotspot = hotspot;
            scope = hotspotScope;
        } else if (auto *cloner = dynamic_cast<SkinElementCloner *>(e.get())) {
            auto *clonerScope = new JavaScriptSkinCloneElement(this);
            clonerScope->cloner = cloner;
            scope = clonerScope;
        } else if (e->activeStateUsed) {
            // This comes after the two casts, so a hotspot or cloner whose active state is used
            // still gets the scope of its own kind and not a second one.
            scope = new JavaScriptSkinCloneParent(this);
        }
        if (scope != parentScope) {
            scope->element = skinModel->elementPointer(e.get());
            scope->parentScope = parentScope;
            parentScope->childScopes << scope;
            openedScopes.emplace(e.get(), scope);
            m_scopesByElement.add(e.get(), scope);
        }
        // An element that opens a scope gets its generator in that new scope, not in the one
        // around it.
        generators.add(e.get(), createJsSkinElement(scope, e, previewMode));
    });
    // Both maps are filled during the walk and sealed once after the last entry, before anything
    // here looks them up or goes through them.
    generators.seal();
    m_scopesByElement.seal();
}

// Lets each generator deal with the files of its element. progress may be null. Canceling ends the
// loop before the next element, but stop is still called and the result is still true, so a caller
// has to ask the progress object whether the run was complete.
bool JavaScriptSkin::processFiles(const BcProgressSPtr &progress)
{
    if (progress) {
        progress->setMaximum(int(generators.size()));
        progress->start();
    }
    BcProgressSPtr handle = progress ? progress->asyncProgress() : BcProgressSPtr();
    // Without an asynchronous handle the generators get the plain progress object, which is null
    // if the caller gave none.
    if (!handle)
        handle = progress;
    for (const auto &entry : generators) {
        if (progress) {
            progress->increment();
            if (progress->isCanceled())
                break;
        }
        entry.second->processFiles(handle);
    }
    if (progress)
        progress->stop();
    return true;
}

// Writes the collected files into the output folder and goes on after a failure, so that one bad
// file does not hold back the others. Each failure leaves a text in writeErrors and makes the
// result false. A name that leads out of the folder is not written at all.
bool JavaScriptSkin::writeFiles(QStringList *paths)
{
    bool allWritten = true;
    const QDir folder(outputFolder);
    for (auto it = files.constBegin(); it != files.constEnd(); ++it) {
        const QString path = containedPath(outputFolder, it.key());
        if (path.isEmpty()) {
            const QString message = QCoreApplication::translate("Export", "File name '%1' leaves the output folder")
                                        .arg(it.key());
            qCWarning(lcSkinScript).noquote() << message;
            writeErrors << message;
            allWritten = false;
            continue;
        }
        // The path is listed before the attempt, so paths also holds files whose write then fails.
        if (paths)
            paths->append(path);
        QString refusal;
        if (!outputGate->writeWhole(path, it.value(), &refusal)) {
            // For a file that belongs to the user the gate's own reason is reported, otherwise a
            // general message with the path.
            writeErrors << (outputGate->isUsersFile(path) ? refusal
                                : QCoreApplication::translate("Export", "Cannot write to file '%1'").arg(path));
            ++unwrittenFiles;
            allWritten = false;
        }
    }
    return allWritten;
}

void JavaScriptSkin::addFile(const QString &name, const QByteArray &data, bool process)
{
    // A file added again under the same name replaces the earlier data.
    files.insert(name, data);
    if (process)
        processedFiles << name;
}

// Files a picture of the SVG and, unless svgToPng is set, the SVG itself. The name a.svg yields
// a.png and a.svg, and a.png comes in and stays a.png.
void JavaScriptSkin::addSvgFile(const QString &name, const QByteArray &data, const QSize &size)
{
    const QByteArray svg = gzipDecompress(data);
    QByteArray png;
    const QImage image = renderSvgToImage(svg, size);
    if (!image.isNull()) {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
    }
    // Only the suffix names the format: a folder called "x.svg" keeps its name.
    QString pngName = name;
    for (const QLatin1String suffix : {QLatin1String(".svgz"), QLatin1String(".svg")}) {
        // The comparison respects case: A.SVG matches neither suffix and becomes A.SVG.png below.
        if (pngName.endsWith(suffix)) {
            pngName.chop(suffix.size());
            pngName.append(QLatin1String(".png"));
            break;
        }
    }
    // A name that is the picture's own already (the SVG-to-PNG form) is taken as it is.
    if (pngName == name && !name.endsWith(QLatin1String(".png")))
        pngName.append(QLatin1String(".png"));
    files.insert(pngName, png);
    if (!svgToPng && pngName != name)
        files.insert(name, svg);
}

// Replaces the tags of exposed cloners by the tables set from outside. It runs before the body is
// written, because the cloners' code has to see the new tags. Keys that fit no cloner have no
// effect.
void JavaScriptSkin::applyExposedClonerTables()
{
    const SkinSPtr skinModel = skin();
    if (!skinModel || !skinModel->rootElement || exposedClonerTables.isEmpty())
        return;
    // A multimap, since several cloners may share one description. They then all receive the same
    // table.
    QMultiMap<QString, SkinElementCloner *> filed;
    skinBreadthFirst(skinModel->rootElement, [&](const SkinElementSPtr &e) {
        auto *cloner = dynamic_cast<SkinElementCloner *>(e.get());
        if (cloner && cloner->clonerSource == 1 && cloner->clonerExpose)
            filed.insert(cloner->clonerExposeDescription.isEmpty() ? cloner->id()
                                                                   : cloner->clonerExposeDescription,
                         cloner);
    });
    for (auto it = exposedClonerTables.constBegin(); it != exposedClonerTables.constEnd(); ++it) {
        // The backslash separates the tags: a\b gives a and b. An empty value gives a list with
        // one empty tag, not an empty list.
        const QStringList table = it.value().toString().split(QLatin1Char('\\'));
        const QList<SkinElementCloner *> cloners = filed.values(it.key());
        for (SkinElementCloner *cloner : cloners)
            cloner->setTableTags(table);
    }
}

namespace javascriptskin {

// A variable value as it goes into the script: text as a string literal, numbers and
// booleans parsed so that a configuration value can never splice code into the script.
QString variableValueLiteral(int type, const QString &value)
{
    // Type 0 is quoted, type 1 goes through the number parser, and type 2 becomes true for "true"
    // or "1" in any case and with spaces around it. So " TRUE " gives true and "yes" gives false.
    // The other types depend on what the text looks like.
    switch (type) {
    case 0:
        return jsDoubleQuoted(value);
    case 1:
        return jsShortestNumber(parseSkinNumber(value));
    case 2: {
        const QString v = value.trimmed().toLower();
        return v == QLatin1String("true") || v == QLatin1String("1") ? QStringLiteral("true")
                                                                     : QStringLiteral("false");
    }
    default: {
        // Hotspot and later types: literals pass as they are, anything else as a string.
        const QString v = value.trimmed();
        if (v.isEmpty())
            return QStringLiteral("false");
        bool isNumber = false;
        const double number = v.toDouble(&isNumber);
        if ((isNumber && std::isfinite(number)) || v == QLatin1String("true") || v == QLatin1String("false") || v == QLatin1String("null"))
            return v;
        return jsDoubleQuoted(value);
    }
    }
}

} // namespace javascriptskin

// Fills variableDeclarations with one addVariable call for each variable. scriptRuns puts them at
// the top of the skin function, so the variables exist before the body's code runs.
void JavaScriptSkin::writeVariableDeclarations()
{
    const SkinSPtr skinModel = skin();
    if (!skinModel)
        return;
    for (const SkinVariableSPtr &variable : std::as_const(skinModel->variables)) {
        if (!variable)
            continue;
        // Presence decides, not content: an empty configured value still overrides the variable's
        // initial value.
        const QString raw = skinConfiguration.contains(variable->name)
                                ? skinConfiguration.value(variable->name).toString()
                                : variable->initValue;
        const QString value = javascriptskin::variableValueLiteral(variable->type, raw);
        // The text starts with its own comma because it continues the options object after
        // ignoreInState. With property type 3 it is empty and the object ends there.
        const QString custom = variable->propertyType == 3
                                   ? QString()
                                   : QStringLiteral(", customProperty: { variableType: %1, propertyType: %2, "
                                                    "defaultValue: %3 }")
                                         .arg(QString::number(variable->type),
                                              QString::number(variable->propertyType), value);
        const QString ignore = variable->expose || variable->logicBlock ? QStringLiteral("1")
                                                                        : QStringLiteral("0");
        // All five texts go into one arg call. Chained calls would scan the inserted text again,
        // and a %2 inside a variable's name or value would be replaced.
        variableDeclarations << QStringLiteral("player.addVariable(%1, %2, %3, { ignoreInState: %4 %5 });")
                                    .arg(jsSingleQuoted(variable->name), QString::number(variable->type), value,
                                         ignore, custom);
    }
}

// Gives an event number to each variable that a logic block condition looks at. This runs before
// the body is written, so the numbers are fixed by then, in the order of the breadth-first walk.
// The root element's own logic blocks are left out.
void JavaScriptSkin::registerConditionVariables()
{
    const SkinSPtr skinModel = skin();
    if (!skinModel || !skinModel->rootElement)
        return;
    skinBreadthFirst(skinModel->rootElement, [&](const SkinElementSPtr &e) {
        if (e == skinModel->rootElement)
            return;
        for (const SkinElementLogicBlockSPtr &block : std::as_const(e->logicBlocks)) {
            if (!block)
                continue;
            for (const SkinElementLogicExpressionSPtr &expression : std::as_const(block->expressions)) {
                if (!expression)
                    continue;
                for (const SkinElementLogicConditionSPtr &condition : std::as_const(expression->conditions)) {
                    // findVariable may find nothing. registerVariableEvent takes the null pointer
                    // and registers no number.
                    if (condition && condition->logicTrigger == 18)
                        registerVariableEvent(skinModel->findVariable(condition->variableName).get());
                }
            }
        }
    });
}

// Returns the variable's event number and assigns one on first use. Variables are told apart by
// name, so asking twice gives the same number. The first one gets 100, the next 101, since a new
// number is one above the highest in use. 0 means there was no variable.
int JavaScriptSkin::registerVariableEvent(const SkinVariable *variable)
{
    if (!variable)
        return 0;
    for (auto it = conditionVariableIds.constBegin(); it != conditionVariableIds.constEnd(); ++it) {
        if (it.value() == variable->name)
            return it.key();
    }
    const int number = conditionVariableIds.isEmpty() ? 100 : conditionVariableIds.lastKey() + 1;
    conditionVariableIds.insert(number, variable->name);
    return number;
}

// Ties an element's key to one of its action sources. The source's table row tells which key event
// it belongs to. For a click, press or release the key calls the element's own handler through its
// script name. For a held key the statements themselves are stored and keySwitches writes them
// into the timer function. A source without a key event adds no code.
void JavaScriptSkin::registerKeyTrigger(const SkinElementSPtr &element, int source,
                                        const QStringList &statements, QSet<int> *callsWritten)
{
    // A key code of -1 stands for an element without a key.
    if (!element || element->keyCode == -1)
        return;
    // A code missing from the table is used unchanged. The result is the key under which both the
    // text and the code are filed, which is how keySwitches finds the text again.
    const int code = EnumTable::KeyCodeJs.value(element->keyCode, element->keyCode);
    keyTexts[code] = element->keyText;
    const QString name = element->scriptName;
    QMap<int, QStringList> *map = nullptr;
    QString call;
    const SkinActionSourceRow *row = skinActionSourceRow(source);
    switch (row ? row->keyEvent : SkinKeyEvent::None) {
    case SkinKeyEvent::Held:
        // Elements sharing a key add their statements one after the other. callsWritten plays no
        // part here, since each set of statements is new code and not a repeated call.
        keyHeldCode[code] << statements;
        return;
    case SkinKeyEvent::Click:
        map = &keyDownClickCode;
        call = QStringLiteral("me._%1.onclick.call(me._%1);").arg(name);
        break;
    case SkinKeyEvent::Down:
        map = &keyDownPressCode;
        call = QStringLiteral("me._%1.onmousedown.call(me._%1);").arg(name);
        break;
    case SkinKeyEvent::Up:
        map = &keyUpCode;
        call = QStringLiteral("me._%1.onmouseup.call(me._%1);").arg(name);
        break;
    case SkinKeyEvent::None:
        return;
    }
    // The handler already runs everything attached to its source. Without this check an element
    // with two click actions would get two onclick calls and run both actions twice for one key
    // press. A caller that passes null gets a call every time.
    if (callsWritten && callsWritten->contains(source))
        return;
    if (callsWritten)
        callsWritten->insert(source);
    (*map)[code] << call;
}

// Writes addSkinHotspot, which makes an instance of the template whose id the hotspot names and
// files it under that id, and the code that empties the table again. It also adds to the main
// scope's eventCode, so it has to run before that scope's listeners are written. Without a hotspot
// template it returns no lines.
QStringList JavaScriptSkin::writeHotspotTemplates()
{
    QStringList lines;
    if (!skin() || !mainScope)
        return lines;
    QList<JavaScriptSkinBase *> templates;
    const QList<JavaScriptSkinBase *> scopes = allScopes();
    for (JavaScriptSkinBase *scope : scopes) {
        if (dynamic_cast<JavaScriptSkinHotspot *>(scope) && scope->element)
            templates << scope;
    }
    if (templates.isEmpty())
        return lines;
    lines << QStringLiteral("me.addSkinHotspot=function(hotspot) {") << QStringLiteral("\tvar hsinst = null;");
    for (int i = 0; i < templates.size(); ++i) {
        const JavaScriptSkinBase *scope = templates.at(i);
        const QString id = jsSingleQuoted(scope->element->id());
        if (i > 0)
            lines << QStringLiteral("\t} else");
        // The last template has no condition and serves every id that matched none before it. With
        // templates A and B, a hotspot asking for X becomes a B, and its skinid is set to B so
        // that the table and the instance agree.
        if (i == templates.size() - 1)
            lines << QStringLiteral("\t{");
        else
            lines << QStringLiteral("\t\tif (hotspot.skinid==%1) {").arg(id);
        lines << QStringLiteral("\t\t\thotspot.skinid = %1;").arg(id)
              << QStringLiteral("\t\t\thsinst = new SkinHotspotClass_%1(me, hotspot);").arg(scope->element->scriptName);
        lines << QStringLiteral("\t\tif (!hotspotTemplates.hasOwnProperty(hotspot.skinid)) {")
              << QStringLiteral("\t\t\thotspotTemplates[hotspot.skinid] = [];") << QStringLiteral("\t\t}")
              << QStringLiteral("\t\thotspotTemplates[hotspot.skinid].push(hsinst);");
        for (auto it = scope->eventCode.constBegin(); it != scope->eventCode.constEnd(); ++it) {
            // Keys with a leading underscore, such as _timer, are not forwarded; the timer
            // function reaches the hotspot instances by a loop of its own.
            if (it.key().startsWith(QLatin1Char('_')) || it.value().isEmpty())
                continue;
            // The instances do not listen for the event themselves: the main scope hears it and
            // calls the matching function on each one. hasOwnProperty covers the time before the
            // first instance exists.
            mainScope->eventCode[it.key()]
                << QStringLiteral("if (hotspotTemplates.hasOwnProperty(%1)) {").arg(id)
                << QStringLiteral("\tfor(var i = 0; i < hotspotTemplates[%1].length; i++) {").arg(id)
                << QStringLiteral("\t\thotspotTemplates[%1][i]%2();").arg(id, eventFunctionMember(it.key()))
                << QStringLiteral("\t}") << QStringLiteral("}");
        }
    }
    lines << QStringLiteral("\t}") << QStringLiteral("\treturn hsinst;") << QStringLiteral("}");
    lines << QStringLiteral("me.removeSkinHotspots=function() {") << QStringLiteral("\thotspotTemplates = {};")
          << QStringLiteral("}");
    lines << QStringLiteral("player.addListener('hotspotsremoved',function() {")
          << QStringLiteral("\t\tme.removeSkinHotspots();") << QStringLiteral("});");
    return lines;
}

// Writes a switch over the key's text and, unless all keys have a text, a second one over its
// code. Each key lands in one of the two: code 65 with the text a becomes case 'a' in the first,
// and code 37 without a text becomes case 37 in the second. So a key press is not answered twice.
QStringList JavaScriptSkin::keySwitches(const QList<const QMap<int, QStringList> *> &maps, bool allKeysHaveText,
                                        const QString &textVariable, const QString &codeVariable,
                                        int indent) const
{
    const QString t0(indent, QLatin1Char('\t'));
    const QString t1 = t0 + QLatin1Char('\t');
    const QString t2 = t1 + QLatin1Char('\t');
    QStringList lines;
    lines << t0 + QStringLiteral("switch(%1) {").arg(textVariable);
    for (const QMap<int, QStringList> *map : maps) {
        for (auto it = map->constBegin(); it != map->constEnd(); ++it) {
            const QString text = keyTexts.value(it.key());
            if (text.isEmpty())
                continue;
            lines << t1 + QStringLiteral("case %1:").arg(jsSingleQuoted(text))
                  << t2 + javascriptskin::joinedKeyCode(it.value()) << t2 + QStringLiteral("break;");
        }
    }
    lines << t0 + QStringLiteral("}");
    if (!allKeysHaveText) {
        lines << t0 + QStringLiteral("switch(%1) {").arg(codeVariable);
        for (const QMap<int, QStringList> *map : maps) {
            for (auto it = map->constBegin(); it != map->constEnd(); ++it) {
                if (!keyTexts.value(it.key()).isEmpty())
                    continue;
                lines << t1 + QStringLiteral("case %1:").arg(it.key())
                      << t2 + javascriptskin::joinedKeyCode(it.value()) << t2 + QStringLiteral("break;");
            }
        }
        lines << t0 + QStringLiteral("}");
    }
    return lines;
}

// Writes one document listener for keydown or keyup. If any element reacts to a held key, the
// listener also notes the key on keydown and clears it on keyup, and the timer function reads that
// note. This happens outside the keyboard lock test, so a key released while the keyboard is
// locked does not stay noted as held.
QStringList JavaScriptSkin::keyListener(const QString &event, bool heldKeys, bool keyDown,
                                        const QList<const QMap<int, QStringList> *> &maps,
                                        bool allKeysHaveText) const
{
    QStringList lines;
    lines << QStringLiteral("\tdocument.addEventListener('%1', function(e) {").arg(event)
          << QStringLiteral("\t\tvar keyText = e.key;") << QStringLiteral("\t\tvar keyCode = e.which || e.keyCode;");
    if (heldKeys) {
        if (keyDown)
            lines << QStringLiteral("\t\tme.skinKeyPressedKey = e.keyCode;")
                  << QStringLiteral("\t\tme.skinKeyPressedText = e.key;");
        else
            lines << QStringLiteral("\t\tme.skinKeyPressedKey = 0;") << QStringLiteral("\t\tme.skinKeyPressedText = '';");
    }
    // With held keys alone the maps can be empty. The listener then just keeps the note and needs
    // no switch.
    bool anyCode = false;
    for (const QMap<int, QStringList> *map : maps)
        anyCode = anyCode || !map->isEmpty();
    if (anyCode) {
        lines << QStringLiteral("\t\tif (!player.getLockedKeyboard()) {");
        lines << keySwitches(maps, allKeysHaveText, QStringLiteral("keyText"), QStringLiteral("keyCode"), 3);
        lines << QStringLiteral("\t\t}");
    }
    lines << QStringLiteral("\t});");
    return lines;
}

QStringList JavaScriptSkin::runtimeStyleSheet(const Skin &skinModel) const
{
    QString css = skinModel.embeddedStylesheet + skinModel.codeElementStyles();
    // The order matters. Single quotes become double ones first, so that the font replacement
    // finds both spellings: url('fonts/a.woff') turns into url("fonts/a.woff") and then gets
    // $(skinbase) in front of fonts. simplified folds the line breaks into spaces, which puts the
    // sheet on one script line.
    css.replace(QLatin1Char('\''), QLatin1Char('"'));
    css = css.simplified();
    css.replace(QLatin1String("url(\"fonts/"), QLatin1String("url(\"$(skinbase)fonts/"));
    QStringList lines;
    lines << QStringLiteral("\tvar style = document.createElement('style');")
          << QStringLiteral("\tstyle.type = 'text/css';");
    // basePath is known only in the page, so the script itself replaces the placeholder when it
    // runs. A sheet without the placeholder is put in directly.
    if (css.contains(QLatin1String("$(skinbase)"))) {
        lines << QStringLiteral("\ths=%1;").arg(jsSingleQuoted(css))
              << QStringLiteral("\ths = hs.replace(/\\$\\(skinbase\\)/g,basePath);")
              << QStringLiteral("\tstyle.appendChild(document.createTextNode(hs));");
    } else {
        lines << QStringLiteral("\tstyle.appendChild(document.createTextNode(%1));").arg(jsSingleQuoted(css));
    }
    lines << QStringLiteral("\tdocument.head.appendChild(style);");
    return lines;
}

// Builds the inside of the skin function: shared variables, helper functions, addSkin with the
// main scope's elements, the template classes, and last the node and timer listeners. The two
// flags have to agree with the model, as the variables nodeMarker and hotspotTemplates are
// declared only when they are set and the code further down uses them.
ScriptRuns JavaScriptSkin::bodyLines(const Skin &skinModel, bool hasMarker, bool hasHotspot)
{
    using namespace javascriptskin;
    QStringList body;
    body << QStringLiteral("var me=this;") << QStringLiteral("var skin=this;") << QStringLiteral("var flag=false;");
    if (hasMarker)
        body << QStringLiteral("var nodeMarker=[];") << QStringLiteral("var activeNodeMarker=[];");
    if (hasHotspot)
        body << QStringLiteral("var hotspotTemplates={};");
    body << QStringLiteral("var skinKeyPressedKey = 0;") << QStringLiteral("var skinKeyPressedText = '';")
         << QStringLiteral("this.player=player;") << QStringLiteral("player.setApiVersion(7);")
         << QStringLiteral("this.player.skinObj=this;") << QStringLiteral("this.divSkin=player.divSkin;")
         << QStringLiteral("this.bcUserdata=player.userdata;") << QStringLiteral("this.lastSize={ w: -1,h: -1 };");
    body << QStringLiteral("var basePath=\"\";") << QStringLiteral("var cssPrefix=\"\";");
    body << basePathDetection();
    body << QStringLiteral("this.elementMouseDown={};") << QStringLiteral("this.elementMouseOver={};")
         << QStringLiteral("var i;")
         << QStringLiteral("var hs,el,els,elo,ela,elHorScrollFg,elHorScrollBg,elVertScrollFg,elVertScrollBg,elCornerBg;");
    body << vendorPrefixDetection();
    body << QString()
         << QStringLiteral("player.setMargins(%1,%2,%3,%4);")
                .arg(skinModel.marginLeft)
                .arg(skinModel.marginTop)
                .arg(skinModel.marginRight)
                .arg(skinModel.marginBottom)
         << QString();
    body << updateSize() << QString();
    body << QStringLiteral("player.addListener('changenode', function() { me.bcUserdata=player.userdata; });")
         << QString();
    body << parameterToTransform() << QString();
    body << findElements() << QString();
    body << QStringLiteral("this._=function(text, params) {") << QStringLiteral("\treturn player._(text, params);")
         << QStringLiteral("}") << QString();
    body << languageChanged();
    body << QStringLiteral("player.addListener('sizechanged', function () { me.updateSize(me.divSkin);});")
         << QStringLiteral("player.addListener('languagechanged', this.languageChanged);") << QString();

    // Template classes first (deepest first), so that the event code they forward to
    // their parents and the writer state they fill are there for the main scope.
    QStringList templateClasses;
    const QList<JavaScriptSkinBase *> scopes = allScopes();
    for (auto it = scopes.crbegin(); it != scopes.crend(); ++it)
        templateClasses << (*it)->writeListeners();
    templateClasses << writeHotspotTemplates();
    ScriptRuns mainClass;
    // Taken after writeHotspotTemplates, which has just added forwarding code to this scope's
    // events.
    if (mainScope)
        mainClass = mainScope->listenerRuns();

    body << QStringLiteral("this.addSkin=function() {") << QStringLiteral("\tvar hs='';")
         << QStringLiteral("\tthis.bcCurrentTime=new Date().getTime();");
    // exchange moves the lines gathered so far into the first run and leaves body empty for the
    // lines behind the main class. The main class keeps its own runs and is not copied into the
    // list.
    ScriptRuns runs{ScriptRun{0, ScriptSection(std::exchange(body, QStringList()))}};
    runs << mainClass;
    body << QStringLiteral("};");
    // The classes stand behind addSkin in the text although they were written first. That is fine
    // for the page, since addSkin is called from the tail, after they are defined.
    body << templateClasses;
    body << QStringLiteral("player.addListener('changenode', function() {")
         << QStringLiteral("\tme.bcUserdata=player.userdata;");
    if (hasMarker)
        body << markerSwitching();
    body << QStringLiteral("});");

    body << QStringLiteral("me.skinTimerEvent=function() {") << QStringLiteral("\tme.bcCurrentTime=new Date().getTime();");
    // Read this late because writing the elements may add to the timer code.
    if (mainScope)
        body << indentLines(mainScope->eventCode.value(QStringLiteral("_timer")), 1);
    // Code for held keys runs on each timer event, not on the browser's key repeat. It reads the
    // key that keyListener noted and tests the keyboard lock itself.
    if (!keyHeldCode.isEmpty()) {
        body << QStringLiteral("\tif (!player.getLockedKeyboard()) {");
        body << keySwitches({&keyHeldCode}, skinModel.keyTextsComplete, QStringLiteral("me.skinKeyPressedText"),
                            QStringLiteral("me.skinKeyPressedKey"), 2);
        body << QStringLiteral("\t}");
    }
    if (hasHotspot) {
        body << QStringLiteral("\tfor (const id in hotspotTemplates) {")
             << QStringLiteral("\t\tconst tmpl=hotspotTemplates[id];")
             << QStringLiteral("\t\ttmpl.forEach(function(hotspot) {")
             << QStringLiteral("\t\t\tif (hotspot.hotspotTimerEvent) {")
             << QStringLiteral("\t\t\t\thotspot.hotspotTimerEvent();") << QStringLiteral("\t\t\t}")
             << QStringLiteral("\t\t});") << QStringLiteral("\t};");
    }
    body << QStringLiteral("};") << QStringLiteral("player.addListener('timer', me.skinTimerEvent);");
    runs << ScriptRun{0, ScriptSection(body)};
    return runs;
}

// Writes the whole script as runs of lines, each with its indent. The steps depend on each other:
// cloner tables and variable numbers must be settled before the body, and the tail has to wait for
// the body. Without a skin or a root element the result is empty.
ScriptRuns JavaScriptSkin::scriptRuns()
{
    using namespace javascriptskin;
    const SkinSPtr skinModel = skin();
    if (!skinModel || !skinModel->rootElement)
        return ScriptRuns();
    // Set here so that the root has a fixed name, whatever assignScriptNames gave it.
    skinModel->rootElement->scriptName = QStringLiteral("rootElement");
    // What the texts' includes add counts against the skin's own text limits: a few
    // kilobytes of skin must not unfold into a script of gigabytes.
    BcTextExpansion texts(BcOutsideKind::SkinDescription);
    const BcTextExpansion::Scope textScope(&texts);
    const bool hasMarker = skinModel->rootElement->firstMarker() != nullptr;
    const bool hasHotspot = skinModel->rootElement->firstHotspotTemplate() != nullptr;
    // Variable event numbers are handed out afresh by every generation.
    conditionVariableIds.clear();
    applyExposedClonerTables();
    writeVariableDeclarations();
    registerConditionVariables();

    ScriptRuns body = bodyLines(*skinModel, hasMarker, hasHotspot);

    // A set generatedAt makes the header line the same in every run; otherwise it carries the
    // current time.
    const QDateTime when = generatedAt.isValid() ? generatedAt : QDateTime::currentDateTime();
    QStringList lines;
    lines << QStringLiteral("// Bramble Crest Software - Skin") << QStringLiteral("// ") + jsCommentText(userAgent)
          << QStringLiteral("// Filename: ") + jsCommentText(QFileInfo(skinModel->fileName).fileName())
          << QStringLiteral("// Generated ") + when.toString(Qt::ISODate) << QString()
          << QStringLiteral("function turnscopeSkin(player,base) {");
    lines << indentLines(variableDeclarations, 1);
    QStringList tail;
    // The call that builds the skin stands in the tail because all functions, classes and
    // listeners of the body must be defined by then.
    tail << QStringLiteral("\tme.addSkin();");
    if (!skinModel->embeddedStylesheet.trimmed().isEmpty())
        tail << runtimeStyleSheet(*skinModel);
    const bool allKeysHaveText = skinModel->keyTextsComplete;
    // The key maps are examined after bodyLines has returned, so code registered while the
    // elements were written is included. A keyup listener is also needed when there are only held
    // keys, to clear the note.
    if (!keyDownClickCode.isEmpty() || !keyDownPressCode.isEmpty() || !keyHeldCode.isEmpty())
        tail << keyListener(QStringLiteral("keydown"), !keyHeldCode.isEmpty(), true,
                            {&keyDownClickCode, &keyDownPressCode}, allKeysHaveText);
    if (!keyUpCode.isEmpty() || !keyHeldCode.isEmpty())
        tail << keyListener(QStringLiteral("keyup"), !keyHeldCode.isEmpty(), false, {&keyUpCode}, allKeysHaveText);
    tail << activationListener("keyup", "onclick") << activationListener("keydown", "onmousedown")
         << activationListener("keyup", "onmouseup");
    tail << QStringLiteral("\tme.skinTimerEvent();");
    if (skinModel->rootElement->hasTextElement())
        tail << QStringLiteral("\tdocument.fonts.onloadingdone = () => {")
             << QStringLiteral("\t\tme.updateSize(me.divSkin);") << QStringLiteral("\t}");
    if (!translations.isEmpty())
        tail << QStringLiteral("\tplayer.addTranslations(%1)").arg(translations)
             << QStringLiteral("\tif (!player.languageSet) player.setLanguage(window.navigator.language);");
    tail << QStringLiteral("};");
    // The skin function is closed by now, which leaves the function global.
    if (usesYoutubeApi)
        tail << youtubeReadiness();
    // The body is written one tab in.
    ScriptRuns runs{ScriptRun{0, ScriptSection(lines)}};
    // Each run is moved, not copied. Adding one to its depth indents all its lines at once without
    // touching the text.
    for (ScriptRun &run : body) {
        ++run.depth;
        runs << std::move(run);
    }
    runs << ScriptRun{0, ScriptSection(tail)};
    if (texts.refused()) {
        // The script lacks what was refused: it must not replace the previous one.
        writeErrors << texts.refusal();
        ++unwrittenFiles;
    }
    return runs;
}

QStringList JavaScriptSkin::generate()
{
    return flattenedRuns(scriptRuns());
}

namespace javascriptskin {

// Hands the script's bytes to put in order: each line's indent, the line and the line
// breaks between lines. The runs hold the lines as UTF-8 already.
template <typename Put>
bool putScript(const ScriptRuns &runs, Put put)
{
    static const QByteArray tabs(64, '\t');
    // The break is written before each line but the first, across all runs, so the script has no
    // line break at its end.
    bool first = true;
    for (const ScriptRun &run : runs) {
        const bool whole = run.lines.forEachLine([&](QByteArrayView line) {
            if (!first && !put(QByteArrayView("\n", 1)))
                return false;
            first = false;
            // Deep indents are written in blocks of up to 64 tabs: depth 130 becomes 64, 64 and 2.
            // Depth 0 skips the loop.
            for (qsizetype left = run.depth; left > 0; left -= tabs.size()) {
                if (!put(QByteArrayView(tabs).first(std::min(left, tabs.size()))))
                    return false;
            }
            return put(line);
        });
        if (!whole)
            return false;
    }
    return true;
}

} // namespace javascriptskin

QByteArray JavaScriptSkin::generateScript()
{
    const ScriptRuns runs = scriptRuns();
    // The size is added up first so that the array is allocated once and does not have to grow
    // while a large script is appended.
    qsizetype size = 0;
    for (const ScriptRun &run : runs)
        size += run.lines.indentedSize(run.depth);
    QByteArray script;
    script.reserve(size);
    javascriptskin::putScript(runs, [&script](QByteArrayView bytes) {
        script += bytes;
        return true;
    });
    return script;
}

// Writes the script to an open device and returns false at the first write that fails or takes
// fewer bytes than given. What was written before stays in the device, so the caller has to
// discard it.
bool JavaScriptSkin::writeScript(const ScriptRuns &runs, QIODevice *device)
{
    // Gathered into pieces of a megabyte: a write per line would cost a call into the
    // device for every few bytes.
    constexpr qsizetype pieceSize = 1 << 20;
    QByteArray piece;
    piece.reserve(pieceSize);
    const auto flush = [&]() {
        const bool written = device->write(piece) == piece.size();
        // resize keeps the reserved memory, so the next piece is filled without a new allocation.
        piece.resize(0);
        return written;
    };
    const bool put = javascriptskin::putScript(runs, [&](QByteArrayView bytes) {
        // The piece is written out before it would pass its limit. With 1,048,570 bytes gathered,
        // a line of 10 goes into the next piece. A line of a full piece or more is written
        // directly, and the bytes gathered before it have just gone out, so the order holds.
        if (piece.size() + bytes.size() > pieceSize && !piece.isEmpty() && !flush())
            return false;
        if (bytes.size() >= pieceSize)
            return device->write(bytes.data(), bytes.size()) == bytes.size();
        piece += bytes;
        return true;
    });
    // The rest that did not fill a piece is written here. An empty script writes nothing and
    // counts as a success.
    return put && (piece.isEmpty() || flush());
}
