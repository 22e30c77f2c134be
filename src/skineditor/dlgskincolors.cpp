/*
 * Lets the user recolour a skin: colours are gathered by colour key into rows, each with a main
 * swatch and hidden swatches for the places that use the colour. Clicks and picked colours travel
 * from swatch through row to the dialog, which keeps the selection and changes the palette entries
 * of the selected swatches. Sliders only set offsets and a preview; these must be folded into the
 * entries before the selection changes or the colours are applied. The elements get their colours
 * on Apply, while exposing and renaming act on the palette at once and are undone from a backup on
 * cancel.
 */
#include "skineditor/dlgskincolors.h"

#include "common/bcdialogrunner.h"
#include "common/bcinfoicon.h"
#include "common/bcmessagebox.h"
#include "common/bctextutils.h"
#include "skin/skinelement.h"
#include "skin/skinexternalizedcolor.h"
#include "skineditor/model/bcskincontroller.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QTransform>
#include <QVBoxLayout>

// The source type is the index into the table, so a new type needs its label at exactly its own
// number: 9 gives "Text Element Text". Type 0 and numbers outside the table give a null string,
// which shows as an empty label.
QString colorSourceLabel(int sourceType)
{
    static const char *const labels[] = {"",
                                         "Rectangle Element Background",
                                         "Rectangle Element Background Logic Block",
                                         "Rectangle Element Border",
                                         "Rectangle Element Border Logic Block",
                                         "Text Element Background",
                                         "Text Element Background Logic Block",
                                         "Text Element Border",
                                         "Text Element Border Logic Block",
                                         "Text Element Text",
                                         "Text Element Text Logic Block",
                                         "Scroll Area Element Background",
                                         "Scroll Area Element Background Logic Block",
                                         "Scroll Area Element Border",
                                         "Scroll Area Element Scrollbars Background",
                                         "Scroll Area Element Scrollbars Foreground",
                                         "Scroll Area Element Scrollbars Corner",
                                         "Scroll Area Element Border Logic Block",
                                         "External Image Element Background",
                                         "External Image Element Background Logic Block",
                                         "External Image Element Border",
                                         "External Image Element Border Logic Block",
                                         "Map Element Border",
                                         "Map Element Border Logic Block",
                                         "Map Element Radar",
                                         "Seekbar Element Background",
                                         "Seekbar Element Border",
                                         "Seekbar Element Playback",
                                         "Seekbar Element Download",
                                         "Seekbar Element Playhead",
                                         "Svg Element Fill",
                                         "Svg Element Stroke",
                                         "Svg Element StopColor",
                                         "Svg Element FloodColor",
                                         "Svg Element LightingColor"};
    if (sourceType <= 0 || sourceType >= int(std::size(labels)))
        return QString();
    // Translated at each call and not when the static table is built, so the label follows the
    // language in use at that moment.
    return QCoreApplication::translate("DlgSkinColors", labels[sourceType]);
}

namespace dlgskincolors {

// A shifted saturation or lightness: towards 0 for a negative offset, towards 255 for a
// positive one, by the offset's share of the way.
int shiftedChannel(int value, int offset)
{
    // With offsets from -100 to 100 the result stays within 0 to 255, and the fraction is dropped.
    // A value of 100 becomes 50 at offset -50, and 100 + 155 * 0.5 = 177 at offset 50.
    const float share = float(std::abs(offset) / 100.0);
    if (offset < 0)
        return int(float(value) - float(value) * share);
    return int(float(value) + float(255 - value) * share);
}

} // namespace dlgskincolors

// The entry is borrowed and may be null. A swatch that is not editable shows the original colour
// and emits no clicks; one without a dialog offers no exposing in its menu.
BcSkinColorWidget::BcSkinColorWidget(BcSkinColor *colorEntry, DlgSkinColors *owner, bool canEdit, QWidget *parent)
    : QWidget(parent)
    , entry(colorEntry)
    , dialog(owner)
    , editable(canEdit)
    , m_checkerboard(32, 32)
    , m_checkMark(QStringLiteral(":/images/actions/check.png"))
{
    // A new pixmap holds undefined pixels, so it is filled before the two grey squares are drawn.
    // Tiled as a brush, they make the chequered ground that shows through a translucent colour.
    m_checkerboard.fill(Qt::white);
    QPainter painter(&m_checkerboard);
    painter.fillRect(0, 0, 16, 16, Qt::lightGray);
    painter.fillRect(16, 16, 16, 16, Qt::lightGray);
    painter.end();
    setFixedHeight(32);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setToolTip(entry ? entry->originalColor.name() : QString());
    // With this policy Qt emits customContextMenuRequested instead of calling contextMenuEvent, so
    // the connection below depends on it.
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, &BcSkinColorWidget::showContextMenu);
}

// An invalid preview means that no slider change is pending, so the entry's new colour is shown.
// Whoever changes newColor must therefore clear the preview, or the old shade stays on screen.
QColor BcSkinColorWidget::shownColor() const
{
    if (!entry)
        return QColor();
    if (!editable)
        return entry->originalColor;
    return preview.isValid() ? preview : entry->newColor;
}

// Starts from the stored colour each time, never from the last preview, so dragging a slider back
// and forth does not add up. The entry stays unchanged until applySliders stores the preview.
void BcSkinColorWidget::updatePreview()
{
    if (!entry)
        return;
    const QColor color = entry->newColor.toHsl();
    // The remainder keeps the sign of the sum, hence the correction below: 350 + 20 wraps to 10,
    // while 10 - 20 gives -10 and then 350. A grey has hue -1 in Qt, which also ends up in range.
    int hue = (color.hslHue() + hueOffset) % 360;
    if (hue < 0)
        hue += 360;
    const int saturation = dlgskincolors::shiftedChannel(color.hslSaturation(), saturationOffset);
    const int lightness = dlgskincolors::shiftedChannel(color.lightness(), lightnessOffset);
    preview = QColor::fromHsl(hue, saturation, lightness, color.alpha());
    setToolTip(preview.name());
}

void BcSkinColorWidget::mousePressEvent(QMouseEvent *event)
{
    // Any mouse button counts, so a right press selects the swatch as well, and a menu opened by
    // it acts on a selection that holds this swatch.
    if (editable)
        emit colorClicked(this, event->modifiers() & Qt::ControlModifier);
    // Accepted even when the swatch is not editable: an ignored press would climb to the
    // ScrollAreaColors around it and clear the selection.
    event->accept();
}

// The first press of the double click has already selected the swatch and folded in the sliders,
// so the picker opens on the current colour. The result goes out as a signal and not into the
// entry, because the dialog gives it to the whole selection. With Ctrl or Shift held, the clicks
// only concern the selection.
void BcSkinColorWidget::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
    if (event->button() == Qt::RightButton || !editable || !entry
        || (event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier)))
        return;
    QColorDialog picker(entry->newColor, this);
    picker.setOption(QColorDialog::DontUseNativeDialog);
    picker.setOption(QColorDialog::ShowAlphaChannel);
    // Converted to RGB because QColor compares the colour model too: the same shade held as HSV
    // would not equal its RGB form.
    if (BcDialogRunner::current()->run(&picker) == QDialog::Accepted)
        emit colorChanged(picker.currentColor().toRgb());
}

void BcSkinColorWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The chequered ground has to be painted first, since the colour is blended over it by its
    // alpha.
    painter.fillRect(rect(), QBrush(m_checkerboard));
    const QColor color = shownColor();
    painter.fillRect(rect(), color);
    painter.setPen(Qt::black);
    painter.drawRect(0, 0, width(), height());
    if (selected)
        painter.drawPixmap(QRect(width() - 25, 6, 20, 20), m_checkMark);
    // The title belongs to the editable swatch alone; the swatch with the original colour beside
    // it shares the entry but shows no title. An asterisk marks a partial exposure.
    if (entry && entry->externalized && entry->inScope && editable) {
        QString text = entry->title;
        if (entry->partial)
            text += QLatin1Char('*');
        elideTextForPainter(text, width() - 40, &painter);
        // The text colour follows the HSV value, the largest of red, green and blue: a grey of 200
        // gets black text, a grey of 80 white.
        painter.setPen(color.value() > 127 ? Qt::black : Qt::white);
        QFont font = painter.font();
        // Leaves 15 pixels of the height free, so 32 gives a 17 pixel font. The lower bound is
        // there because Qt rejects a pixel size of 0 or less.
        font.setPixelSize(qMax(1, height() - 15));
        painter.setFont(font);
        painter.drawText(QRect(10, 0, width() - 30, height()), Qt::AlignLeft | Qt::AlignVCenter, text);
    }
}

// Builds the menu from the state of the entry, then compares the chosen action with the pointers
// kept. Actions that were not offered stay null. Apart from copying, the choices end in signals,
// so the dialog does the work and can include the other selected swatches.
void BcSkinColorWidget::showContextMenu(QPoint pos)
{
    if (!entry)
        return;
    QMenu menu(this);
    QAction *copy = menu.addAction(QIcon(QStringLiteral(":/images/copy.png")), DlgSkinColors::tr("Copy Color"));
    QAction *paste = nullptr;
    // Read once before the menu opens, so the text pasted later is the very text that was checked
    // here, even if the clipboard changes meanwhile.
    const QString clip = QApplication::clipboard()->text();
    if (!clip.isEmpty() && QColor::isValidColorName(clip))
        paste = menu.addAction(QIcon(QStringLiteral(":/images/paste.png")), DlgSkinColors::tr("Paste Color"));
    QAction *withdraw = nullptr;
    QAction *rename = nullptr;
    QAction *newTitle = nullptr;
    QMap<QAction *, QString> titleActions;
    // The swatch for the original colour is made without a dialog and so gets no entries for
    // exposing.
    if (dialog) {
        menu.addSeparator();
        if (entry->externalized && entry->inScope) {
            withdraw = menu.addAction(DlgSkinColors::tr("Do not expose color"));
            rename = menu.addAction(DlgSkinColors::tr("Rename exposed color"));
        } else {
            QMenu *expose = menu.addMenu(DlgSkinColors::tr("Expose Color As"));
            if (BcSkinColors *palette = dialog->palette()) {
                for (const QString &title : std::as_const(palette->titles))
                    titleActions.insert(expose->addAction(title), title);
            }
            expose->addSeparator();
            newTitle = expose->addAction(DlgSkinColors::tr("New..."));
        }
    }
    QAction *chosen = menu.exec(mapToGlobal(pos));
    // Needed before the comparisons: a dismissed menu returns null, which would equal the first
    // action that was not offered, such as paste.
    if (!chosen)
        return;
    if (chosen == copy) {
        // The form #AARRGGBB keeps the alpha and is one that the paste action can read back.
        QApplication::clipboard()->setText(entry->newColor.name(QColor::HexArgb));
    } else if (chosen == paste) {
        emit colorChanged(QColor::fromString(clip).toRgb());
        update();
    } else if (chosen == withdraw) {
        // Withdrawing uses the same signal as exposing. The dialog's slot looks at whether the
        // entry is exposed now and turns that round.
        emit externalizeColor(entry, entry->title, entry->withAlpha);
    } else if (chosen == rename) {
        bool ok = false;
        const QString text = QInputDialog::getText(this, DlgSkinColors::tr("Rename Exposed color"),
                                                   DlgSkinColors::tr("New Title:"), QLineEdit::Normal, entry->title, &ok);
        if (ok)
            emit renameExternalizedColor(entry->title, text);
    } else if (titleActions.contains(chosen)) {
        emit externalizeColor(entry, titleActions.value(chosen), false);
    } else if (chosen == newTitle) {
        // The dialog lives on the stack and becomes the parent of the widgets once they are in its
        // layout, so they go with it on each way out of this branch.
        QDialog ask(this);
        ask.setWindowTitle(DlgSkinColors::tr("Expose Color"));
        auto *grid = new QGridLayout(&ask);
        grid->addWidget(new QLabel(DlgSkinColors::tr("Title:")), 0, 0);
        auto *title = new QLineEdit;
        grid->addWidget(title, 0, 1);
        auto *alpha = new QCheckBox(DlgSkinColors::tr("With Alpha"));
        grid->addWidget(alpha, 1, 1);
        auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        connect(buttons, &QDialogButtonBox::accepted, &ask, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, &ask, &QDialog::reject);
        grid->addWidget(buttons, 2, 0, 1, 2);
        if (BcDialogRunner::current()->run(&ask) != QDialog::Accepted)
            return;
        // An empty title ends here with a warning, and nothing is exposed.
        if (title->text().isEmpty()) {
            BcMessageBox::ask(QMessageBox::Warning, DlgSkinColors::tr("Warning"),
                              DlgSkinColors::tr("The title for the exposed color must not be empty!"),
                              QMessageBox::Ok, this);
            return;
        }
        emit externalizeColor(entry, title->text(), alpha->isChecked());
    }
}

// Both pictures come from one arrow image: turned by 90 degrees it stands for the open row. In a
// right-to-left layout the closed picture is the open one turned by another 90 degrees, half a
// turn from the image, so that it points the other way.
CollapseColorRowButton::CollapseColorRowButton(QWidget *parent)
    : QLabel(parent)
{
    const QPixmap arrow(QStringLiteral(":/images/arrow_right.png"));
    m_closed = arrow.scaled(26, 26, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    m_opened = arrow.transformed(QTransform().rotate(90), Qt::SmoothTransformation)
                   .scaled(26, 26, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (QApplication::layoutDirection() == Qt::RightToLeft)
        m_closed = m_opened.transformed(QTransform().rotate(90), Qt::SmoothTransformation);
    setPixmap(m_closed);
    setFixedSize(26, 26);
}

void CollapseColorRowButton::mousePressEvent(QMouseEvent *event)
{
    // Accepted before the button is checked, so that a press with another button does not reach
    // the scroll area and clear the selection either.
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    m_open = !m_open;
    emit toggleOpen(m_open);
    setPixmap(m_open ? m_opened : m_closed);
    update();
}

// Takes the swatches of one colour key. The one whose source type is ColorMaster heads the row,
// and the others go into labelled lines below it, hidden until the row is opened. The row becomes
// the ancestor of the swatches through setParent and so deletes them with itself.
BcSkinColorRow::BcSkinColorRow(const QList<BcSkinColorWidget *> &swatches, QWidget *parent)
    : QWidget(parent)
{
    auto *grid = new QGridLayout(this);
    grid->setSpacing(10);
    grid->setContentsMargins(0, 0, 0, 0);
    for (BcSkinColorWidget *swatch : swatches) {
        if (swatch->entry && swatch->entry->sourceType == ColorMaster)
            mainSwatch = swatch;
        else
            subSwatches.append(swatch);
    }
    expandButton = new CollapseColorRowButton(this);
    grid->addWidget(expandButton, 0, 0, Qt::AlignVCenter);
    grid->setColumnMinimumWidth(0, 26);
    grid->setColumnStretch(0, 0);
    connect(expandButton, &CollapseColorRowButton::toggleOpen, this, &BcSkinColorRow::rowOpenToggled);
    auto *head = new QWidget(this);
    auto *headLayout = new QHBoxLayout(head);
    headLayout->setContentsMargins(2, 2, 2, 2);
    if (mainSwatch) {
        // A second, read-only swatch on the same entry, so the original colour stays in view
        // beside the edited one.
        originalSwatch = new BcSkinColorWidget(mainSwatch->entry, nullptr, false, head);
        headLayout->addWidget(originalSwatch);
        mainSwatch->setParent(head);
        headLayout->addWidget(mainSwatch);
        connect(mainSwatch, &BcSkinColorWidget::colorClicked, this, &BcSkinColorRow::emitColorClicked);
        connect(mainSwatch, &BcSkinColorWidget::colorChanged, this, &BcSkinColorRow::emitColorChanged);
    }
    grid->addWidget(head, 0, 1);
    int row = 1;
    for (BcSkinColorWidget *swatch : std::as_const(subSwatches)) {
        auto *container = new QWidget(this);
        auto *line = new QHBoxLayout(container);
        line->setContentsMargins(2, 2, 2, 2);
        auto *labelLine = new QHBoxLayout;
        labelLine->addWidget(new QLabel(colorSourceLabel(swatch->entry ? swatch->entry->sourceType : 0)));
        labelLine->addStretch();
        line->addLayout(labelLine);
        swatch->setParent(container);
        line->addWidget(swatch);
        container->hide();
        grid->addWidget(container, row++, 1);
        subRows.append(container);
        connect(swatch, &BcSkinColorWidget::colorClicked, this, &BcSkinColorRow::emitColorClicked);
        connect(swatch, &BcSkinColorWidget::colorChanged, this, &BcSkinColorRow::emitColorChanged);
    }
    setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
}

void BcSkinColorRow::emitColorClicked(BcSkinColorWidget *skinColor, bool ctrl)
{
    emit colorClicked(skinColor, ctrl);
}

// Passes on the colour without its swatch: the dialog applies it to whatever is selected, not just
// to the swatch it came from.
void BcSkinColorRow::emitColorChanged(QColor newColor)
{
    emit colorChanged(newColor);
}

void BcSkinColorRow::rowOpenToggled(bool isOpen)
{
    open = isOpen;
    for (QWidget *container : std::as_const(subRows))
        container->setVisible(isOpen);
}

// Swatches and arrows accept their own presses, so a press that arrives here hit neither. With
// Ctrl held the selection is kept, so a near miss while picking several swatches does not lose
// them.
void ScrollAreaColors::mousePressEvent(QMouseEvent *event)
{
    if (!(event->modifiers() & Qt::ControlModifier))
        emit deselectColors();
    event->accept();
}

// The order matters: the exposures are backed up before the palette exists, the palette supplies
// the entries for the swatches, and the swatches have to be complete before they are grouped into
// rows.
DlgSkinColors::DlgSkinColors(BcSkinController *controller, const SkinModel2SPtr &skin, QWidget *parent)
    : BcDialog(parent)
    , m_model(skin)
    , m_controller(controller)
{
    if (skin) {
        // Copies the records and not just their shared pointers; otherwise a later change to a
        // live record would change the backup too.
        for (const SkinExternalizedColorSPtr &record : std::as_const(skin->externalizedColors)) {
            if (record)
                m_backup.append(std::make_shared<SkinExternalizedColor>(*record));
        }
    }
    QStringList scopeIds;
    const bool hasSelection = skin && !skin->selectedElements.isEmpty();
    // Without a selection the scope is the whole skin, written as "*"; otherwise it is the ids of
    // the selected elements, each once. Without a skin both lists stay empty.
    if (skin && !hasSelection) {
        scopeIds << QStringLiteral("*");
        m_scopeElements = skinElementsBreadthFirst(*skin);
    } else if (skin) {
        m_scopeElements = skin->selectedElements;
        for (const SkinElementSPtr &element : std::as_const(m_scopeElements))
            scopeIds << element->id();
        scopeIds.removeDuplicates();
    }
    m_palette = new BcSkinColors(controller, skin, m_scopeElements);
    m_palette->setParent(this);
    m_palette->scopeIds = scopeIds;
    // A constructor cannot call the dialog off, so the flag records the case and the rest is still
    // built. The message takes the parent widget because this dialog is not on screen yet.
    if (m_palette->colors.isEmpty()) {
        BcMessageBox::ask(QMessageBox::Warning, tr("Warning"),
                          hasSelection ? tr("Your current selection of skin elements has no colorizable properties!")
                                       : tr("Your current skin has no elements with colorizable properties!"),
                          QMessageBox::Ok, parentWidget());
        m_nothingToShow = true;
    }
    for (BcSkinColor *entry : m_palette->entries())
        addColorWidget(entry);
    // One row for each colour key, holding the swatches stored under it. The dialog listens to the
    // row for clicks and colours, while exposing and renaming are connected straight from the
    // swatch in addColorWidget.
    for (const QString &key : m_swatches.uniqueKeys()) {
        auto *row = new BcSkinColorRow(m_swatches.values(key));
        connect(row, &BcSkinColorRow::colorClicked, this, &DlgSkinColors::selectionChanged);
        connect(row, &BcSkinColorRow::colorChanged, this, &DlgSkinColors::colorSet);
        m_rows.append(row);
    }

    auto *layout = new QVBoxLayout(this);
    auto *colorsGroup = new QGroupBox(tr("Skin Colors"), this);
    auto *colorsLayout = new QVBoxLayout(colorsGroup);
    auto *header = new QGridLayout;
    header->setColumnMinimumWidth(0, 66);
    header->setColumnStretch(0, 0);
    auto *headerLine = new QHBoxLayout;
    headerLine->addWidget(new QLabel(tr("Original Color:")), 1);
    auto *newLine = new QHBoxLayout;
    newLine->addWidget(new QLabel(tr("New Color:")));
    auto *info = new BcInfoIcon(tr("To edit a color, double-click it."), QString(), QString(), colorsGroup);
    newLine->addWidget(info);
    newLine->addStretch();
    headerLine->addLayout(newLine, 1);
    headerLine->addSpacing(30);
    header->addLayout(headerLine, 0, 1);
    colorsLayout->addLayout(header);
    m_scrollArea = new ScrollAreaColors(colorsGroup);
    auto *content = new QWidget(m_scrollArea);
    auto *rowsLayout = new QVBoxLayout(content);
    for (BcSkinColorRow *row : std::as_const(m_rows)) {
        row->setParent(content);
        rowsLayout->addWidget(row);
    }
    // Takes up the spare height, so that a few rows stay together at the top.
    rowsLayout->addStretch(10);
    m_scrollArea->setWidget(content);
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(m_scrollArea, &ScrollAreaColors::deselectColors, this, &DlgSkinColors::deselectColors);
    colorsLayout->addWidget(m_scrollArea);
    layout->addWidget(colorsGroup);

    m_transformGroup = new QGroupBox(tr("Transform Colors"), this);
    auto *transform = new QGridLayout(m_transformGroup);
    // The ranges fit updatePreview: 180 degrees either way reaches the full hue circle, and 100 is
    // the percentage that shiftedChannel expects. The sliders share one slot, which finds the
    // moved one through sender().
    const auto addSlider = [&](int row, const QString &label, int range) {
        transform->addWidget(new QLabel(label), row, 0);
        auto *slider = new QSlider(Qt::Horizontal);
        slider->setRange(-range, range);
        slider->setValue(0);
        transform->addWidget(slider, row, 1);
        connect(slider, &QSlider::valueChanged, this, &DlgSkinColors::sliderValueChanged);
        return slider;
    };
    m_hue = addSlider(0, tr("Hue:"), 180);
    m_saturation = addSlider(1, tr("Saturation:"), 100);
    m_lightness = addSlider(2, tr("Lightness:"), 100);
    transform->setColumnStretch(1, 10);
    m_transformGroup->setEnabled(false);
    layout->addWidget(m_transformGroup);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *cancel = new QPushButton(tr("Cancel"), this);
    auto *apply = new QPushButton(tr("Apply"), this);
    connect(cancel, &QPushButton::clicked, this, &DlgSkinColors::rejectColors);
    connect(apply, &QPushButton::clicked, this, &DlgSkinColors::applyColors);
    buttons->addWidget(cancel);
    buttons->addWidget(apply);
    layout->addLayout(buttons);
    setMinimumSize(800, 600);
    setWindowTitle(tr("Change Colors"));
}

DlgSkinColors::~DlgSkinColors() = default;

void DlgSkinColors::bindExternalizedColors(QList<SkinExternalizedColorSPtr> *list)
{
    m_palette->bindExternalizedColors(list);
}

// Entries with the same original colour and source type share one swatch, that of the first entry:
// two equal text backgrounds show once. The swatch has no parent until a row adopts it.
void DlgSkinColors::addColorWidget(BcSkinColor *entry)
{
    const QString key = BcSkinColors::colorKey(entry->originalColor);
    for (BcSkinColorWidget *existing : m_swatches.values(key)) {
        if (existing->entry->sourceType == entry->sourceType && existing->entry->originalColor == entry->originalColor)
            return;
    }
    auto *swatch = new BcSkinColorWidget(entry, this, true);
    connect(swatch, &BcSkinColorWidget::externalizeColor, this, &DlgSkinColors::externalizeColor);
    connect(swatch, &BcSkinColorWidget::renameExternalizedColor, this, &DlgSkinColors::renameExternalizedColor);
    m_swatches.insert(key, swatch);
}

// Keeps each swatch's selected flag and m_selection in step, with no swatch listed twice. A plain
// click on a swatch already selected leaves a larger selection alone, so a double click or the
// menu can act on several swatches.
void DlgSkinColors::selectionChanged(BcSkinColorWidget *swatch, bool ctrl)
{
    // Must come first: it stores the pending shifts in the old selection and sets the sliders back
    // to 0, so the new selection starts without an offset.
    applySliders();
    if (ctrl) {
        swatch->selected = !swatch->selected;
    } else if (!swatch->selected) {
        for (BcSkinColorWidget *other : std::as_const(m_swatches)) {
            if (other != swatch && other->selected) {
                other->selected = false;
                other->update();
            }
        }
        m_selection.clear();
        swatch->selected = true;
    }
    swatch->update();
    const QString key = BcSkinColors::colorKey(swatch->entry->originalColor);
    // A main swatch takes the places of its colour along. With main swatch M and places A and B,
    // clicking M selects the three; Ctrl-clicking A then drops A and M and leaves B.
    if (swatch->entry->sourceType == ColorMaster) {
        for (BcSkinColorWidget *other : m_swatches.values(key)) {
            if (other == swatch)
                continue;
            other->selected = swatch->selected;
            other->update();
            if (other->selected && !m_selection.contains(other))
                m_selection.append(other);
            else if (!other->selected)
                m_selection.removeAll(other);
        }
    } else if (ctrl) {
        // A sub colour chosen on its own is no longer the whole colour.
        for (BcSkinColorWidget *other : m_swatches.values(key)) {
            if (other->entry->sourceType == ColorMaster) {
                other->selected = false;
                other->update();
                m_selection.removeAll(other);
            }
        }
    }
    if (swatch->selected && !m_selection.contains(swatch))
        m_selection.append(swatch);
    else if (!swatch->selected)
        m_selection.removeAll(swatch);
    m_transformGroup->setEnabled(!m_selection.isEmpty());
}

void DlgSkinColors::deselectColors()
{
    for (BcSkinColorWidget *swatch : std::as_const(m_selection)) {
        swatch->selected = false;
        swatch->update();
    }
    // Has to run before the list is cleared, since it finds the pending offsets through
    // m_selection.
    applySliders();
    m_selection.clear();
    m_transformGroup->setEnabled(false);
}

// A colour set directly replaces any pending shift: the preview is cleared so that the new colour
// shows, and the offsets are zeroed so that applySliders does not shift it afterwards.
void DlgSkinColors::colorSet(QColor color)
{
    for (BcSkinColorWidget *swatch : std::as_const(m_selection)) {
        swatch->preview = QColor();
        swatch->hueOffset = 0;
        swatch->saturationOffset = 0;
        swatch->lightnessOffset = 0;
        swatch->entry->newColor = color;
        swatch->setToolTip(color.name());
        swatch->update();
    }
}

// Stores only the value of the slider that moved; the other two offsets stay, so the preview
// combines all three.
void DlgSkinColors::setOffset(BcSkinColorWidget *swatch, QSlider *slider)
{
    if (slider == m_hue)
        swatch->hueOffset = slider->value();
    else if (slider == m_saturation)
        swatch->saturationOffset = slider->value();
    else if (slider == m_lightness)
        swatch->lightnessOffset = slider->value();
}

void DlgSkinColors::sliderValueChanged()
{
    // sender() is set only while a signal is being delivered; called directly, the slot does
    // nothing.
    auto *slider = qobject_cast<QSlider *>(sender());
    if (!slider)
        return;
    for (BcSkinColorWidget *swatch : std::as_const(m_selection)) {
        setOffset(swatch, slider);
        swatch->updatePreview();
        swatch->update();
    }
}

// Makes the shifts permanent, and the next one starts from the result: lightness 100 at +50 is
// stored as 177, and another +50 then gives 216.
void DlgSkinColors::applySliders()
{
    for (BcSkinColorWidget *swatch : std::as_const(m_selection)) {
        // A swatch without offsets is left out, so its colour is not rounded by a trip through HSL
        // and back.
        if (swatch->hueOffset != 0 || swatch->saturationOffset != 0 || swatch->lightnessOffset != 0) {
            swatch->updatePreview();
            // Stored as an RGB colour, as a colour set directly is: equal colours must
            // compare equal whichever way they were made.
            swatch->entry->newColor = swatch->preview.toRgb();
        }
        swatch->preview = QColor();
        swatch->hueOffset = 0;
        swatch->saturationOffset = 0;
        swatch->lightnessOffset = 0;
    }
    // The sliders are reset last because a changed value calls sliderValueChanged at once for the
    // same selection. Done earlier, that would zero the offsets before they were stored; here it
    // finds the colours stored and shifts nothing further.
    m_hue->setValue(0);
    m_saturation->setValue(0);
    m_lightness->setValue(0);
}

// Pending slider shifts exist only in the swatches, so they are folded into the entries before the
// palette colours the elements. Accepting does not pass through reject, so changed exposures stay.
void DlgSkinColors::applyColors()
{
    applySliders();
    m_palette->colorizeElements();
    accept();
}

// Runs once, however often the dialog is rejected. The skin is held weakly and may be gone by now,
// in which case there is nothing to restore. The list in the skin is refilled with fresh copies
// from the backup.
void DlgSkinColors::restoreExposures()
{
    if (m_restored)
        return;
    m_restored = true;
    const SkinModel2SPtr model = m_model.lock();
    if (!model)
        return;
    model->externalizedColors.clear();
    for (const SkinExternalizedColorSPtr &record : std::as_const(m_backup))
        model->externalizedColors.append(std::make_shared<SkinExternalizedColor>(*record));
    m_backup.clear();
}

void DlgSkinColors::rejectColors()
{
    reject();
}

// Overridden so that the exposures are restored on each rejection: QDialog also comes here for the
// Escape key, not just for the Cancel button.
void DlgSkinColors::reject()
{
    restoreExposures();
    BcDialog::reject();
}

// Exposes or withdraws, depending on the state of the entry clicked, and applies that one
// direction to the whole selection when it holds more than one swatch. Main entries are replaced
// by their places, each listed once, because a place may be selected together with its main
// swatch.
void DlgSkinColors::externalizeColor(BcSkinColor *extCol, QString title, bool withAlpha)
{
    if (!extCol)
        return;
    const bool wasExposed = extCol->externalized && extCol->inScope;
    // A main swatch stands for the colour in every place: the places are what an output
    // binds, so each of them is exposed (or withdrawn) with it.
    QList<BcSkinColor *> entries;
    if (m_selection.size() <= 1) {
        entries.append(extCol);
    } else {
        for (BcSkinColorWidget *swatch : std::as_const(m_selection))
            entries.append(swatch->entry);
    }
    QList<BcSkinColor *> expanded;
    for (BcSkinColor *entry : std::as_const(entries)) {
        if (entry->sourceType != ColorMaster) {
            if (!expanded.contains(entry))
                expanded.append(entry);
            continue;
        }
        for (BcSkinColorWidget *other : m_swatches.values(BcSkinColors::colorKey(entry->originalColor))) {
            if (other->entry->sourceType != ColorMaster && !expanded.contains(other->entry))
                expanded.append(other->entry);
        }
        // The main entry shows the exposure; its record lives in the places'.
        entry->externalized = !wasExposed;
        entry->inScope = !wasExposed;
        if (!wasExposed) {
            entry->title = title;
            entry->withAlpha = withAlpha;
        }
    }
    // Entries already in the wanted state are passed over: if the clicked entry is exposed and
    // another selected one is not, the first is withdrawn and the other left alone. Each is
    // withdrawn under its own title, which may differ from the one clicked.
    for (BcSkinColor *entry : std::as_const(expanded)) {
        const bool exposed = entry->externalized && entry->inScope;
        if (wasExposed && exposed)
            m_palette->unexternalizeColor(entry, entry->title);
        else if (!wasExposed && !exposed)
            m_palette->externalizeColor(entry, title, withAlpha);
    }
    repaintRows();
}

// Works by title and not by entry, so the repaint covers the rows as a whole and not one swatch.
void DlgSkinColors::renameExternalizedColor(QString oldTitle, QString newTitle)
{
    m_palette->renameExternalizedColor(oldTitle, newTitle);
    repaintRows();
}

void DlgSkinColors::repaintRows()
{
    for (BcSkinColorRow *row : std::as_const(m_rows)) {
        row->update();
        // findChildren searches all levels, which is needed because the swatches sit inside the
        // head or a line container and not directly in the row.
        for (BcSkinColorWidget *swatch : row->findChildren<BcSkinColorWidget *>())
            swatch->update();
    }
}
