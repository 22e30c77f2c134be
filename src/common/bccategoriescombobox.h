#pragma once

#include <QComboBox>
#include <QMap>
#include <QString>
#include <QVariant>

class QMenu;

// A combo box whose items are grouped by category: its popup is a menu with one
// submenu per category (in the order first seen) instead of the usual list.
class BcCategoriesComboBox : public QComboBox
{
    Q_OBJECT

public:
    using QComboBox::QComboBox;

    // An empty category puts the entry straight into the popup menu.
    void addItem(const QString &text, const QVariant &data, const QString &category);
    void showPopup() override;

    QMenu *popupMenu() const { return menu; }

private slots:
    void itemSelected();

private:
    QMenu *newMenu(const QString &title);

    QMap<QString, QMenu *> categoryMenus;
    QMenu *menu = nullptr;
};
