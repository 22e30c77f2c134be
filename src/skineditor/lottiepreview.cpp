#include "skineditor/lottiepreview.h"

#include <QElapsedTimer>
#include <QQuickItem>
#include <QQuickWidget>
#include <QTimer>
#include <QUrl>

namespace lottiepreview {

// Relays the document's own signals, which the program knows only by name.
class LottiePreviewRelay : public QObject
{
    Q_OBJECT

public:
    LottiePreviewRelay(QQuickWidget *view, std::function<void(const QImage &)> finish)
        : QObject(view)
        , m_view(view)
        , m_finish(std::move(finish))
    {
    }

public slots:
    void frameReady()
    {
        // The animation draws its frames on a worker of its own: grab until the frame
        // shows, and take what there is after a while.
        if (m_attempts == 0)
            m_firstTry.start();
        ++m_attempts;
        const QImage frame = m_view->grabFramebuffer();
        if (hasContent(frame) || m_firstTry.hasExpired(2000)) {
            m_finish(frame);
            return;
        }
        QTimer::singleShot(50, this, &LottiePreviewRelay::frameReady);
    }
    void failed() { m_finish(QImage()); }

public:
    bool started = false;

private:
    static bool hasContent(const QImage &frame)
    {
        if (frame.isNull())
            return false;
        const QImage argb = frame.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < argb.height(); ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
            for (int x = 0; x < argb.width(); ++x) {
                if (qAlpha(line[x]) != 0)
                    return true;
            }
        }
        return false;
    }

    QQuickWidget *m_view;
    std::function<void(const QImage &)> m_finish;
    QElapsedTimer m_firstTry;
    int m_attempts = 0;
};

} // namespace lottiepreview

QuickLottiePreview::QuickLottiePreview() = default;

QuickLottiePreview::~QuickLottiePreview() = default;

void QuickLottiePreview::render(const QString &fileName, const QSize &frameSize, QObject *receiver, Done done)
{
    // The view of a request still running goes; its answer would name the old file.
    if (m_view)
        m_view.release()->deleteLater();
    m_receiver = receiver;
    m_done = std::move(done);

    m_view = std::make_unique<QQuickWidget>();
    QQuickWidget *view = m_view.get();
    view->setAttribute(Qt::WA_DontShowOnScreen);
    view->setResizeMode(QQuickWidget::SizeViewToRootObject);
    auto *relay = new lottiepreview::LottiePreviewRelay(view, [this, view](const QImage &frame) { finish(view, frame); });
    const QUrl source = QUrl::fromLocalFile(fileName);
    // A frame of the editor's own size at most; the animation is scaled into it.
    const QSize size = frameSize.isValid() && !frameSize.isEmpty()
                           ? frameSize.scaled(QSize(512, 512).boundedTo(frameSize), Qt::KeepAspectRatio)
                           : QSize(256, 256);
    const auto statusReached = [this, view, relay, source, size](QQuickWidget::Status status) {
        if (status == QQuickWidget::Error || (status == QQuickWidget::Ready && !view->rootObject())) {
            finish(view, QImage());
            return;
        }
        if (status != QQuickWidget::Ready || relay->started)
            return;
        relay->started = true;
        QObject::connect(view->rootObject(), SIGNAL(frameReady()), relay, SLOT(frameReady()));
        QObject::connect(view->rootObject(), SIGNAL(failed()), relay, SLOT(failed()));
        // The file is handed over as data once the document stands, never as QML text.
        view->rootObject()->setProperty("frameWidth", size.width());
        view->rootObject()->setProperty("frameHeight", size.height());
        view->resize(size);
        view->rootObject()->setProperty("animationSource", source);
    };
    QObject::connect(view, &QQuickWidget::statusChanged, relay, statusReached);
    view->setSource(QUrl(QStringLiteral("qrc:/resources/3rdparty/lottie/lottie.qml")));
    // Shown but never on the screen: the scene only draws for a view that is shown.
    view->show();
    // A document read at once may have reached its state before anyone listened.
    statusReached(view->status());
}

void QuickLottiePreview::finish(QQuickWidget *view, const QImage &frame)
{
    if (view != m_view.get() || !m_done)
        return;
    const Done done = std::move(m_done);
    m_done = nullptr;
    // The frame is taken: the view and its loaded animation are not kept until the next file.
    m_view.release()->deleteLater();
    if (m_receiver)
        done(frame);
}

#include "lottiepreview.moc"
