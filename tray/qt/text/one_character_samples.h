// Test support: characters a reader sees as one though QString counts several units, for the
// tests of lengths and of the fields that limit them.
#pragma once

#include <QString>
#include <vector>

namespace tellora::tray::qt::testing {

struct OneCharacter {
  const char* what;
  QString text;
};

inline std::vector<OneCharacter> OneCharacterSamples() {
  return {
      {"an emoji outside the BMP", QString::fromUtf8("\U0001F600")},
      {"a family of four joined emoji",
       QString::fromUtf8("\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466")},
      {"a flag", QString::fromUtf8("\U0001F1E9\U0001F1EA")},
      {"a skin-toned hand", QString::fromUtf8("\U0001F44B\U0001F3FD")},
      {"a keycap", QString::fromUtf8("1\uFE0F\u20E3")},
      {"e with two combining marks", QString::fromUtf8("e\u0301\u0323")},
      {"Devanagari ka with vowel sign i", QString::fromUtf8("\u0915\u093F")},
      {"Devanagari ta with vowel sign e", QString::fromUtf8("\u0924\u0947")},
      {"Thai tho with sara ii and mai ek", QString::fromUtf8("\u0E17\u0E35\u0E48")},
      {"Thai ko with sara am", QString::fromUtf8("\u0E01\u0E33")},
      {"a Hangul syllable from its jamo", QString::fromUtf8("\u1100\u1161\u11A8")},
      {"Arabic lam with shadda and fatha", QString::fromUtf8("\u0644\u0651\u064E")},
  };
}

// The first code point of `text`: alone, a character of its own.
inline QString FirstCodePoint(const QString& text) {
  return text.left(text.front().isHighSurrogate() ? 2 : 1);
}

}  // namespace tellora::tray::qt::testing
