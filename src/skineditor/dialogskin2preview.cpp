/*
 * Keeps at most one live preview window for the editor and passes on to it what changes in the
 * editor: the model's changes, the mobile mode, the chosen size and the skin's file name. The
 * window is built on first demand and then shown again. Its pointer turns null once the window is
 * destroyed, so methods that only update it do nothing without one. The translations actions work
 * without the preview.
 */
#include "skineditor/dialogskin2preview.h"

#include "skin/skinenumerationtables.h"
#include "skin/skinelement.h"
#include "skineditor/model/bcskincontroller.h"
#include "skineditor/components/dialogskinwidgets.h"
#include "skineditor/preview/skinpreview.h"
#include "skineditor/skineditor2.h"
#include "common/bcfilemanager.h"
#include "common/bcmessagebox.h"
#include "project/bcobjectproject.h"
#include "skineditor/logic/custompropertiestable.h"
#include "skineditor/skinproperties.h"

#include <QAction>
#include <QFileInfo>

SkinPreview *DialogSkin2Preview::livePreview() const
{
    return m_livePreview;
}

void DialogSkin2Preview::showLivePreview()
{
    if (!m_livePreview) {
        // The mobile mode is read here, so a switch made while no preview exists still counts. The
        // project is held weakly, and lock() gives null when it is gone.
        m_livePreview = new SkinPreview(QFileInfo(m_dialog.fileName).fileName(), m_dialog.m_model,
                                        m_dialog.m_previewAsMobile->isChecked(), m_dialog.m_project.lock(), &m_dialog);
        QObject::connect(m_livePreview, &QDialog::finished, &m_dialog, &QWidget::raise);
        QObject::connect(m_dialog.m_model.get(), &SkinModel2::changed, m_livePreview, &SkinPreview::requestUpdate);
    }
    m_livePreview->show();
    m_livePreview->activateWindow();
    m_livePreview->raise();
}

void DialogSkin2Preview::followMobileMode()
{
    if (!m_livePreview)
        return;
    m_livePreview->setMobile(m_dialog.m_previewAsMobile->isChecked());
    m_livePreview->updateWindowTitle();
}

void DialogSkin2Preview::previewSizeSelected(QAction *action)
{
    if (action == m_dialog.m_previewAsMobile) {
        followMobileMode();
        return;
    }
    // "750x920 - iPad Portrait (768px)": the size before the first "-".
    const QString text = action->text();
    // For "750x920 - iPad Portrait (768px)", x is 3 and dash is 8: the width comes from "750", the
    // height from the four characters "920 ", trimmed. A missing "x" gives 0 for both, and a
    // missing dash (-1) gives height 0.
    const qsizetype x = text.indexOf(QLatin1Char('x'));
    const qsizetype dash = text.indexOf(QLatin1Char('-'));
    const int width = x < 0 ? 0 : text.left(x).trimmed().toInt();
    const int height = x < 0 || dash < x ? 0 : text.mid(x + 1, dash - x - 1).trimmed().toInt();
    // Comes before the resize because it creates the window when there is none.
    showLivePreview();
    m_livePreview->resize(width, height);
}

void DialogSkin2Preview::updateTitle()
{
    if (m_livePreview)
        m_livePreview->setSkinFileName(QFileInfo(m_dialog.fileName).fileName());
}

void DialogSkin2Preview::writeTranslationsTemplate()
{
    // The writer asks for a file first when the skin has none.
    if (const DialogSkin2::TranslationsTemplateWriter &writer = DialogSkin2::translationsTemplateWriter())
        writer(m_dialog.m_model);
}

void DialogSkin2Preview::openTranslationsFolder()
{
    // A skin without a file name, or one whose folder does not exist, falls through to the
    // warning.
    if (!m_dialog.m_model->fileName.isEmpty()) {
        const QDir folder = m_dialog.m_model->translationsFolder();
        if (folder.exists()) {
            BcFileManager::current()->openFolder(folder.absolutePath());
            return;
        }
    }
    BcMessageBox::ask(QMessageBox::Warning, tr("Warning"), tr("You have to generate the translations template first."),
                      QMessageBox::Ok, &m_dialog);
}
