// Finding cells of a table by their text and replacing in them: the loop of
// the replace dialogs, shared by the window and the command-line converter.
// A search runs over a scope fixed when it starts, in one of four
// directions, and remembers where it got to, so that each step continues
// after the cell found before.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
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

// A text to find with the text that replaces it.
struct TReplacePreset {
    std::u16string_view Find;
    std::u16string_view Replacement;
};

// The presets of the three replace dialogs of the output table.
inline constexpr TReplacePreset RemoveStarPreset{u"*", u"0"};
inline constexpr TReplacePreset RemoveBarPreset{u"|", u""};
inline constexpr TReplacePreset RemoveBarDashPreset{u"|-", u""};

// The cleaning of a converted table: "*" becomes "0", then "|-" and "|"
// are removed ("|-" first, so that no "-" is left behind).
inline constexpr std::array<TReplacePreset, 3> CleaningReplacements{RemoveStarPreset, RemoveBarDashPreset,
                                                                    RemoveBarPreset};

// Whether a cell text holds the text to find under the options; an empty
// text to find matches nothing. Without CaseSensitive, letters compare by
// their case-folded form.
bool CellMatches(std::u16string_view text, std::u16string_view find, const TSearchOptions& options);

// Every occurrence of find in text replaced, without regard to case.
std::u16string ReplaceOccurrences(std::u16string_view text, std::u16string_view find,
                                  std::u16string_view replacement);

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
    std::optional<std::pair<int, int>> FindNext(const TCellTable& table, std::u16string_view find,
                                                const TSearchOptions& options);

private:
    std::pair<int, int> CellAt(long long position) const;

    std::optional<TGridRect> FRange;
    TSearchDirection FDirection = TSearchDirection::TopToBottom;
    long long FNext = 0;
};

// What happens to a found cell: its occurrences are replaced, it is left as
// it is, or the loop stops there (the search keeps its position).
enum class TReplaceAnswer { Replace, Skip, Stop };
using TReplaceConfirmation = std::function<TReplaceAnswer(int col, int row)>;

struct TReplaceText {
    std::u16string Find;
    std::u16string Replacement;
    TSearchOptions Options;
};

struct TReplaceResult {
    int Found = 0;         // cells found in this run
    bool Stopped = false;  // the confirmation said Stop
};

// Goes on with a running search: each further cell found becomes the
// table's current cell, is offered to confirm (when given) and has every
// occurrence replaced. Ends when nothing more is found or on Stop.
TReplaceResult ReplaceFound(TCellTable& table, TGridSearch& search, const TReplaceText& text,
                            const TReplaceConfirmation& confirm = {});

// "Replace all" from the beginning of the scope; returns the number of
// cells found.
int ReplaceAll(TCellTable& table, const TReplaceText& text, TSearchScope scope = TSearchScope::AllCells,
               TSearchDirection direction = TSearchDirection::TopToBottom);

}  // namespace tower2pad
