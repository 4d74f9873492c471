#pragma once
// A QR code of a text as an image, for pairing a tablet by its camera.
#include <QImage>
#include <QString>

namespace fd::ui {

// The code's modules as black squares of `scale` pixels with the quiet zone
// the standard asks for around them; a null image when the text does not fit.
QImage qrImage(const QString& text, int scale);

} // namespace fd::ui
