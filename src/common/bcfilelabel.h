#pragma once

#include <QLabel>
#include <QString>

class QMenu;

// A label that shows a file name, keeps the file's full path for its tool tip and offers
// "Show in Explorer". The shown text is elided in the middle to the label's width.
class BcFileLabel : public QLabel
{
    Q_OBJECT

public:
    explicit BcFileLabel(const QString &text = QString(), QWidget *parent = nullptr,
                         Qt::WindowFlags flags = Qt::WindowFlags());

    // Keeps path (with "/" separators) as the file behind the shown text; the tool tip
    // shows it natively. The shown text is set apart with setText.
    void setFilePath(const QString &path);
    // Shows path natively ("-" when empty) and keeps it as the file path; a URL is shown
    // and kept as given.
    virtual void setFileName(const QString &path);
    // The shown text; empty while "-" is shown.
    QString fileName() const;

    // The menu this label offers now, or null; the caller deletes it.
    virtual QMenu *createContextMenu();

    // The path behind the shown text, with "/" separators; empty when no file is set.
    QString filePath;

protected slots:
    virtual void openInFinder();

protected:
    void paintEvent(QPaintEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    // Shows text as it stands ("-" when empty) and sets the minimum size again.
    void showText(const QString &text);
};
