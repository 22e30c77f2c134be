// "Edit Skin Configuration": lets an output adapt the skin it uses without editing the
// skin. It reads the skin file into a model of its own and lists the skin's exposed
// colours (default and modified swatch) and its exposed variables (an editor per type);
// OK rewrites the output's two maps, the skin parameters and the modified colours.
#pragma once

#include "skineditor/model/skinmodel2.h"

#include <QDialog>
#include <QMap>
#include <QVariantMap>

class BcColorButton;
class QVBoxLayout;

class DlgSkinConfiguration : public QDialog
{
    Q_OBJECT

public:
    // parameters: variable name -> value text; colors: exposed colour title -> rgba().
    // Both belong to the caller and change only on OK.
    DlgSkinConfiguration(const std::shared_ptr<BcObjectProject> &project, const QString &skinPath,
                         QVariantMap &parameters, QVariantMap &colors, QWidget *parent = nullptr);
    ~DlgSkinConfiguration() override;

    // Whether the skin file was read; a dialog over a skin that failed shows nothing.
    bool isLoaded() const { return m_loaded; }
    QMap<QString, BcColorButton *> defaultColorButtons() const { return m_defaultButtons; }
    QMap<QString, BcColorButton *> modifiedColorButtons() const { return m_modifiedButtons; }
    // The editor made for an exposed variable, by its name.
    QWidget *parameterEditor(const QString &name) const { return m_editors.value(name); }

    void accept() override;

    // Equality of two numbers up to the last few of their significant digits.
    static bool numbersEqual(double a, double b);

private:
    void buildColors(QVBoxLayout *layout);
    void buildParameters(QVBoxLayout *layout);
    // Writes the editors and swatches into the two maps.
    void writeMaps();

    SkinModel2SPtr m_model;
    bool m_loaded = false;
    QVariantMap &m_parameters;
    QVariantMap &m_colors;
    QMap<QString, BcColorButton *> m_defaultButtons;
    QMap<QString, BcColorButton *> m_modifiedButtons;
    QMap<QString, QWidget *> m_editors;
};
