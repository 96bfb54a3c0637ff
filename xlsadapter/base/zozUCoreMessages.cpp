/*
 * Fills message templates, converts text between UTF-16, UTF-8 and single bytes, and upper-cases
 * it. A message runs from its table text through MsgFmt and FormatMsg to RaiseMsg, which throws
 * the finished string; UTF-16 arguments are already UTF-8 by then, because FmtArg converts them
 * when it is built. Malformed text does not stop a UTF conversion: the bad part becomes U+FFFD.
 * The wide message table and the case locale are made on first use and kept, so callers need no
 * setup call.
 */
#include "zozUCoreMessages.h"

#include <clocale>
#include <cwctype>
#include <locale.h>
#include <vector>

namespace zoz {

ETokenException::ETokenException(int32_t token)
    : EExcelException(MsgFmt(Msg::ErrBadToken, {token})), FToken(token) {}

FmtArg::FmtArg(std::u16string_view v) : FValue(ToUtf8(v)) {}

namespace {

void AppendDecimal(std::string& out, int64_t v) {
    out += std::to_string(v);
}

void AppendHex(std::string& out, int64_t v, size_t width) {
    // Negative values show their 32-bit two's complement when they fit, like
    // any other integer field of a record.
    uint64_t u = (v < 0 && v >= INT32_MIN) ? static_cast<uint32_t>(v) : static_cast<uint64_t>(v);
    // Sixteen hex digits hold any 64-bit value. They are produced lowest first and copied out in
    // reverse; the do loop makes zero give "0" and not an empty text.
    char digits[17];
    size_t n = 0;
    do {
        digits[n++] = "0123456789ABCDEF"[u & 0xF];
        u >>= 4;
    } while (u != 0);
    for (size_t i = n; i < width; ++i) out += ' ';
    while (n > 0) out += digits[--n];
}

std::string ArgText(const FmtArg& a) {
    if (const auto* s = std::get_if<std::string>(&a.Value())) return *s;
    return std::to_string(std::get<int64_t>(a.Value()));
}

// A text argument given to %d or %x counts as 0; it is not parsed as a number.
int64_t ArgInt(const FmtArg& a) {
    if (const auto* i = std::get_if<int64_t>(&a.Value())) return *i;
    return 0;
}

}  // namespace

// Walks the format once and takes one argument per %s, %d or %x. A width pads with spaces on the
// left: "%4x" with 255 gives "  FF". Surplus arguments are ignored.
std::string FormatMsg(std::string_view format, std::initializer_list<FmtArg> args) {
    std::string out;
    out.reserve(format.size() + 16);
    auto next = args.begin();
    for (size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        if (c != '%' || i + 1 >= format.size()) {
            out += c;
            continue;
        }
        size_t j = i + 1;
        if (format[j] == '%') {
            out += '%';
            i = j;
            continue;
        }
        size_t width = 0;
        while (j < format.size() && format[j] >= '0' && format[j] <= '9')
            width = width * 10 + static_cast<size_t>(format[j++] - '0');
        // The format ended inside a placeholder, such as "50%4": the rest is copied as it stands.
        if (j >= format.size()) {
            out.append(format.substr(i));
            break;
        }
        const char kind = format[j];
        // An unknown placeholder is copied unchanged and uses up no argument, so the ones after it
        // still get theirs.
        if (kind != 's' && kind != 'd' && kind != 'x') {
            out.append(format.substr(i, j - i + 1));
            i = j;
            continue;
        }
        std::string piece;
        // With the arguments used up the piece stays empty, and only the padding of a width is
        // written.
        if (next != args.end()) {
            if (kind == 's') piece = ArgText(*next);
            else if (kind == 'd') AppendDecimal(piece, ArgInt(*next));
            else AppendHex(piece, ArgInt(*next), 0);
            ++next;
        }
        while (piece.size() < width) piece.insert(piece.begin(), ' ');
        out += piece;
        i = j;
    }
    return out;
}

std::string MsgFmt(Msg id, std::initializer_list<FmtArg> args) {
    return FormatMsg(MsgText(id), args);
}

void RaiseMsg(Msg id, std::initializer_list<FmtArg> args) {
    throw Exception(MsgFmt(id, args));
}

// ---- UTF conversions ----

void AppendUtf8(std::string& out, std::u16string_view text) {
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        // A run of ASCII characters goes in with one resize.
        size_t ascii = i;
        while (ascii < n && text[ascii] < 0x80) ++ascii;
        if (ascii > i) {
            const size_t at = out.size();
            out.resize(at + (ascii - i));
            char* dest = out.data() + at;
            for (size_t k = i; k < ascii; ++k) *dest++ = static_cast<char>(text[k]);
            i = ascii;
            if (i == n) break;
        }
        uint32_t c = text[i];
        // A high surrogate followed by a low one is a single character: D83D DE00 gives 0x10000 +
        // (0x3D << 10) + 0x200 = 0x1F600. The extra step of i skips the second half.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00u);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;  // a lone surrogate
        }
        ++i;
        if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
}

std::string ToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    AppendUtf8(out, text);
    return out;
}

WideString FromUtf8(std::string_view text) {
    WideString out;
    // UTF-8 never takes fewer bytes than the UTF-16 units it decodes to, so this reservation is
    // enough even for malformed input.
    out.reserve(text.size());
    size_t i = 0;
    const size_t n = text.size();
    auto byte = [&](size_t k) { return static_cast<uint8_t>(text[k]); };
    while (i < n) {
        const uint8_t b = byte(i);
        // This value stays unless a whole valid sequence is read. After a failure only one byte is
        // skipped, so reading resumes at the next one: E2 82 41 gives two U+FFFD and then "A".
        uint32_t c = 0xFFFD;
        size_t len = 1;
        if (b < 0x80) {
            c = b;
        } else if ((b & 0xE0) == 0xC0) {
            len = 2;
        } else if ((b & 0xF0) == 0xE0) {
            len = 3;
        } else if ((b & 0xF8) == 0xF0) {
            len = 4;
        }
        if (len > 1) {
            bool ok = i + len <= n;
            // Keeps the payload bits of the lead byte: the mask is 0x1F for two bytes, 0x0F for
            // three and 0x07 for four.
            uint32_t v = b & (0xFF >> (len + 1));
            for (size_t k = 1; ok && k < len; ++k) {
                if ((byte(i + k) & 0xC0) != 0x80) ok = false;
                else v = (v << 6) | (byte(i + k) & 0x3F);
            }
            // The smallest value each length may encode, indexed by length. It rejects overlong
            // forms: C0 80 decodes to 0, which is below 0x80.
            static constexpr uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
            if (ok && v >= kMin[len] && v <= 0x10FFFF && !(v >= 0xD800 && v <= 0xDFFF)) c = v;
            else len = 1;
        }
        if (c >= 0x10000) {
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
        i += len;
    }
    return out;
}

const WideString& MsgWide(Msg id) {
    // Texts such as "=" are asked for once per cell: each is converted once.
    static const std::vector<WideString> wide = [] {
        std::vector<WideString> texts(static_cast<size_t>(Msg::Count_) + 1);  // the last one empty
        for (size_t i = 0; i + 1 < texts.size(); ++i) texts[i] = FromUtf8(MsgText(static_cast<Msg>(i)));
        return texts;
    }();
    const auto i = static_cast<size_t>(id);
    // An id outside the table gets the empty last entry, so the returned reference is valid for
    // any id.
    return i < wide.size() ? wide[i] : wide.back();
}

// ---- 8-bit and 16-bit text ----

bool NeedsWideChars(std::u16string_view text) {
    for (char16_t c : text)
        if (c > 0xFF) return true;
    return false;
}

std::string NarrowLowBytes(std::u16string_view text) {
    std::string out(text.size(), '\0');
    for (size_t i = 0; i < text.size(); ++i) out[i] = static_cast<char>(text[i] & 0xFF);
    return out;
}

void StoreNarrow(std::span<uint8_t> data, size_t offset, std::u16string_view text) {
    // The size is compared with what is left after the offset, because adding offset and size
    // could wrap around. Nothing is written when the text does not fit.
    if (offset > data.size() || text.size() > data.size() - offset) Raise(Msg::ErrReadingRecord);
    for (size_t i = 0; i < text.size(); ++i)
        data[offset + i] = text[i] > 0xFF ? static_cast<uint8_t>('?') : static_cast<uint8_t>(text[i]);
}

WideString WidenBytes(std::span<const uint8_t> bytes) {
    WideString out(bytes.size(), u'\0');
    for (size_t i = 0; i < bytes.size(); ++i) out[i] = bytes[i];
    return out;
}

// ---- Upper-casing ----

namespace {

// A locale with the full Unicode case tables, made once.
locale_t CaseLocale() {
    // The handle is kept for the life of the program. When C.UTF-8 is not available the
    // environment's locale is tried, and the result may still be null, which UpperChar accepts.
    static locale_t loc = [] {
        locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
        if (l == static_cast<locale_t>(nullptr))
            l = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
        return l;
    }();
    return loc;
}

}  // namespace

namespace {

// Maps one UTF-16 unit to exactly one unit, so upper-casing keeps the length of a text. ASCII is
// handled without the locale, and surrogates pass through unchanged. With a null locale only ASCII
// letters change.
char16_t UpperChar(char16_t c, locale_t loc) {
    if (c < 0x80) return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c;
    if (c >= 0xD800 && c <= 0xDFFF) return c;
    const wint_t up = loc != static_cast<locale_t>(nullptr) ? towupper_l(c, loc) : c;
    return up <= 0xFFFF ? static_cast<char16_t>(up) : c;
}

}  // namespace

WideString UpperCase(std::u16string_view text) {
    WideString out(text);
    locale_t loc = CaseLocale();
    for (char16_t& c : out) c = UpperChar(c, loc);
    return out;
}

bool EqualUpperCase(std::u16string_view a, std::u16string_view b) {
    // Texts of different length cannot match, since UpperChar replaces units one for one.
    if (a.size() != b.size()) return false;
    locale_t loc = CaseLocale();
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && UpperChar(a[i], loc) != UpperChar(b[i], loc)) return false;
    return true;
}

// Base 26 without a zero digit, hence the column - 1 at each step. For 703, 702 / 26 = 27 gives
// "AA" and 702 % 26 = 0 adds "A", making "AAA". Zero and negative numbers give the empty text.
WideString ColumnLetters(int column) {
    if (column <= 0) return WideString();
    if (column <= 26) return WideString(1, static_cast<char16_t>(u'A' + column - 1));
    return ColumnLetters((column - 1) / 26) + static_cast<char16_t>(u'A' + (column - 1) % 26);
}

}  // namespace zoz
