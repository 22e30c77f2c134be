// The look and language every window shares: the style, one of three palettes, the filter
// that keeps the mouse wheel off unfocused controls, and the translators.
#pragma once

#include <QObject>
#include <QPalette>
#include <QProxyStyle>
#include <QString>

class QApplication;
class QTranslator;

// The "fusion" style; category menus (accessible name "categoriesMenu") lose their icon column.
class BcCustomStyle : public QProxyStyle
{
    Q_OBJECT

public:
    BcCustomStyle();

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
};

// A wheel over a spin box or combo box that has no keyboard focus goes to its parent, so a
// scrolling panel scrolls instead of changing a value under the pointer.
class BcDisableWheelOnControls : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

namespace BcTheme {

QPalette darkPalette(QPalette palette);
QPalette lightPalette(QPalette palette);
// The platform's colours with our link colour.
QPalette systemPalette(QPalette palette);

// Installs the style and the palette that general/darktheme and general/systemtheme choose.
void apply(QApplication *application);

// Loads and installs the translators of general/language (or the system locale) and sets
// the current language; returns the installed translators, children of the application.
QList<QTranslator *> installLanguage(QApplication *application);

} // namespace BcTheme
