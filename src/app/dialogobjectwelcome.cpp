/*
 * Lays out the start page in two columns, projects on the left and help and news on the right, and
 * passes each project choice on to the window it was opened for. The base class has already
 * requested the news when this constructor runs; setNewsBrowser tells it which pane to fill. The
 * three project slots act on the window first and call accept() last, which stores the start-up
 * check box and asks for the update check.
 */
#include "app/dialogobjectwelcome.h"

#include "app/dlgobjectmainwindow.h"
#include "common/bcappsettings.h"
#include "common/bcimageutils.h"
#include "common/bclogging.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QTextBrowser>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {

// One of the page's four big buttons, in a row of its own at the left of the column.
QPushButton *addBigButton(QVBoxLayout *column, const QString &text, const QString &icon)
{
    auto *button = new QPushButton(QIcon(icon), QLatin1Char(' ') + text);
    QFont font = button->font();
    font.setPointSize(13);
    button->setFont(font);
    button->setIconSize(QSize(48, 48));
    button->setFlat(true);
    // Push buttons in a dialog are auto-default, so Enter could press one of these; both settings
    // are switched off to prevent that.
    button->setDefault(false);
    button->setAutoDefault(false);
    button->setCursor(Qt::PointingHandCursor);
    auto *row = new QHBoxLayout;
    row->addWidget(button);
    row->addStretch();
    column->addLayout(row);
    return button;
}

} // namespace

DialogObjectWelcome::DialogObjectWelcome(QWidget *mainWindow)
    : DialogWelcome(mainWindow)
    , m_mainWindow(mainWindow)
{
    setWindowTitle(tr("Welcome to Turnscope"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // The dialog takes the size its layout asks for and cannot be resized; the header's fixed 750
    // pixels set the least width.
    outer->setSizeConstraint(QLayout::SetFixedSize);

    auto *header = new QLabel;
    header->setFixedSize(750, 188);
    header->setPixmap(scaledPixmap(header, QStringLiteral(":/images/WelcomeHeader.png"), QSize(750, 188),
                                   Qt::IgnoreAspectRatio));
    outer->addWidget(header);

    auto *content = new QVBoxLayout;
    content->setContentsMargins(20, 2, 20, 20);
    auto *columns = new QHBoxLayout;

    auto *left = new QVBoxLayout;
    connect(addBigButton(left, tr("New Project"), QStringLiteral(":/images/filenew.png")), &QPushButton::clicked, this,
            &DialogObjectWelcome::newProject);
    connect(addBigButton(left, tr("Open Project"), QStringLiteral(":/images/project_open.png")), &QPushButton::clicked,
            this, &DialogObjectWelcome::openProject);
    auto *recentGroup = new QGroupBox(tr("Recent Projects"));
    auto *recentLayout = new QVBoxLayout(recentGroup);
    m_recentList = new QListWidget;
    m_recentList->setMaximumHeight(160);
    m_recentList->setSpacing(5);
    QStringList recent = BcAppSettings::recentFiles.value();
    // Walks backwards so that removing an entry does not shift those still to be visited. Only
    // this copy shrinks, the stored setting keeps the missing files. With eight recorded and two
    // gone, six remain and the first five are listed.
    for (int i = recent.size() - 1; i >= 0; --i) {
        if (!QFile::exists(recent.at(i)))
            recent.removeAt(i);
    }
    for (const QString &path : recent.mid(0, 5)) {
        auto *item = new QListWidgetItem(QFileInfo(path).fileName());
        item->setData(Qt::ToolTipRole, QDir::toNativeSeparators(path));
        // openRecentProject reads the path back from this role, so it stays in its stored form;
        // only the tool tip has native separators.
        item->setData(Qt::StatusTipRole, path);
        m_recentList->addItem(item);
    }
    connect(m_recentList, &QListWidget::itemClicked, this, &DialogObjectWelcome::openRecentProject);
    recentLayout->addWidget(m_recentList);
    // An empty box says why it is empty.
    m_noRecentProjects = new QLabel(tr("No recent projects"));
    m_noRecentProjects->setEnabled(false);
    recentLayout->addWidget(m_noRecentProjects);
    // Both widgets must be in the group's layout by now: setVisible(true) on a widget without a
    // parent would open it as a window of its own.
    m_recentList->setVisible(m_recentList->count() > 0);
    m_noRecentProjects->setVisible(m_recentList->count() == 0);
    left->addWidget(recentGroup);
    columns->addLayout(left);

    auto *right = new QVBoxLayout;
    connect(addBigButton(right, tr("Getting Started"), QStringLiteral(":/images/GettingStarted.png")),
            &QPushButton::clicked, this, &DialogObjectWelcome::showGettingStarted);
    connect(addBigButton(right, tr("Documentation"), QStringLiteral(":/images/Documentation.png")),
            &QPushButton::clicked, this, &DialogObjectWelcome::showDocumentation);
    auto *newsGroup = new QGroupBox(tr("Bramble Crest News"));
    auto *newsLayout = new QVBoxLayout(newsGroup);
    auto *area = new QScrollArea;
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto *browser = new QTextBrowser;
    auto *document = new QTextDocument(browser);
    QFont font = document->defaultFont();
    font.setPointSize(12);
    document->setDefaultFont(font);
    browser->setDocument(document);
    setNewsBrowser(browser, document);
    area->setWidget(browser);
    newsLayout->addWidget(area);
    right->addWidget(newsGroup);
    right->addStretch();
    columns->addLayout(right, 1);

    content->addLayout(columns);
    content->addWidget(createButtonBar());
    outer->addLayout(content);
}

// Calls the window's command by name, so any widget with an invokable addImages will do. Without a
// window, or with one that lacks the command, the dialog still closes.
void DialogObjectWelcome::newProject()
{
    hide();
    // Adding images to the new project is the window's own command.
    if (m_mainWindow && !QMetaObject::invokeMethod(m_mainWindow, "addImages"))
        qCDebug(lcApp) << "The project window cannot add images";
    accept();
}

// openFile returns when its file dialog and the load are over, and the welcome dialog is then
// accepted even if the user cancelled.
void DialogObjectWelcome::openProject()
{
    hide();
    if (auto *window = qobject_cast<DlgObjectMainWindow *>(m_mainWindow))
        window->openFile();
    accept();
}

void DialogObjectWelcome::openRecentProject(QListWidgetItem *item)
{
    if (!item)
        return;
    const QString path = item->data(Qt::StatusTipRole).toString();
    // The dialog stays visible during the load; disabled, it takes no second click that would
    // start another one.
    setEnabled(false);
    if (auto *window = qobject_cast<DlgObjectMainWindow *>(m_mainWindow))
        window->loadProjectFile(path, QString());
    accept();
}
