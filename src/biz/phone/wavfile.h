#pragma once
// A PCM WAV file written as the sound comes in: the header is written first
// with zero sizes and completed when the file is finished, so a recording cut
// off by a crash still opens as the sound up to the last write.
#include <QFile>
#include <QString>

namespace fd::phone {

struct WavFormat {
    int sampleRate = 8000;
    int channels = 1;
    int bitsPerSample = 16;
    int bytesPerFrame() const { return channels * bitsPerSample / 8; }
};

class WavWriter {
public:
    WavWriter() = default;
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;
    ~WavWriter() { finish(); }

    // Creates the file (and its folder); false when it cannot be written or
    // already exists: a recording never overwrites another.
    bool open(const QString& path, const WavFormat& format);
    bool isOpen() const { return file_.isOpen(); }
    // Appends samples; a trailing partial frame is kept for the next write.
    bool write(const QByteArray& pcm);
    // Completes the sizes in the header and closes the file.
    bool finish();
    qint64 dataBytes() const { return data_; }

private:
    bool writeSizes();
    QFile file_;
    WavFormat format_;
    qint64 data_ = 0;
    QByteArray partial_;
};

// The format of a WAV file as its header says; nullopt-like `valid` false for
// anything that is not a PCM WAV file.
struct WavInfo {
    bool valid = false;
    WavFormat format;
    qint64 dataBytes = 0;
};
WavInfo readWavInfo(const QString& path);

} // namespace fd::phone
