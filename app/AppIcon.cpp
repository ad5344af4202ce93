// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

#include "AppIcon.h"

#include <cstdint>

#include <QImage>
#include <QPixmap>

namespace kubaro::app {

namespace {

// kWindowIconSizes and kWindowIconPixels: premultiplied ARGB, one size
// after another, row by row; written by make_icons.
#include "WindowIconPixels.inc"

} // namespace

QIcon appIcon()
{
    QIcon icon;
    const std::uint32_t* pixels = kWindowIconPixels;
    for (const int size : kWindowIconSizes) {
        const QImage image(reinterpret_cast<const uchar*>(pixels), size, size, static_cast<qsizetype>(size) * 4,
                           QImage::Format_ARGB32_Premultiplied);
        icon.addPixmap(QPixmap::fromImage(image));
        pixels += static_cast<std::ptrdiff_t>(size) * size;
    }
    return icon;
}

} // namespace kubaro::app
