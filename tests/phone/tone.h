#pragma once
// Sound for tests: a short tone written through the WAV writer as a recording
// starts; the file is complete when the recording ends.
#include "biz/phone/callerbox.h"
#include "biz/phone/wavfile.h"

namespace phonetest {

class ToneSource final : public fd::phone::SoundSource {
public:
    struct Take final : fd::phone::SoundRecording {
        fd::phone::WavWriter writer;
    };
    std::unique_ptr<fd::phone::SoundRecording> record(const QString& file) override
    {
        auto take = std::make_unique<Take>();
        if (!take->writer.open(file, {}))
            return nullptr;
        QByteArray pcm;
        for (int i = 0; i < Samples; ++i) {
            const qint16 sample = qint16((i % 16) * 1000 - 8000);
            pcm.append(reinterpret_cast<const char*>(&sample), 2);
        }
        take->writer.write(pcm);
        ++started;
        return take;
    }
    static constexpr int Samples = 800;
    int started = 0;
};

} // namespace phonetest
