/*
 * Shows one search match as a clickable row: an icon and name on top, and one line of text for
 * each hit below. A click reports the element or the variable through resultClicked(). The check
 * boxes stay hidden until setReplaceMode() shows them, and toggleReplace() writes their state
 * straight into the hits, so whoever owns the hits sees the choice without asking this widget. The
 * hits must therefore outlive the row.
 */
#include "skineditor/searchresultwidget.h"

#include "common/bcimageutils.h"
#include "skin/skinelement.h"
#include "skin/skinvariable.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

SearchResultWidget::SearchResultWidget(const SkinModel2SPtr &model, SkinElementSPtr element, SkinVariable *variable,
                                       QList<SearchResult *> hits, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_element(std::move(element))
    , m_variable(variable)
    , m_hits(std::move(hits))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(3, 3, 3, 3);
    layout->setSpacing(2);

    auto *head = new QHBoxLayout;
    auto *icon = new QLabel(this);
    if (m_element)
        icon->setPixmap(SkinModel2::elementIcon(m_element, 30));
    else
        icon->setPixmap(scaledPixmap(this, QStringLiteral(":/images/skin_variable.png"), QSize(30, 30),
                                     Qt::KeepAspectRatio));
    head->addWidget(icon);
    auto *name = new QLabel(m_element ? m_element->id() : (m_variable ? m_variable->name : QString()), this);
    // Plain text keeps characters such as < in a name from being read as markup.
    name->setTextFormat(Qt::PlainText);
    QFont font = name->font();
    font.setPixelSize(12);
    font.setWeight(QFont::Bold);
    name->setFont(font);
    head->addWidget(name);
    head->addStretch();
    layout->addLayout(head);

    for (SearchResult *hit : std::as_const(m_hits)) {
        auto *line = new QHBoxLayout;
        line->addSpacing(50);
        auto *box = new QCheckBox(this);
        // The state is set before the connection is made, so taking over a hit's choice does not
        // write it back.
        box->setChecked(hit->selected);
        box->hide();
        connect(box, &QCheckBox::stateChanged, this, &SearchResultWidget::toggleReplace);
        // The map leads toggleReplace() from the box that was clicked to its hit.
        m_checkBoxes.insert(box, hit);
        line->addWidget(box);
        auto *text = new QLabel(hit->text, this);
        // The hit's text is read as rich text, so markup in it is rendered.
        text->setTextFormat(Qt::RichText);
        line->addWidget(text);
        line->addStretch();
        layout->addLayout(line);
    }

    // The hover effect needs this: enterEvent() and leaveEvent() change only the background role,
    // which Qt fills in by itself when auto-fill is on.
    setAutoFillBackground(true);
    setContentsMargins(10, 10, 0, 10);
}

void SearchResultWidget::setReplaceMode(bool on)
{
    m_replaceMode = on;
    for (QCheckBox *box : m_checkBoxes.keys())
        box->setVisible(on);
}

void SearchResultWidget::toggleReplace()
{
    // sender() is null when the slot is called directly and not through a signal; the call then
    // does nothing.
    auto *box = qobject_cast<QCheckBox *>(sender());
    if (!box)
        return;
    if (SearchResult *hit = m_checkBoxes.value(box))
        hit->selected = box->isChecked();
}

void SearchResultWidget::mousePressEvent(QMouseEvent *event)
{
    if (m_element)
        emit resultClicked(m_element);
    else if (m_variable)
        emit resultClicked(m_variable);
    QWidget::mousePressEvent(event);
}

void SearchResultWidget::mouseDoubleClickEvent(QMouseEvent *event)
{
    emit resultDoubleClicked();
    QWidget::mouseDoubleClickEvent(event);
}

void SearchResultWidget::enterEvent(QEnterEvent *event)
{
    setBackgroundRole(QPalette::Base);
    QWidget::enterEvent(event);
}

void SearchResultWidget::leaveEvent(QEvent *event)
{
    setBackgroundRole(QPalette::Window);
    QWidget::leaveEvent(event);
}
