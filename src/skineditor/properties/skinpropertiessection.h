// A part of the skin properties panel: one section, or a few that belong together, with
// the editors it lays out in their bodies and its own binding of those editors to the
// selected elements. The panel builds the section frames, decides from the selection
// which sections and rows show, and asks each part to fill its editors; each edit a part
// receives leaves through the controller as one undo step for the selected elements.
#pragma once

#include "common/bcboundwidget.h"
#include "common/bcfieldbindings.h"
#include "skin/skintypes.h"
#include "skineditor/model/skinmodel2.h"
#include "skineditor/model/skinpropertyids.h"
#include "skineditor/skinproperties.h"

#include <QObject>

#include <functional>
#include <memory>

class BcSkinController;
class QBoxLayout;
class QComboBox;
class QGridLayout;
class QLineEdit;
class QWidget;

class SkinPropertiesSection : public QObject, public SkinPropertyIds
{
    Q_OBJECT

public:
    using ElementFields = BcFieldBindings<SkinElement>;
    using Section = SkinProperties::Section;

    explicit SkinPropertiesSection(SkinProperties &panel);

    // Before any bound editor of the panel shows the selection: item lists, units,
    // decimals and labels that follow the selection. reference is the element the panel
    // shows (the first selected, or the entered container).
    virtual void prepareElement(const SkinModel2 &model, const SkinElementSPtr &reference);
    // The bound editors show what the selected elements have in common; then
    // fillElementExtras shows what the bindings do not cover.
    void fillElement(const SkinModel2 &model, const SkinElementSPtr &reference);
    // Nothing is selected: the skin-wide values.
    virtual void fillSkin(const SkinModel2 &model);
    // The panel has shown the sections and rows the section mask calls for.
    virtual void showMask(quint64 mask);
    // The element whose actions and modifiers the panel shows: the one selected element,
    // or the entered container while nothing is selected; null otherwise.
    virtual void showLogicOf(const SkinElementSPtr &element);
    // After every refresh: the tables of the skin's own records read them again.
    virtual void refreshTables(const SkinModel2 &model);

    // The unit chosen in unitBox, as one undo step named after the selection: apply pushes
    // the commands for the current element. Nothing while the panel fills its editors or
    // while the box shows no unit.
    static void switchUnit(const SkinProperties &panel, const QComboBox *unitBox,
                           const std::function<void(const SkinElementSPtr &current, BcSkinController &controller,
                                                    int newUnit)> &apply);

protected:
    virtual void fillElementExtras(const SkinModel2 &model, const SkinElementSPtr &reference);

    // Binds an element editor to a property, served for every current element that has
    // it (or that passes guard); mixed shows that the selected elements differ in it. Each
    // edit sends a copy of the current element carrying the value to the controller, which
    // copies only that property into every selected element: nothing while the panel
    // fills its editors, while a sound is selected, or once the model or the controller
    // is gone.
    ElementFields::Binding &bindElement(const BcBoundWidget &widget, const std::function<void()> &mixed,
                                        PropertiesElements property,
                                        const std::function<bool(const SkinElement &)> &guard = {});

    SkinProperties &panel() const { return m_panel; }
    QWidget *body(Section section) const;
    QGridLayout *grid(Section section) const;
    QBoxLayout *box(Section section) const;
    std::shared_ptr<BcSkinController> controller() const { return m_panel.m_controller.lock(); }
    SkinModel2SPtr model() const { return m_panel.m_model.lock(); }
    const std::weak_ptr<BcSkinController> &weakController() const { return m_panel.m_controller; }
    const SkinModel2WPtr &weakModel() const { return m_panel.m_model; }
    // True while the panel fills its editors: what the editors report then is no edit.
    // A part that fills editors outside the panel's refresh raises it meanwhile.
    bool filling() const { return m_panel.m_updatingWidgets; }
    bool &fillingFlag() const { return m_panel.m_updatingWidgets; }
    // The skin editor window: the parent of dialogs, raised again after file dialogs.
    QWidget *editorWindow() const { return m_panel.m_editorWindow.data(); }
    // Opens or closes the section as its header's arrow does.
    void setSectionOpen(Section section, bool open) const { m_panel.setSectionOpen(m_panel.sectionHeader(section), open); }
    // The folder the file dialogs of every section start in.
    QString &lastPath() const { return m_panel.m_lastPath; }
    // Edits the line's text in a dialog of several lines, captioned as its row.
    void editLineInDialog(QLineEdit *edit, const QString &caption) const { m_panel.editLineInDialog(edit, caption); }
    // The widgets show only while the panel's section mask has any of the bits.
    void addMaskRow(quint64 bits, const QList<QWidget *> &widgets) { m_panel.addMaskRow(bits, widgets); }
    // A row label with the logic button and warning icon of a logic property.
    QWidget *logicRowLabel(QWidget *label, int logicProperty, QWidget *parent)
    {
        return m_panel.logicRowLabel(label, logicProperty, parent);
    }

    ElementFields m_fields{"SkinProperties"};

private:
    void sendElementEdit(int property, const QVariant &value);

    SkinProperties &m_panel;
};
