// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/PrintableText.h"

namespace {

// Walks the text byte by byte and writes each control character out in visible form, copying other
// bytes unchanged. The function that escapes and the one that only asks share the two tests here,
// so they agree on what counts as a control.
bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

// The lead byte of a UTF-8 C1 control (U+0080 to U+009F is C2 80 to C2 9F).
bool StartsC1Control(std::string_view text, std::size_t at) {
  // The bounds test stands before the read of the next byte, so a C2 that ends the text is no
  // control and is copied as it is.
  return static_cast<unsigned char>(text[at]) == 0xC2 && at + 1 < text.size() &&
         static_cast<unsigned char>(text[at + 1]) >= 0x80 && static_cast<unsigned char>(text[at + 1]) <= 0x9F;
}

void AppendHex(std::string& out, unsigned char c) {
  static const char kDigits[] = "0123456789abcdef";
  out += "\\x";
  out += kDigits[c >> 4];
  out += kDigits[c & 0xF];
}

}  // namespace

std::string PrintableText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size(); ++at) {
    const auto c = static_cast<unsigned char>(text[at]);
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (IsControl(c)) {
      AppendHex(out, c);
    } else if (StartsC1Control(text, at)) {
      AppendHex(out, c);
      // Steps past the second byte of the pair, which the loop would otherwise meet alone and copy
      // raw.
      AppendHex(out, static_cast<unsigned char>(text[++at]));
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

bool HoldsControlCharacter(std::string_view text) {
  for (std::size_t at = 0; at < text.size(); ++at)
    if (IsControl(static_cast<unsigned char>(text[at])) || StartsC1Control(text, at)) return true;
  return false;
}
