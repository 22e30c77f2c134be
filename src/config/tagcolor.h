// The colours of tags and highlights: key by index, colour text by key (a "#" with six
// or eight hex digits, or a colour name) and the translated display name by key.
#pragma once

#include "config/bcenumtable.h"

#include <QColor>
#include <QString>

namespace EnumTable {
// Keys "nocolor" (transparent), "orange", ... with names translated in "TagColor";
// value: the colour text.
extern BcEnumTable TagColor;
} // namespace EnumTable

// Fills the table. The skin model's table initialisation runs it at start-up and again
// whenever the interface language changes, so the names follow the language.
void initTagColorTable();

// Tag colours by key; invalid colour and empty name for an unknown key.
QColor tagColor(const QString &key);
QString tagColorName(const QString &key);
