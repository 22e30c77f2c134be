/*
 * Builds a dialog with two tabs, one from HTML put together in aboutText and one from a page in
 * the program's resources cut by legalText. Both texts are set once, in the constructor, so the
 * layout direction, the language and the Shift key count as they are at that moment. Holding Shift
 * while the dialog is being opened adds the commit line; pressing it later changes nothing.
 */
#include "app/dlgobjectabout.h"

#include "app/bcapplication.h"
#include "common/bcuisettings.h"
#include "preferences/bclanguage.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

DlgObjectAbout::DlgObjectAbout(QWidget *parent)
    : QDialog(parent)
{
    auto *layout = new QVBoxLayout;
    auto *tabs = new QTabWidget;
    auto *about = new QLabel(aboutText());
    about->setMargin(10);
    about->setOpenExternalLinks(true);
    about->setAutoFillBackground(false);
    about->setTextInteractionFlags(Qt::TextBrowserInteraction);
    tabs->addTab(about, tr("About"));

    auto *legal = new QLabel;
    legal->setBackgroundRole(QPalette::Base);
    legal->setAutoFillBackground(true);
    legal->setOpenExternalLinks(true);
    legal->setTextFormat(Qt::RichText);
    QFile page(QStringLiteral(":/resources/legal.html"));
    // If the page cannot be opened the tab stays, with an empty label.
    if (page.open(QIODevice::ReadOnly))
        legal->setText(legalText(page.readAll()));
    legal->setMargin(10);
    // The lines wrap at the dialog's width; only a long page scrolls, downwards.
    legal->setWordWrap(true);
    legal->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto *area = new QScrollArea;
    // Lets the area fit the label to its own width; the word wrap depends on that, since there is
    // no horizontal scroll bar.
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setWidget(legal);
    tabs->addTab(area, tr("Legal"));

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    // Close has the reject role, so the button box emits rejected, not accepted.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    QPushButton *aboutQt = buttons->addButton(tr("About Qt"), QDialogButtonBox::ActionRole);
    connect(aboutQt, &QPushButton::clicked, this, [this] { QMessageBox::aboutQt(this, QString()); });

    layout->addWidget(tabs, 1);
    layout->addWidget(buttons, 0);
    setLayout(layout);
    setWindowTitle(tr("About %1").arg(QLatin1String(BcBuild::productName)));
}

// The position is counted in bytes, so the page is cut before it is decoded. A marker at byte 1200
// keeps the first 1200 bytes; without a marker indexOf gives -1 and the whole page is used, as it
// is for a marker at 0.
QString DlgObjectAbout::legalText(const QByteArray &page)
{
    const int marker = page.indexOf("<!-- MACAPPSTORE -->");
    return QString::fromUtf8(marker > 0 ? page.left(marker) : page);
}

QString DlgObjectAbout::aboutText() const
{
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    // U+202D forces left-to-right order, which keeps the build number and the commit text readable
    // in a right-to-left layout.
    const QString mark = rightToLeft ? QString(QChar(0x202D)) : QString();
    QString text = QStringLiteral("<h1>Turnscope</h1><br>");
    text += QStringLiteral("<b>") + tr("Object Movie Creator") + QStringLiteral("</b><br>");
    text += tr("Version %1").arg(QLatin1String(BcBuild::version)) + QLatin1Char(' ') + tr("64bit")
        + QStringLiteral(" Canon<br>");
    // The Qt version the program was built with, not the one it happens to run on.
    text += tr("Revision") + QStringLiteral("&nbsp;") + mark + QLatin1String(BcBuild::buildNumber) + QLatin1Char('/')
        + QLatin1String(QT_VERSION_STR) + QStringLiteral("<br>");
    // Asks the system for the keys held down now, rather than relying on the last event the
    // program handled.
    if (QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier)
        text += tr("Commit:") + QStringLiteral("&nbsp;") + mark + QLatin1String(BcBuild::revision)
            + QStringLiteral("<br>");
    QString built = QStringLiteral("Build date: %1, %2<br>")
                        .arg(QLatin1String(BcBuild::buildDate), QLatin1String(BcBuild::buildTime));
    // Non-breaking spaces keep the date on one line. The replacement runs over the tag as well,
    // which works only because "<br>" contains no space.
    built.replace(QLatin1Char(' '), QStringLiteral("&nbsp;"));
    text += built;
    text += tr("&copy; Bramble Crest Software. All rights reserved.") + QStringLiteral("<br>");

    // %1 is the label and %2 the value in both forms; right-to-left only swaps their cells. Both
    // go in with one arg call, so a percent sign in an address is not taken for a placeholder.
    const QString row = rightToLeft ? QStringLiteral("<tr><td>%2</td><td>%1</td></tr>")
                                    : QStringLiteral("<tr><td>%1</td><td>%2</td></tr>");
    // Escaped because each address is used both inside a quoted attribute and as visible text.
    const QString site = BcUiSettings::makerAddress(BcUiSettings::MakerAddress::Site).toHtmlEscaped();
    const QString mail = BcUiSettings::makerAddress(BcUiSettings::MakerAddress::SupportMail).toHtmlEscaped();
    text += QStringLiteral("<table>");
    text += row.arg(tr("Web:"), QStringLiteral("<a href=\"%1\">%1</a>").arg(site));
    text += row.arg(tr("email:"), QStringLiteral("<a href=\"mailto:%1\">%1</a>").arg(mail));
    text += QStringLiteral("</table>");

    const QString language = currentLanguage();
    if (!language.isEmpty() && language != QLatin1String("en")) {
        //: Put your name and link here. This will appear in the 'About' dialog
        const QString credit = QCoreApplication::translate(
            "CurrentLanguage", "Translation by <a href=\"https://turnscope.app\">Your Name</a>.");
        // An untranslated credit comes back as the source text with "Your Name" in it, and is then
        // left out.
        if (!credit.contains(QLatin1String("Your Name")))
            text += QStringLiteral("<p style='white-space:pre'>") + credit + QStringLiteral("</p>");
    }
    return QStringLiteral("<table height=\"100%\" width=\"100%\"><tr><td align=\"center\"><img "
                          "src=\":/images/turnscope_icon_512.png\" hspace=\"20\" width=\"256\" height=\"256\"></td><td>")
        + text + QStringLiteral("</td></tr></table>");
}
