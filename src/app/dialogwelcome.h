// The base of the start-up welcome dialog: reads the maker's news feed while the dialog is
// open and shows its first three items, builds the bottom bar with "Show on startup" and
// "Close", and opens the tutorial and the help. The subclass lays out the page.
#pragma once

#include <QDialog>
#include <QList>
#include <QNetworkReply>
#include <QSslError>
#include <QStringList>
#include <QXmlStreamReader>

class QCheckBox;
class QFrame;
class QListWidgetItem;
class QNetworkAccessManager;
class QTextBrowser;
class QTextDocument;

class DialogWelcome : public QDialog
{
    Q_OBJECT

public:
    explicit DialogWelcome(QWidget *parent = nullptr);

    // Feeds news bytes as they arrive; the page is set when the reply has finished.
    void addNewsData(const QByteArray &data);
    // The news page as it stands, closed as the finished reply closes it.
    QString newsPage() const;
    int newsItemCount() const { return m_itemCount; }
    QCheckBox *showOnStartupBox() const { return m_showOnStartup; }
    QNetworkReply *newsReply() const { return m_reply; }

    // Only web addresses leave the news pane for the browser.
    static bool opensInBrowser(const QUrl &url);

public slots:
    void accept() override;
    void reject() override;

    virtual void newProject();
    virtual void openProject();
    virtual void openRecentProject(QListWidgetItem *item);
    virtual void showGettingStarted();
    virtual void showDocumentation();
    virtual void slotReadyRead();
    virtual void slotReadFinished();
    virtual void slotError(QNetworkReply::NetworkError error);
    virtual void slotSslErrors(const QList<QSslError> &errors);
    void openNewsLink(const QUrl &url);

protected:
    virtual void parseNews();
    virtual QFrame *createButtonBar();
    // The news pane the subclass made; links are opened here, never followed in place.
    void setNewsBrowser(QTextBrowser *browser, QTextDocument *document);
    void storeShowOnStartup();

private:
    QCheckBox *m_showOnStartup = nullptr;
    QNetworkAccessManager *m_network = nullptr;
    QNetworkReply *m_reply = nullptr;
    qsizetype m_fed = 0;
    QXmlStreamReader m_xml;
    QString m_currentElement;
    QString m_link;
    QString m_title;
    QString m_pubDate;
    QTextDocument *m_newsDocument = nullptr;
    QTextBrowser *m_newsBrowser = nullptr;
    QStringList m_html;
    int m_itemCount = 0;
    bool m_textContinues = false;
    QFrame *m_buttonBar = nullptr;
};
