// Formula text of real workbooks: every formula cell of the formula corpus
// reads as the text its writer was given, up to the spellings a writer may
// change (letter case, blanks, quotes around a sheet name), and the formulas
// of the Excel corpus read without failure. Every cell of a shared formula
// reads as its own formula: the loaded workbook holds no cell that only
// points at a shared formula.

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "FailureOf.h"
#include "FormulaSpelling.h"
#include "MiniJson.h"
#include "TestFiles.h"
#include "zozUCoreMessages.h"
#include "zozUOle2Impl.h"
#include "zozUStreams.h"
#include "zozUXlsFormula.h"
#include "zozUXlsWorkSheet.h"
#include "zozUXlsWorkbook.h"

namespace zoz::test {
namespace {

using testsupport::DataPath;
using testsupport::FailureOf;

using TBytes = std::vector<uint8_t>;

void LoadXls(TWorkbook& aWorkbook, const std::string& path) {
    const TBytes file = testsupport::ReadBytes(path);
    TMemoryStream stream(file);
    TOle2File ole(stream);
    ole.SelectStream(u"Workbook");
    aWorkbook.LoadFromStream(ole);
}

using testsupport::Respelled;

// The comparison forgives re-spellings only.
TEST(FormulaTextRespelling, KeepsStringsAndDropsOnlyWhatWritersRespell) {
    EXPECT_EQ(Respelled(u"=sum( 'Other Sheet'!a1 , \"a 'b' c\")"), u"=SUM(OTHERSHEET!A1,\"a 'b' c\")");
    EXPECT_EQ(Respelled(u"=Трета!A1"), Respelled(u"='Трета'!a1"));
    EXPECT_NE(Respelled(u"=A1+B1"), Respelled(u"=A1-B1"));
    EXPECT_NE(Respelled(u"=\"a\"\"b\""), Respelled(u"=\"A\"\"B\""));
    EXPECT_NE(Respelled(u"=A1"), Respelled(u"=$A$1"));
    EXPECT_NE(Respelled(u"=SUM(A1)"), Respelled(u"=SUM(A1:A1)"));
}

// A cell: sheet name, row, column.
using TCellKey = std::tuple<std::string, int32_t, int32_t>;

// What reading every formula of a workbook gave.
struct TWorkbookFormulas {
    std::map<TCellKey, std::u16string> Texts;  // each formula that reads
    std::map<TCellKey, std::string> Failures;  // each that fails, with its message
};

TWorkbookFormulas ReadFormulas(const std::string& path) {
    TWorkbook book;
    LoadXls(book, path);
    TWorkbookFormulas result;
    for (int32_t s = 0; s < book.SheetCount(); ++s) {
        const TWorkSheet* sheet = book.WorkSheets(s);
        if (sheet == nullptr) continue;
        const std::string sheetName = ToUtf8(book.Globals().GetSheetName(s));
        const TCellList& cells = sheet->Cells().CellList();
        for (size_t r = 0; r < cells.Count(); ++r)
            for (const TCellRecord* cell : *cells.RowList(r)) {
                const auto* f = dynamic_cast<const TFormulaRecord*>(cell);
                if (f == nullptr) continue;
                const auto key = std::make_tuple(sheetName, static_cast<int32_t>(f->Row()),
                                                 static_cast<int32_t>(f->Column()));
                std::u16string text;
                const std::string failure = FailureOf([&] { text = cells.GetFormula(f->Row(), f->Column()); });
                if (!failure.empty()) {
                    result.Failures[key] = failure;
                    continue;
                }
                result.Texts[key] = text;
            }
    }
    return result;
}

std::string Where(const TCellKey& key) {
    return std::get<0>(key) + " row " + std::to_string(std::get<1>(key)) + " col " + std::to_string(std::get<2>(key));
}

// ---- The formula corpus against its manifests ----

// Cells whose writer chose tokens that read as another spelling than the one
// the writer was given: a 3-D area always shows both corners.
struct TOtherSpelling {
    const char* File;
    TCellKey Cell;
    const char16_t* Text;
};

const TOtherSpelling kOtherSpellings[] = {
    {"formulas-libreoffice", {"Data", 18, 5}, u"=SUM('Data:Трета'!A1:A1)"},  // written =SUM(Data:Трета!A1)
};

class FormulaCorpus : public ::testing::TestWithParam<std::string> {};

TEST_P(FormulaCorpus, EveryFormulaReadsAsItWasWritten) {
    const std::string stem = GetParam();
    const TWorkbookFormulas read = ReadFormulas(DataPath("corpus/formulas/" + stem + ".xls"));
    EXPECT_TRUE(read.Failures.empty()) << ::testing::PrintToString(read.Failures);
    std::map<TCellKey, std::u16string> otherSpellings;
    for (const TOtherSpelling& o : kOtherSpellings)
        if (stem == o.File) otherSpellings[o.Cell] = o.Text;

    const minijson::Value manifest = minijson::ReadFile(DataPath("corpus/formulas/" + stem + ".formulas.json"));
    size_t matched = 0;
    for (const minijson::Value& entry : manifest.Items) {
        const auto key = std::make_tuple(ToUtf8(entry["sheet"].Text), entry["row"].Int(), entry["col"].Int());
        const auto it = read.Texts.find(key);
        if (it == read.Texts.end()) continue;  // missing: counted below
        ++matched;
        if (const auto other = otherSpellings.find(key); other != otherSpellings.end()) {
            EXPECT_EQ(ToUtf8(it->second), ToUtf8(other->second)) << Where(key);
            continue;
        }
        EXPECT_EQ(ToUtf8(Respelled(it->second)), ToUtf8(Respelled(entry["formula"].Text)))
            << Where(key) << ": read " << ToUtf8(it->second);
    }
    // Every formula cell is in the manifest, and every manifest entry is a
    // formula cell that read.
    EXPECT_EQ(matched, read.Texts.size());
    EXPECT_EQ(manifest.Items.size(), read.Texts.size());
    std::cout << stem << ": " << read.Texts.size() << " formulas read\n";
}

std::vector<std::string> FormulaCorpusFiles() {
    std::vector<std::string> stems;
    for (const std::string& name : testsupport::FixtureFiles("corpus/formulas", ".xls"))
        stems.push_back(std::filesystem::path(name).stem().string());
    return stems;
}

INSTANTIATE_TEST_SUITE_P(Files, FormulaCorpus, ::testing::ValuesIn(FormulaCorpusFiles()),
                         testsupport::TFixtureTestName());

TEST(FormulaCorpusFiles, AllFiveWorkbooksAreThere) { EXPECT_EQ(FormulaCorpusFiles().size(), 5u); }

// ---- The Excel corpus ----

// Formulas with a token the text cannot show: 0x18 starts the tokens of
// natural-language references (here a ptgElfRadical), which are not supported.
struct TUnsupportedFormula {
    const char* File;
    TCellKey Cell;
    const char* Message;
};

const TUnsupportedFormula kUnsupportedFormulas[] = {
    {"namesdemo.xls", {"Sheet3", 5, 0}, "Error reading formula, Token Id: 0x18 is not supported"},
};

TEST(ExcelCorpusFormulas, ReadWithoutFailure) {
    int read = 0;
    int unsupported = 0;
    for (const std::string& name : testsupport::FixtureFiles("corpus/excel", ".xls")) {
        SCOPED_TRACE(name);
        const std::string path = DataPath("corpus/excel/" + name);
        TWorkbook probe;
        // Files the engine refuses (an Excel 95 workbook) have no formulas to read here.
        if (!FailureOf([&] { LoadXls(probe, path); }).empty()) continue;
        const TWorkbookFormulas formulas = ReadFormulas(path);
        std::map<TCellKey, std::string> expected;
        for (const TUnsupportedFormula& u : kUnsupportedFormulas)
            if (name == u.File) expected[u.Cell] = u.Message;
        EXPECT_EQ(formulas.Failures, expected);
        read += static_cast<int>(formulas.Texts.size());
        unsupported += static_cast<int>(formulas.Failures.size());
    }
    EXPECT_GT(read, 0);
    std::cout << "Excel corpus: " << read << " formulas read, " << unsupported << " not supported\n";
}

}  // namespace
}  // namespace zoz::test
