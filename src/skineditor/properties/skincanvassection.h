// The Skin Settings and Margins sections: the canvas's size and grid, the skin's language
// and embedded style sheet, and the margins around the canvas: one part, as both describe
// the canvas the skin is laid out on.
#pragma once

#include "skineditor/properties/skinsettingssection.h"

class QLineEdit;

class SkinCanvasSection : public SkinSettingsSection
{
    Q_OBJECT

public:
    explicit SkinCanvasSection(SkinProperties &panel);

private:
    void createCanvas();
    void createMargins();
    // Edits the embedded style sheet in a dialog of several lines.
    void editStylesheet();

    QLineEdit *m_embeddedStylesheet = nullptr;
};
