// The request log of the preview server's window: the newest lines, one row each, in a
// fixed-pitch font without wrapping. A busy server sends thousands of lines a second,
// and a text document shapes every line it takes in to know its width; rows of one
// height are laid out only as they come into view, so the window costs the serving
// core next to nothing per request. The lines are plain text: paths from the network
// are never read as markup.
#pragma once

#include "webserver/bchttprequestlog.h"

#include <QListView>
#include <QStringList>

class BcServerLogModel;

class BcServerLogView : public QListView
{
    Q_OBJECT

public:
    // Keeps the newest maxLines lines, each cut to the request log's length.
    explicit BcServerLogView(int maxLines, QWidget *parent = nullptr);

    void appendLine(const QString &line);
    // Lines that hold line ends become as many rows.
    void appendLines(const QStringList &lines);
    // The request log's lines, kept in their parts until a row is shown.
    void appendLines(const BcHttpRequestLog::Lines &lines);
    void clear();
    // The lines kept, one per text line.
    QString toPlainText() const;
    int lineCount() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                     const QList<int> &roles = QList<int>()) override;

private:
    BcServerLogModel *m_model;
};
