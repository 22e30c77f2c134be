// A number field that may be left empty, meaning "use the default". Its minimum (and
// anything less than one above it) stands for the empty field, so the host sets the
// minimum below every real value.
#pragma once

#include <QDoubleSpinBox>

class DefaultValueSpinBox : public QDoubleSpinBox
{
    Q_OBJECT

public:
    explicit DefaultValueSpinBox(QWidget *parent);

    void setAllowEmpty(bool allowEmpty);
    bool allowEmpty() const { return m_allowEmpty; }

protected:
    QValidator::State validate(QString &text, int &pos) const override;
    double valueFromText(const QString &text) const override;
    QString textFromValue(double value) const override;

private:
    bool m_allowEmpty = true;
};
