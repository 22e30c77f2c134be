// A menu of the player's placeholders, grouped by topic, with the skin's variables and,
// inside a cloner, the cloner's own placeholders. Choosing an entry hands its text
// ("$(hs)", "$(*speed)") to the owner through insertPlaceholder.
#pragma once

#include <QMenu>

#include <memory>

class SkinModel2;

// The icon of a variable's property type (user data, hotspot, animation; none for 3).
QIcon variablePropertyTypeIcon(int propertyType);
// Lets the multi-line text dialog offer this menu for a skin model; the skin editor
// installs it once.
void installPlaceholdersMenuFactory();

class PlaceholdersMenu : public QMenu
{
    Q_OBJECT

public:
    PlaceholdersMenu(const std::shared_ptr<SkinModel2> &skin, QWidget *parent);
    ~PlaceholdersMenu() override;

    // Rebuilds the Cloner submenu for the skin's current element.
    void updateForCurrentElement(const std::shared_ptr<SkinModel2> &skin);

    QMenu *clonerMenu() const { return m_cloner; }
    QMenu *variablesMenu() const { return m_variables; }

signals:
    void insertPlaceholder(const QString &placeholder);

public slots:
    void initVariablesPlaceholders();
    void slotEmitInsertPlaceholder();

private:
    void addPlaceholderActions(const QStringList &keys, QMenu *submenu);

    std::weak_ptr<SkinModel2> m_skin;
    QMenu *m_loading;
    QMenu *m_position;
    QMenu *m_hotspots;
    QMenu *m_userData;
    QMenu *m_cloner;
    QMenu *m_object;
    QMenu *m_variables;
};
