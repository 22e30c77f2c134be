// The floating frame in which the loaded turntable script builds its panels: the group
// boxes "Table Setup" and "Table Control", handed to the script host when the dock is made.
#pragma once

#include "docks/base/bcobjectdockwidget.h"

#include <QPointer>

class BcTurntableControl;
class QGridLayout;
class QGroupBox;

class DockWidgetTurntableControl : public BcObjectDockWidget
{
    Q_OBJECT

public:
    DockWidgetTurntableControl(QSharedPointer<BcObjectProjectController> controller, BcTurntableControl *table,
                               QWidget *parent);

    BcTurntableControl *turntable() const { return m_turntable; }
    QGroupBox *setupBox() const { return m_setupBox; }
    QGroupBox *controlBox() const { return m_controlBox; }

private:
    BcTurntableControl *m_turntable = nullptr;
    QGroupBox *m_setupBox = nullptr;
    QGroupBox *m_controlBox = nullptr;
};
