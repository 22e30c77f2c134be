// The hotspot sections of the player configuration: positions, polygons, templates,
// media copies and video embeds.
#include "exporttesthelpers.h"
#include "config/tscconfigobject.h"
#include "export/bchtmlobject.h"
#include "testsupport/testsupport.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

struct Result
{
    QDomDocument document;
    QStringList errors;
};

Result writeHotspots(const QString &folder, const QString &hotspotsXml, const QString &outputXml = QString(),
                     const QString &processingXml = QString())
{
    ExportTest::ProjectSetup setup;
    setup.imageSize = QSize(1000, 800);
    setup.outputXml = QStringLiteral("<leveltileenabled>0</leveltileenabled>") + outputXml;
    setup.objectXml = QStringLiteral("<hotspots>") + hotspotsXml + QStringLiteral("</hotspots>") + processingXml;
    const BcObjectProjectSPtr project = ExportTest::makeProject(folder, setup);
    auto *output = qobject_cast<TscConfigObjectOutputHtmlCss *>(project->configuration()->output->outputs.value(0));
    QVariantMap values;
    BcHtmlObject writer(project, output, &values);
    writer.run(BcProgressSPtr());
    Result result;
    result.errors = writer.errors;
    result.document.setContent(values.value(QStringLiteral("_bc_object")).toString());
    return result;
}

QDomElement hotspotsElement(const Result &result)
{
    return result.document.documentElement().firstChildElement(QStringLiteral("hotspots"));
}

// The given attributes of every point hotspot, in order, joined by "|".
QStringList pointHotspotAttributes(const Result &result, const QStringList &names)
{
    QStringList values;
    for (QDomElement h = hotspotsElement(result).firstChildElement(QStringLiteral("hotspot")); !h.isNull();
         h = h.nextSiblingElement(QStringLiteral("hotspot"))) {
        QStringList attributes;
        for (const QString &name : names)
            attributes << h.attribute(name);
        values << attributes.join(QLatin1Char('|'));
    }
    return values;
}

} // namespace

class TstHotspotConfig : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { ExportTest::prepareApplication(); }

    void frameWithoutHotspots()
    {
        QTemporaryDir tmp;
        const Result result = writeHotspots(tmp.path(), QString(), QStringLiteral("<hotspottext><auto>1</auto><width>250</width></hotspottext>"));
        const QDomElement root = result.document.documentElement();
        TURNSCOPE_COMPARE_GOLDEN((ExportTest::canonicalXml(root.firstChildElement(QStringLiteral("qthotspots")))
                                  + ExportTest::canonicalXml(root.firstChildElement(QStringLiteral("hotspots"))))
                                     .toUtf8(),
                                 TestSupport::dataPath(QStringLiteral("hotspotconfig/frame.golden")));
    }

    void pointPositionsAfterACrop()
    {
        QTemporaryDir tmp;
        const Result result = writeHotspots(
            tmp.path(),
            QStringLiteral("<hotspot><id>h1</id><type>point</type><reuserow>1</reuserow><reusestate>1</reusestate>"
                           "<linktype>video</linktype><linksubtype>videovimeo</linksubtype>"
                           "<vector><x>1.5</x><y>-2</y></vector>"
                           "<pointitem><column>2</column><row>0</row><state>0</state><xpos>500</xpos><ypos>350</ypos></pointitem>"
                           "</hotspot>"),
            QString(),
            QStringLiteral("<imageprocessing><crop><enable>1</enable><xpos>100</xpos><ypos>50</ypos><width>800</width>"
                           "<height>600</height></crop></imageprocessing>"));
        const QDomElement hotspot = hotspotsElement(result).firstChildElement(QStringLiteral("hotspot"));
        QCOMPARE(hotspot.attribute(QStringLiteral("reuse")), QStringLiteral("6"));
        QCOMPARE(hotspot.attribute(QStringLiteral("skinid")), QStringLiteral("ht_video_vimeo"));
        QCOMPARE(hotspot.attribute(QStringLiteral("vector")), QStringLiteral("1.5|-2|0"));
        const QDomElement location = hotspot.firstChildElement(QStringLiteral("location"));
        QCOMPARE(location.attribute(QStringLiteral("column")), QStringLiteral("2"));
        QCOMPARE(location.attribute(QStringLiteral("x")).toDouble(), 0.5);
        QCOMPARE(location.attribute(QStringLiteral("y")).toDouble(), 0.5);
    }

    void polygonVertices()
    {
        QTemporaryDir tmp;
        const Result result = writeHotspots(
            tmp.path(),
            QStringLiteral("<hotspot><id>p</id><type>poly</type><usedefaultcolor>0</usedefaultcolor>"
                           "<backgroundcolor>#ff0000,128</backgroundcolor>"
                           "<polyitem><polygons>(0,0)(100,0)(100,100)</polygons><polygons>(10,10)(20,10)(20,20)</polygons></polyitem>"
                           "</hotspot>"),
            QString(),
            QStringLiteral("<imageprocessing><crop><enable>1</enable><width>100</width><height>100</height></crop></imageprocessing>"));
        const QDomElement poly = hotspotsElement(result).firstChildElement(QStringLiteral("polyhotspot"));
        QCOMPARE(poly.attribute(QStringLiteral("backgroundcolor")), QStringLiteral("0xff0000"));
        QCOMPARE(poly.attribute(QStringLiteral("backgroundalpha")), QStringLiteral("0.501961"));
        QCOMPARE(poly.firstChildElement(QStringLiteral("polygon")).attribute(QStringLiteral("vertices")),
                 QStringLiteral("0,0;1,0;1,1|0.1,0.1;0.2,0.1;0.2,0.2"));
    }

    void templatesAndEmbeds_data()
    {
        QTest::addColumn<QString>("hotspot");
        QTest::addColumn<QString>("outputXml");
        QTest::addColumn<QString>("attribute");
        QTest::addColumn<QString>("expected");
        const QString point = QStringLiteral("<type>point</type>");
        QTest::newRow("video from an address") << point + "<linktype>video</linktype><linksubtype>videourl</linksubtype>" << QString() << "skinid" << "ht_video_url";
        QTest::newRow("proxy has no template") << point + "<linktype>proxy</linktype>" << QString() << "skinid" << "";
        QTest::newRow("own template wins") << point + "<linktype>url</linktype><skinid>mine</skinid>" << QString() << "skinid" << "mine";
        QTest::newRow("YouTube embed without skin")
            << point + "<linktype>video</linktype><skinid>ht_video_youtube</skinid><url>abc123</url>" << QString() << "url"
            << "https://www.youtube.com/embed/abc123?autoplay=true";
        QTest::newRow("with a skin the id stays")
            << point + "<linktype>video</linktype><skinid>ht_video_youtube</skinid><url>abc123</url>"
            << "<skinfile>/nowhere/skin.bcsk</skinfile>" << "url" << "abc123";
        QTest::newRow("web links are not copied")
            << point + "<linktype>image</linktype><url>https://x.example/a.jpg</url>" << QString() << "url" << "https://x.example/a.jpg";
    }

    void templatesAndEmbeds()
    {
        QFETCH(QString, hotspot);
        QFETCH(QString, outputXml);
        QFETCH(QString, attribute);
        QFETCH(QString, expected);
        QTemporaryDir tmp;
        const Result result = writeHotspots(tmp.path(), QStringLiteral("<hotspot>") + hotspot + QStringLiteral("</hotspot>"), outputXml);
        QCOMPARE(hotspotsElement(result).firstChildElement(QStringLiteral("hotspot")).attribute(attribute), expected);
    }

    void mediaGetUniqueNames()
    {
        QTemporaryDir tmp;
        QDir(tmp.path()).mkpath(QStringLiteral("photos"));
        QDir(tmp.path()).mkpath(QStringLiteral("other"));
        QFile a(tmp.path() + QStringLiteral("/photos/detail.jpg"));
        QVERIFY(a.open(QIODevice::WriteOnly));
        a.write("one");
        a.close();
        QFile b(tmp.path() + QStringLiteral("/other/detail.jpg"));
        QVERIFY(b.open(QIODevice::WriteOnly));
        b.write("two");
        b.close();
        const Result result = writeHotspots(
            tmp.path(),
            QStringLiteral("<hotspot><type>point</type><linktype>image</linktype><url>photos/detail.jpg</url></hotspot>"
                           "<hotspot><type>point</type><linktype>image</linktype><url>other/detail.jpg</url></hotspot>"
                           "<hotspot><type>point</type><linktype>image</linktype><url>photos/detail.jpg</url></hotspot>"));
        QCOMPARE(pointHotspotAttributes(result, {QStringLiteral("url")}),
                 QStringList({"media/detail.jpg", "media/detail_1.jpg", "media/detail.jpg"}));
        QFile copied(tmp.path() + QStringLiteral("/output/media/detail_1.jpg"));
        QVERIFY(copied.open(QIODevice::ReadOnly));
        QCOMPARE(copied.readAll(), QByteArray("two"));
    }

    void customImagesGetUniqueNames()
    {
        QTemporaryDir tmp;
        ExportTest::writeText(tmp.path() + QStringLiteral("/photos/pin.png"), "one");
        ExportTest::writeText(tmp.path() + QStringLiteral("/other/pin.png"), "two");
        const Result result = writeHotspots(
            tmp.path(),
            QStringLiteral("<hotspot><type>point</type><customimage>photos/pin.png</customimage></hotspot>"
                           "<hotspot><type>point</type><customimage>other/pin.png</customimage></hotspot>"
                           "<hotspot><type>point</type><linktype>image</linktype><url>photos/pin.png</url></hotspot>"));
        // Each source keeps one name, whether it is a custom image or a hotspot's media.
        QCOMPARE(pointHotspotAttributes(result, {QStringLiteral("customimage"), QStringLiteral("url")}),
                 QStringList({"media/pin.png|", "media/pin_1.png|", "|media/pin.png"}));
        QCOMPARE(ExportTest::fileBytes(tmp.path() + QStringLiteral("/output/media/pin.png")), QByteArray("one"));
        QCOMPARE(ExportTest::fileBytes(tmp.path() + QStringLiteral("/output/media/pin_1.png")), QByteArray("two"));
    }

    void hotspotFilesStayInsideTheProject_data()
    {
        // %1 is a folder beside the project's; the project lives in project/.
        QTest::addColumn<QString>("hotspotXml");
        QTest::addColumn<QString>("outputXml");
        QTest::addColumn<QString>("named");
        QTest::addColumn<bool>("copied");
        QTest::newRow("a custom image in another folder is refused")
            << "<hotspot><type>point</type><customimage>%1/secret.png</customimage></hotspot>" << "" << "secret.png" << false;
        QTest::newRow("a linked image in another folder is refused")
            << "<hotspot><type>point</type><linktype>image</linktype><url>%1/secret.png</url></hotspot>" << ""
            << "secret.png" << false;
        QTest::newRow("a custom image reached through .. is refused")
            << "<hotspot><type>point</type><customimage>../elsewhere/secret.png</customimage></hotspot>" << ""
            << "secret.png" << false;
        QTest::newRow("a system file as a linked PDF is refused")
            << "<hotspot><type>point</type><linktype>pdf</linktype><url>/etc/passwd.pdf</url></hotspot>" << ""
            << "passwd.pdf" << false;
        QTest::newRow("a custom image in a registered asset folder is copied")
            << "<hotspot><type>point</type><customimage>%1/secret.png</customimage></hotspot>"
            << "<assets>%1</assets>" << "" << true;
    }

    void hotspotFilesStayInsideTheProject()
    {
        QFETCH(QString, hotspotXml);
        QFETCH(QString, outputXml);
        QFETCH(QString, named);
        QFETCH(bool, copied);
        QTemporaryDir tmp;
        const QString elsewhere = tmp.path() + QStringLiteral("/elsewhere");
        ExportTest::writeText(elsewhere + QStringLiteral("/secret.png"), "secret");
        const QString project = tmp.path() + QStringLiteral("/project");
        const Result result = writeHotspots(project, hotspotXml.arg(elsewhere), outputXml.arg(elsewhere));
        const QString copy = project + QStringLiteral("/output/media/secret.png");
        QCOMPARE(QFileInfo::exists(copy), copied);
        if (copied) {
            QVERIFY2(result.errors.isEmpty(), qPrintable(result.errors.join(QLatin1Char('\n'))));
            QCOMPARE(pointHotspotAttributes(result, {QStringLiteral("customimage")}), QStringList({"media/secret.png"}));
        } else {
            QVERIFY(QDir(project + QStringLiteral("/output/media")).isEmpty());
            QCOMPARE(result.errors.size(), 1);
            QVERIFY2(result.errors.first().contains(named) && result.errors.first().contains(QLatin1String("outside")),
                     qPrintable(result.errors.first()));
        }
    }
};

TURNSCOPE_TEST(TstHotspotConfig);
#include "tst_hotspotconfig.moc"
