// The live, editable skin: the skin document together with the editor state that every
// view of a skin reads (selection, current and entered element, the area the elements
// span). Every edit of the document reaches the views through notifyChanged.
#pragma once

#include "skin/skin.h"

#include <QObject>

class SkinModel2;
using SkinModel2SPtr = std::shared_ptr<SkinModel2>;
using SkinModel2WPtr = std::weak_ptr<SkinModel2>;

class SkinModel2 : public QObject, public Skin
{
    Q_OBJECT

public:
    explicit SkinModel2(const std::shared_ptr<BcObjectProject> &project = nullptr);
    ~SkinModel2() override;

    // Binds the model to the shared pointer that owns it (elements get it as their
    // owner) and starts an empty skin.
    void initEmpty(const SkinModel2SPtr &self);
    // The model's own handle, or null before initEmpty.
    SkinModel2SPtr selfPointer() const;

    // Reads a skin file; the selection and the current element of the previous skin
    // are dropped first.
    int load(const QString &path, bool showMessages = false) override;

    void addToSelection(const SkinElementSPtr &element);
    void removeFromSelection(const SkinElementSPtr &element);
    void clearSelection();
    void setCurrentElement(const SkinElementSPtr &element);
    SkinElementSPtr currentElement() const { return m_currentElement; }
    void setEnteredContainer(const SkinElementSPtr &container);
    SkinElementSPtr enteredContainer() const { return m_enteredContainer; }
    // The entered container while one is entered, else the skin root.
    SkinElementSPtr currentRoot() const;

    void updateElementsBoundingRect();
    // Re-validate the references of every element and of every skin variable.
    void updateElementWarnings();
    void updateVariableWarnings();
    // Ends every edit of the document: recomputes the spanned area and tells the views.
    void notifyChanged();

    // The area that the canvas (or the entered container) spans together with every
    // element below the current root.
    struct BoundingRect
    {
        double left = 0;
        double top = 0;
        double right = 0;
        double bottom = 0;
    };

    QList<SkinElementSPtr> selectedElements;
    BoundingRect elementsBoundingRect;
    bool containerEntered = false;

signals:
    void changed();

private:
    SkinElementSPtr m_currentElement;
    SkinElementSPtr m_enteredContainer;
};
