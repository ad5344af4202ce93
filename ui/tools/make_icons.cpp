// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

// Writes the program's icon for the desktop's icon theme: PNG files of the
// usual sizes and one scalable SVG, into the hicolor layout under a folder.
//   make_icons OUTPUT_FOLDER ICON_NAME
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>

#include "Artwork.h"

int main(int argc, char* argv[])
{
    if (argc != 3)
        return 2;
    const QString root = QString::fromLocal8Bit(argv[1]);
    const QString name = QString::fromLocal8Bit(argv[2]);
    for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(root).arg(size);
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        kubaro::ui::PaintAppIcon(painter, QRectF(0, 0, size, size));
        painter.end();
        if (!QDir().mkpath(folder) || !image.save(folder + QLatin1Char('/') + name + QStringLiteral(".png")))
            return 1;
    }
    const QString scalable = root + QStringLiteral("/scalable/apps");
    QFile svg(scalable + QLatin1Char('/') + name + QStringLiteral(".svg"));
    if (!QDir().mkpath(scalable) || !svg.open(QIODevice::WriteOnly))
        return 1;
    return svg.write(kubaro::ui::AppIconSvg()) > 0 ? 0 : 1;
}
