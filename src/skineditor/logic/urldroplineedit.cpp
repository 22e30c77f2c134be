/*
 * Accepts dragged URLs and puts the first one, or the address of an image found in the
 * accompanying HTML, into the field, then reports it as a user edit.
 */
#include "skineditor/logic/urldroplineedit.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>

UrlDropLineEdit::UrlDropLineEdit(QWidget *parent)
    : QLineEdit(parent)
{
    setAcceptDrops(true);
}

void UrlDropLineEdit::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasUrls()) {
        event->setDropAction(Qt::LinkAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void UrlDropLineEdit::dropEvent(QDropEvent *event)
{
    const QMimeData *data = event->mimeData();
    if (!data->hasUrls() || data->urls().isEmpty()) {
        event->ignore();
        return;
    }
    QString text = data->urls().constFirst().toDisplayString();
    // An image dragged from a web page comes with the link around it; the image's own
    // address is what the field wants.
    if (data->hasHtml()) {
        const QString html = data->html();
        if (html.contains(QLatin1String("img src="))) {
            // With img src="a.png" in the HTML, from lands just after the opening quote and end on
            // the closing one, giving a.png. Without a quoted, non-empty address the link stays.
            const QString marker = QStringLiteral("img src=\"");
            const int start = html.indexOf(marker, 0, Qt::CaseInsensitive);
            if (start >= 0) {
                const int from = start + int(marker.size());
                const int end = html.indexOf(QLatin1Char('"'), from);
                if (end > from)
                    text = html.mid(from, end - from);
            }
        }
    }
    // setText does not emit textEdited by itself, so code listening for typing would miss the
    // drop.
    setText(text);
    emit textEdited(text);
    event->acceptProposedAction();
}
