// Shared helpers of the reference tests: the bytes of SUPBOOK, EXTERNNAME,
// EXTERNSHEET and NAME records written out by hand, a sheet directory of
// given names, and a workbook loaded from and saved into a compound file.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "CompoundStreams.h"
#include "FailureOf.h"
#include "PeerScript.h"
#include "RecordBytes.h"
#include "RecordSizeCheck.h"
#include "TestFiles.h"
#include "zozUOle2Impl.h"
#include "zozUStreams.h"
#include "zozUXlsReferences.h"
#include "zozUXlsWorkbook.h"

namespace zoz::test {

using testsupport::DataPath;
using testsupport::FailureOf;
using testsupport::ReadBytes;

constexpr uint16_t kSupBookId = 0x01AE, kExternNameId = 0x0023, kExternSheetId = 0x0017, kContinueId = 0x003C;

// A BIFF8 string with a 16-bit character count: 8-bit characters, or 16-bit
// ones (option byte 1) when a character is above 255 or wide is asked for.
inline Bytes Str16(std::u16string_view s, bool wide = false) {
    for (char16_t c : s) wide = wide || c > 0xFF;
    Bytes out = W({static_cast<uint16_t>(s.size())});
    out.push_back(wide ? 1 : 0);
    for (char16_t c : s) {
        out.push_back(static_cast<uint8_t>(c));
        if (wide) out.push_back(static_cast<uint8_t>(c >> 8));
    }
    return out;
}

// SUPBOOK data: this workbook (sheet count, 0x0401), add-in functions
// (1, 0x3A01), or another workbook (sheet count, path, sheet names).
inline Bytes LocalBook(uint16_t sheets) { return W({sheets, 0x0401}); }
inline Bytes AddInBook() { return W({1, 0x3A01}); }
inline Bytes OtherBook(std::u16string_view path, std::initializer_list<std::u16string_view> sheets) {
    Bytes out = Cat({W({static_cast<uint16_t>(sheets.size())}), Str16(path)});
    for (std::u16string_view s : sheets) out = Cat({out, Str16(s)});
    return out;
}

inline std::unique_ptr<TSupBookRecord> SupBook(const Bytes& data) {
    return std::make_unique<TSupBookRecord>(TSupBookRecord::kId, data);
}

// EXTERNNAME data: option flags 0, 4 reserved bytes, the name (8-bit
// characters) and the formula of an add-in name (length 2: ptgErr #REF!).
inline Bytes ExternNameData(const std::string& name) {
    Bytes out = Cat({W({0}), D(0), Bytes{static_cast<uint8_t>(name.size()), 0}});
    out.insert(out.end(), name.begin(), name.end());
    return Cat({out, W({2}), Bytes{0x1C, 0x17}});
}

inline std::unique_ptr<TExternNameRecord> ExternName(const Bytes& data) {
    return std::make_unique<TExternNameRecord>(TExternNameRecord::kId, data);
}

// EXTERNSHEET data: the count, then each entry.
inline Bytes ExternSheetData(const std::vector<TExternRef>& refs) {
    Bytes out = W({static_cast<uint16_t>(refs.size())});
    for (const TExternRef& r : refs) {
        const Bytes entry = W({r.SupBookRecord, r.FirstSheet, r.LastSheet});
        out.insert(out.end(), entry.begin(), entry.end());
    }
    return out;
}

inline std::unique_ptr<TExternSheetRecord> ExternSheet(const std::vector<TExternRef>& refs) {
    return std::make_unique<TExternSheetRecord>(TExternSheetRecord::kId, ExternSheetData(refs));
}

// NAME data: option flags, no shortcut, the name length, no formula, the
// sheet (0 for the workbook), four empty text lengths, then the name in 8-bit
// characters.
inline Bytes NameData(const std::string& name, uint16_t flags = 0) {
    Bytes out = Cat({W({flags}), Bytes{0, static_cast<uint8_t>(name.size())}, W({0, 0, 0}), D(0), Bytes{0}});
    out.insert(out.end(), name.begin(), name.end());
    return out;
}

// A sheet directory of these names.
inline void FillSheets(TBoundSheetList& aSheets, std::initializer_list<std::u16string_view> names) {
    for (std::u16string_view n : names) aSheets.Add(NewBoundSheetRecord(0, 0, n));
}

// ---- Workbooks in compound files ----

inline void LoadXls(TWorkbook& aWorkbook, const Bytes& xlsFile) {
    TMemoryStream file(xlsFile);
    TOle2File ole(file);
    ole.SelectStream(u"Workbook");
    aWorkbook.LoadFromStream(ole);
}

// The stream "Workbook" of a compound file.
inline Bytes WorkbookStreamOf(const Bytes& xlsFile) { return testsupport::StreamOf(xlsFile, u"Workbook"); }

// A copy of the compound file aContainer with the workbook in place of its
// "Workbook" stream.
inline Bytes SaveXls(TWorkbook& aWorkbook, const Bytes& aContainer) {
    TMemoryStream source(aContainer);
    TMemoryStream target;
    TOle2File ole(source);
    ole.PrepareForWrite(target, u"Workbook");
    aWorkbook.SaveToStream(ole, false);
    ole.Complete();
    return target.Data();
}

// The records of the globals section of a workbook stream (up to its EOF).
inline std::vector<TRawRecord> GlobalsRecords(const Bytes& stream) {
    std::vector<TRawRecord> out;
    for (TRawRecord& r : Split(stream)) {
        out.push_back(std::move(r));
        if (out.back().Id == 0x000A) break;
    }
    return out;
}

// The SUPBOOK, EXTERNNAME, EXTERNSHEET records of the globals and the
// CONTINUE records that follow them.
inline std::vector<TRawRecord> ReferenceRecords(const Bytes& stream) {
    std::vector<TRawRecord> out;
    bool inReferences = false;
    for (TRawRecord& r : GlobalsRecords(stream)) {
        if (r.Id != kContinueId)
            inReferences = r.Id == kSupBookId || r.Id == kExternNameId || r.Id == kExternSheetId;
        if (inReferences) out.push_back(std::move(r));
    }
    return out;
}

// What python3-xlrd reads of the references of the file (the lines of
// xlrd_references.py), or the failure.
inline std::string XlrdReferences(const Bytes& xlsFile) {
    const std::string path = testsupport::TempPath("references.xls");
    testsupport::WriteBytes(path, xlsFile);
    const testsupport::TCommandResult r = testsupport::RunPeerScript("tests/formulas/xlrd_references.py", {path});
    std::filesystem::remove(path);
    EXPECT_EQ(r.Status, 0) << r.Out << r.Err;
    return r.Out;
}

// Whether python3-xlrd reads the file like the workbook it was saved from,
// a file below tests/data (tests/workbook/xlrd_compare.py: sheets, sizes and
// every cell); empty when it does.
inline std::string XlrdCellDifferences(const Bytes& xlsFile, const std::string& original) {
    const std::string path = testsupport::TempPath("cells.xls");
    testsupport::WriteBytes(path, xlsFile);
    const testsupport::TCommandResult r = testsupport::RunPeerScript(
        "tests/workbook/xlrd_compare.py", {path, DataPath(original), "--rows-added-height", "255"});
    std::filesystem::remove(path);
    if (r.Status == 0 && r.Out.empty()) return {};
    return "status " + std::to_string(r.Status) + ":\n" + r.Out + r.Err;
}

// The xlrd_references.py lines of the entries.
inline std::string EntryLines(const TExternRefList& refs) {
    std::string out;
    for (const TExternRef& r : refs)
        out += "externsheet " + std::to_string(r.SupBookRecord) + " " + std::to_string(r.FirstSheet) + " " +
               std::to_string(r.LastSheet) + "\n";
    return out;
}

}  // namespace zoz::test
