/*
 * Holds the shipped shortcut tables of the project window and the skin editor, and the registry
 * logic that merges them with the user's overrides. Registration turns each table row into an
 * entry, translated at that moment, and addEntry lays a loaded override over its default. Edits
 * change the entry and the override map together; the map reaches the settings when
 * saveUserShortcuts runs, which the destructor calls for a registry that has loaded. Load before
 * registering, or call reloadUserShortcuts afterwards, or the entries show their defaults.
 * Conflict checks compare text within one scope and leave the decision to the caller.
 */
#include "preferences/bcglobalshortcuts.h"

#include "common/bcappsettings.h"

#include <QCoreApplication>

namespace bcglobalshortcuts {

// Scopes are compared for equality. The same key may be used in both: Ctrl+N is New Project here
// and New File in the skin editor, and isTextTaken reports no conflict between them.
const char mainScope[] = "Main/Viewer";
const char skinEditorScope[] = "SkinEditor";

// One row of a shipped table: the default is the (translatable) key text in native
// form, or a platform standard key where the text is null.
struct TableRow {
    // Key of the registry map and of the stored overrides, so renaming an id leaves the user's
    // override for the old one unmatched.
    const char *id;
    const char *description;
    // Three cases: null selects standardKey, an empty text ships the command without a key, and
    // other text is translated and then parsed.
    const char *keys;
    QKeySequence::StandardKey standardKey = QKeySequence::UnknownKey;
};

// The project window's commands. Set Default View and Show Ruler once shared "Ctrl+U";
// the ruler, which sits in a menu, keeps it, so that no shipped key is ambiguous.
const TableRow mainTable[] = {
    {"Main_NewProject", QT_TRANSLATE_NOOP("Main Menu", "New Project"), QT_TRANSLATE_NOOP("Main Menu", "Ctrl+N")},
    {"Main_OpenProject", QT_TRANSLATE_NOOP("Main Menu", "Open Project"), QT_TRANSLATE_NOOP("Main Menu", "Ctrl+O")},
    {"Main_SaveProject", QT_TRANSLATE_NOOP("Main Menu", "Save Project"), QT_TRANSLATE_NOOP("Main Menu", "Ctrl+S")},
    {"Main_SaveProjectAs", QT_TRANSLATE_NOOP("Main Menu", "Save Project As"),
     QT_TRANSLATE_NOOP("Main Menu", "Ctrl+Shift+S")},
    {"Main_SaveProjectAssets", QT_TRANSLATE_NOOP("Main Menu", "Save Project with Assets"), ""},
    {"Main_CloseWindow", QT_TRANSLATE_NOOP("Main Menu", "Close Window"), QT_TRANSLATE_NOOP("Main Menu", "Ctrl+W")},
    {"Main_ZoomIn", QT_TRANSLATE_NOOP("Main Menu", "Zoom In"), QT_TRANSLATE_NOOP("Main Menu", "Ctrl++")},
    {"Main_ZoomOut", QT_TRANSLATE_NOOP("Main Menu", "Zoom Out"), QT_TRANSLATE_NOOP("Main Menu", "Ctrl+-")},
    {"Main_ZoomFit", QT_TRANSLATE_NOOP("Main Menu", "Zoom Fit"), QT_TRANSLATE_NOOP("Main Menu", "Ctrl+0")},
    {"Main_Zoom100", QT_TRANSLATE_NOOP("Main Menu", "Zoom 100%"), QT_TRANSLATE_NOOP("Main Menu", "Ctrl+1")},
    {"Main_PrevColumn", QT_TRANSLATE_NOOP("Main Menu", "Previous Column"), nullptr, QKeySequence::MoveToPreviousChar},
    {"Main_NextColumn", QT_TRANSLATE_NOOP("Main Menu", "Next Column"), nullptr, QKeySequence::MoveToNextChar},
    {"Main_PrevRow", QT_TRANSLATE_NOOP("Main Menu", "Previous Row"), nullptr, QKeySequence::MoveToPreviousLine},
    {"Main_NextRow", QT_TRANSLATE_NOOP("Main Menu", "Next Row"), nullptr, QKeySequence::MoveToNextLine},
    {"Main_PrevState", QT_TRANSLATE_NOOP("Main Menu", "Previous State"), nullptr, QKeySequence::MoveToNextPage},
    {"Main_NextState", QT_TRANSLATE_NOOP("Main Menu", "Next State"), nullptr, QKeySequence::MoveToPreviousPage},
    {"Main_ShowRuler", QT_TRANSLATE_NOOP("Main Menu", "Show Ruler"), QT_TRANSLATE_NOOP("Main Menu", "Ctrl+U")},
    {"Main_SaveDefault", QT_TRANSLATE_NOOP("Main Menu", "Save as Default"), ""},
    {"Main_ResetDefault", QT_TRANSLATE_NOOP("Main Menu", "Reset Default"), ""},
    {"Main_SaveTemplate", QT_TRANSLATE_NOOP("Main Menu", "Save as Template"), ""},
    {"Main_SaveDroplet", QT_TRANSLATE_NOOP("Main Menu", "Save as Droplet"), ""},
    {"Main_RelocateFiles", QT_TRANSLATE_NOOP("Main Menu", "Relocate missing Files"), ""},
    {"Main_Settings", QT_TRANSLATE_NOOP("Main Menu", "Settings"), ""},
    {"Main_Help", QT_TRANSLATE_NOOP("Main Menu", "Help"), ""},
    {"Main_SupportPackage", QT_TRANSLATE_NOOP("Main Menu", "Create Support Package"), ""},
    {"Main_ExitApplication", QT_TRANSLATE_NOOP("Main Menu", "Exit the Application"),
     QT_TRANSLATE_NOOP("Main Menu", "Ctrl+Q")},
    {"Main_Deselect", QT_TRANSLATE_NOOP("Main Menu", "Deselect All"), QT_TRANSLATE_NOOP("Main Menu", "Ctrl+Shift+A")},
    {"Main_GoDefaultView", QT_TRANSLATE_NOOP("Main Menu", "Go to Default View"),
     QT_TRANSLATE_NOOP("Main Menu", "Ctrl+Shift+U")},
    {"Main_SetDefaultView", QT_TRANSLATE_NOOP("Main Menu", "Set Default View"), ""},
    {"Main_SkinEditor", QT_TRANSLATE_NOOP("Main Menu", "Skin Editor"), QT_TRANSLATE_NOOP("Main Menu", "Ctrl+K")},
    {"Main_SkinEditorOutput", QT_TRANSLATE_NOOP("Main Menu", "Skin Editor (Current Output)"),
     QT_TRANSLATE_NOOP("Main Menu", "Ctrl+Alt+K")},
    {"Main_Capture", QT_TRANSLATE_NOOP("Main Menu", "Capture"), QT_TRANSLATE_NOOP("Main Menu", "Shift+Alt+C")},
    {"Main_WebServer", QT_TRANSLATE_NOOP("Main Menu", "Web Server"), ""},
    {"Main_CloudBrowser", QT_TRANSLATE_NOOP("Main Menu", "Cloud Browser"), ""},
    {"Main_CloudDashboard", QT_TRANSLATE_NOOP("Main Menu", "Cloud Dashboard"), ""},
    {"Main_CloudLogin", QT_TRANSLATE_NOOP("Main Menu", "Cloud Login"), ""},
    {"Main_CloudLogout", QT_TRANSLATE_NOOP("Main Menu", "Cloud Logout"), ""},
    {"Main_HidePanels", QT_TRANSLATE_NOOP("Main Menu", "Hide Panels"), QT_TRANSLATE_NOOP("Main Menu", "Ctrl+Tab")},
    {"Main_CaptureLog", QT_TRANSLATE_NOOP("Main Menu", "Capture Log"), ""},
    {"Main_Properties", QT_TRANSLATE_NOOP("Main Menu", "Properties"), QT_TRANSLATE_NOOP("Main Menu", "Shift+Alt+P")},
    {"Main_LightTable", QT_TRANSLATE_NOOP("Main Menu", "Light Table"), QT_TRANSLATE_NOOP("Main Menu", "Shift+Alt+T")},
    {"Main_HotspotsList", QT_TRANSLATE_NOOP("Main Menu", "Hotspots List"),
     QT_TRANSLATE_NOOP("Main Menu", "Shift+Alt+L")},
    {"Main_Input", QT_TRANSLATE_NOOP("Main Menu", "Input"), QT_TRANSLATE_NOOP("Main Menu", "Shift+Alt+I")},
    {"Main_Output", QT_TRANSLATE_NOOP("Main Menu", "Output"), QT_TRANSLATE_NOOP("Main Menu", "Shift+Alt+O")},
    {"Main_History", QT_TRANSLATE_NOOP("Main Menu", "History"), QT_TRANSLATE_NOOP("Main Menu", "Shift+Alt+H")},
    {"Main_Overview", QT_TRANSLATE_NOOP("Main Menu", "Overview"), QT_TRANSLATE_NOOP("Main Menu", "Shift+Alt+V")},
    {"Main_ViewerSettings", QT_TRANSLATE_NOOP("Main Menu", "Viewer Settings"),
     QT_TRANSLATE_NOOP("Main Menu", "Shift+Alt+S")},
    {"Main_WindowStateStandard", QT_TRANSLATE_NOOP("Main Menu", "Window State Standard"),
     QT_TRANSLATE_NOOP("Main Menu", "Alt+1")},
    {"Main_WindowStateSave", QT_TRANSLATE_NOOP("Main Menu", "Window State Save"), ""},
    {"Main_WindowStateDelete", QT_TRANSLATE_NOOP("Main Menu", "Window State Delete"), ""},
};

// The skin editor's commands. The scroll area has no default: "Ctrl+R" belongs to the
// rectangle.
const TableRow skinEditorTable[] = {
    {"SkinEditor_NewFile", QT_TRANSLATE_NOOP("Skin Editor", "New File"), QT_TRANSLATE_NOOP("Skin Editor", "Ctrl+N")},
    {"SkinEditor_OpenFile", QT_TRANSLATE_NOOP("Skin Editor", "Open File"), QT_TRANSLATE_NOOP("Skin Editor", "Ctrl+O")},
    {"SkinEditor_SaveFile", QT_TRANSLATE_NOOP("Skin Editor", "Save File"), QT_TRANSLATE_NOOP("Skin Editor", "Ctrl+S")},
    {"SkinEditor_SaveAsFile", QT_TRANSLATE_NOOP("Skin Editor", "Save As File"),
     QT_TRANSLATE_NOOP("Skin Editor", "Ctrl+Shift+S")},
    {"SkinEditor_CloseWindow", QT_TRANSLATE_NOOP("Skin Editor", "Close Window"),
     QT_TRANSLATE_NOOP("Skin Editor", "Ctrl+W")},
    {"SkinEditor_NewWindow", QT_TRANSLATE_NOOP("Skin Editor", "New Window"),
     QT_TRANSLATE_NOOP("Skin Editor", "Ctrl+Shift+N")},
    {"SkinEditor_Find", QT_TRANSLATE_NOOP("Skin Editor", "Find"), QT_TRANSLATE_NOOP("Skin Editor", "Ctrl+F")},
    {"SkinEditor_FindWarnings", QT_TRANSLATE_NOOP("Skin Editor", "Find Warnings"),
     QT_TRANSLATE_NOOP("Skin Editor", "Ctrl+Alt+F")},
    {"SkinEditor_FindElementUsage", QT_TRANSLATE_NOOP("Skin Editor", "Find Element Usage"), ""},
    {"SkinEditor_RenameElement", QT_TRANSLATE_NOOP("Skin Editor", "Rename Element"), ""},
    {"SkinEditor_HideCanvas", QT_TRANSLATE_NOOP("Skin Editor", "Hide In Canvas"),
     QT_TRANSLATE_NOOP("Skin Editor", "Ctrl+Shift+H")},
    {"SkinEditor_LockCanvas", QT_TRANSLATE_NOOP("Skin Editor", "Lock In Canvas"),
     QT_TRANSLATE_NOOP("Skin Editor", "Ctrl+L")},
    {"SkinEditor_RevealCanvas", QT_TRANSLATE_NOOP("Skin Editor", "Reveal In Canvas"), ""},
    {"SkinEditor_RevealTree", QT_TRANSLATE_NOOP("Skin Editor", "Reveal In Tree"), ""},
    {"SkinEditor_ExpandElement", QT_TRANSLATE_NOOP("Skin Editor", "Expand Element"),
     QT_TRANSLATE_NOOP("Skin Editor", "Ctrl+Shift+E")},
    {"SkinEditor_AlignTop", QT_TRANSLATE_NOOP("Skin Editor", "Align Top Edges"), ""},
    {"SkinEditor_AlignVertCenter", QT_TRANSLATE_NOOP("Skin Editor", "Align Vertical Center"), ""},
    {"SkinEditor_AlignBottom", QT_TRANSLATE_NOOP("Skin Editor", "Align Bottom Edges"), ""},
    {"SkinEditor_AlignLeft", QT_TRANSLATE_NOOP("Skin Editor", "Align Left Edges"), ""},
    {"SkinEditor_AlignHorCenter", QT_TRANSLATE_NOOP("Skin Editor", "Align Horizontal Center"), ""},
    {"SkinEditor_AlignRight", QT_TRANSLATE_NOOP("Skin Editor", "Align Right Edges"), ""},
    {"SkinEditor_DistributeTop", QT_TRANSLATE_NOOP("Skin Editor", "Distribute Top Edges"), ""},
    {"SkinEditor_DistributeVertCenter", QT_TRANSLATE_NOOP("Skin Editor", "Distribute Vertical Center"), ""},
    {"SkinEditor_DistributeBottom", QT_TRANSLATE_NOOP("Skin Editor", "Distribute Bottom Edges"), ""},
    {"SkinEditor_DistributeLeft", QT_TRANSLATE_NOOP("Skin Editor", "Distribute Left Edges"), ""},
    {"SkinEditor_DistributeHorCenter", QT_TRANSLATE_NOOP("Skin Editor", "Distribute Horizontal Center"), ""},
    {"SkinEditor_DistributeRight", QT_TRANSLATE_NOOP("Skin Editor", "Distribute Right Edges"), ""},
    {"SkinEditor_CenterHorizontal", QT_TRANSLATE_NOOP("Skin Editor", "Center Horizontal"), ""},
    {"SkinEditor_CenterVertical", QT_TRANSLATE_NOOP("Skin Editor", "Center Vertical"), ""},
    {"SkinEditor_MatchWidth", QT_TRANSLATE_NOOP("Skin Editor", "Match Width"), ""},
    {"SkinEditor_MatchHeight", QT_TRANSLATE_NOOP("Skin Editor", "Match Height"), ""},
    {"SkinEditor_MatchBoth", QT_TRANSLATE_NOOP("Skin Editor", "Match Both"), ""},
    {"SkinEditor_ComponentSkin", QT_TRANSLATE_NOOP("Skin Editor", "Component From Skin"), ""},
    {"SkinEditor_ComponentSelection", QT_TRANSLATE_NOOP("Skin Editor", "Component From Selection"), ""},
    {"SkinEditor_ZoomIn", QT_TRANSLATE_NOOP("Skin Editor", "Zoom In"), QT_TRANSLATE_NOOP("Skin Editor", "Ctrl++")},
    {"SkinEditor_ZoomOut", QT_TRANSLATE_NOOP("Skin Editor", "Zoom Out"), QT_TRANSLATE_NOOP("Skin Editor", "Ctrl+-")},
    {"SkinEditor_ZoomFit", QT_TRANSLATE_NOOP("Skin Editor", "Zoom Fit"), QT_TRANSLATE_NOOP("Skin Editor", "Ctrl+0")},
    {"SkinEditor_Zoom100", QT_TRANSLATE_NOOP("Skin Editor", "Zoom 100%"), QT_TRANSLATE_NOOP("Skin Editor", "Ctrl+1")},
    {"SkinEditor_OffCanvas", QT_TRANSLATE_NOOP("Skin Editor", "Show Off-Canvas Elements"),
     QT_TRANSLATE_NOOP("Skin Editor", "Ctrl+Shift+O")},
    {"SkinEditor_SnapGrid", QT_TRANSLATE_NOOP("Skin Editor", "Snap To Grid"),
     QT_TRANSLATE_NOOP("Skin Editor", "Ctrl+Shift+G")},
    {"SkinEditor_SnapGuides", QT_TRANSLATE_NOOP("Skin Editor", "Snap To Guides"),
     QT_TRANSLATE_NOOP("Skin Editor", "Ctrl+Shift+U")},
    {"SkinEditor_ToggleToolbar", QT_TRANSLATE_NOOP("Skin Editor", "Toggle Toolbar"), ""},
    {"SkinEditor_DetachTree", QT_TRANSLATE_NOOP("Skin Editor", "Detach Tree View"),
     QT_TRANSLATE_NOOP("Skin Editor", "Ctrl+Alt+T")},
    {"SkinEditor_DetachProperties", QT_TRANSLATE_NOOP("Skin Editor", "Detach Properties View"),
     QT_TRANSLATE_NOOP("Skin Editor", "Ctrl+Alt+P")},
    {"SkinEditor_ToggleProperties", QT_TRANSLATE_NOOP("Skin Editor", "Toggle Properties View"),
     QT_TRANSLATE_NOOP("Skin Editor", "Ctrl+Tab")},
    {"SkinEditor_ToggleTree", QT_TRANSLATE_NOOP("Skin Editor", "Toggle Tree View"),
     QT_TRANSLATE_NOOP("Skin Editor", "Ctrl+Shift+Tab")},
    {"SkinEditor_CompactTree", QT_TRANSLATE_NOOP("Skin Editor", "Compact Tree View"),
     QT_TRANSLATE_NOOP("Skin Editor", "Ctrl+Shift+T")},
    {"SkinEditor_PropertiesSolo", QT_TRANSLATE_NOOP("Skin Editor", "Properties Solo Mode"),
     QT_TRANSLATE_NOOP("Skin Editor", "Ctrl+Shift+P")},
    // Ctrl+Shift+A is the platform's Deselect in the same window.
    {"SkinEditor_ShowActions", QT_TRANSLATE_NOOP("Skin Editor", "Show Actions"),
     QT_TRANSLATE_NOOP("Skin Editor", "Ctrl+Alt+A")},
    {"SkinEditor_ShowModifiers", QT_TRANSLATE_NOOP("Skin Editor", "Show Modifiers"),
     QT_TRANSLATE_NOOP("Skin Editor", "Ctrl+Shift+M")},
    {"SkinEditor_StateNormal", QT_TRANSLATE_NOOP("Skin Editor", "State Normal"), ""},
    {"SkinEditor_StateHover", QT_TRANSLATE_NOOP("Skin Editor", "State Mouse Over"), ""},
    {"SkinEditor_StateActive", QT_TRANSLATE_NOOP("Skin Editor", "State Selected"), ""},
    {"SkinEditor_LiveUpdateOnSave", QT_TRANSLATE_NOOP("Skin Editor", "Live Update On Save Only"), ""},
    {"SkinEditor_RaiseMainWindow", QT_TRANSLATE_NOOP("Skin Editor", "Bring Main Window Forward"),
     QT_TRANSLATE_NOOP("Skin Editor", "Ctrl+Alt+K")},
    {"SkinEditor_BgWhite", QT_TRANSLATE_NOOP("Skin Editor", "Background White"), ""},
    {"SkinEditor_BgBlack", QT_TRANSLATE_NOOP("Skin Editor", "Background Black"), ""},
    {"SkinEditor_BgGray", QT_TRANSLATE_NOOP("Skin Editor", "Background Gray"), ""},
    {"SkinEditor_BgCustom", QT_TRANSLATE_NOOP("Skin Editor", "Background Custom"), ""},
    {"SkinEditor_LivePreview", QT_TRANSLATE_NOOP("Skin Editor", "Live Preview"),
     QT_TRANSLATE_NOOP("Skin Editor", "Ctrl+Shift+L")},
    {"SkinEditor_Help", QT_TRANSLATE_NOOP("Skin Editor", "Help"), ""},
    {"SkinEditor_SupportPackage", QT_TRANSLATE_NOOP("Skin Editor", "Support Package"), ""},
    {"SkinEditor_ColorTool", QT_TRANSLATE_NOOP("Skin Editor", "Color Tool"),
     QT_TRANSLATE_NOOP("Skin Editor", "Ctrl+Shift+C")},
    {"SkinEditor_Translations", QT_TRANSLATE_NOOP("Skin Editor", "Generate Translations Template"), ""},
    {"SkinEditor_Components", QT_TRANSLATE_NOOP("Skin Editor", "Components Toolbox"),
     QT_TRANSLATE_NOOP("Skin Editor", "Ctrl+Shift+X")},
    {"SkinEditor_GenerateOutput", QT_TRANSLATE_NOOP("Skin Editor", "Generate Output"),
     QT_TRANSLATE_NOOP("Skin Editor", "Ctrl+Alt+G")},
    {"SkinEditor_ElementSelect", QT_TRANSLATE_NOOP("Skin Editor", "Element Select"), ""},
    {"SkinEditor_ElementContainer", QT_TRANSLATE_NOOP("Skin Editor", "Element Container"),
     QT_TRANSLATE_NOOP("Skin Editor", "Ctrl+K")},
    {"SkinEditor_ElementRectangle", QT_TRANSLATE_NOOP("Skin Editor", "Element Rectangle"),
     QT_TRANSLATE_NOOP("Skin Editor", "Ctrl+R")},
    {"SkinEditor_ElementText", QT_TRANSLATE_NOOP("Skin Editor", "Element Text"),
     QT_TRANSLATE_NOOP("Skin Editor", "Ctrl+T")},
    {"SkinEditor_ElementImage", QT_TRANSLATE_NOOP("Skin Editor", "Element Image"),
     QT_TRANSLATE_NOOP("Skin Editor", "Ctrl+I")},
    {"SkinEditor_ElementButton", QT_TRANSLATE_NOOP("Skin Editor", "Element Button"),
     QT_TRANSLATE_NOOP("Skin Editor", "Ctrl+B")},
    {"SkinEditor_ElementSvg", QT_TRANSLATE_NOOP("Skin Editor", "Element SVG"),
     QT_TRANSLATE_NOOP("Skin Editor", "Ctrl+G")},
    {"SkinEditor_ElementLottie", QT_TRANSLATE_NOOP("Skin Editor", "Element Lottie Animation"), ""},
    {"SkinEditor_ElementPdf", QT_TRANSLATE_NOOP("Skin Editor", "Element PDF"), ""},
    {"SkinEditor_ElementExternal", QT_TRANSLATE_NOOP("Skin Editor", "Element External"),
     QT_TRANSLATE_NOOP("Skin Editor", "Ctrl+E")},
    {"SkinEditor_ElementScrollArea", QT_TRANSLATE_NOOP("Skin Editor", "Element Scroll Area"), ""},
    {"SkinEditor_ElementCloner", QT_TRANSLATE_NOOP("Skin Editor", "Element Cloner"), ""},
    {"SkinEditor_ElementTimer", QT_TRANSLATE_NOOP("Skin Editor", "Element Timer"), ""},
    {"SkinEditor_ElementHotspot", QT_TRANSLATE_NOOP("Skin Editor", "Element Hotspot"),
     QT_TRANSLATE_NOOP("Skin Editor", "Ctrl+P")},
    {"SkinEditor_ElementVideo", QT_TRANSLATE_NOOP("Skin Editor", "Element Video"), ""},
    {"SkinEditor_ElementSeekbar", QT_TRANSLATE_NOOP("Skin Editor", "Element Seekbar"), ""},
    {"SkinEditor_ElementCode", QT_TRANSLATE_NOOP("Skin Editor", "Element Code"), ""},
    {"SkinEditor_Sound", QT_TRANSLATE_NOOP("Skin Editor", "Sound"), ""},
};

// Taking the array by reference lets the compiler deduce N, so a row added to a table is
// registered without a count to maintain. The context must be the one used in the table's
// QT_TRANSLATE_NOOP marks, or the look-ups find no translation and return the source text.
// Translators have to be installed before this runs, because the entries store finished text.
template <size_t N>
void registerTable(BcGlobalShortcuts &registry, const TableRow (&rows)[N], const char *context,
                   const char *categoryText, const char *scope)
{
    // Translated once for the table. entriesOfCategory later compares this translated text, so
    // callers should pass a name taken from categories().
    const QString category = QCoreApplication::translate("Shortcut Category", categoryText);
    for (const TableRow &row : rows) {
        // A translation may give a row another default key.
        QKeySequence defaultSequence;
        // The null test must come before *row.keys is read. Main_PrevColumn has null keys and gets
        // the platform's binding for MoveToPreviousChar; Main_Settings has "" and keeps the empty
        // sequence; Main_NewProject has "Ctrl+N", which is translated and read as native text.
        if (!row.keys)
            defaultSequence = QKeySequence(row.standardKey);
        else if (*row.keys)
            defaultSequence = QKeySequence(QCoreApplication::translate(context, row.keys), QKeySequence::NativeText);
        registry.registerShortcut(QLatin1String(row.id), defaultSequence,
                                  QCoreApplication::translate(context, row.description), category,
                                  QLatin1String(scope));
    }
}

} // namespace bcglobalshortcuts

using namespace bcglobalshortcuts;

BcGlobalShortcuts::BcGlobalShortcuts() = default;

BcGlobalShortcuts::~BcGlobalShortcuts()
{
    // Only a registry that read the user's choices may write them back; otherwise a
    // short-lived registry would wipe them.
    if (m_loaded)
        saveUserShortcuts();
}

// Replaces the whole map, so edits made since the last save are lost. Entries that are already
// registered keep their values; later registrations pick the loaded overrides up through addEntry.
void BcGlobalShortcuts::loadUserShortcuts()
{
    // Set even when the stored map is empty, because from here on an empty map means that the user
    // has no overrides and may be written as such.
    m_loaded = true;
    m_overrides = BcAppSettings::shortcuts.value();
}

// For a registry whose entries exist already. An entry that the stored map does not name keeps its
// current value, since the loop visits the map and not the entries.
void BcGlobalShortcuts::reloadUserShortcuts()
{
    loadUserShortcuts();
    // Ids without an entry are skipped but stay in the map, so a later save writes them back and a
    // later registration can still use them.
    for (auto it = m_overrides.cbegin(); it != m_overrides.cend(); ++it) {
        if (BcShortcutEntry *found = entry(it.key()))
            applyOverride(*found, it.value());
    }
}

// Does not look at m_loaded, which the destructor checks: an explicit call replaces the stored
// choices with this map in either case.
void BcGlobalShortcuts::saveUserShortcuts()
{
    if (m_overrides.isEmpty())
        BcAppSettings::shortcuts.remove();
    else
        BcAppSettings::shortcuts.setValue(m_overrides);
}

// Reads by the type of the variant, the exact types first and the general conversion last. The
// text "Ctrl+K" takes the second branch and is parsed in portable form, whatever the interface
// language.
QKeySequence BcGlobalShortcuts::sequenceFromOverride(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<QKeySequence>())
        return value.value<QKeySequence>();
    // Older builds stored the portable text.
    if (value.metaType() == QMetaType::fromType<QString>())
        return QKeySequence(value.toString(), QKeySequence::PortableText);
    QVariant converted = value;
    if (!converted.convert(QMetaType::fromType<QKeySequence>()))
        return QKeySequence();
    return converted.value<QKeySequence>();
}

void BcGlobalShortcuts::applyOverride(BcShortcutEntry &entry, const QVariant &value) const
{
    // The entry's kind decides how the value is read, not the value's own type. For a single key
    // toInt() gives 0 when the value is no number, and 0 stands for no key.
    if (entry.kind == BcShortcutEntry::SingleKey)
        entry.currentKey = value.toInt();
    else
        entry.currentSequence = sequenceFromOverride(value);
}

// Shared step of both register methods: overlays the override, records the category and stores the
// entry. m_byId owns the entries and m_registered only points at them in registration order. The
// class never erases an entry, so the pointers handed out last as long as the registry.
BcShortcutEntry *BcGlobalShortcuts::addEntry(std::unique_ptr<BcShortcutEntry> fresh)
{
    // Applied to the fresh entry before it is stored, so both the new and the refreshed case take
    // it over. With default Ctrl+K and override Ctrl+J the entry ends with Ctrl+J as current and
    // Ctrl+K as default. Session edits are in the same map, so they survive a second registration
    // too.
    const auto found = m_overrides.constFind(fresh->id);
    if (found != m_overrides.constEnd())
        applyOverride(*fresh, found.value());
    if (!m_categories.contains(fresh->category))
        m_categories.append(fresh->category);
    // operator[] creates a null slot for a new id, and that null is how the code tells a first
    // registration from a repeated one.
    auto &slot = m_byId[fresh->id];
    if (slot) {
        // Registering again keeps the entry's place and address, which pages hold.
        *slot = *fresh;
        return slot.get();
    }
    // The entry moves into the map here, so fresh is null afterwards and the pointer for
    // m_registered has to come from slot.
    slot = std::move(fresh);
    m_registered.append(slot.get());
    return slot.get();
}

// The entry starts on its default; addEntry replaces the current sequence when an override exists.
// The single-key fields stay 0.
void BcGlobalShortcuts::registerShortcut(const QString &id, const QKeySequence &defaultSequence,
                                         const QString &description, const QString &category, const QString &scope)
{
    auto fresh = std::make_unique<BcShortcutEntry>();
    fresh->kind = BcShortcutEntry::KeySequence;
    fresh->id = id;
    fresh->defaultSequence = defaultSequence;
    fresh->currentSequence = defaultSequence;
    fresh->description = description;
    fresh->category = category;
    fresh->scope = scope;
    addEntry(std::move(fresh));
}

// Counterpart of registerShortcut for one key code, where 0 means no key. Both sequences stay
// empty.
void BcGlobalShortcuts::registerSingleKey(const QString &id, qint32 defaultKey, const QString &description,
                                          const QString &category, const QString &scope)
{
    auto fresh = std::make_unique<BcShortcutEntry>();
    fresh->kind = BcShortcutEntry::SingleKey;
    fresh->id = id;
    fresh->defaultKey = defaultKey;
    fresh->currentKey = defaultKey;
    fresh->description = description;
    fresh->category = category;
    fresh->scope = scope;
    addEntry(std::move(fresh));
}

void BcGlobalShortcuts::registerMainShortcuts()
{
    registerTable(*this, mainTable, "Main Menu", QT_TRANSLATE_NOOP("Shortcut Category", "Main Menu"), mainScope);
    // Registered second, so on a fresh registry categories() and entries() list the main window's
    // commands first.
    registerSkinEditorShortcuts();
}

void BcGlobalShortcuts::registerSkinEditorShortcuts()
{
    registerTable(*this, skinEditorTable, "Skin Editor", QT_TRANSLATE_NOOP("Shortcut Category", "Skin Editor"),
                  skinEditorScope);
}

// Returns a copy of the moment: the class has no change signal, so an action built from it must
// ask again after an edit. A single-key entry keeps its value in currentKey, so use entry() for
// those.
QKeySequence BcGlobalShortcuts::shortcut(const QString &id) const
{
    const BcShortcutEntry *found = entry(id);
    return found ? found->currentSequence : QKeySequence();
}

// The pointer is writable though the method is const, and the registry keeps ownership. Change
// values through the set and restore methods: writing to the entry directly would bypass
// m_overrides, and the change would be neither saved nor reapplied.
BcShortcutEntry *BcGlobalShortcuts::entry(const QString &id) const
{
    const auto found = m_byId.find(id);
    return found == m_byId.end() ? nullptr : found->second.get();
}

// Walks the registration list rather than the map, so the result follows table order instead of id
// order. An unknown category gives an empty list.
QList<BcShortcutEntry *> BcGlobalShortcuts::entriesOfCategory(const QString &category) const
{
    QList<BcShortcutEntry *> result;
    for (BcShortcutEntry *registered : m_registered) {
        if (registered->category == category)
            result.append(registered);
    }
    return result;
}

// Does not check for conflicts; ask isShortcutTaken first. Nor does it check the kind, so a
// single-key entry needs setUserKey.
void BcGlobalShortcuts::setUserShortcut(const QString &id, const QKeySequence &sequence)
{
    BcShortcutEntry *found = entry(id);
    if (!found)
        return;
    // Entry and map must change together: the entry answers shortcut() now, the map is what gets
    // saved and reapplied. A sequence equal to the default is still recorded as an override until
    // restoreDefault removes it.
    found->currentSequence = sequence;
    m_overrides.insert(id, QVariant::fromValue(sequence));
}

void BcGlobalShortcuts::setUserKey(const QString &id, qint32 key)
{
    BcShortcutEntry *found = entry(id);
    if (!found)
        return;
    found->currentKey = key;
    m_overrides.insert(id, key);
}

void BcGlobalShortcuts::restoreDefault(const QString &id)
{
    BcShortcutEntry *found = entry(id);
    if (!found)
        return;
    // Both pairs are reset whatever the kind, because the pair that the kind does not use has 0 or
    // the empty sequence as its default.
    found->currentKey = found->defaultKey;
    found->currentSequence = found->defaultSequence;
    // Without this the old override would return at the next registration and be saved again.
    m_overrides.remove(id);
}

// Overrides of ids that are not registered survive, since the loop covers entries only; the map
// may therefore not be empty afterwards.
void BcGlobalShortcuts::restoreAllDefaults()
{
    for (const BcShortcutEntry *registered : std::as_const(m_registered))
        restoreDefault(registered->id);
}

// Searches in id order, so with several matches the first id wins. Asked whether Ctrl+N is free
// for SkinEditor_OpenFile, it passes over Main_NewProject because of the scope and, with the
// shipped keys, reports SkinEditor_NewFile. When it returns false, conflict is left untouched, so
// the caller should initialise it.
bool BcGlobalShortcuts::isTextTaken(const QString &text, const BcShortcutEntry *edited,
                                    BcShortcutEntry **conflict) const
{
    // Without an edited entry there is no scope to search, so nothing counts as taken.
    if (!edited)
        return false;
    for (const auto &[id, other] : m_byId) {
        // The edited entry is excluded by address, so pass the pointer from entry(), not a copy,
        // which would clash with the original. text() reflects current values: a key the user
        // moved away from its command is free again.
        if (other.get() != edited && other->scope == edited->scope && other->text() == text) {
            if (conflict)
                *conflict = other.get();
            return true;
        }
    }
    return false;
}

// Converts to portable text, the same form BcShortcutEntry::text() produces, so the comparison
// does not depend on the interface language.
bool BcGlobalShortcuts::isShortcutTaken(const QKeySequence &sequence, const BcShortcutEntry *edited,
                                        BcShortcutEntry **conflict) const
{
    // Commands without a key have the empty text too; without this exit every one of them in the
    // scope would look like a conflict.
    if (sequence.isEmpty())
        return false;
    return isTextTaken(sequence.toString(QKeySequence::PortableText), edited, conflict);
}

// Same search for a single key, as one character: key 0x41 becomes "A". It also matches a key
// sequence whose portable text is "A".
bool BcGlobalShortcuts::isKeyTaken(qint32 key, const BcShortcutEntry *edited, BcShortcutEntry **conflict) const
{
    if (key == 0)
        return false;
    // The mask has to stay the same as in BcShortcutEntry::text(), or equal keys would yield
    // different texts.
    return isTextTaken(QString(QChar(char16_t(key & 0xffff))), edited, conflict);
}
