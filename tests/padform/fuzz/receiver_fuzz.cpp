// libFuzzer target: arbitrary bytes through the receiver, and arbitrary frames (with a good
// checksum, which random bytes rarely have) through dispatch and the reply rules.
#include "protocol/engine.h"
#include "protocol/prepack.h"

#include <cstddef>
#include <cstdint>

namespace {

// Each raised event is answered by calling back into the engine and writing the fuzzed answer.
// With refuse set, 128 is first added to the command.
struct Host : padform::EngineHost {
    padform::Engine* engine = nullptr;
    QString answer;
    bool refuse = false;
    padform::Output out = padform::Output::Tcp;

    bool raise(padform::Event) override
    {
        engine->takeFieldItem();
        (void)engine->fieldsText();
        (void)engine->version();
        if (refuse)
            engine->setCommand(engine->command() + 128);
        engine->writeInput(answer);
        return true;
    }
    padform::Output output() const override { return out; }
    void send(const QByteArray& frame, padform::Output) override
    {
        // An oversized outgoing frame stops the process, so the fuzzer reports it as a crash.
        if (frame.size() > padform::kMaxFrame)
            __builtin_trap();
    }
    void log(const QString&, int) override {}
    void status(const QString&) override {}
    void alert(const QString&, const QString&) override {}
    padform::MenuLayout menuLayout() override { return {{QStringLiteral("菜单"), 0}}; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The first byte is needed as the mode.
    if (size < 1)
        return 0;
    Host host;
    padform::Engine engine(host);
    // raise dereferences this pointer, so it must be set before anything is fed.
    host.engine = &engine;
    engine.setDebug(true);
    // Mode bits: 1 serial link, 2 serial output, 4 refuse, 8 build a checksummed frame, 16 take
    // the base prefix from rest[3].
    const uint8_t mode = data[0];
    const auto link = mode & 1 ? padform::Link::Serial : padform::Link::Tcp;
    host.out = mode & 2 ? padform::Output::Serial : padform::Output::Tcp;
    host.refuse = mode & 4;
    const QByteArrayView rest(reinterpret_cast<const char*>(data) + 1,
                              static_cast<qsizetype>(size - 1));
    // The second half of the remaining bytes becomes the answer text.
    host.answer = padform::fromGbk(rest.sliced(rest.size() / 2));
    if (mode & 8 && rest.size() >= 4) {
        // A well-formed frame around fuzzed fields; sent twice to reach the repeat paths.
        const QByteArray frame = padform::buildFrame(
            static_cast<quint8>(rest[0]), static_cast<quint8>(rest[1]),
            static_cast<quint8>(rest[2]), rest.sliced(3), mode & 16 ? rest[3] : -1);
        engine.feed(frame, link);
        engine.feed(frame, link);
    } else {
        engine.feed(rest, link);
    }
    // The same bytes are also parsed as a pre_pack file.
    padform::readPrepack(rest, engine.records());
    return 0;
}
