// The shortcuts of the hot look-ups: the class memo that stands for a run of
// dynamic_casts, and the row search that tries a cell's expected place first.
#include <gtest/gtest.h>

#include <vector>

#include "zozUClassMemo.h"
#include "zozUXlsBaseRecordLists.h"
#include "zozUXlsCellRecords.h"

namespace zoz::test {
namespace {

int Kind(const TBaseRecord& r) {
    if (dynamic_cast<const TBlankRecord*>(&r) != nullptr) return 1;
    if (dynamic_cast<const TNumberRecord*>(&r) != nullptr) return 2;
    return 0;
}

// Every record kind gets its own answer, the classifier runs once per class,
// and a memo too small for the classes still answers right.
TEST(ClassMemo, AnswersByClassAndClassifiesEachClassOnce) {
    const auto blank = TBlankRecord::CreateFromData(0, 0, 15);
    const auto otherBlank = TBlankRecord::CreateFromData(3, 4, 16);
    const auto number = TNumberRecord::CreateFromData(0, 1, 15);
    const TBaseRecord plain(0x0863, TBytes(2, 0));
    const std::vector<const TBaseRecord*> records = {blank.get(), number.get(), &plain, otherBlank.get(),
                                                     number.get(), &plain, blank.get()};
    for (const bool tiny : {false, true}) {
        SCOPED_TRACE(tiny);
        TClassMemo<int, 64> roomy;
        TClassMemo<int, 1> full;
        int calls = 0;
        const auto classify = [&calls](const TBaseRecord& r) {
            ++calls;
            return Kind(r);
        };
        for (const TBaseRecord* r : records)
            EXPECT_EQ(tiny ? full.Get(*r, classify) : roomy.Get(*r, classify), Kind(*r));
        // One slot keeps the first class only; the others are asked every time.
        EXPECT_EQ(calls, tiny ? 5 : 3);
    }
}

// Find gives the first record of the column (or where it would go), whether
// the row is dense, has gaps or holds a column twice.
TEST(RowColRecordList, FindGivesTheFirstRecordOfTheColumn) {
    struct TCase {
        std::vector<uint16_t> columns;
        int32_t column;
        bool found;
        size_t index;
    };
    const TCase cases[] = {
        {{2, 3, 4, 5}, 4, true, 2},  {{2, 3, 4, 5}, 1, false, 0}, {{2, 3, 4, 5}, 6, false, 4},
        {{2, 3, 3, 4}, 3, true, 1},  {{2, 3, 3, 4}, 4, true, 3},  {{2, 2, 3}, 3, true, 2},
        {{2, 2, 3}, 2, true, 0},     {{0, 5, 9}, 1, false, 1},    {{0, 5, 9}, 9, true, 2},
        {{0, 1, 2, 9}, 3, false, 3}, {{0, 2, 2}, 2, true, 1},   {{}, 0, false, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.column);
        TRowColRecordList<TBlankRecord> row;
        for (uint16_t col : c.columns) row.Add(TBlankRecord::CreateFromData(1, col, 15));
        size_t index = 99;
        EXPECT_EQ(row.Find(c.column, index), c.found);
        EXPECT_EQ(index, c.index);
    }
}

}  // namespace
}  // namespace zoz::test
