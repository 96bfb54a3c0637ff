// The common base of every sheet of a workbook: the records it reaches
// directly (window, zoom, panes, print settings), its code name, and the
// window and print settings built on them.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "zozUXlsBaseRecordLists.h"
#include "zozUXlsCellRecords.h"
#include "zozUXlsPrintRecords.h"
#include "zozUXlsSections.h"
#include "zozUXlsSheetRecords.h"

namespace zoz {

class TWorkbookGlobals;

// Page margins in inches; Header and Footer are the distances of the page
// header and footer from the edge.
struct TXlsMargins {
    double Left = 0;
    double Top = 0;
    double Right = 0;
    double Bottom = 0;
    double Header = 0;
    double Footer = 0;
};

class TSheet : public TBaseSection {
public:
    // Margins a sheet without margin records prints with.
    static constexpr double kDefaultSideMargin = 0.7480314960629921;
    static constexpr double kDefaultTopBottomMargin = 0.984251968503937;

    explicit TSheet(TWorkbookGlobals& aWorkbookGlobals) : FWorkbookGlobals(&aWorkbookGlobals) {}
    ~TSheet() override;

    // Frees BOF and EOF and forgets every shortcut; the code name stays.
    void Clear() override;
    // BOF, EOF and CODENAME.
    int64_t TotalSize() override;

    // Links every shortcut to the matching record of the sheet's lists.
    virtual void FixShortcuts();
    // Replaces the text of the HEADER or FOOTER record aRecord (a shortcut
    // of this sheet) and keeps its list's size total right.
    virtual void SetHeaderFooterText(TPageHeaderFooterRecord& aRecord, std::u16string_view aText);
    // Creates the SCL record where the sheet kind has a place for it.
    virtual void AddZoomRecord() {}
    // Creates the PANE record when needed (where the sheet kind has a place
    // for it) or removes it when not.
    virtual void AddOrRemovePane(bool Needed);
    // A deep copy: same class, same globals, no code name.
    virtual std::unique_ptr<TSheet> DoCopyTo() const = 0;
    // The bytes SaveToStream writes; with NeedsRecalc, formulas first drop
    // their cached results.
    virtual int64_t FixTotalSize(bool /*NeedsRecalc*/) { return TotalSize(); }
    // Completes the ROW records before a save.
    virtual void FixRows() {}

    // Row and column edits, 0-based, on the sheet SheetInfo names as InsSheet
    // (this one). A sheet kind without cells ignores them.
    // aRowCount copies of the rows FirstRow..LastRow inserted before DestRow
    // and aColCount copies of the columns FirstCol..LastCol before DestCol
    // (a count of 0: no edit); with OnlyFormulas only the block's formula
    // cells are copied.
    virtual void InsertAndCopyRowsAndCols(int32_t /*FirstRow*/, int32_t /*LastRow*/, int32_t /*DestRow*/,
                                          int32_t /*aRowCount*/, int32_t /*FirstCol*/, int32_t /*LastCol*/,
                                          int32_t /*DestCol*/, int32_t /*aColCount*/,
                                          const TSheetInfo& /*SheetInfo*/, bool /*OnlyFormulas*/) {}
    // aRowCount rows deleted from aRow on and aColCount columns from aCol on.
    virtual void DeleteRowsAndCols(int32_t /*aRow*/, int32_t /*aRowCount*/, int32_t /*aCol*/,
                                   int32_t /*aColCount*/, const TSheetInfo& /*SheetInfo*/) {}
    // Rows or columns inserted (positive counts) or deleted (negative) on
    // another sheet, InsSheet: the references to it follow.
    virtual void ArrangeInsertRowsAndCols(int32_t /*InsRowPos*/, int32_t /*InsRowCount*/, int32_t /*InsColPos*/,
                                          int32_t /*InsColCount*/, const TSheetInfo& /*SheetInfo*/) {}
    // This sheet is a copy of sheet SheetInfo.FormulaSheet placed as sheet
    // InsSheet: its formulas follow the copy. A sheet kind without cells
    // has nothing to follow.
    virtual void ArrangeCopySheet(const TSheetInfo& /*SheetInfo*/) {}
    // Manual page breaks, 0-based: a break above row aRow, before column
    // aCol. A sheet kind without them ignores these.
    virtual void InsertHPageBreak(int32_t /*aRow*/) {}
    virtual void InsertVPageBreak(int32_t /*aCol*/) {}
    virtual void DeleteHPageBreak(int32_t /*aRow*/) {}
    virtual void DeleteVPageBreak(int32_t /*aCol*/) {}

    std::unique_ptr<TSheet> CopyTo() const { return DoCopyTo(); }
    TWorkbookGlobals& WorkbookGlobals() const noexcept { return *FWorkbookGlobals; }
    // The DIMENSIONS record as loaded.
    const TDimensionsRec& OriginalDimensions() const noexcept { return FOriginalDimensions; }

    // ---- Window ----

    bool Selected() const;
    void SetSelected(bool Value);
    bool ShowGridLines() const;
    void SetShowGridLines(bool Value);
    bool ShowGridHeaders() const;
    void SetShowGridHeaders(bool Value);
    // In percent; 100 without SCL. Setting creates the SCL record when the
    // sheet kind has a place for it; values are kept to 10-400.
    int32_t SheetZoom() const;
    void SetSheetZoom(int32_t Value);
    bool IsR1C1() const;
    void SetIsR1C1(bool Value);

    // Freezes the rows above row and the columns left of col; (0, 0) unfreezes.
    void FreezePanes(int32_t row, int32_t col);
    void GetFrozenPanes(int32_t& row, int32_t& col) const;
    // Splits the window at the offsets; (0, 0) removes the split.
    void SplitWindow(int32_t xOffset, int32_t yOffset);
    void GetSplitWindow(int32_t& xOffset, int32_t& yOffset) const;

    // ---- Printing ----

    bool PrintGridLines() const;
    void SetPrintGridLines(bool Value);
    WideString PageHeader() const;
    void SetPageHeader(std::u16string_view Value);
    WideString PageFooter() const;
    void SetPageFooter(std::u16string_view Value);
    TXlsMargins Margins() const;
    // Creates the margin records the sheet lacks; header and footer margins
    // are stored only in a sheet with a SETUP record.
    void SetMargins(const TXlsMargins& Value);

    // ---- Code name ----

    WideString CodeName() const;
    // Replaces the CODENAME record with a new one.
    void SetCodeName(std::u16string_view Value);

protected:
    // The record lists of the sheet, in the order they are written.
    virtual std::vector<TBaseRecordList*> RecordLists() = 0;
    // The list new margin records go into.
    virtual TBaseRecordList& PrintRecords() = 0;
    // Creates a PANE record at the sheet kind's place for it, if it has one.
    virtual void InsertPane() {}

    // Points the shortcut of the record's identifier at it, if it has one.
    void LinkShortcut(TBaseRecord& aRecord);
    // Clears every shortcut that points at the record.
    void ForgetShortcut(const TBaseRecord* aRecord);
    void ClearShortcuts();
    // The list of the sheet that holds the record and its position there.
    std::pair<TBaseRecordList*, size_t> FindRecord(const TBaseRecord* aRecord);
    // Removes the record from the list that holds it, and its shortcut.
    void RemoveRecord(const TBaseRecord* aRecord);

    // What every kind of sheet copies: BOF, EOF and the loaded dimensions.
    void CopyFrameTo(TSheet& aCopy) const;
    // Takes a CODENAME record read while loading.
    void TakeCodeName(std::unique_ptr<TCodeNameRecord> aRecord) noexcept { FCodeName = std::move(aRecord); }
    void SaveCodeName(TDataOutput& DataStream) const;

    TWorkbookGlobals* FWorkbookGlobals;
    TWindow2Record* FWindow2 = nullptr;
    TPageHeaderRecord* FPageHeader = nullptr;
    TPageFooterRecord* FPageFooter = nullptr;
    TPrintGridLinesRecord* FPrintGridLines = nullptr;
    TMarginRecord* FLeftMargin = nullptr;
    TMarginRecord* FRightMargin = nullptr;
    TMarginRecord* FTopMargin = nullptr;
    TMarginRecord* FBottomMargin = nullptr;
    TSetupRecord* FSetup = nullptr;
    TPlsRecord* FPrinterDriverSettings = nullptr;
    TWsBoolRecord* FWSBool = nullptr;
    TPrintCenteredRecord* FHCenter = nullptr;
    TPrintCenteredRecord* FVCenter = nullptr;
    TSCLRecord* FZoom = nullptr;
    TGutsRecord* FGuts = nullptr;
    TPaneRecord* FPane = nullptr;
    TAutoFilterInfoRecord* FAutoFilterInfo = nullptr;
    TRefModeRecord* FRefMode = nullptr;
    std::unique_ptr<TCodeNameRecord> FCodeName;
    TDimensionsRec FOriginalDimensions;

private:
    // Calls f on a reference to every shortcut field.
    template <class F>
    void ForEachShortcut(F&& f);
    // Puts a new margin record of that identifier into the print records.
    TMarginRecord* AddMarginRecord(uint16_t aId);
};

// Hands over a record already known to be a T.
template <class T>
std::unique_ptr<T> RecordAs(std::unique_ptr<TBaseRecord>& aRecord) {
    return std::unique_ptr<T>(static_cast<T*>(aRecord.release()));
}

// A deep copy of a record of class T.
template <class T>
std::unique_ptr<T> CopyRecord(const T& aRecord) {
    std::unique_ptr<TBaseRecord> copy = aRecord.CopyTo();
    XlsCheck(dynamic_cast<T*>(copy.get()) != nullptr);
    return RecordAs<T>(copy);
}

// Refuses record data longer than a record can hold.
void CheckRecordDataSize(size_t aSize);

}  // namespace zoz
