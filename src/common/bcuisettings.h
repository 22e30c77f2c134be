// Settings that widgets of every level read at each use, so that a change in the
// preferences shows at the next dialog or icon without a restart. The settings
// themselves are declared in BcAppSettings.
#pragma once

#include <QFileDialog>
#include <QSettings>
#include <QUrl>

namespace BcUiSettings {

// The program's file dialogs are Qt's own when the native dialogs setting is off, the
// platform's otherwise.
QFileDialog::Options fileDialogOptions();

// 24 x 24 instead of 32 x 32 tool icons.
bool smallToolbarIcons();

// The dark theme: light icons on dark ground.
bool darkTheme();

// The bright variant ("name_bright.png") of a built-in icon in the dark theme, the plain
// one otherwise; path is the plain icon's path without ".png".
QString themedIconPath(const QString &path);

// The maker's addresses: each is a setting whose default is our own site.
enum class MakerAddress { Site, Documentation, NewsFeed, Blog, Tutorial, SupportMail };
QString makerAddress(MakerAddress which);
// The address of which with path appended (one "/" between them).
QUrl makerUrl(MakerAddress which, const QString &path = QString());

// A page of the online documentation: the documentation base address with path appended, so that every documentation link has one base address.
QUrl documentationUrl(const QString &path);

// Qt stores the group "general" of an INI settings file as "[%General]" but reads that
// section back as "General", so every "general/..." key would be lost at the next start.
// Moves the keys read back that way to "general/..." again; the application calls it
// once, before anything reads its settings.
void restoreGeneralGroup(QSettings &settings);

} // namespace BcUiSettings
