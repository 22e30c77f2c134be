// The typed settings of the skin configuration nodes: keys, defaults and writes.
#include "testsupport/testsupport.h"

#include "skin/vlmconfigskin.h"

#include <QDomDocument>
#include <QtTest>

namespace {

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
        QCOMPARE(node.transitionTime(), time);
        QCOMPARE(node.transitionDelay(), delay);
        QCOMPARE(node.transitionEnabled(), enabled);
    }

    void paddingDefaultsToOne()
    {
        QDomDocument document;
        VlmConfigSkinElement node(parse(document, QStringLiteral("<element><paddinglr/></element>")));
        QCOMPARE(node.paddingLR(), 1);
    }

    void settersWriteTheirKeys_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QByteArray>("property");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("written");
        const QVariant text(QStringLiteral("x.png"));
        const struct { const char *property; const char *key; } elementStrings[] = {
            {"altText", "alttext"}, {"imageNormal", "image"}, {"imageOver", "imageover"},
            {"imageActive", "imageactive"}, {"imageNormalSourceFile", "imagenormalsource"},
            {"imageOverSourceFile", "imageoversource"}, {"imageActiveSourceFile", "imageactivesource"},
            {"lottieFile", "lottiefile"}};
        for (const auto &row : elementStrings)
            QTest::newRow(row.key) << "element" << QByteArray(row.property) << row.key << text << "x.png";
        QTest::newRow("paddinglr") << "element" << QByteArray("paddingLR") << "paddinglr" << QVariant(4) << "4";
        QTest::newRow("actionvalue") << "action" << QByteArray("actionValue") << "actionvalue" << text << "x.png";
        QTest::newRow("actionvalue2") << "action" << QByteArray("actionValue2") << "actionvalue2" << text << "x.png";
        QTest::newRow("transitionenabled") << "logicblock" << QByteArray("transitionEnabled") << "transitionenabled"
                                           << QVariant(true) << "1";
        QTest::newRow("transitiontime") << "logicblock" << QByteArray("transitionTime") << "transitiontime"
                                        << QVariant(300) << "300";
        QTest::newRow("transitiondelay") << "logicblock" << QByteArray("transitionDelay") << "transitiondelay"
                                         << QVariant(20) << "20";
        QTest::newRow("comparevalue") << "condition" << QByteArray("compareValue") << "comparevalue" << text << "x.png";
        QTest::newRow("placeholdername") << "condition" << QByteArray("placeholderName") << "placeholdername"
                                         << text << "x.png";
        QTest::newRow("binfilename") << "localfile" << QByteArray("binFileName") << "binfilename" << text << "x.png";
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
        std::unique_ptr<BcConfigNode> node;
        if (tag == QLatin1String("element"))
            node = std::make_unique<VlmConfigSkinElement>(element);
        else if (tag == QLatin1String("action"))
            node = std::make_unique<VlmConfigSkinElementAction>(element);
        else if (tag == QLatin1String("logicblock"))
            node = std::make_unique<VlmConfigSkinElementLogic>(element);
        else if (tag == QLatin1String("condition"))
            node = std::make_unique<VlmConfigSkinElementLogicCondition>(element);
        else
            node = std::make_unique<VlmConfigSkinLocalFile>(element);
        QVERIFY(node->setProperty(property.constData(), value));
        QCOMPARE(childText(element, key), written);
        QCOMPARE(node->property(property.constData()), value);
    }

    void anEmptyImageCreatesNothing()
    {
        QDomDocument document;
        const QDomElement element = parse(document, QStringLiteral("<element/>"));
        VlmConfigSkinElement node(element);
        node.setImageNormal(QString());
        QVERIFY(element.firstChildElement(QStringLiteral("image")).isNull());
        QCOMPARE(node.imageNormal(), QString());
    }
};

TURNSCOPE_TEST(TstSkinConfigAttributes);
#include "tst_skinconfigattributes.moc"
