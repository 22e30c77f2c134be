#pragma once

#include <QByteArray>
#include <QDialog>
#include <QImage>
#include <QStringList>

class DialogSkinWidgets;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// "Create Component": the user picks a category of the library and a new title, or a
// component of that category to replace, for a piece of the skin the editor hands over
// as XML with its preview picture. The dialog checks the title and asks the library to
// write the file; it writes nothing itself.
class DlgCreateWidget : public QDialog
{
    Q_OBJECT

public:
    DlgCreateWidget(const QByteArray &skinXml, const QImage &preview, DialogSkinWidgets *library, QWidget *parent);

    // The category as the library names it ("User Defined" untranslated).
    QString chosenCategory() const;

    DialogSkinWidgets *library = nullptr;
    QByteArray skinXml;
    QImage preview;
    QRadioButton *newRadio = nullptr;
    QRadioButton *replaceRadio = nullptr;
    QLineEdit *titleEdit = nullptr;
    QComboBox *replaceCombo = nullptr;
    QComboBox *categoryCombo = nullptr;
    QPushButton *addCategoryButton = nullptr;
    QCheckBox *openToolboxCheck = nullptr;
    QStringList titles;

signals:
    void createWidget(QString title, QString category, QByteArray skinXml, QImage preview, bool openToolbox);
    void createCategory(QString title);

public slots:
    void slotNewReplaceToggled();
    void slotCategorySelected();
    void slotAddCategory();
    void accept() override;

private:
    void warn(const QString &text);
};
