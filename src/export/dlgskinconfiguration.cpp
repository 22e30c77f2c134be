/*
 * Builds a dialog over a skin loaded into a model of its own, and turns what the user sets there
 * into two maps owned by the caller. The constructor loads the skin first, because both build
 * methods walk the model's lists to make their rows and register the widgets under the colour
 * title or variable name. Stored map values take precedence over the skin's defaults as starting
 * values. On OK, accept runs writeMaps, which walks the same lists again, finds the widgets by
 * those keys and refills the maps. Cancel leaves the maps as they were.
 */
#include "export/dlgskinconfiguration.h"

#include "common/bccolorbutton.h"
#include "skin/skinexternalizedcolor.h"
#include "skin/skinvariable.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace dlgskinconfiguration {

// Compared with the type of a skin variable; a variable of another type gets no editor and so
// never reaches the parameter map.
constexpr int TextVariable = 0;
constexpr int NumberVariable = 1;
constexpr int BooleanVariable = 2;

// Six significant digits without trailing zeros: 2.50 becomes "2.5" and 100.00 becomes "100".
QString numberText(double value)
{
    return QString::number(value, 'g', 6);
}

} // namespace dlgskinconfiguration

using namespace dlgskinconfiguration;

// The two maps are kept as references, so the caller's maps must outlive the dialog.
DlgSkinConfiguration::DlgSkinConfiguration(const std::shared_ptr<BcObjectProject> &project, const QString &skinPath,
                                           QVariantMap &parameters, QVariantMap &colors, QWidget *parent)
    : QDialog(parent)
    , m_model(std::make_shared<SkinModel2>(project))
    , m_parameters(parameters)
    , m_colors(colors)
{
    m_model->initEmpty(m_model);
    // load gives 0 on success; after a failure no group is built and the dialog shows just its
    // buttons.
    m_loaded = m_model->load(skinPath, false) == 0;

    setWindowTitle(tr("Edit Skin Configuration"));
    setMinimumWidth(300);
    auto *outer = new QVBoxLayout(this);
    auto *scrollArea = new QScrollArea(this);
    scrollArea->setWidgetResizable(true);
    auto *inner = new QWidget(scrollArea);
    auto *innerLayout = new QVBoxLayout(inner);
    if (m_loaded) {
        buildColors(innerLayout);
        buildParameters(innerLayout);
    }
    innerLayout->addStretch();
    scrollArea->setWidget(inner);
    outer->addWidget(scrollArea);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // accept is virtual, so this connection reaches the override below and the maps are written
    // before the dialog closes.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    outer->addWidget(buttons);

    // Asked for after the rows exist, since the hint depends on them.
    const QSize hint = inner->sizeHint();
    const int width = hint.width() + 2 * (innerLayout->contentsMargins().left() + outer->contentsMargins().left());
    const int height =
        hint.height() + 2 * (innerLayout->contentsMargins().top() + outer->contentsMargins().top()) + 30;
    // At least 400 wide and at most 800 high, the scroll area taking the rest. With margins of 9,
    // a 300 by 900 hint gives 336 by 966 and opens at 400 by 800.
    resize(qMax(width, 400), qMin(height, 800));
}

DlgSkinConfiguration::~DlgSkinConfiguration() = default;

void DlgSkinConfiguration::buildColors(QVBoxLayout *layout)
{
    if (m_model->externalizedColors.isEmpty())
        return;
    auto *group = new QGroupBox(tr("Skin Colors"));
    auto *grid = new QGridLayout(group);
    grid->addWidget(new QLabel(tr("Default")), 0, 1, Qt::AlignRight);
    grid->addWidget(new QLabel(tr("Modified")), 0, 2, Qt::AlignRight);
    // Row 0 holds the headings. Skipped records don't advance the row, so the grid has no gaps.
    int row = 1;
    for (const SkinExternalizedColorSPtr &color : std::as_const(m_model->externalizedColors)) {
        // A record without a colour has nothing to show or to modify.
        if (!color || color->subColors.isEmpty() || !color->subColors.first())
            continue;
        auto *title = new QLabel(tr("%1:").arg(color->title));
        // Plain text keeps a title that contains markup from being rendered as rich text.
        title->setTextFormat(Qt::PlainText);
        grid->addWidget(title, row, 0);
        const QColor defaultColor = color->subColors.first()->color;
        auto *defaultButton = new BcColorButton;
        defaultButton->setColor(defaultColor);
        defaultButton->setDialogEnabled(false);
        defaultButton->setToolTip(tr("Click to reset Modified Color to Default Color."));
        auto *defaultCell = new QHBoxLayout;
        defaultCell->addStretch();
        defaultCell->addWidget(defaultButton);
        grid->addLayout(defaultCell, row, 1);
        m_defaultButtons.insert(color->title, defaultButton);

        auto *modifiedButton = new BcColorButton;
        modifiedButton->setShowAlpha(color->withAlpha);
        const QVariant stored = m_colors.value(color->title);
        // A stored value is the number form of the colour with its alpha; without one the swatch
        // starts at the skin's default.
        modifiedButton->setColor(stored.isValid() ? QColor::fromRgba(stored.toUInt()) : defaultColor);
        grid->addWidget(modifiedButton, row, 2, Qt::AlignRight);
        m_modifiedButtons.insert(color->title, modifiedButton);
        ++row;
    }
    layout->addWidget(group);
}

void DlgSkinConfiguration::buildParameters(QVBoxLayout *layout)
{
    bool anyExposed = false;
    for (const SkinVariableSPtr &variable : std::as_const(m_model->variables))
        anyExposed = anyExposed || (variable && variable->expose);
    if (!anyExposed)
        return;
    auto *group = new QGroupBox(tr("Skin Parameters"));
    auto *grid = new QGridLayout(group);
    int row = 0;
    for (const SkinVariableSPtr &variable : std::as_const(m_model->variables)) {
        if (!variable || !variable->expose)
            continue;
        // Only texts, numbers and switches can be set by an output.
        if (variable->type != TextVariable && variable->type != NumberVariable && variable->type != BooleanVariable)
            continue;
        auto *label = new QLabel(variable->description.isEmpty() ? tr("<%1>:").arg(variable->name)
                                                                 : tr("%1:").arg(variable->description));
        // Otherwise the angle brackets around a bare name, as in <speed>:, could be taken for a
        // tag and vanish.
        label->setTextFormat(Qt::PlainText);
        grid->addWidget(label, row, 0);
        const bool stored = m_parameters.contains(variable->name);
        const QString start = stored ? m_parameters.value(variable->name).toString() : variable->initValue;
        QWidget *editor = nullptr;
        if (variable->type == TextVariable) {
            editor = new QLineEdit(start);
            grid->addWidget(editor, row, 1);
        } else {
            auto *cell = new QHBoxLayout;
            cell->addStretch();
            if (variable->type == NumberVariable) {
                auto *spin = new QDoubleSpinBox;
                // Range and decimals come before the value: the default maximum of a spin box is
                // 99.99, which would cut a stored 250 down.
                spin->setRange(-99999999.99, 99999999.99);
                spin->setDecimals(2);
                spin->setValue(stored ? m_parameters.value(variable->name).toDouble() : start.toDouble());
                editor = spin;
            } else {
                auto *box = new QCheckBox;
                box->setChecked(start == QLatin1String("true"));
                editor = box;
            }
            cell->addWidget(editor);
            grid->addLayout(cell, row, 1);
        }
        // The key writeMaps looks the editor up by; a variable without an entry here is passed
        // over there.
        m_editors.insert(variable->name, editor);
        ++row;
    }
    grid->setRowStretch(row, 10);
    layout->addWidget(group);
}

// A relative tolerance of 1e-12: 0.1 + 0.2 equals 0.3, while 1000 and 1000.01 differ. Zero equals
// nothing but zero, as the smaller magnitude is then 0.
bool DlgSkinConfiguration::numbersEqual(double a, double b)
{
    return std::abs(a - b) * 1e12 <= std::min(std::abs(a), std::abs(b));
}

void DlgSkinConfiguration::writeMaps()
{
    // Emptied first, so that a parameter set back to the skin's value leaves the map, as does an
    // entry whose variable has no editor.
    m_parameters.clear();
    for (const SkinVariableSPtr &variable : std::as_const(m_model->variables)) {
        QWidget *editor = variable ? m_editors.value(variable->name) : nullptr;
        if (!editor)
            continue;
        // Only what differs from the skin's own value is the output's to keep.
        if (auto *spin = qobject_cast<QDoubleSpinBox *>(editor)) {
            // With a skin value of "5", a spin box at 5.00 stores nothing and one at 7.25 stores
            // "7.25".
            if (!numbersEqual(spin->value(), variable->initValue.toDouble()))
                m_parameters.insert(variable->name, numberText(spin->value()));
        } else if (auto *box = qobject_cast<QCheckBox *>(editor)) {
            const bool checked = box->isChecked();
            // Stored when the box contradicts the skin: "false" and ticked gives "true", "true"
            // and unticked gives "false".
            if ((checked && variable->initValue == QLatin1String("false"))
                || (!checked && variable->initValue == QLatin1String("true")))
                m_parameters.insert(variable->name, checked ? QStringLiteral("true") : QStringLiteral("false"));
        } else if (auto *line = qobject_cast<QLineEdit *>(editor)) {
            if (line->text() != variable->initValue)
                m_parameters.insert(variable->name, line->text());
        }
    }
    // Unlike the parameters, a swatch's colour is stored even when it equals the default, so it
    // stays put if the skin's default changes later. Opaque red becomes "4294901760", which needs
    // the unsigned type.
    m_colors.clear();
    for (const SkinExternalizedColorSPtr &color : std::as_const(m_model->externalizedColors)) {
        // As decimal text, the form the output's stored map reads back in, so that an
        // unchanged colour compares equal to the stored one.
        if (BcColorButton *button = color ? m_modifiedButtons.value(color->title) : nullptr)
            m_colors.insert(color->title, QString::number(uint(button->color().rgba())));
    }
}

void DlgSkinConfiguration::accept()
{
    // Before the base class closes the dialog and signals acceptance, so whoever reacts to that
    // finds the maps already filled.
    writeMaps();
    QDialog::accept();
}
