#include "resources/bcsampleobject.h"

#include <QDir>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QSaveFile>

#include <cmath>

namespace bcsampleobject {

constexpr double pi = 3.14159265358979323846;

// The globe's surface colour at longitude lon (0..2pi) and latitude lat (-pi/2..pi/2): twelve
// coloured sectors, darker latitude bands, a checker pattern and grid lines every 15 degrees,
// so every turn of the object looks different and the eye can follow the motion.
QColor surfaceColor(double lon, double lat)
{
    const int sector = int(std::floor(lon / (2 * pi) * 12.0)) % 12;
    QColor base = QColor::fromHsvF((sector * 30) / 360.0, 0.65, 0.95);
    const int band = int(std::floor((lat + pi / 2) / pi * 6.0));
    double shade = (band % 2 == 0) ? 1.0 : 0.8;
    const int checkX = int(std::floor(lon / (2 * pi) * 48.0));
    const int checkY = int(std::floor((lat + pi / 2) / pi * 24.0));
    if ((checkX + checkY) % 2 == 0)
        shade *= 0.9;
    const double gridLon = std::fmod(lon * 180.0 / pi, 15.0);
    const double gridLat = std::fmod((lat + pi / 2) * 180.0 / pi, 15.0);
    if (gridLon < 0.6 || gridLat < 0.6)
        shade *= 0.35;
    // A white "front" marker on the equator at longitude 0 shows where the turn starts.
    const double dLon = std::min(lon, 2 * pi - lon);
    if (dLon < 0.12 && std::abs(lat) < 0.12)
        return QColor(255, 255, 255);
    return QColor::fromRgbF(base.redF() * shade, base.greenF() * shade, base.blueF() * shade);
}

} // namespace bcsampleobject

QColor BcSampleObject::keyColor(int column, int row)
{
    return QColor(20 + (column % 36) * 6, 30 + (row % 4) * 60, 140);
}

QString BcSampleObject::cellFileName(int column, int row)
{
    return QStringLiteral("r%1_c%2.jpg").arg(row).arg(column, 2, 10, QLatin1Char('0'));
}

QImage BcSampleObject::renderCell(const Options &options, int column, int row)
{
    using namespace bcsampleobject;
    const int w = std::max(16, options.size.width());
    const int h = std::max(16, options.size.height());
    QImage image(w, h, QImage::Format_RGB32);

    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, h);
    sky.setColorAt(0, QColor(236, 238, 242));
    sky.setColorAt(1, QColor(190, 194, 202));
    painter.fillRect(image.rect(), sky);

    const double turn = 2 * pi * column / std::max(1, options.columns);
    const double tilt = (15.0 * row) * pi / 180.0;
    const double radius = std::min(w, h) * 0.36;
    const double cx = w / 2.0;
    const double cy = h * 0.45;

    // Pedestal: an ellipse seen from the row's height, drawn before the globe.
    const double pedestalY = cy + radius * std::cos(tilt) + radius * 0.05;
    const double pedestalH = radius * 0.9 * std::sin(tilt) + radius * 0.12;
    painter.setRenderHint(QPainter::Antialiasing);
    QRadialGradient stone(QPointF(cx, pedestalY), radius * 1.2);
    stone.setColorAt(0, QColor(120, 112, 104));
    stone.setColorAt(1, QColor(70, 64, 60));
    painter.setPen(Qt::NoPen);
    painter.setBrush(stone);
    painter.drawEllipse(QPointF(cx, pedestalY), radius * 0.9, pedestalH / 2);
    painter.end();

    // The globe, ray-cast per pixel in an orthographic view: rotate the visible point back
    // by the tilt (around the x axis) and the turn (around the y axis) to find its longitude
    // and latitude on the object.
    const double lightX = -0.4, lightY = -0.5, lightZ = 0.77;
    const double ct = std::cos(tilt), st = std::sin(tilt);
    const double cp = std::cos(turn), sp = std::sin(turn);
    const int y0 = std::max(0, int(cy - radius) - 1), y1 = std::min(h - 1, int(cy + radius) + 1);
    const int x0 = std::max(0, int(cx - radius) - 1), x1 = std::min(w - 1, int(cx + radius) + 1);
    for (int py = y0; py <= y1; ++py) {
        QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(py));
        for (int px = x0; px <= x1; ++px) {
            const double u = (px + 0.5 - cx) / radius;
            const double v = (py + 0.5 - cy) / radius;
            const double rr = u * u + v * v;
            if (rr >= 1.0)
                continue;
            const double z = std::sqrt(1.0 - rr);
            // View space: x right, y down, z towards the camera. Undo the tilt first.
            const double ox = u;
            const double oy = v * ct - z * st;
            const double oz = v * st + z * ct;
            // Then undo the turn around the vertical axis.
            const double wx = ox * cp + oz * sp;
            const double wz = -ox * sp + oz * cp;
            double lon = std::atan2(wx, wz);
            if (lon < 0)
                lon += 2 * pi;
            const double lat = -std::asin(std::clamp(oy, -1.0, 1.0));
            const QColor c = surfaceColor(lon, lat);
            const double lambert = std::max(0.0, u * lightX + v * lightY + z * lightZ);
            const double specular = std::pow(std::max(0.0, lambert), 30.0) * 0.35;
            const double light = 0.25 + 0.75 * lambert;
            // Soft edge against the background.
            const double edge = std::clamp((1.0 - std::sqrt(rr)) * radius, 0.0, 1.0);
            const QRgb bg = line[px];
            auto mix = [&](double fg, int back) {
                const double value = std::clamp(fg * light + specular, 0.0, 1.0) * 255.0;
                return int(std::lround(value * edge + back * (1.0 - edge)));
            };
            line[px] = qRgb(mix(c.redF(), qRed(bg)), mix(c.greenF(), qGreen(bg)), mix(c.blueF(), qBlue(bg)));
        }
    }

    if (options.colorKey) {
        QPainter key(&image);
        key.fillRect(QRect(0, 0, 48, 48), keyColor(column, row));
    }
    return image;
}

bool BcSampleObject::writeImages(const Options &options, const QString &folder, QString *error)
{
    if (!QDir().mkpath(folder)) {
        if (error)
            *error = QStringLiteral("Cannot create folder '%1'").arg(folder);
        return false;
    }
    const QDir dir(folder);
    for (int row = 0; row < options.rows; ++row) {
        for (int column = 0; column < options.columns; ++column) {
            const QString path = dir.filePath(cellFileName(column, row));
            QSaveFile file(path);
            if (!file.open(QIODevice::WriteOnly) || !renderCell(options, column, row).save(&file, "JPG", options.quality)
                || !file.flush() || !file.commit()) {
                if (error)
                    *error = QStringLiteral("Cannot write to file '%1'").arg(path);
                return false;
            }
        }
    }
    return true;
}
