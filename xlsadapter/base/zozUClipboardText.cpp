#include "zozUClipboardText.h"

namespace zoz {

namespace {

constexpr char16_t kTab = u'\t';
constexpr char16_t kCR = u'\r';
constexpr char16_t kLF = u'\n';
constexpr char16_t kQuote = u'"';

// The characters that would break the lines of the text, or that a reader
// takes for the start of a quoted cell.
constexpr std::u16string_view kQuotedCellCharacters = u"\r\n\t\"";

bool IsLineEnd(char16_t c) { return c == kCR || c == kLF; }

// Steps over the line end at pos (CR LF counts as one).
size_t SkipLineEnd(std::u16string_view text, size_t pos) {
    if (text[pos] == kCR && pos + 1 < text.size() && text[pos + 1] == kLF) return pos + 2;
    return pos + 1;
}

// Reads the cell that starts at pos into cell; returns where it ends (at a
// TAB, a line end or the end of the text).
size_t ReadCell(std::u16string_view text, size_t pos, WideString& cell) {
    if (pos < text.size() && text[pos] == kQuote) {
        ++pos;
        while (pos < text.size()) {
            const char16_t c = text[pos];
            if (c == kQuote) {
                if (pos + 1 < text.size() && text[pos + 1] == kQuote) {
                    cell += kQuote;
                    pos += 2;
                    continue;
                }
                ++pos;
                break;
            }
            if (IsLineEnd(c)) {
                cell += kLF;
                pos = SkipLineEnd(text, pos);
                continue;
            }
            cell += c;
            ++pos;
        }
    }
    while (pos < text.size() && text[pos] != kTab && !IsLineEnd(text[pos])) cell += text[pos++];
    return pos;
}

}  // namespace

TTextClipboard::~TTextClipboard() = default;

WideString ClipboardCellText(std::u16string_view Text) {
    if (Text.find_first_of(kQuotedCellCharacters) == std::u16string_view::npos) return WideString(Text);
    WideString quoted(1, kQuote);
    for (size_t i = 0; i < Text.size();) {
        const char16_t c = Text[i];
        if (IsLineEnd(c)) {
            quoted += kLF;
            i = SkipLineEnd(Text, i);
            continue;
        }
        if (c == kQuote) quoted += kQuote;
        quoted += c;
        ++i;
    }
    quoted += kQuote;
    return quoted;
}

WideString ClipboardText(const TClipboardRows& Rows) {
    WideString text;
    const bool lineEnds = Rows.size() > 1;
    for (const std::vector<WideString>& row : Rows) {
        for (size_t col = 0; col < row.size(); ++col) {
            if (col > 0) text += kTab;
            text += ClipboardCellText(row[col]);
        }
        if (lineEnds) text += u"\r\n";
    }
    return text;
}

TClipboardRows ParseClipboardText(std::u16string_view Text) {
    TClipboardRows rows;
    size_t pos = 0;
    while (pos < Text.size()) {
        std::vector<WideString>& row = rows.emplace_back();
        while (true) {
            pos = ReadCell(Text, pos, row.emplace_back());
            if (pos < Text.size() && Text[pos] == kTab) {
                ++pos;
                continue;
            }
            break;
        }
        if (pos < Text.size()) pos = SkipLineEnd(Text, pos);
    }
    return rows;
}

}  // namespace zoz
