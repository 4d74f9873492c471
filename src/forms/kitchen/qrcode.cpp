/*
 * Encodes a text with libqrencode at medium error correction and paints it as a white square image
 * of black modules; the result is a null image when encoding fails or the scale is below 1.
 */
#include "qrcode.h"

#include <QPainter>
#include <memory>
#include <qrencode.h>

namespace fd::ui {

QImage qrImage(const QString& text, int scale)
{
    const QByteArray utf8 = text.toUtf8();
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeString8bit(utf8.constData(), 0, QR_ECLEVEL_M), &QRcode_free);
    if (!code || scale < 1)
        return {};
    constexpr int Quiet = 4; // modules of white border
    // The width is the module count plus a four-module border on each side, times the scale: a
    // 25-module code at scale 6 gives (25 + 8) × 6 = 198 pixels a side.
    const int size = (code->width + 2 * Quiet) * scale;
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    for (int y = 0; y < code->width; ++y)
        for (int x = 0; x < code->width; ++x)
            if (code->data[y * code->width + x] & 1)
                p.fillRect((x + Quiet) * scale, (y + Quiet) * scale, scale, scale, Qt::black);
    return image;
}

} // namespace fd::ui
