/*
 * Holds a skin's element tree and lists together and answers searches over them, by walking the
 * tree or from a SkinElementIndex while one is held. An index installs itself in the skin when
 * built and puts the previous one back when destroyed; it gathers the handles at once, but id
 * positions, variables and media links at the first question that needs them. A further walk
 * collects media actions to tell whether YouTube or Vimeo videos are in use. The last part finds
 * the per-user skin folders. Skins are made through makeSkin(), since clear() does nothing until
 * selfReference is set.
 */
#include "skin/skin.h"

#include "common/bcappsettings.h"
#include "skin/skinelement.h"
#include "skin/skinelementaction.h"
#include "skin/skinelementseekbar.h"
#include "skin/skinelementvideo.h"
#include "skin/skinexternalfile.h"
#include "skin/skinexternalizedcolor.h"
#include "skin/skinsound.h"
#include "skin/skinvariable.h"

#include "common/bcplatformhelpers.h"

#include <QSet>
#include <QStandardPaths>

#include <algorithm>
#include <vector>

// Leaves rootElement null: the root needs the skin's own shared handle, which does not exist yet
// during construction.
Skin::Skin(const std::shared_ptr<BcObjectProject> &objectProject)
    : embeddedStylesheet(defaultStylesheet())
    , project(objectProject)
{
}

Skin::~Skin()
{
    // Members would otherwise go in reverse order of declaration, the lists before the tree; this
    // releases the elements while the lists still exist.
    rootElement.reset();
    sounds.clear();
    variables.clear();
    externalFiles.clear();
    localFiles.clear();
    externalizedColors.clear();
}

QString Skin::defaultStylesheet()
{
    return QStringLiteral(".bcskin {\n"
                          "  font-family: Verdana, Arial, Helvetica, sans-serif;\n"
                          "  font-size: 14px;\n"
                          "  line-height: normal;\n"
                          "}\n"
                          ".bcmarkdown p,.bcmarkdown h1,.bcmarkdown  h2,.bcmarkdown h3,.bcmarkdown h4 {\n"
                          "  margin-top: 0px\n"
                          "}\n"
                          ".bcmarkdown {\n"
                          "  white-space:normal\n"
                          "}");
}

// The handle must be in selfReference before clear() runs, because clear() locks it to create the
// root element and returns early without it.
SkinSPtr makeSkin(const std::shared_ptr<BcObjectProject> &project)
{
    auto skin = std::make_shared<Skin>(project);
    skin->selfReference = skin;
    skin->clear();
    return skin;
}

void Skin::clear()
{
    // The root element is built from a shared handle to this skin, so a skin not owned by a
    // shared_ptr is left untouched.
    const SkinSPtr self = selfReference.lock();
    if (!self)
        return;
    grid = 1;
    width = 640;
    height = 480;
    // Replaces the whole tree; old elements live on only where another handle, such as an index's,
    // still holds them.
    rootElement = makeSkinElement<SkinElement>(self);
    sounds.clear();
    variables.clear();
    externalFiles.clear();
    localFiles.clear();
    externalizedColors.clear();
    embeddedStylesheet = defaultStylesheet();
}

SkinVariableSPtr Skin::findVariable(const QString &name) const
{
    // While an index is held its answer is final, with no search of the list after a miss, so a
    // variable added after the index's first lookup is not found.
    if (m_elementIndex)
        return m_elementIndex->findVariable(name);
    for (const SkinVariableSPtr &v : variables) {
        if (v->name == name)
            return v;
    }
    return nullptr;
}

SkinElementSPtr Skin::elementPointer(const SkinElement *element) const
{
    if (!rootElement || !element)
        return nullptr;
    // A miss in the index is not final: the element may have been added since, so the walk below
    // still looks for it.
    if (m_elementIndex) {
        if (SkinElementSPtr indexed = m_elementIndex->find(element))
            return indexed;
    }
    SkinElementSPtr found;
    skinBreadthFirst(rootElement, [&](const SkinElementSPtr &e) {
        if (e.get() == element)
            found = e;
        return !found;
    });
    return found;
}

SkinElementIndex::SkinElementIndex(const SkinSPtr &skin)
    : m_skin(skin)
{
    if (!skin)
        return;
    if (skin->rootElement) {
        // An explicit stack instead of recursion, so a deep tree cannot exhaust the call stack.
        // The order of visits does not matter here, as the table is searched by address.
        std::vector<SkinElementSPtr> stack{skin->rootElement};
        while (!stack.empty()) {
            SkinElementSPtr e = std::move(stack.back());
            stack.pop_back();
            stack.insert(stack.end(), e->children.cbegin(), e->children.cend());
            // The address is read before the handle is moved away; within one call the order of
            // evaluating the two arguments would not be fixed.
            const SkinElement *key = e.get();
            m_handles.add(key, std::move(e));
        }
        m_handles.seal();
    }
    // Indexes can nest: the newest answers, and remembers the one it covers. They have to be
    // released in reverse order for the chain to unwind.
    m_previous = skin->m_elementIndex;
    skin->m_elementIndex = this;
}

SkinElementIndex::~SkinElementIndex()
{
    // The index holds the skin weakly, so the skin may already be gone. Only the index currently
    // installed steps back to its predecessor.
    if (const SkinSPtr skin = m_skin.lock()) {
        if (skin->m_elementIndex == this)
            skin->m_elementIndex = m_previous;
    }
}

SkinElementSPtr SkinElementIndex::find(const SkinElement *element) const
{
    const auto it = m_handles.find(element);
    return it != m_handles.end() ? it->second : nullptr;
}

void SkinElementIndex::placeElements() const
{
    // Set before the work, so that a missing skin or root is not tried again at each search;
    // findBelow() then finds no place and sends its caller to walk.
    m_placed = true;
    const SkinSPtr skin = m_skin.lock();
    if (!skin || !skin->rootElement)
        return;
    m_inOrder.reserve(m_handles.size());
    m_places.reserve(m_handles.size());
    // Each element before its children, the children in their order; a frame for each
    // level holds the element and the next of its children to take.
    std::vector<std::pair<const SkinElement *, qsizetype>> frames;
    // Runs parallel to frames: the position of each element still open, needed when its last
    // descendant is known.
    std::vector<qsizetype> firsts;
    const auto enter = [&](const SkinElementSPtr &e) {
        const qsizetype position = qsizetype(m_inOrder.size());
        m_inOrder.push_back(e);
        // Positions only grow during the walk, so each id's list is in ascending order, which the
        // binary search in findBelow() relies on.
        m_positionsOfId[e->m_id].push_back(position);
        frames.emplace_back(e.get(), 0);
        firsts.push_back(position);
    };
    enter(skin->rootElement);
    while (!frames.empty()) {
        auto &[element, next] = frames.back();
        if (next < element->children.size()) {
            // The child is copied and next advanced before enter(), which may reallocate frames
            // and leave element and next dangling; the loop fetches them afresh.
            const SkinElementSPtr child = element->children.at(next++);
            if (child)
                enter(child);
            continue;
        }
        // All descendants have been entered by now, so the newest position closes the range. With
        // root R, its children A and C, and B below A, the positions are R 0, A 1, B 2, C 3, and
        // the ranges R 0-3, A 1-2, B 2-2, C 3-3.
        m_places.add(element, Place{firsts.back(), qsizetype(m_inOrder.size()) - 1});
        frames.pop_back();
        firsts.pop_back();
    }
    m_places.seal();
}

bool SkinElementIndex::findBelow(const SkinElement *start, const QString &id, SkinElementSPtr *found) const
{
    if (!m_placed)
        placeElements();
    const auto place = m_places.find(start);
    if (place == m_places.end())
        return false;
    // From here the answer is true even without a match: a null found means that nothing below
    // start has the id.
    found->reset();
    const auto positions = m_positionsOfId.constFind(id);
    if (positions == m_positionsOfId.cend())
        return true;
    const std::vector<qsizetype> &list = *positions;
    // The first position strictly after start's own, so start never matches itself. If an id
    // stands at 1 and 3, a start with range 0-3 finds 1, while a start with range 1-2 gets 3,
    // which lies outside, and finds nothing.
    const auto first = std::upper_bound(list.cbegin(), list.cend(), place->second.first);
    if (first != list.cend() && *first <= place->second.last)
        *found = m_inOrder.at(size_t(*first));
    return true;
}

SkinVariableSPtr SkinElementIndex::findVariable(const QString &name) const
{
    // The list is copied into the hash once; a name that is not in it yields a null handle.
    if (!m_variablesListed) {
        m_variablesListed = true;
        if (const SkinSPtr skin = m_skin.lock()) {
            m_variables.reserve(skin->variables.size());
            // The first of a name, as a search through the list finds it.
            for (const SkinVariableSPtr &v : std::as_const(skin->variables)) {
                if (v && !m_variables.contains(v->name))
                    m_variables.insert(v->name, v);
            }
        }
    }
    return m_variables.value(name);
}

const SkinMediaLinks &SkinElementIndex::mediaLinks() const
{
    // Made once and kept, so the returned reference stays valid as long as the index does. If the
    // skin is gone the links are empty.
    if (!m_mediaLinks) {
        m_mediaLinks = std::make_unique<SkinMediaLinks>();
        if (const SkinSPtr skin = m_skin.lock())
            *m_mediaLinks = skin->mediaLinks();
    }
    return *m_mediaLinks;
}

namespace skin {

// Action types that start, stop or change a media element named as their target.
bool isMediaAction(int type)
{
    // The numbers have gaps (50, 52 and 59 to 62 are not media actions), so a range test would not
    // do.
    static const QSet<int> mediaActions{46, 47, 48, 49, 51, 53, 54, 55, 56, 57, 58, 63};
    return mediaActions.contains(type);
}

// The video's own actions on its activation, its deactivation or its end.
bool hasPlaybackAction(const SkinElement &video)
{
    for (const SkinElementActionSPtr &a : std::as_const(video.actions)) {
        // The stored numbers of Activate, Deactivate and MediaEnded in SkinActionSource; whatever
        // the action does, its source alone counts.
        if (a->source == 17 || a->source == 18 || a->source == 21)
            return true;
    }
    return false;
}

} // namespace skin

SkinMediaLinks Skin::mediaLinks() const
{
    SkinMediaLinks links;
    if (!rootElement)
        return links;
    skinBreadthFirst(rootElement, [&](const SkinElementSPtr &e) {
        // The root is the canvas of the skin; its own actions do not count as links.
        if (e == rootElement)
            return;
        if (const auto *seekbar = dynamic_cast<const SkinElementSeekbar *>(e.get()))
            links.seekbarsOf[seekbar->mediaElement].append(seekbar->id());
        for (const SkinElementActionSPtr &a : std::as_const(e->actions)) {
            if (skin::isMediaAction(a->type))
                links.mediaTargets.insert(a->actionTarget);
        }
    });
    return links;
}

// Type 2 sets the YouTube flag and type 3 the Vimeo flag. Flags are only ever raised, so callers
// start them at false and may gather several videos into one pair.
void SkinMediaLinks::videoEmbedsUsed(const SkinElement &element, bool &youtubeUsed, bool &vimeoUsed) const
{
    const auto *video = dynamic_cast<const SkinElementVideo *>(&element);
    if (!video || (video->videoType != 2 && video->videoType != 3))
        return;
    const bool used = skin::hasPlaybackAction(*video) || mediaTargets.contains(video->m_id)
                      || mediaTargets.contains(QStringLiteral("_main")) || mediaTargets.contains(QStringLiteral("_all"));
    if (!used)
        return;
    if (video->videoType == 2)
        youtubeUsed = true;
    else
        vimeoUsed = true;
}

void Skin::videoEmbedsUsed(bool &youtubeUsed, bool &vimeoUsed, const SkinElement *onlyElement) const
{
    if (!rootElement)
        return;
    if (onlyElement) {
        // One element's answer from the links of the whole skin, made once while an index
        // is held: asked for each video, a walk of the skin each made an export quadratic.
        if (m_elementIndex)
            m_elementIndex->mediaLinks().videoEmbedsUsed(*onlyElement, youtubeUsed, vimeoUsed);
        else
            mediaLinks().videoEmbedsUsed(*onlyElement, youtubeUsed, vimeoUsed);
        return;
    }
    // Ids and targets are collected first and matched after the walk, because an action may name a
    // video that the walk reaches later.
    QSet<QString> youtubeIds;
    QSet<QString> vimeoIds;
    QStringList mediaTargets;
    skinBreadthFirst(rootElement, [&](const SkinElementSPtr &e) {
        if (e != rootElement) {
            const auto *video = dynamic_cast<const SkinElementVideo *>(e.get());
            if (video && (video->videoType == 2 || video->videoType == 3)) {
                if (skin::hasPlaybackAction(*video)) {
                    if (video->videoType == 2)
                        youtubeUsed = true;
                    else
                        vimeoUsed = true;
                }
                if (video->videoType == 2)
                    youtubeIds.insert(e->m_id);
                else
                    vimeoIds.insert(e->m_id);
            }
            for (const SkinElementActionSPtr &a : std::as_const(e->actions)) {
                if (skin::isMediaAction(a->type))
                    mediaTargets.append(a->actionTarget);
            }
        }
    });
    for (const QString &t : std::as_const(mediaTargets)) {
        if (youtubeIds.contains(t))
            youtubeUsed = true;
        else if (vimeoIds.contains(t))
            vimeoUsed = true;
        // These two targets name no single id, so each service with at least one video in the skin
        // is needed.
        if (t == QLatin1String("_main") || t == QLatin1String("_all")) {
            if (!youtubeIds.isEmpty())
                youtubeUsed = true;
            if (!vimeoIds.isEmpty())
                vimeoUsed = true;
        }
    }
}

namespace {

// The per-user data folder the skin folders start from; never an empty path, which
// would put the folders into whatever the working directory happens to be.
QDir skinUserDataBase()
{
    // Only tested for being empty; the folder returned comes from specialFolderPath().
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        return QDir(QDir::homePath());
    return specialFolderPath();
}

// A configured folder is returned as it stands, neither checked nor created. Otherwise the path
// descends through two fixed folders to leaf, creating each missing level.
QDir skinUserFolder(const BcAppSetting<QString> &setting, const QString &leaf)
{
    const QString configured = setting.value();
    if (!configured.isEmpty())
        return QDir(configured);
    QDir dir = skinUserDataBase();
    for (const QString &sub : {QStringLiteral("BrambleCrestSoftware"), QStringLiteral("Turnscope4"), leaf}) {
        if (!dir.exists(sub))
            dir.mkpath(sub);
        // The expected path is returned even when the folder could not be created.
        dir.setPath(dir.filePath(sub));
    }
    return dir;
}

} // namespace

QDir Skin::skinComponentsDirectory()
{
    return skinUserFolder(BcAppSettings::skinComponentsFolder, QStringLiteral("SkinComponents"));
}

// Each kind has its own setting and its own default leaf, so configuring one leaves the other
// where it was.
QDir Skin::skinDirectory(bool vrSkins)
{
    return vrSkins ? skinUserFolder(BcAppSettings::vrSkinFolder, QStringLiteral("VrSkins"))
                   : skinUserFolder(BcAppSettings::skinFolder, QStringLiteral("Skins"));
}
