// tower2pad-cli copy with rows and columns inserted, deleted and copied:
// where python3-xlrd finds the cells afterwards, the formulas that follow
// them, the order of the edits, and the values refused.
#include <string>
#include <vector>

#include "E2eSupport.h"

using namespace e2e;

namespace {

using minijson::Value;

// Column A of the sheet Data holds 1 to 20 in rows 1 to 20, column B
// 0.25, 3.25, ..., column C texts, columns E and F formulas (=A1+B1 in E1,
// =A1-B1*2 in E2) without stored results.
const std::string ThreeSheets = DataPath("corpus/formulas/formulas-xlwt.xls");

TRun Copy(std::vector<std::string> args) {
    args.insert(args.begin(), "copy");
    return RunCli(args);
}

// xlrd's reading of the first sheet of a file (xlrd_cells.py).
Value FirstSheet(const std::string& file) {
    const TRun run = testsupport::RunPeerScript("tests/e2e/xlrd_cells.py", {file});
    if (run.Status != 0) throw std::runtime_error("xlrd refused " + file + ": " + run.Err);
    return minijson::Parse(run.Out)[0];
}

// A cell's value as text ("" for an empty cell), 0-based.
std::string CellText(const Value& sheet, int row, int col) {
    for (const Value& c : sheet["cells"].Items) {
        if (c[0].Int() != row || c[1].Int() != col) continue;
        if (c[3].Type == Value::Kind::Number) {
            char buf[32];
            std::snprintf(buf, sizeof buf, "%g", c[3].Number);
            return buf;
        }
        return Narrow(c[3].Text);
    }
    return "";
}

// The formula text of a cell as `show --formulas` prints it (0-based).
std::string FormulaText(const std::string& file, int row, int col) {
    const TRun run = RunCli({"show", file, "--formulas"});
    EXPECT_EQ(run.Status, 0) << run.Err;
    std::vector<std::vector<std::string>> rows(1);
    std::string field;
    for (char c : run.Out) {
        if (c == '\t' || c == '\n') {
            rows.back().push_back(field);
            field.clear();
            if (c == '\n') rows.emplace_back();
        } else if (c != '\r') {
            field += c;
        }
    }
    if (static_cast<size_t>(row) >= rows.size() || static_cast<size_t>(col) >= rows[row].size()) return "";
    return rows[row][col];
}

}  // namespace

// Each option on its own: the cells it moves, where an original cell is now
// and where its formula =A1+B1 went with what it refers to.
TEST(CopyRowsAndCols, EachOptionMovesTheCellsAndTheirFormulas) {
    struct TCase {
        const char* Option;
        const char* Value;
        std::vector<std::string> ColumnA;  // rows 1..6 afterwards
        std::vector<std::string> RowOne;   // the first columns of row 1 afterwards, up to the first formula
        int FormulaRow, FormulaCol;        // where E1's formula is, 0-based
        const char* Formula;
    };
    const TCase cases[] = {
        {"--insert-rows", "1:2", {"", "", "1", "2", "3", "4"}, {"", "", "", "", "", ""}, 2, 4, "=A3+B3"},
        {"--insert-rows", "3:1", {"1", "2", "", "3", "4", "5"}, {"1", "0.25", "node0", ""}, 0, 4, "=A1+B1"},
        {"--delete-rows", "2:3", {"1", "5", "6", "7", "8", "9"}, {"1", "0.25", "node0", ""}, 0, 4, "=A1+B1"},
        // E2's =A1-B1*2 moves up, and row 1 it refers to is gone.
        {"--delete-rows", "1:1", {"2", "3", "4", "5", "6", "7"}, {"2", "3.25", "node1", ""}, 0, 4, "=#REF!-#REF!*2"},
        {"--copy-rows", "1:2:4:2", {"1", "2", "3", "1", "2", "1"}, {"1", "0.25", "node0", ""}, 3, 4, "=A4+B4"},
        {"--insert-cols", "1:1", {"", "", "", "", "", ""}, {"", "1", "0.25", "node0", ""}, 0, 5, "=B1+C1"},
        {"--delete-cols", "2:1", {"1", "2", "3", "4", "5", "6"}, {"1", "node0", ""}, 0, 3, "=A1+#REF!"},
        {"--copy-cols", "1:2:4:1", {"1", "2", "3", "4", "5", "6"}, {"1", "0.25", "node0", "1", "0.25", ""}, 0, 6,
         "=A1+B1"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Option) + " " + c.Value);
        TScratch scratch;
        const std::string out = scratch.Path("edited.xls");
        const TRun run = Copy({ThreeSheets, out, c.Option, c.Value});
        ASSERT_EQ(run.Status, 0) << run.Err;
        const Value sheet = FirstSheet(out);
        std::vector<std::string> columnA, rowOne;
        for (int r = 0; r < 6; ++r) columnA.push_back(CellText(sheet, r, 0));
        for (size_t col = 0; col < c.RowOne.size(); ++col) rowOne.push_back(CellText(sheet, 0, static_cast<int>(col)));
        EXPECT_EQ(columnA, c.ColumnA);
        EXPECT_EQ(rowOne, c.RowOne);
        EXPECT_EQ(FormulaText(out, c.FormulaRow, c.FormulaCol), c.Formula);
    }
}

// The edits run in the order of the command line, --set among them.
TEST(CopyRowsAndCols, EditsRunInTheOrderGiven) {
    TScratch scratch;
    const std::string first = scratch.Path("insert-then-set.xls");
    ASSERT_EQ(Copy({ThreeSheets, first, "--insert-rows", "1:1", "--set", "A1=x"}).Status, 0);
    const std::string second = scratch.Path("set-then-insert.xls");
    ASSERT_EQ(Copy({ThreeSheets, second, "--set", "A1=x", "--insert-rows", "1:1", "--delete-cols", "2:1"}).Status,
              0);
    EXPECT_EQ(CellText(FirstSheet(first), 0, 0), "x");
    EXPECT_EQ(CellText(FirstSheet(first), 1, 0), "1");
    const Value sheet = FirstSheet(second);
    EXPECT_EQ(CellText(sheet, 0, 0), "");
    EXPECT_EQ(CellText(sheet, 1, 0), "x");
    EXPECT_EQ(CellText(sheet, 1, 1), "node0") << "column B deleted after the row went in";
}

TEST(CopyRowsAndCols, TheSheetOptionChoosesTheSheetEdited) {
    TScratch scratch;
    const std::string out = scratch.Path("edited.xls");
    ASSERT_EQ(Copy({ThreeSheets, out, "--sheet", "2", "--insert-rows", "1:1"}).Status, 0);
    EXPECT_EQ(CellText(FirstSheet(out), 0, 0), "1") << "the first sheet is left alone";
    // Data's ='Other Sheet'!A1*2 (F16) follows the cell it refers to.
    EXPECT_EQ(FormulaText(out, 15, 5), "='Other Sheet'!A2*2");
}

namespace {

// Options copy refuses, with the message it ends in.
struct TRefusedEdit {
    std::vector<std::string> Args;
    const char* Message;
};

// copy of ThreeSheets to out with the case's options; nothing may be left
// at out.
TRun CopyRefusing(const TRefusedEdit& c, const std::string& out) {
    std::vector<std::string> args{ThreeSheets, out};
    args.insert(args.end(), c.Args.begin(), c.Args.end());
    TRun run = Copy(args);
    EXPECT_FALSE(std::filesystem::exists(out)) << c.Message;
    return run;
}

}  // namespace

TEST(CopyRowsAndCols, ValuesThatNameNoRowsAreUsageErrors) {
    TScratch scratch;
    const std::string out = scratch.Path("out.xls");
    const TRefusedEdit cases[] = {
        {{"--insert-rows", "3"}, "--insert-rows needs ROW:COUNT, numbers 1 to 65536, not 3"},
        {{"--insert-rows", "3:"}, "--insert-rows needs ROW:COUNT, numbers 1 to 65536, not 3:"},
        {{"--delete-rows", "0:1"}, "--delete-rows needs ROW:COUNT, numbers 1 to 65536, not 0:1"},
        {{"--delete-rows", "1:65537"}, "--delete-rows needs ROW:COUNT, numbers 1 to 65536, not 1:65537"},
        {{"--copy-rows", "1:2:3"}, "--copy-rows needs FIRST:LAST:DEST:COUNT, numbers 1 to 65536, not 1:2:3"},
        {{"--copy-rows", "1:2:3:4:5"}, "--copy-rows needs FIRST:LAST:DEST:COUNT, numbers 1 to 65536, not 1:2:3:4:5"},
        {{"--insert-cols", "257:1"}, "--insert-cols needs COL:COUNT, numbers 1 to 256, not 257:1"},
        {{"--delete-cols", "B:1"}, "--delete-cols needs COL:COUNT, numbers 1 to 256, not B:1"},
        {{"--copy-cols", "1:1:+2:1"}, "--copy-cols needs FIRST:LAST:DEST:COUNT, numbers 1 to 256, not 1:1:+2:1"},
        {{"--insert-rows"}, "option --insert-rows needs a value"},
    };
    for (const TRefusedEdit& c : cases) {
        const TRun run = CopyRefusing(c, out);
        EXPECT_EQ(run.Status, 2) << c.Message;
        EXPECT_NE(run.Err.find(c.Message), std::string::npos) << run.Err;
    }
}

// What the engine refuses names the option and leaves no file behind.
TEST(CopyRowsAndCols, EditsTheEngineRefusesNameTheirOption) {
    TScratch scratch;
    const std::string out = scratch.Path("out.xls");
    const TRefusedEdit cases[] = {
        {{"--copy-rows", "1:3:2:1"}, "--copy-rows 1:3:2:1: Ivalid arguments to call InsertAndCopyRows"},
        {{"--insert-rows", "65536:1"}, "--insert-rows 65536:1: Ivalid arguments to call InsertAndCopyRows"},
        {{"--copy-cols", "1:10:250:1"}, "--copy-cols 1:10:250:1: Ivalid arguments to call InsertAndCopyRows"},
        {{"--set", "A65536=x", "--insert-rows", "1:1"},
         "--insert-rows 1:1: Too many entries for this kind of record (65536 out of a maximum of 65535)"},
        {{"--set", "IV1=x", "--insert-cols", "1:2"},
         "--insert-cols 1:2: Too many entries for this kind of record (257 out of a maximum of 255)"},
    };
    for (const TRefusedEdit& c : cases) {
        const TRun run = CopyRefusing(c, out);
        EXPECT_EQ(run.Status, 1) << c.Message;
        EXPECT_EQ(run.Err, "tower2pad-cli: " + ThreeSheets + ": " + c.Message + "\n");
    }
}

TEST(CopyRowsAndCols, TheHelpNamesTheOptions) {
    const TRun run = Copy({"--help"});
    ASSERT_EQ(run.Status, 0);
    for (const char* option : {"--insert-rows ROW:COUNT", "--delete-rows ROW:COUNT",
                               "--copy-rows FIRST:LAST:DEST:COUNT", "--insert-cols COL:COUNT",
                               "--delete-cols COL:COUNT", "--copy-cols FIRST:LAST:DEST:COUNT"})
        EXPECT_NE(run.Out.find(option), std::string::npos) << option;
}
