/*
 * Sets the application's look and language. The style goes in first, then one palette is derived
 * from the application's current one, with the dark setting taking precedence over the system
 * setting. For the language, English is set as the fallback and replaced only if the program's own
 * translation loads; that same load decides whether the shared and Qt translations are tried at
 * all. The wheel filter works separately, on the objects it is installed on.
 */
#include "app/bctheme.h"

#include "app/bcapplication.h"
#include "common/bcappsettings.h"
#include "common/bclogging.h"
#include "common/bcuisettings.h"
#include "preferences/bclanguage.h"
#include "skin/skinenumerationtables.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDebug>
#include <QLibraryInfo>
#include <QLocale>
#include <QStyleFactory>
#include <QStyleOptionMenuItem>
#include <QTranslator>
#include <QWheelEvent>

namespace {

const QColor linkColour(84, 140, 217);

} // namespace

// The proxy takes ownership of the fusion style it wraps.
BcCustomStyle::BcCustomStyle()
    : QProxyStyle(QStyleFactory::create(QStringLiteral("fusion")))
{
}

void BcCustomStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                                const QWidget *widget) const
{
    if (element == CE_MenuItem && widget && widget->accessibleName() == QLatin1String("categoriesMenu")) {
        if (const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option)) {
            // The option is const, so a copy is altered. Only the left edge moves: with small
            // icons of 16 pixels it becomes -20, which pushes the icon column out of view while
            // the right edge stays in place.
            QStyleOptionMenuItem shifted(*item);
            shifted.rect.setLeft(-(pixelMetric(PM_SmallIconSize, option, widget) + 4));
            QProxyStyle::drawControl(element, &shifted, painter, widget);
            return;
        }
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

bool BcDisableWheelOnControls::eventFilter(QObject *watched, QEvent *event)
{
    auto *control = qobject_cast<QWidget *>(watched);
    if (!control || !(qobject_cast<QAbstractSpinBox *>(control) || qobject_cast<QComboBox *>(control)))
        return QObject::eventFilter(watched, event);
    // Strong focus leaves out focus by wheel. Otherwise turning the wheel could itself focus the
    // control, and the focus test below would then let the value change.
    if (control->focusPolicy() != Qt::StrongFocus)
        control->setFocusPolicy(Qt::StrongFocus);
    if (event->type() == QEvent::Wheel) {
        if (control->hasFocus()) {
            event->accept();
            return false;
        }
        // Both steps are needed: returning true keeps the event from the control, and ignoring it
        // lets Qt offer it to the parent.
        event->ignore();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

// Roles that are not set here keep the colours of the palette passed in.
QPalette BcTheme::darkPalette(QPalette palette)
{
    const QColor window(53, 53, 53);
    const QColor disabled(90, 90, 90);
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::Button, window);
    palette.setColor(QPalette::Base, QColor(100, 100, 100));
    palette.setColor(QPalette::Text, Qt::white);
    palette.setColor(QPalette::Highlight, linkColour);
    palette.setColor(QPalette::ButtonText, Qt::white);
    palette.setColor(QPalette::WindowText, Qt::white);
    palette.setColor(QPalette::Link, linkColour);
    // The calls above name no group and so set all of them; the disabled shades have to come
    // afterwards or they would be overwritten.
    for (QPalette::ColorRole role : {QPalette::Text, QPalette::Highlight, QPalette::WindowText, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, disabled);
    palette.setColor(QPalette::Disabled, QPalette::Base, QColor(60, 60, 60));
    return palette;
}

QPalette BcTheme::lightPalette(QPalette palette)
{
    struct Entry {
        QPalette::ColorRole role;
        QColor colour;
    };
    // QColor built from a QRgb ignores the alpha byte, so these values without one are still
    // opaque.
    const Entry all[] = {
        {QPalette::Window, QColor(QRgb(0xf0f0f0))},      {QPalette::WindowText, QColor(QRgb(0x000000))},
        {QPalette::Base, QColor(QRgb(0xffffff))},        {QPalette::AlternateBase, QColor(QRgb(0xe9e7e3))},
        {QPalette::ToolTipBase, QColor(QRgb(0xffffdc))}, {QPalette::ToolTipText, QColor(QRgb(0x000000))},
        {QPalette::PlaceholderText, QColor(QRgb(0x000000))}, {QPalette::Text, QColor(QRgb(0x000000))},
        {QPalette::Button, QColor(QRgb(0xf0f0f0))},      {QPalette::ButtonText, QColor(QRgb(0x000000))},
        {QPalette::BrightText, QColor(QRgb(0xffffff))},  {QPalette::Light, QColor(QRgb(0xffffff))},
        {QPalette::Midlight, QColor(QRgb(0xe3e3e3))},    {QPalette::Dark, QColor(QRgb(0xa0a0a0))},
        {QPalette::Mid, QColor(QRgb(0xa0a0a0))},         {QPalette::Shadow, QColor(QRgb(0x696969))},
        {QPalette::Highlight, QColor(QRgb(0x0078d7))},   {QPalette::HighlightedText, QColor(QRgb(0xffffff))},
        {QPalette::Link, linkColour},              {QPalette::LinkVisited, QColor(QRgb(0xff00ff))},
    };
    // Every group first gets the full table, and the exceptions below then replace single entries.
    // Disabled WindowText, for example, starts as 000000 and ends as 787878, so this order must be
    // kept.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Disabled, QPalette::Inactive})
        for (const Entry &entry : all)
            palette.setColor(group, entry.role, entry.colour);
    const Entry disabled[] = {
        {QPalette::WindowText, QColor(QRgb(0x787878))}, {QPalette::Base, QColor(QRgb(0xf0f0f0))},
        {QPalette::AlternateBase, QColor(QRgb(0xf7f7f7))}, {QPalette::Text, QColor(QRgb(0x787878))},
        {QPalette::ButtonText, QColor(QRgb(0x787878))}, {QPalette::Midlight, QColor(QRgb(0xf7f7f7))},
        {QPalette::Shadow, QColor(QRgb(0x000000))},
    };
    for (const Entry &entry : disabled)
        palette.setColor(QPalette::Disabled, entry.role, entry.colour);
    // A selection in an inactive window turns light grey, and its text has to turn black with it,
    // since the table's white would hardly show on f0f0f0.
    palette.setColor(QPalette::Inactive, QPalette::Highlight, QColor(QRgb(0xf0f0f0)));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText, QColor(QRgb(0x000000)));
    return palette;
}

QPalette BcTheme::systemPalette(QPalette palette)
{
    palette.setColor(QPalette::Link, linkColour);
    return palette;
}

void BcTheme::apply(QApplication *application)
{
    QApplication::setStyle(new BcCustomStyle);
    // Read after the style is set, so the changes start from the palette in force with the new
    // style.
    QPalette palette = QApplication::palette();
    if (BcUiSettings::darkTheme())
        palette = darkPalette(palette);
    else if (BcAppSettings::systemTheme.value())
        palette = systemPalette(palette);
    else
        palette = lightPalette(palette);
    application->setPalette(palette);
}

QList<QTranslator *> BcTheme::installLanguage(QApplication *application)
{
    // Set before anything is loaded, so a language without a translation file leaves English
    // current.
    setCurrentLanguage(QStringLiteral("en"));
    QString code = BcAppSettings::language.value();
    // The system name includes the territory, such as "de_DE". QTranslator shortens a name at its
    // underscores when no file matches, so a file for plain "de" is found as well.
    if (code.isEmpty())
        code = QLocale::system().name();
    qCDebug(lcApp).noquote() << QString(QLatin1String("Language ") + code);
    const QString folder = translationsFolder();
    qCDebug(lcApp).noquote() << QString(QLatin1String("Language path '") + folder + "'.");

    QList<QTranslator *> installed;
    // Tries each name in every folder before the next name and stops at the first file that loads.
    // An installed translator belongs to the application; one that found nothing is deleted and
    // not listed.
    auto load = [&](const QStringList &names, const QStringList &folders) {
        auto *translator = new QTranslator(application);
        for (const QString &name : names)
            for (const QString &where : folders)
                if (translator->load(name, where)) {
                    QCoreApplication::installTranslator(translator);
                    installed.append(translator);
                    return true;
                }
        delete translator;
        return false;
    };

    const QString product = QString::fromLatin1(BcBuild::productName).toLower();
    // The program's own file may follow either naming pattern. Without it no Qt translation is
    // installed either, which avoids a mix of languages in one window.
    if (!load({product + QLatin1Char('_') + code, product + QStringLiteral("-app-") + code}, {folder})) {
        if (code != QLatin1String("en"))
            qCDebug(lcApp).noquote() << QString(QLatin1String("Language not found in '") + folder + "'!");
    } else {
        setCurrentLanguage(code);
        const QString qtFolder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
        // The results of these three loads are not checked: each file is optional. For the Qt
        // files the program's folder comes first, so a copy there wins over the one in Qt's own
        // folder.
        load({QStringLiteral("common_") + code}, {folder});
        load({QStringLiteral("qt_") + code}, {folder, qtFolder});
        load({QStringLiteral("qtbase_") + code}, {folder, qtFolder});
        // A right-to-left language such as Arabic mirrors the layout of the whole application.
        application->setLayoutDirection(QLocale(code).textDirection());
    }
    // The skins' display names follow the language.
    initSkinEnumerationTables();
    return installed;
}
