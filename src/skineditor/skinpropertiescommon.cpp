// The sections every element has: Position (id, place, anchor, size), Appearance and
// Advanced, with their filling, the unit switches, the aspect-ratio lock, the unique-id
// repair and the reset gestures.
#include "skineditor/skinproperties.h"

#include "common/bcanchorwidget.h"
#include "common/bcclicklabel.h"
#include "common/bccollapseheader.h"
#include "common/bcdoublespinbox.h"
#include "common/bcenablespinbox.h"
#include "common/bcwarningicon.h"
#include "skin/skinelementcontainer.h"
#include "skin/skinenumerationtables.h"
#include "skin/skinelementresizable.h"
#include "skineditor/model/bcskincontroller.h"
#include "skineditor/logic/keycodelineedit.h"
#include "skineditor/logic/resetlabel.h"
#include "skineditor/model/modifyelementsundocommand.h"
#include "skineditor/skinpropertiesbinding.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include <cmath>

using namespace skinpropertiesbinding;

namespace skinpropertiescommon {

// These codes are the item data of the unit boxes, and the first two are also compared with and
// written to the unit an element stores.
constexpr int unitPixels = 0;
constexpr int unitPercent = 1;
// slotUnitChanged does not store this code as a unit. CSS is a separate flag on the element, which
// keeps its pixel or percent unit beside it.
constexpr int unitCss = 4;
// This value marks an element without a z-index of its own. It is also the minimum of the z-index
// field, which is what makes the field show its special text.
constexpr int zIndexDefault = -10000;

// The code travels as item data because it differs from the position: CSS is the third item, index
// 2, but has code 4. Readers must use currentData and findData, not the index.
void fillUnitComboBox(QComboBox *box, bool withAuto)
{
    box->addItem(QIcon(), SkinProperties::tr("Pixels"), unitPixels);
    box->addItem(QIcon(), SkinProperties::tr("Percent"), unitPercent);
    box->addItem(QIcon(), SkinProperties::tr("CSS"), unitCss);
    if (withAuto)
        box->addItem(QIcon(), SkinProperties::tr("auto"), 5);
}

BcDoubleSpinBox *numberBox(double minimum, double maximum, int decimals, QWidget *parent)
{
    auto *box = new BcDoubleSpinBox(parent);
    // The decimals come before the range because QDoubleSpinBox rounds the limits to the decimals
    // it has at that moment.
    box->setDecimals(decimals);
    box->setRange(minimum, maximum);
    return box;
}

QPushButton *plainButton(const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    // In a dialog an auto-default button can take the Enter key, so that finishing a text field
    // with Enter would press it.
    button->setDefault(false);
    button->setAutoDefault(false);
    return button;
}

QPixmap anchorPicture(const QString &path)
{
    return QIcon(path).pixmap(16, 16);
}

// "%1" of a double as the skin's CSS texts write numbers.
QString cssNumber(double value)
{
    // The number is written with a point whatever the user's locale, as CSS needs it, and without
    // trailing zeros: 12.50 becomes 12.5.
    return QStringLiteral("%1").arg(value);
}

} // namespace skinpropertiescommon

using namespace skinpropertiescommon;

// Builds the rows and gives most editors to bindElement with their property. The id field and the
// unit boxes are connected by hand, since an id must pass a check first and a new unit can need
// several edits. The section's header must exist before this runs.
void SkinProperties::createPositionSection()
{
    QWidget *body = m_headers[SectionPosition]->body;
    QGridLayout *grid = sectionGridOf(m_headers[SectionPosition]);

    grid->addWidget(new QLabel(tr("ID:"), body), 0, 0);
    m_idEdit = new QLineEdit(body);
    m_idEdit->setObjectName(QStringLiteral("elementId"));
    m_idWarning = new BcWarningIcon(tr("This ID is not unique!"), tr("(Click the warning icon to generate a unique ID.)"),
                                    body);
    // The icon stays hidden until fillPositionExtras finds the warning for the current element.
    m_idWarning->hide();
    connect(m_idWarning, &BcWarningIcon::fixMe, this, &SkinProperties::generateUniqueId);
    auto *idRow = new QHBoxLayout;
    idRow->addWidget(m_idEdit);
    idRow->addWidget(m_idWarning);
    grid->addLayout(idRow, 0, 1, 1, 4);
    // textChanged also fires when the panel itself fills the field, so the handler first has to
    // tell such filling from typing.
    connect(m_idEdit, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (m_updatingWidgets)
            return;
        const SkinModel2SPtr model = m_model.lock();
        const std::shared_ptr<BcSkinController> controller = m_controller.lock();
        const SkinElementSPtr current = model ? model->currentElement() : nullptr;
        if (!current || !controller)
            return;
        if (!validateElementId(text)) {
            // Putting the current id back raises this edit again, with an id that passes.
            m_idEdit->setText(current->id());
            return;
        }
        // The copy carries the new id to the whole selection. That suits the field, which
        // fillPositionExtras enables only while the selected elements share one id.
        const SkinElementSPtr modified = ModifyElementsUndoCommand::copyElement(*current);
        modified->setId(text);
        controller->slotModifySelectedElements(modified, PropElementId);
    });

    auto *positionLabel = new ResetLabel(tr("Position:"), body);
    positionLabel->setToolTip(tr("Double-click to set position to 0/0."));
    // Two fields change on one gesture, so they go through resetInMacro to become a single undo
    // step.
    connect(positionLabel, &ResetLabel::doubleClicked, this, [this] {
        resetInMacro({{m_xSpin, 0}, {m_ySpin, 0}});
    });
    QWidget *positionRow = logicRowLabel(positionLabel, 0, body);
    grid->addWidget(positionRow, 1, 0);

    // Builds one coordinate row. The widgets are handed out through reference parameters, so that
    // the same code fills the members for X and for Y.
    auto addCoordinate = [&](int row, const QString &name, const QString &picture, const QString &tip,
                             BcDoubleSpinBox *&spin, QLineEdit *&css, QComboBox *&unit, QLabel *&icon,
                             PropertiesElements valueProperty, PropertiesElements cssProperty) {
        auto *label = new QLabel(name, body);
        auto *clickIcon = new BcClickLabel(body);
        clickIcon->setPixmap(anchorPicture(picture));
        clickIcon->setCursor(Qt::PointingHandCursor);
        clickIcon->setToolTip(tip);
        icon = clickIcon;
        auto *labelRow = new QHBoxLayout;
        labelRow->addWidget(label);
        labelRow->addStretch();
        labelRow->addWidget(clickIcon);
        grid->addLayout(labelRow, row, 1);
        // The field starts with whole numbers; fillPositionExtras switches it to two decimals when
        // the shown unit is not pixels.
        spin = numberBox(-10000, 10000, 0, body);
        spin->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        css = new QLineEdit(body);
        unit = new QComboBox(body);
        fillUnitComboBox(unit, false);
        auto *editRow = new QHBoxLayout;
        editRow->addWidget(spin);
        // The number and the CSS text share one row, and setVisibilityPositionDimensionFields
        // shows one of them at a time.
        editRow->addWidget(css, 2);
        editRow->addWidget(unit);
        editRow->addStretch();
        grid->addLayout(editRow, row, 2);
        BcDoubleSpinBox *box = spin;
        connect(clickIcon, &BcClickLabel::mouseDoubleClick, this, [box] { box->setValue(0); });
        bindElement(BcBoundWidget::of(spin), mixedNumber(spin), valueProperty);
        // textEdited fires for typing only, so filling the field with setText does not come back
        // as an edit.
        bindElement(boundLineEdit(css, &QLineEdit::textEdited), mixedText(css), cssProperty);
        QComboBox *unitBox = unit;
        // The connection is made after the box was filled, because the first item added to an
        // empty combo box becomes current and would raise this signal.
        connect(unit, &QComboBox::currentIndexChanged, this, [this, unitBox] { slotUnitChanged(unitBox); });
        // The editors collected here are the ones fillPositionExtras disables while a safe area
        // places the container.
        m_positionEditors << label << clickIcon << spin << unit;
    };
    addCoordinate(1, tr("X:"), QStringLiteral(":/images/posX_fromLeft.png"), tr("Double-click to set X position to 0."),
                  m_xSpin, m_xCss, m_xUnit, m_xIcon, PropX, PropXPosCss);
    addCoordinate(2, tr("Y:"), QStringLiteral(":/images/posY_fromTop.png"), tr("Double-click to set Y position to 0."),
                  m_ySpin, m_yCss, m_yUnit, m_yIcon, PropY, PropYPosCss);
    m_xSpin->setObjectName(QStringLiteral("positionX"));
    m_xUnit->setObjectName(QStringLiteral("positionXUnit"));
    m_xCss->setObjectName(QStringLiteral("positionXCss"));
    m_ySpin->setObjectName(QStringLiteral("positionY"));

    grid->addItem(new QSpacerItem(5, 5), 3, 0);
    auto *anchorLabel = new QLabel(tr("Anchor:"), body);
    grid->addWidget(anchorLabel, 4, 1);
    m_anchor = new BcAnchorWidget(body);
    m_anchor->setObjectName(QStringLiteral("positionAnchor"));
    grid->addWidget(m_anchor, 4, 2);
    // For a selection whose anchors differ, the widget is given the id -1, which is none of the
    // nine cells.
    bindElement(boundAnchor(m_anchor), [this] { m_anchor->setId(-1); }, PropAnchor);
    m_positionEditors << positionRow << anchorLabel << m_anchor;

    m_sizeSpacer = new QWidget(body);
    m_sizeSpacer->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
    m_sizeSpacer->setFixedSize(8, 8);
    grid->addWidget(m_sizeSpacer, 5, 0);
    QWidget *sizeRow = logicRowLabel(new QLabel(tr("Size:")), 1, body);
    grid->addWidget(sizeRow, 6, 0);

    // Builds one size row in the manner of addCoordinate, with a minimum of 1 instead of a
    // negative range, so the number field cannot give a zero or negative size.
    auto addSize = [&](int row, const QString &name, QLabel *&label, BcDoubleSpinBox *&spin, QLineEdit *&css,
                       QComboBox *&unit, PropertiesElements valueProperty, PropertiesElements cssProperty) {
        label = new QLabel(name, body);
        grid->addWidget(label, row, 1);
        spin = numberBox(1, 10000, 0, body);
        css = new QLineEdit(body);
        unit = new QComboBox(body);
        fillUnitComboBox(unit, false);
        auto *editRow = new QHBoxLayout;
        editRow->addWidget(spin);
        editRow->addWidget(css, 2);
        editRow->addWidget(unit);
        // The lock button serves both sizes but sits in the width row. That row must be built
        // first, since the button is used below as soon as both rows exist.
        if (row == 6) {
            m_lockButton = new QPushButton(QIcon(QStringLiteral(":/images/link_disabled.png")), QString(), body);
            m_lockButton->setToolTip(tr("Lock Aspect Ratio"));
            m_lockButton->setCursor(Qt::PointingHandCursor);
            m_lockButton->setFlat(true);
            m_lockButton->setDefault(false);
            m_lockButton->setAutoDefault(false);
            connect(m_lockButton, &QPushButton::clicked, this, &SkinProperties::slotLockAspectRatio);
            editRow->addWidget(m_lockButton);
        }
        editRow->addStretch();
        grid->addLayout(editRow, row, 2);
        bindElement(BcBoundWidget::of(spin), mixedNumber(spin), valueProperty);
        bindElement(boundLineEdit(css, &QLineEdit::textEdited), mixedText(css), cssProperty);
        QComboBox *unitBox = unit;
        connect(unit, &QComboBox::currentIndexChanged, this, [this, unitBox] { slotUnitChanged(unitBox); });
        m_positionEditors << label << spin << unit;
        // The widgets of both size rows, their common label and the lock share mask bit 2, so that
        // they are handled as one group.
        addMaskRow(quint64(1) << 2, {label, spin, css, unit});
    };
    addSize(6, tr("Width:"), m_widthLabel, m_widthSpin, m_widthCss, m_widthUnit, PropWidth, PropWidthCss);
    addSize(7, tr("Height:"), m_heightLabel, m_heightSpin, m_heightCss, m_heightUnit, PropHeight, PropHeightCss);
    m_positionEditors << sizeRow << m_lockButton;
    addMaskRow(quint64(1) << 2, {sizeRow, m_lockButton});

    auto *resetSize = plainButton(tr("Reset Size"), body);
    auto *resetHalf = plainButton(tr("Reset Size / 2"), body);
    resetHalf->setToolTip(tr("This will give you the best quality images for HiDPI displays."));
    // The controller is locked at the time of the press, not when the section is built, so a panel
    // without a controller simply does nothing.
    auto resetImageSize = [this](bool half) {
        if (const std::shared_ptr<BcSkinController> controller = m_controller.lock())
            controller->slotResetImageSize(half);
    };
    // The signal is pressed, not clicked, so the reset happens when the mouse button goes down.
    connect(resetSize, &QPushButton::pressed, this, [resetImageSize] { resetImageSize(false); });
    connect(resetHalf, &QPushButton::pressed, this, [resetImageSize] { resetImageSize(true); });
    auto *resetRow = new QHBoxLayout;
    resetRow->addWidget(resetSize);
    resetRow->addWidget(resetHalf);
    resetRow->addStretch();
    grid->addLayout(resetRow, 8, 2, 1, 2);
    addMaskRow(quint64(1) << 22, {resetSize, resetHalf});
    grid->setColumnStretch(2, 2);
}

// Builds the appearance rows. Apart from the reset labels, the editors here need no handlers of
// their own: the bindings carry the values both ways, with conversions where the field and the
// element use different scales.
void SkinProperties::createAppearanceSection()
{
    QWidget *body = m_headers[SectionAppearance]->body;
    QGridLayout *grid = sectionGridOf(m_headers[SectionAppearance]);
    auto scaleBox = [&] {
        // The range is in percent: 0 to 10000 in the field stands for factors from 0 to 100 in the
        // element.
        BcDoubleSpinBox *box = numberBox(0, 10000, 0, body);
        box->setSuffix(tr("%"));
        return box;
    };
    // The element stores a factor and the field shows percent, so 150 typed is stored as 1.5, and
    // a stored 0.5 is shown as 50. The two functions must stay inverse to each other.
    auto percent = [](const QVariant &value) { return QVariant(value.toDouble() / 100.0); };
    auto hundredfold = [](const QVariant &value) { return QVariant(value.toDouble() * 100.0); };

    auto *scalingLabel = new ResetLabel(tr("Scaling:"), body);
    connect(scalingLabel, &ResetLabel::doubleClicked, this, [this] {
        // The targets are field values, so the neutral scale is 100 here and not the factor 1.
        resetInMacro({{m_scaleX, 100}, {m_scaleY, 100}});
    });
    grid->addWidget(logicRowLabel(scalingLabel, 2, body), 0, 0);
    grid->addWidget(new QLabel(tr("X:"), body), 0, 1);
    m_scaleX = scaleBox();
    m_scaleX->setObjectName(QStringLiteral("scaleX"));
    grid->addWidget(m_scaleX, 0, 2);
    auto *center = new BcAnchorWidget(body);
    auto *centerRow = new QHBoxLayout;
    centerRow->addWidget(new QLabel(tr("Center:"), body));
    centerRow->addWidget(center);
    centerRow->addStretch(1);
    grid->addLayout(centerRow, 0, 3, 1, 10);
    grid->addWidget(new QLabel(tr("Y:"), body), 1, 1);
    m_scaleY = scaleBox();
    grid->addWidget(m_scaleY, 1, 2);
    for (BcDoubleSpinBox *box : {m_scaleX, m_scaleY}) {
        // Both boxes run through the same binding; the comparison with m_scaleX picks the
        // property, so a further box in this list would be bound to PropScaleY.
        bindElement(BcBoundWidget::of(box), mixedNumber(box), box == m_scaleX ? PropScaleX : PropScaleY)
            .storing(percent)
            .showing(hundredfold);
    }
    bindElement(boundAnchor(center), [center] { center->setId(-1); }, PropCenter);

    auto *angleLabel = new ResetLabel(tr("Angle:"), body);
    grid->addWidget(logicRowLabel(angleLabel, 3, body), 2, 0);
    m_angle = numberBox(-360, 360, 1, body);
    m_angle->setSingleStep(5);
    grid->addWidget(m_angle, 2, 2);
    // One field makes one edit, so this reset needs no macro; at 0 already, the spin box reports
    // no change.
    connect(angleLabel, &ResetLabel::doubleClicked, this, [this] { m_angle->setValue(0); });
    bindElement(BcBoundWidget::of(m_angle), mixedNumber(m_angle), PropAngle);

    grid->addWidget(logicRowLabel(new QLabel(tr("Visible:")), 4, body), 3, 0);
    auto *visible = new QCheckBox(body);
    grid->addWidget(visible, 3, 2);
    bindElement(boundFlag(visible), mixedFlag(visible), PropVisible);

    auto *alphaLabel = new ResetLabel(tr("Alpha:"), body);
    grid->addWidget(logicRowLabel(alphaLabel, 5, body), 4, 0);
    m_alpha = numberBox(0, 1, 3, body);
    // The field rounds to three decimals, so a step up from 0.5 gives 0.60001 and ends at 0.6.
    m_alpha->setSingleStep(0.10001);
    m_alpha->setObjectName(QStringLiteral("alpha"));
    grid->addWidget(m_alpha, 4, 2);
    connect(alphaLabel, &ResetLabel::doubleClicked, this, [this] { m_alpha->setValue(1); });
    bindElement(BcBoundWidget::of(m_alpha), mixedNumber(m_alpha), PropAlpha);

    auto *cursorLabel = new QLabel(tr("Cursor:"), body);
    cursorLabel->setObjectName(QStringLiteral("cursorLabel"));
    grid->addWidget(cursorLabel, 5, 0);
    auto *cursor = new QComboBox(body);
    // The order of the list is free, because the code is stored as item data and the binding does
    // not depend on the row.
    for (const int code : {3, 2, 1})
        cursor->addItem(EnumTable::Cursor.name(code), code);
    grid->addWidget(cursor, 5, 2);
    // The element holds the cursor in two members that must agree: code 2 also sets handCursor,
    // and codes 3 and 1 clear it.
    bindElement(BcBoundWidget::of(cursor), mixedCombo(cursor), PropCursor)
        .alsoWriting([](SkinElement &element, const QVariant &value) { element.handCursor = value.toInt() == 2; });
    // The shift needs the 64-bit operand, since bit 35 lies outside a 32-bit int.
    addMaskRow(quint64(1) << 35, {cursorLabel, cursor});

    auto *maskLabel = new QLabel(tr("Masking:"), body);
    maskLabel->setObjectName(QStringLiteral("maskingLabel"));
    grid->addWidget(maskLabel, 6, 0);
    auto *mask = new QCheckBox(tr("Enabled"), body);
    mask->setObjectName(QStringLiteral("masking"));
    grid->addWidget(mask, 6, 2, 1, 10);
    // Only rectangles, containers and cloners clip their children.
    bindElement(boundFlag(mask), mixedFlag(mask), PropMask, [](const SkinElement &element) {
        const int type = element.typeId();
        return type == SkinTypeRectangle || type == SkinTypeContainer || type == SkinTypeCloner;
    });
    addMaskRow(quint64(1) << 6, {maskLabel, mask});
}

// Builds the advanced rows. The z-index and the key code are only partly covered by their
// bindings; fillPositionExtras completes both when an element is shown.
void SkinProperties::createAdvancedSection()
{
    QWidget *body = m_headers[SectionAdvanced]->body;
    QGridLayout *grid = sectionGridOf(m_headers[SectionAdvanced]);

    grid->addWidget(new QLabel(tr("Z-Index:"), body), 0, 0);
    auto *zIndex = new BcEnableSpinBox(body);
    // The minimum equals the default marker, and Qt shows the special text exactly at the minimum.
    // Changing one without the other would show the marker as a plain number.
    zIndex->setRange(zIndexDefault, 9999);
    zIndex->setSpecialValueText(tr("default"));
    m_zIndex = zIndex;
    m_zIndexDefault = new QCheckBox(tr("default"), body);
    auto *zRow = new QHBoxLayout;
    zRow->addWidget(zIndex);
    zRow->addWidget(m_zIndexDefault);
    zRow->addStretch();
    grid->addLayout(zRow, 0, 1);
    bindElement(BcBoundWidget::of(m_zIndex), mixedNumber(m_zIndex), PropZIndex);
    connect(zIndex, &BcEnableSpinBox::signalEnable, this, &SkinProperties::slotEnableZIndex);
    connect(m_zIndexDefault, &QCheckBox::stateChanged, this, &SkinProperties::slotDisableZIndex);

    grid->addWidget(new QLabel(tr("Permeable:"), body), 1, 0);
    auto *permeable = new QCheckBox(body);
    grid->addWidget(permeable, 1, 1);
    bindElement(boundFlag(permeable), mixedFlag(permeable), PropPermeable);

    grid->addWidget(new QLabel(tr("Hotspot Proxy ID:"), body), 2, 0);
    auto *proxy = new QLineEdit(body);
    grid->addWidget(proxy, 2, 1, 1, 10);
    bindElement(boundLineEdit(proxy, &QLineEdit::textEdited), mixedText(proxy), PropHotspotProxy);

    // Builds one CSS row with a text field and a button that opens the same text in a dialog. It
    // returns its widgets, so that a row which is not for every element can be put under a mask
    // bit, as the inner styles are.
    auto addCss = [&](int row, QWidget *label, PropertiesElements property) {
        grid->addWidget(label, row, 0, Qt::AlignTop);
        auto *edit = new QLineEdit(body);
        auto *button = plainButton(QString(), body);
        button->setIcon(QIcon(QStringLiteral(":/images/actions/edit.png")));
        auto *editRow = new QHBoxLayout;
        editRow->addWidget(edit);
        editRow->addWidget(button);
        grid->addLayout(editRow, row, 1, 1, 10);
        bindElement(boundLineEdit(edit, &QLineEdit::textEdited), mixedText(edit), property);
        connect(button, &QPushButton::clicked, this, [this, edit, label] {
            // The label may be a composite row from logicRowLabel and not a QLabel. The cast then
            // gives null and the dialog takes the fixed title.
            const auto *text = qobject_cast<QLabel *>(label);
            editLineInDialog(edit, text ? text->text() : tr("CSS Classes:"));
        });
        return QList<QWidget *>{label, edit, button};
    };
    addCss(3, logicRowLabel(new QLabel(tr("CSS Classes:")), 17, body), PropCssClasses);
    addCss(4, new QLabel(tr("CSS Styles:"), body), PropCssStyles);
    auto *innerLabel = new QLabel(tr("CSS Styles Inner Element:"), body);
    innerLabel->setObjectName(QStringLiteral("cssStylesInnerLabel"));
    addMaskRow(quint64(1) << 29, addCss(5, innerLabel, PropCssStylesInner));

    grid->addWidget(new QLabel(tr("Keyboard Shortcut:"), body), 6, 0);
    m_keyCode = new KeycodeLineEdit(body);
    m_keyCode->setFixedWidth(60);
    auto *clear = plainButton(tr("Clear"), body);
    auto *keyRow = new QHBoxLayout;
    keyRow->addWidget(m_keyCode);
    keyRow->addWidget(clear);
    keyRow->addStretch(10);
    grid->addLayout(keyRow, 6, 1);
    // The mixed handler is left empty and the binding's own setter does nothing, because
    // fillPositionExtras sets code and text together. On an edit, the text is written along with
    // the code so that the two stay a pair.
    bindElement(boundKeycode(m_keyCode), {}, PropKeyCode).alsoWriting([this](SkinElement &element, const QVariant &) {
        element.keyText = m_keyCode->keyText();
    });
    connect(clear, &QPushButton::clicked, this, &SkinProperties::slotClearKeyCode);

    grid->addWidget(new QLabel(tr("Exclude from Translation:"), body), 7, 0);
    auto *noTranslation = new QCheckBox(body);
    grid->addWidget(noTranslation, 7, 1);
    bindElement(boundFlag(noTranslation), mixedFlag(noTranslation), PropNoTranslation);

    auto *safeLabel = new QLabel(tr("Safe Area:"), body);
    grid->addWidget(safeLabel, 8, 0);
    m_safeArea = new QCheckBox(tr("Use Safe Area for Position and Size"), body);
    grid->addWidget(m_safeArea, 8, 1);
    bindElement(boundFlag(m_safeArea), mixedFlag(m_safeArea), PropUseSafeArea);
    addMaskRow(quint64(1) << 34, {safeLabel, m_safeArea});
}

// Fills what the plain bindings cannot: values that depend on several members, and the state of
// the editors. It must run while m_updatingWidgets is set, because the id field and the unit boxes
// raise change signals here that would otherwise be taken for edits of the user.
void SkinProperties::fillPositionExtras(const SkinModel2 &model, const SkinElementSPtr &reference)
{
    const QList<SkinElementSPtr> &selection = model.selectedElements;
    auto agrees = [&](auto read) {
        // The loop starts at 1 and so relies on the reference being the first selected element.
        // With one element or none there is nothing to compare and the answer is true.
        for (int i = 1; i < selection.size(); ++i) {
            if (read(*selection[i]) != read(*reference))
                return false;
        }
        return true;
    };

    // The id field edits every selected element only while they share one id.
    const bool sameId = agrees([](const SkinElement &e) { return e.id(); });
    m_idEdit->setEnabled(sameId);
    if (sameId) {
        // setText moves the cursor to the end, so the text is only replaced when it differs;
        // otherwise typing in the middle of an id would lose its place.
        if (m_idEdit->text() != reference->id())
            m_idEdit->setText(reference->id());
        const SkinElementSPtr current = model.currentElement();
        // An element without warnings gives a null list, which the next line treats as nothing to
        // show.
        const QList<int> *warnings = current ? model.elementWarnings.value(current.get()) : nullptr;
        m_idWarning->setVisible(warnings && warnings->contains(SkinElementWarning::IdNotUnique));
    } else {
        m_idEdit->clear();
        m_idWarning->hide();
    }

    // Pixels show whole numbers, the other units two decimals; the numbers follow after.
    auto unitRow = [&](QComboBox *unit, BcDoubleSpinBox *spin, auto readUnit, auto readCss) {
        if (agrees(readUnit)) {
            // findData turns the stored code into a row of the box, and a code the box does not
            // offer gives -1, which leaves it without a choice.
            unit->setCurrentIndex(unit->findData(readUnit(*reference)));
            // Setting the decimals rounds the value the field holds: 33.33 would become 33 if the
            // number were filled in while the field still had none.
            spin->setDecimals(readUnit(*reference) == unitPixels ? 0 : 2);
        } else {
            unit->setCurrentIndex(-1);
        }
        // This comes last because it overrides the stored unit: an element that stores percent but
        // uses a CSS expression has to show CSS. It also applies when the stored units differ but
        // all elements use CSS.
        if (agrees(readCss) && readCss(*reference))
            unit->setCurrentIndex(unit->findData(unitCss));
    };
    unitRow(m_xUnit, m_xSpin, [](const SkinElement &e) { return e.xUnit(); },
            [](const SkinElement &e) { return e.useXPosCss(); });
    unitRow(m_yUnit, m_ySpin, [](const SkinElement &e) { return e.yUnit(); },
            [](const SkinElement &e) { return e.useYPosCss(); });
    if (dynamic_cast<const SkinElementResizable *>(reference.get())) {
        // These make the readers for width or height. An element that has no size reads as -1, a
        // code the box does not offer, so it does not agree with an element whose unit is pixels
        // or percent.
        auto unitOf = [](bool width) {
            return [width](const SkinElement &e) {
                const auto *r = dynamic_cast<const SkinElementResizable *>(&e);
                return r ? (width ? r->wUnit : r->hUnit) : -1;
            };
        };
        auto cssOf = [](bool width) {
            return [width](const SkinElement &e) {
                const auto *r = dynamic_cast<const SkinElementResizable *>(&e);
                return r ? (width ? r->useWidthCss : r->useHeightCss) : false;
            };
        };
        unitRow(m_widthUnit, m_widthSpin, unitOf(true), cssOf(true));
        unitRow(m_heightUnit, m_heightSpin, unitOf(false), cssOf(false));
    }

    // The anchor's column and row pick the X and Y pictures even where the cell differs.
    const int column = reference->anchor % 3;
    // The anchor counts the cells of a 3 by 3 grid row by row: 5 gives column 2 and row 1, so
    // right and vertically centred. It must lie in 0 to 8, because both results index arrays of
    // three pictures.
    const int row = reference->anchor / 3;
    // Columns and rows are compared separately: anchors 1 and 7 share column 1 but not the row, so
    // the X picture stays and the Y picture is emptied.
    const bool sameColumn = agrees([](const SkinElement &e) { return e.anchor % 3; });
    const bool sameRow = agrees([](const SkinElement &e) { return e.anchor / 3; });
    static const QString xPictures[] = {QStringLiteral(":/images/posX_fromLeft.png"),
                                        QStringLiteral(":/images/posX_fromCenter.png"),
                                        QStringLiteral(":/images/posX_fromRight.png")};
    static const QString yPictures[] = {QStringLiteral(":/images/posY_fromTop.png"),
                                        QStringLiteral(":/images/posY_fromCenter.png"),
                                        QStringLiteral(":/images/posY_fromBottom.png")};
    // The centre is not offered for a CSS position, so a centre column is then drawn with the
    // picture for the left edge, index 0; rows likewise fall back to the top.
    const int xPicture = column == 1 && reference->useXPosCss() ? 0 : column;
    const int yPicture = row == 1 && reference->useYPosCss() ? 0 : row;
    // A position written as a CSS expression cannot be measured from the centre.
    m_anchor->setCenterColumnOffered(!reference->useXPosCss());
    m_anchor->setCenterRowOffered(!reference->useYPosCss());
    m_anchor->update();
    m_xIcon->setPixmap(sameColumn ? anchorPicture(xPictures[xPicture]) : QPixmap());
    m_yIcon->setPixmap(sameRow ? anchorPicture(yPictures[yPicture]) : QPixmap());
    setVisibilityPositionDimensionFields();

    // The z-index's "default" box follows an agreed value only.
    if (agrees([](const SkinElement &e) { return e.zIndex; })) {
        m_zIndexDefault->setChecked(reference->zIndex == zIndexDefault);
        // While the default box is ticked, the number field is disabled, since it holds only the
        // marker.
        m_zIndex->setEnabled(reference->zIndex != zIndexDefault);
    }
    if (agrees([](const SkinElement &e) { return e.keyCode; }))
        m_keyCode->setKeycode(reference->keyCode, reference->keyText, false);
    else
        m_keyCode->setKeycode(-1, QString(), false);

    // A used safe area places the container; its position editors then rest.
    bool safeAreaUsed = false;
    if (dynamic_cast<const SkinElementContainer *>(reference.get())) {
        // Both conditions are needed: agreement alone is also reached when no container uses the
        // safe area. An element that is not a container reads as false, so a mixed selection keeps
        // its editors enabled.
        safeAreaUsed = agrees([](const SkinElement &e) {
            const auto *c = dynamic_cast<const SkinElementContainer *>(&e);
            return c && c->useSafeArea;
        }) && static_cast<const SkinElementContainer *>(reference.get())->useSafeArea;
    }
    // This runs on each filling and in both directions, so the editors come back when an element
    // without a safe area is shown.
    for (QWidget *widget : std::as_const(m_positionEditors))
        widget->setEnabled(!safeAreaUsed);
}

// Shows either the number or the CSS text for each value, going by the current element alone.
// Without a current element the fields stay as they are.
void SkinProperties::setVisibilityPositionDimensionFields()
{
    const SkinModel2SPtr model = m_model.lock();
    const SkinElementSPtr current = model ? model->currentElement() : nullptr;
    if (!current)
        return;
    m_xSpin->setVisible(!current->useXPosCss());
    m_xCss->setVisible(current->useXPosCss());
    m_ySpin->setVisible(!current->useYPosCss());
    m_yCss->setVisible(current->useYPosCss());
    if (const auto *resizable = dynamic_cast<const SkinElementResizable *>(current.get())) {
        // isHidden tells whether the label itself was hidden, while isVisible would also be false
        // when only a parent is closed. The label thus stands for its whole row, and a hidden row
        // is not brought back here.
        const bool widthShown = !m_widthLabel->isHidden();
        const bool heightShown = !m_heightLabel->isHidden();
        m_widthSpin->setVisible(widthShown && !resizable->useWidthCss);
        m_widthCss->setVisible(widthShown && resizable->useWidthCss);
        m_heightSpin->setVisible(heightShown && !resizable->useHeightCss);
        m_heightCss->setVisible(heightShown && resizable->useHeightCss);
    }
}

// Turns one choice in a unit box into up to two of three edits within a macro: the CSS flag, the
// stored unit and a first CSS text. The number itself is not converted here.
void SkinProperties::slotUnitChanged(QObject *box)
{
    if (m_updatingWidgets)
        return;
    const SkinModel2SPtr model = m_model.lock();
    const std::shared_ptr<BcSkinController> controller = m_controller.lock();
    const SkinElementSPtr current = model ? model->currentElement() : nullptr;
    if (!current || !controller)
        return;
    auto *unitBox = static_cast<QComboBox *>(box);
    const int newMode = unitBox->currentData().toInt();
    // A box without a choice has no data, which toInt reads as 0, the code for pixels. This check
    // keeps such a box from switching the elements to pixels.
    if (unitBox->currentIndex() < 0)
        return;
    const QList<SkinElementSPtr> &selection = model->selectedElements;
    controller->slotBeginUndoMacro(selection.size() == 1 ? tr("Modify Element \"%1\"").arg(selection.first()->id())
                                                         : tr("Modify Elements"));
    // Each edit takes a fresh copy of the current element, sets one value on it and names that
    // value's property, so the copy starts from the state the element has at that moment.
    auto push = [&](PropertiesElements property, const std::function<void(SkinElement &)> &set) {
        const SkinElementSPtr modified = ModifyElementsUndoCommand::copyElement(*current);
        set(*modified);
        controller->slotModifySelectedElements(modified, property);
    };
    const bool x = unitBox == m_xUnit;
    if (x || unitBox == m_yUnit) {
        // The old mode is read before the first edit, because the current element belongs to the
        // selection those edits change. The CSS flag takes precedence over the stored unit.
        const int oldMode = (x ? current->useXPosCss() : current->useYPosCss()) ? unitCss
                                                                                 : (x ? current->xUnit() : current->yUnit());
        // The flag is edited only on the way into or out of CSS; going from pixels to percent
        // leaves it alone.
        if (newMode == unitCss || oldMode == unitCss)
            push(x ? PropUseXPosCss : PropUseYPosCss, [&](SkinElement &e) {
                if (x)
                    e.setUseXPosCss(newMode == unitCss);
                else
                    e.setUseYPosCss(newMode == unitCss);
            });
        bool fillCss = false;
        // An expression already stored is kept, so returning to CSS brings it back. Leaving CSS
        // edits the unit only if the stored one differs: back to percent with percent still
        // stored, the flag alone is enough.
        if (newMode == unitCss)
            fillCss = (x ? current->xPosCss() : current->yPosCss()).isEmpty();
        else if (newMode != (x ? current->xUnit() : current->yUnit()))
            push(x ? PropXUnit : PropYUnit, [&](SkinElement &e) {
                if (x)
                    e.setXUnit(newMode);
                else
                    e.setYUnit(newMode);
            });
        if (fillCss) {
            // The first expression repeats the present position: 12.5 in percent becomes 12.5% and
            // 40 in pixels becomes 40px. The two units read the number through different getters.
            const QString text = oldMode != unitPixels
                                     ? QStringLiteral("%1%").arg(cssNumber(x ? current->cssX() : current->cssY()))
                                     : QStringLiteral("%1px").arg(cssNumber(x ? current->xValue() : current->yValue()));
            push(x ? PropXPosCss : PropYPosCss, [&](SkinElement &e) {
                if (x)
                    e.setXPosCss(text);
                else
                    e.setYPosCss(text);
            });
        }
    } else if (auto *resizable = dynamic_cast<SkinElementResizable *>(current.get());
               resizable && (unitBox == m_widthUnit || unitBox == m_heightUnit)) {
        // The sizes follow the same steps as the coordinates, with this flag choosing between the
        // width and height members.
        const bool width = unitBox == m_widthUnit;
        const bool usesCss = width ? resizable->useWidthCss : resizable->useHeightCss;
        const int unit = width ? resizable->wUnit : resizable->hUnit;
        const int oldMode = usesCss ? unitCss : unit;
        // The cast holds because the edit works on a copy of the current element, which was found
        // to be resizable just above.
        auto pushSized = [&](PropertiesElements property, const std::function<void(SkinElementResizable &)> &set) {
            push(property, [&](SkinElement &e) { set(static_cast<SkinElementResizable &>(e)); });
        };
        if (newMode == unitCss || oldMode == unitCss)
            pushSized(width ? PropUseWidthCss : PropUseHeightCss, [&](SkinElementResizable &e) {
                (width ? e.useWidthCss : e.useHeightCss) = newMode == unitCss;
            });
        bool fillCss = false;
        // As with the coordinates, only an empty expression is filled, so one written earlier
        // survives a detour through another unit.
        if (newMode == unitCss)
            fillCss = (width ? resizable->widthCss : resizable->heightCss).isEmpty();
        else if (newMode != unit)
            pushSized(width ? PropWidthUnit : PropHeightUnit,
                      [&](SkinElementResizable &e) { (width ? e.wUnit : e.hUnit) = newMode; });
        if (fillCss) {
            const QString text = oldMode != unitPixels
                                     ? QStringLiteral("%1%").arg(cssNumber(width ? resizable->widthValue()
                                                                                 : resizable->heightValue()))
                                     : QStringLiteral("%1px").arg(cssNumber(width ? resizable->width()
                                                                                  : resizable->height()));
            pushSized(width ? PropWidthCss : PropHeightCss,
                      [&](SkinElementResizable &e) { (width ? e.widthCss : e.heightCss) = text; });
        }
    }
    // Nothing returns between the opening of the macro and this line. A new early return in
    // between would leave the macro open.
    controller->slotEndUndoMacro();
}

// Toggles the lock in the model directly, without the controller, so the switch is not an undo
// step.
void SkinProperties::slotLockAspectRatio()
{
    const SkinModel2SPtr model = m_model.lock();
    if (!model)
        return;
    model->aspectRatioLocked = !model->aspectRatioLocked;
    m_lockButton->setIcon(QIcon(model->aspectRatioLocked ? QStringLiteral(":/images/link.png")
                                                         : QStringLiteral(":/images/link_disabled.png")));
    auto *resizable = dynamic_cast<SkinElementResizable *>(model->currentElement().get());
    // The ratio is taken when the lock closes, as width over height: 400 by 200 gives 2. A height
    // of 0 is left out to avoid the division, and the element then keeps the ratio it had.
    if (model->aspectRatioLocked && resizable && resizable->height() != 0)
        resizable->aspectRatio = resizable->width() / resizable->height();
}

// Renames every selected element, including the first, to a unique id built from the text in the
// id field, all in one undo step.
void SkinProperties::generateUniqueId()
{
    const SkinModel2SPtr model = m_model.lock();
    const std::shared_ptr<BcSkinController> controller = m_controller.lock();
    if (!model || !controller)
        return;
    // The text is read once before the renaming starts, so all new ids grow from the same base
    // even if the field is refilled meanwhile.
    const QString base = m_idEdit->text();
    // A copy of the list keeps the loop steady if the edits touch the selection in the model.
    const QList<SkinElementSPtr> selection = model->selectedElements;
    controller->slotBeginUndoMacro(selection.size() < 2 ? tr("Make element ID unique") : tr("Make element IDs unique"));
    for (const SkinElementSPtr &element : selection) {
        const SkinElementSPtr modified = ModifyElementsUndoCommand::copyElement(*element);
        // The id is asked for inside the loop, after the previous element was given its own, so
        // that ids handed out earlier in this run can be taken into account.
        modified->setId(model->uniqueElementId(base, QLatin1Char('_')));
        controller->slotModifyElement(element, modified, PropElementId);
    }
    controller->slotEndUndoMacro();
}

// Sets several fields as one undo step. The values are in the fields' own scale, and the edits
// themselves come from the bindings, which react to setValue.
void SkinProperties::resetInMacro(const QList<std::pair<BcDoubleSpinBox *, double>> &targets)
{
    const std::shared_ptr<BcSkinController> controller = m_controller.lock();
    if (!controller)
        return;
    // Editors already at their neutral value push nothing, so no empty step is left.
    bool changes = false;
    for (const auto &[box, value] : targets) {
        // Values are compared as whole numbers at the field's precision, free of rounding noise:
        // with two decimals the factor is 100, so 0.01 against 0 compares 1 with 0 and counts as a
        // change.
        const double factor = std::pow(10.0, box->decimals());
        // A field with empty text counts as changed even if its number matches, because one
        // emptied for a mixed selection still holds its last value.
        changes = changes || std::round(value * factor) != std::round(box->value() * factor) || box->text().isEmpty();
    }
    if (!changes)
        return;
    controller->slotBeginUndoMacro(tr("Modify Element"));
    // The macro must be open before the first setValue, since each change reaches the controller
    // as an edit of its own.
    for (const auto &[box, value] : targets)
        box->setValue(value);
    controller->slotEndUndoMacro();
}
