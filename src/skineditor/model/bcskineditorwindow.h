// What the skin editor controller reads of the window it works for: the canvas's view
// state and tool, the folder the file dialogs open in, what the properties panel has
// selected in its tables, and the keyboard modifiers held. The skin editor window
// implements it; a controller without a window (the export's) reads none of it.
#pragma once

#include "skin/skintypes.h"

#include <QList>
#include <QString>
#include <Qt>

class BcSkinEditorWindow
{
public:
    virtual ~BcSkinEditorWindow() = default;

    // The state the canvas shows: 0 normal, 1 mouse over, 2 selected.
    virtual int canvasStateView() const = 0;
    // The canvas's active tool (a value of the canvas's tool enumeration; 0 selects).
    virtual int canvasTool() const = 0;
    virtual QString lastPath() const = 0;
    virtual void setLastPath(const QString &path) = 0;
    // The rows selected in the properties panel's action, modifier and variable tables.
    virtual QList<SkinElementActionSPtr> selectedActions() const = 0;
    virtual QList<SkinElementModifierSPtr> selectedModifiers() const = 0;
    virtual QList<SkinVariableSPtr> selectedVariables() const = 0;
    virtual Qt::KeyboardModifiers keyboardModifiers() const = 0;
};
