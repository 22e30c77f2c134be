/*
 * Checks how translation catalogues in PO format are read: parsing text into a msgid-to-msgstr
 * map, working out a catalogue's language, reading a whole folder, and renaming entries in a msgid
 * list. The parsing and language tests are table-driven calls to static functions. The folder
 * tests write small catalogues into a temporary directory, then compare the msgids and
 * per-language tables that the processor fills in through its arguments.
 */
#include "testsupport/testsupport.h"

#include "export/translations/bctranslationsprocessor.h"

#include <QTemporaryDir>
#include <QtTest>

using Catalogue = QMap<QString, QString>;

// Qt Test runs each private slot as a test and feeds it the rows of the slot with the same name
// plus "_data", so the two names must change together. Q_OBJECT in a .cpp file is also why the
// .moc file is included at the end.
class TstTranslations : public QObject
{
    Q_OBJECT

private:
    // Stays outside the slots section so that it is not run as a test. QVERIFY returns from this
    // helper only, so after a failed open the failure is recorded but the calling test carries on.
    // The file is flushed and closed when QFile goes out of scope.
    static void writeFile(const QDir &dir, const QString &name, const QByteArray &bytes)
    {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

private slots:
    void parseCatalogue_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Catalogue>("expected");
        // The entry with the empty msgid is the header; it must not show up as a key in the
        // result.
        QTest::newRow("plain entries, header skipped")
            << QStringLiteral("msgid \"\"\nmsgstr \"\"\n\"Language: de\\n\"\n\nmsgid \"Lid\"\nmsgstr \"Deckel\"\n")
            << Catalogue{{QStringLiteral("Lid"), QStringLiteral("Deckel")}};
        QTest::newRow("fuzzy entries are used")
            << QStringLiteral("#, fuzzy\nmsgid \"A\"\nmsgstr \"B\"\n") << Catalogue{{QStringLiteral("A"), QStringLiteral("B")}};
        // The text also ends without a newline, so the last entry has to be stored at the end of
        // input.
        QTest::newRow("no empty lines between entries")
            << QStringLiteral("msgid \"A\"\nmsgstr \"1\"\nmsgid \"B\"\nmsgstr \"2\"")
            << Catalogue{{QStringLiteral("A"), QStringLiteral("1")}, {QStringLiteral("B"), QStringLiteral("2")}};
        // This msgid also starts with an empty string, but the lines after it make it "Long text",
        // so it must not be taken for the header.
        QTest::newRow("continuation lines join without separators")
            << QStringLiteral("msgid \"\"\n\"Long \"\n\"text\"\nmsgstr \"\"\n\"Langer \"\n\"Text\"\n")
            << Catalogue{{QStringLiteral("Long text"), QStringLiteral("Langer Text")}};
        // After C++ unescaping the parser still sees backslash sequences: a\"b\\c\nd has to become
        // a"b\c, a line break, then d.
        QTest::newRow("escapes are undone")
            << QStringLiteral("msgid \"a\\\"b\\\\c\\nd\"\nmsgstr \"x\\ty\"\n")
            << Catalogue{{QStringLiteral("a\"b\\c\nd"), QStringLiteral("x\ty")}};
        QTest::newRow("CR LF line ends")
            << QStringLiteral("msgid \"A\"\r\nmsgstr \"B\"\r\n") << Catalogue{{QStringLiteral("A"), QStringLiteral("B")}};
        QTest::newRow("empty translation is kept")
            << QStringLiteral("msgid \"A\"\nmsgstr \"\"\n") << Catalogue{{QStringLiteral("A"), QString()}};
        QTest::newRow("plural entries are not read")
            << QStringLiteral("msgid \"one\"\nmsgid_plural \"many\"\nmsgstr[0] \"x\"\n") << Catalogue{};
        QTest::newRow("later duplicate wins")
            << QStringLiteral("msgid \"A\"\nmsgstr \"1\"\n\nmsgid \"A\"\nmsgstr \"2\"\n") << Catalogue{{QStringLiteral("A"), QStringLiteral("2")}};
    }

    void parseCatalogue()
    {
        QFETCH(QString, text);
        QFETCH(Catalogue, expected);
        QCOMPARE(BcTranslationsProcessor::parseCatalogue(text), expected);
    }

    void catalogueLanguage_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("expected");
        // The underscore of the PO form becomes a hyphen: de_AT gives de-AT, and fr from the file
        // name is ignored.
        QTest::newRow("header wins over file name") << QStringLiteral("\"Language: de_AT\\n\"") << "fr.po" << "de-AT";
        QTest::newRow("file name without header") << QString() << "de_CH.po" << "de-CH";
        QTest::newRow("empty header value falls back") << QStringLiteral("\"Language: \\n\"") << "sv.po" << "sv";
        // The directory and everything from the first dot are dropped: /x/pt_BR.backup.po leaves
        // pt_BR, which becomes pt-BR.
        QTest::newRow("file name up to the first dot") << QString() << "/x/pt_BR.backup.po" << "pt-BR";
    }

    void catalogueLanguage()
    {
        QFETCH(QString, text);
        QFETCH(QString, fileName);
        QFETCH(QString, expected);
        QCOMPARE(BcTranslationsProcessor::catalogueLanguage(text, fileName), expected);
    }

    void folderNeedsATemplateAndFiltersTexts()
    {
        QTemporaryDir tmp;
        QDir dir(tmp.path());
        writeFile(dir, QStringLiteral("de.po"), "msgid \"Lid\"\nmsgstr \"Deckel\"\n\nmsgid \"Other\"\nmsgstr \"Anderes\"\n");
        // Braces are needed here: with parentheses the line would declare a function. The folder
        // tests work with a default-constructed project pointer.
        BcTranslationsProcessor processor{BcProjectSPtr()};
        QStringList msgids;
        BcTranslationTables tables;
        processor.readTranslationsFolder(dir, msgids, tables);
        // Without a .pot file nothing is filled in, even though de.po is well formed.
        QVERIFY(msgids.isEmpty());
        QVERIFY(tables.isEmpty());

        writeFile(dir, QStringLiteral("project.pot"), "msgid \"Handle\"\nmsgstr \"\"\n\nmsgid \"Lid\"\nmsgstr \"\"\n");
        processor.readTranslationsFolder(dir, msgids, tables);
        QCOMPARE(msgids, QStringList({QStringLiteral("Handle"), QStringLiteral("Lid")}));
        QCOMPARE(tables.keys(), QStringList{QStringLiteral("de")});
        // "Other" is dropped because the template lacks it, and "Handle" gets no entry because
        // de.po does not translate it. The extra parentheses keep the commas inside the braces
        // from splitting the macro's arguments.
        QCOMPARE(tables.value(QStringLiteral("de")), (Catalogue{{QStringLiteral("Lid"), QStringLiteral("Deckel")}}));
    }

    void hostileCataloguesArePassedOver_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("reason"); // what the log says, when the listing holds it
        // Found as translations/de.po linked to /dev/zero: the export read 6 GB in 101 s.
        QTest::newRow("a link to /dev/zero") << "zero" << "not a regular file";
        // The folder's listing leaves a FIFO out: nothing to say of it.
        QTest::newRow("a FIFO") << "fifo" << "";
        // Found as 200 MiB of blank lines: 126 s and 5.4 GB, and the export said nothing.
        QTest::newRow("blank lines past a catalogue's line limit")
            << "blank" << "too much for a translation catalogue (more than 1000000 lines)";
    }

    // The others are read as they are; the one that would cost the export its memory or
    // its time is passed over, and the log says why.
    void hostileCataloguesArePassedOver()
    {
        QFETCH(QString, what);
        QFETCH(QString, reason);
        QTemporaryDir tmp;
        QDir dir(tmp.path());
        writeFile(dir, QStringLiteral("project.pot"), "msgid \"Lid\"\nmsgstr \"\"\n");
        writeFile(dir, QStringLiteral("fr.po"), "msgid \"Lid\"\nmsgstr \"Couvercle\"\n");
        const QString hostile = dir.filePath(QStringLiteral("de.po"));
        // "blank" is an ordinary file of 1000001 line ends, one past the limit; the other kinds
        // come from makeSpecialFile.
        if (what != QLatin1String("blank"))
            QVERIFY(TestSupport::makeSpecialFile(hostile, what));
        else
            writeFile(dir, QStringLiteral("de.po"), QByteArray(1000001, '\n'));
        // The expected warning must be registered before the folder is read. Qt Test fails the row
        // if it never arrives, so the FIFO row, with its empty reason, registers none.
        if (!reason.isEmpty()) {
            QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("Translation catalogue not read: %1: %2")
                                                              .arg(QDir::toNativeSeparators(hostile), reason)));
        }
        BcTranslationsProcessor processor{BcProjectSPtr()};
        QStringList msgids;
        BcTranslationTables tables;
        processor.readTranslationsFolder(dir, msgids, tables);
        QCOMPARE(tables.keys(), QStringList{QStringLiteral("fr")});
        QCOMPARE(tables.value(QStringLiteral("fr")), (Catalogue{{QStringLiteral("Lid"), QStringLiteral("Couvercle")}}));
    }

    // A copied file's msgid takes the file's output name: the first entry of the name,
    // as a search of the list finds it, whatever was renamed before.
    void renamedMsgidIsTheFirstOfItsName()
    {
        BcTranslationsProcessor processor{BcProjectSPtr()};
        processor.projectMsgids = {"a.jpg", "b.jpg", "c.jpg"};
        QStringList expected = processor.projectMsgids;
        // From a, b, c: the first rename gives a, media/b, c; the second finds no b.jpg left; the
        // third makes a.jpg appear twice. The next two each take the first a.jpg remaining, giving
        // media/a then media/a_1. The last two cover a missing name and a rename to itself.
        const QList<QPair<QString, QString>> renames = {{"b.jpg", "media/b.jpg"}, {"b.jpg", "media/other.jpg"},
                                                        {"media/b.jpg", "a.jpg"}, {"a.jpg", "media/a.jpg"},
                                                        {"a.jpg", "media/a_1.jpg"}, {"missing.jpg", "x.jpg"},
                                                        {"c.jpg", "c.jpg"}};
        for (const auto &[from, to] : renames) {
            processor.renameProjectMsgid(from, to);
            // A plain linear search serves as the reference, and comparing after each step shows
            // which rename first departs from it.
            const qsizetype at = expected.indexOf(from);
            if (at >= 0)
                expected[at] = to;
            QCOMPARE(processor.projectMsgids, expected);
        }
        // Pins the reference list itself, so that the loop cannot pass with renames that no longer
        // produce the intended duplicates.
        QCOMPARE(expected, QStringList({"media/a.jpg", "media/a_1.jpg", "c.jpg"}));
    }
};

TURNSCOPE_TEST(TstTranslations);
#include "tst_translations.moc"
