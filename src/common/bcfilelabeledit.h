#pragma once

#include "common/bcfilelabel.h"

#include <QPointer>

class QPushButton;

// A file label that edits its path: an "Open..." button with a file or folder dialog, a
// context menu (Clear, Edit, Show in Explorer), a text dialog on double click and drops
// of files the filter accepts. Paths inside the base folder are kept relative to it.
// Setting a value emits nothing; only the user's actions emit editingFinished or
// fileDropped.
class BcFileLabelEdit : public BcFileLabel
{
    Q_OBJECT

public:
    explicit BcFileLabelEdit(const QString &text = QString(), QWidget *parent = nullptr,
                             Qt::WindowFlags flags = Qt::WindowFlags());
    ~BcFileLabelEdit() override;

    void setFileName(const QString &path) override;
    // Shows a text that is not a path; clears the file path.
    virtual void setDisplayText(const QString &text);
    // The current value made absolute against the base folder, with "/" separators.
    QString fullFilePath() const;

    QMenu *createContextMenu() override;

    QString baseFolder;
    QString dialogCaption;
    // QFileDialog filter, entries separated by ";;"; also decides which drops are accepted.
    QString fileFilter;
    // Created parentless; the owner lays it out (or leaves it, and this edit deletes it).
    QPushButton *openButton = nullptr;
    bool directoryMode = false;
    bool openExisting = true;
    bool allowClear = true;
    bool absolutePath = false;

signals:
    void editingFinished();
    void fileDropped();

public slots:
    void clear();
    void openFileDialog();

protected slots:
    void clearFile();
    void editFile();
    void openInFinder() override;

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    QPointer<QPushButton> m_openButton;
};
