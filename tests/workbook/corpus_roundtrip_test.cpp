// Every BIFF8 workbook of the corpus is loaded and saved whole: python3-xlrd
// reads the saved file like the fixture it read from the original, saving
// the saved file gives the same bytes, and every worksheet comes back in the
// worksheet's record order with the records it does not interpret unchanged.

#include <set>

#include "WorkbookTestSupport.h"

namespace zoz::test {
namespace {

// Records the loader drops: index records and those rebuilt elsewhere.
const std::set<uint16_t> kDropped = {0x00D7, 0x020B, 0x00FF, 0x013D, 0x01C1, 0x00ED, 0x1060};
const std::set<uint16_t> kPageBreaks = {0x001A, 0x001B};
const std::set<uint16_t> kCellBlock = {0x0200, 0x0208, 0x0201, 0x0203, 0x027E, 0x0205, 0x00FD, 0x0204, 0x00D6,
                                       0x0006, 0x04BC, 0x00BD, 0x00BE, 0x0207, 0x0221, 0x0236};
const std::set<uint16_t> kDrawingAndNotes = {0x00EC, 0x005D, 0x01B6, 0x007F, 0x001C};
const std::set<uint16_t> kRanges = {0x00E5, 0x01B0, 0x01B1};
const std::set<uint16_t> kHLinks = {0x01B8, 0x0800};
constexpr uint16_t kWindow2 = 0x023E;
constexpr uint16_t kContinue = 0x003C;

// The step of the worksheet's save order a record belongs to; the records
// the sheet carries in its two lists are steps 4 and 9.
int SaveStep(uint16_t id, bool afterWindow2) {
    if (id == kBOF) return 2;
    if (kPageBreaks.contains(id)) return 5;
    if (id == 0x007D) return 6;
    if (kCellBlock.contains(id)) return 7;
    if (kDrawingAndNotes.contains(id)) return 8;
    if (kRanges.contains(id)) return 10;
    if (kHLinks.contains(id)) return 11;
    if (id == 0x01BA) return 12;
    if (id == kEOF) return 13;
    return afterWindow2 ? 9 : 4;
}

struct TStep {
    int Step;
    const TStreamRecord* Record;
};

// The steps of a worksheet section's own records (a nested section, like an
// embedded chart, takes the step of the drawing around it), with CONTINUE
// records in the step of the record they continue.
std::vector<TStep> Steps(const std::vector<TStreamRecord>& section) {
    std::vector<TStep> out;
    bool afterWindow2 = false;
    int depth = 0;
    for (const TStreamRecord& r : section) {
        if (depth > 0 || (r.Id == kBOF && !out.empty())) {
            if (r.Id == kBOF) ++depth;
            if (r.Id == kEOF) --depth;
            continue;
        }
        if (kDropped.contains(r.Id)) continue;
        afterWindow2 = afterWindow2 || r.Id == kWindow2;
        const int step = r.Id == kContinue && !out.empty() ? out.back().Step : SaveStep(r.Id, afterWindow2);
        out.push_back({step, &r});
    }
    return out;
}

// The records of the two carried lists, as identifier and bytes, in order.
std::vector<std::pair<uint16_t, Bytes>> Carried(const std::vector<TStreamRecord>& section) {
    std::vector<std::pair<uint16_t, Bytes>> out;
    for (const TStep& s : Steps(section))
        if (s.Step == 4 || s.Step == 9) out.emplace_back(s.Record->Id, s.Record->Data);
    return out;
}

bool IsWorksheet(const std::vector<TStreamRecord>& section) { return Word(section.front().Data, 2) == 0x0010; }

class CorpusRoundTrip : public ::testing::TestWithParam<TCorpusFile> {};

TEST_P(CorpusRoundTrip, PeerReadsTheSavedFileLikeTheOriginal) {
    const Bytes original = ReadBytes(DataPath(GetParam().Xls));
    TWorkbook book;
    LoadXls(book, original);
    const Bytes saved = SaveXls(book, original);
    EXPECT_EQ("", XlrdDifferences(saved, DataPath(GetParam().Fixture)));
}

TEST_P(CorpusRoundTrip, SavingTheSavedFileGivesTheSameBytes) {
    const Bytes original = ReadBytes(DataPath(GetParam().Xls));
    TWorkbook first;
    LoadXls(first, original);
    const Bytes saved = SaveXls(first, original);
    TWorkbook second;
    LoadXls(second, saved);
    EXPECT_TRUE(SaveXls(second, saved) == saved);
}

TEST_P(CorpusRoundTrip, WorksheetsComeBackInTheirRecordOrder) {
    const Bytes originalStream = WorkbookStream(ReadBytes(DataPath(GetParam().Xls)));
    TWorkbook book;
    LoadStream(book, originalStream);
    const Bytes savedStream = SaveStream(book);

    const auto before = Sections(originalStream);
    const auto after = Sections(savedStream);
    ASSERT_EQ(before.size(), after.size());
    for (size_t s = 1; s < after.size(); ++s) {
        if (!IsWorksheet(after[s])) continue;
        SCOPED_TRACE("sheet " + std::to_string(s));
        const std::vector<TStep> steps = Steps(after[s]);
        for (size_t i = 1; i < steps.size(); ++i)
            EXPECT_LE(steps[i - 1].Step, steps[i].Step)
                << "record 0x" << std::hex << steps[i].Record->Id << " after 0x" << steps[i - 1].Record->Id;
        EXPECT_TRUE(Carried(before[s]) == Carried(after[s])) << "records carried by the sheet changed";
        for (const TStreamRecord& r : after[s]) {
            EXPECT_NE(0x00D7, r.Id) << "DBCELL written";
            EXPECT_NE(0x020B, r.Id) << "INDEX written";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Corpus, CorpusRoundTrip, ::testing::ValuesIn(kCorpusFiles), CorpusName);

}  // namespace
}  // namespace zoz::test
