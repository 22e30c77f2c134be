// Choosing the language code of translated content: a main language ("de") or a
// language with its region ("de-CH"), from the platform's locale data or typed in.
#pragma once

#include <QComboBox>
#include <QLabel>
#include <QMap>
#include <QMultiMap>
#include <QString>
#include <QStringList>
#include <QWidget>

class QHBoxLayout;

// Every main language code and language code of the platform's locale data, in its
// order: a main code, then the codes of its locales ("de", "de-DE", "de-AT", ...).
QStringList languageCodes();

// The default title of a translation: the language's own name ("Deutsch" for "de"),
// "English" for "en"; the English names when the platform has no native one.
QString languageDisplayName(const QString &code);

// A combo box as wide as its current entry.
class BcLanguageCombobox : public QComboBox
{
    Q_OBJECT
public:
    explicit BcLanguageCombobox(QWidget *parent = nullptr);

private slots:
    void updateWidth();
};

// Shows the current code; a double click lets the user type any code.
class BcLanguageCodeLabel : public QLabel
{
    Q_OBJECT
public:
    explicit BcLanguageCodeLabel(QWidget *parent = nullptr);

    // The form a typed code is stored in: "_" made "-", the region part upper-cased.
    static QString normalizedCode(const QString &typed);

signals:
    void langCodeEdited(const QString &code);

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;
};

class BcLanguageSelector : public QWidget
{
    Q_OBJECT
public:
    BcLanguageSelector(QWidget *parent, bool allowAutoDetect);

    void setLanguageCode(const QString &code);
    // Offers only these codes (and their main languages); empty offers every language.
    void setAvailableLanguages(const QStringList &codes);
    bool hasLanguage(const QString &code) const;
    // Offers the cloner tag "$(ctag)" as a language, for elements cloned per translation.
    void offerClonerTag();

    QHBoxLayout *layout = nullptr;
    BcLanguageCodeLabel *codeLabel = nullptr;
    BcLanguageCombobox *mainCombo = nullptr;
    BcLanguageCombobox *subCombo = nullptr;
    QString languageCode;

signals:
    void languageSelected(const QString &code);

private slots:
    void mainLanguageChanged();
    void subLanguageSelected();
    void languageCodeEdited(const QString &langCode);

private:
    QMultiMap<QString, QString> subLanguages;
    QMap<QString, QString> languageNames;
    QMap<QString, QString> regionNames;
    QStringList availableLanguages;
    bool allowAutoDetect = false;
    bool updating = false;
};
