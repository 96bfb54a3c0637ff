// A small JSON reader for test fixtures: objects, arrays, strings (as UTF-16,
// with \u escapes and surrogate pairs), numbers (read exactly as doubles),
// true, false and null. Malformed input throws std::runtime_error.
#pragma once

#include <charconv>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace minijson {

// Parse and ReadFile hand UTF-8 text to a Reader, whose recursive descent builds a tree of Value
// nodes. The Reader's methods share one cursor, FPos, and each leaves it just past what it
// consumed, so the order of calls is the grammar. Type tells which of a node's other fields was
// filled; the rest keep their defaults. Malformed text ends the parse with an exception that gives
// the byte offset.
struct Value {
    enum class Kind { Null, Bool, Number, String, Array, Object };

    Kind Type = Kind::Null;
    bool Boolean = false;
    double Number = 0;
    std::u16string Text;
    std::vector<Value> Items;
    // A vector rather than a map, so members keep document order and a repeated key stays in the
    // list; lookups return the first match.
    std::vector<std::pair<std::string, Value>> Members;

    bool Has(std::string_view key) const {
        for (const auto& m : Members)
            if (m.first == key) return true;
        return false;
    }
    // A value that is not an object has no members, so it throws here too. The reference points
    // into this Value and lives no longer than it.
    const Value& operator[](std::string_view key) const {
        for (const auto& m : Members)
            if (m.first == key) return m.second;
        throw std::runtime_error("JSON member missing: " + std::string(key));
    }
    // Out of range, or on a value that is not an array, at() throws std::out_of_range rather than
    // the reader's runtime_error.
    const Value& operator[](size_t index) const { return Items.at(index); }
    // A number that stands for a whole one (a row, an index, a flag).
    int Int() const { return static_cast<int>(Number); }
};

class Reader {
public:
    explicit Reader(std::string_view text) : FText(text) {}

    // Blanks may follow the value but nothing else may: "1 2" fails at offset 2.
    Value ParseDocument() {
        Value v = ParseValue();
        SkipBlanks();
        if (FPos != FText.size()) Fail("trailing characters");
        return v;
    }

private:
    [[noreturn]] void Fail(const char* what) const {
        throw std::runtime_error(std::string("JSON: ") + what + " at offset " + std::to_string(FPos));
    }

    void SkipBlanks() {
        while (FPos < FText.size() && (FText[FPos] == ' ' || FText[FPos] == '\t' || FText[FPos] == '\n' ||
                                       FText[FPos] == '\r'))
            ++FPos;
    }

    // Blanks are skipped even when the answer is false, so a failed Take can still move FPos.
    bool Take(char c) {
        SkipBlanks();
        if (FPos < FText.size() && FText[FPos] == c) {
            ++FPos;
            return true;
        }
        return false;
    }

    void Expect(char c) {
        if (!Take(c)) Fail("unexpected character");
    }

    // Compares at FPos without skipping blanks. Near the end substr returns a shorter piece, which
    // simply does not match.
    bool TakeWord(std::string_view word) {
        if (FText.substr(FPos, word.size()) != word) return false;
        FPos += word.size();
        return true;
    }

    Value ParseValue() {
        SkipBlanks();
        if (FPos >= FText.size()) Fail("unexpected end");
        Value v;
        const char c = FText[FPos];
        if (c == '{') {
            ++FPos;
            v.Type = Value::Kind::Object;
            // The empty object is settled before the loop, because the loop demands a key after
            // each comma; a trailing comma therefore fails with "string expected".
            if (Take('}')) return v;
            do {
                // ParseString does not skip blanks itself and needs the quote at FPos.
                SkipBlanks();
                const std::u16string key = ParseString();
                Expect(':');
                v.Members.emplace_back(Utf8(key), ParseValue());
            } while (Take(','));
            Expect('}');
        } else if (c == '[') {
            ++FPos;
            v.Type = Value::Kind::Array;
            if (Take(']')) return v;
            do v.Items.push_back(ParseValue());
            while (Take(','));
            Expect(']');
        } else if (c == '"') {
            v.Type = Value::Kind::String;
            v.Text = ParseString();
        } else if (TakeWord("true")) {
            v.Type = Value::Kind::Bool;
            v.Boolean = true;
        } else if (TakeWord("false")) {
            v.Type = Value::Kind::Bool;
        } else if (TakeWord("null")) {
            v.Type = Value::Kind::Null;
        } else {
            // Whatever matched no other branch is tried as a number, so a stray character such as
            // the ] after a trailing comma is reported as "bad number".
            v.Type = Value::Kind::Number;
            const char* first = FText.data() + FPos;
            const auto res = std::from_chars(first, FText.data() + FText.size(), v.Number);
            if (res.ec != std::errc() || res.ptr == first) Fail("bad number");
            FPos += static_cast<size_t>(res.ptr - first);
        }
        return v;
    }

    unsigned Hex4() {
        if (FText.size() - FPos < 4) Fail("short \\u escape");
        unsigned value = 0;
        const auto res = std::from_chars(FText.data() + FPos, FText.data() + FPos + 4, value, 16);
        // The pointer reaches the fourth character only if all four are hex digits; "12G4" stops
        // after two.
        if (res.ptr != FText.data() + FPos + 4) Fail("bad \\u escape");
        FPos += 4;
        return value;
    }

    // The lead byte gives the number of continuation bytes, each adding six bits: E2 82 AC starts
    // with 2, becomes 0x82, then 0x20AC.
    void AppendUtf8Char(std::u16string& out) {
        const auto b = static_cast<unsigned char>(FText[FPos++]);
        int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
        char32_t cp = extra == 3 ? b & 0x07u : extra == 2 ? b & 0x0Fu : extra == 1 ? b & 0x1Fu : b;
        for (; extra > 0; --extra) {
            if (FPos >= FText.size()) Fail("truncated UTF-8");
            cp = (cp << 6) | (static_cast<unsigned char>(FText[FPos++]) & 0x3Fu);
        }
        // Code points above the 16-bit range become a surrogate pair: 0x1F600 leaves 0xF600,
        // giving D83D and DE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }

    std::u16string ParseString() {
        if (FPos >= FText.size() || FText[FPos] != '"') Fail("string expected");
        ++FPos;
        std::u16string out;
        while (true) {
            if (FPos >= FText.size()) Fail("unterminated string");
            const char c = FText[FPos];
            if (c == '"') {
                ++FPos;
                return out;
            }
            // Quote and backslash are ASCII and never occur inside a multi-byte character, so
            // testing single bytes is enough.
            if (c != '\\') {
                AppendUtf8Char(out);
                continue;
            }
            if (++FPos >= FText.size()) Fail("unterminated escape");
            const char e = FText[FPos++];
            switch (e) {
                case '"': out += u'"'; break;
                case '\\': out += u'\\'; break;
                case '/': out += u'/'; break;
                case 'b': out += u'\b'; break;
                case 'f': out += u'\f'; break;
                case 'n': out += u'\n'; break;
                case 'r': out += u'\r'; break;
                case 't': out += u'\t'; break;
                // Each escape adds one UTF-16 unit, so an escaped surrogate pair comes together
                // from two consecutive escapes.
                case 'u': out += static_cast<char16_t>(Hex4()); break;
                default: Fail("unknown escape");
            }
        }
    }

    // Turns keys into UTF-8 so that they can be looked up with narrow strings; 0xE9 becomes C3 A9.
    static std::string Utf8(const std::u16string& s) {
        std::string out;
        for (char16_t c : s) {
            if (c < 0x80) {
                out += static_cast<char>(c);
            } else if (c < 0x800) {
                out += static_cast<char>(0xC0 | (c >> 6));
                out += static_cast<char>(0x80 | (c & 0x3F));
            } else {
                out += static_cast<char>(0xE0 | (c >> 12));
                out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                out += static_cast<char>(0x80 | (c & 0x3F));
            }
        }
        return out;
    }

    // Only a view: the text must outlive the Reader, while the Values it returns own their
    // strings.
    std::string_view FText;
    // Never passes the end of FText; the substr in TakeWord and the subtraction in Hex4 rely on
    // that.
    size_t FPos = 0;
};

inline Value Parse(std::string_view text) { return Reader(text).ParseDocument(); }

inline Value ReadFile(const std::string& path) {
    // Binary mode keeps the bytes unchanged, so offsets in error messages match the file.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + path);
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str());
}

}  // namespace minijson
