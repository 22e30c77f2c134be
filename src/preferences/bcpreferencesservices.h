// What the preferences need from the layers above them (skins, export, capture, the
// application): the registry and the folder look-ups. The application installs them at
// start; tests install their own. A look-up left unset yields an empty path.
#pragma once

#include <QString>

#include <functional>

class BcGlobalShortcuts;

struct BcPreferencesServices {
    using Lookup = std::function<QString()>;

    BcGlobalShortcuts *shortcuts = nullptr;
    // Absolute folders with "/" separators, as the owning layer resolves them now.
    Lookup skinDirectory;
    Lookup skinComponentsDirectory;
    Lookup htmlTemplateDirectory;
    Lookup outputTemplateDirectory;
    Lookup turntableDirectory;
    Lookup autoBackupDirectory;

    static QString call(const Lookup &lookup) { return lookup ? lookup() : QString(); }

    // The installed services; empty until someone installs them.
    static BcPreferencesServices &current()
    {
        static BcPreferencesServices installed;
        return installed;
    }
};
