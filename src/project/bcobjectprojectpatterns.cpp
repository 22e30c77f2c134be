// Image-name patterns of the grid and the base folder input images are found in.
#include "project/bcobjectproject.h"

#include "common/bcappsettings.h"
#include "config/tscconfigobject.h"
#include "config/tscconfigobjectinput.h"
#include "project/bcimagenamepattern.h"

#include <QFileInfo>

namespace bcobjectprojectpatterns {

QString defaultSequencePattern()
{
    return TscConfigObjectInput::SequencePattern.fallback();
}

} // namespace bcobjectprojectpatterns

QString BcObjectProject::defaultImageNamePattern() const
{
    // The pieces form one expression joined by +. With several rows, one state and the jpg suffix
    // it reads 'image_'+ fill(column,3,'0') + '_' + fill(row,3,'0') + '.jpg'.
    QString pattern = QStringLiteral("'image_'+ fill(column,3,'0') ");
    if (rows > 1)
        pattern += QStringLiteral("+ '_' + fill(row,3,'0') ");
    if (states > 1)
        pattern += QStringLiteral(" + '_' + fill(state,3,'0') ");
    // Unlike the convert dialog, a pattern falls back to JPEG files.
    const QString suffix = BcAppSettings::convertFormat.value(QStringLiteral("jpg"));
    pattern += QLatin1String("+ '.") + suffix + QLatin1String("'");
    return pattern;
}

void BcObjectProject::applySequencePattern()
{
    const QString pattern = config && config->input
        ? config->input->sequencePattern()
        : bcobjectprojectpatterns::defaultSequencePattern();
    BcImageNamePatternEvaluator evaluator(pattern, columns, rows, states, animations, nullptr);
    for (int a = 0; a < animations; ++a) {
        for (int s = 0; s < states; ++s) {
            for (int r = 0; r < rows; ++r) {
                for (int c = 0; c < columns; ++c) {
                    const QString name = evaluator.name(c, r, s, a);
                    // Positions without a cell are skipped; for the others the old file name is
                    // overwritten whether or not the new file exists.
                    if (const BcObjectImageSPtr cell = image(c, r, s, a))
                        cell->fileName = absolutePath(name, true);
                }
            }
        }
    }
}

bool BcObjectProject::hasFilesForPattern(const QString &pattern) const
{
    BcImageNamePatternEvaluator evaluator(pattern, columns, rows, states, 0, config);
    for (int s = 0; s < states; ++s) {
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < columns; ++c) {
                const QString name = evaluator.name(c, r, s, 0);
                // One regular file is enough to answer true and end the search; a folder of that
                // name does not count.
                if (QFileInfo(absolutePath(name, true)).isFile())
                    return true;
            }
        }
    }
    return false;
}

QString BcObjectProject::baseFolder(bool absolute) const
{
    QString base = config ? config->basePath() : BcProject::baseFolder(false);
    // An empty base stays empty, because a lone slash would turn it into the root folder.
    if (!base.isEmpty() && !base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    if (!absolute || QFileInfo(base).isAbsolute())
        return base;
    if (!fileName().isEmpty()) {
        const QString projectFolder = QFileInfo(fileName()).absolutePath();
        // Input type 3 resolves the base against the project file's folder: /p/a and ../img/ give
        // /img/. cleanPath drops the trailing slash, so it is put back.
        if (inputType() == 3) {
            QString folder = QDir::cleanPath(projectFolder + QLatin1Char('/') + base);
            if (!folder.endsWith(QLatin1Char('/')))
                folder += QLatin1Char('/');
            return folder;
        }
        // The root folder already ends in a slash and must not get a second one.
        return projectFolder.endsWith(QLatin1Char('/')) ? projectFolder : projectFolder + QLatin1Char('/');
    }
    // Without a project file there is no folder to start from, so the first cell that has a file
    // name supplies it.
    if (config && inputType() == 0) {
        for (const BcObjectImageSPtr &cell : images) {
            if (cell && !cell->fileName.isEmpty())
                return QFileInfo(cell->fileName).absolutePath();
        }
    }
    return base;
}
