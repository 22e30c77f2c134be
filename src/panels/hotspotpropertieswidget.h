// The panel of the active hotspot: the common hotspot editor's rows, the reuse flags and
// the hotspot's custom properties. Every change becomes one "Modify Hotspot" edit of the
// project controller, carrying the kind of the field that changed.
#pragma once

#include "config/skinvariabletype.h"
#include "docks/base/bcobjectwidget.h"

#include <memory>

class BcAddCustomPropButton;
class BcCommonHsPropsWidget;
class BcCustomPropsWidgets;
class BcObjectElementHotspot;
class QCheckBox;
class QGridLayout;

class HotspotPropertiesWidget : public BcObjectWidget
{
    Q_OBJECT

public:
    HotspotPropertiesWidget(const BcObjectProjectControllerSPtr &controller, QWidget *parent = nullptr);
    ~HotspotPropertiesWidget() override;

    void setHotspot(const std::shared_ptr<BcObjectElementHotspot> &hotspot);
    std::shared_ptr<BcObjectElementHotspot> hotspot() const { return m_hotspot; }
    BcCommonHsPropsWidget *commonEditor() const { return m_common; }
    BcCustomPropsWidgets *customProperties() const { return m_customProps; }

    // A change of the video source alone; a kind of its own that never merges.
    static constexpr int videoSourceKind = 31;

public slots:
    void updateValues();
    void basePathChanged();
    void readHotspotTemplates();
    void slotPropertyEdited();
    void receiveTitleFromVideo(const QString &id, const QString &value);
    void slotAddCustomProperty();
    void slotCustomPropertyCreated(const QString &varName, SkinVariableType varType, const QString &description,
                                   SkinVariablePropertyType propType, const QString &defaultValue);
    void slotCustomPropertyDescriptionEdited(const QString &varName, const QString &newDescription,
                                             const QString &defaultValue);
    void slotCustomPropertyDefaultValueEdited(const QString &varName, const QString &description,
                                              const QString &newDefaultValue);
    void slotCustomPropertyDeleted(const QString &varName);
    void slotCustomPropertyValueEdited(const QString &varName, const QString &value);
    void slotBeginUndoMacro(const QString &text);
    void slotEndUndoMacro();

private:
    // Writes the editors' values into the active hotspot; the kind of the last field that
    // differs from the snapshot, 0 when none does.
    int writeEditors(const BcObjectElementHotspot &before);
    void modifyHotspot(const std::shared_ptr<BcObjectElementHotspot> &before, int kind);

    std::shared_ptr<BcObjectElementHotspot> m_hotspot;
    QGridLayout *m_layout = nullptr;
    int m_row = 0;
    BcCommonHsPropsWidget *m_common = nullptr;
    QCheckBox *m_reuseColumns = nullptr;
    QCheckBox *m_reuseRows = nullptr;
    QCheckBox *m_reuseStates = nullptr;
    BcAddCustomPropButton *m_addButton = nullptr;
    BcCustomPropsWidgets *m_customProps = nullptr;
    bool m_updating = false;
};
