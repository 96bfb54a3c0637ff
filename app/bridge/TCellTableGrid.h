// The cell table as the grid-workbook bridge sees it. The cell table has no
// print settings, comments, outline or hidden rows of its own: the print
// settings live here, the rest is reported as absent.
#pragma once

#include "TCellTable.h"
#include "zozGridAccess.h"

namespace tower2pad {

// Colours between the cell table (0xRRGGBB) and the bridge (0x00BBGGRR).
zoz::TGridColor ToGridColor(TColor color);
TColor FromGridColor(zoz::TGridColor color);

class TCellTableGrid final : public zoz::TGridAccess {
public:
    explicit TCellTableGrid(TCellTable& table);
    // A view an export reads; anything that would change the table is an
    // internal fault.
    explicit TCellTableGrid(const TCellTable& table);

    // Screen resolution that font sizes in points are converted at.
    int PixelsPerInch = 96;
    zoz::TGridPrintSettings Printing;

    zoz::WideString GetCell(int col, int row) const override;
    void SetCell(int col, int row, zoz::WideString text) override;
    void SetRowCells(int row, std::vector<std::pair<int, zoz::WideString>> cells) override;

    int ColCount() const override;
    int RowCount() const override;
    void SetColCount(int count) override;
    void SetRowCount(int count) override;
    int FixedCols() const override;
    int FixedRows() const override;

    int DefaultColWidth() const override;
    int DefaultRowHeight() const override;
    void SetDefaultColWidth(int width) override;
    void SetDefaultRowHeight(int height) override;
    int ColWidth(int col) const override;
    int RowHeight(int row) const override;
    void SetColWidth(int col, int width) override;
    void SetRowHeight(int row, int height) override;
    zoz::TGridMargins CellMargins() const override;

    void Merge(int col, int row, int colSpan, int rowSpan) override;
    zoz::TGridRange MergedRange(int col, int row) const override;
    void ClearAll() override;
    void BeginUpdate() override;
    void EndUpdate() override;

    zoz::TGridCellLook CellLook(int col, int row) const override;
    void SetVertAlignment(zoz::TGridVAlign alignment) override;
    void SetCellFontColor(int col, int row, zoz::TGridColor color) override;
    void SetCellFontSize(int col, int row, int points) override;
    void SetCellFontName(int col, int row, const zoz::WideString& name) override;
    void SetCellFontStyle(int col, int row, const zoz::TGridFontStyle& style) override;
    void SetCellColor(int col, int row, zoz::TGridColor color) override;
    void SetCellAlignment(int col, int row, zoz::TGridHAlign alignment) override;
    void SetCellReadOnly(int col, int row, bool readOnly) override;
    std::optional<zoz::TGridColor> GridLineColor(int col, int row) const override;
    zoz::WideString PlainTextOfRichText(const zoz::WideString& text) const override;

    // A created picture is empty until it is loaded; a picture of a kind the
    // table does not know fails to load.
    void CreatePicture(int col, int row) override;
    void LoadPicture(int col, int row, const zoz::TGridPicture& picture) override;
    void RemovePicture(int col, int row) override;
    std::optional<zoz::TGridCellPicture> CellPicture(int col, int row) const override;

    zoz::TGridPrintSettings PrintSettings() const override { return Printing; }
    void SetPrintPortrait(bool portrait) override { Printing.Portrait = portrait; }

private:
    TCellTable& Writable();

    const TCellTable& FTable;
    TCellTable* FWritable;
};

}  // namespace tower2pad
