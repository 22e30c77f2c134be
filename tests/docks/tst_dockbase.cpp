/*
 * Checks the shared base of docks and property panels: weak references to the controller and
 * project, the settings key of a section, saving of open states, and solo mode. SectionsPanel
 * builds a real panel from titles and default states, clickTitle drives its headers through mouse
 * events, and openStates reads the result back from the headers' own flags. The tests share the
 * application's QSettings, which a panel reads while registering headers and writes when
 * destroyed, so init clears that group before each test and the scope of a panel matters.
 */
#include "docks/base/bcobjectdockwidget.h"
#include "docks/base/bcobjectwidget.h"
#include "docks/base/propspanel.h"

#include "common/bccollapseheader.h"
#include "testsupport/testsupport.h"

#include <QLabel>
#include <QSettings>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// A sectioned panel with named sections, as the real panels build theirs.
class SectionsPanel : public BcPropsPanel
{
public:
    explicit SectionsPanel(const QList<QPair<QString, bool>> &sections)
    {
        for (const auto &section : sections) {
            auto *body = new QLabel(section.first, this);
            auto *header = new BcCollapseHeader(section.first, body, this);
            mainLayout->addWidget(header);
            mainLayout->addWidget(body);
            // The flag is just the default: a state already saved under the section's key wins
            // over it.
            addCollapseHeader(header, section.second);
        }
        mainLayout->addStretch();
    }
    BcCollapseHeader *header(int i) const { return headers().at(i); }
};

// Reads the flags in registration order, so entry i belongs to header(i) and one comparison covers
// the whole panel.
QList<bool> openStates(const BcPropsPanel &panel)
{
    QList<bool> states;
    for (const BcCollapseHeader *h : panel.headers())
        states << h->open;
    return states;
}

// What a user's click on a header's title does: the header flips itself, then reports.
void clickTitle(BcCollapseHeader *header)
{
    QTest::mouseClick(header, Qt::LeftButton, Qt::NoModifier, QPoint(10, header->height() / 2));
}

} // namespace

class TestDockBase : public QObject
{
    Q_OBJECT

private slots:
    // Removing a group key also removes its children. Without this, states left by an earlier run
    // would override the defaults that the tests start from.
    void init() { QSettings().remove(QStringLiteral("mainwindow/savedPropsPanelOpen")); }

    void referencesAreWeak()
    {
        auto controller = QSharedPointer<BcObjectProjectController>::create();
        // Held weakly, so the test itself cannot keep the project alive past the controller's
        // reset.
        std::weak_ptr<BcObjectProject> project = controller->project();
        BcObjectDockWidget dock(controller, QStringLiteral("Properties"), QStringLiteral(":/images/Toolbar_Properties.png"));
        BcObjectWidget widget(controller);
        PropsPanel panel(controller);

        QCOMPARE(dock.project(), project.lock());
        QCOMPARE(widget.project(), project.lock());
        QCOMPARE(panel.project(), project.lock());
        QCOMPARE(dock.controller(), controller);

        // Drops the test's own strong reference while the dock, widget and panel still exist; a
        // strong reference in one of them would keep the project from expiring.
        controller.reset();
        QVERIFY2(project.expired(), "a dock or panel kept the closed project alive");
        QVERIFY(!dock.controller());
        QVERIFY(!dock.project());
        QVERIFY(!widget.controller());
        QVERIFY(!widget.project());
        QVERIFY(!panel.controller());
        QVERIFY(!panel.project());
    }

    void openStateKey()
    {
        // The space in the title becomes an underscore in the last part of the key.
        QCOMPARE(BcPropsPanel::openStateKey(QStringLiteral("Project Dimensions")),
                 QStringLiteral("mainwindow/savedPropsPanelOpen/Project_Dimensions"));
    }

    void openStatesAreReadAtRegistrationAndWrittenAtDestruction()
    {
        // Stored as closed against a default of open below, so the two sources can be told apart.
        QSettings().setValue(QStringLiteral("mainwindow/savedPropsPanelOpen/Saved_Closed"), false);
        {
            // The inner scope ends the panel's life before the settings are read again.
            SectionsPanel panel({{QStringLiteral("Default Closed"), false},
                                 {QStringLiteral("Default Open"), true},
                                 {QStringLiteral("Saved Closed"), true}});
            QCOMPARE(openStates(panel), (QList<bool>{false, true, false}));

            clickTitle(panel.header(0));
            QCOMPARE(openStates(panel), (QList<bool>{true, true, false}));
            QVERIFY2(!QSettings().contains(QStringLiteral("mainwindow/savedPropsPanelOpen/Default_Closed")),
                     "open states are written only when the panel goes");
        }
        QSettings settings;
        QCOMPARE(settings.value(QStringLiteral("mainwindow/savedPropsPanelOpen/Default_Closed")), QVariant(true));
        // Written although this section was never clicked: saving covers unchanged sections too.
        QCOMPARE(settings.value(QStringLiteral("mainwindow/savedPropsPanelOpen/Default_Open")), QVariant(true));
        QCOMPARE(settings.value(QStringLiteral("mainwindow/savedPropsPanelOpen/Saved_Closed")), QVariant(false));
    }

    void soloMode()
    {
        SectionsPanel panel({{QStringLiteral("A"), true}, {QStringLiteral("B"), true}, {QStringLiteral("C"), false}});
        QSignalSpy soloSpy(&panel, &BcPropsPanel::signalToggleSoloMode);

        // Switched from outside: nothing closes, nothing is announced.
        panel.setSoloMode(true);
        QCOMPARE(openStates(panel), (QList<bool>{true, true, false}));
        QVERIFY(panel.header(2)->soloMode);
        QCOMPARE(soloSpy.count(), 0);

        // The next opening closes the others.
        clickTitle(panel.header(2));
        // C opens, so A and B, both left open when the mode was switched on, close now.
        QCOMPARE(openStates(panel), (QList<bool>{false, false, true}));
        clickTitle(panel.header(0));
        QCOMPARE(openStates(panel), (QList<bool>{true, false, false}));
        // Closing the only open section leaves all closed.
        clickTitle(panel.header(0));
        QCOMPARE(openStates(panel), (QList<bool>{false, false, false}));

        // Off from a header's own control (Alt-click): announced, and every header follows.
        QTest::mouseClick(panel.header(1), Qt::LeftButton, Qt::AltModifier, QPoint(10, panel.header(1)->height() / 2));
        QCOMPARE(soloSpy.count(), 1);
        // The signal's argument is the new mode, not the previous one.
        QCOMPARE(soloSpy.at(0).at(0).toBool(), false);
        QVERIFY(!panel.soloMode());
        for (const BcCollapseHeader *h : panel.headers())
            QVERIFY(!h->soloMode);

        // Back on from a header: that one opens, the others close.
        clickTitle(panel.header(0));
        // A was opened with the mode off, so the expected result shows both effects: C opens and A
        // closes.
        QTest::mouseClick(panel.header(2), Qt::LeftButton, Qt::AltModifier, QPoint(10, panel.header(2)->height() / 2));
        QVERIFY(panel.soloMode());
        QCOMPARE(openStates(panel), (QList<bool>{false, false, true}));
    }
};

TURNSCOPE_TEST(TestDockBase);
#include "tst_dockbase.moc"
