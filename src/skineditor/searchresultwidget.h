// One row of the skin search list: an element or a skin variable with its hits, each hit
// with a check box that decides whether a replace rewrites it.
#pragma once

#include "skineditor/model/bcskinsearch.h"

#include <QMap>
#include <QWidget>

class QCheckBox;

class SearchResultWidget : public QWidget
{
    Q_OBJECT

public:
    // Exactly one of element and variable is set. The hits stay the dialog's.
    SearchResultWidget(const SkinModel2SPtr &model, SkinElementSPtr element, SkinVariable *variable,
                       QList<SearchResult *> hits, QWidget *parent = nullptr);

    void setReplaceMode(bool on);
    QList<QCheckBox *> checkBoxes() const { return m_checkBoxes.keys(); }
    SearchResult *hitOf(QCheckBox *box) const { return m_checkBoxes.value(box); }

signals:
    void resultClicked(SkinElementSPtr el);
    void resultClicked(SkinVariable *var);
    void resultDoubleClicked();

public slots:
    void toggleReplace();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    SkinModel2WPtr m_model;
    SkinElementSPtr m_element;
    SkinVariable *m_variable = nullptr;
    QList<SearchResult *> m_hits;
    QMap<QCheckBox *, SearchResult *> m_checkBoxes;
    bool m_replaceMode = false;
};
