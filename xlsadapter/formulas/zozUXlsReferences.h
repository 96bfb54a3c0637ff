// References to other sheets and workbooks. Formulas name a sheet through an
// index into the workbook's EXTERNSHEET table; each entry of the table names
// a SUPBOOK record (this workbook, another workbook, or add-in functions) and
// a range of its sheets, and the EXTERNNAME records after a SUPBOOK are the
// names defined in that workbook. TReferences keeps them for one workbook:
// it turns indexes into sheet numbers and formula text, adds entries for new
// formulas, shifts sheet numbers when sheets come and go, and writes the
// records back.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "zozUXlsBaseRecordLists.h"
#include "zozUXlsBoundSheets.h"
#include "zozUXlsNames.h"

namespace zoz {

// Sheet numbers of an EXTERNSHEET entry that name no sheet; neither is
// shifted when sheets are inserted or deleted.
constexpr uint16_t kDeletedSheet = 0xFFFF;
constexpr uint16_t kWholeBookSheet = 0xFFFE;
// The highest sheet number and sheet count the references hold.
constexpr int32_t kMaxReferencedSheet = 65000;

// EXTERNNAME: a name defined in another workbook, or an add-in function.
// Only the name is read; the rest is kept as read.
class TExternNameRecord final : public TRecordClass<TExternNameRecord, TBaseRecord> {
public:
    static constexpr uint16_t kId = 0x0023;
    static constexpr uint16_t kIdBiff3 = 0x0223;  // the same record under its older identifier
    static constexpr size_t kOffOptionFlags = 0;
    static constexpr size_t kOffNameLength = 6;   // characters (8-bit)
    static constexpr size_t kOffNameOptions = 7;  // bit 0: 16-bit characters
    static constexpr size_t kOffName = 8;
    static constexpr uint8_t kNameWide = 0x01;

    using TRecordClass::TRecordClass;

    uint8_t NameLength() const { return GetByte(FData, kOffNameLength); }
    // Characters past the end of the data raise "Error reading record".
    WideString Name() const;
};

using TExternNameRecordList = TRecordList<TExternNameRecord>;

// XCT and CRN: the cells of another workbook's sheet as they were when the
// file was saved (XCT names the sheet, each CRN a run of cells of a row).
// Formulas that refer to that workbook show these values until it is
// opened. Kept as read, with the SUPBOOK they follow.
class TXctRecord final : public TRecordClass<TXctRecord, TBaseRecord> {
public:
    static constexpr uint16_t kId = 0x0059;
    using TRecordClass::TRecordClass;
};

class TCrnRecord final : public TRecordClass<TCrnRecord, TBaseRecord> {
public:
    static constexpr uint16_t kId = 0x005A;
    using TRecordClass::TRecordClass;
};

// SUPBOOK: a workbook the references point into. Its sheet count, then
// either a 4-byte kind (this workbook, or add-in functions) or the path of
// another workbook and its sheet names, each a string with a 16-bit
// character count. The record owns the EXTERNNAME records that followed it
// and the XCT and CRN records of the cached cells after them, and writes
// them after itself in that order.
class TSupBookRecord final : public TRecordClass<TSupBookRecord, TBaseRecord> {
public:
    static constexpr uint16_t kId = 0x01AE;
    static constexpr size_t kOffSheetCount = 0;
    static constexpr size_t kOffKind = 2;      // in a record of kKindDataSize bytes
    static constexpr size_t kOffBookName = 2;  // in any other record
    static constexpr size_t kKindDataSize = 4;
    static constexpr uint16_t kKindLocal = 0x0401;
    static constexpr uint16_t kKindAddIn = 0x3A01;

    using TRecordClass::TRecordClass;

    // The SUPBOOK of this workbook with SheetCount sheets; a count outside 0
    // to 65000 fails with "Too many entries for this kind of record (%d out
    // of a maximum of %d)".
    static std::unique_ptr<TSupBookRecord> CreateEmpty(int32_t SheetCount);

    std::unique_ptr<TBaseRecord> DoCopyTo() const override;
    void SaveToStream(TDataOutput& Workbook) override;
    int64_t TotalSize() const override;

    bool IsLocal() const noexcept;
    bool IsAddIn() const noexcept;
    uint16_t SheetCount() const { return GetWord(FData, kOffSheetCount); }
    // The decoded path of another workbook; empty for this workbook and for
    // add-ins.
    WideString BookName() const;
    // The name of sheet SheetIndex: for this workbook the name in its sheet
    // directory, for another the stored name; empty for an index outside the
    // sheets.
    WideString SheetName(int32_t SheetIndex, const TBoundSheetList& Sheets) const;
    // Adds SheetCount (negative: removes) to the sheet count of this
    // workbook's SUPBOOK, within 0 to 65000; another workbook's fails with
    // "Error reading Excel records. File invalid".
    void InsertSheets(int32_t SheetCount);
    // The record grows by the name: a list holding the record is to be told
    // (TBaseRecordList::AdaptSize).
    void AddExternName(std::unique_ptr<TExternNameRecord> aRecord);
    const TExternNameRecordList& ExternNames() const noexcept { return FExternNameList; }
    // An XCT or CRN record; the record grows by it as by a name.
    void AddCachedCells(std::unique_ptr<TBaseRecord> aRecord);
    const TBaseRecordList& CachedCells() const noexcept { return FCachedCells; }

private:
    TExternNameRecordList FExternNameList;
    TBaseRecordList FCachedCells;
};

using TSupBookRecordList = TRecordList<TSupBookRecord>;

// One EXTERNSHEET entry: a SUPBOOK (its index in the list) and the first and
// last of its sheets.
struct TExternRef {
    uint16_t SupBookRecord = 0;
    uint16_t FirstSheet = 0;
    uint16_t LastSheet = 0;

    bool operator==(const TExternRef&) const = default;
};

using TExternRefList = std::vector<TExternRef>;

// EXTERNSHEET: the entry count, then the entries. Long tables run on into
// CONTINUE records; the entries are read into TReferences and the record is
// not kept.
class TExternSheetRecord final : public TRecordClass<TExternSheetRecord, TBaseRecord> {
public:
    static constexpr uint16_t kId = 0x0017;
    static constexpr size_t kOffCount = 0;
    static constexpr size_t kOffEntries = 2;
    static constexpr size_t kEntrySize = 6;
    static constexpr size_t kOffEntrySupBook = 0;
    static constexpr size_t kOffEntryFirstSheet = 2;
    static constexpr size_t kOffEntryLastSheet = 4;
    // Entries one record (the first or a CONTINUE) holds when written.
    static constexpr size_t kEntriesPerRecord = 1370;
    static constexpr size_t kMaxEntries = 0xFFFF;

    using TRecordClass::TRecordClass;

    // The entries, read across the CONTINUE records; a table running past
    // them raises "Error reading record".
    TExternRefList Entries() const;
    // Writes the entries as an EXTERNSHEET record and CONTINUE records of at
    // most kEntriesPerRecord entries each; nothing for no entries.
    static void SaveEntries(TDataOutput& DataStream, const TExternRefList& Entries);
    static int64_t EntriesSize(size_t Count) noexcept;
};

class TReferences {
public:
    // Both lists empty, no SUPBOOK of this workbook.
    void Clear();

    // Appends the record; a SUPBOOK of this workbook becomes LocalSupBook.
    void AddSupBook(std::unique_ptr<TSupBookRecord> aRecord);
    // Attaches the record to the last SUPBOOK added; with none yet the file is
    // refused with "Error reading Excel records. File invalid".
    void AddExternName(std::unique_ptr<TExternNameRecord> aRecord);
    // An XCT or CRN record, for the last SUPBOOK added; one before any SUPBOOK
    // belongs to no workbook and is dropped.
    void AddCachedCells(std::unique_ptr<TBaseRecord> aRecord);
    // Appends the record's entries (CONTINUE records included) and frees it.
    // A damaged table adds nothing.
    void AddExternRef(std::unique_ptr<TExternSheetRecord> aRecord);

    // Index of this workbook's SUPBOOK, -1 while there is none.
    int32_t LocalSupBook() const noexcept { return FLocalSupBook; }
    // The sheet (0-based) of an entry of this workbook that names one sheet;
    // -1 for any other entry and for an index outside the table.
    int32_t GetSheet(int32_t ExternSheet) const;
    // The first entry of this workbook naming exactly that sheet, appended
    // when there is none.
    int32_t SetSheet(int32_t Sheet);
    // True for an entry of this workbook; false for any other entry and for
    // an index outside the table.
    bool IsLocalRef(int32_t ExternSheet) const noexcept;
    // What the moves of references need when sheet InsSheet changes and the
    // formulas of sheet FormulaSheet are adjusted: these references' sheet
    // mappings (valid while they live) and the names Names.
    TSheetInfo SheetInfo(int32_t InsSheet, int32_t FormulaSheet, TNameRecordList* Names);
    // The first entry of this workbook for FirstSheet to LastSheet, appended
    // when there is none; a workbook without its own SUPBOOK gets one with
    // SheetCount sheets first.
    int32_t AddSheet(int32_t SheetCount, int32_t FirstSheet, int32_t LastSheet);
    // The sheet prefix of formula text: "'Sheet1'!", "'Sheet1:Sheet3'!",
    // "'C:\Data\[Book1.xls]Sheet1'!", or "" when the entry names no sheet of
    // this workbook and no other workbook. A quote inside is doubled.
    WideString GetSheetName(int32_t ExternSheet, const TBoundSheetList& Sheets) const;
    // ExternSheet -1: the workbook's own defined name NameIndex (0-based);
    // else name NameIndex of the entry's SUPBOOK (a defined name when that is
    // this workbook, else an EXTERNNAME).
    WideString GetName(int32_t ExternSheet, int32_t NameIndex, const TNameRecordList& Names) const;
    // Shifts the sheet numbers of this workbook's entries and its SUPBOOK's
    // sheet count: SheetCount sheets inserted before BeforeSheet, or (for a
    // negative count) deleted from there; entries of deleted sheets become
    // kDeletedSheet. Numbers leaving 0 to 65000 fail with "Too many entries
    // for this kind of record (%d out of a maximum of %d)" and change nothing.
    void InsertSheets(int32_t BeforeSheet, int32_t SheetCount);

    // Every SUPBOOK with its EXTERNNAME records, then the EXTERNSHEET table.
    void SaveToStream(TDataOutput& DataStream) const;
    int64_t TotalSize() const noexcept;

    const TSupBookRecordList& SupBooks() const noexcept { return FSupBooks; }
    const TExternRefList& ExternRefs() const noexcept { return FExternRefs; }

private:
    // The entry, or the index message for the property when there is none;
    // HighestShown is the upper end the message gives.
    const TExternRef& Entry(int32_t ExternSheet, int32_t HighestShown) const;
    // The SUPBOOK of an entry, or the index message ("idx").
    const TSupBookRecord& SupBookOf(const TExternRef& aRef) const;
    bool IsLocal(const TExternRef& aRef) const noexcept;
    // Fails with "Too many entries for this kind of record" when the table
    // cannot take Count more entries.
    void CheckRoomFor(size_t Count) const;
    // The first entry of this workbook for the sheets, appended when missing.
    int32_t FindOrAdd(int32_t FirstSheet, int32_t LastSheet);

    TSupBookRecordList FSupBooks;
    TExternRefList FExternRefs;
    int32_t FLocalSupBook = -1;
};

}  // namespace zoz
