/*
 * Builds and frees the seven branches below the root node of a project. The constructor builds
 * them and the destructor deletes them. Whoever rebuilds in between must delete first, because
 * building overwrites the pointers.
 */
#include "config/tscconfigobject.h"

TscConfigObject::TscConfigObject(const QDomNode &node)
    : BcConfigProject(node)
{
    // The class name is spelled out because a virtual call made during construction would not
    // reach a derived override anyway.
    TscConfigObject::buildChildren();
}

TscConfigObject::~TscConfigObject()
{
    TscConfigObject::deleteChildren();
}

void TscConfigObject::deleteChildren()
{
    delete projectsettings;
    projectsettings = nullptr;
    delete userdata;
    userdata = nullptr;
    delete input;
    input = nullptr;
    delete control;
    control = nullptr;
    delete imageprocessing;
    imageprocessing = nullptr;
    delete hotspots;
    hotspots = nullptr;
    delete output;
    output = nullptr;
}

void TscConfigObject::buildChildren()
{
    // Elements missing from the document are appended in the order of these calls.
    projectsettings = buildChild<TscConfigObjectProjectSettings>("projectsettings");
    input = buildChild<TscConfigObjectInput>("input");
    control = buildChild<TscConfigObjectControl>("control");
    userdata = buildChild<TscConfigObjectUserdata>("userdata");
    imageprocessing = buildChild<TscConfigObjectImageProcessing>("imageprocessing");
    output = buildChild<TscConfigObjectOutput>("output");
    hotspots = buildChild<TscConfigObjectHotspots>("hotspots");
}
