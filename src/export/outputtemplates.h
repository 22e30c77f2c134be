// Output templates: files in the user's output template folder that hold the complete
// settings of one output, so that a new output can start from them.
#pragma once

#include <QDir>
#include <QDomNode>
#include <QString>
#include <QStringList>

// BcAppSettings::outputTemplateFolder when set (taken as it is), else
// ".../BrambleCrestSoftware/Turnscope4/OutputTemplates" in the user's data folder,
// created when missing.
QDir outputTemplateDirectory();

// The file of a template name in the output template folder: name + ".bct".
QString outputTemplatePath(const QString &name);

// The names of the "*.bct" files of the folder (complete base names), sorted by file
// name ignoring case. Files put there by other means keep whatever names they have.
QStringList outputTemplateNames();

// Whether a name typed in the dock is letters, digits and "_" only (and not empty).
bool isValidOutputTemplateName(const QString &name);

// Writes a deep copy of one output element as the only node of a template file: UTF-8,
// one space of indentation per level, no XML declaration. The file is replaced whole or
// left as it was.
bool writeOutputTemplate(const QString &path, const QDomNode &outputElement);
