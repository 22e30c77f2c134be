#pragma once

#include <QColor>
#include <QToolButton>

// A tool button that shows a colour as a 19 x 19 swatch and opens the colour dialog when
// clicked. A click always emits signalClicked() first and opens the dialog second.
class BcColorButton : public QToolButton
{
    Q_OBJECT

public:
    // Parentless: the owner's layout adopts it.
    BcColorButton();

    // noColor shows an empty swatch (no value, or different values among the selection).
    void setColor(const QColor &color, bool noColor = false);
    QColor color() const { return m_color; }
    void setShowAlpha(bool showAlpha) { m_showAlpha = showAlpha; }
    void setDialogEnabled(bool enabled) { m_dialogEnabled = enabled; }

    // The swatch for a colour as setColor paints it.
    static QImage swatch(const QColor &color, bool noColor);

signals:
    void signalColorChanged(QColor color);
    void signalClicked();

protected slots:
    void emitSignalClicked();
    void changeColorDialog();

private:
    QColor m_color;
    bool m_showAlpha = true;
    bool m_noColor = false;
    bool m_dialogEnabled = true;
};
