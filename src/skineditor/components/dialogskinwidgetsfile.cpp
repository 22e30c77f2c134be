// The component file: writing a component made in the skin editor, rewriting one
// in place, and the readers through which the library scan and the skin editor read
// component files.
#include "skineditor/components/dialogskinwidgets.h"

#include "common/boundary/bccontainedpath.h"
#include "common/bcmessagebox.h"
#include "config/bcxmlreader.h"
#include "skin/skin.h"
#include "skin/zipcontainer.h"
#include "skineditor/components/widgetsthumbnailview.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QImageReader>
#include <QRegularExpression>
#include <QSysInfo>

namespace {

const QString componentXmlName = QStringLiteral("component.xml");
// This name is only read. Components are saved with component.xml, which componentFileDocument()
// looks for first.
const QString legacyComponentName = QStringLiteral("component.bcsk");
const QString previewName = QStringLiteral("preview.png");
const QString infoName = QStringLiteral("info.xml");
// A component's pictures are small; a preview declaring more than this many megabytes
// of pixels is refused before anything is allocated for it.
constexpr int componentPreviewAllocationLimitMb = 64;

// A member of a package read with the limits of its kind: component.xml a skin's
// elements, info.xml a few lines of text. What is refused or does not parse is no
// document; problem (when given) says why, naming the member and the line.
QDomDocument componentFileParseXml(const QByteArray &bytes, const QString &member, QString *problem = nullptr)
{
    QDomDocument document;
    // Only info.xml gets the tight limits; component.xml and component.bcsk both hold a skin
    // description and share the larger ones.
    BcXmlReader reader(member == infoName ? BcXmlReader::ComponentInfo : BcXmlReader::ComponentDescription, member);
    if (!reader.read(bytes, &document) && problem)
        *problem = reader.message();
    return document;
}

// Gives a null image when the bytes are no picture or exceed the limit. At 4 bytes a pixel, 4000 x
// 4000 needs about 61 MB and passes, while 5000 x 5000 needs about 95 MB and is refused.
QImage componentFileDecodePreview(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Must come before read(), which is where the memory for the pixels is requested.
    reader.setAllocationLimit(componentPreviewAllocationLimitMb);
    return reader.read();
}

// A null image cannot be encoded and yields an empty array.
QByteArray componentFileEncodePng(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The text of the last child element of the root named tag; fallback when none.
QString componentFileInfoText(const QDomDocument &info, const QString &tag, const QString &fallback)
{
    // Each match overwrites the one before, as in readComponentPackage(), so both agree on a file
    // with repeated elements. An element that is present but empty replaces the fallback with an
    // empty text.
    QString value = fallback;
    for (QDomElement child = info.documentElement().firstChildElement(tag); !child.isNull();
         child = child.nextSiblingElement(tag))
        value = child.text();
    return value;
}

// Replaces the data of the member name, or adds the member at the end.
void componentFileSetMember(ZipContainer &zip, const QString &name, const QByteArray &data)
{
    const int index = zip.indexOf(name);
    if (index >= 0)
        zip.entries[index].data = data;
    else
        zip.addEntry(data, name);
}

// The skin description of a package: component.xml, else the older component.bcsk.
QDomDocument componentFileDocument(const ZipContainer &zip, QString *problem = nullptr)
{
    // The first name present decides. A component.xml that fails to parse is reported through
    // problem and does not fall through to component.bcsk.
    for (const QString &name : {componentXmlName, legacyComponentName}) {
        if (zip.indexOf(name) >= 0)
            return componentFileParseXml(zip.entryData(name), name, problem);
    }
    if (problem) {
        // A member the reader left out (too large, unfolding too far) is named with its reason.
        const QString dropped = zip.dropReason(componentXmlName);
        *problem = dropped.isEmpty()
            ? QCoreApplication::translate("DialogSkinWidgets", "The package holds no %1.").arg(componentXmlName)
            : QStringLiteral("%1: %2").arg(componentXmlName, dropped);
    }
    return QDomDocument();
}

// The first free "<name>.bcskc", "<name>-1.bcskc", … in the folder; name keeps only
// ASCII letters, digits, "-", ".", blanks and "_" of the title.
QString componentFileFreePath(const QDir &folder, const QString &title)
{
    // Besides path separators this removes "%", so a title cannot smuggle a place marker into the
    // chained arg() calls below.
    static const QRegularExpression refused(QStringLiteral("[^A-Za-z0-9\\-. _]"));
    QString name = title;
    name.remove(refused);
    // A title written wholly in another script, such as Cyrillic, loses every character and ends
    // up here.
    if (name.isEmpty())
        name = QStringLiteral("component");
    QString fileName = QStringLiteral("%1.bcskc").arg(name);
    // "Play/Pause!" becomes "PlayPause.bcskc", then "PlayPause-1.bcskc" and "PlayPause-2.bcskc"
    // while the earlier names are taken. The name is only looked up, not reserved; the file
    // appears when the caller writes it.
    for (int n = 1; folder.exists(fileName); ++n)
        fileName = QStringLiteral("%1-%2.bcskc").arg(name).arg(n);
    return folder.absoluteFilePath(fileName);
}

} // namespace

QString DialogSkinWidgets::softwareVersion() const
{
    return QCoreApplication::applicationVersion() + QLatin1Char(' ') + tr("64bit");
}

QString DialogSkinWidgets::osVersion()
{
    return QSysInfo::prettyProductName();
}

// USER is the usual variable on Unix systems and USERNAME on Windows. With neither set the result
// is empty, and a new component gets an empty author.
QString DialogSkinWidgets::userName()
{
    QString name = qEnvironmentVariable("USER");
    if (name.isEmpty())
        name = qEnvironmentVariable("USERNAME");
    return name;
}

// Category and title together identify a component: if a record has both, its package is rewritten
// in place, otherwise a new package and record are made. Both branches report through written,
// which decides between the warning and opening the toolbox at the end.
void DialogSkinWidgets::createWidget(const QString &title, const QString &category, const QByteArray &skinXML,
                                     const QImage &preview, bool openToolbox)
{
    // The parsed document is for the record only; the package receives the bytes of skinXML
    // unchanged.
    const QDomDocument document = componentFileParseXml(skinXML, componentXmlName);
    const QString software = softwareVersion();
    const QString os = osVersion();

    // Stays null until a package has really been written, so every failed check below ends in the
    // same warning.
    SkinWidget *written = nullptr;
    SkinWidget *existing = nullptr;
    for (SkinWidget *widget : std::as_const(widgets)) {
        if (widget->category == category && widget->title == title) {
            existing = widget;
            break;
        }
    }

    if (existing) {
        ZipContainer zip;
        // A package that lost members while being read is not written back: the rewrite
        // would drop them for good.
        if (QFileInfo(existing->filePath).isFile() && zip.read(existing->filePath) == 0 && !zip.isDamaged()) {
            componentFileSetMember(zip, previewName, componentFileEncodePng(preview));
            // An older package that held only component.bcsk gains a component.xml here and keeps
            // the old member. The new one wins, because componentFileDocument() looks for
            // component.xml first.
            componentFileSetMember(zip, componentXmlName, skinXML);
            const int info = zip.indexOf(infoName);
            if (info >= 0) {
                QDomDocument infoXml = componentFileParseXml(zip.entries.at(info).data, infoName);
                writeUpdateInfoItem(infoXml, QStringLiteral("version"), QStringLiteral("3"));
                writeUpdateInfoItem(infoXml, QStringLiteral("softwareversion"), software);
                writeUpdateInfoItem(infoXml, QStringLiteral("osversion"), os);
                zip.entries[info].data = infoXml.toByteArray(1);
                existing->version = QStringLiteral("3");
            }
            if (zip.write(existing->filePath) == 0) {
                existing->document = document;
                existing->preview = preview;
                written = existing;
            }
        }
    } else {
        // A new package is built entirely in memory, and its folder and file name are settled
        // afterwards.
        ZipContainer zip;
        zip.addEntry(skinXML, componentXmlName);
        zip.addEntry(componentFileEncodePng(preview), previewName);
        QDomDocument infoXml;
        QDomElement root = infoXml.createElement(QStringLiteral("componentinfo"));
        infoXml.appendChild(root);
        const QList<QPair<QString, QString>> items = {{QStringLiteral("title"), title},
                                                      {QStringLiteral("author"), userName()},
                                                      {QStringLiteral("version"), QStringLiteral("3")},
                                                      {QStringLiteral("softwareversion"), software},
                                                      {QStringLiteral("osversion"), os}};
        for (const auto &item : items) {
            // Going through text nodes lets the serializer escape characters such as "&" and "<"
            // in a title or user name.
            QDomElement element = infoXml.createElement(item.first);
            element.appendChild(infoXml.createTextNode(item.second));
            root.appendChild(element);
        }
        // The document is built without an XML declaration, so one is put in front by hand.
        zip.addEntry(QByteArrayLiteral("<?xml version='1.0' encoding='utf-8'?>\n") + infoXml.toByteArray(2), infoName);

        // The category is one folder inside the library; a folder that cannot be made
        // fails the save rather than filing the component where no category shows it.
        const QDir components = Skin::skinComponentsDirectory();
        // A category with a separator leaves folderPath empty, which skips the write and leads to
        // the warning.
        const bool oneComponent = !category.contains(QLatin1Char('/')) && !category.contains(QLatin1Char('\\'));
        const QString folderPath = oneComponent ? containedPath(components.absolutePath(), category) : QString();
        // mkdir() reports failure for a folder that already exists, so existence is tested first.
        // The last test confirms that a folder is really there after either route.
        if (!folderPath.isEmpty() && (QFileInfo(folderPath).isDir() || components.mkdir(category))
            && QFileInfo(folderPath).isDir()) {
            const QString path = componentFileFreePath(QDir(folderPath), title);
            if (zip.write(path) == 0) {
                // The record is created only once the file exists, so the list never gains a
                // component whose save failed. Its path must be the one written, since later
                // lookups and edits go by filePath.
                auto *widget = new SkinWidget;
                widget->title = title;
                widget->author = userName();
                widget->category = category;
                widget->preview = preview;
                widget->filePath = path;
                widget->document = document;
                widget->version = QStringLiteral("3");
                widgets.append(widget);
                widgetsView->setWidgets(widgets);
                written = widget;
            }
        }
    }

    if (!written) {
        BcMessageBox::ask(QMessageBox::Warning, tr("Warning"), tr("Could not save component '%1'!").arg(title),
                          QMessageBox::Ok, this);
        return;
    }
    // Without openToolbox a successful save ends silently; only a failure is shown to the user.
    if (openToolbox) {
        show();
        activateWindow();
        raise();
        setActiveCategories({category});
        setActiveWidget(written);
    }
}

// Sets the text of one item directly below the root, or appends the item when the document has
// none of that name. The document needs a root element for this.
void DialogSkinWidgets::writeUpdateInfoItem(QDomDocument &infoXML, const QString &item, const QString &itemText)
{
    if (!infoXML.elementsByTagName(item).isEmpty()) {
        QDomElement element = infoXML.documentElement().firstChildElement(item);
        // An element written without text, such as an empty author, has no child node whose value
        // could be set, so it is given a text node instead.
        if (element.hasChildNodes())
            element.firstChild().setNodeValue(itemText);
        else
            element.appendChild(infoXML.createTextNode(itemText));
        return;
    }
    QDomElement element = infoXML.createElement(item);
    element.appendChild(infoXML.createTextNode(itemText));
    infoXML.documentElement().appendChild(element);
}

// Fills the record with what the package itself says. Category, path and the read-only flag depend
// on where the file lies and are left to the caller. A broken member does not stop the reading; it
// ends up in the record's problem text.
void readComponentPackage(const ZipContainer &zip, const QString &fallbackTitle, SkinWidget *widget)
{
    QString infoProblem;
    const QString infoDropped = zip.dropReason(infoName);
    // A member the container dropped has no bytes to parse, so its drop reason serves as the
    // problem instead of a parser message.
    const QDomDocument info = infoDropped.isEmpty()
        ? componentFileParseXml(zip.entryData(infoName), infoName, &infoProblem)
        : QDomDocument();
    if (!infoDropped.isEmpty())
        infoProblem = QStringLiteral("%1: %2").arg(infoName, infoDropped);
    // These defaults hold when info.xml lacks the items. "0" is also what widgetVersion() gives
    // for a file without a version, and a list with one empty string is what splitting an empty
    // tags text gives, so a missing and an empty tags element look the same.
    widget->version = QStringLiteral("0");
    widget->tags = QStringList{QString()};
    // The order of the elements does not matter, unknown ones are skipped, and the last of a
    // repeated element wins. A tags text of "red|round" becomes the two tags "red" and "round".
    for (QDomElement child = info.documentElement().firstChildElement(); !child.isNull();
         child = child.nextSiblingElement()) {
        const QString tag = child.tagName();
        if (tag == QLatin1String("title"))
            widget->title = child.text();
        else if (tag == QLatin1String("author"))
            widget->author = child.text();
        else if (tag == QLatin1String("copyright"))
            widget->copyright = child.text();
        else if (tag == QLatin1String("description"))
            widget->description = child.text();
        else if (tag == QLatin1String("tags"))
            widget->tags = child.text().split(QLatin1Char('|'));
        else if (tag == QLatin1String("version"))
            widget->version = child.text();
    }
    if (zip.indexOf(previewName) >= 0)
        widget->preview = componentFileDecodePreview(zip.entryData(previewName));
    QString documentProblem;
    widget->document = componentFileDocument(zip, &documentProblem);
    // A component whose members are refused is still listed, under its file's name when
    // its title is lost, and says what is broken.
    if (widget->title.isEmpty())
        widget->title = fallbackTitle;
    // One problem is kept for display; trouble with info.xml takes precedence over trouble with
    // the skin description.
    widget->problem = infoProblem.isEmpty() ? documentProblem : infoProblem;
}

// Appends one record for the file, or none when it cannot be read or holds no info.xml. An
// info.xml that was present but dropped by the container still counts, so the component is listed
// with its problem.
void DialogSkinWidgets::loadWidget(const QFileInfo &file, const QString &category)
{
    ZipContainer zip;
    if (zip.read(file.canonicalFilePath()) != 0 || (zip.indexOf(infoName) < 0 && zip.dropReason(infoName).isEmpty()))
        return;
    auto *widget = new SkinWidget;
    // The fallback title drops only the last suffix: "Play.big.bcskc" gives "Play.big".
    readComponentPackage(zip, file.completeBaseName(), widget);
    widget->category = category;
    // The package was read through its canonical path, but the record keeps the absolute one. The
    // lookups by file below compare this string exactly, so a caller has to pass the path in the
    // same form.
    widget->filePath = file.absoluteFilePath();
    // The program's own components are never changed or deleted, writable or not.
    widget->readOnly = !file.isWritable() || builtInCategories.contains(category);
    widgets.append(widget);
}

// Searches the files on disk rather than the loaded records, opening one package after another
// until a title matches. The first match in the order of widgetFiles() is returned, and an empty
// QFileInfo when there is none.
QFileInfo DialogSkinWidgets::findWidgetFile(const QString &title, const QString &category) const
{
    for (const QFileInfo &file : widgetFiles(category)) {
        ZipContainer zip;
        if (zip.read(file.absoluteFilePath()) != 0 || zip.indexOf(infoName) < 0)
            continue;
        const QDomDocument info = componentFileParseXml(zip.entryData(infoName), infoName);
        for (QDomElement child = info.documentElement().firstChildElement(QStringLiteral("title")); !child.isNull();
             child = child.nextSiblingElement(QStringLiteral("title"))) {
            if (child.text() == title)
                return file;
        }
    }
    return QFileInfo(QString());
}

// Reads the titles from disk, so it does not depend on the loaded records. Packages without a
// readable title are left out, and a title used by two files appears twice.
QStringList DialogSkinWidgets::widgetTitles(const QString &category) const
{
    QStringList titles;
    for (const QFileInfo &file : widgetFiles(category)) {
        ZipContainer zip;
        if (zip.read(file.canonicalFilePath()) != 0 || zip.indexOf(infoName) < 0)
            continue;
        const QString title =
            componentFileInfoText(componentFileParseXml(zip.entryData(infoName), infoName), QStringLiteral("title"), QString());
        if (!title.isEmpty())
            titles.append(title);
    }
    return titles;
}

// When no record has this path, category and tags keep the values the caller passed in.
void DialogSkinWidgets::widgetCategoryAndTags(const QString &widgetFile, QString &category, QStringList &tags) const
{
    for (const SkinWidget *widget : widgets) {
        if (widget->filePath == widgetFile) {
            category = widget->category;
            tags = widget->tags;
            return;
        }
    }
}

// A loaded record answers without opening the file. Otherwise the package is read, and "0" stands
// for one that is unreadable or names no version.
QString DialogSkinWidgets::widgetVersion(const QString &widgetFile) const
{
    for (const SkinWidget *widget : widgets) {
        if (widget->filePath == widgetFile)
            return widget->version;
    }
    ZipContainer zip;
    if (zip.read(widgetFile) != 0 || zip.indexOf(infoName) < 0)
        return QStringLiteral("0");
    return componentFileInfoText(componentFileParseXml(zip.entryData(infoName), infoName), QStringLiteral("version"),
                                 QStringLiteral("0"));
}

// Prefers the loaded record to the file. QDomDocument copies share their nodes, so a caller that
// edits the returned document also changes the record's; cloneNode() gives an independent one.
QDomDocument DialogSkinWidgets::widgetDocument(const QString &widgetFile) const
{
    for (const SkinWidget *widget : widgets) {
        if (widget->filePath == widgetFile)
            return widget->document;
    }
    ZipContainer zip;
    // An unreadable package gives a null document, which the caller can tell by isNull(). Why the
    // reading failed is not passed on here.
    if (zip.read(widgetFile) != 0)
        return QDomDocument();
    return componentFileDocument(zip);
}
