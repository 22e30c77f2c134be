#include "camera/bccameralist.h"

namespace bccameralist {
// Made by the static initialisation, so it exists before the program's entry.
BcCameraList globalList;
}

BcCameraList *BcCameraList::instance()
{
    return &bccameralist::globalList;
}
