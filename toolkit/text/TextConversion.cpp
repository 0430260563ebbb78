/*
 * Converts between UTF-8 and UTF-16 one code point at a time, with bit arithmetic and no system
 * calls. The decoder checks each sequence in full before it writes its one or two units; the
 * encoder joins surrogate pairs first and then picks the byte count by size. The Windows wrappers
 * copy units to and from wide strings and leave lone surrogates off.
 */
#include "toolkit/text/TextConversion.h"

#include <cstdint>

namespace vxa::tools {

bool Utf16FromUtf8(const std::string& text, std::u16string* out, bool loneSurrogates) {
  out->clear();
  for (size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // The high bits of the lead byte give the length. A stray continuation byte, or 0xF8 and
    // above, gives 0 and is refused below.
    const size_t length = lead < 0x80         ? 1
                          : (lead >> 5) == 6  ? 2
                          : (lead >> 4) == 14 ? 3
                          : (lead >> 3) == 30 ? 4
                                              : 0;
    if (length == 0 || i + length > text.size()) return false;
    // Masks off the length marker. For three bytes the mask is 0x0F, so E2 82 AC starts at 2,
    // grows to 0x82 and ends as 0x20AC.
    uint32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next >> 6) != 2) return false;
      code = (code << 6) | (next & 0x3F);
    }
    // Indexed by length. C0 80 decodes to 0, below the 0x80 that two bytes must reach, and is
    // refused.
    static const uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kSmallest[length] || code > 0x10FFFF ||
        (!loneSurrogates && code >= 0xD800 && code <= 0xDFFF))
      return false;
    if (code >= 0x10000) {
      // U+1F600 less 0x10000 is 0xF600: its upper bits, 0x3D, give D83D and its low ten, 0x200,
      // give DE00.
      out->push_back(static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10)));
      out->push_back(static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF)));
    } else {
      out->push_back(static_cast<char16_t>(code));
    }
    i += length;
  }
  return true;
}

std::string Utf8FromUtf16(const std::u16string& text, bool loneSurrogates) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    uint32_t code = text[i];
    if (code >= 0xD800 && code <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      // The ++i takes the low half, so the loop's own step moves past the whole pair.
      code = 0x10000 + ((code - 0xD800) << 10) + (text[++i] - 0xDC00);
    } else if (!loneSurrogates && code >= 0xD800 && code <= 0xDFFF) {
      code = 0xFFFD;  // A lone surrogate has no UTF-8 form.
    }
    if (code < 0x80) {
      out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (code >> 6)));
      out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (code >> 12)));
      out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (code >> 18)));
      out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
  }
  return out;
}

std::vector<uint8_t> StoredUtf16(const std::u16string& text, bool withTerminator) {
  std::vector<uint8_t> bytes;
  for (char16_t unit : text) {
    bytes.push_back(static_cast<uint8_t>(unit & 0xFF));
    bytes.push_back(static_cast<uint8_t>(unit >> 8));
  }
  if (withTerminator) bytes.insert(bytes.end(), {0, 0});
  return bytes;
}

#if defined(_WIN32)
static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows wide strings are UTF-16");

std::wstring WideFromUtf8(const std::string& text) {
  std::u16string units;
  Utf16FromUtf8(text, &units);
  return std::wstring(units.begin(), units.end());
}

std::string Utf8FromWide(const std::wstring& text) {
  return Utf8FromUtf16(std::u16string(text.begin(), text.end()));
}
#endif

}  // namespace vxa::tools
