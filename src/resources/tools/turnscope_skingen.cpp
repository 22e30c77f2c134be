// Writes the built-in skins with the skin writer, from the definitions below, so the
// skin files the program ships are made by the same code that writes users' skins.
// Usage: turnscope_skingen <output folder>
#include "skin/bcskinimage.h"
#include "skin/skin.h"
#include "skin/skinelementaction.h"
#include "skin/skinelementbutton.h"
#include "skin/skinelementcontainer.h"
#include "skin/skinelementmodifier.h"
#include "skin/skinelementrectangle.h"
#include "skin/skinenumerationtables.h"

#include <QBuffer>
#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <cstdio>

namespace {

const int kButton = 32;

enum class Glyph { Left, Right, ZoomIn, ZoomOut, Autorotate, FullScreen };

struct ButtonDefinition
{
    const char *id;
    const char *title;
    Glyph glyph;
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
    p.drawEllipse(QRectF(1, 1, kButton - 2, kButton - 2));
    p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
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
        p.drawArc(QRectF(c.x() - 8, c.y() - 8, 16, 16), 60 * 16, 270 * 16);
        p.drawPolyline(QPolygonF({c + QPointF(1, -11), c + QPointF(4, -7), c + QPointF(0, -4)}));
        break;
    }
    case Glyph::FullScreen:
        for (int sx : {-1, 1}) {
            for (int sy : {-1, 1}) {
                const QPointF corner = c + QPointF(8 * sx, 8 * sy);
                p.drawPolyline(QPolygonF({corner - QPointF(0, 5 * sy), corner, corner - QPointF(5 * sx, 0)}));
            }
        }
        break;
    }
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

SkinElementActionSPtr makeAction(const SkinElementSPtr &element, const char *source, const char *type,
                                 const QString &target = QString())
{
    auto action = std::make_shared<SkinElementAction>(element);
    action->source = EnumTable::ActionSource.valueOf(QString::fromLatin1(source), 0);
    action->type = EnumTable::ActionType.valueOf(QString::fromLatin1(type), 0);
    action->actionTarget = target;
    return action;
}

// The default skin: a bar of navigation buttons at the bottom centre and a loading bar
// at the top that fills while the images load and hides once they are ready.
SkinSPtr defaultSkin()
{
    SkinSPtr skin = makeSkin();
    skin->setSize(640, 480);
    skin->skinNotes = QStringLiteral("Navigation buttons and a loading bar.");

    const int count = int(std::size(kButtons));
    const int gap = 6;
    auto bar = makeSkinElement<SkinElementContainer>(skin);
    bar->setId(QStringLiteral("navigation"));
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
        button->setXValue(float(i * (kButton + gap)));
        button->handCursor = true;
        const QString file = QString::fromLatin1(d.id);
        button->images[0]->setData(buttonPicture(d.glyph, false), file + QStringLiteral(".png"));
        button->images[1]->setData(buttonPicture(d.glyph, true), file + QStringLiteral("__o.png"));
        // Turning and zooming repeat while the button is held; the toggles act once per click.
        const bool held = d.glyph == Glyph::Left || d.glyph == Glyph::Right || d.glyph == Glyph::ZoomIn
                          || d.glyph == Glyph::ZoomOut;
        button->actions.append(makeAction(button, held ? "pressed" : "click", d.action));
        bar->addChild(button);
    }

    auto loading = makeSkinElement<SkinElementContainer>(skin);
    loading->setId(QStringLiteral("loading"));
    loading->setWidth(200, true);
    loading->setHeight(6, true);
    loading->anchor = 1; // top centre
    loading->setYValue(12);
    loading->actions.append(makeAction(loading, "loaded", "hide", QStringLiteral("$self")));
    skin->rootElement->addChild(loading);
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
    auto grow = std::make_shared<SkinElementModifier>(fill);
    grow->type = EnumTable::ModifierType.valueOf(QStringLiteral("scalex"), 0);
    grow->source = EnumTable::ModifierSource.valueOf(QStringLiteral("loading"), 0);
    fill->modifiers.append(grow);
    loading->addChild(fill);
    return skin;
}

} // namespace

int main(int argc, char *argv[])
{
    // Pictures are painted and encoded with the GUI module, which needs no display here.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: turnscope_skingen <output folder>\n");
        return 2;
    }
    initSkinEnumerationTables();
    const QDir dir(QString::fromLocal8Bit(argv[1]));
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
    return 0;
}
