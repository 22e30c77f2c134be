/*
 * Turns the calls of a form script into Qt controls and moves their values to and from a variant
 * map. The constructor runs the script once in a short-lived engine; the calls that declare an
 * option place a control in grid row m_row and register it under its id in m_widgets. values and
 * restoreValues walk a map later and choose the conversion by the widget's class, so a new kind of
 * control needs a branch in both. File inputs also keep an entry in m_fileInputs, keyed by their
 * button, through which a click finds its line edit.
 */
#include "export/htmltemplateform.h"

#include "common/bccolorbutton.h"
#include "common/bcexception.h"
#include "common/bcuisettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJSEngine>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QUrl>

HtmlTemplateForm::HtmlTemplateForm(const HtmlTemplateScripts &scripts, const BcProjectSPtr &project,
                                   QObject *configurationRoot, QObject *outputItem, QGridLayout *layout)
    : m_project(project)
{
    // Created even when a layout is passed in; the controls then go into that layout and this
    // widget stays empty.
    m_widget = new QWidget;
    auto *ownGrid = new QGridLayout(m_widget);
    m_layout = layout ? layout : ownGrid;

    // The script calls back into the add methods while it runs, so m_project and m_layout must be
    // set before this point. The engine ends with this block; afterwards only the widgets and the
    // C++ slots remain active.
    try {
        QJSEngine engine;
        engine.installExtensions(QJSEngine::ConsoleExtension);
        // The program keeps ownership of these objects; the engine must never delete them.
        for (QObject *owned : {static_cast<QObject *>(this), configurationRoot, outputItem}) {
            if (owned)
                QJSEngine::setObjectOwnership(owned, QJSEngine::CppOwnership);
        }
        QJSValue global = engine.globalObject();
        global.setProperty(QStringLiteral("form"), engine.newQObject(this));
        if (configurationRoot)
            global.setProperty(QStringLiteral("config"), engine.newQObject(configurationRoot));
        // `output` is defined as null when there is no item, so a script can test it; an absent
        // `config` stays undeclared, and reading it raises a ReferenceError.
        global.setProperty(QStringLiteral("output"),
                           outputItem ? engine.newQObject(outputItem) : QJSValue(QJSValue::NullValue));
        evaluateHtmlTemplateScript(engine, scripts.formScript);
    } catch (...) {
        // A constructor that throws never reaches its destructor, so the widget has to be deleted
        // here.
        delete m_widget;
        throw;
    }
    // Keeps the controls at the top of the grid.
    m_layout->setRowStretch(m_layout->rowCount(), 1);
}

HtmlTemplateForm::~HtmlTemplateForm()
{
    // m_widget is a QPointer, so this does nothing if a parent widget has already deleted it.
    // Deleting in the destructor's body matters: the buttons' destroyed handlers still use
    // m_fileInputs, which must be alive then.
    delete m_widget;
}

HtmlTemplateForm *buildHtmlTemplateForm(const HtmlTemplateScripts &scripts, QGridLayout *layout,
                                        const BcProjectSPtr &project, QObject *configurationRoot,
                                        QObject *outputItem)
{
    return new HtmlTemplateForm(scripts, project, configurationRoot, outputItem, layout);
}

QWidget *HtmlTemplateForm::gridOwner() const
{
    return m_layout->parentWidget() ? m_layout->parentWidget() : m_widget.data();
}

// Registering an id twice leaves both rows in the grid, but the map keeps the later control, so
// only that one is read and restored.
void HtmlTemplateForm::addLabelled(const QString &id, const QString &label, QWidget *control, bool withStretch)
{
    auto *caption = new QLabel(label + QLatin1Char(':'));
    connect(caption, &QLabel::linkActivated, this, &HtmlTemplateForm::linkActivated);
    m_layout->addWidget(caption, m_row, 0);
    // The trailing stretch takes up the spare width of the column, so the control isn't widened to
    // fill it.
    if (withStretch) {
        auto *row = new QHBoxLayout;
        row->addWidget(control);
        row->addStretch();
        m_layout->addLayout(row, m_row, 1);
    } else {
        m_layout->addWidget(control, m_row, 1);
    }
    ++m_row;
    m_widgets.insert(id, control);
}

void HtmlTemplateForm::addFullRow(QWidget *widget)
{
    m_layout->addWidget(widget, m_row, 0, 1, 2);
    ++m_row;
}

void HtmlTemplateForm::addLineEdit(const QString &id, const QString &label, int len, const QString &def)
{
    auto *edit = new QLineEdit(def);
    // A length of 0 keeps QLineEdit's own limit. Setting a limit also cuts the default text:
    // length 3 with "abcde" leaves "abc".
    if (len != 0)
        edit->setMaxLength(len);
    addLabelled(id, label, edit, false);
}

void HtmlTemplateForm::addCheckBox(const QString &id, const QString &label, bool def)
{
    auto *box = new QCheckBox;
    box->setChecked(def);
    addLabelled(id, label, box, false);
}

void HtmlTemplateForm::addSpinBox(const QString &id, const QString &label, int def, int minRange, int maxRange)
{
    auto *box = new QSpinBox;
    // The range comes first because setValue clamps to the current one: with QSpinBox's initial 0
    // to 99, a default of 500 meant for 0 to 1000 would end up as 99.
    box->setRange(minRange, maxRange);
    box->setValue(def);
    addLabelled(id, label, box, true);
}

void HtmlTemplateForm::addComboBox(const QString &id, const QString &label, const QVariantMap &items,
                                   const QString &def)
{
    auto *box = new QComboBox;
    // A QVariantMap iterates in key order, so the entries are sorted by key, not by their order in
    // the script: {b: "Big", a: "Small"} lists Small first. The key becomes the item's data and is
    // what values returns.
    for (auto it = items.cbegin(); it != items.cend(); ++it)
        box->addItem(it.value().toString(), it.key());
    const int selected = box->findData(def, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // An unknown default selects the first entry; an empty list has no selection.
    box->setCurrentIndex(selected >= 0 ? selected : (box->count() ? 0 : -1));
    addLabelled(id, label, box, true);
}

void HtmlTemplateForm::addColorButton(const QString &id, const QString &label, const QString &def)
{
    auto *button = new BcColorButton;
    button->setColor(colorFromText(def));
    addLabelled(id, label, button, true);
}

void HtmlTemplateForm::addFileNameInput(const QString &id, const QString &label, const QString &text,
                                        const QString &filter, const QString &def)
{
    // Without a live project no row is added, so the id is missing from values as well.
    if (m_project.expired())
        return;
    auto *edit = new QLineEdit(def);
    auto *open = new QPushButton(tr("Open..."));
    auto *row = new QWidget;
    auto *rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->addWidget(edit);
    rowLayout->addWidget(open);
    m_fileInputs.insert(open, FileInput{text, filter.isEmpty() ? tr("Any File (*.*)") : filter, edit});
    connect(open, &QPushButton::clicked, this, &HtmlTemplateForm::openFileNameInput);
    // The pointer serves only as a map key here. Removing the entry keeps a later button at the
    // same address from finding an old line edit.
    connect(open, &QObject::destroyed, this, [this, open] { m_fileInputs.remove(open); });
    // This registers the row widget under the id, so the insert that replaces it with the line
    // edit must come afterwards; values has no branch for a plain QWidget and would skip the
    // option.
    addLabelled(id, label, row, false);
    // The value is the line edit's text, not the row's.
    m_widgets.insert(id, edit);
}

void HtmlTemplateForm::addLine()
{
    auto *line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    addFullRow(line);
}

void HtmlTemplateForm::addText(const QString &label)
{
    auto *text = new QLabel(label);
    connect(text, &QLabel::linkActivated, this, &HtmlTemplateForm::linkActivated);
    addFullRow(text);
}

void HtmlTemplateForm::addOutputFormat(const QString &text, const QString &ext)
{
    m_outputFormats.append({text, ext});
}

// Red with alpha 128 gives "rgba(255,0,0,0.501961)", since 128/255 is written with six significant
// digits; colorFromText reads that back as alpha 128.
QString HtmlTemplateForm::colorText(const QColor &color)
{
    if (!color.isValid())
        return QString();
    if (color.alpha() == 255)
        return color.name(QColor::HexRgb).toLower();
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(QString::number(color.alphaF(), 'g', 6));
}

QColor HtmlTemplateForm::colorFromText(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.startsWith(QLatin1String("rgba("))) {
        // Skips the five characters of "rgba(", so "rgba(10, 20, 30, 0.5)" splits into 10, 20, 30
        // and 0.5. Text after the bracket and parts beyond the fourth are ignored, and an alpha of
        // 1.5 is clamped to 1. With fewer than four parts the whole text goes to
        // QColor::fromString.
        QString inner = trimmed.mid(5);
        const qsizetype close = inner.indexOf(QLatin1Char(')'));
        if (close >= 0)
            inner.truncate(close);
        const QStringList parts = inner.split(QLatin1Char(','));
        if (parts.size() >= 4) {
            QColor color(parts.at(0).trimmed().toInt(), parts.at(1).trimmed().toInt(), parts.at(2).trimmed().toInt());
            color.setAlphaF(qBound(0.0f, parts.at(3).trimmed().toFloat(), 1.0f));
            return color;
        }
    }
    return QColor::fromString(trimmed);
}

// The map holds plain pointers, so the controls must still exist when this runs, also when they
// live in a layout supplied by the caller.
QVariantMap HtmlTemplateForm::values() const
{
    QVariantMap result;
    for (auto it = m_widgets.cbegin(); it != m_widgets.cend(); ++it) {
        QWidget *control = it.value();
        if (auto *box = qobject_cast<QCheckBox *>(control))
            result.insert(it.key(), box->isChecked());
        else if (auto *spin = qobject_cast<QSpinBox *>(control))
            result.insert(it.key(), spin->value());
        else if (auto *combo = qobject_cast<QComboBox *>(control))
            result.insert(it.key(), combo->currentIndex() >= 0 ? combo->currentData() : QVariant(QString()));
        else if (auto *edit = qobject_cast<QLineEdit *>(control))
            result.insert(it.key(), edit->text());
        else if (auto *button = qobject_cast<BcColorButton *>(control))
            result.insert(it.key(), colorText(button->color()));
    }
    return result;
}

void HtmlTemplateForm::restoreValues(const QVariantMap &values)
{
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        QWidget *control = m_widgets.value(it.key());
        if (!control)
            continue;
        const QVariant &value = it.value();
        if (auto *box = qobject_cast<QCheckBox *>(control)) {
            box->setChecked(value.toBool());
        } else if (auto *spin = qobject_cast<QSpinBox *>(control)) {
            spin->setValue(value.toInt());
        } else if (auto *combo = qobject_cast<QComboBox *>(control)) {
            // A stored key that the template no longer offers leaves the current selection,
            // normally the default, in place.
            const int index =
                combo->findData(value.toString(), Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
            if (index >= 0)
                combo->setCurrentIndex(index);
        } else if (auto *edit = qobject_cast<QLineEdit *>(control)) {
            edit->setText(value.toString());
        } else if (auto *button = qobject_cast<BcColorButton *>(control)) {
            button->setColor(colorFromText(value.toString()));
        }
    }
}

// QLabel emits this signal only while its openExternalLinks property is off, which is the default;
// links in captions and texts open through this slot.
void HtmlTemplateForm::linkActivated(const QString &link)
{
    QDesktopServices::openUrl(QUrl(link));
}

void HtmlTemplateForm::openFileNameInput()
{
    // The shared pointer keeps the project alive while the modal dialog is open.
    const BcProjectSPtr project = m_project.lock();
    // sender() is set only during a signal delivery; in a direct call it is null, no entry is
    // found and the slot returns.
    auto *button = qobject_cast<QPushButton *>(sender());
    const auto input = m_fileInputs.constFind(button);
    if (!project || input == m_fileInputs.cend() || !input->edit)
        return;
    // The dialog starts at the path already entered, else in the project's base folder, else in
    // the user's documents folder.
    QString start = project->absolutePath(QDir::fromNativeSeparators(input->edit->text()), true);
    if (start.isEmpty())
        start = project->baseFolder(true);
    if (start.isEmpty())
        start = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString chosen = QFileDialog::getOpenFileName(gridOwner(), input->caption, start, input->filter, nullptr,
                                                        BcUiSettings::fileDialogOptions());
    // A cancelled dialog returns an empty name and leaves the field as it was.
    if (!chosen.isEmpty())
        input->edit->setText(QDir::toNativeSeparators(project->relativeOrUrlPath(chosen)));
}
