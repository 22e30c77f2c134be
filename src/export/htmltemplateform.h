// The options form of an HTML template: the template's form script calls the script
// object `form` to lay out one labelled control per option in a two-column grid, and to
// declare the file types offered for the page. The output panel shows the grid and
// stores the values; the output dock builds a form only to read a new template's defaults.
#pragma once

#include "export/htmltemplate.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <memory>

class QGridLayout;
class QLineEdit;
class QPushButton;
class QWidget;

class HtmlTemplateForm : public QObject
{
    Q_OBJECT

public:
    // Runs the template's form script with the globals `form`, `config` (only when a
    // configuration root is given) and `output`, under the template engine's time limit.
    // Controls go into `layout` when one is given, else into the form's own widget.
    // Throws BcException when the script ends with an uncaught error or runs too long.
    HtmlTemplateForm(const HtmlTemplateScripts &scripts, const BcProjectSPtr &project, QObject *configurationRoot,
                     QObject *outputItem, QGridLayout *layout = nullptr);
    ~HtmlTemplateForm() override;

    // The current value of every option, keyed by id.
    QVariantMap values() const;
    // Puts stored values back into the controls; ids without a control are ignored.
    void restoreValues(const QVariantMap &values);

    // The form's own widget; it belongs to the form, even while shown in a scroll area.
    QWidget *widget() const { return m_widget; }
    // The page file types the template offers: shown text and file extension, in
    // declaration order.
    const QList<QPair<QString, QString>> &outputFormats() const { return m_outputFormats; }
    // The control of an option, or null.
    QWidget *control(const QString &id) const { return m_widgets.value(id); }

    // The script API.
    Q_INVOKABLE void addLineEdit(const QString &id, const QString &label, int len = 0,
                                 const QString &def = QString());
    Q_INVOKABLE void addCheckBox(const QString &id, const QString &label, bool def = false);
    Q_INVOKABLE void addSpinBox(const QString &id, const QString &label, int def = 0, int minRange = 0,
                                int maxRange = 100);
    Q_INVOKABLE void addComboBox(const QString &id, const QString &label, const QVariantMap &items,
                                 const QString &def = QString());
    Q_INVOKABLE void addColorButton(const QString &id, const QString &label, const QString &def = QString());
    Q_INVOKABLE void addFileNameInput(const QString &id, const QString &label, const QString &text,
                                      const QString &filter, const QString &def = QString());
    Q_INVOKABLE void addLine();
    Q_INVOKABLE void addText(const QString &label);
    Q_INVOKABLE void addOutputFormat(const QString &text, const QString &ext);

    // A colour as an option value: "#rrggbb" when opaque, "rgba(r,g,b,alpha)" otherwise,
    // empty for no colour; and back.
    static QString colorText(const QColor &color);
    static QColor colorFromText(const QString &text);

public slots:
    void linkActivated(const QString &link);
    void openFileNameInput();

private:
    struct FileInput
    {
        QString caption;
        QString filter;
        QLineEdit *edit = nullptr;
    };

    // The label in column 0 and the control (or its row) in column 1 of the next row.
    void addLabelled(const QString &id, const QString &label, QWidget *control, bool withStretch);
    void addFullRow(QWidget *widget);
    QWidget *gridOwner() const;

    QMap<QString, QWidget *> m_widgets;
    QMap<QPushButton *, FileInput> m_fileInputs;
    std::weak_ptr<BcProject> m_project;
    QList<QPair<QString, QString>> m_outputFormats;
    int m_row = 0;
    QPointer<QWidget> m_widget;
    QGridLayout *m_layout = nullptr;
};

// Runs the form script of the template and returns the filled form; the caller owns it.
// Throws BcException as the constructor does.
HtmlTemplateForm *buildHtmlTemplateForm(const HtmlTemplateScripts &scripts, QGridLayout *layout,
                                        const BcProjectSPtr &project, QObject *configurationRoot,
                                        QObject *outputItem);
