// The folder of the user's turntable scripts.
#pragma once

#include <QDir>

// The folder stored under "general/turntable/dir", or the per-user default
// ".../BrambleCrestSoftware/Turnscope4/Turntables", each level created when missing.
QDir turntableScriptDirectory();
