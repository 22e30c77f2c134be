// Reading and writing skin files.
#include "skin/skin.h"

int Skin::save(const QString &, bool)
{
    return -1;
}

int Skin::load(const QString &, bool)
{
    return -1;
}

void Skin::assign(const Skin &)
{
}
