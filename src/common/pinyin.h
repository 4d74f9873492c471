#pragma once

#include <QString>

namespace fd {

// Quick-search code of a name: one upper-case letter or digit per character, taken
// over the name's GBK bytes (ASCII letters and digits, full-width letters and digits,
// the leading digit of numbered symbols such as ① or ⑴, Greek letters transliterated,
// the pinyin initial of a Chinese character); everything else is skipped. At most 20
// characters.
QString pinyinCode(const QString& name);

// The form that is stored (服务项目.项目拼音) and searched: pinyinCode in lower case.
QString pinyinCodeLower(const QString& name);

// The toneless pinyin syllable ("gong", "lv") of the GBK double-byte code lead/trail,
// or nullptr when the code is not a character with a reading. Defined in the
// generated pinyin_table.cpp.
const char* pinyinSyllable(unsigned char lead, unsigned char trail);

} // namespace fd
