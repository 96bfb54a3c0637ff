// Cell blocks of real workbooks (tests/data/cells, made by extract_cells.py):
// every cell, merged range, column and row reads as python3-xlrd reads it,
// before and after a save, and the records written are those of the file.
#include <gtest/gtest.h>

#include <string>

#include "CellsTestSupport.h"
#include "MiniJson.h"
#include "TestFiles.h"
#include "zozUXlsCellRecords.h"

namespace zoz::test {
namespace {

using testsupport::ReadBytes;

std::string Fixture(const std::string& name, const char* ext) { return testsupport::DataPath("cells/" + name + ext); }

// xlrd's cell types.
enum : int { kText = 1, kNumber = 2, kDate = 3, kBoolean = 4, kError = 5, kBlank = 6 };

void ExpectCellsAsXlrdReadsThem(TCellBlock& block, const minijson::Value& json, const std::string& when) {
    TCellList& list = block.Cells.CellList();
    // The loop below visits only the cells listed in the JSON. Comparing the totals first catches
    // cells the block has in excess.
    size_t count = 0;
    for (const auto& l : list) count += l->Count();
    EXPECT_EQ(count, json["cells"].Items.size()) << when;

    for (const minijson::Value& c : json["cells"].Items) {
        const int row = c[0].Int();
        const int col = c[1].Int();
        const int type = c[2].Int();
        const TXlsCellValue v = list.GetValue(row, col);
        const std::string where = when + " " + std::to_string(row) + "," + std::to_string(col);
        // A JSON cell is an array of row, column, type, value and XF. The XF is checked for all
        // types, blanks included.
        EXPECT_EQ(v.XF, c[4].Int()) << where;
        switch (type) {
            case kText:
                // A formula whose result is the empty text kind reads empty.
                if (v.IsFormula && c[3].Text.empty() && v.Value.IsEmpty()) break;
                EXPECT_EQ(v.Value, TVariant::FromString(c[3].Text)) << where;
                break;
            case kNumber:
            // A date is held as a plain number, so both types compare as doubles.
            case kDate: EXPECT_EQ(v.Value, TVariant::FromDouble(c[3].Number)) << where; break;
            case kBoolean: EXPECT_EQ(v.Value, TVariant::FromBoolean(c[3].Number != 0)) << where; break;
            case kError:
                // The JSON gives an error as its numeric code, while the cell value is the error's
                // text, so the code is translated before comparing.
                EXPECT_EQ(v.Value, TVariant::FromString(ErrorCodeText(static_cast<uint8_t>(c[3].Int())))) << where;
                break;
            case kBlank: EXPECT_TRUE(v.Value.IsEmpty()) << where; break;
            default: ADD_FAILURE() << "unknown cell type " << type;
        }
    }

    const auto& merged = json["merged"].Items;
    // This must be fatal because the loop below indexes up to merged.size(). A failure leaves only
    // this function: columns and rows go unchecked, but the calling test carries on.
    ASSERT_EQ(block.Ranges.CellMergedListCount(), static_cast<int32_t>(merged.size())) << when;
    // The range takes the JSON elements in the order 2, 0, 3, 1. Ranges are compared index by
    // index, so their order has to match as well.
    for (size_t i = 0; i < merged.size(); ++i)
        EXPECT_EQ(block.Ranges.CellMergedList(static_cast<int32_t>(i)),
                  (TXlsCellRange{merged[i][2].Int(), merged[i][0].Int(), merged[i][3].Int(), merged[i][1].Int()}))
            << when;

    for (const minijson::Value& c : json["columns"].Items) {
        const int col = c[0].Int();
        // With -1 as the default, a column that lost its entry shows up as -1 instead of passing
        // for a described one.
        EXPECT_EQ(block.Columns.GetColWidth(col, -1), c[1].Int()) << when << " column " << col;
        EXPECT_EQ(block.Columns.GetColFormat(col), c[2].Int()) << when << " column " << col;
        EXPECT_EQ(block.Columns.GetColHidden(col), c[3].Int() != 0) << when << " column " << col;
        EXPECT_EQ(block.Columns.GetColOutlineLevel(col), c[4].Int()) << when << " column " << col;
    }
    const TRowRecordList& rows = block.Cells.RowList();
    for (const minijson::Value& r : json["rows"].Items) {
        const int row = r[0].Int();
        EXPECT_EQ(rows.RowHeight(row), r[1].Int()) << when << " row " << row;
        EXPECT_EQ(rows.GetRowHidden(row), r[2].Int() != 0) << when << " row " << row;
        EXPECT_EQ(rows.GetRowOutlineLevel(row), r[3].Int()) << when << " row " << row;
    }
}

// The ROW and cell records of a stream, in order, with the LABELSST index
// replaced by the text it names.
std::vector<Bytes> CellRecords(const Bytes& stream, const std::vector<WideString>& texts) {
    // The list includes the STRING, ARRAY and TABLE records that accompany a FORMULA, so they are
    // compared along with it.
    constexpr uint16_t kCellIds[] = {0x0208, 0x0201, 0x0203, 0x027E, 0x0205, 0x00FD, 0x0204, 0x00D6,
                                     0x0006, 0x00BD, 0x00BE, 0x0207, 0x0221, 0x0236};
    std::vector<Bytes> out;
    bool owned = false;
    // Taken by value, since a LABELSST record is altered below and the record is then moved into
    // the result.
    for (Bytes r : SplitRecords(stream)) {
        const uint16_t id = RecordId(r);
        // A CONTINUE record (0x003C) belongs to whatever precedes it, so it leaves the flag as it
        // was. After a STRING it is kept, after a record outside the list it is skipped.
        if (id != 0x003C) owned = std::find(std::begin(kCellIds), std::end(kCellIds), id) != std::end(kCellIds);
        if (!owned) continue;
        if (id == 0x00FD) {
            // The index depends on the string table it was written against, so two equal cells may
            // carry different numbers. The 4 skips the record header; at() throws if the index is
            // beyond the table.
            const uint32_t index = GetCardinal(r, 4 + TLabelSSTRecord::kOffSSTIndex);
            const WideString& text = texts.at(index);
            // Cuts the record off where the index starts and appends the text, two bytes per
            // character with the low byte first. The length in the header is not adjusted, so the
            // result serves for comparison only.
            r.resize(4 + TLabelSSTRecord::kOffSSTIndex);
            for (char16_t ch : text) r.insert(r.end(), {static_cast<uint8_t>(ch), static_cast<uint8_t>(ch >> 8)});
        }
        out.push_back(std::move(r));
    }
    return out;
}

// What loading changes in the records it keeps.
void AsLoaded(std::vector<Bytes>& records) {
    for (Bytes& r : records) {
        // Offsets count from the record data, hence the 4 for the header. The reserved word of a
        // ROW record is not carried over by loading.
        if (RecordId(r) == 0x0208) SetWord(r, 4 + TRowRecord::kOffReserved, 0);
        // Loading switches on calculate-on-load and leaves the other option bits alone: 0x0001
        // becomes 0x0003.
        if (RecordId(r) == 0x0006)
            SetWord(r, 4 + TFormulaRecord::kOffOptions, GetWord(r, 4 + TFormulaRecord::kOffOptions) | 0x0002);
    }
}

// The parameter is a fixture's base name; its .bin holds the records and its .json the expected
// readings.
class CorpusCells : public ::testing::TestWithParam<const char*> {};

TEST_P(CorpusCells, ReadAsXlrdReadsThemBeforeAndAfterASave) {
    const std::string name = GetParam();
    const minijson::Value json = minijson::ReadFile(Fixture(name, ".json"));
    TCellBlock block;
    block.Load(ReadBytes(Fixture(name, ".bin")));
    ExpectCellsAsXlrdReadsThem(block, json, "loaded");

    const Bytes saved = block.Save();
    TCellBlock reloaded;
    // The saved cells refer to their texts by index, so the string table has to be loaded ahead of
    // them.
    reloaded.Load(Cat({block.SSTBytes, saved}));
    ExpectCellsAsXlrdReadsThem(reloaded, json, "saved");
    // The comparison is with the first save, not with the file, so it shows that the output is
    // stable once written.
    EXPECT_EQ(reloaded.Save(), saved) << "a second save writes the same bytes";
}

INSTANTIATE_TEST_SUITE_P(Books, CorpusCells,
                         ::testing::Values("reactions-xlwt", "reactions-libreoffice", "reactions-sheetjs", "deaths",
                                           "type-me", "namesdemo"),
                         testsupport::TFixtureTestName());

class CorpusCellRecords : public ::testing::TestWithParam<const char*> {};

TEST_P(CorpusCellRecords, AreWrittenBackAsTheFileHasThem) {
    const std::string name = GetParam();
    const Bytes original = ReadBytes(Fixture(name, ".bin"));
    TCellBlock block;
    block.Load(original);
    TMemoryDataOutput cells;
    // Save has to run before the cells are written on their own below, because SaveToStream puts
    // out the string indexes as they stand.
    const Bytes saved = block.Save();  // stamps the string indexes
    block.Cells.SaveToStream(cells);

    // Each side resolves its indexes in its own table: the file's texts here, the saved texts for
    // the actual records. AsLoaded is then applied to the expected side only, since the block has
    // already been through loading.
    std::vector<Bytes> expected = CellRecords(original, block.FileTexts);
    AsLoaded(expected);
    const std::vector<Bytes> actual = CellRecords(cells.Bytes(), block.SavedTexts());
    // Writers differ in where they put the ROW records among the cells;
    // each kind on its own is in file order.
    for (const bool rows : {true, false}) {
        // With rows true this keeps the ROW records, with false all the others, CONTINUE included.
        // Hex strings make a mismatch readable in the failure message.
        const auto pick = [rows](const std::vector<Bytes>& all) {
            std::vector<std::string> out;
            for (const Bytes& r : all)
                if ((RecordId(r) == TRowRecord::kId) == rows) out.push_back(Hex(r));
            return out;
        };
        const auto a = pick(actual);
        const auto e = pick(expected);
        // Equal sizes must be certain before the loop indexes both lists by the same i.
        ASSERT_EQ(a.size(), e.size()) << (rows ? "ROW records" : "cell records");
        for (size_t i = 0; i < a.size(); ++i) ASSERT_EQ(a[i], e[i]) << (rows ? "ROW record " : "cell record ") << i;
    }
}

// Books whose cell block holds nothing this unit leaves to others (shared
// formulas, drawings between the cells).
INSTANTIATE_TEST_SUITE_P(Books, CorpusCellRecords,
                         ::testing::Values("reactions-xlwt", "reactions-libreoffice", "type-me", "namesdemo"),
                         testsupport::TFixtureTestName());

}  // namespace
}  // namespace zoz::test
