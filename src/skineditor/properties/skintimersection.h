// The Timer section: what starts a timer, its timeout and whether it repeats.
#pragma once

#include "skineditor/properties/skinpropertiessection.h"

class BcDoubleSpinBox;
class QComboBox;

class SkinTimerSection : public SkinPropertiesSection
{
    Q_OBJECT

public:
    explicit SkinTimerSection(SkinProperties &panel);

private:
    // A manual timer is started by logic, so it has no timeout.
    void typeChanged();

    QComboBox *m_type = nullptr;
    BcDoubleSpinBox *m_timeout = nullptr;
};
