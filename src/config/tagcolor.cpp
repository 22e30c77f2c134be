/*
 * Keeps the tag colours in one global table whose row index ties together key, colour text and
 * translated name. The table must be filled before the two lookups are of use, as they go from key
 * to index and then from index to colour or name.
 */
#include "config/tagcolor.h"

#include <QCoreApplication>

BcEnumTable EnumTable::TagColor;

void initTagColorTable()
{
    struct Row {
        const char *key;
        const char *color;
        const char *name;
    };
    // QT_TRANSLATE_NOOP only marks the names for the translation tools; the lookup in the current
    // language happens in the loop below on every fill.
    static const Row rows[] = {
        {"nocolor", "#00000000", QT_TRANSLATE_NOOP("TagColor", "No Color")},
        {"orange", "#ffc427", QT_TRANSLATE_NOOP("TagColor", "Orange")},
        {"lightblue", "#7ecef1", QT_TRANSLATE_NOOP("TagColor", "Light Blue")},
        {"lightgreen", "#a0ff64", QT_TRANSLATE_NOOP("TagColor", "Light Green")},
        {"yellow", "#ffe700", QT_TRANSLATE_NOOP("TagColor", "Yellow")},
        {"pink", "pink", QT_TRANSLATE_NOOP("TagColor", "Pink")},
        {"khaki", "darkkhaki", QT_TRANSLATE_NOOP("TagColor", "Khaki")},
        {"darkblue", "#4570ad", QT_TRANSLATE_NOOP("TagColor", "Dark Blue")},
        {"violet", "#d4a1e3", QT_TRANSLATE_NOOP("TagColor", "Violet")},
    };
    BcEnumTable &table = EnumTable::TagColor;
    table.clear();
    int index = 0;
    for (const Row &row : rows) {
        table.add(index, QString::fromLatin1(row.key), QCoreApplication::translate("TagColor", row.name));
        table.setValue(index, QString::fromLatin1(row.color));
        ++index;
    }
}

QColor tagColor(const QString &key)
{
    // Indexes start at 0, so -1 can stand for an unknown key. "khaki" gives index 6 and the colour
    // "darkkhaki"; "nocolor" gives a valid, fully transparent colour, not the invalid QColor() of
    // an unknown key.
    const int index = EnumTable::TagColor.valueOf(key, -1);
    return index < 0 ? QColor() : QColor(EnumTable::TagColor.value(index));
}

QString tagColorName(const QString &key)
{
    const int index = EnumTable::TagColor.valueOf(key, -1);
    return index < 0 ? QString() : EnumTable::TagColor.name(index);
}
