/*
 * Shows a link together with its embed code and QR code, and lets the user copy each or save the
 * QR code as an image. Both derived forms are rebuilt whenever the link is edited. The QR image is
 * kept at its original size and scaled separately for the label and for export. Copying or a
 * successful save closes the dialog, while a cancelled or failed save leaves it open.
 */
#include "cloud/bcshareurldialog.h"

#include "common/bcdialogrunner.h"
#include "common/bcimageutils.h"
#include "common/boundary/bcsavefile.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QImageWriter>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>

namespace {

constexpr int shareQrSize = 250;
// Factor for the exported image: each pixel of the code becomes a block of 16 by 16, so an image
// 29 pixels wide is exported 464 pixels wide.
constexpr int shareQrModulePixels = 16;

} // namespace

BcShareUrlDialog::BcShareUrlDialog(QWidget *parent, const QString &link, bool readOnly)
    : QDialog(parent)
{
    setWindowTitle(tr("Share"));
    auto *grid = new QGridLayout(this);

    m_link = new QLineEdit(this);
    m_link->setReadOnly(readOnly);
    m_embed = new QPlainTextEdit(this);
    m_embed->setReadOnly(true);
    m_qrLabel = new QLabel(this);
    m_qrLabel->setMargin(m_embed->contentsMargins().left());

    m_copyLink = iconButton(QStringLiteral(":/images/copy.png"), tr("Copy to Clipboard"));
    m_copyEmbed = iconButton(QStringLiteral(":/images/copy.png"), tr("Copy to Clipboard"));
    m_copyQr = iconButton(QStringLiteral(":/images/copy.png"), tr("Copy to Clipboard"));
    m_saveQr = iconButton(QStringLiteral(":/images/save.png"), tr("Save as Image"));
    m_link->setFixedHeight(m_copyLink->sizeHint().height());

    grid->addWidget(new QLabel(tr("Project Link:"), this), 0, 0);
    grid->addWidget(m_link, 0, 1);
    grid->addWidget(m_copyLink, 0, 2);
    grid->addWidget(new QLabel(tr("Embed:"), this), 1, 0, Qt::AlignTop);
    grid->addWidget(m_embed, 1, 1);
    grid->addWidget(m_copyEmbed, 1, 2, Qt::AlignTop);
    grid->addWidget(new QLabel(tr("QR Code:"), this), 2, 0, Qt::AlignTop);
    grid->addWidget(m_qrLabel, 2, 1);
    grid->addWidget(m_copyQr, 2, 2, Qt::AlignTop);
    grid->addWidget(m_saveQr, 2, 3, Qt::AlignTop);

    connect(m_link, &QLineEdit::textEdited, this, &BcShareUrlDialog::urlEdited);
    connect(m_saveQr, &QPushButton::clicked, this, &BcShareUrlDialog::saveQrCode);
    connect(m_copyQr, &QPushButton::clicked, this, &BcShareUrlDialog::copyQrCode);
    connect(m_copyLink, &QPushButton::clicked, this, &BcShareUrlDialog::copyUrl);
    connect(m_copyEmbed, &QPushButton::clicked, this, &BcShareUrlDialog::copyIframeCode);

    if (!link.isEmpty()) {
        m_link->setText(link);
        // setText() does not send textEdited, so the embed code and the QR code have to be built
        // by this direct call.
        urlEdited(link);
    }
}

BcShareUrlDialog::~BcShareUrlDialog() = default;

// The dialog is created on the heap and deletes itself on closing, so the close() calls in the
// copy and save handlers also end its life.
void BcShareUrlDialog::showShareDialog(QWidget *parent, const QString &link, bool readOnly)
{
    auto *dialog = new BcShareUrlDialog(parent, link, readOnly);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    BcDialogRunner::current()->run(dialog);
}

QString BcShareUrlDialog::embedCode(const QString &link)
{
    return QStringLiteral("<iframe src='%1' frameborder='0' width='640' height='480' allow='accelerometer; "
                          "magnetometer; gyroscope; fullscreen; autoplay; clipboard-write; encrypted-media; "
                          "xr-spatial-tracking; gamepad;' allowfullscreen></iframe>")
        .arg(link);
}

QImage BcShareUrlDialog::enlargedQrCode(const QImage &qrCode)
{
    if (qrCode.isNull())
        return {};
    // A whole-number factor without smoothing keeps the edges between dark and light sharp and all
    // blocks equal in size.
    return qrCode.scaled(qrCode.width() * shareQrModulePixels, qrCode.height() * shareQrModulePixels,
                         Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

// Hands out a reference to the stored function, so assigning to it replaces the file dialog that
// saveQrCode opens for the rest of the process.
BcShareUrlDialog::SaveFileDialog &BcShareUrlDialog::saveFileDialog()
{
    static SaveFileDialog dialog = [](QWidget *parent, const QString &caption, const QString &start, const QString &filter) {
        return QFileDialog::getSaveFileName(parent, caption, start, filter);
    };
    return dialog;
}

QPushButton *BcShareUrlDialog::iconButton(const QString &icon, const QString &toolTip)
{
    auto *button = new QPushButton(QIcon(icon), QString(), this);
    button->setIconSize(QSize(20, 20));
    button->setToolTip(toolTip);
    // Otherwise Enter in the link field could press one of these buttons, and a copy button would
    // then close the dialog.
    button->setAutoDefault(false);
    return button;
}

void BcShareUrlDialog::urlEdited(const QString &text)
{
    m_embed->setPlainText(embedCode(m_link->text()));
    m_qrImage = textToQrImage(text);
    // Scaled to a fixed size for display only; 250 is seldom a multiple of the code's width, so
    // blocks here can differ by a pixel. An empty image clears the label.
    m_qrLabel->setPixmap(m_qrImage.isNull() ? QPixmap()
                                            : QPixmap::fromImage(m_qrImage.scaled(shareQrSize, shareQrSize, Qt::IgnoreAspectRatio,
                                                                                  Qt::FastTransformation)));
}

void BcShareUrlDialog::copyUrl()
{
    QApplication::clipboard()->setText(m_link->text());
    close();
}

void BcShareUrlDialog::copyIframeCode()
{
    QApplication::clipboard()->setText(embedCode(m_link->text()));
    close();
}

// Copies the enlarged image made from the unscaled code, not the picture on the label.
void BcShareUrlDialog::copyQrCode()
{
    QApplication::clipboard()->setImage(enlargedQrCode(m_qrImage));
    close();
}

void BcShareUrlDialog::saveQrCode()
{
    const QString proposed =
        QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).filePath(QStringLiteral("qrcode.png"));
    const QImage image = enlargedQrCode(m_qrImage);
    const QString fileName = saveFileDialog()(this, tr("Save File"), proposed, tr("Images (*.png *.jpg *.tif)"));
    if (fileName.isEmpty())
        return;
    // The file type follows the name's ending in lower case, so "code.PNG" gives "png". A name
    // without an ending gives an empty format, which is not among the supported ones and is
    // reported as an error.
    const QByteArray format = QFileInfo(fileName).suffix().toLower().toLatin1();
    QString error;
    bool saved = false;
    // A missing image and an unsupported type are ruled out before writeFileSafely is called, so
    // neither case starts writing to the chosen file.
    if (image.isNull()) {
        error = tr("There is no QR code to save.");
    } else if (!QImageWriter::supportedImageFormats().contains(format)) {
        error = tr("The file type \"%1\" cannot be written.").arg(QString::fromLatin1(format));
    } else {
        // Returning false reports the failed encoding to writeFileSafely; the writer's own message
        // is put into error, which the warning below shows as its detail.
        saved = writeFileSafely(fileName, [&image, &format, &error](QIODevice *device) {
            QImageWriter writer(device, format);
            if (writer.write(image))
                return true;
            error = writer.errorString();
            return false;
        }, &error);
    }
    if (saved) {
        close();
        return;
    }
    // The user keeps the dialog and can choose another place.
    QMessageBox box(QMessageBox::Warning, tr("Save File"), tr("The QR code could not be saved as %1.").arg(QDir::toNativeSeparators(fileName)),
                    QMessageBox::Ok, this);
    box.setInformativeText(error);
    BcDialogRunner::current()->run(&box);
}
