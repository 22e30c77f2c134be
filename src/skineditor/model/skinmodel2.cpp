#include "skineditor/model/skinmodel2.h"

#include "project/bcobjectproject.h"
#include "skin/skinelementaction.h"
#include "skin/skinelementcloner.h"
#include "skin/skinelementlogicblock.h"
#include "skin/skinelementmarker.h"
#include "skin/skinelementpdf.h"
#include "skin/skinelementresizable.h"
#include "skin/skinelementscrollarea.h"
#include "skin/skinelementvideo.h"
#include "skin/skinsound.h"
#include "skin/skinvariable.h"

#include <QFileInfo>
#include <QHash>
#include <QQueue>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <utility>

// The skin editor library is compiled in unity batches: a named namespace keeps these
// helpers apart from the other files of the batch.
namespace SkinModelValidation {

// Action types by the number stored in skin files.
constexpr int ActionSetVariableValue = 62;
constexpr int ActionPlayStopSound = 63;
constexpr int ActionPlaySound = 46;
constexpr int ActionToggleMuted = 58;
// Logic trigger of conditions that compare a skin variable.
constexpr int TriggerVariable = 18;

bool targetsElement(int type)
{
    static const QSet<int> types = {16, 17, 18, 19, 20, 21, 22, 23, 24, 28, 29, 30, 31, 32, 33, 34,
                                    35, 43, 44, 45, 68, 69, 70, 71, 72, 73, 74, 77, 81, 82, 83, 84,
                                    87, 88};
    return types.contains(type);
}

// Sound and media targets name sounds or media elements the player looks up itself.
bool targetsSoundOrMedia(int type)
{
    return (type >= ActionPlaySound && type <= ActionToggleMuted) || type == ActionPlayStopSound;
}

bool isSelfOrParentTarget(const QString &target)
{
    static const QStringList names = {QStringLiteral("$self"),   QStringLiteral("$(self)"),
                                      QStringLiteral("_self"),   QStringLiteral("$parent"),
                                      QStringLiteral("$(parent)"), QStringLiteral("_parent")};
    return names.contains(target);
}

// Ids and targets beginning with "#" or "%" are regular expressions over element ids.
bool isIdPattern(const QString &id)
{
    return id.startsWith(QLatin1Char('#')) || id.startsWith(QLatin1Char('%'));
}

// Every non-empty id of the skin root and all its descendants.
QSet<QString> skinIds(const SkinElementSPtr &root)
{
    QStringList ids;
    if (root)
        root->collectIds(ids);
    return QSet<QString>(ids.cbegin(), ids.cend());
}

// Whether the pattern (without its leading "#" or "%") is found inside some id. A pattern
// that does not compile matches nothing.
bool patternMatchesAnyId(const QString &id, const QSet<QString> &ids)
{
    const QRegularExpression re(id.mid(1));
    if (!re.isValid())
        return false;
    return std::any_of(ids.cbegin(), ids.cend(),
                       [&re](const QString &candidate) { return re.match(candidate).hasMatch(); });
}

// The scope in which an element's id must be unique: its nearest hotspot template and its
// outermost cloner; an element inside neither is free and must be unique in the whole skin.
struct IdScope
{
    const SkinElement *hotspot = nullptr;
    const SkinElement *cloner = nullptr;
    bool isFree() const { return !hotspot && !cloner; }
};

// The scope that the children of an element with the given scope lie in.
IdScope childScope(const SkinElement *parent, const IdScope &parentScope, const SkinElement *root)
{
    IdScope scope = parentScope;
    if (parent->typeId() == SkinTypeHotspot)
        scope.hotspot = parent;
    if (!scope.cloner && parent != root && parent->typeId() == SkinTypeCloner)
        scope.cloner = parent;
    return scope;
}

IdScope scopeOf(const SkinElement *element, const SkinElement *root)
{
    QList<const SkinElement *> chain;
    for (SkinElementSPtr p = element->parent(); p; p = p->parent())
        chain.prepend(p.get());
    IdScope scope;
    for (const SkinElement *p : std::as_const(chain))
        scope = childScope(p, scope, root);
    return scope;
}

// How many elements carry one id, per scope. Counting once per validation answers every
// element's uniqueness without walking the skin again for each.
class IdScopeCounts
{
public:
    void add(const QString &id, const IdScope &scope)
    {
        Totals &t = m_totals[id];
        ++t.total;
        if (scope.isFree())
            ++t.free;
        // Hotspot templates and cloners are distinct elements, so one table serves both.
        if (scope.hotspot)
            ++m_perScope[{scope.hotspot, id}];
        if (scope.cloner)
            ++m_perScope[{scope.cloner, id}];
    }

    // Whether another element conflicts with one of this id and scope; selfCounted is 1
    // when that element itself was added.
    bool hasConflict(const QString &id, const IdScope &scope, int selfCounted) const
    {
        const auto it = m_totals.constFind(id);
        if (it == m_totals.cend())
            return false;
        int others = 0;
        if (scope.hotspot)
            others = m_perScope.value({scope.hotspot, id}) + it->free;
        else if (!scope.cloner)
            others = it->total;
        else
            others = m_perScope.value({scope.cloner, id}) + it->free;
        return others - selfCounted > 0;
    }

    // Takes back one add of the same id and scope.
    void remove(const QString &id, const IdScope &scope)
    {
        const auto it = m_totals.find(id);
        if (it == m_totals.end())
            return;
        if (scope.isFree())
            --it->free;
        if (--it->total <= 0)
            m_totals.erase(it);
        for (const SkinElement *holder : {scope.hotspot, scope.cloner}) {
            if (!holder)
                continue;
            const auto held = m_perScope.find({holder, id});
            if (held != m_perScope.end() && --*held <= 0)
                m_perScope.erase(held);
        }
    }

    bool contains(const QString &id) const { return m_totals.contains(id); }
    QList<QString> ids() const { return m_totals.keys(); }

private:
    struct Totals
    {
        int total = 0;
        int free = 0;
    };
    QHash<QString, Totals> m_totals;
    QHash<std::pair<const SkinElement *, QString>, int> m_perScope;
};

bool isInvalidVariableCondition(const SkinElementLogicConditionSPtr &condition,
                                const QSet<QString> &variableNames)
{
    return condition && condition->logicTrigger == TriggerVariable
           && !condition->variableName.isEmpty() && !variableNames.contains(condition->variableName);
}

// Whether some condition of the expression is an invalid variable condition.
bool hasInvalidVariableCondition(const SkinElementLogicExpressionSPtr &expression,
                                 const QSet<QString> &variableNames)
{
    return expression
           && std::any_of(expression->conditions.cbegin(), expression->conditions.cend(),
                          [&](const SkinElementLogicConditionSPtr &c) {
                              return isInvalidVariableCondition(c, variableNames);
                          });
}

QSet<QString> variableNamesOf(const QList<SkinVariableSPtr> &variables)
{
    QSet<QString> names;
    for (const SkinVariableSPtr &v : variables) {
        if (v)
            names.insert(v->name);
    }
    return names;
}

void appendOnce(QList<int> &list, int value)
{
    if (!list.contains(value))
        list.append(value);
}

// What one validation needs of the whole skin, gathered in one walk: the elements in
// walk order with their id scopes, the ids per scope, all ids and variable names, and the
// answer for each target pattern met so far.
class ValidationPass
{
public:
    struct Entry
    {
        SkinElement *element;
        IdScope scope;
    };

    // Lists the elements below the root in breadth-first order and counts their ids per scope.
    explicit ValidationPass(const SkinModel2 &model)
        : m_variableNames(variableNamesOf(model.variables))
    {
        SkinElement *root = model.rootElement.get();
        if (!root)
            return;
        m_rootId = root->m_id;
        QQueue<Entry> queue;
        queue.enqueue({root, IdScope()});
        while (!queue.isEmpty()) {
            const Entry entry = queue.dequeue();
            const IdScope inner = childScope(entry.element, entry.scope, root);
            for (const SkinElementSPtr &c : std::as_const(entry.element->children))
                queue.enqueue({c.get(), inner});
            if (entry.element == root)
                continue;
            elements.append(entry);
            m_scopes.add(entry.element->m_id, entry.scope);
        }
    }

    bool isIdUnique(const Entry &entry) const
    {
        return !m_scopes.hasConflict(entry.element->m_id, entry.scope, 1);
    }
    // An id of an element below the root, compared exactly.
    bool isElementId(const QString &id) const { return m_scopes.contains(id); }
    bool hasVariable(const QString &name) const { return m_variableNames.contains(name); }
    const QSet<QString> &variableNames() const { return m_variableNames; }

    // The answer of SkinModel2::isIdInUse, each pattern compiled once per pass.
    bool isIdInUse(const QString &id)
    {
        if (id.isEmpty())
            return false;
        if (id == m_rootId || m_scopes.contains(id))
            return true;
        if (!isIdPattern(id))
            return false;
        const auto cached = m_patternResults.constFind(id);
        if (cached != m_patternResults.cend())
            return *cached;
        if (!m_idsGathered) {
            m_idsGathered = true;
            for (const QString &known : m_scopes.ids()) {
                if (!known.isEmpty())
                    m_ids.insert(known);
            }
            if (!m_rootId.isEmpty())
                m_ids.insert(m_rootId);
        }
        const bool found = patternMatchesAnyId(id, m_ids);
        m_patternResults.insert(id, found);
        return found;
    }

    bool isActionTargetValid(const SkinElementActionSPtr &action)
    {
        const QString target = SkinModel2::actionTargetText(action);
        if (target.isEmpty())
            return true;
        if (action->type == ActionSetVariableValue)
            return hasVariable(target);
        if (targetsSoundOrMedia(action->type))
            return true;
        return isSelfOrParentTarget(target) || isIdInUse(target);
    }

    QList<Entry> elements;

private:
    const QSet<QString> m_variableNames;
    QString m_rootId;
    IdScopeCounts m_scopes;
    // Every non-empty id, gathered when the first pattern is met.
    QSet<QString> m_ids;
    bool m_idsGathered = false;
    QHash<QString, bool> m_patternResults;
};

} // namespace SkinModelValidation

SkinModel2::SkinModel2(const std::shared_ptr<BcObjectProject> &project)
    : QObject(nullptr)
    , Skin(project)
{
}

SkinModel2::~SkinModel2()
{
    m_enteredContainer.reset();
    m_highlightedElement.reset();
    m_currentElement.reset();
    clearVariableWarnings();
    clearElementWarnings();
}

void SkinModel2::initEmpty(const SkinModel2SPtr &self)
{
    if (selfReference.lock() != self)
        selfReference = self;
    dropEditorState();
    clear();
    updateElementsBoundingRect();
    updateElementWarnings();
    updateVariableWarnings();
}

SkinModel2SPtr SkinModel2::selfPointer() const
{
    return std::static_pointer_cast<SkinModel2>(selfReference.lock());
}

QDir SkinModel2::translationsFolder() const
{
    const QFileInfo file(fileName);
    return QDir(file.dir().filePath(QStringLiteral("%1_translations").arg(file.baseName())));
}

void SkinModel2::dropEditorState()
{
    // Editor state of a previous skin would point into a tree (and a sound list) that is gone.
    selectedElements.clear();
    m_currentElement.reset();
    m_highlightedElement.reset();
    m_enteredContainer.reset();
    containerEntered = false;
    selectedSound = nullptr;
}

int SkinModel2::load(const QString &path, bool showMessages)
{
    dropEditorState();
    const int result = Skin::load(path, showMessages);
    updateElementsBoundingRect();
    updateElementWarnings();
    updateVariableWarnings();
    emit changed();
    return result;
}

void SkinModel2::selectionChanged()
{
    if (m_batchDepth > 0) {
        m_pendingSelection = true;
        return;
    }
    emit changed();
}

void SkinModel2::addToSelection(const SkinElementSPtr &element)
{
    if (element != rootElement && selectedElements.append(element))
        selectionChanged();
}

void SkinModel2::addToSelection(const QList<SkinElementSPtr> &elements)
{
    bool added = false;
    for (const SkinElementSPtr &element : elements) {
        if (element != rootElement && selectedElements.append(element))
            added = true;
    }
    if (added)
        selectionChanged();
}

void SkinModel2::removeFromSelection(const SkinElementSPtr &element)
{
    if (element == rootElement)
        return;
    if (selectedElements.removeOne(element))
        selectionChanged();
}

void SkinModel2::setSelection(const QList<SkinElementSPtr> &elements, const SkinElementSPtr &current)
{
    selectedElements = elements;
    selectedElements.removeOne(rootElement);
    // One signal for the selection and the current element together.
    ++m_batchDepth;
    setCurrentElement(current);
    --m_batchDepth;
    m_pendingSelection = false;
    selectionChanged();
}

void SkinModel2::clearSelection()
{
    selectedElements.clear();
    setCurrentElement(nullptr);
}

void SkinModel2::selectOnly(const SkinElementSPtr &element)
{
    selectedElements.clear();
    setCurrentElement(nullptr);
    if (!element || element == rootElement)
        return;
    selectedElements.append(element);
    setCurrentElement(element);
}

bool SkinModel2::hasSelectedAncestor(const SkinElementSPtr &element) const
{
    if (!element || selectedElements.isEmpty())
        return false;
    for (SkinElementSPtr p = element->parent(); p; p = p->parent()) {
        if (selectedElements.contains(p))
            return true;
    }
    return false;
}

void SkinModel2::setCurrentElement(const SkinElementSPtr &element)
{
    m_currentElement = element == rootElement ? SkinElementSPtr() : element;
    if (auto *resizable = dynamic_cast<SkinElementResizable *>(m_currentElement.get())) {
        // A zero height leaves the ratio it had: a locked resize must never scale by inf.
        const float h = resizable->height();
        if (h != 0)
            resizable->aspectRatio = resizable->width() / h;
    }
    selectionChanged();
}

void SkinModel2::setHighlightedElement(const SkinElementSPtr &element)
{
    m_highlightedElement = element;
    selectionChanged();
}

void SkinModel2::setSelectedSound(SkinSound *sound)
{
    selectedSound = sound;
    selectionChanged();
}

void SkinModel2::setEnteredContainer(const SkinElementSPtr &container)
{
    if (container == m_enteredContainer)
        return;
    m_enteredContainer = container;
    containerEntered = container && container != rootElement;
    updateElementsBoundingRect();
    emit changed();
}

SkinElementSPtr SkinModel2::currentRoot() const
{
    // A container that has left the skin is never a place to put new elements, even in the
    // moment before the edit that took it away has been announced.
    return containerEntered && isInSkin(m_enteredContainer) ? m_enteredContainer : rootElement;
}

bool SkinModel2::isInSkin(const SkinElementSPtr &element) const
{
    // Each step checks the parent's list as well as the element's own link upwards: an
    // element taken out of its parent's list has left the skin whatever it still points to.
    for (SkinElementSPtr e = element; e; e = e->parent()) {
        if (e == rootElement)
            return true;
        const SkinElementSPtr parent = e->parent();
        if (!parent || !parent->children.contains(e))
            return false;
    }
    return false;
}

void SkinModel2::leaveDetachedContainer()
{
    if (m_enteredContainer && !isInSkin(m_enteredContainer)) {
        m_enteredContainer.reset();
        containerEntered = false;
    }
}

bool SkinModel2::isEnterableContainer(const SkinElementSPtr &element)
{
    return dynamic_cast<SkinElementScrollarea *>(element.get()) || dynamic_cast<SkinElementCloner *>(element.get());
}

bool SkinModel2::hasLockedAncestor(const SkinElementSPtr &element)
{
    for (SkinElementSPtr p = element ? element->parent() : nullptr; p; p = p->parent()) {
        if (p->guiLock)
            return true;
    }
    return false;
}

bool SkinModel2::allAncestorsShown(const SkinElementSPtr &element)
{
    for (SkinElementSPtr p = element ? element->parent() : nullptr; p; p = p->parent()) {
        if (!p->guiVisible)
            return false;
    }
    return true;
}

bool SkinModel2::isDescendantOf(const SkinElementSPtr &element, const SkinElementSPtr &ancestor) const
{
    if (!element || !ancestor)
        return false;
    for (SkinElementSPtr p = element->parent(); p; p = p->parent()) {
        if (p == ancestor)
            return true;
        if (p == rootElement)
            break;
    }
    return false;
}

QString SkinModel2::uniqueElementId(const QString &base, QChar separator) const
{
    const QSet<QString> ids = SkinModelValidation::skinIds(rootElement);
    // The number is formatted first and the three parts filled in one go, so that a base
    // holding "%1" or the like is taken as it is.
    const QString pattern = tr("%1%2%L3");
    for (qint64 n = 1;; ++n) {
        const QString candidate =
            pattern.arg(base, QString(separator), QStringLiteral("%L1").arg(n));
        if (!ids.contains(candidate))
            return candidate;
    }
}

bool SkinModel2::isIdInUse(const QString &id) const
{
    return SkinModelValidation::ValidationPass(*this).isIdInUse(id);
}

struct SkinModel2::IdIndex::Counts
{
    SkinModelValidation::IdScopeCounts scopes;
    // The elements counted, each of which is not counted against itself.
    QSet<const SkinElement *> counted;
    QSet<QString> reserved;
};

SkinModel2::IdIndex::IdIndex(const SkinModel2 &model)
    : m_model(model)
    , m_counts(std::make_unique<Counts>())
{
    if (model.rootElement)
        add(model.rootElement);
}

SkinModel2::IdIndex::~IdIndex() = default;

namespace SkinModelValidation {

// Calls visit with every element of the subtree (the skin root left out) and its id scope.
template<class Visit>
void forEachScoped(const SkinElement *subtree, const SkinElement *root, Visit &&visit)
{
    if (!subtree || !root)
        return;
    // The subtree's own scope once; its elements' scopes follow from it on the way down.
    QList<std::pair<const SkinElement *, IdScope>> stack = {{subtree, scopeOf(subtree, root)}};
    while (!stack.isEmpty()) {
        const auto [e, scope] = stack.takeLast();
        if (e != root)
            visit(e, scope);
        const IdScope inner = childScope(e, scope, root);
        for (const SkinElementSPtr &c : e->children)
            stack.append({c.get(), inner});
    }
}

} // namespace SkinModelValidation

void SkinModel2::IdIndex::add(const SkinElementSPtr &subtree)
{
    SkinModelValidation::forEachScoped(subtree.get(), m_model.rootElement.get(),
                                       [this](const SkinElement *e, const SkinModelValidation::IdScope &scope) {
                                           if (!m_counts->counted.contains(e)) {
                                               m_counts->scopes.add(e->m_id, scope);
                                               m_counts->counted.insert(e);
                                           }
                                       });
}

void SkinModel2::IdIndex::remove(const SkinElementSPtr &subtree)
{
    SkinModelValidation::forEachScoped(subtree.get(), m_model.rootElement.get(),
                                       [this](const SkinElement *e, const SkinModelValidation::IdScope &scope) {
                                           if (m_counts->counted.remove(e))
                                               m_counts->scopes.remove(e->m_id, scope);
                                       });
}

void SkinModel2::IdIndex::reserve(const QString &id)
{
    m_counts->reserved.insert(id);
}

bool SkinModel2::IdIndex::isIdUnique(const SkinElementSPtr &element) const
{
    const SkinElement *root = m_model.rootElement.get();
    if (!element || !root)
        return true;
    const int self = m_counts->counted.contains(element.get()) ? 1 : 0;
    return !m_counts->scopes.hasConflict(element->m_id, SkinModelValidation::scopeOf(element.get(), root), self);
}

bool SkinModel2::IdIndex::isIdInUse(const QString &id) const
{
    if (id.isEmpty())
        return false;
    if (m_counts->scopes.contains(id) || m_counts->reserved.contains(id)
        || (m_model.rootElement && id == m_model.rootElement->m_id))
        return true;
    // A pattern is matched against the ids themselves, as rarely as patterns are pasted.
    return SkinModelValidation::isIdPattern(id) && m_model.isIdInUse(id);
}

void SkinModel2::updateElementsBoundingRect()
{
    BoundingRect &r = elementsBoundingRect;
    const SkinElementSPtr start = currentRoot();
    if (!start || start == rootElement) {
        r = {0, 0, double(width), double(height)};
    } else {
        r = {start->absoluteX(), start->absoluteY(), start->absoluteX() + start->width(),
             start->absoluteY() + start->height()};
    }
    if (!start)
        return;
    // The canvas compares in single precision; on equal values the stored one stays.
    const auto lower = [](double &stored, float value) {
        if (value < float(stored))
            stored = value;
    };
    const auto higher = [](double &stored, float value) {
        if (value > float(stored))
            stored = value;
    };
    skinBreadthFirst(start, [&](const SkinElementSPtr &e) {
        if (e == rootElement)
            return;
        const float x = e->absoluteX();
        const float y = e->absoluteY();
        lower(r.left, x);
        lower(r.top, y);
        // Points without a size (hotspot templates, markers) reach only to their origin.
        const bool sized = dynamic_cast<const SkinElementResizable *>(e.get()) != nullptr;
        higher(r.right, sized ? x + e->width() : x);
        higher(r.bottom, sized ? y + e->height() : y);
    });
}

void SkinModel2::beginBatch()
{
    ++m_batchDepth;
}

void SkinModel2::endBatch()
{
    if (m_batchDepth == 0 || --m_batchDepth > 0)
        return;
    const bool elementWarnings = std::exchange(m_pendingElementWarnings, false);
    const bool variableWarnings = std::exchange(m_pendingVariableWarnings, false);
    const bool notify = std::exchange(m_pendingNotify, false);
    const bool selection = std::exchange(m_pendingSelection, false);
    if (elementWarnings)
        updateElementWarnings();
    if (variableWarnings)
        updateVariableWarnings();
    if (notify)
        notifyChanged();
    else if (selection)
        emit changed();
}

void SkinModel2::notifyChanged()
{
    if (m_batchDepth > 0) {
        m_pendingNotify = true;
        return;
    }
    leaveDetachedContainer();
    updateElementsBoundingRect();
    emit changed();
}

void SkinModel2::selectVariable(SkinVariable *v)
{
    emit variableSelected(v);
}

bool SkinModel2::fileIsMissing(const QString &stored) const
{
    // Files are looked for where the export reads them: resolved by the project. A path
    // that stays relative would only be found by chance in the working directory.
    const std::shared_ptr<BcObjectProject> project = objectProject();
    const QString path = project ? project->absolutePath(stored, true) : stored;
    return path.isEmpty() || QFileInfo(path).isRelative() || !QFileInfo::exists(path);
}

void SkinModel2::updateElementWarnings()
{
    if (m_batchDepth > 0) {
        m_pendingElementWarnings = true;
        return;
    }
    using namespace SkinElementWarning;
    clearElementWarnings();
    SkinModelValidation::ValidationPass pass(*this);
    for (const SkinModelValidation::ValidationPass::Entry &entry : std::as_const(pass.elements)) {
        SkinElement *e = entry.element;
        if (!pass.isIdUnique(entry))
            addWarningTo(e, IdNotUnique, NoLogicProperty);
        for (const SkinElementActionSPtr &action : std::as_const(e->actions)) {
            if (!action)
                continue;
            if (!action->actionTarget.isEmpty() && !pass.isActionTargetValid(action)) {
                const bool variableTarget =
                    action->type == SkinModelValidation::ActionSetVariableValue;
                addWarningTo(e, variableTarget ? InvalidActionTargetVariable : InvalidActionTarget,
                                  NoLogicProperty);
            }
            if (!action->actionVariableName.isEmpty() && !pass.hasVariable(action->actionVariableName))
                addWarningTo(e, InvalidActionVariable, NoLogicProperty);
            for (const SkinElementLogicExpressionSPtr &filter : std::as_const(action->filterExpressions)) {
                if (SkinModelValidation::hasInvalidVariableCondition(filter, pass.variableNames()))
                    addWarningTo(e, InvalidFilterVariable, NoLogicProperty);
            }
        }
        for (const SkinElementLogicBlockSPtr &block : std::as_const(e->logicBlocks)) {
            if (!block)
                continue;
            for (const SkinElementLogicExpressionSPtr &expression : std::as_const(block->expressions)) {
                if (SkinModelValidation::hasInvalidVariableCondition(expression, pass.variableNames()))
                    addWarningTo(e, SkinElementWarning::InvalidLogicVariable, block->logicProperty);
            }
        }
        switch (e->typeId()) {
        case SkinTypeMarker: {
            const auto *marker = static_cast<const SkinElementMarker *>(e);
            // Exact ids only: a marker names the element it clones, never a pattern.
            if (!marker->cloneAsNormal().isEmpty() && !pass.isElementId(marker->cloneAsNormal()))
                addWarningTo(e, InvalidCloneAsNormal, NoLogicProperty);
            if (!marker->cloneAsActive().isEmpty() && !pass.isElementId(marker->cloneAsActive()))
                addWarningTo(e, InvalidCloneAsActive, NoLogicProperty);
            break;
        }
        case SkinTypeVideo: {
            const auto *video = static_cast<const SkinElementVideo *>(e);
            if (video->videoType != 0)
                break;
            if (!video->videoFile().isEmpty() && fileIsMissing(video->videoFile()))
                addWarningTo(e, MissingVideoFile, NoLogicProperty);
            if (!video->posterFrameFile().isEmpty() && fileIsMissing(video->posterFrameFile()))
                addWarningTo(e, MissingPosterFrameFile, NoLogicProperty);
            break;
        }
        case SkinTypePdf: {
            const auto *pdf = static_cast<const SkinElementPdf *>(e);
            if (!pdf->pdfFile().isEmpty() && fileIsMissing(pdf->pdfFile()))
                addWarningTo(e, MissingPdfFile, NoLogicProperty);
            break;
        }
        default:
            break;
        }
    }
}

void SkinModel2::updateVariableWarnings()
{
    if (m_batchDepth > 0) {
        m_pendingVariableWarnings = true;
        return;
    }
    clearVariableWarnings();
    const QSet<QString> names = SkinModelValidation::variableNamesOf(variables);
    for (const SkinVariableSPtr &variable : std::as_const(variables)) {
        if (!variable || !variable->logicBlock)
            continue;
        for (const SkinElementLogicExpressionSPtr &expression : std::as_const(variable->logicBlock->expressions)) {
            if (SkinModelValidation::hasInvalidVariableCondition(expression, names))
                addVariableWarning(variable.get(), SkinVariableWarning::InvalidLogicVariable);
        }
    }
}

bool SkinModel2::isIdUnique(const SkinElementSPtr &element) const
{
    if (!element || !rootElement)
        return true;
    // Only the elements of the same id matter; the element itself is not counted against
    // itself, whether or not it is in the tree yet.
    const QString &id = element->m_id;
    const SkinElement *root = rootElement.get();
    SkinModelValidation::IdScopeCounts counts;
    QList<const SkinElement *> stack = {root};
    while (!stack.isEmpty()) {
        const SkinElement *e = stack.takeLast();
        if (e != root && e != element.get() && e->m_id == id)
            counts.add(id, SkinModelValidation::scopeOf(e, root));
        for (const SkinElementSPtr &c : e->children)
            stack.append(c.get());
    }
    return !counts.hasConflict(id, SkinModelValidation::scopeOf(element.get(), root), 0);
}

bool SkinModel2::isActionTargetValid(const SkinElementActionSPtr &action) const
{
    if (!action)
        return true;
    SkinModelValidation::ValidationPass pass(*this);
    return pass.isActionTargetValid(action);
}

QString SkinModel2::actionTargetText(const SkinElementActionSPtr &action)
{
    if (!action)
        return QString();
    const int type = action->type;
    if (type == SkinModelValidation::ActionSetVariableValue
        || SkinModelValidation::targetsElement(type) || SkinModelValidation::targetsSoundOrMedia(type))
        return action->actionTarget;
    return QString();
}

void SkinModel2::addElementWarning(const SkinElementSPtr &element, int kind, int logicProperty)
{
    addWarningTo(element.get(), kind, logicProperty);
}

void SkinModel2::addWarningTo(SkinElement *element, int kind, int logicProperty)
{
    if (!element)
        return;
    QList<int> *&kinds = elementWarnings[element];
    if (!kinds)
        kinds = new QList<int>;
    SkinModelValidation::appendOnce(*kinds, kind);
    if (logicProperty == NoLogicProperty)
        return;
    QList<int> *&properties = elementLogicWarnings[element];
    if (!properties)
        properties = new QList<int>;
    SkinModelValidation::appendOnce(*properties, logicProperty);
}

void SkinModel2::addVariableWarning(SkinVariable *variable, int kind)
{
    if (!variable)
        return;
    QList<int> *&kinds = variableWarnings[variable];
    if (!kinds)
        kinds = new QList<int>;
    SkinModelValidation::appendOnce(*kinds, kind);
}

void SkinModel2::clearElementWarnings()
{
    qDeleteAll(elementWarnings);
    elementWarnings.clear();
    qDeleteAll(elementLogicWarnings);
    elementLogicWarnings.clear();
}

void SkinModel2::clearVariableWarnings()
{
    qDeleteAll(variableWarnings);
    variableWarnings.clear();
}
