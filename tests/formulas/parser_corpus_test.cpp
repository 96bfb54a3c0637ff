// The parser on real workbooks: the text of every formula of the formula
// corpus and of the Excel corpus, as the engine reads it, parses on its own
// sheet into tokens that read as the same text, but for the formulas the
// parser does not take (listed with their message). Where xlwt or
// LibreOffice stored a formula, the parsed tokens are the writer's own, byte
// for byte, but for the cells where the writer chose other tokens than the
// parser does (listed with the choice).

#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <span>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "FailureOf.h"
#include "RecordBytes.h"
#include "TestFiles.h"
#include "zozUCoreMessages.h"
#include "zozUOle2Impl.h"
#include "zozUStreams.h"
#include "zozUXlsFormula.h"
#include "zozUXlsFormulaParser.h"
#include "zozUXlsFormulaText.h"
#include "zozUXlsWorkSheet.h"
#include "zozUXlsWorkbook.h"

namespace zoz::test {
namespace {

using testsupport::DataPath;
using testsupport::FailureOf;

// Opens the workbooks of a fixture folder and sends each formula through a loop: stored tokens to
// text, text to new tokens, new tokens to text again. ParseEveryFormula does that work and asserts
// nothing; it hands back one record per formula cell, which two parameterized tests judge. The
// round trip compares texts and takes a folder, the writers' test compares token bytes and takes a
// single file. Both gather their deviations in a map and compare it whole with a table of
// exceptions, so a new deviation fails and so does a listed one that has gone away.
void LoadXls(TWorkbook& aWorkbook, const std::string& path) {
    const Bytes file = testsupport::ReadBytes(path);
    TMemoryStream stream(file);
    TOle2File ole(stream);
    ole.SelectStream(u"Workbook");
    aWorkbook.LoadFromStream(ole);
}

// The cast to int makes the stream print a number, since a uint8_t would print as a character.
// std::hex does not pad, so bytes below 0x10 get their zero by hand: {0x05, 0x1F} gives "05 1f ".
// The blank at the end lets the caller append more text directly.
std::string Hex(const Bytes& bytes) {
    std::ostringstream out;
    out << std::hex;
    for (uint8_t b : bytes) out << (b < 0x10 ? "0" : "") << static_cast<int>(b) << ' ';
    return out.str();
}

// A cell: file, sheet, row, column (0-based).
using TCellKey = std::tuple<std::string, std::string, int32_t, int32_t>;

// Row and column stay 0-based as in the key, so "row 13 col 4" is the cell E14.
std::string Where(const TCellKey& key) {
    return std::get<0>(key) + " " + std::get<1>(key) + " row " + std::to_string(std::get<2>(key)) + " col " +
           std::to_string(std::get<3>(key));
}

// A formula cell whose text reads, and what parsing that text gave.
struct TParsedFormula {
    WideString Text;
    // Holds the tokens alone, without the length word in front of them, so that it can be compared
    // directly with Tokens.
    Bytes Stored;         // the writer's tokens
    // Also holds the message when the parse succeeds but reading the new tokens back fails, as one
    // FailureOf covers both.
    std::string Failure;  // the parser's message, or ""
    // Stays empty when the parse fails.
    Bytes Tokens;
    WideString ReadBack;  // the text of Tokens
};

// Reads and parses in one pass, sheet by sheet. A cell whose stored tokens give no text is left
// out, while a cell whose text does not parse is kept with its message, so the callers decide what
// a failure means.
std::map<TCellKey, TParsedFormula> ParseEveryFormula(const std::string& folder, const std::string& file) {
    TWorkbook book;
    LoadXls(book, DataPath(folder + "/" + file));
    std::map<TCellKey, TParsedFormula> result;
    for (int32_t s = 0; s < book.SheetCount(); ++s) {
        TWorkSheet* sheet = book.WorkSheets(s);
        // A sheet index may have no worksheet behind it; such a sheet has no cells to read.
        if (sheet == nullptr) continue;
        const std::string sheetName = ToUtf8(book.Globals().GetSheetName(s));
        TCellList& cells = sheet->Cells().CellList();
        // r counts the row lists; the row and column for the key are taken from the record itself.
        for (size_t r = 0; r < cells.Count(); ++r)
            for (const TCellRecord* cell : *cells.RowList(r)) {
                // The row lists hold cell records of several kinds; the cast gives null for those
                // that are no formula.
                const auto* f = dynamic_cast<const TFormulaRecord*>(cell);
                if (f == nullptr) continue;
                TParsedFormula parsed;
                // Formulas the decoder cannot read are its own tests' business.
                if (!FailureOf([&] { parsed.Text = cells.GetFormula(f->Row(), f->Column()); }).empty()) continue;
                const auto data = f->Data();
                // kOffTokens is where the 16-bit length of the tokens stands, and the tokens begin
                // two bytes later.
                constexpr size_t kTokens = TFormulaRecord::kOffTokens + 2;
                // Copies as many bytes as the length word says, so whatever follows the tokens in
                // the record stays out of the byte comparison.
                parsed.Stored.assign(data.begin() + kTokens,
                                     data.begin() + kTokens + GetWord(data, TFormulaRecord::kOffTokens));
                parsed.Failure = FailureOf([&] {
                    // The cell list is the context for parsing as well as for reading back, so the
                    // sheet references in the new tokens are looked up in the same workbook they
                    // were made for. fmValue asks the value class for the last operand, which some
                    // reasons in kOtherTokens refer to.
                    TParseString parser = TParseString::Create(parsed.Text, cells, TFmReturnType::fmValue);
                    parser.Parse();
                    parsed.Tokens = parser.ParsedData();
                    // The decoder is given data laid out as in a record: length word first, tokens
                    // from offset 2.
                    const Bytes withLength = Cat({W({static_cast<uint16_t>(parsed.Tokens.size())}), parsed.Tokens});
                    parsed.ReadBack = FormulaTokensToText(withLength, 2, cells);
                });
                // Failed parses are stored too; a caller has to look at Failure before it uses
                // Tokens or ReadBack.
                result[{file, sheetName, f->Row(), f->Column()}] = std::move(parsed);
            }
    }
    return result;
}

// Finds the usable files by loading each one. Whatever makes the load fail leaves the file out,
// and ParseEveryFormula later loads the remaining ones again.
std::vector<std::string> Workbooks(const std::string& folder) {
    std::vector<std::string> files;
    for (const std::string& name : testsupport::FixtureFiles(folder, ".xls")) {
        // A new workbook for each file, so that a load that breaks off halfway leaves nothing
        // behind for the next.
        TWorkbook probe;
        // Files the engine refuses (an Excel 95 workbook) have no formulas here.
        if (FailureOf([&] { LoadXls(probe, DataPath(folder + "/" + name)); }).empty()) files.push_back(name);
    }
    return files;
}

// ---- Round trip ----

// Formulas whose text the parser does not take, with its message: defined
// names, array formulas and array constants.
struct TNotParsed {
    const char* Sheet;
    // 0-based like TCellKey: row 0, column 4 is E1.
    int32_t Row, Col;
    // Compared in full. The parser puts the identifier in upper case but quotes the formula as
    // written, so "LOADS" stands beside "=SUM(Loads)".
    const char* Message;
};

// Both writers of the names-and-arrays workbook.
const TNotParsed kNamesArrays[] = {
    {"Loads", 0, 4, "Unexpected Identifier: \"LOADS\" on formula \"=SUM(Loads)\""},
    {"Loads", 0, 5, "Unexpected Identifier: \"LOADS\" on formula \"=SUMPRODUCT(Loads,Factors)\""},
    {"Loads", 0, 6, "Formula must start with \"=\": \"{=A1:A3*B1:B3}\""},
    {"Loads", 1, 6, "Formula must start with \"=\": \"{=A1:A3*B1:B3}\""},
    {"Loads", 2, 6, "Formula must start with \"=\": \"{=A1:A3*B1:B3}\""},
    {"Loads", 0, 9, "Writing array formulas is not yet supported"},
    {"Summary", 0, 1, "Unexpected Identifier: \"TOTAL\" on formula \"=Total*2\""},
};

// The identifier in a message shows how far the parser read a word: a ":" belongs to it, as in
// "RECTANGLE1:RECTANGLE2", while a blank or a comma ends it, so rows 13 and 14 name just
// "RECTANGLE1".
const TNotParsed kNamesDemo[] = {
    {"Sheet1", 11, 0, "Unexpected Identifier: \"APOSTROPHE\" on formula \"=SUM(Apostrophe)\""},
    {"Sheet3", 6, 0, "Unexpected Identifier: \"BOTTOMLINE\" on formula \"=BottomLine\""},
    {"Sheet3", 12, 0, "Unexpected Identifier: \"RECTANGLE1:RECTANGLE2\" on formula \"=SUM(rectangle1:rectangle2)\""},
    {"Sheet3", 12, 1, "Unexpected Identifier: \"UNION\" on formula \"=SUM(Union)\""},
    {"Sheet3", 13, 0, "Unexpected Identifier: \"RECTANGLE1\" on formula \"=SUM(rectangle1 rectangle2)\""},
    {"Sheet3", 13, 1, "Unexpected Identifier: \"INTERSECTION\" on formula \"=SUM(Intersection)\""},
    {"Sheet3", 14, 0, "Unexpected Identifier: \"RECTANGLE1\" on formula \"=SUM(rectangle1, rectangle2)\""},
    {"Sheet3", 14, 1, "Unexpected Identifier: \"LIST\" on formula \"=SUM(List)\""},
    {"Sheet3", 16, 0, "Unexpected Identifier: \"VRAI\" on formula \"=vrai\""},
    {"Sheet3", 17, 0, "Unexpected Identifier: \"FAUX\" on formula \"=Faux\""},
    {"Sheet3", 18, 0, "Unexpected Identifier: \"POSFLOAT\" on formula \"=PosFloat\""},
    {"Sheet3", 19, 0, "Unexpected Identifier: \"POSINT\" on formula \"=PosInt\""},
    {"Sheet3", 20, 0, "Unexpected Identifier: \"NEGINT\" on formula \"=NegInt\""},
    {"Sheet3", 21, 2, "Unexpected Identifier: \"ADDNUMSTR\" on formula \"=addnumstr\""},
    {"Sheet3", 22, 0, "Unexpected Identifier: \"ASCII_STRING\" on formula \"=ASCII_String\""},
    {"Sheet3", 23, 0, "Unexpected Identifier: \"EMPTYSTRING\" on formula \"=EmptyString\""},
    {"Sheet3", 23, 2, "Unexpected Identifier: \"NUMCATNUM\" on formula \"=numCatNum\""},
    {"Sheet3", 24, 0, "Unexpected Identifier: \"UNICODESTRING\" on formula \"=UnicodeString\""},
    {"Sheet3", 25, 2, "Unexpected Identifier: \"NUMCATNUM2\" on formula \"=numcatnum2\""},
    {"Sheet3", 26, 4, "Unexpected Identifier: \"TWOFIVESIX\" on formula \"=twofivesix\""},
};

// For a file without a list the map is empty, so there a single failed parse makes the round trip
// fail.
std::map<TCellKey, std::string> NotParsedIn(const std::string& file) {
    std::map<TCellKey, std::string> cells;
    // The span lets one lambda take both tables although their lengths differ.
    const auto add = [&](std::span<const TNotParsed> list) {
        for (const TNotParsed& n : list) cells[{file, n.Sheet, n.Row, n.Col}] = n.Message;
    };
    if (file == "names-arrays-gnumeric.xls" || file == "names-arrays-libreoffice.xls") add(kNamesArrays);
    if (file == "namesdemo.xls") add(kNamesDemo);
    return cells;
}

class ParserRoundTrip : public ::testing::TestWithParam<std::string> {};

// Runs once per folder. Failures are gathered per file and compared after its last cell, so one
// run reports every unexpected cell of the file instead of stopping at the first.
TEST_P(ParserRoundTrip, EveryFormulaTextParsesIntoTokensThatReadAsTheSameText) {
    const std::string folder = GetParam();
    size_t parsed = 0;
    for (const std::string& file : Workbooks(folder)) {
        const std::map<TCellKey, std::string> expected = NotParsedIn(file);
        std::map<TCellKey, std::string> failures;
        for (const auto& [key, f] : ParseEveryFormula(folder, file)) {
            if (!f.Failure.empty()) {
                // A cell that failed has no text to compare and does not count as parsed.
                failures[key] = f.Failure;
                continue;
            }
            ++parsed;
            EXPECT_EQ(ToUtf8(f.ReadBack), ToUtf8(f.Text)) << Where(key) << ": " << Hex(f.Tokens);
        }
        // Equality of the maps works both ways: an unlisted failure breaks it, and so does a
        // listed formula that parses now or fails with another message.
        EXPECT_EQ(failures, expected) << file;
    }
    // Without this check a folder that yields no formulas would pass, as the loops would have
    // nothing to compare.
    EXPECT_GT(parsed, 0u);
    std::cout << folder << ": " << parsed << " formulas parsed back\n";
}

// Without the name generator GoogleTest would number the instances 0 and 1 instead of naming them
// after the folders.
INSTANTIATE_TEST_SUITE_P(Corpora, ParserRoundTrip, ::testing::Values("corpus/formulas", "corpus/excel"),
                         testsupport::TFixtureTestName());

// ---- The writers' tokens ----

// Where a writer chose other tokens than the parser does, and why: cells
// FirstRow to LastRow of a column.
struct TOtherTokens {
    const char* File;
    const char* Sheet;
    // Both ends are included and 0-based: 23 to 25 in column 4 are the three cells E24 to E26.
    int32_t FirstRow, LastRow, Col;
    // Serves as the expected value in the map comparison and as the explanation in its output.
    const char* Reason;
};

// The tokens these reasons describe still read as the same text as the parser's, so the round trip
// does not notice the difference; comparing bytes does.
constexpr const char* kAttrSum = "SUM of one argument: the writer's ptgAttr sum, the parser's ptgFuncVar";
constexpr const char* kAttrIf =
    "IF: the writer's ptgAttr if and skip jumps before and after the arguments, which the parser does not write";
constexpr const char* kRefClassIf =
    "IF: the writer's ptgAttr if and skip jumps, and xlwt's reference class for the result of IF, where the parser "
    "asks a value of the formula's last operand";
constexpr const char* kRefClassIndex =
    "INDEX: xlwt's reference class for its result, where the parser asks a value of the formula's last operand";
constexpr const char* kValueClass3d =
    "SUM of one argument (ptgAttr sum), and xlwt's value class for the 3-D reference, where SUM asks a reference";
constexpr const char* kAttrVolatile = "NOW: the writer's ptgAttr volatile in front, which the parser does not write";

const TOtherTokens kOtherTokens[] = {
    {"formulas-xlwt.xls", "Data", 13, 13, 4, kAttrSum},        // =SUM(A1:A20)
    {"formulas-xlwt.xls", "Data", 23, 25, 4, kRefClassIf},     // =IF(A1>B1,"up","down") and the next two
    {"formulas-xlwt.xls", "Data", 28, 28, 4, kRefClassIndex},  // =INDEX(A1:B20,3,2)
    {"formulas-xlwt.xls", "Data", 14, 14, 5, kAttrSum},        // =SUM($A$1:$A$5)
    {"formulas-xlwt.xls", "Data", 16, 16, 5, kAttrSum},        // =SUM('Other Sheet'!A1:B10)
    {"formulas-xlwt.xls", "Data", 18, 18, 5, kValueClass3d},   // =SUM(Data:Трета!A1)
    {"formulas-xlwt.xls", "Data", 19, 19, 5, kRefClassIf},     // =IF(ISERROR(1/0),"err",1/0)
    {"formulas-libreoffice.xls", "Data", 13, 13, 4, kAttrSum},
    {"formulas-libreoffice.xls", "Data", 23, 25, 4, kAttrIf},
    {"formulas-libreoffice.xls", "Data", 14, 14, 5, kAttrSum},
    {"formulas-libreoffice.xls", "Data", 16, 16, 5, kAttrSum},
    {"formulas-libreoffice.xls", "Data", 18, 18, 5, kAttrSum},  // stored as =SUM('Data:Трета'!A1:A1)
    {"formulas-libreoffice.xls", "Data", 19, 19, 5, kAttrIf},
    {"formulas-libreoffice.xls", "Data", 26, 26, 5, kAttrVolatile},  // =NOW()>0
    {"names-arrays-libreoffice.xls", "Loads", 0, 19, 3, kAttrSum},   // =SUM($A$1:A1) and down
    {"names-arrays-libreoffice.xls", "Summary", 0, 0, 0, kAttrSum},  // =SUM(Loads!A1:A20)
};

class WriterTokens : public ::testing::TestWithParam<std::string> {};

// Expands the table into one entry per cell for the file under test, then builds the same kind of
// map from the cells whose bytes differ and expects the two to match.
TEST_P(WriterTokens, AreTheParsersButForTheListedChoices) {
    const std::string file = GetParam();
    std::map<TCellKey, std::string> expected;
    // The file name is part of the inner loop's condition, so rows of the table for other files
    // add nothing.
    for (const TOtherTokens& o : kOtherTokens)
        for (int32_t row = o.FirstRow; row <= o.LastRow && file == o.File; ++row)
            expected[{file, o.Sheet, row, o.Col}] = o.Reason;
    std::map<TCellKey, std::string> other;
    size_t equal = 0;
    for (const auto& [key, f] : ParseEveryFormula("corpus/formulas", file)) {
        // Such a cell has no tokens of the parser to set against the writer's.
        if (!f.Failure.empty()) continue;  // the round trip lists them
        if (f.Tokens == f.Stored) {
            ++equal;
            continue;
        }
        // A listed cell gets its reason and so matches its entry; another one gets both byte
        // strings, which then show in the failed comparison. The contains check comes first
        // because operator[] on a missing key would add it to expected and spoil the comparison
        // below.
        other[key] = expected.contains(key) ? expected[key] : "stored " + Hex(f.Stored) + "parsed " + Hex(f.Tokens);
    }
    // A listed cell whose tokens have become byte-equal is missing from other and fails here, so
    // its row has to leave the table.
    EXPECT_EQ(other, expected);
    // Guards against a pass in which no formula was found equal.
    EXPECT_GT(equal, 0u);
    std::cout << file << ": " << equal << " formulas byte-equal, " << other.size() << " by other choices\n";
}

// A file has to be named here for its rows in kOtherTokens to be looked at.
INSTANTIATE_TEST_SUITE_P(Writers, WriterTokens,
                         ::testing::Values("formulas-xlwt.xls", "formulas-libreoffice.xls",
                                           "names-arrays-libreoffice.xls"),
                         testsupport::TFixtureTestName());

}  // namespace
}  // namespace zoz::test
