#pragma once
// Conversions between Windows code pages and UTF-16, through iconv.
#include <cstdint>
#include <string>
#include <string_view>

namespace kvd {

// Special code page numbers: the system ANSI page, the OEM page, the Macintosh page.
constexpr int CP_ACP = 0;
constexpr int CP_OEMCP = 1;
constexpr int CP_MACCP = 2;
constexpr int CP_UTF8 = 65001;
// This platform's ANSI code page.
constexpr int SystemAnsiCodePage = 1252;

// Whether this machine can convert the code page (after resolving CP_ACP, CP_OEMCP, CP_MACCP).
bool IsCodePageSupported(int CodePage);

// Decodes bytes of CodePage. Returns false when the code page cannot be used at all; bytes that do not
// form a character of the page become "?".
bool TryAnsiToUnicode(int CodePage, std::string_view Bytes, std::u16string& Out);
// Encodes UTF-16 into CodePage; characters the page cannot hold become "?". False when the page is unusable.
bool TryUnicodeToAnsi(int CodePage, std::u16string_view Text, std::string& Out);

// The same with fallbacks: an unusable page retries with the system ANSI page, and if that fails too
// every input unit becomes "?".
std::u16string AnsiToUnicode(int CodePage, std::string_view Bytes);
std::string UnicodeToAnsi(int CodePage, std::u16string_view Text);

// The code page that ANSI text in a font of this character set is written in. The default character set
// (1) and unknown sets give the system ANSI code page (CP_ACP); text styles use their sheet's DefCodePage
// for the default set instead.
int CharsetToCodePage(int Charset);

// UTF-16 <-> UTF-8 (invalid sequences become U+FFFD).
std::string Utf16ToUtf8(std::u16string_view Text);
std::u16string Utf8ToUtf16(std::string_view Text);
// UTF-16LE byte strings, the form item text of Unicode items takes.
std::u16string BytesToUtf16(std::string_view Bytes);  // an odd trailing byte is dropped
std::string Utf16ToBytes(std::u16string_view Text);

}  // namespace kvd
