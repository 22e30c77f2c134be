/*
 * Checks how XMP packets are read into an image's pose and given back for writing. The packets are
 * built as byte strings by two helpers, handed to readXmpPacket(), and the resulting document and
 * the heading, pitch and roll in the image's metadata are compared with the expected values.
 * Whether a packet is accepted and whether it sets a pose are separate results: a packet can be
 * accepted and still leave the pose alone. One stored setting decides whether the pose is taken at
 * all, so it is cleared after each test.
 */
#include "common/bcappsettings.h"
#include "image/bcimage.h"
#include "image/bcxmp.h"
#include "testsupport/testsupport.h"

#include <QDomDocument>
#include <QSettings>
#include <QtTest>

namespace {

// Puts the description inside rdf:RDF as it stands, without escaping, so it has to be markup
// already. Only the x and rdf prefixes are declared here. The three escaped bytes are the UTF-8
// byte order mark; a hex digit typed straight after them would be read as part of the last escape.
QByteArray wrapped(const QByteArray &description)
{
    return "<?xpacket begin=\"\xef\xbb\xbf\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
           "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">"
           "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
           + description + "</rdf:RDF></x:xmpmeta>\n<?xpacket end=\"w\"?>";
}

// The values are text, not numbers, so that a row can pass an empty or unreadable one.
QByteArray elementPano(const QByteArray &projection, const QByteArray &heading, const QByteArray &pitch,
                       const QByteArray &roll)
{
    return wrapped("<rdf:Description xmlns:GPano=\"http://ns.google.com/photos/1.0/panorama/\">"
                   "<GPano:ProjectionType>" + projection + "</GPano:ProjectionType>"
                   "<GPano:PoseHeadingDegrees>" + heading + "</GPano:PoseHeadingDegrees>"
                   "<GPano:PosePitchDegrees>" + pitch + "</GPano:PosePitchDegrees>"
                   "<GPano:PoseRollDegrees>" + roll + "</GPano:PoseRollDegrees>"
                   "</rdf:Description>");
}

} // namespace

class TestXmp : public QObject
{
    Q_OBJECT

private slots:
    // Runs after each test and each data row. Without it the false stored by
    // settingOffTakesNothing() would still hold in the tests after it.
    void cleanup() { QSettings().remove(BcAppSettings::readXmpPanorama.key()); }
    void readsPose_data();
    void readsPose();
    void settingOffTakesNothing();
    void propertyLookup();
    void packetIsWrittenAsRead();
};

void TestXmp::readsPose_data()
{
    // The type of each value streamed into a row must match its column, hence 7.0 and not 7 for
    // the doubles.
    QTest::addColumn<QByteArray>("packet");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<double>("heading");
    QTest::addColumn<double>("pitch");
    QTest::addColumn<double>("roll");
    QTest::newRow("wrapped equirectangular element form")
        << elementPano("equirectangular", "90.5", "-10", "2.5") << true << 90.5 << -10.0 << 2.5;
    // Only the pitch is given, so heading and roll keep the 7 and 8 that readsPose() puts in
    // beforehand. The prefix is bound to "x" here and the pose is still read.
    QTest::newRow("attribute form on rdf:Description")
        << wrapped("<rdf:Description xmlns:GPano=\"x\" GPano:ProjectionType=\"equirectangular\" "
                   "GPano:PosePitchDegrees=\"-12.5\"/>")
        << true << 7.0 << -12.5 << 8.0;
    QTest::newRow("cylindrical sets nothing") << elementPano("cylindrical", "90", "10", "10") << true << 7.0
                                              << 6.0 << 8.0;
    // The limits differ by field: heading 400 is taken, while pitch 360 and roll -360 are dropped
    // and leave 6 and 8.
    QTest::newRow("pitch of 360 is ignored, heading of 400 taken")
        << elementPano("equirectangular", "400", "360", "-360") << true << 400.0 << 6.0 << 8.0;
    QTest::newRow("values that do not convert are ignored")
        << elementPano("equirectangular", "north", "", "x") << true << 7.0 << 6.0 << 8.0;
    // The namespace address is the usual one, but the names are matched with their GPano prefix.
    QTest::newRow("other prefix is not recognised")
        << wrapped("<rdf:Description xmlns:GP=\"http://ns.google.com/photos/1.0/panorama/\" "
                   "GP:ProjectionType=\"equirectangular\" GP:PosePitchDegrees=\"5\"/>")
        << true << 7.0 << 6.0 << 8.0;
    QTest::newRow("root other than xmpmeta or RDF is refused")
        << QByteArray("<foo><GPano:ProjectionType>equirectangular</GPano:ProjectionType>"
                      "<GPano:PosePitchDegrees>5</GPano:PosePitchDegrees></foo>")
        << false << 7.0 << 6.0 << 8.0;
    QTest::newRow("text that is not XML is refused") << QByteArray("not xml <<<") << false << 7.0 << 6.0
                                                     << 8.0;
    // The first 330 bytes end inside the closing tag of the heading, so 33 has been read and the
    // pitch and roll elements have not been reached.
    QTest::newRow("truncated packet keeps what was parsed")
        << elementPano("equirectangular", "33", "1", "2").left(330) << true << 33.0 << 6.0 << 8.0;
    QTest::newRow("empty packet") << QByteArray() << false << 7.0 << 6.0 << 8.0;
    // The pose comes before the nested elements, yet none of it may reach the image: the packet is
    // refused as a whole, unlike the truncated one.
    QTest::newRow("a pose beside elements nested far too deep gives nothing")
        << wrapped("<rdf:Description xmlns:GPano=\"x\" GPano:ProjectionType=\"equirectangular\" "
                   "GPano:PosePitchDegrees=\"-12.5\"/>"
                   + TestSupport::nestedXml(100000, "rdf:Bag"))
        << false << 7.0 << 6.0 << 8.0;
}

void TestXmp::readsPose()
{
    QFETCH(QByteArray, packet);
    QFETCH(bool, accepted);
    BcImage image;
    // Three different non-zero values, so that a field left alone can be told from one that was
    // set to zero or swapped with another.
    image.metadata->heading = 7;
    image.metadata->pitch = 6;
    image.metadata->roll = 8;
    QDomDocument document;
    QCOMPARE(readXmpPacket(document, packet, &image), accepted);
    if (accepted)
        QCOMPARE(document.documentElement().tagName(), QStringLiteral("rdf:RDF"));
    // QTEST compares with the column of that name in the current row. These checks run for refused
    // packets too, which must leave the pose as it was.
    QTEST(image.metadata->heading, "heading");
    QTEST(image.metadata->pitch, "pitch");
    QTEST(image.metadata->roll, "roll");
}

void TestXmp::settingOffTakesNothing()
{
    QSettings().setValue(BcAppSettings::readXmpPanorama.key(), false);
    BcImage image;
    QDomDocument document;
    // The packet is still accepted with the setting off; only the pose is not taken.
    QVERIFY(readXmpPacket(document, elementPano("equirectangular", "1", "2", "3"), &image));
    QCOMPARE(image.metadata->heading, 0.0);
    QCOMPARE(image.metadata->pitch, 0.0);
}

void TestXmp::propertyLookup()
{
    QDomDocument document;
    // The prefix a is not declared in the packet, and with a null image only the document is
    // filled. The attribute comes first in the document, so the order of the two does not decide
    // which one is found.
    QVERIFY(readXmpPacket(document,
                          wrapped("<rdf:Description a:Name=\"attribute\"/>"
                                  "<rdf:Description><a:Name>element</a:Name></rdf:Description>"),
                          nullptr));
    // The element form wins over the attribute form.
    QCOMPARE(xmpProperty(document, QStringLiteral("a:Name")), QStringLiteral("element"));
    // QString equality treats null and empty alike, so either would do for a missing property.
    QCOMPARE(xmpProperty(document, QStringLiteral("a:Missing")), QString());
}

void TestXmp::packetIsWrittenAsRead()
{
    // The blanks around the packet would be lost if it were written out again from the parsed
    // document.
    const QByteArray packet = "  " + elementPano("equirectangular", "1", "2", "3") + "\n\n ";
    BcImage image;
    image.setXmpData(packet);
    // The pitch now differs from the 2 in the packet, yet the bytes to write stay those that were
    // read.
    image.metadata->pitch = 45;
    QCOMPARE(image.xmpDataForWriting(true), packet);
    QCOMPARE(xmpPacket(*image.metadata->xmpDocument, packet), packet);
}

TURNSCOPE_TEST(TestXmp);
#include "tst_xmp.moc"
