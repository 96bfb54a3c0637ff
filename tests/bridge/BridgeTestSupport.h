// Shared pieces of the bridge tests: the program's two tables, a bridge set
// up as the program sets it, scratch folders, LibreOffice's display texts
// and python3-xlrd's reading of a written file and its formulas.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "MiniJson.h"
#include "ShownTsv.h"
#include "TBridgeWorkbookIO.h"
#include "TCellTable.h"
#include "TCellTableGrid.h"
#include "zozGridExcel.h"
#include "zozULocale.h"

namespace bridge_test {

using Grid = testsupport::TShownGrid;

inline std::string DataPath(const std::string& relative) { return std::string(TEST_DATA_DIR) + "/" + relative; }
inline std::u16string WideDataPath(const std::string& relative) { return zoz::FromUtf8(DataPath(relative)); }

// The input table of the window: 10 x 200, 2 header columns, 3 header rows.
inline tower2pad::TTableShape InputShape() { return {10, 200, 2, 3}; }
// The output table: 10 x 200, 1 header column, 3 header rows.
inline tower2pad::TTableShape OutputShape() { return {10, 200, 1, 3}; }

// The table's bridge view with every cell, size and merge call passed on to
// it; comments and pictures stay the grid interface's defaults. A test grid
// derives from it and overrides the calls it watches or changes.
class TForwardingGrid : public zoz::TGridAccess {
public:
    explicit TForwardingGrid(tower2pad::TCellTable& table) : FInner(table) {}

    zoz::WideString GetCell(int c, int r) const override { return FInner.GetCell(c, r); }
    void SetCell(int c, int r, zoz::WideString text) override { FInner.SetCell(c, r, std::move(text)); }
    int ColCount() const override { return FInner.ColCount(); }
    int RowCount() const override { return FInner.RowCount(); }
    void SetColCount(int n) override { FInner.SetColCount(n); }
    void SetRowCount(int n) override { FInner.SetRowCount(n); }
    int FixedCols() const override { return FInner.FixedCols(); }
    int FixedRows() const override { return FInner.FixedRows(); }
    int DefaultColWidth() const override { return FInner.DefaultColWidth(); }
    int DefaultRowHeight() const override { return FInner.DefaultRowHeight(); }
    void SetDefaultColWidth(int w) override { FInner.SetDefaultColWidth(w); }
    void SetDefaultRowHeight(int h) override { FInner.SetDefaultRowHeight(h); }
    int ColWidth(int c) const override { return FInner.ColWidth(c); }
    int RowHeight(int r) const override { return FInner.RowHeight(r); }
    void SetColWidth(int c, int w) override { FInner.SetColWidth(c, w); }
    void SetRowHeight(int r, int h) override { FInner.SetRowHeight(r, h); }
    zoz::TGridMargins CellMargins() const override { return FInner.CellMargins(); }
    void Merge(int c, int r, int cs, int rs) override { FInner.Merge(c, r, cs, rs); }
    zoz::TGridRange MergedRange(int c, int r) const override { return FInner.MergedRange(c, r); }
    void ClearAll() override { FInner.ClearAll(); }
    void BeginUpdate() override { FInner.BeginUpdate(); }
    void EndUpdate() override { FInner.EndUpdate(); }
    zoz::TGridCellLook CellLook(int c, int r) const override { return FInner.CellLook(c, r); }

protected:
    tower2pad::TCellTableGrid FInner;
};

// A bridge with the settings of the program's components, bound to a table.
template <class TGrid>
struct TBoundBridgeOf {
    explicit TBoundBridgeOf(tower2pad::TCellTable& table) : Grid(table) {
        tower2pad::ApplyProgramSettings(IO);
        IO.SetCellGrid(&Grid);
    }
    TGrid Grid;
    zoz::TGridExcelIO IO;
};
using TBoundBridge = TBoundBridgeOf<tower2pad::TCellTableGrid>;

// A folder of its own for each test, removed afterwards.
class TScratch {
public:
    TScratch() {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        for (char& c : name)
            if (!isalnum(static_cast<unsigned char>(c))) c = '_';
        FDir = std::filesystem::temp_directory_path() / ("tower2pad-bridge-" + name);
        std::filesystem::remove_all(FDir);
        std::filesystem::create_directories(FDir);
    }
    ~TScratch() {
        std::error_code ignored;
        std::filesystem::remove_all(FDir, ignored);
    }
    std::string Path(const std::string& file) const { return (FDir / file).string(); }
    std::u16string WidePath(const std::string& file) const { return zoz::FromUtf8(Path(file)); }

private:
    std::filesystem::path FDir;
};

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

using testsupport::ReadShownTsv;
using testsupport::Shown;

struct TCommandResult {
    int Status = -1;
    std::string Output;
};

inline TCommandResult RunCommand(const std::string& command) {
    TCommandResult result;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return result;
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.Output.append(buffer, n);
    result.Status = ::pclose(pipe);
    return result;
}

// What python3-xlrd reads from the file (see xlrd_cells.py).
inline minijson::Value ReadWithXlrd(const std::string& file) {
    const std::string script = std::string(TEST_DATA_DIR) + "/../bridge/xlrd_cells.py";
    const TCommandResult run = RunCommand(std::string(PEER_PYTHON) + " '" + script + "' '" + file + "'");
    if (run.Status != 0) throw std::runtime_error("xlrd refused " + file);
    return minijson::Parse(run.Output);
}

// python3-xlrd's text of each FORMULA record of the file, by "sheet row
// col" (0-based; see tests/workbook/xlrd_formulas.py).
inline std::map<std::string, std::string> FormulasReadByXlrd(const std::string& file) {
    const std::string script = std::string(TEST_DATA_DIR) + "/../workbook/xlrd_formulas.py";
    const TCommandResult run = RunCommand(std::string(PEER_PYTHON) + " '" + script + "' '" + file + "'");
    if (run.Status != 0) throw std::runtime_error("xlrd refused " + file);
    std::map<std::string, std::string> texts;
    std::istringstream lines(run.Output);
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> fields;
        std::istringstream parts(line);
        for (std::string field; std::getline(parts, field, '\t');) fields.push_back(field);
        if (fields.size() == 4) texts[fields[0] + " " + fields[1] + " " + fields[2]] = fields[3];
    }
    return texts;
}

// The xlrd cell [row, col, type, value, xf] at a place, or nullptr.
inline const minijson::Value* XlrdCell(const minijson::Value& sheet, int row, int col) {
    for (const minijson::Value& cell : sheet["cells"].Items)
        if (cell[0].Number == row && cell[1].Number == col) return &cell;
    return nullptr;
}

// xlrd cell types.
constexpr int kXlText = 1;
constexpr int kXlNumber = 2;
constexpr int kXlDate = 3;
constexpr int kXlBoolean = 4;
constexpr int kXlError = 5;
constexpr int kXlBlank = 6;

// Settings with a comma as the decimal separator and a full stop as the
// thousands separator, dates as dd.mm.yyyy.
inline zoz::TFormatSettings DecimalCommaSettings() {
    zoz::TFormatSettings s = zoz::InvariantFormatSettings();
    s.DecimalSeparator = u',';
    s.ThousandSeparator = u'.';
    s.DateSeparator = u'.';
    s.ShortDateFormat = u"dd/mm/yyyy";
    s.ShortTimeFormat = u"hh:nn";
    s.LongTimeFormat = u"hh:nn:ss";
    return s;
}

// Restores the user's settings a test replaced.
class TSettingsScope {
public:
    explicit TSettingsScope(const zoz::TFormatSettings& settings) : FSaved(zoz::UserFormatSettings()) {
        zoz::SetUserFormatSettings(settings);
    }
    ~TSettingsScope() { zoz::SetUserFormatSettings(FSaved); }

private:
    zoz::TFormatSettings FSaved;
};

}  // namespace bridge_test

#include "zozXLSAdapter.h"

namespace bridge_test {

// Writes a one-sheet workbook made from the template after fill has run on it.
template <class F>
void MakeWorkbook(const std::string& path, F&& fill) {
    zoz::TXLSFile file(nullptr, true);
    file.Connect();
    file.NewFile(1);
    fill(file);
    file.Save(true, zoz::FromUtf8(path));
    file.Disconnect();
}

// Runs the call and returns the message it raised ("" when none).
template <class F>
std::string MessageOf(F&& call) {
    try {
        call();
    } catch (const std::exception& e) {
        return e.what();
    }
    return std::string();
}

}  // namespace bridge_test
