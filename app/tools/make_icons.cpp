// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

// Writes the program's icon for the desktop's icon theme: PNG files of the
// usual sizes and one scalable SVG, into the hicolor layout under a folder;
// and the pixels of the window icon as C++ arrays, for the program itself.
//   make_icons OUTPUT_FOLDER ICON_NAME PIXELS_FILE
#include <iterator>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>

#include "Artwork.h"

namespace {

QImage draw(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    kubaro::ui::paintAppIcon(painter, QRectF(0, 0, size, size));
    return image;
}

// The sizes an X window is given its icon at: the window manager scales the
// nearest for a title bar, a task bar or a switcher.
constexpr int kWindowIconSizes[] = {16, 32, 48};

bool writePixels(const QString& path)
{
    QByteArray text = "// Made by make_icons from the icon's artwork.\nconstexpr int kWindowIconSizes[] = {";
    for (const int size : kWindowIconSizes)
        text += QByteArray::number(size) + (size == kWindowIconSizes[std::size(kWindowIconSizes) - 1] ? "" : ", ");
    text += "};\nconstexpr std::uint32_t kWindowIconPixels[] = {\n";
    for (const int size : kWindowIconSizes) {
        const QImage image = draw(size);
        for (int y = 0; y < size; ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < size; ++x)
                text += "0x" + QByteArray::number(line[x], 16).rightJustified(8, '0') + (x + 1 < size ? "," : ",\n");
        }
    }
    text += "};\n";
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.flush();
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 4)
        return 2;
    const QString root = QString::fromLocal8Bit(argv[1]);
    const QString name = QString::fromLocal8Bit(argv[2]);
    for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(root).arg(size);
        if (!QDir().mkpath(folder) || !draw(size).save(folder + QLatin1Char('/') + name + QStringLiteral(".png")))
            return 1;
    }
    const QString scalable = root + QStringLiteral("/scalable/apps");
    QFile svg(scalable + QLatin1Char('/') + name + QStringLiteral(".svg"));
    if (!QDir().mkpath(scalable) || !svg.open(QIODevice::WriteOnly))
        return 1;
    if (svg.write(kubaro::ui::appIconSvg()) <= 0)
        return 1;
    return writePixels(QString::fromLocal8Bit(argv[3])) ? 0 : 1;
}
