// The Convert command: copies six columns of the input table into the
// output table in the column layout chosen in the layout selector.
#pragma once

#include <array>
#include <string_view>

#include "TCellTable.h"

namespace tower2pad {

inline constexpr std::u16string_view LayoutPadExpertY = u"Pad Expert - Y-[N=R3][Mx=M3][My=M2][Qx=R2][Qy=R1]";
inline constexpr std::u16string_view LayoutPadExpertX = u"Pad Expert - X-[N=R3][Mx=M2][My=M3][Qx=R1][Qy=R2]";

// One copied column: output column <- input column of the same row.
struct TColumnCopy {
    int Output;
    int Input;
};

// A layout is named after its mapping: input columns 2, 3, 4 hold the
// reactions R1, R2, R3 and columns 6, 7 the moments M2, M3; output columns
// 1 to 5 receive N, Mx, My, Qx and Qy, and output column 0 the row's first
// column. The copies run in the order listed.
struct TConversionLayout {
    std::u16string_view Caption;
    std::array<TColumnCopy, 6> Copies;
};

// The entries of the layout selector, by index.
inline constexpr std::array<TConversionLayout, 2> ConversionLayouts{{
    {LayoutPadExpertY, {{{0, 0}, {5, 2}, {4, 3}, {1, 4}, {3, 6}, {2, 7}}}},
    {LayoutPadExpertX, {{{0, 0}, {4, 2}, {5, 3}, {1, 4}, {2, 6}, {3, 7}}}},
}};

inline constexpr int DefaultLayoutIndex = 0;

// The two tables of the converter as the window starts with them.
inline constexpr TTableShape InputTableShape{.ColCount = 10, .RowCount = 200, .FixedCols = 2, .FixedRows = 3};
inline constexpr TTableShape OutputTableShape{.ColCount = 10, .RowCount = 200, .FixedCols = 1, .FixedRows = 3};

// Whatever offers the layout choice: the window's combo box, or a fixed
// index. ItemIndex is -1 when no entry is selected (a text of the user's own).
class TLayoutSelector {
public:
    virtual ~TLayoutSelector() = default;
    virtual int ItemIndex() const = 0;
};

class TLayoutIndex final : public TLayoutSelector {
public:
    explicit TLayoutIndex(int index) : FIndex(index) {}
    int ItemIndex() const override { return FIndex; }

private:
    int FIndex;
};

// Each layout in turn reads the selector; when it names that layout, the
// output's RowCount grows to the input's RowCount (read once, before the
// rows) when that is larger, and rows 0 to the input's RowCount-1 get output
// columns 0 to 5 copied unchanged, header rows included, so that every
// converted row is shown, saved and copied. Nothing else in the output
// changes: it is not cleared first, its RowCount never shrinks and its
// ColCount and the input table stay as they are.
void ConvertTables(const TLayoutSelector& selector, const TCellTable& input, TCellTable& output);

}  // namespace tower2pad
