// What the control remembers about one terminal address.
#pragma once

#include <QString>

namespace padform {

inline constexpr int kTerminalCount = 256;  // addresses 0..255
inline constexpr int kPersistedTerminals = 255;  // pre_pack.dat holds 0..254

struct TerminalRecord {
    int address = 0;
    QString version = QStringLiteral("0");
    QString waiterId;
    int lastCommand = 0;
    int lastControl = 0;
    int baseAddress = 0;
    int lastSequence = 512;
    QString account;
    QString vacancyType;
    QString palmTable;
    QString replyCache;
    // Whether replyCache holds a reply to the request now on record. A new request clears it,
    // so a resend after the host gave no reply reaches the host again.
    bool replyCached = false;
    int orderPacketMark = 0;
    int orderAck = 0;
    QString orderReply;

    // The version as a number; 10 when it is 0 or not a number.
    int versionNumber() const;
};

} // namespace padform
