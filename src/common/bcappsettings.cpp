/*
 * Makes settings whose keys contain a name given at run time, such as a dock, a dialog or a
 * message id. The functions that return a BcAppSetting by value just compose its key and default;
 * storage is touched when the caller reads, writes or removes it. Listing arrangements and
 * resetting ignored messages go to QSettings directly, through the same key helpers.
 */
#include "common/bcappsettings.h"

namespace {

QString dockKey(const QString &dock, const char *part)
{
    return QStringLiteral("dockwidgets/%1/%2").arg(dock, QLatin1String(part));
}

const QString &arrangementStates()
{
    // Has no trailing slash, as it serves both as the group to list and as the prefix of one
    // arrangement's key.
    static const QString group = QStringLiteral("mainwindow/savedWindowStates");
    return group;
}

QString arrangementDocksKey(const QString &name)
{
    return QStringLiteral("mainwindow/savedWidgetsOpen/") + name;
}

QString arrangementGeometriesKey(const QString &name)
{
    return QStringLiteral("mainwindow/savedWindowGeometries/") + name;
}

const QString &ignoredMessages()
{
    static const QString group = QStringLiteral("ignoremessage");
    return group;
}

} // namespace

const BcAppSetting<QString> &BcAppSettings::guides(Qt::Orientation orientation)
{
    return orientation == Qt::Horizontal ? horizontalGuides : verticalGuides;
}

// For the dock "viewersettings" this is the same stored value as viewerSettingsVisible, but with
// the caller's default.
BcAppSetting<bool> BcAppSettings::dockVisible(const QString &dock, bool fallback)
{
    return {dockKey(dock, "isvisible"), fallback};
}

BcAppSetting<bool> BcAppSettings::dockFloating(const QString &dock)
{
    return {dockKey(dock, "isfloating"), false};
}

BcAppSetting<QString> BcAppSettings::dockArea(const QString &dock, const QString &fallback)
{
    return {dockKey(dock, "dockarea"), fallback};
}

BcAppSetting<QByteArray> BcAppSettings::dockGeometry(const QString &dock)
{
    return {dockKey(dock, "geometry")};
}

BcAppSetting<QVariantMap> BcAppSettings::arrangementDocks(const QString &name)
{
    return {arrangementDocksKey(name)};
}

BcAppSetting<QByteArray> BcAppSettings::arrangementState(const QString &name)
{
    return {arrangementStates() + QLatin1Char('/') + name};
}

BcAppSetting<QByteArray> BcAppSettings::arrangementDockGeometry(const QString &name, const QString &dock)
{
    return {arrangementGeometriesKey(name) + QLatin1Char('/') + dock};
}

QStringList BcAppSettings::arrangementNames()
{
    QSettings settings;
    settings.beginGroup(arrangementStates());
    // Names come from the state keys, so an arrangement without a stored state is not listed.
    return settings.childKeys();
}

void BcAppSettings::removeArrangement(const QString &name)
{
    arrangementState(name).remove();
    arrangementDocks(name).remove();
    // Geometries are stored as one key per dock below the name, so the whole group is removed.
    QSettings().remove(arrangementGeometriesKey(name));
}

BcAppSetting<bool> BcAppSettings::panelSectionOpen(const QString &title, bool fallback)
{
    QString name = title;
    name.replace(QLatin1Char(' '), QLatin1Char('_'));
    return {QStringLiteral("mainwindow/savedPropsPanelOpen/") + name, fallback};
}

BcAppSetting<bool> BcAppSettings::skinPropertiesSectionOpen(const QString &section)
{
    return {QStringLiteral("skineditor/%1open").arg(section), false};
}

BcAppSetting<QByteArray> BcAppSettings::dialogGeometry(const QString &dialog)
{
    return {dialog + QStringLiteral("/geometry")};
}

// With nothing stored this reads as (0, 0); isStored() tells that from a saved position.
BcAppSetting<QPoint> BcAppSettings::dialogPosition(const QString &dialog)
{
    return {dialog + QStringLiteral("/pos")};
}

BcAppSetting<QSize> BcAppSettings::dialogSize(const QString &dialog)
{
    return {dialog + QStringLiteral("/size"), QSize(500, 300)};
}

BcAppSetting<bool> BcAppSettings::messageIgnored(const QString &id)
{
    return {ignoredMessages() + QLatin1Char('/') + id, false};
}

void BcAppSettings::resetIgnoredMessages()
{
    // Removing the group takes the ids below it along, and messageIgnored then reads its default,
    // false.
    QSettings().remove(ignoredMessages());
}

QString BcAppSettings::SkinPreviewSizes::arrayKey()
{
    return QStringLiteral("skineditor/skinpreviewsizes");
}

// Field keys are relative to an array entry: QSettings numbers entries from 1, so the first width
// is at skineditor/skinpreviewsizes/1/width.
QString BcAppSettings::SkinPreviewSizes::descriptionKey()
{
    return QStringLiteral("description");
}

QString BcAppSettings::SkinPreviewSizes::widthKey()
{
    return QStringLiteral("width");
}

QString BcAppSettings::SkinPreviewSizes::heightKey()
{
    return QStringLiteral("height");
}
