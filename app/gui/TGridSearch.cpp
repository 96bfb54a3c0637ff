/*
 * Walks a rectangle of table cells in one of four directions and tests their texts. Start fixes
 * the rectangle and direction, and FindNext continues from FNext, the number of positions already
 * visited, which CellAt turns into a column and row. The rectangle is not recomputed between
 * calls, so a caller may move the current cell to a match without changing the scope. Cell texts
 * are read at the time of the visit, so edits made in between are seen.
 */
#include "TGridSearch.h"

#include <QRegularExpression>
#include <algorithm>

namespace tower2pad {

namespace {

QString WithoutHtmlTags(QStringView text) {
    // "a<b>c</b>" becomes "ac"; a "<" with no ">" after it, as in "1 < 2", stays.
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    return text.toString().remove(tag);
}

// 64 bits because the product of both sides can exceed int: 100,000 columns by 100,000 rows are
// 10,000,000,000 cells.
long long Width(const TGridRect& r) { return static_cast<long long>(r.Right) - r.Left + 1; }
long long Height(const TGridRect& r) { return static_cast<long long>(r.Bottom) - r.Top + 1; }

}  // namespace

bool CellMatches(QStringView text, const QString& find, const TSearchOptions& options) {
    if (find.isEmpty()) return false;
    if (options.IgnoreHtmlTags && text.contains(QLatin1Char('<'))) {
        const QString plain = WithoutHtmlTags(text);
        TSearchOptions rest = options;
        // Without clearing the flag, a "<" that survives the tag removal would make the call
        // repeat forever.
        rest.IgnoreHtmlTags = false;
        return CellMatches(plain, find, rest);
    }
    const Qt::CaseSensitivity cs = options.CaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    // Compares the entire cell text: "red" matches "Red" when case is ignored, but not "red car".
    // This test takes precedence over MatchFromFirstChar.
    if (options.WholeWords) return text.compare(find, cs) == 0;
    if (options.MatchFromFirstChar) return text.startsWith(find, cs);
    return text.contains(find, cs);
}

// Ignores case whatever the search options say: "Aa" with "a" replaced by "b" gives "bb". Inserted
// text isn't searched again, so replacing "a" by "aa" ends.
QString ReplaceOccurrences(const QString& text, const QString& find, const QString& replacement) {
    if (find.isEmpty()) return text;
    return QString(text).replace(find, replacement, Qt::CaseInsensitive);
}

void TGridSearch::Start(const TCellTable& table, TSearchScope scope, TSearchDirection direction) {
    const int lastCol = table.ColCount() - 1, lastRow = table.RowCount() - 1;
    // An empty table gives a right end of -1, which FindNext recognises as an empty range.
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
    // Needs a range that is set and not empty, or the divisions below would be by zero; FindNext
    // checks both first.
    const TGridRect& r = *FRange;
    const long long total = Width(r) * Height(r);
    const bool backward = FDirection == TSearchDirection::BottomToTop || FDirection == TSearchDirection::RightToLeft;
    // For columns 0 to 2 and rows 0 to 1, position 3 is column 1, row 1 going top to bottom, and
    // column 0, row 1 going left to right. Bottom to top, position 0 becomes 5, the last cell.
    const long long p = backward ? total - 1 - position : position;
    if (FDirection == TSearchDirection::TopToBottom || FDirection == TSearchDirection::BottomToTop)
        return {static_cast<int>(r.Left + p / Height(r)), static_cast<int>(r.Top + p % Height(r))};
    return {static_cast<int>(r.Left + p % Width(r)), static_cast<int>(r.Top + p / Width(r))};
}

std::optional<std::pair<int, int>> TGridSearch::FindNext(const TCellTable& table, const QString& find,
                                                         const TSearchOptions& options) {
    if (!FRange || find.isEmpty()) return std::nullopt;
    const TGridRect& r = *FRange;
    if (r.Left > r.Right || r.Top > r.Bottom) return std::nullopt;
    const long long total = Width(r) * Height(r);
    while (FNext < total) {
        // The counter advances before the tests, so a match isn't returned again even if its
        // replacement contains the text to find.
        const auto [col, row] = CellAt(FNext++);
        // The table may have lost rows or columns since Start.
        if (!table.InBounds(col, row)) continue;
        if (!options.FindInFixedCells && table.IsFixed(col, row)) continue;
        const TMergedRange merge = table.MergedRange(col, row);
        // A merged range is examined once, at its first cell; its other cells are passed over.
        if (merge.Col != col || merge.Row != row) continue;
        const std::u16string& text = table.Cells(col, row);
        if (text.empty()) continue;
        if (CellMatches(QStringView(text.data(), static_cast<qsizetype>(text.size())), find, options))
            return std::pair{col, row};
    }
    // The counter now stands at the end, so further calls find nothing until a new Start.
    return std::nullopt;
}

}  // namespace tower2pad
