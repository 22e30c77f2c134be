// Component files: writing new and replacing components, and reading them back,
// also from damaged or hostile packages.
#include "testsupport/testsupport.h"

#include "common/bcappsettings.h"
#include "common/bcdialogrunner.h"
#include "skin/zipcontainer.h"
#include "skineditor/components/dialogskinwidgets.h"

#include <QBuffer>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A single Button element is enough: one test compares the stored component.xml with these bytes,
// and another looks for the id Button to tell this skin from an older one.
const QByteArray componentFileSkinXml = QByteArrayLiteral(
    "<?xml version='1.0' encoding='utf-8'?>\n<skin>\n  <elements>\n    <element>\n      <id>Button</id>\n"
    "    </element>\n  </elements>\n</skin>\n");

// The size of 40 x 30 and the plain colour are what the round-trip test checks after a preview has
// been written into a package and loaded again.
QImage componentFilePreview(const QColor &color)
{
    QImage image(40, 30, QImage::Format_ARGB32);
    // QImage leaves the pixels of a new image uninitialised, so the fill is needed for a preview
    // with known content.
    image.fill(color);
    return image;
}

// The names come in the order the container holds them, unsorted, because the callers compare the
// order of the members as well as their presence.
QStringList componentFileMembers(const QString &path)
{
    ZipContainer zip;
    zip.read(path);
    QStringList names;
    for (const ZipEntry &entry : std::as_const(zip.entries))
        names.append(entry.name);
    return names;
}

// Records the warnings the library shows instead of showing them.
struct ComponentFileWarnings {
    // Installing the runner is part of construction, so dialogs shown before this object exists
    // are not recorded. Tests that first create components and then provoke failures rely on that.
    ComponentFileWarnings()
        : runner(std::make_shared<BcFakeDialogRunner>())
        , previous(BcDialogRunner::setCurrent(runner))
    {
        // The lambda holds this, so the object has to stay where it was built. Dialogs other than
        // message boxes are accepted too, but leave no text.
        runner->respond = [this](QDialog *dialog) {
            if (auto *box = qobject_cast<QMessageBox *>(dialog))
                texts.append(box->text());
            return int(QDialog::Accepted);
        };
    }
    // Puts back the runner that was current before, so a recorder at the end of its scope does not
    // go on answering the dialogs of later tests.
    ~ComponentFileWarnings() { BcDialogRunner::setCurrent(previous); }
    // Must stay declared ahead of previous: members are initialised in declaration order, and the
    // initialiser of previous passes the finished runner to setCurrent.
    std::shared_ptr<BcFakeDialogRunner> runner;
    std::shared_ptr<BcDialogRunner> previous;
    QStringList texts;
};

} // namespace

// Qt Test runs init and cleanup around each test function and each data row, so every case works
// on an empty library of its own. The tests write packages into it, load them through
// DialogSkinWidgets and check both the records and the files.
class TestComponentFile : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Assigning a new QTemporaryDir destroys the one of the previous test, which removes its
        // files from the disk.
        m_folder = std::make_unique<QTemporaryDir>();
        QVERIFY(m_folder->isValid());
        // The library is a subfolder and not the temporary folder itself, so a category such as
        // "../Outside" would still land inside the temporary folder and be removed with it.
        QVERIFY(QDir().mkpath(m_folder->filePath(QStringLiteral("library"))));
        m_library.setPath(m_folder->filePath(QStringLiteral("library")));
        // The dialogs are built without any path, so this setting has to be in place before
        // loadLibrary is called.
        BcAppSettings::skinComponentsFolder.setValue(m_library.path());
    }
    // The setting belongs to the application and not to this object, so it is removed before
    // another test class can pick up a folder that is about to disappear.
    void cleanup() { BcAppSettings::skinComponentsFolder.remove(); }

    // A file name is made from the title in three ways: "A/B" loses its slash and gives AB, a
    // second AB gets the suffix -1, and a title of which no character is kept falls back to
    // "component".
    void fileNamesFollowTheTitle()
    {
        DialogSkinWidgets dialog(nullptr, nullptr, nullptr);
        dialog.loadLibrary();
        ComponentFileWarnings warnings;
        dialog.createWidget(QStringLiteral("A/B"), QStringLiteral("User Defined"), componentFileSkinXml,
                            componentFilePreview(Qt::red), false);
        dialog.createWidget(QStringLiteral("AB"), QStringLiteral("User Defined"), componentFileSkinXml,
                            componentFilePreview(Qt::red), false);
        dialog.createWidget(QString::fromUtf8("ÄÖ"), QStringLiteral("User Defined"), componentFileSkinXml,
                            componentFilePreview(Qt::red), false);
        QVERIFY(warnings.texts.isEmpty());
        const QString folder = m_library.filePath(QStringLiteral("User Defined/"));
        // Although "A/B" and "AB" lead to the same base name, they are different titles, so the
        // second call adds a record and does not replace the first.
        QCOMPARE(dialog.widgets.size(), 3);
        QCOMPARE(dialog.widgets.at(0)->filePath, folder + QStringLiteral("AB.bcskc"));
        // Records stand in the order of creation, but widgetTitles goes by file name. The
        // character '-' sorts before '.', so AB-1.bcskc comes before AB.bcskc and the title "AB"
        // before "A/B".
        QCOMPARE(dialog.widgets.at(1)->filePath, folder + QStringLiteral("AB-1.bcskc"));
        QCOMPARE(dialog.widgets.at(2)->filePath, folder + QStringLiteral("component.bcskc"));
        // The record and the file keep the whole title.
        QCOMPARE(dialog.widgets.at(2)->title, QString::fromUtf8("ÄÖ"));
        // In file-name order: AB-1, AB, component.
        QCOMPARE(dialog.widgetTitles(QStringLiteral("User Defined")),
                 QStringList({QStringLiteral("AB"), QStringLiteral("A/B"), QString::fromUtf8("ÄÖ")}));
    }

    // Checks a new package from three sides: its raw members, the lookups of the dialog that wrote
    // it, and the record a second dialog builds from the file alone.
    void newFileHoldsTheMembersAndInformationInOrder()
    {
        DialogSkinWidgets dialog(nullptr, nullptr, nullptr);
        dialog.loadLibrary();
        dialog.createWidget(QStringLiteral("Zoom"), QStringLiteral("User Defined"), componentFileSkinXml,
                            componentFilePreview(Qt::blue), false);
        QCOMPARE(dialog.widgets.size(), 1);
        const QString path = dialog.widgets.first()->filePath;
        QCOMPARE(componentFileMembers(path),
                 QStringList({QStringLiteral("component.xml"), QStringLiteral("preview.png"), QStringLiteral("info.xml")}));
        ZipContainer zip;
        // ZipContainer reports success as 0, so the result is compared with 0 and not tested as a
        // bool.
        QCOMPARE(zip.read(path), 0);
        QCOMPARE(zip.entryData(QStringLiteral("component.xml")), componentFileSkinXml);
        const QByteArray info = zip.entryData(QStringLiteral("info.xml"));
        // Compared as bytes because the declaration, the line breaks and the two-space indentation
        // would be lost once the text is parsed.
        QVERIFY(info.startsWith("<?xml version='1.0' encoding='utf-8'?>\n<componentinfo>\n  <title>Zoom</title>\n"));
        QDomDocument document;
        QVERIFY(document.setContent(info));
        QStringList order;
        // Stepping by element skips the whitespace between the tags, which would otherwise show up
        // as nodes of its own.
        for (QDomElement e = document.documentElement().firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
            order.append(e.tagName());
        QCOMPARE(order, QStringList({QStringLiteral("title"), QStringLiteral("author"), QStringLiteral("version"),
                                     QStringLiteral("softwareversion"), QStringLiteral("osversion")}));
        QCOMPARE(document.documentElement().firstChildElement(QStringLiteral("version")).text(), QStringLiteral("3"));
        QVERIFY(document.documentElement().firstChildElement(QStringLiteral("softwareversion")).text().endsWith(
            QLatin1String("64bit")));
        QCOMPARE(dialog.widgetVersion(path), QStringLiteral("3"));
        QCOMPARE(dialog.widgetDocument(path).documentElement().tagName(), QStringLiteral("skin"));

        // Read back by a fresh library, the record holds what was written.
        DialogSkinWidgets again(nullptr, nullptr, nullptr);
        again.loadLibrary();
        QCOMPARE(again.widgets.size(), 1);
        QCOMPARE(again.widgets.first()->title, QStringLiteral("Zoom"));
        QCOMPARE(again.widgets.first()->preview.size(), QSize(40, 30));
        // PNG is lossless, so the colour must come back exactly and no tolerance is needed.
        QCOMPARE(again.widgets.first()->preview.pixelColor(5, 5), QColor(Qt::blue));
        QCOMPARE(again.findWidgetFile(QStringLiteral("Zoom"), QStringLiteral("User Defined")).absoluteFilePath(), path);
        // The title lookup is case-sensitive. A miss is reported through a QFileInfo with an empty
        // path.
        QVERIFY(again.findWidgetFile(QStringLiteral("zoom"), QStringLiteral("User Defined")).filePath().isEmpty());
    }

    // Starts from a hand-made package that differs from a new one in member order, member names
    // and format version, then saves over it to see what survives.
    void replacingKeepsOtherMembersAndTheirOrder()
    {
        const QString folder = m_library.filePath(QStringLiteral("Parts"));
        QVERIFY(QDir().mkpath(folder));
        ZipContainer zip;
        zip.addEntry(QByteArrayLiteral("notes"), QStringLiteral("readme.txt"));
        zip.addEntry(QByteArrayLiteral("<?xml version='1.0' encoding='utf-8'?>\n<componentinfo><title>Knob</title>"
                                       "<author>Ann</author><tags>a|b</tags><version>2</version></componentinfo>"),
                     QStringLiteral("info.xml"));
        // The empty <old/> element marks this skin, so the test can tell which of the two possible
        // skin members was loaded.
        zip.addEntry(QByteArrayLiteral("<skin><elements/><old/></skin>"), QStringLiteral("component.bcsk"));
        const QString path = folder + QStringLiteral("/knob.bcskc");
        QCOMPARE(zip.write(path), 0);

        DialogSkinWidgets dialog(nullptr, nullptr, nullptr);
        dialog.loadLibrary();
        QCOMPARE(dialog.widgets.size(), 1);
        // Only the older member holds the skin: it is read.
        QVERIFY(!dialog.widgets.first()->document.documentElement().firstChildElement(QStringLiteral("old")).isNull());
        QCOMPARE(dialog.widgets.first()->tags, QStringList({QStringLiteral("a"), QStringLiteral("b")}));

        // Title and category match the loaded record, so this call replaces it. The record count
        // stays 1 and the file stays knob.bcskc, although a new "Knob" would take its name from
        // the title.
        dialog.createWidget(QStringLiteral("Knob"), QStringLiteral("Parts"), componentFileSkinXml,
                            componentFilePreview(Qt::green), false);
        QCOMPARE(dialog.widgets.size(), 1);
        // Existing members keep their places, component.bcsk included, and the members the package
        // lacked are appended behind them.
        QCOMPARE(componentFileMembers(path),
                 QStringList({QStringLiteral("readme.txt"), QStringLiteral("info.xml"), QStringLiteral("component.bcsk"),
                              QStringLiteral("preview.png"), QStringLiteral("component.xml")}));
        ZipContainer written;
        QCOMPARE(written.read(path), 0);
        QCOMPARE(written.entryData(QStringLiteral("readme.txt")), QByteArrayLiteral("notes"));
        QDomDocument info;
        QVERIFY(info.setContent(written.entryData(QStringLiteral("info.xml"))));
        const QDomElement root = info.documentElement();
        QCOMPARE(root.firstChildElement(QStringLiteral("author")).text(), QStringLiteral("Ann"));
        QCOMPARE(root.firstChildElement(QStringLiteral("tags")).text(), QStringLiteral("a|b"));
        // The information is merged: author and tags survive, version rises from 2 to 3, and
        // osversion, which the old file did not have, is added.
        QCOMPARE(root.firstChildElement(QStringLiteral("version")).text(), QStringLiteral("3"));
        QVERIFY(!root.firstChildElement(QStringLiteral("osversion")).isNull());

        // Now component.xml is there, and it wins over the older member.
        DialogSkinWidgets again(nullptr, nullptr, nullptr);
        again.loadLibrary();
        // In QtXml, firstChildElement on a null element gives another null element, so a missing
        // link in this chain ends in an empty text and a failed comparison, not a crash.
        QCOMPARE(again.widgets.first()->document.documentElement().firstChildElement(QStringLiteral("elements"))
                     .firstChildElement(QStringLiteral("element")).firstChildElement(QStringLiteral("id")).text(),
                 QStringLiteral("Button"));
        QCOMPARE(again.widgets.first()->version, QStringLiteral("3"));
    }

    void failedSavesWarnAndKeepTheLibrary_data()
    {
        QTest::addColumn<QString>("category");
        QTest::newRow("a category folder that cannot be made") << QStringLiteral("Blocked");
        // Taken from the library folder, this path names a sibling of it, which the last check of
        // the test looks for.
        QTest::newRow("a category that would leave the library") << QStringLiteral("../Outside");
    }
    void failedSavesWarnAndKeepTheLibrary()
    {
        QFETCH(QString, category);
        // A plain file where the category folder would go.
        QFile blocker(m_library.filePath(QStringLiteral("Blocked")));
        // Opening for writing creates the empty file. A folder of the same name can then not be
        // made, which is what the "Blocked" row needs; the other row is unaffected.
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        DialogSkinWidgets dialog(nullptr, nullptr, nullptr);
        dialog.loadLibrary();
        ComponentFileWarnings warnings;
        dialog.createWidget(QStringLiteral("Lost"), category, componentFileSkinXml, componentFilePreview(Qt::red),
                            false);
        QCOMPARE(warnings.texts, QStringList{QStringLiteral("Could not save component 'Lost'!")});
        // A failed save must leave no record behind, or the library would list a component that
        // has no file.
        QVERIFY(dialog.widgets.isEmpty());
        QVERIFY(QDir(m_library.path()).entryList({QStringLiteral("*.bcskc")}, QDir::Files).isEmpty());
        QVERIFY(!QFileInfo::exists(m_library.filePath(QStringLiteral("../Outside"))));
    }

    // Both components are first saved properly, so the records exist when their files are removed
    // or altered. The second save then has to replace files that are no longer as the library left
    // them.
    void replacingAVanishedOrDamagedFileWarns()
    {
        DialogSkinWidgets dialog(nullptr, nullptr, nullptr);
        dialog.loadLibrary();
        dialog.createWidget(QStringLiteral("Gone"), QStringLiteral("User Defined"), componentFileSkinXml,
                            componentFilePreview(Qt::red), false);
        dialog.createWidget(QStringLiteral("Torn"), QStringLiteral("User Defined"), componentFileSkinXml,
                            componentFilePreview(Qt::red), false);
        QVERIFY(QFile::remove(dialog.widgets.at(0)->filePath));
        // A flipped byte inside a member's data: the member would be lost by a rewrite.
        QFile torn(dialog.widgets.at(1)->filePath);
        QVERIFY(torn.open(QIODevice::ReadWrite));
        QByteArray bytes = torn.readAll();
        // The fixed part of a ZIP local header takes 30 bytes and the name component.xml 13, so
        // without an extra field the data starts at 43 and byte 50 lies inside it. XOR with a
        // nonzero value always changes the byte.
        bytes[50] = char(bytes.at(50) ^ 0x55);
        // readAll left the position at the end; without the seek the bytes would be appended and
        // the first copy would stay unchanged.
        torn.seek(0);
        torn.write(bytes);
        torn.close();

        ComponentFileWarnings warnings;
        dialog.createWidget(QStringLiteral("Gone"), QStringLiteral("User Defined"), componentFileSkinXml,
                            componentFilePreview(Qt::red), false);
        dialog.createWidget(QStringLiteral("Torn"), QStringLiteral("User Defined"), componentFileSkinXml,
                            componentFilePreview(Qt::red), false);
        QCOMPARE(warnings.texts, QStringList({QStringLiteral("Could not save component 'Gone'!"),
                                              QStringLiteral("Could not save component 'Torn'!")}));
        QVERIFY(!QFileInfo::exists(dialog.widgets.at(0)->filePath));
        QFile check(dialog.widgets.at(1)->filePath);
        QVERIFY(check.open(QIODevice::ReadOnly));
        // The refused save must not have touched the file at all, so it is compared with the
        // altered bytes as a whole.
        QCOMPARE(check.readAll(), bytes);
    }

    // The column listed tells whether the package counts as a component. An info.xml is what
    // decides: a broken one still gives a record, none at all gives no record.
    void hostilePackagesGiveDefaults_data()
    {
        QTest::addColumn<QByteArray>("package");
        QTest::addColumn<bool>("listed");

        ZipContainer noInfo;
        noInfo.addEntry(componentFileSkinXml, QStringLiteral("component.xml"));
        QTest::newRow("no info.xml is no component") << noInfo.toByteArray() << false;
        QTest::newRow("not a ZIP at all") << QByteArrayLiteral("plain text, no package") << false;

        ZipContainer brokenXml;
        brokenXml.addEntry(QByteArrayLiteral("<componentinfo><title>Half"), QStringLiteral("info.xml"));
        brokenXml.addEntry(QByteArrayLiteral("<skin><elements>"), QStringLiteral("component.xml"));
        QTest::newRow("broken XML gives defaults") << brokenXml.toByteArray() << true;

        // A PNG header that claims 60000 x 60000 pixels.
        QByteArray huge = QByteArray::fromHex("89504e470d0a1a0a0000000d49484452");
        // At four bytes a pixel, an image of 60000 x 60000 would take 14.4 billion bytes, so the
        // size has to be judged before memory is set aside for it.
        huge += QByteArray::fromHex("0000ea600000ea600806000000");
        huge += QByteArray(4, '\0');
        ZipContainer hugePreview;
        hugePreview.addEntry(QByteArrayLiteral("<componentinfo><title>Huge</title></componentinfo>"),
                             QStringLiteral("info.xml"));
        hugePreview.addEntry(huge, QStringLiteral("preview.png"));
        QTest::newRow("a preview declaring huge dimensions is refused") << hugePreview.toByteArray() << true;

        ZipContainer escaping;
        escaping.addEntry(QByteArrayLiteral("<componentinfo><title>Out</title></componentinfo>"),
                          QStringLiteral("info.xml"));
        escaping.addEntry(QByteArrayLiteral("x"), QStringLiteral("../../escape.txt"));
        QTest::newRow("entries outside the package's folder are never written out") << escaping.toByteArray() << true;
    }
    void hostilePackagesGiveDefaults()
    {
        QFETCH(QByteArray, package);
        QFETCH(bool, listed);
        const QString folder = m_library.filePath(QStringLiteral("Hostile"));
        QVERIFY(QDir().mkpath(folder));
        QFile file(folder + QStringLiteral("/bad.bcskc"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(package);
        // Closing flushes the buffered bytes, so the library reads the complete package.
        file.close();

        DialogSkinWidgets dialog(nullptr, nullptr, nullptr);
        dialog.loadLibrary();
        QCOMPARE(dialog.widgets.size(), listed ? 1 : 0);
        if (listed) {
            // None of the listed rows has a usable preview or skin, so null values are expected
            // for all three.
            QVERIFY(dialog.widgets.first()->preview.isNull());
            QVERIFY(dialog.widgets.first()->document.documentElement().isNull());
        }
        QVERIFY(!QFileInfo::exists(m_library.filePath(QStringLiteral("escape.txt"))));
        // Holds for the unlisted rows too: no row carries a readable version, and the answer is
        // then "0", not an empty text.
        QCOMPARE(dialog.widgetVersion(file.fileName()), QStringLiteral("0"));
    }

private:
    std::unique_ptr<QTemporaryDir> m_folder;
    QDir m_library;
};

TURNSCOPE_TEST(TestComponentFile);

#include "tst_componentfile.moc"
