// The root of a project's configuration tree, on the project document's `object` element.
#pragma once

#include "config/bcconfigcustomproperty.h"
#include "config/bcconfigcustompropsvalues.h"
#include "config/bcconfigproject.h"
#include "config/tscconfigobject3dvector.h"
#include "config/tscconfigobjectcontrol.h"
#include "config/tscconfigobjecthotspots.h"
#include "config/tscconfigobjectimageprocessing.h"
#include "config/tscconfigobjectinput.h"
#include "config/tscconfigobjectmasks.h"
#include "config/tscconfigobjectoutput.h"
#include "config/tscconfigobjectprojectsettings.h"
#include "config/tscconfigobjecttransform.h"
#include "config/tscconfigobjectuserdata.h"

#define TSC_OBJECT_SETTINGS(X) \
    X(QString, filename, Filename, "filename") \
    X(QString, basePath, BasePath, "basepath")

// The tree holds no values: every node stands on an element of the document, and
// building it only appends the elements that are missing, never removes or reorders any.
// The project owns the root and builds a new one at every load; pointers into an old
// tree are invalid after that.
class TscConfigObject : public BcConfigProject
{
    Q_OBJECT
    BC_SETTINGS(TSC_OBJECT_SETTINGS)
    // Lets HTML template scripts reach the user data of the project.
    Q_PROPERTY(TscConfigObjectUserdata *userdata MEMBER userdata)
public:
    explicit TscConfigObject(const QDomNode &node);
    ~TscConfigObject() override;

    void deleteChildren() override;
    void buildChildren() override;

    TscConfigObjectProjectSettings *projectsettings = nullptr;
    TscConfigObjectUserdata *userdata = nullptr;
    TscConfigObjectInput *input = nullptr;
    TscConfigObjectControl *control = nullptr;
    TscConfigObjectImageProcessing *imageprocessing = nullptr;
    TscConfigObjectHotspots *hotspots = nullptr;
    TscConfigObjectOutput *output = nullptr;
};
