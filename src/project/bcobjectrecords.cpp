#include "project/bcobjectrecords.h"

#include "config/bcenumerationtables.h"
#include "config/tscconfigobject.h"
#include "image/vec3.h"
#include "project/bcobjectproject.h"

#include <QLocale>

void readObjectInputSettings(BcObjectInput &input, const BcObjectProject &project)
{
    input = BcObjectInput();
    const TscConfigObject *config = project.configuration();
    if (!config)
        return;
    const TscConfigObjectInput *node = config->input;
    input.columns = node->getInt("columns", 12);
    input.rows = node->getInt("rows", 1);
    input.states = node->getInt("states", 1);
    input.animations = node->getInt("animations", 1);
    input.inputType = node->inputType();
    input.sequencePattern = node->getString("sequencepattern", QStringLiteral("'image_'+ (row) + '_' + (column) + '.jpg'"));
    input.modelFileName = node->getString("modelfilename", QString());
}

void BcObjectCrop::readFrom(const TscConfigObject &config)
{
    const TscConfigObjectCrop *node = config.imageprocessing->crop;
    enabled = node->getInt("enable", 0) != 0;
    x = node->getInt("xpos", 0);
    y = node->getInt("ypos", 0);
    width = node->getInt("width", 0);
    height = node->getInt("height", 0);
    orientation = node->getInt("orientation", 0);
    backgroundColor = node->getColor("bgcolor", Qt::white);
    backgroundTransparent = node->getInt("bgtransparent", 0) != 0;
}

void BcObjectLevels::readFrom(const TscConfigObject &config)
{
    const TscConfigObjectLevels *node = config.imageprocessing->levels;
    enabled = node->getInt("enable", 0) != 0;
    blackPoint = node->getInt("blackpoint", 0);
    gamma = node->getDouble("gamma", 1.0);
    whitePoint = node->getInt("whitepoint", 255);
    const Vec3 gains(float(node->getDouble("neutralcolorred", 1.0)), float(node->getDouble("neutralcolorgreen", 1.0)),
                     float(node->getDouble("neutralcolorblue", 1.0)));
    temperature = 0.0;
    tint = 0.0;
    Vec3::toTemperatureTint(gains, temperature, tint);
}

void BcObjectSharpen::readFrom(const TscConfigObject &config)
{
    const TscConfigObjectSharpen *node = config.imageprocessing->sharpen;
    enabled = node->getInt("enable", 0) != 0;
    amount = node->getDouble("amount", 60.0);
    radius = node->getDouble("radius", 1.2);
    threshold = node->getDouble("threshold", 0.0);
}

void BcObjectMasks::readFrom(const TscConfigObject &config)
{
    const TscConfigObjectMasks *node = config.imageprocessing->masks;
    enabled = node->getInt("enable", 0) != 0;
    feather = node->getInt("feather", 0);
    color = node->getColor("color", Qt::white);
    top = node->getInt("masktop", 0) != 0;
    bottom = node->getInt("maskbottom", 0) != 0;
    left = node->getInt("maskleft", 0) != 0;
    right = node->getInt("maskright", 0) != 0;
}

void BcUserdata::readFrom(const TscConfigObject &config)
{
    const TscConfigObjectUserdata *node = config.userdata;
    title = node->getString("title");
    description = node->getString("description");
    author = node->getString("author");
    dateTime = node->getString("datetime");
    copyright = node->getString("copyright");
    source = node->getString("source");
    information = node->getString("information");
    comment = node->getString("comment");
}

void BcViewingParameters::readFrom(const TscConfigObject &config)
{
    const TscConfigObjectControl *node = config.control;
    startColumn = node->getInt("startcolumn", 0);
    startRow = node->getInt("startrow", 0);
    startState = node->getInt("startstate", 0);
    controlType = EnumTable::ObjectControlType.valueOf(node->getString("type", QStringLiteral("grabber")), 0);
    wrapHorizontal = node->getInt("wraphorizontal", 1) != 0;
    reverseHorizontal = node->getInt("reversehorizontal", 0) != 0;
    wrapVertical = node->getInt("wrapvertical", 0) != 0;
    reverseVertical = node->getInt("reversevertical", 0) != 0;
    swapVerticalHorizontal = node->getInt("swapverticalhorizontal", 0) != 0;
    allowZoom = node->getInt("allowzoom", 1) != 0;
    zoomDefault = node->getDouble("zoomdefault", 1.0);
    zoomMaxUnit = EnumTable::ZoomMaxUnit.valueOf(
        QString::fromLatin1(node->getByteArray("zoommaxunit", QByteArrayLiteral("pixels"))), 1);
    zoomMax = node->getDouble(zoomMaxUnit == 1 ? QByteArrayLiteral("zoommaxpixels") : QByteArrayLiteral("zoommax"), 2.0);
    centerX = node->getDouble("centerx", 0.0);
    centerY = node->getDouble("centery", 0.0);
    autoMove = node->getInt("automovemode", 1) != 0;
    panMin = node->getDouble("panmin", 0.0);
    panMax = node->getDouble("panmax", 360.0);
    tiltMin = node->getDouble("tiltmin", 0.0);
    tiltMax = node->getDouble("tiltmax", 90.0);
}

BcProjectSettings::BcProjectSettings(const std::shared_ptr<BcObjectProject> &project)
{
    if (project)
        readFromProject(*project);
}

void BcProjectSettings::readFromProject(const BcObjectProject &project)
{
    const TscConfigObject *config = project.configuration();
    if (!config)
        return;
    const TscConfigObjectProjectSettings *node = config->projectsettings;
    const QString systemLanguage =
        QString::fromLatin1(QLocale::system().name().replace(QLatin1Char('_'), QLatin1Char('-')).toLatin1());
    language = node->getString("language", systemLanguage);
    translateHotspotMedia = node->getInt("translatehotspotmedia", 1) != 0;
    translationsPath = node->getString("translationspath", QStringLiteral("translations"));
    translationsNames = node->getMap("translationsnames");
    translationsEnabled = node->getMap("translationsenabled");
}
