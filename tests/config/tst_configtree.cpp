/*
 * Builds configuration node trees over small XML documents and checks two sides of each: the node
 * objects and the document they write to. A test parses a literal or a data file, constructs a
 * node on one of its elements and edits it through the node's methods. It then reads the elements
 * back, mostly as a string of tag names. Building changes the document, because missing children
 * are added during construction, so comparisons of the XML come after the node exists. Several
 * tests also pin down ownership: which items a rebuild replaces, and which ones belong to the
 * caller once they are removed.
 */
#include "config/bcconfigcustompropsvalues.h"
#include "config/bcenumerationtables.h"
#include "config/tscconfigobject.h"
#include "config/tscconfigobject3dvector.h"
#include "config/tscconfigobjectoutputplayer.h"
#include "testsupport/testsupport.h"

#include <QDomDocument>
#include <QFile>
#include <QPointer>
#include <QtTest>

namespace {

// The parse result is asserted in debug builds only; Q_UNUSED keeps the variable from causing a
// warning where the assertion compiles to nothing.
QDomDocument documentFrom(const QString &xml)
{
    QDomDocument doc;
    const auto result = doc.setContent(xml);
    Q_ASSERT(result);
    Q_UNUSED(result);
    return doc;
}

// Gives a null document when the file can't be opened, which buildsDocument turns into a test
// failure with its isNull check.
QDomDocument documentFromFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QDomDocument();
    QDomDocument doc;
    doc.setContent(&file);
    return doc;
}

// Takes the first child of any kind, so a comment or text in that place gives a null element. The
// element is a handle into the same tree, which is why nodes built on it can change a document
// that the caller holds as const.
QDomElement objectElement(const QDomDocument &doc)
{
    return doc.documentElement().firstChild().toElement();
}

// Lists element children in document order and passes over text and comments. A parent holding
// htmlcss, swf with the text x, and flash gives "htmlcss swf flash"; a parent without element
// children gives an empty string.
QString tagsOf(const QDomNode &parent)
{
    QStringList tags;
    for (QDomElement e = parent.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        tags.append(e.tagName());
    return tags.join(QLatin1Char(' '));
}

} // namespace

// Qt Test calls the private slots in the order of their declaration, and a slot ending in _data
// supplies the rows for the slot of the same name. The tests share no members, so each one can
// also run alone.
class TestConfigTree : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void buildsDocument_data();
    void buildsDocument();
    void secondBuildAppendsNothing();
    void newOutputAndHotspotElementsGetTheirChildren();
    void outputListSkipsUnknownElements();
    void legacyMenuEntryBecomesOneLink();
    void insertMenuLinkPlacesElements_data();
    void insertMenuLinkPlacesElements();
    void hotspotNamesFollowTheList();
    void transformAndGuideLookups();
    void reloadRenewsOnlyWhatItBuilds();
    void levelTiles();
    void detachedItemsSurviveARebuild();
    void stagedOutputOnACopy();
    void oddDocumentsBuildWithoutHarm_data();
    void oddDocumentsBuildWithoutHarm();
};

void TestConfigTree::initTestCase()
{
    // Qt Test runs this slot once before the others, so the tables are registered before any test
    // builds a node.
    registerEnumerationTables();
}

void TestConfigTree::buildsDocument_data()
{
    // The input is either XML text or, with a leading @, the name of a file in the configtree data
    // directory. The golden path is relative to the data directory in both cases.
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("golden");

    QTest::newRow("empty object gets every child in order")
        << QStringLiteral("<turnscopeconfig><object/></turnscopeconfig>") << "configtree/empty.golden";
    QTest::newRow("partial object keeps its order and unknown tags")
        << QStringLiteral("@partial.xml") << "configtree/partial.golden";
    QTest::newRow("already built object gets nothing appended")
        << QStringLiteral("@built.xml") << "configtree/built.golden";
}

void TestConfigTree::buildsDocument()
{
    QFETCH(QString, input);
    QFETCH(QString, golden);
    // The marker is cut off before the path is joined: "@partial.xml" is read from
    // configtree/partial.xml.
    const QDomDocument doc = input.startsWith(QLatin1Char('@'))
        ? documentFromFile(TestSupport::dataPath(QStringLiteral("configtree/") + input.mid(1)))
        : documentFrom(input);
    QVERIFY(!doc.isNull());
    // Constructing the root is the whole action under test. It adds the missing children to doc,
    // so the comparison must come after it even though root isn't used again.
    TscConfigObject root(objectElement(doc));
    TURNSCOPE_COMPARE_GOLDEN(doc.toByteArray(1), TestSupport::dataPath(golden));
}

// A build has to be stable: once the missing children are written, neither building on the saved
// text nor a reload may add or move anything. Otherwise a project would grow each time it is
// opened.
void TestConfigTree::secondBuildAppendsNothing()
{
    for (const QString &xml : {QStringLiteral("<turnscopeconfig><object/></turnscopeconfig>"),
                               QStringLiteral("@partial.xml")}) {
        const QDomDocument doc = xml.startsWith(QLatin1Char('@'))
            ? documentFromFile(TestSupport::dataPath(QStringLiteral("configtree/") + xml.mid(1)))
            : documentFrom(xml);
        // Held by pointer so that the first tree can be destroyed before the second one is built;
        // its text is taken while it still exists.
        auto first = std::make_unique<TscConfigObject>(objectElement(doc));
        const QString once = doc.toString(1);
        first.reset();
        // Rebuilt on the saved text, as a project that is opened again.
        const QDomDocument reopened = documentFrom(once);
        TscConfigObject second(objectElement(reopened));
        QCOMPARE(reopened.toString(1), once);
        second.reload();
        QCOMPARE(reopened.toString(1), once);
    }
}

// Elements that are present but empty are completed just as missing ones are. The three output
// kinds share html, hotspottext and hotspotstyle; flash adds loading and cursor, and loading is
// filled in turn. A hotspot ends up with the same two children whether it was read from the
// document or created by addHotspot.
void TestConfigTree::newOutputAndHotspotElementsGetTheirChildren()
{
    QDomDocument doc = documentFrom(QStringLiteral(
        "<turnscopeconfig><object><output><htmlcss/><qtvr/><flash/></output>"
        "<hotspots><hotspot/></hotspots></object></turnscopeconfig>"));
    TscConfigObject root(objectElement(doc));
    const QDomElement output = objectElement(doc).firstChildElement(QStringLiteral("output"));
    QCOMPARE(tagsOf(output.firstChildElement(QStringLiteral("htmlcss"))), QStringLiteral("html hotspottext hotspotstyle"));
    QCOMPARE(tagsOf(output.firstChildElement(QStringLiteral("qtvr"))), QStringLiteral("html hotspottext hotspotstyle"));
    QCOMPARE(tagsOf(output.firstChildElement(QStringLiteral("flash"))),
             QStringLiteral("html hotspottext hotspotstyle loading cursor"));
    QCOMPARE(tagsOf(output.firstChildElement(QStringLiteral("flash")).firstChildElement(QStringLiteral("loading"))),
             QStringLiteral("text bar image"));
    QCOMPARE(tagsOf(objectElement(doc).firstChildElement(QStringLiteral("hotspots")).firstChildElement()),
             QStringLiteral("customprops vector"));

    TscConfigObjectHotspotItem *added = root.hotspots->addHotspot();
    QCOMPARE(tagsOf(added->node()), QStringLiteral("customprops vector"));
    QVERIFY(added->vector && added->customprops);
    QCOMPARE(added->vector->parent(), added);
}

// An unknown output element gets no list entry but keeps its place and text in the document. List
// positions therefore differ from element positions: flash is the third element here, yet has
// index 1 in outputs.
void TestConfigTree::outputListSkipsUnknownElements()
{
    QDomDocument doc = documentFrom(QStringLiteral(
        "<turnscopeconfig><object><output><htmlcss/><swf>x</swf><flash/></output></object></turnscopeconfig>"));
    TscConfigObject root(objectElement(doc));
    QCOMPARE(root.output->outputs.size(), 2);
    QVERIFY(qobject_cast<TscConfigObjectOutputHtmlCss *>(root.output->outputs.at(0)));
    QVERIFY(qobject_cast<TscConfigObjectOutputFlash *>(root.output->outputs.at(1)));
    // Output items have no QObject parent, so parent ownership doesn't delete them and a walk over
    // children() doesn't find them from the output node.
    QCOMPARE(root.output->outputs.at(0)->parent(), nullptr);
    QCOMPARE(tagsOf(root.output->node()), QStringLiteral("htmlcss swf flash"));
    QCOMPARE(root.output->node().firstChildElement(QStringLiteral("swf")).text(), QStringLiteral("x"));
}

// The older pair custommenutext and custommenulink is turned into an ordinary menu link during the
// build. The new link goes behind the existing ones, so A, B and Visit have indexes 0, 1 and 2
// although the pair stands between A and B in the document.
void TestConfigTree::legacyMenuEntryBecomesOneLink()
{
    QDomDocument doc = documentFrom(QStringLiteral(
        "<turnscopeconfig><object><output><htmlcss><menulink><text>A</text></menulink>"
        "<custommenutext>Visit</custommenutext><custommenulink>https://example.com</custommenulink>"
        "<menulink><text>B</text></menulink></htmlcss></output></object></turnscopeconfig>"));
    {
        TscConfigObject root(objectElement(doc));
        auto *player = qobject_cast<TscConfigObjectOutputPlayer *>(root.output->outputs.at(0));
        QVERIFY(player);
        QCOMPARE(player->menuLinks.size(), 3);
        QCOMPARE(player->menuLinks.at(2)->text(), QStringLiteral("Visit"));
        QCOMPARE(player->menuLinks.at(2)->url(), QStringLiteral("https://example.com"));
        QCOMPARE(player->customMenuText(), QString());
        QCOMPARE(player->customMenuLink(), QString());
        // The old element is emptied, not removed. Code that looks for it still finds it, while
        // its empty text gives a later build nothing to convert.
        QVERIFY(!player->node().firstChildElement(QLatin1String(TscConfigObjectOutputPlayer::CustomMenuText.keyText())).isNull());
    }
    // A second tree on the converted document must still count three links; a fourth would mean
    // that the old pair had been converted again.
    TscConfigObject again(objectElement(doc));
    auto *player = qobject_cast<TscConfigObjectOutputPlayer *>(again.output->outputs.at(0));
    QCOMPARE(player->menuLinks.size(), 3);
}

void TestConfigTree::insertMenuLinkPlacesElements_data()
{
    // The columns are the number of links beforehand, the position to insert at, and the order of
    // texts expected afterwards. The position may equal the number of links, which appends.
    QTest::addColumn<int>("existing");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("texts");

    QTest::newRow("at the front of two") << 2 << 0 << "new 0 1";
    QTest::newRow("between two") << 2 << 1 << "0 new 1";
    QTest::newRow("at the end of two") << 2 << 2 << "0 1 new";
    QTest::newRow("into an empty list") << 0 << 0 << "new";
}

void TestConfigTree::insertMenuLinkPlacesElements()
{
    QFETCH(int, existing);
    QFETCH(int, index);
    QFETCH(QString, texts);
    QString links;
    // A spacer follows each link so that list positions and child positions drift apart. With two
    // links the children are link 0, spacer, link 1, spacer, so index 1 in the list is child 2 in
    // the document.
    for (int i = 0; i < existing; ++i)
        links += QStringLiteral("<menulink><text>%1</text></menulink><spacer/>").arg(i);
    QDomDocument doc = documentFrom(QStringLiteral("<htmlcss>") + links + QStringLiteral("</htmlcss>"));
    // The output node is built straight on the document element; it needs no surrounding project
    // tree.
    TscConfigObjectOutputHtmlCss player(doc.documentElement());
    player.insertMenuLink(index, QStringLiteral("new"), QStringLiteral("u"));

    // The list and the document are collected separately and must agree, since an insertion has to
    // update both. A link placed correctly in only one of them would change its position at the
    // next load.
    QStringList inList;
    for (TscConfigObjectOutputMenuLink *link : player.menuLinks)
        inList.append(link->text());
    QCOMPARE(inList.join(QLatin1Char(' ')), texts);
    QStringList inDocument;
    for (QDomElement e = doc.documentElement().firstChildElement(QStringLiteral("menulink")); !e.isNull();
         e = e.nextSiblingElement(QStringLiteral("menulink")))
        inDocument.append(e.firstChildElement(QLatin1String(TscConfigObjectOutputMenuLink::Text.keyText())).text());
    QCOMPARE(inDocument.join(QLatin1Char(' ')), texts);
    // Unlike the output items, a menu link is a QObject child of the node that lists it.
    QCOMPARE(player.menuLinks.at(index)->parent(), &player);
}

// A hotspot's object name is hs followed by its index, counted from 0. Two parsed hotspots are hs0
// and hs1, an added one becomes hs2, and after removeAll the numbering starts again at hs0.
void TestConfigTree::hotspotNamesFollowTheList()
{
    QDomDocument doc = documentFrom(QStringLiteral(
        "<turnscopeconfig><object><hotspots><hotspot/><hotspot/></hotspots></object></turnscopeconfig>"));
    TscConfigObject root(objectElement(doc));
    QCOMPARE(root.hotspots->hotspots.at(1)->objectName(), QStringLiteral("hs1"));
    QCOMPARE(root.hotspots->hotspots.at(1)->parent(), root.hotspots);
    TscConfigObjectHotspotItem *third = root.hotspots->addHotspot();
    QCOMPARE(third->objectName(), QStringLiteral("hs2"));

    // The items are noted before removeAll empties the list. Each QPointer turns null if its item
    // is deleted, which lets the loop below prove that removal only detaches them and leaves the
    // deletion to the caller.
    QList<QPointer<TscConfigObjectHotspotItem>> removed;
    for (TscConfigObjectHotspotItem *item : root.hotspots->hotspots)
        removed.append(item);
    root.hotspots->removeAll();
    QVERIFY(root.hotspots->hotspots.isEmpty());
    QCOMPARE(tagsOf(root.hotspots->node()), QString());
    QCOMPARE(root.hotspots->addHotspot()->objectName(), QStringLiteral("hs0"));
    for (const auto &item : removed) {
        QVERIFY(item);
        QCOMPARE(item->parent(), nullptr);
        delete item.data();
    }
}

void TestConfigTree::transformAndGuideLookups()
{
    QDomDocument doc = documentFrom(QStringLiteral(
        "<turnscopeconfig><object><imageprocessing>"
        "<guide><position>3</position></guide><guide><id>g2</id></guide>"
        "<transform><individualtransform><row>1</row><column>2</column></individualtransform>"
        "<dewobbletransform><row>1</row><state>1</state></dewobbletransform></transform>"
        "</imageprocessing></object></turnscopeconfig>"));
    TscConfigObject root(objectElement(doc));
    TscConfigObjectImageProcessing *ip = root.imageprocessing;
    // An empty name finds the guide whose element has no id, here the one at position 3. Names
    // that are given are compared with regard to case, so G2 doesn't find g2.
    QCOMPARE(ip->guide(QString())->position(), 3.0);
    QCOMPARE(ip->guide(QStringLiteral("g2")), ip->guides.at(1));
    QCOMPARE(ip->guide(QStringLiteral("G2")), nullptr);

    TscConfigObjectTransform *t = ip->transform;
    // The arguments are row, column and state. The parsed element has no state and is found under
    // 0, so a missing state reads as 0; swapping row and column finds nothing.
    QCOMPARE(t->individualTransform(1, 2, 0), t->individualTransforms.at(0));
    QCOMPARE(t->individualTransform(2, 1, 0), nullptr);
    QCOMPARE(t->dewobbleTransform(1, 1), t->dewobbleTransforms.at(0));
    TscConfigObjectTransformIndividual *added = t->addIndividualTransform(4, 5, 6);
    QCOMPARE(tagsOf(added->node()), QStringLiteral("row column state"));
    QCOMPARE(t->individualTransform(4, 5, 6), added);
    // The new element goes to the end of transform, behind the transform3d that is there by now,
    // which gives the order of tags checked last.
    TscConfigObjectTransformDewobble *dewobble = t->addDewobbleTransform(7, 8);
    QCOMPARE(tagsOf(dewobble->node()), QStringLiteral("row state"));
    // Removal takes the item out of the list, clears its parent and detaches its element from the
    // document. The object itself stays alive and is the caller's to delete.
    t->removeIndividualTransform(added);
    QCOMPARE(t->individualTransform(4, 5, 6), nullptr);
    QCOMPARE(added->parent(), nullptr);
    QVERIFY(added->node().parentNode().isNull());
    delete added;
    // The tree was built with its 3D transform already present: nothing new appended.
    QCOMPARE(tagsOf(t->node()), QStringLiteral("individualtransform dewobbletransform transform3d dewobbletransform"));
}

// How much a reload replaces depends on the node type. The htmlcss output keeps its children and
// level tiles, flash renews loading but keeps hotspottext, qtvr renews hotspotstyle, and the root
// renews its branches. Pointers kept across a reload are valid only for the parts that survive it.
void TestConfigTree::reloadRenewsOnlyWhatItBuilds()
{
    QDomDocument doc = documentFrom(QStringLiteral(
        "<turnscopeconfig><object><output><htmlcss><leveltile/></htmlcss><flash/><qtvr/></output>"
        "</object></turnscopeconfig>"));
    TscConfigObject root(objectElement(doc));
    auto *html5 = qobject_cast<TscConfigObjectOutputHtmlCss *>(root.output->outputs.at(0));
    auto *flash = qobject_cast<TscConfigObjectOutputFlash *>(root.output->outputs.at(1));
    auto *qtvr = qobject_cast<TscConfigObjectOutputQtvr *>(root.output->outputs.at(2));
    QVERIFY(html5 && flash && qtvr);

    // QPointer is used because it becomes null on deletion. A plain pointer could compare equal by
    // chance if a new node were allocated at the address of the old one.
    const QPointer<BcConfigNode> html5Text = html5->hotspottext;
    const QPointer<BcConfigNode> html5Html = html5->html;
    const QList<TscConfigObjectOutputLevelTile *> tiles = html5->levelTiles;
    html5->reload();
    QCOMPARE(html5->hotspottext, html5Text.data());
    QCOMPARE(html5->html, html5Html.data());
    QCOMPARE(html5->levelTiles, tiles);

    const QPointer<BcConfigNode> oldLoading = flash->loading;
    const QPointer<BcConfigNode> flashText = flash->hotspottext;
    flash->reload();
    QVERIFY(oldLoading.isNull());
    QVERIFY(flash->loading && flash->cursor);
    QCOMPARE(flash->hotspottext, flashText.data());

    const QPointer<BcConfigNode> oldStyle = qtvr->hotspotstyle;
    qtvr->reload();
    QVERIFY(oldStyle.isNull());
    QVERIFY(qtvr->hotspotstyle && qtvr->hotspottext);

    // From the root's reload on, branches are fetched through root again; of the earlier pointers
    // only this guarded one is looked at.
    const QPointer<BcConfigNode> input = root.input;
    root.reload();
    QVERIFY(input.isNull());
    QVERIFY(root.input && root.input->images);
    QCOMPARE(root.input->objectName(), QStringLiteral("input"));
    QCOMPARE(root.input->images->objectName(), QStringLiteral("images"));
    // The dynamic property lookup must follow the rebuild too and give the new userdata node
    // rather than the replaced one.
    QCOMPARE(root.property("userdata").value<TscConfigObjectUserdata *>(), root.userdata);
}

void TestConfigTree::levelTiles()
{
    QDomDocument doc = documentFrom(QStringLiteral(
        "<htmlcss><leveltile><width>256</width></leveltile><leveltile><width>1024</width></leveltile>"
        "<leveltile><width>512</width></leveltile></htmlcss>"));
    TscConfigObjectOutputHtmlCss item(doc.documentElement());
    // Sorts by width, largest first, and only in the list: 256, 1024, 512 becomes 1024, 512, 256,
    // while the first leveltile element in the document is still the one with 256.
    item.sortLevelTiles();
    QCOMPARE(item.levelTiles.at(0)->width(), 1024);
    QCOMPARE(item.levelTiles.at(1)->width(), 512);
    QCOMPARE(item.levelTiles.at(2)->width(), 256);
    QCOMPARE(doc.documentElement().firstChildElement(QStringLiteral("leveltile")).text(), QStringLiteral("256"));

    // Drops the tile objects and leaves their elements in place, in contrast to
    // removeAllLevelTiles below.
    item.deleteLevelTiles();
    QVERIFY(item.levelTiles.isEmpty());
    QVERIFY(!doc.documentElement().firstChildElement(QStringLiteral("leveltile")).isNull());

    // The list now holds one tile while the document holds four leveltile elements. Removing all
    // must clear the elements without a list entry as well, not just the one added here.
    item.addLevelTile()->setWidth(64);
    item.removeAllLevelTiles();
    QVERIFY(item.levelTiles.isEmpty());
    QVERIFY(doc.documentElement().firstChildElement(QStringLiteral("leveltile")).isNull());
}

// Items that an undo command took out of the tree belong to the command: a rebuild of the
// tree (a project load) must neither delete them nor leave them to be deleted twice.
void TestConfigTree::detachedItemsSurviveARebuild()
{
    QDomDocument doc = documentFrom(QStringLiteral(
        "<turnscopeconfig><object><customproperty><variablename>v</variablename></customproperty>"
        "<userdata><customprops><custompropvalue><variablename>v</variablename></custompropvalue>"
        "</customprops></userdata><imageprocessing><guide/><masks><maskpoly/></masks></imageprocessing>"
        "<input><images><image/></images></input></object></turnscopeconfig>"));
    auto root = std::make_unique<TscConfigObject>(objectElement(doc));

    // Each item is fetched or created first and detached afterwards, so the test keeps the pointer
    // that an undo command would keep. Both ways of detaching are covered: single removal for the
    // first three, removeAll for the mask and the image.
    BcConfigCustomProperty *definition = root->customProperty(QStringLiteral("v"));
    root->removeCustomProperty(definition);
    BcConfigCustomPropValue *value = root->userdata->customprops->findValue(QStringLiteral("v"));
    root->userdata->customprops->removeValue(value);
    TscConfigObjectGuide *guide = root->imageprocessing->guides.at(0);
    root->imageprocessing->removeGuide(guide);
    TscConfigObjectMaskPoly *mask = root->imageprocessing->masks->addMaskPoly();
    root->imageprocessing->masks->removeAll();
    TscConfigObjectInputImage *image = root->input->images->addImage();
    root->input->images->removeAll();

    // Any item deleted by the reload or by the root's destruction shows up as a null entry here.
    const QList<QPointer<QObject>> held{definition, value, guide, mask, image};
    root->reload();
    root.reset();
    for (const auto &object : held) {
        QVERIFY(object);
        QCOMPARE(object->parent(), nullptr);
    }
    // A detached value still reads its own element after the tree that created it is gone.
    QCOMPARE(value->variableName(), QStringLiteral("v"));
    for (const auto &object : held)
        delete object.data();
}

// An output node can work on a deep copy of its element, so that changes can be tried without
// touching the project. The document text is compared before and after to show that nothing leaks
// through.
void TestConfigTree::stagedOutputOnACopy()
{
    QDomDocument doc = documentFrom(QStringLiteral(
        "<turnscopeconfig><object><output><htmlcss><windowwidth>800</windowwidth></htmlcss></output>"
        "</object></turnscopeconfig>"));
    const QString before = doc.toString(-1);
    // The clone has no parent node. Without it the node would share the element with doc, and the
    // new width and the added children would appear there.
    const QDomNode copy = objectElement(doc).firstChildElement(QStringLiteral("output")).firstChild().cloneNode(true);
    TscConfigObjectOutputHtmlCss staged(copy);
    QCOMPARE(staged.windowWidth(), 800);
    staged.setWindowWidth(1024);
    staged.addLevelTile();
    QCOMPARE(doc.toString(-1), before);
    QCOMPARE(tagsOf(copy), QStringLiteral("windowwidth html hotspottext hotspotstyle leveltile"));
}

void TestConfigTree::oddDocumentsBuildWithoutHarm_data()
{
    // The first three rows give the root a comment, a text node and a null node instead of an
    // element. The last one has an element whose settings hold out-of-range numbers, nested
    // elements, unbalanced polygon text and duplicate children.
    QTest::addColumn<QString>("xml");

    QTest::newRow("project element is a comment") << "<turnscopeconfig><!-- c --><object/></turnscopeconfig>";
    QTest::newRow("project element is text") << "<turnscopeconfig>junk<object/></turnscopeconfig>";
    QTest::newRow("no project element") << "<turnscopeconfig/>";
    QTest::newRow("settings hold elements and huge numbers")
        << "<turnscopeconfig><object><input><columns>99999999999999999999</columns><rows><b>2</b></rows>"
           "<type><x/></type></input><control><zoommax>1e999</zoommax><centerx>nan</centerx></control>"
           "<hotspots><hotspot><polyitem><polygons>((((1,2)))),(3</polygons></polyitem><vector/><vector/>"
           "</hotspot></hotspots><imageprocessing><crop><bgcolor>#12,,</bgcolor></crop><transform>"
           "<transform3d/><transform3d/></transform></imageprocessing></object></turnscopeconfig>";
}

// Whatever a project file holds, building and reading the tree neither crashes nor loses
// an element; the property reads walk every node reachable from the root.
void TestConfigTree::oddDocumentsBuildWithoutHarm()
{
    QFETCH(QString, xml);
    QDomDocument doc = documentFrom(xml);
    // The first child is passed on unconverted, unlike in objectElement, so the constructor really
    // receives the comment or text node.
    TscConfigObject root(doc.documentElement().firstChild());
    QVERIFY(root.input && root.input->images && root.hotspots && root.imageprocessing->transform->transform3d);
    // A queue of objects still to visit: each one is taken from the front and its children are
    // added at the back, until none are left. The values read are discarded, as it only matters
    // that every getter returns.
    QList<QObject *> pending{&root};
    while (!pending.isEmpty()) {
        QObject *object = pending.takeFirst();
        const QMetaObject *meta = object->metaObject();
        for (int i = 0; i < meta->propertyCount(); ++i)
            meta->property(i).read(object);
        pending.append(object->children());
    }
    // The hotspot in the last row has two vector elements and broken polygon text; the item must
    // still offer a vector and accept an offset.
    for (TscConfigObjectHotspotItem *item : root.hotspots->hotspots) {
        QVERIFY(item->vector);
        item->subtractOffset(1, 1);
    }
    // Editing and reloading have to work as well when the root was not built on an element.
    root.hotspots->addHotspot()->addPolyItem()->setPolygons({QStringLiteral("(1,1)")});
    root.reload();
    QVERIFY(root.hotspots && root.output);
}

// The class with Q_OBJECT is declared in this source file, so its generated meta-object code is
// included right below.
TURNSCOPE_TEST(TestConfigTree);
#include "tst_configtree.moc"
