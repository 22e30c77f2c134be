// The Video section: the source (a file, an address, or a web video by its id), the
// poster frame, and the playback options the chosen source offers.
#pragma once

#include "skineditor/properties/skinpropertiessection.h"

class BcVideoIdEdit;
class QCheckBox;
class QComboBox;
class QLabel;

class SkinVideoSection : public SkinPropertiesSection
{
    Q_OBJECT

public:
    explicit SkinVideoSection(SkinProperties &panel);

private:
    // Shows the rows of the chosen video source.
    void typeChanged();

    QComboBox *m_type = nullptr;
    QList<QWidget *> m_fileRow;
    QList<QWidget *> m_urlRow;
    QList<QWidget *> m_idRow;
    QList<QWidget *> m_posterFileRow;
    QList<QWidget *> m_posterUrlRow;
    QLabel *m_idLabel = nullptr;
    BcVideoIdEdit *m_idEdit = nullptr;
    QCheckBox *m_controls = nullptr;
    QCheckBox *m_mute = nullptr;
};
