// The folder of the user's turntable scripts.
#pragma once

#include <QDir>

// The folder of BcAppSettings::turntableFolder, or the per-user default
// ".../BrambleCrestSoftware/Turnscope4/Turntables", each level created when missing.
QDir turntableScriptDirectory();
