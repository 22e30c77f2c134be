// The skin's enumeration tables, filled once per process before a target reads skin
// documents (the application fills them at start).
#pragma once

#include "skin/skinenumerationtables.h"

inline void ensureSkinTables()
{
    static const bool tables = [] {
        initSkinEnumerationTables();
        return true;
    }();
    (void)tables;
}
