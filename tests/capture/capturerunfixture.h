// Test helpers for capture runs: a camera whose shutter the test scripts, a project of a
// given grid under its controller, and turntable scripts that record the calls they get.
#pragma once

#include "camera/bccameracontrol.h"
#include "capture/bcturntablesequence.h"
#include "config/bcenumerationtables.h"
#include "config/tscconfigobject.h"
#include "project/bcobjectproject.h"
#include "project/bcobjectprojectcontroller.h"
#include "scripthostfixture.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QUndoStack>

#include <memory>

// A camera like a driver: capture() answers with the scripted result and, when asked to,
// announces and delivers a picture a moment later from the event loop.
class CaptureFakeCamera : public BcCameraControl
{
public:
    explicit CaptureFakeCamera(QString cameraName = QStringLiteral("Fake Camera"))
    {
        m_name = std::move(cameraName);
    }

    int capture() override
    {
        ++captures;
        if (result == 0 && !laterFailure.isEmpty())
            QTimer::singleShot(30, this, [this] { failCapture(laterFailure); });
        else if (result == 0 && captures == oversizedAt)
            QTimer::singleShot(0, this, [this] {
                emit newImageNotify();
                handOnPicture(QByteArray(maxPictureBytes + 1, 'x'), QString());
            });
        else if (result == 0 && deliverOnCapture)
            QTimer::singleShot(0, this, [this] { deliver(fileNames.value(captures - 1)); });
        return result;
    }
    bool clearQueue() override
    {
        ++queueClears;
        return true;
    }
    QString name() override { return m_name; }
    QString vendorName() override { return QStringLiteral("Test"); }

    // One picture as a driver hands it on.
    void deliver(const QString &fileName = QString())
    {
        emit newImageNotify();
        emit newImage(picture(++delivered), fileName);
    }

    // A small JPEG whose colour tells the pictures apart.
    static QByteArray picture(int number)
    {
        QImage image(8, 6, QImage::Format_RGB32);
        image.fill(QColor::fromHsv((number * 40) % 360, 200, 200));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPG");
        return bytes;
    }

    int result = 0;
    bool deliverOnCapture = true;
    // The capture of this number brings a picture one byte over the bound.
    int oversizedAt = 0;
    // When set, a capture is taken on, then reported lost with this text a moment later,
    // as a network camera's refusal arrives after its request was queued.
    QString laterFailure;
    int captures = 0;
    int delivered = 0;
    int queueClears = 0;
    QStringList fileNames;
};

// A script whose entry points record their calls in the global "calls"; each part is
// one or more function definitions.
inline QString captureRecordingScript(const QStringList &parts)
{
    QString text = QStringLiteral("var calls = [];\n"
                                  "function exStart(c, r) { calls.push('start ' + c + ' ' + r); return true; }\n");
    for (const QString &part : parts)
        text += part + QLatin1Char('\n');
    return text;
}

inline const QString captureStepEntry = QStringLiteral("function exStep() { calls.push('step'); return true; }");
inline const QString captureMoveEntry =
    QStringLiteral("function exMoveTo(c, r) { calls.push('moveTo ' + c + ' ' + r); return true; }");

// A project of the given grid under a controller, a turntable host and a capture folder.
struct CaptureRunFixture
{
    explicit CaptureRunFixture(int columns = 3, int rows = 1, int states = 1)
        : controller(QSharedPointer<BcObjectProjectController>::create())
    {
        registerEnumerationTables();
        project()->load(QStringLiteral(":/resources/new_project.tscr"), BcProgressSPtr(), QStringLiteral("*"));
        project()->setDimensions(columns, rows, states, 1);
        QDir(dir.path()).mkpath(QStringLiteral("capture"));
        QDir(dir.path()).mkpath(QStringLiteral("watched"));
    }

    BcObjectProjectSPtr project() const { return controller->project(); }
    QUndoStack &stack() const { return *controller->undoStack(); }
    QString captureFolder() const { return dir.filePath(QStringLiteral("capture")); }
    QString watchedFolder() const { return dir.filePath(QStringLiteral("watched")); }

    // A sequence with no delays, writing into the capture folder.
    std::unique_ptr<BcTurntableSequence> makeSequence(const QList<BcCameraControl *> &cameras, bool withHost = true)
    {
        auto sequence = std::make_unique<BcTurntableSequence>(controller, cameras, withHost ? host.host.get() : nullptr);
        sequence->preTriggerDelay = 0;
        sequence->postTriggerDelay = 0;
        sequence->captureFolder = captureFolder();
        sequence->renamePattern = QStringLiteral("'cell_' + column + '_' + row + '.jpg'");
        return sequence;
    }

    // The file names of the cells in list order.
    QStringList cellFiles() const
    {
        QStringList names;
        for (int i = 0; i < project()->imageCount(); ++i)
            names << project()->imageAt(i)->fileName;
        return names;
    }

    // The "State: " lines of a message-log spy, without the prefix.
    static QStringList stateLines(const QSignalSpy &log)
    {
        QStringList lines;
        for (const QList<QVariant> &call : log) {
            const QString line = call.at(0).toString();
            if (line.startsWith(QLatin1String("State: ")))
                lines << line.mid(7);
        }
        return lines;
    }

    static QByteArray fileHash(const QString &path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return QByteArray();
        return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
    }

    QSharedPointer<BcObjectProjectController> controller;
    ScriptHostFixture host;
    QTemporaryDir dir;
};
