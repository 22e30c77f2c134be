// The first frame of a Lottie animation as a picture, for the small preview of the
// properties panel. The desktop implementation plays the file in an off-screen Qt Quick
// view; tests install a fake that answers with a fixed picture.
#pragma once

#include "common/bcreplaceable.h"

#include <QImage>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QQuickWidget;
class QuickLottiePreview;

class LottiePreview : public BcReplaceable<LottiePreview, QuickLottiePreview>
{
public:
    using Done = std::function<void(const QImage &frame)>;

    virtual ~LottiePreview() = default;
    // Renders the file's first frame at frameSize (the animation's own size) and hands it
    // to done on the GUI thread, at most once and only while receiver lives; a null
    // picture when the file does not play. A new request replaces one still running,
    // whose done is then never called.
    virtual void render(const QString &fileName, const QSize &frameSize, QObject *receiver, Done done) = 0;
};

// Loads ":/resources/3rdparty/lottie/lottie.qml" in a view that is never shown and
// hands it the file as a property. Where Qt's Lottie module is missing, the document
// fails to load and the answer is a null picture.
class QuickLottiePreview : public LottiePreview
{
public:
    QuickLottiePreview();
    ~QuickLottiePreview() override;

    void render(const QString &fileName, const QSize &frameSize, QObject *receiver, Done done) override;

private:
    void finish(QQuickWidget *view, const QImage &frame);

    std::unique_ptr<QQuickWidget> m_view;
    QPointer<QObject> m_receiver;
    Done m_done;
};

// Answers every request at once with frame and records the files asked for.
class FakeLottiePreview : public LottiePreview
{
public:
    void render(const QString &fileName, const QSize &frameSize, QObject *receiver, Done done) override
    {
        Q_UNUSED(frameSize)
        requests.append(fileName);
        if (receiver && done)
            done(frame);
    }

    QImage frame;
    QStringList requests;
};
