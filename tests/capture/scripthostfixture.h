// Test helpers for the turntable script host: a host with its two panel areas, and
// scripts written to temporary files so each test states its script where it uses it.
#pragma once

#include "capture/bcturntablecontrol.h"
#include "common/bcappsettings.h"

#include <QGridLayout>
#include <QJSValue>
#include <QJSEngine>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

#include <memory>

class ScriptHostFixture
{
public:
    ScriptHostFixture()
        : setupArea(new QWidget(&window))
        , controlArea(new QWidget(&window))
        , setupGrid(new QGridLayout(setupArea))
        , controlGrid(new QGridLayout(controlArea))
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(setupArea);
        layout->addWidget(controlArea);
        host->setPanelAreas(setupArea, setupGrid, controlArea, controlGrid);
        // The host runs only scripts of the turntable folder: the fixture's own folder.
        BcAppSettings::turntableFolder.setValue(dir.path());
    }
    ~ScriptHostFixture() { BcAppSettings::turntableFolder.setValue(previousFolder); }

    // Writes the script to a file of its own and loads it.
    bool load(const QString &text)
    {
        return host->loadScript(write(text));
    }

    QString write(const QString &text)
    {
        const QString path = dir.filePath(QStringLiteral("script%1.qs").arg(++scripts));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return QString();
        file.write(text.toUtf8());
        return path;
    }

    // A global of the loaded script.
    QJSValue global(const QString &name) const { return host->engine()->globalObject().property(name); }
    QJSValue run(const QString &code) const { return host->engine()->evaluate(code); }

    QWidget window;
    QWidget *setupArea;
    QWidget *controlArea;
    QGridLayout *setupGrid;
    QGridLayout *controlGrid;
    std::unique_ptr<BcTurntableControl> host = std::make_unique<BcTurntableControl>();
    QTemporaryDir dir;
    const QString previousFolder = BcAppSettings::turntableFolder.value();
    int scripts = 0;
};
