// Reading a record's data across its CONTINUE chain.
#include <gtest/gtest.h>

#include "RecordsTestSupport.h"
#include "zozUXlsBaseRecords.h"

namespace zoz::test {
namespace {

// Data 0..4, then CONTINUE 5..6, an empty CONTINUE, and CONTINUE 7..9.
std::unique_ptr<TBaseRecord> Chain() {
    // Each CONTINUE hangs on the record before it, so the later calls walk to the current tail
    // first. The chain holds 5, 2, 0 and 3 bytes, 10 in all.
    auto r = std::make_unique<TBaseRecord>(0x00FC, Bytes{0, 1, 2, 3, 4});
    r->AddContinue(std::make_unique<TContinueRecord>(0x003C, Bytes{5, 6}));
    r->Continue()->AddContinue(std::make_unique<TContinueRecord>(0x003C, Bytes{}));
    r->Continue()->Continue()->AddContinue(std::make_unique<TContinueRecord>(0x003C, Bytes{7, 8, 9}));
    return r;
}

// Follows n Continue() links; 0 gives r itself. There is no null check on the way, so for Chain()
// n may be at most 3.
const TBaseRecord* Link(const TBaseRecord& r, int n) {
    const TBaseRecord* p = &r;
    for (int i = 0; i < n; ++i) p = p->Continue();
    return p;
}

TEST(ReadContinuedBytes, CursorEndsJustAfterTheBytesRead) {
    struct Case {
        const char* what;
        size_t startPos;
        size_t count;
        Bytes expected;
        int endLink;  // 0: the record, 1..3: its CONTINUE records
        size_t endPos;
    };
    // Worked row: from position 4, a count of 4 takes byte 4 from the record, 5 and 6 from the
    // first CONTINUE, nothing from the empty one and 7 from the third, so the cursor ends on link
    // 3 at position 1. A read that ends with a record's last byte does not move on to the next
    // link.
    const Case cases[] = {
        {"inside the record", 1, 3, {1, 2, 3}, 0, 4},
        {"up to the end of the record stays on it", 2, 3, {2, 3, 4}, 0, 5},
        {"across one boundary", 3, 3, {3, 4, 5}, 1, 1},
        {"across an empty CONTINUE", 4, 4, {4, 5, 6, 7}, 3, 1},
        {"everything", 0, 10, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 3, 3},
        {"nothing wanted at the end of the record", 5, 0, {}, 0, 5},
    };
    auto record = Chain();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TBaseRecord* cursor = record.get();
        size_t pos = c.startPos;
        // The chain holds no 0xEE, so a byte that was never written shows up in the comparison.
        Bytes got(c.count, 0xEE);
        ReadContinuedBytes(cursor, pos, c.count, got.data());
        EXPECT_EQ(got, c.expected);
        EXPECT_EQ(cursor, Link(*record, c.endLink));
        EXPECT_EQ(pos, c.endPos);
    }
}

TEST(ReadContinuedBytes, WithoutDestinationSkips) {
    auto record = Chain();
    const TBaseRecord* cursor = record.get();
    size_t pos = 0;
    // Skipping 6 bytes passes 0..4 and 5, which leaves the cursor inside the first CONTINUE, just
    // before 6.
    ReadContinuedBytes(cursor, pos, 6, nullptr);
    uint8_t next = 0;
    ReadContinuedBytes(cursor, pos, 1, &next);
    EXPECT_EQ(next, 6);
}

TEST(ReadContinuedBytes, ConsecutiveReadsWalkTheWholeChain) {
    auto record = Chain();
    const TBaseRecord* cursor = record.get();
    size_t pos = 0;
    Bytes all;
    // The cursor and position carry all the state between calls. The sixth read starts at position
    // 5 of a 5-byte record and must cross over by itself; the eighth must also pass the empty
    // CONTINUE.
    for (int i = 0; i < 10; ++i) {
        uint8_t b;
        ReadContinuedBytes(cursor, pos, 1, &b);
        all.push_back(b);
    }
    EXPECT_EQ(all, (Bytes{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST(ReadContinuedBytes, ReadingPastTheEndFails) {
    struct Case {
        const char* what;
        int startLink;
        size_t startPos;
        size_t count;
    };
    // A start position beyond its own record's data fails even for a count of 0 and is not carried
    // over into the next link. Position 5 of the 5-byte record is still valid, position 6 is not.
    const Case cases[] = {
        {"one byte more than the chain holds", 0, 0, 11},
        {"at the very end", 3, 3, 1},
        {"a position beyond the record's data", 0, 6, 0},
        {"a position beyond a CONTINUE's data", 1, 3, 1},
    };
    auto record = Chain();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TBaseRecord* cursor = Link(*record, c.startLink);
        size_t pos = c.startPos;
        Bytes sink(c.count);
        EXPECT_EQ(FailureOf([&] { ReadContinuedBytes(cursor, pos, c.count, sink.data()); }),
                  "Error reading record");
    }
}

TEST(ReadContinuedBytes, RecordWithoutChainFailsWhenItsDataRunsOut) {
    TBaseRecord record(0x0863, Bytes{1, 2});
    // One byte is left at position 1 and two are wanted. Skipping without a destination is checked
    // like a real read.
    const TBaseRecord* cursor = &record;
    size_t pos = 1;
    EXPECT_EQ(FailureOf([&] { ReadContinuedBytes(cursor, pos, 2, nullptr); }), "Error reading record");
}

TEST(StringRecord, TextRunsOnIntoContinueRecords) {
    // "abcdef" stored 8-bit: count and options in the record with "abc",
    // then a CONTINUE that starts with its own option byte.
    TStringRecord record(0x0207, Cat({W({6}), {0, 'a', 'b', 'c'}}));
    record.AddContinue(std::make_unique<TContinueRecord>(0x003C, Bytes{0, 'd', 'e', 'f'}));
    EXPECT_EQ(record.Value(), u"abcdef");
}

}  // namespace
}  // namespace zoz::test
