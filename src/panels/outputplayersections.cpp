// The player sections of the HTML5 output panel: auto play, the hotspot text box and
// polygon display, and the context menu with mouse, wheel and keyboard control.
#include "panels/outputpropertieswidget.h"

#include "common/bccolorbutton.h"
#include "common/bcdoublespinbox.h"
#include "config/bcenumerationtables.h"
#include "config/tscconfigobjectoutputhtmlcss.h"
#include "panels/menulinksedittable.h"
#include "project/bcobjectrecords.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// A row of widgets and a stretch in column 1 of the grid, its label in column 0.
void addPlayerRow(QGridLayout *grid, int row, const QString &label, std::initializer_list<QWidget *> widgets)
{
    // The grid must already sit on a widget, because that widget becomes the label's parent.
    // Widgets passed in without a parent, such as the color buttons, get it too once addLayout
    // attaches the line, and are then deleted along with it.
    QWidget *parent = grid->parentWidget();
    // An empty label leaves column 0 free, so the row reads as a continuation of the one above, as
    // with the border radius and the wheel speed.
    if (!label.isEmpty())
        grid->addWidget(new QLabel(label, parent), row, 0);
    auto *line = new QHBoxLayout;
    for (QWidget *widget : widgets)
        line->addWidget(widget);
    line->addStretch();
    grid->addLayout(line, row, 1);
}

// The range is a hard limit: QSpinBox clamps values set from code as well, so a stored 12000 in a
// box ending at 9999 would show as 9999. Widen the range at the call before the project may hold
// larger numbers.
QSpinBox *playerSpinBox(QWidget *parent, const char *name, int minimum, int maximum, int step = 1)
{
    auto *box = new QSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setRange(minimum, maximum);
    box->setSingleStep(step);
    return box;
}

QCheckBox *playerCheckBox(QWidget *parent, const char *name, const QString &text = QString())
{
    auto *box = new QCheckBox(text, parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

BcColorButton *playerColorButton(const char *name)
{
    // The button has no parent and no owner until a layout that sits on a widget takes it, so each
    // caller has to pass it on to addPlayerRow.
    auto *button = new BcColorButton;
    button->setObjectName(QLatin1String(name));
    button->setShowAlpha(true);
    return button;
}

} // namespace

// Widgets are made and laid out first and bound last, as in the other sections here. The
// constructor calls connectEdits once all sections exist, so values set up here do not reach
// outputEdited.
void OutputPropertiesWidget::buildAutoPlaySection()
{
    auto *body = new QWidget(this);
    auto *grid = new QGridLayout(body);
    m_autoPlay = new QComboBox(body);
    m_autoPlay->setObjectName(QStringLiteral("autoPlay"));
    for (int mode = 0; mode <= 3; ++mode)
        m_autoPlay->addItem(EnumTable::QtvrAutoPlayType.name(mode), mode);
    m_autoPlaySpeed = new QDoubleSpinBox(body);
    m_autoPlaySpeed->setObjectName(QStringLiteral("autoPlaySpeed"));
    // A negative speed is accepted. The box keeps Qt's default of two decimals, so 0.125 is
    // rounded when it is shown; the same goes for the delay.
    m_autoPlaySpeed->setRange(-100, 100);
    m_autoPlayDelay = new QDoubleSpinBox(body);
    m_autoPlayDelay->setObjectName(QStringLiteral("autoPlayDelay"));
    m_autoPlayDelay->setRange(0, 10000);
    addPlayerRow(grid, 0, tr("Mode:"), {m_autoPlay});
    addPlayerRow(grid, 1, tr("Speed:"), {m_autoPlaySpeed});
    addPlayerRow(grid, 2, tr("Delay:"), {m_autoPlayDelay});
    addSection(tr("Auto Play"), body);

    using Player = TscConfigObjectOutputPlayer;
    m_bindings.bind(m_autoPlay, &Player::autoPlay, &Player::setAutoPlay, kEditText, OutputAutoPlay);
    // Speed and delay are kept in single precision by the player.
    m_bindings.bind(m_autoPlaySpeed, &Player::autoPlaySpeed, &Player::setAutoPlaySpeed, kEditText, OutputAutoPlaySpeed)
        .matching(BcValueMatch::Float);
    // A delay of 0.1 comes back from a float as about 0.1000000015, which differs from the 0.1 in
    // the box when both are compared as doubles. Comparing at float precision keeps the pair
    // equal, so it is not taken for an edit.
    m_bindings.bind(m_autoPlayDelay, &Player::autoPlayDelay, &Player::setAutoPlayDelay, kEditText, OutputAutoPlayDelay)
        .matching(BcValueMatch::Float);
}

// Two group boxes share one section body. Their widgets are bound to two objects below the player,
// one for the text box and one for the polygon style.
void OutputPropertiesWidget::buildHotspotsSection()
{
    auto *body = new QWidget(this);
    auto *layout = new QVBoxLayout(body);

    m_textBox = new QGroupBox(tr("Hotspot Textbox"), body);
    m_textBox->setObjectName(QStringLiteral("hotspotTextbox"));
    // The check box in the group's title is the enabled flag of the text box and is bound like the
    // other fields. Qt greys the contents of the group when it is unchecked.
    m_textBox->setCheckable(true);
    auto *text = new QGridLayout(m_textBox);
    m_textWidth = playerSpinBox(m_textBox, "textWidth", 0, 9999, 10);
    m_textSizeX = new QLabel(QStringLiteral("x"), m_textBox);
    m_textHeight = playerSpinBox(m_textBox, "textHeight", 0, 9999, 10);
    m_textAuto = playerCheckBox(m_textBox, "textAuto", tr("Auto"));
    auto *sizeRow = new QHBoxLayout;
    // The casts give the braced list a single element type, since a range-for cannot deduce one
    // from a mix of QSpinBox and QLabel pointers. addPlayerRow needs no casts because its
    // parameter names the type.
    for (QWidget *widget : {static_cast<QWidget *>(m_textWidth), static_cast<QWidget *>(m_textSizeX),
                            static_cast<QWidget *>(m_textHeight)})
        sizeRow->addWidget(widget);
    sizeRow->addSpacing(10);
    sizeRow->addWidget(m_textAuto);
    sizeRow->addStretch();
    text->addWidget(new QLabel(tr("Size:"), m_textBox), 0, 0);
    text->addLayout(sizeRow, 0, 1);
    m_textColor = playerColorButton("textColor");
    m_textWrap = playerCheckBox(m_textBox, "textWrap", tr("Word wrap"));
    addPlayerRow(text, 1, tr("Text:"), {new QLabel(tr("Color:"), m_textBox), m_textColor, m_textWrap});
    m_textBackground = playerCheckBox(m_textBox, "textBackground");
    m_textBackgroundColor = playerColorButton("textBackgroundColor");
    addPlayerRow(text, 2, tr("Background:"),
           {new QLabel(tr("Visible:"), m_textBox), m_textBackground, new QLabel(tr("Color:"), m_textBox),
            m_textBackgroundColor});
    m_textBorder = playerCheckBox(m_textBox, "textBorder");
    m_textBorderColor = playerColorButton("textBorderColor");
    m_textBorderRadius = playerSpinBox(m_textBox, "textBorderRadius", 0, 99);
    addPlayerRow(text, 3, tr("Border:"),
           {new QLabel(tr("Visible:"), m_textBox), m_textBorder, new QLabel(tr("Color:"), m_textBox),
            m_textBorderColor});
    addPlayerRow(text, 4, QString(), {new QLabel(tr("Radius:"), m_textBox), m_textBorderRadius});
    layout->addWidget(m_textBox);

    auto *polygons = new QGroupBox(tr("Polygon Hotspots"), body);
    auto *polygonGrid = new QGridLayout(polygons);
    m_viewMode = new QComboBox(polygons);
    m_viewMode->setObjectName(QStringLiteral("viewMode"));
    // Row and mode number part ways here: mode -1 comes last, at row 4. Code that reads or selects
    // an entry must go by the item data, not by the row.
    for (int mode : {0, 1, 2, 3, -1})
        m_viewMode->addItem(EnumTable::PolygonViewMode.name(mode), mode);
    m_polygonBackground = playerColorButton("polygonBackground");
    m_polygonBorder = playerColorButton("polygonBorder");
    m_handCursor = playerCheckBox(polygons, "handCursor", tr("Enable"));
    addPlayerRow(polygonGrid, 0, tr("View Mode:"), {m_viewMode});
    addPlayerRow(polygonGrid, 1, tr("Background Color:"), {m_polygonBackground});
    addPlayerRow(polygonGrid, 2, tr("Border Color:"), {m_polygonBorder});
    addPlayerRow(polygonGrid, 3, tr("Hand Cursor:"), {m_handCursor});
    layout->addWidget(polygons);
    addSection(tr("Hotspots"), body);

    // stateChanged fires only on an actual change, so updateOutput also calls the slot itself, for
    // an output whose flag matches what the box already shows.
    connect(m_textAuto, &QCheckBox::stateChanged, this, &OutputPropertiesWidget::hotspotTextboxAutosizeChanged);

    using Player = TscConfigObjectOutputPlayer;
    using Text = TscConfigObjectOutputPlayerHotspotText;
    using Style = TscConfigObjectOutputHotspotStyle;
    BcFieldBindings<TscConfigObjectOutputHtmlCss> &b = m_bindings;
    // These name the step from the player to the object that holds the values; the bind calls
    // below add that object's getter and setter. The last argument is the kind of change, by which
    // outputEdited can ask whether a certain field was edited.
    const auto textNode = &Player::hotspottext;
    const auto styleNode = &Player::hotspotstyle;
    b.bind(m_textBox, textNode, &Text::enabled, &Text::setEnabled, kEditText, OutputHotspotTextEnabled);
    b.bind(m_textWidth, textNode, &Text::width, &Text::setWidth, kEditText, OutputHotspotTextWidth);
    b.bind(m_textHeight, textNode, &Text::height, &Text::setHeight, kEditText, OutputHotspotTextHeight);
    b.bind(m_textAuto, textNode, &Text::autoSize, &Text::setAutoSize, kEditText, OutputHotspotTextAuto);
    b.bind(m_textColor, textNode, &Text::textColor, &Text::setTextColor, kEditText, OutputHotspotTextColor);
    b.bind(m_textWrap, textNode, &Text::textWrap, &Text::setTextWrap, kEditText, OutputHotspotTextWrap);
    b.bind(m_textBackground, textNode, &Text::background, &Text::setBackground, kEditText, OutputHotspotTextBackground);
    b.bind(m_textBackgroundColor, textNode, &Text::backgroundColor, &Text::setBackgroundColor, kEditText,
           OutputHotspotTextBackgroundColor);
    b.bind(m_textBorder, textNode, &Text::border, &Text::setBorder, kEditText, OutputHotspotTextBorder);
    b.bind(m_textBorderColor, textNode, &Text::borderColor, &Text::setBorderColor, kEditText,
           OutputHotspotTextBorderColor);
    b.bind(m_textBorderRadius, textNode, &Text::borderRadius, &Text::setBorderRadius, kEditText,
           OutputHotspotTextBorderRadius);
    b.bind(m_viewMode, styleNode, &Style::viewMode, &Style::setViewMode, kEditText, OutputPolygonViewMode);
    b.bind(m_polygonBackground, styleNode, &Style::backgroundColor, &Style::setBackgroundColor, kEditText,
           OutputPolygonBackgroundColor);
    b.bind(m_polygonBorder, styleNode, &Style::borderColor, &Style::setBorderColor, kEditText, OutputPolygonBorderColor);
    b.bind(m_handCursor, styleNode, &Style::handCursor, &Style::setHandCursor, kEditText, OutputPolygonHandCursor);
}

// With Auto on, the height and the x before it are greyed while the width stays editable. The
// height keeps its number while disabled, so clearing Auto brings back a 200 unchanged.
void OutputPropertiesWidget::hotspotTextboxAutosizeChanged()
{
    const bool manual = !m_textAuto->isChecked();
    m_textHeight->setEnabled(manual);
    m_textSizeX->setEnabled(manual);
}

// The menu links take another way to the project than the rest of the section: their table emits a
// modified output for slotMenuLinkModifiedOrAdded, while the other fields go through the bindings
// and outputEdited.
void OutputPropertiesWidget::buildControlSection()
{
    auto *body = new QWidget(this);
    auto *layout = new QVBoxLayout(body);

    auto *menu = new QGroupBox(tr("Context Menu"), body);
    auto *menuGrid = new QGridLayout(menu);
    menuGrid->setColumnStretch(1, 2);
    m_menuLinks = new MenuLinksEditTable(menu);
    m_menuLinks->setObjectName(QStringLiteral("menuLinks"));
    menuGrid->addWidget(new QLabel(tr("Menu Links:"), menu), 0, 0, Qt::AlignTop);
    menuGrid->addWidget(m_menuLinks, 0, 1);
    m_fullscreenContext = playerCheckBox(menu, "fullscreenContext", tr("Add 'Fullscreen' item"));
    menuGrid->addWidget(new QLabel(tr("Default Items:"), menu), 1, 0);
    menuGrid->addWidget(m_fullscreenContext, 1, 1);
    m_hideAboutBox = playerCheckBox(menu, "hideAboutBox", tr("Hide 'Created with Turnscope'"));
    menuGrid->addWidget(m_hideAboutBox, 2, 1);
    layout->addWidget(menu);

    auto *control = new QGroupBox(tr("Control"), body);
    auto *grid = new QGridLayout(control);
    m_sensitivity = playerSpinBox(control, "sensitivity", 1, 20);
    m_sensitivitySlider = new QSlider(Qt::Horizontal, control);
    m_sensitivitySlider->setObjectName(QStringLiteral("sensitivitySlider"));
    // The slider borrows its range from the spin box because the two write to each other. With a
    // slider ending at 10, typing 15 would put the slider at 10, which would then push the box
    // back to 10.
    m_sensitivitySlider->setRange(m_sensitivity->minimum(), m_sensitivity->maximum());
    addPlayerRow(grid, 0, tr("Sensitivity:"),
           {m_sensitivity, new QLabel(tr("low"), control), m_sensitivitySlider, new QLabel(tr("high"), control)});
    m_inertia = playerCheckBox(control, "inertia", tr("Enable"));
    addPlayerRow(grid, 1, tr("Inertia:"), {m_inertia});
    // Checked means off for the mouse, and likewise for the wheel and keyboard boxes below: the
    // Disable boxes are bound directly to the player's locked values, with no inversion in
    // between.
    m_mouseLocked = playerCheckBox(control, "mouseLocked", tr("Disable"));
    addPlayerRow(grid, 2, tr("Mouse:"), {m_mouseLocked});
    m_dblClickFullscreen = playerCheckBox(control, "dblClickFullscreen", tr("Toggle Fullscreen"));
    addPlayerRow(grid, 3, tr("Double-Click:"), {m_dblClickFullscreen});
    m_wheelLocked = playerCheckBox(control, "wheelLocked", tr("Disable"));
    m_wheelInvert = playerCheckBox(control, "wheelInvert", tr("Invert"));
    m_wheelSpeed = new BcDoubleSpinBox(control);
    m_wheelSpeed->setObjectName(QStringLiteral("wheelSpeed"));
    m_wheelSpeed->setRange(0, 100);
    m_wheelSpeed->setDecimals(1);
    // The speed on a line of its own keeps the section within the dock's width.
    addPlayerRow(grid, 4, tr("Mouse Wheel:"), {m_wheelLocked, m_wheelInvert});
    addPlayerRow(grid, 5, QString(), {new QLabel(tr("Speed:"), control), m_wheelSpeed});
    m_keyboardLocked = playerCheckBox(control, "keyboardLocked", tr("Disable"));
    addPlayerRow(grid, 6, tr("Keyboard:"), {m_keyboardLocked});
    layout->addWidget(control);
    addSection(tr("Control"), body);

    connect(m_menuLinks, &MenuLinksEditTable::signalAddOrModifyMenuLink, this,
            &OutputPropertiesWidget::slotMenuLinkModifiedOrAdded);
    // The two connections do not chase each other, because setValue emits nothing when the value
    // stays the same: moving the slider from 5 to 8 sets the box to 8, the box sets the slider to
    // 8, and there it ends. Only the spin box is bound, so the slider reaches the project through
    // it.
    connect(m_sensitivitySlider, &QSlider::valueChanged, m_sensitivity, &QSpinBox::setValue);
    connect(m_sensitivity, &QSpinBox::valueChanged, m_sensitivitySlider, &QSlider::setValue);

    using Player = TscConfigObjectOutputPlayer;
    BcFieldBindings<TscConfigObjectOutputHtmlCss> &b = m_bindings;
    b.bind(m_sensitivity, &Player::sensitivity, &Player::setSensitivity, kEditText, OutputSensitivity);
    b.bind(m_inertia, &Player::massSimulation, &Player::setMassSimulation, kEditText, OutputMassSimulation);
    b.bind(m_mouseLocked, &Player::locked, &Player::setLocked, kEditText, OutputLocked);
    b.bind(m_dblClickFullscreen, &Player::dblclickFullscreen, &Player::setDblclickFullscreen, kEditText,
           OutputDblClickFullscreen);
    b.bind(m_wheelLocked, &Player::lockedWheel, &Player::setLockedWheel, kEditText, OutputLockedWheel);
    b.bind(m_wheelInvert, &Player::invertWheel, &Player::setInvertWheel, kEditText, OutputInvertWheel);
    b.bind(m_wheelSpeed, &Player::speedWheel, &Player::setSpeedWheel, kEditText, OutputSpeedWheel);
    b.bind(m_keyboardLocked, &Player::keyboardLocked, &Player::setKeyboardLocked, kEditText, OutputKeyboardLocked);
    b.bind(m_hideAboutBox, &Player::hideAboutBox, &Player::setHideAboutBox, kEditText, OutputHideAboutBox);
    b.bind(m_fullscreenContext, &Player::fullscreenContext, &Player::setFullscreenContext, kEditText,
           OutputFullscreenContext);
}
