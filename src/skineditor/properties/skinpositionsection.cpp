/*
 * Lays out the editors for an element's id, position, anchor and size, and turns what the user
 * does in them into undoable commands on the selected elements. The constructor creates the
 * widgets once. Number, CSS and anchor editors go through bindElement, while the id field, the
 * unit boxes and the buttons have handlers of their own. On a refresh prepareElement sets up
 * whatever the bound values depend on, such as units, decimals, pictures and enabled state, and it
 * needs the panel's filling flag raised so that its own changes are not taken for edits. Handlers
 * copy the current element, change the copy and pass it to the controller, which they look up anew
 * each time.
 */
#include "skineditor/properties/skinpositionsection.h"

#include "common/bcanchorwidget.h"
#include "common/bcclicklabel.h"
#include "common/bcdoublespinbox.h"
#include "common/bcwarningicon.h"
#include "skin/skinelementcontainer.h"
#include "skin/skinelementresizable.h"
#include "skineditor/logic/resetlabel.h"
#include "skineditor/model/bcskincontroller.h"
#include "skineditor/model/modifyelementsundocommand.h"
#include "skineditor/properties/skingridstacker.h"
#include "skineditor/properties/skinsectioneditors.h"
#include "skineditor/skinpropertiesbinding.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace skinpropertiesbinding;
using namespace skinsectioneditors;

namespace skinpositionsection {

QPixmap anchorPicture(const QString &path)
{
    // Going through QIcon scales a larger picture down to 16 by 16, which a plain QPixmap of the
    // path would not do.
    return QIcon(path).pixmap(16, 16);
}

// "%1" of a double as the skin's CSS texts write numbers.
QString cssNumber(double value)
{
    // A plain %1 ignores the locale, so the decimal point is a period, as CSS needs. Trailing
    // zeros are dropped: 12.50 gives "12.5" and 40.0 gives "40".
    return QStringLiteral("%1").arg(value);
}

} // namespace skinpositionsection

using namespace skinpositionsection;

SkinPositionSection::SkinPositionSection(SkinProperties &panel)
    : SkinPropertiesSection(panel)
{
    QWidget *body = this->body(SkinProperties::SectionPosition);
    QGridLayout *grid = this->grid(SkinProperties::SectionPosition);

    grid->addWidget(new QLabel(SkinProperties::tr("ID:"), body), 0, 0);
    m_idEdit = new QLineEdit(body);
    m_idEdit->setObjectName(QStringLiteral("elementId"));
    m_idWarning = new BcWarningIcon(SkinProperties::tr("This ID is not unique!"),
                                    SkinProperties::tr("(Click the warning icon to generate a unique ID.)"), body);
    m_idWarning->hide();
    connect(m_idWarning, &BcWarningIcon::fixMe, this, &SkinPositionSection::generateUniqueId);
    auto *idRow = new QHBoxLayout;
    idRow->addWidget(m_idEdit);
    idRow->addWidget(m_idWarning);
    grid->addLayout(idRow, 0, 1, 1, 4);
    // textChanged also fires when code sets the text, so the filling() check is what keeps a
    // refresh from being sent back as an edit.
    connect(m_idEdit, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (filling())
            return;
        const SkinModel2SPtr model = this->model();
        const std::shared_ptr<BcSkinController> controller = this->controller();
        const SkinElementSPtr current = model ? model->currentElement() : nullptr;
        if (!current || !controller)
            return;
        if (!SkinProperties::validateElementId(text)) {
            // Putting the current id back raises this edit again, with an id that passes.
            m_idEdit->setText(current->id());
            return;
        }
        // The current element itself stays as it is; only the copy carries the new id to the
        // controller, which applies it to every selected element.
        const SkinElementSPtr modified = ModifyElementsUndoCommand::copyElement(*current);
        modified->setId(text);
        controller->slotModifySelectedElements(modified, PropElementId);
    });

    auto *positionLabel = new ResetLabel(SkinProperties::tr("Position:"), body);
    positionLabel->setToolTip(SkinProperties::tr("Double-click to set position to 0/0."));
    // The spin boxes are read from the members when the label is double-clicked, so this can be
    // connected before addCoordinate has created them.
    connect(positionLabel, &ResetLabel::doubleClicked, this, [this] {
        resetInMacro(controller(), {{m_xSpin, 0}, {m_ySpin, 0}});
    });
    QWidget *positionRow = logicRowLabel(positionLabel, 0, body);
    grid->addWidget(positionRow, 1, 0);

    // A number, its CSS text and its unit side by side: the number and the text edit their
    // properties, the unit switches between them.
    auto addUnitEditors = [&](double minimum, BcDoubleSpinBox *&spin, QLineEdit *&css, QComboBox *&unit,
                              PropertiesElements valueProperty, PropertiesElements cssProperty) {
        // spin, css and unit are references to the caller's members, so the widgets are stored
        // there as they are made. The pointers must be set before the bindings below use them.
        spin = numberBox(minimum, 10000, 0, body);
        css = new QLineEdit(body);
        unit = new QComboBox(body);
        // The box is filled before its signal is connected, because the first item added to an
        // empty combo box becomes current and would otherwise be reported as a unit switch.
        fillUnitComboBox(unit, false);
        bindElement(BcBoundWidget::of(spin), mixedNumber(spin), valueProperty);
        // textEdited is raised by typing but not by setText, so showing a text from code does not
        // come back through this signal.
        bindElement(boundLineEdit(css, &QLineEdit::textEdited), mixedText(css), cssProperty);
        QComboBox *unitBox = unit;
        // One slot serves all four unit boxes and tells them apart by pointer, so each connection
        // hands over its own box.
        connect(unit, &QComboBox::currentIndexChanged, this, [this, unitBox] { slotUnitChanged(unitBox); });
        auto *editRow = new QHBoxLayout;
        editRow->addWidget(spin);
        editRow->addWidget(css, 2);
        editRow->addWidget(unit);
        return editRow;
    };

    auto addCoordinate = [&](int row, const QString &name, const QString &picture, const QString &tip,
                             BcDoubleSpinBox *&spin, QLineEdit *&css, QComboBox *&unit, QLabel *&icon,
                             PropertiesElements valueProperty, PropertiesElements cssProperty) {
        auto *label = new QLabel(name, body);
        auto *clickIcon = new BcClickLabel(body);
        clickIcon->setPixmap(anchorPicture(picture));
        clickIcon->setCursor(Qt::PointingHandCursor);
        clickIcon->setToolTip(tip);
        // The member keeps the icon so that prepareElement can swap its picture with the anchor;
        // the picture set here only holds until then.
        icon = clickIcon;
        auto *labelRow = new QHBoxLayout;
        labelRow->addWidget(label);
        labelRow->addStretch();
        labelRow->addWidget(clickIcon);
        grid->addLayout(labelRow, row, 1);
        QHBoxLayout *editRow = addUnitEditors(-10000, spin, css, unit, valueProperty, cssProperty);
        spin->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        editRow->addStretch();
        grid->addLayout(editRow, row, 2);
        BcDoubleSpinBox *box = spin;
        connect(clickIcon, &BcClickLabel::mouseDoubleClick, this, [box] { box->setValue(0); });
        m_positionEditors << label << clickIcon << spin << unit;
    };
    addCoordinate(1, SkinProperties::tr("X:"), QStringLiteral(":/images/posX_fromLeft.png"),
                  SkinProperties::tr("Double-click to set X position to 0."),
                  m_xSpin, m_xCss, m_xUnit, m_xIcon, PropX, PropXPosCss);
    addCoordinate(2, SkinProperties::tr("Y:"), QStringLiteral(":/images/posY_fromTop.png"),
                  SkinProperties::tr("Double-click to set Y position to 0."),
                  m_ySpin, m_yCss, m_yUnit, m_yIcon, PropY, PropYPosCss);
    m_xSpin->setObjectName(QStringLiteral("positionX"));
    m_xUnit->setObjectName(QStringLiteral("positionXUnit"));
    m_xCss->setObjectName(QStringLiteral("positionXCss"));
    m_ySpin->setObjectName(QStringLiteral("positionY"));

    grid->addItem(new QSpacerItem(5, 5), 3, 0);
    auto *anchorLabel = new QLabel(SkinProperties::tr("Anchor:"), body);
    grid->addWidget(anchorLabel, 4, 1);
    m_anchor = new BcAnchorWidget(body);
    m_anchor->setObjectName(QStringLiteral("positionAnchor"));
    grid->addWidget(m_anchor, 4, 2);
    // A selection with differing anchors shows -1, which lies outside the cells: prepareElement
    // reads an anchor as row times 3 plus column, counted from 0.
    bindElement(boundAnchor(m_anchor), [this] { m_anchor->setId(-1); }, PropAnchor);
    m_positionEditors << positionRow << anchorLabel << m_anchor;

    // The gap is a widget and not a layout spacer so that showMask can change its height along
    // with the size rows.
    m_sizeSpacer = new QWidget(body);
    m_sizeSpacer->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
    m_sizeSpacer->setFixedSize(8, 8);
    grid->addWidget(m_sizeSpacer, 5, 0);
    QWidget *sizeRow = logicRowLabel(new QLabel(SkinProperties::tr("Size:")), 1, body);
    grid->addWidget(sizeRow, 6, 0);

    auto addSize = [&](int row, const QString &name, QLabel *&label, BcDoubleSpinBox *&spin, QLineEdit *&css,
                       QComboBox *&unit, PropertiesElements valueProperty, PropertiesElements cssProperty) {
        label = new QLabel(name, body);
        grid->addWidget(label, row, 1);
        // Sizes start at 1, while coordinates may go down to -10000.
        QHBoxLayout *editRow = addUnitEditors(1, spin, css, unit, valueProperty, cssProperty);
        // The lambda runs once for each of the two size rows, but a single lock serves both. It is
        // made with the width row, so that call must come before m_lockButton is used further
        // down.
        if (row == 6) {
            m_lockButton = new QPushButton(QIcon(QStringLiteral(":/images/link_disabled.png")), QString(), body);
            m_lockButton->setToolTip(SkinProperties::tr("Lock Aspect Ratio"));
            m_lockButton->setCursor(Qt::PointingHandCursor);
            m_lockButton->setFlat(true);
            m_lockButton->setDefault(false);
            // Inside a dialog a push button is auto-default, and pressing Enter in a nearby field
            // could then toggle the lock.
            m_lockButton->setAutoDefault(false);
            connect(m_lockButton, &QPushButton::clicked, this, &SkinPositionSection::slotLockAspectRatio);
            editRow->addWidget(m_lockButton);
        }
        editRow->addStretch();
        grid->addLayout(editRow, row, 2);
        m_positionEditors << label << spin << unit;
        // The number and its CSS text share one mask bit, so the mask alone would show both.
        // setVisibilityPositionDimensionFields then leaves one of them visible.
        addMaskRow(quint64(1) << 2, {label, spin, css, unit});
    };
    addSize(6, SkinProperties::tr("Width:"), m_widthLabel, m_widthSpin, m_widthCss, m_widthUnit, PropWidth,
            PropWidthCss);
    addSize(7, SkinProperties::tr("Height:"), m_heightLabel, m_heightSpin, m_heightCss, m_heightUnit, PropHeight,
            PropHeightCss);
    m_widthSpin->setObjectName(QStringLiteral("sizeWidth"));
    m_heightSpin->setObjectName(QStringLiteral("sizeHeight"));
    m_lockButton->setObjectName(QStringLiteral("aspectRatioLock"));
    m_positionEditors << sizeRow << m_lockButton;
    // The row label and the lock use the same bit 2 (value 4) as the fields, so the whole size
    // block comes and goes together.
    addMaskRow(quint64(1) << 2, {sizeRow, m_lockButton});

    auto *resetSize = plainButton(SkinProperties::tr("Reset Size"), body);
    auto *resetHalf = plainButton(SkinProperties::tr("Reset Size / 2"), body);
    resetHalf->setToolTip(SkinProperties::tr("This will give you the best quality images for HiDPI displays."));
    auto resetImageSize = [this](bool half) {
        // The controller is looked up at the press, so a button pressed after the controller is
        // gone does nothing.
        if (const std::shared_ptr<BcSkinController> controller = this->controller())
            controller->slotResetImageSize(half);
    };
    connect(resetSize, &QPushButton::pressed, this, [resetImageSize] { resetImageSize(false); });
    connect(resetHalf, &QPushButton::pressed, this, [resetImageSize] { resetImageSize(true); });
    auto *resetRow = new QHBoxLayout;
    resetRow->addWidget(resetSize);
    resetRow->addWidget(resetHalf);
    resetRow->addStretch();
    grid->addLayout(resetRow, 8, 2, 1, 2);
    // The reset buttons hang on bit 22, separate from the size rows' bit 2, so a mask can show the
    // size without them.
    addMaskRow(quint64(1) << 22, {resetSize, resetHalf});
    grid->setColumnStretch(2, 2);
    // The edits made most often keep to what a narrow column shows.
    new SkinGridStacker(grid, &panel);
}

// Changing the unit boxes and the id field here raises their signals. Those are dropped only while
// the panel's filling flag is up, so it must be raised around this call.
void SkinPositionSection::prepareElement(const SkinModel2 &model, const SkinElementSPtr &reference)
{
    auto agrees = [&](auto read) { return selectionAgrees(model, *reference, read); };

    // The id field edits every selected element only while they share one id.
    const bool sameId = agrees([](const SkinElement &e) { return e.id(); });
    m_idEdit->setEnabled(sameId);
    if (sameId) {
        // Setting a line edit's text moves the cursor to the end, so an unchanged id is left
        // alone. Otherwise a refresh after each typed character would throw the cursor out of the
        // middle of the id.
        if (m_idEdit->text() != reference->id())
            m_idEdit->setText(reference->id());
        const SkinElementSPtr current = model.currentElement();
        // A null list means the element has no warnings and hides the icon, just as a list without
        // IdNotUnique does.
        const QList<int> *warnings = current ? model.elementWarnings.value(current.get()) : nullptr;
        m_idWarning->setVisible(warnings && warnings->contains(SkinElementWarning::IdNotUnique));
    } else {
        m_idEdit->clear();
        m_idWarning->hide();
    }

    // Pixels show whole numbers, the other units two decimals; the numbers follow after.
    auto unitRow = [&](QComboBox *unit, BcDoubleSpinBox *spin, auto readUnit, auto readCss) {
        // The decimals must be right before the value arrives, because a Qt double spin box rounds
        // to them: 12.34 put into a box with 0 decimals becomes 12. When the units differ, the
        // decimals stay as they were.
        if (agrees(readUnit)) {
            unit->setCurrentIndex(unit->findData(readUnit(*reference)));
            spin->setDecimals(readUnit(*reference) == unitPixels ? 0 : 2);
        } else {
            // Index -1 leaves the box blank for mixed units, and switchUnit ignores a blank box.
            unit->setCurrentIndex(-1);
        }
        // This comes last because CSS overrides the stored unit, which the element keeps. An
        // element stored in pixels with CSS on first selects pixels and then ends on CSS. Elements
        // with different units that all use CSS also show CSS.
        if (agrees(readCss) && readCss(*reference))
            unit->setCurrentIndex(unit->findData(unitCss));
    };
    unitRow(m_xUnit, m_xSpin, [](const SkinElement &e) { return e.xUnit(); },
            [](const SkinElement &e) { return e.useXPosCss(); });
    unitRow(m_yUnit, m_ySpin, [](const SkinElement &e) { return e.yUnit(); },
            [](const SkinElement &e) { return e.useYPosCss(); });
    if (dynamic_cast<const SkinElementResizable *>(reference.get())) {
        auto unitOf = [](bool width) {
            return [width](const SkinElement &e) {
                const auto *r = dynamic_cast<const SkinElementResizable *>(&e);
                // An element without a size reads as -1, so it disagrees with the unit of a
                // resizable reference and the box goes blank.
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
    // Anchors count row by row in a grid of three: anchor 5 gives column 5 % 3 = 2 (right) and row
    // 5 / 3 = 1 (centre). Both numbers index arrays of three pictures below, so the anchor has to
    // lie between 0 and 8.
    const int row = reference->anchor / 3;
    const bool sameColumn = agrees([](const SkinElement &e) { return e.anchor % 3; });
    const bool sameRow = agrees([](const SkinElement &e) { return e.anchor / 3; });
    static const QString xPictures[] = {QStringLiteral(":/images/posX_fromLeft.png"),
                                        QStringLiteral(":/images/posX_fromCenter.png"),
                                        QStringLiteral(":/images/posX_fromRight.png")};
    static const QString yPictures[] = {QStringLiteral(":/images/posY_fromTop.png"),
                                        QStringLiteral(":/images/posY_fromCenter.png"),
                                        QStringLiteral(":/images/posY_fromBottom.png")};
    // With a CSS position the centre picture would be misleading, so index 1 falls back to 0.
    // Anchor 4 with CSS on X shows the from-left picture, while columns 0 and 2 keep their own.
    const int xPicture = column == 1 && reference->useXPosCss() ? 0 : column;
    const int yPicture = row == 1 && reference->useYPosCss() ? 0 : row;
    // A position written as a CSS expression cannot be measured from the centre.
    m_anchor->setCenterColumnOffered(!reference->useXPosCss());
    m_anchor->setCenterRowOffered(!reference->useYPosCss());
    m_anchor->update();
    // If the selected elements sit in different anchor columns, no single picture is true for them
    // and the icon is left empty. The same goes for rows and the Y icon.
    m_xIcon->setPixmap(sameColumn ? anchorPicture(xPictures[xPicture]) : QPixmap());
    m_yIcon->setPixmap(sameRow ? anchorPicture(yPictures[yPicture]) : QPixmap());
    setVisibilityPositionDimensionFields();
    // The panel releases the lock when another element becomes current.
    showAspectRatioLock(model.aspectRatioLocked);

    // A used safe area places the container; its position editors then rest.
    bool safeAreaUsed = false;
    if (dynamic_cast<const SkinElementContainer *>(reference.get())) {
        // Agreement alone is not enough, since elements that all have the safe area off agree too.
        // The reference's own flag therefore decides after it, and an element that is no container
        // counts as off.
        safeAreaUsed = agrees([](const SkinElement &e) {
            const auto *c = dynamic_cast<const SkinElementContainer *>(&e);
            return c && c->useSafeArea;
        }) && static_cast<const SkinElementContainer *>(reference.get())->useSafeArea;
    }
    // The loop runs on each refresh and also enables, so the editors come back as soon as an
    // element without a safe area is shown.
    for (QWidget *widget : std::as_const(m_positionEditors))
        widget->setEnabled(!safeAreaUsed);
}

// Bit 2 is the one the size rows were registered with. A mask of 4 gives a gap of 8 pixels, and a
// mask without that bit shrinks it to 0.
void SkinPositionSection::showMask(quint64 mask)
{
    // The gap above the size rows goes with them.
    m_sizeSpacer->setFixedSize(8, (mask & (quint64(1) << 2)) ? 8 : 0);
}

// Shows either the number or the CSS text of each value, going by the current element alone even
// when several are selected. Without a current element the fields stay as they are.
void SkinPositionSection::setVisibilityPositionDimensionFields()
{
    const SkinModel2SPtr model = this->model();
    const SkinElementSPtr current = model ? model->currentElement() : nullptr;
    if (!current)
        return;
    m_xSpin->setVisible(!current->useXPosCss());
    m_xCss->setVisible(current->useXPosCss());
    m_ySpin->setVisible(!current->useYPosCss());
    m_yCss->setVisible(current->useYPosCss());
    if (const auto *resizable = dynamic_cast<const SkinElementResizable *>(current.get())) {
        // The labels tell whether the mask shows the size rows, so this must not bring back a
        // field whose row is hidden. isHidden() reports only the label's own state; isVisible()
        // would also be false while a parent, such as a closed section, is hidden.
        const bool widthShown = !m_widthLabel->isHidden();
        const bool heightShown = !m_heightLabel->isHidden();
        m_widthSpin->setVisible(widthShown && !resizable->useWidthCss);
        m_widthCss->setVisible(widthShown && resizable->useWidthCss);
        m_heightSpin->setVisible(heightShown && !resizable->useHeightCss);
        m_heightCss->setVisible(heightShown && resizable->useHeightCss);
    }
}

void SkinPositionSection::slotUnitChanged(QComboBox *unitBox)
{
    // switchUnit wraps everything the lambda sends into one undo macro, so flag, unit and seeded
    // text are undone together. It also drops calls made while the panel is filling.
    switchUnit(panel(), unitBox, [this, unitBox](const SkinElementSPtr &current, BcSkinController &controller,
                                                 int newMode) {
        // Each push starts from a new copy and names one property. Since the controller takes over
        // only the named property, a switch that changes several things needs one push for each.
        auto push = [&](PropertiesElements property, const std::function<void(SkinElement &)> &set) {
            const SkinElementSPtr modified = ModifyElementsUndoCommand::copyElement(*current);
            set(*modified);
            controller.slotModifySelectedElements(modified, property);
        };
        const bool x = unitBox == m_xUnit;
        if (x || unitBox == m_yUnit) {
            // CSS is a flag beside the unit and not a unit of its own, so the old mode is put
            // together from both. It is taken before the first push, because the seeded text
            // further down depends on the mode being left.
            const int oldMode = (x ? current->useXPosCss() : current->useYPosCss())
                                    ? unitCss
                                    : (x ? current->xUnit() : current->yUnit());
            // The flag is pushed on entering or leaving CSS; a change between two plain units
            // skips it.
            if (newMode == unitCss || oldMode == unitCss)
                push(x ? PropUseXPosCss : PropUseYPosCss, [&](SkinElement &e) {
                    if (x)
                        e.setUseXPosCss(newMode == unitCss);
                    else
                        e.setUseYPosCss(newMode == unitCss);
                });
            bool fillCss = false;
            // Only an empty CSS text is seeded, so an expression written earlier survives a round
            // trip through another unit. On leaving CSS the unit is pushed only if it differs from
            // the stored one: an element stored in pixels that returns to pixels changes just its
            // flag.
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
                // The text repeats the number in the unit being left: an xValue() of 40 in pixels
                // becomes "40px", and a cssX() of 12.5 in another unit becomes "12.5%".
                const QString text = oldMode != unitPixels
                                         ? QStringLiteral("%1%").arg(cssNumber(x ? current->cssX() : current->cssY()))
                                         : QStringLiteral("%1px").arg(
                                               cssNumber(x ? current->xValue() : current->yValue()));
                push(x ? PropXPosCss : PropYPosCss, [&](SkinElement &e) {
                    if (x)
                        e.setXPosCss(text);
                    else
                        e.setYPosCss(text);
                });
            }
        } else if (auto *resizable = dynamic_cast<SkinElementResizable *>(current.get());
                   resizable && (unitBox == m_widthUnit || unitBox == m_heightUnit)) {
            // Width and height follow the same steps as X and Y, but their flags, units and texts
            // are plain members of the resizable element and are written directly.
            const bool width = unitBox == m_widthUnit;
            const bool usesCss = width ? resizable->useWidthCss : resizable->useHeightCss;
            const int unit = width ? resizable->wUnit : resizable->hUnit;
            const int oldMode = usesCss ? unitCss : unit;
            auto pushSized = [&](PropertiesElements property, const std::function<void(SkinElementResizable &)> &set) {
                // The cast relies on copyElement returning the same type as the current element,
                // which the dynamic_cast above has shown to be resizable.
                push(property, [&](SkinElement &e) { set(static_cast<SkinElementResizable &>(e)); });
            };
            if (newMode == unitCss || oldMode == unitCss)
                pushSized(width ? PropUseWidthCss : PropUseHeightCss, [&](SkinElementResizable &e) {
                    (width ? e.useWidthCss : e.useHeightCss) = newMode == unitCss;
                });
            bool fillCss = false;
            if (newMode == unitCss)
                fillCss = (width ? resizable->widthCss : resizable->heightCss).isEmpty();
            else if (newMode != unit)
                pushSized(width ? PropWidthUnit : PropHeightUnit,
                          [&](SkinElementResizable &e) { (width ? e.wUnit : e.hUnit) = newMode; });
            if (fillCss) {
                // As with the position, a width() of 320 in pixels seeds "320px", and a
                // widthValue() of 50 in another unit seeds "50%".
                const QString text = oldMode != unitPixels
                                         ? QStringLiteral("%1%").arg(cssNumber(width ? resizable->widthValue()
                                                                                     : resizable->heightValue()))
                                         : QStringLiteral("%1px").arg(cssNumber(width ? resizable->width()
                                                                                      : resizable->height()));
                pushSized(width ? PropWidthCss : PropHeightCss,
                          [&](SkinElementResizable &e) { (width ? e.widthCss : e.heightCss) = text; });
            }
        }
    });
}

void SkinPositionSection::slotLockAspectRatio()
{
    const SkinModel2SPtr model = this->model();
    if (!model)
        return;
    // The lock is state of the model and not of an element, so it is toggled directly and leaves
    // no undo step.
    model->aspectRatioLocked = !model->aspectRatioLocked;
    showAspectRatioLock(model->aspectRatioLocked);
    // The ratio is recorded at the moment of locking and written to the current element itself:
    // 400 by 200 gives 2. A height of 0 is skipped because it cannot be divided by, and unlocking
    // leaves the last ratio in place.
    auto *resizable = dynamic_cast<SkinElementResizable *>(model->currentElement().get());
    if (model->aspectRatioLocked && resizable && resizable->height() != 0)
        resizable->aspectRatio = resizable->width() / resizable->height();
}

void SkinPositionSection::showAspectRatioLock(bool locked)
{
    m_lockButton->setIcon(
        QIcon(locked ? QStringLiteral(":/images/link.png") : QStringLiteral(":/images/link_disabled.png")));
}

void SkinPositionSection::generateUniqueId()
{
    const SkinModel2SPtr model = this->model();
    const std::shared_ptr<BcSkinController> controller = this->controller();
    if (!model || !controller)
        return;
    const QString base = m_idEdit->text();
    // The loop walks a copy of the selection, so a change to the model's own list during the
    // commands cannot disturb it.
    const SkinSelection selection = model->selectedElements;
    controller->slotBeginUndoMacro(selection.size() < 2 ? SkinProperties::tr("Make element ID unique")
                                                        : SkinProperties::tr("Make element IDs unique"));
    for (const SkinElementSPtr &element : selection) {
        const SkinElementSPtr modified = ModifyElementsUndoCommand::copyElement(*element);
        // Each element needs its own id, so they are changed one at a time and not through
        // slotModifySelectedElements, which would give them all the same one. The next id is asked
        // for only after the previous change has been sent, so that it can take that one into
        // account.
        modified->setId(model->uniqueElementId(base, QLatin1Char('_')));
        controller->slotModifyElement(element, modified, PropElementId);
    }
    controller->slotEndUndoMacro();
}
