// The language of the user interface: where the translation files lie and which
// language is installed. Both the application and the preferences dialog ask here.
#pragma once

#include <QString>

// The folder of the translation files: next to the program, else in the per-user data
// folder, else the built-in ":/translations"; general/languagepath overrides the choice.
QString translationsFolder();

// True when the folder holds at least one "turnscope_*.qm".
bool holdsTranslations(const QString &folder);

// The installed language's code: "en" until a translation of the chosen language loads.
QString currentLanguage();
void setCurrentLanguage(const QString &code);
