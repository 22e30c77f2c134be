/*
 * Loads and saves the preview size list through QSettings, and converts a size to and from its
 * text form. Reading falls back to the built-in sizes, assembled from two parallel lists by the
 * same parser. Since a stored array of zero elements also reads as count 0, saving an empty list
 * brings the built-in sizes back at the next read.
 */
#include "preferences/previewsize.h"

#include "common/bcappsettings.h"

#include <QCoreApplication>
#include <QSettings>

QString PreviewSize::sizeText() const
{
    return QStringLiteral("%1x%2").arg(width).arg(height);
}

PreviewSize PreviewSize::fromText(const QString &description, const QString &sizeText)
{
    // "310x352" gives cross 3, hence width 310 and height 352. Without an "x" cross is -1 and
    // left(-1) returns the whole text, so "310" becomes width 310, height 0.
    const int cross = int(sizeText.indexOf(QLatin1Char('x')));
    PreviewSize size;
    size.description = description;
    size.width = sizeText.left(cross).toInt();
    size.height = cross < 0 ? 0 : sizeText.mid(cross + 1).toInt();
    return size;
}

// Order matters: readPreviewSizes() pairs each name with the value at the same index, so both
// lists must keep equal length.
QStringList defaultPreviewSizeNames()
{
    return {QCoreApplication::translate("PreviewSize", "iPhone Portrait (320px)"),
            QCoreApplication::translate("PreviewSize", "iPhone Landscape (480px)"),
            QCoreApplication::translate("PreviewSize", "iPad Portrait (768px)"),
            QCoreApplication::translate("PreviewSize", "iPad Landscape (1024px)")};
}

QStringList defaultPreviewSizeValues()
{
    return {QStringLiteral("310x352"), QStringLiteral("468x202"), QStringLiteral("750x920"),
            QStringLiteral("1010x660")};
}

QList<PreviewSize> readPreviewSizes()
{
    QList<PreviewSize> sizes;
    using Keys = BcAppSettings::SkinPreviewSizes;
    QSettings settings;
    const int count = settings.beginReadArray(Keys::arrayKey());
    for (int i = 0; i < count; ++i) {
        settings.setArrayIndex(i);
        PreviewSize size;
        size.description = settings.value(Keys::descriptionKey()).toString();
        size.width = settings.value(Keys::widthKey()).toInt();
        size.height = settings.value(Keys::heightKey()).toInt();
        sizes.append(size);
    }
    settings.endArray();
    if (count > 0)
        return sizes;
    const QStringList names = defaultPreviewSizeNames();
    const QStringList values = defaultPreviewSizeValues();
    for (int i = 0; i < names.size(); ++i)
        sizes.append(PreviewSize::fromText(names.at(i), values.at(i)));
    return sizes;
}

void writePreviewSizes(const QList<PreviewSize> &sizes)
{
    using Keys = BcAppSettings::SkinPreviewSizes;
    QSettings settings;
    // Elements beyond the new count would linger in the store otherwise.
    settings.remove(Keys::arrayKey());
    // Passing the size stores the count at once, so an empty list, whose loop body never runs,
    // still records zero.
    settings.beginWriteArray(Keys::arrayKey(), int(sizes.size()));
    for (int i = 0; i < sizes.size(); ++i) {
        settings.setArrayIndex(i);
        settings.setValue(Keys::descriptionKey(), sizes.at(i).description);
        settings.setValue(Keys::widthKey(), sizes.at(i).width);
        settings.setValue(Keys::heightKey(), sizes.at(i).height);
    }
    settings.endArray();
}
