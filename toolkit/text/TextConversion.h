#ifndef VXA_TOOLKIT_TEXT_TEXTCONVERSION_H_
#define VXA_TOOLKIT_TEXT_TEXTCONVERSION_H_

// UTF-8, as command lines, files and messages hold text, and UTF-16, as the
// settings and the Windows calls do. Done by hand so both platforms give the
// same answer whatever the locale.
//
//   std::u16string path;
//   if (!vxa::tools::Utf16FromUtf8(argument, &path)) return "not valid UTF-8";

#include <cstdint>
#include <string>
#include <vector>

namespace vxa::tools {

// False on malformed UTF-8: a bad sequence, an overlong form, a surrogate or
// a code point above U+10FFFF; |out| then holds the text up to it.
// |loneSurrogates| takes the generalised form in which a surrogate that is
// not part of a pair is encoded on its own (as Windows command lines and file
// names may hold them), both ways.
bool Utf16FromUtf8(const std::string& text, std::u16string* out, bool loneSurrogates = false);
// A lone surrogate becomes U+FFFD unless |loneSurrogates|.
std::string Utf8FromUtf16(const std::u16string& text, bool loneSurrogates = false);

// |text| as a settings value holds it: UTF-16 code units, low byte first,
// with a closing zero unit when |withTerminator|.
std::vector<uint8_t> StoredUtf16(const std::u16string& text, bool withTerminator);

#if defined(_WIN32)
// The same for the system's wide strings; malformed UTF-8 gives what was
// read before it.
std::wstring WideFromUtf8(const std::string& text);
std::string Utf8FromWide(const std::wstring& text);
#endif

}  // namespace vxa::tools

#endif  // VXA_TOOLKIT_TEXT_TEXTCONVERSION_H_
