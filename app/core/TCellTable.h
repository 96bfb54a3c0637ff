// The cell table: a grid of Unicode texts addressed (column, row), both
// zero-based, with header rows and columns, sizes in pixels, merged ranges,
// the appearance the window draws and the export writes, a current cell
// and one selection. It is plain data: a window shows it through the
// change hook, and the conversion and the workbook bridges work on it with
// or without a window.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "TCellPictures.h"
#include "TRowTexts.h"

namespace tower2pad {

// A colour as 0xRRGGBB: red in bits 16-23, green in 8-15, blue in 0-7.
using TColor = std::uint32_t;

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWindowText = clBlack;  // default text colour
inline constexpr TColor clWindow = 0xFFFFFF;     // default cell fill
inline constexpr TColor clBtnFace = 0xF0F0F0;    // header cells and the window face

inline constexpr int DefaultColWidthPixels = 64;
inline constexpr int DefaultRowHeightPixels = 22;
inline constexpr int DefaultCellMarginPixels = 2;

struct TFontStyles {
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;

    bool operator==(const TFontStyles&) const = default;
};

struct TCellFont {
    std::u16string Name = u"Tahoma";
    // As a Windows font height: a negative value is the character height in
    // pixels without internal leading (-11 is 8 points at 96 pixels per
    // inch), a positive value the height of the whole character cell.
    int Height = -11;
    TFontStyles Style;
    TColor Color = clWindowText;

    int PixelHeight() const { return Height < 0 ? -Height : Height; }
    bool operator==(const TCellFont&) const = default;
};

enum class THorzAlign : std::uint8_t { General, Left, Center, Right };
enum class TVertAlign : std::uint8_t { Top, Center, Bottom };

// The pixels the table adds around the text of every cell.
struct TCellMargins {
    int X = DefaultCellMarginPixels;
    int Y = DefaultCellMarginPixels;

    bool operator==(const TCellMargins&) const = default;
};

// What every cell looks like unless it carries an override of its own.
struct TTableAppearance {
    TCellFont Font;                                                    // ordinary cells
    TCellFont FixedFont{u"Tahoma", -11, TFontStyles{.Bold = true}, clWindowText};  // header cells
    TColor Color = clWindow;        // fill of ordinary cells
    TColor FixedColor = clBtnFace;  // fill of header cells
    THorzAlign Alignment = THorzAlign::General;
    TVertAlign VertAlignment = TVertAlign::Center;
    bool WordWrap = false;
    TCellMargins XYOffset;

    bool operator==(const TTableAppearance&) const = default;
};

// The overrides of one cell; an empty field takes the table's value.
struct TCellStyle {
    std::optional<std::u16string> FontName;
    std::optional<int> FontHeight;
    std::optional<TFontStyles> FontStyle;
    std::optional<TColor> FontColor;
    std::optional<TColor> Color;
    std::optional<THorzAlign> Alignment;
    std::optional<TVertAlign> VertAlignment;
    std::optional<bool> WordWrap;
    bool ReadOnly = false;

    bool IsEmpty() const { return *this == TCellStyle{}; }
    bool operator==(const TCellStyle&) const = default;
};

// A cell as the table draws it: the table's appearance with the cell's
// overrides applied.
struct TCellAppearance {
    TCellFont Font;
    TColor Color = clWindow;
    THorzAlign Alignment = THorzAlign::General;
    TVertAlign VertAlignment = TVertAlign::Center;
    bool WordWrap = false;
    bool ReadOnly = false;
    bool Fixed = false;  // a header cell
};

// A merged range: its top-left (base) cell and its extent. A cell that is
// not merged is reported as a range of one cell.
struct TMergedRange {
    int Col = 0;
    int Row = 0;
    int ColSpan = 1;
    int RowSpan = 1;

    int Right() const { return Col + (ColSpan - 1); }
    int Bottom() const { return Row + (RowSpan - 1); }
    bool IsSingleCell() const { return ColSpan == 1 && RowSpan == 1; }
    bool Contains(int col, int row) const { return col >= Col && col <= Right() && row >= Row && row <= Bottom(); }
    bool Intersects(const TMergedRange& o) const {
        return Col <= o.Right() && o.Col <= Right() && Row <= o.Bottom() && o.Row <= Bottom();
    }
    bool operator==(const TMergedRange&) const = default;
};

struct TGridRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    bool operator==(const TGridRect&) const = default;
};

struct TTableShape {
    int ColCount = 0;
    int RowCount = 0;
    int FixedCols = 0;
    int FixedRows = 0;
};

enum class TTableChange : unsigned {
    Texts = 1u << 0,
    Shape = 1u << 1,  // counts, header counts, merges, inserted or deleted rows
    Sizes = 1u << 2,
    Appearance = 1u << 3,
    Cursor = 1u << 4,  // current cell and selection
};

// The kinds of change gathered since the last notification.
class TTableChanges {
public:
    constexpr TTableChanges() = default;
    constexpr TTableChanges(TTableChange c) : FBits(static_cast<unsigned>(c)) {}
    constexpr bool Has(TTableChange c) const { return (FBits & static_cast<unsigned>(c)) != 0; }
    constexpr bool Any() const { return FBits != 0; }
    constexpr TTableChanges& operator|=(TTableChanges o) {
        FBits |= o.FBits;
        return *this;
    }
    constexpr bool operator==(const TTableChanges&) const = default;

private:
    unsigned FBits = 0;
};

constexpr TTableChanges operator|(TTableChanges a, TTableChanges b) { return a |= b; }
constexpr TTableChanges operator|(TTableChange a, TTableChange b) { return TTableChanges(a) | b; }

// Visibility: a cell is shown, saved and copied only inside
// ColCount x RowCount (InBounds). Writes outside never fail and are kept;
// reading such a cell returns its stored text. Changing ColCount or
// RowCount moves the bounds only and can therefore bring kept cells into
// view. InsertRows and DeleteRows never do: they move only the rows inside
// the bounds, and a hidden row that a grown table would show is dropped
// first (see InsertRows).
class TCellTable {
public:
    using TChangeHandler = std::function<void(TTableChanges)>;

    explicit TCellTable(const TTableShape& shape = {});
    TCellTable(const TCellTable&) = delete;
    TCellTable& operator=(const TCellTable&) = delete;

    // Texts. Both go through the base cell of a merged range.
    // The text stays valid until the row's texts next change.
    std::u16string_view Cells(int col, int row) const;  // never allocates
    void SetCells(int col, int row, std::u16string_view text);
    // SetCells for several cells of one row, ascending by column. In a row no
    // merged range reaches they go in as one change, without a look-up per
    // cell; into such a row without texts, as one block.
    void SetRowTexts(int row, std::vector<std::pair<int, std::u16string>> texts);
    // Calls visit(col, text) for each text stored in the row, ascending by
    // column, empty texts left out. Merged ranges play no part: a covered
    // cell gives what is stored under it, not the base cell's text.
    template <class F>
    void ForEachStoredText(int row, F&& visit) const {
        if (const TRowData* data = FRows.Find(row))
            data->Texts.ForEach(visit);
    }

    int ColCount() const { return FColCount; }
    int RowCount() const { return FRowCount; }
    void SetColCount(int count);  // bounds only; negative counts become 0
    void SetRowCount(int count);
    int FixedCols() const { return FFixedCols; }
    int FixedRows() const { return FFixedRows; }
    void SetFixedCols(int count);
    void SetFixedRows(int count);
    bool InBounds(int col, int row) const { return col >= 0 && col < FColCount && row >= 0 && row < FRowCount; }
    bool IsFixed(int col, int row) const { return col < FFixedCols || row < FFixedRows; }

    // Sizes in pixels. Setting a default gives every column (row) that
    // default, as the grid control does.
    int DefaultColWidth() const { return FDefaultColWidth; }
    int DefaultRowHeight() const { return FDefaultRowHeight; }
    void SetDefaultColWidth(int width);
    void SetDefaultRowHeight(int height);
    int ColWidths(int col) const;
    int RowHeights(int row) const;
    void SetColWidths(int col, int width);
    void SetRowHeights(int row, int height);

    // Merges colSpan x rowSpan cells from the base cell; merged ranges it
    // overlaps are removed first. A span below 1 does nothing; a 1 x 1 range
    // only removes the merges over that cell. Texts of covered cells are kept
    // but read and written through the base cell.
    void Merge(int baseCol, int baseRow, int colSpan, int rowSpan);
    TMergedRange MergedRange(int col, int row) const;
    // Whether any merged range covers a cell of the row.
    bool MergesCrossRow(int row) const;
    const std::vector<TMergedRange>& Merges() const { return FMerges; }  // ordered by row, then column

    // Every text, hidden ones included, becomes empty and the merged ranges
    // and pictures are removed; sizes and appearance stay.
    void ClearAll();

    // Rows [at, at + count) become new empty rows of the default height;
    // rows at..RowCount-1 move down by count with their texts, heights,
    // styles and merges and RowCount grows by count. Kept hidden rows that the
    // grown bounds would show are dropped; hidden rows further down stay
    // where they are, still outside the bounds. A merge cut by the insertion
    // point grows. The current cell keeps its position. `at` is limited to
    // 0..RowCount.
    void InsertRows(int at, int count);
    // Rows [at, at + count) are removed, the rows below them up to RowCount-1
    // move up and RowCount drops by count; the rows vacated at the end are
    // empty. Hidden rows stay where they are, still outside the bounds.
    // Merges lose the removed rows and vanish when nothing or a single cell
    // is left. Only rows inside the bounds are removed.
    void DeleteRows(int at, int count);
    // Row first + i receives the row that was at sources[i], with its texts,
    // styles and height; sources must name every row of
    // [first, first + sources.size()) once, all inside the bounds. Merged
    // ranges and the current cell stay where they are.
    void ReorderRows(int first, std::span<const int> sources);

    // Appearance. Cell styles go through the base cell of a merged range.
    const TTableAppearance& Appearance() const { return FAppearance; }
    void SetAppearance(const TTableAppearance& appearance);
    const TCellStyle& CellStyle(int col, int row) const;
    void SetCellStyle(int col, int row, const TCellStyle& style);
    template <class F>
    void ChangeCellStyle(int col, int row, F&& edit) {
        TCellStyle style = CellStyle(col, row);
        std::forward<F>(edit)(style);
        SetCellStyle(col, row, style);
    }
    TCellAppearance CellAppearance(int col, int row) const;

    // Pictures, each at a cell; they go with their rows when rows are
    // inserted, deleted or reordered, and ClearAll removes them.
    const TCellPictures& Pictures() const { return FPictures; }
    void SetPicture(int col, int row, TCellPicture picture);
    void RemovePicture(int col, int row);

    // The current cell lies in the non-header part of the bounds (or on its
    // first cell when there is none); the selection is the rectangle from the
    // anchor to the current cell.
    int Col() const { return FCurrent.first; }
    int RowEx() const { return FCurrent.second; }
    int AnchorCol() const { return FAnchor.first; }
    int AnchorRow() const { return FAnchor.second; }
    void SetRowEx(int row);  // same column; the selection becomes that cell
    void SetCurrentCell(int col, int row);
    void SelectRange(int anchorCol, int anchorRow, int col, int row);
    TGridRect Selection() const;

    // Change notification: once at the outermost EndUpdate when anything
    // changed inside the bracket, otherwise once per change. The handler must
    // not throw.
    void SetOnChange(TChangeHandler handler) { FOnChange = std::move(handler); }
    void BeginUpdate() { ++FUpdateDepth; }
    void EndUpdate();

    class TUpdateScope {
    public:
        explicit TUpdateScope(TCellTable& table) : FTable(table) { FTable.BeginUpdate(); }
        ~TUpdateScope() { FTable.EndUpdate(); }
        TUpdateScope(const TUpdateScope&) = delete;
        TUpdateScope& operator=(const TUpdateScope&) = delete;

    private:
        TCellTable& FTable;
    };

private:
    // What a row holds besides its texts: few rows have any, so it lives
    // apart from them and costs a row nothing when there is none.
    struct TRowExtras {
        std::vector<std::pair<int, TCellStyle>> Styles;  // by column, no empty styles
        std::optional<int> Height;

        bool IsEmpty() const { return Styles.empty() && !Height; }
    };

    struct TRowData {
        TRowTexts Texts;                     // by column, no empty texts
        std::unique_ptr<TRowExtras> Extras;  // none when it would be empty
        bool Counted = false;                // counted in its block's Used

        bool IsEmpty() const { return Texts.empty() && !Extras; }
        std::optional<int> Height() const { return Extras ? Extras->Height : std::nullopt; }
        TRowExtras& MakeExtras() {
            if (!Extras) Extras = std::make_unique<TRowExtras>();
            return *Extras;
        }
        void DropEmptyExtras() {
            if (Extras && Extras->IsEmpty()) Extras.reset();
        }
    };

    // The rows, in blocks of 256 found by one hash lookup: a stretch of empty
    // rows costs nothing, a row far outside the bounds one block.
    class TRowStore {
    public:
        const TRowData* Find(int row) const;
        // Creates the row if needed; call Settle(row) after changing it.
        TRowData& Get(int row) { return Block(row).Rows[Slot(row)]; }
        void Settle(int row);
        // Rows [from, to) become empty; returns whether any held something.
        bool Clear(int from, int to);
        // Moves rows [from, to) by delta rows; the rows they land on must be
        // empty or among the moved ones.
        void Move(int from, int to, int delta);
        // Takes the row out, leaving it empty; Put stores a taken row.
        TRowData Take(int row);
        void Put(int row, TRowData data);
        // Applies edit to every stored row; returns whether any edit changed.
        bool EditAll(bool (*edit)(TRowData&));

    private:
        static constexpr int BlockBits = 8;
        static constexpr int BlockSize = 1 << BlockBits;
        struct TBlock {
            TRowData Rows[BlockSize];
            int Used = 0;  // rows that are not empty
        };
        static int Key(int row) { return row >> BlockBits; }
        static int Slot(int row) { return row & (BlockSize - 1); }
        TBlock& Block(int row);
        std::vector<int> KeysIn(int from, int to) const;  // ascending
        void DropEmptyBlocks();
        // Block look-ups go through a one-entry cache: a row's cells are
        // mostly reached one after another. It remembers a missing block as
        // well (block null): the cells of empty rows are asked for too.
        TBlock* FindBlock(int key) const;
        void Remember(int key, TBlock* block) const {
            FCachedKey = key;
            FCachedBlock = block;
            FCacheValid = true;
        }
        void Forget() const { FCacheValid = false; }
        void Erase(std::unordered_map<int, std::unique_ptr<TBlock>>::iterator it);

        std::unordered_map<int, std::unique_ptr<TBlock>> FBlocks;
        mutable int FCachedKey = 0;
        mutable TBlock* FCachedBlock = nullptr;
        mutable bool FCacheValid = false;
    };

    std::pair<int, int> BaseCell(int col, int row) const;
    template <class F>
    const TMergedRange* FirstMergeNear(int row, F&& test) const;
    const TMergedRange* FindMerge(int col, int row) const;
    void SortMerges();
    void SetCount(int& field, int count);
    bool ClampCursor();
    void Changed(TTableChanges changes);
    void Flush();

    int FColCount = 0;
    int FRowCount = 0;
    int FFixedCols = 0;
    int FFixedRows = 0;
    int FDefaultColWidth = DefaultColWidthPixels;
    int FDefaultRowHeight = DefaultRowHeightPixels;
    std::map<int, int> FColWidths;
    TRowStore FRows;
    std::vector<TMergedRange> FMerges;
    int FTallestMerge = 0;  // largest RowSpan in FMerges
    TTableAppearance FAppearance;
    TCellPictures FPictures;
    std::pair<int, int> FCurrent;  // column, row
    std::pair<int, int> FAnchor;
    TChangeHandler FOnChange;
    int FUpdateDepth = 0;
    TTableChanges FPending;
};

}  // namespace tower2pad
