// Records of how a workbook and its sheets are shown: window positions,
// panes, zoom, outline gutters, default column widths and row heights, and
// the sheet's Boolean options.
#pragma once

#include <cstdint>
#include <memory>

#include "zozUXlsBaseRecords.h"

namespace zoz {

// WINDOW1: the workbook window; its sheet tab bar.
class TWindow1Record final : public TRecordClass<TWindow1Record, TBaseRecord> {
public:
    static constexpr uint16_t kId = 0x003D;
    static constexpr size_t kOffWidth = 4;
    static constexpr size_t kOffHeight = 6;
    static constexpr size_t kOffActiveSheet = 10;
    static constexpr size_t kOffFirstSheetVisible = 12;
    static constexpr size_t kOffSelectedSheets = 14;

    using TRecordClass::TRecordClass;

    // A window of zero width or height is stored as 1 so that it can be opened.
    void SaveToStream(TDataOutput& Workbook) override;

    uint16_t ActiveSheet() const { return GetWord(FData, kOffActiveSheet); }
    // Also shows the tab bar from the first sheet with one sheet selected.
    void SetActiveSheet(uint16_t v);
    uint16_t FirstSheetVisible() const { return GetWord(FData, kOffFirstSheetVisible); }
    void SetFirstSheetVisible(uint16_t v) { SetWord(FData, kOffFirstSheetVisible, v); }
};

// WINDOW2: the options of a sheet's window, and its zoom.
class TWindow2Record final : public TRecordClass<TWindow2Record, TBaseRecord> {
public:
    static constexpr uint16_t kId = 0x023E;
    static constexpr size_t kOffOptions = 0;
    static constexpr size_t kOffSheetZoom = 12;
    static constexpr size_t kOffReserved = 14;  // 4 bytes
    static constexpr size_t kDataSize = 18;
    static constexpr TReservedTail kReservedTail{kOffReserved, kDataSize};
    static constexpr uint16_t kOptShowGridLines = 1 << 1;
    static constexpr uint16_t kOptShowHeaders = 1 << 2;
    static constexpr uint16_t kOptFrozen = 1 << 3;
    static constexpr uint16_t kOptFrozenNoSplit = 1 << 8;
    static constexpr uint16_t kOptSelected = 1 << 9;
    static constexpr uint16_t kOptActive = 1 << 10;
    static constexpr uint16_t kMinZoom = 10;
    static constexpr uint16_t kMaxZoom = 400;

    using TRecordClass::TRecordClass;

    // The copy is never selected: only one sheet of a workbook starts out so.
    std::unique_ptr<TBaseRecord> DoCopyTo() const override;

    uint16_t Options() const { return GetWord(FData, kOffOptions); }
    bool ShowGridLines() const { return HasOption(kOptShowGridLines); }
    void SetShowGridLines(bool v) { SetOption(kOptShowGridLines, v); }
    bool ShowHeaders() const { return HasOption(kOptShowHeaders); }
    void SetShowHeaders(bool v) { SetOption(kOptShowHeaders, v); }
    bool Frozen() const { return HasOption(kOptFrozen); }
    void SetFrozen(bool v) { SetOption(kOptFrozen, v); }
    bool FrozenNoSplit() const { return HasOption(kOptFrozenNoSplit); }
    void SetFrozenNoSplit(bool v) { SetOption(kOptFrozenNoSplit, v); }
    // Selected and active (shown) go together.
    bool Selected() const { return HasOption(kOptSelected); }
    void SetSelected(bool v) { SetOption(kOptSelected | kOptActive, v); }

    uint16_t SheetZoom() const { return GetWord(FData, kOffSheetZoom); }
    // Clamped to 10-400.
    void SetSheetZoom(int32_t v);

private:
    bool HasOption(uint16_t mask) const { return (Options() & mask) != 0; }
    void SetOption(uint16_t mask, bool v);
};

// PANE: the split or frozen panes of a sheet window.
class TPaneRecord final : public TRecordClass<TPaneRecord, TBaseRecord> {
public:
    static constexpr uint16_t kId = 0x0041;
    static constexpr size_t kOffColSplit = 0;
    static constexpr size_t kOffRowSplit = 2;
    static constexpr size_t kOffFirstVisibleRow = 4;
    static constexpr size_t kOffFirstVisibleCol = 6;
    static constexpr size_t kOffActivePane = 8;
    // The active pane is one byte; the byte after it is reserved and read
    // as the high byte of the pane.
    static constexpr size_t kOffReserved = 9;
    static constexpr size_t kDataSize = 10;
    static constexpr TReservedTail kReservedTail{kOffReserved, kDataSize};
    // Panes: 0 lower right, 1 upper right, 2 lower left, 3 upper left.
    static constexpr uint16_t kLowerRight = 0;
    static constexpr uint16_t kUpperRight = 1;
    static constexpr uint16_t kLowerLeft = 2;
    static constexpr uint16_t kUpperLeft = 3;

    using TRecordClass::TRecordClass;

    uint16_t ColSplit() const { return GetWord(FData, kOffColSplit); }
    void SetColSplit(uint16_t v) { SetWord(FData, kOffColSplit, v); }
    uint16_t RowSplit() const { return GetWord(FData, kOffRowSplit); }
    void SetRowSplit(uint16_t v) { SetWord(FData, kOffRowSplit, v); }
    uint16_t FirstVisibleRow() const { return GetWord(FData, kOffFirstVisibleRow); }
    void SetFirstVisibleRow(uint16_t v) { SetWord(FData, kOffFirstVisibleRow, v); }
    uint16_t FirstVisibleCol() const { return GetWord(FData, kOffFirstVisibleCol); }
    void SetFirstVisibleCol(uint16_t v) { SetWord(FData, kOffFirstVisibleCol, v); }
    uint16_t ActivePane() const { return GetWord(FData, kOffActivePane); }
    void SetActivePane(uint16_t v) { SetWord(FData, kOffActivePane, v); }

    // Moves the active pane to one that exists with the current splits.
    void EnsureSelectedVisible();
};

// SCL: the zoom of a sheet window as a fraction.
class TSCLRecord final : public TRecordClass<TSCLRecord, TBaseRecord> {
public:
    static constexpr uint16_t kId = 0x00A0;
    static constexpr size_t kOffNumerator = 0;
    static constexpr size_t kOffDenominator = 2;
    static constexpr size_t kDataSize = 4;

    using TRecordClass::TRecordClass;
    static std::unique_ptr<TSCLRecord> CreateFromData(int32_t aZoom);

    // In percent; 100 for a zero denominator.
    int32_t Zoom() const;
    // Clamped to 10-400, over a denominator of 100.
    void SetZoom(int32_t aZoom);
};

// GUTS: the room the outline symbols take beside the rows and above the columns.
class TGutsRecord final : public TRecordClass<TGutsRecord, TBaseRecord> {
public:
    static constexpr uint16_t kId = 0x0080;
    static constexpr size_t kOffRowGutter = 0;
    static constexpr size_t kOffColGutter = 2;
    static constexpr size_t kOffRowLevel = 4;
    static constexpr size_t kOffColLevel = 6;
    static constexpr int32_t kMaxLevel = 7;

    using TRecordClass::TRecordClass;
    std::unique_ptr<TBaseRecord> DoCopyTo() const override;

    uint16_t RowLevel() const { return GetWord(FData, kOffRowLevel); }
    void SetRowLevel(int32_t aLevel) { SetLevel(kOffRowGutter, kOffRowLevel, aLevel); }
    uint16_t ColLevel() const { return GetWord(FData, kOffColLevel); }
    void SetColLevel(int32_t aLevel) { SetLevel(kOffColGutter, kOffColLevel, aLevel); }

    // Set when the outline levels must be computed again before saving.
    bool RecalcNeeded() const noexcept { return FRecalcNeeded; }
    void SetRecalcNeeded(bool v) noexcept { FRecalcNeeded = v; }

private:
    void SetLevel(size_t gutterOfs, size_t levelOfs, int32_t aLevel);

    bool FRecalcNeeded = false;
};

// DEFCOLWIDTH: the default column width in characters.
class TDefColWidthRecord final : public TRecordClass<TDefColWidthRecord, TBaseRecord> {
public:
    static constexpr uint16_t kId = 0x0055;
    static constexpr size_t kOffWidth = 0;
    static constexpr uint16_t kMaxWidth = 255;

    using TRecordClass::TRecordClass;
    // Widths above 255 characters are stored as 255.
    void SaveToStream(TDataOutput& Workbook) override;

    uint16_t Width() const { return GetWord(FData, kOffWidth); }
    void SetWidth(uint16_t v) { SetWord(FData, kOffWidth, v); }
};

// STANDARDWIDTH: the default column width in 1/256 of a character.
class TStandardWidthRecord final : public TRecordClass<TStandardWidthRecord, TBaseRecord> {
public:
    static constexpr uint16_t kId = 0x0099;
    static constexpr size_t kOffWidth = 0;

    using TRecordClass::TRecordClass;
    uint16_t Width() const { return GetWord(FData, kOffWidth); }
    void SetWidth(uint16_t v) { SetWord(FData, kOffWidth, v); }
};

// DEFAULTROWHEIGHT: options, then the default row height in twips.
class TDefRowHeightRecord final : public TRecordClass<TDefRowHeightRecord, TBaseRecord> {
public:
    static constexpr uint16_t kId = 0x0225;
    static constexpr size_t kOffHeight = 2;

    using TRecordClass::TRecordClass;
    uint16_t Height() const { return GetWord(FData, kOffHeight); }
    void SetHeight(uint16_t v) { SetWord(FData, kOffHeight, v); }
};

// WSBOOL: sheet options: fit to page and the outline settings.
class TWsBoolRecord final : public TRecordClass<TWsBoolRecord, TBaseRecord> {
public:
    static constexpr uint16_t kId = 0x0081;
    static constexpr size_t kOffOutline = 0;
    static constexpr size_t kOffPage = 1;
    static constexpr uint8_t kFitToPage = 1 << 0;           // byte 1
    static constexpr uint8_t kOutlineAutoStyles = 1 << 5;   // byte 0
    static constexpr uint8_t kOutlineRowsBelow = 1 << 6;    // byte 0
    static constexpr uint8_t kOutlineColsRight = 1 << 7;    // byte 0

    using TRecordClass::TRecordClass;

    bool FitToPage() const { return HasBit(kOffPage, kFitToPage); }
    void SetFitToPage(bool v) { SetBit(kOffPage, kFitToPage, v); }
    bool OutlineAutomaticStyles() const { return HasBit(kOffOutline, kOutlineAutoStyles); }
    void SetOutlineAutomaticStyles(bool v) { SetBit(kOffOutline, kOutlineAutoStyles, v); }
    bool OutlineSummaryRowsBelowDetail() const { return HasBit(kOffOutline, kOutlineRowsBelow); }
    void SetOutlineSummaryRowsBelowDetail(bool v) { SetBit(kOffOutline, kOutlineRowsBelow, v); }
    bool OutlineSummaryColsRightOfDetail() const { return HasBit(kOffOutline, kOutlineColsRight); }
    void SetOutlineSummaryColsRightOfDetail(bool v) { SetBit(kOffOutline, kOutlineColsRight, v); }

private:
    bool HasBit(size_t ofs, uint8_t mask) const { return (GetByte(FData, ofs) & mask) != 0; }
    void SetBit(size_t ofs, uint8_t mask, bool v);
};

}  // namespace zoz
