// Writes the built-in skins with the skin writer, from the definitions below, so the
// skin files the program ships are made by the same code that writes users' skins.
// The built-in skin components are written the same way, into "<output folder>/components".
// Usage: turnscope_skingen <output folder>
#include "skin/bcskinimage.h"
#include "skin/skin.h"
#include "skin/skinelementaction.h"
#include "skin/skinelementbutton.h"
#include "skin/skinelementcontainer.h"
#include "skin/skinelementmodifier.h"
#include "skin/skinelementrectangle.h"
#include "skin/skinelementtext.h"
#include "skin/skinenumerationtables.h"
#include "skin/zipcontainer.h"

#include <QDomDocument>

#include <QBuffer>
#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <cstdio>

namespace {

// Side of a square button in pixels. It sizes both the painted pictures and the elements that show
// them, so pictures appear unscaled. The glyph offsets in buttonPicture are fixed pixel distances
// and do not follow a change here.
const int kButton = 32;

// Selects the drawing in buttonPicture and, in defaultSkin, whether the button acts while held or
// per click. A new value needs its own case in the switch, otherwise the button shows a bare disc.
enum class Glyph { Left, Right, ZoomIn, ZoomOut, Autorotate, FullScreen };

struct ButtonDefinition
{
    // Serves as element id and also as the stem of the two picture file names.
    const char *id;
    const char *title;
    Glyph glyph;
    // Looked up by name in EnumTable::ActionType by makeAction, so it must be spelled as in that
    // table.
    const char *action;
};

// The navigation bar, left to right.
const ButtonDefinition kButtons[] = {
    {"button_left", "Turn left", Glyph::Left, "panleft"},
    {"button_right", "Turn right", Glyph::Right, "panright"},
    {"button_zoomin", "Zoom in", Glyph::ZoomIn, "zoomin"},
    {"button_zoomout", "Zoom out", Glyph::ZoomOut, "zoomout"},
    {"button_autorotate", "Auto rotate", Glyph::Autorotate, "toggleautorotate"},
    {"button_fullscreen", "Full screen", Glyph::FullScreen, "togglefullscreen"},
};

// A round dark button with a white glyph; the hover picture is lighter.
QByteArray buttonPicture(Glyph glyph, bool hover)
{
    QImage image(kButton, kButton, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(hover ? QColor(90, 90, 90, 230) : QColor(30, 30, 30, 200));
    // The disc stays one pixel inside the image, leaving room for its antialiased edge.
    p.drawEllipse(QRectF(1, 1, kButton - 2, kButton - 2));
    p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    // Glyph points are offsets from the centre (16, 16), with y growing downwards. The left arrow,
    // for example, runs from (19, 9) through its tip at (12, 16) to (19, 23).
    const QPointF c(kButton / 2.0, kButton / 2.0);
    switch (glyph) {
    case Glyph::Left:
        p.drawPolyline(QPolygonF({c + QPointF(3, -7), c + QPointF(-4, 0), c + QPointF(3, 7)}));
        break;
    case Glyph::Right:
        p.drawPolyline(QPolygonF({c + QPointF(-3, -7), c + QPointF(4, 0), c + QPointF(-3, 7)}));
        break;
    case Glyph::ZoomIn:
        p.drawLine(c + QPointF(-7, 0), c + QPointF(7, 0));
        p.drawLine(c + QPointF(0, -7), c + QPointF(0, 7));
        break;
    case Glyph::ZoomOut:
        p.drawLine(c + QPointF(-7, 0), c + QPointF(7, 0));
        break;
    case Glyph::Autorotate: {
        // Qt counts arc angles in sixteenths of a degree, counterclockwise from three o'clock. The
        // arc starts at 60 degrees and sweeps 270, leaving a gap of 90 on the right; its start,
        // near (20, 9), is where the arrow head below has its tip.
        p.drawArc(QRectF(c.x() - 8, c.y() - 8, 16, 16), 60 * 16, 270 * 16);
        p.drawPolyline(QPolygonF({c + QPointF(1, -11), c + QPointF(4, -7), c + QPointF(0, -4)}));
        break;
    }
    case Glyph::FullScreen:
        // The signs pick one of four corners, and subtracting them again points both strokes back
        // towards the centre. With sx and sy both -1 the corner is (8, 8) and the strokes end at
        // (8, 13) and (13, 8).
        for (int sx : {-1, 1}) {
            for (int sy : {-1, 1}) {
                const QPointF corner = c + QPointF(8 * sx, 8 * sy);
                p.drawPolyline(QPolygonF({corner - QPointF(0, 5 * sy), corner, corner - QPointF(5 * sx, 0)}));
            }
        }
        break;
    }
    // The painter must let go of the image before it is encoded, so that all drawing has reached
    // it.
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Builds an action from the table names of its trigger and its effect. The action is only created
// for the element here; the caller must still append it to the element's action list. The lookups
// go through the enumeration tables, which is why main initialises them before it builds a skin.
SkinElementActionSPtr makeAction(const SkinElementSPtr &element, const char *source, const char *type,
                                 const QString &target = QString())
{
    auto action = std::make_shared<SkinElementAction>(element);
    action->source = EnumTable::ActionSource.valueOf(QString::fromLatin1(source), 0);
    action->type = EnumTable::ActionType.valueOf(QString::fromLatin1(type), 0);
    action->actionTarget = target;
    return action;
}

// A bar at the top centre that fills while the images load and hides once they are ready.
SkinElementSPtr loadingBar(const SkinSPtr &skin)
{
    auto loading = makeSkinElement<SkinElementContainer>(skin);
    loading->setId(QStringLiteral("loading"));
    loading->setWidth(200, true);
    loading->setHeight(6, true);
    loading->anchor = 1; // top centre
    loading->setYValue(12);
    // The action belongs to the container rather than to the fill, so that track and fill
    // disappear together.
    loading->actions.append(makeAction(loading, "loaded", "hide", QStringLiteral("$self")));
    // The track goes in before the fill. Children are painted in list order, at least by
    // componentPreview, so the reverse order would cover the white fill with the dark track.
    auto track = makeSkinElement<SkinElementRectangle>(skin);
    track->setId(QStringLiteral("loading_track"));
    track->setWidth(200, true);
    track->setHeight(6, true);
    track->backgroundColor = QColor(0, 0, 0, 120);
    track->setBorderWidth(0);
    loading->addChild(track);
    auto fill = makeSkinElement<SkinElementRectangle>(skin);
    fill->setId(QStringLiteral("loading_bar"));
    fill->setWidth(200, true);
    fill->setHeight(6, true);
    fill->backgroundColor = QColor(255, 255, 255);
    fill->setBorderWidth(0);
    // Grows from the left with the share of images loaded.
    fill->center = 3;
    // Only the fill carries the modifier; the track keeps its full width of 200 and shows how much
    // is still to come.
    auto grow = std::make_shared<SkinElementModifier>(fill);
    grow->type = EnumTable::ModifierType.valueOf(QStringLiteral("scalex"), 0);
    grow->source = EnumTable::ModifierSource.valueOf(QStringLiteral("loading"), 0);
    fill->modifiers.append(grow);
    loading->addChild(fill);
    return loading;
}

// The default skin: a bar of navigation buttons at the bottom centre and a loading bar
// at the top that fills while the images load and hides once they are ready.
SkinSPtr defaultSkin()
{
    SkinSPtr skin = makeSkin();
    skin->setSize(640, 480);
    skin->skinNotes = QStringLiteral("Navigation buttons and a loading bar.");

    // Taken from the table, so a new row in kButtons widens the bar and gets its button without
    // further changes.
    const int count = int(std::size(kButtons));
    const int gap = 6;
    auto bar = makeSkinElement<SkinElementContainer>(skin);
    bar->setId(QStringLiteral("navigation"));
    // There is one gap fewer than there are buttons: six buttons give 6 * 32 + 5 * 6 = 222 pixels.
    bar->setWidth(count * kButton + (count - 1) * gap, true);
    bar->setHeight(kButton, true);
    bar->anchor = 7; // bottom centre
    // Centred by the anchor; the value is the distance from the bottom edge.
    bar->setYValue(12);
    skin->rootElement->addChild(bar);
    for (int i = 0; i < count; ++i) {
        const ButtonDefinition &d = kButtons[i];
        auto button = makeSkinElement<SkinElementButton>(skin);
        button->setId(QString::fromLatin1(d.id));
        button->altText = QString::fromLatin1(d.title);
        button->setWidth(kButton, true);
        button->setHeight(kButton, true);
        // Positions are relative to the bar. Each step is 38 pixels, so the sixth button starts at
        // 190 and ends at 222, exactly the width of the bar.
        button->setXValue(float(i * (kButton + gap)));
        button->handCursor = true;
        const QString file = QString::fromLatin1(d.id);
        // Slot 0 takes the normal picture and slot 1 the hover picture. The names matter beyond
        // labelling: BcSkinImage::setData takes the format from the suffix, and with "png" it
        // keeps these bytes as they are.
        button->images[0]->setData(buttonPicture(d.glyph, false), file + QStringLiteral(".png"));
        button->images[1]->setData(buttonPicture(d.glyph, true), file + QStringLiteral("__o.png"));
        // Turning and zooming repeat while the button is held; the toggles act once per click.
        const bool held = d.glyph == Glyph::Left || d.glyph == Glyph::Right || d.glyph == Glyph::ZoomIn
                          || d.glyph == Glyph::ZoomOut;
        button->actions.append(makeAction(button, held ? "pressed" : "click", d.action));
        bar->addChild(button);
    }

    skin->rootElement->addChild(loadingBar(skin));
    return skin;
}

// A round text button: a dark rounded rectangle with a white symbol, acting on a click.
SkinElementSPtr textButton(const SkinSPtr &skin, const QString &id, const QString &symbol, const char *action,
                           const char *source, float x)
{
    // The parameters arrive as action, then source, while makeAction wants source first. Both are
    // plain character pointers, so a mix-up still compiles and shows only in the table lookups.
    auto button = makeSkinElement<SkinElementRectangle>(skin);
    button->setId(id);
    button->setWidth(kButton, true);
    button->setHeight(kButton, true);
    button->setXValue(x);
    button->backgroundColor = QColor(30, 30, 30, 200);
    // Half the side as corner radius, 16 of 32, turns the square into a circle.
    button->borderRadius = kButton / 2;
    button->setBorderWidth(0);
    button->handCursor = true;
    button->actions.append(makeAction(button, source, action));
    // The symbol is a child as large as the button, with no position of its own, so it covers the
    // button exactly and moves with it. Its id is derived from the button's, which keeps the two
    // distinct.
    auto label = makeSkinElement<SkinElementText>(skin);
    label->setId(id + QStringLiteral("_label"));
    label->setWidth(kButton, true);
    label->setHeight(kButton, true);
    label->text = symbol;
    label->textColor = Qt::white;
    label->fontSize = 18;
    label->textAlignVert = 1;
    label->backgroundColor = Qt::transparent;
    label->setBorderWidth(0);
    button->addChild(label);
    return button;
}

// A container of text buttons side by side.
SkinElementSPtr buttonRow(const SkinSPtr &skin, const QString &id, const QList<SkinElementSPtr> &buttons)
{
    // Sizes the row but does not place the buttons: each must come with its x already set, 0 and
    // 38 for a pair, which makes a row 70 wide. The gap here must therefore match the 6 used by
    // the callers in kComponents. The list must not be empty, as the width would come out as -6.
    auto row = makeSkinElement<SkinElementContainer>(skin);
    row->setId(id);
    const int gap = 6;
    row->setWidth(int(buttons.size()) * kButton + (int(buttons.size()) - 1) * gap, true);
    row->setHeight(kButton, true);
    for (const SkinElementSPtr &button : buttons)
        row->addChild(button);
    return row;
}

// A hotspot marker: a white-ringed dot in a soft halo.
SkinElementSPtr hotspotMarker(const SkinSPtr &skin)
{
    auto halo = makeSkinElement<SkinElementRectangle>(skin);
    halo->setId(QStringLiteral("marker"));
    halo->setWidth(28, true);
    halo->setHeight(28, true);
    halo->backgroundColor = QColor(224, 72, 47, 90);
    halo->borderRadius = 14;
    halo->setBorderWidth(0);
    halo->handCursor = true;
    // The dot is centred by hand: (28 - 14) / 2 gives the 7 used for x and y. In both circles the
    // radius is half the side, so a new size means changing radius and offset as well.
    auto dot = makeSkinElement<SkinElementRectangle>(skin);
    dot->setId(QStringLiteral("marker_dot"));
    dot->setWidth(14, true);
    dot->setHeight(14, true);
    dot->setXValue(7);
    dot->setYValue(7);
    dot->backgroundColor = QColor(224, 72, 47);
    dot->borderColor = Qt::white;
    dot->setBorderWidth(2);
    dot->borderRadius = 7;
    halo->addChild(dot);
    return halo;
}

// Describes one component file. The texts go into its info.xml, and build makes the elements for
// both its description and its preview.
struct ComponentDefinition
{
    // Name without folder or extension; writeComponents adds ".bcskc". It must be unique, or one
    // component would take the path of another.
    const char *fileName;
    const char *title;
    // Several tags are separated by a vertical bar and written out as one string.
    const char *tags;
    const char *description;
    // Returns the top element without adding it to the skin, which writeComponents does. As this
    // is a plain function pointer, the lambdas in the table cannot capture anything.
    SkinElementSPtr (*build)(const SkinSPtr &);
};

// writeComponents walks this table, so a new row is enough to get another file.
const ComponentDefinition kComponents[] = {
    {"navigation_buttons", "Navigation Buttons", "navigation|buttons",
     "Turn left and right while the buttons are held.",
     [](const SkinSPtr &skin) {
         return buttonRow(skin, QStringLiteral("navigation"),
                          {textButton(skin, QStringLiteral("button_left"), QString(QChar(0x25C0)), "panleft", "pressed", 0),
                           textButton(skin, QStringLiteral("button_right"), QString(QChar(0x25B6)), "panright", "pressed",
                                      kButton + 6)});
     }},
    {"zoom_buttons", "Zoom Buttons", "zoom|buttons", "Zoom in and out while the buttons are held.",
     [](const SkinSPtr &skin) {
         return buttonRow(skin, QStringLiteral("zoom"),
                          {textButton(skin, QStringLiteral("button_zoomin"), QStringLiteral("+"), "zoomin", "pressed", 0),
                           textButton(skin, QStringLiteral("button_zoomout"), QString(QChar(0x2212)), "zoomout", "pressed",
                                      kButton + 6)});
     }},
    {"fullscreen_button", "Full Screen Button", "buttons", "Switches full screen on and off.",
     [](const SkinSPtr &skin) {
         return textButton(skin, QStringLiteral("button_fullscreen"), QString(QChar(0x26F6)), "togglefullscreen", "click",
                           0);
     }},
    {"loading_bar", "Loading Bar", "loading", "Fills while the images load and hides once they are ready.",
     [](const SkinSPtr &skin) { return loadingBar(skin); }},
    {"hotspot_marker", "Hotspot Marker", "hotspot|marker", "A round marker for hotspots.",
     [](const SkinSPtr &skin) { return hotspotMarker(skin); }},
};

// The element trees of the skin, without its settings: a component's description.
QByteArray componentXml(const SkinSPtr &skin)
{
    // toXml needs a container to work with, but this one is dropped on return. Only the XML text
    // is used, so entries placed in the container do not reach the component file.
    ZipContainer container;
    QDomDocument full;
    full.setContent(skin->toXml(&container));
    QDomDocument document;
    QDomElement root = document.createElement(QStringLiteral("skin"));
    document.appendChild(root);
    // A node belongs to the document that made it, so it has to be imported before it can be
    // appended here; true copies the whole subtree. The variables are siblings of "elements" and
    // are copied one by one below.
    root.appendChild(document.importNode(full.documentElement().firstChildElement(QStringLiteral("elements")), true));
    for (QDomElement variable = full.documentElement().firstChildElement(QStringLiteral("variable"));
         !variable.isNull(); variable = variable.nextSiblingElement(QStringLiteral("variable")))
        root.appendChild(document.importNode(variable, true));
    // The new document holds only its root element, so the XML declaration is put in front by
    // hand.
    return QByteArrayLiteral("<?xml version='1.0' encoding='utf-8'?>\n") + document.toByteArray(2);
}

// A small picture of the component's elements on a checked ground.
QByteArray componentPreview(const SkinSPtr &skin)
{
    QImage image(160, 120, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(70, 70, 70));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    for (int y = 0; y < 120; y += 10) {
        // Every second row starts 10 pixels further right, which makes the checks: x begins at 0
        // for y = 0, at 10 for y = 10 and at 0 again for y = 20.
        for (int x = (y / 10) % 2 * 10; x < 160; x += 20)
            p.fillRect(x, y, 10, 10, QColor(85, 85, 85));
    }
    // Only the sizes of the top elements count, all laid at the origin; their own positions are
    // left out here and cancelled again when drawing.
    QRectF bounds;
    for (const SkinElementSPtr &child : skin->rootElement->children)
        bounds |= QRectF(0, 0, child->width(), child->height());
    // Fits the elements into 140 by 100, leaving at least 10 pixels on each side. A row of 70 by
    // 32 gets min(2, 3.125) = 2 and is moved to (10, 28). The lower limit of 1 prevents a division
    // by zero for elements without a size.
    const qreal scale = std::min(140.0 / std::max<qreal>(1, bounds.width()), 100.0 / std::max<qreal>(1, bounds.height()));
    p.translate((160 - bounds.width() * scale) / 2, (120 - bounds.height() * scale) / 2);
    p.scale(scale, scale);
    // Draws an element, then its children relative to its origin, so children lie on top.
    // Containers paint nothing themselves but still pass their position on. The lambda calls
    // itself through the captured std::function, which a plain auto variable would not allow.
    const std::function<void(const SkinElementSPtr &, QPointF)> draw = [&](const SkinElementSPtr &element, QPointF at) {
        const QPointF origin = at + QPointF(element->xValue(), element->yValue());
        const QRectF box(origin, QSizeF(element->width(), element->height()));
        if (auto rectangle = std::dynamic_pointer_cast<SkinElementRectangle>(element)) {
            // Without a border the pen must be switched off, because Qt still draws a thin line
            // with a pen of width 0.
            p.setPen(rectangle->borderWidth() > 0 ? QPen(rectangle->borderColor, rectangle->borderWidth()) : Qt::NoPen);
            p.setBrush(rectangle->backgroundColor);
            p.drawRoundedRect(box, rectangle->borderRadius, rectangle->borderRadius);
        }
        if (auto text = std::dynamic_pointer_cast<SkinElementText>(element)) {
            QFont font = p.font();
            font.setPixelSize(text->fontSize);
            p.setFont(font);
            p.setPen(text->textColor);
            p.drawText(box, Qt::AlignCenter, text->text);
        }
        for (const SkinElementSPtr &child : element->children)
            draw(child, origin);
    };
    // Starting at the negated position makes the top element's origin (0, 0), where the bounds
    // above assume it.
    for (const SkinElementSPtr &child : skin->rootElement->children)
        draw(child, QPointF(-child->xValue(), -child->yValue()));
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Turns a definition into info.xml, one child element per item in list order. Text nodes escape
// characters such as & and <, so titles and descriptions can be written plainly in the table.
QByteArray componentInfo(const ComponentDefinition &d)
{
    QDomDocument document;
    QDomElement root = document.createElement(QStringLiteral("componentinfo"));
    document.appendChild(root);
    const QList<QPair<QString, QString>> items = {
        {QStringLiteral("title"), QString::fromUtf8(d.title)},
        {QStringLiteral("author"), QStringLiteral("Bramble Crest Software")},
        {QStringLiteral("version"), QStringLiteral("3")},
        {QStringLiteral("softwareversion"), QStringLiteral("Turnscope 4 64bit")},
        {QStringLiteral("osversion"), QString()},
        {QStringLiteral("copyright"), QStringLiteral("Bramble Crest Software")},
        {QStringLiteral("tags"), QString::fromUtf8(d.tags)},
        {QStringLiteral("description"), QString::fromUtf8(d.description)}};
    for (const auto &item : items) {
        QDomElement element = document.createElement(item.first);
        element.appendChild(document.createTextNode(item.second));
        root.appendChild(element);
    }
    return QByteArrayLiteral("<?xml version='1.0' encoding='utf-8'?>\n") + document.toByteArray(2);
}

// Builds and writes the components one after another and stops at the first that fails; files
// written before it stay in place. The folder must already exist, which main sees to.
bool writeComponents(const QDir &folder)
{
    for (const ComponentDefinition &d : kComponents) {
        // Each component gets a skin of its own, so that the XML and the preview contain its
        // elements alone.
        SkinSPtr skin = makeSkin();
        skin->setSize(640, 480);
        skin->rootElement->addChild(d.build(skin));
        ZipContainer zip;
        zip.addEntry(componentXml(skin), QStringLiteral("component.xml"));
        zip.addEntry(componentPreview(skin), QStringLiteral("preview.png"));
        zip.addEntry(componentInfo(d), QStringLiteral("info.xml"));
        const QString path = folder.filePath(QString::fromLatin1(d.fileName) + QStringLiteral(".bcskc"));
        // A result of 0 means success, as it does for skin->save in main.
        if (zip.write(path) != 0) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return false;
        }
    }
    return true;
}

} // namespace

// Returns 0 when everything is written, 1 when a folder or file fails and 2 for wrong arguments.
// The default skin comes first, so a failure there leaves the components unwritten.
int main(int argc, char *argv[])
{
    // Pictures are painted and encoded with the GUI module, which needs no display here.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Must exist before text is painted, since Qt's fonts depend on it, and must follow the
    // platform setting, which is read when it is created. It also removes Qt's own options from
    // argc, so the count is checked afterwards.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: turnscope_skingen <output folder>\n");
        return 2;
    }
    // Has to run before defaultSkin and writeComponents, whose actions and modifiers look up their
    // values by name.
    initSkinEnumerationTables();
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    // Also succeeds when the folder is already there, so the tool can be run again on the same
    // output.
    if (!QDir().mkpath(dir.absolutePath())) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }
    const QString path = dir.filePath(QStringLiteral("default.bcsk"));
    SkinSPtr skin = defaultSkin();
    const int result = skin->save(path, false);
    if (result != 0) {
        std::fprintf(stderr, "cannot write %s (%d)\n", qPrintable(path), result);
        return 1;
    }
    const QDir components(dir.filePath(QStringLiteral("components")));
    if (!QDir().mkpath(components.absolutePath()) || !writeComponents(components))
        return 1;
    return 0;
}
