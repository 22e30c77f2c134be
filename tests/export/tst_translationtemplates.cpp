// Translation templates of projects and skins: the entries, the exact file text, and
// what gettext's own tools make of it.
#include "config/tscconfigobjectprojectsettings.h"
#include "testsupport/testsupport.h"

#include "common/bcdialogrunner.h"
#include "common/bcfilemanager.h"
#include "common/bcinfoicon.h"
#include "config/tscconfigobjectoutputhtmlcss.h"
#include "export/translations/bctranslationsgenerator.h"
#include "export/translations/bctranslationsprocessor.h"
#include "exporttesthelpers.h"
#include "project/bcobjectelementpointhotspot.h"
#include "project/bcobjectelementpolyhotspot.h"
#include "project/projecttesthelpers.h"
#include "skin/skinelementaction.h"
#include "skin/skinelementbutton.h"
#include "skin/skinelementlogicblock.h"
#include "skin/skinelementtext.h"
#include "skin/skinvariable.h"

#include <QBuffer>
#include <QDesktopServices>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The variable is returned so that a caller can still attach a logic block after it has joined the
// skin's list.
SkinVariableSPtr addTextVariable(const SkinModel2SPtr &skin, const QString &name, const QString &value)
{
    auto variable = std::make_shared<SkinVariable>();
    variable->name = name;
    variable->type = 0;
    variable->initValue = value;
    skin->variables << variable;
    return variable;
}

// The element hangs directly below the root, and callers fill in its texts afterwards. That order
// is fine because the template is generated later from the finished tree.
template<class T>
std::shared_ptr<T> addElement(const SkinModel2SPtr &skin, const QString &id)
{
    auto element = makeSkinElement<T>(skin);
    element->setId(id);
    skin->rootElement->addChild(element);
    return element;
}

// The expression takes its property from the block, so the block must exist and be attached to its
// owner before values are added.
void addLogicValue(const SkinElementLogicBlockSPtr &block, const QString &value)
{
    auto expression = std::make_shared<SkinElementLogicExpression>(block.get(), block->logicProperty);
    expression->newValue = value;
    block->addExpression(expression);
}

// initEmpty receives the skin's own shared pointer, so the skin has to be held by one before the
// call. The root element that addElement needs exists from then on.
SkinModel2SPtr newSkin()
{
    auto skin = std::make_shared<SkinModel2>();
    skin->initEmpty(skin);
    return skin;
}

// The skin of the worked example: variables, a text, an image, a script text and a button.
SkinModel2SPtr demoSkin()
{
    SkinModel2SPtr skin = newSkin();
    skin->language = QStringLiteral("en");
    auto greeting = addTextVariable(skin, QStringLiteral("greeting"), QStringLiteral("Hello"));
    // The block keeps a plain pointer to the variable that owns it, so greeting must be made first
    // and the block must not be used after the variable is gone.
    greeting->logicBlock = std::make_shared<SkinElementLogicBlock>(greeting.get());
    addLogicValue(greeting->logicBlock, QStringLiteral("Good morning"));
    // The second logic value is empty on purpose: addEntry drops empty texts, so it must leave no
    // trace in the template.
    addLogicValue(greeting->logicBlock, QString());
    auto title = addElement<SkinElementText>(skin, QStringLiteral("title"));
    title->text = QStringLiteral("Welcome $(name)");
    title->ariaLabel = QStringLiteral("Heading");
    addElement<SkinElementImage>(skin, QStringLiteral("logo"))->altText = QStringLiteral("Company logo");
    // A text that starts with javascript: is code and not wording, so the generator has to pass it
    // over. skinElementRules checks the same for another spelling.
    addElement<SkinElementText>(skin, QStringLiteral("code"))->text = QStringLiteral("javascript:me.x()");
    auto next = addElement<SkinElementButton>(skin, QStringLiteral("next"));
    // The action needs its button at construction and takes effect once it is appended to the
    // button's list. Its value, "Next page", is a text that sits on neither an element nor a
    // variable.
    auto action = std::make_shared<SkinElementAction>(next);
    action->type = 45;
    action->actionTarget = QStringLiteral("title");
    action->actionValue = QStringLiteral("Next page");
    next->actions << action;
    return skin;
}

// ok becomes true when the program starts, ends within 60 seconds, does not crash and exits with
// 0. A program that cannot start fails the wait, so the later checks are not reached. The returned
// error output is meant for the test's failure message.
QString runGettext(const QString &program, const QStringList &arguments, bool *ok)
{
    QProcess process;
    process.start(program, arguments);
    *ok = process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    return QString::fromLocal8Bit(process.readAllStandardError());
}

// Receives the web links the desktop would open.
class UrlRecorder : public QObject
{
    Q_OBJECT
public slots:
    // QDesktopServices calls this by its name as a string, so it has to stay a slot called open
    // that takes a QUrl.
    void open(const QUrl &url) { urls << url.toString(); }

public:
    QStringList urls;
};

} // namespace

// The generator's steps are tested from the inside out: numbering placeholders, collecting
// entries, writing them, then whole templates for skins and projects. The failures, the links and
// the way back through the processor follow.
class TstTranslationTemplates : public QObject
{
    Q_OBJECT

private:
    // Checks the template with gettext's own compiler, when it is installed.
    static void checkWithMsgfmt(const QString &potPath)
    {
        // The tests call this as their last step, so a skip for want of msgfmt comes after their
        // own comparisons have run.
        const QString msgfmt = QStandardPaths::findExecutable(QStringLiteral("msgfmt"));
        if (msgfmt.isEmpty())
            QSKIP("msgfmt is not installed (scripts/setup.sh installs gettext)");
        bool ok = false;
        // The compiled catalogue is thrown away, since just the exit code and the messages matter.
        const QString errors =
            runGettext(msgfmt, {QStringLiteral("--check"), QStringLiteral("-o"), QStringLiteral("/dev/null"), potPath}, &ok);
        QVERIFY2(ok, qPrintable(errors));
    }

private slots:
    void initTestCase()
    {
        ExportTest::prepareApplication();
    }

    void numberPlaceholders_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("single");
        // Numbers follow the first appearance: $(a) takes 1, $(b) takes 2, and the second $(a)
        // uses 1 again, which gives "%1 and %2 and %1".
        QTest::newRow("a repeated placeholder keeps its number") << "$(a) and $(b) and $(a)" << "%1 and %2 and %1" << false;
        QTest::newRow("one placeholder alone") << "$(a)" << "%1" << true;
        // Even a space between two placeholders is something a translator may change, so this does
        // not count as a placeholder alone.
        QTest::newRow("two placeholders are a text") << "$(a) $(b)" << "%1 %2" << false;
        QTest::newRow("an open placeholder stays") << "x $(a" << "x $(a" << false;
    }

    void numberPlaceholders()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QFETCH(bool, single);
        // The call rewrites text in place and returns whether it was one placeholder and nothing
        // else, so it must come before the comparison of text.
        QCOMPARE(BcTranslationsGenerator::numberPlaceholders(text), single);
        QCOMPARE(text, expected);
    }

    // Each row offers pairs of comment and text in order, and names the two lists that must
    // result.
    void addEntry_data()
    {
        using Pairs = QList<QPair<QString, QString>>;
        QTest::addColumn<Pairs>("offered");
        QTest::addColumn<QStringList>("msgids");
        QTest::addColumn<QStringList>("comments");
        QTest::newRow("placeholders are numbered")
            << Pairs{{"c", "$(a) and $(b) and $(a)"}} << QStringList{"%1 and %2 and %1"} << QStringList{"c"};
        // A lone placeholder has no words to translate, so no entry is made. An unclosed one is
        // ordinary text and stays.
        QTest::newRow("a single placeholder is dropped") << Pairs{{"c", "$(a)"}} << QStringList{} << QStringList{};
        QTest::newRow("an empty text is dropped") << Pairs{{"c", ""}} << QStringList{} << QStringList{};
        QTest::newRow("an unclosed placeholder is kept") << Pairs{{"c", "$(a"}} << QStringList{"$(a"} << QStringList{"c"};
        QTest::newRow("the same comment twice gives one")
            << Pairs{{"c", "Front"}, {"c", "Front"}} << QStringList{"Front"} << QStringList{"c"};
        // The comments keep the order in which they were offered, so "b" followed by "a" gives
        // "b|a" and is not sorted.
        QTest::newRow("two comments are joined in order")
            << Pairs{{"b", "Front"}, {"a", "Front"}} << QStringList{"Front"} << QStringList{"b|a"};
        QTest::newRow("texts differing in case are two entries")
            << Pairs{{"c", "Front"}, {"c", "front"}} << QStringList{"Front", "front"} << QStringList{"c", "c"};
    }

    void addEntry()
    {
        using Pairs = QList<QPair<QString, QString>>;
        QFETCH(Pairs, offered);
        QFETCH(QStringList, msgids);
        QFETCH(QStringList, comments);
        BcTranslationsGenerator generator;
        for (const auto &pair : offered)
            generator.addEntry(pair.first, pair.second);
        // The two lists run in parallel: the comment at an index belongs to the msgid at the same
        // index, so both must have the same length and order.
        QCOMPARE(generator.msgids, msgids);
        QCOMPARE(generator.comments, comments);
    }

    void entriesText_data()
    {
        QTest::addColumn<QString>("comment");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // The bar is the separator addEntry uses to join comments, so the writer splits there and
        // gives each part its own "#." line.
        QTest::newRow("a comment with a bar is two lines")
            << "a|b" << "x" << "#. a\n#. b\nmsgid \"x\"\nmsgstr \"\"\n\n";
        // A raw line break would put the rest of the comment on a line without "#.", which is no
        // longer a comment in a PO file. It becomes a space.
        QTest::newRow("a comment never spans lines") << "id\nwith break" << "x" << "#. id with break\nmsgid \"x\"\nmsgstr \"\"\n\n";
        // Tab, line feed, carriage return, double quote and backslash are written as escapes. The
        // apostrophe and the umlaut stay as they are.
        QTest::newRow("escapes, the apostrophe plain")
            << "c" << "a\tb\nc\rd\"e'f\\g ü" << "#. c\nmsgid \"a\\tb\\nc\\rd\\\"e'f\\\\g ü\"\nmsgstr \"\"\n\n";
    }

    void entriesText()
    {
        QFETCH(QString, comment);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        BcTranslationsGenerator generator;
        generator.addEntry(comment, text);
        QByteArray bytes;
        {
            // The stream buffers its output and flushes it when destroyed. The inner block ends
            // its life before bytes is compared, and without that the comparison could see an
            // empty array.
            QTextStream out(&bytes);
            generator.writeEntries(out);
        }
        QCOMPARE(QString::fromUtf8(bytes), expected);
    }

    void headerLanguageIsEscaped()
    {
        BcTranslationsGenerator generator;
        QByteArray bytes;
        {
            QTextStream out(&bytes);
            // The language holds a quote and a trailing line break. The quote must come out
            // escaped, and the break must vanish: the single \n in the expected line is the header
            // line's own ending.
            generator.writeHeader(out, QStringLiteral("en\"\n"));
        }
        QVERIFY(bytes.contains("\"X-Source-Language: en\\\"\\n\"\n"));
    }

    // Five offers give two entries. The first text becomes "Hello %1, it's %2". "Front" is offered
    // three times from two places, so it is one entry with two comments. The last text is a lone
    // placeholder and is dropped.
    void writerExample()
    {
        QTemporaryDir tmp;
        BcTranslationsGenerator generator;
        generator.addEntry(QStringLiteral("Skin Variable: greeting / Initial Value"), QStringLiteral("Hello $(name), it's $(time)"));
        generator.addEntry(QStringLiteral("Skin Element Text: title / Text"), QStringLiteral("Front"));
        generator.addEntry(QStringLiteral("Skin Element Image: photo / Alternate Text"), QStringLiteral("Front"));
        generator.addEntry(QStringLiteral("Skin Element Text: title / Text"), QStringLiteral("Front"));
        generator.addEntry(QStringLiteral("Skin Element Text: note / Text"), QStringLiteral("$(name)"));
        QByteArray bytes;
        {
            QTextStream out(&bytes);
            generator.writeHeader(out, QStringLiteral("en"));
            generator.writeEntries(out);
        }
        TURNSCOPE_COMPARE_GOLDEN(bytes, TestSupport::dataPath(QStringLiteral("translationtemplates/entries.pot")));
        const QString pot = tmp.filePath(QStringLiteral("entries.pot"));
        QVERIFY(writeFileWhole(pot, bytes));
        checkWithMsgfmt(pot);
    }

    void skinExample()
    {
        QTemporaryDir tmp;
        // While these objects live, dialogs and messages are recorded and not shown, so no window
        // waits for a user. They must exist before the generator runs.
        ExportTest::RecordingDialogs dialogs;
        ProjectTest::RecordingSink sink;
        SkinModel2SPtr skin = demoSkin();
        // The template's folder and name come from the skin's path: demo.bcsk leads to
        // demo_translations/demo.pot beside it.
        QCOMPARE(skin->save(tmp.filePath(QStringLiteral("demo.bcsk"))), 0);
        BcTranslationsGenerator generator;
        generator.generateSkinTemplate(skin);
        const QString pot = tmp.filePath(QStringLiteral("demo_translations/demo.pot"));
        QCOMPARE(generator.writtenTemplate, pot);
        TURNSCOPE_COMPARE_GOLDEN(ExportTest::fileBytes(pot), TestSupport::dataPath(QStringLiteral("translationtemplates/demo.pot")));
        checkWithMsgfmt(pot);
    }

    void everySkinTemplateHasItsHeader_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("namesLanguage");
        QTest::newRow("a skin in English") << "en" << true;
        QTest::newRow("a skin on Auto Detect") << "" << false;
        // Blanks count as no language, so the header must leave the language line out and not
        // write an empty one.
        QTest::newRow("a language of blanks is Auto Detect") << "  " << false;
    }

    // A label beyond ASCII (the zoom buttons' minus sign) is refused by gettext's tools in a
    // template without a charset.
    void everySkinTemplateHasItsHeader()
    {
        QFETCH(QString, language);
        QFETCH(bool, namesLanguage);
        QTemporaryDir tmp;
        ExportTest::RecordingDialogs dialogs;
        SkinModel2SPtr skin = demoSkin();
        skin->language = language;
        // U+2212 is the character outside ASCII that makes the charset line necessary.
        addElement<SkinElementText>(skin, QStringLiteral("zoomout"))->text = QString(QChar(0x2212));
        // Setting the path is enough: the generator works on the skin in memory, and the file
        // itself need not exist.
        skin->fileName = tmp.filePath(QStringLiteral("demo.bcsk"));
        BcTranslationsGenerator generator;
        generator.generateSkinTemplate(skin);
        const QString pot = tmp.filePath(QStringLiteral("demo_translations/demo.pot"));
        const QByteArray bytes = ExportTest::fileBytes(pot);
        // The header with its charset has to come first for each of the three languages, while the
        // source language line depends on the row.
        QVERIFY(bytes.startsWith("#, fuzzy\nmsgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n"));
        QCOMPARE(bytes.contains("X-Source-Language"), namesLanguage);
        QVERIFY(bytes.contains("msgid \"\u2212\"\n"));
        checkWithMsgfmt(pot);
    }

    // The root's own label is not offered. noTranslation silences the element that carries it but
    // not its children. A script text is skipped whatever its letter case, while the label on the
    // same element is kept. Of two elements with one id, the later one counts.
    void skinElementRules()
    {
        QTemporaryDir tmp;
        ExportTest::RecordingDialogs dialogs;
        SkinModel2SPtr skin = newSkin();
        skin->rootElement->ariaLabel = QStringLiteral("Root label");
        auto hidden = addElement<SkinElementText>(skin, QStringLiteral("hidden"));
        hidden->noTranslation = true;
        hidden->text = QStringLiteral("Not offered");
        // The child is built by hand because addElement would hang it below the root, and it has
        // to sit inside the hidden element.
        auto child = makeSkinElement<SkinElementText>(skin);
        child->setId(QStringLiteral("child"));
        child->text = QStringLiteral("Child text");
        hidden->addChild(child);
        auto script = addElement<SkinElementText>(skin, QStringLiteral("script"));
        script->text = QStringLiteral("JavaScript:go()");
        script->ariaLabel = QStringLiteral("Script label");
        addElement<SkinElementText>(skin, QStringLiteral("twin"))->text = QStringLiteral("First twin");
        addElement<SkinElementText>(skin, QStringLiteral("twin"))->text = QStringLiteral("Second twin");
        skin->fileName = tmp.filePath(QStringLiteral("rules.bcsk"));
        BcTranslationsGenerator generator;
        generator.generateSkinTemplate(skin);
        QCOMPARE(generator.msgids, (QStringList{"Child text", "Script label", "Second twin"}));
    }

    void projectExample()
    {
        QTemporaryDir tmp;
        ExportTest::RecordingDialogs dialogs;
        ProjectTest::RecordingSink sink;
        SkinModel2SPtr skin = newSkin();
        addTextVariable(skin, QStringLiteral("welcome"), QStringLiteral("Hi"));
        // This variable is not set up as a text and has no initial value. It is there so that the
        // skin configuration below also holds a value for something other than a text variable.
        auto number = std::make_shared<SkinVariable>();
        number->name = QStringLiteral("count");
        skin->variables << number;
        const QString skinPath = tmp.filePath(QStringLiteral("teapot.bcsk"));
        QCOMPARE(skin->save(skinPath), 0);

        ExportTest::ProjectSetup setup;
        setup.states = 2;
        BcObjectProjectSPtr project = ExportTest::makeProject(tmp.path(), setup);
        // The template takes its base name from the project file, so teapot.tscr gives teapot.pot.
        project->setFileName(tmp.filePath(QStringLiteral("teapot.tscr")));
        TscConfigObject *config = project->configuration();
        config->projectsettings->setLanguage(QStringLiteral("en"));
        config->projectsettings->setStatesTitles({QStringLiteral("Closed"), QStringLiteral("Open")});
        config->userdata->setTitle(QStringLiteral("Red Teapot"));
        auto lid = std::make_shared<BcObjectElementPointHotspot>();
        lid->id = QStringLiteral("lid");
        lid->title = QStringLiteral("Lid");
        lid->linkType = 5;
        lid->url = QStringLiteral("manual.pdf");
        auto handle = std::make_shared<BcObjectElementPolyHotspot>();
        handle->id = QStringLiteral("handle");
        handle->title = QStringLiteral("Handle");
        handle->description = QStringLiteral("Hold here");
        project->elements << lid << handle;
        auto *output = qobject_cast<TscConfigObjectOutputHtmlCss *>(ExportTest::firstOutput(project));
        // The cast gives null when the first output is of another type, and the setters below
        // would then use a null pointer.
        QVERIFY(output);
        output->setSkinFile(skinPath);
        // The configuration covers three cases: a text variable given a new value, the variable
        // that is not a text, and a name the skin does not have.
        output->setSkinConfiguration({{QStringLiteral("welcome"), QStringLiteral("Welcome!")},
                                      {QStringLiteral("count"), QStringLiteral("3")},
                                      {QStringLiteral("missing"), QStringLiteral("Nobody")}});
        output->setFullscreenContext(true);

        // The signal is sent while the template is generated, so the spy has to be connected
        // before that.
        QSignalSpy created(project.get(), &BcObjectProject::translationsFolderCreated);
        BcTranslationsGenerator generator;
        generator.generateProjectTemplate(project);
        const QString folder = tmp.filePath(QStringLiteral("translations"));
        // No translations folder existed, so creating it is announced once, with its path as the
        // argument.
        QCOMPARE(created.count(), 1);
        QCOMPARE(QDir(created.first().first().toString()).absolutePath(), QDir(folder).absolutePath());
        const QString pot = QDir(folder).filePath(QStringLiteral("teapot.pot"));
        TURNSCOPE_COMPARE_GOLDEN(ExportTest::fileBytes(pot), TestSupport::dataPath(QStringLiteral("translationtemplates/teapot.pot")));
        QVERIFY(sink.messages.isEmpty());
        // Success is reported by one dialog and no message. The failures test expects the reverse.
        QCOMPARE(dialogs.titles.size(), 1);
        checkWithMsgfmt(pot);
    }

    void mediaKinds_data()
    {
        QTest::addColumn<int>("linkType");
        QTest::addColumn<int>("linkSubtype");
        QTest::addColumn<bool>("offered");
        // The subtype matters for link type 4, where 1 and 4 are known and 9 is not. The other
        // rows pass 0.
        QTest::newRow("url") << 1 << 0 << true;
        QTest::newRow("video file") << 4 << 1 << true;
        QTest::newRow("youtube") << 4 << 4 << true;
        QTest::newRow("video of no known kind") << 4 << 9 << false;
        QTest::newRow("info") << 3 << 0 << false;
        QTest::newRow("proxy") << 6 << 0 << false;
    }

    void mediaKinds()
    {
        QFETCH(int, linkType);
        QFETCH(int, linkSubtype);
        QFETCH(bool, offered);
        // An empty kind text is how the function says that a link is not offered for translation.
        QCOMPARE(!BcTranslationsGenerator::mediaKindText(linkType, linkSubtype).isEmpty(), offered);
    }

    // When there is nothing to translate, the template has already been created, so a file of 0
    // bytes stays behind. The other failures stop before any template exists.
    void failures_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("emptyFileLeft");
        QTest::newRow("unsaved project") << "unsaved project" << "Warning: You have to save the project first." << false;
        QTest::newRow("empty translations path")
            << "empty path" << "Warning: You have to specify a folder to store the project translation files first." << false;
        QTest::newRow("project folder not writable")
            << "unwritable project" << "Warning: Error writing to project translations template file." << false;
        QTest::newRow("nothing in the project")
            << "empty project"
            << "Information: The project does not contain any translatable texts, therefore no translation template was created."
            << true;
        QTest::newRow("unsaved skin") << "unsaved skin" << "Warning: You have to save the skin first." << false;
        QTest::newRow("skin folder not writable")
            << "unwritable skin" << "Warning: Error writing to skin translations template file." << false;
        QTest::newRow("nothing in the skin")
            << "empty skin"
            << "Information: The skin does not contain any translatable texts, therefore no translation template was created."
            << true;
    }

    void failures()
    {
        QFETCH(QString, situation);
        QFETCH(QString, message);
        QFETCH(bool, emptyFileLeft);
        QTemporaryDir tmp;
        ExportTest::RecordingDialogs dialogs;
        ProjectTest::RecordingSink sink;
        BcTranslationsGenerator generator;
        QString pot;
        // The last word of the situation picks the branch, so a new skin case must end in "skin".
        // Everything else, "empty path" included, runs on a project.
        if (situation.endsWith(QLatin1String("skin"))) {
            // The other skin cases use the demo skin, which has texts, so their message cannot
            // come from an empty template.
            SkinModel2SPtr skin = situation == QLatin1String("empty skin") ? newSkin() : demoSkin();
            if (situation != QLatin1String("unsaved skin"))
                skin->fileName = tmp.filePath(QStringLiteral("demo.bcsk"));
            if (situation == QLatin1String("unwritable skin")) {
                // A file where the folder should be: neither the folder nor the template can be made.
                QFile blocker(tmp.filePath(QStringLiteral("demo_translations")));
                QVERIFY(blocker.open(QIODevice::WriteOnly));
            }
            generator.generateSkinTemplate(skin);
            pot = tmp.filePath(QStringLiteral("demo_translations/demo.pot"));
        } else {
            BcObjectProjectSPtr project = ExportTest::makeProject(tmp.path(), ExportTest::ProjectSetup());
            TscConfigObjectProjectSettings *settings = project->configuration()->projectsettings;
            // The title is the one text given to the project here. Without it the project has
            // nothing to translate.
            if (situation != QLatin1String("empty project"))
                project->configuration()->userdata->setTitle(QStringLiteral("Red Teapot"));
            if (situation == QLatin1String("unsaved project"))
                project->setFileName(QString());
            // Asking for the child element creates it without a value. A path that is stored but
            // empty differs from one that was never set, which falls back to the "translations"
            // folder, as in projectExample.
            if (situation == QLatin1String("empty path"))
                settings->childElement(TscConfigObjectProjectSettings::TranslationsPath.key()); // stored, but empty
            if (situation == QLatin1String("unwritable project")) {
                QFile blocker(tmp.filePath(QStringLiteral("blocker")));
                QVERIFY(blocker.open(QIODevice::WriteOnly));
                // The path leads through blocker, which is a file, so the folder below it cannot
                // be created. This works whatever rights the user running the test has.
                settings->setTranslationsPath(QStringLiteral("blocker/translations"));
            }
            generator.generateProjectTemplate(project);
            pot = tmp.filePath(QStringLiteral("translations/project.pot"));
        }
        // The whole list is compared, so a second message would fail the test as well as a wrong
        // one.
        QCOMPARE(sink.messages, QStringList{message});
        QCOMPARE(dialogs.titles.size(), 0);
        QCOMPARE(QFileInfo::exists(pot), emptyFileLeft);
        if (emptyFileLeft)
            QCOMPARE(QFileInfo(pot).size(), 0);
        // No failure may name a written template, not even the two that leave an empty file.
        QVERIFY(generator.writtenTemplate.isEmpty());
    }

    void links_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("opened");
        // The form of the link decides: a web address, a path, or two parts with one bar between
        // them. Each target gets its own prefix, so opening the right text in the wrong place also
        // fails.
        QTest::newRow("a web address opens in the browser") << "https://poedit.net/" << "url https://poedit.net/";
        // The apostrophe has to reach the file manager unchanged.
        QTest::newRow("a file is shown in its folder") << "/tmp/x/it's.pot" << "file /tmp/x/it's.pot";
        QTest::newRow("page and anchor open the help") << "project-setup|translation" << "help project-setup#translation";
        // One bar separates page and anchor. With two bars the link fits no form and must be
        // ignored.
        QTest::newRow("three parts open nothing") << "a|b|c" << "";
    }

    void links()
    {
        QFETCH(QString, link);
        QFETCH(QString, opened);
        QStringList seen;
        auto files = std::make_shared<BcFakeFileManager>();
        // The file manager, the help handler and the URL handler are shared by the whole process.
        // All three are replaced before the link is opened and put back right after it, since the
        // handlers refer to local variables of this test.
        const auto previousFiles = BcFileManager::setCurrent(files);
        BcInfoIcon::setHelpHandler([&seen](const QString &page, const QString &anchor) {
            seen << QStringLiteral("help ") + page + QLatin1Char('#') + anchor;
        });
        UrlRecorder urls;
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &urls, "open");
        BcTranslationsGenerator generator;
        generator.openTranslationsLinks(link);
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        BcInfoIcon::setHelpHandler({});
        BcFileManager::setCurrent(previousFiles);
        for (const QString &url : std::as_const(urls.urls))
            seen << QStringLiteral("url ") + url;
        for (const QString &file : std::as_const(files->shownFiles))
            seen << QStringLiteral("file ") + file;
        // Joining everything that was recorded means an extra opening fails the comparison too,
        // and an ignored link gives an empty string.
        QCOMPARE(seen.join(QLatin1Char(',')), opened);
    }

    // Texts go out through the generator, through gettext's own tools and back in through the
    // processor. A mistake in escaping on either side would change one of them.
    void catalogueRoundTrip()
    {
        const QString msginit = QStandardPaths::findExecutable(QStringLiteral("msginit"));
        const QString msgen = QStandardPaths::findExecutable(QStringLiteral("msgen"));
        if (msginit.isEmpty() || msgen.isEmpty())
            QSKIP("gettext's msginit or msgen is not installed (scripts/setup.sh installs gettext)");
        QTemporaryDir tmp;
        ExportTest::RecordingDialogs dialogs;
        const QStringList texts = {
            QStringLiteral("tab\there"), QStringLiteral("two\nlines"), QStringLiteral("carriage\rreturn"),
            QStringLiteral("\"quoted\""), QStringLiteral("it's"), QStringLiteral("back\\slash"),
            QStringLiteral("Grüße"), QStringLiteral("Hello $(name)!"),
        };
        SkinModel2SPtr skin = newSkin();
        skin->language = QStringLiteral("en");
        // Each text gets a variable with its own name, v0 to v7, so none can replace another.
        for (int i = 0; i < texts.size(); ++i)
            addTextVariable(skin, QStringLiteral("v%1").arg(i), texts.at(i));
        skin->fileName = tmp.filePath(QStringLiteral("trip.bcsk"));
        BcTranslationsGenerator generator;
        generator.generateSkinTemplate(skin);
        const QString pot = tmp.filePath(QStringLiteral("trip_translations/trip.pot"));
        const QString po = tmp.filePath(QStringLiteral("trip_translations/de_CH.po"));
        bool ok = false;
        // msginit makes a German catalogue from the template without asking for a translator. The
        // locale's UTF-8 suffix sets the charset, which the umlauts in the texts need.
        QString errors = runGettext(msginit, {QStringLiteral("--no-translator"), QStringLiteral("-l"), QStringLiteral("de_CH.UTF-8"),
                                              QStringLiteral("-i"), pot, QStringLiteral("-o"), po}, &ok);
        QVERIFY2(ok, qPrintable(errors));
        // msgen fills every msgstr with its msgid: the translation is the text itself.
        errors = runGettext(msgen, {QStringLiteral("-o"), po, po}, &ok);
        QVERIFY2(ok, qPrintable(errors));

        // Reading a folder needs no project, so the processor gets a null one.
        BcTranslationsProcessor processor{BcProjectSPtr()};
        QStringList msgids;
        BcTranslationTables tables;
        processor.readTranslationsFolder(QDir(tmp.filePath(QStringLiteral("trip_translations"))), msgids, tables);
        QStringList expected = texts;
        // The generator writes $(name) as %1, so the last text comes back as "Hello %1!". This has
        // to happen before sorting, while that text is still last.
        expected.last() = QStringLiteral("Hello %1!");
        expected.sort();
        QCOMPARE(msgids, expected);
        // The folder holds the template as well as de_CH.po, but the template is not a language
        // and must not appear among the tables.
        QCOMPARE(tables.keys(), QStringList{QStringLiteral("de-CH")});
        const QMap<QString, QString> table = tables.value(QStringLiteral("de-CH"));
        for (const QString &text : std::as_const(expected))
            QCOMPARE(table.value(text), text);
    }
};

TURNSCOPE_TEST(TstTranslationTemplates);
#include "tst_translationtemplates.moc"
