// The skin element properties panel of the skin editor, and its identifiers of element
// properties. An element edit names the one value it changes by them: the modify command
// copies that value and merges edits of the same identifier, and the colour tools
// recolour through them. The panel's sections come with their own builders; until then
// it shows what is selected.
#pragma once

#include "skin/skintypes.h"
#include "skineditor/skinpropertytable.h"

#include "skineditor/skinmodel2.h"

#include <QColor>
#include <QWidget>

#include <memory>
#include <optional>

class BcSkinController;
class QLabel;
class QScrollArea;

class SkinProperties : public QWidget
{
    Q_OBJECT

public:
    // Generated from the one list of properties; values missing from it name no property.
#define SKIN_PROPERTY_ENUM_ROW(Name, value, ...) Name = value,
    enum PropertiesElements { SKIN_ELEMENT_PROPERTIES(SKIN_PROPERTY_ENUM_ROW, SKIN_PROPERTY_ENUM_ROW) };
#undef SKIN_PROPERTY_ENUM_ROW

    // The skin-wide settings that the panel shows while no element is selected.
    enum CanvasProperties {
        CanvasWidth = 0,
        CanvasHeight = 1,
        CanvasGrid = 2,
        CanvasMarginTop = 3,
        CanvasMarginBottom = 4,
        CanvasMarginLeft = 5,
        CanvasMarginRight = 6,
        CanvasEmbeddedStylesheet = 7,
        CanvasSkinNotes = 8,
        CanvasLanguage = 9
    };

    // scrollArea is the area that shows the panel; the panel keeps its place in view.
    SkinProperties(const std::shared_ptr<BcSkinController> &controller, const SkinModel2SPtr &model,
                   QWidget *parent = nullptr, QScrollArea *scrollArea = nullptr);

    bool soloMode() const { return m_soloMode; }

    // False, after warning the user, when the id holds a line break or is longer than 50
    // characters: such an id would break the generated player code and its look-ups.
    static bool validateElementId(const QString &id);

signals:
    // The panel changed its solo mode itself; the window's action follows.
    void signalToggleSoloMode(bool solo);

public slots:
    void slotUpdateProperties();
    // A new skin was loaded or started.
    void slotSkinChanged();
    // In solo mode only one section is open at a time.
    void setSoloMode(bool solo);
    // Opens the section after (next true) or before the open one.
    void slotShowPrevNextPane(bool next);
    void slotShowActions();
    void slotShowModifiers();
    // Starts editing the text of the current text element.
    void openTextEdit();

private:
    std::weak_ptr<BcSkinController> m_controller;
    SkinModel2WPtr m_model;
    QScrollArea *m_scrollArea = nullptr;
    QLabel *m_summary = nullptr;
    bool m_soloMode = false;
};

// The colour an element holds for a colour property identifier (backgrounds, borders,
// text, scroll bar and seek bar colours); nothing when the element's class has no such
// property.
std::optional<QColor> elementColorProperty(const SkinElement &element, SkinProperties::PropertiesElements property);
// Sets that colour; false when the element's class has no such property.
bool setElementColorProperty(SkinElement &element, SkinProperties::PropertiesElements property, const QColor &color);

// Whether an action of the type acts on an element (position, angle, scale, alpha,
// visibility, click, value, scroll, add and remove, size, z-index), so that an element
// id may be dropped on it as its target.
bool actionTypeTargetsElement(int type);
// Whether an action of the type acts on a sound or a media element (play, stop, pause,
// play/pause, activate, seek, volume, mute, play/stop).
bool actionTypeTargetsSound(int type);
// The shown names of a modifier's source and target (the property it drives); empty for a
// number without a name.
QString modifierSourceName(int source);
QString modifierTargetName(int target);
