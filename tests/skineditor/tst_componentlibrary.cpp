// The component library scan: category folders and their order, icons with their
// hover and active pictures, Lottie animations and category descriptions.
#include "testsupport/testsupport.h"

#include "common/bcappsettings.h"
#include "skin/zipcontainer.h"
#include "skineditor/components/dialogskinwidgets.h"
#include "skineditor/components/widgetscategoriesview.h"
#include "skineditor/components/widgetsthumbnailview.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Writes a small file and makes its parent folders first. The default content is one byte and no
// real picture, so the icon tests rest on file names alone. A failed open goes unreported here and
// only shows later, when the scan finds fewer entries than expected.
void componentLibraryTouch(const QString &path, const QByteArray &bytes = QByteArray("x"))
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

// Builds the smallest package the scan takes as a component: an info.xml with title and tags, and
// a component.xml. The title and tags go into the XML unescaped, so callers must pass text without
// markup characters. A null tags string leaves the tags element out, while an empty but non-null
// one would write an empty element.
void componentLibraryWriteComponent(const QString &path, const QString &title, const QString &tags)
{
    ZipContainer zip;
    QByteArray info = "<componentinfo><title>" + title.toUtf8() + "</title>";
    if (!tags.isNull())
        info += "<tags>" + tags.toUtf8() + "</tags>";
    info += "</componentinfo>";
    zip.addEntry(info, QStringLiteral("info.xml"));
    zip.addEntry(QByteArrayLiteral("<skin><elements/></skin>"), QStringLiteral("component.xml"));
    QDir().mkpath(QFileInfo(path).absolutePath());
    zip.write(path);
}

// "name" or "name[over|active]" with file names only.
QString componentLibraryIconSummary(const SkinIcon *icon)
{
    const auto name = [](const QString &path) { return path.isEmpty() ? QString() : QFileInfo(path).fileName(); };
    QString text = name(icon->filePath);
    // The brackets appear as soon as one of the two states has a picture, and a missing one leaves
    // its side empty: a hover picture alone gives "arrow.svg[arrow_over.svg|]".
    if (!icon->overFilePath.isEmpty() || !icon->activeFilePath.isEmpty())
        text += QLatin1Char('[') + name(icon->overFilePath) + QLatin1Char('|') + name(icon->activeFilePath)
                + QLatin1Char(']');
    return text;
}

} // namespace

// Tests the library scan through the dialog that runs it. Each test lays out files in a fresh
// temporary library, builds a DialogSkinWidgets, calls loadLibrary() and compares the lists it
// filled. Qt Test calls init() and cleanup() around each test function and each data row, so no
// row sees the files of another. The files must be in place before loadLibrary() runs.
class TestComponentLibrary : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Replacing the pointer deletes the folder of the previous test with all its files.
        m_folder = std::make_unique<QTemporaryDir>();
        QVERIFY(m_folder->isValid());
        m_library = m_folder->filePath(QStringLiteral("library"));
        QVERIFY(QDir().mkpath(m_library));
        // The dialogs get no path from the tests, so this setting is what leads the scan to the
        // temporary library.
        BcAppSettings::skinComponentsFolder.setValue(m_library);
    }
    // Drops the setting so that it doesn't go on naming a temporary folder that is about to
    // vanish.
    void cleanup() { BcAppSettings::skinComponentsFolder.remove(); }

    void emptyLibraryGetsUserDefined()
    {
        DialogSkinWidgets dialog(nullptr, nullptr, nullptr);
        dialog.loadLibrary();
        // The scan itself creates this folder on disk, since init() leaves the library empty.
        QVERIFY(QFileInfo(m_library + QStringLiteral("/User Defined")).isDir());
        QCOMPARE(dialog.categories, QStringList{QStringLiteral("User Defined")});
        // No built-in category: the empty name is active and nothing is shown.
        QCOMPARE(dialog.activeCategories, QStringList{QString()});
    }

    // Checks two orders of the same folders. The plain list merges built-in and user categories
    // and sorts them without regard to case, so "arrows" comes before "Buttons". The view puts the
    // built-in ones first, then "User Defined", then the other user categories.
    void categoriesFollowFolderAndDisplayOrder()
    {
        const QString builtIn = m_library + QStringLiteral("/Built-in_Turnscope4/");
        QVERIFY(QDir().mkpath(m_library + QStringLiteral("/Alpha")));
        QVERIFY(QDir().mkpath(m_library + QStringLiteral("/zeta")));
        QVERIFY(QDir().mkpath(builtIn + QStringLiteral("Buttons")));
        QVERIFY(QDir().mkpath(builtIn + QStringLiteral("arrows")));
        // Neither the category "Old" nor its component turns up in the lists below: a "Built-in_"
        // folder of another name adds nothing, not even as a user category.
        componentLibraryWriteComponent(m_library + QStringLiteral("/Built-in_Other/Old/old.bcskc"), QStringLiteral("Old"),
                                       QString());
        componentLibraryWriteComponent(builtIn + QStringLiteral("Buttons/b.bcskc"), QStringLiteral("Play"),
                                       QStringLiteral("media|round"));
        componentLibraryWriteComponent(m_library + QStringLiteral("/Alpha/a.bcskc"), QStringLiteral("Knob"), QString());
        componentLibraryWriteComponent(m_library + QStringLiteral("/Alpha/c.bcskc"), QStringLiteral("Dial"),
                                       QStringLiteral("round"));
        // A package without info.xml is no component.
        ZipContainer bare;
        bare.addEntry(QByteArrayLiteral("<skin/>"), QStringLiteral("component.xml"));
        // Checking the write makes sure the package is really there, so that its absence from the
        // titles below comes from the missing info.xml.
        QCOMPARE(bare.write(m_library + QStringLiteral("/Alpha/bare.bcskc")), 0);
        componentLibraryTouch(builtIn + QStringLiteral("Buttons/info.json"),
                              QByteArrayLiteral("{\"description\": \"Round <a href='x'>buttons</a>\"}"));
        // Broken JSON must leave the category without a description and must not stop the scan.
        componentLibraryTouch(m_library + QStringLiteral("/Alpha/info.json"), QByteArrayLiteral("{broken"));
        // An empty object is enough to be listed as an animation.
        componentLibraryTouch(m_library + QStringLiteral("/Alpha/spin.json"), QByteArrayLiteral("{}"));

        DialogSkinWidgets dialog(nullptr, nullptr, nullptr);
        dialog.loadLibrary();
        QCOMPARE(dialog.categories, QStringList({QStringLiteral("Alpha"), QStringLiteral("arrows"),
                                                 QStringLiteral("Buttons"), QStringLiteral("User Defined"),
                                                 QStringLiteral("zeta")}));
        QCOMPARE(dialog.builtInCategories, QStringList({QStringLiteral("arrows"), QStringLiteral("Buttons")}));
        QCOMPARE(dialog.categoriesView->categories,
                 QStringList({QStringLiteral("arrows"), QStringLiteral("Buttons"), QStringLiteral("User Defined"),
                              QStringLiteral("Alpha"), QStringLiteral("zeta")}));
        QCOMPARE(dialog.userCategories(),
                 QStringList({QStringLiteral("Alpha"), QStringLiteral("User Defined"), QStringLiteral("zeta")}));
        // The first built-in category in display order becomes active, even though "Alpha" leads
        // the plain list and "arrows" is an empty folder.
        QCOMPARE(dialog.activeCategories, QStringList{QStringLiteral("arrows")});

        QStringList titles;
        for (const SkinWidget *widget : std::as_const(dialog.widgets))
            titles.append(widget->category + QLatin1Char('/') + widget->title);
        // Components come by category and then by file name, not by title: a.bcskc holds "Knob"
        // and c.bcskc holds "Dial", so Knob stands first.
        QCOMPARE(titles, QStringList({QStringLiteral("Alpha/Knob"), QStringLiteral("Alpha/Dial"),
                                      QStringLiteral("Buttons/Play")}));
        // A component without tags carries the empty tag.
        QCOMPARE(dialog.knownTags, QStringList({QString(), QStringLiteral("round"), QStringLiteral("media")}));

        // info.json describes its category and is no animation, in user categories too.
        QCOMPARE(dialog.lotties.size(), 1);
        QCOMPARE(dialog.lotties.first()->name, QStringLiteral("spin.json"));
        QVERIFY(!dialog.lotties.first()->builtIn);
        QCOMPARE(dialog.categoryDescriptions.value(QStringLiteral("Buttons")),
                 QStringLiteral("Round <a href='x'>buttons</a>"));
        QVERIFY(!dialog.categoryDescriptions.contains(QStringLiteral("Alpha")));
    }

    // Both folders are called "Shapes". The built-in star is expected once for each of them, and
    // the user's circle not at all.
    void userFolderNamedLikeBuiltInShowsTheBuiltIn()
    {
        componentLibraryTouch(m_library + QStringLiteral("/Built-in_Turnscope4/Shapes/star.svg"));
        componentLibraryTouch(m_library + QStringLiteral("/Shapes/circle.svg"));
        DialogSkinWidgets dialog(nullptr, nullptr, nullptr);
        dialog.loadLibrary();
        QStringList names;
        // The asterisk marks an icon flagged as built-in.
        for (const SkinIcon *icon : std::as_const(dialog.icons))
            names.append(QFileInfo(icon->filePath).fileName() + (icon->builtIn ? QStringLiteral("*") : QString()));
        QCOMPARE(names, QStringList({QStringLiteral("star.svg*"), QStringLiteral("star.svg*")}));
    }

    // Each row gives the files of one folder and the expected icon summaries in scan order. Short
    // state names, "_o" and "_a", never become icons of their own, with or without a base picture.
    // Long ones, "_over" and "_active", are listed as icons as well, even when they already serve
    // a base picture.
    void iconVariants_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("icons");
        QTest::newRow("short hover, long active")
            << QStringList{"arrow.svg", "arrow_o.svg", "arrow_active.svg"}
            << QStringList{"arrow.svg[arrow_o.svg|arrow_active.svg]", "arrow_active.svg"};
        QTest::newRow("a lone hover picture is no icon") << QStringList{"arrow_o.svg"} << QStringList{};
        QTest::newRow("a long hover picture is also an icon of its own")
            << QStringList{"arrow.svg", "arrow_over.svg"}
            << QStringList{"arrow.svg[arrow_over.svg|]", "arrow_over.svg"};
        // With both forms present the base takes arrow_o.png and arrow_a.png. The two long files
        // are then left as icons of their own, which gives three entries from five files.
        QTest::newRow("the short form wins over the long one")
            << QStringList{"arrow.png", "arrow_o.png", "arrow_over.png", "arrow_a.png", "arrow_active.png"}
            << QStringList{"arrow.png[arrow_o.png|arrow_a.png]", "arrow_active.png", "arrow_over.png"};
        // dot_o.png is no variant of dot.JPG, yet a state file by its name.
        QTest::newRow("variants keep the suffix") << QStringList{"dot.JPG", "dot_a.JPG", "dot_o.png"}
                                                  << QStringList{"dot.JPG[|dot_a.JPG]"};
    }
    void iconVariants()
    {
        QFETCH(QStringList, files);
        QFETCH(QStringList, icons);
        for (const QString &file : files)
            componentLibraryTouch(m_library + QStringLiteral("/Icons/") + file);
        DialogSkinWidgets dialog(nullptr, nullptr, nullptr);
        dialog.loadLibrary();
        QStringList summary;
        for (const SkinIcon *icon : std::as_const(dialog.icons))
            summary.append(componentLibraryIconSummary(icon));
        // Comparing whole lists catches extra icons and a changed order as well as wrong variants.
        QCOMPARE(summary, icons);
    }

    // Runs the dialog as a shown window. "Buttons" is the only built-in category and so active
    // after loading, which is why both components pass the filter without any selection.
    void toolboxShowsTheLibrary()
    {
        const QString builtIn = m_library + QStringLiteral("/Built-in_Turnscope4/Buttons/");
        componentLibraryWriteComponent(builtIn + QStringLiteral("play.bcskc"), QStringLiteral("Play"),
                                       QStringLiteral("media"));
        componentLibraryWriteComponent(builtIn + QStringLiteral("stop.bcskc"), QStringLiteral("Stop"),
                                       QStringLiteral("media"));
        DialogSkinWidgets dialog(nullptr, nullptr, nullptr);
        dialog.loadLibrary();
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.widgetsView->filteredThumbnails().size(), 2);
        // Thumbnails may become visible only after further events, so this polls instead of
        // checking once. The click below needs a visible target.
        QTRY_VERIFY(dialog.widgetsView->thumbnails.first()->isVisible());
        // A click on a thumbnail makes its component the active one and fills the fields.
        QTest::mouseClick(dialog.widgetsView->thumbnails.first(), Qt::LeftButton, Qt::NoModifier, QPoint(30, 30));
        QCOMPARE(dialog.activeWidget, dialog.widgets.first());
        QVERIFY(dialog.widgetsView->thumbnails.first()->selected);
        const QImage shot = dialog.grab().toImage();
        // Setting this environment variable to a file path saves the picture for viewing; the test
        // result doesn't depend on it.
        if (!qEnvironmentVariableIsEmpty("TURNSCOPE_SHOT"))
            shot.save(qEnvironmentVariable("TURNSCOPE_SHOT"));
        QSet<QRgb> colours;
        // Sampling every seventh pixel both ways is enough to tell a painted dialog from a blank
        // one, which would show only a few colours.
        for (int y = 0; y < shot.height(); y += 7) {
            for (int x = 0; x < shot.width(); x += 7)
                colours.insert(shot.pixel(x, y));
        }
        QVERIFY(colours.size() > 4);
    }

    // Broken packages from the fuzzing corpus are listed without freezing the scan, each
    // saying which member is broken and where.
    void brokenPackagesAreListedWithTheirFault_data()
    {
        // A "made:" prefix on the file means the test builds the package itself; other names are
        // copied from the corpus. The document column says whether component.xml must yield a root
        // element, and an empty problem means that no fault is reported.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("document");
        QTest::addColumn<QString>("problem");
        QTest::newRow("a whole package") << "valid.bcskc" << "Label" << true << "";
        // Only info.xml is refused here, so component.xml still gives a document and the title
        // falls back to the file name without its suffix. The ratio is about 3174 KiB to 6.1 KiB,
        // some 520 times.
        QTest::newRow("info.xml nested a hundred thousand deep unfolds too far")
            << "deep-info.bcskc" << "deep-info" << true
            << "info.xml: unpacks to 3.1 MiB from 6.1 KiB, more than 300 times its stored size";
        // The reverse case: info.xml is intact and supplies the title "Label", while the document
        // stays null.
        QTest::newRow("component.xml nested a hundred thousand deep unfolds too far")
            << "deep-component.bcskc" << "Label" << false
            << "component.xml: unpacks to 1.9 MiB from 3.9 KiB, more than 300 times its stored size";
        QTest::newRow("component.xml of NUL bytes")
            << "nul-component.bcskc" << "Label" << false << "component.xml: not XML: it holds only NUL bytes";
        QTest::newRow("no component.xml") << "no-component.bcskc" << "Label" << false
                                          << "The package holds no component.xml.";
        // Found as a package of 146 KB whose component.xml held 8 million empty elements
        // in 31 MiB: 2.2 GB and 34 s to read, and the library reads every component.
        // Made at test time from the whole package, its component.xml replaced.
        QTest::newRow("component.xml of eight million empty elements")
            << "made:elements.bcskc" << "Label" << false
            << "component.xml, line 1, column 4000006: more than 1000000 elements";
    }

    void brokenPackagesAreListedWithTheirFault()
    {
        QFETCH(QString, file);
        QFETCH(QString, title);
        QFETCH(bool, document);
        QFETCH(QString, problem);
        const QString folder = m_library + QStringLiteral("/Built-in_Turnscope4/Buttons/");
        QVERIFY(QDir().mkpath(folder));
        if (file.startsWith(QLatin1String("made:"))) {
            // Cuts off the five characters of "made:", leaving the file name to write.
            file = file.mid(5);
            ZipContainer package;
            QCOMPARE(package.read(TestSupport::dataPath(QStringLiteral("corpus/components/valid.bcskc"))), 0);
            // An element of another name now and then keeps the deflated member within
            // the unfolding a package may have.
            QByteArray elements = QByteArray("<a/>").repeated(8000000);
            // The fixed seed gives the same bytes, and so the same package size, on every run.
            QRandomGenerator random(7);
            // Index 1 is the name letter of the first "<a/>". A step of 192 bytes is 48 whole
            // elements, so it always lands on a name letter and the markup stays well formed.
            for (qsizetype at = 1; at < elements.size(); at += 4 * 48)
                elements[at] = char('a' + random.bounded(26));
            package.entries[package.indexOf(QStringLiteral("component.xml"))].data = "<skin>" + elements + "</skin>";
            QCOMPARE(package.write(folder + file), 0);
            // Shows that a package below 1 MiB carries a member of 32000013 bytes, so its size on
            // disk gives no hint of the load.
            QVERIFY(QFileInfo(folder + file).size() < 1024 * 1024);
        } else {
            // QFile::copy() creates no folders and returns false if the source is missing or the
            // target exists, so the folder has to be made first.
            QVERIFY(QFile::copy(TestSupport::dataPath(QStringLiteral("corpus/components/") + file), folder + file));
        }
        DialogSkinWidgets dialog(nullptr, nullptr, nullptr);
        dialog.loadLibrary();
        // A package with a broken member still counts as a component and must be listed, unlike
        // one that has no info.xml at all.
        QCOMPARE(dialog.widgets.size(), 1);
        const SkinWidget *widget = dialog.widgets.first();
        QCOMPARE(widget->title, title);
        // A null root element is how a component without a usable document is recognised.
        QCOMPARE(!widget->document.documentElement().isNull(), document);
        QCOMPARE(widget->problem, problem);
    }

private:
    // Owns the library on disk: its destructor removes the folder, so it must outlive the dialogs
    // of a test.
    std::unique_ptr<QTemporaryDir> m_folder;
    // Path of the library inside m_folder, set anew by init() and valid only as long as that
    // folder exists.
    QString m_library;
};

TURNSCOPE_TEST(TestComponentLibrary);

#include "tst_componentlibrary.moc"
