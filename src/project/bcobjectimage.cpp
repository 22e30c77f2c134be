#include "project/bcobjectimage.h"

#include "common/bclogging.h"
#include "project/bcobjectproject.h"

#include <QDebug>

BcObjectImage::BcObjectImage(BcObjectProject *owner)
    : project(owner)
{
}

BcObjectImage::~BcObjectImage()
{
    qCDebug(lcProject) << "bye bye Image" << fileName;
}

int BcObjectImage::column() const
{
    const BcObjectProject *p = project.data();
    if (!p)
        return -1;
    const int index = p->indexOfImageObject(this);
    return index < 0 ? -1 : index % p->columnCount();
}

int BcObjectImage::row() const
{
    const BcObjectProject *p = project.data();
    if (!p)
        return -1;
    const int index = p->indexOfImageObject(this);
    return index < 0 ? -1 : (index / p->columnCount()) % p->rowCount();
}

int BcObjectImage::state() const
{
    const BcObjectProject *p = project.data();
    if (!p)
        return -1;
    const int index = p->indexOfImageObject(this);
    return index < 0 ? -1 : (index / (p->columnCount() * p->rowCount())) % p->stateCount();
}

QString BcObjectImage::absoluteFileName() const
{
    const BcObjectProject *p = project.data();
    if (!p)
        return QString();
    return p->absolutePath(fileName, true);
}
