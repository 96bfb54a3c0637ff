// The sheet directory of the workbook globals: one BOUNDSHEET record per
// sheet, in sheet order, with every name registered in a sorted name list so
// that two sheets never share a name.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "zozUSheetNameList.h"
#include "zozUXlsBaseRecordLists.h"
#include "zozUXlsOtherRecords.h"

namespace zoz {

// Bits 0-1 of a BOUNDSHEET's option flags; the value 3 reads as visible.
enum class TXlsSheetVisible : uint8_t { sv_Visible = 0, sv_Hidden = 1, sv_VeryHidden = 2 };

constexpr uint16_t kSheetVisibilityMask = 0x0003;

// A BOUNDSHEET record with the stream position, option flags and name.
std::unique_ptr<TBoundSheetRecord> NewBoundSheetRecord(uint32_t aOffset, uint16_t aOptionFlags,
                                                       std::u16string_view aName);

using TBoundSheetRecordList = TRecordList<TBoundSheetRecord>;

class TBoundSheetList {
public:
    size_t Count() const noexcept { return FBoundSheets.Count(); }
    const TSheetNameList& SheetNames() const noexcept { return FSheetNames; }

    // Appends a loaded record; its name must not be taken ("Sheet name
    // already exists: %s").
    void Add(std::unique_ptr<TBoundSheetRecord> aRecord);
    // Inserts a record at position BeforeSheet named after the root SheetName
    // (the first free name of the root and a number); returns that name.
    WideString InsertSheet(size_t BeforeSheet, uint16_t OptionFlags, std::u16string_view SheetName);
    void DeleteSheet(size_t SheetIndex);
    void Clear();

    void SaveToStream(TDataOutput& DataStream) const { FBoundSheets.SaveToStream(DataStream); }
    int64_t TotalSize() const noexcept { return FBoundSheets.TotalSize(); }

    WideString SheetName(size_t SheetIndex) const;
    // Stores the name made valid by MakeValidSheetName; a name another sheet
    // has fails with "Sheet name already exists: %s" and changes nothing.
    void SetSheetName(size_t SheetIndex, std::u16string_view aName);
    uint16_t OptionFlags(size_t SheetIndex) const;
    TXlsSheetVisible SheetVisible(size_t SheetIndex) const;
    void SetSheetVisible(size_t SheetIndex, TXlsSheetVisible aValue);
    // The stream position of the sheet's BOF.
    void SetOffset(size_t SheetIndex, uint32_t aOffset);

private:
    TSheetNameList FSheetNames;
    TBoundSheetRecordList FBoundSheets;
};

}  // namespace zoz
