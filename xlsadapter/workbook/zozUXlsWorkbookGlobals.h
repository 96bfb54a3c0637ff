// The workbook globals: the section between the first BOF of the workbook
// stream and its EOF. It interprets the sheet directory, the cell format,
// font and number-format lists, the palette, the defined names, the window
// and the option records, keeps every other global record as read in file
// order, and writes the section back.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "zozUXlsEscher.h"
#include "zozUXlsBoundSheets.h"
#include "zozUXlsFont.h"
#include "zozUXlsFormat.h"
#include "zozUXlsNames.h"
#include "zozUXlsPalette.h"
#include "zozUXlsReferences.h"
#include "zozUXlsSST.h"
#include "zozUXlsSections.h"
#include "zozUXlsSheetRecords.h"
#include "zozUXlsXF.h"

namespace zoz {

class TWorkbookGlobals final : public TBaseSection {
public:
    TWorkbookGlobals();
    ~TWorkbookGlobals() override;

    // Back to the state after construction: no records, empty lists and table.
    void Clear() override;
    // Bytes SaveToStream writes.
    int64_t TotalSize() override;
    // The globals do not depend on the cell range written: the same as TotalSize.
    int64_t TotalRangeSize(const TXlsCellRange& CellRange) override;
    // Reads the records after First up to and including the EOF. A BOF inside
    // fails with "Error reading Excel records. File invalid"; two sheets with
    // one name with "Sheet name already exists: %s". SST is not used: the
    // globals hold the string table.
    void LoadFromStream(TDataInput& DataStream, TRecordHeader& RecordHeader, std::unique_ptr<TBOFRecord> First,
                        TSST& SST) override;
    // BOF, TEMPLATE for a template, the other records (the XF, FONT and FORMAT
    // lists where their first record stood), BOUNDSHEET, the reference
    // records, NAME, the drawing group, the string table and EOF. Fails with
    // "A section of the workbook is not loaded" without BOF or EOF.
    void SaveToStream(TDataOutput& DataStream) override;
    void SaveRangeToStream(TDataOutput& DataStream, const TXlsCellRange& CellRange) override;

    TSST& SST() noexcept { return *FSST; }
    TReferences& References() noexcept { return FReferences; }
    const TReferences& References() const noexcept { return FReferences; }
    TNameRecordList& Names() noexcept { return FNames; }
    const TNameRecordList& Names() const noexcept { return FNames; }
    // The sheet directory, which the references take sheet names from.
    const TBoundSheetList& BoundSheets() const noexcept { return FBoundSheets; }
    // The drawing-id bookkeeping and the picture store of the sheets' drawings.
    TDrawingGroup& DrawingGroup() noexcept { return FDrawingGroup; }
    const TDrawingGroup& DrawingGroup() const noexcept { return FDrawingGroup; }
    TXFRecordList& XF() noexcept { return FXF; }
    TFontRecordList& Fonts() noexcept { return FFonts; }
    TFormatRecordList& Formats() noexcept { return FFormats; }
    // The records the globals keep as read, in file order.
    const TBaseRecordList& MiscRecords() const noexcept { return FMiscRecords; }

    bool HasMacro() const noexcept { return FHasMacro; }
    const WideString& CodeName() const noexcept { return FCodeName; }
    bool IsXltTemplate() const noexcept { return FIsXltTemplate; }
    void SetIsXltTemplate(bool aValue) noexcept { FIsXltTemplate = aValue; }

    // ---- Sheet directory ----

    int32_t SheetCount() const noexcept { return static_cast<int32_t>(FBoundSheets.Count()); }
    WideString GetSheetName(int32_t index) const;
    // Stores the name made valid; the name of another sheet fails with "Sheet
    // name already exists: %s".
    void SetSheetName(int32_t index, std::u16string_view Value);
    TXlsSheetVisible GetSheetVisible(int32_t index) const;
    void SetSheetVisible(int32_t index, TXlsSheetVisible Value);
    uint16_t GetSheetOptionFlags(int32_t index) const;
    // The stream position of the sheet's BOF, written on save.
    void SheetSetOffset(int32_t index, uint32_t Offset);
    // Inserts SheetCount directory entries at BeforeSheet, named from the root
    // Name. Each goes in front of the one inserted before it. The sheet
    // references and the defined names move with the sheets, and the names
    // of sheet CopyFrom (none when it is negative) are copied onto each new
    // sheet (TNameRecordList::InsertSheets).
    void InsertSheets(int32_t CopyFrom, int32_t BeforeSheet, uint16_t OptionFlags, std::u16string_view Name,
                      int32_t SheetCount);
    // Removes up to SheetCount entries from SheetIndex on; references to them
    // become references to a deleted sheet, later sheets move. Refused with
    // "Can't delete a sheet on a file containing macros" in a workbook with a
    // macro project.
    void DeleteSheets(int32_t SheetIndex, int32_t SheetCount);

    // ---- Window and options (without their record: read 0 or false, writes ignored) ----

    int32_t ActiveSheet() const;
    void SetActiveSheet(int32_t Value);
    void SetFirstSheetVisible(int32_t index);
    bool Is1904() const;
    void SetIs1904(bool Value);
    bool PrecisionAsDisplayed() const;
    void SetPrecisionAsDisplayed(bool Value);
    bool SaveExternalLinkValues() const;
    void SetSaveExternalLinkValues(bool Value);

    // ---- Palette: entries 0-55 (colour index + 1) as 0x00BBGGRR ----

    uint32_t GetColorPalette(int32_t Index) const;
    // The first colour set in a workbook without PALETTE creates one holding
    // the default colours.
    void SetColorPalette(int32_t Index, uint32_t Value);

    // ---- Defined names ----

    // The last NAME of the sheet (-1: of the workbook) whose name equals aName
    // ignoring case, or none.
    TNameRecord* GetName(int32_t sheet, std::u16string_view aName) const;
    // Whether Name may name a range. A one-character name with a code up to
    // 13 is a built-in name: bit 0x20 is set in OptionFlags and it is valid.
    static bool IsValidRangeName(std::u16string_view Name, int32_t& OptionFlags);
    // Adds the defined name Range, its formula parsed through CellList
    // (TNameRecord::CreateFromData). A name of the same sheet that equals
    // Range's ignoring case is replaced, whatever Range's name is; a new one
    // must be a valid name ("Invalid named range: "%s"" else), and a new
    // built-in name removes the last COUNTRY record.
    void AddName(const TXlsNamedRange& Range, TParseContext& CellList);
    // Rows and columns copied into sheet SheetInfo.InsSheet (the workbook's
    // edit of the same name): every name's references to that sheet follow
    // the (LastRow - FirstRow + 1) * aRowCount rows inserted at DestRow and
    // the columns inserted at DestCol likewise.
    void InsertAndCopyRowsAndCols(int32_t FirstRow, int32_t LastRow, int32_t DestRow, int32_t aRowCount,
                                  int32_t FirstCol, int32_t LastCol, int32_t DestCol, int32_t aColCount,
                                  const TSheetInfo& SheetInfo);
    // Rows aRow.. and columns aCol.. deleted from sheet SheetInfo.InsSheet:
    // the names' references into the bands become #REF!, later ones move.
    void DeleteRowsAndCols(int32_t aRow, int32_t aRowCount, int32_t aCol, int32_t aColCount,
                           const TSheetInfo& SheetInfo);

private:
    // What a record tells before it is stored: the first XF, FONT or FORMAT
    // places its list, the palette and its insertion point, macros, code name.
    void NoteRecord(const TBaseRecord& aRecord);
    // Stores or frees one record read from the section.
    void TakeRecord(std::unique_ptr<TBaseRecord> aRecord);
    // Gives each of the XF, FONT and FORMAT lists that had no record in the
    // file a place among the other records, in the order FONT, FORMAT, XF.
    void PlaceSubLists();
    // Where the placeholder of aList stands among the other records.
    std::optional<size_t> PlaceholderIndex(const TBaseRecordList& aList) const;

    std::unique_ptr<TSST> FSST = std::make_unique<TSST>();
    TReferences FReferences;
    TBoundSheetList FBoundSheets;
    TBaseRecordList FMiscRecords;
    TNameRecordList FNames;
    TDrawingGroup FDrawingGroup;
    TWindow1Record* FWindow1 = nullptr;
    T1904Record* F1904 = nullptr;
    TBookBoolRecord* FBookBool = nullptr;
    TPrecisionRecord* FPrecision = nullptr;
    TXFRecordList FXF;
    TFontRecordList FFonts;
    TFormatRecordList FFormats;
    TPaletteRecord* FPaletteCache = nullptr;
    size_t FPaletteIndex = 0;
    bool FHasMacro = false;
    bool FIsXltTemplate = false;
    WideString FCodeName;
};

}  // namespace zoz
