/*
 * Lays out, paints and handles a tag chip by hand, with QLabel holding the text and font. The
 * constructor loads the icons and the unit, then computeSize() works out the widths that
 * paintEvent() and the mouse handlers share, so a changed offset must be changed in each of them.
 * What the user does goes out as signals that name the tag; the chip does not change its own text
 * or remove itself.
 */
#include "common/bctaglabel.h"

#include "common/bcappsettings.h"
#include "common/bccolorbutton.h"
#include "common/bcdialogrunner.h"
#include "common/bcimageutils.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDrag>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QTransform>
#include <QVBoxLayout>

namespace {

// Fallback for the distanceUnits setting, where the constructor reads 0 as km and any other value
// as mi. Both imperial systems give 1.
int defaultUnits()
{
    return QLocale::system().measurementSystem() == QLocale::MetricSystem ? 0 : 1;
}

// Pixels rather than points keep the glyphs in step with the fixed 28-pixel symbol buttons.
QFont symbolFont(int pixelSize)
{
    QFont font(QStringLiteral("Symbola"));
    font.setPixelSize(pixelSize);
    return font;
}

} // namespace

BcTagLabel::BcTagLabel(const QString &text, TagType type, bool contextMenuEnabled, bool draggable, bool readOnly,
                       QWidget *parent)
    : QLabel(parent)
    , type(type)
    , draggable(draggable)
    , readOnly(readOnly)
    , contextMenuEnabled(contextMenuEnabled)
{
    removeIcon = scaledPixmap(this, QStringLiteral(":/images/remove.png"), QSize(12, 12),
                              Qt::KeepAspectRatio).toImage();
    const QImage arrow = QImage(QStringLiteral(":/images/arrow_right.png")).transformed(QTransform().rotate(90));
    arrowIcon = scaledPixmapFromImage(this, arrow, QSize(12, 12), Qt::KeepAspectRatio).toImage();
    unitSuffix = BcAppSettings::distanceUnits.value(defaultUnits()) != 0
                     ? QStringLiteral("mi")
                     : QStringLiteral("km");
    setText(text);
    // Measures the icons and the unit as well as the text, so all of them are set before this
    // call.
    computeSize();
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Without tracking, moves arrive only while a button is held, and the cursor would not change
    // over the cross.
    setMouseTracking(true);
    if (contextMenuEnabled) {
        setContextMenuPolicy(Qt::CustomContextMenu);
        connect(this, &QWidget::customContextMenuRequested, this, &BcTagLabel::showContextMenu);
    }
}

// The constructor does not take a key, so a Keyed chip has an empty identity until its owner sets
// one.
QString BcTagLabel::identity() const
{
    return type == Keyed ? key : text();
}

// Width in layout units: an image 24 pixels wide with a ratio of 2 counts as 12. A ratio below 1
// is treated as 1.
qreal BcTagLabel::logicalWidth(const QImage &image) const
{
    return image.width() / qMax<qreal>(1.0, image.devicePixelRatio());
}

qreal BcTagLabel::logicalHeight(const QImage &image) const
{
    return image.height() / qMax<qreal>(1.0, image.devicePixelRatio());
}

// Adds up the parts that paintEvent() draws from left to right. With a height of 24, q is 6; a
// plain text 40 wide and a cross 12 wide give c = 14, a chip width of 14 + 12 + 40 = 66 and a
// cross at 6 + 40 + 3 = 49, which leaves 5 before the right edge.
void BcTagLabel::computeSize()
{
    const QFontMetrics metrics(font());
    textBaseline = metrics.height();
    {
        // As high as a combo box in the same style, so chips line up with the entry box.
        QComboBox probe(this);
        chipHeight = probe.sizeHint().height();
    }
    const int q = int(chipHeight * 0.25);
    int t = metrics.horizontalAdvance(text());
    // The < and the unit are painted but are not part of text(), so their widths are added here.
    if (type == Distance)
        t += metrics.horizontalAdvance(QStringLiteral("<")) + metrics.horizontalAdvance(unitSuffix);
    const int c = readOnly ? 0 : int(logicalWidth(removeIcon) + 2);
    switch (type) {
    case Plain:
    case Keyed:
        chipWidth = c + 2 * q + t;
        removeIconX = q + t + 3;
        break;
    case Text: {
        // The 7 is the room round the dividing line, 3 before it and 4 after; the cross stands
        // another 3 past the text, hence the 10.
        captionWidth = metrics.horizontalAdvance(tr("Text"));
        const qreal a = logicalWidth(arrowIcon);
        chipWidth = int(captionWidth + 2 * q + c + t + 7 + a);
        removeIconX = int(captionWidth + t + q + 10 + a);
        break;
    }
    case Distance:
        captionWidth = metrics.horizontalAdvance(tr("Distance"));
        chipWidth = 2 * q + captionWidth + c + t + 7;
        removeIconX = q + t + captionWidth + 10;
        break;
    }
    // Far to the right of an ordinary chip, so overRemoveIcon() stays false.
    if (readOnly)
        removeIconX = 10000;
    // The outline reaches one pixel past the rectangle's width, so the widget is one wider than
    // the chip.
    setFixedSize(chipWidth + 1, chipHeight);
}

void BcTagLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::SmoothPixmapTransform);
    // The colours come from the style's standard palette, so a palette set on the chip itself has
    // no effect on them.
    const QPalette palette = style()->standardPalette();
    const QPalette::ColorGroup group = palette.currentColorGroup();
    const int q = int(chipHeight * 0.25);
    painter.setBrush(palette.brush(group, QPalette::Midlight));
    painter.setPen(palette.color(group, QPalette::Dark));
    painter.drawRoundedRect(QRect(0, 0, chipWidth, chipHeight - 1), q, q, Qt::AbsoluteSize);

    painter.setPen(palette.color(group, QPalette::Text));
    const int baseline = textBaseline + 1;
    auto drawTag = [&](int x, const QString &text) {
        painter.setFont(QApplication::font());
        painter.drawText(x, baseline, text);
    };
    switch (type) {
    case Plain:
    case Keyed:
        drawTag(q, text());
        break;
    case Text: {
        painter.setFont(font());
        painter.drawText(q, baseline, tr("Text"));
        const int a = int(logicalWidth(arrowIcon));
        painter.drawImage(QPointF(q + captionWidth, int((chipHeight - logicalHeight(arrowIcon)) * 0.5)), arrowIcon);
        // The 3 here and the 7 below are the gaps counted in computeSize(); change them together.
        const int lineX = captionWidth + q + 3 + a;
        painter.drawLine(lineX, 0, lineX, chipHeight);
        drawTag(captionWidth + q + 7 + a, text());
        break;
    }
    case Distance: {
        painter.setFont(font());
        painter.drawText(q, baseline, tr("Distance"));
        const int lineX = captionWidth + q + 3;
        painter.drawLine(lineX, 0, lineX, chipHeight);
        drawTag(captionWidth + q + 7, QStringLiteral("<") + text() + unitSuffix);
        break;
    }
    }
    if (!readOnly)
        painter.drawImage(QPointF(removeIconX, int((chipHeight - logicalHeight(removeIcon)) * 0.5)), removeIcon);
}

// Tests x alone: the cross counts over the full height of the chip.
bool BcTagLabel::overRemoveIcon(int x) const
{
    return x > removeIconX && x < removeIconX + logicalWidth(removeIcon);
}

// Remembers the point from which mouseMoveEvent() measures the drag distance.
void BcTagLabel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::RightButton)
        pressPosition = event->position().toPoint();
}

void BcTagLabel::mouseMoveEvent(QMouseEvent *event)
{
    const int x = int(event->position().x());
    const bool onCaption = type == Text && x < captionWidth + 3 + logicalWidth(arrowIcon);
    setCursor(overRemoveIcon(x) || onCaption ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // A small wobble during a click stays below the start distance and does not become a drag.
    if ((event->buttons() & Qt::LeftButton) && draggable
        && (event->position().toPoint() - pressPosition).manhattanLength() >= QApplication::startDragDistance()) {
        auto *mime = new QMimeData;
        mime->setData(QStringLiteral("vistaloom/tag"), text().toLatin1());
        // Sized in device pixels to stay sharp: a chip of 60 by 24 at a ratio of 2 gets 120 by 48.
        QPixmap pixmap(size() * devicePixelRatioF());
        pixmap.setDevicePixelRatio(devicePixelRatioF());
        pixmap.fill(Qt::transparent);
        // With no render flags the window background is not drawn, so the corners outside the
        // outline stay transparent.
        render(&pixmap, QPoint(), QRegion(), QWidget::RenderFlags());
        auto *drag = new QDrag(this);
        drag->setMimeData(mime);
        drag->setPixmap(pixmap);
        emit dragInProgress(true);
        // The call returns only after the drop or the cancel, so the two signals bracket the whole
        // drag.
        drag->exec(Qt::CopyAction);
        emit dragInProgress(false);
    }
    QLabel::mouseMoveEvent(event);
}

void BcTagLabel::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::RightButton && !readOnly && overRemoveIcon(int(event->position().x())))
        emit tagRemoved(identity());
}

void BcTagLabel::tagColorSelected(const QString &color)
{
    emit tagColorAssigned(identity(), color);
}

// The tag travels in the data of the action that sent the signal, so this works only as a slot
// connected to a QAction; without such a sender it does nothing.
void BcTagLabel::tagUnmuteSelected()
{
    if (auto *action = qobject_cast<QAction *>(sender()))
        emit tagUnmuted(action->data().toString());
}

void BcTagLabel::showContextMenu(const QPoint &position)
{
    if (type != Plain)
        return;
    QMenu menu;
    QAction *rename = menu.addAction(tr("Rename"));
    QAction *remove = menu.addAction(tr("Remove from Project"));
    const QStringList standard = BcAppSettings::standardTags.value();
    QAction *save = standard.contains(text()) ? nullptr : menu.addAction(tr("Save as Standard Tag"));
    Q_UNUSED(save)
    QAction *chosen = menu.exec(mapToGlobal(position));
    // A dismissed menu gives a null pointer, which matches neither action.
    if (chosen == rename) {
        QInputDialog dialog(this);
        dialog.setWindowTitle(tr("Rename Tag"));
        dialog.setLabelText(tr("Tag Name:"));
        dialog.setTextValue(text());
        // An empty name counts as a cancel.
        if (BcDialogRunner::current()->run(&dialog) == QDialog::Accepted && !dialog.textValue().isEmpty())
            emit tagRenamed(text(), dialog.textValue());
    } else if (chosen == remove) {
        emit tagRemovedFromProject(text());
    }
}

// Ten single codes and ranges of 10, 10 and 26 make 56 symbols, which the dialog lays out as five
// rows of ten and one of six.
QStringList BcTagLabel::tagSymbols()
{
    QList<char32_t> codes = {0x2605, 0x2691, 0x2764, 0x2714, 0x2717, 0x25A0, 0x25B2, 0x25C6, 0x2B1F, 0x2731};
    for (char32_t c = 0x2776; c <= 0x277F; ++c)
        codes.append(c);
    for (char32_t c = 0x24EB; c <= 0x24F4; ++c)
        codes.append(c);
    for (char32_t c = 0x1F150; c <= 0x1F169; ++c)
        codes.append(c);
    QStringList symbols;
    // A code above 0xFFFF, as in the last range, becomes two UTF-16 units in its string.
    for (char32_t c : codes)
        symbols.append(QString::fromUcs4(&c, 1));
    return symbols;
}

void BcTagLabel::showSymbolsDialog()
{
    QDialog dialog;
    dialog.setWindowTitle(tr("Tag Symbol"));
    auto *layout = new QVBoxLayout(&dialog);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(tr("Symbol:"), &dialog));
    // Kept in a member so that symbolClicked() can fill the field while the dialog runs.
    symbolEdit = new QLineEdit(&dialog);
    // The length counts UTF-16 units, and a symbol above 0xFFFF needs two; the validator below
    // still holds typing to one character.
    symbolEdit->setMaxLength(2);
    symbolEdit->setFont(symbolFont(17));
    symbolEdit->setToolTip(tr("Enter a symbol or pick one from the table below."));
    symbolEdit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^.$")), symbolEdit));
    top->addWidget(symbolEdit);
    // Made without a parent: adding its row to the dialog's layout hands it to the dialog.
    auto *colorButton = new BcColorButton;
    colorButton->setColor(Qt::white);
    colorButton->setShowAlpha(false);
    top->addWidget(colorButton);
    layout->addLayout(top);
    layout->addSpacing(10);

    const QStringList symbols = tagSymbols();
    QHBoxLayout *row = nullptr;
    for (int i = 0; i < symbols.size(); ++i) {
        if (i % 10 == 0) {
            // The stretch packs the finished row to the left before the next one starts.
            if (row)
                row->addStretch();
            row = new QHBoxLayout;
            row->setSpacing(0);
            layout->addLayout(row);
        }
        auto *button = new QPushButton(symbols.at(i), &dialog);
        button->setFlat(true);
        button->setFixedSize(28, 28);
        button->setFont(symbolFont(20));
        button->setCursor(Qt::PointingHandCursor);
        connect(button, &QPushButton::clicked, this, &BcTagLabel::symbolClicked);
        row->addWidget(button);
    }
    if (row)
        row->addStretch();
    layout->addStretch();
    layout->addSpacing(10);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);

    const bool accepted = BcDialogRunner::current()->run(&dialog) == QDialog::Accepted;
    const QString symbol = symbolEdit->text();
    // The field dies with the dialog at the end of this function, so the pointer is cleared once
    // the text is read; symbolClicked() checks it.
    symbolEdit = nullptr;
    if (accepted)
        emit tagSymbolAssigned(identity(), symbol, colorButton->color().name(QColor::HexRgb));
}

void BcTagLabel::symbolClicked()
{
    if (auto *button = qobject_cast<QPushButton *>(sender()); button && symbolEdit)
        symbolEdit->setText(button->text());
}
