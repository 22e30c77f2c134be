// An on/off switch drawn as one of two pictures; a click flips it.
#pragma once

#include <QLabel>
#include <QPixmap>

class BcSwitchWidget : public QLabel
{
    Q_OBJECT
public:
    explicit BcSwitchWidget(QWidget *parent = nullptr);

    bool isChecked() const { return m_checked; }
    // Shows the state without telling anyone: for views that mirror a stored value.
    void setChecked(bool on);

signals:
    void toggled(bool on);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void showState();

    bool m_checked = false;
    QPixmap m_onPixmap;
    QPixmap m_offPixmap;
};
