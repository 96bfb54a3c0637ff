// Finding cells of a table by their text, for the replace dialog. A search
// runs over a scope fixed when it starts, in one of four directions, and
// remembers where it got to, so that each step continues after the cell
// found before.
#pragma once

#include <QString>
#include <optional>
#include <utility>

#include "TCellTable.h"

namespace tower2pad {

enum class TSearchDirection { TopToBottom, LeftToRight, BottomToTop, RightToLeft };
enum class TSearchScope { AllCells, CurrentColumn, CurrentRow, SelectedCells };

struct TSearchOptions {
    bool CaseSensitive = false;
    bool WholeWords = false;          // the cell's whole text must be the text to find
    bool MatchFromFirstChar = false;  // the cell's text must start with it
    bool IgnoreHtmlTags = false;      // compare the text without its <tags>
    bool FindInFixedCells = false;
};

// Whether a cell text holds the text to find under the options; an empty
// text to find matches nothing.
bool CellMatches(QStringView text, const QString& find, const TSearchOptions& options);

// Every occurrence of find in text replaced, without regard to case.
QString ReplaceOccurrences(const QString& text, const QString& find, const QString& replacement);

class TGridSearch {
public:
    bool Running() const { return FRange.has_value(); }

    // Fixes the scope from the table's current cell or selection as they
    // are now and goes to its beginning.
    void Start(const TCellTable& table, TSearchScope scope, TSearchDirection direction);
    // Forgets the position: the next search starts afresh.
    void Reset() { FRange.reset(); }

    // The next matching cell after the last one found; nothing at the end.
    // Header cells count only with FindInFixedCells, merged ranges only by
    // their base cell.
    std::optional<std::pair<int, int>> FindNext(const TCellTable& table, const QString& find,
                                                const TSearchOptions& options);

private:
    std::pair<int, int> CellAt(long long position) const;

    std::optional<TGridRect> FRange;
    TSearchDirection FDirection = TSearchDirection::TopToBottom;
    long long FNext = 0;
};

}  // namespace tower2pad
