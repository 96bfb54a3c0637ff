// The sheet objects a worksheet holds in lists of their own and writes at
// their places in its record order: cell notes, hyperlinks, manual page
// breaks and conditional formats, whose records are carried as read and
// written back unchanged, and the drawing (zozUXlsEscher), which reads its
// OBJ, TXO and chart records through the workbook's record factory.
#pragma once

#include <cstdint>
#include <memory>

#include "zozUEscherRecords.h"
#include "zozUXlsEscher.h"
#include "zozUXlsBaseRecordLists.h"
#include "zozUXlsCondFmt.h"
#include "zozUXlsHLinks.h"
#include "zozUXlsNotes.h"
#include "zozUXlsPageBreaks.h"
#include "zozUXlsRangeRecords.h"
#include "zozUXlsRowColEntries.h"

namespace zoz {

class TWorkbookGlobals;

// The drawing reads the OBJ, TXO and chart records that follow its
// MSODRAWING records from the sheet's record stream through this: the
// workbook's record factory and its chart sheets.
class TSheetDrawingReader final : public TDrawingRecordReader {
public:
    TSheetDrawingReader(TDataInput& aDataStream, TRecordHeader& aRecordHeader, TWorkbookGlobals& aGlobals)
        : FDataStream(aDataStream), FRecordHeader(aRecordHeader), FGlobals(aGlobals) {}

    uint16_t NextId() const override { return FRecordHeader.Id; }
    std::unique_ptr<TBaseRecord> ReadRecord() override;
    std::unique_ptr<TSheet> ReadChart(std::unique_ptr<TBOFRecord> First,
                                      std::unique_ptr<TContinueRecord>& Remaining) override;

private:
    TDataInput& FDataStream;
    TRecordHeader& FRecordHeader;
    TWorkbookGlobals& FGlobals;
};

class TNoteRecordList : public TRowColRecordList<TNoteRecord> {};

// The NOTE records of a worksheet, one list per row.
class TNoteList : public TBaseRowColList<TNoteRecordList> {
public:
    void AddRecord(std::unique_ptr<TNoteRecord> aRecord) {
        EnsureRow(aRecord->Row()).Add(std::move(aRecord));
    }
    // Row by row, each row's notes in the order they were added.
    void SaveToStream(TDataOutput& DataStream) const;
    int64_t TotalSize() const noexcept;
    void CopyFrom(const TNoteList& aSource);

    // Row and column edits of the sheet. The comments step fills these in
    // (the row and column algorithms of the list, copying every note, with
    // the notes' drawing objects); until then the notes keep their cells.
    void InsertAndCopyRows(int32_t /*FirstRow*/, int32_t /*LastRow*/, int32_t /*DestRow*/, int32_t /*aRowCount*/,
                           const TSheetInfo& /*SheetInfo*/) {}
    void InsertAndCopyCols(int32_t /*FirstCol*/, int32_t /*LastCol*/, int32_t /*DestCol*/, int32_t /*aColCount*/,
                           const TSheetInfo& /*SheetInfo*/) {}
    void DeleteRows(int32_t /*aRow*/, int32_t /*aRowCount*/, const TSheetInfo& /*SheetInfo*/) {}
    void DeleteCols(int32_t /*aCol*/, int32_t /*aColCount*/, const TSheetInfo& /*SheetInfo*/) {}
};

// The hyperlinks of a worksheet.
class THLinkList : public TRecordList<THLinkRecord> {
public:
    // Row and column edits of the sheet: aRowCount copies of the rows of
    // SourceRange before DestRow, or aColCount copies of its columns before
    // DestCol; deleting the rows or columns of Band. The hyperlinks step
    // fills these in; until then every hyperlink keeps its cells.
    void InsertAndCopyRange(const TXlsCellRange& /*SourceRange*/, int32_t /*DestRow*/, int32_t /*DestCol*/,
                            int32_t /*aRowCount*/, int32_t /*aColCount*/) {}
    void DeleteRange(const TXlsCellRange& /*Band*/, int32_t /*aRowCount*/, int32_t /*aColCount*/) {}
};

// Manual page breaks above rows.
class THPageBreakList : public TRecordList<THPageBreakRecord> {
public:
    // Breaks at or after DestRow move down by aCount rows; breaks inside a
    // deleted band go and later ones move up. The page-breaks step fills
    // these in; until then the breaks stay where they are.
    void InsertRows(int32_t /*DestRow*/, int32_t /*aCount*/) {}
    void DeleteRows(int32_t /*aRow*/, int32_t /*aCount*/) {}
};

// Manual page breaks before columns.
class TVPageBreakList : public TRecordList<TVPageBreakRecord> {
public:
    // As THPageBreakList, for columns; the page-breaks step fills these in.
    void InsertCols(int32_t /*DestCol*/, int32_t /*aCount*/) {}
    void DeleteCols(int32_t /*aCol*/, int32_t /*aCount*/) {}
};

// A conditional format: its CONDFMT record and the CF records after it.
class TCondFmt final : public TRangeEntry {
public:
    // Takes First and reads the CF records that follow it.
    void LoadFromStream(TDataInput& DataStream, TRecordHeader& RecordHeader, std::unique_ptr<TCondFmtRecord> First);

    std::unique_ptr<TRangeEntry> CopyTo() const override;
    void SaveToStream(TDataOutput& DataStream) const override { FRecords.SaveToStream(DataStream); }
    int64_t TotalSize() const override { return FRecords.TotalSize(); }
    // Row and column edits of the sheet. The conditional-formats step fills
    // these in; until then the format keeps its ranges and formulas.
    void InsertAndCopyRowsOrCols(int32_t /*First*/, int32_t /*Last*/, int32_t /*Dest*/, int32_t /*aCount*/,
                                 const TSheetInfo& /*SheetInfo*/, bool /*UseCols*/) override {}
    void DeleteRowsOrCols(int32_t /*aPos*/, int32_t /*aCount*/, const TSheetInfo& /*SheetInfo*/,
                          bool /*UseCols*/) override {}

    const TBaseRecordList& Records() const noexcept { return FRecords; }

private:
    TBaseRecordList FRecords;
};

}  // namespace zoz
