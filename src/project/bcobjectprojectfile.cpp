// The project file: reading it into the grid and elements and writing them back.
#include "project/bcobjectproject.h"

#include "common/bclogging.h"
#include "common/boundary/bcoutsidefile.h"
#include "common/boundary/bcsavefile.h"
#include "config/bcconfigpartrecorder.h"
#include "config/bcxmlelement.h"
#include "config/bcxmlreader.h"
#include "config/tscconfigobject.h"
#include "project/bcelementconfig.h"
#include "project/bcobjectelementmaskpoly.h"
#include "project/bcobjectelementpointhotspot.h"
#include "project/bcobjectelementpolyhotspot.h"
#include "project/bcprojectmessagesink.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QVersionNumber>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <utility>

#include <unistd.h>

namespace bcobjectprojectfile {

QString applicationVersion()
{
    return QCoreApplication::applicationVersion();
}

// The build number is a virtual operation of the application object, which this
// library cannot see; it is reached through the object's property system.
QString applicationBuildNumber()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app ? app->property("buildNumber").toString() : QString();
}

// The element over which the configuration tree is built: the first child of the root,
// or, in a file where that is not an element, the first child element; a document
// without one gets an empty project element.
QDomElement projectElement(QDomDocument &document)
{
    QDomElement root = document.documentElement();
    if (root.isNull()) {
        root = document.createElement(QStringLiteral("turnscopeconfig"));
        document.appendChild(root);
    }
    const QDomNode first = root.firstChild();
    if (first.isElement())
        return first.toElement();
    QDomElement element = root.firstChildElement();
    if (element.isNull()) {
        element = document.createElement(QStringLiteral("object"));
        root.appendChild(element);
    }
    return element;
}

const char *const gridCountKeys[] = {"columns", "rows", "states", "animations"};

// The first grid count of the file that is there but is no whole number, or empty: read
// as anything, it would build a grid other than the one the file meant.
QString unreadableGridCount(QDomDocument &document)
{
    const QDomElement input = projectElement(document).firstChildElement(QStringLiteral("input"));
    for (const char *key : gridCountKeys) {
        const QString text = input.firstChildElement(QLatin1String(key)).text();
        bool ok = false;
        text.toLongLong(&ok);
        if (!text.isEmpty() && !ok)
            return QLatin1String(key);
    }
    return QString();
}

// The cell count the file asks for, or any number above the limit once it is passed:
// each count and the running product are capped there, so that large counts cannot
// wrap the product around to a small one.
qint64 storedGridCells(QDomDocument &document)
{
    const QDomElement input = projectElement(document).firstChildElement(QStringLiteral("input"));
    auto count = [&input](const QString &key, int fallback) {
        const QString text = input.firstChildElement(key).text();
        return text.isEmpty() ? qint64(fallback) : std::clamp<qint64>(text.toLongLong(), 1, BcObjectProject::maxGridCells + 1);
    };
    qint64 cells = 1;
    for (const qint64 n : {count(QStringLiteral("columns"), 12), count(QStringLiteral("rows"), 1),
                           count(QStringLiteral("states"), 1), count(QStringLiteral("animations"), 1)})
        cells = std::min(cells * n, BcObjectProject::maxGridCells + 1);
    return cells;
}

void logMessage(const BcProgressSPtr &progress, const QString &message)
{
    if (progress)
        progress->logMessage(message);
}

// Why a file cannot be opened, in the system's words ("No such file or directory",
// "Permission denied"); what the gate said when the system finds nothing wrong.
QString openFailure(const QString &fileName, const QString &gateMessage)
{
    const QByteArray name = QFile::encodeName(fileName);
    if (::access(name.constData(), R_OK) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    return gateMessage;
}

// The grid's image items, read as the text streams past: each counts as one element.
BcXmlReader::ItemStream gridItemStream(std::function<void(const QStringList &texts)> take)
{
    return {{QString(), QStringLiteral("input"), QStringLiteral("images")},
            QStringLiteral("image"),
            {QStringLiteral("orderid"), QStringLiteral("filename")},
            std::move(take)};
}

// What a project file costs once read, beyond the tree of what the document keeps, for
// the reader's bound on the memory of a load. Each was measured as what a load of many of
// its kind took at its peak, in a process of its own, less what the tree of its text is
// reckoned at, and rounded up, so that the whole reckoning of every kind lies between
// what the load takes and a tenth or so above it: what any load takes (an empty project
// took 3.6 MB: the configuration's skeleton, the reader's buffers, the heap's slack; the
// rest of the 4.5 covers what a mix of kinds takes beyond the sum of its kinds, some 1 %
// of a 24 MB load, and the half percent the same load's peak varies from run to run);
// a cell of the grid named in the file (a cell takes some 145 bytes beside its name, and
// a million cells open in 349 MB); the configuration's objects and the parts it adds for
// each output (about 2,500 bytes a bare HTML5 or QTVR output, 6,500 a bare Flash output);
// and the objects made for an item of a list (a level tile, a custom property or its
// value) and for a hotspot or a mask polygon (which leaves the tree once read, for an
// element that takes a little more; a polygon hotspot's polygons more again).
constexpr qint64 baseCost = 4608 * 1024;
constexpr qint64 cellCost = 180;
constexpr qint64 outputCost = 2750;
constexpr qint64 flashOutputCost = 7100;
constexpr qint64 listItemCost = 150;
constexpr qint64 elementCost = 150;
constexpr qint64 polygonsCost = 200;

// The project file's reader: its limits and its bound on memory, for loads and saves.
BcXmlReader projectReader(const QString &source)
{
    BcXmlReader reader(BcXmlReader::ProjectFile, source);
    BcXmlReader::BuiltCosts costs;
    costs.base = baseCost;
    costs.perItem = cellCost;
    costs.perTag = {{QStringLiteral("htmlcss"), outputCost},
                    {QStringLiteral("qtvr"), outputCost},
                    {QStringLiteral("flash"), flashOutputCost},
                    {QStringLiteral("leveltile"), listItemCost},
                    {QStringLiteral("customproperty"), listItemCost},
                    {QStringLiteral("custompropvalue"), listItemCost},
                    {QStringLiteral("hotspot"), elementCost},
                    {QStringLiteral("polyitem"), polygonsCost},
                    {QStringLiteral("maskpoly"), elementCost}};
    reader.boundMemory(costs);
    return reader;
}

std::function<void(qint64 memory, qint64 fileBytes)> &loadPreparation()
{
    static std::function<void(qint64, qint64)> prepare;
    return prepare;
}

std::function<void(qint64 comingBytes)> &loadGrowth()
{
    static std::function<void(qint64)> grown;
    return grown;
}

// Takes what is written up to a number of bytes and refuses the rest, so that a project
// far beyond the file size the reader takes is not made whole in memory first; and counts
// what it takes as the reader would count it, refusing from the first piece the reader
// would not take back.
class CheckedBuffer : public QBuffer
{
public:
    CheckedBuffer(QByteArray *bytes, qint64 cap, BcXmlReader::WrittenText *counted)
        : QBuffer(bytes)
        , m_cap(cap)
        , m_counted(counted)
    {
    }
    bool overflowed() const { return m_overflowed; }
    bool refused() const { return m_refused; }

protected:
    qint64 writeData(const char *data, qint64 length) override
    {
        if (size() + length > m_cap) {
            m_overflowed = true;
            return -1;
        }
        if (!m_counted->append(data, length)) {
            m_refused = true;
            return -1;
        }
        return QBuffer::writeData(data, length);
    }

private:
    qint64 m_cap;
    BcXmlReader::WrittenText *m_counted;
    bool m_overflowed = false;
    bool m_refused = false;
};

// Takes the parts the configuration built that are still empty out of the document while
// it is written, and puts them back where they were: read again, an empty part and a
// missing one are the same, and a file that was read whole is written whole. A part an
// appendix writes its children into stays.
class EmptyPartsLeftOut
{
public:
    EmptyPartsLeftOut(const std::vector<QDomElement> &parts, const BcXmlAppendices &appendices)
    {
        // A part whose own parts all go is empty once they are gone: the parts are gone
        // through again until none is left to take (the last made first, which takes most
        // in the first round).
        std::vector<bool> taken(parts.size(), false);
        for (bool more = true; more;) {
            more = false;
            for (size_t i = parts.size(); i-- > 0;) {
                if (taken[i])
                    continue;
                QDomElement part = parts[i];
                QDomNode parent = part.parentNode();
                if (parent.isNull() || part.hasChildNodes() || part.hasAttributes())
                    continue;
                if (std::any_of(appendices.cbegin(), appendices.cend(),
                                [&part](const BcXmlAppendix &a) { return a.present && a.element == part; }))
                    continue;
                m_taken.push_back({parent, part, part.nextSibling()});
                parent.removeChild(part);
                taken[i] = true;
                more = true;
            }
        }
    }
    ~EmptyPartsLeftOut()
    {
        for (auto it = m_taken.rbegin(); it != m_taken.rend(); ++it) {
            if (it->next.isNull())
                it->parent.appendChild(it->part);
            else
                it->parent.insertBefore(it->part, it->next);
        }
    }
    EmptyPartsLeftOut(const EmptyPartsLeftOut &) = delete;
    EmptyPartsLeftOut &operator=(const EmptyPartsLeftOut &) = delete;

private:
    struct Taken
    {
        QDomNode parent;
        QDomElement part;
        QDomNode next;
    };
    std::vector<Taken> m_taken;
};

} // namespace bcobjectprojectfile

void BcObjectProject::rebuildConfiguration()
{
    delete config;
    config = nullptr;
    // The lists the configuration reads its items from are the first elements of their
    // tags, as the configuration's own nodes find them.
    QDomElement object = bcobjectprojectfile::projectElement(document);
    std::vector<QDomElement> hotspots = BcXmlReader::takeChildElements(
        object.firstChildElement(QStringLiteral("hotspots")), QStringLiteral("hotspot"));
    std::vector<QDomElement> masks = BcXmlReader::takeChildElements(
        object.firstChildElement(QStringLiteral("imageprocessing")).firstChildElement(QStringLiteral("masks")),
        QStringLiteral("maskpoly"));
    builtParts.clear();
    {
        BcConfigPartRecorder recorder(&builtParts);
        config = new TscConfigObject(object);
    }
    loadObjectElements(std::move(hotspots), std::move(masks));
}

void BcObjectProject::setRootAttributes()
{
    QDomElement root = document.documentElement();
    root.setAttribute(QStringLiteral("rev"), bcobjectprojectfile::applicationBuildNumber());
    root.setAttribute(QStringLiteral("version"), bcobjectprojectfile::applicationVersion());
}

int BcObjectProject::load(const QString &fileName, BcProgressSPtr progress, const QString &asFileName)
{
    // Parsed into a document of its own, so a failed load leaves the open project as it
    // was. What is no regular file (a FIFO would hold an open that waits), a file too
    // large or nested too deep is refused before a tree is built. The grid's image items,
    // a million in the largest project, are read as the text streams past rather than
    // built into the tree.
    QByteArray bytes;
    QString error;
    const std::function<void(qint64)> &grown = bcobjectprojectfile::loadGrowth();
    const BcOutsideFile::Status read =
        BcOutsideFile::readFile(fileName, BcOutsideFile::ProjectFile, &bytes, &error, grown);
    if (read == BcOutsideFile::CannotOpen) {
        bcobjectprojectfile::logMessage(progress, tr("File can't be opened!") + QLatin1Char('\n')
                                                      + bcobjectprojectfile::openFailure(fileName, error));
        return -1;
    }
    if (read != BcOutsideFile::Read) {
        bcobjectprojectfile::logMessage(progress, tr("Error: %1").arg(error));
        return -2;
    }
    QDomDocument parsed;
    std::vector<StoredCell> cells;
    const BcXmlReader::ItemStream gridItems =
        bcobjectprojectfile::gridItemStream([&cells, &grown](const QStringList &texts) {
            cells.push_back(storedCell(texts.at(0), texts.at(1)));
            if (grown && cells.size() % 4096 == 0)
                grown(0);
        });
    BcXmlReader reader = bcobjectprojectfile::projectReader(QDir::toNativeSeparators(fileName));
    if (const auto &prepare = bcobjectprojectfile::loadPreparation()) {
        const qint64 fileBytes = bytes.size();
        reader.whenTaken([&prepare, fileBytes](const BcXmlReader::Counts &counts) { prepare(counts.memory, fileBytes); });
    }
    if (!reader.read(bytes, &parsed, gridItems)) {
        bcobjectprojectfile::logMessage(progress, tr("Error: %1").arg(reader.message()));
        return -2;
    }
    bytes = QByteArray();
    const QString unreadable = bcobjectprojectfile::unreadableGridCount(parsed);
    if (!unreadable.isEmpty()) {
        bcobjectprojectfile::logMessage(progress, tr("The image grid count '%1' of this project is not a number.").arg(unreadable));
        return LoadGridCountUnreadable;
    }
    if (bcobjectprojectfile::storedGridCells(parsed) > maxGridCells) {
        bcobjectprojectfile::logMessage(progress, tr("The image grid of this project is too large."));
        return LoadGridTooLarge;
    }

    document = parsed;
    // The name comes first: a sequence's names and the stored image names are made
    // against the folder of this file, not of the one the project held before.
    if (asFileName.isEmpty())
        setFileName(fileName);
    else if (asFileName == QLatin1String("*"))
        setFileName(QString());
    else
        setFileName(asFileName);
    rebuildConfiguration();
    loadImageGrid(cells);
    cells = std::vector<StoredCell>();

    const QVersionNumber fileVersion =
        QVersionNumber::fromString(document.documentElement().attribute(QStringLiteral("version")));
    const QVersionNumber appVersion = QVersionNumber::fromString(bcobjectprojectfile::applicationVersion());
    if (!fileVersion.isNull() && !appVersion.isNull() && fileVersion.majorVersion() > appVersion.majorVersion()) {
        BcProjectMessageSink::instance().warning(
            nullptr, tr("Warning"),
            tr("This project file was created with a newer version of Turnscope.\nSome features may not work."));
    }

    if (fileVersion.isNull() || fileVersion.majorVersion() <= 3) {
        // Older files kept the viewing parameters in the HTML5 output.
        for (TscConfigObjectOutputItem *item : config->output->outputs) {
            auto *html = qobject_cast<TscConfigObjectOutputHtmlCss *>(item);
            if (!html)
                continue;
            TscConfigObjectControl *control = config->control;
            control->setAllowZoom(html->allowZoom());
            control->setZoomDefault(html->zoomDefault());
            control->setZoomMax(html->zoomMax());
            control->setCenterX(html->centerX());
            control->setCenterY(html->centerY());
            control->setAutoMoveMode(html->autoMoveMode());
            break;
        }
    }

    storeImageGrid();
    setActiveObjectElement(BcObjectElementSPtr());
    emit objectProjectChanged();
    rememberSavedState();
    if (droppedHotspots > 0) {
        BcProjectMessageSink::instance().warning(
            nullptr, tr("Warning"),
            tr("%n hotspot(s) of '%1' are of the type \"area\", which this version no longer keeps: they were not "
               "opened, and saving the project leaves them out.",
               nullptr, int(std::min<qint64>(droppedHotspots, INT_MAX)))
                .arg(QDir::toNativeSeparators(fileName)));
    }
    return 0;
}

void BcObjectProject::setLoadPreparation(std::function<void(qint64 memory, qint64 fileBytes)> prepare)
{
    bcobjectprojectfile::loadPreparation() = std::move(prepare);
}

void BcObjectProject::setLoadGrowth(std::function<void(qint64 comingBytes)> grown)
{
    bcobjectprojectfile::loadGrowth() = std::move(grown);
}

BcObjectProject::StoredCell BcObjectProject::storedCell(QStringView orderId, const QString &fileName)
{
    StoredCell cell;
    int *const place[] = {&cell.column, &cell.row, &cell.state, &cell.animation};
    int part = 0;
    for (const QStringView number : orderId.tokenize(u',')) {
        if (part == 4)
            break;
        *place[part++] = number.toInt();
    }
    // Files written on Windows separate folders with backslashes.
    cell.fileName = fileName;
    if (cell.fileName.contains(QLatin1Char('\\')))
        cell.fileName.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return cell;
}

void BcObjectProject::loadImageGrid(const std::vector<StoredCell> &streamed)
{
    if (!config)
        return;
    TscConfigObjectInput *input = config->input;
    if (input->inputType() != 2) {
        // The grid starts empty: cells the file does not name (all of them for a 3D
        // model) must not keep the photos of the project open before.
        images.clear();
        setDimensions(input->columns(), input->rows(), input->states(),
                      input->animations());
        auto place = [this](const StoredCell &stored) {
            if (const BcObjectImageSPtr cell = image(stored.column, stored.row, stored.state, stored.animation))
                cell->fileName = stored.fileName;
        };
        for (const TscConfigObjectInputImage *item : input->images->images)
            place(storedCell(item->orderId(), item->filename()));
        for (const StoredCell &stored : streamed)
            place(stored);
        if (input->inputType() == 3)
            applySequencePattern();
        updateImageSnapshot();
    }
}

void BcObjectProject::storeImageGrid()
{
    if (!config)
        return;
    TscConfigObjectInput *input = config->input;
    // A count the file left out reads as its default: it is written only once it differs,
    // so that a file read is not written with more elements than it held.
    if (input->columns() != columns)
        input->setColumns(columns);
    if (input->rows() != rows)
        input->setRows(rows);
    if (input->states() != states)
        input->setStates(states);
    if (input->animations() != animations)
        input->setAnimations(animations);
    // The cells are written from the grid itself (gridAppendix): a million of them kept as
    // nodes took most of a save's time and memory. Items a loaded file brought leave the
    // document once read; detached nodes belong to whoever removed them.
    if (!input->images->images.isEmpty()) {
        const QList<TscConfigObjectInputImage *> oldImages = input->images->images;
        input->images->removeAll();
        qDeleteAll(oldImages);
    }
}

BcXmlAppendix BcObjectProject::gridAppendix() const
{
    BcXmlAppendix appendix;
    if (!config || inputType() != 0)
        return appendix;
    appendix.element = config->input->images->node();
    // A cell without a photo is left out: the grid is sized by its counts, and a cell no
    // item names starts empty when the project is read again.
    const auto hasFile = [](const BcObjectImageSPtr &cell) { return cell && !cell->fileName.isEmpty(); };
    appendix.present = columns > 0 && rows > 0 && states > 0 && animations > 0
                       && std::any_of(images.cbegin(), images.cend(), hasFile);
    appendix.write = [this, hasFile](QString &out, int depth, int indent, const std::function<void()> &flush) {
        const bool titled = !fileName().isEmpty();
        const BcRelativePaths relative(*this);
        const QString tag = QStringLiteral("image");
        const QChar comma = QLatin1Char(',');
        for (int a = 0; a < animations; ++a) {
            for (int s = 0; s < states; ++s) {
                for (int r = 0; r < rows; ++r) {
                    for (int c = 0; c < columns; ++c) {
                        const BcObjectImageSPtr cell = image(c, r, s, a);
                        if (!hasFile(cell))
                            continue;
                        // Each item goes through the image node's own setters, as it did
                        // into the document, and is written as the document writer would.
                        BcXmlElement element(tag);
                        TscConfigObjectInputImage item(&element);
                        item.setOrderId(QString::number(c) + comma + QString::number(r) + comma + QString::number(s)
                                        + comma + QString::number(a));
                        item.setFilename(titled ? relative(cell->fileName) : cell->fileName);
                        element.write(out, depth, indent);
                        flush();
                    }
                }
            }
        }
    };
    return appendix;
}

size_t BcObjectProject::writtenBesideDocument() const
{
    if (!config || inputType() != 0)
        return 0;
    // The written names follow from the stored ones, the project's name and its base
    // folder.
    const bool titled = !fileName().isEmpty();
    size_t hash = qHashMulti(0, columns, rows, states, animations, titled, titled ? baseFolder(true) : QString());
    for (const BcObjectImageSPtr &cell : images)
        hash = qHashMulti(hash, bool(cell), cell ? cell->fileName : QString());
    return hash;
}

void BcObjectProject::loadObjectElements(std::vector<QDomElement> hotspots, std::vector<QDomElement> masks)
{
    elements.clear();
    droppedHotspots = 0;
    // Each item is read through a node of its own and let go at once.
    for (QDomElement &stored : hotspots) {
        const TscConfigObjectHotspotItem item(std::exchange(stored, QDomElement()));
        BcObjectElementSPtr element;
        switch (item.itemType()) {
        case 1: {
            auto *point = new BcObjectElementPointHotspot;
            point->loadFromConfig(&item);
            element.reset(point);
            break;
        }
        case 2: {
            auto *poly = new BcObjectElementPolyHotspot;
            poly->loadFromConfig(&item);
            element.reset(poly);
            break;
        }
        default:
            // An area hotspot (the type's default, or a type this version does not know) is
            // not kept; the load and the next save say so.
            ++droppedHotspots;
            break;
        }
        if (element)
            elements.append(element);
    }
    for (QDomElement &stored : masks) {
        const TscConfigObjectMaskPoly item(std::exchange(stored, QDomElement()));
        auto *mask = new BcObjectElementMaskPoly;
        mask->loadFromConfig(&item);
        elements.append(BcObjectElementSPtr(mask));
    }
}

QList<TscConfigObjectOutputHtmlCss *> BcObjectProject::htmlOutputs() const
{
    QList<TscConfigObjectOutputHtmlCss *> result;
    if (!config || !config->output)
        return result;
    for (TscConfigObjectOutputItem *item : std::as_const(config->output->outputs)) {
        if (auto *html = qobject_cast<TscConfigObjectOutputHtmlCss *>(item))
            result << html;
    }
    return result;
}

BcXmlAppendices BcObjectProject::elementAppendices() const
{
    BcXmlAppendices appendices;
    if (!config)
        return appendices;
    const auto appendix = [this](const QDomNode &element, auto belongs) {
        BcXmlAppendix written;
        written.element = element;
        written.present = std::any_of(elements.cbegin(), elements.cend(),
                                      [&belongs](const BcObjectElementSPtr &e) { return e && belongs(*e); });
        written.write = [this, belongs](QString &out, int depth, int indent, const std::function<void()> &flush) {
            // Each element goes through its own item, as it did into the document, and is
            // written as the document writer would; one item is held at a time.
            BcElementConfig items(BcElementConfig::Stored);
            for (const BcObjectElementSPtr &element : elements) {
                if (!element || !belongs(*element))
                    continue;
                appendXmlText(out, items.itemNode(*element), depth, indent);
                flush();
            }
        };
        return written;
    };
    appendices.push_back(appendix(config->hotspots->node(), [](const BcObjectElement &e) { return e.isHotspot(); }));
    appendices.push_back(appendix(config->imageprocessing->masks->node(),
                                  [](const BcObjectElement &e) { return e.elementType() == BcObjectElement::MaskPoly; }));
    return appendices;
}

BcXmlAppendices BcObjectProject::fileAppendices() const
{
    BcXmlAppendices appendices = elementAppendices();
    appendices.push_back(gridAppendix());
    return appendices;
}

QByteArray BcObjectProject::documentDigest() const
{
    // The grid is left to writtenBesideDocument, which fingerprints it far faster than
    // its text would be made.
    return xmlDigest(document, 2, elementAppendices());
}

int BcObjectProject::save(const QString &fileName)
{
    storeImageGrid();
    setRootAttributes();
    // A file the program's own reader refuses would lose the user's project: what is
    // written is counted as it is written, as a load counts it, and refused before the old
    // file is touched.
    const qint64 sizeLimit = BcXmlReader::effectiveLimits(BcXmlReader::ProjectFile).size;
    const BcXmlAppendices appendices = fileAppendices();
    const bcobjectprojectfile::EmptyPartsLeftOut leftOut(builtParts, appendices);
    const BcXmlReader::ItemStream gridItems = bcobjectprojectfile::gridItemStream([](const QStringList &) {});
    BcXmlReader reader = bcobjectprojectfile::projectReader(QDir::toNativeSeparators(fileName));
    QByteArray bytes;
    // Indented, a project read near a limit from a file without line breaks (as other
    // programs write them) could pass it on its indentation alone, the size or the
    // memory its bytes cost to read: it is then written without.
    for (const int indent : {2, -1}) {
        bytes.clear();
        BcXmlReader::WrittenText counted(&reader, &gridItems);
        bcobjectprojectfile::CheckedBuffer buffer(&bytes, sizeLimit, &counted);
        buffer.open(QIODevice::WriteOnly);
        const bool written = writeXmlText(&buffer, document, indent, appendices);
        if (written && counted.finish())
            break;
        if (indent >= 0 && (buffer.overflowed() || reader.refusedForLimit()))
            continue;
        if (written || buffer.refused()) {
            BcProjectMessageSink::instance().warning(
                nullptr, tr("Warning"),
                tr("The project was not saved: opened again, it would be refused.\n%1").arg(reader.message()));
            return -1;
        }
        const QString why = buffer.overflowed()
                                ? tr("it would be larger than the %1 a project file may have")
                                      .arg(QLocale::system().formattedDataSize(sizeLimit, 1, QLocale::DataSizeIecFormat))
                                : tr("it could not be written");
        BcProjectMessageSink::instance().warning(nullptr, tr("Warning"),
                                                 tr("The project was not saved to '%1': %2.").arg(fileName, why));
        return -1;
    }
    // The old file is replaced only once the new one was written whole.
    bool opened = false;
    if (!writeFileSafely(fileName, [&bytes, &opened](QIODevice *device) {
            opened = true;
            return device->write(bytes) == bytes.size();
        })) {
        const QString message = opened ? tr("Error writing file '%1'!") : tr("Error opening file '%1'!");
        BcProjectMessageSink::instance().warning(nullptr, tr("Warning"), message.arg(fileName));
        return -1;
    }
    if (droppedHotspots > 0) {
        BcProjectMessageSink::instance().warning(
            nullptr, tr("Warning"),
            tr("%n hotspot(s) of the type \"area\" were left out of '%1': this version does not keep them.", nullptr,
               int(std::min<qint64>(droppedHotspots, INT_MAX)))
                .arg(fileName));
        droppedHotspots = 0;
    }
    return 0;
}

int BcObjectProject::saveAs(const QString &newFileName, BcProgressSPtr)
{
    const QString oldFileName = fileName();
    const QString oldStoredBase = storedBaseFolderText();
    // A sequence's relative folder is read against the folder of the project file.
    const QString oldBasePath = config ? config->basePath() : QString();
    const bool movesSequenceFolder = !newFileName.isEmpty() && inputType() == 3 && !oldBasePath.isEmpty()
        && QFileInfo(oldBasePath).isRelative();
    const QStringList oldNames = imageFileNames();

    if (!newFileName.isEmpty()) {
        const bool imagesInput = inputType() == 0;
        if (imagesInput) {
            for (const BcObjectImageSPtr &cell : std::as_const(images)) {
                if (cell && !cell->fileName.isEmpty())
                    cell->fileName = absolutePath(cell->fileName, true);
            }
        }
        const QString folder = baseFolder(true);
        const QFileInfo target(newFileName);
        const QString rel = target.dir().relativeFilePath(folder + target.fileName());
        if (rel.startsWith(QLatin1String("../..")))
            setBaseFolder(folder);
        else
            setBaseFolder(QFileInfo(rel).path());
        setFileName(newFileName);
        // Stored anew, it still names the same folder from the new place.
        if (movesSequenceFolder) {
            const QString moved = target.absoluteDir().relativeFilePath(folder);
            config->setBasePath(moved.startsWith(QLatin1String("../.."))
                                    ? folder
                                    : (moved == QLatin1String(".") ? QString() : moved + QLatin1Char('/')));
        }
        if (newFileName != oldFileName)
            emit basePathChanged();
        if (imagesInput) {
            for (const BcObjectImageSPtr &cell : std::as_const(images)) {
                if (cell && !cell->fileName.isEmpty())
                    cell->fileName = relativeOrUrlPath(cell->fileName);
            }
        }
    }

    const int result = save(fileName());
    if (result == 0) {
        rememberSavedState();
        return result;
    }
    // A failed save leaves the project where it was, under its old name.
    if (fileName() != oldFileName) {
        setFileName(oldFileName);
        restoreStoredBaseFolder(oldStoredBase);
        if (movesSequenceFolder)
            config->setBasePath(oldBasePath);
        setImageFileNames(oldNames);
        storeImageGrid();
        emit basePathChanged();
    }
    return result;
}

QString BcObjectProject::documentText()
{
    storeImageGrid();
    setRootAttributes();
    // The text as a save writes it.
    const BcXmlAppendices appendices = fileAppendices();
    const bcobjectprojectfile::EmptyPartsLeftOut leftOut(builtParts, appendices);
    return xmlText(document, 2, appendices);
}

void BcObjectProject::setDocumentText(const QString &text)
{
    QDomDocument parsed;
    BcXmlReader reader = bcobjectprojectfile::projectReader(QStringLiteral("the project text"));
    if (!reader.read(text, &parsed)) {
        qCDebug(lcProject).noquote() << "setDocumentText:" << reader.message();
        return;
    }
    if (bcobjectprojectfile::storedGridCells(parsed) > maxGridCells) {
        qCDebug(lcProject) << "setDocumentText: the image grid is too large";
        return;
    }
    document = parsed;
    rebuildConfiguration();
    loadImageGrid();
    storeImageGrid();
    rememberSavedState();
}

void BcObjectProject::markSaved()
{
    storeImageGrid();
    BcProject::markSaved();
}

bool BcObjectProject::isModified()
{
    storeImageGrid();
    return BcProject::isModified();
}
