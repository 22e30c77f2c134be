// A line edit that takes a dropped link, or the address of a dropped web image, as if
// it had been typed.
#pragma once

#include <QLineEdit>

class UrlDropLineEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit UrlDropLineEdit(QWidget *parent);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
};
