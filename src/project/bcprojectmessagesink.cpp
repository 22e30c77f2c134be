#include "project/bcprojectmessagesink.h"

#include "common/bcuisettings.h"

#include <QFileDialog>
#include <QMessageBox>

namespace bcprojectmessagesink {

class MessageBoxSink final : public BcProjectMessageSink
{
public:
    void warning(QWidget *parent, const QString &title, const QString &text) override
    {
        QMessageBox::warning(parent, title, text, QMessageBox::Ok);
    }

    void information(QWidget *parent, const QString &title, const QString &text) override
    {
        QMessageBox::information(parent, title, text, QMessageBox::Ok);
    }

    QString saveFileName(QWidget *parent, const QString &caption, const QString &proposed, const QString &filter,
                         bool nativeOptions) override
    {
        const QFileDialog::Options options = nativeOptions ? BcUiSettings::fileDialogOptions() : QFileDialog::Options();
        return QFileDialog::getSaveFileName(parent, caption, proposed, filter, nullptr, options);
    }

    Answer question(QWidget *parent, const QString &title, const QString &text, bool withCancel) override
    {
        QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No;
        if (withCancel)
            buttons |= QMessageBox::Cancel;
        switch (QMessageBox::question(parent, title, text, buttons)) {
        case QMessageBox::Yes:
            return Yes;
        case QMessageBox::No:
            return No;
        default:
            return Cancel;
        }
    }
};

BcProjectMessageSink *installedSink = nullptr;

} // namespace bcprojectmessagesink

BcProjectMessageSink &BcProjectMessageSink::instance()
{
    static bcprojectmessagesink::MessageBoxSink boxes;
    if (bcprojectmessagesink::installedSink)
        return *bcprojectmessagesink::installedSink;
    return boxes;
}

void BcProjectMessageSink::setInstance(BcProjectMessageSink *sink)
{
    bcprojectmessagesink::installedSink = sink;
}
