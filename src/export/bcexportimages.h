// Small rules the export steps share about the project's images: their size and the
// names of plain output images.
#pragma once

#include <QRect>
#include <QSize>
#include <QString>

class BcObjectProject;

// The size of the images an output is made from: the crop size when the crop is on,
// else the size of the first image (read from its file when no thumbnail recorded it
// yet). Invalid when neither is known.
QSize exportImageSize(const BcObjectProject &project);
// Why exportImageSize is unknown: the image it is read from, its cell (counted from 1) and
// the reader's reason; empty when the size is known.
QString exportImageSizeProblem(const BcObjectProject &project);
// "Can not read from file '…' (column c, row r): reason" for the photo of a cell (column and
// row counted from 0, named from 1); the reason is the reader's, else found anew.
QString unreadablePhotoMessage(const QString &file, int column, int row, const QString &readerReason);

// "png", "jpg" or "webp" for image formats 0, 1 and 2; empty for any other.
QString outputImageExtension(int imageFormat);

// "<folder>/img_<state>_<row>_<column>.<ext>"; frames after the first of an animated
// project add "_<animation>" so no frame overwrites another.
QString plainOutputImageName(const QString &folder, int column, int row, int state, int animation,
                             const QString &extension);

// The program's name and version as exported files carry it, and its build number.
QString exportProductVersion();
QString exportBuildNumber();
