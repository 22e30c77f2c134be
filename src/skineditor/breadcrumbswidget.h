// The bar above the canvas that shows the path to the entered container; hidden while
// no container is entered.
#pragma once

#include "skineditor/skinmodel2.h"

#include <QWidget>

class QLabel;

class BreadcrumbsWidget : public QWidget
{
    Q_OBJECT

public:
    explicit BreadcrumbsWidget(const SkinModel2SPtr &model, QWidget *parent = nullptr);

public slots:
    void updateBreadcrumbs();

private:
    SkinModel2WPtr m_model;
    QLabel *m_path = nullptr;
};
