// A vertical panel of collapsible sections. Each section's open state is remembered per
// title across runs (written when the panel goes); in solo mode opening one section
// closes the others.
#pragma once

#include <QList>
#include <QWidget>

class BcCollapseHeader;
class QVBoxLayout;

class BcPropsPanel : public QWidget
{
    Q_OBJECT

public:
    explicit BcPropsPanel(QWidget *parent = nullptr);
    ~BcPropsPanel() override;

    // Registers a header the subclass has already put into mainLayout, opening or
    // closing it as last saved (defaultOpen when never saved).
    void addCollapseHeader(BcCollapseHeader *header, bool defaultOpen);
    // Sets the mode on the panel and its headers; closes nothing and emits nothing.
    virtual void setSoloMode(bool on);
    bool soloMode() const { return m_soloMode; }
    const QList<BcCollapseHeader *> &headers() const { return m_headers; }

    static QString openStateKey(const QString &title);

signals:
    void signalToggleSoloMode(bool on);

protected slots:
    void slotPropertiesHeaderToggled(bool value);
    void slotPropertiesHeaderSoloMode(bool value);
    void openPropertiesHeader(BcCollapseHeader *h);

protected:
    QVBoxLayout *mainLayout = nullptr;
    bool updating = false;

private:
    QList<BcCollapseHeader *> m_headers;
    bool m_soloMode = false;
};
