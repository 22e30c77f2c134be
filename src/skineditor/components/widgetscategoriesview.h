#pragma once

#include <QList>
#include <QPair>
#include <QScrollArea>
#include <QStringList>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QMimeData;
class QVBoxLayout;

// One row of the category list: the category's symbol and name; a user category's
// name is edited in place, and items dropped on a user category move into it.
class CategoryWidget : public QWidget
{
    Q_OBJECT

public:
    CategoryWidget(const QString &name, bool builtIn, QWidget *parent);

    void setActive(bool active);
    // Opens the name for editing, empty when startEmpty.
    void startEditing(bool startEmpty);
    void setName(const QString &name);
    // The folder of this category below the components folder.
    QString folderPath() const;

    // The dragged library item's kind (0 component, 1 icon, 2 Lottie) and file path;
    // -1 when the data carries none.
    static int draggedItem(const QMimeData *data, QString *path);
    // Asks to move the dropped item into this category, or refuses with a warning.
    void dropItem(const QMimeData *data);

    QString name;
    bool builtIn;
    // Whether a file lies in a built-in category; set by the list.
    std::function<bool(const QString &)> isBuiltInFile;
    QLabel *iconLabel;
    QLabel *nameLabel;
    QLineEdit *nameEdit;

signals:
    void categoryClicked(QString category, bool ctrlPressed, bool shiftPressed);
    void categoryRenamed(QString oldName, QString newName);
    void widgetMoved(QString fileName, QString category);

public slots:
    void categoryEdited();
    void showContextMenu(const QPoint &pos);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
};

// The list of library categories: built-in ones first, then "User Defined", then the
// user's others. Clicks ask for the set of active categories; the dialog answers.
class WidgetsCategoriesView : public QScrollArea
{
    Q_OBJECT

public:
    explicit WidgetsCategoriesView(QWidget *parent);

    void setCategories(const QList<QPair<QString, bool>> &pairs);
    void addCategory(const QString &name, bool edit);
    void removeActiveCategories();
    void renameCategory(const QString &oldName, const QString &newName);
    void setActiveCategories(const QStringList &categories);
    CategoryWidget *row(const QString &name) const;
    // Whether the file lies in the folder of one of the built-in categories.
    bool isBuiltInFile(const QString &filePath) const;

    QStringList categories;
    QList<CategoryWidget *> rows;
    QStringList activeCategories;
    QWidget *content;
    QVBoxLayout *layout;
    int anchorIndex = 0;

public slots:
    void selectAllCategories();
    void emitActiveCategoriesChanged(const QString &category, bool ctrlPressed, bool shiftPressed);
    void emitCategoryRenamed(const QString &oldName, const QString &newName);
    void emitWidgetMoved(const QString &fileName, const QString &category);

signals:
    void activeCategoriesChanged(QStringList categories);
    void categoryRenamed(QString oldName, QString newName);
    void widgetMoved(QString fileName, QString category);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    CategoryWidget *createRow(const QString &name, bool builtIn);
};
