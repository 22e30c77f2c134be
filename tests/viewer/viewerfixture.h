// Small object projects on disk for the viewer and window tests: a grid of colour-keyed sample
// images, or cells of one plain size, written next to a project file.
#pragma once

#include "common/bcprogress.h"
#include "project/bcobjectproject.h"
#include "resources/bcsampleobject.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSize>
#include <QString>

namespace ViewerFixture {

struct Grid {
    int columns = 1;
    int rows = 1;
    int states = 1;
    QSize size = QSize(160, 120);
    // Colour-keyed sample object pictures instead of plain grey ones.
    bool sample = true;
    // Leaves the file of cell (0, 0) out.
    bool missingFirst = false;
};

// Writes the images and "object.tscr" into folder; returns the project file.
inline QString writeProject(const QString &folder, const Grid &grid)
{
    const QString images = folder + QStringLiteral("/images");
    QDir().mkpath(images);
    BcSampleObject::Options options;
    options.columns = grid.columns;
    options.rows = grid.rows;
    options.size = grid.size;
    options.colorKey = true;
    QString cells;
    for (int state = 0; state < grid.states; ++state) {
        for (int row = 0; row < grid.rows; ++row) {
            for (int column = 0; column < grid.columns; ++column) {
                const QString name = QStringLiteral("s%1_").arg(state) + BcSampleObject::cellFileName(column, row);
                cells += QStringLiteral("<image><orderid>%1,%2,%3,0</orderid><filename>images/%4</filename></image>\n")
                             .arg(column)
                             .arg(row)
                             .arg(state)
                             .arg(name);
                if (grid.missingFirst && column == 0 && row == 0 && state == 0)
                    continue;
                QImage picture;
                if (grid.sample) {
                    picture = BcSampleObject::renderCell(options, column, row);
                } else {
                    picture = QImage(grid.size, QImage::Format_RGB32);
                    picture.fill(QColor(128, 128, 128));
                }
                picture.save(images + QLatin1Char('/') + name, "JPEG", 90);
            }
        }
    }
    const QString text =
        QStringLiteral("<?xml version='1.0' encoding='utf-8'?>\n"
                       "<turnscopeconfig rev=\"20869\" version=\"4.0.1a\">\n <object>\n  <input>\n   <images>\n%1"
                       "   </images>\n   <columns>%2</columns>\n   <rows>%3</rows>\n   <states>%4</states>\n"
                       "   <animations>1</animations>\n  </input>\n  <imageprocessing>\n   <crop/>\n   <levels/>\n"
                       "   <sharpen/>\n   <masks/>\n   <transform/>\n  </imageprocessing>\n </object>\n"
                       "</turnscopeconfig>\n")
            .arg(cells)
            .arg(grid.columns)
            .arg(grid.rows)
            .arg(grid.states);
    const QString fileName = folder + QStringLiteral("/object.tscr");
    QFile file(fileName);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(text.toUtf8());
    return fileName;
}

// A loaded project of that file.
inline BcObjectProjectSPtr loadProject(const QString &fileName)
{
    auto project = std::make_shared<BcObjectProject>();
    if (project->load(fileName, BcProgressSPtr::create(), QString()) != 0)
        return BcObjectProjectSPtr();
    return project;
}

// Whether a pixel is within a tolerance per channel of the colour.
inline bool colourClose(QRgb actual, const QColor &expected, int tolerance = 24)
{
    return std::abs(qRed(actual) - expected.red()) <= tolerance
        && std::abs(qGreen(actual) - expected.green()) <= tolerance
        && std::abs(qBlue(actual) - expected.blue()) <= tolerance;
}

} // namespace ViewerFixture
