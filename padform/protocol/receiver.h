// Byte-at-a-time frame receiver shared by the serial and the TCP link.
#pragma once

#include "frame.h"

#include <optional>

namespace padform {

class Receiver {
public:
    // Feeds one byte; returns the frame it completes when its checksum is accepted.
    std::optional<Frame> push(quint8 byte, Link link);

    // Idle: waiting for STX. A fresh receiver is idle, so bytes before the first STX
    // can never be taken as the head of a frame.
    bool idle() const { return state_ == kIdle; }

private:
    enum : int { kAddress = 0, kControl = 1, kCommand = 2, kData = 3, kHigh = 4, kLow = 5,
                 kIdle = 6, kBase = 128 };
    int state_ = kIdle;
    quint8 sum_ = 0;
    Frame pending_;
    QByteArray data_;
};

} // namespace padform
