// The sample object that ships with Turnscope: a procedurally rendered, textured globe on a
// pedestal, photographed all round in columns (turn angle) and rows (tilt), so the program
// can show and export an object movie without any downloaded photographs.
#pragma once

#include <QImage>
#include <QSize>
#include <QString>

class BcSampleObject
{
public:
    struct Options {
        int columns = 36;
        int rows = 3;
        QSize size = QSize(800, 600);
        int quality = 90;
        // Paints a solid block in the top-left corner whose colour tells column and row
        // (see keyColor), so a test can read which image a viewer shows.
        bool colorKey = false;
    };

    // The picture of one cell; column 0 faces the camera, each column turns the object by
    // 360 / columns degrees, each row looks down 15 degrees more than the one before.
    static QImage renderCell(const Options &options, int column, int row);

    // The colour of the key block of a cell.
    static QColor keyColor(int column, int row);

    // File name of a cell inside the sample folder, for example "r1_c07.jpg".
    static QString cellFileName(int column, int row);

    // Renders every cell into folder as JPEG files (written through QSaveFile). Returns false
    // with a message in *error when a file cannot be written.
    static bool writeImages(const Options &options, const QString &folder, QString *error = nullptr);
};
