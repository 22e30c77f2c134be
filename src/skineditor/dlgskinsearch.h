// The skin editor's search window: finds a text across the skin by scope and lists the
// hits element by element, then variable by variable; in replace mode rewrites the
// checked hits as one undo step. In warnings mode the same list shows the warnings of the
// skin's elements and variables. The list follows every change of the skin, at most
// once per half second.
#pragma once

#include "skineditor/model/bcskinsearch.h"

#include <QDialog>
#include <QPixmap>
#include <QPointer>
#include <QTimer>

class BcSkinController;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class SearchResultWidget;

class DlgSkinSearch : public QDialog
{
    Q_OBJECT

public:
    // The parent is the skin editor window.
    DlgSkinSearch(const SkinModel2SPtr &model, QWidget *parent, BcSkinController *controller);
    ~DlgSkinSearch() override;

    // Operations of the skin editor window.
    void startSearch(int scope, const QString &text, bool exact);
    void setWarningsMode(bool warnings);
    void setReplaceMode(bool on);
    void reset();

    bool replaceMode() const { return m_replaceMode; }
    bool warningsMode() const { return m_warningsMode; }
    BcSkinSearch *engine() const { return m_engine; }
    // Every row of the list; rows not built yet are built first.
    QList<SearchResultWidget *> rows();
    // The number of rows the list holds, built or not.
    int rowCount() const { return int(m_rows.size() + m_pendingRows.size()); }
    // The number of rows built so far as widgets.
    int builtRowCount() const { return int(m_rows.size()); }
    QComboBox *scopeList() const { return m_scopeList; }
    QLineEdit *searchField() const { return m_searchField; }
    QCheckBox *exactMatchBox() const { return m_exactMatch; }
    QLineEdit *replaceField() const { return m_replaceField; }
    QPushButton *replaceButton() const { return m_replaceButton; }
    QPushButton *replaceModeButton() const { return m_replaceModeButton; }
    QWidget *topRow() const { return m_topRow; }
    QWidget *replaceRow() const { return m_replaceRow; }
    QTimer *searchTimer() { return &m_searchTimer; }
    // The text of the label the list shows instead of rows ("No results", "No warnings"),
    // empty when there is none.
    QString emptyListText() const;

signals:
    // A hit row of an element was clicked and the element made current: the window
    // scrolls its element tree, then its canvas, to it.
    void revealInTreeRequested();
    void revealInCanvasRequested();

public slots:
    void updateSearch();
    void updateWarnings();
    bool addResultWidget(QList<SearchResult *> &results, SkinElementSPtr el, bool firstResult);
    bool addResultWidget(QList<SearchResult *> &results, SkinVariable *var, bool firstResult);
    void drawDevider(bool &firstResult);
    void searchTimerTimeout();
    void resultClicked(SkinElementSPtr el);
    void resultDoubleClicked();
    void toggleReplaceMode();
    void replace();

private:
    void collectElements();
    void clearResults();
    // Puts the three search controls to the given state without a search of their own.
    void setControls(int scope, const QString &text, bool exact);
    void addEmptyLabel(const QString &text);
    // A row found but not built yet: the list builds a screenful at once and the rest as
    // the user scrolls or the window idles, so a search with many hits shows at once.
    struct PendingRow
    {
        SkinElementSPtr element;
        SkinVariable *variable = nullptr;
        QList<SearchResult *> hits;
        bool divider = false;
    };
    void queueRow(PendingRow row);
    void buildRow(const PendingRow &pending);
    // Builds up to count waiting rows (all when count is negative).
    void buildPendingRows(int count);
    void buildRowsComingIntoView();
    void placeInList(QWidget *widget);
    // Rewrites the fields of the checked hits; the hits are the caller's.
    void replaceHits(const QMap<SkinElementSPtr, QList<SearchResult *>> &elementHits,
                     const QMap<SkinVariable *, QList<SearchResult *>> &variableHits);

    SkinModel2WPtr m_model;
    QPointer<BcSkinController> m_controller;
    QWidget *m_window = nullptr;
    BcSkinSearch *m_engine = nullptr;
    QList<SkinElementSPtr> m_elements;
    QList<SearchResultWidget *> m_rows;
    QList<PendingRow> m_pendingRows;
    QTimer m_buildTimer;
    // Whether the list ends with its stretch; rows built later go in before it.
    bool m_listClosed = false;
    QMap<SkinElementSPtr, QList<SearchResult *>> m_elementHits;
    QMap<SkinVariable *, QList<SearchResult *>> m_variableHits;
    QTimer m_searchTimer;
    bool m_searchPending = false;
    bool m_replaceMode = false;
    bool m_warningsMode = false;
    // Set while a replace runs: the skin's change signals must not rebuild the list then.
    bool m_replacing = false;
    QPixmap m_arrowDown;
    QPixmap m_arrowUp;

    QWidget *m_topRow = nullptr;
    QComboBox *m_scopeList = nullptr;
    QLineEdit *m_searchField = nullptr;
    QPushButton *m_replaceModeButton = nullptr;
    QCheckBox *m_exactMatch = nullptr;
    QWidget *m_replaceRow = nullptr;
    QLineEdit *m_replaceField = nullptr;
    QPushButton *m_replaceButton = nullptr;
    QScrollArea *m_scrollArea = nullptr;
    QVBoxLayout *m_listLayout = nullptr;
};
