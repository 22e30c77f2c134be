// The PDF Document section: the file and the viewer's toolbar, links, start page and
// loading.
#pragma once

#include "skineditor/properties/skinpropertiessection.h"

class QCheckBox;

class SkinPdfSection : public SkinPropertiesSection
{
    Q_OBJECT

public:
    explicit SkinPdfSection(SkinProperties &panel);

private:
    // The toolbar's options count only while the toolbar is on.
    void toolbarChanged();

    QCheckBox *m_toolbar = nullptr;
    QList<QWidget *> m_toolbarRows;
};
