// Every kind of input the program takes from outside, with what one of it may ask: the
// bytes it may have, how many elements (of the unit that its reader builds one object
// for), how long one text and all texts together may be, how far what is stored may
// unfold, and the memory that reading one costs at most when every limit is met at once.
// A limit that each part meets alone still admits gigabytes, so each dimension has its
// bound; none is unlimited. The file gate (common/boundary/bcoutsidefile), the XML reader
// (config/bcxmlreader), the skin reader and the reply gate (common/boundary/bcoutsidereply) take
// their limits from here.
#pragma once

#include <QString>
#include <QtGlobal>

#include <algorithm>

class BcOutsideKind
{
public:
    enum Kind {
        ProjectFile,
        SkinPackage, // a skin or skin component package as a whole
        SkinDescription, // skin.xml
        ComponentDescription, // the component.xml of a component package
        ComponentInfo, // the info.xml of a component package
        ComponentCategory, // the info.json that describes a category of components
        Xmp, // metadata packets in photos
        Clipboard, // XML on the clipboard: logic tables, polygons
        TurntableScript,
        HtmlTemplate, // a template's page and script files
        TemplateSource, // a file a template copies into its output
        Catalogue, // a translation catalogue (.po, .pot)
        PublishRecord, // what the last publish of an output sent
        SkinAsset, // an image, SVG, sound or code file put into a skin
        SvgImage, // an SVG image of a skin, parsed for its colours
        TileRecord, // what an export noted of the photo its tiles were made from
        ExportRecord, // the files an export wrote into an output folder
        ModelFile, // a 3D model shown in the preview
        DeviceReply, // a network camera's description and replies, a turntable's replies
        DevicePicture, // a picture a network camera sends
        ServiceReply, // replies of the publishing service, its preview pictures too
        UpdateFeed,
        NewsFeed, // the welcome window's news
        VideoServiceReply, // the title and description of an online video
        WebPage, // a page whose title is looked up
        ServedPage, // a page of a served folder that the preview server adds its script to
        PortLock, // the lock file another program keeps of a serial port it holds
    };
    static constexpr int kindCount = PortLock + 1;

    // What the elements of a kind are: what its reader builds one object for.
    enum class Unit {
        XmlElements,
        SkinElements, // the "element" entries of skin.xml, read a batch at a time
        Lines,
        JsonValues,
        Entries, // members of a package
        Bytes, // kept as bytes, nothing built for each part
    };

    struct Limits
    {
        qint64 size; // bytes as stored or sent
        Unit unit;
        qint64 elements;
        qint64 text; // one text: a character run or attribute value, a line, a member
        qint64 totalText; // all texts of one document together
        // How many times its stored size what is read may come to (entities of XML,
        // deflated members of a package); up to unfoldingGrace anything may unfold.
        qint64 unfolding;
        qint64 memory; // what reading one costs at most, all limits met at once
    };
    static constexpr qint64 unfoldingGrace = qint64(1) << 20;

    static constexpr Limits limits(Kind kind)
    {
        constexpr qint64 mib = 1024 * 1024;
        constexpr qint64 gib = 1024 * mib;
        switch (kind) {
        // A grid of a million photos with their names. The grid's items stream into the
        // cells, each counted as one element; the rest is built into a tree. Two million
        // elements and 240 MiB of text in one file peak at 2 GB while read.
        case ProjectFile: return {256 * mib, Unit::XmlElements, 2000000, 16 * mib, 256 * mib, 1, 2 * gib};
        // skin.xml and two of the largest other members, deflated at least a little; the
        // package's bytes are held while its members are unpacked.
        case SkinPackage: return {2 * gib, Unit::Entries, 0xFFFF, 512 * mib, 2 * gib, 300, 4 * gib};
        // Must take back whatever the program saves: a skin of 200,000 elements writes
        // about 540 MB, a tenth of it texts. A long text costs some six times its bytes
        // once read into the skin (128 MiB of text peak at 860 MB), an element some
        // 700 bytes, and the description's bytes are held while it is read.
        case SkinDescription: return {1 * gib, Unit::SkinElements, 1000000, 16 * mib, 128 * mib, 1, 2560 * mib};
        // Parsed whole, and every component description when the library opens.
        case ComponentDescription:
        case Clipboard: return {32 * mib, Unit::XmlElements, 1000000, 16 * mib, 32 * mib, 1, 512 * mib};
        // Pictures may carry an embedded raster as one long text.
        case SvgImage: return {64 * mib, Unit::XmlElements, 1000000, 64 * mib, 64 * mib, 1, 512 * mib};
        case Xmp: return {16 * mib, Unit::XmlElements, 100000, 16 * mib, 16 * mib, 1, 128 * mib};
        case ComponentInfo:
        case DeviceReply:
        case ServiceReply:
        case UpdateFeed: return {4 * mib, Unit::XmlElements, 100000, 4 * mib, 4 * mib, 1, 64 * mib};
        case ComponentCategory: return {1 * mib, Unit::JsonValues, 100000, 1 * mib, 1 * mib, 1, 16 * mib};
        // Parsed as it arrives into the page of news: nothing is kept of an element but
        // its text.
        case NewsFeed: return {1 * mib, Unit::XmlElements, 100000, 1 * mib, 1 * mib, 1, 16 * mib};
        case VideoServiceReply: return {1 * mib, Unit::JsonValues, 100000, 1 * mib, 1 * mib, 1, 16 * mib};
        // A name, a size and a hash for each file of an output of a few hundred thousand.
        case PublishRecord: return {64 * mib, Unit::JsonValues, 4000000, 64 * mib, 64 * mib, 1, 512 * mib};
        case TurntableScript: return {4 * mib, Unit::Lines, 200000, 4 * mib, 4 * mib, 1, 64 * mib};
        case HtmlTemplate:
        case Catalogue: return {16 * mib, Unit::Lines, 1000000, 16 * mib, 16 * mib, 1, 128 * mib};
        // Copied whole into an output or its package: pictures, movies, fonts.
        case TemplateSource: return {1 * gib, Unit::Bytes, 1 * gib, 1 * gib, 1 * gib, 1, 1 * gib};
        // A line for each tile of one photo: some thousands of lines.
        case TileRecord: return {16 * mib, Unit::Lines, 1000000, 16 * mib, 16 * mib, 1, 128 * mib};
        // A name a line, for each file of an output: a few million tiles stay well below.
        case ExportRecord: return {256 * mib, Unit::Lines, 8000000, 64 * 1024, 256 * mib, 1, 1024 * mib};
        // Pictures are decoded by the image readers, whose own limits bound the pixels.
        case SkinAsset: return {512 * mib, Unit::Bytes, 512 * mib, 512 * mib, 512 * mib, 1, 512 * mib};
        // Handed to the preview page whole, as Base64 text.
        case ModelFile: return {256 * mib, Unit::Bytes, 256 * mib, 256 * mib, 256 * mib, 1, 1024 * mib};
        case DevicePicture: return {64 * mib, Unit::Bytes, 64 * mib, 64 * mib, 64 * mib, 1, 64 * mib};
        case WebPage: return {2 * mib, Unit::Bytes, 2 * mib, 2 * mib, 2 * mib, 1, 2 * mib};
        // Held while the live-reload script goes into it, and once more with the script;
        // a larger page is sent as it is, streamed like any other file.
        case ServedPage: return {16 * mib, Unit::Bytes, 16 * mib, 16 * mib, 16 * mib, 1, 32 * mib};
        // A process number, and in some programs' locks its name and host: a few lines.
        case PortLock: return {4096, Unit::Lines, 16, 4096, 4096, 1, 4096};
        }
        return {0, Unit::Bytes, 0, 0, 0, 0, 0};
    }
    static constexpr qint64 sizeLimit(Kind kind) { return limits(kind).size; }

    // What the program writes from what it reads: an output may come to a stated multiple
    // of the files it reads (each counted once, however often it reads it) plus the tiles
    // of its photos, never less than a floor, so that what a small input asks for cannot
    // fill a disk. Every file written counts, and the writers' temporary pieces (the skin
    // script's spill files) with them. The export's budget (common/boundary/bcoutputbudget)
    // takes its numbers from here.
    enum class Output {
        HtmlExport, // an HTML5 output: its folder, or its package, with every file in it
    };
    struct OutputLimits
    {
        qint64 multiple; // bytes written for each byte read
        qint64 floor; // bytes any output may write, however little it reads
        qint64 filesPerInput; // files written for each file read
        qint64 floorFiles;
        // A photo's tiles or image: at most this many bytes for each pixel of every level,
        // and so many more for each file's own headers.
        qint64 tileBytesPerPixel;
        qint64 tileOverhead;
        // Script for each element of a skin the output writes code for: an element's
        // code (a scroll area's comes to some 27 KiB) can be far more than its few bytes
        // of description.
        qint64 bytesPerSkinElement;
    };
    static constexpr OutputLimits outputLimits(Output output)
    {
        constexpr qint64 mib = 1024 * 1024;
        switch (output) {
        // A skin script comes to a few times its skin's description and a few kilobytes
        // an element; a page, a configuration and the player to a few megabytes whatever
        // the project. Tiles are compressed pixels, below four bytes a pixel however noisy
        // the photo.
        case Output::HtmlExport: return {32, 256 * mib, 32, 100000, 4, 4096, 64 * 1024};
        }
        return {0, 0, 0, 0, 0, 0, 0};
    }
    static constexpr qint64 elementLimit(Kind kind) { return limits(kind).elements; }

    // "a project file", for messages.
    static QString kindName(Kind kind);
    // The most text a document of the kind of size bytes may hold: its total text, and no
    // more than its bytes unfold to.
    static constexpr qint64 textBudget(Kind kind, qint64 size)
    {
        const Limits l = limits(kind);
        const qint64 unfolded = size > (qint64(1) << 40) / l.unfolding ? l.totalText : size * l.unfolding;
        return std::min(l.totalText, std::max(unfolded, unfoldingGrace));
    }

    // Refusal texts shared by the readers.
    static QString tooManyElementsText(qint64 limit);
    static QString textTooLongText(qint64 limit);
    static QString tooMuchTextText(qint64 limit);
};
