// The About box: the program's name, version and build, the maker's links, the translator's
// credit, and the notices of the libraries the program ships.
#pragma once

#include <QDialog>

class DlgObjectAbout : public QDialog
{
    Q_OBJECT

public:
    explicit DlgObjectAbout(QWidget *parent = nullptr);

    // The About tab's HTML for the dialog's layout direction and the Shift key as it is now.
    QString aboutText() const;

    // The Legal tab's text: the page up to a store marker that follows its first byte.
    static QString legalText(const QByteArray &page);
};
