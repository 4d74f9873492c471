// Frame layout shared by terminals, base station and the PC, on both links:
//   STX [0x05 base] address control command data... ETX hi lo
// The checksum is the XOR of every byte from STX through ETX; it travels as two hex digits.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

namespace padform {

inline constexpr char kStx = 0x02;
inline constexpr char kEtx = 0x03;
inline constexpr char kBasePrefix = 0x05;
inline constexpr char kLineSeparator = 0x1C;
inline constexpr int kMaxFrame = 62;      // longest frame a terminal accepts
inline constexpr int kFrameOverhead = 7;  // STX, address, control, command, ETX, two digits
inline constexpr int kMaxReplyData = kMaxFrame - kFrameOverhead;
// Longest request data the receiver collects; terminals send a few hundred bytes at most, and
// a line that never ends (noise on the port) must not grow without bound.
inline constexpr int kMaxRequestData = 2048;

// Control bytes.
inline constexpr int kCtrlSingle = 255;  // single request, or the opening of a list or series
inline constexpr int kCtrlItem = 241;
inline constexpr int kCtrlMore = 242;
inline constexpr int kCtrlPacket = 243;

inline constexpr int kRefused = 128;  // added to a command to report a refusal or error

enum class Link { Serial, Tcp };

// An accepted frame, as the receiver publishes it.
struct Frame {
    int base = 0;  // 0 when the frame had no base prefix
    int palm = 0;
    int control = 0;
    int command = 0;
    QStringList lines;  // never empty: the final piece of the data is always a line
};

quint8 xorChecksum(QByteArrayView bytes);

// Builds a frame. `data` is already in wire form (GBK, lines separated by 0x1C).
// With `base` >= 0 the base-station prefix is added (terminal to PC direction only).
QByteArray buildFrame(int palm, int control, int command, QByteArrayView data, int base = -1,
                      bool upperCaseDigits = false);

// GBK text helpers. Terminals only know GBK.
QByteArray toGbk(const QString& text);
QString fromGbk(QByteArrayView bytes);
int gbkLength(const QString& text);
// Cuts to at most `maxBytes` GBK bytes without splitting a character.
QString cutGbk(const QString& text, int maxBytes);

// Text lines: CR separates lines, LF is dropped, the final piece is always a line.
QStringList splitLines(const QString& text);
QString joinLines(const QStringList& lines);  // CR LF between lines

// Reply text to wire data: CR becomes 0x1C, LF is dropped, and the frame's own control
// bytes (STX, ETX, 0x1C) inside the text become spaces.
QByteArray toWireData(const QString& text);
// Wire data of a received frame to its lines.
QStringList wireDataToLines(QByteArrayView data);

} // namespace padform
