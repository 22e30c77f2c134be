// The bar above the canvas that shows the path to the entered container: the skin, each
// scroll area and cloner on the way down, and the entered container. Clicking an earlier
// step leaves the containers inside it; the bar is hidden while none is entered.
#pragma once

#include "skineditor/model/skinmodel2.h"

#include <QMap>
#include <QWidget>

class QHBoxLayout;
class QLabel;

class BreadcrumbsWidget : public QWidget
{
    Q_OBJECT

public:
    explicit BreadcrumbsWidget(const SkinModel2SPtr &model, QWidget *parent = nullptr);

public slots:
    // Rebuilds the bar from the model's entered container.
    void updateBreadcrumbs();

private slots:
    void breadcrumbElementClicked();

private:
    SkinModel2WPtr m_model;
    QHBoxLayout *m_layout = nullptr;
    // The element each label of the last build stands for.
    QMap<QLabel *, SkinElementSPtr> crumbElements;
};
