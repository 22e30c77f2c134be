/*
 * Builds the filter texts from the one list in suffixes(), so a format added there reaches the
 * wildcards and both dialog filters.
 */
#include "common/bcsoundfile.h"

QStringList BcSoundFile::suffixes()
{
    return {QStringLiteral("mp3"), QStringLiteral("ogg"), QStringLiteral("ac3")};
}

QString BcSoundFile::wildcards()
{
    return QStringLiteral("*.") + suffixes().join(QStringLiteral(" *."));
}

QString BcSoundFile::fileFilter()
{
    return tr("Sound Files (%1)").arg(wildcards());
}

QString BcSoundFile::fileDialogFilter()
{
    return fileFilter() + QStringLiteral(";; All Files(*.*)");
}
