// The named window sizes at which the skin editor can show its live preview, kept in the
// settings array skineditor/skinpreviewsizes; four built-in sizes stand in while that
// array has no elements.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

struct PreviewSize {
    QString description;
    int width = 0;
    int height = 0;

    // "310x352".
    QString sizeText() const;
    // Width before the first "x", height after it; a part that is no number reads as 0.
    static PreviewSize fromText(const QString &description, const QString &sizeText);
};

QStringList defaultPreviewSizeNames();
QStringList defaultPreviewSizeValues();

// The stored list, or the built-in sizes when none is stored.
QList<PreviewSize> readPreviewSizes();
// Stores the list as it is, an empty one as an array of zero elements.
void writePreviewSizes(const QList<PreviewSize> &sizes);
