#include "viewer/bcobjectthreewidget.h"

#include "config/tscconfigobject.h"
#include "config/tscconfigobjectinput.h"
#include "viewer/bcviewertypes.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QWebChannel>
#include <QWebEngineView>

namespace bcobjectthreewidget {

// Models larger than this are not handed to the page in one piece.
constexpr qint64 maxModelBytes = 256 * 1024 * 1024;

} // namespace bcobjectthreewidget

QUrl BcThreeModelPage::viewerUrl()
{
    return QUrl(QStringLiteral("qrc:/resources/three/viewer.html"));
}

bool BcThreeModelPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    Q_UNUSED(type);
    Q_UNUSED(isMainFrame);
    const QString scheme = url.scheme().toLower();
    // The page and its own resources; nothing else of the disk or the resource tree.
    if (scheme == QLatin1String("qrc") && url.path().startsWith(QLatin1String("/resources/three/")))
        return true;
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        QDesktopServices::openUrl(url);
    else
        qCWarning(lcViewer) << "3D preview: navigation refused" << url.toDisplayString();
    return false;
}

BcThreeCallback::BcThreeCallback(const BcObjectProjectSPtr &project, QObject *parent)
    : QObject(parent)
    , m_project(project)
{
}

QString BcThreeCallback::uhhh(const QString &s)
{
    qCDebug(lcViewer) << s;
    return QStringLiteral("YEAH: ") + s;
}

QVariantMap BcThreeCallback::model() const
{
    QVariantMap result;
    const BcObjectProjectSPtr project = m_project.lock();
    const TscConfigObject *config = project ? project->configuration() : nullptr;
    const QString name = config && config->input ? config->input->modelFilename() : QString();
    if (name.isEmpty()) {
        result.insert(QStringLiteral("error"), tr("No 3D model file is set."));
        return result;
    }
    const QString path = project->absolutePath(name, true);
    QFile file(path);
    if (file.size() > bcobjectthreewidget::maxModelBytes) {
        result.insert(QStringLiteral("error"), tr("The 3D model file is too large to preview."));
        return result;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        result.insert(QStringLiteral("error"), tr("The 3D model file can't be read: %1").arg(file.errorString()));
        return result;
    }
    const QFileInfo info(path);
    result.insert(QStringLiteral("name"), info.fileName());
    result.insert(QStringLiteral("suffix"), info.suffix().toLower());
    result.insert(QStringLiteral("data"), QString::fromLatin1(file.readAll().toBase64()));
    return result;
}

BcObjectThreeWidget::BcObjectThreeWidget(const BcObjectProjectSPtr &project, QWidget *parent)
    : QWidget(parent)
    , m_project(project)
{
    m_page = new BcThreeModelPage(this);
    m_url = BcThreeModelPage::viewerUrl();
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto *layout = new QHBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    m_view = new QWebEngineView(this);
    m_view->setPage(m_page);
    auto *channel = new QWebChannel(this);
    m_callback = std::make_unique<BcThreeCallback>(project);
    channel->registerObject(QStringLiteral("callback"), m_callback.get());
    m_page->setWebChannel(channel);
    m_view->load(m_url);
    m_view->show();
    layout->addWidget(m_view);
    setLayout(layout);
}

BcObjectThreeWidget::~BcObjectThreeWidget()
{
    // The page goes before the channel object it talks to.
    delete m_view;
    delete m_page;
}
