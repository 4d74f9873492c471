/*
 * Reassembles frames from a byte stream one byte at a time. Each byte is folded into a running
 * XOR, so a valid frame leaves it at zero once both checksum digits are in. The state moves from
 * address (with an optional base) through control, command and data to the two hex digits. A frame
 * is returned only when its checksum is accepted; otherwise it is dropped without notice and the
 * receiver stays idle until the next STX.
 */
#include "receiver.h"

namespace padform {

static int hexValue(quint8 c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    // A non-hex digit adds nothing to the sum, so the frame is then accepted only if the remaining
    // bytes happen to cancel out.
    return -1;
}

std::optional<Frame> Receiver::push(quint8 b, Link link)
{
    // STX restarts reception anywhere except inside the checksum digits.
    if (b == kStx && state_ != kHigh && state_ != kLow) {
        state_ = kAddress;
        sum_ = kStx;
        data_.clear();
        pending_ = Frame{};
        return std::nullopt;
    }
    // kBase is 128, above kHigh, so it needs its own test. The XOR here covers the header, the
    // data and the closing ETX.
    if (state_ < kHigh || state_ == kBase) {
        sum_ ^= b;
        switch (state_) {
        case kAddress:
            // A 0x05 in the address position announces a base byte. After that byte the state
            // returns to kAddress to read the real address.
            if (b == kBasePrefix)
                state_ = kBase;
            else {
                pending_.palm = b;
                state_ = kControl;
            }
            break;
        case kBase:
            pending_.base = b;
            state_ = kAddress;
            break;
        case kControl:
            pending_.control = b;
            state_ = kCommand;
            break;
        case kCommand:
            pending_.command = b;
            state_ = kData;
            break;
        case kData:
            if (b == kEtx)
                state_ = kHigh;
            else if (data_.size() >= kMaxRequestData)
                state_ = kIdle;  // dropped; the next STX starts over
            else
                data_.append(static_cast<char>(b));
            break;
        }
        return std::nullopt;
    }
    if (state_ == kHigh) {
        const int v = hexValue(b);
        if (v >= 0)
            sum_ ^= static_cast<quint8>(v << 4);
        state_ = kLow;
        return std::nullopt;
    }
    if (state_ == kLow) {
        const int v = hexValue(b);
        if (v >= 0)
            sum_ ^= static_cast<quint8>(v);
        state_ = kIdle;
        // Some terminals leave STX out of the checksum; only the serial link allows that.
        const bool ok = sum_ == 0 || (link == Link::Serial && sum_ == kStx);
        if (!ok)
            return std::nullopt;
        pending_.lines = wireDataToLines(data_);
        data_.clear();
        // pending_ is left moved-from, but the next STX resets it to a fresh Frame before it is
        // used again.
        return std::move(pending_);
    }
    return std::nullopt;  // idle: everything up to the next STX is ignored
}

} // namespace padform
