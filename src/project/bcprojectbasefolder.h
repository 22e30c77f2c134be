// Whether the base folder a project's document names may be used, for every use of it:
// the export (photos, hotspot files, media, assets and the package), saving the project
// with its files, the preview server and publishing.
#pragma once

#include <QString>

class BcProject;

// Why the project's base folder may not be used, naming it; empty when the document names
// none (the project file's folder is then the base) or when it may be used.
QString baseFolderRefusal(const BcProject &project);
