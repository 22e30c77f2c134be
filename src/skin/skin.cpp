#include "skin/skin.h"

#include "common/bcappsettings.h"
#include "skin/skinelement.h"
#include "skin/skinelementaction.h"
#include "skin/skinelementvideo.h"
#include "skin/skinexternalfile.h"
#include "skin/skinexternalizedcolor.h"
#include "skin/skinsound.h"
#include "skin/skinvariable.h"

#include "common/bcplatformhelpers.h"

#include <QSet>
#include <QStandardPaths>

#include <vector>

Skin::Skin(const std::shared_ptr<BcObjectProject> &objectProject)
    : embeddedStylesheet(defaultStylesheet())
    , project(objectProject)
{
}

Skin::~Skin()
{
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

SkinSPtr makeSkin(const std::shared_ptr<BcObjectProject> &project)
{
    auto skin = std::make_shared<Skin>(project);
    skin->selfReference = skin;
    skin->clear();
    return skin;
}

void Skin::clear()
{
    const SkinSPtr self = selfReference.lock();
    if (!self)
        return;
    grid = 1;
    width = 640;
    height = 480;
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
        std::vector<SkinElementSPtr> stack{skin->rootElement};
        while (!stack.empty()) {
            SkinElementSPtr e = std::move(stack.back());
            stack.pop_back();
            stack.insert(stack.end(), e->children.cbegin(), e->children.cend());
            const SkinElement *key = e.get();
            m_handles.add(key, std::move(e));
        }
        m_handles.seal();
    }
    m_previous = skin->m_elementIndex;
    skin->m_elementIndex = this;
}

SkinElementIndex::~SkinElementIndex()
{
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

void Skin::videoEmbedsUsed(bool &youtubeUsed, bool &vimeoUsed, const SkinElement *onlyElement) const
{
    if (!rootElement)
        return;
    QSet<QString> youtubeIds;
    QSet<QString> vimeoIds;
    QStringList mediaTargets;
    static const QSet<int> mediaActions{46, 47, 48, 49, 51, 53, 54, 55, 56, 57, 58, 63};
    skinBreadthFirst(rootElement, [&](const SkinElementSPtr &e) {
        if (e != rootElement) {
            const auto *video = dynamic_cast<const SkinElementVideo *>(e.get());
            if (video && (video->videoType == 2 || video->videoType == 3)
                && (!onlyElement || onlyElement == e.get())) {
                for (const SkinElementActionSPtr &a : std::as_const(e->actions)) {
                    if (a->source == 17 || a->source == 18 || a->source == 21) {
                        if (video->videoType == 2)
                            youtubeUsed = true;
                        else
                            vimeoUsed = true;
                    }
                }
                if (video->videoType == 2)
                    youtubeIds.insert(e->m_id);
                else
                    vimeoIds.insert(e->m_id);
            }
            for (const SkinElementActionSPtr &a : std::as_const(e->actions)) {
                if (mediaActions.contains(a->type))
                    mediaTargets.append(a->actionTarget);
            }
        }
    });
    for (const QString &t : std::as_const(mediaTargets)) {
        if (youtubeIds.contains(t))
            youtubeUsed = true;
        else if (vimeoIds.contains(t))
            vimeoUsed = true;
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
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        return QDir(QDir::homePath());
    return specialFolderPath();
}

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

QDir Skin::skinDirectory(bool vrSkins)
{
    return vrSkins ? skinUserFolder(BcAppSettings::vrSkinFolder, QStringLiteral("VrSkins"))
                   : skinUserFolder(BcAppSettings::skinFolder, QStringLiteral("Skins"));
}
