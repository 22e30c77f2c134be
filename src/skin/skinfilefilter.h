// The one name skin files go by in every file dialog, the editor's and the output dock's.
#pragma once

#include <QCoreApplication>
#include <QString>

inline QString skinFileFilter()
{
    return QCoreApplication::translate("Skin", "Bramble Crest Skin (*.bcsk)");
}
