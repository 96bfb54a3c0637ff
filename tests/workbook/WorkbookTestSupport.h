// Shared helpers of the workbook tests: fixture files, loading and saving a
// whole workbook through memory or a compound file, a plain walk of the
// records of a workbook stream, hand-made record streams, and running the
// python3-xlrd peer.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "CompoundStreams.h"
#include "MiniJson.h"
#include "RecordBytes.h"
#include "TestFiles.h"
#include "zozUCoreMessages.h"
#include "zozUXlsCellRecords.h"
#include "zozUDataStream.h"
#include "zozUOle2Impl.h"
#include "zozUStreams.h"
#include "zozUXlsCarriedSheets.h"
#include "zozUXlsWorkSheet.h"
#include "zozUXlsWorkbook.h"
#include "zozXlsBaseTemplateStore.h"

namespace zoz::test {


// ---- Files ----

using testsupport::DataPath;
using testsupport::ReadBytes;
using testsupport::TempPath;
using testsupport::WriteBytes;

inline Bytes TemplateFile() {
    const auto bytes = EmbeddedEmptySheet();
    return Bytes(bytes.begin(), bytes.end());
}

// ---- Corpus ----

struct TCorpusFile {
    const char* Xls;
    const char* Fixture;
};

// The BIFF8 workbooks of the corpus and the fixtures python3-xlrd read from them.
inline constexpr TCorpusFile kCorpusFiles[] = {
    {"corpus/excel/Test1904.xls", "corpus/excel/Test1904.json"},
    {"corpus/excel/Test97.xls", "corpus/excel/Test97.json"},
    {"corpus/excel/clippy.xls", "corpus/excel/clippy.json"},
    {"corpus/excel/datasets.xls", "corpus/excel/datasets.json"},
    {"corpus/excel/deaths.xls", "corpus/excel/deaths.json"},
    {"corpus/excel/namesdemo.xls", "corpus/excel/namesdemo.json"},
    {"corpus/excel/type-me.xls", "corpus/excel/type-me.json"},
    {"corpus/excel/Rich.xls", "workbook/Rich.json"},
    {"corpus/excel/geometry.xls", "workbook/geometry.json"},
    {"corpus/writers/reactions-gnumeric.xls", "corpus/writers/reactions-gnumeric.json"},
    {"corpus/writers/reactions-libreoffice.xls", "corpus/writers/reactions-libreoffice.json"},
    {"corpus/writers/reactions-sheetjs.xls", "corpus/writers/reactions-sheetjs.json"},
    {"corpus/writers/reactions-writeexcel.xls", "corpus/writers/reactions-writeexcel.json"},
    {"corpus/writers/reactions-xlwt.xls", "corpus/writers/reactions-xlwt.json"},
    // Its ROW records span no columns, though the rows hold cells.
    {"workbook/52447.xls", "workbook/52447.json"},
};

// The test name of a corpus file: its file name without extension.
inline std::string CorpusName(const ::testing::TestParamInfo<TCorpusFile>& info) {
    return testsupport::TestNameOf(std::filesystem::path(info.param.Xls).stem().string());
}

// ---- Workbooks ----

// The stream "Workbook" of a compound file.
inline Bytes WorkbookStream(const Bytes& xlsFile) { return testsupport::StreamOf(xlsFile, u"Workbook"); }

// Loads a workbook stream from an image of it in memory, as files are loaded.
inline void LoadStream(TWorkbook& aWorkbook, const Bytes& aStream) {
    TMemoryDataInput in(std::make_shared<const Bytes>(aStream), static_cast<int64_t>(aStream.size()), nullptr);
    aWorkbook.LoadFromStream(in);
}

// Loads a workbook stream from bytes held elsewhere: every record is read
// on its own.
inline void LoadBorrowedStream(TWorkbook& aWorkbook, const Bytes& aStream) {
    TMemoryDataInput in(aStream);
    aWorkbook.LoadFromStream(in);
}

// Loads the workbook stream of a compound file.
inline void LoadXls(TWorkbook& aWorkbook, const Bytes& xlsFile) {
    TMemoryStream file(xlsFile);
    TOle2File ole(file);
    ole.SelectStream(u"Workbook");
    aWorkbook.LoadFromStream(ole);
}

inline Bytes SaveStream(TWorkbook& aWorkbook, bool NeedsRecalc = false) {
    TMemoryDataOutput out;
    aWorkbook.SaveToStream(out, NeedsRecalc);
    return out.Bytes();
}

// A copy of the compound file aContainer with the workbook's stream in place
// of its "Workbook" stream.
inline Bytes SaveXls(TWorkbook& aWorkbook, const Bytes& aContainer) {
    TMemoryStream source(aContainer);
    TMemoryStream target;
    TOle2File ole(source);
    ole.PrepareForWrite(target, u"Workbook");
    aWorkbook.SaveToStream(ole, false);
    ole.Complete();
    return target.Data();
}

// The message a call fails with, or "(no failure)".
template <class F>
std::string FailureOf(F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "(no failure)";
}

// ---- Record streams ----

struct TStreamRecord {
    uint16_t Id = 0;
    size_t Offset = 0;  // of the header in the stream
    Bytes Data;
};

// Every record of a stream, up to a zero identifier or the end.
inline std::vector<TStreamRecord> Records(const Bytes& stream) {
    std::vector<TStreamRecord> out;
    size_t pos = 0;
    while (pos + 4 <= stream.size()) {
        const uint16_t id = static_cast<uint16_t>(stream[pos] | (stream[pos + 1] << 8));
        const size_t size = stream[pos + 2] | (stream[pos + 3] << 8);
        if (id == 0) break;
        const auto from = stream.begin() + static_cast<std::ptrdiff_t>(pos + 4);
        const size_t available = std::min(size, stream.size() - pos - 4);
        out.push_back({id, pos, Bytes(from, from + static_cast<std::ptrdiff_t>(available))});
        pos += 4 + size;
    }
    return out;
}

constexpr uint16_t kBOF = 0x0809;
constexpr uint16_t kEOF = 0x000A;

// The top-level sections of a stream (a section nested inside another, like
// an embedded chart, stays in the one around it), each as its records.
inline std::vector<std::vector<TStreamRecord>> Sections(const Bytes& stream) {
    std::vector<std::vector<TStreamRecord>> out;
    int depth = 0;
    for (TStreamRecord& r : Records(stream)) {
        if (r.Id == kBOF && depth++ == 0) out.emplace_back();
        if (!out.empty() && depth > 0) out.back().push_back(r);
        if (r.Id == kEOF && depth > 0) --depth;
    }
    return out;
}

inline uint16_t Word(const Bytes& data, size_t at) {
    return static_cast<uint16_t>(data.at(at) | (data.at(at + 1) << 8));
}

inline uint32_t Cardinal(const Bytes& data, size_t at) { return Word(data, at) | (uint32_t{Word(data, at + 2)} << 16); }

// ---- Hand-made streams ----

// A BOUNDSHEET of an 8-bit name.
inline Bytes BoundSheet(const std::string& name, uint16_t flags = 0) {
    Bytes data = Cat({W({0, 0, flags}), Bytes{static_cast<uint8_t>(name.size()), 0}});
    data.insert(data.end(), name.begin(), name.end());
    return Rec(0x0085, data);
}

// The globals of a workbook with sheets of these names: BOF, WINDOW1, the
// BOUNDSHEETs, EOF.
inline Bytes Globals(std::initializer_list<std::string> names) {
    Bytes out = Cat({Bof(0x0005), Rec(0x003D, W({0, 0, 100, 100, 0x38, 0, 0, 1, 600}))});
    for (const std::string& n : names) out = Cat({out, BoundSheet(n)});
    return Cat({out, Eof()});
}

// A WINDOW2 of a selected sheet with grid lines and headers.
inline Bytes Window2() { return Rec(0x023E, W({0x06B6, 0, 0, 64, 0, 0, 0, 0, 0})); }

// A NUMBER cell.
inline Bytes Number(uint16_t row, uint16_t col, double v) {
    Bytes data = W({row, col, 15});
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    for (int i = 0; i < 8; ++i) data.push_back(static_cast<uint8_t>(bits >> (8 * i)));
    return Rec(0x0203, data);
}

// A workbook stream of one worksheet with these records between BOF and EOF.
inline Bytes OneSheetStream(const Bytes& sheetRecords) {
    return Cat({Globals({"Sheet1"}), Bof(0x0010), sheetRecords, Eof()});
}

// A string of 8-bit characters with a 16-bit character count.
inline Bytes Str8(const std::string& s) {
    Bytes out = Cat({W({static_cast<uint16_t>(s.size())}), Bytes{0}});
    out.insert(out.end(), s.begin(), s.end());
    return out;
}

// A workbook stream with an SST of these texts and one sheet.
inline Bytes StreamWithTexts(std::initializer_list<std::string> texts, const Bytes& sheetRecords) {
    Bytes sst = Cat({D(static_cast<uint32_t>(texts.size())), D(static_cast<uint32_t>(texts.size()))});
    for (const std::string& t : texts) sst = Cat({sst, Str8(t)});
    return Cat({Bof(0x0005), Rec(0x003D, W({0, 0, 100, 100, 0x38, 0, 0, 1, 600})), BoundSheet("Sheet1"),
                Rec(0x00FC, sst), Eof(), Bof(0x0010), sheetRecords, Eof()});
}

// Cells of the kinds the sheet keeps as bytes.
inline Bytes LabelSST(uint16_t row, uint16_t col, uint32_t index, uint16_t xf = 15) {
    return Rec(0x00FD, Cat({W({row, col, xf}), D(index)}));
}
inline Bytes RK(uint16_t row, uint16_t col, uint32_t rk, uint16_t xf = 15) {
    return Rec(0x027E, Cat({W({row, col, xf}), D(rk)}));
}

// ---- What python3-xlrd read ----

// The cells of a worksheet read as python3-xlrd read them (a sheet of a
// corpus NAME.json): each cell's type, value and XF, read as kept bytes and
// again as records, every cell once; and the column widths.
inline void ExpectSheetAsXlrdReadIt(TWorkSheet& sheet, const minijson::Value& json, const std::string& where) {
    TCells& cells = sheet.Cells();
    const auto expectCells = [&](const std::string& how) {
        for (const minijson::Value& c : json["cells"].Items) {
            const TXlsCellValue v = cells.GetValue(c[0].Int(), c[1].Int());
            const std::string at = where + " " + how + " " + std::to_string(c[0].Int()) + "," +
                                   std::to_string(c[1].Int());
            EXPECT_EQ(v.XF, c[4].Int()) << at;
            const std::u16string& type = c[2].Text;
            TVariant expected;
            if (type == u"text") expected = TVariant::FromString(c[3].Text);
            if (type == u"number" || type == u"date") expected = TVariant::FromDouble(c[3].Number);
            if (type == u"bool") expected = TVariant::FromBoolean(c[3].Number != 0);
            if (type == u"error") expected = TVariant::FromString(ErrorCodeText(static_cast<uint8_t>(c[3].Int())));
            EXPECT_EQ(v.Value, expected) << at << " (" << ToUtf8(type) << ")";
        }
    };
    expectCells("kept");
    size_t records = 0;
    for (const auto& row : cells.CellList()) records += row->Count();
    EXPECT_EQ(records, json["cells"].Items.size()) << where << ": cell records";
    expectCells("records");
    for (const auto& [col, width] : json["colwidths"].Members)
        EXPECT_EQ(sheet.GetColWidth(std::stoi(col)), width.Int()) << where << " column " << col;
}

// ---- Peers ----

struct TCommandResult {
    int Status = -1;  // exit status, -1 when the command did not run or end normally
    std::string Out;
};

// Runs one of this suite's scripts with Debian's python3, collecting its
// standard output (standard error goes to the test log).
inline TCommandResult RunPeer(const std::string& script, const std::string& args) {
    const std::string command = std::string(PEER_PYTHON) + " '" + std::string(TEST_DATA_DIR) + "/../workbook/" +
                                script + "' " + args;
    TCommandResult result;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return result;
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) result.Out.append(buf, n);
    const int status = ::pclose(pipe);
    if (status != -1 && WIFEXITED(status)) result.Status = WEXITSTATUS(status);
    return result;
}

// What python3-xlrd reads from the file, compared with a fixture; empty when
// they agree. Rows the fixture gives no height may have addedRowHeight.
inline std::string XlrdDifferences(const Bytes& xlsFile, const std::string& fixture, int addedRowHeight = 255) {
    const std::string path = TempPath("peer.xls");
    WriteBytes(path, xlsFile);
    const TCommandResult r = RunPeer("xlrd_compare.py", "'" + path + "' '" + fixture + "' --rows-added-height " +
                                                            std::to_string(addedRowHeight));
    std::filesystem::remove(path);
    if (r.Status == 0 && r.Out.empty()) return {};
    return "status " + std::to_string(r.Status) + ":\n" + r.Out;
}

}  // namespace zoz::test
