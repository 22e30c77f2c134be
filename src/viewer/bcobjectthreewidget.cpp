/*
 * Shows the project's 3D model in an embedded browser view that loads a viewer page from the
 * application's resources. The page gets an object named "callback" over a channel and can ask it
 * for the model, which arrives as a map of plain values. Links are filtered so that the view stays
 * on its own page. The view uses the callback object, so it has to be destroyed first.
 */
#include "viewer/bcobjectthreewidget.h"

#include "common/bcbrowserview.h"
#include "common/boundary/bcoutsidefile.h"
#include "config/tscconfigobject.h"
#include "config/tscconfigobjectinput.h"
#include "viewer/bcviewertypes.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>

QUrl BcObjectThreeWidget::viewerUrl()
{
    return QUrl(QStringLiteral("qrc:/resources/three/viewer.html"));
}

bool BcObjectThreeWidget::acceptsNavigation(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    // The page and its own resources; nothing else of the disk or the resource tree.
    if (scheme == QLatin1String("qrc") && url.path().startsWith(QLatin1String("/resources/three/")))
        return true;
    // Web links open in the system browser, yet the function still returns false, so the view
    // itself never leaves the viewer page.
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

// The result holds either "error" alone or "name", "suffix" and "data".
QVariantMap BcThreeCallback::model() const
{
    QVariantMap result;
    const BcObjectProjectSPtr project = m_project.lock();
    const TscConfigObject *config = project ? project->configuration() : nullptr;
    // A project that is gone or has no input settings ends up as an empty name too, so past the
    // check below project is not null.
    const QString name = config && config->input ? config->input->modelFilename() : QString();
    if (name.isEmpty()) {
        result.insert(QStringLiteral("error"), tr("No 3D model file is set."));
        return result;
    }
    const QString path = project->absolutePath(name, true);
    // The project names the file: what stands there may be a FIFO or a link to an
    // endless device, which the gate refuses before it is opened for reading.
    QByteArray bytes;
    QString error;
    const BcOutsideFile::Status read = BcOutsideFile::readFile(path, BcOutsideFile::ModelFile, &bytes, &error);
    if (read == BcOutsideFile::TooLarge) {
        result.insert(QStringLiteral("error"), tr("The 3D model file is too large to preview."));
        return result;
    }
    if (read != BcOutsideFile::Read) {
        result.insert(QStringLiteral("error"), tr("The 3D model file can't be read: %1").arg(error));
        return result;
    }
    const QFileInfo info(path);
    result.insert(QStringLiteral("name"), info.fileName());
    result.insert(QStringLiteral("suffix"), info.suffix().toLower());
    // Base64 is pure ASCII, so Latin-1 loses nothing, but the text is a third larger: 3 bytes
    // become 4 characters.
    result.insert(QStringLiteral("data"), QString::fromLatin1(bytes.toBase64()));
    return result;
}

BcObjectThreeWidget::BcObjectThreeWidget(const BcObjectProjectSPtr &project, QWidget *parent)
    : QWidget(parent)
    , m_project(project)
    , m_callback(std::make_unique<BcThreeCallback>(project))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto *layout = new QHBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    BcBrowserOptions options;
    // The filter and the channel object go into the options before the view is built, so both are
    // in place when the page loads.
    options.acceptNavigation = [](const QUrl &url, BcNavigationType, bool) { return acceptsNavigation(url); };
    options.channelObjects = {{QStringLiteral("callback"), m_callback.get()}};
    m_view = new BcBrowserView(options, this);
    m_view->load(viewerUrl());
    layout->addWidget(m_view);
    setLayout(layout);
}

BcObjectThreeWidget::~BcObjectThreeWidget()
{
    // The page goes before the channel object it talks to.
    delete m_view;
}
