/*
 * Carries out the view commands of the editor window: detaching the tree and properties columns,
 * hiding them, zooming, and setting the canvas's state, background, tool and snapping. It keeps
 * its state in the dialog, its actions and the application settings. The zoom commands only pick
 * an entry of the zoom box, and zoomChanged turns an entry into the canvas zoom and scroll
 * position. Detaching and reattaching are one toggle, steered by the floating flag of each column.
 */
#include "skineditor/dialogskin2view.h"

#include "common/bcappsettings.h"
#include "common/bcautobackuptimer.h"
#include "common/bcdialogrunner.h"
#include "preferences/bcpreferencesservices.h"
#include "preferences/previewsize.h"
#include "skin/skinelement.h"
#include "skineditor/model/bcskincontroller.h"
#include "skineditor/breadcrumbswidget.h"
#include "skineditor/dlgskincolors.h"
#include "skineditor/dlgskinsearch.h"
#include "skineditor/editorscrollarea.h"
#include "skineditor/floatingdialog.h"
#include "skineditor/skineditor2.h"
#include "skineditor/skineditorcolumns.h"
#include "skineditor/skinproperties.h"
#include "skin/skinvariable.h"
#include "skineditor/logic/variablestable.h"
#include "skineditor/skintree.h"

#include <algorithm>
#include <functional>

#include <QColorDialog>
#include <QComboBox>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QVBoxLayout>

// Toggles one column between the splitter and a window of its own. The references bind the flag,
// window pointer and setting of the chosen column, so assigning through them changes the dialog's
// own members. The flag flips only at the end; until then it tells the state being left.
void DialogSkin2View::detachView(bool tree)
{
    bool &floating = tree ? m_dialog.treeFloating : m_dialog.propertiesFloating;
    FloatingDialog *&window = tree ? m_dialog.m_treeWindow : m_dialog.m_propertiesWindow;
    QWidget *container = tree ? m_dialog.m_treeContainer : m_dialog.m_propertiesContainer;
    QAction *action = tree ? m_dialog.m_detachTreeAction : m_dialog.m_detachPropertiesAction;
    const BcAppSetting<QByteArray> &geometry =
        tree ? BcAppSettings::skinTreeWindowGeometry : BcAppSettings::skinPropertiesWindowGeometry;
    if (floating) {
        // Stored while the window is still showing, so that the next detach can restore its place
        // and size.
        geometry.setValue(window->saveGeometry());
        action->setText(tree ? tr("Detach Tree View") : tr("Detach Properties View"));
        window->hide();
        // The tree goes back as the first column and the properties as the last, whichever of them
        // returns first.
        if (tree)
            m_dialog.m_splitter->insertWidget(0, container);
        else
            m_dialog.m_splitter->addWidget(container);
        m_dialog.m_columns->columnBack(container);
    } else {
        // The window is created on the first detach and afterwards only hidden, so its layout and
        // connection are made once.
        if (!window) {
            window = new FloatingDialog(tree ? 0 : 1, &m_dialog);
            new QVBoxLayout(window);
            if (tree)
                window->setAcceptDrops(true);
            window->setWindowTitle(tree ? tr("Tree View") : tr("Properties View"));
            // Closing the window reattaches the column through this same toggle. A QDialog does
            // not emit finished on a plain hide(), so the hide() in the reattaching branch does
            // not toggle a second time.
            QObject::connect(window, &QDialog::finished, &m_dialog, [this, tree] { detachView(tree); });
        }
        action->setText(tree ? tr("Reattach Tree View") : tr("Reattach Properties View"));
        // Must come before the layout takes the container, while it is still a column of the
        // splitter.
        m_dialog.m_columns->columnLeaving(container);
        const QMargins margins = window->layout()->contentsMargins();
        // The layout's margins are added so that the container itself gets the detached size. This
        // size serves only when no geometry is stored or the stored one cannot be restored.
        const QSize opening =
            detachedSize(tree) + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
        if (!geometry.isStored() || !window->restoreGeometry(geometry.value()))
            window->resize(opening);
        window->layout()->addWidget(container);
        // The container may have been hidden by maximizeCanvas, and without this the window would
        // open empty.
        container->show();
        window->show();
    }
    floating = !floating;
    (tree ? BcAppSettings::skinTreeFloating : BcAppSettings::skinPropertiesFloating).setValue(floating);
}

QSize DialogSkin2View::detachedSize(bool tree) const
{
    // A view of its own opens wide enough for what it shows: every name whole, or the widest
    // section without scrolling sideways; within the screen's free area.
    QWidget *container = tree ? m_dialog.m_treeContainer : m_dialog.m_propertiesContainer;
    const int wanted = tree ? m_dialog.m_columns->treeColumnWidth() : m_dialog.m_columns->wantedPanelWidth();
    // The widest demand wins: a tree container 250 wide whose names need 380 opens at 380. The
    // properties also have a fixed lower limit, and both views are at least 400 high before the
    // screen limit applies.
    QSize size(std::max({container->width(), wanted, tree ? 0 : SkinEditorColumns::propertiesFloor}),
               std::max(container->height(), 400));
    // Leaves a tenth of the free area in each direction: 1920x1040 allows at most 1728x936.
    if (const QScreen *screen = m_dialog.screen())
        size = size.boundedTo(screen->availableGeometry().size() * 0.9);
    return size;
}

void DialogSkin2View::detachTree()
{
    detachView(true);
}

void DialogSkin2View::detachProperties()
{
    detachView(false);
}

void DialogSkin2View::maximizeCanvas(const QObject *from)
{
    // This action flips the properties column alone, but when the properties are visible
    // afterwards the tree is shown with them. For other senders each docked column flips its own
    // visibility, and a floating one is left as it is.
    if (from == m_dialog.m_togglePropertiesAction) {
        if (!m_dialog.propertiesFloating)
            m_dialog.m_propertiesContainer->setVisible(!m_dialog.m_propertiesContainer->isVisible());
        if (m_dialog.m_propertiesContainer->isVisible())
            m_dialog.m_treeContainer->setVisible(true);
        return;
    }
    if (!m_dialog.propertiesFloating)
        m_dialog.m_propertiesContainer->setVisible(!m_dialog.m_propertiesContainer->isVisible());
    if (!m_dialog.treeFloating)
        m_dialog.m_treeContainer->setVisible(!m_dialog.m_treeContainer->isVisible());
}

void DialogSkin2View::toggleSoloMode(bool v)
{
    // Without the blocker, setChecked would emit the action's signals and send a change that came
    // from elsewhere round again.
    const QSignalBlocker blocker(m_dialog.m_soloModeAction);
    m_dialog.m_soloModeAction->setChecked(v);
}

void DialogSkin2View::zoomIn()
{
    const int i = m_dialog.m_zoomBox->currentIndex();
    // At the last entry nothing happens, since an index past the end would leave the box without a
    // choice.
    if (i + 1 != m_dialog.m_zoomBox->count())
        m_dialog.m_zoomBox->setCurrentIndex(i + 1);
}

void DialogSkin2View::zoomOut()
{
    m_dialog.m_zoomBox->setCurrentIndex(qMax(0, m_dialog.m_zoomBox->currentIndex() - 1));
}

void DialogSkin2View::zoomFit()
{
    // Starts from the first entry, which is used even when the skin does not fit at that zoom. The
    // loop then keeps the last fitting entry in list order: for a skin 1920 wide and an area 1000
    // wide, 0.5 fits (960) and 0.75 does not (1440).
    double fit = m_dialog.m_zoomBox->itemData(0).toDouble();
    for (int i = 1; i < m_dialog.m_zoomBox->count(); ++i) {
        const double step = m_dialog.m_zoomBox->itemData(i).toDouble();
        if (m_dialog.m_model->width * step <= m_dialog.m_editorScrollArea->width()
            && m_dialog.m_model->height * step <= m_dialog.m_editorScrollArea->height())
            fit = step;
    }
    m_dialog.m_zoomBox->setCurrentIndex(m_dialog.m_zoomBox->findData(fit));
}

void DialogSkin2View::zoom100()
{
    m_dialog.m_zoomBox->setCurrentIndex(m_dialog.m_zoomBox->findData(1.0));
}

void DialogSkin2View::zoomChanged(int index)
{
    const double zoom = m_dialog.m_zoomBox->itemData(index).toDouble();
    const double before = m_dialog.m_canvas->zoom();
    QScrollBar *h = m_dialog.m_editorScrollArea->horizontalScrollBar();
    QScrollBar *v = m_dialog.m_editorScrollArea->verticalScrollBar();
    const QWidget *viewport = m_dialog.m_editorScrollArea->viewport();
    // The visible part in skin scale, without zoom: at zoom 2, a scroll value of 300 and a
    // viewport 800 wide give left 150 and width 400.
    const QRect visible(int(h->value() / before), int(v->value() / before), int(viewport->width() / before),
                        int(viewport->height() / before));
    const SkinElementSPtr current = m_dialog.m_model->currentElement();
    const bool inView = m_dialog.m_canvas->isElementInView(current, visible);
    // The scroll values and ranges are read before setZoom, because the new zoom can change them
    // and the old proportion would be lost.
    const int hValue = h->value();
    const int hMax = h->maximum();
    const int vValue = v->value();
    const int vMax = v->maximum();
    m_dialog.m_canvas->setZoom(zoom);
    if (inView) {
        // The view follows the current element.
        const QPoint offset = m_dialog.m_canvas->canvasOffset();
        m_dialog.m_editorScrollArea->ensureVisible(int((current->absoluteX() + offset.x()) * zoom),
                                                   int((current->absoluteY() + offset.y()) * zoom), 200, 200);
        return;
    }
    // Otherwise the view keeps its place in proportion.
    h->setValue(hMax > 0 ? int(float(hValue) / float(hMax) * float(h->maximum())) : h->minimum());
    // Halfway stays halfway: 300 of 600 becomes 750 of 1500. The floats matter, as integer
    // division would give 0. A range that was empty before starts at its minimum.
    v->setValue(vMax > 0 ? int(float(vValue) / float(vMax) * float(v->maximum())) : v->minimum());
}

void DialogSkin2View::stateNormal()
{
    // The three state commands pass plain numbers: 0 for normal, 1 for mouse over, 2 for selected.
    m_dialog.m_canvas->setStateView(0);
}

void DialogSkin2View::stateMouseOver()
{
    m_dialog.m_canvas->setStateView(1);
}

void DialogSkin2View::stateSelected()
{
    m_dialog.m_canvas->setStateView(2);
}

void DialogSkin2View::canvasBgColor(const QObject *from)
{
    if (from == m_dialog.m_bgWhiteAction) {
        SkinEditor2::canvasBackground.setValue(QStringLiteral("white"));
    } else if (from == m_dialog.m_bgBlackAction) {
        SkinEditor2::canvasBackground.setValue(QStringLiteral("black"));
    } else if (from == m_dialog.m_bgGrayAction) {
        SkinEditor2::canvasBackground.setValue(QStringLiteral("gray"));
    } else if (from == m_dialog.m_bgCustomAction) {
        // The dialog opens on the stored colour. The choice is stored as text like the fixed
        // colours, in the "#rrggbb" form of name(), which drops any transparency.
        QColorDialog dialog(QColor::fromString(SkinEditor2::canvasBackground.value()), &m_dialog);
        dialog.setWindowTitle(tr("Canvas Background Color"));
        // Cancelling keeps the colour there was.
        if (BcDialogRunner::current()->run(&dialog) == QDialog::Accepted && dialog.selectedColor().isValid())
            SkinEditor2::canvasBackground.setValue(dialog.selectedColor().name());
    }
    m_dialog.m_canvas->update();
}

void DialogSkin2View::toolSelected()
{
    const Qt::KeyboardModifiers mods = QGuiApplication::keyboardModifiers();
    for (const auto &[action, tool] : std::as_const(m_dialog.m_toolActions)) {
        if (action->isChecked()) {
            m_dialog.m_canvas->setTool(SkinEditor2::ElementTool(tool));
            break;
        }
    }
    // Picking a tool other than Select or Container clears the selection, unless Alt is held. With
    // no action checked, the canvas keeps both its tool and the selection.
    const SkinEditor2::ElementTool tool = m_dialog.m_canvas->tool();
    const bool checked = std::any_of(m_dialog.m_toolActions.cbegin(), m_dialog.m_toolActions.cend(),
                                     [](const QPair<QAction *, int> &row) { return row.first->isChecked(); });
    if (checked && tool != SkinEditor2::Select && tool != SkinEditor2::Container && !(mods & Qt::AltModifier))
        m_dialog.deselect();
}

void DialogSkin2View::resetTool()
{
    m_dialog.raise();
    // The order of m_toolActions matters here: its first row is the tool a reset returns to.
    m_dialog.m_toolActions.first().first->setChecked(true);
}

void DialogSkin2View::snapping()
{
    // Both flags are copied each time, so either action can trigger this.
    m_dialog.m_canvas->snapToGridOn = m_dialog.m_snapGridAction->isChecked();
    m_dialog.m_canvas->snapToElementsOn = m_dialog.m_snapGuidesAction->isChecked();
}

void DialogSkin2View::showOffCanvasElements()
{
    // The flag is set first, so that the bounding rectangle and then the canvas are updated under
    // the new setting.
    m_dialog.m_model->showOffCanvasElements = m_dialog.m_offCanvasAction->isChecked();
    m_dialog.m_model->updateElementsBoundingRect();
    m_dialog.m_canvas->slotUpdateEditor();
}
