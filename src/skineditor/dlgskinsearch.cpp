#include "skineditor/dlgskinsearch.h"

#include "skin/skinelement.h"
#include "skin/skinenumerationtables.h"
#include "skin/skinvariable.h"
#include "skineditor/model/bcskincontroller.h"
#include "skineditor/searchresultwidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTransform>
#include <QVBoxLayout>

namespace dlgskinsearch {

// Marks the label shown in place of rows, so that the list can tell it apart.
const char *const EmptyListProperty = "skinSearchEmptyList";

// Rows built at once by a search: more than a screenful of the tallest window. The rest
// follow in batches of RowBatch while the window idles or as they scroll into view.
constexpr int FirstRows = 40;
constexpr int RowBatch = 40;

QPixmap turnedArrow(int degrees)
{
    const QPixmap arrow(QStringLiteral(":/images/arrow_right_white.png"));
    if (arrow.isNull())
        return QPixmap();
    return arrow.transformed(QTransform().rotate(degrees), Qt::SmoothTransformation)
        .scaled(32, 32, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace dlgskinsearch

using namespace dlgskinsearch;

DlgSkinSearch::DlgSkinSearch(const SkinModel2SPtr &model, QWidget *parent, BcSkinController *controller)
    : QDialog(parent)
    , m_model(model)
    , m_controller(controller)
    , m_window(parent)
    , m_engine(new BcSkinSearch(model, this))
{
    collectElements();
    if (model)
        connect(model.get(), &SkinModel2::changed, this, &DlgSkinSearch::updateSearch);

    setWindowTitle(tr("Search Skin"));
    setWindowIcon(QIcon(QStringLiteral(":/images/actions/search.png")));
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
    auto *layout = new QVBoxLayout(this);

    m_topRow = new QWidget(this);
    auto *top = new QHBoxLayout(m_topRow);
    m_scopeList = new QComboBox(m_topRow);
    m_scopeList->addItem(tr("Everywhere"), 0);
    m_scopeList->addItem(tr("IDs"), 1);
    m_scopeList->addItem(tr("Elements"), 3);
    m_scopeList->addItem(tr("Variables"), 4);
    m_scopeList->addItem(tr("Action Targets"), 2);
    m_scopeList->addItem(tr("Values"), 5);
    m_scopeList->addItem(tr("Tags"), 6);
    m_scopeList->addItem(tr("Notes"), 7);
    top->addWidget(m_scopeList);
    m_searchField = new QLineEdit(m_topRow);
    m_searchField->setPlaceholderText(tr("Search"));
    top->addWidget(m_searchField, 2);
    m_replaceModeButton = new QPushButton(m_topRow);
    m_replaceModeButton->setFlat(true);
    m_replaceModeButton->setToolTip(tr("Replace"));
    m_replaceModeButton->setDefault(false);
    m_replaceModeButton->setAutoDefault(false);
    m_replaceModeButton->setIconSize(QSize(14, 14));
    top->addWidget(m_replaceModeButton);
    m_exactMatch = new QCheckBox(tr("Exact Match"), m_topRow);
    top->addWidget(m_exactMatch);
    connect(m_scopeList, &QComboBox::currentIndexChanged, this, &DlgSkinSearch::updateSearch);
    connect(m_searchField, &QLineEdit::textChanged, this, &DlgSkinSearch::updateSearch);
    connect(m_exactMatch, &QCheckBox::stateChanged, this, &DlgSkinSearch::updateSearch);
    connect(m_replaceModeButton, &QPushButton::clicked, this, &DlgSkinSearch::toggleReplaceMode);
    layout->addWidget(m_topRow);

    m_replaceRow = new QWidget(this);
    auto *replaceLine = new QHBoxLayout(m_replaceRow);
    replaceLine->setContentsMargins(0, 0, 0, 0);
    // Lines the replacement field up under the search field.
    replaceLine->addSpacing(m_scopeList->sizeHint().width() + top->spacing());
    m_replaceField = new QLineEdit(m_replaceRow);
    replaceLine->addWidget(m_replaceField);
    m_replaceButton = new QPushButton(tr("Replace"), m_replaceRow);
    m_replaceButton->setDefault(false);
    m_replaceButton->setAutoDefault(false);
    connect(m_replaceButton, &QPushButton::clicked, this, &DlgSkinSearch::replace);
    replaceLine->addWidget(m_replaceButton);
    m_replaceRow->hide();
    layout->addWidget(m_replaceRow);

    m_scrollArea = new QScrollArea(this);
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *list = new QWidget(m_scrollArea);
    list->setContentsMargins(0, 0, 0, 0);
    m_listLayout = new QVBoxLayout(list);
    m_listLayout->setContentsMargins(0, 0, 0, 0);
    m_listLayout->setSpacing(0);
    m_scrollArea->setWidget(list);
    connect(m_scrollArea->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &DlgSkinSearch::buildRowsComingIntoView);
    connect(m_scrollArea->verticalScrollBar(), &QScrollBar::rangeChanged, this,
            &DlgSkinSearch::buildRowsComingIntoView);
    layout->addWidget(m_scrollArea);
    layout->addSpacing(5);

    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    auto *close = new QPushButton(tr("Close"), this);
    close->setDefault(false);
    close->setAutoDefault(false);
    connect(close, &QPushButton::pressed, this, &QDialog::reject);
    bottom->addWidget(close);
    layout->addLayout(bottom);

    m_arrowDown = turnedArrow(90);
    m_arrowUp = turnedArrow(270);
    m_replaceModeButton->setIcon(QIcon(m_arrowDown));

    setMinimumSize(500, 400);
    m_searchTimer.setSingleShot(true);
    m_searchTimer.setInterval(500);
    connect(&m_searchTimer, &QTimer::timeout, this, &DlgSkinSearch::searchTimerTimeout);
    m_buildTimer.setSingleShot(true);
    m_buildTimer.setInterval(0);
    connect(&m_buildTimer, &QTimer::timeout, this, [this] { buildPendingRows(RowBatch); });
    m_searchField->setFocus();
}

DlgSkinSearch::~DlgSkinSearch()
{
    m_searchTimer.stop();
    m_buildTimer.stop();
    clearResults();
}

void DlgSkinSearch::collectElements()
{
    m_elements.clear();
    const SkinModel2SPtr model = m_model.lock();
    if (!model || !model->rootElement)
        return;
    skinBreadthFirst(model->rootElement, [&](const SkinElementSPtr &element) {
        if (element != model->rootElement)
            m_elements.append(element);
    });
}

void DlgSkinSearch::clearResults()
{
    m_buildTimer.stop();
    m_pendingRows.clear();
    m_listClosed = false;
    while (QLayoutItem *item = m_listLayout->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            // A row may be the sender of the click that led here: it goes once its event
            // handler has returned, and can no longer reach the hits deleted below.
            widget->disconnect(this);
            widget->hide();
            widget->deleteLater();
            if (auto *row = qobject_cast<SearchResultWidget *>(widget)) {
                for (QCheckBox *box : row->checkBoxes())
                    box->disconnect(row);
            }
        }
        delete item;
    }
    m_rows.clear();
    for (const QList<SearchResult *> &hits : std::as_const(m_elementHits))
        qDeleteAll(hits);
    for (const QList<SearchResult *> &hits : std::as_const(m_variableHits))
        qDeleteAll(hits);
    m_elementHits.clear();
    m_variableHits.clear();
}

QString DlgSkinSearch::emptyListText() const
{
    for (int i = 0; i < m_listLayout->count(); ++i) {
        QWidget *widget = m_listLayout->itemAt(i)->widget();
        if (widget && widget->property(EmptyListProperty).toBool())
            return static_cast<QLabel *>(widget)->text();
    }
    return QString();
}

void DlgSkinSearch::addEmptyLabel(const QString &text)
{
    auto *label = new QLabel(text);
    label->setProperty(EmptyListProperty, true);
    label->setAlignment(Qt::AlignCenter);
    label->setFixedHeight(30);
    m_listLayout->addWidget(label);
}

void DlgSkinSearch::setControls(int scope, const QString &text, bool exact)
{
    const QSignalBlocker scopeBlocker(m_scopeList);
    const QSignalBlocker fieldBlocker(m_searchField);
    const QSignalBlocker exactBlocker(m_exactMatch);
    const int index = m_scopeList->findData(scope);
    m_scopeList->setCurrentIndex(index < 0 ? 0 : index);
    m_searchField->setText(text);
    m_exactMatch->setChecked(exact);
}

void DlgSkinSearch::startSearch(int scope, const QString &text, bool exact)
{
    setWarningsMode(false);
    setControls(scope, text, exact);
    collectElements();
    m_replaceField->clear();
    if (m_replaceMode)
        toggleReplaceMode();
    updateSearch();
}

void DlgSkinSearch::setWarningsMode(bool warnings)
{
    if (!m_model.lock())
        return;
    m_warningsMode = warnings;
    clearResults();
    setControls(0, QString(), false);
    collectElements();
    m_replaceField->clear();
    if (m_replaceMode)
        toggleReplaceMode();
    if (warnings) {
        setWindowTitle(tr("Skin Warings"));
        m_topRow->hide();
        updateWarnings();
    } else {
        setWindowTitle(tr("Search Skin"));
        m_topRow->show();
    }
}

void DlgSkinSearch::setReplaceMode(bool on)
{
    if (on != m_replaceMode)
        toggleReplaceMode();
    if (on)
        m_replaceField->setFocus();
}

void DlgSkinSearch::reset()
{
    clearResults();
    setControls(0, QString(), false);
    m_searchField->setFocus();
    collectElements();
    m_replaceField->clear();
    if (m_replaceMode)
        toggleReplaceMode();
}

void DlgSkinSearch::updateSearch()
{
    const SkinModel2SPtr model = m_model.lock();
    if (!model || m_replacing)
        return;
    if (m_searchTimer.isActive()) {
        m_searchPending = true;
        return;
    }
    m_searchTimer.start();
    clearResults();
    if (m_warningsMode) {
        updateWarnings();
        return;
    }
    collectElements();
    m_engine->searchText = m_searchField->text();
    m_engine->scope = m_scopeList->currentData().toInt();
    m_engine->exactMatch = m_exactMatch->isChecked();
    m_engine->renameMode = false;
    const QString &text = m_engine->searchText;
    // A single letter would match nearly everything.
    if (text.isEmpty() || (text.size() == 1 && !m_engine->exactMatch))
        return;
    bool first = true;
    for (const SkinElementSPtr &element : std::as_const(m_elements)) {
        QList<SearchResult *> hits;
        m_engine->searchElementInScope(element, hits);
        first = addResultWidget(hits, element, first);
    }
    if (m_engine->scopeSearchesVariables()) {
        for (const SkinVariableSPtr &variable : std::as_const(model->variables)) {
            QList<SearchResult *> hits;
            m_engine->searchSkinVariable(variable.get(), hits);
            first = addResultWidget(hits, variable.get(), first);
        }
    }
    if (first)
        addEmptyLabel(tr("No results"));
    m_listLayout->addStretch();
    m_listClosed = true;
}

void DlgSkinSearch::updateWarnings()
{
    const SkinModel2SPtr model = m_model.lock();
    if (!model)
        return;
    bool first = true;
    for (const SkinElementSPtr &element : std::as_const(m_elements)) {
        const QList<int> *codes = model->elementWarnings.value(element.get());
        if (!codes)
            continue;
        QList<SearchResult *> hits;
        for (int code : *codes)
            m_engine->addElementHit(element, EnumTable::ElementWarning.name(code), KindWarning, hits);
        first = addResultWidget(hits, element, first);
    }
    for (auto it = model->variableWarnings.constBegin(); it != model->variableWarnings.constEnd(); ++it) {
        if (!it.value())
            continue;
        QList<SearchResult *> hits;
        for (int code : *it.value())
            m_engine->addVariableHit(it.key(), EnumTable::VariableWarning.name(code), KindWarning, hits);
        first = addResultWidget(hits, it.key(), first);
    }
    if (first)
        addEmptyLabel(tr("No warnings"));
    m_listLayout->addStretch();
    m_listClosed = true;
}

bool DlgSkinSearch::addResultWidget(QList<SearchResult *> &results, SkinElementSPtr el, bool firstResult)
{
    if (results.isEmpty())
        return firstResult;
    const SkinModel2SPtr model = m_model.lock();
    if (!model) {
        qDeleteAll(results);
        return firstResult;
    }
    // A second search of the same element in one list is not made; its hits join the row's.
    m_elementHits[el].append(results);
    queueRow({el, nullptr, results, !firstResult});
    return false;
}

bool DlgSkinSearch::addResultWidget(QList<SearchResult *> &results, SkinVariable *var, bool firstResult)
{
    const SkinModel2SPtr model = m_model.lock();
    if (!model) {
        qDeleteAll(results);
        return false;
    }
    if (results.isEmpty())
        return firstResult;
    m_variableHits[var].append(results);
    queueRow({nullptr, var, results, !firstResult});
    return false;
}

void DlgSkinSearch::queueRow(PendingRow row)
{
    if (m_pendingRows.isEmpty() && m_rows.size() < FirstRows) {
        buildRow(row);
        return;
    }
    m_pendingRows.append(std::move(row));
    m_buildTimer.start();
}

void DlgSkinSearch::buildRow(const PendingRow &pending)
{
    const SkinModel2SPtr model = m_model.lock();
    if (!model)
        return;
    bool first = !pending.divider;
    drawDevider(first);
    auto *row = new SearchResultWidget(model, pending.element, pending.variable, pending.hits);
    row->setReplaceMode(m_replaceMode);
    if (pending.element)
        connect(row, qOverload<SkinElementSPtr>(&SearchResultWidget::resultClicked), this,
                &DlgSkinSearch::resultClicked);
    else
        connect(row, qOverload<SkinVariable *>(&SearchResultWidget::resultClicked), model.get(),
                &SkinModel2::selectVariable);
    connect(row, &SearchResultWidget::resultDoubleClicked, this, &DlgSkinSearch::resultDoubleClicked);
    placeInList(row);
    m_rows.append(row);
}

void DlgSkinSearch::buildPendingRows(int count)
{
    if (count < 0)
        count = int(m_pendingRows.size());
    const int built = std::min(count, int(m_pendingRows.size()));
    for (int i = 0; i < built; ++i)
        buildRow(m_pendingRows.at(i));
    m_pendingRows.remove(0, built);
    if (m_pendingRows.isEmpty())
        m_buildTimer.stop();
    else
        m_buildTimer.start();
}

void DlgSkinSearch::buildRowsComingIntoView()
{
    const QScrollBar *bar = m_scrollArea->verticalScrollBar();
    // The end of the built rows is less than a page below the view.
    if (!m_pendingRows.isEmpty() && bar->value() + 2 * bar->pageStep() >= bar->maximum())
        buildPendingRows(RowBatch);
}

QList<SearchResultWidget *> DlgSkinSearch::rows()
{
    buildPendingRows(-1);
    return m_rows;
}

void DlgSkinSearch::drawDevider(bool &firstResult)
{
    if (firstResult) {
        firstResult = false;
        return;
    }
    auto *line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setLineWidth(1);
    line->setContentsMargins(0, 0, 0, 0);
    placeInList(line);
}

void DlgSkinSearch::placeInList(QWidget *widget)
{
    // Rows built after the search go in before the list's closing stretch.
    if (m_listClosed)
        m_listLayout->insertWidget(m_listLayout->count() - 1, widget);
    else
        m_listLayout->addWidget(widget);
}

void DlgSkinSearch::searchTimerTimeout()
{
    if (!m_searchPending)
        return;
    m_searchPending = false;
    updateSearch();
}

void DlgSkinSearch::resultClicked(SkinElementSPtr el)
{
    const SkinModel2SPtr model = m_model.lock();
    if (!model || !el)
        return;
    model->clearSelection();
    model->setCurrentElement(el);
    model->addToSelection(el);
    emit revealInTreeRequested();
    emit revealInCanvasRequested();
}

void DlgSkinSearch::resultDoubleClicked()
{
    close();
}

void DlgSkinSearch::toggleReplaceMode()
{
    m_replaceMode = !m_replaceMode;
    m_replaceRow->setVisible(m_replaceMode);
    if (m_replaceMode)
        m_replaceField->setFocus();
    for (SearchResultWidget *row : std::as_const(m_rows))
        row->setReplaceMode(m_replaceMode);
    m_replaceModeButton->setIcon(QIcon(m_replaceMode ? m_arrowUp : m_arrowDown));
}

void DlgSkinSearch::replace()
{
    if (m_elementHits.isEmpty() && m_variableHits.isEmpty())
        return;
    if (!m_model.lock() || !m_controller)
        return;
    // The hits leave the list before the first command: every command tells the skin's
    // views, and a refresh must not free a hit the replace still reads.
    const QMap<SkinElementSPtr, QList<SearchResult *>> elementHits = std::exchange(m_elementHits, {});
    const QMap<SkinVariable *, QList<SearchResult *>> variableHits = std::exchange(m_variableHits, {});
    clearResults();
    m_replacing = true;
    replaceHits(elementHits, variableHits);
    m_replacing = false;
    for (const QList<SearchResult *> &hits : elementHits)
        qDeleteAll(hits);
    for (const QList<SearchResult *> &hits : variableHits)
        qDeleteAll(hits);
    // The same search on the changed skin, at once.
    m_searchTimer.stop();
    m_searchPending = false;
    updateSearch();
}
