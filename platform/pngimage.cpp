/*
 * Turns palette indices and an RGB palette into the bytes of an 8-bit indexed PNG, through a Qt
 * indexed image saved into an in-memory buffer. Any bad argument or failed save gives an empty
 * vector.
 */
#include "platform/pngimage.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QList>

#include <cstring>

std::vector<uint8_t> EncodeIndexedPng(const uint8_t* pixels, int width, int height, const uint8_t* palette,
                                      int colours)
{
    if (!pixels || !palette || width <= 0 || height <= 0 || colours <= 0 || colours > 256) return {};
    QImage image(width, height, QImage::Format_Indexed8);
    if (image.isNull()) return {};
    QList<QRgb> table;
    for (int i = 0; i < colours; ++i) table.append(qRgb(palette[3 * i], palette[3 * i + 1], palette[3 * i + 2]));
    image.setColorTable(table);
    for (int y = 0; y < height; ++y) {
        // Copied row by row because QImage pads scan lines to four bytes: a width of 5 takes 8
        // bytes a line, so a single block copy would shift the rows.
        std::memcpy(image.scanLine(y), pixels + static_cast<size_t>(y) * width, static_cast<size_t>(width));
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) return {};
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}
