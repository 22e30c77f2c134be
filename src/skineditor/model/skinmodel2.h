// The live, editable skin: the skin document together with the editor state that every
// view of a skin reads (selection, current, highlighted and entered element, the selected
// sound, the area the elements span, the warnings of the last validation). Every edit of
// the document reaches the views through notifyChanged.
#pragma once

#include "skin/skin.h"
#include "skineditor/model/skinselection.h"

#include <QChar>
#include <QDir>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPixmap>

#include <memory>

class SkinModel2;
using SkinModel2SPtr = std::shared_ptr<SkinModel2>;
using SkinModel2WPtr = std::weak_ptr<SkinModel2>;

// Warning kinds of elements; their texts are EnumTable::ElementWarning, keyed by kind.
namespace SkinElementWarning {
enum Kind {
    IdNotUnique = 0,
    InvalidActionTarget = 1,
    InvalidActionTargetVariable = 2,
    InvalidActionVariable = 3,
    InvalidFilterVariable = 4,
    InvalidLogicVariable = 5,
    InvalidCloneAsNormal = 6,
    InvalidCloneAsActive = 7,
    InvalidCloneAsMarker = 8, // never raised: kept so that its text keeps its number
    MissingVideoFile = 9,
    MissingPosterFrameFile = 10,
    MissingPdfFile = 11
};
}

// Warning kinds of skin variables; their texts are EnumTable::VariableWarning.
namespace SkinVariableWarning {
enum Kind { InvalidLogicVariable = 5 };
}

class SkinModel2 : public QObject, public Skin
{
    Q_OBJECT

public:
    // The logic property given with a warning that concerns no logic block.
    static constexpr int NoLogicProperty = 100;

    explicit SkinModel2(const std::shared_ptr<BcObjectProject> &project = nullptr);
    ~SkinModel2() override;

    // Binds the model to the shared pointer that owns it (elements get it as their
    // owner), starts an empty skin and validates it.
    void initEmpty(const SkinModel2SPtr &self);
    // The model's own handle, or null before initEmpty.
    SkinModel2SPtr selfPointer() const;
    // The folder beside the skin file that holds its translations: "<base name>_translations",
    // the base name being the file name up to its first dot. Meaningful only for a skin
    // that has a file.
    QDir translationsFolder() const;

    // Reads a skin file and validates it. The editor state of the previous skin (selection,
    // current, entered and highlighted element, selected sound) is dropped first.
    int load(const QString &path, bool showMessages = false) override;

    // Selection. Each change tells the views once, however many elements it touches (inside
    // a batch, once when the batch closes); the skin root is never selected.
    void addToSelection(const SkinElementSPtr &element);
    void addToSelection(const QList<SkinElementSPtr> &elements);
    void removeFromSelection(const SkinElementSPtr &element);
    void clearSelection();
    void selectOnly(const SkinElementSPtr &element);
    // The elements become the whole selection, in their order, and current the current
    // element (null: none).
    void setSelection(const QList<SkinElementSPtr> &elements, const SkinElementSPtr &current);
    // Whether a parent of the element, or one further up, is selected: commands act on
    // the top-most selected elements only.
    bool hasSelectedAncestor(const SkinElementSPtr &element) const;
    // Also keeps the element's width/height ratio for resizing with the ratio locked.
    void setCurrentElement(const SkinElementSPtr &element);
    SkinElementSPtr currentElement() const { return m_currentElement; }
    void setHighlightedElement(const SkinElementSPtr &element);
    SkinElementSPtr highlightedElement() const { return m_highlightedElement; }
    void setSelectedSound(SkinSound *sound);
    void setEnteredContainer(const SkinElementSPtr &container);
    SkinElementSPtr enteredContainer() const { return m_enteredContainer; }
    // The entered container while one is entered and still part of the skin, else the
    // skin root.
    SkinElementSPtr currentRoot() const;
    // Whether the element hangs below the skin root (the root itself counts).
    bool isInSkin(const SkinElementSPtr &element) const;

    // Tree questions of the canvas and the element tree; the element's own flags do not count.
    static bool hasLockedAncestor(const SkinElementSPtr &element);
    // Scroll areas and cloners can be entered: the canvas then edits their content.
    static bool isEnterableContainer(const SkinElementSPtr &element);
    static bool allAncestorsShown(const SkinElementSPtr &element);
    // Whether ancestor lies on the element's parent chain up to the skin root (the root
    // itself counts when it is the ancestor).
    bool isDescendantOf(const SkinElementSPtr &element, const SkinElementSPtr &ancestor) const;

    // The first free id base + separator + number, counting from 1. Candidates are compared
    // literally, so a base that reads as a pattern ("#…", "%…") still finds one.
    QString uniqueElementId(const QString &base, QChar separator) const;
    // Whether an element answers to the id: an exact id of the skin, or, for an id
    // beginning with "#" or "%", a regular expression found inside some element id.
    bool isIdInUse(const QString &id) const;

    // isIdUnique and isIdInUse asked of many elements and ids, as a paste asks them of
    // every element it brings, at the cost of one walk of the skin: the ids counted when it
    // is made, with the subtrees added and removed since.
    class IdIndex
    {
    public:
        explicit IdIndex(const SkinModel2 &model);
        ~IdIndex();
        // A subtree just attached to the skin, or about to leave it.
        void add(const SkinElementSPtr &subtree);
        void remove(const SkinElementSPtr &subtree);
        // An id given to an element yet to come counts as in use from now on.
        void reserve(const QString &id);
        bool isIdUnique(const SkinElementSPtr &element) const;
        bool isIdInUse(const QString &id) const;

    private:
        struct Counts;
        const SkinModel2 &m_model;
        std::unique_ptr<Counts> m_counts;
    };

    void updateElementsBoundingRect();
    // Re-validate the references of every element and of every skin variable; the views
    // read the results from the warning maps at the next changed().
    void updateElementWarnings();
    void updateVariableWarnings();
    // Whether no other element in the element's scope shares its id: ids may repeat
    // between hotspot templates and between cloners, never with an element outside both.
    bool isIdUnique(const SkinElementSPtr &element) const;
    bool isActionTargetValid(const SkinElementActionSPtr &action) const;
    // The target text of an action whose type has one, else an empty text.
    static QString actionTargetText(const SkinElementActionSPtr &action);
    void addElementWarning(const SkinElementSPtr &element, int kind, int logicProperty);
    void addVariableWarning(SkinVariable *variable, int kind);
    void clearElementWarnings();
    void clearVariableWarnings();

    // Ends every edit of the document: leaves an entered container that the edit took out of
    // the skin (deleted, cut, its paste or creation undone, moved away), recomputes the
    // spanned area and tells the views.
    void notifyChanged();
    // While a batch is open, notifyChanged and the warning updates only note that they are
    // due; closing the outermost batch runs each due one once. A step of many commands
    // opens one, so that it costs one pass over the skin instead of one per command.
    void beginBatch();
    void endBatch();

    // The icon of the element's type at size x size, as the element tree and the search
    // list show it; empty for a type without one.
    static QPixmap elementIcon(const SkinElementSPtr &element, int size);

    // The area that the canvas (or the entered container) spans together with every
    // element below the current root.
    struct BoundingRect
    {
        double left = 0;
        double top = 0;
        double right = 0;
        double bottom = 0;
    };

    SkinSelection selectedElements;
    BoundingRect elementsBoundingRect;
    bool aspectRatioLocked = false;
    // Results of the last validation. Only elements and variables with warnings have an
    // entry; the lists are owned by the maps and deleted when they are cleared.
    QMap<SkinElement *, QList<int> *> elementWarnings;
    QMap<SkinElement *, QList<int> *> elementLogicWarnings;
    QMap<SkinVariable *, QList<int> *> variableWarnings;
    // The sound selected in the tree's sound rows; it belongs to the skin's sound list.
    SkinSound *selectedSound = nullptr;
    bool containerEntered = false;
    bool showOffCanvasElements = false;

signals:
    void changed();
    void variableSelected(SkinVariable *var);
    void activeElementStateChanged();

public slots:
    void selectVariable(SkinVariable *v);

private:
    // Forgets the editor state that points into the current tree, without telling anyone.
    void dropEditorState();
    void leaveDetachedContainer();
    bool fileIsMissing(const QString &stored) const;
    void addWarningTo(SkinElement *element, int kind, int logicProperty);
    // Tells the views that the selection or the current element changed; inside a batch,
    // once when it closes.
    void selectionChanged();

    SkinElementSPtr m_currentElement;
    SkinElementSPtr m_highlightedElement;
    SkinElementSPtr m_enteredContainer;
    int m_batchDepth = 0;
    bool m_pendingNotify = false;
    bool m_pendingSelection = false;
    bool m_pendingElementWarnings = false;
    bool m_pendingVariableWarnings = false;
};
