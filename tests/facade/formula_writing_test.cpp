// Formulas and defined names written through the workbook file: formula
// cells with their format and cached result, texts that do not parse, 3-D
// references and the EXTERNSHEET entries they add, and names built from a
// range text, each saved and read back by the engine and by python3-xlrd.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "FacadeTestSupport.h"
#include "MiniJson.h"
#include "zozUXlsFormula.h"
#include "zozUXlsWorkSheet.h"
#include "zozUXlsWorkbook.h"

namespace zoz::facadetest {
namespace {

// ---- What the peers read ----

// xlrd's text of each FORMULA record (tests/workbook/xlrd_formulas.py), by
// "sheet row col" (0-based).
std::map<std::string, std::string> PeerFormulas(const fs::path& file) {
    const TCommandResult run = RunPeerScript("tests/workbook/xlrd_formulas.py", {file.string()});
    // Not fatal, so the map may come back empty; the at calls in the tests then throw for the
    // absent key.
    EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
    std::map<std::string, std::string> texts;
    std::istringstream lines(run.Out);
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> fields;
        std::istringstream parts(line);
        for (std::string f; std::getline(parts, f, '\t');) fields.push_back(f);
        // Lines without exactly four tab-separated fields are skipped. That includes a line with
        // an empty formula text, as getline yields no empty last field. A kept line gives a key
        // such as "0 0 1" for cell B1 of the first sheet.
        if (fields.size() == 4) texts[fields[0] + " " + fields[1] + " " + fields[2]] = fields[3];
    }
    return texts;
}

// xlrd's reading of the references and names (tests/formulas/xlrd_references.py).
std::vector<std::string> PeerReferences(const fs::path& file) {
    const TCommandResult run = RunPeerScript("tests/formulas/xlrd_references.py", {file.string()});
    EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
    std::vector<std::string> lines;
    std::istringstream in(run.Out);
    for (std::string line; std::getline(in, line);)
        if (!line.starts_with("sheet ")) lines.push_back(line);
    return lines;
}

// A workbook of three sheets from the template: Sheet1, Loads, Трета.
void NewBook(TXLSFile& file) {
    // Tests that name sheets by number rely on this order: counted from 0, Sheet1 is 0, Loads is 1
    // and Трета is 2.
    file.Connect();
    file.NewFile(3);
    file.SetActiveSheet(2);
    file.SetActiveSheetName(u"Loads");
    file.SetActiveSheet(3);
    file.SetActiveSheetName(u"Трета");
    // Back to the first sheet, so the cells a test writes next land on Sheet1.
    file.SetActiveSheet(1);
}

// Takes 1-based positions and steps down to the 0-based records. The result is null when the row
// has no cells, when the column has none and when the cell there is not a formula. The record
// still belongs to the workbook.
const TFormulaRecord* FormulaAt(TXLSFile& file, int32_t sheet, int32_t row, int32_t col) {
    const TCellRecordList* cells =
        file.Workbook()->WorkSheets(sheet - 1)->Cells().CellList().RowList(static_cast<size_t>(row - 1));
    if (cells == nullptr) return nullptr;
    for (const TCellRecord* cell : *cells)
        if (cell->Column() == col - 1) return dynamic_cast<const TFormulaRecord*>(cell);
    return nullptr;
}

Bytes TokensOf(const TFormulaRecord& f) {
    const auto data = f.Data();
    // The two bytes skipped at kOffTokens are the length of the tokens; the result runs from the
    // first token to the end of the record.
    return Bytes(data.begin() + TFormulaRecord::kOffTokens + 2, data.end());
}

// ---- Cell formulas ----

TEST(CellFormulas, AreStoredAsFormulaRecordsAndReadBack) {
    TTempFolder folder;
    const fs::path saved = folder / "formulas.xls";
    {
        TXLSFile file;
        NewBook(file);
        file.SetCellValue(1, 1, TVariant::FromDouble(2));
        file.SetCellFormula(1, 2, u"=A1*3");
        // The first 3-D reference written, so its range, sheets 1 to 2, becomes the first
        // EXTERNSHEET entry. The formula in row 4 then adds 1 to 1 and 2 to 2, which is the order
        // expected below.
        file.SetCellFormula(2, 2, u"=SUM('Loads:Трета'!$A$1:$B$2)");
        file.SetCellFormula(3, 2, u"=IF(A1>1,\"big\",\"small\")");
        file.SetCellFormula(4, 2, u"=Loads!B1+'Трета'!C1");
        file.SetCellFormula(5, 2, u"=ROUND(A1/3,2)");
        EXPECT_TRUE(file.IsFileModified());
        const TXlsCellValue v = file.GetCellValueX(1, 2);
        EXPECT_TRUE(v.IsFormula);
        EXPECT_EQ(v.XF, 15);
        EXPECT_EQ(file.GetCellFormula(1, 2), u"=A1*3");
        EXPECT_EQ(file.GetCellFormula(2, 2), u"=SUM('Loads:Трета'!$A$1:$B$2)");
        // The text is rebuilt from the stored tokens, so Loads comes back in quotes although it
        // was written without them.
        EXPECT_EQ(file.GetCellFormula(4, 2), u"='Loads'!B1+'Трета'!C1");
        // The tokens: A1 value class, 3, ptgMul.
        ASSERT_NE(FormulaAt(file, 1, 1, 2), nullptr);
        // 0x44 is followed by row 0 and a column word whose two top bits mark row and column as
        // relative. 0x1E holds the integer 3, low byte first, and 0x05 multiplies.
        EXPECT_EQ(TokensOf(*FormulaAt(file, 1, 1, 2)), (Bytes{0x44, 0, 0, 0x00, 0xC0, 0x1E, 3, 0, 0x05}));
        file.Save(true, W(saved));
    }
    // xlrd writes numbers as floats and a 3-D cell as an area of one cell.
    const std::map<std::string, std::string> peer = PeerFormulas(saved);
    EXPECT_EQ(peer.at("0 0 1"), "A1*3.0");
    EXPECT_EQ(peer.at("0 1 1"), "SUM(Loads:Трета!$A$1:$B$2)");
    EXPECT_EQ(peer.at("0 2 1"), "IF(A1>1.0,\"big\",\"small\")");
    EXPECT_EQ(peer.at("0 3 1"), "Loads!B1:B1+Трета!C1:C1");
    EXPECT_EQ(peer.at("0 4 1"), "ROUND(A1/3.0,2.0)");
    // One local SUPBOOK and an entry for each sheet range met.
    EXPECT_EQ(PeerReferences(saved), (std::vector<std::string>{"supbook internal", "externsheet 0 1 2",
                                                               "externsheet 0 1 1", "externsheet 0 2 2"}));
    // Reading the file again checks that the sheet numbers in the saved tokens still lead to the
    // right names.
    TXLSFile reopened;
    reopened.Connect();
    reopened.OpenFile(W(saved));
    EXPECT_EQ(reopened.GetCellFormula(2, 2), u"=SUM('Loads:Трета'!$A$1:$B$2)");
    EXPECT_EQ(reopened.GetCellFormula(5, 2), u"=ROUND(A1/3,2)");
}

TEST(CellFormulas, KeepTheCellsFormatOrTakeTheColumnsAndAnEmptyTextRemovesTheCell) {
    TXLSFile file;
    file.Connect();
    file.NewFile(1);
    const int32_t bold = file.AddFormat([&] {
        TCellFormat f = file.GetFormatList(15);
        f.Font.Style.Include(TCellFontStyle::flsBold);
        return f;
    }());
    // Creates an empty cell that has just a format, which the formula written next must keep.
    file.SetCellFormat(1, 1, bold);
    file.SetCellFormula(1, 1, u"=1+1");
    EXPECT_EQ(file.GetCellFormat(1, 1), bold);
    // Cell C2 does not exist yet, so its formula takes the format of column 3 and not the default
    // 15.
    file.SetColumnFormat(3, bold);
    file.SetCellFormula(2, 3, u"=C1");
    EXPECT_EQ(file.GetCellFormat(2, 3), bold);
    file.SetCellFormula(5, 5, u"=1");
    EXPECT_EQ(file.MaxRow(), 5);
    // Removing the one cell of row 5 removes the row too, so the last row falls back to 2, where
    // C2 holds its formula.
    file.SetCellFormula(5, 5, u"");
    EXPECT_EQ(file.GetCellValueX(5, 5).XF, -1);
    EXPECT_EQ(file.MaxRow(), 2) << "the emptied last row goes";
}

TEST(CellFormulas, ATextThatDoesNotParseFailsAndChangesNothing) {
    TTempFolder folder;
    {
        // The workbook is saved and opened again because SetCellValue marks it as changed. The
        // opened one starts unmodified, so the last check can tell whether a failed formula
        // touched it.
        TXLSFile before;
        before.Connect();
        before.NewFile(1);
        before.SetCellValue(1, 1, TVariant::FromString(u"kept"));
        before.Save(true, W(folder / "before.xls"));
    }
    TXLSFile file;
    file.Connect();
    file.OpenFile(W(folder / "before.xls"));
    // Aimed at the cell that already has a text, to show that parsing fails before the old value
    // is replaced.
    EXPECT_EQ(FailureOf([&] { file.SetCellFormula(1, 1, u"=SUM(A1"); }), "Unexpected end of formula: \"=SUM(A1\"");
    // Cell (3,3) does not exist, and a last row of 1 below shows that the failed calls did not
    // create it. The message gives the sheet name in capitals.
    EXPECT_EQ(FailureOf([&] { file.SetCellFormula(3, 3, u"=Nowhere!A1"); }), "Invalid sheet: NOWHERE");
    EXPECT_EQ(FailureOf([&] { file.SetCellFormula(3, 3, u"A1+1"); }), "Formula must start with \"=\": \"A1+1\"");
    EXPECT_EQ(file.GetCellValue(1, 1), TVariant::FromString(u"kept"));
    EXPECT_EQ(file.MaxRow(), 1);
    EXPECT_FALSE(file.IsFileModified());
}

TEST(CellFormulas, ACellTextStartingWithEqualsIsAFormulaWithTheFormatGiven) {
    TXLSFile file;
    file.Connect();
    file.NewFile(1);
    TCellFormat bold = file.GetFormatList(15);
    bold.Font.Style.Include(TCellFontStyle::flsBold);
    file.SetCellString(1, 1, u"=2+3", bold, u"", u"");
    EXPECT_TRUE(file.GetCellValueX(1, 1).IsFormula);
    EXPECT_EQ(file.GetCellFormula(1, 1), u"=2+3");
    // Counted after the formula was written. AddFormat returns the index of an equal format, so an
    // unchanged count means the format was already in the list.
    const int32_t formats = file.FormatListCount();
    EXPECT_EQ(file.GetCellFormat(1, 1), file.AddFormat(bold));
    EXPECT_EQ(file.FormatListCount(), formats) << "the format was added with the formula";
    file.SetCellString(2, 1, u" =2+3", u"", u"");
    EXPECT_EQ(file.GetCellValueX(2, 1).Value, TVariant::FromString(u" =2+3")) << "a blank first: a text";
    EXPECT_EQ(FailureOf([&] { file.SetCellString(3, 1, u"=2+", bold, u"", u""); }),
              "Unexpected end of formula: \"=2+\"");
    // A lone equals sign is treated as an unfinished formula and not stored as text.
    EXPECT_EQ(FailureOf([&] { file.SetCellString(3, 1, u"=", u"", u""); }), "Unexpected end of formula: \"=\"");
    // After both failures the cell is still absent, which its format -1 shows.
    EXPECT_EQ(file.GetCellValueX(3, 1).XF, -1);
}

TEST(CellFormulas, ACachedResultIsTheCellsValueWithDatesShiftedIn1904Books) {
    TXLSFile file;
    file.Connect();
    file.NewFile(1);
    // The result is handed in with the formula, and GetCellValue gives it back with its type:
    // number, text or boolean.
    file.SetCellFormulaX(1, 1, u"=2*3", TVariant::FromDouble(6));
    file.SetCellFormulaX(2, 1, u"=\"a\"&\"b\"", TVariant::FromString(u"ab"));
    file.SetCellFormulaX(3, 1, u"=1>2", TVariant::FromBoolean(false));
    EXPECT_EQ(file.GetCellValue(1, 1), TVariant::FromDouble(6));
    EXPECT_EQ(file.GetCellValue(2, 1), TVariant::FromString(u"ab"));
    EXPECT_EQ(file.GetCellValue(3, 1), TVariant::FromBoolean(false));
    EXPECT_EQ(file.GetCellFormula(2, 1), u"=\"a\"&\"b\"");
    file.SetOptions1904Dates(true);
    file.SetCellFormulaX(4, 1, u"=TODAY()", TVariant::FromDate(45366));
    // The two date systems lie 1462 days apart, so the date 45366 is stored as 43904 in a 1904
    // workbook.
    EXPECT_EQ(file.GetCellValue(4, 1), TVariant::FromDouble(45366 - 1462));
}

// ---- Defined names ----

std::vector<std::string> PeerNameLines(const fs::path& file) {
    std::vector<std::string> names;
    for (const std::string& line : PeerReferences(file))
        if (line.starts_with("name ")) names.push_back(line);
    return names;
}

const TNameRecord& NameRecord(TXLSFile& file, int32_t index) {
    // index is 1-based like the range calls of the facade. The reference points into the
    // workbook's own list, so it must not outlive the file.
    return *file.Workbook()->Globals().Names()[static_cast<size_t>(index - 1)];
}

TEST(DefinedNames, AreBuiltFromTheirRangeTextWithEveryReferenceMade3d) {
    TTempFolder folder;
    const fs::path saved = folder / "names.xls";
    {
        TXLSFile file;
        NewBook(file);
        // The last field is the 0-based sheet the name belongs to, or -1 for the whole workbook.
        // The record stores it plus one, so 0, 1 and -1 are read back as 1, 2 and 0.
        file.AddRange({u"Block", u"=Sheet1!$A$1:$C$10", 0, 0});
        // Blanks around the text are accepted here, even before the equals sign. The reference
        // names no sheet and takes that of the name, Loads.
        file.AddRange({u"Corner", u"  =$A$1 ", 0, 1});
        file.AddRange({u"Everywhere", u"=Loads!$B$2", 0, -1});
        ASSERT_EQ(file.RangeCount(), 3);
        // Block: the sheet field, repeated at 6, then one ptgArea3d.
        const auto block = NameRecord(file, 1).Data();
        EXPECT_EQ(GetWord(block, 6), 1);
        EXPECT_EQ(GetWord(block, 8), 1);
        // The token length: one byte for the token, two for the EXTERNSHEET index and four words
        // for rows and columns make 11.
        EXPECT_EQ(GetWord(block, 4), 11);
        // After the 14 fixed bytes come a flag byte and the five letters, then the token with
        // entry 0, rows 0 to 9 and columns 0 to 2, which is A1:C10.
        EXPECT_EQ(Bytes(block.begin() + 14, block.end()),
                  (Bytes{0, 'B', 'l', 'o', 'c', 'k', 0x3B, 0, 0, 0, 0, 9, 0, 0, 0, 2, 0}));
        EXPECT_EQ(block.size(), 13u + 7u + 11u);
        // Corner belongs to Loads, and its $A$1 lies there: a ptgRef3d without relative bits.
        const auto corner = NameRecord(file, 2).Data();
        EXPECT_EQ(GetWord(corner, 8), 2);
        // The index after 0x3A is 1: Block took entry 0 for Sheet1, so Loads got the next one.
        EXPECT_EQ(Bytes(corner.end() - 7, corner.end()), (Bytes{0x3A, 1, 0, 0, 0, 0, 0}));
        EXPECT_EQ(file.GetRangeSheet(2), 2);
        EXPECT_EQ(file.GetRangeR1(2), 1);
        // A workbook name has no sheet field.
        EXPECT_EQ(GetWord(NameRecord(file, 3).Data(), 8), 0);
        EXPECT_EQ(file.GetRangeFormula(3), u"='Loads'!$B$2");
        file.Save(true, W(saved));
    }
    // xlrd prints the owning sheet counted from 0 and -1 for a workbook name, the same numbers
    // that were passed to AddRange.
    EXPECT_EQ(PeerNameLines(saved),
              (std::vector<std::string>{"name 0 Block Sheet1!$A$1:$C$10", "name 1 Corner Loads!$A$1",
                                        "name -1 Everywhere Loads!$B$2"}));
}

TEST(DefinedNames, ANameOfTheSameSheetIsReplacedAndInvalidNewNamesAreRefused) {
    TXLSFile file;
    NewBook(file);
    file.AddRange({u"Total", u"=$A$1", 0, 0});
    // Names are matched without regard to case, and the replacement brings its own spelling as
    // well as its formula.
    file.AddRange({u"TOTAL", u"=$B$2", 0, 0});
    ASSERT_EQ(file.RangeCount(), 1);
    EXPECT_EQ(file.GetRangeName(1), u"TOTAL");
    EXPECT_EQ(file.GetRangeFormula(1), u"='Sheet1'!$B$2");
    file.AddRange({u"Total", u"=$C$3", 0, 1});  // another sheet: a name of its own
    EXPECT_EQ(file.RangeCount(), 2);
    // A1 would read as a cell reference and is refused as a name. Neither this nor the formula
    // that does not parse adds a name, as the unchanged count shows.
    EXPECT_EQ(FailureOf([&] { file.AddRange({u"A1", u"=$A$1", 0, 0}); }), "Invalid named range: \"A1\"");
    EXPECT_EQ(FailureOf([&] { file.AddRange({u"Bad", u"=$A$1+", 0, 0}); }), "Unexpected end of formula: \"=$A$1+\"");
    EXPECT_EQ(file.RangeCount(), 2);
}

TEST(DefinedNames, ABuiltInNameIsMarkedAndTheCountryRecordGoes) {
    // Counts the COUNTRY records, whose id is 0x008C, among the workbook's global records.
    const auto countries = [](TXLSFile& file) {
        int count = 0;
        for (const auto& r : file.Workbook()->Globals().MiscRecords()) count += r->Id() == 0x008C ? 1 : 0;
        return count;
    };
    TTempFolder folder;
    const fs::path saved = folder / "titles.xls";
    TXLSFile file;
    file.Connect();
    file.NewFile(1);
    ASSERT_EQ(countries(file), 1) << "the template has one";
    // A one-character name holding a built-in code: 7 is Print_Titles. Its formula joins two areas
    // with a comma, rows 1 to 3 across the full width and column A over the full height.
    file.AddRange({u"\x07", u"=$A$1:$IV$3, $A$1:$A$65536", 0, 0});
    EXPECT_EQ(countries(file), 0);
    EXPECT_EQ(file.GetRangeShownName(1), u"Print_Titles");
    // Bit 0x20 of the first word marks the name as built in, so readers take the character as a
    // code and not as text.
    EXPECT_NE(GetWord(NameRecord(file, 1).Data(), 0) & 0x20, 0);
    file.Save(true, W(saved));
    // xlrd shows both parts with their sheet although the text named none, so each area of the
    // union was made 3-D.
    EXPECT_EQ(PeerNameLines(saved),
              (std::vector<std::string>{"name 0 Print_Titles Sheet1!$A$1:$IV$3,Sheet1!$A$1:$A$65536"}));
}

}  // namespace
}  // namespace zoz::facadetest
