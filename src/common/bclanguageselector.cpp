/*
 * Lists the platform's locales and lets the user choose a code such as pt or pt-BR through a
 * language combo, a region combo or typing. walkLocales feeds both languageCodes() and the
 * selector's lookup tables. A new main language refills the region combo, whose row then sets
 * languageCode and the label. The updating flag holds back languageSelected while that combo is
 * refilled, because clearing and adding rows moves the selection by itself. Codes are written with
 * a dash, where QLocale names have an underscore.
 */
#include "common/bclanguageselector.h"

#include "common/bcdialogrunner.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLocale>
#include <QSet>
#include <QStandardItemModel>

#include <functional>

namespace bclanguageselector {

// The platform's locales in its order, without the C locale and the enumeration's
// placeholder entry; languageChanged tells the first locale of each language.
void walkLocales(const std::function<void(const QLocale &, const QString &main, const QString &code,
                                          bool languageChanged)> &visit)
{
    const QList<QLocale> locales =
        QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
    // No language has the number -1, so the first locale visited counts as a change.
    int previous = -1;
    for (const QLocale &locale : locales) {
        const int language = int(locale.language());
        if (language == int(QLocale::C) || language == 220)
            continue;
        const QString name = locale.name();
        // For the name pt_BR, main is pt and code is pt-BR.
        const QString main = name.section(QLatin1Char('_'), 0, 0);
        QString code = name;
        code.replace(QLatin1Char('_'), QLatin1Char('-'));
        visit(locale, main, code, language != previous);
        previous = language;
    }
}

QString mainPart(const QString &code)
{
    return code.section(QLatin1Char('-'), 0, 0);
}

QString systemLanguageCode()
{
    return QLocale::system().name().replace(QLatin1Char('_'), QLatin1Char('-'));
}

} // namespace bclanguageselector

using bclanguageselector::mainPart;

QStringList languageCodes()
{
    QStringList codes;
    // Locales that differ only in script have the same name, so a code can come up more than once;
    // the set keeps its first place in the list.
    QSet<QString> seen;
    const auto add = [&](const QString &code) {
        if (!seen.contains(code)) {
            seen.insert(code);
            codes << code;
        }
    };
    bclanguageselector::walkLocales([&](const QLocale &, const QString &main, const QString &code, bool changed) {
        // The bare language goes in ahead of its regions, for example de before de-AT.
        if (changed)
            add(main);
        add(code);
    });
    return codes;
}

QString languageDisplayName(const QString &code)
{
    // QLocale takes a bare en as the United States locale and can give the name of that variety,
    // so plain English is answered here.
    if (code == QLatin1String("en"))
        return QStringLiteral("English");
    const QLocale locale(code);
    const QString native = locale.nativeLanguageName();
    if (!native.isEmpty())
        return native;
    const QString language = QLocale::languageToString(locale.language());
    if (!code.contains(QLatin1Char('-')))
        return language;
    // Without a native name the English names are joined, in the form Portuguese/Brazil.
    return QStringLiteral("%1/%2").arg(language, QLocale::territoryToString(locale.territory()));
}

// ---- BcLanguageCombobox ----

BcLanguageCombobox::BcLanguageCombobox(QWidget *parent)
    : QComboBox(parent)
{
    connect(this, &QComboBox::currentIndexChanged, this, &BcLanguageCombobox::updateWidth);
}

void BcLanguageCombobox::updateWidth()
{
    // The width follows the current text rather than the longest entry, so the combo shrinks and
    // grows with each choice.
    setFixedWidth(QFontMetrics(font()).horizontalAdvance(currentText()) + 30);
}

// ---- BcLanguageCodeLabel ----

BcLanguageCodeLabel::BcLanguageCodeLabel(QWidget *parent)
    : QLabel(parent)
{
    QFont small = font();
    small.setPointSize(10);
    setFont(small);
    setToolTip(tr("Double-click to edit."));
}

QString BcLanguageCodeLabel::normalizedCode(const QString &typed)
{
    QString code = typed;
    code.replace(QLatin1Char('_'), QLatin1Char('-'));
    const qsizetype dash = code.indexOf(QLatin1Char('-'));
    // Only the part from the dash on is put in capitals: pt_br becomes pt-BR, while a code without
    // a dash keeps its case.
    if (dash >= 0)
        code = code.left(dash) + code.mid(dash).toUpper();
    return code;
}

void BcLanguageCodeLabel::mouseDoubleClickEvent(QMouseEvent *event)
{
    QLabel::mouseDoubleClickEvent(event);
    QInputDialog dialog(this);
    dialog.setWindowTitle(tr("Enter Language Code"));
    dialog.setLabelText(tr("Language Code:"));
    dialog.setTextValue(text());
    if (BcDialogRunner::current()->run(&dialog) != QDialog::Accepted)
        return;
    const QString typed = dialog.textValue();
    // An empty entry counts as a cancel, so the code cannot be cleared from here.
    if (typed.isEmpty())
        return;
    emit langCodeEdited(normalizedCode(typed));
}

// ---- BcLanguageSelector ----

BcLanguageSelector::BcLanguageSelector(QWidget *parent, bool allowAutoDetect)
    : QWidget(parent)
    , layout(new QHBoxLayout)
    , codeLabel(new BcLanguageCodeLabel(this))
    , mainCombo(new BcLanguageCombobox(this))
    , subCombo(new BcLanguageCombobox(this))
    , allowAutoDetect(allowAutoDetect)
{
    layout->setContentsMargins(0, 0, 0, 0);
    setLayout(layout);
    layout->addWidget(mainCombo);
    layout->addWidget(subCombo);
    layout->addSpacing(5);
    layout->addWidget(codeLabel, 0, Qt::AlignVCenter);

    bclanguageselector::walkLocales([this](const QLocale &locale, const QString &main, const QString &code,
                                           bool changed) {
        if (changed) {
            languageNames[main] = QLocale::languageToString(locale.language());
            // The bare code is stored next to the regional ones but gets no region name of its own
            // here; mainLanguageChanged offers it as the <Main> row.
            subLanguages.insert(main, main);
        }
        subLanguages.insert(main, code);
        regionNames[code] = QLocale::territoryToString(locale.territory());
    });
    for (auto it = languageNames.cbegin(); it != languageNames.cend(); ++it)
        mainCombo->addItem(it.value(), it.key());
    // Sorting has to come before Auto Detect is inserted, or that row would be sorted in among the
    // languages. setLanguageCode expects it at row 0.
    mainCombo->model()->sort(0, Qt::AscendingOrder);
    if (allowAutoDetect) {
        mainCombo->insertItem(0, tr("Auto Detect"), QString());
        mainCombo->insertSeparator(1);
    }

    // Connected only after the main combo is filled, so filling it runs none of these slots.
    connect(mainCombo, &QComboBox::currentIndexChanged, this, &BcLanguageSelector::mainLanguageChanged);
    connect(subCombo, &QComboBox::currentIndexChanged, this, &BcLanguageSelector::subLanguageSelected);
    connect(codeLabel, &BcLanguageCodeLabel::langCodeEdited, this, &BcLanguageSelector::languageCodeEdited);
    setLanguageCode(bclanguageselector::systemLanguageCode());
}

void BcLanguageSelector::mainLanguageChanged()
{
    updating = true;
    subCombo->clear();
    const QString main = mainCombo->currentIndex() >= 0 ? mainCombo->currentData().toString() : QString();
    QStringList codes;
    for (const QString &code : subLanguages.values(main)) {
        // The table can hold a code several times, once for each script of the same region.
        if (!codes.contains(code))
            codes << code;
    }
    // Keyed by region name, the map puts the rows in alphabetical order.
    QMap<QString, QString> byName;
    for (const QString &code : std::as_const(codes)) {
        // An empty list of available languages means no restriction.
        if (!availableLanguages.isEmpty() && !availableLanguages.contains(code))
            continue;
        const QString name = regionNames.value(code);
        if (!name.isEmpty())
            byName.insert(name, code);
    }
    subCombo->addItem(tr("<Main>"), main);
    for (auto it = byName.cbegin(); it != byName.cend(); ++it)
        subCombo->addItem(it.key(), it.value());
    updating = false;
    subCombo->setCurrentIndex(subCombo->findData(main, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive));
    // With a language chosen, adding the <Main> row has already selected it while updating was
    // set. The setCurrentIndex above then changes nothing and sends no signal, so this direct call
    // is what announces the new language.
    subLanguageSelected();
}

void BcLanguageSelector::subLanguageSelected()
{
    languageCode = subCombo->currentIndex() >= 0 ? subCombo->currentData().toString() : QString();
    codeLabel->setText(languageCode);
    if (!updating)
        emit languageSelected(languageCode);
}

// Takes the typed code without looking it up in the combos, so a code the platform does not list
// can be used too.
void BcLanguageSelector::languageCodeEdited(const QString &langCode)
{
    languageCode = langCode;
    emit languageSelected(langCode);
}

void BcLanguageSelector::setLanguageCode(const QString &code)
{
    updating = true;
    const QString simplified = code.simplified();
    languageCode = simplified;
    codeLabel->setText(simplified);
    if (simplified.isEmpty() && allowAutoDetect) {
        subCombo->hide();
        codeLabel->hide();
        mainCombo->setCurrentIndex(0);
    } else {
        subCombo->show();
        codeLabel->show();
        const auto flags = Qt::MatchExactly | Qt::MatchCaseSensitive;
        // The main combo has to move first, because its change refills the region combo that the
        // next step searches. For pt-BR, pt is chosen here and pt-BR among its regions after that;
        // a bare pt finds the <Main> row.
        mainCombo->setCurrentIndex(mainCombo->findData(mainPart(simplified), Qt::UserRole, flags));
        subCombo->setCurrentIndex(subCombo->findData(simplified, Qt::UserRole, flags));
    }
    updating = false;
}

void BcLanguageSelector::setAvailableLanguages(const QStringList &codes)
{
    // Stored before the main combo is refilled: adding its first row already runs
    // mainLanguageChanged, which filters the regions by this list.
    availableLanguages = codes;
    QMap<QString, QString> byName;
    for (const QString &code : codes) {
        const QString main = mainPart(code);
        // Codes of one language share a key, so pt-BR and pt-PT together give a single row with
        // the data pt.
        byName.insert(QLocale::languageToString(QLocale(code).language()), main);
    }
    mainCombo->clear();
    for (auto it = byName.cbegin(); it != byName.cend(); ++it)
        mainCombo->addItem(it.key(), it.value());
    mainCombo->model()->sort(0, Qt::AscendingOrder);
    setLanguageCode(languageCode);
}

// Only the main part of the code is compared: with en-US available, en-GB is reported as present
// too. While no list has been set, every code is.
bool BcLanguageSelector::hasLanguage(const QString &code) const
{
    if (availableLanguages.isEmpty())
        return true;
    const QString main = mainPart(code);
    for (const QString &entry : availableLanguages) {
        if (entry.startsWith(main))
            return true;
    }
    return false;
}

// Adds a placeholder tag as the top row and to the available languages, so that hasLanguage
// accepts it. The tag contains no dash, so mainPart returns it whole and setLanguageCode can find
// its row. Call this after setAvailableLanguages, which clears the combo and replaces the list,
// and would drop the tag.
void BcLanguageSelector::offerClonerTag()
{
    const QString tag = QStringLiteral("$(ctag)");
    mainCombo->insertItem(0, QIcon(), tr("From Cloner"), tag);
    mainCombo->insertSeparator(1);
    availableLanguages << tag;
}
