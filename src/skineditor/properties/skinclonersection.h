// The Cloner section: how a cloner repeats its template (direction, count and its unit,
// centring) and what it repeats over (source and filter).
#pragma once

#include "skineditor/properties/skinpropertiessection.h"

class BcDoubleSpinBox;
class QCheckBox;
class QComboBox;
class QLabel;

class SkinClonerSection : public SkinPropertiesSection
{
    Q_OBJECT

public:
    explicit SkinClonerSection(SkinProperties &panel);

    // The filter's items, the count's label, unit and decimals, and what is enabled follow
    // the selected cloners.
    void prepareElement(const SkinModel2 &model, const SkinElementSPtr &reference) override;

private:
    // "Invert clone order" only means something for an inverted cloner.
    void invertChanged();
    // The filter row offers what the chosen source can be filtered by.
    void sourceChanged();

    QComboBox *m_direction = nullptr;
    QCheckBox *m_invert = nullptr;
    QCheckBox *m_invertOrder = nullptr;
    QCheckBox *m_center = nullptr;
    QWidget *m_repeatRow = nullptr;
    QLabel *m_repeatLabel = nullptr;
    BcDoubleSpinBox *m_repeat = nullptr;
    QComboBox *m_repeatUnit = nullptr;
    QComboBox *m_source = nullptr;
    QLabel *m_filterLabel = nullptr;
    QLabel *m_filterNameLabel = nullptr;
    QComboBox *m_filter = nullptr;
    QStringList m_filterItems;
    QCheckBox *m_skipEmpty = nullptr;
};
