// Text form of the terminal records kept in pre_pack.dat.
#pragma once

#include "terminal.h"

#include <QByteArray>
#include <array>

namespace padform {

// Eleven GBK lines per terminal 0..254, CR LF terminated. In the cached reply CR is written
// as 0x0E and LF as 0x0B so that it stays on one line.
QByteArray writePrepack(const std::array<TerminalRecord, kTerminalCount>& records);

// Restores what survives a restart. An empty text leaves the records as they are; otherwise
// the sequence bookkeeping restarts from zero, so the first transactional request of every
// terminal is taken as new.
void readPrepack(QByteArrayView text, std::array<TerminalRecord, kTerminalCount>& records);

} // namespace padform
