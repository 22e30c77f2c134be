/*
 * Asks for a verdict on the absolute base folder only when the document names a folder.
 */
#include "project/bcprojectbasefolder.h"

#include "common/boundary/bcbasefolder.h"
#include "project/bcproject.h"

QString baseFolderRefusal(const BcProject &project)
{
    if (project.baseFolder(false).isEmpty())
        return QString();
    return BcBaseFolder::refusal(project.baseFolder(true), project.fileName());
}
