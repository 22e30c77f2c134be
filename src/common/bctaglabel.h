#pragma once

#include <QImage>
#include <QLabel>
#include <QPoint>
#include <QString>

class QLineEdit;

// One tag shown as a rounded chip, with a cross that removes it. Chips can be dragged
// elsewhere ("vistaloom/tag") and, when asked for, offer a menu to rename the tag or
// take it out of the project. The chip's identity is its text, or its key for Keyed chips.
class BcTagLabel : public QLabel
{
    Q_OBJECT

public:
    enum TagType { Plain = 0, Text = 1, Distance = 2, Keyed = 3 };
    Q_ENUM(TagType)

    BcTagLabel(const QString &text, TagType type, bool contextMenuEnabled, bool draggable, bool readOnly,
               QWidget *parent);

    // Owners call it after changing the text or readOnly.
    void computeSize();
    QString identity() const;

    int chipWidth = 0;
    int chipHeight = 0;
    int removeIconX = 10000;
    int textBaseline = 0;
    int captionWidth = 0;
    TagType type;
    QString key;
    QImage removeIcon;
    QImage arrowIcon;
    QString unitSuffix;
    QPoint pressPosition;
    bool draggable;
    bool readOnly;
    bool contextMenuEnabled;

    // The symbols the "Tag Symbol" dialog offers, in order.
    static QStringList tagSymbols();

signals:
    void tagRemoved(const QString &tag);
    void tagRemovedFromProject(const QString &tag);
    void tagRenamed(const QString &oldName, const QString &newName);
    void tagInverted(BcTagLabel::TagType type, const QString &tag);
    void tagColorAssigned(const QString &tag, const QString &color);
    void tagSymbolAssigned(const QString &tag, const QString &symbol, const QString &color);
    void tagUnmuted(const QString &tag);
    void autoTagExported(const QString &tag, const QString &value);
    void saveStandardTag(const QString &tag, const QString &color);
    void dragInProgress(bool v);

public slots:
    void tagColorSelected(const QString &color);
    void tagUnmuteSelected();
    void showSymbolsDialog();
    void symbolClicked();
    void showContextMenu(const QPoint &position);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    qreal logicalWidth(const QImage &image) const;
    qreal logicalHeight(const QImage &image) const;
    bool overRemoveIcon(int x) const;

    // The symbol field of the open "Tag Symbol" dialog.
    QLineEdit *symbolEdit = nullptr;
};
