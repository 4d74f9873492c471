#pragma once

#include <QString>

namespace fd {

// Breaks text into lines of at most n GBK bytes for fixed-width ticket printing,
// joined with "\r" (no trailing one). A double-byte character is never split across
// lines; a line is never empty, so a character wider than n gets a line of its own.
QString splitLines(const QString& text, int n);

} // namespace fd
