// A widget as a panel binding sees it: the value it shows, how it is given a value and
// the signal by which the user's edit arrives. Values are plain variants in the widget's
// own terms (a check box shows a bool, a combo box its current entry's data); the binding
// turns them into what is stored.
#pragma once

#include <QMetaObject>
#include <QVariant>

#include <functional>

class BcColorButton;
class BcDoubleSpinBox;
class BcFileLabelEdit;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLineEdit;
class QObject;
class QSpinBox;

class BcBoundWidget
{
public:
    using Reader = std::function<QVariant()>;
    using Shower = std::function<void(const QVariant &)>;
    using Connector = std::function<QMetaObject::Connection(QObject *receiver, const std::function<void()> &edited)>;

    // A widget of a kind of its own (a form, a table, two widgets showing one value); one
    // without a connector tells of no edits.
    BcBoundWidget(QObject *widget, Reader value, Shower show, Connector edited);

    static BcBoundWidget of(QCheckBox *box);
    // A checkable group box: checked or not.
    static BcBoundWidget of(QGroupBox *box);
    // A stored fraction shows truncated and clamped to the range; an edit arrives with
    // every change of the value.
    static BcBoundWidget of(QSpinBox *box);
    static BcBoundWidget of(QDoubleSpinBox *box);
    static BcBoundWidget of(BcDoubleSpinBox *box);
    // The current entry's data; an editable box shows its text instead. A value no entry
    // holds leaves the box without a current entry, which shows no value.
    static BcBoundWidget of(QComboBox *box);
    // The text, edited when the editing is finished.
    static BcBoundWidget of(QLineEdit *edit);
    // The checked button's id; a value without a button checks none, which shows no value.
    static BcBoundWidget of(QButtonGroup *group);
    static BcBoundWidget of(BcColorButton *button);
    // The path as typed, relative to the field's base folder; edited when typed or dropped.
    static BcBoundWidget of(BcFileLabelEdit *edit);

    QObject *widget() const { return m_widget; }
    // An invalid variant: the widget shows no value (a combo box without current entry).
    QVariant value() const { return m_value(); }
    void show(const QVariant &value) const { m_show(value); }
    QMetaObject::Connection connectEdited(QObject *receiver, const std::function<void()> &edited) const
    {
        return m_connect ? m_connect(receiver, edited) : QMetaObject::Connection();
    }

private:
    QObject *m_widget;
    Reader m_value;
    Shower m_show;
    Connector m_connect;
};
