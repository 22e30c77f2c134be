// The enumeration tables of skin settings: id, skin.xml key, display name and, for some,
// a value used in generated code. Filled by initSkinEnumerationTables at start-up and
// again after the interface language changes; read everywhere else.
#pragma once

#include "config/bcenumtable.h"
#include "config/tagcolor.h"

#include <QColor>
#include <QMap>

namespace EnumTable {
extern BcEnumTable VariableOperation;  // names only
extern BcEnumTable ExternalFileType;   // "js", "css"
extern BcEnumTable ColorCategory;      // keys only, 0 "master" ...
extern BcEnumTable TimingFunction;     // keys, names, value: CSS timing function
extern BcEnumTable ActionType;         // from skinActionTypes(); 1000+ legacy keys
extern BcEnumTable ActionSource;
extern BcEnumTable ModifierType;
extern BcEnumTable ModifierSource;
extern BcEnumTable LogicProperty;
extern BcEnumTable LogicTrigger;
extern BcEnumTable PlayerEvent;        // value: the player's event name
extern BcEnumTable LogicComparison;    // value: the operator of generated comparisons
extern BcEnumTable LogicOperator;
extern BcEnumTable ElementType;
extern BcEnumTable SizeUnit;
extern BcEnumTable ScrollbarMode;
extern BcEnumTable ScaleMode;
extern BcEnumTable ClonerDirection;
extern BcEnumTable TimerStartMode;
extern BcEnumTable TimerMode;
extern BcEnumTable FontWeight;
extern BcEnumTable VideoType;          // value: the hotspot key of the same choice
extern BcEnumTable ClonerSource;
extern BcEnumTable LottieHoverAction;
extern BcEnumTable AnimationTiming;    // names only
extern BcEnumTable OperatingSystem;    // names only
extern BcEnumTable Browser;            // names only
extern BcEnumTable BrowserTheme;       // names only
extern BcEnumTable ElementWarning;     // names only
extern BcEnumTable VariableWarning;    // names only
extern BcEnumTable Cursor;
// Keyboard keys by the toolkit's key code: the JavaScript keyCode and the shown name.
extern QMap<int, int> KeyCodeJs;
extern QMap<int, QString> KeyName;
} // namespace EnumTable

// Fills every table above, the tag colours and the two variable type tables of the
// configuration.
void initSkinEnumerationTables();

// True for the logic properties whose value is a colour.
bool isColorLogicProperty(int id);
