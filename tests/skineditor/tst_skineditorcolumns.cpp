// The skin editor's columns as the user meets them: names in the tree that never read the
// same, a tree that follows the window and the width it is dragged to, detached views that
// open wide enough and come back to their share, and a properties column that holds every
// section at 1024×700.
#include "testsupport/testsupport.h"

#include "common/bcappsettings.h"
#include "common/bccollapseheader.h"
#include "common/bcedittable.h"
#include "common/bcdialogrunner.h"
#include "skin/skinelementbutton.h"
#include "skin/skinelementcloner.h"
#include "skin/skinelementcode.h"
#include "skin/skinelementcontainer.h"
#include "skin/skinelementexternal.h"
#include "skin/skinelementhotspot.h"
#include "skin/skinelementimage.h"
#include "skin/skinelementlottie.h"
#include "skin/skinelementmarker.h"
#include "skin/skinelementpdf.h"
#include "skin/skinelementrectangle.h"
#include "skin/skinelementscrollarea.h"
#include "skin/skinelementseekbar.h"
#include "skin/skinelementsvg.h"
#include "skin/skinelementtext.h"
#include "skin/skinelementtimer.h"
#include "skin/skinelementvideo.h"
#include "skin/skinenumerationtables.h"
#include "skin/skinfilefilter.h"
#include "skin/skinvariable.h"
#include "skineditor/bcdesktopskineditorwindow.h"
#include "skineditor/components/dialogskinwidgets.h"
#include "skineditor/components/skinlibraryitems.h"
#include "skineditor/dialogskin2.h"
#include "skineditor/distinctnames.h"
#include "skineditor/floatingdialog.h"
#include "skineditor/logic/localfilestable.h"
#include "skineditor/logic/variablestable.h"
#include "skineditor/model/skineditortools.h"
#include "common/bcfilelabeledit.h"
#include "skineditor/model/skinelementproperty.h"
#include "skineditor/skinproperties.h"
#include "skineditor/skintree.h"
#include "skineditor/model/bcskincontroller.h"
#include "skineditor/skineditorcolumns.h"
#include "skineditor/treescrollarea.h"
#include "skineditortestscene.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QRandomGenerator>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTemporaryDir>
#include <QToolTip>
#include <QtTest>

#include <functional>

namespace {

// The window at the size on the screen, as the user meets it.
bool columnsWindowShown(DialogSkin2 &window, QSize size)
{
    window.resize(size);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return false;
    for (int pass = 0; pass < 3; ++pass) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
    }
    return window.size() == size;
}

void columnsSettle()
{
    for (int pass = 0; pass < 4; ++pass) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
    }
}

QAction *columnsAction(const DialogSkin2 &window, const QString &text)
{
    for (QAction *action : window.findChildren<QAction *>()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

void columnsSelect(DialogSkin2 &window, const QList<SkinElementSPtr> &elements)
{
    const SkinModel2SPtr model = window.model();
    model->clearSelection();
    for (const SkinElementSPtr &element : elements)
        model->addToSelection(element);
    if (!elements.isEmpty())
        model->setCurrentElement(elements.last());
    window.slotSelectionChanged();
    columnsSettle();
}

// The widths of the tree, canvas and properties columns.
QList<int> columnsWidths(const DialogSkin2 &window)
{
    return {window.treeContainer()->width(), window.splitter()->widget(window.splitter()->count() > 2 ? 1 : 0)->width(),
            window.propertiesContainer()->width()};
}

QString columnsBuildRoot()
{
    QDir dir(QCoreApplication::applicationDirPath());
    do {
        if (dir.exists(QStringLiteral("CMakeCache.txt")))
            return dir.absolutePath();
    } while (dir.cdUp());
    return QString();
}

QScrollArea *columnsPanelArea(const DialogSkin2 &window)
{
    return qobject_cast<QScrollArea *>(window.properties()->parentWidget()->parentWidget());
}

// One element type of the skin: its name and how one is added.
struct ColumnsElementType
{
    const char *name;
    std::function<SkinElementSPtr(const SkinModel2SPtr &, const QString &)> make;
};

template<class T>
ColumnsElementType columnsType(const char *name)
{
    return {name, [](const SkinModel2SPtr &model, const QString &id) -> SkinElementSPtr {
                return skinEditorTestElement<T>(model, id);
            }};
}

const QList<ColumnsElementType> &columnsElementTypes()
{
    static const QList<ColumnsElementType> types{
        columnsType<SkinElementContainer>("container"),   columnsType<SkinElementRectangle>("rectangle"),
        columnsType<SkinElementText>("text"),             columnsType<SkinElementImage>("image"),
        columnsType<SkinElementButton>("button"),         columnsType<SkinElementSvg>("svg"),
        columnsType<SkinElementLottie>("lottie"),         columnsType<SkinElementScrollarea>("scroll area"),
        columnsType<SkinElementPdf>("pdf"),               columnsType<SkinElementExternal>("external"),
        columnsType<SkinElementHotspot>("hotspot"),       columnsType<SkinElementMarker>("marker"),
        columnsType<SkinElementCloner>("cloner"),         columnsType<SkinElementTimer>("timer"),
        columnsType<SkinElementVideo>("video"),           columnsType<SkinElementSeekbar>("seekbar"),
        columnsType<SkinElementCode>("code")};
    return types;
}

const ColumnsElementType *columnsTypeNamed(const QString &name)
{
    for (const ColumnsElementType &type : columnsElementTypes()) {
        if (name == QLatin1String(type.name))
            return &type;
    }
    return nullptr;
}

// The first thing of the open section that does not lie whole within the width the column
// shows, if any: a field beyond the edge, a label cut, a check box whose words do not fit.
QString columnsMisfit(QWidget *body, QWidget *viewport)
{
    for (QWidget *field : body->findChildren<QWidget *>()) {
        if (!field->isVisibleTo(body))
            continue;
        const int left = field->mapTo(viewport, QPoint(0, 0)).x();
        auto *label = qobject_cast<QLabel *>(field);
        auto *box = qobject_cast<QCheckBox *>(field);
        const bool cut = (label && !label->wordWrap() && label->width() < label->minimumSizeHint().width())
            || (box && box->width() < box->sizeHint().width());
        if (left < 0 || left + field->width() > viewport->width() || cut)
            return QStringLiteral("%1 \"%2\" at %3, %4 wide in %5")
                .arg(QString::fromLatin1(field->metaObject()->className()),
                     label ? label->text() : box ? box->text() : field->objectName())
                .arg(left)
                .arg(field->width())
                .arg(viewport->width());
    }
    return QString();
}


// Sibling ids of one kind, made from words as skins name their elements.
QStringList columnsSiblingIds(QRandomGenerator &random, const QString &kind, const QString &parentId)
{
    static const QStringList words{QStringLiteral("button"), QStringLiteral("zoom"),     QStringLiteral("zoomin"),
                                   QStringLiteral("zoomout"), QStringLiteral("label"),   QStringLiteral("left"),
                                   QStringLiteral("right"),  QStringLiteral("up"),       QStringLiteral("down"),
                                   QStringLiteral("navigation"), QStringLiteral("bar"),  QStringLiteral("loading"),
                                   QStringLiteral("background"), QStringLiteral("ring"), QStringLiteral("outer"),
                                   QStringLiteral("a"),      QStringLiteral("b"),        QStringLiteral("Text"),
                                   QStringLiteral("1"),      QStringLiteral("2")};
    const auto word = [&] { return words.at(random.bounded(int(words.size()))); };
    const auto phrase = [&](int least, int most) {
        QStringList parts;
        for (int i = random.bounded(least, most + 1); i > 0; --i)
            parts << word();
        return parts.join(QLatin1Char('_'));
    };
    const QString start = kind == QLatin1String("nested") ? parentId : phrase(2, 4);
    const QString end = phrase(1, 3);
    QStringList ids;
    for (int i = random.bounded(2, 7); i > 0; --i) {
        QString id;
        if (kind == QLatin1String("shared start") || kind == QLatin1String("nested"))
            id = start + QLatin1Char('_') + phrase(1, 2);
        else if (kind == QLatin1String("shared end"))
            id = phrase(1, 2) + QLatin1Char('_') + end;
        else
            id = start + QLatin1Char('_') + phrase(1, 2) + QLatin1Char('_') + end;
        if (random.bounded(3) == 0)
            id += QStringLiteral("_%1").arg(random.bounded(1, 3));
        ids << id;
    }
    return ids;
}

// A tree of generated ids, three levels deep, every id once.
void columnsGrowTree(QRandomGenerator &random, const SkinModel2SPtr &model, const QString &kind,
                     const SkinElementSPtr &parent, const QString &parentId, int levels, QSet<QString> &used)
{
    for (const QString &id : columnsSiblingIds(random, kind, parentId.isEmpty() ? QStringLiteral("button") : parentId)) {
        if (used.contains(id))
            continue;
        used.insert(id);
        SkinElementSPtr element = skinEditorTestElement<SkinElementContainer>(model, id, parent);
        element->guiTreeOpen = true;
        if (levels > 1 && random.bounded(2) == 0)
            columnsGrowTree(random, model, kind, element, id, levels - 1, used);
    }
}

// The tree's scroll area in the window.
TreeScrollArea *columnsTreeArea(const DialogSkin2 &window)
{
    return window.treeContainer()->findChild<TreeScrollArea *>();
}

// What the view shows of each row's name as painted, the view scrolled up and down only
// (never sideways) until every row was in view. A name that reaches beyond the view's
// right edge, a row never painted or a view that scrolls sideways is a fault, told in fault.
QHash<const SkinElement *, QString> columnsShownNames(TreeScrollArea *area, const QList<SkinElementSPtr> &rows,
                                                      QString *fault)
{
    QHash<const SkinElement *, QString> shown;
    SkinTree *tree = area->skinTree;
    QWidget *viewport = area->viewport();
    if (area->horizontalScrollBar()->isVisible() || tree->width() > viewport->width()) {
        *fault = QStringLiteral("the view scrolls sideways: the tree is %1 px in a view of %2 px")
                     .arg(tree->width())
                     .arg(viewport->width());
        return shown;
    }
    QScrollBar *vertical = area->verticalScrollBar();
    for (int top = 0;; top += std::max(1, viewport->height() - tree->rowHeight())) {
        vertical->setValue(std::min(top, vertical->maximum()));
        viewport->grab();
        for (const SkinElementSPtr &row : rows) {
            const SkinTree::PaintedName painted = row ? tree->paintedName(row) : SkinTree::PaintedName();
            if (painted.rect.isNull() || shown.contains(row.get()))
                continue;
            const QRect inView(tree->mapTo(viewport, painted.rect.topLeft()), painted.rect.size());
            if (inView.bottom() < 0 || inView.top() >= viewport->height())
                continue;
            if (inView.left() < 0 || inView.right() >= viewport->width()) {
                *fault = QStringLiteral("\"%1\" of \"%2\" reaches from %3 to %4 in a view of %5 px")
                             .arg(painted.text, row->id())
                             .arg(inView.left())
                             .arg(inView.right())
                             .arg(viewport->width());
                return shown;
            }
            shown.insert(row.get(), painted.text);
        }
        if (vertical->value() >= vertical->maximum())
            break;
    }
    for (const SkinElementSPtr &row : rows) {
        if (!shown.contains(row.get())) {
            *fault = QStringLiteral("the row of \"%1\" never showed its name").arg(row->id());
            break;
        }
    }
    vertical->setValue(0);
    return shown;
}

// Two rows of different ids that read the same, if any.
QString columnsSameReading(const QList<SkinElementSPtr> &rows, const QHash<const SkinElement *, QString> &shown)
{
    QHash<QString, QString> idOfText;
    for (const SkinElementSPtr &row : rows) {
        const QString text = shown.value(row.get());
        const QString other = idOfText.value(text);
        if (!other.isEmpty() && other != row->id())
            return QStringLiteral("\"%1\" and \"%2\" both read \"%3\"").arg(other, row->id(), text);
        idOfText.insert(text, row->id());
    }
    return QString();
}

} // namespace

class TstSkinEditorColumns : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { initSkinEnumerationTables(); }

    void init()
    {
        QSettings().clear();
        BcAppSettings::autoBackupInterval.setValue(0);
        BcDialogRunner::setCurrent(std::make_shared<BcFakeDialogRunner>());
    }

    void cleanupTestCase() { BcDialogRunner::setCurrent(std::make_shared<BcModalDialogRunner>()); }

    void cutNamesKeepWhatTellsThemApart_data();
    void cutNamesKeepWhatTellsThemApart();
    void namesThatDifferInTheMiddleKeepTheMiddle();
    void everyBuiltInComponentReadsApart_data();
    void everyBuiltInComponentReadsApart();
    void generatedNamesReadApartAtEveryWidth_data();
    void generatedNamesReadApartAtEveryWidth();
    void namesChangedOneByOneCutAsIfNew_data();
    void namesChangedOneByOneCutAsIfNew();
    void builtInComponentTreesReadApartAsShown_data();
    void builtInComponentTreesReadApartAsShown();
    void treeTakesTheWidthItIsDraggedTo_data();
    void treeTakesTheWidthItIsDraggedTo();
    void treeFollowsTheWindowAndTheUsersWidth();
    void draggedTreeWidthComesBack_data();
    void draggedTreeWidthComesBack();
    void redockingGivesEachColumnItsShare_data();
    void redockingGivesEachColumnItsShare();
    void detachedViewOpensWideEnough_data();
    void detachedViewOpensWideEnough();
    void everySectionFitsTheSmallColumn_data();
    void everySectionFitsTheSmallColumn();
    void mixedFlagsShowMixed_data();
    void mixedFlagsShowMixed();
    void fileDialogsStartInAFolderThatExists_data();
    void fileDialogsStartInAFolderThatExists();
    void fileDialogsStartWhereTheLastWasLeft_data();
    void fileDialogsStartWhereTheLastWasLeft();
};

void TstSkinEditorColumns::cutNamesKeepWhatTellsThemApart_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<int>("room");
    QTest::newRow("a long shared start") << QStringList{QStringLiteral("button_zoom_label"),
                                                        QStringLiteral("button_zoom_label_1"),
                                                        QStringLiteral("button_zoomout_label"),
                                                        QStringLiteral("button_zoomout_label_1")}
                                         << 60;
    QTest::newRow("a long shared end") << QStringList{QStringLiteral("left_navigation_button_label"),
                                                      QStringLiteral("right_navigation_button_label")}
                                       << 50;
    QTest::newRow("one name starts another") << QStringList{QStringLiteral("loading_bar_background"),
                                                            QStringLiteral("loading_bar_background_1"),
                                                            QStringLiteral("loading_bar_background_2")}
                                             << 70;
    QTest::newRow("start and end shared") << QStringList{QStringLiteral("hotspot_marker_a_outer_ring"),
                                                         QStringLiteral("hotspot_marker_b_outer_ring")}
                                          << 60;
    QTest::newRow("nested labels that differ in the middle")
        << QStringList{QStringLiteral("button_zoomout_label_1"), QStringLiteral("button_zoomin_label_1"),
                       QStringLiteral("button_right_label_1"), QStringLiteral("button_left_label_1"),
                       QStringLiteral("button_zoomout_label"), QStringLiteral("button_zoomin_label")}
        << 60;
    QTest::newRow("names that fit stay whole") << QStringList{QStringLiteral("a"), QStringLiteral("b")} << 200;
}

// Cut to the least room that keeps them apart, or to more, no two names read the same,
// and a cut name still reads as a cut of its own name.
void TstSkinEditorColumns::cutNamesKeepWhatTellsThemApart()
{
    QFETCH(QStringList, names);
    QFETCH(int, room);
    const DistinctNames distinct(names);
    const QFontMetrics metrics(QApplication::font());
    int least = 0;
    for (const QString &name : std::as_const(names))
        least = std::max(least, distinct.leastRoom(metrics, name));
    for (int width : {least, std::max(least, room), least + 25}) {
        QSet<QString> shown;
        for (const QString &name : std::as_const(names)) {
            const QString text = distinct.elided(metrics, name, width);
            QVERIFY2(metrics.horizontalAdvance(text) <= width, qPrintable(text));
            shown.insert(text);
            if (text == name)
                continue;
            // A cut keeps pieces of the name in their order: its start, perhaps a middle, its end.
            const QStringList pieces = text.split(QChar(0x2026));
            QVERIFY2(pieces.size() == 2 || pieces.size() == 3, qPrintable(text));
            QVERIFY(name.startsWith(pieces.first()));
            QVERIFY(name.endsWith(pieces.last()));
            if (pieces.size() == 3) {
                const qsizetype at = name.indexOf(pieces.at(1), pieces.first().size() + 1);
                QVERIFY2(at >= 0 && at + pieces.at(1).size() < name.size() - pieces.last().size(), qPrintable(text));
            }
        }
        QCOMPARE(shown.size(), names.size());
    }
}

// Names alike at both ends keep what differs between them, where the start and end cuts
// would need more room: "…zoomout…", not "but…l_1".
void TstSkinEditorColumns::namesThatDifferInTheMiddleKeepTheMiddle()
{
    const QStringList names{QStringLiteral("button_zoomout_navigation_label_1"),
                            QStringLiteral("button_zoomin_navigation_label_1"),
                            QStringLiteral("button_right_navigation_label_1"),
                            QStringLiteral("button_left_navigation_label_1"),
                            QStringLiteral("button_zoomout_navigation_label")};
    const DistinctNames distinct(names);
    const QFontMetrics metrics(QApplication::font());
    const QString ellipsis(QChar(0x2026));
    const QString zoomout = ellipsis + QStringLiteral("zoomout") + ellipsis + QStringLiteral("_1");
    QCOMPARE(distinct.leastRoom(metrics, names.first()), metrics.horizontalAdvance(zoomout));
    QCOMPARE(distinct.elided(metrics, names.first(), metrics.horizontalAdvance(zoomout)), zoomout);
    const QString right = ellipsis + QStringLiteral("right") + ellipsis;
    QCOMPARE(distinct.elided(metrics, names.at(2), metrics.horizontalAdvance(right)), right);
}

void TstSkinEditorColumns::everyBuiltInComponentReadsApart_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("1024x700") << QSize(1024, 700);
    QTest::newRow("1200x800") << QSize(1200, 800);
    QTest::newRow("1600x1000") << QSize(1600, 1000);
}

// The default skin with every built-in component added, then each again inside the one
// added last (so that they nest and their names get numbers), every branch open: no two
// rows of different names read the same, and each name reads whole in its tooltip.
void TstSkinEditorColumns::everyBuiltInComponentReadsApart()
{
    QFETCH(QSize, size);
    const QString root = columnsBuildRoot();
    const QDir components(root + QStringLiteral("/skins/components"));
    const QStringList files = components.entryList({QStringLiteral("*.bcskc")}, QDir::Files, QDir::Name);
    if (root.isEmpty() || files.isEmpty() || !QFileInfo::exists(root + QStringLiteral("/skins/default.bcsk")))
        QSKIP("build the target turnscope first: it writes the built-in skin and components");
    QCOMPARE(files.size(), 5);

    DialogSkin2 window(nullptr, nullptr, false, false);
    QVERIFY(window.openSkinFile(root + QStringLiteral("/skins/default.bcsk"), QString(), false));
    QVERIFY(columnsWindowShown(window, size));
    const SkinModel2SPtr model = window.model();
    // Once each into the skin, then each again into the element last added, so that they nest.
    for (int copy = 0; copy < 2; ++copy) {
        for (const QString &file : files) {
            SkinWidget record;
            record.filePath = components.absoluteFilePath(file);
            window.componentLibrary()->insertWidgetIntoSkin(copy == 0 ? nullptr : model->currentElement(), &record, 0,
                                                            0);
        }
    }
    QList<SkinElementSPtr> elements;
    skinBreadthFirst(model->rootElement, [&](const SkinElementSPtr &element) {
        if (element == model->rootElement)
            return;
        element->guiTreeOpen = true;
        elements.append(element);
    });
    QVERIFY(elements.size() > 20);
    emit model->changed();
    columnsSettle();

    SkinTree *tree = window.tree();
    QHash<QString, QString> idOfText;
    for (const SkinElementSPtr &element : std::as_const(elements)) {
        const QString text = tree->displayedName(element);
        QVERIFY(!text.isEmpty());
        const QString other = idOfText.value(text);
        QVERIFY2(other.isEmpty() || other == element->id(),
                 qPrintable(QStringLiteral("\"%1\" and \"%2\" both read \"%3\"").arg(other, element->id(), text)));
        idOfText.insert(text, element->id());
    }
    QVERIFY(std::any_of(elements.cbegin(), elements.cend(), [](const SkinElementSPtr &e) { return e->treeDepth > 3; }));
    // The canvas keeps its half, where the names leave it that.
    QVERIFY(window.splitter()->widget(1)->width() >= size.width() / 2 - 10
            || window.treeContainer()->width() <= tree->distinctWidth() + SkinEditorColumns::treeAround + 10);
}

void TstSkinEditorColumns::generatedNamesReadApartAtEveryWidth_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QString>("kind");
    for (const QSize screen : {QSize(1024, 700), QSize(1600, 1000)}) {
        for (const char *kind : {"shared start", "shared end", "differ in the middle", "nested"}) {
            const QByteArray name = QByteArray(kind) + " at " + QByteArray::number(screen.width());
            QTest::newRow(name.constData()) << screen << QString::fromLatin1(kind);
        }
    }
}

// Generated trees, each shown at every width the layout gives the tree at the screen size,
// from the least that keeps its names apart to what the properties column leaves: no two
// rows of different ids read the same, and the tree is as wide as its view.
void TstSkinEditorColumns::generatedNamesReadApartAtEveryWidth()
{
    QFETCH(QSize, screen);
    QFETCH(QString, kind);
    QRandomGenerator random(qHash(kind) ^ uint(screen.width()));
    // The side columns share what the canvas leaves; the tree gets at most what leaves the
    // properties their narrow floor.
    const int widest = screen.width() - (screen.width() + 1) / 2 - SkinEditorColumns::narrowPropertiesFloor;
    for (int round = 0; round < 6; ++round) {
        const SkinModel2SPtr model = skinEditorTestModel();
        QSet<QString> used;
        columnsGrowTree(random, model, kind, nullptr, QString(), 3, used);
        auto controller = std::make_shared<BcSkinController>(model);
        TreeScrollArea area(controller);
        auto *tree = new SkinTree(controller, model);
        area.skinTree = tree;
        area.setWidget(tree);
        QObject::connect(tree, &SkinTree::signalNamesWidthChanged, &area, &TreeScrollArea::fitTree);
        area.resize(SkinEditorColumns::treeFloor, 400);
        area.show();
        tree->slotUpdateTree();
        QList<SkinElementSPtr> elements;
        skinBreadthFirst(model->rootElement, [&](const SkinElementSPtr &element) {
            if (element != model->rootElement)
                elements.append(element);
        });
        const QFontMetrics metrics = tree->fontMetrics();
        for (int width = SkinEditorColumns::treeFloor - SkinEditorColumns::treeAround; width <= widest; ++width) {
            area.resize(width, 400);
            // The column never gives the tree less than the width that keeps its names apart.
            if (tree->width() < tree->distinctWidth())
                continue;
            QCOMPARE(tree->width(), area.viewport()->width());
            QHash<QString, QString> idOfText;
            for (const SkinElementSPtr &element : std::as_const(elements)) {
                const QString text = tree->displayedName(element);
                const QString other = idOfText.value(text);
                QVERIFY2(other.isEmpty() || other == element->id(),
                         qPrintable(QStringLiteral("at %1 px \"%2\" and \"%3\" both read \"%4\"")
                                        .arg(width)
                                        .arg(other, element->id(), text)));
                idOfText.insert(text, element->id());
            }
        }
    }
}

void TstSkinEditorColumns::namesChangedOneByOneCutAsIfNew_data()
{
    QTest::addColumn<QString>("kind");
    for (const char *kind : {"shared start", "shared end", "differ in the middle", "many alike"})
        QTest::newRow(kind) << QString::fromLatin1(kind);
}

// Names renamed, added, taken away, moved and doubled one change after another: each name
// is cut, and needs the room, as it would among the same names taken in at once.
void TstSkinEditorColumns::namesChangedOneByOneCutAsIfNew()
{
    QFETCH(QString, kind);
    QRandomGenerator random(qHash(kind));
    const auto someName = [&] {
        if (kind == QLatin1String("many alike"))
            return QStringLiteral("button_aaaa_%1_zzzz_label_1").arg(random.bounded(400), 4, 10, QLatin1Char('0'));
        const QStringList ids = columnsSiblingIds(random, kind, QStringLiteral("button"));
        return ids.at(random.bounded(int(ids.size())));
    };
    QStringList names;
    for (int i = kind == QLatin1String("many alike") ? 300 : 12; i > 0; --i)
        names << someName();
    DistinctNames changing(names);
    // The font changes now and then too, as a view's does: nothing measured in one counts
    // in the other.
    QFont larger = QApplication::font();
    larger.setPointSizeF(larger.pointSizeF() * 1.5);
    const QList<QFontMetrics> fonts{QFontMetrics(QApplication::font()), QFontMetrics(larger)};
    for (int step = 0; step < 40; ++step) {
        const QFontMetrics &metrics = fonts.at(step / 7 % 2);
        const int at = random.bounded(int(names.size()));
        switch (step % 5) {
        case 0:
            names[at] = someName();
            break;
        case 1:
            names.insert(at, someName());
            break;
        case 2:
            names.removeAt(at);
            break;
        case 3:
            names.insert(at, names.at(random.bounded(int(names.size()))));
            break;
        default: {
            const int length = std::min(int(names.size()) - at, random.bounded(1, 90));
            std::reverse(names.begin() + at, names.begin() + at + length);
            break;
        }
        }
        changing.setNames(names);
        const DistinctNames fresh(names);
        // Asked for the bound first, a list measures its cuts as one asked for them alone.
        const DistinctNames boundFirst(names);
        for (const QString &name : std::as_const(names)) {
            const int bound = boundFirst.endCutRoom(metrics, name);
            const int cutRoom = fresh.cutRoom(metrics, name);
            QVERIFY2(bound >= cutRoom, qPrintable(name));
            QCOMPARE(boundFirst.cutRoom(metrics, name), cutRoom);
            QVERIFY2(changing.endCutRoom(metrics, name) >= cutRoom, qPrintable(name));
            QCOMPARE(changing.cutRoom(metrics, name), cutRoom);
            QCOMPARE(changing.leastRoom(metrics, name), fresh.leastRoom(metrics, name));
            for (int room : {cutRoom - 1, cutRoom, cutRoom + 20, 60})
                QCOMPARE(changing.elided(metrics, name, room), fresh.elided(metrics, name, room));
        }
    }
}

void TstSkinEditorColumns::builtInComponentTreesReadApartAsShown_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("seed");
    for (const QSize size : {QSize(1024, 700), QSize(1600, 1000)}) {
        for (int seed = 1; seed <= 3; ++seed)
            QTest::addRow("%dx%d, tree %d", size.width(), size.height(), seed) << size << seed;
    }
}

// The default skin with every built-in component added side by side, then each inside
// the one added before (twelve levels), then more of them at random places, every branch
// open, no stored widths. As the window first shows it, and at every width the splitter
// lets the tree have, the names the rows show in view (scrolled up and down only) all
// read apart, and none reaches beyond the view's edge.
void TstSkinEditorColumns::builtInComponentTreesReadApartAsShown()
{
    QFETCH(QSize, size);
    QFETCH(int, seed);
    const QString root = columnsBuildRoot();
    const QDir components(root + QStringLiteral("/skins/components"));
    const QStringList files = components.entryList({QStringLiteral("*.bcskc")}, QDir::Files, QDir::Name);
    if (root.isEmpty() || files.isEmpty() || !QFileInfo::exists(root + QStringLiteral("/skins/default.bcsk")))
        QSKIP("build the target turnscope first: it writes the built-in skin and components");
    QRandomGenerator random{quint32(seed)};
    DialogSkin2 window(nullptr, nullptr, false, false);
    QVERIFY(window.openSkinFile(root + QStringLiteral("/skins/default.bcsk"), QString(), false));
    QVERIFY(columnsWindowShown(window, size));
    const SkinModel2SPtr model = window.model();
    const auto insert = [&](const QString &file, const SkinElementSPtr &parent) {
        SkinWidget record;
        record.filePath = components.absoluteFilePath(file);
        window.componentLibrary()->insertWidgetIntoSkin(parent, &record, 0, 0);
    };
    for (const QString &file : files)
        insert(file, nullptr);
    SkinElementSPtr parent;
    for (int level = 0; level < 12; ++level) {
        insert(files.at((level + seed) % files.size()), parent);
        parent = model->currentElement();
    }
    for (int extra = 0; extra < 8; ++extra) {
        QList<SkinElementSPtr> all;
        skinBreadthFirst(model->rootElement, [&](const SkinElementSPtr &element) { all.append(element); });
        insert(files.at(random.bounded(int(files.size()))), all.at(random.bounded(int(all.size()))));
    }
    QList<SkinElementSPtr> rows;
    skinBreadthFirst(model->rootElement, [&](const SkinElementSPtr &element) {
        element->guiTreeOpen = true;
        if (element != model->rootElement)
            rows.append(element);
    });
    QVERIFY(std::any_of(rows.cbegin(), rows.cend(), [](const SkinElementSPtr &e) { return e->treeDepth >= 11; }));
    emit model->changed();
    columnsSettle();

    TreeScrollArea *area = columnsTreeArea(window);
    QVERIFY(area);
    const auto check = [&](const QString &when) {
        QString fault;
        const QHash<const SkinElement *, QString> shown = columnsShownNames(area, rows, &fault);
        if (fault.isEmpty())
            fault = columnsSameReading(rows, shown);
        return fault.isEmpty() ? QString()
                               : when + QStringLiteral(" (tree %1 px, apart from %2 px): ")
                                            .arg(area->skinTree->width())
                                            .arg(area->skinTree->distinctWidth())
                                     + fault;
    };
    QString fault = check(QStringLiteral("as first shown"));
    QVERIFY2(fault.isEmpty(), qPrintable(fault));

    // The handle right of the tree, dragged as far left as it goes, then right step by step.
    QSplitterHandle *handle = window.splitter()->handle(1);
    const QPoint grip(handle->width() / 2, handle->height() / 2);
    const auto dragBy = [&](int dx) {
        QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, grip);
        QTest::mouseMove(handle, grip + QPoint(dx, 0));
        QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, grip + QPoint(dx, 0));
        columnsSettle();
    };
    dragBy(-size.width());
    int width = -1;
    for (int step = 0; step < 100 && window.treeContainer()->width() != width; ++step) {
        width = window.treeContainer()->width();
        fault = check(QStringLiteral("a tree column of %1 px").arg(width));
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        dragBy(17);
    }
}

void TstSkinEditorColumns::treeTakesTheWidthItIsDraggedTo_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("dragTo");
    QTest::newRow("1024x700, towards 460 px") << QSize(1024, 700) << 460;
    QTest::newRow("1024x700, towards the canvas's least width") << QSize(1024, 700) << 1024;
    QTest::newRow("1600x1000, towards 900 px") << QSize(1600, 1000) << 900;
}

// The tree takes the width the user drags it to, taking from the canvas down to the
// canvas's least width; the properties keep theirs.
void TstSkinEditorColumns::treeTakesTheWidthItIsDraggedTo()
{
    QFETCH(QSize, size);
    QFETCH(int, dragTo);
    DialogSkin2 window(nullptr, nullptr, false, false);
    QVERIFY(columnsWindowShown(window, size));
    QSplitter *splitter = window.splitter();
    QWidget *canvas = splitter->widget(1);
    const int properties = window.propertiesContainer()->width();
    const int canvasLeast = std::max(canvas->minimumWidth(), canvas->minimumSizeHint().width());
    for (int drag = 0; drag < 3; ++drag) {
        QSplitterHandle *handle = splitter->handle(1);
        const QPoint from(handle->width() / 2, handle->height() / 2);
        const QPoint to = from + QPoint(dragTo - window.treeContainer()->width(), 0);
        QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(handle, to);
        QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, to);
        columnsSettle();
    }
    const int tree = window.treeContainer()->width();
    const QString widths = QStringLiteral("tree %1, canvas %2 (least %3), properties %4 (were %5)")
                               .arg(tree)
                               .arg(canvas->width())
                               .arg(canvasLeast)
                               .arg(window.propertiesContainer()->width())
                               .arg(properties);
    QVERIFY2(std::abs(tree - dragTo) <= 2 || std::abs(canvas->width() - canvasLeast) <= 2, qPrintable(widths));
    QVERIFY2(tree >= std::min(dragTo, 400), qPrintable(widths));
    QVERIFY2(std::abs(window.propertiesContainer()->width() - properties) <= 2, qPrintable(widths));
}

// The tree widens with the window while the user has not set its width; a width the user
// drags it to stands as the window changes, and in the next editor.
void TstSkinEditorColumns::treeFollowsTheWindowAndTheUsersWidth()
{
    int narrow = 0;
    {
        DialogSkin2 window(nullptr, nullptr, false, false);
        QVERIFY(columnsWindowShown(window, QSize(1024, 700)));
        narrow = window.treeContainer()->width();
        window.resize(1600, 1000);
        columnsSettle();
        QTRY_VERIFY2(window.treeContainer()->width() >= narrow + 40,
                     qPrintable(QStringLiteral("%1 then %2").arg(narrow).arg(window.treeContainer()->width())));
        QVERIFY(window.splitter()->widget(1)->width() >= 800);

        // The user drags the handle right of the tree.
        QSplitter *splitter = window.splitter();
        QSplitterHandle *handle = splitter->handle(1);
        const QPoint from(handle->width() / 2, handle->height() / 2);
        QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(handle, from + QPoint(60, 0));
        QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, from + QPoint(60, 0));
        columnsSettle();
        const int dragged = window.treeContainer()->width();
        QVERIFY(dragged > narrow + 40);
        window.resize(1400, 900);
        columnsSettle();
        QTRY_COMPARE(window.treeContainer()->width(), dragged);
        window.reject();
    }
    // The next editor opens where this one was left, its tree as wide as it was dragged.
    DialogSkin2 next(nullptr, nullptr, false, false);
    next.show();
    QVERIFY(QTest::qWaitForWindowExposed(&next));
    next.resize(1400, 900);
    columnsSettle();
    QVERIFY(BcAppSettings::skinTreeWidth.value() > 0);
    QTRY_VERIFY2(std::abs(next.treeContainer()->width() - BcAppSettings::skinTreeWidth.value()) <= 2,
                 qPrintable(QString::number(next.treeContainer()->width())));
}

void TstSkinEditorColumns::draggedTreeWidthComesBack_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("dragTo");
    QTest::newRow("wide on a small screen") << QSize(1024, 700) << 356;
    QTest::newRow("narrow on a small screen") << QSize(1024, 700) << 190;
    QTest::newRow("wide on a large screen") << QSize(1600, 1000) << 520;
}

// The tree dragged to a width, the editor closed and opened again at the same size: the
// tree has that width again.
void TstSkinEditorColumns::draggedTreeWidthComesBack()
{
    QFETCH(QSize, size);
    QFETCH(int, dragTo);
    int dragged = 0;
    {
        DialogSkin2 window(nullptr, nullptr, false, false);
        QVERIFY(columnsWindowShown(window, size));
        QSplitterHandle *handle = window.splitter()->handle(1);
        const QPoint from(handle->width() / 2, handle->height() / 2);
        const QPoint to = from + QPoint(dragTo - window.treeContainer()->width(), 0);
        QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(handle, to);
        QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, to);
        columnsSettle();
        dragged = window.treeContainer()->width();
        QVERIFY2(std::abs(dragged - dragTo) <= 2, qPrintable(QString::number(dragged)));
        window.reject();
    }
    DialogSkin2 next(nullptr, nullptr, false, false);
    next.show();
    QVERIFY(QTest::qWaitForWindowExposed(&next));
    next.resize(size);
    columnsSettle();
    QCOMPARE(next.size(), size);
    QTRY_VERIFY2(std::abs(next.treeContainer()->width() - dragged) <= 2,
                 qPrintable(QStringLiteral("dragged to %1, back at %2").arg(dragged).arg(next.treeContainer()->width())));
}

void TstSkinEditorColumns::redockingGivesEachColumnItsShare_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("tree");
    for (const QSize size : {QSize(1024, 700), QSize(1600, 1000)}) {
        QTest::addRow("%dx%d, properties", size.width(), size.height()) << size << false;
        QTest::addRow("%dx%d, tree", size.width(), size.height()) << size << true;
    }
}

// Detaching a view and docking it again gives every column back the width it had.
void TstSkinEditorColumns::redockingGivesEachColumnItsShare()
{
    QFETCH(QSize, size);
    QFETCH(bool, tree);
    DialogSkin2 window(nullptr, nullptr, false, false);
    QVERIFY(columnsWindowShown(window, size));
    const QList<int> before = columnsWidths(window);
    for (int round = 0; round < 2; ++round) {
        QAction *detach = columnsAction(window, tree ? QStringLiteral("Detach Tree View")
                                                     : QStringLiteral("Detach Properties View"));
        QVERIFY(detach);
        detach->trigger();
        columnsSettle();
        QVERIFY(tree ? window.treeFloating : window.propertiesFloating);
        // The canvas takes the room while the view is away.
        QVERIFY(window.splitter()->widget(tree ? 0 : 1)->width() > before.at(1));
        QAction *reattach = columnsAction(window, tree ? QStringLiteral("Reattach Tree View")
                                                       : QStringLiteral("Reattach Properties View"));
        QVERIFY(reattach);
        reattach->trigger();
        columnsSettle();
        const QList<int> after = columnsWidths(window);
        for (int column = 0; column < 3; ++column)
            QVERIFY2(std::abs(after.at(column) - before.at(column)) <= 4,
                     qPrintable(QStringLiteral("round %1: %2/%3/%4 became %5/%6/%7")
                                    .arg(round)
                                    .arg(before.at(0))
                                    .arg(before.at(1))
                                    .arg(before.at(2))
                                    .arg(after.at(0))
                                    .arg(after.at(1))
                                    .arg(after.at(2))));
    }
}

void TstSkinEditorColumns::detachedViewOpensWideEnough_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("tree");
    for (const QSize size : {QSize(1024, 700), QSize(1600, 1000)}) {
        QTest::addRow("%dx%d, properties", size.width(), size.height()) << size << false;
        QTest::addRow("%dx%d, tree", size.width(), size.height()) << size << true;
    }
}

// A detached view opens wide enough for what it shows: the tree's names whole, the skin
// settings without scrolling sideways; and it opens again at the size the user gave it.
void TstSkinEditorColumns::detachedViewOpensWideEnough()
{
    QFETCH(QSize, size);
    QFETCH(bool, tree);
    DialogSkin2 window(nullptr, nullptr, false, false);
    const SkinModel2SPtr model = window.model();
    const auto navigation = skinEditorTestElement<SkinElementContainer>(model, QStringLiteral("navigation_buttons"));
    for (const char *id : {"button_zoomin_background_label", "button_zoomout_background_label",
                           "button_fullscreen_background_label"})
        skinEditorTestElement<SkinElementRectangle>(model, QString::fromLatin1(id), navigation);
    navigation->guiTreeOpen = true;
    emit model->changed();
    QVERIFY(columnsWindowShown(window, size));
    columnsSelect(window, {});
    QAction *detach =
        columnsAction(window, tree ? QStringLiteral("Detach Tree View") : QStringLiteral("Detach Properties View"));
    QVERIFY(detach);
    detach->trigger();
    FloatingDialog *floating = tree ? window.treeWindow() : window.propertiesWindow();
    QVERIFY(floating);
    QVERIFY(QTest::qWaitForWindowExposed(floating));
    columnsSettle();
    if (tree) {
        SkinTree *skinTree = window.tree();
        QTRY_VERIFY2(skinTree->width() >= skinTree->namesWidth(),
                     qPrintable(QStringLiteral("%1 < %2").arg(skinTree->width()).arg(skinTree->namesWidth())));
        skinBreadthFirst(model->rootElement, [&](const SkinElementSPtr &element) {
            if (element != model->rootElement)
                QCOMPARE(skinTree->displayedName(element), element->id());
        });
    } else {
        QScrollArea *area = columnsPanelArea(window);
        QVERIFY(area);
        QTRY_COMPARE(area->horizontalScrollBar()->maximum(), 0);
    }

    // The user makes it larger; docked and detached again, it has that size.
    const QSize given = floating->size() + QSize(70, 40);
    floating->resize(given);
    QTRY_COMPARE(floating->size(), given);
    QAction *reattach =
        columnsAction(window, tree ? QStringLiteral("Reattach Tree View") : QStringLiteral("Reattach Properties View"));
    reattach->trigger();
    columnsSettle();
    columnsAction(window, tree ? QStringLiteral("Detach Tree View") : QStringLiteral("Detach Properties View"))
        ->trigger();
    QVERIFY(QTest::qWaitForWindowExposed(floating));
    QTRY_COMPARE(floating->size(), given);
    reattach->trigger();
}

void TstSkinEditorColumns::everySectionFitsTheSmallColumn_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("treeWidth");
    // The tree at the width the window gives it, and dragged wide so that the properties
    // column is left its narrow floor.
    for (const int tree : {0, 356}) {
        const QByteArray at = tree == 0 ? QByteArray() : " beside a tree of " + QByteArray::number(tree);
        QTest::newRow(("skin settings" + at).constData()) << QString() << tree;
        for (const ColumnsElementType &type : columnsElementTypes())
            QTest::newRow((type.name + at).constData()) << QString::fromLatin1(type.name) << tree;
    }
}

// At 1024×700, every section the selection shows, opened, lies whole within the width the
// properties column shows (a check box's words wrap or fit), and the panel never scrolls
// sideways: every element type, and the skin's own settings with the variables table,
// beside a tree of the usual width and beside one dragged wide.
void TstSkinEditorColumns::everySectionFitsTheSmallColumn()
{
    QFETCH(QString, type);
    QFETCH(int, treeWidth);
    if (treeWidth > 0)
        BcAppSettings::skinTreeWidth.setValue(treeWidth);
    DialogSkin2 window(nullptr, nullptr, false, false);
    const SkinModel2SPtr model = window.model();
    auto variable = std::make_shared<SkinVariable>();
    variable->name = QStringLiteral("door_open");
    model->variables.append(variable);
    QVERIFY(columnsWindowShown(window, QSize(1024, 700)));
    if (treeWidth > 0)
        QVERIFY2(std::abs(window.treeContainer()->width() - treeWidth) <= 2,
                 qPrintable(QString::number(window.treeContainer()->width())));
    SkinElementSPtr element;
    if (!type.isEmpty()) {
        const ColumnsElementType *maker = columnsTypeNamed(type);
        QVERIFY(maker);
        element = maker->make(model, QString(type).remove(QLatin1Char(' ')));
        // A container's custom picture turns the hotspot section's extra fields on.
        if (type == QLatin1String("hotspot"))
            skinEditorTestElement<SkinElementExternal>(model, QStringLiteral("custom"), element)
                ->setUrl(QStringLiteral("_custom"));
    }
    columnsSelect(window, element ? QList<SkinElementSPtr>{element} : QList<SkinElementSPtr>{});
    SkinProperties *panel = window.properties();
    QScrollArea *area = columnsPanelArea(window);
    QVERIFY(area);
    QWidget *viewport = area->viewport();
    int checked = 0;
    bool sawCodeCustom = false;
    for (int section = 0; section < SkinProperties::SectionCount; ++section) {
        BcCollapseHeader *header = panel->sectionHeader(SkinProperties::Section(section));
        if (!header || !header->isVisibleTo(panel))
            continue;
        header->setOpen(true, true);
        columnsSettle();
        QTRY_VERIFY(header->body->isVisible());
        ++checked;
        const QString title = header->objectName().isEmpty() ? QString::number(section) : header->objectName();
        // The header's title on one line within the header, whole or cut with its whole
        // text on hover.
        const QFontMetrics metrics = header->fontMetrics();
        QVERIFY2(metrics.horizontalAdvance(header->shownTitle()) <= header->titleRect().width()
                     && header->titleRect().height() >= metrics.height()
                     && header->rect().contains(header->titleRect()),
                 qPrintable(header->title));
        if (header->shownTitle() != header->title) {
            const QPoint at = header->titleRect().center();
            QHelpEvent help(QEvent::ToolTip, at, header->mapToGlobal(at));
            QApplication::sendEvent(header, &help);
            QCOMPARE(QToolTip::text(), header->title);
        }
        if (section == SkinProperties::SectionCodeCustom)
            sawCodeCustom = true;
        QTRY_VERIFY2(columnsMisfit(header->body, viewport).isEmpty(),
                     qPrintable(title + QStringLiteral(": ") + columnsMisfit(header->body, viewport)));
        // Every table of the section reads its column titles whole, with rows or none.
        for (BcEditTable *table : header->body->findChildren<BcEditTable *>()) {
            if (!table->isVisible())
                continue;
            for (int column = 0; !table->columnTitle(column).isEmpty(); ++column)
                QCOMPARE(table->shownText(-1, column), table->columnTitle(column));
        }
        QTRY_VERIFY2(area->horizontalScrollBar()->maximum() == 0,
                     qPrintable(title + QStringLiteral(" scrolls sideways by ")
                                + QString::number(area->horizontalScrollBar()->maximum())));
    }
    QVERIFY(checked >= 2);
    QCOMPARE(sawCodeCustom, type == QLatin1String("code"));
    if (type.isEmpty()) {
        // The variables table reads its titles whole and reaches its add button.
        // (its add button is painted at its right edge, which lies within the column).
        VariablesTable *variables = panel->variablesTable();
        QVERIFY(variables);
        QVERIFY(variables->mapTo(viewport, QPoint(variables->width(), 0)).x() <= viewport->width());
        const QStringList titles{QStringLiteral("Name"),   QStringLiteral("Type"),        QStringLiteral("Init Value"),
                                 QStringLiteral("Expose"), QStringLiteral("Description"), QStringLiteral("Source")};
        for (int column = 0; column < titles.size(); ++column) {
            QCOMPARE(variables->shownText(-1, column), titles.at(column));
            QCOMPARE(variables->shownText(0, column), variables->cellText(0, column));
        }
    }
}

void TstSkinEditorColumns::mixedFlagsShowMixed_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::newRow("a container and a cloner") << QStringLiteral("container") << QStringLiteral("cloner");
    QTest::newRow("a cloner and a container") << QStringLiteral("cloner") << QStringLiteral("container");
    for (const ColumnsElementType &type : columnsElementTypes())
        QTest::addRow("two of %s", type.name) << QString::fromLatin1(type.name) << QString::fromLatin1(type.name);
}

// Every check box of a flag shows "mixed" (partly ticked) while the selected elements
// differ in it, whichever of them is the current one.
void TstSkinEditorColumns::mixedFlagsShowMixed()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    DialogSkin2 window(nullptr, nullptr, false, false);
    const SkinModel2SPtr model = window.model();
    QVERIFY(columnsWindowShown(window, QSize(1600, 1000)));
    const SkinElementSPtr a = columnsTypeNamed(first)->make(model, QStringLiteral("first"));
    const SkinElementSPtr b = columnsTypeNamed(second)->make(model, QStringLiteral("second"));
    SkinProperties *panel = window.properties();
    for (int section = 0; section < SkinProperties::SectionCount; ++section) {
        if (BcCollapseHeader *header = panel->sectionHeader(SkinProperties::Section(section)))
            header->setOpen(true, true);
    }
    int flags = 0;
    for (const SkinElementProperty *p = SkinElementProperty::begin(); p != SkinElementProperty::end(); ++p) {
        if (p->type != SkinPropertyType::Flag || !p->belongsTo(*a) || !p->belongsTo(*b)
            || p->id == SkinPropertyIds::PropVisible)
            continue;
        const QVariant aBefore = p->value(*a);
        const QVariant bBefore = p->value(*b);
        // The check boxes that follow the flag: those that change with it on one element.
        p->setValue(*b, true);
        columnsSelect(window, {b});
        QHash<QCheckBox *, Qt::CheckState> ticked;
        for (QCheckBox *box : panel->findChildren<QCheckBox *>())
            ticked.insert(box, box->checkState());
        p->setValue(*b, false);
        columnsSelect(window, {b});
        QList<QCheckBox *> following;
        for (QCheckBox *box : panel->findChildren<QCheckBox *>()) {
            if (box->isVisibleTo(panel) && ticked.value(box) != box->checkState())
                following.append(box);
        }
        if (!following.isEmpty()) {
            ++flags;
            p->setValue(*a, true);
            // The current element comes last in the selection, as after a Ctrl+click.
            columnsSelect(window, {a, b});
            for (QCheckBox *box : std::as_const(following))
                QVERIFY2(box->checkState() == Qt::PartiallyChecked,
                         qPrintable(QStringLiteral("%1 (%2)").arg(QString::fromLatin1(p->name), box->text())));
        }
        p->setValue(*a, aBefore);
        p->setValue(*b, bBefore);
    }
    QVERIFY(flags > 0);
}

void TstSkinEditorColumns::fileDialogsStartInAFolderThatExists_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::newRow("button and image tools") << QStringLiteral("tools");
    QTest::newRow("open skin") << QStringLiteral("open");
    QTest::newRow("save skin as") << QStringLiteral("save");
}

// A file dialog of the editor whose folder does not exist (a "Documents" folder the system
// names but never made) starts in the nearest folder that does, its file name field empty.
void TstSkinEditorColumns::fileDialogsStartInAFolderThatExists()
{
    QFETCH(QString, dialog);
    QTemporaryDir home;
    const QString missing = home.path() + QStringLiteral("/Documents");
    QVERIFY(!QFileInfo::exists(missing));
    QCOMPARE(BcDesktopSkinEditorWindow::startFolder(missing), home.path());
    QCOMPARE(BcDesktopSkinEditorWindow::startFolder(missing + QStringLiteral("/deeper/still")), home.path());
    QCOMPARE(BcDesktopSkinEditorWindow::startFolder(QString()), QDir::homePath());

    BcAppSettings::lastFolder.setValue(missing);
    BcAppSettings::skinFolder.setValue(missing);
    auto runner = std::make_shared<BcFakeDialogRunner>();
    QString seenFolder;
    QString seenName = QStringLiteral("(no file dialog)");
    QStringList seenFilters;
    runner->respond = [&](QDialog *shown) {
        if (auto *files = qobject_cast<QFileDialog *>(shown)) {
            seenFolder = files->directory().absolutePath();
            seenFilters = files->nameFilters();
            auto *name = files->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            seenName = name ? name->text() : QStringLiteral("(no name field)");
        }
        return int(QDialog::Rejected);
    };
    BcDialogRunner::setCurrent(runner);
    DialogSkin2 window(nullptr, nullptr, false, false);
    if (dialog == QLatin1String("tools")) {
        window.chooseFiles(QStringLiteral("Open Image"), QStringLiteral("Images (*.png)"));
    } else {
        QAction *action = columnsAction(window, dialog == QLatin1String("open") ? QStringLiteral("&Open...")
                                                                                : QStringLiteral("Save as..."));
        QVERIFY(action);
        action->trigger();
    }
    QVERIFY2(QFileInfo(seenFolder).isDir(), qPrintable(seenFolder));
    QCOMPARE(seenName, QString());
    // Skin files go by the one name the output dock's dialog gives them too.
    if (dialog != QLatin1String("tools"))
        QCOMPARE(seenFilters, QStringList{skinFileFilter()});
}

void TstSkinEditorColumns::fileDialogsStartWhereTheLastWasLeft_data()
{
    QTest::addColumn<QString>("dialog");
    for (const char *dialog : {"image tool", "button tool", "svg tool", "lottie tool", "sound", "pdf file row",
                               "change image row", "local files", "open skin", "save skin as"})
        QTest::newRow(dialog) << QString::fromLatin1(dialog);
}

// Whichever file dialog of the editor a file was last picked in, the next one, of the same
// kind or another, starts in that file's folder. The skin's own Open and Save dialogs start
// where skins are kept, and a skin picked in them moves the folder all the same.
void TstSkinEditorColumns::fileDialogsStartWhereTheLastWasLeft()
{
    QFETCH(QString, dialog);
    const bool skinDialog = dialog.endsWith(QLatin1String("skin")) || dialog.endsWith(QLatin1String("as"));
    QTemporaryDir stored;
    QTemporaryDir first;
    QTemporaryDir second;
    BcAppSettings::lastFolder.setValue(stored.path());
    QString pickIn;
    QStringList started;
    auto runner = std::make_shared<BcFakeDialogRunner>();
    runner->respond = [&](QDialog *shown) {
        if (auto *box = qobject_cast<QMessageBox *>(shown)) {
            // The unsaved element of the other dialog is given up for the skin opened.
            if (QAbstractButton *discard = box->button(QMessageBox::Discard)) {
                discard->click();
                return int(QDialog::Accepted);
            }
        }
        auto *files = qobject_cast<QFileDialog *>(shown);
        if (!files)
            return int(QDialog::Rejected);
        started << files->directory().absolutePath();
        const QString filters = files->nameFilters().join(QLatin1Char(' '));
        const QString suffix = filters.contains(QStringLiteral("bcsk")) ? QStringLiteral("bcsk")
                               : filters.contains(QStringLiteral("pdf")) ? QStringLiteral("pdf")
                                                                          : QStringLiteral("png");
        const QString picked = QDir(pickIn).filePath(QStringLiteral("picked.") + suffix);
        if (suffix == QLatin1String("bcsk")) {
            if (files->acceptMode() == QFileDialog::AcceptOpen && makeSkin()->save(picked) != 0)
                return int(QDialog::Rejected);
        } else {
            QFile(picked).open(QIODevice::WriteOnly);
        }
        files->selectFile(picked);
        return int(QDialog::Accepted);
    };
    BcDialogRunner::setCurrent(runner);
    DialogSkin2 window(nullptr, nullptr, false, false);
    QVERIFY(columnsWindowShown(window, QSize(1280, 800)));
    const SkinModel2SPtr model = window.model();
    const auto open = [&](const QString &kind) {
        const auto tool = [&](SkinEditorTools::ElementTool t) { window.controller()->slotCreateElement(t, 10, 10, 0, 0, nullptr); };
        const auto section = [&](const SkinElementSPtr &element, SkinProperties::Section s) {
            columnsSelect(window, {element});
            window.properties()->sectionHeader(s)->setOpen(true, true);
            columnsSettle();
            return window.properties()->sectionHeader(s)->body;
        };
        if (kind == QLatin1String("image tool"))
            tool(SkinEditorTools::Image);
        else if (kind == QLatin1String("button tool"))
            tool(SkinEditorTools::Button);
        else if (kind == QLatin1String("svg tool"))
            tool(SkinEditorTools::Svg);
        else if (kind == QLatin1String("lottie tool"))
            tool(SkinEditorTools::Lottie);
        else if (kind == QLatin1String("sound"))
            window.controller()->slotAddSound();
        else if (kind == QLatin1String("open skin"))
            columnsAction(window, QStringLiteral("&Open..."))->trigger();
        else if (kind == QLatin1String("save skin as"))
            columnsAction(window, QStringLiteral("Save as..."))->trigger();
        else if (kind == QLatin1String("pdf file row"))
            section(skinEditorTestElement<SkinElementPdf>(model, QStringLiteral("pdf")), SkinProperties::SectionPdf)
                ->findChild<BcFileLabelEdit *>()
                ->openButton->click();
        else if (kind == QLatin1String("change image row")) {
            QWidget *body = section(skinEditorTestElement<SkinElementImage>(model, QStringLiteral("image")),
                                    SkinProperties::SectionImage);
            for (QAbstractButton *button : body->findChildren<QAbstractButton *>()) {
                if (button->text() == QLatin1String("Change...")) {
                    button->click();
                    break;
                }
            }
        } else {
            QWidget *body = section(skinEditorTestElement<SkinElementCode>(model, QStringLiteral("code")),
                                    SkinProperties::SectionCode);
            auto *table = body->findChild<LocalFilesTable *>();
            QVERIFY(table);
            table->slotUpdateEditTable();
            // The add button at the right end of the line below the rows, the last line.
            QTest::mouseClick(table, Qt::LeftButton, Qt::NoModifier,
                              QPoint(table->width() - 8, table->height() - 12));
        }
    };
    const QString other = dialog == QLatin1String("image tool") ? QStringLiteral("sound") : QStringLiteral("image tool");
    pickIn = first.path();
    open(other);
    pickIn = second.path();
    open(dialog);
    open(other);
    QCOMPARE(started.size(), 3);
    if (skinDialog)
        started.removeAt(1);
    QStringList expected = {QDir(stored.path()).absolutePath(), QDir(first.path()).absolutePath(),
                            QDir(second.path()).absolutePath()};
    if (skinDialog)
        expected.removeAt(1);
    QCOMPARE(started, expected);
    if (skinDialog)
        QVERIFY(QFileInfo::exists(QDir(second.path()).filePath(QStringLiteral("picked.bcsk"))));
}

TURNSCOPE_TEST(TstSkinEditorColumns);
#include "tst_skineditorcolumns.moc"
