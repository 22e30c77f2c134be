/*
 * Makes the widgets a script asks for and places them in a grid. Each add method creates a wrapper
 * that belongs to the panel and passes it to append, which records it and returns the script's
 * view of it. Nothing is placed while adding: layOut walks the recorded list later, so the order
 * of the calls alone decides rows and columns.
 */
#include "capture/bcscriptui.h"

#include "capture/bcscriptwidget.h"
#include "capture/bcturntablecontrol.h"

#include <QGridLayout>

BcScriptUI::BcScriptUI(QWidget *area, BcTurntableControl *host, QObject *parent)
    : QObject(parent)
    , m_area(area)
    , m_host(host)
    , m_engine(host ? host->engine() : nullptr)
{
}

BcScriptUI::~BcScriptUI()
{
    // The widget objects are children; deleting them here, before QObject does, keeps
    // their Qt widgets from outliving the entry list.
    const QList<BcScriptWidget *> entries = std::exchange(m_entries, {});
    // Line breaks are null entries, which deleting passes over.
    qDeleteAll(entries);
}

QJSValue BcScriptUI::append(BcScriptWidget *widget)
{
    // Without an engine the widget is still listed, but the script value returned is undefined.
    if (m_engine)
        widget->keepScriptValue(m_engine->newQObject(widget));
    m_entries.append(widget);
    return widget->scriptValue();
}

QJSValue BcScriptUI::addLabel(const QString &text)
{
    return append(new BcScriptLabel(this, text));
}

QJSValue BcScriptUI::addButton(const QString &text)
{
    return append(new BcScriptButton(this, text));
}

QJSValue BcScriptUI::addCheckbox(const QString &text)
{
    return append(new BcScriptCheckBox(this, text));
}

QJSValue BcScriptUI::addLineEdit(const QString &text)
{
    return append(new BcScriptLineEdit(this, text));
}

QJSValue BcScriptUI::addCombobox()
{
    return append(new BcScriptComboBox(this));
}

QJSValue BcScriptUI::addPortCombobox()
{
    return append(new BcScriptPortComboBox(this));
}

QJSValue BcScriptUI::addBluetoothCombobox(const QString &filter)
{
    return append(new BcScriptBluetoothComboBox(this, filter));
}

QJSValue BcScriptUI::addSpinbox(int vMin, int vMax)
{
    return append(new BcScriptSpinBox(this, vMin, vMax));
}

QJSValue BcScriptUI::addDoubleSpinBox(double vMin, double vMax, int precision)
{
    return append(new BcScriptDoubleSpinBox(this, vMin, vMax, precision));
}

QJSValue BcScriptUI::addQuick(const QString &url)
{
    return append(new BcScriptQuickWidget(this, url));
}

void BcScriptUI::addNewLine()
{
    m_entries.append(nullptr);
}

void BcScriptUI::setEnabled(bool v)
{
    for (BcScriptWidget *entry : std::as_const(m_entries)) {
        if (entry)
            entry->setEnabled(v);
    }
}

void BcScriptUI::layOut(QGridLayout *layout) const
{
    if (!layout)
        return;
    int row = 0;
    int column = 0;
    int maxColumn = 0;
    for (BcScriptWidget *entry : m_entries) {
        // An entry whose Qt widget has already been deleted counts as a line break too.
        QWidget *widget = entry ? entry->widget() : nullptr;
        if (widget) {
            ++column;
            layout->addWidget(widget, row, column, Qt::AlignLeft);
        } else {
            ++row;
            column = 0;
        }
        maxColumn = qMax(maxColumn, column);
    }
    // With a label, a button, a line break and a spin box, the cells are (0,1), (0,2) and (1,1);
    // maxColumn is 2, so column 4 takes the spare width.
    layout->setColumnStretch(maxColumn + 2, 1);
}
