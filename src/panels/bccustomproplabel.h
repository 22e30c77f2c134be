// The label of one custom property row: the property's description, and a context menu
// to delete the property or change its description or default value.
#pragma once

#include <QString>
#include <QWidget>

#include <memory>

class BcObjectProject;
class QLabel;
class QMenu;

class BcCustomPropLabel : public QWidget
{
    Q_OBJECT

public:
    BcCustomPropLabel(const std::shared_ptr<BcObjectProject> &project, const QString &varName,
                      QWidget *parent = nullptr);

    QString varName() const { return m_varName; }
    QString text() const;
    // The menu a right click opens; the caller owns it.
    QMenu *createContextMenu();

signals:
    void descriptionEdited(const QString &varName, const QString &newDescription, const QString &defaultValue);
    void defaultValueEdited(const QString &varName, const QString &description, const QString &newDefaultValue);
    void propDeleted(const QString &varName);

public slots:
    void showContextMenu(const QPoint &pos);

private slots:
    void editDescription();
    void editDefaultValue();

private:
    std::weak_ptr<BcObjectProject> m_project;
    QString m_varName;
    QLabel *m_label = nullptr;
};
