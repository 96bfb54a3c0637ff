// A saved workbook places every sheet where its BOUNDSHEET says, because
// every section's size is exactly the bytes it writes.

#include "RecordSizeCheck.h"
#include "WorkbookTestSupport.h"

namespace zoz::test {
namespace {

constexpr uint16_t kBoundSheet = 0x0085;

// The stream positions the BOUNDSHEET records of the globals give.
std::vector<uint32_t> BoundSheetOffsets(const std::vector<TStreamRecord>& globals) {
    std::vector<uint32_t> out;
    for (const TStreamRecord& r : globals)
        if (r.Id == kBoundSheet) out.push_back(Cardinal(r.Data, 0));
    return out;
}

std::vector<uint32_t> SheetPositions(const std::vector<std::vector<TStreamRecord>>& sections) {
    std::vector<uint32_t> out;
    for (size_t i = 1; i < sections.size(); ++i) out.push_back(static_cast<uint32_t>(sections[i].front().Offset));
    return out;
}

class CorpusSizes : public ::testing::TestWithParam<TCorpusFile> {
protected:
    void SetUp() override { LoadXls(FBook, ReadBytes(DataPath(GetParam().Xls))); }
    TWorkbook FBook;
};

TEST_P(CorpusSizes, BoundSheetsPointAtTheWrittenSheets) {
    for (const bool recalc : {false, true}) {
        SCOPED_TRACE(recalc ? "with recalculation" : "without recalculation");
        const auto sections = Sections(SaveStream(FBook, recalc));
        ASSERT_EQ(sections.size(), FBook.Sheets().Count() + 1);
        EXPECT_EQ(BoundSheetOffsets(sections.front()), SheetPositions(sections));
        EXPECT_EQ(static_cast<int64_t>(sections[1].front().Offset), FBook.Globals().TotalSize());
    }
}

TEST_P(CorpusSizes, EverySectionWritesWhatItsSizeSays) {
    SaveStream(FBook);  // the string table is fixed as a save leaves it
    SaveChecked(FBook.Globals());
    for (const auto& sheet : FBook.Sheets()) SaveChecked(*sheet);
}

TEST_P(CorpusSizes, RecalculatedSizeIsWhatTheSheetThenWrites) {
    for (const auto& sheet : FBook.Sheets()) {
        const int64_t size = sheet->FixTotalSize(true);
        TCountingDataOutput counting;
        sheet->SaveToStream(counting);
        EXPECT_EQ(size, counting.Position());
    }
}

INSTANTIATE_TEST_SUITE_P(Corpus, CorpusSizes, ::testing::ValuesIn(kCorpusFiles), CorpusName);

}  // namespace
}  // namespace zoz::test
