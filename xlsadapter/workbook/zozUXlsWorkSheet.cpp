/*
 * Loads, saves, copies and edits a worksheet, whose records are spread over typed lists plus two
 * general lists, one for the records before WINDOW2 and one from WINDOW2 on. The loader reads one
 * record at a time, sends it to the list that owns its class and leaves the shared header on the
 * next record. Saving writes the lists back in a fixed order. Shortcut pointers lead from the
 * sheet into records owned by the general lists, so code that adds or removes such a record must
 * also link or forget its shortcut. Row and column edits run all their checks first, and change
 * the drawing before the notes.
 */
#include "zozUXlsWorkSheet.h"

#include <optional>

#include "zozUClassMemo.h"
#include "zozUExcelRecords.h"
#include "zozUOle2Impl.h"
#include "zozUStreams.h"
#include "zozUXlsCellRun.h"
#include "zozUXlsFormula.h"
#include "zozUXlsSST.h"
#include "zozUXlsWorkbookGlobals.h"
#include "zozXlsBaseTemplateStore.h"

namespace zoz {

// ---- Loading ----

// Reads one worksheet section: notes what each record tells the sheet, then
// hands it to the first route that takes its class, or keeps it in the
// sheet's current record list.
class TWorkSheetLoader {
public:
    // FMemory is null when the stream is not read from memory, which turns off the reading of
    // cells in runs. Unrouted records collect in FMiscRecords1 until WINDOW2 is met.
    TWorkSheetLoader(TWorkSheet& aSheet, TDataInput& aDataStream, TRecordHeader& aRecordHeader, TSST& aSST)
        : FSheet(aSheet), FDataStream(aDataStream), FRecordHeader(aRecordHeader), FSST(aSST),
          FMemory(dynamic_cast<TMemoryDataInput*>(&aDataStream)), FCurrent(&aSheet.FMiscRecords1) {}

    // The header of the next record is already read when this starts, and each step must leave it
    // that way. The section ends after its EOF record has been taken.
    void Load() {
        uint16_t id = 0;
        do {
            id = FRecordHeader.Id;
            const bool cellOrRow = TRawCells::Keeps(id) || id == TRowRecord::kId;
            // After a run, continue goes to the loop's condition, where id is still that of a cell
            // or row, so the loop carries on with the record after the run.
            if (cellOrRow && FMemory != nullptr && LoadCellRun(*FMemory, FRecordHeader, FSheet.FCells, FSST))
                continue;
            if (TRawCells::Keeps(id))
                LoadValueCell();
            else if (id == TRowRecord::kId)
                LoadRow();
            else
                Take(LoadRecord(FDataStream, FRecordHeader));
        } while (id != TEOFRecord::kId);
        // Done once the section is complete, because a shared formula can serve cells read before
        // and after its SHRFMLA record.
        ExpandSharedFormulas();
    }

private:
    void Take(std::unique_ptr<TBaseRecord> record) {
        const TClassInfo& info = ClassOf(*record);
        // Note comes before Route, because the route may take the record away and leave the
        // pointer empty.
        if (info.Notes != 0) Note(*record, info.Notes);
        Route(record, info.Route);
    }

    // A ROW record, one per row of a sheet, goes straight to the row list
    // unless the record after it belongs to it.
    void LoadRow() {
        // The id is saved first, as reading the body moves the header on to the following record.
        const uint16_t id = FRecordHeader.Id;
        TRecordData data = ReadRecordBody(FDataStream, FRecordHeader);
        if (NeedsRecordBefore(FRecordHeader.Id)) {
            Take(CompleteRecord(FDataStream, FRecordHeader, id, std::move(data)));
            return;
        }
        FSheet.FCells.AddRow(std::make_unique<TRowRecord>(id, std::move(data)));
    }

    // A value cell outside a run stays bytes (a copy) unless the sheet's
    // cells are records already or the record after it belongs to it.
    void LoadValueCell() {
        const uint16_t id = FRecordHeader.Id;
        TRecordData data = ReadRecordBody(FDataStream, FRecordHeader);
        // The following record is checked before AddRaw, since a cell that needs it cannot be kept
        // as bare bytes. When AddRaw refuses, data is still whole and goes on to become a record.
        if (!NeedsRecordBefore(FRecordHeader.Id) && FSheet.FCells.AddRaw(id, data)) return;
        Take(CompleteRecord(FDataStream, FRecordHeader, id, std::move(data)));
    }

    using THandler = void (TWorkSheetLoader::*)(std::unique_ptr<TBaseRecord>&);
    // One line of the routing table: a class test and the method that takes the records passing
    // it.
    struct TRoute {
        bool (*Matches)(const TBaseRecord&);
        THandler Handle;
    };
    // Derived classes match as well, so a route for a base class also takes what derives from it,
    // and a narrower route has to stand above it.
    template <class T>
    static bool Is(const TBaseRecord& aRecord) {
        return dynamic_cast<const T*>(&aRecord) != nullptr;
    }
    static const TRoute kRoutes[];

    // What the loader does with records of one class: the classes Note looks
    // for that it belongs to, and the first route that takes it.
    enum TNoteFlag : uint8_t {
        // Each flag is a bit of its own, so one class can carry several, and Note tests each of
        // them separately.
        nfWindow2 = 1,
        nfFormula = 2,
        nfDefColWidth = 4,
        nfStandardWidth = 8,
        nfDefRowHeight = 16,
        nfLabelSST = 32,
    };
    struct TClassInfo {
        uint8_t Notes = 0;
        uint8_t Route = 0;  // an index into kRoutes, or kNoRoute
    };
    // The table has 21 routes, numbered 0 to 20, so 0xFF cannot be mistaken for one.
    static constexpr uint8_t kNoRoute = 0xFF;
    static TClassInfo Classify(const TBaseRecord& aRecord);
    // Spares each record the chain of dynamic casts in Classify. The answer is reused for a class,
    // so Classify must depend on nothing but the class.
    const TClassInfo& ClassOf(const TBaseRecord& aRecord) { return FClasses.Get(aRecord, Classify); }

    // The DEFCOLWIDTH (in characters) a sheet has before any is read, and the
    // one a STANDARDWIDTH takes precedence over.
    static constexpr uint16_t kPlainDefColWidth = 8;

    // aNotes tells the classes aRecord belongs to (from Classify).
    void Note(TBaseRecord& aRecord, uint8_t aNotes) {
        // Switched before the record is routed, so WINDOW2 itself becomes the first record of the
        // second list. InsertAfterWindow2 counts on that.
        if (aNotes & nfWindow2) FCurrent = &FSheet.FMiscRecords2;
        // The pointer outlives the routing, because ownership moves to the cell list while the
        // object stays where it is.
        if (aNotes & nfFormula) FLastFormula = &static_cast<TFormulaRecord&>(aRecord);
        if (aNotes & nfDefColWidth) {
            const auto& r = static_cast<const TDefColWidthRecord&>(aRecord);
            // Once a STANDARDWIDTH has been used, a DEFCOLWIDTH of 8 says nothing new and is
            // skipped, while one of 10 replaces it with 10 * kCharWidth.
            if (!FStandardWidthUsed || r.Width() != kPlainDefColWidth) {
                FSheet.FDefColWidth = r.Width() * TWorkSheet::kCharWidth;
                FDefColWidth = r.Width();
            }
        }
        if (aNotes & nfStandardWidth) {
            // Used only while the width in characters is the plain 8, read or assumed. After a
            // DEFCOLWIDTH of 10 the STANDARDWIDTH is passed over.
            if (FDefColWidth == kPlainDefColWidth) {
                FSheet.FDefColWidth = static_cast<const TStandardWidthRecord&>(aRecord).Width();
                FStandardWidthUsed = true;
            }
        }
        if (aNotes & nfDefRowHeight) FSheet.FDefRowHeight = static_cast<const TDefRowHeightRecord&>(aRecord).Height();
        if (aNotes & nfLabelSST) static_cast<TLabelSSTRecord&>(aRecord).AttachToSST(&FSST);
    }

    void Route(std::unique_ptr<TBaseRecord>& aRecord, uint8_t aRoute);

    // Gives every cell of a shared formula its own tokens; the SHRFMLA
    // records go with the loader.
    void ExpandSharedFormulas() {
        if (FShrFmlas.IsEmpty()) return;
        // Sorting waits until the last shared formula has been added, and must come before the
        // cells are fixed from the list.
        FShrFmlas.Sort();
        FSheet.FCells.CellList().FixFormulas(FShrFmlas);
    }

    // SHRFMLA, STRING and ARRAY records complete the FORMULA read before them. One that comes
    // before any formula makes the file invalid.
    TFormulaRecord& LastFormula() const {
        if (FLastFormula == nullptr) Raise(Msg::ErrExcelInvalid);
        return *FLastFormula;
    }

    // A BOF here would open a section inside the sheet. The BOF of an embedded chart does not pass
    // this way, since the drawing reads it through ReadChart.
    void Refuse(std::unique_ptr<TBaseRecord>&) { Raise(Msg::ErrExcelInvalid); }
    // The record is left in the caller's pointer and destroyed when Take returns.
    void Drop(std::unique_ptr<TBaseRecord>&) {}
    // The drawing goes on reading through the reader, possibly over many records. The reader
    // shares the loader's header, so the main loop resumes at the first record the drawing did not
    // take.
    void TakeDrawing(std::unique_ptr<TBaseRecord>& r) {
        TSheetDrawingReader reader(FDataStream, FRecordHeader, FSheet.WorkbookGlobals());
        FSheet.FDrawing.LoadFromStream(reader, RecordAs<TDrawingRecord>(r));
    }
    // An OBJ or TXO outside a drawing belongs to the sheet's drawing when
    // that is kept as read (the records in between were not drawing
    // records); otherwise it is carried in the current list.
    void TakeObjectRecord(std::unique_ptr<TBaseRecord>& r) {
        if (!FSheet.FDrawing.IsKeptAsRead()) {
            FCurrent->Add(std::move(r));
            return;
        }
        TSheetDrawingReader reader(FDataStream, FRecordHeader, FSheet.WorkbookGlobals());
        FSheet.FDrawing.KeepRecord(reader, std::move(r));
    }
    // Keeps the range alone; the record itself is not stored.
    void TakeDimensions(std::unique_ptr<TBaseRecord>& r) {
        FSheet.FOriginalDimensions = static_cast<const TDimensionsRecord&>(*r).Dim();
    }
    void TakeNote(std::unique_ptr<TBaseRecord>& r) { FSheet.FNotes.AddRecord(RecordAs<TNoteRecord>(r)); }
    void TakeColInfo(std::unique_ptr<TBaseRecord>& r) {
        FSheet.FColumns.AddRecord(static_cast<const TColInfoRecord&>(*r));
    }
    void TakeCell(std::unique_ptr<TBaseRecord>& r) {
        // The row is read ahead of the call because RecordAs empties r, and the order in which
        // arguments are evaluated is not fixed.
        const int32_t row = static_cast<const TCellRecord&>(*r).Row();
        FSheet.FCells.AddCell(RecordAs<TCellRecord>(r), row);
    }
    void TakeMultipleCells(std::unique_ptr<TBaseRecord>& r) {
        FSheet.FCells.AddMultipleCells(static_cast<const TMultipleValueRecord&>(*r));
    }
    void TakeRow(std::unique_ptr<TBaseRecord>& r) { FSheet.FCells.AddRow(RecordAs<TRowRecord>(r)); }
    // The CF records that follow are read here as part of the entry, so the main loop does not see
    // them.
    void TakeCondFmt(std::unique_ptr<TBaseRecord>& r) {
        auto entry = std::make_unique<TCondFmt>();
        TSheetCFRecordSource source(FDataStream, FRecordHeader);
        entry->LoadFromStream(source, RecordAs<TCondFmtRecord>(r));
        FSheet.FRanges.Add(std::move(entry));
    }
    void TakeMergedCells(std::unique_ptr<TBaseRecord>& r) {
        FSheet.FRanges.AddMergedCells(static_cast<const TCellMergingRecord&>(*r));
    }
    void TakeHLink(std::unique_ptr<TBaseRecord>& r) { FSheet.FHLinks.Add(RecordAs<THLinkRecord>(r)); }
    // A shared formula is keyed by the cell of the FORMULA before it.
    void TakeShrFmla(std::unique_ptr<TBaseRecord>& r) {
        const TFormulaRecord& formula = LastFormula();
        std::unique_ptr<TShrFmlaRecord> shared = RecordAs<TShrFmlaRecord>(r);
        // Column in the high 16 bits, row in the low ones: column 2, row 5 gives 2 * 65536 + 5 =
        // 131077.
        shared->SetKey(uint32_t{formula.Column()} * 65536u + formula.Row());
        FShrFmlas.Add(std::move(shared));
    }
    void TakeHPageBreaks(std::unique_ptr<TBaseRecord>& r) {
        FSheet.FHPageBreaks.AddRecord(RecordAs<THPageBreakRecord>(r));
    }
    void TakeVPageBreaks(std::unique_ptr<TBaseRecord>& r) {
        FSheet.FVPageBreaks.AddRecord(RecordAs<TVPageBreakRecord>(r));
    }
    // A STRING record holds the text result of the formula before it and is not kept as a record.
    void TakeString(std::unique_ptr<TBaseRecord>& r) {
        LastFormula().SetFormulaValue(TVariant::FromString(static_cast<const TStringRecord&>(*r).Value()));
    }
    void TakeArray(std::unique_ptr<TBaseRecord>& r) { LastFormula().SetArrayRecord(RecordAs<TArrayRecord>(r)); }
    void TakeEOF(std::unique_ptr<TBaseRecord>& r) { FSheet.FEOF = RecordAs<TEOFRecord>(r); }
    void TakeCodeName(std::unique_ptr<TBaseRecord>& r) { FSheet.TakeCodeName(RecordAs<TCodeNameRecord>(r)); }

    TWorkSheet& FSheet;
    TDataInput& FDataStream;
    TRecordHeader& FRecordHeader;
    TSST& FSST;
    TMemoryDataInput* FMemory;  // the stream, when it is read from memory (in runs)
    // The general list that takes unrouted records: FMiscRecords1, then FMiscRecords2 from WINDOW2
    // on.
    TBaseRecordList* FCurrent;
    // Not owned. It points at the latest FORMULA, which belongs to the sheet's cells once routed.
    TFormulaRecord* FLastFormula = nullptr;
    TShrFmlaRecordList FShrFmlas;
    uint16_t FDefColWidth = kPlainDefColWidth;
    bool FStandardWidthUsed = false;
    // A sheet holds records of a few dozen classes, each classified once.
    TClassMemo<TClassInfo, 256> FClasses;
};

// First match wins; records of other classes stay in the current list.
const TWorkSheetLoader::TRoute TWorkSheetLoader::kRoutes[] = {
    {Is<TBOFRecord>, &TWorkSheetLoader::Refuse},
    {Is<TDrawingRecord>, &TWorkSheetLoader::TakeDrawing},
    {Is<TObjRecord>, &TWorkSheetLoader::TakeObjectRecord},
    {Is<TTXORecord>, &TWorkSheetLoader::TakeObjectRecord},
    {Is<TIgnoreRecord>, &TWorkSheetLoader::Drop},
    {Is<TDimensionsRecord>, &TWorkSheetLoader::TakeDimensions},
    {Is<TNoteRecord>, &TWorkSheetLoader::TakeNote},
    {Is<TColInfoRecord>, &TWorkSheetLoader::TakeColInfo},
    {Is<TCellRecord>, &TWorkSheetLoader::TakeCell},
    {Is<TMultipleValueRecord>, &TWorkSheetLoader::TakeMultipleCells},
    {Is<TRowRecord>, &TWorkSheetLoader::TakeRow},
    {Is<TCondFmtRecord>, &TWorkSheetLoader::TakeCondFmt},
    {Is<TCellMergingRecord>, &TWorkSheetLoader::TakeMergedCells},
    {Is<THLinkRecord>, &TWorkSheetLoader::TakeHLink},
    {Is<TShrFmlaRecord>, &TWorkSheetLoader::TakeShrFmla},
    {Is<THPageBreakRecord>, &TWorkSheetLoader::TakeHPageBreaks},
    {Is<TVPageBreakRecord>, &TWorkSheetLoader::TakeVPageBreaks},
    {Is<TStringRecord>, &TWorkSheetLoader::TakeString},
    {Is<TArrayRecord>, &TWorkSheetLoader::TakeArray},
    {Is<TEOFRecord>, &TWorkSheetLoader::TakeEOF},
    {Is<TCodeNameRecord>, &TWorkSheetLoader::TakeCodeName},
};

// The flags are tested one by one, but the search for a route stops at the first match, so the
// order of kRoutes decides when a class fits several.
TWorkSheetLoader::TClassInfo TWorkSheetLoader::Classify(const TBaseRecord& aRecord) {
    TClassInfo info;
    if (Is<TWindow2Record>(aRecord)) info.Notes |= nfWindow2;
    if (Is<TFormulaRecord>(aRecord)) info.Notes |= nfFormula;
    if (Is<TDefColWidthRecord>(aRecord)) info.Notes |= nfDefColWidth;
    if (Is<TStandardWidthRecord>(aRecord)) info.Notes |= nfStandardWidth;
    if (Is<TDefRowHeightRecord>(aRecord)) info.Notes |= nfDefRowHeight;
    if (Is<TLabelSSTRecord>(aRecord)) info.Notes |= nfLabelSST;
    info.Route = kNoRoute;
    for (size_t i = 0; i < std::size(kRoutes); ++i)
        if (kRoutes[i].Matches(aRecord)) {
            info.Route = static_cast<uint8_t>(i);
            break;
        }
    return info;
}

void TWorkSheetLoader::Route(std::unique_ptr<TBaseRecord>& aRecord, uint8_t aRoute) {
    if (aRoute != kNoRoute) {
        const THandler handle = kRoutes[aRoute].Handle;
        return (this->*handle)(aRecord);
    }
    // The shortcut is linked while aRecord still holds the record; after the move the pointer is
    // empty.
    FSheet.LinkShortcut(*aRecord);
    FCurrent->Add(std::move(aRecord));
}

// ---- TWorkSheet ----

TWorkSheet::TWorkSheet(TWorkbookGlobals& aWorkbookGlobals)
    : TSheet(aWorkbookGlobals), FDrawing(aWorkbookGlobals.DrawingGroup(), *this), FCells(aWorkbookGlobals, FColumns) {}

TWorkSheet::~TWorkSheet() = default;

// The default sizes are reset too, because a loaded section changes them only when it has the
// records for them.
void TWorkSheet::Clear() {
    TSheet::Clear();
    FMiscRecords1.Clear();
    FMiscRecords2.Clear();
    FHPageBreaks.Clear();
    FVPageBreaks.Clear();
    FDrawing.Remove();
    FCells.Clear();
    FRanges.Clear();
    FNotes.Clear();
    FColumns.Clear();
    FHLinks.Clear();
    FDefRowHeight = kDefaultRowHeight;
    FDefColWidth = kDefaultColWidth;
}

// First is the section's BOF, read by the caller, and RecordHeader must already hold the record
// after it. Whatever the sheet held before is discarded.
void TWorkSheet::LoadFromStream(TDataInput& DataStream, TRecordHeader& RecordHeader,
                                std::unique_ptr<TBOFRecord> First, TSST& SST) {
    // Label cells are attached to this table while loading, so it has to be the one of the sheet's
    // own workbook.
    XlsCheck(&SST == &WorkbookGlobals().SST());
    Clear();
    TWorkSheetLoader loader(*this, DataStream, RecordHeader, SST);
    loader.Load();
    // Notes can be linked only now: the objects they name may be anywhere in the section, so the
    // drawing has to be complete.
    FNotes.FixDwgIds(FDrawing);
    FCells.EndLoad();
    FDrawing.SaveObjectCoords();
    FBOF = std::move(First);
}

std::unique_ptr<TWorkSheet> TWorkSheet::CreateFromData(TWorkbookGlobals& aWorkbookGlobals, TSST& SST) {
    auto sheet = std::make_unique<TWorkSheet>(aWorkbookGlobals);
    sheet->LoadFromTemplate(SST);
    return sheet;
}

// Leaves the sheet as a new one would be, not without records: the template brings back the BOF,
// the EOF and the other records that saving needs.
void TWorkSheet::ClearValues() {
    Clear();
    LoadFromTemplate(WorkbookGlobals().SST());
}

// Treats the embedded empty workbook as a file: opens its workbook stream, passes over the globals
// and loads the first sheet by the same path as any other sheet.
void TWorkSheet::LoadFromTemplate(TSST& SST) {
    const std::span<const uint8_t> bytes = EmbeddedEmptySheet();
    TMemoryStream file(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    TOle2File container(file);
    container.SelectStream(MsgWide(Msg::TxtWorkbookStream));
    TRecordHeader header;
    // LoadRecord works from a header already read, so the first one has to be fetched by hand.
    ReadRecordHeader(container, header);
    // The template's globals come first; the new sheet takes none of them.
    uint16_t id = 0;
    // Each record is destroyed as soon as it is read; the loop only moves the stream past the EOF
    // of the globals.
    do {
        id = header.Id;
        LoadRecord(container, header);
    } while (id != TEOFRecord::kId);
    std::unique_ptr<TBaseRecord> first = LoadRecord(container, header);
    // The section after the globals must open with a BOF, or the template is not usable.
    if (dynamic_cast<TBOFRecord*>(first.get()) == nullptr) Raise(Msg::ErrExcelInvalid);
    LoadFromStream(container, header, RecordAs<TBOFRecord>(first), SST);
}

// ---- Saving ----

int64_t TWorkSheet::FixTotalSize(bool NeedsRecalc) {
    // Must count every list that SaveToStream writes, so a list added there needs a term here. The
    // cells' size is fixed as part of the sum, which is why this is not const.
    return TSheet::TotalSize() + FMiscRecords1.TotalSize() + FMiscRecords2.TotalSize() + FHPageBreaks.TotalSize() +
           FVPageBreaks.TotalSize() + FCells.FixTotalSize(NeedsRecalc) + FRanges.TotalSize() + FDrawing.TotalSize() +
           FNotes.TotalSize() + FColumns.TotalSize() + FHLinks.TotalSize();
}

// The range is ignored here and in SaveRangeToStream alike, so the size and the bytes written both
// stand for the whole sheet.
int64_t TWorkSheet::TotalRangeSize(const TXlsCellRange& /*CellRange*/) { return TotalSize(); }

// The order of the calls is the order of the records in the file, and readers depend on it.
void TWorkSheet::SaveToStream(TDataOutput& DataStream) {
    // Checked before the first byte goes out: a sheet that was neither loaded nor made from the
    // template has no frame to write.
    if (FBOF == nullptr || FEOF == nullptr) Raise(Msg::ErrSectionNotLoaded);
    FBOF->SaveToStream(DataStream);
    // Row and column edits of the outline only mark GUTS as out of date. The levels are worked out
    // here, just before FMiscRecords1 writes the record.
    if (FGuts != nullptr && FGuts->RecalcNeeded()) {
        FGuts->SetRowLevel(FCells.RowList().CalcGuts());
        FGuts->SetColLevel(FColumns.CalcGuts());
        FGuts->SetRecalcNeeded(false);
    }
    FMiscRecords1.SaveToStream(DataStream);
    FHPageBreaks.SaveToStream(DataStream);
    FVPageBreaks.SaveToStream(DataStream);
    FColumns.SaveToStream(DataStream);
    FCells.SaveToStream(DataStream);
    FDrawing.SaveToStream(DataStream);
    FNotes.SaveToStream(DataStream);
    // This list starts with WINDOW2, so it has to follow the cells, the drawing and the notes.
    FMiscRecords2.SaveToStream(DataStream);
    FRanges.SaveToStream(DataStream);
    FHLinks.SaveToStream(DataStream);
    SaveCodeName(DataStream);
    FEOF->SaveToStream(DataStream);
}

void TWorkSheet::SaveRangeToStream(TDataOutput& DataStream, const TXlsCellRange& /*CellRange*/) {
    SaveToStream(DataStream);
}

// ---- Copying ----

std::unique_ptr<TSheet> TWorkSheet::DoCopyTo() const {
    auto copy = std::make_unique<TWorkSheet>(*FWorkbookGlobals);
    CopyFrameTo(*copy);
    copy->FMiscRecords1.CopyFrom(FMiscRecords1);
    copy->FMiscRecords2.CopyFrom(FMiscRecords2);
    copy->FHPageBreaks.CopyFrom(FHPageBreaks);
    copy->FVPageBreaks.CopyFrom(FVPageBreaks);
    copy->FDrawing.CopyFrom(FDrawing);
    copy->FCells.CopyFrom(FCells);
    copy->FRanges.CopyFrom(FRanges);
    // The drawing has to be copied before this, since the copied notes are linked to the boxes of
    // the new sheet.
    copy->FNotes.CopyFrom(FNotes, copy->FDrawing);
    copy->FColumns.CopyFrom(FColumns);
    copy->FHLinks.CopyFrom(FHLinks);
    copy->FDefColWidth = FDefColWidth;
    copy->FDefRowHeight = FDefRowHeight;
    // Points the copy's shortcuts at its own records, and so has to wait until the general lists
    // are copied.
    copy->FixShortcuts();
    return copy;
}

// ---- Row and column edits ----

namespace {

// The last row and column of an xls sheet, 0-based: 65536 rows by 256 columns.
constexpr int32_t kLastRow = 65535;
constexpr int32_t kLastCol = 255;

}  // namespace

// Puts aRowCount copies of the rows FirstRow to LastRow before DestRow, and does the same for
// columns. A count of 0 leaves that direction out.
void TWorkSheet::InsertAndCopyRowsAndCols(int32_t FirstRow, int32_t LastRow, int32_t DestRow, int32_t aRowCount,
                                          int32_t FirstCol, int32_t LastCol, int32_t DestCol, int32_t aColCount,
                                          const TSheetInfo& SheetInfo, bool OnlyFormulas) {
    // Both ends belong to the block: rows 2 to 4 copied twice insert 2 * (4 - 2 + 1) = 6 rows.
    const int32_t rowsInserted = aRowCount * (LastRow - FirstRow + 1);
    const int32_t colsInserted = aColCount * (LastCol - FirstCol + 1);
    // All the checks for both directions come before the first change, so an insertion that does
    // not fit is refused before anything has moved.
    if (aRowCount > 0 || aColCount > 0) FDrawing.CheckEditable();
    if (aRowCount > 0) {
        FCells.CheckInsertRows(DestRow, rowsInserted);
        FNotes.CheckInsertRows(DestRow, rowsInserted);
        FHPageBreaks.CheckInsertRows(DestRow, rowsInserted);
    }
    if (aColCount > 0) {
        FCells.CheckInsertCols(DestCol, colsInserted);
        FNotes.CheckInsertCols(DestCol, colsInserted);
        FVPageBreaks.CheckInsertCols(DestCol, colsInserted);
    }

    if (aRowCount > 0) {
        FCells.InsertAndCopyRows(FirstRow, LastRow, DestRow, aRowCount, SheetInfo, OnlyFormulas);
        FRanges.InsertAndCopyRowsOrCols(FirstRow, LastRow, DestRow, aRowCount, SheetInfo, false);
        FHPageBreaks.InsertRows(DestRow, rowsInserted);
        // The range is given as left, top, right, bottom, so this covers the copied rows over the
        // full width of the sheet.
        FHLinks.InsertAndCopyRange({0, FirstRow, kLastCol, LastRow}, DestRow, 0, aRowCount, 0);
    }
    if (aColCount > 0) {
        FCells.InsertAndCopyCols(FirstCol, LastCol, DestCol, aColCount, SheetInfo, OnlyFormulas);
        FRanges.InsertAndCopyRowsOrCols(FirstCol, LastCol, DestCol, aColCount, SheetInfo, true);
        FVPageBreaks.InsertCols(DestCol, colsInserted);
        FHLinks.InsertAndCopyRange({FirstCol, 0, LastCol, kLastRow}, 0, DestCol, 0, aColCount);
    }
    // The drawing takes rows and columns in a single call, unlike the other lists.
    FDrawing.InsertAndCopyRowsAndCols(FirstRow, LastRow, DestRow, aRowCount, FirstCol, LastCol, DestCol, aColCount,
                                      SheetInfo);
    // The notes after the drawing: the copies of their boxes are placed from
    // the boxes where the drawing has moved them.
    if (aRowCount > 0) FNotes.InsertAndCopyRows(FirstRow, LastRow, DestRow, aRowCount, SheetInfo, FDrawing);
    if (aColCount > 0) FNotes.InsertAndCopyCols(FirstCol, LastCol, DestCol, aColCount, SheetInfo, FDrawing);
}

// Rows are deleted before columns. In each direction the drawing is edited before the notes,
// because the notes then move their own boxes from where the drawing has left them.
void TWorkSheet::DeleteRowsAndCols(int32_t aRow, int32_t aRowCount, int32_t aCol, int32_t aColCount,
                                   const TSheetInfo& SheetInfo) {
    if (aRowCount > 0 || aColCount > 0) FDrawing.CheckEditable();
    if (aRowCount > 0) {
        FCells.DeleteRows(aRow, aRowCount, SheetInfo);
        FDrawing.DeleteRowsAndCols(aRow, aRowCount, 0, 0, SheetInfo);
        FRanges.DeleteRowsOrCols(aRow, aRowCount, SheetInfo, false);
        FNotes.DeleteRows(aRow, aRowCount, SheetInfo, FDrawing);
        FHPageBreaks.DeleteRows(aRow, aRowCount);
        // The end row is included: deleting 2 rows from row 3 passes rows 3 to 4, hence the - 1.
        FHLinks.DeleteRange({0, aRow, kLastCol, aRow + aRowCount - 1}, aRowCount, 0);
    }
    if (aColCount > 0) {
        FCells.DeleteCols(aCol, aColCount, SheetInfo);
        FDrawing.DeleteRowsAndCols(0, 0, aCol, aColCount, SheetInfo);
        FRanges.DeleteRowsOrCols(aCol, aColCount, SheetInfo, true);
        FNotes.DeleteCols(aCol, aColCount, SheetInfo, FDrawing);
        FVPageBreaks.DeleteCols(aCol, aColCount);
        FHLinks.DeleteRange({aCol, 0, aCol + aColCount - 1, kLastRow}, 0, aColCount);
    }
}

// Only the cells and the drawing are told of the insertion; notes, ranges, page breaks and
// hyperlinks are not touched here.
void TWorkSheet::ArrangeInsertRowsAndCols(int32_t InsRowPos, int32_t InsRowCount, int32_t InsColPos,
                                          int32_t InsColCount, const TSheetInfo& SheetInfo) {
    FCells.ArrangeInsertRowsAndCols(InsRowPos, InsRowCount, InsColPos, InsColCount, SheetInfo);
    FDrawing.ArrangeInsertRowsAndCols(InsRowPos, InsRowCount, InsColPos, InsColCount, SheetInfo);
}

// Walks the cells as records and passes over everything that is not a formula.
void TWorkSheet::ArrangeCopySheet(const TSheetInfo& SheetInfo) {
    for (const auto& row : FCells.CellList())
        for (TCellRecord* cell : *row)
            if (auto* formula = dynamic_cast<TFormulaRecord*>(cell)) formula->ArrangeCopySheet(SheetInfo);
}

// ---- Manual page breaks ----

void TWorkSheet::InsertHPageBreak(int32_t aRow) {
    // Tested before the cast to 16 bits, which would turn row 65536 into row 0.
    if (aRow < 0 || aRow > kLastRow) Raise(Msg::ErrInvalidRow, aRow);
    FHPageBreaks.AddBreak(static_cast<uint16_t>(aRow));
}

void TWorkSheet::InsertVPageBreak(int32_t aCol) {
    if (aCol < 0 || aCol > kLastCol) Raise(Msg::ErrInvalidColumn, aCol);
    FVPageBreaks.AddBreak(static_cast<uint16_t>(aCol));
}

// ---- Window ----

void TWorkSheet::InsertAfterWindow2(std::unique_ptr<TBaseRecord> aRecord) {
    // With no record after WINDOW2, nothing is inserted and aRecord is destroyed on return.
    if (FMiscRecords2.Count() <= 1) return;
    TBaseRecord& record = *aRecord;
    // Index 1 is the place right after WINDOW2, so a record inserted later stands ahead of one
    // inserted earlier. The reference taken above is still good, as the move hands over ownership
    // only.
    FMiscRecords2.Insert(1, std::move(aRecord));
    LinkShortcut(record);
}

void TWorkSheet::AddZoomRecord() { InsertAfterWindow2(TSCLRecord::CreateFromData(100)); }

// The pane starts with all its data zero; its shortcut is linked on insertion.
void TWorkSheet::InsertPane() {
    InsertAfterWindow2(std::make_unique<TPaneRecord>(TPaneRecord::kId, TBytes(TPaneRecord::kDataSize, 0)));
}

// ---- Auto-filter records ----

namespace {

constexpr uint16_t xlr_FILTERMODE = 0x009B;
constexpr uint16_t xlr_AUTOFILTER = 0x009E;
// AUTOFILTER: the column of its criteria within the filtered range.
constexpr size_t kOffAutoFilterEntry = 0;
// A record shorter than these two bytes has no column to read.
constexpr size_t kAutoFilterEntrySize = 2;

// The three kinds of record that together describe an auto-filter, removed as a group.
bool IsAutoFilterRecord(uint16_t aId) {
    return aId == TAutoFilterInfoRecord::kId || aId == xlr_FILTERMODE || aId == xlr_AUTOFILTER;
}

}  // namespace

// Goes through each list from the end, so that removing a record does not shift the ones still to
// be visited.
void TWorkSheet::RemoveAutoFilterRecords() {
    for (TBaseRecordList* list : RecordLists())
        for (size_t i = list->Count(); i-- > 0;)
            if (IsAutoFilterRecord((*list)[i]->Id())) RemoveRecord((*list)[i]);
}

// Adapts the auto-filter after a column edit at aColPos: aColCount is positive for inserted
// columns and negative for deleted ones. Criteria hold their column relative to the left of the
// range, so each is turned into a sheet column, moved, and made relative to aNewLeft. With an old
// and new left of 3, entry 2 is column 5; inserting 2 columns at 4 makes it column 7, entry 4.
void TWorkSheet::FitAutoFilterRecords(int32_t aOldLeft, int32_t aNewLeft, int32_t aWidth, int32_t aColPos,
                                      int32_t aColCount) {
    if (FAutoFilterInfo == nullptr) return;
    XlsCheck(aWidth >= 0 && aWidth <= 0xFFFF);
    FAutoFilterInfo->SetDropDownCount(static_cast<uint16_t>(aWidth));
    const auto columnAfterEdit = [&](int32_t aCol) -> std::optional<int32_t> {
        if (aColCount >= 0) return aCol >= aColPos ? aCol + aColCount : aCol;
        if (aCol < aColPos) return aCol;
        // aColCount is negative here: deleting 2 columns at 4 gives 4 + 2 = 6, so columns 4 and 5
        // are gone and column 6 becomes 4.
        if (aCol < aColPos - aColCount) return std::nullopt;
        return aCol + aColCount;
    };
    bool criteriaLeft = false;
    for (TBaseRecordList* list : RecordLists()) {
        for (size_t i = list->Count(); i-- > 0;) {
            TBaseRecord* record = (*list)[i];
            if (record->Id() != xlr_AUTOFILTER || record->DataSize() < kAutoFilterEntrySize) continue;
            const std::optional<int32_t> col = columnAfterEdit(aOldLeft + GetWord(record->Data(), kOffAutoFilterEntry));
            const int32_t entry = col ? *col - aNewLeft : -1;
            // A deleted column gives -1, so it is dropped by the same test as a column now outside
            // the range.
            if (entry < 0 || entry >= aWidth) {
                RemoveRecord(record);
                continue;
            }
            SetWord(record->Data(), kOffAutoFilterEntry, static_cast<uint16_t>(entry));
            criteriaLeft = true;
        }
    }
    // FILTERMODE marks a sheet with a filter in force, so it stays only while some criteria do.
    if (criteriaLeft) return;
    for (TBaseRecordList* list : RecordLists())
        for (size_t i = list->Count(); i-- > 0;)
            if ((*list)[i]->Id() == xlr_FILTERMODE) RemoveRecord((*list)[i]);
}

// Replaces any auto-filter there was, criteria included, with a plain one of aCount drop-downs.
// The old records go first, so that the position found below is still right at the insertion.
void TWorkSheet::SetAutoFilterInfo(int32_t aCount) {
    XlsCheck(aCount >= 0 && aCount <= 0xFFFF);
    RemoveAutoFilterRecords();
    size_t at = FMiscRecords1.Count();
    // There is no break, so the place is after the last DEFCOLWIDTH, or the end of the list when
    // there is none.
    for (size_t i = 0; i < FMiscRecords1.Count(); ++i)
        if (FMiscRecords1[i]->Id() == TDefColWidthRecord::kId) at = i + 1;
    auto info = std::make_unique<TAutoFilterInfoRecord>(TAutoFilterInfoRecord::kId, TBytes(2, 0));
    info->SetDropDownCount(static_cast<uint16_t>(aCount));
    TBaseRecord& record = *info;
    FMiscRecords1.Insert(at, std::move(info));
    LinkShortcut(record);
}

// ---- Outline ----

void TWorkSheet::TouchGuts() {
    // Makes sure there is a GUTS record and marks it for recalculation by SaveToStream. A new one
    // goes before the first DEFROWHEIGHT, or at the end of the list without one. Its zeros are
    // only placeholders until the sheet is saved.
    if (FGuts == nullptr) {
        constexpr size_t kGutsDataSize = 8;
        size_t at = FMiscRecords1.Count();
        for (size_t i = 0; i < FMiscRecords1.Count(); ++i) {
            if (FMiscRecords1[i]->Id() == TDefRowHeightRecord::kId) {
                at = i;
                break;
            }
        }
        auto guts = std::make_unique<TGutsRecord>(TGutsRecord::kId, TBytes(kGutsDataSize, 0));
        FGuts = guts.get();
        FMiscRecords1.Insert(at, std::move(guts));
    }
    FGuts->SetRecalcNeeded(true);
}

// TouchGuts has to be part of every change of an outline level, for rows as for columns, or the
// sheet would be saved with old gutter levels.
void TWorkSheet::SetColOulineLevel(int32_t aCol, int32_t Value) {
    TouchGuts();
    FColumns.SetColOutlineLevel(aCol, Value, FDefColWidth);
}

void TWorkSheet::SetRowOulineLevel(int32_t aRow, int32_t Value) {
    TouchGuts();
    FCells.RowList().SetRowOutlineLevel(aRow, Value);
}

// ---- Printing ----

namespace {

constexpr int32_t kMaxPrintValue = 0xFFFF;
constexpr int32_t kDefaultResolution = 600;

// Guards the cast to 16 bits: 65536 would become 0 without it. Setters call this before they look
// for their record, so a bad value fails even on a sheet that has no SETUP.
uint16_t CheckedPrintValue(int32_t Value, const char* aProperty) {
    if (Value < 0 || Value > kMaxPrintValue) Raise(Msg::ErrIndexOutOfRange, Value, aProperty, 0, kMaxPrintValue);
    return static_cast<uint16_t>(Value);
}

}  // namespace

// The print properties live in records the sheet may not have. Without the record a getter gives a
// fixed default and a setter does nothing, so a value set may not read back.
bool TWorkSheet::PrintToFit() const { return FWSBool != nullptr && FWSBool->FitToPage(); }

void TWorkSheet::SetPrintToFit(bool Value) {
    if (FWSBool != nullptr) FWSBool->SetFitToPage(Value);
}

bool TWorkSheet::PrintHCentered() const { return FHCenter != nullptr && FHCenter->Centered(); }

void TWorkSheet::SetPrintHCentered(bool Value) {
    if (FHCenter != nullptr) FHCenter->SetCentered(Value);
}

bool TWorkSheet::PrintVCentered() const { return FVCenter != nullptr && FVCenter->Centered(); }

void TWorkSheet::SetPrintVCentered(bool Value) {
    if (FVCenter != nullptr) FVCenter->SetCentered(Value);
}

// Without a SETUP record the scale reads as 100, meaning full size in percent.
int32_t TWorkSheet::PrintScale() const { return FSetup != nullptr ? FSetup->Scale() : 100; }

void TWorkSheet::SetPrintScale(int32_t Value) {
    const uint16_t v = CheckedPrintValue(Value, "PrintScale");
    if (FSetup != nullptr) FSetup->SetScale(v);
}

int32_t TWorkSheet::PrintNumberOfHorizontalPages() const { return FSetup != nullptr ? FSetup->FitWidth() : 1; }

void TWorkSheet::SetPrintNumberOfHorizontalPages(int32_t Value) {
    if (FSetup != nullptr) FSetup->SetFitWidth(static_cast<uint16_t>(Value));
}

int32_t TWorkSheet::PrintNumberOfVerticalPages() const { return FSetup != nullptr ? FSetup->FitHeight() : 1; }

void TWorkSheet::SetPrintNumberOfVerticalPages(int32_t Value) {
    if (FSetup != nullptr) FSetup->SetFitHeight(static_cast<uint16_t>(Value));
}

int32_t TWorkSheet::PrintOptions() const { return FSetup != nullptr ? FSetup->Options() : 0; }

void TWorkSheet::SetPrintOptions(int32_t Value) {
    if (FSetup != nullptr) FSetup->SetOptions(static_cast<uint16_t>(Value));
}

int32_t TWorkSheet::PrintPaperSize() const { return FSetup != nullptr ? FSetup->PaperSize() : 1; }

void TWorkSheet::SetPrintPaperSize(int32_t Value) {
    const uint16_t v = CheckedPrintValue(Value, "PrintPaperSize");
    if (FSetup != nullptr) FSetup->SetPaperSize(v);
}

int32_t TWorkSheet::PrintCopies() const { return FSetup != nullptr ? FSetup->Copies() : 1; }

void TWorkSheet::SetPrintCopies(int32_t Value) {
    const uint16_t v = CheckedPrintValue(Value, "PrintCopies");
    if (FSetup != nullptr) FSetup->SetCopies(v);
}

int32_t TWorkSheet::PrintXResolution() const {
    return FSetup != nullptr ? FSetup->HResolution() : kDefaultResolution;
}

void TWorkSheet::SetPrintXResolution(int32_t Value) {
    const uint16_t v = CheckedPrintValue(Value, "PrintXResolution");
    if (FSetup != nullptr) FSetup->SetHResolution(v);
}

int32_t TWorkSheet::PrintYResolution() const {
    return FSetup != nullptr ? FSetup->VResolution() : kDefaultResolution;
}

void TWorkSheet::SetPrintYResolution(int32_t Value) {
    const uint16_t v = CheckedPrintValue(Value, "PrintYResolution");
    if (FSetup != nullptr) FSetup->SetVResolution(v);
}

// Empty settings stand for a sheet with no PLS record; passing them to the setter removes the
// record again.
TPrinterDriverSettings TWorkSheet::PrinterDriverSettings() const {
    if (FPrinterDriverSettings == nullptr) return {};
    return {FPrinterDriverSettings->Environment(), FPrinterDriverSettings->DriverData()};
}

// Deletes every PLS record and then, unless Data is empty, adds one new record.
void TWorkSheet::SetPrinterDriverSettings(const TPrinterDriverSettings& Value) {
    for (size_t i = FMiscRecords1.Count(); i-- > 0;) {
        if (FMiscRecords1[i]->Id() != TPlsRecord::kId) continue;
        // The shortcut is dropped before the record is destroyed, so FPrinterDriverSettings is not
        // left pointing at freed memory.
        ForgetShortcut(FMiscRecords1[i]);
        FMiscRecords1.Delete(i);
    }
    if (Value.Data.empty()) return;
    // The new record goes right before SETUP, found by comparing pointers, or at the end of the
    // list when there is no SETUP.
    size_t at = FMiscRecords1.Count();
    for (size_t i = 0; i < FMiscRecords1.Count(); ++i)
        if (FMiscRecords1[i] == FSetup) at = i;
    std::unique_ptr<TPlsRecord> pls = TPlsRecord::CreateFromData(Value.OperatingEnviroment, Value.Data);
    FPrinterDriverSettings = pls.get();
    FMiscRecords1.Insert(at, std::move(pls));
    // SETUP has an option bit that declares the printer settings absent. It is cleared so that the
    // record just added counts, and the other options stay as they are.
    SetPrintOptions(PrintOptions() & ~TSetupRecord::kOptNoPrinterSettings);
}

// Both summary positions read as true without a WSBOOL record, unlike the other flags kept in it,
// which read as false.
bool TWorkSheet::OutlineSummaryRowsBelowDetail() const {
    return FWSBool == nullptr || FWSBool->OutlineSummaryRowsBelowDetail();
}

void TWorkSheet::SetOutlineSummaryRowsBelowDetail(bool Value) {
    if (FWSBool != nullptr) FWSBool->SetOutlineSummaryRowsBelowDetail(Value);
}

bool TWorkSheet::OutlineSummaryColsRightOfDetail() const {
    return FWSBool == nullptr || FWSBool->OutlineSummaryColsRightOfDetail();
}

void TWorkSheet::SetOutlineSummaryColsRightOfDetail(bool Value) {
    if (FWSBool != nullptr) FWSBool->SetOutlineSummaryColsRightOfDetail(Value);
}

bool TWorkSheet::OutlineAutomaticStyles() const { return FWSBool != nullptr && FWSBool->OutlineAutomaticStyles(); }

void TWorkSheet::SetOutlineAutomaticStyles(bool Value) {
    if (FWSBool != nullptr) FWSBool->SetOutlineAutomaticStyles(Value);
}

}  // namespace zoz
