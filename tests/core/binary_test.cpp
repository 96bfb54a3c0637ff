/*
 * Checks the byte-level helpers for record data: reading and writing little-endian fields,
 * counters with limits, the container that owns a record's bytes, and the measuring and decoding
 * of stored strings. They share one failure rule: access past the data raises the same record
 * message instead of touching other memory. FailureOf turns such a failure into its message, and
 * gives an empty text when nothing was raised, so success and failure can be checked in one
 * comparison.
 */
#include <gtest/gtest.h>

#include "FailureOf.h"
#include "zozUBinary.h"
#include "zozURecordData.h"

using namespace zoz;
using testsupport::FailureOf;

TEST(LittleEndian, ReadsAndWritesAtAnyOffset) {
    TBytes d = {0xFF, 0x34, 0x12, 0x78, 0x56, 0x34, 0x12, 0x00};
    EXPECT_EQ(GetWord(d, 1), 0x1234);
    EXPECT_EQ(GetCardinal(d, 3), 0x12345678u);
    EXPECT_EQ(GetSmallInt(TBytes{0xFE, 0xFF}, 0), -2);
    SetWord(d, 5, 0xBEEF);
    EXPECT_EQ(d[5], 0xEF);
    EXPECT_EQ(d[6], 0xBE);
    SetCardinal(d, 1, 0xA1B2C3D4);
    EXPECT_EQ(GetCardinal(d, 1), 0xA1B2C3D4u);
    // Nine bytes are just enough for the eight of a double at offset 1.
    TBytes dbl(9);
    SetDouble(dbl, 1, -12.5);
    EXPECT_EQ(GetDouble(dbl, 1), -12.5);
}

TEST(LittleEndian, AccessPastTheDataRaisesTheRecordMessage) {
    const TBytes d = {1, 2, 3};
    EXPECT_EQ(FailureOf([&] { GetWord(d, 2); }), "Error reading record");
    EXPECT_EQ(FailureOf([&] { GetCardinal(d, 0); }), "Error reading record");
    // Adding the field size to this offset would wrap around to 0, so a bounds check written as
    // offset plus size would let it through.
    EXPECT_EQ(FailureOf([&] { GetByte(d, SIZE_MAX); }), "Error reading record");
    TBytes w(2);
    EXPECT_EQ(FailureOf([&] { SetWord(w, 1, 5); }), "Error reading record");
}

TEST(RecordData, KeepsBytesInlineOrOnTheHeapAndCopiesThemDeeply) {
    // The sizes cover no data at all, the last length that still fits inline, the first that needs
    // the heap, and a large record.
    for (size_t size : {size_t{0}, size_t{6}, TRecordData::kInlineSize, TRecordData::kInlineSize + 1, size_t{8224}}) {
        SCOPED_TRACE(size);
        TBytes bytes(size);
        for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + 1);
        TRecordData data(bytes);
        ASSERT_EQ(data.size(), size);
        EXPECT_EQ(TBytes(data.begin(), data.end()), bytes);

        TRecordData copy(data);
        if (size >= 2) SetWord(copy, 0, 0xBEEF);
        EXPECT_EQ(TBytes(data.begin(), data.end()), bytes);  // the copy owns its bytes

        TRecordData moved(std::move(copy));
        EXPECT_EQ(moved.size(), size);
        if (size >= 2) {
            EXPECT_EQ(GetWord(moved, 0), 0xBEEF);
        }
        // The copy was moved from just above, and assigning to it must make it fully usable again.
        copy = data;
        EXPECT_EQ(TBytes(copy.begin(), copy.end()), bytes);
        // Fields past the end raise, inline or not.
        EXPECT_EQ(FailureOf([&] { GetWord(data, size); }), "Error reading record");
    }
    const TRecordData zeros(20);
    EXPECT_EQ(TBytes(zeros.begin(), zeros.end()), TBytes(20, 0));
}

TEST(BoundedCounters, SucceedAtTheMaximumAndFailPastIt) {
    struct Case {
        uint16_t start;
        int32_t amount;
        int32_t maximum;
        bool fails;
        uint16_t stored;
        const char* message;
    };
    // The limit itself is allowed: 65530 + 5 gives 65535, while + 6 fails. Going below zero fails
    // as well, with the same message. The message names the value that would have resulted, and
    // the stored value stays as it was.
    const Case cases[] = {
        {65530, 5, 65535, false, 65535, ""},
        {65530, 6, 65535, true, 65530, "Too many entries for this kind of record (65536 out of a maximum of 65535)"},
        {250, 5, 255, false, 255, ""},
        {3, -3, 255, false, 0, ""},
        {3, -5, 255, true, 3, "Too many entries for this kind of record (-2 out of a maximum of 255)"},
    };
    for (const auto& c : cases) {
        TBytes d(4);
        SetWord(d, 1, c.start);
        EXPECT_EQ(FailureOf([&] { IncWord(d, 1, c.amount, c.maximum); }), c.message);
        EXPECT_EQ(GetWord(d, 1), c.stored);

        uint16_t v = c.start;
        EXPECT_EQ(FailureOf([&] { IncWordValue(v, c.amount, c.maximum); }), c.message);
        EXPECT_EQ(v, c.stored);
    }
}

TEST(BoundedCounters, ByteFieldKeepsItsValueOnFailure) {
    TBytes d = {0, 250};
    IncByte(d, 1, 5, 255);
    EXPECT_EQ(d[1], 255);
    EXPECT_EQ(FailureOf([&] { IncByte(d, 1, 1, 255); }),
              "Too many entries for this kind of record (256 out of a maximum of 255)");
    EXPECT_EQ(d[1], 255);
    // The byte before the counter must stay 0, which shows that the increment does not spill into
    // its neighbour.
    EXPECT_EQ(d[0], 0);
}

TEST(BoundedCounters, ClampedIncrementStopsAtTheEdges) {
    uint16_t v = 65530;
    // The last two arguments are the upper and then the lower limit. 65540 is cut to 65535 and -2
    // is raised to 0, without a failure.
    IncWordClamped(v, 10, 65535, 0);
    EXPECT_EQ(v, 65535);
    v = 3;
    IncWordClamped(v, -5, 65535, 0);
    EXPECT_EQ(v, 0);
    v = 100;
    IncWordClamped(v, -5, 200, 10);
    EXPECT_EQ(v, 95);
}

TEST(BoundedCounters, UncheckedCardinalWraps) {
    TBytes d(5);
    SetCardinal(d, 1, 0xFFFFFFFF);
    // Unlike the counters with limits, this addition wraps modulo 2^32: 0xFFFFFFFF + 2 gives 1,
    // and 1 - 3 gives 0xFFFFFFFE.
    IncCardinal(d, 1, 2);
    EXPECT_EQ(GetCardinal(d, 1), 1u);
    IncCardinal(d, 1, -3);
    EXPECT_EQ(GetCardinal(d, 1), 0xFFFFFFFEu);
}

TEST(StoredStrings, MeasuresAndReadsEveryLayout) {
    struct Case {
        const char* name;
        TBytes data;
        size_t offset;
        TCountField count;
        size_t known;
        size_t size;
        std::u16string text;
    };
    // The size covers the whole stored form from the offset on, not just the characters. In the
    // last case that is 2 for the count, 1 for the options, 2 for the run count, 4 for the
    // far-east size, 1 character, 4 for the run and 2 far-east bytes, 16 in all.
    const Case cases[] = {
        // count 2, options 0, "ab"
        {"8-bit, 16-bit count", {0x02, 0x00, 0x00, 'a', 'b'}, 0, TCountField::Word, 0, 5, u"ab"},
        // count 1, options 1 (wide), "Я"
        {"16-bit, 8-bit count", {0xEE, 0x01, 0x01, 0x2F, 0x04}, 1, TCountField::Byte, 0, 4, u"Я"},
        // known count 3, no count field, 8-bit; high bytes widen unchanged
        {"known count", {0x00, 'x', 0xE9, 'z'}, 0, TCountField::None, 3, 4, u"x\u00E9z"},
        // count 1, options 0x0C (rich + far-east), 1 run, far-east size 2, "q", run, far-east
        {"runs and far-east",
         {0x01, 0x00, 0x0C, 0x01, 0x00, 0x02, 0x00, 0x00, 0x00, 'q', 0, 0, 1, 0, 0xAA, 0xBB},
         0, TCountField::Word, 0, 16, u"q"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(StoredStringSize(c.data, c.offset, c.count, c.known), c.size);
        const TStoredString s = ReadStoredString(c.data, c.offset, c.count, c.known);
        EXPECT_EQ(s.Size, c.size);
        EXPECT_EQ(s.Text, c.text);
    }
}

TEST(StoredStrings, CountPastTheDataRaises) {
    const TBytes shortChars = {0x05, 0x00, 0x00, 'a', 'b'};
    EXPECT_EQ(FailureOf([&] { ReadStoredString(shortChars, 0, TCountField::Word); }), "Error reading record");
    // The run count claims 65535 runs of four bytes each, far more than the data holds, so
    // measuring alone must already fail.
    const TBytes shortRuns = {0x01, 0x00, 0x08, 0xFF, 0xFF, 'a'};
    EXPECT_EQ(FailureOf([&] { StoredStringSize(shortRuns, 0, TCountField::Word); }), "Error reading record");
    // A length at the top of the 32-bit range must not wrap into a small total that seems to fit.
    const TBytes hugeFarEast = {0x00, 0x00, 0x04, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(FailureOf([&] { StoredStringSize(hugeFarEast, 0, TCountField::Word); }), "Error reading record");
}
