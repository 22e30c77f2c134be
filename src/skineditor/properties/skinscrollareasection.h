// The Scroll Area section: the size of the content (a number in a unit, a CSS text, or
// auto), its alignment, and the look of the scroll bars.
#pragma once

#include "skineditor/properties/skinpropertiessection.h"

class BcDoubleSpinBox;
class QComboBox;
class QLineEdit;

class SkinScrollAreaSection : public SkinPropertiesSection
{
    Q_OBJECT

public:
    explicit SkinScrollAreaSection(SkinProperties &panel);

    // The units of the content size, and with them the decimals and which editor shows.
    void prepareElement(const SkinModel2 &model, const SkinElementSPtr &reference) override;

private:
    // A unit switch of the inner width or height, as one step; a switch to CSS seeds an
    // empty CSS text from the value.
    void unitChanged(QComboBox *unitBox);

    BcDoubleSpinBox *m_innerWidth = nullptr;
    BcDoubleSpinBox *m_innerHeight = nullptr;
    QLineEdit *m_innerWidthCss = nullptr;
    QLineEdit *m_innerHeightCss = nullptr;
    QComboBox *m_innerWidthUnit = nullptr;
    QComboBox *m_innerHeightUnit = nullptr;
};
