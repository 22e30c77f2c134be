// A stand-in skin editor window for controller tests: the desktop's file dialogs and
// message boxes (run through the dialog runner, which the tests fake) and clipboard, with
// nothing selected in the panels and no keys held.
#pragma once

#include "skineditor/bcdesktopskineditorwindow.h"

#include <QObject>

class SkinEditorTestWindow : public QObject, public BcDesktopSkinEditorWindow
{
public:
    int canvasStateView() const override { return 0; }
    int canvasTool() const override { return 0; }
    QString lastPath() const override { return QString(); }
    void setLastPath(const QString &) override {}
    QList<SkinElementActionSPtr> selectedActions() const override { return {}; }
    QList<SkinElementModifierSPtr> selectedModifiers() const override { return {}; }
    QList<SkinVariableSPtr> selectedVariables() const override { return {}; }
    Qt::KeyboardModifiers keyboardModifiers() const override { return Qt::NoModifier; }
};
