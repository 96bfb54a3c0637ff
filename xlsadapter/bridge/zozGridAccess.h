// What the grid-workbook bridge needs from a table of cells: texts, counts,
// header counts, sizes in pixels, merged ranges, the update bracket, and the
// appearance the table draws. A table implements the operations it has; the
// ones with a body describe a table without that feature (no pictures, no
// comments, no outline, no hidden rows, no print settings of its own).
//
// Columns and rows are zero-based, as the table numbers them. Colours are
// laid out as 0x00BBGGRR, like the entries of a workbook palette.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "zozUBinary.h"
#include "zozUCoreMessages.h"
#include "zozUXlsCellFormat.h"

namespace zoz {

using TGridColor = uint32_t;

constexpr TGridColor GridColorBlack = 0x000000;
constexpr TGridColor GridColorWhite = 0xFFFFFF;

enum class TGridHAlign : uint8_t { General, Left, Center, Right };
enum class TGridVAlign : uint8_t { Top, Center, Bottom };

struct TGridFontStyle {
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;

    bool Any() const { return Bold || Italic || Underline || StrikeOut; }
    bool operator==(const TGridFontStyle&) const = default;
};

struct TGridFont {
    WideString Name;
    int PixelHeight = 11;  // height of the characters in screen pixels
    TGridFontStyle Style;
    TGridColor Color = GridColorBlack;

    bool operator==(const TGridFont&) const = default;
};

// A cell as the table draws it: a header cell already carries the header
// font and, unless it has a colour of its own, the table's header colour.
struct TGridCellLook {
    TGridFont Font;
    TGridColor Color = GridColorWhite;  // fill
    TGridHAlign Alignment = TGridHAlign::General;
    TGridVAlign VertAlignment = TGridVAlign::Center;
    bool WordWrap = false;
    bool ReadOnly = false;
    bool Fixed = false;  // a header cell
};

// The pixels the table adds to every width and height it shows.
struct TGridMargins {
    int X = 0;
    int Y = 0;
};

// A merged range: its top-left cell and its extent; a cell that is not
// merged is a range of one cell.
struct TGridRange {
    int Col = 0;
    int Row = 0;
    int ColSpan = 1;
    int RowSpan = 1;

    bool IsSingleCell() const { return ColSpan == 1 && RowSpan == 1; }
    bool operator==(const TGridRange&) const = default;
};

struct TGridBorder {
    TCellBorderStyle Style = TCellBorderStyle::fbs_None;
    TGridColor Color = GridColorBlack;

    bool Present() const { return Style != TCellBorderStyle::fbs_None; }
    bool operator==(const TGridBorder&) const = default;
};

struct TGridBorders {
    TGridBorder Left;
    TGridBorder Top;
    TGridBorder Right;
    TGridBorder Bottom;

    bool operator==(const TGridBorders&) const = default;
};

// Where an item of the printed page header or footer stands.
enum class TGridPrintPosition : uint8_t { None, TopLeft, TopCenter, TopRight, BottomLeft, BottomCenter, BottomRight };

struct TGridPrintSettings {
    bool Portrait = true;
    TGridPrintPosition TimePosition = TGridPrintPosition::None;
    TGridPrintPosition DatePosition = TGridPrintPosition::None;
    TGridPrintPosition PageNumberPosition = TGridPrintPosition::None;
    TGridPrintPosition TitlePosition = TGridPrintPosition::None;
    WideString PagePrefix;
    WideString PageSeparator;
    WideString PageSuffix;
    WideString Title;
    std::vector<WideString> TitleLines;
    TGridFont HeaderFont{u"Arial", 13, {}, GridColorBlack};
    TGridFont FooterFont{u"Arial", 13, {}, GridColorBlack};
    bool RepeatFixedRows = false;  // header rows on every page
    bool RepeatFixedCols = false;  // header columns on every page
};

inline constexpr int GridMaxOutlineLevel = 7;

// Rows FirstRow to LastRow fold under one node of the given level.
struct TGridOutlineNode {
    int FirstRow = 0;
    int LastRow = 0;
    int Level = 0;

    bool operator==(const TGridOutlineNode&) const = default;
};

enum class TGridPictureKind : uint8_t { Emf, Wmf, Jpeg, Png, Bmp, Other };

// Picture data ready for the table to decode: a metafile (with the
// placeable header in front of a WMF) or an image file.
struct TGridPicture {
    TGridPictureKind Kind = TGridPictureKind::Other;
    TBytes Data;
    int Width = 0;   // size of the bitmap the table shows, in pixels
    int Height = 0;
};

// A picture shown in a cell, as the export reads it: the data of its kind
// as a table loads it (TGridPicture), the size it is shown at in pixels and
// its place inside the cell.
struct TGridCellPicture {
    TGridPictureKind Kind = TGridPictureKind::Jpeg;
    TBytes Data;
    int Width = 0;
    int Height = 0;
    TGridHAlign Alignment = TGridHAlign::Left;
    TGridVAlign VertAlignment = TGridVAlign::Top;
};

class TGridAccess {
public:
    TGridAccess() = default;
    virtual ~TGridAccess() = default;
    TGridAccess(const TGridAccess&) = delete;
    TGridAccess& operator=(const TGridAccess&) = delete;

    // ---- Texts: both go through the base cell of a merged range ----
    virtual WideString GetCell(int col, int row) const = 0;
    virtual void SetCell(int col, int row, WideString text) = 0;
    // Texts of cells of one row, ascending by column, taken: the same as
    // SetCell for each of them, which is what it does unless the grid has a
    // faster way.
    virtual void SetRowCells(int row, std::vector<std::pair<int, WideString>> cells) {
        for (auto& [col, text] : cells) SetCell(col, row, std::move(text));
    }

    // ---- Counts ----
    virtual int ColCount() const = 0;
    virtual int RowCount() const = 0;
    virtual void SetColCount(int count) = 0;
    virtual void SetRowCount(int count) = 0;
    virtual int FixedCols() const = 0;
    virtual int FixedRows() const = 0;
    // Header columns on the right, footer rows at the bottom.
    virtual int FixedRightCols() const { return 0; }
    virtual int FooterRows() const { return 0; }
    virtual bool FloatingFooter() const { return false; }

    // ---- Sizes in pixels; the margin is included in every size ----
    virtual int DefaultColWidth() const = 0;
    virtual int DefaultRowHeight() const = 0;
    virtual void SetDefaultColWidth(int width) = 0;
    virtual void SetDefaultRowHeight(int height) = 0;
    virtual int ColWidth(int col) const = 0;
    virtual int RowHeight(int row) const = 0;
    virtual void SetColWidth(int col, int width) = 0;
    virtual void SetRowHeight(int row, int height) = 0;
    virtual TGridMargins CellMargins() const = 0;
    virtual bool ColHidden(int) const { return false; }
    virtual bool RowHidden(int) const { return false; }

    // ---- Merged ranges, clearing, the update bracket ----
    virtual void Merge(int col, int row, int colSpan, int rowSpan) = 0;
    virtual TGridRange MergedRange(int col, int row) const = 0;
    // Every text becomes empty and the merged ranges are removed.
    virtual void ClearAll() = 0;
    virtual void BeginUpdate() = 0;
    virtual void EndUpdate() = 0;

    // ---- Appearance ----
    virtual TGridCellLook CellLook(int col, int row) const = 0;
    virtual void SetVertAlignment(TGridVAlign) {}  // of the whole table
    virtual void SetCellFontColor(int, int, TGridColor) {}
    virtual void SetCellFontSize(int, int, int /*points*/) {}
    virtual void SetCellFontName(int, int, const WideString&) {}
    virtual void SetCellFontStyle(int, int, const TGridFontStyle&) {}
    virtual void SetCellColor(int, int, TGridColor) {}
    virtual void SetCellAlignment(int, int, TGridHAlign) {}
    virtual void SetCellReadOnly(int, int, bool) {}
    // Text angle in degrees, counter-clockwise.
    virtual int CellRotation(int, int) const { return 0; }
    virtual void SetCellRotation(int, int, int /*degrees*/) {}
    virtual TGridBorders CellBorders(int, int) const { return {}; }
    // The colour of the grid lines drawn around the cell; none when the
    // table draws no grid lines.
    virtual std::optional<TGridColor> GridLineColor(int, int) const { return std::nullopt; }
    // Colours of a whole row.
    virtual void SetRowColor(int /*row*/, TGridColor) {}
    virtual void SetRowFontColor(int /*row*/, TGridColor) {}
    // The number format of a cell whose values the table shows as a
    // spreadsheet would.
    virtual std::optional<WideString> CellNumberFormat(int, int) const { return std::nullopt; }
    // The plain text of a rich text.
    virtual WideString PlainTextOfRichText(const WideString& text) const { return text; }

    // ---- Comments, outline, pictures ----
    virtual WideString CellComment(int, int) const { return {}; }
    virtual void AddComment(int, int, const WideString&) {}
    virtual void AddNode(const TGridOutlineNode&) {}
    virtual std::vector<TGridOutlineNode> OutlineNodes() const { return {}; }
    // A picture placed at a cell, then loaded; a picture that fails to load
    // is removed again.
    virtual void CreatePicture(int, int) {}
    virtual void LoadPicture(int, int, const TGridPicture&) {}
    virtual void RemovePicture(int, int) {}
    virtual std::optional<TGridCellPicture> CellPicture(int, int) const { return std::nullopt; }

    // ---- Print settings ----
    virtual TGridPrintSettings PrintSettings() const { return {}; }
    virtual void SetPrintPortrait(bool) {}
};

// Brackets a bulk change of a table; the bracket is closed on every way out.
class TGridUpdateScope {
public:
    explicit TGridUpdateScope(TGridAccess& grid) : FGrid(grid) { FGrid.BeginUpdate(); }
    ~TGridUpdateScope() { FGrid.EndUpdate(); }
    TGridUpdateScope(const TGridUpdateScope&) = delete;
    TGridUpdateScope& operator=(const TGridUpdateScope&) = delete;

private:
    TGridAccess& FGrid;
};

}  // namespace zoz
