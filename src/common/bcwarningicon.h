#pragma once

#include <QLabel>
#include <QString>

// A warning icon whose tool tip names a problem. When the warning has details a fix is
// offered: the icon takes the pointing hand and a click asks for the fix with fixMe().
class BcWarningIcon : public QLabel
{
    Q_OBJECT

public:
    BcWarningIcon(const QString &text, const QString &details, QWidget *parent = nullptr);

    // Changes tool tip, cursor and fixable only; never shows or hides the icon.
    void setWarning(const QString &text, const QString &details);

    bool fixable = false;

signals:
    void fixMe();
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};
