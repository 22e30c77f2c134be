// The skin editor window's companions: the translations template and its folder, the
// component library, the links to image files outside the skin, and the skin variables
// that stand for the project's custom properties.
#include "skineditor/dialogskin2.h"
#include "skineditor/dialogskin2preview.h"
#include "skineditor/dialogskin2actions.h"

#include "common/bcfilemanager.h"
#include "common/bcmessagebox.h"
#include "project/bcobjectproject.h"
#include "skin/skinvariable.h"
#include "skineditor/model/bcskincontroller.h"
#include "skineditor/components/dialogskinwidgets.h"
#include "skineditor/logic/custompropertiestable.h"
#include "skineditor/skinproperties.h"

#include <QAction>
#include <QMetaObject>
#include <QSet>
#include <QSlider>
#include <QToolButton>
#include <QUndoStack>

DialogSkin2::TranslationsTemplateWriter &DialogSkin2::translationsTemplateWriter()
{
    // One object serves the whole program, built on the first call and so independent of the order
    // in which other files set up their statics. The reference lets a caller assign the writer
    // that later calls then see.
    static TranslationsTemplateWriter writer;
    return writer;
}

void DialogSkin2::wireCompanions()
{
    connect(m_translationsAction, &QAction::triggered, this, [this] { m_preview->writeTranslationsTemplate(); });
    connect(m_translationsFolderAction, &QAction::triggered, this, [this] { m_preview->openTranslationsFolder(); });
    connect(m_reloadLinkedAction, &QAction::triggered, this, &DialogSkin2::slotRefreshLinkedAssets);
    // The test runs once, while the window is wired. A writer has to be installed before that, or
    // the action stays marked with this reason.
    if (!translationsTemplateWriter()) {
        const QString reason = tr("This program was built without the translations export.");
        m_actions->markUnavailable(m_translationsAction, reason);
    }
}

void DialogSkin2::slotRefreshLinkedAssets()
{
    // Shift, held while the action fires, turns a plain refresh into the offer to remove the
    // links.
    if (!(keyboardModifiers() & Qt::ShiftModifier)) {
        m_properties->slotRefreshAssets();
        return;
    }
    const QString question = m_model->selectedElements.isEmpty()
                                 ? tr("Remove all links to external image files?")
                                 : tr("Remove all links to external image files from the currently selected elements?");
    if (BcMessageBox::ask(QMessageBox::Question, tr("Remove External Links"), question,
                          QMessageBox::Yes | QMessageBox::No, this)
        == QMessageBox::Yes)
        m_properties->slotRemoveAssetsLinks(nullptr);
}

void DialogSkin2::slotWidgetsToolbox(bool screenshots)
{
    DialogSkinWidgets *library = componentLibrary();
    library->show();
    library->activateWindow();
    if (screenshots) {
        // The same category, component and cell size every time, for pictures of it.
        library->setActiveCategories(library->builtInCategories.mid(0, 1));
        // mid() and value() accept an empty list: they give no category and a default-constructed
        // component, where an index access would run out of range.
        library->setActiveWidget(library->widgets.value(0));
        constexpr int screenshotCellSize = 220;
        library->cellSizeSlider->setValue(screenshotCellSize);
    }
    library->raise();
}

void DialogSkin2::addCustomPropertyVariables()
{
    // The locked pointer keeps the project alive until the method ends.
    const BcObjectProjectSPtr project = m_project.lock();
    if (!project)
        return;
    // Names decide: a skin variable that already carries a property's name stays as it is, and a
    // second call finds nothing left to add.
    QSet<QString> names;
    for (const SkinVariableSPtr &variable : std::as_const(m_model->variables))
        names.insert(variable->name);
    QList<SkinVariableSPtr> added;
    for (const CustomProperty &property : projectCustomProperties(*project)) {
        if (!names.contains(property.name))
            added.append(skinVariableFromCustomProperty(property));
    }
    // Leaving here avoids an empty undo step, and also keeps setClean() below from hiding the
    // user's own unsaved edits when nothing was added.
    if (added.isEmpty())
        return;
    // The macro makes one undo step of them all: three added variables go away with a single undo.
    m_controller->slotBeginUndoMacro(added.size() == 1 ? tr("Add Custom Property Variable")
                                                       : tr("Add Custom Property Variables"));
    for (const SkinVariableSPtr &variable : std::as_const(added))
        m_controller->slotCreateVariable(variable);
    // The macro has to be closed first, as a QUndoStack refuses setClean() while one is open.
    m_controller->slotEndUndoMacro();
    // The project's own properties are no change the user made to the skin.
    m_undoStack->setClean();
    BcMessageBox::showOnce(tr("Custom properties from the project have been added as variables to the skin."),
                           QStringLiteral("addskinprops"), tr("Do not show again"));
}
