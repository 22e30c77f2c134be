// The skin chooser's "Edit Skin Configuration": the skin editor's dialog runs over the
// chooser's two maps, a default swatch resets its modified one, OK reports the edit and
// asks for a new export, and a skin that cannot be read leaves the output's settings.
#include "testsupport/testsupport.h"

#include "common/bccolorbutton.h"
#include "common/bcdialogrunner.h"
#include "export/bcoutputskinwidget.h"
#include "project/bcobjectproject.h"
#include "skin/skin.h"
#include "skin/skinelementrectangle.h"
#include "skin/skinexternalizedcolor.h"
#include "skin/skinvariable.h"

#include <QTemporaryDir>
#include <QtTest>

namespace skinconfigurationhooktest {

// Stands in for the message display and keeps each message as "title: text", so a test can count
// the messages and check their titles; the kind is dropped.
class HookMessages : public SkinMessageSink
{
public:
    void show(Kind, const QString &title, const QString &text) override { shown << title + QLatin1String(": ") + text; }
    QStringList shown;
};

} // namespace skinconfigurationhooktest

using namespace skinconfigurationhooktest;

class TstSkinConfigurationHook : public QObject
{
    Q_OBJECT

private slots:
    void acceptedDialogWritesAndReports();
    void unreadableSkinShowsAnError();
};

void TstSkinConfigurationHook::acceptedDialogWritesAndReports()
{
    QTemporaryDir folder;
    const SkinSPtr skin = makeSkin();
    auto box = makeSkinElement<SkinElementRectangle>(skin);
    box->setId(QStringLiteral("box"));
    box->setParent(skin->rootElement);
    auto colour = std::make_shared<SkinExternalizedColor>();
    colour->title = QStringLiteral("Accent");
    auto sub = std::make_shared<SkinExternalizedSubColor>();
    // Blue is the skin's own colour for "Accent", the value the default swatch has to bring back.
    sub->color = QColor(0, 0, 0xff);
    sub->colorCategory = 1;
    sub->skinElements = QStringList{QStringLiteral("box")};
    colour->subColors << sub;
    skin->externalizedColors << colour;
    const QString path = folder.path() + QStringLiteral("/s.bcsk");
    QCOMPARE(skin->save(path), 0);

    auto project = std::make_shared<BcObjectProject>();
    QVariantMap parameters;
    // 4294901760 is 0xffff0000, opaque red, as decimal text. It differs from the skin's blue, so a
    // reset that does nothing is noticed.
    QVariantMap colors{{QStringLiteral("Accent"), QStringLiteral("4294901760")}};
    QPointer<TscConfigObjectOutputItem> output;
    // The chooser gets the addresses of these local maps, and the test reads the result from the
    // same colors map; they are declared before the chooser and so outlive it.
    BcOutputSkinWidget chooser(project, &parameters, &colors, &output, false);
    // One list takes both signals, so the final comparison checks their order and that each came
    // exactly once.
    QStringList signalsSeen;
    connect(&chooser, &BcOutputSkinWidget::outputSkinEdited, this,
            [&signalsSeen] { signalsSeen << QStringLiteral("edited"); });
    connect(&chooser, &BcOutputSkinWidget::signalAutoGenerateOutput, this,
            [&signalsSeen] { signalsSeen << QStringLiteral("generate"); });

    auto runner = std::make_shared<BcFakeDialogRunner>();
    // The fake runner calls this in place of a user at the dialog. The click has to come before
    // accept(), so that OK finds the colour already reset.
    runner->respond = [&chooser](QDialog *dialog) {
        // A click on the default swatch takes the modified one back to the skin's colour.
        chooser.defaultColorButtons.value(QStringLiteral("Accent"))->click();
        dialog->accept();
        return dialog->result();
    };
    const std::shared_ptr<BcDialogRunner> previous = BcDialogRunner::setCurrent(runner);
    QVERIFY(BcOutputSkinWidget::configurationDialog());
    BcOutputSkinWidget::configurationDialog()(chooser, path);
    // The earlier runner is put back before the comparisons, because a failing QCOMPARE leaves the
    // function at once and would keep the fake, whose callback refers to the local chooser, for
    // later tests.
    BcDialogRunner::setCurrent(previous);

    QCOMPARE(runner->runs, 1);
    // toUInt() reads a number as well as its decimal text, so the check does not depend on how the
    // map holds it; the expected value is 0xff0000ff, or 4278190335.
    QCOMPARE(colors.value(QStringLiteral("Accent")).toUInt(), QColor(0, 0, 0xff).rgba());
    QCOMPARE(signalsSeen, (QStringList{QStringLiteral("edited"), QStringLiteral("generate")}));
}

void TstSkinConfigurationHook::unreadableSkinShowsAnError()
{
    QTemporaryDir folder;
    const QString path = folder.path() + QStringLiteral("/broken.bcsk");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The content begins with the letters of a zip archive, but no archive follows, so the file
    // exists and can be opened yet does not hold a skin.
    file.write("PK broken");
    file.close();
    auto project = std::make_shared<BcObjectProject>();
    // Both maps start as copies of this one, which stays untouched as the reference for the
    // comparisons at the end.
    const QVariantMap stored{{QStringLiteral("speed"), QStringLiteral("3")}};
    QVariantMap parameters = stored;
    QVariantMap colors = stored;
    QPointer<TscConfigObjectOutputItem> output;
    BcOutputSkinWidget chooser(project, &parameters, &colors, &output, false);
    bool edited = false;
    connect(&chooser, &BcOutputSkinWidget::outputSkinEdited, this, [&edited] { edited = true; });

    HookMessages messages;
    // The sink is a plain pointer to a local object, so the previous one has to be back in place
    // before this function ends.
    SkinMessageSink *previousSink = SkinMessageSink::setCurrent(&messages);
    // No response is set, since the dialog must not get as far as being run.
    auto runner = std::make_shared<BcFakeDialogRunner>();
    const std::shared_ptr<BcDialogRunner> previous = BcDialogRunner::setCurrent(runner);
    BcOutputSkinWidget::configurationDialog()(chooser, path);
    BcDialogRunner::setCurrent(previous);
    SkinMessageSink::setCurrent(previousSink);

    QCOMPARE(runner->runs, 0);
    // The count is checked first because first() needs a list that is not empty.
    QCOMPARE(messages.shown.size(), 1);
    // Only the title and the separator added by HookMessages are compared; the wording of the
    // error itself is left open.
    QVERIFY(messages.shown.first().startsWith(QStringLiteral("Edit Skin Configuration: ")));
    QCOMPARE(parameters, stored);
    QCOMPARE(colors, stored);
    QVERIFY(!edited);
}

TURNSCOPE_TEST(TstSkinConfigurationHook);
#include "tst_skinconfigurationhook.moc"
