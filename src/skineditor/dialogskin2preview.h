// What the editor window shows of its skin outside itself: the live preview window with
// its sizes and mobile mode, and the skin's translations template and folder. Kept apart
// because it owns the preview window and speaks to the outputs, not to the skin's content.
#pragma once

#include "skineditor/dialogskin2.h"

#include <QCoreApplication>
#include <QPointer>

class DialogSkin2Preview
{
    Q_DECLARE_TR_FUNCTIONS(DialogSkin2)

public:
    explicit DialogSkin2Preview(DialogSkin2 &dialog)
        : m_dialog(dialog)
    {
    }

    // The open live preview, else null.
    SkinPreview *livePreview() const;
    // Opens the live preview, or brings it forward.
    void showLivePreview();
    void followMobileMode();
    void previewSizeSelected(QAction *action);
    // The preview names the skin's file.
    void updateTitle();
    // Writes the skin's translations template through the installed writer.
    void writeTranslationsTemplate();
    // Opens the skin's translations folder in the file manager once a template exists.
    void openTranslationsFolder();

private:
    DialogSkin2 &m_dialog;
    QPointer<SkinPreview> m_livePreview;
};
