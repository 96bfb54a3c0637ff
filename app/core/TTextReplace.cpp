/*
 * Finds table cells by their text and rewrites the matches. A search numbers the cells of a fixed
 * range from 0 and steps one counter through them, so a direction is only a different mapping from
 * number to cell. The replace loop asks the search for the next hit, makes it current, takes an
 * answer and writes the cell back. Start must come before FindNext, which otherwise finds nothing.
 * Matching and replacing share the same unit-by-unit case folding.
 */
#include "TTextReplace.h"

#include <locale.h>
#include <wctype.h>

#include <algorithm>

namespace tower2pad {

namespace {

// A locale with the full Unicode case tables, made once.
locale_t CaseLocale() {
    static const locale_t loc = [] {
        locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
        // Falls back to the environment's locale; if that fails too, the null result is kept and
        // FoldCase leaves letters beyond ASCII unchanged.
        if (l == static_cast<locale_t>(nullptr)) l = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
        return l;
    }();
    return loc;
}

// The simple case folding of one UTF-16 unit: the lower case of its upper
// case, so that letters with several lower-case forms meet. Surrogates
// and letters whose folding lies outside the basic plane stay as they are.
char16_t FoldCase(char16_t c) {
    if (c < 0x80) return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
    if (c >= 0xD800 && c <= 0xDFFF) return c;
    const locale_t loc = CaseLocale();
    if (loc == static_cast<locale_t>(nullptr)) return c;
    // Going through upper case first makes the Greek final sigma U+03C2 meet U+03C3: both rise to
    // U+03A3 and come down as U+03C3.
    const wint_t folded = towlower_l(towupper_l(c, loc), loc);
    return folded <= 0xFFFF ? static_cast<char16_t>(folded) : c;
}

std::u16string Folded(std::u16string_view text) {
    std::u16string out(text);
    for (char16_t& c : out) c = FoldCase(c);
    return out;
}

// The text without anything from a "<" to the next ">".
std::u16string WithoutHtmlTags(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t open = text.find(u'<', at);
        const std::size_t close = open == std::u16string_view::npos ? open : text.find(u'>', open);
        // A "<" without a later ">" is no tag, so the rest is kept: "a<b>c" gives "ac", but "a<b"
        // stays whole.
        if (close == std::u16string_view::npos) break;
        out.append(text.substr(at, open - at));
        at = close + 1;
    }
    out.append(text.substr(at));
    return out;
}

// Both bounds belong to the range, hence the + 1; the 64-bit result keeps the product of the two
// sides from overflowing an int.
long long Width(const TGridRect& r) { return static_cast<long long>(r.Right) - r.Left + 1; }
long long Height(const TGridRect& r) { return static_cast<long long>(r.Bottom) - r.Top + 1; }

}  // namespace

// Each recursion settles one option, tags first and then case, until only plain comparisons are
// left. The temporary strings live until the inner call that views them returns. WholeWords wins
// over MatchFromFirstChar.
bool CellMatches(std::u16string_view text, std::u16string_view find, const TSearchOptions& options) {
    if (find.empty()) return false;
    if (options.IgnoreHtmlTags && text.find(u'<') != std::u16string_view::npos) {
        TSearchOptions rest = options;
        rest.IgnoreHtmlTags = false;
        return CellMatches(WithoutHtmlTags(text), find, rest);
    }
    if (!options.CaseSensitive) {
        TSearchOptions rest = options;
        rest.CaseSensitive = true;
        return CellMatches(Folded(text), Folded(find), rest);
    }
    if (options.WholeWords) return text == find;
    if (options.MatchFromFirstChar) return text.starts_with(find);
    return text.find(find) != std::u16string_view::npos;
}

std::u16string ReplaceOccurrences(std::u16string_view text, std::u16string_view find,
                                  std::u16string_view replacement) {
    if (find.empty()) return std::u16string(text);
    // Folding keeps every unit in place, so positions in the folded text
    // are positions in the text.
    const std::u16string foldedText = Folded(text), foldedFind = Folded(find);
    std::u16string out;
    std::size_t at = 0;
    for (std::size_t hit = foldedText.find(foldedFind); hit != std::u16string::npos;
         hit = foldedText.find(foldedFind, at)) {
        out.append(text.substr(at, hit - at));
        out.append(replacement);
        // The search goes on behind the match in the source and does not look at inserted text:
        // replacing "aa" by "a" in "aaa" gives "aa", and a replacement that holds the searched
        // text cannot loop.
        at = hit + find.size();
    }
    out.append(text.substr(at));
    return out;
}

void TGridSearch::Start(const TCellTable& table, TSearchScope scope, TSearchDirection direction) {
    const int lastCol = table.ColCount() - 1, lastRow = table.RowCount() - 1;
    TGridRect range{0, 0, lastCol, lastRow};
    switch (scope) {
        case TSearchScope::AllCells: break;
        case TSearchScope::CurrentColumn: range.Left = range.Right = table.Col(); break;
        case TSearchScope::CurrentRow: range.Top = range.Bottom = table.RowEx(); break;
        case TSearchScope::SelectedCells: {
            const TGridRect s = table.Selection();
            range = {std::max(s.Left, 0), std::max(s.Top, 0), std::min(s.Right, lastCol), std::min(s.Bottom, lastRow)};
            break;
        }
    }
    FRange = range;
    FDirection = direction;
    FNext = 0;
}

// Top to bottom runs down each column, left to right along each row; the
// backward directions run the same paths from their ends.
std::pair<int, int> TGridSearch::CellAt(long long position) const {
    // Start must have set FRange. For columns 1 to 3 and rows 1 to 2, position 3 is column 2, row
    // 2 top to bottom, but column 1, row 2 left to right; backward, position 0 becomes 5, the
    // corner at column 3, row 2.
    const TGridRect& r = *FRange;
    const long long total = Width(r) * Height(r);
    const bool backward = FDirection == TSearchDirection::BottomToTop || FDirection == TSearchDirection::RightToLeft;
    const long long p = backward ? total - 1 - position : position;
    if (FDirection == TSearchDirection::TopToBottom || FDirection == TSearchDirection::BottomToTop)
        return {static_cast<int>(r.Left + p / Height(r)), static_cast<int>(r.Top + p % Height(r))};
    return {static_cast<int>(r.Left + p % Width(r)), static_cast<int>(r.Top + p / Width(r))};
}

std::optional<std::pair<int, int>> TGridSearch::FindNext(const TCellTable& table, std::u16string_view find,
                                                         const TSearchOptions& options) {
    if (!FRange || find.empty()) return std::nullopt;
    const TGridRect& r = *FRange;
    // A selection wholly outside the table arrives here reversed. Two reversed sides would
    // multiply to a positive total, so this is tested before the product.
    if (r.Left > r.Right || r.Top > r.Bottom) return std::nullopt;
    const long long total = Width(r) * Height(r);
    while (FNext < total) {
        // The counter moves on before the cell is tested, so a hit is not offered again even when
        // its new text still matches.
        const auto [col, row] = CellAt(FNext++);
        // The range dates from Start; the table may have shrunk since.
        if (!table.InBounds(col, row)) continue;
        if (!options.FindInFixedCells && table.IsFixed(col, row)) continue;
        const TMergedRange merge = table.MergedRange(col, row);
        if (merge.Col != col || merge.Row != row) continue;
        const std::u16string_view text = table.Cells(col, row);
        if (!text.empty() && CellMatches(text, find, options)) return std::pair{col, row};
    }
    return std::nullopt;
}

TReplaceResult ReplaceFound(TCellTable& table, TGridSearch& search, const TReplaceText& text,
                            const TReplaceConfirmation& confirm) {
    TReplaceResult result;
    while (const auto cell = search.FindNext(table, text.Find, text.Options)) {
        // Counted before the answer is known, so skipped cells and the one that stopped the loop
        // are included.
        ++result.Found;
        const auto [col, row] = *cell;
        table.SetCurrentCell(col, row);
        const TReplaceAnswer answer = confirm ? confirm(col, row) : TReplaceAnswer::Replace;
        if (answer == TReplaceAnswer::Stop) {
            result.Stopped = true;
            break;
        }
        if (answer == TReplaceAnswer::Replace)
            table.SetCells(col, row, ReplaceOccurrences(table.Cells(col, row), text.Find, text.Replacement));
    }
    return result;
}

int ReplaceAll(TCellTable& table, const TReplaceText& text, TSearchScope scope, TSearchDirection direction) {
    TCellTable::TUpdateScope update(table);
    TGridSearch search;
    search.Start(table, scope, direction);
    return ReplaceFound(table, search, text).Found;
}

}  // namespace tower2pad
