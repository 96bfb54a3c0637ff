// The references of real workbooks (tests/data/corpus/formulas: one workbook
// written by xlwt and re-saved by LibreOffice and by gnumeric): the sheet
// prefixes of the 3-D references of its formulas, read through the
// workbook's own EXTERNSHEET entries, agree with the formula texts the
// workbook was written from; the reference records are saved as read; and a
// saved workbook whose references changed is read by python3-xlrd with those
// references and every cell as before.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "MiniJson.h"
#include "ReferencesTestSupport.h"

namespace zoz::test {
namespace {

const char* const kFormulaBooks[] = {"formulas-xlwt", "formulas-libreoffice", "formulas-gnumeric"};

std::string BookPath(const std::string& name) { return "corpus/formulas/" + name + ".xls"; }

// FORMULA: the token array starts at offset 22; a 3-D reference token (any
// class of ptgRef3d or ptgArea3d) holds its EXTERNSHEET index right after
// its identifier.
constexpr size_t kFormulaTokens = 22;
bool Is3dReference(uint8_t token) { return (token & 0x1F) == 0x1A || (token & 0x1F) == 0x1B; }

// The FORMULA records of the first sheet by row, for column col.
std::map<int, Bytes> FirstSheetFormulas(const Bytes& stream, uint16_t col) {
    std::map<int, Bytes> out;
    int section = -1;
    for (const TRawRecord& r : Split(stream)) {
        if (r.Id == 0x0809) ++section;
        if (section == 1 && r.Id == 0x0006 && r.Data.size() > kFormulaTokens && (r.Data[2] | (r.Data[3] << 8)) == col)
            out[r.Data[0] | (r.Data[1] << 8)] = r.Data;
    }
    return out;
}

// The text the workbook was written with for a cell of the first sheet
// ("Data"), from the corpus manifest.
std::u16string ManifestFormula(const std::string& book, int row, int col) {
    const minijson::Value manifest = minijson::ReadFile(DataPath("corpus/formulas/" + book + ".formulas.json"));
    for (const minijson::Value& f : manifest.Items)
        if (f["sheet"].Text == u"Data" && f["row"].Int() == row && f["col"].Int() == col) return f["formula"].Text;
    ADD_FAILURE() << "no formula at " << row << "," << col << " in the manifest of " << book;
    return {};
}

std::u16string WithoutQuotes(std::u16string s) {
    s.erase(std::remove(s.begin(), s.end(), u'\''), s.end());
    return s;
}

class FormulaBookReferences : public testing::TestWithParam<const char*> {};

TEST_P(FormulaBookReferences, PrefixesOfThe3dReferencesAreThoseOfTheWrittenFormulas) {
    const Bytes file = ReadBytes(DataPath(BookPath(GetParam())));
    TWorkbook book;
    LoadXls(book, file);
    const TWorkbookGlobals& g = book.Globals();
    const std::map<int, Bytes> formulas = FirstSheetFormulas(WorkbookStreamOf(file), 5);
    struct TCase {
        int Row;
        size_t Token;  // offset of the 3-D token in the token array
        std::u16string Prefix;
    };
    const TCase cases[] = {
        {15, 0, u"'Other Sheet'!"},  // ='Other Sheet'!A1*2: a name that needs quotes
        {16, 0, u"'Other Sheet'!"},  // =SUM('Other Sheet'!A1:B10)
        {17, 0, u"'Трета'!"},        // =Трета!A1+'Other Sheet'!B2: a Cyrillic name
        {17, 7, u"'Other Sheet'!"},
        {18, 0, u"'Data:Трета'!"},   // =SUM(Data:Трета!A1): three sheets
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE("row " + std::to_string(c.Row) + " token " + std::to_string(c.Token));
        ASSERT_TRUE(formulas.contains(c.Row));
        const Bytes& data = formulas.at(c.Row);
        const size_t at = kFormulaTokens + c.Token;
        ASSERT_LT(at + 2, data.size());
        ASSERT_TRUE(Is3dReference(data[at])) << "token 0x" << std::hex << int{data[at]};
        const int32_t externSheet = data[at + 1] | (data[at + 2] << 8);
        const std::u16string prefix = g.References().GetSheetName(externSheet, g.BoundSheets());
        EXPECT_EQ(prefix, c.Prefix) << ToUtf8(prefix);
        // The written text names the same sheets, with or without the quotes.
        EXPECT_NE(WithoutQuotes(ManifestFormula(GetParam(), c.Row, 5)).find(WithoutQuotes(c.Prefix)),
                  std::u16string::npos);
    }
}

TEST_P(FormulaBookReferences, ReferenceRecordsAreSavedAsRead) {
    const Bytes file = ReadBytes(DataPath(BookPath(GetParam())));
    TWorkbook book;
    LoadXls(book, file);
    const std::vector<TRawRecord> read = ReferenceRecords(WorkbookStreamOf(file));
    ASSERT_FALSE(read.empty());
    EXPECT_TRUE(ReferenceRecords(WorkbookStreamOf(SaveXls(book, file))) == read);
}

INSTANTIATE_TEST_SUITE_P(Corpus, FormulaBookReferences, testing::ValuesIn(kFormulaBooks),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return testsupport::TestNameOf(info.param);
                         });

// The lines of what xlrd read, with these lines after its last EXTERNSHEET
// entry (or its last SUPBOOK).
std::string WithLinesAdded(const std::string& lines, const std::string& added) {
    size_t at = lines.rfind("\nexternsheet ");
    if (at == std::string::npos) at = lines.rfind("\nsupbook ");
    at = at == std::string::npos ? lines.size() : lines.find('\n', at + 1) + 1;
    return lines.substr(0, at) + added + lines.substr(at);
}

TEST(SavedReferences, EntriesAddedForNewFormulasAreReadByThePeer) {
    const char* const books[] = {
        "corpus/formulas/formulas-xlwt.xls",
        // Defined names whose 3-D references xlrd resolves through the entries.
        "corpus/formulas/names-arrays-libreoffice.xls",
    };
    for (const char* name : books) {
        SCOPED_TRACE(name);
        const Bytes file = ReadBytes(DataPath(name));
        TWorkbook book;
        LoadXls(book, file);
        TReferences& refs = book.Globals().References();
        const size_t before = refs.ExternRefs().size();
        const int32_t sheets = book.Globals().SheetCount();
        // An entry that is there already, and two new ones.
        EXPECT_EQ(refs.AddSheet(sheets, 1, 1), refs.SetSheet(1));
        EXPECT_EQ(refs.AddSheet(sheets, 0, 1), static_cast<int32_t>(before));
        EXPECT_EQ(refs.AddSheet(sheets, 1, 0), static_cast<int32_t>(before) + 1);
        const Bytes saved = SaveXls(book, file);
        EXPECT_EQ(XlrdReferences(saved),
                  WithLinesAdded(XlrdReferences(file), EntryLines({{0, 0, 1}, {0, 1, 0}})));
        EXPECT_EQ(XlrdCellDifferences(saved, name), "");
    }
}

TEST(SavedReferences, AWorkbookWithoutReferencesGetsItsOwnSupBook) {
    const Bytes file = ReadBytes(DataPath("corpus/writers/reactions-xlwt.xls"));
    TWorkbook book;
    LoadXls(book, file);
    TReferences& refs = book.Globals().References();
    ASSERT_EQ(refs.SupBooks().Count(), 0u);
    EXPECT_EQ(refs.AddSheet(book.Globals().SheetCount(), 0, 0), 0);
    const Bytes saved = SaveXls(book, file);
    EXPECT_EQ(XlrdReferences(saved),
              WithLinesAdded(XlrdReferences(file) + "supbook internal\n", EntryLines({{0, 0, 0}})));
    EXPECT_EQ(XlrdCellDifferences(saved, "corpus/writers/reactions-xlwt.xls"), "");
}

TEST(SavedReferences, ALongTableIsWrittenWithContinueRecordsThePeerReads) {
    const Bytes file = ReadBytes(DataPath("corpus/formulas/formulas-xlwt.xls"));
    TWorkbook book;
    LoadXls(book, file);
    TReferences& refs = book.Globals().References();
    std::vector<TExternRef> more;
    for (uint16_t i = 0; i < 1400; ++i) more.push_back({0, static_cast<uint16_t>(i % 3), 2});
    refs.AddExternRef(ExternSheet(more));
    ASSERT_EQ(refs.ExternRefs().size(), 1404u);
    const Bytes saved = SaveXls(book, file);
    const std::vector<TRawRecord> records = ReferenceRecords(WorkbookStreamOf(saved));
    ASSERT_EQ(records.size(), 3u);  // SUPBOOK, EXTERNSHEET, CONTINUE
    EXPECT_EQ(records[1].Data.size(), 8222u);
    EXPECT_EQ(records[2].Data.size(), 34u * 6u);
    EXPECT_EQ(XlrdReferences(saved), WithLinesAdded(XlrdReferences(file), EntryLines(more)));
    EXPECT_EQ(XlrdCellDifferences(saved, "corpus/formulas/formulas-xlwt.xls"), "");
}

TEST(SavedReferences, ATableSplitByItsWriterIsWrittenAgainInOneRecord) {
    // The EXTERNSHEET of formulas-xlwt.xls (four entries) cut two bytes into
    // its second entry, the rest in a CONTINUE record.
    const Bytes file = ReadBytes(DataPath("corpus/formulas/formulas-xlwt.xls"));
    const Bytes stream = WorkbookStreamOf(file);
    Bytes split;
    bool done = false;
    for (const TRawRecord& r : Split(stream)) {
        if (r.Id == kExternSheetId && !done) {
            ASSERT_EQ(r.Data.size(), 26u);
            split = Cat({split, Rec(kExternSheetId, Bytes(r.Data.begin(), r.Data.begin() + 10)),
                         Rec(kContinueId, Bytes(r.Data.begin() + 10, r.Data.end()))});
            done = true;
        } else {
            split = Cat({split, Rec(r.Id, r.Data)});
        }
    }
    ASSERT_TRUE(done);
    TWorkbook book;
    TMemoryDataInput in(split);
    book.LoadFromStream(in);
    const Bytes saved = SaveXls(book, file);
    EXPECT_TRUE(ReferenceRecords(WorkbookStreamOf(saved)) == ReferenceRecords(stream));
    EXPECT_EQ(XlrdReferences(saved), XlrdReferences(file));
    EXPECT_EQ(XlrdCellDifferences(saved, "corpus/formulas/formulas-xlwt.xls"), "");
}

TEST(SavedReferences, ADeletedSheetLeavesReferencesToItDeletedAndMovesTheOthers) {
    // Three defined names: Loads and Factors on the first sheet, Total on the second.
    const Bytes file = ReadBytes(DataPath("corpus/formulas/names-arrays-libreoffice.xls"));
    TWorkbook book;
    LoadXls(book, file);
    ASSERT_EQ(book.Globals().References().ExternRefs(), (TExternRefList{{0, 0, 0}, {0, 1, 1}}));
    book.DeleteSheets(0, 1);
    EXPECT_EQ(book.Globals().References().ExternRefs(), (TExternRefList{{0, 0xFFFF, 0xFFFF}, {0, 0, 0}}));
    const std::string lines = XlrdReferences(SaveXls(book, file));
    EXPECT_NE(lines.find("externsheet 0 65535 65535\nexternsheet 0 0 0\n"), std::string::npos) << lines;
    EXPECT_NE(lines.find("name -1 Total Summary!$A$1\n"), std::string::npos) << lines;
    // xlrd's own words for a reference to a deleted sheet.
    EXPECT_NE(lines.find("name -1 Loads 'internal; deleted sheet'!$A$1:$A$20\n"), std::string::npos) << lines;
}

}  // namespace
}  // namespace zoz::test
