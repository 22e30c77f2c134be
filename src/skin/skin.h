// The skin document: canvas size and settings, the element tree under one root element,
// and the skin's sounds, variables, files and externalized colours.
#pragma once

#include "common/bcaddresstable.h"
#include "skin/skinrecordsettings.h"
#include "skin/skintypes.h"

#include <QDir>
#include <QDomDocument>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QDomDocument;
class SkinElementIndex;

// How a skin's media elements are tied together, from one walk of its tree: what its
// media actions name, and which seek bars follow each media element.
struct SkinMediaLinks
{
    // The targets of every media action of the skin's elements.
    QSet<QString> mediaTargets;
    // The ids of the seek bars that follow a media element, by its id, breadth first.
    QHash<QString, QStringList> seekbarsOf;

    // Whether the page needs the video service's API for this one video element: it has an
    // action on its activation or end, or a media action names it (or every media).
    void videoEmbedsUsed(const SkinElement &video, bool &youtubeUsed, bool &vimeoUsed) const;
};

// The skin-wide settings. A skin is always written at the version this writer writes; its
// loader reads the stored version before the elements, which depend on it. An empty style
// sheet reads as the default one (Skin::defaultStylesheet).
// clang-format off
#define SKIN_SKIN_SETTINGS(X, W, H) \
    X(int, grid, Grid, "grid", 1) \
    X(int, width, Width, "width", 640) \
    X(int, height, Height, "height", 480) \
    X(int, marginLeft, MarginLeft, "marginleft", 0) \
    X(int, marginRight, MarginRight, "marginright", 0) \
    X(int, marginTop, MarginTop, "margintop", 0) \
    X(int, marginBottom, MarginBottom, "marginbottom", 0) \
    X(QString, language, Language, "language") \
    X(QString, embeddedStylesheet, EmbeddedStylesheet, "embeddedstylesheet") \
    X(QString, skinNotes, SkinNotes, "skinnotes") \
    W(int, version, Skin::writtenVersion, Version, "version", 0)
// clang-format on

class Skin
{
public:
    SKIN_RECORD_SETTINGS(SKIN_SKIN_SETTINGS)
    static constexpr int writtenVersion = 5;

    explicit Skin(const std::shared_ptr<BcObjectProject> &project = nullptr);
    Skin(const Skin &) = delete;
    Skin &operator=(const Skin &) = delete;
    virtual ~Skin();

    virtual int save(const QString &path, bool setFileName = true);
    virtual int load(const QString &path, bool showMessages = false);
    virtual void assign(const Skin &other);

    void clear();
    void setSize(int w, int h)
    {
        width = w;
        height = h;
    }
    void setHeight(int h) { height = h; }

    SkinVariableSPtr findVariable(const QString &name) const;
    // The handle of an element of this skin's tree; null when it is not in the tree.
    SkinElementSPtr elementPointer(const SkinElement *element) const;
    void videoEmbedsUsed(bool &youtubeUsed, bool &vimeoUsed,
                         const SkinElement *onlyElement = nullptr) const;
    // The links of the skin's media elements, from a walk of the whole tree.
    SkinMediaLinks mediaLinks() const;
    // The index that answers for the tree while one is held, or null.
    const SkinElementIndex *elementIndex() const { return m_elementIndex; }

    // Tree walks for the script writer and the editor.
    void assignScriptNames();
    QList<SkinElementSPtr> elementsOfType(int typeId) const;
    QList<SkinElementSPtr> markerTemplates() const;
    void markMarkerTemplates();
    void checkKeyTexts();
    // The CSS of every code element's header, on one line.
    QString codeElementStyles() const;

    // Reading and writing skin.xml; see load and save for the package around it.
    int fromXml(const QByteArray &bytes, ZipContainer *container);
    QByteArray toXml(ZipContainer *container);

    std::shared_ptr<BcObjectProject> objectProject() const { return project.lock(); }

    static QString defaultStylesheet();
    static QDir skinComponentsDirectory();
    static QDir skinDirectory(bool vrSkins);

    int width = 640;
    int height = 480;
    int marginLeft = 0;
    int marginTop = 0;
    int marginRight = 0;
    int marginBottom = 0;
    QString language;
    QString embeddedStylesheet;
    QString skinNotes;
    SkinWPtr selfReference;
    std::weak_ptr<BcObjectProject> project;
    QString fileName;
    int grid = 1;
    int version = writtenVersion;
    bool showLoadMessages = false;
    // Why the last load or fromXml failed ("Skin error: … Line 3, Column 7"); empty after
    // one that succeeded. Callers that load without messages name it themselves.
    QString loadError;
    bool changedOnLoad = false;
    bool keyTextsComplete = true;
    SkinElementSPtr rootElement;
    QList<SkinSoundSPtr> sounds;
    QList<SkinVariableSPtr> variables;
    QList<SkinExternalFileSPtr> externalFiles;
    QList<SkinLocalFileSPtr> localFiles;
    QList<SkinExternalizedColorSPtr> externalizedColors;
    // Entries of the last loaded package that were damaged and left out. A skin loaded
    // with dropped entries must not be saved over its file without asking.
    QStringList droppedEntries;
    // Why the last save failed, in the system's words where it gave any.
    QString saveError;

private:
    // Names why a load failed (in a message box when asked) and returns its code.
    int refuseLoad(const QString &message, int line, int column);

    friend class SkinElementIndex;
    // skin.xml as the text before the elements, the elements' batches (each handed to
    // takeBatch as the UTF-8 lines it takes in the file; it may leave a spare buffer in
    // their place) and the text after them; false when there are no elements, and head then holds the whole text.
    bool writeXml(ZipContainer *container, const std::function<void(QByteArray &)> &takeBatch,
                  QByteArray *head, QByteArray *tail);

    // The index elementPointer answers from while one is held, or null.
    const SkinElementIndex *m_elementIndex = nullptr;
};

// The handles of a skin's elements by address, made in one walk of its tree. While it
// exists, the skin's elementPointer, the elements' findElement and the skin's
// findVariable answer from it instead of walking the whole tree (or list) for every
// element, which made a skin of many elements take quadratic time to export. Its holder
// (the skin script writer, for one export) changes no element's place, id or variable
// meanwhile; an element added since is still found by elementPointer's walk.
class SkinElementIndex
{
public:
    explicit SkinElementIndex(const SkinSPtr &skin);
    SkinElementIndex(const SkinElementIndex &) = delete;
    SkinElementIndex &operator=(const SkinElementIndex &) = delete;
    ~SkinElementIndex();

    // The element's handle, or null when the tree held no such element when it was indexed.
    SkinElementSPtr find(const SkinElement *element) const;
    // How many elements the tree held when it was indexed.
    qsizetype elementCount() const { return qsizetype(m_handles.size()); }
    // What start->findElement(id, false) finds: the first element of that id below start in
    // the order of a walk that takes each element before its children. False when start
    // was not indexed, and the caller walks.
    bool findBelow(const SkinElement *start, const QString &id, SkinElementSPtr *found) const;
    // The first variable of the name, or null.
    SkinVariableSPtr findVariable(const QString &name) const;
    // The skin's media links, made at the first call.
    const SkinMediaLinks &mediaLinks() const;

private:
    // Where an element stands in the walk that takes each element before its children:
    // its own position and that of the last element below it.
    struct Place
    {
        qsizetype first = 0;
        qsizetype last = 0;
    };
    void placeElements() const;

    SkinWPtr m_skin;
    const SkinElementIndex *m_previous = nullptr;
    // Strong handles: no indexed element is freed, so no address is reused by another.
    BcAddressTable<SkinElement, SkinElementSPtr> m_handles;
    // Made at the first search by id.
    mutable bool m_placed = false;
    mutable BcAddressTable<SkinElement, Place> m_places;
    mutable std::vector<SkinElementSPtr> m_inOrder;
    mutable QHash<QString, std::vector<qsizetype>> m_positionsOfId;
    mutable bool m_variablesListed = false;
    mutable QHash<QString, SkinVariableSPtr> m_variables;
    mutable std::unique_ptr<SkinMediaLinks> m_mediaLinks;
};

// Reads one element from its node, attaches it to parent and returns it; null when the
// node's kind makes no element (or an unsupported one was dropped).
SkinElementSPtr readSkinElement(const SkinElementSPtr &parent, VlmConfigSkinElement *node,
                                ZipContainer *container);

// The "element" children of the root of a document the program wrote (elements copied to
// the clipboard), read as a load reads a skin's elements: cut out of the text and parsed
// a few hundred at a time, where the whole text as one tree would hold every setting of
// thousands of elements as nodes at once.
class SkinElementPieces
{
public:
    // Where one element lies in the text, in its characters.
    struct Piece
    {
        qsizetype start;
        qsizetype end;
    };

    // Cuts the elements out of text and reads the rest into rest, bounded as a skin's
    // description is (its size, and the elements, their depth and texts as a skin's load
    // counts them). False when the text holds none, is longer or asks more than a skin may,
    // or holds anything the cut does not read (attributes, comments, tags that do not
    // match): the caller then reads the text whole, with its own reader.
    bool cut(const QString &text, QDomDocument *rest);
    // How many elements were cut out.
    qsizetype size() const { return qsizetype(m_pieces.size()); }
    // Hands each element's node to take, in document order; false when a batch does not
    // parse, which a text the cut took does.
    bool read(const std::function<void(VlmConfigSkinElement *)> &take) const;

private:
    QString m_text;
    std::vector<Piece> m_pieces;
};

// How loading tells the user about a broken or changed skin. The caller installs its own:
// the window's shows boxes, a test's records; without one the messages go to the log.
class SkinMessageSink
{
public:
    enum Kind { Critical, Warning };
    virtual ~SkinMessageSink() = default;
    virtual void show(Kind kind, const QString &title, const QString &text) = 0;

    static SkinMessageSink *current();
    // Installs another sink (null restores the log); returns the previous one.
    static SkinMessageSink *setCurrent(SkinMessageSink *sink);
};

// A new empty skin held by its shared handle, with selfReference set and cleared, as
// every holder of a plain skin needs it.
SkinSPtr makeSkin(const std::shared_ptr<BcObjectProject> &project = nullptr);

// Wraps a new element in its handle and gives it that handle, as every creator must.
template<class T, class... Args>
std::shared_ptr<T> makeSkinElement(Args &&...args)
{
    auto element = std::make_shared<T>(std::forward<Args>(args)...);
    element->setSelfPointer(element);
    return element;
}
