#pragma once

#include <QLabel>
#include <QString>

#include <functional>

// An information icon whose tool tip explains a setting. A click shows the tool tip at
// once, emits clicked() and, when the icon names a documentation page, hands the page to
// the help handler the application installed.
class BcInfoIcon : public QLabel
{
    Q_OBJECT

public:
    BcInfoIcon(const QString &toolTip, const QString &helpPage, const QString &helpSubPage,
               QWidget *parent = nullptr);

    using HelpHandler = std::function<void(const QString &helpPage, const QString &helpSubPage)>;
    // Installed once by the application; an empty handler opens nothing.
    static void setHelpHandler(HelpHandler handler);
    // Opens a documentation page through the installed handler (nothing without one).
    static void openHelp(const QString &helpPage, const QString &helpSubPage);

    QString helpPage;
    QString helpSubPage;

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};
