// "Share": hands a published project's web address over as the link itself, as an
// embed code for other pages and as a QR code. Each form has a button that copies it
// and closes the dialog; the QR code can also be saved as an image file.
#pragma once

#include <QDialog>
#include <QImage>

#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class BcShareUrlDialog : public QDialog
{
    Q_OBJECT

public:
    explicit BcShareUrlDialog(QWidget *parent = nullptr, const QString &link = QString(), bool readOnly = false);
    ~BcShareUrlDialog() override;

    // Runs a dialog of its own, deleted when closed.
    static void showShareDialog(QWidget *parent, const QString &link, bool readOnly);

    // The embed code of a link.
    static QString embedCode(const QString &link);
    // A QR code image with every module a block of 16 by 16 pixels.
    static QImage enlargedQrCode(const QImage &qrCode);

    // The file dialog of "Save as Image", replaced by the tests.
    using SaveFileDialog = std::function<QString(QWidget *parent, const QString &caption, const QString &start,
                                                 const QString &filter)>;
    static SaveFileDialog &saveFileDialog();

    QLineEdit *linkEdit() const { return m_link; }
    QPlainTextEdit *embedEdit() const { return m_embed; }
    QLabel *qrLabel() const { return m_qrLabel; }
    QImage qrImage() const { return m_qrImage; }
    QPushButton *copyLinkButton() const { return m_copyLink; }
    QPushButton *copyEmbedButton() const { return m_copyEmbed; }
    QPushButton *copyQrButton() const { return m_copyQr; }
    QPushButton *saveQrButton() const { return m_saveQr; }

public slots:
    void urlEdited(const QString &text);
    void saveQrCode();
    void copyQrCode();
    void copyUrl();
    void copyIframeCode();

private:
    QPushButton *iconButton(const QString &icon, const QString &toolTip);

    QLineEdit *m_link = nullptr;
    QPlainTextEdit *m_embed = nullptr;
    QLabel *m_qrLabel = nullptr;
    QImage m_qrImage;
    QPushButton *m_copyLink = nullptr;
    QPushButton *m_copyEmbed = nullptr;
    QPushButton *m_copyQr = nullptr;
    QPushButton *m_saveQr = nullptr;
};
