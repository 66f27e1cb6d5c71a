/*
 * Converts between code pages and UTF-16 by mapping a page number to an iconv name and caching one
 * descriptor pair per page, guarded by one mutex. Each conversion goes through UTF-16LE byte
 * strings, which BytesToUtf16 and Utf16ToBytes turn into and out of char16_t text, and
 * unconvertible input becomes "?". The UTF-8 codecs are written by hand and do not use iconv.
 */
#include "platform/CodePages.h"

#include <iconv.h>

#include <cerrno>
#include <mutex>
#include <string>
#include <unordered_map>

namespace kvd {

namespace {

// Resolves the special numbers first: CP_ACP becomes "CP" plus SystemAnsiCodePage, here "CP1252".
// Any unlisted page becomes "CP" plus its number, so 1251 gives "CP1251".
std::string IconvName(int CodePage) {
    switch (CodePage) {
        case CP_ACP:
            return "CP" + std::to_string(SystemAnsiCodePage);
        case CP_OEMCP:
            return "CP437";
        case CP_MACCP:
        case 10000:
            return "MACINTOSH";
        case 1361:
            return "JOHAB";
        case 932:
            return "CP932";
        case 936:
            return "CP936";
        case 949:
            return "CP949";
        case 950:
            return "CP950";
        case CP_UTF8:
            return "UTF-8";
        case 20127:
            return "ASCII";
        case 28591:
            return "ISO-8859-1";
        default:
            return "CP" + std::to_string(CodePage);
    }
}

// iconv descriptors cost a table load; conversions are frequent, so keep one pair per page.
struct Converters {
    iconv_t ToUtf16 = reinterpret_cast<iconv_t>(-1);
    iconv_t FromUtf16 = reinterpret_cast<iconv_t>(-1);
};

std::mutex gMutex;
// Never destroyed: the descriptors stay valid (and reachable) until the process ends, also for conversions
// made by other objects' destructors at exit.
std::unordered_map<int, Converters>& gConverters = *new std::unordered_map<int, Converters>;

// The caller must hold gMutex. An entry is stored even when iconv_open fails, so a rejected page
// is not opened again and returns nullptr on every later call; both directions must open for the
// page to count as usable.
Converters* Get(int CodePage) {
    auto it = gConverters.find(CodePage);
    if (it == gConverters.end()) {
        std::string name = IconvName(CodePage);
        Converters c;
        c.ToUtf16 = iconv_open("UTF-16LE", name.c_str());
        c.FromUtf16 = iconv_open(name.c_str(), "UTF-16LE");
        it = gConverters.emplace(CodePage, c).first;
    }
    Converters* c = &it->second;
    if (c->ToUtf16 == reinterpret_cast<iconv_t>(-1) || c->FromUtf16 == reinterpret_cast<iconv_t>(-1)) return nullptr;
    return c;
}

}  // namespace

bool IsCodePageSupported(int CodePage) {
    std::lock_guard lock(gMutex);
    return Get(CodePage) != nullptr;
}

// Empty input succeeds without touching iconv, even for a page that cannot be used.
bool TryAnsiToUnicode(int CodePage, std::string_view Bytes, std::u16string& Out) {
    Out.clear();
    if (Bytes.empty()) return true;
    std::lock_guard lock(gMutex);
    Converters* c = Get(CodePage);
    if (!c) return false;
    // Resets the cached descriptor's shift state, since the same descriptor is shared by every
    // earlier conversion on this page.
    iconv(c->ToUtf16, nullptr, nullptr, nullptr, nullptr);
    // Each input byte gives at most one UTF-16 unit of two bytes here, so four bytes per input
    // byte plus eight leaves room to spare; three input bytes give a buffer of 20 bytes.
    std::string out(Bytes.size() * 4 + 8, '\0');
    char* in = const_cast<char*>(Bytes.data());
    size_t inLeft = Bytes.size();
    char* op = out.data();
    size_t outLeft = out.size();
    while (inLeft > 0) {
        size_t r = iconv(c->ToUtf16, &in, &inLeft, &op, &outLeft);
        // A result other than -1 means the whole input was converted.
        if (r != static_cast<size_t>(-1)) break;
        if (errno == EILSEQ || errno == EINVAL) {
            // An undecodable byte (or a lead byte cut off at the end) becomes "?".
            if (outLeft < 2) break;
            *op++ = '?';
            *op++ = 0;
            outLeft -= 2;
            ++in;
            --inLeft;
            iconv(c->ToUtf16, nullptr, nullptr, nullptr, nullptr);
        } else {
            // Any other error, such as a full output buffer, stops the loop, and the text
            // converted so far is still returned with true.
            break;
        }
    }
    // out.size() - outLeft is the number of bytes iconv and the "?" substitution actually wrote.
    Out = BytesToUtf16(std::string_view(out.data(), out.size() - outLeft));
    return true;
}

bool TryUnicodeToAnsi(int CodePage, std::u16string_view Text, std::string& Out) {
    Out.clear();
    if (Text.empty()) return true;
    std::lock_guard lock(gMutex);
    Converters* c = Get(CodePage);
    if (!c) return false;
    iconv(c->FromUtf16, nullptr, nullptr, nullptr, nullptr);
    std::string bytes = Utf16ToBytes(Text);
    // Sized by UTF-16 units: each unit gets up to four output bytes, plus eight for a final shift
    // sequence.
    std::string out(Text.size() * 4 + 8, '\0');
    char* in = bytes.data();
    size_t inLeft = bytes.size();
    char* op = out.data();
    size_t outLeft = out.size();
    while (inLeft > 0) {
        size_t r = iconv(c->FromUtf16, &in, &inLeft, &op, &outLeft);
        if (r != static_cast<size_t>(-1)) break;
        if (errno == EILSEQ || errno == EINVAL) {
            // A character the page cannot hold becomes the default character "?"; a surrogate pair
            // counts as one character.
            if (outLeft < 1) break;
            *op++ = '?';
            --outLeft;
            // Reads the failing UTF-16LE unit, low byte first, to see whether it is a lead
            // surrogate.
            char16_t unit = static_cast<char16_t>(static_cast<uint8_t>(in[0]) | (static_cast<uint8_t>(in[1]) << 8));
            // A lead surrogate with a full trailing unit after it skips four bytes, so the pair
            // yields a single "?"; otherwise two bytes are skipped.
            size_t skip = (unit >= 0xD800 && unit <= 0xDBFF && inLeft >= 4) ? 4 : 2;
            in += skip;
            inLeft -= skip;
            iconv(c->FromUtf16, nullptr, nullptr, nullptr, nullptr);
        } else {
            break;
        }
    }
    // Flush any shift state.
    iconv(c->FromUtf16, nullptr, nullptr, &op, &outLeft);
    Out.assign(out.data(), out.size() - outLeft);
    return true;
}

// When the requested page fails, the system ANSI page is tried next, but not when the requested
// page already was CP_ACP. If that fails too, the result has one "?" per input byte, so five bytes
// of multibyte text still give five "?".
std::u16string AnsiToUnicode(int CodePage, std::string_view Bytes) {
    std::u16string out;
    if (TryAnsiToUnicode(CodePage, Bytes, out)) return out;
    if (CodePage != CP_ACP && TryAnsiToUnicode(CP_ACP, Bytes, out)) return out;
    return std::u16string(Bytes.size(), u'?');
}

std::string UnicodeToAnsi(int CodePage, std::u16string_view Text) {
    std::string out;
    if (TryUnicodeToAnsi(CodePage, Text, out)) return out;
    if (CodePage != CP_ACP && TryUnicodeToAnsi(CP_ACP, Text, out)) return out;
    return std::string(Text.size(), '?');
}

// Maps character set numbers to code pages. Charset 0 gives 1252 directly rather than CP_ACP, and
// 255 gives CP_OEMCP. Any number not listed, including 1, falls to CP_ACP.
int CharsetToCodePage(int Charset) {
    switch (Charset) {
        case 0:
            return 1252;
        case 77:
            return CP_MACCP;
        case 128:
            return 932;
        case 129:
            return 949;
        case 130:
            return 1361;
        case 134:
            return 936;
        case 136:
            return 950;
        case 161:
            return 1253;
        case 162:
            return 1254;
        case 163:
            return 1258;
        case 177:
            return 1255;
        case 178:
            return 1256;
        case 186:
            return 1257;
        case 204:
            return 1251;
        case 222:
            return 874;
        case 238:
            return 1250;
        case 255:
            return CP_OEMCP;
        default:
            return CP_ACP;
    }
}

// Reserves one byte per unit as a lower bound. A valid surrogate pair is combined first: D83D DE00
// gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, which is written as four bytes. A surrogate
// without its partner becomes U+FFFD, written as three bytes.
std::string Utf16ToUtf8(std::u16string_view Text) {
    std::string out;
    out.reserve(Text.size());
    for (size_t i = 0; i < Text.size(); ++i) {
        uint32_t cp = Text[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < Text.size() && Text[i + 1] >= 0xDC00 && Text[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (Text[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

// A byte that is not a valid lead, or that lacks its continuation bytes, consumes one byte and
// gives U+FFFD; a stray 0x80 does the same. Overlong forms, encoded surrogates and values above
// 0x10FFFF consume their whole length and give one U+FFFD, so C0 80 yields a single U+FFFD rather
// than U+0000.
std::u16string Utf8ToUtf16(std::string_view Text) {
    std::u16string out;
    out.reserve(Text.size());
    size_t i = 0;
    auto cont = [&](size_t k) { return k < Text.size() && (static_cast<uint8_t>(Text[k]) & 0xC0) == 0x80; };
    while (i < Text.size()) {
        uint8_t b = static_cast<uint8_t>(Text[i]);
        uint32_t cp = 0xFFFD;
        size_t len = 1;
        if (b < 0x80) {
            cp = b;
        } else if ((b & 0xE0) == 0xC0 && cont(i + 1)) {
            cp = ((b & 0x1F) << 6) | (Text[i + 1] & 0x3F);
            len = 2;
            if (cp < 0x80) cp = 0xFFFD;
        } else if ((b & 0xF0) == 0xE0 && cont(i + 1) && cont(i + 2)) {
            cp = ((b & 0x0F) << 12) | ((Text[i + 1] & 0x3F) << 6) | (Text[i + 2] & 0x3F);
            len = 3;
            if (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
        } else if ((b & 0xF8) == 0xF0 && cont(i + 1) && cont(i + 2) && cont(i + 3)) {
            cp = ((b & 0x07) << 18) | ((Text[i + 1] & 0x3F) << 12) | ((Text[i + 2] & 0x3F) << 6) | (Text[i + 3] & 0x3F);
            len = 4;
            if (cp < 0x10000 || cp > 0x10FFFF) cp = 0xFFFD;
        }
        i += len;
        // Code points above the BMP are split into a pair: 0x1F600 - 0x10000 = 0xF600 gives lead
        // 0xD800 + 0x3D and trail 0xDC00 + 0x200.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

// Bytes are paired low byte first; the division by two is what drops an odd trailing byte.
std::u16string BytesToUtf16(std::string_view Bytes) {
    std::u16string out(Bytes.size() / 2, u'\0');
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<char16_t>(static_cast<uint8_t>(Bytes[2 * i]) | (static_cast<uint8_t>(Bytes[2 * i + 1]) << 8));
    return out;
}

// The inverse of BytesToUtf16: each unit becomes two bytes, low byte first.
std::string Utf16ToBytes(std::u16string_view Text) {
    std::string out(Text.size() * 2, '\0');
    for (size_t i = 0; i < Text.size(); ++i) {
        out[2 * i] = static_cast<char>(Text[i] & 0xFF);
        out[2 * i + 1] = static_cast<char>(Text[i] >> 8);
    }
    return out;
}

}  // namespace kvd
