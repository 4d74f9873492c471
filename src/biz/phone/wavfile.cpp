/*
 * Writes PCM WAV files as the sound arrives and reads back the header of one. The writer puts a
 * header with zero sizes first, appends only whole frames, and rewrites the header with the real
 * sizes on finish. readWavInfo checks the fixed 44-byte PCM header.
 */
#include "wavfile.h"

#include <QDir>
#include <QFileInfo>
#include <QtEndian>

namespace fd::phone {

namespace {

constexpr qint64 HeaderBytes = 44;
// A RIFF size field is 32 bits; a longer recording stops growing there.
constexpr qint64 MaxData = 0xFFFFFFFFLL - (HeaderBytes - 8);

void put32(QByteArray& b, quint32 v)
{
    char x[4];
    qToLittleEndian(v, x);
    b.append(x, 4);
}

void put16(QByteArray& b, quint16 v)
{
    char x[2];
    qToLittleEndian(v, x);
    b.append(x, 2);
}

QByteArray header(const WavFormat& f, qint64 data)
{
    QByteArray h;
    h.reserve(HeaderBytes);
    h.append("RIFF", 4);
    // The RIFF size counts everything after its own 8 bytes: 16000 data bytes give 16036.
    put32(h, quint32(data + HeaderBytes - 8));
    h.append("WAVEfmt ", 8);
    put32(h, 16);
    put16(h, 1); // PCM
    put16(h, quint16(f.channels));
    put32(h, quint32(f.sampleRate));
    // Byte rate: 8000 Hz mono 16-bit gives 8000 × 2 = 16000.
    put32(h, quint32(f.sampleRate * f.bytesPerFrame()));
    put16(h, quint16(f.bytesPerFrame()));
    put16(h, quint16(f.bitsPerSample));
    h.append("data", 4);
    put32(h, quint32(data));
    return h;
}

} // namespace

bool WavWriter::open(const QString& path, const WavFormat& format)
{
    // A file still open is completed and closed first, so reopening never leaves a header with
    // zero sizes.
    finish();
    if (format.sampleRate <= 0 || format.channels <= 0 || format.bitsPerSample <= 0 || format.bitsPerSample % 8)
        return false;
    QDir().mkpath(QFileInfo(path).absolutePath());
    file_.setFileName(path);
    // NewOnly fails on an existing file.
    if (!file_.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    format_ = format;
    data_ = 0;
    partial_.clear();
    // A short header write removes the file rather than leave a broken one.
    if (file_.write(header(format_, 0)) != HeaderBytes) {
        file_.close();
        file_.remove();
        return false;
    }
    return true;
}

bool WavWriter::write(const QByteArray& pcm)
{
    if (!file_.isOpen())
        return false;
    partial_ += pcm;
    const qint64 frame = format_.bytesPerFrame();
    // Only whole frames go to disk: 5 bytes of 16-bit mono (frame 2) write 4 and keep 1.
    qint64 whole = partial_.size() / frame * frame;
    // Once the data reaches MaxData, nothing more is written and the call still returns true.
    whole = std::min(whole, MaxData - data_);
    if (whole <= 0)
        return true;
    if (file_.write(partial_.constData(), whole) != whole)
        return false;
    data_ += whole;
    partial_.remove(0, whole);
    return true;
}

bool WavWriter::writeSizes()
{
    // The position is restored after the header is rewritten, so later writes still append.
    const qint64 at = file_.pos();
    const bool ok = file_.seek(0) && file_.write(header(format_, data_)) == HeaderBytes && file_.seek(at);
    return ok && file_.flush();
}

bool WavWriter::finish()
{
    if (!file_.isOpen())
        return true;
    const bool ok = writeSizes();
    file_.close();
    partial_.clear();
    return ok;
}

WavInfo readWavInfo(const QString& path)
{
    WavInfo out;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return out;
    const QByteArray h = f.read(HeaderBytes);
    if (h.size() != HeaderBytes || !h.startsWith("RIFF") || h.mid(8, 8) != "WAVEfmt " || h.mid(36, 4) != "data")
        return out;
    const auto* p = reinterpret_cast<const uchar*>(h.constData());
    // Format code 1 is PCM; anything else is reported as not valid.
    if (qFromLittleEndian<quint16>(p + 20) != 1)
        return out;
    out.format.channels = qFromLittleEndian<quint16>(p + 22);
    out.format.sampleRate = int(qFromLittleEndian<quint32>(p + 24));
    out.format.bitsPerSample = qFromLittleEndian<quint16>(p + 34);
    out.dataBytes = qFromLittleEndian<quint32>(p + 40);
    // A file whose header sizes were never completed, or whose length differs from them, reads as
    // not valid.
    out.valid = out.dataBytes == f.size() - HeaderBytes;
    return out;
}

} // namespace fd::phone
