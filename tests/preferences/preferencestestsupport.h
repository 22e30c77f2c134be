// The settings dialog as the tests open it: the registry and the folder look-ups of the
// application stand in with temporary folders, and boxes are answered by a fake.
#pragma once

#include "common/bcappsettings.h"
#include "common/widgettestsupport.h"
#include "preferences/bcglobalshortcuts.h"
#include "preferences/bcpreferencesservices.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QPushButton>
#include <QMessageBox>
#include <QSettings>
#include <QTemporaryDir>

#include <memory>

// Accepts the dialog as a user does, through its OK button.
inline void pressOk(QWidget &dialog)
{
    dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
}

class PreferencesFixture
{
public:
    PreferencesFixture()
    {
        QSettings().clear();
        registry.registerMainShortcuts();
        BcPreferencesServices services;
        services.shortcuts = &registry;
        const QString root = folders.path();
        auto folder = [root](const BcAppSetting<QString> &setting) {
            return [root, setting = &setting] {
                // An explicit choice wins, as in the layers that own these folders.
                const QString stored = setting->value();
                const QString name = setting->key().section(QLatin1Char('/'), 1);
                const QString path = stored.isEmpty() ? root + QLatin1Char('/') + name : stored;
                QDir().mkpath(path);
                return QDir(path).absolutePath();
            };
        };
        services.skinDirectory = folder(BcAppSettings::skinFolder);
        services.skinComponentsDirectory = folder(BcAppSettings::skinComponentsFolder);
        services.htmlTemplateDirectory = folder(BcAppSettings::htmlTemplateFolder);
        services.outputTemplateDirectory = folder(BcAppSettings::outputTemplateFolder);
        services.turntableDirectory = folder(BcAppSettings::turntableFolder);
        services.autoBackupDirectory = [root] { return root + QStringLiteral("/Autobackup"); };
        BcPreferencesServices::current() = services;

        dialogs.fake->respond = [this](QDialog *dialog) {
            if (auto *box = qobject_cast<QMessageBox *>(dialog)) {
                boxes.append(box->text());
                return int(answer);
            }
            return respond ? respond(dialog) : int(QDialog::Rejected);
        };
    }

    ~PreferencesFixture() { BcPreferencesServices::current() = BcPreferencesServices(); }

    QString folderPath(const QString &name) const { return folders.path() + QLatin1Char('/') + name; }

    QTemporaryDir folders;
    BcGlobalShortcuts registry;
    WidgetTestSupport::FakeDialogs dialogs;
    // Texts of the message boxes shown, and the button that answers them.
    QStringList boxes;
    QMessageBox::StandardButton answer = QMessageBox::Ok;
    // Answers every other dialog.
    std::function<int(QDialog *)> respond;
};
