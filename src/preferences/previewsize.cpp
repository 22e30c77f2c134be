#include "preferences/previewsize.h"

#include <QCoreApplication>
#include <QSettings>

namespace previewsize {
const char arrayKey[] = "skineditor/skinpreviewsizes";
}

QString PreviewSize::sizeText() const
{
    return QStringLiteral("%1x%2").arg(width).arg(height);
}

PreviewSize PreviewSize::fromText(const QString &description, const QString &sizeText)
{
    const int cross = int(sizeText.indexOf(QLatin1Char('x')));
    PreviewSize size;
    size.description = description;
    size.width = sizeText.left(cross).toInt();
    size.height = cross < 0 ? 0 : sizeText.mid(cross + 1).toInt();
    return size;
}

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
    QSettings settings;
    const int count = settings.beginReadArray(QLatin1String(previewsize::arrayKey));
    for (int i = 0; i < count; ++i) {
        settings.setArrayIndex(i);
        PreviewSize size;
        size.description = settings.value(QStringLiteral("description")).toString();
        size.width = settings.value(QStringLiteral("width")).toInt();
        size.height = settings.value(QStringLiteral("height")).toInt();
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
    QSettings settings;
    // Elements beyond the new count would linger in the store otherwise.
    settings.remove(QLatin1String(previewsize::arrayKey));
    settings.beginWriteArray(QLatin1String(previewsize::arrayKey), int(sizes.size()));
    for (int i = 0; i < sizes.size(); ++i) {
        settings.setArrayIndex(i);
        settings.setValue(QStringLiteral("description"), sizes.at(i).description);
        settings.setValue(QStringLiteral("width"), sizes.at(i).width);
        settings.setValue(QStringLiteral("height"), sizes.at(i).height);
    }
    settings.endArray();
}
