/*
 * Builds the section's grid and binds each editor to one property of the selected elements. Two
 * editors need more than a binding. The z-index shares its value with a "default" box, so
 * prepareElement() sets that box for the selection and two slots keep the pair in step after a
 * click. The keyboard shortcut is a code with a text, which prepareElement() shows and the binding
 * writes together.
 */
#include "skineditor/properties/skinadvancedsection.h"

#include "common/bcenablespinbox.h"
#include "skineditor/logic/keycodelineedit.h"
#include "skineditor/properties/skingridstacker.h"
#include "skineditor/properties/skinsectioneditors.h"
#include "skineditor/skinpropertiesbinding.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace skinpropertiesbinding;
using namespace skinsectioneditors;

namespace skinadvancedsection {

// Stored to mean "default", and also the spin box's minimum: slotDisableZIndex() writes minimum()
// for it, so the two must stay equal. Real z-index numbers run from -9999 to 9999.
constexpr int zIndexDefault = -10000;

} // namespace skinadvancedsection

using namespace skinadvancedsection;

SkinAdvancedSection::SkinAdvancedSection(SkinProperties &panel)
    : SkinPropertiesSection(panel)
{
    QWidget *body = this->body(SkinProperties::SectionAdvanced);
    QGridLayout *grid = this->grid(SkinProperties::SectionAdvanced);

    grid->addWidget(new QLabel(SkinProperties::tr("Z-Index:"), body), 0, 0);
    auto *zIndex = new BcEnableSpinBox(body);
    zIndex->setRange(zIndexDefault, 9999);
    // QSpinBox shows this text in place of its minimum, so -10000 reads "default".
    zIndex->setSpecialValueText(SkinProperties::tr("default"));
    m_zIndex = zIndex;
    m_zIndexDefault = new QCheckBox(SkinProperties::tr("default"), body);
    auto *zRow = new QHBoxLayout;
    zRow->addWidget(zIndex);
    zRow->addWidget(m_zIndexDefault);
    zRow->addStretch();
    grid->addLayout(zRow, 0, 1);
    bindElement(BcBoundWidget::of(m_zIndex), mixedNumber(m_zIndex), PropZIndex);
    // A signal of BcEnableSpinBox, hence the local pointer: m_zIndex is declared as a plain
    // QSpinBox.
    connect(zIndex, &BcEnableSpinBox::signalEnable, this, &SkinAdvancedSection::slotEnableZIndex);
    connect(m_zIndexDefault, &QCheckBox::stateChanged, this, &SkinAdvancedSection::slotDisableZIndex);

    grid->addWidget(new QLabel(SkinProperties::tr("Permeable:"), body), 1, 0);
    auto *permeable = new QCheckBox(body);
    grid->addWidget(permeable, 1, 1);
    bindElement(boundFlag(permeable), mixedFlag(permeable), PropPermeable);

    grid->addWidget(new QLabel(SkinProperties::tr("Hotspot Proxy ID:"), body), 2, 0);
    auto *proxy = new QLineEdit(body);
    grid->addWidget(proxy, 2, 1, 1, 10);
    bindElement(boundLineEdit(proxy, &QLineEdit::textEdited), mixedText(proxy), PropHotspotProxy);

    // Adds a line editor with a button that opens it in a dialog, and returns the row's widgets so
    // that a caller can hand them to addMaskRow(). label may be a plain QLabel or the widget that
    // logicRowLabel() returns for one.
    auto addCss = [&](int row, QWidget *label, PropertiesElements property) {
        grid->addWidget(label, row, 0, Qt::AlignTop);
        auto *edit = new QLineEdit(body);
        auto *button = plainButton(QString(), body);
        button->setIcon(QIcon(QStringLiteral(":/images/actions/edit.png")));
        auto *editRow = new QHBoxLayout;
        editRow->addWidget(edit);
        editRow->addWidget(button);
        grid->addLayout(editRow, row, 1, 1, 10);
        // QLineEdit emits textEdited for the user's typing and not for setText(), so filling the
        // field from an element does not count as an edit.
        bindElement(boundLineEdit(edit, &QLineEdit::textEdited), mixedText(edit), property);
        connect(button, &QPushButton::clicked, this, [this, edit, label] {
            // A label that is no QLabel gives null here, and the title falls back to the fixed
            // text; otherwise the row's own label is the title.
            const auto *text = qobject_cast<QLabel *>(label);
            editLineInDialog(edit, text ? text->text() : SkinProperties::tr("CSS Classes:"));
        });
        return QList<QWidget *>{label, edit, button};
    };
    addCss(3, logicRowLabel(new QLabel(SkinProperties::tr("CSS Classes:")), 17, body), PropCssClasses);
    addCss(4, new QLabel(SkinProperties::tr("CSS Styles:"), body), PropCssStyles);
    auto *innerLabel = new QLabel(SkinProperties::tr("CSS Styles Inner Element:"), body);
    innerLabel->setObjectName(QStringLiteral("cssStylesInnerLabel"));
    addMaskRow(quint64(1) << 29, addCss(5, innerLabel, PropCssStylesInner));

    grid->addWidget(new QLabel(SkinProperties::tr("Keyboard Shortcut:"), body), 6, 0);
    m_keyCode = new KeycodeLineEdit(body);
    m_keyCode->setFixedWidth(60);
    auto *clear = plainButton(SkinProperties::tr("Clear"), body);
    auto *keyRow = new QHBoxLayout;
    keyRow->addWidget(m_keyCode);
    keyRow->addWidget(clear);
    keyRow->addStretch(10);
    grid->addLayout(keyRow, 6, 1);
    // The empty action leaves a mixed selection to prepareElement(). The text is written with the
    // code, or an element would keep the old text beside a new code.
    bindElement(boundKeycode(m_keyCode), {}, PropKeyCode).alsoWriting([this](SkinElement &element, const QVariant &) {
        element.keyText = m_keyCode->keyText();
    });
    connect(clear, &QPushButton::clicked, this, &SkinAdvancedSection::slotClearKeyCode);

    grid->addWidget(new QLabel(SkinProperties::tr("Exclude from Translation:"), body), 7, 0);
    auto *noTranslation = new QCheckBox(body);
    grid->addWidget(noTranslation, 7, 1);
    bindElement(boundFlag(noTranslation), mixedFlag(noTranslation), PropNoTranslation);

    auto *safeLabel = new QLabel(SkinProperties::tr("Safe Area:"), body);
    grid->addWidget(safeLabel, 8, 0);
    const WrappingCheckBox safeArea = wrappingCheckBox(SkinProperties::tr("Use Safe Area for Position and Size"), body);
    grid->addWidget(safeArea.row, 8, 1, 1, 10);
    bindElement(boundFlag(safeArea.box), mixedFlag(safeArea.box), PropUseSafeArea);
    // Bit 34 does not fit a 32-bit int, so the shift has to start from a quint64.
    addMaskRow(quint64(1) << 34, {safeLabel, safeArea.row});
    new SkinGridStacker(grid, &panel);
}

void SkinAdvancedSection::prepareElement(const SkinModel2 &model, const SkinElementSPtr &reference)
{
    auto agrees = [&](auto read) { return selectionAgrees(model, *reference, read); };
    // The z-index's "default" box follows an agreed value only.
    if (agrees([](const SkinElement &e) { return e.zIndex; })) {
        // A changed tick runs slotDisableZIndex(), which asks filling() before it touches the
        // value. The number box is enabled or disabled here as well, since an unchanged tick emits
        // no signal.
        m_zIndexDefault->setChecked(reference->zIndex == zIndexDefault);
        m_zIndex->setEnabled(reference->zIndex != zIndexDefault);
    }
    if (agrees([](const SkinElement &e) { return e.keyCode; }))
        m_keyCode->setKeycode(reference->keyCode, reference->keyText, false);
    else
        m_keyCode->setKeycode(-1, QString(), false);
}

void SkinAdvancedSection::slotEnableZIndex()
{
    // Unticking runs slotDisableZIndex(), which enables the number box and sets it to 0.
    m_zIndexDefault->setChecked(false);
}

void SkinAdvancedSection::slotDisableZIndex()
{
    // Ticking puts -10000 into the box; unticking puts 0, not the number that stood there before.
    const bool useDefault = m_zIndexDefault->isChecked();
    m_zIndex->setEnabled(!useDefault);
    // The box's lowest value is the one it shows as "default". While the editors are
    // filled the box already shows the stored value.
    if (!filling())
        m_zIndex->setValue(useDefault ? m_zIndex->minimum() : 0);
}

void SkinAdvancedSection::slotClearKeyCode()
{
    m_keyCode->setKeycode(-1, QString(), true);
}

