// Headers nearly every translation unit of the program includes; compiled once per target.
#pragma once
#ifdef __cplusplus
#include <QtCore/QtCore>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtXml/QDomDocument>
#include <QtXml/QDomElement>
#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>
#endif
