/*
 * Supplies the translated wording for messages about outside input: a noun phrase for each kind,
 * and phrases that state a limit. They all go through one helper and so share one translation
 * context. The limits come in as plain counts, and those in bytes are turned into MiB only for
 * display.
 */
#include "config/bcoutsidekind.h"

#include <QCoreApplication>

namespace {

// The lookup happens at each call, so the wording follows the translators installed at that
// moment.
QString outsideKindTr(const char *text)
{
    return QCoreApplication::translate("BcOutsideKind", text);
}

} // namespace

QString BcOutsideKind::kindName(Kind kind)
{
    // There is no default label, so a compiler that checks enum switches can report a kind without
    // a phrase.
    switch (kind) {
    case ProjectFile: return outsideKindTr("a project file");
    case SkinPackage: return outsideKindTr("a skin package");
    case SkinDescription: return outsideKindTr("a skin description");
    case ComponentDescription: return outsideKindTr("a component's description");
    case ComponentInfo: return outsideKindTr("a component's information");
    case ComponentCategory: return outsideKindTr("a component description");
    case Xmp: return outsideKindTr("XMP metadata");
    case Clipboard: return outsideKindTr("the clipboard");
    case TurntableScript: return outsideKindTr("a turntable script");
    case HtmlTemplate: return outsideKindTr("a template file");
    case TemplateSource: return outsideKindTr("a file a template copies");
    case Catalogue: return outsideKindTr("a translation catalogue");
    case PublishRecord: return outsideKindTr("a publish record");
    case SkinAsset: return outsideKindTr("a file of a skin");
    case SvgImage: return outsideKindTr("an SVG image");
    case TileRecord: return outsideKindTr("a tile record");
    case ExportRecord: return outsideKindTr("an export's record");
    case ModelFile: return outsideKindTr("a 3D model");
    case DeviceReply: return outsideKindTr("a device's reply");
    case DevicePicture: return outsideKindTr("a device's picture");
    case ServiceReply: return outsideKindTr("a service's reply");
    case UpdateFeed: return outsideKindTr("the update feed");
    case NewsFeed: return outsideKindTr("the news feed");
    case VideoServiceReply: return outsideKindTr("a video service's reply");
    case WebPage: return outsideKindTr("a web page");
    case ServedPage: return outsideKindTr("a served page");
    case PortLock: return outsideKindTr("a serial port's lock");
    }
    return QString();
}

QString BcOutsideKind::tooManyElementsText(qint64 limit)
{
    // The number goes in after translation, so a translator may move %1 within the phrase.
    return outsideKindTr("more than %1 elements").arg(limit);
}

QString BcOutsideKind::textTooLongText(qint64 limit)
{
    // Integer division, exact for whole mebibytes: 16777216 gives 16.
    return outsideKindTr("a text longer than %1 MiB").arg(limit / (1024 * 1024));
}

QString BcOutsideKind::tooMuchTextText(qint64 limit)
{
    // Divided as a double and shown without decimals, so a fraction is rounded: 134217728 gives
    // 128.
    return outsideKindTr("more than %1 MiB of text in all").arg(double(limit) / (1024 * 1024), 0, 'f', 0);
}
