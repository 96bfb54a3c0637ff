// Shared pieces of the end-to-end tests: the corpus files with python3-xlrd's
// reading of them, the cleaning and the column layouts as a user describes
// them, scratch folders, python3-xlrd's reading of a saved file and runs of
// tower2pad-cli.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "MiniJson.h"
#include "PeerScript.h"
#include "TBridgeWorkbookIO.h"
#include "TCellTable.h"
#include "TConversion.h"
#include "TestFiles.h"
#include "zozUCoreMessages.h"

namespace e2e {

// The five writers of the corpus table.
inline const std::vector<std::string> CorpusWriters{"gnumeric", "libreoffice", "sheetjs", "writeexcel", "xlwt"};

using testsupport::DataPath;
inline std::string CorpusFile(const std::string& writer, const std::string& extension) {
    return DataPath("corpus/writers/reactions-" + writer + extension);
}
inline std::u16string Wide(const std::string& utf8) { return zoz::FromUtf8(utf8); }
inline std::string Narrow(const std::u16string& text) { return zoz::ToUtf8(text); }

inline std::string ReadBytes(const std::string& path) { return testsupport::ReadText(path); }
inline void WriteBytes(const std::string& path, const std::string& bytes) {
    testsupport::WriteBytes(path, std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

// A folder of its own for each test, removed afterwards.
class TScratch {
public:
    TScratch() {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        FDir = testsupport::TempPath(
            testsupport::TestNameOf(std::string(info->test_suite_name()) + "_" + info->name()));
        std::filesystem::create_directories(FDir);
    }
    ~TScratch() {
        std::error_code ignored;
        std::filesystem::remove_all(FDir, ignored);
    }
    std::string Path(const std::string& file) const { return (FDir / file).string(); }

private:
    std::filesystem::path FDir;
};

inline std::string ShellQuoted(const std::string& arg) {
    std::string quoted = "'";
    for (char c : arg) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

using TRun = testsupport::TCommandResult;

// Runs a program with its arguments, each passed as one word.
inline TRun RunProgram(const std::string& program, const std::vector<std::string>& args) {
    std::string command = ShellQuoted(program);
    for (const std::string& a : args) command += " " + ShellQuoted(a);
    return testsupport::RunCommand(command);
}

inline TRun RunCli(const std::vector<std::string>& args) { return RunProgram(CLI_PATH, args); }

// The message the window's Load ends in, "" when the file loads.
inline std::string LoadMessage(const std::string& file) {
    try {
        tower2pad::TCellTable table(tower2pad::InputTableShape);
        tower2pad::TBridgeWorkbookIO().Import(Wide(file), table, {});
    } catch (const std::exception& e) {
        return e.what();
    }
    return {};
}

// The JSON inspect prints for the file; it must exit 0 and be quiet on
// standard error.
inline minijson::Value Inspect(const std::string& file) {
    const TRun run = RunCli({"inspect", file});
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Err, "");
    return minijson::Parse(run.Out);
}

// xlrd's cell types.
constexpr int XlText = 1;
constexpr int XlNumber = 2;

// A cell as xlrd reads it: a text or a number.
struct TXlrdCell {
    int Type = 0;
    double Number = 0;
    std::u16string Text;
};

// The non-empty cells of a sheet by (row, column), both 0-based.
using TSheetCells = std::map<std::pair<int, int>, TXlrdCell>;

struct TSavedSheet {
    int SheetCount = 0;
    std::u16string Name;
    int RowCount = 0;
    int ColCount = 0;
    TSheetCells Cells;
};

// What python3-xlrd reads from the first sheet of a file (xlrd_sheet.py).
inline TSavedSheet ReadWithXlrd(const std::string& file) {
    const TRun run = testsupport::RunPeerScript("tests/e2e/xlrd_sheet.py", {file});
    if (run.Status != 0) throw std::runtime_error("xlrd refused " + file + ": " + run.Err);
    const minijson::Value book = minijson::Parse(run.Out);
    TSavedSheet sheet;
    sheet.SheetCount = static_cast<int>(book["sheets"].Number);
    sheet.Name = book["name"].Text;
    sheet.RowCount = static_cast<int>(book["nrows"].Number);
    sheet.ColCount = static_cast<int>(book["ncols"].Number);
    for (const minijson::Value& c : book["cells"].Items) {
        TXlrdCell cell;
        cell.Type = static_cast<int>(c[2].Number);
        if (c[3].Type == minijson::Value::Kind::Number) cell.Number = c[3].Number;
        else cell.Text = c[3].Text;
        sheet.Cells[{static_cast<int>(c[0].Number), static_cast<int>(c[1].Number)}] = cell;
    }
    return sheet;
}

// The first sheet of a corpus file as python3-xlrd read it (NAME.json): a
// cell inside a merged range reads as the range's top-left cell, as the
// table shows it. Numbers are kept as the "0.00" format shows them.
class TCorpusSheet {
public:
    explicit TCorpusSheet(const std::string& writer) {
        const minijson::Value json = minijson::ReadFile(CorpusFile(writer, ".json"));
        const minijson::Value& sheet = json["sheets"][0];
        RowCount = static_cast<int>(sheet["nrows"].Number);
        ColCount = static_cast<int>(sheet["ncols"].Number);
        for (const minijson::Value& m : sheet["merged"].Items)
            FMerged.push_back({static_cast<int>(m[0].Number), static_cast<int>(m[1].Number),
                               static_cast<int>(m[2].Number), static_cast<int>(m[3].Number)});
        for (const minijson::Value& c : sheet["cells"].Items) {
            const std::u16string& type = c[2].Text;
            if (type != u"text" && type != u"number") continue;
            TXlrdCell cell;
            if (type == u"number") {
                cell.Type = XlNumber;
                cell.Number = c[5].Text == u"0.00" ? std::round(c[3].Number * 100) / 100 : c[3].Number;
            } else {
                cell.Type = XlText;
                cell.Text = c[3].Text;
            }
            FCells[{static_cast<int>(c[0].Number), static_cast<int>(c[1].Number)}] = cell;
        }
    }

    // The cell as the table shows it; nothing for an empty cell.
    std::optional<TXlrdCell> Cell(int row, int col) const {
        for (const TRange& m : FMerged)
            if (row >= m.Row1 && row < m.Row2 && col >= m.Col1 && col < m.Col2) {
                row = m.Row1;
                col = m.Col1;
            }
        const auto found = FCells.find({row, col});
        if (found == FCells.end()) return std::nullopt;
        return found->second;
    }

    int RowCount = 0;
    int ColCount = 0;

private:
    struct TRange {
        int Row1, Row2, Col1, Col2;  // xlrd's half-open bounds
    };
    std::vector<TRange> FMerged;
    TSheetCells FCells;
};

// The input columns of the reactions and moments, by name.
constexpr int R1 = 2, R2 = 3, R3 = 4, M2 = 6, M3 = 7;

// The two layouts as their captions name them: output columns 0 to 5 get
// the node column, N, Mx, My, Qx and Qy.
inline const int LayoutY[6] = {0, R3, M3, M2, R2, R1};  // [N=R3][Mx=M3][My=M2][Qx=R2][Qy=R1]
inline const int LayoutX[6] = {0, R3, M2, M3, R1, R2};  // [N=R3][Mx=M2][My=M3][Qx=R1][Qy=R2]

constexpr int HeaderRows = 3;  // of both tables
constexpr int OutputHeaderCols = 1;

// The cleaning of the output table's body: "*" becomes 0, "|-" and "|" go.
inline std::u16string Cleaned(std::u16string text) {
    const std::pair<std::u16string, std::u16string> steps[] = {{u"*", u"0"}, {u"|-", u""}, {u"|", u""}};
    for (const auto& [find, replacement] : steps)
        for (size_t at = text.find(find); at != std::u16string::npos; at = text.find(find, at + replacement.size()))
            text.replace(at, find.size(), replacement);
    return text;
}

// A decimal number as the program writes it: an optional minus, digits
// and an optional fraction.
inline std::optional<double> PlainNumber(const std::u16string& text) {
    const std::string s = Narrow(text);
    size_t i = s.starts_with("-") ? 1 : 0, digits = 0;
    while (i < s.size() && isdigit(static_cast<unsigned char>(s[i]))) ++i, ++digits;
    if (i < s.size() && s[i] == '.')
        for (++i; i < s.size() && isdigit(static_cast<unsigned char>(s[i])); ++i) ++digits;
    if (digits == 0 || i != s.size()) return std::nullopt;
    return std::stod(s);
}

// The saved cell that an input cell becomes: numbers stay numbers, texts
// that read as numbers become numbers, empty texts leave no cell.
inline std::optional<TXlrdCell> SavedFrom(const std::optional<TXlrdCell>& input, bool cleaned) {
    if (!input || input->Type == XlNumber) return input;
    const std::u16string text = cleaned ? Cleaned(input->Text) : input->Text;
    if (text.empty()) return std::nullopt;
    if (const std::optional<double> n = PlainNumber(text)) return TXlrdCell{XlNumber, *n, {}};
    return TXlrdCell{XlText, 0, text};
}

inline std::string Describe(const std::optional<TXlrdCell>& cell) {
    if (!cell) return "(none)";
    if (cell->Type == XlNumber) return "number " + std::to_string(cell->Number);
    return "type " + std::to_string(cell->Type) + " '" + Narrow(cell->Text) + "'";
}

inline std::optional<TXlrdCell> SavedCell(const TSavedSheet& sheet, int row, int col) {
    const auto found = sheet.Cells.find({row, col});
    if (found == sheet.Cells.end()) return std::nullopt;
    return found->second;
}

// Checks a saved load table against the corpus sheet it was converted from.
inline void ExpectConvertedAndCleaned(const TSavedSheet& saved, const TCorpusSheet& input, const int (&layout)[6]) {
    EXPECT_EQ(saved.SheetCount, 1);
    EXPECT_EQ(saved.Name, u"Sheet1");
    int zeros = 0, removedMarkers = 0;
    for (int row = 0; row < std::max(saved.RowCount, input.RowCount); ++row) {
        for (int col = 0; col < std::max(saved.ColCount, 10); ++col) {
            std::optional<TXlrdCell> expected;
            if (col < 6 && row < input.RowCount) {
                const std::optional<TXlrdCell> source = input.Cell(row, layout[col]);
                const bool body = row >= HeaderRows && col >= OutputHeaderCols;
                expected = SavedFrom(source, body);
                if (body && source && source->Type == XlText) {
                    zeros += source->Text == u"*";
                    removedMarkers += source->Text == u"|" || source->Text == u"|-";
                }
            }
            const std::optional<TXlrdCell> actual = SavedCell(saved, row, col);
            ASSERT_EQ(actual.has_value(), expected.has_value())
                << "row " << row << " col " << col << ": " << Describe(actual) << " for " << Describe(expected);
            if (!expected) continue;
            ASSERT_EQ(actual->Type, expected->Type) << "row " << row << " col " << col << ": " << Describe(actual);
            if (expected->Type == XlNumber)
                EXPECT_NEAR(actual->Number, expected->Number, 1e-9) << "row " << row << " col " << col;
            else
                EXPECT_EQ(actual->Text, expected->Text) << "row " << row << " col " << col;
        }
    }
    // The table does hold what the cleaning is for.
    EXPECT_GT(zeros, 0);
    EXPECT_GT(removedMarkers, 0);
}

}  // namespace e2e
