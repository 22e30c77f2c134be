/*
 * Requests the news feed on construction and turns it into one HTML page held in pieces in m_html.
 * Bytes go from slotReadyRead through addNewsData to the stream reader, and parseNews appends each
 * finished item. The pane changes only in slotReadFinished, which joins the pieces and closes the
 * page. A subclass supplies the pane through setNewsBrowser and places the bar from
 * createButtonBar; the code copes when either is left out. Both ways of closing ask for the
 * automatic update check, but only accept stores the check box.
 */
#include "app/dialogwelcome.h"

#include "app/bcapplication.h"
#include "common/bcappsettings.h"
#include "common/bclogging.h"
#include "common/boundary/bcoutsidereply.h"
#include "common/bcuisettings.h"

#include <QCheckBox>
#include <QDebug>
#include <QDesktopServices>
#include <QFrame>
#include <QHBoxLayout>
#include <QNetworkAccessManager>
#include <QPushButton>
#include <QSysInfo>
#include <QTextBrowser>
#include <QTextDocument>

namespace {

const char newsEnd[] = "</body></html>";

} // namespace

DialogWelcome::DialogWelcome(QWidget *parent)
    : QDialog(parent, Qt::WindowTitleHint)
{
    const bool dark = BcUiSettings::darkTheme();
    const QPalette colours = palette();
    // These pieces open the page and newsPage closes it, so whatever is appended in between lands
    // in the body. The palette's colours are written in as fixed names; a later theme change does
    // not reach them.
    m_html << QStringLiteral("<html><head><title>Bramble Crest News</title>\n")
           << QStringLiteral("<style>body {font-family: Arial, Helvetica, sans-serif; margin: 0; border: 0; "
                             "background-color:%1} a:link {color: %2; text-decoration: none;} a:hover "
                             "{text-decoration: underline;} small {color: %3}; </style>\n")
                  .arg(colours.color(QPalette::Window).name(), colours.color(QPalette::Link).name(),
                       dark ? QStringLiteral("white") : QStringLiteral("black"))
           << QStringLiteral("</head>\n") << QStringLiteral("<body>\n");

    m_network = new BcOutsideNetwork(BcOutsideKind::NewsFeed, this);
    QNetworkRequest request(BcUiSettings::makerUrl(BcUiSettings::MakerAddress::NewsFeed));
    const BcApplication *application = BcApplication::instance();
    const QString agent = application ? application->userAgent() : productVersionString();
    request.setRawHeader("User-Agent", agent.toLatin1() + ' ' + QSysInfo::prettyProductName().toLatin1());
    m_reply = m_network->get(request);
    connect(m_reply, &QNetworkReply::readyRead, this, &DialogWelcome::slotReadyRead);
    connect(m_reply, &QNetworkReply::finished, this, &DialogWelcome::slotReadFinished);
    connect(m_reply, &QNetworkReply::errorOccurred, this, &DialogWelcome::slotError);
    connect(m_reply, &QNetworkReply::sslErrors, this, &DialogWelcome::slotSslErrors);
}

void DialogWelcome::setNewsBrowser(QTextBrowser *browser, QTextDocument *document)
{
    m_newsBrowser = browser;
    m_newsDocument = document;
    browser->setOpenExternalLinks(false);
    // The browser still emits anchorClicked but loads nothing itself, which leaves openNewsLink to
    // decide.
    browser->setOpenLinks(false);
    connect(browser, &QTextBrowser::anchorClicked, this, &DialogWelcome::openNewsLink);
}

// A relative link has an empty scheme and is refused, as are file: and mailto: addresses.
bool DialogWelcome::opensInBrowser(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

void DialogWelcome::openNewsLink(const QUrl &url)
{
    if (opensInBrowser(url))
        QDesktopServices::openUrl(url);
}

// The pieces may be cut anywhere, even inside a tag: the reader keeps its state and goes on when
// more data is added.
void DialogWelcome::addNewsData(const QByteArray &data)
{
    m_xml.addData(data);
    parseNews();
}

void DialogWelcome::slotReadyRead()
{
    // The feed as far as it has come, within its limit: the part not yet parsed.
    const QByteArray body = BcOutsideReply::body(m_reply);
    // The body is taken from its start each time and m_fed counts the bytes already parsed: with
    // 1000 fed and 1500 there, mid(1000) passes on the last 500.
    addNewsData(body.mid(m_fed));
    m_fed = body.size();
}

void DialogWelcome::parseNews()
{
    while (!m_xml.atEnd()) {
        const QXmlStreamReader::TokenType token = m_xml.readNext();
        // Text that arrives in pieces comes as several tokens: the pieces of one text
        // belong together, a text after other tokens replaces the stored one.
        const bool continuing = m_textContinues;
        // Cleared by every token and set again only by text that was taken up. Two text tokens in
        // a row, "Road" and " trip", thus give "Road trip", while a tag between them makes the
        // second replace the first.
        m_textContinues = false;
        if (token == QXmlStreamReader::StartElement) {
            m_currentElement = m_xml.name().toString();
        } else if (token == QXmlStreamReader::EndElement && m_xml.name() == QLatin1String("item")) {
            // Later items are counted but not shown. The date is cut before it is escaped, so no
            // entity is split: "Mon, 06 Jan 2025 10:00:00 GMT" becomes "Mon, 06 Jan 2025". One arg
            // call fills all three places, so a "%2" inside a link stays as it is.
            if (m_itemCount < 3) {
                // Feed text is shown as text: nothing in it can add markup or script.
                m_html << QStringLiteral("<a href=\"%1\">%2</a><br><small>%3<br><br></small>")
                              .arg(m_link.toHtmlEscaped(), m_title.toHtmlEscaped(),
                                   m_pubDate.left(16).toHtmlEscaped());
            }
            ++m_itemCount;
            // Cleared so that an item lacking one of these does not show its predecessor's.
            m_title.clear();
            m_link.clear();
            m_pubDate.clear();
        } else if (token == QXmlStreamReader::Characters && (continuing || !m_xml.isWhitespace())) {
            // m_currentElement keeps its name after the end tag. The line break behind a closing
            // title tag would therefore replace the title, had the condition above not dropped
            // white space that continues no text.
            QString *stored = nullptr;
            if (m_currentElement == QLatin1String("title"))
                stored = &m_title;
            else if (m_currentElement == QLatin1String("link"))
                stored = &m_link;
            else if (m_currentElement == QLatin1String("pubDate"))
                stored = &m_pubDate;
            if (stored) {
                if (!continuing)
                    stored->clear();
                stored->append(m_xml.text());
            }
            m_textContinues = true;
        }
    }
    // Running out of data is normal between two pieces of the feed, so that error is not logged.
    if (m_xml.hasError() && m_xml.error() != QXmlStreamReader::PrematureEndOfDocumentError)
        qCDebug(lcApp).noquote() << QStringLiteral("XML ERROR: %1: %2").arg(m_xml.lineNumber()).arg(m_xml.errorString());
}

QString DialogWelcome::newsPage() const
{
    return m_html.join(QString()) + QStringLiteral("<small><a href=\"%1\">&lt;%2&gt;</a></small>")
                                        .arg(BcUiSettings::makerAddress(BcUiSettings::MakerAddress::Blog).toHtmlEscaped(),
                                             tr("more"))
        + QLatin1String(newsEnd);
}

// Qt emits finished after an error too, so the heading slotError added is shown along with the
// items parsed before it.
void DialogWelcome::slotReadFinished()
{
    const QString page = newsPage();
    m_html = QStringList{page};
    if (m_newsDocument)
        m_newsDocument->setHtml(page);
}

void DialogWelcome::slotError(QNetworkReply::NetworkError error)
{
    m_html << QStringLiteral("<h4>Network error</h4>");
    qCDebug(lcApp) << "News feed error" << error;
}

// The errors are only logged. Nothing here calls ignoreSslErrors, so Qt gives the request up and
// reports it as failed.
void DialogWelcome::slotSslErrors(const QList<QSslError> &errors)
{
    for (const QSslError &error : errors)
        qCDebug(lcApp).noquote() << error.errorString();
}

QFrame *DialogWelcome::createButtonBar()
{
    m_buttonBar = new QFrame;
    m_buttonBar->setFrameShape(QFrame::NoFrame);
    auto *layout = new QHBoxLayout(m_buttonBar);
    m_showOnStartup = new QCheckBox(tr("Show on startup"));
    m_showOnStartup->setChecked(true);
    layout->addWidget(m_showOnStartup);
    layout->addStretch();
    auto *close = new QPushButton(tr("Close"));
    connect(close, &QPushButton::clicked, this, &DialogWelcome::accept);
    layout->addWidget(close);
    return m_buttonBar;
}

void DialogWelcome::storeShowOnStartup()
{
    if (m_showOnStartup)
        BcAppSettings::welcomeScreen.setValue(m_showOnStartup->isChecked());
}

void DialogWelcome::accept()
{
    storeShowOnStartup();
    QDialog::accept();
    BcApplication::requestAutomaticUpdateCheck();
}

// Leaves the "Show on startup" setting as it was, whatever the box shows.
void DialogWelcome::reject()
{
    QDialog::reject();
    BcApplication::requestAutomaticUpdateCheck();
}

// The base knows no project window, so its three project slots only close the dialog.
void DialogWelcome::newProject()
{
    accept();
}

void DialogWelcome::openProject()
{
    accept();
}

void DialogWelcome::openRecentProject(QListWidgetItem *)
{
    accept();
}

void DialogWelcome::showGettingStarted()
{
    // Dots and spaces become underscores for the path: version 4.0.1a opens "/tutorial/4/4_0_1a".
    QString version = QCoreApplication::applicationVersion();
    version.replace(QLatin1Char(' '), QLatin1Char('_'));
    version.replace(QLatin1Char('.'), QLatin1Char('_'));
    QDesktopServices::openUrl(
        BcUiSettings::makerUrl(BcUiSettings::MakerAddress::Tutorial, QStringLiteral("/tutorial/4/") + version));
}

void DialogWelcome::showDocumentation()
{
    BcApplication::helpUrl(QString(), QString());
}
