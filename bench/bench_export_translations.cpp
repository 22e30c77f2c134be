// Translation templates of a large project (2,000 hotspots) and a large skin (2,000
// elements), and the translations table reading 10 catalogues of 10,000 entries. As the
// reference, gettext's msgfmt compiles the same template or catalogues in the same run,
// so our time reads as a ratio to the time gettext itself needs for those files.
#include "benchsupport.h"

#include "common/bcdialogrunner.h"
#include "config/tscconfigobject.h"
#include "export/translations/bctranslationsgenerator.h"
#include "export/translations/translationstable.h"
#include "project/bcobjectelementpointhotspot.h"
#include "project/bcobjectprojectcontroller.h"
#include "project/bcprojectmessagesink.h"
#include "skin/skinelementtext.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Sizes both the hotspots of the project and the texts of the skin, and is the item count per
// iteration in the template runs.
constexpr int kItems = 2000;
// Also the length of the language code array in LargeFolder, so changing it means changing that
// list too.
constexpr int kCatalogues = 10;
constexpr int kCatalogueEntries = 10000;

// Success dialogs and message boxes answer at once.
struct QuietDialogs {
    // setCurrent hands back the runner that was installed before, which the destructor puts back,
    // so the fake one lasts only for this object's scope.
    QuietDialogs() { previous = BcDialogRunner::setCurrent(std::make_shared<BcFakeDialogRunner>()); }
    ~QuietDialogs() { BcDialogRunner::setCurrent(previous); }
    std::shared_ptr<BcDialogRunner> previous;
};

void runMsgfmt(benchmark::State &state, const QStringList &files)
{
    const QString msgfmt = QStandardPaths::findExecutable(QStringLiteral("msgfmt"));
    if (msgfmt.isEmpty()) {
        state.SkipWithError("msgfmt is not installed");
        return;
    }
    // One process per file, one after another, so the measured time includes starting msgfmt: once
    // for a template, ten times for the catalogues.
    for (auto _ : state) {
        for (const QString &file : files) {
            QProcess process;
            process.start(msgfmt, {QStringLiteral("-o"), QStringLiteral("/dev/null"), file});
            // -1 turns off QProcess's default 30-second limit, so a slow run is timed to its end.
            process.waitForFinished(-1);
        }
    }
}

// tmp is declared first and so destroyed last: the folder outlives the project that has its file
// name in it.
struct LargeProject {
    QTemporaryDir tmp;
    BcObjectProjectSPtr project = std::make_shared<BcObjectProject>();
    QString pot;

    LargeProject()
    {
        project->load(QStringLiteral(":/resources/new_project.tscr"), BcProgressSPtr(), QStringLiteral("*"));
        project->setFileName(tmp.filePath(QStringLiteral("large.tscr")));
        for (int i = 0; i < kItems; ++i) {
            auto hotspot = std::make_shared<BcObjectElementPointHotspot>();
            // Padded to four digits, so 7 gives hs0007 and 1999 gives hs1999.
            hotspot->id = QStringLiteral("hs%1").arg(i, 4, 10, QLatin1Char('0'));
            hotspot->title = QStringLiteral("Hotspot title %1").arg(i);
            // Only 50 different descriptions, each shared by 40 hotspots (3, 53, 103 and so on),
            // while the titles are all different. The template run therefore meets both repeated
            // and unique strings.
            hotspot->description = QStringLiteral("A longer description of hotspot %1 with $(name)").arg(i % 50);
            hotspot->linkType = 1;
            hotspot->url = QStringLiteral("https://example.com/%1").arg(i);
            project->elements << hotspot;
        }
        // The template's place follows from the file name set above; templateMsgfmt reads it there
        // after generate().
        pot = tmp.filePath(QStringLiteral("translations/large.pot"));
    }
};

struct LargeSkin {
    QTemporaryDir tmp;
    SkinModel2SPtr skin = std::make_shared<SkinModel2>();
    QString pot;

    LargeSkin()
    {
        skin->initEmpty(skin);
        skin->language = QStringLiteral("en");
        skin->fileName = tmp.filePath(QStringLiteral("large.bcsk"));
        for (int i = 0; i < kItems; ++i) {
            auto text = makeSkinElement<SkinElementText>(skin);
            text->setId(QStringLiteral("text%1").arg(i));
            // 400 different labels, each used by five elements; the aria labels below differ for
            // every element.
            text->text = QStringLiteral("Label %1 of $(count)").arg(i % 400);
            text->ariaLabel = QStringLiteral("Label %1").arg(i);
            skin->rootElement->addChild(text);
        }
        pot = tmp.filePath(QStringLiteral("large_translations/large.pot"));
    }
};

// templateRun and templateMsgfmt call generate() with their Large type, and the overload picks the
// matching generator method.
void generate(LargeProject &large)
{
    BcTranslationsGenerator generator;
    generator.generateProjectTemplate(large.project);
}

void generate(LargeSkin &large)
{
    BcTranslationsGenerator generator;
    generator.generateSkinTemplate(large.skin);
}

// Our run: the whole template run, collection and file.
template<class Large>
void templateRun(benchmark::State &state)
{
    // Declared before the data so that it is destroyed after it, and the fake runner is in place
    // during both setup and generation.
    QuietDialogs quiet;
    Large large;
    for (auto _ : state)
        generate(large);
    // Counts hotspots or skin elements, not the strings collected from them.
    state.SetItemsProcessed(state.iterations() * kItems);
}

// The reference: gettext compiling the template we wrote.
template<class Large>
void templateMsgfmt(benchmark::State &state)
{
    QuietDialogs quiet;
    Large large;
    // Runs once, before the timed loop, so that only msgfmt is measured.
    generate(large);
    runMsgfmt(state, {large.pot});
}

// Ten catalogues with the same entries, differing only in their language header and file name.
struct LargeFolder {
    QTemporaryDir tmp;
    QStringList files;

    LargeFolder()
    {
        static const char *const codes[kCatalogues] = {"de", "fr", "it", "es", "pt_BR", "nl", "sv", "da", "fi", "pl"};
        for (const char *code : codes) {
            // A PO header is the entry with the empty msgid. The doubled backslashes put a literal
            // \n escape into the file, while the single ones break the line.
            QByteArray text = "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\"Language: ";
            text += code;
            text += "\\n\"\n\n";
            for (int i = 0; i < kCatalogueEntries; ++i)
                text += "msgid \"Entry " + QByteArray::number(i) + "\"\nmsgstr \"Eintrag " + QByteArray::number(i) + "\"\n\n";
            const QString path = tmp.filePath(QString::fromLatin1(code) + QStringLiteral(".po"));
            // Closed at the end of each pass, so the catalogue is completely written before
            // anything reads it.
            QFile file(path);
            file.open(QIODevice::WriteOnly);
            file.write(text);
            files << path;
        }
    }
};

void tableRebuild(benchmark::State &state)
{
    LargeFolder folder;
    BcObjectProjectController controller;
    controller.project()->load(QStringLiteral(":/resources/new_project.tscr"), BcProgressSPtr(), QStringLiteral("*"));
    // The table holds a pointer to the controller, so it is declared after it and destroyed first.
    TranslationsTable table(&controller, nullptr);
    table.setFolder(folder.tmp.path());
    // The method is found by its name at run time, so renaming it would still compile but no
    // longer run it. Table and caller share a thread, so the call is made directly within the
    // iteration, not queued.
    for (auto _ : state)
        QMetaObject::invokeMethod(&table, "translationsFolderChanged"); // what a change in the folder runs
    // 10 catalogues of 10,000 entries make 100,000 items per iteration.
    state.SetItemsProcessed(state.iterations() * kCatalogues * kCatalogueEntries);
}

void tableRebuildMsgfmt(benchmark::State &state)
{
    LargeFolder folder;
    runMsgfmt(state, folder.files);
}

} // namespace

// Each run is registered just before its msgfmt reference, so the two times to compare stand in
// neighbouring rows. Both build their own data, with the same contents.
BENCHMARK_TEMPLATE(templateRun, LargeProject)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(templateMsgfmt, LargeProject)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(templateRun, LargeSkin)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(templateMsgfmt, LargeSkin)->Unit(benchmark::kMillisecond);
BENCHMARK(tableRebuild)->Unit(benchmark::kMillisecond);
BENCHMARK(tableRebuildMsgfmt)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // Set before the benchmarks start, so that debug output of these categories does not add to
    // the measured times; their warnings still appear.
    QLoggingCategory::setFilterRules(QStringLiteral("turnscope.*.debug=false"));
    return BenchSupport::runBenchmarks(argc, argv);
}
