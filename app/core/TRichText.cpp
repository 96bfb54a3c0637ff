/*
 * Turns RTF source into plain text in a single forward pass. Read walks the text: braces save and
 * restore the group state, a backslash hands over to ReadControl or ReadControlWord, and other
 * characters go to Emit. Emit is the one gate to the output, dropping fallback characters first
 * and hidden text second. The position, the pending skip and the code page are kept outside the
 * group state, so a closing brace does not bring back their earlier values.
 */
#include "TRichText.h"

#include <algorithm>
#include <array>
#include <vector>

namespace tower2pad {

namespace {

// Code page 1252 from 0x80 to 0x9F; the rest is Latin-1.
constexpr std::array<char16_t, 32> Cp1252High{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Code page 1251 from 0x80 to 0xBF; 0xC0 to 0xFF are U+0410 to U+044F.
constexpr std::array<char16_t, 64> Cp1251High{
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
    0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0098, 0x2122,
    0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
    0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
    0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457};

// Expects a byte of 0 to 255. In 1251 the byte 0xE0 gives 0x0410 + 0x20 = U+0430, while 0x80 to
// 0xBF index the table from 0. A code page other than the two known ones falls through to the last
// line, where the byte is its own Latin-1 character.
char16_t FromCodePage(int codePage, unsigned byte) {
    if (byte < 0x80) return static_cast<char16_t>(byte);
    if (codePage == 1251)
        return byte >= 0xC0 ? static_cast<char16_t>(0x0410 + (byte - 0xC0)) : Cp1251High[byte - 0x80];
    if (codePage == 1252 && byte < 0xA0) return Cp1252High[byte - 0x80];
    return static_cast<char16_t>(byte);
}

// Groups whose text is not part of the document's visible text.
constexpr std::array<std::u16string_view, 28> HiddenDestinations{
    u"fonttbl",    u"colortbl",   u"stylesheet", u"info",      u"pict",        u"object",   u"header",
    u"headerl",    u"headerr",    u"headerf",    u"footer",    u"footerl",     u"footerr",  u"footerf",
    u"footnote",   u"fldinst",    u"themedata",  u"datastore", u"latentstyles", u"listtable", u"listoverridetable",
    u"rsidtbl",    u"generator",  u"xmlnstbl",   u"filetbl",   u"revtbl",      u"nonshppict", u"colorschememapping"};

struct TSymbolWord {
    std::u16string_view Word;
    char16_t Character;
};

// Words are compared whole, so \pard does not count as \par. Cells end in TAB and rows in CR,
// which turns a table row of two cells into text, TAB, text, TAB, CR.
constexpr std::array<TSymbolWord, 15> SymbolWords{{
    {u"par", u'\r'},       {u"line", u'\r'},      {u"sect", u'\r'},      {u"page", u'\r'},
    {u"row", u'\r'},       {u"tab", u'\t'},       {u"cell", u'\t'},      {u"emdash", 0x2014},
    {u"endash", 0x2013},   {u"bullet", 0x2022},   {u"lquote", 0x2018},   {u"rquote", 0x2019},
    {u"ldblquote", 0x201C}, {u"rdblquote", 0x201D}, {u"emspace", 0x2003},
}};

bool IsLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Gives -1 for anything but a hex digit, which the caller tests by sign.
int HexValue(char16_t c) {
    if (IsDigit(c)) return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}

// Keeps only a view of the source, which must outlive the reader. Read moves the result out, so a
// reader serves for one call.
class TRichTextReader {
public:
    explicit TRichTextReader(std::u16string_view text) : FText(text) {}

    std::u16string Read() {
        while (FPos < FText.size()) {
            const char16_t c = FText[FPos];
            if (c == u'{') {
                // FState itself is left as it is, so the new group inherits it: a group inside a
                // hidden one is hidden too.
                FStack.push_back(FState);
                // Fallback characters do not reach across a brace, so a skip still pending ends
                // here and at the closing brace.
                FPendingSkip = 0;
                ++FPos;
            } else if (c == u'}') {
                // A closing brace without an opening one is passed over and leaves the state
                // alone.
                if (!FStack.empty()) {
                    FState = FStack.back();
                    FStack.pop_back();
                }
                FPendingSkip = 0;
                ++FPos;
            } else if (c == u'\\') {
                ReadControl();
            } else {
                // Line breaks in the source only wrap the RTF. They are not text and do not use up
                // a pending skip either.
                if (c != u'\r' && c != u'\n') Emit(c);
                ++FPos;
            }
        }
        while (!FOut.empty() && FOut.back() == u'\r') FOut.pop_back();
        return std::move(FOut);
    }

private:
    // What a closing brace undoes. A setting that should last beyond its group must not be put
    // here.
    struct TGroupState {
        bool Hidden = false;
        int FallbackLength = 1;  // \ucN
    };

    // The skip is counted before Hidden is looked at, so fallback characters are used up in hidden
    // groups as well.
    void Emit(char16_t c) {
        if (FPendingSkip > 0) {
            --FPendingSkip;
            return;
        }
        if (!FState.Hidden) FOut += c;
    }

    // At a backslash.
    void ReadControl() {
        // A lone backslash at the very end: moving to the end is what stops the loop in Read.
        if (FPos + 1 >= FText.size()) {
            FPos = FText.size();
            return;
        }
        const char16_t next = FText[FPos + 1];
        if (IsLetter(next)) return ReadControlWord();
        // Steps past the backslash and the symbol before the switch, so that each case can return
        // without moving on.
        FPos += 2;
        switch (next) {
            case u'\'': {
                const int high = FPos < FText.size() ? HexValue(FText[FPos]) : -1;
                const int low = FPos + 1 < FText.size() ? HexValue(FText[FPos + 1]) : -1;
                // Without two hex digits only the \' is consumed, and what follows is read as
                // ordinary source: \'4g gives "4g".
                if (high < 0 || low < 0) return;
                FPos += 2;
                // \'e9 is 14 * 16 + 9 = 233, which is U+00E9 in code page 1252 and U+0439 in 1251.
                Emit(FromCodePage(FCodePage, static_cast<unsigned>(high * 16 + low)));
                return;
            }
            case u'\\':
            case u'{':
            case u'}': return Emit(next);
            case u'~': return Emit(0x00A0);
            case u'_': return Emit(0x2011);
            // Hides the rest of this group, whatever destination word follows; the closing brace
            // brings back the outer state.
            case u'*': FState.Hidden = true; return;
            case u'\r':
            // A backslash before a line break acts as \par. With CR LF the CR is taken here and
            // Read drops the LF.
            case u'\n': return Emit(u'\r');
            default: return;  // optional hyphen and the other control symbols
        }
    }

    void ReadControlWord() {
        const size_t start = ++FPos;
        while (FPos < FText.size() && IsLetter(FText[FPos])) ++FPos;
        const std::u16string_view word = FText.substr(start, FPos - start);
        bool hasParam = false;
        bool negative = false;
        long long param = 0;
        if (FPos < FText.size() && FText[FPos] == u'-') {
            negative = true;
            ++FPos;
        }
        while (FPos < FText.size() && IsDigit(FText[FPos])) {
            // The cap keeps a long run of digits from overflowing param.
            param = std::min(param * 10 + (FText[FPos] - u'0'), 1LL << 31);
            hasParam = true;
            ++FPos;
        }
        if (negative) param = -param;
        // One space after a control word belongs to the word; a second one is text.
        if (FPos < FText.size() && FText[FPos] == u' ') ++FPos;

        if (word == u"u" && hasParam) {
            FPendingSkip = 0;
            // Values above 32767 may be written as negative 16-bit numbers: -3913 + 65536 = 61623,
            // which is U+F0B7.
            Emit(static_cast<char16_t>(param < 0 ? param + 65536 : param));
            FPendingSkip = FState.FallbackLength;
            return;
        }
        if (FPendingSkip > 0) {
            --FPendingSkip;  // a control word stands for one fallback character
            return;
        }
        if (word == u"uc") {
            FState.FallbackLength = static_cast<int>(std::clamp(param, 0LL, 16LL));
        } else if (word == u"ansicpg") {
            FCodePage = static_cast<int>(param);
        } else if (std::find(HiddenDestinations.begin(), HiddenDestinations.end(), word) !=
                   HiddenDestinations.end()) {
            FState.Hidden = true;
        } else {
            // Words found in no list, such as formatting, fall through and leave no trace.
            for (const TSymbolWord& symbol : SymbolWords)
                if (symbol.Word == word) return Emit(symbol.Character);
        }
    }

    std::u16string_view FText;
    size_t FPos = 0;
    std::u16string FOut;
    // The state of the innermost open group; FStack holds those of the groups around it.
    TGroupState FState;
    std::vector<TGroupState> FStack;
    int FPendingSkip = 0;
    int FCodePage = 1252;
};

}  // namespace

std::u16string RichTextToPlainText(std::u16string_view text) {
    if (!text.starts_with(u"{\\rtf")) return std::u16string(text);
    return TRichTextReader(text).Read();
}

}  // namespace tower2pad
