/*
 * Checks the free text helpers, from escaping and placeholder filling to colours, file names and
 * natural sorting. The tests are independent and share no state. Nearly all are table-driven: Qt
 * Test calls the function with the suffix _data first, then runs the function of the same name
 * once for each row, which fetches its columns by name and compares the helper's result with the
 * expected one. A new case is therefore usually just a new row.
 */
#include "common/bctextutils.h"
#include "testsupport/testsupport.h"

#include <QtTest>

using PlaceholderValues = QMap<QChar, QVariant>;

// The test slots bear the names of the helpers they check and hide them inside the class. The
// leading :: in the calls is needed, as a plain htmlEscape() would find the slot instead. The
// class sits in a source file, so the .moc include at the end is needed too.
class TestTextUtils : public QObject
{
    Q_OBJECT

private slots:
    void htmlEscape_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("keepAscii");
        QTest::addColumn<QString>("escaped");

        const QString sample = QStringLiteral("\u00e9<b>");
        QTest::newRow("markup and non-ASCII") << sample << false << "&#233;&lt;b&gt;";
        // keepAscii leaves the angle brackets alone but still turns the accented letter into a
        // numeric reference, 233 being its code point.
        QTest::newRow("keepAscii leaves markup") << sample << true << "&#233;<b>";
        QTest::newRow("quotes, ampersand, apostrophe") << "\"a&b'" << false << "&quot;a&amp;b&apos;";
        // References are made per UTF-16 unit. U+1F600 is the pair D83D DE00, which gives 55357
        // and 56832.
        QTest::newRow("outside the basic plane is two references")
            << QString::fromUtf8("\xF0\x9F\x98\x80") << false << "&#55357;&#56832;";
        QTest::newRow("DEL stays") << QStringLiteral("\x7f") << false << QStringLiteral("\x7f");
        QTest::newRow("empty") << "" << false << "";
    }

    void htmlEscape()
    {
        QFETCH(QString, text);
        QFETCH(bool, keepAscii);
        QFETCH(QString, escaped);
        QCOMPARE(::htmlEscape(text, keepAscii), escaped);
    }

    void jsonEscape_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("escaped");

        QTest::newRow("plain text stays") << "Label 12 <b>" << QByteArray("Label 12 <b>");
        QTest::newRow("empty") << QString() << QByteArray();
        QTest::newRow("tab, e acute, euro") << QStringLiteral("\t\u00e9\u20ac") << QByteArray("\\t\\xe9\\u20ac");
        QTest::newRow("line breaks") << "a\r\nb" << QByteArray("a\\r\\nb");
        QTest::newRow("quotes of both kinds") << "\"'" << QByteArray("\\\"\\'");
        // An HTML parser ends a script at the closing tag even inside a string. The backslash
        // breaks up that tag, while JavaScript still reads the pair as a plain slash.
        QTest::newRow("closing script tag cannot end a script") << "</script>" << QByteArray("<\\/script>");
        QTest::newRow("backslash doubles") << "a\\b" << QByteArray("a\\\\b");
        QTest::newRow("other control characters") << QStringLiteral("\x01\x1f") << QByteArray("\\x01\\x1f");
        QTest::newRow("DEL stays") << QStringLiteral("\x7f") << QByteArray("\x7f");
        QTest::newRow("NBSP is a hex escape") << QStringLiteral("\u00a0") << QByteArray("\\xa0");
        QTest::newRow("surrogates one escape each")
            << QString::fromUtf8("\xF0\x9F\x98\x80") << QByteArray("\\ud83d\\ude00");
    }

    void jsonEscape()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, escaped);
        QCOMPARE(::jsonEscape(text), escaped);
        // The second helper must give the same text as a QString. The escaped bytes are all ASCII,
        // so fromLatin1() loses nothing.
        QCOMPARE(jsonEscapedString(text), QString::fromLatin1(escaped));
    }

    // A placeholder is a percent sign, optional zeros and a letter. The value is padded to one
    // digit more than there are zeros: %00x with 7 gives 007. The map holds lower-case keys; an
    // upper-case letter looks up the same key and adds 1, so 2 and 7 become 3 and 8.
    void replacePlaceholders_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<PlaceholderValues>("values");
        QTest::addColumn<QString>("filled");

        const PlaceholderValues levelAndColumn{{QLatin1Char('l'), 2}, {QLatin1Char('x'), 7}};
        QTest::newRow("lower case counts from 0, zeros pad") << "%l/%00x" << levelAndColumn << "2/007";
        QTest::newRow("upper case counts from 1") << "%L/%X" << levelAndColumn << "3/8";
        QTest::newRow("longer text is not cut") << "%0x" << PlaceholderValues{{QLatin1Char('x'), 1234}} << "1234";
        // A letter without a value counts as the number 0 and is padded like one. The same holds
        // for a percent sign with no letter after it, so literal percent signs do not survive in a
        // pattern.
        QTest::newRow("unknown letter") << "%q" << levelAndColumn << "0";
        QTest::newRow("unknown letter with zeros") << "%00q" << levelAndColumn << "000";
        QTest::newRow("final lone percent") << "a%" << levelAndColumn << "a0";
        QTest::newRow("zeros to the end") << "a%00" << levelAndColumn << "a000";
        QTest::newRow("text value, lower case") << "%n" << PlaceholderValues{{QLatin1Char('n'), QStringLiteral("ab9")}}
                                                << "ab9";
        // For text values the upper-case form raises the letters and moves each digit on by one
        // character code. The 9 thus becomes a colon, the character after it in ASCII.
        QTest::newRow("text value, upper case shifts digits")
            << "%N" << PlaceholderValues{{QLatin1Char('n'), QStringLiteral("ab9")}} << "AB:";
        // Filled-in text is not scanned again. The %x that comes from n stays as it is, while the
        // %x of the pattern becomes 1.
        QTest::newRow("percent in a value is not filled again")
            << "%n-%x" << PlaceholderValues{{QLatin1Char('n'), QStringLiteral("%x")}, {QLatin1Char('x'), 1}}
            << "%x-1";
        QTest::newRow("no placeholder") << "tiles/a.jpg" << levelAndColumn << "tiles/a.jpg";
    }

    void replacePlaceholders()
    {
        QFETCH(QString, pattern);
        QFETCH(PlaceholderValues, values);
        QFETCH(QString, filled);
        ::replacePlaceholders(values, pattern);
        // replacePlaceholders() works in place, so pattern now holds the result.
        QCOMPARE(pattern, filled);
    }

    // Units step by 1000, not 1024. From the first unit on, the rows fit a number written with
    // three decimals and then cut to five characters: 1234567 gives 1.235, but 12345678 gives
    // 12.346 and is cut to 12.34. Both rounding and cutting thus show in the results.
    void formatFileSize_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text"); // with "." for the locale's decimal point

        QTest::newRow("zero") << qint64(0) << "0 B";
        QTest::newRow("below a kilobyte") << qint64(999) << "999 B";
        QTest::newRow("one kilobyte keeps zeros") << qint64(1000) << "1.000 kB";
        QTest::newRow("cut, not rounded") << qint64(999999) << "999.9 kB";
        QTest::newRow("megabytes") << qint64(1234567) << "1.235 MB";
        QTest::newRow("tens of megabytes") << qint64(12345678) << "12.34 MB";
        QTest::newRow("point dropped at the end") << qint64(123456789) << "123.4 MB";
        QTest::newRow("no point left at the cut") << qint64(12345678901) << "12.34 GB";
        // There is no unit after TB, so the number grows instead. Cutting 1234.567 to five
        // characters leaves a point at the end, which is removed.
        QTest::newRow("beyond the largest unit") << qint64(1234567000000000) << "1234 TB";
    }

    void formatFileSize()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        // The helper uses the decimal point of the system locale, so the expected text is adapted;
        // with a comma locale 1.000 kB becomes 1,000 kB.
        text.replace(QLatin1Char('.'), QLocale::system().decimalPoint());
        QCOMPARE(::formatFileSize(bytes), text);
    }

    // The helper adds a chunk of program output to the text so far, as a terminal would. A
    // carriage return goes back to the start of the last line, and what follows overwrites it
    // character by character. Lines before the last one are not touched.
    void applyCarriageReturns_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("chunk");
        QTest::addColumn<QString>("result");

        QTest::newRow("progress overwrites the last line") << "line1\n" << "50%\r60%" << "line1\n60%";
        QTest::newRow("no return appends") << "abc" << "x" << "abcx";
        // Two characters replace the first two of abcdef, and cdef stays because a return moves
        // the position without erasing.
        QTest::newRow("shorter piece keeps the rest of the line") << "a\nabcdef" << "\rxy" << "a\nxycdef";
        QTest::newRow("return then line feed starts a line") << "a\nold" << "\rnew\r\nnext"
                                                            << "a\nnew\nnext";
        QTest::newRow("Windows line breaks keep every line") << "" << "line1\r\nline2\r\n"
                                                            << "line1\nline2\n";
        // This row and the next cover a Windows line break split between two chunks. The return at
        // the end leaves no trace in the text, and the line feed that comes later starts the new
        // line without losing abc.
        QTest::newRow("chunk ending in a return") << "" << "abc\r" << "abc";
        QTest::newRow("next chunk starting with a line feed") << "abc" << "\ndef" << "abc\ndef";
        QTest::newRow("empty text") << "" << "abc\rx" << "xbc";
    }

    void applyCarriageReturns()
    {
        QFETCH(QString, text);
        QFETCH(QString, chunk);
        QFETCH(QString, result);
        QCOMPARE(::applyCarriageReturns(text, chunk), result);
    }

    // The slash is kept so that a whole path can be passed at once. Other characters outside the
    // unreserved set are written as their UTF-8 bytes, so one umlaut gives two escapes, C3 and BC.
    void urlEncodePath_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("encoded");
        QTest::newRow("unreserved and slash stay") << "a-b.c_d~e/F9" << "a-b.c_d~e/F9";
        QTest::newRow("blank and umlaut") << QStringLiteral("a b/\u00fc") << "a%20b/%C3%BC";
        // Left as they are, the question mark and the hash would end the path of a URL, and a bare
        // percent sign would be read as the start of an escape.
        QTest::newRow("query and fragment characters") << "a?b#c%" << "a%3Fb%23c%25";
    }

    void urlEncodePath()
    {
        QFETCH(QString, text);
        QFETCH(QString, encoded);
        QCOMPARE(::urlEncodePath(text), encoded);
    }

    // A tag needs at least one character between its angle brackets and may run over line breaks.
    // An opening bracket without a closing one is kept as text, so nothing after it is lost.
    void stripTags_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("stripped");
        QTest::newRow("tags around a word") << "a<b>c</b>d" << "acd";
        QTest::newRow("empty angle brackets stay") << "a<>b" << "a<>b";
        QTest::newRow("tag with attributes over lines") << "x<a\nhref='y'>z" << "xz";
        QTest::newRow("unclosed tag stays") << "a<b" << "a<b";
    }

    void stripTags()
    {
        QFETCH(QString, text);
        QFETCH(QString, stripped);
        QCOMPARE(::stripTags(text), stripped);
    }

    // Despite its name the helper computes nothing. It puts blanks around plus and minus inside
    // calc, which CSS requires there, and adds none where they already stand. Text that does not
    // start with calc is returned unchanged.
    void evaluateCssCalc_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("spaced");
        QTest::newRow("minus spaced") << "calc(100%-20px)" << "calc(100% - 20px)";
        QTest::newRow("already spaced") << "calc(100% - 20px)" << "calc(100% - 20px)";
        QTest::newRow("minus after parenthesis") << "calc(-5px + 50%)" << "calc( - 5px + 50%)";
        QTest::newRow("not calc") << "10px+5px" << "10px+5px";
        QTest::newRow("operator at the end") << "calc(1px+" << "calc(1px + ";
        QTest::newRow("both operators") << "calc(1px+2px-3px)" << "calc(1px + 2px - 3px)";
    }

    void evaluateCssCalc()
    {
        QFETCH(QString, text);
        QFETCH(QString, spaced);
        QCOMPARE(::evaluateCssCalc(text), spaced);
    }

    void elideTextForPainter()
    {
        QImage canvas(10, 10, QImage::Format_ARGB32);
        // The painter supplies the font metrics. It is declared after the image because a painter
        // has to be destroyed before the device it paints on.
        QPainter painter(&canvas);
        const QString longText(200, QLatin1Char('m'));
        QString text = longText;
        ::elideTextForPainter(text, 50, &painter);
        // The width is in pixels and depends on the font, so the expected text is measured with
        // the same painter rather than spelt out.
        QCOMPARE(text, painter.fontMetrics().elidedText(longText, Qt::ElideRight, 50));
        // Makes sure that the 200 letters really were too wide; otherwise the comparison above
        // would also hold for uncut text.
        QVERIFY(text.size() < longText.size());
    }

    // Empty lines get their tabs too, and a negative depth acts like 0.
    void indentLines_data()
    {
        QTest::addColumn<int>("depth");
        QTest::addColumn<QStringList>("indented");
        QTest::newRow("two tabs") << 2 << QStringList{"\t\ta", "\t\t"};
        QTest::newRow("zero depth") << 0 << QStringList{"a", ""};
        QTest::newRow("negative depth") << -1 << QStringList{"a", ""};
    }

    void indentLines()
    {
        QFETCH(int, depth);
        QFETCH(QStringList, indented);
        QCOMPARE(::indentLines(QStringList{"a", ""}, depth), indented);
    }

    // Opaque colours take the short hex form, others the rgba form with alpha as a fraction of
    // 255: 128 / 255 is 0.501961 to six decimals.
    void colorToCss_data()
    {
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<QString>("css");
        QTest::newRow("opaque red") << QColor(255, 0, 0) << "#ff0000";
        QTest::newRow("transparent red") << QColor(255, 0, 0, 0) << "rgba(255,0,0,0)";
        QTest::newRow("half alpha") << QColor(1, 2, 3, 128) << "rgba(1,2,3,0.501961)";
    }

    void colorToCss()
    {
        QFETCH(QColor, colour);
        QFETCH(QString, css);
        QCOMPARE(::colorToCss(colour), css);
        // And back, up to the rounding of the alpha.
        const QColor back = ::colorFromCss(css);
        // rgb() leaves out the alpha, hence the separate check below. For the last row 0.501961 *
        // 255 is just over 128, so the trip there and back is exact.
        QCOMPARE(back.rgb(), colour.rgb());
        QCOMPARE(back.alpha(), colour.alpha());
    }

    void colorFromCss_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QColor>("colour");
        // An alpha of 0.5 is 127.5 of 255 and rounds up to 128.
        QTest::newRow("rgba with alpha") << "rgba(1,2,3,0.5)" << true << QColor(1, 2, 3, 128);
        QTest::newRow("rgba with three parts") << "rgba(1,2,3)" << false << QColor();
        QTest::newRow("rgba with nothing") << "rgba(" << false << QColor();
        // The number of parts decides validity, not their content: four parts with an unreadable
        // one are accepted, three good ones are not.
        QTest::newRow("bad numbers read as 0") << "rgba(x,2,3,1)" << true << QColor(0, 2, 3);
        QTest::newRow("hex") << "#102030" << true << QColor(16, 32, 48);
        QTest::newRow("short hex") << "#fff" << true << QColor(255, 255, 255);
        QTest::newRow("name") << "red" << true << QColor(255, 0, 0);
        QTest::newRow("nonsense") << "no colour" << false << QColor();
        // The prefix is matched in lower case only, and with other letters the text is not a known
        // colour name either.
        QTest::newRow("upper-case RGBA is not rgba") << "RGBA(1,2,3,1)" << false << QColor();
    }

    void colorFromCss()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(QColor, colour);
        const QColor result = ::colorFromCss(text);
        QCOMPARE(result.isValid(), valid);
        // Rows that expect an invalid colour carry an empty QColor just to fill the column, so its
        // parts are not compared.
        if (valid) {
            QCOMPARE(result.rgb(), colour.rgb());
            QCOMPARE(result.alpha(), colour.alpha());
        }
    }

    // Letters are lowered, and characters outside the allowed set are dropped without a
    // substitute. The result can therefore be empty or consist of dots alone, and two different
    // names can end up the same.
    void sanitizeFileName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("clean");
        QTest::newRow("accented letters disappear") << QStringLiteral("\u00c9lan Vital.JPG") << "lan vital.jpg";
        QTest::newRow("separators go") << "a/b\\c:d" << "abcd";
        QTest::newRow("outside Latin-1 goes") << QStringLiteral("\u4e2d\u6587") << "";
        QTest::newRow("allowed set stays") << "a-b_c 1.2" << "a-b_c 1.2";
        QTest::newRow("dots stay") << ".." << "..";
    }

    void sanitizeFileName()
    {
        QFETCH(QString, name);
        QFETCH(QString, clean);
        QCOMPARE(::sanitizeFileName(name), clean);
    }

    void naturalOrder_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("ordered");
        QTest::newRow("numbers compare by value")
            << QStringList{"frame_10.jpg", "frame_2.jpg", "frame_1.jpg", "frame_108.jpg"}
            << QStringList{"frame_1.jpg", "frame_2.jpg", "frame_10.jpg", "frame_108.jpg"};
        QTest::newRow("zero-padded names keep their order")
            << QStringList{"c010.jpg", "c002.jpg", "c100.jpg", "c001.jpg"}
            << QStringList{"c001.jpg", "c002.jpg", "c010.jpg", "c100.jpg"};
        // Names are compared piece by piece: 2 against 10 settles row2 and row10 before the column
        // number is looked at.
        QTest::newRow("the text before the number decides first")
            << QStringList{"row2_c1.jpg", "row10_c0.jpg", "row2_c0.jpg", "a.jpg"}
            << QStringList{"a.jpg", "row2_c0.jpg", "row2_c1.jpg", "row10_c0.jpg"};
        // x01 and x1 have the same value, so the leading zero decides. Without such a rule they
        // would tie and their order after sorting would be left open.
        QTest::newRow("equal values: more leading zeros first, then the shorter name")
            << QStringList{"x1", "x01", "x1a"} << QStringList{"x01", "x1", "x1a"};
        // These numbers have 21 and 20 digits and do not fit into 64 bits, so a comparison that
        // converts them to integers would fail here.
        QTest::newRow("numbers larger than any integer")
            << QStringList{"p123456789012345678901", "p99999999999999999999"}
            << QStringList{"p99999999999999999999", "p123456789012345678901"};
    }

    void naturalOrder()
    {
        QFETCH(QStringList, names);
        QFETCH(QStringList, ordered);
        // std::sort needs a strict weak ordering; with a comparison that breaks it, its behaviour
        // is undefined.
        std::sort(names.begin(), names.end(), naturalLess);
        QCOMPARE(names, ordered);
        // A strict order: nothing is less than itself.
        for (const QString &name : std::as_const(names))
            QVERIFY(!naturalLess(name, name));
    }
};

TURNSCOPE_TEST(TestTextUtils);
#include "tst_textutils.moc"
