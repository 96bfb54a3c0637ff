// tower2pad-cli copy: a workbook saved again through the engine's file
// facade, whole, with the cells --set names typed as the window's Save types
// them, on the sheet --sheet names; hidden selected sheets, an existing OUT
// and OUT naming IN.
#include <chrono>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <tuple>

#include "E2eSupport.h"
#include "CompoundStreams.h"
#include "Ole2Builder.h"
#include "RecordBytes.h"
#include "zozXLSAdapter.h"

using namespace e2e;

namespace {

using minijson::Value;

const std::string Reactions = CorpusFile("writeexcel", ".xls");
const std::string ThreeSheets = DataPath("corpus/formulas/formulas-xlwt.xls");

constexpr int XlDate = 3;
constexpr int XlBoolean = 4;

// xlrd's reading of every worksheet (xlrd_cells.py).
Value XlrdCells(const std::string& file) {
    const TRun run = testsupport::RunPeerScript("tests/e2e/xlrd_cells.py", {file});
    if (run.Status != 0) throw std::runtime_error("xlrd refused " + file + ": " + run.Err);
    return minijson::Parse(run.Out);
}

// The cell [row, col, type, value, format] of a sheet; nullptr when empty.
const Value* CellAt(const Value& sheet, int row, int col) {
    for (const Value& c : sheet["cells"].Items)
        if (c[0].Int() == row && c[1].Int() == col) return &c;
    return nullptr;
}

// The differences python3-xlrd finds between a file and the workbook it was
// saved from (tests/workbook/xlrd_compare.py), one per line. The engine
// writes a ROW record of the standard height for each row that has none.
std::vector<std::string> XlrdDifferences(const std::string& file, const std::string& original) {
    const TRun run =
        testsupport::RunPeerScript("tests/workbook/xlrd_compare.py", {file, original, "--rows-added-height", "255"});
    EXPECT_TRUE(run.Status == 0 || run.Status == 1) << run.Out << run.Err;
    std::vector<std::string> lines;
    std::istringstream in(run.Out);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A cell of a workbook, 0-based: sheet, row, column.
using TCellKey = std::tuple<int, int, int>;

// The cells whose type, value or number format differs between the xlrd
// readings of two workbooks (one empty where the other has a cell).
std::set<TCellKey> ChangedCells(const Value& book, const Value& original) {
    const auto cells = [](const Value& b) {
        std::map<TCellKey, const Value*> out;
        for (size_t s = 0; s < b.Items.size(); ++s)
            for (const Value& c : b[s]["cells"].Items) out[{static_cast<int>(s), c[0].Int(), c[1].Int()}] = &c;
        return out;
    };
    const auto same = [](const Value& a, const Value& b) {
        return a[2].Int() == b[2].Int() && a[3].Number == b[3].Number && a[3].Text == b[3].Text &&
               a[4].Text == b[4].Text;
    };
    const auto found = cells(book);
    const auto wanted = cells(original);
    std::set<TCellKey> changed;
    for (const auto& [key, cell] : found)
        if (!wanted.contains(key) || !same(*cell, *wanted.at(key))) changed.insert(key);
    for (const auto& [key, cell] : wanted)
        if (!found.contains(key)) changed.insert(key);
    return changed;
}

// What `show --formulas` prints of every sheet: the formula texts the engine
// reads.
std::string FormulaTexts(const std::string& file, int sheets) {
    std::string texts;
    for (int sheet = 1; sheet <= sheets; ++sheet) {
        const TRun run = RunCli({"show", file, "--sheet", std::to_string(sheet), "--formulas"});
        EXPECT_EQ(run.Status, 0) << run.Err;
        texts += run.Out;
    }
    return texts;
}

TRun Copy(std::vector<std::string> args) {
    args.insert(args.begin(), "copy");
    return RunCli(args);
}

int FileCount(const TScratch& scratch) {
    return static_cast<int>(std::distance(std::filesystem::directory_iterator(scratch.Path("")), {}));
}

// ---- A plain copy ----

class PlainCopy : public ::testing::TestWithParam<std::string> {};

}  // namespace

// With nothing to change, xlrd reads the copy as it reads the original:
// sheets, visibility, sizes, merged ranges, column widths, row heights and
// every cell with its type, value (a formula's stored result included), XF
// and number format; and the engine reads the same formula texts.
TEST_P(PlainCopy, ReadsAsTheOriginal) {
    TScratch scratch;
    const std::string in = DataPath(GetParam());
    const std::string out = scratch.Path("copy.xls");
    const TRun run = Copy({in, out});
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err, "");
    EXPECT_EQ(XlrdDifferences(out, in), std::vector<std::string>{});
    const int sheets = static_cast<int>(XlrdCells(in).Items.size());
    EXPECT_EQ(FormulaTexts(out, sheets), FormulaTexts(in, sheets));
    EXPECT_EQ(FileCount(scratch), 1);  // no temporary file left
}

INSTANTIATE_TEST_SUITE_P(Corpus, PlainCopy,
                         ::testing::Values("corpus/writers/reactions-writeexcel.xls",
                                           "corpus/writers/reactions-xlwt.xls",
                                           "corpus/writers/reactions-libreoffice.xls",
                                           "corpus/writers/reactions-gnumeric.xls",
                                           "corpus/writers/reactions-sheetjs.xls",
                                           "corpus/formulas/formulas-xlwt.xls",
                                           "corpus/formulas/names-arrays-libreoffice.xls",
                                           "corpus/formulas/names-arrays-gnumeric.xls",
                                           "corpus/objects/objects-libreoffice.xls",
                                           "corpus/excel/Rich.xls", "corpus/excel/Test1904.xls"),
                         testsupport::TFixtureTestName());

namespace {

// ---- Typed texts ----

// The serial number of a day: days since 1899-12-30.
double Serial(std::chrono::year_month_day day) {
    using namespace std::chrono;
    return static_cast<double>((sys_days(day) - sys_days(year(1899) / December / 30)).count());
}

struct TSetCase {
    const char* Set;   // CELL=TEXT
    int Row, Col;      // 0-based
    int Type;          // xlrd's
    double Number;     // for numbers, dates and Booleans
    const char* Text;  // for texts
    const char* Format;  // the number format, or nullptr when it does not matter
};

}  // namespace

// The reactions sheet has the number 31.65 with format 0.00 in C4 and D4,
// and a text cell in A4. The cli runs in C.UTF-8 (environment.cpp): a
// decimal point, a comma between thousands, dates month first.
TEST(CopySet, TextsBecomeTheValuesTheWindowsSaveMakesOfThem) {
    using namespace std::chrono;
    const TSetCase cases[] = {
        {"C4=12.5", 3, 2, XlNumber, 12.5, nullptr, "0.00"},  // the cell keeps its format
        {"D4=12%", 3, 3, XlNumber, 0.12, nullptr, "0%"},
        {"J1=12.5%", 0, 9, XlNumber, 0.125, nullptr, "0.00%"},
        {"J2=1e3", 1, 9, XlNumber, 1000, nullptr, "0.00E+00"},
        {"J3=1,234.5", 2, 9, XlNumber, 1234.5, nullptr, "General"},
        {"J4=-7", 3, 9, XlNumber, -7, nullptr, "General"},
        {"J5=3/15/2024", 4, 9, XlDate, Serial(year(2024) / March / 15), nullptr, "mm/dd/yy"},
        {"J6=14:30", 5, 9, XlDate, 14.5 / 24, nullptr, nullptr},
        {"J7=true", 6, 9, XlBoolean, 1, nullptr, nullptr},
        {"J8=FALSE", 7, 9, XlBoolean, 0, nullptr, nullptr},
        {"A4=Node 7", 3, 0, XlText, 0, "Node 7", nullptr},
        {"J9= padded ", 8, 9, XlText, 0, " padded ", nullptr},  // kept with its blanks
        {"J10=12,5", 9, 9, XlText, 0, "12,5", nullptr},         // no decimal comma here
        {"J11=$5", 10, 9, XlText, 0, "$5", nullptr},            // C.UTF-8 has no currency symbol
        {"j12=12.30", 11, 9, XlNumber, 12.3, nullptr, nullptr},  // a number, not a time
        {"IV65536=last", 65535, 255, XlText, 0, "last", nullptr},
    };
    TScratch scratch;
    const std::string out = scratch.Path("set.xls");
    std::vector<std::string> args{Reactions, out};
    std::set<TCellKey> set;
    for (const TSetCase& c : cases) {
        args.insert(args.end(), {"--set", c.Set});
        set.insert({0, c.Row, c.Col});
    }
    const TRun run = Copy(args);
    ASSERT_EQ(run.Status, 0) << run.Err;

    const Value book = XlrdCells(out);
    for (const TSetCase& c : cases) {
        SCOPED_TRACE(c.Set);
        const Value* cell = CellAt(book[0], c.Row, c.Col);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ((*cell)[2].Int(), c.Type);
        if (c.Type == XlText) {
            EXPECT_EQ((*cell)[3].Text, Wide(c.Text));
        } else {
            EXPECT_NEAR((*cell)[3].Number, c.Number, 1e-9);
        }
        if (c.Format != nullptr) {
            EXPECT_EQ((*cell)[4].Text, Wide(c.Format));
        }
    }
    EXPECT_EQ(ChangedCells(book, XlrdCells(Reactions)), set);  // and nothing else
}

// The edits run in the order given: a later --set of a cell wins.
TEST(CopySet, EditsRunInTheOrderGiven) {
    TScratch scratch;
    const std::string out = scratch.Path("order.xls");
    ASSERT_EQ(Copy({Reactions, out, "--set", "J1=first", "--set", "J1=2", "--set", "J2=2", "--set", "J2=second"}).Status,
              0);
    const Value sheet = XlrdCells(out)[0];
    EXPECT_EQ((*CellAt(sheet, 0, 9))[3].Number, 2);
    EXPECT_EQ((*CellAt(sheet, 1, 9))[3].Text, u"second");
}

// A text that starts with "=" becomes a formula; one with a blank before
// the "=" stays a text.
TEST(CopySet, ATextStartingWithEqualsBecomesAFormula) {
    TScratch scratch;
    const std::string out = scratch.Path("formula.xls");
    ASSERT_EQ(Copy({Reactions, out, "--set", "J1==C4*2", "--set", "J2= =C4*2"}).Status, 0);
    const TRun inspect = RunCli({"inspect", out});
    ASSERT_EQ(inspect.Status, 0) << inspect.Err;
    const Value book = minijson::Parse(inspect.Out);
    const Value& formulas = book["sheets"][0]["formulas"];
    ASSERT_EQ(formulas.Items.size(), 1u);
    EXPECT_EQ(formulas[0]["cell"].Text, u"J1");
    EXPECT_EQ(formulas[0]["formula"].Text, u"=C4*2");
    EXPECT_EQ((*CellAt(XlrdCells(out)[0], 1, 9))[3].Text, u" =C4*2");
}

// An edit the engine refuses (here a formula text the parser rejects) ends
// the copy with the engine's message after the edit as typed, on IN; OUT is
// not written. The edits before it do not reach any file either.
TEST(CopySet, AFailedEditNamesItselfAndWritesNothing) {
    TScratch scratch;
    const std::string out = scratch.Path("out.xls");
    const struct {
        const char* Set;
        const char* Message;
    } cases[] = {
        {"J1==SUM(", "Unexpected end of formula: \"=SUM(\""},
        {"J1==", "Unexpected end of formula: \"=\""},
        {"J1==Nowhere!A1", "Invalid sheet: NOWHERE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Set);
        const TRun run = Copy({Reactions, out, "--set", "A4=before", "--set", c.Set, "--set", "A5=after"});
        EXPECT_EQ(run.Status, 1);
        EXPECT_EQ(run.Out, "");
        EXPECT_EQ(run.Err, "tower2pad-cli: " + Reactions + ": --set " + c.Set + ": " + c.Message + "\n");
        EXPECT_EQ(FileCount(scratch), 0);
    }
}

// --sheet names the sheet the edits change; the others and the sheet the
// file opens on stay as they were.
TEST(CopySheet, EditsChangeTheSheetNamedOnly) {
    TScratch scratch;
    const Value original = XlrdCells(ThreeSheets);
    ASSERT_EQ(original.Items.size(), 3u);
    for (int sheet = 1; sheet <= 3; ++sheet) {
        SCOPED_TRACE(sheet);
        const std::string out = scratch.Path("sheet" + std::to_string(sheet) + ".xls");
        ASSERT_EQ(Copy({ThreeSheets, out, "--sheet", std::to_string(sheet), "--set", "Z40=on this sheet"}).Status, 0);
        const Value copy = XlrdCells(out);
        for (int i = 0; i < 3; ++i) {
            const Value& s = copy[static_cast<size_t>(i)];
            const Value* cell = CellAt(s, 39, 25);
            EXPECT_EQ(cell != nullptr, i == sheet - 1) << "sheet " << i + 1;
            if (cell != nullptr) {
                EXPECT_EQ((*cell)[3].Text, u"on this sheet");
            }
            EXPECT_EQ(s["selected"].Int(), original[static_cast<size_t>(i)]["selected"].Int()) << "sheet " << i + 1;
        }
    }
}

TEST(CopySheet, ASheetTheWorkbookHasNotOrThatHoldsNoCellsIsRefused) {
    TScratch scratch;
    const std::string out = scratch.Path("out.xls");
    const std::string chart = DataPath("corpus/excel/Chart1.xls");
    const struct {
        std::vector<std::string> Args;
        std::string Err;
    } cases[] = {
        {{ThreeSheets, out, "--sheet", "4"},
         "tower2pad-cli: " + ThreeSheets + ": The index \"4\" of the property \"ActiveSheet\" is not in the range 1-3\n"},
        {{chart, out, "--sheet", "2", "--set", "A1=1"},
         "tower2pad-cli: " + chart + ": sheet 2 (Chart1) is not a worksheet\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Err);
        const TRun run = Copy(c.Args);
        EXPECT_EQ(run.Status, 1);
        EXPECT_EQ(run.Out, "");
        EXPECT_EQ(run.Err, c.Err);
        EXPECT_EQ(FileCount(scratch), 0);
    }
    // The chart sheet is copied along when the edits go elsewhere.
    ASSERT_EQ(Copy({chart, out, "--set", "A1=100"}).Status, 0);
    EXPECT_EQ(ChangedCells(XlrdCells(out), XlrdCells(chart)), (std::set<TCellKey>{{0, 0, 0}}));
    EXPECT_EQ(RunCli({"inspect", out}).Out, RunCli({"inspect", chart}).Out);  // the chart sheet too
}

namespace {

// ---- A workbook that opens on a hidden sheet ----

constexpr uint16_t Window1Id = 0x003D;
constexpr uint16_t Window2Id = 0x023E;
constexpr size_t Window1ActiveTab = 10;       // the sheet the workbook opens on
constexpr uint16_t Window2SelectedBits = 0x0600;  // the sheet's tab selected, its window shown

// TwoSheetsOneHidden.xls (Apache POI) has "Sheet1" hidden and opens on
// "Sheet2". The same workbook as a writer makes it that hides the first
// sheet without moving the selection off it: WINDOW1 opens on sheet 1, and
// the WINDOW2 record of sheet 1 (not sheet 2) is selected.
std::vector<uint8_t> OpensOnItsHiddenSheet() {
    std::vector<uint8_t> stream = testsupport::StreamOf(
        testsupport::ReadBytes(DataPath("corpus/poi/TwoSheetsOneHidden.xls")), u"Workbook");
    int window2 = 0;
    for (size_t pos = 0; pos + 4 <= stream.size();) {
        const uint16_t id = static_cast<uint16_t>(stream[pos] | stream[pos + 1] << 8);
        const size_t size = static_cast<size_t>(stream[pos + 2] | stream[pos + 3] << 8);
        const size_t data = pos + 4;
        if (id == Window1Id) testsupport::Put16(stream, data + Window1ActiveTab, 0);
        if (id == Window2Id) {
            const uint16_t flags = static_cast<uint16_t>(stream[data] | stream[data + 1] << 8);
            const bool first = window2++ == 0;
            testsupport::Put16(stream, data,
                               first ? flags | Window2SelectedBits : flags & ~uint32_t{Window2SelectedBits});
        }
        pos = data + size;
    }
    EXPECT_EQ(window2, 2);
    testsupport::Ole2Builder builder;
    builder.AddStream(u"Workbook", stream);
    return builder.Build();
}

std::string SaveFailure(const std::string& in, const std::string& out) {
    zoz::TXLSFile file;
    file.Connect();
    try {
        file.OpenFile(Wide(in));
        file.Save(true, Wide(out));
    } catch (const std::exception& e) {
        return e.what();
    }
    return {};
}

}  // namespace

TEST(CopyHiddenSheet, AWorkbookOpeningOnAHiddenSheetIsSavedOpeningOnItsFirstVisibleSheet) {
    TScratch scratch;
    const std::string in = scratch.Path("hidden-selected.xls");
    testsupport::WriteBytes(in, OpensOnItsHiddenSheet());
    const Value original = XlrdCells(in);
    ASSERT_EQ(original[0]["visibility"].Int(), 1);
    ASSERT_EQ(original[0]["selected"].Int(), 1);
    // The engine saves no such workbook as it is.
    EXPECT_EQ(SaveFailure(in, scratch.Path("plain.xls")), "To save this file, you must select a visible sheet");

    for (const std::vector<std::string>& edits :
         {std::vector<std::string>{}, {"--sheet", "1", "--set", "B2=on the hidden sheet"}}) {
        SCOPED_TRACE(edits.size());
        const std::string out = scratch.Path("copy" + std::to_string(edits.size()) + ".xls");
        std::vector<std::string> args{in, out};
        args.insert(args.end(), edits.begin(), edits.end());
        const TRun run = Copy(args);
        ASSERT_EQ(run.Status, 0) << run.Err;
        const Value copy = XlrdCells(out);
        ASSERT_EQ(copy.Items.size(), 2u);
        EXPECT_EQ(copy[0]["visibility"].Int(), 1);  // still hidden
        EXPECT_EQ(copy[0]["selected"].Int(), 0);
        EXPECT_EQ(copy[1]["visibility"].Int(), 0);
        EXPECT_EQ(copy[1]["selected"].Int(), 1);
        if (edits.empty()) {
            EXPECT_EQ(XlrdDifferences(out, in), std::vector<std::string>{});
        } else {
            EXPECT_EQ(ChangedCells(copy, original), (std::set<TCellKey>{{0, 1, 1}}));
            EXPECT_EQ((*CellAt(copy[0], 1, 1))[3].Text, u"on the hidden sheet");
        }
    }
}

// ---- An existing OUT, and OUT naming IN ----

TEST(CopyOverwrite, AnExistingOutputIsKeptUnlessForced) {
    TScratch scratch;
    const std::string out = scratch.Path("out.xls");
    WriteBytes(out, "an older workbook");
    const TRun refused = Copy({Reactions, out, "--set", "A4=new"});
    EXPECT_EQ(refused.Status, 1);
    EXPECT_EQ(refused.Out, "");
    EXPECT_EQ(refused.Err, "tower2pad-cli: " + out + ": already exists; --force replaces it\n");
    EXPECT_EQ(ReadBytes(out), "an older workbook");
    EXPECT_EQ(FileCount(scratch), 1);

    const TRun forced = Copy({Reactions, out, "--set", "A4=new", "--force"});
    ASSERT_EQ(forced.Status, 0) << forced.Err;
    EXPECT_EQ((*CellAt(XlrdCells(out)[0], 3, 0))[3].Text, u"new");
    EXPECT_EQ(FileCount(scratch), 1);
}

// The workbook is read whole before the save writes anything, and the save
// renames its complete temporary file over OUT: OUT may name IN, also
// spelled another way, once --force allows replacing it.
TEST(CopyOverwrite, OutputNamingTheInputReplacesItOnlyWhenForced) {
    TScratch scratch;
    const std::string self = scratch.Path("self.xls");
    WriteBytes(self, ReadBytes(Reactions));
    const TRun refused = Copy({self, self, "--set", "A4=edited"});
    EXPECT_EQ(refused.Status, 1);
    EXPECT_EQ(refused.Err, "tower2pad-cli: " + self + ": already exists; --force replaces it\n");
    EXPECT_EQ(ReadBytes(self), ReadBytes(Reactions));

    const std::string otherSpelling = scratch.Path("./self.xls");
    const TRun forced = Copy({self, otherSpelling, "--set", "A4=edited", "--force"});
    ASSERT_EQ(forced.Status, 0) << forced.Err;
    const Value copy = XlrdCells(self);
    EXPECT_EQ(ChangedCells(copy, XlrdCells(Reactions)), (std::set<TCellKey>{{0, 3, 0}}));
    EXPECT_EQ((*CellAt(copy[0], 3, 0))[3].Text, u"edited");
    EXPECT_EQ(FileCount(scratch), 1);
}
