// Finding a text across a skin: one searcher per scope for elements and one for skin
// variables, each testing a fixed list of fields and reporting every match as a hit. In
// rename mode the same searchers rewrite the matching fields in place instead, which is
// how element ids of pasted or inserted elements and the variables of an inserted
// component get new names together with every reference to them.
#pragma once

#include "skin/skintypes.h"
#include "skineditor/model/skinmodel2.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

// Which field of an element or skin variable a hit stands for. Search and replace chooses
// the field it rewrites by it; 0 marks an entry of the warnings list.
enum SearchResultKind {
    KindWarning = 0,
    KindElementId = 1,
    KindActionTarget = 2,
    KindActionValue = 3,
    KindActionValue2 = 4,
    KindActionVariable = 5,
    KindFilterVariable = 6,
    KindFilterCompareValue = 7,
    KindLogicVariable = 8,
    KindLogicCompareValue = 9,
    KindLogicValue = 10,
    KindText = 11,
    KindTextVariable = 12,
    KindLogicTextVariable = 13,
    KindTableTag = 14,
    KindFilterTag = 15,
    KindMarkerTag = 16,
    KindTableTitle = 17,
    KindTableDescription = 18,
    KindExternalUrl = 19,
    KindCloneNormal = 20,
    KindCloneActive = 21,
    KindVideoFile = 23,
    KindPosterFrame = 24,
    KindPdfFile = 25,
    KindNotes = 26,
    KindCode = 27,
    KindHotspotProxyId = 28,
    KindCssClasses = 29,
    KindCssStyles = 30,
    KindCssStylesInner = 31,
    KindVariableName = 32,
    KindVariableDescription = 33,
    KindVariableInitValue = 34
};

// One hit: the field that matched, shown as rich text, on an element or a skin variable.
// It belongs to the list that holds it.
class SearchResult : public QObject
{
    Q_OBJECT

public:
    QString text;
    SkinElementSPtr element;
    SkinVariable *variable = nullptr;
    int actionIndex = -1;
    SkinElementLogicBlockSPtr logicBlock;
    int trigger = 0;
    QString tag;
    bool selected = true;
    int kind = 0;
    // Found by the variable-placeholder test: a replace rewrites the placeholder only.
    bool placeholderForm = false;
};

class BcSkinSearch : public QObject
{
    Q_OBJECT

public:
    explicit BcSkinSearch(const SkinModel2SPtr &model, QObject *parent = nullptr);

    // Searchers. Each appends its hits to the list; in rename mode those that support it
    // rewrite the matching fields and add nothing.
    void searchIds(const SkinElementSPtr &element, QList<SearchResult *> &hits);
    void searchNotes(const SkinElementSPtr &element, QList<SearchResult *> &hits);
    void searchActionTargets(const SkinElementSPtr &element, QList<SearchResult *> &hits);
    void searchElements(const SkinElementSPtr &element, QList<SearchResult *> &hits);
    void searchVariables(const SkinElementSPtr &element, QList<SearchResult *> &hits);
    void searchValues(const SkinElementSPtr &element, QList<SearchResult *> &hits);
    void searchTags(const SkinElementSPtr &element, QList<SearchResult *> &hits);
    void searchSkinVariable(SkinVariable *variable, QList<SearchResult *> &hits);
    // The element searchers that a scope runs, in their order.
    void searchElementInScope(const SkinElementSPtr &element, QList<SearchResult *> &hits);
    // Whether the scope searches the skin variables too.
    bool scopeSearchesVariables() const { return scope == 0 || scope == 4 || scope == 5; }

    // Gives the incoming elements and all their descendants the new ids of the map (old id
    // -> new id) and points every reference among them that names an old id at its new
    // one. Each field is looked up once in the map, so a new id that equals another old
    // id is not renamed a second time.
    void renameElementIds(QMap<QString, QString> renames, QList<SkinElementSPtr> elements);
    // Finds the ids of the element's subtree (attached to the skin for the question) that
    // other elements of the skin already answer to, and gives each the first free
    // "<id>_<n>" that neither the skin nor an earlier entry of renames (old id -> new id)
    // holds; the pairs go into renames. One index serves every subtree of a paste, so that
    // a paste of many costs one walk of the skin, not one per element.
    static void collectIdRenames(SkinModel2::IdIndex &ids, const SkinElementSPtr &element,
                                 QMap<QString, QString> &renames);
    // Makes the incoming elements and all their descendants name the variable newName
    // wherever they name oldName (exact names, placeholders included).
    void renameVariable(const QString &oldName, const QString &newName, const QList<SkinElementSPtr> &elements);

    SearchResult *addElementHit(const SkinElementSPtr &element, const QString &text, int kind,
                                QList<SearchResult *> &hits);
    SearchResult *addVariableHit(SkinVariable *variable, const QString &text, int kind, QList<SearchResult *> &hits);

    // The match test: plain (contains, or equals with exactMatch, ignoring case, the value
    // simplified) or the variable placeholder "$(*text)" contained, ignoring case.
    bool matches(const QString &value, bool placeholderForm) const;
    // The value as a hit shows it: escaped, on one line, the search text in bold.
    QString highlight(const QString &value) const;
    // The part of a long value around the first match.
    QString excerpt(const QString &value) const;
    // The placeholder that names a variable in skin texts.
    static QString placeholder(const QString &name);

    QString searchText;
    QString replaceText;
    int scope = 0;
    bool exactMatch = false;
    bool renameMode = false;

private:
    // Tests one field. Reports a match by returning true; in rename mode rewrites the
    // field when it matches and returns false.
    bool check(QString &field, bool placeholderForm);
    SearchResult *addHit(const QString &text, int kind, QList<SearchResult *> &hits);
    // What a logic block of the property sets as a searchable text; empty for others.
    static QString valueLabel(int logicProperty);
    // Tests one text field of the element's action at the index; a match reports the action.
    void actionFieldHit(const SkinElementSPtr &element, int actionIndex, QString &field, const QString &format, int kind,
                        bool placeholderForm, QList<SearchResult *> &hits);
    // The compare values of a block's, or of an action filter's, conditions whose trigger
    // the test accepts.
    void blockCompareHits(const SkinElementSPtr &element, const SkinElementLogicBlockSPtr &block,
                          bool (*accepts)(int trigger), QList<SearchResult *> &hits);
    void filterCompareHits(const SkinElementSPtr &element, int actionIndex, bool (*accepts)(int trigger),
                           QList<SearchResult *> &hits);

    SkinModel2WPtr m_model;
    // Set while renameElementIds runs: the whole map instead of one search text.
    const QMap<QString, QString> *m_renames = nullptr;
};
