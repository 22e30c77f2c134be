// The typed settings of the skin configuration nodes and of the logic records they hold:
// keys, defaults and writes.
#include "testsupport/testsupport.h"

#include "skin/skinelementaction.h"
#include "skin/skinelementimage.h"
#include "skin/skinelementlogicblock.h"
#include "skin/skinexternalfile.h"
#include "skin/vlmconfigskin.h"

#include <QDomDocument>
#include <QtTest>

// QtTest keeps the columns of a data table as meta types; this declaration lets addColumn and
// QFETCH carry the descriptor pointers of logicDescriptorsWriteTheirKeys.
Q_DECLARE_METATYPE(const BcSettingInfo *)

namespace {

// The caller passes the document in, so that it outlives the returned element and the nodes built
// on it, and a test can look at the same tree after a write.
QDomElement parse(QDomDocument &document, const QString &xml)
{
    document.setContent(xml);
    return document.documentElement();
}

// The text of the first child with the tag, or "<missing>".
QString childText(const QDomElement &element, const QString &tag)
{
    const QDomElement child = element.firstChildElement(tag);
    return child.isNull() ? QStringLiteral("<missing>") : child.text();
}

} // namespace

class TstSkinConfigAttributes : public QObject
{
    Q_OBJECT

private slots:
    void logicDefaults_data()
    {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<int>("time");
        QTest::addColumn<int>("delay");
        QTest::addColumn<bool>("enabled");
        // A missing key and an empty tag are separate rows because a number converted from empty
        // text would come out as 0, while the transition time has to be 1000 in both cases.
        QTest::newRow("missing settings read their defaults") << "<logicblock/>" << 1000 << 0 << false;
        QTest::newRow("empty settings read their defaults")
            << "<logicblock><transitiontime/><transitiondelay/><transitionenabled/></logicblock>" << 1000 << 0 << false;
        QTest::newRow("stored values")
            << "<logicblock><transitiontime>250</transitiontime><transitiondelay>40</transitiondelay>"
               "<transitionenabled>1</transitionenabled></logicblock>"
            << 250 << 40 << true;
    }

    void logicDefaults()
    {
        QFETCH(QString, xml);
        QFETCH(int, time);
        QFETCH(int, delay);
        QFETCH(bool, enabled);
        QDomDocument document;
        VlmConfigSkinElementLogic node(parse(document, xml));
        QCOMPARE(SkinElementLogicBlock::TransitionTime.read(node), time);
        QCOMPARE(SkinElementLogicBlock::TransitionDelay.read(node), delay);
        QCOMPARE(SkinElementLogicBlock::TransitionEnabled.read(node), enabled);
    }

    void paddingDefaultsToOne()
    {
        QDomDocument document;
        // The tag is there but holds no text. The padding must still read as 1 and not as the 0
        // that converting an empty string gives.
        VlmConfigSkinElement node(parse(document, QStringLiteral("<element><paddinglr/></element>")));
        QCOMPARE(node.paddingLR(), 1);
    }

    // The keys are spelt out: what the file holds is what this checks.
    void settersWriteTheirKeys_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QByteArray>("property");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("written");
        const QVariant text(QStringLiteral("x.png"));
        // Property names and stored keys differ: writing imageNormal has to create the tag
        // "image", and writing imageNormalSourceFile the tag "imagenormalsource". The key doubles
        // as the name of the row.
        const struct { const char *property; const char *key; } elementStrings[] = {
            {"altText", "alttext"}, {"imageNormal", "image"}, {"imageOver", "imageover"},
            {"imageActive", "imageactive"}, {"imageNormalSourceFile", "imagenormalsource"},
            {"imageOverSourceFile", "imageoversource"}, {"imageActiveSourceFile", "imageactivesource"},
            {"lottieFile", "lottiefile"}};
        for (const auto &row : elementStrings)
            QTest::newRow(row.key) << "element" << QByteArray(row.property) << row.key << text << "x.png";
        QTest::newRow("paddinglr") << "element" << QByteArray("paddingLR") << "paddinglr" << QVariant(4) << "4";
    }

    void settersWriteTheirKeys()
    {
        QFETCH(QString, tag);
        QFETCH(QByteArray, property);
        QFETCH(QString, key);
        QFETCH(QVariant, value);
        QFETCH(QString, written);
        QDomDocument document;
        const QDomElement element = parse(document, QStringLiteral("<%1/>").arg(tag));
        VlmConfigSkinElement node(element);
        // setProperty returns true for a property declared with Q_PROPERTY and false when it
        // merely adds a dynamic one, so a misspelt name in the table fails here.
        QVERIFY(node.setProperty(property.constData(), value));
        // The text in the DOM shows what a file would hold, and property() shows that the node
        // reads it back. A setter and a getter that shared a wrong key would pass the second check
        // alone.
        QCOMPARE(childText(element, key), written);
        QCOMPARE(node.property(property.constData()), value);
    }

    // The logic records' descriptors write the keys older skins carry, in their form.
    void logicDescriptorsWriteTheirKeys_data()
    {
        QTest::addColumn<const BcSettingInfo *>("setting");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("written");
        const QVariant text(QStringLiteral("x.png"));
        // The casts bring descriptors of different setting types to the pointer type of the
        // column, because QtTest checks the type of a value streamed into a row against its
        // column.
        QTest::newRow("actionvalue") << static_cast<const BcSettingInfo *>(&SkinElementAction::Value)
                                     << "actionvalue" << text << "x.png";
        QTest::newRow("actionvalue2") << static_cast<const BcSettingInfo *>(&SkinElementAction::Value2)
                                      << "actionvalue2" << text << "x.png";
        // A flag is stored as a digit: true has to become "1", the same text logicDefaults_data
        // expects to read back as true.
        QTest::newRow("transitionenabled")
            << static_cast<const BcSettingInfo *>(&SkinElementLogicBlock::TransitionEnabled) << "transitionenabled"
            << QVariant(true) << "1";
        QTest::newRow("transitiontime") << static_cast<const BcSettingInfo *>(&SkinElementLogicBlock::TransitionTime)
                                        << "transitiontime" << QVariant(300) << "300";
        QTest::newRow("transitiondelay")
            << static_cast<const BcSettingInfo *>(&SkinElementLogicBlock::TransitionDelay) << "transitiondelay"
            << QVariant(20) << "20";
        QTest::newRow("comparevalue") << static_cast<const BcSettingInfo *>(&SkinElementLogicCondition::CompareValue)
                                      << "comparevalue" << text << "x.png";
        QTest::newRow("placeholdername")
            << static_cast<const BcSettingInfo *>(&SkinElementLogicCondition::PlaceholderName) << "placeholdername"
            << text << "x.png";
        QTest::newRow("binfilename") << static_cast<const BcSettingInfo *>(&SkinLocalFile::BinFileName)
                                     << "binfilename" << text << "x.png";
    }

    void logicDescriptorsWriteTheirKeys()
    {
        QFETCH(const BcSettingInfo *, setting);
        QFETCH(QString, key);
        QFETCH(QVariant, value);
        QFETCH(QString, written);
        QDomDocument document;
        const QDomElement element = parse(document, QStringLiteral("<record/>"));
        // A plain BcConfigNode is enough here, since the descriptor brings the key and the
        // conversion. The tag name "record" plays no part in the lookup.
        BcConfigNode node(element);
        setting->writeVariant(node, value);
        QCOMPARE(childText(element, key), written);
        QCOMPARE(setting->readVariant(node), value);
    }

    void anEmptyImageCreatesNothing()
    {
        QDomDocument document;
        const QDomElement element = parse(document, QStringLiteral("<element/>"));
        VlmConfigSkinElement node(element);
        // Writing an empty image must leave the DOM without the tag, so that a skin does not fill
        // up with empty keys. The getter then answers the missing tag with an empty string.
        node.setImageNormal(QString());
        QVERIFY(element.firstChildElement(QLatin1String(SkinElementImage::ImageFile.keyText())).isNull());
        QCOMPARE(node.imageNormal(), QString());
    }
};

TURNSCOPE_TEST(TstSkinConfigAttributes);
#include "tst_skinconfigattributes.moc"
