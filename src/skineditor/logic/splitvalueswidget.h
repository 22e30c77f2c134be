// One property that is either a single value or four separate values, one per side or
// per corner (border widths, colours and radii, padding): one editor in single mode,
// four editors behind side or corner icons in split mode, and a button that switches.
// The widget only shows values and reports the user's edits.
#pragma once

#include <QList>
#include <QVariant>
#include <QWidget>

class BcColorButton;
class QLabel;
class QPushButton;
class QSpinBox;

class SplitValuesWidget : public QWidget
{
    Q_OBJECT

public:
    enum ValueType { Integers = 0, Colors = 1 };

    // corners: the four values belong to the corners (radii), else to the sides.
    SplitValuesWidget(int valueType, int corners, QWidget *parent);
    ~SplitValuesWidget() override;

    void setRange(int minimum, int maximum);
    void setValue(const QVariant &value);
    void setSplitValue(const QVariant &value, int index);
    void setSplitColors(const QList<QColor> &colors);
    void setSplitValues(const QList<int> &values);
    void setSplitMode(bool split);
    bool splitMode() const { return m_split; }
    QVariant value() const;
    // Shows the single editor, or split editor index, as undecided (no value).
    void clearValue();
    void clearSplitValue(int index);
    QVariant splitValue(int index) const;
    void setEditorsEnabled(bool enabled);
    // Fixes the mode: the toggle stays hidden.
    void hideModeToggle();
    bool differsFrom(const QVariant &value) const;

    QPushButton *modeToggle() const { return m_toggle; }
    QWidget *singleEditor() const;
    QWidget *splitEditor(int index) const;
    QLabel *sideLabel(int index) const { return m_labels.value(index); }

signals:
    void singleValueChanged(const QVariant &value);
    void splitValueChanged(const QVariant &value, int index);
    void valueModeChanged(bool split);

private slots:
    void slotValueModeToggled();
    void slotSingleValueChanged();
    void slotSplitValueChanged();

private:
    void updateToggleVisibility();

    int m_valueType;
    bool m_split = false;
    int m_corners;
    QVariant m_singleValue;
    QList<QVariant> m_splitValues;
    QSpinBox *m_singleSpin = nullptr;
    BcColorButton *m_singleColor = nullptr;
    QPushButton *m_toggle = nullptr;
    QList<QLabel *> m_labels;
    QList<QSpinBox *> m_splitSpins;
    QList<BcColorButton *> m_splitColors;
    bool m_editorsEnabled = true;
    bool m_toggleHidden = false;
};
