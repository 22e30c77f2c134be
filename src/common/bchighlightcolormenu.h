#pragma once

#include <QMenu>
#include <QString>

// The "Assign Color" menu: one round swatch per tag colour, the no-colour entry first
// (a dotted ring) and set apart by a separator. Reports the chosen colour's key.
class BcHighlightColorMenu : public QMenu
{
    Q_OBJECT

public:
    explicit BcHighlightColorMenu(QWidget *parent);

    // Light rings on a dark theme (the dark theme setting).
    bool darkTheme;

    // The swatch of a colour as the menu draws it.
    static QPixmap swatch(const QColor &color, bool darkTheme);

signals:
    void colorSelected(const QString &key);

private slots:
    void emitColorSelected();
};
