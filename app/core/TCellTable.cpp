/*
 * Holds a cell table's texts, sizes, merged ranges, styles, pictures and selection, and reports
 * changes through FOnChange. Texts and styles of a merged range live at its base cell, so access
 * to them first passes through BaseCell. Rows are kept in blocks that exist only while one of
 * their rows holds something; code that writes to a row obtained with Get must call Settle
 * afterwards. Edits end in Changed, which notifies at once or, inside an update, when the
 * outermost EndUpdate arrives. Rows beyond the row count stay stored as hidden rows until an edit
 * drops them.
 */
#include "TCellTable.h"

#include <algorithm>
#include <climits>
#include <stdexcept>

namespace tower2pad {

namespace {

// CellStyle returns a reference, so cells without a style need an object that lives as long as the
// program.
const TCellStyle EmptyStyle;

// Row entries keep their cells in a vector ordered by column.
template <class Vec>
auto LowerColumn(Vec& cells, int col) {
    // Gives the first entry at or after the column, which is also where a new one must be inserted
    // to keep the order.
    return std::lower_bound(cells.begin(), cells.end(), col, [](const auto& e, int c) { return e.first < c; });
}

template <class V>
const V* FindColumn(const std::vector<std::pair<int, V>>& cells, int col) {
    auto it = LowerColumn(cells, col);
    return it != cells.end() && it->first == col ? &it->second : nullptr;
}

bool IsEmptyValue(const TCellStyle& style) { return style.IsEmpty(); }

// Stores the value of one column, or removes it when it is empty. Returns
// whether the stored value changed.
template <class V>
bool StoreColumn(std::vector<std::pair<int, V>>& cells, int col, V value) {
    auto it = LowerColumn(cells, col);
    const bool found = it != cells.end() && it->first == col;
    // Empty values are never stored, so a missing entry and an empty one cannot differ.
    if (IsEmptyValue(value)) {
        if (!found) return false;
        cells.erase(it);
        return true;
    }
    if (found) {
        if (it->second == value) return false;
        it->second = std::move(value);
        return true;
    }
    // Inserted before the next higher column: with entries at 1 and 4, column 3 goes between them.
    cells.emplace(it, col, std::move(value));
    return true;
}

// The largest span that keeps the range's last cell representable.
int FitSpan(int first, long long span) {
    // With first at INT_MAX - 1 only two cells remain, so a span of 5 becomes 2.
    return static_cast<int>(std::min(span, static_cast<long long>(INT_MAX) - first + 1));
}

// std::clamp needs low <= high, which fails when all columns or rows are fixed. With one fixed
// column out of one, low is 1 and high is 0, and the result is 1, a position outside the table.
int ClampToRange(int value, int low, int high) { return std::clamp(value, low, std::max(low, high)); }

}  // namespace

// Negative counts become 0. The cursor starts at the first cell that is not fixed. FCurrent reads
// the fixed counts and FAnchor reads FCurrent, so the members must be declared in that order.
TCellTable::TCellTable(const TTableShape& shape)
    : FColCount(std::max(shape.ColCount, 0)),
      FRowCount(std::max(shape.RowCount, 0)),
      FFixedCols(std::max(shape.FixedCols, 0)),
      FFixedRows(std::max(shape.FixedRows, 0)),
      FCurrent(FFixedCols, FFixedRows),
      FAnchor(FCurrent) {}

// --- texts -----------------------------------------------------------------

std::u16string_view TCellTable::Cells(int col, int row) const {
    // Any cell of a merged range gives the base cell's text. The returned view owns nothing and
    // should not be kept across an edit.
    const auto [baseCol, baseRow] = BaseCell(col, row);
    const TRowData* data = FRows.Find(baseRow);
    return data ? data->Texts.Find(baseCol) : std::u16string_view();
}

void TCellTable::SetCells(int col, int row, std::u16string_view text) {
    const auto [baseCol, baseRow] = BaseCell(col, row);
    // Clearing a cell in a row without storage changes nothing, and leaving here avoids creating a
    // block for it.
    if (text.empty() && !FRows.Find(baseRow)) return;
    const bool changed = FRows.Get(baseRow).Texts.Store(baseCol, text);
    // Needed after each write through Get: the row may have become used or empty, and the block's
    // count of used rows must follow.
    FRows.Settle(baseRow);
    if (changed) Changed(TTableChange::Texts);
}

void TCellTable::SetRowTexts(int row, std::vector<std::pair<int, std::u16string>> texts) {
    // True for neighbours whose columns do not rise strictly, so a hit means the list is unordered
    // or has a duplicate: columns 1, 3, 3 hit at the last pair.
    const auto ascending = [](const auto& a, const auto& b) { return a.first >= b.first; };
    if (MergesCrossRow(row) || std::adjacent_find(texts.begin(), texts.end(), ascending) != texts.end()) {
        // The slow path stores cell by cell, so texts inside a merged range reach its base cell
        // and the last of several texts for one cell wins. Each store notifies separately unless
        // an update is open.
        for (auto& [col, text] : texts) SetCells(col, row, std::move(text));
        return;
    }
    // No merged range reaches the row: every text goes to its own cell.
    const TRowData* data = FRows.Find(row);
    // Columns missing from the list keep their texts, so a row that already has some is updated
    // entry by entry. Store stands before `|| changed` so that it runs for each entry.
    if (data && !data->Texts.empty()) {
        TRowTexts& stored = FRows.Get(row).Texts;
        bool changed = false;
        for (const auto& [col, text] : texts) changed = stored.Store(col, text) || changed;
        FRows.Settle(row);
        if (changed) Changed(TTableChange::Texts);
        return;
    }
    // Nothing but empty texts for a row without texts is no change, so neither storage nor a
    // notice follows.
    if (std::all_of(texts.begin(), texts.end(), [](const auto& cell) { return cell.second.empty(); })) return;
    // Filling the row in one go is possible because it has no texts to preserve and the columns
    // are known to be in order.
    FRows.Get(row).Texts.Assign(texts);
    FRows.Settle(row);
    Changed(TTableChange::Texts);
}

void TCellTable::ClearAll() {
    // Only the texts are cleared in the rows; styles and heights stay, and rows left with nothing
    // are released by EditAll.
    bool changed = FRows.EditAll([](TRowData& data) {
        const bool had = !data.Texts.empty();
        data.Texts.clear();
        return had;
    });
    changed = changed || !FMerges.empty();
    FMerges.clear();
    // Has to follow the list, since the merge lookup uses it to decide how far up to search.
    FTallestMerge = 0;
    changed = FPictures.Clear() || changed;
    if (changed) Changed(TTableChange::Texts | TTableChange::Shape);
}

// --- bounds ----------------------------------------------------------------

void TCellTable::SetColCount(int count) { SetCount(FColCount, count); }
void TCellTable::SetRowCount(int count) { SetCount(FRowCount, count); }
void TCellTable::SetFixedCols(int count) { SetCount(FFixedCols, count); }
void TCellTable::SetFixedRows(int count) { SetCount(FFixedRows, count); }

// Only the bound changes: row data, merges and pictures outside it stay stored and show again when
// the count grows. The cursor is clamped before the notice, so a listener finds it within the new
// bounds.
void TCellTable::SetCount(int& field, int count) {
    count = std::max(count, 0);
    if (count == field) return;
    field = count;
    ClampCursor();
    Changed(TTableChange::Shape | TTableChange::Cursor);
}

// --- sizes -----------------------------------------------------------------

void TCellTable::SetDefaultColWidth(int width) {
    // Setting the same default again still counts as a change while single columns have their own
    // widths, because those are discarded.
    if (width == FDefaultColWidth && FColWidths.empty()) return;
    FDefaultColWidth = width;
    FColWidths.clear();
    Changed(TTableChange::Sizes);
}

void TCellTable::SetDefaultRowHeight(int height) {
    // All heights set for single rows are dropped, even when the default stays the same. Hidden
    // rows are included.
    bool changed = FRows.EditAll([](TRowData& data) {
        const bool had = data.Height().has_value();
        if (data.Extras) data.Extras->Height.reset();
        return had;
    });
    changed = changed || height != FDefaultRowHeight;
    FDefaultRowHeight = height;
    if (changed) Changed(TTableChange::Sizes);
}

int TCellTable::ColWidths(int col) const {
    auto it = FColWidths.find(col);
    return it != FColWidths.end() ? it->second : FDefaultColWidth;
}

int TCellTable::RowHeights(int row) const {
    const TRowData* data = FRows.Find(row);
    return data ? data->Height().value_or(FDefaultRowHeight) : FDefaultRowHeight;
}

void TCellTable::SetColWidths(int col, int width) {
    if (width == ColWidths(col)) return;
    // A width equal to the default is kept as no entry at all, so the map lists only columns that
    // differ. Row heights below follow the same rule.
    if (width == FDefaultColWidth)
        FColWidths.erase(col);
    else
        FColWidths[col] = width;
    Changed(TTableChange::Sizes);
}

void TCellTable::SetRowHeights(int row, int height) {
    if (height == RowHeights(row)) return;
    if (height == FDefaultRowHeight)
        FRows.Get(row).MakeExtras().Height.reset();
    else
        FRows.Get(row).MakeExtras().Height = height;
    FRows.Settle(row);
    Changed(TTableChange::Sizes);
}

// --- merged ranges -----------------------------------------------------------

void TCellTable::Merge(int baseCol, int baseRow, int colSpan, int rowSpan) {
    if (colSpan < 1 || rowSpan < 1) return;
    const TMergedRange range{baseCol, baseRow, FitSpan(baseCol, colSpan), FitSpan(baseRow, rowSpan)};
    // Ranges touched by the new one are dissolved, which keeps merges from overlapping. A 1 by 1
    // request is therefore the way to unmerge: it removes the range over that cell and adds none.
    const bool removed = std::erase_if(FMerges, [&](const TMergedRange& m) { return m.Intersects(range); }) > 0;
    if (!range.IsSingleCell()) FMerges.push_back(range);
    if (!removed && range.IsSingleCell()) return;
    SortMerges();
    Changed(TTableChange::Shape);
}

TMergedRange TCellTable::MergedRange(int col, int row) const {
    const TMergedRange* merge = FindMerge(col, row);
    return merge ? *merge : TMergedRange{col, row, 1, 1};
}

// Merges are ordered by their base row, so only those starting less than
// FTallestMerge rows above `row` can reach it: the first of those for which
// test holds, or none.
template <class F>
const TMergedRange* TCellTable::FirstMergeNear(int row, F&& test) const {
    if (FMerges.empty()) return nullptr;
    // Finds the first merge starting below the row; the search then walks upwards from there.
    auto it = std::upper_bound(FMerges.begin(), FMerges.end(), row,
                               [](int r, const TMergedRange& m) { return r < m.Row; });
    // With row 10 and a tallest merge of 3 rows, the search ends above row 8, as a merge from row
    // 7 reaches row 9 at most.
    const long long firstPossibleRow = static_cast<long long>(row) - FTallestMerge + 1;
    while (it != FMerges.begin()) {
        --it;
        if (it->Row < firstPossibleRow) break;
        if (test(*it)) return &*it;
    }
    return nullptr;
}

const TMergedRange* TCellTable::FindMerge(int col, int row) const {
    return FirstMergeNear(row, [&](const TMergedRange& m) { return m.Contains(col, row); });
}

bool TCellTable::MergesCrossRow(int row) const {
    // The search only offers merges starting at or above the row, so comparing the bottom is
    // enough. The column does not matter.
    return FirstMergeNear(row, [&](const TMergedRange& m) { return row <= m.Bottom(); }) != nullptr;
}

std::pair<int, int> TCellTable::BaseCell(int col, int row) const {
    const TMergedRange* merge = FindMerge(col, row);
    return merge ? std::pair{merge->Col, merge->Row} : std::pair{col, row};
}

// Must run after each change to the rows or spans in FMerges and before the next lookup, since
// FirstMergeNear relies on both the order and FTallestMerge.
void TCellTable::SortMerges() {
    std::sort(FMerges.begin(), FMerges.end(), [](const TMergedRange& a, const TMergedRange& b) {
        return a.Row != b.Row ? a.Row < b.Row : a.Col < b.Col;
    });
    FTallestMerge = 0;
    for (const TMergedRange& m : FMerges) FTallestMerge = std::max(FTallestMerge, m.RowSpan);
}

// --- row insertion and removal ---------------------------------------------

void TCellTable::InsertRows(int at, int count) {
    const int oldCount = FRowCount;
    // Keeps the new row count within int; a table already at INT_MAX rows takes no more.
    count = std::min(count, INT_MAX - oldCount);
    if (count <= 0) return;
    at = std::clamp(at, 0, oldCount);
    const int newCount = oldCount + count;

    // Hidden rows that the grown bounds would show are dropped, then the
    // rows from `at` move into the freed places.
    FRows.Clear(oldCount, newCount);
    // Move needs free target rows, which the Clear above provides. With 5 rows and 2 inserted at
    // 3, hidden rows 5 and 6 are cleared, then rows 3 and 4 move there.
    FRows.Move(at, oldCount, count);

    std::erase_if(FMerges, [&](const TMergedRange& m) { return m.Row >= oldCount && m.Row < newCount; });
    std::vector<TMergedRange> reachingDown;  // moved merges that now reach hidden rows
    // A merge starting at or below `at` moves, one that spans `at` grows, and one ending above it
    // stays. With 2 rows inserted at 3, a merge over rows 2 to 4 becomes rows 2 to 6. Merges in
    // hidden rows keep their place.
    for (TMergedRange& m : FMerges) {
        if (m.Row >= oldCount) continue;
        if (m.Row >= at) {
            m.Row += count;
            m.RowSpan = FitSpan(m.Row, m.RowSpan);
        } else if (m.Bottom() >= at) {
            m.RowSpan = FitSpan(m.Row, static_cast<long long>(m.RowSpan) + count);
        }
        if (m.Bottom() >= newCount) reachingDown.push_back(m);
    }
    // A hidden merge further down that such a merge now overlaps goes too.
    if (!reachingDown.empty()) {
        std::erase_if(FMerges, [&](const TMergedRange& m) {
            return m.Row >= newCount && std::any_of(reachingDown.begin(), reachingDown.end(),
                                                    [&](const TMergedRange& r) { return r.Intersects(m); });
        });
    }
    SortMerges();
    FPictures.InsertRows(at, count);

    // The cursor keeps its row number and needs no clamping, because the bounds only grew.
    FRowCount = newCount;
    Changed(TTableChange::Shape);
}

void TCellTable::DeleteRows(int at, int count) {
    const int oldCount = FRowCount;
    // Computed in long long so that at + count cannot overflow. A negative start loses its part
    // above the table: at -1 with count 3 removes rows 0 and 1.
    const long long first = std::max(at, 0);
    const long long last = std::min(static_cast<long long>(at) + count, static_cast<long long>(oldCount));
    if (count <= 0 || first >= last) return;
    at = static_cast<int>(first);
    count = static_cast<int>(last - first);
    const int end = at + count;

    FRows.Clear(at, end);
    // The rows below close the gap, and hidden rows from oldCount on stay where they are.
    FRows.Move(end, oldCount, -count);

    for (TMergedRange& m : FMerges) {
        if (m.Row >= oldCount) continue;
        // The number of deleted rows inside the merge, 0 when they do not meet. For a merge over
        // rows 2 to 5 and deleted rows 4 to 6 it is 5 - 4 + 1 = 2, leaving rows 2 and 3.
        const int removed = std::max(0, std::min(m.Bottom(), end - 1) - std::max(m.Row, at) + 1);
        m.RowSpan -= removed;
        // A merge below the gap moves up by its size; one that started inside the gap now starts
        // where the gap was.
        if (m.Row >= end)
            m.Row -= count;
        else if (m.Row > at)
            m.Row = at;
    }
    // A merge wholly inside the deleted rows has span 0 by now, and one cut down to a single cell
    // is no longer a merge.
    std::erase_if(FMerges, [](const TMergedRange& m) { return m.RowSpan < 1 || m.IsSingleCell(); });
    SortMerges();
    FPictures.DeleteRows(at, count);

    FRowCount = oldCount - count;
    // Must come after the new row count is set, since the clamp reads it.
    const bool cursorMoved = ClampCursor();
    Changed(cursorMoved ? TTableChange::Shape | TTableChange::Cursor : TTableChange::Shape);
}

void TCellTable::ReorderRows(int first, std::span<const int> sources) {
    const long long count = static_cast<long long>(sources.size());
    if (count == 0) return;
    // All checks come before the first row is touched, so a rejected call leaves the table
    // unchanged.
    if (first < 0 || first + count > FRowCount) throw std::invalid_argument("ReorderRows: rows outside the table");
    std::vector<bool> seen(sources.size());
    for (int source : sources) {
        // With first 2, the sources 4, 2, 3 give slots 2, 0, 1. Each slot may appear once, and as
        // there are as many slots as sources, none is left out.
        const long long slot = static_cast<long long>(source) - first;
        if (slot < 0 || slot >= count || seen[slot]) throw std::invalid_argument("ReorderRows: not a permutation");
        seen[slot] = true;
    }

    std::vector<TRowData> taken;
    taken.reserve(sources.size());
    // All rows are taken out before any is put back, since a target row may still be the source of
    // another. Merged ranges are not part of the row data and keep their places.
    for (long long i = 0; i < count; ++i) taken.push_back(FRows.Take(first + static_cast<int>(i)));
    bool moved = false;
    for (long long i = 0; i < count; ++i) {
        const int source = sources[i];
        moved = moved || source != first + i;
        FRows.Put(first + static_cast<int>(i), std::move(taken[source - first]));
    }
    // The call stands before `|| moved` so that the pictures are reordered even when a row has
    // already moved.
    moved = FPictures.ReorderRows(first, sources) || moved;
    if (moved) Changed(TTableChange::Texts | TTableChange::Sizes | TTableChange::Appearance);
}

// --- pictures --------------------------------------------------------------

void TCellTable::SetPicture(int col, int row, TCellPicture picture) {
    // Pictures belong to the exact cell given; unlike texts and styles they are not redirected to
    // the base cell of a merged range.
    const TCellPicture* old = FPictures.Find(col, row);
    if (old != nullptr && *old == picture) return;
    FPictures.Set(col, row, std::move(picture));
    Changed(TTableChange::Appearance);
}

void TCellTable::RemovePicture(int col, int row) {
    if (FPictures.Remove(col, row)) Changed(TTableChange::Appearance);
}

// --- appearance ------------------------------------------------------------

void TCellTable::SetAppearance(const TTableAppearance& appearance) {
    if (appearance == FAppearance) return;
    FAppearance = appearance;
    Changed(TTableChange::Appearance);
}

const TCellStyle& TCellTable::CellStyle(int col, int row) const {
    const auto [baseCol, baseRow] = BaseCell(col, row);
    const TRowData* data = FRows.Find(baseRow);
    const TCellStyle* style = data && data->Extras ? FindColumn(data->Extras->Styles, baseCol) : nullptr;
    // The reference may point into the row's storage, so it should not be held across an edit.
    return style ? *style : EmptyStyle;
}

void TCellTable::SetCellStyle(int col, int row, const TCellStyle& style) {
    const auto [baseCol, baseRow] = BaseCell(col, row);
    if (style.IsEmpty() && !FRows.Find(baseRow)) return;
    // An empty style removes the stored one. Settle then releases the extras and the block if
    // nothing else is in them.
    const bool changed = StoreColumn(FRows.Get(baseRow).MakeExtras().Styles, baseCol, style);
    FRows.Settle(baseRow);
    if (changed) Changed(TTableChange::Appearance);
}

// A header cell starts from the header font and the fixed colour; the
// cell's own overrides apply on top of either.
TCellAppearance TCellTable::CellAppearance(int col, int row) const {
    const auto [baseCol, baseRow] = BaseCell(col, row);
    const TCellStyle& style = CellStyle(baseCol, baseRow);
    TCellAppearance a;
    a.Fixed = IsFixed(baseCol, baseRow);
    a.Font = a.Fixed ? FAppearance.FixedFont : FAppearance.Font;
    if (style.FontName) a.Font.Name = *style.FontName;
    if (style.FontHeight) a.Font.Height = *style.FontHeight;
    if (style.FontStyle) a.Font.Style = *style.FontStyle;
    if (style.FontColor) a.Font.Color = *style.FontColor;
    // The cell's own colour wins; otherwise being fixed or not decides between the two defaults.
    a.Color = style.Color.value_or(a.Fixed ? FAppearance.FixedColor : FAppearance.Color);
    a.Alignment = style.Alignment.value_or(FAppearance.Alignment);
    a.VertAlignment = style.VertAlignment.value_or(FAppearance.VertAlignment);
    a.WordWrap = style.WordWrap.value_or(FAppearance.WordWrap);
    // Read-only has no table-wide default; it comes from the cell alone.
    a.ReadOnly = style.ReadOnly;
    return a;
}

// --- current cell and selection ---------------------------------------------

void TCellTable::SetRowEx(int row) { SetCurrentCell(FCurrent.first, row); }

// Anchor and current cell become the same, so a previous selection collapses to one cell.
void TCellTable::SetCurrentCell(int col, int row) { SelectRange(col, row, col, row); }

void TCellTable::SelectRange(int anchorCol, int anchorRow, int col, int row) {
    // Compared after clamping, so a request that ends on the same cells sends no notice.
    const auto before = std::pair{FAnchor, FCurrent};
    FAnchor = {anchorCol, anchorRow};
    FCurrent = {col, row};
    ClampCursor();
    if (std::pair{FAnchor, FCurrent} != before) Changed(TTableChange::Cursor);
}

// The anchor can lie on either side of the current cell: anchor (5, 2) and current (3, 7) give
// columns 3 to 5 and rows 2 to 7.
TGridRect TCellTable::Selection() const {
    return {std::min(FAnchor.first, FCurrent.first), std::min(FAnchor.second, FCurrent.second),
            std::max(FAnchor.first, FCurrent.first), std::max(FAnchor.second, FCurrent.second)};
}

// Returns whether anything moved but sends no notice itself; the caller has to include the cursor
// in its own.
bool TCellTable::ClampCursor() {
    const auto fit = [this](std::pair<int, int> cell) {
        return std::pair{ClampToRange(cell.first, FFixedCols, FColCount - 1),
                         ClampToRange(cell.second, FFixedRows, FRowCount - 1)};
    };
    const auto before = std::pair{FAnchor, FCurrent};
    FAnchor = fit(FAnchor);
    FCurrent = fit(FCurrent);
    return std::pair{FAnchor, FCurrent} != before;
}

// --- notification ----------------------------------------------------------

void TCellTable::EndUpdate() {
    // A surplus call is ignored, so the depth cannot fall below zero.
    if (FUpdateDepth == 0) return;
    if (--FUpdateDepth == 0) Flush();
}

void TCellTable::Changed(TTableChanges changes) {
    FPending |= changes;
    if (FUpdateDepth == 0) Flush();
}

void TCellTable::Flush() {
    if (!FPending.Any()) return;
    const TTableChanges changes = FPending;
    // Emptied before the callback, so that changes a listener makes to the table are gathered
    // afresh and not wiped or reported twice.
    FPending = {};
    if (FOnChange) FOnChange(changes);
}

// --- row storage -----------------------------------------------------------

const TCellTable::TRowData* TCellTable::TRowStore::Find(int row) const {
    // A null result means the whole block is absent. A row in an existing block is returned even
    // when it is empty, so callers must still look at its contents.
    const TBlock* block = FindBlock(Key(row));
    return block ? &block->Rows[Slot(row)] : nullptr;
}

TCellTable::TRowStore::TBlock& TCellTable::TRowStore::Block(int row) {
    const int key = Key(row);
    if (TBlock* cached = FindBlock(key)) return *cached;
    std::unique_ptr<TBlock>& block = FBlocks[key];
    block = std::make_unique<TBlock>();
    // FindBlock has just remembered this key as absent; without this the next lookup would miss
    // the new block.
    Remember(key, block.get());
    return *block;
}

void TCellTable::TRowStore::Settle(int row) {
    TBlock* found = FindBlock(Key(row));
    if (!found) return;
    TBlock& block = *found;
    TRowData& data = block.Rows[Slot(row)];
    data.DropEmptyExtras();
    const bool used = !data.IsEmpty();
    // Used counts the rows whose Counted flag is set. Both change together here, so calling this
    // again without an edit does nothing.
    if (used != data.Counted) {
        data.Counted = used;
        block.Used += used ? 1 : -1;
    }
    if (block.Used == 0) Erase(FBlocks.find(Key(row)));
}

bool TCellTable::TRowStore::Clear(int from, int to) {
    bool cleared = false;
    // Covers the rows from `from` up to but not including `to`, visiting only blocks that exist.
    for (int key : KeysIn(from, to)) {
        TBlock& block = *FBlocks.at(key);
        const int first = std::max(from, key * BlockSize);
        // Written as the block's start plus BlockSize - 1, because the start of the next block
        // might not fit in int for the highest rows.
        const int last = std::min(to - 1, key * BlockSize + (BlockSize - 1));
        for (int row = first; row <= last; ++row) {
            TRowData& data = block.Rows[Slot(row)];
            if (!data.Counted) continue;
            data = TRowData{};
            --block.Used;
            cleared = true;
        }
    }
    DropEmptyBlocks();
    return cleared;
}

// Rows move in the order that never lands a row on one still to be moved:
// from the last one down when moving down, from the first one up otherwise.
void TCellTable::TRowStore::Move(int from, int to, int delta) {
    // The keys are a copy, so blocks that Block creates during the loop cannot disturb it.
    // References to existing blocks stay valid as well, since the map holds them by pointer.
    std::vector<int> keys = KeysIn(from, to);
    if (delta > 0) std::reverse(keys.begin(), keys.end());
    for (int key : keys) {
        TBlock& source = *FBlocks.at(key);
        const int first = std::max(from, key * BlockSize);
        const int last = std::min(to - 1, key * BlockSize + (BlockSize - 1));
        for (int i = 0; i <= last - first; ++i) {
            const int row = delta > 0 ? last - i : first + i;
            TRowData& data = source.Rows[Slot(row)];
            if (!data.Counted) continue;
            TBlock& target = Block(row + delta);
            // The Counted flag travels with the row, so only the two Used counts need adjusting.
            // The target row must have been empty, or it would be counted twice.
            target.Rows[Slot(row + delta)] = std::move(data);
            ++target.Used;
            data = TRowData{};
            --source.Used;
        }
    }
    DropEmptyBlocks();
}

TCellTable::TRowData TCellTable::TRowStore::Take(int row) {
    auto it = FBlocks.find(Key(row));
    if (it == FBlocks.end()) return {};
    TBlock& block = *it->second;
    TRowData& data = block.Rows[Slot(row)];
    if (!data.Counted) return {};
    TRowData taken = std::move(data);
    data = TRowData{};
    // The row is no longer in the store, so it must not carry the mark of a counted one; Put
    // clears it again for the same reason.
    taken.Counted = false;
    if (--block.Used == 0) Erase(it);
    return taken;
}

void TCellTable::TRowStore::Put(int row, TRowData data) {
    // An empty row is not written, which is right only if the target is already empty, as it is
    // after Take.
    if (data.IsEmpty()) return;
    data.Counted = false;
    Get(row) = std::move(data);
    Settle(row);
}

bool TCellTable::TRowStore::EditAll(bool (*edit)(TRowData&)) {
    bool changed = false;
    for (auto& [key, block] : FBlocks) {
        for (TRowData& data : block->Rows) {
            if (!data.Counted) continue;
            // The edit stands first so that it runs on each counted row even after one has
            // reported a change.
            changed = edit(data) || changed;
            data.DropEmptyExtras();
            if (data.IsEmpty()) {
                data.Counted = false;
                --block->Used;
            }
        }
    }
    // Blocks are erased only after the loop, as erasing inside it would break the iteration.
    DropEmptyBlocks();
    return changed;
}

TCellTable::TRowStore::TBlock* TCellTable::TRowStore::FindBlock(int key) const {
    // The last lookup is remembered, including a miss, so repeated access to neighbouring rows
    // skips the map.
    if (FCacheValid && FCachedKey == key) return FCachedBlock;
    auto it = FBlocks.find(key);
    TBlock* block = it == FBlocks.end() ? nullptr : it->second.get();
    Remember(key, block);
    return block;
}

void TCellTable::TRowStore::Erase(std::unordered_map<int, std::unique_ptr<TBlock>>::iterator it) {
    // The cached pointer must go before the block is freed, or the next lookup would return a
    // dangling one.
    if (FCachedKey == it->first) Forget();
    FBlocks.erase(it);
}

std::vector<int> TCellTable::TRowStore::KeysIn(int from, int to) const {
    std::vector<int> keys;
    if (from >= to) return keys;
    const int firstKey = Key(from);
    const int lastKey = Key(to - 1);
    for (const auto& entry : FBlocks)
        if (entry.first >= firstKey && entry.first <= lastKey) keys.push_back(entry.first);
    // The map has no order, while Move depends on visiting blocks by ascending or descending row.
    std::sort(keys.begin(), keys.end());
    return keys;
}

void TCellTable::TRowStore::DropEmptyBlocks() {
    std::erase_if(FBlocks, [](const auto& entry) { return entry.second->Used == 0; });
    // Any block may have been erased, including the cached one, so the cache is dropped without
    // checking.
    Forget();
}

}  // namespace tower2pad
