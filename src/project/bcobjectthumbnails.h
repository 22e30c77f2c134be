// Thumbnails of the grid cells, made on the project's own thread pool. Every task gets
// an immutable snapshot of what it needs (processing settings, file path, view), taken
// on the GUI thread, so the workers never read the configuration document while the GUI
// thread edits it.
#pragma once

#include "common/bcprogress.h"
#include "project/bcimageprocessingchain.h"
#include "project/bcobjectproject.h"

#include <QString>

// What one thumbnail step needs of its project.
struct BcThumbnailJob
{
    BcImageProcessingChainSPtr chain;
    QString path;
    int column = -1;
    int row = -1;
    int state = -1;
    int thumbnailSize = 256;
};

// Takes the snapshot for the cell; GUI thread only. The chain may be shared by many jobs.
BcThumbnailJob thumbnailJob(const BcObjectImage &cell, BcImageProcessingChainSPtr chain = {});

// The thumbnail step of one cell, when its lock can be taken without waiting.
void runThumbnailStep(BcObjectImage &cell, const BcThumbnailJob &job, BcProgressSPtr progress);

// Starts the bulk load of all cells on the project's pool and returns at once.
void loadThumbnails(BcObjectProjectSPtr project, BcProgressSPtr progress);

// Hands stale cells (thumbnail older than the last request) to the free threads of the
// project's pool without waiting; driven by the main window's timer.
void updateThumbnailsTimer(BcObjectProject &project);
